// The two books of the treasury.

#include "core/rules/treasury.h"

#include "core/codes.h"
#include "core/schema/columns.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

namespace gc::core {

using gc::db::Statement;

namespace {
// Sales-side documents and payment rows: every kind from 2 to 9 (the work kinds from 10 on are
// no sales).
const char *kSalesKinds = "B.TP BETWEEN 2 AND 9";
} // namespace

// Builds the SQL for one treasury book, reads its totals, labels document numbers and adds what
// the CAISSE table lacks. Two keys pick out a book's money: bookName filters CAISSE on TP, while
// bookModes filters BONS and FRAIS on REG_ID. bookTotals runs the text of bookTotalsSql itself;
// the other query builders only return SQL for a caller to run. Those queries name TP and REG_ID,
// so on a table without these columns repairCashTable has to come first.
QString bookName(Book book) { return book == Book::Bank ? QStringLiteral("BANQUE") : QStringLiteral("CAISSE"); }

QString bookModes(Book book)
{
    const auto list = [](PaymentMode a, PaymentMode b) { return QStringLiteral("%1,%2").arg(code(a)).arg(code(b)); };
    return book == Book::Bank ? list(PaymentMode::Cheque, PaymentMode::Transfer)
                              : list(PaymentMode::Cash, PaymentMode::Deposit);
}

// Each sum is its own subquery over the one-row RDB$DATABASE, so one row comes back even from
// empty tables, and COALESCE turns an empty sum into 0. The opening balance stays out of ENTREE
// because no mode list holds 0.
QString bookTotalsSql(Book book)
{
    const QString m = bookModes(book);
    const QString t = bookName(book);
    return QStringLiteral(
               "SELECT "
               "(SELECT COALESCE(SUM(C.MONT_DEBUT),0) FROM CAISSE C WHERE C.TP='%2' AND C.REG_ID=0 /* PaymentMode::Balance */) AS CAPITAL, "
               "(SELECT COALESCE(SUM(C.MONT_DEBUT),0) FROM CAISSE C WHERE C.TP='%2' AND C.REG_ID IN (%1)) AS ENTREE, "
               "(SELECT COALESCE(SUM(C.MONT_RET),0) FROM CAISSE C WHERE C.TP='%2' AND C.REG_ID IN (%1)) AS SORTIE, "
               "(SELECT COALESCE(SUM(B.MONT_P),0) FROM BONS B WHERE B.TP=1 AND B.REG_ID IN (%1)) AS ACHATS, "
               "(SELECT COALESCE(SUM(B.MONT_P),0) FROM BONS B WHERE %3 AND B.REG_ID IN (%1)) AS VENTES, "
               "(SELECT COALESCE(SUM(F.MONT_HT),0) FROM FRAIS F WHERE F.REG_ID IN (%1)) AS FRAIS "
               "FROM RDB$DATABASE")
        .arg(m, t, QString::fromLatin1(kSalesKinds));
}

BookTotals bookTotals(gc::db::Connection &db, Book book)
{
    Statement s(db);
    s.setSql(bookTotalsSql(book));
    s.open();
    BookTotals t;
    if (s.fetch()) {
        // Values are found by alias, so the columns may be reordered, but an alias renamed in
        // bookTotalsSql must be renamed here too.
        const auto m = [&](const char *name) { return s.value(s.columnIndex(QString::fromLatin1(name))).toMoney(); };
        t.capital = m("CAPITAL");
        t.entree = m("ENTREE");
        t.sortie = m("SORTIE");
        t.achats = m("ACHATS");
        t.ventes = m("VENTES");
        t.frais = m("FRAIS");
    }
    s.close();
    return t;
}

// The LEFT JOIN keeps a document that has no matching party, with a null SOCIETE. kSalesKinds
// names the alias B, so BONS must keep that alias here.
QString bookDocumentsSql(Book book, bool sales)
{
    return QStringLiteral("SELECT B.BON_ID, B.BON_DATE, B.BON_NUM, B.MONT_P, B.N_CHEQUE, B.TP, B.RG, "
                          "CASE WHEN B.TP=3 THEN 'Sortie Détails' ELSE T.SOCIETE END AS SOCIETE "
                          "FROM BONS B LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID "
                          "WHERE %1 AND B.REG_ID IN (%2) ORDER BY B.BON_DATE, B.BON_NUM")
        .arg(sales ? QString::fromLatin1(kSalesKinds) : QStringLiteral("B.TP=1"), bookModes(book));
}

// The WHERE clause has to stay the same as in bookDocumentsSql, or the sum no longer matches the
// rows listed.
QString bookDocumentsSumSql(Book book, bool sales)
{
    return QStringLiteral("SELECT COALESCE(SUM(B.MONT_P),0) AS MONT_P FROM BONS B WHERE %1 AND B.REG_ID IN (%2)")
        .arg(sales ? QString::fromLatin1(kSalesKinds) : QStringLiteral("B.TP=1"), bookModes(book));
}

QString pieceNumber(int tp, int rg, const QString &number)
{
    const DocKind doc = fromCode<DocKind>(tp);
    QString kind;
    // RG is tested before the kind, so a payment row that carries a sale's kind still reads "Vers.
    // 12" and not "Vente 12".
    if (rg == 1)
        kind = QStringLiteral("Vers.");
    else if (doc == DocKind::Purchase)
        kind = QStringLiteral("Achat");
    else if (doc == DocKind::Sale)
        kind = QStringLiteral("Vente");
    else if (doc == DocKind::Counter)
        kind = QStringLiteral("Comptoir");
    else if (doc == DocKind::Annex)
        kind = QStringLiteral("Annexe");
    return kind.isEmpty() ? number : kind + QLatin1Char(' ') + number;
}

// REG_ID is not filtered, so the opening balance is listed among the movements, whereas
// bookTotalsSql sums it apart.
QString bookMovementsSql(Book book)
{
    return QStringLiteral("SELECT * FROM CAISSE WHERE TP='%1' ORDER BY CAIS_DATE").arg(bookName(book));
}

void repairCashTable(gc::db::Connection &db)
{
    // What the table already has is left alone: a change of its definition waits for every
    // other workstation that has the table open, so none is made without need.
    const auto column = [&](const char *name) {
        Statement s(db);
        s.setSql(
            QStringLiteral("SELECT COALESCE(RF.RDB$NULL_FLAG, 0), IIF(RF.RDB$DEFAULT_SOURCE IS NULL, 0, 1) "
                           "FROM RDB$RELATION_FIELDS RF WHERE RF.RDB$RELATION_NAME='CAISSE' AND RF.RDB$FIELD_NAME=:F"));
        s.setParam(QStringLiteral("F"), gc::db::Value(QString::fromLatin1(name)));
        s.open();
        struct {
            bool exists = false, notNull = false, hasDefault = false;
        } c;
        // No catalog row means the column is missing, and all three flags stay false.
        if (s.fetch()) {
            c.exists = true;
            c.notNull = s.value(0).toInt() == 1;
            c.hasDefault = s.value(1).toInt() == 1;
        }
        s.close();
        return c;
    };
    const auto run = [&](const char *sql) {
        // The error stops here so that the repairs after a failed one are still tried.
        try {
            Statement s(db);
            s.setSql(QString::fromLatin1(sql));
            s.execute();
        } catch (const gc::db::Error &) { }
    };
    if (!column(tbl::Caisse::Obs).exists)
        run("ALTER TABLE CAISSE ADD OBS VARCHAR(250)");
    // Existing rows read as mode 2, which is in the cash box's list "2,5", so their amounts count
    // in its totals.
    if (!column(tbl::Caisse::RegId).exists)
        run("ALTER TABLE CAISSE ADD REG_ID SMALLINT DEFAULT 2 NOT NULL");
    const auto date = column(tbl::Caisse::CaisDate);
    // A missing date column is not added. One reading serves both date repairs, since setting NOT
    // NULL does not change the default.
    if (date.exists && !date.notNull)
        run("ALTER TABLE CAISSE ALTER CAIS_DATE SET NOT NULL");
    if (date.exists && !date.hasDefault)
        run("ALTER TABLE CAISSE ALTER CAIS_DATE SET DEFAULT 'TODAY'");
    if (!column(tbl::Caisse::Tp).exists)
        run("ALTER TABLE CAISSE ADD TP VARCHAR(10) DEFAULT 'CAISSE' NOT NULL");
}

} // namespace gc::core
