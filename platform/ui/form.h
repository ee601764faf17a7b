#pragma once
// The base of every screen: modal results, form-level keys, replaceable hooks, default
// Enter/Esc buttons, and placement.

#include "platform/db/handlers.h"
#include "platform/ui/keys.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include <QAbstractButton>

namespace gc::db {
class DataSource;
}

namespace gc::ui {

// Results a form closes with.
namespace ModalResult {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;      // also the title-bar close and a plain close()
constexpr int Print = 6;       // "Imprimer" of the print dialogs
constexpr int PrintDirect = 7; // print without preview
} // namespace ModalResult

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~Form() override;

    // ---- Results ----
    int modalResult() const { return result(); }
    // A non-zero result closes the form with it (a modal one returns it from showModal()).
    void setModalResult(int r);
    // Clicking the button closes the form with r.
    void setButtonResult(QAbstractButton *button, int r);
    int showModal() { return exec(); }
    void done(int r) override;
    void reject() override; // Esc, the title-bar close and close(): result 2

    // ---- Keys: seen before any control of the form, editors included ----
    // The action runs whatever has the focus, and whatever state its button is in.
    void addKey(QKeyCombination key, std::function<void()> action);
    // The key acts as the button's click, even when the button is disabled.
    void addKey(QKeyCombination key, QAbstractButton *button);
    void removeKey(QKeyCombination key) { keys_.remove(key); }
    KeyMap &keys() { return keys_; }
    // Enter and Esc buttons; both can change at run time (nullptr: none).
    void setEnterButton(QAbstractButton *b) { keys_.setEnterButton(b); }
    void setEscButton(QAbstractButton *b) { keys_.setEscButton(b); }
    QAbstractButton *enterButton() const { return keys_.enterButton(); }
    QAbstractButton *escButton() const { return keys_.escButton(); }

    // ---- Hooks (attach, replace, detach at any time) ----
    // onCreate: once per form object, just before its first showing (after the screen's
    // constructor has attached everything). onShow, onActivate, onDeactivate: at every
    // showing and activation. onClose: when the form closes; modalResult() is already set.
    db::Handler<Form &> onCreate, onShow, onActivate, onDeactivate, onClose;
    bool isActiveForm() const { return active_; }
    // Called by a host that activates the form itself (a child window of the main window).
    void setFormActive(bool on);

Q_SIGNALS:
    void activated();
    void deactivated();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    KeyMap keys_;
    bool created_ = false;
    bool active_ = false;
    bool closing_ = false;
};

// The Esc button's caption follows the record: `pending` while the source's row is being
// edited or inserted, `idle` otherwise. Calling it again replaces the previous watch.
void followEditState(QAbstractButton *esc, db::DataSource *source,
                     const QString &pending = QStringLiteral("Annuler (Esc)"),
                     const QString &idle = QStringLiteral("Fermer (Esc)"));

// Replaces whatever the button ran when clicked (through this function) by f.
void setClickHandler(QAbstractButton *button, std::function<void()> f);

// ---- Placement ----
// Centres w on `on` (the main window), or on its screen when `on` is null.
void centerOn(QWidget *w, QWidget *on = nullptr);
void centerOnScreen(QWidget *w);
// A window larger than its screen's free area is brought down to it (not below its minimum
// size), and moved into it. Every form does it as it shows.
void keepOnScreen(QWidget *w);
// The window keeps its current size (no resizing by the user).
void setFixedBorder(QWidget *w);
// Title bar without the minimise, maximise and close buttons.
void hideBorderIcons(QWidget *w);
void setBorderless(QWidget *w);
// Width of the screen the widget is on (or the primary one).
int screenWidth(const QWidget *w = nullptr);

// A form made at start-up, found by its object name: a top-level window of that name and type,
// or the first one inside a top-level window; nullptr when there is none.
template <class T = Form> T *startupForm(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(top); t && t->objectName() == name)
            return t;
        if (auto *t = top->findChild<T *>(name))
            return t;
    }
    return nullptr;
}

// The form made at start-up under `name`, else a new one on `parent` that `own` keeps alive.
template <class T> T *startupFormOrNew(const QString &name, std::unique_ptr<T> &own, QWidget *parent)
{
    if (T *f = startupForm<T>(name))
        return f;
    own = std::make_unique<T>(parent);
    return own.get();
}

} // namespace gc::ui
