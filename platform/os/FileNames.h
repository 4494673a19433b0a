#pragma once
// File names made from outside data (a peer's answer, a stored attachment
// name, an access key) before they reach the file system.
#include <QString>

namespace os {

// A single file name that stays where it is put: path separators, control
// characters and the characters reserved in file names (" * / : < > ? \ |)
// become "-"; leading and trailing blanks and dots go, so "." and ".." and
// hidden names cannot result; an empty result becomes "-". Names are cut to
// 255 bytes in UTF-8, keeping the extension.
QString SafeFileName(const QString& name);

// True when path, resolved against folder when relative and with "." and ".."
// resolved and symbolic links followed as far as they exist, lies inside
// folder (folder itself does not count).
bool PathIsInside(const QString& path, const QString& folder);

// folder + "/" + SafeFileName(name), checked with PathIsInside; raises an
// Exception when the result would leave the folder.
QString SafeFilePathIn(const QString& folder, const QString& name);

}  // namespace os
