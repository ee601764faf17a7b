// The document entry dialogs driven as a user would, offscreen.

#include "core/data.h"
#include "documents/base/dialoghooks.h"
#include "documents/dialogs/calc.h"
#include "documents/dialogs/numf.h"
#include "documents/dialogs/rms.h"
#include "platform/hooks/prompt.h"
#include "tests/platform/ui/widgettest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace gc::documents;

namespace {

// Each test builds its dialogs itself, drives them through their widgets and handlers, then checks
// texts, modal results or sizes. Showing a dialog modally blocks the test, so what the user does
// is queued beforehand and runs inside the dialog's own event loop. A zero timer does this when
// the test holds the dialog; onModal looks for the active modal widget when other code opens it.
// The fixture starts Qt first because no widget can be built without an application.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { gc::uitest::ensureQtApp(); }
};

TEST_F(Dialogs, DocumentTypeOffersBonOrFactureAndForgetsTheLastChoice)
{
    struct Case {
        int valid;
        const char *first;
    } cases[] = {{1, "Facture"}, {0, "BON"}, {2, "BON"}};
    TNumF1 dialog;
    for (const Case &c : cases) {
        dialog.companyValid = [&] { return c.valid; };
        // Gives each round an earlier choice to forget: after FormActivate, Facture must be
        // checked again and chosenAv back to 1. The one dialog serves all three rounds.
        dialog.Avoir->setChecked(true);
        dialog.FormActivate();
        EXPECT_EQ(dialog.Facture->text(), QString::fromLatin1(c.first));
        EXPECT_TRUE(dialog.Facture->isChecked());
        EXPECT_EQ(dialog.chosenAv(), 1);
    }
    EXPECT_EQ(dialog.Avoir->text(), QStringLiteral("AVOIR"));
}

// Shown as the sales list shows it: the arrows typed where the focus is (OK) choose the type,
// the focus stays on OK, and Enter takes the choice.
TEST_F(Dialogs, DocumentTypeChosenWithTheArrowKeys)
{
    // One Down or Right moves the choice to -1, Up or Left brings it back to 1, and no arrow at
    // all leaves the starting 1.
    const struct {
        std::vector<Qt::Key> keys;
        int av;
    } cases[] = {{{Qt::Key_Down}, -1},
                 {{Qt::Key_Right}, -1},
                 {{Qt::Key_Down, Qt::Key_Up}, 1},
                 {{Qt::Key_Down, Qt::Key_Left}, 1},
                 {{}, 1}};
    TNumF1 dialog;
    dialog.companyValid = [] { return 1; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.av);
        int result = -1;
        QWidget *focusAfterArrows = nullptr;
        // Must be queued before showModal, which returns only once the Return key below has closed
        // the dialog; the locals captured by reference are therefore still alive.
        QTimer::singleShot(0, &dialog, [&] {
            (void)QTest::qWaitForWindowActive(&dialog, 2000);
            for (Qt::Key k : c.keys)
                QTest::keyClick(QApplication::focusWidget(), k);
            // Read before Return, since closing the dialog moves the focus.
            focusAfterArrows = QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        result = dialog.showModal();
        EXPECT_EQ(result, gc::ui::ModalResult::Ok);
        EXPECT_EQ(focusAfterArrows, dialog.ToolButton1);
        EXPECT_EQ(dialog.chosenAv(), c.av);
    }
}

TEST_F(Dialogs, CalculatorKeysClickedOrTyped)
{
    TCalc1 calc;
    gc::uitest::showActive(calc);
    auto click = [&](QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); };
    click(calc.B[5]);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("5"));
    calc.B[3]->setFocus();
    QTest::keyClick(calc.B[3], Qt::Key_0); // typed on a key button: the key 0
    EXPECT_EQ(calc.DC->text(), QStringLiteral("50"));
    click(calc.BB);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("5"));
    // Erasing the last digit leaves "0", not an empty display; the next 5 replaces that zero
    // instead of giving "05".
    QTest::keyClick(calc.B[3], Qt::Key_Backspace);
    EXPECT_EQ(calc.DC->text(), QStringLiteral("0"));
    click(calc.B[5]);
    click(calc.B[10]);
    // A second point is kept as typed, so the display may hold a text that is not a number.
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
    dialog.UG->setText(QStringLiteral("1,5"));
    gc::hooks::ScriptedPrompts prompts;
    dialog.ToolButton1Click();
    // None means the dialog would stay open: "1,5" is refused for its comma, while "12.5" with a
    // point passes.
    EXPECT_EQ(dialog.modalResult(), gc::ui::ModalResult::None);
    EXPECT_EQ(prompts.texts().size(), 1);
    dialog.UG->setText(QStringLiteral("1.5"));
    dialog.ToolButton1Click();
    EXPECT_EQ(dialog.modalResult(), gc::ui::ModalResult::Ok);
}

// Runs `act` on the modal dialog of type T once it shows.
template <class T> void onModal(std::function<void(T &)> act)
{
    auto *timer = new QTimer;
    // Shared because the lambda is not mutable and outlives this call, so the count cannot be a
    // local or a plain copy.
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        // Counts only the ticks without a visible T; 2000 ticks of 5 ms give up after about ten
        // seconds, and act is skipped if no T was found.
        if (!(w && w->isVisible()) && ++*tries < 2000)
            return;
        // Stopped before act, which may run an event loop where the timer would fire again.
        // Deletion is deferred because this handler is still running on the timer's signal.
        timer->stop();
        timer->deleteLater();
        if (w)
            act(*w);
    });
    timer->start();
}

TEST_F(Dialogs, FixedDialogsTakeTheSizeOfTheirContent)
{
    TNumF1 numf;
    TCalc1 calc;
    for (QWidget *w : {static_cast<QWidget *>(&numf), static_cast<QWidget *>(&calc)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->show();
        // Lets the pending layout and resize events run before the sizes are compared.
        QApplication::processEvents();
        EXPECT_EQ(w->size(), w->sizeHint());
        EXPECT_EQ(w->minimumSize(), w->maximumSize()); // not resizable
        w->hide();
    }
}

TEST_F(Dialogs, QuantityRulesAskThroughTheFreeUnitsDialogOfTheRun)
{
    TRMS1 longLived; // as made with the long-lived screens
    gc::core::TData1 data;
    installDocumentDialogs(data);
    // Cancel comes first, then OK, on fresh texts each time: the typed "2" is dropped on cancel,
    // leaving UG at "1", and kept on OK.
    for (const bool ok : {false, true}) {
        TRMS1 *shown = nullptr;
        onModal<TRMS1>([&](TRMS1 &d) {
            shown = &d;
            d.UG->setText(QStringLiteral("2"));
            (ok ? d.ToolButton1 : d.ToolButton2)->click();
        });
        gc::core::TData1::FreeUnitsTexts texts {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("1")};
        EXPECT_EQ(data.FreeUnitsDialog(texts), ok);
        // Comparing addresses proves that the existing dialog was shown, not a new one.
        EXPECT_EQ(shown, &longLived);
        EXPECT_EQ(texts.UG, ok ? QStringLiteral("2") : QStringLiteral("1"));
    }
}

} // namespace
