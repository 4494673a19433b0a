/*
 * Answers folder and machine-name questions from Qt and the environment. Each call reads the
 * current state, and nothing is cached.
 */
#include "platform/os/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace os {

QString HostProgramFolder() {
    // Without a QCoreApplication, the folder comes from the /proc/self/exe link instead.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QString TempFolder() {
    QString t = QDir::tempPath();
    // For example, /tmp becomes /tmp/.
    if (!t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
    return t;
}

QString CommonDataFolder() {
    const QByteArray overridden = qgetenv("ORVEX_COMMON_DATA_DIR");
    if (!overridden.isEmpty()) return QString::fromLocal8Bit(overridden);
    const QString dirs = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS"));
    // Relative entries are skipped and the first absolute one is cleaned, so /opt/share/ gives
    // /opt/share.
    for (const QString& d : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d)) return QDir::cleanPath(d);
    // Reached when XDG_DATA_DIRS is unset, empty, or holds only relative entries.
    return QStringLiteral("/usr/local/share");
}

QString CurrentFolder() { return QDir::currentPath(); }

bool SetCurrentFolder(const QString& folder) { return QDir::setCurrent(folder); }

QString ComputerName() { return QSysInfo::machineHostName(); }

QString TerminalClientName() { return QString::fromLocal8Bit(qgetenv("ClientName")); }

}  // namespace os
