/*
 * Tests SafeFileName on traversal, reserved, control and blank-or-dot names and on a long name. It
 * also tests PathIsInside and SafeFilePathIn in a temporary folder that holds a link to /etc.
 */
#include "platform/os/FileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

namespace {

TEST(FileNames, SafeFileNameKeepsANameWhereItIsPut) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"35240112345678000199550010000012341000012345.pdf", "35240112345678000199550010000012341000012345.pdf"},
        {"nota 12/2024: cópia.xml", "nota 12-2024- cópia.xml"},
        {"..\\..\\etc\\passwd", "-..-etc-passwd"},
        {"../../.bashrc", "-..-.bashrc"},
        {"..", "-"},
        {" . ", "-"},
        {"", "-"},
        {".hidden", "hidden"},
        {"a\x01\nb\tc.txt", "a--b-c.txt"},
        {"x\"*<>?|y", "x------y"},
        {"trailing. ", "trailing"},
    };
    // For example, "../../.bashrc" has its slashes replaced to give "..-..-.bashrc", and trimming
    // the leading dots leaves "-..-.bashrc".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(os::SafeFileName(c.in), c.out);
    }
    const QString longName = QString(300, QChar(0x00e7)) + ".pdf";
    const QString cut = os::SafeFileName(longName);
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(".pdf"));
}

TEST(FileNames, PathIsInsideResolvesDotsAndLinks) {
    QTemporaryDir dir;
    const QString base = dir.path();
    QDir().mkpath(base + "/sub");
    // The link gives a path under base that resolves outside it.
    ASSERT_TRUE(QFile::link("/etc", base + "/sub/escape"));

    EXPECT_TRUE(os::PathIsInside(base + "/a.pdf", base));
    EXPECT_TRUE(os::PathIsInside("sub/new/b.pdf", base));
    EXPECT_TRUE(os::PathIsInside(base + "/sub/../c.pdf", base));
    EXPECT_FALSE(os::PathIsInside(base + "/../c.pdf", base));
    EXPECT_FALSE(os::PathIsInside(base, base));
    EXPECT_FALSE(os::PathIsInside(base + "x/a.pdf", base));  // a sibling sharing the prefix
    EXPECT_FALSE(os::PathIsInside(base + "/sub/escape/passwd", base));
    EXPECT_FALSE(os::PathIsInside("/etc/passwd", base));

    // "../x.pdf" becomes "..-x.pdf" and then loses its leading dots.
    EXPECT_EQ(os::SafeFilePathIn(base, "../x.pdf"), QDir(base).absolutePath() + "/-x.pdf");
    // "escape" is a harmless name on its own but an existing link to /etc, so the path leaves sub.
    EXPECT_THROW(os::SafeFilePathIn(base + "/sub", "escape"), Exception);
}

}  // namespace
