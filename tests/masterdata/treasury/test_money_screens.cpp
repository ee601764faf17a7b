// Expenses, the cash and bank book and the payroll, driven through their controls.

#include "core/data2.h"
#include "core/rules/treasury.h"
#include "core/session/commands.h"
#include "masterdata/payroll/tpaiye1.h"
#include "masterdata/treasury/tcaissebnq1.h"
#include "masterdata/treasury/tfrais1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"
#include "printing/pay/payforms.h"
#include "tests/masterdata/pickers_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace gc::test;
using gc::core::TData21;
using gc::masterdata::TCAISSEBNQ1;
using gc::masterdata::TFRAIS1;
using gc::masterdata::TPAIYE1;

namespace {

class MoneyScreens : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        data2 = std::make_unique<TData21>(*data);
    }
    void TearDown() override
    {
        data2.reset();
        ScreenTest::TearDown();
    }
    // A row of FRAIS: kind 0 an expense, 1 an advance.
    void frais(int id, int tp, const char *date, const char *ht, int reg, int emp = 0)
    {
        exec(QStringLiteral("INSERT INTO FRAIS (FRAIS_ID, TP, FRAIS_DATE, MONT_HT, MONT_TVA, REG_ID, EMP_ID, LIBELLE) "
                            "VALUES (:I, :T, :D, :H, 0, :R, :E, 'X')"),
             {{QStringLiteral("I"), 100 + id},
              {QStringLiteral("T"), tp},
              {QStringLiteral("D"), QDate::fromString(QString::fromLatin1(date), Qt::ISODate)},
              {QStringLiteral("H"), money(ht)},
              {QStringLiteral("R"), reg},
              {QStringLiteral("E"), emp}});
    }
    // A document or payment row of kind tp paid `paid` in mode `reg`.
    void paid(int id, int tp, const char *amount, int reg, int party = 0)
    {
        // Written as stored, the document rules left aside.
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                 "INSERT INTO BONS (BON_ID, TP, AV, RG, BON_NUM, BON_DATE, TIERE_ID, REG_ID, MONT_P, OK) "
                 "VALUES (%1, %2, 1, 0, %1, '2024-05-02', %3, %4, %5, 1); "
                 "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END")
                 .arg(id)
                 .arg(tp)
                 .arg(party)
                 .arg(reg)
                 .arg(QLatin1String(amount)));
    }
    void cash(const char *tp, int reg, const char *in, const char *out = "0")
    {
        exec(
            QStringLiteral(
                "INSERT INTO CAISSE (CAIS_DATE, TP, REG_ID, MONT_DEBUT, MONT_RET) VALUES ('2024-01-01', :T, :R, :I, :O)"),
            {{QStringLiteral("T"), QString::fromLatin1(tp)},
             {QStringLiteral("R"), reg},
             {QStringLiteral("I"), money(in)},
             {QStringLiteral("O"), money(out)}});
    }
    std::unique_ptr<TData21> data2;
};

// "Nouveau" writes the expense at once and "Annuler (Esc)" takes it back; "Ok (Entree)" keeps it
// and the totals count expenses only, never the advances to employees.
TEST_F(MoneyScreens, ExpenseEntryAndPeriodTotals)
{
    setSociete(QStringLiteral("ANNEE=2024"));
    frais(1, 1, "2024-02-10", "700", 2, 1); // an advance
    frais(2, 0, "2024-03-05", "50", 2);
    TFRAIS1::run(nullptr, [&](TFRAIS1 &s) {
        gc::uitest::showActive(s);
        Dataset &f = data2->FRAIS;
        EXPECT_EQ(f.recordCount(), 1);
        s.NouvBtn->click();
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM FRAIS WHERE TP=0")), QStringLiteral("2"));
        EXPECT_TRUE(s.AnnulBtn->isEnabled());
        s.AnnulBtn->click();
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM FRAIS WHERE TP=0")), QStringLiteral("1"));

        s.NouvBtn->click();
        F(f, "FRAIS_DATE").setAsDate(QDate(2024, 2, 29));
        F(f, "LIBELLE").setAsString(QStringLiteral("LOYER"));
        F(f, "MONT_HT").setAsMoney(money("1000"));
        F(f, "MONT_TVA").setAsMoney(money("190"));
        s.OkBtn->click();
        EXPECT_FALSE(f.isEditing());
        EXPECT_EQ(amount(data2->SumFrais, "Total"), money("1240.00"));

        s.MoisBox->setCurrentIndex(1);
        Q_EMIT s.MoisBox->activated(1); // "FEVRIER"
        EXPECT_EQ(s.DT1->date(), QDate(2024, 2, 1));
        EXPECT_EQ(s.DT2->date(), QDate(2024, 2, 29));
        EXPECT_EQ(f.recordCount(), 1);
        EXPECT_EQ(amount(data2->SumFrais, "Total"), money("1190.00"));

        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        s.cmt->click();
        f.locate(QStringLiteral("LIBELLE"), Value(QStringLiteral("LOYER")));
        s.SupprBtn->click();
        EXPECT_EQ(amount(data2->SumFrais, "Total"), money("50.00"));
        s.FermerBtn->click();
    });
    EXPECT_FALSE(data2->FRAIS.active());
}

// The cash book: opening 10 000 (mode 0), another entry of 2 000, a counter sale paid 5 000 in
// cash, a purchase paid 3 000, an advance of 1 000 and an expense of 500 paid by transfer into
// the cash box (mode 5); a work document of kind 10 and a bank row left in mode 2 count nowhere.
TEST_F(MoneyScreens, CashBookRecapitulation)
{
    addParty(7, 1);
    cash("CAISSE", 0, "10000");
    cash("CAISSE", 2, "2000");
    cash("BANQUE", 2, "999");
    cash("BANQUE", 0, "4000");
    paid(1, 3, "5000", 2);
    paid(2, 1, "3000", 2, 7);
    paid(3, 10, "700", 2);
    paid(4, 2, "1500", 3);
    frais(1, 1, "2024-02-10", "1000", 2, 1);
    frais(2, 0, "2024-02-11", "500", 5);

    const gc::core::BookTotals c = gc::core::bookTotals(side, gc::core::Book::Cash);
    EXPECT_EQ(c.capital, money("10000"));
    EXPECT_EQ(c.entree, money("2000"));
    EXPECT_EQ(c.ventes, money("5000"));
    EXPECT_EQ(c.achats, money("3000"));
    EXPECT_EQ(c.frais, money("1500"));
    EXPECT_EQ(c.fin(), money("12500"));
    const gc::core::BookTotals b = gc::core::bookTotals(side, gc::core::Book::Bank);
    EXPECT_EQ(b.fin(), money("5500"));

    // The screen's first opening completes the table's definition, which waits for every other
    // connection that has the table open.
    side.close();
    gc::hooks::ScriptedPrompts quiet;
    TCAISSEBNQ1 screen;
    gc::uitest::showActive(screen);
    screen.FormActivate();
    screen.FormActivate(); // the column repairs run again without a word
    EXPECT_TRUE(quiet.asked().empty());
    EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("FINC"))->text(), QStringLiteral("12,500.00"));
    EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("FINB"))->text(), QStringLiteral("5,500.00"));
    Dataset &sales = screen.CAISSE.sales;
    ASSERT_EQ(sales.recordCount(), 1);
    EXPECT_EQ(field(sales, "SOCIETE"), QStringLiteral("Sortie Détails"));
    EXPECT_EQ(screen.CAISSE.salesSum->text(), QStringLiteral("5,000.00"));
    EXPECT_EQ(field(screen.CAISSE.purchases, "SOCIETE"), QStringLiteral("TIERS 7"));

    // A new bank row is a cheque; saving or deleting it moves the bank's balance.
    Dataset &bank = screen.BANQUE.movements;
    ASSERT_TRUE(bank.insert());
    EXPECT_EQ(field(bank, "REG_ID"), QStringLiteral("3"));
    EXPECT_EQ(field(bank, "TP"), QStringLiteral("BANQUE"));
    F(bank, "MONT_DEBUT").setAsMoney(money("250"));
    ASSERT_TRUE(bank.post());
    EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("FINB"))->text(), QStringLiteral("5,750.00"));
    bank.deleteRecord();
    EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("FINB"))->text(), QStringLiteral("5,500.00"));
    EXPECT_EQ(screen.BANQUE.grid->column(4).pickList(),
              (QStringList {QStringLiteral("BANQUE"), QStringLiteral("CAISSE")}));
    EXPECT_EQ(screen.CAISSE.grid->column(4).pickList(),
              (QStringList {QStringLiteral("BANQUE"), QStringLiteral("CAISSE")}));
}

// An empty folder opens; a month is prepared once it is chosen, with one line per catalogue
// item, and "Tout" or "Mois :" alone prepare nothing; the advances of the month are those dated
// in it.
TEST_F(MoneyScreens, PayrollPreparesAMonthOnce)
{
    setSociete(QStringLiteral("ANNEE=2024"));
    TPAIYE1::run(nullptr, [&](TPAIYE1 &s) {
        gc::uitest::showActive(s);
        EXPECT_TRUE(data2->EMPLOYERS.isEmpty());
        s.RadioMois->click();
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM PAIES")), QStringLiteral("0"));
        s.FermerBtn->click();
    });

    exec(QStringLiteral("INSERT INTO EMPLOYERS (EMP_ID, NOM, SAL_BASE) VALUES (1, 'SAID', 40000)"));
    exec(QStringLiteral("INSERT INTO PAIE_TAB (PAIE_ID, DESIGN, TP, CALC) VALUES (1, 'SALAIRE', 1, 1)"));
    exec(QStringLiteral("INSERT INTO PAIE_TAB (PAIE_ID, DESIGN, TP, CALC) VALUES (2, 'IRG', 0, 2)"));
    frais(1, 1, "2024-03-15", "300", 2, 1);
    frais(2, 1, "2024-04-02", "400", 2, 1);
    frais(3, 1, "2024-03-31", "50", 2, 1);
    TPAIYE1::run(nullptr, [&](TPAIYE1 &s) {
        gc::uitest::showActive(s);
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM PAIES")), QStringLiteral("0")); // "Tout": no month 0
        EXPECT_EQ(data2->Acomptes.recordCount(), 3);
        // "Mois :" before a month shows January's period and writes no pay sheet.
        s.RadioMois->click();
        EXPECT_EQ(s.month(), 1);
        EXPECT_EQ(data2->Acomptes.recordCount(), 0);
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM PAIES")), QStringLiteral("0"));
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM PAIE_LIG")), QStringLiteral("0"));
        s.MoisBox->setCurrentIndex(2);
        Q_EMIT s.MoisBox->activated(2); // "MARS"
        EXPECT_EQ(s.month(), 3);
        EXPECT_EQ(query(QStringLiteral("SELECT SAL_BASE || '/' || JM FROM PAIES WHERE EMP_ID=1 AND MOIS=3")),
                  QStringLiteral("40000.00/22"));
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM PAIE_LIG WHERE EMP_ID=1 AND MOIS=3")),
                  QStringLiteral("2"));
        EXPECT_EQ(data2->Acomptes.recordCount(), 2);
        exec(QStringLiteral("UPDATE PAIE_LIG SET BASE=123 WHERE PAIE_ID=1"));
        exec(QStringLiteral("INSERT INTO PAIE_TAB (PAIE_ID, DESIGN, TP, CALC) VALUES (3, 'PRIME', 1, 1)"));
        data2->PAIES_TAB.refresh();
        data2->PAIES_LIG.refresh();
        Q_EMIT s.MoisBox->activated(2);
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM PAIES")), QStringLiteral("1"));
        EXPECT_EQ(
            query(QStringLiteral(
                "SELECT LIST(PAIE_ID || ':' || COALESCE(BASE, 0), ' ') FROM (SELECT * FROM PAIE_LIG ORDER BY PAIE_ID)")),
            QStringLiteral("1:123.00 2:0.00 3:0.00"));
        s.RadioTout->click();
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM PAIES WHERE MOIS=0")), QStringLiteral("0"));
        EXPECT_EQ(data2->Acomptes.recordCount(), 3);
        s.FermerBtn->click();
    });
}

} // namespace

// "Attestation" and "Fiche de paie" run the pay documents by name, with EMPLOYERS on the chosen
// employee and PAIES on the chosen month: the slip built from them prints that month.
TEST_F(MoneyScreens, PayrollPrintsThePayDocumentsOfTheChosenEmployeeAndMonth)
{
    setSociete(QStringLiteral("ANNEE=2024"));
    exec(QStringLiteral("INSERT INTO EMPLOYERS (EMP_ID, NOM, SAL_BASE) VALUES (1, 'SAID', 40000)"));
    exec(QStringLiteral("INSERT INTO EMPLOYERS (EMP_ID, NOM, SAL_BASE) VALUES (2, 'KARIM', 30000)"));
    exec(QStringLiteral("INSERT INTO PAIE_TAB (PAIE_ID, DESIGN, TP, CALC) VALUES (1, 'SALAIRE', 1, 1)"));
    struct Run {
        QString command, employee;
        int employees = 0, month = 0;
        QString printedMonth;
    };
    std::vector<Run> runs;
    for (const char *name : {"TPaye1.QuickRep1", "TPaye1.QuickRep2"}) {
        const QString command = QString::fromLatin1(name);
        gc::core::commands().setOpener(command, [&, command] {
            gc::printing::TPaye1 pay(*data2);
            Run r {command, data2->EMPLOYERS.fieldByName(QStringLiteral("NOM")).value().toString(),
                   data2->EMPLOYERS.recordCount(), pay.month()};
            pay.QuickRep2().prepare();
            if (auto *mois = pay.QuickRep2().itemAs<gc::report::Label>(QStringLiteral("MOIS")))
                r.printedMonth = mois->caption;
            runs.push_back(r);
        });
    }
    TPAIYE1::run(nullptr, [&](TPAIYE1 &s) {
        gc::uitest::showActive(s);
        ASSERT_TRUE(data2->EMPLOYERS.locate(QStringLiteral("EMP_ID"), gc::db::Value(2)));
        s.MoisBox->setCurrentIndex(2);
        Q_EMIT s.MoisBox->activated(2); // "MARS"
        ASSERT_TRUE(data2->EMPLOYERS.locate(QStringLiteral("EMP_ID"), gc::db::Value(2)));
        s.AttestBtn->click();
        s.FicheBtn->click();
        // The list is given back whole, on the same employee.
        EXPECT_EQ(data2->EMPLOYERS.recordCount(), 2);
        EXPECT_EQ(data2->EMPLOYERS.fieldByName(QStringLiteral("EMP_ID")).value().toInt(), 2);
        s.FermerBtn->click();
    });
    for (const char *name : {"TPaye1.QuickRep1", "TPaye1.QuickRep2"})
        gc::core::commands().setOpener(QString::fromLatin1(name), {});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].command, QStringLiteral("TPaye1.QuickRep1"));
    EXPECT_EQ(runs[1].command, QStringLiteral("TPaye1.QuickRep2"));
    for (const Run &r : runs) {
        EXPECT_EQ(r.employee, QStringLiteral("KARIM"));
        EXPECT_EQ(r.employees, 1);
        EXPECT_EQ(r.month, 3);
        EXPECT_TRUE(r.printedMonth.startsWith(QStringLiteral("Mars"))) << r.printedMonth.toStdString();
    }
}
