// The list of third parties and the account of a party, driven through their controls.

#include "core/codes.h"
#include "core/rules/partyaccount.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "masterdata/parties/ttiers_tab1.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/masterdata/pickers_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

using namespace gc::test;
using gc::core::DocSign;
using gc::core::PartyRole;
using gc::masterdata::EntryType;
using PartyAccountHooksStatements = gc::masterdata::PartyAccountHooks::Statements;
using gc::masterdata::TTIERS_TAB1;
using gc::ui::ModalResult::Cancel;
using gc::ui::ModalResult::Ok;

namespace {

TEST(PartyRules, NamesToCapitalsTouchOnlyTheLettersAToZ)
{
    EXPECT_EQ(gc::core::party::asciiCapitals(QStringLiteral("société générale 2b")),
              QStringLiteral("SOCIéTé GéNéRALE 2B"));
}

TEST(PartyRules, WebNameSteps)
{
    using gc::core::party::WebAccount;
    using gc::core::party::WebNames;
    struct Case {
        const char *name;
        int id;
        WebNames which;
        std::vector<WebAccount> steps;
    } cases[] = {
        {"PHARMACIE DU CENTRE", 57, WebNames::Pharmacies, {{"DUCENTRE57", 1}}},
        {"PARAPHARM EL AMEL", 8, WebNames::Pharmacies, {{"ELAMEL8", 1}}},
        {"PARAPHARM LAIT", 9, WebNames::Pharmacies, {{"LAIT9", 1}, {"", 0}}},
        {"pharmacie du centre", 5, WebNames::Pharmacies, {}}, // case-sensitive
        {"DEPOT LAITS", 6, WebNames::Pharmacies, {{"", 0}}},  // LAIT before the last character
        {"LAI", 7, WebNames::Pharmacies, {}},                 // too short for the LAIT tests
        {"ALI BABA", 3, WebNames::Everyone, {{"ALIBABA3", 1}}},
        {"GROS PHARMACIE NORD", 4, WebNames::Everyone, {{"GROSNORD4", 1}}},
        {"EPICERIE LAIT", 2, WebNames::Everyone, {{"EPICERIELAIT2", 1}, {"", 0}}},
        // The column holds 30 characters: the name is cut, the id digits stay whole.
        {"PHARMACIE CENTRALE DES HAUTS PLATEAUX ET DU SUD",
         12345,
         WebNames::Pharmacies,
         {{"CENTRALEDESHAUTSPLATEAUXE12345", 1}}},
        {"établissements benali et frères distribution générale",
         7,
         WebNames::Everyone,
         {{"établissementsbenalietfrèresd7", 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gc::core::party::webNameSteps(QString::fromUtf8(c.name), c.id, c.which), c.steps);
    }
}

TEST(PartyRules, PaymentSplitAlwaysAddsUpToThePayment)
{
    using gc::Money;
    struct Case {
        int paid;
        std::optional<int> classTwo;
        int class1, class2;
    } cases[] = {
        {500, 300, 200, 300}, {200, 300, 0, 200}, {300, 300, 0, 300}, {500, std::nullopt, 500, 0}, {500, -50, 500, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paid);
        std::optional<Money> two;
        if (c.classTwo)
            two = Money::fromInt(*c.classTwo);
        const auto split = gc::core::party::splitPayment(Money::fromInt(c.paid), two);
        EXPECT_EQ(split.class1, Money::fromInt(c.class1));
        EXPECT_EQ(split.class2, Money::fromInt(c.class2));
    }
}

class TiersTab : public ScreenTest {
protected:
    void TearDown() override
    {
        for (const char *name : {"TVENTES1", "TACHATS1", "TANNEXE1"})
            gc::core::commands().setOpener(QString::fromLatin1(name), {});
        tab.reset();
        ScreenTest::TearDown();
    }

    // The list shown for the role `tr` as the main window opens it.
    TTIERS_TAB1 &open(PartyRole tr)
    {
        data->ShowVoucherBalances = false;
        data->CurrentTR = tr;
        data->TIERS.setFilter(tr == PartyRole::Annex ? QStringLiteral("TR=0")
                                                     : QStringLiteral("TR=%1 or TR=3").arg(code(tr)));
        data->TIERS.setFiltered(true);
        data->TIERS.refresh();
        if (!data->TR_BONS.active())
            data->TR_BONS.open();
        if (!data->TR_LIG.active())
            data->TR_LIG.open();
        tab = std::make_unique<TTIERS_TAB1>();
        gc::uitest::showActive(*tab);
        tab->setFormActive(true);
        return *tab;
    }
    void at(int party) { ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), party)); }
    // A sale of 3 units at 100 (VAT 19 %) of an article of cash class `cash`: 300 of sub-total
    // class 2 when `cash` is 1.
    int sale(int party, int cash, int article = 1)
    {
        addArticle(article, {{QStringLiteral("STOCK_INV"), 10}, {QStringLiteral("CASH"), cash}});
        newDocument(data->VENTES, code(DocSign::Ordinary), party);
        addLine(data->VEN_LIG, article, "3", "100");
        return int(F(data->VENTES, "BON_ID").asInteger());
    }
    // A new payment of `amount` through "Nouveau (F1)" and the payment dialog; its id.
    int pay(const char *amount)
    {
        tab->hooks.askEntryType = [] { return std::optional<EntryType>(EntryType::Payment); };
        tab->hooks.showPayment = [this, amount](bool) {
            F(data->TR_BONS, "MONT_P").setAsMoney(money(amount));
            data->TR_BONS.post();
            return int(Ok);
        };
        tab->NouveauBtn->click();
        return tab->lastRowId();
    }
    QString row(int bonId, const char *columns)
    {
        return query(
            QStringLiteral("SELECT %1 FROM BONS WHERE BON_ID=%2").arg(QString::fromLatin1(columns)).arg(bonId));
    }

    std::unique_ptr<TTIERS_TAB1> tab;
};

// Each caption names the key that does what the button does, and no other: Ctrl+F1 starts a
// new party; the edit and the account's buttons have no key of their own (F4 deletes the party).
TEST_F(TiersTab, CaptionsNameTheKeysThatWork)
{
    TTIERS_TAB1 &t = open(PartyRole::Customer);
    const struct {
        QAbstractButton *button;
        const char *caption;
    } cases[] = {{t.NouvBtn, "Nouveau (Ctrl+F1)"}, {t.ModifBtn, "Modifier"},    {t.SupprBtn, "Supprimer (F4)"},
                 {t.NouveauBtn, "Nouveau"},        {t.ModifierBtn, "Modifier"}, {t.SupprimerBtn, "Supprimer"}};
    for (const auto &c : cases)
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption));
    t.Grid1->view()->setFocus();
    QTest::keyClick(t.Grid1->view(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(data->TIERS.state(), gc::db::DatasetState::Insert);
}

TEST_F(TiersTab, PaymentIsSplitBetweenTheSubTotalClassesAndLowersTheBalance)
{
    struct Case {
        int cash; // 1: the sale is of sub-total class 2 (300)
        const char *paid;
        const char *split; // MONT_P1/MONT_P2
    } cases[] = {
        {1, "500", "200.00/300.00"},
        {1, "200", "0.00/200.00"},
        {0, "500", "500.00/0.00"},
    };
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paid);
        const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT %1").arg(id), id);
        sale(customer, c.cash, id);
        ++id;
        const QString owed =
            QStringLiteral("SELECT '' || (T_CREANCE - T_DETTE) FROM TIERS WHERE TIERE_ID=%1").arg(customer);
        const gc::Money before = money(query(owed).toUtf8().constData());
        open(PartyRole::Customer);
        at(customer);
        const int payment = pay(c.paid);
        ASSERT_GT(payment, 0);
        EXPECT_EQ(row(payment, "MONT_P1 || '/' || MONT_P2"), QString::fromLatin1(c.split));
        EXPECT_EQ(row(payment, "TP || '/' || RG || '/' || OK || '/' || REG_ID"), QStringLiteral("2/1/1/5"));
        EXPECT_EQ(money(query(owed).toUtf8().constData()), before - money(c.paid));
        // The account stays on the party and on the new row.
        EXPECT_EQ(F(data->TIERS, "TIERE_ID").asInteger(), customer);
        EXPECT_EQ(F(data->TR_BONS, "BON_ID").asInteger(), payment);
    }
}

TEST_F(TiersTab, CancelledPaymentDialogLeavesNoRow)
{
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 11);
    open(PartyRole::Customer);
    at(customer);
    tab->hooks.askEntryType = [] { return std::optional<EntryType>(EntryType::Payment); };
    tab->hooks.showPayment = [this](bool) {
        F(data->TR_BONS, "MONT_P").setAsMoney(money("80"));
        return int(Cancel);
    };
    tab->NouveauBtn->click();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TIERE_ID=%1").arg(customer)), QStringLiteral("0"));
}

// A modified payment: its own former class-2 part is not counted as already paid, and the two
// parts always add up to the payment.
TEST_F(TiersTab, ModifiedPaymentIsSplitAgainWithoutItsFormerPart)
{
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 12);
    sale(customer, 1);
    open(PartyRole::Customer);
    at(customer);
    const int payment = pay("300");
    ASSERT_EQ(row(payment, "MONT_P1 || '/' || MONT_P2"), QStringLiteral("0.00/300.00"));
    for (const auto &[paid, split] : {std::pair {"400", "100.00/300.00"}, std::pair {"250", "0.00/250.00"}}) {
        SCOPED_TRACE(paid);
        ASSERT_TRUE(data->TR_BONS.locate(QStringLiteral("BON_ID"), payment));
        const char *amount = paid;
        tab->hooks.showPayment = [this, amount](bool) {
            data->TR_BONS.edit();
            F(data->TR_BONS, "MONT_P").setAsMoney(money(amount));
            data->TR_BONS.post();
            return int(Ok);
        };
        tab->ModifierBtn->click();
        EXPECT_EQ(row(payment, "MONT_P1 || '/' || MONT_P2"), QString::fromLatin1(split));
        EXPECT_EQ(F(data->TR_BONS, "BON_ID").asInteger(), payment);
    }
    // The footer shows what class 2 still owes: 300 less the 250 of the payment.
    tab->reopenTotals();
    EXPECT_EQ(tab->SOLDE_2->text(), QStringLiteral("50.00"));
}

// An annex outlet: a transfer only for a document or a credit note (confirmed by the
// document-type dialog), a payment of kind 4 only for "VERSEMENT", nothing on Cancel.
TEST_F(TiersTab, AnnexOutletFollowsTheTypeChooser)
{
    const int annex = party(PartyRole::Annex, QStringLiteral("DEPOT"), 13);
    struct Case {
        std::optional<EntryType> type;
        std::optional<DocSign> sign;
        int signAsked;
        const char *rows; // TP/RG of the party's rows
    } cases[] = {
        {std::nullopt, DocSign::Ordinary, 0, ""},
        {EntryType::Payment, DocSign::Ordinary, 0, "4/1"},
        {EntryType::Document, std::nullopt, 1, ""},
        {EntryType::CreditNote, DocSign::CreditNote, 1, "4/0/-1"},
    };
    open(PartyRole::Annex);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        at(annex);
        const QString since = query(QStringLiteral("SELECT '' || COALESCE(MAX(BON_ID), 0) FROM BONS"));
        int asked = 0;
        tab->hooks.askEntryType = [&] { return c.type; };
        tab->hooks.askDocumentSign = [&] {
            ++asked;
            return c.sign;
        };
        tab->hooks.showPayment = [this](bool) {
            F(data->TR_BONS, "MONT_P").setAsMoney(money("10"));
            data->TR_BONS.post();
            return int(Ok);
        };
        tab->hooks.runEntry = [](const QString &, const QString &, bool) { return int(Ok); };
        tab->NouveauBtn->click();
        EXPECT_EQ(asked, c.signAsked);
        const QString rows = query(QStringLiteral("SELECT LIST(TP || '/' || RG || IIF(RG=0, '/' || AV, '')) FROM BONS "
                                                  "WHERE TIERE_ID=%1 AND BON_ID>%2")
                                       .arg(annex)
                                       .arg(since));
        EXPECT_EQ(rows, QString::fromLatin1(c.rows));
    }
}

// A sale created from a customer's account, edited and cancelled (the undo script gives it back
// as it was, the web-order mark included), edited and confirmed, then deleted; the entry screen
// is a stand-in registered under its class name.
TEST_F(TiersTab, SaleCreatedEditedAndDeletedFromTheAccount)
{
    setSociete(QStringLiteral("NUM=2, OBS='MERCI'"));
    exec(QStringLiteral(
        "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, RMS, TECHEANCE) VALUES (14, 2, 'CLIENT', 3, 5, 30)"));
    data->TIERS.refresh();
    addArticle(1, {{QStringLiteral("STOCK_INV"), 10}});
    gc::ui::Form entry;
    entry.setObjectName(QStringLiteral("VENTES1"));
    auto *partyButton = new QToolButton(&entry);
    partyButton->setObjectName(QStringLiteral("TRFind"));
    int result = Ok;
    std::function<void()> during;
    gc::core::commands().setOpener(QStringLiteral("TVENTES1"), [&] {
        during();
        entry.setResult(result);
    });
    open(PartyRole::Customer);
    at(14);

    // Created: the header is prepared for the party before the screen shows.
    tab->hooks.askEntryType = [] { return std::optional<EntryType>(EntryType::Document); };
    bool buttonDuring = true;
    during = [&] {
        buttonDuring = partyButton->isEnabled();
        EXPECT_EQ(gc::core::loginState().EditMode, QStringLiteral("INSERT"));
        addLine(data->VEN_LIG, 1, "3", "100");
    };
    tab->NouveauBtn->click();
    const int bon = tab->lastRowId();
    ASSERT_GT(bon, 0);
    EXPECT_EQ(
        row(bon,
            "TP||'/'||AV||'/'||CAT_ID||'/'||TIERE_ID||'/'||ESC||'/'||ECHEANCE||'/'||REG_ID||'/'||OBS||'/'||LIVRED||'/'||OK"),
        QStringLiteral("2/1/3/14/5.00/30/2/MERCI/0/0"));
    EXPECT_FALSE(buttonDuring);
    EXPECT_TRUE(partyButton->isEnabled());
    EXPECT_EQ(F(data->TR_BONS, "BON_ID").asInteger(), bon);
    EXPECT_EQ(stock(1), QStringLiteral("7"));

    // Edited and cancelled: everything comes back, the web order's status too.
    exec(QStringLiteral("UPDATE BONS SET ORDER_ID=1, STATUS='pending' WHERE BON_ID=%1").arg(bon));
    data->TR_BONS.refresh();
    ASSERT_TRUE(data->TR_BONS.locate(QStringLiteral("BON_ID"), bon));
    QString statusDuring;
    std::vector<int> idsDuring;
    during = [&] {
        statusDuring = field(data->VENTES, "STATUS");
        idsDuring = data->EditArtIds;
        EXPECT_EQ(gc::core::loginState().EditMode, QStringLiteral("EDIT"));
        ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
        typeQuantity(data->VEN_LIG, "5");
        data->VENTES.edit();
        F(data->VENTES, "OBS").setAsString(QStringLiteral("CHANGE"));
        data->VENTES.post();
    };
    result = Cancel;
    tab->ModifierBtn->click();
    EXPECT_EQ(statusDuring, QStringLiteral("order_handling"));
    EXPECT_EQ(idsDuring, std::vector<int> {1});
    EXPECT_TRUE(data->EditArtIds.empty());
    EXPECT_EQ(row(bon, "STATUS || '/' || OBS"), QStringLiteral("pending/MERCI"));
    EXPECT_EQ(query(QStringLiteral("SELECT '' || QUANTITE FROM BONS_LIG WHERE BON_ID=%1").arg(bon)),
              QStringLiteral("3.00"));
    EXPECT_EQ(stock(1), QStringLiteral("7"));
    EXPECT_TRUE(data->FBConnection1.autoCommit());

    // Edited and confirmed: the change stays.
    during = [&] {
        ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
        typeQuantity(data->VEN_LIG, "4");
    };
    result = Ok;
    tab->ModifierBtn->click();
    EXPECT_EQ(query(QStringLiteral("SELECT '' || QUANTITE FROM BONS_LIG WHERE BON_ID=%1").arg(bon)),
              QStringLiteral("4.00"));
    EXPECT_EQ(F(data->TR_BONS, "BON_ID").asInteger(), bon);

    // Deleted: the question names the number shown in the statement.
    const QString number = F(data->TR_BONS, "N_FACT").displayText();
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        tab->SupprimerBtn->click();
        ASSERT_FALSE(prompts.texts().isEmpty());
        EXPECT_EQ(prompts.texts().last(), QStringLiteral("Suprimer le Bon n° ") + number + QStringLiteral(" ?"));
    }
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(bon)), QStringLiteral("0"));
    EXPECT_EQ(stock(1), QStringLiteral("10"));
}

// "Consulter" shows a document or a payment for reading: typing in its screen starts no edit
// while it is shown, and afterwards the screens edit as before, also when the screen fails.
TEST_F(TiersTab, ConsultationReadsOnlyAndGivesTheEditsBack)
{
    setSociete(QStringLiteral("NUM=2"));
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 81);
    const int bon = sale(customer, 0);
    open(PartyRole::Customer);
    at(customer);
    const int payment = pay("20");
    ASSERT_GT(payment, 0);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "working");
        gc::hooks::ScriptedPrompts prompts;
        std::vector<bool> editsDuring;
        bool consulted = false;
        // What a screen shown from the account notes: whether it was asked to consult, and
        // whether its sources would start an edit.
        auto shown = [&](bool consult, std::vector<bool> edits) {
            consulted = consult;
            editsDuring = std::move(edits);
            if (fails)
                throw std::runtime_error("screen failed");
            return int(Ok);
        };
        tab->hooks.runEntry = [&](const QString &className, const QString &, bool consult) {
            EXPECT_EQ(className, QStringLiteral("TVENTES1"));
            return shown(consult, {data->S_VENTES.autoEdit(), data->S_VEN_LIG.autoEdit()});
        };
        tab->hooks.showPayment = [&](bool consult) { return shown(consult, {data->S_TR_BONS.autoEdit()}); };

        ASSERT_TRUE(data->TR_BONS.locate(QStringLiteral("BON_ID"), bon));
        tab->ConsulterBtn->click();
        EXPECT_TRUE(consulted);
        EXPECT_EQ(editsDuring, (std::vector<bool> {false, false}));
        EXPECT_TRUE(data->S_VENTES.autoEdit());
        EXPECT_TRUE(data->S_VEN_LIG.autoEdit());

        consulted = false;
        ASSERT_TRUE(data->TR_BONS.locate(QStringLiteral("BON_ID"), payment));
        tab->ConsulterBtn->click();
        EXPECT_TRUE(consulted);
        EXPECT_EQ(editsDuring, std::vector<bool> {false});
        EXPECT_TRUE(data->S_TR_BONS.autoEdit());
        EXPECT_EQ(prompts.texts().size(), fails ? 2 : 0);
    }
}

// "Actualiser" reads the parties again through every role: when the statement cannot be read
// again the list keeps its role, the supplier does not appear among the customers.
TEST_F(TiersTab, RefreshThatFailsKeepsTheListOnItsRole)
{
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 71);
    party(PartyRole::Supplier, QStringLiteral("FOURNISSEUR"), 72);
    open(PartyRole::Customer);
    at(customer);
    const QString filter = data->TIERS.filter();
    {
        gc::db::HandlerGuard failing(data->TR_BONS.beforeRefresh,
                                     [](gc::db::Dataset &) { throw std::runtime_error("statement unreadable"); });
        gc::hooks::ScriptedPrompts prompts;
        tab->ActualiserBtn->click();
        EXPECT_EQ(prompts.texts().size(), 1);
    }
    EXPECT_EQ(data->TIERS.filter(), filter);
    EXPECT_EQ(ids(data->TIERS, "TIERE_ID"), std::vector<int> {customer});
}

// Printing from the account narrows the document's list to the document while its dialog or
// form runs; the statements narrow the party list to the party. Afterwards every list has its
// filter back and stands where it stood, also when the dialog, form or report fails.
TEST_F(TiersTab, PrintAndStatementsSeeOnlyTheirRowsAndGiveTheListsBack)
{
    setSociete(QStringLiteral("MODEL=4"));
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 61);
    party(PartyRole::Customer, QStringLiteral("AUTRE CLIENT"), 62);
    const int other = sale(62, 0, 2);
    const int bon = sale(customer, 0);
    data->VENTES.setFilter(QStringLiteral("BON_ID>0"));
    data->VENTES.setFiltered(false);
    open(PartyRole::Customer);
    at(customer);
    const int payment = pay("50");
    ASSERT_GT(payment, 0);
    const QString tiersFilter = data->TIERS.filter();
    const QString statementFilter = data->TR_BONS.filter();
    auto listsAreBack = [&] {
        EXPECT_EQ(data->VENTES.filter(), QStringLiteral("BON_ID>0"));
        EXPECT_FALSE(data->VENTES.filtered());
        EXPECT_EQ(data->TR_BONS.filter(), statementFilter);
        EXPECT_EQ(data->TIERS.filter(), tiersFilter);
        EXPECT_TRUE(data->TIERS.filtered());
        EXPECT_EQ(F(data->TIERS, "TIERE_ID").asInteger(), customer);
        EXPECT_TRUE(data->TRBONS.filter().isEmpty());
    };

    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "working");
        gc::hooks::ScriptedPrompts prompts;
        // A print hook noting what it was asked for and the documents `ds` lets it see.
        QString shown;
        std::vector<int> seen;
        auto watching = [&](gc::db::Dataset &ds) {
            return [&, ds = &ds](const QString &name) {
                shown = name;
                seen = ids(*ds, "BON_ID");
                if (fails)
                    throw std::runtime_error("print failed");
            };
        };
        tab->hooks.showPrintDialog = watching(data->VENTES);
        tab->hooks.previewForm = watching(data->TR_BONS);

        // The sale: the purchase-or-sale print dialog sees the sale alone.
        ASSERT_TRUE(data->TR_BONS.locate(QStringLiteral("BON_ID"), bon));
        tab->ImprimerBtn->click();
        EXPECT_EQ(shown, QStringLiteral("PrnDlg21"));
        EXPECT_EQ(seen, std::vector<int> {bon});
        const std::vector<int> sales = ids(data->VENTES, "BON_ID");
        EXPECT_NE(std::find(sales.begin(), sales.end(), other), sales.end());
        listsAreBack();

        // The payment: the receipt form of the company's model sees the payment alone.
        ASSERT_TRUE(data->TR_BONS.locate(QStringLiteral("BON_ID"), payment));
        tab->ImprimerBtn->click();
        EXPECT_EQ(shown, QStringLiteral("TB_VERS41"));
        EXPECT_EQ(seen, std::vector<int> {payment});
        if (!fails)
            EXPECT_EQ(F(data->TR_BONS, "BON_ID").asInteger(), payment);
        EXPECT_GT(ids(data->TR_BONS, "BON_ID").size(), 1u);
        listsAreBack();

        // The statements: each report sees the party alone.
        tab->hooks.askStatements = [](const QDate &from, const QDate &to) {
            PartyAccountHooksStatements s;
            s.settlements = s.turnover = true;
            s.from = from;
            s.to = to;
            return std::optional(s);
        };
        std::vector<std::pair<QString, std::vector<int>>> reports;
        tab->hooks.runReport = [&](const QString &name) {
            reports.emplace_back(name, ids(data->TIERS, "TIERE_ID"));
            if (fails)
                throw std::runtime_error("report failed");
        };
        tab->EtatsBtn->click();
        using Seen = std::pair<QString, std::vector<int>>;
        const std::vector<Seen> expected = fails ? std::vector<Seen> {{QStringLiteral("TRegs1"), {customer}}}
                                                 : std::vector<Seen> {{QStringLiteral("TRegs1"), {customer}},
                                                                      {QStringLiteral("TEtatTR1"), {customer}}};
        EXPECT_EQ(reports, expected);
        listsAreBack();
        EXPECT_EQ(ids(data->TIERS, "TIERE_ID").size(), 2u);
        EXPECT_EQ(prompts.texts().size(), fails ? 3 : 0) << prompts.texts().join(QLatin1Char('|')).toStdString();
    }
}

// A private user's account of a customer that two users sold to and were paid by: the grid lists
// only the documents and payments the user entered, in either view, while the footer's class
// balances and the running balance of each listed row stay the customer's whole account (the
// other user's rows counted). An administrator's account lists every row.
TEST_F(TiersTab, APrivateUserListsOnlyTheirRowsButTheWholeBalance)
{
    constexpr int kMe = 3, kOther = 1;
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 71);
    const int theirSale = sale(customer, 1, 71);
    const int mySale = sale(customer, 1, 72);
    open(PartyRole::Customer);
    at(customer);
    const int theirPayment = pay("100");
    const int myPayment = pay("250");
    ASSERT_GT(theirPayment, 0);
    ASSERT_GT(myPayment, 0);
    exec(QStringLiteral("UPDATE BONS SET USER_ID=%1 WHERE BON_ID IN (%2, %3)")
             .arg(kOther)
             .arg(theirSale)
             .arg(theirPayment));
    exec(QStringLiteral("UPDATE BONS SET USER_ID=%1 WHERE BON_ID IN (%2, %3)").arg(kMe).arg(mySale).arg(myPayment));
    tab.reset();

    std::vector<int> everyone = {theirSale, mySale, theirPayment, myPayment};
    std::vector<int> mine = {mySale, myPayment};
    std::sort(everyone.begin(), everyone.end());
    std::sort(mine.begin(), mine.end());
    auto listed = [this] {
        std::vector<int> out = ids(data->TR_BONS, "BON_ID");
        std::sort(out.begin(), out.end());
        return out;
    };
    // The running balance after each row, by row, as the administrator sees it.
    std::map<int, QString> running;
    QString class1;
    for (const bool restricted : {false, true}) {
        SCOPED_TRACE(restricted ? "private" : "administrator");
        gc::core::TData1Host host = data->host();
        host.currentUserId = [] { return kMe; };
        host.currentUserPrivate = [restricted] { return restricted ? 5 : 0; };
        data->setHost(host);
        data->TableOpen();
        open(PartyRole::Customer);
        at(customer);
        EXPECT_EQ(listed(), restricted ? mine : everyone);
        // Class 2 owes the two sales' 600 less both payments, whoever entered them.
        EXPECT_EQ(tab->SOLDE_2->text(), QStringLiteral("250.00"));
        if (!restricted)
            class1 = tab->SOLDE_1->text();
        EXPECT_FALSE(class1.isEmpty());
        EXPECT_EQ(tab->SOLDE_1->text(), class1);

        tab->CheckBox1->setChecked(true);
        ASSERT_TRUE(data->TR_BONS.active());
        EXPECT_EQ(listed(), restricted ? mine : everyone);
        gc::db::Field &id = F(data->TR_BONS, "BON_ID"), &balance = F(data->TR_BONS, "SOLDES");
        for (int r = 0; r < data->TR_BONS.recordCount(); ++r) {
            data->TR_BONS.setRecNo(r + 1);
            const int bon = int(id.asInteger());
            if (!restricted)
                running[bon] = balance.asString();
            EXPECT_EQ(balance.asString(), running[bon]) << bon;
        }
        tab->CheckBox1->setChecked(false);
        EXPECT_EQ(listed(), restricted ? mine : everyone);
        tab.reset();
    }
    // The last row's balance is the customer's whole balance.
    EXPECT_EQ(running[myPayment], F(data->TIERS, "SOLDES").asString());
}

// Every message in a box of its own that takes the focus and is closed at once, as a user
// pressing Enter on it; the texts kept.
class FocusTakingPrompts : public gc::hooks::PromptService {
public:
    FocusTakingPrompts() : previous_(gc::hooks::setPromptService(this)) { }
    ~FocusTakingPrompts() override { gc::hooks::setPromptService(previous_); }
    gc::hooks::Answer ask(const gc::hooks::Prompt &p) override
    {
        said_ << p.text;
        QDialog box(QApplication::activeWindow());
        auto *ok = new QPushButton(QStringLiteral("OK"), &box);
        QTimer::singleShot(0, &box, [&box, ok] {
            box.activateWindow();
            ok->setFocus();
            QApplication::processEvents();
            box.accept();
        });
        box.exec();
        return gc::hooks::Answer::Ok;
    }
    QStringList texts() const { return said_; }
    void clear() { said_.clear(); }

private:
    gc::hooks::PromptService *previous_;
    QStringList said_;
};

// Enter in a box of the party card is its "Ok (Entree)": a save refused (a discount that is
// not a number) is said once, the party stays in edit for a correction, and the next Enter
// saves the corrected card.
TEST_F(TiersTab, EnterOnARefusedCardSaysItOnce)
{
    open(PartyRole::Customer);
    FocusTakingPrompts prompts;
    tab->NouvBtn->click();
    ASSERT_EQ(data->TIERS.state(), gc::db::DatasetState::Insert);
    auto *name = tab->findChild<gc::ui::DBEdit *>(QStringLiteral("SOCIETE"));
    auto *discount = tab->findChild<gc::ui::DBEdit *>(QStringLiteral("RMS"));
    ASSERT_TRUE(name && discount);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("EPICERIE NEUVE"));
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("5x"));
    QTest::keyClick(discount, Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(prompts.texts().size(), 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(data->TIERS.isEditing());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE SOCIETE='EPICERIE NEUVE'")), QStringLiteral("0"));
    discount->setFocus();
    discount->selectAll();
    QTest::keyClicks(discount, QStringLiteral("5"));
    QTest::keyClick(discount, Qt::Key_Return);
    EXPECT_EQ(prompts.texts().size(), 1) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(data->TIERS.isEditing());
    EXPECT_EQ(query(QStringLiteral("SELECT RMS FROM TIERS WHERE SOCIETE='EPICERIE NEUVE'")), QStringLiteral("5"));
}

// A card without a name is never kept: Enter in one of its boxes and Ctrl+F1 (a new card on top
// of it) say so in French and keep the card in edit; once named, Enter saves it.
TEST_F(TiersTab, CardWithoutANameIsRefused)
{
    open(PartyRole::Customer);
    FocusTakingPrompts prompts;
    const QString before = query(QStringLiteral("SELECT COUNT(*) FROM TIERS"));
    tab->NouvBtn->click();
    ASSERT_EQ(data->TIERS.state(), gc::db::DatasetState::Insert);
    auto *name = tab->findChild<gc::ui::DBEdit *>(QStringLiteral("SOCIETE"));
    auto *address = tab->findChild<gc::ui::DBEdit *>(QStringLiteral("ADRESSE"));
    ASSERT_TRUE(name && address);
    const QString refusal = QStringLiteral("Saisissez le nom (Societé) du tiers avant d'enregistrer sa fiche.");
    struct Step {
        const char *what;
        std::function<void()> act;
    } steps[] = {{"Enter in the address",
                  [&] {
                      address->setFocus();
                      QTest::keyClicks(address, QStringLiteral("Alger"));
                      QTest::keyClick(address, Qt::Key_Return);
                  }},
                 {"Enter in blanks typed as the name",
                  [&] {
                      name->setFocus();
                      QTest::keyClicks(name, QStringLiteral("   "));
                      QTest::keyClick(name, Qt::Key_Return);
                  }},
                 {"Ctrl+F1", [&] { QTest::keyClick(tab.get(), Qt::Key_F1, Qt::ControlModifier); }}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        prompts.clear();
        step.act();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(prompts.texts(), QStringList {refusal});
        EXPECT_TRUE(data->TIERS.isEditing());
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM TIERS")), before);
    }
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("EPICERIE NOMMEE"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(data->TIERS.isEditing());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE SOCIETE='EPICERIE NOMMEE'")), QStringLiteral("1"));
}

TEST_F(TiersTab, BulkKeysOnTheListedParties)
{
    party(PartyRole::Customer, QStringLiteral("société générale"), 21);
    party(PartyRole::Customer, QStringLiteral("PHARMACIE DU CENTRE"), 57);
    party(PartyRole::Customer, QStringLiteral("PARAPHARM LAIT"), 22);
    party(PartyRole::Supplier, QStringLiteral("fournisseur"), 23); // not listed with the customers
    open(PartyRole::Customer);
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        QTest::keyClick(tab->Grid1->view(), Qt::Key_F9);
    }
    EXPECT_EQ(query(QStringLiteral("SELECT SOCIETE FROM TIERS WHERE TIERE_ID=21")), QStringLiteral("SOCIéTé GéNéRALE"));
    EXPECT_EQ(query(QStringLiteral("SELECT SOCIETE FROM TIERS WHERE TIERE_ID=23")), QStringLiteral("fournisseur"));
    EXPECT_EQ(data->TIERS.indexFieldNames(), QStringLiteral("SOCIETE"));

    QTest::keyClick(tab->Grid1->view(), Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
    auto web = [this](int id) {
        return query(
            QStringLiteral("SELECT COALESCE(MAIL, '-') || ':' || TR_WEB FROM TIERS WHERE TIERE_ID=%1").arg(id));
    };
    EXPECT_EQ(web(21), QStringLiteral("-:0"));
    EXPECT_EQ(web(22), QStringLiteral("-:0")); // PARAPHARM LAIT: named, then taken away
    EXPECT_EQ(web(57), QStringLiteral("DUCENTRE57:1"));
    QTest::keyClick(tab->Grid1->view(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(web(21), QStringLiteral("SOCIéTéGéNéRALE21:1"));
    EXPECT_EQ(web(22), QStringLiteral("-:0"));
    EXPECT_EQ(web(23), QStringLiteral("-:0")); // a supplier, not listed

    // Balances written behind the database's back are counted again.
    exec(QStringLiteral("UPDATE TIERS SET T_CREANCE=999 WHERE TIERE_ID=21"));
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        QTest::keyClick(tab->Grid1->view(), Qt::Key_F9, Qt::ControlModifier);
    }
    EXPECT_EQ(query(QStringLiteral("SELECT '' || T_CREANCE FROM TIERS WHERE TIERE_ID=21")), QStringLiteral("0.00"));
}

// A party whose name is longer than the web user name column is renamed with its name cut; a
// write the database refuses leaves every listed party as it was.
TEST_F(TiersTab, WebNamesFitTheColumnAndAreAllOrNothing)
{
    party(PartyRole::Customer, QStringLiteral("ALIMENTATION GéNéRALE"), 41);
    party(PartyRole::Customer, QStringLiteral("établissements benali et frères distribution générale sud"), 42);
    party(PartyRole::Customer, QStringLiteral("ZOUBIR"), 43);
    open(PartyRole::Customer);
    auto web = [this](int id) {
        return query(
            QStringLiteral("SELECT COALESCE(MAIL, '-') || ':' || TR_WEB FROM TIERS WHERE TIERE_ID=%1").arg(id));
    };
    exec(QStringLiteral("CREATE TRIGGER TEST_REFUSE_ZOUBIR FOR TIERS ACTIVE BEFORE UPDATE POSITION 0 AS "
                        "BEGIN IF (NEW.TIERE_ID = 43 AND NEW.MAIL IS NOT NULL) THEN NEW.TR_WEB = 1 / 0; END"));
    {
        gc::hooks::ScriptedPrompts prompts;
        QTest::keyClick(tab->Grid1->view(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(prompts.texts().size(), 1);
    }
    for (int id : {41, 42, 43})
        EXPECT_EQ(web(id), QStringLiteral("-:0")) << id;

    exec(QStringLiteral("DROP TRIGGER TEST_REFUSE_ZOUBIR"));
    {
        gc::hooks::ScriptedPrompts prompts;
        QTest::keyClick(tab->Grid1->view(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(web(41), QStringLiteral("ALIMENTATIONGéNéRALE41:1"));
    EXPECT_EQ(web(42), QStringLiteral("établissementsbenalietfrères42:1"));
    EXPECT_EQ(web(43), QStringLiteral("ZOUBIR43:1"));
    EXPECT_EQ(data->TIERS.state(), gc::db::DatasetState::Browse);
}

// Linked parties: the rows of a party linked to a main party go to the main party in class 2,
// the main party's own rows stay in class 1.
TEST_F(TiersTab, LinkedPartiesAndSubTotalClasses)
{
    const int main = party(PartyRole::Customer, QStringLiteral("PRINCIPAL"), 31);
    const int linked = party(PartyRole::Customer, QStringLiteral("SECONDAIRE"), 32);
    exec(QStringLiteral("UPDATE TIERS SET TIERE_ID2=31 WHERE TIERE_ID=32"));
    for (const auto &[id, tiere, amount, paid] :
         {std::tuple {901, main, 1000, 400}, std::tuple {902, linked, 600, 100}})
        exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, TIERE_ID, MONT_HT_BRUT, MONT_TVA, MONT_P, REG_ID, OK) "
                            "VALUES (:I, 2, 1, :T, :A, 0, :P, 5, 1)"),
             {{QStringLiteral("I"), id},
              {QStringLiteral("T"), tiere},
              {QStringLiteral("A"), amount},
              {QStringLiteral("P"), paid}});
    open(PartyRole::Customer);
    const char *cols =
        "TIERE_ID || '/' || WEB || '/' || MONT_P1 || '/' || SUB_TOTAL1 || '/' || MONT_P2 || '/' || SUB_TOTAL2";
    // Asked first: Cancel leaves every row as it was.
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Cancel);
        QTest::keyClick(tab->Grid1->view(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("Voulez vous continuer ?")));
    }
    EXPECT_EQ(row(902, "TIERE_ID"), QStringLiteral("32")); // not moved to its main party

    // The same command from the list's context menu, offered to an administrator only.
    gc::core::loginState().CurrentUserType = gc::core::UserType::Sales;
    emit tab->PopupMenu1->aboutToShow();
    auto *linkedAction = tab->PopupMenu1->findChild<QAction *>(QStringLiteral("TiersLies1"));
    ASSERT_NE(linkedAction, nullptr);
    EXPECT_FALSE(linkedAction->isVisible());
    gc::core::loginState().CurrentUserType = gc::core::UserType::Administrator;
    emit tab->PopupMenu1->aboutToShow();
    for (const char *name : {"ReglementsInitiaux1", "WebPharmacies1", "WebTous1", "TiersLies1"})
        EXPECT_TRUE(tab->PopupMenu1->findChild<QAction *>(QString::fromLatin1(name))->isVisible()) << name;
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        linkedAction->trigger();
        ASSERT_EQ(prompts.texts().size(), 2);
        EXPECT_EQ(prompts.texts()[1], QStringLiteral("OK"));
    }
    EXPECT_EQ(row(901, cols), QStringLiteral("31/0/400.00/1000.00/0.00/0.00"));
    EXPECT_EQ(row(902, cols), QStringLiteral("31/1/0.00/0.00/100.00/600.00"));
}

} // namespace
