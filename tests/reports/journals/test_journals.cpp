// The document journals over February: the lines, the totals per payment mode, the grand total
// with the VAT after cash discount, the invoiced and not-delivered choices, the Excel variant,
// and the shared dataset given back as it was.

#include "tests/reports/reportsfixture.h"

#include "reports/journals/journals.h"

#include "platform/report/textlayout.h"

#include <QRegularExpression>
#include <map>

namespace gc::test {
namespace {

class Journals : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // February sales: cash (delivered, invoiced n°1), cheque, on account with a cash discount
        // (invoiced n°2), a cash credit note (delivered); a March sale, a January opening balance
        // and a payment row stay out.
        add(kCashSale);
        add(kChequeSale);
        add({.date = "2026-02-20",
             .num = 3,
             .party = 5,
             .reg = 1,
             .brut = "500",
             .escom = "50",
             .tva = "95",
             .factured = 1,
             .factNum = 2});
        add(kCreditNote);
        add({.date = "2026-03-01", .num = 4, .party = 6, .reg = 2, .brut = "800", .tva = "152", .paid = "952"});
        add({.date = "2026-01-01", .num = 6, .party = 5, .reg = 0, .brut = "700"});
        add({.date = "2026-02-10", .num = 1, .party = 5, .reg = 2, .paid = "300", .rg = 1});
        refreshDocuments();
    }
    QStringList modes() const { return column(QStringLiteral("QRSubDetail2"), QStringLiteral("LIBELET")); }
    QStringList modeTotals(const char *item) const
    {
        return column(QStringLiteral("QRSubDetail2"), QString::fromLatin1(item));
    }
};

TEST_F(Journals, FebruarySalesJournalWithTotalsPerModeAndGrandTotal)
{
    // An opening balance (no payment mode) dated in the period is no sale: neither listed nor counted.
    add({.date = "2026-02-12", .num = 9, .party = 5, .reg = 0, .brut = "700"});
    refreshDocuments();
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::JournaldesVentesGClick(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("JOURNAL DES VENTES"));
    EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("01/02/2026"));
    EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("28/02/2026"));
    // The lines in date order, credit note included, the opening balance and March left out.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q2")),
              (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q5")),
              (QStringList {amt("190"), amt("361"), amt("85.5"), amt("-19")})); // VAT after cash discount
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q3")).at(0), QStringLiteral("TIERS 5"));
    // Per payment mode, the sums of the mode's printed lines.
    EXPECT_EQ(modes(), (QStringList {QStringLiteral("A Terme"), QStringLiteral("Espèces"), QStringLiteral("Cheque")}));
    EXPECT_EQ(modeTotals("M_HT"), (QStringList {amt("450"), amt("900"), amt("1900")}));
    EXPECT_EQ(modeTotals("M_TVA"), (QStringList {amt("85.5"), amt("171"), amt("361")}));
    EXPECT_EQ(modeTotals("M_TMB"), (QStringList {amt("0"), amt("12"), amt("0")}));
    EXPECT_EQ(modeTotals("M_TTC"), (QStringList {amt("535.5"), amt("1083"), amt("2261")})); // 1202 - 119
    // Grand total: each column the sum of its printed lines, the stamp inside the TTC column as
    // on the lines; the amount in words spells the printed TTC total.
    EXPECT_EQ(text(QStringLiteral("NB")), QStringLiteral("04"));
    EXPECT_EQ(text(QStringLiteral("G_HT")), amt("3250"));
    EXPECT_EQ(text(QStringLiteral("G_TVA")), amt("617.5"));
    EXPECT_EQ(text(QStringLiteral("G_TMB")), amt("12"));
    EXPECT_EQ(text(QStringLiteral("G_TTC")), amt("3879.5")); // 1202 + 2261 + 535.5 - 119
    EXPECT_EQ(text(QStringLiteral("rms")), amt("150"));
    EXPECT_EQ(data->AmountText, QStringLiteral("3879.5"));
    // The shared sales are given back unfiltered, in their order.
    EXPECT_TRUE(data->VENTES.filter().isEmpty());
    EXPECT_EQ(data->VENTES.recordCount(), 7);
}

// A means of payment added or renamed on another workstation after this one signed in is named
// on its documents' lines and on its total, as the database holds it when the journal runs.
TEST_F(Journals, AModeAddedOrRenamedElsewhereIsNamedAsTheDatabaseHoldsIt)
{
    exec(QStringLiteral("INSERT INTO MODE_REG (REG_ID, LIBELET) VALUES (7, 'Virement')"));
    exec(QStringLiteral("UPDATE MODE_REG SET LIBELET='Chèque' WHERE REG_ID=3"));
    add({.date = "2026-02-25", .num = 8, .party = 6, .reg = 7, .brut = "100", .tva = "19", .paid = "119"});
    refreshDocuments();
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::JournaldesVentesGClick(ctx);
    ASSERT_EQ(shown, 1);
    const QStringList numbers = column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q2"));
    const QStringList names = column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q8"));
    ASSERT_EQ(numbers.size(), names.size());
    EXPECT_EQ(names.at(numbers.indexOf(QStringLiteral("8"))), QStringLiteral("Virement"));
    EXPECT_EQ(names.at(numbers.indexOf(QStringLiteral("2"))), QStringLiteral("Chèque"));
    EXPECT_TRUE(modes().contains(QStringLiteral("Virement"))) << modes().join(u'|').toStdString();
    EXPECT_TRUE(modes().contains(QStringLiteral("Chèque"))) << modes().join(u'|').toStdString();
}

TEST_F(Journals, InvoicedAndNotDeliveredChoices)
{
    struct Case {
        const char *name;
        int liv, fact;
        QStringList numbers;
        const char *ht, *tva, *ttc;
        QStringList modes;
    };
    const Case cases[] = {
        {"Facturées: invoice numbers, invoiced only",
         0,
         1,
         {QStringLiteral("1"), QStringLiteral("2")},
         "1450",
         "275.5",
         "1737.5",
         {QStringLiteral("A Terme"), QStringLiteral("Espèces")}},
        {"Non Livrés",
         2,
         0,
         {QStringLiteral("2"), QStringLiteral("3")},
         "2350",
         "446.5",
         "2796.5",
         {QStringLiteral("A Terme"), QStringLiteral("Cheque")}},
        {"Livrés", 1, 0, {QStringLiteral("1"), QStringLiteral("5")}, "900", "171", "1083", {QStringLiteral("Espèces")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28), c.liv, c.fact);
        gc::reports::JournaldesVentesGClick(ctx);
        EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q2")), c.numbers);
        EXPECT_EQ(modes(), c.modes);
        EXPECT_EQ(text(QStringLiteral("G_HT")), amt(c.ht));
        EXPECT_EQ(text(QStringLiteral("G_TVA")), amt(c.tva));
        EXPECT_EQ(text(QStringLiteral("G_TTC")), amt(c.ttc));
    }
}

TEST_F(Journals, CounterJournalFiltersTheListByDatesOnlyAndPurchasesStayApart)
{
    add({.tp = DocKind::Counter,
         .date = "2026-02-04",
         .num = 1,
         .party = 0,
         .reg = 2,
         .brut = "50",
         .tva = "9.5",
         .paid = "59.5",
         .livred = 1});
    add({.tp = DocKind::Counter,
         .date = "2026-02-05",
         .num = 2,
         .party = 0,
         .reg = 2,
         .brut = "20",
         .tva = "3.8",
         .paid = "23.8"});
    add(kChequePurchase);
    refreshDocuments();
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28), 1);
    gc::reports::JournaldesSortiesExept1Click(ctx);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q2")),
              (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(text(QStringLiteral("G_HT")), amt("70")); // the totals are those of the lines listed
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("JOURNAL DES VENTES DETAILS"));

    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::JournaldesAchats1Click(ctx);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q3")), QStringList {QStringLiteral("TIERS 7")});
    EXPECT_EQ(text(QStringLiteral("G_TTC")), amt("476"));
    EXPECT_EQ(data->AmountText, QStringLiteral("476"));
}

// The period dialog offers a journal the choices it applies: the counter and annex journals
// list by their dates alone and show neither "Livrés"/"Non Livrés" nor "Facturées"; a choice left
// from another report changes nothing they list; the sales journal offers both again.
TEST_F(Journals, EachJournalOffersOnlyTheChoicesItApplies)
{
    add({.tp = DocKind::Counter,
         .date = "2026-02-04",
         .num = 7,
         .party = 0,
         .reg = 2,
         .brut = "1250000",
         .tva = "237500",
         .paid = "1487500"});
    add({.tp = DocKind::Annex,
         .date = "2026-02-05",
         .num = 8,
         .party = 6,
         .reg = 1,
         .brut = "2400000.40",
         .tva = "456000.08"});
    refreshDocuments();
    struct Case {
        void (*run)(gc::reports::ReportContext &);
        bool liv, fact;
        QStringList numbers;
    } cases[] = {
        {&gc::reports::JournaldesSortiesExept1Click, false, false, {QStringLiteral("7")}},
        {&gc::reports::JournaldesVentesDetailsANNEXES1Click, false, false, {QStringLiteral("8")}},
        {&gc::reports::JournaldesVentesenGrosRMS1Click, true, false, {QStringLiteral("2"), QStringLiteral("3")}},
        {&gc::reports::JournaldesVentesGClick, true, true, {QStringLiteral("2"), QStringLiteral("3")}},
    };
    for (const Case &c : cases) {
        bool livShown = false, factShown = false;
        ctx.showModal = [&](gc::ui::Form &f) {
            livShown = !rpt1->LIV->isHidden();
            factShown = !rpt1->FACT->isHidden();
            rpt1->dt1->setDate(QDate(2026, 2, 1));
            rpt1->dt2->setDate(QDate(2026, 2, 28));
            rpt1->LIV->setItemIndex(2); // "Non Livrés"
            f.setModalResult(gc::ui::ModalResult::Ok);
            return int(gc::ui::ModalResult::Ok);
        };
        shown = 0;
        c.run(ctx);
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(livShown, c.liv);
        EXPECT_EQ(factShown, c.fact);
        EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q2")), c.numbers);
        EXPECT_FALSE(rpt1->LIV->isHidden()); // shown again for the next report
        EXPECT_FALSE(rpt1->FACT->isHidden());
    }
}

// The other statements of the sales offer, like the journals, only the choices they apply: the
// payments journal lists by delivery, the VAT, stamp and profit statements every document of
// the period.
TEST_F(Journals, TheOtherStatementsOfferOnlyTheChoicesTheyApply)
{
    password = QStringLiteral("p1");
    struct Case {
        const char *name;
        void (*run)(gc::reports::ReportContext &);
        bool liv, fact;
    } cases[] = {
        {"Reglements des Ventes", &gc::reports::JournaldesVentes2Click, true, false},
        {"TVA des Ventes", &gc::reports::TVAdesVentes1Click, false, false},
        {"Etat du TIMBRE", &gc::reports::E10Click, false, false},
        {"ETAT 60 Par Société", &gc::reports::ParSocit1Click, false, false},
        {"ETAT 60 Par Bons", &gc::reports::EtatdeConsomation1Click, false, false},
        {"CHIFFRE D'AFFAIR Par Utilisateur", &gc::reports::E8Click, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false, livShown = false, factShown = false;
        ctx.showModal = [&](gc::ui::Form &f) {
            asked = true;
            livShown = !rpt1->LIV->isHidden();
            factShown = !rpt1->FACT->isHidden();
            rpt1->dt1->setDate(QDate(2026, 2, 1));
            rpt1->dt2->setDate(QDate(2026, 2, 28));
            f.setModalResult(gc::ui::ModalResult::Ok);
            return int(gc::ui::ModalResult::Ok);
        };
        c.run(ctx);
        ASSERT_TRUE(asked);
        EXPECT_EQ(livShown, c.liv);
        EXPECT_EQ(factShown, c.fact);
        EXPECT_FALSE(rpt1->LIV->isHidden()); // shown again for the next report
        EXPECT_FALSE(rpt1->FACT->isHidden());
    }
}

TEST_F(Journals, CancelLeavesEverythingAsItWas)
{
    data->VENTES.setFilter(QStringLiteral("TIERE_ID=5"));
    answerPeriod({}, {}, 0, 0, false, true);
    gc::reports::JournaldesVentesGClick(ctx);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(data->VENTES.filter(), QStringLiteral("TIERE_ID=5"));
}

TEST_F(Journals, AFailingReportStillGivesTheDatasetBack)
{
    gc::reports::reportOutput().preview = [](gc::reports::Report &) { throw std::runtime_error("imprimante"); };
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    EXPECT_THROW(gc::reports::JournaldesVentesGClick(ctx), std::runtime_error);
    EXPECT_TRUE(data->VENTES.filter().isEmpty());
    EXPECT_TRUE(data->VENTES.indexFieldNames().isEmpty());
}

TEST_F(Journals, ExcelJournalWritesOneHeaderAndOneFooterWithTheAmountInWords)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    for (int run = 0; run < 2; ++run) {
        answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
        gc::reports::JournaldesVentesenGrosEXCEL1Click(ctx);
    }
    EXPECT_EQ(shown, 0);
    const QString file = gc::reports::exportPath(ctx, QStringLiteral("JOURNAL_DES_VENTES.xlsx"));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    const QString words = gc::core::amountInWords(QStringLiteral("3879.5"));
    for (const QString &line :
         QStringList {QStringLiteral("JOURNAL DES VENTES"), QStringLiteral("SARL TEST"), QStringLiteral("RC° :  RC-1"),
                      QStringLiteral("DU: 01/02/2026  AU: 28/02/2026"), QStringLiteral("TOTAL HT  :   :  3,250.00"),
                      QStringLiteral("TOTAL TTVA :   :  617.50"), QStringLiteral("TOTAL TIMBRE :   :  12.00"),
                      QStringLiteral("TOTAL TTC :   :  3,879.50"),
                      QString(QStringLiteral("Arretet le préset état à la somme de :   :  ") + words)})
        EXPECT_TRUE(strings.contains(line.toHtmlEscaped())) << line.toStdString();
    EXPECT_EQ(strings.count(QStringLiteral("TOTAL TTC :")), 1);
    EXPECT_EQ(strings.count(QStringLiteral("NIF°:  NIF-1")), 1);
    EXPECT_TRUE(data->VENTES.filter().isEmpty());
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

TEST_F(Journals, RegionalJournalListsTheSalesOfTheChosenRegion)
{
    exec(QStringLiteral("INSERT INTO REGIONS (REG_ID, LIBELET) VALUES (1, 'Ouest')"));
    exec(QStringLiteral("INSERT INTO REGIONS (REG_ID, LIBELET) VALUES (2, 'Centre')"));
    exec(QStringLiteral("UPDATE TIERS SET REGION=1 WHERE TIERE_ID=5"));
    exec(QStringLiteral("UPDATE TIERS SET REGION=2 WHERE TIERE_ID=6"));
    exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
        "UPDATE BONS SET MONT_ACH=100 WHERE TP=2; END"));
    data->REGIONS.refresh();
    ASSERT_TRUE(data->REGIONS.locate(QStringLiteral("REG_ID"), gc::db::Value(1)));
    ctx.showModal = [](gc::ui::Form &f) {
        auto &dlg = static_cast<gc::reports::Trpt1 &>(f);
        dlg.dt1->setDate(QDate(2026, 2, 1));
        dlg.dt2->setDate(QDate(2026, 2, 28));
        return gc::ui::ModalResult::Ok;
    };
    gc::reports::JournaldesVentesParRgions1Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("LIBELET")), QStringLiteral("Ouest"));
    // Party 5's February sales: 1000 + 190 + 12 of stamp, and 450 + 85.5 after the cash discount.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("BON_NUM")),
              (QStringList {QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("MONT_TTC")),
              (QStringList {amt("1202"), amt("535.5")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("BENIFICE")),
              (QStringList {amt("900"), amt("350")}));
    EXPECT_EQ(text(QStringLiteral("T_TTC")), amt("1737.5"));
    EXPECT_EQ(text(QStringLiteral("T_MARGE")), amt("1250"));
    EXPECT_TRUE(data->REGIONS.filter().isEmpty());
}

// The region's sales are read on the server for the period and the delivery choice, in date
// order; the shared sales are neither filtered nor reordered.
TEST_F(Journals, RegionalJournalTakesThePeriodAndTheDeliveryChoice)
{
    exec(QStringLiteral("INSERT INTO REGIONS (REG_ID, LIBELET) VALUES (1, 'Ouest')"));
    exec(QStringLiteral("UPDATE TIERS SET REGION=1 WHERE TIERE_ID=5"));
    data->REGIONS.refresh();
    ASSERT_TRUE(data->REGIONS.locate(QStringLiteral("REG_ID"), gc::db::Value(1)));
    const int sharedSales = data->VENTES.recordCount();
    const QString sharedOrder = data->VENTES.indexFieldNames();
    struct Case {
        QDate from, to;
        int liv;
        QStringList numbers;
    } cases[] = {
        {QDate(2026, 2, 1), QDate(2026, 2, 28), 0, {QStringLiteral("1"), QStringLiteral("3")}},
        {QDate(2026, 2, 1), QDate(2026, 2, 28), 1, {QStringLiteral("1")}},
        {QDate(2026, 2, 1), QDate(2026, 2, 28), 2, {QStringLiteral("3")}},
        // January's opening balance comes first; the last day of the period counts.
        {QDate(2026, 1, 1), QDate(2026, 2, 3), 0, {QStringLiteral("6"), QStringLiteral("1")}},
        {QDate(2026, 3, 2), QDate(2026, 3, 31), 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2 liv %3")
                         .arg(c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate))
                         .arg(c.liv)
                         .toStdString());
        ctx.showModal = [&c](gc::ui::Form &f) {
            auto &dlg = static_cast<gc::reports::Trpt1 &>(f);
            dlg.dt1->setDate(c.from);
            dlg.dt2->setDate(c.to);
            dlg.LIV->setItemIndex(c.liv);
            return gc::ui::ModalResult::Ok;
        };
        shown = 0;
        gc::reports::JournaldesVentesParRgions1Click(ctx);
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("BON_NUM")), c.numbers);
        EXPECT_TRUE(data->VENTES.filter().isEmpty());
        EXPECT_EQ(data->VENTES.indexFieldNames(), sharedOrder);
        EXPECT_EQ(data->VENTES.recordCount(), sharedSales);
    }
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// The landscape journals with the gross amount and the discount: both take the delivery choice
// in their lists, the sales one ignores "Facturées"; the totals are those of the lines listed.
TEST_F(Journals, DiscountJournalsOfSalesAndPurchases)
{
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28), 2, 1);
    gc::reports::JournaldesVentesenGrosRMS1Click(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("JOURNAL DES VENTES"));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q2")),
              (QStringList {QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q9")), (QStringList {amt("2000"), amt("500")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q10")), (QStringList {amt("100"), amt("50")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q4")), (QStringList {amt("1900"), amt("450")}));
    EXPECT_EQ(text(QStringLiteral("G_BRUT")), amt("2500"));
    EXPECT_EQ(text(QStringLiteral("G_REMISE")), amt("150"));
    EXPECT_EQ(text(QStringLiteral("G_HT")), amt("2350"));
    EXPECT_EQ(modeTotals("M_BRUT"), (QStringList {amt("500"), amt("2000")}));
    EXPECT_TRUE(data->VENTES.filter().isEmpty());

    add({.tp = DocKind::Purchase,
         .date = "2026-02-04",
         .num = 1,
         .party = 7,
         .reg = 2,
         .brut = "400",
         .remise = "40",
         .tva = "68.4",
         .paid = "428.4",
         .livred = 1});
    add({.tp = DocKind::Purchase, .date = "2026-02-05", .num = 2, .party = 7, .reg = 1, .brut = "600", .tva = "114"});
    refreshDocuments();
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28), 1);
    gc::reports::JournaldesAchatsRMS1Click(ctx);
    ASSERT_EQ(shown, 2);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("JOURNAL DES ACHATS"));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q2")), QStringList {QStringLiteral("1")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q10")), QStringList {amt("40")});
    EXPECT_EQ(text(QStringLiteral("G_BRUT")), amt("400"));
    EXPECT_EQ(text(QStringLiteral("G_REMISE")), amt("40"));
    EXPECT_EQ(text(QStringLiteral("G_TTC")), amt("428.4"));
    EXPECT_TRUE(data->ACHATS.filter().isEmpty());
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// The journal reads its documents itself: a private user's journal keeps to that user's sales
// as the shared dataset does, a counter sale without a party shows the name typed on it, and
// the shared dataset is neither filtered nor reordered while the journal runs.
TEST_F(Journals, ItsOwnReadListsWhatTheSharedDatasetShows)
{
    exec(QStringLiteral("UPDATE BONS SET USER_ID=2 WHERE TP=2 AND BON_NUM=2"));
    gc::core::TData1Host host = data->host();
    host.currentUserId = [] { return 1; };
    host.currentUserPrivate = [] { return 5; };
    data->setHost(host);
    data->TableOpen();
    ASSERT_EQ(data->VENTES.sqlFilter(), QStringLiteral("B.USER_ID=:CUR_USER_ID"));
    ASSERT_TRUE(gc::core::SalesPrivacy::of(*ctx.data).restricted());
    const int shared = data->VENTES.recordCount();
    gc::reports::reportOutput().preview = [this, shared](gc::reports::Report &r) {
        EXPECT_TRUE(data->VENTES.filter().isEmpty());
        EXPECT_EQ(data->VENTES.recordCount(), shared);
        pages = r.run(gc::report::PassKind::Preview);
        ++shown;
    };
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::JournaldesVentesGClick(ctx);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q2")),
              (QStringList {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    // The totals are those of the user's own documents, not of everyone's.
    EXPECT_EQ(modes(), (QStringList {QStringLiteral("A Terme"), QStringLiteral("Espèces")}));
    EXPECT_EQ(text(QStringLiteral("G_HT")), amt("1350"));    // 1000 + 450 - 100
    EXPECT_EQ(text(QStringLiteral("G_TTC")), amt("1618.5")); // 1202 + 535.5 - 119
    EXPECT_EQ(data->AmountText, QStringLiteral("1618.5"));

    add({.tp = DocKind::Counter, .date = "2026-02-04", .num = 1, .party = 0, .reg = 2, .brut = "50", .paid = "50"});
    add({.tp = DocKind::Counter, .date = "2026-02-05", .num = 2, .party = 5, .reg = 2, .brut = "20", .paid = "20"});
    exec(QStringLiteral("UPDATE BONS SET BCM='Passager' WHERE TP=3"));
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
    gc::reports::JournaldesSortiesExept1Click(ctx);
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("Q3")),
              (QStringList {QStringLiteral("Passager"), QStringLiteral("TIERS 5")}));
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// A customer's name of sixty characters prints whole in the journals, wrapped onto a second line
// of its row, never cut: two customers whose names share their first fifty-three characters stay
// apart, and nothing on the page is drawn with "…".
TEST_F(Journals, LongNamesPrintWholeOnTwoLines)
{
    const QString common = QStringLiteral("EPICERIE FINE ET PRIMEURS BELKACEM ET FILS DU ");
    const QString names[] = {common + QStringLiteral("MARCHE CENTRAL"), common + QStringLiteral("MARCHE DE GROS")};
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE=:S WHERE TIERE_ID=5"), {{QStringLiteral("S"), names[0]}});
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE=:S WHERE TIERE_ID=6"), {{QStringLiteral("S"), names[1]}});
    data->TIERS.refresh();
    refreshDocuments();
    password = QStringLiteral("p1");
    for (void (*run)(gc::reports::ReportContext &) :
         {&gc::reports::JournaldesVentesGClick, &gc::reports::JournaldesVentesenGrosRMS1Click,
          &gc::reports::JournaldesVentes2Click}) {
        answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
        pages.clear();
        run(ctx);
        ASSERT_EQ(names[0].size(), 60);
        QStringList printed;
        for (const auto &p : pages) {
            for (const auto *b : p.bandsNamed(QStringLiteral("QRSubDetail1")))
                for (const auto &i : b->items)
                    if (i.name == QLatin1String("Q3") || i.name == QLatin1String("SOCIETE"))
                        printed << QString(i.text).replace(u'\n', u' ');
            for (const auto &op : p.ops)
                EXPECT_FALSE(op.text.contains(QChar(0x2026))) << op.text.toStdString();
        }
        for (const QString &name : names)
            EXPECT_TRUE(printed.contains(name)) << name.toStdString() << " in " << printed.join(u'|').toStdString();
    }
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// On a folder whose totals reach ten digits, each amount column of the journals is as wide as the
// widest amount it prints, lines and totals alike, and no wider: the room a minus sign takes is
// kept only where an amount can go below zero, the rest goes to the name. Every amount prints
// whole at its own size.
TEST_F(Journals, AmountColumnsAreAsWideAsTheirWidestPrintedAmount)
{
    for (int i = 0; i < 5; ++i)
        add({.date = "2026-02-14",
             .num = 10 + i,
             .party = 5 + i % 2,
             .reg = 2 + i % 2,
             .brut = "400000000",
             .remise = "1000",
             .tva = "76000000",
             .timbre = "2500",
             .paid = "0"});
    refreshDocuments();
    password = QStringLiteral("p1");
    static const QRegularExpression amount(QStringLiteral("^-?[0-9][0-9,]*\\.[0-9]{2}$"));
    const std::pair<const char *, void (*)(gc::reports::ReportContext &)> runs[] = {
        {"journal des ventes", &gc::reports::JournaldesVentesGClick},
        {"journal des ventes remises", &gc::reports::JournaldesVentesenGrosRMS1Click},
        {"réglements ventes", &gc::reports::JournaldesVentes2Click}};
    for (const auto &[name, run] : runs) {
        SCOPED_TRACE(name);
        answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28));
        pages.clear();
        run(ctx);
        ASSERT_FALSE(pages.empty());
        // The amounts by the box they print in: a column's cells share its left edge and width.
        struct Printed {
            double widest = 0;
            QString text;
            int count = 0;
        };
        std::map<std::pair<double, double>, Printed> columns;
        double minus = 0;
        for (const auto &p : pages)
            for (const auto &op : p.ops) {
                if (op.kind != gc::report::DrawOp::Text || !amount.match(op.text).hasMatch())
                    continue;
                EXPECT_EQ(op.shrunkFrom, 0) << op.text.toStdString();
                Printed &c = columns[{op.rect.left(), op.rect.width()}];
                const double w = gc::report::textWidth(op.font, op.text);
                if (w > c.widest) {
                    c.widest = w;
                    c.text = op.text;
                }
                ++c.count;
                minus = gc::report::textWidth(op.font, QStringLiteral("-"));
            }
        int checked = 0;
        for (const auto &[box, c] : columns) {
            // The columns of the large amounts (a header wider than its amounts sets its own).
            if (c.count < 3 || c.text.size() < 12)
                continue;
            ++checked;
            EXPECT_GE(box.second - c.widest, 0) << c.text.toStdString();
            EXPECT_LT(box.second - c.widest, minus)
                << c.text.toStdString() << " in " << box.second << " px, " << c.widest << " px printed";
        }
        EXPECT_GE(checked, 2);
    }
}

} // namespace
} // namespace gc::test
