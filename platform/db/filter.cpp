/*
 * Turns a filter text into a small tree, ties that tree to the columns of a dataset, and tests
 * rows against it. FilterParser descends from OR to AND to single comparisons and writes the nodes
 * straight into the FilterExpression that created it. Then bind() fills in each comparison's slot
 * and typed value, and matches() walks the tree from root_ without changing it. A non-empty
 * expression has to be bound before its first match, because a parsed comparison still has slot
 * -1. Wildcards are cut into pieces at bind time, and the quoting helpers write the escapes which
 * that cutting undoes.
 */
#include "platform/db/filter.h"

#include "platform/db/errors.h"
#include "platform/db/field.h"

namespace gc::db {

// Backslashes are doubled here because patternPieces() takes "\*" as a plain star. A typed a\*b
// becomes 'a\\*b', which reads back as a backslash followed by a wildcard.
QString quoteFilterText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return quoteFilterPattern(s);
}

QString quoteFilterPattern(const QString &pattern)
{
    QString s = pattern;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString escapeFilterWildcards(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('*'))
            s += QLatin1Char('\\');
        s += c;
    }
    return s;
}

namespace {

// Splits a quoted literal on its unescaped '*' into the pieces to match, escapes removed.
// "\*" is a star and "\\" a backslash; a backslash before anything else stays as it is.
QStringList patternPieces(QStringView pattern)
{
    // Each unescaped star ends a piece, so n stars give n+1 pieces, empty ones included: "a*"
    // gives "a" and "". A single piece therefore means that there is no wildcard.
    QStringList pieces;
    QString cur;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()
            && (pattern[i + 1] == QLatin1Char('*') || pattern[i + 1] == QLatin1Char('\\'))) {
            cur += pattern[++i];
        } else if (c == QLatin1Char('*')) {
            pieces << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    pieces << cur;
    return pieces;
}

// The first piece anchors the start, the last the end, the others are found in order.
bool matchPieces(QStringView text, const QStringList &pieces, bool ci)
{
    const auto cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (pieces.size() == 1)
        return text.compare(pieces.front(), cs) == 0;
    if (!text.startsWith(pieces.front(), cs))
        return false;
    qsizetype pos = pieces.front().size();
    // Taking the leftmost hit for each middle piece leaves the most text for those that follow, so
    // no backtracking is needed. Empty pieces come from adjacent stars.
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        if (pieces[i].isEmpty())
            continue;
        const qsizetype at = text.indexOf(pieces[i], pos, cs);
        if (at < 0)
            return false;
        pos = at + pieces[i].size();
    }
    const QString &last = pieces.back();
    // The length test stops the last piece from reusing characters already matched. With "ab*b" on
    // "ab", pos is 2 and 0 characters remain for "b", so the match fails.
    return text.size() - pos >= last.size() && text.right(last.size()).compare(last, cs) == 0;
}

} // namespace

bool wildcardMatch(QStringView text, QStringView pattern, bool ci)
{
    return matchPieces(text, patternPieces(pattern), ci);
}

// One cursor, i_, moves through the text, and each parse method leaves it just after what it read.
// Sub-expressions are returned as indexes into nodes_, since pointers would break when the vector
// grows.
class FilterParser {
public:
    FilterParser(FilterExpression &e, const QString &text) : e_(e), s_(text) { }

    // A blank text leaves root_ at -1, which matches() takes as "every row". Text left after a
    // complete expression, as in "A=1 B=2", is an error.
    void run()
    {
        skip();
        if (i_ >= s_.size())
            return;
        e_.root_ = parseOr();
        skip();
        if (i_ < s_.size())
            fail(QStringLiteral("texte inattendu"));
    }

private:
    using Node = FilterExpression::Node;

    [[noreturn]] void fail(const QString &what) const
    {
        throw FilterSyntaxError(
            QStringLiteral("Filtre incorrect : %1 à la position %2 dans « %3 »").arg(what).arg(i_ + 1).arg(s_));
    }
    void skip()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    static bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

    // Reads a keyword (AND/OR) when one stands here, followed by a non-identifier character.
    bool keyword(QLatin1StringView kw)
    {
        // The check on the next character keeps "ORDER" from being read as OR. When no keyword is
        // found, only blanks have been skipped.
        skip();
        const qsizetype n = kw.size();
        if (i_ + n > s_.size())
            return false;
        if (QStringView(s_).mid(i_, n).compare(kw, Qt::CaseInsensitive) != 0)
            return false;
        if (i_ + n < s_.size() && identChar(s_[i_ + n]))
            return false;
        i_ += n;
        return true;
    }

    int add(Node n)
    {
        e_.nodes_.push_back(std::move(n));
        return int(e_.nodes_.size()) - 1;
    }

    // OR binds loosest. "A=1 OR B=2 AND C=3" stores the comparisons on A, B and C as nodes 0 to 2,
    // the AND as 3 and the OR as 4. A lone operand is returned as it is, with no node around it.
    int parseOr()
    {
        Node n;
        n.kind = Node::Or;
        n.children.push_back(parseAnd());
        while (keyword(QLatin1StringView("OR")))
            n.children.push_back(parseAnd());
        return n.children.size() == 1 ? n.children.front() : add(std::move(n));
    }
    int parseAnd()
    {
        Node n;
        n.kind = Node::And;
        n.children.push_back(parseFactor());
        while (keyword(QLatin1StringView("AND")))
            n.children.push_back(parseFactor());
        return n.children.size() == 1 ? n.children.front() : add(std::move(n));
    }
    int parseFactor()
    {
        skip();
        if (i_ >= s_.size())
            fail(QStringLiteral("expression attendue"));
        if (s_[i_] == QLatin1Char('(')) {
            ++i_;
            const int inner = parseOr();
            skip();
            if (i_ >= s_.size() || s_[i_] != QLatin1Char(')'))
                fail(QStringLiteral("« ) » attendue"));
            ++i_;
            return inner;
        }
        return parseCmp();
    }
    int parseCmp()
    {
        Node n;
        n.kind = Node::Cmp;
        n.name = parseName();
        skip();
        n.op = parseOp();
        skip();
        parseLiteral(n);
        return add(std::move(n));
    }
    QString parseName()
    {
        if (i_ >= s_.size() || !identStart(s_[i_]))
            fail(QStringLiteral("nom de champ attendu"));
        qsizetype b = i_;
        while (i_ < s_.size() && identChar(s_[i_]))
            ++i_;
        QString name = s_.mid(b, i_ - b);
        if (i_ < s_.size() && s_[i_] == QLatin1Char('.')) {
            ++i_; // alias: ignored
            if (i_ >= s_.size() || !identStart(s_[i_]))
                fail(QStringLiteral("nom de champ attendu après l'alias"));
            b = i_;
            while (i_ < s_.size() && identChar(s_[i_]))
                ++i_;
            name = s_.mid(b, i_ - b);
        }
        // Without this test "A=1 AND OR" would take OR as a column name. The cursor goes back to
        // the start of the word so that the message points at it.
        if (name.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0) {
            i_ = b;
            fail(QStringLiteral("nom de champ attendu"));
        }
        return name;
    }
    FilterExpression::Op parseOp()
    {
        using Op = FilterExpression::Op;
        auto at = [&](qsizetype k) { return i_ + k < s_.size() ? s_[i_ + k] : QChar(); };
        const QChar c = at(0);
        if (c == QLatin1Char('=')) {
            i_ += 1;
            return Op::Eq;
        }
        if (c == QLatin1Char('<')) {
            if (at(1) == QLatin1Char('>')) {
                i_ += 2;
                return Op::Ne;
            }
            if (at(1) == QLatin1Char('=')) {
                i_ += 2;
                return Op::Le;
            }
            i_ += 1;
            return Op::Lt;
        }
        if (c == QLatin1Char('>')) {
            if (at(1) == QLatin1Char('=')) {
                i_ += 2;
                return Op::Ge;
            }
            i_ += 1;
            return Op::Gt;
        }
        fail(QStringLiteral("opérateur attendu (=, <>, <, >, <=, >=)"));
    }
    void parseLiteral(Node &n)
    {
        if (i_ >= s_.size())
            fail(QStringLiteral("valeur attendue"));
        if (s_[i_] == QLatin1Char('\'')) {
            ++i_;
            QString v;
            while (true) {
                if (i_ >= s_.size())
                    fail(QStringLiteral("apostrophe fermante manquante"));
                // A doubled apostrophe is one character of the text, a single one ends it.
                // Backslash escapes stay in place for patternPieces().
                if (s_[i_] == QLatin1Char('\'')) {
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                v += s_[i_++];
            }
            n.literal = v;
            n.quoted = true;
            return;
        }
        const qsizetype b = i_;
        if (s_[i_] == QLatin1Char('-') || s_[i_] == QLatin1Char('+'))
            ++i_;
        qsizetype digits = 0;
        while (i_ < s_.size() && s_[i_].isDigit()) {
            ++i_;
            ++digits;
        }
        if (i_ < s_.size() && s_[i_] == QLatin1Char('.')) {
            ++i_;
            while (i_ < s_.size() && s_[i_].isDigit()) {
                ++i_;
                ++digits;
            }
        }
        // Digits on either side of the point count, so ".5" and "5." pass while "-" and "." fail.
        // A letter right after the number, as in "12AB", is refused as well.
        if (digits == 0 || (i_ < s_.size() && identChar(s_[i_]))) {
            i_ = b;
            fail(QStringLiteral("valeur attendue (nombre ou texte entre apostrophes)"));
        }
        n.literal = s_.mid(b, i_ - b);
        n.quoted = false;
    }

    FilterExpression &e_;
    const QString &s_;
    qsizetype i_ = 0;
};

FilterExpression::FilterExpression(const QString &text) : text_(text) { FilterParser(*this, text_).run(); }

// Comparisons are stored in reading order, so the names come out left to right, and a name used
// twice appears twice.
QStringList FilterExpression::names() const
{
    QStringList out;
    for (const Node &n : nodes_)
        if (n.kind == Node::Cmp)
            out << n.name;
    return out;
}

// May be called again for another layout, since slot, pieces and value are all rebuilt from the
// untouched literal. If it throws, the comparisons before the faulty one are already bound.
void FilterExpression::bind(const Resolver &resolve)
{
    for (Node &n : nodes_) {
        if (n.kind != Node::Cmp)
            continue;
        const Slot s = resolve(n.name);
        if (s.index < 0)
            throw FilterSyntaxError(
                QStringLiteral("Filtre incorrect : champ « %1 » introuvable dans « %2 »").arg(n.name, text_));
        n.slot = s.index;
        QString literal = n.literal;
        n.pieces.clear();
        if (n.quoted) {
            const QStringList pieces = patternPieces(n.literal);
            // Where the star is no wildcard, with "<" or on a non-text field for instance, the
            // pieces are joined again and the star counts as an ordinary character.
            literal = pieces.join(QLatin1Char('*'));
            if (pieces.size() > 1 && s.type == ValueType::String && (n.op == Op::Eq || n.op == Op::Ne))
                n.pieces = pieces;
            else if (pieces.size() == 1)
                literal = pieces.front();
        }
        n.wildcard = !n.pieces.isEmpty();
        try {
            try {
                n.value = convertValue(Value(literal), s.type, n.name);
            } catch (const ConversionError &) {
                // Only an Integer field gets a second try, as Money, so that a decimal limit is
                // not refused; compareValues() can compare the two types.
                if (s.type != ValueType::Integer)
                    throw;
                n.value = convertValue(Value(literal), ValueType::Money, n.name); // "QTE>0.5"
            }
        } catch (const Error &) {
            throw FilterSyntaxError(
                QStringLiteral("Filtre incorrect : « %1 » n'est pas une valeur pour le champ %2 dans « %3 »")
                    .arg(n.literal, n.name, text_));
        }
    }
}

bool FilterExpression::eval(int idx, const std::vector<Value> &row, bool ci) const
{
    const Node &n = nodes_[size_t(idx)];
    switch (n.kind) {
    case Node::Or:
        for (int c : n.children)
            if (eval(c, row, ci))
                return true;
        return false;
    case Node::And:
        for (int c : n.children)
            if (!eval(c, row, ci))
                return false;
        return true;
    case Node::Cmp: break;
    }
    const Value &v = row[size_t(n.slot)];
    // Null fails every operator, "<>" included: a row whose QTE is null is not kept by QTE<>5.
    if (v.isNull() || n.value.isNull())
        return false;
    if (n.wildcard) {
        const QString *s = v.get<QString>();
        const bool m = matchPieces(s ? QStringView(*s) : QStringView(), n.pieces, ci);
        return n.op == Op::Eq ? m : !m;
    }
    const int c = compareValues(v, n.value, ci);
    switch (n.op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    }
    return false;
}

bool FilterExpression::matches(const std::vector<Value> &row, bool caseInsensitive) const
{
    if (root_ < 0)
        return true;
    return eval(root_, row, caseInsensitive);
}

} // namespace gc::db
