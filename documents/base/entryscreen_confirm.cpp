// The entry screen's confirmation and close: what OK checks and writes through the core, cancel,
// the checkpoint (Save), and the close that numbers a confirmed document or drops an abandoned
// one.

#include "documents/base/entryscreen.h"

#include "core/conversions.h"
#include "core/data.h"
#include "core/documentops.h"
#include "core/rules/confirmation.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "core/undo/undoscript.h"
#include "documents/base/entrynames.h"
#include "documents/base/entrysteps.h"
#include "platform/hooks/prompt.h"
#include "platform/os/termination.h"
#include "platform/ui/datagrid.h"

#include <QPushButton>

#include <utility>

namespace gc::documents {

bool EntryScreen::partyAndLinesGiven(const std::function<bool()> &hasLines)
{
    if (headerInt("TIERE_ID") <= 0) {
        gc::hooks::showError(QStringLiteral("Le champ Société doit avoir une valeur"));
        return false;
    }
    if (!hasLines()) {
        gc::hooks::showError(QStringLiteral("Vous devez saisir aumoin une ligne de facture"));
        Dataset &h = header();
        quietly([&] {
            if (!h.isEditing())
                h.edit();
        });
        return false;
    }
    return true;
}

void EntryScreen::abandonSideDocumentEdits()
{
    Dataset &l = lines();
    Dataset &h = header();
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    quietly([&] {
        if (h.isEditing())
            h.cancel();
    });
    quietly([&] { data().rollbackSideDocuments(); });
}

void EntryScreen::FormClose()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    if (TR_BONS_)
        quietly([this] { TR_BONS_->close(); });
    if (modalResult() != gc::ui::ModalResult::Ok) {
        quietly([&] {
            if (l.isEditing())
                l.cancel();
        });
        if (!h.active() || h.isEmpty())
            return;
        if (h.isEditing())
            quietly([&] { h.cancel(); });
        if (gc::os::endRequested()) {
            // The system ends the program (a shutdown, a log-out): nobody abandoned the document.
            // It stays as stored, unconfirmed, and the next sign-in names it.
            return;
        }
        if (gc::core::loginState().EditMode == QLatin1String("INSERT") && headerInt("OK") == 0) {
            // A new document nobody confirmed: the database removes its lines with it.
            gc::core::dropDocument(d, documentId());
            quietly([&] { h.refresh(); });
            quietly([&] { h.last(); });
        } else if (checkpointOfNew_) {
            // A new document saved then abandoned goes back to its state at Save.
            gc::core::undo::runRecorded(d);
            quietly([&] { h.refreshRecord(); });
            quietly([&] { l.refresh(); });
        }
        return;
    }
    // The lines as the OK left them, stored: read again unless the OK had just read them and
    // posted nothing since (a read is a round trip through a server).
    if (!std::exchange(linesAsStoredAtOk_, false))
        quietly([&] { l.refresh(); });
    if (!savedIndex_.isNull())
        quietly([&] { l.setIndexFieldNames(savedIndex_); });
    TRFind->setEnabled(true);
    inserachbtn->setEnabled(true);
    annulachbtn->setEnabled(true);
    LignesGrid->setOptions(gc::ui::editingOptions());
    LignesGrid->setReadOnly(false);
    attachGridHandlers(false);
    hideBenefit();
    for (Dataset *mv : {&d.MVM, &d.ENTREES, &d.SORTIES})
        quietly([&] { mv->close(); });
    // Numbered and its lines dated in one transaction.
    postHeader();
    gc::core::confirmAndDateDocument(d, headerSource());
    h.refreshRecord();
    if (traits_.webOrder && headerInt("ORDER_ID") > 0) {
        // The web order names the sale by the number the confirmation has just given it.
        gc::core::nameWebOrderSale(d, headerInt("ORDER_ID"), documentId(), T(h, tbl::Bons::BonNum));
    }
}

void EntryScreen::releaseEntryControls()
{
    TRFind->setEnabled(true);
    inserachbtn->setEnabled(true);
    annulachbtn->setEnabled(true);
    LignesGrid->setOptions(gc::ui::editingOptions());
    LignesGrid->setReadOnly(false);
    LignesGrid->onColEnter.detach();
}

void EntryScreen::closeMovements()
{
    gc::core::TData1 &d = data();
    for (Dataset *mv : {&d.MVM, &d.ENTREES, &d.SORTIES})
        quietly([&] { mv->close(); });
}

bool EntryScreen::checkCanConfirm()
{
    if (!hasParty()) {
        gc::hooks::showError(QStringLiteral("Le champ Société doit avoir une valeur"));
        return false;
    }
    Dataset &l = lines();
    const bool noLine =
        l.isEmpty()
        || (l.recordCount() == 1 && l.state() == gc::db::DatasetState::Insert && I(l, tbl::BonsLig::ArtId) == 0);
    if (noLine) {
        gc::hooks::showError(QStringLiteral("Vous devez saisir aumoin une ligne de facture"));
        if (!header().isEditing())
            quietly([this] { header().edit(); });
        return false;
    }
    return true;
}

void EntryScreen::InserAchBtnClick()
{
    if (!inserachbtn->isEnabled())
        return;
    linesAsStoredAtOk_ = false;
    Dataset &h = header();
    Dataset &l = lines();
    LignesGrid->commitEdit();
    // Only a line the user is typing in is posted: an empty new line is dropped.
    if (l.state() == gc::db::DatasetState::Insert && I(l, tbl::BonsLig::ArtId) == 0)
        l.cancel();
    if (!checkCanConfirm())
        return;
    postLine();
    postHeader();
    bool linesAsStored = false;
    if (traits_.kind == EntryKind::Purchase) {
        gc::core::giveExpiryDatesToArticles(data(), l);
    } else {
        if (traits_.kind == EntryKind::Annex)
            gc::core::markAnnexTransfer(h);
        if (traits_.renumberAtOk && headerKind() > gc::core::DocKind::Purchase) {
            postHeader();
            if (!gc::core::numberLinesForConfirmation(data(), l, {traits_.stockAndQuotaAtOk, isAdministrator()},
                                                      &linesAsStored))
                return;
        }
    }
    // Nothing posted after the numbering read the lines: the close need not read them again.
    linesAsStored = linesAsStored && !h.isEditing() && !l.isEditing();
    postHeader();
    postLine();
    if (traits_.webOrder)
        gc::core::writeBackWebOrder(data(), h, l);
    linesAsStoredAtOk_ = linesAsStored;
    setModalResult(gc::ui::ModalResult::Ok);
}

void EntryScreen::AnnulAchBtnClick()
{
    if (inserachbtn->isEnabled() && !dropChangesConfirmed())
        return;
    setModalResult(gc::ui::ModalResult::Cancel);
}

void EntryScreen::SaveAllClick()
{
    Dataset &h = header();
    LignesGrid->commitEdit();
    if (lines().state() == gc::db::DatasetState::Insert && I(lines(), tbl::BonsLig::ArtId) == 0)
        lines().cancel();
    if (!checkCanConfirm())
        return;
    postLine();
    h.edit();
    F(h, tbl::Bons::Ok).setAsInteger(1);
    h.post();
    if (openedAsNew_)
        checkpointOfNew_ = true;
    gc::core::loginState().EditMode = QStringLiteral("EDIT");
    recordCheckpoint();
}

void EntryScreen::recordCheckpoint()
{
    gc::core::undo::record(data(), documentId(), gc::core::undo::Script::Checkpoint);
}

} // namespace gc::documents
