// The sign-in's passwords: kept as salted hashes (an old one in clear is accepted and hashed at
// its first success), failures in a row slow the next attempts of that user on that workstation
// down and are recorded for the administrator. The waits are counted, never slept.

#include "tests/core/login/loginfixture.h"

#include "core/passwords.h"
#include "platform/os/clock.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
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

// A new installation keeps no password in clear, not even the defaults; a password an older
// release wrote in clear, or a hash of fewer rounds than today's, still lets its user in and is
// hashed anew at that success.
TEST_F(SignInPasswords, PasswordsAreHashesFromCreationAndOlderOnesAreUpgradedAtTheNextSuccess)
{
    const QString user =
        QStringLiteral("SELECT COALESCE(NULLIF(PASSWORD, ''), '-') || '/' || PASSWORD_H FROM USERS WHERE USER_ID=1");
    const QString stored = usersQuery(user);
    ASSERT_TRUE(stored.startsWith(QStringLiteral("-/pbkdf2-sha256$600000$"))) << stored.toStdString();
    EXPECT_TRUE(gc::core::passwordHashMatches(QStringLiteral("admin"), stored.mid(2)));
    // PASSE2 as created (the fixture gives PASSE a password of its own).
    for (const char *column : {"PASSE2"}) {
        const QString company = folderQuery(
            1, QStringLiteral("SELECT COALESCE(%1, '-') || '/' || %1_H FROM SOCIETE").arg(QLatin1String(column)));
        EXPECT_TRUE(company.startsWith(QStringLiteral("-/pbkdf2-sha256$600000$"))) << company.toStdString();
        EXPECT_TRUE(
            gc::core::passwordHashMatches(QString::fromLatin1(gc::core::kDefaultSecurityPassword), company.mid(2)))
            << column;
    }

    struct Case {
        const char *what;
        QString clear, hash; // as an older release left them
    };
    const Case cases[] = {
        {"in clear", QStringLiteral("admin"), QString()},
        {"in clear, written after the hash", QStringLiteral("admin"), gc::core::passwordHash(QStringLiteral("vieux"))},
        {"hashed with 20 000 rounds", QString(), gc::core::passwordHash(QStringLiteral("admin"), 20000)},
    };
    ScriptedPrompts prompts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gc::db::Connection users;
        gc::test::openDatabase(users, inst.users());
        gc::test::exec(users, QStringLiteral("UPDATE USERS SET PASSWORD = %1, PASSWORD_H = %2 WHERE USER_ID = 1")
                                  .arg(c.clear.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(c.clear),
                                       c.hash.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(c.hash)));
        users.close();
        data->USERS.refresh();
        auto dialog = showDialog();
        EXPECT_FALSE(signIn(*dialog, QStringLiteral("ADMIN")));
        ASSERT_TRUE(signIn(*dialog, QStringLiteral("admin"))) << prompts.texts().join('|').toStdString();
        const QString now = usersQuery(user);
        EXPECT_TRUE(now.startsWith(QStringLiteral("-/pbkdf2-sha256$600000$"))) << now.toStdString();
        EXPECT_TRUE(gc::core::passwordHashMatches(QStringLiteral("admin"), now.mid(2)));
        dialog.reset();
        data->FBConnection1.close();
        data->USERS.setFiltered(false);
    }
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
              QStringLiteral("8/%1/ADMIN/2026-12-13 10:00:00.0000").arg(data->pcName()));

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
    EXPECT_TRUE(report.contains(QStringLiteral("poste %1, utilisateur ADMIN (9 essais)").arg(data->pcName())))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("utilisateur VENDEUR (1 essai)"))) << report.toStdString();
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT COUNT(*) FROM LOGIN_FAILS WHERE SEEN = 0")), QStringLiteral("0"));
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT COUNT(*) FROM LOGIN_FAILS")), QStringLiteral("10"));
}

// Every kind of password the one check knows, asked one after the other of a signed-in
// administrator: five failures in a row wait 1, 2, 4, 8 s, are recorded with what was asked,
// and the right one, after its 16 s, ends that series only.
TEST_F(SignInPasswords, EveryKindOfPasswordIsSlowedDownAndRecordedByTheOneCheck)
{
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    ASSERT_TRUE(signIn(*dialog, QStringLiteral("admin"))) << prompts.texts().join('|').toStdString();
    gc::os::ScopedClock clock(QDateTime(QDate(2026, 12, 13), QTime(11, 0)));
    const QString wrong = QStringLiteral("0001");
    for (const gc::core::PasswordKindRow &row : gc::core::passwordKinds()) {
        SCOPED_TRACE(row.code);
        QString right;
        switch (row.kind) {
        case gc::core::PasswordKind::User: right = QStringLiteral("admin"); break;
        case gc::core::PasswordKind::Security: right = QStringLiteral("secret"); break; // the fixture's
        case gc::core::PasswordKind::Security2: right = QString::fromLatin1(gc::core::kDefaultSecurityPassword); break;
        case gc::core::PasswordKind::MaintenanceCode: right = QString::fromLatin1(gc::core::kMaintenanceCode); break;
        }
        const QString series =
            QStringLiteral("SELECT COUNT(*) FROM LOGIN_FAILS WHERE CLEARED = 0 AND USER_NAME = 'ADMIN' AND "
                           "PC_NAME = '%1' AND COALESCE(PROMPT, '') = '%2'")
                .arg(data->pcName(), QLatin1String(row.code));
        waits.clear();
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(gc::core::checkTypedPassword(*data, row.kind, wrong));
        EXPECT_EQ(waits, (std::vector<int> {1, 2, 4, 8}));
        EXPECT_EQ(usersQuery(series), QStringLiteral("5"));
        waits.clear();
        EXPECT_TRUE(gc::core::checkTypedPassword(*data, row.kind, right));
        EXPECT_EQ(waits, std::vector<int> {16});
        EXPECT_EQ(usersQuery(series), QStringLiteral("0"));
        // A failure after the success starts a new series.
        waits.clear();
        EXPECT_FALSE(gc::core::checkTypedPassword(*data, row.kind, wrong));
        EXPECT_TRUE(waits.empty());
    }
    // The administrator reads them at the next sign-in, each kind named.
    {
        gc::core::SignInAttempts attempts(data->USERSConnection, data->pcName());
        const QString report = gc::core::failedSignInsText(attempts.takeUnread());
        for (const gc::core::PasswordKindRow &row : gc::core::passwordKinds()) {
            if (*row.label)
                EXPECT_TRUE(report.contains(
                    QStringLiteral("utilisateur ADMIN, %1 (6 essais)").arg(QString::fromUtf8(row.label))))
                    << report.toStdString();
        }
    }
}

// The administrator's guard of the login dialog (here F12) asks the sign-in's password: its
// failures wait and are recorded like the sign-in's, in the same series.
TEST_F(SignInPasswords, TheAdministratorsGuardOfTheLoginDialogIsSlowedDownAndRecorded)
{
    gc::os::ScopedClock clock(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
    ScriptedPrompts prompts;
    auto dialog = showDialog();
    for (int i = 0; i < 7; ++i) {
        answerPassword(QStringLiteral("Admin"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_F12);
    }
    EXPECT_EQ(waits, (std::vector<int> {1, 2, 4, 8, 16, 30}));
    EXPECT_EQ(usersQuery(QStringLiteral("SELECT COUNT(*) FROM LOGIN_FAILS WHERE USER_NAME = 'ADMIN'")),
              QStringLiteral("7"));
    EXPECT_EQ(prompts.texts(), QStringList(7, QStringLiteral("Mot de passe Incorrecte")));
    // The sign-in then waits as long: it is the same password.
    waits.clear();
    EXPECT_TRUE(signIn(*dialog, QStringLiteral("admin")));
    EXPECT_EQ(waits, std::vector<int> {30});
}

// No prompt compares a password but through the one check: nothing outside core/passwords and
// the hashes' own file calls the comparisons below it or reads the emptying code.
TEST(PasswordPrompts, EveryPasswordIsComparedByTheOneCheckOnly)
{
    const QDir root(QStringLiteral(GC_SOURCE_DIR));
    static const QRegularExpression raw(
        QStringLiteral("\\b(storedPasswordMatches|passwordHashMatches|kMaintenanceCode)\\b"));
    QStringList offenders;
    int files = 0;
    for (const char *top :
         {"admin", "app", "core", "documents", "mainwindow", "masterdata", "platform", "printing", "reports"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(top)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            ++files;
            // The check, and the hashes it compares.
            if (relative.startsWith(QLatin1String("core/passwords."))
                || relative.startsWith(QLatin1String("core/database/passwordhash.")))
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(f.readAll());
            if (raw.match(text).hasMatch())
                offenders << relative;
        }
    }
    EXPECT_GT(files, 300);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace gc::logintest
