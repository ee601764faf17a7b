/*
 * Draws a page from its list of operations and answers questions about what was placed on it. The
 * two sides are separate: renderPage reads only the operations, while the lookups and dumpPages
 * read only the band and item records, so a change to one does not show in the other. Operations
 * without a shape fall back on one shared blank shape.
 */
#include "platform/report/page.h"

#include <QPainter>

namespace gc::report {

QString bandKindName(BandKind k)
{
    // No default case, so a compiler can warn when a kind is added without its name; a value
    // outside the enum gives an empty string.
    switch (k) {
    case BandKind::PageHeader: return QStringLiteral("PageHeader");
    case BandKind::Title: return QStringLiteral("Title");
    case BandKind::ColumnHeader: return QStringLiteral("ColumnHeader");
    case BandKind::GroupHeader: return QStringLiteral("GroupHeader");
    case BandKind::SubDetailHeader: return QStringLiteral("SubDetailHeader");
    case BandKind::SubDetail: return QStringLiteral("SubDetail");
    case BandKind::Detail: return QStringLiteral("Detail");
    case BandKind::SubDetailFooter: return QStringLiteral("SubDetailFooter");
    case BandKind::GroupFooter: return QStringLiteral("GroupFooter");
    case BandKind::Summary: return QStringLiteral("Summary");
    case BandKind::PageFooter: return QStringLiteral("PageFooter");
    case BandKind::Child: return QStringLiteral("Child");
    }
    return {};
}

namespace {
const DrawOp::Shape &noShape()
{
    // Static because the accessors below return references into it, which must outlive the call.
    static const DrawOp::Shape none;
    return none;
}
} // namespace

const QLineF &DrawOp::line() const { return (shape ? *shape : noShape()).line; }
const QBrush &DrawOp::brush() const { return (shape ? *shape : noShape()).brush; }
const QImage &DrawOp::image() const { return (shape ? *shape : noShape()).image; }
const DeviceDrawing &DrawOp::drawing() const { return (shape ? *shape : noShape()).drawing; }

const QFont &blankFont()
{
    // Never destroyed: a font released after the application is gone may touch its font cache.
    static const QFont *font = new QFont;
    return *font;
}

// Returns the first match, as a pointer into `items`: it dangles once that vector is changed or
// destroyed.
const ItemRecord *BandRecord::item(const QString &n) const
{
    for (const ItemRecord &i : items)
        if (i.name == n)
            return &i;
    return nullptr;
}

// The pointers refer to this page's own bands, so they are valid only while the page lives and
// `bands` is not modified.
std::vector<const BandRecord *> Page::bandsNamed(const QString &n) const
{
    std::vector<const BandRecord *> r;
    for (const BandRecord &b : bands)
        if (b.name == n)
            r.push_back(&b);
    return r;
}

QString Page::text(const QString &itemName) const
{
    // The search stops at the first band that holds the item, even if its text is empty; hasItem
    // tells an empty text from a missing item.
    for (const BandRecord &b : bands)
        if (const ItemRecord *i = b.item(itemName))
            return i->text;
    return {};
}

bool Page::hasItem(const QString &itemName) const
{
    for (const BandRecord &b : bands)
        if (b.item(itemName))
            return true;
    return false;
}

QString dumpPages(const std::vector<Page> &pages)
{
    QString out;
    for (const Page &p : pages) {
        out += QStringLiteral("page %1 (%2 x %3)\n").arg(p.number).arg(p.sizePx.width()).arg(p.sizePx.height());
        for (const BandRecord &b : p.bands) {
            out += QStringLiteral("  %1 %2 y=%3 h=%4\n")
                       .arg(bandKindName(b.kind), b.name)
                       .arg(b.rect.top(), 0, 'f', 1)
                       .arg(b.rect.height(), 0, 'f', 1);
            // The item text goes in last, so a "%1" inside it is not taken for a place marker. Its
            // line breaks are escaped on a copy, which keeps one item per line and leaves the
            // record as it was.
            for (const ItemRecord &i : b.items)
                out += QStringLiteral("    %1 %2 [%3,%4 %5x%6] \"%7\"\n")
                           .arg(i.kind, i.name)
                           .arg(i.rect.left(), 0, 'f', 1)
                           .arg(i.rect.top(), 0, 'f', 1)
                           .arg(i.rect.width(), 0, 'f', 1)
                           .arg(i.rect.height(), 0, 'f', 1)
                           .arg(QString(i.text).replace(u'\n', QLatin1String("\\n")));
        }
    }
    return out;
}

void renderPage(const Page &page, QPainter &p, double scale)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(scale, scale);
    // Operations are painted in list order, so a later one covers an earlier one.
    for (const DrawOp &op : page.ops) {
        switch (op.kind) {
        case DrawOp::Text:
            p.setFont(op.font);
            p.setPen(op.pen);
            // Each operation is one line already, and a text wider than its rectangle runs past it
            // instead of being cut.
            p.drawText(op.rect, op.flags | Qt::TextSingleLine | Qt::TextDontClip, op.text);
            break;
        case DrawOp::Line:
            p.setPen(op.pen);
            p.drawLine(op.line());
            break;
        case DrawOp::Rect:
            p.setPen(op.pen);
            p.setBrush(op.brush());
            p.drawRect(op.rect);
            break;
        case DrawOp::Image: p.drawImage(op.rect, op.image()); break;
        case DrawOp::Drawing: {
            // The transform is read before it is reset, because it turns the rectangle into device
            // pixels: at scale 6.25, a 192 x 96 box at (96, 48) becomes 1200 x 600 at (600, 300).
            // The inner save and restore bring the page scale back for the next operations. The
            // callback starts with whatever pen, brush and font earlier operations left.
            const QTransform t = p.transform();
            p.save();
            p.resetTransform();
            // An empty std::function throws when called, so an operation with no drawing is
            // skipped.
            if (op.drawing())
                op.drawing()(p, t.mapRect(op.rect), scale);
            p.restore();
            break;
        }
        }
    }
    p.restore();
}

} // namespace gc::report
