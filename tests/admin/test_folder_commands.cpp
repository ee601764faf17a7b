// The folder commands of the main window with the real backup tool: a backup restored gives
// back every row, a damaged backup or a failing tool changes nothing and says so, a consulted
// backup is left for the live folder again, the automatic backup's second copy, Ctrl+S.

#include "adminfixture.h"

#include "core/database/account.h"
#include "core/database/backup.h"
#include "admin/stockcommands.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace gc::admintest {
namespace {

using gc::ui::ScriptedPrompts;

QString quitCaption(gc::mainwindow::TGcMain1 &m)
{
    return m.button(QStringLiteral("BarBtn12"))->text();
}

void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

class FolderCommands : public AdminFolder {
protected:
    void seed()
    {
        const int customer = addParty(2, QStringLiteral("CLIENT A"));
        const int article = addArticle(QStringLiteral("ARTICLE A"), QStringLiteral("10"));
        const int sale = addDocument(2, customer, QStringLiteral("1500"), QStringLiteral("2025-06-15"));
        addLine(sale, 2, article, QStringLiteral("3"), QStringLiteral("500"));
    }
    QString backupNow(const QString &name)
    {
        const QString file = QDir(root()).filePath(name);
        saveTo(file);
        ScriptedPrompts prompts;
        gc::admin::TT3Click();
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(QFileInfo(file).size() > 0);
        return file;
    }
};

TEST_F(FolderCommands, BackupThenRestoreGivesBackEveryRowAndTotal)
{
    seed();
    const QStringList before = figures();
    ASSERT_EQ(before[2], QStringLiteral("1 1500.00"));
    const QString backup = backupNow(QStringLiteral("manuel.fbk"));

    // The folder changes after the backup.
    exec(QStringLiteral("DELETE FROM BONS"));
    addArticle(QStringLiteral("ARTICLE B"), QStringLiteral("4"));
    ASSERT_NE(figures(), before);

    openFrom(backup);
    ScriptedPrompts prompts;
    gc::admin::TT4Click();
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(folder().connected());
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
    EXPECT_EQ(figures(), before);
    EXPECT_TRUE(data->ARTICLES.active());
    // Nothing of the restore is left beside the folder database.
    EXPECT_EQ(QDir(QFileInfo(live()).absolutePath()).entryList(QDir::Files),
              QStringList({QStringLiteral("GESTION.FDB"), QStringLiteral("SYSCO.GDB")}));
}

TEST_F(FolderCommands, DamagedBackupIsRefusedAndTheLiveFolderStaysAsItWas)
{
    seed();
    const QString backup = backupNow(QStringLiteral("complet.fbk"));
    QFile whole(backup);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString truncated = QDir(root()).filePath(QStringLiteral("tronque.fbk"));
    writeFile(truncated, bytes.left(bytes.size() / 2));

    addArticle(QStringLiteral("APRES LA SAUVEGARDE"), QStringLiteral("7"));
    const QStringList before = figures();
    const QString dataFolder = QFileInfo(live()).absolutePath();
    const QStringList files = QDir(dataFolder).entryList(QDir::Files);
    const QString caption = quitCaption(*main);
    openFrom(truncated);

    {
        ScriptedPrompts prompts;
        gc::admin::TT4Click();
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("La restauration a échoué, la base de données est inchangée.")))
            << prompts.texts()[0].toStdString();
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), files);
    }
    {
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
    const QString good = backupNow(QStringLiteral("bonne.fbk"));
    // A backup tool in the program folder that fails.
    writeFile(QDir(root()).filePath(QStringLiteral("gbak")), "#!/bin/sh\necho 'gbak: ERROR: unavailable database' >&2\nexit 3\n", true);
    const QStringList before = figures();

    const QString target = QDir(root()).filePath(QStringLiteral("echec.fbk"));
    saveTo(target);
    {
        ScriptedPrompts prompts;
        gc::admin::TT3Click();
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("La sauvegarde a échoué.")));
        EXPECT_TRUE(prompts.texts()[0].contains(QStringLiteral("unavailable database")));
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".part")));
    }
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
    addArticle(QStringLiteral("NOUVEAU"), QStringLiteral("2"));
    const QStringList liveFigures = figures();
    const QString liveCount = q(QStringLiteral("SELECT COUNT(*) FROM ARTICLES"));

    openFrom(backup);
    {
        ScriptedPrompts prompts;
        gc::admin::Consulter1Click();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("SAVE  Chargé")});
    }
    const QString copy = QDir(root()).filePath(QStringLiteral("TMP/GC01/GESTION.FDB"));
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(copy));
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM ARTICLES")), QString::number(liveCount.toInt() - 1));
    EXPECT_TRUE(data->ARTICLES.active());
    EXPECT_EQ(quitCaption(*main), QStringLiteral("R e t o u r"));
    // What is entered now goes into the copy.
    addArticle(QStringLiteral("DANS LA COPIE"), QStringLiteral("1"));

    {
        ScriptedPrompts prompts;
        main->BarBtn12Click();   // "R e t o u r"
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Retour à l'Exercice en Cours Acomplit")});
    }
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
    EXPECT_EQ(figures(), liveFigures);
    EXPECT_EQ(quitCaption(*main), QStringLiteral("                Quitter                "));
    EXPECT_FALSE(main->quitButtonReturns);
}

struct DriveCase {
    const char *art2;      // SOCIETE.ART_2
    bool mapped;           // [Lecteurs] maps E to a folder that exists
    bool secondCopy;
};

TEST_F(FolderCommands, AutomaticBackupMakesTheSecondCopyOnlyOnAMappedDrive)
{
    // A backup tool that writes down the target of each call.
    const QString calls = QDir(root()).filePath(QStringLiteral("calls.txt"));
    writeFile(QDir(root()).filePath(QStringLiteral("gbak")),
              "#!/bin/sh\nfor last; do :; done\necho \"$last\" >> \"" + calls.toUtf8() + "\"\n", true);
    QTemporaryDir drive;
    const DriveCase cases[] = {{"E", true, true}, {"", true, false}, {"F", true, false}, {"E", false, false}};
    for (const DriveCase &c : cases) {
        SCOPED_TRACE(std::string("ART_2=") + c.art2 + (c.mapped ? " mapped" : " unmapped"));
        writeFile(QDir(root()).filePath(QString::fromLatin1(gc::core::kSettingsFile)),
                  c.mapped ? "[Lecteurs]\nE=" + drive.path().toUtf8() + "\n" : QByteArray());
        exec(QStringLiteral("UPDATE SOCIETE SET ART_2 = '%1'").arg(QString::fromLatin1(c.art2)));
        data->SOCIETE.refresh();
        QFile::remove(calls);
        main->AUTOSAV();
        const QString date = gc::core::backupDateText(QDate::currentDate()) + QStringLiteral(".fbk");
        const QString first = QDir(root()).filePath(QStringLiteral("AutoSave/GC01/") + date);
        const QString second = QDir(drive.path()).filePath(QStringLiteral("AutoSave/GC01/") + date);
        EXPECT_EQ(main->lastAutoSaveFile(), first);
        EXPECT_EQ(main->lastAutoSaveCopy(), c.secondCopy ? second : QString());
        const int expected = c.secondCopy ? 2 : 1;
        ASSERT_TRUE(gc::test::waitUntil(
            [&] {
                QFile f(calls);
                return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= expected;
            },
            30000));
    }
}

TEST_F(FolderCommands, FolderCopyGoesFromTheLocalDataFolderToTheMappedDrive)
{
    QTemporaryDir drive;
    {
        writeFile(QDir(root()).filePath(QString::fromLatin1(gc::core::kSettingsFile)), QByteArray());
        ScriptedPrompts prompts;
        gc::admin::Action1Execute();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Copie non effectuée")});
    }
    {
        writeFile(QDir(root()).filePath(QString::fromLatin1(gc::core::kSettingsFile)),
                  "[Lecteurs]\nD=" + drive.path().toUtf8() + "\n");
        ScriptedPrompts prompts;
        gc::admin::Action1Execute();
        EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("Copie effectuée avec succès")});
        EXPECT_TRUE(QFileInfo::exists(QDir(drive.path()).filePath(QStringLiteral("Brevan/Donnees/GC01/GESTION.FDB"))));
    }
}

// The security passwords and a user's own password: wrong, cancelled and replaced.
TEST_F(FolderCommands, PasswordsAreReplacedOnlyAfterTheCurrentOneIsGiven)
{
    exec(QStringLiteral("UPDATE SOCIETE SET PASSE='p1', PASSE2='p2'"));
    data->SOCIETE.refresh();
    struct Case {
        const char *what;
        const char *column;
        std::optional<QString> typed, chosen;
        bool stored;
        const char *said;
        const char *after;
    };
    const Case cases[] = {
        {"wrong password", "PASSE", QStringLiteral("xx"), QStringLiteral("n1"), false, "Mot de passe Incorrecte", "p1"},
        {"password dialog cancelled", "PASSE", std::nullopt, QStringLiteral("n1"), false, "", "p1"},
        {"new-password dialog cancelled", "PASSE", QStringLiteral("p1"), std::nullopt, false, "", "p1"},
        {"replaced, with an apostrophe", "PASSE", QStringLiteral("p1"), QStringLiteral("l'été"), true, "", "l'été"},
        {"second password", "PASSE2", QStringLiteral("p2"), QStringLiteral("n2"), true, "", "n2"},
    };
    for (const Case &c : cases) {
        QString startedFrom;
        gc::admin::PasswordDialogs dialogs;
        dialogs.current = [&] { return c.typed; };
        dialogs.replacement = [&](const QString &current) {
            startedFrom = current;
            return c.chosen;
        };
        gc::ui::ScriptedPrompts prompts;
        EXPECT_EQ(gc::admin::changePassword(data->SOCIETE, QString::fromLatin1(c.column), dialogs), c.stored) << c.what;
        EXPECT_EQ(prompts.texts().join(QLatin1Char('|')), QString::fromUtf8(c.said)) << c.what;
        if (c.stored)
            EXPECT_EQ(startedFrom, *c.typed) << c.what;
        EXPECT_EQ(q(QStringLiteral("SELECT %1 FROM SOCIETE").arg(QString::fromLatin1(c.column))), QString::fromUtf8(c.after)) << c.what;
    }
}

} // namespace
} // namespace gc::admintest
