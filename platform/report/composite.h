#pragma once
// Several reports shown as one document: the preview and the PDF export run every report in turn
// and chain their pages, numbered through; a direct print prints the first report only.

#include "platform/report/report.h"

class QPrinter;

namespace gc::report {

class CompositeReport {
public:
    QString name;
    QString title; // as Report::title; empty: the first report's
    QString displayTitle() const;
    void add(Report *report) { reports_.push_back(report); }
    const std::vector<Report *> &reports() const { return reports_; }

    void prepare();
    void preview(QWidget *parent = nullptr);
    void print();
    void printTo(QPrinter &printer); // the first report only, as print()
    void exportPdf(const QString &fileName);
    // Runs every report with a pass of `kind` and returns the chained pages, renumbered.
    std::vector<Page> run(PassKind kind);

private:
    std::vector<Report *> reports_;
};

} // namespace gc::report
