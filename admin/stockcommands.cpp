/*
 * Puts the destructive stock commands and the password changes behind a typed password. T5Click
 * and T6Click ask for the security password, then for a confirmation, and only then let the core
 * function write through FBConnection1. The three password commands share changePassword: each
 * caller picks the dataset and column, and the column decides how the old password is checked and
 * which rules the new one must meet. It writes to the dataset's current row, so the caller must
 * have placed it there.
 */
#include "admin/stockcommands.h"

#include "core/passwords.h"

#include "core/data.h"
#include "core/rules/stockmaintenance.h"
#include "core/schema/columns.h"
#include "core/screens/passe.h"
#include "core/screens/passe2.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "mainwindow/gcmain.h"
#include "platform/db/dataset.h"
#include "platform/hooks/prompt.h"
#include "platform/os/process.h"

namespace gc::admin {

namespace {

// The security password of the company record asked and compared exactly; false on cancel,
// or on a wrong password, which is said.
bool securityPasswordGiven()
{
    const std::optional<QString> typed = gc::core::askPassword(gc::mainwindow::GcMain1());
    if (!typed)
        return false;
    if (gc::core::companyPasswordMatches(gc::core::Data1(), QStringLiteral("PASSE"), *typed))
        return true;
    gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
    return false;
}

} // namespace

void T5Click()
{
    if (!securityPasswordGiven())
        return;
    if (!gc::hooks::askOverwrite(QStringLiteral("Etes vous sûr de vouloir Vider tout le stock (pour inventair) ?")))
        return;
    auto &d = gc::core::Data1();
    gc::core::emptyStockForInventory(d.FBConnection1);
    // The core function writes through the connection, not through this dataset, which would go on
    // showing the old quantities if it is open.
    if (d.ARTICLES.active())
        d.ARTICLES.refresh();
}

void T6Click()
{
    if (!securityPasswordGiven())
        return;
    if (!gc::hooks::askOverwrite(QStringLiteral("Etes vous sûr de vouloir supprimer les stock 0 ?")))
        return;
    auto &d = gc::core::Data1();
    gc::core::deleteZeroStockArticles(d.FBConnection1);
    if (d.ARTICLES.active())
        d.ARTICLES.refresh();
}

bool changePassword(gc::db::Dataset &ds, const QString &column, const PasswordDialogs &dialogs)
{
    QWidget *parent = gc::mainwindow::GcMain1();
    const std::optional<QString> typed = dialogs.current ? dialogs.current() : gc::core::askPassword(parent);
    // Cancelling and having no current row both end quietly in false; the dataset is tested only
    // after the dialog has closed.
    if (!typed || !ds.active() || ds.isEmpty())
        return false;
    if (!gc::core::checkTypedPassword(gc::core::Data1(), gc::core::passwordKindOfColumn(column), *typed)) {
        gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
        return false;
    }
    // The new one typed twice, masked; it is stored as a hash.
    const auto ask = [&](const char *caption) {
        const QString text = QString::fromUtf8(caption);
        return dialogs.replacement ? dialogs.replacement(text) : gc::core::askNewPassword(text, parent);
    };
    const std::optional<QString> chosen = ask(gc::core::kNewPasswordCaption);
    if (!chosen)
        return false;
    // A security password nobody needs to guess protects nothing.
    if (gc::core::passwordKindOfColumn(column) != gc::core::PasswordKind::User
        && !gc::core::acceptableSecurityPassword(*chosen)) {
        gc::hooks::showError(QString::fromUtf8(gc::core::kDefaultSecurityPasswordKept));
        return false;
    }
    const std::optional<QString> again = ask(gc::core::kConfirmPasswordCaption);
    if (!again)
        return false;
    if (*again != *chosen) {
        gc::hooks::showError(QString::fromUtf8(gc::core::kPasswordsDifferText));
        return false;
    }
    // setStoredPassword and post belong together: if either throws, cancel drops the pending edit
    // so that the row does not stay half changed, and the caller still gets the error.
    try {
        gc::core::setStoredPassword(ds, column, *chosen);
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
    return true;
}

void T70Click() { changePassword(gc::core::Data1().SOCIETE, QStringLiteral("PASSE")); }
void T71Click() { changePassword(gc::core::Data1().SOCIETE, QStringLiteral("PASSE2")); }

void ChangerMotdepasse1Click()
{
    auto &users = gc::core::Data1().USERS;
    // locate does more than test: it moves USERS to the signed-in user's row, the one
    // changePassword then overwrites. Without a match nothing may be changed, as the current row
    // could be another user's.
    if (!users.active() || !users.locate(tbl::Users::UserId, int(gc::core::loginState().CurrentUserId)))
        return;
    changePassword(users, tbl::Users::Password);
}

void T8Click()
{
    // A missing calculator shows nothing.
    gc::os::startDesktopCalculator();
}

} // namespace gc::admin
