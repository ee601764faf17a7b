#pragma once
// The company's fiscal year against today's date: what is said when today lies outside it, and
// the period the dialogs offer by default, kept inside the year.

#include <QDate>
#include <QString>
#include <utility>

namespace gc::core {

// The sentence that says today is outside fiscal year `year`; empty when it is inside (or when
// the year is not known).
QString outsideFiscalYearText(int year, const QDate &today);

// `date` brought inside fiscal year `year` (1 January to 31 December).
QDate insideFiscalYear(int year, const QDate &date);

// From 1 January of the fiscal year to today, today brought inside the year.
std::pair<QDate, QDate> fiscalPeriod(int year, const QDate &today);

// The closing went through: the new year is open.
QString closingDoneText(int newYear);

} // namespace gc::core
