/*
 * Turns document numbers, quantities and amounts into display texts and stamp figures. The
 * functions share no state, and each result depends on the arguments alone. The two stamp
 * functions each hold the same limits, 300, 30000 and 100000, and compare them after rounding to
 * two decimals, so a bracket changed in one must be changed in the other.
 */
#include "core/rules/documenttexts.h"

#include "core/rules/articles_breakdown.h"

namespace gc::core {

QString documentNumberCode(std::int64_t number)
{
    if (number <= 0)
        return QString();
    const QString digits = QString::number(number);
    QString code;
    // Zero or negative below 1000, so the loop is skipped and only the padded digits remain.
    const int head = int(digits.size()) - 3;
    for (int i = 0; i < head; ++i) {
        const QChar c = digits.at(i);
        code += c == QLatin1Char('0') ? QChar(QLatin1Char('0')) : QChar(QLatin1Char(char('A' + c.digitValue() - 1)));
    }
    code += QStringLiteral("%1").arg(number % 1000, 3, 10, QLatin1Char('0'));
    return code;
}

QString numberWithYear(const QString &text, const QDate &date)
{
    return QStringLiteral("N° ") + text + QLatin1Char('/')
           + (date.isValid() ? date.toString(QStringLiteral("yyyy")) : QString());
}

QString cartonBreakdown(Money quantity, Money perCarton)
{
    if (perCarton < Money::fromInt(1))
        return QString();
    return rules::breakdownText(rules::breakDown(quantity, perCarton), perCarton);
}

Money deliveryNoteStamp(Money base)
{
    // The brackets compare the base as the document shows it, with two decimals.
    const Money b = base.roundedHalfEven(2);
    if (b <= Money::fromInt(300))
        return Money();
    // Rate in tenths of a percent; the whole part of the exact product, never rounded.
    std::int64_t rate = 10;
    if (b > Money::fromInt(100000))
        rate = 20;
    else if (b > Money::fromInt(30000))
        rate = 15;
    // Widened to 128 bits so that the product cannot overflow. A base of 1071 at rate 10 gives
    // 10.71, cut to 10.
    const __int128 product = static_cast<__int128>(b.raw()) * rate;
    return Money::fromInt(static_cast<std::int64_t>(product / (__int128(1000) * Money::Scale)));
}

Money stampBracketRate(Money base)
{
    // The sign is dropped, so a negative base gets the rate of its size.
    const Money b = base.abs().roundedHalfEven(2);
    if (b <= Money::fromInt(300))
        return Money();
    if (b > Money::fromInt(100000))
        return Money::fromInt(2);
    if (b > Money::fromInt(30000))
        return Money::fromRaw(Money::Scale * 3 / 2);
    return Money::fromInt(1);
}

QString validStatusText(std::int64_t valid)
{
    switch (valid) {
    case 0: return QStringLiteral("TRAITEMENT");
    case 1: return QStringLiteral("VALIDEE");
    case 2: return QStringLiteral("PREPARATION");
    case 3: return QStringLiteral("DEFINITIF");
    case 4: return QStringLiteral("LIVREE");
    default: return QString();
    }
}

} // namespace gc::core
