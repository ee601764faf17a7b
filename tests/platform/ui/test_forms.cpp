/*
 * Drives forms, grids, menus and child windows with key, wheel and close events, and checks what
 * their handlers, results and datasets report. Each test builds its own widgets, acts on them,
 * then reads counters or string logs that captured lambdas have filled. SampleForm supplies the
 * buttons for the key and modal tests, and MemoryTable the rows for the grid editor and the Esc
 * caption. Tests that depend on focus or shortcuts show their window active first, and modal tests
 * queue the closing action before showModal, which does not return until the form ends.
 */
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "widgettest.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace gc;
using namespace gc::ui;
using gc::uitest::MemoryTable;

namespace {

// A form with a text box, a disabled "Enregistrer (F2)" button and Enter/Esc buttons.
struct SampleForm : Form {
    QLineEdit *edit = new QLineEdit(this);
    QPushButton *save = new QPushButton(QStringLiteral("Enregistrer (F2)"), this);
    QPushButton *ok = new QPushButton(QStringLiteral("OK"), this);
    QPushButton *closeButton = new QPushButton(QStringLiteral("Fermer (Esc)"), this);
    // Counts the clicked signals of the save button, so a test sees the effect of F2 without any
    // real saving.
    int saves = 0;
    SampleForm()
    {
        auto *l = new QVBoxLayout(this);
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(save), static_cast<QWidget *>(ok),
                           static_cast<QWidget *>(closeButton)})
            l->addWidget(w);
        connect(save, &QPushButton::clicked, this, [this] { ++saves; });
        // A disabled QPushButton ignores the mouse and click(), so any increase of saves in a test
        // comes from the form's own handling of F2.
        save->setEnabled(false);
        addKey(Qt::Key_F2, save);
    }
};

class Forms : public gc::uitest::QtTest { };

} // namespace

TEST_F(Forms, FunctionKeyActsOnDisabledButtonWhereverTheFocusIs)
{
    SampleForm f;
    gc::uitest::showActive(f);
    f.edit->setFocus();
    // The key is sent once to the text box and once to another button, so a count of 2 means that
    // both places reached the same action.
    QTest::keyClick(f.edit, Qt::Key_F2);
    QTest::keyClick(f.ok, Qt::Key_F2);
    EXPECT_EQ(f.saves, 2);
    // A key whose meaning depends on state: the action decides.
    int mode = 0;
    QStringList seen;
    // The lambda captures mode by reference and reads it at each press: the first F5 logs "list",
    // and the second, after mode becomes 1, logs "detail" without a new registration.
    f.addKey(Qt::Key_F5, [&] { seen << (mode == 0 ? QStringLiteral("list") : QStringLiteral("detail")); });
    QTest::keyClick(f.edit, Qt::Key_F5);
    mode = 1;
    QTest::keyClick(f.edit, Qt::Key_F5);
    EXPECT_EQ(seen, QStringList({QStringLiteral("list"), QStringLiteral("detail")}));
    f.removeKey(Qt::Key_F5);
    // After removeKey the press must add nothing, so the log stays at its two entries.
    QTest::keyClick(f.edit, Qt::Key_F5);
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(Forms, FunctionKeyActsInsideAGridEditorAndSeesTheTypedText)
{
    MemoryTable t("ART", {{"CODE", db::ValueType::String}, {"QT", db::ValueType::Integer}}, {{"A", 1}, {"B", 2}});
    Form f;
    auto *grid = new DataGrid(&f);
    (new QVBoxLayout(&f))->addWidget(grid);
    grid->setDataSource(&t.source);
    QString seen;
    // Reads the field and the dataset state at the moment the key acts, joined as "value/state",
    // so one string shows both what was committed and whether the row was still in edit.
    f.addKey(Qt::Key_F2,
             [&] { seen = t.field("QT").asString() + QLatin1Char('/') + QString::number(int(t.dataset.state())); });
    gc::uitest::showActive(f);
    // Index 1 is the QT column, which is why the digit typed next is expected in that field.
    grid->setSelectedIndex(1);
    grid->view()->setFocus();
    // Typing a digit on the grid opens the cell editor with that digit already in it; no separate
    // step starts the editing.
    QTest::keyClick(grid->view(), Qt::Key_7);
    QWidget *editor = grid->view()->findChild<QLineEdit *>(QStringLiteral("cellEditor"));
    // These two are assertions that stop the test, because the next key press goes through this
    // pointer and means something only if the editor holds the focus.
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_F2);
    // The editor's text reached the field before the key acted; the row is in edit.
    EXPECT_EQ(seen, QStringLiteral("7/%1").arg(int(db::DatasetState::Edit)));
}

TEST_F(Forms, ModalResultsAndTitleBarClose)
{
    // One way of closing the form, with the result that both showModal and onClose must report;
    // the what text labels a failure.
    struct Case {
        const char *what;
        std::function<void(SampleForm &)> close;
        int result;
    };
    // The title-bar case sets no result itself and still has to give Cancel. The Esc case sends
    // the key to the text box, so it passes through the Esc button and the result bound to that
    // button.
    const Case cases[] = {
        {"ok button", [](SampleForm &f) { f.ok->click(); }, ModalResult::Ok},
        {"title-bar close", [](SampleForm &f) { f.close(); }, ModalResult::Cancel},
        {"print", [](SampleForm &f) { f.setModalResult(ModalResult::Print); }, ModalResult::Print},
        {"print directly", [](SampleForm &f) { f.setModalResult(ModalResult::PrintDirect); }, ModalResult::PrintDirect},
        {"esc button", [](SampleForm &f) { QTest::keyClick(f.edit, Qt::Key_Escape); }, ModalResult::Cancel},
    };
    for (const Case &c : cases) {
        // A fresh form for each case keeps a result or text left by one way of closing from
        // satisfying the next.
        SampleForm f;
        f.setButtonResult(f.ok, ModalResult::Ok);
        f.setEscButton(f.closeButton);
        f.setButtonResult(f.closeButton, ModalResult::Cancel);
        int seenAtClose = -1;
        // Records the result as the handler sees it, which proves that it is already set when
        // onClose runs; the value stays at -1 if the handler is not called.
        f.onClose = [&](Form &form) { seenAtClose = form.modalResult(); };
        // Queued before showModal, the zero timer fires inside the modal event loop. Run directly,
        // the action would come before the form is shown, and without it showModal would wait
        // forever.
        QTimer::singleShot(0, &f, [&] {
            f.edit->setText(QStringLiteral("lu"));
            c.close(f);
        });
        const int r = f.showModal();
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(seenAtClose, c.result) << c.what;
        EXPECT_EQ(f.edit->text(), QStringLiteral("lu")) << c.what; // controls read after the close
    }
}

TEST_F(Forms, EnterAndEscButtonsChangeAtRunTimeAndEscCaptionFollowsTheRecord)
{
    MemoryTable t("ART", {{"CODE", db::ValueType::String}}, {{"A"}});
    SampleForm f;
    int oks = 0, closes = 0;
    QObject::connect(f.ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(f.closeButton, &QPushButton::clicked, [&] { ++closes; });
    gc::uitest::showActive(f);
    f.setEnterButton(f.ok);
    QTest::keyClick(f.edit, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    // A null button clears the Enter role: the next Return must leave oks at 1, while Escape now
    // clicks the close button.
    f.setEnterButton(nullptr);
    f.setEscButton(f.closeButton);
    QTest::keyClick(f.edit, Qt::Key_Return);
    QTest::keyClick(f.edit, Qt::Key_Escape);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(closes, 1);

    // From here the caption depends on the dataset state: edit() turns "Fermer" into "Annuler",
    // and cancel() turns it back.
    followEditState(f.closeButton, &t.source);
    EXPECT_EQ(f.closeButton->text(), QStringLiteral("Fermer (Esc)"));
    t.dataset.edit();
    EXPECT_EQ(f.closeButton->text(), QStringLiteral("Annuler (Esc)"));
    t.dataset.cancel();
    EXPECT_EQ(f.closeButton->text(), QStringLiteral("Fermer (Esc)"));
}

TEST_F(Forms, HooksRunAtEveryShowingAndCanBeDetached)
{
    Form f;
    QStringList log;
    f.onCreate = [&](Form &) { log << QStringLiteral("create"); };
    f.onShow = [&](Form &) { log << QStringLiteral("show"); };
    f.onClose = [&](Form &) { log << QStringLiteral("close"); };
    // The same form is shown twice: "create" is logged at the first showing only, while "show" and
    // "close" are logged at both, which gives five entries.
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, &f, [&] { f.setModalResult(ModalResult::Ok); });
        f.showModal();
    }
    EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("create,show,close,show,close"));
    log.clear();
    {
        // The guard detaches onShow until the end of this block, where its destructor attaches it
        // again. The empty log afterwards also shows that a plain hide() does not run onClose.
        db::HandlerGuard off(f.onShow);
        f.show();
        f.hide();
    }
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(f.onShow.attached());
}

TEST_F(Forms, MenuBarNeverTakesF10AndShortcutsBeatMnemonics)
{
    QMainWindow w;
    auto *bar = new MenuBar(&w);
    w.setMenuBar(bar);
    // The ampersand makes Alt+A the mnemonic of this menu, the same keys that are given to altA
    // below, so the two compete.
    QMenu *achats = bar->addMenu(QStringLiteral("&Achats"));
    achats->addAction(QStringLiteral("Bons"));
    auto *box = new QLineEdit(&w);
    w.setCentralWidget(box);
    auto *f10 = new QAction(&w);
    auto *altA = new QAction(&w);
    int f10s = 0, altAs = 0;
    QObject::connect(f10, &QAction::triggered, [&] { ++f10s; });
    QObject::connect(altA, &QAction::triggered, [&] { ++altAs; });
    AppShortcuts keys(&w);
    keys.add(Qt::Key_F10, f10);
    keys.add(Qt::ALT | Qt::Key_A, altA);
    gc::uitest::showActive(w);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F10);
    // Sent straight to the bar, where a plain QMenuBar could take F10 to activate its first menu.
    // The action must fire here as well, and no menu entry may become active.
    QTest::keyClick(bar, Qt::Key_F10);
    EXPECT_EQ(f10s, 2);
    EXPECT_EQ(bar->activeAction(), nullptr);
    QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(altAs, 1);
    EXPECT_FALSE(achats->isVisible());
    // A disabled command's shortcut does nothing.
    f10->setEnabled(false);
    QTest::keyClick(box, Qt::Key_F10);
    EXPECT_EQ(f10s, 2);
}

TEST_F(Forms, ChildWindowsAreMadeOnceAndHiddenOnClose)
{
    QMdiArea area;
    ChildWindows children(&area);
    area.show();
    int made = 0;
    QStringList hidden;
    // Collects the names in the order in which the windows are hidden, so the checks below cover
    // both the event and its sequence.
    children.onHidden = [&](ChildWindows &, const QString &name) { hidden << name; };
    // The factory counts its runs: three ensure calls with two different names must give made ==
    // 2, and the repeated name must return the same pointer.
    auto make = [&]() -> QWidget * {
        ++made;
        return new Form;
    };
    QWidget *a = children.ensure(QStringLiteral("TFVENTE1"), make);
    EXPECT_EQ(children.ensure(QStringLiteral("TFVENTE1"), make), a);
    children.ensure(QStringLiteral("TFACHAT1"), make);
    EXPECT_EQ(made, 2);
    children.show(QStringLiteral("TFVENTE1"));
    children.showMaximized(QStringLiteral("TFACHAT1"));
    // The window shown last is the active one; the first stays in the area but is no longer
    // active.
    EXPECT_TRUE(children.isActive(QStringLiteral("TFACHAT1")));
    EXPECT_FALSE(children.isActive(QStringLiteral("TFVENTE1")));
    EXPECT_TRUE(static_cast<Form *>(children.find(QStringLiteral("TFACHAT1")))->isActiveForm());
    // Closing the subwindow only hides the screen: its name is reported and isShown turns false,
    // yet find still returns the widget.
    area.activeSubWindow()->close();
    EXPECT_EQ(hidden, QStringList {QStringLiteral("TFACHAT1")});
    EXPECT_FALSE(children.isShown(QStringLiteral("TFACHAT1")));
    EXPECT_NE(children.find(QStringLiteral("TFACHAT1")), nullptr);

    // A screen that closes itself (its "Fermer (Esc)") takes its child window with it, and the
    // main window hears of it as of any closing: no empty frame is left under a stale title.
    auto *vente = static_cast<Form *>(children.find(QStringLiteral("TFVENTE1")));
    children.showMaximized(QStringLiteral("TFVENTE1"));
    // The title is set on the form and read from the subwindow, so a later change must reach the
    // frame around it.
    vente->setWindowTitle(QStringLiteral("Ventes"));
    EXPECT_EQ(area.activeSubWindow()->windowTitle(), QStringLiteral("Ventes"));
    vente->reject();
    EXPECT_EQ(hidden, QStringList({QStringLiteral("TFACHAT1"), QStringLiteral("TFVENTE1")}));
    EXPECT_FALSE(children.isShown(QStringLiteral("TFVENTE1")));
    // Shown again, it comes back whole.
    children.showMaximized(QStringLiteral("TFVENTE1"));
    EXPECT_TRUE(vente->isVisible());
    EXPECT_TRUE(children.isActive(QStringLiteral("TFVENTE1")));
}

TEST_F(Forms, ChildWindowTallerThanTheMainWindowScrollsInsteadOfStretchingIt)
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    ChildWindows children(area);
    QWidget *tall = children.ensure(QStringLiteral("TTALL1"), [] {
        auto *f = new Form;
        // The screen needs 1000 pixels in height while the main window gets 600. If that minimum
        // reached the main window, its size hint would pass the limit of 700 checked below.
        f->setMinimumSize(900, 1000);
        return f;
    });
    main.resize(1024, 600);
    main.show();
    children.showMaximized(QStringLiteral("TTALL1"));
    // Lets pending layout and resize events run before the sizes are measured.
    QApplication::processEvents();
    EXPECT_LT(main.minimumSizeHint().height(), 700);
    EXPECT_LE(main.height(), 600);
    EXPECT_TRUE(tall->isVisible());
}

TEST_F(Forms, QtTextsCalendarsInFrenchNumbersKeepTheirSeparators)
{
    installFrenchScreens();
    QWidget w;
    auto *cal = new QCalendarWidget(&w);
    auto *date = new QDateEdit(&w);
    auto *number = new QDoubleSpinBox(&w);
    auto *choice = new QComboBox(&w);
    auto *other = new QLineEdit(&w);
    auto *l = new QVBoxLayout(&w);
    for (QWidget *c : std::initializer_list<QWidget *> {cal, date, number, choice, other})
        l->addWidget(c);
    number->setRange(0, 1e6);
    number->setValue(1234.5);
    choice->addItems({QStringLiteral("Pcs"), QStringLiteral("Kg"), QStringLiteral("L")});
    gc::uitest::showActive(w);
    EXPECT_EQ(cal->locale().language(), QLocale::French);
    EXPECT_EQ(date->locale().language(), QLocale::French);
    EXPECT_EQ(cal->locale().monthName(12), QStringLiteral("décembre"));
    // A French locale would write a decimal comma, so "1234.50" shows that the number box keeps
    // the point and has no group separator, unlike the calendar and the date box.
    EXPECT_EQ(number->text(), QStringLiteral("1234.50"));
    // Qt's own buttons speak French when its translations are installed.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm"))) {
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    }

    // A real wheel gives a wheel-focus box the focus before any filter sees it: these boxes
    // take the focus by click and Tab only.
    for (QWidget *box : std::initializer_list<QWidget *> {date, number, choice})
        EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus) << box->metaObject()->className();
    // The wheel over a choice box without the focus leaves its value alone.
    other->setFocus();
    QApplication::processEvents();
    // Sends one notch downwards (-120) to the middle of the target. If accepted, it would move the
    // choice from "Pcs" to "Kg" and lower the number by one step, from 1234.5 to 1233.5.
    auto wheel = [](QWidget *target) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
    };
    wheel(choice);
    wheel(number);
    EXPECT_EQ(choice->currentText(), QStringLiteral("Pcs"));
    EXPECT_EQ(number->value(), 1234.5);
    // With the focus it takes the wheel.
    choice->setFocus();
    QApplication::processEvents();
    wheel(choice);
    EXPECT_EQ(choice->currentText(), QStringLiteral("Kg"));
}

TEST_F(Forms, KeyForwardingAndLetterDigits)
{
    QWidget w;
    auto *grid = new QTableView(&w);
    auto *search = new QLineEdit(&w);
    new KeyForwarder(grid, search);
    // The grid receives the keys, but the text must appear in the search box. Plus adds nothing to
    // it, and Down empties it.
    QTest::keyClicks(grid, QStringLiteral("ab_1*"));
    QTest::keyClick(grid, Qt::Key_Plus);
    EXPECT_EQ(search->text(), QStringLiteral("ab_1*"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(search->text(), QString());

    // Letters count from A = 1 in either case, so 'i' gives 9. 'J' would be 10, which is not a
    // single digit, and '1' is not a letter: both give no value.
    const std::pair<QChar, std::optional<int>> cases[] = {
        {u'A', 1}, {u'i', 9}, {u'E', 5}, {u'J', std::nullopt}, {u'1', std::nullopt}};
    for (const auto &[c, d] : cases)
        EXPECT_EQ(letterDigit(c), d) << QString(c).toStdString();
}
