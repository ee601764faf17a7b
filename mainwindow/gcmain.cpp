#include "mainwindow/gcmain.h"
#include "ui_gcmain.h"

#include "core/company.h"
#include "core/data.h"
#include "core/database/backup.h"
#include "core/database/failures.h"
#include "core/database/installation.h"
#include "core/database/restore.h"
#include "core/documentops.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "documents/base/entryscreen.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/screenrights.h"
#include "mainwindow/thome1.h"
#include "platform/db/fbenv.h"
#include "platform/hooks/failurelog.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/os/capslock.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/report/textlayout.h"
#include "platform/ui/application.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/keys.h"
#include "platform/ui/theme.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <clocale>

#ifndef GC_GBAK_PROGRAM
#define GC_GBAK_PROGRAM "gbak"
#endif

namespace gc::mainwindow {

namespace {

using gc::mainwindow::CommandRow;

TGcMain1 *g_main = nullptr;

const QString kPatchFile = QStringLiteral("PATCH.TXT");
const QString kConfigsFile = QStringLiteral("CONFIGS.INI");
const QString kHomeName = QStringLiteral("Home1");

const char *const kRunCommandProperty = "gcCommandName";

// The keys of the table as key combinations.
QList<QKeyCombination> keysOf(const CommandRow &row)
{
    QList<QKeyCombination> keys;
    for (const QString &text : QString::fromLatin1(row.keys).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
        if (!seq.isEmpty())
            keys << seq[0];
    }
    return keys;
}

// The picture of a toolbar button, from the desktop's icon theme (Adwaita when the desktop
// names none), chosen by what the button opens.
QIcon toolbarIcon(const QString &button)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("BarBtn01"), QStringLiteral("package-x-generic")},     // Articles
        {QStringLiteral("BarBtn02"), QStringLiteral("x-office-address-book")}, // Fournisseurs
        {QStringLiteral("BarBtn05"), QStringLiteral("system-users")},          // Clients
        {QStringLiteral("BarBtn03"), QStringLiteral("folder-download")},       // Achats: goods in
        {QStringLiteral("BarBtn04"), QStringLiteral("document-new")},          // B.Com
        {QStringLiteral("BarBtn06"), QStringLiteral("document-send")},         // Ventes: goods out
        {QStringLiteral("webbtn"), QStringLiteral("web-browser")},             // WEB
        {QStringLiteral("BarBtn09"), QStringLiteral("x-office-document")},     // Factures
        {QStringLiteral("BarBtn08"), QStringLiteral("document-properties")},   // Proformas
        {QStringLiteral("BarBtn07"), QStringLiteral("computer")},              // Comptoir
        {QStringLiteral("BarBtn10"), QStringLiteral("x-office-spreadsheet")},  // Frais
        {QStringLiteral("BarBtn12"), QStringLiteral("application-exit")},      // Quitter
    };
    const QString name = names.value(button);
    if (name.isEmpty())
        return {};
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                            QStringLiteral("icons"), QStandardPaths::LocateDirectory))
            if (!paths.contains(dir))
                paths << dir;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    return QIcon::fromTheme(name);
}

} // namespace

TGcMain1 *GcMain1() { return g_main; }

TGcMain1::TGcMain1(QWidget *parent) : QMainWindow(parent), ui(new Ui::TGcMain1)
{
    if (!g_main) {
        g_main = this;
        // A new run: nobody signed in, no folder open.
        state().reset();
    }
    ui->setupUi(this);
    children_ = std::make_unique<gc::ui::ChildWindows>(ui->ChildArea);
    // Every list that closes brings the dashboard back.
    children_->onHidden = [this](gc::ui::ChildWindows &, const QString &name) {
        if (name != kHomeName && children_->contains(kHomeName))
            showDashboard();
    };
    setUpCommands();
    registerOpeners();
    gc::hooks::guarded([this] { FormCreate(); });
    applyCommandStates();
}

TGcMain1::~TGcMain1()
{
    if (g_main == this)
        g_main = nullptr;
    delete ui;
}

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

QString TGcMain1::ComputerName() const { return gc::os::computerName(); }

QString TGcMain1::Memo1() const { return state().DatabaseRoot; }

QString TGcMain1::databaseRoot() const
{
    const QString text = Memo1();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return text;
    const QString host = text.left(colon);
    const QString name = ComputerName();
    const bool local = host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                       || (!name.isEmpty() && host.compare(name, Qt::CaseInsensitive) == 0);
    return local ? text.mid(colon + 1) : text;
}

QString TGcMain1::Memo3() const { return state().Theme; }

void TGcMain1::setMemo3(const QString &text)
{
    state().Theme = text;
    ui->Memo3->setPlainText(text);
    if (const auto c = gc::ui::parseThemeColor(text))
        gc::ui::setThemeColor(*c);
}

QColor TGcMain1::P1() const { return gc::ui::colorFromBgr(state().ThemeNormal); }
QColor TGcMain1::P2() const { return gc::ui::colorFromBgr(state().ThemeFolder2); }
QColor TGcMain1::P3() const { return gc::ui::colorFromBgr(state().ThemePastYear); }

void TGcMain1::decodeToday() { state().decodeToday(); }

int TGcMain1::currentFolderId() const
{
    if (!gc::core::hasData1())
        return 0;
    auto &doss = gc::core::Data1().DOSS;
    if (!doss.active() || doss.isEmpty())
        return 0;
    return int(doss.fieldByName(tbl::Doss::DosId).asInteger());
}

bool TGcMain1::folderOpen() const { return state().FolderOpen; }

gc::ui::ChildWindows &TGcMain1::childWindows() { return *children_; }

QAction *TGcMain1::action(const QString &name) const
{
    if (auto *a = findChild<QAction *>(name))
        return a;
    if (auto *m = menu(name))
        return m->menuAction();
    return nullptr;
}

QMenu *TGcMain1::menu(const QString &name) const { return findChild<QMenu *>(name); }

QAbstractButton *TGcMain1::button(const QString &name) const
{
    return qobject_cast<QAbstractButton *>(commands_.value(name));
}

// ---------------------------------------------------------------------------------------------
// Creation, activation, shutdown
// ---------------------------------------------------------------------------------------------

void TGcMain1::FormCreate()
{
    // 1. No screen saver during the run (the session gives it back when the process ends).
    screenSaver_.inhibit(QStringLiteral("Gestion commerciale"), QStringLiteral("Gestion commerciale"));

    // 2.
    BlockOutOfStock = CurrentUserId;
    BlockOverQuota = 10;

    // 3. The letterhead picture; an existing LOGO.JPG is kept and Sigle.JPG stays too.
    const QString here = QDir::currentPath();
    const QString sigle = gc::os::findCaseInsensitive(here, QStringLiteral("Sigle.JPG"));
    if (gc::os::fileExists(sigle))
        gc::os::renameNoOverwrite(sigle, gc::os::findCaseInsensitive(here, QStringLiteral("LOGO.JPG")));

    // 4. Dates dd/mm/yyyy (the date texts of the program), "." for decimals and "," for
    // thousands, whatever the session's locale.
    QLocale fixed = QLocale::c();
    fixed.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(fixed);
    std::setlocale(LC_NUMERIC, "C");

    // 5.
    ChangeFolderMode = 0;
    RestoreFromLogin = false;

    // 6. The current folder is the program folder.
    ProgramDir = QDir::toNativeSeparators(here);

    // 7. The colour theme.
    const auto paint = [](QFrame *f, const QColor &colour) {
        QPalette p = f->palette();
        p.setColor(QPalette::Window, colour);
        f->setPalette(p);
    };
    paint(ui->P1, P1());
    paint(ui->P2, P2());
    paint(ui->P3, P3());
    setMemo3(gc::ui::themeColorText(P1()));
    gc::ui::applyTheme(this);
    gc::ui::applyTheme(ui->toolbar2);

    // 8. The database root, written first when missing; an existing file is never rewritten.
    const QString patch = gc::os::findCaseInsensitive(here, kPatchFile);
    if (!gc::os::fileExists(patch)) {
        const bool server = gc::os::folderExists(gc::os::findCaseInsensitive(here, QStringLiteral("DATA")));
        const QString host = server ? ComputerName() : QString::fromLatin1(kServerHostName);
        if (!gc::os::writeTextFile(patch, host + QLatin1Char(':') + ProgramDir, gc::os::FinalNewline::No))
            throw gc::db::ExplainedError(
                QStringLiteral("Impossible d'écrire le fichier %1 : le dossier du programme est en "
                               "lecture seule ou sans droits d'écriture. Donnez les droits "
                               "d'écriture sur ce dossier.")
                    .arg(QDir::toNativeSeparators(patch)),
                QString());
    }
    auto root = gc::os::readTextFile(patch, gc::os::Trim::Yes);
    if (!root)
        throw gc::os::OsError(QStringLiteral("Impossible de lire le fichier %1").arg(patch));
    // A byte-order mark (a file saved by Notepad) is no part of the root.
    if (root->startsWith(QChar(0xFEFF)))
        *root = root->mid(1).trimmed();
    // A file that does not name a folder would have every database looked for somewhere else
    // (a relative path): refused, the root stays empty and the start-up stops.
    {
        QFile file(patch);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
        const QString problem = gc::core::databaseRootProblem(patch, bytes);
        if (!problem.isEmpty())
            throw gc::db::ExplainedError(problem,
                                         QStringLiteral("PATCH.TXT : ")
                                             + QString::fromLatin1(bytes.left(200).toPercentEncoding(" /:\\._-")));
    }
    state().DatabaseRoot = *root;
    ui->Memo1->setPlainText(*root);
    // A program folder copied with its PATCH.TXT goes on with the original's data: said.
    if (const QString other = gc::core::otherDataFolderText(*root, ProgramDir, ComputerName()); !other.isEmpty())
        gc::hooks::showNotice(other);

    // 9. The web-order button.
    button(QStringLiteral("webbtn"))->setVisible(gc::os::fileExists(gc::os::findCaseInsensitive(here, kConfigsFile)));

    // The width of the screen, which the lists read when they are created.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        ScreenWidth = s->geometry().width();
}

void TGcMain1::FormActivate()
{
    if (const auto c = gc::ui::parseThemeColor(Memo3())) {
        gc::ui::setThemeColor(*c);
        gc::ui::applyTheme(this);
    }
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TGcMain1::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        gc::hooks::guarded([this] { FormActivate(); });
}

void TGcMain1::closeEvent(QCloseEvent *e)
{
    gc::hooks::guarded([this] { FormClose(); });
    QMainWindow::closeEvent(e);
}

void TGcMain1::FormClose()
{
    if (closed_)
        return;
    closed_ = true;

    // 1. The screen saver as it was before the run.
    screenSaver_.release();

    const int id = currentFolderId();
    if (id > 0) {
        // 2. The folder marker file; a missing one is no error.
        gc::os::removeFile(
            gc::os::findCaseInsensitive(QDir::currentPath(), QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0'))));
        // 3.
        gc::hooks::guarded([this] { AUTOSAV(); });
    }

    // 4.
    restoreCapsLock();

    // The data module lets go of its databases.
    if (gc::core::hasData1())
        gc::core::Data1().DataModuleDestroy();
}

void TGcMain1::restoreCapsLock()
{
    // The login switched Caps Lock on when it was off: switch it off again, unless the user
    // has already done so.
    auto &caps = gc::os::CapsLock::current();
    if (CapsLockState == 0 && caps.canControl() && caps.isOn())
        caps.press();
}

QString TGcMain1::backupProgram() const
{
    const QString local = gc::os::findCaseInsensitive(QDir::currentPath(), QStringLiteral("gbak"));
    if (gc::os::fileExists(local) && QFileInfo(local).isExecutable())
        return local;
    return QStringLiteral(GC_GBAK_PROGRAM);
}

void TGcMain1::AUTOSAV()
{
    const int id = currentFolderId();
    if (id <= 0)
        return;
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd"));
    const QString code = gc::core::folderCode(id);
    const QString here = QDir::currentPath();

    // The backup folders, created when missing (a failure reaches the default handler).
    const QString autoSave = gc::os::findCaseInsensitive(here, QStringLiteral("AutoSave"));
    gc::os::createFolder(autoSave);
    const QString folder = gc::os::findCaseInsensitive(autoSave, code);
    gc::os::createFolder(folder);

    // Saves the live folder database, whatever the connection points at (a consultation).
    // Each backup is written under a temporary name and takes the day's name only once the
    // tool has succeeded: a failed or interrupted one leaves the earlier file of the day.
    const QString database = gc::core::folderDatabasePath(databaseRoot(), id);
    QStringList written;
    QStringList failures;
    const auto save = [&](const QString &target) {
        try {
            gc::core::backupFolderDatabase(database, target, backupProgram());
            written << gc::core::backupWrittenText(target);
        } catch (const gc::core::FolderFileError &e) {
            failures << e.message();
            return false;
        }
        // The users and the settings beside it: without them the folder has no login.
        try {
            gc::core::backupInstallationDatabases(target, gc::core::usersDatabasePath(databaseRoot()),
                                                  gc::core::paramsDatabasePath(ProgramDir), backupProgram());
        } catch (const gc::core::FolderFileError &e) {
            failures << e.message();
        }
        return true;
    };
    const QString target = gc::os::joinPath(folder, date + QStringLiteral(".fbk"));
    lastAutoSave_.clear();
    if (save(target))
        lastAutoSave_ = target;

    gc::os::removeFile(gc::os::findCaseInsensitive(here, QStringLiteral("AutoSave.TXT")));

    // The second copy goes to the drive letter of the settings (SOCIETE.ART_2), through its
    // mount point in the installation's settings; an unmapped or absent drive gives no copy.
    lastAutoSaveCopy_.clear();
    QString letter;
    if (gc::core::hasData1())
        letter = gc::core::Company(gc::core::Data1()).autoSaveDrive().trimmed();
    const QString mount = letter.isEmpty() ? QString() : gc::core::installationDrives(here).mountPoint(letter);
    if (!mount.isEmpty() && gc::os::folderExists(mount)) {
        const QString copyFolder = QDir(mount).filePath(QStringLiteral("AutoSave/") + code);
        if (QDir().mkpath(copyFolder)) {
            const QString copy = QDir(copyFolder).filePath(date + QStringLiteral(".fbk"));
            if (save(copy))
                lastAutoSaveCopy_ = copy;
        }
    }
    const QString failed = failures.isEmpty()
                               ? QString()
                               : QStringLiteral("Sauvegarde automatique : %1\rLa sauvegarde précédente est conservée.")
                                     .arg(failures.join(QStringLiteral("\r")));
    if (endRequested_) {
        // Nobody is there to read a message: the log keeps what became of the backup.
        gc::core::logToolNote(QStringLiteral("Fin demandée par le système : sauvegarde automatique %1")
                                  .arg(written.isEmpty() ? QStringLiteral("non faite") : QStringLiteral("faite")));
        if (!failed.isEmpty())
            gc::hooks::logFailure(failed, QString());
        return;
    }
    if (!failed.isEmpty())
        gc::hooks::showError(failed);
    if (!written.isEmpty())
        gc::hooks::showNotice(written.join(QStringLiteral("\r")));
}

// ---------------------------------------------------------------------------------------------
// Commands: menus, toolbar and keys built from the command table
// ---------------------------------------------------------------------------------------------

void TGcMain1::setUpCommands()
{
    QHash<QString, QMenu *> menus;
    auto *toolbarLayout = qobject_cast<QHBoxLayout *>(ui->toolbar2->layout());
    const auto addToToolbar = [&](QWidget *w) { toolbarLayout->insertWidget(toolbarLayout->indexOf(ui->Panel1), w); };
    shortcuts_ = new gc::ui::AppShortcuts(this);

    for (const CommandRow &row : commandTable()) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        QMenu *parentMenu = menus.value(QString::fromLatin1(row.parent));
        QObject *command = nullptr;
        switch (row.kind) {
        case CommandKind::Menu: {
            auto *m = new QMenu(caption, this);
            m->setObjectName(name);
            m->menuAction()->setObjectName(name + QStringLiteral("_action"));
            if (parentMenu)
                parentMenu->addMenu(m);
            else
                ui->MainMenu1->addMenu(m);
            menus.insert(name, m);
            command = m->menuAction();
            break;
        }
        case CommandKind::Separator:
            if (parentMenu)
                parentMenu->addSeparator()->setObjectName(name);
            continue;
        case CommandKind::Item: {
            auto *a = new QAction(caption, this);
            a->setObjectName(name);
            a->setMenuRole(QAction::NoRole);
            if (row.flags & MenuShortcut) {
                // Shown in the menu only: the key itself goes through the action list below.
                QList<QKeySequence> shown;
                for (const QKeyCombination key : keysOf(row))
                    shown << QKeySequence(key);
                a->setShortcuts(shown);
                a->setShortcutContext(Qt::WidgetShortcut);
            }
            if (parentMenu)
                parentMenu->addAction(a);
            else
                ui->MainMenu1->addAction(a);
            connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
            command = a;
            break;
        }
        case CommandKind::Button:
        case CommandKind::Spacer: {
            auto *b = new QToolButton(ui->toolbar2);
            b->setObjectName(name);
            b->setText(caption);
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            const bool quit = name == QLatin1String("BarBtn12");
            const int width = row.kind == CommandKind::Spacer ? 8 : (row.flags & ZeroWidth) ? 0 : 86;
            b->setMinimumSize(width, 52);
            b->setMaximumHeight(52);
            if (row.kind == CommandKind::Spacer || (row.flags & ZeroWidth))
                b->setMaximumWidth(width);
            else if (const QIcon icon = toolbarIcon(name); !icon.isNull()) {
                b->setIcon(icon);
                b->setIconSize(QSize(24, 24));
            }
            if (quit) {
                // Fills the rest of the bar.
                b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            } else if (row.kind == CommandKind::Button) {
                // One group: the last one pressed stays down.
                b->setCheckable(true);
                b->setAutoExclusive(true);
            }
            addToToolbar(b);
            if (row.handler)
                connect(b, &QAbstractButton::clicked, this, [this, name] { runCommand(name); });
            command = b;
            break;
        }
        case CommandKind::Key: {
            auto *a = new QAction(caption, this);
            a->setObjectName(name);
            command = a;
            break;
        }
        }
        command->setProperty(kRunCommandProperty, name);
        commands_.insert(name, command);
        if (row.flags & (Hidden | Production)) {
            if (auto *a = qobject_cast<QAction *>(command))
                a->setVisible(false);
        }
        // The keys of the action list win over the menu mnemonics; a key whose command is not
        // usable does nothing (it opens no menu either).
        for (const QKeyCombination key : keysOf(row))
            shortcuts_->add(key, [this, name] { runCommand(name); });
    }

    // The commands reached only by a key, for an administrator also from the toolbar.
    ui->toolbar2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->toolbar2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { showAdministratorMenu(pos); });
}

QStringList TGcMain1::contextCommands() const
{
    QStringList names;
    if (!folderOpen() || !state().isAdministrator())
        return names;
    for (const CommandRow &row : commandTable()) {
        if (row.kind == CommandKind::Key && row.handler)
            names << QString::fromLatin1(row.name);
    }
    return names;
}

void TGcMain1::showAdministratorMenu(const QPoint &pos)
{
    const QStringList names = contextCommands();
    if (names.isEmpty())
        return;
    QMenu menu(this);
    for (const QString &name : names) {
        const CommandRow *row = findCommand(name);
        QAction *a = menu.addAction(
            QStringLiteral("%1\t%2").arg(QString::fromUtf8(row->caption), QString::fromLatin1(row->keys)));
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    }
    menu.exec(ui->toolbar2->mapToGlobal(pos));
}

bool TGcMain1::commandUsable(const QString &name) const
{
    const CommandRow *row = findCommand(name);
    QObject *o = commands_.value(name);
    if (!row || !o)
        return false;
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->isEnabled() && b->isVisibleTo(const_cast<TGcMain1 *>(this));
    auto *a = qobject_cast<QAction *>(o);
    if (!a->isEnabled())
        return false;
    if (row->kind == CommandKind::Key)
        return true;
    // A menu item is usable when it and every menu above it can be reached.
    if (!a->isVisible())
        return false;
    for (const CommandRow *r = row; r && *r->parent; r = findCommand(QString::fromLatin1(r->parent))) {
        auto *m = findChild<QMenu *>(QString::fromLatin1(r->parent));
        if (!m || !m->menuAction()->isEnabled() || !m->menuAction()->isVisible())
            return false;
    }
    return true;
}

bool TGcMain1::runCommand(const QString &name)
{
    const CommandRow *row = findCommand(name);
    if (!row || !row->handler || !commandUsable(name))
        return false;
    const QString handler = QString::fromLatin1(row->handler);
    gc::hooks::guarded([&] { gc::core::commands().run(handler); });
    return true;
}

void TGcMain1::applyCommandStates()
{
    const gc::core::UserRights &rights = state().Rights;
    const bool open = folderOpen();
    for (const CommandRow &row : commandTable()) {
        QObject *o = commands_.value(QString::fromLatin1(row.name));
        if (!o)
            continue;
        bool enabled;
        if (row.flags & NeverEnabled)
            enabled = false;
        else if (!open)
            // Before a folder is open: the frame's own commands, and the items that do nothing.
            enabled = (row.flags & Frame) || (row.kind == CommandKind::Item && !row.handler);
        else
            enabled = rights.allows(row.right);
        if (auto *a = qobject_cast<QAction *>(o))
            a->setEnabled(enabled);
        else if (auto *b = qobject_cast<QAbstractButton *>(o))
            b->setEnabled(enabled || row.kind == CommandKind::Spacer);
    }
}

void TGcMain1::ActiveMenu2()
{
    // 1. The web-order button.
    button(QStringLiteral("webbtn"))
        ->setVisible(gc::os::fileExists(gc::os::findCaseInsensitive(QDir::currentPath(), kConfigsFile)));

    // 2. The production menus, for a production folder only.
    bool production = false;
    if (gc::core::hasData1())
        production = gc::core::Company(gc::core::Data1()).folderKind() == QLatin1String("P");
    for (const CommandRow &row : commandTable()) {
        if (row.flags & Production)
            action(QString::fromLatin1(row.name))->setVisible(production);
    }

    // 3-5. The whole state from the signed-in user: everything for an administrator, what the
    // flags of their USERS row grant to the others. Nothing of an earlier user remains.
    gc::db::Dataset *users = gc::core::hasData1() ? &gc::core::Data1().USERS : nullptr;
    const bool haveUser = users && users->active() && !users->isEmpty();
    const gc::db::Field *name = haveUser ? users->findField(tbl::Users::Libelet) : nullptr;
    state().CurrentUserName = name ? name->asString() : QString();
    state().Rights = gc::core::UserRights::forUser(CurrentUserType, [&](const QString &column) -> std::optional<int> {
        if (!haveUser)
            return std::nullopt;
        auto *f = users->findField(column);
        if (!f || f->isNull())
            return std::nullopt;
        return int(f->asInteger());
    });
    applyCommandStates();

    // 5.5-5.9. The locks of the article screens and of the line grids.
    const gc::core::UserRights &rights = state().Rights;
    for (const char *name : {"Art_Tab1", "art_find1"})
        applyArticleScreenRights(findChild<QWidget *>(QString::fromLatin1(name)), rights);
    // Every entry screen there is: each also reads the rights again when it is shown or activated.
    for (auto *entry : findChildren<gc::documents::EntryScreen *>())
        entry->applyUserRights();
    if (auto *home = findChild<gc::mainwindow::THome1 *>())
        home->applyRights();
}

void TGcMain1::showDashboard()
{
    children_->ensure(kHomeName, [this] { return new gc::mainwindow::THome1(this); });
    children_->showMaximized(kHomeName);
}

void TGcMain1::DossierdeTravails1Click()
{
    auto &data = gc::core::Data1();
    // 1.
    data.TableOpen();
    // 2. The article search key of the settings.
    if (const QString key = gc::core::Company(data).articleOrder().trimmed(); !key.isEmpty())
        data.ARTICLES.setIndexFieldNames(key);
    ui->DBText2->bind(&data.S_SOCIETE, QStringLiteral("ANNEE"));
    state().FolderOpen = true;
    // 3.
    ActiveMenu2();
    // 4.
    showDashboard();
    // The fonts the reports print in, loaded now rather than by the first report of the session.
    gc::report::warmUpReportFonts();
    // The documents this workstation left unconfirmed, when the program was stopped while they
    // were being entered: their stock and amounts already count, so the user is told which
    // ones to finish or delete.
    QString notice;
    gc::hooks::guarded([&] { notice = gc::core::unconfirmedDocumentsNotice(gc::core::unconfirmedDocuments(data)); });
    if (!notice.isEmpty())
        gc::hooks::showNotice(notice);
}

void TGcMain1::Dossiers1Click()
{
    ChangeFolderMode = 1;
    if (showLoginDialog)
        showLoginDialog();
}

void TGcMain1::BarBtn12Click()
{
    if (quitButtonReturns) {
        // Leaving a consulted backup or past year: a copy, so that the return may clear it.
        const std::function<void()> back = quitButtonReturns;
        back();
        return;
    }
    if (gc::hooks::askYesNo(QStringLiteral("Etes vous sûr de vouloir quitter l'application'")))
        close();
}

} // namespace gc::mainwindow
