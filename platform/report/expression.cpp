/*
 * Parses and evaluates the small formulas of reports: arithmetic over numbers and fields, with SUM
 * and COUNT. Parser turns the text into a tree of nodes, and evaluate walks that tree against a
 * scope that supplies the data. SUM and COUNT keep running totals inside their nodes, so
 * accumulate must be called once for each row to be counted, and reset before a new set of rows.
 * An expression without text has no tree and evaluates to null.
 */
#include "platform/report/expression.h"

#include "platform/report/pagesetup.h"
#include "platform/report/reportdata.h"

#include <vector>

namespace gc::report {

namespace {

// A numeric result: `valid` false after a division by zero.
struct Num {
    bool valid = true;
    Money m;
};

Num toNum(const db::Value &v)
{
    // A null gives the default Num, which is valid, so a missing value does not void the whole
    // result.
    if (v.isNull())
        return {};
    try {
        return {true, v.toMoney()};
    } catch (...) {
        return {}; // a text that is not a number counts 0, as a null does
    }
}

} // namespace

// For Neg and Sum only a is set, for the four binary operators both a and b, and for the other
// kinds neither.
struct Expression::Node {
    enum Kind { Number, Field, Add, Sub, Mul, Div, Neg, Sum, Count } kind;
    Money number;
    QString dataset, field;
    std::unique_ptr<Node> a, b;
    Num total;              // SUM
    std::int64_t count = 0; // COUNT

    Num num(const Scope &s) const
    {
        switch (kind) {
        case Number: return {true, number};
        case Field: return toNum(fieldValue(s));
        case Neg: {
            Num x = a->num(s);
            x.m = -x.m;
            return x;
        }
        case Sum: return total;
        case Count: return {true, Money::fromInt(count)};
        default: break;
        }
        const Num x = a->num(s), y = b->num(s);
        // A division by zero in an operand voids the result: with B at 0, A / B + 5 is invalid,
        // not 5.
        if (!x.valid || !y.valid)
            return {false, {}};
        switch (kind) {
        case Add: return {true, x.m + y.m};
        case Sub: return {true, x.m - y.m};
        case Mul: return {true, x.m * y.m};
        case Div:
            if (y.m.isZero())
                return {false, {}};
            return {true, x.m / y.m};
        default: return {false, {}};
        }
    }

    db::Value fieldValue(const Scope &s) const
    {
        // A field written without a dataset name is read from the fallback data. An unknown
        // dataset gives null, which counts 0 in arithmetic.
        const ReportData *d = dataset.isEmpty() ? s.fallback : (s.find ? s.find(dataset) : nullptr);
        if (!d)
            return {};
        return d->value(field);
    }

    void accumulate(const Scope &s)
    {
        if (kind == Sum) {
            // A row whose operand divides by zero is left out: for SUM(10 / Q) with Q at 2, 0 and
            // 5, the total is 5 + 2 = 7.
            const Num x = a->num(s);
            if (x.valid && total.valid)
                total.m += x.m;
            return;
        }
        if (kind == Count) {
            ++count;
            return;
        }
        // Other nodes only pass the row down to the aggregates below them; in SUM(A) + B, B is
        // read when the expression is evaluated.
        if (a)
            a->accumulate(s);
        if (b)
            b->accumulate(s);
    }

    void reset()
    {
        total = {};
        count = 0;
        if (a)
            a->reset();
        if (b)
            b->reset();
    }

    void collect(std::vector<std::pair<QString, QString>> &out) const
    {
        if (kind == Field)
            out.emplace_back(dataset, field);
        if (a)
            a->collect(out);
        if (b)
            b->collect(out);
    }

    bool aggregate() const { return kind == Sum || kind == Count || (a && a->aggregate()) || (b && b->aggregate()); }
};

namespace {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;

// Recursive descent, one method per precedence level: expr handles + and -, term handles * and /,
// factor the signs, parentheses, numbers and names. The text is held by reference and must outlive
// the parser.
class Parser {
public:
    explicit Parser(const QString &t) : s(t) { }

    NodePtr parseAll()
    {
        NodePtr n = expr();
        skip();
        if (i < s.size())
            fail(QStringLiteral("caractère inattendu « %1 »").arg(s[i]));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        // i counts from 0 and the message from 1: in "2+*3" the star is reported at position 3.
        throw ReportError(
            QStringLiteral("Expression incorrecte « %1 » (position %2) : %3").arg(s).arg(i + 1).arg(what));
    }
    void skip()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    bool eat(QChar c)
    {
        skip();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }

    static NodePtr make(Node::Kind k, NodePtr a = {}, NodePtr b = {})
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    NodePtr expr()
    {
        // The loop groups from the left: 10 - 4 - 3 becomes (10 - 4) - 3 = 3.
        NodePtr n = term();
        for (;;) {
            if (eat(u'+'))
                n = make(Node::Add, std::move(n), term());
            else if (eat(u'-'))
                n = make(Node::Sub, std::move(n), term());
            else
                return n;
        }
    }
    NodePtr term()
    {
        NodePtr n = factor();
        for (;;) {
            if (eat(u'*'))
                n = make(Node::Mul, std::move(n), factor());
            else if (eat(u'/'))
                n = make(Node::Div, std::move(n), factor());
            else
                return n;
        }
    }
    QString ident()
    {
        skip();
        const qsizetype start = i;
        while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_'))
            ++i;
        return s.mid(start, i - start);
    }
    NodePtr factor()
    {
        skip();
        if (i >= s.size())
            fail(QStringLiteral("expression incomplète"));
        // The sign binds tighter than * and /, so -A * B is (-A) * B.
        if (eat(u'-'))
            return make(Node::Neg, factor());
        if (eat(u'+'))
            return factor();
        if (eat(u'(')) {
            NodePtr n = expr();
            if (!eat(u')'))
                fail(QStringLiteral("« ) » attendue"));
            return n;
        }
        if (s[i].isDigit() || s[i] == u'.') {
            const qsizetype start = i;
            while (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
                ++i;
            const auto m = Money::parse(QStringView(s).mid(start, i - start));
            if (!m)
                fail(QStringLiteral("nombre incorrect"));
            auto n = make(Node::Number);
            n->number = *m;
            return n;
        }
        if (!(s[i].isLetter() || s[i] == u'_'))
            fail(QStringLiteral("caractère inattendu « %1 »").arg(s[i]));
        const QString name = ident();
        // Without an opening parenthesis, SUM is an ordinary field or dataset name.
        if (name.compare(u"SUM", Qt::CaseInsensitive) == 0 && eat(u'(')) {
            NodePtr inner = expr();
            if (!eat(u')'))
                fail(QStringLiteral("« ) » attendue"));
            return make(Node::Sum, std::move(inner));
        }
        // COUNT works with or without empty parentheses, so the bare name cannot mean a field;
        // COUNT(A) is an error.
        if (name.compare(u"COUNT", Qt::CaseInsensitive) == 0) {
            if (eat(u'(') && !eat(u')'))
                fail(QStringLiteral("« ) » attendue"));
            return make(Node::Count);
        }
        auto n = make(Node::Field);
        if (eat(u'.')) {
            n->dataset = name;
            n->field = ident();
            if (n->field.isEmpty())
                fail(QStringLiteral("nom de champ attendu"));
        } else {
            n->field = name;
        }
        return n;
    }

    const QString &s;
    qsizetype i = 0;
};

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression &&) noexcept = default;
Expression &Expression::operator=(Expression &&) noexcept = default;

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.text_ = text;
    if (!text.trimmed().isEmpty())
        e.root_ = Parser(text).parseAll();
    return e;
}

bool Expression::hasAggregate() const { return root_ && root_->aggregate(); }

std::vector<std::pair<QString, QString>> Expression::fields() const
{
    std::vector<std::pair<QString, QString>> out;
    if (root_)
        root_->collect(out);
    return out;
}

db::Value Expression::evaluate(const Scope &scope) const
{
    if (!root_)
        return {};
    // A lone field keeps its own type, so a text comes through without conversion to Money.
    if (root_->kind == Node::Field)
        return root_->fieldValue(scope);
    if (root_->kind == Node::Count)
        return db::Value(root_->count);
    // SUM(A) / COUNT over rows 10, 20 and 30 gives 60 / 3 = 20; with no row accumulated the
    // divisor is zero and the result is null.
    const Num n = root_->num(scope);
    return n.valid ? db::Value(n.m) : db::Value();
}

void Expression::accumulate(const Scope &scope)
{
    if (root_)
        root_->accumulate(scope);
}

void Expression::reset()
{
    if (root_)
        root_->reset();
}

} // namespace gc::report
