/*
 * Carries each article's closing stock from the previous year's database into the opening stock of
 * the current one, matching articles by ART_ID. The previous figures are first read whole into
 * memory and that database is closed; only then is the current one touched. The updates and the
 * stock recomputation share one transaction, so that a failure in either undoes both. Each phase
 * turns the standard exceptions it meets into a CarryOverError.
 */
#include "core/yearend/carryover.h"

#include "core/database/installation.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QHash>

namespace gc::core {

QString previousYearDatabase(const QString &yearFolder, int dosId)
{
    return QDir(yearFolder).filePath(folderCode(dosId) + QStringLiteral("/GESTION.FDB"));
}

int carryOverOpeningStock(gc::db::Connection &current, const QString &previousDatabase)
{
    QHash<std::int64_t, gc::db::Value> previous;
    try {
        gc::db::Connection c;
        c.setDatabase(previousDatabase);
        c.connect();
        {
            // Read-only, and in its own block: the statement and the transaction are gone before
            // the connection is closed below.
            gc::db::Transaction t(c);
            t.setReadOnly(true);
            gc::db::Statement s(c, &t);
            s.setSql(QStringLiteral("SELECT A.ART_ID, A.STOCK FROM ARTICLES A ORDER BY A.ART_ID"));
            s.open();
            while (s.fetch())
                previous.insert(s.value(0).toInt(), s.value(1));
            s.close();
        }
        c.close();
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const gc::db::Error *>(&e);
        throw CarryOverError(QStringLiteral("L'exercice précédent ne peut pas être lu (%1) :\r%2")
                                 .arg(QDir::toNativeSeparators(previousDatabase),
                                      db ? db->message() : QString::fromLocal8Bit(e.what())));
    }

    int carried = 0;
    gc::db::Transaction t(current);
    try {
        gc::db::Statement ids(current, &t);
        ids.setSql(QStringLiteral("SELECT A.ART_ID FROM ARTICLES A ORDER BY A.ART_ID"));
        ids.open();
        QList<std::int64_t> here;
        while (ids.fetch())
            here << ids.value(0).toInt();
        ids.close();
        gc::db::Statement update(current, &t);
        update.setSql(QStringLiteral("UPDATE ARTICLES SET STOCK_INV = :S WHERE ART_ID = :ID"));
        for (const std::int64_t id : here) {
            const auto it = previous.constFind(id);
            if (it == previous.constEnd())
                continue;
            // A null stock is carried as zero. An article missing from the previous year was
            // skipped above: it keeps its STOCK_INV and is not counted.
            update.setParam(QStringLiteral("S"), it->isNull() ? gc::db::Value(gc::Money()) : *it);
            update.setParam(QStringLiteral("ID"), id);
            update.execute();
            ++carried;
        }
        gc::db::Statement stock(current, &t);
        // Run in the same transaction, so that it sees the STOCK_INV values just written.
        stock.setSql(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
        stock.execute();
        t.commit();
    } catch (const std::exception &e) {
        try {
            // The rollback may fail too, on a lost connection for instance; that second error is
            // dropped so that the first one is reported.
            t.rollback();
        } catch (const std::exception &) { }
        const auto *db = dynamic_cast<const gc::db::Error *>(&e);
        throw CarryOverError(QStringLiteral("La mise à jour de l'inventaire a échoué :\r%1")
                                 .arg(db ? db->message() : QString::fromLocal8Bit(e.what())));
    }
    return carried;
}

} // namespace gc::core
