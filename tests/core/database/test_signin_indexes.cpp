// The sign-in's list of documents this workstation left unconfirmed, and its giving a kind of
// stock movement to the rows without one, read only those few rows through their indexes,
// whatever the folder's history; a folder already at this release's schema date gets the
// indexes at its next sign-in.

#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/database/update.h"
#include "core/documentops.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/core/coretestsupport.h"

#include <gtest/gtest.h>

namespace {

using gc::test::exec;
using gc::test::queryText;

// Rows of BONS this attachment has read without an index so far (the monitoring tables are
// read in a transaction of their own: each gives a new snapshot).
long long sequentialReads(gc::db::Connection &c)
{
    gc::db::Transaction t(c);
    gc::db::Statement s(c, &t);
    s.setSql(QStringLiteral("SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS), 0) FROM MON$TABLE_STATS T "
                            "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                            "WHERE T.MON$TABLE_NAME = 'BONS' AND T.MON$STAT_GROUP = 1"));
    return s.scalar().toInt();
}

TEST(SignInIndexes, UnconfirmedDocumentsAreFoundWithoutReadingTheHistory)
{
    gc::test::TestInstallation inst;
    gc::core::TData1 data;
    gc::test::openFolder(data, gc::test::workstationHost(inst), inst.gestion());
    gc::db::Connection &c = data.FBConnection1;
    // Five years of confirmed documents, one left unconfirmed here and one on another workstation.
    exec(
        c,
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
            "WHILE (I < 3000) DO BEGIN "
            "INSERT INTO BONS (BON_ID, TP, RG, OK, TIERE_ID, BON_NUM, BON_DATE, PC_NAME) "
            "VALUES (GEN_ID(BONS_BON_ID_GEN, 1), 2, 0, 1, 0, :I, DATEADD(-MOD(:I, 1800) DAY TO CURRENT_DATE), 'POSTE-A'); "
            "I = I + 1; END END"));
    exec(c, QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, TIERE_ID, BON_NUM, BON_DATE, PC_NAME) "
                           "VALUES (GEN_ID(BONS_BON_ID_GEN, 1), 2, 0, 0, 0, 9001, CURRENT_DATE, 'POSTE-A')"));
    exec(c, QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, TIERE_ID, BON_NUM, BON_DATE, PC_NAME) "
                           "VALUES (GEN_ID(BONS_BON_ID_GEN, 1), 2, 0, 0, 0, 9002, CURRENT_DATE, 'POSTE-B')"));

    for (bool dropped : {false, true}) {
        if (dropped) {
            // A folder of this release made before the index existed gets it at sign-in.
            c.close();
            {
                gc::db::Connection alone;
                gc::test::openDatabase(alone, inst.gestion());
                exec(alone, QStringLiteral("DROP INDEX IDX_BONS_OK_PC"));
                exec(alone, QStringLiteral("DROP INDEX IDX_BONS_ES"));
            }
            c.connect();
            gc::core::ensureSignInIndexes(c);
            EXPECT_EQ(queryText(c, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN "
                                                  "('IDX_BONS_OK_PC', 'IDX_BONS_ES')")),
                      QStringLiteral("2"));
            c.close();
            c.connect();
        }
        const long long before = sequentialReads(c);
        const QStringList found = gc::core::unconfirmedDocuments(data);
        ASSERT_EQ(found.size(), 1) << found.join('|').toStdString();
        EXPECT_TRUE(found.first().startsWith(QStringLiteral("Vente"))) << found.first().toStdString();
        EXPECT_LT(sequentialReads(c) - before, 100) << "the documents were read one by one";
        // The sign-in's stock-movement kind for rows without one reads only those rows.
        const long long beforeKinds = sequentialReads(c);
        data.ES_ALL.execute();
        EXPECT_LT(sequentialReads(c) - beforeKinds, 100) << "every document was read to set ES";
    }
}

// A folder of this release made before the table of documents being modified gets it at
// sign-in, and the marks work at once.
TEST(SignInIndexes, AFolderWithoutTheTableOfModifiedDocumentsGetsIt)
{
    gc::test::TestInstallation inst;
    gc::db::Connection c;
    gc::test::openDatabase(c, inst.gestion());
    exec(c, QStringLiteral("DROP TABLE DOC_EDITS"));
    c.close();
    c.connect();
    ASSERT_FALSE(c.tableExists(QStringLiteral("DOC_EDITS")));
    gc::core::ensureSignInIndexes(c);
    EXPECT_TRUE(c.tableExists(QStringLiteral("DOC_EDITS")));
    EXPECT_EQ(gc::core::markDocumentModified(c, 7, QStringLiteral("POSTE-A")), QString());
    EXPECT_EQ(gc::core::markDocumentModified(c, 7, QStringLiteral("POSTE-B")), QStringLiteral("POSTE-A"));
}

} // namespace
