#pragma once
// What a document owes once its settlement discount ("Remise Globale", MONT_ESCOM) is taken
// off: the VAT shrinks with the base it was computed on. The program and the stored logic
// (BONS_BU, the balances) count it the same way, to the cent.

#include "platform/base/money.h"

#include <QString>

namespace gc::core {

// The VAT `vat` of a document whose base after line discounts is `base`, less its share of
// the settlement discount `discount`: vat - round(vat × discount / base), the share rounded to
// the cent half away from zero (as Firebird's ROUND). Exact. No base: the VAT unchanged.
Money proratedVat(Money vat, Money base, Money discount);

// The same for a BONS row in SQL; `alias` prefixes the columns ("B." or empty).
QString proratedVatSql(const QString &alias = QString());

// The amount a BONS row owes with its stamp, before what was paid:
// MONT_HT_BRUT - MONT_REMISE - MONT_ESCOM + prorated VAT - ESCTTC + TIMBRE, nulls as 0.
QString dueSql(const QString &alias = QString());

} // namespace gc::core
