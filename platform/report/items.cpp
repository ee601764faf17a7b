#include "platform/report/items.h"

#include "platform/base/datetext.h"
#include "platform/report/band.h"
#include "platform/report/pagesetup.h"
#include "platform/report/report.h"
#include "platform/report/reportdata.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <cmath>

namespace gc::report {

namespace {

// The forms' date and time masks in Qt's notation. Letters count in either case: d day, m month
// (but minutes right after an hour: "HH:MM", "hh:mm"), n minutes, y year, h hour (24-hour),
// s seconds, z milliseconds. Text between quotes and any other character are copied as they are.
QString qtDateMask(const QString &mask)
{
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const char16_t c = mask[i].toLower().unicode();
        if (c == u'\'' || c == u'"') {
            // Quoted text is printed as it is.
            qsizetype end = mask.indexOf(QChar(c), i + 1);
            if (end < 0)
                end = mask.size();
            if (end > i + 1)
                out += u'\'' + mask.mid(i + 1, end - i - 1).replace(u'\'', QLatin1String("''")) + u'\'';
            i = end + 1;
            continue;
        }
        qsizetype j = i + 1;
        while (j < mask.size() && mask[j].toLower().unicode() == c)
            ++j;
        const qsizetype n = j - i;
        switch (c) {
        case u'd':
        case u'y':
        case u's':
        case u'z':
            out += QString(n, QChar(c));
            afterHour = false;
            break;
        case u'h':
            out += QString(n, u'H');
            afterHour = true;
            break;
        case u'n':
            out += QString(n, u'm');
            afterHour = false;
            break;
        case u'm':
            out += QString(n, afterHour ? u'm' : u'M');
            afterHour = false;
            break;
        default: {
            const QString text = mask.mid(i, n);
            if (QChar(c).isLetter())
                out += u'\'' + text + u'\'';
            else
                out += text;
        }
        }
        i = j;
    }
    return out;
}

// The same, kept for the mask last converted: a column formats every row with one mask.
const QString &qtDateMaskOf(const QString &mask)
{
    thread_local QString lastMask, lastQt;
    thread_local bool made = false;
    if (!made || mask != lastMask) {
        lastMask = mask;
        lastQt = qtDateMask(mask);
        made = true;
    }
    return lastQt;
}

// A date in `mask`, kept for the date last formatted: a journal's rows come in date order, a
// date printing on row after row.
QString maskedDate(const QDate &date, const QString &mask)
{
    thread_local QDate lastDate;
    thread_local QString lastMask, lastText;
    thread_local bool made = false;
    if (!made || date != lastDate || mask != lastMask) {
        lastText = date.toString(qtDateMaskOf(mask));
        lastDate = date;
        lastMask = mask;
        made = true;
    }
    return lastText;
}

} // namespace

QString formatValue(const db::Value &v, const QString &mask)
{
    switch (v.type()) {
    case db::ValueType::Null: return {};
    case db::ValueType::Integer:
    case db::ValueType::Money:
    case db::ValueType::Double: return mask.isEmpty() ? v.toString() : v.toMoney().format(mask);
    case db::ValueType::Date: return mask.isEmpty() ? formatDate(v.toDate()) : maskedDate(v.toDate(), mask);
    case db::ValueType::Time: return mask.isEmpty() ? formatTime(v.toTime()) : v.toTime().toString(qtDateMask(mask));
    case db::ValueType::Timestamp: return mask.isEmpty() ? v.toString() : v.toDateTime().toString(qtDateMask(mask));
    default: return v.toString();
    }
}

void Printable::printFrame(PrintContext &ctx, const QRectF &r) const
{
    if (!frame.any())
        return;
    const QPen pen(frame.color, frame.width);
    if (frame.top)
        ctx.line(QLineF(r.topLeft(), r.topRight()), pen);
    if (frame.bottom)
        ctx.line(QLineF(r.bottomLeft(), r.bottomRight()), pen);
    if (frame.left)
        ctx.line(QLineF(r.topLeft(), r.bottomLeft()), pen);
    if (frame.right)
        ctx.line(QLineF(r.topRight(), r.bottomRight()), pen);
}

QStringList fitLines(const QStringList &lines, QFont &font, double width)
{
    const auto allFit = [&lines, width](const QFont &f) {
        for (const QString &l : lines)
            if (!fitsWidth(f, l, width))
                return false;
        return true;
    };
    if (lines.isEmpty() || allFit(font))
        return lines;
    // Whole pixel sizes, as every report font: the largest that holds the text, not below 6 points.
    const int smallest = toReportPixels(reportFont(font.family(), 6.0)).pixelSize();
    while (font.pixelSize() > smallest && !allFit(font))
        font.setPixelSize(font.pixelSize() - 1);
    const QFontMetricsF &m = fontMetrics(font);
    QStringList out = lines;
    for (QString &l : out)
        // The page count is known only when the pass ends: its mark is never cut off.
        if (!fitsWidth(font, l, width) && !l.contains(QChar(PageCountMark)))
            l = m.elidedText(l, Qt::ElideRight, std::max(0.0, width));
    return out;
}

int TextItem::neededHeight(Report &report)
{
    if (!wordWrap || !autoStretch)
        return height;
    return stretchedHeight(wrappedLines(text(report)));
}

QStringList TextItem::wrappedLines(const QString &text) const
{
    if (!wordWrap)
        return wrapText(text, font, width, false);
    if (wrappedWidth_ != width || wrappedWrap_ != wordWrap || wrappedText_ != text || !(wrappedFont_ == font)
        || wrappedFont_.resolveMask() != font.resolveMask()) {
        wrapped_ = wrapText(text, pixelFont(), width, wordWrap);
        wrappedText_ = text;
        wrappedFont_ = font;
        wrappedWidth_ = width;
        wrappedWrap_ = wordWrap;
    }
    return wrapped_;
}

int TextItem::stretchedHeight(const QStringList &lines) const
{
    // lineHeight(font), from the pixel font already made.
    const double pitch = lineSpacing > 0 ? lineSpacing : fontMetrics(pixelFont()).height();
    return std::max(height, int(std::ceil(lines.size() * pitch)));
}

const QFont &TextItem::pixelFont() const
{
    // Comparing with the font last converted costs a pointer test while `font` is untouched.
    if (!pixelMade_ || !(pixelSource_ == font) || pixelSource_.resolveMask() != font.resolveMask()) {
        pixelSource_ = font;
        pixelFont_ = toReportPixels(font);
        pixelMade_ = true;
    }
    return pixelFont_;
}

namespace {

// The lines of `text` that hold in a box of `width` x `height` and the font they hold in: wrapped
// (when the item wraps) onto as many lines as the box holds at the font's size, else in a smaller
// size, whole pixels down to 6 points. What still does not hold at 6 points is cut at the box's
// edge with an ellipsis: a text never runs past its box into what stands beside or under it.
QStringList fitted(const QString &text, QFont &px, double width, double height, bool wordWrap, double spacing)
{
    const int smallest = toReportPixels(reportFont(px.family(), 6.0, px.bold())).pixelSize();
    QStringList lines;
    int capacity = 1;
    for (;;) {
        lines = wrapText(text, px, width, wordWrap);
        const double pitch = spacing > 0 ? spacing : lineHeight(px);
        capacity = std::max(1, int(std::floor((height + 0.01) / pitch)));
        bool holds = lines.size() <= capacity;
        for (const QString &l : lines)
            holds = holds && fitsWidth(px, l, width + 0.01);
        if (holds || px.pixelSize() <= smallest)
            break;
        px.setPixelSize(px.pixelSize() - 1);
    }
    const QFontMetricsF &metrics = fontMetrics(px);
    if (lines.size() > capacity) {
        // The lines the box cannot hold end the last line it holds.
        QString rest = lines[capacity - 1];
        for (qsizetype i = capacity; i < lines.size(); ++i)
            rest += u' ' + lines[i];
        lines = lines.mid(0, capacity);
        lines.back() = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, width);
    }
    for (QString &l : lines)
        if (!fitsWidth(px, l, width + 0.01))
            l = metrics.elidedText(l, Qt::ElideRight, width);
    return lines;
}

} // namespace

void TextItem::print(PrintContext &ctx, QPointF offset)
{
    if (!isPrintable())
        return;
    printText(ctx, offset, text(ctx.report()));
}

void TextItem::printText(PrintContext &ctx, QPointF offset, const QString &t)
{
    // The cell of a list, nearly always: one line that holds in its box as it is. It prints as
    // below, without the lists of lines.
    if (!wordWrap && !shrinkToFit && !t.isEmpty() && !hasLineBreak(t) && fitsWidth(pixelFont(), t, width)) {
        const QRectF r(offset.x() + left, offset.y() + top, width, height);
        if (background.isValid())
            ctx.rect(r, Qt::NoPen, background);
        ctx.text(r, t, pixelFont(), alignment, color, 0);
        printFrame(ctx, r);
        ctx.record(name, kindName(), r, t);
        return;
    }
    const bool fit = shrinkToFit && !autoStretch && !t.isEmpty();
    // The text is read and wrapped once: its lines give the stretched height too.
    const QStringList wrapped = fit ? QStringList() : wrappedLines(t);
    const int h = autoStretch && wordWrap ? stretchedHeight(wrapped) : height;
    QFont px = pixelFont();
    const QStringList lines = fit ? fitted(t, px, width, h, wordWrap, lineSpacing) : wrapped;
    const QRectF r(offset.x() + left, offset.y() + top, width, h);
    if (background.isValid())
        ctx.rect(r, Qt::NoPen, background);
    const QStringList drawn = fitLines(lines, px, width);
    const int shrunkFrom = px.pixelSize() < pixelFont().pixelSize() ? pixelFont().pixelSize() : 0;
    if (lines.size() == 1) {
        ctx.text(r, drawn.front(), px, alignment, color, shrunkFrom);
    } else {
        const double lh = lineSpacing > 0 ? lineSpacing : lineHeight(px);
        const int horizontal = alignment & Qt::AlignHorizontal_Mask;
        // Fitted lines stand as a block where the item's alignment puts one line.
        double y = r.top();
        if (fit && (alignment & Qt::AlignVCenter))
            y += std::max(0.0, (r.height() - lines.size() * lh) / 2);
        else if (fit && (alignment & Qt::AlignBottom))
            y += std::max(0.0, r.height() - lines.size() * lh);
        for (int i = 0; i < lines.size(); ++i)
            ctx.text(QRectF(r.left(), y + i * lh, r.width(), lh), drawn[i], px, horizontal | Qt::AlignVCenter, color,
                     shrunkFrom);
    }
    printFrame(ctx, r);
    if (!ctx.recording())
        return;
    ctx.record(name, kindName(), r, lines.size() == 1 ? lines.front() : lines.join(u'\n'));
    if (lines.size() > 1 && wordWrap && !t.contains(u'\n') && !t.contains(u'\r'))
        ctx.recordWhole(t);
}

QString DataText::text(Report &) const
{
    if (!data || field.isEmpty())
        return {};
    return formatValue(data->value(field), mask);
}

ExprText::ExprText(QString name, const QString &expression) : TextItem(std::move(name)) { setExpression(expression); }

void ExprText::setExpression(const QString &expression) { expr_ = Expression::parse(expression); }

namespace {
Expression::Scope scopeFor(Report &report, const Band *master)
{
    Expression::Scope s;
    s.find = [&report](const QString &n) { return report.findData(n); };
    const Band *b = master ? master : report.band(BandKind::Detail);
    s.fallback = b && b->data ? b->data : report.master;
    return s;
}
} // namespace

db::Value ExprText::value(Report &report) const { return expr_.evaluate(scopeFor(report, master)); }

QString ExprText::text(Report &report) const { return formatValue(value(report), mask); }

void ExprText::print(PrintContext &ctx, QPointF offset)
{
    if (!numbersRight || !isPrintable()) {
        TextItem::print(ctx, offset);
        return;
    }
    // The value is read once: its type places it, its text prints.
    const db::Value v = value(ctx.report());
    const db::ValueType type = v.type();
    const bool number = type == db::ValueType::Integer || type == db::ValueType::Money || type == db::ValueType::Double;
    const int saved = alignment;
    if (number)
        alignment = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight;
    printText(ctx, offset, formatValue(v, mask));
    alignment = saved;
}

void ExprText::prepare(Report &report)
{
    expr_.reset();
    // A field its data lacks would print empty without a word: a misspelt name stops the report.
    const Expression::Scope scope = scopeFor(report, master);
    for (const auto &[dataset, field] : expr_.fields()) {
        const ReportData *data = dataset.isEmpty() ? scope.fallback : scope.find(dataset);
        if (data && data->fieldsFixed() && !data->hasField(field))
            throw ReportError(
                QStringLiteral("Rapport « %1 » : l'expression « %2 » (%3) lit le champ %4, "
                               "que les données %5 n'ont pas.")
                    .arg(report.title.isEmpty() ? report.name : report.title, expr_.text(), name, field, data->name()));
    }
}

void ExprText::accumulate(Report &report) { expr_.accumulate(scopeFor(report, master)); }

QString SysData::text(Report &report) const
{
    switch (kind) {
    case PageNumber: return prefix + QString::number(report.printedPageNumber());
    case PageCount: return prefix + QChar(PageCountMark);
    case Date: return prefix + formatDate(QDate::currentDate());
    case Time: return prefix + formatTime(QTime::currentTime());
    }
    return prefix;
}

void SysData::print(PrintContext &ctx, QPointF offset) { TextItem::print(ctx, offset); }

bool ImageItem::loadFile(const QString &path)
{
    picture = QImage();
    if (!QFileInfo::exists(path))
        return false;
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull())
        throw ReportError(QStringLiteral("%1 : %2").arg(path, reader.errorString()));
    picture = std::move(img);
    return true;
}

void ImageItem::print(PrintContext &ctx, QPointF offset)
{
    if (!isPrintable())
        return;
    const QRectF r(offset.x() + left, offset.y() + top, width, height);
    if (!picture.isNull()) {
        if (stretch) {
            ctx.image(r, picture);
        } else {
            // Unscaled: one picture pixel per report pixel, cut to the item.
            const QImage part =
                picture.copy(0, 0, std::min(width, picture.width()), std::min(height, picture.height()));
            ctx.image(QRectF(r.topLeft(), QSizeF(part.size())), part);
        }
    }
    printFrame(ctx, r);
    ctx.record(name, QStringLiteral("image"), r,
               picture.isNull() ? QString() : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()));
}

void Shape::print(PrintContext &ctx, QPointF offset)
{
    if (!isPrintable())
        return;
    const QRectF r(offset.x() + left, offset.y() + top, width, height);
    switch (kind) {
    case Rectangle: ctx.rect(r, pen, brush); break;
    case HorizontalLine: ctx.line(QLineF(r.left(), r.center().y(), r.right(), r.center().y()), pen); break;
    case VerticalLine: ctx.line(QLineF(r.center().x(), r.top(), r.center().x(), r.bottom()), pen); break;
    case Diagonal: ctx.line(QLineF(r.topLeft(), r.bottomRight()), pen); break;
    }
    ctx.record(name, QStringLiteral("shape"), r, {});
}

} // namespace gc::report
