#pragma once
// The monthly pay sheet of an employee: one header per employee and month, and one line per
// item of the pay-item catalogue.

#include <QDate>
#include <utility>

namespace gc::core {

class TData21;

// Prepares the sheet of the current employee of EMPLOYERS for `month` (1 to 12) on the open
// PAIES and PAIES_LIG: the header is made when missing (base salary of the employee, 22 working
// days), then a line for each catalogue item that has none; lines already there are kept as
// typed. Nothing is done without an employee, without a month (0: all months) or while PAIES is
// closed; false then.
bool preparePaySheet(TData21 &d, int month);

// The period of a month of the fiscal year: its first and last day.
std::pair<QDate, QDate> payPeriod(int year, int month);

// Restricts the advances of the current employee to a period (dates compared as dates), or
// shows them all when `all`.
void filterAdvances(TData21 &d, bool all, const QDate &from, const QDate &to);

} // namespace gc::core
