// Renumbering a whole list of documents and duplicating a sale, straight on the folder.

#include "core/documentops.h"
#include "tests/core/rules/rules2_fixture.h"

using namespace gc::test;

namespace {

using DocumentOps = DocumentRulesTest;

TEST_F(DocumentOps, RenumberingCountsPastTheSmallIntegerRangeAndTouchesNothingElse)
{
    // 32770 confirmed purchases written in bulk, numbered backwards, a stamp duty the
    // triggers would not give them.
    exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE X VARCHAR(10); BEGIN "
                        "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                        "WHILE (I < 32770) DO BEGIN I = I + 1; "
                        "INSERT INTO BONS (BON_ID, TP, RG, OK, ES, BON_NUM, REG_ID, TIMBRE, PC_NAME) "
                        "VALUES (GEN_ID(BONS_BON_ID_GEN, 1), 1, 0, 1, 0, 40000 - :I, 2, 7, 'POSTE-B'); END END"));
    // A document being entered elsewhere keeps its provisional number.
    exec(QStringLiteral("INSERT INTO BONS (TP, RG, OK, ES, BON_NUM, PC_NAME) VALUES (1, 0, 0, 0, 5, 'POSTE-B')"));
    const QString firstId = query(QStringLiteral("SELECT MIN(BON_ID) FROM BONS WHERE TP=1"));

    EXPECT_EQ(gc::core::renumberDocuments(*data, 1), 32770);
    EXPECT_EQ(query(QStringLiteral("SELECT MAX(BON_NUM) FROM BONS WHERE TP=1 AND OK=1")), QStringLiteral("32770"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(DISTINCT BON_NUM) FROM BONS WHERE TP=1 AND OK=1")),
              QStringLiteral("32770"));
    // The highest old number was the first document: it comes last.
    EXPECT_EQ(query(QStringLiteral("SELECT BON_NUM FROM BONS WHERE BON_ID=") + firstId), QStringLiteral("32770"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=1 AND TIMBRE IS DISTINCT FROM 7")), QStringLiteral("1"));
    EXPECT_EQ(query(QStringLiteral("SELECT BON_NUM FROM BONS WHERE OK=0")), QStringLiteral("5"));
    EXPECT_TRUE(data->FBConnection1.autoCommit());
}

} // namespace
