#pragma once
// The run's shared state: who is signed in, the program folder, the database root, the colour
// theme, the edit mode of the entry screens and the flags every part of the program reads.
// Nothing of it is stored anywhere; the main window fills it and shows it, every other part
// reads it from here.
//
// One object serves the whole run (loginState()); the main window starts it afresh when it
// is created. The members keep the names the screens know them by.

#include "core/codes.h"
#include "core/session/rights.h"

#include <QString>
#include <cstdint>

namespace gc::core {

// The theme colours as the settings store them (BGR integers).
inline constexpr qint64 kThemeNormal = 15134190;  // the normal theme, and a past year's
inline constexpr qint64 kThemeFolder2 = 14936034; // company folder 2

class LoginState {
public:
    // ---- The signed-in user ----
    std::int16_t CurrentUserId = 0;                     // USERS.USER_ID; 0 before the first sign-in
    UserType CurrentUserType = UserType::Administrator; // USERS.TP (core/codes.h)
    std::int16_t CurrentUserPrivate = 0;                // USERS.TVATIMBRE: 5 = sees only their own sales
    QString CurrentUserName;                            // USERS.LIBELET, for display
    // What the user may do, computed again at each opening of a folder.
    UserRights Rights;

    // ---- The run ----
    QString SchemaDate;               // the schema date this program expects
    std::int16_t CapsLockState = 0;   // 0 = Caps Lock was off when the login opened
    std::int16_t BlockOutOfStock = 0; // 0 for the whole run
    std::int16_t BlockOverQuota = 10; // 10 for the whole run
    std::uint16_t TodayYear = 0, TodayMonth = 0, TodayDay = 0;
    std::int16_t ChangeFolderMode = 0; // 1 from the first change of folder on
    QString EditMode;                  // "INSERT" or "EDIT"; empty until first set
    bool RestoreFromLogin = false;     // a restore asked by the login dialog opens nothing
    bool FolderOpen = false;           // a company folder has been opened in this run

    // ---- The installation ----
    QString ProgramDir;   // the program folder, no trailing separator
    QString DatabaseRoot; // PATCH.TXT as read: "host:folder"

    // ---- Display ----
    QString Theme;                       // the current theme colour as text (a BGR integer)
    qint64 ThemeNormal = kThemeNormal;   // P1
    qint64 ThemeFolder2 = kThemeFolder2; // P2
    qint64 ThemePastYear = kThemeNormal; // P3
    int ScreenWidth = 0;                 // pixels; the lists widen columns at 1366 and 1360

    // ---- Printing ----
    // Whether the printed notes and slips show the customer's balance ("Avec Solde"); set by
    // the sales print dialog. Also known as the data module's ShowVoucherBalances.
    bool PrintBalance = false;

    bool isAdministrator() const { return CurrentUserType == UserType::Administrator; }
    // Decodes today's date into TodayYear, TodayMonth, TodayDay.
    void decodeToday();
    // Back to the state of a run that has just started.
    void reset() { *this = LoginState(); }
};

// The state of this run.
LoginState &loginState();

} // namespace gc::core
