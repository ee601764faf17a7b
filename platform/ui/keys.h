#pragma once
// Keyboard plumbing shared by forms and the main window.
//
// KeyMap sees a key before any widget inside its scope does (a line edit, a grid editor, a
// combo): the keys it knows run their action wherever the focus is. Form-level keys act even
// when the button they stand for is disabled; application shortcuts (AppShortcuts) run only
// while their action is enabled and win over menu mnemonics.

#include <QKeyCombination>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractButton>
class QAction;
class QKeyEvent;
class QLineEdit;

namespace gc::ui {

// The key of an event as the maps store it (keypad flag dropped).
QKeyCombination keyOf(const QKeyEvent *e);

class KeyMap : public QObject {
    Q_OBJECT
public:
    // Acts on keys typed in `scope` or any widget inside it.
    explicit KeyMap(QWidget *scope);
    ~KeyMap() override;

    // Binds a key; replaces what it had. `enabled`, when given, is asked at each press: a key
    // whose action is not enabled goes on to the widgets as if unbound.
    void add(QKeyCombination key, std::function<void()> action, std::function<bool()> enabled = {});
    void remove(QKeyCombination key);
    bool contains(QKeyCombination key) const;
    void clear() { entries_.clear(); }

    // Enter and Esc fall back to these buttons (when enabled and visible) unless the key is
    // bound, or the focus is in a widget that uses the key itself (grid, multi-line text).
    void setEnterButton(QAbstractButton *b) { enter_ = b; }
    void setEscButton(QAbstractButton *b) { esc_ = b; }
    QAbstractButton *enterButton() const { return enter_; }
    QAbstractButton *escButton() const { return esc_; }

    // Runs before every bound action; an action runs only when it returns true.
    std::function<bool()> beforeAction;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QKeyCombination key;
        std::function<void()> action;
        std::function<bool()> enabled;
    };
    const Entry *find(QKeyCombination key) const;
    std::function<void()> resolve(QKeyEvent *e, QWidget *target) const;
    bool inScope(QWidget *w) const;

    QPointer<QWidget> scope_;
    std::vector<Entry> entries_;
    QPointer<QAbstractButton> enter_, esc_;
};

// Emits a button's clicked() even when it is disabled: a form key acts whatever the button's state.
void clickEvenIfDisabled(QAbstractButton *b);

// Shortcuts of a main window bound to its menu actions. A shortcut runs only while its action
// is enabled, and wins over a menu mnemonic of the same letter (Alt+A over "&Achats").
class AppShortcuts : public QObject {
    Q_OBJECT
public:
    explicit AppShortcuts(QWidget *window);
    void add(QKeyCombination key, QAction *action);
    void add(QKeyCombination key, std::function<void()> f, std::function<bool()> enabled = {});
    KeyMap &map() { return map_; }

private:
    KeyMap map_;
};

// A menu bar that never takes F10 (the key belongs to the screens).
class MenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuBar(QWidget *parent = nullptr);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// Sends the printable keys typed in `from` (space, * - / 0-9 A-Z a-z _) to the end of `to`,
// and clears `to` when a navigation key (arrows, pages, Home, End) is pressed in `from`.
class KeyForwarder : public QObject {
    Q_OBJECT
public:
    KeyForwarder(QWidget *from, QLineEdit *to);
    static bool isForwardable(QChar c);
    static bool isNavigation(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLineEdit> to_;
};

// "A".."I" (either case) give 1..9; anything else gives nothing.
std::optional<int> letterDigit(QChar c);

} // namespace gc::ui
