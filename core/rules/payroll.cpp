// The monthly pay sheet of an employee.

#include "core/rules/payroll.h"

#include "core/data2.h"

namespace gc::core {

using gc::db::Dataset;
using gc::db::Value;

namespace {
gc::db::Field &fld(Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }
// The JM a newly created sheet starts with; an existing sheet keeps its own.
constexpr int kWorkingDays = 22;
} // namespace

// The last day is the day before the next month's first, which handles the month's length:
// February 2024 ends on 1 March less one day, the 29th. The month must be 1 to 12, otherwise the
// first date is invalid.
std::pair<QDate, QDate> payPeriod(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, month == 12 ? QDate(year, 12, 31) : first.addMonths(1).addDays(-1)};
}

// Can be run again for the same month: it only adds the sheet or the lines that are missing and
// leaves existing ones as they are. When an insert or post is refused it returns false at once,
// and what was posted before stays.
bool preparePaySheet(TData21 &d, int month)
{
    Dataset &employees = d.EMPLOYERS;
    Dataset &sheet = d.PAIES;
    Dataset &lines = d.PAIES_LIG;
    if (month < 1 || month > 12 || !employees.active() || employees.isEmpty() || !sheet.active())
        return false;
    // Looks for the month alone, so PAIES must hold only the current employee's sheets.
    if (!sheet.locate(QStringLiteral("MOIS"), Value(month))) {
        if (!sheet.insert())
            return false;
        fld(sheet, "EMP_ID").setValue(fld(employees, "EMP_ID").value());
        fld(sheet, "MOIS").setAsInteger(month);
        fld(sheet, "SAL_BASE").setValue(fld(employees, "SAL_BASE").value());
        fld(sheet, "JM").setAsInteger(kWorkingDays);
        if (!sheet.post())
            return false;
    }
    if (!lines.active())
        lines.open();
    Dataset &items = d.PAIES_TAB;
    // The catalogue is read again: an item added since the last preparation gets its line.
    if (items.active())
        items.refresh();
    else
        items.open();
    items.first();
    while (!items.eof()) {
        const Value id = fld(items, "PAIE_ID").value();
        // Looks for the item alone, so PAIES_LIG must show only the lines of the current sheet.
        if (!lines.locate(QStringLiteral("PAIE_ID"), id)) {
            if (!lines.insert())
                return false;
            fld(lines, "EMP_ID").setValue(fld(sheet, "EMP_ID").value());
            fld(lines, "MOIS").setAsInteger(month);
            fld(lines, "PAIE_ID").setValue(id);
            // The line takes its own copy of the item's values; as existing lines are skipped, a
            // later change to the catalogue does not reach them.
            fld(lines, "DESIGN").setValue(fld(items, "DESIGN").value());
            fld(lines, "TP").setValue(fld(items, "TP").value());
            fld(lines, "CALC").setValue(fld(items, "CALC").value());
            if (!lines.post())
                return false;
        }
        items.next();
    }
    return true;
}

void filterAdvances(TData21 &d, bool all, const QDate &from, const QDate &to)
{
    Dataset &a = d.Acomptes;
    if (all) {
        a.setFiltered(false);
        a.setFilter(QString());
        return;
    }
    // The filter's literals take the type of the field: the dates are compared as dates.
    a.setFilter(QStringLiteral("FRAIS_DATE>='%1' and FRAIS_DATE<='%2'")
                    .arg(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy"))));
    a.setFiltered(true);
}

} // namespace gc::core
