// The values a right governs, refused at the post of their header or line whatever wrote them:
// every governed column of every dataset the rights cover, written straight through the dataset
// by a user without each right of the rights table; the prices the rules set, which pass; the
// free units of F6 and the confirmation against a stock that may not go below zero.

#include "tests/core/rules/documentrulestest.h"

#include "core/rules/confirmation.h"
#include "core/rules/quantityrule.h"
#include "core/rules/valueguard.h"
#include "core/session/loginstate.h"
#include "core/session/rights.h"

#include <optional>
#include <tuple>

using namespace gc::test;
using gc::core::LineGrid;
using gc::core::UserRights;
using gc::hooks::ScriptedPrompts;

namespace {

constexpr int kArticle = 1;
constexpr int kParty = 5;

// The signed-in user's rights for the scope of a test, the administrator's again after it.
struct SignedIn {
    explicit SignedIn(const UserRights &r) { gc::core::loginState().Rights = r; }
    ~SignedIn() { gc::core::loginState().Rights = UserRights::administrator(); }
};

// A salesperson granted every right column but `zeroed`.
UserRights userWithout(const QString &zeroed)
{
    return UserRights::forUser(gc::core::UserType::Sales, [&](const QString &column) -> std::optional<int> {
        if (column == zeroed)
            return 0;
        for (const gc::core::RightColumn &c : gc::core::rightColumns())
            if (QString::fromLatin1(c.column) == column)
                return c.grants;
        return 1;
    });
}

class ValueGuard : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        DocumentRulesTest::SetUp();
        // Cartons of 12, a price at each level but the third, enough stock for every line.
        addArticle(kArticle, {{QStringLiteral("PRIX0"), 80},
                              {QStringLiteral("PMPA"), 80},
                              {QStringLiteral("PRIX1"), 100},
                              {QStringLiteral("PRIX2"), 90},
                              {QStringLiteral("PRIX4"), 70},
                              {QStringLiteral("QPC"), 12},
                              {QStringLiteral("STOCK_INV"), 100000}});
        addParty(kParty, 3);
    }
    void TearDown() override
    {
        gc::core::loginState().Rights = UserRights::administrator();
        DocumentRulesTest::TearDown();
    }

    static Dataset *headerOf(Dataset &lines)
    {
        return lines.masterSource() ? lines.masterSource()->dataset() : nullptr;
    }

    // A new document of the header's kind, at the first price level, for the customer.
    void newHeader(Dataset &h) { newDocument(h, 1, kParty); }

    // `field` written as it is, its rules resting, then the row posted: whether the post took it.
    static bool writeStraight(Dataset &ds, const QString &field, Money value)
    {
        if (!ds.isEditing())
            ds.edit();
        gc::db::Field &f = ds.fieldByName(field);
        {
            gc::db::HandlerGuard quiet(f.onChange);
            f.setAsMoney(value);
        }
        const bool posted = ds.post();
        if (ds.isEditing())
            ds.cancel();
        return posted;
    }
};

// A value no rule sets for each governed column: a price off the list, a discount, cartons that
// are not the line's quantity.
Money offListValue(const QString &field)
{
    if (field == QLatin1String("PRIX"))
        return money("77");
    if (field == QLatin1String("COLIS") || field == QLatin1String("VRAC"))
        return money("5");
    return money("7");
}

QString refusalOf(const QString &field)
{
    if (field == QLatin1String("PRIX"))
        return gc::core::priceRefusedText();
    if (field == QLatin1String("COLIS") || field == QLatin1String("VRAC"))
        return gc::core::packagesRefusedText();
    return gc::core::discountRefusedText();
}

// Each lock row of the rights table, each header and line dataset of the data module the rights
// cover, each column a right governs there: written straight through the dataset by a user
// without that right, the post is refused with its French message and the stored value stays;
// by a user who has it, the same write is stored.
TEST_F(ValueGuard, EveryGovernedColumnIsRefusedAtThePostWithoutItsRight)
{
    int refused = 0;
    for (const gc::core::RightColumn &row : gc::core::rightColumns()) {
        if (row.lock == gc::core::Lock::None)
            continue;
        const UserRights user = userWithout(QString::fromLatin1(row.column));
        for (Dataset *ds : data->datasets()) {
            const std::optional<LineGrid> side = gc::core::rightsSideOfDataset(*data, *ds);
            if (!side)
                continue;
            const bool lines = ds->findField(QStringLiteral("LIG_ID")) != nullptr;
            const QStringList governed =
                lines ? UserRights::governedLineFields(*side) : UserRights::governedHeaderFields(*side);
            const QStringList locked = lines ? user.lockedLineFields(*side) : user.lockedHeaderFields(*side);
            for (const QString &field : governed) {
                if (!ds->findField(field))
                    continue;
                SCOPED_TRACE(
                    QStringLiteral("%1 %2.%3").arg(QString::fromLatin1(row.column), ds->name(), field).toStdString());
                // The document, and its line at the listed price, entered by an administrator.
                Dataset &h = lines ? *headerOf(*ds) : *ds;
                if (!h.active())
                    h.open();
                newHeader(h);
                if (lines) {
                    if (!ds->active())
                        ds->open();
                    addLine(*ds, kArticle, "1", "100");
                    ASSERT_FALSE(ds->isEmpty());
                }
                const QString stored = ds->fieldByName(field).asString();
                for (const bool withoutTheRight : {true, false}) {
                    const SignedIn signedIn(withoutTheRight ? user : userWithout(QString()));
                    ScriptedPrompts prompts;
                    // A purchase stored with the right makes its price the article's purchase
                    // price: the write refused is never one stored before.
                    const Money value = offListValue(field) + (withoutTheRight ? Money() : money("1"));
                    const bool posted = writeStraight(*ds, field, value);
                    const bool refusedHere = withoutTheRight && locked.contains(field);
                    EXPECT_EQ(posted, !refusedHere) << (withoutTheRight ? "without" : "with") << " the right";
                    if (refusedHere) {
                        ++refused;
                        EXPECT_EQ(prompts.texts(), QStringList {refusalOf(field)});
                        ds->refreshRecord();
                        EXPECT_EQ(ds->fieldByName(field).asString(), stored);
                    }
                }
            }
        }
    }
    // Every governed value of the sales side, the purchases and the counter was refused somewhere.
    EXPECT_GE(refused, 20);
}

// What the rules set passes for a user without "Prix de vente", what a door writes does not:
// each case on a new sale line (or the sale's header) of the article.
TEST_F(ValueGuard, APriceOrDiscountWithoutThePriceRightIsTheRulesOwnOnly)
{
    struct Case {
        const char *what;
        int level;          // the sale's CAT_ID
        const char *column; // written on the line, or on the header for ESC/ESCTTC/MONT_ESCOM
        const char *value;
        bool stored;
        QString refusal; // the box shown when refused
    };
    const Case cases[] = {
        {"the listed price at the level", 1, "PRIX", "100", true, {}},
        {"the listed price at the second level", 2, "PRIX", "90", true, {}},
        {"a price of another level", 1, "PRIX", "90", false, gc::core::priceRefusedText()},
        {"the price raised by 50 %", 1, "PRIX", "150", false, gc::core::priceRefusedText()},
        {"the price reduced by 90 %", 1, "PRIX", "10", false, gc::core::priceRefusedText()},
        {"a price at 0.00 (a level without price)", 3, "PRIX", "0", false, gc::core::zeroPriceRefusedText()},
        {"a line discount", 1, "RMS", "10", false, gc::core::discountRefusedText()},
        {"no line discount", 1, "RMS", "0", true, {}},
        {"the second \"Remise Globale\"", 1, "ESCTTC", "100", false, gc::core::discountRefusedText()},
        {"\"Remise Globale\"", 1, "MONT_ESCOM", "100", false, gc::core::discountRefusedText()},
        {"\"Remise :\"", 1, "ESC", "5", false, gc::core::discountRefusedText()},
    };
    const UserRights user = userWithout(QStringLiteral("ETATCONS"));
    ASSERT_FALSE(user.mayChange(gc::core::EntryValue::Price, LineGrid::Sale));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        newDocument(data->VENTES, 1, kParty, c.level);
        const bool header =
            QByteArray(c.column) == "ESC" || QByteArray(c.column) == "ESCTTC" || QByteArray(c.column) == "MONT_ESCOM";
        const SignedIn signedIn(user);
        ScriptedPrompts prompts;
        Dataset &ds = header ? data->VENTES : data->VEN_LIG;
        bool posted;
        if (header) {
            posted = writeStraight(ds, QString::fromLatin1(c.column), money(c.value));
        } else {
            // A new line as an entry screen writes it, its price or discount as the case says.
            ASSERT_TRUE(ds.insert());
            gc::db::Field &q = ds.fieldByName(QStringLiteral("QUANTITE"));
            gc::db::HandlerGuard quiet(q.onChange);
            ds.fieldByName(QStringLiteral("ART_ID")).setAsInteger(kArticle);
            ds.fieldByName(QStringLiteral("ST")).setAsInteger(0);
            ds.fieldByName(QStringLiteral("PRIX")).setAsMoney(money(c.level == 2 ? "90" : "100"));
            q.setAsMoney(money("1"));
            ds.fieldByName(QString::fromLatin1(c.column)).setAsMoney(money(c.value));
            posted = ds.post();
            if (ds.isEditing())
                ds.cancel();
        }
        EXPECT_EQ(posted, c.stored);
        EXPECT_EQ(prompts.texts(), c.refusal.isEmpty() ? QStringList {} : QStringList {c.refusal});
    }
}

// A line an administrator priced keeps its price when a user without the right changes its
// quantity; a copy of a stored document's prices passes as it is; free units stay at 0.
TEST_F(ValueGuard, WhatTheUserDoesNotWriteIsNotRefused)
{
    newDocument(data->VENTES, 1, kParty, 1);
    addLine(data->VEN_LIG, kArticle, "2", "123.45");
    const SignedIn signedIn(userWithout(QStringLiteral("ETATCONS")));
    ScriptedPrompts prompts;
    typeQuantity(data->VEN_LIG, "3");
    EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QStringLiteral("3"));
    EXPECT_EQ(field(data->VEN_LIG, "PRIX"), QStringLiteral("123.45"));
    {
        const gc::core::CopiedFromStoredDocument copied;
        EXPECT_TRUE(writeStraight(data->VEN_LIG, QStringLiteral("PRIX"), money("111.11")));
    }
    EXPECT_FALSE(writeStraight(data->VEN_LIG, QStringLiteral("PRIX"), money("99.99")));
    EXPECT_EQ(prompts.texts(), QStringList {gc::core::priceRefusedText()});
}

// Without "Colisage" the quantity is typed as ever: the cartons the rule counts from it, or
// none below one carton, are stored.
TEST_F(ValueGuard, CartonsCountedFromTheQuantityPassWithoutThePackagesRight)
{
    newDocument(data->VENTES, 1, kParty, 1);
    addLine(data->VEN_LIG, kArticle, "1", "100");
    const SignedIn signedIn(userWithout(QStringLiteral("EXCEL")));
    ScriptedPrompts prompts;
    for (const auto &[quantity, colis, vrac] : {std::tuple {"30", "2", "6"}, std::tuple {"5", "", ""}}) {
        SCOPED_TRACE(quantity);
        typeQuantity(data->VEN_LIG, quantity);
        data->VEN_LIG.refreshRecord();
        EXPECT_EQ(field(data->VEN_LIG, "QUANTITE"), QLatin1String(quantity));
        EXPECT_EQ(field(data->VEN_LIG, "COLIS"), QLatin1String(colis));
        EXPECT_EQ(field(data->VEN_LIG, "VRAC"), QLatin1String(vrac));
    }
    EXPECT_EQ(prompts.texts(), QStringList {});
}

// F6's free units are checked against the stock as those of a sold quantity: with a negative
// stock forbidden, more than the stock left is refused and nothing is written; allowed, the
// largest number is offered.
TEST_F(ValueGuard, FreeUnitsStayWithinTheStock)
{
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK_INV = 500 WHERE ART_ID = 1"));
    exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(1)"));
    struct Case {
        int calc;         // SOCIETE.CALC
        const char *free; // asked for
        std::optional<QString> given;
        QStringList texts;
    };
    const QString shortText = QStringLiteral("Quantité En Stock Insufisante");
    const Case cases[] = {
        {0, "499", QStringLiteral("499"), {}},
        {0, "500", std::nullopt, {shortText}},
        {0, "2000", std::nullopt, {shortText}},
        {1,
         "2000",
         QStringLiteral("499"),
         {shortText
          + QStringLiteral("\rVoulez vous utiliser la quantité Maximal "
                           "disponible 499 ?")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.free);
        setSociete(QStringLiteral("CALC = %1").arg(c.calc));
        newDocument(data->VENTES, 1, kParty, 1);
        addLine(data->VEN_LIG, kArticle, "1", "100");
        ScriptedPrompts prompts;
        if (c.calc == 1)
            prompts.answer(gc::hooks::Answer::Yes);
        const std::optional<Money> given = gc::core::freeUnitsWithinStock(*data, data->VEN_LIG, money(c.free));
        EXPECT_EQ(given ? std::optional<QString>(given->toShortString()) : std::nullopt, c.given);
        EXPECT_EQ(prompts.texts(), c.texts);
        data->VEN_LIG.first();
        while (!data->VEN_LIG.isEmpty())
            data->VEN_LIG.deleteRecord();
    }
}

// A sale that takes the stock below zero is not confirmed where the folder forbids a negative
// stock, and the box says so; where it allows one, the box says the sale is confirmed.
TEST_F(ValueGuard, ConfirmationStopsBelowZeroWhenTheFolderForbidsIt)
{
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK_INV = 10 WHERE ART_ID = 1"));
    exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(1)"));
    for (const int calc : {0, 1}) {
        SCOPED_TRACE(calc);
        setSociete(QStringLiteral("CALC = %1").arg(calc));
        newDocument(data->VENTES, 1, kParty, 1);
        // Written past the quantity rule, as a line a stock question let through.
        addLine(data->VEN_LIG, kArticle, "1", "100");
        exec(QStringLiteral("UPDATE BONS_LIG SET QUANTITE = 25 WHERE BON_ID = %1")
                 .arg(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger()));
        ScriptedPrompts prompts;
        const bool numbered = gc::core::numberLinesForConfirmation(*data, data->VEN_LIG, {true, true});
        EXPECT_EQ(numbered, calc == 1);
        ASSERT_EQ(prompts.texts().size(), 1);
        const QString text = prompts.texts().constFirst();
        EXPECT_TRUE(text.startsWith(QStringLiteral("ATTENTION: Stock Négatif"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(calc == 1 ? QStringLiteral("Le bon est validé.")
                                            : QStringLiteral("Le bon n'est pas validé.")))
            << text.toStdString();
    }
}

} // namespace
