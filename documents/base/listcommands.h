#pragma once
// The commands by which a document list reaches its entry screen: new, consult, modify and
// delete, as buttons, as items of the document grid's popup menu and as keys; the history
// keys, the search box's reset, the company password before a modification and the alignment
// of the name columns.

#include "core/data.h"
#include "core/passwords.h"
#include "documents/base/doclist.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/listscreen.h"

#include <QLineEdit>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

namespace gc::documents {

struct EntryCommands {
    std::function<void()> add, consult, modify, remove;
    bool consultItem = true; // "Consulter (F2)" in the popup menu
    bool consultKey = false; // F2 as a key of the screen
};

// The object names of the buttons of the commands; a button without a name is not made.
struct EntryButtonNames {
    const char *add, *consult, *modify, *remove;
};

// The commands of the list base: new, consult, modify with undo, delete.
inline EntryCommands documentListCommands(DocumentList &list)
{
    return {[&list] { list.NewClick(); }, [&list] { list.ConsultClick(); }, [&list] { list.ModifyClick(); },
            [&list] { list.DeleteClick(); }};
}

// "Nouveau (F1)", "Consulter (F2)", "Modifier  (F3)" and "Supprimer (F4)", the named ones.
inline void addEntryButtons(gc::ui::ListScreen &list, const EntryCommands &c, const EntryButtonNames &names)
{
    struct Button {
        const char *name, *caption;
        const std::function<void()> &action;
    };
    const Button buttons[] = {{names.add, "Nouveau (F1)", c.add},
                              {names.consult, "Consulter (F2)", c.consult},
                              {names.modify, "Modifier  (F3)", c.modify},
                              {names.remove, "Supprimer (F4)", c.remove}};
    for (const Button &b : buttons)
        if (b.name)
            list.addButton(b.name, QString::fromUtf8(b.caption), b.action);
}

// The same commands at the top of the popup menu.
inline void addEntryPopupItems(gc::ui::ListScreen &list, const EntryCommands &c)
{
    list.addPopupItem("Nouveau1", QStringLiteral("Nouveau            (F1)"), c.add);
    if (c.consultItem)
        list.addPopupItem("Consulter1", QStringLiteral("Consulter           (F2)"), c.consult);
    list.addPopupItem("Modifier1", QStringLiteral("Modifier             (F3)"), c.modify);
    list.addPopupItem("Supprimer1", QStringLiteral("Supprimer          (F4)"), c.remove);
}

// F1, F3 and F4 (and F2 when asked) wherever the focus is on the screen.
inline void addEntryKeys(gc::ui::ListScreen &list, const EntryCommands &c)
{
    list.addKeyAction("ActNouveau", Qt::Key_F1, c.add);
    if (c.consultKey)
        list.addKeyAction("ActConsulter", Qt::Key_F2, c.consult);
    list.addKeyAction("ActModifier", Qt::Key_F3, c.modify);
    list.addKeyAction("ActSupprimer", Qt::Key_F4, c.remove);
}

// F9 prints the history of the documents; with `renumber`, Ctrl+Shift+F9 renumbers them.
inline void addHistoryKeys(DocumentList &list, bool renumber)
{
    list.addKeyAction("ActHistorique", Qt::Key_F9, [&list] { list.PrintHistoryClick(); });
    if (renumber)
        list.addKeyAction("ActRenumeroter", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_F9,
                          [&list] { list.RenumberClick(); });
}

// F5 of the lists searched by party name: the search box emptied and focused, every document
// shown again.
inline void restartTextFilter(gc::ui::ListScreen &list)
{
    list.edit2->clear();
    list.edit2->setFocus();
    if (list.onTextFilter)
        list.onTextFilter(QString());
}

// Before a validated document is modified: the company's password asked (core/passwords.h).
using gc::core::companyPasswordTyped;

// Before a document of the purchase side is printed: it must be confirmed ("CE BON N'EST PAS
// VALIDEE" otherwise), then the purchase print dialog says how. Nothing when either stops it.
inline std::optional<ReportRun> confirmedPrintRun(DocumentList &list)
{
    const gc::db::Dataset &h = list.header();
    if (!h.active() || h.isEmpty() || fieldInt(h, "OK") != 1) {
        gc::hooks::showError(QStringLiteral("CE BON N'EST PAS VALIDEE"));
        return std::nullopt;
    }
    const int result = list.hooks.askPurchasePrint ? list.hooks.askPurchasePrint() : gc::ui::ModalResult::Cancel;
    if (result != gc::ui::ModalResult::Ok && result != gc::ui::ModalResult::Print)
        return std::nullopt;
    return result == gc::ui::ModalResult::Ok ? ReportRun::Preview : ReportRun::Print;
}

// The name columns `documentColumns` of the document grid and the designation of the line grid
// aligned `a`.
inline void alignNameColumns(gc::ui::ListScreen &list, Qt::Alignment a,
                             std::initializer_list<const char *> documentColumns)
{
    for (const char *column : documentColumns)
        list.MaitreGrid->columnByField(QString::fromLatin1(column))->setAlignment(a);
    list.LignesGrid->columnByField(QStringLiteral("DESIGN"))->setAlignment(a);
}

} // namespace gc::documents
