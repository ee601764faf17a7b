/*
 * Turns the company's line order code into one of three orders, and an order into the matching
 * sort list for a dataset or for SQL, each list ending in LIG_ID so that equal keys still give one
 * fixed order.
 */
#include "core/rules/lineorder.h"

#include "core/company.h"

namespace gc::core {

LineOrder lineOrder(const TData1 &data)
{
    switch (Company(data).lineOrderCode()) {
    case 1: return LineOrder::Designation;
    case 2: return LineOrder::Reference;
    default: return LineOrder::Entered;
    }
}

QString lineOrderIndex(LineOrder order)
{
    switch (order) {
    case LineOrder::Designation: return QStringLiteral("DESIGN;LIG_ID");
    case LineOrder::Reference: return QStringLiteral("REFER;LIG_ID");
    case LineOrder::Entered: break;
    }
    return QStringLiteral("LIG_ID");
}

QString lineOrderSql(LineOrder order)
{
    switch (order) {
    // NULLIF makes an empty DESIGN2 null, so that COALESCE falls back to the article's designation
    // for an empty text as it does for a null one.
    case LineOrder::Designation: return QStringLiteral("COALESCE(NULLIF(L.DESIGN2, ''), A.DESIGN), L.LIG_ID");
    case LineOrder::Reference: return QStringLiteral("A.REFER, L.LIG_ID");
    case LineOrder::Entered: break;
    }
    return QStringLiteral("L.LIG_ID");
}

} // namespace gc::core
