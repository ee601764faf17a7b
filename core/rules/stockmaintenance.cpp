#include "core/rules/stockmaintenance.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QString>

namespace gc::core {

namespace {

void execute(gc::db::Connection &c, const QString &sql)
{
    gc::db::Statement s(c);
    s.setSql(sql);
    s.execute();
    if (c.defaultTransaction().active())
        c.defaultTransaction().commitRetaining();
}

} // namespace

void emptyStockForInventory(gc::db::Connection &c)
{
    execute(c, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    execute(c, QStringLiteral("UPDATE ARTICLES SET STOCK_INV = STOCK_INV - STOCK  , PRIX_INV = PMPA , STOCK = 0;"));
}

void deleteZeroStockArticles(gc::db::Connection &c)
{
    // An article still named by a document line cannot go (the line keeps it): the others do,
    // instead of the whole deletion failing on the first one kept.
    execute(c, QStringLiteral("DELETE FROM ARTICLES A WHERE A.STOCK = 0"
                              " AND NOT EXISTS (SELECT 1 FROM BONS_LIG L WHERE L.ART_ID = A.ART_ID)"
                              " AND NOT EXISTS (SELECT 1 FROM OTHERS_LIG O WHERE O.ART_ID = A.ART_ID);"));
}

} // namespace gc::core
