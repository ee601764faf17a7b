#include "app/startup.h"

#include "admin/foldercommands.h"
#include "admin/stockcommands.h"
#include "admin/tarchives1.h"
#include "admin/tclot1.h"
#include "admin/tinv_maj1.h"

#include "core/data.h"
#include "core/database/backup.h"
#include "core/database/installation.h"
#include "core/login.h"
#include "core/passwords.h"
#include "core/screens/ab.h"
#include "core/screens/index2.h"
#include "core/screens/passe.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "documents/base/dialoghooks.h"
#include "documents/counter/tdeta_tab1.h"
#include "documents/delivery_notes/tblv1.h"
#include "documents/delivery_notes/tblv_tab1.h"
#include "documents/delivery_notes/tnumb1.h"
#include "documents/dialogs/calc.h"
#include "documents/dialogs/numf.h"
#include "documents/dialogs/rms.h"
#include "documents/orders/tbcm1.h"
#include "documents/orders/tbcm_tab1.h"
#include "documents/production/tprod1.h"
#include "documents/production/tprod_tab1.h"
#include "documents/purchases/tach_tab1.h"
#include "documents/purchases/tachats1.h"
#include "documents/quotes/tprofs1.h"
#include "documents/quotes/tprofs_tab1.h"
#include "documents/sales/tven_tab1.h"
#include "documents/sales/tventes1.h"
#include "documents/transfers/tannexe1.h"
#include "documents/web_orders/tweb_orders_tab1.h"
#include "mainwindow/adminscreens.h"
#include "mainwindow/commandfailure.h"
#include "mainwindow/gcmain.h"
#include "mainwindow/thome1.h"
#include "masterdata/articles/tart_find1.h"
#include "masterdata/articles/tart_tab1.h"
#include "masterdata/articles/tbardlg1.h"
#include "masterdata/articles/tfm_find1.h"
#include "masterdata/articles/tfm_tab1.h"
#include "masterdata/articles/ttps1.h"
#include "masterdata/parties/tnumt1.h"
#include "masterdata/parties/tregdlg1.h"
#include "masterdata/parties/ttiers_find1.h"
#include "masterdata/parties/ttiers_tab1.h"
#include "masterdata/payroll/tpaiye1.h"
#include "masterdata/treasury/tcaissebnq1.h"
#include "masterdata/treasury/tfrais1.h"
#include "platform/hooks/failurelog.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/theme.h"
#include "printing/frame/tprndlg11.h"
#include "printing/frame/tprndlg21.h"
#include "printing/pay/payforms.h"
#include "reports/base/drivers.h"
#include "reports/base/trpt1.h"
#include "reports/daily/alerts.h"
#include "reports/statements/partystatements.h"
#include "reports/statements/statements.h"
#include "reports/taxes/ttvadlg1.h"
#include "reports/treasury/treasury.h"

#include "core/data2.h"
#include "core/database/exportfolder.h"
#include "core/database/failures.h"
#include "core/database/installation.h"
#include "core/database/restore.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/fbenv.h"
#include "platform/os/files.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace gc::app {

using gc::hooks::guarded;
using gc::mainwindow::TGcMain1;

Startup::Startup(StartupOptions options)
    : options_(std::move(options)), lock_(QString::fromLatin1(kInstanceName), options_.lockFolder)
{ }

Startup::~Startup()
{
    // Windows first (they are bound to the data module), the data module last.
    delete ab1_.data();
    main_.reset();
    data21_.reset();
    data_.reset();
}

void Startup::add(const QString &name, QWidget *w)
{
    screens_.insert(name, w);
    order_ << name;
}

QWidget *Startup::screen(const QString &name) const { return screens_.value(name).data(); }

QStringList Startup::screenNames() const { return order_; }

template <class T> void Startup::createDialog(const QString &name)
{
    guarded([&] {
        // The instance is known by its own name, not by its class's.
        T *dialog = new T(main_.get());
        dialog->setObjectName(name);
        // Made hidden for later, as the lists: its grids fetch no rows before it is shown.
        dialog->setProperty("gcCountFetchedRowsWhileHidden", true);
        add(name, dialog);
    });
}

template <class T> void Startup::createList(const QString &name)
{
    guarded([&] {
        add(name, main_->childWindows().ensure(name, [this] {
            T *list = new T(main_.get());
            // Made hidden for later: its grids fetch no rows before it is shown (platform/ui/datagrid.cpp).
            list->setProperty("gcCountFetchedRowsWhileHidden", true);
            return list;
        }));
    });
}

void Startup::createScreens()
{
    // A failure is said in plain words; the engine's text goes to the program folder's log.
    gc::hooks::setFailureLogFolder(QDir::currentPath());
    gc::hooks::setDatabaseErrorExplainer(&gc::core::explainDatabaseError);

    // 1-2. One running copy: a second one warns and carries on.
    if (!lock_.tryAcquire()) {
        otherInstance_ = true;
        gc::hooks::showError(QString::fromUtf8(kAlreadyRunningText));
    }

    // 3.
    gc::hooks::setApplicationTitle(QString::fromUtf8(kApplicationTitle));
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));

    // 4. The main window first: the database root is loaded before the data module needs it.
    main_ = std::make_unique<TGcMain1>();
    main_->setWindowTitle(QString::fromUtf8(kApplicationTitle));
    add(QStringLiteral("GcMain1"), main_.get());
    main_->showLoginDialog = [this] { return gc::core::showLoginDialog(loginHost(), main_.get()); };
    main_->showRecomputeDialog = gc::mainwindow::modalScreen<gc::core::TINDEX21>(main_.get());
    // Without its database root (PATCH.TXT refused or unreadable, already said) nothing can be
    // found: the start-up stops there rather than look for the databases in the wrong place.
    if (main_->Memo1().isEmpty()) {
        failed_ = true;
        return;
    }

    // The engine maps its lock files in the program folder and grows the databases in the
    // data folder: on a full disk it would die without a word. Nothing is opened then.
    {
        QStringList full;
        for (const QString &folder : {main_->ProgramDir, main_->databaseRoot()}) {
            const QString problem = gc::core::diskSpaceProblem(folder);
            if (!problem.isEmpty() && !full.contains(problem))
                full << problem;
        }
        if (!full.isEmpty()) {
            gc::hooks::showError(full.join(QLatin1Char('\r'))
                                 + QStringLiteral("\rLibérez de la place sur le disque puis relancez le programme."));
            terminate_ = true;
            return;
        }
    }

    data_ = std::make_unique<gc::core::TData1>();
    gc::core::TData1Host host;
    TGcMain1 *m = main_.get();
    host.databaseRoot = [m] { return m->databaseRoot(); };
    host.programDir = [m] { return m->ProgramDir; };
    host.computerName = [m] { return m->ComputerName(); };
    host.currentUserId = [m] { return int(m->CurrentUserId); };
    host.currentUserType = [m] { return code(m->CurrentUserType); };
    host.currentUserPrivate = [m] { return int(m->CurrentUserPrivate); };
    host.setToday = [m](int y, int mo, int d) {
        m->TodayYear = std::uint16_t(y);
        m->TodayMonth = std::uint16_t(mo);
        m->TodayDay = std::uint16_t(d);
    };
    host.advanceGauge = [] { gc::core::advanceLoginGauge(); };
    data_->setHost(host);
    // The rules ask for passwords and free units through hooks: the screens answer them.
    data_->AskSecurityPassword = [] { return gc::core::askPassword(); };
    data_->PasswordDialog = [] { return gc::core::askPassword(); };
    // The pause after wrong passwords is said while it lasts.
    gc::core::setSignInWaiter(&gc::core::waitWithNotice);
    gc::documents::installDocumentDialogs(*data_);
    // A lost users or settings database is offered back from its newest backup.
    guarded([m] {
        for (const gc::core::MissingDatabase &missing :
             gc::core::missingInstallationDatabases(gc::core::usersDatabasePath(m->databaseRoot()),
                                                    gc::core::paramsDatabasePath(m->ProgramDir), m->ProgramDir))
            if (gc::hooks::askOverwrite(gc::core::restoreMissingQuestion(missing)))
                gc::core::restoreInstallationDatabase(missing.backup, missing.database, m->backupProgram());
    });
    // Without the users and settings databases no one can sign in: one message, and the end.
    if (!guarded([this] { data_->DataModuleCreate(); })) {
        failed_ = true;
        return;
    }

    // The second data module, on the first one's connection.
    guarded([this] { data21_ = std::make_unique<gc::core::TData21>(*data_); });

    guarded([this] {
        ab1_ = new gc::core::Tab1(loginHost(), main_.get());
        add(QStringLiteral("ab1"), ab1_);
    });
    createDialog<gc::documents::TNumF1>(QStringLiteral("NumF1"));
    createDialog<gc::core::Tpasse1>(QStringLiteral("passe1"));
    createDialog<gc::core::TINDEX21>(QStringLiteral("INDEX21"));
    createDialog<gc::documents::TNumA1>(QStringLiteral("NumA1"));
    createDialog<gc::reports::TRp1>(QStringLiteral("Rp1"));
    createDialog<gc::reports::TRp21>(QStringLiteral("Rp21"));
    createDialog<gc::printing::TPrnDlg21>(QStringLiteral("PrnDlg21"));
}

int Startup::showLogin()
{
    int result = 0;
    if (ab1_) {
        guarded([&] { result = ab1_->showModal(); });
        delete ab1_.data();
    }
    return result;
}

int Startup::runLoop()
{
    // A first login given up has asked the program to end: no main window.
    if (terminate_ || !main_ || !main_->folderOpen())
        return 0;
    // Maximised; the size of the screen too, for a display without a window manager.
    if (QScreen *screen = main_->screen())
        main_->setGeometry(screen->availableGeometry());
    main_->showMaximized();
    return QApplication::exec();
}

namespace {

void closeInnermostFirst(int attempts)
{
    // A dialog closes as by its close box; its caller goes on, then the next one is closed.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && attempts > 0) {
        modal->close();
        QTimer::singleShot(50, [attempts] { closeInnermostFirst(attempts - 1); });
        return;
    }
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

} // namespace

namespace {

const char *const kMemoryFileSystem = "/dev/shm";

// <programFolder>/firebird/lock, where earlier releases kept the lock tables, names the folder in
// memory: a copy of an earlier release started in the same folder shares the same tables. A
// folder there that still holds files (the tables of a copy running now) is left as it is.
void pointOldLockFolderAt(const QString &old, const QString &lockDir)
{
    const QFileInfo info(old);
    if (info.isSymLink()) {
        if (info.symLinkTarget() == lockDir)
            return;
        QFile::remove(old);
    } else if (info.isDir()) {
        if (!QDir().rmdir(old))
            return;
    } else if (info.exists()) {
        return;
    }
    QFile::link(lockDir, old);
}

} // namespace

QString engineLockFolder(const QString &programFolder)
{
    const QString engineRoot = QDir(programFolder).filePath(QStringLiteral("firebird"));
    const QFileInfo memory(QString::fromLatin1(kMemoryFileSystem));
    if (!memory.isDir() || !memory.isWritable())
        return QDir(engineRoot).filePath(QStringLiteral("lock"));
    // One folder per installation, the same for each of its processes whatever path they were
    // started by.
    const QString canonical = QFileInfo(programFolder).canonicalFilePath();
    const QByteArray key =
        QCryptographicHash::hash((canonical.isEmpty() ? QDir(programFolder).absolutePath() : canonical).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QDir(memory.absoluteFilePath()).filePath(QStringLiteral("gestion-") + QString::fromLatin1(key));
}

void setUpProgramEngine(const QString &programFolder)
{
    const QString root = QDir(programFolder).filePath(QStringLiteral("firebird"));
    const QString oldLocks = QDir(root).filePath(QStringLiteral("lock"));
    QString locks = engineLockFolder(programFolder);
    try {
        if (locks != oldLocks && !QDir().mkpath(locks))
            locks = oldLocks;
        gc::db::setupSharedEngine({root, locks, {}});
        if (locks != oldLocks)
            pointOldLockFolderAt(oldLocks, locks);
    } catch (const gc::db::Error &e) {
        throw gc::db::ExplainedError(
            QStringLiteral("Le dossier du programme ne peut pas être écrit (lecture seule ou droits insuffisants) : "
                           "le moteur de bases de données doit y garder ses fichiers (%1). Donnez les droits "
                           "d'écriture sur ce dossier.")
                .arg(QDir::toNativeSeparators(root)),
            e.message());
    }
}

namespace {

// Everything the fault handler needs, made before the fault: it may neither allocate nor format.
struct FaultHandlerData {
    QByteArray log, fallbackLog, text, program;
    QList<QByteArray> arguments;
    std::vector<char *> argv;
};
FaultHandlerData *g_fault = nullptr;

void writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

bool appendTo(const QByteArray &file, const QByteArray &text)
{
    const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return whole;
}

void onMappedFileFault(int sig)
{
    if (g_fault) {
        if (!appendTo(g_fault->log, g_fault->text))
            appendTo(g_fault->fallbackLog, g_fault->text);
        writeAll(STDERR_FILENO, g_fault->text);
        if (!g_fault->program.isEmpty())
            ::execv(g_fault->program.constData(), g_fault->argv.data());
    }
    ::_exit(128 + sig);
}

} // namespace

QString mappedFileFaultText()
{
    return QStringLiteral("Espace disque insuffisant : le programme s'est arrêté parce que le disque (ou la mémoire) "
                          "où le moteur de bases de données garde ses fichiers de verrous est plein. Ce qui était "
                          "enregistré est intact ; un document en cours de saisie est signalé à la prochaine "
                          "connexion. Libérez de la place sur le disque puis relancez le programme.");
}

void installMappedFileFaultHandler(const QString &logFolder, const QString &program, const QStringList &arguments)
{
    auto *data = new FaultHandlerData;
    data->log = QFile::encodeName(QDir(logFolder).filePath(QString::fromLatin1(gc::hooks::kFailureLogName)));
    data->fallbackLog =
        QFile::encodeName(QDir(QDir::tempPath()).filePath(QString::fromLatin1(gc::hooks::kFailureLogName)));
    data->text = (mappedFileFaultText() + QLatin1Char('\n')).toUtf8();
    data->program = QFile::encodeName(program);
    data->arguments << data->program;
    for (const QString &a : arguments)
        data->arguments << a.toLocal8Bit();
    for (QByteArray &a : data->arguments)
        data->argv.push_back(a.data());
    data->argv.push_back(nullptr);
    delete g_fault;
    g_fault = data;
    struct sigaction action { };
    action.sa_handler = &onMappedFileFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGBUS, &action, nullptr);
}

void endOnRequest()
{
    // The main window's close then asks nothing and logs its automatic backup.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TGcMain1 *>(w))
            main->setEndRequested();
    closeInnermostFirst(100);
}

int Startup::run()
{
    createScreens();
    if (failed_)
        return 1;
    showLogin();
    return runLoop();
}

gc::core::LoginHost Startup::loginHost()
{
    gc::core::LoginHost h;
    TGcMain1 *m = main_.get();
    h.databaseRoot = [m] { return m->databaseRoot(); };
    h.programDir = [m] { return m->ProgramDir; };
    h.changeFolderMode = [m] { return int(m->ChangeFolderMode); };
    h.setFolderTheme = [m](int dosId) {
        m->setMemo3(gc::ui::themeColorText(dosId == 2 ? m->P2() : m->P1()));
        gc::ui::applyTheme(m);
        gc::ui::applyTheme(m->findChild<QWidget *>(QStringLiteral("toolbar2")));
    };
    h.setCurrentUser = [m](const gc::core::SignedInUser &u) {
        m->CurrentUserId = std::int16_t(u.id);
        m->CurrentUserType = gc::core::fromCode<gc::core::UserType>(u.type);
        m->CurrentUserPrivate = std::int16_t(u.privateSales);
    };
    h.setSchemaDate = [m](const QString &s) { m->SchemaDate = s; };
    h.setCapsLockState = [m](int s) { m->CapsLockState = std::int16_t(s); };
    h.createScreens = [this] { Creation(); };
    h.openFolder = [m] { m->DossierdeTravails1Click(); };
    h.folderOpen = [m] { return m->folderOpen(); };
    h.restoreBackup = [this](int dosId) { restoreFromLogin(dosId); };
    h.backupTool = [m] { return m->backupProgram(); };
    h.terminate = [this] {
        terminate_ = true;
        QCoreApplication::quit();
    };
    return h;
}

void Startup::restoreFromLogin(int dosId)
{
    TGcMain1 *m = main_.get();
    if (!m || !data_ || dosId <= 0)
        return;
    const QString autoSave =
        gc::os::joinPath(gc::os::joinPath(m->ProgramDir, QStringLiteral("AutoSave")), gc::core::folderCode(dosId));
    const QString file = chooseBackupFile
                             ? chooseBackupFile(autoSave)
                             : QFileDialog::getOpenFileName(m, QString(), autoSave, QStringLiteral("*.fbk"));
    if (file.isEmpty())
        return;
    m->RestoreFromLogin = true;
    const QString database = gc::core::folderDatabasePath(m->databaseRoot(), dosId);
    // The folder's datasets close with its connection; it is not opened again from here.
    gc::db::Connection &folder = data_->FBConnection1;
    if (folder.connected() && folder.connectionString() == database)
        folder.close();
    gc::core::RestoreOptions options;
    options.confirm = [](const QString &date) {
        return gc::hooks::askOverwrite(gc::core::replaceWithBackupQuestion(date));
    };
    try {
        const gc::core::RestoreResult result =
            gc::core::restoreFolderDatabase(file, database, m->backupProgram(), options);
        if (result.restored)
            gc::hooks::showNotice(gc::core::restoredText(result));
    } catch (const gc::core::FolderFileError &e) {
        gc::hooks::showError(e.message());
    } catch (...) {
        m->RestoreFromLogin = false;
        throw;
    }
    m->RestoreFromLogin = false;
}

namespace {

// The initial stock, expenses, treasury and payroll, and the family and label dialogs of the
// article search.
void registerMasterDataCommands(TGcMain1 *main, QWidget *picker)
{
    using gc::mainwindow::modalScreen;
    auto &registry = gc::core::commands();
    registry.setOpener(QStringLiteral("S5Click"), [main] { guarded([&] { gc::masterdata::TTPS1::run(main); }); });
    registry.setOpener(QStringLiteral("F5Click"), [main] { guarded([&] { gc::masterdata::TFRAIS1::run(main); }); });
    registry.setOpener(QStringLiteral("F13Click"), modalScreen<gc::masterdata::TCAISSEBNQ1>(main));
    registry.setOpener(QStringLiteral("PAIES1Click"), [main] { guarded([&] { gc::masterdata::TPAIYE1::run(main); }); });
    if (auto *search = qobject_cast<gc::masterdata::Tart_find1 *>(picker)) {
        search->openFamilies = modalScreen<gc::masterdata::TFM_FIND1>(search);
        search->openLabels = modalScreen<gc::masterdata::TBarDLG1>(search);
    }
}

} // namespace

void Startup::Creation()
{
    if (created_)
        return;
    created_ = true;
    const auto step = [] { gc::core::advanceLoginGauge(); };
    step();
    createDialog<gc::reports::TTvaDlg1>(QStringLiteral("TvaDlg1"));
    step();
    createDialog<gc::printing::TPrnDlg11>(QStringLiteral("PrnDlg11"));
    step();
    createDialog<gc::reports::TPrnDlg31>(QStringLiteral("PrnDlg31"));
    step();
    createDialog<gc::masterdata::TRegDlg1>(QStringLiteral("RegDlg1"));
    step();
    createDialog<gc::documents::TNumB1>(QStringLiteral("NumB1"));
    step();
    createDialog<gc::masterdata::TNumT1>(QStringLiteral("NumT1"));
    step();
    createList<gc::masterdata::TArt_Tab1>(QStringLiteral("Art_Tab1"));
    step();
    createList<gc::masterdata::TFM_TAB1>(QStringLiteral("FM_TAB1"));
    step();
    createDialog<gc::masterdata::Tart_find1>(QStringLiteral("art_find1"));
    step();
    createList<gc::masterdata::TTIERS_TAB1>(QStringLiteral("TIERS_TAB1"));
    step();
    createDialog<gc::masterdata::TTIERS_FIND1>(QStringLiteral("TIERS_FIND1"));
    step();
    createDialog<gc::masterdata::TFM_FIND1>(QStringLiteral("FM_FIND1"));
    step();
    createDialog<gc::reports::Trpt1>(QStringLiteral("rpt1"));
    step();
    createDialog<gc::documents::TBCM1>(QStringLiteral("BCM1"));
    step();
    createList<gc::documents::TBCM_TAB1>(QStringLiteral("BCM_TAB1"));
    step();
    createDialog<gc::documents::TBLV1>(QStringLiteral("BLV1"));
    step();
    createList<gc::documents::TBLV_TAB1>(QStringLiteral("BLV_TAB1"));
    step();
    createDialog<gc::documents::TPROFS1>(QStringLiteral("PROFS1"));
    step();
    createList<gc::documents::TPROFS_TAB1>(QStringLiteral("PROFS_TAB1"));
    step();
    createDialog<gc::documents::TRMS1>(QStringLiteral("RMS1"));
    step();
    createDialog<gc::documents::TCalc1>(QStringLiteral("Calc1"));
    step();
    createList<gc::documents::TACH_TAB1>(QStringLiteral("ACH_TAB1"));
    step();
    createDialog<gc::documents::TACHATS1>(QStringLiteral("ACHATS1"));
    step();
    createList<gc::documents::TPROD_TAB1>(QStringLiteral("PROD_TAB1"));
    step();
    createDialog<gc::documents::TPROD1>(QStringLiteral("PROD1"));
    step();
    createList<gc::documents::TVEN_TAB1>(QStringLiteral("VEN_TAB1"));
    step();
    createDialog<gc::documents::TVENTES1>(QStringLiteral("VENTES1"));
    step();
    createList<gc::documents::TDETA_TAB1>(QStringLiteral("DETA_TAB1"));
    step();
    createDialog<gc::documents::TANNEXE1>(QStringLiteral("ANNEXE1"));
    step();
    createList<gc::documents::TWEB_ORDERS_TAB1>(QStringLiteral("WEB_ORDERS_TAB1"));
    step();
    createList<gc::mainwindow::THome1>(QStringLiteral("Home1"));
    registerReportCommands();
    // The entry screens, shown modally on the document the caller made current in Data1 (the
    // orders and quotes on the current BCM / DEVIS row).
    for (const auto &[handler, form] :
         {std::pair {"TVENTES1", "VENTES1"}, std::pair {"TACHATS1", "ACHATS1"}, std::pair {"TANNEXE1", "ANNEXE1"},
          std::pair {"TBLV1", "BLV1"}, std::pair {"TBCM1", "BCM1"}, std::pair {"TPROFS1", "PROFS1"}})
        gc::core::commands().setOpener(QString::fromLatin1(handler), [this, form = QString::fromLatin1(form)] {
            if (auto *entry = qobject_cast<gc::ui::Form *>(screen(form)))
                entry->showModal();
        });
    gc::mainwindow::registerAdminScreens(main_.get());
    registerAdministrationCommands();
    registerMasterDataCommands(main_.get(), screen(QStringLiteral("art_find1")));
}

// The commands of the administration library (admin/): the backups, the restore and the
// consultation of a backup, the archives, the closing, the stock, password and maintenance
// commands of the "&Outils" menu, and the change of one's own password.
void Startup::registerAdministrationCommands()
{
    auto &commands = gc::core::commands();
    TGcMain1 *main = main_.get();
    commands.setOpener(QStringLiteral("TT3Click"), &gc::admin::TT3Click);
    commands.setOpener(QStringLiteral("TT4Click"), &gc::admin::TT4Click);
    commands.setOpener(QStringLiteral("Consulter1Click"), &gc::admin::Consulter1Click);
    commands.setOpener(QStringLiteral("Action1Execute"), &gc::admin::Action1Execute);
    commands.setOpener(QStringLiteral("T5Click"), &gc::admin::T5Click);
    commands.setOpener(QStringLiteral("T6Click"), &gc::admin::T6Click);
    commands.setOpener(QStringLiteral("T8Click"), &gc::admin::T8Click);
    commands.setOpener(QStringLiteral("T70Click"), [] { guarded([] { gc::admin::T70Click(); }); });
    commands.setOpener(QStringLiteral("T71Click"), [] { guarded([] { gc::admin::T71Click(); }); });
    commands.setOpener(QStringLiteral("ChangerMotdepasse1Click"),
                       [] { guarded([] { gc::admin::ChangerMotdepasse1Click(); }); });
    commands.setOpener(QStringLiteral("Archives11Click"), gc::mainwindow::modalScreen<gc::admin::TArchives1>(main));
    commands.setOpener(QStringLiteral("T4Click"), gc::mainwindow::modalScreen<gc::admin::TCLOT1>(main));
    commands.setOpener(QStringLiteral("T10Click"), gc::mainwindow::modalScreen<gc::admin::TINV_MAJ1>(main));
}

// The report commands of the "Etats" menu run their drivers with what the main window holds.
void Startup::registerReportCommands()
{
    auto *main = main_.get();
    auto ctx = std::make_shared<gc::reports::ReportContext>();
    ctx->data = &gc::core::Data1();
    ctx->data21 = gc::core::hasData21() ? &gc::core::Data21() : nullptr;
    ctx->rpt1 = qobject_cast<gc::reports::Trpt1 *>(screen(QStringLiteral("rpt1")));
    ctx->rp21 = qobject_cast<gc::reports::TRp21 *>(screen(QStringLiteral("Rp21")));
    ctx->rp1 = qobject_cast<gc::reports::TRp1 *>(screen(QStringLiteral("Rp1")));
    ctx->parent = main;
    ctx->reset = [main] { main->reset(true, true); };
    ctx->closeStatements = [main] { main->reset(true, false); };
    ctx->askPassword = [main] { return gc::core::askPassword(main); };
    ctx->userType = [] { return gc::core::loginState().CurrentUserType; };
    ctx->userName = [] { return gc::core::loginState().CurrentUserName; };
    ctx->folderId = [main] { return main->currentFolderId(); };
    ctx->exportFolder = [] { return gc::core::exportFolder(gc::core::loginState().ProgramDir); };
    gc::reports::periodHost().userType = [] { return gc::core::loginState().CurrentUserType; };

    // The opening balances compare with the previous year's archive and are set apart below.
    const auto openingBalances = [](const char *handler) {
        return QLatin1String(handler) == QLatin1String("Clients1Click")
               || QLatin1String(handler) == QLatin1String("Fournisseurs1Click");
    };
    for (const gc::reports::ReportDriver &d : gc::reports::reportDrivers())
        if (!openingBalances(d.handler))
            gc::core::commands().setOpener(QString::fromLatin1(d.handler), [ctx, run = d.run] { run(*ctx); });
    // The opening balances compare with the previous year's archive: a folder in its first year
    // has none, which is said in plain words. Any other failure is shown and logged.
    for (const char *handler : {"Clients1Click", "Fournisseurs1Click"})
        gc::core::commands().setOpener(
            QString::fromLatin1(handler),
            [ctx, driver = gc::reports::findReportDriver(QString::fromLatin1(handler))->run] {
                guarded([&] {
                    try {
                        driver(*ctx);
                    } catch (const gc::db::DatabaseError &e) {
                        if (gc::core::failureKind(e) != gc::core::FailureKind::Missing)
                            throw gc::mainwindow::commandFailure(
                                QStringLiteral("La liste des soldes initiaux n'a pas pu être établie"), e);
                        gc::hooks::showError(QString::fromUtf8(kNoPreviousYearText));
                    }
                });
            });

    // Reports started from other screens, by class name.
    // The statement dialog of the party list, which keeps the period of the statements.
    const auto statementDialog = [this] {
        return qobject_cast<gc::reports::TPrnDlg31 *>(screen(QStringLiteral("PrnDlg31")));
    };
    // The party account's "ETATS (F7)": the statement dialog for the current TIERS row, then the
    // chosen statement of its period.
    gc::core::commands().setOpener(QStringLiteral("TPrnDlg31"), [statementDialog, ctx] {
        auto *dialog = statementDialog();
        if (!dialog || !ctx->data)
            return;
        dialog->userType = ctx->userType;
        if (dialog->showModal() != QDialog::Accepted)
            return;
        const QDate today = ctx->today ? ctx->today() : QDate::currentDate();
        if (dialog->ETR->isChecked())
            gc::reports::previewSettlements(*ctx->data, dialog->dt1->date(), dialog->dt2->date(), today);
        if (dialog->ETRD->isChecked())
            gc::reports::previewStatement(*ctx->data, QStringLiteral("TEFiche1"), dialog->dt1->date(),
                                          dialog->dt2->date(), today);
        if (dialog->CHR->isChecked())
            gc::reports::previewStatement(*ctx->data, QStringLiteral("TEtatTR1"), dialog->dt1->date(),
                                          dialog->dt2->date(), today);
    });
    // "Etat des Bénéfices" of a party's statements: the statement by invoice of the kept party
    // over the period chosen in the statement dialog.
    gc::core::commands().setOpener(QStringLiteral("TEtat601"), [statementDialog, ctx] {
        auto *dialog = statementDialog();
        if (!dialog || !ctx->data)
            return;
        guarded([&] {
            gc::reports::printPartyProfits(*ctx, ctx->data->SavedTiereId, dialog->dt1->date(), dialog->dt2->date());
        });
    });
    // The statements the list of third parties prepares itself (party list on the party, statement
    // rows filtered to the period of the statement dialog), by class name.
    for (const char *statement : {"TRegs1", "TRegsCLFR1", "TEtatTR1", "TEFiche1"})
        gc::core::commands().setOpener(QString::fromLatin1(statement), [statementDialog, ctx,
                                                                        name = QString::fromLatin1(statement)] {
            auto *dialog = statementDialog();
            if (!dialog || !ctx->data)
                return;
            const QDate today = ctx->today ? ctx->today() : QDate::currentDate();
            gc::reports::previewPreparedStatement(*ctx->data, name, dialog->dt1->date(), dialog->dt2->date(), today);
        });
    // The expense screen's "Imprimer" (its filtered FRAIS) and the payroll screen's advances.
    gc::core::commands().setOpener(QStringLiteral("TEfrais1"), [ctx] {
        if (!ctx->data21)
            return;
        gc::reports::TEfrais1 form(*ctx->data, *ctx->data21);
        gc::reports::showReport(form.QuickRep1);
    });
    gc::core::commands().setOpener(QStringLiteral("TEfrais1.QuickRep2"), [ctx] {
        if (!ctx->data21)
            return;
        gc::reports::TEfrais1 form(*ctx->data, *ctx->data21);
        gc::reports::showReport(form.QuickRep2);
    });
    // The dashboard's "Imprimer" on its alert page n: that page's layout, whatever else is open.
    for (int page = 1; page <= 6; ++page)
        gc::core::commands().setOpener(QStringLiteral("TRECAPES1.QuickRep%1").arg(page), [ctx, page] {
            if (ctx->data21)
                gc::reports::printAlertPage(*ctx->data, *ctx->data21, page);
        });
    // Without a page named: the layout of the alert page whose list is open.
    gc::core::commands().setOpener(QStringLiteral("TRECAPES1"), [ctx] {
        if (!ctx->data21)
            return;
        gc::core::TData21 &d = *ctx->data21;
        int page = 0;
        const gc::db::Dataset *lists[] = {&d.GET_LISTE_DDP, &d.GET_LISTE_MIN, &d.GET_LISTE_CL, &d.GET_LISTE_FR,
                                          &d.Rappels};
        for (int i = 0; i < 5 && !page; ++i)
            if (lists[i]->active())
                page = i + 1;
        if (!page && d.SurStock.active())
            page = 6;
        gc::reports::printAlertPage(*ctx->data, d, page);
    });
    // The pay documents of the employee EMPLOYERS rests on, for the month PAIES rests on.
    for (const char *report : {"TPaye1.QuickRep1", "TPaye1.QuickRep2"})
        gc::core::commands().setOpener(QString::fromLatin1(report), [main, second = QByteArray(report).endsWith('2')] {
            if (!gc::core::hasData21())
                return;
            gc::printing::TPaye1 pay(gc::core::Data21());
            gc::report::Report &r = second ? pay.QuickRep2() : pay.QuickRep1();
            r.prepare();
            r.preview(main);
        });
}

} // namespace gc::app
