/*
 * Wraps the dynamic loader. SharedLibrary holds one dlopen handle and the last loader message. The
 * free functions use dladdr to find the module that holds an address and to look up symbols that
 * this module itself exports.
 */
#include "platform/os/Library.h"

#include <QFile>

#include <dlfcn.h>

namespace os {

namespace {
QString dlText() {
    const char* e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QString();
}
}  // namespace

bool SharedLibrary::Load(const QString& path) {
    // Any earlier library is released first, so a failed Load leaves nothing loaded.
    Unload();
    error_.clear();
    if (path.isEmpty()) {
        error_ = QStringLiteral("no library path");
        return false;
    }
    // RTLD_NOW makes unresolved symbols fail the load here instead of at the first call;
    // RTLD_LOCAL keeps this library's symbols out of lookups made by other modules.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = dlText();
    return handle_ != nullptr;
}

void SharedLibrary::Unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* SharedLibrary::Export(const QString& name) {
    if (!handle_ || name.isEmpty()) return nullptr;
    // Clears any stale loader message so that dlText reports only this lookup.
    dlerror();
    void* symbol = dlsym(handle_, name.toUtf8().constData());
    if (!symbol) error_ = dlText();
    return symbol;
}

bool CanLoadLibrary(const QString& path) {
    SharedLibrary library;
    // The local object's destructor unloads the library again.
    return library.Load(path);
}

QString ModuleFileName(const void* addressInModule) {
    Dl_info info{};
    if (!addressInModule || !dladdr(addressInModule, &info) || !info.dli_fname) return {};
    return QFile::decodeName(info.dli_fname);
}

void* FindOwnExport(const void* addressInModule, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !addressInModule) return nullptr;
    Dl_info self{};
    if (!dladdr(addressInModule, &self) || !self.dli_fbase) return nullptr;
    // A handle to the module that is already loaded; it never loads anything.
    void* handle = dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return nullptr;
    void* symbol = dlsym(handle, trimmed.toUtf8().constData());
    // dlsym also searches the module's dependencies; keep only what the
    // module itself defines.
    Dl_info found{};
    // Equal load bases show that the symbol lies in this module.
    if (symbol && (!dladdr(symbol, &found) || found.dli_fbase != self.dli_fbase)) symbol = nullptr;
    // Releases the reference that dlopen with RTLD_NOLOAD added; the module stays loaded.
    dlclose(handle);
    return symbol;
}

}  // namespace os
