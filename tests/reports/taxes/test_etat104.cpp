// ETAT 104: customers with their sales of the period, the total written to the company record,
// totals carried from page to page, the suppliers' statement over purchases, the Excel file.

#include "tests/reports/reportsfixture.h"

#include "reports/taxes/liste.h"

#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <tuple>

namespace gc::test {
namespace {

// Runs the customer and supplier report handlers against a small seeded database and checks the
// pages, the company record and the workbook they produce. SetUp seeds one fixed set of documents,
// and the expected amounts in the tests are worked out from it by hand. Where a report asks for
// its period, the test arranges the dialog answer first, calls the handler, then reads the
// captured pages or the exported file. A derived fixture adds archive databases on disk, so that
// opening balances can be compared with an earlier closing. Changing a seeded amount or date
// shifts the expected totals in several tests at once.
class Etat104 : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        add({.date = "2026-02-03", .num = 1, .party = 5, .reg = 2, .brut = "1000", .tva = "190", .paid = "1190"});
        // The settlement discount lowers both bases: 500 - 50 = 450 before tax, and the VAT falls
        // by the same tenth, 95 to 85.50. This is the row that tells discounted VAT from the VAT
        // stored on the document.
        add({.date = "2026-02-20", .num = 2, .party = 5, .reg = 1, .brut = "500", .escom = "50", .tva = "95"});
        add({.date = "2026-03-01", .num = 3, .party = 6, .reg = 3, .brut = "800", .tva = "152", .paid = "952"});
        add({.date = "2026-01-01", .num = 4, .party = 6, .reg = 0, .brut = "700"}); // opening balance: left out
        add({.date = "2026-08-01", .num = 5, .party = 6, .reg = 2, .brut = "900", .tva = "171"}); // after "today"
        // Gives the suppliers' statement its one row, TIERS 7 with 400, and must stay out of the
        // customers' totals.
        add(kChequePurchase);
        refreshDocuments();
    }
    QString mont() { return query(QStringLiteral("SELECT MONT FROM SOCIETE")); }
};

TEST_F(Etat104, CustomersWithTheirSalesAndTheTotalInTheCompanyRecord)
{
    // The answer has to be in place before the handler is called, because the dialog opens and
    // closes inside that call.
    answerRp21();
    gc::reports::Imprim11Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(rp21->dt1->date(), QDate(2026, 1, 1));
    EXPECT_EQ(rp21->dt2->date(), QDate(2026, 6, 30)); // the year is not past: up to today
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("LISTE DES CLIENTS"));
    EXPECT_EQ(text(QStringLiteral("Label2")), QStringLiteral("ETAT 104 Exercice :  2026"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("CH2")),
              (QStringList {QStringLiteral("TIERS 5"), QStringLiteral("TIERS 6")}));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("CH4")).at(0), QStringLiteral("Oran (Gros)"));
    // Party 5: 1000 + (500 - 50) = 1450. Party 6 keeps 800, since its opening balance of 700 and
    // its August sale of 900 do not count.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("CH8")), (QStringList {amt("1450"), amt("800")}));
    // Party 5: 190 + 85.50 = 275.50.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("CH9")), (QStringList {amt("275.5"), amt("152")}));
    EXPECT_EQ(text(QStringLiteral("T_HT")), amt("2250"));
    // Compared as money rather than as text, so the number of decimals the database returns does
    // not matter.
    EXPECT_EQ(money(mont().toLatin1().constData()), money("2250"));
    // One page: no carried totals.
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0].hasItem(QStringLiteral("REPORT1")));
}

TEST_F(Etat104, PastYearEndsInDecemberWhenMarge1IsSet)
{
    setSociete(QStringLiteral("ANNEE=2025, MARGE1=10"));
    answerRp21(true);
    gc::reports::Imprim11Click(ctx);
    // Nothing is shown with this answer, yet the dialog has already received its dates, which is
    // what the test reads.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(rp21->dt2->date(), QDate(2025, 12, 31));
    // Only MARGE1 changes here, the year stays 2025. The end date moves to today even for a past
    // year, so the December limit depends on both fields.
    setSociete(QStringLiteral("MARGE1=0"));
    answerRp21(true);
    gc::reports::Imprim11Click(ctx);
    EXPECT_EQ(rp21->dt2->date(), QDate(2026, 6, 30));
}

TEST_F(Etat104, SuppliersListTheirPurchasesWithoutADialog)
{
    gc::reports::E6Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("LISTE DES FOURNISSEURS"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("CH2")), QStringList {QStringLiteral("TIERS 7")});
    EXPECT_EQ(text(QStringLiteral("T_HT")), amt("400"));
    // The suppliers' total goes to the same MONT field that the customers' statement writes, so
    // the field holds the total of the last statement run.
    EXPECT_EQ(money(mont().toLatin1().constData()), money("400"));
    EXPECT_EQ(rpt1->dt1->date(), QDate(2026, 1, 1));
}

TEST_F(Etat104, TotalsAreCarriedFromPageToPage)
{
    for (int i = 0; i < 60; ++i) {
        const int party = 100 + i;
        addParty(party, 2);
        // Numbers start at 10 and parties at 100 to stay clear of the seeded ones. With parties 5
        // and 6 the list has 62 rows.
        add({.date = "2026-02-03", .num = 10 + i, .party = party, .reg = 2, .brut = "100", .tva = "19"});
    }
    answerRp21();
    gc::reports::Imprim11Click(ctx);
    // Three pages are the least that can tell a running total from the previous page's subtotal:
    // page 3 must carry pages 1 and 2 together.
    ASSERT_GE(pages.size(), 3u);
    EXPECT_FALSE(pages[0].hasItem(QStringLiteral("REPORT1")));
    for (std::size_t p = 1; p < pages.size(); ++p) {
        gc::Money ht, tva;
        // The expected carry is summed from the rows as printed on the earlier pages, so it holds
        // wherever the page breaks fall.
        for (std::size_t q = 0; q < p; ++q)
            for (const auto *b : pages[q].bandsNamed(QStringLiteral("DetailBand1"))) {
                // Cells are printed with thousands separators, as in 2,250.00, which are removed
                // before parsing.
                ht += *gc::Money::parse(
                    QString(b->item(QStringLiteral("CH8"))->text).remove(QLatin1Char(' ')).remove(QLatin1Char(',')));
                tva += *gc::Money::parse(
                    QString(b->item(QStringLiteral("CH9"))->text).remove(QLatin1Char(' ')).remove(QLatin1Char(',')));
            }
        EXPECT_EQ(pages[p].text(QStringLiteral("REPORT1")), ht.format(gc::reports::kAmount)) << "page " << p + 1;
        EXPECT_EQ(pages[p].text(QStringLiteral("REPORT2")), tva.format(gc::reports::kAmount)) << "page " << p + 1;
    }
}

TEST_F(Etat104, ExcelFileWithTotalsAndAmountInWords)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    answerRp21();
    gc::reports::EXCEL110Click(ctx);
    EXPECT_EQ(shown, 0);
    QProcess unzip;
    // An xlsx file is a zip archive. The -p option writes the entry to standard output, so nothing
    // is unpacked on disk.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), gc::reports::exportPath(ctx, QStringLiteral("ETAT_104.xlsx")),
                 QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    // The totals written as the page writes them ("2,250.00", not "2250").
    // TTC = HT + the VAT the page declares (after the settlement discount): 2,250 + 275.50 + 152
    for (const QString &line :
         QStringList {QStringLiteral("NIS°:  NIS-1"), QStringLiteral("Oran (Gros)"),
                      QStringLiteral("TOTAL HT  :   :  2,250.00"), QStringLiteral("TOTAL TTC :   :  2,677.50"),
                      QString(QStringLiteral("Arretet le préset état à la somme de :   :  ")
                              + gc::core::amountInWords(QStringLiteral("2677.5")))})
        EXPECT_TRUE(strings.contains(line.toHtmlEscaped())) << line.toStdString();
}

TEST_F(Etat104, AnEmptyPeriodSpellsZero)
{
    exec(QStringLiteral("DELETE FROM BONS"));
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    // An old text is planted first, so the test fails if an empty period leaves the previous words
    // in place.
    data->AmountWords = QStringLiteral("Mots d'avant");
    answerRp21();
    gc::reports::EXCEL110Click(ctx);
    EXPECT_EQ(data->AmountWords, QStringLiteral(" Zéro DA et Zéro Cts"));
}

TEST_F(Etat104, ContactListsFilterTheParties)
{
    gc::reports::E2Click(ctx);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")),
              QStringList {QStringLiteral("TIERS 7")});
    // The second list replaces the pages of the first, so the columns read below hold customers
    // only.
    gc::reports::E1Click(ctx);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")),
              (QStringList {QStringLiteral("TIERS 5"), QStringLiteral("TIERS 6")}));
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("LISTE DES CLIENTS"));
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// The opening-balance check reads the closing balances of an archive copy of the folder:
// the fiscal year's, or the year before's when that one is missing.
class OpeningBalances : public Etat104 {
protected:
    // An archive of `year` made from the template folder, with these parties and balances.
    void archive(int year, const std::vector<std::tuple<int, int, const char *, const char *>> &parties)
    {
        const QString dir = QDir(inst.root()).filePath(QStringLiteral("%1/GC01").arg(year));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(QStringLiteral("GESTION.FDB"));
        // QFile::copy does not overwrite an existing file, so a test can archive a given year only
        // once.
        ASSERT_TRUE(QFile::copy(installationTemplateDir() + QStringLiteral("/DATA/GC01/GESTION.FDB"), path));
        // The copy takes over the template's permissions. If the template is read-only, the
        // inserts below would fail without this.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        gc::db::Connection c;
        openDatabase(c, path);
        for (const auto &[id, tr, creance, dette] : parties)
            gc::test::exec(
                c, QStringLiteral(
                       "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, T_CREANCE, T_DETTE) VALUES (%1, %2, 'X', %3, %4)")
                       .arg(id)
                       .arg(tr)
                       .arg(QLatin1String(creance), QLatin1String(dette)));
        // Closed here so that the helper no longer holds the archive when the report reads it.
        c.close();
    }
    QStringList rowsOf(const char *item) const
    {
        return column(QStringLiteral("DetailBand1"), QString::fromLatin1(item));
    }
};

TEST_F(OpeningBalances, PartiesWhoseOpeningBalanceDiffersFromTheArchive)
{
    // Party 6's opening balance of 700 matches the archive; party 5 has none this year.
    archive(2025, {{5, 2, "300", "0"}, {6, 2, "900", "200"}, {7, 1, "0", "250"}});
    // Customers count claim less debt. Party 6: 900 - 200 = 700, equal to its opening balance, so
    // it is not listed. Party 5: 300 - 0 = 300 against nothing.
    gc::reports::Clients1Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(rowsOf("SOCIETE"), QStringList {QStringLiteral("TIERS 5")});
    EXPECT_EQ(rowsOf("SOLDE0"), QStringList {amt("300")});
    // A party without an opening balance this year gets an empty cell, whereas one absent from the
    // archive gets a printed 0, as supplier 8 shows below.
    EXPECT_EQ(rowsOf("SOLDE1"), QStringList {QString()});
    EXPECT_EQ(rowsOf("ECART"), QStringList {amt("300")});

    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("LISTE DES CLIENTS"));

    // Suppliers: debt less claim, under their own title. Supplier 8, whom the archive does not
    // know, has an opening balance of 40: listed against 0, not left out.
    addParty(8, code(PartyRole::Supplier));
    add({.date = "2026-01-01", .num = 90, .party = 8, .reg = 0, .brut = "40"});
    gc::reports::Fournisseurs1Click(ctx);
    ASSERT_EQ(shown, 2);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("LISTE DES FOURNISSEURS"));
    EXPECT_EQ(rowsOf("SOCIETE"), (QStringList {QStringLiteral("TIERS 7"), QStringLiteral("TIERS 8")}));
    EXPECT_EQ(rowsOf("SOLDE0"), (QStringList {amt("250"), amt("0")}));
    EXPECT_EQ(rowsOf("SOLDE1").at(1), amt("40"));
    // The difference is archive less current year: 0 - 40 = -40.
    EXPECT_EQ(rowsOf("ECART").at(1), amt("-40"));

    // The fiscal year's own archive comes first.
    archive(2026, {{5, 2, "100", "0"}, {6, 2, "700", "0"}});
    // The 2025 archive is still there and would give 300 for party 5. A difference of 100 shows
    // that 2026 was read.
    gc::reports::Clients1Click(ctx);
    EXPECT_EQ(rowsOf("ECART"), QStringList {amt("100")});
}

TEST_F(OpeningBalances, NoArchiveAtAllIsReportedAndNothingIsShown)
{
    // SetUp creates no archive, so both the fiscal year's and the year before's are missing. The
    // error must reach the caller before any page is shown.
    EXPECT_THROW(gc::reports::Clients1Click(ctx), gc::db::Error);
    EXPECT_EQ(shown, 0);
}

} // namespace
} // namespace gc::test
