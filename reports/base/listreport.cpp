/*
 * Turns a declarative list description into a printable report and sends it to preview or printer.
 * A form owns its queries and one read-only transaction, wraps the datasets as named report data,
 * and looks them up by name without regard to case. Data must therefore be registered before
 * fitColumns, which measures the amounts and narrows their columns, and before build, which lays
 * out the bands from the resulting geometry. Labels such as the period are filled in once build
 * has created them. The print hooks build installs keep pointers to the form, the report and its
 * data, so these must outlive the printing.
 */
#include "reports/base/listreport.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "platform/report/band.h"
#include "platform/report/items.h"
#include "platform/report/pagesetup.h"
#include "platform/report/textlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace gc::reports {

using gc::report::Band;
using gc::report::BandKind;
using gc::report::ExprText;
using gc::report::Label;
using gc::report::ReportData;

// ---- Output ----

ReportOutput &reportOutput()
{
    // Created on the first call and returned by reference, so a caller can replace one of the four
    // actions and showReport and showComposite will use the replacement from then on.
    static ReportOutput out {
        [](Report &r) { r.preview(); },
        [](Report &r) { r.print(); },
        [](gc::report::CompositeReport &c) { c.preview(); },
        [](gc::report::CompositeReport &c) { c.print(); },
    };
    return out;
}

void showReport(Report &report, int modalResult)
{
    // Only the result 7 prints; every other value, Cancel included, opens the preview. A driver
    // must therefore deal with Cancel before it calls this.
    if (modalResult == 7)
        reportOutput().print(report);
    else
        reportOutput().preview(report);
}

void showComposite(gc::report::CompositeReport &report, int modalResult)
{
    if (modalResult == 7)
        reportOutput().printComposite(report);
    else
        reportOutput().previewComposite(report);
}

// ---- The form ----

ReportForm::ReportForm(gc::core::TData1 &data)
    : data(data), tx_(std::make_unique<gc::db::Transaction>(data.FBConnection1))
{
    // The queries made by query() all share this transaction, so it has to outlive them; the
    // destructor keeps to that order.
    tx_->setReadOnly(true);
}

ReportForm::~ReportForm()
{
    // The wrappers refer to the datasets, so they go first; then the queries are closed and
    // destroyed, and only then is their transaction committed.
    data_.clear();
    for (auto &q : queries_)
        q->close();
    queries_.clear();
    try {
        // An exception leaving a destructor would end the program, so a failing commit is
        // swallowed here.
        if (tx_->active())
            tx_->commit();
    } catch (...) { }
}

gc::db::Dataset &ReportForm::query(const QString &name, const QString &sql)
{
    // The dataset is given its connection, transaction and SQL but is not opened here. It is held
    // through a unique_ptr, so the returned reference stays valid while the list grows, until the
    // form is destroyed.
    auto ds = std::make_unique<gc::db::Dataset>(name);
    ds->setConnection(&data.FBConnection1);
    ds->setTransaction(tx_.get());
    ds->setSql(sql);
    queries_.push_back(std::move(ds));
    return *queries_.back();
}

gc::db::Dataset *ReportForm::findQuery(const QString &name) const
{
    // With two queries of the same name, ignoring case, the one created first is found.
    for (const auto &q : queries_)
        if (q->name().compare(name, Qt::CaseInsensitive) == 0)
            return q.get();
    return nullptr;
}

void ReportForm::closeQueries()
{
    for (auto &q : queries_)
        q->close();
}

ReportData &ReportForm::dataOf(gc::db::Dataset &dataset, const QString &name)
{
    // An empty name falls back on the dataset's own, and the key is in capitals so that findData
    // matches any spelling.
    const QString key = (name.isEmpty() ? dataset.name() : name).toUpper();
    auto &slot = data_[key];
    // The same name with the same dataset gives back the existing wrapper. With another dataset
    // the wrapper is replaced, and references handed out earlier under that name are no longer
    // valid.
    if (!slot || &slot->dataset() != &dataset)
        slot = std::make_unique<gc::report::DatasetData>(dataset, name);
    return *slot;
}

ReportData *ReportForm::findData(const QString &name) const
{
    // Wrapped datasets are searched first, so one of them hides rows added with addRows under the
    // same name.
    auto it = data_.find(name.toUpper());
    if (it != data_.end())
        return it->second.get();
    auto r = ownRows_.find(name.toUpper());
    return r == ownRows_.end() ? nullptr : r->second;
}

// Only the address is kept: the caller owns the rows and must keep them alive as long as the form
// may look them up. A second set with the same name replaces the first.
void ReportForm::addRows(ReportData &rows) { ownRows_[rows.name().toUpper()] = &rows; }

void ReportForm::setLabel(Report &report, const QString &item, const QString &text)
{
    // An item the report does not have is passed over, so drivers can set labels that a given
    // layout leaves out. The title below is updated even then.
    if (auto *l = report.itemAs<Label>(item))
        l->caption = text;
    // The printed title names the report in the preview, its files and its sheet.
    if (item == QLatin1String("TIT1") && !text.trimmed().isEmpty())
        report.title = text.simplified();
}

void ReportForm::setPeriod(Report &report, const QDate &from, const QDate &to)
{
    // These labels exist only after build has run with periodLabels set; called earlier, this
    // changes nothing.
    setLabel(report, QStringLiteral("dt1"), dateText(from));
    setLabel(report, QStringLiteral("dt2"), dateText(to));
}

// ---- The company header ----

QString optionsText(int liv, bool invoiced, bool vers)
{
    // Values of liv other than 1 and 2 add nothing, so no stray separator appears. For example (2,
    // true, false) gives "Non Livrés - Facturées", and (0, false, false) an empty text.
    QStringList parts;
    if (liv == 1)
        parts << QStringLiteral("Livrés");
    else if (liv == 2)
        parts << QStringLiteral("Non Livrés");
    if (invoiced)
        parts << QStringLiteral("Facturées");
    if (vers)
        parts << QStringLiteral("Versement");
    return parts.join(QStringLiteral(" - "));
}

QString logoFile(int model)
{
    // Every model below 3, zero and negative ones included, shares the first picture. From 5
    // upwards the name is empty, which addCompanyHeader takes as a letterhead without picture.
    if (model < 3)
        return QStringLiteral("LOGO.JPG");
    if (model == 3)
        return QStringLiteral("LOGO1.JPG");
    if (model == 4)
        return QStringLiteral("LOGO2.JPG");
    return {};
}

namespace {

// The share capital as every amount prints ("1,000,000.00").
QString capitalText(gc::core::TData1 &data)
{
    const gc::core::Company company(data);
    // An unset capital gives an empty text rather than a printed zero.
    if (!company.isSet(gc::core::CompanySetting::CAPITAL))
        return {};
    return company.shareCapital().format(kAmount);
}

Label &label(Band &band, const QString &name, const QString &caption, int left, int top, int width, int height = 17)
{
    auto &l = band.add<Label>(name, caption);
    l.setGeometry(left, top, width, height);
    return l;
}

// A text of the header made `points` larger than the report's text. The report fonts carry their
// size in pixels (their point size reads -1): the larger size is reckoned from the pixels.
void enlarge(QFont &font, double points)
{
    // A size in pixels becomes points by pixels * 72 / pixels per inch. The increase is added in
    // points and the result converted back, with a floor of 1 point in case the font reports no
    // usable size.
    const double current =
        font.pixelSize() > 0 ? font.pixelSize() * 72.0 / gc::report::PixelsPerInch : font.pointSizeF();
    QFont larger = font;
    larger.setPointSizeF(std::max(1.0, current) + points);
    font = gc::report::toReportPixels(larger);
}

gc::report::Shape &rule(Band &band, const QString &name, int left, int top, int width, QColor color = Qt::black)
{
    auto &s = band.add<gc::report::Shape>(name, gc::report::Shape::HorizontalLine);
    s.setGeometry(left, top, width, 2);
    s.pen = QPen(color, 1);
    return s;
}
} // namespace

int addCompanyHeader(Report &report, Band &band, gc::core::TData1 &data, const ListSpec &spec, int width)
{
    // The items sit at fixed heights from the top of the band, and the return value is the first
    // free position below them: 116 + 4 = 120 without the period line, 116 + 20 + 4 = 140 with it.
    Q_UNUSED(report);
    // The picture of the letterhead model, when its file is in the program folder.
    auto &image = band.add<gc::report::ImageItem>(QStringLiteral("QRImage1"));
    image.setGeometry(0, 0, 100, 76);
    const QString file = logoFile(gc::core::Company(data).printModel());
    const QString dir = data.host().programDir ? data.host().programDir() : QDir::currentPath();
    // The tests run in this order so that nothing is loaded without a name and an existing file. A
    // file that exists but fails to load also counts as no picture, and the texts then start at 1
    // instead of 110.
    bool picture =
        !file.isEmpty() && QFileInfo::exists(QDir(dir).filePath(file)) && image.loadFile(QDir(dir).filePath(file));
    image.enabled = picture;
    const int x = picture ? 110 : 1;

    auto &nom = label(band, QStringLiteral("Nom1"), gc::core::Company(data).companyName(), x, 0, width - x, 20);
    nom.font.setBold(true);
    enlarge(nom.font, 3);
    auto &act1 = label(band, QStringLiteral("Activite1"), QString(), x, 22, width - x);
    auto &cap1 = label(band, QStringLiteral("CAP1"), QStringLiteral("Capital Social :"), x, 22, 100);
    auto &cap2 = label(band, QStringLiteral("CAP2"), capitalText(data), picture ? x + 104 : 105, 22, 200);
    auto &cap3 = rule(band, QStringLiteral("CAP3"), x, 30, 200, QColor(128, 128, 128));
    cap3.enabled = false;
    auto &act2 = label(band, QStringLiteral("Activite2"), QString(), x, 40, width - x);
    label(band, QStringLiteral("adresse1"), gc::core::Company(data).address(), x, 58, width - x);
    rule(band, QStringLiteral("Tire1"), x, 78, 200);
    rule(band, QStringLiteral("Tire2"), x, 82, picture ? width - x : 545);

    const QString activite = gc::core::Company(data).activity(), activite2 = gc::core::Company(data).secondActivity();
    const bool capital = gc::core::Company(data).shareCapital() > gc::Money();
    // The upper line, at 22, has two uses. With a single activity, that text goes to the lower
    // line, and the upper one shows the capital, or a grey rule when the capital is not above
    // zero. With two activities both lines are taken and the capital is hidden.
    if (activite2.trimmed().isEmpty()) {
        act1.enabled = false;
        act2.caption = activite;
        cap1.enabled = cap2.enabled = capital;
        cap3.enabled = !capital;
    } else {
        act1.caption = activite;
        act2.caption = activite2;
        cap1.enabled = cap2.enabled = false;
        cap3.enabled = false;
    }

    // The title normally moves left when there is no picture; leaveTitleInPlace keeps it at 110
    // all the same.
    const int titleLeft = picture || spec.leaveTitleInPlace ? 110 : 1;
    auto &title = label(band, QStringLiteral("TIT1"), spec.title, titleLeft, 90, width - titleLeft, 22);
    title.font.setBold(true);
    title.font.setUnderline(true);
    enlarge(title.font, 3);
    title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    int y = 116;
    if (spec.periodLabels) {
        // The period is laid out around the middle. With a width of 700, mid is 350: the caption
        // starts at 160, the first date at 245, "Au :" at 350, the second date at 395, and the
        // options take the 200 pixels from 500.
        const int mid = width / 2;
        label(band, QStringLiteral("Du"), spec.periodCaption, mid - 190, y, 80).alignment =
            Qt::AlignRight | Qt::AlignVCenter;
        // From 1 January of the fiscal year to the current day is only the starting text;
        // setPeriod overwrites both dates.
        label(band, QStringLiteral("dt1"), QStringLiteral("01/01/") + gc::core::Company(data).fiscalYearText(),
              mid - 105, y, 90);
        label(band, QStringLiteral("Au"), QStringLiteral("Au :"), mid, y, 40).alignment =
            Qt::AlignRight | Qt::AlignVCenter;
        label(band, QStringLiteral("dt2"), dateText(QDate::currentDate()), mid + 45, y, 90);
        // The choices that restrict the report, set by its driver.
        label(band, QStringLiteral("OPTIONS"), QString(), mid + 150, y, width - mid - 150);
        y += 20;
    }
    return y + 4;
}

// ---- The builder ----

namespace {
struct Placement {
    int left, width, align;
    bool fixed = false; // the column gives the alignment
};

Placement place(const ListSpec &spec, const Cell &c)
{
    // A cell's own left and width win over its column's, each on its own. A cell without either,
    // and without a matching column, lands at 0 with a width of 60. Zero is a valid left, but a
    // width of zero means "not given".
    Placement p {c.left >= 0 ? c.left : 0, c.width > 0 ? c.width : 60, 0};
    for (const Column &col : spec.columns)
        if (col.key == c.column) {
            if (c.left < 0)
                p.left = col.left;
            if (c.width <= 0)
                p.width = col.width;
            p.align = col.align;
        }
    // Recorded before centring and the defaults below touch the alignment, so it tells only
    // whether the column chose one. Build relies on this to decide about numbersRight.
    p.fixed = p.align != 0;
    if (c.centre)
        p.align = int(Qt::AlignHCenter | Qt::AlignVCenter);
    // With no alignment chosen, texts and dates go left, while values with any other mask go
    // right.
    if (!p.align)
        p.align = (c.mask.isEmpty() || c.mask == kDate) ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                        : int(Qt::AlignRight | Qt::AlignVCenter);
    return p;
}
} // namespace

namespace {
// What an amount cell can print at most, on each side of zero: a row's value (the fields it reads
// added or taken away as the expression says), or for a SUM the total of the rows' positive values
// and that of their negative ones (a sum over any of the rows lies between them). Only sums and
// differences of "DATA.FIELD" names are bounded so; within brackets each field counts with
// either sign.
struct AmountBound {
    bool sum = false;
    bool signs = true;                               // false: every field may count with either sign
    std::vector<std::pair<QString, QString>> fields; // data, field
    std::vector<int> sign;                           // +1 or -1, per field
};

std::optional<AmountBound> amountBound(const QString &expr)
{
    static const QRegularExpression blank(QStringLiteral("\\s+"));
    static const QRegularExpression name(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
    // Splits the expression into signed terms. "SUM(L.A - L.B)" loses its blanks, then mid(4, 7)
    // leaves "L.A-L.B": sum is true, with A counted +1 and B -1.
    QString e = expr;
    e.remove(blank);
    AmountBound b;
    if (e.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) && e.endsWith(u')')) {
        b.sum = true;
        e = e.mid(4, e.size() - 5);
    }
    // Brackets are dropped rather than evaluated. "L.A-(L.B-L.C)" would read as L.A-L.B-L.C, with
    // the wrong sign for C, so the signs are declared unknown whenever a bracket is left.
    b.signs = !e.contains(u'(');
    e.remove(u'(').remove(u')');
    qsizetype at = 0;
    while (at < e.size()) {
        int s = 1;
        // Consecutive signs combine: "--" counts as plus, "+-" as minus. A term without a sign is
        // positive.
        for (; at < e.size() && (e[at] == u'+' || e[at] == u'-'); ++at)
            if (e[at] == u'-')
                s = -s;
        qsizetype end = at;
        while (end < e.size() && e[end] != u'+' && e[end] != u'-')
            ++end;
        if (end == at)
            break;
        const QRegularExpressionMatch m = name.match(e.mid(at, end - at));
        // A number, a product or a bare field name cannot be bounded, and a single such term gives
        // up the whole expression.
        if (!m.hasMatch())
            return std::nullopt;
        b.fields.emplace_back(m.captured(1), m.captured(2));
        b.sign.push_back(s);
        at = end;
    }
    if (b.fields.empty())
        return std::nullopt;
    return b;
}

bool isAmountMask(const QString &mask) { return mask == kAmount || mask == kAmountWide; }
} // namespace

void ReportForm::fitColumns(ListSpec &spec) const
{
    // Narrows the amount columns to what they will really print and gives the pixels saved to the
    // fill column, so the table's total width stays the same. The spec is changed in place, and
    // without a fill column nothing happens.
    const auto fill = std::find_if(spec.columns.begin(), spec.columns.end(), [](const Column &c) { return c.fill; });
    if (fill == spec.columns.end())
        return;
    struct Placed {
        const Cell *cell;
        // False for the header's lines and the carried totals, which print at 10 points; the
        // others are measured at the spec's size.
        bool body;
    };
    std::vector<Placed> cells;
    auto take = [&cells](const std::vector<Line> &lines, bool body) {
        for (const Line &l : lines)
            for (const Cell &c : l.cells)
                cells.push_back({&c, body});
    };
    take(spec.headerLines, false);
    auto takeBlock = [&take](const Block &b) {
        take(b.heading, true);
        take(b.rows, true);
        take(b.footer, true);
    };
    if (spec.master)
        takeBlock(*spec.master);
    for (const Block &b : spec.blocks)
        takeBlock(b);
    take(spec.detail, true);
    take(spec.closing, true);
    for (const Cell &c : spec.carried)
        cells.push_back({&c, false});

    // The room build takes away on both sides of a cell's text, plus one pixel.
    const double pad = 2 * kCellPadding + 1;
    auto widthOf = [&spec](const QString &text, bool body, bool bold) {
        return gc::report::textWidth(
            gc::report::reportFont(gc::report::latinFontFamily(), body ? spec.points : 10.0, bold), text);
    };
    // Per column: fitted (every cell bounded), and the width its texts need.
    struct Need {
        // A column is narrowed only if it holds at least one amount and each of its cells could be
        // measured. One unbounded cell is enough to keep the given width.
        bool amount = false, bounded = true;
        double width = 0;
    };
    std::vector<Need> needs(spec.columns.size());
    struct Pending {
        std::size_t column;
        AmountBound bound;
        QString mask;
        bool body, bold;
        gc::Money most, least; // the widest positive and negative values it can print
    };
    std::map<QString, std::vector<Pending>> byData; // the amounts to bound, by the data they read
    for (const Placed &p : cells) {
        const Cell &c = *p.cell;
        if (c.column.isEmpty() || c.left >= 0 || c.width > 0)
            continue; // placed by its own geometry
        const auto col =
            std::find_if(spec.columns.begin(), spec.columns.end(), [&c](const Column &k) { return k.key == c.column; });
        // Cells with an unknown column key do not count, nor do those of the fill column, which
        // only gains width.
        if (col == spec.columns.end() || col == fill)
            continue;
        Need &need = needs[std::size_t(col - spec.columns.begin())];
        // A fixed text is measured as it stands. It does not set amount, so a column made only of
        // texts keeps its width.
        if (c.expr.isEmpty()) {
            need.width = std::max(need.width, widthOf(c.text, p.body, c.bold));
            continue;
        }
        if (!isAmountMask(c.mask)) {
            need.bounded = false;
            continue;
        }
        need.amount = true;
        const std::optional<AmountBound> bound = amountBound(c.expr);
        if (!bound) {
            need.bounded = false;
            continue;
        }
        // Grouped by the data of the first field, so that each data is read through once for all
        // its cells.
        byData[bound->fields.front().first.toUpper()].push_back(
            {std::size_t(col - spec.columns.begin()), *bound, c.mask, p.body, c.bold, gc::Money(), gc::Money()});
    }
    for (auto &[dataName, pending] : byData) {
        ReportData *d = findData(dataName);
        bool read = d != nullptr;
        // All the fields must exist in this one data. An expression that mixes two sources fails
        // here, and every column pending on this data then keeps its width.
        for (const Pending &p : pending)
            for (const auto &f : p.bound.fields)
                read = read && f.first.toUpper() == dataName && d->hasField(f.second);
        if (!read) {
            for (const Pending &p : pending)
                needs[p.column].bounded = false;
            continue;
        }
        try {
            for (d->first(); !d->eof(); d->next())
                for (Pending &p : pending) {
                    gc::Money up, down; // the row's value, or its bounds when a sign is unknown
                    for (std::size_t i = 0; i < p.bound.fields.size(); ++i) {
                        const gc::Money v = d->value(p.bound.fields[i].second).toMoney();
                        // With known signs up and down are equal: L.A-L.B with 100 and 30 gives 70
                        // for both. With unknown signs the same row gives 130 and -130, the
                        // furthest the brackets could take it.
                        if (!p.bound.signs) {
                            up += v.abs();
                            down -= v.abs();
                        } else if (p.bound.sign[i] > 0) {
                            up += v;
                            down += v;
                        } else {
                            up -= v;
                            down -= v;
                        }
                    }
                    const gc::Money zero;
                    // For rows of 500, -200 and 300, a SUM gets the bounds 800 and -200, and a
                    // plain cell 500 and -200. Both bounds start at zero, so data without rows is
                    // measured by the text of a zero amount.
                    if (p.bound.sum) {
                        p.most += std::max(up, zero);
                        p.least += std::min(down, zero);
                    } else {
                        p.most = std::max(p.most, up);
                        p.least = std::min(p.least, down);
                    }
                }
            // Puts the data back on its first row after the pass.
            d->first();
        } catch (const std::exception &) {
            // A failed read leaves the bounds incomplete, so these columns keep their given width
            // instead of risking cut amounts.
            for (const Pending &p : pending)
                needs[p.column].bounded = false;
            continue;
        }
        for (const Pending &p : pending) {
            // A credit note's amount prints with its sign; a column that never goes below zero
            // keeps no room for one.
            const double widest = std::max(widthOf(p.most.format(p.mask), p.body, p.bold),
                                           p.least < gc::Money() ? widthOf(p.least.format(p.mask), p.body, p.bold) : 0);
            needs[p.column].width = std::max(needs[p.column].width, widest);
        }
    }

    // The columns in their order, with the gap after each.
    std::vector<int> gaps(spec.columns.size(), 0);
    // The gaps are taken before any width changes, because the columns are set out again from them
    // at the end.
    for (std::size_t i = 0; i + 1 < spec.columns.size(); ++i)
        gaps[i] = spec.columns[i + 1].left - (spec.columns[i].left + spec.columns[i].width);
    int saved = 0;
    for (std::size_t i = 0; i < spec.columns.size(); ++i) {
        Column &col = spec.columns[i];
        const Need &need = needs[i];
        if (!need.amount || !need.bounded || col.fill)
            continue;
        // The caption counts only when the column header is printed; it is bold there, so it is
        // measured in bold.
        const double header = spec.columnHeader ? widthOf(col.header, true, true) : 0;
        // A column never grows: if its contents need more than it has, the given width stays. One
        // of 100 whose contents and padding need 75.3 becomes 76 and adds 24 to saved.
        const int width = std::min(col.width, int(std::ceil(std::max(need.width, header) + pad)));
        saved += col.width - width;
        col.width = width;
    }
    // Take A at 0 (100 wide), the fill column at 104 (200) and C at 308, with gaps of 4. If A
    // shrinks to 76, the fill column moves to 80 and widens to 224, and C stays at 308.
    fill->width += saved;
    for (std::size_t i = 0; i + 1 < spec.columns.size(); ++i)
        spec.columns[i + 1].left = spec.columns[i].left + spec.columns[i].width + gaps[i];
}

void ReportForm::build(Report &report, const ListSpec &spec)
{
    // Bands are created from top to bottom, and each band of rows is entered in rowBands before
    // the lines that may total over it. The spec is only read, so any fitting of the columns has
    // to be done before this call.
    report.name = spec.name;
    report.title = spec.title.simplified();
    report.page = gc::report::PageSetup::a4(spec.orientation).margins(8, 10, 8, 10);
    report.printIfEmpty = spec.printIfEmpty;
    report.rowOrder = spec.masterFirst ? gc::report::RowOrder::DetailFirst : gc::report::RowOrder::SubDetailsFirst;
    for (const auto &d : data_)
        report.addData(d.second.get());
    for (const auto &d : ownRows_)
        report.addData(d.second);
    // The printable width: the page less the two side margins of 8 mm set above.
    const int width = report.page.widthPx() - int(gc::report::mmToPx(16));

    std::map<QString, Band *> rowBands; // block name -> the band its rows print in

    // The lines under the header take the spec's size; the header's own lines keep the report's.
    auto addLines = [&](Band &band, const std::vector<Line> &lines, int top, const QString &ownRows, bool body = true) {
        // Stacks the lines from top and returns the position below the last one, which the caller
        // uses as a band height or as the start of what follows.
        int y = top;
        for (const Line &line : lines) {
            // A coloured line with a frame needs a single rectangle, filled and outlined in black.
            // Without a frame the outline takes the fill colour and does not show.
            if (line.color.isValid()) {
                auto &bg =
                    band.add<gc::report::Shape>(line.name + QStringLiteral("_fond"), gc::report::Shape::Rectangle);
                bg.setGeometry(0, y, width, line.height);
                bg.pen = QPen(line.frame ? Qt::black : line.color);
                bg.brush = QBrush(line.color);
            } else if (line.frame) {
                auto &fr =
                    band.add<gc::report::Shape>(line.name + QStringLiteral("_cadre"), gc::report::Shape::Rectangle);
                fr.setGeometry(0, y, width, line.height);
            }
            for (const Cell &c : line.cells) {
                const Placement p = place(spec, c);
                gc::report::TextItem *item;
                if (c.expr.isEmpty()) {
                    item = &band.add<Label>(c.name, c.text);
                } else {
                    auto &e = band.add<ExprText>(c.name, c.expr);
                    e.mask = c.mask;
                    // A cell's own choice of rows wins over the block's. Only bands already
                    // created are found, so a cell that names a later block gets no master.
                    const QString over = c.over.isEmpty() ? ownRows : c.over;
                    if (!over.isEmpty() && rowBands.count(over))
                        e.master = rowBands[over];
                    e.resetAfterPrint = c.reset;
                    item = &e;
                }
                // The padding keeps a right-aligned amount off the text that starts the next column.
                const int pad = p.width > 4 * kCellPadding ? kCellPadding : 0;
                // A cell no wider than four paddings gets none, since padding both sides would
                // take half of its width or more.
                item->setGeometry(p.left + pad, y, p.width - 2 * pad, line.height);
                item->alignment = p.align;
                if (auto *e = dynamic_cast<ExprText *>(item); e && !p.fixed && !c.centre)
                    e->numbersRight = true; // a quantity or a count without mask
                // The whole font is replaced here, so bold has to be set after it, not before.
                if (body && spec.points != 10)
                    item->font = gc::report::reportFont(gc::report::latinFontFamily(), spec.points);
                item->font.setBold(c.bold);
                if (c.wrap) {
                    item->wordWrap = true;
                    item->autoStretch = true;
                }
            }
            y += line.height;
        }
        return y;
    };
    auto height = [](const std::vector<Line> &lines) {
        // Gives the same total as addLines starting from 0, but before the lines are laid out, for
        // bands that need their height when they are created.
        int h = 0;
        for (const Line &l : lines)
            h += l.height;
        return h;
    };

    // Header: the company header, the title, the period, lines under them.
    Band &header = spec.headerEveryPage ? report.addBand(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"), 0)
                                        : report.addBand(BandKind::Title, QStringLiteral("TitleBand1"), 0);
    int y = spec.companyHeader ? addCompanyHeader(report, header, data, spec, width) : 0;
    y = addLines(header, spec.headerLines, y, {}, false);

    // Column header, with the carried totals above their columns.
    Band &columns = report.addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 0);
    int cy = 0;
    if (!spec.carried.empty()) {
        // The carried line goes where it will repeat: in the page header when that prints on every
        // page, otherwise above the column captions. The reference ty moves the counter of the
        // band chosen, so whatever follows starts 19 lower.
        Band &target = spec.headerEveryPage ? header : columns;
        int &ty = spec.headerEveryPage ? y : cy;
        auto &cap = label(target, QStringLiteral("REPORT"), spec.carriedCaption, 0, ty, 120);
        cap.font.setBold(true);
        for (std::size_t i = 0; i < spec.carried.size(); ++i) {
            const Placement p = place(spec, spec.carried[i]);
            // The names REPORT1, REPORT2 and so on must match those made at the end of this
            // method, since the page hook finds the labels by name.
            auto &l = label(
                target, spec.carried[i].name.isEmpty() ? QStringLiteral("REPORT%1").arg(i + 1) : spec.carried[i].name,
                QString(), p.left + kCellPadding, ty, p.width - 2 * kCellPadding);
            l.alignment = Qt::AlignRight | Qt::AlignVCenter;
            l.font.setBold(true);
        }
        ty += 19;
    }
    // Set only now, because the carried line may have made the header taller.
    header.height = y;
    if (spec.columnHeader && !spec.columns.empty()) {
        auto &bg = columns.add<gc::report::Shape>(QStringLiteral("ColumnHeaderFond"), gc::report::Shape::Rectangle);
        bg.setGeometry(0, cy, width, 19);
        bg.brush = QBrush(spec.columnHeaderColor);
        for (const Column &col : spec.columns) {
            auto &l = label(columns, QStringLiteral("H_") + col.key, col.header, col.left + kCellPadding, cy + 1,
                            col.width - 2 * kCellPadding);
            if (spec.points != 10)
                l.font = gc::report::reportFont(gc::report::latinFontFamily(), spec.points);
            l.font.setBold(true);
            l.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        }
        cy += 19;
    }
    columns.height = cy;

    auto shade = [&report](const Block &b, Band &band) {
        if (!b.shadeCreditNotes)
            return;
        // The block's values are copied because the hook runs at print time, when the spec may be
        // gone. The report is held by reference and has to be alive by then.
        const QString dataName = b.data;
        const QColor silver = b.shade;
        // The column's name made once: the data finds a name it was asked before by its text.
        const QString sign = QString::fromLatin1(tbl::Bons::Av);
        band.beforePrint = [&report, dataName, silver, sign](Band &self, bool &) {
            const ReportData *d = report.findData(dataName);
            const bool credit =
                d && !d->eof()
                && gc::core::fromCode<gc::core::DocSign>(d->value(sign).toInt()) == gc::core::DocSign::CreditNote;
            // The same band prints each row, so the colour is set both ways; otherwise rows after
            // a credit note would stay shaded.
            self.color = credit ? silver : QColor(Qt::white);
        };
    };

    // The master's rows in the detail band.
    std::vector<Line> summary;
    if (spec.master) {
        const Block &m = *spec.master;
        report.master = findData(m.data);
        Band &detail = report.addBand(BandKind::Detail, m.name.isEmpty() ? QStringLiteral("DetailBand1") : m.name, 0);
        rowBands[m.name] = &detail;
        detail.height = addLines(detail, m.rows, 0, {});
        shade(m, detail);
        if (spec.masterFirst && !spec.blocks.empty()) {
            // A caption never ends a page: without room for its first line under it, it goes
            // to the next page with its lines.
            const Block &first = spec.blocks.front();
            // With a caption of 18, a heading of 18 and a first row of 16, next is 34, and a new
            // page starts when less than 52 is left.
            const int next = height(first.heading) + height(first.rows);
            Report *r = &report;
            // The shading hook may already be in place. Assigning would drop it, so it is kept and
            // called first.
            auto previous = detail.beforePrint;
            detail.beforePrint = [r, next, previous](Band &self, bool &print) {
                if (previous)
                    previous(self, print);
                self.forceNewPage = r->spaceLeft() < self.height + next;
            };
        }
        // The master's footer prints in the summary band, on a copy of its lines. Cells that name
        // no rows are tied to the master's here, because the summary is laid out later without
        // rows of its own.
        summary = m.footer;
        for (Line &l : summary)
            for (Cell &c : l.cells)
                if (c.over.isEmpty())
                    c.over = m.name;
    }

    for (const Block &b : spec.blocks) {
        ReportData *d = findData(b.data);
        Band &rows = report.addSubDetail(b.name, height(b.rows), d);
        rowBands[b.name] = &rows;
        // The row cells get no default rows to total over, while the footer below passes the
        // block's name so that its sums run over this block.
        addLines(rows, b.rows, 0, {});
        shade(b, rows);
        if (!b.heading.empty()) {
            Band &h = rows.addHeader(b.name + QStringLiteral("Header"), height(b.heading));
            addLines(h, b.heading, 0, {});
            // With onlyWithRows, a heading disappears both when the block's data is empty and when
            // its name was not found.
            if (b.onlyWithRows)
                h.beforePrint = [d](Band &, bool &print) { print = d && d->recordCount() > 0; };
        }
        if (!b.footer.empty()) {
            Band &f = rows.addFooter(b.name + QStringLiteral("Footer"), height(b.footer));
            addLines(f, b.footer, 0, b.name);
            if (b.onlyWithRows)
                f.beforePrint = [d](Band &, bool &print) { print = d && d->recordCount() > 0; };
        }
    }

    // The spec's detail lines are used only without a master, which otherwise fills the detail
    // band with its own rows.
    if (!spec.master && !spec.detail.empty()) {
        Band &detail = report.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), height(spec.detail));
        detail.color = spec.detailColor;
        addLines(detail, spec.detail, 0, {});
    }

    // The closing lines go below the master's footer in the same band. When both are empty, no
    // summary band is created.
    for (const Line &l : spec.closing)
        summary.push_back(l);
    if (!summary.empty()) {
        Band &s = report.addBand(BandKind::Summary, QStringLiteral("SummaryBand1"), height(summary));
        addLines(s, summary, 0, {});
    }

    Band &footer = report.addBand(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 20);
    label(footer, QStringLiteral("QRLabelPage"), QStringLiteral("Page :"), width - 120, 2, 50);
    auto &page = footer.add<gc::report::SysData>(QStringLiteral("QRSysData1"), gc::report::SysData::PageNumber);
    page.setGeometry(width - 68, 2, 60, 17);

    // Carried totals: the running sums of the master rows printed on the previous pages.
    if (!spec.carried.empty() && spec.master) {
        // Without a master there are no rows to add up, so the carried labels, though created, are
        // never filled. The expression of a carried cell is used here as a field name of the
        // master.
        Report *r = &report;
        std::vector<QString> fields;
        for (const Cell &c : spec.carried)
            fields.push_back(c.expr);
        std::vector<QString> names;
        for (std::size_t i = 0; i < spec.carried.size(); ++i)
            names.push_back(spec.carried[i].name.isEmpty() ? QStringLiteral("REPORT%1").arg(i + 1)
                                                           : spec.carried[i].name);
        auto previous = report.beforePrint;
        report.beforePrint = [this, r, n = fields.size(), previous](Report &rep) {
            // The sums go back to zero at the start of each run, so printing after a preview does
            // not count the rows twice. They are kept per report, as one form can hold several.
            carried_[r].assign(n, gc::Money());
            if (previous)
                previous(rep);
        };
        Band *detail = report.band(BandKind::Detail);
        auto prevAfter = detail->afterPrint;
        detail->afterPrint = [this, r, fields, prevAfter](Band &b, bool printed) {
            // Only rows that were really printed are added, after their band. If page 1 prints 100
            // and 250, page 2 opens with 350 carried forward.
            if (printed && r->master) {
                auto &sums = carried_[r];
                sums.resize(fields.size());
                for (std::size_t i = 0; i < fields.size(); ++i)
                    sums[i] += r->master->value(fields[i]).toMoney();
            }
            if (prevAfter)
                prevAfter(b, printed);
        };
        // The first carried cell's mask serves for all of them, with the plain amount mask when it
        // has none.
        const QString mask = spec.carried.front().mask.isEmpty() ? kAmount : spec.carried.front().mask;
        // Runs before the rows of the page are added, so the labels show the total of the pages
        // before it. On page 1 the caption and the amounts are hidden. Unlike the two hooks above,
        // this one replaces any handler set earlier.
        report.onStartPage = [this, r, names, mask](Report &, int page) {
            auto &sums = carried_[r];
            if (auto *cap = r->itemAs<Label>(QStringLiteral("REPORT")))
                cap->enabled = page > 1;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (auto *l = r->itemAs<Label>(names[i])) {
                    l->enabled = page > 1;
                    l->caption = i < sums.size() ? gc::report::formatValue(gc::db::Value(sums[i]), mask) : QString();
                }
        };
    }
}

} // namespace gc::reports
