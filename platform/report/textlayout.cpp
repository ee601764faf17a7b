#include "platform/report/textlayout.h"

#include "platform/report/pagesetup.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace gc::report {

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
    if (!wordWrap && !text.contains(u'\n') && !text.contains(u'\r')) {
        lines << text;
        return lines;
    }
    const QFont px = toReportPixels(font);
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

double lineHeight(const QFont &font) { return QFontMetricsF(toReportPixels(font)).height(); }

} // namespace gc::report
