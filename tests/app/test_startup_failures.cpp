// Bad files and bad settings met by the real start-up, sign-in and print: each is told in one
// French sentence that names the file and what to do, the engine's text goes to the failure log,
// and no file of the installation is changed by the attempt.

#include "app/startup.h"

#include "core/data.h"
#include "core/database/account.h"
#include "core/database/failures.h"
#include "core/screens/ab.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/hooks/failurelog.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "printing/frame/documentform.h"
#include "tests/core/coretestsupport.h"
#include "tests/platform/ui/widgettest.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using gc::app::Startup;

const QString kLog = QString::fromLatin1(gc::hooks::kFailureLogName);

// Every file under `root` (the failure log aside) with a digest of its bytes.
QMap<QString, QByteArray> filesOf(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() == kLog)
            continue;
        QFile f(path);
        const QByteArray digest = f.open(QIODevice::ReadOnly)
                                      ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                      : QByteArray("?");
        files.insert(QDir(root).relativeFilePath(path), digest);
    }
    return files;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

enum class Stage {
    Start,  // the start-up stops with the message
    SignIn, // the login dialog shows it and stays
    Print,  // sign-in and print go through without a word
};

struct Spoil {
    const char *name;
    std::function<void(const gc::test::TestInstallation &)> spoil;
    Stage stage;
    QStringList says;          // pieces of the one message
    bool accountTried = false; // the users and settings databases were opened with the account
    // A sound database of another kind put in the place of this file: its tables and their rows
    // are compared (the engine rewrites the header page of any database it opens).
    QString wrongKind {};
};

void PrintTo(const Spoil &s, std::ostream *os) { *os << s.name; }

void truncateTo(const QString &path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.resize(size)) << path.toStdString();
}

void flipBytes(const QString &path, qint64 from, qint64 count)
{
    QByteArray bytes = readFile(path);
    ASSERT_GT(bytes.size(), from + count);
    for (qint64 i = from; i < from + count; ++i)
        bytes[i] = char(~bytes[i]);
    writeFile(path, bytes);
}

void copyOver(const QString &from, const QString &to)
{
    ASSERT_TRUE(QFile::remove(to));
    ASSERT_TRUE(QFile::copy(from, to));
}

// The tables of a database and the rows of each, as text.
QStringList tablesAndRows(const QString &path)
{
    gc::db::Connection c;
    gc::test::openDatabase(c, path);
    QStringList out;
    for (const QString &table :
         gc::test::queryRows(c, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"))) {
        out << table;
        out += gc::test::tableRows(c, table, QStringLiteral("1"));
    }
    for (const QString &index :
         gc::test::queryRows(c, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1")))
        out << index;
    return out;
}

const QStringList kFolderDamaged = {QStringLiteral("Le dossier GC01"),
                                    QStringLiteral("est endommagé : restaurez la dernière sauvegarde (F9)"),
                                    QStringLiteral("GESTION.FDB")};

const Spoil kSpoils[] = {
    {"FolderDatabaseTruncated",
     [](const auto &inst) { truncateTo(inst.gestion(), QFileInfo(inst.gestion()).size() / 3); }, Stage::SignIn,
     kFolderDamaged},
    {"FolderDatabaseHeaderFlipped", [](const auto &inst) { flipBytes(inst.gestion(), 16, 48); }, Stage::SignIn,
     kFolderDamaged},
    {"FolderDatabaseEmpty", [](const auto &inst) { truncateTo(inst.gestion(), 0); }, Stage::SignIn, kFolderDamaged},
    {"FolderDatabaseIsAText",
     [](const auto &inst) { writeFile(inst.gestion(), QByteArray("Ceci n'est pas une base.\r\n").repeated(40)); },
     Stage::SignIn, kFolderDamaged},
    {"UsersDatabaseMissing",
     [](const auto &inst) { QFile::remove(inst.users()); },
     Stage::Start,
     {QStringLiteral("La base des utilisateurs est introuvable"), QStringLiteral("USERS.FDB")}},
    {"AccountRefused",
     [](const auto &inst) {
         writeFile(QDir(inst.root()).filePath(QStringLiteral("GESTION.INI")),
                   "[Base]\r\nUtilisateur=INCONNU\r\nMotDePasse=faux\r\n");
     },
     Stage::Start,
     {QStringLiteral("Compte de base refusé"), QStringLiteral("INCONNU"), QStringLiteral("GESTION.INI")},
     true},
    {"PatchFileGarbage",
     [](const auto &inst) { writeFile(QDir(inst.root()).filePath(QStringLiteral("PATCH.TXT")), "n'importe quoi ici"); },
     Stage::Start,
     {QStringLiteral("PATCH.TXT"), QStringLiteral("ne donne pas un chemin de données valable")}},
    {"PatchFileBinary",
     [](const auto &inst) {
         writeFile(QDir(inst.root()).filePath(QStringLiteral("PATCH.TXT")),
                   QByteArray("\x00\x01\xfe\xff\x89PNG\x1a", 8));
     },
     Stage::Start,
     {QStringLiteral("PATCH.TXT"), QStringLiteral("est illisible")}},
    {"ServerNotFound",
     [](const auto &inst) {
         // Port 1 of this computer: nothing listens, the refusal is at once.
         writeFile(QDir(inst.root()).filePath(QStringLiteral("PATCH.TXT")), ("127.0.0.1/1:" + inst.root()).toUtf8());
     },
     Stage::Start,
     {QStringLiteral("Serveur 127.0.0.1 injoignable")}},
    {"PrintLogMissing", [](const auto &inst) { QFile::remove(inst.sysco()); }, Stage::Print, {}},
    {"UsersDatabaseIsACopyOfTheSettings",
     [](const auto &inst) { copyOver(inst.params(), inst.users()); },
     Stage::Start,
     {QStringLiteral("USERS.FDB n'est pas la base des utilisateurs"),
      QStringLiteral("il contient la base des réglages d'un poste"), QStringLiteral("Rien n'y a été écrit")},
     false,
     QStringLiteral("USERS.FDB")},
    {"SettingsDatabaseIsACopyOfTheUsers",
     [](const auto &inst) { copyOver(inst.users(), inst.params()); },
     Stage::Start,
     {QStringLiteral("PARAMS.FDB n'est pas la base des réglages d'un poste"),
      QStringLiteral("il contient la base des utilisateurs")},
     true,
     QStringLiteral("PARAMS.FDB")},
    {"FolderDatabaseIsACopyOfTheSettings",
     [](const auto &inst) { copyOver(inst.params(), inst.gestion()); },
     Stage::SignIn,
     {QStringLiteral("GESTION.FDB n'est pas la base du dossier GC01"),
      QStringLiteral("il contient la base des réglages d'un poste")},
     false,
     QStringLiteral("DATA/GC01/GESTION.FDB")},
};

class StartupFailure : public ::testing::TestWithParam<Spoil> {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp();
        folder_.emplace(inst.root());
        ASSERT_TRUE(folder_->entered());
        // As an installation has it once started: this computer holds the data.
        writeFile(QDir(inst.root()).filePath(QStringLiteral("PATCH.TXT")), ("POSTE-A:" + inst.root()).toUtf8());
    }
    void TearDown() override
    {
        folder_.reset();
        gc::db::setDatabaseAccount({});
    }

    // Signs in as ADMIN through the login dialog; the texts shown meanwhile are in `prompts`.
    // The dialog is given up when the sign-in fails.
    bool signIn(Startup &startup)
    {
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<gc::core::Tab1 *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->Edit1()->setText(QStringLiteral("admin"));
            dialog->BitBtn2()->click();
            clicked = true;
            if (QApplication::activeModalWidget() == dialog)
                dialog->BitBtn1()->click();
        });
        startup.showLogin();
        return clicked && startup.GcMain1()->folderOpen();
    }

    // The rows of the users and settings databases, as text.
    QStringList databaseRows(const QString &file)
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, QDir(inst.root()).filePath(file));
        // The password itself is hashed at its first success, which comes before the folder's
        // refusal: the users and their rights are compared.
        if (file == QLatin1String("USERS.FDB"))
            return gc::test::queryRows(
                       c,
                       QStringLiteral("SELECT USER_ID, LIBELET, TP, TVATIMBRE, PMPA, DOSS FROM USERS ORDER BY USER_ID"))
                   + gc::test::tableRows(c, QStringLiteral("DOSS"), QStringLiteral("DOS_ID"));
        // The workstation's own id is made at its first start, which comes before the folder's
        // refusal too: the settings are compared.
        return gc::test::queryRows(c, QStringLiteral("SELECT BAR_FORMAT, BAR_PRINTER, TICKET_PRINTER, DOSS_TP, "
                                                     "USER_TP, PDF_PRINTER, PRIX_AUTO FROM PARAMS"));
    }

    gc::test::TestInstallation inst;
    gc::test::TempDir out;
    gc::test::TempDir locks;
    std::optional<gc::test::InProgramFolder> folder_;
};

TEST_P(StartupFailure, IsToldInFrenchAndLeavesEveryFileAsItWas)
{
    const Spoil &c = GetParam();
    if (c.stage == Stage::Print) {
        // A folder whose security password was changed: the sign-in asks nothing of it.
        gc::db::Connection folder;
        gc::test::openDatabase(folder, inst.gestion());
        gc::test::exec(folder, QStringLiteral("UPDATE SOCIETE SET PASSE='secret'"));
    }
    c.spoil(inst);
    const QMap<QString, QByteArray> before = filesOf(inst.root());
    // The sound users and settings databases are opened before the folder's is refused.
    QStringList opened;
    if (c.stage == Stage::SignIn || c.accountTried)
        opened = {QStringLiteral("USERS.FDB"), QStringLiteral("PARAMS.FDB")};
    if (!c.wrongKind.isEmpty())
        opened.removeAll(c.wrongKind);
    std::vector<std::pair<QString, QStringList>> rowsBefore;
    for (const QString &file : opened)
        rowsBefore.emplace_back(file, databaseRows(file));
    const QStringList wrongKindBefore =
        c.wrongKind.isEmpty() ? QStringList() : tablesAndRows(QDir(inst.root()).filePath(c.wrongKind));
    // The program reads its account before anything else, as main() does.
    gc::core::loadDatabaseAccount(inst.root());

    gc::hooks::ScriptedPrompts prompts;
    Startup startup({locks.path()});
    startup.createScreens();
    EXPECT_EQ(startup.startFailed(), c.stage == Stage::Start);

    if (c.stage == Stage::SignIn) {
        EXPECT_FALSE(signIn(startup));
    } else if (c.stage == Stage::Print) {
        ASSERT_TRUE(signIn(startup)) << prompts.texts().join('|').toStdString();
        // A sale printed as a counter note, whose form says when its log row cannot be written.
        gc::core::TData1 &data = *startup.Data1();
        gc::test::exec(data.FBConnection1,
                       QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, BON_DATE, HEURE, TIERE_ID, USER_ID, "
                                      "PC_NAME, REG_ID) VALUES (GEN_ID(BONS_BON_ID_GEN, 1), 2, 1, 0, 1, CURRENT_DATE, "
                                      "CURRENT_TIME, 0, 1, 'POSTE-A', 2)"));
        data.VENTES.close();
        data.VENTES.open();
        data.VENTES.last();
        ASSERT_FALSE(data.VENTES.isEmpty());
        for (int print = 1; print <= 2; ++print) {
            auto form = gc::printing::createDocumentForm(QStringLiteral("TCAIS11"), data);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir(out.path()).filePath(QStringLiteral("note%1.pdf").arg(print)));
            form->prepare();
            EXPECT_TRUE(gc::hooks::guarded([&] { form->printTo(printer); }));
        }
        // The note counts its prints all the same; the missing log is not made again.
        EXPECT_EQ(gc::test::queryText(data.FBConnection1, QStringLiteral("SELECT MAX(NBL) FROM BONS WHERE TP=2")),
                  QStringLiteral("2"));
        EXPECT_FALSE(QFile::exists(inst.sysco()));
    }

    if (c.says.isEmpty()) {
        EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join('|').toStdString();
    } else {
        ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join('|').toStdString();
        const QString text = prompts.texts().first();
        for (const QString &piece : c.says)
            EXPECT_TRUE(text.contains(piece)) << "«" << piece.toStdString() << "» not in: " << text.toStdString();
        // Nothing of the engine's English reaches the user; its text is in the log.
        for (const char *english :
             {"I/O error", "operation for file", "Unable to complete", "no permission", "Statement failed"})
            EXPECT_FALSE(text.contains(QLatin1String(english))) << text.toStdString();
        const QByteArray log = readFile(gc::hooks::failureLogPath());
        EXPECT_TRUE(log.contains(text.left(30).toUtf8())) << log.toStdString();
    }

    gc::db::setDatabaseAccount({});
    if (c.stage != Stage::Print) {
        const QMap<QString, QByteArray> after = filesOf(inst.root());
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = before.begin(); it != before.end(); ++it) {
            // A sound database the engine opened has its header pages rewritten: its rows are
            // compared below. Every other file stays byte for byte.
            if (opened.contains(it.key()) || it.key() == c.wrongKind)
                continue;
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";
        }
        for (const auto &[file, rows] : rowsBefore)
            EXPECT_EQ(databaseRows(file), rows) << file.toStdString();
        if (!c.wrongKind.isEmpty())
            EXPECT_EQ(tablesAndRows(QDir(inst.root()).filePath(c.wrongKind)), wrongKindBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Installation, StartupFailure, ::testing::ValuesIn(kSpoils),
                         [](const auto &info) { return std::string(info.param.name); });

// A program folder on a read-only medium (or without the right to write in it): the start-up
// stops at once with a sentence that says so, and the log goes to the temporary folder. The
// folder is made read-only by a bind mount of a private mount namespace, in a child process that
// runs this same test; without the means to make one the test is skipped.
TEST(ReadOnlyProgramFolder, StopsTheStartUpWithOneFrenchSentence)
{
    const QByteArray child = qgetenv("GC_READONLY_FOLDER");
    if (!child.isEmpty()) {
        gc::uitest::ensureQtApp();
        const QString root = QString::fromLocal8Bit(child);
        gc::test::InProgramFolder folder(root);
        ASSERT_TRUE(folder.entered());
        ASSERT_FALSE(QFileInfo(root).isWritable() && QFile(QDir(root).filePath("x")).open(QIODevice::WriteOnly));
        gc::test::TempDir locks;
        gc::hooks::ScriptedPrompts prompts;
        Startup startup({locks.path()});
        startup.createScreens();
        EXPECT_TRUE(startup.startFailed());
        ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join('|').toStdString();
        const QString text = prompts.texts().first();
        EXPECT_TRUE(text.contains(QStringLiteral("lecture seule"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("USERS.FDB"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("no permission"))) << text.toStdString();
        // The log could not go into the folder: it went to the temporary folder.
        EXPECT_TRUE(readFile(QDir(QDir::tempPath()).filePath(kLog)).contains(text.left(30).toUtf8()));
        return;
    }
    gc::uitest::ensureQtApp();
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        GTEST_SKIP() << "unshare is missing: no read-only folder can be made";

    gc::test::TestInstallation inst;
    gc::test::TempDir temp;
    writeFile(QDir(inst.root()).filePath(QStringLiteral("PATCH.TXT")), ("POSTE-A:" + inst.root()).toUtf8());
    const QMap<QString, QByteArray> before = filesOf(inst.root());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GC_READONLY_FOLDER"), inst.root());
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    p.setProcessEnvironment(env);
    // 77: the read-only mount could not be made.
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
             QStringLiteral("-c"),
             QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" \"$1\" || exit 77; "
                            "exec \"$2\" --gtest_filter=ReadOnlyProgramFolder.*"),
             QStringLiteral("sh"), inst.root(), QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QByteArray output = p.readAllStandardOutput() + p.readAllStandardError();
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 77)
        GTEST_SKIP() << "no read-only mount can be made here: " << output.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(filesOf(inst.root()), before);
}

// A line posted without its article at the counter: the engine refuses the empty column, the
// user reads which value is missing.
TEST(FailureTexts, AnEmptyValueIsNamedInFrench)
{
    gc::test::TestInstallation inst;
    gc::db::Connection c;
    gc::test::openDatabase(c, inst.gestion());
    gc::hooks::setFailureLogFolder(inst.root());
    gc::hooks::setDatabaseErrorExplainer(&gc::core::explainDatabaseError);
    gc::hooks::ScriptedPrompts prompts;
    EXPECT_FALSE(gc::hooks::guarded(
        [&] { gc::test::exec(c, QStringLiteral("INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP) VALUES (0, -1, 3)")); }));
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_EQ(
        prompts.texts().first(),
        QStringLiteral("Une valeur obligatoire manque (le type de ligne : aucun article n'est choisi) : complétez "
                       "la saisie ou abandonnez-la."));
}

} // namespace
