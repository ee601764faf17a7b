#pragma once
// The prompt service of the program: message boxes with the French buttons "OK", "Annuler",
// "Oui", "Non". On a platform without a screen (offscreen, minimal) nothing is shown and the
// log service answers instead.

#include "platform/hooks/prompt.h"

class QMessageBox;

namespace gc::ui {

class MessageBoxPrompts : public PromptService {
public:
    Answer ask(const Prompt &p) override;
    // The box of a prompt: text, title, icon, buttons, and the one Enter presses.
    static void prepare(QMessageBox &box, const Prompt &p);
    // The answer the button clicked in a prepared box gives.
    static Answer answerOf(const QMessageBox &box, const Prompt &p);
};

// The one instance the program installs.
MessageBoxPrompts &messageBoxes();

} // namespace gc::ui
