#pragma once
// The embedded ERP database: the ERP's tables, sequences and packages on the
// SQLite driver, and the demo data of the stand-in host.
#include "platform/db/Driver.h"
#include <QString>
#include <QStringList>

namespace erpdb {

// Registers the ERP's routines with the driver's registry, so every
// connection the driver opens gets them. Safe to call more than once.
void Install();

// Creates every table and sequence on a connection to an empty database.
// Session-private tables (ORVEX.CLAUSULA_IN) are declared as Oracle declares
// them, global temporary tables; the driver gives each session its own rows.
void CreateSchema(db::Connection& c);

// Adds the demo installation: two companies, the configuration row, the demo
// user with its rights.
void SeedDemo(db::Connection& c);

// Runs a script (statements ending with ";" at the end of a line, blocks
// ending with a "/" line) through the driver. A failing statement raises
// EDatabaseError naming origin and line.
void RunScript(db::Connection& c, const QString& script, const QString& origin);

// The database user of the demo installation.
QString DemoUser();

// Embedded files under erpdb/ ("schema/orvex/config_orvex.sql"), for tools and tests.
QStringList EmbeddedFiles(const QString& folder);
QString EmbeddedText(const QString& path);

}  // namespace erpdb
