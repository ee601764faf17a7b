// The line quantity rule. It writes the line at once, so that the database's stock trigger has
// applied it, then works with the stock the re-read line shows: quota and out-of-stock
// warnings, the stock question, free units with their companion line, the carton split, the
// hidden repricing flag, and the explosion of a composite article or of a product's bill of
// materials. Each member of the family differs only by the table below.

#include "core/rules/quantityrule.h"
#include "core/database/failures.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/documents_p.h"
#include "core/schema/columns.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/hooks/screenhooks.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace gc::core {

using namespace docrules;
using gc::db::HandlerGuard;

namespace {

// Chooses the test in stockQuestion(). Out asks when the signed quantity exceeds the stock plus
// the free units already on the document; Consumed makes the same comparison without those free
// units; Return looks at negative signed quantities and asks when they would take the stock below
// zero.
enum class StockTest { None, Out, Return, Consumed };
// Chooses what freeUnits() compares with the stock. Annex lines use Sale as well, so a change to
// that case affects both kinds.
enum class FreeUnits { None, Sale, Counter, Purchase };
// Category takes the price from the header's CAT_ID; Counter takes it from whether the line holds
// any cartons.
enum class Reprice { None, Category, Counter };
enum class Explode { None, Composite, BillOfMaterials };

// The defaults switch every step off, so a kind turns on only what it needs. memberFor() fills
// most rows by position: a field added or moved here shifts the values in those rows, and they
// must be changed with it.
struct QuantityMember {
    bool outOfStock = false; // the article's out-of-stock warning first
    bool quota = false;
    Dataset *freeQuery = nullptr; // former free quantity of the article on the document
    StockTest stock = StockTest::None;
    FreeUnits free = FreeUnits::None;
    bool pricePaused = false; // the price rule rests while the free-unit line is written
    Reprice reprice = Reprice::None;
    Explode explode = Explode::None;
    bool componentsAtCost = false; // composite components priced at their cost
};

QuantityMember memberFor(TData1 &d, LineKind kind)
{
    QuantityMember m;
    switch (kind) {
    case LineKind::Sale:
        m = {false, true, &d.IBV, StockTest::Out, FreeUnits::Sale, true, Reprice::Category, Explode::Composite, false};
        break;
    case LineKind::Counter:
        m = {true, true, &d.IBD, StockTest::Out, FreeUnits::Counter, false, Reprice::Counter, Explode::Composite,
             false};
        break;
    case LineKind::Annex:
        m = {false, true, d.IBA, StockTest::Out, FreeUnits::Sale, true, Reprice::Category, Explode::Composite, false};
        break;
    case LineKind::Purchase:
        // Purchase components feed the weighted average cost: they take their cost, not a sale price.
        m = {false, false, nullptr, StockTest::Return, FreeUnits::Purchase, false, Reprice::None, Explode::Composite,
             true};
        break;
    // Products and components set a single field and keep the defaults for the rest: a product
    // line gets no stock question of its own, and a component line gets nothing but that question.
    case LineKind::Product: m.explode = Explode::BillOfMaterials; break;
    case LineKind::Component: m.stock = StockTest::Consumed; break;
    }
    return m;
}

UserType userType(TData1 &d)
{
    // Without a host callback the user counts as an administrator, so the out-of-stock and quota
    // blocks in warnings() only warn.
    return d.host().currentUserType ? fromCode<UserType>(d.host().currentUserType()) : UserType::Administrator;
}

Money freeQuantity(Dataset &query)
{
    Money q;
    try {
        // Closing first forces a fresh read, since opening a query that is already open would not
        // run it again. It is closed again after reading, so no result is kept between runs.
        query.close();
        query.open();
        if (!query.isEmpty())
            q = M(query, tbl::BonsLig::Quantite);
        query.close();
    } catch (const gc::db::Error &e) {
        quietly([&] { query.close(); });
        // A database that could not be read (the server lost, a damaged file) is told as such,
        // never taken for an empty stock.
        if (const auto *engine = dynamic_cast<const gc::db::DatabaseError *>(&e);
            engine && gc::core::failureKind(*engine) != gc::core::FailureKind::Other)
            throw;
        // Any other failure counts as no former free quantity, so the stock tests go on with 0
        // instead of stopping the entry.
        return Money();
    }
    // An empty, zero or negative result comes back as 0, so callers can add it to a stock without
    // lowering it.
    return q > Money() ? q : Money();
}

using FieldGuard = HandlerGuard<gc::db::Field &>;

// Positions the dataset on the first row that `pred` accepts.
template <class P> bool findRow(Dataset &ds, P pred)
{
    // This moves the cursor for good: on success it stays on the matching row, otherwise it ends
    // past the last one. Callers therefore read what they need from the current line beforehand.
    for (ds.first(); !ds.eof(); ds.next())
        if (pred())
            return true;
    return false;
}

// A copy of one ART_LIG row, with the article's prices and tax, so that the explosion loops don't
// depend on where the ART_LIG cursor stands while they write lines.
struct Component {
    Value article;
    Money perUnit, cost, prix1, prix2;
    Value tva, st;
};

// The component's cost as the article file shows it (PRIXACH), or, while that column is not
// computed, from the cost basis of the company record.
Money componentCost(TData1 &d)
{
    Field &f = F(d.ART_LIG, "PRIXACH");
    if (!f.isNull())
        return f.asMoney();
    return Company(d).costBasis() == QLatin1String("1") ? M(d.ART_LIG, tbl::Articles::Pmpa)
                                                        : M(d.ART_LIG, tbl::Articles::Prix0);
}

std::vector<Component> componentsOf(TData1 &d)
{
    // Both callers place ARTICLES on the composite or product with locateArticle() before coming
    // here, and give up when it isn't found.
    std::vector<Component> out;
    if (!d.ART_LIG.active())
        d.ART_LIG.open();
    for (d.ART_LIG.first(); !d.ART_LIG.eof(); d.ART_LIG.next())
        out.push_back({F(d.ART_LIG, tbl::ArtLig::ArtIdLig).value(), M(d.ART_LIG, tbl::ArtLig::Quantite),
                       componentCost(d), M(d.ART_LIG, tbl::Articles::Prix1), M(d.ART_LIG, tbl::Articles::Prix2),
                       F(d.ART_LIG, tbl::Articles::Tva).value(), F(d.ART_LIG, tbl::Articles::St).value()});
    return out;
}

bool locateArticle(TData1 &d, const Value &article)
{
    return d.ARTICLES.active() && d.ARTICLES.locate(tbl::Articles::ArtId, article);
}

class Run {
public:
    // "Quantité En Stock Insufisante": true for Yes. The largest quantity offered is never
    // below zero.
    static bool askMaximum(Money n)
    {
        // Only the text is clamped at zero; n itself is not changed. Callers that act on a Yes
        // must clamp again with std::max, as they all do, or a negative stock would be written as
        // a quantity.
        return gc::hooks::askOverwrite(QStringLiteral("Quantité En Stock Insufisante\rVoulez vous utiliser la quantité "
                                                      "Maximal disponible ")
                                       + std::max(n, Money()).toShortString() + QStringLiteral(" ?"));
    }

    // The dataset that owns the quantity field decides everything else: lineMember() gives its
    // header and kind, and the kind picks the row of the table.
    Run(TData1 &d, Field &quantity)
        : d(d), ds(quantity.dataset()), qty(quantity), line(lineMember(d, ds)), h(*line.header),
          m(memberFor(d, line.kind))
    { }

    void go()
    {
        // The order of the steps matters. The warnings come before anything is written, because
        // they can only drop changes that are still pending. The former free quantity and the
        // former quantity are read before the first post, and cartons() runs before reprice(),
        // which looks at the carton count.
        if (!warnings())
            return;
        if (m.freeQuery)
            formerFree = freeQuantity(*m.freeQuery);
        // A line without an article is left as it is, still unposted: it has no stock, free units
        // or components to work on.
        if (F(ds, tbl::BonsLig::ArtId).isNull() || I(ds, tbl::BonsLig::ArtId) <= 0)
            return;
        try {
            // The quantity before this edit, which must be read before firstWrite() posts the
            // line. It is what a refusal puts back, and the divisor when hand-added component
            // lines are scaled. If it can't be read or converted, 0 is used.
            former = qty.oldValue().toMoney();
        } catch (const gc::db::Error &) {
            former = Money();
        }
        firstWrite();
        stockQuestion();
        // Free units and cartons concern ordinary article lines only (tested once, here).
        if (m.free != FreeUnits::None && fromCode<LineState>(I(ds, tbl::BonsLig::St)) == LineState::Ordinary) {
            if (!freeUnits())
                return;
            cartons();
        }
        if (m.reprice != Reprice::None && d.repricingFlagOn())
            reprice();
        if (m.explode == Explode::Composite && fromCode<LineState>(I(ds, tbl::BonsLig::St)) == LineState::Composite)
            composite();
        if (m.explode == Explode::BillOfMaterials
            && fromCode<LineState>(I(ds, tbl::BonsLig::St)) == LineState::Finished)
            billOfMaterials();
        // The posts above ended the edit, so the line is opened again for further typing. The
        // early returns above skip this, and an empty dataset has no row to edit.
        quietly([&] {
            if (!ds.isEmpty())
                ds.edit();
        });
    }

private:
    // Out-of-stock flag and quota: warnings for an administrator, a refusal for the others
    // when the run blocks them. False: the line's pending changes were dropped.
    bool warnings()
    {
        // Only counter lines have this test switched on. An administrator, or a run that doesn't
        // block, sees the message and goes on to the quota test.
        if (m.outOfStock && I(ds, tbl::Articles::Repture) > 0) {
            gc::hooks::showError(QStringLiteral("ATTENTION: Produit en repture"));
            if (userType(d) != UserType::Administrator && d.BlockOutOfStock != 0) {
                cancelPending(ds);
                return false;
            }
        }
        if (m.quota) {
            const Money quota = M(ds, tbl::Articles::Quota);
            // A quota of 0 or less means no limit, and a quantity equal to the quota passes. With
            // a quota of 10, 10 is accepted and 11 brings the warning.
            if (quota > Money() && M(ds, tbl::BonsLig::Quantite) > quota) {
                gc::hooks::showError(QStringLiteral("ATTENTION: vous avez déppassé le Quota autorisé à: ")
                                     + QString::number(quota.truncated()));
                if (userType(d) != UserType::Administrator && d.BlockOverQuota != 0) {
                    cancelPending(ds);
                    return false;
                }
            }
        }
        return true;
    }

    void write(Money q)
    {
        // With the change handler held back, setting the quantity doesn't start the whole rule
        // again from inside itself. The same guard protects the other quantity writes of this
        // class.
        HandlerGuard quiet(qty.onChange);
        ds.edit();
        qty.setAsMoney(q);
        ds.post();
    }

    void firstWrite()
    {
        {
            HandlerGuard quiet(qty.onChange);
            if (!ds.isEditing())
                ds.edit();
            // The line is tied to its header before the post, so a newly inserted line is stored
            // under the right document.
            F(ds, tbl::BonsLig::BonId).setValue(F(h, tbl::BonsLig::BonId).value());
            ds.post();
        }
        q = M(ds, tbl::BonsLig::Quantite);
        // Adding the line's own quantity back gives the stock without this line. With 10 in stock
        // and 4 sold, the re-read line shows 6, and 6 + 4 = 10. The figure still holds after
        // write() changes the quantity, which is why freeUnits() can use it later.
        available = M(ds, tbl::Articles::Stock) + q;
        av = I(ds, tbl::BonsLig::Av);
    }

    bool negativeStockAllowed() const { return Company(d).negativeStockAllowed(); }

    void stockQuestion()
    {
        if (fromCode<LineState>(I(ds, tbl::BonsLig::St)) != LineState::Ordinary || I(ds, tbl::BonsLig::ArtId) <= 0)
            return;
        // av carries the direction of the document, so one comparison serves both ways: a negative
        // result never triggers the Out and Consumed questions, and a positive one never triggers
        // Return.
        const Money signedQ = q * av;
        Money n;
        bool ask = false;
        switch (m.stock) {
        case StockTest::Out:
            // Free units already on the document have left the stock too, so they are counted back
            // in. With 10 available, 2 former free units and 15 typed, n is 12: the question is
            // asked, Yes writes 12, and No puts the former quantity back unless negative stock is
            // allowed, in which case 15 stays.
            n = available + formerFree;
            ask = signedQ > Money() && signedQ > n;
            break;
        case StockTest::Return:
            n = available;
            ask = signedQ < Money() && signedQ + available < Money();
            break;
        case StockTest::Consumed:
            n = available;
            ask = signedQ > Money() && signedQ > available;
            break;
        case StockTest::None: return;
        }
        if (!ask)
            return;
        if (askMaximum(n))
            write(std::max(n, Money()));
        else if (!negativeStockAllowed())
            write(former);
    }

    // False: the rule ends here (refused for want of stock).
    bool freeUnits()
    {
        const Money ug = M(ds, tbl::Articles::Ug);
        const Money now = M(ds, tbl::BonsLig::Quantite);
        // UG is a percentage and the result is cut to whole units: 25 at 10 % gives 2.5, so 2 are
        // proposed, while 9 gives 0.9, so nothing is proposed and the dialog isn't shown.
        const std::int64_t proposed = (now * ug / 100).truncated();
        if (ug <= Money() || proposed < 1)
            return true;
        TData1::FreeUnitsTexts texts {qty.editText(), F(ds, tbl::Articles::Ug).editText(), QString::number(proposed)};
        // Without a dialog, or when it is declined, the sold line stays as already posted and the
        // rule goes on to the cartons.
        if (!d.FreeUnitsDialog || !d.FreeUnitsDialog(texts))
            return true;
        const std::optional<Money> sold = Money::parse(texts.QT);
        std::optional<Money> free = Money::parse(texts.UG);
        if (!sold || !free)
            return true; // the dialog keeps such texts to itself

        const Money stockNow = M(ds, tbl::Articles::Stock);
        bool short_ = false;
        Money n;
        switch (m.free) {
        case FreeUnits::Sale:
            // The sum is compared with the stock without this line, because it includes the sold
            // quantity. With 20 available, no former free units, 19 sold and 2 free, 21 exceeds
            // 20; the line already shows a stock of 1, so 1 is the most that can be offered.
            short_ = (*sold + *free) * av > available + formerFree;
            n = stockNow + formerFree;
            break;
        case FreeUnits::Counter:
            // Here only the free units are tested: the stock shown already has the sold quantity
            // taken out.
            short_ = *free * av > stockNow;
            n = stockNow;
            break;
        case FreeUnits::Purchase:
            // Matters when av is negative: with 10 available, 9 and 2 free at av -1 give -11 + 10
            // = -1, which is short.
            short_ = (*sold + *free) * av + available < Money();
            n = stockNow;
            break;
        case FreeUnits::None: return true;
        }
        if (short_) {
            if (negativeStockAllowed()) {
                // When negative stock is allowed, No keeps the free quantity as entered and Yes
                // lowers it to n, possibly to 0; the free-unit line is written even then.
                if (askMaximum(n))
                    free = std::max(n, Money());
            } else {
                gc::hooks::showError(QStringLiteral("Quantité En Stock Insufisante"));
                if (m.free == FreeUnits::Sale)
                    write(former);
                // Returning false makes go() stop, so cartons, repricing and explosion are
                // skipped. Only the Sale case also restores the former quantity.
                return false;
            }
        }

        // Read now, because the search below moves the cursor away from the sold line.
        const Value article = F(ds, tbl::BonsLig::ArtId).value();
        const Value tva = F(ds, tbl::BonsLig::Tva).value();
        // Declared outside the if so that the pause lasts until the method returns and covers both
        // the sold line and the free-unit line.
        std::optional<FieldGuard> pausedPrice;
        if (m.pricePaused)
            pausedPrice.emplace(F(ds, tbl::BonsLig::Prix).onChange);
        HandlerGuard quiet(qty.onChange);
        ds.edit();
        qty.setAsMoney(*sold);
        ds.post();
        {
            gc::hooks::ColumnEnterPause pause(ds);
            // An existing free-unit line of the article is updated rather than joined by a second
            // one, so running the rule again doesn't pile up free lines.
            const bool found = findRow(ds, [&] {
                return F(ds, tbl::BonsLig::ArtId).value() == article
                       && fromCode<LineState>(I(ds, tbl::BonsLig::St)) == LineState::FreeUnits;
            });
            if (found)
                ds.edit();
            else
                ds.insert();
            try {
                F(ds, tbl::BonsLig::ArtId).setValue(article);
                F(ds, tbl::BonsLig::Tp).setValue(F(h, tbl::BonsLig::Tp).value());
                F(ds, tbl::BonsLig::Av).setValue(F(h, tbl::BonsLig::Av).value());
                F(ds, tbl::BonsLig::BonId).setValue(F(h, tbl::BonsLig::BonId).value());
                F(ds, tbl::BonsLig::Tva).setValue(tva);
                // Price, cost and discount are all zero. The FreeUnits state also keeps the line
                // out of the stock question, the free-unit step and repricing, which look for
                // Ordinary or Composite lines.
                setM(ds, tbl::BonsLig::Prix, Money());
                setM(ds, tbl::BonsLig::Pmpa, Money());
                setI(ds, tbl::BonsLig::St, code(LineState::FreeUnits));
                qty.setAsMoney(*free);
                setM(ds, tbl::BonsLig::Rms, Money());
                ds.post();
            } catch (const gc::db::Error &) {
                gc::hooks::reportException(std::current_exception()); // in French, the engine's text logged
                // Only the free-unit line is dropped; the sold quantity was posted before it and
                // stays.
                cancelPending(ds);
            }
        }
        gc::hooks::screens().selectColumn(ds, gc::hooks::GridStep::FreeUnits);
        return true;
    }

    void cartons()
    {
        const Money qpc = M(ds, tbl::Articles::Qpc);
        // Articles with fewer than 1 unit per carton are not split, and their two carton columns
        // are left untouched.
        if (qpc < Money::fromInt(1) || ds.isEmpty())
            return;
        const Money qpp = M(ds, tbl::Articles::Qpp);
        HandlerGuard colisQuiet(F(ds, tbl::BonsLig::Colis).onChange), vracQuiet(F(ds, tbl::BonsLig::Vrac).onChange);
        ds.edit();
        const long double quantity = M(ds, tbl::BonsLig::Quantite).toLongDouble(), perCarton = qpc.toLongDouble();
        // Zero and negative results are stored as null, so an even split shows an empty remainder
        // rather than 0.
        auto setOrEmpty = [&](const char *name, long double v) {
            if (v > 0)
                setM(ds, name, Money::fromLongDouble(v));
            else
                setNull(ds, name);
        };
        if (qpp >= Money::fromInt(1)) {
            const long double perPallet = qpp.toLongDouble();
            // With pallets, COLIS counts whole pallets and VRAC the rest in cartons, possibly a
            // fraction. For 132 units, 12 per carton and 5 cartons per pallet: 132 / 12 / 5 = 2.2,
            // so 2 pallets, and (132 - 120) / 12 = 1 carton.
            const long double pallets = std::trunc(quantity / perCarton / perPallet);
            setOrEmpty(tbl::BonsLig::Colis, pallets);
            const long double colis = pallets > 0 ? pallets : 0;
            setOrEmpty(tbl::BonsLig::Vrac, (quantity - colis * perPallet * perCarton) / perCarton);
        } else {
            // Without pallets, COLIS counts whole cartons and VRAC the loose units: 30 units at 12
            // per carton give 2 and 6. Fewer units than one carton, such as 7, leave both columns
            // empty.
            const long double whole = std::trunc(quantity / perCarton);
            if (whole > 0) {
                setOrEmpty(tbl::BonsLig::Colis, whole);
                setOrEmpty(tbl::BonsLig::Vrac, quantity - whole * perCarton);
            } else {
                setNull(ds, tbl::BonsLig::Colis);
                setNull(ds, tbl::BonsLig::Vrac);
            }
        }
        ds.post();
    }

    void reprice()
    {
        HandlerGuard quiet(F(ds, tbl::BonsLig::Prix).onChange);
        // Prices come from the ARTICLES row, so if the article can't be found there the line keeps
        // its price.
        if (ds.isEmpty() || !locateArticle(d, F(ds, tbl::BonsLig::ArtId).value()))
            return;
        ds.edit();
        const LineState st = fromCode<LineState>(I(ds, tbl::BonsLig::St));
        if (m.reprice == Reprice::Counter) {
            // Relies on cartons() having just set COLIS: a line with at least one full carton or
            // pallet takes PRIX1, any other PRIX2.
            if (st == LineState::Ordinary)
                setM(ds, tbl::BonsLig::Prix,
                     M(d.ARTICLES, M(ds, tbl::BonsLig::Colis) > Money() ? Column(tbl::Articles::Prix1)
                                                                        : Column(tbl::Articles::Prix2)));
        } else if (st == LineState::Ordinary) {
            static constexpr Column prices[] = {tbl::Articles::Prix1, tbl::Articles::Prix2, tbl::Articles::Prix3,
                                                tbl::Articles::Prix4};
            const std::int64_t cat = I(h, tbl::Bons::CatId);
            // Categories 1 to 4 map to PRIX1 to PRIX4. The range check protects the array index;
            // with any other category the price stays as it is.
            if (cat >= 1 && cat <= 4)
                setM(ds, tbl::BonsLig::Prix, M(d.ARTICLES, prices[cat - 1]));
        } else if (st == LineState::Composite) {
            // The composite's own line is priced at zero here; composite() then handles the prices
            // of its component lines.
            setM(ds, tbl::BonsLig::Prix, Money());
        }
        ds.post();
    }

    // One line per component of the composite article, found again at each run by its mark
    // (IN_ART_ID, the composite); a line of the same article entered on its own, or a
    // free-unit line, is never taken over.
    void composite()
    {
        const Value article = F(ds, tbl::BonsLig::ArtId).value();
        if (!locateArticle(d, article))
            return;
        // The quantity, id and components are all read before the loop, which moves the cursor off
        // the composite's line.
        const Money qc = M(ds, tbl::BonsLig::Quantite);
        const std::int64_t compositeId = article.toInt();
        const std::vector<Component> parts = componentsOf(d);
        HandlerGuard pausedPrice(F(ds, tbl::BonsLig::Prix).onChange);
        // Keeps the component quantities from starting the rule on each line. As a result they
        // raise no stock question, and a component that is itself composite isn't exploded in
        // turn.
        HandlerGuard quiet(qty.onChange);
        const std::int64_t cat = I(h, tbl::Bons::CatId);
        for (const Component &c : parts) {
            cancelPending(ds);
            auto sameArticle = [&] {
                return F(ds, tbl::BonsLig::ArtId).value() == c.article
                       && fromCode<LineState>(I(ds, tbl::BonsLig::St)) != LineState::FreeUnits;
            };
            const bool found =
                findRow(ds, [&] { return sameArticle() && I(ds, tbl::BonsLig::InArtId) == compositeId; });
            if (found)
                ds.edit();
            else
                ds.insert();
            F(ds, tbl::BonsLig::BonId).setValue(F(h, tbl::BonsLig::BonId).value());
            F(ds, tbl::BonsLig::ArtId).setValue(c.article);
            F(ds, tbl::BonsLig::Tva).setValue(c.tva);
            F(ds, tbl::BonsLig::Av).setValue(F(h, tbl::BonsLig::Av).value());
            setM(ds, tbl::BonsLig::Pmpa, c.cost);
            F(ds, tbl::BonsLig::St).setValue(c.st.isNull() ? Value(code(LineState::Ordinary)) : c.st);
            // At categories other than 1 and 2, PRIX isn't set here, so a line found again keeps
            // the price it had.
            if (m.componentsAtCost)
                setM(ds, tbl::BonsLig::Prix, c.cost);
            else if (cat == 1)
                setM(ds, tbl::BonsLig::Prix, c.prix1);
            else if (cat == 2)
                setM(ds, tbl::BonsLig::Prix, c.prix2);
            // The quantity is computed afresh, not added to: 3 per unit for 4 composites writes
            // 12, however often the rule runs.
            setM(ds, tbl::BonsLig::Quantite, c.perUnit * qc);
            setI(ds, tbl::BonsLig::InArtId, compositeId);
            ds.post();
        }
        // Brings the cursor back to the first line of the composite article, since go() reopens
        // the current line for editing at the end.
        findRow(ds, [&] { return F(ds, tbl::BonsLig::ArtId).value() == article; });
    }

    // The product's component lines rebuilt from its bill of materials: each matching line
    // reset to the quantity for one unit, then all multiplied by the product quantity. A line
    // added by hand follows the product quantity in proportion.
    void billOfMaterials()
    {
        const Value product = F(ds, tbl::BonsLig::ArtId).value();
        if (!locateArticle(d, product))
            return;
        const Money qp = M(ds, tbl::BonsLig::Quantite);
        const std::vector<Component> parts = componentsOf(d);
        Dataset &in = d.PROD_IN;
        Field &inQty = F(in, tbl::BonsLig::Quantite);
        // Only PROD_IN is written here, so it is that dataset's quantity handler that has to be
        // silenced.
        HandlerGuard quiet(inQty.onChange);
        std::set<std::int64_t> listed;
        {
            std::optional<gc::hooks::ColumnEnterPause> pause;
            if (gc::hooks::screens().isEditing(in))
                pause.emplace(in);
            for (const Component &c : parts) {
                // Remembers which articles belong to the bill, so the second pass can tell reset
                // lines from hand-added ones.
                listed.insert(c.article.toInt());
                cancelPending(ds);
                if (findRow(in, [&] { return F(in, tbl::BonsLig::ArtId).value() == c.article; }))
                    in.edit();
                else
                    in.insert();
                F(in, tbl::BonsLig::BonId).setValue(F(h, tbl::BonsLig::BonId).value());
                F(in, tbl::BonsLig::ArtId).setValue(c.article);
                F(in, tbl::BonsLig::InArtId).setValue(product);
                F(in, tbl::BonsLig::Tva).setValue(c.tva);
                F(in, tbl::BonsLig::Av).setValue(F(h, tbl::BonsLig::Av).value());
                setI(in, tbl::BonsLig::St, code(LineState::Ordinary));
                setM(in, tbl::BonsLig::Pmpa, c.cost);
                setM(in, tbl::BonsLig::Prix, c.cost);
                inQty.setAsMoney(c.perUnit);
                in.post();
            }
        }
        // The ids are collected first and each line is then located by its id, so the edits and
        // posts don't disturb the walk over the rows.
        std::vector<Value> ids;
        for (in.first(); !in.eof(); in.next())
            ids.push_back(F(in, tbl::BonsLig::LigId).value());
        for (const Value &id : ids) {
            if (!in.locate(tbl::BonsLig::LigId, id))
                continue;
            const Money current = inQty.asMoney();
            Money scaled;
            // Listed lines hold the quantity for one unit at this point: 2 per unit for 5 products
            // gives 10. A hand-added line is scaled by new over former quantity: 8 going from 4 to
            // 6 products becomes 12. With a former quantity of 0 there is no ratio, and the line
            // is left alone.
            if (listed.count(I(in, tbl::BonsLig::ArtId)))
                scaled = current * qp;
            else if (!former.isZero())
                scaled = Money::fromLongDouble(current.toLongDouble() * qp.toLongDouble() / former.toLongDouble());
            else
                continue;
            in.edit();
            inQty.setAsMoney(scaled);
            in.post();
        }
    }

    // Members are initialised in this order, not in that of the constructor's list: line needs ds,
    // and h and m need line, so these must not be rearranged.
    TData1 &d;
    Dataset &ds;
    Field &qty;
    LineMember line;
    Dataset &h;
    QuantityMember m;
    Money formerFree, former, q, available;
    std::int64_t av = code(DocSign::Ordinary);
};

} // namespace

void runQuantityRule(TData1 &data, gc::db::Field &quantity) { Run(data, quantity).go(); }

std::optional<Money> freeUnitsWithinStock(TData1 &d, Dataset &ds, Money free)
{
    // Uses the same table as the rule but builds no Run, so nothing is written to the line; the
    // caller gets only the number to use. Purchase lines and kinds without free units get their
    // number back unchecked.
    const QuantityMember m = memberFor(d, lineMember(d, ds).kind);
    if (m.free != FreeUnits::Sale && m.free != FreeUnits::Counter)
        return free;
    // The line is stored: the stock it shows has its quantity out already.
    const Money stockNow = M(ds, tbl::Articles::Stock);
    const Money formerFree = m.freeQuery ? freeQuantity(*m.freeQuery) : Money();
    const std::int64_t av = I(ds, tbl::BonsLig::Av);
    const bool short_ = m.free == FreeUnits::Sale ? free * av > stockNow + formerFree : free * av > stockNow;
    if (!short_)
        return free;
    const Money n = m.free == FreeUnits::Sale ? stockNow + formerFree : stockNow;
    // With 3 in stock, 2 former free units and 6 asked for on a sale, the limit is 5: Yes returns
    // 5 and No returns 6. On a counter line the former free units don't count, so the limit would
    // be 3.
    if (Company(d).negativeStockAllowed())
        return Run::askMaximum(n) ? std::max(n, Money()) : free;
    gc::hooks::showError(QStringLiteral("Quantité En Stock Insufisante"));
    return std::nullopt;
}

// The handlers are identical because the rule finds the kind of line from the dataset of the field
// that changed.
void TData1::VEN_LIGQUANTITEChange(FLD &Sender) { runQuantityRule(*this, Sender); }
void TData1::DETA_LIGQUANTITEChange(FLD &Sender) { runQuantityRule(*this, Sender); }
void TData1::ANX_LIGQUANTITEChange(FLD &Sender) { runQuantityRule(*this, Sender); }
void TData1::ACH_LIGQUANTITEChange(FLD &Sender) { runQuantityRule(*this, Sender); }
void TData1::PROD_LIGQUANTITEChange(FLD &Sender) { runQuantityRule(*this, Sender); }
void TData1::PROD_INQUANTITEChange(FLD &Sender) { runQuantityRule(*this, Sender); }

} // namespace gc::core
