#pragma once
// Client-side filter expressions:
//   expr    := and { OR and }              keywords in any letter case
//   and     := factor { AND factor }
//   factor  := '(' expr ')' | cmp
//   cmp     := name op literal
//   op      := '=' | '<>' | '<' | '>' | '<=' | '>='
//   name    := [alias '.'] ident           any case; the alias is ignored
//   literal := integer | decimal | '...'   '' inside quotes is one quote; \* a star and \\ a
//                                          backslash that are no wildcard
// A text is parsed once; bind() resolves the names to row slots and converts each literal to
// its field's type; matches() then evaluates a row in one pass. A null value matches nothing.
// On text values "=" (and "<>") with '*' in the literal match any run of characters.

#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace gc::db {

// Quotes user text for a filter literal: 'O''Brien'. A typed '*' stays a wildcard.
QString quoteFilterText(const QString &text);
// Quotes a pattern whose '*' are wildcards and whose literal parts went through
// escapeFilterWildcards: quoteFilterPattern("*" + escapeFilterWildcards(typed) + "*").
QString quoteFilterPattern(const QString &pattern);
// User text that matches itself inside a pattern: its '*' and '\' are no wildcards.
QString escapeFilterWildcards(const QString &text);

class FilterExpression {
public:
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

    struct Slot {
        int index = -1; // position in the row's values; -1: unknown name
        ValueType type = ValueType::String;
    };
    using Resolver = std::function<Slot(const QString &name)>;

    FilterExpression() = default;
    // Parses `text`; an empty or blank text gives an expression that matches every row.
    // Throws FilterSyntaxError with the position of the fault.
    explicit FilterExpression(const QString &text);

    bool isEmpty() const { return nodes_.empty(); }
    const QString &text() const { return text_; }
    QStringList names() const; // field names used, without alias, as written

    // Throws FilterSyntaxError for an unknown name or a literal that does not fit its field.
    void bind(const Resolver &resolve);
    bool matches(const std::vector<Value> &row, bool caseInsensitive) const;

private:
    struct Node {
        enum Kind { Or, And, Cmp } kind = Cmp;
        std::vector<int> children; // Or/And
        QString name;              // Cmp
        Op op = Op::Eq;
        QString literal; // as written, quotes removed
        bool quoted = false;
        int slot = -1;
        Value value; // the literal in the field's type
        bool wildcard = false;
        QStringList pieces; // of a wildcard literal, escapes removed
    };
    bool eval(int node, const std::vector<Value> &row, bool ci) const;

    friend class FilterParser;
    QString text_;
    std::vector<Node> nodes_;
    int root_ = -1;
};

// Whether `text` matches `pattern`, where '*' stands for any run of characters (\* for a star).
bool wildcardMatch(QStringView text, QStringView pattern, bool caseInsensitive);

} // namespace gc::db
