// The account panel of the list of third parties: the highlighted party's documents and
// payments made, changed, looked at, deleted and printed, its statements, and its totals.

#include "masterdata/parties/ttiers_tab1.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/documentops.h"
#include "core/passwords.h"
#include "core/rules/partyaccount.h"
#include "core/schema/columns.h"
#include "core/session/fiscalyear.h"
#include "core/session/loginstate.h"
#include "core/undo/undoscript.h"
#include "masterdata/masterdata_p.h"
#include "masterdata/parties/ttiers_tab1_p.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/os/clock.h"
#include "printing/notes/receiptforms.h"

#include <QLineEdit>

namespace gc::masterdata {

using gc::core::Data1;
using gc::core::DocKind;
using gc::core::DocSign;
using gc::core::fromCode;
using gc::core::PartyRole;
using gc::db::Dataset;
using gc::db::Value;
using gc::ui::ModalResult::Ok;

namespace {

// Carries out the commands on the highlighted party's account, whose rows in TR_BONS are either
// documents (RG 0), opened in an entry screen, or payments (RG 1), opened in the payment dialog.
// The commands that open or print a row first store the party and row ids in SavedTiereId and
// SavedBonId, because dialogs and refreshes may move the cursors, and the helpers and the final
// repositioning read them back. Screens are reached through the hooks, and an unset hook for a
// choice or an entry counts as Cancel. Database work runs guarded, so a failed step still lets the
// repositioning after it run.
int currentId(Dataset &ds, const char *key) { return ds.active() && !ds.isEmpty() ? intOf(ds, key) : 0; }

QString balanceText(gc::Money amount) { return amount.format(gc::kAmountMask); }

// Gives the form EtatsClick puts into its period filter: 5 March 2024 becomes 05/03/2024.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The header dataset, lines dataset, entry screen class and object name of a document kind
// (BONS.TP) an account can hold; none for the others.
struct DocumentKind {
    Dataset *header;
    Dataset *lines;
    // The two sources are kept beside their datasets so that ConsulterClick can switch off
    // automatic editing on header and lines.
    gc::db::DataSource *headerSource;
    gc::db::DataSource *linesSource;
    const char *className;
    const char *objectName;
};

// The pointers lead into `d` and own nothing. Callers must test `header` before using the rest,
// since a kind without an entry screen gets null in every field.
DocumentKind documentKind(gc::core::TData1 &d, DocKind kind)
{
    switch (kind) {
    case DocKind::Purchase: return {&d.ACHATS, &d.ACH_LIG, &d.S_ACHATS, &d.S_ACH_LIG, "TACHATS1", "ACHATS1"};
    case DocKind::Sale: return {&d.VENTES, &d.VEN_LIG, &d.S_VENTES, &d.S_VEN_LIG, "TVENTES1", "VENTES1"};
    case DocKind::Annex: return {&d.ANNEXE, &d.ANX_LIG, &d.S_ANNEXE, &d.S_ANX_LIG, "TANNEXE1", "ANNEXE1"};
    default: return {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

// The document of `k` numbered d.SavedBonId made current for its entry screen, read again with
// its lines; false when it is not found.
bool openForEntry(gc::core::TData1 &d, const DocumentKind &k)
{
    Dataset &h = *k.header;
    if (!h.active())
        h.open();
    if (!h.locate(tbl::Bons::BonId, Value(d.SavedBonId)))
        return false;
    // Set only once the document is found, so a failed search leaves the edit mode as it was.
    gc::core::loginState().EditMode = QStringLiteral("EDIT");
    // The header may have been loaded earlier, so its row is read again before it is shown; the
    // lines then follow the row made current.
    h.refreshRecord();
    if (k.lines->active())
        k.lines->refresh();
    return true;
}

// Runs `f` with `ds` restricted to one row, then gives the dataset its former filter back.
template <class F> void withOnly(Dataset &ds, int bonId, F &&f)
{
    // The former filter is copied into the guard before the new one is set, so it comes back even
    // when `f` throws.
    gc::db::RestoreOnExit back([&ds, filter = ds.filter(), filtered = ds.filtered()] {
        ds.setFilter(filter);
        ds.setFiltered(filtered);
    });
    // For row 57 the filter reads BON_ID=57.
    ds.setFilter(QStringLiteral("BON_ID=%1").arg(bonId));
    ds.setFiltered(true);
    f();
}

// Typing through `source` starts no edit until the guard ends, however it ends.
auto readOnlyWhile(gc::db::DataSource &source)
{
    // The former setting is remembered rather than assumed to be on. The caller must keep the
    // returned guard in a named variable, because a discarded one would restore the setting at
    // once.
    const bool on = source.autoEdit();
    source.setAutoEdit(false);
    return gc::db::RestoreOnExit([&source, on] { source.setAutoEdit(on); });
}

} // namespace

void TTIERS_TAB1::reopenTotals()
{
    gc::core::TData1 &d = Data1();
    // The id is 0 when the list is closed or empty. No query is made then and both fields are
    // blanked, which differs from showing a balance of zero.
    const int party = currentId(d.TIERS, tbl::Tiers::TiereId);
    std::optional<gc::Money> one, two;
    if (party > 0) {
        const gc::core::party::PartyTotals t = gc::core::party::partyTotals(d.FBConnection1, party, gc::os::today());
        one = t.balance1();
        two = t.balance2();
    }
    SOLDE_1->setText(one ? balanceText(*one) : QString());
    SOLDE_2->setText(two ? balanceText(*two) : QString());
}

// ---- Account ----

void TTIERS_TAB1::annexRepair()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    // The repair applies only to a row of an annex outlet filed under another kind; its kind is
    // then set to Annex. Callers run it before they choose a screen or a form from the row's kind.
    if (d.TIERS.isEmpty() || st.isEmpty() || fromCode<PartyRole>(intOf(d.TIERS, tbl::Tiers::Tr)) != PartyRole::Annex
        || fromCode<DocKind>(intOf(st, tbl::Bons::Tp)) == DocKind::Annex)
        return;
    st.edit();
    F(st, tbl::Bons::Tp).setAsInteger(code(DocKind::Annex));
    st.post();
    // The row now belongs among the transfers, so an open ANNEXE is read again to let a later
    // search by id find it.
    if (d.ANNEXE.active())
        d.ANNEXE.refresh();
}

void TTIERS_TAB1::relocate(bool refreshRecords)
{
    gc::core::TData1 &d = Data1();
    if (d.TR_BONS.active())
        d.TR_BONS.refresh();
    if (d.TR_LIG.active())
        d.TR_LIG.refresh();
    // The party is located before its row because the statement shows the rows of the highlighted
    // party. The locate stands first in the condition so that the cursor moves even when
    // `refreshRecords` is false.
    if (d.TIERS.locate(tbl::Tiers::TiereId, Value(d.SavedTiereId)) && refreshRecords)
        d.TIERS.refreshRecord();
    if (d.TR_BONS.active() && d.TR_BONS.locate(tbl::Bons::BonId, Value(d.SavedBonId)) && refreshRecords)
        d.TR_BONS.refreshRecord();
}

bool TTIERS_TAB1::passwordAccepted() { return gc::core::companyPasswordTyped(Data1()); }

void TTIERS_TAB1::NouveauClick()
{
    gc::core::TData1 &d = Data1();
    if (!d.TIERS.active() || d.TIERS.isEmpty())
        return;
    d.SavedTiereId = intOf(d.TIERS, tbl::Tiers::TiereId);
    // An empty statement gives 0 here.
    d.SavedBonId = currentId(d.TR_BONS, tbl::Bons::BonId);
    gc::core::loginState().EditMode = QStringLiteral("INSERT");
    const std::optional<EntryType> type = hooks.askEntryType ? hooks.askEntryType() : std::nullopt;
    // On Cancel `type` holds nothing and equals no entry type, so neither the document branch nor
    // the payment branch below runs.
    const bool document = type && *type != EntryType::Payment;
    const DocSign av = type == EntryType::CreditNote ? DocSign::CreditNote : DocSign::Ordinary;
    // Either the party's own role or the role of the whole list is enough to make the new document
    // a transfer.
    if (fromCode<PartyRole>(intOf(d.TIERS, tbl::Tiers::Tr)) == PartyRole::Annex || d.CurrentTR == PartyRole::Annex) {
        // An annex outlet: a transfer only for a document or a credit note, its sign confirmed
        // by the document-type dialog.
        if (document) {
            if (const std::optional<DocSign> sign = hooks.askDocumentSign ? hooks.askDocumentSign() : std::nullopt)
                newDocument(DocKind::Annex, *sign);
        }
    } else if (document && (d.CurrentTR == PartyRole::Supplier || d.CurrentTR == PartyRole::Customer)) {
        newDocument(d.CurrentTR == PartyRole::Supplier ? DocKind::Purchase : DocKind::Sale, av);
    }
    if (type == EntryType::Payment)
        gc::hooks::guarded([&] {
            gc::core::loginState().EditMode = QStringLiteral("INSERT");
            Dataset &st = d.TR_BONS;
            if (!st.insert())
                return;
            // A supplier's payment is filed as a purchase (1), a customer's as a sale (2), an
            // annex outlet's as a transfer.
            F(st, tbl::Bons::Tp).setAsInteger(code(gc::core::accountKind(d.CurrentTR)));
            // This 1 marks the row as a payment; ModifierClick and ConsulterClick choose the
            // dialog by it.
            F(st, tbl::Bons::Rg).setAsInteger(1);
            F(st, tbl::Bons::Av).setAsInteger(code(DocSign::Ordinary));
            F(st, tbl::Bons::Es).setAsInteger(0);
            F(st, tbl::Bons::Ok).setAsInteger(1);
            F(st, tbl::Bons::RegId).setAsInteger(code(gc::core::PaymentMode::Deposit));
            F(st, tbl::Bons::TiereId).setAsInteger(d.SavedTiereId);
            F(st, tbl::Bons::BonDate).setAsDate(gc::os::today());
            F(st, tbl::Bons::UserId).setAsInteger(gc::core::loginState().CurrentUserId);
            // The row is posted before the dialog opens, because its id is needed to find it again
            // and to delete it on Cancel.
            if (!st.post())
                return;
            const int id = intOf(st, tbl::Bons::BonId);
            d.SavedBonId = lastRowId_ = id;
            // Back into edit state, so that what is entered in the dialog goes into the row just
            // posted.
            st.edit();
            reopenTotals();
            if (hooks.showPayment && hooks.showPayment(false) == Ok) {
                // The dialog may have moved the cursor, and splitAndConfirmPayment works on the
                // current row, so the split is made only once the new row is found again.
                if (st.locate(tbl::Bons::BonId, Value(id)))
                    splitAndConfirmPayment();
                d.SavedBonId = id;
                reopenTotals();
            } else {
                // Cancel has two things to undo: the pending edit, then the row itself, which was
                // already posted.
                if (st.isEditing())
                    st.cancel();
                gc::core::dropDocument(gc::core::Data1(), id);
                st.refresh();
                st.last();
            }
        });
    // Runs whatever was chosen, so both lists are read again even after Cancel.
    gc::hooks::guarded([&] { relocate(true); });
}

// Needs SavedTiereId to be set by the caller, since the new header is attached to that party. The
// header is posted with default values first, and the entry screen then opens on the stored
// document.
void TTIERS_TAB1::newDocument(DocKind kind, DocSign av)
{
    gc::core::TData1 &d = Data1();
    const DocumentKind k = documentKind(d, kind);
    if (!k.header)
        return;
    Dataset &h = *k.header;
    const bool sale = kind == DocKind::Sale;
    const int category = intOf(d.TIERS, tbl::Tiers::CatId);
    gc::hooks::guarded([&] {
        if (!h.active())
            h.open();
        if (!h.insert())
            return;
        F(h, tbl::Bons::Ok).setAsInteger(0);
        F(h, tbl::Bons::Es).setAsInteger(0);
        F(h, tbl::Bons::Tp).setAsInteger(code(kind));
        F(h, tbl::Bons::Av).setAsInteger(code(av));
        F(h, tbl::Bons::Rg).setAsInteger(0);
        // A purchase carries no price category, so 0 is stored whatever the party's own category
        // is.
        F(h, tbl::Bons::CatId).setAsInteger(kind == DocKind::Purchase ? 0 : category);
        F(h, tbl::Bons::TiereId).setAsInteger(d.SavedTiereId);
        // The next two values are copied from the party's record as it stands now, so a later
        // change to the party does not alter this document.
        F(h, tbl::Bons::Esc).setValue(F(d.TIERS, tbl::Tiers::Rms).value());
        F(h, tbl::Bons::Echeance).setValue(F(d.TIERS, tbl::Tiers::Techeance).value());
        F(h, tbl::Bons::BonDate).setAsDate(gc::os::today());
        F(h, tbl::Bons::Heure).setValue(Value(gc::os::now().time()));
        F(h, tbl::Bons::UserId).setAsInteger(gc::core::loginState().CurrentUserId);
        F(h, tbl::Bons::Valid).setAsInteger(0);
        F(h, tbl::Bons::PcName).setAsString(d.pcName());
        F(h, tbl::Bons::RegId).setAsInteger(gc::core::Company(d).defaultPaymentMode());
        F(h, tbl::Bons::Obs).setAsString(gc::core::Company(d).defaultRemark());
        // Only a sale starts with 0 here; purchases and transfers start with 1.
        F(h, tbl::Bons::Livred).setAsInteger(sale ? 0 : 1);
        if (!h.post())
            return;
        // Reading the lines again ties them to the new header instead of the document that was
        // current before.
        if (k.lines->active())
            k.lines->refresh();
        const int id = intOf(h, tbl::Bons::BonId);
        lastRowId_ = id;
        const QString screen = QString::fromLatin1(k.objectName);
        // The party button is turned off because the party is already fixed. The stored category
        // counts from 1 and the screen's choice from 0, so category 3 is passed as 2; -1 passes no
        // category for a purchase.
        if (hooks.prepareEntry)
            hooks.prepareEntry(screen, false, kind == DocKind::Purchase ? -1 : category - 1, QString());
        // A filter left on the articles by another screen would hide some of them during entry.
        d.ARTICLES.setFilter(QString());
        if (d.ARTICLES.active())
            d.ARTICLES.refresh();
        const int result = hooks.runEntry ? hooks.runEntry(QString::fromLatin1(k.className), screen, false)
                                          : int(gc::ui::ModalResult::Cancel);
        // Only a confirmed document becomes the saved row. After Cancel the id saved by
        // NouveauClick stays, so relocate returns to the row highlighted before.
        if (result == Ok) {
            d.SavedBonId = id;
            if (d.TIERS.locate(tbl::Tiers::TiereId, Value(d.SavedTiereId)))
                d.TIERS.refreshRecord();
        }
        // The entry screen is shared with other uses, so its party button is turned on again.
        if (hooks.prepareEntry)
            hooks.prepareEntry(screen, true, -1, QString());
    });
}

// Works on the current row of TR_BONS, so both callers locate the payment first. The amount is
// divided between the two classes according to the party's class-2 balance, and both parts are
// stored beside the full amount.
void TTIERS_TAB1::splitAndConfirmPayment()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    // The dialog may already have posted the row, in which case a new edit is needed before the
    // parts can be written.
    if (!st.isEditing())
        st.edit();
    const int id = intOf(st, tbl::Bons::BonId);
    const int party = intOf(st, tbl::Bons::TiereId);
    // The class-2 balance is counted without this row, so that a modified payment does not
    // find its own former class-2 part already paid.
    const gc::core::party::PartyTotals totals =
        gc::core::party::partyTotals(d.FBConnection1, party, gc::os::today(), id);
    const gc::core::party::PaymentSplit split =
        gc::core::party::splitPayment(F(st, tbl::Bons::MontP).asMoney(), totals.balance2());
    F(st, tbl::Bons::MontP1).setAsMoney(split.class1);
    F(st, tbl::Bons::MontP2).setAsMoney(split.class2);
    F(st, tbl::Bons::Ok).setAsInteger(1);
    st.post();
}

void TTIERS_TAB1::ModifierClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (!st.active() || st.isEmpty() || d.TIERS.isEmpty())
        return;
    // A row with the payment mode Balance holds a balance and not an actual payment, so only an
    // administrator may change it.
    const bool balance = fromCode<gc::core::PaymentMode>(intOf(st, tbl::Bons::RegId)) == gc::core::PaymentMode::Balance;
    if (balance && !gc::core::loginState().isAdministrator()) {
        gc::hooks::showError(
            QStringLiteral("Impossible d'effectuer cette opération\rVous ne possédez pas les droits d'administrateur"));
        return;
    }
    // A validated row can still be changed, but only after its status has been shown and the
    // company password typed.
    if (intOf(st, tbl::Bons::Valid) > 0) {
        gc::hooks::showError(QStringLiteral("CE BON EST :  ") + F(st, "STATUS2").asString());
        if (!passwordAccepted())
            return;
    }
    // Must come before the row's kind is read below, otherwise an annex row filed under another
    // kind would open in the wrong entry screen.
    gc::hooks::guarded([&] { annexRepair(); });
    d.SavedTiereId = intOf(d.TIERS, tbl::Tiers::TiereId);
    d.SavedBonId = intOf(st, tbl::Bons::BonId);
    gc::hooks::guarded([&] {
        if (intOf(st, tbl::Bons::Rg) == 0) {
            modifyDocument(fromCode<DocKind>(intOf(st, tbl::Bons::Tp)));
        } else {
            reopenTotals();
            // The conditions run in order: the dialog must be confirmed, then the row found again,
            // before the split is written.
            if (hooks.showPayment && hooks.showPayment(false) == Ok && st.locate(tbl::Bons::BonId, Value(d.SavedBonId)))
                splitAndConfirmPayment();
            // The totals are counted again on both paths, because the dialog may have changed the
            // row or left it as it was.
            reopenTotals();
        }
    });
    gc::hooks::guarded([&] { relocate(true); });
}

// Opens the stored document for entry with a way back: an undo script is prepared first and run
// unless the screen returns Ok. SavedBonId must already hold the document's id.
void TTIERS_TAB1::modifyDocument(DocKind kind)
{
    gc::core::TData1 &d = Data1();
    const DocumentKind k = documentKind(d, kind);
    if (!k.header || !openForEntry(d, k))
        return;
    Dataset &h = *k.header;
    // This text is kept when the document's party is not in the current list, for example because
    // a filter hides it.
    QString balance = QStringLiteral("0.00");
    if (d.TIERS.locate(tbl::Tiers::TiereId, Value(intOf(h, tbl::Bons::TiereId))))
        balance = balanceText(F(d.TIERS, "SOLDES").asMoney());

    // The guard empties the arrays on every way out, errors included, so that the quantities of
    // one document are not taken for those of the next.
    gc::db::RestoreOnExit clearArrays([&d] {
        d.EditArtIds.clear();
        d.EditQuantities.clear();
    });
    // The undo script is written before anything is changed, the web-order mark included.
    const gc::core::undo::StoredDocument doc = gc::core::undo::readDocument(d.FBConnection1, d.SavedBonId);
    gc::core::undo::Options options;
    options.workstation = d.pcName();
    gc::core::undo::build(d.IBCSQL1, doc, options);
    // The two arrays run in parallel, one slot per stored line: a document of three lines gives
    // three article ids and, at the same positions, their three quantities before the change.
    d.EditArtIds.assign(doc.lines.size(), 0);
    d.EditQuantities.assign(doc.lines.size(), gc::Money());
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        d.EditArtIds[i] = int(doc.lineValue(i, tbl::BonsLig::ArtId).toInt());
        d.EditQuantities[i] = doc.lineValue(i, tbl::BonsLig::Quantite).toMoney();
    }
    d.ARTICLES.setFilter(QString());
    if (d.ARTICLES.active())
        d.ARTICLES.refresh();
    // An order id of 1 or more marks a sale that came from a web order; other sales keep their
    // status.
    if (kind == DocKind::Sale && intOf(h, tbl::Bons::OrderId) >= 1) {
        h.edit();
        F(h, tbl::Bons::Status).setAsString(QStringLiteral("order_handling"));
        h.post();
    }
    const QString screen = QString::fromLatin1(k.objectName);
    if (hooks.prepareEntry)
        hooks.prepareEntry(screen, true, -1, balance);
    const int result = hooks.runEntry ? hooks.runEntry(QString::fromLatin1(k.className), screen, false)
                                      : int(gc::ui::ModalResult::Cancel);
    if (result == Ok) {
        if (d.TIERS.active() && !d.TIERS.isEmpty())
            d.TIERS.refreshRecord();
        if (d.TR_BONS.active() && !d.TR_BONS.isEmpty())
            d.TR_BONS.refreshRecord();
        if (d.TR_LIG.active())
            d.TR_LIG.refresh();
    } else {
        // Changes are stored while the screen is open, and the order status was posted above, so
        // anything but Ok puts the former document back by running the script built earlier.
        gc::core::undo::run(d.IBCSQL1, d.FBConnection1);
    }
    // Done after both outcomes: the entry or the undo script may have changed the stored rows, and
    // the open datasets would still show the earlier values.
    if (h.locate(tbl::Bons::BonId, Value(d.SavedBonId)))
        h.refreshRecord();
    if (k.lines->active())
        k.lines->refresh();
}

void TTIERS_TAB1::ConsulterClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    // A balance row has neither a document nor a payment to show, so it is passed over without a
    // message.
    if (!st.active() || st.isEmpty() || d.TIERS.isEmpty()
        || fromCode<gc::core::PaymentMode>(intOf(st, tbl::Bons::RegId)) == gc::core::PaymentMode::Balance)
        return;
    d.SavedTiereId = intOf(d.TIERS, tbl::Tiers::TiereId);
    d.SavedBonId = intOf(st, tbl::Bons::BonId);
    gc::hooks::guarded([&] {
        annexRepair();
        if (intOf(st, tbl::Bons::Rg) == 0) {
            // In the annex list the transfer screen is used whatever kind the row carries;
            // elsewhere the row's own kind decides.
            const DocKind kind =
                d.CurrentTR == PartyRole::Annex ? DocKind::Annex : fromCode<DocKind>(intOf(st, tbl::Bons::Tp));
            const DocumentKind k = documentKind(d, kind);
            if (!k.header || !openForEntry(d, k))
                return;
            // Reading only: typing in the entry screen starts no edit.
            auto headerEdits = readOnlyWhile(*k.headerSource);
            // Both guards last until the end of this block, which is after the modal screen has
            // returned.
            auto lineEdits = readOnlyWhile(*k.linesSource);
            if (hooks.runEntry)
                hooks.runEntry(QString::fromLatin1(k.className), QString::fromLatin1(k.objectName), true);
        } else {
            auto edits = readOnlyWhile(d.S_TR_BONS);
            if (hooks.showPayment)
                hooks.showPayment(true);
        }
    });
    // Nothing was entered, so the cursors are put back without reading the two highlighted records
    // again one by one.
    gc::hooks::guarded([&] { relocate(false); });
}

void TTIERS_TAB1::SupprimerClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (!st.active() || st.isEmpty())
        return;
    if (intOf(st, tbl::Bons::Valid) > 0)
        gc::hooks::showError(QStringLiteral("CE BON EST :  ") + F(st, "STATUS2").asString());
    if (!gc::hooks::askDestructive(QStringLiteral("Suprimer le Bon n° ") + F(st, "N_FACT").displayText()
                                   + QStringLiteral(" ?")))
        return;
    // The ids are stored before the deletion, while the row can still be read; lastRowId_ keeps
    // the number for the callers of lastRowId.
    d.SavedBonId = lastRowId_ = intOf(st, tbl::Bons::BonId);
    d.SavedTiereId = currentId(d.TIERS, tbl::Tiers::TiereId);
    // Declared outside the guarded call and false at first, so a deletion that throws counts as
    // not done.
    bool deleted = false;
    gc::hooks::guarded([&] { deleted = st.deleteRecord(); });
    // A refused or failed deletion may have moved the cursor, so the row is made current again.
    if (!deleted)
        st.locate(tbl::Bons::BonId, Value(d.SavedBonId));
    gc::hooks::guarded([&] {
        st.refresh();
        // The party's record is read again so that the list shows its figures after the deletion.
        if (d.TIERS.locate(tbl::Tiers::TiereId, Value(d.SavedTiereId)))
            d.TIERS.refreshRecord();
        st.locate(tbl::Bons::BonId, Value(d.SavedBonId));
        if (d.ARTICLES.active())
            d.ARTICLES.refresh();
    });
}

void TTIERS_TAB1::ImprimerClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (!st.active() || st.isEmpty())
        return;
    gc::hooks::guarded([&] {
        // The repair comes first because the choice of form below depends on the row's kind.
        annexRepair();
        const DocKind kind = fromCode<DocKind>(intOf(st, tbl::Bons::Tp));
        const int id = intOf(st, tbl::Bons::BonId);
        const bool purchaseOrSale = kind == DocKind::Purchase || kind == DocKind::Sale;
        if (purchaseOrSale && intOf(st, tbl::Bons::Rg) == 1) {
            d.SavedTiereId = currentId(d.TIERS, tbl::Tiers::TiereId);
            d.SavedBonId = id;
            // The receipt form for a payment follows the print model set for the company.
            const int model = gc::core::Company(d).printModel();
            const QString form = gc::printing::receiptFormFor(model);
            // A payment is printed from the statement itself, so the statement is cut down to this
            // one row during the preview. Restoring the filter may leave another row current,
            // hence the locate afterwards.
            withOnly(st, id, [&] {
                if (hooks.previewForm)
                    hooks.previewForm(form);
            });
            st.locate(tbl::Bons::BonId, Value(id));
        } else if (purchaseOrSale) {
            // A document is printed from its own header dataset, so the filter goes there and the
            // statement keeps its rows and its position.
            Dataset &h = kind == DocKind::Purchase ? d.ACHATS : d.VENTES;
            withOnly(h, id, [&] {
                if (hooks.showPrintDialog)
                    hooks.showPrintDialog(kind == DocKind::Purchase ? QStringLiteral("PrnDlg11")
                                                                    : QStringLiteral("PrnDlg21"));
            });
        } else if (kind == DocKind::Annex) {
            d.SavedTiereId = currentId(d.TIERS, tbl::Tiers::TiereId);
            d.SavedBonId = id;
            withOnly(d.ANNEXE, id, [&] {
                if (hooks.previewForm)
                    hooks.previewForm(QStringLiteral("TTRANSF11"));
            });
            st.locate(tbl::Bons::BonId, Value(id));
        }
    });
}

void TTIERS_TAB1::EtatsClick()
{
    gc::core::TData1 &d = Data1();
    gc::core::loginState().decodeToday();
    const QDate today = gc::os::today();
    d.SavedTiereId = currentId(d.TIERS, tbl::Tiers::TiereId);
    if (!d.TR_BONS.active() || d.TR_BONS.isEmpty() || !hooks.askStatements)
        return;
    // The dialog is offered the period from the start of the fiscal year to today, the end being
    // adjusted by notBeforeFiscalYear.
    const std::optional<PartyAccountHooks::Statements> chosen =
        hooks.askStatements(d.FiscalStart, gc::core::notBeforeFiscalYear(d.FiscalStart.year(), today));
    if (!chosen)
        return;
    const int party = d.SavedTiereId;
    // Both ends belong to the period: January to March 2024 gives BON_DATE>='01/01/2024' and
    // BON_DATE<='31/03/2024'.
    const QString period =
        QStringLiteral("BON_DATE>='%1' and BON_DATE<='%2'").arg(dateText(chosen->from), dateText(chosen->to));
    auto run = [&](const QString &report) {
        if (hooks.runReport)
            hooks.runReport(report);
    };
    // The party list restricted to the party while `f` runs, then given back its filter.
    auto onePartyWhile = [&](auto &&f) {
        // The guard also clears the filter of TRBONS, so each report below has to set its own
        // before calling this helper. The party is located last, once the full list is back.
        gc::db::RestoreOnExit back([&d, filter = d.TIERS.filter(), party] {
            d.TRBONS.setFilter(QString());
            d.TIERS.setFilter(filter);
            d.TIERS.setFiltered(true);
            d.TIERS.locate(tbl::Tiers::TiereId, Value(party));
        });
        d.TIERS.setFilter(QStringLiteral("TIERE_ID='%1'").arg(party));
        d.TIERS.setFiltered(true);
        f();
    };
    // Several statements may be chosen at once; they run one after the other in this order, and an
    // error ends the series.
    gc::hooks::guarded([&] {
        if (chosen->settlements) {
            // The unpaid amounts are brought up to date before the settlements are printed. They
            // are recounted on the connection, so the statement is read again to show them.
            gc::core::party::recountUnpaid(d.FBConnection1, {party}, today);
            d.TR_BONS.refresh();
            d.TRBONS.setFilter(QStringLiteral("REG_ID<>0 AND ") + period); // 0: PaymentMode::Balance
            d.TRBONS.setFiltered(true);
            // The role is read while the party is still current in the unrestricted list; a party
            // that is both customer and supplier has its own report.
            const bool both = fromCode<PartyRole>(intOf(d.TIERS, tbl::Tiers::Tr)) == PartyRole::Both;
            onePartyWhile([&] { run(both ? QStringLiteral("TRegsCLFR1") : QStringLiteral("TRegs1")); });
        }
        if (chosen->detailed) {
            d.TRBONS.setFilter(QStringLiteral("REG_ID<>0 AND ") + period); // 0: PaymentMode::Balance
            d.TRBONS.setFiltered(true);
            d.ART_TR.setFilter(period);
            d.ART_TR.setFiltered(true);
            onePartyWhile([&] {
                // Opened again inside the restriction, so that the article rows are loaded for
                // this party and the chosen period.
                d.ART_TR.close();
                d.ART_TR.open();
                run(QStringLiteral("TEFiche1"));
            });
            // Closed and freed of its filter, so that the next use of ART_TR does not inherit this
            // period.
            d.ART_TR.close();
            d.ART_TR.setFilter(QString());
        }
        if (chosen->turnover) {
            const DocKind k = gc::core::accountKind(d.CurrentTR);
            // Only documents of the list's own kind count, payments being left out by RG=0. For
            // suppliers, whose kind is 1, the filter begins REG_ID<>0 AND RG=0 and TP=1, followed
            // by the period.
            d.TRBONS.setFilter(QStringLiteral("REG_ID<>0 AND RG=0 and TP=%1 and ").arg(code(k)) + period);
            d.TRBONS.setFiltered(true);
            onePartyWhile([&] { run(QStringLiteral("TEtatTR1")); });
        }
        if (chosen->profits)
            run(QStringLiteral("TEtat601"));
    });
    // Placed outside the guarded block, so the party is highlighted again even when a report has
    // failed.
    d.TIERS.locate(tbl::Tiers::TiereId, Value(party));
}

} // namespace gc::masterdata
