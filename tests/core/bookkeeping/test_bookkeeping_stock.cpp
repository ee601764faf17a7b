// Stock direction of lines and the stock of articles kept by the line triggers.
#include "tests/core/bookkeeping/folder.h"

#include <gtest/gtest.h>

using namespace gc::test;

namespace {

// The expected es is 1 for units coming in, -1 for units going out and 0 for a line that leaves
// the stock alone.
struct DirectionCase {
    const char *table; // BONS_LIG, OTHERS_LIG or TEMPS_LIG
    int tp;
    int st;
    int es;
};

void PrintTo(const DirectionCase &k, std::ostream *os) { *os << k.table << " kind " << k.tp << " line kind " << k.st; }

class StockDirection : public ::testing::TestWithParam<DirectionCase> { };

TEST_P(StockDirection, FollowsTheKindOfTheDocument)
{
    Folder f;
    const DirectionCase k = GetParam();
    const QString table = QString::fromLatin1(k.table);
    // Cuts the four characters of "_LIG" to get the header table, for example OTHERS_LIG gives
    // OTHERS. A line table with another ending would break this.
    const QString head = table.left(table.size() - 4);
    const int art = f.article();
    // Each header table has its own generator; the id is drawn first because the header and its
    // line both need it.
    const int id = f.value(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE")
                               .arg(head == QLatin1String("BONS")     ? QStringLiteral("BONS_BON_ID_GEN")
                                    : head == QLatin1String("OTHERS") ? QStringLiteral("OTHERS_BON_ID_GEN")
                                                                      : QStringLiteral("TEMPS_BON_ID_GEN")))
                       .toInt();
    // The header is inserted unconfirmed, so the direction has to be set without waiting for OK.
    // AV is fixed at 1, which leaves the kind and the line kind as the only inputs.
    f.exec(QStringLiteral("INSERT INTO %1 (BON_ID, TP, AV, RG, REG_ID, OK) VALUES (:ID, :TP, 1, 0, 1, 0)").arg(head),
           {{"ID", id}, {"TP", k.tp}});
    // ES is left out of the column list on purpose for the check below: the value read back is the
    // one the database worked out.
    f.exec(QStringLiteral(
               "INSERT INTO %1 (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) VALUES (:ID, :TP, 1, :ST, :A, 1, 1)")
               .arg(table),
           {{"ID", id}, {"TP", k.tp}, {"ST", k.st}, {"A", art}});
    EXPECT_EQ(f.value(QStringLiteral("SELECT ES FROM %1 WHERE BON_ID = :ID").arg(table), {{"ID", id}}).toInt(), k.es);
}

// In kind 0 the line kind decides the direction: 4 gives 1 and 0 gives -1. In kind 3 a line of
// kind 4 still gives -1, so the line kind must not be looked at alone.
INSTANTIATE_TEST_SUITE_P(Lines, StockDirection,
                         ::testing::Values(DirectionCase {"BONS_LIG", 0, 4, 1},  // production output
                                           DirectionCase {"BONS_LIG", 0, 0, -1}, // production input
                                           DirectionCase {"BONS_LIG", 1, 0, 1},  // purchase
                                           DirectionCase {"BONS_LIG", 1, -1, 1}, // free units received
                                           DirectionCase {"BONS_LIG", 2, 0, -1}, // wholesale sale
                                           DirectionCase {"BONS_LIG", 3, 4, -1}, // counter sale, whatever the line kind
                                           DirectionCase {"BONS_LIG", 4, 0, -1}, // annex transfer
                                           DirectionCase {"BONS_LIG", 10, 0, 0}, // kind without stock effect
                                           DirectionCase {"OTHERS_LIG", 1, 0, 1},
                                           DirectionCase {"OTHERS_LIG", 2, 0, -1}, DirectionCase {"TEMPS_LIG", 1, 0, 1},
                                           DirectionCase {"TEMPS_LIG", 3, 0, -1}));

// Each step is applied to one folder in turn; the stock is the opening stock plus every line.
TEST(Stock, FollowsEveryChangeOfTheLines)
{
    Folder f;
    // The argument is the opening stock, which the expected figures start from: 10 for the first
    // article and 0 for the second.
    const int a = f.article(10);
    const int b = f.article(0);
    const int purchase = f.doc({.tp = 1});
    const int sale = f.doc({.tp = 2});
    // Same kind as the sale but with av -1, which turns the effect of its lines round.
    const int credit = f.doc({.tp = 2, .av = -1});
    const int none = f.doc({.tp = 10});

    // The running stock of the first article is 10 + 5 = 15, then 15 - 3 = 12, then 12 + 3 = 15
    // after the credit note.
    f.line(purchase, {.art = a, .q = 5, .prix = 10});
    EXPECT_EQ(f.stock(a), 15);
    const int sold = f.line(sale, {.art = a, .q = 3, .prix = 20});
    EXPECT_EQ(f.stock(a), 12);
    f.line(credit, {.art = a, .q = 3, .prix = 20});
    EXPECT_EQ(f.stock(a), 15) << "a sale credit note brings the units back";
    f.line(none, {.art = a, .q = 7, .prix = 20});
    EXPECT_EQ(f.stock(a), 15) << "kind 10 has no stock effect";

    // Only the difference may be applied: the sale goes from 3 to 4 units, so the stock drops by
    // one, from 15 to 14.
    f.exec(QStringLiteral("UPDATE BONS_LIG SET QUANTITE = 4 WHERE LIG_ID = :L"), {{"L", sold}});
    EXPECT_EQ(f.stock(a), 14);
    // The line now holds 4 units, so the first article goes from 14 to 18 and the second from 0 to
    // -4. A negative stock is accepted, not refused.
    f.exec(QStringLiteral("UPDATE BONS_LIG SET ART_ID = :B WHERE LIG_ID = :L"), {{"B", b}, {"L", sold}});
    EXPECT_EQ(f.stock(a), 18) << "the old article gets its units back";
    EXPECT_EQ(f.stock(b), -4) << "the new article loses them";
    f.exec(QStringLiteral("DELETE FROM BONS_LIG WHERE LIG_ID = :L"), {{"L", sold}});
    EXPECT_EQ(f.stock(b), 0);
    // The 5 purchased units leave with their document: 18 - 5 = 13, which is the opening 10 plus
    // the 3 units of the credit note.
    f.exec(QStringLiteral("DELETE FROM BONS WHERE BON_ID = :ID"), {{"ID", purchase}});
    EXPECT_EQ(f.stock(a), 13) << "deleting a document deletes its lines";
}

TEST(Stock, ProductionAddsItsOutputsAndRemovesItsInputs)
{
    Folder f;
    const int output = f.article(0);
    const int input = f.article(100);
    // One document moves stock both ways: the line of kind 4 adds 10 units of the output, and the
    // line without a given kind takes 25 of the 100 input units.
    const int note = f.doc({.tp = 0});
    f.line(note, {.art = output, .q = 10, .st = 4});
    f.line(note, {.art = input, .q = 25});
    EXPECT_EQ(f.stock(output), 10);
    EXPECT_EQ(f.stock(input), 75);
}

TEST(Stock, AtADateCountsTheLinesByTheirDocumentDate)
{
    Folder f;
    const int a = f.article(10);
    f.line(f.doc({.tp = 1, .date = QDate(2025, 1, 10)}), {.art = a, .q = 5, .prix = 1});
    const int late = f.doc({.tp = 2, .date = QDate(2025, 2, 10)});
    f.line(late, {.art = a, .q = 2, .prix = 1});
    // STOCK_TM is filled by MAJ_STOCK_TM for the date passed to it, so the procedure must run
    // before each read.
    const QString at = QStringLiteral("SELECT STOCK_TM FROM ARTICLES WHERE ART_ID = :A");
    // The day itself is included: on 9 January only the opening 10 counts, on 10 January the
    // purchase makes it 15, and on 10 February the sale brings it to 13.
    for (const auto &[date, expected] :
         {std::pair {QDate(2025, 1, 9), 10}, {QDate(2025, 1, 10), 15}, {QDate(2025, 2, 10), 13}}) {
        f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_TM(:D)"), {{"D", date}});
        EXPECT_EQ(f.num(at, {{"A", a}}), expected) << date.toString(Qt::ISODate).toStdString();
    }
    // A line whose own date lags behind its document's still counts at the document's date.
    f.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN"
                          " X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1');"
                          " UPDATE BONS_LIG SET BON_DATE = '2025-01-01' WHERE BON_ID = %1; END")
               .arg(late));
    // The sale line is now dated 1 January while its document stays at 10 February. Counting by
    // the line's date would give 13 at the end of January; the document's date gives 15.
    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_TM(:D)"), {{"D", QDate(2025, 1, 31)}});
    EXPECT_EQ(f.num(at, {{"A", a}}), 15);
}

TEST(Stock, FullRecountRepairsAStockWrittenBehindTheTriggersBack)
{
    Folder f;
    const int a = f.article(10);
    const int b = f.article(3);
    f.line(f.doc({.tp = 2}), {.art = a, .q = 4, .prix = 1});
    // Overwrites the stock of every article without touching a line, so the recount has to start
    // from the opening stock and the lines: 10 - 4 = 6, and 3 for the article without lines.
    f.exec(QStringLiteral("UPDATE ARTICLES SET STOCK = 999"));
    f.exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    EXPECT_EQ(f.stock(a), 6);
    EXPECT_EQ(f.stock(b), 3);
}

} // namespace
