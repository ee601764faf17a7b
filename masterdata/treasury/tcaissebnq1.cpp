/*
 * Keeps the bank and the cash book as two instances of one structure, each with an editable list
 * of movements, two read-only lists of paid documents and a set of totals. The constructor wires
 * both through setUpBook without opening a dataset; FormActivate then repairs the cash table and
 * opens them, and posting or deleting a movement runs refreshTotals for its book. Printing hands
 * the document lists of the book in front to a report form. closeAll, reached from both onClose
 * and the destructor, drops a pending entry and closes the datasets.
 */
#include "masterdata/treasury/tcaissebnq1.h"

#include "core/data.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "masterdata/masterdata_p.h"
#include "platform/db/field.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/uicontrols.h"
#include "reports/treasury/treasury.h"
#include "ui_tcaissebnq1.h"

#include <QLabel>
#include <QTabWidget>

namespace gc::masterdata {

using gc::core::Book;
using gc::core::Data1;
using gc::db::Dataset;
using gc::db::Value;

// The dataset names are built on bookName, so the two books never share one. The data sources
// declared beside the datasets hold their addresses, so a BookView has to stay where it was built.
TCAISSEBNQ1::BookView::BookView(Book b)
    : book(b), movements(gc::core::bookName(b)), sales(QStringLiteral("%1_VEN").arg(gc::core::bookName(b))),
      purchases(QStringLiteral("%1_ACH").arg(gc::core::bookName(b)))
{ }

TCAISSEBNQ1::TCAISSEBNQ1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TCAISSEBNQ1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, PageControl1, ImprimerBtn, FermerBtn);
    setCancelButton(FermerBtn);
    // The suffix picks a book's controls on the form: "Grid" + "B" finds GridB, "SumVen" + "C"
    // finds SumVenC. refreshTotals builds its label names with the same letters.
    setUpBook(BANQUE, QStringLiteral("B"));
    setUpBook(CAISSE, QStringLiteral("C"));
    PageControl1->setCurrentIndex(0);
    gc::ui::setClickHandler(ImprimerBtn, [this] { gc::hooks::guarded([&] { ImprimerBtnClick(); }); });
    onClose = [this](gc::ui::Form &) { closeAll(); };
}

TCAISSEBNQ1::~TCAISSEBNQ1() { closeAll(); }

void TCAISSEBNQ1::setUpBook(BookView &b, const QString &s)
{
    // These controls must exist under their suffixed names, because the pointers are used here and
    // in refreshTotals without a test. The navigator further down is optional.
    b.grid = findChild<gc::ui::DataGrid *>(QStringLiteral("Grid") + s);
    b.salesGrid = findChild<gc::ui::DataGrid *>(QStringLiteral("GridVen") + s);
    b.purchasesGrid = findChild<gc::ui::DataGrid *>(QStringLiteral("GridAch") + s);
    b.salesSum = findChild<QLabel *>(QStringLiteral("SumVen") + s);
    b.purchasesSum = findChild<QLabel *>(QStringLiteral("SumAch") + s);
    b.pages = findChild<QTabWidget *>(QStringLiteral("PageControl") + s);
    b.pages->setCurrentIndex(0);
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    for (Dataset *ds : {&b.movements, &b.sales, &b.purchases})
        ds->setConnection(&d.FBConnection1);
    b.movements.setSql(gc::core::bookMovementsSql(b.book));
    // Both books write to the one CAISSE table with the same key generator; a new row is tied to
    // its book by the Tp value set in onNewRecord.
    b.movements.setUpdatingTable(QStringLiteral("CAISSE"));
    b.movements.setKeyFields(tbl::Caisse::CaisId);
    b.movements.setKeyGenerator(tbl::Caisse::CaisId, QStringLiteral("CAISSE_CAIS_ID_GEN"));
    // The handlers outlive this call, so they capture a copy of the book and a pointer to the
    // form's member, not the parameter b.
    const Book book = b.book;
    b.movements.onNewRecord = [book](Dataset &ds) {
        ds.fieldByName(tbl::Caisse::Tp).setAsString(gc::core::bookName(book));
        ds.fieldByName(tbl::Caisse::CaisDate).setAsDate(QDate::currentDate());
        // A bank movement is a cheque unless told otherwise; a cash one takes the column default.
        ds.fieldByName(tbl::Caisse::RegId)
            .setAsInteger(code(book == Book::Bank ? gc::core::PaymentMode::Cheque : gc::core::PaymentMode::Cash));
    };
    BookView *view = &b;
    // The totals are read through the connection, so they are refreshed after the row is written,
    // not while it is being typed.
    b.movements.afterPost = [this, view](Dataset &) { refreshTotals(*view); };
    b.movements.afterDelete = [this, view](Dataset &) { refreshTotals(*view); };
    b.sales.setSql(gc::core::bookDocumentsSql(b.book, true));
    b.purchases.setSql(gc::core::bookDocumentsSql(b.book, false));

    b.grid->setOptions(gc::ui::editingOptions());
    b.grid->setDataSource(&b.S_movements);
    addColumns(b.grid, {{tbl::Caisse::CaisDate, "DATE"},
                        {tbl::Caisse::MontDebut, "Entreée"},
                        {tbl::Caisse::MontRet, "Sortie"},
                        {tbl::Caisse::RegId, "Mode"},
                        {tbl::Caisse::Tp, "Type"},
                        {tbl::Caisse::Obs, "Observation"}});
    // Payment modes, shown by name: 0 opening balance, then the modes of the folder.
    b.grid->columnByField(tbl::Caisse::RegId)
        ->setPickList({QStringLiteral("0=SOLDE"), QStringLiteral("1=A Terme"), QStringLiteral("2=Espèces"),
                       QStringLiteral("3=Cheque"), QStringLiteral("4=Vir.Banq"), QStringLiteral("5=Versement")});
    b.grid->columnByField(tbl::Caisse::Tp)->setPickList({QStringLiteral("BANQUE"), QStringLiteral("CAISSE")});
    if (auto *nav = findChild<gc::ui::DBNavigator *>(QStringLiteral("Nav") + s))
        nav->setDataSource(&b.S_movements);
    for (auto [grid, source] : {std::pair {b.salesGrid, &b.S_sales}, std::pair {b.purchasesGrid, &b.S_purchases}}) {
        grid->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
        grid->setReadOnly(true);
        grid->setDataSource(source);
        addColumns(grid, {{tbl::Bons::BonDate, "DATE"},
                          {tbl::Bons::BonNum, "N_Fact"},
                          {"SOCIETE", "Societe"},
                          {tbl::Bons::NCheque, "N_cheque"},
                          {tbl::Bons::MontP, "Montant"}});
    }
}

void TCAISSEBNQ1::openBook(BookView &b)
{
    // The documents open before refreshTotals runs, since their sums are added up from loaded
    // rows. Closing an open dataset first makes its query run again.
    for (Dataset *ds : {&b.sales, &b.purchases}) {
        if (ds->active())
            ds->close();
        ds->open();
    }
    if (b.movements.active())
        b.movements.close();
    b.movements.open();
    refreshTotals(b);
}

void TCAISSEBNQ1::FormActivate()
{
    if (!gc::core::hasData1())
        return;
    for (BookView *b : {&BANQUE, &CAISSE})
        for (gc::ui::DataGrid *g : {b->grid, b->salesGrid, b->purchasesGrid})
            g->applyFixedColor();
    // Runs before either book is opened, so both queries read the table as the repair leaves it.
    gc::core::repairCashTable(Data1().FBConnection1);
    openBook(BANQUE);
    openBook(CAISSE);
}

void TCAISSEBNQ1::refreshTotals(BookView &b)
{
    gc::core::TData1 &d = Data1();
    // Two origins meet here: the book's totals are computed from the database, while the two
    // document sums come from the rows already loaded in sales and purchases. A posted movement
    // therefore requeries the first and only adds up the second again.
    b.totals = gc::core::bookTotals(d.FBConnection1, b.book);
    const QString s = b.book == Book::Bank ? QStringLiteral("B") : QStringLiteral("C");
    const auto show = [&](const char *name, const gc::Money &m) {
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name) + s))
            l->setText(m.format(gc::kAmountMask));
    };
    show("CAPITAL", b.totals.capital);
    show("ENTREE", b.totals.entree);
    show("SORTIE", b.totals.sortie);
    show("ACHATS", b.totals.achats);
    show("VENTES", b.totals.ventes);
    show("FRAIS", b.totals.frais);
    show("FIN", b.totals.fin());
    // Adds MontP by row number, without stepping through the dataset's current record. A closed
    // dataset gives a zero amount.
    const auto sum = [](Dataset &ds) {
        gc::Money total;
        if (!ds.active())
            return total;
        gc::db::Field &f = ds.fieldByName(tbl::Bons::MontP);
        for (int row = 0; row < ds.recordCount(); ++row)
            total += ds.valueAt(row, f).toMoney();
        return total;
    };
    b.salesSum->setText(sum(b.sales).format(gc::kAmountMask));
    b.purchasesSum->setText(sum(b.purchases).format(gc::kAmountMask));
}

void TCAISSEBNQ1::ImprimerBtnClick()
{
    if (!gc::core::hasData1())
        return;
    // The book in front; the outgoing list from its purchases tab, the incoming one otherwise.
    const bool bank = PageControl1->currentIndex() == 0;
    BookView &b = bank ? BANQUE : CAISSE;
    // Relies on the purchases grid being a direct child of its tab page; inside another container
    // the comparison would fail and the incoming list would print.
    const bool outgoing = b.pages->currentWidget() == b.purchasesGrid->parentWidget();
    // TECAISSE1 derives from TEBANQUE1, so one pointer serves both. The report borrows the
    // screen's datasets, which outlive it.
    std::unique_ptr<gc::reports::TEBANQUE1> form;
    if (bank)
        form = std::make_unique<gc::reports::TEBANQUE1>(Data1(), &b.sales, &b.purchases);
    else
        form = std::make_unique<gc::reports::TECAISSE1>(Data1(), &b.sales, &b.purchases);
    gc::reports::showReport(outgoing ? form->QuickRep2 : form->QuickRep1);
}

void TCAISSEBNQ1::closeAll()
{
    for (BookView *b : {&BANQUE, &CAISSE})
        for (Dataset *ds : {&b->movements, &b->sales, &b->purchases})
            if (ds->active()) {
                // A movement still being typed is discarded, not posted, when the screen closes.
                if (ds->isEditing())
                    ds->cancel();
                ds->close();
            }
}

} // namespace gc::masterdata
