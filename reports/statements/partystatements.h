#pragma once
// The other statements of one third party chosen in the statement dialog: the settlement
// statement of a party that is both customer and supplier (TRegsCLFR1), the turnover statement
// (TEtatTR1) and the detailed statement with the article lines (TEFiche1). Each prints the shared
// statement rows TRBONS as the list of third parties filtered them, for the party TIERS rests on.

#include "core/codes.h"
#include "reports/base/listreport.h"

#include "platform/report/reportdata.h"

namespace gc::reports {

// Purchases and sales side by side, with the balance carried from before the period and the
// totals up to today.
class TRegsCLFR1 : public ReportForm {
public:
    explicit TRegsCLFR1(gc::core::TData1 &data);
    void open(std::int64_t party, gc::core::PartyRole tr, const QDate &from, const QDate &to, const QDate &today);
    gc::report::MemoryData &rows() { return *rows_; }
    Report QuickRep1;

private:
    std::unique_ptr<gc::report::MemoryData> rows_, rcc_, rtt_;
};

// The party's documents of the period with their amounts excluding tax, tax, with tax and stamp duty.
class TEtatTR1 : public ReportForm {
public:
    explicit TEtatTR1(gc::core::TData1 &data);
    void open(const QDate &from, const QDate &to);
    gc::report::MemoryData &rows() { return *rows_; }
    Report QuickRep1;

private:
    std::unique_ptr<gc::report::MemoryData> rows_;
};

// The party's settlement rows of the period with running sums, then every article line of its
// documents (ART_TR as the list restricted it), a rule above the first line of each document.
class TEFiche1 : public ReportForm {
public:
    explicit TEFiche1(gc::core::TData1 &data);
    void open(const QDate &from, const QDate &to);
    gc::report::MemoryData &rows() { return *rows_; }
    gc::report::MemoryData &lines() { return *lines_; }
    Report QuickRep1;

private:
    std::unique_ptr<gc::report::MemoryData> rows_, lines_;
};

// Prepares and previews the statement `className` ("TRegs1", "TRegsCLFR1", "TEtatTR1",
// "TEFiche1") over the shared datasets as the list of third parties left them (TIERS on the
// party, TRBONS and ART_TR filtered to the period). False when there is no party.
bool previewPreparedStatement(gc::core::TData1 &data, const QString &className, const QDate &from, const QDate &to,
                              const QDate &today);

} // namespace gc::reports
