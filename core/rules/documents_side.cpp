// Side-document rules (purchase orders, delivery notes, quotes): defaults, computed totals,
// the stamp duty and amount paid of a delivery note, the settlement discount, cartons on the
// lines, and the re-read of the header after each line change. The six datasets post into a
// transaction of their own that the entry screen commits or rolls back as a whole.

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/documents_p.h"
#include "core/rules/dueamount.h"
#include "core/rules/valueguard.h"
#include "core/schema/columns.h"

#include <QTime>

namespace gc::core {

using namespace docrules;
using gc::db::HandlerGuard;

namespace {

// The document kind a shared rule is working for. The functions below take a header or line
// dataset and branch on this, so a change in one of them reaches all three kinds.
enum class Side { Order, Delivery, Quote };

// Compares addresses, not contents, so only the dataset objects held by `d` are recognised.
// Whatever is not BCM, BLV or their lines counts as a quote, a foreign dataset included.
Side sideOf(TData1 &d, const Dataset &ds)
{
    if (&ds == &d.BCM || &ds == &d.BCM_LIG)
        return Side::Order;
    if (&ds == &d.BLV || &ds == &d.BLV_LIG)
        return Side::Delivery;
    return Side::Quote;
}

Dataset &headerOf(TData1 &d, Side s) { return s == Side::Order ? d.BCM : s == Side::Delivery ? d.BLV : d.DEVIS; }

void newSideDocument(TData1 &d, Dataset &ds)
{
    const Side s = sideOf(d, ds);
    setI(ds, tbl::Others::Tp,
         code(s == Side::Order      ? SideKind::Order
              : s == Side::Delivery ? SideKind::DeliveryNote
                                    : SideKind::Quote));
    setI(ds, tbl::Others::Av, code(DocSign::Ordinary));
    setI(ds, tbl::Others::TiereId, 0);
    F(ds, tbl::Others::BonDate).setAsDate(QDate::currentDate());
    F(ds, tbl::Others::Heure).setValue(Value(QTime::currentTime()));
    // The user callback is optional: without one the document is stored under user 0.
    setI(ds, tbl::Others::UserId, d.host().currentUserId ? d.host().currentUserId() : 0);
    setI(ds, tbl::Others::Rg, 0);
    setI(ds, tbl::Others::RegId, Company(d).defaultPaymentMode());
}

// Fills a header's calculated fields from its stored amounts. MONT_HT comes first because the
// discount's share, the stamp and the total build on it. An order of 1000 less 100 with 171 of VAT
// gives MONT_HT 900 and MONT_TTC 1071.
void sideCalc(TData1 &d, Dataset &ds)
{
    const Side s = sideOf(d, ds);
    const Money brut = M(ds, tbl::Others::MontHtBrut), remise = M(ds, tbl::Others::MontRemise),
                tva = M(ds, tbl::Others::MontTva);
    const Money ht = brut - remise;
    setM(ds, "MONT_HT", ht);
    // Orders and quotes keep their stamp duty; a delivery note shows the one of its cash total.
    Money timbre = M(ds, tbl::Others::Timbre);
    // An order's stamp stays out of this total and joins only in MONT_NET. For the other two kinds
    // this is a first value that their branches below replace.
    Money ttc = s == Side::Order ? ht + tva : ht + tva + timbre;
    if (s == Side::Delivery) {
        // A delivery note owes what its amount paid says (OTHERS_BU counts it the same way): its
        // document discount MONT_ESCOM and that discount's share of the VAT come off, the stamp
        // duty of a cash note is added.
        const Money escom = M(ds, tbl::Others::MontEscom);
        // With ht 1000, VAT 190 and a discount of 100, proratedVat takes off 19 and leaves 171.
        const Money vat = proratedVat(tva, ht, escom);
        // A note without VAT shows 19 % of its amount as VAT and counts it in its stamp's base.
        const Money tva2 = tva.isZero() ? cents(ht * Money::fromRaw(1900)) : vat;
        // This figure serves the display and the stamp's base only: the total below adds `vat`,
        // which is zero for a note without VAT.
        setM(ds, "MONT_TVA2", tva2);
        setM(ds, "REMISE", escom + remise);
        // The stored stamp is dropped before the payment mode is tested, so a note switched away
        // from cash loses its duty. With the amounts above, a cash note has a base of 900 + 171 =
        // 1071, a stamp of 10 and a total of 1081.
        timbre = Money();
        if (fromCode<PaymentMode>(I(ds, tbl::Others::RegId)) == PaymentMode::Cash)
            timbre = deliveryNoteStamp(ht - escom + tva2);
        if (timbre.isZero())
            setNull(ds, tbl::Others::Timbre);
        else
            setM(ds, tbl::Others::Timbre, timbre);
        ttc = ht - escom + vat + timbre;
        const QTime time = F(ds, tbl::Others::Heure).value().toTime();
        F(ds, "BON_DATE2")
            .setAsString(F(ds, tbl::Others::BonDate).asDate().toString(QStringLiteral("dd/MM/yyyy"))
                         + QStringLiteral(" / ") + time.toString(QStringLiteral("HH:mm")));
    }
    if (s == Side::Quote) {
        // A quote's own discount ("Remise Globale") and its share of the VAT come off as they
        // will on the sale made from it; its stamp duty is the one it holds.
        const Money escom = M(ds, tbl::Others::MontEscom);
        const Money vat = proratedVat(tva, ht, escom);
        setM(ds, "MONT_TVA2", vat);
        setM(ds, "REMISE", escom + remise);
        ttc = ht - escom + vat + timbre;
    }
    setM(ds, "MONT_TTC", ttc);
    // Negative when more than the total has been paid.
    setM(ds, "MONT_IP", ttc - M(ds, tbl::Others::MontP));
    // A quote's total already holds its stamp duty: its net amount is that total.
    setM(ds, "MONT_NET", s == Side::Order ? ttc + timbre : ttc);
    // The number is padded to four digits and a longer one is kept whole: 7 in 2025 shows "N°
    // 0007/2025".
    F(ds, "BON_NUM2")
        .setAsString(numberWithYear(QStringLiteral("%1").arg(I(ds, tbl::Others::BonNum), 4, 10, QLatin1Char('0')),
                                    F(ds, tbl::Others::BonDate).asDate()));
}

// Ties the new line to the header's current record by copying its key, Tp and Av, so the header
// has to stand on the right document when a line is inserted.
void newSideLine(TData1 &d, Dataset &ds)
{
    const Side s = sideOf(d, ds);
    Dataset &h = headerOf(d, s);
    F(ds, tbl::OthersLig::BonId).setValue(F(h, tbl::Others::BonId).value());
    F(ds, tbl::OthersLig::Tp).setValue(F(h, tbl::Others::Tp).value());
    F(ds, tbl::OthersLig::Av).setValue(F(h, tbl::Others::Av).value());
    if (s != Side::Delivery)
        return;
    setI(ds, tbl::OthersLig::Trie, ds.recordCount());
    setI(ds, tbl::OthersLig::Es, -1);
    // Setting the quantity would otherwise run sideQuantity, which posts the line as soon as it
    // has an article. The guard holds until the function returns.
    HandlerGuard quiet(F(ds, tbl::OthersLig::Quantite).onChange);
    setM(ds, tbl::OthersLig::Quantite, Money::fromInt(1));
}

// Unit prices after discount, then the line's amounts, which setLineAmounts works out from the
// price before discount. A price of 100 with 10 % off and 19 % tax shows PRIX_HT 90 and PRIX_TTC
// 107.10.
void sideLineCalc(TData1 &d, Dataset &ds)
{
    const Money prix = M(ds, tbl::OthersLig::Prix), rms = M(ds, tbl::OthersLig::Rms), rate = M(ds, tbl::OthersLig::Tva),
                qty = M(ds, tbl::OthersLig::Quantite);
    const Money prixHt = prix - pct(prix, rms);
    setM(ds, "PRIX_HT", prixHt);
    // A rate below 1 counts as no tax.
    setM(ds, "PRIX_TTC", rate < Money::fromInt(1) ? prixHt : prixHt + pct(prixHt, rate));
    setLineAmounts(ds, prix, qty, rms, rate);
    F(ds, "CARTON").setAsString(cartonBreakdown(qty, M(ds, tbl::Articles::Qpc)));
    // A line's own wording wins over DESIGN1 when it is not empty. Order lines skip this step, so
    // their Design is left as it is.
    if (sideOf(d, ds) != Side::Order) {
        const QString own = F(ds, tbl::OthersLig::Design2).asString();
        F(ds, tbl::Articles::Design).setAsString(own.isEmpty() ? F(ds, "DESIGN1").asString() : own);
    }
}

// Runs after a line is posted or deleted. The lines are read again before the header, and a data
// layer error in the first step does not prevent the second.
void afterSideLineChange(TData1 &d, Dataset &ds)
{
    if (sharesMoved(ds)) // the other lines' shares of their rate's VAT moved with this one
        quietly([&] { ds.refresh(); });
    rereadHeader(headerOf(d, sideOf(d, ds)));
}

// Rebuilds the quantity from cartons and loose units: 3 cartons of 24 and 5 loose give 77. It is
// the reverse of sideQuantity, and each silences the other's trigger so that they do not call one
// another in turn.
void sideCartons(TData1 &d, Field &sender)
{
    Dataset &ds = sender.dataset();
    const Money qpc = M(ds, tbl::Articles::Qpc);
    // Without a carton size of at least 1 the quantity stays as entered.
    if (qpc < Money::fromInt(1))
        return;
    Field &qty = F(ds, tbl::OthersLig::Quantite);
    // The optional lets the guard be conditional and still last to the end of the function. Quote
    // lines have no quantity handler bound here, so there is nothing to silence for them.
    std::optional<HandlerGuard<Field &>> quiet;
    if (sideOf(d, ds) != Side::Quote)
        quiet.emplace(qty.onChange);
    qty.setAsMoney(qpc * M(ds, tbl::OthersLig::Colis) + M(ds, tbl::OthersLig::Vrac));
}

// Saves the line as soon as its quantity changes, then splits that quantity into cartons and loose
// units. With a carton size the line is posted twice, and each post runs the afterPost handler.
// Bound for orders and delivery notes only.
void sideQuantity(TData1 &d, Field &qty)
{
    Dataset &ds = qty.dataset();
    // A line without an article is not posted yet.
    if (F(ds, tbl::OthersLig::ArtId).isNull() || I(ds, tbl::OthersLig::ArtId) <= 0)
        return;
    Dataset &h = headerOf(d, sideOf(d, ds));
    {
        HandlerGuard quiet(qty.onChange);
        if (!ds.isEditing())
            ds.edit();
        // The header's key is copied again before the post, so that the line is saved under the
        // document now shown.
        F(ds, tbl::OthersLig::BonId).setValue(F(h, tbl::Others::BonId).value());
        ds.post();
    }
    const Money qpc = M(ds, tbl::Articles::Qpc);
    if (qpc >= Money::fromInt(1)) {
        // Without these guards, writing Colis would run sideCartons while Vrac still holds its old
        // value: a quantity of 77 in cartons of 24 would become 72 once Colis is 3 and Vrac is
        // empty.
        HandlerGuard colis(F(ds, tbl::OthersLig::Colis).onChange), vrac(F(ds, tbl::OthersLig::Vrac).onChange);
        const Money q = M(ds, tbl::OthersLig::Quantite);
        // Whole cartons from the exact quotient: a rounded one can reach the next carton.
        const std::int64_t n = q.raw() / qpc.raw();
        ds.edit();
        // 77 by 24 gives 3 cartons and 5 loose, and an exact 48 gives 2 cartons with Vrac cleared.
        // A quantity of 20, or a negative one, has no whole carton to show and clears both fields.
        if (n > 0) {
            setI(ds, tbl::OthersLig::Colis, n);
            const Money rest = q - qpc * n;
            if (rest.isZero())
                setNull(ds, tbl::OthersLig::Vrac);
            else
                setM(ds, tbl::OthersLig::Vrac, rest);
        } else {
            setNull(ds, tbl::OthersLig::Colis);
            setNull(ds, tbl::OthersLig::Vrac);
        }
        ds.post();
    }
    // The line goes back to edit mode so that entry can continue on it after the posts.
    ds.edit();
}

// Stores a call to `method` in the slot, replacing any handler already there. The argument types
// are deduced from both sides, so a method with another signature does not build. The pointer `d`
// is kept as it is, so the object must outlive the slot's last call.
template <class... A> void bind(gc::db::Handler<A...> &slot, TData1 *d, void (TData1::*method)(A...))
{
    slot = [d, method](A... args) { (d->*method)(std::forward<A>(args)...); };
}

void refreshQuietly(Dataset &ds)
{
    if (ds.active())
        quietly([&] {
            // The pending change goes first: the beforeRefresh handlers post a record still being
            // edited, which would write back what a rollback has just undone.
            cancelPending(ds);
            ds.refresh();
        });
}

} // namespace

// Each side document and its lines have their own handlers, written out in full: a handler's
// name is found where it is defined and where installSideDocumentRules binds it.

void TData1::BCMNewRecord(DS &DataSet) { newSideDocument(*this, DataSet); }
void TData1::BCMCalcFields(DS &DataSet) { sideCalc(*this, DataSet); }
void TData1::BCMBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::BCM_LIGNewRecord(DS &DataSet) { newSideLine(*this, DataSet); }
void TData1::BCM_LIGCalcFields(DS &DataSet) { sideLineCalc(*this, DataSet); }
void TData1::BCM_LIGBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::BCM_LIGAfterPost(DS &DataSet) { afterSideLineChange(*this, DataSet); }
void TData1::BCM_LIGCOLISChange(FLD &Sender) { sideCartons(*this, Sender); }

void TData1::BLVNewRecord(DS &DataSet) { newSideDocument(*this, DataSet); }
void TData1::BLVCalcFields(DS &DataSet) { sideCalc(*this, DataSet); }
void TData1::BLVBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::BLV_LIGNewRecord(DS &DataSet) { newSideLine(*this, DataSet); }
void TData1::BLV_LIGCalcFields(DS &DataSet) { sideLineCalc(*this, DataSet); }
void TData1::BLV_LIGBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::BLV_LIGAfterPost(DS &DataSet) { afterSideLineChange(*this, DataSet); }
void TData1::BLV_LIGCOLISChange(FLD &Sender) { sideCartons(*this, Sender); }

void TData1::DEVISNewRecord(DS &DataSet) { newSideDocument(*this, DataSet); }
void TData1::DEVISCalcFields(DS &DataSet) { sideCalc(*this, DataSet); }
void TData1::DEVISBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::DEVIS_LIGNewRecord(DS &DataSet) { newSideLine(*this, DataSet); }
void TData1::DEVIS_LIGCalcFields(DS &DataSet) { sideLineCalc(*this, DataSet); }
void TData1::DEVIS_LIGBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::DEVIS_LIGAfterPost(DS &DataSet) { afterSideLineChange(*this, DataSet); }
void TData1::DEVIS_LIGCOLISChange(FLD &Sender) { sideCartons(*this, Sender); }

void TData1::BCM_LIGQUANTITEChange(FLD &Sender) { sideQuantity(*this, Sender); }
void TData1::BLV_LIGQUANTITEChange(FLD &Sender) { sideQuantity(*this, Sender); }

// Serves both RegId and MontP: the amount paid follows from the payment mode, so a typed amount is
// replaced by the total for modes Cash to Transfer and by zero for the others.
void TData1::BLVREG_IDChange(FLD &Sender)
{
    Dataset &ds = Sender.dataset();
    // MontP is bound to this same method, so the assignment below would call it again.
    HandlerGuard quiet(F(ds, tbl::Others::MontP).onChange);
    const PaymentMode mode = fromCode<PaymentMode>(I(ds, tbl::Others::RegId));
    setM(ds, tbl::Others::MontP,
         mode < PaymentMode::Cash || mode > PaymentMode::Transfer ? Money() : F(ds, "MONT_TTC").value().toMoney());
    const Money paid = M(ds, tbl::Others::MontP);
    // One percent of the amount paid, cut to a whole number and capped at 10000: 1081 gives 10.
    if (mode == PaymentMode::Cash && !paid.isZero())
        setM(ds, tbl::Others::Timbre, std::min(Money::fromInt((paid / 100).truncated()), Money::fromInt(10000)));
}

// Turns the discount percentage into an amount: 5 % of 1000 less 100 stores 45.00. Only the amount
// enters the totals in sideCalc.
void TData1::BLVESCChange(FLD &Sender)
{
    Dataset &ds = Sender.dataset();
    setM(ds, tbl::Others::MontEscom,
         cents(pct(M(ds, tbl::Others::MontHtBrut) - M(ds, tbl::Others::MontRemise), M(ds, tbl::Others::Esc))));
}

// The shared body works on the sender's own dataset, so it serves quotes unchanged.
void TData1::DEVISESCChange(FLD &Sender) { BLVESCChange(Sender); }

// Pending records are posted before the commit, since an edit still open would not be part of it,
// and headers go before the lines that refer to them. An error from a post is not caught here: it
// reaches the caller and the commit does not run.
void TData1::commitSideDocuments()
{
    for (Dataset *ds : {&BCM, &BLV, &DEVIS, &BCM_LIG, &BLV_LIG, &DEVIS_LIG})
        if (ds->active())
            postPending(*ds);
    if (SideTransaction_->active())
        SideTransaction_->commitRetaining();
}

// Undoes the transaction first, then reads the open datasets again so that they show what the
// database holds.
void TData1::rollbackSideDocuments()
{
    if (SideTransaction_->active())
        SideTransaction_->rollbackRetaining();
    for (Dataset *ds : {&BCM, &BLV, &DEVIS, &BCM_LIG, &BLV_LIG, &DEVIS_LIG})
        refreshQuietly(*ds);
}

// Gives the six datasets their transaction and handlers. It has to run before their first open,
// because the fields that carry change handlers are declared here.
void TData1::installSideDocumentRules()
{
    // The transaction is a child of BCM, which outlives the other five and goes before the
    // connection.
    SideTransaction_ = new gc::db::Transaction(FBConnection1, &BCM);
    for (Dataset *ds : {&BCM, &BLV, &DEVIS, &BCM_LIG, &BLV_LIG, &DEVIS_LIG}) {
        ds->setTransaction(SideTransaction_);
        // With automatic commit on, a single post could become permanent and rollbackSideDocuments
        // could no longer undo it.
        ds->setAutoCommit(false);
    }

    bind(BCM.onNewRecord, this, &TData1::BCMNewRecord);
    bind(BCM.onCalcFields, this, &TData1::BCMCalcFields);
    bind(BCM.beforeRefresh, this, &TData1::BCMBeforeRefresh);
    bind(BCM_LIG.onNewRecord, this, &TData1::BCM_LIGNewRecord);
    bind(BCM_LIG.onCalcFields, this, &TData1::BCM_LIGCalcFields);
    bind(BCM_LIG.beforeRefresh, this, &TData1::BCM_LIGBeforeRefresh);
    bind(BCM_LIG.afterPost, this, &TData1::BCM_LIGAfterPost);
    // Deleting a line moves the shares and totals just as a post does, so both events use one
    // handler.
    bind(BCM_LIG.afterDelete, this, &TData1::BCM_LIGAfterPost);
    bind(declared(BCM_LIG, tbl::OthersLig::Colis).onChange, this, &TData1::BCM_LIGCOLISChange);
    bind(declared(BCM_LIG, tbl::OthersLig::Vrac).onChange, this, &TData1::BCM_LIGCOLISChange);
    // Runs before each post of the dataset, including those made by sideQuantity and
    // commitSideDocuments.
    BCM.beforePost = [this](Dataset &ds) { guardHeaderValues(*this, ds); };
    BCM_LIG.beforePost = [this](Dataset &ds) { guardLineValues(*this, ds); };

    bind(BLV.onNewRecord, this, &TData1::BLVNewRecord);
    bind(BLV.onCalcFields, this, &TData1::BLVCalcFields);
    bind(BLV.beforeRefresh, this, &TData1::BLVBeforeRefresh);
    bind(BLV_LIG.onNewRecord, this, &TData1::BLV_LIGNewRecord);
    bind(BLV_LIG.onCalcFields, this, &TData1::BLV_LIGCalcFields);
    bind(BLV_LIG.beforeRefresh, this, &TData1::BLV_LIGBeforeRefresh);
    bind(BLV_LIG.afterPost, this, &TData1::BLV_LIGAfterPost);
    bind(BLV_LIG.afterDelete, this, &TData1::BLV_LIGAfterPost);
    bind(declared(BLV_LIG, tbl::OthersLig::Colis).onChange, this, &TData1::BLV_LIGCOLISChange);
    bind(declared(BLV_LIG, tbl::OthersLig::Vrac).onChange, this, &TData1::BLV_LIGCOLISChange);
    BLV.beforePost = [this](Dataset &ds) { guardHeaderValues(*this, ds); };
    BLV_LIG.beforePost = [this](Dataset &ds) { guardLineValues(*this, ds); };

    bind(DEVIS.onNewRecord, this, &TData1::DEVISNewRecord);
    bind(DEVIS.onCalcFields, this, &TData1::DEVISCalcFields);
    bind(DEVIS.beforeRefresh, this, &TData1::DEVISBeforeRefresh);
    bind(DEVIS_LIG.onNewRecord, this, &TData1::DEVIS_LIGNewRecord);
    bind(DEVIS_LIG.onCalcFields, this, &TData1::DEVIS_LIGCalcFields);
    bind(DEVIS_LIG.beforeRefresh, this, &TData1::DEVIS_LIGBeforeRefresh);
    bind(DEVIS_LIG.afterPost, this, &TData1::DEVIS_LIGAfterPost);
    bind(DEVIS_LIG.afterDelete, this, &TData1::DEVIS_LIGAfterPost);
    bind(declared(DEVIS_LIG, tbl::OthersLig::Colis).onChange, this, &TData1::DEVIS_LIGCOLISChange);
    bind(declared(DEVIS_LIG, tbl::OthersLig::Vrac).onChange, this, &TData1::DEVIS_LIGCOLISChange);
    DEVIS.beforePost = [this](Dataset &ds) { guardHeaderValues(*this, ds); };
    DEVIS_LIG.beforePost = [this](Dataset &ds) { guardLineValues(*this, ds); };
    bind(declared(BCM_LIG, tbl::OthersLig::Quantite).onChange, this, &TData1::BCM_LIGQUANTITEChange);
    bind(declared(BLV_LIG, tbl::OthersLig::Quantite).onChange, this, &TData1::BLV_LIGQUANTITEChange);
    bind(declared(BLV, tbl::Others::RegId).onChange, this, &TData1::BLVREG_IDChange);
    bind(declared(BLV, tbl::Others::MontP).onChange, this, &TData1::BLVREG_IDChange);
    bind(declared(BLV, tbl::Others::Esc).onChange, this, &TData1::BLVESCChange);
    bind(declared(DEVIS, tbl::Others::Esc).onChange, this, &TData1::DEVISESCChange);
    // A note paid at once (modes 2 to 4) shows as paid what it now owes, the document discount
    // and the stamp it changes included, as OTHERS_BU will store it.
    declared(BLV, tbl::Others::MontEscom).onChange = [](Field &sender) {
        Dataset &ds = sender.dataset();
        const PaymentMode mode = fromCode<PaymentMode>(I(ds, tbl::Others::RegId));
        // With any other mode the amount paid is left as it stands.
        if (mode < PaymentMode::Cash || mode > PaymentMode::Transfer)
            return;
        // Keeps BLVREG_IDChange from running on this assignment and writing the stamp as well.
        HandlerGuard quiet(F(ds, tbl::Others::MontP).onChange);
        setM(ds, tbl::Others::MontP, F(ds, "MONT_TTC").value().toMoney());
    };
}

} // namespace gc::core
