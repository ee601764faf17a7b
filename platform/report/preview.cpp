/*
 * Shows report pages in a dialog with page, zoom, print, save and export controls. The constructor
 * builds the widgets, asks the source for its pages and draws the first view; page and zoom
 * changes then store a clamped value and go through refresh, which redraws the current page.
 * Printing and exporting do not use the pages on screen but call back into the source. The
 * dialog-driven methods wrap the plain ones and show a ReportError to the user.
 */
#include "platform/report/preview.h"

#include "platform/report/output.h"
#include "platform/report/pagesetup.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace gc::report {

QString userTitle(const QString &title)
{
    // A report's component name ("QuickRep1") is no title for the user.
    static const QRegularExpression componentName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*[0-9]$"));
    // The pattern covers the whole title, so any single word of that form is dropped: "Stock2"
    // gives an empty title, while "Stock 2" has a blank and is kept.
    const QString t = title.simplified();
    return componentName.match(t).hasMatch() ? QString() : t;
}

QString PreviewDialog::proposedFileName(const QString &extension) const
{
    const QString t = safeFileName(userTitle(source_.title));
    // The title can be empty from the start or after cleaning, so a fixed name keeps the proposal
    // from being a bare extension.
    return (t.isEmpty() ? QStringLiteral("Etat") : t) + extension;
}

PreviewDialog::PreviewDialog(PreviewSource source, QWidget *parent) : QDialog(parent), source_(std::move(source))
{
    // Reads source_, not `source`, which has been moved from by now.
    setWindowTitle(userTitle(source_.title).isEmpty() ? QStringLiteral("Aperçu")
                                                      : QStringLiteral("Aperçu - %1").arg(userTitle(source_.title)));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const auto button = [this, bar](const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("|<"), [this] { showPage(0); });
    // The buttons need no check at either end, because showPage clamps the index.
    button(QStringLiteral("<"), [this] { showPage(index_ - 1); });
    button(QStringLiteral(">"), [this] { showPage(index_ + 1); });
    button(QStringLiteral(">|"), [this] { showPage(pageTotal() - 1); });
    zoomBox_ = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Index 2 is 100 %. It is selected before the signal is connected, as setZoom calls refresh,
    // which needs the label and view created further down.
    zoomBox_->setCurrentIndex(2);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
    bar->addWidget(zoomBox_);
    button(QStringLiteral("Imprimer"), &PreviewDialog::printWithDialog);
    button(QStringLiteral("Enregistrer"), &PreviewDialog::saveWithDialog);
    if (source_.exportXlsx)
        button(QStringLiteral("Exporter vers Excel"), &PreviewDialog::exportWithDialog);
    button(QStringLiteral("Fermer"), &QDialog::accept);
    status_ = new QLabel(this);
    bar->addWidget(status_);
    bar->addStretch();
    layout->addLayout(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel;
    // The scroll area takes ownership of the label, which is why it was created without a parent.
    scroll_->setWidget(view_);
    layout->addWidget(scroll_);
    // A page and a half at most, never more than the screen shows.
    QSize size(900, 1000);
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(0, 40));
    resize(size);
    if (source_.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    // Runs after the widgets exist, since refresh writes to them; with no page source the dialog
    // opens on an empty view.
    if (source_.pages)
        pages_ = source_.pages();
    refresh();
}

void PreviewDialog::showPage(int index)
{
    // The inner max keeps the upper bound at 0 when there are no pages, because std::clamp needs
    // bounds in order. With 5 pages, index 7 becomes 4.
    index_ = std::clamp(index, 0, std::max(0, pageTotal() - 1));
    refresh();
}

void PreviewDialog::setZoom(double zoom)
{
    // The lower bound keeps the image from ending up with no size, the upper one limits the memory
    // a page takes.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

void PreviewDialog::refresh()
{
    status_->setText(pages_.empty() ? QStringLiteral("Aucune page")
                                    : QStringLiteral("Page %1 / %2").arg(index_ + 1).arg(pageTotal()));
    if (pages_.empty()) {
        view_->clear();
        return;
    }
    // Drawn at the screen's real pixels to stay sharp: zoom 1.5 on a screen with ratio 2 gives 288
    // dpi. Setting the same ratio on the image then shows it at its logical size.
    const double dpi = PixelsPerInch * zoom_ * devicePixelRatioF();
    QImage img = renderToImage(pages_[index_], dpi);
    img.setDevicePixelRatio(devicePixelRatioF());
    view_->setPixmap(QPixmap::fromImage(img));
    // The label must take the new picture's size, or the scroll area would keep scrolling over the
    // old one.
    view_->adjustSize();
}

// Lets a ReportError through; printWithDialog is where it is caught.
void PreviewDialog::printOn(QPrinter &printer)
{
    if (source_.print)
        source_.print(printer, source_.copies);
}

void PreviewDialog::saveAs(const QString &fileName)
{
    if (source_.exportPdf)
        source_.exportPdf(fileName);
}

void PreviewDialog::exportExcel(const QString &fileName)
{
    if (source_.exportXlsx)
        source_.exportXlsx(fileName);
}

void PreviewDialog::printWithDialog()
{
    std::unique_ptr<QPrinter> chosen;
    try {
        chosen = choosePrinter(source_.printerIndex, source_.printerName);
    } catch (const ReportError &) {
        chosen = std::make_unique<QPrinter>(QPrinter::HighResolution); // none installed: the dialog says so
    }
    QPrinter &printer = *chosen;
    // Presets the dialog with the requested copies.
    printer.setCopyCount(source_.copies);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored before printing because printOn passes source_.copies on; a cancelled dialog leaves
    // the old count.
    source_.copies = printer.copyCount();
    try {
        printOn(printer);
    } catch (const ReportError &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    }
}

void PreviewDialog::saveWithDialog()
{
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer"), proposedFileName(QStringLiteral(".pdf")),
                                     QStringLiteral("Document PDF (*.pdf)"));
    // An empty name means the user cancelled.
    if (file.isEmpty())
        return;
    try {
        saveAs(file);
    } catch (const ReportError &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    }
}

void PreviewDialog::exportWithDialog()
{
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exporter vers Excel"),
                                                proposedFileName(QStringLiteral(".xlsx")),
                                                QStringLiteral("Classeur Excel (*.xlsx)"));
    if (file.isEmpty())
        return;
    // The extension is added when the name lacks it: "Ventes" becomes "Ventes.xlsx", and
    // "Ventes.XLSX" is kept.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    try {
        exportExcel(file);
    } catch (const ReportError &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    }
}

} // namespace gc::report
