// Anonymous PL/SQL blocks run as statement lists: calls of the registered
// procedures, DML, COMMIT/ROLLBACK, nested blocks with exception handlers.
// Anything else must be registered by its text (Registry::AddBlock).
#include "platform/db/sqlite/SqliteInternal.h"

namespace db::sqlite {

namespace {

struct Node;

// One parsed statement. Which fields are filled depends on kind, and Parser::Statements sets them.
struct Stmt {
    enum Kind { Sql, SelectInto, Call, Assign, Nested, Null, Commit, Rollback, Raise, RaiseError, Lock, Accept };
    Kind kind = Null;
    QString text;                      // the statement's Oracle text (Sql, SelectInto)
    QString name;                      // procedure name, or the parameter assigned
    QStringList args;                  // argument texts
    QStringList into;                  // SELECT INTO / assignment targets (parameter names)
    std::shared_ptr<Node> nested;
};

// One WHEN clause. Names are stored in upper case, and the OR words between them are dropped.
struct Handler {
    QStringList names;                 // OTHERS, NO_DATA_FOUND ...
    std::vector<Stmt> body;
};

// One BEGIN ... EXCEPTION ... END block. Handlers are tried in source order by Runner::Run.
struct Node {
    std::vector<Stmt> body;
    std::vector<Handler> handlers;
};

// Every parse and runtime block error carries code 6550 and quotes the whole block text.
[[noreturn]] void BlockError(const QString& what, const QString& text) {
    throw EDatabaseError(QStringLiteral("ORA-06550: %1 in: %2").arg(what, QuotedStatement(text)), 6550);
}

// Recursive descent over the non-trivia tokens. Because each token keeps its source offset, Text
// can cut statements out of src_ with their original spelling and inner comments.
class Parser {
public:
    explicit Parser(const QString& src) : src_(src) {
        for (const Token& t : Tokenize(src))
            if (!t.IsTrivia()) t_.push_back(t);
    }

    // Exactly one block is accepted, with an optional trailing ';'. Any token after that is a
    // syntax error.
    std::shared_ptr<Node> Parse() {
        size_t i = 0;
        auto node = Block(i);
        if (i < t_.size() && t_[i].IsSymbol(";")) ++i;
        if (i < t_.size()) Syntax(i);
        return node;
    }

private:
    // Past the end this returns a Whitespace token with empty text, so lookahead beyond the last
    // token fails every IsWord and IsSymbol test without a bounds check.
    const Token& T(size_t i) const {
        static const Token none{TokenKind::Whitespace, QString(), -1};
        return i < t_.size() ? t_[i] : none;
    }
    [[noreturn]] void Syntax(size_t i) const {
        if (i >= t_.size()) BlockError(QStringLiteral("PLS-00103: syntax error: the block ends too early"), src_);
        BlockError(QStringLiteral("PLS-00103: syntax error at \"%1\"").arg(T(i).text), src_);
    }
    // The index of the ';' that ends the statement at i (depth 0).
    size_t StatementEnd(size_t i) const {
        // Only parentheses are counted, so a ';' inside "( ... )" does not end the statement. If
        // no ';' is found, the token count is returned, and callers treat that as a syntax error.
        int depth = 0;
        for (; i < t_.size(); ++i) {
            if (t_[i].IsSymbol("(")) ++depth;
            else if (t_[i].IsSymbol(")")) --depth;
            else if (depth == 0 && t_[i].IsSymbol(";")) return i;
        }
        return t_.size();
    }
    // The result runs from the start of token b to the end of token e-1 in the source, so
    // whitespace and comments between them are kept. An empty range gives an empty string.
    QString Text(size_t b, size_t e) const {
        if (b >= e || e > t_.size()) return QString();
        const Token& last = t_[e - 1];
        return src_.mid(t_[b].pos, last.pos + last.text.size() - t_[b].pos);
    }
    // Splits at top-level commas only: the tokens of "f(a,b), c" give "f(a,b)" and "c".
    QStringList SplitArgs(size_t b, size_t e) const {
        QStringList out;
        int depth = 0;
        size_t s = b;
        for (size_t i = b; i < e; ++i) {
            if (t_[i].IsSymbol("(")) ++depth;
            else if (t_[i].IsSymbol(")")) --depth;
            else if (depth == 0 && t_[i].IsSymbol(",")) {
                out << Text(s, i);
                s = i + 1;
            }
        }
        if (s < e) out << Text(s, e);
        return out;
    }

    // A DECLARE with declarations is rejected here. CompileBlock expands such blocks before
    // parsing, so only "DECLARE BEGIN" reaches this point.
    std::shared_ptr<Node> Block(size_t& i) {
        if (T(i).IsWord("DECLARE")) {
            ++i;
            if (!T(i).IsWord("BEGIN")) {
                size_t e = StatementEnd(i);
                Unsupported(QStringLiteral("DECLARE with variables"), Text(i, e));
            }
        }
        if (!T(i).IsWord("BEGIN")) Syntax(i);
        ++i;
        auto node = std::make_shared<Node>();
        node->body = Statements(i);
        if (T(i).IsWord("EXCEPTION")) {
            ++i;
            while (T(i).IsWord("WHEN")) {
                Handler h;
                ++i;
                // Collects words up to THEN: "WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN" gives two
                // names.
                while (T(i).kind == TokenKind::Word && !T(i).IsWord("THEN")) {
                    if (!T(i).IsWord("OR")) h.names << T(i).text.toUpper();
                    ++i;
                }
                if (!T(i).IsWord("THEN")) Syntax(i);
                ++i;
                h.body = Statements(i);
                node->handlers.push_back(std::move(h));
            }
        }
        if (!T(i).IsWord("END")) Syntax(i);
        ++i;
        // Skips an optional label after END. The ';' after END is consumed by the caller
        // (Statements or Parse).
        if (T(i).kind == TokenKind::Word && !T(i).IsSymbol(";")) ++i;  // END label
        return node;
    }

    [[noreturn]] void Unsupported(const QString& construct, const QString& stmt) const {
        BlockError(QStringLiteral("the embedded database cannot run %1 (register a handler for this block); statement \"%2\"")
                       .arg(construct, QuotedStatement(stmt)),
                   src_);
    }

    std::vector<Stmt> Statements(size_t& i) {
        std::vector<Stmt> out;
        // WHEN ends the statement list, so each handler body stops at the next WHEN clause.
        while (i < t_.size() && !T(i).IsWord("END") && !T(i).IsWord("EXCEPTION") && !T(i).IsWord("WHEN")) {
            const Token& t = T(i);
            Stmt s;
            if (t.IsWord("BEGIN") || t.IsWord("DECLARE")) {
                s.kind = Stmt::Nested;
                s.nested = Block(i);
                // A nested block must end with ';', unlike the outermost one.
                if (!T(i).IsSymbol(";")) Syntax(i);
                ++i;
                out.push_back(std::move(s));
                continue;
            }
            size_t e = StatementEnd(i);
            if (e >= t_.size()) Syntax(e);
            const QString stmtText = Text(i, e);
            const QString w = t.kind == TokenKind::Word ? t.text.toUpper() : QString();
            // These words start constructs the runner cannot run. They fail at parse time with a
            // hint to register the block.
            static const QSet<QString> unsupported = {"IF",     "LOOP",  "WHILE", "FOR",   "CASE",  "EXECUTE",
                                                      "GOTO",   "RETURN", "EXIT", "OPEN",  "FETCH", "CLOSE",
                                                      "FORALL", "PIPE",  "CONTINUE", "MERGE"};
            if (unsupported.contains(w)) Unsupported(w, stmtText);
            if (t.IsSymbol("<<")) Unsupported(QStringLiteral("labels"), stmtText);
            if (w == QLatin1String("NULL") && e == i + 1) {
                s.kind = Stmt::Null;
            } else if ((w == QLatin1String("COMMIT") || w == QLatin1String("ROLLBACK")) &&
                       (e == i + 1 || (e == i + 2 && T(i + 1).IsWord("WORK")))) {
                s.kind = w == QLatin1String("COMMIT") ? Stmt::Commit : Stmt::Rollback;
            } else if (w == QLatin1String("RAISE")) {
                s.kind = Stmt::Raise;
                // A bare RAISE leaves name empty, which Exec treats as re-raising the current
                // exception.
                if (e > i + 1) s.name = T(i + 1).text.toUpper();
            } else if (w == QLatin1String("RAISE_APPLICATION_ERROR") && T(i + 1).IsSymbol("(")) {
                s.kind = Stmt::RaiseError;
                // The arguments lie between the '(' at i+1 and the token before the ';'.
                s.args = SplitArgs(i + 2, e - 1);
            } else if (w == QLatin1String("LOCK")) {
                s.kind = Stmt::Lock;
            } else if (w == QLatin1String("SET") && (T(i + 1).IsWord("ROLE") || T(i + 1).IsWord("TRANSACTION"))) {
                // SET ROLE and SET TRANSACTION are accepted and do nothing at run time.
                s.kind = Stmt::Accept;
            } else if (w == QLatin1String("SELECT")) {
                // SELECT ... INTO :a, :b FROM ...
                size_t into = i;
                int depth = 0;
                for (size_t k = i; k < e; ++k) {
                    if (T(k).IsSymbol("(")) ++depth;
                    if (T(k).IsSymbol(")")) --depth;
                    // INTO is searched for only at paren depth 0, so an INTO inside a subquery is
                    // not taken. If none is found, into stays at i, because the SELECT token
                    // itself is not INTO.
                    if (depth == 0 && T(k).IsWord("INTO")) {
                        into = k;
                        break;
                    }
                }
                if (into == i) Unsupported(QStringLiteral("SELECT without INTO"), stmtText);
                size_t from = into + 1;
                // Only parameters and commas may stand between INTO and FROM. Any other token
                // means a PL/SQL variable, which is rejected.
                while (from < e && !T(from).IsWord("FROM")) {
                    if (T(from).kind == TokenKind::Parameter) s.into << T(from).ParamName();
                    else if (!T(from).IsSymbol(",")) Unsupported(QStringLiteral("variables"), stmtText);
                    ++from;
                }
                s.kind = Stmt::SelectInto;
                // The INTO clause is cut out: "SELECT a, b INTO :x, :y FROM t" runs as "SELECT a,
                // b FROM t", with targets x and y.
                s.text = Text(i, into) + ' ' + Text(from, e);
            } else if (w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") ||
                       w == QLatin1String("SAVEPOINT") || (w == QLatin1String("ROLLBACK") && T(i + 1).IsWord("TO"))) {
                s.kind = Stmt::Sql;
                s.text = stmtText;
            } else if (t.kind == TokenKind::Parameter && T(i + 1).IsSymbol(":=")) {
                s.kind = Stmt::Assign;
                s.into << t.ParamName();
                // For ":x := :y + 1", the text after ":=" is kept as the expression to evaluate.
                s.text = Text(i + 2, e);
            } else if (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName) {
                size_t k = i;
                QStringList parts;
                // Quoted parts keep their case and unquoted parts are uppercased: pkg."Run"
                // becomes the name PKG.Run.
                parts << (t.kind == TokenKind::QuotedName ? t.text.mid(1, t.text.size() - 2) : t.text.toUpper());
                ++k;
                while (T(k).IsSymbol(".") && (T(k + 1).kind == TokenKind::Word || T(k + 1).kind == TokenKind::QuotedName)) {
                    const Token& p = T(k + 1);
                    parts << (p.kind == TokenKind::QuotedName ? p.text.mid(1, p.text.size() - 2) : p.text.toUpper());
                    k += 2;
                }
                if (T(k).IsSymbol("@") && T(k + 1).kind == TokenKind::Word) k += 2;  // over a link: the same routine
                // A word followed by ":=" is an assignment to a PL/SQL variable, not a call.
                if (T(k).IsSymbol(":=")) Unsupported(QStringLiteral("variables"), stmtText);
                s.kind = Stmt::Call;
                s.name = parts.join('.');
                // An argument list must run to a ')' just before the ';'. An argument containing
                // "=>" is rejected as a named argument.
                if (T(k).IsSymbol("(")) {
                    size_t close = e - 1;
                    if (!T(close).IsSymbol(")")) Syntax(close);
                    s.args = SplitArgs(k + 1, close);
                    for (const QString& a : s.args)
                        if (a.contains(QLatin1String("=>"))) Unsupported(QStringLiteral("named arguments"), stmtText);
                } else if (k != e) {
                    Syntax(k);
                }
            } else {
                Syntax(i);
            }
            out.push_back(std::move(s));
            // Moves past the ';' that ends the statement.
            i = e + 1;
        }
        return out;
    }

    QString src_;
    std::vector<Token> t_;
};

// A savepoint that is gone once the transaction ended (a COMMIT inside the block).
class Savepoint {
public:
    // Each savepoint gets a fresh name from the connection's counter, so nested savepoints never
    // clash. The generation is stored so that Release and Rollback touch the database only while
    // c.generation still equals it.
    explicit Savepoint(SqliteConnection& c) : c_(c), gen_(c.generation) {
        name_ = QStringLiteral("ORA_SP%1").arg(++c.savepointSeq);
        c_.RunChecked(QStringLiteral("SAVEPOINT ") + name_);
    }
    // A savepoint that was neither released nor rolled back is rolled back here. Errors are
    // swallowed because this can run while an exception unwinds.
    ~Savepoint() {
        if (active_) {
            try {
                Rollback();
            } catch (...) {
            }
        }
    }
    void Release() {
        if (active_ && gen_ == c_.generation) c_.RunChecked(QStringLiteral("RELEASE ") + name_);
        active_ = false;
    }
    void Rollback() {
        if (active_ && gen_ == c_.generation) {
            // active_ is cleared before running SQL, so if ROLLBACK TO throws, the destructor does
            // not try again.
            active_ = false;
            c_.RunChecked(QStringLiteral("ROLLBACK TO ") + name_);
            c_.RunChecked(QStringLiteral("RELEASE ") + name_);
            c_.AfterRollback();
        }
        active_ = false;
    }

private:
    SqliteConnection& c_;
    int gen_;
    QString name_;
    bool active_ = true;
};

// Rethrows only to inspect the exception. Anything other than EDatabaseError gives 0, which only
// an OTHERS handler matches.
int ErrorCode(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const EDatabaseError& d) {
        return d.ErrorCode();
    } catch (...) {
        return 0;
    }
}

// Maps predefined exception names to the codes Exec and the database raise. A user-defined name
// never matches, so only OTHERS catches the 6510 error that a RAISE of such a name produces.
bool Matches(const Handler& h, int code) {
    for (const QString& n : h.names) {
        if (n == QLatin1String("OTHERS")) return true;
        if (n == QLatin1String("NO_DATA_FOUND") && code == 1403) return true;
        if (n == QLatin1String("DUP_VAL_ON_INDEX") && code == 1) return true;
        if (n == QLatin1String("TOO_MANY_ROWS") && code == 1422) return true;
        if (n == QLatin1String("ZERO_DIVIDE") && code == 1476) return true;
        if (n == QLatin1String("INVALID_NUMBER") && code == 1722) return true;
        if (n == QLatin1String("VALUE_ERROR") && code == 6502) return true;
    }
    return false;
}

class Runner {
public:
    // params is held by reference, so parameter assignments made by the block reach the caller's
    // vector directly.
    Runner(SqliteConnection& c, std::vector<BoundParam>& params) : c_(c), params_(params) {}

    // The whole run happens under one top savepoint: any exception rolls back to it and is
    // rethrown, and success releases it. Declared initializers are evaluated first, in declaration
    // order and under the same savepoint, so an initializer can read an earlier variable.
    template <typename Vars = std::nullptr_t>
    void Top(const Node& node, const Vars* vars = nullptr) {
        const bool autocommit = sqlite3_get_autocommit(c_.db());
        top_ = std::make_unique<Savepoint>(c_);
        autocommitUnit_ = autocommit;
        try {
            if constexpr (!std::is_same_v<Vars, std::nullptr_t>) {
                if (vars)
                    for (const auto& d : *vars)
                        if (!d.init.isEmpty()) Param(d.name)->value = Eval(d.init);
            }
            Run(node);
        } catch (...) {
            // After a COMMIT inside the block, top_ is a newer savepoint, so only the work done
            // since that COMMIT is undone.
            top_->Rollback();
            throw;
        }
        top_->Release();
    }

private:
    // Statements that ran before the error are not undone here, because DML and calls have their
    // own savepoints. The first handler whose names match runs with current_ set, so a bare RAISE
    // inside it rethrows this error. If no handler matches, the error propagates.
    void Run(const Node& node) {
        try {
            for (const Stmt& s : node.body) Exec(s);
        } catch (...) {
            std::exception_ptr e = std::current_exception();
            const int code = ErrorCode(e);
            for (const Handler& h : node.handlers) {
                if (!Matches(h, code)) continue;
                std::exception_ptr saved = current_;
                current_ = e;
                for (const Stmt& s : h.body) Exec(s);
                current_ = saved;
                return;
            }
            throw;
        }
    }

    // Quotes are stripped and the lookup ignores case. When two entries share a name, the first in
    // params_ wins. A missing name raises ORA-01008.
    BoundParam* Param(const QString& nameIn) {
        QString name = nameIn;
        if (name.startsWith('"')) name = name.mid(1, name.size() - 2);
        for (BoundParam& p : params_)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
        RaiseOra(1008, QStringLiteral("not all variables bound"));
    }

    // A lone parameter is read directly. Any other expression runs as "SELECT expr FROM DUAL" with
    // all bound parameters, and no row gives a null value.
    Variant Eval(const QString& expr) {
        std::vector<Token> toks;
        for (const Token& t : Tokenize(expr))
            if (!t.IsTrivia()) toks.push_back(t);
        if (toks.size() == 1 && toks[0].kind == TokenKind::Parameter) return Param(toks[0].ParamName())->value;
        auto st = c_.Prepare(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM DUAL"));
        st->Execute(params_);
        Variant v = st->Next() ? st->Value(0) : Variant();
        st->Close();
        return v;
    }

    void Exec(const Stmt& s) {
        switch (s.kind) {
        case Stmt::Null:
        case Stmt::Accept: return;
        case Stmt::Nested: Run(*s.nested); return;
        case Stmt::Commit:
        case Stmt::Rollback:
            if (s.kind == Stmt::Commit) c_.SqlCommit();
            else c_.SqlRollback();
            // What follows is a new unit of work, committed when the block ends.
            top_ = std::make_unique<Savepoint>(c_);
            return;
        case Stmt::Raise:
            if (s.name.isEmpty()) {
                // A bare RAISE is allowed only while a handler runs, since that is the only time
                // current_ is set.
                if (!current_)
                    BlockError(QStringLiteral("PLS-00367: a RAISE statement with no exception name must be inside an "
                                              "exception handler"),
                               QStringLiteral("RAISE;"));
                std::rethrow_exception(current_);
            }
            // Known names raise their real codes, so outer handlers match them through Matches.
            // Any other name raises 6510.
            if (s.name == QLatin1String("NO_DATA_FOUND")) RaiseOra(1403, QStringLiteral("no data found"));
            if (s.name == QLatin1String("TOO_MANY_ROWS"))
                RaiseOra(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
            RaiseOra(6510, QStringLiteral("PL/SQL: unhandled user-defined exception %1").arg(s.name));
        case Stmt::RaiseError: {
            Variant code = s.args.size() > 0 ? Eval(s.args[0]) : Variant();
            Variant msg = s.args.size() > 1 ? Eval(s.args[1]) : Variant();
            // The code is negated: RAISE_APPLICATION_ERROR(-20001, 'x') throws "ORA-20001: x" with
            // error code 20001. Shorter codes are padded to five digits.
            int n = int(-code.toLongLong());
            throw EDatabaseError(QStringLiteral("ORA-%1: %2").arg(n, 5, 10, QLatin1Char('0')).arg(msg.toString()), n);
        }
        case Stmt::Lock: c_.LockExclusive(); return;
        case Stmt::Sql: {
            // Each DML statement gets its own savepoint, so a failing statement undoes only its
            // own changes before a handler runs.
            Savepoint sp(c_);
            auto st = c_.Prepare(s.text);
            st->Execute(params_);
            st->Close();
            sp.Release();
            return;
        }
        case Stmt::SelectInto: {
            auto st = c_.Prepare(s.text);
            st->Execute(params_);
            // No row raises 1403 and a second row raises 1422. Targets are assigned only after
            // both checks pass, and only for as many as there are both targets and columns.
            if (!st->Next()) RaiseOra(1403, QStringLiteral("no data found"));
            std::vector<Variant> row;
            for (int i = 0; i < st->ColumnCount(); ++i) row.push_back(st->Value(i));
            if (st->Next()) RaiseOra(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
            st->Close();
            for (int i = 0; i < s.into.size() && i < int(row.size()); ++i) Param(s.into[i])->value = row[size_t(i)];
            return;
        }
        case Stmt::Assign: Param(s.into[0])->value = Eval(s.text); return;
        case Stmt::Call: Call(s); return;
        }
    }

    void Call(const Stmt& s) {
        std::vector<ArgMode> modes;
        // The argument modes come from the registered procedure. Arguments beyond the known modes
        // are treated as IN.
        const Procedure* proc = Registry::Instance().FindProcedure(s.name, &modes);
        if (!proc) {
            // A name registered only as a function gives PLS-00221, and an unknown name gives
            // PLS-00201.
            if (Registry::Instance().FindFunction(s.name))
                BlockError(QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(s.name),
                           s.name + ';');
            BlockError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(s.name), s.name + ';');
        }
        std::vector<Variant> args;
        std::vector<QString> outNames(size_t(s.args.size()));
        for (int i = 0; i < s.args.size(); ++i) {
            const ArgMode m = size_t(i) < modes.size() ? modes[size_t(i)] : ArgMode::In;
            if (m != ArgMode::In) {
                std::vector<Token> toks;
                for (const Token& t : Tokenize(s.args[i]))
                    if (!t.IsTrivia()) toks.push_back(t);
                // An OUT or IN OUT argument must be a single parameter, since its value is written
                // back by name.
                if (toks.size() != 1 || toks[0].kind != TokenKind::Parameter)
                    BlockError(QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target")
                                   .arg(s.args[i].trimmed()),
                               s.name);
                outNames[size_t(i)] = toks[0].ParamName();
                // OUT arguments start as null, while IN OUT arguments start from the parameter's
                // current value.
                args.push_back(m == ArgMode::Out ? Variant() : Param(outNames[size_t(i)])->value);
            } else {
                args.push_back(Eval(s.args[i]));
            }
        }
        // The procedure runs under its own savepoint, so its partial changes are undone if it
        // throws.
        Savepoint sp(c_);
        (*proc)(c_, args);
        sp.Release();
        // The procedure may change args in place, and the values at OUT positions are copied back
        // to their parameters.
        for (size_t i = 0; i < outNames.size(); ++i)
            if (!outNames[i].isEmpty() && i < args.size()) Param(outNames[i])->value = args[i];
    }

    SqliteConnection& c_;
    std::vector<BoundParam>& params_;
    std::unique_ptr<Savepoint> top_;
    bool autocommitUnit_ = false;
    std::exception_ptr current_;
};

}  // namespace

namespace {

struct Declared {
    QString name;
    QString init;  // expression text, may be empty
};

QString SubstVars(const QString& text, const QSet<QString>& names);

// DECLARE v NUMBER := 0; w VARCHAR2(10); BEGIN ... : simple variables become
// parameters of the block's statements, so the generic runner can take them.
QString ExpandDeclare(const QString& sql, std::vector<Declared>& vars) {
    std::vector<Token> t;
    for (const Token& x : Tokenize(sql))
        if (!x.IsTrivia()) t.push_back(x);
    // Index 1 skips the DECLARE token. Each pass handles one declaration, up to its top-level ';'.
    size_t i = 1;
    while (i < t.size() && !t[i].IsWord("BEGIN")) {
        size_t e = i;
        int depth = 0;
        while (e < t.size() && !(depth == 0 && t[e].IsSymbol(";"))) {
            if (t[e].IsSymbol("(")) ++depth;
            if (t[e].IsSymbol(")")) --depth;
            ++e;
        }
        const QString declText = e <= t.size() && e > i
                                     ? sql.mid(t[i].pos, t[e - 1].pos + t[e - 1].text.size() - t[i].pos)
                                     : QString();
        if (t[i].kind != TokenKind::Word || t[i].IsWord("CURSOR") || t[i].IsWord("TYPE") || t[i].IsWord("PROCEDURE") ||
            t[i].IsWord("FUNCTION") || t[i].IsWord("PRAGMA"))
            BlockError(QStringLiteral("the embedded database cannot run this declaration (register a handler for this "
                                      "block); statement \"%1\"")
                           .arg(declText),
                       sql);
        for (size_t k = i; k < e; ++k) {
            // Exceptions, records and any %TYPE or %ROWTYPE form are rejected as well.
            if (t[k].IsWord("EXCEPTION") || t[k].IsWord("RECORD") || t[k].text.contains('%') || t[k].IsSymbol("%"))
                BlockError(QStringLiteral("the embedded database cannot run this declaration (register a handler for "
                                          "this block); statement \"%1\"")
                               .arg(declText),
                           sql);
        }
        Declared d;
        d.name = t[i].text.toUpper();
        for (size_t k = i + 1; k < e; ++k) {
            // The initializer is the text after ":=" or DEFAULT up to the ';': "v NUMBER := 0;"
            // gives init "0". A declaration without one gets an empty init.
            if (t[k].IsSymbol(":=") || t[k].IsWord("DEFAULT")) {
                d.init = sql.mid(t[k + 1].pos, t[e - 1].pos + t[e - 1].text.size() - t[k + 1].pos);
                break;
            }
        }
        vars.push_back(d);
        i = e + 1;
    }
    // Running out of tokens before BEGIN means the block has no body.
    if (i >= t.size()) BlockError(QStringLiteral("PLS-00103: syntax error: BEGIN expected"), sql);
    QSet<QString> names;
    for (const Declared& d : vars) names.insert(d.name);
    // Initializers are rewritten too, so "w NUMBER := v + 1" reads v's parameter.
    for (Declared& d : vars) d.init = SubstVars(d.init, names);
    // Only the text from BEGIN on is returned, with every variable turned into a parameter.
    return SubstVars(sql.mid(t[i].pos), names);
}

// Each variable named as a parameter.
QString SubstVars(const QString& text, const QSet<QString>& names) {
    // Word tokens matching a declared name, ignoring case, become ":NAME" unless a '.' comes
    // before or after them, so t.v and v.col are left alone. Strings and comments are single
    // tokens, so names inside them are never touched. With X declared, "x := x + 1" becomes ":X :=
    // :X + 1".
    std::vector<Token> all = Tokenize(text);
    QString out;
    auto sigAt = [&](int k, int dir) -> const Token* {
        for (k += dir; k >= 0 && k < int(all.size()); k += dir)
            if (!all[size_t(k)].IsTrivia()) return &all[size_t(k)];
        return nullptr;
    };
    for (int k = 0; k < int(all.size()); ++k) {
        const Token& x = all[size_t(k)];
        const Token* prev = sigAt(k, -1);
        const Token* next = sigAt(k, 1);
        if (x.kind == TokenKind::Word && names.contains(x.text.toUpper()) && !(prev && prev->IsSymbol(".")) &&
            !(next && next->IsSymbol(".")))
            out += ':' + x.text.toUpper();
        else
            out += x.text;
    }
    return out;
}

}  // namespace

Action CompileBlock(SqliteConnection& c, const QString& sql) {
    // A handler registered for this exact text always wins over parsing. It is copied into the
    // action and runs under one savepoint.
    if (const BlockHandler* h = Registry::Instance().FindBlock(sql)) {
        BlockHandler handler = *h;
        return [handler](SqliteConnection& conn, Translation&, std::vector<BoundParam>& params) {
            Savepoint sp(conn);
            handler(conn, params);
            sp.Release();
        };
    }
    std::vector<Token> first;
    for (const Token& x : Tokenize(sql))
        if (!x.IsTrivia()) {
            first.push_back(x);
            if (first.size() == 2) break;
        }
    // Only a DECLARE with declarations goes through expansion. "DECLARE BEGIN" is parsed directly.
    if (first.size() == 2 && first[0].IsWord("DECLARE") && !first[1].IsWord("BEGIN")) {
        std::vector<Declared> vars;
        const QString body = ExpandDeclare(sql, vars);
        // Parsing happens at compile time, so syntax and unsupported-construct errors surface when
        // the block is compiled, before anything runs.
        std::shared_ptr<Node> node = Parser(body).Parse();
        return [node, vars](SqliteConnection& conn, Translation&, std::vector<BoundParam>& params) {
            std::vector<BoundParam> all = params;
            // Declared variables are appended after the caller's parameters as nulls. If a
            // caller's parameter has the same name, Param finds the caller's one first.
            for (const Declared& d : vars) all.push_back({d.name, Variant()});
            Runner r(conn, all);
            r.Top(*node, &vars);
            // Only the caller's entries, which come first in all, are copied back. The variables
            // themselves are dropped.
            for (size_t k = 0; k < params.size(); ++k) params[k].value = all[k].value;
        };
    }
    std::shared_ptr<Node> node = Parser(sql).Parse();
    return [node](SqliteConnection& conn, Translation&, std::vector<BoundParam>& params) {
        Runner(conn, params).Top(*node);
    };
}

}  // namespace db::sqlite
