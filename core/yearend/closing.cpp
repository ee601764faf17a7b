#include "core/yearend/closing.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"

#include <QTime>

namespace gc::core {

namespace {

using gc::db::Connection;
using gc::db::Statement;
using gc::db::Transaction;

void run(Connection &c, Transaction &t, const QString &sql,
         const std::vector<std::pair<QString, gc::db::Value>> &params = {})
{
    Statement s(c, &t);
    s.setSql(sql);
    for (const auto &[name, value] : params)
        s.setParam(name, value);
    s.execute();
}

// Runs `sql` in a transaction of its own, committed.
void runCommitted(Connection &c, const QString &sql)
{
    Transaction t(c);
    run(c, t, sql);
    t.commit();
}

QString errorText(const std::exception &e)
{
    if (auto *db = dynamic_cast<const gc::db::Error *>(&e))
        return db->message();
    return QString::fromLocal8Bit(e.what());
}

// "<count> <what>" followed by up to five of the rows found.
void describe(Connection &c, Transaction &t, const QString &sql, const QDate &closingDate, const QString &what,
              QStringList &out)
{
    Statement s(c, &t);
    s.setSql(sql);
    if (s.hasParam(QStringLiteral("D")))
        s.setParam(QStringLiteral("D"), closingDate);
    s.open();
    QStringList examples;
    int count = 0;
    while (s.fetch()) {
        ++count;
        if (examples.size() < 5)
            examples << QStringLiteral("n° %1 du %2").arg(s.value(0).toString(), s.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    s.close();
    if (count > 0)
        out << QStringLiteral("%1 %2 : %3%4").arg(count).arg(what, examples.join(QStringLiteral(", ")),
                                                  count > examples.size() ? QStringLiteral(", ...") : QString());
}

} // namespace

QDate proposedClosingDate(const QDate &today)
{
    return today.month() == 12 ? QDate(today.year() + 1, 1, 1) : today;
}

QStringList closingObstacles(Connection &c, const QDate &closingDate)
{
    QStringList found;
    Transaction t(c);
    t.setReadOnly(true);
    const QString after = closingDate.toString(QStringLiteral("dd/MM/yyyy"));
    describe(c, t, QStringLiteral("SELECT BON_NUM, BON_DATE FROM BONS WHERE BON_DATE > :D ORDER BY BON_DATE, BON_ID"),
             closingDate, QStringLiteral("pièce(s) datée(s) après le %1 (BONS)").arg(after), found);
    describe(c, t, QStringLiteral("SELECT BON_NUM, BON_DATE FROM OTHERS WHERE BON_DATE > :D ORDER BY BON_DATE, BON_ID"),
             closingDate, QStringLiteral("pièce(s) annexe(s) datée(s) après le %1 (OTHERS)").arg(after), found);
    describe(c, t, QStringLiteral("SELECT FRAIS_ID, FRAIS_DATE FROM FRAIS WHERE FRAIS_DATE > :D ORDER BY FRAIS_DATE, FRAIS_ID"),
             closingDate, QStringLiteral("frais daté(s) après le %1 (FRAIS)").arg(after), found);
    describe(c, t, QStringLiteral("SELECT BON_NUM, BON_DATE FROM BONS WHERE OK = 0 ORDER BY BON_DATE, BON_ID"),
             closingDate, QStringLiteral("pièce(s) en cours de saisie, non validée(s) (BONS)"), found);
    describe(c, t, QStringLiteral("SELECT BON_NUM, BON_DATE FROM OTHERS WHERE OK = 0 ORDER BY BON_DATE, BON_ID"),
             closingDate, QStringLiteral("pièce(s) annexe(s) en cours de saisie, non validée(s) (OTHERS)"), found);
    t.rollback();
    return found;
}

int otherWorkstations(Connection &c)
{
    Transaction t(c);
    t.setReadOnly(true);
    Statement s(c, &t);
    s.setSql(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A"
                            " WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0"));
    const int count = int(s.scalar().toInt());
    t.rollback();
    return count;
}

std::vector<OpeningRow> openingRows(Connection &c)
{
    std::vector<OpeningRow> rows;
    Transaction t(c);
    t.setReadOnly(true);
    for (const int role : {1, 2, 3}) {
        Statement s(c, &t);
        // The balance as the parties' list shows it: debt less receivable for a supplier,
        // receivable less debt otherwise.
        s.setSql(QStringLiteral("SELECT TIERE_ID, COALESCE(T_CREANCE, 0), COALESCE(T_DETTE, 0) FROM TIERS"
                                " WHERE TR = :TR ORDER BY SOCIETE, TIERE_ID"));
        s.setParam(QStringLiteral("TR"), role);
        s.open();
        int number = 0;
        while (s.fetch()) {
            const gc::Money receivable = s.value(1).toMoney();
            const gc::Money debt = s.value(2).toMoney();
            const gc::Money balance = role == 1 ? debt - receivable : receivable - debt;
            if (balance == gc::Money())
                continue;
            OpeningRow r;
            r.tiereId = int(s.value(0).toInt());
            r.bonNum = ++number;
            if (role == 1) {
                r.tp = 1;
                r.amount = balance;
            } else if (role == 2 || balance > gc::Money()) {
                r.tp = 2;
                r.amount = balance;
            } else {
                r.tp = 1;
                r.amount = balance.abs();
            }
            rows.push_back(r);
        }
        s.close();
    }
    t.rollback();
    return rows;
}

ClosingResult closeYear(Connection &c, const QDate &closingDate, int userId, const std::function<void()> &step)
{
    const auto advance = [&] {
        if (step)
            step();
    };
    // Entries made meanwhile on another workstation would be deleted or escape the stock.
    if (otherWorkstations(c) > 0)
        throw ClosingError(QString::fromUtf8(kClosingInUseText));
    const QStringList obstacles = closingObstacles(c, closingDate);
    if (!obstacles.isEmpty())
        throw ClosingError(QStringLiteral("La clôture est refusée, le dossier contient :\r- %1")
                               .arg(obstacles.join(QStringLiteral("\r- "))));

    // The opening rows, kept in TEMPS while the year is emptied.
    const std::vector<OpeningRow> rows = openingRows(c);
    try {
        Transaction t(c);
        run(c, t, QStringLiteral("DELETE FROM TEMPS"));
        int id = 0;
        for (const OpeningRow &r : rows) {
            run(c, t,
                QStringLiteral("INSERT INTO TEMPS (BON_ID, TP, AV, RG, OK, REG_ID, BON_NUM, BON_DATE, HEURE, USER_ID,"
                               " TIERE_ID, MONT_HT_BRUT, MONT_P, FACTURED)"
                               " VALUES (:ID, :TP, 1, 1, 1, 0, :NUM, :D, :H, :U, :T, :M, 0, 0)"),
                {{QStringLiteral("ID"), ++id},
                 {QStringLiteral("TP"), r.tp},
                 {QStringLiteral("NUM"), r.bonNum},
                 {QStringLiteral("D"), closingDate},
                 {QStringLiteral("H"), QTime(0, 30)},
                 {QStringLiteral("U"), userId},
                 {QStringLiteral("T"), r.tiereId},
                 {QStringLiteral("M"), r.amount}});
        }
        t.commit();
    } catch (const std::exception &e) {
        throw ClosingError(QStringLiteral("La clôture n'a pas été faite : les soldes d'ouverture n'ont pas pu être"
                                          " préparés.\r%1").arg(errorText(e)));
    }
    advance();

    // An obsolete trigger of older folders.
    try {
        runCommitted(c, QStringLiteral("DROP TRIGGER TR_MODIF_STOCK_SUP"));
    } catch (const std::exception &) {
    }

    // The deletions, with the stock and balance triggers off: the articles keep the closing
    // stock. The triggers are switched back on whatever happens.
    QString failure;
    try {
        for (const char *trigger : kClosingTriggers)
            runCommitted(c, QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QString::fromLatin1(trigger)));
        Transaction t(c);
        run(c, t, QStringLiteral("DELETE FROM BONS"));
        run(c, t, QStringLiteral("DELETE FROM FRAIS"));
        run(c, t, QStringLiteral("DELETE FROM OTHERS"));
        t.commit();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    QString reactivation;
    for (const char *trigger : kClosingTriggers) {
        try {
            runCommitted(c, QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(QString::fromLatin1(trigger)));
        } catch (const std::exception &e) {
            reactivation += QStringLiteral("\r%1 : %2").arg(QString::fromLatin1(trigger), errorText(e));
        }
    }
    if (!failure.isEmpty())
        throw ClosingError(QStringLiteral("La clôture n'a pas été faite : les pièces de l'exercice sont intactes.\r%1%2")
                               .arg(failure, reactivation));
    if (!reactivation.isEmpty())
        throw ClosingError(QStringLiteral("La clôture a échoué : des déclencheurs n'ont pas pu être réactivés.%1")
                               .arg(reactivation));
    for (const char *generator : {"BONS_BON_ID_GEN", "BONS_LIG_LIG_ID_GEN", "OTHERS_BON_ID_GEN",
                                  "OTHERS_LIG_LIG_ID_GEN", "FRAIS_ID_GEN"}) {
        try {
            c.setGenerator(QString::fromLatin1(generator), 0);
        } catch (const std::exception &) {
        }
    }
    advance();

    // The new year: opening stock, recomputed stocks and balances, the opening rows, the year.
    ClosingResult result;
    try {
        Transaction t(c);
        Statement stockMode(c, &t);
        stockMode.setSql(QStringLiteral("SELECT FIRST 1 STOCK, ANNEE FROM SOCIETE"));
        stockMode.open();
        QString mode;
        int year = 0;
        if (stockMode.fetch()) {
            mode = stockMode.value(0).toString().trimmed();
            year = int(stockMode.value(1).toInt());
        }
        stockMode.close();
        // "2" values the opening stock at the last purchase price; anything else (an empty or
        // unexpected setting) at the weighted average cost, so that the year's stock is never lost.
        if (mode == QLatin1String("2"))
            run(c, t, QStringLiteral("UPDATE ARTICLES SET STOCK_INV = STOCK, PRIX_INV = PRIX0"));
        else
            run(c, t, QStringLiteral("UPDATE ARTICLES SET STOCK_INV = STOCK, PRIX_INV = PMPA"));
        advance();
        run(c, t, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
        run(c, t, QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
        advance();
        run(c, t,
            QStringLiteral("INSERT INTO BONS (TP, BON_NUM, BON_DATE, HEURE, AV, RG, USER_ID, TIERE_ID, REG_ID, MONT_P,"
                           " MONT_HT_BRUT, OK, FACTURED, ESC, MONT_ESCOM, MONT_REMISE, MONT_TVA, TIMBRE, MONT_ACH)"
                           " SELECT TP, BON_NUM, BON_DATE, HEURE, AV, RG, USER_ID, TIERE_ID, REG_ID, MONT_P,"
                           " MONT_HT_BRUT, 1, 0, 0, 0, 0, 0, 0, 0 FROM TEMPS ORDER BY BON_ID"));
        run(c, t, QStringLiteral("DELETE FROM TEMPS"));
        run(c, t, QStringLiteral("UPDATE SOCIETE SET ANNEE = ANNEE + 1"));
        t.commit();
        result.openingRows = int(rows.size());
        result.newYear = year + 1;
    } catch (const std::exception &e) {
        throw ClosingError(QStringLiteral("La clôture a échoué après la suppression des pièces de l'exercice ;"
                                          " les soldes d'ouverture restent dans TEMPS.\r%1").arg(errorText(e)));
    }
    advance();
    return result;
}

} // namespace gc::core
