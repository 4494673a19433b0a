/*
 * Tests the shell switch and DesktopShell::Run. A RecordingShell is installed for one scope, and
 * the test checks each recorded request and its order, the configured answers, and that the shell
 * in use changes back when the scope ends. The Run tests start os_test_helper from the test
 * binary's folder and read its exit code.
 */
#include "platform/os/Shell.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

QString helper() { return QCoreApplication::applicationDirPath() + QStringLiteral("/os_test_helper"); }

TEST(Shell, RecordingShellRecordsEveryRequestAndLaunchesNothing) {
    os::RecordingShell recording;
    {
        os::ScopedShell scope(recording);
        EXPECT_EQ(&os::CurrentShell(), &recording);
        EXPECT_TRUE(os::ShellOpen(QStringLiteral("/tmp/nota 1.pdf")));
        EXPECT_TRUE(os::ShellOpen(QStringLiteral("https://example.invalid/danfe?chave=1")));
        // Changing the answers between calls affects only later calls: here print returns false
        // and run returns exit code 5.
        recording.printResult = false;
        EXPECT_FALSE(os::ShellPrint(QStringLiteral("/tmp/boleto.pdf")));
        recording.runResult.exitCode = 5;
        EXPECT_EQ(os::RunProgram(QStringLiteral("regsvr32"), {QStringLiteral("/s"), QStringLiteral("x.so")}).exitCode, 5);
    }
    EXPECT_NE(&os::CurrentShell(), &recording);

    const auto& r = recording.Requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].verb, "open");
    EXPECT_EQ(r[0].target, "/tmp/nota 1.pdf");
    EXPECT_EQ(r[1].target, "https://example.invalid/danfe?chave=1");
    EXPECT_EQ(r[2].verb, "print");
    EXPECT_EQ(r[3].verb, "run");
    EXPECT_EQ(r[3].arguments, (QStringList{"/s", "x.so"}));
}

TEST(Shell, RunPassesArgumentsVerbatimAndReturnsTheExitCode) {
    os::DesktopShell shell;
    EXPECT_EQ(shell.Run(helper(), {QStringLiteral("exit"), QStringLiteral("7")}, 10000).exitCode, 7);
    // Blanks, quotes and shell syntax stay inside their own argument.
    const auto r = shell.Run(helper(),
                             {QStringLiteral("argc"), QStringLiteral("a b"), QStringLiteral("\"c\" d"),
                              QStringLiteral("$(touch x); e"), QString()},
                             10000);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 4);
}

TEST(Shell, RunReportsAProgramThatCannotStartOrOutlivesItsTimeOut) {
    os::DesktopShell shell;
    // A path that does not exist gives started false.
    const auto missing = shell.Run(QStringLiteral("/nonexistent/program"), {}, 1000);
    EXPECT_FALSE(missing.started);

    // The helper never exits, so the 200 ms timer ends the wait and Run kills it.
    const auto hung = shell.Run(helper(), {QStringLiteral("hang")}, 200);
    EXPECT_TRUE(hung.started);
    EXPECT_TRUE(hung.timedOut);
}

}  // namespace
