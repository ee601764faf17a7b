#include "core/amountwords.h"

#include "core/data.h"
#include "platform/base/money.h"
#include "platform/db/errors.h"

#include <limits>

namespace gc::core {

namespace {

// Index 1 to 16.
const char *const kNumbers[] = {"",     "Un",  "Deux", "Trois", "Quatre", "Cinq",     "Six",    "Sept", "Huit",
                                "Neuf", "Dix", "Onze", "Douze", "Treize", "Quatorze", "Quinze", "Seize"};
// By tens digit; 7 and 9 are written through 6 and 8.
const char *const kTens[] = {"", "", "Vingt", "Trente", "Quarante", "Cinquante", "Soixante", "", "Quatre-vingt"};
// Scale of each group of three digits (group 0 only ever shows its hundreds word).
const char *const kScales[] = {"Cent", "Mille", "Million", "Milliard", "Billion", "Billiard", "Trillion"};

QString word(const char *w) { return QString::fromUtf8(w); }

gc::db::ConversionError notANumber(const QString &text)
{
    return gc::db::ConversionError(QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(text));
}

} // namespace

QString enLettres(std::int64_t value)
{
    if (value == 0)
        return QStringLiteral(" Zéro");
    const bool negative = value < 0;
    // Unsigned: the magnitude of the lowest 64-bit value does not fit in 64 signed bits.
    std::uint64_t n = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    QString r;
    int k = 0;
    do {
        std::uint64_t u = n % 10;
        n /= 10;
        std::uint64_t d = n % 10;
        n /= 10;
        if (d == 1 || d == 7 || d == 9) {
            d -= 1;
            u += 10;
        }
        QString w;
        if (d > 1) {
            w = QLatin1Char(' ') + word(kTens[d]);
            if (d < 8 && (u == 1 || u == 11))
                w += QStringLiteral(" et");
        }
        if (u > 16) {
            w += QLatin1Char(' ') + word(kNumbers[10]);
            u -= 10;
        }
        if (u > 0)
            w += QLatin1Char(' ') + word(kNumbers[u]);
        if (r.isEmpty() && d == 8 && u == 0)
            r = QStringLiteral("s");
        r = w + r;

        const std::uint64_t h = n % 10;
        n /= 10;
        if (h > 0) {
            w = h > 1 ? QLatin1Char(' ') + word(kNumbers[h]) : QString();
            w += QLatin1Char(' ') + word(kScales[0]);
            if (r.isEmpty() && h > 1)
                r = QStringLiteral("s");
            r = w + r;
        }

        if (n > 0) {
            ++k;
            const std::uint64_t g = n % 1000;
            if (g > 1 && k > 1)
                r = QStringLiteral("s") + r;
            if (g > 0)
                r = QLatin1Char(' ') + word(kScales[k]) + r;
            if (g == 1 && k == 1)
                n -= 1;
        }
    } while (n > 0);
    if (negative)
        r = QStringLiteral("Moins") + r;
    return r;
}

namespace {

// The amount of a text in cents, rounded once, half away from zero, from the digits as written.
// The text has already been checked to be a number.
std::optional<std::int64_t> centsOfText(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // Fifteen digits hold every whole part the money type holds, in cents on 64 bits.
    if (whole.size() > 15)
        return std::nullopt;
    std::int64_t cents = 0;
    for (const QChar c : whole)
        cents = cents * 10 + (c.unicode() - u'0');
    for (int i = 0; i < 2; ++i)
        cents = cents * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    if (fraction.size() > 2 && fraction[2].unicode() - u'0' >= 5)
        ++cents;
    return negative ? -cents : cents;
}

} // namespace

QString amountInWords(const QString &amountText)
{
    if (!Money::parse(amountText))
        throw notANumber(amountText);
    const std::optional<std::int64_t> cents = centsOfText(amountText);
    if (!cents)
        throw notANumber(amountText);
    const int part = int((*cents < 0 ? -*cents : *cents) % 100);
    return enLettres(*cents / 100) + QStringLiteral(" DA") + QStringLiteral(" et") + enLettres(part)
           + QStringLiteral(" Cts");
}

// ---- The data module's entry point ----

void TData1::Convert() { AmountWords = amountInWords(AmountText); }

} // namespace gc::core
