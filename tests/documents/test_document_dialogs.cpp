// The document entry dialogs driven as a user would, offscreen.

#include "documents/calc.h"
#include "documents/numf.h"
#include "documents/rms.h"
#include "platform/ui/prompt.h"
#include "tests/platform/ui/widgettest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace gc::documents;

namespace {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { gc::uitest::ensureQtApp(); }
};

TEST_F(Dialogs, DocumentTypeOffersBonOrFactureAndForgetsTheLastChoice)
{
    struct Case { int valid; const char *first; } cases[] = {{1, "Facture"}, {0, "BON"}, {2, "BON"}};
    // One dialog serves all three cases, so what a pass leaves checked is still there when the
    // next one starts.
    TNumF1 dialog;
    for (const Case &c : cases) {
        dialog.companyValid = [&] { return c.valid; };
        // Checking Avoir first gives FormActivate a choice to undo; the Facture check below could
        // otherwise pass on a leftover state.
        dialog.Avoir->setChecked(true);
        dialog.FormActivate();
        EXPECT_EQ(dialog.Facture->text(), QString::fromLatin1(c.first));
        EXPECT_TRUE(dialog.Facture->isChecked());
        // The value stays 1 under either caption: valid 1 shows "Facture", 0 and 2 show "BON".
        EXPECT_EQ(dialog.chosenAv(), 1);
    }
    EXPECT_EQ(dialog.Avoir->text(), QStringLiteral("AVOIR"));
}

TEST_F(Dialogs, CalculatorKeysClickedOrTyped)
{
    TCalc1 calc;
    gc::uitest::showActive(calc);
    auto click = [&](QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); };
    click(calc.B[5]);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("5"));
    calc.B[3]->setFocus();
    // The key goes to button 3 but must add its own digit, so "5" becomes "50", not "53".
    QTest::keyClick(calc.B[3], Qt::Key_0);   // typed on a key button: the key 0
    EXPECT_EQ(calc.DC->text(), QStringLiteral("50"));
    click(calc.BB);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("5"));
    // Erasing the last remaining digit leaves "0", not an empty display.
    QTest::keyClick(calc.B[3], Qt::Key_Backspace);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("0"));
    click(calc.B[5]);
    // Key 10 types the decimal point, and a second one is accepted, hence "5..".
    click(calc.B[10]);
    click(calc.B[10]);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("5.."));
    QTest::keyClick(calc.B[3], Qt::Key_C);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("0"));
    calc.DC->selectAll();
    click(calc.B[7]);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("7"));
}

TEST_F(Dialogs, FreeUnitsRefuseATextThatIsNotANumber)
{
    TRMS1 dialog;
    dialog.QT->setText(QStringLiteral("12.5"));
    // Only this text changes between the two attempts, so the decimal comma alone causes the
    // refusal.
    dialog.UG->setText(QStringLiteral("1,5"));
    gc::ui::ScriptedPrompts prompts;
    dialog.ToolButton1Click();
    EXPECT_EQ(dialog.modalResult(), gc::ui::ModalResult::None);
    EXPECT_EQ(prompts.texts().size(), 1);
    dialog.UG->setText(QStringLiteral("1.5"));
    dialog.ToolButton1Click();
    EXPECT_EQ(dialog.modalResult(), gc::ui::ModalResult::Ok);
}

} // namespace
