#include "core/rules/stockmaintenance.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QString>
#include <initializer_list>

namespace gc::core {

namespace {

// The statements in order in one transaction of their own, committed: all or nothing (a failing
// statement rolls it back and its error is passed on).
void inOwnTransaction(gc::db::Connection &c, std::initializer_list<QString> statements)
{
    gc::db::Transaction t(c);
    for (const QString &sql : statements) {
        gc::db::Statement s(c, &t);
        s.setSql(sql);
        s.execute();
    }
    t.commit();
}

} // namespace

void emptyStockForInventory(gc::db::Connection &c)
{
    inOwnTransaction(
        c, {QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"),
            QStringLiteral("UPDATE ARTICLES SET STOCK_INV = STOCK_INV - STOCK  , PRIX_INV = PMPA , STOCK = 0;")});
}

void deleteZeroStockArticles(gc::db::Connection &c)
{
    // An article still named by a document line cannot go (the line keeps it): the others do,
    // instead of the whole deletion failing on the first one kept.
    inOwnTransaction(c, {QStringLiteral("DELETE FROM ARTICLES A WHERE A.STOCK = 0"
                                        " AND NOT EXISTS (SELECT 1 FROM BONS_LIG L WHERE L.ART_ID = A.ART_ID)"
                                        " AND NOT EXISTS (SELECT 1 FROM OTHERS_LIG O WHERE O.ART_ID = A.ART_ID);")});
}

} // namespace gc::core
