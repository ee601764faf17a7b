// The sign-in's passwords: kept as salted hashes (an old one in clear is accepted and hashed at
// its first success), failures in a row slow the next attempts of that user on that workstation
// down and are recorded for the administrator. The waits are counted, never slept.

#include "tests/core/login/loginfixture.h"

#include "core/passwords.h"
#include "platform/os/clock.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace gc::logintest {
namespace {

using gc::hooks::ScriptedPrompts;

class SignInPasswords : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        gc::core::setSignInWaiter([this](int s) { waits.push_back(s); });
    }
    void TearDown() override
    {
        gc::core::setSignInWaiter({});
        LoginTest::TearDown();
    }
    std::vector<int> waits;
};

TEST(PasswordHash, IsSaltedAndChecksOnlyTheRightPassword)
{
    const QString a = gc::core::passwordHash(QStringLiteral("l'été 2026"));
    const QString b = gc::core::passwordHash(QStringLiteral("l'été 2026"));
    EXPECT_NE(a, b); // a new salt each time
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(a.contains(QStringLiteral("été")));
    for (const QString &h : {a, b})
        EXPECT_TRUE(gc::core::passwordHashMatches(QStringLiteral("l'été 2026"), h));
    for (const char *wrong : {"l'été 2025", "L'été 2026", "", "l'été 2026 "})
        EXPECT_FALSE(gc::core::passwordHashMatches(QString::fromUtf8(wrong), a)) << wrong;
    // Anything that is not such a hash never matches, not even its own text.
    for (const char *odd : {"", "admin", "pbkdf2-sha256$0$AAAA$AAAA", "md5$1$x$y", "pbkdf2-sha256$20000$$"})
        EXPECT_FALSE(gc::core::passwordHashMatches(QString::fromUtf8(odd), QString::fromUtf8(odd))) << odd;
    // The key of a known vector (PBKDF2-HMAC-SHA256, RFC 7914 §11: "passwd", "salt", 1 round).
    EXPECT_TRUE(gc::core::passwordHashMatches(
        QStringLiteral("passwd"),
        QStringLiteral("pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=")));
}

TEST_F(SignInPasswords, AClearPasswordIsHashedAtItsFirstSuccessAndOnlyTheHashIsKept)
{
    ASSERT_EQ(
        usersQuery(QStringLiteral("SELECT PASSWORD || '/' || COALESCE(PASSWORD_H, '-') FROM USERS WHERE USER_ID=1")),
        QStringLiteral("admin/-"));
    ScriptedPrompts prompts;
    for (int signIn = 0; signIn < 2; ++signIn) {
        auto dialog = showDialog();
        ASSERT_TRUE(this->signIn(*dialog, QStringLiteral("admin"))) << prompts.texts().join('|').toStdString();
        EXPECT_EQ(usersQuery(QStringLiteral("SELECT COALESCE(PASSWORD, '') FROM USERS WHERE USER_ID=1")), QString());
        EXPECT_TRUE(gc::core::passwordHashMatches(
            QStringLiteral("admin"), usersQuery(QStringLiteral("SELECT PASSWORD_H FROM USERS WHERE USER_ID=1"))));
        dialog.reset();
        data->FBConnection1.close();
        data->USERS.setFiltered(false);
    }
    // The hash refuses what the clear text refused.
    auto dialog = showDialog();
    EXPECT_FALSE(signIn(*dialog, QStringLiteral("ADMIN")));
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Mot de passe Incorrecte")});
}

TEST_F(SignInPasswords, FailuresInARowSlowTheUserDownOnThisWorkstationAndAreRecorded)
{
    addUser(7, QStringLiteral("VENDEUR"), QStringLiteral("v7"), 1);
    const QDateTime moment(QDate(2026, 12, 13), QTime(10, 0));
    gc::os::ScopedClock clock(moment);
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    selectUser(*dialog, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(signIn(*dialog, QStringLiteral("faux")));
    // Before each attempt after a failure: 1, 2, 4 ... 30 seconds.
    EXPECT_EQ(waits, (std::vector<int> {1, 2, 4, 8, 16, 30, 30}));
    EXPECT_EQ(usersQuery(QStringLiteral(
                  "SELECT COUNT(*) || '/' || MIN(PC_NAME) || '/' || MIN(USER_NAME) || '/' || MIN(FAIL_TIME) "
                  "FROM LOGIN_FAILS")),
              QStringLiteral("8/POSTE-LOGIN/ADMIN/2026-12-13 10:00:00.0000"));

    // Another user of the same workstation is not slowed down.
    waits.clear();
    selectUser(*dialog, 7);
    EXPECT_FALSE(signIn(*dialog, QStringLiteral("faux")));
    EXPECT_TRUE(waits.empty());

    // Time spent waiting counts: 20 seconds after the last failure, 10 are left.
    waits.clear();
    gc::os::setClockOverride(moment.addSecs(20));
    selectUser(*dialog, 1);
    EXPECT_FALSE(signIn(*dialog, QStringLiteral("faux")));
    EXPECT_EQ(waits, std::vector<int> {10});

    // The right password still waits its turn, then ends the series: the next failure waits nothing.
    waits.clear();
    gc::os::setClockOverride(moment.addSecs(21));
    EXPECT_TRUE(signIn(*dialog, QStringLiteral("admin")));
    EXPECT_EQ(waits, std::vector<int> {29});

    // The administrator who signed in read the failures once: 9 of his, 1 of the seller.
    const QStringList said = prompts.texts();
    ASSERT_FALSE(said.isEmpty());
    const QString report = said.last();
    EXPECT_TRUE(report.startsWith(QStringLiteral("Mots de passe erronés"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("poste POSTE-LOGIN, utilisateur ADMIN (9 essais)")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("utilisateur VENDEUR (1 essai)"))) << report.toStdString();
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT COUNT(*) FROM LOGIN_FAILS WHERE SEEN = 0")), QStringLiteral("0"));
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT COUNT(*) FROM LOGIN_FAILS")), QStringLiteral("10"));
}

} // namespace
} // namespace gc::logintest
