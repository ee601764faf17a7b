// What the sign-in says besides its errors: today outside the folder's fiscal year is said at
// sign-in and again when a document is created.

#include "tests/core/login/loginfixture.h"

#include "core/session/fiscalyear.h"

#include <QDate>
#include <gtest/gtest.h>

namespace gc::logintest {
namespace {

using gc::hooks::ScriptedPrompts;

TEST_F(LoginTest, TodayOutsideTheFiscalYearIsSaidAtSignInAndAtEachNewDocument)
{
    const QDate today = QDate::currentDate();
    struct Case {
        int year;
        bool said;
    };
    // A closing made in December (the year ahead), a year not closed (the year behind), and the year itself.
    for (const Case &c : {Case {today.year() + 1, true}, Case {today.year() - 1, true}, Case {today.year(), false}}) {
        folderExec(1, QStringLiteral("UPDATE SOCIETE SET ANNEE = %1").arg(c.year));
        ScriptedPrompts prompts;
        auto dialog = showDialog();
        ASSERT_TRUE(signIn(*dialog, QStringLiteral("admin"))) << prompts.texts().join('|').toStdString();
        const QString expected = gc::core::outsideFiscalYearText(c.year, today);
        EXPECT_EQ(prompts.texts(), c.said ? QStringList {expected} : QStringList()) << c.year;

        // A new sale is dated today all the same, and says so.
        data->VENTES.append();
        EXPECT_EQ(data->VENTES.fieldByName(QStringLiteral("BON_DATE")).asDate(), today);
        data->VENTES.cancel();
        EXPECT_EQ(prompts.texts(), c.said ? QStringList({expected, expected}) : QStringList()) << c.year;
        dialog.reset();
        data->FBConnection1.close();
        data->USERS.setFiltered(false);
    }
}

} // namespace
} // namespace gc::logintest
