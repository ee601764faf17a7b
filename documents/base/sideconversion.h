#pragma once
// The side-document lists whose documents turn into stock-moving ones (orders into purchases,
// quotes into sales): how a conversion starts, and how the made document is shown.

#include "core/conversions.h"
#include "core/data.h"
#include "core/session/loginstate.h"
#include "documents/base/rowreads.h"
#include "documents/base/sidelist.h"
#include "platform/hooks/prompt.h"

#include <optional>

namespace gc::documents {

class ConvertingSideList : public SideDocumentList {
public:
    using SideDocumentList::SideDocumentList;

protected:
    // The edit mode is INSERT, the main window told.
    void enterInsertMode()
    {
        gc::core::loginState().EditMode = QStringLiteral("INSERT");
        if (hooks.setEditMode)
            hooks.setEditMode(QStringLiteral("INSERT"));
    }

    // The current document, about to be turned into another: its id, with the edit mode INSERT,
    // whatever the side documents hold pending kept first (as the document's own commit would
    // keep it, the source's row free for its mark) and the list back on it. Nothing on an empty
    // list, or when the document was already turned and the user answers no to `againQuestion` (its
    // %1 the made document's number).
    std::optional<int> conversionSource(const QString &againQuestion)
    {
        gc::db::Dataset &h = header();
        if (!h.active() || h.isEmpty())
            return std::nullopt;
        const int id = currentId();
        const gc::core::MadeDocument made = gc::core::documentMadeFrom(data(), id);
        if (made && !gc::hooks::askOverwrite(againQuestion.arg(made.number)))
            return std::nullopt;
        madeBefore_ = made.bonId;
        enterInsertMode();
        commitSideDocuments();
        h.locate(QStringLiteral("BON_ID"), gc::db::Value(id));
        return id;
    }

    // The entry of document `madeId`, made from `sourceId`, has ended: an abandoned one leaves
    // the source marked with the document made before it, if any.
    void markMadeDocumentKept(int sourceId, int madeId)
    {
        gc::core::keepMarkOfDocumentKept(data(), sourceId, madeId, madeBefore_);
    }

    // The made document `id` found in `documents`, every view of it cleared, with its `lines`.
    static void showMade(gc::db::Dataset &documents, gc::db::Dataset &lines, int id)
    {
        documents.setSqlFilter(QString());
        rowreads::refreshOrOpen(documents);
        documents.locate(QStringLiteral("BON_ID"), gc::db::Value(id));
        rowreads::refreshOrOpen(lines);
    }

private:
    int madeBefore_ = 0; // what the source was turned into before this conversion
};

} // namespace gc::documents
