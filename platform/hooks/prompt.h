#pragma once
// Questions and messages go through one replaceable service, so that data rules can ask
// without knowing about widgets and tests can answer in their place.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace gc::hooks {

enum class PromptKind { Error, Notice, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

struct Prompt {
    PromptKind kind = PromptKind::Notice;
    QString text;           // a carriage return in the text starts a new line
    QString title;          // empty: the program's title ("Erreur" for errors)
    bool defaultNo = false; // a question whose Enter answers "Non" / "Annuler"
};

class PromptService {
public:
    virtual ~PromptService() = default;
    virtual Answer ask(const Prompt &p) = 0;
};

// The service in use: the one installed, or the log when none is.
PromptService &prompts();
// Replaces the service (nullptr: the log again); returns the previous one (null for the log).
// The program installs its message boxes at start-up (platform/ui/messageboxes.h).
PromptService *setPromptService(PromptService *service);

void showError(const QString &text);
void showNotice(const QString &text);
bool askYesNo(const QString &text);    // true for "Oui"
bool askOkCancel(const QString &text); // true for "OK"
// The destructive questions: every question whose Oui / OK writes stored data (deletes, empties,
// replaces, renumbers, reprices, converts, restores, undoes, validates, creates a document) is
// asked with "Non" / "Annuler" as the answer Enter and Esc give (Prompt::defaultNo); askYesNo
// and askOkCancel are left for questions whose answer writes nothing.
// Such a question as Oui / Non. True for "Oui".
bool askOverwrite(const QString &text);
// A deletion or an emptying asked as OK / Annuler. True for "OK".
bool askDestructive(const QString &text);

// The program's window title, used as the default caption of message boxes.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// Nothing shown: errors and notices are written to the log, and questions take their safe
// answer (Cancel, No).
class LogPrompts : public PromptService {
public:
    Answer ask(const Prompt &p) override;
};

// Scripted answers for tests: installs itself for its lifetime and records every prompt.
// A question without a scripted answer fails loudly (throws), an error or notice takes Ok.
class ScriptedPrompts : public PromptService {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts &answer(Answer a)
    {
        answers_.push_back(a);
        return *this;
    }
    Answer ask(const Prompt &p) override;
    const std::vector<Prompt> &asked() const { return asked_; }
    QStringList texts() const;
    int pending() const { return int(answers_.size()); }

private:
    PromptService *previous_;
    std::deque<Answer> answers_;
    std::vector<Prompt> asked_;
};

} // namespace gc::hooks
