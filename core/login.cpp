#include "core/login.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/backup.h"
#include "core/database/documentedits.h"
#include "core/database/failures.h"
#include "core/database/installation.h"
#include "core/database/restore.h"
#include "core/database/schemarunner.h"
#include "core/passwords.h"
#include "core/schema/columns.h"
#include "core/session/fiscalyear.h"
#include "core/undo/interrupted.h"
#include "core/yearend/closing.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/os/process.h"

#include <QDir>
#include <QFileInfo>

namespace gc::core {

using gc::db::Connection;
using gc::db::Dataset;

namespace {

const QString kHiddenFilter = QStringLiteral("DOS_TP<>1");

// The database a connection points at, in the form setDatabase() takes back.
QString databaseOf(const Connection &c) { return c.connectionString(); }

template <class F> void ignoringErrors(F &&f)
{
    try {
        f();
    } catch (const gc::db::Error &) { }
}

void commitDefault(Connection &c)
{
    if (c.defaultTransaction().active())
        c.defaultTransaction().commitRetaining();
}

} // namespace

QString emptyingBackupName(const QDateTime &when)
{
    return QStringLiteral("AVANT_VIDAGE_") + when.toString(QStringLiteral("yyyy_MM_dd_HHmmss"))
           + QStringLiteral(".fbk");
}

QString deleteFolderQuestion(const QString &folderName)
{
    return QStringLiteral("Suprimer le dossier ;  ") + folderName + QStringLiteral(" ?");
}

LoginFlow::LoginFlow(TData1 &data, LoginHost host) : data_(data), host_(std::move(host))
{
    if (data_.FBConnection1.connected()) {
        previousDatabase_ = databaseOf(data_.FBConnection1);
        if (data_.SYSCOConnection.connected())
            previousPrintLog_ = databaseOf(data_.SYSCOConnection);
    }
}

// ---------------------------------------------------------------------------------------------
// Selection and paths
// ---------------------------------------------------------------------------------------------

QString LoginFlow::rootDir() const { return host_.databaseRoot ? host_.databaseRoot() : QString(); }
QString LoginFlow::programDir() const { return host_.programDir ? host_.programDir() : QString(); }
QDate LoginFlow::todayDate() const { return today ? today() : gc::os::today(); }

int LoginFlow::selectedFolderId() const
{
    const Dataset &doss = data_.DOSS;
    if (!doss.active() || doss.isEmpty())
        return 0;
    return int(doss.fieldByName(tbl::Doss::DosId).asInteger());
}

QString LoginFlow::selectedFolderName() const
{
    const Dataset &doss = data_.DOSS;
    if (!doss.active() || doss.isEmpty())
        return {};
    return doss.fieldByName(tbl::Doss::DosName).asString();
}

QString LoginFlow::folderDatabase(int dosId) const { return folderDatabasePath(rootDir(), dosId); }
QString LoginFlow::folderPrintLog(int dosId) const { return printLogPath(rootDir(), dosId); }
QString LoginFlow::programFolderDir(int dosId) const { return folderDir(programDir(), dosId); }

QString LoginFlow::markerFile(int dosId) const
{
    return QDir(programDir()).filePath(QStringLiteral("%1").arg(dosId, 2, 10, QLatin1Char('0')));
}

// ---------------------------------------------------------------------------------------------
// Activation
// ---------------------------------------------------------------------------------------------

void LoginFlow::preselectUser()
{
    Dataset &users = data_.USERS;
    if (!users.active())
        users.open();
    users.first();
    Dataset &params = data_.PARAMS;
    if (!params.active() || params.isEmpty())
        return;
    const gc::db::Value last = params.fieldByName(tbl::Params::UserTp).value();
    if (!last.isNull() && last.toInt() != 0)
        users.locate(tbl::Users::UserId, int(last.toInt()));
}

bool LoginFlow::startCompanion() const
{
    const QString dir = programDir();
    if (dir.isEmpty())
        return false;
    const QString path = gc::os::findCaseInsensitive(dir, QString::fromLatin1(kCompanionProgram));
    if (!gc::os::isExecutableFile(path))
        return false;
    return gc::os::startDetached(path, {}, dir);
}

// ---------------------------------------------------------------------------------------------
// Sign-in
// ---------------------------------------------------------------------------------------------

bool LoginFlow::signIn(const QString &password)
{
    const int dosId = selectedFolderId();
    if (host_.setFolderTheme)
        host_.setFolderTheme(dosId);
    data_.TablesOpened = 0;

    Dataset &users = data_.USERS;
    if (users.isEmpty()) {
        gc::hooks::showError(QString::fromLatin1(kWrongPasswordText));
        return false;
    }
    // Each failure in a row makes this user wait longer on this workstation, and is recorded.
    if (!checkTypedPassword(data_, PasswordKind::User, password)) {
        gc::hooks::showError(QString::fromLatin1(kWrongPasswordText));
        return false;
    }
    if (dosId == 0)
        throw gc::db::UsageError(QStringLiteral("Aucun dossier n'est choisi"));

    // A database an interrupted restore left out of service, or without its file.
    recoverFolderDatabase(folderDatabase(dosId), [this](const QString &kept) {
        return gc::hooks::askOverwrite(takeKeptCopyQuestion(folderDatabase(selectedFolderId()), kept));
    });
    // A folder that cannot be opened is named with what to do about it, not in the engine's words.
    const FailureSubject subject {DatabaseFile::Folder, folderDatabase(dosId), dosId, selectedFolderName()};
    // The new folder answers before anything of the current one is closed.
    try {
        Connection probe;
        probe.setDatabase(folderDatabase(dosId));
        probe.connect();
        // A database of another kind under the folder's name is refused before anything writes to it.
        requireDatabaseKind(probe, subject);
        probe.close();
    } catch (const gc::db::DatabaseError &e) {
        throw explainedFailure(e, subject);
    }
    try {
        openSelectedFolder(dosId);
    } catch (const gc::db::DatabaseError &e) {
        reconnectPrevious();
        throw explainedFailure(e, subject);
    } catch (...) {
        reconnectPrevious();
        throw;
    }
    // An administrator reads the failed sign-ins nobody has read yet.
    if (fromCode<UserType>(users.fieldByName(tbl::Users::Tp).asInteger()) == UserType::Administrator) {
        SignInAttempts attempts(data_.USERSConnection, data_.pcName());
        if (const QString failures = failedSignInsText(attempts.takeUnread()); !failures.isEmpty())
            gc::hooks::showNotice(failures);
    }
    // Documents entered today would take a date outside the folder's fiscal year: said at once.
    if (data_.SOCIETE.active() && !data_.SOCIETE.isEmpty()) {
        const int year = Company(data_).fiscalYear();
        if (const QString outside = outsideFiscalYearText(year, todayDate()); !outside.isEmpty())
            gc::hooks::showNotice(outside);
    }
    offerSecurityPasswordChange();
    return true;
}

bool LoginFlow::offerSecurityPasswordChange()
{
    Dataset &users = data_.USERS;
    Dataset &societe = data_.SOCIETE;
    if (!askNewPassword || users.isEmpty()
        || fromCode<UserType>(users.fieldByName(tbl::Users::Tp).asInteger()) != UserType::Administrator)
        return false;
    if (!companyPasswordIsDefault(data_))
        return false;
    if (!gc::hooks::askYesNo(QString::fromUtf8(kDefaultSecurityPasswordQuestion)))
        return false;
    // The new one typed twice, masked, as every password change.
    const std::optional<QString> chosen = askNewPassword(QString::fromUtf8(kNewPasswordCaption));
    if (!chosen)
        return false;
    if (!acceptableSecurityPassword(*chosen)) {
        gc::hooks::showError(QString::fromUtf8(kDefaultSecurityPasswordKept));
        return false;
    }
    const std::optional<QString> again = askNewPassword(QString::fromUtf8(kConfirmPasswordCaption));
    if (!again)
        return false;
    if (*again != *chosen) {
        gc::hooks::showError(QString::fromUtf8(kPasswordsDifferText));
        return false;
    }
    try {
        setStoredPassword(societe, tbl::Societe::Passe, *chosen);
        societe.post();
    } catch (...) {
        societe.cancel();
        throw;
    }
    return true;
}

void LoginFlow::openSelectedFolder(int dosId)
{
    Connection &folder = data_.FBConnection1;
    folder.close();
    folder.setDatabase(folderDatabase(dosId));
    folder.connect();

    // The print log is optional: without it the folder works, the print history does not.
    Connection &sysco = data_.SYSCOConnection;
    ignoringErrors([&] {
        sysco.close();
        sysco.setDatabase(folderPrintLog(dosId));
        sysco.connect();
        // Another kind of database in its place is left alone: the prints go unrecorded.
        if (!wrongKindText(sysco, {DatabaseFile::PrintLog, sysco.connectionString(), dosId, {}}).isEmpty())
            sysco.close();
    });

    folder.close();
    folder.connect();
    // The bookkeeping triggers on, whatever an interrupted run left.
    ignoringErrors([&] { data_.IBCScript400.execute(folder); });
    commitDefault(folder);

    data_.OpenSociete();
    Dataset &societe = data_.SOCIETE;
    if (!societe.isEmpty() && societe.fieldByName(tbl::Societe::Prixgr).isNull()) {
        societe.edit();
        societe.fieldByName(tbl::Societe::Prixgr).setAsInteger(1);
        societe.post();
    }

    // The schema date: an older folder is brought up to date first.
    if (host_.setSchemaDate)
        host_.setSchemaDate(QString::fromLatin1(kSchemaDateText));
    UpdateRunOptions options = updateOptions;
    options.today = todayDate();
    if (updateFolderIfNeeded(folder, sysco.connected() ? &sysco : nullptr, options)) {
        folder.ensureConnected();
        societe.close();
        data_.OpenSociete();
    }
    // Nothing is being modified on this workstation yet: a modification it left (switched off
    // while modifying a document) is named, undone or kept, and no longer holds the document.
    ignoringErrors([&] { undo::settleInterruptedModifications(data_); });

    if (host_.changeFolderMode ? host_.changeFolderMode() != 1 : true)
        if (host_.createScreens)
            host_.createScreens();

    Dataset &users = data_.USERS;
    SignedInUser user;
    user.id = int(users.fieldByName(tbl::Users::UserId).asInteger());
    user.type = int(users.fieldByName(tbl::Users::Tp).asInteger());
    user.privateSales = int(users.fieldByName(tbl::Users::Tvatimbre).asInteger());
    if (host_.setCurrentUser)
        host_.setCurrentUser(user);

    Dataset &params = data_.PARAMS;
    if (!params.active())
        params.open();
    if (params.isEmpty())
        params.append();
    else
        params.edit();
    params.fieldByName(tbl::Params::DossTp).setAsInteger(0);
    params.fieldByName(tbl::Params::UserTp).setAsInteger(user.id);
    params.post();

    if (host_.openFolder)
        host_.openFolder();

    data_.ES_ALL.execute();
    commitDefault(folder);
    if (data_.ARTICLES.active())
        data_.ARTICLES.first();

    runDailyValidation(folder, todayDate());
    fillLineDates(folder);

    users.setFilter(QStringLiteral("User_ID=") + QString::number(user.id));
    users.setFiltered(true);
}

void LoginFlow::reconnectPrevious()
{
    if (previousDatabase_.isEmpty())
        return;
    Connection &folder = data_.FBConnection1;
    if (folder.connected() && databaseOf(folder) == previousDatabase_)
        return;
    try {
        folder.close();
        folder.setDatabase(previousDatabase_);
        folder.connect();
        Connection &sysco = data_.SYSCOConnection;
        ignoringErrors([&] {
            sysco.close();
            if (!previousPrintLog_.isEmpty()) {
                sysco.setDatabase(previousPrintLog_);
                sysco.connect();
            }
        });
        data_.OpenSociete();
        if (host_.openFolder)
            host_.openFolder();
    } catch (const gc::db::Error &) {
        // The previous folder cannot be reached either: the first failure is the one reported.
    }
}

// ---------------------------------------------------------------------------------------------
// Folder administration
// ---------------------------------------------------------------------------------------------

bool LoginFlow::adminGuard()
{
    Dataset &users = data_.USERS;
    if (users.isEmpty()
        || fromCode<UserType>(users.fieldByName(tbl::Users::Tp).asInteger()) != UserType::Administrator) {
        gc::hooks::showError(QString::fromUtf8(kNotAllowedText));
        return false;
    }
    const std::optional<QString> typed = askPassword ? askPassword() : std::nullopt;
    if (!typed)
        return false;
    // The same password as the sign-in's, slowed down and recorded the same way.
    if (!checkTypedPassword(data_, PasswordKind::User, *typed)) {
        gc::hooks::showError(QString::fromLatin1(kWrongPasswordText));
        return false;
    }
    return true;
}

bool LoginFlow::newFolder()
{
    if (!adminGuard())
        return false;
    Dataset &doss = data_.DOSS;

    // The next id follows every folder row, the hidden ones included.
    int nextId = 1;
    {
        gc::db::Statement s(data_.USERSConnection);
        s.setSql(QStringLiteral("SELECT MAX(DOS_ID) FROM DOSS"));
        const gc::db::Value max = s.scalar();
        if (!max.isNull())
            nextId = int(max.toInt()) + 1;
    }
    doss.append();
    doss.fieldByName(tbl::Doss::DosId).setAsInteger(nextId);
    doss.fieldByName(tbl::Doss::DosTp).setAsInteger(0);

    const bool ok = editFolderRow ? editFolderRow() : false;
    if (!ok) {
        if (doss.isEditing())
            doss.cancel();
        return false;
    }
    if (doss.isEditing()) {
        try {
            doss.post();
        } catch (...) {
            // An id already taken is refused by the users database: nothing is created.
            doss.cancel();
            throw;
        }
    }

    const int id = int(doss.fieldByName(tbl::Doss::DosId).asInteger());
    const QString dir = programFolderDir(id);
    gc::os::createFolder(dir);

    // A database already in the folder: the user deletes it, or keeps it and the new row goes.
    const QString database = dir + QStringLiteral("/GESTION.FDB");
    if (gc::os::fileExists(database)) {
        const QString name = doss.fieldByName(tbl::Doss::DosName).asString();
        if (!gc::hooks::askDestructive(deleteFolderQuestion(name)) || !databaseFree(id, database)) {
            doss.deleteRecord();
            doss.refresh();
            return false;
        }
        gc::os::removeFile(database);
        gc::os::removeFile(outOfServiceMarker(database));
    }

    doss.refresh();
    doss.last();
    return true;
}

bool LoginFlow::editFolder()
{
    if (!adminGuard())
        return false;
    Dataset &doss = data_.DOSS;
    if (!doss.edit())
        return false;
    const bool ok = editFolderRow ? editFolderRow() : false;
    if (!ok) {
        if (doss.isEditing())
            doss.cancel();
        return false;
    }
    if (doss.isEditing())
        doss.post();
    return true;
}

bool LoginFlow::deleteFolder()
{
    if (!adminGuard())
        return false;
    Dataset &doss = data_.DOSS;
    if (doss.isEmpty())
        return false;
    if (!gc::hooks::askDestructive(deleteFolderQuestion(selectedFolderName())))
        return false;
    const int id = selectedFolderId();
    // The database where every workstation reaches it: a file of this computer only on the
    // computer that holds the data; a workstation cannot check nor remove it.
    const QString database = folderDatabase(id);
    const QString file = fileOfThisComputer(database);
    if (file.isEmpty()) {
        gc::db::Connection place;
        place.setDatabase(database);
        gc::hooks::showError(QString::fromUtf8(kFolderElsewhereText).arg(folderCode(id), place.params().host));
        return false;
    }
    if (!databaseFree(id, database))
        return false;
    const QString dir = QFileInfo(file).absolutePath();
    gc::os::removeFile(file);
    gc::os::removeFile(outOfServiceMarker(file));
    gc::os::removeFolderIfEmpty(dir);
    doss.deleteRecord();
    return true;
}

bool LoginFlow::databaseFree(int dosId, const QString &database)
{
    const QString file = fileOfThisComputer(database);
    if (!file.isEmpty() && !gc::os::fileExists(file))
        return true;
    const QString code = folderCode(dosId);
    const Connection &main = data_.FBConnection1;
    const auto same = [](const QString &a, const QString &b) {
        const QString canonical = QFileInfo(a).canonicalFilePath();
        return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
    };
    if (main.connected()
        && (databaseOf(main) == folderDatabase(dosId) || databaseOf(main) == database
            || same(databaseOf(main), file))) {
        gc::hooks::showError(QString::fromUtf8(kFolderOpenText).arg(code));
        return false;
    }
    try {
        // Taken out of service before its file goes: nobody can attach in between, and the
        // engine refuses when anyone is attached, whatever the account may see of them.
        takeDatabaseAlone(database);
        return true;
    } catch (const FolderFileError &) {
        // In use, or not reachable to be checked: treated as in use.
    }
    gc::hooks::showError(QString::fromUtf8(kFolderInUseText).arg(code));
    return false;
}

void LoginFlow::toggleHiddenFolders()
{
    Dataset &doss = data_.DOSS;
    doss.setSqlFilter(doss.sqlFilter().isEmpty() ? kHiddenFilter : QString());
}

// ---------------------------------------------------------------------------------------------
// Maintenance keys
// ---------------------------------------------------------------------------------------------

Connection &LoginFlow::folderConnection(Connection &side)
{
    const int id = selectedFolderId();
    if (id == 0)
        throw gc::db::UsageError(QStringLiteral("Aucun dossier n'est choisi"));
    Connection &main = data_.FBConnection1;
    side.setDatabase(folderDatabase(id));
    if (main.connected() && databaseOf(main) == side.connectionString())
        return main;
    side.connect();
    try {
        requireDatabaseKind(side, {DatabaseFile::Folder, side.connectionString(), id, selectedFolderName()});
    } catch (...) {
        side.close();
        throw;
    }
    return side;
}

bool LoginFlow::restoreBackup()
{
    if (!adminGuard())
        return false;
    if (host_.restoreBackup)
        host_.restoreBackup(selectedFolderId());
    return true;
}

bool LoginFlow::runUpdate()
{
    if (!adminGuard())
        return false;
    Connection side;
    Connection &folder = folderConnection(side);
    Connection sysco;
    Connection *log = nullptr;
    if (&folder == &data_.FBConnection1 && data_.SYSCOConnection.connected()) {
        log = &data_.SYSCOConnection;
    } else {
        ignoringErrors([&] {
            sysco.setDatabase(folderPrintLog(selectedFolderId()));
            sysco.connect();
            log = &sysco;
        });
    }
    UpdateRunOptions options = updateOptions;
    options.today = todayDate();
    requireSoleUseForUpdate(folder);
    runSchemaUpdate(folder, log, options);
    if (&folder == &data_.FBConnection1) {
        folder.ensureConnected();
        if (!data_.SOCIETE.active())
            data_.OpenSociete();
    }
    return true;
}

bool LoginFlow::validateAll()
{
    if (!adminGuard())
        return false;
    Connection side;
    Connection &folder = folderConnection(side);
    runDailyValidation(folder, todayDate());
    fillLineDates(folder);
    gc::hooks::showNotice(QString::fromUtf8(kValidateAllDone));
    return true;
}

bool LoginFlow::emptyDatabase()
{
    emptyingBackup_.clear();
    // Who empties a folder answers for it: an administrator with their password, then the code.
    if (!adminGuard())
        return false;
    const std::optional<QString> typed = askPassword ? askPassword() : std::nullopt;
    if (!typed)
        return false;
    if (!checkTypedPassword(data_, PasswordKind::MaintenanceCode, *typed)) {
        gc::hooks::showError(QString::fromLatin1(kWrongPasswordText));
        return false;
    }
    if (!gc::hooks::askDestructive(QString::fromUtf8(kEmptyDatabaseQuestion)))
        return false;

    const int id = selectedFolderId();
    Connection side;
    Connection &folder = folderConnection(side);
    // Rows another workstation is entering would vanish under it.
    if (otherWorkstations(folder) > 0) {
        if (&folder == &side)
            side.close();
        gc::hooks::showError(QString::fromUtf8(kEmptyDatabaseInUseText).arg(folderCode(id)));
        return false;
    }
    // The folder as it was, kept where the restore (F9) looks first.
    {
        const QString target = QDir(QDir(programDir()).filePath(QStringLiteral("AutoSave/") + folderCode(id)))
                                   .filePath(emptyingBackupName(QDateTime::currentDateTime()));
        const QString tool = host_.backupTool ? host_.backupTool() : QString();
        try {
            backupFolderDatabase(folderDatabase(id), target, tool.isEmpty() ? QStringLiteral("gbak") : tool);
        } catch (const FolderFileError &e) {
            if (&folder == &side)
                side.close();
            gc::hooks::showError(QString::fromUtf8(kEmptyDatabaseNoBackupText).arg(e.message()));
            return false;
        }
        emptyingBackup_ = target;
    }
    // The company record may lack columns of this release.
    repairColumns(folder, QStringLiteral("SOCIETE"));

    static const char *const tables[] = {"BONS",    "OTHERS", "EMPLOYERS", "FRAIS",       "CAISSE",
                                         "SOCIETE", "TIERS",  "ARTICLES",  "ART_FAMILS1", "ART_FAMILS2"};
    static const char *const generators[] = {
        "BONS_BON_ID_GEN",     "OTHERS_BON_ID_GEN",          "EMPLOYERS_ID_GEN",
        "FRAIS_ID_GEN",        "CAISSE_CAIS_ID_GEN",         "TIERS_TIERE_ID_GEN",
        "ARTICLES_ART_ID_GEN", "ART_FAMILS1_FAMILS1_ID_GEN", "ART_FAMILS2_FAMILS2_ID_GEN"};

    gc::db::Transaction t(folder);
    try {
        markBulkTransaction(t);
        auto run = [&](const QString &sql, const std::vector<std::pair<QString, gc::db::Value>> &params = {}) {
            gc::db::Statement s(folder, &t);
            s.setSql(sql);
            for (const auto &[name, value] : params)
                s.setParam(name, value);
            s.execute();
        };
        for (const char *table : tables)
            run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The anonymous counter customer and a company record with the settings of a new business.
        run(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE, USER_ID2, TR_WEB) "
                           "VALUES (0, 2, 'CLIENT COMPTOIR', 1, 0, 0, 0, 0)"));
        run(QStringLiteral("INSERT INTO SOCIETE (NOM, ANNEE, WIL, NIS_2, STOCK, ANIM, MODEL, PRM, FACT, ETS, AROND, "
                           "TIMBRE, TRIE, PRIX1, PRIX2, PRIX3, PRIX4, VALID, PRIXGR, PRIXDT, NUM, COPIE, BAR_FORMAT, "
                           "CALC, PASSE, PASSE2, BANQ_INI, CAIS_INI) "
                           "VALUES ('NOUVELLE SOCIETE', 2019, :WIL, 'C', '2', 0, 1, 0, 'H', 'Design', 0, "
                           "1, 0, :P1, :P2, :P3, :P4, 0, 1, 2, 1, 1, 1, 0, '0000', '0000', 0, 0)"),
            {{QStringLiteral("WIL"), QString::fromLatin1(kSchemaDateText)},
             {QStringLiteral("P1"), QStringLiteral("Prix de Gros")},
             {QStringLiteral("P2"), QStringLiteral("Prix de Détails")},
             {QStringLiteral("P3"), QStringLiteral("Prix D.Gros")},
             {QStringLiteral("P4"), QStringLiteral("Prix SUP")}});
        t.commit();
    } catch (...) {
        if (t.active())
            t.rollback();
        throw;
    }
    // The new company record's security passwords are kept as hashes, as in a new folder.
    for (const char *column : {tbl::Societe::Passe, tbl::Societe::Passe2})
        ignoringErrors([&] { hashClearPasswords(folder, QStringLiteral("SOCIETE"), QString::fromLatin1(column)); });
    // Numbering starts again (generators are outside transactions: set once the rows are gone).
    for (const char *g : generators)
        ignoringErrors([&] { folder.setGenerator(QString::fromLatin1(g), 0); });

    if (&folder == &data_.FBConnection1) {
        // The folder open in the main window shows the emptied rows at its next opening.
        data_.SOCIETE.close();
        ignoringErrors([&] { data_.OpenSociete(); });
    } else {
        side.close();
    }
    gc::hooks::showNotice(QString::fromUtf8(kEmptyDatabaseDone));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void LoginFlow::closedWithoutSignIn()
{
    const bool changing = host_.changeFolderMode && host_.changeFolderMode() == 1;
    if (changing)
        reconnectPrevious();
    else if (host_.terminate)
        host_.terminate();
    const int id = selectedFolderId();
    if (id != 0)
        gc::os::removeFile(markerFile(id));
}

} // namespace gc::core
