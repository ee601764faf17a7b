#pragma once
// Whether a screen fits the area a user can see: its window inside the screen's usable area,
// and every visible button, box and grid inside the part of the window it shows, without
// scrolling (a scrolled area that hides part of a control cuts it).

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace gc::screens {

// "screen: control: why" for each offender. `window` is a top-level window or the content of
// a child window, `visible` the part of the screen (global coordinates) the user can see.
QStringList misfits(QWidget *window, const QString &screenName, const QRect &visible);

// Before the application exists: the offscreen platform's one screen takes `size` (a laptop's
// usable area), at 96 dpi.
void useScreenOfSize(QSize size);

// A picture of the window as drawn (PNG), for looking at.
bool saveShot(QWidget *window, const QString &file);

} // namespace gc::screens
