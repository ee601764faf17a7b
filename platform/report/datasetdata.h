#pragma once
// A report's view of a live dataset: the report walks the dataset itself, in its current order
// and filter, and a detail dataset linked to its master follows the master's row as usual.
// A closed dataset has no row.

#include "platform/report/reportdata.h"

namespace gc::db {
class Dataset;
}

namespace gc::report {

class DatasetData : public ReportData {
public:
    // `name` is what expressions call the data; empty: the dataset's own name.
    explicit DatasetData(db::Dataset &dataset, QString name = {});

    db::Dataset &dataset() const { return ds_; }

    QString name() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    int recordCount() const override;
    bool hasField(const QString &field) const override;
    db::Value value(const QString &field) const override;
    QString displayLabel(const QString &field) const override;
    QString displayText(const QString &field) const override;

private:
    db::Dataset &ds_;
    QString name_;
};

} // namespace gc::report
