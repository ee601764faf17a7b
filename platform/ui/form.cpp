/*
 * Runs a dialog's life on top of QDialog: buttons, Esc and the title bar all close through done(),
 * while showing and activation are turned into hooks. Three flags hold the state between events:
 * created_ limits onCreate to one run, active_ drops repeated activations and closing_ blocks
 * re-entry. The free functions place windows and give buttons replaceable behaviour.
 */
#include "platform/ui/form.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/datalink.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>

namespace gc::ui {

Form::Form(QWidget *parent, Qt::WindowFlags f) : QDialog(parent, f), keys_(this)
{
    // A shortcut moves no focus, so a focused edit gets no focus-out that would store its typed
    // text.
    keys_.beforeAction = [] { return flushFocusedEdit(); };
}

Form::~Form() = default;

void Form::setModalResult(int r)
{
    if (r != ModalResult::None)
        done(r);
    else
        setResult(r);
}

void Form::setButtonResult(QAbstractButton *button, int r)
{
    setClickHandler(button, [this, r] { setModalResult(r); });
}

void Form::done(int r)
{
    // An onClose hook that sets a result lands here again; the nested call is dropped and the
    // first result stands.
    if (closing_)
        return;
    closing_ = true;
    db::RestoreOnExit reset([this] { closing_ = false; });
    // Set before onClose so that the hook can read modalResult().
    setResult(r);
    gc::hooks::guarded([&] { onClose(*this); });
    // Deactivating here runs onDeactivate before the dialog is hidden; the window's own deactivate
    // event then finds active_ false and does nothing.
    if (active_)
        setFormActive(false);
    QDialog::done(r);
}

// QDialog's own reject would give 0, which equals ModalResult::None.
void Form::reject() { done(ModalResult::Cancel); }

void Form::addKey(QKeyCombination key, std::function<void()> action) { keys_.add(key, std::move(action)); }

void Form::addKey(QKeyCombination key, QAbstractButton *button)
{
    QPointer<QAbstractButton> b = button;
    keys_.add(key, [b] { clickEvenIfDisabled(b); });
}

void Form::setFormActive(bool on)
{
    if (on == active_)
        return;
    // Changed before the hook runs, so a hook that asks for the same state again returns at once.
    active_ = on;
    if (on) {
        gc::hooks::guarded([&] { onActivate(*this); });
        Q_EMIT activated();
    } else {
        gc::hooks::guarded([&] { onDeactivate(*this); });
        Q_EMIT deactivated();
    }
}

bool Form::event(QEvent *e)
{
    // A form embedded in another window is skipped here; its host calls setFormActive instead.
    if (e->type() == QEvent::WindowActivate && isWindow())
        setFormActive(true);
    else if (e->type() == QEvent::WindowDeactivate && isWindow())
        setFormActive(false);
    return QDialog::event(e);
}

void Form::showEvent(QShowEvent *e)
{
    // Spontaneous shows come from the window system, such as a restore after minimising, and run
    // no hooks.
    if (!e->spontaneous()) {
        if (!created_) {
            created_ = true;
            gc::hooks::guarded([&] { onCreate(*this); });
        }
        gc::hooks::guarded([&] { onShow(*this); });
        // Comes after the hooks because they may resize or move the form.
        if (isWindow())
            keepOnScreen(this);
    }
    QDialog::showEvent(e);
}

void keepOnScreen(QWidget *w)
{
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // What the window system adds around the window (title bar, borders), once it is known.
    const QSize frame = w->frameGeometry().size() - w->size();
    // With a 1920 pixel wide area and 16 pixels of borders, a 2000 pixel wide window is cut to
    // 1904.
    const QSize room(area.width() - frame.width(), area.height() - frame.height());
    if (w->width() > room.width() || w->height() > room.height())
        w->resize(qMin(w->width(), room.width()), qMin(w->height(), room.height()));
    QRect r = w->frameGeometry();
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    // Left and top are corrected last, so a window whose minimum size exceeds the area keeps its
    // title bar corner visible and overflows at the right and bottom.
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    if (r.topLeft() != w->frameGeometry().topLeft())
        w->move(r.topLeft());
}

namespace {
// Holds one replaceable connection on a widget: deleting the holder disconnects it.
QObject *freshHolder(QObject *owner, const char *name)
{
    const QString n = QString::fromLatin1(name);
    // Only direct children are searched, and distinct names let a click handler and an edit-state
    // watch share one button.
    delete owner->findChild<QObject *>(n, Qt::FindDirectChildrenOnly);
    auto *h = new QObject(owner);
    h->setObjectName(n);
    return h;
}
} // namespace

void followEditState(QAbstractButton *esc, db::DataSource *source, const QString &pending, const QString &idle)
{
    if (!esc)
        return;
    QObject *holder = freshHolder(esc, "gc_editstate");
    // A null source thus just ends the previous watch and leaves the caption as it is.
    if (!source)
        return;
    QPointer<QAbstractButton> b = esc;
    QPointer<db::DataSource> s = source;
    auto update = [b, s, pending, idle] {
        if (b && s) {
            const db::DatasetState st = s->state();
            b->setText(st == db::DatasetState::Edit || st == db::DatasetState::Insert ? pending : idle);
        }
    };
    QObject::connect(source, &db::DataSource::stateChanged, holder, update);
    update();
}

void setClickHandler(QAbstractButton *button, std::function<void()> f)
{
    if (!button)
        return;
    QObject *holder = freshHolder(button, "gc_click");
    // An empty f leaves the button without a handler from here; connections made elsewhere are
    // untouched.
    if (f)
        QObject::connect(button, &QAbstractButton::clicked, holder, [f = std::move(f)] { gc::hooks::guarded(f); });
}

void centerOn(QWidget *w, QWidget *on)
{
    if (!w)
        return;
    QRect area;
    if (on)
        area = on->frameGeometry();
    else if (QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (!area.isValid())
        return;
    QRect r = w->frameGeometry();
    r.moveCenter(area.center());
    w->move(r.topLeft());
    // Centring on a window near a screen edge can push w partly outside.
    keepOnScreen(w);
}

void centerOnScreen(QWidget *w) { centerOn(w, nullptr); }

void setFixedBorder(QWidget *w)
{
    if (!w)
        return;
    // Before its first showing a window has not been laid out: its size is not yet the one of
    // its content, so the layout keeps the size fixed instead, whatever the font or style.
    if (QLayout *l = w->layout())
        l->setSizeConstraint(QLayout::SetFixedSize);
    else
        w->setFixedSize(w->size());
}

void hideBorderIcons(QWidget *w)
{
    if (!w)
        return;
    Qt::WindowFlags f = w->windowFlags();
    f &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint
           | Qt::WindowSystemMenuHint);
    // Qt hides a visible window when its flags change, so call this before showing it or show it
    // again.
    w->setWindowFlags(f | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void setBorderless(QWidget *w)
{
    if (w)
        w->setWindowFlags(w->windowFlags() | Qt::FramelessWindowHint);
}

int screenWidth(const QWidget *w)
{
    // Uses the full screen width, unlike keepOnScreen, which leaves out task bars; 0 means no
    // screen.
    QScreen *s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

} // namespace gc::ui
