/*
 * Turns a text into Code 128 bars with the zint library and draws them, with an optional caption,
 * inside a report item. Printing encodes the text into one flag per module, gathers the flags with
 * the item's look into a self-contained record, and hands that record to a single drawing routine.
 * On an export the routine paints a picture first, which is named from a counter shared by the
 * items; otherwise the drawing is passed to the print context as a callback. Encoding failures are
 * thrown as report errors before anything is drawn.
 */
#include "printing/frame/qrcodebarre.h"

#include "platform/report/output.h"
#include "platform/report/pagesetup.h"
#include "platform/report/report.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <memory>
#include <zint.h>

namespace gc::printing {

namespace {

// Pictures handed to an export so far, which name them; shared by every barcode, reset at
// creation and at each prepare.
int exportImages = 0;

// Export pictures are drawn at the resolution of the PDF output.
constexpr double ExportDpi = 600.0;

bool isCode128(BarcodeType t)
{
    switch (t) {
    case BarcodeType::Code128A:
    case BarcodeType::Code128B:
    case BarcodeType::Code128C:
    case BarcodeType::CodeEAN128A:
    case BarcodeType::CodeEAN128B:
    case BarcodeType::CodeEAN128C: return true;
    default: return false;
    }
}

// Feeds the caption only; the A, B or C in the name has no effect on how the text is encoded.
QString typeName(BarcodeType t)
{
    switch (t) {
    case BarcodeType::CodeEAN128A: return QStringLiteral("EAN128A");
    case BarcodeType::CodeEAN128B: return QStringLiteral("EAN128B");
    case BarcodeType::CodeEAN128C: return QStringLiteral("EAN128C");
    case BarcodeType::Code128A: return QStringLiteral("Code128A");
    case BarcodeType::Code128B: return QStringLiteral("Code128B");
    case BarcodeType::Code128C: return QStringLiteral("Code128C");
    default: return QStringLiteral("Code");
    }
}

// Everything a print needs, taken when the band is laid out (the text changes from band to band).
struct Symbol {
    std::vector<bool> modules;
    QString caption; // empty: no text
    BarcodeTextPosition position;
    QFont font;
    QColor background, bars;
    int minModule;
    double minModuleMm = 0;
};

// Works in device pixels, `scale` being device pixels per report pixel. `s.modules` must not be
// empty, since its size divides the width.
void drawSymbol(QPainter &p, const QRectF &device, double scale, const Symbol &s)
{
    p.fillRect(device, s.background);
    const int n = int(s.modules.size());
    // The small subtraction keeps rounding noise from costing a pixel: a product of 3.0000000001
    // gives 3, not 4.
    const int minDevice = int(std::ceil(report::mmToPx(s.minModuleMm) * scale - 1e-6));
    // The largest of the limits wins. With 101 modules on 250 pixels the floor gives 2, so the
    // symbol is 202 wide; a minimum of 3 would make it 303, past the right edge of the item.
    const int module = std::max({1, s.minModule, minDevice, int(std::floor(device.width() / n))});
    const double symbolWidth = double(module) * n;

    double textHeight = 0;
    QFont f = report::toReportPixels(s.font);
    if (!s.caption.isEmpty()) {
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * scale))));
        textHeight = QFontMetricsF(f).height();
    }
    const bool textOnTop = s.position == BarcodeTextPosition::TopLeft || s.position == BarcodeTextPosition::TopRight
                           || s.position == BarcodeTextPosition::TopCenter;
    const double barsTop = std::round(device.top() + (textOnTop ? textHeight : 0));
    // The caption's height is taken from the bars, which keep at least one pixel when the caption
    // is taller than the item.
    const double barsHeight = std::round(std::max(1.0, device.height() - textHeight));
    const double left = std::round(device.left());
    for (int i = 0; i < n;) {
        if (!s.modules[i]) {
            ++i;
            continue;
        }
        // A run of adjacent bar modules is filled as one rectangle: modules 2 to 4 at 3 pixels
        // each start at 6 and are 9 wide.
        int j = i;
        while (j < n && s.modules[j])
            ++j;
        p.fillRect(QRectF(left + double(i) * module, barsTop, double(j - i) * module, barsHeight), s.bars);
        i = j;
    }
    if (!s.caption.isEmpty()) {
        int align = Qt::AlignHCenter;
        if (s.position == BarcodeTextPosition::TopLeft || s.position == BarcodeTextPosition::BottomLeft)
            align = Qt::AlignLeft;
        if (s.position == BarcodeTextPosition::TopRight || s.position == BarcodeTextPosition::BottomRight)
            align = Qt::AlignRight;
        // The caption is aligned to the bars, not to the item, whose width the bars may not fill.
        const QRectF textRect(left, textOnTop ? device.top() : barsTop + barsHeight, symbolWidth, textHeight);
        p.setFont(f);
        p.setPen(s.bars);
        p.drawText(textRect, align | Qt::AlignVCenter | Qt::TextDontClip, s.caption);
    }
}

} // namespace

QRCodeBarre::QRCodeBarre(QString name) : Printable(std::move(name))
{
    width = 100;
    height = 50;
    exportImages = 0;
}

void QRCodeBarre::prepare(report::Report &) { exportImages = 0; }

QString QRCodeBarre::documentCode(int prefix, qint64 bonId)
{
    // Twelve is a minimum width: a longer key is kept whole and lengthens the code.
    return QString::number(prefix) + QStringLiteral("%1").arg(bonId, 12, 10, QChar(u'0'));
}

std::vector<bool> QRCodeBarre::encode(BarcodeType type, const QString &text)
{
    if (!isCode128(type))
        throw report::ReportError(QStringLiteral("Type de code-barres non pris en charge : %1").arg(int(type)));
    if (text.isEmpty())
        throw report::ReportError(QStringLiteral("Code-barres sans texte"));
    // The deleter frees the symbol on every way out, including the throws below.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym)
        throw report::ReportError(QStringLiteral("Code-barres : mémoire insuffisante"));
    sym->symbology = BARCODE_CODE128;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = 0;
    sym->scale = 0.5f; // one raster pixel per module
    sym->height = 1.0f;
    sym->whitespace_width = 0;
    sym->border_width = 0;
    const QByteArray utf8 = text.toUtf8();
    int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    // Codes below ZINT_ERROR are success or warnings, so encoding goes on; the check after it
    // covers both calls.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer(sym.get(), 0);
    if (rc >= ZINT_ERROR)
        throw report::ReportError(
            QStringLiteral("Code-barres « %1 » impossible : %2").arg(text, QString::fromLatin1(sym->errtxt)));
    // The loop below reads one pixel per module, which holds only while the raster is exactly as
    // wide as the symbol.
    if (sym->bitmap_width != sym->width || !sym->bitmap)
        throw report::ReportError(QStringLiteral("Code-barres « %1 » : tracé inattendu").arg(text));
    std::vector<bool> modules(size_t(sym->width));
    // The bitmap has three bytes per pixel, so module 5 is read at byte 15. The top row is enough
    // because the bars are vertical, and a dark value means a bar.
    for (int x = 0; x < sym->width; ++x)
        modules[size_t(x)] = sym->bitmap[size_t(x) * 3] < 128;
    return modules;
}

void QRCodeBarre::print(report::PrintContext &ctx, QPointF offset)
{
    // Runs before the printable test and the encoding, so the handler can still change the text or
    // hide the item for this print.
    if (onPrint)
        onPrint(*this);
    if (!isPrintable())
        return;
    Symbol s;
    s.modules = encode(barTyp, text_);
    switch (barShowText) {
    case BarcodeTextOption::None: break;
    case BarcodeTextOption::Code: s.caption = text_; break;
    case BarcodeTextOption::Typ: s.caption = typeName(barTyp); break;
    case BarcodeTextOption::Both: s.caption = typeName(barTyp) + u' ' + text_; break;
    }
    s.position = barShowTextPosition;
    s.font = font;
    s.background = barColor;
    s.bars = barColorBar;
    s.minModule = barModul;
    s.minModuleMm = barMinModuleMm;

    const QRectF r(offset.x() + left, offset.y() + top, width, height);
    QString recorded = text_;
    if (ctx.exporting()) {
        // Handed to the export as a picture of its own, drawn at the export's resolution.
        const double scale = ExportDpi / report::PixelsPerInch;
        QImage img(QSize(int(std::lround(width * scale)), int(std::lround(height * scale))), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the image is named and handed over.
            QPainter p(&img);
            drawSymbol(p, QRectF(QPointF(0, 0), QSizeF(img.size())), scale, s);
        }
        // Incremented first, so the first picture is QRCBExport00000001 and the 26th
        // QRCBExport0000001A.
        ++exportImages;
        const QString pictureName =
            QStringLiteral("QRCBExport") + QStringLiteral("%1").arg(exportImages, 8, 16, QChar(u'0')).toUpper();
        img.setText(QStringLiteral("Name"), pictureName);
        ctx.image(r, img);
        recorded = pictureName;
    } else {
        // The symbol is captured by copy, so the callback does not depend on this call's locals or
        // on later changes to the item.
        ctx.drawing(r, [s](QPainter &p, const QRectF &device, double scale) { drawSymbol(p, device, scale, s); });
    }
    // The record carries the picture's name on an export and the barcode's text otherwise.
    ctx.record(name, QStringLiteral("barcode"), r, recorded);
}

} // namespace gc::printing
