#pragma once
// Texts and small computations shared by the document rules and the printed documents.

#include "platform/base/money.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace gc::core {

// The number code of a document: the last three digits with leading zeros, every digit above
// them replaced by a letter (1 "A" .. 9 "I", 0 stays "0"); empty for 0 (not yet numbered).
// 7 -> "007", 1234 -> "A234", 10005 -> "A0005", 25000 -> "BE000".
QString documentNumberCode(std::int64_t number);

// "N° " + text + "/" + the year of `date` ("N° A234/2025").
QString numberWithYear(const QString &text, const QDate &date);

// Carton breakdown of a quantity: "3x(24)+5", "2x(24)", "" when less than one carton or
// when `perCarton` is below 1.
QString cartonBreakdown(Money quantity, Money perCarton);

// Stamp duty of a cash delivery note by bracket of its base: 1 % above 300, 1.5 % above
// 30 000, 2 % above 100 000, each truncated to a whole amount; 0 up to 300.
Money deliveryNoteStamp(Money base);
// The rate of that bracket, in percent (1, 1.5 or 2; 0 up to 300): what a printed stamp row
// says it was computed at. A sale's stamp follows the same brackets from 2025 on.
Money stampBracketRate(Money base);

// The status text of a sale's VALID stage ("TRAITEMENT" .. "LIVREE"), empty for others.
QString validStatusText(std::int64_t valid);

} // namespace gc::core
