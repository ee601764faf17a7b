// The picker of third parties driven through its controls.

#include "core/codes.h"
#include "masterdata/parties/ttiers_find1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/masterdata/pickers_fixture.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QColor>
#include <QToolButton>

#include <utility>

using namespace gc::test;
using gc::core::DocSign;
using gc::core::PartyRole;
using gc::masterdata::TTIERS_FIND1;

namespace {

// Drives the party picker through its filter box, list, buttons and keys, and checks the TIERS and
// TR_BONS datasets it shares with its callers. `open` plays the caller: it sets the role and the
// role filter in `data`, then builds, shows and activates the picker. Parties and documents are
// created before `open`, and a test then reads the result from the current row, the filter text or
// the database. Since the state lives in `data` and not in the picker, several tests change it
// from outside and check that the picker follows.
class TiersFind : public ScreenTest {
protected:
    // The picker shown and activated for the role `tr`, as a caller prepares it.
    std::unique_ptr<TTIERS_FIND1> open(PartyRole tr)
    {
        data->CurrentTR = tr;
        // Code 3 is kept for either role, so a party that is both customer and supplier stays
        // listed: for a customer the filter reads "TR=2 or TR=3".
        data->TIERS.setFilter(QStringLiteral("TR=%1 or TR=3").arg(code(tr)));
        data->TIERS.setFiltered(true);
        auto picker = std::make_unique<TTIERS_FIND1>();
        gc::uitest::showActive(*picker);
        picker->setFormActive(true);
        return picker;
    }
};

TEST_F(TiersFind, NameFilterKeepsTheWordsInOrderAndTakesTypedTextLiterally)
{
    const int abxxcd = party(PartyRole::Customer, QStringLiteral("AB XX CD"), 11);
    party(PartyRole::Customer, QStringLiteral("ABCD"), 12);
    const int olivier = party(PartyRole::Both, QStringLiteral("Ets L'OLIVIER"), 13);
    party(PartyRole::Supplier, QStringLiteral("L'OLIVIER FOURNISSEUR"), 14); // a supplier: not a customer
    const int star = party(PartyRole::Customer, QStringLiteral("PRIX*2"), 15);
    party(PartyRole::Customer, QStringLiteral("PRIX 2"), 16);
    auto picker = open(PartyRole::Customer);
    // "ab cd" must find AB XX CD but not ABCD, and "x*" must find PRIX*2 but not PRIX 2, which a
    // wildcard star would let in. The lone quote must not break the filter expression, and it
    // finds one party because the other name with a quote belongs to a supplier.
    struct Case {
        const char *typed;
        std::vector<int> found;
    } cases[] = {
        {"ab cd", {abxxcd}},
        {"l'olivier", {olivier}},
        {"x*", {star}},
        {"'", {olivier}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        picker->Edit2->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(ids(data->TIERS, "TIERE_ID"), c.found);
    }
    picker->Edit2->setText(QString());
    EXPECT_EQ(data->TIERS.filter(), QStringLiteral("TR=2 or TR=3"));
    // The role changes while the picker is open, and the filter must be rebuilt from the new one.
    // The "x" is typed first because the box is already empty, and clearing an empty box signals
    // no change.
    data->CurrentTR = PartyRole::Annex;
    picker->Edit2->setText(QStringLiteral("x"));
    picker->Edit2->clear();
    EXPECT_EQ(data->TIERS.filter(), QStringLiteral("TR=0 or TR=3"));
}

TEST_F(TiersFind, TypingInTheListSearchesTheNameFromItsStart)
{
    party(PartyRole::Customer, QStringLiteral("BETA"), 21);
    const int alpha = party(PartyRole::Customer, QStringLiteral("alpha"), 22);
    party(PartyRole::Customer, QStringLiteral("GAMMA ALPHA"), 23);
    auto picker = open(PartyRole::Customer);
    // Moves the current row to the end, so that reaching "alpha" is the work of the search. GAMMA
    // ALPHA holds the same word but not at its start.
    data->TIERS.last();
    picker->DBGrid1->view()->setFocus();
    QTest::keyClick(picker->DBGrid1->view(), Qt::Key_A);
    EXPECT_EQ(picker->Edit1->text(), QStringLiteral("a"));
    EXPECT_EQ(F(data->TIERS, "TIERE_ID").asInteger(), alpha);
    QTest::keyClick(picker->DBGrid1->view(), Qt::Key_Down); // navigation empties the search
    EXPECT_TRUE(picker->Edit1->text().isEmpty());
}

// From a purchase: the new party is a supplier of price category 1, the choice of category is
// locked, and the dialog cannot be closed while the party is being typed.
TEST_F(TiersFind, PartyAddedInlineFromThePurchaseSide)
{
    party(PartyRole::Supplier, QStringLiteral("ANCIEN"), 31);
    auto picker = open(PartyRole::Supplier);
    EXPECT_FALSE(picker->CAT_ID->isEnabled());
    picker->NouvBtn->click();
    ASSERT_EQ(data->TIERS.state(), gc::db::DatasetState::Insert);
    // While the party is being typed only the panel's own OK may end the entry; the dialog's OK
    // and Cancel and the list stay disabled until the row is posted.
    EXPECT_FALSE(picker->OKBtn->isEnabled());
    EXPECT_FALSE(picker->AnnulBtn->isEnabled());
    EXPECT_TRUE(picker->OKPanelBtn->isEnabled());
    EXPECT_FALSE(picker->DBGrid1->isEnabled());
    auto *name = picker->findChild<QLineEdit *>(QStringLiteral("SOCIETE"));
    // The keys below go straight to the name box, so the new card must already have put the focus
    // there.
    ASSERT_TRUE(name->hasFocus());
    QTest::keyClicks(name, QStringLiteral("NOUVEAU FOURNISSEUR"));
    picker->OKPanelBtn->click();
    ASSERT_EQ(data->TIERS.state(), gc::db::DatasetState::Browse);
    EXPECT_TRUE(picker->OKBtn->isEnabled());
    picker->OKBtn->click();
    EXPECT_EQ(picker->modalResult(), gc::ui::ModalResult::Ok);
    EXPECT_EQ(F(data->TIERS, "SOCIETE").asString(), QStringLiteral("NOUVEAU FOURNISSEUR"));
    // The current row is still the new party after OK, which is how a caller finds out which one
    // was chosen.
    const QString id = F(data->TIERS, "TIERE_ID").asString();
    EXPECT_EQ(query(QStringLiteral("SELECT TR || '/' || CAT_ID FROM TIERS WHERE TIERE_ID=") + id),
              QStringLiteral("1/1"));
}

// The captions name the keys that work: Ctrl+F1 starts a new party; the edit has no key.
TEST_F(TiersFind, CaptionsNameTheKeysThatWork)
{
    auto picker = open(PartyRole::Customer);
    EXPECT_EQ(picker->NouvBtn->text(), QStringLiteral("Nouveau (Ctrl+F1)"));
    EXPECT_EQ(picker->ModifBtn->text(), QStringLiteral("Modifier"));
    picker->DBGrid1->view()->setFocus();
    QTest::keyClick(picker->DBGrid1->view(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(data->TIERS.state(), gc::db::DatasetState::Insert);
}

// The card's button names the role the picker lists.
TEST_F(TiersFind, TheCardsButtonNamesTheRoleListed)
{
    // Customer comes again after Supplier, to show that the caption also changes back.
    for (const auto &[role, caption] : {std::pair {PartyRole::Customer, "Information Client"},
                                        std::pair {PartyRole::Supplier, "Information Fournisseur"},
                                        std::pair {PartyRole::Customer, "Information Client"}}) {
        auto picker = open(role);
        EXPECT_EQ(picker->InfoBtn->text(), QString::fromUtf8(caption)) << code(role);
    }
}

TEST_F(TiersFind, PartyWithASaleIsKeptAtDeletion)
{
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT VENTE"), 41);
    const int spare = party(PartyRole::Customer, QStringLiteral("CLIENT SANS BON"), 42);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 10}});
    newDocument(data->VENTES, code(DocSign::Ordinary), customer);
    auto picker = open(PartyRole::Customer);
    ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), customer));
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        QTest::keyClick(picker->DBGrid1->view(), Qt::Key_F4);
        // Two messages are expected: the question that is answered OK, then the refusal because
        // the party has a sale.
        ASSERT_EQ(prompts.texts().size(), 2);
        EXPECT_EQ(prompts.texts()[0], QStringLiteral("Supprimer l'enregistrement ?\rCLIENT VENTE"));
        EXPECT_TRUE(prompts.texts()[1].contains(QStringLiteral("Ce Tiere a Un ou Plusieurs mouvements")));
    }
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID=%1").arg(customer)), QStringLiteral("1"));
    ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), spare));
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(gc::hooks::Answer::Ok);
    // The party without a sale is deleted by the button this time, where F4 was used above, and
    // its row does go.
    picker->SupprBtn->click();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID=%1").arg(spare)), QStringLiteral("0"));
}

TEST_F(TiersFind, F8SwitchesTheRunningBalanceAndKeepsTheStatementRow)
{
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 51);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 10}});
    newDocument(data->VENTES, code(DocSign::Ordinary), customer);
    const int first = int(F(data->VENTES, "BON_ID").asInteger());
    newDocument(data->VENTES, code(DocSign::Ordinary), customer);
    auto picker = open(PartyRole::Customer);
    ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), customer));
    // With two sales on the statement, a reload that lost its place could land on the other one;
    // the check on `first` after each F8 would show it.
    ASSERT_TRUE(data->TR_BONS.locate(QStringLiteral("BON_ID"), first));
    EXPECT_EQ(picker->DBGrid2->column(10).fieldName(), QStringLiteral("SLD2"));
    // Kept to prove that the second F8 restores the very same query.
    const QString plain = data->TR_BONS.sql();

    QTest::keyClick(picker->DBGrid1->view(), Qt::Key_F8);
    EXPECT_TRUE(picker->CheckBox1->isChecked());
    EXPECT_TRUE(data->ShowVoucherBalances);
    EXPECT_EQ(picker->DBGrid2->column(10).fieldName(), QStringLiteral("SOLDES"));
    EXPECT_EQ(data->TR_BONS.sql(), data->TRBONS.sql());
    EXPECT_EQ(F(data->TR_BONS, "BON_ID").asInteger(), first);
    // The column painted as the balance follows the switch: by the document's balance, blue at
    // nought, where the time beside it is not.
    auto foreground = [&](const char *field) {
        gc::ui::DataGrid *g = picker->DBGrid2;
        const QModelIndex cell =
            g->model()->index(g->rows().current(), g->columnByField(QString::fromLatin1(field))->index());
        // A cell without a colour of its own gives an invalid QColor, which differs from blue, so
        // the check on HEURE holds in that case too.
        return g->model()->data(cell, Qt::ForegroundRole).value<QColor>();
    };
    // The blue check below means something only if the balance is nought, so this is made sure of
    // first.
    ASSERT_EQ(F(data->TR_BONS, "SOLDES").asMoney(), gc::Money());
    EXPECT_EQ(foreground("SOLDES"), QColor(Qt::blue));
    EXPECT_NE(foreground("HEURE"), QColor(Qt::blue));

    QTest::keyClick(picker->DBGrid1->view(), Qt::Key_F8);
    EXPECT_FALSE(data->ShowVoucherBalances);
    EXPECT_EQ(picker->DBGrid2->column(10).fieldName(), QStringLiteral("SLD2"));
    EXPECT_EQ(data->TR_BONS.sql(), plain);
    EXPECT_EQ(F(data->TR_BONS, "BON_ID").asInteger(), first);

    // The next showing opens in the mode the list of parties left.
    picker->done(gc::ui::ModalResult::Cancel);
    // The second F8 left the mode off, so the ticked box after reactivation can come only from
    // this flag.
    data->ShowVoucherBalances = true;
    picker->setFormActive(true);
    EXPECT_TRUE(picker->CheckBox1->isChecked());
    EXPECT_EQ(data->TR_BONS.sql(), data->TRBONS.sql());
}

// The list of parties may watch TIERS while the picker is used over it.
TEST_F(TiersFind, ClosingGivesTheListItsStateWatcherBack)
{
    party(PartyRole::Customer, QStringLiteral("CLIENT"), 61);
    int listCalls = 0;
    // Attached before the picker opens, so the picker finds a watcher already in place and must
    // set it aside.
    data->S_TIERS.onStateChange = [&](gc::db::DataSource &) { ++listCalls; };
    auto picker = open(PartyRole::Customer);
    picker->ModifBtn->click();
    picker->AnnulPanelBtn->click();
    // Starting and cancelling an edit changed the state of TIERS, yet the list's watcher must hear
    // nothing while the picker is open.
    EXPECT_EQ(listCalls, 0);
    picker->done(gc::ui::ModalResult::Ok);
    ASSERT_TRUE(data->S_TIERS.onStateChange.attached());
    data->TIERS.edit();
    data->TIERS.cancel();
    // One call for entering edit and one for the return to browse.
    EXPECT_EQ(listCalls, 2);
}

} // namespace
