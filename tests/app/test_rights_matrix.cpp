// Every lock of a user's rights, on every screen that shows what it locks, after the real start-up:
// a user who has every command of the table but one right that locks a value signs in, every
// command they may use is run (the screens are those the start-up and the commands make, not a
// list of the test's own), and on each screen the lock is checked as the commands left it, then
// after each change of the screen's state that could lift it: shown again, activated again, an
// edit begun and cancelled, the prices hidden and shown. A lock is what the rule
// (UserRights::mayChange, the article screens' rights) says, whatever the path.

#include "tests/e2e/walks/walkfixture.h"

#include "core/session/loginstate.h"
#include "core/session/rights.h"
#include "documents/base/entryrights.h"
#include "documents/base/entryscreen.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/gcmain.h"
#include "masterdata/articles/articlerights.h"
#include "masterdata/articles/tart_find1.h"
#include "platform/db/connection.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QCheckBox>
#include <QDialog>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

namespace gc::walk {
namespace {

using gc::core::LineGrid;
using gc::core::UserRights;
using gc::documents::EntryScreen;
using gc::masterdata::Tart_find1;

// The USERS columns whose 0 locks a value of the screens rather than a command: those UserRights
// reads that grant no command.
std::vector<std::string> lockColumns()
{
    std::vector<std::string> out;
    for (const QString &c : UserRights::columns()) {
        bool command = false;
        for (const gc::core::RightColumn &rc : gc::core::rightColumns())
            command = command || (QString::fromLatin1(rc.column) == c && rc.right != gc::core::Right::Always);
        if (!command)
            out.push_back(c.toStdString());
    }
    return out;
}

// The commands not run here: the change of folder signs in again, the others leave.
const QSet<QString> kNotRun = {QStringLiteral("Dossiers1Click"), QStringLiteral("BarBtn12Click")};

class RightsMatrix : public WalkTest, public ::testing::WithParamInterface<std::string> {
protected:
    // User 2, a salesperson with every right column granting, `locked` at 0.
    void addUser(const QString &locked)
    {
        QStringList columns {QStringLiteral("USER_ID"), QStringLiteral("LIBELET"), QStringLiteral("PASSWORD"),
                             QStringLiteral("TP")};
        QStringList values {QStringLiteral("2"), QStringLiteral("'VENDEUR'"), QStringLiteral("'V1'"),
                            QStringLiteral("1")};
        for (const QString &c : UserRights::columns()) {
            int grants = 1;
            for (const gc::core::RightColumn &rc : gc::core::rightColumns())
                if (QString::fromLatin1(rc.column) == c)
                    grants = rc.grants;
            columns << c;
            values << QString::number(c == locked ? 0 : grants);
        }
        gc::db::Connection users;
        gc::test::openDatabase(users, inst.users());
        gc::test::exec(users, QStringLiteral("INSERT INTO USERS (%1) VALUES (%2)")
                                  .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    }

    // Runs every command of the table the user may use, each modal window it opens closed once it
    // has settled, as "Annuler" would.
    void runEveryCommand()
    {
        QPointer<QWidget> settling;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m->objectName() == QLatin1String("ProcessWait"))
                return;
            if (settling != m) {
                settling = m;
                return;
            }
            settling = nullptr;
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
            else
                m->close();
        });
        closer.start();
        for (const gc::mainwindow::CommandRow &row : gc::mainwindow::commandTable()) {
            const QString name = QString::fromLatin1(row.name);
            if (!row.handler || kNotRun.contains(QString::fromLatin1(row.handler)) || !main().commandUsable(name))
                continue;
            main().runCommand(name);
            QTest::qWait(20);
        }
        closer.stop();
        prompts->take();
        prompts->clearUnexpected();
        modals->clear();
    }

    // The lock of every governed value of an entry screen, as the rule says; "" when it holds.
    static QString entryLockBroken(EntryScreen &s, LineGrid side, const UserRights &rights)
    {
        const QStringList lockedLines = rights.lockedLineFields(side), lockedHeader = rights.lockedHeaderFields(side);
        for (const QString &f : UserRights::governedLineFields(side)) {
            const gc::ui::GridColumn *c = s.LignesGrid->columnByField(f);
            if (!c)
                continue;
            const bool locked = lockedLines.contains(f);
            if (c->readOnly() != locked)
                return QStringLiteral("column %1 %2")
                    .arg(f, locked ? QStringLiteral("open") : QStringLiteral("locked"));
            if (locked && s.LignesGrid->canEditCell(c->index()))
                return QStringLiteral("cell %1 editable").arg(f);
        }
        for (gc::ui::DBEdit *box : s.findChildren<gc::ui::DBEdit *>()) {
            const QString f = box->link().fieldName();
            if (lockedHeader.contains(f) && !box->isReadOnly())
                return QStringLiteral("box %1 (%2) open").arg(box->objectName(), f);
        }
        return {};
    }

    static QString articleLockBroken(Tart_find1 &s, const UserRights &rights)
    {
        if (s.SMVM->isEnabled() && !rights.movementsEnabled())
            return QStringLiteral("SMVM enabled");
        if (s.Panel_INI->isEnabled() && !rights.initialStockEnabled())
            return QStringLiteral("Panel_INI enabled");
        if (!rights.costsVisible()) {
            for (QWidget *w : {s.Panel_INI, s.Panel_PMP})
                if (!w->isHidden())
                    return w->objectName() + QStringLiteral(" shown");
            for (gc::ui::DBEdit *m : s.MARGE)
                if (!m->isHidden())
                    return m->objectName() + QStringLiteral(" shown");
        }
        return {};
    }
};

TEST_P(RightsMatrix, NoPathLiftsTheLock)
{
    const QString locked = QString::fromStdString(GetParam());
    addUser(locked);
    // An article, so that the article screens have a card to edit.
    {
        gc::db::Connection folder;
        gc::test::openDatabase(folder, inst.gestion());
        gc::test::exec(folder, QStringLiteral("INSERT INTO ARTICLES (DESIGN, REFER, PRIX0, PRIX1, TVA, STOCK_INV) "
                                              "VALUES ('HUILE', 'H1', 80, 100, 19, 10)"));
    }
    startAndSignInAs(2, QStringLiteral("V1"));
    const UserRights rights = gc::core::loginState().Rights;
    ASSERT_NE(rights, UserRights::administrator()) << GetParam();
    runEveryCommand();

    // The screens that show a locked value: every entry screen and article screen there is.
    const QList<EntryScreen *> entries = main().findChildren<EntryScreen *>();
    const QList<Tart_find1 *> articles = main().findChildren<Tart_find1 *>();
    QSet<int> sides;
    QSet<QString> names;
    for (EntryScreen *s : entries) {
        names.insert(s->objectName());
        if (const auto side = gc::documents::rightsSideOf(s->traits().kind))
            sides.insert(int(*side));
    }
    for (Tart_find1 *s : articles)
        names.insert(s->objectName());
    EXPECT_EQ(sides, (QSet<int> {int(LineGrid::Purchase), int(LineGrid::Sale), int(LineGrid::Counter)}));
    // Made by the commands, not by the start-up.
    EXPECT_TRUE(names.contains(QStringLiteral("DETA_TAB1")));
    EXPECT_TRUE(names.contains(QStringLiteral("Art_Tab1")));
    EXPECT_TRUE(names.contains(QStringLiteral("art_find1")));

    for (EntryScreen *s : entries) {
        const auto side = gc::documents::rightsSideOf(s->traits().kind);
        if (!side)
            continue;
        SCOPED_TRACE(s->objectName().toStdString());
        // Each state change starts from the lock lifted, as an earlier administrator left it.
        const auto lifted = [&] { gc::documents::applyEntryRights(s, *side, UserRights::administrator()); };
        const std::pair<const char *, std::function<void()>> paths[] = {
            {"as the sign-in left it", [] {}},
            {"activated again",
             [&] {
                 lifted();
                 s->setFormActive(false);
                 s->setFormActive(true);
                 s->setFormActive(false);
             }},
            {"shown again",
             [&] {
                 // A child window of the main window is shown again as its command shows it.
                 const QString name = s->objectName();
                 if (main().childWindows().find(name) == s) {
                     main().childWindows().hide(name);
                     lifted();
                     main().childWindows().showMaximized(name);
                     QCoreApplication::processEvents();
                     return;
                 }
                 lifted();
                 s->show();
                 QCoreApplication::processEvents();
                 s->hide();
             }},
        };
        for (const auto &[name, path] : paths) {
            path();
            EXPECT_EQ(entryLockBroken(*s, *side, rights), QString()) << name;
        }
        prompts->take();
        prompts->clearUnexpected();
    }

    for (Tart_find1 *s : articles) {
        SCOPED_TRACE(s->objectName().toStdString());
        const auto lifted = [&] { gc::masterdata::applyArticleRights(s, UserRights::administrator()); };
        const std::pair<const char *, std::function<void()>> paths[] = {
            {"as the sign-in left it", [] {}},
            {"activated again",
             [&] {
                 lifted();
                 s->setFormActive(false);
                 s->setFormActive(true);
             }},
            {"an edit begun and cancelled",
             [&] {
                 s->ModifBtnClick();
                 s->AnnulBtnClick();
             }},
            {"prices hidden and shown",
             [&] {
                 s->CacherPrix->setChecked(true);
                 s->CacherPrix->setChecked(false);
             }},
        };
        for (const auto &[name, path] : paths) {
            path();
            EXPECT_EQ(articleLockBroken(*s, rights), QString()) << name;
        }
        prompts->take();
        prompts->clearUnexpected();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLock, RightsMatrix, ::testing::ValuesIn(lockColumns()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace gc::walk
