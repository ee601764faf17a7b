// The choices a report's period dialog offers ("Livrés", "Non Livrés", "Facturées", "Versement")
// are applied: for every report command of the command table, each choice it offers leaves out
// exactly the documents it names, and a choice it does not apply is not offered.

#include "tests/reports/reportsfixture.h"

#include "mainwindow/commandtable.h"
#include "platform/db/errors.h"
#include "reports/base/drivers.h"

#include <QProcess>
#include <QStandardPaths>
#include <map>
#include <set>

namespace gc::test {
namespace {

// One document of the month with an amount no sum of the others can print: 1,000.01 × 2^i.
struct Seeded {
    DocKind tp;
    int rg;
    int reg;
    bool delivered;
    bool invoiced;
    QString amount; // as printed
};

class OfferedChoices : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        exec(QStringLiteral("INSERT INTO REGIONS (REG_ID, LIBELET) VALUES (1, 'Ouest')"));
        exec(QStringLiteral("UPDATE TIERS SET REGION=1"));
        data->TIERS.refresh();
        data->REGIONS.refresh();
        // Purchases and wholesale sales, delivered or not, invoiced or not; the payments of
        // either side, on account and in cash.
        int i = 0;
        for (const DocKind tp : {DocKind::Purchase, DocKind::Sale}) {
            for (const bool delivered : {true, false})
                for (const bool invoiced : {true, false})
                    seed({tp, 0, 1, delivered, invoiced, {}}, i++);
            for (const int reg : {1, 2})
                for (const bool delivered : {true, false})
                    seed({tp, 1, reg, delivered, false, {}}, i++);
        }
        refreshDocuments();
        password = QStringLiteral("p1");
        auto &out = gc::reports::reportOutput();
        out.preview = [this](gc::reports::Report &r) { runs.push_back(r.run(gc::report::PassKind::Preview)); };
        out.print = out.preview;
        out.previewComposite = [this](gc::report::CompositeReport &c) {
            runs.push_back(c.run(gc::report::PassKind::Preview));
        };
        out.printComposite = out.previewComposite;
        ctx.showModal = [this](gc::ui::Form &f) {
            if (auto *p = dynamic_cast<gc::reports::Trpt1 *>(&f)) {
                offered.clear();
                if (p->LIV && !p->LIV->isHidden())
                    offered << QStringLiteral("LIV");
                if (p->FACT && !p->FACT->isHidden())
                    offered << QStringLiteral("FACT");
                if (p->VERS && !p->VERS->isHidden())
                    offered << QStringLiteral("VERS");
                p->cdt->setChecked(true);
                p->dt1->setDate(QDate(2026, 3, 1));
                p->dt2->setDate(QDate(2026, 3, 31));
                if (p->cmt->isChecked() && p->mt->isEnabled())
                    p->mt->setCurrentIndex(2); // the month of March
                if (p->LIV)
                    p->LIV->setItemIndex(choice == QLatin1String("LIV1") ? 1 : choice == QLatin1String("LIV2") ? 2 : 0);
                if (p->FACT)
                    p->FACT->setItemIndex(choice == QLatin1String("FACT") ? 1 : 0);
                if (p->VERS)
                    p->VERS->setChecked(choice == QLatin1String("VERS"));
            }
            f.setModalResult(gc::ui::ModalResult::Ok);
            return int(gc::ui::ModalResult::Ok);
        };
    }

    void seed(Seeded s, int i)
    {
        const Money amount = Money::fromRaw(100001LL * 100 * (1LL << i));
        s.amount = amount.format(kAmountMask);
        const QByteArray text = amount.toFixed(2).toLatin1();
        const int num = 700 + i;
        add({.tp = s.tp,
             .date = "2026-03-12",
             .num = num,
             .party = s.tp == DocKind::Purchase ? 7 : 5,
             .reg = s.reg,
             .brut = s.rg ? "0" : text.constData(),
             .paid = s.rg || s.reg != 1 ? text.constData() : "0",
             .rg = s.rg,
             .livred = s.delivered ? 1 : 0,
             .factured = s.invoiced ? 1 : 0,
             .factNum = s.invoiced ? num : 0});
        seeded.push_back(s);
    }

    // Every text of the runs, an exported workbook's when the command writes one.
    QStringList printed(const QString &workbook) const
    {
        QStringList out;
        if (!workbook.isEmpty()) {
            const QString file = gc::reports::exportPath(ctx, workbook);
            for (const char *part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
                QProcess unzip;
                unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QString::fromLatin1(part)});
                unzip.waitForFinished();
                static const QRegularExpression cell(QStringLiteral("<(?:t|v)[^>]*>([^<]*)</(?:t|v)>"));
                const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
                for (auto it = cell.globalMatch(xml); it.hasNext();) {
                    // A number cell holds the plain value: written as the reports print it.
                    const QString v = it.next().captured(1);
                    const std::optional<Money> m = Money::parse(v);
                    out << (m ? m->format(kAmountMask) : v);
                }
            }
            QFile::remove(file);
        }
        for (const auto &run : runs)
            for (const auto &p : run)
                for (const auto &b : p.bands)
                    for (const auto &i : b.items)
                        out << i.text;
        return out;
    }
    // The seeded documents the texts show.
    std::set<int> shown(const QStringList &texts) const
    {
        std::set<int> out;
        for (int i = 0; i < int(seeded.size()); ++i)
            for (const QString &t : texts)
                if (t.contains(seeded[i].amount)) {
                    out.insert(i);
                    break;
                }
        return out;
    }

    std::vector<Seeded> seeded;
    std::vector<std::vector<gc::report::Page>> runs;
    QStringList offered;
    QString choice;
};

TEST_F(OfferedChoices, EveryOfferedChoiceLeavesOutTheDocumentsItNames)
{
    using namespace gc::reports;
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    const std::map<QString, const char *> excel = {
        {QStringLiteral("JournaldesVentesenGrosEXCEL1Click"), "JOURNAL_DES_VENTES.xlsx"},
        {QStringLiteral("EXCEL110Click"), "ETAT_104.xlsx"}};
    // What a choice keeps of a seeded document.
    const std::map<QString, bool (*)(const Seeded &)> keeps = {
        {QStringLiteral("LIV1"), [](const Seeded &s) { return s.delivered; }},
        {QStringLiteral("LIV2"), [](const Seeded &s) { return !s.delivered; }},
        {QStringLiteral("FACT"), [](const Seeded &s) { return s.invoiced; }},
        {QStringLiteral("VERS"), [](const Seeded &s) { return s.reg > 1; }}};
    int offering = 0;
    for (const gc::mainwindow::CommandRow &row : gc::mainwindow::commandTable()) {
        const QString handler =
            row.handler ? QString::fromLatin1(row.handler) : QString::fromLatin1(row.name) + QStringLiteral("Click");
        const ReportDriver *driver = findReportDriver(handler);
        if (!driver)
            continue;
        SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(row.caption), handler).toStdString());
        const auto workbook = excel.find(handler);
        const QString file = workbook == excel.end() ? QString() : QString::fromLatin1(workbook->second);
        auto run = [&](const QString &c) {
            choice = c;
            offered.clear();
            runs.clear();
            try {
                driver->run(ctx);
            } catch (const gc::db::DatabaseError &) {
                // The opening balances of a folder without a previous year: nothing offered.
            }
            return shown(printed(file));
        };
        const std::set<int> all = run(QString());
        const QStringList choices = offered;
        if (choices.isEmpty())
            continue;
        ++offering;
        for (const QString &name : choices) {
            for (const QString &c : name == QLatin1String("LIV")
                                        ? QStringList {QStringLiteral("LIV1"), QStringLiteral("LIV2")}
                                        : QStringList {name}) {
                SCOPED_TRACE(c.toStdString());
                const std::set<int> kept = run(c);
                std::set<int> expected, left;
                for (const int i : all)
                    (keeps.at(c)(seeded[i]) ? expected : left).insert(i);
                EXPECT_EQ(kept, expected);
                // The month has documents the choice names: it did leave something out.
                EXPECT_FALSE(left.empty());
            }
        }
    }
    // The journals of purchases and sales, their Excel and RMS forms, the regional journal and
    // the two payment journals at least.
    EXPECT_GE(offering, 7);
}

} // namespace
} // namespace gc::test
