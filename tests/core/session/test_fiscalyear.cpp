// Today against the company's fiscal year: the warning when it lies outside, and the default
// period of the dialogs, which never ends before it starts.

#include "core/session/fiscalyear.h"

#include <gtest/gtest.h>

namespace {

using gc::core::fiscalPeriod;
using gc::core::outsideFiscalYearText;

TEST(FiscalYear, TodayOutsideTheYearIsSaidAndThePeriodIsNeverInverted)
{
    struct Case {
        int year;
        QDate today;
        const char *says; // a piece of the warning; nullptr: none
        QDate from, to;
    };
    const Case cases[] = {
        // Inside: no word, the period runs to today.
        {2026, QDate(2026, 6, 15), nullptr, QDate(2026, 1, 1), QDate(2026, 6, 15)},
        {2026, QDate(2026, 1, 1), nullptr, QDate(2026, 1, 1), QDate(2026, 1, 1)},
        {2026, QDate(2026, 12, 31), nullptr, QDate(2026, 1, 1), QDate(2026, 12, 31)},
        // A closing made in December: the new year has not begun.
        {2027, QDate(2026, 12, 13), "est avant l'exercice 2027", QDate(2027, 1, 1), QDate(2027, 1, 1)},
        // The year not closed yet in January.
        // The year not closed yet in January: today stays the end (the dialogs' settings decide).
        {2026, QDate(2027, 1, 5), "est après l'exercice 2026", QDate(2026, 1, 1), QDate(2027, 1, 5)},
        {2024, QDate(2026, 3, 1), "Faites la clôture de l'exercice 2024", QDate(2024, 1, 1), QDate(2026, 3, 1)},
    };
    for (const Case &c : cases) {
        const QString text = outsideFiscalYearText(c.year, c.today);
        if (c.says) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
            EXPECT_TRUE(text.contains(c.today.toString(QStringLiteral("dd/MM/yyyy")))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        }
        const auto [from, to] = fiscalPeriod(c.year, c.today);
        EXPECT_EQ(from, c.from) << c.year << " " << c.today.toString().toStdString();
        EXPECT_EQ(to, c.to) << c.year << " " << c.today.toString().toStdString();
        EXPECT_LE(from, to);
    }
    // A folder whose year is not known says nothing.
    EXPECT_TRUE(outsideFiscalYearText(0, QDate(2026, 6, 15)).isEmpty());
}

} // namespace
