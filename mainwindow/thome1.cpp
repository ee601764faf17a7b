/*
 * Runs the dashboard: tabs with alert lists, reminders and overstock, plus a calendar, a clock and
 * a picture. The constructor wires the widgets and binds the grids to the data modules that exist;
 * showing and activating the form apply the user's rights again and skip the data work without a
 * connection. The tab index ties the rest together: tabDataset turns it into a dataset,
 * PageControl1Change opens and closes lists by it, and ImprimerClick picks the report from it.
 * AfficherSSClick opens the overstock list that ExcelClick and ProformaClick then use.
 */
#include "mainwindow/thome1.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/data2.h"
#include "core/database/exportfolder.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "platform/hooks/guarded.h"
#include "platform/os/clock.h"
#include "platform/os/files.h"
#include "platform/report/datasetdata.h"
#include "platform/report/xlsxexport.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"

#include "ui_thome1.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QTimer>

namespace gc::mainwindow {

namespace {

using gc::db::Dataset;

const QString kPictureFile = QStringLiteral("BMP.TXT");

// Reminders done (line kind other than 6) are drawn apart.
const QColor kDoneBackground(230, 225, 204); // beige
const QColor kDoneSelected(51, 123, 204);    // blue

// Runs f on a double-click of the watched widget.
class DoubleClick : public QObject {
public:
    // The parent owns the filter object, so it lives as long as the form whose method f calls.
    DoubleClick(QObject *parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) { }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            f_();
            // True ends the handling of the double-click here; other events return false and reach
            // the widget as usual.
            return true;
        }
        return false;
    }

private:
    std::function<void()> f_;
};

struct GridColumnDef {
    const char *field;
    const char *title; // nullptr: the field's label
};

void setColumns(gc::ui::DataGrid *grid, gc::db::DataSource *source, std::initializer_list<GridColumnDef> columns)
{
    // Gives a grid its source and its columns in the order listed, read-only. Titles are read as
    // UTF-8 because some carry accents, such as "Solde échu".
    grid->setDataSource(source);
    for (const GridColumnDef &c : columns) {
        gc::ui::GridColumn &col = grid->addColumn(QString::fromLatin1(c.field));
        if (c.title)
            col.setTitle(QString::fromUtf8(c.title));
    }
    grid->setReadOnly(true);
}

// The buttons of the dashboard follow the rights of the commands they stand for.
bool allowed(gc::core::DashboardButton b) { return gc::core::loginState().Rights.allows(b); }

} // namespace

// Greys out what the user may not run. CalculerClick, ExcelClick and ProformaClick test the same
// right again, so a direct call is held to it too.
void THome1::applyRights()
{
    using gc::core::DashboardButton;
    ui->ProformaBtn->setEnabled(allowed(DashboardButton::Proforma));
    ui->ExcelBtn->setEnabled(allowed(DashboardButton::Excel));
    ui->CalculerCL->setEnabled(allowed(DashboardButton::CustomersDue));
    ui->CalculerFR->setEnabled(allowed(DashboardButton::SuppliersDue));
}

THome1::THome1(QWidget *parent) : gc::ui::Form(parent), ui(std::make_unique<Ui::THome1>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("Home1"));

    // Sends a button's click through guarded, with the form as context so that the connection ends
    // with it. Qt emits clicked on user action but not on setChecked, so changing CheckBox1 from
    // code does not run its handler.
    const auto click = [this](QAbstractButton *b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, [f] { gc::hooks::guarded(f); });
    };
    // Connected before the constructor selects tab 0, so a form that starts on another tab already
    // goes through PageControl1Change there.
    connect(ui->PageControl1, &QTabWidget::currentChanged, this,
            [this] { gc::hooks::guarded([this] { PageControl1Change(); }); });
    click(ui->CalculerCL, [this] { CalculerClick(3); });
    click(ui->CalculerFR, [this] { CalculerClick(4); });
    click(ui->CheckBox1, [this] { CheckBox1Click(); });
    click(ui->CacherBtn, [this] { CacherClick(); });
    click(ui->AfficherBtn, [this] { AfficherClick(); });
    click(ui->AfficherSSBtn, [this] { AfficherSSClick(); });
    click(ui->ExcelBtn, [this] { ExcelClick(); });
    click(ui->ProformaBtn, [this] { ProformaClick(); });
    click(ui->ImprimerBtn, [this] { ImprimerClick(); });
    ui->Image1->installEventFilter(new DoubleClick(this, [this] { gc::hooks::guarded([this] { Image1DblClick(); }); }));

    // Each data module is tested on its own; without them the form can still be built, with its
    // texts and grids unbound.
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = gc::core::Data1();
        ui->DBText1->bind(&d.S_SOCIETE, QStringLiteral("NOM"));
        ui->DBText2->bind(&d.S_SOCIETE, QStringLiteral("ANNEE"));
    }
    if (gc::core::hasData21()) {
        gc::core::TData21 &d = gc::core::Data21();
        setColumns(ui->DBGrid1, &d.S_GET_LISTE_DDP,
                   {{tbl::Articles::Refer, nullptr},
                    {tbl::Articles::Design, nullptr},
                    {tbl::Articles::Stock, nullptr},
                    {tbl::Articles::Ddp, nullptr},
                    {"RESTE", nullptr}});
        setColumns(ui->DBGrid2, &d.S_GET_LISTE_MIN,
                   {{tbl::Articles::Refer, nullptr},
                    {tbl::Articles::Design, nullptr},
                    {tbl::Articles::Stock, nullptr},
                    {tbl::Articles::StockMin, nullptr}});
        // Customers and suppliers show the same columns, so one loop sets up both grids.
        for (auto [grid, source] :
             {std::pair {ui->DBGrid3, &d.S_GET_LISTE_CL}, std::pair {ui->DBGrid4, &d.S_GET_LISTE_FR}})
            setColumns(grid, source,
                       {{tbl::Tiers::Societe, nullptr},
                        {tbl::Tiers::Adresse, nullptr},
                        {tbl::Tiers::Tel, nullptr},
                        {tbl::Tiers::Mob, nullptr},
                        {"SOLDES", "SOLDE"},
                        {"SLD", "Solde échu"}});
        setColumns(ui->DBGrid5, &d.S_Rappels,
                   {{tbl::Articles::Design, nullptr},
                    {tbl::Bons::BonDate, nullptr},
                    {tbl::Bons::BonNum, nullptr},
                    {tbl::Tiers::Societe, nullptr},
                    {tbl::BonsLig::Quantite, nullptr},
                    {"DATE_RAP", "Date d'éxpiration"}});
        setColumns(ui->DBGrid6, &d.S_SurStock,
                   {{tbl::Articles::ArtId, nullptr},
                    {tbl::Articles::Design, nullptr},
                    {tbl::Articles::Stock, nullptr},
                    {"VENTES", nullptr},
                    {"SUR_Stock", nullptr}});
        ui->DBGrid5->onDrawCell = [](const gc::ui::CellInfo &cell, gc::ui::CellStyle &style) {
            const gc::db::Field *st = cell.dataset.findField(tbl::BonsLig::St);
            // A missing column, a null or 6 keeps the grid's normal look. A reminder set to 0 by
            // CacherClick is drawn red on beige, or green on blue when selected.
            if (!st || st->isNull() || st->asInteger() == 6)
                return;
            if (cell.selected) {
                style.background = kDoneSelected;
                style.foreground = Qt::green;
            } else {
                style.background = kDoneBackground;
                style.foreground = Qt::red;
            }
        };
    }

    // A. Today in the calendar, the first tab, the chosen picture, the clock.
    ui->MonthCalendar1->setSelectedDate(gc::os::today());
    ui->PageControl1->setCurrentIndex(0);
    loadPicture();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    // The time from the first paint, not the placeholder until the first tick.
    ui->Label2->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    ui->DateTimePicker1->setDate(gc::os::today());

    // Timer1Timer leaves the label alone while the form is hidden, so the time is set again on
    // showing instead of staying old until the next tick.
    onShow = [this](gc::ui::Form &) {
        ui->Label2->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
        gc::hooks::guarded([this] { FormShow(); });
    };
    onActivate = [this](gc::ui::Form &) { gc::hooks::guarded([this] { FormActivate(); }); };
    gc::ui::applyTheme(this);
}

THome1::~THome1() = default;

// Maps a tab index to its dataset: 3 gives GET_LISTE_CL, for example. Tab 0 has no list, and an
// index outside 0 to 6, such as the -1 of an empty tab widget, gives nullptr as well; callers have
// to test for it.
Dataset *THome1::tabDataset(int tab)
{
    if (!gc::core::hasData21())
        return nullptr;
    gc::core::TData21 &d = gc::core::Data21();
    Dataset *sets[] = {nullptr,         &d.GET_LISTE_DDP, &d.GET_LISTE_MIN, &d.GET_LISTE_CL,
                       &d.GET_LISTE_FR, &d.Rappels,       &d.SurStock};
    return tab >= 0 && tab <= 6 ? sets[tab] : nullptr;
}

// The order matters: Data1 is asked for only once it is known to exist.
bool THome1::connected() const { return gc::core::hasData1() && gc::core::Data1().FBConnection1.connected(); }

QString THome1::programDir() const
{
    const QString dir = gc::core::loginState().ProgramDir;
    // An empty program folder falls back to the current directory.
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

// B. Only the list of the tab in front is open: each visit reads it again. The overstock list
// is opened by its own button.
void THome1::PageControl1Change()
{
    if (!connected())
        return;
    const int tab = ui->PageControl1->currentIndex();
    // Moving from tab 2 to tab 4 closes GET_LISTE_MIN and opens GET_LISTE_CL. The loop stops at 5,
    // so SurStock on tab 6 keeps its result while other tabs are visited.
    for (int i = 1; i <= 5; ++i) {
        if (i != tab)
            if (Dataset *ds = tabDataset(i); ds && ds->active())
                ds->close();
    }
    if (tab >= 1 && tab <= 5)
        if (Dataset *ds = tabDataset(tab); ds && !ds->active())
            ds->open();
}

void THome1::FormShow()
{
    applyRights();
    if (!connected())
        return;
    // The start date is set to 1 January of the fiscal year only once, so a date the user picks
    // later survives the next showing. A year of 0 or less leaves the flag down, and the next
    // showing tries again.
    if (!startDateSet_) {
        const int year = gc::core::Company(gc::core::Data1()).fiscalYear();
        if (year > 0) {
            ui->DateTimePicker1->setDate(QDate(year, 1, 1));
            startDateSet_ = true;
        }
    }
    // Qt emits currentChanged only when the index really changes; with tab 0 already in front, the
    // rule has to be called directly.
    if (ui->PageControl1->currentIndex() != 0)
        ui->PageControl1->setCurrentIndex(0); // the tab rule runs on the change
    else
        PageControl1Change();
}

// C.
void THome1::FormActivate()
{
    gc::ui::applyTheme(this);
    applyRights();
    if (!connected())
        return;
    // A form that is its own window looks for the menu in its parent, an embedded one in the
    // window around it. Without a parent, main is null and the menu work is skipped.
    QWidget *main = window() == this ? parentWidget() : window();
    if (main) {
        // The two production actions are visible only for a folder of kind "P"; an action that is
        // not found is passed over.
        const bool production = gc::core::Company(gc::core::Data1()).folderKind() == QLatin1String("P");
        for (const char *name : {"PRODUCTION1", "Production2"})
            if (auto *a = main->findChild<QAction *>(QString::fromLatin1(name)))
                a->setVisible(production);
        // The hidden "Frais" button is set down, which releases every other button of the bar.
        if (auto *b = main->findChild<QAbstractButton *>(QStringLiteral("B00")); b && b->isCheckable())
            b->setChecked(true);
    }
    // None of these three datasets stays open after an activation, so code that uses them next has
    // to open them.
    gc::core::TData1 &d = gc::core::Data1();
    for (Dataset *ds : {&d.MVM, &d.ENTREES, &d.SORTIES})
        if (ds->active())
            ds->close();
}

// D.
void THome1::Timer1Timer()
{
    if (isVisible())
        ui->Label2->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

void THome1::loadPicture()
{
    // BMP.TXT holds the path of the picture, not the picture itself. If the file is missing, empty
    // or names something unreadable, the method returns without touching the image already shown.
    const QString file = gc::os::findCaseInsensitive(programDir(), kPictureFile);
    if (!gc::os::fileExists(file))
        return;
    // Trimmed, since a line end left in the text would become part of the path.
    const auto path = gc::os::readTextFile(file, gc::os::Trim::Yes);
    if (!path || path->isEmpty())
        return;
    QImageReader reader(*path);
    const QImage image = reader.read();
    if (!image.isNull())
        ui->Image1->setPixmap(QPixmap::fromImage(image));
}

// E.
void THome1::Image1DblClick()
{
    // When choosePicture is set it replaces the file dialog. An empty answer means nothing was
    // chosen, and the stored path stays.
    const QString chosen =
        choosePicture ? choosePicture(programDir())
                      : QFileDialog::getOpenFileName(this, QString(), programDir(),
                                                     QStringLiteral("Images (*.bmp *.jpg *.jpeg *.png *.gif)"));
    if (chosen.isEmpty())
        return;
    const QString file = gc::os::findCaseInsensitive(programDir(), kPictureFile);
    if (!gc::os::writeTextFile(file, chosen, gc::os::FinalNewline::No))
        throw gc::os::OsError(QStringLiteral("Impossible d'écrire le fichier %1").arg(file));
    // Loads through the file just written, so the picture shown now is the one the next start will
    // find.
    loadPicture();
}

// F. Each party's outstanding amounts are computed again as of today; only those with an
// amount due remain.
void THome1::CalculerClick(int tab)
{
    // 3 stands for the customers; any other value is checked against the suppliers' right. The
    // buttons pass 3 and 4, which are also the tab indexes of the two lists.
    if (!allowed(tab == 3 ? gc::core::DashboardButton::CustomersDue : gc::core::DashboardButton::SuppliersDue))
        return;
    Dataset *list = tabDataset(tab);
    if (!list)
        return;
    // An earlier run leaves the SLD<>0 filter on. It is lifted first, or a party at zero then
    // would be left out now even if an amount has since fallen due.
    list->setFiltered(false);
    list->setFilter(QString());
    if (!list->active())
        list->open();
    gc::core::TData1 &d = gc::core::Data1();
    const QDate today = gc::os::today();
    // The ids are gathered before the first MAJ_SLD call, so the second loop does not depend on
    // the list while balances change.
    std::vector<gc::db::Value> parties;
    gc::db::Field &id = list->fieldByName(tbl::Tiers::TiereId);
    for (int row = 0; row < list->recordCount(); ++row)
        parties.push_back(list->valueAt(row, id));
    // The procedure runs once for each party, so the time taken grows with the list.
    for (const gc::db::Value &party : parties) {
        d.MAJ_SLD.setParam(QStringLiteral("V_TIERE_ID"), party);
        d.MAJ_SLD.setParam(QStringLiteral("V_DATE2"), today);
        d.MAJ_SLD.execute();
    }
    // The new SLD values have to be read before the filter tests them. As the test is <>0, a
    // negative balance stays in the list too.
    list->refresh();
    list->setFilter(QStringLiteral("SLD<>0"));
    list->setFiltered(true);
}

// G.
void THome1::CheckBox1Click()
{
    gc::db::Dataset &rappels = gc::core::Data21().Rappels;
    // Ticked shows every reminder by switching the filter off; unticked keeps only those with ST
    // 6, the ones not yet done.
    if (ui->CheckBox1->isChecked()) {
        rappels.setFiltered(false);
    } else {
        rappels.setFilter(QStringLiteral("ST=6"));
        rappels.setFiltered(true);
    }
}

void THome1::setReminderKind(int st)
{
    gc::db::Dataset &rappels = gc::core::Data21().Rappels;
    // With the list closed or empty there is no current row to change.
    if (!rappels.active() || rappels.isEmpty())
        return;
    rappels.edit();
    rappels.fieldByName(tbl::BonsLig::St).setAsInteger(st);
    rappels.post();
    // Read again: a reminder done leaves the list unless every reminder is shown.
    rappels.refresh();
}

// 0 marks the current reminder as done and 6 makes it pending again. With the ST=6 filter on, a
// done reminder is out of sight, so taking it back needs CheckBox1 ticked.
void THome1::CacherClick() { setReminderKind(0); }
void THome1::AfficherClick() { setReminderKind(6); }

// H.
void THome1::AfficherSSClick()
{
    gc::db::Dataset &sur = gc::core::Data21().SurStock;
    // Closed first so that open runs the query with the new period, from the chosen date up to
    // today. A second click therefore reads the list again.
    sur.close();
    sur.setParam(QStringLiteral("DT1"), ui->DateTimePicker1->date());
    sur.setParam(QStringLiteral("DT2"), gc::os::today());
    sur.open();
}

void THome1::ExcelClick()
{
    if (!allowed(gc::core::DashboardButton::Excel))
        return;
    gc::db::Dataset &sur = gc::core::Data21().SurStock;
    gc::report::DatasetData rows(sur);
    gc::report::XlsxExporter x;
    x.data = &rows;
    x.fields = {tbl::Articles::ArtId, tbl::Articles::Design, tbl::Articles::Stock, QStringLiteral("VENTES"),
                QStringLiteral("SUR_Stock")};
    x.header = {gc::core::Company(gc::core::Data1()).companyName(), QString()};
    x.fileName = gc::core::exportFilePath(programDir(), QStringLiteral("ARTICLES_SST.xlsx"));
    x.openAfterExport = openExports;
    // The export reads through the same dataset the grid shows, so the current row is marked
    // before and restored after. A closed dataset gives an empty bookmark, which is not followed.
    const gc::db::Bookmark mark = sur.active() ? sur.bookmark() : gc::db::Bookmark();
    x.exportFile();
    if (mark.isValid())
        sur.gotoBookmark(mark);
    // Set after the export has returned, so a failed one leaves the previous path.
    lastExport_ = x.fileName;
}

// I. A quote of the overstock, each article at its cost, opened in the quote entry screen.
void THome1::ProformaClick()
{
    if (!allowed(gc::core::DashboardButton::Proforma))
        return;
    // Tested before anything is written, so that no quote is created without a screen to open it
    // in.
    gc::core::CommandOpeners &registry = gc::core::commands();
    if (!registry.contains(QStringLiteral("TPROFS1")))
        return; // the quote entry screen is not part of this program yet
    gc::core::TData1 &d = gc::core::Data1();
    gc::db::Dataset &sur = gc::core::Data21().SurStock;
    Dataset &devis = d.DEVIS;
    Dataset &lignes = d.DEVIS_LIG;

    // 1-2.
    gc::core::loginState().EditMode = QStringLiteral("INSERT");
    // A filter left in the SQL could shut out the new quote and make the locate calls below miss
    // it.
    if (!devis.sqlFilter().isEmpty())
        devis.setSqlFilter(QString());
    if (!devis.active())
        devis.open();
    if (!lignes.active())
        lignes.open();
    devis.insert();
    const auto set = [](Dataset &ds, const char *f, const gc::db::Value &v) {
        ds.fieldByName(QString::fromLatin1(f)).setValue(v);
    };
    set(devis, tbl::Others::Ok, 0);
    set(devis, tbl::Others::Tp, code(gc::core::SideKind::Quote));
    set(devis, tbl::Others::Av, code(gc::core::DocSign::Ordinary));
    set(devis, tbl::Others::Rg, 0);
    set(devis, tbl::Others::TiereId, 0);
    set(devis, tbl::Others::BonDate, gc::os::today());
    set(devis, tbl::Others::Heure, QTime::currentTime());
    set(devis, tbl::Others::UserId, int(gc::core::loginState().CurrentUserId));
    set(devis, tbl::Others::PcName, d.host().computerName ? d.host().computerName() : QString());
    set(devis, tbl::Others::RegId, code(gc::core::PaymentMode::OnCredit));
    set(devis, tbl::Others::Livred, 0);
    devis.post();
    // BonId is not among the values set above, so it is read back from the posted record. It is
    // kept in bonId because the refresh that follows rereads the whole set, and the quote is then
    // found again by it.
    devis.refreshRecord();
    const gc::db::Value bonId = devis.fieldByName(tbl::Others::BonId).value();
    devis.refresh();
    devis.locate(tbl::Others::BonId, bonId);
    lignes.refresh();

    // 3.
    if (!lignes.isEmpty()) {
        // Removes a line the new quote may already show. With just one there, recordCount falls
        // back to 0 and the first article gets Trie 1.
        lignes.first();
        lignes.deleteRecord();
    }

    // 4-5. The lines are written as they are: the quantity rule of quote lines rests meanwhile
    // and is back for the entry screen.
    {
        // The guard lasts until the closing brace of this block, which comes before the entry
        // screen is run.
        gc::db::HandlerGuard quiet(lignes.fieldByName(tbl::OthersLig::Quantite).onChange);
        const gc::db::Value tp = devis.fieldByName(tbl::Others::Tp).value();
        const gc::db::Value av = devis.fieldByName(tbl::Others::Av).value();
        // With the overstock list closed, the quote simply gets no lines and the entry screen
        // still opens.
        if (sur.active()) {
            gc::db::Field &art = sur.fieldByName(tbl::Articles::ArtId);
            gc::db::Field &over = sur.fieldByName(QStringLiteral("SUR_Stock"));
            gc::db::Field &pmpa = sur.fieldByName(tbl::Articles::Pmpa);
            for (int row = 0; row < sur.recordCount(); ++row) {
                const gc::db::Value article = sur.valueAt(row, art);
                // Rows without a usable article id are left out and take no line number.
                if (article.isNull() || article.toInt() <= 0)
                    continue;
                // Counted before the insert, so the new line is not included: with two lines
                // written, count is 2 and the third gets Trie 3.
                const int count = lignes.recordCount();
                lignes.insert();
                set(lignes, tbl::OthersLig::Tp, tp);
                set(lignes, tbl::OthersLig::Av, av);
                set(lignes, tbl::OthersLig::BonId, bonId);
                set(lignes, tbl::OthersLig::ArtId, article);
                set(lignes, tbl::OthersLig::Tva, 0);
                set(lignes, tbl::OthersLig::Quantite, sur.valueAt(row, over));
                set(lignes, tbl::OthersLig::Prix, sur.valueAt(row, pmpa));
                set(lignes, tbl::OthersLig::Rms, 0);
                set(lignes, tbl::OthersLig::Trie, count + 1);
                set(lignes, tbl::OthersLig::Es, -1);
                lignes.post();
                // Brings the set up to date before the next round takes its count from it.
                lignes.refresh();
            }
        }
    }

    // 6. The entry screen of quotes, on the customers; a confirmed quote is shown in its list.
    d.TIERS.setFilter(QStringLiteral("TR=2 or TR=3"));
    d.TIERS.setFiltered(true);
    registry.run(QStringLiteral("TPROFS1"));
    devis.refresh();
    // The list is shown only for a quote that is still found and whose Ok is 1. One that is gone,
    // or has Ok null or another value, goes straight to the final refreshes.
    if (devis.locate(tbl::Others::BonId, bonId)) {
        const gc::db::Field &ok = devis.fieldByName(tbl::Others::Ok);
        if (!ok.isNull() && ok.asInteger() == 1) {
            registry.run(QStringLiteral("FactProformat1Click"));
            // The command may have moved devis, so it is set on the quote once more.
            devis.locate(tbl::Others::BonId, bonId);
        }
    }

    // 7.
    if (lignes.active())
        lignes.refresh();
    if (d.TIERS.active())
        d.TIERS.refresh();
}

// J. The alert report of the tab in front; its list is the one open.
void THome1::ImprimerClick()
{
    const int tab = ui->PageControl1->currentIndex();
    // Tab 0 has no list and so no report.
    if (tab < 1 || tab > 6)
        return;
    gc::core::CommandOpeners &registry = gc::core::commands();
    // Tab 3 asks for "TRECAPES1.QuickRep3"; when no such command is registered, the general
    // TRECAPES1 is run instead.
    const QString layout = QStringLiteral("TRECAPES1.QuickRep%1").arg(tab);
    if (registry.contains(layout))
        registry.run(layout);
    else
        registry.run(QStringLiteral("TRECAPES1"));
}

} // namespace gc::mainwindow
