// The rules' reads of stored columns: the one list of columns an older folder may lack, and the
// failure that names any other missing column.

#include "core/rules/fields_p.h"

#include <cstring>

namespace gc::core::rules {

namespace {

// A column of this list reads as empty where the dataset lacks it. Each came with a later
// release and is read from a table the documents select whole (`B.*`, `F.*`): a folder the update
// run has not reached yet (it waits while another workstation is attached) opens without it, and
// no open-time repair adds it since no query fails. A column a query names is repaired when the
// query fails, so never lacks: it has no place here. Add one only with its reason.
struct MayLack {
    gc::tbl::Column column;
    const char *why;
};
constexpr MayLack kOlderFolderMayLack[] = {
    {gc::tbl::Bons::Valid, "a sale's confirmation by an administrator; none before, reads as not confirmed"},
    {gc::tbl::Bons::Escttc, "the settlement discount with taxes; none before, reads as no discount"},
    {gc::tbl::Bons::MontTva0, "the VAT before the document's discount; none before, reads as 0"},
    {gc::tbl::Bons::SubTotal1, "the sale's sub-totals by family; none before, no sub-total label"},
    {gc::tbl::Bons::SubTotal2, "as SUB_TOTAL1"},
    {gc::tbl::Bons::SubTotal3, "as SUB_TOTAL1"},
    {gc::tbl::BonsLig::InArtId, "the composite a component line belongs to; none before, no component line"},
};

} // namespace

MissingColumn::MissingColumn(const gc::db::Dataset &ds, const char *column)
    : std::logic_error(
        QStringLiteral("Colonne « %1 » absente de %2").arg(QString::fromLatin1(column), ds.name()).toStdString()),
      message_(QString::fromUtf8(what()))
{ }

bool olderFolderMayLack(const char *column)
{
    for (const MayLack &m : kOlderFolderMayLack)
        if (std::strcmp(m.column.name(), column) == 0)
            return true;
    return false;
}

std::vector<gc::tbl::Column> columnsAnOlderFolderMayLack()
{
    std::vector<gc::tbl::Column> out;
    for (const MayLack &m : kOlderFolderMayLack)
        out.push_back(m.column);
    return out;
}

const gc::db::Value &storedValue(const gc::db::Dataset &ds, gc::tbl::Column column)
{
    static const gc::db::Value none;
    if (const gc::db::Field *f = ds.findField(QString::fromLatin1(column.name())))
        return f->value();
    if (olderFolderMayLack(column.name()))
        return none;
    throw MissingColumn(ds, column.name());
}

} // namespace gc::core::rules
