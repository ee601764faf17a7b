/*
 * Routes messages and questions to the installed service, or to one that writes to the log when
 * there is none. The helpers build a Prompt, hand it to prompts() and reduce the Answer to a bool,
 * so a question counts as accepted only on the exact Yes or Ok it expects. The service is a plain
 * global pointer, swapped without taking ownership, so it must outlive its installation.
 */
#include "platform/hooks/prompt.h"

#include <QtGlobal>
#include <stdexcept>

namespace gc::hooks {

namespace {
LogPrompts &logPrompts()
{
    static LogPrompts service;
    return service;
}
PromptService *current = nullptr;
QString title = QStringLiteral("Gestion commerciale");

QString displayText(QString text)
{
    // Pairs go first, otherwise "\r\n" would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

PromptService &prompts() { return current ? *current : logPrompts(); }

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
bool askYesNo(const QString &text) { return prompts().ask({PromptKind::YesNo, text, {}}) == Answer::Yes; }
bool askOkCancel(const QString &text) { return prompts().ask({PromptKind::OkCancel, text, {}}) == Answer::Ok; }
bool askOverwrite(const QString &text) { return prompts().ask({PromptKind::YesNo, text, {}, true}) == Answer::Yes; }
bool askDestructive(const QString &text) { return prompts().ask({PromptKind::OkCancel, text, {}, true}) == Answer::Ok; }

Answer LogPrompts::ask(const Prompt &p)
{
    const QString text = displayText(p.text);
    switch (p.kind) {
    // The "%s" keeps a percent sign in the text from being read as a format.
    case PromptKind::Error: qWarning("%s", qPrintable(text)); return Answer::Ok;
    case PromptKind::Notice: qInfo("%s", qPrintable(text)); return Answer::Ok;
    case PromptKind::OkCancel: return Answer::Cancel;
    case PromptKind::YesNo: return Answer::No;
    }
    return Answer::Ok;
}

// Nested objects must end in reverse order of creation, since each puts back the service it found.
ScriptedPrompts::ScriptedPrompts() : previous_(setPromptService(this)) { }
ScriptedPrompts::~ScriptedPrompts() { setPromptService(previous_); }

Answer ScriptedPrompts::ask(const Prompt &p)
{
    asked_.push_back(p);
    if (p.kind == PromptKind::Error || p.kind == PromptKind::Notice) {
        // A message uses up a scripted Ok but leaves another answer for the next question: with
        // Ok, Yes queued, a notice takes Ok and the question gets Yes; with Yes alone, the notice
        // leaves it there.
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

} // namespace gc::hooks
