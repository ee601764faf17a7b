#pragma once
// The program as a shopkeeper meets it: a fresh installation, the real start-up with its main
// window, data modules and long-lived screens, offscreen. Everything is reached through menu
// items, buttons and keys found by name; the modal windows the program opens are answered by a
// script that waits for each one by its name, and the message boxes by a queue of answers.

#include "app/startup.h"
#include "platform/hooks/prompt.h"
#include "tests/core/coretestsupport.h"
#include "tests/platform/ui/widgettest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace gc::mainwindow {
class TGcMain1;
}

namespace gc::walk {

// Answers the program's questions from a queue and writes down everything it said. A question
// without an answer waiting gets the cautious one (No, Cancel) and is noted as unexpected.
class WalkPrompts : public gc::hooks::PromptService {
public:
    WalkPrompts();
    ~WalkPrompts() override;
    WalkPrompts &answer(gc::hooks::Answer a)
    {
        answers_.push_back(a);
        return *this;
    }
    gc::hooks::Answer ask(const gc::hooks::Prompt &p) override;
    // What was said since the last call, errors first marked "!".
    QStringList take();
    QStringList unexpected() const { return unexpected_; }
    void clearUnexpected() { unexpected_.clear(); }
    QStringList errors() const { return errors_; }

private:
    gc::hooks::PromptService *previous_;
    std::deque<gc::hooks::Answer> answers_;
    QStringList said_, unexpected_, errors_;
};

// The modal windows to come, each awaited by its object name. A modal window nobody awaits
// for a few seconds is noted and closed, so that a wrong turn fails the walk instead of
// hanging it.
class ModalScript : public QObject {
public:
    ModalScript();
    ~ModalScript() override;
    // Runs `act` on the next modal window named `name`, once it is shown.
    void on(const QString &name, std::function<void(QWidget &)> act);
    template <class T> void on(const QString &name, std::function<void(T &)> act)
    {
        on(name, [act](QWidget &w) {
            if (auto *t = qobject_cast<T *>(&w))
                act(*t);
        });
    }
    // Modal windows closed because nobody awaited them, and awaited ones that never came.
    QStringList strays() const { return strays_; }
    QStringList pending() const;
    // Forgets what is still awaited (the next step starts clean).
    void clear()
    {
        steps_.clear();
        strays_.clear();
    }

private:
    void tick();
    bool actEnding() const;
    struct Step {
        QString name;
        std::function<void(QWidget &)> act;
    };
    std::deque<Step> steps_;
    QTimer timer_;
    QPointer<QWidget> unclaimed_;
    int unclaimedTicks_ = 0;
    // The windows whose act is running: an act that waits for the program (real keys go
    // through the event loop) keeps its window for as long as it takes.
    QList<QPointer<QWidget>> acting_;
    QStringList strays_;
};

// Types `text` into `edit` as a user does: everything selected, the keys, then Enter (a data
// edit writes its field on Enter).
void typeInto(QLineEdit *edit, const QString &text, bool enter = true);
// The text of a PDF file (pdftotext -layout), "" when the tool fails.
QString pdfText(const QString &file);
bool hasTool(const char *program);
// The symbols zbarimg reads on the pages of a PDF file ("TYPE:data" each).
QStringList pdfBarcodes(const QString &file, const QString &workDir);

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up and the administrator's sign-in through the login dialog.
    void startAndSignIn();
    // The same for the user `userId` of USERS, signing in with `password`.
    void startAndSignInAs(int userId, const QString &password);
    gc::mainwindow::TGcMain1 &main() const;
    // Runs a menu item, a toolbar button or a key of the main window, as the user does.
    void command(const char *name);
    // A screen or one of its controls by object name; fails the test when missing.
    QWidget *screen(const char *name) const;
    template <class W> W *in(QWidget *parent, const char *name) const
    {
        W *w = parent ? parent->findChild<W *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
    void click(QWidget *parent, const char *button);
    // A query on the folder's database, through its own connection, first column of first row.
    QString folderQuery(const QString &sql) const;
    // The errors said since the last check, and that nothing unexpected came up; fails the
    // test with `step` otherwise.
    void checkQuiet(const char *step);
    // Runs every command of the table the user may use, but those whose handler is in `notRun`,
    // each modal window it opens closed once it has settled, as "Annuler" would; what they said
    // is then forgotten.
    void runEveryCommand(const QSet<QString> &notRun);

    gc::test::TestInstallation inst;
    gc::test::TempDir locks;
    std::optional<gc::test::InProgramFolder> folder_;
    std::unique_ptr<gc::app::Startup> startup;
    std::unique_ptr<WalkPrompts> prompts;
    std::unique_ptr<ModalScript> modals;
};

} // namespace gc::walk
