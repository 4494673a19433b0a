#pragma once
// Helpers for this folder's tests: reading and writing zip packages.
#include "platform/print/PrintTestSupport.h"

#include <QFile>
#include <QString>
#include <map>
#include <string>
#include <zip.h>

namespace officetest {

// The entry's bytes; found is false when the package or the entry is missing.
inline std::string ReadZipEntry(const QString& file, const std::string& entry, bool* found = nullptr) {
    if (found) *found = false;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    std::string out;
    zip_stat_t st;
    if (zip_stat(z, entry.c_str(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, entry.c_str(), 0)) {
            out.resize(size_t(st.size));
            zip_int64_t n = zip_fread(f, out.data(), st.size);
            zip_fclose(f);
            if (n == zip_int64_t(st.size) && found) *found = true;
        }
    }
    zip_discard(z);
    return out;
}

// Writes a package with the entries in the given order (the first stored
// uncompressed, as an OpenDocument mimetype must be).
inline bool WriteZip(const QString& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        zip_source_t* src = zip_source_buffer(z, e.second.data(), e.second.size(), 0);
        zip_int64_t idx = zip_file_add(z, e.first.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        if (i == 0) zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    return zip_close(z) == 0;
}

}  // namespace officetest
