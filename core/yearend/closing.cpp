#include "core/yearend/closing.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/database/documentedits.h"
#include "core/database/schemarunner.h"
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
            examples << QStringLiteral("n° %1 du %2")
                            .arg(s.value(0).toString(), s.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    s.close();
    if (count > 0)
        out << QStringLiteral("%1 %2 : %3%4")
                   .arg(count)
                   .arg(what, examples.join(QStringLiteral(", ")),
                        count > examples.size() ? QStringLiteral(", ...") : QString());
}

} // namespace

QDate proposedClosingDate(int fiscalYear) { return QDate(fiscalYear + 1, 1, 1); }

QString closingDateProblem(const QDate &closingDate, int fiscalYear)
{
    if (fiscalYear <= 0)
        return QStringLiteral("La clôture est refusée : l'exercice du dossier n'est pas renseigné (Societé).");
    if (!closingDate.isValid() || closingDate.year() != fiscalYear + 1)
        return QStringLiteral(
                   "La date de clôture doit être dans l'exercice %1 qu'elle ouvre (du 01/01/%1 au 31/12/%1) :"
                   " les soldes reportés de l'exercice %2 y sont datés.")
            .arg(fiscalYear + 1)
            .arg(fiscalYear);
    return {};
}

int folderFiscalYear(Connection &c) { return Company::stored(c).fiscalYear(); }

QStringList closingObstacles(Connection &c, const QDate &closingDate)
{
    QStringList found;
    Transaction t(c);
    t.setReadOnly(true);
    // Everything dated after the closed year, the new year's first days included, would go.
    const QDate yearEnd(closingDate.year() - 1, 12, 31);
    const QString after = yearEnd.toString(QStringLiteral("dd/MM/yyyy"));
    describe(c, t, QStringLiteral("SELECT BON_NUM, BON_DATE FROM BONS WHERE BON_DATE > :D ORDER BY BON_DATE, BON_ID"),
             yearEnd, QStringLiteral("pièce(s) datée(s) après le %1 (BONS)").arg(after), found);
    describe(c, t, QStringLiteral("SELECT BON_NUM, BON_DATE FROM OTHERS WHERE BON_DATE > :D ORDER BY BON_DATE, BON_ID"),
             yearEnd, QStringLiteral("pièce(s) annexe(s) datée(s) après le %1 (OTHERS)").arg(after), found);
    describe(
        c, t,
        QStringLiteral("SELECT FRAIS_ID, FRAIS_DATE FROM FRAIS WHERE FRAIS_DATE > :D ORDER BY FRAIS_DATE, FRAIS_ID"),
        yearEnd, QStringLiteral("frais daté(s) après le %1 (FRAIS)").arg(after), found);
    describe(c, t, QStringLiteral("SELECT BON_NUM, BON_DATE FROM BONS WHERE OK = 0 ORDER BY BON_DATE, BON_ID"),
             closingDate, QStringLiteral("pièce(s) en cours de saisie, non validée(s) (BONS)"), found);
    describe(c, t, QStringLiteral("SELECT BON_NUM, BON_DATE FROM OTHERS WHERE OK = 0 ORDER BY BON_DATE, BON_ID"),
             closingDate, QStringLiteral("pièce(s) annexe(s) en cours de saisie, non validée(s) (OTHERS)"), found);
    t.rollback();
    // A modification left unfinished on a workstation is settled at that workstation's next
    // sign-in: the closing would take the document as it stands, half modified.
    for (const MarkedDocument &m : documentsModifiedElsewhere(c, QString()))
        found << documentBeingModifiedText(m.workstation) + QStringLiteral(" (bon n° %1)").arg(m.number);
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
    Transaction t(c);
    t.setReadOnly(true);
    std::vector<OpeningRow> rows = openingRows(c, t);
    t.rollback();
    return rows;
}

std::vector<OpeningRow> openingRows(Connection &c, Transaction &t)
{
    std::vector<OpeningRow> rows;
    // An annex (a shop of the business) carries its balance like a customer: what it owes for
    // the transfers it received, or, when it paid more, what is owed to it.
    for (const PartyRole role : {PartyRole::Supplier, PartyRole::Customer, PartyRole::Both, PartyRole::Annex}) {
        Statement s(c, &t);
        // The balance as the parties' list shows it: debt less receivable for a supplier,
        // receivable less debt otherwise.
        s.setSql(QStringLiteral("SELECT TIERE_ID, COALESCE(T_CREANCE, 0), COALESCE(T_DETTE, 0) FROM TIERS"
                                " WHERE TR = :TR ORDER BY SOCIETE, TIERE_ID"));
        s.setParam(QStringLiteral("TR"), code(role));
        s.open();
        int number = 0;
        while (s.fetch()) {
            const gc::Money receivable = s.value(1).toMoney();
            const gc::Money debt = s.value(2).toMoney();
            const gc::Money balance = role == PartyRole::Supplier ? debt - receivable : receivable - debt;
            if (balance == gc::Money())
                continue;
            OpeningRow r;
            r.tiereId = int(s.value(0).toInt());
            r.bonNum = ++number;
            if (role == PartyRole::Supplier) {
                r.tp = DocKind::Purchase;
                r.amount = balance;
            } else if (role == PartyRole::Annex && balance > gc::Money()) {
                r.tp = DocKind::Annex;
                r.amount = balance;
            } else if (role == PartyRole::Customer || balance > gc::Money()) {
                r.tp = DocKind::Sale;
                r.amount = balance;
            } else {
                r.tp = DocKind::Purchase;
                r.amount = balance.abs();
            }
            rows.push_back(r);
        }
        s.close();
    }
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
    if (const QString problem = closingDateProblem(closingDate, folderFiscalYear(c)); !problem.isEmpty())
        throw ClosingError(problem);
    const QStringList obstacles = closingObstacles(c, closingDate);
    if (!obstacles.isEmpty())
        throw ClosingError(QStringLiteral("La clôture est refusée, le dossier contient :\r- %1")
                               .arg(obstacles.join(QStringLiteral("\r- "))));

    // An obsolete trigger of older folders, blind to the bulk transaction below.
    try {
        runCommitted(c, QStringLiteral("DROP TRIGGER TR_MODIF_STOCK_SUP"));
    } catch (const std::exception &) { }

    // The whole closing is one transaction: the engine keeps either the year as it was or
    // the new year, whatever stops the program on the way. The transaction is a bulk one: the
    // bookkeeping triggers leave it alone, and only it, instead of being switched off for
    // every workstation; the stocks, costs and balances are counted in full inside it.
    ClosingResult result;
    int openings = 0;
    try {
        Transaction t(c);
        markBulkTransaction(t);

        // The year's own figures, counted from its documents: the opening stock and cost of
        // the new year are taken from them, never from a figure left stale. The cost walk
        // covers the articles bought during the year; the others keep the cost they were given.
        run(c, t, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
        run(c, t,
            QStringLiteral("EXECUTE BLOCK AS DECLARE A INTEGER; BEGIN"
                           " FOR SELECT DISTINCT L.ART_ID FROM BONS_LIG L WHERE L.TP = 1 AND L.ART_ID IS NOT NULL"
                           " INTO :A DO EXECUTE PROCEDURE PMP_WALK(:A, 0); END"));
        run(c, t, QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
        const std::vector<OpeningRow> rows = openingRows(c, t);
        advance();

        run(c, t, QStringLiteral("DELETE FROM BONS"));
        run(c, t, QStringLiteral("DELETE FROM FRAIS"));
        run(c, t, QStringLiteral("DELETE FROM OTHERS"));
        run(c, t, QStringLiteral("DELETE FROM TEMPS"));
        advance();

        // The new year: opening stock, recomputed stocks and balances, the opening rows, the year.
        const Company company = Company::stored(c, &t);
        const QString mode = company.costBasis().trimmed();
        const int year = company.fiscalYear();
        // "2" values the opening stock at the last purchase price; anything else (an empty or
        // unexpected setting) at the weighted average cost, so that the year's stock is never lost.
        if (mode == QLatin1String("2"))
            run(c, t, QStringLiteral("UPDATE ARTICLES SET STOCK_INV = STOCK, PRIX_INV = PRIX0"));
        else
            run(c, t, QStringLiteral("UPDATE ARTICLES SET STOCK_INV = STOCK, PRIX_INV = PMPA"));
        advance();

        // The opening rows take the first numbers: the deleted rows' numbers are free again in
        // this transaction, and the generator follows once it is committed.
        for (const OpeningRow &r : rows) {
            run(c, t,
                QStringLiteral(
                    "INSERT INTO BONS (BON_ID, TP, BON_NUM, BON_DATE, HEURE, AV, RG, USER_ID, TIERE_ID, REG_ID,"
                    " MONT_P, MONT_HT_BRUT, OK, FACTURED, ESC, MONT_ESCOM, MONT_REMISE, MONT_TVA, TIMBRE, MONT_ACH)"
                    " VALUES (:ID, :TP, :NUM, :D, :H, 1, 1, :U, :T, 0 /* PaymentMode::Balance */, 0, :M, 1, 0, 0, 0, 0, 0, 0, 0)"),
                {{QStringLiteral("ID"), ++openings},
                 {QStringLiteral("TP"), code(r.tp)},
                 {QStringLiteral("NUM"), r.bonNum},
                 {QStringLiteral("D"), closingDate},
                 {QStringLiteral("H"), QTime(0, 30)},
                 {QStringLiteral("U"), userId},
                 {QStringLiteral("T"), r.tiereId},
                 {QStringLiteral("M"), r.amount}});
        }
        run(c, t, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
        run(c, t, QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T_ALL"));
        run(c, t, QStringLiteral("UPDATE SOCIETE SET ANNEE = ANNEE + 1"));
        advance();
        t.commit();
        result.openingRows = openings;
        result.newYear = year + 1;
    } catch (const std::exception &e) {
        throw ClosingError(QStringLiteral("La clôture n'a pas été faite : les pièces de l'exercice sont intactes.\r%1")
                               .arg(errorText(e)));
    }

    // Numbering starts again after the opening rows. Generators stand outside transactions:
    // set only now, so that an interrupted closing never hands out a number still in use.
    const std::pair<const char *, int> generators[] = {{"BONS_BON_ID_GEN", openings},
                                                       {"BONS_LIG_LIG_ID_GEN", 0},
                                                       {"OTHERS_BON_ID_GEN", 0},
                                                       {"OTHERS_LIG_LIG_ID_GEN", 0},
                                                       {"FRAIS_ID_GEN", 0}};
    for (const auto &[generator, value] : generators) {
        try {
            c.setGenerator(QString::fromLatin1(generator), value);
        } catch (const std::exception &) { }
    }
    advance();
    return result;
}

} // namespace gc::core
