#pragma once
// Rules of the users of the installation (USERS of the users database): the installation
// always keeps an administrator, who alone reaches the users, backups, settings and closing.

#include <QString>

namespace gc::db {
class Dataset;
}

namespace gc::core::users {

inline constexpr const char *kLastAdministratorText = "Il doit rester au moins un administrateur.";

// Whether posting the row `users` is editing or inserting leaves at least one administrator
// (TP 0) among the users: the row itself as typed, or another user as stored.
bool leavesAnAdministrator(const gc::db::Dataset &users);

} // namespace gc::core::users
