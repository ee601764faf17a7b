// Maintenance walks over the article file.

#include "core/rules/articlecost.h"

#include "core/company.h"
#include "core/data.h"
#include "core/database/update.h"
#include "core/schema/columns.h"
#include "platform/db/statement.h"

#include <QDate>

namespace gc::core {

using gc::db::Connection;
using gc::db::Dataset;
using gc::db::Field;
using gc::db::Statement;
using gc::db::Value;

namespace {

// Gives 0 both for a column the dataset lacks and for a null, so the cost arithmetic needs no null
// case.
double number(Dataset &ds, const char *name)
{
    Field *f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asMoney().toDouble() : 0.0;
}

// A setting that is empty or names no field of ARTICLES leaves the present order as it is.
void applyCompanyOrder(TData1 &d)
{
    const QString ets = Company(d).articleOrder().trimmed();
    Dataset &a = d.ARTICLES;
    if (!ets.isEmpty() && a.findField(ets))
        a.setIndexFieldNames(ets);
}

// Posts the article being edited; false (edit cancelled) when the rules refuse it.
bool postArticle(Dataset &a)
{
    if (a.post())
        return true;
    // A refused post can leave the row in edit; cancelling drops its changes so that the dataset
    // is not left half edited.
    if (a.isEditing())
        a.cancel();
    return false;
}

} // namespace

bool recalculateAverageCosts(TData1 &d)
{
    Connection &db = d.FBConnection1;
    Dataset &a = d.ARTICLES;

    // Runs before the stamps below, which filter on the line's own BON_DATE: a line with a null
    // date would match none of them.
    fillLineDates(db.defaultTransaction());

    // One row per purchase line: identical lines of one article each add their quantity.
    Statement purchases(db);
    purchases.setSql(QStringLiteral("SELECT L.LIG_ID, L.ART_ID, L.PRIX, (L.QUANTITE*L.AV) AS QUANTITE, B.BON_DATE "
                                    "FROM BONS_LIG L LEFT JOIN BONS B ON B.BON_ID = L.BON_ID "
                                    "WHERE L.ART_ID = :ART_ID AND L.TP=1 ORDER BY B.BON_DATE, L.LIG_ID"));
    Statement soldBefore(db);
    // The strict < leaves out what went out on the purchase's own day, so a purchase is averaged
    // in before that day's outgoing lines.
    soldBefore.setSql(QStringLiteral("SELECT SUM(V.QUANTITE*V.AV) AS QUANTITE FROM BONS_LIG V "
                                     "LEFT JOIN BONS Q ON Q.BON_ID = V.BON_ID "
                                     "WHERE V.ART_ID = :ART_ID AND Q.TP>1 AND Q.TP<10 AND Q.BON_DATE<:BON_DATE"));
    Statement stamp(db);
    stamp.setSql(QStringLiteral("UPDATE BONS_LIG L SET L.PMPA = :V_PMP "
                                "WHERE L.ART_ID = :ART_ID AND L.TP>1 AND L.TP<10 AND L.BON_DATE>=:BON_DATE"));
    // Writes the cost on the article's outgoing lines from a day on, with no upper limit. The
    // purchases are replayed in date order, so each later stamp overwrites the earlier one from
    // its own date, and every line ends with the cost in force on its day.
    const auto stampFrom = [&](const Value &art, const QDate &from, double cost) {
        stamp.setParam(QStringLiteral("V_PMP"), Value(Money::fromLongDouble(cost)));
        stamp.setParam(QStringLiteral("ART_ID"), art);
        stamp.setParam(QStringLiteral("BON_DATE"), Value(from));
        stamp.execute();
    };

    const QString mode = Company(d).costBasis().trimmed();
    if (!a.active())
        return true;
    a.first();
    while (!a.eof()) {
        const Value art = a.fieldByName(tbl::Articles::ArtId).value();
        double stock = number(a, tbl::Articles::StockInv);
        double cost = number(a, tbl::Articles::PrixInv);
        double last = 0.0;
        double stamped = cost;
        // The opening cost goes on first, for the lines dated before the first purchase.
        stampFrom(art, QDate(2000, 1, 1), stamped);

        struct Purchase {
            double quantity, price;
            QDate date;
        };
        // The purchases are read whole and the cursor closed before the replay, because the stamps
        // update the same table, BONS_LIG.
        std::vector<Purchase> lines;
        purchases.setParam(QStringLiteral("ART_ID"), art);
        purchases.open();
        while (purchases.fetch()) {
            const int q = purchases.columnIndex(QStringLiteral("QUANTITE"));
            const int p = purchases.columnIndex(tbl::BonsLig::Prix);
            const int dt = purchases.columnIndex(tbl::Bons::BonDate);
            lines.push_back({purchases.value(q).isNull() ? 0.0 : purchases.value(q).toDouble(),
                             purchases.value(p).isNull() ? 0.0 : purchases.value(p).toDouble(),
                             purchases.value(dt).toDate()});
        }
        purchases.close();

        for (const Purchase &line : lines) {
            soldBefore.setParam(QStringLiteral("ART_ID"), art);
            soldBefore.setParam(QStringLiteral("BON_DATE"), Value(line.date));
            const Value sold = soldBefore.scalar();
            // `stock` only grows, by the opening quantity and the purchases replayed so far.
            // `sold` is the whole outgoing sum up to the date, so it is subtracted afresh each
            // time and never taken off `stock` itself.
            const double before = stock - (sold.isNull() ? 0.0 : sold.toDouble());
            const double total = before + line.quantity;
            last = line.price;
            // With 10 in stock at 100 and 30 bought at 120, the cost becomes (1000 + 3600) / 40 =
            // 115. When the total is zero or less there is nothing to weigh, and the purchase
            // price is taken as it is.
            cost = total > 0 ? (before * cost + line.quantity * line.price) / total : line.price;
            // Under any other basis the lines keep the opening cost, while PMPA below still
            // receives the average.
            if (mode == QLatin1String("1"))
                stamped = cost;
            else if (mode == QLatin1String("2"))
                stamped = line.price;
            stampFrom(art, line.date, stamped);
            stock += line.quantity;
        }

        // A zero cost leaves the article's PMPA and PRIX0 as they were.
        if (cost != 0.0) {
            if (!a.edit())
                return false;
            a.fieldByName(tbl::Articles::Pmpa).setAsMoney(Money::fromLongDouble(cost));
            a.fieldByName(tbl::Articles::Prix0).setAsMoney(Money::fromLongDouble(last));
            if (!postArticle(a))
                return false;
        }
        a.next();
    }
    return true;
}

bool clearOldExpiryDates(TData1 &d)
{
    Dataset &a = d.ARTICLES;
    if (!a.active())
        return true;
    const QDate limit(1960, 1, 1);
    a.first();
    while (!a.eof()) {
        Field &ddp = a.fieldByName(tbl::Articles::Ddp);
        // The limit itself counts as empty: 01/01/1960 is cleared and 02/01/1960 is kept. A date
        // that is already null is not posted again.
        if (ddp.isNull() || ddp.asDate() <= limit) {
            if (!ddp.isNull()) {
                if (!a.edit())
                    return false;
                a.fieldByName(tbl::Articles::Ddp).clear();
                if (!postArticle(a))
                    return false;
            }
        }
        a.next();
    }
    return true;
}

QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

bool designationsToCapitals(TData1 &d)
{
    Dataset &a = d.ARTICLES;
    if (!a.active())
        return true;
    // The walk rewrites DESIGN; in an order based on DESIGN a posted row could move and be met
    // twice or skipped. ART_ID does not change.
    a.setIndexFieldNames(tbl::Articles::ArtId);
    bool ok = true;
    a.first();
    while (!a.eof()) {
        const QString design = a.fieldByName(tbl::Articles::Design).asString();
        const QString upper = asciiUpper(design);
        if (upper != design) {
            if (!a.edit()) {
                ok = false;
                break;
            }
            a.fieldByName(tbl::Articles::Design).setAsString(upper);
            if (!postArticle(a)) {
                ok = false;
                break;
            }
        }
        a.next();
    }
    // After a refusal the order stays on ART_ID and the cursor on the refused article.
    if (ok) {
        applyCompanyOrder(d);
        a.first();
    }
    return ok;
}

void resetDiscountFlags(TData1 &d)
{
    Connection &db = d.FBConnection1;
    // The order matters: CASH is cleared before it is set again, and SHP then reads the new CASH.
    // CONTAINING ignores case, and the space in 'CASH ' means that "Cash 5" is flagged but
    // "Cashmere" is not.
    for (const char *sql :
         {"UPDATE ARTICLES SET CASH=0 WHERE CASH<>0", "UPDATE ARTICLES SET CASH=1 WHERE DESIGN CONTAINING 'CASH '",
          "UPDATE ARTICLES SET SHP=1 WHERE CASH=1", "UPDATE ARTICLES SET SHP=1 WHERE DEFAULT_PRICE>0"}) {
        Statement s(db);
        s.setSql(QString::fromLatin1(sql));
        s.execute();
    }
}

} // namespace gc::core
