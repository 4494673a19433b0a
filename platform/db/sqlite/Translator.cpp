// Oracle SQL to SQLite: the statement is tokenized, the shapes the module
// sends are recognized on the significant tokens, and only what SQLite lacks
// is edited; everything else passes through as written.
#include "platform/db/sqlite/SqliteInternal.h"

namespace db::sqlite {

namespace {

// Marks a parameter reference inside generated text: "\x01name\x02".
const QChar kParamOpen(0x01), kParamClose(0x02);

// Wraps a name as an SQL identifier, doubling any embedded double quote, so case and odd
// characters survive: a"b becomes "a""b".
QString Quote(const QString& name) {
    QString q = name;
    q.replace('"', QLatin1String("\"\""));
    return '"' + q + '"';
}

// Builds an SQL text literal, doubling embedded single quotes: O'Hara becomes 'O''Hara'.
QString Lit(const QString& s) {
    QString q = s;
    q.replace('\'', QLatin1String("''"));
    return '\'' + q + '\'';
}

// Uppercase keywords that end or join clauses; a word in this set is never read as an alias or an
// operand name by the scanners below. Built once on first use.
const QSet<QString>& ClauseWords() {
    static const QSet<QString> w = {
        "SELECT", "FROM",  "WHERE",  "GROUP",     "ORDER",   "HAVING", "UNION",   "INTERSECT", "MINUS",
        "EXCEPT", "JOIN",  "INNER",  "LEFT",      "RIGHT",   "FULL",   "OUTER",   "CROSS",     "NATURAL",
        "ON",     "USING", "AND",    "OR",        "NOT",     "CONNECT", "START",  "FOR",       "WITH",
        "LIMIT",  "INTO",  "VALUES", "SET",       "RETURNING", "WHEN", "THEN",    "ELSE",      "END",
        "CASE",   "AS",    "IS",     "NULL",      "IN",      "LIKE",   "BETWEEN", "EXISTS",    "BY",
        "DISTINCT", "ALL", "UNIQUE", "ASC",       "DESC",    "NULLS",  "OFFSET",  "FETCH",     "PARTITION",
        "OVER",   "WINDOW", "LOCK",  "MODE",      "NOWAIT",  "WAIT",   "SHARE",   "EXCLUSIVE", "ROW",
        "PIVOT",  "MODEL", "PRIOR",  "ESCAPE",    "COLLATE",
    };
    return w;
}

// Compares in uppercase, so any spelling of a keyword matches; a quoted name never counts as a
// clause word, even if its text is a keyword.
bool IsClauseWord(const Token& t) { return t.kind == TokenKind::Word && ClauseWords().contains(t.text.toUpper()); }

bool IsName(const Token& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName; }

// Quoted names lose their outer quotes and keep their case, with doubled quotes collapsed; bare
// words are upper-cased as Oracle folds them. For example "My""Col" gives My"Col and emp gives
// EMP.
QString NamePart(const Token& t) {
    if (t.kind == TokenKind::QuotedName) return t.text.mid(1, t.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return t.text.toUpper();
}

// Raises the ORA-03001 error with the construct and the quoted statement. It never returns, so
// callers need no value after calling it.
[[noreturn]] void Unsupported(const QString& construct, const QString& sql) {
    throw EDatabaseError(QStringLiteral("ORA-03001: unimplemented feature: %1 is not supported by the embedded database in: %2")
                             .arg(construct, QuotedStatement(sql)),
                         3001);
}

// One name scope per query level. Lookups walk the parent chain, so a correlated subquery sees the
// aliases of the queries around it.
struct Scope {
    Scope* parent = nullptr;
    QHash<QString, QString> aliases;  // alias or bare name -> stored table ("" for subqueries)
};

// The pending change for one significant token. Emit writes before, then text when replaced (an
// empty text deletes the token) or the original token otherwise, then after.
struct Edit {
    bool replaced = false;
    QString text;
    QString before;
    QString after;
};

// Translates one statement: it records edits against the significant tokens and then emits them,
// or builds an action to run in place of SQL.
class Tx {
public:
    // Every index used by this class is a position in sig_, the non-trivia tokens, not in all_.
    Tx(SqliteConnection& c, const QString& sql) : c_(c), src_(sql) {
        all_ = Tokenize(sql);
        for (int i = 0; i < int(all_.size()); ++i)
            if (!all_[size_t(i)].IsTrivia()) sig_.push_back(i);
        // A statement sent with its closing semicolon (outside blocks).
        n_ = int(sig_.size());
        // Pairs parentheses by a stack: the open index maps to its close and the close to its
        // open; unmatched ones keep -1. A ")" met with an empty stack is left at -1.
        match_.assign(size_t(n_), -1);
        std::vector<int> stack;
        for (int i = 0; i < n_; ++i) {
            if (S(i, "(")) stack.push_back(i);
            else if (S(i, ")") && !stack.empty()) {
                match_[size_t(stack.back())] = i;
                match_[size_t(i)] = stack.back();
                stack.pop_back();
            }
        }
        ed_.resize(size_t(n_));
        // A bind target per token, Unknown unless ConvertAt finds a DATE or NUMBER column for a
        // parameter.
        target_.assign(size_t(n_), FieldType::Unknown);
        // Unbalanced when an open is left on the stack or a close never found its open; Run raises
        // ORA-00907 for such statements unless they are blocks.
        unbalanced_ = !stack.empty();
        for (int i = 0; i < n_ && !unbalanced_; ++i)
            if (S(i, ")") && M(i) < 0) unbalanced_ = true;
    }

    std::shared_ptr<Translation> Run();

private:
    // Out of range, this returns a static whitespace token at position -1, so lookahead such as
    // T(i + 2) past the end matches no word or symbol.
    const Token& T(int i) const {
        static const Token none{TokenKind::Whitespace, QString(), -1};
        return i >= 0 && i < n_ ? all_[size_t(sig_[size_t(i)])] : none;
    }
    bool W(int i, const char* kw) const { return T(i).IsWord(kw); }
    bool S(int i, const char* s) const { return T(i).IsSymbol(s); }
    // Edits and matches by index; an index off the statement (a truncated
    // statement) edits nothing, and SQLite then reports the syntax error.
    Edit& Ed(int i) {
        // Edits aimed outside the statement go to a shared scratch that is reset on each such
        // call, so they are discarded.
        static Edit scratch;
        if (i < 0 || i >= n_) {
            scratch = Edit();
            return scratch;
        }
        return ed_[size_t(i)];
    }
    // The const overload goes through the non-const one, so it also resets the scratch for an
    // index off the statement.
    const Edit& Ed(int i) const { return const_cast<Tx*>(this)->Ed(i); }
    int M(int i) const { return i >= 0 && i < n_ ? match_[size_t(i)] : -1; }
    // A later Replace on the same token overwrites the earlier text; the before and after parts
    // are kept.
    void Replace(int i, const QString& text) {
        Edit& ed = Ed(i);
        ed.replaced = true;
        ed.text = text;
    }
    // Empties every token in the half-open range [b, e); anything queued before or after those
    // tokens is still emitted.
    void Remove(int b, int e) {
        for (int i = b; i < e; ++i) Replace(i, QString());
    }
    // Skips a parenthesized group: the index after its closing parenthesis.
    int Skip(int i) const { return S(i, "(") && M(i) > 0 ? M(i) + 1 : i + 1; }
    // Next index in [i, e) at depth 0 whose token satisfies pred; e when none.
    template <typename P>
    int Find(int i, int e, P pred) const {
        // The indexes tested are all at the depth of i: Skip jumps over whole parenthesized
        // groups, so nothing inside them can match.
        while (i < e) {
            if (pred(i)) return i;
            i = Skip(i);
        }
        return e;
    }
    int FindWord(int i, int e, std::initializer_list<const char*> words) const {
        return Find(i, e, [&](int k) {
            for (const char* w : words)
                if (W(k, w)) return true;
            return false;
        });
    }
    // Splits [b, e) at commas of depth 0 into half-open ranges: a, f(b, c), d gives three ranges.
    // An empty range gives none; a trailing comma gives a final empty range at e.
    std::vector<std::pair<int, int>> SplitCommas(int b, int e) const {
        std::vector<std::pair<int, int>> out;
        int s = b;
        for (int i = b; i < e;) {
            if (S(i, ",")) {
                out.push_back({s, i});
                s = i + 1;
                ++i;
            } else {
                i = Skip(i);
            }
        }
        if (s < e || !out.empty()) out.push_back({s, e});
        return out;
    }
    // Returns the original source text from the first to the last token, comments and spacing
    // included, by their source positions.
    QString SourceText(int b, int e) const {
        if (b >= e) return QString();
        const Token& last = T(e - 1);
        return src_.mid(T(b).pos, last.pos + last.text.size() - T(b).pos);
    }

    // Name chains: a.b.c[@link]
    struct Chain {
        // Half-open token range of the chain; parts hold NamePart of each name, and link the
        // upper-cased database link name.
        int b = 0, e = 0;  // tokens covered, link included
        QStringList parts;
        QString link;
    };
    // Reads name(.name)* and then @link. A dot not followed by a name, as in t.*, ends the chain.
    // For hr.emp@prod this gives parts HR, EMP and link PROD, with e just past PROD. An "@" not
    // followed by a plain word, or a link followed by a dot, raises ORA-02019.
    Chain ReadChain(int i) const {
        Chain ch;
        ch.b = i;
        ch.parts << NamePart(T(i));
        int j = i + 1;
        while (S(j, ".") && IsName(T(j + 1))) {
            ch.parts << NamePart(T(j + 1));
            j += 2;
        }
        if (S(j, "@") && T(j + 1).kind == TokenKind::Word && !S(j + 2, ".")) {
            ch.link = T(j + 1).text.toUpper();
            j += 2;
        } else if (S(j, "@")) {
            throw EDatabaseError(QStringLiteral("ORA-02019: connection description for remote database not found in: %1")
                                     .arg(QuotedStatement(src_)),
                                 2019);
        }
        ch.e = j;
        return ch;
    }

    // Maps name parts to the stored table name. With two or more parts the first two form the
    // schema.table key, and later parts are ignored; an X.DUAL missing from the catalog becomes
    // DUAL. One part tries an exact catalog match, then a bare name held by exactly one table; an
    // ambiguous or unknown name is returned as written.
    QString ResolveTable(const QStringList& parts) {
        if (parts.size() >= 2) {
            QString key = parts.mid(0, 2).join('.');
            if (parts[1] == QLatin1String("DUAL") && !Cat().Find(key)) return QStringLiteral("DUAL");
            const TableInfo* t = Cat().Find(key);
            return t ? t->stored : key;
        }
        const QString& name = parts[0];
        if (const TableInfo* t = Cat().Find(name)) return t->stored;
        const QStringList cands = Cat().byBareName.value(name.toUpper());
        if (cands.size() == 1) return cands[0];
        return name;
    }

    bool IsSchema(const QString& s) const { return Cat().schemas.contains(s.toUpper()); }
    // True when the name is an alias in this scope or in any scope enclosing it.
    bool IsAlias(const QString& a, const Scope* sc) const {
        for (; sc; sc = sc->parent)
            if (sc->aliases.contains(a)) return true;
        return false;
    }

    // Looks up a column's declared type. A bare column is searched in every table of the innermost
    // scope first, then outward, and within a scope in hash order. For alias.column the alias is
    // looked up in uppercase. With three or more parts, all but the last form the table key.
    // Aliases of subqueries carry an empty table name. Unknown results when no catalog table has
    // the column.
    FieldType ColumnType(const QStringList& parts, const Scope* sc) const {
        if (parts.isEmpty()) return FieldType::Unknown;
        const QString col = parts.last().toUpper();
        if (parts.size() == 1) {
            for (; sc; sc = sc->parent) {
                for (auto it = sc->aliases.begin(); it != sc->aliases.end(); ++it) {
                    if (const TableInfo* t = Cat().Find(it.value())) {
                        auto ty = t->types.constFind(col);
                        if (ty != t->types.constEnd()) return TypeFromDecl(*ty);
                    }
                }
            }
            return FieldType::Unknown;
        }
        QString table;
        if (parts.size() >= 3) {
            table = parts.mid(0, parts.size() - 1).join('.');
        } else {
            for (const Scope* s = sc; s; s = s->parent) {
                auto it = s->aliases.constFind(parts[0].toUpper());
                if (it != s->aliases.constEnd()) {
                    table = *it;
                    break;
                }
            }
        }
        if (const TableInfo* t = Cat().Find(table)) {
            auto ty = t->types.constFind(col);
            if (ty != t->types.constEnd()) return TypeFromDecl(*ty);
        }
        return FieldType::Unknown;
    }

    // A bound parameter or a text literal meeting a DATE or NUMBER column.
    void ConvertAt(int i, FieldType target) {
        if (Ed(i).replaced) return;
        if (T(i).kind == TokenKind::String) {
            if (T(i).text == QLatin1String("''")) Replace(i, QStringLiteral("NULL"));
            else if (IsDateType(target)) Replace(i, QStringLiteral("TO_DATE(%1)").arg(T(i).text));
            else if (IsNumberType(target)) Replace(i, QStringLiteral("TO_NUMBER(%1)").arg(T(i).text));
            return;
        }
        // The range check is needed here because target_ is indexed directly, without the scratch
        // that Ed uses.
        if ((IsDateType(target) || IsNumberType(target)) && i >= 0 && i < n_) target_[size_t(i)] = target;
    }

    static bool IsComparison(const Token& t) {
        if (t.kind != TokenKind::Symbol) return false;
        static const QSet<QString> ops = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
        return ops.contains(t.text);
    }

    FieldType InferType(int b, int e, const Scope* sc) const;
    QString DefaultName(int b, int e) const;

    void Expr(int b, int e, Scope* sc, bool selectItem = false);
    void DecodeAsCase(int i, int open, int close, Scope* sc);
    int TableRef(int i, int e, Scope* sc, bool dml, bool insert);
    void FromList(int b, int e, Scope* sc);
    void Query(int b, int e, Scope* parent, std::vector<std::pair<QString, FieldType>>* cols = nullptr);
    int Core(int b, int e, Scope* parent, bool branchOfCompound, std::vector<std::pair<QString, FieldType>>* cols);
    void SelectList(int b, int e, Scope* sc, std::vector<std::pair<QString, FieldType>>* cols);
    QString RownumLimit(int b, int e);
    // Oracle sorts Nulls as the largest value: last ascending, first descending.
    void OrderNulls(int b, int e) {
        // Items that already say NULLS are left as written. The clause is added after the item's
        // last token, so a DESC, b becomes a DESC NULLS FIRST, b NULLS LAST.
        for (auto [ob, oe] : SplitCommas(b, e)) {
            if (ob >= oe || FindWord(ob, oe, {"NULLS"}) < oe) continue;
            Ed(oe - 1).after += W(oe - 1, "DESC") ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        }
    }
    void Concats(int b, int e);
    int OperandStart(int k) const;
    int OperandEnd(int k) const;

    void Insert(int b, int e);
    void Update(int b, int e);
    void Delete(int b, int e);
    std::shared_ptr<Translation> Create(int b, int e);
    std::shared_ptr<Translation> Drop(int b, int e);
    std::shared_ptr<Translation> Alter(int b, int e);
    void ColumnDefs(int b, int e);

    QString Emit(std::vector<Slot>& binds);
    std::shared_ptr<Translation> Finish(Kind kind);
    // An Action translation carries a callback that runs in place of SQL. Parameter names come
    // from the source text, so binds given for the statement are still matched by name.
    std::shared_ptr<Translation> MakeAction(Action a) {
        auto tr = std::make_shared<Translation>();
        tr->source = src_;
        tr->kind = Kind::Action;
        tr->paramNames = ParameterNames(src_);
        tr->action = std::move(a);
        return tr;
    }

    SqliteConnection& c_;
    Catalog* cat_ = nullptr;
    // Loaded at first need: DDL that names no other object never waits for it.
    Catalog& Cat() const {
        // Caches the catalog through a const_cast, so const helpers can load it on first use.
        if (!cat_) const_cast<Tx*>(this)->cat_ = &c_.Cat();
        return *cat_;
    }
    QString src_;
    // Every token of the statement, trivia included; Emit copies the trivia between significant
    // tokens from here.
    std::vector<Token> all_;
    std::vector<int> sig_;
    std::vector<int> match_;
    std::vector<Edit> ed_;
    std::vector<FieldType> target_;
    // Select-list column name to inferred type, handed to the Translation by Finish.
    QHash<QString, FieldType> hints_;
    // Owns every Scope; the pointers handed out stay valid for the lifetime of the Tx, because
    // each Scope sits in its own unique_ptr.
    std::vector<std::unique_ptr<Scope>> scopes_;
    int n_ = 0;
    // Set for DDL, so TableRef reads no alias after a table name.
    bool ddl_ = false;
    bool unbalanced_ = false;

    Scope* NewScope(Scope* parent) {
        scopes_.push_back(std::make_unique<Scope>());
        scopes_.back()->parent = parent;
        return scopes_.back().get();
    }
};

// ---------------------------------------------------------------- types

FieldType Tx::InferType(int b, int e, const Scope* sc) const {
    // A best-effort static type for the expression [b, e), read from the original tokens. Single
    // tokens are typed by kind or as pseudo-columns. Otherwise operators at depth 0 decide, then
    // fully parenthesized forms, CASE, names and calls. It returns Unknown whenever it cannot
    // tell.
    if (b >= e) return FieldType::Unknown;
    if (e - b == 1) {
        const Token& t = T(b);
        if (t.kind == TokenKind::Number) return FieldType::Float;
        if (t.kind == TokenKind::String) return FieldType::String;
        if (t.kind == TokenKind::Word) {
            const QString w = t.text.toUpper();
            if (w == QLatin1String("SYSDATE") || w == QLatin1String("CURRENT_DATE")) return FieldType::Date;
            if (w == QLatin1String("SYSTIMESTAMP") || w == QLatin1String("CURRENT_TIMESTAMP")) return FieldType::DateTime;
            if (w == QLatin1String("USER")) return FieldType::String;
            if (w == QLatin1String("UID") || w == QLatin1String("ROWNUM")) return FieldType::Float;
        }
    }
    // Top-level operators decide first.
    bool concat = false, mul = false;
    // Operand ranges split at binary + and - of depth 0; minus[k] records whether operator k was a
    // minus.
    std::vector<std::pair<int, int>> terms;  // + and - operands
    std::vector<bool> minus;
    int s = b;
    for (int i = b; i < e;) {
        if (S(i, "||")) concat = true;
        if (S(i, "*") || S(i, "/")) {
            // A * right after "." or "(" is t.* or COUNT(*), not a multiplication.
            if (i > b && !S(i - 1, ".") && !S(i - 1, "(")) mul = true;
        }
        // A sign at the start, after "(", after a comparison or after a comma is unary and does
        // not split terms.
        if ((S(i, "+") || S(i, "-")) && i > b && !S(i - 1, "(") && !IsComparison(T(i - 1)) && !S(i - 1, ",")) {
            terms.push_back({s, i});
            minus.push_back(S(i, "-"));
            s = i + 1;
        }
        // CASE is skipped whole, so operators inside its branches do not decide the outer type;
        // the step past END follows.
        if (W(i, "CASE")) {
            // Skip to the matching END.
            int depth = 0;
            for (; i < e; i = Skip(i)) {
                if (W(i, "CASE")) ++depth;
                if (W(i, "END") && --depth == 0) break;
            }
            ++i;
            continue;
        }
        i = Skip(i);
    }
    // Any || at depth 0 makes the whole expression text.
    if (concat) return FieldType::String;
    // Date arithmetic: a date plus or minus numbers stays a date, and a date minus a date is a
    // number of days. SYSDATE - hire_date gives Float when hire_date is a DATE column; hire_date +
    // 1 gives Date.
    if (!terms.empty()) {
        terms.push_back({s, e});
        FieldType first = InferType(terms[0].first, terms[0].second, sc);
        bool date = IsDateType(first);
        for (size_t k = 1; k < terms.size(); ++k) {
            FieldType t = InferType(terms[k].first, terms[k].second, sc);
            if (IsDateType(t)) {
                if (date && minus[k - 1]) return FieldType::Float;  // date - date: days
                date = true;
            }
        }
        return date ? FieldType::Date : FieldType::Float;
    }
    if (mul) return FieldType::Float;
    // A unary sign keeps the type of what follows, or Float when that is unknown.
    if (S(b, "-") || S(b, "+")) return InferType(b + 1, e, sc) == FieldType::Unknown ? FieldType::Float : InferType(b + 1, e, sc);
    if (S(b, "(") && M(b) == e - 1) {
        // A scalar subquery is typed by its select list up to FROM, read in a temporary scope
        // holding its FROM tables. That scope lives only for this call and points back to the
        // caller's scope. Each table's alias is the name after it when that is not a clause word,
        // else its last name part.
        if (W(b + 1, "SELECT")) {
            // A scalar subquery: its one column.
            int from = FindWord(b + 2, e - 1, {"FROM"});
            int item = b + 2;
            if (W(item, "DISTINCT") || W(item, "UNIQUE") || W(item, "ALL")) ++item;
            Scope inner;
            inner.parent = const_cast<Scope*>(sc);
            // Table aliases of the subquery, for its column types.
            if (from < e - 1) {
                int end = FindWord(from + 1, e - 1, {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS"});
                for (auto [ib, ie] : SplitCommas(from + 1, end)) {
                    if (IsName(T(ib))) {
                        Chain ch = ReadChain(ib);
                        QString stored = const_cast<Tx*>(this)->ResolveTable(ch.parts);
                        QString alias = IsName(T(ch.e)) && !IsClauseWord(T(ch.e)) ? NamePart(T(ch.e)) : ch.parts.last();
                        inner.aliases.insert(alias, stored);
                    }
                    (void)ie;
                }
            }
            return InferType(item, from, &inner);
        }
        return InferType(b + 1, e - 1, sc);
    }
    // A CASE takes the type of its first THEN result.
    if (W(b, "CASE")) {
        int th = FindWord(b + 1, e, {"THEN"});
        if (th < e) {
            int end = FindWord(th + 1, e, {"WHEN", "ELSE", "END"});
            return InferType(th + 1, end, sc);
        }
        return FieldType::Unknown;
    }
    // A bare chain is a sequence value (Float), a registered function used without parentheses
    // (its registered type), or a column.
    if (IsName(T(b))) {
        Chain ch = ReadChain(b);
        const QString full = ch.parts.join('.');
        if (ch.e == e) {
            const QString last = ch.parts.last();
            if (ch.parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")))
                return FieldType::Float;
            FieldType rt = FieldType::Unknown;
            if (Registry::Instance().FindFunction(full, &rt)) return rt;
            return ColumnType(ch.parts, sc);
        }
        // A call covers the whole range, optionally followed by OVER (...) for a window. A
        // registered function's own type comes first; otherwise the argument types drive the
        // built-in rules below.
        if (S(ch.e, "(")) {
            int close = M(ch.e);
            bool whole = close == e - 1;
            if (!whole && W(close + 1, "OVER") && S(close + 2, "(") && M(close + 2) == e - 1) whole = true;
            if (whole) {
                FieldType rt = FieldType::Unknown;
                if (Registry::Instance().FindFunction(full, &rt)) return rt;
                std::vector<FieldType> args;
                for (auto [ab, ae] : SplitCommas(ch.e + 1, close)) args.push_back(InferType(ab, ae, sc));
                const QString fn = full;
#if ORVEX_HAVE_ORACLE_FUNCTIONS
                FieldType ft = OracleFunctionResultType(fn, args);
                if (ft != FieldType::Unknown) return ft;
#endif
                auto arg = [&](size_t k) { return k < args.size() ? args[k] : FieldType::Unknown; };
                auto firstKnown = [&](size_t from) {
                    for (size_t k = from; k < args.size(); ++k)
                        if (args[k] != FieldType::Unknown) return args[k];
                    return FieldType::Unknown;
                };
                // MAX and MIN keep the type of their first argument, Unknown included. TRUNC and
                // ROUND keep a date argument's type and otherwise give Float: ROUND(hire_date) is
                // Date, and ROUND(1.5) or TRUNC of an unknown argument is Float.
                if (fn == QLatin1String("MAX") || fn == QLatin1String("MIN") || fn == QLatin1String("TRUNC") ||
                    fn == QLatin1String("ROUND") || fn == QLatin1String("ORA_TRUNC_DATE") ||
                    fn == QLatin1String("ORA_ROUND_DATE"))
                    return fn == QLatin1String("MAX") || fn == QLatin1String("MIN") || IsDateType(arg(0))
                               ? (arg(0) == FieldType::Unknown ? FieldType::Unknown : arg(0))
                               : FieldType::Float;
                // These take the first argument whose type is known.
                if (fn == QLatin1String("NVL") || fn == QLatin1String("COALESCE") || fn == QLatin1String("GREATEST") ||
                    fn == QLatin1String("LEAST"))
                    return firstKnown(0);
                if (fn == QLatin1String("NVL2")) return arg(1) != FieldType::Unknown ? arg(1) : arg(2);
                // DECODE(expr, s1, r1, s2, r2, ..., default): results sit at indexes 2, 4 and so
                // on. DECODE(x, 1, 'a', 2, 'b', 'z') is String from 'a'. When every result is
                // unknown, an even argument count means a trailing default, whose type is used.
                if (fn == QLatin1String("DECODE")) {
                    for (size_t k = 2; k < args.size(); k += 2)
                        if (args[k] != FieldType::Unknown) return args[k];
                    return args.size() % 2 == 0 ? arg(args.size() - 1) : FieldType::Unknown;
                }
                static const QSet<QString> dates = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "SYSDATE"};
                if (dates.contains(fn)) return FieldType::Date;
                static const QSet<QString> texts = {"TO_CHAR", "SUBSTR", "LPAD",  "RPAD",   "TRIM",     "LTRIM",
                                                    "RTRIM",   "UPPER",  "LOWER", "INITCAP", "REPLACE", "TRANSLATE",
                                                    "CHR",     "CONCAT", "ORA_TRIM", "ORA_TO_CHAR_DATE"};
                if (texts.contains(fn)) return FieldType::String;
                static const QSet<QString> nums = {"TO_NUMBER", "SUM", "COUNT", "AVG", "LENGTH", "INSTR", "MOD",
                                                   "ABS",       "SIGN", "FLOOR", "CEIL", "POWER", "MONTHS_BETWEEN",
                                                   "ROW_NUMBER", "RANK", "DENSE_RANK"};
                if (nums.contains(fn)) return FieldType::Float;
                // CAST takes the type named after its AS.
                if (fn == QLatin1String("CAST")) {
                    int as = FindWord(ch.e + 1, close, {"AS"});
                    if (as < close) return TypeFromDecl(SourceText(as + 1, close));
                }
                return FieldType::Unknown;
            }
        }
    }
    return FieldType::Unknown;
}

// The column name Oracle would report. A single name, or a chain without a link, gives its last
// name part. Otherwise it gives the upper-cased text of every significant token with spacing
// dropped, so a + 1 becomes A+1. The caller must pass b < e.
QString Tx::DefaultName(int b, int e) const {
    if (e - b == 1 && IsName(T(b))) return NamePart(T(b));
    if (IsName(T(b))) {
        Chain ch = ReadChain(b);
        if (ch.e == e && ch.link.isEmpty()) return ch.parts.last();
    }
    QString out;
    const int from = sig_[size_t(b)], to = sig_[size_t(e - 1)];
    for (int k = from; k <= to; ++k) {
        const Token& t = all_[size_t(k)];
        if (t.IsTrivia()) continue;
        out += t.text.toUpper();
    }
    return out;
}

// ---------------------------------------------------------------- expressions

int Tx::OperandStart(int k) const {
    int i = k - 1;
    if (S(i, ")")) {
        i = M(i);
        if (IsName(T(i - 1)) && !IsClauseWord(T(i - 1))) {
            --i;
            while (S(i - 1, ".") && IsName(T(i - 2))) i -= 2;
        }
        return i;
    }
    if (W(i, "END")) {
        int depth = 0;
        for (; i >= 0; --i) {
            if (S(i, ")")) {
                i = M(i);
                continue;
            }
            if (W(i, "END")) ++depth;
            if (W(i, "CASE") && --depth == 0) return i;
        }
        // An END with no CASE before it gives the statement start.
        return 0;
    }
    // Steps back over an @link suffix before walking the dotted prefix of the name.
    if (T(i).kind == TokenKind::Word && W(i - 1, "@")) i -= 2;
    if (S(i - 1, "@")) i -= 2;
    while (S(i - 1, ".") && IsName(T(i - 2))) i -= 2;
    return i;
}

// Returns the index just past the operand after token k. Leading signs belong to it, so || -x
// covers -x. A group ends at its close, CASE at its matching END, and a chain after its call
// arguments if any; anything else is one token.
int Tx::OperandEnd(int k) const {
    int i = k + 1;
    while (S(i, "-") || S(i, "+")) ++i;
    if (S(i, "(")) return M(i) + 1;
    if (W(i, "CASE")) {
        int depth = 0;
        for (; i < n_; i = Skip(i)) {
            if (W(i, "CASE")) ++depth;
            if (W(i, "END") && --depth == 0) return i + 1;
        }
        return n_;
    }
    if (IsName(T(i))) {
        Chain ch = ReadChain(i);
        if (S(ch.e, "(")) return M(ch.e) + 1;
        return ch.e;
    }
    return i + 1;
}

// a || b || c -> CONCAT(CONCAT(a, b), c): Oracle takes a Null operand as ''.
void Tx::Concats(int b, int e) {
    // Each run of || is rewritten once: the scan then jumps to the run's end, and a || already
    // replaced by an inner query is skipped. For a || b || c the opener gives CONCAT(CONCAT(
    // before a. Each || becomes a comma, and a ) follows the operand ending before the next || and
    // the last operand, giving CONCAT(CONCAT(a, b), c).
    for (int i = b; i < e; ++i) {
        if (!S(i, "||") || Ed(i).replaced) continue;  // inner queries did theirs
        std::vector<int> ops;
        int start = OperandStart(i);
        int k = i;
        int end = OperandEnd(k);
        ops.push_back(k);
        while (S(end, "||")) {
            k = end;
            ops.push_back(k);
            end = OperandEnd(k);
        }
        QString open;
        for (size_t j = 0; j < ops.size(); ++j) open += QStringLiteral("CONCAT(");
        Ed(start).before = open + Ed(start).before;
        for (size_t j = 0; j < ops.size(); ++j) {
            Replace(ops[j], QStringLiteral(","));
            int close = j + 1 < ops.size() ? ops[j + 1] - 1 : end - 1;
            Ed(close).after += QStringLiteral(")");
        }
        i = end - 1;
    }
}

// Walks [b, e) left to right and rewrites what SQLite reads differently. A nested query in
// parentheses is handed to Query with this scope as its parent. Other parentheses are stepped
// into, so their contents are scanned in the same pass. selectItem is true only for select-list
// items, where ROWNUM may appear.
void Tx::Expr(int b, int e, Scope* sc, bool selectItem) {
    for (int i = b; i < e;) {
        const Token& t = T(i);
        if (Ed(i).replaced) {  // already rewritten (ROWNUM conditions)
            ++i;
            continue;
        }
        if (S(i, "(")) {
            int close = M(i);
            // close > i holds only for a matched parenthesis, so an unmatched one is simply
            // stepped over.
            if (close > i && (W(i + 1, "SELECT") || W(i + 1, "WITH"))) {
                Query(i + 1, close, sc);
                i = close + 1;
                continue;
            }
            ++i;
            continue;
        }
        if (t.kind == TokenKind::String || t.kind == TokenKind::Parameter) {
            // The column it meets decides how text converts, as Oracle's implicit conversion.
            FieldType target = FieldType::Unknown;
            // The type of the operand ending just before operator op, or Unknown at the range
            // start.
            auto left = [&](int op) { return op > b ? InferType(OperandStart(op), op, sc) : FieldType::Unknown; };
            // The target comes from the other side of a comparison, the BETWEEN operand, or an IN
            // list's left side. In hire_date BETWEEN :a AND :b, :a finds BETWEEN just before it;
            // :b finds AND before it and BETWEEN three tokens back, so only a single-token low
            // bound types the high bound.
            if (IsComparison(T(i - 1))) target = left(i - 1);
            else if (IsComparison(T(i + 1)) && i + 2 < e) target = InferType(i + 2, std::min(OperandEnd(i + 1), e), sc);
            else if (W(i - 1, "BETWEEN")) target = left(i - 1);
            else if (W(i - 1, "AND") && W(i - 3, "BETWEEN")) target = left(i - 3);
            else if (S(i - 1, "(") || S(i - 1, ",")) {
                // col IN (:a, :b)
                int k = i - 1;
                // Walks back over literal-and-comma pairs to reach the list's opening parenthesis,
                // which must follow IN.
                while (k > b && S(k, ",") && (T(k - 1).kind == TokenKind::Parameter || T(k - 1).kind == TokenKind::String))
                    k -= 2;
                if (S(k, "(") && W(k - 1, "IN")) target = left(k - 1);
            }
            ConvertAt(i, target);
            ++i;
            continue;
        }
        if (S(i, "/")) {
            // Oracle divides as decimals: 7 / 2 is 3.5, never SQLite's integer 3.
            Replace(i, QStringLiteral("* 1.0 /"));
            ++i;
            continue;
        }
        if (!IsName(t)) {
            ++i;
            continue;
        }
        // A name right after a dot is the tail of a chain read from its head, so only its end
        // matters.
        Chain ch = ReadChain(i);
        const bool call = S(ch.e, "(");
        const bool afterDot = S(i - 1, ".");
        if (afterDot) {
            i = ch.e;
            continue;
        }
        // The keyword is emptied and the literal becomes a TO_DATE call with a fixed format
        // matching the keyword.
        if (ch.parts.size() == 1 && (t.IsWord("DATE") || t.IsWord("TIMESTAMP")) && T(i + 1).kind == TokenKind::String) {
            // ANSI literals: DATE '2024-05-17', TIMESTAMP '2024-05-17 10:30:00'
            Replace(i, QString());
            Replace(i + 1, QStringLiteral("TO_DATE(%1, %2)")
                               .arg(T(i + 1).text, t.IsWord("DATE") ? QStringLiteral("'YYYY-MM-DD'")
                                                                    : QStringLiteral("'YYYY-MM-DD HH24:MI:SS'")));
            i += 2;
            continue;
        }
        // A bare word that is not a call: pseudo-columns become function calls, but only in
        // operand position.
        if (ch.parts.size() == 1 && t.kind == TokenKind::Word && !call) {
            const QString w = ch.parts[0];
            // A word right after an operand is an alias, not a pseudo-column.
            const Token& prev = T(i - 1);
            // An operand stands at the range start or after a symbol other than ")", or after a
            // clause word. After ")" or an ordinary word, the word is an alias instead, as in
            // SELECT hire_date sysdate.
            bool operandPos = i == b || prev.kind == TokenKind::Symbol ? !S(i - 1, ")") : IsClauseWord(prev);
            if (W(i - 1, "AS")) operandPos = false;
            if (operandPos) {
                if (w == QLatin1String("SYSDATE")) Replace(i, QStringLiteral("SYSDATE()"));
                else if (w == QLatin1String("SYSTIMESTAMP")) Replace(i, QStringLiteral("SYSTIMESTAMP()"));
                else if (w == QLatin1String("CURRENT_DATE")) Replace(i, QStringLiteral("ORA_CURRENT_DATE()"));
                else if (w == QLatin1String("CURRENT_TIMESTAMP")) Replace(i, QStringLiteral("ORA_CURRENT_TIMESTAMP()"));
                else if (w == QLatin1String("USER")) Replace(i, QStringLiteral("ORA_USER()"));
                else if (w == QLatin1String("UID")) Replace(i, QStringLiteral("ORA_UID()"));
                else if (w == QLatin1String("ROWNUM")) {
                    // ROWNUM in WHERE conditions is handled by RownumLimit and marked replaced
                    // before this runs; elsewhere it is allowed only as a select item.
                    if (!selectItem) Unsupported(QStringLiteral("ROWNUM in this position"), src_);
                    Replace(i, QStringLiteral("ROW_NUMBER() OVER ()"));
                }
            }
            ++i;
            continue;
        }
        if (ch.parts.size() == 1 && call && t.kind == TokenKind::Word) {
            const QString fn = ch.parts[0];
            const int open = ch.e, close = M(ch.e);
            // TRIM(LEADING '0' FROM s) becomes ORA_TRIM('LEADING', '0', s), and TRIM(FROM s)
            // becomes ORA_TRIM('BOTH', NULL, s). A TRIM with neither a mode word nor FROM keeps
            // SQLite's own trim.
            if (fn == QLatin1String("TRIM") && (W(open + 1, "LEADING") || W(open + 1, "TRAILING") || W(open + 1, "BOTH") ||
                                                 FindWord(open + 1, close, {"FROM"}) < close)) {
                // TRIM([LEADING|TRAILING|BOTH] [c] FROM s) -> ORA_TRIM('MODE', c, s)
                int from = FindWord(open + 1, close, {"FROM"});
                int k = open + 1;
                QString mode = QStringLiteral("BOTH");
                if (W(k, "LEADING") || W(k, "TRAILING") || W(k, "BOTH")) {
                    mode = T(k).text.toUpper();
                    Replace(k, QString());
                    ++k;
                }
                Replace(i, QStringLiteral("ORA_TRIM"));
                Ed(open).after += Lit(mode) + QStringLiteral(", ");
                if (k < from) {
                    Expr(k, from, sc);
                    Replace(from, QStringLiteral(","));
                } else {
                    Replace(from, QStringLiteral("NULL,"));
                }
                Expr(from + 1, close, sc);
                i = close + 1;
                continue;
            }
            // The date versions are chosen only when the first argument infers as a date; numeric
            // and unknown arguments keep the plain function.
            if (fn == QLatin1String("TRUNC") || fn == QLatin1String("ROUND") || fn == QLatin1String("TO_CHAR")) {
                auto args = SplitCommas(open + 1, close);
                if (!args.empty() && IsDateType(InferType(args[0].first, args[0].second, sc))) {
                    if (fn == QLatin1String("TRUNC")) Replace(i, QStringLiteral("ORA_TRUNC_DATE"));
                    else if (fn == QLatin1String("ROUND")) Replace(i, QStringLiteral("ORA_ROUND_DATE"));
                    else Replace(i, QStringLiteral("ORA_TO_CHAR_DATE"));
                }
            }
            if (fn == QLatin1String("DECODE")) DecodeAsCase(i, open, close, sc);
            if (fn == QLatin1String("EXTRACT") || fn == QLatin1String("XMLTYPE") || fn == QLatin1String("XMLELEMENT"))
                Unsupported(fn, src_);
            // The name stays. The next pass meets the "(" and steps into it, so the arguments are
            // scanned by this same loop.
            i = open;  // the arguments are scanned next
            continue;
        }
        // Qualified names.
        const QString full = ch.parts.join('.');
        const QString last = ch.parts.last();
        // seq.NEXTVAL becomes ORA_NEXTVAL('name'), with the attached link's database as a first
        // argument when a link is given; CURRVAL takes only the name. An unqualified name is
        // resolved when exactly one catalog sequence has it, whole or after a dot. If the catalog
        // holds only HR.EMP_SEQ, emp_seq.NEXTVAL gives ORA_NEXTVAL('HR.EMP_SEQ').
        if (ch.parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
            QStringList seq = ch.parts.mid(0, ch.parts.size() - 1);
            QString name = seq.join('.');
            if (seq.size() == 1) {
                // An unqualified sequence resolves like a public synonym.
                QStringList found;
                for (const QString& s : Cat().sequences)
                    if (s == name || s.endsWith('.' + name)) found << s;
                if (found.size() == 1) name = found[0];
            }
            QString schemaDb = ch.link.isEmpty() ? QString() : c_.AttachLink(ch.link);
            if (last == QLatin1String("NEXTVAL"))
                Replace(i, schemaDb.isEmpty() ? QStringLiteral("ORA_NEXTVAL(%1)").arg(Lit(name))
                                               : QStringLiteral("ORA_NEXTVAL(%1, %2)").arg(Lit(schemaDb), Lit(name)));
            else
                Replace(i, QStringLiteral("ORA_CURRVAL(%1)").arg(Lit(name)));
            Remove(i + 1, ch.e);
            i = ch.e;
            continue;
        }
        // A stored routine is recognized in any of three ways. It is registered under its full
        // name, or it is called with three or more parts or with a schema first that is no alias.
        // Or, uncalled, it has three parts with a schema first, and its first two parts name no
        // table, so it is not schema.table.column.
        const bool registered = Registry::Instance().FindFunction(full) != nullptr;
        const bool schemaFirst = IsSchema(ch.parts[0]) && !IsAlias(ch.parts[0], sc);
        if (registered || (call && (ch.parts.size() >= 3 || schemaFirst)) ||
            (!call && ch.parts.size() >= 3 && schemaFirst && !Cat().Find(ch.parts.mid(0, 2).join('.')))) {
            // A stored function: the dispatcher calls the registered routine.
            Remove(i + 1, ch.e);
            // hr.pkg.get_rate(:d) becomes ORA_CALL('HR.PKG.GET_RATE', :d), and an empty argument
            // list gets no comma. Without parentheses the routine becomes ORA_CALL('NAME').
            if (call) {
                Replace(i, QStringLiteral("ORA_CALL"));
                int close = M(ch.e);
                Ed(ch.e).after += Lit(full) + (close == ch.e + 1 ? QString() : QStringLiteral(", "));
                i = ch.e;
            } else {
                Replace(i, QStringLiteral("ORA_CALL(%1)").arg(Lit(full)));
                i = ch.e;
            }
            continue;
        }
        // Only the schema and its dot are emptied, which leaves table.column.
        if (ch.parts.size() >= 3 && Cat().Find(ch.parts.mid(0, 2).join('.'))) {
            // schema.table.column: the table's bare name is its alias.
            Remove(i, i + 2);
        }
        i = ch.e;
    }
}

// DECODE(a, b1, r1, ..., d) becomes CASE KEY(a) WHEN KEY(b1) THEN r1 ... ELSE d
// END, so that only the chosen result is evaluated, as on Oracle (a result
// that cannot be computed for the other rows does no harm). The keys compare
// as the first search value's type; when that type is not known here the
// function stays, which evaluates every argument.
void Tx::DecodeAsCase(int i, int open, int close, Scope* sc) {
    const auto args = SplitCommas(open + 1, close);
    // Fewer than three arguments: the call is left unchanged.
    if (args.size() < 3) return;
    const FieldType t = InferType(args[1].first, args[1].second, sc);
    QString key;
    // The key function follows the type of the first search value: numbers and dates use the
    // numeric key, text the string key. For any other type nothing is edited.
    if (t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float || IsDateType(t))
        key = QStringLiteral("ORA_DKEY_N(");
    else if (t == FieldType::String)
        key = QStringLiteral("ORA_DKEY_S(");
    else
        return;
    // The key's own "(" is dropped because DECODE's parenthesis opens the key call. DECODE(x, 1,
    // 'a', 'z') becomes CASE ORA_DKEY_N(x) WHEN ORA_DKEY_N(1) THEN 'a' ELSE 'z' END, and with an
    // odd count the last THEN result simply runs into END.
    Replace(i, QStringLiteral("CASE ") + key.left(key.size() - 1));
    const int n = int(args.size());
    for (int k = 0; k + 1 < n; ++k) {
        const int comma = args[size_t(k)].second;
        if (k == 0)
            Replace(comma, QStringLiteral(") WHEN ") + key);
        else if (k % 2 == 1)
            Replace(comma, QStringLiteral(") THEN "));
        else
            Replace(comma, k + 2 < n ? QStringLiteral(" WHEN ") + key : QStringLiteral(" ELSE "));
    }
    Replace(close, QStringLiteral(" END"));
}

// ---------------------------------------------------------------- queries

int Tx::TableRef(int i, int e, Scope* sc, bool dml, bool insert) {
    if (S(i, "(")) {
        int close = M(i);
        Query(i + 1, close, sc);
        int j = close + 1;
        if (W(j, "AS")) ++j;
        if (IsName(T(j)) && !IsClauseWord(T(j))) {
            sc->aliases.insert(NamePart(T(j)), QString());
            ++j;
        }
        return j;
    }
    // TABLE(split_list(:s)) x becomes "TF$SPLIT_LIST"(:s) x: TABLE, its parenthesis and the
    // matching close are emptied. A function used without arguments gets "()". An unregistered
    // name raises ORA-00904 before anything is set up.
    if (W(i, "TABLE") && S(i + 1, "(")) {
        int close = M(i + 1);
        Chain ch = ReadChain(i + 2);
        const QString name = ch.parts.join('.');
        if (!Registry::Instance().FindTableFunction(name))
            RaiseOra(904, QStringLiteral("\"%1\": invalid identifier").arg(ch.parts.join(QStringLiteral("\".\""))));
        c_.EnsureTableFunction(name);
        Replace(i, QString());
        Replace(i + 1, QString());
        Replace(ch.b, Quote(TableFunctionModuleName(name)));
        Remove(ch.b + 1, ch.e);
        if (S(ch.e, "(")) {
            Expr(ch.e + 1, M(ch.e), sc);
        } else {
            Ed(ch.e - 1).after += QStringLiteral("()");
        }
        Replace(close, QString());
        int j = close + 1;
        if (IsName(T(j)) && !IsClauseWord(T(j))) {
            sc->aliases.insert(NamePart(T(j)), QString());
            ++j;
        }
        return j;
    }
    if (!IsName(T(i))) return i + 1;
    Chain ch = ReadChain(i);
    QString stored = ResolveTable(ch.parts);
    QString prefix;
    // A link's tables get the attached database as schema prefix, when AttachLink returns a
    // non-empty one.
    if (!ch.link.isEmpty()) {
        QString schema = c_.AttachLink(ch.link);
        if (!schema.isEmpty()) prefix = Quote(schema) + '.';
    } else if (Cat().privateTables.contains(stored.toUpper()) || Registry::Instance().IsPrivateTable(stored)) {
        // Named in temp explicitly: should the session's copy be missing, fail rather than share rows.
        if (c_.EnsurePrivateTable(stored)) prefix = QStringLiteral("temp.");
    }
    // The first chain token carries the prefix and the quoted stored name; the rest of the chain
    // is emptied.
    Replace(i, prefix + Quote(stored));
    Remove(i + 1, ch.e);
    int j = ch.e;
    QString alias;
    // A bare alias on an UPDATE or DELETE target gets the AS that SQLite's grammar for those
    // statements needs, and SET is never taken as an alias. With no alias, the last name part
    // becomes one. AS is written out when the stored name differs or a prefix was added, so emp.id
    // still resolves: FROM emp stored as HR.EMP gives "HR.EMP" AS "EMP".
    if (!insert && !ddl_) {
        if (W(j, "AS") && IsName(T(j + 1))) {
            alias = NamePart(T(j + 1));
            j += 2;
        } else if (IsName(T(j)) && !IsClauseWord(T(j)) && !(dml && W(j, "SET"))) {
            alias = NamePart(T(j));
            if (dml) Ed(j - 1).after += QStringLiteral(" AS");
            ++j;
        } else {
            alias = ch.parts.last();
            if (alias.compare(stored, Qt::CaseInsensitive) != 0 || !prefix.isEmpty())
                Ed(ch.e - 1).after += QStringLiteral(" AS ") + Quote(alias);
        }
    } else {
        alias = ch.parts.last();
    }
    sc->aliases.insert(alias.toUpper() == alias ? alias : alias, stored);
    return j;
}

// Each comma item is a table reference followed by any JOINs. An ON condition runs to the next
// join keyword and is scanned as an expression. A USING list is skipped as a group. LEFT, OUTER
// and similar words are stepped over.
void Tx::FromList(int b, int e, Scope* sc) {
    for (auto [ib, ie] : SplitCommas(b, e)) {
        int i = TableRef(ib, ie, sc, false, false);
        while (i < ie) {
            if (W(i, "JOIN")) {
                i = TableRef(i + 1, ie, sc, false, false);
                if (W(i, "ON")) {
                    int end = FindWord(i + 1, ie, {"JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "NATURAL"});
                    Expr(i + 1, end, sc);
                    Concats(i + 1, end);
                    i = end;
                } else if (W(i, "USING")) {
                    i = Skip(i + 1);
                }
                continue;
            }
            ++i;
        }
    }
}

// Turns ROWNUM terms of a WHERE clause into a LIMIT value. Each AND term at depth 0 is checked,
// and a term naming ROWNUM must be ROWNUM op value or value op ROWNUM, with value a number or a
// parameter. = 1 gives 1, <= v gives v, and < v gives (v) - 1. When several terms qualify, the
// last one sets the limit.
QString Tx::RownumLimit(int b, int e) {
    QString limit;
    int termStart = b;
    bool hasOr = FindWord(b, e, {"OR"}) < e;
    auto handle = [&](int tb, int te) {
        int k = Find(tb, te, [&](int x) { return W(x, "ROWNUM"); });
        if (k >= te) return;
        // An OR at depth 0 anywhere in the clause makes any ROWNUM term unsupported.
        if (hasOr) Unsupported(QStringLiteral("ROWNUM inside OR"), src_);
        int rn = -1, op = -1, val = -1;
        bool reversed = false;
        if (te - tb == 3 && W(tb, "ROWNUM")) {
            rn = tb, op = tb + 1, val = tb + 2;
        } else if (te - tb == 3 && W(tb + 2, "ROWNUM")) {
            rn = tb + 2, op = tb + 1, val = tb, reversed = true;
        } else {
            Unsupported(QStringLiteral("ROWNUM condition"), src_);
        }
        QString o = T(op).text;
        // Reversed terms flip the operator: 10 >= ROWNUM reads as ROWNUM <= 10. Any other reversed
        // operator becomes "?", which is rejected below.
        if (reversed) {
            if (o == QLatin1String(">=")) o = QStringLiteral("<=");
            else if (o == QLatin1String(">")) o = QStringLiteral("<");
            else if (o != QLatin1String("=")) o = QStringLiteral("?");
        }
        const Token& v = T(val);
        QString value;
        if (v.kind == TokenKind::Number) value = v.text;
        else if (v.kind == TokenKind::Parameter) {
            QString name = v.ParamName();
            if (name.startsWith('"')) name = name.mid(1, name.size() - 2);
            // A parameter is carried in the marker form, so Emit binds it as an integer slot.
            value = kParamOpen + name + kParamClose;
        } else {
            Unsupported(QStringLiteral("ROWNUM condition"), src_);
        }
        if (o == QLatin1String("=") && v.text == QLatin1String("1")) limit = QStringLiteral("1");
        else if (o == QLatin1String("<=")) limit = value;
        else if (o == QLatin1String("<")) limit = '(' + value + QStringLiteral(") - 1");
        else Unsupported(QStringLiteral("ROWNUM condition"), src_);
        // The term becomes 1 = 1, keeping the WHERE clause valid, and being replaced, it is
        // skipped by Expr. WHERE status = 'A' AND ROWNUM <= :n gives status = 'A' AND 1 = 1 plus
        // LIMIT ?k.
        Replace(rn, QStringLiteral("1"));
        Replace(op, QStringLiteral("="));
        Replace(val, QStringLiteral("1"));
    };
    for (int i = b; i < e;) {
        if (W(i, "AND")) {
            handle(termStart, i);
            termStart = i + 1;
        }
        i = Skip(i);
    }
    handle(termStart, e);
    return limit;
}

// Every item leaves with an explicit quoted alias: its own or DefaultName. So SELECT sal*12 FROM
// emp gives sal*12 AS "SAL*12". Its inferred type goes to hints_ and, when asked, to cols in
// order.
void Tx::SelectList(int b, int e, Scope* sc, std::vector<std::pair<QString, FieldType>>* cols) {
    QSet<QString> used;
    for (auto [ib, ie] : SplitCommas(b, e)) {
        if (ib >= ie) continue;
        // t.* and *
        if (S(ie - 1, "*") && (ie - ib == 1 || S(ie - 2, "."))) {
            if (ie - ib == 5) Remove(ib, ib + 2);  // schema.table.*
            if (cols) cols->push_back({QStringLiteral("*"), FieldType::Unknown});
            continue;
        }
        int exprEnd = ie;
        int aliasTok = -1;
        if (ie - ib >= 2 && IsName(T(ie - 1)) && W(ie - 2, "AS")) {
            aliasTok = ie - 1;
            exprEnd = ie - 2;
        } else if (ie - ib >= 2 && IsName(T(ie - 1)) && !W(ie - 1, "END") && !W(ie - 1, "NULL") && !S(ie - 2, ".")) {
            const Token& p = T(ie - 2);
            bool operandEnd = p.IsSymbol(")") || p.kind == TokenKind::Number || p.kind == TokenKind::String ||
                              p.kind == TokenKind::QuotedName || p.kind == TokenKind::Parameter ||
                              (p.kind == TokenKind::Word && (!IsClauseWord(p) || p.IsWord("END") || p.IsWord("NULL")));
            if (operandEnd && !(p.kind == TokenKind::Word && T(ie - 1).kind == TokenKind::Word &&
                                (p.IsWord("DISTINCT") || p.IsWord("UNIQUE") || p.IsWord("ALL")))) {
                aliasTok = ie - 1;
                exprEnd = ie - 1;
            }
        }
        QString name = aliasTok >= 0 ? NamePart(T(aliasTok)) : DefaultName(ib, exprEnd);
        FieldType hint = InferType(ib, exprEnd, sc);
        Expr(ib, exprEnd, sc, true);
        Concats(ib, exprEnd);
        // The alias token is replaced by its quoted NamePart, so an unquoted total comes out as
        // "TOTAL".
        if (aliasTok >= 0) Replace(aliasTok, Quote(name));
        else Ed(exprEnd - 1).after += QStringLiteral(" AS ") + Quote(name);
        if (hint != FieldType::Unknown) hints_.insert(name, hint);
        used.insert(name);
        if (cols) cols->push_back({name, hint});
    }
}

// Translates one SELECT up to a set operator or e, and returns that end. Clause starts are found
// at depth 0 within the core. next(k) gives the nearest clause start after k, or the core end.
// FROM is read first, so its aliases are in scope before the select list and the conditions are
// typed.
int Tx::Core(int b, int e, Scope* parent, bool branchOfCompound, std::vector<std::pair<QString, FieldType>>* cols) {
    Scope* sc = NewScope(parent);
    // The core ends at a set operator or the end of the range.
    int end = FindWord(b + 1, e, {"UNION", "INTERSECT", "MINUS", "EXCEPT"});
    int from = FindWord(b + 1, end, {"FROM"});
    int where = FindWord(b + 1, end, {"WHERE"});
    int group = FindWord(b + 1, end, {"GROUP"});
    int having = FindWord(b + 1, end, {"HAVING"});
    int order = FindWord(b + 1, end, {"ORDER"});
    int connect = FindWord(b + 1, end, {"CONNECT", "START"});
    int forUpd = Find(b + 1, end, [&](int k) { return W(k, "FOR") && W(k + 1, "UPDATE"); });
    // CONNECT BY and START WITH queries are rejected.
    if (connect < end && (W(connect + 1, "BY") || W(connect + 1, "WITH"))) Unsupported(QStringLiteral("CONNECT BY"), src_);
    auto next = [&](int k) {
        int m = end;
        for (int x : {from, where, group, having, order, forUpd})
            if (x > k && x < m) m = x;
        return m;
    };
    int listB = b + 1;
    while (T(listB).kind == TokenKind::BlockComment) ++listB;
    if (W(listB, "UNIQUE")) Replace(listB, QStringLiteral("DISTINCT"));
    if (W(listB, "DISTINCT") || W(listB, "UNIQUE") || W(listB, "ALL")) ++listB;
    if (from < end) FromList(from + 1, next(from), sc);
    SelectList(listB, next(b), sc, cols);
    QString limit;
    if (where < end) {
        int we = next(where);
        // ROWNUM terms are rewritten before Expr scans the WHERE clause, which then skips them as
        // replaced.
        limit = RownumLimit(where + 1, we);
        Expr(where + 1, we, sc);
        Concats(where + 1, we);
    }
    for (int x : {group, having, order}) {
        if (x < end) {
            Expr(x + 1, next(x), sc);
            Concats(x + 1, next(x));
        }
    }
    // order + 2 steps past ORDER BY to the first sort item.
    if (order < end) OrderNulls(order + 2, next(order));
    int coreEnd = end;
    if (forUpd < end) {
        // Row locks: the writer's lock covers the whole database anyway.
        Remove(forUpd, end);
        coreEnd = forUpd;
    }
    if (!limit.isEmpty()) {
        // SQLite takes a LIMIT only at the end of a compound query, so a branch of one is wrapped
        // as SELECT * FROM ( ... LIMIT n ).
        if (branchOfCompound) {
            Ed(b).before = QStringLiteral("SELECT * FROM (") + Ed(b).before;
            Ed(coreEnd - 1).after += QStringLiteral(" LIMIT ") + limit + ')';
        } else {
            Ed(coreEnd - 1).after += QStringLiteral(" LIMIT ") + limit;
        }
    }
    return end;
}

// WITH opens a scope holding each named subquery, with an empty table name, and translates each
// body in it before the main query. Branches of a compound query are either parenthesized queries,
// handled by recursion, or cores. Only the first branch reports cols, since its names name the
// result. A trailing ORDER BY is scanned, gets its NULLS order, and ends the query.
void Tx::Query(int b, int e, Scope* parent, std::vector<std::pair<QString, FieldType>>* cols) {
    int i = b;
    Scope* sc = parent;
    if (W(i, "WITH")) {
        sc = NewScope(parent);
        int sel = FindWord(i + 1, e, {"SELECT"});
        for (auto [cb, ce] : SplitCommas(i + 1, sel)) {
            if (IsName(T(cb))) sc->aliases.insert(NamePart(T(cb)), QString());
            int as = FindWord(cb, ce, {"AS"});
            if (as + 1 < ce && S(as + 1, "(")) Query(as + 2, M(as + 1), sc);
        }
        i = sel;
    }
    const bool compound = FindWord(i, e, {"UNION", "INTERSECT", "MINUS", "EXCEPT"}) < e;
    bool first = true;
    while (i < e) {
        if (S(i, "(")) {
            int close = M(i);
            Query(i + 1, close, sc, first ? cols : nullptr);
            i = close + 1;
        } else if (W(i, "SELECT")) {
            // compound tells the core to wrap its own LIMIT.
            i = Core(i, e, sc, compound, first ? cols : nullptr);
        } else {
            ++i;
            continue;
        }
        first = false;
        if (W(i, "MINUS")) Replace(i, QStringLiteral("EXCEPT"));
        if (W(i, "UNION") || W(i, "INTERSECT") || W(i, "MINUS") || W(i, "EXCEPT")) {
            ++i;
            if (W(i, "ALL")) ++i;
            continue;
        }
        if (W(i, "ORDER")) {
            Expr(i + 1, e, sc);
            OrderNulls(i + 2, e);
            break;
        }
    }
}

// ---------------------------------------------------------------- DML

void Tx::Insert(int b, int e) {
    int i = b + 1;
    if (!W(i, "INTO")) Unsupported(QStringLiteral("INSERT without INTO"), src_);
    Scope* sc = NewScope(nullptr);
    Chain ch = ReadChain(i + 1);
    int j = TableRef(i + 1, e, sc, false, true);
    QString stored = ResolveTable(ch.parts);
    // An alias after the target is dropped.
    if (IsName(T(j)) && !W(j, "VALUES") && !W(j, "SELECT") && !W(j, "WITH")) Replace(j++, QString());  // alias
    QStringList cols;
    if (S(j, "(") && !W(j + 1, "SELECT")) {
        int close = M(j);
        for (auto [cb, ce] : SplitCommas(j + 1, close)) {
            if (IsName(T(ce - 1))) cols << NamePart(T(ce - 1));
            // A three-token alias.column keeps only the column.
            if (ce - cb == 3) Remove(cb, cb + 2);  // alias.column
        }
        j = close + 1;
    } else if (const TableInfo* t = Cat().Find(stored)) {
        cols = t->columns;
    }
    const TableInfo* info = Cat().Find(stored);
    if (W(j, "VALUES") && S(j + 1, "(")) {
        int close = M(j + 1);
        int k = 0;
        for (auto [vb, ve] : SplitCommas(j + 2, close)) {
            // Only a lone parameter or literal is converted, by the declared type of the column at
            // the same position: 'X' into a DATE column becomes TO_DATE('X').
            if (ve - vb == 1 && (T(vb).kind == TokenKind::Parameter || T(vb).kind == TokenKind::String) && info &&
                k < cols.size()) {
                FieldType t = TypeFromDecl(info->types.value(cols[k]));
                ConvertAt(vb, t);
            }
            Expr(vb, ve, sc);
            Concats(vb, ve);
            ++k;
        }
        if (close + 1 < e && W(close + 1, "RETURNING")) Unsupported(QStringLiteral("RETURNING"), src_);
    } else {
        // An INSERT ... SELECT query is translated with no outer scope.
        Query(j, e, nullptr);
    }
}

// The target is read as a DML table reference, so a bare alias gets AS. SET is required. Each
// assignment reduces alias.col = to col =, converts a lone parameter or literal to the column's
// declared type, and scans its right side. The WHERE clause follows.
void Tx::Update(int b, int e) {
    Scope* sc = NewScope(nullptr);
    Chain ch = ReadChain(b + 1);
    int j = TableRef(b + 1, e, sc, true, false);
    QString stored = ResolveTable(ch.parts);
    const TableInfo* info = Cat().Find(stored);
    if (!W(j, "SET")) Unsupported(QStringLiteral("UPDATE without SET"), src_);
    int where = FindWord(j + 1, e, {"WHERE"});
    for (auto [ab, ae] : SplitCommas(j + 1, where)) {
        // The first "=" at depth 0 is the assignment; an "=" inside the value's parentheses is
        // never found.
        int eq = Find(ab, ae, [&](int k) { return S(k, "="); });
        if (eq >= ae) continue;
        if (eq - ab == 3 && S(ab + 1, ".")) Remove(ab, ab + 2);  // alias.column =
        if (ae - eq == 2 && (T(eq + 1).kind == TokenKind::Parameter || T(eq + 1).kind == TokenKind::String) && info &&
            IsName(T(eq - 1)))
            ConvertAt(eq + 1, TypeFromDecl(info->types.value(NamePart(T(eq - 1)))));
        Expr(eq + 1, ae, sc);
        Concats(eq + 1, ae);
    }
    if (where < e) {
        Expr(where + 1, e, sc);
        Concats(where + 1, e);
    }
}

// Oracle accepts DELETE t, while SQLite needs DELETE FROM t, so FROM is inserted after DELETE when
// it is missing.
void Tx::Delete(int b, int e) {
    Scope* sc = NewScope(nullptr);
    int i = b + 1;
    if (W(i, "FROM")) ++i;
    else Ed(b).after += QStringLiteral(" FROM");
    int j = TableRef(i, e, sc, true, false);
    if (W(j, "WHERE")) {
        Expr(j + 1, e, sc);
        Concats(j + 1, e);
    }
}

// ---------------------------------------------------------------- DDL

void Tx::ColumnDefs(int b, int e) {
    static const QSet<QString> constraintStart = {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"};
    static const QSet<QString> attrs = {"NOT",   "NULL",  "DEFAULT", "PRIMARY", "UNIQUE", "CHECK",
                                        "REFERENCES", "CONSTRAINT", "COLLATE", "ENABLE", "DISABLE"};
    Scope* sc = NewScope(nullptr);
    for (auto [cb, ce] : SplitCommas(b, e)) {
        if (cb >= ce) continue;
        if (T(cb).kind == TokenKind::Word && constraintStart.contains(T(cb).text.toUpper())) {
            int ref = FindWord(cb, ce, {"REFERENCES"});
            if (ref < ce) TableRef(ref + 1, ce, sc, false, true);
            // USING INDEX ... and state words are Oracle's storage details.
            int tail = FindWord(cb, ce, {"USING", "ENABLE", "DISABLE"});
            // A USING followed by "(" is kept; any other USING, ENABLE or DISABLE tail is removed
            // to the item's end.
            if (tail < ce && !(W(tail, "USING") && S(tail + 1, "("))) Remove(tail, ce);
            continue;
        }
        Replace(cb, Quote(NamePart(T(cb))));
        int k = cb + 1;
        int typeEnd = k;
        // The type runs to the first attribute word at depth 0.
        while (typeEnd < ce && !(T(typeEnd).kind == TokenKind::Word && attrs.contains(T(typeEnd).text.toUpper())))
            typeEnd = Skip(typeEnd);
        if (k < typeEnd) {
            QString type;
            // The type tokens are joined upper-cased into one text. BYTE and any CHAR after the
            // first word are dropped, and a blank goes only between two words. VARCHAR2(20 CHAR)
            // gives VARCHAR2(20), and NUMBER(10, 2) gives NUMBER(10,2).
            for (int x = k; x < typeEnd; ++x) {
                const Token& t = T(x);
                if (t.IsWord("BYTE") || (t.IsWord("CHAR") && x > k)) continue;
                if (!type.isEmpty() && t.kind == TokenKind::Word && T(x - 1).kind == TokenKind::Word) type += ' ';
                type += t.text.toUpper();
            }
            Replace(k, type);
            Remove(k + 1, typeEnd);
        }
        for (int x = typeEnd; x < ce;) {
            if (W(x, "DEFAULT")) {
                int de = x + 1;
                // The first token after DEFAULT is always taken, even an attribute word, so
                // DEFAULT NULL keeps NULL.
                de = de < ce ? Skip(de) : de;
                while (de < ce && !(T(de).kind == TokenKind::Word && attrs.contains(T(de).text.toUpper()))) de = Skip(de);
                if (x + 1 < de) {
                    Expr(x + 1, de, sc);
                    // SQLite wants an expression default in parentheses: DEFAULT SYSDATE becomes
                    // DEFAULT (SYSDATE()).
                    Ed(x + 1).before = '(' + Ed(x + 1).before;
                    Ed(de - 1).after += ')';
                }
                x = de;
            } else if (W(x, "REFERENCES")) {
                x = TableRef(x + 1, ce, sc, false, true);
            } else if (W(x, "ENABLE") || W(x, "DISABLE")) {
                Replace(x, QString());
                ++x;
            } else {
                x = Skip(x);
            }
        }
    }
}

// Handles CREATE statements. OR REPLACE and GLOBAL TEMPORARY are removed from the text and
// remembered; FORCE and NOFORCE are dropped. Tables, views, indexes and triggers become SQL, while
// sequences and synonyms become actions. ddl_ keeps TableRef from reading aliases.
std::shared_ptr<Translation> Tx::Create(int b, int e) {
    ddl_ = true;
    int i = b + 1;
    bool orReplace = false;
    if (W(i, "OR") && W(i + 1, "REPLACE")) {
        orReplace = true;
        Remove(i, i + 2);
        i += 2;
    }
    bool temporary = false;
    if (W(i, "GLOBAL") && W(i + 1, "TEMPORARY")) {
        temporary = true;
        Remove(i, i + 2);
        i += 2;
    }
    if (W(i, "FORCE") || W(i, "NOFORCE")) Replace(i++, QString());
    if (W(i, "TABLE")) {
        Chain ch = ReadChain(i + 1);
        // A new table is stored under its joined parts, not through the catalog: hr.emp becomes
        // "HR.EMP".
        const QString stored = ch.parts.join('.');
        Replace(ch.b, Quote(stored));
        Remove(ch.b + 1, ch.e);
        int j = ch.e;
        if (S(j, "(")) {
            int close = M(j);
            ColumnDefs(j + 1, close);
            int as = FindWord(close + 1, e, {"AS"});
            // Everything between the column list and AS, or to the end, is removed, such as
            // storage clauses.
            Remove(close + 1, as);
            if (as < e) Query(as + 1, e, nullptr);
        } else if (W(j, "AS")) {
            Query(j + 1, e, nullptr);
        }
        auto tr = Finish(Kind::Ddl);
        // A temporary table is created and its name recorded in ORA$PRIVATE, with INSERT OR IGNORE
        // so a name already listed is not an error, and then the catalog is invalidated.
        if (temporary) {
            QString sql = tr->sql;
            return MakeAction([sql, stored](SqliteConnection& c, Translation&, std::vector<BoundParam>&) {
                c.RunChecked(sql);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(c.db(), "INSERT OR IGNORE INTO \"ORA$PRIVATE\" (NAME) VALUES (?1)", -1, &st, nullptr);
                QByteArray n = stored.toUtf8();
                sqlite3_bind_text(st, 1, n.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_finalize(st);
                c.InvalidateCatalog();
            });
        }
        return tr;
    }
    if (W(i, "VIEW")) {
        Chain ch = ReadChain(i + 1);
        const QString stored = ch.parts.join('.');
        Replace(ch.b, Quote(stored));
        Remove(ch.b + 1, ch.e);
        int as = FindWord(ch.e, e, {"AS"});
        // WITH READ ONLY and WITH CHECK OPTION are removed to the end.
        int ro = Find(as + 1, e, [&](int k) { return W(k, "WITH") && (W(k + 1, "READ") || W(k + 1, "CHECK")); });
        if (ro < e) Remove(ro, e);
        Query(as + 1, ro, nullptr);
        auto tr = Finish(Kind::Ddl);
        // OR REPLACE for a view becomes DROP VIEW IF EXISTS followed by the CREATE.
        if (orReplace) {
            QString sql = tr->sql;
            return MakeAction([sql, stored](SqliteConnection& c, Translation&, std::vector<BoundParam>&) {
                c.RunChecked(QStringLiteral("DROP VIEW IF EXISTS ") + Quote(stored));
                c.RunChecked(sql);
                c.InvalidateCatalog();
            });
        }
        return tr;
    }
    if (W(i, "UNIQUE")) ++i;
    if (W(i, "INDEX")) {
        Chain ch = ReadChain(i + 1);
        Replace(ch.b, Quote(ch.parts.join('.')));
        Remove(ch.b + 1, ch.e);
        int on = FindWord(ch.e, e, {"ON"});
        Scope* sc = NewScope(nullptr);
        // The ON table is resolved as a reference without an alias. Tokens after the column list
        // are removed.
        int j = TableRef(on + 1, e, sc, false, true);
        if (S(j, "(")) {
            Expr(j + 1, M(j), sc);
            Remove(M(j) + 1, e);
        }
        return Finish(Kind::Ddl);
    }
    if (W(i, "SEQUENCE")) {
        Chain ch = ReadChain(i + 1);
        const QString name = ch.parts.join('.');
        qint64 start = 1, incr = 1;
        // Only START WITH and INCREMENT BY are read, each with an optional leading minus; a token
        // that is not a number reads as 0.
        for (int k = ch.e; k < e; ++k) {
            auto number = [&](int x) {
                int sign = 1;
                if (S(x, "-")) {
                    sign = -1;
                    ++x;
                }
                return sign * T(x).text.toLongLong();
            };
            if (W(k, "START") && W(k + 1, "WITH")) start = number(k + 2);
            if (W(k, "INCREMENT") && W(k + 1, "BY")) incr = number(k + 2);
        }
        return MakeAction([name, start, incr](SqliteConnection& c, Translation&, std::vector<BoundParam>&) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(c.db(), "INSERT INTO \"ORA$SEQUENCES\" (NAME, VAL, INCR) VALUES (?1, ?2, ?3)", -1, &st,
                               nullptr);
            QByteArray n = name.toUtf8();
            sqlite3_bind_text(st, 1, n.constData(), -1, SQLITE_TRANSIENT);
            // The stored value is one increment before START WITH: START WITH 100 INCREMENT BY 10
            // stores 90.
            sqlite3_bind_int64(st, 2, start - incr);
            sqlite3_bind_int64(st, 3, incr);
            int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            // A name already in the table raises ORA-00955; any other failure is reported as an
            // SQLite error.
            if (rc == SQLITE_CONSTRAINT || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
                RaiseOra(955, QStringLiteral("name is already used by an existing object"));
            if (rc != SQLITE_DONE) c.RaiseSqlite(rc, QStringLiteral("CREATE SEQUENCE ") + name);
            c.InvalidateCatalog();
        });
    }
    if (W(i, "SYNONYM") || W(i, "PUBLIC")) return MakeAction([](SqliteConnection&, Translation&, std::vector<BoundParam>&) {});
    if (W(i, "TRIGGER")) {
        // SQLite's trigger body, with Oracle's names mapped to the stored tables.
        ddl_ = true;
        Chain ch = ReadChain(i + 1);
        Replace(ch.b, Quote(ch.parts.join('.')));
        Remove(ch.b + 1, ch.e);
        for (int k = ch.e; k < e; ++k) {
            // Two-part table names after these words are mapped to their stored tables; a name
            // after UPDATE that is SET is not a table.
            if ((W(k, "ON") || W(k, "INTO") || W(k, "UPDATE") || W(k, "FROM") || W(k, "JOIN")) && IsName(T(k + 1)) &&
                !W(k + 1, "SET")) {
                Chain t = ReadChain(k + 1);
                if (t.parts.size() == 2) {
                    Replace(t.b, Quote(ResolveTable(t.parts)));
                    Remove(t.b + 1, t.e);
                }
                k = t.e - 1;
            }
        }
        Scope* sc = NewScope(nullptr);
        Expr(ch.e, e, sc);  // SYSDATE, USER, sequences, stored functions in the body
        Concats(ch.e, e);
        return Finish(Kind::Ddl);
    }
    Unsupported(QStringLiteral("CREATE %1").arg(T(i).text.toUpper()), src_);
}

// DROP SEQUENCE deletes the sequence row and raises ORA-02289 when no row changed. Tables and
// views are named through the catalog, indexes and triggers by their joined parts. Everything
// after the name is removed.
std::shared_ptr<Translation> Tx::Drop(int b, int e) {
    ddl_ = true;
    const QString what = T(b + 1).text.toUpper();
    if (what == QLatin1String("SEQUENCE")) {
        const QString name = ReadChain(b + 2).parts.join('.');
        return MakeAction([name](SqliteConnection& c, Translation&, std::vector<BoundParam>&) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(c.db(), "DELETE FROM \"ORA$SEQUENCES\" WHERE NAME = ?1", -1, &st, nullptr);
            QByteArray n = name.toUtf8();
            sqlite3_bind_text(st, 1, n.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_finalize(st);
            if (sqlite3_changes(c.db()) == 0) RaiseOra(2289, QStringLiteral("sequence does not exist"));
        });
    }
    if (what == QLatin1String("SYNONYM") || what == QLatin1String("PUBLIC"))
        return MakeAction([](SqliteConnection&, Translation&, std::vector<BoundParam>&) {});
    if (what != QLatin1String("TABLE") && what != QLatin1String("VIEW") && what != QLatin1String("INDEX") &&
        what != QLatin1String("TRIGGER"))
        Unsupported(QStringLiteral("DROP %1").arg(what), src_);
    Chain ch = ReadChain(b + 2);
    Replace(ch.b, Quote(what == QLatin1String("INDEX") || what == QLatin1String("TRIGGER") ? ch.parts.join('.')
                                                                                            : ResolveTable(ch.parts)));
    Remove(ch.b + 1, e);
    return Finish(Kind::Ddl);
}

std::shared_ptr<Translation> Tx::Alter(int b, int e) {
    // Collects NAME = value pairs, with string values unquoted. They are applied to the
    // connection's NLS settings only when the action runs.
    if (W(b + 1, "SESSION")) {
        // ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY' [NLS_... = ...]
        std::vector<std::pair<QString, QString>> settings;
        for (int k = b + 3; k + 2 < e + 1; ++k) {
            if (IsName(T(k)) && S(k + 1, "=")) {
                QString v = T(k + 2).text;
                if (T(k + 2).kind == TokenKind::String) v = v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
                settings.push_back({T(k).text.toUpper(), v});
                k += 2;
            }
        }
        return MakeAction([settings](SqliteConnection& c, Translation&, std::vector<BoundParam>&) {
            for (const auto& [k, v] : settings) {
                c.NlsParams().insert(k, v);
                if (k == QLatin1String("NLS_DATE_FORMAT")) c.Nls().dateFormat = v;
                else if (k == QLatin1String("NLS_NUMERIC_CHARACTERS") && v.size() >= 2) {
                    c.Nls().decimal = v[0];
                    c.Nls().group = v[1];
                } else if (k == QLatin1String("NLS_CURRENCY")) c.Nls().currency = v;
                else if (k == QLatin1String("NLS_DATE_LANGUAGE") || k == QLatin1String("NLS_LANGUAGE"))
                    c.Nls().dateLanguage = v;
            }
        });
    }
    if (W(b + 1, "TABLE")) {
        ddl_ = true;
        Chain ch = ReadChain(b + 2);
        const QString stored = ResolveTable(ch.parts);
        int k = ch.e;
        // SQLite adds one column per ALTER TABLE, so each definition becomes its own statement. A
        // separate Tx over the same source holds the ColumnDefs edits, and each item's text is
        // rebuilt from them with single blanks between tokens.
        if (W(k, "ADD")) {
            // One ALTER TABLE ... ADD COLUMN per column.
            Tx defs(c_, src_);
            int db = k + 1, de = e;
            if (S(db, "(")) {
                de = M(db);
                ++db;
            }
            defs.ColumnDefs(db, de);
            std::vector<Slot> none;
            QStringList stmts;
            for (auto [cb, ce] : defs.SplitCommas(db, de)) {
                QString text;
                for (int x = cb; x < ce; ++x) {
                    const Edit& ed = defs.Ed(x);
                    text += ed.before + (ed.replaced ? ed.text : defs.T(x).text) + ed.after + ' ';
                }
                stmts << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quote(stored), text.trimmed());
            }
            return MakeAction([stmts](SqliteConnection& c, Translation&, std::vector<BoundParam>&) {
                for (const QString& s : stmts) c.RunChecked(s);
                c.InvalidateCatalog();
            });
        }
        // MODIFY is accepted and does nothing.
        if (W(k, "MODIFY")) return MakeAction([](SqliteConnection&, Translation&, std::vector<BoundParam>&) {});
        if (W(k, "DROP") && W(k + 1, "COLUMN")) {
            QString col = NamePart(T(k + 2));
            return MakeAction([stored, col](SqliteConnection& c, Translation&, std::vector<BoundParam>&) {
                c.RunChecked(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Quote(stored), Quote(col)));
                c.InvalidateCatalog();
            });
        }
    }
    Unsupported(QStringLiteral("ALTER %1").arg(T(b + 1).text.toUpper()), src_);
}

// ---------------------------------------------------------------- output

QString Tx::Emit(std::vector<Slot>& binds) {
    QString out;
    out.reserve(src_.size() + 32);
    int prevAll = -1;
    auto addParam = [&](const QString& name, FieldType target) {
        binds.push_back({name, target});
        out += '?' + QString::number(binds.size());
    };
    auto addText = [&](const QString& text) {
        int p = 0;
        while (true) {
            // Marker-encoded parameters from generated text are bound as integer slots.
            int o = text.indexOf(kParamOpen, p);
            if (o < 0) {
                out += QStringView(text).mid(p);
                break;
            }
            out += QStringView(text).mid(p, o - p);
            int cl = text.indexOf(kParamClose, o);
            addParam(text.mid(o + 1, cl - o - 1), FieldType::Integer);
            p = cl + 1;
        }
    };
    for (int k = 0; k < n_; ++k) {
        const int a = sig_[size_t(k)];
        for (int x = prevAll + 1; x < a; ++x) {
            const Token& t = all_[size_t(x)];
            out += t.kind == TokenKind::LineComment ? QStringLiteral(" ") : t.text;
        }
        prevAll = a;
        const Token& t = all_[size_t(a)];
        const Edit& ed = Ed(k);
        addText(ed.before);
        if (ed.replaced) {
            addText(ed.text);
        } else if (t.kind == TokenKind::Parameter) {
            QString name = t.ParamName();
            // A quoted parameter name loses its quotes.
            if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2) name = name.mid(1, name.size() - 2);
            addParam(name, target_[size_t(k)]);
        } else {
            out += t.text;
        }
        addText(ed.after);
    }
    return out;
}

// paramNames lists each bind name once, ignoring case, in order of first appearance.
std::shared_ptr<Translation> Tx::Finish(Kind kind) {
    auto tr = std::make_shared<Translation>();
    tr->source = src_;
    tr->kind = kind;
    tr->sql = Emit(tr->binds);
    for (const Slot& s : tr->binds) {
        bool seen = false;
        for (const QString& n : tr->paramNames)
            if (n.compare(s.name, Qt::CaseInsensitive) == 0) seen = true;
        if (!seen) tr->paramNames << s.name;
    }
    tr->hints = hints_;
    return tr;
}

// Dispatches on the first word. Blocks compile before the parenthesis check. Trailing semicolons
// are emptied. Queries and DML are edited and emitted, while transaction control and most DDL
// become actions. An empty statement is a no-op action.
std::shared_ptr<Translation> Tx::Run() {
    if (n_ == 0) return MakeAction([](SqliteConnection&, Translation&, std::vector<BoundParam>&) {});
    int e = n_;
    const QString first = T(0).kind == TokenKind::Word ? T(0).text.toUpper() : QString();
    if (first == QLatin1String("BEGIN") || first == QLatin1String("DECLARE")) return MakeAction(CompileBlock(c_, src_));
    if (unbalanced_) RaiseOra(907, QStringLiteral("missing right parenthesis in: %1").arg(QuotedStatement(src_)));
    while (e > 0 && S(e - 1, ";")) Replace(--e, QString());
    if (first == QLatin1String("SELECT") || first == QLatin1String("WITH") || S(0, "(")) {
        Query(0, e, nullptr);
        return Finish(Kind::Query);
    }
    if (first == QLatin1String("INSERT")) {
        Insert(0, e);
        return Finish(Kind::Dml);
    }
    if (first == QLatin1String("UPDATE")) {
        Update(0, e);
        return Finish(Kind::Dml);
    }
    if (first == QLatin1String("DELETE")) {
        Delete(0, e);
        return Finish(Kind::Dml);
    }
    auto noop = [](SqliteConnection&, Translation&, std::vector<BoundParam>&) {};
    if (first == QLatin1String("COMMIT"))
        return MakeAction([](SqliteConnection& c, Translation&, std::vector<BoundParam>&) { c.SqlCommit(); });
    if (first == QLatin1String("ROLLBACK")) {
        // ROLLBACK TO and SAVEPOINT pass through as written SQL.
        if (W(1, "TO")) {
            Remove(0, 0);
            return Finish(Kind::Dml);
        }
        return MakeAction([](SqliteConnection& c, Translation&, std::vector<BoundParam>&) { c.SqlRollback(); });
    }
    if (first == QLatin1String("SAVEPOINT")) return Finish(Kind::Dml);
    if (first == QLatin1String("LOCK"))
        return MakeAction([](SqliteConnection& c, Translation&, std::vector<BoundParam>&) { c.LockExclusive(); });
    if (first == QLatin1String("SET") && (W(1, "ROLE") || W(1, "TRANSACTION"))) return MakeAction(noop);
    if (first == QLatin1String("CREATE")) return Create(0, e);
    if (first == QLatin1String("DROP")) return Drop(0, e);
    if (first == QLatin1String("ALTER")) return Alter(0, e);
    // TRUNCATE TABLE t becomes DELETE FROM t, with the table resolved.
    if (first == QLatin1String("TRUNCATE") && W(1, "TABLE")) {
        Replace(0, QStringLiteral("DELETE"));
        Replace(1, QStringLiteral("FROM"));
        Scope* sc = NewScope(nullptr);
        TableRef(2, e, sc, false, true);
        return Finish(Kind::Dml);
    }
    if (first == QLatin1String("COMMENT") || first == QLatin1String("GRANT") || first == QLatin1String("REVOKE") ||
        first == QLatin1String("ANALYZE"))
        return MakeAction(noop);
    if (first == QLatin1String("CALL")) {
        // CALL runs its text inside an anonymous block.
        QString body = SourceText(1, e);
        return MakeAction(CompileBlock(c_, QStringLiteral("BEGIN %1; END;").arg(body)));
    }
    if (first == QLatin1String("MERGE")) Unsupported(QStringLiteral("MERGE"), src_);
    // Anything else raises ORA-00900.
    RaiseOra(900, QStringLiteral("invalid SQL statement: %1").arg(QuotedStatement(src_)));
}

}  // namespace

std::shared_ptr<Translation> Translate(SqliteConnection& c, const QString& sql) {
    Tx tx(c, sql);
    return tx.Run();
}

QString NormalizeBlockText(const QString& text) {
    // Tokens joined by one blank, so spacing and line breaks do not matter.
    QStringList parts;
    // Strings and quoted names keep their case and everything else is upper-cased, so select  a
    // and from t on the next line gives SELECT A FROM T.
    for (const Token& t : Tokenize(text)) {
        if (t.IsTrivia()) continue;
        parts << (t.kind == TokenKind::String || t.kind == TokenKind::QuotedName ? t.text : t.text.toUpper());
    }
    return parts.join(' ');
}

// Table-function modules are named TF$ plus the upper-cased name.
QString TableFunctionModuleName(const QString& name) { return QStringLiteral("TF$") + name.toUpper(); }

}  // namespace db::sqlite
