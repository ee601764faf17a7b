#pragma once
// Colours kept as the integers the settings store: blue in the high byte, red in the low one.

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace gc::ui {

QColor colorFromBgr(qint64 bgr); // 15134190 -> RGB(238,237,230)
qint64 bgrFromColor(const QColor &c);
// The theme as stored in text: a BGR integer ("15134190") or a colour name ("#eeede6", "silver").
std::optional<QColor> parseThemeColor(const QString &text);
QString themeColorText(const QColor &c); // the BGR integer as text

// The colour every screen paints its background, buttons and grid fixed cells with.
void setThemeColor(const QColor &c);
QColor themeColor();
// Paints a window and its children with the theme colour.
void applyTheme(QWidget *w);

} // namespace gc::ui
