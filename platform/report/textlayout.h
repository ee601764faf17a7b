#pragma once
// Text measuring and wrapping in report pixels. Fonts are resolved to whole pixel sizes at 96 per
// inch (10 pt is 13 px) with hinting off, so a text wraps the same way on screen, in a PDF and on a
// printer: the lines are broken once here and drawn one by one.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace gc::report {

// The stand-in for Arial (metric-compatible) and the font for Arabic designations.
QString latinFontFamily();
QString arabicFontFamily();
// A font of `family` at `points`, as the report forms declare them.
QFont reportFont(const QString &family = latinFontFamily(), double points = 10.0, bool bold = false);
// The same font with its size in whole 96-dpi pixels.
QFont toReportPixels(const QFont &f);

// Lines of `text` wrapped at word boundaries into `widthPx` (explicit line breaks kept).
// Without wrapping, one line per paragraph. An empty text gives no line.
QStringList wrapText(const QString &text, const QFont &font, double widthPx, bool wordWrap = true);
// Whether `text` holds a line break ('\n' or '\r').
bool hasLineBreak(const QString &text);
// Number of lines of wrapText(): how many display lines a designation takes in its column.
int lineCount(const QString &text, const QFont &font, double widthPx);
// Height of one line of `font` in report pixels.
double lineHeight(const QFont &font);

// The metrics of `font` (already in report pixels) and the width of `text` in it, exactly what
// QFontMetricsF gives, kept between calls: a list draws the same few fonts thousands of times,
// and the same names, dates and captions over and over.
const QFontMetricsF &fontMetrics(const QFont &font);
double textWidth(const QFont &font, const QString &text);
// Whether `text` is at most `width` wide in `font`: textWidth(font, text) <= width, answered
// without measuring when a short text of digits and signs plainly fits.
bool fitsWidth(const QFont &font, const QString &text, double width);

// Loads the report fonts and their metrics, and lays out one wrapped line, so that the first
// report after sign-in does not pay for the font database and the shaper on top of its own work.
void warmUpReportFonts();

} // namespace gc::report
