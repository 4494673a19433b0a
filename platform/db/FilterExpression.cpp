/*
 * Parses a filter string once into a tree, then evaluates that tree per record. The Parser reads
 * SqlTokenizer tokens with trivia dropped, by recursive descent with precedence from loosest to
 * tightest: OR, AND, NOT, comparison, + and -, * and /, unary minus. Each field reference becomes
 * an index into names_, which FieldNames returns. Evaluate calls the caller's value function with
 * that index whenever the tree reaches the reference. A comparison involving Null is false, and
 * arithmetic involving Null yields Null.
 */
#include "platform/db/FilterExpression.h"
#include "platform/db/SqlTokenizer.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include <cmath>
#include <vector>

namespace db {

// op is used by Cmp and Arith, value by Const, field by Field (an index into the name list), and a
// and b hold the operands.
struct FilterExpression::Node {
    enum Kind { Const, Field, Not, And, Or, Cmp, IsNull, Arith, Neg } kind;
    QString op;
    Variant value;
    int field = -1;
    std::unique_ptr<Node> a, b;
};

namespace {

using NodePtr = std::unique_ptr<FilterExpression::Node>;
using N = FilterExpression::Node;

NodePtr Make(N::Kind k) {
    auto n = std::make_unique<N>();
    n->kind = k;
    return n;
}

// The message carries the whole filter text.
[[noreturn]] void Fail(const QString& what, const QString& text) {
    throw EDatabaseError(QStringLiteral("Invalid filter expression (%1): %2").arg(what, text));
}

class Parser {
public:
    Parser(const QString& text, QStringList& names) : text_(text), names_(names) {
        for (const Token& t : Tokenize(text))
            if (!t.IsTrivia()) toks_.push_back(t);
    }
    // Tokens left over after a full expression are rejected. "A = 1 B" fails at 'B'.
    NodePtr Parse() {
        NodePtr n = Or();
        if (i_ < toks_.size()) Fail(QStringLiteral("unexpected '%1'").arg(toks_[i_].text), text_);
        return n;
    }

private:
    const Token* Peek() const { return i_ < toks_.size() ? &toks_[i_] : nullptr; }
    bool Word(const char* w) {
        if (Peek() && Peek()->IsWord(w)) { ++i_; return true; }
        return false;
    }
    bool Sym(const char* s) {
        if (Peek() && Peek()->IsSymbol(s)) { ++i_; return true; }
        return false;
    }
    // Chains of OR group to the left. And() works the same way one level down.
    NodePtr Or() {
        NodePtr l = And();
        while (Word("OR")) {
            NodePtr n = Make(N::Or);
            n->a = std::move(l);
            n->b = And();
            l = std::move(n);
        }
        return l;
    }
    NodePtr And() {
        NodePtr l = NotExpr();
        while (Word("AND")) {
            NodePtr n = Make(N::And);
            n->a = std::move(l);
            n->b = NotExpr();
            l = std::move(n);
        }
        return l;
    }
    // NOT binds looser than comparison, so "NOT A = 1" means NOT (A = 1).
    NodePtr NotExpr() {
        if (Word("NOT")) {
            NodePtr n = Make(N::Not);
            n->a = NotExpr();
            return n;
        }
        return Comparison();
    }
    // Allows at most one comparison, so "1 < 2 < 3" leaves "< 3" unread and Parse rejects it. "X
    // IS NOT NULL" becomes Not(IsNull(X)), and "!=" is stored as "<>".
    NodePtr Comparison() {
        NodePtr l = Sum();
        if (Word("IS")) {
            bool neg = Word("NOT");
            if (!Word("NULL")) Fail(QStringLiteral("NULL expected after IS"), text_);
            NodePtr n = Make(N::IsNull);
            n->a = std::move(l);
            if (!neg) return n;
            NodePtr m = Make(N::Not);
            m->a = std::move(n);
            return m;
        }
        static const char* ops[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
        for (const char* op : ops) {
            if (Sym(op)) {
                NodePtr n = Make(N::Cmp);
                n->op = QString::fromLatin1(op);
                if (n->op == QLatin1String("!=")) n->op = QStringLiteral("<>");
                n->a = std::move(l);
                n->b = Sum();
                return n;
            }
        }
        return l;
    }
    NodePtr Sum() {
        NodePtr l = Product();
        for (;;) {
            QString op;
            if (Sym("+")) op = QStringLiteral("+");
            else if (Sym("-")) op = QStringLiteral("-");
            else return l;
            NodePtr n = Make(N::Arith);
            n->op = op;
            n->a = std::move(l);
            n->b = Product();
            l = std::move(n);
        }
    }
    NodePtr Product() {
        NodePtr l = Unary();
        for (;;) {
            QString op;
            if (Sym("*")) op = QStringLiteral("*");
            else if (Sym("/")) op = QStringLiteral("/");
            else return l;
            NodePtr n = Make(N::Arith);
            n->op = op;
            n->a = std::move(l);
            n->b = Unary();
            l = std::move(n);
        }
    }
    // Repeated minus signs nest, so "--A" negates twice.
    NodePtr Unary() {
        if (Sym("-")) {
            NodePtr n = Make(N::Neg);
            n->a = Unary();
            return n;
        }
        return Primary();
    }
    // Names are matched case-insensitively, so "valor" and "VALOR" share one index. A new name is
    // appended.
    NodePtr FieldNode(const QString& name) {
        NodePtr n = Make(N::Field);
        int idx = -1;
        for (int k = 0; k < names_.size(); ++k)
            if (names_[k].compare(name, Qt::CaseInsensitive) == 0) idx = k;
        if (idx < 0) {
            names_ << name;
            idx = int(names_.size()) - 1;
        }
        n->field = idx;
        return n;
    }
    NodePtr Primary() {
        const Token* t = Peek();
        if (!t) Fail(QStringLiteral("unexpected end"), text_);
        if (Sym("(")) {
            NodePtr n = Or();
            if (!Sym(")")) Fail(QStringLiteral("')' expected"), text_);
            return n;
        }
        if (Sym("[")) {
            QString name;
            while (Peek() && !Peek()->IsSymbol("]")) name += toks_[i_++].text;
            if (!Sym("]")) Fail(QStringLiteral("']' expected"), text_);
            return FieldNode(name.trimmed());
        }
        ++i_;
        switch (t->kind) {
        case TokenKind::Number: {
            NodePtr n = Make(N::Const);
            bool ok = false;
            double d = t->text.toDouble(&ok);
            if (!ok) Fail(QStringLiteral("bad number '%1'").arg(t->text), text_);
            // Digits with no point or exponent and magnitude below 9e15 stay integral as qint64.
            // "42" gives an integer, while "42.0" and "4e1" give doubles.
            if (!t->text.contains('.') && !t->text.contains('e', Qt::CaseInsensitive) && std::fabs(d) < 9e15)
                n->value = Variant(qint64(d));
            else
                n->value = Variant(d);
            return n;
        }
        case TokenKind::String: {
            NodePtr n = Make(N::Const);
            // Drops the outer quotes and turns each doubled quote back into one, so 'it''s' gives
            // it's.
            QString s = t->text.mid(1, t->text.size() - 2);
            s.replace(QLatin1String("''"), QLatin1String("'"));
            n->value = Variant(s);
            return n;
        }
        case TokenKind::QuotedName:
            return FieldNode(t->text.mid(1, t->text.size() - 2));
        case TokenKind::Word: {
            // NULL becomes an invalid Variant, which the evaluator treats as Null.
            if (t->IsWord("NULL")) return Make(N::Const);
            if (t->IsWord("TRUE") || t->IsWord("FALSE")) {
                NodePtr n = Make(N::Const);
                n->value = Variant(t->IsWord("TRUE"));
                return n;
            }
            QString name = t->text;
            // qualified names such as I.VALOR
            while (Peek() && Peek()->IsSymbol(".") && i_ + 1 < toks_.size() && toks_[i_ + 1].kind == TokenKind::Word) {
                name += QLatin1Char('.') + toks_[i_ + 1].text;
                i_ += 2;
            }
            return FieldNode(name);
        }
        default:
            Fail(QStringLiteral("unexpected '%1'").arg(t->text), text_);
        }
    }

    QString text_;
    QStringList& names_;
    std::vector<Token> toks_;
    size_t i_ = 0;
};

bool IsNumberLike(const Variant& v) { return VarIsNumeric(v) || v.typeId() == QMetaType::Bool; }

// -1, 0, 1; nullopt-like 2 when the values cannot be compared.
int Compare(const Variant& a, const Variant& b, bool& prefixMatch) {
    prefixMatch = false;
    if (VarIsDate(a) || VarIsDate(b)) {
        TDateTime x = 0, y = 0;
        try {
            x = VarToDateTime(a);
            y = VarToDateTime(b);
        } catch (const Exception&) {
            return 2;
        }
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsNumberLike(a) || IsNumberLike(b)) {
        double x = 0, y = 0;
        bool ok1 = true, ok2 = true;
        if (IsNumberLike(a)) x = a.toDouble(); else { ok1 = TryStrToFloat(VarToStr(a).trimmed(), x) || [&] { bool ok; x = VarToStr(a).trimmed().toDouble(&ok); return ok; }(); }
        if (IsNumberLike(b)) y = b.toDouble(); else { ok2 = TryStrToFloat(VarToStr(b).trimmed(), y) || [&] { bool ok; y = VarToStr(b).trimmed().toDouble(&ok); return ok; }(); }
        if (!ok1 || !ok2) return 2;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    QString x = VarToStr(a), y = VarToStr(b);
    // A string constant ending in '*' also sets prefixMatch. 'Sal grosso' matches 'Sal*'.
    if (y.endsWith('*') && b.typeId() == QMetaType::QString) {
        prefixMatch = x.startsWith(y.left(y.size() - 1));
    }
    // QString::compare is case-sensitive by default.
    int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Variant Eval(const N& n, const std::function<Variant(int)>& value);

// Null is false. Numbers are true when nonzero, and any other value is true when its text is
// non-empty.
bool Truth(const Variant& v) {
    if (VarIsNull(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (VarIsNumeric(v)) return v.toDouble() != 0;
    return !VarToStr(v).isEmpty();
}

Variant Eval(const N& n, const std::function<Variant(int)>& value) {
    switch (n.kind) {
    case N::Const: return n.value;
    case N::Field: return value(n.field);
    case N::Not: return Variant(!Truth(Eval(*n.a, value)));
    // && and || skip the right operand when the left already decides the result.
    case N::And: return Variant(Truth(Eval(*n.a, value)) && Truth(Eval(*n.b, value)));
    case N::Or: return Variant(Truth(Eval(*n.a, value)) || Truth(Eval(*n.b, value)));
    case N::IsNull: return Variant(VarIsNull(Eval(*n.a, value)));
    case N::Neg: {
        Variant v = Eval(*n.a, value);
        if (VarIsNull(v)) return v;
        return Variant(-VarToFloat(v));
    }
    // + between two strings concatenates. Every other case is done in double, and division by zero
    // yields Null.
    case N::Arith: {
        Variant x = Eval(*n.a, value), y = Eval(*n.b, value);
        if (VarIsNull(x) || VarIsNull(y)) return Variant();
        if (n.op == QLatin1String("+") && VarIsStr(x) && VarIsStr(y)) return Variant(x.toString() + y.toString());
        double a = VarToFloat(x), b = VarToFloat(y);
        if (n.op == QLatin1String("+")) return Variant(a + b);
        if (n.op == QLatin1String("-")) return Variant(a - b);
        if (n.op == QLatin1String("*")) return Variant(a * b);
        if (b == 0) return Variant();
        return Variant(a / b);
    }
    case N::Cmp: {
        Variant x = Eval(*n.a, value), y = Eval(*n.b, value);
        // A Null operand makes every comparison false, "<>" included.
        if (VarIsNull(x) || VarIsNull(y)) return Variant(false);
        bool prefix = false;
        int c = Compare(x, y, prefix);
        // Values that cannot be compared count as different, so only "<>" is true.
        if (c == 2) return Variant(n.op == QLatin1String("<>"));
        if (n.op == QLatin1String("=")) return Variant(c == 0 || prefix);
        if (n.op == QLatin1String("<>")) return Variant(c != 0 && !prefix);
        if (n.op == QLatin1String("<")) return Variant(c < 0);
        if (n.op == QLatin1String("<=")) return Variant(c <= 0);
        if (n.op == QLatin1String(">")) return Variant(c > 0);
        return Variant(c >= 0);
    }
    }
    return Variant();
}

}  // namespace

// A malformed filter raises EDatabaseError from the constructor.
FilterExpression::FilterExpression(const QString& text) {
    Parser p(text, names_);
    root_ = p.Parse();
}

FilterExpression::~FilterExpression() = default;

QStringList FilterExpression::FieldNames() const { return names_; }

// The value function is called with indexes into FieldNames().
bool FilterExpression::Evaluate(const std::function<Variant(int)>& value) const {
    return Truth(Eval(*root_, value));
}

}  // namespace db
