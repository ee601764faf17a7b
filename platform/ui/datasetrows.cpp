#include "platform/ui/datasetrows.h"

namespace gc::ui {

DatasetRows::DatasetRows(QObject *parent) : QObject(parent) {}

void DatasetRows::setDataSource(db::DataSource *source)
{
    if (source_ == source)
        return;
    disconnect(dataConn_);
    disconnect(stateConn_);
    source_ = source;
    if (source) {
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
    last = std::min(last, ds->recordCount() - 1);
    const int here = current();
    if (busy_ || ds->isEditing()) {
        if (here >= first && here <= last)
            read(here);
        return first == last && here == first;
    }
    busy_ = true;
    db::RestoreOnExit endBusy([this] { busy_ = false; });
    db::HandlerGuard quiet(ds->afterScroll);
    ds->disableControls();
    db::RestoreOnExit back([ds, here] {
        if (here >= 0 && ds->active() && ds->recNo() != here + 1)
            ds->setRecNo(here + 1);
        ds->enableControls();
    });
    for (int r = first; r <= last; ++r) {
        if (r != ds->recNo() - 1)
            ds->setRecNo(r + 1);
        read(r);
    }
    return true;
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
