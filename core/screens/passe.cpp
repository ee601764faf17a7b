/*
 * Runs the password prompts: it wires the field and buttons the password dialogs share, shows a
 * notice while Caps Lock is on, and makes the user sit out a pause. askPassword() reuses the first
 * Tpasse1 made while it still exists, and otherwise makes one for the call. Activation empties the
 * field, so a reused dialog does not open on the text typed before.
 */
#include "core/screens/passe.h"

#include "platform/os/capslock.h"
#include "platform/ui/theme.h"

#include "ui_passe.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace gc::core {

namespace {
// Becomes null by itself when that dialog is destroyed, and the next Tpasse1 made then takes the
// place. One made by askPassword() for a single call registers here too, until it is released.
QPointer<Tpasse1> firstInstance;
}

namespace {

// A QObject child of the field it watches, so it is deleted with it and nobody else has to keep a
// pointer to it.
class CapsLockWatch : public QObject {
public:
    CapsLockWatch(QLineEdit *edit, QLabel *notice) : QObject(edit), edit_(edit), notice_(notice)
    {
        edit->installEventFilter(this);
        // Showing and activation are events of the window, not of the field, so the window is
        // filtered too. A field without a parent is its own window and already has the filter.
        if (QWidget *window = edit->window(); window != edit)
            window->installEventFilter(this);
        timer_.setInterval(500);
        connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        timer_.start();
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: update(); break;
        default: break;
        }
        // The events are only observed: the base filter returns false, so the keys still reach the
        // field.
        return QObject::eventFilter(watched, event);
    }

private:
    // Hides the notice when the field is gone or its window is not visible. Both pointers are
    // guarded, since the field and the label may be destroyed in either order.
    void update()
    {
        if (notice_ && edit_ && edit_->window()->isVisible())
            notice_->setVisible(gc::os::CapsLock::current().isOn());
        else if (notice_)
            notice_->hide();
    }

    QPointer<QLineEdit> edit_;
    QPointer<QLabel> notice_;
    QTimer timer_;
};

} // namespace

void watchCapsLock(QLineEdit *edit, QLabel *notice)
{
    if (!edit || !notice)
        return;
    notice->hide();
    new CapsLockWatch(edit, notice);
}

// Must follow setupUi(), because the notice is looked up by object name among the widgets already
// made. A form without that label just gets no Caps Lock watch.
void PasswordForm::setUpPasswordForm(QLineEdit *edit, QPushButton *ok, QPushButton *cancel)
{
    edit_ = edit;
    watchCapsLock(edit, findChild<QLabel *>(QStringLiteral("CapsLockNotice")));
    ok_ = ok;
    cancel_ = cancel;
    gc::ui::centerOnScreen(this);
    setButtonResult(ok, gc::ui::ModalResult::Ok);
    setButtonResult(cancel, gc::ui::ModalResult::Cancel);
    setEnterButton(ok);
    setEscButton(cancel);
}

Tpasse1::Tpasse1(QWidget *parent) : PasswordForm(parent), ui(new Ui::Tpasse1)
{
    ui->setupUi(this);
    setUpPasswordForm(ui->Edit1, ui->BitBtn1, ui->BitBtn2);
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
    if (!firstInstance)
        firstInstance = this;
}

Tpasse1::~Tpasse1() { delete ui; }

void Tpasse1::FormActivate()
{
    gc::ui::applyTheme(this);
    ui->Edit1->clear();
    ui->Edit1->setFocus();
}

Tpasse1 *passe1() { return firstInstance; }

std::optional<QString> askPassword(QWidget *parent)
{
    std::unique_ptr<Tpasse1> own;
    Tpasse1 *dialog = passe1();
    if (!dialog) {
        own = std::make_unique<Tpasse1>(parent);
        dialog = own.get();
    }
    if (dialog->showModal() != gc::ui::ModalResult::Ok)
        return std::nullopt;
    // An empty password confirmed with OK comes back as an empty string, which the caller can tell
    // from the nullopt of a cancel.
    return dialog->Edit1()->text();
}

namespace {

// A window no key closes: Esc and the window's close do nothing until the time is up.
class WaitNotice : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override { }
};

} // namespace

QString waitNoticeText(int seconds) { return QStringLiteral("Patientez %1 s").arg(seconds); }

// Holds its caller in a nested event loop until the countdown ends; zero or less returns at once.
// With 3, the label starts at 3, the first two ticks show 2 and 1, and the third closes the box.
void waitWithNotice(int seconds)
{
    if (seconds <= 0)
        return;
    WaitNotice box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("WaitNotice"));
    box.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    box.setModal(true);
    auto *label = new QLabel(waitNoticeText(seconds), &box);
    label->setObjectName(QStringLiteral("WaitText"));
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(18);
    label->setFrameShape(QFrame::Panel);
    auto *layout = new QVBoxLayout(&box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    int left = seconds;
    QTimer tick;
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, &box, [&] {
        if (--left <= 0) {
            // done() ends the loop directly; reject() is overridden to do nothing, so it could
            // not.
            box.done(QDialog::Accepted);
            return;
        }
        label->setText(waitNoticeText(left));
    });
    tick.start();
    box.exec();
}

} // namespace gc::core
