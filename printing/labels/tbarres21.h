#pragma once
// The article labels on A4 sheets: 4 columns of 11 cells, filled down then across, one cell per
// row of the labels work table (designation, "Prix :" and the price; a blank row leaves its
// cell empty).

#include "platform/report/report.h"

#include <memory>

namespace gc::db {
class Dataset;
}

namespace gc::printing {

class TBarres21 {
public:
    // `rows`: the work table's rows in cell order (ID, BARRES, PRIX, VISIBLE).
    explicit TBarres21(gc::db::Dataset &rows);
    ~TBarres21();
    TBarres21(const TBarres21 &) = delete;
    TBarres21 &operator=(const TBarres21 &) = delete;

    report::Report QuickRep1 {QStringLiteral("QuickRep1")};

private:
    std::unique_ptr<report::ReportData> data_;
};

} // namespace gc::printing
