/*
 * Works out the VAT figures a document prints and keeps them in step with its totals to the cent.
 * Lines are read through openLines(), then either added up by rate or given shares of totals
 * already known. shareOut() spreads an amount in whole cents and hands out what division drops, so
 * the shares add up to the amount rounded to the cent. ttcShares() settles the odd cents inside
 * each rate with its own order of preference. A null document id gives an empty result.
 */
#include "core/rules/vatshares.h"

#include "platform/db/statement.h"

#include <algorithm>

namespace gc::core {

namespace {

// Opens `q` on `select` ("%1" the lines table) over the lines of document `bonId`: the side
// documents' lines are in OTHERS_LIG, every other document's in BONS_LIG. The table name comes
// from the form descriptions, never from the user.
void openLines(gc::db::Statement &q, const QString &select, const QString &linesTable, const gc::db::Value &bonId)
{
    // A table name cannot be a bound parameter, so it goes into the text of the query; any name
    // other than OTHERS_LIG falls back to BONS_LIG.
    const QString table =
        linesTable == QLatin1String("OTHERS_LIG") ? QStringLiteral("OTHERS_LIG") : QStringLiteral("BONS_LIG");
    q.setSql(select.arg(table));
    q.setParam(QStringLiteral("BON_ID"), bonId);
    q.open();
}

} // namespace

std::vector<VatRow> vatRows(gc::db::Connection &folder, const gc::db::Value &bonId)
{
    return vatRows(folder, bonId, QStringLiteral("BONS_LIG"), nullptr);
}

std::vector<VatRow> vatRows(gc::db::Connection &folder, const gc::db::Value &bonId, const QString &linesTable,
                            gc::db::Transaction *transaction)
{
    std::vector<VatRow> rows;
    if (bonId.isNull())
        return rows;
    // Grouped by the line's own rate, after the line discount and signed like the document, so
    // that the table adds up to the document's VAT.
    gc::db::Statement q(folder, transaction);
    // The base of a rate adds up its lines, each rounded to the cent as the document's totals do;
    // its VAT is rounded once.
    openLines(
        q,
        QStringLiteral(
            "SELECT D1.TVA, SUM((ROUND(D1.QUANTITE*D1.PRIX, 2) - ROUND(CAST(ROUND(D1.QUANTITE*D1.PRIX, 2) AS NUMERIC(18,2))*D1.RMS/100, 2))*D1.AV) AS MONT_HT"
            " FROM %1 D1 WHERE D1.BON_ID=:BON_ID GROUP BY D1.TVA ORDER BY D1.TVA"),
        linesTable, bonId);
    while (q.fetch()) {
        // The VAT comes from the summed base, not from the lines: three lines of 0.33 at 19 % give
        // 0.99 and 0.1881, so 0.19, where rounding each line's 0.0627 would give 0.18.
        const gc::Money rate = q.value(0).toMoney(), base = q.value(1).toMoney().roundedHalfUp(2);
        rows.push_back({rate, base, (base * rate / 100).roundedHalfUp(2)});
    }
    q.close();
    return rows;
}

std::vector<VatRow> vatRowsAsStored(gc::db::Connection &folder, const gc::db::Value &bonId, const QString &linesTable,
                                    gc::db::Transaction *transaction, gc::Money storedBase, gc::Money storedVat)
{
    std::vector<VatRow> rows;
    if (bonId.isNull())
        return rows;
    gc::db::Statement q(folder, transaction);
    openLines(q,
              QStringLiteral("SELECT COALESCE(TVA, 0), QUANTITE, PRIX, COALESCE(RMS, 0), COALESCE(AV, 1) FROM %1"
                             " WHERE BON_ID=:BON_ID ORDER BY TVA"),
              linesTable, bonId);
    // The unrounded amount after discount of each rate, and its unrounded VAT.
    std::vector<gc::Money> bases, vats;
    while (q.fetch()) {
        const gc::Money rate = q.value(0).toMoney();
        const gc::Money amount = q.value(1).toMoney() * q.value(2).toMoney()
                                 * (gc::Money::fromInt(100) - q.value(3).toMoney()) / 100 * q.value(4).toInt();
        // Relies on the rate order of the query: a change of rate opens a new row. The three
        // vectors grow together, so index i is the same rate in each.
        if (rows.empty() || rows.back().rate != rate) {
            rows.push_back({rate, {}, {}});
            bases.push_back({});
            vats.push_back({});
        }
        bases.back() += amount;
        vats.back() += amount * rate / 100;
    }
    q.close();
    // The computed amounts serve only as weights; the figures returned are cents of the stored
    // totals. Base and VAT are shared separately, so a row's VAT may differ by a cent from its
    // base times its rate.
    const std::vector<gc::Money> b = shareOut(storedBase, bases), v = shareOut(storedVat, vats);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].base = b[i];
        rows[i].vat = v[i];
    }
    return rows;
}

// Largest remainder method: each weight first gets its share cut down to whole cents, then the
// missing cents go one by one to the largest remainders. 10.00 over weights 1, 1, 1 gives 333
// cents each, 999 in all, and the first takes the last cent: 3.34, 3.33, 3.33.
std::vector<gc::Money> shareOut(gc::Money total, const std::vector<gc::Money> &weights)
{
    __extension__ typedef __int128 i128;
    std::vector<gc::Money> out(weights.size());
    if (weights.empty())
        return out;
    const std::int64_t cents = total.roundedHalfUp(2).raw() / (gc::Money::Scale / 100);
    // Sharing is done on the size of the total and the sign put back at the end, so a negative
    // total splits exactly like its positive twin.
    const std::int64_t whole = cents < 0 ? -cents : cents;
    i128 sum = 0;
    // Weights count by size too: one of opposite sign still receives a share with the sign of the
    // total.
    for (const gc::Money &w : weights)
        sum += w.abs().raw();
    std::vector<std::int64_t> share(weights.size());
    std::vector<i128> rest(weights.size());
    std::int64_t given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (sum == 0)
            break;
        // The product of two 64-bit numbers may need 128 bits, and the remainders are only
        // comparable when exact.
        const i128 exact = i128(whole) * weights[i].abs().raw();
        share[i] = std::int64_t(exact / sum);
        rest[i] = exact % sum;
        given += share[i];
    }
    if (sum == 0) {
        share[0] = whole; // no weights: the first row takes it all
        given = whole;
    }
    std::vector<size_t> order(weights.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A stable sort keeps equal remainders in row order, so the same input gives the same split
    // each time.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rest[a] > rest[b]; });
    // Each division drops less than one cent, so fewer cents are left than there are weights and
    // one pass hands them out.
    for (size_t k = 0; given < whole; k = (k + 1) % order.size(), ++given)
        ++share[order[k]];
    for (size_t i = 0; i < weights.size(); ++i)
        out[i] = gc::Money::fromRaw((cents < 0 ? -share[i] : share[i]) * (gc::Money::Scale / 100));
    return out;
}

std::vector<VatRow> discountedVatRows(std::vector<VatRow> rows, gc::Money discount, gc::Money vatDiscount)
{
    std::vector<gc::Money> bases, vats;
    for (const VatRow &r : rows) {
        bases.push_back(r.base);
        vats.push_back(r.vat);
    }
    const std::vector<gc::Money> baseShares = shareOut(discount, bases), vatShares = shareOut(vatDiscount, vats);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].base -= baseShares[i];
        rows[i].vat -= vatShares[i];
    }
    return rows;
}

std::vector<gc::Money> ttcShares(const std::vector<std::pair<gc::Money, gc::Money>> &lines,
                                 const std::vector<gc::Money> &quantities)
{
    // A line without a quantity, as when the list is left empty, does not count as one unit; a
    // quantity of -1 does.
    const auto oneUnit = [&](size_t i) {
        return i < quantities.size() && quantities[i].abs() == gc::Money::fromInt(1);
    };
    const gc::Money cent = gc::Money::fromRaw(gc::Money::Scale / 100);
    std::vector<gc::Money> vat(lines.size()), exact(lines.size());
    std::map<gc::Money, std::vector<size_t>> byRate;
    for (size_t i = 0; i < lines.size(); ++i) {
        exact[i] = lines[i].first * lines[i].second / 100;
        vat[i] = exact[i].roundedHalfUp(2);
        byRate[lines[i].second].push_back(i);
    }
    for (auto &[rate, members] : byRate) {
        gc::Money base, given;
        for (size_t i : members) {
            base += lines[i].first;
            given += vat[i];
        }
        // What rounding line by line missed or gave too much. Three lines of 0.33 at 19 % get 0.06
        // each, 0.18 against the rate's 0.19, so one cent is left and the first line ends at 0.40,
        // the others at 0.39.
        gc::Money left = (base * rate / 100).roundedHalfUp(2) - given;
        if (left.isZero())
            continue;
        // The cents left go to the lines that rounding moved furthest the other way, in line order
        // among equals; lines of one unit last.
        const bool up = left > gc::Money();
        std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) {
            if (oneUnit(a) != oneUnit(b))
                return oneUnit(b);
            // Positive when the line's VAT was rounded down: those lines come first to receive a
            // cent, and the ones rounded up come first to give one back.
            const gc::Money da = exact[a] - vat[a], db = exact[b] - vat[b];
            return up ? da > db : da < db;
        });
        for (size_t k = 0; !left.isZero() && k < members.size(); ++k) {
            vat[members[k]] += up ? cent : -cent;
            left -= up ? cent : -cent;
        }
    }
    std::vector<gc::Money> out(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        out[i] = lines[i].first + vat[i];
    return out;
}

std::map<std::int64_t, gc::Money> lineTtcShares(gc::db::Connection &folder, const gc::db::Value &bonId,
                                                const QString &linesTable, gc::db::Transaction *transaction)
{
    std::map<std::int64_t, gc::Money> shares;
    if (bonId.isNull())
        return shares;
    gc::db::Statement q(folder, transaction);
    openLines(
        q,
        QStringLiteral(
            "SELECT LIG_ID, ROUND(QUANTITE*PRIX, 2) - ROUND(CAST(ROUND(QUANTITE*PRIX, 2) AS NUMERIC(18,2))*RMS/100, 2), COALESCE(TVA, 0),"
            " QUANTITE FROM %1 WHERE BON_ID=:BON_ID ORDER BY LIG_ID"),
        linesTable, bonId);
    // Three lists in step, one entry per line. Reading by LIG_ID fixes which line takes a cent
    // among equals.
    std::vector<std::int64_t> ids;
    std::vector<std::pair<gc::Money, gc::Money>> lines;
    std::vector<gc::Money> quantities;
    while (q.fetch()) {
        ids.push_back(q.value(0).toInt());
        lines.push_back({q.value(1).toMoney().roundedHalfUp(2), q.value(2).toMoney()});
        quantities.push_back(q.value(3).toMoney());
    }
    q.close();
    const std::vector<gc::Money> ttc = ttcShares(lines, quantities);
    for (size_t i = 0; i < ids.size(); ++i)
        shares[ids[i]] = ttc[i];
    return shares;
}

QString unitPriceText(gc::Money amount, gc::Money quantity)
{
    __extension__ typedef __int128 i128;
    const std::int64_t cents = amount.roundedHalfUp(2).raw() / (gc::Money::Scale / 100);
    const std::int64_t q = quantity.raw(); // 1/10000
    if (q == 0)
        return QString();
    // Rounds halves away from zero; the divisor is made positive first so that a negative quantity
    // rounds the same way.
    const auto roundDiv = [](i128 n, i128 d) {
        if (d < 0)
            n = -n, d = -d;
        const i128 h = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
        return h;
    };
    i128 price = 0, pow = 1;
    int decimals = 2;
    // Tries 2 decimals, then more, until the price gives the amount back. For 10.00 over 3, 3.33
    // gives 9.99 and is rejected; 3.333 gives 9.999, which rounds to 10.00, and is kept.
    for (; decimals <= 6; ++decimals) {
        pow = 1;
        for (int k = 0; k < decimals; ++k)
            pow *= 10;
        // price = amount / quantity, in units of 10^-decimals.
        price = roundDiv(i128(cents) * pow * gc::Money::Scale, i128(q) * 100);
        // quantity x price, in cents.
        if (roundDiv(i128(q) * price * 100, i128(gc::Money::Scale) * pow) == cents)
            break;
    }
    // When even 6 decimals do not give the amount back, the loop leaves 7 here while price and pow
    // are still those of 6.
    decimals = std::min(decimals, 6);
    const bool negative = price < 0;
    const i128 a = negative ? -price : price;
    QString whole = QString::number(static_cast<qulonglong>(a / pow));
    // Going from the right keeps the positions still to be visited valid: 1234567 becomes
    // 1234,567, then 1,234,567.
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    // Padded with zeros to the number of decimals, or 5.05 would print as 5.5.
    const QString fraction = QStringLiteral("%1").arg(static_cast<qulonglong>(a % pow), decimals, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + fraction;
}

} // namespace gc::core
