/*
 * Keeps one process-wide table of drivers keyed by their upper-cased Name(), so registration and
 * lookup ignore case. It also keeps a default driver name that DefaultDriver resolves through that
 * table on every call, so the default may be named before its driver registers. FieldTypeName
 * gives each driver field type a display name.
 */
#include "platform/db/Driver.h"
#include <QMap>

namespace db {

Statement::~Statement() = default;
Connection::~Connection() = default;
Driver::~Driver() = default;

QString FieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Unknown: return QStringLiteral("Unknown");
    case FieldType::String: return QStringLiteral("String");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::LargeInt: return QStringLiteral("LargeInt");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::Blob: return QStringLiteral("Blob");
    }
    // Reached only for a value outside the enumerators; gives an empty string.
    return QString();
}

namespace {
struct Drivers {
    QMap<QString, std::shared_ptr<Driver>> byName;
    QString defaultName;
};
Drivers& drivers() {
    // A function-local static, built on first call.
    static Drivers d;
    return d;
}
}  // namespace

void RegisterDriver(std::shared_ptr<Driver> driver) {
    QString key = driver->Name().toUpper();
    // Inserting under a key already present replaces the earlier driver.
    drivers().byName.insert(key, std::move(driver));
}

std::shared_ptr<Driver> FindDriver(const QString& name) { return drivers().byName.value(name.toUpper()); }

void SetDefaultDriver(const QString& name) { drivers().defaultName = name.toUpper(); }

// Gives nullptr while no driver is registered under the default name.
std::shared_ptr<Driver> DefaultDriver() { return FindDriver(drivers().defaultName); }

}  // namespace db
