#include "platform/report/textlayout.h"

#include "platform/report/pagesetup.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gc::report {

namespace {

// A text's hash for the widths measured: the standard library's hash of its characters, several
// times cheaper than the seeded one Qt's hash tables use, and a list asks for a width or two a row.
struct TextHash {
    std::size_t operator()(const QString &s) const noexcept
    {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t *>(s.constData()), std::size_t(s.size())));
    }
};

// One font's metrics and the widths measured in it.
struct Measured {
    explicit Measured(const QFont &f) : font(f), metrics(f) { digits.fill(-1); }
    QFont font;
    QFontMetricsF metrics;
    std::unordered_map<QString, double, TextHash> widths;
    // The advance of each character of a number's text (digits and signs), -1 until measured.
    std::array<double, 128> digits;
};

// Bounds the memory a long run of reports keeps: a font's widths start again past this many.
constexpr qsizetype kMaxWidths = 200000;

// The fonts measured on this thread, the one used last first.
Measured &measured(const QFont &font)
{
    thread_local std::vector<std::unique_ptr<Measured>> fonts;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i]->font == font && fonts[i]->font.resolveMask() == font.resolveMask()) {
            if (i > 0)
                std::swap(fonts[i], fonts[0]);
            return *fonts[0];
        }
    }
    if (fonts.size() >= 64)
        fonts.pop_back();
    fonts.insert(fonts.begin(), std::make_unique<Measured>(font));
    return *fonts[0];
}

// The characters a number, a date or an amount prints with: none of them shapes with its neighbours.
bool numberSign(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u' ' || c == u',' || c == u'.' || c == u'-' || c == u'+' || c == u'/'
           || c == u':' || c == u'(' || c == u')' || c == u'%';
}

} // namespace

// One pass over the text for both characters.
bool hasLineBreak(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r')
            return true;
    return false;
}

const QFontMetricsF &fontMetrics(const QFont &font) { return measured(font).metrics; }

double textWidth(const QFont &font, const QString &text)
{
    Measured &m = measured(font);
    if (const auto it = m.widths.find(text); it != m.widths.end())
        return it->second;
    if (m.widths.size() >= kMaxWidths)
        m.widths.clear();
    const double w = m.metrics.horizontalAdvance(text);
    m.widths.emplace(text, w);
    return w;
}

bool fitsWidth(const QFont &font, const QString &text, double width)
{
    // A text of digits and signs is no wider than the sum of its characters' advances (no
    // kerning, no ligature): when that sum, with a pixel to spare, fits, the text does.
    if (text.size() <= 32) {
        Measured &m = measured(font);
        double sum = 0;
        bool plain = true;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (!numberSign(c)) {
                plain = false;
                break;
            }
            double &w = m.digits[c];
            if (w < 0)
                w = m.metrics.horizontalAdvance(ch);
            sum += w;
        }
        if (plain && sum + 1.0 <= width)
            return true;
    }
    return textWidth(font, text) <= width;
}

QString latinFontFamily() { return QStringLiteral("Liberation Sans"); }
QString arabicFontFamily() { return QStringLiteral("Noto Naskh Arabic"); }

QFont toReportPixels(const QFont &f)
{
    QFont r = f;
    if (f.pixelSize() <= 0) {
        const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
        r.setPixelSize(std::max(1, int(std::lround(pt * PixelsPerInch / 72.0))));
    }
    r.setHintingPreference(QFont::PreferNoHinting);
    r.setKerning(false);
    return r;
}

QFont reportFont(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return toReportPixels(f);
}

QStringList wrapText(const QString &text, const QFont &font, double widthPx, bool wordWrap)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    // One line without breaks needs no layout (the cells of a list are nearly all of this kind).
    if (!wordWrap && !hasLineBreak(text)) {
        lines << text;
        return lines;
    }
    // A font already in report pixels (an item's own, converted once) is measured as it is: a
    // converted copy would be a new font to look up among those measured, row after row.
    const bool inPixels = font.pixelSize() > 0 && font.hintingPreference() == QFont::PreferNoHinting && !font.kerning();
    const QFont px = inPixels ? font : toReportPixels(font);
    // One paragraph that holds on one line is that line: no layout needed (a name in its
    // column, nearly always). Texts near the edge and any break or tab go through the layout.
    if (wordWrap && widthPx > 1.0) {
        bool plain = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\n' || u == u'\r' || u == u'\t' || u == 0x2028 || u == 0x2029 || c.isSurrogate()) {
                plain = false;
                break;
            }
        }
        if (plain && fitsWidth(px, text, widthPx - 0.5)) {
            QString line = text;
            while (line.endsWith(u' '))
                line.chop(1);
            lines << line;
            return lines;
        }
    }
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList paragraphs = normalised.split(u'\n');
    for (const QString &para : paragraphs) {
        if (!wordWrap || para.isEmpty()) {
            lines << para;
            continue;
        }
        QTextLayout layout(para, px);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, widthPx));
            QString part = para.mid(line.textStart(), line.textLength());
            while (part.endsWith(u' '))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

int lineCount(const QString &text, const QFont &font, double widthPx)
{
    return int(wrapText(text, font, widthPx).size());
}

double lineHeight(const QFont &font) { return fontMetrics(toReportPixels(font)).height(); }

void warmUpReportFonts()
{
    // The sizes the forms and lists print in, plain and bold; the digits and signs of amounts
    // and dates measured once per font.
    const QString sample = QStringLiteral("0123456789 ,.-/:()% ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");
    for (const double points : {8.0, 9.0, 10.0, 12.0, 13.0})
        for (const bool bold : {false, true}) {
            const QFont f = reportFont(latinFontFamily(), points, bold);
            fitsWidth(f, QStringLiteral("-9,999,999,999.99 01/01/2000"), 1.0);
            textWidth(f, sample);
        }
    wrapText(sample, reportFont(), 60.0, true);
    lineHeight(reportFont(arabicFontFamily()));
}

} // namespace gc::report
