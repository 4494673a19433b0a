#pragma once
// The desktop's shell and outside programs. Every open, print and program run
// goes through one replaceable Shell, so tests swap in a RecordingShell and
// nothing is launched.
#include <QString>
#include <QStringList>
#include <vector>

namespace os {

struct RunResult {
    bool started = false;   // the program could be started at all
    bool timedOut = false;  // killed because it outlived the time-out
    bool crashed = false;   // ended by a signal
    int exitCode = -1;
};

class Shell {
public:
    virtual ~Shell();
    // Opens a file or an address with the desktop's associated program and
    // returns once it was handed over (no waiting for the program).
    virtual bool Open(const QString& target) = 0;
    // Sends a file to the default printer.
    virtual bool Print(const QString& file) = 0;
    // Runs a program with its arguments (never through a shell command line)
    // and waits for it; timeoutMs < 0 waits as long as it takes. Events of the
    // UI thread keep being processed during the wait.
    virtual RunResult Run(const QString& program, const QStringList& arguments, int timeoutMs) = 0;
};

// The real desktop: xdg-open, lp, and QProcess.
class DesktopShell : public Shell {
public:
    bool Open(const QString& target) override;
    bool Print(const QString& file) override;
    RunResult Run(const QString& program, const QStringList& arguments, int timeoutMs) override;
};

// Records every request and launches nothing.
class RecordingShell : public Shell {
public:
    struct Request {
        QString verb;  // "open", "print" or "run"
        QString target;
        QStringList arguments;
    };
    bool Open(const QString& target) override;
    bool Print(const QString& file) override;
    RunResult Run(const QString& program, const QStringList& arguments, int timeoutMs) override;

    const std::vector<Request>& Requests() const { return requests_; }
    void Clear() { requests_.clear(); }

    // What the recorded calls answer.
    bool openResult = true;
    bool printResult = true;
    RunResult runResult{true, false, false, 0};

private:
    std::vector<Request> requests_;
};

// The shell in use (the desktop one unless replaced).
Shell& CurrentShell();
// Replaces the shell; nullptr goes back to the desktop. Returns the previous
// replacement (nullptr when the desktop was in use). The caller keeps ownership.
Shell* SetShell(Shell* shell);

// Installs a shell for the lifetime of a scope.
class ScopedShell {
public:
    explicit ScopedShell(Shell& shell) : previous_(SetShell(&shell)) {}
    ~ScopedShell() { SetShell(previous_); }
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

private:
    Shell* previous_;
};

inline bool ShellOpen(const QString& target) { return CurrentShell().Open(target); }
inline bool ShellPrint(const QString& file) { return CurrentShell().Print(file); }
// There is no elevated run on this platform: programs run as the current user.
inline RunResult RunProgram(const QString& program, const QStringList& arguments, int timeoutMs = -1) {
    return CurrentShell().Run(program, arguments, timeoutMs);
}

}  // namespace os
