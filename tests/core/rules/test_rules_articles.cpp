// Article rules driven through the data module's datasets on a new folder: defaults, barcode
// fill and the duplicate question, prices and margins in each price mode, breakdown texts,
// deletion guard, composite roll-up and initial-stock lines.

#include "tests/core/rules/rulestest.h"

#include "core/rules/stockmaintenance.h"
#include "platform/db/errors.h"

#include <functional>

using gc::Money;
using gc::core::TData1;
using gc::db::Dataset;
using gc::db::DatasetState;
using gc::db::Field;
using gc::db::Value;
using gc::hooks::Answer;
using gc::test::RulesTest;

namespace {

// For literals in this file: the parse result is dereferenced directly, so the text must be a
// valid amount with a decimal point.
Money M(const char *s) { return *Money::parse(QString::fromLatin1(s)); }
Field &F(Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }
// Gives null its own text, so that a failure message tells an empty field from a zero.
std::string S(const Field &f) { return f.isNull() ? std::string("<null>") : f.asString().toStdString(); }

// Returns void because ASSERT_TRUE leaves its function with a bare return; a failure is recorded,
// but the calling test goes on.
void go(Dataset &ds, int artId) { ASSERT_TRUE(ds.locate(QStringLiteral("ART_ID"), artId)) << artId; }

class Articles : public RulesTest { };

TEST_F(Articles, NewArticleTakesItsDefaults)
{
    // Written before open(), so that the module loads the rate along with the company row.
    setSociete(QStringLiteral("TVA=19"));
    TData1 &d = open();
    ASSERT_TRUE(d.ARTICLES.insert());
    // The key is already assigned when insert() returns, before any post, which lets the reference
    // and the barcode be derived from it: key 7 gives "7" and "0000000000007".
    const std::int64_t id = F(d.ARTICLES, "ART_ID").asInteger();
    EXPECT_EQ(F(d.ARTICLES, "TVA").asInteger(), 19);
    EXPECT_EQ(F(d.ARTICLES, "REFER").asString(), QString::number(id));
    EXPECT_EQ(F(d.ARTICLES, "BARRES").asString(), QString::number(id).rightJustified(13, QLatin1Char('0')));
    EXPECT_EQ(F(d.ARTICLES, "ST").asInteger(), 0);
    EXPECT_EQ(F(d.ARTICLES, "STOCK_INV").asMoney(), Money());
}

TEST_F(Articles, BarcodeIsFilledToThirteenCharactersWhenPosted)
{
    TData1 &d = open();
    struct Case {
        const char *typed;
        const char *stored; // nullptr: the key padded to 13 digits
    };
    // Short codes are filled with zeros on the left, letters included. Thirteen characters are
    // kept as they are, and so are fourteen: a stored code does not lose its first character the
    // way a scanned one does.
    const Case cases[] = {
        {"", nullptr},
        {"123", "0000000000123"},
        {"ABC", "0000000000ABC"},
        {"123456789012", "0123456789012"},
        {"1234567890123", "1234567890123"},
        {"12345678901234", "12345678901234"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(d.ARTICLES.insert());
        const std::int64_t id = F(d.ARTICLES, "ART_ID").asInteger();
        F(d.ARTICLES, "DESIGN").setAsString(QStringLiteral("ARTICLE ") + QString::fromLatin1(c.typed));
        // Removes the reference that insert() filled in, so the key read back below can only have
        // been put there by the post.
        F(d.ARTICLES, "REFER").setAsString(QString());
        F(d.ARTICLES, "BARRES").setAsString(QString::fromLatin1(c.typed));
        ASSERT_TRUE(d.ARTICLES.post()) << c.typed;
        const QString expected =
            c.stored ? QString::fromLatin1(c.stored) : QString::number(id).rightJustified(13, QLatin1Char('0'));
        EXPECT_EQ(query(QStringLiteral("SELECT BARRES FROM ARTICLES WHERE ART_ID=:ID"), {{QStringLiteral("ID"), id}}),
                  expected)
            << c.typed;
        EXPECT_EQ(query(QStringLiteral("SELECT REFER FROM ARTICLES WHERE ART_ID=:ID"), {{QStringLiteral("ID"), id}}),
                  QString::number(id));
    }
    // The stored codes all differ, so the duplicate question has no reason to appear.
    EXPECT_TRUE(prompts->asked().empty());
}

TEST_F(Articles, DuplicateBarcodeIsQuestionedOnInsertOnly)
{
    // Stored in padded form while the test types "123", so the two match only if the duplicate
    // check runs after the padding.
    const int existing = addArticle(QStringLiteral("EXISTANT"), QStringLiteral("BARRES='0000000000123'"));
    const int other = addArticle(QStringLiteral("AUTRE"));
    TData1 &d = open();
    const QString question = QStringLiteral("Ce Code Barre existe déja voulez vous continuer");

    // Cancel: nothing written, the article stays being inserted.
    prompts->answer(Answer::Cancel);
    ASSERT_TRUE(d.ARTICLES.insert());
    F(d.ARTICLES, "DESIGN").setAsString(QStringLiteral("DOUBLON"));
    F(d.ARTICLES, "BARRES").setAsString(QStringLiteral("123"));
    EXPECT_FALSE(d.ARTICLES.post());
    // Staying in Insert keeps the typed values, which is why the second post() below succeeds
    // without anything being entered again.
    EXPECT_EQ(d.ARTICLES.state(), DatasetState::Insert);
    EXPECT_EQ(prompts->texts(), QStringList {question});
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ARTICLES WHERE BARRES='0000000000123'")), QStringLiteral("1"));

    // OK: the duplicate is written.
    prompts->answer(Answer::Ok);
    EXPECT_TRUE(d.ARTICLES.post());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ARTICLES WHERE BARRES='0000000000123'")), QStringLiteral("2"));

    // Editing another article to an existing barcode asks nothing.
    go(d.ARTICLES, other);
    ASSERT_TRUE(d.ARTICLES.edit());
    F(d.ARTICLES, "BARRES").setAsString(QStringLiteral("0000000000123"));
    EXPECT_TRUE(d.ARTICLES.post());
    // One question for the cancelled post and one for the accepted post; the edit added none.
    EXPECT_EQ(prompts->asked().size(), 2u);
    (void)existing;
}

// Manual mode: a typed price gives its margin over the cost base and the reverse, in every
// category; categories 2 to 4 fall back to the average cost like category 1.
TEST_F(Articles, ManualModeRoundTripsPriceAndMarginInEveryCategory)
{
    struct Case {
        const char *stockBase; // SOCIETE.STOCK
        const char *pmpa;
        const char *prix0;
        const char *price;   // typed price ...
        const char *margin;  // ... gives this margin
        const char *margin2; // typed margin ...
        const char *price2;  // ... gives this price
    };
    // The base is PMPA for STOCK 1 and PRIX0 for STOCK 2, with PMPA taking over when PRIX0 is 0.
    // On a base of 80, a price of 100 is a margin of 25 and a margin of 50 gives 120; on a base of
    // 50, the same entries give 100 and 75.
    const Case cases[] = {
        {"1", "80", "50", "100", "25", "50", "120"}, // average cost
        {"2", "80", "50", "100", "100", "50", "75"}, // last purchase price
        {"2", "80", "0", "100", "25", "50", "120"},  // no last price: average cost, every category
    };
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(row++);
        setSociete(QStringLiteral("VALID=0, STOCK='%1'").arg(QLatin1String(c.stockBase)));
        const int art =
            addArticle(QStringLiteral("PRIX %1").arg(row),
                       QStringLiteral("PMPA=%1, PRIX0=%2").arg(QLatin1String(c.pmpa), QLatin1String(c.prix0)));
        // Opened again for each case, so that the module loads the settings and the article just
        // written.
        TData1 &d = open();
        go(d.ARTICLES, art);
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            Field &price = d.ARTICLES.fieldByName(QStringLiteral("PRIX%1").arg(n));
            Field &margin = d.ARTICLES.fieldByName(QStringLiteral("MARGE%1").arg(n));
            ASSERT_TRUE(d.ARTICLES.edit());
            price.setAsMoney(M(c.price));
            EXPECT_EQ(margin.asMoney(), M(c.margin)) << S(margin);
            // The two fields drive each other, so the margin typed here replaces the price entered
            // above.
            margin.setAsMoney(M(c.margin2));
            EXPECT_EQ(price.asMoney(), M(c.price2)) << S(price);
            // In this mode a zero margin empties the price instead of setting it to the cost,
            // unlike the variable mode, where a margin of 0 shows the cost itself.
            margin.setAsMoney(Money());
            EXPECT_TRUE(price.isNull()) << S(price);
            // Typed again to restore the price that the zero margin cleared; the post then has
            // price2 to store.
            margin.setAsMoney(M(c.margin2));
            ASSERT_TRUE(d.ARTICLES.post());
            EXPECT_EQ(query(QStringLiteral("SELECT PRIX%1 FROM ARTICLES WHERE ART_ID=:ID").arg(n),
                            {{QStringLiteral("ID"), art}}),
                      QString::fromLatin1(c.price2));
        }
    }
}

TEST_F(Articles, VariableModeDerivesPricesFromStoredMarginsWithoutStoringThem)
{
    setSociete(QStringLiteral("VALID=1, STOCK='1', MARGE1=10, MARGE2=20, MARGE3=30, MARGE4=40"));
    // The stored prices 7 and 9 differ from anything derived: PRIX1 must show 80 x 1.25 = 100, and
    // PRIX3 must be empty although 9 is stored.
    const int priced =
        addArticle(QStringLiteral("A"), QStringLiteral("PMPA=80, MARGE1=25, MARGE2=0, MARGE3=-5, PRIX1=7, PRIX3=9"));
    // PRIX0 holds 60 to show that it is not used: with STOCK 1 the base is PMPA, which is 0 here.
    const int noCost = addArticle(QStringLiteral("B"), QStringLiteral("PMPA=0, PRIX0=60, MARGE1=25"));
    TData1 &d = open();
    go(d.ARTICLES, priced);
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").asMoney(), M("100"));
    EXPECT_EQ(F(d.ARTICLES, "PRIX2").asMoney(), M("80"));  // margin 0: the cost itself
    EXPECT_TRUE(F(d.ARTICLES, "PRIX3").isNull());          // negative margin: no price
    EXPECT_TRUE(F(d.ARTICLES, "PRIX4").isNull());          // no margin
    EXPECT_EQ(F(d.ARTICLES, "MARGE1").asMoney(), M("25")); // the article's own margin

    // A typed margin is stored; the price follows; the stored price column is left alone.
    ASSERT_TRUE(d.ARTICLES.edit());
    F(d.ARTICLES, "MARGE1").setAsMoney(M("50"));
    // 80 x 1.5, recalculated as soon as the margin is set and before the post.
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").asMoney(), M("120"));
    ASSERT_TRUE(d.ARTICLES.post());
    // The database joins the columns as text with their two decimals, hence "50.00"; a single
    // column read through query() comes back without trailing zeros.
    EXPECT_EQ(query(QStringLiteral("SELECT MARGE1 || '/' || PRIX1 FROM ARTICLES WHERE ART_ID=:ID"),
                    {{QStringLiteral("ID"), priced}}),
              QStringLiteral("50.00/7.00"));

    // Average cost base with no cost: nothing derived (the last price is not the base).
    go(d.ARTICLES, noCost);
    EXPECT_TRUE(F(d.ARTICLES, "PRIX1").isNull());

    // A new article takes the company's default margins.
    ASSERT_TRUE(d.ARTICLES.insert());
    EXPECT_EQ(F(d.ARTICLES, "MARGE3").asMoney(), M("30"));
}

TEST_F(Articles, FixedModeShowsTheCompanyMarginsWhateverTheArticleStored)
{
    setSociete(QStringLiteral("VALID=2, STOCK='2', MARGE1=10, MARGE2=50"));
    // The margins of 99 and the price of 1 are decoys: if the stored columns were used, they would
    // show up in the checks below.
    const int art = addArticle(QStringLiteral("A"), QStringLiteral("PMPA=80, PRIX0=40, MARGE1=99, MARGE2=99, PRIX1=1"));
    TData1 &d = open();
    go(d.ARTICLES, art);
    EXPECT_EQ(F(d.ARTICLES, "MARGE1").asMoney(), M("10"));
    EXPECT_EQ(F(d.ARTICLES, "MARGE2").asMoney(), M("50"));
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").asMoney(), M("44")); // last purchase price 40 + 10 %
    EXPECT_EQ(F(d.ARTICLES, "PRIX2").asMoney(), M("60"));
    EXPECT_EQ(F(d.ARTICLES, "PRIX1_TTC").asMoney(), Money()); // no VAT rate: nothing including tax
}

// Derived prices of every category on the last purchase price, or on the average cost when
// the article has no last price, in both computed modes.
TEST_F(Articles, DerivedPricesOfEveryCategoryFollowTheCostBase)
{
    struct Case {
        int mode;
        const char *prix0;
        const char *prices[4];
    };
    // With PRIX0 at 40 the base is 40, and 25 % on it gives 50. With PRIX0 at 0 the base falls
    // back to PMPA, and 80 with the same margin gives 100. Mode 2 ignores the article's margins:
    // 40 with the company's 10 % gives 44, and 80 with 40 % gives 112.
    const Case cases[] = {
        {1, "40", {"50", "60", "40", "44"}}, // the article's margins 25, 50, 0, 10
        {1, "0", {"100", "120", "80", "88"}},
        {2, "40", {"44", "48", "52", "56"}}, // the company's margins 10, 20, 30, 40
        {2, "0", {"88", "96", "104", "112"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", PRIX0 " << c.prix0);
        // The company's margins differ from the article's in each of the four categories, so
        // taking the wrong set fails whichever category is checked.
        setSociete(QStringLiteral("VALID=%1, STOCK='2', MARGE1=10, MARGE2=20, MARGE3=30, MARGE4=40").arg(c.mode));
        const int art = addArticle(
            QStringLiteral("BASE %1 %2").arg(c.mode).arg(QLatin1String(c.prix0)),
            QStringLiteral("PMPA=80, PRIX0=%1, MARGE1=25, MARGE2=50, MARGE3=0, MARGE4=10").arg(QLatin1String(c.prix0)));
        TData1 &d = open();
        go(d.ARTICLES, art);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(d.ARTICLES.fieldByName(QStringLiteral("PRIX%1").arg(n)).asMoney(), M(c.prices[n - 1])) << n;
    }
}

// The price mode and the price captions are read each time the article list opens.
TEST_F(Articles, PriceModeTakesEffectWhenTheListOpensAgain)
{
    setSociete(QStringLiteral("VALID=1, STOCK='1', PRIX1='GROS', PRIX2='DETAIL'"));
    const int art = addArticle(QStringLiteral("A"), QStringLiteral("PMPA=80, MARGE1=25, PRIX1=7"));
    TData1 &d = open();
    go(d.ARTICLES, art);
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").displayLabel(), QStringLiteral("GROS"));
    EXPECT_EQ(F(d.ARTICLES, "PRIX2").displayLabel(), QStringLiteral("DETAIL"));
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").asMoney(), M("100"));

    // STOCK is not mentioned and stays at '1', so the average cost of 80 remains the base through
    // all three modes.
    setSociete(QStringLiteral("VALID=0, PRIX1='DEMI-GROS'"));
    // The settings were changed from the side connection, so the module's company row is read
    // again before the list reopens and picks up the mode and captions from it.
    d.SOCIETE.refresh();
    d.ARTICLES.close();
    d.ARTICLES.open();
    go(d.ARTICLES, art);
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").displayLabel(), QStringLiteral("DEMI-GROS"));
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").asMoney(), M("7")); // the stored price again
    ASSERT_TRUE(d.ARTICLES.edit());
    F(d.ARTICLES, "PRIX1").setAsMoney(M("120"));
    // 120 over a cost of 80 is a margin of 50, which this mode stores together with the price.
    EXPECT_EQ(F(d.ARTICLES, "MARGE1").asMoney(), M("50"));
    ASSERT_TRUE(d.ARTICLES.post());
    EXPECT_EQ(query(QStringLiteral("SELECT PRIX1 || '/' || MARGE1 FROM ARTICLES WHERE ART_ID=:ID"),
                    {{QStringLiteral("ID"), art}}),
              QStringLiteral("120.00/50.00"));

    setSociete(QStringLiteral("VALID=2, MARGE1=10"));
    d.SOCIETE.refresh();
    d.ARTICLES.close();
    d.ARTICLES.open();
    go(d.ARTICLES, art);
    // The article now has 50 stored as its margin, yet the fixed mode shows the company's 10, and
    // the price becomes 80 x 1.1 = 88.
    EXPECT_EQ(F(d.ARTICLES, "MARGE1").asMoney(), M("10"));
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").asMoney(), M("88"));
}

TEST_F(Articles, BreakdownTexts)
{
    struct Case {
        const char *columns;
        const char *carton;
        const char *cartonInv;
        const char *carton2;
        const char *disp;
    };
    // 29 in cartons of 12 is 2 cartons and 5 loose; an exact multiple drops the "+" part, and less
    // than one carton gives no text. CARTON2 groups the full cartons, not the units: 63 makes 5
    // cartons, which by QPP 2 are 2 groups and 1 carton over. DISP shows "ND" for a stock of zero
    // or below.
    const Case cases[] = {
        {"STOCK=29, QPC=12", "2x(12)+5", "", "", ""},
        {"STOCK=24, QPC=12", "2x(12)", "", "", ""},
        {"STOCK=11, QPC=12", "", "", "", ""},
        {"STOCK=30, QPC=12.5", "2x(12.5)+5", "", "", ""},
        {"STOCK=0, QPC=12", "", "", "", "ND"},
        // The initial-stock breakdown follows the initial stock, not today's stock.
        {"STOCK=5, STOCK_INV=29, QPC=12", "", "2+5", "", ""},
        {"STOCK=-3, STOCK_INV=24, QPC=12", "", "2", "", "ND"},
        {"STOCK=63, QPC=12, QPP=2", "5x(12)+3", "", "2x(2)+1", ""},
        {"STOCK=29, QPC=12, ST=5", "", "", "", ""}, // only simple articles are broken down
    };
    // Keeps the keys in the order of the cases, so that one index finds both the article and its
    // expected texts after a single open().
    std::vector<int> ids;
    for (const Case &c : cases)
        ids.push_back(addArticle(QStringLiteral("CARTON %1").arg(ids.size()), QString::fromLatin1(c.columns)));
    TData1 &d = open();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].columns);
        go(d.ARTICLES, ids[i]);
        EXPECT_EQ(text(d.ARTICLES, "CARTON"), QString::fromLatin1(cases[i].carton));
        EXPECT_EQ(text(d.ARTICLES, "CARTON_INV"), QString::fromLatin1(cases[i].cartonInv));
        EXPECT_EQ(text(d.ARTICLES, "CARTON2"), QString::fromLatin1(cases[i].carton2));
        EXPECT_EQ(text(d.ARTICLES, "DISP"), QString::fromLatin1(cases[i].disp));
    }
}

TEST_F(Articles, TaxPharmacyAndWeightColumns)
{
    struct Case {
        const char *columns;
        const char *field;
        const char *expected; // "" for empty
    };
    // MgPharm falls in steps as PPA rises, and 199.99 and 200 stand on either side of one step.
    // PrixPharm takes that rate out of PPA: 150 / 1.33 = 112.782. TUG is the share of the free
    // units in the total, 10 out of 110. POIDTOTAL is 30 / 12 x 2.5 = 6.25, shown as 6. Without a
    // VAT rate PMPA_TTC shows PMPA_RMS, while PRIX1_TTC stays empty.
    const Case cases[] = {
        {"PPA=100, PMPA=10", "MgPharm", "50"},
        {"PPA=150, PMPA=10", "MgPharm", "33"},
        {"PPA=199.99, PMPA=10", "MgPharm", "25"},
        {"PPA=200, PMPA=10", "MgPharm", "20"},
        {"PPA=0, PMPA=10", "MgPharm", ""},
        {"PPA=150, PMPA=50", "PrixPharm", "112.782"},
        {"PPA=150, PMPA=0", "PrixPharm", ""},
        {"PPA=150, PMPA=60", "Marge_PH", "87.97"}, // (112.782 / 60 - 1) x 100
        {"TVA=19, PMPA=100, PRIX1=200", "PRIX1_TTC", "238"},
        {"TVA=19, PMPA=100", "PMPA_TTC", "119"},
        {"TVA=0, PMPA=100, PRIX1=200", "PRIX1_TTC", ""},
        {"TVA=0, PMPA=100, PMPA_RMS=90", "PMPA_TTC", "90"},
        {"UG=10", "TUG", "9.0909"},
        {"POID=2.5, STOCK=30, QPC=12", "POIDTOTAL", "6"},
        {"QPC=12", "DESIGN3", "DESIGN3 /12"},
        {"QPC=1", "DESIGN3", "DESIGN3"},
    };
    std::vector<int> ids;
    // The article is named after the field being checked, which is why the DESIGN3 cases expect
    // the text "DESIGN3" in front of the carton size.
    for (const Case &c : cases)
        ids.push_back(addArticle(QString::fromLatin1(c.field), QString::fromLatin1(c.columns)));
    TData1 &d = open();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(cases[i].columns);
        go(d.ARTICLES, ids[i]);
        EXPECT_EQ(text(d.ARTICLES, cases[i].field), QString::fromLatin1(cases[i].expected));
    }
}

TEST_F(Articles, InitialStockShiftsTheStockAndFillsAnEmptyCost)
{
    const int art = addArticle(QStringLiteral("A"), QStringLiteral("STOCK=10, STOCK_INV=4, PMPA=0, PRIX0=30"));
    TData1 &d = open();
    go(d.ARTICLES, art);
    ASSERT_TRUE(d.ARTICLES.edit());
    F(d.ARTICLES, "STOCK_INV").setAsMoney(M("6"));
    // The stock moves by the change in initial stock: 10 + (6 - 4) = 12. The second entry gives 10
    // + (1 - 4) = 7; applying that same shift to the 12 already shown would give 9.
    EXPECT_EQ(F(d.ARTICLES, "STOCK").asMoney(), M("12"));
    F(d.ARTICLES, "STOCK_INV").setAsMoney(M("1"));
    EXPECT_EQ(F(d.ARTICLES, "STOCK").asMoney(), M("7")); // from the values before the edit
    // The inventory price fills PMPA because it is 0; PRIX0 already holds 30 and is left alone.
    F(d.ARTICLES, "PRIX_INV").setAsMoney(M("25"));
    EXPECT_EQ(F(d.ARTICLES, "PMPA").asMoney(), M("25"));
    EXPECT_EQ(F(d.ARTICLES, "PRIX0").asMoney(), M("30"));
    // Drops the edit so that the insert below starts from Browse and nothing of this article is
    // written.
    d.ARTICLES.cancel();

    ASSERT_TRUE(d.ARTICLES.insert());
    // A new article starts with no stock, so the initial stock becomes the whole stock.
    F(d.ARTICLES, "STOCK_INV").setAsMoney(M("8"));
    EXPECT_EQ(F(d.ARTICLES, "STOCK").asMoney(), M("8"));
}

TEST_F(Articles, ArticleWithMovementsInAnyPeriodIsKept)
{
    // The apostrophe needs no doubling, since addParty passes the name as a parameter.
    const int customer = addParty(2, QStringLiteral("L'ETOILE"));
    const int sold = addArticle(QStringLiteral("VENDU"));
    const int quoted = addArticle(QStringLiteral("DEVIS"));
    const int free = addArticle(QStringLiteral("LIBRE"));
    addDocument(2, customer, QDate(2001, 3, 1), QTime(10, 0), sold, 1, 10); // long before any period shown
    addSideDocument(3, customer, quoted);
    // An initial-stock line (a line of no document) also holds the article.
    const int counted = addArticle(QStringLiteral("INVENTAIRE"));
    // The header numbered 0 is what initial-stock lines hang on; it is written ahead of the line
    // that refers to it.
    exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID) VALUES (0, 10, 1, 0, 1, 0)"));
    exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA) "
                        "VALUES (0, 10, 1, 0, :A, 0, 10, 0, 0, 0)"),
         {{QStringLiteral("A"), counted}});
    TData1 &d = open();
    const QString refusal = QStringLiteral("OPERATION IMPOSSIBLE AVANT CLOTURE\r\r        "
                                           "Cet Article a Un ou Plusieurs mouvements");
    // One article for each kind of row that blocks a deletion: a document line, a side-document
    // line and an initial-stock line.
    for (int art : {sold, quoted, counted}) {
        go(d.ARTICLES, art);
        EXPECT_FALSE(d.ARTICLES.deleteRecord()) << art;
        EXPECT_EQ(prompts->texts().last(), refusal);
        EXPECT_EQ(
            query(QStringLiteral("SELECT COUNT(*) FROM ARTICLES WHERE ART_ID=:ID"), {{QStringLiteral("ID"), art}}),
            QStringLiteral("1"));
    }
    // The movement list being open on the card changes nothing.
    go(d.ARTICLES, sold);
    // The sale dates from 2001 and lies outside this period, so the open list does not contain it;
    // a guard that looked only at the list would let the article go.
    d.MVM.setParam(QStringLiteral("dt1"), QDate(2024, 1, 1));
    d.MVM.setParam(QStringLiteral("dt2"), QDate(2024, 12, 31));
    d.MVM.open();
    EXPECT_FALSE(d.ARTICLES.deleteRecord());

    go(d.ARTICLES, free);
    EXPECT_TRUE(d.ARTICLES.deleteRecord());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM ARTICLES WHERE ART_ID=:ID"), {{QStringLiteral("ID"), free}}),
              QStringLiteral("0"));
    // Three refusals in the loop and one with the movement list open; deleting the free article
    // raised no prompt.
    EXPECT_EQ(prompts->asked().size(), 4u);
}

TEST_F(Articles, MovementListStartsWithTheInitialStock)
{
    setSociete(QStringLiteral("ANNEE=2024"));
    const int supplier = addParty(1, QStringLiteral("FOURNISSEUR"));
    const int customer = addParty(2, QStringLiteral("CLIENT"));
    const int art = addArticle(QStringLiteral("ARTICLE"), QStringLiteral("STOCK_INV=5"));
    // Dated on the first day of the period, like the initial stock, so the result also shows that
    // the initial-stock row comes before a document of the same day.
    addDocument(2, customer, QDate(2024, 1, 1), QTime(8, 0), art, 3, 10);
    addDocument(1, supplier, QDate(2024, 2, 1), QTime(8, 0), art, 7, 10);
    // This document has no party, so the operation column carries a fixed wording instead of a
    // name.
    addDocument(3, 0, QDate(2024, 3, 1), QTime(8, 0), art, 2, 10);
    TData1 &d = open();
    go(d.ARTICLES, art);
    d.MVM.setParam(QStringLiteral("dt1"), QDate(2024, 1, 1));
    d.MVM.setParam(QStringLiteral("dt2"), QDate(2024, 12, 31));
    d.MVM.open();
    QStringList rows;
    // Each row becomes date, operation, quantity in and quantity out. The side that does not apply
    // stays empty, so 3 units sold read "01/01/2024|CLIENT||3".
    for (d.MVM.first(); !d.MVM.eof(); d.MVM.next())
        rows << QStringList {text(d.MVM, "BON_DATE2"), text(d.MVM, "operation"), text(d.MVM, "entree"),
                             text(d.MVM, "sortie")}
                    .join(QLatin1Char('|'));
    EXPECT_EQ(rows, (QStringList {QStringLiteral("01/01/2024|Stock Initiale|5|"),
                                  QStringLiteral("01/01/2024|CLIENT||3"), QStringLiteral("01/02/2024|FOURNISSEUR|7|"),
                                  QStringLiteral("01/03/2024|Sorties Détails||2")}));
}

// ---------------------------------------------------------------------------------------------

TEST_F(Articles, CompositeFollowsItsComponents)
{
    setSociete(QStringLiteral("VALID=0, STOCK='1'"));
    const int a = addArticle(QStringLiteral("COMPOSANT A"), QStringLiteral("PMPA=10, PRIX0=11, PRIX1=15, PRIX2=16"));
    const int b = addArticle(QStringLiteral("COMPOSANT B"), QStringLiteral("PMPA=5, PRIX0=6, PRIX1=8, PRIX2=9"));
    const int composite = addArticle(QStringLiteral("COMPOSE"), QStringLiteral("ST=5"));
    // Given a cost of its own, so that a roll-up wrongly applied to a simple article would be
    // visible.
    const int simple = addArticle(QStringLiteral("SIMPLE"), QStringLiteral("ST=0, PMPA=3"));
    TData1 &d = open();

    // Sets only the component and its quantity. The owning article comes from the current row of
    // ARTICLES, so go() has to be called first.
    auto addComponent = [&](int component, int quantity) {
        ASSERT_TRUE(d.ART_LIG.insert());
        F(d.ART_LIG, "ART_ID_LIG").setAsInteger(component);
        F(d.ART_LIG, "QUANTITE").setAsMoney(Money::fromInt(quantity));
        ASSERT_TRUE(d.ART_LIG.post());
    };
    // Reads the column from the database through the side connection, which shows that a roll-up
    // was written and not merely displayed.
    auto stored = [&](const char *column) {
        return query(QStringLiteral("SELECT %1 FROM ARTICLES WHERE ART_ID=:ID").arg(QLatin1String(column)),
                     {{QStringLiteral("ID"), composite}});
    };

    go(d.ARTICLES, composite);
    // Posting the component is enough to start the roll-up: 2 x 10 gives a cost of 20 without
    // ARTICLES being edited by the test.
    addComponent(a, 2);
    EXPECT_EQ(F(d.ART_LIG, "ART_ID").asInteger(), composite);
    EXPECT_EQ(F(d.ARTICLES, "PMPA").asMoney(), M("20"));
    addComponent(b, 1);
    EXPECT_EQ(F(d.ARTICLES, "PMPA").asMoney(), M("25"));
    EXPECT_EQ(stored("PMPA"), QStringLiteral("25"));
    // Each column is summed on its own over the components: 2 x 11 + 6 = 28, 2 x 15 + 8 = 38 and 2
    // x 16 + 9 = 41.
    EXPECT_EQ(stored("PRIX0"), QStringLiteral("28"));
    EXPECT_EQ(stored("PRIX1"), QStringLiteral("38"));
    EXPECT_EQ(stored("PRIX2"), QStringLiteral("41"));
    EXPECT_EQ(F(d.SUMARTLIG, "PRIXACH").asMoney(), M("25"));

    ASSERT_TRUE(d.ART_LIG.locate(QStringLiteral("ART_ID_LIG"), b));
    // Removing a component recalculates as well, and the cost falls back to the 2 x 10 of the one
    // that remains.
    ASSERT_TRUE(d.ART_LIG.deleteRecord());
    EXPECT_EQ(stored("PMPA"), QStringLiteral("20"));
    EXPECT_EQ(F(d.ARTICLES, "PMPA").asMoney(), M("20"));

    // A simple article with component rows is never changed.
    go(d.ARTICLES, simple);
    // Four units at 10 would make 40 if the roll-up ran here.
    addComponent(a, 4);
    EXPECT_EQ(query(QStringLiteral("SELECT PMPA FROM ARTICLES WHERE ART_ID=:ID"), {{QStringLiteral("ID"), simple}}),
              QStringLiteral("3"));
}

// With computed prices the roll-up writes the costs only; the composite's prices follow from its
// new cost and its margin, and the sums read the components' stored prices.
TEST_F(Articles, CompositeWithComputedPricesTakesItsCostsOnly)
{
    setSociete(QStringLiteral("VALID=1, STOCK='1'"));
    // The stored price is 15, while cost and margin derive 10 x 2 = 20; the two are kept apart to
    // show which one the sum reads.
    const int a = addArticle(QStringLiteral("COMPOSANT A"), QStringLiteral("PMPA=10, PRIX0=11, PRIX1=15, MARGE1=100"));
    const int composite = addArticle(QStringLiteral("COMPOSE"), QStringLiteral("ST=5, PRIX1=1, MARGE1=10"));
    TData1 &d = open();
    go(d.ARTICLES, composite);
    ASSERT_TRUE(d.ART_LIG.insert());
    F(d.ART_LIG, "ART_ID_LIG").setAsInteger(a);
    F(d.ART_LIG, "QUANTITE").setAsMoney(Money::fromInt(2));
    ASSERT_TRUE(d.ART_LIG.post());
    EXPECT_EQ(F(d.SUMARTLIG, "PRIX1").asMoney(), M("30")); // 2 x the stored 15, not the derived 20
    EXPECT_EQ(F(d.ARTICLES, "PMPA").asMoney(), M("20"));
    // The cost of 20 just rolled up, plus the composite's own margin of 10 %. The stored price
    // remains 1, as the query below confirms.
    EXPECT_EQ(F(d.ARTICLES, "PRIX1").asMoney(), M("22"));
    EXPECT_EQ(query(QStringLiteral("SELECT PMPA || '/' || PRIX1 FROM ARTICLES WHERE ART_ID=:ID"),
                    {{QStringLiteral("ID"), composite}}),
              QStringLiteral("20.00/1.00"));
}

// ---------------------------------------------------------------------------------------------

class InitialStock : public RulesTest {
protected:
    // One initial-stock line (lines of no document) for an article of `qpc` per carton.
    int line(const QString &qpc)
    {
        // The header is added once per database, so line() can be called repeatedly in the same
        // test.
        if (query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=0")) == QLatin1String("0"))
            exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID) VALUES (0, 10, 1, 0, 1, 0)"));
        // An empty `qpc` leaves the QPC column out altogether, giving an article with no carton
        // size.
        const int art =
            addArticle(QStringLiteral("INV ") + qpc, qpc.isEmpty() ? QString() : QStringLiteral("QPC=") + qpc);
        exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA) "
                            "VALUES (0, 10, 1, 0, :A, 0, 10, 0, 0, 0)"),
             {{QStringLiteral("A"), art}});
        return art;
    }
    void typeInto(Dataset &inv, const char *field, const char *v)
    {
        // Needed on each call, because entering a quantity on an article with a carton size posts
        // the line and returns it to Browse.
        ASSERT_TRUE(inv.edit());
        F(inv, field).setAsMoney(M(v));
    }
};

TEST_F(InitialStock, QuantityAndCartonsFollowEachOther)
{
    const int art = line(QStringLiteral("12"));
    TData1 &d = open();
    Dataset &inv = d.INV;
    inv.open();
    ASSERT_TRUE(inv.locate(QStringLiteral("ART_ID"), art));
    struct Case {
        const char *quantity;
        const char *colis;
        const char *vrac;
    };
    // With 12 per carton, 30 is 2 cartons and 6 loose. A part that comes to nothing is empty, not
    // zero, and a quantity below one carton leaves both columns empty: 5 does not appear as loose
    // units.
    const Case cases[] = {{"30", "2", "6"}, {"24", "2", ""}, {"5", "", ""}, {"12", "1", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        typeInto(inv, "QUANTITE", c.quantity);
        EXPECT_EQ(inv.state(), DatasetState::Browse); // written at once
        EXPECT_EQ(text(inv, "COLIS"), QString::fromLatin1(c.colis));
        EXPECT_EQ(text(inv, "VRAC"), QString::fromLatin1(c.vrac));
        EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE BON_ID=0 AND ART_ID=:A"),
                        {{QStringLiteral("A"), art}}),
                  QString::fromLatin1(c.quantity));
    }
    // Cartons and loose units are entered within one edit and together give the quantity: 3 x 12 +
    // 4 = 40.
    typeInto(inv, "COLIS", "3");
    F(inv, "VRAC").setAsMoney(M("4"));
    EXPECT_EQ(F(inv, "QUANTITE").asMoney(), M("40"));
    // Loose units above the carton size or below zero are refused with an exception, and the
    // quantity keeps its 40.
    EXPECT_THROW(F(inv, "VRAC").setAsMoney(M("13")), gc::db::RangeError);
    EXPECT_THROW(F(inv, "VRAC").setAsMoney(M("-1")), gc::db::RangeError);
    EXPECT_EQ(F(inv, "QUANTITE").asMoney(), M("40"));
    ASSERT_TRUE(inv.post());
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE || '/' || COLIS || '/' || VRAC FROM BONS_LIG "
                                   "WHERE BON_ID=0 AND ART_ID=:A"),
                    {{QStringLiteral("A"), art}}),
              QStringLiteral("40.00/3.00/4.00"));
}

TEST_F(InitialStock, WithoutCartonSizeTheColumnsAreIndependentAndNoLineIsAdded)
{
    const int art = line(QString());
    TData1 &d = open();
    Dataset &inv = d.INV;
    inv.open();
    ASSERT_TRUE(inv.locate(QStringLiteral("ART_ID"), art));
    typeInto(inv, "QUANTITE", "30");
    EXPECT_TRUE(F(inv, "COLIS").isNull());
    F(inv, "COLIS").setAsMoney(M("3"));
    // With no carton size there is nothing to multiply by, so 3 cartons leave the quantity at 30.
    EXPECT_EQ(F(inv, "QUANTITE").asMoney(), M("30"));
    ASSERT_TRUE(inv.post());

    const int before = inv.recordCount();
    // Lines of this list cannot be added through the dataset: insert() returns false, and both the
    // row count and the state stay as they were.
    EXPECT_FALSE(inv.insert());
    EXPECT_EQ(inv.recordCount(), before);
    EXPECT_EQ(inv.state(), DatasetState::Browse);
}

// The stock emptied before an inventory and the articles without stock deleted: every article
// or none, the database's refusal of one passed on.
TEST_F(Articles, StockMaintenanceIsAllOrNothing)
{
    const int kept = addArticle(QStringLiteral("EN STOCK"), QStringLiteral("STOCK_INV=5, PMPA=40"));
    const int empty = addArticle(QStringLiteral("VIDE"));
    const int refused = addArticle(QStringLiteral("REFUSE"));
    TData1 &d = open();
    // Puts the whole table into one string, as id:STOCK_INV/STOCK/PRIX_INV for each article, so
    // that one comparison covers them all. COALESCE is needed because joining a null makes the
    // entire entry null, and LIST would then skip that article.
    const QString state = QStringLiteral("SELECT LIST(ART_ID || ':' || STOCK_INV || '/' || STOCK || '/' || "
                                         "COALESCE(PRIX_INV, 0), ' ') FROM (SELECT * FROM ARTICLES ORDER BY ART_ID)");
    struct Case {
        const char *what;
        const char *refusal; // the trigger that refuses the write on article `refused`
        std::function<void(gc::db::Connection &)> run;
        QString after;
    };
    // The order of the cases matters. Emptying the stock sets the quantities to 0 and carries the
    // cost of 40 into PRIX_INV; as no article has stock after that, the second case deletes all
    // three, and the list over an empty table reads as an empty string.
    const Case cases[] = {
        {"stock emptied", "BEFORE UPDATE", [](gc::db::Connection &c) { gc::core::emptyStockForInventory(c); },
         QStringLiteral("%1:0.00/0.00/40.00 %2:0.00/0.00/0.00 %3:0.00/0.00/0.00").arg(kept).arg(empty).arg(refused)},
        {"articles without stock deleted", "BEFORE DELETE",
         [](gc::db::Connection &c) { gc::core::deleteZeroStockArticles(c); }, QString()},
    };
    // Created once and used by the trigger of each case, which is itself dropped and created
    // again.
    exec(QStringLiteral("CREATE EXCEPTION GC_TEST_REFUSED 'refused'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = query(state);
        // The trigger refuses a single article, the last one added, so the writes on the others
        // may already have been made when the error arrives and have to be undone.
        exec(QStringLiteral("CREATE TRIGGER GC_TEST_REFUSE FOR ARTICLES %1 AS BEGIN "
                            "IF (OLD.ART_ID = %2) THEN EXCEPTION GC_TEST_REFUSED; END")
                 .arg(QString::fromLatin1(c.refusal))
                 .arg(refused));
        EXPECT_THROW(c.run(d.FBConnection1), gc::db::DatabaseError);
        EXPECT_EQ(query(state), before);
        exec(QStringLiteral("DROP TRIGGER GC_TEST_REFUSE"));
        // Run again on the same connection once the trigger is gone, which shows that the failed
        // attempt left nothing behind to block the next one.
        c.run(d.FBConnection1);
        EXPECT_EQ(query(state), c.after);
    }
}

} // namespace
