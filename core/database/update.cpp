#include "core/database/update.h"

#include "core/database/documentedits.h"
#include "core/database/passwordhash.h"
#include "core/database/workstation.h"
#include "core/schema/columns.h"

#include "platform/base/money.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QMap>
#include <QSet>

namespace gc::core {

namespace {

QDate fromText(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy")); }

void reconnect(gc::db::Connection &c)
{
    c.close();
    c.connect();
}

// Runs `sql` in a bulk transaction with :DT bound when it has it; errors ignored.
void runBulk(gc::db::Connection &folder, const QStringList &statements, const QDate &dt = {})
{
    folder.ensureConnected();
    gc::db::Transaction t(folder);
    markBulkTransaction(t);
    for (const QString &sql : statements) {
        try {
            gc::db::Statement s(folder, &t);
            s.setSql(sql);
            if (s.hasParam(QStringLiteral("DT")))
                s.setParam(QStringLiteral("DT"), dt);
            s.execute();
        } catch (const gc::db::DatabaseError &) {
            // A failed statement leaves the transaction usable; the others go on.
        }
    }
    t.commit();
}

} // namespace

void widenLabelKey(gc::db::Connection &folder)
{
    folder.ensureConnected();
    auto scalar = [&](const QString &sql) {
        gc::db::Transaction t(folder);
        gc::db::Statement s(folder, &t);
        s.setSql(sql);
        return s.scalar();
    };
    auto run = [&](const QString &sql) {
        gc::db::Transaction t(folder);
        {
            gc::db::Statement s(folder, &t);
            s.setSql(sql);
            s.execute();
        }
        t.commit();
    };
    const bool narrow =
        scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                              "ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME='BARRES' "
                              "AND RF.RDB$FIELD_NAME='ID' AND F.RDB$FIELD_TYPE=7"))
            .toInt()
        > 0;
    if (!narrow)
        return;
    // The engine changes no column of a key: the key goes while the column is widened, and
    // comes back on the same columns.
    const QString key = scalar(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                              "WHERE RDB$RELATION_NAME='BARRES' AND RDB$CONSTRAINT_TYPE='PRIMARY KEY'"))
                            .toString();
    const QString columns =
        key.isEmpty() ? QString()
                      : scalar(QStringLiteral("SELECT LIST(TRIM(S.RDB$FIELD_NAME), ', ') FROM "
                                              "(SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
                                              "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=C.RDB$INDEX_NAME "
                                              "WHERE C.RDB$CONSTRAINT_NAME='%1' ORDER BY S.RDB$FIELD_POSITION) S")
                                   .arg(key))
                            .toString();
    if (!key.isEmpty())
        run(QStringLiteral("ALTER TABLE BARRES DROP CONSTRAINT %1").arg(key));
    run(QStringLiteral("ALTER TABLE BARRES ALTER ID TYPE INTEGER"));
    run(QStringLiteral("ALTER TABLE BARRES ADD CONSTRAINT %1 PRIMARY KEY (%2)")
            .arg(key.isEmpty() ? QStringLiteral("PK_BARRES") : key,
                 columns.isEmpty() ? QStringLiteral("ID") : columns));
}

QDate programSchemaDate() { return fromText(QString::fromLatin1(kSchemaDateText)); }
QDate recomputeThreshold() { return QDate(2026, 1, 1); }

namespace {

QString markerText(gc::db::Connection &folder)
{
    folder.ensureConnected();
    gc::db::Transaction t(folder);
    gc::db::Statement s(folder, &t);
    // The update's own marker, read below the data module: the company record is not open yet.
    s.setSql(QStringLiteral("SELECT FIRST 1 %1 FROM SOCIETE").arg(QLatin1String(tbl::Societe::Wil)));
    return s.scalar().toString().trimmed();
}

} // namespace

QDate schemaMarker(gc::db::Connection &folder)
{
    // The date, followed by the pending mark when the sole-use step waits.
    const QDate d = fromText(markerText(folder).left(10));
    return d.isValid() ? d : QDate(2000, 1, 1);
}

bool soleUseStepPending(gc::db::Connection &folder)
{
    return markerText(folder).endsWith(QLatin1String(kSoleUsePendingMark).trimmed());
}

void writeSchemaMarker(gc::db::Connection &folder, bool soleUseStepPending)
{
    folder.ensureConnected();
    gc::db::Transaction t(folder);
    {
        gc::db::Statement s(folder, &t);
        s.setSql(QStringLiteral("UPDATE SOCIETE SET %1 = :WIL").arg(QLatin1String(tbl::Societe::Wil)));
        const QString marker = QString::fromLatin1(kSchemaDateText)
                               + (soleUseStepPending ? QString::fromLatin1(kSoleUsePendingMark) : QString());
        s.setParam(QStringLiteral("WIL"), marker);
        s.execute();
    }
    t.commit();
}

int otherAttachments(gc::db::Connection &folder)
{
    folder.ensureConnected();
    gc::db::Transaction t(folder);
    t.setReadOnly(true);
    gc::db::Statement others(folder, &t);
    others.setSql(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A"
                                 " WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0"));
    return int(others.scalar().toInt());
}

void requireSoleUseForUpdate(gc::db::Connection &folder)
{
    if (const int others = otherAttachments(folder); others > 0)
        throw gc::db::ExplainedError(QString::fromUtf8(kUpdateRefusedText),
                                     QStringLiteral("%1 other attachment(s) to the folder database").arg(others));
}

std::vector<DocumentLeftBeingEntered> documentsLeftBeingEntered(gc::db::Connection &folder)
{
    folder.ensureConnected();
    gc::db::Transaction t(folder);
    t.setReadOnly(true);
    gc::db::Statement s(folder, &t);
    s.setSql(QStringLiteral(
        "SELECT B.BON_ID, TRIM(B.PC_NAME), TRIM(T.SOCIETE),"
        " B.MONT_HT_BRUT - COALESCE(B.MONT_REMISE, 0) - COALESCE(B.MONT_ESCOM, 0) + COALESCE(B.MONT_TVA, 0)"
        "   + COALESCE(B.TIMBRE, 0)"
        " FROM BONS B LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID"
        " WHERE B.OK IS DISTINCT FROM 1 AND COALESCE(TRIM(B.PC_NAME), '') <> ''"
        "   AND NOT (B.OK = 0 AND B.MONT_HT_BRUT = 0 AND B.MONT_P = 0)"
        " ORDER BY B.PC_NAME, B.BON_DATE, B.BON_ID"));
    s.open();
    std::vector<DocumentLeftBeingEntered> out;
    while (s.fetch()) {
        DocumentLeftBeingEntered d;
        d.bonId = int(s.value(0).toInt());
        d.workstation = s.value(1).toString();
        d.party = s.value(2).isNull() ? QString() : s.value(2).toString();
        d.amount = s.value(3).isNull() ? gc::Money() : s.value(3).toMoney();
        out.push_back(d);
    }
    return out;
}

QString documentsLeftBeingEnteredText(const std::vector<DocumentLeftBeingEntered> &documents)
{
    if (documents.empty())
        return {};
    // A workstation is named by its host name, as everywhere else; with its id only where two
    // workstations of the list share that host name.
    QMap<QString, QSet<QString>> storedByLabel;
    for (const DocumentLeftBeingEntered &d : documents)
        storedByLabel[workstationLabel(d.workstation).toUpper()].insert(d.workstation.toUpper());
    QString text = QStringLiteral("Documents en cours de saisie laissés non validés, pour leur poste :");
    for (const DocumentLeftBeingEntered &d : documents) {
        const QString label = workstationLabel(d.workstation);
        const QString shown = storedByLabel.value(label.toUpper()).size() > 1 ? d.workstation : label;
        text += QStringLiteral("\r- %1 : %2, %3 DA")
                    .arg(shown, d.party.isEmpty() ? QStringLiteral("sans tiers") : d.party,
                         d.amount.format(gc::kAmountMask));
    }
    return text + QStringLiteral("\rIls seront nommés à la prochaine ouverture de ces postes.");
}

namespace {

// Documents the step left for a sign-in made alone still has to do: the empty ones being
// entered, and those no named workstation will name.
int soleUseWorkLeft(gc::db::Connection &folder)
{
    gc::db::Transaction t(folder);
    gc::db::Statement left(folder, &t);
    left.setSql(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE (OK=0 AND MONT_HT_BRUT=0 AND MONT_P=0)"
                               " OR (OK IS DISTINCT FROM 1 AND COALESCE(TRIM(PC_NAME), '') = '')"));
    return int(left.scalar().toInt());
}

// The update's writers wait a bounded time for another attachment's lock, then fail.
class BoundedLockWait {
public:
    BoundedLockWait(gc::db::Connection *a, gc::db::Connection *b) : a_(a), b_(b)
    {
        for (gc::db::Connection *c : {a_, b_})
            if (c) {
                kept_.push_back(c->lockTimeout());
                c->setLockTimeout(kUpdateLockTimeoutSeconds);
            }
    }
    ~BoundedLockWait()
    {
        std::size_t i = 0;
        for (gc::db::Connection *c : {a_, b_})
            if (c)
                c->setLockTimeout(kept_[i++]);
    }
    BoundedLockWait(const BoundedLockWait &) = delete;
    BoundedLockWait &operator=(const BoundedLockWait &) = delete;

private:
    gc::db::Connection *a_;
    gc::db::Connection *b_;
    std::vector<int> kept_;
};

} // namespace

bool finishSoleUseStep(gc::db::Connection &folder)
{
    folder.ensureConnected();
    if (otherAttachments(folder) > 0)
        return false;
    BoundedLockWait bounded(&folder, nullptr);
    // The documents-being-entered part of step 20 of the run, done only when no other
    // workstation is attached (one may be entering them): the empty ones are deleted, those
    // of no named workstation confirmed through the numbering rule one at a time in date
    // order. A named workstation's are left for its next sign-in, which names them.
    {
        gc::db::Transaction t(folder);
        gc::db::Statement s(folder, &t);
        s.setSql(QStringLiteral("EXECUTE BLOCK AS\n"
                                "DECLARE VARIABLE ID INTEGER;\n"
                                "BEGIN\n"
                                "  IF (NOT EXISTS (SELECT 1 FROM MON$ATTACHMENTS A\n"
                                "                   WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION\n"
                                "                     AND A.MON$SYSTEM_FLAG = 0)) THEN\n"
                                "  BEGIN\n"
                                "    DELETE FROM BONS B WHERE B.OK=0 AND B.MONT_HT_BRUT=0 AND B.MONT_P=0;\n"
                                "    FOR SELECT BON_ID FROM BONS\n"
                                "         WHERE OK IS DISTINCT FROM 1 AND COALESCE(TRIM(PC_NAME), '') = ''\n"
                                "         ORDER BY BON_DATE, HEURE, BON_ID\n"
                                "          INTO :ID\n"
                                "    DO\n"
                                "      UPDATE BONS SET OK = 1 WHERE BON_ID = :ID;\n"
                                "  END\n"
                                "END"));
        s.execute();
        t.commit();
    }
    return soleUseWorkLeft(folder) == 0;
}

// Each statement also asks for the rows that still owe a validation level, which every row it
// changes does: the index on that level (IDX_BONS_VALID_DUE) keeps the work to those rows
// instead of every document of the folder. "BON_DATE + 0" keeps the date index, whose range
// would cover nearly every document, out of the plan.
void runDailyValidation(gc::db::Connection &folder, const QDate &today)
{
    const QString due = QStringLiteral("IIF(NBL > 0, 3, IIF(NBP > 0, 2, 1)) - COALESCE(VALID, 0) > 0");
    runBulk(
        folder,
        {QStringLiteral("UPDATE BONS SET VALID = 1 WHERE %1 AND BON_DATE + 0 < :DT AND (VALID < 1 OR VALID IS NULL)")
             .arg(due),
         QStringLiteral("UPDATE BONS SET VALID = 2 WHERE %1 AND BON_DATE + 0 <= :DT AND NBP > 0 AND VALID < 2")
             .arg(due),
         QStringLiteral("UPDATE BONS SET VALID = 3 WHERE %1 AND BON_DATE + 0 <= :DT AND NBL > 0 AND VALID < 3")
             .arg(due)},
        today);
}

QString lineDatesStatement()
{
    return QStringLiteral("UPDATE BONS_LIG G SET G.BON_DATE = (SELECT B.BON_DATE FROM BONS B WHERE B.BON_ID=G.BON_ID) "
                          "WHERE G.BON_DATE IS NULL");
}

void fillLineDates(gc::db::Transaction &transaction)
{
    gc::db::Statement s(transaction.connection(), &transaction);
    s.setSql(lineDatesStatement());
    s.execute();
}

void fillLineDates(gc::db::Connection &folder)
{
    folder.ensureConnected();
    gc::db::Transaction t(folder);
    markBulkTransaction(t);
    fillLineDates(t);
    t.commit();
}

QStringList columnRepairSections()
{
    return {QStringLiteral("TR_BONS"),    QStringLiteral("TR_LIG"),   QStringLiteral("SOCIETE"),
            QStringLiteral("TIERS"),      QStringLiteral("ARTICLES"), QStringLiteral("ART_LIG"),
            QStringLiteral("PARAMS"),     QStringLiteral("BCM"),      QStringLiteral("SIDE_DOCUMENTS"),
            QStringLiteral("WEB_ORDERS"), QStringLiteral("VENTES")};
}

SchemaRunResult repairColumns(gc::db::Connection &folder, const QString &section, gc::db::Connection *params)
{
    if (!columnRepairSections().contains(section))
        throw gc::db::UsageError(QStringLiteral("Réparation inconnue : %1").arg(section));
    SchemaTargets targets;
    targets.gestion = &folder;
    targets.params = params;
    SchemaRunner runner(targets);
    return runner.run(schemaScript(QStringLiteral("gestion/update/column_repair.sql")), section);
}

void openWithRepair(const std::function<void()> &open, gc::db::Connection &folder, const QString &section,
                    gc::db::Connection *params)
{
    try {
        open();
        return;
    } catch (const gc::db::DatabaseError &) { }
    repairColumns(folder, section, params);
    open();
}

SchemaRunResult runRecompute(gc::db::Connection &folder)
{
    SchemaTargets targets;
    targets.gestion = &folder;
    SchemaRunner runner(targets);
    return runner.run(schemaScript(QStringLiteral("gestion/update/recompute.sql")), QStringLiteral("run-recompute"));
}

void runFullRecompute(gc::db::Connection &folder)
{
    SchemaTargets targets;
    targets.gestion = &folder;
    SchemaRunner runner(targets);
    runner.setAllStrict(true);
    runner.run(schemaScript(QStringLiteral("gestion/update/recompute.sql")), QStringLiteral("full-recompute"));
}

UpdateRunResult runSchemaUpdate(gc::db::Connection &folder, gc::db::Connection *sysco, const UpdateRunOptions &options)
{
    UpdateRunResult result;
    folder.ensureConnected();
    if (sysco) {
        try {
            sysco->ensureConnected();
        } catch (const gc::db::DatabaseError &) {
            sysco = nullptr; // a folder without a print log is updated without it
        }
    }
    BoundedLockWait bounded(&folder, sysco);
    SchemaTargets targets;
    targets.gestion = &folder;
    targets.sysco = sysco;
    SchemaRunner runner(targets);
    const QString script = schemaScript(QStringLiteral("gestion/update/update_run.sql"));
    const int stepCount = scriptStepCount(script);
    runner.onStep = [&](int step) {
        if (options.progress)
            options.progress(step, stepCount);
    };
    runner.onAction = [&](const QString &action, int) {
        if (action == QLatin1String("show-progress")) {
            if (options.notice)
                options.notice(QString::fromUtf8(kUpdateRunningText));
        } else if (action == QLatin1String("reconnect")) {
            reconnect(folder);
        } else if (action == QLatin1String("daily-validation")) {
            runDailyValidation(folder, options.today);
        } else if (action == QLatin1String("open-societe-with-repair")) {
            repairColumns(folder, QStringLiteral("SOCIETE"));
        } else if (action == QLatin1String("recompute-offer")) {
            if (schemaMarker(folder) < recomputeThreshold()) {
                result.recomputeOffered = true;
                if (options.confirmRecompute && options.confirmRecompute()) {
                    runRecompute(folder);
                    result.recomputed = true;
                }
            }
        } else if (action == QLatin1String("widen-label-key")) {
            widenLabelKey(folder);
        } else if (action == QLatin1String("notice-done")) {
            if (options.notice)
                options.notice(QString::fromUtf8(kUpdateDoneText));
        } else {
            throw gc::db::UsageError(QStringLiteral("Action inconnue de la mise à jour : %1").arg(action));
        }
    };
    int step = 0;
    auto stepWatch = runner.onStep;
    runner.onStep = [&](int s) {
        step = s;
        stepWatch(s);
    };
    try {
        result.statements = runner.run(script);
    } catch (const UpdateAborted &) {
        throw;
    } catch (const gc::db::DatabaseError &e) {
        throw UpdateAborted(step, e);
    }
    folder.ensureConnected();
    // The security passwords an older folder keeps in clear are hashed, as a new folder's are
    // (tried again at each opening when this fails).
    for (const char *column : {"PASSE", "PASSE2"}) {
        try {
            hashClearPasswords(folder, QStringLiteral("SOCIETE"), QString::fromLatin1(column));
        } catch (const gc::db::DatabaseError &) { }
    }
    result.waitsForSoleUse = soleUseWorkLeft(folder) > 0;
    result.leftBeingEntered = documentsLeftBeingEntered(folder);
    if (!result.leftBeingEntered.empty() && options.notice)
        options.notice(documentsLeftBeingEnteredText(result.leftBeingEntered));
    return result;
}

void ensureSignInIndexes(gc::db::Connection &folder)
{
    folder.ensureConnected();
    // An index is made with the table to itself: a workstation holding it makes the creation
    // fail after a few seconds instead of holding the sign-in.
    BoundedLockWait bounded(&folder, nullptr);
    static const std::pair<const char *, const char *> indexes[] = {
        {"IDX_BONS_OK_PC", "CREATE INDEX IDX_BONS_OK_PC ON BONS (OK, PC_NAME, RG)"},
        {"IDX_BONS_ES", "CREATE INDEX IDX_BONS_ES ON BONS (ES)"},
    };
    for (const auto &[name, sql] : indexes) {
        bool present = true;
        {
            gc::db::Transaction t(folder);
            gc::db::Statement s(folder, &t);
            s.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"));
            s.setParam(QStringLiteral("N"), QString::fromLatin1(name));
            present = s.scalar().toInt() > 0;
        }
        if (present)
            continue;
        try {
            gc::db::Transaction t(folder);
            {
                gc::db::Statement s(folder, &t);
                s.setSql(QString::fromLatin1(sql));
                s.execute();
            }
            t.commit();
        } catch (const gc::db::DatabaseError &) {
            // Another workstation holding the table: the next sign-in tries again.
        }
    }
    try {
        ensureDocumentEditsTable(folder);
    } catch (const gc::db::DatabaseError &) {
        // Tried again at the next sign-in; until then a modification is not marked.
    }
}

bool updateFolderIfNeeded(gc::db::Connection &folder, gc::db::Connection *sysco, const UpdateRunOptions &options)
{
    folder.ensureConnected();
    const bool runNeeded = schemaMarker(folder) < programSchemaDate();
    // Not started while another workstation is attached (it would wait for it, or stop half
    // done). Refused before anything is made, so that the refusal never waits on its tables.
    if (runNeeded)
        requireSoleUseForUpdate(folder);
    // Folders already at this release's date get the indexes the sign-in reads through.
    ensureSignInIndexes(folder);
    if (!runNeeded) {
        // Only the step left for a sign-in made alone, when it waits; the rest of the run is done.
        if (!soleUseStepPending(folder))
            return false;
        if (finishSoleUseStep(folder))
            writeSchemaMarker(folder);
        return true;
    }
    const UpdateRunResult result = runSchemaUpdate(folder, sysco, options);
    repairColumns(folder, QStringLiteral("SOCIETE"));
    writeSchemaMarker(folder, result.waitsForSoleUse);
    return true;
}

} // namespace gc::core
