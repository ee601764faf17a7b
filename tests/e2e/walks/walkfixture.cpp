/*
 * Drives the whole program from inside a test. Message boxes are answered from a queue, and modal
 * windows by acts looked up by object name. A 10 ms timer carries the modal side, because it goes
 * on firing inside the nested loop of a modal window while the test's own call is still blocked
 * there. The fixture sets up both helpers before start-up, since the sign-in already needs them.
 * What they note gathers until checkQuiet() turns it into test failures.
 */
#include "tests/e2e/walks/walkfixture.h"

#include "core/database/passwordhash.h"
#include "core/login.h"
#include "core/screens/ab.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcontrols.h"
#include "tests/platform/ui/widgettest.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace gc::walk {

using gc::hooks::Answer;
using gc::hooks::PromptKind;

// ---- Prompts ----

WalkPrompts::WalkPrompts() : previous_(gc::hooks::setPromptService(this)) { }

// Puts back the service found at construction, so recorders may nest as long as the last one built
// goes first.
WalkPrompts::~WalkPrompts() { gc::hooks::setPromptService(previous_); }

Answer WalkPrompts::ask(const gc::hooks::Prompt &p)
{
    if (qEnvironmentVariableIsSet("GC_WALK_TRACE"))
        qInfo("prompt %d: %s", int(p.kind), qPrintable(p.text));
    // Errors and notices need no decision and use up no answer: a Yes queued for a later question
    // is still there after them.
    if (p.kind == PromptKind::Error || p.kind == PromptKind::Notice) {
        if (p.kind == PromptKind::Error)
            errors_ << p.text;
        // The first character tells the kinds apart in said_: "!" for an error, "?" for a
        // question, none for a notice. checkQuiet() relies on the "!".
        said_ << (p.kind == PromptKind::Error ? QStringLiteral("!") : QString()) + p.text;
        return Answer::Ok;
    }
    said_ << QStringLiteral("?") + p.text;
    if (answers_.empty()) {
        unexpected_ << p.text;
        return p.kind == PromptKind::YesNo ? Answer::No : Answer::Cancel;
    }
    const Answer a = answers_.front();
    // Answers go out in the order they were queued. Neither take() nor checkQuiet() empties this
    // queue, so one left over goes to the next question.
    answers_.pop_front();
    return a;
}

QStringList WalkPrompts::take()
{
    QStringList out;
    out.swap(said_);
    return out;
}

// ---- Modal windows ----

namespace {
constexpr int kTickMs = 10;
constexpr int kUnclaimedTicks = 400; // a modal window nobody awaits is closed after 4 s
} // namespace

ModalScript::ModalScript()
{
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start();
}

ModalScript::~ModalScript() = default;

void ModalScript::on(const QString &name, std::function<void(QWidget &)> act)
{
    steps_.push_back({name, std::move(act)});
}

QStringList ModalScript::pending() const
{
    QStringList out;
    for (const Step &s : steps_)
        out << s.name;
    return out;
}

bool ModalScript::actEnding() const
{
    // A null pointer means that the window was deleted during its act, which counts as closed.
    for (const QPointer<QWidget> &w : acting_)
        if (!w || !w->isVisible())
            return true;
    return false;
}

void ModalScript::tick()
{
    // An act whose window has closed is returning: that window's loop ends before the next
    // act starts, or the next one would run inside it and wait for what only comes after.
    if (actEnding())
        return;
    QWidget *w = QApplication::activeModalWidget();
    // A window whose act is still running is left alone, and the stray count starts again from
    // zero.
    if (!w || !w->isVisible() || acting_.contains(w)) {
        unclaimed_ = nullptr;
        unclaimedTicks_ = 0;
        return;
    }
    // Windows may come in any order, as steps are matched by name. Two steps with the same name
    // are served in the order they were added.
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
        if (it->name != w->objectName())
            continue;
        auto act = std::move(it->act);
        steps_.erase(it);
        if (qEnvironmentVariableIsSet("GC_WALK_TRACE"))
            qInfo("modal %s", qPrintable(w->objectName()));
        unclaimed_ = nullptr;
        unclaimedTicks_ = 0;
        // Run from a timer of its own: the act may open further modal windows, which this
        // ticking must keep watching.
        // A window may open another one as it shows (a new document asks for its party):
        // the act waits until its own window is the active one again.
        QPointer<QWidget> target = w;
        const QString name = w->objectName();
        QTimer::singleShot(0, this, [this, target, name, act] {
            if (!target)
                return;
            // The step goes back to the front, ahead of later ones of the same name, and a later
            // tick tries it again. Meanwhile the window that came on top can be served.
            if (QApplication::activeModalWidget() != target.data() || actEnding()) {
                steps_.push_front({name, act});
                return;
            }
            // Listed while the act runs, so that ticks fired from inside it neither claim this
            // window again nor count it as a stray.
            acting_.append(target);
            act(*target);
            // Entries of deleted windows go too: one left behind would keep actEnding() true, and
            // no tick would do anything more.
            acting_.removeIf([&target](const QPointer<QWidget> &p) { return !p || p == target; });
        });
        return;
    }
    // The program's own wait window while an outside tool (the backup tool) runs goes away by
    // itself, however long the tool takes.
    if (w->objectName() == QLatin1String("ProcessWait")) {
        unclaimed_ = nullptr;
        unclaimedTicks_ = 0;
        return;
    }
    // The first sighting only records the window. The 400 counted ticks follow, so the 401st tick
    // in a row on the same window closes it.
    if (unclaimed_ != w) {
        unclaimed_ = w;
        unclaimedTicks_ = 0;
        return;
    }
    if (++unclaimedTicks_ < kUnclaimedTicks)
        return;
    // Noted before the closing, which may delete the window.
    strays_ << w->objectName();
    if (qEnvironmentVariableIsSet("GC_WALK_TRACE"))
        qInfo("stray modal %s closed", qPrintable(w->objectName()));
    unclaimed_ = nullptr;
    unclaimedTicks_ = 0;
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

// ---- Tools ----

void typeInto(QLineEdit *edit, const QString &text, bool enter)
{
    if (!edit)
        return;
    edit->setFocus();
    // Selecting all makes the first key replace the old text. An empty text has no such key, hence
    // the Delete.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
}

bool hasTool(const char *program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

namespace {
QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A tool that cannot start, crashes or runs past 60 s gives an empty text. The exit code is
    // not looked at: what a tool printed before a normal end is kept.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString pdfText(const QString &file)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

QStringList pdfBarcodes(const QString &file, const QString &workDir)
{
    const QString prefix = QDir(workDir).filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), file, prefix});
    QStringList out;
    // The pattern takes every page image in the folder, so workDir must not hold those of an
    // earlier file.
    for (const QString &png : QDir(workDir).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        const QString found = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QDir(workDir).filePath(png)});
        for (const QString &line : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << line.trimmed();
    }
    return out;
}

// ---- The program ----

void WalkTest::SetUp()
{
    gc::uitest::ensureQtApp();
    // The screens point at grids and rows through the hooks the program installs in main().
    gc::ui::installWidgetServices();
    folder_.emplace(inst.root());
    // On failure the test body is skipped but TearDown() still runs; it uses prompts only if
    // startup was made.
    ASSERT_TRUE(folder_->entered());
    prompts = std::make_unique<WalkPrompts>();
    modals = std::make_unique<ModalScript>();
}

void WalkTest::TearDown()
{
    if (startup && startup->GcMain1()) {
        // Queued for what the close may ask; with an empty queue a yes/no question would get No.
        prompts->answer(Answer::Yes).answer(Answer::Yes);
        startup->GcMain1()->close();
    }
    // The program goes first, while its prompts and modal windows can still be answered.
    startup.reset();
    modals.reset();
    prompts.reset();
    gc::hooks::setPromptService(nullptr);
    folder_.reset();
}

void WalkTest::startAndSignIn() { startAndSignInAs(0, QStringLiteral("admin")); }

void WalkTest::startAndSignInAs(int userId, const QString &password)
{
    // A new folder still has the default security password: the administrator is offered to
    // change it as he signs in, and keeps it.
    if (userId == 0
        && gc::core::passwordHashMatches(QString::fromLatin1(gc::core::kDefaultSecurityPassword),
                                         folderQuery(QStringLiteral("SELECT PASSE_H FROM SOCIETE"))))
        prompts->answer(Answer::No);
    startup = std::make_unique<gc::app::Startup>(gc::app::StartupOptions {locks.path()});
    startup->createScreens();
    startup->GcMain1()->show();
    // Must be registered before showLogin(): the act runs from the timer while the login window is
    // up.
    modals->on<gc::core::Tab1>(QStringLiteral("ab1"), [userId, password](gc::core::Tab1 &login) {
        if (userId > 0)
            login.Lookup2()->setKeyValue(userId);
        typeInto(login.Edit1(), password, false);
        QTest::keyClick(login.Edit1(), Qt::Key_Return);
    });
    startup->showLogin();
    // The message is built only on failure, so after a good sign-in take() has not run and
    // checkQuiet() still sees what was said.
    ASSERT_TRUE(main().folderOpen()) << prompts->take().join(QLatin1Char('|')).toStdString();
}

gc::mainwindow::TGcMain1 &WalkTest::main() const { return *startup->GcMain1(); }

void WalkTest::command(const char *name)
{
    const QString n = QString::fromLatin1(name);
    // A disabled item would ignore the trigger without a word, so that is checked first. Steps for
    // windows the command opens must be registered before this call.
    if (QAction *a = main().action(n)) {
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        return;
    }
    if (QAbstractButton *b = main().button(n)) {
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
        return;
    }
    ADD_FAILURE() << "no command " << name;
}

QWidget *WalkTest::screen(const char *name) const
{
    QWidget *w = startup->GcMain1()->findScreen(QString::fromLatin1(name));
    // Null can still be returned, as the check below does not stop the test; in() and typeInto()
    // accept it.
    if (!w)
        w = startup->screen(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void WalkTest::click(QWidget *parent, const char *button)
{
    if (auto *b = in<QAbstractButton>(parent, button)) {
        EXPECT_TRUE(b->isEnabled()) << button;
        b->click();
    }
}

QString WalkTest::folderQuery(const QString &sql) const
{
    // A connection of its own sees only what the program has committed, and works before start-up
    // too.
    gc::db::Connection c;
    gc::test::openDatabase(c, inst.gestion());
    return gc::test::queryText(c, sql);
}

void WalkTest::checkQuiet(const char *step)
{
    const QStringList said = prompts->take();
    QStringList bad;
    // Only errors count here: "?Save" or "Done" passes, "!Disk full" fails.
    for (const QString &s : said)
        if (s.startsWith(QLatin1Char('!')))
            bad << s;
    EXPECT_TRUE(bad.isEmpty()) << step << ": " << bad.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(prompts->unexpected().isEmpty())
        << step << ": " << prompts->unexpected().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(modals->strays().isEmpty()) << step << ": " << modals->strays().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(modals->pending().isEmpty())
        << step << ": never came " << modals->pending().join(QLatin1Char('|')).toStdString();
    // Cleared even after a failure, so that one step's trouble is not reported again by the next.
    prompts->clearUnexpected();
    modals->clear();
}

void WalkTest::runEveryCommand(const QSet<QString> &notRun)
{
    {
        gc::uitest::ModalCloser closer;
        for (const gc::mainwindow::CommandRow &row : gc::mainwindow::commandTable()) {
            const QString name = QString::fromLatin1(row.name);
            if (!row.handler || notRun.contains(QString::fromLatin1(row.handler)) || !main().commandUsable(name))
                continue;
            main().runCommand(name);
            // Lets events the command left behind run while the closer is still in place.
            QTest::qWait(20);
        }
    }
    prompts->take();
    prompts->clearUnexpected();
    modals->clear();
}

} // namespace gc::walk
