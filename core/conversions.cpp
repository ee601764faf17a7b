/*
 * Builds new BONS documents from rows of OTHERS and WEB_ORDERS, and writes a confirmed web sale
 * back to its order. The three builders share one path: read source, lines and company settings
 * into memory, settle questions and refusals, then write header and lines inside one transaction.
 * A quote or purchase order then receives the new id in CONV_BON_ID, which documentMadeFrom reads
 * and keepMarkOfDocumentKept restores after an abandoned entry. For a web order the link is
 * ORDER_ID on the sale; writeBackWebOrder must run before nameWebOrderSale, which looks for the
 * BON_ID it stored.
 */
#include "core/conversions.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/documentops.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"

#include <QDate>
#include <QTime>
#include <array>

namespace gc::core {

using gc::Money;
using gc::db::Statement;
using gc::db::Value;

namespace {

using Row = std::vector<Value>;

// Loads the whole result into memory and closes the statement before returning, so callers can
// question the user or write to the same tables with no cursor left open. The SQL must name its
// single parameter :ID. No match gives an empty vector, not an error.
std::vector<Row> readRows(TData1 &data, const QString &sql, int id)
{
    Statement s(data.FBConnection1);
    s.setSql(sql);
    s.setParam(QStringLiteral("ID"), id);
    s.open();
    std::vector<Row> rows;
    while (s.fetch())
        rows.push_back(s.row());
    s.close();
    return rows;
}

// For queries on a key, where a missing row must stop the operation: it throws with the text
// `missing`, which is decoded as UTF-8. If several rows match, the first is returned and the rest
// are ignored.
Row readRow(TData1 &data, const QString &sql, int id, const char *missing)
{
    std::vector<Row> rows = readRows(data, sql, id);
    if (rows.empty())
        throw gc::db::Error(QString::fromUtf8(missing));
    return rows.front();
}

// What the company record says about new documents, read through its settings.
struct NewDocumentSettings {
    int paymentMode = 1;      // NUM
    QString remark;           // OBS
    bool averageCost = false; // STOCK "1": lines cost the article's average cost
    int wholesaleLevel = 0;   // PRIXGR: the price level of a document without its own
};

NewDocumentSettings company(TData1 &data)
{
    const Company firm(data);
    // The values fill NewDocumentSettings by position, so their order must follow the order of its
    // fields. The cost basis is trimmed before the comparison: " 1 " selects the average cost, any
    // other text the other cost.
    return {firm.defaultPaymentMode(), firm.defaultRemark().trimmed(), firm.costBasis().trimmed() == QLatin1String("1"),
            firm.wholesalePrice()};
}

// The host's currentUserId is tested before it is called, and 0 stands for the user when the host
// supplies none.
int currentUser(TData1 &data) { return data.host().currentUserId ? data.host().currentUserId() : 0; }

int newDocumentId(TData1 &data)
{
    // The id is drawn before the header is inserted because the lines and the source's mark need
    // it too. Generators work outside transactions, so a document that is rolled back leaves a gap
    // in the ids; nothing may count on them being consecutive.
    return int(data.FBConnection1.nextGeneratorValue(QStringLiteral("BONS_BON_ID_GEN")));
}

// Writes `columns` (name, value) into the new or existing document `id`.
void writeHeader(TData1 &data, int id, bool insert, const std::vector<std::pair<const char *, Value>> &columns)
{
    // Column names go into the SQL text itself and only the values are bound, so names must be
    // constants from the code, never input. BON_ID is added here and must not be in `columns`,
    // which must hold at least one entry. With TP and AV, an insert reads "INSERT INTO BONS
    // (BON_ID, TP,AV) VALUES (:BON_ID, :TP,:AV)".
    QStringList names, params;
    for (const auto &[name, value] : columns) {
        names << QString::fromLatin1(name);
        params << QStringLiteral(":") + QString::fromLatin1(name);
    }
    QString sql;
    if (insert) {
        sql = QStringLiteral("INSERT INTO BONS (BON_ID, %1) VALUES (:BON_ID, %2)")
                  .arg(names.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    } else {
        QStringList sets;
        for (int i = 0; i < names.size(); ++i)
            sets << names[i] + QLatin1Char('=') + params[i];
        // An update touches only the columns given: the others keep their stored values. With TP
        // and AV the list becomes "TP=:TP,AV=:AV". An id that matches no document changes nothing
        // and raises no error here.
        sql = QStringLiteral("UPDATE BONS SET %1 WHERE BON_ID=:BON_ID").arg(sets.join(QLatin1Char(',')));
    }
    Statement s(data.FBConnection1);
    s.setSql(sql);
    s.setParam(QStringLiteral("BON_ID"), id);
    for (const auto &[name, value] : columns)
        s.setParam(QString::fromLatin1(name), value);
    s.execute();
}

// Unlike writeHeader, this adds no key of its own: the caller must put BON_ID among the columns. A
// column left out is left to the database, which saleFromQuote uses for lines without a cost.
void insertLine(TData1 &data, const std::vector<std::pair<const char *, Value>> &columns)
{
    QStringList names, params;
    for (const auto &[name, value] : columns) {
        names << QString::fromLatin1(name);
        params << QStringLiteral(":") + QString::fromLatin1(name);
    }
    Statement s(data.FBConnection1);
    s.setSql(QStringLiteral("INSERT INTO BONS_LIG (%1) VALUES (%2)")
                 .arg(names.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    for (const auto &[name, value] : columns)
        s.setParam(QString::fromLatin1(name), value);
    s.execute();
}

// Replaces whatever mark the source had, so the latest document made is the one remembered. The
// builders call it last within their transaction, so that a document rolled back leaves no mark
// behind.
void markConverted(TData1 &data, int sourceId, int madeId)
{
    Statement s(data.FBConnection1);
    s.setSql(QStringLiteral("UPDATE OTHERS SET CONV_BON_ID=:MADE WHERE BON_ID=:ID"));
    s.setParam(QStringLiteral("MADE"), madeId);
    s.setParam(QStringLiteral("ID"), sourceId);
    s.execute();
}

// Keeps NULL out of figures and ids that are to be stored or converted; any other value passes
// through unchanged.
Value orZero(const Value &v) { return v.isNull() ? Value(0) : v; }

// The discount of customer `id`'s card; none without one.
Money customerDiscount(TData1 &data, int id)
{
    const std::vector<Row> rows = readRows(data, QStringLiteral("SELECT RMS FROM TIERS WHERE TIERE_ID=:ID"), id);
    return rows.empty() ? Money() : orZero(rows.front()[0]).toMoney();
}

// The prices and discounts a document made by a user without "Prix de vente" carries over: the
// source's where they are those of the price list, the list's otherwise. The list's price of a
// line is its article's price at the document's level (the company's wholesale level for a
// document without one), none for a composite or a free-unit line, as an entry screen fills it;
// its discount is the customer's own (RMS of the card), none for an article sold without
// discount. The document's discount is never carried over.
struct ListedPrices {
    // Not tested by of(): the caller checks it and calls of() only when it is true. When it is
    // false, customerDiscount is left at zero without being read.
    bool only = false;
    int level = -1;         // the source's CAT_ID
    int wholesaleLevel = 0; // the company's PRIXGR
    Money customerDiscount; // TIERS.RMS

    // `prices` PRIX0..PRIX4 of the article of type `articleType`; `lineState` the line's ST.
    std::pair<Money, Money> of(const std::array<Money, 5> &prices, ArticleType articleType, bool noDiscount,
                               LineState lineState, Money price, Money discount) const
    {
        // A level outside 0 to 4, including the -1 that stands for no level, falls back to the
        // company's. That one may be out of range too, so it is checked again before indexing; the
        // listed price is then zero.
        int cat = level;
        if (cat < 0 || cat > 4)
            cat = wholesaleLevel;
        // The comparison relies on the order of the ArticleType enumerators: Composite and those
        // placed after it have no list price. Inserting or reordering enumerators changes which
        // articles are priced here.
        const bool priced = lineState != LineState::FreeUnits && articleType < ArticleType::Composite;
        const Money listedPrice = priced && cat >= 0 && cat <= 4 ? prices[std::size_t(cat)] : Money();
        const Money listedDiscount = noDiscount || lineState == LineState::FreeUnits ? Money() : customerDiscount;
        // Example: level -1, wholesale level 1, PRIX1 90, card discount 3. A line at price 80 with
        // discount 5 becomes 90 with 3. With discount 0 it becomes 90 with 0, because a zero
        // discount is kept even when the card grants one.
        return {price == listedPrice ? price : listedPrice,
                discount == listedDiscount || discount.isZero() ? discount : listedDiscount};
    }
};

// The header of a delivered, unvalidated document of kind `kind` (BONS.TP) made today from another one,
// followed by the columns it takes from its source.
std::vector<std::pair<const char *, Value>> convertedHeader(TData1 &data, const NewDocumentSettings &firm, int kind,
                                                            const QDate &today,
                                                            std::initializer_list<std::pair<const char *, Value>> from)
{
    // The order of the columns is free, since writeHeader binds by name, but `from` must not
    // repeat one of these names: it would then stand twice in the INSERT. Both dates come from the
    // caller's `today`, so the header and its lines carry the same day even when the work runs
    // past midnight.
    std::vector<std::pair<const char *, Value>> columns {{tbl::Bons::Ok, 0},
                                                         {tbl::Bons::Es, 0},
                                                         {tbl::Bons::Tp, kind},
                                                         {"AV", 1},
                                                         {tbl::Bons::Rg, 0},
                                                         {tbl::Bons::BonDate, today},
                                                         {tbl::Bons::DateLiv, today},
                                                         {tbl::Bons::Heure, QTime::currentTime()},
                                                         {tbl::Bons::Valid, 0},
                                                         {tbl::Bons::PcName, data.pcName()},
                                                         {tbl::Bons::RegId, firm.paymentMode},
                                                         {tbl::Bons::Obs, firm.remark},
                                                         {tbl::Bons::Livred, 1}};
    columns.insert(columns.end(), from);
    return columns;
}

} // namespace

MadeDocument documentMadeFrom(TData1 &data, int sourceId)
{
    MadeDocument made;
    // The inner join on BONS is what tests that the document still exists. A mark left pointing to
    // a deleted document returns no row, and the result stays at bonId 0, which tests as false.
    const std::vector<Row> rows =
        readRows(data,
                 QStringLiteral("SELECT B.BON_ID, B.BON_NUM FROM OTHERS O JOIN BONS B ON B.BON_ID = O.CONV_BON_ID "
                                "WHERE O.BON_ID=:ID"),
                 sourceId);
    if (!rows.empty()) {
        made.bonId = int(rows.front()[0].toInt());
        made.number = rows.front()[1].toInt();
    }
    return made;
}

void keepMarkOfDocumentKept(TData1 &data, int sourceId, int madeId, int previousId)
{
    Statement s(data.FBConnection1);
    // The subquery gives NULL when the previous document no longer exists, which clears the mark.
    // Example: source 10 had document 5, then 8 was made from it. If 8 is gone the mark returns to
    // 5; if 8 exists nothing changes. Requiring CONV_BON_ID to be still 8 protects a mark set
    // since by another conversion.
    s.setSql(QStringLiteral("UPDATE OTHERS SET CONV_BON_ID = (SELECT B.BON_ID FROM BONS B WHERE B.BON_ID = :PREVIOUS) "
                            "WHERE BON_ID = :ID AND CONV_BON_ID = :MADE "
                            "AND NOT EXISTS (SELECT 1 FROM BONS B WHERE B.BON_ID = :GONE)"));
    s.setParam(QStringLiteral("PREVIOUS"), previousId);
    s.setParam(QStringLiteral("ID"), sourceId);
    s.setParam(QStringLiteral("MADE"), madeId);
    s.setParam(QStringLiteral("GONE"), madeId);
    s.execute();
}

SaleFromQuote saleFromQuote(TData1 &data, int quoteId, const std::function<bool(const ShortLine &)> &useAvailable)
{
    // TP=3 is part of the condition, so the id of another kind of document in OTHERS is refused as
    // not found instead of being turned into a sale.
    const Row quote = readRow(data,
                              QStringLiteral("SELECT TIERE_ID, MONT_HT_BRUT, MONT_TVA, MONT_ESCOM, MONT_REMISE, BCM, "
                                             "MONT_P, TIMBRE, N_CHEQUE, USER_ID, CAT_ID FROM OTHERS "
                                             "WHERE BON_ID=:ID AND TP=3"),
                              quoteId, "Proforma introuvable");
    const NewDocumentSettings firm = company(data);
    // A user without "Prix de vente" gives no price of their own through a quote either.
    const bool listedOnly = loginState().Rights.listedPricesOnly();
    // A quote without CAT_ID passes -1, which makes of() use the wholesale level. The customer's
    // card is read only for a user held to the listed prices.
    const ListedPrices listed {listedOnly, quote[10].isNull() ? -1 : int(quote[10].toInt()), firm.wholesaleLevel,
                               listedOnly ? customerDiscount(data, int(orZero(quote[0]).toInt())) : Money()};

    // The lines as they will be sold; the questions come before anything is written.
    struct Line {
        Value article, rate, price, discount, kind, cost, designation;
        Money quantity;
    };
    std::vector<Line> sold;
    SaleFromQuote result;
    // The loop reads these columns by position, so a new one belongs at the end of the list. The
    // left join keeps lines whose article does not exist; A.ART_ID, r[11], is then NULL and serves
    // as the test for that. TRIE gives the line order and LIG_ID settles equal values.
    const std::vector<Row> lines = readRows(
        data,
        QStringLiteral("SELECT L.ART_ID, L.TVA, L.QUANTITE, L.PRIX, L.RMS, COALESCE(L.ST, A.ST, 0), L.DESIGN2, "
                       "A.DESIGN, A.STOCK, A.PMPA, A.PRIX0, A.ART_ID, A.PRIX1, A.PRIX2, A.PRIX3, A.PRIX4, "
                       "A.CASH, A.ST "
                       "FROM OTHERS_LIG L LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID "
                       "WHERE L.BON_ID=:ID ORDER BY L.TRIE, L.LIG_ID"),
        quoteId);
    for (const Row &r : lines) {
        Line l {r[0], r[1], r[3], orZero(r[4]), r[5], Value(), r[6], r[2].toMoney()};
        // Without an article row there is no price list to compare with, so such a line keeps the
        // quote's price and discount even for a restricted user.
        if (listed.only && !r[11].isNull()) {
            const std::array<Money, 5> prices {r[10].toMoney(), r[12].toMoney(), r[13].toMoney(), r[14].toMoney(),
                                               r[15].toMoney()};
            const auto [price, discount] =
                listed.of(prices, fromCode<ArticleType>(r[17].toInt()), r[16].toInt() > 0,
                          fromCode<LineState>(orZero(r[5]).toInt()), l.price.toMoney(), l.discount.toMoney());
            l.price = Value(price);
            l.discount = Value(discount);
        }
        const Money stock = r[8].toMoney();
        // Example: 10 wanted with 4 in stock asks the caller; yes sells 4, no keeps 10. With 0 or
        // less in stock the line goes to leftOut without a question. An empty `useAvailable`
        // counts as no.
        if (l.quantity > stock) {
            ShortLine s {int(r[0].toInt()), r[6].toString().trimmed().isEmpty() ? r[7].toString() : r[6].toString(),
                         l.quantity, stock};
            if (stock <= Money()) {
                result.leftOut.push_back(s);
                continue;
            }
            if (useAvailable && useAvailable(s))
                l.quantity = stock;
        }
        // Takes PMPA or PRIX0 according to the company's setting. A line without an article row
        // keeps a null cost, and the insert below then omits the column.
        if (!r[11].isNull())
            l.cost = firm.averageCost ? r[9] : r[10];
        sold.push_back(std::move(l));
    }
    // Returns before an id is drawn or anything is written: saleId stays 0 and leftOut tells the
    // caller which lines lacked stock. A quote without lines ends here too, with leftOut empty.
    if (sold.empty())
        return result;

    // All questions have been answered by now, so the transaction does not wait for the user. The
    // id returned by the lambda comes back as the result of inOneTransaction.
    result.saleId = inOneTransaction(data.FBConnection1, [&] {
        const int id = newDocumentId(data);
        const QDate today = QDate::currentDate();
        writeHeader(data, id, true,
                    convertedHeader(data, firm, 2, today,
                                    {{tbl::Bons::TiereId, quote[0]},
                                     {tbl::Bons::MontHtBrut, quote[1]},
                                     {tbl::Bons::MontTva, quote[2]},
                                     {tbl::Bons::MontEscom, listed.only ? Value(Money()) : quote[3]},
                                     {tbl::Bons::MontRemise, quote[4]},
                                     {tbl::Bons::Bcm, quote[5]},
                                     {tbl::Bons::MontP, quote[6]},
                                     {tbl::Bons::Timbre, quote[7]},
                                     {tbl::Bons::NCheque, quote[8]},
                                     {tbl::Bons::UserId, quote[9]},
                                     {tbl::Bons::CatId, quote[10]}}));
        // Lines are renumbered from 1 instead of keeping the quote's TRIE, so those left out make
        // no gap: if the second of three is dropped, the others become 1 and 2.
        int n = 0;
        for (const Line &l : sold) {
            std::vector<std::pair<const char *, Value>> columns {{"BON_ID", id},
                                                                 {"TP", 2},
                                                                 {"AV", 1},
                                                                 {tbl::BonsLig::ArtId, l.article},
                                                                 {"TVA", l.rate},
                                                                 {tbl::BonsLig::Quantite, l.quantity},
                                                                 {tbl::BonsLig::Prix, l.price},
                                                                 {tbl::BonsLig::Rms, l.discount},
                                                                 {tbl::BonsLig::St, l.kind},
                                                                 {tbl::BonsLig::Trie, ++n},
                                                                 {tbl::BonsLig::Es, -1},
                                                                 {tbl::BonsLig::Design2, l.designation},
                                                                 {tbl::BonsLig::BonDate, today}};
            if (!l.cost.isNull())
                columns.emplace_back(tbl::BonsLig::Pmpa, l.cost);
            insertLine(data, columns);
        }
        markConverted(data, quoteId, id);
        return id;
    });
    return result;
}

int purchaseFromOrder(TData1 &data, int orderId)
{
    const Row order = readRow(data,
                              QStringLiteral("SELECT TIERE_ID, BCM, N_CHEQUE, USER_ID FROM OTHERS "
                                             "WHERE BON_ID=:ID AND TP=1"),
                              orderId, "Bon de commande introuvable");
    const NewDocumentSettings firm = company(data);
    // The two COALESCE calls prefer opposite sides. The rate comes from the article first: with 19
    // on the article and 9 on the line, the purchase takes 19, and 9 only if the article has no
    // rate or no longer exists. The kind comes from the line first, then the article, then 0.
    const std::vector<Row> lines = readRows(
        data,
        QStringLiteral("SELECT L.ART_ID, L.QUANTITE, L.PRIX, L.RMS, COALESCE(A.TVA, L.TVA), COALESCE(L.ST, A.ST, 0) "
                       "FROM OTHERS_LIG L LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID "
                       "WHERE L.BON_ID=:ID ORDER BY L.TRIE, L.LIG_ID"),
        orderId);
    // There is no test for empty lines as in saleFromQuote: an order without lines still gives a
    // purchase, with its header alone.
    return inOneTransaction(data.FBConnection1, [&] {
        const int id = newDocumentId(data);
        const QDate today = QDate::currentDate();
        writeHeader(data, id, true,
                    convertedHeader(data, firm, 1, today,
                                    {{tbl::Bons::TiereId, orZero(order[0])},
                                     {tbl::Bons::Bcm, order[1]},
                                     {tbl::Bons::NCheque, order[2]},
                                     {tbl::Bons::UserId, orZero(order[3])},
                                     {tbl::Bons::CatId, 0}}));
        int n = 0;
        for (const Row &r : lines)
            insertLine(data, {{tbl::BonsLig::BonId, id},
                              {"TP", 1},
                              {"AV", 1},
                              {tbl::BonsLig::Trie, ++n},
                              {tbl::BonsLig::Es, 1},
                              {tbl::BonsLig::ArtId, r[0]},
                              {tbl::BonsLig::Quantite, r[1]},
                              {tbl::BonsLig::Prix, r[2]},
                              {tbl::BonsLig::Rms, orZero(r[3])},
                              {"TVA", r[4]},
                              {tbl::BonsLig::St, r[5]},
                              {tbl::BonsLig::BonDate, today}});
        markConverted(data, orderId, id);
        return id;
    });
}

int saleFromWebOrder(TData1 &data, int orderId)
{
    // WEB_ORDERS.USER_ID is matched with TIERE_ID, so it identifies the customer, not a user of
    // the program; it goes into the sale's customer column, while the sale's user is currentUser.
    // The left join still finds an order whose customer has no card, with level and discount NULL.
    const Row order = readRow(data,
                              QStringLiteral("SELECT W.USER_ID, W.NOTES, T.CAT_ID, T.RMS FROM WEB_ORDERS W "
                                             "LEFT JOIN TIERS T ON T.TIERE_ID = W.USER_ID WHERE W.ORDER_ID=:ID"),
                              orderId, "Commande introuvable");
    // Looking for a sale already tied to the order keeps a repeated processing from making a
    // second one. If there are several, the lowest BON_ID is taken.
    const std::vector<Row> earlier =
        readRows(data, QStringLiteral("SELECT BON_ID FROM BONS WHERE ORDER_ID=:ID AND TP=2 ORDER BY BON_ID"), orderId);
    const std::vector<Row> items =
        readRows(data,
                 QStringLiteral("SELECT PRODUCT_ID, QUANTITY, PRICE, DISCOUNT_PERCENTAGE, IS_FREE_UNIT "
                                "FROM WEB_ORDER_ITEMS WHERE ORDER_ID=:ID ORDER BY ORDER_ITEM_ID"),
                 orderId);
    const NewDocumentSettings firm = company(data);
    // The sale left for the order is rewritten: not while another workstation modifies it.
    if (!earlier.empty()) {
        // Checked before the transaction begins, so a refusal leaves the existing sale and its
        // lines as they were.
        const QString holder =
            otherWorkstationModifying(data.FBConnection1, int(earlier.front()[0].toInt()), data.pcName());
        if (!holder.isEmpty())
            throw gc::db::Error(documentBeingModifiedText(holder));
    }
    return inOneTransaction(data.FBConnection1, [&] {
        const bool fresh = earlier.empty();
        const int id = fresh ? newDocumentId(data) : int(earlier.front()[0].toInt());
        const QDate today = QDate::currentDate();
        // The full column list is written for a reused sale too, because an update leaves unnamed
        // columns alone: the zero amounts here replace those of the earlier processing. The order
        // id is stored twice, as ORDER_ID, which the search above relies on, and as text in BCM:
        // order 57 gives "57".
        writeHeader(data, id, fresh,
                    {{tbl::Bons::Ok, 0},
                     {tbl::Bons::Es, 0},
                     {"TP", 2},
                     {"AV", 1},
                     {tbl::Bons::Rg, 0},
                     {tbl::Bons::Valid, 0},
                     {tbl::Bons::Livred, 0},
                     {tbl::Bons::BonDate, today},
                     {tbl::Bons::DateLiv, today},
                     {tbl::Bons::Heure, QTime::currentTime()},
                     {tbl::Bons::OrderId, orderId},
                     {tbl::Bons::TiereId, order[0]},
                     {tbl::Bons::UserId, currentUser(data)},
                     {tbl::Bons::PcName, data.pcName()},
                     {tbl::Bons::RegId, firm.paymentMode},
                     {tbl::Bons::MontTva, Money()},
                     {tbl::Bons::MontEscom, Money()},
                     {tbl::Bons::MontRemise, Money()},
                     {tbl::Bons::MontP, Money()},
                     {tbl::Bons::Timbre, Money()},
                     {tbl::Bons::Bcm, QString::number(orderId)},
                     {tbl::Bons::CatId, order[2]},
                     {tbl::Bons::Esc, order[3]},
                     {tbl::Bons::Obs, order[1]}});
        {
            // Removes the lines of an earlier processing, which would otherwise be doubled by the
            // inserts below. For a new id it matches nothing. Being in the same transaction, the
            // old lines come back if an insert fails.
            Statement del(data.FBConnection1);
            del.setSql(QStringLiteral("DELETE FROM BONS_LIG WHERE BON_ID=:ID"));
            del.setParam(QStringLiteral("ID"), id);
            del.execute();
        }
        int n = 0;
        for (const Row &it : items) {
            // Free units are given: no price and no discount, whatever the shop wrote.
            const bool freeUnit = it[4].toInt() == 1;
            insertLine(data, {{tbl::BonsLig::BonId, id},
                              {"TP", 2},
                              {"AV", 1},
                              {tbl::BonsLig::ArtId, it[0]},
                              {"TVA", 0},
                              {tbl::BonsLig::Quantite, it[1]},
                              {tbl::BonsLig::Es, -1},
                              {tbl::BonsLig::Prix, freeUnit ? Value(Money()) : orZero(it[2])},
                              {tbl::BonsLig::Rms, freeUnit ? Value(Money()) : orZero(it[3])},
                              {tbl::BonsLig::St, freeUnit ? -1 : 0},
                              {tbl::BonsLig::Trie, ++n},
                              {tbl::BonsLig::BonDate, today}});
        }
        return id;
    });
}

namespace {

// Gives 0 when the column is absent or the dataset is closed or empty, so the caller can treat all
// these cases as a sale without a web order.
std::int64_t headerInteger(const gc::db::Dataset &h, const char *column)
{
    gc::db::Field *f = h.findField(QString::fromLatin1(column));
    return f && h.active() && !h.isEmpty() ? f->asInteger() : 0;
}

} // namespace

void writeBackWebOrder(TData1 &d, gc::db::Dataset &h, gc::db::Dataset &l)
{
    const int orderId = int(headerInteger(h, tbl::Bons::OrderId));
    if (orderId <= 0)
        return;
    // The items are written from the lines as stored: a failed re-read stops it here.
    l.refresh();
    auto field = [](const gc::db::Dataset &ds, const char *name) -> gc::db::Field & {
        return ds.fieldByName(QString::fromLatin1(name));
    };
    // Web-order quantities are whole numbers: check every line before anything is rewritten.
    for (int r = 0; r < l.recordCount(); ++r) {
        // raw() is the amount in units of 1/Scale, so a whole quantity leaves no remainder. If
        // Scale were 100, 2.5 would be 250 and leave 50. All lines are checked before the
        // transaction starts, and the truncation further down therefore loses nothing.
        const Money q = l.valueAt(r, field(l, tbl::BonsLig::Quantite)).toMoney();
        if (q.raw() % Money::Scale != 0) {
            gc::hooks::showError(QStringLiteral("Commande web : les quantités doivent être des nombres entiers."));
            throw gc::db::Abort();
        }
    }
    const QString status = QStringLiteral("order_accepted_with_modify_by_system");
    const int bonId = int(headerInteger(h, tbl::Bons::BonId));
    const QString number = h.active() && !h.isEmpty() ? field(h, tbl::Bons::BonNum).asString() : QString();
    // The order's items are replaced as a whole: one transaction, all or nothing.
    gc::db::Transaction t(d.FBConnection1);
    t.start();
    try {
        Statement find(d.FBConnection1, &t);
        find.setSql(QStringLiteral("SELECT COUNT(*) FROM WEB_ORDERS WHERE ORDER_ID = :ID"));
        find.setParam(QStringLiteral("ID"), orderId);
        // If the order no longer exists, no items are deleted or inserted, since they would belong
        // to no order. The function still goes on to set the status on the sale's header.
        const bool found = find.scalar().toInt() > 0;
        if (found) {
            Statement up(d.FBConnection1, &t);
            up.setSql(QStringLiteral("UPDATE WEB_ORDERS SET BON_ID = :BON, BON_CODE = :CODE, LAST_EDITED_BY = :BY, "
                                     "STATUS = :STATUS WHERE ORDER_ID = :ID"));
            up.setParam(QStringLiteral("BON"), bonId);
            up.setParam(QStringLiteral("CODE"), number);
            // The user's id is stored negated: user 7 is written as -7.
            up.setParam(QStringLiteral("BY"), -int(loginState().CurrentUserId));
            up.setParam(QStringLiteral("STATUS"), status);
            up.setParam(QStringLiteral("ID"), orderId);
            up.execute();
            Statement del(d.FBConnection1, &t);
            del.setSql(QStringLiteral("DELETE FROM WEB_ORDER_ITEMS WHERE ORDER_ID = :ID"));
            del.setParam(QStringLiteral("ID"), orderId);
            del.execute();
            Statement ins(d.FBConnection1, &t);
            // The items get new ORDER_ITEM_ID values at each write-back, so an id kept from before
            // no longer finds its item. They are drawn in line order, and saleFromWebOrder sorts
            // by them, so the order of the lines is preserved. One statement serves all lines;
            // every parameter is set again for each.
            ins.setSql(
                QStringLiteral("INSERT INTO WEB_ORDER_ITEMS (ORDER_ITEM_ID, ORDER_ID, PRODUCT_ID, QUANTITY, PRICE, "
                               "DISCOUNT_PERCENTAGE, IS_FREE_UNIT) VALUES (GEN_ID(WEB_ORDER_ITEMS_GEN, 1), "
                               ":O, :P, :Q, :PR, :D, :F)"));
            for (int r = 0; r < l.recordCount(); ++r) {
                ins.setParam(QStringLiteral("O"), orderId);
                ins.setParam(QStringLiteral("P"), l.valueAt(r, field(l, tbl::BonsLig::ArtId)));
                ins.setParam(QStringLiteral("Q"),
                             std::int64_t(l.valueAt(r, field(l, tbl::BonsLig::Quantite)).toMoney().truncated()));
                ins.setParam(QStringLiteral("PR"), l.valueAt(r, field(l, tbl::BonsLig::Prix)));
                ins.setParam(QStringLiteral("D"), l.valueAt(r, field(l, tbl::BonsLig::Rms)));
                ins.setParam(QStringLiteral("F"),
                             fromCode<LineState>(l.valueAt(r, field(l, "ST")).toInt()) == LineState::FreeUnits ? 1 : 0);
                ins.execute();
            }
        }
        t.commit();
    } catch (...) {
        // The transaction may already have ended when the error arrives, hence the test. A failure
        // of the rollback itself is swallowed so that the caller receives the first error, the one
        // that explains what happened.
        if (t.active()) {
            try {
                t.rollback();
            } catch (...) { }
        }
        throw;
    }
    // The order is already committed at this point, so a list that cannot be re-read must not make
    // the write-back look failed; its error is dropped. Closed lists are left closed.
    for (gc::db::Dataset *o : {&d.ORDERS, &d.ORDERS_LIG}) {
        try {
            if (o->active())
                o->refresh();
        } catch (...) { }
    }
    // Done after the commit, so a write-back that was rolled back leaves the header's status as it
    // was. If the header is already being edited, the post also saves the changes pending in it.
    if (!h.isEditing())
        h.edit();
    field(h, tbl::Bons::Status).setAsString(status);
    h.post();
}

// Requiring BON_ID to match leaves the order alone when it names another sale. It also means
// writeBackWebOrder must have stored that BON_ID first: otherwise no row matches and the code
// stays unchanged, without an error.
void nameWebOrderSale(TData1 &data, int orderId, int bonId, const QString &number)
{
    Statement code(data.FBConnection1);
    code.setSql(QStringLiteral("UPDATE WEB_ORDERS SET BON_CODE = :CODE WHERE ORDER_ID = :ID AND BON_ID = :BON"));
    code.setParam(QStringLiteral("CODE"), number);
    code.setParam(QStringLiteral("ID"), orderId);
    code.setParam(QStringLiteral("BON"), bonId);
    code.execute();
}

} // namespace gc::core
