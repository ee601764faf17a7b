// The print log: rows written with bound values and read back as the print-history dialog shows them.
#include "core/database/printlog.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "tests/core/coretestsupport.h"

#include <gtest/gtest.h>

using namespace gc::test;

namespace {

TEST(PrintLog, RowsComeBackNewestFirstForTheirDocumentOnly)
{
    TestInstallation inst;
    gc::db::Connection sysco;
    openDatabase(sysco, inst.sysco());
    // Written out of date order, with another document's row in between, so neither insertion
    // order nor a missing filter on the document could give the expected list.
    const struct {
        int bon;
        const char *kind;
        QDate date;
        QTime time;
        qint64 cents;
    } prints[] = {
        {7, gc::core::kPrintInvoice, QDate(2026, 3, 2), QTime(9, 5, 10), 123456},
        {7, gc::core::kPrintDeliveryNote, QDate(2026, 3, 2), QTime(16, 40, 0), 123456},
        {8, gc::core::kPrintNote, QDate(2026, 3, 3), QTime(8, 0, 0), 100},
        {7, gc::core::kPrintCashDeliveryNote, QDate(2025, 12, 31), QTime(23, 59, 59), 5},
    };
    for (const auto &p : prints) {
        gc::core::PrintLogEntry e;
        e.bonId = p.bon;
        e.kind = QString::fromUtf8(p.kind);
        e.date = p.date;
        e.time = p.time;
        e.userId = 2;
        e.userName = QStringLiteral("Vendeur l'ancien"); // a quote in a value goes through as a value
        e.workstation = QStringLiteral("POSTE-1");
        // The amount is given in hundredths: 123456 with scale 2 is 1234.56.
        e.amount = gc::Money::fromScaled(p.cents, 2);
        gc::core::writePrintLog(sysco, e);
    }

    const auto rows = gc::core::printHistory(sysco, 7);
    // Three of the four rows belong to document 7. The assertion stops the test here because
    // rows[1] is read below.
    ASSERT_EQ(rows.size(), 3u);
    QStringList shown;
    for (const auto &r : rows)
        shown.append(gc::core::printDateTimeText(r.date, r.time) + QLatin1Char('|') + r.kind);
    // The date ranks before the time: 23:59 comes last because its day is in 2025. Seconds are cut
    // from the text, so 09:05:10 reads 09:05.
    EXPECT_EQ(shown, QStringList({"02/03/2026    16:40|B.L", "02/03/2026    09:05|FACT", "31/12/2025    23:59|B.L.C"}));
    // Index 1 is the 09:05 invoice, the first row written, now second behind the 16:40 one.
    EXPECT_EQ(rows[1].amount, gc::Money::fromScaled(123456, 2));
    EXPECT_EQ(rows[1].userName, QStringLiteral("Vendeur l'ancien"));
    EXPECT_EQ(rows[1].workstation, QStringLiteral("POSTE-1"));
    EXPECT_EQ(rows[1].userId, 2);

    // A document that was never printed gives an empty list, not an error.
    EXPECT_TRUE(gc::core::printHistory(sysco, 9).empty());
}

TEST(PrintLog, AFolderWithoutItsPrintLogReportsTheError)
{
    TempDir dir;
    ensureEngine();
    gc::db::Connection sysco;
    // The folder exists but holds no such file. The connection is only given its parameters here
    // and not opened by the test, so the error has to come out of printHistory itself.
    sysco.setParams({{}, 3050, dir.filePath(QStringLiteral("SYSCO.GDB"))});
    EXPECT_THROW(gc::core::printHistory(sysco, 1), gc::db::Error);
}

} // namespace
