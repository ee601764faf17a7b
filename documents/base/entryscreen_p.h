#pragma once
// Private to the entry screens of documents/: what a line grid shows while the user is told or
// asked about an article already standing on another line.

#include <functional>

namespace gc::ui {
class DataGrid;
}

namespace gc::documents {

// `prompt` run with `grid` in consultation (the line shown, no cell editing), its options back
// after.
void withConsultationGrid(gc::ui::DataGrid &grid, const std::function<void()> &prompt);
// "Article déja Facturé\rVoulez vous vraiment remplacer ?" asked over `grid` in consultation:
// true for Yes.
bool askReplaceArticle(gc::ui::DataGrid &grid);

} // namespace gc::documents
