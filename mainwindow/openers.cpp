// The openers of the main window's commands: what each command sets on the shared datasets
// before it shows its screen, and the registration of every handler of the command table.

#include "mainwindow/gcmain.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "documents/counter/tdeta_tab1.h"
#include "documents/delivery_notes/tblv_tab1.h"
#include "documents/orders/tbcm_tab1.h"
#include "documents/production/tprod_tab1.h"
#include "documents/purchases/tach_tab1.h"
#include "documents/quotes/tprofs_tab1.h"
#include "documents/sales/tven_tab1.h"
#include "documents/web_orders/tweb_orders_tab1.h"
#include "mainwindow/commandfailure.h"
#include "mainwindow/commandtable.h"
#include "masterdata/articles/tart_tab1.h"
#include "masterdata/articles/tfm_tab1.h"
#include "masterdata/parties/ttiers_tab1.h"
#include "platform/db/connection.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QTabWidget>

namespace gc::mainwindow {

namespace {

using gc::core::CommandOpeners;
using gc::core::PartyRole;
using gc::db::Dataset;

// Colours of the lists: the coloured columns of the sales and of the purchases and production,
// the grid lines of the customers, the suppliers and the annex outlets.
const QColor kSalesColumns(202, 221, 240);    // pale blue
const QColor kPurchaseColumns(225, 244, 221); // pale green
const QColor kCustomerGrid(238, 244, 249);    // blue-grey
const QColor kSupplierGrid(244, 252, 243);    // green-grey
const QColor kAnnexGrid(243, 231, 207);       // sand

// The long-lived list screens, by form name, with how to make one: the start-up makes them
// under these names; the main window makes one itself when it runs without the start-up.
struct ListScreen {
    const char *name;
    QWidget *(*make)(QWidget *parent);
};
template <class T> QWidget *makeScreen(QWidget *parent) { return new T(parent); }
const ListScreen kLists[] = {
    {"Art_Tab1", &makeScreen<gc::masterdata::TArt_Tab1>},
    {"FM_TAB1", &makeScreen<gc::masterdata::TFM_TAB1>},
    {"TIERS_TAB1", &makeScreen<gc::masterdata::TTIERS_TAB1>},
    {"ACH_TAB1", &makeScreen<gc::documents::TACH_TAB1>},
    {"VEN_TAB1", &makeScreen<gc::documents::TVEN_TAB1>},
    {"BCM_TAB1", &makeScreen<gc::documents::TBCM_TAB1>},
    {"PROFS_TAB1", &makeScreen<gc::documents::TPROFS_TAB1>},
    {"BLV_TAB1", &makeScreen<gc::documents::TBLV_TAB1>},
    {"DETA_TAB1", &makeScreen<gc::documents::TDETA_TAB1>},
    {"PROD_TAB1", &makeScreen<gc::documents::TPROD_TAB1>},
    {"WEB_ORDERS_TAB1", &makeScreen<gc::documents::TWEB_ORDERS_TAB1>},
};

// Runs the screen's own handler `method` (a slot or Q_INVOKABLE without arguments) when the
// screen has one; false when it has not.
bool hasHook(QObject *screen, const char *method)
{
    if (!screen)
        return false;
    const QByteArray signature = QByteArray(method) + QByteArray("()");
    return screen->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

bool runHook(QObject *screen, const char *method)
{
    if (!hasHook(screen, method))
        return false;
    QMetaObject::invokeMethod(screen, method, Qt::DirectConnection);
    return true;
}

template <class W> W *control(QWidget *screen, const char *name)
{
    return screen ? screen->findChild<W *>(QString::fromLatin1(name)) : nullptr;
}

void clearEdit(QWidget *screen, const char *name)
{
    if (auto *e = control<QLineEdit>(screen, name))
        e->clear();
}

void closeIfOpen(Dataset &ds)
{
    if (ds.active())
        ds.close();
}

void removeFilter(Dataset &ds)
{
    if (!ds.filter().isEmpty())
        ds.setFilter(QString());
}

void filterBy(Dataset &ds, const QString &text)
{
    ds.setFilter(text);
    ds.setFiltered(true);
}

// The document lists are read in number order by the server; a client-side order is only set
// when another one was put on them. The side documents (OTHERS) name their number as BONS does.
void orderByNumber(Dataset &ds)
{
    if (!ds.indexFieldNames().isEmpty()
        && ds.indexFieldNames().compare(QLatin1String(tbl::Bons::BonNum), Qt::CaseInsensitive) != 0)
        ds.setIndexFieldNames(tbl::Bons::BonNum);
    else if (ds.indexFieldNames().isEmpty() && ds.sql().indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive) < 0)
        ds.setIndexFieldNames(tbl::Bons::BonNum);
}

void lastIfAny(Dataset &ds)
{
    if (ds.active() && !ds.isEmpty())
        ds.last();
}

// The master grid on the documents, the line grid on their lines; the date, time, party and
// payment columns of the documents coloured.
void bindLists(QWidget *screen, gc::db::DataSource &master, gc::db::DataSource &lines, const QColor &columnColour)
{
    if (auto *grid = control<gc::ui::DataGrid>(screen, "MaitreGrid")) {
        grid->setDataSource(&master);
        for (const char *field : {tbl::Bons::BonDate, tbl::Bons::Heure, tbl::Tiers::Societe, "MODE_REG"}) {
            if (gc::ui::GridColumn *column = grid->columnByField(QString::fromLatin1(field)))
                column->setColor(columnColour);
        }
    }
    if (auto *l = control<gc::ui::DataGrid>(screen, "LignesGrid"))
        l->setDataSource(&lines);
}

} // namespace

// ---------------------------------------------------------------------------------------------

QWidget *TGcMain1::findScreen(const QString &name)
{
    if (QWidget *w = childWindows().find(name))
        return w;
    if (auto *w = findChild<QWidget *>(name))
        return w;
    for (const ListScreen &list : kLists) {
        if (name == QLatin1String(list.name))
            return childWindows().ensure(name, [this, &list] { return list.make(this); });
    }
    return nullptr;
}

void TGcMain1::showList(const QString &name)
{
    findScreen(name);
    childWindows().showMaximized(name);
}

void TGcMain1::reset(bool closeDatasets, bool clearSearches)
{
    auto &d = gc::core::Data1();
    if (closeDatasets) {
        for (Dataset *ds : {&d.TR_BONS, &d.MVM, &d.MVMTR, &d.ENTREES, &d.SORTIES})
            closeIfOpen(*ds);
    }
    if (clearSearches) {
        for (const char *name : {"Art_Tab1", "art_find1", "TIERS_TAB1", "TIERS_FIND1"})
            clearEdit(findChild<QWidget *>(QString::fromLatin1(name)), "Edit2");
        removeFilter(d.ARTICLES);
        removeFilter(d.TIERS);
    }
}

void TGcMain1::F2Click()
{
    auto &d = gc::core::Data1();
    reset();
    decodeToday();
    QWidget *s = findScreen(QStringLiteral("Art_Tab1"));
    if (hasHook(s, "ARTICLESAfterScroll")) {
        QPointer<QWidget> screen = s;
        d.ARTICLES.afterScroll = [screen](Dataset &) { runHook(screen, "ARTICLESAfterScroll"); };
    }
    const QString key = gc::core::Company(d).articleOrder().trimmed();
    if (!key.isEmpty())
        d.ARTICLES.setIndexFieldNames(key);
    clearEdit(s, "Edit1");
    if (d.ARTICLES.active()) {
        d.ARTICLES.refresh();
        d.ARTICLES.last();
        d.ARTICLES.first();
    }
    if (auto *liste = control<QAbstractButton>(s, "SLISTE")) {
        if (liste->isCheckable())
            liste->setChecked(true);
        else
            liste->setDown(true);
    }
    runHook(s, "SLISTEClick");
    showList(QStringLiteral("Art_Tab1"));
}

namespace {

// The customer, supplier and annex lists: one screen, three kinds of third party.
struct PartyList {
    gc::core::PartyRole currentTR;
    const char *filter;
    bool reindex;         // TIERS ordered by name (customers only)
    bool priceCategories; // the price-category choice is enabled
    QColor gridColour;
    const char *caption; // of the detail toggle
    const char *title;   // of the window: the menu's name of the role
};

} // namespace

static void openParties(TGcMain1 &w, const PartyList &kind)
{
    auto &d = gc::core::Data1();
    w.reset();
    QWidget *s = w.findScreen(QStringLiteral("TIERS_TAB1"));
    if (hasHook(s, "TIERSSourceStateChange")) {
        QPointer<QWidget> screen = s;
        d.S_TIERS.onStateChange = [screen](gc::db::DataSource &) { runHook(screen, "TIERSSourceStateChange"); };
    }
    clearEdit(s, "Edit1");
    if (d.TIERS.active() && !d.TIERS.isEmpty())
        d.TIERS.first();
    w.decodeToday();
    if (const gc::core::Company company(d); company.isSet(gc::core::CompanySetting::ANNEE))
        w.TodayYear = std::uint16_t(company.fiscalYear());
    if (kind.reindex)
        d.TIERS.setIndexFieldNames(tbl::Tiers::Societe);
    d.CurrentTR = kind.currentTR;
    filterBy(d.TIERS, QString::fromLatin1(kind.filter));
    auto *categories = control<QWidget>(s, "RadioGroup2");
    if (categories)
        categories->setEnabled(kind.priceCategories);
    bool reread = !kind.priceCategories;
    if (kind.priceCategories && d.TIERS.active()) {
        auto *group = qobject_cast<gc::ui::DBRadioGroup *>(categories);
        if (!group || group->itemIndex() < 0) {
            if (group)
                group->setItems({gc::core::Company(d).price1Caption(), gc::core::Company(d).price2Caption(),
                                 gc::core::Company(d).price3Caption(), gc::core::Company(d).price4Caption()});
            reread = true;
        }
    }
    if (reread && d.TIERS.active()) {
        d.TIERS.refresh();
        if (!d.TIERS.isEmpty()) {
            d.TIERS.last();
            d.TIERS.first();
        }
    }
    if (auto *grid = control<gc::ui::DataGrid>(s, "Grid1"))
        grid->setGridColor(kind.gridColour);
    if (d.TR_BONS.active())
        d.TR_BONS.refresh();
    else if (d.TIERS.active())
        d.TR_BONS.open();
    if (d.TR_BONS.active() && !d.TR_LIG.active())
        d.TR_LIG.open();
    if (auto *b = control<QAbstractButton>(s, "SLISTE"))
        b->setText(QString::fromUtf8(kind.caption));
    if (s)
        s->setWindowTitle(QString::fromUtf8(kind.title));
    w.childWindows().showMaximized(QStringLiteral("TIERS_TAB1"));
}

// The filters are on TIERS.TR: 2 customers, 1 suppliers, 3 both, 0 annex outlets.
void TGcMain1::F3Click()
{
    openParties(*this,
                {PartyRole::Customer, "TR=2 or TR=3", true, true, kCustomerGrid, "Information Client", "Clients"});
}

void TGcMain1::F4Click()
{
    openParties(*this, {PartyRole::Supplier, "TR=1 or TR=3", false, false, kSupplierGrid, "Information Fournisseur",
                        "Fournisseurs"});
}

void TGcMain1::ANNEXES1Click()
{
    openParties(*this, {PartyRole::Annex, "TR=0", false, false, kAnnexGrid, "Information Fournisseur", "Annexes"});
}

namespace {

// A stock-moving document list before it is shown: the parties of side `tr` (the suppliers or
// the customers), every document in number order (read again first when `readAgain`), on the
// last one, the screen's grids bound to the documents and their lines.
void prepareDocumentList(TGcMain1 &w, const char *name, const char *searchBox, PartyRole tr, Dataset &documents,
                         Dataset *readAgain, gc::db::DataSource &master, gc::db::DataSource &lines,
                         const QColor &columnColour)
{
    auto &d = gc::core::Data1();
    w.reset();
    QWidget *s = w.findScreen(QString::fromLatin1(name));
    clearEdit(s, searchBox);
    d.CurrentTR = tr;
    filterBy(d.TIERS, tr == PartyRole::Supplier ? QStringLiteral("TR=1 or TR=3") : QStringLiteral("TR=2 or TR=3"));
    orderByNumber(documents);
    removeFilter(documents);
    if (readAgain && documents.active()) {
        documents.refresh();
        if (readAgain->active())
            readAgain->refresh();
    }
    lastIfAny(documents);
    bindLists(s, master, lines, columnColour);
}

} // namespace

void TGcMain1::FactAchat1Click()
{
    auto &d = gc::core::Data1();
    prepareDocumentList(*this, "ACH_TAB1", "edit1", PartyRole::Supplier, d.ACHATS, nullptr, d.S_ACHATS, d.S_ACH_LIG,
                        kPurchaseColumns);
    showList(QStringLiteral("ACH_TAB1"));
}

void TGcMain1::FactVente1Click()
{
    auto &d = gc::core::Data1();
    if (QAbstractButton *b = button(QStringLiteral("BarBtn06")))
        b->setEnabled(true);
    prepareDocumentList(*this, "VEN_TAB1", "edit1", PartyRole::Customer, d.VENTES, &d.VEN_LIG, d.S_VENTES, d.S_VEN_LIG,
                        kSalesColumns);
    showList(QStringLiteral("VEN_TAB1"));
}

namespace {

// Orders, quotes and delivery notes: one pattern on their side-document dataset.
void openSideList(TGcMain1 &w, const char *name, Dataset &ds)
{
    w.reset();
    QWidget *s = w.findScreen(QString::fromLatin1(name));
    clearEdit(s, "Edit1");
    removeFilter(ds);
    if (ds.active() && !ds.isEmpty()) {
        ds.refreshRecord();
        ds.last();
    }
    w.reset(true, false);
    orderByNumber(ds);
    runHook(s, "SCSpeedButton2Click");
    w.childWindows().showMaximized(QString::fromLatin1(name));
    lastIfAny(ds);
}

} // namespace

void TGcMain1::A1Click() { openSideList(*this, "BCM_TAB1", gc::core::Data1().BCM); }

void TGcMain1::FactProformat1Click() { openSideList(*this, "PROFS_TAB1", gc::core::Data1().DEVIS); }

void TGcMain1::BarBtn7Click() { openSideList(*this, "BLV_TAB1", gc::core::Data1().BLV); }

void TGcMain1::SortieExeptioneles1Click()
{
    auto &d = gc::core::Data1();
    reset();
    QWidget *s = findScreen(QStringLiteral("DETA_TAB1"));
    if (d.DETAILS.active())
        clearEdit(s, "CodeBarre");
    orderByNumber(d.DETAILS);
    runHook(s, "DBRadioGroup1Change");
    // No counter sale being entered: the list is read again and shows the last sale.
    auto *nouv = control<QAbstractButton>(s, "NouvBtn");
    if (!nouv || nouv->isEnabled()) {
        removeFilter(d.DETAILS);
        if (d.DETAILS.active()) {
            d.DETAILS.refresh();
            if (d.DETA_LIG.active() && !d.DETA_LIG.isEmpty())
                d.DETA_LIG.refreshRecord();
        }
        lastIfAny(d.DETAILS);
    }
    showList(QStringLiteral("DETA_TAB1"));
}

void TGcMain1::Production2Click()
{
    auto &d = gc::core::Data1();
    prepareDocumentList(*this, "PROD_TAB1", "Edit1", PartyRole::Supplier, d.PROD, nullptr, d.S_PROD, d.S_PROD_LIG,
                        kPurchaseColumns);
    showList(QStringLiteral("PROD_TAB1"));
}

void TGcMain1::Commandesenligne1Click()
{
    auto &d = gc::core::Data1();
    reset();
    QWidget *s = findScreen(QStringLiteral("WEB_ORDERS_TAB1"));
    clearEdit(s, "Edit1");
    d.CurrentTR = PartyRole::Customer;
    filterBy(d.TIERS, QStringLiteral("TR=2 or TR=3"));
    // Without the web-order tables the list shows nothing, and no error; any other failure to
    // read them is said.
    gc::db::Connection &folder = d.FBConnection1;
    if (folder.tableExists(QStringLiteral("WEB_ORDERS")) && folder.tableExists(QStringLiteral("WEB_ORDER_ITEMS"))) {
        try {
            if (d.WEB_ORDERS.active()) {
                d.WEB_ORDERS.refresh();
                d.WEB_ORDERS_LIG.refresh();
            } else {
                d.WEB_ORDERS.open();
                d.WEB_ORDERS_LIG.open();
            }
        } catch (const gc::db::DatabaseError &e) {
            throw commandFailure(QStringLiteral("La liste des commandes en ligne n'a pas pu être lue"), e);
        }
    }
    if (auto *pages = control<QTabWidget>(s, "PageControl1"); pages && pages->count() > 0)
        pages->setCurrentIndex(0);
    showList(QStringLiteral("WEB_ORDERS_TAB1"));
}

void TGcMain1::F1Click()
{
    auto &d = gc::core::Data1();
    QWidget *s = findScreen(QStringLiteral("FM_TAB1"));
    if (auto *level = control<QComboBox>(s, "DosSbOX"); level && level->count() > 0)
        level->setCurrentIndex(0);
    else if (auto *choice = control<gc::ui::DBRadioGroup>(s, "DosSbOX"); choice && !choice->items().isEmpty())
        choice->setItemIndex(0);
    if (auto *grid = control<gc::ui::DataGrid>(s, "DBGrid1"))
        grid->setDataSource(&d.S_FAMILS1);
    if (auto *nav = control<gc::ui::DBNavigator>(s, "DBNavigator1"))
        nav->setDataSource(&d.S_FAMILS1);
    // The articles of the current family (the families screen undoes the link itself).
    d.ARTICLES.setMasterFields(QString());
    d.ARTICLES.setDetailFields(QString());
    d.ARTICLES.setMasterSource(&d.S_FAMILS1);
    d.ARTICLES.setMasterFields(tbl::ArtFamils1::Famils1Id);
    d.ARTICLES.setDetailFields(tbl::Articles::Famils1Id);
    if (d.FAMILS1.active() && !d.FAMILS1.isEmpty())
        d.FAMILS1.first();
    showList(QStringLiteral("FM_TAB1"));
}

void TGcMain1::T9Click()
{
    if (showRecomputeDialog)
        showRecomputeDialog();
}

// ---------------------------------------------------------------------------------------------

void TGcMain1::registerOpeners()
{
    using Stage = CommandOpeners::Stage;
    auto &registry = gc::core::commands();
    const auto add = [&](const char *handler, std::function<void()> f, Stage stage) {
        registry.setDefault(QString::fromLatin1(handler), std::move(f), stage);
    };
    // Every opener works on the window of the run, whichever window registered it.
    const auto on = [](void (TGcMain1::*member)()) {
        return [member] {
            if (TGcMain1 *w = GcMain1())
                (w->*member)();
        };
    };

    add("Dossiers1Click", on(&TGcMain1::Dossiers1Click), Stage::Built);
    add("BarBtn12Click", on(&TGcMain1::BarBtn12Click), Stage::Built);
    add("T9Click", on(&TGcMain1::T9Click), Stage::Built);
    add("Recalculerlesbenifices1Click", on(&TGcMain1::T9Click), Stage::Built);
    add("WEB1Click", {}, Stage::Empty);

    // The lists: the shared datasets are set as their screens expect, then the screen is shown.
    add("F1Click", on(&TGcMain1::F1Click), Stage::Built);
    add("F2Click", on(&TGcMain1::F2Click), Stage::Built);
    add("F3Click", on(&TGcMain1::F3Click), Stage::Built);
    add("F4Click", on(&TGcMain1::F4Click), Stage::Built);
    add("ANNEXES1Click", on(&TGcMain1::ANNEXES1Click), Stage::Built);
    add("FactAchat1Click", on(&TGcMain1::FactAchat1Click), Stage::Built);
    add("FactVente1Click", on(&TGcMain1::FactVente1Click), Stage::Built);
    add("A1Click", on(&TGcMain1::A1Click), Stage::Built);
    add("FactProformat1Click", on(&TGcMain1::FactProformat1Click), Stage::Built);
    add("BarBtn7Click", on(&TGcMain1::BarBtn7Click), Stage::Built);
    add("SortieExeptioneles1Click", on(&TGcMain1::SortieExeptioneles1Click), Stage::Built);
    add("Production2Click", on(&TGcMain1::Production2Click), Stage::Built);
    add("PRODUCTION1Click", on(&TGcMain1::Production2Click), Stage::Built);
    add("Commandesenligne1Click", on(&TGcMain1::Commandesenligne1Click), Stage::Built);

    // Every other handler of the table is set by the library of its screen or report
    // (app/startup.cpp, mainwindow/adminscreens.cpp); until then it does nothing.
    for (const CommandRow &row : commandTable()) {
        if (row.handler && !registry.contains(QString::fromLatin1(row.handler)))
            add(row.handler, {}, Stage::Pending);
    }
}

} // namespace gc::mainwindow
