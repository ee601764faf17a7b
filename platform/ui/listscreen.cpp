/*
 * Builds a two-grid screen and wires its boxes, keys and buttons so that typing in the master grid
 * or in the number box drives the same search. Characters typed in the grid are appended to edit1,
 * whose textChanged signal leads to numberEdited and then onNumberSearch; edit2 feeds onTextFilter
 * from its own signal. Where emptying edit1 must not reach numberEdited's search, the code either
 * sets clearing_, which the handlers test, or uses a QSignalBlocker, which stops the signal
 * itself. The add methods place a screen's controls relative to the refresh and close buttons.
 */
#include "platform/ui/listscreen.h"

#include "platform/ui/application.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/keys.h"
#include "platform/ui/theme.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace gc::ui {

ListScreen::ListScreen(QWidget *parent) : Form(parent)
{
    // The top bar, then the documents over the whole width, then their lines with the buttons
    // on their right: the documents, the widest grid, keep the room of the buttons' column.
    auto *outer = new QVBoxLayout(this);
    const QMargins m = outer->contentsMargins();
    outer->setContentsMargins(2, m.top(), 2, m.bottom());

    topBar_ = new QHBoxLayout;
    outer->addLayout(topBar_);
    numberLabel = new QLabel(QStringLiteral("N°BL :"), this);
    numberLabel->setObjectName(QStringLiteral("Label1"));
    edit1 = new QLineEdit(this);
    edit1->setObjectName(QStringLiteral("edit1"));
    edit1->setMaximumWidth(120);
    filterBarButton = new QPushButton(QStringLiteral("Filtre F5:"), this);
    filterBarButton->setObjectName(QStringLiteral("FilterBtn"));
    edit2 = new QLineEdit(this);
    edit2->setObjectName(QStringLiteral("edit2"));
    refreshButton = new QPushButton(QStringLiteral("ACTUALISER"), this);
    refreshButton->setObjectName(QStringLiteral("RefreshBtn"));
    topBar_->addWidget(numberLabel);
    topBar_->addWidget(edit1);
    topBar_->addWidget(filterBarButton);
    topBar_->addWidget(edit2, 1);
    // Taken before the refresh button goes in, so it is that button's own position: 4, after the
    // label, the two boxes and the filter button.
    refreshIndex_ = topBar_->count();
    topBar_->addWidget(refreshButton);

    auto *split = new QSplitter(Qt::Vertical, this);
    MaitreGrid = new DataGrid(split);
    MaitreGrid->setObjectName(QStringLiteral("MaitreGrid"));
    auto *lower = new QWidget(split);
    lower->setObjectName(QStringLiteral("LinesPanel"));
    linesRow_ = new QHBoxLayout(lower);
    linesRow_->setContentsMargins(0, 0, 0, 0);
    LignesGrid = new DataGrid(lower);
    LignesGrid->setObjectName(QStringLiteral("LignesGrid"));
    linesRow_->addWidget(LignesGrid, 1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    outer->addWidget(split, 1);
    MaitreGrid->setOptions(consultationOptions() | GridOption::AlwaysShowSelection);
    MaitreGrid->setReadOnly(true);
    LignesGrid->setOptions(consultationOptions());
    LignesGrid->setReadOnly(true);

    buttons_ = new QVBoxLayout;
    linesRow_->addLayout(buttons_);
    buttons_->addStretch(1);
    closeButton = new QPushButton(QStringLiteral("Fermer (Esc)"), this);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    buttons_->addWidget(closeButton);
    setClickHandler(closeButton, [this] { close(); });
    setEscButton(closeButton);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MaitreGrid->setPopupMenu(PopupMenu1);
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));

    setClickHandler(filterBarButton, [this] { MaitreGrid->toggleFilterBar(); });
    connect(edit1, &QLineEdit::textChanged, this, &ListScreen::numberEdited);
    // An empty text is passed on too, unlike in the number search: emptying edit2 calls
    // onTextFilter with an empty pattern.
    connect(edit2, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!clearing_ && onTextFilter)
            gc::hooks::guarded([&] { onTextFilter(blankPattern(text)); });
    });
    edit1->installEventFilter(this);
    edit2->installEventFilter(this);

    MaitreGrid->onKeyPress = [this](DataGrid &, QKeyEvent &e, bool &handled) {
        if (KeyForwarder::isNavigation(e.key())) {
            // Blocked, the change does not reach numberEdited. `handled` is left alone for the
            // grid's own navigation.
            QSignalBlocker quiet(edit1);
            edit1->clear();
            return;
        }
        if (e.key() == Qt::Key_Backspace) {
            edit2->clear();
            edit2->setFocus();
            handled = true;
            return;
        }
        if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return;
        const QString text = e.text();
        if (text.size() == 1 && (text[0].isDigit() || letterDigit(text[0]))) {
            // The signal is left on here: with "12" in the box, typing "c" sets "12c", and
            // numberEdited turns it into "123" and searches.
            edit1->setText(edit1->text() + text);
            handled = true;
        }
    };

    onActivate = [this](Form &) { paintAndFocus(); };
    onClose = [this](Form &) {
        if (onHidden)
            onHidden();
    };
}

ListScreen::~ListScreen() = default;

// The index grows with each insertion, so the controls keep the order of the calls and the refresh
// button stays after them: the first goes to 4, the next to 5.
void ListScreen::addToTopBar(QWidget *w) { topBar_->insertWidget(refreshIndex_++, w); }

// Each call inserts right after the lines grid, so a second widget lands before the first, and its
// linesStretch replaces the earlier one.
void ListScreen::addBesideLines(QWidget *w, int linesStretch, int stretch)
{
    linesRow_->setStretchFactor(LignesGrid, linesStretch);
    linesRow_->insertWidget(linesRow_->indexOf(LignesGrid) + 1, w, stretch);
}

QPushButton *ListScreen::addButton(const char *objectName, const QString &caption, std::function<void()> action)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(objectName));
    // The close button is the last item, so count - 1 puts the new button just above it and below
    // those added earlier.
    buttons_->insertWidget(buttons_->count() - 1, b);
    setClickHandler(b, [action = std::move(action)] { gc::hooks::guarded(action); });
    return b;
}

QAction *ListScreen::addPopupItem(const char *objectName, const QString &caption, std::function<void()> action,
                                  bool checkable)
{
    QAction *a = PopupMenu1->addAction(caption);
    a->setObjectName(QString::fromLatin1(objectName));
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [action = std::move(action)] { gc::hooks::guarded(action); });
    return a;
}

void ListScreen::addPopupSeparator() { PopupMenu1->addSeparator(); }

QAction *ListScreen::addKeyAction(const char *objectName, QKeyCombination key, std::function<void()> action)
{
    auto *a = new QAction(ActionList1);
    a->setObjectName(QString::fromLatin1(objectName));
    a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WidgetShortcut); // the form's key map runs it
    connect(a, &QAction::triggered, this, [action = std::move(action)] { gc::hooks::guarded(action); });
    addKey(key, [a] { a->trigger(); });
    return a;
}

// Looks in the action list first, then the popup, then the buttons, so a name used twice runs the
// first found in that order. True means the name was found: a disabled action or button does
// nothing and still gives true.
bool ListScreen::trigger(const QString &objectName)
{
    if (auto *a = ActionList1->findChild<QAction *>(objectName)) {
        a->trigger();
        return true;
    }
    if (auto *a = PopupMenu1->findChild<QAction *>(objectName)) {
        a->trigger();
        return true;
    }
    // findChild sees only objects owned by the menu; this loop also finds actions added to it but
    // owned elsewhere.
    for (QAction *a : PopupMenu1->actions())
        if (a->objectName() == objectName) {
            a->trigger();
            return true;
        }
    if (auto *b = findChild<QPushButton *>(objectName)) {
        b->click();
        return true;
    }
    return false;
}

QString ListScreen::lettersToDigits(const QString &typed)
{
    QString out = typed;
    // One character replaces one, so a cursor position in the old text stays valid in the new: 'D'
    // gives 4, and '0' + 4 is '4'.
    for (QChar &c : out)
        if (const auto d = letterDigit(c))
            c = QChar(u'0' + *d);
    return out;
}

QString ListScreen::blankPattern(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 8);
    for (QChar c : typed) {
        // Blanks are not merged: two in a row give "* ** *".
        if (c == u' ')
            out += QStringLiteral("* *");
        else
            out += c;
    }
    return out;
}

void ListScreen::paintAndFocus()
{
    applyTheme(this);
    MaitreGrid->applyFixedColor();
    LignesGrid->applyFixedColor();
    MaitreGrid->setFocus();
}

void ListScreen::numberEdited(const QString &text)
{
    if (clearing_)
        return;
    const QString digits = lettersToDigits(text);
    if (digits != text) {
        // setText moves the cursor to the end; putting it back lets the user go on typing in the
        // middle of the number.
        const int pos = edit1->cursorPosition();
        // Without the block, setText would call this method again and the search would run twice
        // for one key.
        QSignalBlocker quiet(edit1);
        edit1->setText(digits);
        edit1->setCursorPosition(pos);
    }
    // Deleting the last digit starts no search.
    if (onNumberSearch && !digits.isEmpty())
        gc::hooks::guarded([&] { onNumberSearch(digits); });
}

bool ListScreen::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == edit1 || box == edit2)) {
        // Coming back from another window or a menu is not entering the box.
        const auto reason = [event] { return static_cast<QFocusEvent *>(event)->reason(); };
        // The type is tested first because reason() casts to QFocusEvent, which holds only for
        // focus events.
        const bool byWindow = (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
                              && (reason() == Qt::ActiveWindowFocusReason || reason() == Qt::PopupFocusReason);
        // A focus change caused by the window or a popup is turned into None, which lands in the
        // default case and leaves the box's text alone.
        switch (byWindow ? QEvent::None : event->type()) {
        case QEvent::FocusIn: {
            clearing_ = box == edit1; // entering the number box empties it without a search
            box->clear();
            clearing_ = false;
            break;
        }
        case QEvent::FocusOut:
            if (box == edit1) {
                clearing_ = true;
                box->clear();
                clearing_ = false;
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool back = key == Qt::Key_Up || key == Qt::Key_Down
                              || (box == edit2 && (key == Qt::Key_Return || key == Qt::Key_Enter));
            if (back) {
                // Leaving edit1 this way sends it a FocusOut, which empties it without a search.
                MaitreGrid->setFocus();
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace gc::ui
