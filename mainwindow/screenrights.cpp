#include "mainwindow/screenrights.h"

#include "documents/base/entryrights.h"
#include "masterdata/articles/articlerights.h"

namespace gc::mainwindow {

void applyArticleScreenRights(QWidget *screen, const gc::core::UserRights &rights)
{
    gc::masterdata::applyArticleRights(screen, rights);
}

void applyLineGridRights(gc::ui::DataGrid *grid, gc::core::LineGrid kind, const gc::core::UserRights &rights)
{
    gc::documents::applyLineGridRights(grid, kind, rights);
}

void applyEntryScreenRights(QWidget *screen, gc::core::LineGrid kind, const gc::core::UserRights &rights)
{
    gc::documents::applyEntryRights(screen, kind, rights);
}

} // namespace gc::mainwindow
