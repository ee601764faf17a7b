/*
 * Passes a dataset's state, data and cursor changes on to the handlers, signals and detail
 * datasets, and gathers the controls' refusals before a post.
 */
#include "platform/db/datasource.h"

#include "platform/db/dataset.h"

namespace gc::db {

DataSource::DataSource(Dataset *dataset, QObject *parent) : QObject(parent) { setDataset(dataset); }

DataSource::~DataSource()
{
    if (dataset_)
        dataset_->detachSource(this);
    // A detail whose master is by now another source keeps that link.
    for (const QPointer<Dataset> &d : details_)
        if (d && d->master_ == this)
            d->master_ = nullptr;
}

void DataSource::setDataset(Dataset *dataset)
{
    if (dataset_ == dataset)
        return;
    if (dataset_)
        dataset_->detachSource(this);
    dataset_ = dataset;
    if (dataset_)
        dataset_->attachSource(this);
    // Sent even when the new dataset is null, so listeners and details drop what they showed of
    // the old one.
    dataEvent(nullptr);
    stateEvent();
    masterMoved();
}

DatasetState DataSource::state() const { return dataset_ ? dataset_->state() : DatasetState::Inactive; }

void DataSource::stateEvent()
{
    onStateChange(*this);
    Q_EMIT stateChanged();
}

void DataSource::dataEvent(Field *f)
{
    onDataChange(*this, f);
    Q_EMIT dataChanged(f);
}

bool DataSource::postEvent()
{
    // Cleared first so that a refusal made outside this announcement cannot block the post; only
    // refusePost() calls made during the emit count.
    postRefused_ = false;
    Q_EMIT aboutToPost();
    const bool ok = !postRefused_;
    postRefused_ = false;
    return ok;
}

void DataSource::masterMoved()
{
    // Iterates over a copy, since a detail's reaction may add or remove details; the QPointers
    // turn null for any destroyed meanwhile.
    const QList<QPointer<Dataset>> details = details_;
    for (const QPointer<Dataset> &d : details)
        if (d)
            d->masterChanged();
}

void DataSource::addDetail(Dataset *d)
{
    if (!details_.contains(d))
        details_.append(d);
}

void DataSource::removeDetail(Dataset *d) { details_.removeAll(d); }

} // namespace gc::db
