/*
 * Computes what a party owes as of one document, together with that document's own derived
 * amounts. balanceSql builds a query returning the BONS row plus five sums over the same party's
 * rows, chosen by variant. The constructor declares those sums as data fields and the other
 * amounts as calculated ones, then hooks up the handler that fills them. After open(), value()
 * reads either sort by name.
 */
#include "printing/frame/balance.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/rules/dueamount.h"
#include "core/schema/columns.h"
#include "platform/base/money.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

namespace gc::printing {

namespace {

// The open amount of a row: gross less discounts plus VAT (less its share of the settlement
// discount), with or without the stamp duty, the payment discount and the amount paid. A null column counts as 0 (it
// must not drop the row).
QString owed(bool stamp, bool paymentDiscount, bool paid)
{
    QString s = QStringLiteral("COALESCE(F.MONT_HT_BRUT,0)-COALESCE(F.MONT_REMISE,0)-COALESCE(F.MONT_ESCOM,0)+")
                + gc::core::proratedVatSql(QStringLiteral("F."));
    if (stamp)
        s += QStringLiteral("+COALESCE(F.TIMBRE,0)");
    // FACT is built without this part because SOLDES takes the day's payments off separately as
    // VERS; subtracting them here too would count them twice.
    if (paid)
        s += QStringLiteral("-COALESCE(F.MONT_P,0)");
    if (paymentDiscount)
        s += QStringLiteral("-COALESCE(F.ESCTTC,0)");
    return s;
}

// B is the document being printed and F each row summed. On the same day the time decides, and the
// equality lets the document count itself: at 10:00 it includes rows of 09:00 and 10:00 but not
// 11:00.
const QString kUpToTime = QStringLiteral("(F.BON_DATE<B.BON_DATE OR (F.BON_DATE=B.BON_DATE AND F.HEURE<=B.HEURE))");
const QString kUpToDay = QStringLiteral("F.BON_DATE<=B.BON_DATE");
// kBefore and kDay do not overlap, so a sale falls either in CREANCE or in FACT and VERS, never in
// both.
const QString kBefore = QStringLiteral("F.BON_DATE<B.BON_DATE");
const QString kDay = QStringLiteral("F.BON_DATE=B.BON_DATE");

// The subquery is tied to the outer row by TIERE_ID, so the expressions passed in must use the
// alias F. The outer COALESCE turns a sum over no rows, which SQL gives as null, into 0.
QString sum(const QString &expr, const QString &where, const char *as)
{
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM BONS F WHERE F.TIERE_ID=B.TIERE_ID AND %2),0) AS %3")
        .arg(expr, where, QLatin1String(as));
}

void amountField(gc::db::Dataset &ds, const char *name, gc::db::FieldKind kind = gc::db::FieldKind::Calculated)
{
    gc::db::Field &f = ds.addField(QString::fromLatin1(name), kind, gc::db::ValueType::Money);
    f.setDisplayFormat(gc::kAmountMask.toString());
}

// A field the dataset does not have reads as zero, so a misspelt name shows up as a zero amount
// and not as an error.
gc::Money m(const gc::db::Dataset &ds, const char *field)
{
    const gc::db::Field *f = ds.findField(QString::fromLatin1(field));
    return f ? f->value().toMoney() : gc::Money();
}

qint64 i(const gc::db::Dataset &ds, const char *field)
{
    const gc::db::Field *f = ds.findField(QString::fromLatin1(field));
    return f && !f->value().isNull() ? f->value().toInt() : 0;
}

void set(gc::db::Dataset &ds, const char *field, gc::Money v)
{
    ds.fieldByName(QString::fromLatin1(field)).setAsMoney(v);
}

} // namespace

QString balanceSql(BalanceVariant v)
{
    // F.TP: 1 a purchase (DocKind::Purchase), 2 a sale (DocKind::Sale), from 10 kept out (DocKind::NoStock).
    QStringList cols;
    switch (v) {
    case BalanceVariant::A:
    case BalanceVariant::C:
    case BalanceVariant::D: {
        // The payment discounts come off as the party's account takes them (C alone leaves them
        // and the stamp duty out).
        const bool stamp = v != BalanceVariant::C, esc = v != BalanceVariant::C;
        // Purchases count up to the document's time, but sales only up to the day before; the
        // day's sales come in through FACT and VERS, later ones of that day included. VRG is the
        // part of VERS whose rows have RG=1.
        cols << sum(owed(stamp, esc, true), QStringLiteral("F.TP=1 AND ") + kUpToTime, "DETTE")
             << sum(owed(stamp, esc, true), QStringLiteral("F.TP=2 AND ") + kBefore, "CREANCE")
             << sum(QStringLiteral("COALESCE(F.MONT_P,0)"), QStringLiteral("F.TP=2 AND ") + kDay, "VERS")
             << sum(QStringLiteral("COALESCE(F.MONT_P,0)"), QStringLiteral("F.TP=2 AND F.RG=1 AND ") + kDay, "VRG")
             << sum(owed(stamp, esc, false), QStringLiteral("F.TP=2 AND ") + kDay, "FACT");
        break;
    }
    // Differs from A in taking the purchases of the whole day, whatever their time, and in leaving
    // VRG at zero.
    case BalanceVariant::B:
    case BalanceVariant::ReceiptDay: {
        const bool esc = true;
        cols << sum(owed(true, esc, true), QStringLiteral("F.TP=1 AND ") + kUpToDay, "DETTE")
             << sum(owed(true, esc, true), QStringLiteral("F.TP=2 AND ") + kBefore, "CREANCE")
             << sum(QStringLiteral("COALESCE(F.MONT_P,0)"), QStringLiteral("F.TP=2 AND ") + kDay, "VERS")
             << QStringLiteral("0.00 AS VRG")
             << sum(owed(true, esc, false), QStringLiteral("F.TP=2 AND ") + kDay, "FACT");
        break;
    }
    // Sales are summed up to the document's time with their payments already off, so CREANCE is
    // complete by itself. The day's columns stay in the query as zeros because the constructor
    // declares all five fields for every variant.
    case BalanceVariant::Receipt:
        cols << sum(owed(true, true, true), QStringLiteral("F.TP=1 AND ") + kUpToTime, "DETTE")
             << sum(owed(true, true, true), QStringLiteral("F.TP>=2 AND F.TP<10 AND ") + kUpToTime, "CREANCE")
             << QStringLiteral("0.00 AS VERS") << QStringLiteral("0.00 AS VRG") << QStringLiteral("0.00 AS FACT");
        break;
    }
    // The left join keeps the document when its party has no row in TIERS; TR is then null.
    return QStringLiteral("SELECT B.*, T.TR,\n") + cols.join(QStringLiteral(",\n"))
           + QStringLiteral("\nFROM BONS B\nLEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID\n"
                            "WHERE B.TIERE_ID=:TIERE_ID AND B.BON_ID=:BON_ID");
}

BalanceQuery::BalanceQuery(core::TData1 &data, BalanceVariant variant, gc::db::DataSource *master)
    : data_(data), variant_(variant)
{
    TR_BONS.setConnection(&data.FBConnection1);
    TR_BONS.setSql(balanceSql(variant));
    TR_BONS.setMasterSource(master);
    TR_BONS.setIndexFieldNames(QStringList {tbl::Bons::BonDate, tbl::Bons::Heure}.join(u';'));
    TR_BONS.setKeyFields(tbl::Bons::BonId);
    // These names must match the aliases written by balanceSql, since their values come from the
    // query and not from the calculation handler.
    for (const char *n : {"CREANCE", "DETTE", "VERS", "VRG", "FACT"})
        amountField(TR_BONS, n, gc::db::FieldKind::Data);
    for (const char *n :
         {"MONT_HT", "MONT_TTC", "MONT_IP", "TIMBRE_C", "MONT_NET", "BENIFICE", "OLD_SOLDE", "SOLDECREANCE",
          "SOLDEDETTE", "MONT_FACT", "ACHAT_FACT", "ACHAT_P", "VENTE_FACT", "VENTE_P", "SOLDES"})
        amountField(TR_BONS, n);
    TR_BONS.addField(QStringLiteral("N_FACT"), gc::db::FieldKind::Calculated, gc::db::ValueType::String, 5);
    TR_BONS.addField(QStringLiteral("DTecheance"), gc::db::FieldKind::Calculated, gc::db::ValueType::Date)
        .setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    TR_BONS.addField(QStringLiteral("OP"), gc::db::FieldKind::Calculated, gc::db::ValueType::String, 10);
    // The handler captures this, so the object must stay at the same address for as long as the
    // dataset can call it.
    TR_BONS.onCalcFields = [this](gc::db::Dataset &ds) { TR_BONSCalcFields(ds); };
}

void BalanceQuery::open()
{
    if (TR_BONS.active())
        TR_BONS.refresh();
    else
        TR_BONS.open();
}

// Closed, empty and missing-field cases all give zero, so a caller cannot tell them from a true
// zero amount.
gc::Money BalanceQuery::value(const char *field) const
{
    return TR_BONS.active() && !TR_BONS.isEmpty() ? m(TR_BONS, field) : gc::Money();
}

void BalanceQuery::TR_BONSCalcFields(gc::db::Dataset &ds)
{
    using namespace gc::core;
    // The raw code is kept beside the enum because the OP label is looked up by number further
    // down.
    const qint64 tp = i(ds, tbl::Bons::Tp);
    const DocKind kind = fromCode<DocKind>(tp);
    ds.fieldByName(QStringLiteral("N_FACT"))
        .setAsString(kind >= DocKind::Purchase && kind <= DocKind::Counter ? QString::number(i(ds, tbl::Bons::BonNum))
                                                                           : QStringLiteral("--"));
    // Gross 1000 less discounts of 50 and 20 gives MONT_HT 930; with VAT of 176.70, MONT_TTC is
    // 1106.70, and a payment of 500 leaves MONT_IP at 606.70.
    const gc::Money ht = m(ds, tbl::Bons::MontHtBrut) - m(ds, tbl::Bons::MontRemise) - m(ds, tbl::Bons::MontEscom);
    const gc::Money ttc = ht + m(ds, tbl::Bons::MontTva);
    set(ds, "MONT_HT", ht);
    set(ds, "MONT_TTC", ttc);
    set(ds, "MONT_IP", ttc - m(ds, tbl::Bons::MontP));
    // The stamp duty a cash payment would carry (never printed: the notes print the stored one).
    gc::Money stamp;
    if (kind <= DocKind::Sale && fromCode<PaymentMode>(i(ds, tbl::Bons::RegId)) == PaymentMode::Cash) {
        const gc::Money rate = core::Company(data_).stampRate();
        // The rate is a percentage of the amount paid, not of the total: 1250.00 paid at rate 1
        // gives 12.50.
        stamp = (m(ds, tbl::Bons::MontP) * rate / std::int64_t(100)).roundedHalfUp(2);
    }
    const gc::Money ceiling = core::Company(data_).stampCeiling();
    // A ceiling of 0 removes the duty; it does not mean unlimited.
    if (stamp > ceiling)
        stamp = ceiling;
    set(ds, "TIMBRE_C", stamp);
    set(ds, "MONT_NET", ttc + stamp);
    gc::db::Field &due = ds.fieldByName(QStringLiteral("DTecheance"));
    const qint64 days = i(ds, tbl::Bons::Echeance);
    const gc::db::Field *date = ds.findField(tbl::Bons::BonDate);
    // A document of 15 January with 30 days falls due on 14 February. With no days or no date the
    // field is null, so nothing is shown as due.
    if (days > 0 && date && !date->value().isNull())
        due.setAsDate(date->value().toDate().addDays(days));
    else
        due.clear();
    set(ds, "BENIFICE", ht - m(ds, tbl::Bons::MontAch));
    set(ds, "MONT_FACT", fromCode<PaymentMode>(i(ds, tbl::Bons::RegId)) != PaymentMode::Balance ? ttc : gc::Money());
    // With CREANCE 500, DETTE 200, FACT 300 and VERS 100, SOLDES is 500 - 200 + 300 - 100 = 500,
    // while the Receipt variant stops at 300. OLD_SOLDE is 300 in both, the balance without the
    // day's FACT and VERS.
    const gc::Money creance = m(ds, "CREANCE"), dette = m(ds, "DETTE");
    set(ds, "SOLDES",
        variant_ == BalanceVariant::Receipt ? creance - dette : creance - dette + m(ds, "FACT") - m(ds, "VERS"));
    set(ds, "SOLDECREANCE", creance - dette);
    set(ds, "SOLDEDETTE", dette - creance);
    set(ds, "OLD_SOLDE", creance - dette);
    static const char *const ops[] = {"", "Achat", "Vente", "V_Fr", "V_Cl", "Detail"};
    // The empty first entry lets the code serve as the index. The range check keeps other codes
    // out of the array, so a new label needs its upper bound raised too.
    ds.fieldByName(QStringLiteral("OP")).setAsString(tp >= 1 && tp <= 5 ? QString::fromLatin1(ops[tp]) : QString());
    // Each kind writes only its own pair of amounts, purchases and counter documents here, sales
    // and annexes below; any other kind writes neither.
    if (kind == DocKind::Purchase || kind == DocKind::Counter) {
        set(ds, "ACHAT_FACT", ttc);
        set(ds, "ACHAT_P", m(ds, tbl::Bons::MontP));
    }
    if (kind == DocKind::Sale || kind == DocKind::Annex) {
        set(ds, "VENTE_FACT", ttc);
        set(ds, "VENTE_P", m(ds, tbl::Bons::MontP));
    }
}

} // namespace gc::printing
