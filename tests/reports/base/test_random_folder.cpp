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
QStringList totalsThatAreNotTheirRows(const std::vector<gc::report::Page> &pages, const QStringList &notSums = {})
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
            if (b.kind == gc::report::BandKind::Title) { // the next report of a composite begins
                all.clear();
                since.clear();
                continue;
            }
            if (isRow(b.kind)) {
                // A running balance or running sum is no amount of its own row.
                static const QRegularExpression running(QStringLiteral("^(SOLDES|ECHU|SUM_FACT|SUM_P)$"));
                for (const auto &i : b.items)
                    if (const auto v = amountOf(i.text); v && !running.match(i.name).hasMatch())
                        all.push_back({b.name + QLatin1Char('.') + i.name, i.rect, *v});
                continue;
            }
            if (!isTotal(b.kind))
                continue;
            const std::size_t from = b.kind == gc::report::BandKind::Summary ? 0 : since[b.name];
            for (const auto &i : b.items) {
                const auto total = amountOf(i.text);
                const QString key = b.name + QLatin1Char('.') + i.name;
                if (!total || std::any_of(notSums.begin(), notSums.end(), [&key](const QString &pattern) {
                        return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(key).hasMatch();
                    }))
                    continue;
                std::map<QString, Cents> sums;
                for (std::size_t r = from; r < all.size(); ++r)
                    if (sameColumn(all[r].rect, i.rect))
                        sums[all[r].key] += all[r].value;
                if (sums.empty())
                    continue; // no column above it: a figure of its own
                // One band's rows, or all the rows above it (a general line under two lists).
                Cents all = 0;
                for (const auto &[key, sum] : sums)
                    all += sum;
                bool found = all == *total;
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

// The sum of every amount printed as `item`, over the pages.
Cents sumOf(const std::vector<gc::report::Page> &pages, const QString &item)
{
    Cents sum = 0;
    for (const auto &p : pages)
        for (const auto &b : p.bands)
            for (const auto &i : b.items)
                if (i.name == item)
                    sum += amountOf(i.text).value_or(0);
    return sum;
}
// The amount printed as `item` (its first printing); nullopt when it printed none.
std::optional<Cents> printedAmount(const std::vector<gc::report::Page> &pages, const QString &item)
{
    for (const auto &p : pages)
        for (const auto &b : p.bands)
            for (const auto &i : b.items)
                if (i.name == item)
                    return i.text.trimmed().isEmpty() ? std::optional<Cents>(0) : amountOf(i.text);
    return std::nullopt;
}
// Each row's amounts by the party named in its `nameItem` ("TIERS 12" → 12).
std::map<int, std::pair<Cents, Cents>> partyRows(const std::vector<gc::report::Page> &pages, const QString &nameItem,
                                                 const QString &plus, const QString &minus)
{
    std::map<int, std::pair<Cents, Cents>> out;
    for (const auto &p : pages)
        for (const auto &b : p.bands) {
            const auto *name = b.item(nameItem);
            if (!name || !name->text.startsWith(QStringLiteral("TIERS ")))
                continue;
            const auto *a = b.item(plus), *m = b.item(minus);
            auto &row = out[name->text.mid(6).toInt()];
            row.first += a ? amountOf(a->text).value_or(0) : 0;
            row.second += m ? amountOf(m->text).value_or(0) : 0;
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

    // The sum of `figure` over the documents of kind `tp` (BONS, payments included: they count 0
    // but what they paid), for `user` when given.
    template <class Figure> Cents sum(DocKind tp, Figure figure, int user = 0) const
    {
        Cents out = 0;
        for (const rf::Document &d : folder.documents)
            if (d.table == rf::Document::Table::Bons && d.kind == tp && (!user || d.user == user))
                out += figure(d.expected);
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
        {QStringLiteral("Clients1Click"), "opening balances: read from last year's archive, which it has none of"},
        {QStringLiteral("Fournisseurs1Click"), "opening balances: read from last year's archive, which it has none of"},
    };
    return list;
}

// What a report prints against what the documents store, as the test counts them: one line
// per total that differs, "ITEM prints X, the documents Y".
class Against {
public:
    explicit Against(const std::vector<gc::report::Page> &pages) : pages_(pages) { }
    Against &is(const char *item, Cents wanted, const char *what)
    {
        const auto printed = printedAmount(pages_, QString::fromLatin1(item));
        if (printed != wanted)
            out << QStringLiteral("%1 prints %2, %3 %4")
                       .arg(QLatin1String(item), printed ? rf::formatCents(*printed) : QStringLiteral("nothing"),
                            QLatin1String(what), rf::formatCents(wanted));
        return *this;
    }
    // `total` is the sum of the amounts printed as `rows`.
    Against &adds(const char *total, const char *rows)
    {
        return is(total, sumOf(pages_, QString::fromLatin1(rows)),
                  QStringLiteral("its rows %1 add up to").arg(QLatin1String(rows)).toLatin1().constData());
    }
    QStringList out;

private:
    const std::vector<gc::report::Page> &pages_;
};

TEST_F(RandomFolderReports, EveryTotalIsTheSumOfItsRowsAndOfTheDocuments)
{
    SCOPED_TRACE(trace);
    using namespace gc::reports;
    // Totals that are not the sum of the column above them, each with its reason.
    const QStringList notSums = {
        QStringLiteral("SummaryBand1\\.rms"),                       // the journals' discounts, under the amounts
        QStringLiteral("SummaryBand1\\.SOLDE_(CREANCE|DETTE)"),     // receivables: the difference of the two
        QStringLiteral("SummaryBand1\\.(D|G|Details|General)_.*"),  // ETAT 60: counter and overall lines
        QStringLiteral("SummaryBand1\\.(ESPECES|CHEQUE|TERME)_.*"), // the daily listing: by mode
    };
    const std::map<QString, DocKind> journals = {
        {QStringLiteral("JournaldesVentesGClick"), DocKind::Sale},
        {QStringLiteral("JournaldesAchats1Click"), DocKind::Purchase},
        {QStringLiteral("JournaldesSortiesExept1Click"), DocKind::Counter},
        {QStringLiteral("JournaldesVentesDetailsANNEXES1Click"), DocKind::Annex}};
    const std::map<QString, DocKind> etat104 = {{QStringLiteral("Imprim11Click"), DocKind::Sale},
                                                {QStringLiteral("Imprim12Click"), DocKind::Sale},
                                                {QStringLiteral("E6Click"), DocKind::Purchase}};
    const std::map<int, Cents> owed = owedByParty();
    std::map<int, PartyRole> roles;
    for (const rf::Party &p : folder.parties)
        roles[p.id] = p.role;
    auto ht = [](const rf::Figures &f) { return f.ht(); };
    auto vat = [](const rf::Figures &f) { return f.tvaAfter; };
    auto stamp = [](const rf::Figures &f) { return f.stamp; };
    auto due = [](const rf::Figures &f) { return f.due(); };
    auto ttc = [](const rf::Figures &f) { return f.ttc; };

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
        try {
            driver->run(ctx);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the report stopped: " << e.what();
        }
        dump(handler);
        EXPECT_FALSE(runs.empty());
        for (const auto &run : runs)
            EXPECT_EQ(totalsThatAreNotTheirRows(run, notSums), QStringList());
        if (handler == QLatin1String("E14Click"))
            EXPECT_EQ(dailyRowsThatDoNotAddUp(), QStringList());
        if (runs.empty()) {
            ++checked;
            continue;
        }
        const auto &pages = runs.front();
        if (const auto j = journals.find(handler); j != journals.end()) {
            const DocKind tp = j->second;
            Against a(pages);
            a.adds("G_HT", "Q4").adds("G_TVA", "Q5").adds("G_TMB", "Q7").adds("G_TTC", "Q6");
            a.adds("G_HT", "M_HT").adds("G_TVA", "M_TVA").adds("G_TMB", "M_TMB").adds("G_TTC", "M_TTC");
            a.is("G_HT", sum(tp, ht), "the documents' net amounts").is("G_TVA", sum(tp, vat), "the documents' VAT");
            a.is("G_TMB", sum(tp, stamp), "the documents' stamps").is("G_TTC", sum(tp, due), "the documents' due");
            EXPECT_EQ(a.out, QStringList());
        }
        if (const auto e = etat104.find(handler); e != etat104.end()) {
            Against a(pages);
            a.adds("T_HT", "CH8").adds("T_TVA", "CH9");
            a.is("T_HT", sum(e->second, ht), "the documents' net amounts");
            a.is("T_TVA", sum(e->second, vat), "the documents' VAT");
            EXPECT_EQ(a.out, QStringList());
        }
        if (handler == QLatin1String("E10Click")) {
            Against a(pages);
            a.is("TMBVen_TIMBRE", sum(DocKind::Sale, stamp), "the sales' stamps")
                .is("TMBAch_TIMBRE", sum(DocKind::Purchase, stamp), "the purchases' stamps")
                .is("TMBVen_TVA", sum(DocKind::Sale, vat), "the sales' VAT")
                .is("TMBAch_TVA", sum(DocKind::Purchase, vat), "the purchases' VAT")
                .is("TMBVen_TTC", sum(DocKind::Sale, ttc), "the sales with VAT")
                .is("TMBAch_TTC", sum(DocKind::Purchase, ttc), "the purchases with VAT");
            EXPECT_EQ(a.out, QStringList());
        }
        if (handler == QLatin1String("E8Click")) {
            Against a(pages);
            a.adds("T_VENTE", "VENTE");
            Cents all = 0;
            QStringList wrong;
            for (const rf::User &u : folder.users) {
                const Cents mine =
                    sum(DocKind::Sale, ht, u.id) + sum(DocKind::Counter, ht, u.id) + sum(DocKind::Annex, ht, u.id);
                all += mine;
                for (const auto &p : pages)
                    for (const auto &b : p.bands)
                        if (const auto *name = b.item(QStringLiteral("USER_NAME")); name && name->text == u.name)
                            if (const auto *v = b.item(QStringLiteral("VENTE")); amountOf(v->text) != mine)
                                wrong << u.name + QStringLiteral(" prints ") + v->text + QStringLiteral(", counted ")
                                             + rf::formatCents(mine);
            }
            a.is("T_VENTE", all, "the sales, counter sales and transfers");
            EXPECT_EQ(a.out + wrong, QStringList());
        }
        if (handler == QLatin1String("E11Click") || handler == QLatin1String("CrancesetDettes1Click")) {
            for (const auto &run : runs) {
                Against a(run);
                a.adds("TOTAL_CREANCE", "SOLDECREANCE").adds("TOTAL_DETTE", "SOLDEDETTE");
                QStringList wrong;
                for (const auto &[party, cells] :
                     partyRows(run, QStringLiteral("SOCIETE"), QStringLiteral("SOLDECREANCE"),
                               QStringLiteral("SOLDEDETTE"))) {
                    const Cents shown =
                        roles[party] == PartyRole::Supplier ? cells.second - cells.first : cells.first - cells.second;
                    if (shown != owed.at(party))
                        wrong << QStringLiteral("TIERS %1 prints %2, its documents owe %3")
                                     .arg(party)
                                     .arg(rf::formatCents(shown), rf::formatCents(owed.at(party)));
                }
                EXPECT_EQ(a.out + wrong, QStringList());
            }
        }
        ++checked;
    }
    EXPECT_GE(checked, 24); // the report commands of the table, less the ones not checked
}

// The four statements of a party's account, for a few customers, suppliers and annexes over
// the year: each total the sum of its rows, the settlement statement's balance the account's.
TEST_F(RandomFolderReports, EachPartyStatementsTotalsAreTheSumOfItsRows)
{
    SCOPED_TRACE(trace);
    const std::map<int, Cents> owed = owedByParty();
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
            // The closing balances are the running balance's last, read below.
            for (const auto &run : runs)
                EXPECT_EQ(totalsThatAreNotTheirRows(run, {QStringLiteral(".*\\.[A-Z]_(SOLDES|ECHU)")}), QStringList());
            if (QLatin1String(form) == QLatin1String("TRegs1")) {
                // The statement's closing balance is the account's, and its last running balance too.
                Against a(runs.front());
                a.is("G_SOLDES", owed.at(party), "the party's documents owe");
                std::optional<Cents> last;
                for (const auto &p : runs.front())
                    for (const auto *b : p.bandsNamed(QStringLiteral("QRSubDetail1")))
                        if (const auto *i = b->item(QStringLiteral("SOLDES")))
                            last = amountOf(i->text);
                if (last != owed.at(party))
                    a.out << QStringLiteral("the last running balance is %1, the documents owe %2")
                                 .arg(last ? rf::formatCents(*last) : QStringLiteral("none"),
                                      rf::formatCents(owed.at(party)));
                EXPECT_EQ(a.out, QStringList());
            }
        }
    }
}

} // namespace
} // namespace gc::test
