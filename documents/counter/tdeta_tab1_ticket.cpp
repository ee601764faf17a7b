// The counter window's ticket: a new ticket or credit note, the edit of a stored one under the
// undo script, its confirmation (and print), its cancel.
#include "documents/counter/tdeta_tab1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/documentops.h"
#include "core/rules/confirmation.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "core/undo/interrupted.h"
#include "core/undo/undoscript.h"
#include "documents/base/entrynames.h"
#include "documents/base/entrysteps.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "ui_tdeta_tab1.h"

#include <QApplication>
#include <QTime>
#include <utility>

namespace gc::documents {

// ---- New ticket, edit, delete ----

void TDETA_TAB1::NouvBtnClick() { newTicket(gc::core::DocSign::Ordinary); }

void TDETA_TAB1::AvoirBtnClick() { newTicket(gc::core::DocSign::CreditNote); }

void TDETA_TAB1::newTicket(gc::core::DocSign sign)
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    sign_ = sign;
    {
        HandlerGuard quiet(RadioGroup2->onClick);
        const int dt = company().counterPrice();
        RadioGroup2->setItemIndex(dt >= 1 && dt <= 4 ? dt - 1 : -1);
    }
    gc::core::loginState().EditMode = QStringLiteral("INSERT");
    h.insert();
    F(h, tbl::Bons::Ok).setAsInteger(0);
    F(h, tbl::Bons::Es).setAsInteger(0);
    F(h, tbl::Bons::Tp).setAsInteger(code(gc::core::DocKind::Counter));
    F(h, tbl::Bons::Av).setAsInteger(code(sign));
    F(h, tbl::Bons::Rg).setAsInteger(0);
    F(h, tbl::Bons::TiereId).setAsInteger(0);
    F(h, tbl::Bons::BonDate).setAsDate(QDate::currentDate());
    F(h, tbl::Bons::Heure).setValue(Value(QTime::currentTime()));
    F(h, tbl::Bons::UserId).setAsInteger(gc::core::loginState().CurrentUserId);
    F(h, tbl::Bons::Valid).setAsInteger(0);
    F(h, tbl::Bons::PcName).setAsString(d.pcName());
    F(h, tbl::Bons::RegId).setAsInteger(code(gc::core::PaymentMode::Cash));
    F(h, tbl::Bons::Obs).setAsString(company().defaultRemark().trimmed());
    F(h, tbl::Bons::Livred).setAsInteger(1);
    h.post();
    quietly([&] { l.refresh(); });
    ticketId_ = int(I(h, tbl::Bons::BonId));
    hideBenefit();
    unlockTicket(true, true);
    if (entryMode() == 2)
        setFreeEntry(true);
    CodeBarre->setFocus();
    quietly([&] { d.ARTICLES.refresh(); });
}

void TDETA_TAB1::ModifBtnClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    if (!h.active() || h.isEmpty())
        return;
    quietly([&] { h.refreshRecord(); });
    quietly([&] { l.refresh(); });
    const int ok = int(I(h, tbl::Bons::Ok));
    if (ok != 0 && ok != 1)
        return;
    // One workstation at a time, as from the sales list: another's cancel would bring back what
    // it saw over this one's confirmed change.
    const int id = int(I(h, tbl::Bons::BonId));
    // An administrator may release the mark of a workstation that never came back.
    if (!gc::core::undo::markForModification(d, id, gc::core::loginState().isAdministrator()))
        return;
    markedId_ = id;
    ticketId_ = id;
    sign_ = I(h, tbl::Bons::Av) < 0 ? gc::core::DocSign::CreditNote : gc::core::DocSign::Ordinary;
    gc::core::loginState().EditMode = QStringLiteral("EDIT");
    hideBenefit();
    unlockTicket(true, true);
    CodeBarre->setFocus();
    if (entryMode() == 2)
        setFreeEntry(true);
    // What the cancel brings back: the ticket and its lines as they are stored now.
    gc::core::undo::record(d, ticketId_, gc::core::undo::Script::Opening);
    quietly([&] { d.ARTICLES.refresh(); });
}

// ---- Confirmation, cancel ----

void TDETA_TAB1::confirm(bool withTextBoxes)
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    if (!h.active() || h.isEmpty())
        return;
    LignesGrid->commitEdit();
    // Only a line being typed is posted: a ticket without lines gets no empty line.
    if (l.state() == gc::db::DatasetState::Insert && I(l, tbl::BonsLig::ArtId) == 0)
        quietly([&] { l.cancel(); });
    postLine();
    unlockTicket(false, withTextBoxes);
    lockForList();
    designColumn().setEditButton(true);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (QWidget *quit = top->objectName() == QLatin1String("BarBtn12")
                                ? top
                                : top->findChild<QWidget *>(QStringLiteral("BarBtn12")))
            quit->setEnabled(true);
    d.EditArtIds.clear();
    d.EditQuantities.clear();

    // OK = 1: the database numbers the ticket and its lines take its date, in one transaction, so
    // that no ticket is left numbered with undated lines. Two workstations confirming at once both
    // succeed.
    postHeader();
    ticketId_ = int(I(h, tbl::Bons::BonId));
    gc::core::confirmAndDateDocument(d, headerSource());
    quietly([&] { h.refreshRecord(); });
    releaseModifyMark();
}

void TDETA_TAB1::releaseModifyMark()
{
    if (markedId_ == 0)
        return;
    gc::core::TData1 &d = data();
    const int id = std::exchange(markedId_, 0);
    // Settled at this workstation's next sign-in when the database cannot be reached now.
    quietly([&] { gc::core::clearDocumentModified(d.FBConnection1, id, d.pcName()); });
}

void TDETA_TAB1::startNextIfAuto()
{
    if (company().counterAutoF1().trimmed() == QLatin1String("Oui"))
        newTicket(gc::core::DocSign::Ordinary);
}

void TDETA_TAB1::ValiderClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    confirm(false);
    quietly([&] { h.refresh(); });
    quietly([&] { lines().refresh(); });
    relocate();
    ui->DBGrid1->setFocus();
    startNextIfAuto();
}

void TDETA_TAB1::ValiderImprimerClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    confirm(true);
    if (I(h, tbl::Bons::Ok) == 1) {
        quietly([&] { h.refresh(); });
        quietly([&] { lines().refresh(); });
        relocate();
        printByTable(false);
        ui->DBGrid1->setFocus();
        startNextIfAuto();
    }
}

void TDETA_TAB1::AnnulerClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    if (!dropChangesConfirmed())
        return;
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    unlockTicket(false, true);
    lockForList();
    designColumn().setEditButton(true);
    if (gc::core::loginState().EditMode == QLatin1String("INSERT")) {
        quietly([&] {
            if (h.isEditing())
                h.cancel();
        });
        // A new ticket: the database removes its lines with it.
        gc::core::dropDocument(d, ticketId_);
        quietly([&] { h.refresh(); });
        quietly([&] { h.last(); });
        ticketId_ = int(I(h, tbl::Bons::BonId));
    } else {
        if (!h.isEditing())
            h.edit();
        F(h, tbl::Bons::Ok).setAsInteger(1);
        h.post();
        gc::core::undo::runRecorded(d);
        releaseModifyMark();
    }
    d.EditArtIds.clear();
    d.EditQuantities.clear();
    quietly([&] { h.refresh(); });
    quietly([&] { l.refresh(); });
    relocate();
    ui->DBGrid1->setFocus();
}

} // namespace gc::documents
