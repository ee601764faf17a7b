/*
 * Sends errors, notices and questions through one replaceable service. The show and ask functions
 * build a Prompt and give it to prompts(), which returns the installed service or, with none
 * installed, the message boxes. ScriptedPrompts installs itself while it lives and answers from a
 * queue, so code that asks questions can run with no user. `current` and `title` are shared by
 * these functions and have no lock.
 */
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <stdexcept>

namespace gc::ui {

namespace {
MessageBoxPrompts &messageBoxes()
{
    static MessageBoxPrompts service;
    return service;
}
// Null means the message boxes. The pointer is not owned: whoever installs a service must keep it
// alive until it is replaced.
PromptService *current = nullptr;
QString title = QStringLiteral("Gestion commerciale");

bool headless()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

QString displayText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

PromptService &prompts() { return current ? *current : messageBoxes(); }

// Returns the previous pointer as it was, null for the message boxes, so passing it back restores
// the earlier state.
PromptService *setPromptService(PromptService *service)
{
    PromptService *previous = current;
    current = service;
    return previous;
}

void setApplicationTitle(const QString &t) { title = t; }
QString applicationTitle() { return title; }

void showError(const QString &text) { prompts().ask({PromptKind::Error, text, {}}); }
void showNotice(const QString &text) { prompts().ask({PromptKind::Notice, text, {}}); }
// Anything but Yes counts as a refusal, a box closed without a choice included.
bool askYesNo(const QString &text) { return prompts().ask({PromptKind::YesNo, text, {}}) == Answer::Yes; }
bool askOkCancel(const QString &text) { return prompts().ask({PromptKind::OkCancel, text, {}}) == Answer::Ok; }

Answer MessageBoxPrompts::ask(const Prompt &p)
{
    const QString text = displayText(p.text);
    // With no screen, messages go to the Qt log and questions get the refusing answer without
    // being logged, so nothing waits for a user.
    if (headless()) {
        switch (p.kind) {
        case PromptKind::Error: qWarning("%s", qPrintable(text)); return Answer::Ok;
        case PromptKind::Notice: qInfo("%s", qPrintable(text)); return Answer::Ok;
        case PromptKind::OkCancel: return Answer::Cancel;
        case PromptKind::YesNo: return Answer::No;
        }
    }
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    box.setWindowTitle(!p.title.isEmpty() ? p.title
                       : p.kind == PromptKind::Error ? QStringLiteral("Erreur") : title);
    QPushButton *ok = nullptr, *cancel = nullptr, *yes = nullptr, *no = nullptr;
    switch (p.kind) {
    case PromptKind::Error:
        box.setIcon(QMessageBox::Critical);
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case PromptKind::Notice:
        box.setIcon(QMessageBox::Information);
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case PromptKind::OkCancel:
        box.setIcon(QMessageBox::Question);
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        break;
    case PromptKind::YesNo:
        box.setIcon(QMessageBox::Question);
        yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
        box.setEscapeButton(no);
        break;
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // `clicked` is tested because the buttons a kind lacks are null as well: comparing null with
    // null would answer Yes.
    if (clicked && clicked == yes) return Answer::Yes;
    if (clicked && clicked == no) return Answer::No;
    if (clicked && clicked == cancel) return Answer::Cancel;
    if (p.kind == PromptKind::YesNo) return Answer::No;
    if (p.kind == PromptKind::OkCancel && clicked != ok) return Answer::Cancel;
    return Answer::Ok;
}

ScriptedPrompts::ScriptedPrompts() : previous_(setPromptService(this)) {}
// Nested instances must end in the reverse order of their creation, or a destroyed one would be
// installed again.
ScriptedPrompts::~ScriptedPrompts() { setPromptService(previous_); }

Answer ScriptedPrompts::ask(const Prompt &p)
{
    // Recorded before answering, so texts() also shows the question that throws.
    asked_.push_back(p);
    if (p.kind == PromptKind::Error || p.kind == PromptKind::Notice) {
        // An Ok at the front is used up by a message; other answers wait for a question. With a
        // single Ok queued, a notice followed by askOkCancel leaves the question unanswered: the
        // script needs Ok twice.
        if (!answers_.empty() && answers_.front() == Answer::Ok)
            answers_.pop_front();
        return Answer::Ok;
    }
    if (answers_.empty())
        throw std::logic_error("unanswered question: " + p.text.toStdString());
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Prompt &p : asked_)
        out << p.text;
    return out;
}

} // namespace gc::ui
