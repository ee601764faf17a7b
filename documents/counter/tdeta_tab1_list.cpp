// The counter window's list of tickets: its grid and popup, the search by number, the refresh,
// the unconfirmed tickets' view, the delete and the prints of the current ticket.
#include "documents/counter/tdeta_tab1.h"

#include "core/data.h"
#include "core/documentops.h"
#include "core/schema/columns.h"
#include "documents/base/entrynames.h"
#include "documents/base/gridcolumns.h"
#include "documents/base/notconfirmed.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "printing/notes/counterprinting.h"
#include "ui_tdeta_tab1.h"

#include <QKeyEvent>
#include <QMenu>

namespace gc::documents {

void TDETA_TAB1::setUpListGrid()
{
    gc::ui::DataGrid *list = ui->DBGrid1;
    setColumnsWithTitles(*list, {{"BON_DATE"}, {"HEURE"}, {"BON_NUM", "N°_BON"}, {"MONT_TTC"}, {"USER", "Uilisateur"}});
    list->setOptions(gc::ui::consultationOptions());
    list->setReadOnly(true);
    // "BL Non Validés": the tickets not confirmed, of every workstation.
    auto *menu = new QMenu(list);
    BLNonValides = menu->addAction(QStringLiteral("BL Non Validés"));
    BLNonValides->setObjectName(QStringLiteral("BLNonValides1"));
    BLNonValides->setCheckable(true);
    connect(BLNonValides, &QAction::triggered, this,
            [this](bool on) { guarded([this, on] { setNotConfirmedView(on); }); });
    list->setPopupMenu(menu);
    list->onDrawCell = [](const gc::ui::CellInfo &cell, gc::ui::CellStyle &style) {
        const Dataset &ds = cell.dataset;
        if (Field *ht = ds.findField(QStringLiteral("MONT_HT")); ht && ht->asMoney() < Money())
            style.foreground = QColor(0xFF, 0x00, 0x00);
        if (Field *ok = ds.findField(tbl::Bons::Ok); ok && ok->asInteger() != 1) {
            style.background = QColor(0xFF, 0x00, 0x00);
            // A provisional number, which the next confirmed ticket may take: not shown.
            if (cell.col.fieldName() == QLatin1String(tbl::Bons::BonNum))
                style.text = QString();
        }
    };
    list->onKeyPress = [this](gc::ui::DataGrid &, QKeyEvent &e, bool &handled) {
        const QString t = e.text();
        if (t.size() == 1 && t.at(0).isDigit()) {
            ui->Edit1->setText(ui->Edit1->text() + t);
            handled = true;
        } else if (e.key() == Qt::Key_Up || e.key() == Qt::Key_Down || e.key() == Qt::Key_PageUp
                   || e.key() == Qt::Key_PageDown || e.key() == Qt::Key_Home || e.key() == Qt::Key_End) {
            QSignalBlocker quiet(ui->Edit1);
            ui->Edit1->clear();
        }
    };
}

void TDETA_TAB1::relocate()
{
    Dataset &h = header();
    if (!h.active())
        return;
    if (ticketId_ <= 0 || !h.locate(tbl::Bons::BonId, Value(ticketId_)))
        h.last();
}

// The ticket controls on or off; the list controls the other way. `withTextBoxes`: the
void TDETA_TAB1::SupprBtnClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    const int id = int(I(h, tbl::Bons::BonId));
    if (!gc::hooks::askDestructive(QStringLiteral("Suprimer le Bon n° ") + T(h, tbl::Bons::BonNum)
                                   + QStringLiteral(" ?")))
        return;
    try {
        h.deleteRecord();
    } catch (...) {
        // The ticket stays in the list and current.
        quietly([&] { h.refresh(); });
        quietly([&] { h.locate(tbl::Bons::BonId, Value(id)); });
        throw;
    }
}

// ---- Printing ----

// The current ticket alone in the list while `print` runs; the list's filter and the ticket
// come back after, whatever happens.
void TDETA_TAB1::printNarrowed(const std::function<void()> &print)
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    const int id = int(I(h, tbl::Bons::BonId));
    ticketId_ = id;
    const gc::db::RestoreOnExit restore([this, &h, filter = h.filter(), filtered = h.filtered()] {
        quietly([&] {
            h.setFilter(filter);
            h.setFiltered(filtered);
        });
        quietly([this] { relocate(); });
    });
    h.setFilter(QStringLiteral("BON_ID=%1").arg(id));
    h.setFiltered(true);
    print();
}

// The forms by company model and copy setting: `fromList` for "Ticket de caisse (F7)", else
// the print that follows a confirmation.
void TDETA_TAB1::printByTable(bool fromList)
{
    const gc::printing::CounterPrint p =
        gc::printing::counterTicketPrint(company().printModel(), company().ticketCopies(), fromList);
    if (p.report.isEmpty() || !runForm)
        return;
    printNarrowed([&] { runForm(p.form, p.report, p.preview); });
}

void TDETA_TAB1::TicketBtnClick() { printByTable(true); }

void TDETA_TAB1::FactureBtnClick()
{
    if (!runForm)
        return;
    printNarrowed([this] { runForm(QStringLiteral("TDet11"), QStringLiteral("QuickRep1"), true); });
}

// ---- List ----

void TDETA_TAB1::Edit1Change()
{
    const QString key = ui->Edit1->text();
    Dataset &h = header();
    if (key.isEmpty() || !h.active())
        return;
    const Field &num = F(h, tbl::Bons::BonNum);
    for (int r = 0; r < h.recordCount(); ++r) {
        if (h.valueAt(r, num).toString().startsWith(key)) {
            h.setRecNo(r + 1);
            return;
        }
    }
}

void TDETA_TAB1::ActualiserClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    quietly([&] { h.setFilter(QString()); });
    quietly([&] { gc::core::dropEmptyTickets(d, entering() ? ticketId_ : 0); });
    quietly([&] { lines().refresh(); });
    quietly([&] { h.refresh(); });
    relocate();
    d.MAJ_STOCK_ALL.execute();
    quietly([&] { d.ARTICLES.setFilter(QString()); });
    quietly([&] {
        d.ARTICLES.close();
        d.ARTICLES.open();
    });
}

void TDETA_TAB1::setNotConfirmedView(bool on)
{
    if (entering()) {
        BLNonValides->setChecked(notConfirmedView_);
        gc::hooks::showError(QStringLiteral("Validez ou annulez d'abord le ticket en cours."));
        return;
    }
    Dataset &tickets = data().DETAILS;
    showNotConfirmed(tickets, normalSql_, on, 3);
    if (!lines().active())
        lines().open();
    notConfirmedView_ = on;
    BLNonValides->setChecked(on);
    tickets.last();
}

} // namespace gc::documents
