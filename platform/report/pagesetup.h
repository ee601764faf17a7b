#pragma once
// Report units and paper. Reports place everything in pixels of 96 per inch (A4 is 794 × 1123);
// paper and margins are given in millimetres.

#include <QSizeF>
#include <QString>
#include <stdexcept>

namespace gc::report {

constexpr double PixelsPerInch = 96.0;
constexpr double mmToPx(double mm) { return mm * PixelsPerInch / 25.4; }
constexpr double pxToMm(double px) { return px * 25.4 / PixelsPerInch; }

// Raised by the engine for what stops a print: an unreadable picture, an expression that does not
// parse, a file that cannot be written, a barcode text the symbology cannot encode.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    const QString &message() const { return message_; }

private:
    QString message_;
};

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    QSizeF paperMm {210.0, 297.0};
    double leftMm = 0, topMm = 0, rightMm = 0, bottomMm = 0;
    // Several detail columns across the page (label sheets): filled down, then across.
    int columns = 1;
    double columnGapMm = 0;
    // Roll paper: one page whose length is cut to its content (the paper length is then a maximum
    // that is not applied).
    bool lengthFitsContent = false;

    static PageSetup a4(Orientation o = Orientation::Portrait);
    static PageSetup a5(Orientation o = Orientation::Portrait);
    static PageSetup letter(Orientation o = Orientation::Portrait);
    static PageSetup custom(double widthMm, double heightMm);
    // A roll `widthMm` wide whose length follows the printed content.
    static PageSetup roll(double widthMm);

    PageSetup &margins(double left, double top, double right, double bottom);

    int widthPx() const; // whole report pixels, rounded
    int heightPx() const;
};

} // namespace gc::report
