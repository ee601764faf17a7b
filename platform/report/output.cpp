/*
 * Sends laid-out pages to a PDF, a printer or an image, and helps pick a printer and a usable file
 * name. The three outputs share one path: each works out how many device pixels stand for one
 * report pixel, then gives renderPage that scale with an open painter, so the same operations draw
 * the page everywhere. The PDF and the printer get a page's paper size before that page is
 * started.
 */
#include "platform/report/output.h"

#include "platform/os/printers.h"
#include "platform/report/pagesetup.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace gc::report {

namespace {

constexpr int PdfResolution = 600;

// ExactMatch keeps a size close to a standard one from being snapped to it, so labels and cut
// rolls keep their own measures.
QPageSize pageSizeOf(const Page &p)
{
    return QPageSize(p.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

void writePdf(const std::vector<Page> &pages, const QString &fileName, const QString &title)
{
    if (pages.empty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(fileName, file.errorString()));
    {
        // The writer and painter live in an inner block so that both are finished with the file
        // before its error state is read below.
        QPdfWriter writer(&file);
        writer.setResolution(PdfResolution);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Gestion commerciale"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(pageSizeOf(pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Impossible d'écrire le fichier %1").arg(fileName));
        // 600 / 96 gives 6.25 device pixels per report pixel.
        const double scale = PdfResolution / PixelsPerInch;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                // A new size applies from the next page on, so it is set before newPage; the first
                // page got its size before the painter began.
                writer.setPageSize(pageSizeOf(pages[i]));
                writer.newPage();
            }
            renderPage(pages[i], painter, scale);
        }
        painter.end();
    }
    if (file.error() != QFileDevice::NoError)
        throw ReportError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(fileName, file.errorString()));
}

void printPages(const std::vector<Page> &pages, QPrinter &printer, int copies)
{
    if (pages.empty())
        return;
    copies = std::clamp(copies, 1, 10000);
    // Full page puts the origin at the corner of the paper instead of the printable area, which is
    // where page coordinates start.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setPageSize(pageSizeOf(pages.front()));
    // Without copy support in the printer the whole set is drawn again: 3 copies of 2 pages come
    // out as 1, 2, 1, 2, 1, 2.
    int rounds = copies;
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        rounds = 1;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Impossible d'imprimer sur « %1 »").arg(printer.printerName()));
    const double scale = printer.resolution() / PixelsPerInch;
    // Held across rounds, so the first page of a second copy also starts a new sheet.
    bool first = true;
    for (int round = 0; round < rounds; ++round) {
        for (const Page &p : pages) {
            if (!first) {
                printer.setPageSize(pageSizeOf(p));
                printer.newPage();
            }
            first = false;
            renderPage(p, painter, scale);
        }
    }
    painter.end();
}

QImage renderToImage(const Page &page, double dpi)
{
    const double scale = dpi / PixelsPerInch;
    // Rounded up so that a partial last pixel is kept: 794 x 1123 at 144 dpi is scale 1.5 and
    // gives 1191 x 1685.
    QImage img(QSize(int(std::ceil(page.sizePx.width() * scale)), int(std::ceil(page.sizePx.height() * scale))),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // A new QImage holds undefined pixels, and the page draws no background of its own.
    img.fill(Qt::white);
    QPainter painter(&img);
    renderPage(page, painter, scale);
    return img;
}

QStringList installedPrinters() { return os::printerNames(); }

int printerIndexOf(const QString &name) { return int(installedPrinters().indexOf(name)); }

std::unique_ptr<QPrinter> choosePrinter(int index, const QString &name)
{
    // One list serves the name test and the index, so both refer to the same order.
    const QStringList names = installedPrinters();
    QPrinterInfo info;
    if (!name.isEmpty() && names.contains(name))
        info = QPrinterInfo::printerInfo(name);
    else if (index >= 0 && index < names.size())
        info = QPrinterInfo::printerInfo(names[index]);
    else
        info = QPrinterInfo::defaultPrinter();
    // A null info can come from a missing default or a name Qt does not find; the first listed
    // printer then stands in.
    if (info.isNull()) {
        if (names.isEmpty())
            throw ReportError(QStringLiteral("Aucune imprimante n'est installée."));
        info = QPrinterInfo::printerInfo(names.front());
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

QString safeFileName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const bool bad = c.unicode() < 32 || QStringView(u"\\/:*?\"<>|").contains(c);
        out += bad ? QChar(u'_') : c;
    }
    // Dots and blanks may alternate, so both are tested at each turn: "Net. ." becomes "Net". The
    // result can be empty, which the caller has to handle.
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    // Nor a hidden file, nor a name that climbs out of its folder.
    qsizetype dots = 0;
    while (dots < out.size() && out[dots] == u'.')
        ++dots;
    return out.mid(dots);
}

} // namespace gc::report
