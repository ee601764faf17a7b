/*
 * Compares a fiscal year, counted from 1 January, with a date the caller passes in, and words the
 * result for the user. The clock is not read and no state is kept. In the comparisons a year of
 * zero or less means that it is not known, and no limit or warning then applies.
 */
#include "core/session/fiscalyear.h"

namespace gc::core {

namespace {
QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
} // namespace

QString outsideFiscalYearText(int year, const QDate &today)
{
    if (year <= 0 || !today.isValid() || today.year() == year)
        return {};
    if (today.year() < year)
        return QStringLiteral(
                   "Attention : la date du jour (%1) est avant l'exercice %2 du dossier (sa clôture est déjà "
                   "faite). Un document saisi aujourd'hui prend une date de l'exercice précédent : vérifiez "
                   "la date de l'ordinateur, ou donnez au document une date de %2.")
            .arg(dateText(today))
            .arg(year);
    // One arg(year) fills both places of %2.
    return QStringLiteral("Attention : la date du jour (%1) est après l'exercice %2 du dossier. Faites la clôture de "
                          "l'exercice %2 avant de saisir les documents de %3, ou vérifiez la date de l'ordinateur.")
        .arg(dateText(today))
        .arg(year)
        .arg(today.year());
}

// For 2025, 20/12/2024 becomes 01/01/2025 and 03/02/2026 is kept. An invalid date also gives 1
// January, but with an unknown year it is returned as it came.
QDate notBeforeFiscalYear(int year, const QDate &date)
{
    if (year <= 0)
        return date;
    const QDate first(year, 1, 1);
    return !date.isValid() || date < first ? first : date;
}

// For 2025 with today at 20/12/2024, both ends are 01/01/2025, a period of one day.
std::pair<QDate, QDate> fiscalPeriod(int year, const QDate &today)
{
    if (year <= 0)
        return {QDate(today.year(), 1, 1), today};
    return {QDate(year, 1, 1), notBeforeFiscalYear(year, today)};
}

QString closingDoneText(int newYear)
{
    return QStringLiteral("La clôture est terminée : l'exercice %1 est ouvert.").arg(newYear);
}

} // namespace gc::core
