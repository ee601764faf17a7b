#pragma once
// Reads any visible row of a dataset for a view (grid, list of a lookup combo) without the
// dataset noticing: the cursor stays, no AfterScroll, no control update, the details do not
// follow (Dataset::readRow). A row being edited shows its edit buffer.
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
    int count() const;   // visible rows; 0 when closed
    int current() const; // 0-based current row; -1 when none

    // Calls read(row) for each row of [first, last], the dataset's fields showing that row.
    // Returns false when some rows could not be read.
    bool visit(int first, int last, const std::function<void(int row)> &read);
    bool busy() const { return busy_; }

Q_SIGNALS:
    void reset();
    void changed();
    void fieldChanged(gc::db::Field *field);
    void stateChanged();
    // The dataset is about to post: a view holding typed text gives it to the field now, or
    // calls dataSource()->refusePost().
    void aboutToPost();

private:
    void onData(db::Field *f);
    QPointer<db::DataSource> source_;
    QMetaObject::Connection dataConn_, stateConn_, postConn_;
    bool busy_ = false;
};

} // namespace gc::ui
