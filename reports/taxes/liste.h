#pragma once
// The ETAT 104 (customers or suppliers with their sales or purchases of a period, totals
// carried from page to page), its opening-balance check, and the contact list of parties.

#include "core/codes.h"
#include "platform/db/connection.h"
#include "platform/report/reportdata.h"
#include "reports/base/listreport.h"

namespace gc::reports {

class TListe1 : public ReportForm {
public:
    // `kind`: the document kind listed, DocKind::Sale (to customers) or DocKind::Purchase (from
    // suppliers).
    explicit TListe1(gc::core::TData1 &data, gc::core::DocKind kind = gc::core::DocKind::Sale);

    gc::db::Dataset &LISTE;
    Report QuickRep1; // the ETAT 104
    Report QuickRep2; // the opening-balance check

    // Opens LISTE for the period with the driver's order line, then reads its rows with the
    // computed fields (NO, CODE, ADRESSEACTIVITE, MONT_TVA2) into `rows`, which the report and
    // the Excel export walk.
    void open(const QDate &from, const QDate &to, const QString &orderLine);
    gc::report::MemoryData &rows() { return *rows_; }
    gc::Money totalHT() const { return totalHT_; }
    gc::Money totalTTC() const { return totalTTC_; }

    // Opening balances: the archive's closing balances against this year's opening documents.
    gc::db::Connection FBConnection1;
    // Connects to the archive of `year` under `root`, or of the year before when that fails.
    void openArchive(const QString &root, int year, int folderId);
    // Fills the check for customers (`tr` PartyRole::Customer) or suppliers (PartyRole::Supplier).
    void openBalances(gc::core::PartyRole tr);
    gc::report::MemoryData &balances() { return *balances_; }

private:
    void buildEtat104();
    void buildBalances();
    gc::core::DocKind kind_;
    std::unique_ptr<gc::report::MemoryData> rows_;
    std::unique_ptr<gc::report::MemoryData> balances_;
    gc::Money totalHT_, totalTTC_;
};

// The contact list of the shared third parties, as the driver filtered them.
class TLISTE21 : public ReportForm {
public:
    explicit TLISTE21(gc::core::TData1 &data);
    Report QuickRep1;
};

} // namespace gc::reports
