/*
 * Keeps a dataset in memory as rows of values under named fields, with a cursor and an optional
 * link to a master dataset. The cursor moves over a list of visible row indexes, which select()
 * builds from the master's current row. Changes to the rows or the link mark that list stale, and
 * it is rebuilt on the next access; a move of the master does not, so first() must be called after
 * it.
 */
#include "platform/report/reportdata.h"

#include "platform/report/pagesetup.h"

#include <algorithm>

namespace gc::report {

MemoryData::MemoryData(QString name, QStringList fields)
    : name_(std::move(name)), fields_(std::move(fields)), labels_(fields_)
{ }

// Checks the whole row before storing it: an unknown, repeated or missing field throws and leaves
// the rows as they were.
void MemoryData::addRow(const std::vector<FieldValue> &row)
{
    std::vector<db::Value> values(fields_.size());
    std::vector<bool> given(fields_.size(), false);
    for (const FieldValue &v : row) {
        const int c = column(v.field);
        if (c < 0)
            throw ReportError(QStringLiteral("Les données %1 n'ont pas de champ %2 (champs : %3).")
                                  .arg(name_, v.field, fields_.join(QStringLiteral(", "))));
        if (given[c])
            throw ReportError(QStringLiteral("Le champ %1 des données %2 est donné deux fois dans une ligne.")
                                  .arg(fields_[c], name_));
        given[c] = true;
        values[c] = v.value;
    }
    QStringList missing;
    for (int c = 0; c < fields_.size(); ++c)
        if (!given[c])
            missing << fields_[c];
    if (!missing.isEmpty())
        throw ReportError(QStringLiteral("Une ligne des données %1 ne donne pas le champ %2.")
                              .arg(name_, missing.join(QStringLiteral(", "))));
    rows_.push_back(std::move(values));
    selected_ = false;
}

void MemoryData::addValues(std::vector<db::Value> row)
{
    // Values go by position: a short row is padded with empty values and a long one is cut.
    row.resize(fields_.size());
    rows_.push_back(std::move(row));
    selected_ = false;
}

void MemoryData::setDisplayLabel(const QString &field, const QString &label)
{
    if (int c = column(field); c >= 0)
        labels_[c] = label;
}

void MemoryData::setMaster(const ReportData *master, QString masterField, QString detailField)
{
    master_ = master;
    masterField_ = std::move(masterField);
    detailField_ = std::move(detailField);
    selected_ = false;
}

int MemoryData::column(const QString &field) const
{
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Without a master all rows are visible. With one, a row needs its link field equal to the
// master's value; an unknown link field gives no rows.
void MemoryData::select() const
{
    visible_.clear();
    const int link = master_ ? column(detailField_) : -1;
    const db::Value key = master_ ? master_->value(masterField_) : db::Value();
    for (int i = 0; i < int(rows_.size()); ++i)
        if (!master_ || (link >= 0 && rows_[i][link] == key))
            visible_.push_back(i);
    selected_ = true;
}

void MemoryData::first()
{
    select();
    pos_ = 0;
}

void MemoryData::next()
{
    if (!selected_)
        select();
    if (pos_ < int(visible_.size()))
        ++pos_;
}

bool MemoryData::eof() const
{
    if (!selected_)
        select();
    return pos_ >= int(visible_.size());
}

int MemoryData::recordCount() const
{
    if (!selected_)
        select();
    return int(visible_.size());
}

bool MemoryData::hasField(const QString &field) const { return column(field) >= 0; }

db::Value MemoryData::value(const QString &field) const
{
    const int c = column(field);
    // eof() must be asked first, as it builds a stale visible_ before empty() looks at it.
    if (c < 0 || (eof() && visible_.empty()))
        return {};
    // Past the end the cursor rests on the last row.
    return rows_[visible_[std::min(pos_, int(visible_.size()) - 1)]][c];
}

QString MemoryData::displayLabel(const QString &field) const
{
    const int c = column(field);
    return c < 0 ? field : labels_[c];
}

// Ignored for an unknown field or past the end. The visible list is not rebuilt, so a row whose
// link field changes stays visible until the next selection.
void MemoryData::setValue(const QString &field, const db::Value &v)
{
    const int c = column(field);
    if (c >= 0 && !eof())
        rows_[visible_[pos_]][c] = v;
}

} // namespace gc::report
