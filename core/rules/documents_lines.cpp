// Document line rules: defaults of a new line, computed columns, cartons and loose units,
// price and discount warnings, companion lines removed with their line, and the re-read of
// the lines and the header after every change.

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/documents_p.h"
#include "core/rules/quantityrule.h"
#include "core/rules/valueguard.h"
#include "core/rules/vatshares.h"
#include "core/schema/columns.h"
#include "platform/db/statement.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/hooks/screenhooks.h"

#include <algorithm>
#include <set>

namespace gc::core {

using namespace docrules;
using gc::db::HandlerGuard;

namespace docrules {

LineMember lineMember(TData1 &d, const Dataset &ds)
{
    if (&ds == &d.ACH_LIG)
        return {LineKind::Purchase, &d.ACH_LIG, &d.ACHATS, 1};
    if (&ds == &d.VEN_LIG)
        return {LineKind::Sale, &d.VEN_LIG, &d.VENTES, -1};
    if (&ds == &d.DETA_LIG)
        return {LineKind::Counter, &d.DETA_LIG, &d.DETAILS, -1};
    if (&ds == &d.PROD_LIG)
        return {LineKind::Product, &d.PROD_LIG, &d.PROD, 1};
    if (&ds == &d.PROD_IN)
        return {LineKind::Component, &d.PROD_IN, &d.PROD, 1};
    return {LineKind::Annex, &d.ANX_LIG, &d.ANNEXE, 1};
}

void rereadHeader(Dataset &header)
{
    quietly([&] { postPending(header); });
    quietly([&] { header.refreshRecord(); });
}

namespace {

Money lineHt(Money prix, Money qty, Money rms)
{
    const Money brut = cents(prix * qty);
    return brut - cents(pct(brut, rms));
}

struct ShareRow {
    std::int64_t id;
    Money ht, rate, qty;
    int row; // in the dataset's view
};

// The stored lines of the dataset's view in LIG_ID order (a line not stored yet is left out).
std::vector<ShareRow> storedLines(Dataset &ds, const Field &lig)
{
    // The columns found once, each row read through them (a column an older folder lacks reads
    // as empty).
    const auto column = [&ds](const char *name) { return ds.findField(QString::fromLatin1(name)); };
    const Field *quantity = column(tbl::BonsLig::Quantite), *rate = column("TVA"), *price = column(tbl::BonsLig::Prix),
                *discount = column("RMS");
    const auto money = [](const Field *f) { return f ? f->value().toMoney() : Money(); };
    std::vector<ShareRow> rows;
    for (int i = 0;; ++i) {
        ShareRow r {};
        bool stored = false;
        if (!ds.readRow(i, [&] {
                stored = !lig.isNull();
                if (!stored)
                    return;
                r.id = lig.asInteger();
                r.qty = money(quantity);
                r.rate = money(rate);
                r.ht = lineHt(money(price), r.qty, money(discount));
                r.row = i;
            }))
            break;
        if (stored)
            rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(), [](const ShareRow &a, const ShareRow &b) { return a.id < b.id; });
    return rows;
}

std::vector<Money> sharesOf(const std::vector<ShareRow> &rows)
{
    std::vector<std::pair<Money, Money>> lines;
    std::vector<Money> quantities;
    for (const ShareRow &r : rows) {
        lines.push_back({r.ht, r.rate});
        quantities.push_back(r.qty);
    }
    return ttcShares(lines, quantities);
}

// The amount with taxes the printed documents give the line being computed: its amount after
// discount plus its share of its rate's VAT, the VAT rounded once per rate over the document's
// stored lines (ttcShares, in LIG_ID order as lineTtcShares reads them). A line not stored yet,
// or lines still being fetched, keep their own rounding.
Money sharedLineTtc(Dataset &ds, Money ht, Money ownTtc)
{
    const Field *lig = ds.findField(tbl::BonsLig::LigId);
    if (!lig || lig->isNull() || !ds.allFetched())
        return ownTtc;
    const std::int64_t own = lig->asInteger();
    std::vector<ShareRow> rows = storedLines(ds, *lig);
    size_t mine = rows.size();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == own) {
            rows[i].ht = ht; // the row being computed counts with the values it has now
            mine = i;
        }
    if (mine == rows.size())
        return ownTtc;
    return sharesOf(rows)[mine];
}

} // namespace

void setLineAmounts(Dataset &ds, Money prix, Money qty, Money rms, Money rate)
{
    // Each amount is rounded to the cent once, here; the document's totals add these up.
    const Money brut = cents(prix * qty);
    setM(ds, tbl::Bons::MontHtBrut, brut);
    const Money montRms = cents(pct(brut, rms));
    setM(ds, "MONT_RMS", montRms);
    const Money ht = brut - montRms;
    setM(ds, "MONT_HT", ht);
    const Money tva = cents(pct(ht, rate));
    setM(ds, tbl::Bons::MontTva, tva);
    // The amount with taxes as the document prints it, so that the lines on screen add up to
    // the total as they do on paper.
    setM(ds, "Mont_TTC", sharedLineTtc(ds, ht, ht + tva));
}

bool sharesMoved(Dataset &ds)
{
    const Field *lig = ds.findField(tbl::BonsLig::LigId);
    const Field *shown = ds.findField(QStringLiteral("Mont_TTC"));
    if (!lig || !shown || !ds.allFetched())
        return false;
    const std::vector<ShareRow> rows = storedLines(ds, *lig);
    const std::vector<Money> shares = sharesOf(rows);
    for (size_t i = 0; i < rows.size(); ++i)
        if (ds.valueAt(rows[i].row, *shown).toMoney() != shares[i])
            return true;
    return false;
}

} // namespace docrules

namespace {

void newLine(TData1 &d, Dataset &ds)
{
    const LineMember m = lineMember(d, ds);
    Dataset &h = *m.header;
    F(ds, tbl::BonsLig::BonId).setValue(F(h, tbl::Bons::BonId).value());
    F(ds, tbl::BonsLig::Tp).setValue(F(h, tbl::Bons::Tp).value());
    F(ds, tbl::BonsLig::Av).setValue(F(h, tbl::Bons::Av).value());
    if (m.kind == LineKind::Component)
        F(ds, tbl::BonsLig::InArtId).setValue(F(d.PROD_LIG, tbl::BonsLig::ArtId).value());
    setI(ds, tbl::BonsLig::Trie, ds.recordCount()); // the new line is already among them
    setI(ds, tbl::BonsLig::Es, m.es);
    const Money esc = M(h, tbl::Bons::Esc);
    if (!esc.isZero()) {
        if (m.kind == LineKind::Sale && I(ds, tbl::Articles::Cash) > 0)
            gc::hooks::showError(QStringLiteral("Ce produit n'est pas remisable"));
        else
            setM(ds, tbl::BonsLig::Rms, esc);
    }
    {
        // Without an article the quantity rule has nothing to do.
        HandlerGuard quiet(F(ds, tbl::BonsLig::Quantite).onChange);
        setM(ds, tbl::BonsLig::Quantite, Money::fromInt(1));
    }
    if (gc::hooks::screens().isEditing(ds))
        gc::hooks::screens().selectColumn(ds, gc::hooks::GridStep::NewRow);
}

void lineCalc(TData1 &d, Dataset &ds)
{
    const LineKind kind = lineMember(d, ds).kind;
    const Money prix = M(ds, tbl::BonsLig::Prix), rms = M(ds, tbl::BonsLig::Rms), tvaRate = M(ds, tbl::BonsLig::Tva),
                qty = M(ds, tbl::BonsLig::Quantite);
    Field &remise = F(ds, "Remise");
    if (rms > Money())
        remise.setAsFloat(rms.toDouble());
    else
        remise.clear();
    const Money prixHt = prix - pct(prix, rms);
    setM(ds, "PRIX_HT", prixHt);
    setLineAmounts(ds, prix, qty, rms, tvaRate);
    const bool saleLike = kind == LineKind::Sale || kind == LineKind::Annex;
    if (saleLike)
        setM(ds, "MONT_TTC_BRUT", cents((prixHt + pct(prixHt, tvaRate)) * qty));
    if (kind != LineKind::Component)
        F(ds, "CARTON").setAsString(cartonBreakdown(qty, M(ds, tbl::Articles::Qpc)));
    const QString own = T(ds, tbl::BonsLig::Design2);
    F(ds, tbl::Articles::Design).setAsString(own.isEmpty() ? F(ds, "DESIGN1").value().toString() : own);
    const Money prixTtc = prix + pct(prix, tvaRate);
    setM(ds, "PRIX_TTC", prixTtc);
    setM(ds, "PRIX_RMS_TTC", prixTtc - pct(prixTtc, rms));
    if (saleLike) {
        const Money pmpa = M(ds, tbl::Articles::Pmpa);
        Field &mg = F(ds, "MG");
        if (!prixHt.isZero() && !pmpa.isZero())
            mg.setAsFloat(double((prixHt.toLongDouble() / pmpa.toLongDouble() - 1) * 100));
        else
            mg.clear();
    }
    if (kind == LineKind::Sale) {
        const LineState st = fromCode<LineState>(I(ds, tbl::BonsLig::St));
        Field &s2 = F(ds, "STOCK2");
        if (!V(ds, tbl::BonsLig::St).isNull() && (st == LineState::Ordinary || st == LineState::Finished))
            s2.setAsFloat(M(ds, tbl::Articles::Stock).toDouble());
        else
            s2.clear();
    }
}

// The sum of a product's component lines sets its price. SUMPROD adds the components' unit
// prices as they are; a product line's price is the cost of one product unit, so each
// component line counts with its quantity, divided by the product quantity.
Money productPrice(TData1 &d)
{
    gc::db::Statement s(d.FBConnection1);
    s.setSql(QStringLiteral("SELECT SUM(F.QUANTITE*F.PRIX), SUM(F.PRIX) FROM BONS_LIG F\n"
                            "WHERE F.BON_ID=:BON_ID AND F.ST=0 AND F.IN_ART_ID=:ART_ID"));
    s.setParam(QStringLiteral("BON_ID"), F(d.PROD_LIG, tbl::BonsLig::BonId).value());
    s.setParam(QStringLiteral("ART_ID"), F(d.PROD_LIG, tbl::BonsLig::ArtId).value());
    s.open();
    Money weighted, plain;
    if (s.fetch()) {
        weighted = s.value(0).toMoney();
        plain = s.value(1).toMoney();
    }
    s.close();
    const Money qp = M(d.PROD_LIG, tbl::BonsLig::Quantite);
    return qp.isZero() ? plain : weighted / qp;
}

// The line datasets whose deleted line took other lines with it (a composite's components, an
// article's free units): they are read again whole after the delete, so that the grid no longer
// shows those lines.
std::set<const Dataset *> &componentsRemoved()
{
    static std::set<const Dataset *> datasets;
    return datasets;
}

// Another line of the dataset's view stands on the current line's article: the article's columns
// it shows with it (its stock) moved with the current line.
bool articleOnAnotherLine(const Dataset &ds)
{
    const Field *art = ds.findField(tbl::BonsLig::ArtId);
    if (!art || ds.isEmpty() || art->isNull())
        return false;
    const Value mine = art->value();
    const int current = ds.recNo() - 1;
    bool found = false;
    for (int i = 0; !found && ds.readRow(i, [&] { found = i != current && art->value() == mine; }); ++i) { }
    return found;
}

void afterLineChange(TData1 &d, Dataset &ds)
{
    const LineMember m = lineMember(d, ds);
    const bool reread = componentsRemoved().erase(&ds) > 0;
    switch (m.kind) {
    case LineKind::Product:
        quietly([&] { d.PROD_LIG.refresh(); });
        quietly([&] { d.PROD_IN.refresh(); });
        break;
    case LineKind::Component:
        quietly([&] { d.PROD_LIG.refresh(); });
        quietly([&] { d.PROD_IN.refresh(); });
        quietly([&] {
            if (d.PROD_LIG.isEmpty())
                return;
            const Money price = productPrice(d);
            d.PROD_LIG.edit();
            setM(d.PROD_LIG, tbl::BonsLig::Prix, price);
            d.PROD_LIG.post();
        });
        break;
    default:
        // The line alone is read again; the other lines too when what they show moved with it:
        // their share of their rate's VAT (the amount with taxes), and on a sale the stock of
        // their article (STOCK2 beside each line).
        if (reread)
            quietly([&] { ds.refresh(); });
        else
            quietly([&] { ds.refreshRecord(); });
        if (!reread && (sharesMoved(ds) || (m.kind == LineKind::Sale && articleOnAnotherLine(ds))))
            quietly([&] { ds.refresh(); });
        break;
    }
    rereadHeader(*m.header);
}

// A line of an article takes the document's free-unit lines of that article with it.
void removeFreeUnitLines(TData1 &d, Dataset &ds)
{
    if (ds.isEmpty() || F(ds, tbl::BonsLig::St).isNull()
        || fromCode<LineState>(I(ds, tbl::BonsLig::St)) != LineState::Ordinary)
        return;
    const LineKind kind = lineMember(d, ds).kind;
    gc::db::Statement &del = kind == LineKind::Purchase ? d.DLAst : kind == LineKind::Counter ? d.DLD : d.DLV;
    try {
        del.setParam(QStringLiteral("ART_ID"), F(ds, tbl::BonsLig::ArtId).value());
        del.setParam(QStringLiteral("BON_ID"), F(ds, tbl::BonsLig::BonId).value());
        del.execute();
        componentsRemoved().insert(&ds);
    } catch (const gc::db::Error &) {
        gc::hooks::reportException(std::current_exception()); // in French, the engine's text logged
        throw gc::db::Abort();
    }
}

// A composite's line takes its component lines with it (they carry the composite's id in
// IN_ART_ID): left behind, they would stay billed and out of stock.
void removeCompositeComponents(TData1 &d, Dataset &ds)
{
    if (ds.isEmpty() || F(ds, tbl::BonsLig::St).isNull()
        || fromCode<LineState>(I(ds, tbl::BonsLig::St)) != LineState::Composite || F(ds, tbl::BonsLig::ArtId).isNull())
        return;
    try {
        gc::db::Statement del(d.FBConnection1);
        del.setSql(QStringLiteral("DELETE FROM BONS_LIG WHERE BON_ID = :BON_ID AND IN_ART_ID = :ART_ID"
                                  " AND LIG_ID <> :LIG_ID AND ST <> 5"));
        del.setParam(QStringLiteral("BON_ID"), F(ds, tbl::BonsLig::BonId).value());
        del.setParam(QStringLiteral("ART_ID"), F(ds, tbl::BonsLig::ArtId).value());
        del.setParam(QStringLiteral("LIG_ID"), F(ds, tbl::BonsLig::LigId).value());
        del.execute();
        componentsRemoved().insert(&ds);
    } catch (const gc::db::Error &) {
        gc::hooks::reportException(std::current_exception()); // in French, the engine's text logged
        throw gc::db::Abort();
    }
}

void removeComponents(TData1 &d)
{
    // The product line is going: its components go one by one, the product's price is not
    // recomputed for each.
    HandlerGuard quiet(d.PROD_IN.afterDelete);
    while (d.PROD_IN.active() && !d.PROD_IN.isEmpty()) {
        d.PROD_IN.first();
        if (!d.PROD_IN.deleteRecord())
            throw gc::db::Abort();
    }
}

void cartonsRule(Field &sender)
{
    Dataset &ds = sender.dataset();
    const Money qpc = M(ds, tbl::Articles::Qpc), qpp = M(ds, tbl::Articles::Qpp);
    const Money colis = M(ds, tbl::BonsLig::Colis), vrac = M(ds, tbl::BonsLig::Vrac);
    if (qpc < Money::fromInt(1)) {
        HandlerGuard c(F(ds, tbl::BonsLig::Colis).onChange), v(F(ds, tbl::BonsLig::Vrac).onChange);
        setNull(ds, tbl::BonsLig::Colis);
        setNull(ds, tbl::BonsLig::Vrac);
        return;
    }
    const Money q = qpp >= Money::fromInt(1) ? qpp * colis * qpc + qpc * vrac : qpc * colis + vrac;
    setM(ds, tbl::BonsLig::Quantite, q);
}

void priceBelowCost(bool beep)
{
    if (beep)
        gc::hooks::screens().beep();
    gc::hooks::showError(QStringLiteral("ATTENTION prix de Vente inferieur au prix d'achats"));
}

// The unit price the line sells at: its price less its discount, as PRIX_HT.
Money netPrice(Dataset &ds)
{
    const Money prix = M(ds, tbl::BonsLig::Prix);
    return prix - pct(prix, M(ds, tbl::BonsLig::Rms));
}

// The warning of a sale-side line sold below its cost, its net price against the cost, whichever
// of its price or discount changed.
void warnBelowCost(TData1 &d, Dataset &ds)
{
    const LineKind kind = lineMember(d, ds).kind;
    const Money net = netPrice(ds), cost = M(ds, tbl::Articles::PmpaRms);
    const LineState st = fromCode<LineState>(I(ds, tbl::BonsLig::St));
    const DocKind tp = fromCode<DocKind>(I(ds, tbl::BonsLig::Tp));
    switch (kind) {
    case LineKind::Sale:
        if (st < LineState::Composite && M(ds, tbl::BonsLig::Prix) > Money() && tp > DocKind::Purchase && cost > net)
            priceBelowCost(true);
        break;
    case LineKind::Counter:
        if (tp >= DocKind::Sale && cost > net)
            priceBelowCost(false);
        break;
    case LineKind::Annex:
        if (st < LineState::Finished && M(ds, tbl::BonsLig::Prix) > Money() && tp >= DocKind::Sale && cost > net)
            priceBelowCost(true);
        break;
    default: break;
    }
}

// A discount on an article sold without one is refused; another is warned of when it takes the
// line below its cost.
void discountRule(TData1 &d, Field &sender)
{
    Dataset &ds = sender.dataset();
    if (I(ds, tbl::Articles::Cash) > 0 && M(ds, tbl::BonsLig::Rms) > Money()) {
        gc::hooks::showError(QStringLiteral("Ce produit n'est pas remisable"));
        ds.cancel();
        return;
    }
    if (M(ds, tbl::BonsLig::Rms) > Money())
        warnBelowCost(d, ds);
}

template <class... A> void bind(gc::db::Handler<A...> &slot, TData1 *d, void (TData1::*method)(A...))
{
    slot = [d, method](A... args) { (d->*method)(std::forward<A>(args)...); };
}

} // namespace

// Each line dataset has its own handlers, written out in full: a handler's name is found where
// it is defined and where installLineRules binds it.

void TData1::ACH_LIGNewRecord(DS &DataSet) { newLine(*this, DataSet); }
void TData1::ACH_LIGCalcFields(DS &DataSet) { lineCalc(*this, DataSet); }
void TData1::ACH_LIGBeforePost(DS &DataSet)
{
    F(DataSet, tbl::BonsLig::Av).setValue(F(*lineMember(*this, DataSet).header, tbl::BonsLig::Av).value());
    guardLineValues(*this, DataSet);
}
void TData1::ACH_LIGAfterPost(DS &DataSet) { afterLineChange(*this, DataSet); }
void TData1::ACH_LIGBeforeRefresh(DS &DataSet) { postPending(DataSet); }

void TData1::VEN_LIGNewRecord(DS &DataSet) { newLine(*this, DataSet); }
void TData1::VEN_LIGCalcFields(DS &DataSet) { lineCalc(*this, DataSet); }
void TData1::VEN_LIGBeforePost(DS &DataSet)
{
    F(DataSet, tbl::BonsLig::Av).setValue(F(*lineMember(*this, DataSet).header, tbl::BonsLig::Av).value());
    guardLineValues(*this, DataSet);
}
void TData1::VEN_LIGAfterPost(DS &DataSet) { afterLineChange(*this, DataSet); }
void TData1::VEN_LIGBeforeRefresh(DS &DataSet) { postPending(DataSet); }

void TData1::DETA_LIGNewRecord(DS &DataSet) { newLine(*this, DataSet); }
void TData1::DETA_LIGCalcFields(DS &DataSet) { lineCalc(*this, DataSet); }
void TData1::DETA_LIGBeforePost(DS &DataSet)
{
    F(DataSet, tbl::BonsLig::Av).setValue(F(*lineMember(*this, DataSet).header, tbl::BonsLig::Av).value());
    guardLineValues(*this, DataSet);
}
void TData1::DETA_LIGAfterPost(DS &DataSet) { afterLineChange(*this, DataSet); }
void TData1::DETA_LIGBeforeRefresh(DS &DataSet) { postPending(DataSet); }

void TData1::PROD_LIGNewRecord(DS &DataSet) { newLine(*this, DataSet); }
void TData1::PROD_LIGCalcFields(DS &DataSet) { lineCalc(*this, DataSet); }
void TData1::PROD_LIGBeforePost(DS &DataSet)
{
    F(DataSet, tbl::BonsLig::Av).setValue(F(*lineMember(*this, DataSet).header, tbl::BonsLig::Av).value());
    guardLineValues(*this, DataSet);
}
void TData1::PROD_LIGAfterPost(DS &DataSet) { afterLineChange(*this, DataSet); }
void TData1::PROD_LIGBeforeRefresh(DS &DataSet) { postPending(DataSet); }

void TData1::PROD_INNewRecord(DS &DataSet) { newLine(*this, DataSet); }
void TData1::PROD_INCalcFields(DS &DataSet) { lineCalc(*this, DataSet); }
void TData1::PROD_INBeforePost(DS &DataSet)
{
    F(DataSet, tbl::BonsLig::Av).setValue(F(*lineMember(*this, DataSet).header, tbl::BonsLig::Av).value());
    guardLineValues(*this, DataSet);
}
void TData1::PROD_INAfterPost(DS &DataSet) { afterLineChange(*this, DataSet); }
void TData1::PROD_INBeforeRefresh(DS &DataSet) { postPending(DataSet); }

void TData1::ANX_LIGNewRecord(DS &DataSet) { newLine(*this, DataSet); }
void TData1::ANX_LIGCalcFields(DS &DataSet) { lineCalc(*this, DataSet); }
void TData1::ANX_LIGBeforePost(DS &DataSet)
{
    F(DataSet, tbl::BonsLig::Av).setValue(F(*lineMember(*this, DataSet).header, tbl::BonsLig::Av).value());
    guardLineValues(*this, DataSet);
}
void TData1::ANX_LIGAfterPost(DS &DataSet) { afterLineChange(*this, DataSet); }
void TData1::ANX_LIGBeforeRefresh(DS &DataSet) { postPending(DataSet); }

void TData1::ACH_LIGBeforeDelete(DS &DataSet)
{
    removeFreeUnitLines(*this, DataSet);
    removeCompositeComponents(*this, DataSet);
}

void TData1::VEN_LIGBeforeDelete(DS &DataSet)
{
    removeFreeUnitLines(*this, DataSet);
    removeCompositeComponents(*this, DataSet);
}

void TData1::DETA_LIGBeforeDelete(DS &DataSet)
{
    removeFreeUnitLines(*this, DataSet);
    removeCompositeComponents(*this, DataSet);
}

void TData1::ANX_LIGBeforeDelete(DS &DataSet)
{
    removeFreeUnitLines(*this, DataSet);
    removeCompositeComponents(*this, DataSet);
}
void TData1::PROD_LIGBeforeDelete(DS &) { removeComponents(*this); }

void TData1::ACH_LIGCOLISChange(FLD &Sender) { cartonsRule(Sender); }
void TData1::VEN_LIGCOLISChange(FLD &Sender) { cartonsRule(Sender); }
void TData1::DETA_LIGCOLISChange(FLD &Sender) { cartonsRule(Sender); }
void TData1::ANX_LIGCOLISChange(FLD &Sender) { cartonsRule(Sender); }

void TData1::VEN_LIGPRIXChange(FLD &Sender)
{
    Dataset &ds = Sender.dataset();
    warnBelowCost(*this, ds);
    if (fromCode<LineState>(I(ds, tbl::BonsLig::St)) == LineState::Composite) {
        HandlerGuard quiet(Sender.onChange);
        setM(ds, tbl::BonsLig::Prix, Money());
    }
}

void TData1::DETA_LIGPRIXChange(FLD &Sender) { warnBelowCost(*this, Sender.dataset()); }
void TData1::ANX_LIGPRIXChange(FLD &Sender) { warnBelowCost(*this, Sender.dataset()); }

void TData1::VEN_LIGRMSChange(FLD &Sender) { discountRule(*this, Sender); }
void TData1::DETA_LIGRMSChange(FLD &Sender) { discountRule(*this, Sender); }
void TData1::ANX_LIGRMSChange(FLD &Sender) { discountRule(*this, Sender); }

void TData1::installLineRules()
{
    struct LineSlots {
        Dataset *ds;
        void (TData1::*newRecord)(DS &), (TData1::*calc)(DS &), (TData1::*beforePost)(DS &), (TData1::*afterPost)(DS &),
            (TData1::*beforeDelete)(DS &), (TData1::*beforeRefresh)(DS &);
        void (TData1::*cartons)(FLD &), (TData1::*price)(FLD &), (TData1::*discount)(FLD &), (TData1::*quantity)(FLD &);
    };
    const LineSlots lines[] = {
        {&ACH_LIG, &TData1::ACH_LIGNewRecord, &TData1::ACH_LIGCalcFields, &TData1::ACH_LIGBeforePost,
         &TData1::ACH_LIGAfterPost, &TData1::ACH_LIGBeforeDelete, &TData1::ACH_LIGBeforeRefresh,
         &TData1::ACH_LIGCOLISChange, nullptr, nullptr, &TData1::ACH_LIGQUANTITEChange},
        {&VEN_LIG, &TData1::VEN_LIGNewRecord, &TData1::VEN_LIGCalcFields, &TData1::VEN_LIGBeforePost,
         &TData1::VEN_LIGAfterPost, &TData1::VEN_LIGBeforeDelete, &TData1::VEN_LIGBeforeRefresh,
         &TData1::VEN_LIGCOLISChange, &TData1::VEN_LIGPRIXChange, &TData1::VEN_LIGRMSChange,
         &TData1::VEN_LIGQUANTITEChange},
        {&DETA_LIG, &TData1::DETA_LIGNewRecord, &TData1::DETA_LIGCalcFields, &TData1::DETA_LIGBeforePost,
         &TData1::DETA_LIGAfterPost, &TData1::DETA_LIGBeforeDelete, &TData1::DETA_LIGBeforeRefresh,
         &TData1::DETA_LIGCOLISChange, &TData1::DETA_LIGPRIXChange, &TData1::DETA_LIGRMSChange,
         &TData1::DETA_LIGQUANTITEChange},
        {&PROD_LIG, &TData1::PROD_LIGNewRecord, &TData1::PROD_LIGCalcFields, &TData1::PROD_LIGBeforePost,
         &TData1::PROD_LIGAfterPost, &TData1::PROD_LIGBeforeDelete, &TData1::PROD_LIGBeforeRefresh, nullptr, nullptr,
         nullptr, &TData1::PROD_LIGQUANTITEChange},
        {&PROD_IN, &TData1::PROD_INNewRecord, &TData1::PROD_INCalcFields, &TData1::PROD_INBeforePost,
         &TData1::PROD_INAfterPost, nullptr, &TData1::PROD_INBeforeRefresh, nullptr, nullptr, nullptr,
         &TData1::PROD_INQUANTITEChange},
        {&ANX_LIG, &TData1::ANX_LIGNewRecord, &TData1::ANX_LIGCalcFields, &TData1::ANX_LIGBeforePost,
         &TData1::ANX_LIGAfterPost, &TData1::ANX_LIGBeforeDelete, &TData1::ANX_LIGBeforeRefresh,
         &TData1::ANX_LIGCOLISChange, &TData1::ANX_LIGPRIXChange, &TData1::ANX_LIGRMSChange,
         &TData1::ANX_LIGQUANTITEChange},
    };
    for (const LineSlots &l : lines) {
        Dataset &ds = *l.ds;
        bind(ds.onNewRecord, this, l.newRecord);
        bind(ds.onCalcFields, this, l.calc);
        bind(ds.beforePost, this, l.beforePost);
        bind(ds.afterPost, this, l.afterPost);
        bind(ds.afterDelete, this, l.afterPost);
        if (l.beforeDelete)
            bind(ds.beforeDelete, this, l.beforeDelete);
        bind(ds.beforeRefresh, this, l.beforeRefresh);
        if (l.cartons) {
            bind(declared(ds, tbl::BonsLig::Colis).onChange, this, l.cartons);
            bind(declared(ds, tbl::BonsLig::Vrac).onChange, this, l.cartons);
        }
        if (l.price)
            bind(declared(ds, tbl::BonsLig::Prix).onChange, this, l.price);
        if (l.discount)
            bind(declared(ds, tbl::BonsLig::Rms).onChange, this, l.discount);
        bind(declared(ds, tbl::BonsLig::Quantite).onChange, this, l.quantity);
    }

    // The free-unit line of an article on the current annex transfer.
    IBA = new gc::db::Dataset(QStringLiteral("IBA"), &ANX_LIG);
    IBA->setConnection(&FBConnection1);
    IBA->setSql(IBV.sql());
    IBA->setMasterSource(&S_ANX_LIG);
}

} // namespace gc::core
