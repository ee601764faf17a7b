#pragma once
// "Clients", "Fournisseurs" or "Annexes": the list of third parties, the customers, the suppliers
// or the annex outlets, with the detail of the highlighted party, bulk maintenance of the listed
// parties, and the account of the highlighted party (its documents and payment rows, the lines of
// the row in hand, its totals) with the actions on that account.
//
// What the screen asks of other screens goes through replaceable hooks: by default they reach
// the dialogs made at start-up and the entry screens, print forms and statements by their class
// names; tests answer in their place.

#include "core/codes.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TTIERS_TAB1;
}
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QToolButton;

namespace gc::ui {
class DataGrid;
class DBRadioGroup;
} // namespace gc::ui

namespace gc::masterdata {

class PartySide;

// The kind of a new entry in a party's account.
enum class EntryType { Document, CreditNote, Payment };

struct PartyAccountHooks {
    // The type chooser TNumT1: nothing on Cancel.
    std::function<std::optional<EntryType>()> askEntryType;
    // The document-type dialog TNumF1: the sign (BONS.AV) of the document, nothing when not confirmed.
    std::function<std::optional<gc::core::DocSign>()> askDocumentSign;
    // The payment dialog TRegDlg1 on the current statement row; `consult`: read only. Its result.
    std::function<int(bool consult)> showPayment;
    // An entry screen (class name and object name) shown modally on its current document;
    // `consult`: read only. Its modal result.
    std::function<int(const QString &className, const QString &objectName, bool consult)> runEntry;
    // The entry screen's settings made before it is shown: its party button off, the price
    // category of a new document, the party's balance text (empty: left as it is).
    std::function<void(const QString &objectName, bool partyButton, int category, const QString &balance)> prepareEntry;
    // A print form named by its class, prepared and previewed.
    std::function<void(const QString &formClass)> previewForm;
    // A print dialog (object name) shown modally.
    std::function<void(const QString &objectName)> showPrintDialog;
    // The statement dialog TPrnDlg31: the chosen statements and the period, nothing on Cancel.
    struct Statements {
        bool settlements = false, detailed = false, turnover = false, profits = false;
        QDate from, to;
    };
    std::function<std::optional<Statements>(const QDate &from, const QDate &to)> askStatements;
    // A report named by its class.
    std::function<void(const QString &reportClass)> runReport;
};

class TTIERS_TAB1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TTIERS_TAB1(QWidget *parent = nullptr);
    ~TTIERS_TAB1() override;

    PartyAccountHooks hooks;

    QToolButton *FermerBtn, *ActualiserBtn, *SLISTE, *FiltreBtn;
    QLineEdit *Edit1, *Edit2;
    gc::ui::DataGrid *Grid1; // parties
    QMenu *PopupMenu1;
    QFrame *Panel1; // detail panel
    gc::ui::DBRadioGroup *TR, *RadioGroup2;
    QToolButton *NouvBtn, *ModifBtn, *SupprBtn, *OKPanelBtn, *AnnulPanelBtn;
    gc::ui::DataGrid *DBGrid2; // statement
    gc::ui::DataGrid *DBGrid3; // lines of the statement row
    QLineEdit *SOLDE_1, *SOLDE_2;
    QCheckBox *CheckBox1;
    QToolButton *NouveauBtn, *ModifierBtn, *SupprimerBtn, *ImprimerBtn, *EtatsBtn, *ConsulterBtn;

    void FormCreate();
    void FormActivate();
    Q_INVOKABLE void TIERSSourceStateChange();

    // ---- Party side ----
    void FermerClick();
    void ActualiserClick();
    void namesToCapitals();          // F9
    void recomputeBalances();        // Ctrl+F9
    void recomputeRunningBalances(); // F12
    void rewriteOpeningBalances();   // Ctrl+Alt+S
    void webNames(bool everyone);
    void webNamesForPharmacies() { webNames(false); } // Ctrl+Alt+W
    void webNamesForEveryone() { webNames(true); }    // Ctrl+Alt+X
    void linkedParties();                             // Ctrl+Alt+T

    // ---- Account ----
    void NouveauClick();
    void ModifierClick();
    void ConsulterClick();
    void SupprimerClick();
    void ImprimerClick();
    void EtatsClick();
    // The account's totals at today (the footer's class balances).
    void reopenTotals();

    // The BON_ID of the last row created or deleted from this screen.
    int lastRowId() const { return lastRowId_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installDefaultHooks();
    void annexRepair();
    void relocate(bool refreshRecords);
    void splitAndConfirmPayment();
    void newDocument(gc::core::DocKind kind, gc::core::DocSign av);
    void modifyDocument(gc::core::DocKind kind);
    bool passwordAccepted();

    std::unique_ptr<Ui::TTIERS_TAB1> ui;
    std::unique_ptr<PartySide> side_;
    int lastRowId_ = 0;
};

} // namespace gc::masterdata
