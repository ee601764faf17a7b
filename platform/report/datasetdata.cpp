/*
 * Passes a report's row walk on to a dataset. Moving here moves the dataset's own cursor, so other
 * users of that dataset see the change. A closed dataset reads as an empty one: it is at its end
 * at once, counts 0 records and gives null values, so a walk over it simply does nothing.
 */
#include "platform/report/datasetdata.h"

#include "platform/db/dataset.h"

namespace gc::report {

DatasetData::DatasetData(db::Dataset &dataset, QString name) : ds_(dataset), name_(std::move(name)) { }

QString DatasetData::name() const { return name_.isEmpty() ? ds_.name() : name_; }

void DatasetData::first()
{
    if (ds_.active())
        ds_.first();
}

void DatasetData::next()
{
    if (ds_.active())
        ds_.next();
}

bool DatasetData::eof() const { return !ds_.active() || ds_.eof(); }

int DatasetData::recordCount() const { return ds_.active() ? ds_.recordCount() : 0; }

bool DatasetData::hasField(const QString &field) const { return ds_.findField(field) != nullptr; }

db::Value DatasetData::value(const QString &field) const
{
    // At the end of the walk the dataset's cursor stays on its last row: its values still print.
    const db::Field *f = ds_.findField(field);
    if (!f || !ds_.active() || ds_.isEmpty())
        return {};
    return f->value();
}

QString DatasetData::displayLabel(const QString &field) const
{
    const db::Field *f = ds_.findField(field);
    // An unknown field is labelled with the name asked for.
    return f ? f->displayLabel() : field;
}

QString DatasetData::displayText(const QString &field) const
{
    const db::Field *f = ds_.findField(field);
    return f && ds_.active() && !ds_.isEmpty() ? f->displayText() : QString();
}

} // namespace gc::report
