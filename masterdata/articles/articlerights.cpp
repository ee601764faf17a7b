/*
 * Sets the visibility and enabled state of a screen's stock, cost, margin and movement controls
 * from the user's rights, finding each control by object name and noting each lock it reads.
 */
#include "masterdata/articles/articlerights.h"

#include <QWidget>

namespace gc::masterdata {

void applyArticleRights(QWidget *screen, const gc::core::UserRights &rights, bool browsing, bool pricesShown)
{
    if (!screen)
        return;
    using gc::core::Lock;
    const auto named = [screen](const QString &name) { return screen->findChild<QWidget *>(name); };
    // Whether what `lock` locks is free, the lock noted as applied by this screen.
    const auto free = [&](Lock lock) {
        gc::core::noteLockApplied(screen, lock);
        return !rights.locked(lock);
    };
    if (QWidget *ini = named(QStringLiteral("Panel_INI"))) {
        ini->setEnabled(free(Lock::InitialStock));
        // free comes first so that the costs lock is read and noted even while the prices are
        // hidden.
        ini->setVisible(free(Lock::Costs) && pricesShown);
    }
    if (QWidget *pmp = named(QStringLiteral("Panel_PMP")))
        pmp->setVisible(free(Lock::Costs) && pricesShown);
    for (const QString &name : gc::core::UserRights::marginEdits()) {
        if (QWidget *edit = named(name))
            edit->setVisible(free(Lock::Costs));
    }
    if (QWidget *movements = named(QStringLiteral("SMVM")))
        movements->setEnabled(browsing && free(Lock::Movements));
}

} // namespace gc::masterdata
