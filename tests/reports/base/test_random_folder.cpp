// A year of a few thousand random documents of every kind, entered through the folder's stored
// rules (tests/support/randomfolder.h), held against the test's own arithmetic from the
// generated lines: what each document stores, each party's account, and every report command
// of the command table that prints an amount, each of whose totals must be the sum of the rows
// it prints and the sum of the documents' figures, to the cent. The seed is in every failure's
// trace; GC_RANDOM_FOLDER_SEED and GC_RANDOM_FOLDER_SIZE replay it or run a larger folder, and
// GC_RANDOM_FOLDER_DUMP=<folder> keeps a text dump of every report's pages there.

#include "tests/reports/reportsfixture.h"
#include "tests/support/randomfolder.h"

#include "core/rules/partyaccount.h"
#include "mainwindow/commandtable.h"
#include "reports/daily/recette.h"
#include "reports/statements/partystatements.h"
#include "reports/statements/statements.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTabWidget>

#include <map>
#include <set>

namespace gc::test {
namespace {

namespace rf = randomfolder;
using gc::core::PaymentMode;
using rf::Cents;

constexpr std::uint64_t kSeed = 60141226;
constexpr int kSize = 2500;

// A page item read as an amount: only texts printed as amounts ("1,234.56").
std::optional<Cents> amountOf(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*-?[\\d,\\x{00A0} ]*\\d\\.\\d\\d\\s*$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return rf::parseCents(text);
}

bool isRow(gc::report::BandKind k) { return k == gc::report::BandKind::Detail || k == gc::report::BandKind::SubDetail; }
bool isTotal(gc::report::BandKind k)
{
    return k == gc::report::BandKind::Summary || k == gc::report::BandKind::GroupFooter
           || k == gc::report::BandKind::SubDetailFooter;
}
// Two items print in one column when they overlap by half the narrower one.
bool sameColumn(const QRectF &a, const QRectF &b)
{
    const double overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    return overlap > 0.5 * std::min(a.width(), b.width());
}

// Every total of the pages (an amount of a summary or footer band) against the sum of the
// amounts printed above it in its column, since the previous footer of the same band: the rows
// of some band must add up to it. The totals listed in `notSums` ("BAND.ITEM") are not column
// sums (a balance, a difference, a rate).
QStringList totalsThatAreNotTheirRows(const std::vector<gc::report::Page> &pages, const QSet<QString> &notSums)
{
    struct Row {
        QString key; // band.item
        QRectF rect;
        Cents value;
    };
    QStringList out;
    std::vector<Row> all;
    std::map<QString, std::size_t> since; // footer band → index in `all` where its group began
    for (const auto &p : pages)
        for (const auto &b : p.bands) {
            if (isRow(b.kind)) {
                for (const auto &i : b.items)
                    if (const auto v = amountOf(i.text))
                        all.push_back({b.name + QLatin1Char('.') + i.name, i.rect, *v});
                continue;
            }
            if (!isTotal(b.kind))
                continue;
            const std::size_t from = b.kind == gc::report::BandKind::Summary ? 0 : since[b.name];
            for (const auto &i : b.items) {
                const auto total = amountOf(i.text);
                if (!total || notSums.contains(b.name + QLatin1Char('.') + i.name))
                    continue;
                std::map<QString, Cents> sums;
                for (std::size_t r = from; r < all.size(); ++r)
                    if (sameColumn(all[r].rect, i.rect))
                        sums[all[r].key] += all[r].value;
                if (sums.empty())
                    continue; // no column above it: a figure of its own
                bool found = false;
                QStringList seen;
                for (const auto &[key, sum] : sums) {
                    found |= sum == *total;
                    seen << key + QLatin1Char('=') + rf::formatCents(sum);
                }
                if (!found)
                    out << QStringLiteral("page %1 %2.%3 prints %4, its column adds up to %5")
                               .arg(p.number)
                               .arg(b.name, i.name, i.text.trimmed(), seen.join(QStringLiteral(", ")));
            }
            if (b.kind != gc::report::BandKind::Summary)
                since[b.name] = all.size();
        }
    return out;
}

class RandomFolder : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        exec(QStringLiteral("DELETE FROM TIERS WHERE TIERE_ID IN (5, 6, 7)"));
        setSociete(QStringLiteral("TIMBRE=1, ANNEE=2026"));
        seed = rf::seedFromEnvironment(kSeed);
        size = rf::sizeFromEnvironment(kSize);
        trace = QStringLiteral("GC_RANDOM_FOLDER_SEED=%1 GC_RANDOM_FOLDER_SIZE=%2").arg(seed).arg(size).toStdString();
        folder = rf::generate(seed, size);
        QElapsedTimer clock;
        clock.start();
        Connection users;
        openDatabase(users, inst.users());
        rf::writeFolder(folder, side, users);
        std::printf("%s: %zu documents written in %lld ms\n", trace.c_str(), folder.documents.size(),
                    qint64(clock.elapsed()));
        data->TIERS.refresh();
        data->USERSDB.refresh();
        refreshDocuments();
    }

    // What each party owes (customers and annexes) or is owed (suppliers), by the test's count.
    std::map<int, Cents> owedByParty() const
    {
        std::map<int, Cents> out;
        for (const rf::Party &p : folder.parties)
            out[p.id] = 0;
        for (const rf::Document &d : folder.documents)
            if (d.table == rf::Document::Table::Bons && d.party > 0)
                out[d.party] += d.expected.owed();
        return out;
    }

    std::uint64_t seed = 0;
    int size = 0;
    std::string trace;
    rf::Folder folder;
};

// Each document stores the figures its lines give: the lines rounded to the cent, the VAT
// rounded once per rate, the settlement discount's share of it once, the stamp of its bracket
// and, when paid at once, what it owes.
TEST_F(RandomFolder, EveryDocumentStoresTheFiguresOfItsLines)
{
    SCOPED_TRACE(trace);
    std::map<int, const rf::Document *> bons, others;
    for (const rf::Document &d : folder.documents)
        (d.table == rf::Document::Table::Bons ? bons : others)[d.bonId] = &d;
    int wrong = 0;
    for (const bool side2 : {false, true}) {
        Statement s(side);
        s.setSql(side2 ? QStringLiteral("SELECT BON_ID, MONT_HT_BRUT, MONT_REMISE, MONT_TVA, 0, MONT_ESCOM, 0, 0, "
                                        "MONT_P FROM OTHERS")
                       : QStringLiteral("SELECT BON_ID, MONT_HT_BRUT, MONT_REMISE, MONT_TVA, MONT_TVA0, MONT_ESCOM, "
                                        "ESCTTC, TIMBRE, MONT_P FROM BONS"));
        s.open();
        while (s.fetch()) {
            const auto &docs = side2 ? others : bons;
            const auto it = docs.find(int(s.value(0).toInt()));
            ASSERT_NE(it, docs.end());
            const rf::Document &d = *it->second;
            const rf::Figures &e = d.expected;
            auto c = [&s](int i) { return rf::toCents(s.value(i).toMoney()); };
            const Cents stored[] = {c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8)};
            const Cents wanted[] = {
                e.brut, e.remise, e.tva, side2 ? 0 : e.tva0, e.escom, side2 ? 0 : e.escttc, side2 ? 0 : e.stamp,
                e.paid};
            if (std::equal(std::begin(stored), std::end(stored), std::begin(wanted)))
                continue;
            if (++wrong <= 10) {
                QStringList st, wa;
                for (int i = 0; i < 8; ++i) {
                    st << rf::formatCents(stored[i]);
                    wa << rf::formatCents(wanted[i]);
                }
                ADD_FAILURE() << (side2 ? "OTHERS " : "BONS ") << d.bonId << " kind " << code(d.kind) << " mode "
                              << code(d.mode) << ": stored " << st.join(QLatin1Char(' ')).toStdString() << ", counted "
                              << wa.join(QLatin1Char(' ')).toStdString()
                              << " (brut remise tva tva0 escom escttc timbre paid)";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Each party's account (the receivable and debt the triggers keep, and the same counted again
// from its documents) is what the test counts from the documents.
TEST_F(RandomFolder, EachPartysAccountIsWhatItsDocumentsOwe)
{
    SCOPED_TRACE(trace);
    const std::map<int, Cents> owed = owedByParty();
    auto balances = [this] {
        std::map<int, Cents> out;
        Statement s(side);
        s.setSql(QStringLiteral("SELECT TIERE_ID, TR, T_CREANCE, T_DETTE FROM TIERS WHERE TIERE_ID > 0"));
        s.open();
        while (s.fetch()) {
            const auto role = gc::core::fromCode<PartyRole>(s.value(1).toInt());
            out[int(s.value(0).toInt())] =
                rf::toCents((role == PartyRole::Supplier ? s.value(3) : s.value(2)).toMoney());
        }
        return out;
    };
    EXPECT_EQ(balances(), owed) << "kept by the triggers";
    std::vector<int> ids;
    for (const auto &p : folder.parties)
        ids.push_back(p.id);
    gc::core::party::recountBalances(side, ids);
    EXPECT_EQ(balances(), owed) << "counted again";
}

// Every report command of the command table run over the whole year; each total printed is the
// sum of its rows, and the totals of the reports that declare the documents' figures are the
// sums of those figures.
class RandomFolderReports : public RandomFolder {
protected:
    void SetUp() override
    {
        RandomFolder::SetUp();
        password = QStringLiteral("p1");
        ctx.today = [] { return QDate(2026, 12, 31); };
        gc::reports::periodHost().today = ctx.today;
        rp1 = std::make_unique<gc::reports::TRp1>();
        ctx.rp1 = rp1.get();
        auto &out = gc::reports::reportOutput();
        out.preview = [this](gc::reports::Report &r) { runs.push_back(r.run(gc::report::PassKind::Preview)); };
        out.print = out.preview;
        out.previewComposite = [this](gc::report::CompositeReport &c) {
            runs.push_back(c.run(gc::report::PassKind::Preview));
        };
        out.printComposite = out.previewComposite;
        ctx.showModal = [this](gc::ui::Form &f) {
            if (auto *p = dynamic_cast<gc::reports::Trpt1 *>(&f)) {
                p->dt1->setDate(QDate(2026, 1, 1));
                p->dt2->setDate(QDate(2026, 12, 31));
                p->LIV->setItemIndex(0);
                if (p->FACT)
                    p->FACT->setItemIndex(0);
                p->VERS->setChecked(false);
            } else if (auto *r = dynamic_cast<gc::reports::TRecette1 *>(&f)) {
                r->cdt->setChecked(true);
                r->dt1->setDate(QDate(2026, 1, 1));
                r->dt2->setDate(QDate(2026, 12, 31));
                r->SpeedButton3->click();
                for (int page = 0; page < r->PageControl1->count(); ++page) {
                    r->PageControl1->setCurrentIndex(page);
                    for (QLabel *l : r->findChildren<QLabel *>())
                        dailyLabels[l->objectName()] = l->text();
                    r->SpeedButton2Click();
                }
            } else if (auto *d = dynamic_cast<gc::reports::TRp1 *>(&f)) {
                d->dt1->setDate(QDate(2026, 12, 31));
                for (int choice = 0; choice < 5; ++choice) {
                    d->RadioGroup1->setItemIndex(choice);
                    d->BitBtn1Click();
                }
            } else if (auto *d = dynamic_cast<gc::reports::TRp21 *>(&f)) {
                d->dt1->setDate(QDate(2026, 1, 1));
                d->dt2->setDate(QDate(2026, 12, 31));
            }
            f.setModalResult(gc::ui::ModalResult::Ok);
            return int(gc::ui::ModalResult::Ok);
        };
    }

    void dump(const QString &handler) const
    {
        const QString dir = qEnvironmentVariable("GC_RANDOM_FOLDER_DUMP");
        if (dir.isEmpty())
            return;
        QFile f(dir + QLatin1Char('/') + handler + QStringLiteral(".txt"));
        if (!f.open(QIODevice::WriteOnly))
            return;
        for (const auto &run : runs)
            f.write(gc::report::dumpPages(run).toUtf8() + "\n==========\n");
        for (const auto &[name, text] : dailyLabels)
            f.write((name + QStringLiteral(" = ") + text + QLatin1Char('\n')).toUtf8());
    }

    // The daily report's "Récape": each row's cash, cheque and on-account cells add up to its
    // "Total", and each total row is the sum of the rows above it, column by column.
    QStringList dailyRowsThatDoNotAddUp() const
    {
        QStringList out;
        auto cell = [this](const gc::reports::RecapRow &row, int c) -> Cents {
            if (row.cells[c].isEmpty())
                return 0;
            const auto it = dailyLabels.find(gc::reports::recapCellName(row.cells[c], c));
            return it == dailyLabels.end() || it->second.trimmed().isEmpty()
                       ? 0
                       : rf::parseCents(it->second).value_or(std::numeric_limits<Cents>::min());
        };
        Cents column[4] = {};
        for (const gc::reports::RecapRow &row : gc::reports::recapRows()) {
            const QString caption = row.caption.trimmed();
            if (caption.startsWith(QStringLiteral("Solde")) || caption.startsWith(QStringLiteral("Recette")))
                continue;
            if (caption.startsWith(QStringLiteral("TOTAL"))) {
                for (int c = 0; c < 4; ++c)
                    if (c > 0 && cell(row, c) != column[c]) // the cash column carries the opening balance
                        out << QStringLiteral("%1 column %2 prints %3, its rows add up to %4")
                                   .arg(caption)
                                   .arg(c + 1)
                                   .arg(rf::formatCents(cell(row, c)), rf::formatCents(column[c]));
                std::fill(std::begin(column), std::end(column), 0);
                continue;
            }
            for (int c = 0; c < 4; ++c)
                column[c] += cell(row, c);
            if (caption.startsWith(QStringLiteral("Timbre")))
                continue; // in a paid amount already, or its own figure: no parts to add
            if (cell(row, 0) + cell(row, 1) + cell(row, 2) != cell(row, 3))
                out << QStringLiteral("%1 %2 + %3 + %4 against Total %5")
                           .arg(caption, rf::formatCents(cell(row, 0)), rf::formatCents(cell(row, 1)),
                                rf::formatCents(cell(row, 2)), rf::formatCents(cell(row, 3)));
        }
        return out;
    }

    std::unique_ptr<gc::reports::TRp1> rp1;
    std::vector<std::vector<gc::report::Page>> runs;
    std::map<QString, QString> dailyLabels;
};

// The report commands whose totals this test does not read, each with its reason.
const std::map<QString, const char *> &notChecked()
{
    static const std::map<QString, const char *> list = {
        {QStringLiteral("E1Click"), "a contact list: no amount"},
        {QStringLiteral("E2Click"), "a contact list: no amount"},
        {QStringLiteral("S1Click"), "the stock: quantities, the generated folder has no opening stock"},
        {QStringLiteral("S2Click"), "a blank count sheet"},
        {QStringLiteral("S4Click"), "a price offer: the articles' prices, no document"},
        {QStringLiteral("bs1Click"), "the stock of a half year: quantities and costs, not the documents' figures"},
        {QStringLiteral("S3Click"), "the stock per supplier: quantities and costs"},
        {QStringLiteral("JournaldesVentesenGrosEXCEL1Click"), "a workbook, the same rows as the sales journal"},
        {QStringLiteral("EXCEL110Click"), "a workbook, the same rows as ETAT 104"},
    };
    return list;
}

TEST_F(RandomFolderReports, EveryTotalIsTheSumOfItsRows)
{
    SCOPED_TRACE(trace);
    using namespace gc::reports;
    // Totals that are not the sum of the column above them: balances and differences.
    const QSet<QString> notSums = {};
    int checked = 0;
    for (const gc::mainwindow::CommandRow &row : gc::mainwindow::commandTable()) {
        const QString handler =
            row.handler ? QString::fromLatin1(row.handler) : QString::fromLatin1(row.name) + QStringLiteral("Click");
        const ReportDriver *driver = findReportDriver(handler);
        if (!driver || notChecked().count(handler))
            continue;
        SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(row.caption), handler).toStdString());
        runs.clear();
        dailyLabels.clear();
        driver->run(ctx);
        dump(handler);
        EXPECT_FALSE(runs.empty());
        for (const auto &run : runs)
            EXPECT_EQ(totalsThatAreNotTheirRows(run, notSums), QStringList());
        if (handler == QLatin1String("E14Click"))
            EXPECT_EQ(dailyRowsThatDoNotAddUp(), QStringList());
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

// The four statements of a party's account, for a few customers, suppliers and annexes over
// the year: each total the sum of its rows.
TEST_F(RandomFolderReports, EachPartyStatementsTotalsAreTheSumOfItsRows)
{
    SCOPED_TRACE(trace);
    exec(QStringLiteral("UPDATE BONS SET HEURE = '10:00:00' WHERE HEURE IS NULL"));
    for (const int party : {10, 11, 12, 30, 31, 40}) {
        data->TIERS.refresh();
        ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(party)));
        for (const char *form : {"TRegs1", "TRegsCLFR1", "TEtatTR1", "TEFiche1"}) {
            SCOPED_TRACE(QStringLiteral("%1 of TIERS %2").arg(QLatin1String(form)).arg(party).toStdString());
            runs.clear();
            gc::reports::previewStatement(*data, QString::fromLatin1(form), QDate(2026, 1, 1), QDate(2026, 12, 31),
                                          QDate(2026, 12, 31));
            dump(QStringLiteral("%1_%2").arg(QLatin1String(form)).arg(party));
            ASSERT_FALSE(runs.empty());
            for (const auto &run : runs)
                EXPECT_EQ(totalsThatAreNotTheirRows(run, {}), QStringList());
        }
    }
}

} // namespace
} // namespace gc::test
