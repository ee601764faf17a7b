#pragma once
// Dates, times and numbers as the program shows and reads them, whatever the system locale:
// dd/mm/yyyy dates, "." decimal separator.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace gc {

QString formatDate(const QDate &d);               // "dd/mm/yyyy"; empty for an invalid date
std::optional<QDate> parseDate(QStringView text); // "d/m/yyyy" and "dd/mm/yyyy"; nullopt when unreadable
QString formatTime(const QTime &t);               // "HH:MM"
QString formatLongTime(const QTime &t);           // "HH:MM:SS"
QString formatDateTimeSlash(const QDateTime &dt); // "dd/mm/yyyy / HH:MM"
QString formatDateTimeWide(const QDateTime &dt);  // "dd/mm/yyyy    HH:MM" (four spaces)
QString formatSqlDate(const QDate &d);            // "yyyy-mm-dd", for the rare literal in composed SQL
// Shortest text of a double: at most 15 significant digits, no exponent, no trailing zeros.
QString shortestText(double v);

// Upper case for the ASCII letters only; every other character stays as it is.
QString asciiUpper(QStringView s);
// Whether every character of the text exists in the Windows-1256 code page.
bool fitsWin1256(QStringView s);
// The text as the folder stores it: an upper-case accented Latin letter the code page lacks
// becomes its base capital (É -> E, Ç -> C, Ÿ -> Y, Æ -> AE); every other character stays as
// it is (one the code page lacks is still refused where it is stored).
QString storableCapitals(QStringView s);

} // namespace gc
