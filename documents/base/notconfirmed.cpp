/*
 * Turns a document list's query into its unconfirmed variant line by line, and swaps a dataset
 * between the two by closing it, reloading its SQL and reopening it.
 */
#include "documents/base/notconfirmed.h"

#include "platform/db/dataset.h"

namespace gc::documents {

QStringList notConfirmedSql(const QStringList &normalSql, int tp, int rg)
{
    QStringList sql = normalSql;
    const QString condition = QStringLiteral("WHERE B.TP=%1 AND B.RG=%2 AND B.OK=0").arg(tp).arg(rg);
    for (QString &line : sql)
        if (line.startsWith(QLatin1String("WHERE B.TP=")))
            line = condition;
    // Every workstation's unconfirmed rows.
    sql.removeIf([](const QString &line) { return line.contains(QLatin1String("B.PC_NAME=")); });
    return sql;
}

void showNotConfirmed(gc::db::Dataset &header, QStringList &normalSql, bool on, int tp, int rg)
{
    // Saved only while the copy is empty, so a later call cannot take the rewritten query for the
    // normal one.
    if (normalSql.isEmpty())
        normalSql = header.sqlLines();
    const QStringList sql = on ? notConfirmedSql(normalSql, tp, rg) : normalSql;
    header.close();
    header.clearSql();
    for (const QString &line : sql)
        header.addSql(line);
    header.open();
}

} // namespace gc::documents
