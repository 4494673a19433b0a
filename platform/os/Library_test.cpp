/*
 * Tests FindOwnExport through helpers defined in the test export library, so the lookups run from
 * inside that module. It also tests SharedLibrary and ModuleFileName by loading that same library
 * by path. The exported test function returns its argument plus one, which proves that a found
 * pointer is callable.
 */
#include "platform/os/Library.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" int ex_OrvexTestPing(int);
extern "C" void* orvex_test_find_own_export(const char* name);
extern "C" const char* orvex_test_module_marker();

namespace {

using Ping = int (*)(int);

TEST(Library, OwnExportIsFoundByItsExactNameOnly) {
    void* exact = orvex_test_find_own_export("ex_OrvexTestPing");
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(reinterpret_cast<Ping>(exact)(41), 42);
    // Blanks and tabs around the name are trimmed before the lookup.
    EXPECT_EQ(orvex_test_find_own_export("  ex_OrvexTestPing \t"), exact);

    // Names that differ only in case or by one missing letter, and empty or blank names, must not
    // match.
    for (const char* other : {"ex_orvextestping", "EX_ORVEXTESTPING", "ex_OrvexTestPin", "", "   ",
                              // defined by a library the module depends on, not by the module
                              "dlopen", "strlen", "_ZN2os13FindOwnExportEPKvRK7QString"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(orvex_test_find_own_export(other), nullptr);
    }
    EXPECT_EQ(os::FindOwnExport(nullptr, QStringLiteral("ex_OrvexTestPing")), nullptr);
}

TEST(Library, LoadsALibraryByPathAndFindsItsExports) {
    // The marker function lives in the export library, so its address leads to that library's
    // file.
    const QString path = os::ModuleFileName(orvex_test_module_marker());
    ASSERT_TRUE(path.endsWith(QLatin1String("libos_test_exports.so"))) << path.toStdString();
    EXPECT_TRUE(os::CanLoadLibrary(path));

    os::SharedLibrary lib(path);
    ASSERT_TRUE(lib.IsLoaded());
    void* ping = lib.Export(QStringLiteral("ex_OrvexTestPing"));
    // The library is already loaded into the test, so dlopen returns the same copy and the export
    // is the very function linked in.
    EXPECT_EQ(reinterpret_cast<Ping>(ping), &ex_OrvexTestPing);
    EXPECT_EQ(lib.Export(QStringLiteral("ex_orvextestping")), nullptr);

    QTemporaryDir dir;
    QFile notALibrary(dir.path() + "/fake.so");
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not an ELF file");
    notALibrary.close();
    // Garbage content and a missing file both fail to load.
    EXPECT_FALSE(os::CanLoadLibrary(notALibrary.fileName()));
    EXPECT_FALSE(os::CanLoadLibrary(dir.path() + "/missing.so"));
    os::SharedLibrary bad(notALibrary.fileName());
    EXPECT_FALSE(bad.IsLoaded());
    EXPECT_FALSE(bad.ErrorText().isEmpty());
}

}  // namespace
