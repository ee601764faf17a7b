// The period dialogs: defaults at each showing, months of the fiscal year, the checks of
// "Aperçu", and the one-day period of a user who is not an administrator.

#include "reports/base/trpt1.h"
#include "tests/platform/ui/widgettest.h"

#include "platform/hooks/prompt.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace gc::reports;

namespace {

// The hooks of periodHost() read year, calc and userType each time they are called, so a test
// changes the dialog's surroundings by assigning these members, even between two showings. Today
// is fixed at 15 April 2026, which the expected dates rely on.
class PeriodDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp();
        periodHost().fiscalYear = [this] { return year; };
        periodHost().allowNegativeStock = [this] { return calc; };
        periodHost().userType = [this] { return userType; };
        periodHost().today = [] { return QDate(2026, 4, 15); };
    }
    // periodHost() outlives the test while its hooks capture this, so they are dropped before the
    // fixture is destroyed.
    void TearDown() override { periodHost() = {}; }
    // Shows the dialog, lets `during` act on it, and returns the result.
    int show(Trpt1 &dlg, std::function<void()> during)
    {
        // Queued before showModal() blocks, the callback runs inside the dialog's own event loop,
        // once its defaults are set.
        QTimer::singleShot(0, &dlg, [&] {
            during();
            // When the callback leaves the dialog open, BitBtn2 closes it; otherwise showModal()
            // would not return and the test would hang.
            if (dlg.isVisible())
                dlg.BitBtn2->click();
        });
        return dlg.showModal();
    }
    int year = 2026, calc = 0;
    gc::core::UserType userType = gc::core::UserType::Administrator;
};

TEST_F(PeriodDialogs, DefaultsFollowTheFiscalYear)
{
    // With calc at 1 a past year's period stops at its 31 December; with calc at 0 it runs on to
    // today, so 2025 gives 15 April 2026.
    struct Case {
        int year, calc;
        QDate end;
    };
    // The last: a closing made before 1 January, today comes before the year; the period is
    // not inverted.
    const Case cases[] = {{2026, 1, QDate(2026, 4, 15)},
                          {2025, 1, QDate(2025, 12, 31)},
                          {2025, 0, QDate(2026, 4, 15)},
                          {2027, 0, QDate(2027, 1, 1)}};
    // One dialog serves all the cases, so defaults computed only in the constructor would fail
    // from the second case on.
    Trpt1 dlg;
    for (const Case &c : cases) {
        year = c.year;
        calc = c.calc;
        show(dlg, [&] {
            EXPECT_EQ(dlg.dt1->date(), QDate(c.year, 1, 1));
            EXPECT_EQ(dlg.dt2->date(), c.end);
            EXPECT_TRUE(dlg.cdt->isChecked());
            EXPECT_FALSE(dlg.mt->isEnabled());
        });
    }
}

TEST_F(PeriodDialogs, MonthsOfTheFiscalYear)
{
    year = 2024; // a leap year
    Trpt1 dlg;
    struct Case {
        int month;
        QDate from, to;
    };
    // The month is the zero-based index in the list: 1 is February, which ends on the 29th in
    // 2024.
    const Case cases[] = {{1, QDate(2024, 2, 1), QDate(2024, 2, 29)},
                          {11, QDate(2024, 12, 1), QDate(2024, 12, 31)},
                          {0, QDate(2024, 1, 1), QDate(2024, 1, 31)}};
    for (const Case &c : cases) {
        const int r = show(dlg, [&] {
            // The dialog opens on the date choice with mt disabled, so the month choice is clicked
            // first.
            dlg.cmt->click();
            dlg.mt->setCurrentIndex(c.month);
            dlg.BitBtn1->click();
        });
        EXPECT_EQ(r, gc::ui::ModalResult::Ok);
        EXPECT_EQ(dlg.dt1->date(), c.from);
        EXPECT_EQ(dlg.dt2->date(), c.to);
    }
    EXPECT_EQ(monthNames().at(6), QStringLiteral("JUILLER"));
}

TEST_F(PeriodDialogs, StartAfterEndIsRefusedAndTheDialogStaysOpen)
{
    Trpt1 dlg;
    // Collects the messages raised during the showing, for texts() to be compared at the end.
    gc::hooks::ScriptedPrompts prompts;
    bool stillOpen = false;
    const int r = show(dlg, [&] {
        dlg.dt1->setDate(QDate(2026, 3, 2));
        dlg.dt2->setDate(QDate(2026, 3, 1));
        dlg.BitBtn1->click();
        // Noted inside the callback, because the dialog is closed in any case once show() returns.
        stillOpen = dlg.isVisible();
        dlg.dt2->setDate(QDate(2026, 3, 2)); // the same day is accepted
        dlg.BitBtn1->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(r, gc::ui::ModalResult::Ok);
    // Exactly one message: the second click, with both dates on 2 March, raised none.
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("date \"Du\" ne peut pas etre superieur à date \"Au\"")});
}

TEST_F(PeriodDialogs, AUserReportsOnOneDay)
{
    userType = gc::core::UserType::Sales;
    Trpt1 dlg;
    show(dlg, [&] {
        EXPECT_TRUE(dlg.dt2->isHidden());
        EXPECT_TRUE(dlg.mt->isHidden());
        // Only dt1 is set; the hidden dt2 has to follow at once, as it still holds the period's
        // end.
        dlg.dt1->setDate(QDate(2026, 2, 14));
        EXPECT_EQ(dlg.dt2->date(), QDate(2026, 2, 14));
        dlg.BitBtn1->click();
    });
    EXPECT_EQ(dlg.dt1->date(), dlg.dt2->date());
}

TEST_F(PeriodDialogs, ChoicesStayFromOneShowingToTheNext)
{
    Trpt1 dlg;
    show(dlg, [&] {
        dlg.LIV->setItemIndex(2);
        dlg.FACT->setItemIndex(1);
        dlg.BitBtn1->click();
    });
    // Unlike the dates, which go back to their defaults, LIV and FACT keep their items on the same
    // dialog object.
    show(dlg, [&] {
        EXPECT_EQ(dlg.LIV->itemIndex(), 2);
        EXPECT_EQ(dlg.FACT->itemIndex(), 1);
    });
}

} // namespace

#include "reports/taxes/ttvadlg1.h"

#include <QLineEdit>

namespace {

// The regional dialog: the period controls without the invoice choice, and the region list.
TEST_F(PeriodDialogs, TheRegionalDialogHasTheRegionsInsteadOfTheInvoiceChoice)
{
    // This dialog is also a Trpt1, as show() takes it, but its FACT is null: code handling a Trpt1
    // tests that pointer before using it.
    TRptR1 dlg(nullptr);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("RptR1"));
    EXPECT_EQ(dlg.FACT, nullptr);
    EXPECT_EQ(dlg.findChild<QWidget *>(QStringLiteral("FACT")), nullptr);
    ASSERT_NE(dlg.DBLookupComboBox2, nullptr);
    EXPECT_EQ(dlg.LIV->items(),
              (QStringList {QStringLiteral("Tous"), QStringLiteral("Livrés"), QStringLiteral("Non Livrés")}));
    EXPECT_EQ(dlg.mt->itemText(6), QStringLiteral("JUILLER"));
    const int r = show(dlg, [&] {
        EXPECT_EQ(dlg.dt1->date(), QDate(2026, 1, 1));
        dlg.BitBtn1->click();
    });
    EXPECT_EQ(r, gc::ui::ModalResult::Ok);
}

// The VAT amount dialog: its texts, the amount preset, and the two results.
TEST(TvaDialog, AmountPresetAndTwoResults)
{
    // This test has no fixture, so it sets up the Qt application itself before building a widget.
    gc::uitest::ensureQtApp();
    TTvaDlg1 dlg;
    EXPECT_EQ(dlg.objectName(), QStringLiteral("TvaDlg1"));
    EXPECT_EQ(dlg.Label1->text(), QStringLiteral("Montant Tva :"));
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dlg.BitBtn1->text(), QStringLiteral("OK"));
    EXPECT_EQ(dlg.BitBtn2->text(), QStringLiteral("Annuler"));
    // The same dialog is shown twice, each click queued beforehand because showModal() blocks
    // until a button ends it.
    for (QPushButton *button : {dlg.BitBtn1, dlg.BitBtn2}) {
        QTimer::singleShot(0, &dlg, [button] { button->click(); });
        EXPECT_EQ(dlg.showModal(), button == dlg.BitBtn1 ? gc::ui::ModalResult::Ok : gc::ui::ModalResult::Cancel);
    }
}

} // namespace
