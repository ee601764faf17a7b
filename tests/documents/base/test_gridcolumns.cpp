// The column table of a document grid: columns in the table's order, each title (UTF-8) and width
// on its own field's column, the grid's own where the table gives none.

#include "documents/base/gridcolumns.h"
#include "tests/platform/ui/widgettest.h"

#include <gtest/gtest.h>

using gc::documents::setColumnsWithTitles;

TEST(DocumentGridColumns, TitlesAndWidthsGoToTheirOwnColumns)
{
    gc::uitest::ensureQtApp();
    gc::ui::DataGrid plain;
    plain.setColumns({QStringLiteral("SOCIETE")});
    const int ownWidth = plain.column(0).width();

    gc::ui::DataGrid grid;
    setColumnsWithTitles(grid, {{"BON_DATE", "DATE", 70}, {"SOCIETE"}, {"N_FACT", "N°BL"}, {"MONT_TTC", nullptr, 85}});
    struct Expected {
        const char *field;
        QString title;
        int width;
    };
    const Expected columns[] = {
        {"BON_DATE", QStringLiteral("DATE"), 70},
        {"SOCIETE", QStringLiteral("SOCIETE"), ownWidth},
        {"N_FACT", QStringLiteral("N°BL"), ownWidth},
        {"MONT_TTC", QStringLiteral("MONT_TTC"), 85},
    };
    ASSERT_EQ(grid.columnCount(), int(std::size(columns)));
    for (int i = 0; i < grid.columnCount(); ++i) {
        const gc::ui::GridColumn &c = grid.column(i);
        EXPECT_EQ(c.fieldName(), QString::fromLatin1(columns[i].field)) << i;
        EXPECT_EQ(c.title(), columns[i].title) << columns[i].field;
        EXPECT_EQ(c.width(), columns[i].width) << columns[i].field;
    }
}
