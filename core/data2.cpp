/*
 * Sets up the datasets for payroll, expenses and advances, alert lists and letterheads on the
 * connection held by TData1, and fills their derived columns. The constructor attaches the
 * datasets to that connection, then the setUp methods give them their SQL or table name, extra
 * fields and event handlers, through which the datasets call back into the methods below. Detail
 * datasets follow the current employee or pay sheet, and their new rows copy its keys. Advances
 * and expenses share the table FRAIS, told apart by TP, and saving or deleting a row refreshes
 * totals that are open. The totals over a period need DT1 and DT2 set before they are opened.
 * Schema scripts are only prepared during construction; runScript executes one and commits it.
 */
#include "core/data2.h"

#include "core/company.h"
#include "core/database/schema.h"
#include "core/datasets/query_p.h"
#include "core/schema/columns.h"
#include "platform/base/money.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/os/clock.h"

namespace gc::core {

using datasets::setUpQuery;
using gc::db::Dataset;
using gc::db::Field;
using gc::db::FieldKind;
using gc::db::Value;
using gc::db::ValueType;

namespace {

// Points to the first instance constructed; later instances leave it alone, and only the instance
// it points to resets it.
TData21 *g_data21 = nullptr;

// Adds a field that has no column in the query: its value exists only once the dataset's
// onCalcFields handler sets it. Money fields get the common amount mask here, so callers need not
// set it.
Field &calc(Dataset &ds, const char *name, ValueType type, int size = 0)
{
    Field &f = ds.addField(QString::fromLatin1(name), FieldKind::Calculated, type, size);
    if (type == ValueType::Money)
        f.setDisplayFormat(gc::kAmountMask.toString());
    return f;
}

// Adds a read-only field whose value comes from another dataset: the row of from whose fromKey
// equals this row's key supplies result. Only the address of from is handed over, so from must
// outlive the use of ds.
Field &lookup(Dataset &ds, const char *name, ValueType type, int size, Dataset &from, const char *key,
              const char *fromKey, const char *result)
{
    Field &f = ds.addField(QString::fromLatin1(name), FieldKind::Lookup, type, size);
    f.setLookup(&from, QString::fromLatin1(key), QString::fromLatin1(fromKey), QString::fromLatin1(result));
    f.setReadOnly(true);
    if (type == ValueType::Money)
        f.setDisplayFormat(gc::kAmountMask.toString());
    return f;
}

Field &field(Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }

// An empty value counts as 100 in a pay line's computation.
Money orHundred(const Field &f) { return f.isNull() ? Money::fromInt(100) : f.asMoney(); }

// A closed total is left closed, because it will read current rows when it is next opened.
void refreshIfOpen(Dataset &ds)
{
    if (ds.active())
        ds.refresh();
}

// The columns of FRAIS that the expense and advance datasets read and write; the amount with
// tax is computed.
const char *const kFraisColumns =
    "SELECT F.FRAIS_ID, F.FRAIS_DATE, F.SOCIETE, F.LIBELLE, F.N_CHEQUE, F.N_FACT, F.MONT_HT, F.MONT_TVA, "
    "F.ADRESSE, F.REG_ID, F.TP, F.EMP_ID, F.CAT_ID";

} // namespace

TData21 &Data21()
{
    // The assertion vanishes in release builds, so callers must be sure an instance exists;
    // hasData21 answers that.
    Q_ASSERT(g_data21);
    return *g_data21;
}

bool hasData21() { return g_data21 != nullptr; }

TData21::TData21(TData1 &data1, QObject *parent) : QObject(parent), data1_(data1)
{
    setObjectName(QStringLiteral("Data21"));
    // A second instance works on its own datasets but does not replace the one Data21() returns.
    if (!g_data21)
        g_data21 = this;
    // The connection is assigned before any of the setUp methods runs, so these find each dataset
    // already attached.
    for (Dataset *ds : datasets()) {
        ds->setParent(this);
        ds->setConnection(&data1_.FBConnection1);
    }
    setUpPayroll();
    setUpExpenses();
    setUpAlerts();
    setUpLetterheads();
    setUpScripts();
}

TData21::~TData21()
{
    // Closes the datasets while all of them still exist, since they refer to one another through
    // master sources and lookups.
    for (Dataset *ds : datasets())
        ds->close();
    // Without this test, destroying a second instance would make Data21() unusable while the first
    // is still alive.
    if (g_data21 == this)
        g_data21 = nullptr;
}

// The constructor and destructor both work from this list. A dataset left out of it would get no
// parent and no connection here, and would not be closed on destruction.
std::vector<Dataset *> TData21::datasets()
{
    return {&EMPLOYERS,     &PAIES_TAB, &PAIES,     &PAIES_LIG,    &Acomptes,     &SumAcomptes,
            &FRAIS,         &SumFrais,  &SumFrais4, &GET_LISTE_CL, &GET_LISTE_FR, &GET_LISTE_MIN,
            &GET_LISTE_DDP, &Rappels,   &SurStock,  &SOCIETE1,     &SOCIETE2,     &SOCIETE3};
}

// ---------------------------------------------------------------------------------------------
// Components
// ---------------------------------------------------------------------------------------------

void TData21::setUpPayroll()
{
    setUpQuery(EMPLOYERS, {.sql = {"SELECT E.* FROM EMPLOYERS E", "ORDER BY E.NOM"},
                           .table = "EMPLOYERS",
                           .key = "EMP_ID",
                           .generator = "EMPLOYERS_ID_GEN",
                           .index = "NOM"});
    lookup(EMPLOYERS, "MODE_REG", ValueType::String, 30, data1_.MODE_REG, tbl::ModeReg::RegId, tbl::ModeReg::RegId,
           tbl::ModeReg::Libelet);
    // Shows beside each employee the FRAIS total that SumFrais4 groups by EMP_ID. SumFrais4
    // receives its SQL later, in setUpExpenses, which is fine because only its address is taken
    // here. The figure covers the period set on SumFrais4, not all time.
    lookup(EMPLOYERS, "mont_ht", ValueType::Money, 0, SumFrais4, tbl::Employers::EmpId, tbl::Employers::EmpId,
           "MONT_HT");

    setUpQuery(PAIES_TAB,
               {.sql = {"SELECT * FROM PAIE_TAB"}, .table = "PAIE_TAB", .key = "PAIE_ID", .index = "PAIE_ID"});

    // One pay sheet per employee and month (the screen restricts the month).
    setUpQuery(PAIES, {.sql = {"SELECT * FROM PAIES", "WHERE EMP_ID=:EMP_ID"},
                       .table = "PAIES",
                       .key = "EMP_ID;MOIS",
                       .index = "MOIS",
                       .master = &S_EMPLOYERS});
    PAIES.onNewRecord = [this](Dataset &ds) { PAIESNewRecord(ds); };

    // Lines belong to one pay sheet, so both EMP_ID and MOIS come from the current row of PAIES;
    // PAIE_ID completes the key within that sheet.
    setUpQuery(PAIES_LIG, {.sql = {"SELECT * FROM PAIE_LIG", "WHERE EMP_ID=:EMP_ID AND MOIS=:MOIS", "ORDER BY PAIE_ID"},
                           .table = "PAIE_LIG",
                           .key = "EMP_ID;MOIS;PAIE_ID",
                           .index = "PAIE_ID",
                           .master = &S_PAIES});
    calc(PAIES_LIG, "MONT", ValueType::Money);
    calc(PAIES_LIG, "GAIN", ValueType::Money);
    calc(PAIES_LIG, "RETENUE", ValueType::Money);
    PAIES_LIG.onCalcFields = [this](Dataset &ds) { PAIES_LIGCalcFields(ds); };
    // The default mode is set here and not in PAIES_LIGNewRecord, because beforePost runs that
    // method too and would reset the mode to 1 on each save.
    PAIES_LIG.onNewRecord = [this](Dataset &ds) {
        PAIES_LIGNewRecord(ds);
        field(ds, tbl::PaieLig::Calc).setAsInteger(1);
    };
    // Writes the keys again at each save, so a line is stored under the sheet that is current in
    // PAIES at that moment. PAIES must therefore not move to another row while a line is being
    // edited.
    PAIES_LIG.beforePost = [this](Dataset &ds) { PAIES_LIGNewRecord(ds); };

    // Advances on pay of the current employee.
    setUpQuery(Acomptes,
               {.sql = {kFraisColumns, "FROM FRAIS F", "WHERE F.TP=1 AND F.EMP_ID=:EMP_ID", "ORDER BY F.FRAIS_ID"},
                .table = "FRAIS",
                .key = "FRAIS_ID",
                .generator = "FRAIS_ID_GEN",
                .index = "FRAIS_ID",
                .master = &S_EMPLOYERS});
    calc(Acomptes, "MONT_TTC", ValueType::Money);
    Acomptes.onCalcFields = [this](Dataset &ds) { AcomptesCalcFields(ds); };
    Acomptes.onNewRecord = [this](Dataset &ds) { AcomptesNewRecord(ds); };
    Acomptes.afterPost = [this](Dataset &ds) { AcomptesAfterPost(ds); };
    // Deleting changes the total just as saving does, so both events share one handler.
    Acomptes.afterDelete = [this](Dataset &ds) { AcomptesAfterPost(ds); };

    // Advances (and any other employee row of FRAIS with TP > 0) of the current employee in a period.
    setLines(SumAcomptes, {"SELECT SUM(F.MONT_HT) AS MONT_HT, SUM(F.MONT_TVA) AS MONT_TVA", "FROM FRAIS F",
                           "WHERE F.EMP_ID=:EMP_ID AND F.TP>0 AND F.FRAIS_DATE BETWEEN :DT1 AND :DT2"});
    // EMP_ID is supplied by the current employee; DT1 and DT2 are not, and must be set before
    // opening.
    SumAcomptes.setMasterSource(&S_EMPLOYERS);
    // The sums keep the column names MONT_HT and MONT_TVA so that withTax can add them exactly as
    // it does for a single row. Renaming the aliases would break the calculated total.
    calc(SumAcomptes, "Total", ValueType::Money);
    SumAcomptes.onCalcFields = [this](Dataset &ds) { SumAcomptesCalcFields(ds); };
}

void TData21::setUpExpenses()
{
    // TP=0 keeps advances out of this list; Acomptes shows the rows with TP=1 from the same table.
    setUpQuery(FRAIS, {.sql = {kFraisColumns, "FROM FRAIS F", "WHERE F.TP=0", "ORDER BY F.FRAIS_DATE"},
                       .table = "FRAIS",
                       .key = "FRAIS_ID",
                       .generator = "FRAIS_ID_GEN",
                       .index = "FRAIS_DATE"});
    calc(FRAIS, "MONT_TTC", ValueType::Money);
    lookup(FRAIS, "MODE_REG", ValueType::String, 30, data1_.MODE_REG, tbl::ModeReg::RegId, tbl::ModeReg::RegId,
           tbl::ModeReg::Libelet);
    FRAIS.onCalcFields = [this](Dataset &ds) { FRAISCalcFields(ds); };
    FRAIS.onNewRecord = [this](Dataset &ds) { FRAISNewRecord(ds); };
    FRAIS.afterPost = [this](Dataset &ds) { FRAISAfterPost(ds); };
    FRAIS.afterDelete = [this](Dataset &ds) { FRAISAfterPost(ds); };

    // Uses the same TP=0 condition as FRAIS, so the total covers the rows of that list that fall
    // in the period. The two conditions have to change together.
    setLines(SumFrais, {"SELECT SUM(F.MONT_HT) AS MONT_HT, SUM(F.MONT_TVA) AS MONT_TVA", "FROM FRAIS F",
                        "WHERE F.TP=0 AND F.FRAIS_DATE BETWEEN :DT1 AND :DT2"});
    calc(SumFrais, "Total", ValueType::Money);
    SumFrais.onCalcFields = [this](Dataset &ds) { SumFraisCalcFields(ds); };

    // Per employee, every FRAIS row (expenses and advances) of the period.
    setLines(SumFrais4, {"SELECT F.EMP_ID, SUM(F.MONT_HT) AS MONT_HT", "FROM FRAIS F",
                         "WHERE F.FRAIS_DATE BETWEEN :DT1 AND :DT2", "GROUP BY F.EMP_ID"});
}

void TData21::setUpAlerts()
{
    // What each due document still owes is its SLD, kept by MAJ_SLD: payment rows are set
    // against the oldest documents there.
    struct Dues {
        Dataset *ds;
        const char *roles;
        const char *kinds;
    };
    // Both lists share one query and differ in two conditions only. A third party with TR 3 passes
    // both role tests, so it can appear in both lists.
    for (const Dues &d : {Dues {&GET_LISTE_CL, "T.TR IN (2,3)", "B.TP BETWEEN 2 AND 9"},
                          Dues {&GET_LISTE_FR, "T.TR IN (1,3)", "B.TP=1"}}) {
        Dataset &ds = *d.ds;
        ds.clearSql();
        ds.addSql(QStringLiteral("SELECT T.TIERE_ID, T.SOCIETE, T.ADRESSE, T.TEL, T.MOB, T.TR,"));
        ds.addSql(QStringLiteral("T.T_CREANCE AS CREANCE, T.T_DETTE AS DETTE, SUM(COALESCE(B.SLD,0)) AS SLD"));
        ds.addSql(QStringLiteral("FROM TIERS T"));
        ds.addSql(QStringLiteral("JOIN BONS B ON B.TIERE_ID = T.TIERE_ID"));
        // Third parties whose overall balance is nil are dropped, even if one of their documents
        // is due. COALESCE matters here: with an empty total the difference would be null and the
        // row would be lost.
        ds.addSql(QStringLiteral("WHERE T.TIERE_ID>0 AND %1 AND COALESCE(T.T_CREANCE,0)-COALESCE(T.T_DETTE,0)<>0")
                      .arg(QLatin1String(d.roles)));
        // A document counts from its date plus ECHEANCE days: dated 1 March with 30 days, it
        // enters the list on 31 March. Without ECHEANCE it counts from its own date. The inner
        // join on BONS leaves out third parties with no such document.
        ds.addSql(QStringLiteral("AND %1 AND B.RG=0 AND B.OK=1 AND B.BON_DATE+COALESCE(B.ECHEANCE,0)<=:DT")
                      .arg(QLatin1String(d.kinds)));
        ds.addSql(
            QStringLiteral("GROUP BY T.TIERE_ID, T.SOCIETE, T.ADRESSE, T.TEL, T.MOB, T.TR, T.T_CREANCE, T.T_DETTE"));
        ds.addSql(QStringLiteral("ORDER BY T.SOCIETE"));
        // SOLDES is the overall balance from the totals in TIERS, whereas SLD sums the due
        // documents only, so the two may differ.
        calc(ds, "SOLDES", ValueType::Money);
    }
    GET_LISTE_CL.beforeOpen = [this](Dataset &ds) { GET_LISTE_CLBeforeOpen(ds); };
    GET_LISTE_CL.onCalcFields = [this](Dataset &ds) { GET_LISTE_CLCalcFields(ds); };
    GET_LISTE_FR.beforeOpen = [this](Dataset &ds) { GET_LISTE_FRBeforeOpen(ds); };
    GET_LISTE_FR.onCalcFields = [this](Dataset &ds) { GET_LISTE_FRCalcFields(ds); };

    setLines(GET_LISTE_MIN, {"SELECT A.* FROM ARTICLES A", "WHERE A.STOCK<=A.STOCK_MIN AND A.STOCK_MIN>0",
                             "ORDER BY A.STOCK_MIN, A.DESIGN"});

    setLines(GET_LISTE_DDP,
             {"SELECT A.* FROM ARTICLES A", "WHERE A.STOCK>0 AND A.DDP<=:DT", "ORDER BY A.DDP, A.DESIGN"});
    calc(GET_LISTE_DDP, "RESTE", ValueType::Integer);
    GET_LISTE_DDP.beforeOpen = [this](Dataset &ds) { GET_LISTE_DDPBeforeOpen(ds); };
    GET_LISTE_DDP.onCalcFields = [this](Dataset &ds) { GET_LISTE_DDPCalcFields(ds); };

    // Follow-up reminders: lines of articles of type 6 sold to a named customer at least
    // 183 days ago. Saving a row writes back the line kind only.
    setUpQuery(Rappels, {.sql = {"SELECT L.LIG_ID, L.ST, L.QUANTITE, L.PRIX, A.DESIGN, B.BON_DATE, B.BON_NUM,",
                                 "T.SOCIETE, T.ADRESSE, T.TEL, T.MOB, B.BON_DATE+183 AS DATE_RAP", "FROM BONS_LIG L",
                                 "JOIN BONS B ON B.BON_ID = L.BON_ID", "JOIN ARTICLES A ON A.ART_ID = L.ART_ID",
                                 "JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID",
                                 "WHERE B.TP BETWEEN 2 AND 9 AND B.TIERE_ID>0 AND A.ST=6 AND B.BON_DATE+183<=:DT",
                                 "ORDER BY A.DESIGN, B.BON_DATE, T.SOCIETE"},
                         .table = "BONS_LIG",
                         .key = "LIG_ID"});
    // The other columns shown come from joined tables or are not meant to change, so the statement
    // names ST alone and finds the line by the key it had when read.
    Rappels.setUpdateSql(QStringLiteral("UPDATE BONS_LIG SET ST=:ST WHERE LIG_ID=:OLD_LIG_ID"));
    // The filter tests ST of the sale line, while the query tests ST of the article. A line whose
    // ST is changed from 6 therefore drops out of the reminders, although the query would still
    // return it.
    Rappels.setFilter(QStringLiteral("ST=6"));
    Rappels.setFiltered(true);
    Rappels.beforeOpen = [this](Dataset &ds) { RappelsBeforeOpen(ds); };

    // Articles whose stock exceeds what was sold in the period; an article without any sale
    // in the period has sold 0.
    setLines(SurStock, {"SELECT S.* FROM (", "SELECT A.ART_ID, A.DESIGN, A.STOCK, A.PMPA,",
                        "COALESCE((SELECT SUM(L.QUANTITE) FROM BONS_LIG L JOIN BONS B ON B.BON_ID = L.BON_ID",
                        "WHERE L.ART_ID = A.ART_ID AND B.TP BETWEEN 2 AND 9",
                        "AND B.BON_DATE BETWEEN :DT1 AND :DT2), 0) AS VENTES", "FROM ARTICLES A) S",
                        "WHERE S.STOCK > S.VENTES", "ORDER BY S.DESIGN"});
    // A quantity, not an amount: the Money type gives it decimal arithmetic and also the amount
    // mask for display.
    calc(SurStock, "SUR_Stock", ValueType::Money);
    SurStock.onCalcFields = [this](Dataset &ds) { SurStockCalcFields(ds); };
}

void TData21::setUpLetterheads()
{
    for (Dataset *ds : {&SOCIETE1, &SOCIETE2, &SOCIETE3}) {
        // The dataset's name doubles as its table name, so renaming one of these datasets would
        // point it at another table.
        ds->setTableName(ds->name());
        // The column is declared explicitly so that it can carry the amount mask; letterheadTexts
        // prints the capital through this format.
        ds->addField(tbl::Societe1::Capital, FieldKind::Data).setDisplayFormat(gc::kAmountMask.toString());
        calc(*ds, "adresse", ValueType::String, 200);
        calc(*ds, "CAP", ValueType::String, 60);
        for (const char *n : {"TelMob", "FaxFax", "MailMail", "FaxMail"})
            calc(*ds, n, ValueType::String, 100);
        calc(*ds, "RibRib", ValueType::String, 60);
        calc(*ds, "FISCO", ValueType::String, 200);
        useWholeTableUpdate(*ds, ds->name());
    }
    SOCIETE1.onCalcFields = [this](Dataset &ds) { SOCIETE1CalcFields(ds); };
    SOCIETE2.onCalcFields = [this](Dataset &ds) { SOCIETE2CalcFields(ds); };
    SOCIETE3.onCalcFields = [this](Dataset &ds) { SOCIETE3CalcFields(ds); };
}

void TData21::setUpScripts()
{
    const SchemaCatalogue &cat = SchemaCatalogue::of(SchemaDb::Gestion);
    // Catalogue statements are passed in without a terminator, so the semicolon is appended here
    // for all of them alike.
    auto set = [](gc::db::Script &s, const QString &sql) { s.setText(sql + QLatin1Char(';')); };
    set(P1, cat.object(QStringLiteral("PAIE_TAB")));
    set(P2, cat.object(QStringLiteral("PAIES")));
    set(P3, cat.object(QStringLiteral("PAIE_LIG")));
    set(S1, cat.object(QStringLiteral("SOCIETE1")));
    set(S2, cat.object(QStringLiteral("SOCIETE2")));
    set(S3, cat.object(QStringLiteral("SOCIETE3")));
    set(IBCQuery5, cat.addColumnStatement(QStringLiteral("FRAIS"), tbl::Tiers::CatId));
    set(RM1, cat.addColumnStatement(QStringLiteral("TIERS"), tbl::Tiers::Rms));
    set(RM2, QStringLiteral("ALTER TABLE TIERS ALTER NIF TYPE VARCHAR(30)"));
    set(RM3, cat.addColumnStatement(QStringLiteral("TIERS"), tbl::Tiers::Techeance));
}

// Runs the script as a whole, then commits so that the schema change takes effect for later
// statements. The retaining form keeps the transaction context, so datasets open on this
// transaction are not cut off; the commit is skipped when no transaction is active.
void TData21::runScript(gc::db::Script &script)
{
    gc::db::Connection &c = data1_.FBConnection1;
    script.execute(c, gc::db::Script::Mode::Whole);
    if (c.defaultTransaction().active())
        c.defaultTransaction().commitRetaining();
}

void TData21::openCreating(Dataset &dataset, gc::db::Script &script)
{
    // The callback refers to script by reference and is meant to run during this call only.
    datasets::openRepairing(dataset, [&] { runScript(script); });
}

// ---------------------------------------------------------------------------------------------
// Payroll
// ---------------------------------------------------------------------------------------------

void TData21::PAIES_LIGCalcFields(Dataset &ds)
{
    // An empty number or rate acts as 100, which lets the rate be read as a percentage. In mode 2,
    // base 30000 with rate 9 and no number gives 9 * 30000 / 100 = 2700. In mode 1, base 30000
    // with number 30 and rate 26 gives 30000 / 30 * 26 = 26000.
    const Money n = orHundred(field(ds, tbl::PaieLig::Nbr));
    const Money t = orHundred(field(ds, tbl::PaieLig::Taux));
    const Money base = field(ds, tbl::PaieLig::Base).asMoney();
    Field &mont = field(ds, "MONT");
    const Value calcMode = field(ds, tbl::PaieLig::Calc).value();
    // An empty mode becomes 0, which is not a known mode, so the line gets no amount. New lines
    // avoid this because they start with mode 1.
    const std::int64_t mode = calcMode.isNull() ? 0 : calcMode.toInt();
    if (n.isZero() || (mode != 1 && mode != 2 && mode != 3))
        return; // no amount for an unknown mode (nor for a zero divisor)
    // Mode 1 divides first, modes 2 and 3 multiply first; the amount is rounded to the cent once
    // (half away from zero), as it prints: the slip's totals add the rounded lines.
    mont.setAsMoney((mode == 1 ? base / n * t : t * base / n).roundedHalfUp(2));
    // The sign of TP picks the column: positive is a gain, negative a deduction. With zero the
    // amount stays in MONT alone. The deduction is stored with the sign of MONT, so totals must
    // subtract it.
    const std::int64_t kind = field(ds, tbl::PaieLig::Tp).asInteger();
    if (kind > 0)
        field(ds, "GAIN").setValue(mont.value());
    else if (kind < 0)
        field(ds, "RETENUE").setValue(mont.value());
}

void TData21::PAIES_LIGNewRecord(Dataset &ds)
{
    // Copies the whole key of the current pay sheet. It serves both new lines and beforePost, so
    // it must set nothing the user may edit.
    field(ds, tbl::Paies::EmpId).setValue(field(PAIES, tbl::Paies::EmpId).value());
    field(ds, tbl::Paies::Mois).setValue(field(PAIES, tbl::Paies::Mois).value());
}

void TData21::PAIESNewRecord(Dataset &ds)
{
    // Only the employee is filled in. MOIS is the other half of the key and has to be set before
    // the row is saved.
    field(ds, tbl::Employers::EmpId).setValue(field(EMPLOYERS, tbl::Employers::EmpId).value());
}

// ---------------------------------------------------------------------------------------------
// Advances and expenses
// ---------------------------------------------------------------------------------------------

namespace {
// Works on single rows and on the sums alike, since both expose the same two column names; 1000
// before tax and 190 of tax give 1190.
void withTax(Dataset &ds, const char *target)
{
    field(ds, target).setAsMoney(field(ds, tbl::Frais::MontHt).asMoney() + field(ds, tbl::Frais::MontTva).asMoney());
}
} // namespace

void TData21::AcomptesCalcFields(Dataset &ds) { withTax(ds, tbl::Frais::MontTtc); }

void TData21::AcomptesNewRecord(Dataset &ds)
{
    field(ds, tbl::Frais::FraisDate).setAsDate(gc::os::today());
    // TP=1 is what makes the row an advance: with another value it would not satisfy the query of
    // Acomptes and would be missing after a refresh.
    field(ds, tbl::Frais::Tp).setAsInteger(1);
    // Taken from the current row of EMPLOYERS, so the right employee must be selected before a row
    // is added.
    field(ds, tbl::Employers::EmpId).setValue(field(EMPLOYERS, tbl::Employers::EmpId).value());
    field(ds, tbl::Frais::RegId).setAsInteger(code(PaymentMode::Cash));
    // Starting both amounts at zero gives the total with tax a defined value before anything is
    // typed.
    field(ds, tbl::Frais::MontHt).setAsMoney(Money());
    field(ds, tbl::Frais::MontTva).setAsMoney(Money());
}

void TData21::AcomptesAfterPost(Dataset &) { refreshIfOpen(SumAcomptes); }

void TData21::SumAcomptesCalcFields(Dataset &ds) { withTax(ds, "Total"); }

void TData21::FRAISCalcFields(Dataset &ds) { withTax(ds, tbl::Frais::MontTtc); }

void TData21::FRAISNewRecord(Dataset &ds)
{
    field(ds, tbl::Frais::FraisDate).setAsDate(gc::os::today());
    // Marks the row as an expense, the value that the queries of FRAIS and SumFrais select on.
    field(ds, tbl::Frais::Tp).setAsInteger(0);
    field(ds, tbl::Frais::RegId).setAsInteger(code(PaymentMode::Cash));
    field(ds, tbl::Frais::MontHt).setAsMoney(Money());
    field(ds, tbl::Frais::MontTva).setAsMoney(Money());
}

void TData21::FRAISAfterPost(Dataset &)
{
    // Both totals include rows with TP=0, so an expense that is saved or deleted can change either
    // of them.
    refreshIfOpen(SumFrais);
    refreshIfOpen(SumFrais4);
}

void TData21::SumFraisCalcFields(Dataset &ds) { withTax(ds, "Total"); }

// ---------------------------------------------------------------------------------------------
// Alert lists
// ---------------------------------------------------------------------------------------------

void TData21::GET_LISTE_CLBeforeOpen(Dataset &ds) { ds.setParam(QStringLiteral("DT"), gc::os::today()); }

void TData21::GET_LISTE_CLCalcFields(Dataset &ds)
{
    // For customers a positive balance means they owe money. With CREANCE 5000 and DETTE 2000 this
    // gives 3000, while the supplier list would show -3000 for the same third party.
    field(ds, "SOLDES").setAsMoney(field(ds, "CREANCE").asMoney() - field(ds, "DETTE").asMoney());
}

void TData21::GET_LISTE_FRBeforeOpen(Dataset &ds) { ds.setParam(QStringLiteral("DT"), gc::os::today()); }

void TData21::GET_LISTE_FRCalcFields(Dataset &ds)
{
    // The reverse of the customer list, so that a positive figure is what is owed to the supplier.
    field(ds, "SOLDES").setAsMoney(field(ds, "DETTE").asMoney() - field(ds, "CREANCE").asMoney());
}

void TData21::GET_LISTE_DDPBeforeOpen(Dataset &ds)
{
    // With expiry tracking on, the list reaches the given number of days ahead.
    const Company company(data1_);
    // With tracking off, DT is not touched and keeps whatever state it had.
    if (!company.expiryTracking())
        return;
    bool number = false;
    // The setting is text, so it is converted with a check: if it is empty or not a whole number,
    // DT is left as it was. With 30, the list takes in articles whose DDP falls up to 30 days from
    // today, along with those already past.
    const int ahead = company.expiryAlertDays().trimmed().toInt(&number);
    if (number)
        ds.setParam(QStringLiteral("DT"), gc::os::today().addDays(ahead));
}

void TData21::GET_LISTE_DDPCalcFields(Dataset &ds)
{
    const QDate expiry = field(ds, tbl::Articles::Ddp).asDate();
    // Counts from the expiry date to today: an article that expired five days ago gives 5, one
    // that expires in five days gives -5. Without a valid date the field is not set.
    if (expiry.isValid())
        field(ds, "RESTE").setAsInteger(expiry.daysTo(gc::os::today()));
}

void TData21::RappelsBeforeOpen(Dataset &ds) { ds.setParam(QStringLiteral("DT"), gc::os::today()); }

void TData21::SurStockCalcFields(Dataset &ds)
{
    // The query keeps only articles with STOCK above VENTES, so the result is greater than zero:
    // stock 50 with 20 sold gives 30.
    field(ds, "SUR_Stock").setAsMoney(field(ds, tbl::Articles::Stock).asMoney() - field(ds, "VENTES").asMoney());
}

// ---------------------------------------------------------------------------------------------
// Letterheads
// ---------------------------------------------------------------------------------------------

void TData21::letterheadTexts(Dataset &ds)
{
    // Builds the printed lines of a letterhead from the columns of the current row. The three
    // company datasets share it, so they must all have the columns read here and the calculated
    // fields added in setUpLetterheads.
    auto s = [&ds](const char *n) { return field(ds, n).asString(); };
    field(ds, "adresse").setAsString(s(tbl::Societe1::Rue) + QStringLiteral("   ") + s(tbl::Societe1::Vile));
    field(ds, "CAP").setAsString(QStringLiteral("Capital Social : ") + field(ds, tbl::Societe1::Capital).displayText());
    QString telMob = QStringLiteral("Tel : ") + s(tbl::Societe1::Tel);
    // The mobile number is added only when there is one, so no trailing gap is left after the
    // telephone number.
    if (!s(tbl::Societe1::Mob).isEmpty())
        telMob += QStringLiteral("   ") + s(tbl::Societe1::Mob);
    field(ds, "TelMob").setAsString(telMob);
    field(ds, "FaxFax").setAsString(QStringLiteral("Fax : ") + s(tbl::Societe1::Fax));
    field(ds, "MailMail").setAsString(QStringLiteral("Mail : ") + s(tbl::Societe1::Mail));
    // With no fax number, the label is followed by 20 spaces, which leaves room on the printed
    // line. The mail part is appended after it only if an address exists, unlike MailMail, which
    // keeps its label in any case.
    QString faxMail = s(tbl::Societe1::Fax).isEmpty() ? QStringLiteral("Fax :") + QString(20, QLatin1Char(' '))
                                                      : QStringLiteral("Fax : ") + s(tbl::Societe1::Fax);
    if (!s(tbl::Societe1::Mail).isEmpty())
        faxMail += QStringLiteral("   Mail : ") + s(tbl::Societe1::Mail);
    field(ds, "FaxMail").setAsString(faxMail);
    field(ds, "RibRib").setAsString(QStringLiteral("RIB : ") + s(tbl::Societe1::Compte));
    // The labels are printed even when their values are empty. The field is declared with size
    // 200, which has to hold the labels, the gaps and the four values together.
    field(ds, "FISCO")
        .setAsString(QStringLiteral("N°RC : ") + s(tbl::Societe1::Rc) + QStringLiteral("     NIF : ")
                     + s(tbl::Societe1::Nif) + QStringLiteral("     Article : ") + s(tbl::Societe1::Art)
                     + QStringLiteral("     NIS : ") + s(tbl::Societe1::Nis));
}

void TData21::SOCIETE1CalcFields(Dataset &ds) { letterheadTexts(ds); }
void TData21::SOCIETE2CalcFields(Dataset &ds) { letterheadTexts(ds); }
void TData21::SOCIETE3CalcFields(Dataset &ds) { letterheadTexts(ds); }

} // namespace gc::core
