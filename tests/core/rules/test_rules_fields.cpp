// The rules' reads of stored columns: a column the dataset lacks is an error naming it and the
// dataset, unless an older folder may lack it; the data layer's quiet steps do not hide it.

#include "tests/core/rules/documentrulestest.h"

#include "core/rules/documents_p.h"

using namespace gc::test;
namespace tbl = gc::tbl;
namespace docrules = gc::core::docrules;
using gc::core::rules::MissingColumn;
using gc::core::rules::olderFolderMayLack;

namespace {

class RuleReaders : public DocumentRulesTest { };

TEST_F(RuleReaders, AColumnTheDatasetLacksIsAnErrorThatNamesItAndTheDataset)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 5}});
    newDocument(data->VENTES);
    addLine(data->VEN_LIG, 1, "2");
    // Columns of other tables, none of which the dataset selects.
    struct Case {
        Dataset *ds;
        tbl::Column column;
    } cases[] = {{&data->VENTES, tbl::BonsLig::Quantite},
                 {&data->VEN_LIG, tbl::Bons::Echeance},
                 {&data->VEN_LIG, tbl::Users::Tvatimbre}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column.name());
        ASSERT_FALSE(c.ds->findField(QString::fromLatin1(c.column.name())));
        ASSERT_FALSE(olderFolderMayLack(c.column));
        for (const auto &read : std::initializer_list<std::function<void()>> {
                 [&] { docrules::V(*c.ds, c.column); }, [&] { docrules::I(*c.ds, c.column); },
                 [&] { docrules::M(*c.ds, c.column); }, [&] { docrules::T(*c.ds, c.column); },
                 // The steps that pass over the data layer's errors let this one through.
                 [&] { docrules::quietly([&] { docrules::I(*c.ds, c.column); }); }}) {
            try {
                read();
                ADD_FAILURE() << "read as empty";
            } catch (const MissingColumn &e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(c.column.name()))) << e.what();
                EXPECT_TRUE(e.message().contains(c.ds->name())) << e.what();
            }
        }
    }
    // The columns it has read as stored.
    EXPECT_EQ(docrules::I(data->VEN_LIG, tbl::BonsLig::ArtId), 1);
    EXPECT_EQ(docrules::M(data->VEN_LIG, tbl::BonsLig::Quantite), money("2"));
    EXPECT_EQ(gc::core::fromCode<gc::core::LineState>(docrules::I(data->VEN_LIG, tbl::BonsLig::St)),
              gc::core::LineState::Ordinary);
}

TEST_F(RuleReaders, AColumnAnOlderFolderMayLackReadsAsEmpty)
{
    Dataset older(QStringLiteral("OLDER"));
    for (const tbl::Column column : gc::core::rules::columnsAnOlderFolderMayLack()) {
        SCOPED_TRACE(column.name());
        EXPECT_TRUE(docrules::V(older, column).isNull());
        EXPECT_EQ(docrules::I(older, column), 0);
        EXPECT_TRUE(docrules::M(older, column).isZero());
        EXPECT_TRUE(docrules::T(older, column).isEmpty());
    }
}

} // namespace
