// Receivables and debts at a date, by category of party; the alert lists of the dashboard; the
// price offer flat and grouped by family.

#include "tests/reports/reportsfixture.h"

#include "reports/daily/alerts.h"
#include "reports/statements/statements.h"
#include "reports/stock/offer.h"
#include "reports/stock/stock.h"

#include "platform/os/clock.h"

namespace gc::test {
namespace {

// Seeds parties whose balances at 30 June 2026 all differ, so that a wrong filter or sign shows up
// in the figures: party 5 is owed 1000, party 6 owes nothing but has 200 due to it, party 7 has
// 300 due, party 8 owes 750, party 9 owes 50 and party 10 is even. The tests below count on these
// amounts, so a changed document here means reworking their expected columns and totals.
class Debtors : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        addParty(8, code(PartyRole::Both));
        addParty(9, code(PartyRole::Annex));
        addParty(10, code(PartyRole::Customer));
        // 1000 + 190 of tax less 190 paid leaves exactly 1000 owed.
        add({.date = "2026-02-01", .num = 1, .party = 5, .brut = "1000", .tva = "190", .paid = "190"});
        add({.date = "2026-07-01", .num = 2, .party = 5, .brut = "500"}); // after the date
        // Together with the purchase below this nets to one side: 100 sold against 300 bought
        // gives a debt of 200 for a party registered as a customer.
        add({.date = "2026-02-02", .num = 3, .party = 6, .brut = "100"});
        add({.tp = DocKind::Purchase, .date = "2026-02-02", .num = 1, .party = 6, .brut = "300"});
        // 400 less the 100 paid leaves a debt of 300.
        add({.tp = DocKind::Purchase, .date = "2026-03-01", .num = 2, .party = 7, .brut = "400", .paid = "100"});
        // Party 8 has the role of both customer and supplier; 1000 sold less 250 bought leaves 750
        // receivable, even when it is listed among the suppliers.
        add({.date = "2026-03-02", .num = 4, .party = 8, .reg = 1, .brut = "1000"});
        add({.tp = DocKind::Purchase, .date = "2026-03-02", .num = 3, .party = 8, .brut = "250"});
        add({.tp = DocKind::Annex, .date = "2026-03-03", .num = 1, .party = 9, .brut = "50"});
        // Paid in full, so the balance is zero: the dialog's list must leave this party out, while
        // the global list must keep it.
        add({.date = "2026-03-04", .num = 5, .party = 10, .brut = "100", .paid = "100"});
    }
};

TEST_F(Debtors, ReceivablesAtADateByCategory)
{
    // One choice of the dialog's category with what it must print. The three lists run in
    // parallel, one entry for each printed row, and a party has its amount in one of the two
    // columns and a blank in the other.
    struct Case {
        int choice;
        QStringList parties, dettes, creances;
        const char *totalDette, *totalCreance;
    };
    // A null QString compares equal to an empty one, so it stands for a cell printed blank.
    const QString n;
    // Party 8 shows how the choices differ: it is missing from 0 and 3, and present in 1 and 2,
    // which take in parties with both roles. The totals add up the rows, so choice 2 gives 1000 +
    // 750 = 1750 receivable against the 200 of party 6.
    const Case cases[] = {
        {0, {"TIERS 5", "TIERS 6"}, {n, wide("200")}, {wide("1000"), n}, "200", "1000"},
        {1, {"TIERS 7", "TIERS 8"}, {wide("300"), n}, {n, wide("750")}, "300", "750"},
        {2, {"TIERS 5", "TIERS 6", "TIERS 8"}, {n, wide("200"), n}, {wide("1000"), n, wide("750")}, "200", "1750"},
        {3, {"TIERS 7"}, {wide("300")}, {n}, "300", "0"},
        // The annex outlet only under "Tous", its transfers owed in its column and in the totals;
        // the balanced party never.
        {4,
         {"TIERS 5", "TIERS 6", "TIERS 7", "TIERS 8", "TIERS 9"},
         {n, wide("200"), wide("300"), n, n},
         {wide("1000"), n, n, wide("750"), wide("50")},
         "500",
         "1800"},
    };
    gc::reports::TRp1 rp1;
    rp1.dt1->setDate(QDate(2026, 6, 30));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        rp1.RadioGroup1->setItemIndex(c.choice);
        // Emptied before each run, so that a run that shows nothing cannot pass on the pages of
        // the case before.
        pages.clear();
        rp1.BitBtn1Click();
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")), c.parties);
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOLDEDETTE")), c.dettes);
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOLDECREANCE")), c.creances);
        EXPECT_EQ(text(QStringLiteral("TOTAL_DETTE")), wide(c.totalDette));
        EXPECT_EQ(text(QStringLiteral("TOTAL_CREANCE")), wide(c.totalCreance));
    }
    // From here on the checks read the pages of the last case, choice 4, where 1800 - 500 leaves
    // 1300 on the receivable side.
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("ETAT DES CREANCES ET DETTES"));
    EXPECT_EQ(text(QStringLiteral("LabelDate1")), QStringLiteral("30/06/2026"));
    // "SOLDE :" on the side that is ahead only.
    EXPECT_EQ(text(QStringLiteral("SOLDE_CREANCE")), wide("1300"));
    EXPECT_EQ(text(QStringLiteral("SOLDE_DETTE")), QString());
}

TEST_F(Debtors, TheGlobalListKeepsBalancedPartiesAtTheDialogsDate)
{
    gc::reports::TRp1 rp1;
    rp1.dt1->setDate(QDate(2026, 7, 1)); // the later sale counts now
    // The menu handler gets its date from this dialog through the context; the dialog's button is
    // not clicked here.
    ctx.rp1 = &rp1;
    gc::reports::CrancesetDettes1Click(ctx);
    ASSERT_EQ(shown, 1);
    const QStringList parties = column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE"));
    EXPECT_TRUE(parties.contains(QStringLiteral("TIERS 10")));
    // The row is found by name and its index reused in the other columns, which works because
    // column() keeps blank cells and so the lists stay aligned.
    const int five = int(parties.indexOf(QStringLiteral("TIERS 5")));
    // Stops the test before at() is called with -1.
    ASSERT_GE(five, 0);
    // The 1000 still owed plus the 500 sale of 1 July, which falls on the chosen date itself and
    // is counted.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOLDECREANCE")).at(five), wide("1500"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("TP")).at(five), QStringLiteral(" C "));
    // The annex outlet's balance is in its column, and the totals add up the columns printed.
    const int annex = int(parties.indexOf(QStringLiteral("TIERS 9")));
    ASSERT_GE(annex, 0);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOLDECREANCE")).at(annex), wide("50"));
    // Adds up the cells as printed instead of giving fixed totals, so the check holds whatever
    // rows the list contains.
    for (const char *side : {"DETTE", "CREANCE"}) {
        Money sum;
        for (const QString &t : column(QStringLiteral("DetailBand1"), QStringLiteral("SOLDE") + QLatin1String(side)))
            if (!t.isEmpty())
                sum += *Money::parse(QString(t).remove(QLatin1Char(',')));
        EXPECT_EQ(text(QStringLiteral("TOTAL_") + QLatin1String(side)), sum.format(kAmountMask)) << side;
    }
}

// The alert lists work from the current day, and printAlertPage takes no date, so the fixed 30
// June of the report context does not reach them. Test dates are therefore written as offsets from
// the platform's clock.
class Alerts : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        data21 = std::make_unique<gc::core::TData21>(*data);
        today = gc::os::today();
    }
    void TearDown() override
    {
        // data21 was built on *data, so it goes before the base fixture is torn down.
        data21.reset();
        ReportsTest::TearDown();
    }
    std::unique_ptr<gc::core::TData21> data21;
    QDate today;
};

TEST_F(Alerts, EachPagePrintsItsList)
{
    setSociete(QStringLiteral("AROND=1, LIC='5'"));
    // Expired ten days ago, and its stock of 4 is under the minimum of 5, so it belongs in both
    // the expiry and the low-stock lists.
    addArticle(1, {{QStringLiteral("STOCK"), money("4")},
                   {QStringLiteral("PMPA"), money("10")},
                   {QStringLiteral("DDP"), today.addDays(-10)},
                   {QStringLiteral("STOCK_MIN"), money("5")}});
    // Expires in five days, and its stock of 2 is above a minimum of 0, so it is in the expiry
    // list only.
    addArticle(2, {{QStringLiteral("STOCK"), money("2")},
                   {QStringLiteral("PMPA"), money("3")},
                   {QStringLiteral("DDP"), today.addDays(5)},
                   {QStringLiteral("STOCK_MIN"), money("0")}});
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK=4 WHERE ART_ID=1"));
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK=2 WHERE ART_ID=2"));
    add({.date = "2026-01-05", .num = 1, .party = 5, .brut = "300"});
    add({.tp = DocKind::Purchase, .date = "2026-01-06", .num = 1, .party = 7, .brut = "80"});
    // Writes the open balances directly, 300 for the sale and 80 for the purchase, and moves both
    // documents thirty days back so that they appear in the due lists.
    exec(QStringLiteral(
             "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
             "UPDATE BONS SET SLD = MONT_HT_BRUT, ECHEANCE = 0, BON_DATE = '%1'; END")
             .arg(today.addDays(-30).toString(Qt::ISODate)));
    exec(QStringLiteral("UPDATE TIERS SET T_CREANCE=300, T_DETTE=0, TEL='021' WHERE TIERE_ID=5"));
    exec(QStringLiteral("UPDATE TIERS SET T_CREANCE=0, T_DETTE=80 WHERE TIERE_ID=7"));

    // One alert page: the dataset it prints from, one column to compare row by row, and one figure
    // from its totals.
    struct Case {
        int page;
        gc::db::Dataset *ds;
        const char *title;
        const char *item;
        QStringList values;
        const char *total;
        QString totalValue;
    };
    // RESTE counts the days since expiry, so a date ten days past gives 10 and one five days ahead
    // gives -5. VALEUR is stock times cost: 4 x 10 + 2 x 3 = 46. Page 5 has its own test below.
    const Case cases[] = {
        {1, &data21->GET_LISTE_DDP, "LISTE DES Péremptions", "RESTE", {"10", "-5"}, "VALEUR", wide("46")},
        {2, &data21->GET_LISTE_MIN, "Stock d'Alerte", "DESIGN", {"ARTICLE 1"}, "NB", "01"},
        {3, &data21->GET_LISTE_CL, "LISTE DES ECHEANCES", "SOCIETE", {"TIERS 5"}, "TOTAL", wide("300")},
        {4, &data21->GET_LISTE_FR, "LISTE DES ECHEANCES", "SLD", {wide("80")}, "TOTAL", wide("80")},
        {6, &data21->SurStock, "SUR.STOCK", "ART_ID", {"001", "002"}, "NB", "02"},
    };
    // The parameters have to be in place before the loop opens this query.
    data21->SurStock.setParam(QStringLiteral("DT1"), today.addDays(-30));
    data21->SurStock.setParam(QStringLiteral("DT2"), today);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        // The page prints from a dataset that the caller has opened; it is closed again at the end
        // of each turn.
        c.ds->open();
        pages.clear();
        gc::reports::printAlertPage(*data, *data21, c.page);
        EXPECT_EQ(text(QStringLiteral("TIT1")), QString::fromUtf8(c.title));
        EXPECT_EQ(text(QStringLiteral("LabelDate1")), today.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QString::fromLatin1(c.item)), c.values);
        EXPECT_EQ(text(QString::fromLatin1(c.total)), c.totalValue);
        c.ds->close();
    }
    // The pages still held are those of the last case, the overstock list.
    EXPECT_EQ(text(QStringLiteral("SousTitre")), QString()); // overstock has no subtitle
    // Titles once, without page numbers, on the stock alert and the overstock lists.
    EXPECT_FALSE(pages.at(0).hasItem(QStringLiteral("QRSysData1")));
    // The home page prints nothing.
    const int before = shown;
    gc::reports::printAlertPage(*data, *data21, 0);
    // The counter is compared because pages would keep the earlier print if nothing new were
    // shown.
    EXPECT_EQ(shown, before);
}

TEST_F(Alerts, RemindersOfFollowUpArticles)
{
    addArticle(3, {{QStringLiteral("ST"), 6}});
    add({.date = "2025-01-05", .num = 7, .party = 5, .brut = "10"});
    // The key comes from a generator, so it is looked up by the document number.
    const QString bon = query(QStringLiteral("SELECT BON_ID FROM BONS WHERE BON_NUM=7"));
    // Moves the sale to 200 days before today, whatever day the test runs.
    exec(QStringLiteral("UPDATE BONS SET BON_DATE='%1' WHERE BON_ID=%2")
             .arg(today.addDays(-200).toString(Qt::ISODate), bon));
    exec(QStringLiteral(
             "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
             "INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) VALUES (%1, 2, 1, 6, 3, 2, 5); END")
             .arg(bon));
    data21->Rappels.open();
    gc::reports::printAlertPage(*data, *data21, 5);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("LISTE DES RAPPELS"));
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")),
              QStringList {QStringLiteral("TIERS 5")});
    // The reminder falls 183 days after the document: -200 + 183 = -17 days from today.
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DATE_RAP")),
              QStringList {today.addDays(-17).toString(QStringLiteral("dd/MM/yyyy"))});
}

// The family ids run against the alphabet (1 is EPICERIE, 2 is BOISSONS), so sorting by name can
// be told from sorting by id.
class PriceOffer : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        exec(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (1, 'EPICERIE')"));
        exec(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (2, 'BOISSONS')"));
        addArticle(1, {{QStringLiteral("PRIX1"), money("10")},
                       {QStringLiteral("PRIX2"), money("9")},
                       {QStringLiteral("FAMILS1_ID"), 1}});
        addArticle(2, {{QStringLiteral("PRIX1"), money("20")},
                       {QStringLiteral("PRIX2"), money("18")},
                       {QStringLiteral("FAMILS1_ID"), 2}});
        addArticle(3, {{QStringLiteral("PRIX1"), money("30")},
                       {QStringLiteral("PRIX2"), money("27")},
                       {QStringLiteral("FAMILS1_ID"), 2}});
        // Articles 1 and 2 are in stock and article 3 is not, which drives both the "ND" mark and
        // the stock filter.
        exec(QStringLiteral("UPDATE ARTICLES SET STOCK = 5 WHERE ART_ID IN (1, 2)"));
        exec(QStringLiteral("UPDATE ARTICLES SET STOCK = 0 WHERE ART_ID = 3"));
        // The families were inserted by plain SQL, so the dataset has to be read again to see
        // them.
        data->FAMILS1.refresh();
    }
};

TEST_F(PriceOffer, GroupedByFamilyAtAPriceLevel)
{
    gc::reports::TDiagFm1 dlg(*data);
    dlg.Grouper->setItemIndex(1);
    dlg.GrouperClick();
    dlg.TOUT->setChecked(true);
    // Index 2 prints PRIX2, as the expected 18, 27 and 9 show.
    dlg.Prix->setItemIndex(2);
    dlg.BitBtn5Click();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("OFFRE DE PRIX"));
    EXPECT_EQ(column(QStringLiteral("GroupBand1"), QStringLiteral("GROUPE")),
              (QStringList {QStringLiteral("BOISSONS"), QStringLiteral("EPICERIE")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("DESIGN")),
              (QStringList {QStringLiteral("ARTICLE 2"), QStringLiteral("ARTICLE 3"), QStringLiteral("ARTICLE 1")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("PRIX")),
              (QStringList {wide("18"), wide("27"), wide("9")}));
    // Only article 3, with no stock, is marked.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("DISP")),
              (QStringList {QString(), QStringLiteral("ND"), QString()}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1Footer"), QStringLiteral("NB_GROUPE")),
              (QStringList {QStringLiteral("02"), QStringLiteral("01")}));

    // One family, the stock filter and no price.
    dlg.TOUT->setChecked(false);
    // The family is picked by the id stored with the entry, so the order of the list does not
    // matter.
    dlg.FMLookup->setCurrentIndex(dlg.FMLookup->findData(qlonglong(2)));
    // Drops article 3, whose stock is zero, and leaves one article in the family.
    dlg.stock0->setChecked(true);
    dlg.prix2->setChecked(true);
    pages.clear();
    dlg.BitBtn5Click();
    EXPECT_EQ(column(QStringLiteral("GroupBand1"), QStringLiteral("GROUPE")), QStringList {QStringLiteral("BOISSONS")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("DESIGN")),
              QStringList {QStringLiteral("ARTICLE 2")});
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("PRIX")), QStringList {QString()});
}

// With the dialog left at its defaults, the list is ungrouped, prints PRIX1 and includes the
// article without stock.
TEST_F(PriceOffer, FlatListCountsItsLines)
{
    gc::reports::TDiagFm1 dlg(*data);
    dlg.BitBtn5Click();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("PRIX")),
              (QStringList {wide("10"), wide("20"), wide("30")}));
    EXPECT_EQ(text(QStringLiteral("NB")), QStringLiteral("03"));
}

// Follows one party through an opening balance, an unpaid sale, a separate payment, a sale paid at
// once and a sale after the period, and checks three levels of totals: carried forward, period and
// up to today.
TEST_F(Debtors, SettlementStatementWithRunningBalances)
{
    // Clears the documents seeded by SetUp, which would otherwise enter the balances of party 5.
    exec(QStringLiteral("DELETE FROM BONS"));
    add({.date = "2026-01-01", .num = 20, .party = 5, .reg = 0, .brut = "200"}); // opening balance
    add({.date = "2026-01-10", .num = 21, .party = 5, .reg = 1, .brut = "1000"});
    // A payment on its own, with no document number; its number is printed as "--".
    add({.date = "2026-01-20", .num = 0, .party = 5, .reg = 2, .paid = "300", .rg = 1});
    add({.date = "2026-02-05", .num = 22, .party = 5, .reg = 3, .brut = "500", .paid = "500"});
    add({.date = "2026-03-05", .num = 23, .party = 5, .reg = 1, .brut = "50"}); // after the period
    // Gives every row the same time, so that only the dates, all different, order them.
    exec(QStringLiteral("UPDATE BONS SET HEURE = '10:00:00'"));
    data->TIERS.refresh();
    // previewSettlements is given no party: it prints the one the TIERS dataset stands on.
    ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)));
    // Leaves a filter text that is switched off, so the end of the test can tell whether both the
    // text and the state were put back.
    data->TRBONS.setFilter(QStringLiteral("REG_ID=1"));
    data->TRBONS.setFiltered(false);

    gc::reports::previewSettlements(*data, QDate(2026, 1, 1), QDate(2026, 2, 28), QDate(2026, 6, 30));
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("ETAT DES REGLEMENTS"));
    EXPECT_EQ(text(QStringLiteral("SOCIETE")), QStringLiteral("TIERS 5"));
    EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("28/02/2026"));
    // The opening-balance row is carried, not listed.
    EXPECT_EQ(text(QStringLiteral("RCC_MONT_TTC")), wide("200"));
    EXPECT_EQ(text(QStringLiteral("RCC_MONT_IP")), wide("200"));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("N_FACT")),
              (QStringList {QStringLiteral("21"), QStringLiteral("--"), QStringLiteral("22")}));
    // Starts from the 200 carried: + 1000 = 1200, - 300 = 900, then + 500 - 500 stays at 900.
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("SOLDES")),
              (QStringList {wide("1200"), wide("900"), wide("900")}));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("MONT_P")),
              (QStringList {wide("0"), wide("300"), wide("500")}));
    // The period's own movements leave out the carried 200: 1000 + 500 = 1500 invoiced and 300 +
    // 500 = 800 paid. The balance below does include it: 200 + 1500 - 800 = 900.
    EXPECT_EQ(text(QStringLiteral("P_MONT_TTC")), wide("1500"));
    EXPECT_EQ(text(QStringLiteral("P_MONT_P")), wide("800"));
    EXPECT_EQ(text(QStringLiteral("P_SOLDES")), wide("900"));
    // Up to today, past the end of the period.
    EXPECT_EQ(text(QStringLiteral("G_MONT_TTC")), wide("1750"));
    // The 50 of 5 March is added to the 900; the invoiced total likewise takes in the opening 200,
    // giving 200 + 1500 + 50 = 1750.
    EXPECT_EQ(text(QStringLiteral("G_SOLDES")), wide("950"));
    // The party list and the statement rows are given back as they were.
    EXPECT_FALSE(data->TIERS.filtered());
    EXPECT_EQ(data->TIERS.fieldByName(QStringLiteral("TIERE_ID")).asInteger(), 5);
    EXPECT_EQ(data->TRBONS.filter(), QStringLiteral("REG_ID=1"));
    EXPECT_FALSE(data->TRBONS.filtered());
}

} // namespace
} // namespace gc::test
