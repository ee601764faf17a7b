// Renumbering a whole list of documents, duplicating a sale, and the quote list's copy and line
// numbering, straight on the folder.

#include "core/database/documentedits.h"
#include "core/documentops.h"
#include "core/undo/undoscript.h"
#include "core/yearend/closing.h"
#include "tests/core/rules/documentrulestest.h"

using namespace gc::test;

namespace {

using DocumentOps = DocumentRulesTest;

TEST_F(DocumentOps, RenumberingCountsPastTheSmallIntegerRangeAndTouchesNothingElse)
{
    // 32770 confirmed purchases written in bulk, numbered backwards, a stamp duty the
    // triggers would not give them.
    exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE X VARCHAR(10); BEGIN "
                        "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                        "WHILE (I < 32770) DO BEGIN I = I + 1; "
                        "INSERT INTO BONS (BON_ID, TP, RG, OK, ES, BON_NUM, REG_ID, TIMBRE, PC_NAME) "
                        "VALUES (GEN_ID(BONS_BON_ID_GEN, 1), 1, 0, 1, 0, 40000 - :I, 2, 7, 'POSTE-B'); END END"));
    // A document being entered elsewhere keeps its provisional number.
    exec(QStringLiteral("INSERT INTO BONS (TP, RG, OK, ES, BON_NUM, PC_NAME) VALUES (1, 0, 0, 0, 5, 'POSTE-B')"));
    const QString firstId = query(QStringLiteral("SELECT MIN(BON_ID) FROM BONS WHERE TP=1"));

    EXPECT_EQ(gc::core::renumberDocuments(*data, gc::core::DocKind::Purchase), 32770);
    EXPECT_EQ(query(QStringLiteral("SELECT MAX(BON_NUM) FROM BONS WHERE TP=1 AND OK=1")), QStringLiteral("32770"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(DISTINCT BON_NUM) FROM BONS WHERE TP=1 AND OK=1")),
              QStringLiteral("32770"));
    // The highest old number was the first document: it comes last.
    EXPECT_EQ(query(QStringLiteral("SELECT BON_NUM FROM BONS WHERE BON_ID=") + firstId), QStringLiteral("32770"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=1 AND TIMBRE IS DISTINCT FROM 7")),
              QStringLiteral("1"));
    EXPECT_EQ(query(QStringLiteral("SELECT BON_NUM FROM BONS WHERE OK=0")), QStringLiteral("5"));
    EXPECT_TRUE(data->FBConnection1.autoCommit());
}

// A document another workstation is modifying stops the renumbering of its kind (only of its
// kind) and the year closing, which name the document and the workstation; its own marks do not.
TEST_F(DocumentOps, ADocumentBeingModifiedElsewhereStopsTheRenumberingAndTheClosing)
{
    // Written in bulk: the numbers are those given (30, 29, 28), not the next free ones.
    exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE X VARCHAR(10); BEGIN "
                        "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                        "WHILE (I < 3) DO BEGIN "
                        "INSERT INTO BONS (BON_ID, TP, RG, OK, ES, BON_NUM, REG_ID, PC_NAME) "
                        "VALUES (700 + :I, 2, 0, 1, 0, 30 - :I, 2, 'POSTE-B'); I = I + 1; END END"));
    ASSERT_EQ(gc::core::markDocumentModified(side, 701, QStringLiteral("POSTE-B")), QString());
    const QString numbers = QStringLiteral("SELECT LIST(BON_NUM, ',') FROM (SELECT BON_NUM FROM BONS WHERE TP=2 "
                                           "ORDER BY BON_ID)");
    {
        gc::hooks::ScriptedPrompts prompts;
        EXPECT_EQ(gc::core::renumberDocuments(*data, gc::core::DocKind::Sale), -1);
        EXPECT_EQ(prompts.texts(),
                  QStringList {QStringLiteral(
                      "Renumérotation impossible : le bon n° 29 est en cours de modification sur POSTE-B")});
    }
    EXPECT_EQ(query(numbers), QStringLiteral("30,29,28"));
    EXPECT_EQ(gc::core::renumberingRefusal(*data, gc::core::DocKind::Purchase), QString()); // the purchases are free
    EXPECT_TRUE(gc::core::closingObstacles(data->FBConnection1, QDate::currentDate().addYears(1))
                    .contains(QStringLiteral("Ce bon est en cours de modification sur POSTE-B (bon n° 29)")));

    // This workstation's own mark holds nothing against it.
    gc::core::clearDocumentModified(side, 701, QStringLiteral("POSTE-B"));
    ASSERT_EQ(gc::core::markDocumentModified(side, 701, data->pcName()), QString());
    EXPECT_EQ(gc::core::renumberDocuments(*data, gc::core::DocKind::Sale), 3);
    EXPECT_EQ(query(numbers), QStringLiteral("3,2,1"));
}

// What undoes a modification, kept with its mark, comes back exactly: every type of value,
// null, texts with quotes and non-Latin letters, bytes.
TEST_F(DocumentOps, TheKeptUndoOfAModificationComesBackExactly)
{
    gc::core::undo::StoredDocument doc;
    doc.bonId = 61;
    doc.header = {{QStringLiteral("BON_ID"), gc::db::Value(61)},
                  {QStringLiteral("MONT_HT_BRUT"), gc::db::Value(gc::Money::fromRaw(51500))},
                  {QStringLiteral("TAUX"), gc::db::Value(0.1 + 0.2)},
                  {QStringLiteral("BON_DATE"), gc::db::Value(QDate(2026, 12, 12))},
                  {QStringLiteral("HEURE"), gc::db::Value(QTime(10, 42, 7, 125))},
                  {QStringLiteral("SINCE"), gc::db::Value(QDateTime(QDate(2026, 12, 12), QTime(10, 42, 7, 125)))},
                  {QStringLiteral("OBS"), gc::db::Value(QStringLiteral("l'été \"promo\" عربي"))},
                  {QStringLiteral("STATUS"), gc::db::Value()},
                  {QStringLiteral("PHOTO"), gc::db::Value(QByteArray("\x00\x01\xff", 3))}};
    doc.lines = {{{QStringLiteral("ART_ID"), gc::db::Value(1)},
                  {QStringLiteral("QUANTITE"), gc::db::Value(gc::Money::fromRaw(333))}},
                 {}};
    gc::core::undo::StoredDocument back;
    ASSERT_TRUE(gc::core::undo::fromBytes(gc::core::undo::toBytes(doc), back));
    EXPECT_EQ(back.bonId, doc.bonId);
    EXPECT_EQ(back.header, doc.header);
    EXPECT_EQ(back.lines, doc.lines);
    for (const char *bad : {"", "{}", "not json", "{\"bon\":61,\"header\":[[\"A\",\"?\",\"1\"]],\"lines\":[]}"}) {
        gc::core::undo::StoredDocument kept = doc;
        EXPECT_FALSE(gc::core::undo::fromBytes(QByteArray(bad), kept)) << bad;
        EXPECT_EQ(kept.header, doc.header);
    }
}

// A quote of two lines with their own order and kinds; its copy is confirmed, numbered 1..n in
// the source's order; a line the database refuses leaves no copy behind, not even once the side
// documents are committed later; a quote that is gone gives no copy.
TEST_F(DocumentOps, QuoteCopyIsWholeOrNothing)
{
    addParty(5, 2);
    for (int id : {1, 2, 3})
        addArticle(id, {});
    auto quoteOf = [&](std::initializer_list<int> articles) {
        const int id = query(QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt();
        exec(QStringLiteral("INSERT INTO OTHERS (BON_ID, TP, AV, RG, OK, TIERE_ID, CAT_ID, BCM, REG_ID) "
                            "VALUES (:ID, 3, 1, 0, 1, 5, 2, 'CMD-7', 1)"),
             {{QStringLiteral("ID"), id}});
        int trie = int(articles.size());
        for (int article : articles) // entered backwards: TRIE gives the order
            exec(QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ART_ID, QUANTITE, PRIX, TVA, TRIE, ST) "
                                "VALUES (:ID, 3, 1, :A, 2, 30, 19, :T, :S)"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("A"), article},
                  {QStringLiteral("T"), trie--},
                  {QStringLiteral("S"), article == 2 ? 1 : 0}});
        return id;
    };
    auto lines = [&](int bon) {
        return queryRows(side, QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, RMS, ST, TRIE FROM OTHERS_LIG "
                                              "WHERE BON_ID=%1 ORDER BY TRIE")
                                   .arg(bon));
    };
    const int quote = quoteOf({1, 2});
    const int copy = gc::core::duplicateQuote(*data, quote);
    ASSERT_GT(copy, quote);
    data->commitSideDocuments();
    EXPECT_EQ(queryRows(side, QStringLiteral("SELECT TP, OK, TIERE_ID, CAT_ID, BCM, LIVRED, PC_NAME FROM OTHERS "
                                             "WHERE BON_ID=%1")
                                  .arg(copy)),
              QStringList {QStringLiteral("3|1|5|2|CMD-7|1|") + data->pcName()});
    EXPECT_EQ(lines(copy), (QStringList {QStringLiteral("2|2|30|0|1|1"), QStringLiteral("1|2|30|0|0|2")}));

    const QString quotes = QStringLiteral("SELECT COUNT(*) FROM OTHERS WHERE TP=3");
    const int refused = quoteOf({3, 1});
    const QString before = query(quotes);
    exec(QStringLiteral("CREATE EXCEPTION GC_REFUSED 'refused'"));
    exec(QStringLiteral("CREATE TRIGGER GC_REFUSE_3 FOR OTHERS_LIG BEFORE INSERT AS BEGIN "
                        "IF (NEW.ART_ID = 3) THEN EXCEPTION GC_REFUSED; END"));
    EXPECT_THROW(gc::core::duplicateQuote(*data, refused), gc::db::Error);
    data->commitSideDocuments();
    EXPECT_EQ(query(quotes), before);

    EXPECT_EQ(gc::core::duplicateQuote(*data, refused + 1000), 0);
    data->commitSideDocuments();
    EXPECT_EQ(query(quotes), before);
}

// Every quote's lines numbered from 1 in the company's order, each quote on its own.
TEST_F(DocumentOps, QuoteLinesAreNumberedQuoteByQuote)
{
    addParty(5, 2);
    for (const auto &[id, refer] : {std::pair {1, "B"}, std::pair {2, "A"}})
        addArticle(id, {{QStringLiteral("REFER"), QString::fromLatin1(refer)}});
    setSociete(QStringLiteral("TRIE=2"));
    for (int bon : {701, 702}) {
        exec(QStringLiteral(
                 "INSERT INTO OTHERS (BON_ID, TP, AV, RG, OK, TIERE_ID, REG_ID) VALUES (:ID, 3, 1, 0, 1, 5, 1)"),
             {{QStringLiteral("ID"), bon}});
        for (int article : {1, 2})
            exec(QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ART_ID, QUANTITE, PRIX, TVA, TRIE) "
                                "VALUES (:ID, 3, 1, :A, 1, 1, 19, 9)"),
                 {{QStringLiteral("ID"), bon}, {QStringLiteral("A"), article}});
    }
    gc::core::numberQuoteLines(*data);
    data->commitSideDocuments();
    EXPECT_EQ(queryRows(side, QStringLiteral("SELECT BON_ID, ART_ID, TRIE FROM OTHERS_LIG ORDER BY BON_ID, TRIE")),
              (QStringList {QStringLiteral("701|2|1"), QStringLiteral("701|1|2"), QStringLiteral("702|2|1"),
                            QStringLiteral("702|1|2")}));
}

// A printer run counts on the document's row and is committed at once, the connection's
// automatic commit or not: another workstation sees the count.
TEST_F(DocumentOps, APrintIsCountedAndCommitted)
{
    exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, ES, BON_NUM, REG_ID, PC_NAME, VALID) "
                        "VALUES (800, 2, 0, 1, 0, 1, 2, 'POSTE-B', 1)"));
    Dataset &sales = data->VENTES;
    sales.close();
    sales.open();
    ASSERT_TRUE(sales.locate(QStringLiteral("BON_ID"), 800));
    data->FBConnection1.setAutoCommit(false);
    struct Case {
        const char *counter;
        int valid;
        const char *seen; // NBL/NBP/VALID read by another connection
    } cases[] = {
        {"NBL", 3, "1/0/3"}, {"NBL", -1, "2/0/3"}, {"NBP", 2, "2/1/2"}, {"", -1, "2/1/2"}, {"", 1, "2/1/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.counter) + " " + std::to_string(c.valid));
        gc::core::countPrint(sales, QString::fromLatin1(c.counter), c.valid);
        EXPECT_EQ(query(QStringLiteral("SELECT COALESCE(NBL, 0) || '/' || COALESCE(NBP, 0) || '/' || VALID "
                                       "FROM BONS WHERE BON_ID=800")),
                  QString::fromLatin1(c.seen));
    }
    data->FBConnection1.setAutoCommit(true);
}

} // namespace
