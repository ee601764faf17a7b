// The schema update run, the recomputations and the open-time column repair, on a folder
// database in the layout of an older release.
#include "core/database/schema.h"
#include "core/database/schemarunner.h"
#include "core/database/update.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/core/coretestsupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <numeric>
#include <set>

using namespace gc::test;

namespace {

const QDate kToday(2026, 5, 4);

struct LegacyFolder {
    TempDir dir;
    gc::db::Connection gestion;
    gc::db::Connection sysco;
    LegacyFolder()
    {
        createLegacyFolder(dir.filePath(QStringLiteral("GESTION.FDB")), dir.filePath(QStringLiteral("SYSCO.GDB")));
        openDatabase(gestion, dir.filePath(QStringLiteral("GESTION.FDB")));
        openDatabase(sysco, dir.filePath(QStringLiteral("SYSCO.GDB")));
    }
};

void exec(gc::db::Connection &c, const QString &sql)
{
    gc::db::Transaction t(c);
    {
        gc::db::Statement s(c, &t);
        s.setSql(sql);
        s.execute();
    }
    t.commit();
}

gc::core::UpdateRunOptions options(bool recompute = true)
{
    gc::core::UpdateRunOptions o;
    o.today = kToday;
    o.confirmRecompute = [recompute] { return recompute; };
    return o;
}

// Rows the run may change, to compare two states of one folder.
QStringList businessRows(gc::db::Connection &g)
{
    QStringList rows;
    for (const auto &[table, key] : {std::pair {"BONS", "BON_ID"},
                                     {"BONS_LIG", "LIG_ID"},
                                     {"TIERS", "TIERE_ID"},
                                     {"ARTICLES", "ART_ID"},
                                     {"SOCIETE", "NOM"},
                                     {"OTHERS", "BON_ID"},
                                     {"NUM_LOCK", "TBL, TP, ES"}})
        rows += tableRows(g, QString::fromUtf8(table), QString::fromUtf8(key));
    return rows;
}

TEST(UpdateRun, BringsALegacyFolderToTheLayoutOfANewOne)
{
    LegacyFolder legacy;
    std::vector<int> steps;
    std::set<int> totals;
    QStringList notices;
    auto o = options();
    o.progress = [&](int step, int total) {
        totals.insert(total);
        steps.push_back(step);
    };
    o.notice = [&](const QString &text) { notices.append(text); };
    ASSERT_TRUE(gc::core::updateFolderIfNeeded(legacy.gestion, &legacy.sysco, o));
    // Every step of the script in order, each out of the number of steps the script holds.
    std::vector<int> everyStep(
        gc::core::scriptStepCount(gc::core::schemaScript(QStringLiteral("gestion/update/update_run.sql"))));
    std::iota(everyStep.begin(), everyStep.end(), 1);
    EXPECT_GE(everyStep.size(), 27u);
    EXPECT_EQ(steps, everyStep);
    EXPECT_EQ(totals, std::set<int> {int(everyStep.size())});
    // The sale POSTE2 left being entered is named to the administrator, not confirmed.
    EXPECT_EQ(notices,
              QStringList({QStringLiteral("Mise à jour en cours"), QStringLiteral("Mise a jour - bien installée -"),
                           QStringLiteral("Documents en cours de saisie laissés non validés, pour leur poste :\r"
                                          "- POSTE2 : CLIENT B, 180.00 DA\r"
                                          "Ils seront nommés à la prochaine ouverture de ces postes.")}));
    EXPECT_EQ(gc::core::schemaMarker(legacy.gestion), gc::core::programSchemaDate());

    TestInstallation fresh;
    gc::db::Connection g;
    openDatabase(g, fresh.gestion());
    EXPECT_EQ(snapshotDiff(schemaSnapshot(legacy.gestion), schemaSnapshot(g)), "");
    gc::db::Connection s;
    openDatabase(s, fresh.sysco());
    // The old key generator of the print log is left in place (the run does not drop it).
    const QStringList oldLog = schemaSnapshot(legacy.sysco).filter(QRegularExpression(QStringLiteral("^(?!GEN )")));
    EXPECT_EQ(snapshotDiff(oldLog, schemaSnapshot(s)), "");
    // The print log's columns are in the order of a new one, its key first.
    const QString order =
        QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME"
                       " FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'IMP' ORDER BY RDB$FIELD_POSITION)");
    EXPECT_EQ(queryText(legacy.sysco, order), queryText(s, order));
    EXPECT_TRUE(queryText(s, order).startsWith(QLatin1String("BON_ID,IMP_DATE,IMP_TIME,")));
}

TEST(UpdateRun, ChangesTheDataOfALegacyFolderAsExpected)
{
    LegacyFolder legacy;
    bool asked = false;
    auto o = options();
    o.confirmRecompute = [&] { return asked = true; };
    const auto result = gc::core::runSchemaUpdate(legacy.gestion, &legacy.sysco, o);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(result.recomputeOffered);
    EXPECT_TRUE(result.recomputed);
    // The run itself leaves the marker to its caller.
    EXPECT_EQ(gc::core::schemaMarker(legacy.gestion), QDate(2020, 7, 27));

    gc::db::Connection &g = legacy.gestion;
    const struct {
        const char *sql;
        const char *expected;
    } checks[] = {
        // The empty document being entered is gone; the payment row is confirmed, the sale POSTE2
        // left being entered stays so for that workstation's next sign-in.
        {"SELECT LIST(BON_ID, ',') FROM (SELECT BON_ID FROM BONS ORDER BY BON_ID)", "1,2,3,5"},
        {"SELECT LIST(BON_ID || ':' || OK, ',') FROM (SELECT * FROM BONS ORDER BY BON_ID)", "1:1,2:1,3:0,5:1"},
        // The delivery-note counter kept its values under its new name.
        {"SELECT NBL FROM BONS WHERE BON_ID = 2", "2"},
        {"SELECT COUNT(*) FROM BONS WHERE ES IS NULL OR ECHEANCE IS NULL OR ESCTTC IS NULL", "0"},
        // Daily validation with the run's date: older rows 1, printed delivery note 3.
        {"SELECT LIST(VALID, ',') FROM (SELECT VALID FROM BONS ORDER BY BON_ID)", "1,3,1,1"},
        {"SELECT COUNT(*) FROM BONS WHERE TIMBRE <> 0 AND REG_ID <> 2", "0"},
        // Line dates come from their document.
        {"SELECT COUNT(*) FROM BONS_LIG L JOIN BONS B ON B.BON_ID = L.BON_ID WHERE L.BON_DATE IS DISTINCT FROM B.BON_DATE",
         "0"},
        {"SELECT USER_ID2 FROM TIERS WHERE TIERE_ID = 2", "3"},
        {"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TIERS' AND RDB$FIELD_NAME = 'USER_ID'",
         "0"},
        {"SELECT COMPTE FROM SOCIETE", "RIB 0001"},
        // Balances recomputed by the offered recomputation.
        {"SELECT T_DETTE FROM TIERS WHERE TIERE_ID = 1", "2261"},
        {"SELECT COUNT(*) FROM BONS WHERE SLD IS NULL AND OK = 1", "0"},
        // No trigger left switched off.
        {"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_INACTIVE = 1", "0"},
        // Cash-book exits kept under the column's new name.
        {"SELECT COUNT(*) FROM CAISSE WHERE CAIS_ID = 2 AND MONT_RET = 1250.50", "1"},
        {"SELECT COUNT(*) FROM CAISSE WHERE CAIS_ID = 1 AND MONT_RET IS NULL AND MONT_DEBUT = 5000", "1"},
    };
    for (const auto &c : checks)
        EXPECT_EQ(queryText(g, QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;

    // A region added after the run takes the key after the folder's regions.
    exec(g, QStringLiteral("INSERT INTO REGIONS (LIBELET) VALUES ('EST')"));
    EXPECT_EQ(queryText(g, QStringLiteral(
                               "SELECT LIST(REG_ID || LIBELET, ',') FROM (SELECT * FROM REGIONS ORDER BY REG_ID)")),
              QStringLiteral("1NORD,2SUD,3EST"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT GEN_ID(REGIONS_REG_ID_GEN, 0) FROM RDB$DATABASE")),
              QStringLiteral("3"));

    // The print log lost its rows before 2024 and its generated key.
    EXPECT_EQ(tableRows(legacy.sysco, QStringLiteral("IMP"), QStringLiteral("IMP_DATE")).size(), 2);
    EXPECT_EQ(queryText(legacy.sysco, QStringLiteral("SELECT MIN(IMP_DATE) FROM IMP")), QStringLiteral("02/01/2024"));
    EXPECT_FALSE(legacy.sysco.columnExists(QStringLiteral("IMP"), QStringLiteral("IMP_ID")));
    EXPECT_TRUE(legacy.sysco.columnExists(QStringLiteral("IMP"), QStringLiteral("USER_NAME")));
}

TEST(UpdateRun, CashBookExitsMoveToTheNewColumnWhenBothExist)
{
    LegacyFolder legacy;
    gc::db::Connection &g = legacy.gestion;
    exec(g, QStringLiteral("ALTER TABLE CAISSE ADD MONT_RET MONY"));
    exec(g, QStringLiteral("INSERT INTO CAISSE (CAIS_ID, MONT_RET, MONT_RETIR) VALUES (3, 75, NULL)"));
    gc::core::runSchemaUpdate(g, &legacy.sysco, options());
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT LIST(CAIS_ID || '=' || COALESCE(CAST(MONT_RET * 100 AS BIGINT), 0)"
                                          " || '/' || COALESCE(CAST(MONT_RETIR * 100 AS BIGINT), 0), ',')"
                                          " FROM (SELECT * FROM CAISSE ORDER BY CAIS_ID)")),
              QStringLiteral("1=0/0,2=125050/0,3=7500/0"));
}

TEST(UpdateRun, ASecondRunChangesNothing)
{
    LegacyFolder legacy;
    ASSERT_TRUE(gc::core::updateFolderIfNeeded(legacy.gestion, &legacy.sysco, options()));
    const QStringList schema = schemaSnapshot(legacy.gestion);
    const QStringList rows = businessRows(legacy.gestion);
    const QStringList log = tableRows(legacy.sysco, QStringLiteral("IMP"), QStringLiteral("IMP_DATE, IMP_TIME"));
    const QStringList logSchema = schemaSnapshot(legacy.sysco);

    // F11 on an up-to-date folder: no recomputation offered, nothing changed.
    const auto second = gc::core::runSchemaUpdate(legacy.gestion, &legacy.sysco, options());
    EXPECT_FALSE(second.recomputeOffered);
    EXPECT_EQ(snapshotDiff(schemaSnapshot(legacy.gestion), schema), "");
    EXPECT_EQ(snapshotDiff(businessRows(legacy.gestion), rows), "");
    EXPECT_EQ(tableRows(legacy.sysco, QStringLiteral("IMP"), QStringLiteral("IMP_DATE, IMP_TIME")), log);
    EXPECT_EQ(snapshotDiff(schemaSnapshot(legacy.sysco), logSchema), "");
}

// Documents still being entered by no named workstation are confirmed by the run through the
// numbering rule, in date order, and only while no other workstation is attached (it may be
// entering them). Those of a named workstation are never confirmed: that workstation's next
// sign-in names them, and the run lists them (workstation, party, amount).
TEST(UpdateRun, ConfirmsOnlyUnnamedDocumentsBeingEnteredAndOnlyWhenAlone)
{
    LegacyFolder legacy;
    gc::db::Connection &g = legacy.gestion;
    // A second sale being entered, dated before document 3 but keyed after it, with a stale
    // number and no workstation's name (an older release's).
    exec(g, QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, BON_NUM, BON_DATE, TIERE_ID, REG_ID, OK, NIMP, PC_NAME,"
                           " MONT_HT_BRUT, MONT_P) VALUES (6, 2, 0, 2, '2020-03-04', 2, 1, 0, 0, NULL, 120, 0)"));
    exec(g,
         QStringLiteral("INSERT INTO BONS_LIG (BON_ID, LIG_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, PMPA)"
                        " VALUES (6, 5, NULL, 2, 1, 0, 2, 2, 60, 0, 40)"));
    const QString entered = QStringLiteral("SELECT LIST(BON_ID || ':' || OK || ':' || BON_NUM, ',')"
                                           " FROM (SELECT * FROM BONS WHERE BON_ID IN (3, 6) ORDER BY BON_ID)");
    const QString sameNumber = QStringLiteral("SELECT COUNT(*) FROM (SELECT TP, ES, BON_NUM FROM BONS"
                                              " WHERE OK = 1 AND RG = 0 GROUP BY TP, ES, BON_NUM HAVING COUNT(*) > 1)");
    auto listed = [](const gc::core::UpdateRunResult &r) {
        QStringList out;
        for (const auto &d : r.leftBeingEntered)
            out << QStringLiteral("%1 %2 %3 %4").arg(d.bonId).arg(d.workstation, d.party, d.amount.toFixed(2));
        return out;
    };

    {
        gc::db::Connection other; // another workstation
        openDatabase(other, legacy.dir.filePath(QStringLiteral("GESTION.FDB")));
        EXPECT_EQ(queryText(other, QStringLiteral("SELECT COUNT(*) FROM BONS")), QStringLiteral("6"));
        const auto r = gc::core::runSchemaUpdate(g, &legacy.sysco, options());
        EXPECT_EQ(queryText(g, entered), QStringLiteral("3:0:2,6:0:2"));
        EXPECT_EQ(queryText(g, sameNumber), QStringLiteral("0"));
        EXPECT_TRUE(r.waitsForSoleUse);
        EXPECT_EQ(listed(r), QStringList {QStringLiteral("3 POSTE2 CLIENT B 180.00")});
    }

    // Alone: the unnamed one takes the next number of its kind and series; POSTE2's stays.
    const auto r = gc::core::runSchemaUpdate(g, &legacy.sysco, options());
    EXPECT_EQ(queryText(g, entered), QStringLiteral("3:0:2,6:1:2"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT BON_NUM FROM BONS WHERE BON_ID = 2")), QStringLiteral("1"));
    EXPECT_EQ(queryText(g, sameNumber), QStringLiteral("0"));
    EXPECT_FALSE(r.waitsForSoleUse);
    EXPECT_EQ(listed(r), QStringList {QStringLiteral("3 POSTE2 CLIENT B 180.00")});
    // Numbered through the numbering trigger, which takes the lock row of the kind and series.
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT COUNT(*) FROM NUM_LOCK WHERE TBL = 'BONS' AND TP = 2")),
              QStringLiteral("1"));
}

// While another workstation is attached the sign-in does not start the run (it needs the
// documents' tables to itself): it says so in French and changes nothing.
TEST(UpdateRun, SignInRefusesTheRunWhileAnotherWorkstationIsAttached)
{
    LegacyFolder legacy;
    gc::db::Connection &g = legacy.gestion;
    // The documents and the keys of the tables: what a run started beside it would change.
    const auto state = [&g] {
        return tableRows(g, QStringLiteral("BONS"), QStringLiteral("BON_ID"))
               + queryRows(g, QStringLiteral("SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS"
                                             " WHERE RDB$RELATION_NAME IN ('BONS', 'BONS_LIG', 'ARTICLES')"
                                             " ORDER BY RDB$CONSTRAINT_NAME"));
    };
    const QStringList rows = state();
    int steps = 0;
    gc::core::UpdateRunOptions o = options();
    o.progress = [&steps](int, int) { ++steps; };
    {
        gc::db::Connection other;
        openDatabase(other, legacy.dir.filePath(QStringLiteral("GESTION.FDB")));
        try {
            gc::core::updateFolderIfNeeded(g, &legacy.sysco, o);
            ADD_FAILURE() << "the run started beside another workstation";
        } catch (const gc::db::ExplainedError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(gc::core::kUpdateRefusedText));
        }
        EXPECT_EQ(steps, 0);
        EXPECT_EQ(state(), rows);
        EXPECT_EQ(gc::core::schemaMarker(g), QDate(2020, 7, 27));
    }
    EXPECT_TRUE(gc::core::updateFolderIfNeeded(g, &legacy.sysco, o));
    EXPECT_GT(steps, 20);
    EXPECT_EQ(gc::core::schemaMarker(g), gc::core::programSchemaDate());
}

// A workstation that signs in while the run goes on makes it leave the empty documents being
// entered where they are: the marker is written with that step alone pending, so that the
// sign-ins made while the other workstation stays do not run the whole update again; the first
// sign-in made alone finishes the step and clears the mark. A named workstation's document
// being entered is still left for it.
TEST(UpdateRun, EmptyDocumentsBeingEnteredWaitForASignInMadeAlone)
{
    LegacyFolder legacy;
    gc::db::Connection &g = legacy.gestion;
    const QString emptyOne = QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID = 4");
    const auto counted = [](int &steps) {
        gc::core::UpdateRunOptions o = options();
        o.progress = [&steps](int, int) { ++steps; };
        return o;
    };
    {
        gc::db::Connection other;
        openDatabase(other, legacy.dir.filePath(QStringLiteral("GESTION.FDB")));
        // The run as the sign-in makes it, the other workstation having come in meanwhile.
        const auto result = gc::core::runSchemaUpdate(g, &legacy.sysco, options());
        EXPECT_TRUE(result.waitsForSoleUse);
        gc::core::writeSchemaMarker(g, result.waitsForSoleUse);
        EXPECT_EQ(queryText(g, emptyOne), QStringLiteral("1"));
        EXPECT_EQ(gc::core::schemaMarker(g), gc::core::programSchemaDate());
        EXPECT_TRUE(gc::core::soleUseStepPending(g));
        EXPECT_EQ(queryText(g, QStringLiteral("SELECT WIL FROM SOCIETE")),
                  QLatin1String(gc::core::kSchemaDateText) + QStringLiteral(" *"));
        // Signed in again while the other workstation stays: no step of the run, the mark stays.
        const QStringList rows = businessRows(g);
        int steps = 0;
        gc::core::updateFolderIfNeeded(g, &legacy.sysco, counted(steps));
        EXPECT_EQ(steps, 0);
        EXPECT_EQ(businessRows(g), rows);
        EXPECT_TRUE(gc::core::soleUseStepPending(g));
    }
    int steps = 0;
    EXPECT_TRUE(gc::core::updateFolderIfNeeded(g, &legacy.sysco, counted(steps)));
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(queryText(g, emptyOne), QStringLiteral("0"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT LIST(BON_ID, ',') FROM BONS WHERE OK IS DISTINCT FROM 1")),
              QStringLiteral("3"));
    EXPECT_EQ(gc::core::schemaMarker(g), gc::core::programSchemaDate());
    EXPECT_FALSE(gc::core::soleUseStepPending(g));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT WIL FROM SOCIETE")), QLatin1String(gc::core::kSchemaDateText));
    EXPECT_FALSE(gc::core::updateFolderIfNeeded(g, &legacy.sysco, options()));
}

// The progress counts to the script's last step, whatever the number of its steps.
TEST(SchemaRunner, CountsTheStepsOfAScript)
{
    const struct {
        const char *script;
        int steps;
    } cases[] = {
        {"", 0},
        {"-- no step here, not even -- @step 4\nSELECT 1 FROM RDB$DATABASE;\n", 0},
        {"-- @step 1\nSELECT 1 FROM RDB$DATABASE;\n\n-- @step 2\n-- strict\nSELECT 2 FROM RDB$DATABASE;\n", 2},
        {"-- @step 1\n-- @section A\nSELECT 1 FROM RDB$DATABASE;\n\n--   @step   28\n-- @add-column BONS.ES\n", 28},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gc::core::scriptStepCount(QString::fromUtf8(c.script)), c.steps) << c.script;
}

// A constraint is installed or replaced only when it is not already there as its creation
// statement defines it: adding or dropping one needs the table to itself, so a run over a folder
// whose keys are in place must not touch them.
TEST(SchemaRunner, TouchesAConstraintOnlyWhenItIsNotInPlace)
{
    TestInstallation inst;
    gc::db::Connection g;
    openDatabase(g, inst.gestion());
    const QString shape = QStringLiteral(
        "SELECT LIST(TRIM(RC.RDB$CONSTRAINT_NAME) || ':' || COALESCE(TRIM(R.RDB$UPDATE_RULE), '-') || ':'"
        " || (SELECT LIST(TRIM(S.RDB$FIELD_NAME)) FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME), ' ')"
        " FROM (SELECT * FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME IN ('FK_BONS', 'FK_BONS_LIG', 'UQ_BONS_LIG')"
        " ORDER BY RDB$CONSTRAINT_NAME) RC LEFT JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME");
    const QString current = queryText(g, shape);
    ASSERT_EQ(current.count(QLatin1Char(' ')), 2) << qPrintable(current);
    const QString script =
        QStringLiteral("-- @replace FK_BONS_LIG\n-- @replace UQ_BONS_LIG\n-- @install FK_BONS\n-- @install UQ_BONS\n");
    const struct {
        const char *name;
        std::vector<const char *> change; // what an older release left
        int statements;                   // the runner's statements that do the work
    } cases[] = {
        {"all in place", {}, 0},
        {"line key without its cascades",
         {"ALTER TABLE BONS_LIG DROP CONSTRAINT FK_BONS_LIG",
          "ALTER TABLE BONS_LIG ADD CONSTRAINT FK_BONS_LIG FOREIGN KEY (BON_ID) REFERENCES BONS (BON_ID)"},
         2},
        {"unique key on other columns",
         {"ALTER TABLE BONS_LIG DROP CONSTRAINT UQ_BONS_LIG",
          "ALTER TABLE BONS_LIG ADD CONSTRAINT UQ_BONS_LIG UNIQUE (BON_ID, LIG_ID)"},
         2},
        {"party key missing", {"ALTER TABLE BONS DROP CONSTRAINT FK_BONS"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *sql : c.change)
            exec(g, QString::fromUtf8(sql));
        if (!c.change.empty())
            EXPECT_NE(queryText(g, shape), current);
        gc::core::SchemaTargets targets;
        targets.gestion = &g;
        gc::core::SchemaRunner runner(targets);
        const auto result = runner.run(script);
        EXPECT_EQ(result.executed, c.statements);
        EXPECT_TRUE(result.ignored.empty()) << qPrintable(result.ignored.front().message);
        EXPECT_EQ(queryText(g, shape), current);
    }
}

// Postings of other workstations while the run goes on keep the parties' balances.
TEST(UpdateRun, OtherWorkstationsKeepTheirBalancesDuringTheRun)
{
    TestInstallation inst;
    gc::db::Connection g;
    openDatabase(g, inst.gestion());
    exec(g, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE) VALUES (7, 2, 'CLIENT PENDANT')"));
    const QList<int> steps = {11, 15, 17};
    int posted = 0;
    auto o = options();
    o.progress = [&](int step, int) {
        if (!steps.contains(step))
            return;
        ++posted;
        // Another workstation posts a sale and leaves.
        gc::db::Connection other;
        openDatabase(other, inst.gestion());
        exec(other, QStringLiteral("INSERT INTO BONS (TP, RG, OK, TIERE_ID, BON_DATE, REG_ID, MONT_HT_BRUT)"
                                   " VALUES (2, 0, 1, 7, '2026-05-01', 1, 100)"));
        EXPECT_EQ(queryText(other, QStringLiteral("SELECT T_CREANCE FROM TIERS WHERE TIERE_ID = 7")),
                  QString::number(100 * posted))
            << "step " << step;
        other.close();
    };
    gc::core::runSchemaUpdate(g, nullptr, o);
    EXPECT_EQ(posted, 3);
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT T_CREANCE FROM TIERS WHERE TIERE_ID = 7")), QStringLiteral("300"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_INACTIVE = 1")),
              QStringLiteral("0"));
}

TEST(UpdateRun, PostponedRecomputationIsOfferedAgain)
{
    LegacyFolder legacy;
    const auto first = gc::core::runSchemaUpdate(legacy.gestion, &legacy.sysco, options(false));
    EXPECT_TRUE(first.recomputeOffered);
    EXPECT_FALSE(first.recomputed);
    const auto second = gc::core::runSchemaUpdate(legacy.gestion, &legacy.sysco, options(true));
    EXPECT_TRUE(second.recomputeOffered);
    EXPECT_TRUE(second.recomputed);
}

TEST(UpdateRun, StrictStepFailureStopsTheRunWithoutTheMarker)
{
    LegacyFolder legacy;
    // The deletion of empty documents being entered (a strict step) is refused.
    exec(legacy.gestion, QStringLiteral("CREATE EXCEPTION GC_TEST_REFUSED 'refused'"));
    exec(legacy.gestion, QStringLiteral("CREATE TRIGGER GC_TEST_NO_DELETE FOR BONS BEFORE DELETE AS "
                                        "BEGIN EXCEPTION GC_TEST_REFUSED; END"));
    QStringList notices;
    auto o = options();
    o.notice = [&](const QString &text) { notices.append(text); };
    try {
        gc::core::updateFolderIfNeeded(legacy.gestion, &legacy.sysco, o);
        FAIL() << "the run went through a failed strict step";
    } catch (const gc::core::UpdateAborted &e) {
        EXPECT_EQ(e.step(), 20);
        EXPECT_TRUE(e.message().contains(QLatin1String("GC_TEST_REFUSED"))) << qPrintable(e.message());
    }
    EXPECT_EQ(gc::core::schemaMarker(legacy.gestion), QDate(2020, 7, 27));
    EXPECT_FALSE(notices.contains(QStringLiteral("Mise a jour - bien installée -")));
    EXPECT_EQ(queryText(legacy.gestion, QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID = 4")),
              QStringLiteral("1"));

    // Once the cause is gone, the next sign-in runs it again to the end.
    exec(legacy.gestion, QStringLiteral("DROP TRIGGER GC_TEST_NO_DELETE"));
    EXPECT_TRUE(gc::core::updateFolderIfNeeded(legacy.gestion, &legacy.sysco, o));
    EXPECT_EQ(gc::core::schemaMarker(legacy.gestion), gc::core::programSchemaDate());
    EXPECT_EQ(queryText(legacy.gestion, QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID = 4")),
              QStringLiteral("0"));
}

TEST(UpdateRun, WorksWithoutAPrintLog)
{
    LegacyFolder legacy;
    legacy.sysco.close();
    EXPECT_TRUE(gc::core::updateFolderIfNeeded(legacy.gestion, nullptr, options()));
    EXPECT_TRUE(legacy.gestion.tableExists(QStringLiteral("WEB_ORDERS")));
}

TEST(Recompute, FullRecomputationRestoresLineDatesAndDocumentCost)
{
    LegacyFolder legacy;
    ASSERT_TRUE(gc::core::updateFolderIfNeeded(legacy.gestion, &legacy.sysco, options()));
    gc::db::Connection &g = legacy.gestion;
    {
        gc::db::Transaction t(g);
        gc::db::Statement s(g, &t);
        s.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1') FROM RDB$DATABASE"));
        s.scalar();
        s.setSql(QStringLiteral("UPDATE BONS_LIG SET BON_DATE = '2001-01-01'"));
        s.execute();
        s.setSql(QStringLiteral("UPDATE BONS SET MONT_ACH = 0"));
        s.execute();
        t.commit();
    }
    gc::core::runFullRecompute(g);
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT COUNT(*) FROM BONS_LIG L JOIN BONS B ON B.BON_ID = L.BON_ID"
                                          " WHERE L.BON_DATE IS DISTINCT FROM B.BON_DATE")),
              QStringLiteral("0"));
    // The sale of 5 units costs 5 x 100: 10 units in stock at 90 and 10 bought at 110.
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT MONT_ACH FROM BONS WHERE BON_ID = 2")), QStringLiteral("500"));
}

TEST(ColumnRepair, BringsALegacyFolderToTheColumnsItsDatasetsRead)
{
    LegacyFolder legacy;
    gc::db::Connection &g = legacy.gestion;
    // The order of the folder's opening.
    for (const QString &section : gc::core::columnRepairSections())
        gc::core::repairColumns(g, section);

    const struct {
        const char *table;
        const char *column;
    } added[] = {
        {"BONS", "ESCTTC"},       {"BONS", "SUB_TOTAL3"}, {"BONS", "MONT_P3"},     {"BONS", "STATUS"},
        {"BONS", "NBL"},          {"BONS", "NIMP"},       {"BONS", "NBP"},         {"BONS", "ORDER_ID"},
        {"BONS_LIG", "DDP2"},     {"SOCIETE", "OBS"},     {"SOCIETE", "BANQ_INI"}, {"SOCIETE", "CAIS_INI"},
        {"TIERS", "USER_ID2"},    {"TIERS", "TR_WEB"},    {"TIERS", "TECHEANCE"},  {"ARTICLES", "STOCK_TM"},
        {"ARTICLES", "PMPA_RMS"}, {"OTHERS", "ORDER_ID"}, {"OTHERS", "BL_ID"},
    };
    for (const auto &c : added)
        EXPECT_TRUE(g.columnExists(QString::fromUtf8(c.table), QString::fromUtf8(c.column)))
            << c.table << "." << c.column;
    EXPECT_FALSE(g.columnExists(QStringLiteral("TIERS"), QStringLiteral("USER_ID")));
    EXPECT_TRUE(g.tableExists(QStringLiteral("ART_LIG")));
    EXPECT_TRUE(g.procedureExists(QStringLiteral("MAJ_STOCK_TM")));

    // Values kept: the renamed columns carry their data; the added ESCTTC is 0 everywhere.
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT NBL FROM BONS WHERE BON_ID = 2")), QStringLiteral("2"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT COUNT(*) FROM BONS WHERE NIMP IS NOT NULL")), QStringLiteral("0"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT USER_ID2 FROM TIERS WHERE TIERE_ID = 2")), QStringLiteral("3"));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT COUNT(*) FROM BONS WHERE ESCTTC IS DISTINCT FROM 0")),
              QStringLiteral("0"));
    EXPECT_EQ(queryText(g, QStringLiteral(
                               "SELECT NIF_LENGTH FROM (SELECT F.RDB$CHARACTER_LENGTH AS NIF_LENGTH"
                               " FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
                               " WHERE R.RDB$RELATION_NAME = 'TIERS' AND R.RDB$FIELD_NAME = 'NIF')")),
              QStringLiteral("30"));

    // Run again (every opening does): nothing more to do, nothing lost.
    const QStringList schema = schemaSnapshot(g);
    for (const QString &section : gc::core::columnRepairSections())
        gc::core::repairColumns(g, section);
    EXPECT_EQ(snapshotDiff(schemaSnapshot(g), schema), "");
}

TEST(ColumnRepair, OpensADatasetOnceItsColumnIsAdded)
{
    LegacyFolder legacy;
    gc::db::Connection &g = legacy.gestion;
    int attempts = 0;
    gc::core::openWithRepair(
        [&] {
            ++attempts;
            queryText(g, QStringLiteral("SELECT FIRST 1 ESCTTC FROM BONS"));
        },
        g, QStringLiteral("TR_BONS"));
    EXPECT_EQ(attempts, 2);
}

TEST(ColumnRepair, AddsTheSettingsColumnOnTheSettingsDatabase)
{
    ensureEngine();
    TempDir dir;
    LegacyFolder legacy;
    gc::db::Connection params;
    params.setParams({{}, 3050, dir.filePath(QStringLiteral("PARAMS.FDB"))});
    params.createDatabase();
    exec(params, QStringLiteral("CREATE TABLE PARAMS (BAR_FORMAT SMALLINT, USER_TP SMALLINT)"));
    exec(params, QStringLiteral("INSERT INTO PARAMS VALUES (1, 4)"));
    gc::core::repairColumns(legacy.gestion, QStringLiteral("PARAMS"), &params);
    EXPECT_TRUE(params.columnExists(QStringLiteral("PARAMS"), QStringLiteral("PDF_PRINTER")));
    EXPECT_TRUE(params.columnExists(QStringLiteral("PARAMS"), QStringLiteral("PRIX_AUTO")));
    EXPECT_FALSE(legacy.gestion.tableExists(QStringLiteral("PARAMS")));
    EXPECT_EQ(queryText(params, QStringLiteral("SELECT USER_TP FROM PARAMS")), QStringLiteral("4"));
}

TEST(LineDates, FillingThemReportsADatabaseError)
{
    TestInstallation inst;
    gc::db::Connection folder;
    openDatabase(folder, inst.gestion());
    exec(folder, QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA) VALUES (1, 'A', 0, 0)"));
    exec(folder,
         QStringLiteral(
             "INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID, BON_DATE) VALUES (1, 2, 1, 0, 1, 0, '2026-03-01')"));
    exec(folder, QStringLiteral("INSERT INTO BONS_LIG (LIG_ID, BON_ID, ART_ID, QUANTITE, PRIX, TVA, ST, TP, AV) "
                                "VALUES (1, 1, 1, 1, 10, 0, 0, 2, 1)"));
    exec(folder, QStringLiteral("UPDATE BONS_LIG SET BON_DATE = NULL"));
    ASSERT_EQ(queryText(folder, QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE BON_DATE IS NULL")),
              QStringLiteral("1"));
    exec(folder, QStringLiteral("CREATE EXCEPTION GC_TEST_REFUSED 'refused'"));
    exec(folder, QStringLiteral("CREATE TRIGGER GC_TEST_NO_UPDATE FOR BONS_LIG BEFORE UPDATE AS "
                                "BEGIN EXCEPTION GC_TEST_REFUSED; END"));
    EXPECT_THROW(gc::core::fillLineDates(folder), gc::db::DatabaseError);
    EXPECT_EQ(queryText(folder, QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE BON_DATE IS NULL")),
              QStringLiteral("1"));

    exec(folder, QStringLiteral("DROP TRIGGER GC_TEST_NO_UPDATE"));
    gc::core::fillLineDates(folder);
    EXPECT_EQ(queryText(folder, QStringLiteral("SELECT BON_DATE FROM BONS_LIG")), QStringLiteral("01/03/2026"));
}

// The update run's script cannot call the program: it holds the program's statement, word for
// word, once, in a bulk transaction.
TEST(LineDates, TheUpdateRunFillsThemWithTheSameStatement)
{
    const QRegularExpression fillsLineDates(QStringLiteral("^UPDATE\\s+BONS_LIG\\b.*\\bSET\\b.*\\bBON_DATE\\b"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    std::vector<gc::core::ScriptItem> found;
    for (const gc::core::ScriptItem &item :
         gc::core::parseScript(gc::core::schemaScript(QStringLiteral("gestion/update/update_run.sql"))))
        if (fillsLineDates.match(item.sql.trimmed()).hasMatch())
            found.push_back(item);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().sql.simplified().toStdString(), gc::core::lineDatesStatement().simplified().toStdString());
    EXPECT_TRUE(found.front().directives.contains(QStringLiteral("-- bulk")));
}

} // namespace

namespace {

// A folder the previous release created and marked: its stored logic paid a discounted cash
// document its total with the full VAT.
void previousRelease(gc::db::Connection &g)
{
    gc::test::exec(
        g, QStringLiteral("CREATE OR ALTER TRIGGER BONS_BU FOR BONS ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
                          "BEGIN\n"
                          "  IF (NEW.RG = 0 AND NEW.REG_ID IN (2, 3, 4)) THEN\n"
                          "    NEW.MONT_P = COALESCE(NEW.MONT_HT_BRUT, 0) - COALESCE(NEW.MONT_REMISE, 0)\n"
                          "                 - COALESCE(NEW.MONT_ESCOM, 0) + COALESCE(NEW.MONT_TVA, 0);\n"
                          "END"));
    gc::test::exec(g, QStringLiteral("UPDATE SOCIETE SET WIL = '13/12/2026', TIMBRE = 0"));
}

} // namespace

// The sign-in brings a folder of the previous release to the current stored logic: a cash sale
// with a document discount is then paid what it owes.
TEST(UpdateRun, AFolderOfThePreviousReleaseGetsTheCurrentStoredLogic)
{
    TestInstallation inst;
    gc::db::Connection g;
    openDatabase(g, inst.gestion());
    previousRelease(g);
    const QString sale = QStringLiteral(
        "INSERT INTO BONS (BON_ID, TP, AV, RG, OK, REG_ID, TIERE_ID, BON_DATE, MONT_HT_BRUT, MONT_REMISE, MONT_ESCOM, MONT_TVA)"
        " VALUES (%1, 2, 1, 0, 0, 2, 0, '2026-05-04', 3703.71, 0, 200, 703.70)");
    gc::test::exec(g, sale.arg(900001));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT MONT_P FROM BONS WHERE BON_ID=900001")), QStringLiteral("4207.41"));
    ASSERT_TRUE(gc::core::updateFolderIfNeeded(g, nullptr, options()));
    EXPECT_EQ(gc::core::schemaMarker(g), gc::core::programSchemaDate());
    gc::test::exec(g, sale.arg(900002));
    // 703.70 less its share of the discount (38.00).
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT MONT_P FROM BONS WHERE BON_ID=900002")), QStringLiteral("4169.41"));
}

// A folder marked by the release before whose stored logic multiplied two amounts (the VAT by the
// settlement discount): a discounted document of billions failed with the engine's integer
// overflow. The sign-in's run gives it the current triggers, and the document saves.
TEST(UpdateRun, AFolderWhoseTriggersOverflowedGetsTheExactOnes)
{
    TestInstallation inst;
    gc::db::Connection g;
    openDatabase(g, inst.gestion());
    gc::test::exec(
        g, QStringLiteral("CREATE OR ALTER TRIGGER BONS_BU FOR BONS ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
                          "DECLARE VARIABLE BASE NUMERIC(16,2);\n"
                          "DECLARE VARIABLE TVA NUMERIC(16,2);\n"
                          "BEGIN\n"
                          "  BASE = COALESCE(NEW.MONT_HT_BRUT, 0) - COALESCE(NEW.MONT_REMISE, 0);\n"
                          "  TVA = COALESCE(NEW.MONT_TVA, 0);\n"
                          "  IF (COALESCE(NEW.MONT_ESCOM, 0) <> 0 AND BASE <> 0) THEN\n"
                          "    TVA = TVA - ROUND(TVA * NEW.MONT_ESCOM / BASE, 2);\n"
                          "  IF (NEW.RG = 0 AND NEW.REG_ID IN (2, 3, 4)) THEN\n"
                          "    NEW.MONT_P = BASE - COALESCE(NEW.MONT_ESCOM, 0) + TVA;\n"
                          "END"));
    gc::test::exec(g, QStringLiteral("UPDATE SOCIETE SET WIL = '14/12/2026', TIMBRE = 0"));
    const QString sale = QStringLiteral(
        "INSERT INTO BONS (BON_ID, TP, AV, RG, OK, REG_ID, TIERE_ID, BON_DATE, MONT_HT_BRUT, MONT_REMISE, MONT_ESCOM, MONT_TVA)"
        " VALUES (%1, 2, 1, 0, 0, 2, 0, '2026-05-04', 1121495394.45, 0, 11214953.94, 213084124.95)");
    EXPECT_THROW(gc::test::exec(g, sale.arg(900001)), gc::db::DatabaseError);
    ASSERT_TRUE(gc::core::updateFolderIfNeeded(g, nullptr, options()));
    gc::test::exec(g, sale.arg(900002));
    // 213,084,124.95 less its 1 % share, 2,130,841.25; no stamp on this folder.
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT MONT_P FROM BONS WHERE BON_ID=900002")),
              QStringLiteral("1321233724.21"));
}

// A folder of a release that gave every web customer the same password in clear: the sign-in's
// run takes it away (no shop login until the shop sets one) and keeps a customer's own.
TEST(UpdateRun, TheSharedClearWebPasswordIsTakenAway)
{
    TestInstallation inst;
    gc::db::Connection g;
    openDatabase(g, inst.gestion());
    gc::test::exec(g,
                   QStringLiteral("INSERT INTO WEB_USERS (USER_ID, USERNAME, PASSWORD_HASH) VALUES (7, 'a', '1234')"));
    gc::test::exec(g, QStringLiteral("INSERT INTO WEB_USERS (USER_ID, USERNAME, PASSWORD_HASH)"
                                     " VALUES (8, 'b', '$2y$10$abcdefghijklmnopqrstuv')"));
    previousRelease(g);
    ASSERT_TRUE(gc::core::updateFolderIfNeeded(g, nullptr, options()));
    EXPECT_EQ(queryText(g, QStringLiteral("SELECT LIST(USER_ID || ':' || COALESCE(PASSWORD_HASH, '-'), ' ')"
                                          " FROM (SELECT * FROM WEB_USERS ORDER BY USER_ID)")),
              QStringLiteral("7:- 8:$2y$10$abcdefghijklmnopqrstuv"));
}

// The notice of documents left being entered names each workstation as the other messages do,
// by its host name; the stored id shows only where two workstations of the list share a host
// name, so that the administrator can still tell them apart.
TEST(UpdateRun, DocumentsLeftBeingEnteredAreNamedByTheirHostName)
{
    const auto line = [](const QString &workstation) {
        gc::core::DocumentLeftBeingEntered d;
        d.workstation = workstation;
        d.party = QStringLiteral("CLIENT B");
        d.amount = gc::Money::fromInt(180);
        return d;
    };
    const QString head = QStringLiteral("Documents en cours de saisie laissés non validés, pour leur poste :\r");
    const QString tail = QStringLiteral("\rIls seront nommés à la prochaine ouverture de ces postes.");
    const struct {
        QStringList stored;
        QStringList shown;
    } cases[] = {
        {{"CAISSE-1#K3F9"}, {"CAISSE-1"}},
        {{"CAISSE-1#K3F9", "CAISSE-1#K3F9", "POSTE2"}, {"CAISSE-1", "CAISSE-1", "POSTE2"}},
        {{"CAISSE-1#K3F9", "CAISSE-1#Z7Q2"}, {"CAISSE-1#K3F9", "CAISSE-1#Z7Q2"}},
        {{"CAISSE-1", "caisse-1#K3F9", "CAISSE-2#A1B2"}, {"CAISSE-1", "caisse-1#K3F9", "CAISSE-2"}},
    };
    for (const auto &c : cases) {
        std::vector<gc::core::DocumentLeftBeingEntered> documents;
        QStringList lines;
        for (qsizetype i = 0; i < c.stored.size(); ++i) {
            documents.push_back(line(c.stored[i]));
            lines << QStringLiteral("- %1 : CLIENT B, 180.00 DA").arg(c.shown[i]);
        }
        EXPECT_EQ(gc::core::documentsLeftBeingEnteredText(documents), head + lines.join(QLatin1Char('\r')) + tail)
            << qPrintable(c.stored.join(QLatin1Char(',')));
    }
}
