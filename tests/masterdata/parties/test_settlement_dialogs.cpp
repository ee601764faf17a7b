// The type chooser, the payment dialog and the regions editor, driven through their controls.

#include "core/codes.h"
#include "masterdata/parties/tnumt1.h"
#include "masterdata/parties/tregdlg1.h"
#include "masterdata/parties/tregions1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/masterdata/pickers_fixture.h"

#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace gc::test;
using gc::core::PartyRole;
using gc::masterdata::TNumT1;
using gc::masterdata::TRegDlg1;
using gc::masterdata::TRegions1;

namespace {

// Drives the type chooser, the payment dialog and the regions editor through their widgets, then
// checks the controls, the dataset states and the stored rows. The dialogs work on the datasets of
// the shared `data` object, so a test first puts the right row there: `newPayment` leaves TR_BONS
// in insert on a payment that is not yet posted. Activation through `setFormActive` comes before
// the checks on what a dialog shows, because the tests rely on it to set up the controls.
class SettlementDialogs : public ScreenTest {
protected:
    // A new payment row of `customer` on the statement, as the account screen prepares it.
    void newPayment(int customer)
    {
        ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), customer));
        data->TR_BONS.open();
        ASSERT_TRUE(data->TR_BONS.insert());
        F(data->TR_BONS, "TIERE_ID").setAsInteger(customer);
        F(data->TR_BONS, "TP").setAsInteger(code(gc::core::DocKind::Sale));
    }
};

TEST_F(SettlementDialogs, TypeChooserShowsThePaymentChoice)
{
    TNumT1 dialog;
    for (const auto &[valid, caption] : {std::pair {"1", "Facture"}, std::pair {"0", "BON"}}) {
        setSociete(QStringLiteral("VALID=") + QLatin1String(valid));
        // Checks the other button before activation, so that finding `Versement` checked below
        // proves that activation resets the choice.
        dialog.Facture->setChecked(true);
        dialog.setFormActive(false);
        dialog.setFormActive(true);
        EXPECT_EQ(dialog.Facture->text(), QLatin1String(caption));
        EXPECT_TRUE(dialog.Versement->isChecked());
    }
}

TEST_F(SettlementDialogs, PaymentEnteredThroughTheDialog)
{
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 5);
    newPayment(customer);
    TRegDlg1 dialog;
    int height = 0;
    // `showModal` blocks until the dialog closes, so the typing is queued first and runs inside
    // the dialog's own event loop. The final Return confirms the dialog and lets `showModal` come
    // back.
    QTimer::singleShot(0, &dialog, [&] {
        height = dialog.height();
        EXPECT_FALSE(dialog.TP->isVisible());
        dialog.MONT_P->setFocus();
        dialog.MONT_P->selectAll();
        QTest::keyClicks(dialog.MONT_P, QStringLiteral("1500"));
        dialog.N_CHEQUE->setFocus();
        QTest::keyClicks(dialog.N_CHEQUE, QStringLiteral("CH-77"));
        QTest::keyClick(dialog.N_CHEQUE, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.showModal(), gc::ui::ModalResult::Ok);
    EXPECT_EQ(height, 298); // mode 5, no balance kind
    EXPECT_EQ(data->TR_BONS.state(), gc::db::DatasetState::Browse);
    // Only MONT_P and N_CHEQUE are typed, and `newPayment` sets neither RG nor REG_ID, so the 1
    // and the 5 are values the row gets without the user.
    EXPECT_EQ(query(QStringLiteral(
                        "SELECT RG || '/' || REG_ID || '/' || MONT_P || '/' || N_CHEQUE FROM BONS WHERE TIERE_ID=%1")
                        .arg(customer)),
              QStringLiteral("1/5/1500.00/CH-77"));
}

TEST_F(SettlementDialogs, OpeningBalanceModeGrowsTheDialogAndCancelDropsTheChanges)
{
    const int customer = party(PartyRole::Customer, QStringLiteral("CLIENT"), 6);
    newPayment(customer);
    // Posting and reopening in edit gives Cancel a stored row to fall back on; the last check
    // reads that row's REG_ID, still 5 and not the 0 chosen in the dialog.
    data->TR_BONS.post();
    data->TR_BONS.edit();
    TRegDlg1 dialog;
    gc::uitest::showActive(dialog);
    dialog.setFormActive(true);
    EXPECT_EQ(dialog.height(), 298);
    dialog.REG_ID->setKeyValue(0);
    // The click handler is called by hand after the key is set; the height then goes from 298 to
    // 348.
    dialog.REG_ID->onClick(*dialog.REG_ID);
    EXPECT_EQ(dialog.height(), 348);
    EXPECT_TRUE(dialog.TP->isVisible());
    dialog.AnnulBtn->click();
    EXPECT_EQ(dialog.modalResult(), gc::ui::ModalResult::Cancel);
    EXPECT_EQ(query(QStringLiteral("SELECT REG_ID FROM BONS WHERE TIERE_ID=%1").arg(customer)), QStringLiteral("5"));
}

TEST_F(SettlementDialogs, DateAndTimeFollowTheUserRights)
{
    gc::db::Dataset &users = data->USERS;
    users.refresh();
    ASSERT_TRUE(users.locate(QStringLiteral("USER_ID"), 1));
    users.edit();
    F(users, "FOURNISLISTE").setAsInteger(0);
    users.post();
    TRegDlg1 dialog;
    // Type 0 may edit with the right at 0, type 2 only with the right at 1, and type 1 with the
    // right at 0 may not.
    const struct {
        int type, right;
        bool editable;
    } cases[] = {{0, 0, true}, {2, 0, false}, {2, 1, true}, {1, 0, false}};
    for (const auto &c : cases) {
        // Type and right make one number in the trace: type 2 with right 1 reads 21.
        SCOPED_TRACE(c.type * 10 + c.right);
        userType = c.type;
        users.edit();
        F(users, "FOURNISLISTE").setAsInteger(c.right);
        users.post();
        // Switching off and on again makes the one dialog apply the user type and right just
        // written.
        dialog.setFormActive(false);
        dialog.setFormActive(true);
        EXPECT_EQ(!dialog.BON_DATE->isReadOnly(), c.editable);
        EXPECT_EQ(!dialog.HEURE->isReadOnly(), c.editable);
    }
}

TEST_F(SettlementDialogs, RegionAddedThroughTheNavigator)
{
    TRegions1 dialog;
    gc::uitest::showActive(dialog);
    dialog.DBNavigator1->press(gc::ui::DBNavigator::Insert);
    ASSERT_EQ(data->REGIONS.state(), gc::db::DatasetState::Insert);
    // The grid counts rows from 0 while `recNo` counts from 1, hence the minus one.
    ASSERT_TRUE(dialog.DBGrid1->commitCell(data->REGIONS.recNo() - 1, 0, QStringLiteral("KABYLIE")));
    dialog.DBNavigator1->press(gc::ui::DBNavigator::Post);
    EXPECT_EQ(data->REGIONS.state(), gc::db::DatasetState::Browse);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM REGIONS WHERE LIBELET='KABYLIE'")), QStringLiteral("1"));
    EXPECT_EQ(dialog.DBGrid1->column(0).title(), QStringLiteral("REGION"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
