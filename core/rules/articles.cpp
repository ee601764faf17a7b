// Rules of the article catalogue (ARTICLES), its movement list and party history, composite
// articles (ART_LIG, SUMARTLIG) and initial-stock lines (INV).

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/rules/articles_breakdown.h"
#include "core/rules/composites.h"
#include "core/rules/fields_p.h"
#include "core/rules/shoprows_p.h"
#include "core/schema/columns.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"

#include <QDate>

namespace gc::core {

using gc::Money;
using gc::db::Abort;
using gc::db::Dataset;
using gc::db::DatasetState;
using gc::db::Field;
using gc::db::FieldKind;
using gc::db::HandlerGuard;
using gc::db::Value;
using gc::db::ValueType;
using rules::breakDown;
using rules::breakdownText;
using rules::declared;
using rules::fld;
using rules::num;
using rules::setMoney;
using rules::text;
using rules::val;

namespace {

constexpr int kBarcodeLength = 13;

// The kinds of an article's movements (MVM.TP) that are not a document's kind: the movement
// query numbers the opening stock and the two sides of a production itself.
constexpr int kOpeningStock = 0;
// A production's output is stock coming in and its input is stock going out; MVMCalcFields fills
// its columns on that reading.
constexpr int kProductionOutput = 4;
constexpr int kProductionInput = 5;

QString nth(const char *stem, int n) { return QString::fromLatin1(stem) + QString::number(n); }

// Cost basis "2" puts PRIX0 ahead of PMPA. The callers also check that PRIX0 is positive, and use
// PMPA when it is not.
bool stockOnLastPrice(const TData1 &d) { return Company(d).costBasis().trimmed() == QLatin1String("2"); }

// Article 1234 gives "0000000001234". A longer number is not cut.
QString barcodeOf(std::int64_t artId)
{
    return QString::number(artId).rightJustified(kBarcodeLength, QLatin1Char('0'));
}

// base × (1 + margin / 100)
Money priceFromMargin(Money base, Money margin) { return base * (Money::fromInt(1) + margin / 100); }
// (price / base − 1) × 100
Money marginFromPrice(Money price, Money base) { return (price / base - Money::fromInt(1)) * Money::fromInt(100); }
// value × (1 + rate / 100), the rate a whole percentage
Money withTax(Money value, std::int64_t rate) { return value * (Money::fromInt(1) + Money::fromInt(rate) / 100); }

// Closing first makes the query run again, so that the rows and sums reflect what has just been
// written.
void reopen(Dataset &ds)
{
    ds.close();
    ds.open();
}

} // namespace

// Has to run before the datasets are opened: the kinds of the price columns are set in beforeOpen,
// and rows loaded earlier would have had no calculated values.
void TData1::installArticleRules()
{
    ARTICLES.beforeOpen = [this](Dataset &ds) { ARTICLESBeforeOpen(ds); };
    ARTICLES.onNewRecord = [this](Dataset &ds) { ARTICLESNewRecord(ds); };
    ARTICLES.beforePost = [this](Dataset &ds) { ARTICLESBeforePost(ds); };
    ARTICLES.onCalcFields = [this](Dataset &ds) { ARTICLESCalcFields(ds); };
    ARTICLES.beforeDelete = [this](Dataset &ds) { ARTICLESBeforeDelete(ds); };
    ARTICLES.afterDelete = [this](Dataset &ds) { retireFromShop(FBConnection1, ds, ShopRow::Product); };
    ARTICLES.beforeRefresh = [this](Dataset &ds) { ARTICLESBeforeRefresh(ds); };
    ARTICLES.afterRefresh = [this](Dataset &ds) { ARTICLESAfterRefresh(ds); };

    using FieldHandler = void (TData1::*)(Field &);
    // The position in these arrays is the column number less one, so the handlers must stay in the
    // order 1 to 4.
    const FieldHandler prices[] = {&TData1::ARTICLESPRIX1Change, &TData1::ARTICLESPRIX2Change,
                                   &TData1::ARTICLESPRIX3Change, &TData1::ARTICLESPRIX4Change};
    const FieldHandler margins[] = {&TData1::ARTICLESMARGE1Change, &TData1::ARTICLESMARGE2Change,
                                    &TData1::ARTICLESMARGE3Change, &TData1::ARTICLESMARGE4Change};
    for (int n = 1; n <= 4; ++n) {
        Field &price = declared(ARTICLES, nth("PRIX", n));
        Field &margin = declared(ARTICLES, nth("MARGE", n));
        price.setDisplayFormat(gc::kAmountMask.toString());
        margin.setDisplayFormat(gc::kAmountMask.toString());
        // The handler pointer is copied into the lambda, because the arrays are locals that are
        // gone once this method returns.
        price.onChange = [this, h = prices[n - 1]](Field &f) { (this->*h)(f); };
        margin.onChange = [this, h = margins[n - 1]](Field &f) { (this->*h)(f); };
    }
    declared(ARTICLES, tbl::Articles::StockInv).onChange = [this](Field &f) { ARTICLESSTOCK_INVChange(f); };
    declared(ARTICLES, tbl::Articles::PrixInv).onChange = [this](Field &f) { ARTICLESPRIX_INVChange(f); };

    MVM.onCalcFields = [this](Dataset &ds) { MVMCalcFields(ds); };
    ART_TR.onCalcFields = [this](Dataset &ds) { ART_TRCalcFields(ds); };

    // Stops a component line before it is begun; ART_LIGBeforePost makes the same check when the
    // line is written.
    ART_LIG.beforeInsert = [this](Dataset &) {
        if (!componentsCanBeAdded(*this))
            throw Abort();
    };
    ART_LIG.onNewRecord = [this](Dataset &ds) { ART_LIGNewRecord(ds); };
    ART_LIG.onCalcFields = [this](Dataset &ds) { ART_LIGCalcFields(ds); };
    ART_LIG.beforePost = [this](Dataset &ds) { ART_LIGBeforePost(ds); };
    ART_LIG.afterPost = [this](Dataset &ds) { ART_LIGAfterPost(ds); };
    ART_LIG.afterDelete = [this](Dataset &ds) { ART_LIGAfterDelete(ds); };
    ART_LIG.afterOpen = [this](Dataset &ds) { ART_LIGAfterOpen(ds); };
    ART_LIG.afterClose = [this](Dataset &ds) { ART_LIGAfterClose(ds); };
    SUMARTLIG.onCalcFields = [this](Dataset &ds) { SUMARTLIGCalcFields(ds); };

    INV.onCalcFields = [this](Dataset &ds) { INVCalcFields(ds); };
    INV.onNewRecord = [this](Dataset &ds) { INVNewRecord(ds); };
    declared(INV, tbl::BonsLig::Quantite).onChange = [this](Field &f) { INVQUANTITEChange(f); };
    declared(INV, tbl::BonsLig::Colis).onChange = [this](Field &f) { INVCOLISChange(f); };
    // Cartons and loose units share one handler, as the quantity is always worked out from both.
    declared(INV, tbl::BonsLig::Vrac).onChange = [this](Field &f) { INVCOLISChange(f); };
}

// ---------------------------------------------------------------------------------------------
// ARTICLES
// ---------------------------------------------------------------------------------------------

Money TData1::ArticleCostBase() const
{
    // The result can be zero when neither price is known, so a caller that divides by it has to
    // test it first, as priceTyped does.
    const Money prix0 = num(ARTICLES, tbl::Articles::Prix0);
    if (stockOnLastPrice(*this) && prix0 > Money())
        return prix0;
    return num(ARTICLES, tbl::Articles::Pmpa);
}

void TData1::ARTICLESBeforeOpen(Dataset &ds)
{
    for (int n = 1; n <= 4; ++n)
        ds.fieldByName(nth("PRIX", n)).setDisplayLabel(Company(*this).priceCaption(n));

    // The kinds must be settled before the open, since they decide which columns are loaded from
    // the query and which are computed per row. The mode is kept for ARTICLESNewRecord and
    // ARTICLESCalcFields, so a changed setting takes effect at the next open.
    ArticlePriceMode = setArticlePriceKinds(ds);
}

int TData1::setArticlePriceKinds(Dataset &ds) const
{
    // Which of the price and margin columns are the article's own data and which are derived.
    int mode = Company(*this).priceMode();
    // A setting out of range counts as mode 0, where prices and margins are both stored.
    if (mode < 0 || mode > 2)
        mode = 0;
    for (int n = 1; n <= 4; ++n) {
        Field &price = ds.fieldByName(nth(tbl::Barres::Prix, n));
        Field &margin = ds.fieldByName(nth("MARGE", n));
        // Mode 1 stores the margins and derives the prices from them; mode 2 derives both, the
        // margins coming from the company settings.
        const bool priceDerived = mode >= 1;
        const bool marginDerived = mode == 2;
        price.setKind(priceDerived ? FieldKind::Calculated : FieldKind::Data);
        margin.setKind(marginDerived ? FieldKind::Calculated : FieldKind::Data);
        // A calculated column has no query column to take its type from, so the type is given
        // here.
        if (priceDerived)
            price.setDataType(ValueType::Money);
        if (marginDerived)
            margin.setDataType(ValueType::Money);
    }
    return mode;
}

void TData1::ARTICLESNewRecord(Dataset &ds)
{
    fld(ds, tbl::Articles::Tva).setAsInteger(Company(*this).defaultVatRate());
    // ART_ID must already have its value at this point, since the reference and the barcode are
    // both made from it.
    const std::int64_t id = fld(ds, tbl::Articles::ArtId).asInteger();
    fld(ds, tbl::Articles::Refer).setAsString(QString::number(id));
    fld(ds, tbl::Articles::Barres).setAsString(barcodeOf(id));
    fld(ds, "ST").setAsInteger(code(ArticleType::Simple));
    fld(ds, tbl::Articles::StockInv).setAsMoney(Money());
    if (ArticlePriceMode > 0) {
        for (int n = 1; n <= 4; ++n) {
            Field &margin = ds.fieldByName(nth("MARGE", n));
            // Only mode 1 gets through: there the margins are stored and start from the company's
            // defaults. In mode 2 they are calculated, and deriveArticlePrices fills them.
            if (margin.isStored())
                margin.setValue(Company(*this).value(Company::marginSetting(n)));
        }
    }
}

// Completes the reference and barcode, then looks for the barcode among those already in use. A
// barcode shorter than 13 characters is padded, "12345" becoming "0000000012345"; a longer one is
// kept as typed.
void TData1::ARTICLESBeforePost(Dataset &ds)
{
    const std::int64_t id = fld(ds, tbl::Articles::ArtId).asInteger();
    if (text(ds, tbl::Articles::Refer).isEmpty())
        fld(ds, tbl::Articles::Refer).setAsString(QString::number(id));
    QString barcode = text(ds, "BARRES");
    if (barcode.isEmpty())
        fld(ds, tbl::Articles::Barres).setAsString(barcodeOf(id));
    else if (barcode.size() < kBarcodeLength)
        fld(ds, tbl::Articles::Barres).setAsString(barcode.rightJustified(kBarcodeLength, QLatin1Char('0')));
    // Read again so that the lookup uses the padded form, the one that will be stored.
    barcode = text(ds, "BARRES");

    VBAR.close();
    VBAR.setParam(QStringLiteral("BARRES"), barcode);
    VBAR.open();
    const bool exists = !VBAR.isEmpty();
    VBAR.close();
    // Asked on an insert only, because in an edit the lookup can find the article's own row. A
    // duplicate is allowed once the user confirms it; a refusal aborts the post.
    if (ds.state() == DatasetState::Insert && exists
        && !gc::hooks::askDestructive(QStringLiteral("Ce Code Barre existe déja voulez vous continuer")))
        throw Abort();
}

// Fills the derived columns of the row `ds` stands on. In mode 2 the margins are set first, since
// the price loop reads them back. With a base of 200 and a margin of 25 the price is 250. Mode 0
// changes nothing.
void TData1::deriveArticlePrices(Dataset &ds, int mode) const
{
    const Money pmpa = num(ds, tbl::Articles::Pmpa);
    const Money prix0 = num(ds, tbl::Articles::Prix0);
    const bool onLastPrice = stockOnLastPrice(*this);
    if (mode == 2) {
        for (int n = 1; n <= 4; ++n) {
            const Value def = Company(*this).value(Company::marginSetting(n));
            if (!def.isNull())
                ds.fieldByName(nth("MARGE", n)).setValue(def);
        }
    }
    if (mode > 0) {
        // Without a positive cost there is no base, and the prices are left unset rather than
        // shown as 0.
        std::optional<Money> base;
        if (onLastPrice && prix0 > Money())
            base = prix0;
        else if (pmpa > Money())
            base = pmpa;
        if (base) {
            for (int n = 1; n <= 4; ++n) {
                const Field &margin = ds.fieldByName(nth("MARGE", n));
                if (margin.isNull())
                    continue;
                const Money m = margin.asMoney();
                Field &price = ds.fieldByName(nth(tbl::Barres::Prix, n));
                // A zero margin sells at the base itself; a null or negative margin sets no price.
                if (m == Money())
                    price.setAsMoney(*base);
                else if (m > Money())
                    price.setAsMoney(priceFromMargin(*base, m));
            }
        }
    }
}

// Several steps read what an earlier one has set: the tax block needs the prices and the VPMPA_RMS
// and VPRIX0_RMS values, Colis2 needs Colis, and Marge_PH needs PrixPharm. Keep their order when
// adding a column.
void TData1::ARTICLESCalcFields(Dataset &ds)
{
    const Money qpc = num(ds, tbl::Articles::Qpc);
    const Money stock = num(ds, tbl::Articles::Stock);
    const Money pmpa = num(ds, tbl::Articles::Pmpa);
    const Money prix0 = num(ds, tbl::Articles::Prix0);
    const bool onLastPrice = stockOnLastPrice(*this);

    // Derived prices.
    fld(ds, "DESIGN3")
        .setAsString(qpc > Money::fromInt(1)
                         ? text(ds, tbl::Articles::Design) + QStringLiteral(" /") + qpc.toShortString()
                         : text(ds, tbl::Articles::Design));
    // The last price when there is a positive one, otherwise the average, whatever the cost basis.
    fld(ds, "PRIX00").setValue(prix0 > Money() ? val(ds, tbl::Articles::Prix0) : val(ds, tbl::Articles::Pmpa));
    deriveArticlePrices(ds, ArticlePriceMode);

    // Stock breakdown.
    if (stock <= Money())
        fld(ds, "DISP").setAsString(QStringLiteral("ND"));
    // Only simple articles are broken down into cartons; for the other types these columns are not
    // set.
    if (fromCode<ArticleType>(val(ds, "ST").toInt()) == ArticleType::Simple) {
        if (qpc >= Money::fromInt(1)) {
            const auto b = breakDown(stock, qpc);
            setMoney(ds, "Colis", b.whole);
            setMoney(ds, "Vrac", b.rest);
            const auto inv = breakDown(num(ds, tbl::Articles::StockInv), qpc);
            setMoney(ds, "Colis_Inv", inv.whole);
            setMoney(ds, "Vrac_Inv", inv.rest);
            fld(ds, "CARTON").setAsString(breakdownText(b, qpc));
            // Reads "3+5" for three cartons and five loose units, "3" when nothing is loose, and
            // is not set below one full carton.
            if (inv.whole > Money()) {
                QString t = inv.whole.toShortString();
                if (inv.rest > Money())
                    t += QStringLiteral("+") + inv.rest.toShortString();
                fld(ds, "CARTON_INV").setAsString(t);
            }
        }
        const Money qpp = num(ds, tbl::Articles::Qpp);
        if (qpp >= Money::fromInt(1)) {
            // The second level groups the cartons just counted, not the units, so it has to follow
            // the Colis assignment.
            const auto b = breakDown(num(ds, "Colis"), qpp);
            setMoney(ds, "Colis2", b.whole);
            setMoney(ds, "Vrac2", b.rest);
            fld(ds, "CARTON2").setAsString(breakdownText(b, qpp));
        }
    }
    const Money ug = num(ds, tbl::Articles::Ug);
    // Turns a rate added on top of 100 into its share of the total: 25 gives 2500 / 125 = 20.
    setMoney(ds, "TUG", ug * Money::fromInt(100) / (Money::fromInt(100) + ug));
    // QPC is the divisor, hence the test. POID counts for QPC units: a POID of 10 with a stock of
    // 36 and a QPC of 12 gives 30, rounded to a whole number.
    if (qpc > Money())
        setMoney(ds, "POIDTOTAL", (num(ds, tbl::Articles::Poid) * stock / qpc).roundedHalfEven(0));
    const Money pmpaRms = num(ds, tbl::Articles::PmpaRms);
    // Set only when it differs from the plain cost, so the column has a value just where there is
    // a second figure to show.
    if (pmpaRms > Money() && pmpaRms != pmpa)
        setMoney(ds, "VPMPA_RMS", pmpaRms);
    const Money prix0Rms = num(ds, tbl::Articles::Prix0Rms);
    if (prix0Rms > Money() && prix0Rms != prix0)
        setMoney(ds, "VPRIX0_RMS", prix0Rms);

    // Prices including tax.
    const std::int64_t tva = val(ds, "TVA").toInt();
    if (tva >= 1) {
        setMoney(ds, "PMPA_TTC", withTax(pmpa, tva));
        setMoney(ds, "PRIX0_TTC", withTax(prix0, tva));
        for (int n = 1; n <= 4; ++n)
            ds.fieldByName(nth(tbl::Barres::Prix, n) + QStringLiteral("_TTC"))
                .setAsMoney(withTax(ds.fieldByName(nth(tbl::Barres::Prix, n)).asMoney(), tva));
    } else {
        // Without VAT the two cost columns take the RMS figures instead, and are not set when
        // there are none. The four selling prices get no _TTC value in this branch.
        if (num(ds, "VPMPA_RMS") > Money())
            setMoney(ds, "PMPA_TTC", num(ds, "VPMPA_RMS"));
        if (num(ds, "VPRIX0_RMS") > Money())
            setMoney(ds, "PRIX0_TTC", num(ds, "VPRIX0_RMS"));
    }

    // Pharmacy margins from the public price.
    const Money ppa = num(ds, tbl::Articles::Ppa);
    // The bounds belong to different sides: 100 still gives 50 and 150 still gives 33, but 200
    // already gives 20. A price of zero or less has no bracket, and so no pharmacy price.
    std::optional<int> bracket;
    if (ppa > Money() && ppa <= Money::fromInt(100))
        bracket = 50;
    else if (ppa > Money::fromInt(100) && ppa <= Money::fromInt(150))
        bracket = 33;
    else if (ppa > Money::fromInt(150) && ppa < Money::fromInt(200))
        bracket = 25;
    else if (ppa >= Money::fromInt(200))
        bracket = 20;
    if (bracket)
        fld(ds, "MgPharm").setAsInteger(*bracket);
    // Takes the bracket's margin back out of the public price: 90 falls in the 50 bracket and
    // gives 90 / 1.5 = 60.
    if (pmpa > Money() && bracket)
        setMoney(ds, "PrixPharm", ppa / (Money::fromInt(1) + Money::fromInt(*bracket) / 100));
    const Money pharmBase = onLastPrice && prix0 > Money() ? prix0 : pmpa;
    const Money prixPharm = num(ds, "PrixPharm");
    // The base is a divisor, and without a pharmacy price the margin would mean nothing. A price
    // of 60 over a base of 48 gives 25.
    if (pharmBase != Money() && prixPharm != Money())
        setMoney(ds, "Marge_PH", marginFromPrice(prixPharm, pharmBase));
}

namespace {

// A typed price gives its margin over the cost base (manual mode only).
void priceTyped(TData1 &d, int n)
{
    Field &price = d.ARTICLES.fieldByName(nth("PRIX", n));
    // In modes 1 and 2 the price is calculated from the margin, so working the margin out from it
    // would run in a circle.
    if (!price.isStored())
        return;
    Field &margin = d.ARTICLES.fieldByName(nth("MARGE", n));
    // Without the guard, setting the margin would call marginTyped, which would rewrite the price
    // the user is typing.
    HandlerGuard quiet(margin.onChange);
    // Zero is the answer when the cost base or the price is missing; the division below is then
    // skipped. Otherwise a price of 100 over a base of 80 gives a margin of 25.
    margin.setAsMoney(Money());
    const Money base = d.ArticleCostBase();
    const Money p = price.asMoney();
    if (base != Money() && p != Money())
        margin.setAsMoney(marginFromPrice(p, base));
}

// A typed margin gives its price; no price without a positive margin (manual mode only).
void marginTyped(TData1 &d, int n)
{
    Field &price = d.ARTICLES.fieldByName(nth("PRIX", n));
    if (!price.isStored())
        return;
    const Money m = d.ARTICLES.fieldByName(nth("MARGE", n)).asMoney();
    // The reverse of the guard in priceTyped: the price set here must not recompute the margin
    // just typed. A margin of 25 over a base of 80 gives 100, and with no cost base the price
    // comes out as 0, not empty.
    HandlerGuard quiet(price.onChange);
    if (m > Money())
        price.setAsMoney(priceFromMargin(d.ArticleCostBase(), m));
    else
        price.clear();
}

} // namespace

void TData1::ARTICLESPRIX1Change(Field &) { priceTyped(*this, 1); }
void TData1::ARTICLESPRIX2Change(Field &) { priceTyped(*this, 2); }
void TData1::ARTICLESPRIX3Change(Field &) { priceTyped(*this, 3); }
void TData1::ARTICLESPRIX4Change(Field &) { priceTyped(*this, 4); }
void TData1::ARTICLESMARGE1Change(Field &) { marginTyped(*this, 1); }
void TData1::ARTICLESMARGE2Change(Field &) { marginTyped(*this, 2); }
void TData1::ARTICLESMARGE3Change(Field &) { marginTyped(*this, 3); }
void TData1::ARTICLESMARGE4Change(Field &) { marginTyped(*this, 4); }

// Carries a change of the opening stock into the current stock. On a new article both are equal.
// On an existing one the movements are kept: with a stock of 50, of which 20 opening, typing 30
// gives 50 - 20 + 30 = 60. The old values are used for both, so typing several times in one edit
// does not add up.
void TData1::ARTICLESSTOCK_INVChange(Field &sender)
{
    Dataset &ds = sender.dataset();
    if (ds.state() == DatasetState::Insert) {
        fld(ds, tbl::Articles::Stock).setAsMoney(sender.asMoney());
    } else if (ds.state() == DatasetState::Edit) {
        const Money before = fld(ds, tbl::Articles::Stock).oldValue().toMoney();
        const Money initialBefore = sender.oldValue().toMoney();
        fld(ds, tbl::Articles::Stock).setAsMoney(before - initialBefore + sender.asMoney());
    }
}

void TData1::ARTICLESPRIX_INVChange(Field &sender)
{
    Dataset &ds = sender.dataset();
    if (!ds.isEditing())
        return;
    // The opening price only fills a cost that is still zero; a cost already known, from purchases
    // for instance, is kept.
    if (num(ds, tbl::Articles::Pmpa) == Money())
        fld(ds, tbl::Articles::Pmpa).setValue(sender.value());
    if (num(ds, tbl::Articles::Prix0) == Money())
        fld(ds, tbl::Articles::Prix0).setValue(sender.value());
}

void TData1::ARTICLESBeforeDelete(Dataset &ds)
{
    // Every line that names the article, in any period, documents, side documents and web
    // orders alike: such an article is kept.
    gc::db::Statement count(FBConnection1);
    // RDB$DATABASE has a single row, so the three counts come back as one total. The parameter
    // appears three times but is set once.
    count.setSql(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM BONS_LIG WHERE ART_ID=:ART_ID)"
                       " + (SELECT COUNT(*) FROM OTHERS_LIG WHERE ART_ID=:ART_ID)"
                       " + (SELECT COUNT(*) FROM WEB_ORDER_ITEMS WHERE PRODUCT_ID=:ART_ID) FROM RDB$DATABASE"));
    count.setParam(QStringLiteral("ART_ID"), fld(ds, tbl::Articles::ArtId).value());
    if (count.scalar().toInt() > 0) {
        gc::hooks::showNotice(QStringLiteral("OPERATION IMPOSSIBLE AVANT CLOTURE\r\r        "
                                             "Cet Article a Un ou Plusieurs mouvements"));
        // The abort stops the delete, so the afterDelete step for the shop does not run for an
        // article that is kept.
        throw Abort();
    }
    // Its shop product goes with it once the row is deleted.
    noteShopRow(ds, fld(ds, tbl::Articles::ArtId).value());
}

// Remembers the current article so that ARTICLESAfterRefresh can return to it; 0 stands for an
// empty list, where there is nothing to find again.
void TData1::ARTICLESBeforeRefresh(Dataset &ds)
{
    SavedArtId = ds.isEmpty() ? 0 : int(fld(ds, tbl::Articles::ArtId).asInteger());
}

void TData1::ARTICLESAfterRefresh(Dataset &ds)
{
    if (SavedArtId != 0)
        ds.locate(tbl::BonsLig::ArtId, SavedArtId);
}

// ---------------------------------------------------------------------------------------------
// Movement list and party history
// ---------------------------------------------------------------------------------------------

void TData1::MVMCalcFields(Dataset &ds)
{
    // Number and date are copied for display first, so that the opening stock can replace them
    // without touching the row's own columns.
    fld(ds, "BON_NUM2").setValue(val(ds, "BON_NUM"));
    fld(ds, "BON_DATE2").setValue(val(ds, tbl::BonsLig::BonDate));
    // A null quantity stays null and shows as blank, not as 0.
    const Value quantity =
        val(ds, tbl::BonsLig::Quantite).isNull() ? Value() : Value(val(ds, tbl::BonsLig::Quantite).toDouble());
    Field &operation = fld(ds, "operation");
    Field &in = fld(ds, "entree");
    Field &out = fld(ds, "sortie");
    // Puts the quantity in the incoming or outgoing column according to the kind of movement.
    // Purchases and sales are captioned with the party's name, the other kinds with a fixed text.
    // An unknown kind keeps only the copied number and date.
    switch (val(ds, tbl::BonsLig::Tp).toInt()) {
    case kOpeningStock: {
        fld(ds, "BON_NUM2").clear();
        const Company company(*this);
        // The opening stock comes from no document, so it is dated 1 January of the fiscal year,
        // or left without a date when ANNEE is not set.
        fld(ds, "BON_DATE2")
            .setAsDate(company.isSet(CompanySetting::ANNEE) ? QDate(company.fiscalYear(), 1, 1) : QDate());
        operation.setAsString(QStringLiteral("Stock Initiale"));
        in.setValue(quantity);
        out.clear();
        break;
    }
    case code(DocKind::Purchase):
        operation.setAsString(text(ds, "SOCIETE"));
        in.setValue(quantity);
        out.clear();
        break;
    case code(DocKind::Sale):
        operation.setAsString(text(ds, "SOCIETE"));
        out.setValue(quantity);
        in.clear();
        break;
    case code(DocKind::Counter):
        operation.setAsString(QStringLiteral("Sorties Détails"));
        out.setValue(quantity);
        break;
    case kProductionOutput:
        operation.setAsString(QStringLiteral("ENTREE PRODUCTION"));
        in.setValue(quantity);
        break;
    case kProductionInput:
        operation.setAsString(QStringLiteral("SORTIE PRODUCTION"));
        out.setValue(quantity);
        break;
    default: break;
    }
}

void TData1::ART_TRCalcFields(Dataset &ds)
{
    const Money prix = num(ds, tbl::BonsLig::Prix);
    const Money quantity = num(ds, tbl::BonsLig::Quantite);
    const Money rms = num(ds, tbl::BonsLig::Rms);
    const std::int64_t tva = val(ds, "TVA").toInt();
    // For a price of 100, a quantity of 3, a discount of 10 and VAT of 19: PRIX_HT is 90 and
    // PRIX_TTC 107.10, then the line gives 300 gross, 30 discount, 270 net and 51.30 VAT.
    const Money prixHt = prix * (Money::fromInt(1) - rms / 100);
    setMoney(ds, "PRIX_HT", prixHt);
    setMoney(ds, "PRIX_TTC", withTax(prixHt, tva));
    const Money brut = prix * quantity;
    const Money montRms = brut * rms / 100;
    const Money ht = brut - montRms;
    const Money montTva = ht * Money::fromInt(tva) / 100;
    setMoney(ds, "MONT_HT_BRUT", brut);
    setMoney(ds, "MONT_RMS", montRms);
    setMoney(ds, "MONT_HT", ht);
    setMoney(ds, "MONT_TVA", montTva);
    const Money escom = num(ds, "MONT_ESCOM");
    // MONT_ESCOM lowers the VAT in proportion to its share of the discounted amount. With VAT of
    // 51.30, 300 gross, a MONT_REMISE of 30 and a MONT_ESCOM of 27, it becomes 51.30 - 51.30 / 270
    // * 27 = 46.17.
    const Money tva2 = escom == Money() ? montTva : montTva - montTva / (brut - num(ds, "MONT_REMISE")) * escom;
    setMoney(ds, "MONT_TVA2", tva2);
    // Only one of the two columns is set on a row, so that purchases and sales can be totalled
    // apart.
    setMoney(ds, fromCode<DocKind>(val(ds, "TP").toInt()) == DocKind::Purchase ? "Mont_TTC_A" : "Mont_TTC_V",
             ht + tva2);
    // The designation typed on the line wins over the article's own.
    const QString own = val(ds, tbl::BonsLig::Design2).toString();
    ds.fieldByName(tbl::Articles::Design).setAsString(own.isEmpty() ? val(ds, "DESIGN1").toString() : own);
    const Money qpc = num(ds, tbl::Articles::Qpc);
    if (qpc >= Money::fromInt(1)) {
        const auto b = breakDown(quantity, qpc);
        setMoney(ds, "Colis", b.whole);
        setMoney(ds, "Vrac", b.rest);
        fld(ds, "CARTON").setAsString(breakdownText(b, qpc));
    }
}

// ---------------------------------------------------------------------------------------------
// Composite articles
// ---------------------------------------------------------------------------------------------

namespace {

// The sums of the components written into the composite or finished article.
void rollUp(TData1 &d, const Value &artId)
{
    Dataset &a = d.ARTICLES;
    // Goes on only when ARTICLES stands on the very article whose components changed; otherwise
    // the sums would be written into another one.
    if (!a.active() || a.isEmpty() || artId.isNull() || fld(a, tbl::Articles::ArtId).asInteger() != artId.toInt())
        return;
    const ArticleType st = fromCode<ArticleType>(fld(a, tbl::Articles::St).asInteger());
    if (st != ArticleType::Finished && st != ArticleType::Composite)
        return; // nothing of another article type follows its components
    // The sums are read as they stand, so each caller reopens SUMARTLIG first.
    Dataset &sum = d.SUMARTLIG;
    a.edit();
    setMoney(a, tbl::Articles::Pmpa, num(sum, tbl::Articles::Pmpa));
    setMoney(a, tbl::Articles::Prix0, num(sum, tbl::Articles::Prix0));
    if (st == ArticleType::Composite) {
        // Derived prices (price modes 1 and 2) are never stored: only stored ones are written.
        for (const char *p : {tbl::Articles::Prix1, tbl::Articles::Prix2})
            if (fld(a, p).isStored())
                setMoney(a, p, num(sum, p));
    }
    a.post();
    // The row is already posted, so a failed reread is ignored.
    try {
        a.refreshRecord();
    } catch (const gc::db::Error &) { }
}

} // namespace

// More than a test: a refusal shows its own message, so callers have only to abort.
bool componentsCanBeAdded(TData1 &d)
{
    if (d.ARTICLES.state() != gc::db::DatasetState::Insert)
        return true;
    gc::hooks::showError(QStringLiteral("Enregistrez d'abord l'article : ses composants s'ajoutent à sa fiche "
                                        "enregistrée."));
    return false;
}

void TData1::ART_LIGNewRecord(Dataset &ds)
{
    // With no current article the line gets a null ART_ID, which rollUp ignores.
    fld(ds, tbl::Articles::ArtId)
        .setValue(ARTICLES.active() && !ARTICLES.isEmpty() ? fld(ARTICLES, tbl::Articles::ArtId).value() : Value());
}

void TData1::ART_LIGCalcFields(Dataset &ds)
{
    // Any basis other than "1", an empty one included, shows PRIX0. SUMARTLIGCalcFields follows
    // the same rule, so lines and total agree.
    const bool onAverage = Company(*this).costBasis().trimmed() == QLatin1String("1");
    fld(ds, "PRIXACH").setValue(val(ds, onAverage ? "PMPA" : "PRIX0"));
}

// A composite's line names its component: one without is said and never written.
void TData1::ART_LIGBeforePost(Dataset &ds)
{
    if (!componentsCanBeAdded(*this))
        throw Abort();
    if (fld(ds, tbl::ArtLig::ArtIdLig).isNull() || fld(ds, tbl::ArtLig::ArtIdLig).asInteger() <= 0) {
        gc::hooks::showError(QStringLiteral("Choisissez d'abord l'article composant de cette ligne."));
        throw Abort();
    }
}

void TData1::ART_LIGAfterPost(Dataset &ds)
{
    // The line is already written, so failing to reread it must not stop the sums from being
    // rebuilt.
    try {
        ds.refreshRecord();
    } catch (const gc::db::Error &) { }
    const Value artId = fld(ds, tbl::ArtLig::ArtId).value();
    reopen(SUMARTLIG);
    rollUp(*this, artId);
}

void TData1::ART_LIGAfterDelete(Dataset &ds)
{
    reopen(SUMARTLIG);
    // The deleted line can no longer be read here, so the composite is taken from the list's own
    // query parameter.
    rollUp(*this, ds.param(QStringLiteral("ART_ID")));
}

// Adds to the composite's existing line for a component instead of making a second one. With no
// replaced line one unit is added, so 2 becomes 3; with a replaced line holding 5, its quantity
// moves over and 2 becomes 7. One transaction covers both steps, so the quantity cannot vanish
// between the delete and the update.
void TData1::mergeComponentLine(int composite, int component, int replacedLineId)
{
    gc::db::Transaction transaction(FBConnection1);
    Money added = Money::fromInt(1);
    if (replacedLineId > 0) {
        gc::db::Statement read(FBConnection1, &transaction);
        read.setSql(QStringLiteral("SELECT COALESCE(QUANTITE, 0) FROM ART_LIG WHERE ART_LIG_FLD=:LINE"));
        read.setParam(QStringLiteral("LINE"), replacedLineId);
        // Has to be read before the delete below removes the line.
        added = read.scalar().toMoney();
        gc::db::Statement drop(FBConnection1, &transaction);
        // The <> test spares a line that already names the component, as that is the line the
        // update adds to.
        drop.setSql(QStringLiteral("DELETE FROM ART_LIG WHERE ART_LIG_FLD=:LINE AND ART_ID_LIG<>:COMPONENT"));
        drop.setParam(QStringLiteral("LINE"), replacedLineId);
        drop.setParam(QStringLiteral("COMPONENT"), component);
        drop.execute();
    }
    gc::db::Statement add(FBConnection1, &transaction);
    add.setSql(QStringLiteral("UPDATE ART_LIG SET QUANTITE = COALESCE(QUANTITE, 0) + :ADDED "
                              "WHERE ART_ID=:ART_ID AND ART_ID_LIG=:COMPONENT"));
    add.setParam(QStringLiteral("ADDED"), Value(added));
    add.setParam(QStringLiteral("ART_ID"), composite);
    add.setParam(QStringLiteral("COMPONENT"), component);
    add.execute();
    // The commit comes before the rereads so that they can see the change. These statements bypass
    // the handlers of ART_LIG, so the sums and the roll-up are redone by hand.
    transaction.commit();
    if (ART_LIG.active()) {
        ART_LIG.refresh();
        ART_LIG.locate(tbl::ArtLig::ArtIdLig, Value(component));
    }
    reopen(SUMARTLIG);
    rollUp(*this, Value(composite));
}

// The sums live and die with the component list: opened after it here, closed after it below.
void TData1::ART_LIGAfterOpen(Dataset &) { reopen(SUMARTLIG); }

void TData1::ART_LIGAfterClose(Dataset &) { SUMARTLIG.close(); }

void TData1::SUMARTLIGCalcFields(Dataset &ds)
{
    const bool onAverage = Company(*this).costBasis().trimmed() == QLatin1String("1");
    fld(ds, "PRIXACH").setValue(val(ds, onAverage ? "PMPA" : "PRIX0"));
}

// ---------------------------------------------------------------------------------------------
// Initial-stock lines
// ---------------------------------------------------------------------------------------------

void TData1::INVCalcFields(Dataset &ds)
{
    const Money prix = num(ds, tbl::BonsLig::Prix);
    const Money rms = num(ds, tbl::BonsLig::Rms);
    const Money brut = prix * num(ds, tbl::BonsLig::Quantite);
    const Money montRms = brut * rms / 100;
    const Money ht = brut - montRms;
    // The rate is taken as an amount, so its decimals count, whereas ART_TRCalcFields takes a
    // whole number. A price of 50, a quantity of 4, a discount of 10 and VAT of 20 give 200 gross,
    // 180 net, 36 VAT and 216 in all.
    const Money tva = ht * num(ds, "TVA") / 100;
    setMoney(ds, "PRIX_HT", prix * (Money::fromInt(1) - rms / 100));
    setMoney(ds, "MONT_HT_BRUT", brut);
    setMoney(ds, "MONT_RMS", montRms);
    setMoney(ds, "MONT_HT", ht);
    setMoney(ds, "MONT_TVA", tva);
    setMoney(ds, "Mont_TTC", ht + tva);
    const Money ug = num(ds, tbl::Articles::Ug);
    setMoney(ds, "TUG", ug * Money::fromInt(100) / (Money::fromInt(100) + ug));
}

void TData1::INVNewRecord(Dataset &)
{
    throw Abort(); // the initial-stock grid edits existing lines only
}

// Runs when either the cartons or the loose units change. It first sets the range of the loose
// units, from 0 to QPC inclusive, or lifts it when the article has no QPC, then works out the
// quantity: 3 cartons of 12 and 5 loose give 41.
void TData1::INVCOLISChange(Field &sender)
{
    Dataset &ds = sender.dataset();
    const Money qpc = num(ds, tbl::Articles::Qpc);
    Field &loose = fld(ds, tbl::BonsLig::Vrac);
    if (qpc > Money()) {
        loose.setMinValue(Value(Money()));
        loose.setMaxValue(Value(qpc));
    } else {
        loose.setMinValue(Value());
        loose.setMaxValue(Value());
    }
    Field &quantity = fld(ds, tbl::BonsLig::Quantite);
    // Without the guard the new quantity would call INVQUANTITEChange, which would rewrite the
    // cartons being typed and post the line.
    HandlerGuard quiet(quantity.onChange);
    if (qpc >= Money::fromInt(1))
        quantity.setAsMoney(num(ds, tbl::BonsLig::Colis) * qpc + num(ds, tbl::BonsLig::Vrac));
}

// The reverse of INVCOLISChange: splits a typed quantity and posts the line at once. With cartons
// of 12, 41 gives 3 and 5, and 36 gives 3 with the loose units empty. Without a QPC of at least 1
// it does nothing, and the line is not posted here.
void TData1::INVQUANTITEChange(Field &sender)
{
    Dataset &ds = sender.dataset();
    const Money qpc = num(ds, tbl::Articles::Qpc);
    if (qpc < Money::fromInt(1))
        return;
    Field &cartons = fld(ds, tbl::BonsLig::Colis);
    Field &loose = fld(ds, tbl::BonsLig::Vrac);
    // Both handlers are silenced, since INVCOLISChange would recompute the quantity after the
    // first assignment, while the other field still holds its former value.
    HandlerGuard quietCartons(cartons.onChange);
    HandlerGuard quietLoose(loose.onChange);
    const auto b = breakDown(sender.asMoney(), qpc);
    ds.edit();
    if (b.whole >= Money::fromInt(1)) {
        cartons.setAsMoney(b.whole);
        if (b.rest > Money())
            loose.setAsMoney(b.rest);
        else
            loose.clear();
    } else {
        // Below one full carton both fields are emptied, and the quantity alone tells the amount.
        cartons.clear();
        loose.clear();
    }
    ds.post();
}

} // namespace gc::core
