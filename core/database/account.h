#pragma once
// The database account of the installation, read once at start-up and used by every connection
// and by the backup tool. It lives in the program folder's "GESTION.INI":
//
//   [Base]
//   Utilisateur=SYSDBA
//   MotDePasse=...
//
// A value holding ";" or "#" is written between double quotes. Without the file or its keys,
// the embedded engine's default account stays.

#include "platform/db/connection.h"

#include <QString>

namespace gc::core {

inline constexpr const char *kSettingsFile = "GESTION.INI";

// The account the file of `programFolder` gives (the default for what it does not say).
gc::db::DatabaseAccount readDatabaseAccount(const QString &programFolder);
// Reads it and makes it the account of every connection.
void loadDatabaseAccount(const QString &programFolder);

} // namespace gc::core
