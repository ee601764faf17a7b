#pragma once
// The data a report walks: one cursor over rows of named fields.
//
// The engine needs only this much of a dataset:
//   - a cursor: first(), next(), eof(); the rows come in the dataset's current order and filter;
//   - recordCount(): the number of rows the cursor will visit;
//   - value(field): the current row's value; once the cursor has walked past the end, the last
//     row's (the cursor stays on it, as a dataset's does, so footers and summaries printed after
//     the walk still show the last document); null on an unknown field or when there is no row;
//   - fieldsFixed(): whether hasField() is known before the data is read (rows built in memory):
//     an expression naming a field such data lacks is then refused when the report is prepared;
//   - displayLabel(field) / displayText(field): the caption and the shown text of a field;
//   - name(): the dataset's name, which expressions use in "Dataset.Field" (case-insensitive).
// Master-detail: a detail's first() re-reads the rows that belong to its master's current row.
// The engine calls first() on a sub-detail's data for each master row, never anything else.

#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gc::report {

class ReportData {
public:
    virtual ~ReportData() = default;

    virtual QString name() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;

    virtual bool hasField(const QString &field) const = 0;
    virtual bool fieldsFixed() const { return false; }
    virtual db::Value value(const QString &field) const = 0;
    // Defaults: the field name, and the value in its general text form.
    virtual QString displayLabel(const QString &field) const { return field; }
    virtual QString displayText(const QString &field) const { return value(field).toString(); }
};

// One value of a row, named by the field it goes in.
struct FieldValue {
    QString field;
    db::Value value;
};

// Rows held in memory. Field names are matched case-insensitively.
// With setMaster(), first() keeps only the rows whose `detailField` equals the master's
// current `masterField` (the detail of a master-detail pair).
class MemoryData : public ReportData {
public:
    MemoryData(QString name, QStringList fields);

    // A row given field by field, in any order: every field of the data once. A field the data
    // lacks, or one given twice or left out, throws ReportError naming it and the data: a misspelt
    // or forgotten name stops the report rather than printing an empty or a misplaced cell.
    void addRow(const std::vector<FieldValue> &row);
    // A row of values in the order of the fields (at most as many; the missing ones null), for
    // the engine's own tests: a report keys its rows with addRow().
    void addValues(std::vector<db::Value> row);
    void setDisplayLabel(const QString &field, const QString &label);
    void setMaster(const ReportData *master, QString masterField, QString detailField);

    QString name() const override { return name_; }
    void first() override;
    void next() override;
    bool eof() const override;
    int recordCount() const override;
    bool hasField(const QString &field) const override;
    bool fieldsFixed() const override { return true; }
    db::Value value(const QString &field) const override;
    QString displayLabel(const QString &field) const override;

    // Writes into the current row (report events may update the data they print).
    void setValue(const QString &field, const db::Value &v);

private:
    int column(const QString &field) const;
    void select() const;

    QString name_;
    QStringList fields_;
    QStringList labels_;
    std::vector<std::vector<db::Value>> rows_;
    // Indexes into rows_ of the rows selected by the last first(); chosen lazily.
    mutable std::vector<int> visible_;
    mutable bool selected_ = false;
    int pos_ = 0;
    const ReportData *master_ = nullptr;
    QString masterField_, detailField_;
};

} // namespace gc::report
