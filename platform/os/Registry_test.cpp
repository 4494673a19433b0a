/*
 * Tests TRegistry against a settings file in a temporary folder. SetUp points ORVEX_SETTINGS_FILE
 * at that file and TearDown restores the earlier value, so each test starts from an empty file.
 * One test writes through TRegistry and then checks the result in a separate process, so a value
 * must reach the file and not only live in memory. The other tests cover reading missing keys and
 * values, key paths with mixed or stray separators, and writing with no open key.
 */
#include "platform/os/Registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/os/Shell.h"
#include "platform/rtl/Exception.h"

namespace {

const QString kKey = QStringLiteral("Software\\Quorvale\\preferencias\\NotaEntradaImportacaoXML");

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the temporary folder could not be made, the test stops here, before the environment
        // variable is changed.
        ASSERT_TRUE(dir_.isValid());
        previous_ = qgetenv("ORVEX_SETTINGS_FILE");
        qputenv("ORVEX_SETTINGS_FILE", (dir_.path() + "/settings.ini").toLocal8Bit());
    }
    void TearDown() override {
        // An empty saved value counts as unset, so a variable that was set to an empty text comes
        // back unset.
        if (previous_.isEmpty()) qunsetenv("ORVEX_SETTINGS_FILE");
        else qputenv("ORVEX_SETTINGS_FILE", previous_);
    }
    // Runs the helper beside the test binary with check-setting and returns its exit code: 0 when
    // the value matches, 3 when it differs, 4 when the key or value is missing. The child inherits
    // ORVEX_SETTINGS_FILE, so it reads the same file.
    int checkInChild(const QString& key, const QString& name, const QString& expected) {
        os::DesktopShell shell;
        return shell
            .Run(QCoreApplication::applicationDirPath() + "/os_test_helper",
                 {QStringLiteral("check-setting"), key, name, expected}, 10000)
            .exitCode;
    }
    QTemporaryDir dir_;
    QByteArray previous_;
};

TEST_F(RegistryTest, AValueWrittenUnderTheKeyIsReadBackByANewProcess) {
    // Blanks and non-ASCII letters in the value check that the text reaches the file intact.
    const QString path = QStringLiteral("/home/fiscal/xml entrada/ção");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("caminho"), path);
        reg.WriteString(QStringLiteral("caminhoBackup"), QStringLiteral("C:\\backup\\xml"));
        reg.CloseKey();
    }
    // The block above has ended, so the writing object is gone before any child process reads the
    // file.
    EXPECT_EQ(checkInChild(kKey, QStringLiteral("caminho"), path), 0);
    EXPECT_EQ(checkInChild(kKey, QStringLiteral("caminhoBackup"), QStringLiteral("C:\\backup\\xml")), 0);
    // A missing value under an existing key and a wholly missing key both give exit code 4.
    EXPECT_EQ(checkInChild(kKey, QStringLiteral("outro"), QString()), 4);
    EXPECT_EQ(checkInChild(QStringLiteral("Software\\Quorvale\\outra"), QStringLiteral("caminho"), QString()), 4);
}

TEST_F(RegistryTest, ReadingWithoutCreatingGivesEmptyForMissingKeysAndValues) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("caminho")), QString());
    EXPECT_FALSE(reg.KeyExists(kKey));  // a failed open created nothing

    // Writing one value makes the key exist, yet an unwritten name under it still reads as absent
    // and empty.
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger(QStringLiteral("n"), 42);
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("caminho")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("caminho")), QString());
    reg.CloseKey();

    // Both separators and stray ones name the same key.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software/Quorvale\\preferencias\\NotaEntradaImportacaoXML\\")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("n")), 42);
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("n")});
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("n")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("n")));
}

TEST_F(RegistryTest, WritingWithoutAnOpenKeyRaises) {
    TRegistry reg;
    EXPECT_THROW(reg.WriteString(QStringLiteral("caminho"), QStringLiteral("x")), Exception);
}

}  // namespace
