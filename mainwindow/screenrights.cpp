/*
 * Hands the screen and the rights unchanged to the article rights code and keeps no state.
 */
#include "mainwindow/screenrights.h"

#include "masterdata/articles/articlerights.h"

namespace gc::mainwindow {

void applyArticleScreenRights(QWidget *screen, const gc::core::UserRights &rights)
{
    gc::masterdata::applyArticleRights(screen, rights);
}

} // namespace gc::mainwindow
