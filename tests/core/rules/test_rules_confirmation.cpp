// What confirming a document writes, straight on the data module's datasets without a screen:
// the lines numbered in the company's order (the same order the SQL form gives), the quota stop,
// a purchase's expiry dates given to its articles, the number and the lines' date.

#include "tests/core/rules/documentrulestest.h"

#include "core/rules/confirmation.h"
#include "core/rules/lineorder.h"
#include "platform/db/traffic.h"

using namespace gc::test;
using gc::hooks::ScriptedPrompts;

namespace {

class Confirmation : public DocumentRulesTest {
protected:
    QStringList rows(const QString &sql) { return gc::test::queryRows(side, sql); }
    int currentSale() { return int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger()); }
};

// Entered 1, 2, 3; by designation the line's own "AAA" comes first, then ARTICLE 1, ARTICLE 3;
// by reference A, B, C. The dataset's sort and the SQL over the stored lines agree for each
// setting.
TEST_F(Confirmation, LinesAreNumberedInTheCompanysOrderAsTheSqlFormOrdersThem)
{
    addParty(5, 2);
    for (const auto &[id, refer] : {std::pair {1, "C"}, std::pair {2, "A"}, std::pair {3, "B"}})
        addArticle(id, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("REFER"), QString::fromLatin1(refer)}});
    struct Case {
        int trie;
        QStringList articles; // in TRIE order
    } cases[] = {{0, {"1", "2", "3"}}, {1, {"2", "1", "3"}}, {2, {"2", "3", "1"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trie);
        setSociete(QStringLiteral("TRIE=%1").arg(c.trie));
        newDocument(data->VENTES, 1, 5);
        Dataset &l = data->VEN_LIG;
        {
            ScriptedPrompts none;
            for (int article : {1, 2, 3})
                addLine(l, article, "1");
            ASSERT_TRUE(locateLine(l, 2));
            l.edit();
            l.fieldByName(QStringLiteral("DESIGN2")).setAsString(QStringLiteral("AAA"));
            ASSERT_TRUE(l.post());
        }
        const int bon = currentSale();
        EXPECT_TRUE(gc::core::numberLinesForConfirmation(*data, l, {}));
        EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID FROM BONS_LIG WHERE BON_ID=%1 ORDER BY TRIE").arg(bon)),
                  c.articles);
        EXPECT_EQ(rows(QStringLiteral("SELECT TRIE FROM BONS_LIG WHERE BON_ID=%1 ORDER BY TRIE").arg(bon)),
                  (QStringList {"1", "2", "3"}));
        EXPECT_EQ(l.indexFieldNames(), QStringLiteral("TRIE;LIG_ID"));
        EXPECT_EQ(rows(QStringLiteral("SELECT L.ART_ID FROM BONS_LIG L LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID "
                                      "WHERE L.BON_ID=%1 ORDER BY ")
                           .arg(bon)
                       + gc::core::lineOrderSql(gc::core::lineOrder(*data))),
                  c.articles);
    }
}

// A line already numbered in its place, with its document's AV, is not written again (through a
// server each write is a statement, a commit and a re-read); a line out of its place is.
TEST_F(Confirmation, OnlyTheLinesOutOfTheirPlaceAreWrittenAgain)
{
    addParty(5, 2);
    for (int a : {1, 2, 3})
        addArticle(a, {{QStringLiteral("STOCK_INV"), 100}});
    struct Case {
        const char *what;
        const char *change; // on the stored lines before the confirmation, %1 the sale
        int written;        // lines written again
    } cases[] = {
        {"in order", "", 0},
        {"one out of its place", "UPDATE BONS_LIG SET TRIE=7 WHERE BON_ID=%1 AND ART_ID=2", 1},
        {"two out of their place", "UPDATE BONS_LIG SET TRIE=3 - TRIE WHERE BON_ID=%1 AND ART_ID<3", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        newDocument(data->VENTES, 1, 5);
        const int bon = currentSale();
        Dataset &l = data->VEN_LIG;
        {
            ScriptedPrompts none;
            for (int article : {1, 2, 3})
                addLine(l, article, "1");
        }
        if (*c.change)
            exec(QString::fromLatin1(c.change).arg(bon));
        l.setIndexFieldNames(QStringLiteral("LIG_ID")); // the order entered
        int written = 0;
        gc::db::setTrafficObserver(data->FBConnection1, [&written](gc::db::EngineRequest r, const QString &sql) {
            if (r == gc::db::EngineRequest::Execute && sql.startsWith(QLatin1String("UPDATE BONS_LIG")))
                ++written;
        });
        EXPECT_TRUE(gc::core::numberLinesForConfirmation(*data, l, {}));
        gc::db::setTrafficObserver(data->FBConnection1, nullptr);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(
            rows(QStringLiteral("SELECT ART_ID, TRIE, AV FROM BONS_LIG WHERE BON_ID=%1 ORDER BY ART_ID").arg(bon)),
            (QStringList {"1|1|1", "2|2|1", "3|3|1"}));
    }
}

// A line over its quota is told; the numbering stops there for a user who is no administrator
// when the folder blocks the quotas, the lines keeping the sort they had.
TEST_F(Confirmation, QuotaOverrunStopsTheNumberingOfOthersOnly)
{
    addParty(5, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    addArticle(2, {{QStringLiteral("STOCK_INV"), 100}});
    newDocument(data->VENTES, 1, 5);
    Dataset &l = data->VEN_LIG;
    {
        ScriptedPrompts none;
        addLine(l, 1, "1");
        addLine(l, 2, "5");
    }
    exec(QStringLiteral("UPDATE ARTICLES SET QUOTA=3 WHERE ART_ID=2"));
    const QString told = QStringLiteral("ATTENTION: vous avez déppassé le Quota autorisé à: 3");
    struct Case {
        bool administrator;
        int blocked; // BlockOverQuota
        bool numbered;
    } cases[] = {{false, 1, false}, {true, 1, true}, {false, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.administrator << " " << c.blocked);
        data->BlockOverQuota = c.blocked;
        l.setIndexFieldNames(QStringLiteral("LIG_ID"));
        ScriptedPrompts prompts;
        EXPECT_EQ(gc::core::numberLinesForConfirmation(*data, l, {true, c.administrator}), c.numbered);
        EXPECT_EQ(prompts.texts(), QStringList {told});
        EXPECT_EQ(l.indexFieldNames(), c.numbered ? QStringLiteral("TRIE;LIG_ID") : QStringLiteral("LIG_ID"));
    }
}

// The expiry date typed on a purchase line goes to its article; a line without one leaves its
// article's as it was.
TEST_F(Confirmation, PurchaseGivesTheTypedExpiryDatesToItsArticles)
{
    addParty(6, 1);
    addArticle(1, {{QStringLiteral("DDP"), QDate(2026, 1, 1)}});
    addArticle(2, {{QStringLiteral("DDP"), QDate(2026, 2, 2)}});
    newDocument(data->ACHATS, 1, 6);
    Dataset &l = data->ACH_LIG;
    {
        ScriptedPrompts none;
        addLine(l, 1, "4");
        addLine(l, 2, "4");
    }
    ASSERT_TRUE(locateLine(l, 1));
    l.edit();
    l.fieldByName(QStringLiteral("DDP2")).setValue(QDate(2029, 9, 30));
    ASSERT_TRUE(l.post());
    exec(QStringLiteral("UPDATE BONS_LIG SET DDP2=NULL WHERE ART_ID=2"));
    gc::core::giveExpiryDatesToArticles(*data, l);
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, DDP FROM ARTICLES ORDER BY ART_ID")),
              (QStringList {QStringLiteral("1|30/09/2029"), QStringLiteral("2|02/02/2026")}));
}

// A sale being entered is confirmed with the next number and its lines take its date; one
// confirmed with a number keeps it.
TEST_F(Confirmation, ConfirmingNumbersTheDocumentOnceAndDatesItsLines)
{
    addParty(5, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    newDocument(data->VENTES, 1, 5);
    const int bon = currentSale();
    {
        ScriptedPrompts none;
        addLine(data->VEN_LIG, 1, "1");
    }
    exec(QStringLiteral("UPDATE BONS SET BON_NUM = 0, BON_DATE = '2026-03-04' WHERE BON_ID=%1").arg(bon));
    exec(QStringLiteral("UPDATE BONS_LIG SET BON_DATE = '2020-01-01' WHERE BON_ID=%1").arg(bon));
    data->VENTES.refreshRecord();
    const QString state = QStringLiteral("SELECT OK, BON_NUM FROM BONS WHERE BON_ID=%1").arg(bon);
    gc::core::confirmDocument(*data, data->VENTES);
    const QStringList confirmed = rows(state);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_TRUE(confirmed[0].startsWith(QStringLiteral("1|"))) << confirmed[0].toStdString();
    EXPECT_NE(confirmed[0], QStringLiteral("1|0"));
    data->VENTES.refreshRecord();
    gc::core::confirmDocument(*data, data->VENTES);
    EXPECT_EQ(rows(state), confirmed);
    gc::core::dateDocumentLines(*data, data->S_VENTES);
    EXPECT_EQ(rows(QStringLiteral("SELECT BON_DATE FROM BONS_LIG WHERE BON_ID=%1").arg(bon)),
              QStringList {QStringLiteral("04/03/2026")});
}

// Confirmed and dated together: a new document is numbered and its lines take its stored date
// in one transaction; one confirmed with a number keeps it and its lines still take its date.
TEST_F(Confirmation, ConfirmingAndDatingIsOneTransactionAndKeepsANumberGiven)
{
    addParty(5, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    gc::db::Connection &c = data->FBConnection1;
    newDocument(data->VENTES, 1, 5);
    const int bon = currentSale();
    {
        ScriptedPrompts none;
        addLine(data->VEN_LIG, 1, "1");
    }
    const QString state = QStringLiteral("SELECT OK, BON_NUM FROM BONS WHERE BON_ID=%1").arg(bon);
    const QString dates = QStringLiteral("SELECT BON_DATE FROM BONS_LIG WHERE BON_ID=%1").arg(bon);
    const struct {
        const char *what;
        const char *date;
        std::uint64_t starts, commits;
    } cases[] = {{"new", "2026-03-04", 1, 1}, {"confirmed with a number", "2026-05-06", 0, 1}};
    QStringList numbered;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        exec(QStringLiteral("UPDATE BONS SET BON_DATE = '%1' WHERE BON_ID=%2").arg(QLatin1String(k.date)).arg(bon));
        exec(QStringLiteral("UPDATE BONS_LIG SET BON_DATE = '2020-01-01' WHERE BON_ID=%1").arg(bon));
        data->VENTES.refreshRecord();
        const gc::db::EngineTraffic before = gc::db::traffic(c);
        gc::core::confirmAndDateDocument(*data, data->S_VENTES);
        const gc::db::EngineTraffic spent = gc::db::traffic(c) - before;
        EXPECT_EQ(spent.starts, k.starts);
        EXPECT_EQ(spent.commits, k.commits);
        EXPECT_EQ(spent.rollbacks, 0u);
        const QStringList confirmed = rows(state);
        ASSERT_EQ(confirmed.size(), 1);
        EXPECT_TRUE(confirmed[0].startsWith(QStringLiteral("1|"))) << confirmed[0].toStdString();
        EXPECT_NE(confirmed[0], QStringLiteral("1|0"));
        if (numbered.isEmpty())
            numbered = confirmed;
        EXPECT_EQ(confirmed, numbered);
        EXPECT_EQ(
            rows(dates),
            QStringList {QDate::fromString(QLatin1String(k.date), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"))});
    }
}

// Documents confirmed one after another prepare the confirmation's writes once on their
// connection (a round trip each through a server); after the connection was closed and made
// again, the next confirmation still numbers and dates its own document.
TEST_F(Confirmation, DocumentsConfirmedOneAfterAnotherPrepareTheWritesOnce)
{
    addParty(5, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    gc::db::Connection &c = data->FBConnection1;
    const struct {
        const char *what;
        bool reconnect;
        std::uint64_t prepares;
    } cases[] = {{"first", false, 2}, {"second", false, 0}, {"third", false, 0}, {"after a new attachment", true, 2}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        if (k.reconnect) {
            c.close();
            c.connect();
            data->TableOpen();
        }
        newDocument(data->VENTES, 1, 5);
        const int bon = currentSale();
        {
            ScriptedPrompts none;
            addLine(data->VEN_LIG, 1, "1");
        }
        exec(QStringLiteral("UPDATE BONS SET BON_DATE = '2026-03-04' WHERE BON_ID=%1").arg(bon));
        exec(QStringLiteral("UPDATE BONS_LIG SET BON_DATE = '2020-01-01' WHERE BON_ID=%1").arg(bon));
        data->VENTES.refreshRecord();
        std::uint64_t prepares = 0;
        gc::db::setTrafficObserver(c, [&prepares](gc::db::EngineRequest r, const QString &sql) {
            if (r == gc::db::EngineRequest::Prepare && sql.startsWith(QLatin1String("UPDATE")))
                ++prepares;
        });
        gc::core::confirmDocument(*data, data->VENTES);
        gc::core::dateDocumentLines(*data, data->S_VENTES);
        gc::db::setTrafficObserver(c, nullptr);
        EXPECT_EQ(prepares, k.prepares);
        EXPECT_EQ(rows(QStringLiteral("SELECT OK FROM BONS WHERE BON_ID=%1").arg(bon)), QStringList {"1"});
        EXPECT_EQ(rows(QStringLiteral("SELECT BON_DATE FROM BONS_LIG WHERE BON_ID=%1").arg(bon)),
                  QStringList {QStringLiteral("04/03/2026")});
    }
}

} // namespace
