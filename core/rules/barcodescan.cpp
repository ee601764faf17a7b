/*
 * Finds the article behind a scanned text by trying it as typed, then in its 13-character form,
 * then for some callers as a reference, stopping at the first match.
 */
#include "core/rules/barcodescan.h"

#include "core/schema/columns.h"
#include "platform/db/dataset.h"

namespace gc::core {

QString paddedBarcode(const QString &typed)
{
    const qsizetype n = typed.size();
    // Five characters get eight zeros in front.
    if (n >= 1 && n <= 12)
        return QString(13 - n, QLatin1Char('0')) + typed;
    if (n == 13)
        return typed;
    if (n == 14)
        return typed.mid(1);
    // Reached for empty text as well as for 15 characters or more.
    return {};
}

bool locateScannedArticle(gc::db::Dataset &articles, const QString &typed, BarcodeScan caller)
{
    if (typed.isEmpty() || !articles.active())
        return false;
    const auto ci = gc::db::CaseInsensitive;
    const QString barres = QStringLiteral("BARRES");
    if (articles.locate(barres, gc::db::Value(typed), ci))
        return true;
    // An empty padded code would find an article whose barcode is empty text.
    const QString padded = paddedBarcode(typed);
    // Thirteen typed characters come back unchanged, so that lookup runs twice.
    if (!padded.isEmpty() && articles.locate(barres, gc::db::Value(padded), ci))
        return true;
    if (caller == BarcodeScan::EntryScreen || caller == BarcodeScan::Counter)
        return articles.locate(tbl::Articles::Refer, gc::db::Value(typed), ci);
    return false;
}

} // namespace gc::core
