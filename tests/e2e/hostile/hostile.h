#pragma once
// Hostile input typed into the fields of the main screens: the table of inputs, a prompt
// service that records every message and takes the safe answer to every question, and the
// runner that types each input into a field and checks what the user was shown and what was
// written.

#include "platform/hooks/prompt.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLineEdit;
namespace gc::ui {
class DataGrid;
}

namespace gc::hostile {

struct Input {
    QString label; // printable: what a failure names
    QString text;  // what is typed
};

// Every input of the table (more than 200): quotes, wildcards, statements, scripts outside
// the folder's character set, control characters, very long texts, numbers and dates that
// are not.
const std::vector<Input> &inputs();
// The inputs a date box or a number box is worth trying: the numbers, the dates and a sample
// of the texts.
const std::vector<Input> &shortInputs();

// A thinner sample for the fields whose every input is a database round trip: the numbers
// and dates starting with a digit or a sign, half of the rest.
const std::vector<Input> &sampleInputs();

// The wording of the database engine or of its client library: never for the user's eyes.
bool hasEngineWording(const QString &text);
// Whether an error names a column of the folder (QUANTITE, PRIX_INV...) where the user knows
// only the box's title ("Quantité").
bool namesAColumn(const QString &text);

// Records every prompt; questions take their safe answer (Cancel, No) unless one is queued.
// `modal`: each prompt is also shown as a modal dialog that takes the focus, closed at once
// from its own event loop, as a user closes a message box.
class RecordingPrompts : public gc::hooks::PromptService {
public:
    explicit RecordingPrompts(bool modal = false);
    ~RecordingPrompts() override;
    gc::hooks::Answer ask(const gc::hooks::Prompt &p) override;
    void queue(gc::hooks::Answer a) { queued_.push_back(a); }
    void clear()
    {
        asked_.clear();
        queued_.clear();
    }
    const std::vector<gc::hooks::Prompt> &asked() const { return asked_; }
    bool refused() const; // an error was shown
    QStringList texts() const;

private:
    gc::hooks::PromptService *previous_;
    bool modal_;
    std::vector<gc::hooks::Prompt> asked_;
    std::vector<gc::hooks::Answer> queued_;
};

// Types `text` into `edit` as a user does: focus, select all, a first key, then the text
// typed key by key when short and printable, pasted otherwise; Enter when asked.
void typeInto(QLineEdit *edit, const QString &text, bool enter = true);

// Opens the editor of `column` on the current row of `grid` as a typed key does, types `text`
// into it with typeInto and presses Enter, then lets the grid's queued work run.
void typeIntoCell(gc::ui::DataGrid &grid, int column, const QString &text);

// One field of a screen and how a user types into it.
struct Target {
    QString name;                              // "VENTES1.OBS": what a failure names
    std::function<void(const QString &)> type; // types the text and does what ends the input
    std::function<void()> reset = [] {};       // back to a clean screen after each input
    // What an accepted input must leave true (empty: nothing to say); the typed text is given.
    std::function<QString(const QString &)> acceptedCheck = {};
    bool modalPrompts = false; // the prompts shown as modal dialogs
};

// Types every input into every target. For each (field, input): nothing escapes as an
// exception, no message shows engine wording, and when an error was shown the snapshot
// (the rows the screen may write) is what it was before the input.
void tryAll(const std::vector<Target> &targets, const std::vector<Input> &table,
            const std::function<QStringList()> &snapshot);

} // namespace gc::hostile
