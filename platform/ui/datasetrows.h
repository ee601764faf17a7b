#pragma once
// Reads any visible row of a dataset for a view (grid, list of a lookup combo) without the
// dataset noticing: no AfterScroll, no control update, the cursor back where it was.
// Rows are read in short excursions of the cursor; while a row is being edited only that row
// can be read (moving would post it), so views keep what they read before.
//
// Notifications of the data source are passed on for views: another source (reset), rows or the
// cursor changed (changed), one field of the current row changed (fieldChanged).

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace gc::ui {

class DatasetRows : public QObject {
    Q_OBJECT
public:
    explicit DatasetRows(QObject *parent = nullptr);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return source_; }
    db::Dataset *dataset() const;
    bool active() const;
    int count() const;          // visible rows; 0 when closed
    int current() const;        // 0-based current row; -1 when none

    // Calls read(row) with the dataset on each row of [first, last] that can be reached now,
    // then puts the cursor back. Returns false when some rows could not be read.
    bool visit(int first, int last, const std::function<void(int row)> &read);
    bool busy() const { return busy_; }

Q_SIGNALS:
    void reset();
    void changed();
    void fieldChanged(gc::db::Field *field);
    void stateChanged();

private:
    void onData(db::Field *f);
    QPointer<db::DataSource> source_;
    QMetaObject::Connection dataConn_, stateConn_;
    bool busy_ = false;
};

} // namespace gc::ui
