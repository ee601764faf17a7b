/*
 * Lists the sales documents with their lines, and prints, duplicates or confirms the current one.
 * Buttons, popup items and keys lead to the same handlers, which test for a current document
 * before acting on it. The not-delivered box, the text filter and the views of unconfirmed rows
 * all act on the one header dataset. For colours, drawCell copies the row's flags out of the
 * dataset and saleCellStyle, which knows no dataset, turns them into a style. Direct printing is
 * split the same way: directPrintForms picks the forms, DirectPrintClick runs them.
 */
#include "documents/sales/tven_tab1.h"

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
#include "platform/ui/application.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace gc::documents {

using gc::db::Dataset;
using gc::ui::CellStyle;

namespace {

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kSelectedBlue(0x33, 0x7B, 0xCC);
const QColor kLightYellow(0xFF, 0xFF, 0xCE);

} // namespace

// The rules run from top to bottom and a later one overwrites the colours of an earlier one, so
// their order is their priority. Take an unselected credit note not yet delivered: rule 1 makes
// its text red, then rule 7 makes it black on grey. Moving a rule changes which state the user
// sees when two apply.
CellStyle saleCellStyle(const SaleRowFlags &row, const QString &field, bool selected)
{
    CellStyle s;
    // The BP and BL text colours are the weakest: any rule below that sets a foreground replaces
    // them. A payment mode above OnCredit, for instance, turns both to black in rule 6.
    if (field == QLatin1String(tbl::Bons::Nbp))
        s.foreground = QColor(0x00, 0x80, 0x00);
    else if (field == QLatin1String(tbl::Bons::Nbl))
        s.foreground = QColor(0x00, 0x00, 0xFF);
    const bool orderCell = field == QLatin1String(tbl::Bons::OrderId);
    const bool statusCell = field == QLatin1String("STATUS2");
    // 1. Credit note.
    if (gc::core::fromCode<gc::core::DocSign>(row.av) == gc::core::DocSign::CreditNote) {
        if (selected)
            s.background = kSelectedBlue;
        s.foreground = kRed;
    }
    // 2. Not confirmed. Its number is provisional, and the next confirmed sale may take it: it
    // is not shown.
    if (row.ok != 1) {
        // This replaces the credit note colours, so an unconfirmed credit note looks like any
        // other unconfirmed row: white on red, or red on light yellow when selected.
        s.foreground = selected ? kRed : kWhite;
        s.background = selected ? kLightYellow : kRed;
        if (field == QLatin1String(tbl::Bons::BonNum))
            s.text = QString();
    }
    // 3. The order and status cells of the selected row.
    if (selected && (orderCell || statusCell)) {
        s.foreground = kWhite;
        s.background = kSelectedBlue;
    }
    // 4. The status cell by stage.
    if (!selected && statusCell) {
        // Indexed by the row's valid value, text colour first and background second: valid 1 gives
        // red on light yellow, valid 4 black on white.
        static const QColor stage[][2] = {{kBlack, QColor(0xC0, 0xC0, 0xC0)},
                                          {kRed, kLightYellow},
                                          {kBlack, QColor(0xD2, 0xFB, 0xD5)},
                                          {kBlack, QColor(0xCA, 0xDD, 0xF0)},
                                          {kBlack, kWhite}};
        // Keeps the index inside the five rows of the table. With another value, such as 5, the
        // cell keeps the colours of the rules above.
        if (row.valid >= 0 && row.valid <= 4) {
            s.foreground = stage[row.valid][0];
            s.background = stage[row.valid][1];
        }
    }
    // 5. A web order.
    if (!selected && orderCell && row.orderId > 0) {
        s.foreground = kBlack;
        s.background = QColor(0xE1, 0xF5, 0xDC);
    }
    // 6. Payment mode.
    if (gc::core::fromCode<gc::core::PaymentMode>(row.regId) > gc::core::PaymentMode::OnCredit)
        s.foreground = kBlack;
    else if (field == QLatin1String("MODE_REG"))
        s.foreground = kRed;
    // 7. Not delivered.
    if (row.livred == 0) {
        // Being last, this wins over every rule above: an undelivered row at stage 1 has its
        // status cell black on grey, not red on light yellow. Only colours change here, so the
        // number emptied by rule 2 stays empty.
        s.foreground = kBlack;
        s.background = selected ? kSelectedBlue : QColor(0xDB, 0xDB, 0xDB);
    }
    return s;
}

// Key 11 gives the delivery forms and any other key the counter forms. With key 11, model 1 and a
// discount the result is TBVAL_HTR11 then TBQS11; with key 12 and model 5 it is TBQT11 alone.
// Under key 11, models 3 and 4 have one form each, whether or not there is a discount.
QStringList directPrintForms(int key, int model, bool discount)
{
    const QString counter = discount ? QStringLiteral("TCAISR11") : QStringLiteral("TCAIS11");
    if (key == 11) {
        if (model == 3)
            return {QStringLiteral("TBQT31")};
        if (model == 4)
            return {QStringLiteral("TBQT41")};
        return {discount ? QStringLiteral("TBVAL_HTR11") : QStringLiteral("TBVAL_HT11"), QStringLiteral("TBQS11")};
    }
    if (model == 3 || model == 4)
        return {counter};
    if (model == 5)
        return {QStringLiteral("TBQT11")};
    return {counter, QStringLiteral("TBQT11")};
}

TVEN_TAB1::TVEN_TAB1(QWidget *parent)
    : DocumentList(Kind {"VEN_TAB1", gc::core::DocKind::Sale, true, "VENTES1"}, parent)
{
    setWindowTitle(QStringLiteral("Ventes"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // These entries are field names as well as captions: TextFilter uses the chosen text as the
    // field to filter on, and only the status entry is mapped to another field. Rewording an entry
    // would change the field asked for.
    ComboBox1->addItems({QStringLiteral("SOCIETE"), tbl::Tiers::Adresse, QStringLiteral("USER"), tbl::Bons::Status});
    ComboBox1->setCurrentIndex(0);
    addToTopBar(ComboBox1);
    LV = new QCheckBox(QStringLiteral("BL Non Livrés"), this);
    LV->setObjectName(QStringLiteral("LV"));
    addToTopBar(LV);
    // The clicked signal comes from the user's action and not from setChecked, so code that
    // changes the tick does not run the filter.
    connect(LV, &QCheckBox::clicked, this, [this] { gc::hooks::guarded([this] { LVClick(); }); });
    onTextFilter = [this](const QString &pattern) { TextFilter(pattern); };

    // saleCellStyle recognises cells by these field names. Replacing STATUS2 or MODE_REG here
    // without changing it there would lose their colours.
    setColumnsWithTitles(*MaitreGrid, {{tbl::Bons::BonDate, "DATE"},
                                       {tbl::Bons::Heure, "Heure"},
                                       {tbl::Bons::BonNum, "N_BON"},
                                       {tbl::Bons::FactNum, "N° Fact"},
                                       {tbl::Bons::OrderId, "Order_ID"},
                                       {"SOCIETE"},
                                       {tbl::Tiers::Adresse},
                                       {"MONT_HT"},
                                       {"MONT_TVA2", tbl::Bons::MontTva},
                                       {"MONT_TTC"},
                                       {"REMISE"},
                                       {"MODE_REG", "Mod.Reg"},
                                       {tbl::Bons::MontP},
                                       {"USER"},
                                       {tbl::Bons::Nbp, "BP"},
                                       {tbl::Bons::Nbl, "BL"},
                                       {"STATUS2", tbl::Bons::Status}});
    setColumnsWithTitles(*LignesGrid, {{tbl::Articles::Refer},
                                       {tbl::Articles::Design},
                                       {"TVA"},
                                       {"CARTON", tbl::BonsLig::Colis},
                                       {tbl::BonsLig::Quantite},
                                       {tbl::BonsLig::Prix},
                                       {tbl::BonsLig::Rms},
                                       {"PRIX_HT"},
                                       {"MONT_HT"}});
    MaitreGrid->onDrawCell = [this](const gc::ui::CellInfo &c, CellStyle &s) { drawCell(c, s); };
    LignesGrid->onDrawCell = [this](const gc::ui::CellInfo &c, CellStyle &s) { drawLine(c, s); };

    // One set of entry commands feeds the buttons, the popup and the keys, so the three cannot
    // drift apart.
    const EntryCommands entry = documentListCommands(*this);
    addEntryButtons(*this, entry, {"NouveauBtn", "ConsulterBtn", "ModifierBtn", "SupprimerBtn"});
    addButton("ImprimerBtn", QStringLiteral("Imprimer (F7)"), [this] { PrintClick(); });

    addEntryPopupItems(*this, entry);
    addPopupItem("Imprimer1", QStringLiteral("Imprimer            (F5)"), [this] { PrintClick(); });
    addPopupSeparator();
    addPopupItem("Dupliquer1", QStringLiteral("Dupliquer"), [this] { DuplicateClick(); });
    // The handler reads the tick to choose between this view and the normal one. setView then sets
    // the ticks of both items, so at most one of them stays ticked.
    BLNonValides = addPopupItem(
        "BLNonValides1", QStringLiteral("BL Non Validés"),
        [this] { setView(BLNonValides->isChecked() ? View::NotConfirmed : View::Normal); }, true);
    RGNonValides = addPopupItem(
        "RGNonValides1", QStringLiteral("RG Non Validés"),
        [this] { setView(RGNonValides->isChecked() ? View::PaymentsNotConfirmed : View::Normal); }, true);
    addPopupSeparator();
    addPopupItem("ValiderVente1", QStringLiteral("VALIDER VENTE"), [this] { ValidateSaleClick(); });
    addPopupItem("ValiderReglement1", QStringLiteral("VALIDER REGLEMENT"), [this] { ValidatePaymentClick(); });

    addEntryKeys(*this, entry);
    addKeyAction("ActActualiser", Qt::Key_F5, [this] { RefreshClick(); });
    addKeyAction("ActBordereau", Qt::Key_F6, [this] { SalesSlipClick(); });
    addKeyAction("ActImprimer", Qt::Key_F7, [this] { PrintClick(); });
    addKeyAction("ActImprimer2", Qt::Key_F8, [this] { PrintClick(); });
    addKeyAction("ActLivraison", Qt::Key_F11, [this] { DirectPrintClick(11); });
    addKeyAction("ActComptoir", Qt::Key_F12, [this] { DirectPrintClick(12); });
    addHistoryKeys(*this, true);

    // The form can be built without the data module; there is then no header dataset whose filter
    // could be emptied.
    if (gc::core::hasData1())
        header().setFilter(QString());
    alignColumns();
}

TVEN_TAB1::~TVEN_TAB1() = default;

void TVEN_TAB1::alignColumns() { alignNameColumns(*this, nameAlignment(), {tbl::Bons::OrderId, "SOCIETE"}); }

// Reads the flags of the whole row whichever column is drawn, as a cell's colour depends on more
// than its own field. The style received is replaced, not completed.
void TVEN_TAB1::drawCell(const gc::ui::CellInfo &cell, CellStyle &style)
{
    const Dataset &ds = cell.dataset;
    SaleRowFlags row;
    row.av = fieldInt(ds, tbl::Bons::Av);
    row.ok = fieldInt(ds, tbl::Bons::Ok);
    row.valid = fieldInt(ds, tbl::Bons::Valid);
    row.orderId = fieldInt(ds, tbl::Bons::OrderId);
    row.regId = fieldInt(ds, tbl::Bons::RegId);
    row.livred = fieldInt(ds, tbl::Bons::Livred);
    style = saleCellStyle(row, cell.col.fieldName(), cell.selected);
}

void TVEN_TAB1::drawLine(const gc::ui::CellInfo &cell, CellStyle &style)
{
    styleDocumentLine(cell.dataset, QStringLiteral("STOCK2"), style);
}

// The base cannot know of the view and the not-delivered box, so they are added to its own test
// here.
bool TVEN_TAB1::narrowed() const { return DocumentList::narrowed() || view_ != View::Normal || LV->isChecked(); }

// The status choice is filtered through STATUS2, the field the grid displays. Text for SOCIETE is
// passed on as typed and other text in capitals: "ali" under USER is searched as "ALI".
void TVEN_TAB1::TextFilter(const QString &pattern)
{
    const QString choice = ComboBox1->currentText();
    const QString field = choice == QLatin1String(tbl::Bons::Status) ? QStringLiteral("STATUS2") : choice;
    const QString typed = field == QLatin1String("SOCIETE") ? pattern : pattern.toUpper();
    gc::core::setDocumentTextFilter(header(), field, typed);
}

void TVEN_TAB1::LVClick()
{
    Dataset &h = header();
    h.setFilter(LV->isChecked() ? QStringLiteral("LIVRED=0") : QString());
    h.last();
}

// Switches the query first, and records the view and the ticks afterwards, so an exception during
// the switch leaves view_ unchanged. The last argument is 1 only for the payments view. The lines
// are opened if the switch left them closed, and the normal view ends on its last row.
void TVEN_TAB1::setView(View v)
{
    Dataset &h = header();
    showNotConfirmed(h, normalSql_, v != View::Normal, 2, v == View::PaymentsNotConfirmed ? 1 : 0);
    if (!lines().active())
        lines().open();
    view_ = v;
    BLNonValides->setChecked(v == View::NotConfirmed);
    RGNonValides->setChecked(v == View::PaymentsNotConfirmed);
    if (v == View::Normal)
        h.last();
}

void TVEN_TAB1::PrintClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    if (h.fieldByName(tbl::Bons::Ok).asInteger() == 1) {
        if (hooks.showSalesPrintDialog)
            hooks.showSalesPrintDialog();
    } else {
        gc::hooks::showError(QStringLiteral("CE BON N'EST PAS VALIDEE"));
    }
}

void TVEN_TAB1::SalesSlipClick()
{
    if (currentId() == 0)
        return;
    withDocumentOnly([this] { report(QStringLiteral("TCAISW1"), ReportRun::Preview); });
}

// A REMISE other than zero selects the discount variants of the forms. The copy count applies to
// each form: with two forms and a count of 2, the first is asked for twice, then the second.
// Without a copies hook it is 1.
void TVEN_TAB1::DirectPrintClick(int key)
{
    Dataset &h = header();
    if (currentId() == 0)
        return;
    const bool discount = !h.fieldByName(QStringLiteral("REMISE")).asMoney().isZero();
    const QStringList forms = directPrintForms(key, company().printModel(), discount);
    const int copies = hooks.copies ? hooks.copies() : 1;
    withDocumentOnly([&] {
        for (const QString &form : forms)
            report(form, ReportRun::Print, copies);
    });
}

void TVEN_TAB1::DuplicateClick()
{
    const int source = currentId();
    if (source == 0)
        return;
    if (!gc::hooks::askOverwrite(QStringLiteral("Etes vous sûr de vouloir dupliquer ce bon ?")))
        return;
    if (hooks.setEditMode)
        hooks.setEditMode(QStringLiteral("INSERT"));
    const int copy = gc::core::duplicateSale(data(), source);
    // Header and lines are read again before relocate, because the copy was made by the core and
    // has to be in the dataset before it can be found.
    header().refresh();
    lines().refresh();
    relocate(copy);
}

// Confirming means setting OK to 1 on the current row and posting it through the dataset; the list
// is then read again so that it shows the stored state.
void TVEN_TAB1::ValidateSaleClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    h.edit();
    h.fieldByName(tbl::Bons::Ok).setAsInteger(1);
    h.post();
    h.refresh();
}

// Accepts only a row whose RG is 1 and points the user to the other command otherwise. The
// confirmation itself is the same as for a sale.
void TVEN_TAB1::ValidatePaymentClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    if (h.fieldByName(tbl::Bons::Rg).asInteger() != 1) {
        gc::hooks::showError(QStringLiteral("Ce bon n'est pas un règlement : il se valide par « VALIDER VENTE »."));
        return;
    }
    ValidateSaleClick();
}

} // namespace gc::documents
