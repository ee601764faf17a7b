#pragma once
// The document journals (TJour1 portrait, TJour21 landscape with gross amount and discount),
// the regional sales journal (TJourG1) and the payments journal (TJourR1).

#include "core/codes.h"
#include "core/privacy.h"
#include "core/schema/columns.h"
#include "reports/base/listreport.h"

#include <array>

namespace gc::reports {

// The documents a journal lists, read by its form over the period on the server.
struct JournalRows {
    gc::core::DocKind tp = gc::core::DocKind::Sale; // Purchase, Sale, Counter or Annex
    QDate from, to;
    int liv = 0;           // 0 all, 1 delivered (LIVRED<>0), 2 not delivered (LIVRED<>1)
    bool invoiced = false; // FACTURED=1, instead of the delivery choice
    // A private user's own sales only.
    gc::core::SalesPrivacy privacy;
};

class TJour1 : public ReportForm {
public:
    explicit TJour1(gc::core::TData1 &data, bool wide = false);

    // Opens the form's own read of the documents, named like the shared dataset of the kind
    // (ACHATS, VENTES, DETAILS, ANNEXE), in date then number order, with the same computed
    // amounts; the journal is then laid out over it with bind().
    gc::db::Dataset &openDocuments(const QString &name, const JournalRows &rows);

    Report QuickRep1;

    // Lays the journal out over `documents` (ACHATS, VENTES, DETAILS or ANNEXE), its number
    // column showing `numberField`, with the totals of its lines.
    void bind(gc::db::Dataset &documents, const QString &numberField = tbl::Bons::BonNum);
    bool wide() const { return wide_; }

    // The totals the journal prints, each the sum of its printed lines: per payment mode (rows
    // named "Query1": REG_ID, LIBELET and the amounts) and overall ("Query2"). Amount fields:
    // MONT_HT_BRUT, REMISE, MONT_HT, MONT_TVA2, TMB (stamp duty), MONT_TTC.
    gc::db::Value total(const QString &field) const;

private:
    void computeTotals(gc::db::Dataset &documents);
    // The amount cells of a journal line over `data`: HT, TVA, the stamp duty in `stampField`
    // and TTC, then the gross amount and discount on the wide journal; `names` in that order.
    void addAmountCells(std::vector<Cell> &cells, const QString &data, const QString &stampField,
                        const std::array<const char *, 6> &names) const;

    bool wide_;
    std::unique_ptr<gc::report::MemoryData> modes_, grand_;
};

// The landscape journal with gross amount and discount.
class TJour21 : public TJour1 {
public:
    explicit TJour21(gc::core::TData1 &data) : TJour1(data, true) { }
};

class TJourG1 : public ReportForm {
public:
    explicit TJourG1(gc::core::TData1 &data);
    gc::db::Dataset &VENTES;  // sales of the region (parameter REG_ID)
    gc::db::Dataset &REGIONS; // totals per payment mode of delivered sales
    Report QuickRep1;
    // Opens VENTES on the region's sales of the period, by date then number; `liv` as in
    // JournalRows (0 all, 1 delivered, 2 not delivered).
    void openSales(const gc::db::Value &region, const QDate &from, const QDate &to, int liv);
    void build();
};

class TJourR1 : public ReportForm {
public:
    explicit TJourR1(gc::core::TData1 &data);
    gc::db::Dataset &Query1;    // documents and payments
    gc::db::Dataset &IBCQuery1; // totals per payment mode
    Report QuickRep1;
    void build();
};

} // namespace gc::reports
