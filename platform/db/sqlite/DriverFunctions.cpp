// The SQL functions the translation calls: pseudo-columns, sequences and the
// dispatcher into the routines erpdb registers.
#include "platform/db/sqlite/SqliteInternal.h"
#include "platform/rtl/DateTime.h"

namespace db::sqlite {

namespace {

// The user data given to sqlite3_create_function_v2 in RegisterDriverFunctions is the connection,
// so each function reaches its session through the context.
SqliteConnection& Conn(sqlite3_context* ctx) { return *static_cast<SqliteConnection*>(sqlite3_user_data(ctx)); }

QString Text(sqlite3_value* v) {
    // Text is read before the byte count, and the count is used, so a SQL NULL gives an empty
    // string.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// Runs a C++ routine; its exception becomes the statement's error and is
// rethrown as it was when the statement fails.
template <typename F>
void Guard(sqlite3_context* ctx, F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        // Storing the exception lets RaiseSqlite rethrow it with its own type once the statement's
        // step fails.
        Conn(ctx).pendingError = std::current_exception();
        QByteArray m = e.Message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        Conn(ctx).pendingError = std::current_exception();
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void FnUser(sqlite3_context* ctx, int, sqlite3_value**) { ResultVariant(ctx, Conn(ctx).User()); }
void FnUid(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, Conn(ctx).Uid()); }

void FnNextVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        // With two or more arguments the first names the schema database. The last is always the
        // sequence name, so both ORA_NEXTVAL('S') and ORA_NEXTVAL('LINK$X','S') work.
        QString schemaDb = argc > 1 ? Text(argv[0]) : QString();
        QString name = Text(argv[argc - 1]);
        sqlite3_result_int64(ctx, Conn(ctx).NextVal(schemaDb, name));
    });
}

void FnCurrVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Any schema argument is ignored, since CurrVal keys its values by sequence name alone.
    Guard(ctx, [&] { sqlite3_result_int64(ctx, Conn(ctx).CurrVal(Text(argv[argc - 1]))); });
}

void FnCall(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        const QString name = Text(argv[0]);
        const ScalarFunction* fn = Registry::Instance().FindFunction(name);
        // Each dotted part is quoted in the message: PKG.F appears as "PKG"."F".
        if (!fn) RaiseOra(904, QStringLiteral("\"%1\": invalid identifier").arg(name.split('.').join(QStringLiteral("\".\""))));
        std::vector<Variant> args;
        args.reserve(size_t(argc - 1));
        for (int i = 1; i < argc; ++i) args.push_back(SqliteToVariant(argv[i]));
        ResultVariant(ctx, (*fn)(Conn(ctx), args));
    });
}

#if !ORVEX_HAVE_ORACLE_FUNCTIONS
// The NLS clock replaces the system time when it is set.
double ClockNow(SqliteConnection& c) { return c.Nls().now ? c.Nls().now() : Now(); }
void FnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    double d = ClockNow(Conn(ctx));
    // Rounds to whole seconds: 0.5000058 days is 43200.501 s, plus 0.5 truncates to 43201, divided
    // by 86400.
    sqlite3_result_double(ctx, double(qint64(d * 86400.0 + 0.5)) / 86400.0);
}
void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString s;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL) s += Text(argv[i]);
    ResultVariant(ctx, s);
}
#endif

}  // namespace

void RegisterDriverFunctions(SqliteConnection& c) {
    sqlite3* db = c.db();
    void* u = &c;
    const int flags = SQLITE_UTF8;
    // An argument count of -1 accepts any number of arguments. No function here is flagged
    // deterministic, so each call is evaluated again.
    sqlite3_create_function_v2(db, "ORA_USER", 0, flags, u, FnUser, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_UID", 0, flags, u, FnUid, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_NEXTVAL", -1, flags, u, FnNextVal, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CURRVAL", -1, flags, u, FnCurrVal, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CALL", -1, flags, u, FnCall, nullptr, nullptr, nullptr);
#if !ORVEX_HAVE_ORACLE_FUNCTIONS
    // All four names share FnSysdate and give the same second-rounded day number.
    sqlite3_create_function_v2(db, "SYSDATE", 0, flags, u, FnSysdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "SYSTIMESTAMP", 0, flags, u, FnSysdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CURRENT_DATE", 0, flags, u, FnSysdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_CURRENT_TIMESTAMP", 0, flags, u, FnSysdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "CONCAT", -1, flags, u, FnConcat, nullptr, nullptr, nullptr);
#endif
}

}  // namespace db::sqlite
