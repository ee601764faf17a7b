#pragma once
// The VAT table of a document and the amounts with taxes of its lines, as the printed documents
// show them: the bases and VAT by rate, a document discount shared out over the rates, each
// line's share of its rate's VAT, and the unit price an amount implies. Money to the cent, exact.

#include "platform/base/money.h"
#include "platform/db/value.h"

#include <QString>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace gc::db {
class Connection;
class Transaction;
} // namespace gc::db

namespace gc::core {

// The VAT table of a document: one row per rate of its lines, in rate order, with the base after
// the line discount and the VAT on it, both signed by the document's sign.
struct VatRow {
    gc::Money rate, base, vat;
};
std::vector<VatRow> vatRows(gc::db::Connection &folder, const gc::db::Value &bonId);
// The same over another line table (OTHERS_LIG of the side documents), read in `transaction`
// (the side documents' own, so that what is being entered prints).
std::vector<VatRow> vatRows(gc::db::Connection &folder, const gc::db::Value &bonId, const QString &linesTable,
                            gc::db::Transaction *transaction);
// The VAT table of a document with a document discount ("Remise Globale"): each rate's base
// less its share of `discount`, each rate's VAT less its share of `vatDiscount` (the VAT the
// discount takes off, MONT_TVA - MONT_TVA2), shares in proportion and to the cent, so that the
// bases add up to the amount before tax and the VATs to the VAT the totals print.
std::vector<VatRow> discountedVatRows(std::vector<VatRow> rows, gc::Money discount, gc::Money vatDiscount);
// The VAT table of a document whose stored totals an older version counted on unrounded lines
// (they differ from what vatRows() adds up): its stored base `storedBase` (gross less line
// discounts) and VAT `storedVat` shared out over the rates in proportion to the unrounded
// amounts of their lines, so that the table agrees with the totals printed beside it.
std::vector<VatRow> vatRowsAsStored(gc::db::Connection &folder, const gc::db::Value &bonId, const QString &linesTable,
                                    gc::db::Transaction *transaction, gc::Money storedBase, gc::Money storedVat);
// `total` shared out in proportion to `weights` (their size), each share to the cent, the cents
// left over to the largest remainders: the shares add up to `total`.
std::vector<gc::Money> shareOut(gc::Money total, const std::vector<gc::Money> &weights);

// The amount with taxes of each line of a document as the forms print it, by LIG_ID: the line's
// amount after its discount (each rounded to the cent) plus its share of the VAT of its rate. The
// shares of a rate add up to that rate's VAT, rounded once on the rate's base, so that the printed
// lines add up to the document's amount with taxes. Unsigned, as the lines print.
std::map<std::int64_t, gc::Money> lineTtcShares(gc::db::Connection &folder, const gc::db::Value &bonId,
                                                const QString &linesTable, gc::db::Transaction *transaction);
// The shares of lines (amount after discount, VAT rate) in their order: the same rule, for tests.
// With the lines' quantities, a cent a rate needs goes to a line of quantity other than 1 when
// there is one: a line of one unit keeps the amount its unit price with taxes says.
std::vector<gc::Money> ttcShares(const std::vector<std::pair<gc::Money, gc::Money>> &lines,
                                 const std::vector<gc::Money> &quantities = {});

// A unit price as printed: `amount` / `quantity` with the fewest decimals (2 to 6) for which
// quantity x price, rounded to the cent, is `amount`; grouped by commas ("3,579.77734").
QString unitPriceText(gc::Money amount, gc::Money quantity);

} // namespace gc::core
