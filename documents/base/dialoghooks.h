#pragma once
// Puts the document dialogs behind the data module's hooks (the free-units dialog of the
// quantity rules).

namespace gc::core {
class TData1;
}

namespace gc::documents {

void installDocumentDialogs(gc::core::TData1 &data);

} // namespace gc::documents
