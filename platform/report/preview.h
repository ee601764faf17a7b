#pragma once
// The modal preview window: pages at a chosen zoom, page navigation, printing with setup and
// copies, saving as PDF, exporting what the pages show to Excel.

#include "platform/report/page.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;

namespace gc::report {

// What the preview shows and does. Each call runs a pass of its own.
struct PreviewSource {
    QString title;
    int copies = 1;
    int printerIndex = -1; // the report's own printer, offered first by the print button
    QString printerName;
    bool maximized = false;
    std::function<std::vector<Page>()> pages;                // the preview pass
    std::function<void(QPrinter &, int copies)> print;       // a printer pass
    std::function<void(const QString &fileName)> exportPdf;  // an export pass
    std::function<void(const QString &fileName)> exportXlsx; // an export pass written as a sheet
};

// The title as the user reads it: empty for a component name ("QuickRep1").
QString userTitle(const QString &title);

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(PreviewSource source, QWidget *parent = nullptr);

    int pageIndex() const { return index_; }
    int pageTotal() const { return int(pages_.size()); }
    double zoom() const { return zoom_; }
    void showPage(int index);
    void setZoom(double zoom);
    // Prints on `printer` with the source's copies (the print button after its dialog).
    void printOn(QPrinter &printer);
    void saveAs(const QString &fileName);
    void exportExcel(const QString &fileName);
    // What the save and export dialogs propose: the title made a file name ("Etat" without one).
    QString proposedFileName(const QString &extension) const;

private:
    void printWithDialog();
    void saveWithDialog();
    void exportWithDialog();
    void refresh();

    PreviewSource source_;
    std::vector<Page> pages_;
    int index_ = 0;
    double zoom_ = 1.0;
    QScrollArea *scroll_ = nullptr;
    QLabel *view_ = nullptr;
    QLabel *status_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
};

} // namespace gc::report
