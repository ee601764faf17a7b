#pragma once
// A laid-out page: what the output passes draw (a list of drawing operations in report pixels)
// and what tests read back (the bands placed on it, their positions and the texts of their items).

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace gc::report {

enum class BandKind {
    PageHeader,
    Title,
    ColumnHeader,
    GroupHeader,
    SubDetailHeader,
    SubDetail,
    Detail,
    SubDetailFooter,
    GroupFooter,
    Summary,
    PageFooter,
    Child
};
QString bandKindName(BandKind k);

// What a printable draws in device units: the painter is untransformed (device pixels), `rect` is
// the item's rectangle in device pixels and `scale` the number of device pixels per report pixel.
using DeviceDrawing = std::function<void(QPainter &painter, const QRectF &rect, double scale)>;

// The font a drawing operation starts with. Copying it only counts a reference, where a
// default-built QFont asks the application for its font under a lock each time.
const QFont &blankFont();

struct DrawOp {
    // What only lines, rectangles, images and drawings carry, kept apart from the operation: a
    // long list is mostly texts, which would otherwise each hold an empty line, brush, image and
    // drawing.
    struct Shape {
        QLineF line;
        QBrush brush = Qt::NoBrush;
        QImage image;
        DeviceDrawing drawing;
    };

    DrawOp() = default;
    // A line of text, made with what it draws rather than with blanks then replaced: a long
    // list makes a million of them.
    DrawOp(const QRectF &rect, const QString &text, const QFont &font, int flags, int shrunkFrom, const QPen &pen)
        : rect(rect), text(text), font(font), flags(flags), shrunkFrom(shrunkFrom), pen(pen)
    { }

    enum Kind { Text, Line, Rect, Image, Drawing } kind = Text;
    QRectF rect;  // Text, Rect, Image, Drawing
    QString text; // one line of text
    QFont font = blankFont();
    int flags = 0;      // Qt::Alignment for Text
    int shrunkFrom = 0; // Text drawn smaller to fit its rectangle: the item's own pixel size
    QPen pen = Qt::NoPen;
    std::shared_ptr<const Shape> shape; // Line, Rect, Image, Drawing; none for a text

    const QLineF &line() const;           // Line
    const QBrush &brush() const;          // Rect
    const QImage &image() const;          // Image
    const DeviceDrawing &drawing() const; // Drawing
};

struct ItemRecord {
    QString name;
    QString kind;  // "label", "data", "expr", "sysdata", "image", "shape", or the printable's own
    QRectF rect;   // page coordinates, report pixels
    QString text;  // the printed text, wrapped lines joined by '\n'; the picture name of an image
    QString whole; // a text wrapped to its box: the text it was wrapped from, on one line
};

struct BandRecord {
    BandKind kind;
    QString name;
    QRectF rect; // page coordinates, report pixels
    std::vector<ItemRecord> items;

    const ItemRecord *item(const QString &name) const;
};

struct Page {
    int number = 0;
    QSizeF sizePx; // report pixels
    QSizeF sizeMm;
    std::vector<BandRecord> bands;
    std::vector<DrawOp> ops;

    // Bands by name, in page order.
    std::vector<const BandRecord *> bandsNamed(const QString &name) const;
    // The text of the first item named `name` on the page; empty when none printed.
    QString text(const QString &itemName) const;
    bool hasItem(const QString &itemName) const;
};

// A readable dump of pages, one band per line with its items: for tests and diagnostics.
QString dumpPages(const std::vector<Page> &pages);

// Draws one page on a painter whose device has `scale` device pixels per report pixel.
void renderPage(const Page &page, QPainter &painter, double scale);

} // namespace gc::report
