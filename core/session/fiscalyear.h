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

// `date`, or 1 January of fiscal year `year` when it comes before: a period ending today never
// ends before it starts (a closing made in December). A year not closed yet keeps today, which
// the dialogs' own rules bring back to 31 December where the settings say so.
QDate notBeforeFiscalYear(int year, const QDate &date);

// From 1 January of the fiscal year to today, never ending before it starts.
std::pair<QDate, QDate> fiscalPeriod(int year, const QDate &today);

// The closing went through: the new year is open.
QString closingDoneText(int newYear);

} // namespace gc::core
