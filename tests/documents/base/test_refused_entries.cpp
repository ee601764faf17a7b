// What a refusal leaves on the entry screens, driven with real keys into the widget that has the
// keyboard and real message boxes closed by Enter: a quantity the folder cannot take leaves the
// line, its cell, the header's totals and the stored line as they were, its cartons and its
// quantity together; a scan refused on the way leaves the keys in the barcode box, on every screen
// with one, so that the next scan adds its line.

#include "documents/counter/tdeta_tab1.h"
#include "documents/delivery_notes/tblv1.h"
#include "documents/orders/tbcm1.h"
#include "documents/orders/tbcm_tab1.h"
#include "documents/purchases/tachats1.h"
#include "documents/sales/tventes1.h"
#include "documents/transfers/tannexe1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/documents/entrytest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <map>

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
    // The screen `sc` made and hooked, on a new document of its party; `bon` its BON_ID.
    std::unique_ptr<EntryScreen> openOnNewDocument(const Screen &sc, int &bon)
    {
        std::unique_ptr<EntryScreen> s = sc.make();
        hook(*s);
        party = sc.party;
        bon = newDoc(*sc.header, sc.party);
        return s;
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
        int bon = 0;
        std::unique_ptr<EntryScreen> owned = openOnNewDocument(sc, bon);
        EntryScreen &s = *owned;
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

// Every screen with a barcode box, on a new document as its list opens it: `run` shows the screen
// modally and runs the script in it; `cancel` is the button that drops the document.
struct ScanScreen {
    const char *name;
    std::function<std::unique_ptr<EntryScreen>()> make;
    Dataset *lines;
    const char *cancel;
    std::function<void(EntryScreen &, const std::function<void()> &)> run;
};

// The quantity each article holds among the lines of `l`, as "article|quantity".
QStringList quantitiesByArticle(Dataset &l)
{
    std::map<std::int64_t, gc::Money> sums;
    const gc::db::Field &art = l.fieldByName(QStringLiteral("ART_ID"));
    const gc::db::Field &qty = l.fieldByName(QStringLiteral("QUANTITE"));
    for (int r = 0; r < l.recordCount(); ++r)
        sums[l.valueAt(r, art).toInt()] += l.valueAt(r, qty).toMoney();
    QStringList out;
    for (const auto &[a, q] : sums)
        out << QStringLiteral("%1|%2").arg(a).arg(q.toShortString());
    return out;
}

// A scan refused on the way (the article's line cannot take one more unit: the screen's rule or
// the database says no) is told in French; the keys stay in the barcode box, so that the next code
// scanned is a scan and adds its line, and an unknown code, left selected, changes nothing. The
// refused line keeps its quantity. On every screen with a barcode box.
TEST_F(RefusedEntries, TheScanAfterARefusedOneAddsItsLine)
{
    exec(QStringLiteral("CREATE EXCEPTION E_QUANTITE 'Quantite refusee'"));
    for (const char *table : {"BONS_LIG", "OTHERS_LIG"})
        exec(QStringLiteral("CREATE TRIGGER %1_QUANTITE FOR %1 BEFORE INSERT OR UPDATE AS BEGIN "
                            "IF (NEW.QUANTITE > 32767) THEN EXCEPTION E_QUANTITE; END")
                 .arg(QLatin1String(table)));
    addParty(7, 0);
    for (Dataset *ds : {&data->BLV, &data->BLV_LIG})
        if (!ds->active())
            ds->open();
    data->TIERS.refresh();
    auto modal = [this](Dataset &header, int partyId) {
        return [&header, partyId, this](EntryScreen &s, const std::function<void()> &script) {
            party = partyId;
            newDoc(header, partyId);
            runModal(s, script);
        };
    };
    const ScanScreen screens[] = {
        {"vente", [] { return std::make_unique<TVENTES1>(); }, &data->VEN_LIG, "annulachbtn", modal(data->VENTES, 5)},
        {"achat", [] { return std::make_unique<TACHATS1>(); }, &data->ACH_LIG, "annulachbtn", modal(data->ACHATS, 6)},
        {"transfert", [] { return std::make_unique<TANNEXE1>(); }, &data->ANX_LIG, "annulachbtn",
         modal(data->ANNEXE, 7)},
        {"comptoir", [] { return std::make_unique<TDETA_TAB1>(); }, &data->DETA_LIG, "AnnulerBtn",
         [](EntryScreen &s, const std::function<void()> &script) {
             runModal(s, [&] {
                 click(s, "NouvBtn");
                 script();
             });
         }},
        {"bon de livraison", [] { return std::make_unique<TBLV1>(); }, &data->BLV_LIG, "annulachbtn",
         [this](EntryScreen &s, const std::function<void()> &script) {
             party = 5;
             ASSERT_TRUE(data->BLV.insert());
             data->BLV.fieldByName(QStringLiteral("OK")).setAsInteger(0);
             data->BLV.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(5);
             data->BLV.fieldByName(QStringLiteral("CAT_ID")).setAsInteger(1);
             ASSERT_TRUE(data->BLV.post());
             data->BLV.edit();
             runModal(s, script);
         }},
        {"commande", [] { return std::make_unique<TBCM1>(); }, &data->BCM_LIG, "annulachbtn",
         [this](EntryScreen &s, const std::function<void()> &script) {
             party = 6;
             TBCM_TAB1 list;
             list.hooks.setEditMode = [](const QString &m) { gc::core::loginState().EditMode = m; };
             list.hooks.showEntry = [&s, script](bool) { return runModal(s, script); };
             list.NewSideClick();
         }},
    };
    for (const ScanScreen &sc : screens) {
        SCOPED_TRACE(sc.name);
        std::unique_ptr<EntryScreen> owned = sc.make();
        EntryScreen &s = *owned;
        hook(s);
        QStringList errors, held;
        sc.run(s, [&] {
            activateWindow(*s.window());
            Dataset &l = *sc.lines;
            {
                gc::hooks::ScriptedPrompts quiet;
                quiet.answer(Answer::Yes).answer(Answer::Yes);
                s.CODEBARRE->setText(QStringLiteral("6130000000017"));
                QTest::keyClick(s.CODEBARRE, Qt::Key_Return);
                ASSERT_EQ(quantitiesByArticle(l), QStringList {QStringLiteral("1|1")});
                l.edit();
                l.fieldByName(QStringLiteral("QUANTITE")).setAsString(QStringLiteral("32767"));
                if (l.isEditing())
                    l.post();
            }
            KeyedPrompts prompts;
            activateWindow(*s.window());
            s.CODEBARRE->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == s.CODEBARRE; }, 2000));
            typeKeys(QStringLiteral("6130000000017")); // one more unit than the line can hold
            ASSERT_EQ(prompts.errors().size(), 1);
            EXPECT_EQ(QApplication::focusWidget(), s.CODEBARRE);
            typeKeys(QStringLiteral("6130000000024"));
            typeKeys(QStringLiteral("9999999999999")); // no such article: nothing is added
            EXPECT_EQ(s.CODEBARRE->selectedText(), QStringLiteral("9999999999999"));
            typeKeys(QStringLiteral("6130000000024"));
            EXPECT_EQ(QApplication::focusWidget(), s.CODEBARRE);
            errors = prompts.errors();
            held = quantitiesByArticle(l);
            gc::hooks::ScriptedPrompts quiet;
            quiet.answer(Answer::Yes).answer(Answer::Yes);
            click(s, sc.cancel);
        });
        EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(held, (QStringList {QStringLiteral("1|32767"), QStringLiteral("2|2")}));
    }
}

// A line of 2 cartons of 100: a count of cartons, of loose units or a quantity that would make it
// more than the folder holds is refused in French, and the line keeps its cartons and its quantity
// together, in the fields, in the cells and in the stored line.
TEST_F(RefusedEntries, AnEntryOverTheLimitKeepsCartonsAndQuantityTogether)
{
    addArticle(3, {{QStringLiteral("STOCK_INV"), 100000},
                   {QStringLiteral("PMPA"), money("4")},
                   {QStringLiteral("PRIX0"), money("4")},
                   {QStringLiteral("PRIX1"), money("10")},
                   {QStringLiteral("PRIX2"), money("9")},
                   {QStringLiteral("QPC"), money("100")},
                   {QStringLiteral("BARRES"), QStringLiteral("6130000000031")},
                   {QStringLiteral("REFER"), QStringLiteral("R3")}});
    struct Slip {
        const char *column, *text;
    };
    const Slip slips[] = {{"COLIS", "400"}, {"COLIS", "328"}, {"VRAC", "32600"}, {"QUANTITE", "40000"}};
    for (const Screen &sc : screensUnderTest()) {
        SCOPED_TRACE(sc.name);
        int bon = 0;
        std::unique_ptr<EntryScreen> owned = openOnNewDocument(sc, bon);
        EntryScreen &s = *owned;
        auto stored = [&] {
            return rows(QStringLiteral("SELECT COALESCE(COLIS, 0), COALESCE(VRAC, 0), QUANTITE FROM BONS_LIG "
                                       "WHERE BON_ID=%1")
                            .arg(bon));
        };
        auto held = [&] {
            return QStringList {field(*sc.lines, "COLIS"), field(*sc.lines, "VRAC"), field(*sc.lines, "QUANTITE")}.join(
                QLatin1Char('|'));
        };
        QStringList before;
        QString heldBefore;
        runModal(s, [&] {
            activateWindow(*s.window());
            control<QCheckBox>(s, "Colis")->setChecked(true);
            {
                gc::hooks::ScriptedPrompts quiet;
                scan(s, QStringLiteral("6130000000031"));
                sc.lines->edit();
                sc.lines->fieldByName(QStringLiteral("COLIS")).setAsString(QStringLiteral("2"));
                sc.lines->post();
            }
            s.SaveAll->click();
            before = stored();
            heldBefore = held();
            QTableView *view = s.LignesGrid->view();
            auto cell = [&](const char *column) {
                const int c = s.LignesGrid->columnByField(QString::fromLatin1(column))->index();
                return view->model()->index(0, c).data().toString();
            };
            const QString cartonsCell = cell("COLIS"), quantityCell = cell("QUANTITE");
            for (const Slip &slip : slips) {
                SCOPED_TRACE(std::string(slip.column) + " " + slip.text);
                KeyedPrompts prompts;
                sc.lines->first();
                const int col = s.LignesGrid->columnByField(QString::fromLatin1(slip.column))->index();
                s.LignesGrid->setSelectedIndex(col);
                view->setCurrentIndex(view->model()->index(0, col));
                activateWindow(*s.window());
                view->setFocus();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, 2000));
                typeKeys(QString::fromLatin1(slip.text));
                ASSERT_EQ(prompts.errors().size(), 1);
                EXPECT_TRUE(prompts.errors().first().contains(QStringLiteral("Quantité")))
                    << prompts.errors().first().toStdString();
                EXPECT_EQ(held(), heldBefore);
                EXPECT_EQ(cell("COLIS"), cartonsCell);
                EXPECT_EQ(cell("QUANTITE"), quantityCell);
                s.SaveAll->click();
                EXPECT_EQ(stored(), before);
            }
            gc::hooks::ScriptedPrompts quiet;
            quiet.answer(Answer::Yes);
            click(s, "annulachbtn");
        });
        EXPECT_EQ(before, QStringList {QStringLiteral("2|0|200")});
        EXPECT_EQ(heldBefore, QStringLiteral("2||200"));
    }
}

} // namespace
