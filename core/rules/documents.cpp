// Document header rules: defaults of a new document, computed columns, the client-side stamp
// duty and amount paid, the delete guard, and the installation of every document rule.

#include "core/codes.h"
#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/passwords.h"
#include "core/rules/documents_p.h"
#include "core/rules/dueamount.h"
#include "core/rules/valueguard.h"
#include "core/schema/columns.h"
#include "core/session/fiscalyear.h"
#include "platform/hooks/prompt.h"

#include <QTime>
#include <cmath>

namespace gc::core {

using namespace docrules;
using gc::db::Handler;


namespace {

// Which of the five header datasets a rule is running for; the shared functions below branch on it
// wherever the documents differ.
enum class Head { Purchase, Sale, Counter, Production, Annex };

// What memberOf works out from a dataset's identity: the branch the shared rules take, the TP code
// written on the row, and how far up the payment modes the amount paid follows the total.
struct HeaderMember {
    Head head;
    DocKind kind;          // TP
    PaymentMode paidUpper; // MONT_P := MONT_TTC on a REG_ID change for modes 2 .. paidUpper
};

// Recognises the header by comparing addresses, so it has to be given the data module's own
// dataset members, not a copy of one.
HeaderMember memberOf(TData1 &d, const Dataset &ds)
{
    if (&ds == &d.ACHATS)
        return {Head::Purchase, DocKind::Purchase, PaymentMode::Deposit};
    if (&ds == &d.VENTES)
        return {Head::Sale, DocKind::Sale, PaymentMode::Deposit};
    if (&ds == &d.DETAILS)
        return {Head::Counter, DocKind::Counter, PaymentMode::Transfer};
    if (&ds == &d.PROD)
        return {Head::Production, DocKind::Production, PaymentMode::Deposit};
    // Whatever is none of the four datasets above is taken for the annex one; a further header
    // needs its own test before this line.
    return {Head::Annex, DocKind::Annex, PaymentMode::Deposit};
}

void setText(Dataset &ds, const char *name, const QString &text) { F(ds, name).setAsString(text); }

// Gives a new row of any of the five headers its starting values: the common ones first, then
// those that depend on the kind of document.
void newDocument(TData1 &d, Dataset &ds)
{
    const HeaderMember m = memberOf(d, ds);
    setI(ds, tbl::Bons::Ok, 0);
    setI(ds, tbl::Bons::Es, 0);
    setI(ds, tbl::Bons::Tp, code(m.kind));
    setI(ds, tbl::Bons::Av, code(DocSign::Ordinary));
    // REG_ID has paymentRule as its change handler and that rule reads RG, so RG gets its 0 before
    // a payment mode is written.
    setI(ds, tbl::Bons::Rg, 0);
    setI(ds, tbl::Bons::TiereId, 0);
    F(ds, tbl::Bons::BonDate).setAsDate(QDate::currentDate());
    F(ds, tbl::Bons::Heure).setValue(Value(QTime::currentTime()));
    // A date outside the folder's fiscal year is taken all the same, but said.
    if (const QString outside = outsideFiscalYearText(Company(d).fiscalYear(), QDate::currentDate());
        !outside.isEmpty())
        gc::hooks::showNotice(outside);
    // The host's callback may be unset; the document then carries user 0.
    setI(ds, tbl::Bons::UserId, d.host().currentUserId ? d.host().currentUserId() : 0);
    const std::int64_t mode = Company(d).defaultPaymentMode();
    switch (m.head) {
    case Head::Sale:
        setI(ds, tbl::Bons::RegId, mode);
        setText(ds, tbl::Bons::PcName, d.pcName());
        setI(ds, tbl::Bons::Valid, 0);
        setI(ds, tbl::Bons::RegId, mode);
        break;
    case Head::Counter:
        setText(ds, tbl::Bons::Bcm, QStringLiteral("Client Comptoir"));
        // A counter sale starts in cash whatever the company's default payment mode is; the other
        // headers take that default.
        setI(ds, tbl::Bons::RegId, code(PaymentMode::Cash));
        setText(ds, tbl::Bons::PcName, d.pcName());
        setI(ds, tbl::Bons::Valid, 0);
        setI(ds, tbl::Bons::RegId, code(PaymentMode::Cash));
        break;
    default:
        setI(ds, tbl::Bons::Valid, 0);
        setText(ds, tbl::Bons::PcName, d.pcName());
        setI(ds, tbl::Bons::RegId, mode);
        break;
    }
    setText(ds, tbl::Bons::Obs, Company(d).defaultRemark());
    // Only a sale follows the company's setting for new deliveries; the other documents start with
    // LIVRED at 1.
    setI(ds, tbl::Bons::Livred, m.head == Head::Sale ? Company(d).newSaleDelivered() : 1);
}

// Fills the computed columns of the row. The order matters, as each figure builds on earlier ones:
// discounts, amount before tax, VAT, total, then what is derived from the total. For a sale with
// brut 1000, remise 100 and escom 50, REMISE is 150 and MONT_HT 850; if the reduced VAT is 160,
// the stamp 10 and ESCTTC 20, MONT_TT0 is 1020 and MONT_TTC 1000.
void headerCalc(TData1 &d, Dataset &ds)
{
    const Head head = memberOf(d, ds).head;
    const QDate bonDate = V(ds, tbl::Bons::BonDate).toDate();
    if (head != Head::Counter) {
        const Value &liv = V(ds, tbl::Bons::DateLiv);
        // Without a delivery date of its own the row shows the document date. Counter sales skip
        // this column altogether.
        F(ds, "DATE_LIV2").setAsDate(liv.toString().isEmpty() ? bonDate : liv.toDate());
    }
    const Money brut = M(ds, tbl::Bons::MontHtBrut), remise = M(ds, tbl::Bons::MontRemise),
                escom = M(ds, tbl::Bons::MontEscom);
    const Money tva = M(ds, tbl::Bons::MontTva), timbre = M(ds, tbl::Bons::Timbre), escttc = M(ds, tbl::Bons::Escttc);
    const Money allRemise = remise + escom;
    setM(ds, "REMISE", allRemise);
    const Money ht = brut - allRemise;
    setM(ds, "MONT_HT", ht);

    // VAT reduced in proportion to the settlement discount, as the database counts it.
    const Money tva2 = proratedVat(tva, brut - remise, escom);
    // The reduced VAT goes to its own column and MONT_TVA keeps the stored figure; the totals
    // below use the reduced one.
    setM(ds, "MONT_TVA2", tva2);

    const Money tt0 = ht + tva2 + timbre;
    if (head != Head::Production)
        setM(ds, "MONT_TT0", tt0);
    // A production has no discount on the amount with tax, so its total is the sum itself and
    // MONT_TT0 is not filled.
    const Money ttc = head == Head::Production ? tt0 : tt0 - escttc;
    setM(ds, "MONT_TTC", ttc);
    // What remains to be paid: 1000 with 400 paid leaves 600, and an overpayment shows as a
    // negative amount. A zero total gives zero whatever MONT_P holds.
    setM(ds, "MONT_IP", ttc.isZero() ? Money() : ttc - M(ds, tbl::Bons::MontP));
    setM(ds, "MONT_NET", ttc);
    const std::int64_t echeance = I(ds, tbl::Bons::Echeance);
    // A term of 30 days from 15 January falls on 14 February. With a term below 1, or no valid
    // document date to count from, the due date is the document date as it stands.
    F(ds, "DTecheance").setAsDate(echeance >= 1 && bonDate.isValid() ? bonDate.addDays(echeance) : bonDate);

    const Money ach = M(ds, tbl::Bons::MontAch);
    if (head == Head::Sale || head == Head::Counter)
        setM(ds, "BENIFICE", ht - ach);
    if (head == Head::Sale) {
        Field &b2 = F(ds, "BENIFICE2");
        // Margin as a percentage of the purchase amount: 120 sold for 100 bought gives 20. A zero
        // purchase amount would be divided by, and a zero sale amount would show -100, so in both
        // cases the column is left null.
        if (!ht.isZero() && !ach.isZero())
            b2.setAsFloat(double((ht.toLongDouble() / ach.toLongDouble() - 1) * 100));
        else
            b2.clear();
    }
    if (head != Head::Counter) {
        const Money esc = M(ds, tbl::Bons::Esc);
        // A zero rate is shown as null, not as 0. An annex document also needs both its amount
        // before tax and its purchase amount to be non-zero before the rate appears.
        const bool show = !esc.isZero() && (head != Head::Annex || (!ht.isZero() && !ach.isZero()));
        Field &e2 = F(ds, "ESC2");
        if (show)
            e2.setAsFloat(esc.toDouble());
        else
            e2.clear();
    }
    // Replaces the REMISE set near the top, so it has to come after it. MONT_HT has still had both
    // discounts taken off.
    if (head == Head::Counter)
        setM(ds, "REMISE", remise); // a counter sale shows its line discounts alone
    if (head == Head::Sale || head == Head::Annex) {
        // The discount with its tax: the discounts plus the gap between MONT_TVA0 and the reduced
        // VAT. With 150 of discounts, MONT_TVA0 190 and reduced VAT 160 it is 180. Added to
        // MONT_TTC, the discounts and the reduced VAT cancel out, so MONT_TTC_BRUT equals brut +
        // MONT_TVA0 + stamp - ESCTTC.
        const Money remiseTtc = M(ds, tbl::Bons::MontTva0) + allRemise - tva2;
        setM(ds, "REMISE_TTC", remiseTtc);
        setM(ds, "MONT_TTC_BRUT", remiseTtc + ttc);
    }
    if (head == Head::Sale)
        setM(ds, "REMISE2", escttc + allRemise);

    const std::int64_t num = I(ds, tbl::Bons::BonNum);
    if (head == Head::Counter) {
        // The number is zero-filled to at least four digits: 7 gives 0007, while 12345 keeps its
        // five digits.
        setText(ds, "BON_NUM2", numberWithYear(QStringLiteral("%1").arg(num, 4, 10, QLatin1Char('0')), bonDate));
    } else {
        const QString code = documentNumberCode(num);
        if (head == Head::Sale || head == Head::Annex)
            setText(ds, "BON_NUM0", code);
        setText(ds, "BON_NUM2", numberWithYear(code, bonDate));
    }
    if (head == Head::Sale || head == Head::Annex) {
        const QTime time = V(ds, tbl::Bons::Heure).toTime();
        setText(ds, "BON_DATE2",
                bonDate.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" / ")
                    + time.toString(QStringLiteral("HH:mm")));
    }
    if (head != Head::Counter) {
        const std::int64_t fact = I(ds, tbl::Bons::FactNum);
        // An invoiced document shows its invoice number, but only when FACTURED is 1 and that
        // number is positive; otherwise its own document number stands in, so N_FACT is filled
        // either way.
        const std::int64_t n = I(ds, tbl::Bons::Factured) == 1 && fact > 0 ? fact : num;
        setI(ds, "N_FACT", n);
        setText(ds, "N_FACT2", numberWithYear(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), bonDate));
    }
    if (head == Head::Sale) {
        setText(ds, "STATUS2", validStatusText(I(ds, tbl::Bons::Valid)));
        static const char *const labels[] = {"SOUS-TOTAL Parapharm :", "SOUS-TOTAL Lait++ :", "SOUS-TOTAL Cash :"};
        static constexpr Column totals[] = {tbl::Bons::SubTotal1, tbl::Bons::SubTotal2, tbl::Bons::SubTotal3};
        static const char *const names[] = {"SUB_LABEL1", "SUB_LABEL2", "SUB_LABEL3"};
        // The three arrays go together by index: a label is shown only when the subtotal at the
        // same position is not zero, and is blanked otherwise.
        for (int i = 0; i < 3; ++i)
            setText(ds, names[i], M(ds, totals[i]).isZero() ? QString() : QString::fromUtf8(labels[i]));
    }
    // With no customer chosen (TIERE_ID below 1, as newDocument leaves it) the name comes from
    // BCM, which newDocument fills with "Client Comptoir"; otherwise it is the customer's own.
    if (head == Head::Counter)
        setText(ds, "SOCIETE",
                I(ds, tbl::Bons::TiereId) < 1 ? T(ds, tbl::Bons::Bcm) : F(ds, "SOCIETE_TR").value().toString());
    // The number of prints, 0 for a document never printed (NIMP is added by the open-time
    // repair on older folders).
    if (Field *prints = ds.findField(QStringLiteral("NIMP2")))
        if (const Field *nimp = ds.findField(tbl::Bons::Nimp))
            prints->setAsInteger(nimp->isNull() ? 0 : nimp->asInteger());
}

// Keeps a folder without an ANNEE setting apart from one with a year: the stamp duty calculation
// then receives no year at all instead of a number standing for none.
std::optional<std::int64_t> fiscalYearOf(const TData1 &d)
{
    const Company company(d);
    return company.isSet(CompanySetting::ANNEE) ? std::optional<std::int64_t>(company.fiscalYear()) : std::nullopt;
}

// Payment mode, stamp duty and amount paid as the screen shows them while a document is
// entered; the database settles the stored values when the row is written.
void paymentRule(TData1 &d, Dataset &ds, PaymentMode paidUpper)
{
    // The columns written below (MONT_P, ECHEANCE, TIMBRE) have no change handler bound by
    // installDocumentRules. Binding this rule to one of them could make it call itself.
    const PaymentMode mode = fromCode<PaymentMode>(I(ds, tbl::Bons::RegId));
    // On credit nothing is paid yet, and the term is taken over from the third party's TECHEANCE,
    // replacing one typed earlier.
    if (mode == PaymentMode::OnCredit) {
        setM(ds, tbl::Bons::MontP, Money());
        F(ds, tbl::Bons::Echeance).setValue(F(ds, tbl::Tiers::Techeance).value());
    }
    // Only a cash document with RG 0 bears a stamp. The other branch writes zero, so that
    // switching from cash to another mode does not leave the old duty in the total.
    if (mode == PaymentMode::Cash && I(ds, tbl::Bons::Rg) == 0) {
        const Money brut = M(ds, tbl::Bons::MontHtBrut), remise = M(ds, tbl::Bons::MontRemise),
                    escom = M(ds, tbl::Bons::MontEscom);
        // What the document owes before its stamp, as the trigger that stores it counts it.
        const Money owed = brut - remise - escom + proratedVat(M(ds, tbl::Bons::MontTva), brut - remise, escom)
                           - M(ds, tbl::Bons::Escttc);
        // With brut 1000, remise 100, escom 50, reduced VAT 160 and ESCTTC 20, the duty is counted
        // on 990. The stamp itself is kept out of that base, or each run would count duty on the
        // previous duty.
        setM(ds, tbl::Bons::Timbre, cashStampDuty(owed, fiscalYearOf(d), Company(d).stampRate()));
    } else {
        setM(ds, tbl::Bons::Timbre, Money());
    }
    if (mode <= PaymentMode::OnCredit)
        setM(ds, tbl::Bons::MontP, Money());
    // Has to come after the stamp is written, because headerCalc includes the stamp in MONT_TTC,
    // and the amount paid must cover it. A mode above paidUpper leaves MONT_P as it was, so an
    // amount typed by hand stays.
    if (mode >= PaymentMode::Cash && mode <= paidUpper)
        setM(ds, tbl::Bons::MontP, F(ds, "MONT_TTC").value().toMoney());
}

// A new document need not match the filter in force and could vanish from view once entered, so
// the filter is dropped first. It is not put back here.
void beforeInsert(Dataset &ds)
{
    if (!ds.filter().isEmpty())
        ds.setFilter(QString());
}

// Completes the row just before it is written, whichever screen or rule changed it. Here an empty
// delivery date is stored as the document date, where headerCalc only showed it that way.
void beforePost(TData1 &d, Dataset &ds)
{
    const HeaderMember m = memberOf(d, ds);
    if (F(ds, tbl::Bons::DateLiv).asString().isEmpty())
        F(ds, tbl::Bons::DateLiv).setValue(F(ds, tbl::Bons::BonDate).value());
    // Written at each post and not only on a new row, so a row saved through this dataset cannot
    // keep the kind of another document.
    setI(ds, tbl::Bons::Tp, code(m.kind));
    // RG keeps its value on sales alone; the other headers are stored with 0, the value that lets
    // a cash document bear its stamp.
    if (m.head != Head::Sale)
        setI(ds, tbl::Bons::Rg, 0);
    // Comes last so that it sees the delivery date, TP and RG as they are about to be stored.
    guardHeaderValues(d, ds);
}

void afterPost(Dataset &ds)
{
    // The database settles some values itself as the row is written, so the row is read again to
    // show the stored figures in place of those worked out on screen.
    quietly([&] { ds.refreshRecord(); });
}

// A confirmed document is deleted only with the company password; a validated one only by
// an administrator who knows it.
void deleteGuard(TData1 &d, Dataset &ds)
{
    // With no current row there is no document to protect, and no BON_ID to look up below.
    if (ds.isEmpty())
        return;
    // Never under another workstation modifying it: its work would be lost, then fail.
    const QString holder = otherWorkstationModifying(d.FBConnection1, int(I(ds, tbl::Bons::BonId)), d.pcName());
    // This test comes before the one on OK, so it holds for unconfirmed documents too. The Abort
    // is what stops the delete; the message alone would not.
    if (!holder.isEmpty()) {
        gc::hooks::showError(documentBeingModifiedText(holder));
        throw gc::db::Abort();
    }
    // An unconfirmed document needs neither password nor administrator.
    if (I(ds, tbl::Bons::Ok) != 1)
        return;
    // Without a callback from the host the user counts as an administrator; this only affects the
    // test on validated documents that follows.
    const UserType userType =
        d.host().currentUserType ? fromCode<UserType>(d.host().currentUserType()) : UserType::Administrator;
    // Tested before the password is asked for, so a user who may not delete the document anyway is
    // told so without having to type it.
    if (I(ds, tbl::Bons::Valid) == 1 && userType != UserType::Administrator) {
        gc::hooks::showError(QStringLiteral("Impossible d'effectuer cette opération\rVous ne possédez pas les droits "
                                            "d'administrateur"));
        throw gc::db::Abort();
    }
    if (!companyPasswordTyped(d))
        throw gc::db::Abort();
}

// Connects a handler slot to a member function. Both parameters deduce the same argument types, so
// a method whose signature differs from the slot's does not compile. The slot keeps the plain
// pointer d, which must stay valid as long as the slot can be called.
template <class... A> void bind(Handler<A...> &slot, TData1 *d, void (TData1::*method)(A...))
{
    slot = [d, method](A... args) { (d->*method)(std::forward<A>(args)...); };
}

} // namespace

// ---- Header handlers ----
// Each header has its own handlers, written out in full: a handler's name is found where it is
// defined and where installDocumentRules binds it.

void TData1::ACHATSNewRecord(DS &DataSet) { newDocument(*this, DataSet); }
void TData1::ACHATSCalcFields(DS &DataSet) { headerCalc(*this, DataSet); }
void TData1::ACHATSBeforeInsert(DS &DataSet) { beforeInsert(DataSet); }
void TData1::ACHATSBeforePost(DS &DataSet) { beforePost(*this, DataSet); }
void TData1::ACHATSAfterPost(DS &DataSet) { afterPost(DataSet); }
void TData1::ACHATSBeforeDelete(DS &DataSet) { deleteGuard(*this, DataSet); }
void TData1::ACHATSBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::ACHATSREG_IDChange(FLD &Sender)
{
    // The changed field names its own dataset, while memberOf supplies the upper payment mode,
    // Deposit for a purchase.
    paymentRule(*this, Sender.dataset(), memberOf(*this, ACHATS).paidUpper);
}
// The gross amount moves the same stamp and amount paid as the payment mode does, so it runs the
// same handler.
void TData1::ACHATSMONT_HT_BRUTChange(FLD &Sender) { ACHATSREG_IDChange(Sender); }
// The upper mode is Transfer here, not the header's paidUpper: a change of the line discounts
// renews the amount paid for the modes from cash to Transfer. The sale, production and annex
// handlers do likewise.
void TData1::ACHATSMONT_REMISEChange(FLD &Sender) { paymentRule(*this, Sender.dataset(), PaymentMode::Transfer); }

void TData1::VENTESNewRecord(DS &DataSet) { newDocument(*this, DataSet); }
void TData1::VENTESCalcFields(DS &DataSet) { headerCalc(*this, DataSet); }
void TData1::VENTESBeforeInsert(DS &DataSet) { beforeInsert(DataSet); }
void TData1::VENTESBeforePost(DS &DataSet) { beforePost(*this, DataSet); }
void TData1::VENTESAfterPost(DS &DataSet) { afterPost(DataSet); }
void TData1::VENTESBeforeDelete(DS &DataSet) { deleteGuard(*this, DataSet); }
void TData1::VENTESBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::VENTESREG_IDChange(FLD &Sender)
{
    paymentRule(*this, Sender.dataset(), memberOf(*this, VENTES).paidUpper);
}
void TData1::VENTESMONT_HT_BRUTChange(FLD &Sender) { VENTESREG_IDChange(Sender); }
void TData1::VENTESMONT_REMISEChange(FLD &Sender) { paymentRule(*this, Sender.dataset(), PaymentMode::Transfer); }

void TData1::DETAILSNewRecord(DS &DataSet) { newDocument(*this, DataSet); }
void TData1::DETAILSCalcFields(DS &DataSet) { headerCalc(*this, DataSet); }
void TData1::DETAILSBeforeInsert(DS &DataSet) { beforeInsert(DataSet); }
void TData1::DETAILSBeforePost(DS &DataSet) { beforePost(*this, DataSet); }
void TData1::DETAILSAfterPost(DS &DataSet) { afterPost(DataSet); }
void TData1::DETAILSBeforeDelete(DS &DataSet) { deleteGuard(*this, DataSet); }
void TData1::DETAILSBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::DETAILSREG_IDChange(FLD &Sender)
{
    // For a counter sale paidUpper is Transfer already, so its payment mode and discount handlers
    // follow the amount paid over the same range.
    paymentRule(*this, Sender.dataset(), memberOf(*this, DETAILS).paidUpper);
}
void TData1::DETAILSMONT_HT_BRUTChange(FLD &Sender) { DETAILSREG_IDChange(Sender); }
void TData1::DETAILSMONT_REMISEChange(FLD &Sender) { paymentRule(*this, Sender.dataset(), PaymentMode::Transfer); }

void TData1::PRODNewRecord(DS &DataSet) { newDocument(*this, DataSet); }
void TData1::PRODCalcFields(DS &DataSet) { headerCalc(*this, DataSet); }
void TData1::PRODBeforeInsert(DS &DataSet) { beforeInsert(DataSet); }
void TData1::PRODBeforePost(DS &DataSet) { beforePost(*this, DataSet); }
void TData1::PRODAfterPost(DS &DataSet) { afterPost(DataSet); }
void TData1::PRODBeforeDelete(DS &DataSet) { deleteGuard(*this, DataSet); }
void TData1::PRODBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::PRODREG_IDChange(FLD &Sender) { paymentRule(*this, Sender.dataset(), memberOf(*this, PROD).paidUpper); }
void TData1::PRODMONT_HT_BRUTChange(FLD &Sender) { PRODREG_IDChange(Sender); }
void TData1::PRODMONT_REMISEChange(FLD &Sender) { paymentRule(*this, Sender.dataset(), PaymentMode::Transfer); }

void TData1::ANNEXENewRecord(DS &DataSet) { newDocument(*this, DataSet); }
void TData1::ANNEXECalcFields(DS &DataSet) { headerCalc(*this, DataSet); }
void TData1::ANNEXEBeforeInsert(DS &DataSet) { beforeInsert(DataSet); }
void TData1::ANNEXEBeforePost(DS &DataSet) { beforePost(*this, DataSet); }
void TData1::ANNEXEAfterPost(DS &DataSet) { afterPost(DataSet); }
void TData1::ANNEXEBeforeDelete(DS &DataSet) { deleteGuard(*this, DataSet); }
void TData1::ANNEXEBeforeRefresh(DS &DataSet) { postPending(DataSet); }
void TData1::ANNEXEREG_IDChange(FLD &Sender)
{
    // memberOf has no test of its own for ANNEXE; the answer comes from its last line.
    paymentRule(*this, Sender.dataset(), memberOf(*this, ANNEXE).paidUpper);
}
void TData1::ANNEXEMONT_HT_BRUTChange(FLD &Sender) { ANNEXEREG_IDChange(Sender); }
void TData1::ANNEXEMONT_REMISEChange(FLD &Sender) { paymentRule(*this, Sender.dataset(), PaymentMode::Transfer); }

// Of the MONT_ESCOM handlers only the counter's is a named method; the other four headers get
// theirs as lambdas in installDocumentRules.
void TData1::DETAILSMONT_ESCOMChange(FLD &Sender) { paymentRule(*this, Sender.dataset(), PaymentMode::Transfer); }

// ---- Installation ----

void TData1::installDocumentRules()
{
    // One row of the table below: a header and its ten handlers. The rows are filled by position
    // and several members share a type, so two handlers given in the wrong order would still
    // compile.
    struct HeaderSlots {
        Dataset *ds;
        void (TData1::*newRecord)(DS &), (TData1::*calc)(DS &), (TData1::*beforeInsert)(DS &),
            (TData1::*beforePost)(DS &), (TData1::*afterPost)(DS &), (TData1::*beforeDelete)(DS &),
            (TData1::*beforeRefresh)(DS &);
        void (TData1::*regId)(FLD &), (TData1::*brut)(FLD &), (TData1::*remise)(FLD &);
    };
    const HeaderSlots headers[] = {
        {&ACHATS, &TData1::ACHATSNewRecord, &TData1::ACHATSCalcFields, &TData1::ACHATSBeforeInsert,
         &TData1::ACHATSBeforePost, &TData1::ACHATSAfterPost, &TData1::ACHATSBeforeDelete, &TData1::ACHATSBeforeRefresh,
         &TData1::ACHATSREG_IDChange, &TData1::ACHATSMONT_HT_BRUTChange, &TData1::ACHATSMONT_REMISEChange},
        {&VENTES, &TData1::VENTESNewRecord, &TData1::VENTESCalcFields, &TData1::VENTESBeforeInsert,
         &TData1::VENTESBeforePost, &TData1::VENTESAfterPost, &TData1::VENTESBeforeDelete, &TData1::VENTESBeforeRefresh,
         &TData1::VENTESREG_IDChange, &TData1::VENTESMONT_HT_BRUTChange, &TData1::VENTESMONT_REMISEChange},
        {&DETAILS, &TData1::DETAILSNewRecord, &TData1::DETAILSCalcFields, &TData1::DETAILSBeforeInsert,
         &TData1::DETAILSBeforePost, &TData1::DETAILSAfterPost, &TData1::DETAILSBeforeDelete,
         &TData1::DETAILSBeforeRefresh, &TData1::DETAILSREG_IDChange, &TData1::DETAILSMONT_HT_BRUTChange,
         &TData1::DETAILSMONT_REMISEChange},
        {&PROD, &TData1::PRODNewRecord, &TData1::PRODCalcFields, &TData1::PRODBeforeInsert, &TData1::PRODBeforePost,
         &TData1::PRODAfterPost, &TData1::PRODBeforeDelete, &TData1::PRODBeforeRefresh, &TData1::PRODREG_IDChange,
         &TData1::PRODMONT_HT_BRUTChange, &TData1::PRODMONT_REMISEChange},
        {&ANNEXE, &TData1::ANNEXENewRecord, &TData1::ANNEXECalcFields, &TData1::ANNEXEBeforeInsert,
         &TData1::ANNEXEBeforePost, &TData1::ANNEXEAfterPost, &TData1::ANNEXEBeforeDelete, &TData1::ANNEXEBeforeRefresh,
         &TData1::ANNEXEREG_IDChange, &TData1::ANNEXEMONT_HT_BRUTChange, &TData1::ANNEXEMONT_REMISEChange},
    };
    // Each header gets the same seven dataset handlers and three field handlers, so a handler
    // added for all documents needs a member in HeaderSlots, an entry in each row and a bind here.
    for (const HeaderSlots &h : headers) {
        Dataset &ds = *h.ds;
        bind(ds.onNewRecord, this, h.newRecord);
        bind(ds.onCalcFields, this, h.calc);
        bind(ds.beforeInsert, this, h.beforeInsert);
        bind(ds.beforePost, this, h.beforePost);
        bind(ds.afterPost, this, h.afterPost);
        bind(ds.beforeDelete, this, h.beforeDelete);
        bind(ds.beforeRefresh, this, h.beforeRefresh);
        bind(declared(ds, tbl::Bons::RegId).onChange, this, h.regId);
        bind(declared(ds, tbl::Bons::MontHtBrut).onChange, this, h.brut);
        bind(declared(ds, tbl::Bons::MontRemise).onChange, this, h.remise);
    }
    bind(declared(DETAILS, tbl::Bons::MontEscom).onChange, this, &TData1::DETAILSMONT_ESCOMChange);
    // The stamp and the amount paid follow the document discount they are counted from, on
    // every document, as the stored ones will.
    for (Dataset *ds : {&ACHATS, &VENTES, &PROD, &ANNEXE})
        declared(*ds, tbl::Bons::MontEscom).onChange = [this, ds](Field &sender) {
            // The lambda holds its own copy of the loop's pointer, so each field keeps answering
            // for its own header after the loop has ended.
            paymentRule(*this, sender.dataset(), memberOf(*this, *ds).paidUpper);
        };
    // So do they the discount on the amount with tax, which lowers what a cash document owes.
    for (Dataset *ds : {&ACHATS, &VENTES, &ANNEXE})
        declared(*ds, tbl::Bons::Escttc).onChange = [this, ds](Field &sender) {
            // PROD is not in this list: headerCalc leaves ESCTTC out of a production's total, so
            // its amount paid does not depend on it.
            paymentRule(*this, sender.dataset(), memberOf(*this, *ds).paidUpper);
        };

    // The document lines and the side documents have their rules installed from here as well, so
    // one call sets up the whole family.
    installLineRules();
    installSideDocumentRules();
}

} // namespace gc::core
