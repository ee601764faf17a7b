/*
 * Holds one theme colour for the whole program and converts it to and from its stored text. A new
 * colour reaches a window only when applyTheme is called on it again.
 */
#include "platform/ui/theme.h"

#include <QPalette>
#include <QWidget>

namespace gc::ui {

namespace {
QColor current = QColor(238, 237, 230);
}

QColor colorFromBgr(qint64 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

qint64 bgrFromColor(const QColor &c) { return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16); }

std::optional<QColor> parseThemeColor(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Text that reads as a decimal number is never retried as a name: 16777215 gives white,
    // 16777216 gives nothing.
    if (ok)
        return n >= 0 && n <= 0xFFFFFF ? std::optional<QColor>(colorFromBgr(n)) : std::nullopt;
    const QColor c = QColor::fromString(t);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

QString themeColorText(const QColor &c) { return QString::number(bgrFromColor(c)); }

void setThemeColor(const QColor &c) { current = c; }
QColor themeColor() { return current; }

void applyTheme(QWidget *w)
{
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, current);
    pal.setColor(QPalette::Button, current);
    w->setPalette(pal);
    // Without this, a child widget would not paint its own background from the palette's Window
    // colour.
    w->setAutoFillBackground(true);
}

} // namespace gc::ui
