#pragma once
// The profit statements: ETAT 60 per customer (TEtat601), per invoice (TEtatCons1) and the
// turnover per user (the second report of TRecetteE1, see recette.h).

#include "platform/report/reportdata.h"
#include "reports/base/listreport.h"

namespace gc::reports {

// What both statements share: the rows they compute from their query, the other sales as one
// more row, shown together in QuickRep1 titled "Relevé des bénéfices".
class ProfitStatement : public ReportForm {
public:
    Report QuickRep1;

protected:
    // The computed rows are named `rows` and `other` in the report's expressions.
    ProfitStatement(gc::core::TData1 &data, const QString &rows, const QString &other, const QStringList &fields);
    // The list titled as every profit statement is.
    static ListSpec titledSpec();
    // Builds QuickRep1 from `spec` over the computed rows.
    void buildOverRows(const ListSpec &spec);
    // Opens `query` again for the period :DT1 to :DT2.
    static void openForPeriod(gc::db::Dataset &query, const QDate &from, const QDate &to);
    static gc::Money money(gc::db::Dataset &d, const char *field);

    std::unique_ptr<gc::report::MemoryData> rows_, other_;
};

class TEtat601 : public ProfitStatement {
public:
    explicit TEtat601(gc::core::TData1 &data);
    gc::db::Dataset &ETAT2;  // per customer; the driver appends its order line
    gc::db::Dataset &ETAT2D; // the other sales as one row
    // Opens both for the period and computes the margins and rates.
    void open(const QDate &from, const QDate &to);
    double totalMargin() const { return totalMargin_; }

private:
    double totalMargin_ = 0;
};

class TEtatCons1 : public ProfitStatement {
public:
    explicit TEtatCons1(gc::core::TData1 &data);
    gc::db::Dataset &ETAT;  // one row per wholesale sale
    gc::db::Dataset &ETATD; // counter sales as one row
    // Opens ETAT (and ETATD unless `oneCustomer`, the statement of one party) for the period.
    void open(const QDate &from, const QDate &to, bool oneCustomer = false);
};

// The rate of a margin on a base, or null (an empty cell) when the base is not above 0.
gc::db::Value rate(gc::Money margin, gc::Money base);

} // namespace gc::reports
