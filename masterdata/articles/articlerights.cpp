#include "masterdata/articles/articlerights.h"

#include <QWidget>

namespace gc::masterdata {

void applyArticleRights(QWidget *screen, const gc::core::UserRights &rights, bool browsing, bool pricesShown)
{
    if (!screen)
        return;
    const auto named = [screen](const QString &name) { return screen->findChild<QWidget *>(name); };
    if (QWidget *ini = named(QStringLiteral("Panel_INI"))) {
        ini->setEnabled(rights.initialStockEnabled());
        ini->setVisible(rights.costsVisible() && pricesShown);
    }
    if (QWidget *pmp = named(QStringLiteral("Panel_PMP")))
        pmp->setVisible(rights.costsVisible() && pricesShown);
    for (const QString &name : gc::core::UserRights::marginEdits()) {
        if (QWidget *edit = named(name))
            edit->setVisible(rights.costsVisible());
    }
    if (QWidget *movements = named(QStringLiteral("SMVM")))
        movements->setEnabled(browsing && rights.movementsEnabled());
}

} // namespace gc::masterdata
