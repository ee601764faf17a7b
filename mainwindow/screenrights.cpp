#include "mainwindow/screenrights.h"

#include "platform/ui/datagrid.h"

#include <QAbstractButton>
#include <QWidget>

namespace gc::mainwindow {

void applyArticleScreenRights(QWidget *screen, const gc::core::UserRights &rights)
{
    if (!screen)
        return;
    const auto named = [screen](const QString &name) { return screen->findChild<QWidget *>(name); };
    if (QWidget *ini = named(QStringLiteral("Panel_INI"))) {
        ini->setEnabled(rights.initialStockEnabled());
        ini->setVisible(rights.costsVisible());
    }
    if (QWidget *pmp = named(QStringLiteral("Panel_PMP")))
        pmp->setVisible(rights.costsVisible());
    for (const QString &name : gc::core::UserRights::marginEdits()) {
        if (QWidget *edit = named(name))
            edit->setVisible(rights.costsVisible());
    }
    if (QWidget *movements = named(QStringLiteral("SMVM")))
        movements->setEnabled(rights.movementsEnabled());
}

void applyLineGridRights(gc::ui::DataGrid *grid, gc::core::LineGrid kind, const gc::core::UserRights &rights)
{
    if (!grid)
        return;
    const QStringList locked = rights.lockedLineFields(kind);
    // Every field a right may lock gets its state, so that a lock is also lifted.
    const QStringList governed =
        kind == gc::core::LineGrid::Counter
            ? QStringList {QStringLiteral("PRIX")}
            : QStringList {QStringLiteral("COLIS"), QStringLiteral("VRAC"), QStringLiteral("PRIX")};
    for (const QString &field : governed) {
        if (gc::ui::GridColumn *column = grid->columnByField(field))
            column->setReadOnly(locked.contains(field));
    }
}

void applyEntryScreenRights(QWidget *screen, gc::core::LineGrid kind, const gc::core::UserRights &rights)
{
    if (!screen)
        return;
    applyLineGridRights(screen->findChild<gc::ui::DataGrid *>(QStringLiteral("LignesGrid")), kind, rights);
}

} // namespace gc::mainwindow
