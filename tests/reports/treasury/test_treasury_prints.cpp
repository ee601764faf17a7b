// The statements printed by the treasury screens over their own lists: the cash and bank book's
// incoming and outgoing lists of each book, the expenses under the screen's period and an
// employee's advances under the payroll period; and the article file's movement prints.

#include "core/codes.h"
#include "core/data2.h"
#include "masterdata/articles/tart_tab1.h"
#include "masterdata/payroll/tpaiye1.h"
#include "masterdata/treasury/tcaissebnq1.h"
#include "masterdata/treasury/tfrais1.h"
#include "reports/base/listreport.h"
#include "tests/masterdata/pickers_fixture.h"

#include "platform/hooks/prompt.h"
#include "platform/report/page.h"
#include "platform/ui/widgets.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace gc::test;

namespace {

using gc::core::PartyRole;

class TreasuryPrints : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        data2 = std::make_unique<gc::core::TData21>(*data);
        auto &out = gc::reports::reportOutput();
        saved = out;
        out.preview = [this](gc::reports::Report &r) {
            pages = r.run(gc::report::PassKind::Preview);
            layout = r.name;
            ++shown;
        };
        out.print = out.preview;
    }
    void TearDown() override
    {
        gc::reports::reportOutput() = saved;
        data2.reset();
        ScreenTest::TearDown();
    }
    // A document (or with `rg` 1 a payment) numbered `num`, by default its id.
    void paid(int id, int tp, const char *amount, int reg, int party = 0, int rg = 0, int num = 0)
    {
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                 "INSERT INTO BONS (BON_ID, TP, AV, RG, BON_NUM, BON_DATE, TIERE_ID, REG_ID, MONT_P, N_CHEQUE, OK) "
                 "VALUES (%1, %2, 1, %6, %7, '2024-05-02', %3, %4, %5, 'C%1', 1); "
                 "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END")
                 .arg(id)
                 .arg(tp)
                 .arg(party)
                 .arg(reg)
                 .arg(QLatin1String(amount))
                 .arg(rg)
                 .arg(num ? num : id));
    }
    void frais(int id, int tp, const char *date, const char *ht, int emp = 0)
    {
        exec(QStringLiteral("INSERT INTO FRAIS (FRAIS_ID, TP, FRAIS_DATE, MONT_HT, MONT_TVA, REG_ID, EMP_ID, LIBELLE) "
                            "VALUES (:I, :T, :D, :H, 0, 2, :E, 'X')"),
             {{QStringLiteral("I"), 100 + id},
              {QStringLiteral("T"), tp},
              {QStringLiteral("D"), QDate::fromString(QString::fromLatin1(date), Qt::ISODate)},
              {QStringLiteral("H"), money(ht)},
              {QStringLiteral("E"), emp}});
    }
    // A cell's text as the data held it: a name the page wraps over lines reads as one.
    QStringList column(const QString &band, const QString &name) const
    {
        QStringList out;
        for (const auto &p : pages)
            for (const auto *b : p.bandsNamed(band))
                if (const auto *i = b->item(name))
                    out << QString(i->text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return out;
    }
    QString text(const QString &name) const
    {
        for (const auto &p : pages)
            if (p.hasItem(name))
                return p.text(name);
        return {};
    }
    static QString wide(const char *v) { return money(v).format(gc::reports::kAmountWide); }

    std::unique_ptr<gc::core::TData21> data2;
    gc::reports::ReportOutput saved;
    std::vector<gc::report::Page> pages;
    QString layout;
    int shown = 0;
};

// "Imprimer" prints the book in front: the incoming list from "Récape" and the incoming tab, the
// outgoing list from the outgoing tab (printed with its zero total when empty); the cash book
// prints its own cash lists, a counter sale under "Sortie Détails".
TEST_F(TreasuryPrints, CashAndBankBookPrintTheirOwnLists)
{
    addParty(7, code(PartyRole::Supplier));
    addParty(8, code(PartyRole::Customer));
    paid(1, 3, "5000", 2);    // counter sale in cash
    paid(2, 1, "3000", 2, 7); // purchase in cash
    paid(3, 2, "1500", 3, 8); // sale by cheque
    paid(4, 3, "250", 4);     // counter sale by transfer
    paid(5, 2, "90", 2, 8);   // sale in cash
    side.close();             // the screen's first opening completes the table's definition
    gc::hooks::ScriptedPrompts quiet;
    gc::masterdata::TCAISSEBNQ1 screen;
    gc::uitest::showActive(screen);
    screen.FormActivate();

    struct Case {
        int book, tab;
        const char *layout, *title;
        QStringList numbers;
        const char *total;
    };
    const Case cases[] = {
        {0,
         0,
         "QuickRep1",
         "Relevé des cheques entrants (Ventes)",
         {QStringLiteral("Vente 3"), QStringLiteral("Comptoir 4")},
         "1750"},
        {0,
         1,
         "QuickRep1",
         "Relevé des cheques entrants (Ventes)",
         {QStringLiteral("Vente 3"), QStringLiteral("Comptoir 4")},
         "1750"},
        {0, 2, "QuickRep2", "Relevé des cheques sortants (Achats)", {}, "0"},
        {1,
         0,
         "QuickRep1",
         "Relevé des espèces entrantes (Ventes)",
         {QStringLiteral("Comptoir 1"), QStringLiteral("Vente 5")},
         "5090"},
        {1, 2, "QuickRep2", "Relevé des espèces sortantes (Achats)", {QStringLiteral("Achat 2")}, "3000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.book).arg(c.tab).toStdString());
        screen.PageControl1->setCurrentIndex(c.book);
        (c.book == 0 ? screen.BANQUE : screen.CAISSE).pages->setCurrentIndex(c.tab);
        shown = 0;
        screen.ImprimerBtn->click();
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(layout, QString::fromLatin1(c.layout));
        EXPECT_EQ(text(QStringLiteral("TIT1")), QString::fromUtf8(c.title));
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("BON_NUM")), c.numbers);
        EXPECT_EQ(text(QStringLiteral("TOTAL")), wide(c.total));
    }
    screen.PageControl1->setCurrentIndex(1);
    screen.CAISSE.pages->setCurrentIndex(1);
    screen.ImprimerBtn->click();
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")).value(0),
              QStringLiteral("Sortie Détails"));
}

// A customer's cheque payment numbered like a sale paid by cheque: the bank statement says which
// is the sale and which the payment.
TEST_F(TreasuryPrints, BankStatementSaysWhichNumberIsAPayment)
{
    addParty(8, code(PartyRole::Customer));
    exec(QStringLiteral(
        "UPDATE TIERS SET SOCIETE='SOCIETE DE DISTRIBUTION DES MATERIAUX DE CONSTRUCTION DU SUD' WHERE TIERE_ID=8"));
    paid(1, 2, "1483827.15", 3, 8, 0, 473); // the sale n° 473 paid by cheque
    paid(2, 2, "2500000", 3, 8, 1, 473);    // a payment that took the same number
    side.close();
    gc::hooks::ScriptedPrompts quiet;
    gc::masterdata::TCAISSEBNQ1 screen;
    gc::uitest::showActive(screen);
    screen.FormActivate();
    screen.PageControl1->setCurrentIndex(0);
    screen.BANQUE.pages->setCurrentIndex(0);
    screen.ImprimerBtn->click();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("BON_NUM")),
              (QStringList {QStringLiteral("Vente 473"), QStringLiteral("Vers. 473")}));
    EXPECT_EQ(text(QStringLiteral("TOTAL")), wide("3983827.15"));
}

// The expense statement carries the expense screen's period; the advances statement the
// payroll's month, written month first, over the employee's advances of that month.
TEST_F(TreasuryPrints, ExpensesAndAdvancesUnderTheirScreensPeriods)
{
    setSociete(QStringLiteral("ANNEE=2024"));
    frais(1, 0, "2024-02-10", "1000");
    frais(2, 0, "2024-03-05", "50");
    gc::masterdata::TFRAIS1::run(nullptr, [&](gc::masterdata::TFRAIS1 &s) {
        gc::uitest::showActive(s);
        s.MoisBox->setCurrentIndex(1);
        Q_EMIT s.MoisBox->activated(1); // "FEVRIER"
        s.ImprimerBtn->click();
        EXPECT_EQ(layout, QStringLiteral("QuickRep1"));
        EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("Etat des Frais et Dépances"));
        EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("01/02/2024"));
        EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("29/02/2024"));
        EXPECT_EQ(text(QStringLiteral("T_HT")), wide("1000"));
        s.FermerBtn->click();
    });

    exec(QStringLiteral("INSERT INTO EMPLOYERS (EMP_ID, NOM, SAL_BASE) VALUES (1, 'SAID', 40000)"));
    frais(3, 1, "2024-03-15", "300", 1);
    frais(4, 1, "2024-04-02", "400", 1);
    frais(5, 1, "2024-03-31", "50", 1);
    gc::masterdata::TPAIYE1::run(nullptr, [&](gc::masterdata::TPAIYE1 &s) {
        gc::uitest::showActive(s);
        s.MoisBox->setCurrentIndex(2);
        Q_EMIT s.MoisBox->activated(2); // "MARS"
        shown = 0;
        s.AcomptesBtn->click();
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(layout, QStringLiteral("QuickRep2"));
        EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("Etat des Acontes"));
        EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("01/03/2024"));
        EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("31/03/2024"));
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("MONT_HT")),
                  (QStringList {wide("300"), wide("50")}));
        // The advances' own dates day first, as every date of the reports.
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("FRAIS_DATE")),
                  (QStringList {QStringLiteral("15/03/2024"), QStringLiteral("31/03/2024")}));
        EXPECT_EQ(text(QStringLiteral("T_MONT")), wide("350"));
        s.FermerBtn->click();
    });
}

// Under "TOUT" the expense screen lists every expense and the statement prints the dates they
// cover, not the pickers'; so does the advances statement under the payroll's "Tout".
TEST_F(TreasuryPrints, EveryRowListedPrintsThePeriodItCovers)
{
    setSociete(QStringLiteral("ANNEE=2024"));
    frais(1, 0, "2023-11-20", "1250000.75");
    frais(2, 0, "2024-08-14", "3480000");
    exec(QStringLiteral(
        "UPDATE FRAIS SET SOCIETE='SOCIETE NATIONALE DE L ELECTRICITE ET DU GAZ DIRECTION OUEST' WHERE FRAIS_ID=102"));
    gc::masterdata::TFRAIS1::run(nullptr, [&](gc::masterdata::TFRAIS1 &s) {
        gc::uitest::showActive(s);
        ASSERT_TRUE(s.cmt->isChecked()); // "TOUT" on opening
        s.ImprimerBtn->click();
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("MONT_HT")),
                  (QStringList {wide("1250000.75"), wide("3480000")}));
        EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("20/11/2023"));
        EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("14/08/2024"));
        // A period chosen is printed as chosen.
        s.MoisBox->setCurrentIndex(7);
        Q_EMIT s.MoisBox->activated(7); // "AOUT"
        s.ImprimerBtn->click();
        EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("01/08/2024"));
        EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("31/08/2024"));
        s.FermerBtn->click();
    });

    exec(QStringLiteral("INSERT INTO EMPLOYERS (EMP_ID, NOM, SAL_BASE) VALUES (1, 'SAID', 40000)"));
    frais(3, 1, "2024-02-15", "1300000", 1);
    frais(4, 1, "2024-09-02", "400", 1);
    gc::masterdata::TPAIYE1::run(nullptr, [&](gc::masterdata::TPAIYE1 &s) {
        gc::uitest::showActive(s);
        ASSERT_TRUE(s.RadioTout->isChecked());
        shown = 0;
        s.AcomptesBtn->click();
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("MONT_HT")),
                  (QStringList {wide("1300000"), wide("400")}));
        EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("15/02/2024"));
        EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("02/09/2024"));
        s.FermerBtn->click();
    });
}

// "Imp Tout" prints every article of the list with its movements, "Imprimer" the current one;
// under "Tous" the heading gives the dates of the movements listed, under a period that period.
TEST_F(TreasuryPrints, ArticleMovementsOfEveryArticleUnderThePeriodListed)
{
    setSociete(QStringLiteral("ANNEE=2024"));
    const QString names[] = {QStringLiteral("EAU MINERALE NATURELLE SOURCE DES MONTAGNES BOUTEILLE 1.5 L"),
                             QStringLiteral("HUILE DE TABLE RAFFINEE VEGETALE BIDON DE 5 LITRES CARTON 4"),
                             QStringLiteral("SUCRE BLANC CRISTALLISE EN POUDRE SAC DE 50 KG QUALITE EXTRA")};
    for (int i = 0; i < 3; ++i)
        article(i + 1, names[i], QString::number(i + 1), {{QStringLiteral("STOCK_INV"), money("1000")}});
    auto line = [this](int bon, int tp, const char *date, int art, const char *qty) {
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                 "INSERT INTO BONS (BON_ID, TP, AV, RG, BON_NUM, BON_DATE, TIERE_ID, REG_ID, OK) "
                 "VALUES (%1, %2, 1, 0, %1, '%3', 0, 2, 1); "
                 "INSERT INTO BONS_LIG (LIG_ID, BON_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX) "
                 "VALUES (%1, %1, '%3', %2, 1, 0, %4, %5, 1250000); "
                 "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END")
                 .arg(bon)
                 .arg(tp)
                 .arg(QLatin1String(date))
                 .arg(art)
                 .arg(QLatin1String(qty)));
    };
    line(1, 1, "2024-01-08", 1, "600");
    line(2, 2, "2024-03-17", 1, "25");
    line(3, 3, "2024-06-30", 2, "2");
    line(4, 1, "2023-12-28", 2, "5"); // entered before the fiscal year
    data->ARTICLES.refresh();
    gc::masterdata::TArt_Tab1 screen;
    gc::uitest::showActive(screen);
    screen.setFormActive(true);
    screen.SMVM->click(); // the movements panel, every date
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), Value(1)));
    const QStringList all {names[0], names[1], names[2]};

    // Every date: from the first movement listed to the last.
    screen.SCSpeedButton15->click(); // "Imp Tout"
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DESIGN")), all);
    EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("28/12/2023"));
    EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("30/06/2024"));

    screen.SCSpeedButton3->click(); // "Imprimer": the current article, from its opening stock
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DESIGN")), QStringList {names[0]});
    EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("01/01/2024"));
    EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("17/03/2024"));

    screen.PeriodBtn->click();
    screen.dt1->setDate(QDate(2024, 3, 1));
    screen.dt2->setDate(QDate(2024, 12, 31));
    screen.SCSpeedButton15->click();
    EXPECT_EQ(column(QStringLiteral("DetailBand1"), QStringLiteral("DESIGN")), all);
    EXPECT_EQ(text(QStringLiteral("dt1")), QStringLiteral("01/03/2024"));
    EXPECT_EQ(text(QStringLiteral("dt2")), QStringLiteral("31/12/2024"));
    EXPECT_EQ(data->ARTICLES.fieldByName(QStringLiteral("ART_ID")).value().toInt(), 1);
    screen.FermerBtn->click();
}

} // namespace
