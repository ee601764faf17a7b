// The triggers keep stocks, balances and costs by adding what each change adds. A random
// history of documents, lines, edits, back-dated lines, deletions and bulk changes, posted as
// workstations post them, must leave every stored stock, cost, total, stamp duty, amount paid
// and balance equal to the cent to what counting the whole history again gives.
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/core/bookkeeping/folder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace gc::test;

namespace {

// Rows of a query, keyed by their first column; the other columns as exact text.
using Table = std::map<qint64, std::vector<QString>>;

// Reads inside the caller's transaction, so changes not yet committed there are in the result.
// walkedCosts and recomputedStampAndPaid need this to see values that they then roll back.
Table rows(gc::db::Connection &c, gc::db::Transaction &t, const QString &sql)
{
    Table out;
    gc::db::Statement s(c, &t);
    s.setSql(sql);
    s.open();
    while (s.fetch()) {
        std::vector<QString> r;
        // Column 0 is the key, so the values start at 1. A null becomes "null" and so differs from
        // "0.00".
        for (std::size_t i = 1; i < s.row().size(); ++i)
            r.push_back(s.value(int(i)).isNull() ? QStringLiteral("null") : s.value(int(i)).toMoney().toFixed(2));
        // A repeated key would replace the earlier row, so a query must give one row per key.
        out[s.value(0).toInt()] = r;
    }
    return out;
}

Table rows(Folder &f, const QString &sql)
{
    gc::db::Transaction t(f.c);
    Table out = rows(f.c, t, sql);
    t.commit();
    return out;
}

const QString kCosts = QStringLiteral("SELECT ART_ID, PMPA, PRIX0, PMPA_RMS, PRIX0_RMS FROM ARTICLES ORDER BY ART_ID");

// The cost of every article as the whole walk gives it, without keeping anything.
Table walkedCosts(Folder &f)
{
    gc::db::Transaction t(f.c);
    {
        gc::db::Statement s(f.c, &t);
        // PMP_WALK writes its costs into ARTICLES, and kCosts reads them back in the same
        // transaction.
        s.setSql(QStringLiteral("EXECUTE BLOCK AS DECLARE A INTEGER; BEGIN"
                                " FOR SELECT ART_ID FROM ARTICLES INTO :A DO EXECUTE PROCEDURE PMP_WALK(:A, 0); END"));
        s.execute();
    }
    Table out = rows(f.c, t, kCosts);
    // Puts the stored costs back. A commit would replace what the triggers kept with the walk's
    // result, and later checks would no longer test the triggers. The rollback also makes it
    // irrelevant which of rows() and walkedCosts() runs first when both are arguments of one call.
    t.rollback();
    return out;
}

// Totals of each document counted over its lines, as the totals trigger counts them: each
// line's amount and discount rounded to the cent, the VAT rounded once per rate.
const QString kTotalsCounted = QStringLiteral(
    "SELECT B.BON_ID,"
    " CAST(COALESCE((SELECT SUM(IIF(L.PRIX > 0, L.QUANTITE * L.PMPA * L.AV, 0)) FROM BONS_LIG L WHERE L.BON_ID = B.BON_ID), 0) AS NUMERIC(16,2)),"
    " CAST(COALESCE(SUM(G.BR), 0) AS NUMERIC(16,2)),"
    " CAST(COALESCE(SUM(ROUND(G.BR * G.TVA / 100, 2)), 0) AS NUMERIC(16,2)),"
    " CAST(COALESCE(SUM(ROUND((G.BR - G.RM) * G.TVA / 100, 2)), 0) AS NUMERIC(16,2)),"
    " CAST(COALESCE(SUM(G.RM), 0) AS NUMERIC(16,2)),"
    " CAST(COALESCE((SELECT SUM(IIF(A.CASH = 0, (ROUND(L.QUANTITE * L.PRIX, 2)"
    "   - ROUND(ROUND(L.QUANTITE * L.PRIX, 2) * L.RMS / 100, 2)) * L.AV, 0))"
    "   FROM BONS_LIG L LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID WHERE L.BON_ID = B.BON_ID), 0) AS NUMERIC(16,2))"
    " FROM BONS B LEFT JOIN (SELECT L.BON_ID, L.TVA, SUM(ROUND(L.QUANTITE * L.PRIX, 2) * L.AV) AS BR,"
    "   SUM(ROUND(ROUND(L.QUANTITE * L.PRIX, 2) * L.RMS / 100, 2) * L.AV) AS RM"
    "   FROM BONS_LIG L GROUP BY L.BON_ID, L.TVA) G ON G.BON_ID = B.BON_ID"
    " WHERE B.RG = 0 GROUP BY B.BON_ID ORDER BY B.BON_ID");
// Compared by position with kTotalsCounted, so both need the same columns in the same order and
// the same RG filter. On the counted side, two lines of 0.03 at 19 % give 0.06 * 0.19 = 0.0114, so
// 0.01 of VAT, where rounding line by line would give 0.02.
const QString kTotalsStored =
    QStringLiteral("SELECT BON_ID, MONT_ACH, MONT_HT_BRUT, MONT_TVA0, MONT_TVA, MONT_REMISE, SUB_TOTAL1"
                   " FROM BONS WHERE RG = 0 ORDER BY BON_ID");
// No RG filter here: the payments that step() makes with RG = 1 are checked too.
const QString kStampAndPaid = QStringLiteral("SELECT BON_ID, TIMBRE, MONT_P FROM BONS ORDER BY BON_ID");

// Stamp duty and amount paid as the document rule gives them from the stored totals.
Table recomputedStampAndPaid(Folder &f)
{
    gc::db::Transaction t(f.c);
    {
        gc::db::Statement s(f.c, &t);
        // Setting a column to itself changes no data but still fires the update triggers for each
        // document, which work out both values again.
        s.setSql(QStringLiteral("UPDATE BONS SET REG_ID = REG_ID"));
        s.execute();
    }
    Table out = rows(f.c, t, kStampAndPaid);
    t.rollback();
    return out;
}

const QString kStockStored = QStringLiteral("SELECT ART_ID, STOCK FROM ARTICLES ORDER BY ART_ID");
// Opening stock plus the lines, with AV and ES giving each quantity its sign. The COALESCE around
// the sum gives an article without lines its opening stock instead of null.
const QString kStockCounted =
    QStringLiteral("SELECT A.ART_ID, COALESCE(A.STOCK_INV, 0)"
                   " + COALESCE((SELECT SUM(L.QUANTITE * L.AV * L.ES) FROM BONS_LIG L WHERE L.ART_ID = A.ART_ID), 0)"
                   " FROM ARTICLES A ORDER BY A.ART_ID");
// Party 0 is left out on both sides: step() uses it for documents of type 3, which have no party
// when created.
const QString kBalanceStored =
    QStringLiteral("SELECT TIERE_ID, T_CREANCE, T_DETTE FROM TIERS WHERE TIERE_ID > 0 ORDER BY TIERE_ID");
// What remains unpaid on each document, summed per party: types 2 to 9 into the first column, 0
// and 1 into the second, type 10 into neither. Gross 100, discount 10, VAT 17.10 and 50 paid leave
// 57.10. The amounts are the stored ones, so a wrong total shows up in the totals check and not
// here.
const QString kBalanceCounted = QStringLiteral(
    "SELECT T.TIERE_ID,"
    " COALESCE((SELECT SUM(IIF(B.TP BETWEEN 2 AND 9, B.MONT_HT_BRUT - B.MONT_REMISE - B.MONT_ESCOM + B.MONT_TVA"
    "   - B.ESCTTC + B.TIMBRE - B.MONT_P, 0)) FROM BONS B WHERE B.TIERE_ID = T.TIERE_ID), 0),"
    " COALESCE((SELECT SUM(IIF(B.TP IN (0, 1), B.MONT_HT_BRUT - B.MONT_REMISE - B.MONT_ESCOM + B.MONT_TVA"
    "   - B.ESCTTC + B.TIMBRE - B.MONT_P, 0)) FROM BONS B WHERE B.TIERE_ID = T.TIERE_ID), 0)"
    " FROM TIERS T WHERE T.TIERE_ID > 0 ORDER BY T.TIERE_ID");

// Returns an empty string when the tables agree, else one line per differing key. It goes through
// the counted keys, so both queries must select the same rows; a key without a stored row is
// listed with no stored values.
std::string differences(const Table &stored, const Table &counted)
{
    std::string out;
    for (const auto &[id, values] : counted) {
        const auto it = stored.find(id);
        const std::vector<QString> s = it == stored.end() ? std::vector<QString> {} : it->second;
        if (s != values) {
            out += "\n  " + std::to_string(id) + ": stored";
            for (const QString &v : s)
                out += " " + v.toStdString();
            out += ", counted";
            for (const QString &v : values)
                out += " " + v.toStdString();
        }
    }
    return out;
}

// The state of one random history. The vectors keep ids that step() may since have deleted;
// liveLine and liveDoc drop those when they meet them. The test fills the struct by position, so
// the order of the fields matters.
struct History {
    Folder &f;
    std::mt19937 rng;
    std::vector<int> articles, customers, suppliers, docs, lines;
    QDate today = QDate(2025, 1, 1);
    std::string log;

    // Both bounds are included. The standard leaves the distribution's algorithm open, so a seed
    // repeats its history only with the same standard library.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // The vector must not be empty, as pick(0, -1) is undefined. The test fills articles,
    // customers and suppliers before the first step.
    template <class T> T any(const std::vector<T> &v) { return v[std::size_t(pick(0, int(v.size()) - 1))]; }

    // Moves today forward by 0 to 2 days. Back-dating changes only the returned date, by 1 to 40
    // days, so a date may fall in the year before: 2025-01-01 less 40 days is 2024-11-22.
    QDate someDate()
    {
        today = today.addDays(pick(0, 2));
        // One line in five is back-dated.
        return pick(1, 5) == 1 ? today.addDays(-pick(1, 40)) : today;
    }

    // Only documents with reg 5 start with an amount paid, from 10 to 500 in steps of 10; the
    // others start at 0.
    int newDoc(int tp, int av, int party, int reg, QDate date)
    {
        const int d = f.doc({.tp = tp,
                             .av = av,
                             .tiers = party,
                             .reg = reg,
                             .montP = reg == 5 ? double(pick(1, 50) * 10) : 0,
                             .date = date,
                             .time = QTime(pick(8, 18), pick(0, 59))});
        docs.push_back(d);
        return d;
    }

    void newLine(int doc)
    {
        // One line in eight gets -1, one in ten of the rest gets 4, and the remainder 0.
        const int st = pick(1, 8) == 1 ? -1 : pick(1, 10) == 1 ? 4 : 0;
        const double price = st == -1 ? 0 : pick(1, 900) + pick(0, 99) / 100.0;
        // A quarter of the quantities end in a half, which together with prices in cents brings
        // rounding into play: 2.5 * 10.33 = 25.825. The cost given to the line is random and need
        // not match the article's.
        lines.push_back(f.line(doc, {.art = any(articles),
                                     .q = double(pick(1, 30)) + (pick(0, 3) == 0 ? 0.5 : 0),
                                     .prix = price,
                                     .tva = std::array {0, 9, 19}[std::size_t(pick(0, 2))],
                                     .rms = pick(1, 4) == 1 ? double(pick(1, 15)) : 0,
                                     .st = st,
                                     .pmpa = double(pick(0, 500))}));
    }

    // Draws ids until one is still in the database, forgetting the dead ones on the way. Returns 0
    // when none is left, and callers must test for it.
    int liveLine()
    {
        while (!lines.empty()) {
            const std::size_t i = std::size_t(pick(0, int(lines.size()) - 1));
            if (f.value(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE LIG_ID = :L"), {{"L", lines[i]}}).toInt()
                == 1)
                return lines[i];
            lines.erase(lines.begin() + std::ptrdiff_t(i));
        }
        return 0;
    }

    // As liveLine, for documents. Payments are in docs too, so a later step may edit one, delete
    // it or add lines to it.
    int liveDoc()
    {
        while (!docs.empty()) {
            const std::size_t i = std::size_t(pick(0, int(docs.size()) - 1));
            if (f.value(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID = :B"), {{"B", docs[i]}}).toInt() == 1)
                return docs[i];
            docs.erase(docs.begin() + std::ptrdiff_t(i));
        }
        return 0;
    }

    // Does one change, weighted by the roll: 30 % new documents, 20 % new lines, 12 % line edits,
    // and so on. Each branch adds its letter to the log; L, A, X and Y are logged even when
    // nothing was left to change.
    void step()
    {
        const int roll = pick(1, 100);
        if (roll <= 30 || docs.empty()) {
            const int kind = std::array {0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 10}[std::size_t(pick(0, 10))];
            // Types 0 and 1 take a supplier, type 3 no party, the others a customer.
            const int party = kind <= 1 ? any(suppliers) : kind == 3 ? 0 : any(customers);
            const int d = newDoc(kind, pick(1, 12) == 1 ? -1 : 1, party, pick(1, 5), someDate());
            for (int n = pick(1, 4); n > 0; --n)
                newLine(d);
            log += "D";
        } else if (roll <= 50) {
            if (const int d = liveDoc())
                newLine(d);
            log += "L";
        } else if (roll <= 62) {
            const int l = liveLine();
            if (!l)
                return;
            // The counting queries do not read TRIE, LIVRED or DESIGN2, so those edits must leave
            // the stored values right. Taking 7 off a quantity can make it negative. The pick
            // below must cover the nine entries.
            static const char *const edits[] = {"QUANTITE = QUANTITE + 3",
                                                "QUANTITE = QUANTITE - 7",
                                                "PRIX = PRIX + 12.35",
                                                "RMS = 5",
                                                "TVA = 19",
                                                "TRIE = 9",
                                                "LIVRED = 0",
                                                "DESIGN2 = 'X'",
                                                "PMPA = PMPA + 1"};
            f.exec(QStringLiteral("UPDATE BONS_LIG SET %1 WHERE LIG_ID = :L").arg(QLatin1String(edits[pick(0, 8)])),
                   {{"L", l}});
            log += "E";
        } else if (roll <= 67) {
            // The quantity must leave one article and reach the other; the draw may also give the
            // same article again.
            if (const int l = liveLine())
                f.exec(QStringLiteral("UPDATE BONS_LIG SET ART_ID = :A WHERE LIG_ID = :L"),
                       {{"A", any(articles)}, {"L", l}});
            log += "A";
        } else if (roll <= 75) {
            if (const int l = liveLine())
                f.exec(QStringLiteral("DELETE FROM BONS_LIG WHERE LIG_ID = :L"), {{"L", l}});
            log += "X";
        } else if (roll <= 79) {
            if (const int d = liveDoc())
                f.exec(QStringLiteral("DELETE FROM BONS WHERE BON_ID = :B"), {{"B", d}});
            log += "Y";
        } else if (roll <= 88) {
            const int d = liveDoc();
            if (!d)
                return;
            // The type decides the side: 0 and 1 stay with suppliers. A type 3 document, created
            // without a party, can get a customer here.
            const int tp = f.value(QStringLiteral("SELECT TP FROM BONS WHERE BON_ID = :B"), {{"B", d}}).toInt();
            switch (pick(0, 5)) {
            case 0: // another party of the same side
                f.exec(QStringLiteral("UPDATE BONS SET TIERE_ID = :T WHERE BON_ID = :B"),
                       {{"T", tp <= 1 ? any(suppliers) : any(customers)}, {"B", d}});
                break;
            case 1:
                f.exec(QStringLiteral("UPDATE BONS SET ESCTTC = :E WHERE BON_ID = :B"), {{"E", pick(0, 30)}, {"B", d}});
                break;
            case 2:
                f.exec(QStringLiteral("UPDATE BONS SET REG_ID = :R WHERE BON_ID = :B"), {{"R", pick(1, 4)}, {"B", d}});
                break;
            case 3: // the document moves in time: its lines move in the cost walk
                f.exec(QStringLiteral("UPDATE BONS SET BON_DATE = :D WHERE BON_ID = :B"),
                       {{"D", today.addDays(-pick(0, 30))}, {"B", d}});
                break;
            // The counts take the sign from the lines' AV, so turning the document round must
            // reach its lines, its totals and the party's balance.
            case 4: f.exec(QStringLiteral("UPDATE BONS SET AV = -AV WHERE BON_ID = :B"), {{"B", d}}); break;
            default: f.exec(QStringLiteral("UPDATE BONS SET OK = 1, VALID = 1 WHERE BON_ID = :B"), {{"B", d}});
            }
            log += "H";
        } else if (roll <= 92) {
            const bool purchase = pick(0, 1) == 1;
            newDoc(purchase ? 1 : 2, 1, purchase ? any(suppliers) : any(customers), pick(2, 4), someDate());
            // docs.back() is the document newDoc has just added. With no lines its totals are 0,
            // so 500 paid lowers the party's balance by 500.
            f.exec(QStringLiteral("UPDATE BONS SET RG = 1, MONT_P = :P WHERE BON_ID = :B"),
                   {{"P", pick(100, 5000)}, {"B", docs.back()}});
            log += "P";
        } else if (roll <= 95) {
            // The article screen changes the opening stock and the stock with it.
            f.exec(
                QStringLiteral("UPDATE ARTICLES SET STOCK = STOCK - STOCK_INV + :N, STOCK_INV = :N WHERE ART_ID = :A"),
                {{"N", pick(0, 50)}, {"A", any(articles)}});
            log += "I";
        } else {
            // A bulk transaction changes a line behind the triggers' back; the next ordinary
            // change of that line counts its article and document again.
            const int l = liveLine();
            if (!l)
                return;
            gc::db::Transaction t(f.c);
            {
                gc::db::Statement s(f.c, &t);
                // The flag lives in this transaction's context, so it must be set before the
                // update and ends with the commit.
                s.setSql(
                    QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1') FROM RDB$DATABASE"));
                s.scalar();
                s.setSql(
                    QStringLiteral("UPDATE BONS_LIG SET QUANTITE = QUANTITE + 11, PRIX = PRIX + 1 WHERE LIG_ID = :L"));
                s.setParam(QStringLiteral("L"), l);
                s.execute();
            }
            t.commit();
            // Restores the price but not the quantity: 10 units at 50 become 21 at 50. This update
            // changes no quantity itself, so adding its own difference would miss the 11 units;
            // only a recount brings them in.
            f.exec(QStringLiteral("UPDATE BONS_LIG SET PRIX = PRIX - 1 WHERE LIG_ID = :L"), {{"L", l}});
            log += "B";
        }
    }
};

class Equivalence : public ::testing::TestWithParam<int> { };

TEST_P(Equivalence, StoredValuesEqualTheFullCount)
{
    Folder f;
    const int seed = GetParam();
    // The seed's parity sets the cost mode, so odd seeds run with costs after discount and even
    // ones before it.
    f.setCompany(2025, 1, seed % 2);
    History h {f, std::mt19937(unsigned(seed)), {}, {}, {}, {}, {}, QDate(2025, 1, 1), {}};
    for (int i = 0; i < 6; ++i)
        h.articles.push_back(f.article(h.pick(0, 40), h.pick(10, 500), h.pick(0, 2)));
    for (int i = 0; i < 3; ++i)
        h.customers.push_back(f.party(2));
    for (int i = 0; i < 2; ++i)
        h.suppliers.push_back(f.party(1));

    for (int i = 0; i < 160; ++i)
        h.step();
    // A sale line leaves the cost as it is until the next purchase line (a back-dated sale
    // changes the whole walk only then): one more purchase of every article after everything,
    // which resumes the kept walk where it stands or walks again.
    h.today = h.today.addDays(1);
    // No document is dated later than today, so this purchase, one day on, comes last in date
    // order.
    const int last = h.newDoc(1, 1, h.any(h.suppliers), 1, h.today);
    for (int a : h.articles)
        f.line(last, {.art = a, .q = 4, .prix = 123.45, .rms = 3});

    // Prints the letters of the steps when a comparison below fails.
    SCOPED_TRACE("history " + h.log);
    EXPECT_EQ(differences(rows(f, kStockStored), rows(f, kStockCounted)), "") << "stock";
    EXPECT_EQ(differences(rows(f, kTotalsStored), rows(f, kTotalsCounted)), "") << "totals";
    EXPECT_EQ(differences(rows(f, kStampAndPaid), recomputedStampAndPaid(f)), "") << "stamp duty and amount paid";
    EXPECT_EQ(differences(rows(f, kBalanceStored), rows(f, kBalanceCounted)), "") << "balances";
    EXPECT_EQ(differences(rows(f, kCosts), walkedCosts(f)), "") << "costs";

    // The rebuilds give the same values again.
    const Table stock = rows(f, kStockStored), balances = rows(f, kBalanceStored);
    // The tables above were read first because these procedures rewrite the stored values.
    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
    EXPECT_EQ(differences(rows(f, kStockStored), stock), "");
    EXPECT_EQ(differences(rows(f, kBalanceStored), balances), "");
}

INSTANTIATE_TEST_SUITE_P(Histories, Equivalence, ::testing::Values(1, 2, 3, 4));

// The cost after each purchase line equals the whole walk at that moment, on the path that
// resumes the kept walk (lines in date order) and on the paths that walk again (a back-dated
// purchase, a sale before the last purchase, an edit, a deletion, a document moved in time).
TEST(Equivalence, CostAfterEachPurchaseEqualsTheWholeWalk)
{
    Folder f;
    f.setCompany(2025, 1, 0);
    const int a = f.article(5, 100);
    const int s = f.party(1), c = f.party(2);
    // Returns the document and the line, as later steps move the one and edit or delete the other.
    auto purchase = [&](QDate d, double q, double p, double rms = 0) {
        const int doc = f.doc({.tp = 1, .tiers = s, .date = d});
        return std::pair {doc, f.line(doc, {.art = a, .q = q, .prix = p, .rms = rms})};
    };
    auto sale = [&](QDate d, double q) {
        return f.line(f.doc({.tp = 2, .tiers = c, .date = d}), {.art = a, .q = q, .prix = 300});
    };
    // walkedCosts rolls back, so the next purchase still starts from the costs and the walk the
    // triggers kept.
    auto check = [&](const char *what) { EXPECT_EQ(differences(rows(f, kCosts), walkedCosts(f)), "") << what; };

    // With the opening stock the cost becomes (5 * 100 + 10 * 110) / 15, about 106.67.
    purchase(QDate(2025, 1, 1), 10, 110);
    check("first purchase");
    sale(QDate(2025, 1, 2), 12);
    // The discount sets the two costs apart: this purchase enters at 133.33 before discount and at
    // about 130.00 after it.
    purchase(QDate(2025, 1, 3), 7, 133.33, 2.5);
    check("purchase after a sale that emptied the stock");
    sale(QDate(2025, 1, 4), 3);
    purchase(QDate(2025, 1, 5), 9, 151);
    check("purchase after the last sale");
    const auto [backDoc, back] = purchase(QDate(2025, 1, 2), 4, 90);
    check("back-dated purchase");
    // Not checked on its own, because a sale leaves the stored cost alone until the next purchase.
    sale(QDate(2025, 1, 1), 2);
    // Units at price 0 lower the average but leave the last purchase price as it was.
    purchase(QDate(2025, 1, 6), 5, 0);
    check("purchase after a back-dated sale");
    f.exec(QStringLiteral("UPDATE BONS_LIG SET PRIX = 95 WHERE LIG_ID = :L"), {{"L", back}});
    check("old purchase edited");
    // Moves the purchase from before the 3 January one to after the 6 January one, which changes
    // the order of the walk. The check waits for the next purchase.
    f.exec(QStringLiteral("UPDATE BONS SET BON_DATE = '2025-01-09' WHERE BON_ID = :B"), {{"B", backDoc}});
    purchase(QDate(2025, 1, 10), 3, 170);
    check("purchase after a document moved to a later date");
    f.exec(QStringLiteral("DELETE FROM BONS_LIG WHERE LIG_ID = :L"), {{"L", back}});
    check("purchase line deleted");
    // Two purchases share a date here, so both paths must put them in the same order.
    purchase(QDate(2025, 1, 10), 1, 180);
    check("second purchase of the same day");
}

} // namespace
