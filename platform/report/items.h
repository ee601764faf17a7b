#pragma once
// What a band holds: the printable base and the standard items. Geometry is in report pixels
// relative to the band; every public member can be changed at run time, from report and band events.

#include "platform/report/expression.h"
#include "platform/report/page.h"
#include "platform/report/textlayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace gc::report {

class Band;
class Report;
class ReportData;
enum class PassKind;

// Edges drawn around an item or a band.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    QColor color = Qt::black;
    int width = 1;

    void setAll(bool on) { left = top = right = bottom = on; }
    bool any() const { return left || top || right || bottom; }
};

// Handed to a printable while its band is laid out: what is being produced, and where to put
// what it draws.
class PrintContext {
public:
    virtual ~PrintContext() = default;
    virtual Report &report() = 0;
    virtual PassKind pass() const = 0;
    // True while a pass writes a file through an export (the PDF file export); false for prepare,
    // preview and printer passes.
    virtual bool exporting() const = 0;
    virtual int pageNumber() const = 0;

    // `shrunkFrom`: the item's own pixel size when `font` was made smaller to fit, else 0.
    virtual void text(const QRectF &rect, const QString &line, const QFont &font, int alignment, const QColor &color,
                      int shrunkFrom = 0) = 0;
    virtual void line(const QLineF &line, const QPen &pen) = 0;
    virtual void rect(const QRectF &rect, const QPen &pen, const QBrush &brush) = 0;
    virtual void image(const QRectF &rect, const QImage &image) = 0;
    // Draws at output time in device pixels (see DeviceDrawing).
    virtual void drawing(const QRectF &rect, DeviceDrawing draw) = 0;
    // What the page dump shows for the item.
    virtual void record(const QString &name, const QString &kind, const QRectF &rect, const QString &text) = 0;
    // The text the item just recorded was wrapped from, when its lines are that one text broken
    // to the box's width.
    virtual void recordWhole(const QString &) { }
    // Whether record() keeps what it is given: an item need not make a text only a record reads.
    virtual bool recording() const { return true; }
};

// The base of every item: position, size, frame and the enabled check.
class Printable {
public:
    explicit Printable(QString name = {}) : name(std::move(name)) { }
    virtual ~Printable() = default;
    Printable(const Printable &) = delete;
    Printable &operator=(const Printable &) = delete;

    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    bool enabled = true;
    Frame frame;

    Band *band() const { return band_; }
    QRect geometry() const { return QRect(left, top, width, height); }
    void setGeometry(int l, int t, int w, int h)
    {
        left = l;
        top = t;
        width = w;
        height = h;
    }
    // The test printables pass before they print: a disabled item prints nothing.
    bool isPrintable() const { return enabled; }

    // Once per pass, before the first page.
    virtual void prepare(Report &report) { }
    // The height the item needs on this band (more than `height` for stretching text).
    virtual int neededHeight(Report &report) { return height; }
    // Lays the item out with the band's origin at `offset` (page coordinates, report pixels).
    // Called for every item of a printed band, enabled or not: an item that fails isPrintable()
    // draws and records nothing.
    virtual void print(PrintContext &ctx, QPointF offset) = 0;

protected:
    void printFrame(PrintContext &ctx, const QRectF &r) const;

private:
    friend class Band;
    Band *band_ = nullptr;
};

// Text items share font, alignment, colour and wrapping. Word wrap with autoStretch makes the item,
// and so its band, as tall as its lines need. A text never draws outside its box: a line wider
// than the box is drawn in a smaller size of its font (down to 6 points), and what is still too
// wide is cut with "…". The page's record keeps the whole text (what the sheet export writes).
class TextItem : public Printable {
public:
    using Printable::Printable;
    QFont font = reportFont();
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor background; // invalid: transparent
    bool wordWrap = false;
    bool autoStretch = false;
    // The distance between the tops of wrapped lines; 0: the font's line height. A form that
    // sizes its rows by a line pitch of its own draws the lines at that pitch, so that what it
    // measured is what prints.
    double lineSpacing = 0;
    // Beyond that, a wrapping item takes as many lines as its box holds before its text is drawn
    // smaller, and what its box still cannot hold ends the last line with "…": a long name or
    // address in a narrow frame.
    bool shrinkToFit = false;

    virtual QString text(Report &report) const = 0;
    int neededHeight(Report &report) override;
    void print(PrintContext &ctx, QPointF offset) override;

protected:
    virtual QString kindName() const = 0;
    // `font` in whole report pixels, worked out again only when `font` was changed.
    const QFont &pixelFont() const;
    // wrapText() of `text` in the item's font and width, kept for the text last wrapped: a
    // stretching item's band asks for its height, then prints it, with the same text.
    QStringList wrappedLines(const QString &text) const;
    // The height of the item stretched to hold `lines` (at least its own).
    int stretchedHeight(const QStringList &lines) const;
    // Lays out `text`, the item's text as text() gives it, as print() does.
    void printText(PrintContext &ctx, QPointF offset, const QString &text);

private:
    mutable QFont pixelSource_, pixelFont_;
    mutable bool pixelMade_ = false;
    mutable QString wrappedText_;
    mutable QFont wrappedFont_;
    mutable QStringList wrapped_;
    mutable int wrappedWidth_ = -1;
    mutable bool wrappedWrap_ = false;
};

class Label : public TextItem {
public:
    explicit Label(QString name = {}, QString caption = {}) : TextItem(std::move(name)), caption(std::move(caption)) { }
    QString caption;
    QString text(Report &) const override { return caption; }

protected:
    QString kindName() const override { return QStringLiteral("label"); }
};

// A field of a dataset. After the data was walked to its end it prints the last row's value;
// unbound (no data or field), on data without rows, or null, it prints empty.
// Numbers go through `mask` ("###,###,###,##0.00", "00"); dates through "dd/mm/yyyy"-style masks.
class DataText : public TextItem {
public:
    explicit DataText(QString name = {}, ReportData *data = nullptr, QString field = {})
        : TextItem(std::move(name)), data(data), field(std::move(field))
    { }
    ReportData *data;
    QString field;
    QString mask;
    QString text(Report &report) const override;

protected:
    QString kindName() const override { return QStringLiteral("data"); }
};

// A computed text. SUM and COUNT accumulate each time `master` prints (the report's detail band when
// null); with resetAfterPrint they start again after this item's own band printed (per group, per
// master row), otherwise they run on across pages and only restart with the pass.
class ExprText : public TextItem {
public:
    explicit ExprText(QString name = {}, const QString &expression = {});
    // Throws ReportError when the text does not parse.
    void setExpression(const QString &expression);
    const QString &expressionText() const { return expr_.text(); }
    QString mask;
    Band *master = nullptr;
    bool resetAfterPrint = false;
    // A number prints right-aligned whatever `alignment` says (a quantity beside the amounts);
    // a text keeps `alignment`.
    bool numbersRight = false;

    QString text(Report &report) const override;
    db::Value value(Report &report) const;
    void print(PrintContext &ctx, QPointF offset) override;
    void prepare(Report &report) override;
    void accumulate(Report &report);
    void reset() { expr_.reset(); }
    bool hasAggregate() const { return expr_.hasAggregate(); }

protected:
    QString kindName() const override { return QStringLiteral("expr"); }

private:
    Expression expr_;
};

// Stands for the page count in a text until the pass ends and the count is known.
inline constexpr char16_t PageCountMark = u'\uE000';

// Page number, page count (known when the pass ends, so it prints right even on page 1),
// print date "dd/mm/yyyy" and time "HH:MM"; `prefix` comes before the value.
class SysData : public TextItem {
public:
    enum Kind { PageNumber, PageCount, Date, Time };
    SysData(QString name = {}, Kind kind = PageNumber) : TextItem(std::move(name)), kind(kind) { }
    Kind kind;
    QString prefix;
    QString text(Report &report) const override;
    void print(PrintContext &ctx, QPointF offset) override;

protected:
    QString kindName() const override { return QStringLiteral("sysdata"); }
};

// A picture: stretched into the item or drawn unscaled from its top-left corner.
class ImageItem : public Printable {
public:
    using Printable::Printable;
    QImage picture;
    bool stretch = true;
    // Loads a picture file. A missing file is no error: the picture is cleared and false returned.
    // A file that exists but cannot be read throws ReportError with the reader's message.
    bool loadFile(const QString &path);
    void print(PrintContext &ctx, QPointF offset) override;
};

class Shape : public Printable {
public:
    enum Kind { Rectangle, HorizontalLine, VerticalLine, Diagonal };
    Shape(QString name = {}, Kind kind = Rectangle) : Printable(std::move(name)), kind(kind) { }
    Kind kind;
    QPen pen {Qt::black, 1};
    QBrush brush = Qt::NoBrush; // Qt::BDiagPattern etc. for a hatched box
    void print(PrintContext &ctx, QPointF offset) override;
};

// Formats a value for display: numbers through a Money mask, dates and times through a
// "dd/mm/yyyy hh:nn" style mask; without mask the value's own text. Null gives "".
QString formatValue(const db::Value &v, const QString &mask);

// The lines of a text as they are drawn in `width` report pixels: `font` made smaller (whole
// pixels, down to 6 points) until the widest line fits, then each line still too wide cut with "…".
QStringList fitLines(const QStringList &lines, QFont &font, double width);

} // namespace gc::report
