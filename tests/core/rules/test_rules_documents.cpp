// Whole documents walked through the data module's datasets on a fresh folder: headers and
// their computed columns, lines with the quantity rule, side documents and their transaction.

#include "tests/core/rules/documentrulestest.h"

#include "core/rules/documenttexts.h"
#include "core/rules/dueamount.h"
#include "core/rules/vatshares.h"

#include <optional>

using namespace gc::test;
using gc::hooks::Answer;
using gc::hooks::ScriptedPrompts;

namespace {

// The first part of the stock question, kept once because several tests need it. Each test appends
// the quantity it expects to be offered and " ?", so a wrong offer shows up as a text mismatch.
const QString kShort =
    QStringLiteral("Quantité En Stock Insufisante\rVoulez vous utiliser la quantité Maximal disponible ");

// An empty fixture that gives these tests their own suite name. The datasets, the user type, the
// scripted free-unit answers and the list of offers shown come from the base class, and googletest
// builds a new fixture object for each test, so nothing set in one reaches the next.
class Documents : public DocumentRulesTest { };

// ---- Headers ----

TEST_F(Documents, NewDocumentsTakeTheirKindDefaults)
{
    // The company row sets what the new headers are compared with. OBS must reach each kind of
    // document, and REG_ID is expected to be 3 everywhere except on the counter sale, which
    // expects 2 whatever the company row holds.
    setSociete(QStringLiteral("NUM=3, BAR_FORMAT=0, OBS='Merci'"));
    struct Case {
        Dataset *ds;
        int tp;
        int reg;
        int livred;
        QString bcm;
    } cases[] = {{&data->VENTES, 2, 3, 0, QString()},
                 {&data->ACHATS, 1, 3, 1, QString()},
                 {&data->DETAILS, 3, 2, 1, QStringLiteral("Client Comptoir")},
                 {&data->PROD, 0, 3, 1, QString()},
                 {&data->ANNEXE, 4, 3, 1, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ds->name().toStdString());
        // The defaults are read between insert and post, so they must already be there while the
        // record is being entered. DATE_LIV is compared after the post, when it must equal the
        // document's date.
        ASSERT_TRUE(c.ds->insert());
        EXPECT_EQ(field(*c.ds, "TP"), QString::number(c.tp));
        EXPECT_EQ(field(*c.ds, "REG_ID"), QString::number(c.reg));
        EXPECT_EQ(field(*c.ds, "LIVRED"), QString::number(c.livred));
        EXPECT_EQ(field(*c.ds, "OK"), QStringLiteral("0"));
        EXPECT_EQ(field(*c.ds, "PC_NAME"), data->pcName());
        EXPECT_EQ(field(*c.ds, "OBS"), QStringLiteral("Merci"));
        EXPECT_EQ(field(*c.ds, "BCM"), c.bcm);
        ASSERT_TRUE(c.ds->post());
        EXPECT_EQ(field(*c.ds, "DATE_LIV"), field(*c.ds, "BON_DATE"));
    }
}

// The sale's code writes the last three digits as they are and turns the digits above them into
// letters, a zero staying 0: 1234 gives A234, 25000 gives BE000, and 10005 gives A0005. The
// counter's code stays in digits, padded to four.
TEST_F(Documents, NumberCodeShowsLettersAboveTheLastThreeDigits)
{
    // The rows sit on the edges of the rule: number 0 leaves the sale's code empty while the
    // counter shows 0000, 999 is the last number without a letter, 1000 the first with one, and
    // 10005 has a zero among the digits that become letters.
    struct Case {
        int num;
        const char *sale;
        const char *counter;
    } cases[] = {{0, "N° /2025", "N° 0000/2025"},          {7, "N° 007/2025", "N° 0007/2025"},
                 {999, "N° 999/2025", "N° 0999/2025"},     {1000, "N° A000/2025", "N° 1000/2025"},
                 {1234, "N° A234/2025", "N° 1234/2025"},   {10005, "N° A0005/2025", "N° 10005/2025"},
                 {25000, "N° BE000/2025", "N° 25000/2025"}};
    newDocument(data->VENTES);
    newDocument(data->DETAILS);
    for (Dataset *ds : {&data->VENTES, &data->DETAILS}) {
        // The record stays in edit and is never posted: the computed column must follow BON_DATE,
        // which gives the year, and BON_NUM as soon as they are set. The cancel after the loop
        // drops the numbers typed here.
        ds->edit();
        ds->fieldByName(QStringLiteral("BON_DATE")).setAsDate(QDate(2025, 3, 1));
        for (const Case &c : cases) {
            ds->fieldByName(QStringLiteral("BON_NUM")).setAsInteger(c.num);
            EXPECT_EQ(field(*ds, "BON_NUM2"), QString::fromUtf8(ds == &data->VENTES ? c.sale : c.counter)) << c.num;
        }
        ds->cancel();
    }
}

// The invoice code is built from FACT_NUM, padded to four digits. When FACT_NUM is 0 it falls back
// on the document's own number, so 40 gives 0040 on a document marked as invoiced.
TEST_F(Documents, InvoiceNumberAndStatusTexts)
{
    newDocument(data->VENTES);
    Dataset &v = data->VENTES;
    v.edit();
    v.fieldByName(QStringLiteral("BON_DATE")).setAsDate(QDate(2025, 3, 1));
    v.fieldByName(QStringLiteral("BON_NUM")).setAsInteger(40);
    v.fieldByName(QStringLiteral("FACTURED")).setAsInteger(1);
    v.fieldByName(QStringLiteral("FACT_NUM")).setAsInteger(12);
    EXPECT_EQ(field(v, "N_FACT2"), QStringLiteral("N° 0012/2025"));
    v.fieldByName(QStringLiteral("FACT_NUM")).setAsInteger(0);
    EXPECT_EQ(field(v, "N_FACT2"), QStringLiteral("N° 0040/2025"));
    // The position in this array is the value of VALID. The last entry, 5, is past the known
    // states and must give an empty text rather than a neighbour's.
    const char *const texts[] = {"TRAITEMENT", "VALIDEE", "PREPARATION", "DEFINITIF", "LIVREE", ""};
    for (int valid = 0; valid < 6; ++valid) {
        v.fieldByName(QStringLiteral("VALID")).setAsInteger(valid);
        EXPECT_EQ(field(v, "STATUS2"), QString::fromLatin1(texts[valid]));
    }
    v.cancel();
}

// Walks one unsaved header through the payment modes. Each assignment fires the field's change
// rule, so the order of the steps matters: what a step expects depends on the mode and the amounts
// left by the steps before it.
TEST_F(Documents, PaymentModeSetsStampAndAmountPaidOnScreen)
{
    setSociete(QStringLiteral("TIMBRE=1, ANNEE=2024"));
    addParty(5, 2, 1, 30);
    newDocument(data->VENTES, 1, 5);
    data->VENTES.refreshRecord(); // the party's due days come with the join
    Dataset &v = data->VENTES;
    v.edit();
    // No line exists and no VAT is set, so the total is this amount alone. In mode 2 the stamp is
    // 1 % of 12,345.67, that is 123.4567 cut to 123, and the amount paid is 12,345.67 + 123 =
    // 12,468.67.
    v.fieldByName(QStringLiteral("MONT_HT_BRUT")).setAsMoney(money("12345.67"));
    v.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
    EXPECT_EQ(amount(v, "TIMBRE"), money("123")); // truncated, not rounded
    EXPECT_EQ(amount(v, "MONT_P"), money("12468.67"));
    v.fieldByName(QStringLiteral("REG_ID")).setAsInteger(3);
    EXPECT_EQ(amount(v, "TIMBRE"), Money());
    EXPECT_EQ(amount(v, "MONT_P"), money("12345.67"));
    v.fieldByName(QStringLiteral("REG_ID")).setAsInteger(5);
    v.fieldByName(QStringLiteral("MONT_REMISE")).setAsMoney(money("45.67"));
    EXPECT_EQ(amount(v, "MONT_P"), money("12345.67")); // mode 5 keeps it on a discount change
    // Unlike the discount, a change of the gross amount does recompute the amount paid in mode 5,
    // and the discount typed before then counts: 10,045.67 - 45.67 = 10,000.
    v.fieldByName(QStringLiteral("MONT_HT_BRUT")).setAsMoney(money("10045.67"));
    EXPECT_EQ(amount(v, "MONT_P"), money("10000"));
    // Mode 1 leaves nothing paid, and the document shows the 30 due days given to the party when
    // it was added.
    v.fieldByName(QStringLiteral("REG_ID")).setAsInteger(1);
    EXPECT_EQ(amount(v, "MONT_P"), Money());
    EXPECT_EQ(field(v, "ECHEANCE"), QStringLiteral("30"));
    v.cancel();
}

// The guard has three outcomes: an unconfirmed document goes without a question, a confirmed one
// in state 1 is refused outright to a user who is no administrator, and the other confirmed cases
// ask for the password. The test checks the question, the message and the stored row separately.
TEST_F(Documents, DeleteGuardAsksThePasswordOfConfirmedDocuments)
{
    // An empty optional stands for a dialog closed without an answer: the document then stays and
    // no message is shown. The typed text with a trailing space is refused, so the password is
    // compared as typed, without trimming.
    struct Case {
        int ok, valid, user;
        std::optional<QString> typed;
        bool asked;
        bool deleted;
        const char *message;
    } cases[] = {{0, 0, 1, std::nullopt, false, true, nullptr},
                 {1, 1, 1, std::nullopt, false, false,
                  "Impossible d'effectuer cette opération\rVous ne possédez pas les droits d'administrateur"},
                 {1, 1, 0, QStringLiteral("0000"), true, true, nullptr},
                 {1, 0, 1, QStringLiteral("0000 "), true, false, "Mot de passe Incorrecte"},
                 {1, 2, 1, std::nullopt, true, false, nullptr},
                 {1, 3, 2, QStringLiteral("0000"), true, true, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ok << "/" << c.valid << "/" << c.user);
        newDocument(data->VENTES);
        const QString id = field(data->VENTES, "BON_ID");
        // The state is written by SQL, behind the dataset's back, so the record has to be read
        // again before the delete. Otherwise the guard would judge the values the dataset still
        // holds from the insert.
        exec(QStringLiteral("UPDATE BONS SET OK=:O, VALID=:V WHERE BON_ID=") + id,
             {{QStringLiteral("O"), c.ok}, {QStringLiteral("V"), c.valid}});
        data->VENTES.refreshRecord();
        userType = c.user;
        bool asked = false;
        // Stands in for the password window and notes that it was opened. It refers to this turn's
        // case and flag, so it is set again on each turn, before the delete that calls it.
        data->PasswordDialog = [&] {
            asked = true;
            return c.typed;
        };
        ScriptedPrompts prompts;
        data->VENTES.deleteRecord();
        EXPECT_EQ(asked, c.asked);
        // The row is counted in the database instead of trusting the dataset, since a refused
        // delete must leave the document stored, not just on screen.
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=") + id), c.deleted ? "0" : "1");
        EXPECT_EQ(prompts.texts(), c.message ? QStringList {QString::fromUtf8(c.message)} : QStringList {});
    }
}

// ---- Sales ----

TEST_F(Documents, SaleStockQuestionOffersWhatRemainsAndNeverLessThanZero)
{
    // Yes takes the quantity offered. No depends on the company's CALC: with 1 the typed 8 is kept
    // and the stock goes negative, with 0 the line falls to 0. A stock of -3 must offer 0, since a
    // negative quantity cannot be sold.
    struct Case {
        const char *stock;
        int calc;
        Answer answer;
        const char *offered;
        const char *kept;
    } cases[] = {{"5", 0, Answer::Yes, "5", "5"},
                 {"5", 1, Answer::No, "5", "8"},
                 {"5", 0, Answer::No, "5", "0"},
                 {"0", 0, Answer::Yes, "0", "0"},
                 {"-3", 0, Answer::Yes, "0", "0"}};
    int article = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stock << "/" << c.calc);
        setSociete(QStringLiteral("CALC=%1").arg(c.calc));
        // Each case has an article of its own, so the stock moved by one case cannot change what
        // the next one offers.
        addArticle(article, {{QStringLiteral("STOCK_INV"), money(c.stock)}});
        newDocument(data->VENTES);
        ScriptedPrompts prompts;
        prompts.answer(c.answer);
        addLine(data->VEN_LIG, article, "8");
        EXPECT_EQ(prompts.texts(), QStringList {kShort + QLatin1String(c.offered) + QStringLiteral(" ?")});
        ASSERT_TRUE(locateLine(data->VEN_LIG, article));
        EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QLatin1String(c.kept));
        // The header shows the totals the database keeps.
        EXPECT_EQ(amount(data->VENTES, "MONT_HT_BRUT"), money(c.kept) * 100);
        // Stock and line must agree whatever was answered: 5 in stock with 8 kept leaves -3, and 5
        // in stock with 0 kept leaves 5.
        EXPECT_EQ(stock(article), (money(c.stock) - money(c.kept)).toShortString());
        ++article;
    }
}

TEST_F(Documents, FormerFreeUnitsAndAnEditedLineCountAsAvailable)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 5}});
    newDocument(data->VENTES);
    {
        // With no answer scripted, any question asked while the line is entered fails the test.
        // The braces end this object before the next one, which does expect a question, is made.
        ScriptedPrompts none;
        addLine(data->VEN_LIG, 1, "3");
    }
    ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    typeQuantity(data->VEN_LIG, "8"); // 2 left + the 3 of the line
    EXPECT_EQ(prompts.texts(), QStringList {kShort + QStringLiteral("5 ?")});
    EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QStringLiteral("5"));
}

// The quota is 10. Going over it warns everybody, but the quantity typed is put back for an
// ordinary user and kept for the administrator. Exactly 10 is within the quota and gives no
// warning.
TEST_F(Documents, QuotaWarnsAndBlocksOtherUsers)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("QUOTA"), 10}});
    newDocument(data->VENTES);
    {
        ScriptedPrompts none;
        addLine(data->VEN_LIG, 1, "4");
    }
    // The cases share one line and run in this order: the refused 12 must leave the 4 entered
    // above, the administrator's 12 is stored, and the last user then lowers it to 10.
    struct Case {
        int user;
        const char *typed;
        const char *kept;
        bool warned;
    } cases[] = {{1, "12", "4", true}, {0, "12", "12", true}, {1, "10", "10", false}};
    for (const Case &c : cases) {
        userType = c.user;
        ScriptedPrompts prompts;
        typeQuantity(data->VEN_LIG, c.typed);
        EXPECT_EQ(prompts.texts().size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(prompts.texts().value(0),
                      QStringLiteral("ATTENTION: vous avez déppassé le Quota autorisé à: 10"));
        }
        // Reads the stored line, so a refused quantity has to be undone in the database as well as
        // on screen.
        EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE ART_ID=1")), QLatin1String(c.kept));
    }
}

// Follows one article through the life of its free units: offered, changed in the dialog, computed
// again with the quantity, deleted alone, made again and deleted with its line. Sold and free
// units are two rows of the same article, told apart by ST: 0 for the sold line, -1 for the free
// one.
TEST_F(Documents, FreeUnitsWriteOneCompanionLineThatDiesWithItsLine)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("UG"), 10}});
    newDocument(data->VENTES);
    ScriptedPrompts prompts;
    // One scripted reply of the free-unit dialog: accepted or not, the quantity sold, the free
    // quantity. A null text keeps what the dialog proposed, as the later replies in this test do.
    freeAnswers = {{true, QStringLiteral("30"), QStringLiteral("3")}};
    addLine(data->VEN_LIG, 1, "25");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].QT, QStringLiteral("25"));
    EXPECT_EQ(shown[0].TUG, QStringLiteral("10"));
    // The article's UG is a percentage: 10 % of 25 is 2.5, and the offer is cut to 2 whole units.
    // The reply then changes both figures, so the stored lines below hold 30 and 3, not 25 and 2.
    EXPECT_EQ(shown[0].UG, QStringLiteral("2"));
    // Values joined with || keep the column's two decimals, hence 30.00, while a number selected
    // alone comes back from the helper without trailing zeros, as 12.5 does further down. The
    // expected texts differ for that reason.
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE||'/'||PRIX FROM BONS_LIG WHERE ST=0")),
              QStringLiteral("30.00/100.00"));
    EXPECT_EQ(
        query(QStringLiteral("SELECT QUANTITE||'/'||PRIX||'/'||PMPA||'/'||RMS||'/'||TVA FROM BONS_LIG WHERE ST=-1")),
        QStringLiteral("3.00/0.00/0.00/0.00/19"));
    // A second run updates the same free-unit line.
    freeAnswers = {{true, QString(), QString()}};
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    typeQuantity(data->VEN_LIG, "40");
    // The count guards against a second free-unit line: the rule must find the existing one and
    // change its quantity to 10 % of 40, which is 4.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*)||'/'||MAX(QUANTITE) FROM BONS_LIG WHERE ST=-1")),
              QStringLiteral("1/4.00"));
    // Both lines take from the stock: 100 - 40 - 4 = 56.
    EXPECT_EQ(stock(1), QStringLiteral("56"));
    // A decimal quantity is read as it is.
    freeAnswers = {{true, QString(), QString()}};
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    // A quantity of 12.5 must reach the dialog with its decimals. The free units are still whole:
    // 1.25 is cut to 1.
    typeQuantity(data->VEN_LIG, "12.5");
    EXPECT_EQ(shown.back().QT, QStringLiteral("12.5"));
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE ST=0")), QStringLiteral("12.5"));
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE ST=-1")), QStringLiteral("1"));
    // Deleting the free-unit line leaves the ordinary one; deleting the ordinary line takes both.
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1, -1));
    ASSERT_TRUE(data->VEN_LIG.deleteRecord());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG")), QStringLiteral("1"));
    freeAnswers = {{true, QString(), QString()}};
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    // The free-unit line was deleted just above, so typing a quantity has to create it again.
    // Without it, the next delete would not show that the ordinary line takes its companion along.
    typeQuantity(data->VEN_LIG, "20");
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    ASSERT_TRUE(data->VEN_LIG.deleteRecord());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG")), QStringLiteral("0"));
    // The total and the stock must return to where they began, which shows that the companion line
    // gave its units back too.
    EXPECT_EQ(amount(data->VENTES, "MONT_HT_BRUT"), Money());
    EXPECT_EQ(stock(1), QStringLiteral("100"));
}

// The rules name the dataset; the screen that offered its grid decides the columns.
TEST_F(Documents, LineRulesReachTheGridOfTheirDatasetThroughTheScreenHooks)
{
    // Articles 2 and 4 serve the production half: product 4 uses 2 units of article 2. Article 2
    // is not sold on the sale, so the last check can read its quantity without naming the
    // document.
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("UG"), 10}});
    addArticle(2, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PMPA"), 4}});
    addArticle(4, {{QStringLiteral("ST"), 4}});
    addComponent(4, 2, "2");
    ScriptedPrompts prompts;
    newDocument(data->VENTES);
    {
        // Even with no grid being edited, the sales rule announces its steps in order: the line
        // grid is detached while the rule writes, attached again, and then sent to the free-unit
        // column.
        gc::hooks::RecordingScreenHooks screens; // no screen edits the lines
        freeAnswers = {{true, QStringLiteral("30"), QStringLiteral("3")}};
        addLine(data->VEN_LIG, 1, "25");
        EXPECT_EQ(screens.calls, QStringList({QStringLiteral("detach VEN_LIG"), QStringLiteral("attach VEN_LIG"),
                                              QStringLiteral("column VEN_LIG FreeUnits")}));
    }
    {
        gc::hooks::RecordingScreenHooks screens;
        screens.editing << QStringLiteral("VEN_LIG");
        // A new row moves the grid to its first entry column only when a screen says it is editing
        // that dataset. The cancel leaves no trace in the recorded calls, which must hold that one
        // move.
        ASSERT_TRUE(data->VEN_LIG.insert());
        data->VEN_LIG.cancel();
        EXPECT_EQ(screens.calls, QStringList {QStringLiteral("column VEN_LIG NewRow")});
    }
    newDocument(data->PROD);
    for (const bool editing : {false, true}) {
        gc::hooks::RecordingScreenHooks screens;
        if (editing)
            screens.editing << QStringLiteral("PROD_LIG") << QStringLiteral("PROD_IN");
        // The first pass finds no product line and adds it with 3 units. The second pass finds it
        // and types 5, so both the creation and the change of a product are tried, one without a
        // production screen and one with it.
        if (!data->PROD_LIG.locate(QStringLiteral("ART_ID"), Value(4)))
            addLine(data->PROD_LIG, 4, "3", "0", 4);
        else
            typeQuantity(data->PROD_LIG, "5");
        // The components are rebuilt with the component grid's handler resting, only while
        // the production screen is the active one.
        EXPECT_EQ(screens.calls.filter(QStringLiteral("PROD_IN")).value(0),
                  editing ? QStringLiteral("detach PROD_IN") : QString());
        EXPECT_EQ(screens.calls.filter(QStringLiteral("PROD_IN")).isEmpty(), !editing);
        // The shortened text matches both "detach" and "attach", so 2 means that the component
        // grid was released and then given its handler back.
        EXPECT_EQ(screens.calls.filter(QStringLiteral("tach PROD_IN")).size(), editing ? 2 : 0);
    }
    // 5 products at 2 units each give 10: the components are rebuilt whether or not a production
    // screen is open.
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE ART_ID=2")), QStringLiteral("10"));
}

// The split gives whole cartons and the rest, and leaves a part blank instead of writing 0. With
// QPP also set, the larger pack is QPC x QPP and the rest is counted in packs of QPC.
TEST_F(Documents, CartonSplitOfTheQuantity)
{
    // With 12 to a carton, 40 is 3 cartons and 4 units, and 10 fills no carton, so both parts are
    // blank. With QPP 10 a pack holds 120: 408 is 3 packs and 48 left, that is 4 times 12, and 100
    // is 0 packs and 100 / 12 = 8.33.
    struct Case {
        const char *qpp;
        const char *qty;
        const char *colis;
        const char *vrac;
    } cases[] = {{nullptr, "40", "3", "4"},
                 {nullptr, "36", "3", ""},
                 {nullptr, "10", "", ""},
                 {"10", "408", "3", "4"},
                 {"10", "100", "", "8.33"}};
    int article = 1;
    newDocument(data->VENTES);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qty);
        // A stock of 1,000 keeps the stock question away from quantities such as 408. QPP is added
        // just for the cases that name it, so the others run with the article's own default.
        std::vector<std::pair<QString, Value>> cols {{QStringLiteral("STOCK_INV"), 1000}, {QStringLiteral("QPC"), 12}};
        if (c.qpp)
            cols.push_back({QStringLiteral("QPP"), money(c.qpp)});
        addArticle(article, cols);
        ScriptedPrompts none;
        addLine(data->VEN_LIG, article, c.qty);
        ASSERT_TRUE(locateLine(data->VEN_LIG, article));
        EXPECT_EQ(field(data->VEN_LIG, "COLIS"), QLatin1String(c.colis));
        EXPECT_EQ(field(data->VEN_LIG, "VRAC"), QLatin1String(c.vrac));
        ++article;
    }
    // Cartons typed give the quantity: 3 cartons and 4 units of 12.
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    data->VEN_LIG.edit();
    ScriptedPrompts none;
    // The line of article 1 still has 4 loose units from its quantity of 40, so 2 cartons of 12
    // give 2 x 12 + 4 = 28.
    data->VEN_LIG.fieldByName(QStringLiteral("COLIS")).setAsInteger(2);
    EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QStringLiteral("28"));
}

// Entering a composite, ST 5, writes one line per component, with the quantity multiplied and the
// component's own price and cost. The composite's line ends with a price of 0 although 50 was
// typed, so the sale is not counted twice.
TEST_F(Documents, CompositeExplodesIntoItsOwnComponentLines)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PRIX1"), 10}, {QStringLiteral("PMPA"), 6}});
    addArticle(2, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PRIX1"), 4}, {QStringLiteral("PMPA"), 3}});
    addArticle(3, {{QStringLiteral("ST"), 5}});
    addComponent(3, 1, "2");
    addComponent(3, 2, "0.5");
    newDocument(data->VENTES);
    ScriptedPrompts none;
    // The document already holds a free-unit line of A: the explosion leaves it alone.
    exec(QStringLiteral(
             "INSERT INTO BONS_LIG (BON_ID, TP, ST, ART_ID, QUANTITE, PRIX, TRIE) VALUES (%1, 2, -1, 1, 7, 0, 1)")
             .arg(field(data->VENTES, "BON_ID")));
    // The free-unit line was inserted by SQL, so the dataset must be read again before the
    // explosion; its rules would otherwise work on lines that lack it.
    data->VEN_LIG.refresh();
    // 3 composites need 3 x 2 = 6 of article 1 and 3 x 0.5 = 1.5 of article 2. The free-unit line
    // of article 1 keeps its 7 even though it is a line of a component.
    addLine(data->VEN_LIG, 3, "3", "50", 5);
    const QString rows = QStringLiteral("SELECT LIST(ART_ID||':'||ST||':'||QUANTITE||':'||PRIX||':'||PMPA, ' ') FROM "
                                        "(SELECT * FROM BONS_LIG ORDER BY ART_ID, ST)");
    EXPECT_EQ(query(rows),
              QStringLiteral("1:-1:7.00:0.00:0.00 1:0:6.00:10.00:6.00 2:0:1.50:4.00:3.00 3:5:3.00:0.00:0.00"));
    // After writing the component lines the rule must return to the composite's line. The quantity
    // typed next goes to the current line, and would otherwise change a component.
    EXPECT_EQ(field(data->VEN_LIG, "ART_ID"), QStringLiteral("3"));
    typeQuantity(data->VEN_LIG, "4");
    EXPECT_EQ(query(rows),
              QStringLiteral("1:-1:7.00:0.00:0.00 1:0:8.00:10.00:6.00 2:0:2.00:4.00:3.00 3:5:4.00:0.00:0.00"));
}

// The component lines of a composite carry the composite's id and stay apart from a line of
// the same article sold on its own.
TEST_F(Documents, CompositeComponentLinesStayApartFromTheArticleSoldAlone)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PRIX1"), 10}});
    addArticle(3, {{QStringLiteral("ST"), 5}});
    addComponent(3, 1, "2");
    newDocument(data->VENTES);
    ScriptedPrompts none;
    addLine(data->VEN_LIG, 1, "5", "10");
    addLine(data->VEN_LIG, 3, "3", "50", 5);
    // COALESCE is needed because joining a null with || makes the whole text null, and LIST skips
    // nulls: the lines sold on their own would vanish from the result. NULLS FIRST puts them ahead
    // of the component lines of the same article.
    const QString rows =
        QStringLiteral("SELECT LIST(ART_ID||':'||ST||':'||COALESCE(IN_ART_ID, 0)||':'||QUANTITE, ' ') FROM "
                       "(SELECT * FROM BONS_LIG ORDER BY ART_ID, ST, IN_ART_ID NULLS FIRST)");
    const QString alone = QStringLiteral("1:0:0:5.00");
    EXPECT_EQ(query(rows), alone + QStringLiteral(" 1:0:3:6.00 3:5:0:3.00"));
    // Raising the composite from 3 to 4 must move its own component line from 6 to 8 and leave the
    // 5 units sold alone as they are.
    ASSERT_TRUE(locateLine(data->VEN_LIG, 3, 5));
    typeQuantity(data->VEN_LIG, "4");
    EXPECT_EQ(query(rows), alone + QStringLiteral(" 1:0:3:8.00 3:5:0:4.00"));
    // The article sold alone changes alone.
    Dataset &lines = data->VEN_LIG;
    // Both lines of article 1 have ST 0, so a search by article and ST cannot tell them apart. The
    // loop stops on the one without a composite's id, and the check after it fails the test if
    // none was found.
    for (lines.first(); !lines.eof(); lines.next())
        if (field(lines, "ART_ID") == QLatin1String("1")
            && lines.fieldByName(QStringLiteral("IN_ART_ID")).asInteger() <= 0)
            break;
    ASSERT_FALSE(lines.eof());
    typeQuantity(lines, "7");
    EXPECT_EQ(query(rows), QStringLiteral("1:0:0:7.00 1:0:3:8.00 3:5:0:4.00"));
}

// Deleting a composite's line deletes its component lines, in sales, purchases, counter sales
// and transfers; a line of a component sold on its own stays, and so does its stock movement.
TEST_F(Documents, CompositeLineTakesItsComponentLinesWithIt)
{
    addParty(9, 1);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PRIX1"), 10}, {QStringLiteral("PMPA"), 6}});
    addArticle(2, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PRIX1"), 4}, {QStringLiteral("PMPA"), 3}});
    addArticle(3, {{QStringLiteral("ST"), 5}});
    // 3 composites use 6 of article 1 and 2.25 of article 2. With the 2.5 sold alone, the sale
    // side goes from 100 to 91.5 and 97.75, and the purchase side rises to 108.5 and 102.25.
    addComponent(3, 1, "2");
    addComponent(3, 2, "0.75");
    struct Case {
        const char *what;
        Dataset *header;
        Dataset *lines;
        int av, party;
        const char *stockWithLines; // articles 1 and 2 with the three lines
        const char *stockAlone;     // with the line of article 1 alone left
    };
    const Case cases[] = {
        {"sale", &data->VENTES, &data->VEN_LIG, 1, 0, "91.5 97.75", "97.5 100"},
        {"purchase", &data->ACHATS, &data->ACH_LIG, 1, 9, "108.5 102.25", "102.5 100"},
        {"counter sale", &data->DETAILS, &data->DETA_LIG, 1, 0, "91.5 97.75", "97.5 100"},
        {"transfer", &data->ANNEXE, &data->ANX_LIG, 1, 9, "91.5 97.75", "97.5 100"},
    };
    // The trailing zeros are trimmed first and the point after them, so 100.00 becomes 100. and
    // then 100: the point protects the zeros of the whole part. The other order would leave the
    // point in the text.
    const QString stocks =
        QStringLiteral("SELECT LIST(TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM STOCK)), ' ') FROM "
                       "(SELECT * FROM ARTICLES WHERE ART_ID < 3 ORDER BY ART_ID)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder: the line count of 4 and the expected stocks hold only
        // if the documents before it are gone and their stock movements undone.
        exec(QStringLiteral("DELETE FROM BONS"));
        newDocument(*c.header, c.av, c.party);
        ScriptedPrompts none;
        freeAnswers = {{true, QString(), QString()}, {true, QString(), QString()}};
        addLine(*c.lines, 1, "2.5", "10");
        addLine(*c.lines, 3, "3", "50", 5);
        // The article sold alone, the composite and its two components make 4 lines, so no
        // free-unit line was written either.
        ASSERT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG")), QStringLiteral("4"));
        EXPECT_EQ(query(stocks), QString::fromLatin1(c.stockWithLines));
        ASSERT_TRUE(locateLine(*c.lines, 3, 5));
        ASSERT_TRUE(c.lines->deleteRecord());
        EXPECT_EQ(
            query(QStringLiteral("SELECT LIST(ART_ID||':'||COALESCE(IN_ART_ID, 0)||':'||QUANTITE) FROM BONS_LIG")),
            QStringLiteral("1:0:2.50"));
        EXPECT_EQ(query(stocks), QString::fromLatin1(c.stockAlone));
        // The dataset itself must have lost the component lines, not just the table: the screen
        // would otherwise still show rows that no longer exist.
        EXPECT_EQ(c.lines->recordCount(), 1);
        exec(QStringLiteral("DELETE FROM BONS"));
        // The documents were deleted by SQL, so the header dataset is read again to stop it
        // holding a deleted one when the next case begins.
        c.header->refresh();
    }
}

// What a line's change moves on the other lines is shown at once: on a sale the free-unit line of
// the article shows the stock the ordinary line moved; on every kind of document that has free
// units, that line goes from the lines shown when the ordinary line is deleted with it.
TEST_F(Documents, OtherLinesShowWhatALineChangeMoved)
{
    addParty(9, 1);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("UG"), 10}, {QStringLiteral("PMPA"), 6}});
    struct Case {
        const char *what;
        Dataset *header;
        Dataset *lines;
        int party;
    };
    const Case cases[] = {
        {"sale", &data->VENTES, &data->VEN_LIG, 0},
        {"purchase", &data->ACHATS, &data->ACH_LIG, 9},
        {"counter sale", &data->DETAILS, &data->DETA_LIG, 0},
        {"transfer", &data->ANNEXE, &data->ANX_LIG, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM BONS"));
        newDocument(*c.header, 1, c.party);
        ScriptedPrompts none;
        // The dialog's reply sets 3 free units. When the quantity then changes to 40, the reply is
        // a refusal, so the free-unit line keeps its 3 although 10 % of 40 would be 4.
        freeAnswers = {{true, QString(), QStringLiteral("3")}};
        addLine(*c.lines, 1, "30", "10");
        ASSERT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE ST=-1")), QStringLiteral("1"));
        // A new quantity on the ordinary line, the free units left as they are.
        freeAnswers = {{false, QString(), QString()}};
        ASSERT_TRUE(locateLine(*c.lines, 1));
        typeQuantity(*c.lines, "40");
        // The article's stock as stored now is the reference. On the sale it is 100 - 40 - 3 = 57,
        // and each line shown is compared with it as a difference, so the same check fits whatever
        // the direction of the document.
        const Money stored = Money::parse(stock(1)).value_or(Money());
        QStringList shown;
        // Goes through the rows the dataset holds until there is no row at the index; the body is
        // empty because the callback does the work. There is no refresh before it, as a stale line
        // is what the test is after.
        for (int i = 0; c.lines->readRow(i,
                                         [&] {
                                             shown << field(*c.lines, "ST") + QLatin1Char(':')
                                                          + (amount(*c.lines, "STOCK") - stored).toShortString();
                                         });
             ++i) { }
        shown.sort();
        // A difference of 0 on both lines means that the free-unit line shows the stock moved by
        // the ordinary one. The sort puts -1 before 0, so the result does not depend on the order
        // of the lines.
        if (c.lines == &data->VEN_LIG) {
            EXPECT_EQ(shown, (QStringList {QStringLiteral("-1:0"), QStringLiteral("0:0")}));
        }
        ASSERT_TRUE(locateLine(*c.lines, 1));
        ASSERT_TRUE(c.lines->deleteRecord());
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG")), QStringLiteral("0"));
        // Checked on the dataset as well as in the table: the free-unit line deleted along with
        // the ordinary one must leave the rows shown at once.
        EXPECT_EQ(c.lines->recordCount(), 0);
        exec(QStringLiteral("DELETE FROM BONS"));
        c.header->refresh();
    }
}

// A credit note brings goods back, so an empty stock is no obstacle: 8 returned units raise it
// from 0 to 8. The amounts turn negative, -800 and -952 with 19 % VAT, and so does the customer's
// balance.
TEST_F(Documents, CreditNoteNeverAsksAboutStock)
{
    addParty(5, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 0}});
    newDocument(data->VENTES, -1, 5);
    ScriptedPrompts none; // any question would fail
    addLine(data->VEN_LIG, 1, "8");
    EXPECT_EQ(stock(1), QStringLiteral("8"));
    EXPECT_EQ(amount(data->VENTES, "MONT_HT_BRUT"), money("-800"));
    EXPECT_EQ(amount(data->VENTES, "MONT_TTC"), money("-952"));
    EXPECT_EQ(query(QStringLiteral("SELECT T_CREANCE FROM TIERS WHERE TIERE_ID=5")),
              QStringLiteral("-952")); // owed to the customer
}

// Confirmation here is setting OK to 1 and posting. The number is given at that moment, 1 being
// the first on a new folder. 2 units at 100 make 238 with VAT, all of it still to be paid and
// added to what the customer owes.
TEST_F(Documents, ConfirmedSaleGetsItsNumberAndTheCustomerOwesIt)
{
    addParty(5, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 50}});
    newDocument(data->VENTES, 1, 5);
    ScriptedPrompts none;
    addLine(data->VEN_LIG, 1, "2");
    Dataset &v = data->VENTES;
    v.edit();
    v.fieldByName(QStringLiteral("OK")).setAsInteger(1);
    v.post();
    EXPECT_EQ(field(v, "BON_NUM"), QStringLiteral("1"));
    EXPECT_EQ(amount(v, "MONT_TTC"), money("238"));
    EXPECT_EQ(amount(v, "MONT_IP"), money("238"));
    EXPECT_EQ(query(QStringLiteral("SELECT T_CREANCE FROM TIERS WHERE TIERE_ID=5")), QStringLiteral("238"));
}

// A document discount ("Remise Globale") takes its share of the VAT with it. A cash document
// is paid exactly what its total says, at the counter and in a wholesale sale, and the
// customer owes nothing after it.
TEST_F(Documents, CashSaleWithADocumentDiscountIsPaidWhatItOwes)
{
    setSociete(QStringLiteral("TIMBRE=1, ANNEE=2025"));
    addParty(5, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    ScriptedPrompts none;
    struct Case {
        Dataset *header;
        Dataset *lines;
        int party;
    } cases[] = {{&data->DETAILS, &data->DETA_LIG, 0}, {&data->VENTES, &data->VEN_LIG, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header->name().toStdString());
        newDocument(*c.header, 1, c.party);
        Dataset &h = *c.header;
        h.edit();
        // The cash mode is posted before any line exists, so the amount paid and the stamp have to
        // follow the line and then the discount, instead of being worked out once at the switch.
        h.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
        h.post();
        addLine(*c.lines, 1, "3", "1234.57"); // 3,703.71 HT, VAT 703.70
        h.edit();
        h.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(money("200"));
        h.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        ASSERT_TRUE(h.post());
        // VAT 703.70 less 703.70 × 200 / 3,703.71 = 38.00; stamp 1 % of 4,169.41.
        EXPECT_EQ(amount(h, "MONT_TVA2"), money("665.70"));
        EXPECT_EQ(amount(h, "TIMBRE"), money("41.69"));
        EXPECT_EQ(amount(h, "MONT_TTC"), money("4211.10"));
        EXPECT_EQ(amount(h, "MONT_P"), money("4211.10"));
        EXPECT_EQ(amount(h, "MONT_IP"), Money());
        const QString id = field(h, "BON_ID");
        // Reads the stored amount paid as well, because the screen could show a correct figure
        // that it had computed itself. The helper drops the trailing zero of 4211.10.
        EXPECT_EQ(query(QStringLiteral("SELECT MONT_P FROM BONS WHERE BON_ID=") + id), QStringLiteral("4211.1"));
    }
    EXPECT_EQ(query(QStringLiteral("SELECT T_CREANCE FROM TIERS WHERE TIERE_ID=5")), QStringLiteral("0"));
    // The customer's statement must agree with the balance stored on the customer. It is closed
    // before its parameter changes and opened again, so that the rows are those of party 5.
    data->TRBONS.close();
    data->TRBONS.setParam(QStringLiteral("TIERE_ID"), 5);
    data->TRBONS.open();
    EXPECT_EQ(amount(data->TRBONS, "CREANCE"), Money());
}

// The program and the database prorate the VAT alike, to the cent, ties and credit notes
// included.
TEST_F(Documents, ProgramAndDatabaseProrateTheVatAlike)
{
    // Each case is computed twice, by the C++ function and by the SQL text, from the same amounts.
    // The prorated VAT is the VAT less VAT x discount / base, with that share rounded once: 1.00 x
    // 1.00 / 3.00 is 0.33, which leaves 0.67.
    struct Case {
        const char *vat, *base, *discount, *expected;
    } cases[] = {{"703.70", "3703.71", "200", "665.70"},
                 {"0.01", "1.00", "0.50", "0.00"},    // share 0.005: a whole cent
                 {"-0.01", "-1.00", "-0.50", "0.00"}, // a credit note rounds the same way
                 {"-703.70", "-3703.71", "-200", "-665.70"},
                 {"1.00", "3.00", "1.00", "0.67"},
                 {"98765432.10", "519810000.00", "1234567.89", "98530860.56"},
                 {"190", "0", "50", "190"}, // no base: nothing to prorate
                 {"190", "1000", "0", "190"},
                 // Amounts whose product passes 64 bits: a purchase of 3.6 billion with 2 %,
                 // and the largest amounts a column holds, credit notes included.
                 {"360134506.58", "3609554748.60", "72191094.97", "352931816.45"},
                 {"1899999999999.99", "9999999999999.99", "9876543210987.65", "23456789912.34"},
                 {"-1899999999999.99", "-9999999999999.99", "-123456789012.34", "-1876543210087.65"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vat + std::string(" ") + c.base + " " + c.discount);
        EXPECT_EQ(gc::core::proratedVat(money(c.vat), money(c.base), money(c.discount)), money(c.expected));
        // The SQL text names the columns of a document, so a one-row query supplies them under
        // those names. The casts give each amount the type of a stored one; a bare literal would
        // carry its own scale and the rounding might differ.
        const QString db =
            query(QStringLiteral("SELECT %1 FROM (SELECT CAST(%2 AS NUMERIC(15,2)) AS MONT_TVA,"
                                 " CAST(%3 AS NUMERIC(15,2)) AS MONT_HT_BRUT, CAST(0 AS NUMERIC(15,2))"
                                 " AS MONT_REMISE, CAST(%4 AS NUMERIC(15,2)) AS MONT_ESCOM FROM RDB$DATABASE)")
                      .arg(gc::core::proratedVatSql(), QLatin1String(c.vat), QLatin1String(c.base),
                           QLatin1String(c.discount)));
        EXPECT_EQ(*Money::parse(db), money(c.expected)) << db.toStdString();
    }
}

// A document's figures have one definition: the folder's DOC_TVA and DOC_DUE, which the
// triggers read, the SQL every report writes (proratedVatSql, dueSql, owedSql) and the C++ rule
// of the screens give the same cents, nulls counting as 0.
TEST_F(Documents, TheFiguresOfADocumentAreTheSameInTheFolderTheReportsAndTheProgram)
{
    // The amount due is gross less both discounts, plus the prorated VAT, less ESCTTC, plus the
    // stamp. In the second case that is 1,000 - 100 + 171 - 10 = 1,061. In the third the VAT falls
    // by 1 % to 259,578,000, and 1,366,200,000 + 259,578,000 = 1,625,778,000.
    struct Case {
        const char *gross, *remise, *escom, *tva, *escttc, *timbre, *paid, *due;
    } cases[] = {
        {"1000", "0", "0", "190", "0", "12", "1202", "1202"},
        {"1000", "100", "0", "171", "10", "0", "0", "1061"},
        // A 1 % settlement discount on a large sale: the VAT after it, rounded once.
        {"1380000000", "0", "13800000", "262200000", "0", "0", "1625778000", "1625778000"},
        {"3703.71", "0", "200", "703.70", "0", "0", "0", "4169.41"},
        {"-3703.71", "0", "-200", "-703.70", "0", "0", "0", "-4169.41"},    // a credit note
        {"1", "0", "0.50", "0.01", "0", "0", "0", "0.50"},                  // a share of half a cent
        {"0", "0", "50", "190", "0", "0", "0", "140"},                      // no base: VAT whole
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "300", "0"}, // a payment row
        {"9999999999999.99", "0", "9876543210987.65", "1899999999999.99", "1000", "5", "0", "146913577929.68"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.gross ? c.gross : "null") + " " + (c.escom ? c.escom : "null"));
        // A null must reach the SQL as a typed null, so that its own handling of nulls is tested.
        // The helper below turns the same null into a zero amount for the C++ rule, which takes no
        // nulls here.
        auto lit = [](const char *v) {
            return v ? QStringLiteral("CAST(%1 AS NUMERIC(15,2))").arg(QLatin1String(v))
                     : QStringLiteral("CAST(NULL AS NUMERIC(15,2))");
        };
        auto m = [](const char *v) { return v ? money(v) : Money(); };
        // The row is given the alias R, and the report expressions are asked for with the prefix
        // "R.". This also tests that the prefix reaches each column they name.
        const QString row =
            QStringLiteral("(SELECT %1 AS MONT_HT_BRUT, %2 AS MONT_REMISE, %3 AS MONT_ESCOM, %4 AS MONT_TVA,"
                           " %5 AS ESCTTC, %6 AS TIMBRE, %7 AS MONT_P FROM RDB$DATABASE) R")
                .arg(lit(c.gross), lit(c.remise), lit(c.escom), lit(c.tva), lit(c.escttc), lit(c.timbre), lit(c.paid));
        const Money due = money(c.due);
        EXPECT_EQ(gc::core::dueAmount(m(c.gross), m(c.remise), m(c.escom), m(c.tva), m(c.escttc), m(c.timbre)), due);
        const QString functions =
            query(QStringLiteral("SELECT DOC_DUE(R.MONT_HT_BRUT, R.MONT_REMISE, R.MONT_ESCOM, R.MONT_TVA, R.ESCTTC,"
                                 " R.TIMBRE) FROM ")
                  + row);
        EXPECT_EQ(*Money::parse(functions), due) << functions.toStdString();
        EXPECT_EQ(
            *Money::parse(query(QStringLiteral("SELECT %1 FROM ").arg(gc::core::dueSql(QStringLiteral("R."))) + row)),
            due);
        // What is owed is the amount due less the amount paid. For the payment row, with nothing
        // but 300 paid, it is 0 - 300 = -300.
        EXPECT_EQ(
            *Money::parse(query(QStringLiteral("SELECT %1 FROM ").arg(gc::core::owedSql(QStringLiteral("R."))) + row)),
            due - m(c.paid));
        const Money vat = gc::core::proratedVat(m(c.tva), m(c.gross) - m(c.remise), m(c.escom));
        EXPECT_EQ(*Money::parse(query(QStringLiteral("SELECT DOC_TVA(R.MONT_HT_BRUT, R.MONT_REMISE, R.MONT_ESCOM,"
                                                     " R.MONT_TVA) FROM ")
                                      + row)),
                  vat);
        EXPECT_EQ(*Money::parse(query(
                      QStringLiteral("SELECT %1 FROM ").arg(gc::core::proratedVatSql(QStringLiteral("R."))) + row)),
                  vat);
    }
}

// Documents of the largest amounts a column holds save with their settlement discount, and
// the stored logic counts them to the cent: the prorated VAT (BONS_BU), what the customer owes
// (TR_MAJ_SOLDE, and MAJ_SOLDE_T counting again in full) and a cash purchase's amount paid with
// its stamp. The products of two amounts pass the engine's 64-bit integer.
TEST_F(Documents, DocumentsOfTheLargestAmountsSaveAndCountToTheCent)
{
    setSociete(QStringLiteral("TIMBRE=1, ANNEE=2025"));
    addParty(5, 2);
    addParty(6, 2);
    addParty(7, 1);
    // A stock of a million units lets both sales of 1,000 pass without a stock question, which
    // would fail under the empty prompts.
    addArticle(1, {{QStringLiteral("STOCK_INV"), 1000000}});
    ScriptedPrompts none;
    struct Case {
        int party;
        const char *lineDiscount, *settlement, *vat2, *owed;
    } cases[] = {
        // 1,000 × 8,399,999,999.99 = 8,399,999,999,990.00, VAT 19 % 1,595,999,999,998.10.
        {5, nullptr, "167999999999.80", "1564079999998.14", "9796079999988.34"},
        // The same less 7.5 % on the line: 7,769,999,999,990.75, VAT 1,476,299,999,998.24.
        {6, "7.5", "167999999999.80", "1444379999998.28", "9046379999989.23"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.party);
        Dataset &v = data->VENTES;
        newDocument(v, 1, c.party);
        addLine(data->VEN_LIG, 1, "1000", "8399999999.99");
        // The discount on the line is posted before the document is confirmed, so the header's
        // total and VAT already include it when the settlement discount is prorated.
        if (c.lineDiscount) {
            data->VEN_LIG.edit();
            data->VEN_LIG.fieldByName(QStringLiteral("RMS")).setAsMoney(money(c.lineDiscount));
            ASSERT_TRUE(data->VEN_LIG.post());
        }
        v.edit();
        v.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(money(c.settlement));
        v.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        ASSERT_TRUE(v.post());
        EXPECT_EQ(amount(v, "MONT_TVA2"), money(c.vat2));
        const QString owed = QStringLiteral("SELECT T_CREANCE FROM TIERS WHERE TIERE_ID=%1").arg(c.party);
        EXPECT_EQ(money(query(owed).toLatin1().constData()), money(c.owed));
        // The balance kept by the triggers has just been checked. It is set to 0 before the full
        // recount, so the procedure has to produce the same figure itself and cannot pass by
        // leaving the old one.
        exec(QStringLiteral("UPDATE TIERS SET T_CREANCE=0 WHERE TIERE_ID=%1").arg(c.party));
        exec(QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T(%1)").arg(c.party));
        EXPECT_EQ(money(query(owed).toLatin1().constData()), money(c.owed));
    }
    // A cash purchase of 3,609,554,748.60 (VAT 360,134,506.58) less 2 %: VAT 352,931,816.45,
    // 3,890,295,470.08 and its stamp of 2 %, 77,805,909.40.
    exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, ES, BON_NUM, BON_DATE, TIERE_ID, REG_ID,"
                        " MONT_HT_BRUT, MONT_REMISE, MONT_TVA, MONT_ESCOM, ESCTTC, LIVRED)"
                        " VALUES (GEN_ID(BONS_BON_ID_GEN, 1), 1, 1, 0, 1, 0, 900, CURRENT_DATE, 7, 2,"
                        " 3609554748.60, 0, 360134506.58, 72191094.97, 0, 1)"));
    // The insert gives no amount paid and no stamp, so both must come from the stored logic:
    // 3,890,295,470.08 + 77,805,909.40 = 3,968,101,379.48. Being paid in cash, the purchase must
    // also leave nothing owed to the supplier.
    EXPECT_EQ(money(query(QStringLiteral("SELECT MONT_P FROM BONS WHERE TIERE_ID=7 AND TP=1")).toLatin1().constData()),
              money("3968101379.48"));
    EXPECT_EQ(money(query(QStringLiteral("SELECT TIMBRE FROM BONS WHERE TIERE_ID=7 AND TP=1")).toLatin1().constData()),
              money("77805909.40"));
    EXPECT_EQ(money(query(QStringLiteral("SELECT T_DETTE FROM TIERS WHERE TIERE_ID=7")).toLatin1().constData()),
              Money());
}

// The stamp duty of a cash document, by the brackets from 2025 and as 1 % truncated before.
TEST_F(Documents, CashStampDutyFollowsTheYearAndItsBrackets)
{
    // Before 2025 the duty is 1 % cut to whole units. From 2025 it is 0 up to 300, then at least
    // 5, 1 % up to 30,000, 1.5 % up to 100,000 and 2 % above, to the cent. The bracket's rate
    // applies to the whole amount: 30,000.01 gives 450.00. A negative amount mirrors a positive
    // one, a missing year follows the new brackets, and a rate of 0 gives no duty.
    struct Case {
        const char *amount;
        std::optional<std::int64_t> year;
        const char *rate, *expected;
    } cases[] = {{"12345.67", 2024, "1", "123"},
                 {"-12345.67", 2024, "1", "-123"},
                 {"300.00", 2025, "1", "0"},
                 {"300.01", 2025, "1", "5"},
                 {"28029.38", 2026, "1", "280.29"},
                 {"30000.00", 2026, "1", "300"},
                 {"30000.01", 2026, "1", "450.00"},
                 {"100000.00", 2026, "1", "1500"},
                 {"100000.01", 2026, "1", "2000.00"},
                 {"-400", 2026, "1", "-5"},
                 {"28029.38", std::nullopt, "1", "280.29"},
                 {"28029.38", 2026, "0", "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(gc::core::cashStampDuty(money(c.amount), c.year, money(c.rate)), money(c.expected));
    }
}

// A cash document shows, before it is kept, the stamp, total and amount paid the database then
// stores: at the counter and in a wholesale sale, ordinary and credit note, across the brackets
// and before 2025.
TEST_F(Documents, CashDocumentShowsTheStampItStores)
{
    addParty(5, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    ScriptedPrompts none;
    // The bracket is chosen on the amount with VAT: 300 becomes 357, whose 1 % is raised to 5,
    // 30,000 becomes 35,700 at 1.5 %, or 535.50, and 100,000 becomes 119,000 at 2 %, or 2,380.
    struct Case {
        const char *year, *price; // one unit at `price` before 19 % VAT
        int av;
        const char *stamp;
    } cases[] = {{"2026", "23554.10", 1, "280.29"}, // 28,029.38 with VAT: 1 %, to the cent
                 {"2026", "200", 1, "0"},
                 {"2026", "300", 1, "5"},
                 {"2026", "30000", 1, "535.50"},
                 {"2026", "100000", 1, "2380"},
                 {"2026", "23554.10", -1, "-280.29"},
                 {"2024", "23554.10", 1, "280"}};
    for (Dataset *header : {&data->DETAILS, &data->VENTES}) {
        Dataset &lines = header == &data->DETAILS ? data->DETA_LIG : data->VEN_LIG;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << header->name().toStdString() << " " << c.year << " " << c.price << " " << c.av);
            // The year decides which stamp rule applies, so it is set before the document and its
            // line are made. The wholesale sale gets a customer and the counter sale goes without
            // one.
            setSociete(QStringLiteral("TIMBRE=1, ANNEE=") + QLatin1String(c.year));
            newDocument(*header, c.av, header == &data->VENTES ? 5 : 0);
            addLine(lines, 1, "1", c.price);
            // The payment mode changed back to cash: what the screen shows before "Valider".
            header->edit();
            // Passing through mode 3 clears the cash figures and makes the return to mode 2 a real
            // change, so the stamp below is one the screen has just worked out and not one left by
            // the line's write.
            header->fieldByName(QStringLiteral("REG_ID")).setAsInteger(3);
            header->fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
            // These four amounts are taken while the record is still in edit. After the post the
            // record is read again from the database and compared with them, so screen and stored
            // logic must give the same cents.
            const Money stamp = amount(*header, "TIMBRE"), ttc = amount(*header, "MONT_TTC");
            const Money paid = amount(*header, "MONT_P"), due = amount(*header, "MONT_IP");
            EXPECT_EQ(stamp, money(c.stamp));
            ASSERT_TRUE(header->post());
            header->refreshRecord();
            EXPECT_EQ(amount(*header, "TIMBRE"), stamp);
            EXPECT_EQ(amount(*header, "MONT_TTC"), ttc);
            EXPECT_EQ(amount(*header, "MONT_P"), paid);
            EXPECT_EQ(amount(*header, "MONT_IP"), due);
        }
    }
}

// Each line shows the amount with taxes its document prints: its share of its rate's VAT, the
// VAT rounded once per rate, so that the lines on screen add up to the total; the shares of the
// earlier lines follow when a line is added.
TEST_F(Documents, LinesShowTheAmountWithTaxesTheDocumentPrints)
{
    for (int a = 1; a <= 3; ++a)
        addArticle(a, {{QStringLiteral("STOCK_INV"), 100}});
    ScriptedPrompts none;
    for (Dataset *header : {&data->DETAILS, &data->VENTES}) {
        SCOPED_TRACE(header->name().toStdString());
        Dataset &lines = header == &data->DETAILS ? data->DETA_LIG : data->VEN_LIG;
        newDocument(*header);
        // 1,000.36 with VAT each: 2, 2.5 and 1 unit. Rounded line by line the VAT is 878.46;
        // once on the rate's base 878.47, the cent going to the line of 2.5.
        addLine(lines, 1, "2", "840.64");
        addLine(lines, 2, "2.5", "840.64");
        addLine(lines, 3, "1", "840.64");
        // The reference is the function that gives the printed shares, keyed by line id. The size
        // check ensures one share for each of the three lines before they are compared.
        const auto printed = gc::core::lineTtcShares(side, header->fieldByName(QStringLiteral("BON_ID")).value(),
                                                     QStringLiteral("BONS_LIG"), nullptr);
        ASSERT_EQ(printed.size(), 3u);
        Money sum;
        QStringList shown;
        // The lines are read after the third one was added. The extra cent goes to the second
        // line, 2,101.60 + 399.30 + 0.01 = 2,500.91, so lines entered earlier must show shares
        // worked out again for the whole document.
        for (lines.first(); !lines.eof(); lines.next()) {
            const Money ttc = amount(lines, "Mont_TTC");
            shown << ttc.toFixed(2);
            EXPECT_EQ(ttc, printed.at(lines.fieldByName(QStringLiteral("LIG_ID")).asInteger()));
            sum += ttc;
        }
        EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("2000.72 2500.91 1000.36"));
        // The reason for the rule: the lines must add up to the document, 4,623.52 before tax plus
        // 878.47 of VAT, or 5,501.99. Rounding the VAT line by line would be a cent short.
        EXPECT_EQ(sum, amount(*header, "MONT_HT_BRUT") - amount(*header, "MONT_REMISE") + amount(*header, "MONT_TVA"));
    }
}

TEST_F(Documents, HiddenRepricingFlagPutsTheListPriceBack)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 1000},
                   {QStringLiteral("QPC"), 12},
                   {QStringLiteral("PRIX1"), 90},
                   {QStringLiteral("PRIX2"), 100},
                   {QStringLiteral("PRIX3"), 110}});
    ScriptedPrompts none;
    // Off: the typed price stays.
    newDocument(data->VENTES, 1, 0, 2);
    addLine(data->VEN_LIG, 1, "5", "77");
    EXPECT_EQ(amount(data->VEN_LIG, "PRIX"), money("77"));
    data->RepricingFlag = [] { return true; };
    // With the flag on, a sale takes the price of its category, PRIX2 or PRIX3 here. The counter
    // looks at the quantity instead: 24 is two full cartons of 12 and takes PRIX1, while 5 units
    // take PRIX2.
    struct Case {
        Dataset *lines;
        Dataset *header;
        int cat;
        const char *qty;
        const char *price;
    } cases[] = {{&data->VEN_LIG, &data->VENTES, 2, "5", "100"},   {&data->VEN_LIG, &data->VENTES, 3, "5", "110"},
                 {&data->VEN_LIG, &data->VENTES, 5, "5", "77"},    // no such category: the price stays
                 {&data->DETA_LIG, &data->DETAILS, 1, "24", "90"}, // the counter sells by the carton at PRIX1
                 {&data->DETA_LIG, &data->DETAILS, 1, "5", "100"}, {&data->ANX_LIG, &data->ANNEXE, 1, "5", "90"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines->name().toStdString() << " " << c.cat << " " << c.qty);
        newDocument(*c.header, 1, 0, c.cat);
        addLine(*c.lines, 1, c.qty, "77");
        ASSERT_TRUE(locateLine(*c.lines, 1));
        EXPECT_EQ(amount(*c.lines, "PRIX"), money(c.price));
        // The price field's change handler must be attached again after the rule has written the
        // price. If it stayed detached, prices typed later would no longer run their rules.
        EXPECT_TRUE(c.lines->fieldByName(QStringLiteral("PRIX")).onChange.attached());
    }
}

// ---- Counter sales and annex transfers ----

TEST_F(Documents, CounterTicketIsCashWithItsStamp)
{
    setSociete(QStringLiteral("TIMBRE=1, ANNEE=2024"));
    addArticle(1, {{QStringLiteral("STOCK_INV"), 50}, {QStringLiteral("REPTURE"), 1}});
    newDocument(data->DETAILS);
    ScriptedPrompts prompts;
    // Entered before the blocking setting is switched on. The prompts object already covers this
    // line, so the single warning expected below also shows that this first entry gave none,
    // although the article is marked out of stock.
    addLine(data->DETA_LIG, 1, "10", "100");
    data->DETA_LIG.edit();
    userType = 1;
    data->BlockOutOfStock = 1;
    // The refusal comes from the field's change rule itself: assigning 20 shows the warning and
    // ends the edit, so the line is back at 10 before anything is posted.
    data->DETA_LIG.fieldByName(QStringLiteral("QUANTITE")).setAsInteger(20);
    EXPECT_FALSE(data->DETA_LIG.isEditing()); // blocked: the line is as it was
    EXPECT_EQ(field(data->DETA_LIG, "QUANTITE"), QStringLiteral("10"));
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("ATTENTION: Produit en repture")});
    EXPECT_EQ(field(data->DETAILS, "REG_ID"), QStringLiteral("2"));
    // The ticket took cash mode by default, and its amounts come from the 10 units that stayed:
    // 1,000 plus VAT is 1,190, the stamp is 11.90 cut to 11, and 1,201 is paid.
    EXPECT_EQ(amount(data->DETAILS, "TIMBRE"), money("11")); // 1 % of 1190, truncated
    EXPECT_EQ(amount(data->DETAILS, "MONT_P"), money("1201"));
    EXPECT_EQ(field(data->DETAILS, "SOCIETE"), QStringLiteral("Client Comptoir"));
}

TEST_F(Documents, CounterAndAnnexFreeUnitsTestTheirOwnStock)
{
    // Counter: only the free quantity is held against the stock left; a refusal keeps the line.
    setSociete(QStringLiteral("CALC=0"));
    addArticle(1, {{QStringLiteral("STOCK_INV"), 22}, {QStringLiteral("UG"), 10}});
    newDocument(data->DETAILS);
    {
        ScriptedPrompts prompts;
        freeAnswers = {{true, QString(), QStringLiteral("3")}};
        // The 20 units sold fit in the stock of 22 and leave 2. The 3 free units do not, so a
        // plain message is shown instead of the question, and no free-unit line is written.
        addLine(data->DETA_LIG, 1, "20", "100");
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Quantité En Stock Insufisante")});
    }
    EXPECT_EQ(query(QStringLiteral("SELECT LIST(ST||':'||QUANTITE) FROM BONS_LIG")), QStringLiteral("0:20.00"));
    {
        ScriptedPrompts none;
        freeAnswers = {{true, QString(), QStringLiteral("2")}};
        ASSERT_TRUE(locateLine(data->DETA_LIG, 1));
        // The same quantity typed again with 2 free units fits exactly and brings the stock to 0.
        // The comparison must therefore accept a free quantity equal to what is left.
        typeQuantity(data->DETA_LIG, "20");
    }
    EXPECT_EQ(stock(1), QStringLiteral("0"));

    // Annex: the free units already on the transfer count as available.
    addArticle(2, {{QStringLiteral("STOCK_INV"), 12}, {QStringLiteral("UG"), 10}});
    addParty(7, 0);
    newDocument(data->ANNEXE, 1, 7);
    {
        ScriptedPrompts none;
        freeAnswers = {{true, QString(), QString()}};
        addLine(data->ANX_LIG, 2, "10", "100");
    }
    EXPECT_EQ(stock(2), QStringLiteral("1"));
    ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    // The dialog is refused this time, so the free-unit line keeps its 1 while the ordinary line
    // takes the 12 offered.
    freeAnswers = {{false, QString(), QString()}};
    ASSERT_TRUE(locateLine(data->ANX_LIG, 2));
    typeQuantity(data->ANX_LIG, "15"); // 1 left + the 10 of the line + the free unit
    EXPECT_EQ(prompts.texts(), QStringList {kShort + QStringLiteral("12 ?")});
    EXPECT_EQ(query(QStringLiteral(
                  "SELECT LIST(ST||':'||QUANTITE) FROM (SELECT * FROM BONS_LIG WHERE ART_ID=2 ORDER BY ST)")),
              QStringLiteral("-1:1.00,0:12.00"));
}

// The price below cost is a warning, not a refusal: the 60 typed is kept and posted. 5 units at 60
// make 300, or 357 with VAT, which the other party then owes. The beep goes through the screen
// hooks, so it can be checked without a screen.
TEST_F(Documents, AnnexTransferWarnsOfAPriceBelowCost)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 50}, {QStringLiteral("PMPA"), 80}});
    addParty(7, 0);
    newDocument(data->ANNEXE, 1, 7);
    {
        ScriptedPrompts none;
        addLine(data->ANX_LIG, 1, "5", "100");
    }
    ScriptedPrompts prompts;
    gc::hooks::RecordingScreenHooks screens;
    data->ANX_LIG.edit();
    data->ANX_LIG.fieldByName(QStringLiteral("PRIX")).setAsInteger(60);
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("ATTENTION prix de Vente inferieur au prix d'achats")});
    EXPECT_EQ(screens.calls, QStringList {QStringLiteral("beep")});
    data->ANX_LIG.post();
    EXPECT_EQ(amount(data->ANNEXE, "MONT_HT_BRUT"), money("300"));
    EXPECT_EQ(query(QStringLiteral("SELECT T_CREANCE FROM TIERS WHERE TIERE_ID=7")),
              QStringLiteral("357")); // on credit
    EXPECT_EQ(stock(1), QStringLiteral("45"));
}

// A sale-side line is warned of when its net price (its price less its discount) falls below its
// cost, whether the price or the discount took it there: a 25 % discount on 100.00 for a cost of
// 80.00 is a sale at 75.00. A discount that leaves it above says nothing.
TEST_F(Documents, NetPriceBelowCostIsWarnedOfWhicheverChangeTookItThere)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 500}, {QStringLiteral("PMPA"), 80}});
    addParty(5, 2);
    addParty(7, 0);
    struct Kind {
        const char *name;
        Dataset &header, &lines;
        int party;
    };
    const Kind kinds[] = {{"sale", data->VENTES, data->VEN_LIG, 5},
                          {"counter", data->DETAILS, data->DETA_LIG, 0},
                          {"annex", data->ANNEXE, data->ANX_LIG, 7}};
    // The steps build on each other, as each is posted before the next. Against a cost of 80, the
    // net prices are 90, 75, 100, 85, 76.5 and 63. The fifth step falls below cost through the
    // discount alone, with a price of 85 that had just passed.
    struct Step {
        const char *field, *value;
        bool warned;
    };
    const Step steps[] = {{"RMS", "10", false},  {"RMS", "25", true}, {"RMS", "0", false},
                          {"PRIX", "85", false}, {"RMS", "10", true}, {"PRIX", "70", true}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        newDocument(k.header, 1, k.party);
        {
            ScriptedPrompts none;
            addLine(k.lines, 1, "2", "100");
        }
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(step.field) + "=" + step.value);
            // New prompts for each step, so that a warning given earlier cannot be counted again,
            // and a step that should say nothing is checked against an empty list.
            ScriptedPrompts prompts;
            gc::hooks::RecordingScreenHooks screens;
            k.lines.edit();
            k.lines.fieldByName(QString::fromLatin1(step.field)).setAsMoney(money(step.value));
            EXPECT_EQ(prompts.texts(),
                      step.warned ? QStringList {QStringLiteral("ATTENTION prix de Vente inferieur au prix d'achats")}
                                  : QStringList {});
            k.lines.post();
        }
    }
}

// ---- Purchases and production ----

TEST_F(Documents, PurchaseWithFreeUnitsFeedsTheAverageCost)
{
    addParty(9, 1);
    addArticle(1, {{QStringLiteral("UG"), 25}});
    newDocument(data->ACHATS, 1, 9);
    ScriptedPrompts none;
    freeAnswers = {{true, QString(), QString()}};
    // 25 % of 20 gives 5 free units, so 25 enter the stock for the price of 20. The average cost
    // is 2,000 / 25 = 80, while the document's total still counts the 20 units paid.
    addLine(data->ACH_LIG, 1, "20", "100");
    EXPECT_EQ(shown.at(0).UG, QStringLiteral("5"));
    EXPECT_EQ(stock(1), QStringLiteral("25"));
    EXPECT_EQ(query(QStringLiteral("SELECT PMPA FROM ARTICLES WHERE ART_ID=1")), QStringLiteral("80"));
    EXPECT_EQ(amount(data->ACHATS, "MONT_HT_BRUT"), money("2000"));
}

TEST_F(Documents, PurchasedCompositeComponentsEnterAtTheirCost)
{
    // Components costed 6 and 3, sold at 10 and 4: their purchase lines must carry the cost,
    // which then becomes their average cost.
    addParty(9, 1);
    addArticle(1, {{QStringLiteral("PRIX1"), 10}, {QStringLiteral("PMPA"), 6}, {QStringLiteral("PRIX0"), 6}});
    addArticle(2, {{QStringLiteral("PRIX1"), 4}, {QStringLiteral("PMPA"), 3}, {QStringLiteral("PRIX0"), 3}});
    addArticle(3, {{QStringLiteral("ST"), 5}});
    addComponent(3, 1, "2");
    addComponent(3, 2, "0.5");
    newDocument(data->ACHATS, 1, 9, 1);
    ScriptedPrompts none;
    // 4 composites bring in 8 units at 6 and 2 units at 3, which makes 54, the composite's own
    // line counting for 0. Had the components entered at their selling prices, the total and both
    // average costs would be wrong.
    addLine(data->ACH_LIG, 3, "4", "0", 5);
    EXPECT_EQ(query(QStringLiteral("SELECT LIST(ART_ID||':'||QUANTITE||':'||PRIX||':'||PMPA, ' ') FROM "
                                   "(SELECT * FROM BONS_LIG WHERE ST=0 ORDER BY ART_ID)")),
              QStringLiteral("1:8.00:6.00:6.00 2:2.00:3.00:3.00"));
    EXPECT_EQ(query(QStringLiteral("SELECT LIST(PMPA||'/'||STOCK, ' ') FROM (SELECT * FROM ARTICLES WHERE ART_ID<3 "
                                   "ORDER BY ART_ID)")),
              QStringLiteral("6.00/8.00 3.00/2.00"));
    EXPECT_EQ(amount(data->ACHATS, "MONT_HT_BRUT"), money("54"));
    data->ACHATS.edit();
    data->ACHATS.fieldByName(QStringLiteral("OK")).setAsInteger(1);
    // Mode 1 leaves the purchase unpaid, so confirming it puts the whole 64.26, that is 54 plus 19
    // % VAT, on what is owed to the supplier.
    data->ACHATS.fieldByName(QStringLiteral("REG_ID")).setAsInteger(1);
    data->ACHATS.post();
    EXPECT_EQ(field(data->ACHATS, "BON_NUM"), QStringLiteral("1"));
    EXPECT_EQ(amount(data->ACHATS, "MONT_TTC"), money("64.26"));
    EXPECT_EQ(query(QStringLiteral("SELECT T_DETTE FROM TIERS WHERE TIERE_ID=9")), QStringLiteral("64.26"));
}

// A purchase with AV -1 takes goods out of the stock, so it needs the same question as a sale. 8
// units are returned with 5 in stock, 5 are offered, and accepting them brings the stock to 0 and
// not below.
TEST_F(Documents, PurchaseReturnAsksBeforeTheStockGoesNegative)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 5}});
    newDocument(data->ACHATS, -1);
    ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    addLine(data->ACH_LIG, 1, "8");
    EXPECT_EQ(prompts.texts(), QStringList {kShort + QStringLiteral("5 ?")});
    EXPECT_EQ(stock(1), QStringLiteral("0"));
}

// The product's line drives its components: their quantities follow from it and their prices are
// the articles' average costs. Components added by hand belong to the same document and must
// survive each rebuild, in proportion to the product.
TEST_F(Documents, ProductionRebuildsComponentsFromTheBillOfMaterials)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PMPA"), 10}});
    addArticle(2, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PMPA"), 4}});
    addArticle(3, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("PMPA"), 1}});
    addArticle(4, {{QStringLiteral("ST"), 4}});
    addComponent(4, 1, "2");
    addComponent(4, 2, "0.5");
    newDocument(data->PROD);
    ScriptedPrompts none;
    addLine(data->PROD_LIG, 4, "3", "0", 4);
    const QString rows = QStringLiteral("SELECT LIST(ART_ID||':'||QUANTITE||':'||PRIX, ' ') FROM "
                                        "(SELECT * FROM BONS_LIG WHERE ST=0 ORDER BY ART_ID)");
    EXPECT_EQ(query(rows), QStringLiteral("1:6.00:10.00 2:1.50:4.00"));
    // One product unit costs 2 x 10 + 0.5 x 4.
    EXPECT_EQ(query(QStringLiteral("SELECT PRIX FROM BONS_LIG WHERE ST=4")), QStringLiteral("22"));
    // A component added by hand for the 3 products follows the product quantity.
    ASSERT_TRUE(data->PROD_LIG.locate(QStringLiteral("ART_ID"), Value(4)));
    // Article 3 is not in the bill of materials. Its 3 units for 3 products count as 1 per
    // product, so it becomes 4 and then 5 as the product's quantity changes.
    addLine(data->PROD_IN, 3, "3", "1");
    data->PROD_LIG.locate(QStringLiteral("ART_ID"), Value(4));
    typeQuantity(data->PROD_LIG, "4");
    EXPECT_EQ(query(rows), QStringLiteral("1:8.00:10.00 2:2.00:4.00 3:4.00:1.00"));
    data->PROD_LIG.locate(QStringLiteral("ART_ID"), Value(4));
    typeQuantity(data->PROD_LIG, "5");
    // A second change shows that the ratio is taken from the current quantities each time: working
    // from the first entry, or adding to what is there, would drift away from 5.
    EXPECT_EQ(query(rows), QStringLiteral("1:10.00:10.00 2:2.50:4.00 3:5.00:1.00"));
    EXPECT_EQ(stock(4), QStringLiteral("5"));
    // What counts is the component's final quantity: 5 x 2 = 10 units leave 90. The quantities
    // written before must have been given back to the stock by the rebuilds.
    EXPECT_EQ(stock(1), QStringLiteral("90"));
    // Deleting the product takes its components.
    data->PROD_LIG.locate(QStringLiteral("ART_ID"), Value(4));
    ASSERT_TRUE(data->PROD_LIG.deleteRecord());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG")), QStringLiteral("0"));
}

// A component line takes from the stock, so it asks like a sale line: 10 typed with 6 in stock
// offers 6. The product line has no component of its own here, and therefore raises no question
// that would use up the scripted answer.
TEST_F(Documents, ConsumedComponentAsksForTheStockLeft)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 6}});
    addArticle(4, {{QStringLiteral("ST"), 4}});
    newDocument(data->PROD);
    ScriptedPrompts prompts;
    addLine(data->PROD_LIG, 4, "1", "0", 4);
    prompts.answer(Answer::Yes);
    addLine(data->PROD_IN, 1, "10", "1");
    EXPECT_EQ(prompts.texts(), QStringList {kShort + QStringLiteral("6 ?")});
    EXPECT_EQ(stock(1), QStringLiteral("0"));
}

// ---- Rules left attached ----

TEST_F(Documents, QuantityRuleStaysAttachedWhenAWriteFails)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 10}});
    newDocument(data->VENTES);
    gc::db::Field &q = data->VEN_LIG.fieldByName(QStringLiteral("QUANTITE"));
    ASSERT_TRUE(data->VEN_LIG.insert());
    data->VEN_LIG.fieldByName(QStringLiteral("ART_ID")).setAsInteger(1); // no ST: the write fails
    // Setting the quantity writes the line at once, which is why the database error comes out of
    // the assignment and not out of a later post.
    EXPECT_THROW(q.setAsInteger(2), gc::db::DatabaseError);
    // The rule detaches its handler while it writes. It has to be attached again on the error path
    // too, or the next quantity typed would be taken with no stock check.
    EXPECT_TRUE(q.onChange.attached());
    data->VEN_LIG.cancel();
}

TEST_F(Documents, FreeUnitLineFailuresAreShownNotSwallowed)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}, {QStringLiteral("UG"), 10}});
    newDocument(data->VENTES);
    freeAnswers = {{true, QString(), QString()}};
    {
        ScriptedPrompts none;
        addLine(data->VEN_LIG, 1, "30");
    }
    ASSERT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE ST=-1")), QStringLiteral("1"));
    // From here the database refuses to touch the free-unit line.
    exec(QStringLiteral("CREATE EXCEPTION E_NO_FREE 'ligne gratuite verrouillee'"));
    // The trigger refuses a deletion of the free-unit line or a change of its quantity, and lets
    // other updates of that line pass. Position 99 makes it run after the table's triggers with
    // lower positions, so it compares the final quantity.
    exec(QStringLiteral(
        "CREATE TRIGGER T_NO_FREE FOR BONS_LIG BEFORE UPDATE OR DELETE POSITION 99 AS BEGIN "
        "IF (OLD.ST = -1 AND (DELETING OR NEW.QUANTITE <> OLD.QUANTITE)) THEN EXCEPTION E_NO_FREE; END"));

    // The free-unit write fails: the error is shown and the rule goes on with the sold quantity.
    freeAnswers = {{true, QString(), QString()}};
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    {
        ScriptedPrompts prompts;
        // 40 would raise the free units from 3 to 4, which the trigger refuses. The database's
        // text must reach the user, the sold quantity must still be stored, and the free-unit line
        // must keep its 3.
        typeQuantity(data->VEN_LIG, "40");
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts().value(0).contains(QStringLiteral("ligne gratuite verrouillee")));
    }
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE ST=0")), QStringLiteral("40"));
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE ST=-1")), QStringLiteral("3"));
    // Both handlers are checked because the rule detaches them before writing and left by its
    // error path this time.
    EXPECT_TRUE(data->VEN_LIG.fieldByName(QStringLiteral("QUANTITE")).onChange.attached());
    EXPECT_TRUE(data->VEN_LIG.fieldByName(QStringLiteral("PRIX")).onChange.attached());

    // Its companion cannot go: the ordinary line stays too, and the user is told why.
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    ScriptedPrompts prompts;
    // The two lines are deleted together or not at all. A sold line gone with its free units left
    // behind would give the wrong stock, which must still be 100 - 40 - 3 = 57.
    EXPECT_FALSE(data->VEN_LIG.deleteRecord());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().value(0).contains(QStringLiteral("ligne gratuite verrouillee")));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG")), QStringLiteral("2"));
    EXPECT_EQ(stock(1), QStringLiteral("57"));
}

// ---- Side documents ----

TEST_F(Documents, DeliveryNoteLivesInItsOwnTransactionUntilTheScreenEnds)
{
    addArticle(1, {{QStringLiteral("QPC"), 24}});
    // Used twice, before the rollback and before the commit. An assertion that fails inside a
    // lambda leaves the lambda and not the test, so the checks after each call are what show that
    // the note was entered.
    auto enter = [&] {
        ASSERT_TRUE(data->BLV.insert());
        ASSERT_TRUE(data->BLV.post());
        addLine(data->BLV_LIG, 1, "50", "10");
    };
    enter();
    EXPECT_EQ(field(data->BLV_LIG, "COLIS"), QStringLiteral("2"));
    EXPECT_EQ(field(data->BLV_LIG, "VRAC"), QStringLiteral("2"));
    EXPECT_EQ(amount(data->BLV, "MONT_HT_BRUT"), money("500"));
    // Another screen's post commits the main transaction: the note stays uncommitted.
    newDocument(data->VENTES);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM OTHERS")), QStringLiteral("0"));
    // The rollback must also empty the dataset, not just the database. Otherwise the screen would
    // go on showing a note that does not exist.
    data->rollbackSideDocuments();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM OTHERS")), QStringLiteral("0"));
    EXPECT_TRUE(data->BLV.isEmpty());
    enter();
    data->commitSideDocuments();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM OTHERS_LIG")), QStringLiteral("1"));
}

TEST_F(Documents, DeliveryNoteCartonSplitIsExact)
{
    // The decimals are what matter here: 499.99 in cartons of 250 is 1 and 249.99, not 2 cartons
    // through rounding, and 299.99 in cartons of 300 fills none, so both parts stay blank.
    struct Case {
        int qpc;
        const char *qty;
        const char *colis;
        const char *vrac;
    } cases[] = {{24, "50", "2", "2"},           {24, "48", "2", ""},   {24, "10", "", ""},
                 {250, "499.99", "1", "249.99"}, {250, "500", "2", ""}, {300, "299.99", "", ""},
                 {7, "20.99", "2", "6.99"}};
    ASSERT_TRUE(data->BLV.insert());
    ASSERT_TRUE(data->BLV.post());
    int article = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.qty);
        addArticle(article, {{QStringLiteral("QPC"), c.qpc}});
        addLine(data->BLV_LIG, article, c.qty, "10");
        ASSERT_TRUE(locateLine(data->BLV_LIG, article));
        EXPECT_EQ(field(data->BLV_LIG, "COLIS"), QLatin1String(c.colis));
        EXPECT_EQ(field(data->BLV_LIG, "VRAC"), QLatin1String(c.vrac));
        ++article;
    }
    data->rollbackSideDocuments();
}

TEST_F(Documents, DeliveryNoteStampAndPayment)
{
    // The delivery note's stamp uses the rates 1, 1.5 and 2 %, cut to whole units and without the
    // minimum of 5: 300.01 gives 3. The cut comes after an exact product, so 29,999.99 gives 299
    // and 149,999.99 gives 2,999.
    struct Case {
        const char *base;
        const char *stamp;
    } cases[] = {{"300", "0"},
                 {"300.01", "3"},
                 {"30000", "300"},
                 {"30000.01", "450"},
                 {"100000", "1500"},
                 {"100000.01", "2000"},
                 // The whole part of the exact product: 451.99995 is 451.
                 {"30133.33", "451"},
                 {"66666.66", "999"},
                 {"29999.99", "299"},
                 {"149999.99", "2999"}};
    for (const Case &c : cases)
        EXPECT_EQ(gc::core::deliveryNoteStamp(money(c.base)), money(c.stamp)) << c.base;
    ASSERT_TRUE(data->BLV.insert());
    Dataset &b = data->BLV;
    b.fieldByName(QStringLiteral("MONT_HT_BRUT")).setAsMoney(money("1000"));
    b.fieldByName(QStringLiteral("MONT_TVA")).setAsMoney(money("190"));
    b.fieldByName(QStringLiteral("REG_ID")).setAsInteger(3);
    EXPECT_EQ(amount(b, "MONT_P"), money("1190"));
    // The amount paid cannot be typed over: setting 77 triggers the recomputation, which puts back
    // the total of the mode, 1,190.
    b.fieldByName(QStringLiteral("MONT_P")).setAsInteger(77);
    EXPECT_EQ(amount(b, "MONT_P"), money("1190"));
    b.fieldByName(QStringLiteral("REG_ID")).setAsInteger(1);
    EXPECT_EQ(amount(b, "MONT_P"), Money());
    // ESC is a percentage of the amount before tax, so 10 on 1,000 writes a discount of 100.
    b.fieldByName(QStringLiteral("ESC")).setAsInteger(10);
    EXPECT_EQ(amount(b, "MONT_ESCOM"), money("100"));
    // Cash: the stamp shown right after the switch is 1 % of the amount paid, capped, until the
    // next recomputation applies the brackets.
    b.fieldByName(QStringLiteral("MONT_ESCOM")).clear();
    b.fieldByName(QStringLiteral("MONT_TVA")).setAsInteger(0);
    // With no VAT on the note, the stamp's base is 1,500,000 plus 19 %, or 1,785,000, and its 2 %
    // is 35,700. The amount paid is already 1,535,700, while the stamp first shows 1 % of that
    // amount, 15,357, held at 10,000.
    b.fieldByName(QStringLiteral("MONT_HT_BRUT")).setAsMoney(money("1500000"));
    b.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
    EXPECT_EQ(amount(b, "MONT_P"), money("1535700")); // 19 % VAT counted in the base, not in the total
    EXPECT_EQ(amount(b, "TIMBRE"), money("10000"));
    // The text itself has no bearing on the amounts. Changing any field recomputes the record,
    // which is what replaces the capped stamp with the one from the brackets.
    b.fieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("x"));
    EXPECT_EQ(amount(b, "TIMBRE"), money("35700"));
    b.cancel();
    // A quote's net amount is its total, stamp included once.
    ASSERT_TRUE(data->DEVIS.insert());
    data->DEVIS.fieldByName(QStringLiteral("MONT_HT_BRUT")).setAsMoney(money("1000"));
    data->DEVIS.fieldByName(QStringLiteral("TIMBRE")).setAsMoney(money("10"));
    EXPECT_EQ(amount(data->DEVIS, "MONT_NET"), money("1010"));
    data->DEVIS.cancel();
}

// A delivery note paid at once is paid what its total says, whatever its document discount
// ("Remise Globale"), VAT and stamp duty: the screen's total and the stored amount paid count them
// the same way, cash or not, a credit note and a note without VAT too.
TEST_F(Documents, DeliveryNoteIsPaidWhatItsTotalSays)
{
    addArticle(1, {});
    addArticle(2, {{QStringLiteral("TVA"), 9}});
    addArticle(3, {{QStringLiteral("TVA"), 0}});
    struct Case {
        int mode, av;
        const char *escom, *ttc;
        std::vector<int> articles;
    } cases[] = {
        // 3 x 1,234.57 at 19 % and 0.75 x 1,234.57 less 5 % at 9 %: 4,583.34 before tax, VAT
        // 703.70 + 79.17 = 782.87 less 782.87 x 200 / 4,583.34 = 34.16; stamp 1 % of 5,132.05.
        {2, 1, "200", "5183.05", {1, 2}},
        {3, 1, "200", "5132.05", {1, 2}},
        {2, 1, "0", "5419.21", {1, 2}},      // 5,366.21 and its stamp
        {2, -1, "-200", "-5132.05", {1, 2}}, // a credit note pays back, without stamp
        // No VAT: the stamp's base counts 19 % of 3,703.71 (703.70): 1 % of 4,307.41.
        {2, 1, "100", "3646.71", {3}},
    };
    // Matched by position with the case's articles, not by article id: the first article of a case
    // has 3 units and the second 0.75.
    const char *quantities[] = {"3", "0.75"};
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("mode %1 av %2 escom %3").arg(c.mode).arg(c.av).arg(QLatin1String(c.escom)).toStdString());
        Dataset &b = data->BLV;
        ASSERT_TRUE(b.insert());
        b.fieldByName(QStringLiteral("AV")).setAsInteger(c.av);
        b.fieldByName(QStringLiteral("REG_ID")).setAsInteger(c.mode);
        ASSERT_TRUE(b.post());
        for (size_t i = 0; i < c.articles.size(); ++i) {
            const int a = c.articles[i];
            addLine(data->BLV_LIG, a, quantities[i], "1234.57");
            data->BLV_LIG.edit();
            // The line's rate is set by hand to the rate its article has, and article 2 alone gets
            // the 5 % line discount. The price of 1,234.57 is the same on each line.
            data->BLV_LIG.fieldByName(QStringLiteral("TVA")).setAsInteger(a == 1 ? 19 : a == 2 ? 9 : 0);
            data->BLV_LIG.fieldByName(QStringLiteral("RMS")).setAsMoney(money(a == 2 ? "5" : "0"));
            data->BLV_LIG.post();
        }
        // The document discount is typed once the lines are in, so that the amount paid has to be
        // worked out again from a total that already has its VAT.
        b.edit();
        b.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(money(c.escom));
        ASSERT_TRUE(b.post());
        b.refreshRecord();
        EXPECT_EQ(amount(b, "MONT_TTC"), money(c.ttc)) << amount(b, "MONT_TTC").toShortString().toStdString();
        EXPECT_EQ(amount(b, "MONT_P"), money(c.ttc)) << amount(b, "MONT_P").toShortString().toStdString();
        EXPECT_EQ(amount(b, "MONT_IP"), Money());
        // The total's rows add up: before tax less the discount, the VAT after it, the stamp.
        EXPECT_EQ(amount(b, "MONT_HT") - amount(b, "MONT_ESCOM")
                      + gc::core::proratedVat(amount(b, "MONT_TVA"), amount(b, "MONT_HT"), amount(b, "MONT_ESCOM"))
                      + amount(b, "TIMBRE"),
                  amount(b, "MONT_TTC"));
        // Skipped for the note without VAT. For the others, the VAT shown after the discount must
        // be exactly what is left of the total once the other rows are taken away.
        if (c.articles.size() > 1) {
            EXPECT_EQ(amount(b, "MONT_TVA2"),
                      amount(b, "MONT_TTC") - amount(b, "MONT_HT") + amount(b, "MONT_ESCOM") - amount(b, "TIMBRE"));
        }
        const QString id = field(b, "BON_ID");
        // The note lives in a transaction of its own, so it is committed before the stored amount
        // paid is read through the main one.
        data->commitSideDocuments();
        EXPECT_EQ(*Money::parse(query(QStringLiteral("SELECT MONT_P FROM OTHERS WHERE BON_ID=") + id)), money(c.ttc));
    }
    // The stamp's brackets, the program's and the stored logic's, at their edges.
    for (const char *base : {"300", "300.01", "30000", "30000.01", "100000", "100000.01", "30133.33", "149999.99"}) {
        SCOPED_TRACE(base);
        Dataset &b = data->BLV;
        ASSERT_TRUE(b.insert());
        b.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
        b.fieldByName(QStringLiteral("MONT_HT_BRUT")).setAsMoney(money(base));
        // One cent of VAT and one cent of discount cancel out, so the stamp's base is exactly the
        // figure tested. The VAT must not be 0: a note without any has 19 % added to its base and
        // would miss the edge of the bracket.
        b.fieldByName(QStringLiteral("MONT_TVA")).setAsMoney(money("0.01"));
        b.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(money("0.01"));
        ASSERT_TRUE(b.post());
        b.refreshRecord();
        EXPECT_EQ(amount(b, "MONT_TTC"), money(base) + gc::core::deliveryNoteStamp(money(base)));
        EXPECT_EQ(amount(b, "MONT_P"), amount(b, "MONT_TTC"));
    }
    // The notes of the last loop were posted but not committed, and are dropped here so that none
    // is left pending in the side transaction.
    data->rollbackSideDocuments();
}

// The flag lives in the installation's settings: the switch writes it there and the rule reads it.
TEST_F(Documents, RepricingFlagIsASettingOfTheInstallation)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 1000}, {QStringLiteral("PRIX2"), 100}});
    ScriptedPrompts none;
    // A second connection, opened straight on the installation's settings, shows that the switch
    // really stored the flag and did not just change it in memory.
    Connection params;
    gc::test::openDatabase(params, inst.params());
    // A null would be read as -1, so it cannot be mistaken for the stored 0 that means off.
    auto stored = [&] { return queryText(params, QStringLiteral("SELECT COALESCE(PRIX_AUTO, -1) FROM PARAMS")); };
    EXPECT_EQ(stored(), QStringLiteral("0"));
    EXPECT_FALSE(data->repricingFlagOn());
    // The switch writes 7 for on and 0 for off, and the flag counts as on for 7 alone.
    data->switchRepricingFlag();
    EXPECT_EQ(stored(), QStringLiteral("7"));
    EXPECT_TRUE(data->repricingFlagOn());
    newDocument(data->VENTES, 1, 0, 2);
    addLine(data->VEN_LIG, 1, "5", "77");
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    EXPECT_EQ(amount(data->VEN_LIG, "PRIX"), money("100"));
    data->switchRepricingFlag();
    EXPECT_EQ(stored(), QStringLiteral("0"));
    EXPECT_FALSE(data->repricingFlagOn());
    // Any other stored value is off, and the switch makes it 7.
    gc::test::exec(params, QStringLiteral("UPDATE PARAMS SET PRIX_AUTO = 3"));
    // The 3 was written through the other connection, so the settings dataset must be read again
    // before the rule can see it.
    data->PARAMS.refresh();
    EXPECT_FALSE(data->repricingFlagOn());
    data->switchRepricingFlag();
    EXPECT_EQ(stored(), QStringLiteral("7"));
    params.close();
}

} // namespace
