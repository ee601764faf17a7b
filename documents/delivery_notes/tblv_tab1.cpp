/*
 * Fills the delivery-note list and runs its commands on the header and line datasets. New and
 * modify put the header in edit, record the note's id in enteredId_ and hand over to runEntry; a
 * new note can start as a copy of a stored sale. Deletion, renumbering, line order and purchase
 * cost change the rows first and end with commitSideDocuments, which keeps their changes. Prints
 * turn a button index and the company's print model into a form name.
 */
#include "documents/delivery_notes/tblv_tab1.h"

#include "core/passwords.h"
#include "core/rules/valueguard.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/lineorder.h"
#include "core/schema/columns.h"
#include "core/screens/passe.h"
#include "core/session/loginstate.h"
#include "documents/base/entrynames.h"
#include "documents/base/gridcolumns.h"
#include "documents/base/listcommands.h"
#include "documents/base/rowreads.h"
#include "documents/delivery_notes/tnumb1.h"
#include "platform/db/dataset.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"

#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace gc::documents {

using gc::ui::CellStyle;

namespace {

// A text copied into a column of the note: cut to the column's width.
void setCut(Field &target, const QString &text)
{
    // A size of 0 or less means the field has no width to respect, and the text goes in whole.
    // With a size of 20, a text of 25 characters keeps its first 20.
    target.setAsString(target.size() > 0 ? text.left(target.size()) : text);
}

// The position in this array is the button number used by kPrintNames, PrintClick and
// deliveryNotePrintForm, so the order must change in all of them together.
const char *const kPrintCaptions[5] = {"BL Quantité", "BL Valeur (HT)", "BL Valeur (ttc)", "Facture  (HT)",
                                       "Facture  (ttc)"};
const char *const kPrintNames[5] = {"BLQuantite", "BLValeurHT", "BLValeurTTC", "FactureHT", "FactureTTC"};

} // namespace

// Chooses the colours of one cell, the later rule overriding the earlier ones. A note on credit
// with av 1 shows its MontP in red and leaves the other cells at their default. With av -1 the red
// text is replaced by white on a red background, in every column.
CellStyle deliveryNoteCellStyle(int av, int regId, const QString &field)
{
    CellStyle s;
    if (gc::core::fromCode<gc::core::PaymentMode>(regId) > gc::core::PaymentMode::OnCredit)
        s.foreground = QColor(0, 0, 0);
    else if (field == QLatin1String(tbl::Others::MontP))
        s.foreground = QColor(0xFF, 0, 0);
    if (av < 0) {
        s.foreground = QColor(0xFF, 0xFF, 0xFF);
        s.background = QColor(0xF0, 0, 0);
    }
    return s;
}

// Maps a print button (0 to 4) and a print model to a form name. Button 0 ignores the model.
// Models 3 and 4 have one form for buttons 1 and 2 and another for 3 and 4, so button 2 gives
// TBLIV41 with model 4. With any other model each button has its own form, and button 2 gives
// TBLIVTTC11.
QString deliveryNotePrintForm(int button, int model)
{
    if (button == 0)
        return QStringLiteral("TBLIVQT11");
    if (model == 3)
        return button <= 2 ? QStringLiteral("TBLIV31") : QStringLiteral("TFBLV31");
    if (model == 4)
        return button <= 2 ? QStringLiteral("TBLIV41") : QStringLiteral("TFBLV41");
    switch (button) {
    case 1: return QStringLiteral("TBLIV11");
    case 2: return QStringLiteral("TBLIVTTC11");
    case 3: return QStringLiteral("TFBLV11");
    default: return QStringLiteral("TFBLVTTC11");
    }
}

TBLV_TAB1::TBLV_TAB1(QWidget *parent)
    : DocumentList(Kind {"BLV_TAB1", std::nullopt, false, "BLV1", gc::core::SideKind::DeliveryNote}, parent)
{
    setWindowTitle(QStringLiteral("Bons de Livraison"));
    setColumnsWithTitles(*MaitreGrid, {{tbl::Others::BonDate, "DATE"},
                                       {tbl::Others::Heure, "Heure"},
                                       {tbl::Others::BonNum, "N_BON"},
                                       {"SOCIETE"},
                                       {tbl::Tiers::Adresse},
                                       {"MONT_HT"},
                                       {tbl::Others::MontRemise},
                                       {"MODE_REG", "Mod.Reg"},
                                       {tbl::Others::MontP},
                                       {tbl::Others::Livred, "Livré"},
                                       {"USER"}});
    MaitreGrid->setOptions(MaitreGrid->options() | gc::ui::GridOption::RowSelect);
    LignesGrid->setColumns({tbl::Articles::Refer, tbl::Articles::Design, QStringLiteral("TVA"),
                            QStringLiteral("CARTON"), tbl::OthersLig::Quantite, tbl::OthersLig::Prix,
                            tbl::OthersLig::Rms, QStringLiteral("PRIX_HT"), QStringLiteral("MONT_HT")});
    MaitreGrid->onDrawCell = [this](const gc::ui::CellInfo &c, CellStyle &s) { drawCell(c, s); };
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const int width = screen->size().width();
        // Only these two screen widths get wider customer and article columns. A column without a
        // set width counts as 150, so at 1366 it becomes 240.
        const int extra = width == 1366 ? 90 : width == 1360 ? 85 : 0;
        if (extra) {
            for (gc::ui::GridColumn *c : {MaitreGrid->columnByField(QStringLiteral("SOCIETE")),
                                          LignesGrid->columnByField(tbl::Articles::Design)})
                c->setWidth((c->width() > 0 ? c->width() : 150) + extra);
        }
    }

    // The buttons, the popup items and the keys are all built from this one set, so a command
    // changed here changes in the three places.
    EntryCommands entry {[this] { NouvBtnClick(); }, [this] { BtnConsClick(); }, [this] { modifbtnClick(); },
                         [this] { SupprimerClick(); }};
    entry.consultKey = true;
    addEntryButtons(*this, entry, {"NouvBtn", nullptr, "modifbtn", "SupprimerBtn"});
    for (int i = 0; i < 5; ++i)
        PrintButtons[i] = addButton(kPrintNames[i], QString::fromUtf8(kPrintCaptions[i]), [this, i] { PrintClick(i); });
    addButton("TousSupprimerBtn", QStringLiteral("(F8) Tous supprimer"), [this] { DeleteAllClick(); });

    addEntryPopupItems(*this, entry);
    addPopupSeparator();
    addPopupItem("BonLivraison1", QStringLiteral("Bon de livraison (F5)"), [] {});
    addPopupItem("Facture1", QStringLiteral("Facture                (F6)"), [] {});

    addEntryKeys(*this, entry);
    addKeyAction("ActTousSupprimer", Qt::Key_F8, [this] { DeleteAllClick(); });
    addKeyAction("ActCout", Qt::Key_F9, [this] { PurchaseCostClick(); });
    addKeyAction("ActRenumeroter", Qt::ControlModifier | Qt::Key_N, [this] { RenumberNotes(); });
    addKeyAction("ActOrdreLignes", Qt::ControlModifier | Qt::Key_F9, [this] { LineOrderClick(); });

    // Gives nothing when the dialog is cancelled and the typed text, possibly empty, on OK.
    // NouvBtnClick relies on the difference: nothing stops the entry, an empty text starts a blank
    // note.
    askNumber = [this]() -> std::optional<QString> {
        TNumB1 *dialog = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<TNumB1 *>(top); t && t->objectName() == QLatin1String("NumB1"))
                dialog = t;
            else if (auto *c = top->findChild<TNumB1 *>(QStringLiteral("NumB1")))
                dialog = c;
            if (dialog)
                break;
        }
        // Owns the dialog only when no existing one was found. It must outlive the reading of
        // Edit2 below, hence its place outside the if.
        std::unique_ptr<TNumB1> own;
        if (!dialog) {
            own = std::make_unique<TNumB1>(this);
            dialog = own.get();
        }
        // A dialog found above may still hold the number typed last time.
        dialog->Edit2->clear();
        if (dialog->showModal() != gc::ui::ModalResult::Ok)
            return std::nullopt;
        return dialog->Edit2->text();
    };
    askPassword = [this] { return gc::core::askPassword(this); };

    if (gc::core::hasData1())
        quietly([this] { header().setFilter(QString()); });
}

TBLV_TAB1::~TBLV_TAB1() = default;

void TBLV_TAB1::alignColumns() { }

void TBLV_TAB1::drawCell(const gc::ui::CellInfo &cell, CellStyle &style)
{
    // The style is replaced, not completed. The values come from the row being drawn, which need
    // not be the current one.
    style = deliveryNoteCellStyle(fieldInt(cell.dataset, tbl::Others::Av), fieldInt(cell.dataset, tbl::Others::RegId),
                                  cell.col.fieldName());
}

// ---- New note ----

void TBLV_TAB1::NouvBtnClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    headerSource().setAutoEdit(true);
    linesSource().setAutoEdit(true);
    const std::optional<QString> typed = askNumber ? askNumber() : std::nullopt;
    // Nothing has been inserted yet, so a cancelled dialog leaves no empty note behind. The two
    // error exits below keep to the same rule.
    if (!typed)
        return;
    const QString text = typed->trimmed();
    int id = 0;
    if (!text.isEmpty()) {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (!ok) {
            gc::hooks::showError(QStringLiteral("« %1 » n'est pas un nombre entier valide.").arg(text));
            return;
        }
        Dataset &sale = d.VENTES;
        // A successful locate also leaves VENTES on the sale, and the copy below reads its columns
        // from that row.
        if (!sale.active() || !sale.locate(tbl::Others::BonNum, Value(number))) {
            gc::hooks::showError(QStringLiteral("Numéro de facture introuvable !!"));
            return;
        }
        // The note is posted almost empty first, to obtain the BonId by which it is found again
        // after each refresh. OK at 0 keeps it out of RenumberNotes, whose filter takes OK=1 only.
        h.insert();
        F(h, tbl::Others::Ok).setAsInteger(0);
        h.post();
        id = int(F(h, tbl::Others::BonId).asInteger());
        h.refresh();
        h.locate(tbl::Others::BonId, Value(id));
        // The note takes the stored sale's amounts and net prices as they are.
        const gc::core::CopiedFromStoredDocument copied;
        h.edit();
        F(h, tbl::Others::BonDate).setAsDate(QDate::currentDate());
        // The payment mode is not taken from the sale: the note starts on credit whatever the
        // sale's mode was.
        F(h, tbl::Others::RegId).setAsInteger(code(gc::core::PaymentMode::OnCredit));
        for (const char *column : {tbl::Others::TiereId, tbl::Others::MontHtBrut, tbl::Others::MontTva,
                                   tbl::Others::MontEscom, tbl::Others::MontRemise, tbl::Others::MontP,
                                   tbl::Others::Timbre, tbl::Others::UserId, tbl::Others::CatId})
            F(h, column).setValue(F(sale, column).value());
        // The sale's texts are wider than the note's columns.
        for (const char *column : {tbl::Others::Bcm, tbl::Others::NCheque})
            setCut(F(h, column), F(sale, column).asString());
        h.post();
        quietly([&] { h.refreshRecord(); });
        h.refresh();
        h.locate(tbl::Others::BonId, Value(id));
        Dataset &saleLines = d.VEN_LIG;
        if (!saleLines.active())
            saleLines.open();
        saleLines.first();
        while (!saleLines.eof()) {
            l.insert();
            // TP, AV and BonId come from the new header and not from the sale's line, which ties
            // the copied line to the note.
            F(l, tbl::OthersLig::Tp).setValue(F(h, tbl::Others::Tp).value());
            F(l, tbl::OthersLig::Av).setValue(F(h, tbl::Others::Av).value());
            F(l, tbl::OthersLig::BonId).setValue(F(h, tbl::Others::BonId).value());
            F(l, tbl::OthersLig::ArtId).setValue(F(saleLines, tbl::OthersLig::ArtId).value());
            // The note taxes each line as the invoice did.
            F(l, tbl::OthersLig::Tva).setValue(F(saleLines, tbl::OthersLig::Tva).value());
            // PRIX receives the sale's PRIX_HT and not its PRIX.
            F(l, tbl::OthersLig::Prix).setAsMoney(F(saleLines, "PRIX_HT").asMoney());
            F(l, tbl::OthersLig::Quantite).setAsMoney(F(saleLines, tbl::OthersLig::Quantite).asMoney());
            if (l.isEditing())
                l.post();
            l.refresh();
            saleLines.next();
        }
    } else {
        h.insert();
        F(h, tbl::Others::Ok).setAsInteger(0);
        F(h, "TP").setAsInteger(code(gc::core::SideKind::DeliveryNote));
        F(h, "AV").setAsInteger(code(gc::core::DocSign::Ordinary));
        F(h, tbl::Others::BonDate).setAsDate(QDate::currentDate());
        F(h, tbl::Others::UserId).setAsInteger(gc::core::loginState().CurrentUserId);
        F(h, tbl::Others::RegId).setAsInteger(code(gc::core::PaymentMode::OnCredit));
        h.post();
        // Read after the post, then used to return to this note before the entry starts.
        id = int(F(h, tbl::Others::BonId).asInteger());
        quietly([&] { h.refreshRecord(); });
        gc::core::loginState().EditMode = QStringLiteral("INSERT");
    }
    // Both branches arrive here with the id of a posted note. The refreshes may have moved the
    // cursor, so the note is located again before it is edited.
    h.locate(tbl::Others::BonId, Value(id));
    h.edit();
    enteredId_ = id;
    runEntry(false);
    if (h.active())
        h.last();
}

// ---- Consult, modify, delete ----

void TBLV_TAB1::BtnConsClick() { consultCurrent(); }

void TBLV_TAB1::modifbtnClick()
{
    Dataset &h = header();
    headerSource().setAutoEdit(true);
    linesSource().setAutoEdit(true);
    if (!h.active() || h.isEmpty())
        return;
    gc::core::loginState().EditMode = QStringLiteral("EDIT");
    // The entry starts on the first line of the note, wherever the list's line grid stood.
    if (lines().active())
        lines().first();
    h.edit();
    enteredId_ = currentId();
    runEntry(false);
}

void TBLV_TAB1::SupprimerClick()
{
    Dataset &h = header();
    // Read before the deletion, because the question shown to the user quotes it.
    const QString number = h.active() && !h.isEmpty() ? F(h, tbl::Others::BonNum).displayText() : QString();
    if (deleteCurrentAsked(QStringLiteral("Suprimer le Bon \"") + number
                           + QStringLiteral("\" de la table des Facture ?")))
        commitSideDocuments(QStringLiteral("La suppression du bon n'a pas pu être enregistrée"));
}

// Deletes the listed notes after three checks in turn: the list is not empty, the user confirms,
// the company password matches. A cancelled password prompt ends with the same message as a wrong
// one.
void TBLV_TAB1::DeleteAllClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    if (!gc::hooks::askDestructive(QStringLiteral("Suprimer toutes les factures ?")))
        return;
    const std::optional<QString> typed = askPassword ? askPassword() : std::nullopt;
    if (!typed || !gc::core::companyPasswordMatches(d, QStringLiteral("PASSE"), *typed)) {
        gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
        return;
    }
    // Each deletion changes the row set, so the loop starts again from the first row. A refused
    // deletion must leave the loop, otherwise the same row would be tried for ever; the rows
    // deleted before it are still committed.
    while (!h.isEmpty()) {
        h.first();
        if (!h.deleteRecord())
            break;
    }
    commitSideDocuments(QStringLiteral("La suppression des bons n'a pas pu être enregistrée"));
}

// ---- Renumbering, line order, purchase cost ----

void TBLV_TAB1::RenumberNotes()
{
    // Gives the confirmed notes the numbers 1, 2, 3 and so on in BonId order: ids 12, 15 and 20
    // become 1, 2 and 3. The sort is on BonId because BonNum is rewritten by the loop, and rows
    // sorted on it could move under the cursor.
    Dataset &h = header();
    if (!h.active())
        return;
    // Confirmed notes only, their confirmation left as it is: a note being entered takes the
    // next number when it is confirmed, and the database's numbering of a confirmation cannot
    // undo the order given here.
    h.setIndexFieldNames(tbl::Others::BonId);
    h.setFilter(QStringLiteral("TP=2 AND RG=0 AND OK=1")); // TP 2: SideKind::DeliveryNote
    try {
        int n = 0;
        h.first();
        while (!h.eof()) {
            h.edit();
            F(h, tbl::Others::BonNum).setAsInteger(++n);
            h.post();
            h.next();
        }
    } catch (...) {
        // The filter and the order are shared with the list, so they are put back on failure too.
        // The numbers already posted are then rolled back and the error goes on to the caller.
        h.setFilter(QString());
        h.setIndexFieldNames(tbl::Others::BonNum);
        quietly([this] { data().rollbackSideDocuments(); });
        throw;
    }
    h.setFilter(QString());
    h.setIndexFieldNames(tbl::Others::BonNum);
    commitSideDocuments(QStringLiteral("La renumérotation des bons n'a pas pu être enregistrée"));
    h.last();
}

// Writes the configured line order into Trie, note by note. The header loop moves from note to
// note, and the inner loop numbers the lines of the current one from 1, so n must restart for each
// note.
void TBLV_TAB1::LineOrderClick()
{
    Dataset &h = header();
    Dataset &l = lines();
    if (!h.active() || !l.active())
        return;
    l.setIndexFieldNames(gc::core::lineOrderIndex(gc::core::lineOrder(data())));
    // The guard lasts until the method returns, so that the posts of the numbering do not each set
    // off the lines' afterPost handler.
    HandlerGuard quiet(l.afterPost);
    h.first();
    while (!h.eof()) {
        int n = 0;
        l.first();
        while (!l.eof()) {
            l.edit();
            F(l, tbl::OthersLig::Trie).setAsInteger(++n);
            l.post();
            l.next();
        }
        h.next();
    }
    // Kept at once, as the quotes' numbering is: a later entry cancelled does not undo it.
    commitSideDocuments(QStringLiteral("L'ordre des lignes n'a pas pu être enregistré"));
}

// Recomputes MontAch of each note as the sum of Quantite x Pmpa x AV over its lines. Lines of 3 at
// 20 and 2 at 15 give 90 with AV 1 and -90 with AV -1. The result replaces the stored value, so
// running it again does not add up.
void TBLV_TAB1::PurchaseCostClick()
{
    Dataset &h = header();
    Dataset &l = lines();
    if (!h.active() || !l.active())
        return;
    // A filter left in place would leave the notes it hides with their old cost.
    h.setFilter(QString());
    h.first();
    while (!h.eof()) {
        Money cost;
        // Reads the lines by row index, which leaves the line cursor where it is; a note without
        // lines gets a cost of zero.
        for (int r = 0; r < l.recordCount(); ++r)
            cost += l.valueAt(r, F(l, tbl::OthersLig::Quantite)).toMoney()
                    * l.valueAt(r, F(l, tbl::OthersLig::Pmpa)).toMoney()
                    * Money::fromInt(l.valueAt(r, F(l, "AV")).toInt());
        h.edit();
        F(h, tbl::Others::MontAch).setAsMoney(cost);
        h.post();
        h.next();
    }
    h.setFilter(QString());
    commitSideDocuments(QStringLiteral("Le coût d'achat des bons n'a pas pu être enregistré"));
    h.last();
}

// ---- Refresh and prints ----

void TBLV_TAB1::SCSpeedButton2Click()
{
    gc::hooks::guarded([this] { RefreshClick(); });
}

void TBLV_TAB1::PrintClick(int button)
{
    // An id of 0 stands for no current note, and there is nothing to print.
    if (currentId() == 0)
        return;
    const QString form = deliveryNotePrintForm(button, company().printModel());
    withDocumentOnly([&] { report(form, ReportRun::Preview); });
}

} // namespace gc::documents
