// The default hooks of the list of third parties: the dialogs made at start-up, the entry
// screens reached through their commands, the print forms and statements by their class names.

#include "masterdata/parties/ttiers_tab1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/session/commands.h"
#include "masterdata/parties/tnumt1.h"
#include "masterdata/parties/tregdlg1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "printing/frame/documentform.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

namespace gc::masterdata {

using gc::core::Data1;
using gc::ui::startupForm;
using gc::ui::ModalResult::Ok;

namespace {

// Looks the button up by object name at the time of the call. A missing dialog or a missing button
// reads as unchecked, so callers can pass a null pointer, and a button renamed in the form simply
// never counts as chosen.
bool isChecked(QWidget *dialog, const char *name)
{
    auto *b = dialog ? dialog->findChild<QAbstractButton *>(QString::fromLatin1(name)) : nullptr;
    return b && b->isChecked();
}

} // namespace

// Fills the hooks through which the list reaches other screens. Start-up forms are looked up by
// name inside each hook when it runs, not here, so a form need not exist yet when this is called.
void TTIERS_TAB1::installDefaultHooks()
{
    hooks.askEntryType = [this]() -> std::optional<EntryType> {
        // Declared outside the showModal call because the chooser may live in it: the buttons are
        // still read after the dialog has closed.
        std::unique_ptr<TNumT1> own;
        auto *chooser = gc::ui::startupFormOrNew(QStringLiteral("NumT1"), own, this);
        if (chooser->showModal() != Ok)
            return std::nullopt;
        if (chooser->Facture->isChecked())
            return EntryType::Document;
        if (chooser->Avoir->isChecked())
            return EntryType::CreditNote;
        if (chooser->Versement->isChecked())
            return EntryType::Payment;
        // OK with none of the three buttons checked gives the same answer as a cancelled dialog.
        return std::nullopt;
    };
    hooks.askDocumentSign = []() -> std::optional<gc::core::DocSign> {
        // Unlike the entry chooser, this dialog is not built on demand: if it is absent, the
        // answer is the same as a cancel.
        auto *dialog = startupForm(QStringLiteral("NumF1"));
        if (!dialog || dialog->showModal() != Ok)
            return std::nullopt;
        if (isChecked(dialog, "Avoir"))
            return gc::core::DocSign::CreditNote;
        if (isChecked(dialog, "Facture"))
            return gc::core::DocSign::Ordinary;
        return std::nullopt;
    };
    hooks.showPayment = [this](bool consult) {
        std::unique_ptr<TRegDlg1> own;
        auto *dialog = gc::ui::startupFormOrNew(QStringLiteral("RegDlg1"), own, this);
        // The start-up dialog is shared between calls, so the OK button's state is noted here and
        // put back after the dialog closes; otherwise one consultation would leave it disabled for
        // the next payment.
        const bool okOn = dialog->OKBtn->isEnabled();
        if (consult)
            dialog->OKBtn->setEnabled(false);
        const int result = dialog->showModal();
        dialog->OKBtn->setEnabled(okOn);
        return result;
    };
    hooks.prepareEntry = [](const QString &objectName, bool partyButton, int category, const QString &balance) {
        auto *entry = startupForm(objectName);
        if (!entry)
            return;
        if (auto *b = entry->findChild<QAbstractButton *>(QStringLiteral("TRFind")))
            b->setEnabled(partyButton);
        // A negative category means "leave the group as it is"; 0 is a real choice and selects the
        // first item.
        if (auto *group = entry->findChild<gc::ui::DBRadioGroup *>(QStringLiteral("RadioGroup2"));
            group && category >= 0) {
            // The category is the new document's: the choice's click rule does not run.
            gc::db::HandlerGuard quiet(group->onClick);
            group->setItemIndex(category);
        }
        // An empty balance leaves the box's present text alone rather than clearing it.
        if (!balance.isEmpty()) {
            if (auto *box = entry->findChild<QLineEdit *>(QStringLiteral("TRSolde")))
                box->setText(balance);
        }
    };
    hooks.runEntry = [](const QString &className, const QString &objectName, bool consult) {
        gc::ui::Form *entry = startupForm(objectName);
        // The form outlives each run and keeps its last result. Clearing it first stops the
        // modalResult read at the end from repeating an earlier answer.
        if (entry)
            entry->setResult(gc::ui::ModalResult::None);
        // A consultation: the party button, the lines' editing and "OK (F8)" are off, "Annul
        // (F10)" answers Esc; everything is put back afterwards.
        QPointer<QAbstractButton> party, ok, cancel;
        QPointer<gc::ui::DataGrid> grid;
        gc::ui::GridOptions options {};
        bool readOnly = false;
        gc::db::Handler<gc::ui::DataGrid &>::Function colEnter;
        QAbstractButton *escButton = nullptr;
        if (consult && entry) {
            party = entry->findChild<QAbstractButton *>(QStringLiteral("TRFind"));
            ok = entry->findChild<QAbstractButton *>(QStringLiteral("inserachbtn"));
            cancel = entry->findChild<QAbstractButton *>(QStringLiteral("annulachbtn"));
            grid = entry->findChild<gc::ui::DataGrid *>(QStringLiteral("LignesGrid"));
            if (party)
                party->setEnabled(false);
            if (ok)
                ok->setEnabled(false);
            escButton = entry->escButton();
            if (cancel)
                entry->setEscButton(cancel);
            if (grid) {
                options = grid->options();
                readOnly = grid->isReadOnly();
                // The handler is copied before detach so that the same function can be attached
                // again after the run.
                colEnter = grid->onColEnter.function();
                grid->onColEnter.detach();
                grid->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
                grid->setReadOnly(true);
            }
        }
        // The command shows the screen itself, so the consultation settings must be in place
        // before this call and are undone only once it returns.
        const bool ran = gc::core::commands().run(className);
        if (consult && entry) {
            if (party)
                party->setEnabled(true);
            if (ok)
                ok->setEnabled(true);
            entry->setEscButton(escButton);
            if (grid) {
                grid->setOptions(options);
                grid->setReadOnly(readOnly);
                grid->onColEnter.attach(colEnter);
            }
        }
        // A command that did not run counts as cancelled, whatever the form holds.
        if (!ran)
            return int(gc::ui::ModalResult::Cancel);
        // Without its screen to ask, what the user did stands.
        return entry ? entry->modalResult() : int(Ok);
    };
    hooks.previewForm = [](const QString &formClass) {
        auto form = gc::printing::createDocumentForm(formClass, Data1());
        if (!form)
            return;
        // The form must be prepared before it can be previewed; an unknown class gives no form and
        // nothing is shown.
        form->prepare();
        form->preview();
    };
    hooks.showPrintDialog = [](const QString &objectName) {
        if (auto *dialog = startupForm(objectName))
            dialog->showModal();
    };
    // The caller's period is offered in the date boxes and read back after OK, so the user may
    // change it. If a box is missing, the caller's date for that end is returned unchanged.
    hooks.askStatements = [](const QDate &from, const QDate &to) -> std::optional<PartyAccountHooks::Statements> {
        auto *dialog = startupForm(QStringLiteral("PrnDlg31"));
        if (!dialog)
            return std::nullopt;
        auto *dt1 = dialog->findChild<QDateEdit *>(QStringLiteral("dt1"));
        auto *dt2 = dialog->findChild<QDateEdit *>(QStringLiteral("dt2"));
        if (dt1)
            dt1->setDate(from);
        if (dt2)
            dt2->setDate(to);
        if (auto *cdt = dialog->findChild<QAbstractButton *>(QStringLiteral("cdt")))
            cdt->setEnabled(true);
        if (dialog->showModal() != Ok)
            return std::nullopt;
        PartyAccountHooks::Statements s;
        // The four flags are read independently, so several kinds of statement can be asked for at
        // once, or none.
        s.settlements = isChecked(dialog, "ETR");
        s.detailed = isChecked(dialog, "ETRD");
        s.turnover = isChecked(dialog, "CHR");
        s.profits = isChecked(dialog, "Benif");
        s.from = dt1 ? dt1->date() : from;
        s.to = dt2 ? dt2->date() : to;
        return s;
    };
    // The command's success flag is dropped, so the caller is not told whether the report ran.
    hooks.runReport = [](const QString &reportClass) { gc::core::commands().run(reportClass); };
}

} // namespace gc::masterdata
