/*
 * Lists purchase documents in one grid and the lines of the current one in another, on top of the
 * shared document-list base. The constructor sets up columns, buttons, popup items and keys, and
 * hooks the draw callbacks, which take a document cell's look from purchaseCellStyle and a line's
 * from styleDocumentLine. The text filter works on SOCIETE, while the not-confirmed view changes
 * what the header dataset shows and is remembered in notConfirmedView_, so that narrowed() can
 * report it. Both print buttons end in print(), which picks the form from the company's print
 * model.
 */
#include "documents/purchases/tach_tab1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/documentops.h"
#include "core/schema/columns.h"
#include "documents/base/gridcolumns.h"
#include "documents/base/listcommands.h"
#include "documents/base/notconfirmed.h"
#include "platform/db/dataset.h"
#include "platform/db/filter.h"
#include "platform/hooks/prompt.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace gc::documents {

using gc::db::Dataset;
using gc::ui::CellStyle;

namespace {

// Used as text colour for credit notes and the REMISE cell, and as background for rows not
// confirmed.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kSelectedBlue(0x33, 0x7B, 0xCC);

} // namespace

// The three cases run in order and a later one overwrites what an earlier one set. An unselected
// credit note that is also not confirmed ends up on a red background, and a payment mode above
// OnCredit then turns its text black without touching that background.
CellStyle purchaseCellStyle(const PurchaseRowFlags &row, const QString &field, bool selected)
{
    CellStyle s;
    // 1. Credit note.
    if (gc::core::fromCode<gc::core::DocSign>(row.av) == gc::core::DocSign::CreditNote) {
        s.foreground = selected ? QColor(0x00, 0xFF, 0x00) : kRed;
        s.background = selected ? kSelectedBlue : QColor(0xE6, 0xE1, 0xCC);
    }
    // 2. Not confirmed. Its number is provisional, and the next confirmed purchase may take it:
    // it is not shown.
    if (row.ok != 1) {
        s.foreground = selected ? kRed : QColor(0xFF, 0xFF, 0xFF);
        s.background = selected ? kSelectedBlue : kRed;
        if (field == QLatin1String(tbl::Bons::BonNum))
            s.text = QString();
    }
    // 3. Payment mode: on account or none shows the discount cell in red.
    if (gc::core::fromCode<gc::core::PaymentMode>(row.regId) > gc::core::PaymentMode::OnCredit)
        s.foreground = QColor(0x00, 0x00, 0x00);
    else if (field == QLatin1String("REMISE"))
        s.foreground = kRed;
    return s;
}

TACH_TAB1::TACH_TAB1(QWidget *parent)
    : DocumentList(Kind {"ACH_TAB1", gc::core::DocKind::Purchase, false, "ACHATS1"}, parent)
{
    setWindowTitle(QStringLiteral("Achats"));
    onTextFilter = [this](const QString &pattern) { TextFilter(pattern); };

    setColumnsWithTitles(*MaitreGrid, {{tbl::Bons::BonDate, "DATE"},
                                       {tbl::Bons::Heure, "Heure"},
                                       {tbl::Bons::BonNum, "N_BON"},
                                       {tbl::Bons::FactNum, "N_FACT"},
                                       {"SOCIETE"},
                                       {tbl::Tiers::Adresse},
                                       {"MONT_HT"},
                                       {"MONT_TVA2", tbl::Bons::MontTva},
                                       {"MONT_TTC"},
                                       {"REMISE"},
                                       {"MODE_REG", "Mod.Reg"},
                                       {tbl::Bons::MontP},
                                       {"USER"},
                                       {tbl::Bons::Nimp, "Imp(F9)"}});
    setColumnsWithTitles(*LignesGrid, {{tbl::Articles::Refer},
                                       {tbl::Articles::Design},
                                       {"TVA"},
                                       {"Carton", tbl::BonsLig::Colis},
                                       {tbl::BonsLig::Quantite},
                                       {tbl::BonsLig::Prix},
                                       {tbl::BonsLig::Rms},
                                       {"PRIX_HT"},
                                       {"MONT_HT"}});
    // Wider name columns on the common laptop screens.
    const int width = gc::ui::screenWidth(this);
    // extra picks the row of grow: a width of 1366 gives 0, 1360 gives 1, and any other width
    // gives -1, which leaves the columns as they are.
    const int extra = width == 1366 ? 0 : width == 1360 ? 1 : -1;
    if (extra >= 0) {
        const int grow[2][3] = {{10, 30, 90}, {5, 20, 85}};
        // A column with no width yet counts as 64, so at 1366 the FactNum column would go from 0
        // to 74. The three fields widened here must stay among the columns set above, because the
        // column found is used directly.
        auto widen = [](gc::ui::GridColumn *c, int by) { c->setWidth((c->width() > 0 ? c->width() : 64) + by); };
        widen(MaitreGrid->columnByField(tbl::Bons::FactNum), grow[extra][0]);
        widen(MaitreGrid->columnByField(QStringLiteral("SOCIETE")), grow[extra][1]);
        widen(LignesGrid->columnByField(tbl::Articles::Design), grow[extra][2]);
    }
    MaitreGrid->onDrawCell = [this](const gc::ui::CellInfo &c, CellStyle &s) { drawCell(c, s); };
    LignesGrid->onDrawCell = [this](const gc::ui::CellInfo &c, CellStyle &s) { drawLine(c, s); };

    const EntryCommands entry = documentListCommands(*this);
    addEntryButtons(*this, entry, {"NouveauBtn", "ConsulterBtn", "ModifierBtn", "SupprimerBtn"});
    addButton("ImpValeurBtn", QStringLiteral("Imprimer (Valeure)"), [this] { ValuedPrintClick(); });
    addButton("ImpQuantiteBtn", QStringLiteral("Imprimer (Quantité)"), [this] { QuantityPrintClick(); });

    addEntryPopupItems(*this, entry);
    addPopupSeparator();
    // The lambda reads BLNonValides at the click, not now, so it sees the item assigned by this
    // statement.
    BLNonValides = addPopupItem(
        "BLNonValides1", QStringLiteral("BL Non Validés"), [this] { setNotConfirmedView(BLNonValides->isChecked()); },
        true);

    addEntryKeys(*this, entry);
    addKeyAction("ActFiltre", Qt::Key_F5, [this] { F5Click(); });
    addHistoryKeys(*this, true);

    // The list can be built with no data module present; header() is touched only when there is
    // one.
    if (gc::core::hasData1())
        header().setFilter(QString());
    alignColumns();
}

TACH_TAB1::~TACH_TAB1() = default;

void TACH_TAB1::alignColumns() { alignNameColumns(*this, nameAlignment(), {"SOCIETE", tbl::Tiers::Adresse}); }

// The whole style is replaced, so nothing set in it before this call survives. The flags come from
// the dataset handed in with the cell.
void TACH_TAB1::drawCell(const gc::ui::CellInfo &cell, CellStyle &style)
{
    const Dataset &ds = cell.dataset;
    style =
        purchaseCellStyle({fieldInt(ds, tbl::Bons::Av), fieldInt(ds, tbl::Bons::Ok), fieldInt(ds, tbl::Bons::RegId)},
                          cell.col.fieldName(), cell.selected);
}

void TACH_TAB1::drawLine(const gc::ui::CellInfo &cell, CellStyle &style)
{
    styleDocumentLine(cell.dataset, tbl::Articles::Stock, style);
}

void TACH_TAB1::TextFilter(const QString &pattern)
{
    gc::core::setDocumentTextFilter(header(), QStringLiteral("SOCIETE"), pattern);
}

// Also callable from code, not just from the menu item, so the check mark is set here to match the
// view. normalSql_ lives in the object, so its contents last from the call that turns the view on
// to the one that turns it off.
void TACH_TAB1::setNotConfirmedView(bool on)
{
    Dataset &h = header();
    showNotConfirmed(h, normalSql_, on, 1);
    // The lines grid needs its dataset open, whichever view is now shown.
    if (!lines().active())
        lines().open();
    notConfirmedView_ = on;
    BLNonValides->setChecked(on);
    // Back in the usual list, the cursor goes to the last document.
    if (!on)
        h.last();
}

bool TACH_TAB1::narrowed() const { return DocumentList::narrowed() || notConfirmedView_; }

void TACH_TAB1::F5Click() { restartTextFilter(*this); }

void TACH_TAB1::ValuedPrintClick() { print(true); }
void TACH_TAB1::QuantityPrintClick() { print(false); }

// Without a run from confirmedPrintRun nothing is printed. The model is read at each print, so a
// changed company setting counts from the next one.
void TACH_TAB1::print(bool valued)
{
    const std::optional<ReportRun> how = confirmedPrintRun(*this);
    if (!how)
        return;
    const ReportRun run = *how;
    const int model = company().printModel();
    withDocumentOnly([&] {
        // Valued, model 3 prints TFACH31, model 4 TFACH41 and any other TFACH11. By quantity there
        // is only TBACH11, and models 3 and 4 print nothing.
        if (valued)
            report(model == 3   ? QStringLiteral("TFACH31")
                   : model == 4 ? QStringLiteral("TFACH41")
                                : QStringLiteral("TFACH11"),
                   run);
        else if (model != 3 && model != 4)
            report(QStringLiteral("TBACH11"), run);
    });
}

} // namespace gc::documents
