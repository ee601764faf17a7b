// The VAT and the due amount of a document after its settlement discount (see dueamount.h).

#include "core/rules/dueamount.h"

namespace gc::core {

namespace {
__extension__ typedef __int128 i128; // exact product of two amounts
}

Money proratedVat(Money vat, Money base, Money discount)
{
    if (discount.isZero() || base.isZero())
        return vat;
    // vat × discount / base in cents: raw units are 1/10000, so the quotient of the raw
    // product by base.raw × 100 counts cents.
    const i128 n = static_cast<i128>(vat.raw()) * discount.raw();
    const i128 d = static_cast<i128>(base.raw()) * 100;
    i128 q = n / d;
    const i128 r = n % d;
    const i128 ar = r < 0 ? -r : r, ad = d < 0 ? -d : d;
    if (2 * ar >= ad)
        q += (n < 0) != (d < 0) ? -1 : 1;
    return vat - Money::fromRaw(static_cast<std::int64_t>(q) * 100);
}

Money cashStampDuty(Money amount, std::optional<std::int64_t> fiscalYear, Money rate)
{
    if (fiscalYear && *fiscalYear <= 2024)
        return Money::fromInt((amount * rate).raw() / (100 * Money::Scale)); // whole part, toward zero
    if (rate <= Money())
        return Money();
    const Money a = amount.abs();
    if (a <= Money::fromInt(300))
        return Money();
    // Per mille: 10, 15 or 20; the product is exact, then rounded to the cent as the trigger's
    // NUMERIC(16,2) variable takes it.
    const std::int64_t perMille = a <= Money::fromInt(30000) ? 10 : a <= Money::fromInt(100000) ? 15 : 20;
    Money stamp = (a * Money::fromRaw(perMille * Money::Scale / 1000)).roundedHalfUp(2);
    if (stamp < Money::fromInt(5))
        stamp = Money::fromInt(5);
    return amount < Money() ? -stamp : stamp;
}

QString proratedVatSql(const QString &alias)
{
    // A call of the folder's function costs a row about a microsecond and a half, and the
    // running balances of a party's statement count each row many times: it is made for the
    // rows with a settlement discount only, the others' VAT being whole as DOC_TVA says.
    return QStringLiteral("IIF(COALESCE(%1MONT_ESCOM,0)=0,COALESCE(%1MONT_TVA,0),"
                          "DOC_TVA(%1MONT_HT_BRUT,%1MONT_REMISE,%1MONT_ESCOM,%1MONT_TVA))")
        .arg(alias);
}

QString dueSql(const QString &alias)
{
    return QStringLiteral("(COALESCE(%1MONT_HT_BRUT,0)-COALESCE(%1MONT_REMISE,0)-COALESCE(%1MONT_ESCOM,0)"
                          "+%2-COALESCE(%1ESCTTC,0)+COALESCE(%1TIMBRE,0))")
        .arg(alias, proratedVatSql(alias));
}

QString owedSql(const QString &alias) { return QStringLiteral("(%1-COALESCE(%2MONT_P,0))").arg(dueSql(alias), alias); }

Money dueAmount(Money gross, Money lineDiscounts, Money discount, Money vat, Money discountOnTotal, Money stamp)
{
    return gross - lineDiscounts - discount + proratedVat(vat, gross - lineDiscounts, discount) - discountOnTotal
           + stamp;
}

} // namespace gc::core
