// The folder commands of the main window with the real backup tool: a backup restored gives
// back every row, a damaged backup or a failing tool changes nothing and says so, a consulted
// backup is left for the live folder again, the automatic backup's second copy, Ctrl+S.

#include "adminfixture.h"
#include "core/passwords.h"

#include "admin/stockcommands.h"
#include "core/database/account.h"
#include "core/database/backup.h"
#include "core/database/restore.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace gc::admintest {
namespace {

using gc::hooks::ScriptedPrompts;

// BarBtn12 serves both as the quit button and as the way back from a consulted backup, so its
// caption shows which of the two states the main window is in.
QString quitCaption(gc::mainwindow::TGcMain1 &m) { return m.button(QStringLiteral("BarBtn12"))->text(); }

// The ASSERT needs a void function and leaves only this helper when the file cannot be opened, so
// the calling test goes on. With `executable` set the owner gets the execute bit, which a shell
// script standing in for gbak needs before it can be run.
void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Drives the folder commands through the same entry points as the menus. A test seeds the folder,
// chooses the path the file dialog will return with saveTo or openFrom, declares a ScriptedPrompts
// to collect the messages, then runs the command and compares figures() and the data directory
// with what they were before.
class FolderCommands : public AdminFolder {
protected:
    // The document amount equals its single line, 3 x 500 = 1500, so the expected sales total is
    // the same whether it is read from the document or counted from its lines.
    void seed()
    {
        const int customer = addParty(2, QStringLiteral("CLIENT A"));
        const int article = addArticle(QStringLiteral("ARTICLE A"), QStringLiteral("10"));
        const int sale = addDocument(2, customer, QStringLiteral("1500"), QStringLiteral("2025-06-15"));
        addLine(sale, 2, article, QStringLiteral("3"), QStringLiteral("500"));
    }
    // Makes a backup through the real command and returns its path. The function returns a value,
    // so it can use only EXPECT checks: after a failed one it still hands back the path and the
    // test goes on.
    QString backupNow(const QString &name)
    {
        const QString file = QDir(root()).filePath(name);
        saveTo(file);
        // The prompts object has to exist before the command runs, because it collects the
        // messages shown from then on. The exact list also proves that nothing else was said.
        ScriptedPrompts prompts;
        gc::admin::TT3Click();
        EXPECT_EQ(prompts.texts(),
                  QStringList {QStringLiteral("Sauvegarde enregistrée dans ") + QDir::toNativeSeparators(file)});
        // A backup that exists but is empty would pass a mere existence check. The two companion
        // backups are tested harder: each is restored into its own database, which must then open.
        EXPECT_TRUE(QFileInfo(file).size() > 0);
        // The users and the settings beside it.
        EXPECT_TRUE(gc::core::databaseOpens(restoredCopy(gc::core::usersBackupBeside(file))));
        EXPECT_TRUE(gc::core::databaseOpens(restoredCopy(gc::core::paramsBackupBeside(file))));
        return file;
    }
    // `backup` restored into a database of its own under the test's folder; its path.
    QString restoredCopy(const QString &backup)
    {
        // The copy's name is derived from the backup's, so x.fbk becomes x.fbk.FDB. Two restores
        // of the same backup share that name, hence the removal of any earlier copy first.
        const QString copy = backup + QStringLiteral(".FDB");
        QFile::remove(copy);
        try {
            // A refused restore is recorded as a test failure carrying the tool's message, and the
            // path is returned all the same, so the caller's databaseOpens check still runs.
            gc::core::restoreInstallationDatabase(backup, copy, gc::test::gbakProgram());
        } catch (const gc::core::FolderFileError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        return copy;
    }
    // The files of the folder's data directory.
    QStringList dataFiles() { return QDir(QFileInfo(live()).absolutePath()).entryList(QDir::Files); }
    // Backs `database` up with the tool itself, as another program of the installation would.
    void toolBackup(const QString &database, const QString &file)
    {
        // Running gbak directly bypasses the application's own backup command, which allows a
        // sound backup of a database that is not a folder. The wait is limited to two minutes, and
        // the error output is shown if the exit code is not 0.
        QProcess gbak;
        gbak.setProgram(gc::test::gbakProgram());
        gbak.setArguments({QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                           QStringLiteral("-password"), QStringLiteral("masterkey"), database, file});
        gbak.setProcessEnvironment(gc::test::engineEnvironment());
        gbak.start();
        ASSERT_TRUE(gbak.waitForFinished(120000));
        ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();
    }
};

// Returns an empty string when the log cannot be opened, so a check that the log contains some
// text fails in that case instead of stopping the test.
QString logText()
{
    QFile f(gc::core::backupToolLogFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Takes a backup, changes the folder, restores, then compares three states: the figures before the
// backup, those just before the restore, and those after it.
TEST_F(FolderCommands, BackupThenRestoreGivesBackEveryRowAndTotal)
{
    seed();
    const QStringList before = figures();
    // The third figure is a count followed by a total: one sale of 1500.00. Checking it here shows
    // the comparison after the restore is not made between two empty folders.
    ASSERT_EQ(before[2], QStringLiteral("1 1500.00"));
    const QString backup = backupNow(QStringLiteral("manuel.fbk"));

    // The folder changes after the backup.
    exec(QStringLiteral("DELETE FROM BONS"));
    // One deletion and one addition make the folder differ in both directions, so a restore that
    // merely added missing rows, or merely removed new ones, would not bring back `before`.
    addArticle(QStringLiteral("ARTICLE B"), QStringLiteral("4"));
    ASSERT_NE(figures(), before);

    // Taken just before the restore: this is the state the set-aside database must hold, as
    // opposed to `before`, which the live folder must return to.
    const QStringList replaced = figures();
    openFrom(backup);
    const QString date = gc::core::backupFileDate(backup);
    // The date appears in both messages checked below, so its form is verified on its own first:
    // otherwise an empty or malformed date would match itself in the expected texts.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} à \\d\\d:\\d\\d$")).match(date).hasMatch())
        << date.toStdString();
    ScriptedPrompts prompts;
    // The answer is queued before the command, since the question is asked while TT4Click is
    // running. Two texts are then expected, the question and the report.
    prompts.answer(gc::hooks::Answer::Yes);
    gc::admin::TT4Click();
    ASSERT_EQ(prompts.texts().size(), 2) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts.texts()[0],
              QStringLiteral("Remplacer les données actuelles par la sauvegarde du %1 ?").arg(date));
    EXPECT_EQ(prompts.asked()[0].kind, gc::hooks::PromptKind::YesNo);
    EXPECT_TRUE(prompts.texts()[1].startsWith(
        QStringLiteral("La sauvegarde du %1 a été restaurée.\nLes données remplacées sont conservées dans ").arg(date)))
        << prompts.texts()[1].toStdString();
    ASSERT_TRUE(folder().connected());
    // The restored data must be served from the usual path: the folder connection is open again on
    // the live file, not on the set-aside one or on a working copy.
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
    EXPECT_EQ(figures(), before);
    EXPECT_TRUE(data->ARTICLES.active());
    // Beside the folder database: the replaced one, dated, which opens with what it held;
    // nothing of the restore itself.
    const QStringList files = dataFiles();
    // The exact count catches a temporary file left behind by the restore, which the name filter
    // that follows would not notice.
    ASSERT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(files.filter(QRegularExpression(QStringLiteral("^GESTION_\\d{4}_\\d\\d_\\d\\d_\\d{6}\\.FDB$"))).size(), 1)
        << files.join(QLatin1Char(' ')).toStdString();
    // value(0) gives an empty string when no file matched, so a failure of the previous check,
    // which is not fatal, does not turn into an out-of-range access here.
    const QString kept =
        QDir(QFileInfo(live()).absolutePath()).filePath(files.filter(QStringLiteral("GESTION_")).value(0));
    EXPECT_TRUE(prompts.texts()[1].endsWith(QDir::toNativeSeparators(kept) + QLatin1Char('.')));
    gc::db::Connection old;
    gc::test::openDatabase(old, kept);
    // The first word of the first figure is the number of articles. Comparing it with `replaced`
    // proves the kept file includes ARTICLE B, added after the backup.
    EXPECT_EQ(gc::test::queryText(old, QStringLiteral("SELECT COUNT(*) FROM ARTICLES")),
              replaced[0].section(QLatin1Char(' '), 0, 0));
    old.close();
}

// A sound backup of another database of the installation (the users') is not a folder's: the
// restore refuses it before anything is replaced, and so it does when the user says no.
TEST_F(FolderCommands, RestoreRefusesABackupOfAnotherDatabaseAndAsksBeforeReplacing)
{
    seed();
    const QString users = QDir(root()).filePath(QStringLiteral("utilisateurs.fbk"));
    toolBackup(inst.users(), users);
    const QString good = backupNow(QStringLiteral("dossier.fbk"));
    // The article added after the good backup makes the current state differ from it, so a restore
    // carried out despite the refusal or the answer No would show in the figures.
    addArticle(QStringLiteral("APRES LA SAUVEGARDE"), QStringLiteral("7"));
    const QStringList before = figures();
    const QStringList files = dataFiles();
    {
        openFrom(users);
        // No answer is queued: the refusal must be the only message, which shows that the file is
        // examined before the user is asked to replace anything.
        ScriptedPrompts prompts;
        gc::admin::TT4Click();
        EXPECT_EQ(prompts.texts(),
                  QStringList {QStringLiteral("La restauration a échoué, la base de données est inchangée.\n"
                                              "Ce fichier n'est pas une sauvegarde de dossier de gestion.")});
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(dataFiles(), files);
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM BONS")), QStringLiteral("1"));
    }
    {
        openFrom(good);
        ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::No);
        gc::admin::TT4Click();
        // The single text is the question itself. After a No there is neither a report nor an
        // error message.
        EXPECT_EQ(prompts.texts().size(), 1);
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(dataFiles(), files);
    }
}

// Another workstation signed in with the installation's account, which is not the engine's
// administrator: the monitoring does not show it to the restore, the engine refuses the
// exclusive attachment, and the live database stays.
TEST_F(FolderCommands, RestoreNeedsTheDatabaseAloneWhateverTheAccountSees)
{
    seed();
    const QString backup = backupNow(QStringLiteral("compte.fbk"));
    addArticle(QStringLiteral("APRES LA SAUVEGARDE"), QStringLiteral("7"));
    const QStringList before = figures();
    const QStringList files = dataFiles();
    // The test gives up its own connection so that the attachment opened below is the one standing
    // in the way of the restore.
    folder().close();
    {
        // The installation's account for this restore only, whatever happens.
        struct Account {
            // The member initialiser runs before the constructor body, so `saved` holds the
            // account in force before the change. The destructor puts it back on every way out of
            // the block, including an exception, so the following tests do not inherit the
            // restricted account.
            gc::db::DatabaseAccount saved = gc::db::databaseAccount();
            Account() { gc::db::setDatabaseAccount({QStringLiteral("CAISSE"), QString()}); }
            ~Account() { gc::db::setDatabaseAccount(saved); }
        } account;
        gc::db::Connection other; // the second workstation, under its own account
        gc::db::ConnectParams p;
        p.path = live();
        p.user = QStringLiteral("VENDEUR");
        p.password = QStringLiteral("x");
        other.setParams(p);
        other.connect();
        // This is the condition the test depends on: the second workstation is connected, yet the
        // count is 0. The refusal below therefore cannot come from counting attachments and must
        // come from the exclusive attachment.
        EXPECT_EQ(gc::core::otherAttachments(live()), 0); // what the account can see
        bool asked = false;
        gc::core::RestoreOptions options;
        // The assignment both records that the question was asked and returns true as the answer,
        // so the restore goes on past the confirmation.
        options.confirm = [&](const QString &) { return asked = true; };
        try {
            gc::core::restoreFolderDatabase(backup, live(), main->backupProgram(), options);
            ADD_FAILURE() << "the database was replaced under the other workstation";
        } catch (const gc::core::FolderFileError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("La base de données est utilisée par un autre poste : "
                                                  "la restauration n'est pas faite."));
        }
        // Shows the refusal came after the confirmation, at the point of taking the database
        // alone, and not from an earlier check of the backup file.
        EXPECT_TRUE(asked);
        // The other workstation is still at work on the same database.
        EXPECT_EQ(gc::test::queryText(other, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE")), QStringLiteral("1"));
        other.close();
    }
    // figures() reads through the folder connection closed above, so it has to be open again
    // before the comparison.
    folder().connect();
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(dataFiles(), files);
}

// The flag the login dialog sets for its restore is reset however the restore ends.
TEST_F(FolderCommands, RestoreFlagIsResetWhateverHappens)
{
    // The flag is raised by hand in place of the login dialog. The exception then leaves TT4Click
    // at the choice of the file, and must reach the caller with the flag already lowered.
    main->RestoreFromLogin = true;
    // The explicit return type is required: the body only throws, so the lambda would otherwise be
    // deduced as returning void and could not stand in for a dialog that returns a path.
    gc::admin::fileDialogs().open = [](const QString &) -> QString { throw std::runtime_error("dialogue"); };
    EXPECT_THROW(gc::admin::TT4Click(), std::runtime_error);
    EXPECT_FALSE(main->RestoreFromLogin);
}

// The same half file is offered to the restore and to the consultation. Both must leave the live
// folder connected, with unchanged figures, files and button caption.
TEST_F(FolderCommands, DamagedBackupIsRefusedAndTheLiveFolderStaysAsItWas)
{
    seed();
    const QString backup = backupNow(QStringLiteral("complet.fbk"));
    QFile whole(backup);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString truncated = QDir(root()).filePath(QStringLiteral("tronque.fbk"));
    // Keeps the beginning of a real backup and drops the rest, for example 5000 bytes out of
    // 10001. The start of the file is intact, so the damage lies in what is missing and not in a
    // file of another kind.
    writeFile(truncated, bytes.left(bytes.size() / 2));

    addArticle(QStringLiteral("APRES LA SAUVEGARDE"), QStringLiteral("7"));
    const QStringList before = figures();
    const QString dataFolder = QFileInfo(live()).absolutePath();
    // The list is taken after the backup and before the commands, so any database or temporary
    // file left by a failed restore makes the comparison fail.
    const QStringList files = QDir(dataFolder).entryList(QDir::Files);
    const QString caption = quitCaption(*main);
    openFrom(truncated);

    {
        ScriptedPrompts prompts;
        gc::admin::TT4Click();
        ASSERT_EQ(prompts.texts().size(), 1);
        // French only: the tool's own lines go to the log beside the program.
        EXPECT_EQ(prompts.texts()[0], QStringLiteral("La restauration a échoué, la base de données est inchangée.\n"
                                                     "Ce fichier n'est pas une sauvegarde complète de dossier.\n"
                                                     "Le détail est enregistré dans %1.")
                                          .arg(QDir::toNativeSeparators(gc::core::backupToolLogFile())));
        EXPECT_FALSE(prompts.texts()[0].contains(QStringLiteral("gbak")));
        // Together with the check above, this fixes where each text goes: the user's message must
        // not carry the tool's output, but the log must keep it for diagnosis.
        EXPECT_TRUE(logText().contains(QStringLiteral("gbak"))) << logText().toStdString();
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), files);
    }
    {
        // Consulting gives two messages here, the failure of the restore and then the notice that
        // there is no archive to open. The folder must not have been switched, so the button still
        // quits instead of returning.
        ScriptedPrompts prompts;
        gc::admin::Consulter1Click();
        ASSERT_EQ(prompts.texts().size(), 2);
        EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("La restauration a échoué")));
        EXPECT_EQ(prompts.texts()[1], QStringLiteral("Archive Inexistant Dans ce Repertoir"));
        EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(quitCaption(*main), caption);
        EXPECT_FALSE(main->quitButtonReturns);
    }
}

TEST_F(FolderCommands, FailingBackupToolIsReportedAndLeavesNoFile)
{
    seed();
    // This backup has to be made before the failing script is written, since the commands then use
    // the script instead of the real tool.
    const QString good = backupNow(QStringLiteral("bonne.fbk"));
    // A backup tool in the program folder that fails.
    writeFile(QDir(root()).filePath(QStringLiteral("gbak")),
              "#!/bin/sh\necho 'gbak: ERROR: unavailable database' >&2\nexit 3\n", true);
    const QStringList before = figures();

    const QString target = QDir(root()).filePath(QStringLiteral("echec.fbk"));
    saveTo(target);
    {
        ScriptedPrompts prompts;
        gc::admin::TT3Click();
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("La sauvegarde a échoué.")));
        EXPECT_FALSE(prompts.texts()[0].contains(QStringLiteral("unavailable database")));
        EXPECT_TRUE(logText().contains(QStringLiteral("unavailable database")));
        EXPECT_FALSE(QFileInfo::exists(target));
        // The unfinished backup's temporary name is the target plus .part. Neither name may
        // remain, or a later user could take a failed backup for a complete one.
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
    }
    // The file offered is sound, so the failure can come only from the tool. A single message,
    // with no question, means the tool is run before the user is asked to confirm.
    openFrom(good);
    {
        ScriptedPrompts prompts;
        gc::admin::TT4Click();
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("La restauration a échoué")));
        EXPECT_EQ(figures(), before);
        EXPECT_TRUE(folder().connected());
    }
}

// A cancelled file dialog is an empty path. All three commands must then return without a message,
// a reconnection or the TMP folder used for consulting.
TEST_F(FolderCommands, CancelledDialogsChangeNothing)
{
    gc::admin::fileDialogs().save = [](const QString &, const QString &) { return QString(); };
    gc::admin::fileDialogs().open = [](const QString &) { return QString(); };
    ScriptedPrompts prompts;
    gc::admin::TT3Click();
    gc::admin::TT4Click();
    gc::admin::Consulter1Click();
    EXPECT_TRUE(prompts.texts().isEmpty());
    EXPECT_TRUE(folder().connected());
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
    EXPECT_FALSE(QDir(root()).exists(QStringLiteral("TMP")));
}

TEST_F(FolderCommands, ConsultedBackupIsWorkedOnUntilReturn)
{
    seed();
    const QString backup = backupNow(QStringLiteral("consultation.fbk"));
    // Added after the backup, this article tells the two databases apart: the live folder has it,
    // the consulted copy does not.
    addArticle(QStringLiteral("NOUVEAU"), QStringLiteral("2"));
    const QStringList liveFigures = figures();
    const QString liveCount = q(QStringLiteral("SELECT COUNT(*) FROM ARTICLES"));

    openFrom(backup);
    {
        ScriptedPrompts prompts;
        gc::admin::Consulter1Click();
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("SAVE  Chargé")});
    }
    const QString copy = QDir(root()).filePath(QStringLiteral("TMP/GC01/GESTION.FDB"));
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(copy));
    // The copy must hold exactly one article fewer than the live folder: 2 in the live one would
    // mean 1 here. This proves that queries now reach the backup's data, not just that the path
    // changed.
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM ARTICLES")), QString::number(liveCount.toInt() - 1));
    EXPECT_TRUE(data->ARTICLES.active());
    EXPECT_EQ(quitCaption(*main), QStringLiteral("R e t o u r"));
    // What is entered now goes into the copy.
    addArticle(QStringLiteral("DANS LA COPIE"), QStringLiteral("1"));

    {
        ScriptedPrompts prompts;
        // The same button handler that normally quits must here switch back to the live folder,
        // reset quitButtonReturns and restore the caption with its padding spaces.
        main->BarBtn12Click(); // "R e t o u r"
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Retour à l'Exercice en Cours Acomplit")});
    }
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
    // The article entered during the consultation must be absent from the live figures, which are
    // compared with those taken before the copy was opened.
    EXPECT_EQ(figures(), liveFigures);
    EXPECT_EQ(quitCaption(*main), QStringLiteral("                Quitter                "));
    EXPECT_FALSE(main->quitButtonReturns);
}

// One combination of the drive letter stored in the folder and the mapping in the settings file,
// with the outcome expected from it.
struct DriveCase {
    const char *art2; // SOCIETE.ART_2
    bool mapped;      // [Lecteurs] maps E to a folder that exists
    // Expected result: true only when the stored letter is one that the settings map to a folder.
    bool secondCopy;
};

TEST_F(FolderCommands, AutomaticBackupMakesTheSecondCopyOnlyOnAMappedDrive)
{
    // A backup tool that writes down the target of each call.
    const QString calls = QDir(root()).filePath(QStringLiteral("calls.txt"));
    // The empty loop walks through the arguments and leaves the last one, the target file, in
    // `last`. The script adds it as one line to calls.txt and writes a small file there, so each
    // call counts as a successful backup.
    writeFile(QDir(root()).filePath(QStringLiteral("gbak")),
              "#!/bin/sh\nfor last; do :; done\necho \"$last\" >> \"" + calls.toUtf8()
                  + "\"\necho sauvegarde > \"$last\"\n",
              true);
    QTemporaryDir drive;
    // Only the first case meets both conditions. The others fail in turn because no letter is
    // stored, because F has no mapping, and because E is stored but the settings are empty.
    const DriveCase cases[] = {{"E", true, true}, {"", true, false}, {"F", true, false}, {"E", false, false}};
    for (const DriveCase &c : cases) {
        SCOPED_TRACE(std::string("ART_2=") + c.art2 + (c.mapped ? " mapped" : " unmapped"));
        writeFile(QDir(root()).filePath(QString::fromLatin1(gc::core::kSettingsFile)),
                  c.mapped ? "[Lecteurs]\nE=" + drive.path().toUtf8() + "\n" : QByteArray());
        exec(QStringLiteral("UPDATE SOCIETE SET ART_2 = '%1'").arg(QString::fromLatin1(c.art2)));
        // The UPDATE goes straight to the database, so the open SOCIETE dataset must be read again
        // or AUTOSAV would work with the previous round's letter.
        data->SOCIETE.refresh();
        // The script appends, so the lines of the previous round would be counted again if the
        // file were kept.
        QFile::remove(calls);
        ScriptedPrompts said;
        main->AUTOSAV();
        const QString date = gc::core::backupDateText(QDate::currentDate()) + QStringLiteral(".fbk");
        const QString first = QDir(root()).filePath(QStringLiteral("AutoSave/GC01/") + date);
        const QString second = QDir(drive.path()).filePath(QStringLiteral("AutoSave/GC01/") + date);
        EXPECT_EQ(main->lastAutoSaveFile(), first);
        EXPECT_EQ(main->lastAutoSaveCopy(), c.secondCopy ? second : QString());
        const int expected = c.secondCopy ? 2 : 1;
        // Waits up to 30 seconds because the tool may still be working when AUTOSAV returns. A
        // calls.txt that does not exist yet counts as not ready, not as a failure. Lines are
        // counted, one per call: two when a second copy is due, otherwise one.
        ASSERT_TRUE(gc::test::waitUntil(
            [&] {
                QFile f(calls);
                return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= expected;
            },
            30000));
    }
}

// The automatic backup is written under a temporary name: a tool that fails halfway leaves the
// day's earlier backup whole, says so in French and logs the tool's text; one that succeeds
// says where the file went.
TEST_F(FolderCommands, AutomaticBackupKeepsTheEarlierFileWhenTheToolFails)
{
    const QString date = gc::core::backupDateText(QDate::currentDate()) + QStringLiteral(".fbk");
    const QString target = QDir(root()).filePath(QStringLiteral("AutoSave/GC01/") + date);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    // A recognisable text takes the place of the morning's backup: any write to the final name by
    // the failing tool, even a partial one, would change it.
    writeFile(target, "SAUVEGARDE DU MATIN");
    writeFile(QDir(root()).filePath(QStringLiteral("gbak")),
              "#!/bin/sh\nfor last; do :; done\nprintf 'tronque' > \"$last\"\n"
              "echo 'gbak: ERROR: I/O error during write' >&2\nexit 1\n",
              true);
    {
        ScriptedPrompts said;
        main->AUTOSAV();
        ASSERT_EQ(said.texts().size(), 1);
        EXPECT_TRUE(said.texts()[0].startsWith(QStringLiteral("Sauvegarde automatique : La sauvegarde a échoué.")))
            << said.texts()[0].toStdString();
        EXPECT_TRUE(said.texts()[0].endsWith(QStringLiteral("La sauvegarde précédente est conservée.")));
        EXPECT_FALSE(said.texts()[0].contains(QStringLiteral("I/O error")));
    }
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("SAUVEGARDE DU MATIN"));
    kept.close();
    // The day's file must be alone in the directory, so the truncated output, written under
    // another name, has been removed as well.
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList {date});
    EXPECT_TRUE(main->lastAutoSaveFile().isEmpty());
    EXPECT_TRUE(logText().contains(QStringLiteral("I/O error during write")));

    // The real tool: the day's file is replaced by a backup that restores.
    QFile::remove(QDir(root()).filePath(QStringLiteral("gbak")));
    {
        ScriptedPrompts said;
        main->AUTOSAV();
        EXPECT_EQ(said.texts(),
                  QStringList {QStringLiteral("Sauvegarde enregistrée dans ") + QDir::toNativeSeparators(target)});
    }
    EXPECT_EQ(main->lastAutoSaveFile(), target);
    // The size tells a real backup from the earlier content: the morning's text is 19 bytes and
    // the failing script's output 7, both far below 1000.
    EXPECT_GT(QFileInfo(target).size(), 1000);
    EXPECT_TRUE(gc::core::isFolderDatabase(live()));
}

TEST_F(FolderCommands, FolderCopyGoesFromTheLocalDataFolderToTheMappedDrive)
{
    QTemporaryDir drive;
    {
        // With empty settings the drive D has no folder, so the copy is reported as not done. The
        // second block maps D to a temporary folder and repeats the same command.
        writeFile(QDir(root()).filePath(QString::fromLatin1(gc::core::kSettingsFile)), QByteArray());
        ScriptedPrompts prompts;
        gc::admin::Action1Execute();
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Copie non effectuée")});
    }
    {
        writeFile(QDir(root()).filePath(QString::fromLatin1(gc::core::kSettingsFile)),
                  "[Lecteurs]\nD=" + drive.path().toUtf8() + "\n");
        ScriptedPrompts prompts;
        gc::admin::Action1Execute();
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Copie effectuée avec succès")});
        EXPECT_TRUE(QFileInfo::exists(QDir(drive.path()).filePath(QStringLiteral("Brevan/Donnees/GC01/GESTION.FDB"))));
    }
}

// The security passwords: wrong, cancelled, typed twice differently, and replaced; the new one
// is stored as a hash only, and an old one in clear is still accepted.
TEST_F(FolderCommands, PasswordsAreReplacedOnlyAfterTheCurrentOneIsGiven)
{
    exec(QStringLiteral("UPDATE SOCIETE SET PASSE='p1', PASSE2='p2'"));
    data->SOCIETE.refresh();
    // One change of password: what each of the three dialogs returns, and what must result. A
    // nullopt in typed, chosen or again stands for that dialog being cancelled.
    struct Case {
        const char *what;
        const char *column;
        std::optional<QString> typed, chosen, again;
        bool stored;
        const char *said;
        const char *now; // the password the column accepts afterwards
    };
    // The cases run in order on the same folder, and each starts from the password the previous
    // ones left. The refused changes come before the successful ones of the same column, and the
    // case that replaces a hashed password needs the one just before it. Reordering them would
    // break `typed` and `now`.
    const Case cases[] = {
        {"wrong password", "PASSE", QStringLiteral("xx"), QStringLiteral("n1"), QStringLiteral("n1"), false,
         "Mot de passe Incorrecte", "p1"},
        {"password dialog cancelled", "PASSE", std::nullopt, QStringLiteral("n1"), QStringLiteral("n1"), false, "",
         "p1"},
        {"new-password dialog cancelled", "PASSE", QStringLiteral("p1"), std::nullopt, QStringLiteral("n1"), false, "",
         "p1"},
        {"confirmation cancelled", "PASSE", QStringLiteral("p1"), QStringLiteral("n1"), std::nullopt, false, "", "p1"},
        {"typed twice differently", "PASSE", QStringLiteral("p1"), QStringLiteral("n1"), QStringLiteral("n2"), false,
         gc::core::kPasswordsDifferText, "p1"},
        {"blank", "PASSE", QStringLiteral("p1"), QStringLiteral(" "), QStringLiteral(" "), false,
         gc::core::kDefaultSecurityPasswordKept, "p1"},
        {"the default of older folders", "PASSE2", QStringLiteral("p2"), QStringLiteral("0000"), QStringLiteral("0000"),
         false, gc::core::kDefaultSecurityPasswordKept, "p2"},
        {"replaced, with an apostrophe", "PASSE", QStringLiteral("p1"), QStringLiteral("l'été"),
         QStringLiteral("l'été"), true, "", "l'été"},
        {"replaced again, the old one hashed", "PASSE", QStringLiteral("l'été"), QStringLiteral("n3"),
         QStringLiteral("n3"), true, "", "n3"},
        {"second password", "PASSE2", QStringLiteral("p2"), QStringLiteral("n2"), QStringLiteral("n2"), true, "", "n2"},
    };
    for (const Case &c : cases) {
        QStringList captions;
        gc::admin::PasswordDialogs dialogs;
        dialogs.current = [&] { return c.typed; };
        // The same callback serves both the new password and its confirmation. The caption is
        // added first, so a list of one means the first call, answered with `chosen`, and any
        // later call gets `again`.
        dialogs.replacement = [&](const QString &caption) {
            captions << caption;
            return captions.size() == 1 ? c.chosen : c.again;
        };
        gc::hooks::ScriptedPrompts prompts;
        EXPECT_EQ(gc::admin::changePassword(data->SOCIETE, QString::fromLatin1(c.column), dialogs), c.stored) << c.what;
        // Joining the texts lets an empty `said` stand for no message at all.
        EXPECT_EQ(prompts.texts().join(QLatin1Char('|')), QString::fromUtf8(c.said)) << c.what;
        if (c.stored) {
            // Asked twice, never pre-filled: the dialogs only get their captions.
            EXPECT_EQ(captions, (QStringList {QString::fromUtf8(gc::core::kNewPasswordCaption),
                                              QString::fromUtf8(gc::core::kConfirmPasswordCaption)}))
                << c.what;
            // After a replacement the clear column must read as empty, whether it is null or
            // blank. The new password is then recognised through its hash.
            EXPECT_EQ(q(QStringLiteral("SELECT COALESCE(%1, '') FROM SOCIETE").arg(QString::fromLatin1(c.column))),
                      QString())
                << c.what;
        }
        const QString column = QString::fromLatin1(c.column);
        EXPECT_TRUE(gc::core::companyPasswordMatches(*data, column, QString::fromUtf8(c.now))) << c.what;
        // Checked after every case, so an emptied clear column cannot make the folder accept just
        // any password.
        EXPECT_FALSE(gc::core::companyPasswordMatches(*data, column, QStringLiteral("autre"))) << c.what;
    }
    // Once accepted, the old clear passwords are gone from the folder.
    EXPECT_EQ(q(QStringLiteral("SELECT COALESCE(PASSE, '') || COALESCE(PASSE2, '') FROM SOCIETE")), QString());
    EXPECT_TRUE(gc::core::passwordHashMatches(QStringLiteral("n3"), q(QStringLiteral("SELECT PASSE_H FROM SOCIETE"))));

    // A folder that cannot be read says why; it is never taken for a wrong password.
    gc::db::Connection &folder = data->FBConnection1;
    const QString database = folder.connectionString();
    folder.close();
    folder.setDatabase(database + QStringLiteral(".absent"));
    EXPECT_THROW(gc::core::companyPasswordMatches(*data, QStringLiteral("PASSE"), QStringLiteral("n3")),
                 gc::db::DatabaseError);
    // The real path is put back without reconnecting, so the last check also shows that the
    // password test opens the folder by itself after a failed attempt.
    folder.setDatabase(database);
    EXPECT_TRUE(gc::core::companyPasswordMatches(*data, QStringLiteral("PASSE"), QStringLiteral("n3")));
}

} // namespace
} // namespace gc::admintest
