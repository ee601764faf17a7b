#pragma once
// The banded report: a master dataset (or none), bands, and the passes that lay them out.
//
// Every operation is a pass that runs every event again: prepare() lays out without output (the
// page count is known afterwards), preview(), print(), printTo() and exportPdf() each run their own
// pass. Whatever the events store outside the report (form variables, heights they set) carries over
// from one pass to the next. afterPrint runs only after a pass sent to a printer (print(), printTo(),
// printing from the preview), never after prepare, a preview alone or a file export.
//
// Page order: onStartPage; page header (from page 2 unless firstPageHeader), title (page 1), column
// header; for each master row its group headers, its sub-details in order (each with header, rows,
// footer), then the detail (or the detail first, then the sub-details, with DetailFirst); group footers when the group
// changes; the summary; the page footer and its child anchored at the bottom of every page (of the last unless
// !lastPageFooter). The body's space is reckoned after onStartPage. A band that does not fit moves to the next page
// (the next column on multi-column pages); a band taller than an empty page is cut to the page. A group footer prints
// once the master has moved on to the next group's first row (or its end): it shows sums and counts, not the master's
// fields.

#include "platform/report/band.h"
#include "platform/report/page.h"
#include "platform/report/pagesetup.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace gc::report {

class ReportData;

enum class PassKind { Prepare, Preview, Print, Export };

// Which passes keep what each item printed, band by band (Page::bands: names, kinds, texts, the
// whole of a wrapped text). The sheet export reads them, so an export pass always keeps them; a
// prepare, preview or printer pass keeps them only with EveryPass, the default, by which tests and
// the page dump read a report. The program draws its previews and prints without them
// (ExportsOnly): they are a third of a long list's pages, and nothing it shows reads them.
enum class ItemRecords { EveryPass, ExportsOnly };
void setItemRecords(ItemRecords records);
ItemRecords itemRecords();

// Where a master row's detail band prints beside its sub-details: after them (lines, then the
// row that sums them up) or before them (a caption, then the lines it heads).
enum class RowOrder { SubDetailsFirst, DetailFirst };

class Report {
public:
    explicit Report(QString name = {});
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString name;
    // What the user calls the report ("JOURNAL DES VENTES"): the preview's window title, the file
    // names it proposes and the sheet's name. Empty: the name.
    QString title;
    PageSetup page = PageSetup::a4();
    ReportData *master = nullptr; // none: the detail prints once
    bool printIfEmpty = true;     // false: an empty master prints no page at all
    RowOrder rowOrder = RowOrder::SubDetailsFirst;
    bool firstPageHeader = true;
    bool lastPageFooter = true;
    int copies = 1;        // 1 to 10000
    int printerIndex = -1; // index in the installed printers; -1 the default
    QString printerName;   // an exact printer name, preferred to the index when set
    bool previewMaximized = false;
    // The number the first page prints: a report that follows others in one document numbers
    // its pages on from theirs. Page events still count the report's own pages from 1.
    int firstPageNumber = 1;

    std::function<void(Report &)> beforePrint; // once per pass, before the first page
    std::function<void(Report &)> afterPrint;  // after a printer pass only
    std::function<void(Report &, int page)> onStartPage;

    // One band of each of these kinds: PageHeader, Title, ColumnHeader, Detail, Summary, PageFooter.
    Band &addBand(BandKind kind, QString name, int height);
    Band &addSubDetail(QString name, int height, ReportData *data);
    // Groups nest in the order they are added (outermost first). Throws ReportError on a bad expression.
    Band &addGroup(QString name, int height, const QString &expression);
    // Datasets that expressions may name besides the master and the sub-details' data.
    void addData(const ReportData *data);

    Band *band(BandKind kind) const;
    Band *band(const QString &name) const;
    Printable *item(const QString &name) const;
    template <class T> T *itemAs(const QString &n) const { return dynamic_cast<T *>(item(n)); }
    const ReportData *findData(const QString &name) const;

    // Operations.
    void prepare();
    void preview(QWidget *parent = nullptr); // modal
    // On the chosen printer without dialog; throws ReportError when no printer is installed.
    void print();
    // A printer pass on `printer` (the PDF printer stand-in in tests); copies < 1: the report's.
    void printTo(QPrinter &printer, int copies = 0);
    // Throws ReportError when the file cannot be written.
    void exportPdf(const QString &fileName);
    // What the pages show as an .xlsx sheet (pagexlsx.h); throws ReportError when the file cannot be written.
    void exportXlsx(const QString &fileName);
    // Runs one pass of `kind` and returns its pages; sends nothing anywhere and runs no afterPrint.
    const std::vector<Page> &run(PassKind kind);

    // Run-time state.
    PassKind pass() const { return pass_; }
    int passCount() const { return passCount_; }                                // passes run so far
    int pageNumber() const { return pageNumber_; }                              // the page being laid out, from 1
    int printedPageNumber() const { return pageNumber_ + firstPageNumber - 1; } // the number it prints
    // The title, or the name when there is none.
    QString displayTitle() const { return title.isEmpty() ? name : title; }
    // After a pass: its pages; none after preview(), whose window took them.
    int pageCount() const { return int(pages_.size()); }
    // While a band's beforePrint runs: the body height left on the page below the bands already
    // placed, in whole report pixels (a band up to this height prints on this page).
    int spaceLeft() const { return spaceLeft_; }
    int pageWidthPx() const { return page.widthPx(); }
    int pageHeightPx() const { return page.heightPx(); }
    const std::vector<Page> &pages() const { return pages_; }
    QString dump() const { return dumpPages(pages_); }

private:
    class Layout;
    friend class Layout;

    std::vector<Band *> bandsInOrder() const;

    std::vector<std::unique_ptr<Band>> bands_; // fixed kinds
    std::vector<std::unique_ptr<Band>> subDetails_;
    std::vector<std::unique_ptr<Band>> groups_;
    std::vector<const ReportData *> extraData_;
    std::vector<Page> pages_;
    PassKind pass_ = PassKind::Prepare;
    int passCount_ = 0;
    int pageNumber_ = 0;
    int spaceLeft_ = 0;
};

} // namespace gc::report
