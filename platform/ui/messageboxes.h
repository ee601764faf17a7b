#pragma once
// The prompt service of the program: message boxes with the French buttons "OK", "Annuler",
// "Oui", "Non". On a platform without a screen (offscreen, minimal) nothing is shown and the
// log service answers instead.

#include "platform/hooks/prompt.h"

class QMessageBox;

namespace gc::ui {

class MessageBoxPrompts : public gc::hooks::PromptService {
public:
    gc::hooks::Answer ask(const gc::hooks::Prompt &p) override;
    // The box of a prompt: text, title, icon, buttons, and the one Enter presses.
    static void prepare(QMessageBox &box, const gc::hooks::Prompt &p);
    // The answer the button clicked in a prepared box gives.
    static gc::hooks::Answer answerOf(const QMessageBox &box, const gc::hooks::Prompt &p);
};

// The one instance the program installs.
MessageBoxPrompts &messageBoxes();

} // namespace gc::ui
