// The second data module on a real installation: pay sheets and their lines, advances and
// expenses with their sums, the alert lists of the dashboard and the letterheads.

#include "core/data2.h"
#include "tests/core/coretestsupport.h"

#include "platform/db/statement.h"
#include "platform/os/clock.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

using gc::Money;
using gc::core::TData1;
using gc::core::TData21;
using gc::db::Connection;
using gc::db::Dataset;
using gc::db::Value;

namespace {

using gc::test::exec;

Money money(Dataset &ds, const char *f) { return ds.fieldByName(QLatin1String(f)).asMoney(); }
bool isNull(Dataset &ds, const char *f) { return ds.fieldByName(QLatin1String(f)).isNull(); }
// Reads its number as hundredths: cents(33333) is 333.33.
Money cents(std::int64_t c) { return Money::fromScaled(c, 2); }

// Collects one field from every row, in the dataset's order. It leaves the dataset past its last
// row, which is why tests call first() before they read a field afterwards.
QStringList column(Dataset &ds, const char *f)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(QLatin1String(f)).asString();
    return out;
}

// Gives each test an installation of its own and the two data modules on it. Tests prepare rows
// through side() before or after open(), then work through data2 and check the stored result
// through side() again.
class SecondDataModule : public ::testing::Test {
protected:
    void SetUp() override { gc::test::ensureApp(); }

    // The folder opened, then the second module on its connection.
    void open()
    {
        // The first module has to be connected before the second is built, since the second works
        // on its connection.
        data1 = std::make_unique<TData1>();
        gc::test::openFolder(*data1, gc::test::workstationHost(inst), inst.gestion());
        data2 = std::make_unique<TData21>(*data1);
    }

    // A second connection to the same database, made on first use and made again if a test has
    // closed it. What it reads has really been saved, and is not just held in a dataset of the
    // module.
    Connection &side()
    {
        if (!side_.connected())
            gc::test::openDatabase(side_, inst.gestion());
        return side_;
    }

    // Adds an employee through the module's own dataset and leaves that dataset on the new row.
    // The number is read only after the post, once the record has been saved.
    int addEmployee(const QString &name)
    {
        Dataset &e = data2->EMPLOYERS;
        e.open();
        EXPECT_TRUE(e.insert());
        e.fieldByName(QStringLiteral("NOM")).setAsString(name);
        e.fieldByName(QStringLiteral("SAL_BASE")).setAsMoney(Money::fromInt(40000));
        EXPECT_TRUE(e.post());
        return int(e.fieldByName(QStringLiteral("EMP_ID")).asInteger());
    }

    // Members are destroyed in reverse order: the second module before the first, whose connection
    // it uses, then the side connection, and the installation last, when nothing has its files
    // open any more.
    gc::test::TestInstallation inst;
    Connection side_;
    std::unique_ptr<TData1> data1;
    std::unique_ptr<TData21> data2;
};

TEST_F(SecondDataModule, IsTheGlobalInstanceOnTheFolderConnection)
{
    open();
    // Building a TData21 is what makes it the instance that Data21() returns.
    EXPECT_EQ(&gc::core::Data21(), data2.get());
    for (Dataset *ds : data2->datasets())
        EXPECT_EQ(ds->connection(), &data1->FBConnection1) << ds->name().toStdString();
}

// A month's pay sheet of an employee and its lines, computed from base, count and rate.
TEST_F(SecondDataModule, PaySheetOfAMonthAndItsLines)
{
    open();
    // The second employee makes the check of EMP_ID meaningful: the sheet has to follow the row
    // that EMPLOYERS stands on.
    addEmployee(QStringLiteral("AMRANI"));
    const int empId = addEmployee(QStringLiteral("BENALI"));
    ASSERT_TRUE(data2->EMPLOYERS.locate(QStringLiteral("EMP_ID"), Value(empId)));
    for (Dataset *ds : {&data2->PAIES_TAB, &data2->PAIES, &data2->PAIES_LIG})
        ds->open();

    ASSERT_TRUE(data2->PAIES.insert());
    // Nobody has set this field yet; the insert took it from the current employee.
    EXPECT_EQ(data2->PAIES.fieldByName(QStringLiteral("EMP_ID")).asInteger(), empId);
    data2->PAIES.fieldByName(QStringLiteral("MOIS")).setAsInteger(3);
    data2->PAIES.fieldByName(QStringLiteral("SAL_BASE")).setAsMoney(Money::fromInt(30000));
    ASSERT_TRUE(data2->PAIES.post());

    // In modes 1, 2 and 3 the amounts expected here are all base × rate / count: 30000 × 20 / 22 =
    // 27272.73, 40000 × 9 / 100 = 3600 and 40000 × 11 / 22 = 20000. An empty nbr or taux is left
    // null in the record.
    struct Line {
        int paieId;
        std::int64_t base;
        std::optional<int> nbr;
        std::optional<int> taux;
        int calc;
        int tp;
        std::optional<Money> mont; // shown with two decimals
        bool gain;
        bool retenue;
    } lines[] = {
        {1, 30000, 22, 20, 1, 1, cents(2727273), true, false},        // prorated: base / days × days worked
        {2, 30000, {}, {}, 1, 1, Money::fromInt(30000), true, false}, // empty count and rate: the base
        {3, 40000, 100, 9, 2, -1, Money::fromInt(3600), false, true}, // 9 % withheld
        {4, 40000, 22, 11, 3, 1, Money::fromInt(20000), true, false},
        {5, 40000, 22, 11, 4, 1, std::nullopt, false, false},         // unknown mode: no amount
        {6, 5000, 100, 50, 1, 0, Money::fromInt(2500), false, false}, // neither earning nor deduction
        {7, 1000, 3, 1, 1, 1, cents(33333), true, false},             // a third: 333.33, not 333.3333
        {8, 1001, 200, 1, 2, -1, cents(501), false, true},            // 5.005: half a cent rounds up
    };
    for (const Line &l : lines) {
        // Adds the line's number to a failure message, since all eight go through the same checks.
        SCOPED_TRACE(l.paieId);
        Dataset &pl = data2->PAIES_LIG;
        ASSERT_TRUE(pl.insert());
        // A new line starts in mode 1 before the test chooses another.
        EXPECT_EQ(pl.fieldByName(QStringLiteral("CALC")).asInteger(), 1);
        pl.fieldByName(QStringLiteral("PAIE_ID")).setAsInteger(l.paieId);
        pl.fieldByName(QStringLiteral("TP")).setAsInteger(l.tp);
        pl.fieldByName(QStringLiteral("CALC")).setAsInteger(l.calc);
        pl.fieldByName(QStringLiteral("BASE")).setAsMoney(Money::fromInt(l.base));
        if (l.nbr)
            pl.fieldByName(QStringLiteral("NBR")).setAsInteger(*l.nbr);
        if (l.taux)
            pl.fieldByName(QStringLiteral("TAUX")).setAsMoney(Money::fromInt(*l.taux));
        ASSERT_TRUE(pl.post());
        if (l.mont) {
            EXPECT_EQ(money(pl, "MONT"), *l.mont); // rounded once, to the cent
        } else {
            EXPECT_TRUE(isNull(pl, "MONT"));
        }
        // Both columns are checked on every line, so an amount that landed in the wrong one would
        // show as well.
        EXPECT_EQ(!isNull(pl, "GAIN"), l.gain);
        EXPECT_EQ(!isNull(pl, "RETENUE"), l.retenue);
        if (l.gain) {
            EXPECT_EQ(money(pl, "GAIN"), money(pl, "MONT"));
        }
        if (l.retenue) {
            EXPECT_EQ(money(pl, "RETENUE"), money(pl, "MONT"));
        }
    }
    // Every line belongs to the sheet: the employee and month were taken from the header.
    EXPECT_EQ(gc::test::queryText(
                  side(), QStringLiteral("SELECT COUNT(*) FROM PAIE_LIG WHERE EMP_ID=%1 AND MOIS=3").arg(empId)),
              QStringLiteral("8"));
    // The count without a condition is also 8, so no line was stored under another employee or
    // month.
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT COUNT(*) FROM PAIE_LIG")), QStringLiteral("8"));

    // A line moved to another sheet while being edited goes back to the current one when saved.
    data2->PAIES_LIG.first();
    data2->PAIES_LIG.edit();
    // Month 4 is written on purpose. If the post kept it, the count for month 3 below would fall
    // to 7.
    data2->PAIES_LIG.fieldByName(QStringLiteral("MOIS")).setAsInteger(4);
    ASSERT_TRUE(data2->PAIES_LIG.post());
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT COUNT(*) FROM PAIE_LIG WHERE MOIS=3")),
              QStringLiteral("8"));
}

// A folder without the payroll or letterhead tables, or the expense category, gets them the
// first time they are opened.
TEST_F(SecondDataModule, MissingTablesAreCreatedOnFirstUse)
{
    // Each statement is committed by exec before the next one runs, and the lines are dropped
    // before the sheets.
    for (const char *sql : {"DROP TABLE PAIE_LIG", "DROP TABLE PAIES", "DROP TABLE PAIE_TAB", "DROP TABLE SOCIETE2",
                            "ALTER TABLE FRAIS DROP CAT_ID"})
        exec(side(), QLatin1String(sql));
    // The side connection is closed before the module opens the folder. The later call of side()
    // connects afresh and so looks for CAT_ID on a new attachment.
    side_.close();
    open();
    // Pairs each dataset with the script that creates what it lacks. The first four lack a whole
    // table; FRAIS exists and lacks just one column.
    struct Case {
        Dataset *ds;
        gc::db::Script *script;
    } cases[] = {{&data2->PAIES_TAB, &data2->P1},
                 {&data2->PAIES, &data2->P2},
                 {&data2->PAIES_LIG, &data2->P3},
                 {&data2->SOCIETE2, &data2->S2},
                 {&data2->FRAIS, &data2->IBCQuery5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ds->name().toStdString());
        // The plain open must fail first, otherwise the test would not show that openCreating made
        // anything. It also means that openCreating works on a dataset whose opening has just
        // failed.
        EXPECT_ANY_THROW(c.ds->open());
        data2->openCreating(*c.ds, *c.script);
        EXPECT_TRUE(c.ds->active());
    }
    EXPECT_TRUE(side().columnExists(QStringLiteral("FRAIS"), QStringLiteral("CAT_ID")));
    // Present tables are opened as they are.
    data2->openCreating(data2->SOCIETE1, data2->S1);
    EXPECT_TRUE(data2->SOCIETE1.active());
}

// Advances of an employee and their sum over a period; expenses, their sums and the
// per-employee totals.
TEST_F(SecondDataModule, AdvancesAndExpensesAreSummed)
{
    // Today is held at 15 March 2024 until the end of the test, so the default dates can be
    // compared with a fixed day and fall inside the period.
    gc::os::ScopedClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    open();
    const int other = addEmployee(QStringLiteral("AMRANI"));
    const int empId = addEmployee(QStringLiteral("BENALI"));
    // An advance for the other employee inside the period. It must not show in BENALI's sums, but
    // must come back in AMRANI's own total at the end.
    exec(side(),
         QStringLiteral("INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, TP, EMP_ID, MONT_HT, MONT_TVA) "
                        "VALUES (900, '2024-03-02', 1, :E, 7000, 0)"),
         {{QStringLiteral("E"), other}});
    data1->MODE_REG.open();
    // The employee that EMPLOYERS stands on decides whose advances are listed, summed and added.
    ASSERT_TRUE(data2->EMPLOYERS.locate(QStringLiteral("EMP_ID"), Value(empId)));
    Dataset &adv = data2->Acomptes;
    Dataset &sum = data2->SumAcomptes;
    adv.open();
    // The period is 1 to 31 March and is set before the sum is opened.
    sum.setParam(QStringLiteral("DT1"), QDate(2024, 3, 1));
    sum.setParam(QStringLiteral("DT2"), QDate(2024, 3, 31));
    sum.open();

    // Posts an advance; without a date it keeps the default one, which is today.
    auto advance = [&](std::int64_t ht, std::int64_t tva, std::optional<QDate> date = {}) {
        EXPECT_TRUE(adv.insert());
        if (date)
            adv.fieldByName(QStringLiteral("FRAIS_DATE")).setAsDate(*date);
        adv.fieldByName(QStringLiteral("MONT_HT")).setAsMoney(Money::fromInt(ht));
        adv.fieldByName(QStringLiteral("MONT_TVA")).setAsMoney(Money::fromInt(tva));
        EXPECT_TRUE(adv.post());
    };
    // A trial record: it shows the defaults of a new advance and is cancelled, so it counts in
    // none of the sums.
    ASSERT_TRUE(adv.insert());
    EXPECT_EQ(adv.fieldByName(QStringLiteral("FRAIS_DATE")).asDate(), QDate(2024, 3, 15));
    EXPECT_EQ(adv.fieldByName(QStringLiteral("TP")).asInteger(), 1);
    EXPECT_EQ(adv.fieldByName(QStringLiteral("EMP_ID")).asInteger(), empId);
    EXPECT_EQ(adv.fieldByName(QStringLiteral("REG_ID")).asInteger(), 2);
    adv.cancel();

    advance(5000, 0);
    advance(2000, 100);
    advance(1000, 0, QDate(2024, 2, 10)); // outside the period
    // The dataset still stands on the last advance, 1000 without tax.
    EXPECT_EQ(money(adv, "MONT_TTC"), Money::fromInt(1000));
    // The list holds all three of BENALI's advances, the one of February included; only the sum is
    // limited to the period.
    EXPECT_EQ(adv.recordCount(), 3);
    // 5000 + 2000 = 7000 before tax and 100 of tax, 7100 together. The sum was opened before these
    // advances were posted and the test does not refresh it, so it has to follow by itself.
    EXPECT_EQ(money(sum, "MONT_HT"), Money::fromInt(7000));
    EXPECT_EQ(money(sum, "MONT_TVA"), Money::fromInt(100));
    EXPECT_EQ(money(sum, "Total"), Money::fromInt(7100));
    ASSERT_TRUE(adv.locate(QStringLiteral("MONT_HT"), Value(Money::fromInt(2000))));
    ASSERT_TRUE(adv.deleteRecord());
    // The deleted advance takes its 2000 and its 100 of tax with it: 7100 - 2100 = 5000.
    EXPECT_EQ(money(sum, "Total"), Money::fromInt(5000));

    // Expenses: defaults, amount with tax, the period sums and the employees' totals.
    Dataset &exp = data2->FRAIS;
    for (Dataset *ds : {&data2->SumFrais, &data2->SumFrais4}) {
        ds->setParam(QStringLiteral("DT1"), QDate(2024, 3, 1));
        ds->setParam(QStringLiteral("DT2"), QDate(2024, 3, 31));
        ds->open();
    }
    exp.open();
    ASSERT_TRUE(exp.insert());
    // Expenses and advances share the table FRAIS and are told apart by TP: 0 for an expense, 1
    // for an advance.
    EXPECT_EQ(exp.fieldByName(QStringLiteral("TP")).asInteger(), 0);
    EXPECT_EQ(exp.fieldByName(QStringLiteral("FRAIS_DATE")).asDate(), QDate(2024, 3, 15));
    EXPECT_EQ(exp.fieldByName(QStringLiteral("MODE_REG")).asString(), QStringLiteral("Espèces"));
    exp.fieldByName(QStringLiteral("LIBELLE")).setAsString(QStringLiteral("LOYER"));
    exp.fieldByName(QStringLiteral("MONT_HT")).setAsMoney(Money::fromInt(1000));
    exp.fieldByName(QStringLiteral("MONT_TVA")).setAsMoney(Money::fromInt(190));
    ASSERT_TRUE(exp.post());
    // 1000 before tax and 190 of tax.
    EXPECT_EQ(money(exp, "MONT_TTC"), Money::fromInt(1190));
    EXPECT_EQ(exp.recordCount(), 1); // the advances are not expenses
    EXPECT_EQ(money(data2->SumFrais, "MONT_HT"), Money::fromInt(1000));
    EXPECT_EQ(money(data2->SumFrais, "Total"), Money::fromInt(1190));
    // Each employee's total of the period, advances included.
    data2->EMPLOYERS.refresh();
    ASSERT_TRUE(data2->EMPLOYERS.locate(QStringLiteral("EMP_ID"), Value(empId)));
    // Of BENALI's three advances, one was deleted and one lies in February, which leaves 5000. The
    // expense of 1000 names no employee and adds nothing here.
    EXPECT_EQ(money(data2->EMPLOYERS, "mont_ht"), Money::fromInt(5000));
    ASSERT_TRUE(data2->EMPLOYERS.locate(QStringLiteral("EMP_ID"), Value(other)));
    EXPECT_EQ(money(data2->EMPLOYERS, "mont_ht"), Money::fromInt(7000));
    EXPECT_EQ(data2->EMPLOYERS.fieldByName(QStringLiteral("MODE_REG")).asString(), QString());
}

// The alert lists on a small folder.
class AlertLists : public SecondDataModule {
protected:
    // Dates are counted from today, so the expected lists stay the same on whatever day the tests
    // run.
    static QDate date(int daysFromToday) { return gc::os::today().addDays(daysFromToday); }

    // In these tests tr is 2 for a customer and 1 for a supplier.
    void party(int id, int tr, const char *name)
    {
        exec(
            side(), QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE) VALUES (:ID, :TR, :N)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("TR"), tr}, {QStringLiteral("N"), QString::fromLatin1(name)}});
    }
    // A confirmed document with its amount before tax; the database keeps the party's balance.
    void document(int bonId, int tp, int tiereId, int daysAgo, int echeance, std::int64_t amount)
    {
        // The due date is the document's date plus echeance days: a document 40 days old with 30
        // days to pay was due 10 days ago. RG is 0 for an invoice; a payment, further down, has 1.
        exec(side(),
             QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, TIERE_ID, BON_DATE, ECHEANCE, MONT_HT_BRUT, REG_ID) "
                            "VALUES (:ID, :TP, 0, 1, :T, :D, :E, :M, 1)"),
             {{QStringLiteral("ID"), bonId},
              {QStringLiteral("TP"), tp},
              {QStringLiteral("T"), tiereId},
              {QStringLiteral("D"), date(-daysAgo)},
              {QStringLiteral("E"), echeance},
              {QStringLiteral("M"), Money::fromInt(amount)}});
    }
    // A missing expiresIn stores a null date, a negative one a date already past. The type goes
    // into the column ST.
    void article(int id, const char *design, int stock, int stockMin = 0, std::optional<int> expiresIn = {},
                 int type = 0)
    {
        exec(side(),
             QStringLiteral(
                 "INSERT INTO ARTICLES (ART_ID, DESIGN, STOCK, STOCK_MIN, DDP, ST) VALUES (:ID, :D, :S, :M, :E, :T)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("D"), QString::fromLatin1(design)},
              {QStringLiteral("S"), stock},
              {QStringLiteral("M"), stockMin},
              {QStringLiteral("E"), expiresIn ? Value(date(*expiresIn)) : Value()},
              {QStringLiteral("T"), type}});
    }
    // A sale line at a fixed price of 10. Inserting it also moves the article's stock, so a test
    // that needs a certain stock has to set it after its lines.
    void line(int ligId, int bonId, int artId, int quantity, int st = 0)
    {
        exec(side(),
             QStringLiteral("INSERT INTO BONS_LIG (LIG_ID, BON_ID, TP, ST, ART_ID, QUANTITE, PRIX) "
                            "VALUES (:L, :B, 2, :ST, :A, :Q, 10)"),
             {{QStringLiteral("L"), ligId},
              {QStringLiteral("B"), bonId},
              {QStringLiteral("ST"), st},
              {QStringLiteral("A"), artId},
              {QStringLiteral("Q"), quantity}});
    }
};

TEST_F(AlertLists, CustomersAndSuppliersWithAmountsDue)
{
    party(10, 2, "CLIENT DU");       // owes an invoice due 10 days ago
    party(11, 2, "CLIENT A JOUR");   // invoiced and fully paid: balance 0
    party(12, 2, "CLIENT PAS ECHU"); // owes an invoice not yet due
    party(20, 1, "FOURNISSEUR DU");
    document(1, 2, 10, 40, 30, 1000);
    document(2, 2, 11, 40, 0, 500);
    // The invoice of 500 is marked as paid in full on the document itself, so the customer's
    // balance is 0 although the due date has passed.
    exec(side(), QStringLiteral("UPDATE BONS SET REG_ID=3, MONT_P=500 WHERE BON_ID=2"));
    // Five days old with 30 days to pay, so it falls due in 25 days: there is a balance but
    // nothing is overdue.
    document(3, 2, 12, 5, 30, 800);
    document(4, 1, 20, 60, 0, 300);
    // "Calculer": the outstanding amount of every document.
    exec(side(), QStringLiteral("EXECUTE PROCEDURE MAJ_SLD_ALL(:D)"), {{QStringLiteral("D"), date(0)}});
    open();
    data2->GET_LISTE_CL.open();
    // Of the three customers, only the one with an overdue invoice is listed.
    EXPECT_EQ(column(data2->GET_LISTE_CL, "SOCIETE"), QStringList {QStringLiteral("CLIENT DU")});
    data2->GET_LISTE_CL.first();
    EXPECT_EQ(money(data2->GET_LISTE_CL, "SLD"), Money::fromInt(1000));
    EXPECT_EQ(money(data2->GET_LISTE_CL, "SOLDES"), Money::fromInt(1000));

    data2->GET_LISTE_FR.open();
    // The supplier's invoice was due at once, 60 days ago. It shows in this list and not among the
    // customers.
    EXPECT_EQ(column(data2->GET_LISTE_FR, "SOCIETE"), QStringList {QStringLiteral("FOURNISSEUR DU")});
    data2->GET_LISTE_FR.first();
    EXPECT_EQ(money(data2->GET_LISTE_FR, "SOLDES"), Money::fromInt(300));
}

TEST_F(AlertLists, AmountsDueAreWhatTheRunningBalanceLeavesOnConfirmedDocuments)
{
    party(10, 2, "CLIENT PAIEMENT PARTIEL");
    party(13, 2, "CLIENT EN SAISIE");
    party(20, 1, "FOURNISSEUR PAYE EN PARTIE");
    document(1, 2, 10, 40, 0, 1000);
    document(2, 2, 10, 20, 0, 500);
    document(3, 2, 13, 40, 0, 700);
    // The document is taken back to unconfirmed. Its 700 must not put the customer on the list,
    // although it is 40 days old and due.
    exec(side(), QStringLiteral("UPDATE BONS SET OK=0 WHERE BON_ID=3"));
    document(4, 1, 20, 40, 0, 300);
    // A payment is a document too, with RG at 1 and its amount in MONT_P. It names a party and no
    // invoice, so the procedure has to spread it over that party's invoices.
    auto payment = [&](int bonId, int tp, int tiereId, std::int64_t amount) {
        exec(side(),
             QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, TIERE_ID, BON_DATE, ECHEANCE, REG_ID, MONT_P) "
                            "VALUES (:ID, :TP, 1, 1, :T, :D, 0, 2, :M)"),
             {{QStringLiteral("ID"), bonId},
              {QStringLiteral("TP"), tp},
              {QStringLiteral("T"), tiereId},
              {QStringLiteral("D"), date(-10)},
              {QStringLiteral("M"), Money::fromInt(amount)}});
    };
    payment(5, 2, 10, 600);
    payment(6, 1, 20, 100);
    exec(side(), QStringLiteral("EXECUTE PROCEDURE MAJ_SLD_ALL(:D)"), {{QStringLiteral("D"), date(0)}});
    open();

    // 1500 invoiced, 600 paid: 400 left on the first invoice, the second one untouched.
    Dataset &cl = data2->GET_LISTE_CL;
    cl.open();
    EXPECT_EQ(column(cl, "SOCIETE"), QStringList {QStringLiteral("CLIENT PAIEMENT PARTIEL")});
    cl.first();
    // SLD adds up what is left on the due documents, 400 + 500, and here equals the customer's
    // whole balance.
    EXPECT_EQ(money(cl, "SLD"), Money::fromInt(900));
    EXPECT_EQ(money(cl, "SOLDES"), Money::fromInt(900));

    Dataset &fr = data2->GET_LISTE_FR;
    fr.open();
    EXPECT_EQ(column(fr, "SOCIETE"), QStringList {QStringLiteral("FOURNISSEUR PAYE EN PARTIE")});
    fr.first();
    // 300 invoiced less 100 paid.
    EXPECT_EQ(money(fr, "SLD"), Money::fromInt(200));
    EXPECT_EQ(money(fr, "SOLDES"), Money::fromInt(200));

    // A payment recorded later shows once the amounts are computed again.
    payment(7, 2, 10, 400);
    // This procedure takes a party's number and recomputes that customer alone.
    exec(side(), QStringLiteral("EXECUTE PROCEDURE MAJ_SLD(10, :D)"), {{QStringLiteral("D"), date(0)}});
    // The list is closed and opened again to read the new amounts: 1500 invoiced less 1000 paid
    // leaves 500.
    cl.close();
    cl.open();
    EXPECT_EQ(money(cl, "SLD"), Money::fromInt(500));
}

TEST_F(AlertLists, MinimumStockAndExpiry)
{
    // The numbers are the stock, the minimum and the days until expiry, so this article belongs in
    // both lists.
    article(1, "SOUS LE MINIMUM", 2, 5, 10);
    article(2, "AU MINIMUM", 5, 5);
    article(3, "AU DESSUS", 6, 5);
    // A minimum of 0 means that none is set, so a stock of -1 raises no alert. Being out of stock
    // also keeps the article out of the expiry list, although its date has passed.
    article(4, "SANS MINIMUM", -1, 0, -5);
    article(5, "PERIME", 3, 0, -5);
    article(6, "PERIME EPUISE", 0, 0, -20);
    article(7, "EXPIRE PLUS TARD", 9, 0, 40);
    // LIC holds the number of days to look ahead, as text. It is set before open(), so the module
    // finds it when it opens the folder.
    exec(side(), QStringLiteral("UPDATE SOCIETE SET AROND=1, LIC='30'"));
    open();
    data2->GET_LISTE_MIN.open();
    // The limit itself counts: 5 in stock with a minimum of 5 is listed, 6 is not.
    EXPECT_EQ(column(data2->GET_LISTE_MIN, "DESIGN"),
              (QStringList {QStringLiteral("AU MINIMUM"), QStringLiteral("SOUS LE MINIMUM")}));

    data2->GET_LISTE_DDP.open();
    // Within 30 days: one article expired 5 days ago and one expires in 10. The article that
    // expires in 40 days is too far off, and those with a stock of 0 or less are left out.
    EXPECT_EQ(column(data2->GET_LISTE_DDP, "DESIGN"),
              (QStringList {QStringLiteral("PERIME"), QStringLiteral("SOUS LE MINIMUM")}));
    // RESTE counts the days since expiry: 5 for the expired article, -10 for the one that still
    // has ten days.
    EXPECT_EQ(column(data2->GET_LISTE_DDP, "RESTE"), (QStringList {QStringLiteral("5"), QStringLiteral("-10")}));

    // A number of days that is not a number leaves the horizon where it was.
    exec(side(), QStringLiteral("UPDATE SOCIETE SET LIC='TRENTE'"));
    data1->SOCIETE.refresh(); // as the settings screen leaves it
    data2->GET_LISTE_DDP.close();
    data2->GET_LISTE_DDP.open();
    // Still two articles, so the earlier 30 days are in force: an unreadable number neither
    // empties the list nor lifts the limit.
    EXPECT_EQ(data2->GET_LISTE_DDP.recordCount(), 2);
    exec(side(), QStringLiteral("UPDATE SOCIETE SET LIC='60'"));
    data1->SOCIETE.refresh();
    data2->GET_LISTE_DDP.close();
    data2->GET_LISTE_DDP.open();
    // With 60 days the article that expires in 40 comes in as the third.
    EXPECT_EQ(data2->GET_LISTE_DDP.recordCount(), 3);
}

TEST_F(AlertLists, FollowUpRemindersAreMarkedDone)
{
    party(10, 2, "CLIENT");
    // The last argument stores 6 as the article's type. The next article keeps 0, which is why its
    // line raises no reminder even though the line itself carries a 6.
    article(1, "LENTILLES", 10, 0, {}, 6);
    article(2, "ORDINAIRE", 10);
    document(1, 2, 10, 200, 0, 100);
    document(2, 2, 10, 100, 0, 100);
    line(11, 1, 1, 2, 6); // sold 200 days ago: reminder due
    line(12, 2, 1, 1, 6); // 100 days ago: not yet
    line(13, 1, 2, 1, 6); // not a follow-up article
    open();
    Dataset &r = data2->Rappels;
    r.open();
    EXPECT_EQ(column(r, "LIG_ID"), QStringList {QStringLiteral("11")});
    r.first();
    // The reminder falls 183 days after the sale. For the sale of 200 days ago that was 17 days
    // ago; for the one of 100 days ago it is still 83 days off.
    EXPECT_EQ(r.fieldByName(QStringLiteral("DATE_RAP")).asDate(), gc::os::today().addDays(-200 + 183));
    r.edit();
    // Writing 0 to the line's ST is what marks the reminder as done.
    r.fieldByName(QStringLiteral("ST")).setAsInteger(0);
    r.fieldByName(QStringLiteral("QUANTITE")).setAsInteger(99); // not written back
    ASSERT_TRUE(r.post());
    r.first();
    // The test does not reopen the list, yet the line has left it after the post.
    EXPECT_TRUE(r.isEmpty());
    // The stored line has the new ST, 0, and still its quantity of 2: the post saves the mark and
    // drops the 99.
    EXPECT_EQ(
        gc::test::queryText(
            side(), QStringLiteral("SELECT ST || '/' || CAST(QUANTITE AS INTEGER) FROM BONS_LIG WHERE LIG_ID=11")),
        QStringLiteral("0/2"));
}

// Overstock: an article without any sale in the period has sold 0.
TEST_F(AlertLists, OverstockCountsUnsoldArticles)
{
    party(10, 2, "CLIENT");
    article(1, "PEU VENDU", 10);
    article(2, "INVENDU", 4);
    article(3, "BIEN VENDU", 5);
    article(4, "VENDU AVANT", 8);
    // One sale lies 3 days back, inside the 30 days asked for below, and the other 90 days back,
    // outside them.
    document(1, 2, 10, 3, 0, 100);
    document(2, 2, 10, 90, 0, 100);
    line(11, 1, 1, 3);
    line(12, 1, 3, 10);
    line(13, 2, 4, 50); // before the period
    // The sale lines have moved the stock, so it is set back to the intended figures after them.
    // Done earlier, the lines would change it again.
    exec(side(),
         QStringLiteral("UPDATE ARTICLES SET STOCK=CASE ART_ID WHEN 1 THEN 10 WHEN 2 THEN 4 WHEN 3 THEN 5 ELSE 8 END"));
    open();
    Dataset &s = data2->SurStock;
    s.setParam(QStringLiteral("DT1"), gc::os::today().addDays(-30));
    s.setParam(QStringLiteral("DT2"), gc::os::today());
    s.open();
    // BIEN VENDU sold 10 and has 5 in stock, so it has no surplus and is left out. VENDU AVANT
    // stays in, because its sale of 50 is older than the period.
    EXPECT_EQ(column(s, "DESIGN"),
              (QStringList {QStringLiteral("INVENDU"), QStringLiteral("PEU VENDU"), QStringLiteral("VENDU AVANT")}));
    EXPECT_EQ(column(s, "VENTES"), (QStringList {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("0")}));
    // The surplus is the stock less the sales of the period: 4 - 0, 10 - 3 and 8 - 0.
    EXPECT_EQ(column(s, "SUR_Stock"), (QStringList {QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("8")}));
}

TEST_F(SecondDataModule, LetterheadTexts)
{
    // The table is emptied first, so the row inserted next is the only letterhead and the dataset
    // opens on it.
    exec(side(), QStringLiteral("DELETE FROM SOCIETE1"));
    exec(
        side(),
        QStringLiteral(
            "INSERT INTO SOCIETE1 (NOM, RUE, VILE, TEL, MOB, FAX, MAIL, COMPTE, RC, NIF, ART, NIS, CAPITAL) "
            "VALUES ('ETS', '2 RUE B', 'BLIDA', '025', '0661', NULL, 'x@y.dz', 'R1', 'RC', 'NF', 'AR', 'NS', 500000)"));
    open();
    Dataset &s = data2->SOCIETE1;
    s.open();
    auto t = [&](const char *f) { return s.fieldByName(QLatin1String(f)).asString(); };
    // Street and town are joined with three spaces between them.
    EXPECT_EQ(t("adresse"), QStringLiteral("2 RUE B   BLIDA"));
    EXPECT_EQ(t("CAP"), QStringLiteral("Capital Social : 500,000.00"));
    EXPECT_EQ(t("TelMob"), QStringLiteral("Tel : 025   0661"));
    // A null fax number keeps its label here, with nothing after it.
    EXPECT_EQ(t("FaxFax"), QStringLiteral("Fax : "));
    EXPECT_EQ(t("MailMail"), QStringLiteral("Mail : x@y.dz"));
    // In the combined line the empty number is replaced by 20 spaces, followed by the three that
    // separate it from the mail address.
    EXPECT_EQ(t("FaxMail"),
              QStringLiteral("Fax :") + QString(20, QLatin1Char(' ')) + QStringLiteral("   Mail : x@y.dz"));
    EXPECT_EQ(t("RibRib"), QStringLiteral("RIB : R1"));
    EXPECT_EQ(t("FISCO"), QStringLiteral("N°RC : RC     NIF : NF     Article : AR     NIS : NS"));
    s.edit();
    s.fieldByName(QStringLiteral("FAX")).setAsString(QStringLiteral("026"));
    s.fieldByName(QStringLiteral("MAIL")).clear();
    // Read before the post: the text already follows the values being edited. Without a mail
    // address its label and the padding go as well.
    EXPECT_EQ(t("FaxMail"), QStringLiteral("Fax : 026"));
    ASSERT_TRUE(s.post());
    // Shows that the edit reached the table itself and not only the composed texts.
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT FAX FROM SOCIETE1")), QStringLiteral("026"));
}

} // namespace
