/*
 * Implements the shell switch and the two shells. CurrentShell returns the installed replacement,
 * or else a DesktopShell built on first use; SetShell swaps a global pointer and returns the old
 * one, so ScopedShell can restore it. DesktopShell hands Open and Print to xdg-open and lp as
 * detached processes, and Run waits for a child inside a local event loop. RecordingShell stores
 * each request and answers with its configured results.
 */
#include "platform/os/Shell.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace os {

Shell::~Shell() = default;

namespace {
// Not owned: whoever calls SetShell keeps the object alive while it is installed.
Shell* g_replacement = nullptr;

DesktopShell& desktop() {
    static DesktopShell shell;
    return shell;
}
}  // namespace

Shell& CurrentShell() { return g_replacement ? *g_replacement : desktop(); }

Shell* SetShell(Shell* shell) {
    Shell* previous = g_replacement;
    g_replacement = shell;
    return previous;
}

bool DesktopShell::Open(const QString& target) {
    if (target.isEmpty()) return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}

bool DesktopShell::Print(const QString& file) {
    if (file.isEmpty()) return false;
    // "--" keeps a file name that starts with a dash from being read as an option.
    return QProcess::startDetached(QStringLiteral("lp"), {QStringLiteral("--"), file});
}

// A local QEventLoop ends when the child finishes, fails to start, or outlives the timer,
// whichever comes first. The child's output goes straight to this process's own channels.
RunResult DesktopShell::Run(const QString& program, const QStringList& arguments, int timeoutMs) {
    RunResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);

    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        // Only FailedToStart ends the wait here; a crash still ends it through the finished
        // signal.
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        loop.quit();
    });

    process.start();
    // A program that cannot start returns with started false and exitCode -1.
    if (failedToStart || !process.waitForStarted(-1)) return result;
    result.started = true;
    // The child may already have ended; entering the loop then would wait for a finished signal
    // that was already sent.
    if (process.state() != QProcess::NotRunning) {
        // A negative time-out leaves the timer off, so only the child's end stops the wait.
        if (timeoutMs >= 0) timer.start(timeoutMs);
        loop.exec();
    }
    // A killed child gets no exit code: exitCode stays -1 and crashed stays false.
    if (result.timedOut) {
        process.kill();
        process.waitForFinished(-1);
        return result;
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    // A crash reports -1 instead of whatever exit code QProcess holds.
    result.exitCode = result.crashed ? -1 : process.exitCode();
    return result;
}

bool RecordingShell::Open(const QString& target) {
    requests_.push_back({QStringLiteral("open"), target, {}});
    return openResult;
}

bool RecordingShell::Print(const QString& file) {
    requests_.push_back({QStringLiteral("print"), file, {}});
    return printResult;
}

RunResult RecordingShell::Run(const QString& program, const QStringList& arguments, int) {
    requests_.push_back({QStringLiteral("run"), program, arguments});
    return runResult;
}

}  // namespace os
