#pragma once
// Statements of the treasury screens (cheques in and out, cash, expenses, an employee's
// advances) and the article movements of the article screens. Each prints a list its screen
// has open and filtered; none of them writes.

#include "reports/base/listreport.h"

namespace gc::core {
class TData21;
}

namespace gc::reports {

// Cheques and transfers received (QuickRep1) or paid (QuickRep2), over the screen's lists.
class TEBANQUE1 : public ReportForm {
public:
    // `incoming` and `outgoing`: the screen's two lists (BON_DATE, BON_NUM, SOCIETE, MONT_P,
    // N_CHEQUE); either may be null when the screen prints only the other.
    TEBANQUE1(gc::core::TData1 &data, gc::db::Dataset *incoming, gc::db::Dataset *outgoing);
    Report QuickRep1;
    Report QuickRep2;

protected:
    TEBANQUE1(gc::core::TData1 &data, gc::db::Dataset *incoming, gc::db::Dataset *outgoing,
              const QString &incomingTitle, const QString &outgoingTitle);

private:
    // The rows of a list as printed: each number with what it is beside it (a sale's and a
    // payment's numbers meet).
    gc::report::MemoryData &printedRows(const gc::db::Dataset &list, const QString &name);
    std::vector<std::unique_ptr<gc::report::MemoryData>> rows_;
};

// The cash page's counterpart: the same two layouts over the cash payments received and made
// that the cash page lists.
class TECAISSE1 : public TEBANQUE1 {
public:
    TECAISSE1(gc::core::TData1 &data, gc::db::Dataset *incoming, gc::db::Dataset *outgoing);
};

// Expenses of the expense screen (QuickRep1, over FRAIS) and an employee's advances (QuickRep2,
// over Acomptes).
class TEfrais1 : public ReportForm {
public:
    TEfrais1(gc::core::TData1 &data, gc::core::TData21 &data21);
    Report QuickRep1;
    Report QuickRep2;
};

// Movements of articles: for the current article, or every article of the article list, its
// movements of the period the article screens set on MVM.
class TEmvm1 : public ReportForm {
public:
    explicit TEmvm1(gc::core::TData1 &data);
    Report QuickRep1;
};

// The two print operations of the article screens. The article list keeps its filter, order,
// current article and scroll handler whatever happens. `everyDate`: the movements were read
// without a period of their own ("Tous", MVM's dates as wide as the folder's), and the heading
// shows the dates the movements listed cover, `from` and `to` when there is none.
void printArticleMovements(gc::core::TData1 &data, bool allArticles, const QDate &from, const QDate &to,
                           bool everyDate = false);

// The period a list of every date covers: the first and last dates in `dateField` of the rows
// `rows` holds as filtered, or `from` and `to` when it holds none.
std::pair<QDate, QDate> listedPeriod(const gc::db::Dataset &rows, const QString &dateField, const QDate &from,
                                     const QDate &to);

} // namespace gc::reports
