#pragma once
// The components of a composite article: lines of ART_LIG that name the composite by its
// ART_ID, which the database gives the article when its card is saved.

namespace gc::core {

class TData1;

// True when components can be added to the current article; while the card of a new article
// is still being entered it says "Enregistrez d'abord l'article" and answers false.
bool componentsCanBeAdded(TData1 &d);

} // namespace gc::core
