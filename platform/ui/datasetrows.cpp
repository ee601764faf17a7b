/*
 * Passes a data source's signals on to a view and reads rows for it by index. visit() runs a
 * callback per row through readRow() with busy_ set; meanwhile onData() and the state handler stay
 * silent, so a view does not answer its own reading with another one.
 */
#include "platform/ui/datasetrows.h"

namespace gc::ui {

DatasetRows::DatasetRows(QObject *parent) : QObject(parent) { }

void DatasetRows::setDataSource(db::DataSource *source)
{
    if (source_ == source)
        return;
    disconnect(dataConn_);
    disconnect(stateConn_);
    disconnect(postConn_);
    source_ = source;
    if (source) {
        postConn_ = connect(source, &db::DataSource::aboutToPost, this, &DatasetRows::aboutToPost);
        dataConn_ = connect(source, &db::DataSource::dataChanged, this, &DatasetRows::onData);
        stateConn_ = connect(source, &db::DataSource::stateChanged, this, [this] {
            if (!busy_)
                Q_EMIT stateChanged();
        });
    }
    Q_EMIT reset();
}

db::Dataset *DatasetRows::dataset() const { return source_ ? source_->dataset() : nullptr; }

bool DatasetRows::active() const
{
    db::Dataset *ds = dataset();
    return ds && ds->active();
}

int DatasetRows::count() const { return active() ? dataset()->recordCount() : 0; }

int DatasetRows::current() const { return active() ? dataset()->recNo() - 1 : -1; }

bool DatasetRows::visit(int first, int last, const std::function<void(int)> &read)
{
    if (!active())
        return false;
    db::Dataset *ds = dataset();
    first = std::max(first, 0);
    // With 10 records, visit(-2, 50) reads rows 0 to 9; an empty dataset gives last = -1, no call
    // and a result of true.
    last = std::min(last, ds->recordCount() - 1);
    // The former value is put back so that a visit inside a callback does not clear the flag for
    // the outer one.
    const bool wasBusy = busy_;
    busy_ = true;
    db::RestoreOnExit endBusy([this, wasBusy] { busy_ = wasBusy; });
    bool all = true;
    // readRow() stands left of the && so that a failed row does not skip the ones after it.
    for (int r = first; r <= last; ++r)
        all = ds->readRow(r, [&] { read(r); }) && all;
    return all;
}

void DatasetRows::onData(db::Field *f)
{
    if (busy_)
        return;
    if (f) {
        Q_EMIT fieldChanged(f);
        return;
    }
    Q_EMIT changed();
}

} // namespace gc::ui
