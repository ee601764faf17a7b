// The entry screens of sales, purchases and annex transfers driven offscreen through their
// controls, whole documents at a time, on a fresh folder: lines by search and by barcode, free
// units, confirmation and its number, the undo of an abandoned edit, the checkpoint, the
// refusals, and two workstations confirming at once.

#include "core/database/numberingretry.h"
#include "documents/dialogs/calc.h"
#include "documents/purchases/tachats1.h"
#include "documents/sales/tven_tab1.h"
#include "documents/sales/tventes1.h"
#include "documents/transfers/tannexe1.h"
#include "platform/db/traffic.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/documents/entrytest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <deque>
#include <set>
#include <thread>

using namespace gc::test;
using namespace gc::documents;
using gc::hooks::Answer;
using gc::ui::ModalResult::Cancel;
using gc::ui::ModalResult::Ok;

namespace {

class EntryScreens : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        party = 5;
        addParty(5, 2);
        addParty(6, 1);
        addParty(7, 0);
        // 1: scanned by its barcode; 2: picked by search, not discountable; 3: sold by cartons of 12.
        addArticle(1, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("40")},
                       {QStringLiteral("PRIX0"), money("40")},
                       {QStringLiteral("PRIX1"), money("100")},
                       {QStringLiteral("PRIX2"), money("90")},
                       {QStringLiteral("UG"), money("10")},
                       {QStringLiteral("BARRES"), QStringLiteral("6130000000017")},
                       {QStringLiteral("REFER"), QStringLiteral("R1")}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("20")},
                       {QStringLiteral("PRIX0"), money("20")},
                       {QStringLiteral("PRIX1"), money("50")},
                       {QStringLiteral("PRIX2"), money("45")},
                       {QStringLiteral("CASH"), 1},
                       {QStringLiteral("REFER"), QStringLiteral("R2")}});
        addArticle(3, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("5")},
                       {QStringLiteral("PRIX0"), money("5")},
                       {QStringLiteral("PRIX1"), money("8")},
                       {QStringLiteral("QPC"), money("12")},
                       {QStringLiteral("BARRES"), QStringLiteral("0000000000033")},
                       {QStringLiteral("REFER"), QStringLiteral("R3")}});
        data->TIERS.refresh();
    }
    void TearDown() override
    {
        screens.clear();
        ScreenTest::TearDown();
    }

    template <class S> S &screen()
    {
        auto s = std::make_unique<S>();
        S &ref = *s;
        hook(ref);
        screens.push_back(std::move(s));
        return ref;
    }
    void hook(EntryScreen &s)
    {
        answerPickers(s);
        s.hooks.calculator = [this](const QString &display) { return nextTyped(display); };
        s.hooks.freeUnits = [this](const QString &percent, const QString &proposed) {
            return nextTyped(percent + QLatin1Char('/') + proposed);
        };
        s.hooks.password = [] { return std::optional<QString>(); };
    }

    // Shows the screen modally and runs `script` in it; the modal result.
    int run(EntryScreen &s, const std::function<void()> &script) { return runModal(s, script); }

    // A new document as the lists make one: header posted with OK = 0, EditMode "INSERT".
    int newDoc(Dataset &header, int partyId = 0, int av = 1)
    {
        newDocument(header, av, partyId, 1);
        gc::core::loginState().EditMode = QStringLiteral("INSERT");
        return int(header.fieldByName(QStringLiteral("BON_ID")).asInteger());
    }
    QStringList lineRows(int bon)
    {
        return rows(QStringLiteral("SELECT ART_ID, ST, QUANTITE, PRIX, RMS, TRIE FROM BONS_LIG WHERE BON_ID=%1 "
                                   "ORDER BY TRIE, LIG_ID")
                        .arg(bon));
    }
    // Everything an abandoned edit must leave as it was.
    QStringList state(int bon)
    {
        QStringList out = tableRows(side, QStringLiteral("BONS"), QStringLiteral("BON_ID"));
        out << rows(QStringLiteral("SELECT BON_ID, BON_DATE, TP, AV, ES, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA, "
                                   "DEPO_ID, COLIS, VRAC, TRIE, DDP2, DESIGN2 FROM BONS_LIG WHERE BON_ID=%1 "
                                   "ORDER BY LIG_ID")
                        .arg(bon));
        out << rows(QStringLiteral("SELECT ART_ID, STOCK, PMPA FROM ARTICLES ORDER BY ART_ID"));
        out << tableRows(side, QStringLiteral("TIERS"), QStringLiteral("TIERE_ID"));
        return out;
    }

    std::vector<std::unique_ptr<EntryScreen>> screens;
};

// ---- Sales ----

TEST_F(EntryScreens, SaleFromSearchAndScansToItsNumberAndBalance)
{
    TVENTES1 &s = screen<TVENTES1>();
    const int before = query(QStringLiteral("SELECT COALESCE(MAX(BON_NUM), 0) FROM BONS WHERE TP=2 AND OK=1")).toInt();
    const int bon = newDoc(data->VENTES);
    gc::hooks::ScriptedPrompts prompts;
    QString balanceShown;
    const int result = run(s, [&] {
        click(s, "TRFind");
        EXPECT_EQ(field(data->VENTES, "TIERE_ID"), QStringLiteral("5"));
        // Article 2 by the search, on a new line.
        article = 2;
        s.LignesGrid->onEditButtonClick(*s.LignesGrid);
        // Article 1 scanned twice (one line, quantity 2), article 3 by its short code in cartons.
        scan(s, QStringLiteral("6130000000017"));
        scan(s, QStringLiteral("6130000000017"));
        control<QCheckBox>(s, "Colis")->setChecked(true);
        scan(s, QStringLiteral("33"));
        control<QCheckBox>(s, "Colis")->setChecked(false);
        // One free unit on article 1 (10 % of 2 proposes 0).
        ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
        typed = {QStringLiteral("1")};
        click(s, "LIG5");
        QTest::keyClick(s.LignesGrid->view(), Qt::Key_Return);
        balanceShown = s.findChild<QLabel *>(QStringLiteral("SOLDES"))->text();
        click(s, "inserachbtn");
    });
    EXPECT_EQ(result, Ok);
    EXPECT_EQ(callers, QStringList {QStringLiteral("VENTES1")});
    EXPECT_TRUE(displays.contains(QStringLiteral("10/0"))) << displays.join(QLatin1Char(' ')).toStdString();
    // Numbered by the database, lines numbered in their order, with the document's date.
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
    EXPECT_EQ(bonText(bon, "BON_NUM").toInt(), before + 1);
    EXPECT_EQ(lineRows(bon), (QStringList {QStringLiteral("2|0|1|50|0|1"), QStringLiteral("1|0|2|100|0|2"),
                                           QStringLiteral("3|0|12|8|0|3"), QStringLiteral("1|-1|1|0|0|4")}));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG L JOIN BONS B ON B.BON_ID=L.BON_ID "
                                   "WHERE L.BON_ID=%1 AND L.BON_DATE IS NOT DISTINCT FROM B.BON_DATE")
                        .arg(bon)),
              QStringLiteral("4"));
    EXPECT_EQ(stock(1), QStringLiteral("997"));
    EXPECT_EQ(stock(3), QStringLiteral("988"));
    // The new balance shown is what the customer owes on this sale: its amounts less what was paid.
    auto m = [&](const char *c) { return money(bonText(bon, c).toLatin1()); };
    const gc::Money owed = m("MONT_HT_BRUT") - m("MONT_REMISE") - m("MONT_ESCOM") + m("MONT_TVA") + m("TIMBRE")
                           - m("MONT_P") - m("ESCTTC");
    EXPECT_EQ(balanceShown, balanceText(owed));
    for (const auto &p : prompts.asked())
        EXPECT_NE(p.kind, gc::hooks::PromptKind::Error) << p.text.toStdString();
}

TEST_F(EntryScreens, ScanRepricesTheLineAndLeavesThePriceRuleAttached)
{
    TVENTES1 &s = screen<TVENTES1>();
    newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    run(s, [&] {
        // Unknown code: nothing added.
        scan(s, QStringLiteral("999"));
        EXPECT_TRUE(data->VEN_LIG.isEmpty());
        EXPECT_TRUE(data->VEN_LIG.fieldByName(QStringLiteral("PRIX")).onChange.attached());
        scan(s, QStringLiteral("R1")); // by its reference
        EXPECT_TRUE(data->VEN_LIG.fieldByName(QStringLiteral("PRIX")).onChange.attached());
        data->VEN_LIG.edit();
        data->VEN_LIG.fieldByName(QStringLiteral("PRIX")).setAsMoney(money("77"));
        data->VEN_LIG.post();
        // Scanned again: back to the category price, one line of quantity 2.
        scan(s, QStringLiteral("6130000000017"));
        EXPECT_EQ(data->VEN_LIG.recordCount(), 1);
        EXPECT_EQ(field(data->VEN_LIG, "PRIX"), QStringLiteral("100"));
        EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QStringLiteral("2"));
        EXPECT_TRUE(data->VEN_LIG.fieldByName(QStringLiteral("PRIX")).onChange.attached());
        // "+" and "-" in the grid; "Colis" moves a whole carton and keeps the loose units.
        scan(s, QStringLiteral("33"));
        data->VEN_LIG.edit();
        data->VEN_LIG.fieldByName(QStringLiteral("QUANTITE")).setAsMoney(money("5"));
        data->VEN_LIG.post();
        control<QCheckBox>(s, "Colis")->setChecked(true);
        QTest::keyClick(s.LignesGrid->view(), Qt::Key_Plus);
        EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QStringLiteral("17"));
        QTest::keyClick(s.LignesGrid->view(), Qt::Key_Minus);
        QTest::keyClick(s.LignesGrid->view(), Qt::Key_Minus);
        EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QStringLiteral("5"));
        control<QCheckBox>(s, "Colis")->setChecked(false);
        QTest::keyClick(s.LignesGrid->view(), Qt::Key_Plus);
        EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QStringLiteral("6"));
    });
}

// Bad input is refused before anything changes, and nothing is invented on an empty document.
TEST_F(EntryScreens, RefusalsLeaveTheDocumentAsItWas)
{
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    QStringList linesAfter;
    run(s, [&] {
        // Empty document: OK refuses and adds no line; F9 and F11 have nothing to work on.
        click(s, "inserachbtn");
        key(s, Qt::Key_F9);
        key(s, Qt::Key_F11);
        EXPECT_TRUE(displays.isEmpty());
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE BON_ID=%1").arg(bon)), QStringLiteral("0"));
        scan(s, QStringLiteral("6130000000017"));
        const QStringList held = lineRows(bon);
        // Not numbers for the calculator, not a whole number of free units.
        for (const char *text : {"5..", "abc", ""}) {
            typed = {QString::fromLatin1(text)};
            key(s, Qt::Key_F9);
        }
        typed = {QStringLiteral("1.5")};
        key(s, Qt::Key_F6);
        EXPECT_EQ(lineRows(bon), held);
        EXPECT_TRUE(data->VEN_LIG.fieldByName(QStringLiteral("QUANTITE")).onChange.attached());
        // A valid number goes through.
        typed = {QStringLiteral("4")};
        key(s, Qt::Key_F9);
        linesAfter = lineRows(bon);
        // Cancel on a new document deletes it.
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    EXPECT_EQ(linesAfter, QStringList {QStringLiteral("1|0|4|100|0|1")});
    QStringList errors;
    for (const auto &p : prompts.asked())
        if (p.kind == gc::hooks::PromptKind::Error)
            errors << p.text;
    EXPECT_EQ(errors.count(QStringLiteral("Vous devez saisir aumoin une ligne de facture")), 1);
    EXPECT_EQ(errors.size(), 5) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(bon)), QStringLiteral("0"));
}

// A salesperson without "Prix de vente" cannot type in the price cell, and no other way writes
// the price either: F11 and the "PRIX F11" panel open nothing and leave the line at its listed
// price, while the quantity still goes through the calculator. With the right, F11 sets it.
TEST_F(EntryScreens, PriceKeysDoNothingWithoutThePriceRight)
{
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    const auto rightsWithPrices = [](int prices) {
        return gc::core::UserRights::forUser(gc::core::UserType::Sales,
                                             [prices](const QString &column) -> std::optional<int> {
                                                 return column == QLatin1String("ETATCONS") ? prices : 1;
                                             });
    };
    gc::hooks::ScriptedPrompts prompts;
    QStringList prices;
    const gc::core::UserRights before = gc::core::loginState().Rights;
    run(s, [&] {
        scan(s, QStringLiteral("6130000000017"));
        gc::core::loginState().Rights = rightsWithPrices(0);
        s.applyUserRights();
        const int priceColumn = s.LignesGrid->columnByField(QStringLiteral("PRIX"))->index();
        EXPECT_FALSE(s.LignesGrid->canEditCell(priceColumn));
        const std::pair<const char *, std::function<void()>> paths[] = {
            {"F11", [&] { key(s, Qt::Key_F11); }},
            {"PRIX F11 panel", [&] { click(s, "PanelPRIX"); }},
        };
        for (const auto &[name, path] : paths) {
            typed = {QStringLiteral("1")};
            path();
            EXPECT_TRUE(displays.isEmpty()) << name << ": the calculator opened";
            EXPECT_EQ(lineRows(bon), QStringList {QStringLiteral("1|0|1|100|0|1")}) << name;
            typed.clear();
            displays.clear();
        }
        typed = {QStringLiteral("3")};
        key(s, Qt::Key_F9);
        prices << lineRows(bon);
        gc::core::loginState().Rights = rightsWithPrices(1);
        s.applyUserRights();
        typed = {QStringLiteral("120")};
        key(s, Qt::Key_F11);
        prices << lineRows(bon);
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    gc::core::loginState().Rights = before;
    EXPECT_EQ(prices, (QStringList {QStringLiteral("1|0|3|100|0|1"), QStringLiteral("1|0|3|120|0|1")}));
    EXPECT_EQ(errors(prompts), QStringList());
}

// Without "Prix de vente" a discount is a price: the line discount (RMS) and the document's
// (ESC, MONT_ESCOM) are locked like the price. Typed in their cell through the grid's editor, typed
// or pasted in their box, before and after the screen is activated again: the sale keeps its
// listed price and no discount.
TEST_F(EntryScreens, DiscountsAreLockedLikeThePriceWithoutThePriceRight)
{
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    const gc::core::UserRights before = gc::core::loginState().Rights;
    gc::core::loginState().Rights = gc::core::UserRights::forUser(gc::core::UserType::Sales, [](const QString &column) {
        return std::optional<int>(column == QLatin1String("ETATCONS") ? 0 : 1);
    });
    gc::hooks::ScriptedPrompts prompts;
    QStringList seen;
    run(s, [&] {
        scan(s, QStringLiteral("6130000000017"));
        QTableView *view = s.LignesGrid->view();
        const auto typeInCell = [&](const char *field, const QString &text) {
            const int col = s.LignesGrid->columnByField(QString::fromLatin1(field))->index();
            data->VEN_LIG.first();
            s.LignesGrid->setSelectedIndex(col);
            view->setCurrentIndex(view->model()->index(0, col));
            view->setFocus();
            view->edit(view->currentIndex()); // as a key typed in the cell opens it
            for (QLineEdit *e : view->findChildren<QLineEdit *>(QStringLiteral("cellEditor")))
                if (e->isVisible()) {
                    e->selectAll();
                    e->insert(text);
                    QTest::keyClick(e, Qt::Key_Return);
                }
            QApplication::processEvents();
            if (data->VEN_LIG.isEditing())
                data->VEN_LIG.post();
        };
        const auto typeInBox = [&](const char *name, const QString &text) {
            auto *box = control<gc::ui::DBEdit>(s, name);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            QApplication::clipboard()->setText(text);
            box->paste();
            s.LignesGrid->setFocus(); // leaving the box runs its rule
            QApplication::processEvents();
        };
        for (int round = 0; round < 2; ++round) {
            typeInCell("RMS", QStringLiteral("99"));
            typeInCell("PRIX", QStringLiteral("2"));
            typeInBox("SUMEdit3", QStringLiteral("90"));
            typeInBox("MONT_ESCOM", QStringLiteral("500"));
            seen << lineRows(bon)
                 << rows(QStringLiteral("SELECT COALESCE(ESC, 0), COALESCE(MONT_ESCOM, 0) FROM BONS WHERE BON_ID=%1")
                             .arg(bon));
            // The screen activated again reads the lock again.
            s.setFormActive(false);
            s.setFormActive(true);
        }
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    gc::core::loginState().Rights = before;
    const QStringList once {QStringLiteral("1|0|1|100|0|1"), QStringLiteral("0|0")};
    EXPECT_EQ(seen, once + once);
}

// A document discount the database refuses on one line: the other lines take it, and the
// refusal is told once instead of leaving a line quietly without it.
TEST_F(EntryScreens, DocumentDiscountRefusedOnALineIsShown)
{
    exec(QStringLiteral("CREATE EXCEPTION E_REFUS 'refus du test'"));
    exec(QStringLiteral("CREATE TRIGGER REFUS_RMS FOR BONS_LIG BEFORE UPDATE AS BEGIN "
                        "IF (NEW.ART_ID = 3 AND NEW.RMS IS DISTINCT FROM OLD.RMS) THEN EXCEPTION E_REFUS; END"));
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    QStringList refusals, lines;
    run(s, [&] {
        scan(s, QStringLiteral("6130000000017"));
        scan(s, QStringLiteral("0000000000033"));
        if (!data->VENTES.isEditing())
            data->VENTES.edit();
        data->VENTES.fieldByName(QStringLiteral("ESC")).setAsMoney(money("10"));
        s.SUMEdit3Exit();
        refusals = errorsOf(prompts);
        lines = lineRows(bon);
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    ASSERT_EQ(refusals.size(), 1) << refusals.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refusals.front().contains(QStringLiteral("refus du test"))) << refusals.front().toStdString();
    EXPECT_EQ(lines, (QStringList {QStringLiteral("1|0|1|100|10|1"), QStringLiteral("3|0|1|8|0|2")}));
}

// The program's calculator (F9 on a sale line) opens on the line's quantity selected, every
// time: the number typed replaces it instead of being written after it.
TEST_F(EntryScreens, CalculatorTypingReplacesTheQuantityShown)
{
    TCalc1 calc; // the one the program creates at start-up, found by its name
    calc.setObjectName(QStringLiteral("Calc1"));
    TVENTES1 s;
    answerPickers(s);
    s.hooks.password = [] { return std::optional<QString>(); };
    const int bon = newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    QStringList seen, quantities;
    // Typed as a user does, into whatever has the focus once the calculator is up.
    auto typeInCalculator = [&](const QString &keys) {
        QTimer::singleShot(0, &calc, [&calc, &seen, keys] {
            (void)QTest::qWaitForWindowActive(&calc, 2000);
            seen << calc.DC->text() + QLatin1Char('/') + calc.DC->selectedText();
            auto focused = [&calc] { return QApplication::focusWidget() ? QApplication::focusWidget() : calc.DC; };
            for (QChar c : keys)
                QTest::keyClick(focused(), c.toLatin1());
            QTest::keyClick(focused(), Qt::Key_Return);
        });
        key(s, Qt::Key_F9);
        quantities << field(data->VEN_LIG, "QUANTITE");
    };
    // Clicked on the calculator's own keys, which takes the focus from the display.
    auto clickInCalculator = [&](std::vector<int> keys) {
        QTimer::singleShot(0, &calc, [&calc, keys] {
            for (int k : keys)
                QTest::mouseClick(calc.B[k], Qt::LeftButton);
            QTest::mouseClick(calc.BOK, Qt::LeftButton);
        });
        key(s, Qt::Key_F9);
        quantities << field(data->VEN_LIG, "QUANTITE");
    };
    run(s, [&] {
        scan(s, QStringLiteral("6130000000017")); // quantity 1
        typeInCalculator(QStringLiteral("8"));
        typeInCalculator(QStringLiteral("2.5"));
        typeInCalculator(QStringLiteral("0.75"));
        clickInCalculator({1, 2});
        clickInCalculator({10, 5});
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    EXPECT_EQ(seen, (QStringList {QStringLiteral("1/1"), QStringLiteral("8/8"), QStringLiteral("2.5/2.5")}));
    EXPECT_EQ(quantities, (QStringList {QStringLiteral("8"), QStringLiteral("2.5"), QStringLiteral("0.75"),
                                        QStringLiteral("12"), QStringLiteral("0.5")}));
    EXPECT_EQ(errors(prompts), QStringList());
    (void)bon;
}

// F9 on a line of the sale, the quantity typed on the program's calculator and Enter: the barcode
// box has the keys again, so that the next article is scanned at once, as at the counter.
TEST_F(EntryScreens, QuantityByF9GivesTheKeysBackToTheBarcodeBox)
{
    TCalc1 calc;
    calc.setObjectName(QStringLiteral("Calc1"));
    TVENTES1 s;
    answerPickers(s);
    s.hooks.password = [] { return std::optional<QString>(); };
    const int bon = newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    QStringList focusAfterF9;
    auto quantityByF9 = [&](const QString &keys) {
        QTimer::singleShot(0, &calc, [&calc, keys] {
            (void)QTest::qWaitForWindowActive(&calc, 2000);
            QWidget *typedIn = calc.focusWidget() ? calc.focusWidget() : calc.DC;
            QTest::keyClicks(typedIn, keys);
            QTest::keyClick(typedIn, Qt::Key_Return);
        });
        QTest::keyClick(s.focusWidget() ? s.focusWidget() : &s, Qt::Key_F9);
        QApplication::processEvents();
        focusAfterF9 << (s.focusWidget() ? s.focusWidget()->objectName() : QString());
    };
    run(s, [&] {
        (void)QTest::qWaitForWindowActive(&s, 2000);
        scan(s, QStringLiteral("6130000000017"));
        // From the barcode box, then from the grid the user clicked in.
        quantityByF9(QStringLiteral("6"));
        s.LignesGrid->view()->setFocus();
        quantityByF9(QStringLiteral("7"));
        // What is typed next is a scan.
        QTest::keyClicks(s.focusWidget(), QStringLiteral("33"));
        QTest::keyClick(s.focusWidget(), Qt::Key_Return);
        click(s, "inserachbtn");
    });
    EXPECT_EQ(focusAfterF9, (QStringList {QStringLiteral("CODEBARRE"), QStringLiteral("CODEBARRE")}));
    EXPECT_EQ(lineRows(bon), (QStringList {QStringLiteral("1|0|7|100|0|1"), QStringLiteral("3|0|1|8|0|2")}));
    EXPECT_EQ(errors(prompts), QStringList());
}

// "Ancien Solde" is the customer's balance whoever opened the screen, never the text an earlier
// document left; "Nouveau Solde" follows each change of the net (a scan, a quantity), not only
// Enter in the grid.
TEST_F(EntryScreens, BalancesFollowTheCustomerAndTheNet)
{
    // An earlier confirmed sale of customer 5: 2 x 100 at 19 %.
    newDoc(data->VENTES, 5);
    addLine(data->VEN_LIG, 1, "2", "100");
    exec(QStringLiteral("UPDATE BONS SET OK=1 WHERE BON_ID=%1").arg(field(data->VENTES, "BON_ID")));
    data->TIERS.refresh();
    ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)));
    const gc::Money owedBefore = data->TIERS.fieldByName(QStringLiteral("SOLDES")).asMoney();
    ASSERT_GT(owedBefore, gc::Money());

    TVENTES1 &s = screen<TVENTES1>();
    s.TRSolde->setText(QStringLiteral("9,999.00")); // another customer's, from the last sale
    const int bon = newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    QString oldShown;
    QStringList newShown, owed;
    auto owedNow = [&] {
        auto m = [&](const char *c) { return money(bonText(bon, c).toLatin1()); };
        return balanceText(owedBefore + m("MONT_HT_BRUT") - m("MONT_REMISE") - m("MONT_ESCOM") + m("MONT_TVA")
                           + m("TIMBRE") - m("MONT_P") - m("ESCTTC"));
    };
    auto *newBalance = s.findChild<QLabel *>(QStringLiteral("SOLDES"));
    run(s, [&] {
        oldShown = s.TRSolde->text();
        scan(s, QStringLiteral("6130000000017"));
        newShown << newBalance->text();
        owed << owedNow();
        typed = {QStringLiteral("3")};
        key(s, Qt::Key_F9);
        newShown << newBalance->text();
        owed << owedNow();
        scan(s, QStringLiteral("33"));
        newShown << newBalance->text();
        owed << owedNow();
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    EXPECT_EQ(oldShown, balanceText(owedBefore));
    EXPECT_EQ(newShown, owed);
    EXPECT_EQ(owed.removeDuplicates(), 0);
}

// The sale on a laptop (1366 pixels): the customer's name and address and the sub-total
// captions show whole, the header's amounts are in the one money format, and in the lines the
// designation has the room the short references do not need.
TEST_F(EntryScreens, SaleShowsNamesWholeAndAmountsFormattedOnALaptop)
{
    const QString name = QStringLiteral("BOULANGERIE PATISSERIE EL AMEL NOUR");
    const QString address = QStringLiteral("12 RUE DES FRERES BOUADOU BIR MOURAD RAIS");
    const QString design = QStringLiteral("SUCRE CRISTAL EN POUDRE 1KG");
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE=:N, ADRESSE=:A WHERE TIERE_ID=5"),
         {{QStringLiteral("N"), name}, {QStringLiteral("A"), address}});
    exec(QStringLiteral("UPDATE ARTICLES SET DESIGN=:D WHERE ART_ID=1"), {{QStringLiteral("D"), design}});
    data->TIERS.refresh();
    data->ARTICLES.refresh();
    TVENTES1 &s = screen<TVENTES1>();
    s.resize(1366, 700);
    newDoc(data->VENTES, 5);
    data->VENTES.refreshRecord();
    gc::hooks::ScriptedPrompts prompts;
    QStringList amounts, expected;
    run(s, [&] {
        s.resize(1366, 700);
        (void)QTest::qWaitForWindowActive(&s, 2000);
        scan(s, QStringLiteral("6130000000017"));
        typed = {QStringLiteral("150")};
        key(s, Qt::Key_F9);
        QApplication::processEvents();
        for (const char *box : {"MONT_HT_BRUT", "MONT_REMISE", "MONT_TVA2", "MONT_HT", "MONT_TTC"}) {
            auto *e = control<gc::ui::DBEdit>(s, box);
            amounts << e->text();
            expected << e->link().field()->asMoney().format(u"###,###,###,##0.00");
        }
        auto fits = [](QLineEdit *e, const QString &text) {
            return e->fontMetrics().horizontalAdvance(text) <= e->contentsRect().width() - 4;
        };
        EXPECT_EQ(control<QLineEdit>(s, "SOCIETE")->text(), name);
        EXPECT_TRUE(fits(control<QLineEdit>(s, "SOCIETE"), name)) << control<QLineEdit>(s, "SOCIETE")->width();
        EXPECT_TRUE(fits(control<QLineEdit>(s, "ADRESSE"), address)) << control<QLineEdit>(s, "ADRESSE")->width();
        EXPECT_TRUE(fits(control<QLineEdit>(s, "SUB_LABEL1"), QStringLiteral("L Parapharm :")))
            << control<QLineEdit>(s, "SUB_LABEL1")->width();
        QTableView *view = s.LignesGrid->view();
        const int designColumn = s.LignesGrid->columnByField(QStringLiteral("DESIGN"))->index();
        const int referColumn = s.LignesGrid->columnByField(QStringLiteral("REFER"))->index();
        EXPECT_GE(view->columnWidth(designColumn), view->fontMetrics().horizontalAdvance(design));
        EXPECT_LT(view->columnWidth(referColumn), view->columnWidth(designColumn) / 2);
        const QString shots = qEnvironmentVariable("GC_SCREENSHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            s.grab().save(QDir(shots).filePath(QStringLiteral("VENTES1_lines.png")), "PNG");
        }
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    EXPECT_EQ(amounts, expected);
    EXPECT_EQ(amounts.value(0), QStringLiteral("15,000.00"));
}

// Typed in the quantity cell's own editor and Enter: a number the folder cannot hold is refused
// in a box that takes the focus from the editor. Closing the box leaves the screen working, the
// line as it was, and the message names the box typed in. A number that fits goes through.
TEST_F(EntryScreens, QuantityRefusedInTheCellEditorLeavesTheScreenWorking)
{
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    QStringList refusals;
    QStringList kept;
    QString accepted;
    run(s, [&] {
        {
            gc::hooks::ScriptedPrompts quiet;
            scan(s, QStringLiteral("6130000000017"));
        }
        s.SaveAll->click();
        const QStringList held = state(bon);
        const int col = [&] {
            for (int i = 0; i < s.LignesGrid->columnCount(); ++i)
                if (s.LignesGrid->column(i).fieldName() == QLatin1String("QUANTITE"))
                    return i;
            return -1;
        }();
        ASSERT_GE(col, 0);
        QTableView *view = s.LignesGrid->view();
        auto typeInCell = [&](const QString &text) {
            data->VEN_LIG.first();
            s.LignesGrid->setSelectedIndex(col);
            view->setCurrentIndex(view->model()->index(0, col));
            view->setFocus();
            view->edit(view->currentIndex()); // as a key typed in the cell opens it
            QLineEdit *editor = nullptr;      // the open one: a closed editor waits for its deletion
            for (QLineEdit *e : view->findChildren<QLineEdit *>(QStringLiteral("cellEditor")))
                if (e->isVisible())
                    editor = e;
            ASSERT_TRUE(editor && editor->isVisible()) << text.toStdString();
            editor->selectAll();
            editor->insert(text); // pasted: "+" and "-" typed in the grid step the quantity
            QTest::keyClick(editor, Qt::Key_Return);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            s.SaveAll->click();
        };
        for (const char *text : {"1e308", "-1e309", "32768", "-2147483649", "99999999999999.999", "12abc"}) {
            SCOPED_TRACE(text);
            ModalPrompts prompts;
            typeInCell(QString::fromLatin1(text));
            if (data->VEN_LIG.isEditing())
                data->VEN_LIG.cancel();
            ASSERT_EQ(prompts.errors().size(), 1) << prompts.errors().join(QLatin1Char('|')).toStdString();
            refusals << prompts.errors();
            EXPECT_EQ(state(bon), held);
        }
        ModalPrompts prompts;
        typeInCell(QStringLiteral("2.5"));
        EXPECT_EQ(prompts.errors(), QStringList());
        accepted =
            rows(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE BON_ID=%1").arg(bon)).join(QLatin1Char(' '));
        gc::hooks::ScriptedPrompts quiet;
        quiet.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    for (const QString &r : refusals) {
        EXPECT_TRUE(r.contains(QStringLiteral("Quantité"))) << r.toStdString();
        EXPECT_FALSE(r.contains(QStringLiteral("QUANTITE"))) << r.toStdString();
    }
    EXPECT_EQ(accepted, QStringLiteral("2.5"));
}

// Typed key by key in the quantity cell, as a user does, then Enter or Tab: text that is no
// number is refused, and the cell, the line and the stored document keep the quantity typed before.
TEST_F(EntryScreens, QuantityNotANumberKeepsTheQuantityBefore)
{
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    struct Case {
        const char *text;
        Qt::Key key;
    };
    const Case cases[] = {{"abc", Qt::Key_Return}, {"ABC", Qt::Key_Tab}, {"a", Qt::Key_Enter}};
    QStringList before;
    run(s, [&] {
        {
            gc::hooks::ScriptedPrompts quiet;
            scan(s, QStringLiteral("6130000000017"));
        }
        s.SaveAll->click();
        before = lineRows(bon);
        const int col = s.LignesGrid->columnByField(QStringLiteral("QUANTITE"))->index();
        QTableView *view = s.LignesGrid->view();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " " + std::to_string(int(c.key)));
            KeyedPrompts prompts;
            data->VEN_LIG.first();
            s.LignesGrid->setSelectedIndex(col);
            view->setCurrentIndex(view->model()->index(0, col));
            // The screen has the keyboard, as on the user's desk: the refusal's box takes it.
            s.window()->activateWindow();
            view->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }));
            // The first key goes to the cell and opens its editor; the next ones go to the editor.
            auto keyTarget = [&]() -> QWidget * {
                for (QLineEdit *e : view->findChildren<QLineEdit *>(QStringLiteral("cellEditor")))
                    if (e->isVisible())
                        return e;
                return view;
            };
            for (QChar ch : QString::fromLatin1(c.text))
                QTest::keyClick(keyTarget(), ch.toLatin1());
            ASSERT_NE(keyTarget(), view);
            QTest::keyClick(keyTarget(), c.key);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            EXPECT_EQ(prompts.errors().size(), 1) << prompts.errors().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QStringLiteral("1"));
            EXPECT_EQ(view->model()->index(0, col).data().toString(), QStringLiteral("1.00"));
            s.SaveAll->click();
            EXPECT_EQ(lineRows(bon), before);
        }
        gc::hooks::ScriptedPrompts quiet;
        quiet.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    EXPECT_EQ(before, QStringList {QStringLiteral("1|0|1|100|0|1")});
}

TEST_F(EntryScreens, AbandonedEditRestoresHeaderLinesStocksAndBalance)
{
    TVENTES1 &s = screen<TVENTES1>();
    setSociete(QStringLiteral("PASSE='secret'"));
    data->PasswordDialog = [] { return std::optional<QString>(QStringLiteral("secret")); };
    TVEN_TAB1 list;
    list.hooks.setEditMode = [](const QString &m) { gc::core::loginState().EditMode = m; };
    // A confirmed sale of three lines, its OBS with an apostrophe.
    const int bon = newDoc(data->VENTES, 5);
    {
        gc::hooks::ScriptedPrompts quiet;
        addLine(data->VEN_LIG, 1, "3");
        addLine(data->VEN_LIG, 2, "2");
        addLine(data->VEN_LIG, 3, "1");
        data->VENTES.edit();
        data->VENTES.fieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("livré à l'entrepôt"));
        data->VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        data->VENTES.post();
    }
    exec(QStringLiteral("UPDATE BONS_LIG SET DESIGN2='l''article' WHERE BON_ID=%1 AND ART_ID=3").arg(bon));
    data->VENTES.refresh();
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(bon)));
    const QStringList before = state(bon);

    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Ok).answer(Answer::Yes); // the line's deletion, then the cancel
    QTimer::singleShot(0, &s, [&] {
        auto *obs = control<gc::ui::DBEdit>(s, "OBS");
        obs->setFocus();
        obs->selectAll();
        QTest::keyClicks(obs, QStringLiteral("l'autre"));
        obs->commitEdit();
        data->VENTES.post();
        ASSERT_TRUE(locateLine(data->VEN_LIG, 2));
        click(s, "LIG3");
        ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
        typed = {QStringLiteral("7")};
        click(s, "PanelQT");
        EXPECT_EQ(stock(1), QStringLiteral("993"));
        EXPECT_EQ(bonText(bon, "OBS"), QStringLiteral("l'autre"));
        click(s, "annulachbtn");
    });
    list.ModifyClick();
    EXPECT_EQ(state(bon), before);
    EXPECT_TRUE(data->EditArtIds.empty());
}

TEST_F(EntryScreens, SaveThenCancelGoesBackToTheCheckpoint)
{
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    QStringList atSave;
    run(s, [&] {
        scan(s, QStringLiteral("6130000000017"));
        scan(s, QStringLiteral("33"));
        click(s, "SaveAll");
        EXPECT_EQ(gc::core::loginState().EditMode, QStringLiteral("EDIT"));
        EXPECT_EQ(data->EditArtIds, (std::vector<int> {1, 3}));
        atSave = state(bon);
        scan(s, QStringLiteral("6130000000017"));
        scan(s, QStringLiteral("R2"));
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
    EXPECT_EQ(state(bon), atSave);
}

TEST_F(EntryScreens, RepricingKeepsFreeUnitsFreeAndQuotaStopsASalesperson)
{
    exec(QStringLiteral("UPDATE ARTICLES SET QUOTA=2 WHERE ART_ID=1"));
    data->ARTICLES.refresh();
    exec(QStringLiteral("UPDATE SOCIETE SET VALID=1, PRIX1='Gros', PRIX2='Detail'"));
    data->SOCIETE.refresh();
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    const QString quota = QStringLiteral("ATTENTION: vous avez déppassé le Quota autorisé à: 2");
    const int result = run(s, [&] {
        s.FormActivate();
        for (int i = 0; i < 3; ++i)
            scan(s, QStringLiteral("6130000000017"));
        ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
        typed = {QStringLiteral("1")};
        key(s, Qt::Key_F6);
        prompts.answer(Answer::Yes);
        s.RadioGroup2->setItemIndex(1);
        EXPECT_EQ(field(data->VENTES, "CAT_ID"), QStringLiteral("2"));
        EXPECT_EQ(lineRows(bon), (QStringList {QStringLiteral("1|0|3|90|0|1"), QStringLiteral("1|-1|1|0|0|2")}));
        EXPECT_TRUE(prompts.texts().contains(QStringLiteral("Voulez vous appliquer le Detail pour ce bon ?")));
        // A salesperson cannot confirm above the quota; an administrator is only told.
        const qsizetype told = prompts.texts().count(quota);
        gc::core::loginState().CurrentUserType = gc::core::UserType::Sales;
        click(s, "inserachbtn");
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(prompts.texts().count(quota), told + 1);
        gc::core::loginState().CurrentUserType = gc::core::UserType::Administrator;
        click(s, "inserachbtn");
        EXPECT_EQ(prompts.texts().count(quota), told + 2);
    });
    EXPECT_EQ(result, Ok);
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
}

// A sale made from a web order writes its lines back into the order at OK; a quantity the
// order cannot hold (not a whole number) is refused before anything is rewritten.
TEST_F(EntryScreens, WebOrderTakesTheSaleLinesBack)
{
    exec(QStringLiteral("INSERT INTO WEB_USERS (USER_ID, USERNAME) VALUES (5, 'client')"));
    exec(QStringLiteral("INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID) VALUES (41, 'W41', 5)"));
    exec(QStringLiteral("INSERT INTO WEB_ORDER_ITEMS (ORDER_ID, PRODUCT_ID, QUANTITY, PRICE) VALUES (41, 2, 9, 50)"));
    TVENTES1 &s = screen<TVENTES1>();
    const int bon = newDoc(data->VENTES, 5);
    exec(QStringLiteral("UPDATE BONS SET ORDER_ID=41 WHERE BON_ID=%1").arg(bon));
    data->VENTES.refreshRecord();
    const QString items = QStringLiteral("SELECT PRODUCT_ID, QUANTITY, PRICE, DISCOUNT_PERCENTAGE, IS_FREE_UNIT "
                                         "FROM WEB_ORDER_ITEMS WHERE ORDER_ID=41 ORDER BY ORDER_ITEM_ID");
    gc::hooks::ScriptedPrompts prompts;
    const int result = run(s, [&] {
        scan(s, QStringLiteral("6130000000017"));
        typed = {QStringLiteral("2.5")};
        key(s, Qt::Key_F9);
        click(s, "inserachbtn");
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(rows(items), QStringList {QStringLiteral("2|9|50|0|0")});
        typed = {QStringLiteral("2"), QStringLiteral("1")};
        key(s, Qt::Key_F9);
        key(s, Qt::Key_F6);
        click(s, "inserachbtn");
    });
    EXPECT_EQ(result, Ok);
    EXPECT_EQ(rows(items), (QStringList {QStringLiteral("1|2|100|0|0"), QStringLiteral("1|1|0|0|1")}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT BON_ID, BON_CODE, LAST_EDITED_BY, STATUS FROM WEB_ORDERS WHERE ORDER_ID=41")),
        QStringList {
            QStringLiteral("%1|%2|-1|order_accepted_with_modify_by_system").arg(bon).arg(bonText(bon, "BON_NUM"))});
    EXPECT_EQ(bonText(bon, "STATUS"), QStringLiteral("order_accepted_with_modify_by_system"));
}

// Workstation B confirms a sale in its own connection and holds its transaction while this
// screen confirms: the screen waits, meets the conflict, takes the next number, shows nothing.
TEST_F(EntryScreens, TwoWorkstationsConfirmAtOnce)
{
    TVENTES1 &s = screen<TVENTES1>();
    const int other = newDoc(data->VENTES, 5);
    {
        gc::hooks::ScriptedPrompts quiet;
        addLine(data->VEN_LIG, 2, "1");
    }
    const int bon = newDoc(data->VENTES, 5);
    gc::hooks::ScriptedPrompts prompts;
    std::atomic<bool> holding {false};
    std::string error;
    std::thread workstationB([&] {
        try {
            gc::db::Connection cb;
            openDatabase(cb, inst.gestion());
            gc::db::Transaction t(cb);
            t.start();
            gc::db::Statement st(cb, &t);
            st.setSql(QStringLiteral("UPDATE BONS SET OK = 1 WHERE BON_ID = :ID"));
            st.setParam(QStringLiteral("ID"), other);
            st.execute();
            holding = true;
            QThread::msleep(1500);
            t.commit();
            cb.close();
        } catch (const std::exception &e) {
            error = e.what();
            holding = true;
        }
    });
    while (!holding)
        QThread::msleep(10);
    const int result = run(s, [&] {
        scan(s, QStringLiteral("6130000000017"));
        click(s, "inserachbtn");
    });
    workstationB.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(result, Ok);
    const std::set<int> numbers {bonText(other, "BON_NUM").toInt(), bonText(bon, "BON_NUM").toInt()};
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(*numbers.rbegin() - *numbers.begin(), 1);
    for (const auto &p : prompts.asked())
        EXPECT_NE(p.kind, gc::hooks::PromptKind::Error) << p.text.toStdString();
}

// ---- Purchases and annex transfers ----

TEST_F(EntryScreens, PurchaseWithFreeUnitsLowersTheCost)
{
    setSociete(QStringLiteral("STOCK='1'"));
    TACHATS1 &s = screen<TACHATS1>();
    party = 6;
    const int bon = newDoc(data->ACHATS);
    gc::hooks::ScriptedPrompts prompts;
    const QString costBefore = query(QStringLiteral("SELECT PMPA FROM ARTICLES WHERE ART_ID=1"));
    const int result = run(s, [&] {
        click(s, "TRFind");
        EXPECT_EQ(field(data->ACHATS, "TIERE_ID"), QStringLiteral("6"));
        scan(s, QStringLiteral("6130000000017"));
        typed = {QStringLiteral("10")};
        key(s, Qt::Key_F7);
        typed = {QStringLiteral("2")};
        key(s, Qt::Key_F6);
        click(s, "inserachbtn");
    });
    EXPECT_EQ(result, Ok);
    EXPECT_EQ(lineRows(bon), (QStringList {QStringLiteral("1|0|10|40|0|1"), QStringLiteral("1|-1|2|0|0|2")}));
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
    EXPECT_EQ(stock(1), QStringLiteral("1012"));
    // 1000 at 40 and 12 more for the price of 10: the weighted cost goes down.
    EXPECT_EQ(costBefore, QStringLiteral("40"));
    EXPECT_LT(money(query(QStringLiteral("SELECT PMPA FROM ARTICLES WHERE ART_ID=1")).toLatin1()), money("40"));
}

// The supplier chosen, the barcode box has the keys: the first article typed is a scan, not lost
// in the grid. "QT F9" and "PRIX F11", keys and panels, give the line its quantity and its price
// through the calculator; without "Prix de vente" the price ones open nothing.
TEST_F(EntryScreens, PurchaseCalculatorPanelsAndTheFirstScanAfterTheSupplier)
{
    setSociete(QStringLiteral("STOCK='1'"));
    TACHATS1 &s = screen<TACHATS1>();
    party = 6;
    const int bon = newDoc(data->ACHATS);
    gc::hooks::ScriptedPrompts prompts;
    const gc::core::UserRights before = gc::core::loginState().Rights;
    QString focusAfterSupplier;
    QStringList seen;
    run(s, [&] {
        (void)QTest::qWaitForWindowActive(&s, 2000);
        s.LignesGrid->view()->setFocus();
        click(s, "TRFind");
        QApplication::processEvents();
        focusAfterSupplier = s.focusWidget() ? s.focusWidget()->objectName() : QString();
        QTest::keyClicks(s.focusWidget() ? s.focusWidget() : &s, QStringLiteral("6130000000017"));
        QTest::keyClick(s.focusWidget() ? s.focusWidget() : &s, Qt::Key_Return);
        seen << lineRows(bon);
        const std::pair<const char *, std::function<void()>> paths[] = {
            {"F9", [&] { key(s, Qt::Key_F9); }},
            {"QT F9", [&] { click(s, "PanelQT"); }},
            {"F11", [&] { key(s, Qt::Key_F11); }},
            {"PRIX F11", [&] { click(s, "PanelPRIX"); }},
        };
        int n = 2;
        for (const auto &[name, path] : paths) {
            typed = {QString::number(++n)};
            path();
            seen << lineRows(bon);
        }
        gc::core::loginState().Rights =
            gc::core::UserRights::forUser(gc::core::UserType::Sales, [](const QString &column) {
                return std::optional<int>(column == QLatin1String("ETATCONS") ? 0 : 1);
            });
        s.setFormActive(false);
        s.setFormActive(true);
        for (const auto &[name, path] : paths) {
            typed = {QStringLiteral("1")};
            path();
            typed.clear();
        }
        seen << lineRows(bon);
        click(s, "inserachbtn");
    });
    gc::core::loginState().Rights = before;
    EXPECT_EQ(focusAfterSupplier, QStringLiteral("CODEBARRE"));
    EXPECT_EQ(seen, (QStringList {QStringLiteral("1|0|1|40|0|1"), QStringLiteral("1|0|3|40|0|1"),
                                  QStringLiteral("1|0|4|40|0|1"), QStringLiteral("1|0|4|5|0|1"),
                                  QStringLiteral("1|0|4|6|0|1"), QStringLiteral("1|0|1|6|0|1")}));
}

// The OK reads the sale's lines to number them; the close reads them again only when the OK
// posted something after that read (a read is a round trip through a server). Either way the
// sale is numbered and dated as stored, and the grid's lines are the stored ones.
TEST_F(EntryScreens, ConfirmationReadsTheLinesAgainOnlyWhenItWroteThem)
{
    const struct {
        const char *what;
        bool scrambled; // the stored line numbers out of their order: the OK renumbers them
        int reads;
    } cases[] = {{"lines in their order", false, 1}, {"lines renumbered at OK", true, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TVENTES1 &s = screen<TVENTES1>();
        const int bon = newDoc(data->VENTES);
        gc::hooks::ScriptedPrompts prompts;
        int reads = 0;
        gc::db::Connection &db = data->FBConnection1;
        const int result = run(s, [&] {
            click(s, "TRFind");
            for (const char *code : {"6130000000017", "R2", "0000000000033"})
                scan(s, QString::fromLatin1(code));
            if (c.scrambled)
                exec(QStringLiteral("UPDATE BONS_LIG SET TRIE = 10 - TRIE WHERE BON_ID=%1").arg(bon));
            gc::db::setTrafficObserver(db, [&reads](gc::db::EngineRequest r, const QString &sql) {
                // The lines' own select, not the re-read of one row by its key.
                if (r == gc::db::EngineRequest::Open && sql.contains(QLatin1String("FROM BONS_LIG"))
                    && !sql.contains(QLatin1String("GC_KEY")))
                    ++reads;
            });
            click(s, "inserachbtn");
        });
        gc::db::setTrafficObserver(db, nullptr);
        EXPECT_EQ(result, Ok);
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
        const QStringList stored = c.scrambled
                                       ? QStringList {QStringLiteral("3|0|1|8|0|1"), QStringLiteral("2|0|1|50|0|2"),
                                                      QStringLiteral("1|0|1|100|0|3")}
                                       : QStringList {QStringLiteral("1|0|1|100|0|1"), QStringLiteral("2|0|1|50|0|2"),
                                                      QStringLiteral("3|0|1|8|0|3")};
        EXPECT_EQ(lineRows(bon), stored);
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG L JOIN BONS B ON B.BON_ID=L.BON_ID "
                                       "WHERE L.BON_ID=%1 AND L.BON_DATE IS NOT DISTINCT FROM B.BON_DATE")
                            .arg(bon)),
                  QStringLiteral("3"));
        Dataset &l = data->VEN_LIG;
        QStringList shown;
        for (int row = 0; row < l.recordCount(); ++row)
            shown << l.valueAt(row, l.fieldByName(QStringLiteral("ART_ID"))).toString() + QLatin1Char('|')
                         + l.valueAt(row, l.fieldByName(QStringLiteral("TRIE"))).toString();
        QStringList expected;
        for (const QString &r : stored)
            expected << r.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + r.section(QLatin1Char('|'), 5, 5);
        EXPECT_EQ(shown, expected);
        for (const auto &p : prompts.asked())
            EXPECT_NE(p.kind, gc::hooks::PromptKind::Error) << p.text.toStdString();
    }
}

// Scanned lines show in the grid in their order, each new one below the others, as the next
// refresh would show them; the line just scanned is the current one.
TEST_F(EntryScreens, ScannedLinesShowInTheirOrder)
{
    TACHATS1 &s = screen<TACHATS1>();
    party = 6;
    newDoc(data->ACHATS);
    gc::hooks::ScriptedPrompts prompts;
    QStringList shown, current;
    run(s, [&] {
        click(s, "TRFind");
        Dataset &l = data->ACH_LIG;
        for (const char *code : {"6130000000017", "R2", "0000000000033"}) {
            scan(s, QString::fromLatin1(code));
            current << field(l, "ART_ID");
        }
        // As the grid draws them: the rows in the dataset's view, untouched.
        const gc::db::Field &article = l.fieldByName(QStringLiteral("ART_ID"));
        for (int row = 0; row < l.recordCount(); ++row)
            shown << l.valueAt(row, article).toString();
        click(s, "inserachbtn");
    });
    EXPECT_EQ(shown, (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(current, (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(EntryScreens, AnnexTransferPricesByCategoryAndIsConfirmedAsKindFour)
{
    exec(QStringLiteral("UPDATE ARTICLES SET ST=4 WHERE ART_ID=2"));
    data->ARTICLES.refresh();
    TANNEXE1 &s = screen<TANNEXE1>();
    party = 7;
    const int bon = newDoc(data->ANNEXE);
    gc::hooks::ScriptedPrompts prompts;
    const int result = run(s, [&] {
        click(s, "TRFind");
        scan(s, QStringLiteral("6130000000017"));
        scan(s, QStringLiteral("R2")); // a finished product: no price in a transfer
        click(s, "inserachbtn");
    });
    EXPECT_EQ(result, Ok);
    EXPECT_EQ(lineRows(bon), (QStringList {QStringLiteral("1|0|1|100|0|1"), QStringLiteral("2|4|1|0|0|2")}));
    EXPECT_EQ(bonText(bon, "TP") + bonText(bon, "RG") + bonText(bon, "OK"), QStringLiteral("401"));
    EXPECT_NE(bonText(bon, "BON_NUM"), QStringLiteral("<null>"));
}

} // namespace
