#pragma once
// Offscreen driving of the document screens, shared by their tests: controls found by object
// name, clicks, keys and scans, a modal screen running a script, query rows as text, the error
// prompts shown, and a fixture over a fresh folder signed in as the administrator whose pickers
// and calculator answer from the test.

#include "core/session/loginstate.h"
#include "documents/base/entryscreen.h"
#include "platform/ui/form.h"
#include "tests/core/rules/documentrulestest.h"
#include "tests/platform/ui/widgettest.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

namespace gc::test {

// The rows of `sql` on `c`, cells joined by '|', NULL written "<null>".
inline QStringList rowsOf(gc::db::Connection &c, const QString &sql)
{
    gc::db::Statement s(c);
    s.setSql(sql);
    s.open();
    QStringList out;
    while (s.fetch()) {
        QStringList cells;
        for (const gc::db::Value &v : s.row())
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The texts of the error prompts shown, in order.
inline QStringList errorsOf(const gc::hooks::ScriptedPrompts &p)
{
    QStringList out;
    for (const auto &a : p.asked())
        if (a.kind == gc::hooks::PromptKind::Error)
            out << a.text;
    return out;
}

// Records every prompt and shows it as a modal dialog that takes the focus, closed from its own
// event loop as a user closes a message box; errors and notices take Ok, questions No.
class ModalPrompts : public gc::hooks::PromptService {
public:
    ModalPrompts() : previous_(gc::hooks::setPromptService(this)) { }
    ~ModalPrompts() override { gc::hooks::setPromptService(previous_); }
    gc::hooks::Answer ask(const gc::hooks::Prompt &p) override
    {
        asked_.push_back(p);
        QDialog box(QApplication::activeWindow());
        auto *ok = new QPushButton(QStringLiteral("OK"), &box);
        QTimer::singleShot(0, &box, [&box, ok] {
            box.activateWindow();
            ok->setFocus();
            QApplication::processEvents();
            box.accept();
        });
        box.exec();
        return p.kind == gc::hooks::PromptKind::YesNo      ? gc::hooks::Answer::No
               : p.kind == gc::hooks::PromptKind::OkCancel ? gc::hooks::Answer::Cancel
                                                           : gc::hooks::Answer::Ok;
    }
    QStringList errors() const
    {
        QStringList out;
        for (const auto &p : asked_)
            if (p.kind == gc::hooks::PromptKind::Error)
                out << p.text;
        return out;
    }
    void clear() { asked_.clear(); }

private:
    gc::hooks::PromptService *previous_;
    std::vector<gc::hooks::Prompt> asked_;
};

// Every prompt in a message box of its own that takes the keyboard, closed by Enter as the user
// closes it; questions answer No. Once the box is gone, the window under it gets the keyboard back
// a moment later, as the window manager gives it. The texts of the errors shown.
class KeyedPrompts : public gc::hooks::PromptService {
public:
    KeyedPrompts() : previous_(gc::hooks::setPromptService(this)) { }
    ~KeyedPrompts() override { gc::hooks::setPromptService(previous_); }
    gc::hooks::Answer ask(const gc::hooks::Prompt &p) override
    {
        if (p.kind == gc::hooks::PromptKind::Error)
            errors_ << p.text;
        QMessageBox box(QApplication::activeWindow());
        box.setText(p.text);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        QTimer::singleShot(0, &box, [&box] {
            box.activateWindow();
            (void)QTest::qWaitFor([&box] { return QApplication::activeWindow() == &box; }, 2000);
            QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
            QTest::keyPress(w, Qt::Key_Return);
            if (QWidget *after = QApplication::focusWidget())
                QTest::keyRelease(after, Qt::Key_Return);
        });
        const QPointer<QWidget> under = QApplication::activeWindow();
        box.exec();
        QTimer::singleShot(0, qApp, [under] {
            if (under)
                under->activateWindow();
        });
        return p.kind == gc::hooks::PromptKind::YesNo      ? gc::hooks::Answer::No
               : p.kind == gc::hooks::PromptKind::OkCancel ? gc::hooks::Answer::Cancel
                                                           : gc::hooks::Answer::Ok;
    }
    QStringList errors() const { return errors_; }

private:
    gc::hooks::PromptService *previous_;
    QStringList errors_;
};

// Lets the window system deliver what it queued (activations, focus changes).
inline void settleEvents()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// `window` takes the keyboard, as on the user's desk.
inline void activateWindow(QWidget &window)
{
    window.activateWindow();
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000);
    settleEvents();
}

// `text` typed key by key into whatever widget has the keyboard, then `end`, as a user or a
// barcode reader types.
inline void typeKeys(const QString &text, Qt::Key end = Qt::Key_Return)
{
    for (QChar ch : text)
        if (QWidget *w = QApplication::focusWidget())
            QTest::keyClick(w, ch.toLatin1());
    if (QWidget *w = QApplication::focusWidget())
        QTest::keyClick(w, end);
    settleEvents();
}

// The child of `screen` named `name`; a test failure (and nullptr) when there is none.
template <class W = QPushButton> W *control(QWidget &screen, const char *name)
{
    W *w = screen.findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void click(QWidget &screen, const char *name)
{
    if (QPushButton *b = control(screen, name))
        b->click();
}

inline void key(QWidget &screen, Qt::Key k) { QTest::keyClick(&screen, k); }

// `code` typed in the barcode box `box` and Enter.
inline void scan(QWidget &screen, const QString &code, const char *box = "CODEBARRE")
{
    if (QLineEdit *e = control<QLineEdit>(screen, box)) {
        e->setText(code);
        QTest::keyClick(e, Qt::Key_Return);
    }
}

// Shows `screen` modally and runs `script` in it; a screen left open is cancelled. The modal
// result.
inline int runModal(gc::ui::Form &screen, const std::function<void()> &script)
{
    QTimer::singleShot(0, &screen, [&screen, script] {
        if (script)
            script();
        if (screen.isVisible())
            screen.done(gc::ui::ModalResult::Cancel);
    });
    return screen.showModal();
}

// A folder with its data module, Qt started and the administrator (user 1) signed in.
class ScreenTest : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp();
        DocumentRulesTest::SetUp();
        gc::core::loginState().CurrentUserType = gc::core::UserType::Administrator;
        gc::core::loginState().CurrentUserId = 1;
    }

    QStringList rows(const QString &sql) { return rowsOf(side, sql); }
    QStringList errors(const gc::hooks::ScriptedPrompts &p) { return errorsOf(p); }
    // From now on the lines of a document whose BON_ID is in LINES_REFUSED refuse every change:
    // a confirmation's write of their date fails there, after whatever its transaction did before.
    void refuseLineChangesOfListedDocuments()
    {
        exec(QStringLiteral("CREATE TABLE LINES_REFUSED (BON_ID INTEGER)"));
        exec(QStringLiteral("CREATE EXCEPTION E_LINES_REFUSED 'Lignes refusees'"));
        exec(QStringLiteral("CREATE TRIGGER LINES_REFUSED FOR BONS_LIG BEFORE UPDATE AS BEGIN "
                            "IF (EXISTS (SELECT 1 FROM LINES_REFUSED R WHERE R.BON_ID = NEW.BON_ID)) THEN "
                            "EXCEPTION E_LINES_REFUSED; END"));
    }
    // The lines of `bon` whose date is not their document's.
    int undatedLines(int bon)
    {
        return query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG L JOIN BONS B ON B.BON_ID=L.BON_ID "
                                    "WHERE L.BON_ID=%1 AND L.BON_DATE IS DISTINCT FROM B.BON_DATE")
                         .arg(bon))
            .toInt();
    }
    QString bonText(int bon, const char *column)
    {
        return query(QStringLiteral("SELECT COALESCE(%1, '<null>') FROM BONS WHERE BON_ID=%2")
                         .arg(QLatin1String(column))
                         .arg(bon));
    }

    // The party picker chooses `party`, the article search `article` (the callers recorded);
    // nothing is chosen while they are 0.
    void answerPickers(gc::documents::EntryScreen &s)
    {
        s.hooks.pickParty = [this] {
            return party > 0 && data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(party));
        };
        s.hooks.pickArticle = [this](const QString &caller) {
            callers << caller;
            return article > 0 && data->ARTICLES.locate(QStringLiteral("ART_ID"), Value(article));
        };
    }
    // The calculator shows `display` and answers the next text of `typed`; cancelled once
    // `typed` is empty.
    std::optional<QString> nextTyped(const QString &display)
    {
        displays << display;
        if (typed.empty())
            return std::nullopt;
        QString t = typed.front();
        typed.pop_front();
        return t;
    }

    int party = 0;
    int article = 0;
    std::deque<QString> typed;
    QStringList displays;
    QStringList callers;
};

} // namespace gc::test
