#pragma once
// The pay documents of one employee: the work certificate (QuickRep1) and the pay slip of a
// month (QuickRep2), under the company's heading. They print only.
//
// The caller puts EMPLOYERS on the employee (filtered to it), chooses the month with setMonth()
// (the pay slip prints that month's pay and names it), then previews or prints a report. The
// certificate is signed in the company's name, at the company's town, on the printing date.

#include "platform/report/datasetdata.h"
#include "platform/report/report.h"

#include <QDate>
#include <memory>

namespace gc::core {
class TData21;
}

namespace gc::printing {

class TPaye1 {
public:
    explicit TPaye1(core::TData21 &payroll);
    ~TPaye1();
    TPaye1(const TPaye1 &) = delete;
    TPaye1 &operator=(const TPaye1 &) = delete;

    report::Report &QuickRep1() { return certificate_; }
    report::Report &QuickRep2() { return slip_; }

    // Puts PAIES on the employee's pay of `month` (1 to 12); false when there is none, and the
    // slip then prints no pay line and totals of 0.00.
    bool setMonth(int month);
    int month() const { return month_; }
    // The date printed after "Le :" (today unless set).
    QDate printingDate = QDate::currentDate();

    static QString monthName(int month);

private:
    void heading(report::Report &r, const QString &title);
    void applyHeading(report::Report &r);
    void place(report::Band &b, int top);
    void beforeSlip();

    core::TData21 &payroll_;
    report::DatasetData employee_, pay_, lines_, company_;
    report::Report certificate_ {QStringLiteral("QuickRep1")};
    report::Report slip_ {QStringLiteral("QuickRep2")};
    int month_ = 0;
    bool hasPay_ = false;
};

} // namespace gc::printing
