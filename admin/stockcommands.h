#pragma once
// The stock and maintenance commands of the main window: the stock emptied before an inventory
// and the articles without stock deleted (asked here, done by core/rules/stockmaintenance.h),
// and the desktop calculator.

#include <functional>
#include <optional>

class QString;
namespace gc::db {
class Dataset;
} // namespace gc::db

namespace gc::admin {

void T5Click(); // "REMISE A ZERO DES STOCK (pour inventair)"
void T6Click(); // "Supprimer les articles dont le stock = 0"
void T8Click(); // "Calculatrice"

// A password replaced: the password dialog, the typed text compared with the current value
// ("Mot de passe Incorrecte" when it differs), the new-password dialog started from the typed
// text, the new text stored in `column` of the current row of `ds` and posted. True when a new
// password was stored. The dialogs are replaceable (tests).
struct PasswordDialogs {
    std::function<std::optional<QString>()> current; // default: the password dialog
    std::function<std::optional<QString>(const QString &)>
        replacement; // default: the new-password dialog, under its caption
};
bool changePassword(gc::db::Dataset &ds, const QString &column, const PasswordDialogs &dialogs = {});

void T70Click();                // "&Mot de Passe de securité" (SOCIETE.PASSE)
void T71Click();                // "&Mot de Passe de securité 2" (SOCIETE.PASSE2)
void ChangerMotdepasse1Click(); // the signed-in user's own password (USERS.PASSWORD)

} // namespace gc::admin
