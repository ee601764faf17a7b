#pragma once
// The profit statements: ETAT 60 per customer (TEtat601), per invoice (TEtatCons1) and the
// turnover per user (the second report of TRecetteE1, see recette.h).

#include "reports/listreport.h"
#include "platform/report/reportdata.h"

namespace gc::reports {

class TEtat601 : public ReportForm {
public:
    explicit TEtat601(gc::core::TData1 &data);
    gc::db::Dataset &ETAT2;    // per customer; the driver appends its order line
    gc::db::Dataset &ETAT2D;   // the other sales as one row
    Report QuickRep1;
    // Opens both for the period and computes the margins and rates.
    void open(const QDate &from, const QDate &to);
    double totalMargin() const { return totalMargin_; }

private:
    std::unique_ptr<gc::report::MemoryData> rows_, other_;
    double totalMargin_ = 0;
};

class TEtatCons1 : public ReportForm {
public:
    explicit TEtatCons1(gc::core::TData1 &data);
    gc::db::Dataset &ETAT;    // one row per wholesale sale
    gc::db::Dataset &ETATD;   // counter sales as one row
    Report QuickRep1;
    // Opens ETAT (and ETATD unless `oneCustomer`, the statement of one party) for the period.
    void open(const QDate &from, const QDate &to, bool oneCustomer = false);

private:
    std::unique_ptr<gc::report::MemoryData> rows_, other_;
};

// The rate of a margin on a base, or null (an empty cell) when the base is not above 0.
gc::db::Value rate(gc::Money margin, gc::Money base);

} // namespace gc::reports
