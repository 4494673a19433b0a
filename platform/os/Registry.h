#pragma once
// Per-user settings addressed the way the registry addresses them: a key
// path such as "Software\Quorvale\preferencias\NotaEntradaImportacaoXML" and
// named values under it. Stored with QSettings in one INI file per user
// (~/.config/Quorvale/orvex.ini); the environment variable ORVEX_SETTINGS_FILE
// points it elsewhere (tests use a temporary file).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSettings;

enum TRootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

namespace os {
// The settings file of the current user.
QString SettingsFilePath();
}  // namespace os

class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Only the current user's settings exist here; the machine-wide root
    // maps to the same file under its own top group.
    TRootKey RootKey = HKEY_CURRENT_USER;

    // Opens a key; without canCreate a key that holds nothing fails.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }
    void CloseKey();
    bool KeyExists(const QString& key) const;
    bool DeleteKey(const QString& key);
    const QString& CurrentPath() const { return current_; }

    bool ValueExists(const QString& name) const;
    QStringList GetValueNames() const;
    bool DeleteValue(const QString& name);

    // A missing value reads as an empty text, 0 or false. Writing needs an
    // open key and raises when the file cannot be written.
    QString ReadString(const QString& name) const;
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);

private:
    QString group(const QString& key) const;
    QString valuePath(const QString& name) const;
    void write(const QString& name, const QVariant& value);
    std::unique_ptr<QSettings> settings_;
    QString current_;  // the open key as a settings group, empty when closed
};
