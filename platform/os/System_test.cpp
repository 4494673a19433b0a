/*
 * Tests the folder and name functions. Environment variables are changed only for the life of an
 * EnvVar, so each check starts from a known value and the process environment is restored
 * afterwards.
 */
#include "platform/os/System.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Sets a variable, or unsets it for a null value, and restores it on destruction: back to its old
// value when it was set, else unset. Keeping had_ apart from old_ tells a variable set to empty
// from one not set at all.
class EnvVar {
public:
    EnvVar(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }
    ~EnvVar() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(System, FoldersOfTheProgramAndTheMachine) {
    EXPECT_EQ(os::HostProgramFolder(), QCoreApplication::applicationDirPath());
    EXPECT_TRUE(os::TempFolder().endsWith('/'));
    EXPECT_TRUE(QDir(os::TempFolder()).exists());
    {
        EnvVar v("ORVEX_COMMON_DATA_DIR", "/srv/orvex-data");
        EXPECT_EQ(os::CommonDataFolder(), "/srv/orvex-data");
    }
    {
        EnvVar none("ORVEX_COMMON_DATA_DIR", QByteArray());
        // The relative first entry is skipped and the trailing slash is dropped, giving
        // /opt/share.
        EnvVar xdg("XDG_DATA_DIRS", "relative/ignored:/opt/share/:/usr/share");
        EXPECT_EQ(os::CommonDataFolder(), "/opt/share");
    }
    // The current folder is put back afterwards, so later tests see the folder they started in.
    const QString before = os::CurrentFolder();
    EXPECT_TRUE(os::SetCurrentFolder(QDir::tempPath()));
    EXPECT_EQ(QDir(os::CurrentFolder()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    EXPECT_TRUE(os::SetCurrentFolder(before));
    EXPECT_FALSE(os::ComputerName().isEmpty());
}

TEST(System, TerminalClientNameIsEmptyOutsideARemoteSession) {
    {
        EnvVar v("ClientName", QByteArray());
        EXPECT_EQ(os::TerminalClientName(), QString());
    }
    EnvVar v("ClientName", "estacao-07");
    EXPECT_EQ(os::TerminalClientName(), "estacao-07");
}

}  // namespace
