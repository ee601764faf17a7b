// An invoice-shaped document of 300 lines to PDF through the report engine, against the same
// texts and rules drawn straight with QPainter into a QPdfWriter.

#include "platform/report/output.h"
#include "platform/report/report.h"
#include "platform/report/reportdata.h"
#include "ratio.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace gc;
using namespace gc::report;

namespace {

// Index 0 is the key and 1 to 8 the columns, so loops over c from 1 to 8 use fields[c] directly;
// the order must match the values given to addValues.
const QStringList fields {"BON_ID", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
constexpr int lineCount = 300;
constexpr int linesPerPage = 45;

// The report keeps pointers to doc and lines, so they are declared before it and outlive it; a
// copied Invoice would still point at the original's data.
struct Invoice {
    MemoryData doc {"VENTES", {"BON_ID"}};
    MemoryData lines {"VEN_LIG", fields};
    Report report;

    Invoice()
    {
        doc.addValues({1});
        for (int i = 0; i < lineCount; ++i)
            lines.addValues({1, QString("REF%1").arg(i), QString("DESIGNATION ARTICLE %1").arg(i), i,
                             Money::fromInt(i * 3), Money::fromRaw(123456 + i), 19, Money::fromRaw(99999 * i),
                             QString("LOT%1").arg(i)});
        // Every line carries BON_ID 1, the key of the single document, so the link keeps all 300.
        lines.setMaster(&doc, "BON_ID", "BON_ID");
        report.page = PageSetup::a4().margins(6.4, 10, 6.4, 10);
        report.master = &doc;
        Band &h = report.addBand(BandKind::PageHeader, "h", 80);
        h.add<Label>("t", "FACTURE").setGeometry(0, 0, 300, 30);
        Band &l = report.addSubDetail("l", 20, &lines);
        int x = 0;
        for (int c = 1; c <= 8; ++c) {
            auto &d = l.add<DataText>(QString("c%1").arg(c), &lines, fields[c]);
            d.setGeometry(x, 0, 95, 20);
            if (c >= 4 && c <= 7)
                d.mask = "###,###,##0.00";
            // A cell is 95 wide plus a gap of 2: the first spans 0 to 95, its rule stands at 97 -
            // 2 = 95, and the next cell starts at 97.
            x += 97;
            l.add<Shape>(QString("v%1").arg(c), Shape::VerticalLine).setGeometry(x - 2, 0, 1, 20);
        }
        l.frame.bottom = true;
        report.addBand(BandKind::Detail, "d", 0);
        Band &ft = report.addBand(BandKind::PageFooter, "f", 60);
        auto &s = ft.add<ExprText>("s", "SUM(VEN_LIG.C7)");
        s.master = &l;
        s.setGeometry(500, 10, 200, 20);
        s.mask = "###,###,##0.00";
        ft.add<SysData>("p", SysData::PageNumber).setGeometry(600, 35, 100, 20);
    }
};

QApplication *app()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return &a;
}

// The report is built once outside the loop; only the export is timed.
void Engine(benchmark::State &state)
{
    app();
    Invoice inv;
    QTemporaryDir dir;
    for (auto _ : state)
        inv.report.exportPdf(dir.filePath("engine.pdf"));
    state.counters["pages"] = inv.report.pageCount();
}

void Direct(benchmark::State &state)
{
    app();
    Invoice inv;
    QTemporaryDir dir;
    // Rounds up: (300 + 44) / 45 = 7 pages, the last holding 30 lines.
    const int pages = (lineCount + linesPerPage - 1) / linesPerPage;
    for (auto _ : state) {
        QPdfWriter w(dir.filePath("direct.pdf"));
        w.setResolution(600);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins({0, 0, 0, 0});
        QPainter p(&w);
        // Coordinates become 1/96 inch: a 20-unit row is 125 device dots. With zero page margins,
        // the offsets 24 and 38 stand in for the report's 6.4 and 10 mm.
        p.scale(600 / 96.0, 600 / 96.0);
        QFont font("Liberation Sans");
        font.setPixelSize(13);
        p.setFont(font);
        MemoryData &lines = inv.lines;
        // The previous iteration left the cursor at the end; without this rewind later ones would
        // draw no lines.
        lines.first();
        // Never reset between pages, so each footer shows the sum up to that page.
        Money total;
        for (int page = 0; page < pages; ++page) {
            // The writer already starts on its first page.
            if (page)
                w.newPage();
            p.drawText(QRectF(24, 38, 300, 30), "FACTURE");
            double y = 118;
            for (int n = 0; n < linesPerPage && !lines.eof(); ++n, lines.next()) {
                int xx = 24;
                for (int c = 1; c <= 8; ++c) {
                    const db::Value v = lines.value(fields[c]);
                    p.drawText(QRectF(xx, y, 95, 20), Qt::AlignVCenter,
                               c >= 4 && c <= 7 ? v.toMoney().format(u"###,###,##0.00") : v.toString());
                    xx += 97;
                    p.drawLine(QLineF(xx - 2, y, xx - 2, y + 20));
                }
                total += lines.value("C7").toMoney();
                p.drawLine(QLineF(24, y + 20, 800, y + 20));
                y += 20;
            }
            p.drawText(QRectF(524, 1040, 200, 20), total.format(u"###,###,##0.00"));
            p.drawText(QRectF(624, 1065, 100, 20), QString::number(page + 1));
        }
    }
    state.counters["pages"] = pages;
}

} // namespace

// The registered function names must match the strings passed to runWithRatio in main.
BENCHMARK(Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(Direct)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return gcbench::runWithRatio(argc, argv, "P6", "Engine", "Direct"); }
