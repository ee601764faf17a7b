/*
 * Builds paper descriptions in millimetres and converts their size to whole report pixels.
 */
#include "platform/report/pagesetup.h"

#include <cmath>
#include <utility>

namespace gc::report {

namespace {
PageSetup sized(double w, double h, Orientation o)
{
    PageSetup p;
    // Sizes are passed upright and swapped for landscape: A4 becomes 297 x 210.
    p.paperMm = o == Orientation::Portrait ? QSizeF(w, h) : QSizeF(h, w);
    return p;
}
} // namespace

PageSetup PageSetup::a4(Orientation o) { return sized(210.0, 297.0, o); }
PageSetup PageSetup::a5(Orientation o) { return sized(148.0, 210.0, o); }
PageSetup PageSetup::letter(Orientation o) { return sized(215.9, 279.4, o); }
PageSetup PageSetup::custom(double widthMm, double heightMm) { return sized(widthMm, heightMm, Orientation::Portrait); }

PageSetup PageSetup::roll(double widthMm)
{
    // The 297 mm length is only a starting value, since lengthFitsContent lets the content decide.
    PageSetup p = sized(widthMm, 297.0, Orientation::Portrait);
    p.lengthFitsContent = true;
    return p;
}

// Returns the setup itself so that calls can be chained.
PageSetup &PageSetup::margins(double left, double top, double right, double bottom)
{
    leftMm = left;
    topMm = top;
    rightMm = right;
    bottomMm = bottom;
    return *this;
}

// A4 width: 210 * 96 / 25.4 = 793.7, rounded to 794.
int PageSetup::widthPx() const { return int(std::lround(mmToPx(paperMm.width()))); }
int PageSetup::heightPx() const { return int(std::lround(mmToPx(paperMm.height()))); }

} // namespace gc::report
