#pragma once
// What a document owes once its settlement discount ("Remise Globale", MONT_ESCOM) is taken
// off: the VAT shrinks with the base it was computed on. The program and the stored logic
// (BONS_BU, the balances) count it the same way, to the cent.

#include "platform/base/money.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace gc::core {

// The VAT `vat` of a document whose base after line discounts is `base`, less its share of
// the settlement discount `discount`: vat - round(vat × discount / base), the share rounded to
// the cent half away from zero (as Firebird's ROUND). Exact. No base: the VAT unchanged.
Money proratedVat(Money vat, Money base, Money discount);

// The stamp duty of a cash document (mode 2) that owes `amount` (T: after its discounts, with
// its VAT, before the stamp), as BONS_BU stores it: up to fiscal year 2024 the whole part of
// T × `rate` / 100; from 2025, with a rate above 0, 1 % of |T| above 300, 1.5 % above 30 000,
// 2 % above 100 000, to the cent, at least 5, with the sign of T; none at or below 300 (a
// folder without a year counts as after 2024, as the trigger's comparison with null). The
// screens show this while a document is entered, so that what they show is what is stored.
Money cashStampDuty(Money amount, std::optional<std::int64_t> fiscalYear, Money rate);

// A BONS row's figures in SQL, as the folder's functions DOC_TVA and DOC_DUE count them
// (core/schema/gestion/05_procedures.sql, the one definition the triggers and balances read);
// `alias` prefixes the columns ("B." or empty). Every report, statement and screen that shows
// a document's VAT, what it owes or what remains owed takes it from here.
// The VAT after the settlement discount (proratedVat, DOC_TVA).
QString proratedVatSql(const QString &alias = QString());

// What the row owes with its stamp, before what was paid (DOC_DUE):
// MONT_HT_BRUT - MONT_REMISE - MONT_ESCOM + prorated VAT - ESCTTC + TIMBRE, nulls as 0.
QString dueSql(const QString &alias = QString());

// What remains owed: dueSql less MONT_P.
QString owedSql(const QString &alias = QString());

// The same in C++, for a row read from the database.
Money dueAmount(Money gross, Money lineDiscounts, Money discount, Money vat, Money discountOnTotal, Money stamp);

} // namespace gc::core
