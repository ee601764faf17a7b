/*
 * Turns errors of the database engine into French sentences that tell the user what to do. An
 * error is first reduced to a FailureKind from its codes, its system error and its text; the
 * sentence is then chosen by that kind and by a FailureSubject, which carries the database, its
 * role and its folder. When only the error is at hand, the subject is rebuilt from the quoted
 * names in the engine's text. The last functions look for trouble that gives no engine error: a
 * database lacking the tables of its kind, a PATCH.TXT without a usable data root, or one that
 * points away from the program's own folder.
 */
#include "core/database/failures.h"

#include "core/database/installation.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>

namespace gc::core {

namespace {

// The engine's codes (its iberror.h).
constexpr long kBadDbFormat = 335544323;
constexpr long kBugCheck = 335544333;
constexpr long kDbCorrupt = 335544335;
constexpr long kDeadlock = 335544336;
constexpr long kIoError = 335544344;
constexpr long kLockConflict = 335544345;
constexpr long kNotValid = 335544347;
constexpr long kNoPriv = 335544352;
constexpr long kSysRequest = 335544373;
constexpr long kWrongOds = 335544379;
constexpr long kUpdateConflict = 335544451;
constexpr long kForeignKey = 335544466;
constexpr long kLogin = 335544472;
constexpr long kShutdown = 335544528;
constexpr long kConnLost = 335544648;
constexpr long kNetLookup = 335544704;
constexpr long kNetworkError = 335544721;
constexpr long kNetConnect = 335544722;
constexpr long kNetRead = 335544726;
constexpr long kNetWrite = 335544727;
constexpr long kIoReadErr = 335544736;
constexpr long kReadOnlyDatabase = 335544765;
constexpr long kIo32BitExceeded = 335544819;
constexpr long kAttShutdown = 335544856;
constexpr long kLockDirAccess = 335544992;
constexpr long kLoginError = 335545106;
constexpr long kAlreadyOpened = 335545107;

bool anyOf(const gc::db::DatabaseError &e, std::initializer_list<long> codes)
{
    for (long c : codes)
        if (e.hasCode(c))
            return true;
    return false;
}

// The host and the file of a connection string ("host/port:path" or a path).
struct Place {
    // Empty when the string names no server; the texts below then speak of a file the program
    // opens by itself.
    QString host;
    QString path;
    int port = 0;
};

// Lets the connection class split the string, so that the host, path and port shown are the ones
// it would use itself.
Place placeOf(const QString &database)
{
    gc::db::Connection c;
    c.setDatabase(database);
    return {c.params().host, c.params().path, c.params().port};
}

// As PATCH.TXT writes it: the port when it is not the default one.
QString fileText(const QString &database)
{
    const Place p = placeOf(database);
    const QString path = QDir::toNativeSeparators(p.path);
    if (p.host.isEmpty())
        return path;
    // The path goes in last: chained arg() calls also look at text already inserted, so a "%3"
    // within a path put in earlier would be taken for a marker. On a port 3051 that is not the
    // default, host SRV and path /gc/USERS.FDB give "SRV/3051:/gc/USERS.FDB".
    return p.port == gc::db::ConnectParams().port ? p.host + QLatin1Char(':') + path
                                                  : QStringLiteral("%1/%2:%3").arg(p.host).arg(p.port).arg(path);
}

// The label brings its own trailing space, which is why the sentences are written "%1est" with
// none between. With neither a number nor a name it is empty, and the sentence still reads
// correctly: "La base du dossier est introuvable".
QString folderLabel(const FailureSubject &s)
{
    QString label = s.dosId > 0 ? folderCode(s.dosId) : QString();
    if (!s.folderName.trimmed().isEmpty())
        label = label.isEmpty() ? QStringLiteral("« %1 »").arg(s.folderName.trimmed())
                                : label + QStringLiteral(" « %1 »").arg(s.folderName.trimmed());
    return label.isEmpty() ? QString() : label + QLatin1Char(' ');
}

// The first quoted name after `lead` in the engine's text.
QString quotedAfter(const QString &text, const QString &lead)
{
    // The lead is escaped, so it is matched as plain text, case included. Empty quotes and no
    // match at all give the same empty result.
    const QRegularExpression re(QRegularExpression::escape(lead) + QStringLiteral("\\s*\"([^\"]*)\""));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// "BONS_LIG.ST" from 'validation error for column "BONS_LIG"."ST", value "*** null ***"'.
QString columnOf(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("column\\s+\"([^\"]+)\"(?:\\.\"([^\"]+)\")?"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    // A column quoted without its table comes back alone, as "ST".
    return m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + QLatin1Char('.') + m.captured(2);
}

// The column as the user knows it, for the columns a line or a document may be posted without.
QString columnLabel(const QString &column)
{
    // Only the part after the last dot counts, so "BONS_LIG.PRIX" and a bare "PRIX" get the same
    // label whatever the table. A column not listed below is shown by its raw name.
    const QString name = column.section(QLatin1Char('.'), -1);
    static const QHash<QString, QString> known = {
        {QStringLiteral("ST"), QStringLiteral("le type de ligne : aucun article n'est choisi")},
        {QStringLiteral("ART_ID"), QStringLiteral("l'article")},
        {QStringLiteral("QUANTITE"), QStringLiteral("la quantité")},
        {QStringLiteral("PRIX"), QStringLiteral("le prix")},
        {QStringLiteral("TIERE_ID"), QStringLiteral("le tiers")},
        {QStringLiteral("BON_DATE"), QStringLiteral("la date")},
    };
    const QString label = known.value(name.toUpper());
    return label.isEmpty() ? name : label;
}

// What PATCH.TXT holds on the computer that holds the data when its server serves them:
// "127.0.0.1:" and the data root (the folder of USERS.FDB, above DATA/GCnn/ for a folder's files).
QString serverRootText(const FailureSubject &s)
{
    QFileInfo file(placeOf(s.database).path);
    QDir root = file.dir();
    // A folder's files lie two levels below the root: /srv/gc/DATA/GC03/GESTION.FDB first gives
    // /srv/gc/DATA/GC03, then /srv/gc. For the other files, the directory they are in is taken as
    // the root. The host of the connection string is dropped, since the text is meant for the
    // computer that holds the data.
    if (s.file == DatabaseFile::Folder || s.file == DatabaseFile::PrintLog)
        root.setPath(QDir::cleanPath(root.absolutePath() + QStringLiteral("/../..")));
    return QStringLiteral("127.0.0.1:") + QDir::toNativeSeparators(root.absolutePath());
}

} // namespace

namespace {

// The system's error behind a failure of the file. The program's own engine gives its number; a
// server gives only its text, the last line of its answer ("-Permission denied").
int fileSystemError(const gc::db::DatabaseError &e)
{
    // The number wins over the text when there is one; the text is searched only for errors
    // without a number.
    if (e.systemError() != 0)
        return e.systemError();
    static const struct {
        const char *text;
        int error;
    } named[] = {
        {"No such file or directory", ENOENT}, {"Not a directory", ENOTDIR},     {"Permission denied", EACCES},
        {"Operation not permitted", EPERM},    {"Read-only file system", EROFS},
    };
    // The texts are mapped to the same constants a local failure carries, so failureKind() needs a
    // single switch for both. 0 means that no cause was recognised.
    for (const auto &n : named)
        if (e.message().contains(QLatin1String(n.text), Qt::CaseInsensitive))
            return n.error;
    return 0;
}

} // namespace

// The order of the tests is part of the result, because one error can answer to several of them. A
// full disk comes first: with kIoError and ENOSPC together, the I/O switch further down would fall
// to its default and tell the user to restore a sound database.
FailureKind failureKind(const gc::db::DatabaseError &e)
{
    // A write refused for want of room: the file is sound, what was being written is not done.
    if (e.systemError() == ENOSPC || e.systemError() == EDQUOT || e.systemError() == EFBIG
        || e.message().contains(QLatin1String("No space left on device")))
        return FailureKind::DiskFull;
    // Qualifies kSysRequest below: a failed system call is blamed on the lock files only with one
    // of these three errors, and otherwise goes on to the later tests.
    const bool notWritable = e.systemError() == EROFS || e.systemError() == EACCES || e.systemError() == EPERM;
    // The engine's lock files: a system call on them refused.
    if (e.hasCode(kLockDirAccess) || (e.hasCode(kSysRequest) && notWritable))
        return FailureKind::LockFolder;
    // Reading or writing on a connection that was there: it was lost. Reaching no server at all
    // ("Unable to complete network request" alone, a refused or unknown host): unreachable.
    if (anyOf(e, {kNetRead, kNetWrite, kConnLost}))
        return FailureKind::ConnectionLost;
    // Must stay after the read and write codes: an error carrying both kNetRead and kNetworkError
    // is a lost connection, not a server out of reach.
    if (anyOf(e, {kNetworkError, kNetConnect, kNetLookup}))
        return FailureKind::ServerUnreachable;
    // "no permission for read-write access to database": a file the engine may only read.
    if (e.hasCode(kNoPriv) && e.message().contains(QLatin1String("read-write")))
        return FailureKind::AccessDenied;
    // kNoPriv comes back here for messages that do not speak of "read-write". Were this test
    // placed before the previous one, a file without write permission would be reported as a
    // refused account.
    if (anyOf(e, {kLogin, kLoginError, kNoPriv}))
        return FailureKind::AccountRefused;
    if (anyOf(e, {kShutdown, kAttShutdown}))
        return FailureKind::ShutDown;
    if (e.hasCode(kReadOnlyDatabase))
        return FailureKind::AccessDenied;
    // "Database already opened with engine instance, incompatible with current": the file is
    // sound, another engine (the server of this computer) has it open.
    if (e.hasCode(kAlreadyOpened))
        return FailureKind::HeldByServer;
    // The code only says that an operation on the file failed; the system error behind it decides
    // between a missing file, a refused one and a damaged one.
    if (e.hasCode(kIoError)) {
        switch (fileSystemError(e)) {
        case ENOENT:
        case ENOTDIR: return FailureKind::Missing;
        case EACCES:
        case EPERM:
        case EROFS: return FailureKind::AccessDenied;
        // Also taken when fileSystemError() returns 0: an I/O error of unknown cause counts as
        // damage.
        default: return FailureKind::Damaged;
        }
    }
    // Comes after the kIoError block, so an error with both kIoError and kIoReadErr is judged by
    // its system error and can still be Missing or AccessDenied.
    if (anyOf(e, {kBadDbFormat, kDbCorrupt, kBugCheck, kWrongOds, kIoReadErr, kIo32BitExceeded}))
        return FailureKind::Damaged;
    if (e.hasCode(kNotValid))
        return FailureKind::MissingValue;
    if (anyOf(e, {kDeadlock, kUpdateConflict, kLockConflict}))
        return FailureKind::Conflict;
    // One code covers both directions of a foreign key, so only the text tells them apart:
    // deleting a record that others point to says "references are present", while storing a record
    // whose parent is gone does not.
    if (e.hasCode(kForeignKey))
        return e.message().contains(QLatin1String("references are present")) ? FailureKind::StillReferenced
                                                                             : FailureKind::MissingReference;
    // Makes failureText() return nothing, upon which explainedFailure() falls back on the error's
    // own message.
    return FailureKind::Other;
}

// An empty result means there is no better sentence than the engine's own text; callers must
// handle it.
QString failureText(const gc::db::DatabaseError &e, const FailureSubject &s)
{
    const QString file = fileText(s.database);
    const QString folder = folderLabel(s);
    switch (failureKind(e)) {
    case FailureKind::Other: return {};
    case FailureKind::Missing:
        // Each sentence gets its values in one arg() call, which fills the markers in a single
        // pass: a folder named "50%2" is shown as typed and does not swallow the file's path.
        switch (s.file) {
        case DatabaseFile::Folder:
            return QStringLiteral(
                       "La base du dossier %1est introuvable : restaurez la dernière sauvegarde (F9).\rFichier attendu : %2")
                .arg(folder, file);
        case DatabaseFile::Users:
            return QStringLiteral("La base des utilisateurs est introuvable : remettez USERS.FDB à sa place depuis une "
                                  "sauvegarde, ou corrigez le chemin des données dans PATCH.TXT.\rFichier attendu : %1")
                .arg(file);
        case DatabaseFile::Params:
            return QStringLiteral(
                       "La base des réglages de ce poste est introuvable : remettez PARAMS.FDB dans le dossier "
                       "du programme depuis une sauvegarde.\rFichier attendu : %1")
                .arg(file);
        case DatabaseFile::PrintLog:
            return QStringLiteral("Le journal des impressions du dossier est introuvable : les impressions ne sont pas "
                                  "enregistrées.\rFichier attendu : %1")
                .arg(file);
        // No advice specific to the file can be given, so the general sentence after the inner
        // switch is used.
        case DatabaseFile::Other: break;
        }
        return QStringLiteral("La base de données %1 est introuvable.").arg(file);
    case FailureKind::Damaged:
        switch (s.file) {
        case DatabaseFile::Folder:
            return QStringLiteral("Le dossier %1est endommagé : restaurez la dernière sauvegarde (F9).\rFichier : %2")
                .arg(folder, file);
        case DatabaseFile::Users:
            return QStringLiteral("La base des utilisateurs est endommagée : remettez USERS.FDB depuis une sauvegarde."
                                  "\rFichier : %1")
                .arg(file);
        case DatabaseFile::Params:
            return QStringLiteral("La base des réglages de ce poste est endommagée : remettez PARAMS.FDB depuis une "
                                  "sauvegarde.\rFichier : %1")
                .arg(file);
        case DatabaseFile::PrintLog:
            return QStringLiteral("Le journal des impressions du dossier est endommagé : remettez SYSCO.GDB depuis une "
                                  "sauvegarde.\rFichier : %1")
                .arg(file);
        case DatabaseFile::Other: break;
        }
        return QStringLiteral("La base de données %1 est endommagée : remettez-la depuis une sauvegarde.").arg(file);
    case FailureKind::AccessDenied:
        // With a host, it is the server's account that opens the file, so the rights to mend are
        // that account's and not those of the person at this workstation. Without one, the program
        // itself needs them.
        if (!placeOf(s.database).host.isEmpty())
            return QStringLiteral(
                       "Le serveur de bases de données n'a pas les droits sur la base %1 (droits insuffisants) : "
                       "son compte (« firebird ») doit pouvoir lire et écrire ce fichier et son dossier, et traverser "
                       "chacun des dossiers de son chemin (un dossier personnel /home/... ne le permet pas). Placez "
                       "les données dans un dossier à ce compte, par exemple /srv/gestion.")
                .arg(file);
        return QStringLiteral(
                   "La base de données %1 ne peut pas être modifiée (lecture seule ou droits insuffisants) : "
                   "le programme doit pouvoir écrire dans ses bases et dans leurs dossiers.")
            .arg(file);
    // The database is not named: what was refused is the engine's lock files, and the rights on
    // the data may be in order.
    case FailureKind::LockFolder:
        return QStringLiteral("Le dossier du programme ne peut pas être écrit (lecture seule ou droits insuffisants) : "
                              "le moteur de bases de données y garde ses fichiers de verrou. Donnez les droits "
                              "d'écriture sur ce dossier.");
    case FailureKind::ServerUnreachable: {
        const Place place = placeOf(s.database);
        QString host = place.host;
        // The subject may hold only a path, or nothing; the engine's text is then the last source
        // for the server's name.
        if (host.isEmpty())
            host = quotedAfter(e.message(), QStringLiteral("host"));
        // A place taken from the engine's text alone ("host:?") does not say the port.
        const QString port = place.host.isEmpty() || place.path == QLatin1String("?")
                                 ? QString()
                                 : QStringLiteral(" sur le port %1").arg(place.port);
        // SRV/3051:/gc/USERS.FDB reads "Serveur SRV injoignable sur le port 3051"; when only
        // "SRV:?" is known the port is left out, because the one in `place` was not stated by
        // anybody.
        return QStringLiteral(
                   "Serveur %1 injoignable%2 : vérifiez qu'il est allumé, relié au réseau, et que son service "
                   "de bases de données fonctionne.\rBase demandée : %3")
            .arg(host.isEmpty() ? QStringLiteral("de bases de données") : host, port, file);
    }
    case FailureKind::ConnectionLost: {
        const QString host = placeOf(s.database).host;
        // The space before the host is added with it, so that the sentence has no double space
        // when there is none.
        return QStringLiteral("La connexion au serveur%1 a été perdue (serveur arrêté ou redémarré, réseau coupé) : "
                              "l'opération n'a pas été faite. Recommencez-la : le programme se reconnecte.")
            .arg(host.isEmpty() ? QString() : QLatin1Char(' ') + host);
    }
    case FailureKind::AccountRefused:
        // The user shown is the one in the program's current settings, not one read from the
        // error.
        return QStringLiteral(
                   "Compte de base refusé : le serveur de bases de données n'accepte pas l'utilisateur « %1 » "
                   "et son mot de passe pour %2. Corrigez la section [Base] de GESTION.INI.")
            .arg(gc::db::databaseAccount().user, file);
    case FailureKind::ShutDown:
        return QStringLiteral(
                   "La base de données %1 est hors service (une restauration ou une maintenance l'a arrêtée) : "
                   "réessayez dans un moment, ou restaurez la dernière sauvegarde (F9).")
            .arg(file);
    case FailureKind::MissingValue: {
        const QString column = columnOf(e.message());
        // With "BONS_LIG"."QUANTITE" in the engine's text the user reads "la quantité"; when no
        // column can be found there, a question mark stands in its place.
        return QStringLiteral("Une valeur obligatoire manque (%1) : complétez la saisie ou abandonnez-la.")
            .arg(column.isEmpty() ? QStringLiteral("?") : columnLabel(column));
    }
    case FailureKind::Conflict:
        return QStringLiteral("Cette fiche est modifiée en ce moment sur un autre poste : réessayez dans un instant.");
    case FailureKind::HeldByServer: {
        const QString root = serverRootText(s);
        QString withPort = root;
        withPort.replace(0, root.indexOf(QLatin1Char(':')), QStringLiteral("127.0.0.1/<port>"));
        // Through a server: the server is the one refused, a program of the computer that holds
        // the data having opened the file with its own engine. That computer's PATCH.TXT is at fault.
        if (!placeOf(s.database).host.isEmpty())
            return QStringLiteral("La base de données %1 est ouverte directement par le programme du poste des "
                                  "données, sans passer par son serveur : le serveur ne peut pas la donner aux autres "
                                  "postes. Sur le poste des données, quittez le programme et mettez dans le fichier "
                                  "PATCH.TXT de son dossier : %2\r(ou %3 quand le serveur écoute sur un autre port "
                                  "que 3050)")
                .arg(file, root, withPort);
        // No host here: this workstation opened the file directly while the server was holding it,
        // so its own PATCH.TXT is the one to change.
        return QStringLiteral("La base de données %1 est ouverte par le serveur de bases de données de cet ordinateur, "
                              "par lequel passent les autres postes : ce poste doit passer par lui aussi. Mettez dans "
                              "le fichier PATCH.TXT du programme : %2\r(ou %3 quand le serveur écoute sur un autre "
                              "port que 3050)")
            .arg(file, root, withPort);
    }
    case FailureKind::MissingReference:
        return QStringLiteral("Enregistrement refusé : la fiche à laquelle il se rattache n'existe plus (supprimée sur "
                              "un autre poste ?). Actualisez la liste et recommencez.");
    case FailureKind::StillReferenced:
        return QStringLiteral("Suppression refusée : d'autres fiches se rattachent encore à celle-ci.");
    case FailureKind::DiskFull:
        return QStringLiteral("Espace disque insuffisant pour la base de données %1 : l'opération en cours n'a pas été "
                              "enregistrée, ce qui était déjà enregistré est intact. Libérez de la place sur ce "
                              "disque (anciennes sauvegardes, fichiers inutiles), puis recommencez.")
            .arg(file);
    }
    // Each case above returns, so only a kind missing from the switch gets here; it is then
    // treated like Other.
    return {};
}

// For a caller that has the error but not the database it concerns: the subject is pieced together
// from the message, then handed to failureText(). The result is empty in the same cases as there.
QString explainDatabaseError(const gc::db::DatabaseError &e)
{
    FailureSubject s;
    QString path = quotedAfter(e.message(), QStringLiteral("for file"));
    const QString host = quotedAfter(e.message(), QStringLiteral("host"));
    // The database a connection to a server asked for, which the connection adds to the
    // engine's text (platform/db/connection.cpp).
    const QString asked = quotedAfter(e.message(), QStringLiteral("-Base"));
    // The most complete source wins: the string that was asked for, then host and file joined (SRV
    // and /gc/USERS.FDB give "SRV:/gc/USERS.FDB"), then the host alone with "?" as its path.
    // Failing these, the file stands as quoted, or empty.
    if (!asked.isEmpty())
        path = asked;
    else if (!host.isEmpty() && !path.isEmpty())
        path = host + QLatin1Char(':') + path;
    else if (!host.isEmpty())
        path = host + QStringLiteral(":?");
    s.database = path;
    // Upper case, so that a file stored as "gestion.fdb" is recognised too.
    const QString name = QFileInfo(placeOf(path).path).fileName().toUpper();
    if (name == QLatin1String("GESTION.FDB")) {
        s.file = DatabaseFile::Folder;
        // Anchored at the end, so that only the directory holding the file counts:
        // /GC2/DATA/GC03/GESTION.FDB gives 3, not 2. Both separators are accepted, as the path may
        // come from a server on another system.
        static const QRegularExpression gc(QStringLiteral("GC(\\d+)[\\\\/][^\\\\/]*$"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = gc.match(path);
        if (m.hasMatch())
            s.dosId = m.captured(1).toInt();
    } else if (name == QLatin1String("USERS.FDB")) {
        s.file = DatabaseFile::Users;
    } else if (name == QLatin1String("PARAMS.FDB")) {
        s.file = DatabaseFile::Params;
    } else if (name == QLatin1String("SYSCO.GDB")) {
        s.file = DatabaseFile::PrintLog;
    }
    return failureText(e, s);
}

gc::db::ExplainedError explainedFailure(const gc::db::Error &e, const FailureSubject &subject)
{
    // An error explained lower down passes through unchanged, so this can be applied at several
    // levels without replacing the more precise sentence or losing the technical text kept with
    // it.
    if (const auto *explained = dynamic_cast<const gc::db::ExplainedError *>(&e))
        return *explained;
    QString text;
    if (const auto *engine = dynamic_cast<const gc::db::DatabaseError *>(&e))
        text = failureText(*engine, subject);
    // Reached by errors that are not the engine's, and by those of kind Other.
    if (text.isEmpty())
        text = e.message();
    // The sentence for the user comes first, the original message second, so that the technical
    // cause stays available.
    return gc::db::ExplainedError(text, e.message());
}

namespace {

// The tables every database of a kind has had since the first release.
struct KindTables {
    DatabaseFile file;
    QStringList tables;
    const char *what; // what such a database is, as a sentence names it
};

// Built once and never changed afterwards; wrongKindText() depends on this when it keeps pointers
// to the entries and compares them.
const std::vector<KindTables> &kindTables()
{
    static const std::vector<KindTables> kinds = {
        {DatabaseFile::Folder,
         {QStringLiteral("SOCIETE"), QStringLiteral("BONS"), QStringLiteral("ARTICLES"), QStringLiteral("TIERS")},
         "la base d'un dossier (GESTION.FDB)"},
        {DatabaseFile::Users,
         {QStringLiteral("USERS"), QStringLiteral("DOSS")},
         "la base des utilisateurs (USERS.FDB)"},
        {DatabaseFile::Params, {QStringLiteral("PARAMS")}, "la base des réglages d'un poste (PARAMS.FDB)"},
        {DatabaseFile::PrintLog, {QStringLiteral("IMP")}, "le journal des impressions d'un dossier (SYSCO.GDB)"},
    };
    return kinds;
}

// Further tables do not matter: a database with more than the listed ones still counts as its
// kind.
bool hasTables(gc::db::Connection &c, const QStringList &tables)
{
    for (const QString &t : tables)
        if (!c.tableExists(t))
            return false;
    return true;
}

} // namespace

// Empty when the database is of the expected kind, and also when the kind has no entry in
// kindTables(), as nothing can then be checked. A single missing table is enough for a refusal.
QString wrongKindText(gc::db::Connection &c, const FailureSubject &subject)
{
    const KindTables *expected = nullptr;
    for (const KindTables &k : kindTables())
        if (k.file == subject.file)
            expected = &k;
    if (!expected || hasTables(c, expected->tables))
        return {};
    // Stays when no other kind fits either, as with an empty database.
    QString held = QStringLiteral("une autre base");
    // The expected kind is skipped by address. A PARAMS.FDB copied over USERS.FDB is thus
    // described as the settings of a workstation.
    for (const KindTables &k : kindTables())
        if (&k != expected && hasTables(c, k.tables))
            held = QString::fromUtf8(k.what);
    const QString file = fileText(subject.database.isEmpty() ? c.connectionString() : subject.database);
    QString expectedText = QString::fromUtf8(expected->what);
    if (subject.file == DatabaseFile::Folder)
        expectedText = QStringLiteral("la base du dossier %1(GESTION.FDB)").arg(folderLabel(subject));
    // The sentence promises that nothing was written to the file, so the check has to run before
    // the first write on the connection.
    return QStringLiteral("Le fichier %1 n'est pas %2 : il contient %3 (une copie mise à la mauvaise place ?). "
                          "Rien n'y a été écrit. Remettez à sa place le bon fichier depuis une sauvegarde.")
        .arg(file, expectedText, held);
}

// The throwing form of wrongKindText(). The error is already explained, so explainedFailure()
// hands it on as it is.
void requireDatabaseKind(gc::db::Connection &c, const FailureSubject &subject)
{
    const QString text = wrongKindText(c, subject);
    if (!text.isEmpty())
        throw gc::db::ExplainedError(
            text, QStringLiteral("%1: the tables of its kind are missing").arg(c.connectionString()));
}

// Empty when the content is one usable data root. Only the form is judged: whether the server
// answers or the folder exists is not looked at, and `patchFile` serves only to name the file in
// the text.
QString databaseRootProblem(const QString &patchFile, const QByteArray &content)
{
    const QString where = QDir::toNativeSeparators(patchFile);
    const QString expected = QStringLiteral("Il doit contenir le chemin des données, par exemple "
                                            "« SERVEUR:/chemin/du/programme » ; corrigez-le, ou supprimez-le pour "
                                            "qu'il soit écrit de nouveau au démarrage.");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A byte-order mark (a file saved by Notepad) is no part of the text.
    const QString text = utf8.decode(content.startsWith("\xEF\xBB\xBF") ? content.mid(3) : content);
    // Must be read after the decoding above, since it reports on that. A path with accents saved
    // in a one-byte encoding can fail here, for instance a byte E9 followed by a plain letter.
    bool binary = utf8.hasError();
    // Control characters other than line ends and tabs mark the content as binary, such as the NUL
    // that UTF-16 puts beside each ASCII letter.
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            binary = true;
    if (binary)
        return QStringLiteral("Le fichier %1 est illisible : ce n'est pas un texte. %2").arg(where, expected);

    // Blank lines are dropped and the rest trimmed, so a final line end or Windows line ends do no
    // harm.
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    // Cut to 80 characters to keep the message readable when the file holds a long text.
    const QString shown = lines.join(QLatin1Char(' ')).left(80);
    const QString refused = QStringLiteral("Le fichier %1 ne donne pas un chemin de données valable (« %2 »). %3");
    // Refuses an empty file as well as one with several lines, since neither says which path is
    // meant.
    if (lines.size() != 1)
        return refused.arg(where, shown, expected);

    const QString root = lines.first();
    // "C:\..." is a folder; "host:..." or "host/port:..." names the server first.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    QString folder = root;
    const qsizetype colon = root.indexOf(QLatin1Char(':'));
    // A colon belongs to a drive only when a slash or backslash follows. "C:data" is therefore
    // read as server "C" with folder "data" and refused below as not absolute, whereas "S:/gc" is
    // always drive S, so a server with a one-letter name cannot be written this way.
    if (colon >= 0 && !drive.match(root).hasMatch()) {
        // The host may be empty, so ":/gc" passes; "SRV/3051" passes too, "SRV/abc" does not.
        static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9._-]*(/[0-9]+)?$"));
        if (!host.match(root.left(colon)).hasMatch())
            return refused.arg(where, shown, expected);
        folder = root.mid(colon + 1).trimmed();
    }
    // The absolute forms of both systems are accepted whatever this computer runs, because the
    // path may be the server's: "SRV:C:\gc" leaves "C:\gc", which is valid.
    const bool absolute = folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1String("\\\\"))
                          || drive.match(folder).hasMatch();
    if (!absolute)
        return refused.arg(where, shown, expected);
    return {};
}

// Returns a notice when the data root is a folder of this computer other than the program's own,
// and nothing otherwise. It splits the root as databaseRootProblem() does but validates nothing.
QString otherDataFolderText(const QString &root, const QString &programDir, const QString &computerName)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    QString folder = root.trimmed();
    const qsizetype colon = folder.indexOf(QLatin1Char(':'));
    if (colon >= 0 && !drive.match(folder).hasMatch()) {
        // The port is cut off before the comparison: "SRV/3051" gives "SRV", which is then matched
        // to the computer's name regardless of case.
        const QString host = folder.left(colon).section(QLatin1Char('/'), 0, 0);
        const bool local = host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                           || (!computerName.isEmpty() && host.compare(computerName, Qt::CaseInsensitive) == 0);
        if (!local)
            return {};
        folder = folder.mid(colon + 1).trimmed();
    }
    const auto same = [](const QString &a, const QString &b) {
        // Canonical paths see through symbolic links but are empty for a path that does not exist,
        // hence the need for both before comparing them.
        const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
        if (!ca.isEmpty() && !cb.isEmpty())
            return ca == cb;
        // Otherwise the spelling decides: "/gc/" and "/gc/./" are the same folder, but two links
        // to one place are not seen as equal.
        return QDir::cleanPath(QDir::fromNativeSeparators(a)) == QDir::cleanPath(QDir::fromNativeSeparators(b));
    };
    // A root such as "localhost:" leaves no folder to compare, and so gives no notice.
    if (folder.isEmpty() || same(folder, programDir))
        return {};
    return QStringLiteral("Ce programme travaille sur les données du dossier %1, désigné par son fichier PATCH.TXT, et "
                          "non sur celles de son propre dossier %2.")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(programDir));
}

} // namespace gc::core
