#include "mainwindow/gcmain.h"
#include "ui_gcmain.h"

#include "core/data.h"
#include "core/database/installation.h"
#include "mainwindow/shells/thome1.h"
#include "platform/db/fbenv.h"
#include "platform/os/capslock.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/ui/application.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/keys.h"
#include "platform/ui/prompt.h"
#include "platform/ui/theme.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QMdiSubWindow>
#include <QProcess>
#include <QToolButton>
#include <clocale>

#ifndef GC_GBAK_PROGRAM
#define GC_GBAK_PROGRAM "gbak"
#endif

namespace gc::mainwindow {

namespace {

TGcMain1 *g_main = nullptr;

const QString kPatchFile = QStringLiteral("PATCH.TXT");
const QString kConfigsFile = QStringLiteral("CONFIGS.INI");
const QString kHomeName = QStringLiteral("Home1");

// Items and buttons that everybody may use once a folder is open (the rights' first step).
const char *const kForEverybody[] = {
    "Achats1", "Ventes1", "Stock1", "Etats1", "Outils1",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "ChangerMotdepasse1", "PAIES1", "F13", "ANNEXES1", "S3",
    "S4", "S5", "A1", "E1", "E2", "E5", "E6", "E7", "E8", "E9", "E10", "E11", "T2", "TT3", "TT4", "T3000", "T5",
    "T6", "T70", "T71", "T9", "T10",
    "BarBtn01", "BarBtn02", "BarBtn03", "BarBtn04", "BarBtn05", "BarBtn06", "BarBtn07", "BarBtn08", "BarBtn09",
    "BarBtn10"};

// What a user who is not an administrator loses, before their flags give some of it back.
const char *const kAdministratorsOnly[] = {
    "PAIES1", "Dossiers1", "F5", "F13", "F6", "F7", "F8", "ANNEXES1", "S1", "S2", "bs1", "S3", "S4", "S5", "A1",
    "E1", "E2", "E5", "E6", "E7", "E8", "E9", "E10", "E11", "T2", "TT3", "TT4", "T3000", "T5", "T6", "T70", "T71",
    "T9", "T10"};

// Right column of USERS, the value that grants it, and the items it grants.
struct Flag {
    const char *column;
    int grants;
    std::initializer_list<const char *> items;
};
const Flag kFlags[] = {
    {"DOSS", 2, {"Dossiers1"}},
    {"BALANCE", 1, {"F2"}},
    {"CLIENTS", 1, {"F3", "BarBtn05"}},
    {"FOURNIS", 1, {"F4", "BarBtn02"}},
    {"ACHATSJOUR", 1, {"A2", "BarBtn03", "BarBtn04"}},
    {"VENTESJOUR", 1, {"V1", "BarBtn06"}},
    {"DETAILSJOUR", 1, {"V2", "BarBtn07"}},
    {"ETAT104", 1, {"V3", "BarBtn09"}},
    {"ETAT60", 1, {"V4", "BarBtn08"}},
    {"JOURNEAUX", 1, {"E3", "E41", "E42"}},
    {"RECETTE", 1, {"E14"}},
    {"FRAIS", 1, {"F5", "BarBtn10"}},
    {"ARCHIVES", 1, {"T1"}},
};

// Menu items the form defines without a command: choosing them does nothing, as intended.
const char *const kNoCommand[] = {"EntresExceptionnels1", "SortiesExceptionnels1", "WEB1"};

const char *const kCommandProperty = "gcCommand";

bool hasCommand(const QObject *o) { return o && o->property(kCommandProperty).toBool(); }

} // namespace

TGcMain1 *GcMain1() { return g_main; }

TGcMain1::TGcMain1(QWidget *parent) : QMainWindow(parent), ui(new Ui::TGcMain1)
{
    if (!g_main)
        g_main = this;
    ui->setupUi(this);
    children_ = std::make_unique<gc::ui::ChildWindows>(ui->ChildArea);
    // Every list that closes brings the dashboard back.
    children_->onHidden = [this](gc::ui::ChildWindows &, const QString &name) {
        if (name != kHomeName && children_->contains(kHomeName))
            showDashboard();
    };
    setUpCommands();
    gc::ui::guarded([this] { FormCreate(); });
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

QString TGcMain1::Memo1() const { return ui->Memo1->toPlainText(); }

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

QString TGcMain1::Memo3() const { return ui->Memo3->toPlainText(); }

void TGcMain1::setMemo3(const QString &text)
{
    ui->Memo3->setPlainText(text);
    if (const auto c = gc::ui::parseThemeColor(text))
        gc::ui::setThemeColor(*c);
}

QColor TGcMain1::P1() const { return ui->P1->palette().color(QPalette::Window); }
QColor TGcMain1::P2() const { return ui->P2->palette().color(QPalette::Window); }
QColor TGcMain1::P3() const { return ui->P3->palette().color(QPalette::Window); }

void TGcMain1::decodeToday()
{
    const QDate today = QDate::currentDate();
    TodayYear = std::uint16_t(today.year());
    TodayMonth = std::uint16_t(today.month());
    TodayDay = std::uint16_t(today.day());
}

int TGcMain1::currentFolderId() const
{
    if (!gc::core::hasData1())
        return 0;
    auto &doss = gc::core::Data1().DOSS;
    if (!doss.active() || doss.isEmpty())
        return 0;
    return int(doss.fieldByName(QStringLiteral("DOS_ID")).asInteger());
}

bool TGcMain1::folderOpen() const { return ui->BarBtn01->isEnabled(); }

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

QAbstractButton *TGcMain1::button(const QString &name) const { return findChild<QAbstractButton *>(name); }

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
    const auto paint = [](QFrame *f, qint64 bgr) {
        QPalette p = f->palette();
        p.setColor(QPalette::Window, gc::ui::colorFromBgr(bgr));
        f->setPalette(p);
    };
    paint(ui->P1, kThemeNormal);
    paint(ui->P2, kThemeFolder2);
    paint(ui->P3, kThemeNormal);
    setMemo3(gc::ui::themeColorText(P1()));
    gc::ui::applyTheme(this);
    gc::ui::applyTheme(ui->toolbar2);

    // 8. The database root, written first when missing; an existing file is never rewritten.
    const QString patch = gc::os::findCaseInsensitive(here, kPatchFile);
    if (!gc::os::fileExists(patch)) {
        const bool server = gc::os::folderExists(gc::os::findCaseInsensitive(here, QStringLiteral("DATA")));
        const QString host = server ? ComputerName() : QString::fromLatin1(kServerHostName);
        if (!gc::os::writeTextFile(patch, host + QLatin1Char(':') + ProgramDir, gc::os::FinalNewline::No))
            throw gc::os::OsError(QStringLiteral("Impossible d'écrire le fichier %1").arg(patch));
    }
    const auto root = gc::os::readTextFile(patch, gc::os::Trim::Yes);
    if (!root)
        throw gc::os::OsError(QStringLiteral("Impossible de lire le fichier %1").arg(patch));
    ui->Memo1->setPlainText(*root);

    // 9. The web-order button.
    ui->webbtn->setVisible(gc::os::fileExists(gc::os::findCaseInsensitive(here, kConfigsFile)));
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
        gc::ui::guarded([this] { FormActivate(); });
}

void TGcMain1::closeEvent(QCloseEvent *e)
{
    gc::ui::guarded([this] { FormClose(); });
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
        gc::os::removeFile(gc::os::findCaseInsensitive(QDir::currentPath(), QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0'))));
        // 3.
        gc::ui::guarded([this] { AUTOSAV(); });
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
    const QString database = gc::core::folderDatabasePath(databaseRoot(), id);
    const QString target = gc::os::joinPath(folder, date + QStringLiteral(".fbk"));
    QProcess gbak;
    gbak.setProgram(backupProgram());
    // The account every connection uses: a server's administrator password when one is set.
    const gc::db::DatabaseAccount &account = gc::db::databaseAccount();
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("-t"), QStringLiteral("-user"), account.user};
    if (!account.password.isEmpty())
        arguments << QStringLiteral("-password") << account.password;
    gbak.setArguments(arguments << database << target);
    gbak.setProcessEnvironment(gc::db::engineEnvironment());
    gbak.setStandardOutputFile(QProcess::nullDevice());
    gbak.setStandardErrorFile(QProcess::nullDevice());
    if (gbak.startDetached())
        lastAutoSave_ = target;

    gc::os::removeFile(gc::os::findCaseInsensitive(here, QStringLiteral("AutoSave.TXT")));
    // The second copy goes to a drive letter of the settings (SOCIETE.ART_2): there are no drive
    // letters on this system, so that copy is not made.
}

// ---------------------------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------------------------

void TGcMain1::setCommand(QAction *a, std::function<void()> f)
{
    a->setProperty(kCommandProperty, true);
    connect(a, &QAction::triggered, this, [f = std::move(f)] { gc::ui::guarded(f); });
}

void TGcMain1::setCommand(QAbstractButton *b, std::function<void()> f)
{
    b->setProperty(kCommandProperty, true);
    connect(b, &QAbstractButton::clicked, this, [f = std::move(f)] { gc::ui::guarded(f); });
}

void TGcMain1::setUpCommands()
{
    setCommand(ui->Dossiers1, [this] { Dossiers1Click(); });
    setCommand(ui->Quitter1, [this] { BarBtn12Click(); });
    setCommand(ui->BarBtn12, [this] { BarBtn12Click(); });
    const auto recompute = [this] {
        if (showRecomputeDialog)
            showRecomputeDialog();
    };
    setCommand(ui->T9, recompute);
    setCommand(ui->Recalculerlesbenifices1, recompute);
    for (const char *n : kNoCommand)
        action(QString::fromLatin1(n))->setProperty(kCommandProperty, true);

    // Items whose screens are not part of the program yet stay disabled; so does the whole
    // toolbar until a folder is open.
    for (QAction *a : findChildren<QAction *>()) {
        if (!a->menu() && !a->isSeparator() && !hasCommand(a))
            a->setEnabled(false);
    }
    for (QAbstractButton *b : ui->toolbar2->findChildren<QAbstractButton *>()) {
        if (b != ui->BarBtn12)
            b->setEnabled(false);
    }
    // Hidden in the form: the production menus (shown by the rights), the web-order list, the
    // customers' orders, the two RMS journals and the recomputation of the profits.
    for (const char *n : {"PRODUCTION1", "Production2", "Commandesenligne1", "BondeCommande2",
                          "JournaldesAchatsRMS1", "JournaldesVentesenGrosRMS1", "Recalculerlesbenifices1", "T10"})
        action(QString::fromLatin1(n))->setVisible(false);
    ui->BondeCommande2->setEnabled(false);

    shortcuts_ = new gc::ui::AppShortcuts(this);
    shortcuts_->add(QKeyCombination(Qt::AltModifier, Qt::Key_Q), [this] { gc::ui::guarded([this] { BarBtn12Click(); }); });
    shortcuts_->add(QKeyCombination(Qt::Key_F10), [this] { gc::ui::guarded([this] { BarBtn12Click(); }); });
}

void TGcMain1::setRight(const QString &name, bool allowed)
{
    QObject *o = action(name);
    if (!o)
        o = button(name);
    if (!o)
        return;
    // The "Articles" button is the sign that a folder is open, whatever its command.
    const auto *a = qobject_cast<QAction *>(o);
    const bool isMenu = a && a->menu();
    const bool usable = allowed && (hasCommand(o) || isMenu || name == QLatin1String("BarBtn01"));
    if (auto *item = qobject_cast<QAction *>(o))
        item->setEnabled(usable);
    else if (auto *b = qobject_cast<QAbstractButton *>(o))
        b->setEnabled(usable);
}

void TGcMain1::ActiveMenu2()
{
    // 1. The web-order button.
    ui->webbtn->setVisible(gc::os::fileExists(gc::os::findCaseInsensitive(QDir::currentPath(), kConfigsFile)));

    // 2. The production menus, for a production folder only.
    bool production = false;
    if (gc::core::hasData1()) {
        auto &societe = gc::core::Data1().SOCIETE;
        if (societe.active() && !societe.isEmpty()) {
            if (auto *f = societe.findField(QStringLiteral("NIS_2")))
                production = f->asString() == QLatin1String("P");
        }
    }
    ui->PRODUCTION1->setVisible(production);
    ui->Production2->setVisible(production);

    // 3. Everything for everybody...
    for (const char *n : kForEverybody)
        setRight(QString::fromLatin1(n), true);
    // 4. ... and that is all for an administrator.
    if (CurrentUserType == 0)
        return;

    // 5. The others: what their flags grant.
    setRight(QStringLiteral("ChangerMotdepasse1"), true);
    for (const char *n : kAdministratorsOnly)
        setRight(QString::fromLatin1(n), false);
    gc::db::Dataset *users = gc::core::hasData1() ? &gc::core::Data1().USERS : nullptr;
    const bool haveUser = users && users->active() && !users->isEmpty();
    for (const Flag &flag : kFlags) {
        int value = 0;
        if (haveUser) {
            if (auto *f = users->findField(QString::fromLatin1(flag.column)); f && !f->isNull())
                value = int(f->asInteger());
        }
        for (const char *item : flag.items)
            setRight(QString::fromLatin1(item), value == flag.grants);
    }
    // The "Articles" button stays enabled.
    setRight(QStringLiteral("BarBtn01"), true);
}

void TGcMain1::showDashboard()
{
    children_->ensure(kHomeName, [this] { return new gc::shells::THome1(this); });
    children_->showMaximized(kHomeName);
}

void TGcMain1::DossierdeTravails1Click()
{
    auto &data = gc::core::Data1();
    // 1.
    data.TableOpen();
    // 2. The article search key of the settings.
    if (data.SOCIETE.active() && !data.SOCIETE.isEmpty()) {
        const QString key = data.SOCIETE.fieldByName(QStringLiteral("ETS")).asString().trimmed();
        if (!key.isEmpty())
            data.ARTICLES.setIndexFieldNames(key);
    }
    ui->DBText2->bind(&data.S_SOCIETE, QStringLiteral("ANNEE"));
    // 3.
    ActiveMenu2();
    // 4.
    showDashboard();
}

void TGcMain1::Dossiers1Click()
{
    ChangeFolderMode = 1;
    if (showLoginDialog)
        showLoginDialog();
}

void TGcMain1::BarBtn12Click()
{
    if (gc::ui::askYesNo(QStringLiteral("Etes vous sûr de vouloir quitter l'application'")))
        close();
}

} // namespace gc::mainwindow
