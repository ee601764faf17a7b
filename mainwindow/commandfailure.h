#pragma once
// A command that fails on the database, told in French: what it could not do and why, in the
// words the start-up's explainer finds for the engine's error (core/database/failures.h), or
// plainly a database error when it finds none. The engine's own text goes to the failure log.

#include "core/database/failures.h"
#include "platform/db/errors.h"
#include "platform/hooks/failurelog.h"

#include <QString>

namespace gc::mainwindow {

// `what`: what could not be done ("La liste ... n'a pas pu être lue"). Thrown, the command's
// guard shows it and logs the engine's text.
inline gc::db::ExplainedError commandFailure(const QString &what, const gc::db::DatabaseError &e)
{
    QString why = gc::core::explainDatabaseError(e);
    if (why.isEmpty())
        why = QStringLiteral("erreur de la base de données (le détail est dans %1).")
                  .arg(QString::fromLatin1(gc::hooks::kFailureLogName));
    return gc::db::ExplainedError(what + QStringLiteral(" : ") + why, e.message());
}

} // namespace gc::mainwindow
