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
// number (the magnitude is taken on 64 bits, so the lowest 32-bit value is written too).
QString enLettres(std::int32_t n);

// The words of an amount given as text ("1250.5", "-3", "0.05"): rounded to two decimals,
// then whole part + " DA et" + cents + " Cts".
// Throws gc::db::ConversionError when the text is not a plain number ("." decimal separator,
// no grouping) or when its whole part lies outside the 32-bit signed range.
QString amountInWords(const QString &amountText);

} // namespace gc::core
