// The undo script built from a stored document: its statements, their order and values, and
// its run bringing header, lines, stock and balances back, or leaving everything as edited
// when one statement fails.

#include "core/undo/undoscript.h"
#include "tests/core/rules/documentrulestest.h"

using namespace gc::test;
namespace undo = gc::core::undo;

namespace {

// Fixture for the undo tests. A test enters a sale, reads it into a stored document, builds a
// script from it, alters the rows with editEverything(), runs the script and compares two state()
// lists. These are plain strings, so a changed value, a missing row or another order of lines
// makes them differ.
class UndoScript : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        DocumentRulesTest::SetUp();
        // sale() enters its document for party 5. Article 3 must exist even for a sale of 1 and 2,
        // because editEverything() adds a line for it.
        addParty(5, 2);
        for (int a = 1; a <= 3; ++a)
            addArticle(a, {{QStringLiteral("STOCK_INV"), 1000}});
    }
    // A confirmed sale of party 5 with one line per article given (quantity 1 + index).
    int sale(std::initializer_list<int> articles)
    {
        newDocument(data->VENTES, 1, 5);
        gc::hooks::ScriptedPrompts none;
        // Each line gets its own quantity: sale({1, 2, 3}) gives 1, 2 and 3, so swapped lines
        // would show.
        int q = 1;
        for (int a : articles)
            addLine(data->VEN_LIG, a, QByteArray::number(q++).constData());
        // The header is confirmed by a second post, once its lines are in.
        data->VENTES.edit();
        data->VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        data->VENTES.post();
        return int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
    }
    // Everything an undo must bring back: the document, its lines (ids aside), stocks, balances.
    QStringList state(int bon)
    {
        // The tables are read whole, not just this document, so an undo that disturbs another
        // document, article or party is caught too.
        QStringList out = tableRows(side, QStringLiteral("BONS"), QStringLiteral("BON_ID"));
        Statement s(side);
        // LIG_ID is left out because an undo deletes the lines and inserts them again without
        // their ids. It still sorts the rows, so the order of insertion is compared.
        s.setSql(QStringLiteral("SELECT BON_ID, BON_DATE, TP, AV, ES, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA, "
                                "DEPO_ID, CODE_ART, COLIS, VRAC, TRIE, LOT, DDP2, LIVRED, IN_ART_ID, DESIGN2 "
                                "FROM BONS_LIG WHERE BON_ID=:B ORDER BY LIG_ID"));
        s.setParam(QStringLiteral("B"), bon);
        s.open();
        while (s.fetch()) {
            QStringList cells;
            // A null gets its own mark, otherwise it could pass for an empty text.
            for (const Value &v : s.row())
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        out << tableRows(side, QStringLiteral("ARTICLES"), QStringLiteral("ART_ID"));
        out << tableRows(side, QStringLiteral("TIERS"), QStringLiteral("TIERE_ID"));
        return out;
    }
    // An edit of every kind, committed at once as the entry screens do.
    void editEverything(int bon)
    {
        const std::vector<std::pair<QString, Value>> b {{QStringLiteral("B"), bon}};
        exec(QStringLiteral("UPDATE BONS SET OBS='AUTRE', REG_ID=2, BON_DATE='2026-01-02', DATE_LIV='2026-01-03', "
                            "STATUS=NULL, ESCTTC=15 WHERE BON_ID=:B"),
             b);
        // One line changed, one deleted, one added. After sale({1, 2}), article 1 goes from
        // quantity 1 to 9, article 2 disappears and article 3 comes in with 4; the undo has to
        // reverse all three.
        exec(QStringLiteral("UPDATE BONS_LIG SET QUANTITE=9, DESIGN2='X' WHERE BON_ID=:B AND ART_ID=1"), b);
        exec(QStringLiteral("DELETE FROM BONS_LIG WHERE BON_ID=:B AND ART_ID=2"), b);
        exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA) "
                            "VALUES (:B, 2, 1, 0, 3, 4, 10, 19)"),
             b);
    }
};

TEST_F(UndoScript, StatementsInTheirOrderWithEveryValueBound)
{
    const int bon = sale({1, 2, 3});
    // Values that are easy to lose: a quote inside a text, a null, and a workstation other than
    // the one given in the options.
    exec(QStringLiteral("UPDATE BONS SET OBS='L''ETE', DATE_LIV=NULL, STATUS='order_x', PC_NAME='POSTE-Z' "
                        "WHERE BON_ID=:B"),
         {{QStringLiteral("B"), bon}});
    const undo::StoredDocument doc = undo::readDocument(data->FBConnection1, bon);
    ASSERT_TRUE(doc.exists());
    ASSERT_EQ(doc.lines.size(), 3u);

    // The expected beginning of each statement, in order; the length of the list is also the
    // expected count, here one update, one delete and three inserts.
    struct Case {
        undo::Order order;
        std::vector<const char *> starts;
    };
    const Case cases[] = {
        {undo::Order::RestoreFirst, {"UPDATE BONS", "DELETE FROM BONS_LIG", "INSERT", "INSERT", "INSERT"}},
        {undo::Order::LinesFirst, {"DELETE FROM BONS_LIG", "INSERT", "INSERT", "INSERT", "UPDATE BONS"}},
    };
    for (const Case &c : cases) {
        gc::db::Script script;
        script.add(QStringLiteral("SELECT 1 FROM RDB$DATABASE;")); // replaced, not kept
        undo::Options options;
        options.order = c.order;
        options.workstation = QStringLiteral("POSTE-A");
        undo::build(script, doc, options);
        EXPECT_TRUE(script.lines().isEmpty());
        // This must stop the test on a mismatch, as the loop below indexes the statements by the
        // expected count.
        ASSERT_EQ(script.statements().size(), c.starts.size());
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_TRUE(script.statements()[i].sql.startsWith(QLatin1String(c.starts[i])))
                << script.statements()[i].sql.toStdString();
    }

    // Built in the default order, which the indexes below rely on: 0 is the header update, 1 the
    // delete, 2 to 4 the inserts.
    gc::db::Script script;
    undo::Options options;
    options.workstation = QStringLiteral("POSTE-A");
    undo::build(script, doc, options);
    // A missing parameter is recorded as a failure of its own, since the null returned for it
    // would otherwise satisfy the isNull() check on DATE_LIV.
    auto param = [](const gc::db::Script::Bound &b, const char *name) {
        for (const auto &[n, v] : b.params)
            if (n == QLatin1String(name))
                return v;
        ADD_FAILURE() << "no parameter " << name;
        return Value();
    };
    const auto &update = script.statements()[0];
    EXPECT_EQ(param(update, "OBS"), Value(QStringLiteral("L'ETE"))); // bound as it stands
    EXPECT_TRUE(param(update, "DATE_LIV").isNull());
    EXPECT_EQ(param(update, "STATUS"), Value(QStringLiteral("order_x")));
    EXPECT_EQ(param(update, "PC_NAME"), Value(QStringLiteral("POSTE-A"))); // the workstation recording it
    // The trailing comma aims at an assignment in the SET list; BON_ID may still appear in the
    // condition.
    EXPECT_FALSE(update.sql.contains(QLatin1String("BON_ID=:BON_ID,")));
    for (const char *column : {"ESCTTC", "MONT_P1", "SUB_TOTAL3", "ORDER_ID", "NBP", "NBL", "CODE_CLI_FOUR"})
        EXPECT_TRUE(update.sql.contains(QLatin1String(column) + QStringLiteral("=:"))) << column;
    const auto &insert = script.statements()[2];
    EXPECT_FALSE(insert.sql.contains(QLatin1String("LIG_ID")));
    for (const char *column : {"BON_DATE", "LIVRED", "DESIGN2", "DDP2", "IN_ART_ID", "LOT"})
        EXPECT_TRUE(insert.sql.contains(QLatin1String(column))) << column;
    EXPECT_EQ(param(script.statements()[2], "ART_ID").toInt(), 1); // the lines in their order
    EXPECT_EQ(param(script.statements()[4], "ART_ID").toInt(), 3);

    // Columns named here stay out of the header update, so an undo leaves their current values
    // alone.
    options.keepHeaderColumns = {QStringLiteral("ORDER_ID"), QStringLiteral("STATUS")};
    undo::build(script, doc, options);
    EXPECT_FALSE(script.statements()[0].sql.contains(QLatin1String("STATUS=")));
    EXPECT_FALSE(script.statements()[0].sql.contains(QLatin1String("ORDER_ID=")));
}

TEST_F(UndoScript, DocumentWithoutLinesAndMissingDocument)
{
    newDocument(data->VENTES, 1, 5);
    const int bon = int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
    gc::db::Script script;
    undo::build(script, undo::readDocument(data->FBConnection1, bon));
    // With no lines to insert, the delete is still there: lines added after the document was read
    // have to go.
    ASSERT_EQ(script.statements().size(), 2u);
    EXPECT_TRUE(script.statements()[1].sql.startsWith(QLatin1String("DELETE")));

    // Building from a document that does not exist also empties the script of its two earlier
    // statements.
    undo::build(script, undo::readDocument(data->FBConnection1, 999999));
    EXPECT_TRUE(script.statements().empty());
}

TEST_F(UndoScript, RunBringsTheDocumentStockAndBalanceBackInBothOrders)
{
    for (undo::Order order : {undo::Order::RestoreFirst, undo::Order::LinesFirst}) {
        const int bon = sale({1, 2});
        exec(QStringLiteral("UPDATE BONS SET OBS='L''ETE', STATUS='order_x', DATE_LIV=NULL WHERE BON_ID=:B"),
             {{QStringLiteral("B"), bon}});
        // A line dated apart from its document comes back with its date when the header is
        // restored first; restored last, the header takes its lines to its own date.
        exec(order == undo::Order::RestoreFirst
                 ? QStringLiteral("UPDATE BONS_LIG SET BON_DATE='2025-12-31' WHERE BON_ID=:B AND ART_ID=1")
                 : QStringLiteral("UPDATE BONS_LIG SET BON_DATE=(SELECT BON_DATE FROM BONS WHERE BON_ID=:B) "
                                  "WHERE BON_ID=:B"),
             {{QStringLiteral("B"), bon}});
        const QStringList before = state(bon);
        undo::Options options;
        options.order = order;
        // The undo writes this name to PC_NAME, so it has to match the one already stored for the
        // header to come back equal.
        options.workstation = data->pcName(); // the workstation that entered the document
        // Read and built before the edit: the script can only bring back what the rows held at
        // this moment.
        undo::build(data->IBCSQL1, undo::readDocument(data->FBConnection1, bon), options);

        editEverything(bon);
        // Without a real difference here, the final comparison would prove nothing.
        ASSERT_NE(state(bon), before);
        gc::hooks::ScriptedPrompts prompts;
        EXPECT_TRUE(undo::run(data->IBCSQL1, data->FBConnection1));
        EXPECT_TRUE(prompts.asked().empty());
        EXPECT_EQ(state(bon), before) << snapshotDiff(state(bon), before);
        EXPECT_TRUE(data->FBConnection1.autoCommit());
    }
}

TEST_F(UndoScript, FailingStatementLeavesTheEditAndSaysSo)
{
    const int bon = sale({1, 2});
    undo::build(data->IBCSQL1, undo::readDocument(data->FBConnection1, bon));
    // Added last, so the update, the delete and both inserts come before the failure and their
    // effects must be taken back.
    data->IBCSQL1.addStatement(QStringLiteral("UPDATE NO_SUCH_TABLE SET X=1"));
    editEverything(bon);
    // Taken after the edit, because a failed undo must leave the edited rows, not the original
    // ones.
    const QStringList edited = state(bon);

    gc::hooks::ScriptedPrompts prompts;
    EXPECT_FALSE(undo::run(data->IBCSQL1, data->FBConnection1));
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Impossible d'annuler les modifications")});
    EXPECT_EQ(state(bon), edited) << snapshotDiff(state(bon), edited);
    // Automatic commit must be on again after a failure as well as after a success.
    EXPECT_TRUE(data->FBConnection1.autoCommit());
}

} // namespace
