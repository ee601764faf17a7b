#pragma once
// The prompt service of the program: message boxes with the French buttons "OK", "Annuler",
// "Oui", "Non". On a platform without a screen (offscreen, minimal) nothing is shown and the
// log service answers instead.

#include "platform/hooks/prompt.h"

namespace gc::ui {

class MessageBoxPrompts : public PromptService {
public:
    Answer ask(const Prompt &p) override;
};

// The one instance the program installs.
MessageBoxPrompts &messageBoxes();

} // namespace gc::ui
