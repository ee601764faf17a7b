// Side-document rules (purchase orders, delivery notes, quotes): defaults, computed totals,
// the stamp duty and amount paid of a delivery note, the settlement discount, cartons on the
// lines, and the re-read of the header after each line change. The six datasets post into a
// transaction of their own that the entry screen commits or rolls back as a whole.

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/documents_p.h"
#include "core/rules/dueamount.h"

#include <QTime>

namespace gc::core {

using namespace docrules;
using gc::db::HandlerGuard;

namespace {

enum class Side { Order, Delivery, Quote };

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
    setI(ds, "TP",
         code(s == Side::Order      ? SideKind::Order
              : s == Side::Delivery ? SideKind::DeliveryNote
                                    : SideKind::Quote));
    setI(ds, "AV", code(DocSign::Ordinary));
    setI(ds, "TIERE_ID", 0);
    F(ds, "BON_DATE").setAsDate(QDate::currentDate());
    F(ds, "HEURE").setValue(Value(QTime::currentTime()));
    setI(ds, "USER_ID", d.host().currentUserId ? d.host().currentUserId() : 0);
    setI(ds, "RG", 0);
    setI(ds, "REG_ID", companyInt(d, "NUM"));
}

void sideCalc(TData1 &d, Dataset &ds)
{
    const Side s = sideOf(d, ds);
    const Money brut = M(ds, "MONT_HT_BRUT"), remise = M(ds, "MONT_REMISE"), tva = M(ds, "MONT_TVA");
    const Money ht = brut - remise;
    setM(ds, "MONT_HT", ht);
    // Orders and quotes keep their stamp duty; a delivery note shows the one of its cash total.
    Money timbre = M(ds, "TIMBRE");
    Money ttc = s == Side::Order ? ht + tva : ht + tva + timbre;
    if (s == Side::Delivery) {
        // A delivery note owes what its amount paid says (OTHERS_BU counts it the same way): its
        // document discount MONT_ESCOM and that discount's share of the VAT come off, the stamp
        // duty of a cash note is added.
        const Money escom = M(ds, "MONT_ESCOM");
        const Money vat = proratedVat(tva, ht, escom);
        // A note without VAT shows 19 % of its amount as VAT and counts it in its stamp's base.
        const Money tva2 = tva.isZero() ? cents(ht * Money::fromRaw(1900)) : vat;
        setM(ds, "MONT_TVA2", tva2);
        setM(ds, "REMISE", escom + remise);
        timbre = Money();
        if (fromCode<PaymentMode>(I(ds, "REG_ID")) == PaymentMode::Cash)
            timbre = deliveryNoteStamp(ht - escom + tva2);
        if (timbre.isZero())
            setNull(ds, "TIMBRE");
        else
            setM(ds, "TIMBRE", timbre);
        ttc = ht - escom + vat + timbre;
        const QTime time = F(ds, "HEURE").value().toTime();
        F(ds, "BON_DATE2")
            .setAsString(F(ds, "BON_DATE").asDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" / ")
                         + time.toString(QStringLiteral("HH:mm")));
    }
    if (s == Side::Quote) {
        // A quote's own discount ("Remise Globale") and its share of the VAT come off as they
        // will on the sale made from it; its stamp duty is the one it holds.
        const Money escom = M(ds, "MONT_ESCOM");
        const Money vat = proratedVat(tva, ht, escom);
        setM(ds, "MONT_TVA2", vat);
        setM(ds, "REMISE", escom + remise);
        ttc = ht - escom + vat + timbre;
    }
    setM(ds, "MONT_TTC", ttc);
    setM(ds, "MONT_IP", ttc - M(ds, "MONT_P"));
    // A quote's total already holds its stamp duty: its net amount is that total.
    setM(ds, "MONT_NET", s == Side::Order ? ttc + timbre : ttc);
    F(ds, "BON_NUM2")
        .setAsString(numberWithYear(QStringLiteral("%1").arg(I(ds, "BON_NUM"), 4, 10, QLatin1Char('0')),
                                    F(ds, "BON_DATE").asDate()));
}

void newSideLine(TData1 &d, Dataset &ds)
{
    const Side s = sideOf(d, ds);
    Dataset &h = headerOf(d, s);
    F(ds, "BON_ID").setValue(F(h, "BON_ID").value());
    F(ds, "TP").setValue(F(h, "TP").value());
    F(ds, "AV").setValue(F(h, "AV").value());
    if (s != Side::Delivery)
        return;
    setI(ds, "TRIE", ds.recordCount());
    setI(ds, "ES", -1);
    HandlerGuard quiet(F(ds, "QUANTITE").onChange);
    setM(ds, "QUANTITE", Money::fromInt(1));
}

void sideLineCalc(TData1 &d, Dataset &ds)
{
    const Money prix = M(ds, "PRIX"), rms = M(ds, "RMS"), rate = M(ds, "TVA"), qty = M(ds, "QUANTITE");
    const Money prixHt = prix - pct(prix, rms);
    setM(ds, "PRIX_HT", prixHt);
    setM(ds, "PRIX_TTC", rate < Money::fromInt(1) ? prixHt : prixHt + pct(prixHt, rate));
    setLineAmounts(ds, prix, qty, rms, rate);
    F(ds, "CARTON").setAsString(cartonBreakdown(qty, M(ds, "QPC")));
    if (sideOf(d, ds) != Side::Order) {
        const QString own = F(ds, "DESIGN2").asString();
        F(ds, "DESIGN").setAsString(own.isEmpty() ? F(ds, "DESIGN1").asString() : own);
    }
}

void afterSideLineChange(TData1 &d, Dataset &ds)
{
    if (sharesMoved(ds)) // the other lines' shares of their rate's VAT moved with this one
        quietly([&] { ds.refresh(); });
    rereadHeader(headerOf(d, sideOf(d, ds)));
}

void sideCartons(TData1 &d, Field &sender)
{
    Dataset &ds = sender.dataset();
    const Money qpc = M(ds, "QPC");
    if (qpc < Money::fromInt(1))
        return;
    Field &qty = F(ds, "QUANTITE");
    std::optional<HandlerGuard<Field &>> quiet;
    if (sideOf(d, ds) != Side::Quote)
        quiet.emplace(qty.onChange);
    qty.setAsMoney(qpc * M(ds, "COLIS") + M(ds, "VRAC"));
}

void sideQuantity(TData1 &d, Field &qty)
{
    Dataset &ds = qty.dataset();
    if (F(ds, "ART_ID").isNull() || I(ds, "ART_ID") <= 0)
        return;
    Dataset &h = headerOf(d, sideOf(d, ds));
    {
        HandlerGuard quiet(qty.onChange);
        if (!ds.isEditing())
            ds.edit();
        F(ds, "BON_ID").setValue(F(h, "BON_ID").value());
        ds.post();
    }
    const Money qpc = M(ds, "QPC");
    if (qpc >= Money::fromInt(1)) {
        HandlerGuard colis(F(ds, "COLIS").onChange), vrac(F(ds, "VRAC").onChange);
        const Money q = M(ds, "QUANTITE");
        // Whole cartons from the exact quotient: a rounded one can reach the next carton.
        const std::int64_t n = q.raw() / qpc.raw();
        ds.edit();
        if (n > 0) {
            setI(ds, "COLIS", n);
            const Money rest = q - qpc * n;
            if (rest.isZero())
                setNull(ds, "VRAC");
            else
                setM(ds, "VRAC", rest);
        } else {
            setNull(ds, "COLIS");
            setNull(ds, "VRAC");
        }
        ds.post();
    }
    ds.edit();
}

template <class... A> void bind(gc::db::Handler<A...> &slot, TData1 *d, void (TData1::*method)(A...))
{
    slot = [d, method](A... args) { (d->*method)(std::forward<A>(args)...); };
}

void refreshQuietly(Dataset &ds)
{
    if (ds.active())
        quietly([&] {
            cancelPending(ds);
            ds.refresh();
        });
}

} // namespace

#define GC_SIDE_RULES(HEAD, LINES)                                                                                     \
    void TData1::HEAD##NewRecord(DS &DataSet) { newSideDocument(*this, DataSet); }                                     \
    void TData1::HEAD##CalcFields(DS &DataSet) { sideCalc(*this, DataSet); }                                           \
    void TData1::HEAD##BeforeRefresh(DS &DataSet) { postPending(DataSet); }                                            \
    void TData1::LINES##NewRecord(DS &DataSet) { newSideLine(*this, DataSet); }                                        \
    void TData1::LINES##CalcFields(DS &DataSet) { sideLineCalc(*this, DataSet); }                                      \
    void TData1::LINES##BeforeRefresh(DS &DataSet) { postPending(DataSet); }                                           \
    void TData1::LINES##AfterPost(DS &DataSet) { afterSideLineChange(*this, DataSet); }                                \
    void TData1::LINES##COLISChange(FLD &Sender) { sideCartons(*this, Sender); }

GC_SIDE_RULES(BCM, BCM_LIG)
GC_SIDE_RULES(BLV, BLV_LIG)
GC_SIDE_RULES(DEVIS, DEVIS_LIG)
#undef GC_SIDE_RULES

void TData1::BCM_LIGQUANTITEChange(FLD &Sender) { sideQuantity(*this, Sender); }
void TData1::BLV_LIGQUANTITEChange(FLD &Sender) { sideQuantity(*this, Sender); }

void TData1::BLVREG_IDChange(FLD &Sender)
{
    Dataset &ds = Sender.dataset();
    HandlerGuard quiet(F(ds, "MONT_P").onChange);
    const PaymentMode mode = fromCode<PaymentMode>(I(ds, "REG_ID"));
    setM(ds, "MONT_P", mode < PaymentMode::Cash || mode > PaymentMode::Transfer ? Money() : M(ds, "MONT_TTC"));
    const Money paid = M(ds, "MONT_P");
    if (mode == PaymentMode::Cash && !paid.isZero())
        setM(ds, "TIMBRE", std::min(Money::fromInt((paid / 100).truncated()), Money::fromInt(10000)));
}

void TData1::BLVESCChange(FLD &Sender)
{
    Dataset &ds = Sender.dataset();
    setM(ds, "MONT_ESCOM", cents(pct(M(ds, "MONT_HT_BRUT") - M(ds, "MONT_REMISE"), M(ds, "ESC"))));
}

void TData1::DEVISESCChange(FLD &Sender) { BLVESCChange(Sender); }

void TData1::commitSideDocuments()
{
    for (Dataset *ds : {&BCM, &BLV, &DEVIS, &BCM_LIG, &BLV_LIG, &DEVIS_LIG})
        if (ds->active())
            postPending(*ds);
    if (SideTransaction_->active())
        SideTransaction_->commitRetaining();
}

void TData1::rollbackSideDocuments()
{
    if (SideTransaction_->active())
        SideTransaction_->rollbackRetaining();
    for (Dataset *ds : {&BCM, &BLV, &DEVIS, &BCM_LIG, &BLV_LIG, &DEVIS_LIG})
        refreshQuietly(*ds);
}

void TData1::installSideDocumentRules()
{
    // The transaction is a child of BCM, which outlives the other five and goes before the
    // connection.
    SideTransaction_ = new gc::db::Transaction(FBConnection1, &BCM);
    for (Dataset *ds : {&BCM, &BLV, &DEVIS, &BCM_LIG, &BLV_LIG, &DEVIS_LIG}) {
        ds->setTransaction(SideTransaction_);
        ds->setAutoCommit(false);
    }

#define GC_SIDE_SLOTS(HEAD, LINES)                                                                                     \
    bind(HEAD.onNewRecord, this, &TData1::HEAD##NewRecord);                                                            \
    bind(HEAD.onCalcFields, this, &TData1::HEAD##CalcFields);                                                          \
    bind(HEAD.beforeRefresh, this, &TData1::HEAD##BeforeRefresh);                                                      \
    bind(LINES.onNewRecord, this, &TData1::LINES##NewRecord);                                                          \
    bind(LINES.onCalcFields, this, &TData1::LINES##CalcFields);                                                        \
    bind(LINES.beforeRefresh, this, &TData1::LINES##BeforeRefresh);                                                    \
    bind(LINES.afterPost, this, &TData1::LINES##AfterPost);                                                            \
    bind(LINES.afterDelete, this, &TData1::LINES##AfterPost);                                                          \
    bind(declared(LINES, "COLIS").onChange, this, &TData1::LINES##COLISChange);                                        \
    bind(declared(LINES, "VRAC").onChange, this, &TData1::LINES##COLISChange);
    GC_SIDE_SLOTS(BCM, BCM_LIG)
    GC_SIDE_SLOTS(BLV, BLV_LIG)
    GC_SIDE_SLOTS(DEVIS, DEVIS_LIG)
#undef GC_SIDE_SLOTS
    bind(declared(BCM_LIG, "QUANTITE").onChange, this, &TData1::BCM_LIGQUANTITEChange);
    bind(declared(BLV_LIG, "QUANTITE").onChange, this, &TData1::BLV_LIGQUANTITEChange);
    bind(declared(BLV, "REG_ID").onChange, this, &TData1::BLVREG_IDChange);
    bind(declared(BLV, "MONT_P").onChange, this, &TData1::BLVREG_IDChange);
    bind(declared(BLV, "ESC").onChange, this, &TData1::BLVESCChange);
    bind(declared(DEVIS, "ESC").onChange, this, &TData1::DEVISESCChange);
    // A note paid at once (modes 2 to 4) shows as paid what it now owes, the document discount
    // and the stamp it changes included, as OTHERS_BU will store it.
    declared(BLV, QStringLiteral("MONT_ESCOM")).onChange = [](Field &sender) {
        Dataset &ds = sender.dataset();
        const PaymentMode mode = fromCode<PaymentMode>(I(ds, "REG_ID"));
        if (mode < PaymentMode::Cash || mode > PaymentMode::Transfer)
            return;
        HandlerGuard quiet(F(ds, "MONT_P").onChange);
        setM(ds, "MONT_P", M(ds, "MONT_TTC"));
    };
}

} // namespace gc::core
