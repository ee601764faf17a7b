/*
 * Routes key presses by watching events ahead of the widgets that would receive them. KeyMap
 * filters the whole application: it passes over events outside its scope widget, looks the key up,
 * then falls back to the Enter or Esc button. Qt asks about a key with a ShortcutOverride event
 * before it sends the KeyPress, so the lookup runs for both and the action for the second alone.
 * AppShortcuts wraps a KeyMap for menu actions, while KeyForwarder filters one widget and edits a
 * line edit.
 */
#include "platform/ui/keys.h"

#include "platform/ui/application.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace gc::ui {

QKeyCombination keyOf(const QKeyEvent *e)
{
    // Enter on the keypad arrives with KeypadModifier; without the mask it would not match a
    // binding made for plain Qt::Key_Enter.
    return QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key()));
}

KeyMap::KeyMap(QWidget *scope) : QObject(scope), scope_(scope) { qApp->installEventFilter(this); }

KeyMap::~KeyMap()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void KeyMap::add(QKeyCombination key, std::function<void()> action, std::function<bool()> enabled)
{
    remove(key);
    entries_.push_back({key, std::move(action), std::move(enabled)});
}

void KeyMap::remove(QKeyCombination key)
{
    std::erase_if(entries_, [key](const Entry &e) { return e.key == key; });
}

bool KeyMap::contains(QKeyCombination key) const { return find(key) != nullptr; }

const KeyMap::Entry *KeyMap::find(QKeyCombination key) const
{
    for (const Entry &e : entries_)
        if (e.key == key)
            return &e;
    return nullptr;
}

// isAncestorOf stops at window borders, so keys typed in a dialog opened over the scope are not
// taken.
bool KeyMap::inScope(QWidget *w) const { return scope_ && w && (w == scope_ || scope_->isAncestorOf(w)); }

namespace {
// Widgets that use Enter and Esc themselves.
bool usesEnterAndEsc(QWidget *w)
{
    // The focus may be on a grid's cell editor or viewport, so the parents are searched too, up to
    // the window.
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool usable(QAbstractButton *b) { return b && b->isEnabled() && b->isVisible(); }
} // namespace

std::function<void()> KeyMap::resolve(QKeyEvent *e, QWidget *target) const
{
    const QKeyCombination key = keyOf(e);
    if (const Entry *entry = find(key)) {
        // A bound key that is not enabled ends the lookup here, without trying the Enter and Esc
        // buttons.
        if (entry->enabled && !entry->enabled())
            return {};
        // Returned as a copy, so the action may rebind or clear keys, its own included, while it
        // runs.
        return entry->action;
    }
    if (e->modifiers() & ~Qt::KeypadModifier)
        return {};
    const bool isEnter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool isEsc = e->key() == Qt::Key_Escape;
    if ((!isEnter && !isEsc) || usesEnterAndEsc(target))
        return {};
    QPointer<QAbstractButton> b = isEnter ? enter_ : esc_;
    if (!usable(b))
        return {};
    // The button is tested again at the click: beforeAction runs in between and may disable, hide
    // or delete it.
    return [b] {
        if (usable(b))
            b->click();
    };
}

bool KeyMap::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // Qt also hands key events to window objects that are not widgets; the type test keeps them
    // from the cast below.
    if ((t != QEvent::KeyPress && t != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!inScope(w))
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    std::function<void()> action = resolve(ke, w);
    if (!action)
        return false;
    if (t == QEvent::ShortcutOverride) {
        // Keep the key from the shortcut system (menu mnemonics, QShortcut): it comes back
        // as a key press, which runs the action below.
        event->accept();
        return true;
    }
    // When beforeAction refuses, the key is still consumed and does not reach the widget.
    if (!beforeAction || beforeAction())
        gc::hooks::guarded(action);
    return true;
}

void clickEvenIfDisabled(QAbstractButton *b)
{
    if (b)
        Q_EMIT b->clicked(b->isChecked());
}

AppShortcuts::AppShortcuts(QWidget *window) : QObject(window), map_(window) { }

void AppShortcuts::add(QKeyCombination key, QAction *action)
{
    QPointer<QAction> a = action;
    // Once the QAction is deleted the QPointer is null, so the key counts as disabled and goes on
    // to the widgets.
    map_.add(
        key,
        [a] {
            if (a)
                a->trigger();
        },
        [a] { return a && a->isEnabled(); });
}

void AppShortcuts::add(QKeyCombination key, std::function<void()> f, std::function<bool()> enabled)
{
    map_.add(key, std::move(f), std::move(enabled));
}

MenuBar::MenuBar(QWidget *parent) : QMenuBar(parent) { }

bool MenuBar::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_F10) {
            e->ignore();
            return false;
        }
    }
    return QMenuBar::event(e);
}

void MenuBar::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F10) {
        e->ignore();
        return;
    }
    QMenuBar::keyPressEvent(e);
}

KeyForwarder::KeyForwarder(QWidget *from, QLineEdit *to) : QObject(from), to_(to) { from->installEventFilter(this); }

bool KeyForwarder::isForwardable(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '*' || u == '-' || u == '/' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')
           || (u >= 'a' && u <= 'z');
}

bool KeyForwarder::isNavigation(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

bool KeyForwarder::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !to_)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    if (isNavigation(ke->key())) {
        // The key is not consumed after the clearing, so `from` still gets it.
        to_->clear();
        return false;
    }
    const QString text = ke->text();
    if (text.size() == 1 && isForwardable(text[0]) && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The text goes to the end wherever the cursor of `to` is: "12" then "A" gives "12A".
        to_->setText(to_->text() + text);
        return true;
    }
    return false;
}

std::optional<int> letterDigit(QChar c)
{
    // 'c' becomes 'C', and 'C' - 'A' + 1 is 3; 'J' is past the range and gives nothing.
    const char16_t u = c.toUpper().unicode();
    if (u >= 'A' && u <= 'I')
        return int(u - 'A') + 1;
    return std::nullopt;
}

} // namespace gc::ui
