#include "platform/report/datasetdata.h"

#include "platform/db/dataset.h"

namespace gc::report {

DatasetData::DatasetData(db::Dataset &dataset, QString name) : ds_(dataset), name_(std::move(name)) {}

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
    const db::Field *f = ds_.findField(field);
    if (!f || eof())
        return {};
    return f->value();
}

QString DatasetData::displayLabel(const QString &field) const
{
    const db::Field *f = ds_.findField(field);
    return f ? f->displayLabel() : field;
}

QString DatasetData::displayText(const QString &field) const
{
    const db::Field *f = ds_.findField(field);
    return f && !eof() ? f->displayText() : QString();
}

} // namespace gc::report
