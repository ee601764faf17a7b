#pragma once
// Carton and pallet breakdown of a quantity, shared by the article, statement-line and
// history rules: 29 units of cartons of 12 are "2x(12)+5".

#include "platform/base/money.h"

#include <QString>

namespace gc::core::rules {

struct Breakdown {
    Money whole; // whole cartons, truncated toward zero
    Money rest;  // what is left: quantity - perCarton * whole
};

// `perCarton` must be positive.
inline Breakdown breakDown(Money quantity, Money perCarton)
{
    const std::int64_t whole = quantity.raw() / perCarton.raw(); // exact, toward zero
    const Money w = Money::fromInt(whole);
    return {w, quantity - perCarton * w};
}

// "2x(12)+5"; empty when not even one whole carton. Numbers in their shortest form.
inline QString breakdownText(const Breakdown &b, Money perCarton)
{
    if (b.whole <= Money())
        return QString();
    QString text = b.whole.toShortString() + QStringLiteral("x(") + perCarton.toShortString() + QStringLiteral(")");
    if (b.rest > Money())
        text += QStringLiteral("+") + b.rest.toShortString();
    return text;
}

} // namespace gc::core::rules
