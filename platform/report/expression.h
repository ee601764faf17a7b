#pragma once
// Report expressions: "Dataset.Field" or a bare field (names case-insensitive), numbers,
// + - * /, parentheses, unary minus, SUM(expr) and COUNT.
//   "SUM(ACHATS.MONT_REMISE + ACHATS.MONT_ESCOM)", "ARTS.Q_INIT+ARTS.Q_ACH-ARTS.Q_VEN",
//   "SUM(TRBONS.SLD2)+RCC.SLD", "(Mvm.entree*Mvm.Prix) + (Mvm.sortie*Mvm.Prix)"
// Arithmetic is exact (gc::Money); a null field counts 0; a division by zero makes the whole
// result null, which prints empty. An expression made of one field yields that field's value as is.
// SUM and COUNT hold running values: accumulate() adds the current row, reset() starts again.

#include "platform/db/value.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gc::report {

class ReportData;

class Expression {
public:
    // Finds a dataset by name (case-insensitive); `fallback` serves bare field names.
    struct Scope {
        std::function<const ReportData *(const QString &name)> find;
        const ReportData *fallback = nullptr;
    };

    Expression();
    ~Expression();
    Expression(Expression &&) noexcept;
    Expression &operator=(Expression &&) noexcept;

    // Throws ReportError naming the text and the position when it does not parse.
    static Expression parse(const QString &text);

    bool isEmpty() const { return !root_; }
    const QString &text() const { return text_; }
    bool hasAggregate() const;
    // The fields it reads, as written: (dataset, field), the dataset empty for a bare field.
    std::vector<std::pair<QString, QString>> fields() const;

    db::Value evaluate(const Scope &scope) const;
    void accumulate(const Scope &scope);
    void reset();

    struct Node;

private:
    QString text_;
    std::unique_ptr<Node> root_;
};

} // namespace gc::report
