/*
 * Lets the rows of USERSDB be browsed, added, changed and deleted in one dialog whose right boxes
 * are built at run time from the table of right columns. The dataset's state drives the screen:
 * S_USERSDB signals a change, sourceStateChange switches the buttons between browsing and editing,
 * and the button handlers ask the dataset to insert, post, cancel or delete. The password stays
 * outside the bound controls and goes through applyNewPassword before a save. Deleting and saving
 * both check that an administrator remains. USERSDB is shared, so the new-record hook installed
 * here is given back in the destructor.
 */
#include "mainwindow/tutilisats1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/passwords.h"
#include "core/rules/useraccounts.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "core/session/rights.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"

#include "ui_tutilisats1.h"

#include <QFormLayout>
#include <QLineEdit>

namespace gc::mainwindow {

namespace {

using gc::db::Dataset;

} // namespace

// Filters with the same caption test as the constructor, so each name returned is the object name
// of a box that findChild can reach; the two tests have to change together.
QStringList TUtilisats1::rightBoxes()
{
    QStringList out;
    for (const gc::core::RightColumn &c : gc::core::rightColumns()) {
        if (c.caption)
            out << QString::fromLatin1(c.column);
    }
    return out;
}

TUtilisats1::TUtilisats1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TUtilisats1>())
{
    ui->setupUi(this);
    // One box a right column, two a row, named after its column; the buttons come after them
    // in the tab order.
    QWidget *previous = nullptr;
    int boxes = 0;
    for (const gc::core::RightColumn &c : gc::core::rightColumns()) {
        if (!c.caption)
            continue;
        auto *box = new gc::ui::DBCheckBox(ui->GroupBox1);
        box->setObjectName(QString::fromLatin1(c.column));
        box->setText(QString::fromUtf8(c.caption));
        // Checked stores the column's own grants code, not a fixed 1, and unchecked stores 0, so a
        // column may use whatever number means granted for it.
        box->setValues(QString::number(c.grants), QStringLiteral("0"));
        // Row and column come from the running count of boxes: the fifth box has boxes = 4 and
        // lands in row 2, column 0. Columns without a caption do not advance the count and so
        // leave no gap.
        ui->rights->addWidget(box, boxes / 2, boxes % 2);
        ++boxes;
        previous = box;
    }
    // Each button is chained to the one before it, the first to the last right box; with no box at
    // all, previous is null and the chain starts at NouvBtn.
    for (QWidget *button : {ui->NouvBtn, ui->SuppBtn, ui->OKBtn, ui->AnnulBtn, ui->FermerBtn}) {
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    setEnterButton(ui->OKBtn);
    setEscButton(ui->AnnulBtn);
    const auto click = [this](QPushButton *b, void (TUtilisats1::*h)()) {
        connect(b, &QPushButton::clicked, this, [this, h] { gc::hooks::guarded([&] { (this->*h)(); }); });
    };
    click(ui->NouvBtn, &TUtilisats1::NouvBtnClick);
    click(ui->SuppBtn, &TUtilisats1::SuppBtnClick);
    click(ui->OKBtn, &TUtilisats1::OKBtnClick);
    click(ui->AnnulBtn, &TUtilisats1::AnnulBtnClick);
    setButtonResult(ui->FermerBtn, gc::ui::ModalResult::Cancel);

    ui->DBRadioGroup1->setItems(
        {QStringLiteral("Administrateur"), QStringLiteral("Commercial"), QStringLiteral("Magasinier")});
    ui->DBRadioGroup1->setValues({QString::number(code(gc::core::UserType::Administrator)),
                                  QString::number(code(gc::core::UserType::Sales)),
                                  QString::number(code(gc::core::UserType::Storekeeper))});

    if (gc::core::hasData1()) {
        gc::core::TData1 &d = gc::core::Data1();
        Dataset &users = d.USERSDB;
        if (users.keyGenerator().isEmpty())
            users.setKeyGenerator(tbl::Users::UserId, QStringLiteral("USERS_USER_ID_GEN_NEW"));
        if (!users.active())
            users.open();
        gc::db::DataSource *s = &d.S_USERSDB;
        ui->DBGrid1->setDataSource(s);
        ui->DBGrid1->addColumn(tbl::Users::Libelet).setTitle(QStringLiteral("UTILISATEUR"));
        ui->DBGrid1->setReadOnly(true);
        ui->DBEdit1->bind(s, tbl::Users::Libelet);
        // The password is never shown: a new one is typed twice, masked, and stored as a hash.
        ui->DBEdit2->setEchoMode(QLineEdit::Password);
        ui->DBEdit2->setPlaceholderText(QStringLiteral("(inchangé)"));
        auto *confirm = new QLineEdit(this);
        confirm->setObjectName(QStringLiteral("Edit2"));
        confirm->setEchoMode(QLineEdit::Password);
        confirm->setMaxLength(ui->DBEdit2->maxLength());
        ui->fields->insertRow(2, QStringLiteral("Confirmation :"), confirm);
        for (QLineEdit *e : {static_cast<QLineEdit *>(ui->DBEdit2), confirm})
            connect(e, &QLineEdit::textEdited, this, [] {
                Dataset &u = gc::core::Data1().USERSDB;
                if (u.active() && !u.isEditing())
                    u.edit();
            });
        ui->DBRadioGroup1->bind(s, tbl::Users::Tp);
        for (const QString &column : rightBoxes())
            findChild<gc::ui::DBCheckBox *>(column)->bind(s, column);
        // A new user is an administrator with every right cleared, until changed.
        previousNewRecord_ = users.onNewRecord.function();
        users.onNewRecord = [](Dataset &ds) {
            ds.fieldByName(tbl::Users::Tp).setAsInteger(code(gc::core::UserType::Administrator));
            for (const gc::core::RightColumn &c : gc::core::rightColumns()) {
                if (gc::db::Field *f = ds.findField(QString::fromLatin1(c.column)))
                    f->setAsInteger(0);
            }
        };
        connect(s, &gc::db::DataSource::stateChanged, this, [this] { sourceStateChange(); });
    }
    onClose = [this](gc::ui::Form &) { gc::hooks::guarded([this] { FormClose(); }); };
    gc::ui::applyTheme(this);
    sourceStateChange();
}

TUtilisats1::~TUtilisats1()
{
    if (gc::core::hasData1())
        gc::core::Data1().USERSDB.onNewRecord = previousNewRecord_;
}

void TUtilisats1::FormActivate() { ui->DBGrid1->applyFixedColor(); }

// Runs on each state change of S_USERSDB and once from the constructor. Closing, adding and
// deleting are offered only while browsing, saving and cancelling only while editing, so a button
// does not reach its handler in the wrong state.
void TUtilisats1::sourceStateChange()
{
    const bool editing = gc::core::hasData1() && gc::core::Data1().USERSDB.isEditing();
    // Back to browsing (saved, cancelled or another user): the typed passwords go.
    if (!editing) {
        ui->DBEdit2->clear();
        if (auto *confirm = findChild<QLineEdit *>(QStringLiteral("Edit2")))
            confirm->clear();
    }
    ui->FermerBtn->setEnabled(!editing);
    ui->NouvBtn->setEnabled(!editing);
    ui->SuppBtn->setEnabled(!editing);
    ui->OKBtn->setEnabled(editing);
    ui->AnnulBtn->setEnabled(editing);
}

void TUtilisats1::NouvBtnClick()
{
    gc::core::Data1().USERSDB.insert();
    ui->DBEdit1->setFocus();
}

void TUtilisats1::SuppBtnClick()
{
    Dataset &users = gc::core::Data1().USERSDB;
    if (!users.active() || users.isEmpty())
        return;
    const QString name = users.fieldByName(tbl::Users::Libelet).asString();
    // The signed-in administrator keeps their own row, and the folder keeps an administrator.
    const gc::db::Field &id = users.fieldByName(tbl::Users::UserId);
    const gc::db::Field &type = users.fieldByName(tbl::Users::Tp);
    if (!id.isNull() && id.asInteger() == gc::core::loginState().CurrentUserId) {
        gc::hooks::showError(
            QStringLiteral("Vous ne pouvez pas supprimer l'utilisateur avec lequel vous êtes connecté."));
        return;
    }
    // Only the deletion of an administrator needs the count. With two administrator rows the count
    // is 2 and the question is asked; with one it is 1 and the deletion is refused. Rows with a
    // null type are not counted.
    if (!type.isNull()
        && gc::core::fromCode<gc::core::UserType>(type.asInteger()) == gc::core::UserType::Administrator) {
        int administrators = 0;
        for (int row = 0; row < users.recordCount(); ++row) {
            const gc::db::Value tp = users.valueAt(row, type);
            if (!tp.isNull() && gc::core::fromCode<gc::core::UserType>(tp.toInt()) == gc::core::UserType::Administrator)
                ++administrators;
        }
        if (administrators <= 1) {
            gc::hooks::showError(QStringLiteral("Impossible de supprimer le dernier administrateur."));
            return;
        }
    }
    if (gc::hooks::askDestructive(QStringLiteral("Suprimer ") + name))
        users.deleteRecord();
}

// The password comes first because applyNewPassword may itself open the edit that is then posted.
// Passwords that differ stop here with the edit still open, so they can be typed again.
void TUtilisats1::OKBtnClick()
{
    Dataset &users = gc::core::Data1().USERSDB;
    if (!applyNewPassword())
        return;
    if (!users.isEditing())
        return;
    // Nobody could reach this screen again: the change stays on screen, unsaved.
    if (!gc::core::users::leavesAnAdministrator(users)) {
        gc::hooks::showError(QString::fromUtf8(gc::core::users::kLastAdministratorText));
        return;
    }
    users.post();
}

// Puts the typed password in the current row without posting it; the caller posts. Both boxes
// empty means no change and gives true, while text in only one of them counts as a difference and
// gives false.
bool TUtilisats1::applyNewPassword()
{
    Dataset &users = gc::core::Data1().USERSDB;
    const auto *confirm = findChild<QLineEdit *>(QStringLiteral("Edit2"));
    const QString typed = ui->DBEdit2->text();
    // Without the confirmation box the typed text stands for both.
    const QString again = confirm ? confirm->text() : typed;
    if (typed.isEmpty() && again.isEmpty())
        return true;
    if (typed != again) {
        gc::hooks::showError(QString::fromUtf8(gc::core::kPasswordsDifferText));
        return false;
    }
    if (users.isEditing() || users.edit())
        gc::core::setStoredPassword(users, tbl::Users::Password, typed);
    return true;
}

void TUtilisats1::AnnulBtnClick()
{
    Dataset &users = gc::core::Data1().USERSDB;
    if (users.isEditing())
        users.cancel();
}

void TUtilisats1::FormClose()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = gc::core::Data1();
    // Disconnected before the save so that the state change caused by post or cancel no longer
    // runs sourceStateChange on a form that is closing.
    disconnect(&d.S_USERSDB, nullptr, this, nullptr);
    if (d.USERSDB.isEditing() && applyNewPassword()) {
        // A change that leaves no administrator is given up rather than saved.
        if (gc::core::users::leavesAnAdministrator(d.USERSDB)) {
            d.USERSDB.post();
        } else {
            d.USERSDB.cancel();
            gc::hooks::showError(QString::fromUtf8(gc::core::users::kLastAdministratorText));
        }
    }
}

} // namespace gc::mainwindow
