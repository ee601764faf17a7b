#pragma once
// Maintenance walks over the article file: the weighted-average cost rebuilt from the purchase
// history, the expiry-date clean-up, the designations in capitals and the discount flags.
// Each walks the shared ARTICLES as it stands (order, filter, server condition) and posts
// article by article: what was written before a refused post stays.

#include <QString>

namespace gc::core {

class TData1;

// Replays the purchases of every article of ARTICLES to rebuild PMPA and PRIX0, and stamps the
// cost on the outgoing lines (1 < TP < 10) from 01/01/2000 on. Each purchase line counts, even
// when another one of the same article has the same price, quantity and date. False when an
// article's post was refused (the walk stops at that article).
bool recalculateAverageCosts(TData1 &d);

// Empties DDP of every article whose expiry date is empty or on or before 01/01/1960.
bool clearOldExpiryDates(TData1 &d);

// The letters a to z of every DESIGN in capitals (others, accented ones included, kept: the
// folder's character set has no accented capitals). ARTICLES is walked by ART_ID, then set
// back to the company's order on its first row.
bool designationsToCapitals(TData1 &d);
QString asciiUpper(const QString &text);

// The discount flags rebuilt: CASH from the designations, SHP from CASH and DEFAULT_PRICE.
void resetDiscountFlags(TData1 &d);

} // namespace gc::core
