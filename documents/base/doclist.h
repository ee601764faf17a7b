#pragma once
// The lists of stock-moving documents (sales, purchases): the list-screen base bound to a
// header dataset and its lines, with the commands both lists share: new, consult, modify with
// undo, delete, refresh, number search, print history and renumbering. Each list is this plus
// its columns, keys, colours and its own commands.
//
// What the list asks of other screens goes through replaceable hooks (the dialogs, the entry
// screen, the print dialogs and report forms, the main window's edit mode): by default they
// reach the screens made at start-up; tests answer in their place.

#include "core/codes.h"
#include "core/company.h"
#include "platform/base/money.h"
#include "platform/ui/listscreen.h"

#include <QString>
#include <functional>
#include <optional>

namespace gc::core {
class TData1;
}
namespace gc::db {
class Dataset;
class DataSource;
} // namespace gc::db
namespace gc::ui {
struct CellStyle;
}

namespace gc::documents {

// How a report form is run from a list.
enum class ReportRun { Preview, Print };

struct DocumentListHooks {
    // The document-type dialog TNumF1: 1 or -1, nothing when not confirmed.
    std::function<std::optional<int>()> askSign;
    // The list's entry screen shown modally on the current document; its modal result.
    // `consult`: opened for reading only.
    std::function<int(bool consult)> showEntry;
    // The entry screen's balance box TRSolde.
    std::function<void(const QString &)> setEntryBalance;
    // The main window's EditMode ("INSERT" or "EDIT").
    std::function<void(const QString &)> setEditMode;
    // The print history of a document (TIMPBONS1, modal).
    std::function<void(int bonId)> showPrintHistory;
    // The sales print dialog TPrnDlg21, not modal.
    std::function<void()> showSalesPrintDialog;
    // The purchase print dialog TPrnDlg11, modal: its result (Ok: preview, Print: print).
    std::function<int()> askPurchasePrint;
    // The copy count of the sales print dialog ("Copies :", its box `ticket`).
    std::function<int()> copies;
    // A report form, named by its class, created, run and released.
    std::function<void(const QString &form, ReportRun run, int copies)> runReport;
};

class DocumentList : public gc::ui::ListScreen {
    Q_OBJECT
public:
    struct Kind {
        const char *formName;                   // "VEN_TAB1"
        std::optional<gc::core::DocKind> tp {}; // BONS.TP of the documents listed; none for side documents
        bool sales;
        const char *entryScreen;                       // object name of the entry screen ("VENTES1")
        std::optional<gc::core::SideKind> sideKind {}; // side documents: OTHERS.TP
        bool production = false; // production notes (PROD, PROD_LIG) instead of sales or purchases
    };
    DocumentList(const Kind &kind, QWidget *parent);
    ~DocumentList() override;

    DocumentListHooks hooks;

    gc::core::TData1 &data() const;
    gc::db::Dataset &header() const;
    gc::db::Dataset &lines() const;
    gc::db::DataSource &headerSource() const;
    gc::db::DataSource &linesSource() const;

    // ---- Commands shared by both lists ----
    void NewClick(); // F1
    void ConsultClick();
    void ModifyClick();       // F3: modify with undo
    void DeleteClick();       // F4
    void RefreshClick();      // "ACTUALISER"
    void PrintHistoryClick(); // F9
    void RenumberClick();     // Ctrl+Shift+F9
    void NumberSearch(const QString &digits);

    // The current document's id, 0 on an empty list.
    int currentId() const;
    // Goes back to a document; to the last one when it is gone.
    void relocate(int bonId);
    // Binds the grids to the data module's sources (done at creation when the module exists).
    void bindData();

protected:
    // The document grid's client filter or a view is on.
    virtual bool narrowed() const;
    // Right-aligns the name columns when the company record's PRM is 1.
    virtual void alignColumns() = 0;
    // Runs `print` with the header restricted to the current document, whichever dataset the
    // list shows, then gives the list back its own filter and returns to the document.
    void withDocumentOnly(const std::function<void()> &print);
    // The folder's company settings.
    gc::core::Company company() const;
    // The entry screen shown on the current document, its sources editing unless `consult`;
    // the sources edit again afterwards. The screen's modal result.
    int runEntry(bool consult);
    // Deletes the current document once the user agrees to `question`, back on it when the
    // delete fails; false when there was nothing to delete or the user declined.
    bool deleteCurrentAsked(const QString &question);
    // Keeps what is pending in the side-document transaction; a refused commit is undone and
    // told to the user in French (`refused` says what was not kept) rather than passed over.
    // False when refused.
    bool commitSideDocuments(const QString &refused = {});
    // The entry screen shown for reading on the current document, the list back on it
    // afterwards; nothing on an empty list.
    void consultCurrent();
    // The current document read again, with its lines, for a modification, the edit mode set;
    // its id, or nothing on an empty list.
    std::optional<int> reopenForModify();
    // The alignment of the name columns: right when the company record's PRM is 1.
    Qt::Alignment nameAlignment() const;
    // Paints a line of the document grid: red when `stockField` is negative, free units shaded.
    static void styleDocumentLine(const gc::db::Dataset &ds, const QString &stockField, gc::ui::CellStyle &style);
    void report(const QString &form, ReportRun run, int copies = 1);

    Kind kind_;

private:
    void installDefaultHooks();
    void setEditMode(const QString &mode);
    void refreshParty(int tiereId);
    void recordUndo(int bonId);
    int showEntry(bool consult);
};

// A row's integer field, 0 when the field is missing.
int fieldInt(const gc::db::Dataset &ds, const char *name);

// A balance as the entry screens show it, in the amount mask (gc::kAmountMask).
QString balanceText(gc::Money amount);

} // namespace gc::documents
