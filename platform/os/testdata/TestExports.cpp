// Exports for the tests of the own-export lookup.
#include "platform/os/Library.h"

namespace {
const char marker = 0;
}

extern "C" int ex_OrvexTestPing(int x) { return x + 1; }

extern "C" void* orvex_test_find_own_export(const char* name) {
    return os::FindOwnExport(&marker, QString::fromUtf8(name));
}

extern "C" const char* orvex_test_module_marker() { return &marker; }
