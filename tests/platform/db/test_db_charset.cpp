// A UTF8 client over a WIN1256 database: French and Arabic text round trip; a character the
// code page lacks fails as an ordinary database error.
#include "test_db_fixture.h"

#include "platform/base/datetext.h"

namespace gc::db::testing {
namespace {

class Charset : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("CREATE TABLE TXT (ID INTEGER, V VARCHAR(40), C CHAR(10), B BLOB SUB_TYPE TEXT)");
    }
};

TEST_F(Charset, FrenchAndArabicRoundTrip)
{
    const QString texts[] = {
        QStringLiteral("éèàçùâêîôûëïü"),
        QStringLiteral("Crème brûlée à 12,50 DA"),
        QStringLiteral("مرحبا بالعالم"),
        QStringLiteral("فاتورة رقم 12 — Facture"),
        QStringLiteral("l'été ; \"guillemets\""),
        QStringLiteral("€ œ Œ"), // present in Windows-1256
    };
    Statement ins(db);
    ins.setSql("INSERT INTO TXT (ID, V, C, B) VALUES (:ID, :V, :C, :V)");
    Statement sel(db);
    sel.setSql("SELECT V, C, B, CHAR_LENGTH(V) FROM TXT WHERE ID = :ID");
    int id = 0;
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        ASSERT_TRUE(gc::fitsWin1256(t));
        ins.setParam("ID", ++id);
        ins.setParam("V", t);
        ins.setParam("C", t.left(10));
        ins.execute();
        sel.setParam("ID", id);
        sel.open();
        ASSERT_TRUE(sel.fetch());
        EXPECT_EQ(sel.value(0).toString(), t);
        EXPECT_EQ(sel.value(1).toString(), t.left(10).trimmed());
        EXPECT_EQ(sel.value(2).toString(), t);
        EXPECT_EQ(sel.value(3).toInt(), t.size()); // stored as single-byte characters
        sel.close();
        // Found again by a bound parameter.
        Statement find(db);
        find.setSql("SELECT ID FROM TXT WHERE V = :V");
        find.setParam("V", t);
        EXPECT_EQ(find.scalar().toInt(), id);
    }
}

// French typed in capitals (the sign-in forces Caps Lock): the accented capitals the code page
// lacks are stored as their base capitals, and a search with the same words finds them.
TEST_F(Charset, AccentedCapitalsAreStoredAsBaseCapitals)
{
    Statement ins(db);
    ins.setSql("INSERT INTO TXT (ID, V, C, B) VALUES (1, :V, :C, :V)");
    ins.setParam("V", QStringLiteral("CRÈME BRÛLÉE ÇA ÆTHER"));
    ins.setParam("C", QStringLiteral("ÉTÉ"));
    ins.execute();
    Statement sel(db);
    sel.setSql("SELECT V, C, B FROM TXT WHERE V = :V");
    sel.setParam("V", QStringLiteral("CRÈME BRÛLÉE ÇA ÆTHER"));
    sel.open();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(0).toString(), QStringLiteral("CREME BRULEE CA AETHER"));
    EXPECT_EQ(sel.value(1).toString().trimmed(), QStringLiteral("ETE"));
    EXPECT_EQ(sel.value(2).toString(), QStringLiteral("CREME BRULEE CA AETHER"));
    sel.close();
}

TEST_F(Charset, CharacterOutsideTheCodePageFailsClearly)
{
    const QString texts[] = {QStringLiteral("漢字"), QStringLiteral("abc 😀"), QStringLiteral("Ω")};
    Statement ins(db);
    ins.setSql("INSERT INTO TXT (ID, V) VALUES (1, :V)");
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_FALSE(gc::fitsWin1256(t));
        ins.setParam("V", t);
        try {
            ins.execute();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("transliterat"), Qt::CaseInsensitive)
                        || e.message().contains(QLatin1String("translittér"), Qt::CaseInsensitive))
                << e.message().toStdString();
            EXPECT_NE(e.gdsCode(), 0);
        }
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TXT").toInt(), 0);
    // The connection is still usable afterwards.
    ins.setParam("V", QStringLiteral("ok"));
    ins.execute();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TXT").toInt(), 1);
}

} // namespace
} // namespace gc::db::testing
