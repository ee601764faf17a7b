#pragma once
// "ETAT DES CREANCES ET DETTES" (TRp1) and "IMPRESSION" (TPrnDlg31): what third parties owe and
// are owed: the receivables and debts at a date (TCliDT1) with its dialog TRp1, the settlement
// statement of one party (TRegs1), and the statement print dialog of the list of third parties.

#include "reports/base/listreport.h"

#include "core/codes.h"
#include "platform/report/reportdata.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace gc::reports {

// The parties listed: 0 "Clients", 1 "Fournisseurs + C/F", 2 "Clients + C/F", 3 "Fournisseurs",
// 4 "Tous"; -1 every party, balanced ones included (the global list).
enum class Debtors { Clients = 0, FournisseursCF, ClientsCF, Fournisseurs, Tous, Global = -1 };

class TCliDT1 : public ReportForm {
public:
    explicit TCliDT1(gc::core::TData1 &data);
    // Reads every party's debts and claims up to `date` and keeps those of `which`.
    void open(const QDate &date, Debtors which);
    gc::report::MemoryData &parties() { return *rows_; }
    gc::Money totalDette() const { return dette_; }
    gc::Money totalCreance() const { return creance_; }
    Report QuickRep1;

private:
    std::unique_ptr<gc::report::MemoryData> rows_;
    gc::Money dette_, creance_;
};

// The date and the parties of the receivables list; "Aperçu" previews and the dialog stays open.
class TRp1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TRp1(QWidget *parent = nullptr);
    gc::ui::DatePicker *dt1 = nullptr;
    gc::ui::DBRadioGroup *RadioGroup1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    // Empties the search boxes of the article and party screens before each list.
    std::function<void()> clearSearches;
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *e) override;
};

// Prepares and previews the receivables list of `date` (the dialog's and the global item's step).
void previewDebtors(gc::core::TData1 &data, const QDate &date, Debtors which);

} // namespace gc::reports

namespace gc::reports {

// ---- Settlement statement of one party ----
// The party's documents and payment rows of a period (the shared statement rows, as the list of
// third parties filtered them), with the balance carried from before the period, the running
// overdue total and the totals up to today.
class TRegs1 : public ReportForm {
public:
    explicit TRegs1(gc::core::TData1 &data);
    // Reads the opening line (RCC) at `from`, the totals (RTT) at `today`, and the statement
    // rows of the shared TRBONS as they stand (the caller filtered them to the period).
    void open(std::int64_t party, gc::core::PartyRole tr, const QDate &from, const QDate &to, const QDate &today);
    gc::report::MemoryData &rows() { return *rows_; }
    gc::report::MemoryData &opening() { return *rcc_; }
    gc::report::MemoryData &totals() { return *rtt_; }
    // The special sub-total layout ("Spécial" column, recap of the sub-totals) was chosen.
    bool special() const { return special_; }
    Report QuickRep1;

private:
    std::unique_ptr<gc::report::MemoryData> rows_, rcc_, rtt_;
    bool special_ = false;
};

// What the list of third parties does on "Etat des Réglements" for its current party: unpaid
// parts brought up to date, statement rows of the period, the statement previewed; the party
// list and the statement rows are given back as they were, whatever happens.
void previewSettlements(gc::core::TData1 &data, const QDate &from, const QDate &to, const QDate &today);
// The same for any statement of the dialog ("TRegs1", "TRegsCLFR1", "TEtatTR1", "TEFiche1"):
// the party list restricted to the party, the statement rows (and for the detailed statement the
// article lines) restricted to the period, then given back as they were.
void previewStatement(gc::core::TData1 &data, const QString &className, const QDate &from, const QDate &to,
                      const QDate &today);

// The statement print dialog of the list of third parties.
class TPrnDlg31 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TPrnDlg31(QWidget *parent = nullptr);
    QRadioButton *ETR = nullptr, *ETRD = nullptr, *CHR = nullptr, *Benif = nullptr, *RP = nullptr;
    QRadioButton *Tout = nullptr, *cmt = nullptr, *cdt = nullptr;
    QComboBox *mt = nullptr;
    gc::ui::DatePicker *dt1 = nullptr;
    gc::ui::DatePicker *dt2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    std::function<QDate()> today;                 // default: the system date
    std::function<int()> fiscalYear;              // default: SOCIETE.ANNEE
    std::function<gc::core::UserType()> userType; // default: an administrator
    void FormActivate();
    void cmtClick();
    void mtChange();

protected:
    void showEvent(QShowEvent *e) override;
};

} // namespace gc::reports
