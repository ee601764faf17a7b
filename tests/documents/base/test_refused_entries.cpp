// What a refusal leaves on the entry screens, driven with real keys into the widget that has the
// keyboard and real message boxes closed by Enter: a quantity the folder cannot take leaves the
// line, its cell, the header's totals and the stored line as they were; a scan refused on the
// way leaves the keys in the barcode box, so that the next scan adds its line.

#include "documents/purchases/tachats1.h"
#include "documents/sales/tventes1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/documents/entrytest.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace gc::test;
using namespace gc::documents;
using gc::hooks::Answer;

namespace {

class RefusedEntries : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        party = 5;
        addParty(5, 2);
        addParty(6, 1);
        addArticle(1, {{QStringLiteral("STOCK_INV"), 100000},
                       {QStringLiteral("PMPA"), money("40")},
                       {QStringLiteral("PRIX0"), money("40")},
                       {QStringLiteral("PRIX1"), money("100")},
                       {QStringLiteral("PRIX2"), money("90")},
                       {QStringLiteral("BARRES"), QStringLiteral("6130000000017")},
                       {QStringLiteral("REFER"), QStringLiteral("R1")}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("20")},
                       {QStringLiteral("PRIX0"), money("20")},
                       {QStringLiteral("PRIX1"), money("50")},
                       {QStringLiteral("PRIX2"), money("45")},
                       {QStringLiteral("BARRES"), QStringLiteral("6130000000024")},
                       {QStringLiteral("REFER"), QStringLiteral("R2")}});
        data->TIERS.refresh();
    }

    struct Screen {
        const char *name;
        std::function<std::unique_ptr<EntryScreen>()> make;
        Dataset *header;
        Dataset *lines;
        int party;
    };
    std::vector<Screen> screensUnderTest()
    {
        return {{"vente", [] { return std::make_unique<TVENTES1>(); }, &data->VENTES, &data->VEN_LIG, 5},
                {"achat", [] { return std::make_unique<TACHATS1>(); }, &data->ACHATS, &data->ACH_LIG, 6}};
    }
    void hook(EntryScreen &s)
    {
        answerPickers(s);
        s.hooks.calculator = [this](const QString &display) { return nextTyped(display); };
        s.hooks.password = [] { return std::optional<QString>(); };
    }
    int newDoc(Dataset &header, int partyId)
    {
        newDocument(header, 1, partyId, 1);
        gc::core::loginState().EditMode = QStringLiteral("INSERT");
        return int(header.fieldByName(QStringLiteral("BON_ID")).asInteger());
    }
    QStringList lineRows(int bon)
    {
        return rows(
            QStringLiteral("SELECT ART_ID, QUANTITE, PRIX FROM BONS_LIG WHERE BON_ID=%1 ORDER BY LIG_ID").arg(bon));
    }
};

// A slip typed in the quantity cell of a line of 1.00 is refused in French, and nothing moves:
// the field, the cell, the header's amount and the stored line keep the quantity before.
TEST_F(RefusedEntries, ASlipInTheQuantityCellKeepsTheQuantityBefore)
{
    struct Slip {
        const char *text;
        Qt::Key end;
    };
    // A code scanned into the cell, with a "-" of a reference among its digits; numbers the
    // line cannot hold; texts that are no number; "+" and "-" typed among the digits, which are
    // characters of the text and not steps of the quantity.
    const Slip slips[] = {
        {"6130000000017", Qt::Key_Return},
        {"6130000000017", Qt::Key_Tab},
        {"AB-1234", Qt::Key_Return},
        {"1e308", Qt::Key_Return},
        {"99999999999999", Qt::Key_Enter},
        {"32768", Qt::Key_Return},
        {",", Qt::Key_Return},
        {"1,2,3", Qt::Key_Tab},
        {"12abc", Qt::Key_Return},
        {"5-00000", Qt::Key_Return},
        {"4+0000", Qt::Key_Return},
        {"1-", Qt::Key_Return},
    };
    for (const Screen &sc : screensUnderTest()) {
        SCOPED_TRACE(sc.name);
        std::unique_ptr<EntryScreen> owned = sc.make();
        EntryScreen &s = *owned;
        hook(s);
        party = sc.party;
        const int bon = newDoc(*sc.header, sc.party);
        QStringList before;
        QString totalBefore;
        runModal(s, [&] {
            activateWindow(*s.window());
            {
                gc::hooks::ScriptedPrompts quiet;
                scan(s, QStringLiteral("6130000000017"));
            }
            s.SaveAll->click();
            before = lineRows(bon);
            totalBefore = field(*sc.header, "MONT_HT_BRUT");
            const int col = s.LignesGrid->columnByField(QStringLiteral("QUANTITE"))->index();
            QTableView *view = s.LignesGrid->view();
            for (const Slip &slip : slips) {
                SCOPED_TRACE(std::string(slip.text) + " " + std::to_string(int(slip.end)));
                KeyedPrompts prompts;
                sc.lines->first();
                s.LignesGrid->setSelectedIndex(col);
                view->setCurrentIndex(view->model()->index(0, col));
                activateWindow(*s.window());
                view->setFocus();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, 2000));
                typeKeys(QString::fromLatin1(slip.text), slip.end);
                EXPECT_EQ(prompts.errors().size(), 1) << prompts.errors().join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(field(*sc.lines, "QUANTITE"), QStringLiteral("1"));
                EXPECT_EQ(view->model()->index(0, col).data().toString(), QStringLiteral("1.00"));
                EXPECT_EQ(field(*sc.header, "MONT_HT_BRUT"), totalBefore);
                s.SaveAll->click();
                EXPECT_EQ(lineRows(bon), before);
            }
            gc::hooks::ScriptedPrompts quiet;
            quiet.answer(Answer::Yes);
            click(s, "annulachbtn");
        });
        EXPECT_EQ(before.size(), 1);
    }
}

// A scan refused on the way (the article's line cannot take one more unit) is told in French; the
// keys stay in the barcode box, so that the next code scanned is a scan and adds its line, and an
// unknown code changes nothing. The refused line keeps its quantity.
TEST_F(RefusedEntries, TheScanAfterARefusedOneAddsItsLine)
{
    for (const Screen &sc : screensUnderTest()) {
        SCOPED_TRACE(sc.name);
        std::unique_ptr<EntryScreen> owned = sc.make();
        EntryScreen &s = *owned;
        hook(s);
        party = sc.party;
        const int bon = newDoc(*sc.header, sc.party);
        QStringList errors, stored;
        runModal(s, [&] {
            activateWindow(*s.window());
            {
                gc::hooks::ScriptedPrompts quiet;
                quiet.answer(Answer::Yes).answer(Answer::Yes);
                scan(s, QStringLiteral("6130000000017"));
                sc.lines->edit();
                sc.lines->fieldByName(QStringLiteral("QUANTITE")).setAsString(QStringLiteral("32767"));
                sc.lines->post();
                s.SaveAll->click();
            }
            KeyedPrompts prompts;
            activateWindow(*s.window());
            s.CODEBARRE->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == s.CODEBARRE; }, 2000));
            typeKeys(QStringLiteral("6130000000017")); // one more unit than the line can hold
            ASSERT_EQ(prompts.errors().size(), 1);
            EXPECT_TRUE(prompts.errors().first().contains(QStringLiteral("Quantité")))
                << prompts.errors().first().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), s.CODEBARRE);
            typeKeys(QStringLiteral("6130000000024"));
            typeKeys(QStringLiteral("9999999999999")); // no such article: nothing is added
            typeKeys(QStringLiteral("6130000000024"));
            EXPECT_EQ(QApplication::focusWidget(), s.CODEBARRE);
            errors = prompts.errors();
            s.SaveAll->click();
            stored = lineRows(bon);
            gc::hooks::ScriptedPrompts quiet;
            quiet.answer(Answer::Yes);
            click(s, "annulachbtn");
        });
        EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(stored.size(), 2) << stored.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(stored[0].startsWith(QStringLiteral("1|32767|"))) << stored[0].toStdString();
        EXPECT_TRUE(stored[1].startsWith(QStringLiteral("2|2|"))) << stored[1].toStdString();
    }
}

} // namespace
