/*
 * Runs the sign-in window: it picks a folder and a user, takes the password and offers folder and
 * maintenance commands. The form holds little logic of its own; buttons, menu and keys pass to
 * LoginFlow, which calls back through functions set in the constructor when it needs a dialog or a
 * notice. A successful sign-in sets the modal result to Ok, and closing with any other result is
 * reported to the flow. The current dialog is also kept in a file-wide pointer, so that code
 * elsewhere can advance its gauge.
 */
#include "core/screens/ab.h"

#include "core/data.h"
#include "core/database/update.h"
#include "core/screens/index2.h"
#include "core/screens/passe.h"
#include "core/screens/passe2.h"
#include "core/screens/sos.h"
#include "platform/hooks/prompt.h"
#include "platform/os/capslock.h"
#include "platform/ui/application.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/keys.h"
#include "platform/ui/theme.h"
#include "platform/ui/widgets.h"

#include "ui_ab.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace gc::core {

namespace {
// A QPointer turns null when the dialog is destroyed, so currentLoginDialog() then returns null
// and the gauge calls do nothing.
QPointer<Tab1> shownLogin;
}

Tab1 *currentLoginDialog() { return shownLogin; }

void advanceLoginGauge()
{
    if (shownLogin) {
        shownLogin->ProgressBar()->show();
        shownLogin->ProgressBar()->step();
    }
}

Tab1::Tab1(LoginHost host, QWidget *parent) : gc::ui::Form(parent), ui(new Ui::Tab1), host_(std::move(host))
{
    ui->setupUi(this);
    ui->MAJ->hide();
    // The gauge keeps its place but shows only once the sign-in advances it: no empty frame.
    QSizePolicy gauge = ui->ProgressBar->sizePolicy();
    gauge.setRetainSizeWhenHidden(true);
    ui->ProgressBar->setSizePolicy(gauge);
    ui->ProgressBar->hide();
    gc::ui::setBorderless(this);
    gc::ui::centerOnScreen(this);

    TData1 &data = Data1();
    // Uses the member host_, because the parameter has already been moved from in the initialiser
    // list.
    flow_ = std::make_unique<LoginFlow>(data, host_);
    passwordDialog = [this] { return askPassword(this); };
    folderDialog = [this] {
        TSOS1 dialog(this);
        return dialog.showModal() == gc::ui::ModalResult::Ok;
    };
    // These two look up passwordDialog and folderDialog at each call, so a replacement set later
    // takes effect. With none set, the flow gets no password, or false as when the folder dialog
    // is not accepted.
    flow_->askPassword = [this] { return passwordDialog ? passwordDialog() : std::nullopt; };
    flow_->editFolderRow = [this] { return folderDialog ? folderDialog() : false; };
    flow_->askNewPassword = [this](const QString &caption) { return gc::core::askNewPassword(caption, this); };
    flow_->updateOptions.notice = [this](const QString &text) { updateNotice(text); };
    flow_->updateOptions.confirmRecompute = [this] { return TINDEX21::offerRecompute(this); };

    // Folders.
    gc::ui::DataGrid *grid = ui->DBGrid1;
    grid->setDataSource(&data.S_DOSS);
    grid->addColumn(QStringLiteral("DOS_ID")).setTitle(QStringLiteral("DOS"));
    grid->column(0).setFormat(QStringLiteral("00"));
    grid->addColumn(QStringLiteral("DOS_NAME"));
    grid->setOptions(gc::ui::consultationOptions());
    grid->setReadOnly(true);
    grid->onDoubleClick = [this](gc::ui::DataGrid &) { BitBtn2Click(); };
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char *name, const QString &text, void (Tab1::*handler)()) {
        QAction *a = popup_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        // Exceptions must not leave a Qt slot, so the handler runs inside guarded().
        connect(a, &QAction::triggered, this, [this, handler] { gc::hooks::guarded([&] { (this->*handler)(); }); });
    };
    item("Nouveau1", QStringLiteral("Nouveau"), &Tab1::Nouveau1Click);
    item("Modifier1", QStringLiteral("Modifier"), &Tab1::Modifier1Click);
    item("Suprimer1", QStringLiteral("Suprimer"), &Tab1::Suprimer1Click);
    grid->setPopupMenu(popup_);

    // Users: typing in the list goes to the password; moving in it clears the password.
    ui->Lookup2->setListSource(&data.S_USERS, QStringLiteral("USER_ID"), QStringLiteral("LIBELET"));
    ui->Lookup2->setTypeAhead(false);
    forwarder_ = new gc::ui::KeyForwarder(ui->Lookup2, ui->Edit1);
    watchCapsLock(ui->Edit1, ui->CapsLockNotice);

    gc::ui::setClickHandler(ui->BitBtn2, [this] { BitBtn2Click(); });
    gc::ui::setClickHandler(ui->BitBtn1, [this] { BitBtn1Click(); });
    setEnterButton(ui->BitBtn2);
    setEscButton(ui->BitBtn1);
    // Keys.
    auto key = [this](QKeyCombination k, void (Tab1::*handler)()) {
        addKey(k, [this, handler] { gc::hooks::guarded([&] { (this->*handler)(); }); });
    };
    key(QKeyCombination(Qt::Key_F9), &Tab1::Action1Execute);
    key(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9), &Tab1::Action2Execute);
    key(QKeyCombination(Qt::Key_F5), &Tab1::Action5Execute);
    key(QKeyCombination(Qt::Key_F11), &Tab1::Action11Execute);
    key(QKeyCombination(Qt::Key_F12), &Tab1::Action3Execute);

    // Showing and activation both lead to firstShowing(), whose flag lets the preparation run
    // once, whichever comes first.
    onShow = [this](gc::ui::Form &) { firstShowing(); };
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
    onClose = [this](gc::ui::Form &) { FormClose(); };
    shownLogin = this;
}

Tab1::~Tab1() { delete ui; }

gc::ui::DataGrid *Tab1::DBGrid1() const { return ui->DBGrid1; }
gc::ui::DBLookupCombo *Tab1::Lookup2() const { return ui->Lookup2; }
QLineEdit *Tab1::Edit1() const { return ui->Edit1; }
QPushButton *Tab1::BitBtn2() const { return ui->BitBtn2; }
QPushButton *Tab1::BitBtn1() const { return ui->BitBtn1; }
gc::ui::Gauge *Tab1::ProgressBar() const { return ui->ProgressBar; }
QLabel *Tab1::MAJ() const { return ui->MAJ; }

// ---------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------

void Tab1::firstShowing()
{
    if (shown_)
        return;
    shown_ = true;
    shownLogin = this;
    // The Caps Lock state the program found, restored at shutdown: read before the first login
    // dialog changes it, never again.
    const bool changing = host_.changeFolderMode && host_.changeFolderMode() == 1;
    if (!changing && host_.setCapsLockState)
        host_.setCapsLockState(gc::os::CapsLock::current().isOn() ? 1 : 0);
    gc::hooks::guarded([&] { flow_->preselectUser(); });
    // Copies the current row of USERS into the list, so it has to follow the preselection.
    showUser();
    flow_->startCompanion();
    ui->Edit1->setFocus();
}

void Tab1::FormActivate()
{
    // Repeated at each activation, unlike the preparation in firstShowing().
    gc::ui::applyTheme(this);
    ui->DBGrid1->applyFixedColor();
    firstShowing();
}

void Tab1::showUser()
{
    gc::db::Dataset &users = Data1().USERS;
    // With USERS closed or empty the list keeps the selection it has.
    if (users.active() && !users.isEmpty())
        ui->Lookup2->setKeyValue(users.fieldByName(QStringLiteral("USER_ID")).value());
}

void Tab1::FormClose()
{
    // Covers Cancel as well as a window closed by other means, since only a successful sign-in
    // sets Ok.
    if (modalResult() != gc::ui::ModalResult::Ok)
        flow_->closedWithoutSignIn();
    gc::os::CapsLock &caps = gc::os::CapsLock::current();
    // Caps Lock is left on however the dialog closes. The key is a toggle, so it is pressed only
    // when the state is off; a press while on would turn it off.
    if (!caps.isOn())
        caps.press();
}

// ---------------------------------------------------------------------------------------------
// Sign-in and cancel
// ---------------------------------------------------------------------------------------------

void Tab1::BitBtn2Click()
{
    gc::db::Dataset &users = Data1().USERS;
    const gc::db::Value chosen = ui->Lookup2->keyValue();
    // signIn() is handed only the password, so USERS is first moved to the user chosen in the
    // list. With no choice made, the current row stays.
    if (!chosen.isNull() && users.active())
        users.locate(QStringLiteral("USER_ID"), chosen);
    ui->ProgressBar->restart();
    // A refused sign-in leaves the dialog open, with the password emptied and focused for another
    // try.
    if (!flow_->signIn(ui->Edit1->text())) {
        ui->Edit1->clear();
        ui->Edit1->setFocus();
        return;
    }
    setModalResult(gc::ui::ModalResult::Ok);
}

void Tab1::BitBtn1Click()
{
    setModalResult(gc::ui::ModalResult::Cancel);
    // Cancelling ends the program only when the host reports that no folder is open. With a folder
    // open, or a host that cannot tell, only the dialog closes.
    if (host_.folderOpen && !host_.folderOpen() && host_.terminate)
        host_.terminate();
}

// ---------------------------------------------------------------------------------------------
// Folders and maintenance keys
// ---------------------------------------------------------------------------------------------

void Tab1::Nouveau1Click() { flow_->newFolder(); }
void Tab1::Modifier1Click() { flow_->editFolder(); }
void Tab1::Suprimer1Click() { flow_->deleteFolder(); }
void Tab1::Action1Execute() { flow_->restoreBackup(); }
void Tab1::Action2Execute() { flow_->emptyDatabase(); }
void Tab1::Action3Execute() { flow_->validateAll(); }
void Tab1::Action5Execute() { flow_->toggleHiddenFolders(); }

void Tab1::Action11Execute()
{
    // The destructor hides the panel on every way out of runUpdate(), an exception included;
    // updateNotice() is what shows it.
    struct PanelOff {
        QLabel *panel;
        ~PanelOff() { panel->hide(); }
    } off {ui->MAJ};
    flow_->runUpdate();
}

void Tab1::updateNotice(const QString &text)
{
    // The running text is recognised by exact comparison and goes to the panel; any other text
    // hides the panel and becomes a notice.
    if (text == QString::fromUtf8(kUpdateRunningText)) {
        ui->MAJ->show();
        // repaint() draws at once, where update() would wait for the event loop, which may not run
        // while the update works.
        ui->MAJ->repaint();
        return;
    }
    ui->MAJ->hide();
    gc::hooks::showNotice(text);
}

// ---------------------------------------------------------------------------------------------

int showLoginDialog(LoginHost host, QWidget *parent)
{
    // The dialog lives only for this call, so the file-wide pointer is null again once the modal
    // result has been returned.
    auto dialog = std::make_unique<Tab1>(std::move(host), parent);
    return dialog->showModal();
}

} // namespace gc::core
