#pragma once
// Amounts written in French words, as the printed documents end with them:
// "Mille Deux Cent Cinquante DA et Cinquante Cts".
//
// The wording is fixed (printed documents rely on it): every word is preceded by one blank,
// 80 is "Quatre-vingts" but 81 "Quatre-vingt Un", 200 is "Deux Cents" but 201 "Deux Cent Un",
// "Mille" never takes an "s", and the cents are always written ("DA et Zéro Cts").
// Nothing here depends on the system locale.

#include <QString>
#include <cstdint>

namespace gc::core {

// The words of a whole number: " Zéro" for 0, "Moins" followed by the words for a negative
// number; past the "Milliards", "Billion" (10^12), "Billiard" (10^15) and "Trillion" (10^18).
QString enLettres(std::int64_t n);

// The words of an amount given as text ("1250.5", "-3", "0.05"): rounded to two decimals,
// then whole part + " DA et" + cents + " Cts". Every amount the money type holds has its words.
// Throws gc::db::ConversionError when the text is not a plain number ("." decimal separator,
// no grouping) the money type holds.
QString amountInWords(const QString &amountText);

} // namespace gc::core
