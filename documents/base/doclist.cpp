/*
 * Drives a list of documents: a header grid, its lines, and the commands to create, consult,
 * modify, delete, renumber and print them. One class serves sales, purchases, production and side
 * documents; the Kind given at construction selects the datasets of the data module and the entry
 * screen. Commands reach other screens through the replaceable functions in hooks. The list shares
 * its datasets with the entry screen, so a command notes the document's id first and finds its row
 * again afterwards. A modification follows a strict order: mark the document, record the undo
 * script, edit, then undo unless confirmed, and release the mark last.
 */
#include "documents/base/doclist.h"
#include "documents/base/entryscreen.h"
#include "documents/base/listcommands.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/documentops.h"
#include "core/schema/columns.h"
#include "core/screens/impbons.h"
#include "core/session/loginstate.h"
#include "core/undo/interrupted.h"
#include "core/undo/undoscript.h"
#include "documents/dialogs/numf.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/os/termination.h"
#include "platform/ui/application.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/form.h"
#include "printing/frame/documentform.h"
#include "printing/frame/tprndlg11.h"
#include "printing/frame/tprndlg21.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace gc::documents {

using gc::db::Dataset;
using gc::db::Value;

namespace {

// The entry screen put in read-only form for a consultation, and back.
class ConsultSettings {
public:
    // Finds the controls by object name. One that the entry screen lacks leaves its pointer null,
    // and the destructor then skips it, so the same class serves entry screens with different
    // controls.
    explicit ConsultSettings(gc::ui::Form *entry) : entry_(entry)
    {
        if (!entry_)
            return;
        if ((picker_ = entry_->findChild<QAbstractButton *>(QStringLiteral("TRFind"))))
            picker_->setEnabled(false);
        if ((grid_ = entry_->findChild<gc::ui::DataGrid *>(QStringLiteral("LignesGrid")))) {
            options_ = grid_->options();
            readOnly_ = grid_->isReadOnly();
            // The handler is kept before it is detached, so that moving between columns triggers
            // nothing during the consultation and the destructor can put it back.
            colEnter_ = grid_->onColEnter.function();
            grid_->onColEnter.detach();
            grid_->setOptions(gc::ui::consultationOptions());
            grid_->setReadOnly(true);
        }
        if ((ok_ = entry_->findChild<QAbstractButton *>(QStringLiteral("inserachbtn"))))
            ok_->setEnabled(false);
        // Remembered before the cancel button takes over the Esc key. Without a cancel button the
        // Esc button stays as it is, and the destructor merely sets the same one again.
        esc_ = entry_->escButton();
        if (auto *cancel = entry_->findChild<QAbstractButton *>(QStringLiteral("annulachbtn")))
            entry_->setEscButton(cancel);
    }
    // Runs when the showEntry hook returns, thus after the modal screen has closed, and also when
    // it is left by an exception. The entry screen is reused, so a later modification must not
    // find it still read-only.
    ~ConsultSettings()
    {
        if (!entry_)
            return;
        if (picker_)
            picker_->setEnabled(true);
        if (grid_) {
            grid_->setOptions(options_);
            grid_->setReadOnly(readOnly_);
            grid_->onColEnter = colEnter_;
        }
        if (ok_)
            ok_->setEnabled(true);
        entry_->setEscButton(esc_);
    }

private:
    // Not owned: the entry screen must outlive this object.
    gc::ui::Form *entry_;
    QAbstractButton *picker_ = nullptr;
    QAbstractButton *ok_ = nullptr;
    QAbstractButton *esc_ = nullptr;
    gc::ui::DataGrid *grid_ = nullptr;
    gc::ui::GridOptions options_;
    bool readOnly_ = false;
    std::function<void(gc::ui::DataGrid &)> colEnter_;
};

} // namespace

QString balanceText(gc::Money amount) { return amount.format(gc::kAmountMask); }

// The default hooks are installed before anything can call them, and can be replaced once the list
// is built. The grids are bound here only if the data module already exists; otherwise bindData()
// has to be called later.
DocumentList::DocumentList(const Kind &kind, QWidget *parent) : ListScreen(parent), kind_(kind)
{
    setObjectName(QString::fromLatin1(kind.formName));
    installDefaultHooks();
    onNumberSearch = [this](const QString &digits) { NumberSearch(digits); };
    onActivate = [this](gc::ui::Form &) {
        alignColumns();
        paintAndFocus();
    };
    gc::ui::setClickHandler(refreshButton, [this] { gc::hooks::guarded([this] { RefreshClick(); }); });
    if (gc::core::hasData1())
        bindData();
}

DocumentList::~DocumentList() = default;

gc::core::TData1 &DocumentList::data() const { return gc::core::Data1(); }
// The list shows the documents its entry screen edits.
static DocumentDatasets listDatasets(const DocumentList::Kind &kind)
{
    // Production is tested first and so wins over the sales flag and the side kind. Without a side
    // kind, the sales flag alone decides.
    if (kind.production)
        return datasetsOf(EntryKind::Production);
    if (!kind.sideKind)
        return datasetsOf(kind.sales ? EntryKind::Sale : EntryKind::Purchase);
    switch (*kind.sideKind) {
    case gc::core::SideKind::Order: return datasetsOf(EntryKind::Order);
    case gc::core::SideKind::DeliveryNote: return datasetsOf(EntryKind::DeliveryNote);
    case gc::core::SideKind::Quote: return datasetsOf(EntryKind::Quote);
    }
    // Reached only by a side kind outside the three cases above.
    return datasetsOf(kind.sales ? EntryKind::Sale : EntryKind::Purchase);
}
// The table holds pointers to members, applied to the data module at each call: nothing is cached,
// and header, lines and their sources come from the same entry of the table.
Dataset &DocumentList::header() const { return data().*listDatasets(kind_).header; }
Dataset &DocumentList::lines() const { return data().*listDatasets(kind_).lines; }
gc::db::DataSource &DocumentList::headerSource() const { return data().*listDatasets(kind_).headerSource; }
gc::db::DataSource &DocumentList::linesSource() const { return data().*listDatasets(kind_).linesSource; }

void DocumentList::bindData()
{
    MaitreGrid->setDataSource(&headerSource());
    LignesGrid->setDataSource(&linesSource());
}

void DocumentList::installDefaultHooks()
{
    hooks.askSign = [this]() -> std::optional<int> {
        TNumF1 *dialog = gc::ui::startupForm<TNumF1>(QStringLiteral("NumF1"));
        // Owns the dialog only when no startup form exists. It is declared outside the block below
        // because the dialog is still read after it closes.
        std::unique_ptr<TNumF1> own;
        if (!dialog) {
            own = std::make_unique<TNumF1>(this);
            dialog = own.get();
        }
        // No value means the question was cancelled; NewClick() then creates nothing.
        if (dialog->showModal() != gc::ui::ModalResult::Ok)
            return std::nullopt;
        return dialog->chosenAv();
    };
    hooks.showEntry = [this](bool consult) {
        auto *entry = gc::ui::startupForm<gc::ui::Form>(QString::fromLatin1(kind_.entryScreen));
        // A missing entry screen counts as a cancel, so that ModifyClick() undoes the edit it had
        // prepared.
        if (!entry)
            return gc::ui::ModalResult::Cancel;
        // Filled for a consultation only; it lives until the modal call below has returned.
        std::optional<ConsultSettings> settings;
        if (consult)
            settings.emplace(entry);
        return entry->showModal();
    };
    hooks.setEntryBalance = [this](const QString &text) {
        auto *entry = gc::ui::startupForm<gc::ui::Form>(QString::fromLatin1(kind_.entryScreen));
        if (!entry)
            return;
        // Depending on the entry screen, the balance box is a line edit or a label of the same
        // name.
        if (auto *box = entry->findChild<QLineEdit *>(QStringLiteral("TRSolde")))
            box->setText(text);
        else if (auto *label = entry->findChild<QLabel *>(QStringLiteral("TRSolde")))
            label->setText(text);
    };
    hooks.setEditMode = [](const QString &mode) { gc::core::loginState().EditMode = mode; };
    hooks.showPrintHistory = [this](int bonId) {
        gc::core::TIMPBONS1 dialog(this, bonId);
        dialog.showModal();
    };
    hooks.showSalesPrintDialog = [] {
        // Shown without waiting, unlike the purchase dialog below, whose result the caller gets.
        if (auto *dialog = gc::ui::startupForm<gc::printing::TPrnDlg21>(QStringLiteral("PrnDlg21"))) {
            dialog->show();
            dialog->raise();
        }
    };
    hooks.askPurchasePrint = [] {
        auto *dialog = gc::ui::startupForm<gc::printing::TPrnDlg11>(QStringLiteral("PrnDlg11"));
        return dialog ? dialog->showModal() : gc::ui::ModalResult::Cancel;
    };
    hooks.copies = [] {
        auto *dialog = gc::ui::startupForm<gc::printing::TPrnDlg21>(QStringLiteral("PrnDlg21"));
        auto *box = dialog ? dialog->findChild<QSpinBox *>(QStringLiteral("ticket")) : nullptr;
        // One copy when the dialog or its box does not exist.
        return box ? box->value() : 1;
    };
    hooks.runReport = [](const QString &formName, ReportRun run, int copies) {
        auto form = gc::printing::createDocumentForm(formName, gc::core::Data1());
        // An unknown form name prints nothing. The number of copies is set before the form is
        // prepared.
        if (!form)
            return;
        form->setCopies(copies);
        form->prepare();
        if (run == ReportRun::Preview)
            form->preview();
        else
            form->print();
    };
}

void DocumentList::setEditMode(const QString &mode)
{
    if (hooks.setEditMode)
        hooks.setEditMode(mode);
}

// Gives 0 for a closed or empty list, which relocate() takes as no document.
int DocumentList::currentId() const
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return 0;
    return int(h.fieldByName(tbl::Bons::BonId).asInteger());
}

// Puts the cursor back on a document by its id. With id 0, or when the row is gone or filtered
// out, it goes to the last row: after document 17 is deleted, relocate(17) ends there.
void DocumentList::relocate(int bonId)
{
    Dataset &h = header();
    if (!h.active())
        return;
    if (bonId == 0 || !h.locate(tbl::Bons::BonId, Value(bonId)))
        h.last();
}

// A column the dataset does not have reads as 0, so that datasets with different columns can share
// the callers.
int fieldInt(const Dataset &ds, const char *name)
{
    gc::db::Field *f = ds.findField(QString::fromLatin1(name));
    return f ? int(f->asInteger()) : 0;
}

gc::core::Company DocumentList::company() const { return gc::core::Company(data()); }

int DocumentList::runEntry(bool consult)
{
    gc::db::DataSource &hs = headerSource();
    gc::db::DataSource &ls = linesSource();
    hs.setAutoEdit(!consult);
    ls.setAutoEdit(!consult);
    // Switches automatic editing back on at exit, whatever it was before and even if the screen
    // throws. showEntry() instead gives back the values it found.
    const gc::db::RestoreOnExit restore([&hs, &ls] {
        hs.setAutoEdit(true);
        ls.setAutoEdit(true);
    });
    return hooks.showEntry ? hooks.showEntry(consult) : gc::ui::ModalResult::Cancel;
}

// True means that the user confirmed and nothing was thrown, not that the row is gone: a refused
// deletion puts the cursor back on the document and also returns true.
bool DocumentList::deleteCurrentAsked(const QString &question)
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return false;
    const int id = currentId();
    if (!gc::hooks::askDestructive(question))
        return false;
    try {
        if (!h.deleteRecord())
            relocate(id);
    } catch (...) {
        relocate(id);
        throw;
    }
    return true;
}

// Commits the pending side-document changes, or undoes them and says so. `refused` replaces only
// the start of the message; the part about the database's refusal always follows. Errors other
// than database errors pass through to the caller.
bool DocumentList::commitSideDocuments(const QString &refused)
{
    try {
        data().commitSideDocuments();
        return true;
    } catch (const gc::db::Error &) {
        // What the database would not keep is undone, so that the list shows what is stored.
        try {
            data().rollbackSideDocuments();
        } catch (const gc::db::Error &) {
            // the refusal is what the user is told
        }
        gc::hooks::showError(
            (refused.isEmpty() ? QStringLiteral("Les changements n'ont pas pu être enregistrés") : refused)
            + QStringLiteral(" : refus de la base de données. Rien n'a été changé."));
        return false;
    }
}

// Shorter than ConsultClick(): the document is shown as the list holds it, without rereading it or
// changing the edit mode.
void DocumentList::consultCurrent()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    // Taken before the entry screen opens, since that screen works on the same dataset and may
    // move its cursor.
    const int id = currentId();
    runEntry(true);
    relocate(id);
}

Qt::Alignment DocumentList::nameAlignment() const
{
    return (company().namesRightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The two marks are independent, so a free-units line with a negative stock gets red text on the
// tinted background. A stock of exactly 0 stays in the normal colour, as does a dataset without
// the stock column.
void DocumentList::styleDocumentLine(const Dataset &ds, const QString &stockField, gc::ui::CellStyle &style)
{
    if (gc::db::Field *f = ds.findField(stockField); f && f->asFloat() < 0)
        style.foreground = QColor(0xFF, 0x00, 0x00);
    if (gc::core::fromCode<gc::core::LineState>(fieldInt(ds, "ST")) == gc::core::LineState::FreeUnits)
        style.background = QColor(0xF7, 0xFA, 0xF1);
}

void DocumentList::report(const QString &form, ReportRun run, int copies)
{
    if (hooks.runReport)
        hooks.runReport(form, run, copies);
}

// Rereads one row of the parties' list so that it shows the balance as now stored. An id that is
// not found, such as the 0 of an empty list, changes nothing. The cursor of that list moves to the
// party.
void DocumentList::refreshParty(int tiereId)
{
    Dataset &tiers = data().TIERS;
    if (tiers.active() && tiers.locate(tbl::Bons::TiereId, Value(tiereId)))
        tiers.refreshRecord();
}

int DocumentList::showEntry(bool consult)
{
    // A consultation does not start editing when a key is typed in the entry screen.
    gc::db::DataSource &hs = headerSource();
    gc::db::DataSource &ls = linesSource();
    // Both flags are read before they are changed and captured by value, so the exit restores
    // exactly what was there. An ordinary entry leaves them alone.
    const bool headerAuto = hs.autoEdit(), linesAuto = ls.autoEdit();
    if (consult) {
        hs.setAutoEdit(false);
        ls.setAutoEdit(false);
    }
    const gc::db::RestoreOnExit restore([&hs, &ls, headerAuto, linesAuto, consult] {
        if (consult) {
            hs.setAutoEdit(headerAuto);
            ls.setAutoEdit(linesAuto);
        }
    });
    return hooks.showEntry ? hooks.showEntry(consult) : gc::ui::ModalResult::Cancel;
}

// ---- Commands ----

void DocumentList::NewClick()
{
    gc::core::TData1 &d = data();
    d.FBConnection1.setAutoCommit(true);
    const std::optional<int> sign = hooks.askSign ? hooks.askSign() : std::nullopt;
    if (!sign)
        return;
    setEditMode(QStringLiteral("INSERT"));
    Dataset &h = header();
    // The data module's new-record rule gives the other columns (kind, state, date, time,
    // user, workstation, payment mode, observation, delivered flag).
    if (!h.insert())
        return;
    h.fieldByName(tbl::Bons::Av).setAsInteger(*sign);
    // The header is posted before the entry screen opens, so that the screen starts on an existing
    // row. A refused insert or post ends the command here.
    if (!h.post())
        return;
    // An article filter left by another screen would hide articles from the entry.
    d.ARTICLES.setFilter(QString());
    if (d.ARTICLES.active())
        d.ARTICLES.refresh();
    // The party is read only now because it is chosen in the entry screen; the row posted above
    // did not receive one here.
    if (showEntry(false) == gc::ui::ModalResult::Ok && h.active() && !h.isEmpty())
        refreshParty(int(h.fieldByName(tbl::Bons::TiereId).asInteger()));
}

void DocumentList::ConsultClick()
{
    data().FBConnection1.setAutoCommit(true);
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    setEditMode(QStringLiteral("EDIT"));
    const int id = currentId();
    // Header and lines are reread so that the consultation shows what is stored, including changes
    // made on other workstations since the list was loaded.
    h.refreshRecord();
    lines().refresh();
    showEntry(true);
    relocate(id);
}

// Records the state a cancel returns to, so it must run before the first change of the edit. For a
// purchase the expiry dates are kept first: the script is built from the stored lines and restores
// them with those dates.
void DocumentList::recordUndo(int bonId)
{
    gc::core::TData1 &d = data();
    if (!kind_.sales) {
        // A purchase keeps on each line the expiry date its article had when the edit began.
        gc::core::keepArticleExpiryDates(d, bonId);
        lines().refresh();
    }
    gc::core::undo::record(d, bonId, gc::core::undo::Script::Opening);
}

// Common start of a modification: returns the document's id after rereading it, or nothing when
// there is no current row. The reread matters because the checks that follow, such as the
// validation stage, use these fields.
std::optional<int> DocumentList::reopenForModify()
{
    data().FBConnection1.setAutoCommit(true);
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return std::nullopt;
    const int id = currentId();
    setEditMode(QStringLiteral("EDIT"));
    h.refreshRecord();
    lines().refresh();
    return id;
}

void DocumentList::ModifyClick()
{
    gc::core::TData1 &d = data();
    const std::optional<int> current = reopenForModify();
    if (!current)
        return;
    const int id = *current;
    Dataset &h = header();

    // One workstation at a time: another's cancel would bring back what it saw over this one's
    // confirmed change.
    // An administrator may release the mark of a workstation that never came back.
    if (!gc::core::undo::markForModification(d, id, gc::core::loginState().isAdministrator()))
        return;
    // Declared before the password question, so that a refusal there releases the mark too. Being
    // the first guard declared it is also the last to run, after the undo and the final refreshes:
    // no other workstation can take the document while it is being put back.
    const gc::db::RestoreOnExit releaseMark([&d, id] {
        // The system ending the program mid-modification: the mark and its undo stay, and the
        // next sign-in of this workstation offers to undo or keep the modification.
        if (gc::os::endRequested())
            return;
        try {
            gc::core::clearDocumentModified(d.FBConnection1, id, d.pcName());
        } catch (const gc::db::Error &) {
            // Cleared at this workstation's next sign-in.
        }
    });

    // Sales: every validated stage needs the company password; purchases: stage 1 only.
    const std::int64_t valid = h.fieldByName(tbl::Bons::Valid).asInteger();
    if (kind_.sales ? valid >= 1 : valid == 1) {
        if (!companyPasswordTyped(data()))
            return;
    }

    const int tiere = int(h.fieldByName(tbl::Bons::TiereId).asInteger());
    Dataset &tiers = d.TIERS;
    // Shown when the parties' list is closed or does not hold this party.
    QString balance = QStringLiteral("0.00");
    if (tiers.active() && tiers.locate(tbl::Bons::TiereId, Value(tiere)))
        balance = balanceText(tiers.fieldByName(QStringLiteral("SOLDES")).asMoney());
    if (hooks.setEntryBalance)
        hooks.setEntryBalance(balance);

    // recordUndo() fills these two lists with the articles and quantities of the lines. They
    // describe this edit only and are emptied however the command ends.
    const gc::db::RestoreOnExit clearArrays([&d] {
        d.EditArtIds.clear();
        d.EditQuantities.clear();
    });
    // After the password, so that a refusal records nothing, and before the status is emptied
    // below, so that the script holds the original status.
    recordUndo(id);
    d.ARTICLES.setFilter(QString());
    if (d.ARTICLES.active())
        d.ARTICLES.refresh();
    if (kind_.sales) {
        // The status is emptied while the document is edited; the undo script brings it back.
        h.edit();
        h.fieldByName(tbl::Bons::Status).setAsString(QString());
        h.post();
    }

    // Confirmed: only the party's balance needs rereading. Otherwise the script in IBCSQL1 is run;
    // if a Save in the entry screen replaced the opening script by its checkpoint, the document
    // goes back to that checkpoint. When the system is ending the program neither happens, and the
    // mark stays with its undo for the next sign-in.
    if (showEntry(false) == gc::ui::ModalResult::Ok) {
        refreshParty(tiere);
    } else if (!gc::os::endRequested()) {
        gc::core::undo::run(d.IBCSQL1, d.FBConnection1);
    }
    // The undo script works directly in the database, deleting the lines and inserting them again
    // with new ids, so both datasets are reread. The header is placed first because the lines
    // belong to it.
    h.refresh();
    relocate(id);
    lines().refresh();
    // The customer may have been changed in the entry screen. The refresh above was for the one
    // the document had before; this one is for the one it has now.
    if (kind_.sales)
        refreshParty(int(h.fieldByName(tbl::Bons::TiereId).asInteger()));
}

void DocumentList::DeleteClick()
{
    gc::core::TData1 &d = data();
    d.FBConnection1.setAutoCommit(true);
    Dataset &h = header();
    const QString number = h.active() && !h.isEmpty() ? h.fieldByName(tbl::Bons::BonNum).displayText() : QString();
    if (!gc::hooks::askDestructive(QStringLiteral("Suprimer le Bon n° ") + number + QStringLiteral(" ?")))
        return;
    if (!h.active())
        return;
    const int id = currentId();
    // Read before the deletion, when the row still exists: the party's balance is refreshed
    // afterwards from this id.
    const int tiere = h.isEmpty() ? 0 : int(h.fieldByName(tbl::Bons::TiereId).asInteger());
    try {
        if (!h.deleteRecord()) {
            relocate(id); // refused: the rule has said why
            return;
        }
        h.refresh();
        if (d.ARTICLES.active())
            d.ARTICLES.refresh();
        refreshParty(tiere);
    } catch (...) {
        // An error during the deletion or the rereads still leaves the cursor on the document, if
        // it exists, before the error goes on to the caller.
        relocate(id);
        throw;
    }
}

void DocumentList::RefreshClick()
{
    gc::core::TData1 &d = data();
    const int numberColumn = [&] {
        for (int i = 0; i < MaitreGrid->columnCount(); ++i)
            if (MaitreGrid->column(i).fieldName() == QLatin1String(tbl::Bons::BonNum))
                return i;
        return -1;
    }();
    // The last column stands in when there is no USER column.
    int userColumn = MaitreGrid->columnCount() - 1;
    for (int i = 0; i < MaitreGrid->columnCount(); ++i)
        if (MaitreGrid->column(i).fieldName() == QLatin1String("USER"))
            userColumn = i;
    // Puts the ascending mark on the number column and clears the others up to the user column.
    // With BON_NUM at 0 and USER at 6, column 0 is marked, 1 to 6 are cleared and any column after
    // 6 is left alone.
    for (int i = 0; i <= userColumn; ++i)
        MaitreGrid->setSortMark(i, i == numberColumn ? std::optional<Qt::SortOrder>(Qt::AscendingOrder) : std::nullopt);

    Dataset &h = header();
    // Noted before the filters go, because removing them can move the cursor.
    const int id = currentId();
    if (!h.filter().isEmpty())
        h.setFilter(QString());
    // This filter is applied by the server, so it must be cleared before the refresh below for the
    // hidden documents to come back.
    gc::core::clearDocumentTextFilter(h);
    if (h.active()) {
        h.refresh();
        lines().refresh();
        relocate(id);
    }
    d.ARTICLES.setFilter(QString());
    if (d.ARTICLES.active())
        d.ARTICLES.refresh();
    if (d.TIERS.active())
        d.TIERS.refresh();
}

void DocumentList::PrintHistoryClick()
{
    if (hooks.showPrintHistory)
        hooks.showPrintHistory(currentId());
}

// Looks at the filter's text, not at whether it is switched on, and at the server's text filter as
// well.
bool DocumentList::narrowed() const { return !header().filter().isEmpty() || gc::core::hasServerTextFilter(header()); }

void DocumentList::RenumberClick()
{
    if (!kind_.tp)
        return; // side documents are numbered apart
    if (narrowed()) {
        gc::hooks::showError(QStringLiteral("Renumérotation impossible : enlevez d'abord le filtre ou la vue."));
        return;
    }
    if (const QString refusal = gc::core::renumberingRefusal(data(), *kind_.tp); !refusal.isEmpty()) {
        gc::hooks::showError(refusal);
        return;
    }
    if (!gc::hooks::askOverwrite(
            QStringLiteral("Renuméroter tous les bons de la liste (1, 2, 3...) dans l'ordre de leurs "
                           "numéros ?")))
        return;
    // The id does not follow the number, so the same document is found again under its new number.
    const int id = currentId();
    gc::core::renumberDocuments(data(), *kind_.tp);
    header().refresh();
    relocate(id);
}

// Text that is not a whole number within 64 bits, the empty text included, leaves the cursor where
// it is.
void DocumentList::NumberSearch(const QString &digits)
{
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (ok && header().active())
        header().locate(tbl::Bons::BonNum, Value(std::int64_t(n)));
}

// Runs `print` with the list reduced to the current document. The work must be finished when
// `print` returns, since the filter is lifted at once; a form that read its data later would see
// the whole list.
void DocumentList::withDocumentOnly(const std::function<void()> &print)
{
    Dataset &h = header();
    const int id = currentId();
    // The filter is switched on here: the quotes' and orders' datasets leave it off, and a
    // form would run over every document of the list. The list's own filter comes back after.
    const gc::db::RestoreOnExit back([this, &h, id, filter = h.filter(), filtered = h.filtered()] {
        // The old filter comes back before the cursor is placed, so that the document is searched
        // for in the list as it was.
        h.setFilter(filter);
        h.setFiltered(filtered);
        relocate(id);
    });
    // For document 42 the filter is BON_ID=42. It replaces the list's own filter instead of adding
    // to it.
    h.setFilter(QStringLiteral("BON_ID=%1").arg(id));
    h.setFiltered(true);
    print();
}

} // namespace gc::documents
