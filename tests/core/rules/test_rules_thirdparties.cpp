// Third-party and statement rules driven through the data module's datasets on a new folder:
// balances, statement rows with running balances, payment-row defaults, payment-mode changes,
// due days, deletion guards and the web login of a party taken off the shop.

#include "tests/core/rules/rulestest.h"

#include "core/rules/partyaccount.h"
#include "platform/db/errors.h"
#include "platform/db/filter.h"
#include "platform/db/notnull_p.h"
#include "platform/os/clock.h"

#include <algorithm>
#include <functional>

using gc::Money;
using gc::core::TData1;
using gc::db::Dataset;
using gc::db::Field;
using gc::test::RulesTest;

namespace {

// The parse result is dereferenced without a check, so pass literals that are valid amounts.
Money M(const char *s) { return *Money::parse(QString::fromLatin1(s)); }
Field &F(Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }

// The two dates are two days apart and in ascending order; the running balances expected below
// rest on rows being read in date order, then in time order within 12 January.
const QDate kJan10(2024, 1, 10);
const QDate kJan12(2024, 1, 12);

// Fixture that adds cursor moves to RulesTest. Many expectations read the current row of a
// dataset, so a test has to place the party first and then the statement row under it.
class Parties : public RulesTest {
protected:
    // ASSERT_TRUE leaves the function it stands in, which is why both helpers return void. A row
    // that is not found is reported as a failure, but the calling test goes on from wherever the
    // cursor is.
    void goParty(TData1 &d, int party) { ASSERT_TRUE(d.TIERS.locate(QStringLiteral("TIERE_ID"), party)); }
    void goRow(Dataset &ds, int bonId) { ASSERT_TRUE(ds.locate(QStringLiteral("BON_ID"), bonId)) << bonId; }
};

// Each of the first three parties has 1000 receivable and 200 payable. A customer's balance is
// receivable less payable, 800; a supplier's is payable less receivable, -800. The side columns
// carry no sign: the net amount goes to the side it falls on and the other side stays blank.
TEST_F(Parties, BalanceShowsInTheUsualDirectionOfTheRole)
{
    struct Case {
        int tr;
        const char *soldes;
        const char *creanceSide;
        const char *detteSide;
    };
    const Case cases[] = {
        {2, "800", "800", ""}, // a customer owes 800
        {3, "800", "800", ""},
        {1, "-800", "800", ""}, // a supplier: the business is owed 800
    };
    std::vector<int> ids;
    // The ids are pushed in the order of the cases, since the loop below pairs ids[i] with
    // cases[i].
    for (const Case &c : cases)
        ids.push_back(
            addParty(c.tr, QStringLiteral("TIERS %1").arg(ids.size()), QStringLiteral("T_CREANCE=1000, T_DETTE=200")));
    // The reverse supplier: 300 payable and nothing receivable give a positive 300, shown in the
    // payable column this time.
    const int owedSupplier = addParty(1, QStringLiteral("FOURNISSEUR"), QStringLiteral("T_CREANCE=0, T_DETTE=300"));
    TData1 &d = open();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].tr);
        goParty(d, ids[i]);
        EXPECT_EQ(text(d.TIERS, "SOLDES"), QString::fromLatin1(cases[i].soldes));
        EXPECT_EQ(text(d.TIERS, "SOLDECREANCE"), QString::fromLatin1(cases[i].creanceSide));
        EXPECT_EQ(text(d.TIERS, "SOLDEDETTE"), QString::fromLatin1(cases[i].detteSide));
    }
    goParty(d, owedSupplier);
    EXPECT_EQ(text(d.TIERS, "SOLDES"), QStringLiteral("300"));
    EXPECT_EQ(text(d.TIERS, "SOLDEDETTE"), QStringLiteral("300"));
    EXPECT_EQ(text(d.TIERS, "SOLDECREANCE"), QString());
}

// The default is read from the inserted row before it is posted, so it has to be set by the insert
// itself.
TEST_F(Parties, NewPartyIsNotOnTheWebShop)
{
    TData1 &d = open();
    ASSERT_TRUE(d.TIERS.insert());
    EXPECT_EQ(F(d.TIERS, "TR_WEB").asInteger(), 0);
}

// A name typed in capitals with French accents (the sign-in forces Caps Lock) is saved, its
// accented capitals as their base capitals; a character with no such equivalent is refused with
// a French message and nothing is saved.
TEST_F(Parties, NameTypedInAccentedCapitalsIsSaved)
{
    TData1 &d = open();
    ASSERT_TRUE(d.TIERS.insert());
    F(d.TIERS, "TR").setAsInteger(2);
    F(d.TIERS, "SOCIETE").setAsString(QStringLiteral("ÉPICERIE DE LA GARE ÇA ET LÀ"));
    // The check on typed text is a separate call from assigning the field, so it is exercised on
    // its own: it must let through the same text that the post later converts.
    EXPECT_NO_THROW(gc::db::checkTypedText(F(d.TIERS, "SOCIETE"), QStringLiteral("ÉPICERIE DE LA GARE ÇA ET LÀ")));
    ASSERT_TRUE(d.TIERS.post());
    // The id is taken before the refresh so that the same party can be found again whatever row
    // the cursor is on afterwards.
    const int id = int(F(d.TIERS, "TIERE_ID").asInteger());
    // Reading the rows again makes the comparison below bear on the stored name and not on the
    // text that was assigned.
    d.TIERS.refresh();
    ASSERT_TRUE(d.TIERS.locate(QStringLiteral("TIERE_ID"), id));
    EXPECT_EQ(F(d.TIERS, "SOCIETE").asString(), QStringLiteral("EPICERIE DE LA GARE CA ET LA"));
    // A plain try block is used because the wording of the message is checked too. Unlike É, Ç and
    // À, the letter Ø has no Unicode decomposition into a base letter and an accent.
    try {
        gc::db::checkTypedText(F(d.TIERS, "SOCIETE"), QStringLiteral("ØRESUND"));
        ADD_FAILURE() << "accepted";
    } catch (const gc::db::ConversionError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ne peut pas enregistrer"))) << e.message().toStdString();
    }
}

// The pickers filter the shared party list on a typed name: any letter case, quotes included.
TEST_F(Parties, NameFilterIgnoresCaseAndTakesQuotes)
{
    // The four names differ in role and in having an apostrophe: ETOILE has none, so the search
    // for a lone quote must leave it out, and the supplier matches on its name but not on its
    // role.
    const int etoile = addParty(2, QStringLiteral("L'ETOILE"));
    addParty(1, QStringLiteral("L'ETOILE DU SUD")); // a supplier: outside the role filter
    addParty(2, QStringLiteral("ETOILE"));
    const int both = addParty(3, QStringLiteral("Pharmacie l'Etoile d'Or"));
    TData1 &d = open();
    struct Case {
        const char *typed;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"l'etoile", {etoile, both}},
        {"'", {etoile, both}},
        {"ETOILE D'", {both}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each space becomes "* *", so the typed words must come in order but may have other text
        // between them. "ETOILE D'" becomes "*ETOILE* *D'*" once the outer stars are added, which
        // matches "Pharmacie l'Etoile d'Or" in spite of its letter case.
        const QString pattern = QString::fromUtf8(c.typed).replace(QLatin1Char(' '), QStringLiteral("* *"));
        // The expression has no quotes of its own around the name: quoteFilterText has to supply
        // them and keep an apostrophe in the pattern from ending the literal. The parentheses keep
        // the name condition applied to both roles.
        d.TIERS.setFilter(QStringLiteral("(TR=2 or TR=3) and SOCIETE=")
                          + gc::db::quoteFilterText(QLatin1Char('*') + pattern + QLatin1Char('*')));
        d.TIERS.setFiltered(true);
        std::vector<int> found;
        for (d.TIERS.first(); !d.TIERS.eof(); d.TIERS.next())
            found.push_back(int(F(d.TIERS, "TIERE_ID").asInteger()));
        // The expected lists are written in order of creation, which is ascending id order, while
        // the dataset may be sorted otherwise; sorting makes the comparison independent of that.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found);
    }
    d.TIERS.setFiltered(false);
}

// A cash sale with a 1 % settlement discount, its stamp and its payment in full: the account
// owes nothing on it, neither in the party's balance nor on its statement row, whose amount is
// what the row owes (the VAT after the discount, the stamp).
TEST_F(Parties, AFullyPaidDiscountedCashSaleLeavesNothingOwed)
{
    setSociete(QStringLiteral("ANNEE=2026, TIMBRE=1"));
    const int customer = addParty(2, QStringLiteral("CLIENT"));
    const int art = addArticle(QStringLiteral("ARTICLE"));
    // Arguments after the article are quantity, unit price and VAT rate: 1000 x 1,380,000 gives
    // the total before tax.
    const int sale = addDocument(2, customer, kJan10, QTime(10, 0), art, 1000, 1380000, 19); // 1,380,000,000 + 19 %
    // The discount is 1 % of 1,380,000,000. It is written straight to the table together with
    // payment mode 2, the mode that brings a stamp.
    exec(QStringLiteral("UPDATE BONS SET MONT_ESCOM=13800000, REG_ID=2 WHERE BON_ID=:B"),
         {{QStringLiteral("B"), sale}});
    // 1,366,200,000 + 259,578,000 (262,200,000 less 1 %) = 1,625,778,000, and 2 % of stamp.
    EXPECT_EQ(query(QStringLiteral("SELECT TIMBRE FROM BONS WHERE BON_ID=:B"), {{QStringLiteral("B"), sale}}),
              QStringLiteral("32515560"));
    // Amount paid = 1,625,778,000 + 32,515,560 = 1,658,293,560. Stamp and payment are both read
    // before the data module is opened, so it is the database that worked them out, not the
    // dataset rules.
    EXPECT_EQ(query(QStringLiteral("SELECT MONT_P FROM BONS WHERE BON_ID=:B"), {{QStringLiteral("B"), sale}}),
              QStringLiteral("1658293560"));
    TData1 &d = open();
    goParty(d, customer);
    EXPECT_EQ(text(d.TIERS, "SOLDES"), QStringLiteral("0"));
    goRow(d.TR_BONS, sale);
    EXPECT_EQ(text(d.TR_BONS, "MONT_TTC"), QStringLiteral("1658293560"));
    EXPECT_EQ(text(d.TR_BONS, "MONT_IP"), QStringLiteral("0"));
    // TR_BONS can be used as soon as the module is open, whereas TRBONS, the statement with
    // running balances, has to be opened explicitly.
    d.TRBONS.open();
    goRow(d.TRBONS, sale);
    EXPECT_EQ(text(d.TRBONS, "SOLDES"), QStringLiteral("0"));
    EXPECT_EQ(text(d.TRBONS, "OLD_SOLDE"), QStringLiteral("0"));
}

// Right after sign-in the first party's statement is not read through; the first refresh of a
// screen that shows it still brings it to its latest row.
TEST_F(Parties, TheFirstPartysStatementComesToItsLatestRowWhenFirstShown)
{
    // The only party of this test, so it is the first one the module stands on after opening.
    const int customer = addParty(2, QStringLiteral("AAA CLIENT"));
    const int art = addArticle(QStringLiteral("ARTICLE"), QStringLiteral("QPC=4"));
    addDocument(2, customer, kJan10, QTime(10, 0), art, 1, 100, 0);
    // The latest row is entered second, and the row entered last is earlier the same day. Neither
    // order of entry nor highest id gives the right answer, just the date and time.
    const int latest = addDocument(2, customer, kJan12, QTime(15, 0), art, 2, 100, 0);
    addDocument(2, customer, kJan12, QTime(9, 0), art, 3, 100, 0);
    TData1 &d = open();
    // Guard for the premise: no goParty call is made here, because moving to the party could
    // itself bring the statement to its latest row.
    ASSERT_EQ(F(d.TIERS, "TIERE_ID").asInteger(), customer);
    d.TR_BONS.refresh();
    EXPECT_EQ(F(d.TR_BONS, "BON_ID").asInteger(), latest);
}

// A customer with two sales and a payment: the running statement, the statement's labels and
// the party's balance after a payment entered through the statement.
TEST_F(Parties, StatementRunningBalanceAfterDocumentsAndPayments)
{
    const int customer = addParty(2, QStringLiteral("CLIENT"));
    const int art = addArticle(QStringLiteral("ARTICLE"), QStringLiteral("QPC=4"));
    const int sale1 = addDocument(2, customer, kJan10, QTime(10, 0), art, 10, 100, 19); // 1000 + 190
    const int payment = addPayment(2, customer, kJan12, QTime(9, 0), 500);
    const int sale2 = addDocument(2, customer, kJan12, QTime(15, 0), art, 2, 100, 0); // 200
    // A free text on the sale's line, to be shown further down in place of the article's name.
    exec(QStringLiteral("UPDATE BONS_LIG SET DESIGN2='TEXTE LIBRE' WHERE BON_ID=:B"), {{QStringLiteral("B"), sale2}});
    TData1 &d = open();
    goParty(d, customer);
    EXPECT_EQ(F(d.TR_BONS, "BON_ID").asInteger(), sale2); // the statement shows its latest row
    // 1190 for the first sale, less the payment of 500, plus 200 for the second sale.
    EXPECT_EQ(text(d.TIERS, "SOLDES"), QStringLiteral("890"));

    d.TRBONS.open();
    // OLD_SOLDE is the running balance less what the row itself bills: 1190 - 1190 = 0 for the
    // first sale, 890 - 200 = 690 for the second. A payment bills nothing, so its row shows 690
    // twice, the payment being already deducted. A null nFact means that the number is not
    // compared.
    struct Row {
        int bonId;
        const char *soldes;
        const char *oldSolde;
        const char *op;
        const char *nFact;
        const char *montTtc;
    };
    // Rows come by date and then time: the payment at 9:00 stands before the sale at 15:00 of the
    // same day.
    const Row rows[] = {
        {sale1, "1190", "0", "VEN", nullptr, "1190"},
        {payment, "690", "690", "V.CL", "--", "0"},
        {sale2, "890", "690", "VEN", nullptr, "200"},
    };
    int i = 0;
    for (d.TRBONS.first(); !d.TRBONS.eof(); d.TRBONS.next(), ++i) {
        // Stops before rows[] is read past its end if the statement has too many rows; the count
        // after the loop catches one with too few.
        ASSERT_LT(i, 3);
        const Row &r = rows[i];
        SCOPED_TRACE(r.bonId);
        EXPECT_EQ(F(d.TRBONS, "BON_ID").asInteger(), r.bonId);
        EXPECT_EQ(text(d.TRBONS, "SOLDES"), QString::fromLatin1(r.soldes));
        EXPECT_EQ(text(d.TRBONS, "SOLDECREANCE"), QString::fromLatin1(r.soldes));
        EXPECT_EQ(text(d.TRBONS, "OLD_SOLDE"), QString::fromLatin1(r.oldSolde));
        EXPECT_EQ(text(d.TRBONS, "OP"), QString::fromLatin1(r.op));
        EXPECT_EQ(text(d.TRBONS, "TPS"), QStringLiteral("V"));
        EXPECT_EQ(text(d.TRBONS, "MONT_TTC_V"), QString::fromLatin1(r.montTtc));
        // A customer's amounts go to the _V column, and the _A column must be blank, not zero.
        EXPECT_EQ(text(d.TRBONS, "MONT_TTC_A"), QString());
        if (r.nFact) {
            EXPECT_EQ(text(d.TRBONS, "N_FACT"), QString::fromLatin1(r.nFact));
        }
    }
    EXPECT_EQ(i, 3);

    // The entry statement: its own labels, and balance columns left at zero.
    goRow(d.TR_BONS, payment);
    EXPECT_EQ(text(d.TR_BONS, "OP"), QStringLiteral("V.cl"));
    EXPECT_EQ(text(d.TR_BONS, "N_FACT"), QStringLiteral("--"));
    EXPECT_EQ(text(d.TR_BONS, "SOLDES"), QStringLiteral("0"));
    // Moving the statement to a row also brings TR_LIG to that document's lines, which the checks
    // below read without any move of their own.
    goRow(d.TR_BONS, sale1);
    EXPECT_EQ(text(d.TR_BONS, "OP"), QStringLiteral("Ven"));
    EXPECT_EQ(text(d.TR_BONS, "MONT_TTC"), QStringLiteral("1190"));
    EXPECT_EQ(text(d.TR_BONS, "MONT_IP"), QStringLiteral("1190"));
    EXPECT_EQ(text(d.TR_BONS, "STATUS2"), QStringLiteral("TRAITEMENT"));
    // 10 pieces at 4 per carton (QPC=4) are two full cartons and 2 loose pieces.
    EXPECT_EQ(text(d.TR_LIG, "CARTON"), QStringLiteral("2x(4)+2"));
    EXPECT_EQ(text(d.TR_LIG, "Mont_TTC"), QStringLiteral("1190"));
    // 1190 for 10 pieces is 119 each with tax.
    EXPECT_EQ(text(d.TR_LIG, "PRIX_TTC"), QStringLiteral("119"));
    EXPECT_EQ(text(d.TR_LIG, "DESIGN"), QStringLiteral("ARTICLE"));
    // The second sale's line has its own text in DESIGN2, which takes the place of the article
    // name; the first sale's line had none and showed ARTICLE.
    goRow(d.TR_BONS, sale2);
    EXPECT_EQ(text(d.TR_LIG, "DESIGN"), QStringLiteral("TEXTE LIBRE"));

    // The party's article history.
    d.ART_TR.open();
    ASSERT_TRUE(d.ART_TR.locate(QStringLiteral("BON_ID"), sale1));
    EXPECT_EQ(text(d.ART_TR, "Mont_TTC_V"), QStringLiteral("1190"));
    EXPECT_EQ(text(d.ART_TR, "Mont_TTC_A"), QString());
    EXPECT_EQ(text(d.ART_TR, "PRIX_TTC"), QStringLiteral("119"));
    EXPECT_EQ(text(d.ART_TR, "CARTON"), QStringLiteral("2x(4)+2"));

    // A payment entered through the statement: its defaults, then the balance at once.
    gc::os::ScopedClock clock(QDateTime(QDate(2024, 1, 20), QTime(11, 30)));
    // This filter hides payment rows, and the row about to be inserted is one (RG is 1). The
    // insert must therefore clear the filter, or the new row would not show in its own statement.
    d.TR_BONS.setFiltered(true);
    d.TR_BONS.setFilter(QStringLiteral("RG = 0"));
    ASSERT_TRUE(d.TR_BONS.insert());
    EXPECT_EQ(d.TR_BONS.filter(), QString());
    // The defaults are read before any field is filled in, so the list holds exactly what the
    // insert sets without help from the user.
    const std::pair<const char *, const char *> defaults[] = {
        {"RG", "1"},     {"VALID", "0"},   {"ES", "0"},
        {"OK", "1"},     {"AV", "1"},      {"REG_ID", "5"},
        {"LIVRED", "1"}, {"USER_ID", "1"}, {"BON_DATE", "20/01/2024"},
    };
    for (const auto &[field, expected] : defaults)
        EXPECT_EQ(text(d.TR_BONS, field), QString::fromLatin1(expected)) << field;
    EXPECT_EQ(text(d.TR_BONS, "PC_NAME"), d.pcName());
    F(d.TR_BONS, "TP").setAsInteger(2);
    F(d.TR_BONS, "TIERE_ID").setAsInteger(customer);
    F(d.TR_BONS, "MONT_P").setAsMoney(M("90"));
    ASSERT_TRUE(d.TR_BONS.post());
    // 890 - 90 = 800, read with no refresh and no new locate: posting the payment row has to
    // update the party's current row by itself.
    EXPECT_EQ(text(d.TIERS, "SOLDES"), QStringLiteral("800"));
}

// A supplier: the debt runs through its purchases and the payments made to it, in the
// purchase column of the printed statement.
TEST_F(Parties, SupplierStatementRunsOnTheDebt)
{
    const int supplier = addParty(1, QStringLiteral("FOURNISSEUR"));
    const int art = addArticle(QStringLiteral("ARTICLE"));
    // The VAT rate is left out, and the expected totals are the bare quantity times price.
    const int purchase1 = addDocument(1, supplier, kJan10, QTime(10, 0), art, 10, 100); // 1000
    const int payment = addPayment(1, supplier, kJan12, QTime(9, 0), 400);
    const int purchase2 = addDocument(1, supplier, kJan12, QTime(15, 0), art, 3, 100); // 300
    TData1 &d = open();
    goParty(d, supplier);
    // 1000 - 400 + 300: for a supplier, purchases raise the balance and payments made to it lower
    // it.
    EXPECT_EQ(text(d.TIERS, "SOLDES"), QStringLiteral("900"));
    EXPECT_EQ(text(d.TIERS, "SOLDEDETTE"), QStringLiteral("900"));

    d.TRBONS.open();
    // Same walk as for a customer, with the figures in the _A columns. A payment row has 0 billed
    // and its 400 in the paid column, while a purchase not yet paid has its total billed and 0
    // paid.
    struct Row {
        int bonId;
        const char *soldes;
        const char *op;
        const char *montTtcA;
        const char *paidA;
    };
    const Row rows[] = {
        {purchase1, "1000", "ACH", "1000", "0"},
        {payment, "600", "V.FR", "0", "400"},
        {purchase2, "900", "ACH", "300", "0"},
    };
    int i = 0;
    for (d.TRBONS.first(); !d.TRBONS.eof(); d.TRBONS.next(), ++i) {
        ASSERT_LT(i, 3);
        const Row &r = rows[i];
        SCOPED_TRACE(r.bonId);
        EXPECT_EQ(F(d.TRBONS, "BON_ID").asInteger(), r.bonId);
        EXPECT_EQ(text(d.TRBONS, "SOLDES"), QString::fromLatin1(r.soldes));
        EXPECT_EQ(text(d.TRBONS, "SOLDEDETTE"), QString::fromLatin1(r.soldes));
        // The receivable side stays blank all the way, since the debt never turns in the
        // business's favour here.
        EXPECT_EQ(text(d.TRBONS, "SOLDECREANCE"), QString());
        EXPECT_EQ(text(d.TRBONS, "OP"), QString::fromLatin1(r.op));
        EXPECT_EQ(text(d.TRBONS, "TPS"), QStringLiteral("A"));
        EXPECT_EQ(text(d.TRBONS, "MONT_TTC_A"), QString::fromLatin1(r.montTtcA));
        EXPECT_EQ(text(d.TRBONS, "MONT_P_A"), QString::fromLatin1(r.paidA));
        EXPECT_EQ(text(d.TRBONS, "MONT_TTC_V"), QString());
    }
    EXPECT_EQ(i, 3);
    goRow(d.TR_BONS, payment);
    EXPECT_EQ(text(d.TR_BONS, "OP"), QStringLiteral("V.fr"));
    EXPECT_EQ(text(d.TR_BONS, "ACHAT_P"), QStringLiteral("400"));
}

TEST_F(Parties, PaymentModeOfADocumentRowSetsStampAndAmountPaid)
{
    // The year decides how the stamp is rounded: 1 % of 1190 is 11.9, cut to 11 for 2024 and kept
    // as 11.9 from 2025.
    setSociete(QStringLiteral("TIMBRE=1, ANNEE=2024")); // 1 % truncated; from 2025, by brackets below
    const int customer = addParty(2, QStringLiteral("CLIENT"));
    const int art = addArticle(QStringLiteral("ARTICLE"));
    const int sale = addDocument(2, customer, kJan10, QTime(10, 0), art, 10, 100, 19); // 1000 + 190
    const int payment = addPayment(2, customer, kJan12, QTime(9, 0), 500);
    TData1 &d = open();
    goParty(d, customer);
    // The rule has to work the same in both statements, so the whole sequence is run on each.
    // Every edit is cancelled at the end of a pass, so the second dataset starts from the same
    // stored rows.
    for (Dataset *ds : {&d.TR_BONS, &d.TRBONS}) {
        SCOPED_TRACE(ds->name().toStdString());
        ds->open();
        goRow(*ds, sale);
        ASSERT_TRUE(ds->edit());
        struct Case {
            int mode;
            const char *timbre;
            const char *paid;
        };
        // All modes are set one after another within one edit, so each must also undo the one
        // before. Mode 2 adds the stamp and pays 1190 + 11; modes 3 and 5 pay 1190 with no stamp;
        // modes 1 and 0 must clear both figures again.
        const Case cases[] = {{2, "11", "1201"}, {1, "0", "0"}, {3, "0", "1190"}, {5, "0", "1190"}, {0, "0", "0"}};
        for (const Case &c : cases) {
            F(*ds, "REG_ID").setAsInteger(c.mode);
            EXPECT_EQ(text(*ds, "TIMBRE"), QString::fromLatin1(c.timbre)) << c.mode;
            EXPECT_EQ(text(*ds, "MONT_P"), QString::fromLatin1(c.paid)) << c.mode;
        }
        // From 2025 the stamp is the one the database stores: 1 % of 1190 to the cent.
        ASSERT_TRUE(d.SOCIETE.edit());
        // The year is changed in an open edit that is never posted: the rule must read the
        // dataset's current value. The row was left at mode 0 by the last case, so setting mode 2
        // is a real change and triggers the calculation again.
        F(d.SOCIETE, "ANNEE").setAsInteger(2026);
        F(*ds, "REG_ID").setAsInteger(2);
        EXPECT_EQ(text(*ds, "TIMBRE"), QStringLiteral("11.9"));
        EXPECT_EQ(text(*ds, "MONT_P"), QStringLiteral("1201.9"));
        // Puts the year back to 2024, which the second pass needs for its truncated stamps.
        d.SOCIETE.cancel();
        ds->cancel();

        // A payment row keeps what was typed.
        goRow(*ds, payment);
        ASSERT_TRUE(ds->edit());
        F(*ds, "REG_ID").setAsInteger(2);
        EXPECT_EQ(text(*ds, "MONT_P"), QStringLiteral("500"));
        ds->cancel();
    }
}

TEST_F(Parties, DaysLeftAndOutstandingAmounts)
{
    const int customer = addParty(2, QStringLiteral("CLIENT"));
    const int art = addArticle(QStringLiteral("ARTICLE"));
    const int onCredit = addDocument(2, customer, kJan10, QTime(10, 0), art, 1, 100);
    // A term of 30 days from 10 January falls due on 9 February, with 100 still unpaid.
    exec(QStringLiteral("UPDATE BONS SET ECHEANCE=30, SLD=100 WHERE BON_ID=:B"), {{QStringLiteral("B"), onCredit}});
    // The last argument is the payment mode; paid in full at once, this sale must show nothing
    // outstanding.
    const int paidAtOnce = addDocument(2, customer, kJan10, QTime(11, 0), art, 1, 50, 0, 3);
    TData1 &d = open();
    goParty(d, customer);
    d.TRBONS.open();

    // EC is the number of days left: 8 from 1 to 9 February, blank once the date has passed. The
    // running statement shows the unpaid amount only when overdue, while the entry statement shows
    // it on both days.
    struct Case {
        QDate today;
        const char *ec;
        const char *sld2Running;
    };
    const Case cases[] = {
        {QDate(2024, 2, 1), "8", ""},    // not due yet: no outstanding amount in the running statement
        {QDate(2024, 2, 15), "", "100"}, // overdue
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        // The clock is replaced for this iteration alone, and both statements are refreshed under
        // it, because the days left depend on the current date and would otherwise still be those
        // of the previous case.
        gc::os::ScopedClock clock(QDateTime(c.today, QTime(12, 0)));
        d.TR_BONS.refresh();
        d.TRBONS.refresh();
        goRow(d.TR_BONS, onCredit);
        EXPECT_EQ(text(d.TR_BONS, "EC"), QString::fromLatin1(c.ec));
        EXPECT_EQ(text(d.TR_BONS, "SLD2"), QStringLiteral("100"));
        EXPECT_EQ(text(d.TR_BONS, "ECHEANCE2"), QStringLiteral("30"));
        EXPECT_EQ(text(d.TR_BONS, "DTecheance"), QStringLiteral("09/02/2024"));
        goRow(d.TRBONS, onCredit);
        EXPECT_EQ(text(d.TRBONS, "EC_V"), QString::fromLatin1(c.ec));
        EXPECT_EQ(text(d.TRBONS, "SLD2_V"), QString::fromLatin1(c.sld2Running));
        goRow(d.TRBONS, paidAtOnce);
        EXPECT_EQ(text(d.TRBONS, "SLD2"), QStringLiteral("0"));
    }
}

// Three parties each have one kind of document that the open statement could easily miss: a side
// document, a very old sale, and an unconfirmed sale from another workstation. The deletion guard
// must find them all; the fourth party has nothing and can go.
TEST_F(Parties, PartyWithAnyDocumentIsKept)
{
    const int art = addArticle(QStringLiteral("ARTICLE"));
    const int quotesOnly = addParty(2, QStringLiteral("L'ETOILE"));
    // Side documents are kept in the OTHERS table, not in BONS, so a guard that looked at sales
    // alone would let this party go.
    addSideDocument(3, quotesOnly, art);
    const int oldSale = addParty(2, QStringLiteral("ANCIEN"));
    addDocument(2, oldSale, QDate(2001, 5, 5), QTime(8, 0), art, 1, 10);
    const int elsewhere = addParty(2, QStringLiteral("AUTRE POSTE"));
    const int pending = addDocument(2, elsewhere, kJan10, QTime(8, 0), art, 1, 10);
    // OK=0 with another machine's name makes the row a document still being entered elsewhere.
    exec(QStringLiteral("UPDATE BONS SET OK=0, PC_NAME='POSTE-B' WHERE BON_ID=:B"), {{QStringLiteral("B"), pending}});
    const int nothing = addParty(2, QStringLiteral("SANS RIEN"));
    TData1 &d = open();
    ASSERT_TRUE(d.TR_BONS.active()); // the statement is open, as on the account screen

    const QString refusal = QStringLiteral("OPERATION IMPOSSIBLE AVANT CLOTURE\r\r        "
                                           "Ce Tiere a Un ou Plusieurs mouvements");
    for (int party : {quotesOnly, oldSale, elsewhere}) {
        SCOPED_TRACE(party);
        goParty(d, party);
        EXPECT_FALSE(d.TIERS.deleteRecord());
        EXPECT_EQ(prompts->texts().last(), refusal);
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID=:T"), {{QStringLiteral("T"), party}}),
                  QStringLiteral("1"));
    }
    // The refusal must come before anything is removed: the side document is still there as well
    // as the party.
    EXPECT_EQ(
        query(QStringLiteral("SELECT COUNT(*) FROM OTHERS WHERE TIERE_ID=:T"), {{QStringLiteral("T"), quotesOnly}}),
        QStringLiteral("1"));

    goParty(d, nothing);
    EXPECT_TRUE(d.TIERS.deleteRecord());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID=:T"), {{QStringLiteral("T"), nothing}}),
              QStringLiteral("0"));
    // One message for each refused party and none for the deletion that went through.
    EXPECT_EQ(prompts->asked().size(), 3u);
}

// Fixture for deleting statement rows under the three states that decide what is asked:
// unconfirmed (OK=0), validated (VALID=1) and confirmed but not validated. The password dialog is
// replaced by a list of scripted answers.
class StatementRowDeletion : public Parties {
protected:
    // To be called before open(): the rows are written straight to the database and the module
    // reads them when it opens.
    void prepare()
    {
        customer = addParty(2, QStringLiteral("CLIENT"));
        const int art = addArticle(QStringLiteral("ARTICLE"));
        unconfirmed = addDocument(2, customer, kJan10, QTime(8, 0), art, 1, 10);
        exec(QStringLiteral("UPDATE BONS SET OK=0 WHERE BON_ID=:B"), {{QStringLiteral("B"), unconfirmed}});
        validated = addDocument(2, customer, kJan10, QTime(9, 0), art, 1, 10);
        exec(QStringLiteral("UPDATE BONS SET VALID=1 WHERE BON_ID=:B"), {{QStringLiteral("B"), validated}});
        inHand = addPayment(2, customer, kJan12, QTime(9, 0), 5);
    }
    bool exists(int bonId)
    {
        return query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=:B"), {{QStringLiteral("B"), bonId}})
               == QLatin1String("1");
    }
    // Goes back to the party and the row on each call, since an earlier deletion or refusal may
    // have left the cursor elsewhere. Returns what deleteRecord says, so the caller should check
    // the table with exists() too.
    bool remove(TData1 &d, int bonId)
    {
        goParty(d, customer);
        EXPECT_TRUE(d.TR_BONS.locate(QStringLiteral("BON_ID"), bonId));
        return d.TR_BONS.deleteRecord();
    }
    int customer = 0, unconfirmed = 0, validated = 0, inHand = 0;
    // An empty entry stands for a cancelled dialog.
    std::vector<std::optional<QString>> typed; // the password dialog's answers, in turn
    int asked = 0;
    // Call it after open(), as the hook belongs to the data module. Answers are used in order;
    // once the list has run out, further questions count as cancelled and do not raise the asked
    // counter.
    void scriptPassword(TData1 &d)
    {
        d.AskSecurityPassword = [this]() -> std::optional<QString> {
            return asked < int(typed.size()) ? typed[size_t(asked++)] : std::nullopt;
        };
    }
};

TEST_F(StatementRowDeletion, SalesUserCannotDeleteAValidatedRow)
{
    prepare();
    // The argument picks the user's role: 1 for the sales user here, 0 for the administrator in
    // the next test.
    TData1 &d = open(1);
    scriptPassword(d);
    EXPECT_TRUE(remove(d, unconfirmed)); // not confirmed: no question
    EXPECT_FALSE(exists(unconfirmed));
    EXPECT_FALSE(remove(d, validated));
    EXPECT_TRUE(exists(validated));
    // Comparing the full list also shows that deleting the unconfirmed row gave no message.
    EXPECT_EQ(prompts->texts(), QStringList {QStringLiteral("Impossible d'effectuer cette opération\r"
                                                            "Vous ne possédez pas les droits d'administrateur")});
    // Any other confirmed row: the security password, whoever asks.
    typed = {QStringLiteral("0000")};
    EXPECT_TRUE(remove(d, inHand));
    EXPECT_FALSE(exists(inHand));
    // A single answer was used: the validated row was refused outright, without the password being
    // asked for.
    EXPECT_EQ(asked, 1);
}

TEST_F(StatementRowDeletion, AdministratorGivesTheSecurityPassword)
{
    prepare();
    TData1 &d = open(0);
    scriptPassword(d);
    // One answer for each of the three attempts on the same validated row: cancelled, wrong,
    // accepted. The row must survive the first two.
    typed = {std::nullopt, QStringLiteral("1234"), QStringLiteral("0000")};
    EXPECT_FALSE(remove(d, validated)); // dialog cancelled: silently kept
    EXPECT_TRUE(prompts->asked().empty());
    EXPECT_FALSE(remove(d, validated)); // wrong password
    // The list holds this one message, so the cancelled attempt before it added none.
    EXPECT_EQ(prompts->texts(), QStringList {QStringLiteral("Mot de passe Incorrecte")});
    EXPECT_TRUE(exists(validated));
    EXPECT_TRUE(remove(d, validated));
    EXPECT_FALSE(exists(validated));
    EXPECT_EQ(asked, 3);
}

TEST_F(Parties, PartyTakenOffTheWebShopLosesItsLogin)
{
    const int web = addParty(2, QStringLiteral("PHARMACIE EL AMEL"), QStringLiteral("TR_WEB=1, MAIL='ELAMEL1'"));
    // Read before the module is opened: the login was created by the database when the published
    // party was inserted. It is asserted because the rest of the test has no meaning without it.
    ASSERT_EQ(query(QStringLiteral("SELECT IS_ACTIVE FROM WEB_USERS WHERE USER_ID=:T"), {{QStringLiteral("T"), web}}),
              QStringLiteral("1"));
    const int plain = addParty(2, QStringLiteral("SANS WEB"));
    TData1 &d = open();
    goParty(d, web);
    ASSERT_TRUE(d.TIERS.edit());
    F(d.TIERS, "TR_WEB").setAsInteger(0);
    ASSERT_TRUE(d.TIERS.post());
    // The login is switched off but its row stays, which is what lets it be active again below.
    EXPECT_EQ(query(QStringLiteral("SELECT IS_ACTIVE FROM WEB_USERS WHERE USER_ID=:T"), {{QStringLiteral("T"), web}}),
              QStringLiteral("0"));
    // Published again: the same login is active again.
    ASSERT_TRUE(d.TIERS.edit());
    F(d.TIERS, "TR_WEB").setAsInteger(1);
    ASSERT_TRUE(d.TIERS.post());
    // The name is now the generated one: ELAMEL, from the party's name without its first word and
    // spaces, followed by the party's id.
    EXPECT_EQ(query(QStringLiteral("SELECT IS_ACTIVE || '/' || USERNAME FROM WEB_USERS WHERE USER_ID=:T"),
                    {{QStringLiteral("T"), web}}),
              QStringLiteral("1/ELAMEL%1").arg(web));

    // A party that was never published: saving another field must not create a login for it.
    goParty(d, plain);
    ASSERT_TRUE(d.TIERS.edit());
    F(d.TIERS, "OBS").setAsString(QStringLiteral("RIEN"));
    EXPECT_TRUE(d.TIERS.post());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM WEB_USERS WHERE USER_ID=:T"), {{QStringLiteral("T"), plain}}),
              QStringLiteral("0"));
}

TEST_F(Parties, PartyOrArticleNamedOnlyByAWebOrderIsKept)
{
    const int art = addArticle(QStringLiteral("EN LIGNE"));
    const int customer = addParty(2, QStringLiteral("CLIENT WEB"));
    const int other = addParty(2, QStringLiteral("AUTRE CLIENT"));
    // The shop's own rows: its customers and products, as published or kept by the shop.
    for (int party : {customer, other})
        exec(QStringLiteral("UPDATE OR INSERT INTO WEB_USERS (USER_ID, USERNAME) VALUES (:T, 'U') MATCHING (USER_ID)"),
             {{QStringLiteral("T"), party}});
    exec(QStringLiteral(
             "UPDATE OR INSERT INTO WEB_PRODUCTS (PRODUCT_ID, \"NAME\") VALUES (:A, 'EN LIGNE') MATCHING (PRODUCT_ID)"),
         {{QStringLiteral("A"), art}});
    // A rejected order with no items still counts as a movement of the customer.
    exec(QStringLiteral(
             "INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID, STATUS) VALUES (900, 'W-1', :T, 'rejected')"),
         {{QStringLiteral("T"), customer}});
    // The article is ordered by the other customer, so the customer's refusal rests on its own
    // order alone and the article's refusal on an order item alone.
    exec(QStringLiteral("INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID) VALUES (901, 'W-2', :T)"),
         {{QStringLiteral("T"), other}});
    exec(QStringLiteral("INSERT INTO WEB_ORDER_ITEMS (ORDER_ITEM_ID, ORDER_ID, PRODUCT_ID, QUANTITY, PRICE) "
                        "VALUES (1, 901, :A, 2, 10)"),
         {{QStringLiteral("A"), art}});
    TData1 &d = open();

    goParty(d, customer);
    EXPECT_FALSE(d.TIERS.deleteRecord());
    EXPECT_EQ(prompts->texts().last(), QStringLiteral("OPERATION IMPOSSIBLE AVANT CLOTURE\r\r        "
                                                      "Ce Tiere a Un ou Plusieurs mouvements"));
    ASSERT_TRUE(d.ARTICLES.locate(QStringLiteral("ART_ID"), art));
    EXPECT_FALSE(d.ARTICLES.deleteRecord());
    EXPECT_EQ(prompts->texts().last(), QStringLiteral("OPERATION IMPOSSIBLE AVANT CLOTURE\r\r        "
                                                      "Cet Article a Un ou Plusieurs mouvements"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE TIERE_ID=:T"), {{QStringLiteral("T"), customer}}),
              QStringLiteral("1"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ARTICLES WHERE ART_ID=:A"), {{QStringLiteral("A"), art}}),
              QStringLiteral("1"));
}

// A published customer or article with no web order can be deleted: its shop login is
// deactivated and its shop product retired with it; an unpublished neighbour is left alone.
TEST_F(Parties, DeletedPartyOrArticleLeavesTheWebShop)
{
    // The names mix accented French and Arabic, so the deletion also has to carry text outside
    // plain Latin letters through to the shop tables.
    const int customer = addParty(2, QStringLiteral("PHARMACIE EL AMEL — صيدلية الأمل، حي النصر، عمارة ب"),
                                  QStringLiteral("TR_WEB=1, MAIL='ELAMEL'"));
    const int kept = addParty(2, QStringLiteral("Client gardé"), QStringLiteral("TR_WEB=1, MAIL='GARDE'"));
    const int art =
        addArticle(QStringLiteral("Sirop antitussif à la guimauve, édition été — شراب السعال 125 ml flacon"));
    const int other = addArticle(QStringLiteral("AUTRE ARTICLE"));
    for (int a : {art, other})
        exec(QStringLiteral(
                 "UPDATE OR INSERT INTO WEB_PRODUCTS (PRODUCT_ID, \"NAME\") VALUES (:A, 'X') MATCHING (PRODUCT_ID)"),
             {{QStringLiteral("A"), a}});
    // Gives each login as id:active in ascending id order, for instance "7:1 8:1". A login that
    // was removed instead of switched off would be missing from the text, so the two outcomes can
    // be told apart.
    const QString login = QStringLiteral("SELECT LIST(USER_ID || ':' || IS_ACTIVE, ' ') FROM (SELECT * FROM WEB_USERS"
                                         " WHERE USER_ID IN (%1, %2) ORDER BY USER_ID)")
                              .arg(customer)
                              .arg(kept);
    ASSERT_EQ(query(login), QStringLiteral("%1:1 %2:1").arg(customer).arg(kept));
    TData1 &d = open();

    goParty(d, customer);
    ASSERT_TRUE(d.TIERS.deleteRecord());
    // The deleted party's login stays in the table as inactive, and the neighbour's is untouched.
    EXPECT_EQ(query(login), QStringLiteral("%1:0 %2:1").arg(customer).arg(kept));
    ASSERT_TRUE(d.ARTICLES.locate(QStringLiteral("ART_ID"), art));
    ASSERT_TRUE(d.ARTICLES.deleteRecord());
    // Unlike a login, the product's row is gone: of the two, the other article alone is left.
    EXPECT_EQ(query(QStringLiteral("SELECT LIST(PRODUCT_ID, ' ') FROM WEB_PRODUCTS WHERE PRODUCT_ID IN (:A, :B)"),
                    {{QStringLiteral("A"), art}, {QStringLiteral("B"), other}}),
              QString::number(other));
}

TEST_F(Parties, ShopLoginChangesOnlyWhenThePartyIsPublishedOrTakenOff)
{
    const int web = addParty(2, QStringLiteral("PHARMACIE EL AMEL"), QStringLiteral("TR_WEB=1, MAIL='ELAMEL'"));
    const int plain = addParty(2, QStringLiteral("SANS WEB"));
    // A shop login the companion program keeps for a party that is not published.
    exec(QStringLiteral("INSERT INTO WEB_USERS (USER_ID, USERNAME, IS_ACTIVE) VALUES (:T, 'MANUEL', 1)"),
         {{QStringLiteral("T"), plain}});
    TData1 &d = open();
    auto active = [&](int party) {
        return query(QStringLiteral("SELECT IS_ACTIVE FROM WEB_USERS WHERE USER_ID=:T"),
                     {{QStringLiteral("T"), party}});
    };
    goParty(d, plain);
    ASSERT_TRUE(d.TIERS.edit());
    F(d.TIERS, "OBS").setAsString(QStringLiteral("RIEN"));
    ASSERT_TRUE(d.TIERS.post());
    EXPECT_EQ(active(plain), QStringLiteral("1"));

    // Taken off, given its name back while off, then published again with nothing else changed.
    goParty(d, web);
    ASSERT_TRUE(d.TIERS.edit());
    F(d.TIERS, "TR_WEB").setAsInteger(0);
    ASSERT_TRUE(d.TIERS.post());
    EXPECT_EQ(active(web), QStringLiteral("0"));
    ASSERT_TRUE(d.TIERS.edit());
    // Typing a name while the party is off must not switch the login on; that happens when TR_WEB
    // goes back to 1.
    F(d.TIERS, "MAIL").setAsString(QStringLiteral("ELAMEL"));
    ASSERT_TRUE(d.TIERS.post());
    EXPECT_EQ(active(web), QStringLiteral("0"));
    ASSERT_TRUE(d.TIERS.edit());
    F(d.TIERS, "TR_WEB").setAsInteger(1);
    ASSERT_TRUE(d.TIERS.post());
    // The name typed while off is kept as it is, with no id added, in contrast to a party
    // published without one.
    EXPECT_EQ(query(QStringLiteral("SELECT IS_ACTIVE || '/' || USERNAME FROM WEB_USERS WHERE USER_ID=:T"),
                    {{QStringLiteral("T"), web}}),
              QStringLiteral("1/ELAMEL"));
}

TEST_F(Parties, GeneratedShopUserNameFitsItsColumn)
{
    const int party = addParty(2, QStringLiteral("PHARMACIE DU GRAND BOULEVARD DE LA REPUBLIQUE"));
    TData1 &d = open();
    goParty(d, party);
    ASSERT_TRUE(d.TIERS.edit());
    // Setting the field is enough to generate the name: MAIL is checked before the post, then
    // again as stored in both tables.
    F(d.TIERS, "TR_WEB").setAsInteger(1);
    const QString id = QString::number(party);
    // The base has 30 letters and the whole name may have 30 characters, so the base is shortened
    // by the length of the id. With id 12 it loses its last two letters and ends in REPUBLIQ12.
    // The id is never cut, as it tells apart parties with the same name.
    const QString expected = QStringLiteral("DUGRANDBOULEVARDDELAREPUBLIQUE").left(30 - id.size()) + id;
    EXPECT_EQ(F(d.TIERS, "MAIL").asString(), expected);
    ASSERT_TRUE(d.TIERS.post());
    EXPECT_EQ(query(QStringLiteral("SELECT MAIL FROM TIERS WHERE TIERE_ID=:T"), {{QStringLiteral("T"), party}}),
              expected);
    EXPECT_EQ(query(QStringLiteral("SELECT USERNAME FROM WEB_USERS WHERE USER_ID=:T"), {{QStringLiteral("T"), party}}),
              expected);
}

// The balances of a list of parties counted again: each party committed on its own, the first
// refusal of the database stops the walk and reaches the caller with that party left as it was.
TEST_F(Parties, BalancesAreCountedAgainPartyByPartyUntilTheFirstRefusal)
{
    // Each case spoils one stored figure, recounts it and reads it back; the same scenario then
    // serves for the party's receivable and for the unpaid part of its sale.
    struct Case {
        const char *what;
        const char *spoil; // the kept figure spoilt by hand
        const char *read;
        std::function<void(gc::db::Connection &, const std::vector<int> &)> recount;
    };
    const Case cases[] = {
        {"receivable", "UPDATE TIERS SET T_CREANCE=999 WHERE TIERE_ID=:T",
         "SELECT T_CREANCE FROM TIERS WHERE TIERE_ID=:T",
         [](gc::db::Connection &c, const std::vector<int> &p) { gc::core::party::recountBalances(c, p); }},
        {"unpaid part of the sale", "UPDATE BONS SET SLD=999 WHERE TIERE_ID=:T AND RG=0",
         "SELECT SLD FROM BONS WHERE TIERE_ID=:T AND RG=0",
         [](gc::db::Connection &c, const std::vector<int> &p) {
             gc::core::party::recountUnpaid(c, p, QDate(2024, 2, 1));
         }},
    };
    const int art = addArticle(QStringLiteral("ARTICLE"));
    std::vector<int> parties;
    for (int i = 0; i < 3; ++i) {
        const int p = addParty(2, QStringLiteral("CLIENT %1").arg(i));
        // A sale of 100 and a payment of 30 make the right value 70 for both figures.
        addDocument(2, p, kJan10, QTime(9, 0), art, 1, 100);
        addPayment(2, p, kJan12, QTime(9, 0), 30);
        parties.push_back(p);
    }
    // The database refuses to write the rows of the parties listed in GC_TEST_REFUSAL (a table
    // rather than a trigger dropped later: the procedures keep the triggers they were compiled with).
    exec(QStringLiteral("CREATE EXCEPTION GC_TEST_REFUSED 'refused'"));
    exec(QStringLiteral("CREATE TABLE GC_TEST_REFUSAL (TIERE_ID INTEGER)"));
    // The table name fills both places of %1. The trigger fires on any update of a listed party's
    // rows, including those made by this test's own statements.
    for (const char *table : {"TIERS", "BONS"})
        exec(QStringLiteral("CREATE TRIGGER GC_TEST_REFUSE_%1 FOR %1 BEFORE UPDATE AS BEGIN "
                            "IF (EXISTS (SELECT 1 FROM GC_TEST_REFUSAL R WHERE R.TIERE_ID = NEW.TIERE_ID)) THEN "
                            "EXCEPTION GC_TEST_REFUSED; END")
                 .arg(QString::fromLatin1(table)));
    TData1 &d = open();
    const auto figure = [&](const Case &c, int party) {
        return query(QString::fromLatin1(c.read), {{QStringLiteral("T"), party}});
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The figures are spoilt before the refusal is recorded; the other way round, the trigger
        // would refuse the spoiling of the second party.
        for (const int p : parties)
            exec(QString::fromLatin1(c.spoil), {{QStringLiteral("T"), p}});
        exec(QStringLiteral("INSERT INTO GC_TEST_REFUSAL VALUES (:T)"), {{QStringLiteral("T"), parties[1]}});
        EXPECT_THROW(c.recount(d.FBConnection1, parties), gc::db::DatabaseError);
        // The first party was committed before the refusal and keeps its 70. The second was rolled
        // back to 999, and the third was never reached.
        EXPECT_EQ(figure(c, parties[0]), QStringLiteral("70"));
        EXPECT_EQ(figure(c, parties[1]), QStringLiteral("999"));
        EXPECT_EQ(figure(c, parties[2]), QStringLiteral("999"));

        // Lifts the refusal, both for the full recount that follows and for the next case, whose
        // spoiling updates must go through.
        exec(QStringLiteral("DELETE FROM GC_TEST_REFUSAL"));
        c.recount(d.FBConnection1, parties);
        for (const int p : parties)
            EXPECT_EQ(figure(c, p), QStringLiteral("70")) << p;
    }
}

} // namespace
