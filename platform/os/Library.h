#pragma once
// Shared libraries: loading one by path and finding its exports by name, and
// finding an export among the calling module's own exports.
#include <QString>

namespace os {

class SharedLibrary {
public:
    SharedLibrary() = default;
    explicit SharedLibrary(const QString& path) { Load(path); }
    ~SharedLibrary() { Unload(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }
    // The loader's message for the last failed load or lookup.
    const QString& ErrorText() const { return error_; }
    // The exported symbol of exactly this name (case-sensitive), or nullptr.
    void* Export(const QString& name);

private:
    void* handle_ = nullptr;
    QString error_;
};

// True when the library at path can be loaded (it is unloaded again).
bool CanLoadLibrary(const QString& path);

// The full path of the shared object (or executable) that holds the address.
QString ModuleFileName(const void* addressInModule);

// Looks a name up among the exports of the module that holds addressInModule:
// the name is trimmed, letter case counts, and a symbol that the module only
// sees through one of its dependencies does not count as its own. Returns
// nullptr when the module has no handle or no such export.
void* FindOwnExport(const void* addressInModule, const QString& name);

}  // namespace os
