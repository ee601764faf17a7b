#pragma once
// Reading laid-out pages for overprinting: where each drawn text puts its glyphs, which texts of
// the lines of a document run into another text of the page, and which texts leave their cell.

#include "platform/report/page.h"

#include <QGlyphRun>
#include <QStringList>
#include <QTextLayout>
#include <optional>
#include <utility>
#include <vector>

namespace gc::test {

// The box the glyphs of one drawn text line cover on the page (report pixels), placed as the
// painter places a single line in its rectangle. Empty for a text without visible glyph.
inline QRectF inkBox(const report::DrawOp &op)
{
    QTextLayout layout(op.text, op.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return {};
    }
    line.setLineWidth(100000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QRectF ink;
    for (const QGlyphRun &run : line.glyphRuns())
        ink = ink.united(run.boundingRect());
    if (ink.isEmpty())
        return {};
    const double width = line.naturalTextWidth(), height = line.height();
    const QRectF &r = op.rect;
    double x = r.left(), y = r.top();
    if (op.flags & Qt::AlignRight)
        x = r.right() - width;
    else if (op.flags & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    if (op.flags & Qt::AlignBottom)
        y = r.bottom() - height;
    else if (op.flags & Qt::AlignVCenter)
        y = r.top() + (r.height() - height) / 2;
    return ink.translated(x, y);
}

struct PlacedText {
    QString band, item, text; // the text as drawn
    QRectF ink;
    int serial;  // the item that drew it, counted over the page
    QRectF box;  // that item's box on the page
    QRectF cell; // the rectangle it was drawn in
    const report::DrawOp *op = nullptr;
};

// Every drawn text line of the page with the band and item that drew it (items draw their lines
// in page order, one text operation per line).
inline std::vector<PlacedText> placedTexts(const report::Page &page, QString *unmatched = nullptr)
{
    std::vector<const report::DrawOp *> ops;
    for (const report::DrawOp &op : page.ops)
        if (op.kind == report::DrawOp::Text)
            ops.push_back(&op);
    std::vector<PlacedText> placed;
    size_t next = 0;
    int serial = 0;
    for (const report::BandRecord &b : page.bands)
        for (const report::ItemRecord &i : b.items) {
            ++serial;
            if (i.kind == QLatin1String("image") || i.kind == QLatin1String("shape")
                || i.kind == QLatin1String("barcode") || i.text.isEmpty())
                continue;
            for (const QString &line : i.text.split(u'\n')) {
                // A text too wide for its cell is drawn cut short with "…".
                const auto drawnAs = [&line](const QString &drawn) {
                    return drawn == line || (drawn.endsWith(u'…') && line.startsWith(drawn.chopped(1)));
                };
                if (next >= ops.size() || !drawnAs(ops[next]->text)) {
                    if (unmatched && unmatched->isEmpty())
                        *unmatched = QStringLiteral("%1.%2 \"%3\"").arg(b.name, i.name, line);
                    return placed;
                }
                placed.push_back(
                    {b.name, i.name, ops[next]->text, inkBox(*ops[next]), serial, i.rect, ops[next]->rect, ops[next]});
                ++next;
            }
        }
    return placed;
}

// The pairs "band.item \"text\" / band.item \"text\"" where a text of the lines (bands named in
// `body`) covers another text of the page: a line printed over the next, an amount over its
// neighbour, the last line over the footer. Lines of one wrapped item do not count against each
// other.
inline QStringList overprints(const report::Page &page,
                              const QStringList &body = {QStringLiteral("QRSubDetail2"),
                                                         QStringLiteral("QRSubDetail3")},
                              bool everyBand = false)
{
    QString unmatched;
    const std::vector<PlacedText> texts = placedTexts(page, &unmatched);
    QStringList found;
    if (!unmatched.isEmpty())
        found << QStringLiteral("texte non rapproché de la page %1 : %2").arg(page.number).arg(unmatched);
    const auto name = [](const PlacedText &t) { return QStringLiteral("%1.%2 \"%3\"").arg(t.band, t.item, t.text); };
    const auto inBody = [&](const PlacedText &t) { return everyBand || body.contains(t.band); };
    for (size_t a = 0; a < texts.size(); ++a) {
        if (!inBody(texts[a]) || texts[a].ink.isEmpty())
            continue;
        // A quarter pixel of anti-aliasing either side is no overprint.
        const QRectF ia = texts[a].ink.adjusted(0.25, 0.25, -0.25, -0.25);
        for (size_t b = 0; b < texts.size(); ++b) {
            if (b == a || texts[b].ink.isEmpty())
                continue;
            if (inBody(texts[b]) && b < a)
                continue; // each pair of lines once
            if (texts[b].serial == texts[a].serial)
                continue; // the lines of one wrapped item, one under the other
            if (ia.intersects(texts[b].ink.adjusted(0.25, 0.25, -0.25, -0.25)))
                found << QStringLiteral("page %1 : %2 / %3").arg(page.number).arg(name(texts[a]), name(texts[b]));
        }
    }
    return found;
}

// Every text of the page over another text of the page, whatever the bands (a caption of the
// footer over a total, a header row over the next, the letterhead over its picture's text), and
// texts of one line closer than `gap` pixels: no two texts of a list report, wherever they print,
// cover or touch each other ("163,236.001055"). A printed form's own layout asks no gap.
inline QStringList overprintsAnywhere(const report::Page &page, double gap = 3.0)
{
    QStringList found = overprints(page, {}, true);
    const std::vector<PlacedText> texts = placedTexts(page);
    const auto name = [](const PlacedText &t) { return QStringLiteral("%1.%2 \"%3\"").arg(t.band, t.item, t.text); };
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = a + 1; b < texts.size(); ++b) {
            const QRectF &ia = texts[a].ink, &ib = texts[b].ink;
            if (ia.isEmpty() || ib.isEmpty() || texts[a].serial == texts[b].serial)
                continue;
            // One line: their inks share at least half of the lower one's height.
            const double shared = std::min(ia.bottom(), ib.bottom()) - std::max(ia.top(), ib.top());
            if (shared < 0.5 * std::min(ia.height(), ib.height()))
                continue;
            const double apart = std::max(ib.left() - ia.right(), ia.left() - ib.right());
            if (apart >= 0 && apart < gap)
                found << QStringLiteral("page %1 : %2 / %3 à %4 px")
                             .arg(page.number)
                             .arg(name(texts[a]), name(texts[b]))
                             .arg(apart, 0, 'f', 1);
        }
    return found;
}

// The texts for which `outside` gives the rectangle they left (and a note), one line each:
// "page N : band.item "text" [left, right] hors de [left, right]".
template <class Outside> QStringList textsOutside(const report::Page &page, Outside outside)
{
    QString unmatched;
    const std::vector<PlacedText> texts = placedTexts(page, &unmatched);
    QStringList found;
    if (!unmatched.isEmpty())
        found << QStringLiteral("texte non rapproché de la page %1 : %2").arg(page.number).arg(unmatched);
    for (const PlacedText &t : texts) {
        if (t.ink.isEmpty())
            continue;
        if (const std::optional<std::pair<QRectF, QString>> left = outside(t))
            found << QStringLiteral("page %1 : %2.%3 \"%4\" %5 [%6, %7] hors de [%8, %9]")
                         .arg(page.number)
                         .arg(t.band, t.item, t.text, left->second)
                         .arg(t.ink.left(), 0, 'f', 1)
                         .arg(t.ink.right(), 0, 'f', 1)
                         .arg(left->first.left(), 0, 'f', 1)
                         .arg(left->first.right(), 0, 'f', 1);
    }
    return found;
}

// The texts drawn past the box of their item (a one-line text wider than its box, centred or
// aligned out of it) or off the page's width: cut by the frame or the paper's edge, or running
// into what stands beside it. Half a pixel either side is allowed for anti-aliasing.
inline QStringList cutTexts(const report::Page &page)
{
    return textsOutside(page, [&page](const PlacedText &t) -> std::optional<std::pair<QRectF, QString>> {
        const bool pastBox = t.ink.left() < t.box.left() - 0.5 || t.ink.right() > t.box.right() + 0.5;
        const bool offPage = t.ink.left() < -0.5 || t.ink.right() > page.sizePx.width() + 0.5;
        if (!pastBox && !offPage)
            return std::nullopt;
        return std::pair {t.box, offPage ? QStringLiteral("hors de la page") : QString()};
    });
}

// The texts whose ink leaves the cell they were drawn in, across (a name running into the next
// column) or up and down by more than a pixel (a font too tall for its line).
inline QStringList outsideCells(const report::Page &page)
{
    return textsOutside(page, [](const PlacedText &t) -> std::optional<std::pair<QRectF, QString>> {
        const QRectF allowed = t.cell.adjusted(-0.5, -1.0, 0.5, 1.0);
        if (t.ink.left() >= allowed.left() && t.ink.right() <= allowed.right() && t.ink.top() >= allowed.top()
            && t.ink.bottom() <= allowed.bottom())
            return std::nullopt;
        return std::pair {t.cell, QString()};
    });
}

} // namespace gc::test
