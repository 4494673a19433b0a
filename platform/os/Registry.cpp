/*
 * Keeps registry-style keys and values in one INI file through QSettings. Each key becomes a group
 * under a root named after RootKey, and values are entries in the group that is currently open.
 * OpenKey must come before reads and writes; without an open key, reads give empty, 0 or false and
 * writes throw. Writes and deletes sync at once, and KeyExists syncs first so it sees the file as
 * it is on disk.
 */
#include "platform/os/Registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "platform/rtl/Exception.h"

namespace os {

QString SettingsFilePath() {
    const QByteArray overridden = qgetenv("ORVEX_SETTINGS_FILE");
    // A non-empty environment variable names the file directly, in place of the per-user location.
    if (!overridden.isEmpty()) return QString::fromLocal8Bit(overridden);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Falls back to ~/.config when Qt reports no config location.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Quorvale/orvex.ini");
}

}  // namespace os

namespace {

// "Software\Quorvale\x" and "\Software/Quorvale/x\" name the same key.
QString normalizedKey(const QString& key) {
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes become slashes and empty parts are dropped, so leading, trailing and doubled
    // separators vanish.
    const QStringList parts = k.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

}  // namespace

TRegistry::TRegistry()
    : settings_(std::make_unique<QSettings>(os::SettingsFilePath(), QSettings::IniFormat)) {}

TRegistry::~TRegistry() { settings_->sync(); }

QString TRegistry::group(const QString& key) const {
    // Only HKEY_LOCAL_MACHINE selects the machine group; every other RootKey value goes to the
    // current-user group, and both groups live in the same file.
    const QString root = RootKey == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                                       : QStringLiteral("HKEY_CURRENT_USER");
    const QString k = normalizedKey(key);
    // An empty key, or one made only of separators, names the root group itself.
    return k.isEmpty() ? root : root + QLatin1Char('/') + k;
}

QString TRegistry::valuePath(const QString& name) const {
    // Value names may hold anything but the key separators.
    QString n = name;
    // A value named "a/b" is stored as "a_b", so a value name cannot reach into a subkey;
    // GetValueNames then reports "a_b".
    n.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return current_ + QLatin1Char('/') + n;
}

bool TRegistry::KeyExists(const QString& key) const {
    settings_->sync();
    settings_->beginGroup(group(key));
    // A key counts as existing only when it holds a value or a subkey; a key opened with canCreate
    // and never written does not exist.
    const bool exists = !settings_->childKeys().isEmpty() || !settings_->childGroups().isEmpty();
    settings_->endGroup();
    return exists;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    CloseKey();
    // With canCreate nothing is written; the group appears in the file only with its first value.
    if (!canCreate && !KeyExists(key)) return false;
    current_ = group(key);
    return true;
}

void TRegistry::CloseKey() {
    // Flushes pending changes of the key being closed.
    if (!current_.isEmpty()) settings_->sync();
    current_.clear();
}

bool TRegistry::DeleteKey(const QString& key) {
    if (!KeyExists(key)) return false;
    settings_->remove(group(key));
    settings_->sync();
    return true;
}

bool TRegistry::ValueExists(const QString& name) const {
    return !current_.isEmpty() && settings_->contains(valuePath(name));
}

QStringList TRegistry::GetValueNames() const {
    if (current_.isEmpty()) return {};
    settings_->beginGroup(current_);
    QStringList names = settings_->childKeys();
    settings_->endGroup();
    return names;
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!ValueExists(name)) return false;
    settings_->remove(valuePath(name));
    settings_->sync();
    return true;
}

QString TRegistry::ReadString(const QString& name) const {
    if (current_.isEmpty()) return {};
    // A missing value reads as an empty string; ReadInteger and ReadBool below give 0 and false.
    return settings_->value(valuePath(name)).toString();
}

int TRegistry::ReadInteger(const QString& name) const {
    if (current_.isEmpty()) return 0;
    return settings_->value(valuePath(name)).toInt();
}

bool TRegistry::ReadBool(const QString& name) const {
    if (current_.isEmpty()) return false;
    return settings_->value(valuePath(name)).toBool();
}

void TRegistry::write(const QString& name, const QVariant& value) {
    if (current_.isEmpty()) throw Exception(QStringLiteral("No settings key is open to write \"%1\".").arg(name));
    settings_->setValue(valuePath(name), value);
    settings_->sync();
    // Syncing on each write makes a failed file write show up here as an Exception naming the
    // file.
    if (settings_->status() != QSettings::NoError)
        throw Exception(QStringLiteral("Could not write the setting \"%1\" to %2.").arg(name, settings_->fileName()));
}

void TRegistry::WriteString(const QString& name, const QString& value) { write(name, value); }
void TRegistry::WriteInteger(const QString& name, int value) { write(name, value); }
void TRegistry::WriteBool(const QString& name, bool value) { write(name, value); }
