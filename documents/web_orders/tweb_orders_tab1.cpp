/*
 * Shows the web orders on two pages, those in progress and all of them, and lets the user reject
 * an order or turn it into a sale. Processing marks a pending order as being handled, waits for
 * another program to change its status in the table, builds the sale once the order is accepted
 * and opens the entry screen. Only a sale confirmed there is written back to the order. Because
 * refreshing can move the current row, the methods keep the order's number and find the row again
 * by it.
 */
#include "documents/web_orders/tweb_orders_tab1.h"

#include "core/codes.h"
#include "core/conversions.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "documents/base/entrynames.h"
#include "documents/base/gridcolumns.h"
#include "documents/base/rowreads.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/theme.h"

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace gc::documents {

namespace {

// STATUS values exchanged through the table, so their spelling must match on both sides. A pending
// order is set to order_handling here, and a sale is built only from order_handling_accepted.
const QString kPending = QStringLiteral("pending");
const QString kHandling = QStringLiteral("order_handling");
const QString kAccepted = QStringLiteral("order_handling_accepted");
const QString kRejected = QStringLiteral("rejected");
const QString kDone = QStringLiteral("CETTE COMMANDE EST DEJA VALIDEE");

// Returns false for a closed dataset or a number of 0 or less, so callers can pass on the number
// read from an empty list.
bool locateOrder(Dataset &ds, int orderId)
{
    return ds.active() && orderId > 0 && ds.locate(tbl::WebOrders::OrderId, Value(orderId));
}

} // namespace

// A free unit takes precedence over a shortage: with -3 left, an ordinary item is red, but a free
// unit is black on its pale background. Exactly 0 left is not a shortage.
gc::ui::CellStyle webItemStyle(double stockLeft, bool freeUnit)
{
    gc::ui::CellStyle s;
    if (stockLeft < 0)
        s.foreground = QColor(0xFF, 0x00, 0x00);
    if (freeUnit) {
        s.foreground = QColor(0x00, 0x00, 0x00);
        s.background = QColor(0xF7, 0xFA, 0xF1);
    }
    return s;
}

TWEB_ORDERS_TAB1::TWEB_ORDERS_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("WEB_ORDERS_TAB1"));
    setWindowTitle(QStringLiteral("Commandes en ligne"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    CloseBtn = new QPushButton(QStringLiteral("Fermer (Esc)"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    top->addWidget(CloseBtn);
    auto *label = new QLabel(QStringLiteral("Recherche :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    top->addWidget(label);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    top->addWidget(Edit1);
    RefreshBtn = new QPushButton(QStringLiteral("Actualiser"), this);
    RefreshBtn->setObjectName(QStringLiteral("RefreshBtn"));
    top->addWidget(RefreshBtn);
    top->addStretch(1);
    layout->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 400px; }"));
    layout->addWidget(PageControl1, 1);

    // Builds one page and fills the members passed by reference, so both pages share layout and
    // set-up. The order grid takes three fifths of the stretchable height and the item grid two.
    auto page = [this](const char *name, const QString &caption, gc::ui::DataGrid *&orders, gc::ui::DataGrid *&items,
                       const char *ordersName, const char *itemsName, QPushButton *&process, QPushButton *&reject,
                       const char *processName, const char *rejectName) {
        auto *sheet = new QWidget(PageControl1);
        sheet->setObjectName(QString::fromLatin1(name));
        auto *v = new QVBoxLayout(sheet);
        orders = new gc::ui::DataGrid(sheet);
        orders->setObjectName(QString::fromLatin1(ordersName));
        items = new gc::ui::DataGrid(sheet);
        items->setObjectName(QString::fromLatin1(itemsName));
        v->addWidget(orders, 3);
        v->addWidget(items, 2);
        auto *buttons = new QHBoxLayout;
        process = new QPushButton(QStringLiteral("Traiter la commande"), sheet);
        process->setObjectName(QString::fromLatin1(processName));
        reject = new QPushButton(QStringLiteral("Supprimer et Rejeter la commande"), sheet);
        reject->setObjectName(QString::fromLatin1(rejectName));
        buttons->addWidget(process);
        buttons->addWidget(reject);
        buttons->addStretch(1);
        v->addLayout(buttons);
        PageControl1->addTab(sheet, caption);
        setUpOrderGrid(orders);
        setUpItemGrid(items);
        // The filter goes on the grid and on its inner view, since either may be the object that
        // receives the key presses.
        orders->installEventFilter(this);
        if (orders->view())
            orders->view()->installEventFilter(this);
    };
    page("TabSheet1", QStringLiteral("Commandes en  cours de traitement"), DBGrid1, DBGrid2, "DBGrid1", "DBGrid2",
         TraiterBtn, RejeterBtn, "TraiterBtn", "RejeterBtn");
    page("TabSheet2", QStringLiteral("Toutes les Commandes"), DBGrid3, DBGrid4, "DBGrid3", "DBGrid4", TraiterBtn2,
         RejeterBtn2, "TraiterBtn2", "RejeterBtn2");
    // The all-orders page only shows.
    for (QPushButton *b : {TraiterBtn2, RejeterBtn2}) {
        b->setVisible(false);
        b->setEnabled(false);
    }

    gc::ui::setClickHandler(CloseBtn, [this] { close(); });
    setEscButton(CloseBtn);
    gc::ui::setClickHandler(RefreshBtn, [this] { guarded([this] { RefreshClick(); }); });
    gc::ui::setClickHandler(TraiterBtn, [this] { guarded([this] { ProcessClick(); }); });
    gc::ui::setClickHandler(RejeterBtn, [this] { guarded([this] { RejectClick(); }); });
    addKey(QKeyCombination(Qt::Key_F4), [this] { guarded([this] { RejectClick(); }); });
    // clearing_ is set while eventFilter empties the box, so that this change does not count as
    // typing.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!clearing_)
            guarded([&] { Search(text); });
    });
    Edit1->installEventFilter(this);

    // Default way to show the sale, kept as a hook so that it can be replaced. It returns true
    // only when the entry screen ran and left the sale with OK at 1, which ProcessClick takes as
    // leave to close the order.
    hooks.showSale = [this] {
        if (!gc::core::commands().run(QStringLiteral("TVENTES1")))
            return false;
        // The entry screen leaves its result in the document: confirmed or not.
        Dataset &v = data().VENTES;
        quietly([&] { v.refreshRecord(); });
        return I(v, tbl::Bons::Ok) == 1;
    };

    onCreate = [this](gc::ui::Form &) { guarded([this] { FormCreate(); }); };
    onActivate = [this](gc::ui::Form &) { guarded([this] { FormActivate(); }); };

    // The first page shows WEB_ORDERS and its items, the second ORDERS and its items. Without the
    // data module the grids stay unbound.
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = data();
        DBGrid1->setDataSource(&d.S_WEB_ORDERS);
        DBGrid2->setDataSource(&d.S_WEB_ORDERS_LIG);
        DBGrid3->setDataSource(&d.S_ORDERS);
        DBGrid4->setDataSource(&d.S_ORDERS_LIG);
    }
}

TWEB_ORDERS_TAB1::~TWEB_ORDERS_TAB1() = default;

gc::core::TData1 &TWEB_ORDERS_TAB1::data() const { return gc::core::Data1(); }

void TWEB_ORDERS_TAB1::setUpOrderGrid(gc::ui::DataGrid *g)
{
    setColumnsWithTitles(*g, {{tbl::WebOrders::CreatedAt, "DATE_TIME"},
                              {tbl::WebOrders::OrderId, "N°_COM."},
                              {tbl::WebOrders::OrderCode, "CODE_COM."},
                              {tbl::WebOrders::BonCode, "NUM_BL"},
                              {"SOCIETE", "SOCIETE"},
                              {tbl::Tiers::Adresse, tbl::Tiers::Adresse},
                              {tbl::WebOrders::Status, tbl::WebOrders::Status},
                              {tbl::WebOrders::TotalAmount, "MONTANT_TOTAL"}});
    g->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::AlwaysShowSelection);
    g->setReadOnly(true);
}

void TWEB_ORDERS_TAB1::setUpItemGrid(gc::ui::DataGrid *g)
{
    setColumnsWithTitles(*g, {{tbl::WebOrderItems::ProductId, "ART_ID"},
                              {"DESIGN1", "DESIGNATION"},
                              {tbl::WebOrderItems::Quantity, "QUANTITE"},
                              {tbl::WebOrderItems::Price, "PRIX"},
                              {tbl::WebOrderItems::DiscountPercentage, "REMISE"},
                              {"PRIX_RMS", "PRIX Remisé"},
                              {"MONTANT", "MONTANT"},
                              {"STOCK2", "STOCK2"}});
    g->setOptions(gc::ui::consultationOptions());
    g->setReadOnly(true);
    g->onDrawCell = [](const gc::ui::CellInfo &cell, gc::ui::CellStyle &style) {
        const Dataset &ds = cell.dataset;
        Field *stock = ds.findField(QStringLiteral("STOCK2"));
        Field *free = ds.findField(tbl::WebOrderItems::IsFreeUnit);
        // The all-orders items have no stock column: only the free units show there.
        const double left = stock && !stock->isNull() ? stock->asFloat() : 0.0;
        const gc::ui::CellStyle s = webItemStyle(left, free && free->asInteger() == 1);
        // Only colours that were really set are copied: a default QColor is invalid, and copying
        // it would wipe out the grid's own colour.
        if (s.foreground.isValid())
            style.foreground = s.foreground;
        if (s.background.isValid())
            style.background = s.background;
    };
}

// ---- Lifecycle ----

void TWEB_ORDERS_TAB1::FormCreate()
{
    gc::ui::applyTheme(this);
    if (gc::core::hasData1())
        data().WEB_ORDERS.setFilter(QString());
}

void TWEB_ORDERS_TAB1::FormActivate()
{
    gc::ui::applyTheme(this);
    DBGrid1->applyFixedColor();
    DBGrid4->applyFixedColor();
    // Each activation returns to the first page and gives its grid the focus, so a number can be
    // typed straight away.
    PageControl1->setCurrentIndex(0);
    DBGrid1->setFocus();
}

// Lets the user search without leaving the grid. Digits typed on an order grid go to the box,
// arrows typed in the box move to the grid of the visible page, and returning true keeps those
// keys from their usual effect.
bool TWEB_ORDERS_TAB1::eventFilter(QObject *watched, QEvent *event)
{
    const bool orderGrid = watched == DBGrid1 || watched == DBGrid3 || (DBGrid1->view() && watched == DBGrid1->view())
                           || (DBGrid3->view() && watched == DBGrid3->view());
    auto emptyBox = [this] {
        clearing_ = true;
        Edit1->clear();
        clearing_ = false;
    };
    if (watched == Edit1) {
        // The box is emptied on entering and on leaving, so that each search starts from nothing.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            emptyBox();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                (PageControl1->currentIndex() == 0 ? DBGrid1 : DBGrid3)->setFocus();
                return true;
            }
        }
    } else if (orderGrid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        // Moving through the rows by key ends the typed number: after 1, 2 and Down, a 5 searches
        // for "5" and not "125".
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: emptyBox(); break;
        default:
            if (k->text().size() == 1 && k->text().at(0).isDigit()) {
                // setText fires textChanged, which runs the search at each digit: typing 1 then 2
                // searches "1", then "12".
                Edit1->setText(Edit1->text() + k->text()); // the box searches
                return true;
            }
        }
    }
    return gc::ui::Form::eventFilter(watched, event);
}

// ---- Commands ----

void TWEB_ORDERS_TAB1::Search(const QString &text)
{
    Dataset &w = data().WEB_ORDERS;
    // Empty text is not searched, so emptying the box leaves the current row alone.
    if (text.isEmpty() || !w.active())
        return;
    w.locate(tbl::WebOrders::BonCode, Value(text));
}

void TWEB_ORDERS_TAB1::RefreshClick()
{
    gc::core::TData1 &d = data();
    // Each page comes back to its order: an order not yet processed has no document, so it is
    // found again by its own number.
    for (auto [orders, items] : {std::pair {&d.WEB_ORDERS, &d.WEB_ORDERS_LIG}, std::pair {&d.ORDERS, &d.ORDERS_LIG}}) {
        // The number must be read before the filter and the refresh, either of which may move the
        // current row.
        const int orderId = int(I(*orders, tbl::WebOrders::OrderId));
        orders->setFilter(QString());
        refreshOrOpen(*orders);
        refreshOrOpen(*items);
        locateOrder(*orders, orderId);
    }
}

void TWEB_ORDERS_TAB1::RejectClick()
{
    Dataset &w = data().WEB_ORDERS;
    if (!w.active() || w.isEmpty())
        return;
    // A document id above 0 means the order already has its sale, so it can no longer be rejected.
    if (I(w, tbl::WebOrders::BonId) > 0) {
        gc::hooks::showError(kDone);
        return;
    }
    if (!gc::hooks::askDestructive(
            QStringLiteral("Suprimer le Bon \"%1\" de la table des Facture ?").arg(T(w, tbl::WebOrders::OrderCode))))
        return;
    data().FBConnection1.setAutoCommit(true);
    w.edit();
    // The row is not deleted, whatever the button says: only its status changes.
    F(w, tbl::WebOrders::Status).setAsString(kRejected);
    w.post(); // committed at once; the data module re-reads the web datasets
}

// Returns as soon as the stored status is no longer order_handling, or when answerWait
// milliseconds have passed. It does not say which: the caller has to read the status again.
void TWEB_ORDERS_TAB1::waitForAnswer(int orderId)
{
    gc::core::TData1 &d = data();
    QElapsedTimer clock;
    clock.start();
    // The event loop below goes on delivering clicks, so both buttons are disabled to keep a
    // second command from starting during the wait.
    TraiterBtn->setEnabled(false);
    RejeterBtn->setEnabled(false);
    const gc::db::RestoreOnExit enable([this] {
        TraiterBtn->setEnabled(true);
        RejeterBtn->setEnabled(true);
    });
    while (clock.elapsed() < answerWait) {
        QEventLoop loop;
        // Pauses for 50 ms, or for what is left if that is less: with 20 ms to go it waits 20. The
        // lower bound of 1 covers a limit that passes between the loop's test and this line.
        QTimer::singleShot(std::min<qint64>(50, std::max<qint64>(1, answerWait - clock.elapsed())), &loop,
                           &QEventLoop::quit);
        loop.exec();
        // Asks the table directly, because the open dataset still holds the status it read
        // earlier.
        gc::db::Statement s(d.FBConnection1);
        s.setSql(QStringLiteral("SELECT STATUS FROM WEB_ORDERS WHERE ORDER_ID = :ID"));
        s.setParam(QStringLiteral("ID"), orderId);
        if (s.scalar().toString() != kHandling)
            return;
    }
}

// An order goes from pending to order_handling, then to order_handling_accepted, and only then to
// a sale. One that is already accepted skips the marking and the wait. If no acceptance has come,
// the method stops without creating anything.
void TWEB_ORDERS_TAB1::ProcessClick()
{
    gc::core::TData1 &d = data();
    Dataset &w = d.WEB_ORDERS;
    if (!w.active() || w.isEmpty())
        return;
    if (I(w, tbl::WebOrders::BonId) >= 1) {
        gc::hooks::showError(kDone);
        return;
    }
    // Must be on before the post below: the other program can see the new status only once it is
    // committed.
    d.FBConnection1.setAutoCommit(true);
    const int orderId = int(I(w, tbl::WebOrders::OrderId));
    if (T(w, tbl::WebOrders::Status) == kPending) {
        // Taken in hand: committed at once, the companion program answers through the table.
        w.edit();
        F(w, tbl::WebOrders::Status).setAsString(kHandling);
        w.post();
        waitForAnswer(orderId);
        quietly([&] { w.refresh(); });
    }
    // The row is found again before its status is read, otherwise the status could be that of
    // another order.
    if (!locateOrder(w, orderId) || T(w, tbl::WebOrders::Status) != kAccepted)
        return; // not accepted yet: the button takes it up again from here
    buildSale(orderId);

    // Without a hook the sale counts as unconfirmed, and the order is left without a document.
    const bool confirmed = hooks.showSale && hooks.showSale();
    Dataset &orders = d.ORDERS;
    if (orders.active())
        quietly([&] { orders.refresh(); });
    else
        quietly([&] { orders.open(); });
    if (confirmed && locateOrder(orders, orderId)) {
        Dataset &v = d.VENTES;
        // The sale is read again so that the order receives its id and number as they stand after
        // confirmation, not those from before the entry screen.
        quietly([&] { v.refreshRecord(); });
        orders.edit();
        F(orders, tbl::WebOrders::BonId).setValue(F(v, tbl::WebOrders::BonId).value());
        F(orders, tbl::WebOrders::BonCode).setAsString(T(v, tbl::Bons::BonNum));
        // Stored as the negative of the user's id: user 7 is written as -7.
        F(orders, tbl::WebOrders::LastEditedBy).setAsInteger(-gc::core::loginState().CurrentUserId);
        orders.post();
    }
    quietly([&] { w.refresh(); });
    quietly([&] { d.WEB_ORDERS_LIG.refresh(); });
    locateOrder(w, orderId);
}

// The sale of the order, built by the core from the order as stored, made the current sale
// for the entry screen; the customer picker offers customers only.
void TWEB_ORDERS_TAB1::buildSale(int orderId)
{
    gc::core::TData1 &d = data();
    gc::core::loginState().EditMode = QStringLiteral("INSERT");
    const int bonId = gc::core::saleFromWebOrder(d, orderId);
    // Read from the current row of WEB_ORDERS, so the caller must have positioned it on this
    // order, as ProcessClick does just before the call.
    const int customer = int(I(d.WEB_ORDERS, tbl::WebOrders::UserId));
    Dataset &v = d.VENTES;
    if (v.active())
        v.refresh();
    else
        v.open();
    // Tries the list as it stands and drops its filter only when the new sale is not found, so the
    // user's search is kept where possible.
    if (!v.locate(tbl::WebOrders::BonId, Value(bonId))) {
        v.setFilter(QString()); // a typed search of the sales list would hide it
        v.locate(tbl::WebOrders::BonId, Value(bonId));
    }
    // The lines are read again after the sale has become current.
    quietly([&] { d.VEN_LIG.refresh(); });
    Dataset &tiers = d.TIERS;
    // The filter stays set on return, as the entry screen opens only afterwards. The order's
    // customer is then looked up in the narrowed list.
    tiers.setFilter(QStringLiteral("TR=2 or TR=3")); // PartyRole::Customer or Both
    tiers.setFiltered(true);
    if (tiers.active())
        tiers.locate(tbl::Tiers::TiereId, Value(customer));
}

} // namespace gc::documents
