// The work table of the sheet labels.

#include "core/rules/labels.h"

#include "core/data.h"
#include "core/database/update.h"
#include "core/schema/columns.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <cfenv>
#include <cmath>

namespace gc::core {

using gc::db::Connection;
using gc::db::Dataset;
using gc::db::Statement;
using gc::db::Value;

namespace {

// Runs a query that yields a single value; prepareLabelTable reads the catalogue's counts, names
// and lengths through it.
Value scalar(Connection &db, const QString &sql)
{
    Statement s(db);
    s.setSql(sql);
    return s.scalar();
}

void run(Connection &db, const QString &sql)
{
    Statement s(db);
    s.setSql(sql);
    s.execute();
}

} // namespace

int labelBlankCells(int column, int line)
{
    if (line < 1 || line > kLabelLines || column < 1 || column > kLabelColumns)
        return 0;
    return (column - 1) * kLabelLines + line - 1;
}

int labelsForStock(const gc::Money &stock)
{
    if (stock <= gc::Money())
        return 0;
    // nearbyint follows the current rounding mode, so that mode is set for this one call and then
    // put back for the rest of the program. 2.5 gives 2, 3.5 gives 4, and a stock of 0.5 gives no
    // label although it is positive.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double n = std::nearbyint(stock.toDouble());
    std::fesetround(saved);
    return int(n);
}

QString labelRowsSql() { return QStringLiteral("SELECT * FROM BARRES WHERE PC_NAME=:PC_NAME ORDER BY ID"); }

void prepareLabelTable(TData1 &d)
{
    Connection &db = d.FBConnection1;
    // Closed before the table's structure is touched: an open read of BARRES can keep Firebird
    // from changing it. The dataset is left closed, so the caller opens it again once the rows are
    // written.
    if (d.BARRES.active())
        d.BARRES.close();
    const bool exists =
        scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='BARRES'")).toInt() > 0;
    if (!exists) {
        run(db,
            QStringLiteral("CREATE TABLE BARRES (ID INTEGER NOT NULL, ART_ID SMALLINT, PRIX MONY, BARRES VARCHAR(200), "
                           "VISIBLE SMALLINT, PC_NAME VARCHAR(20) DEFAULT '' NOT NULL)"));
        // With the workstation first in the key, each one can number its cells from 1 without
        // meeting another's numbers.
        run(db, QStringLiteral("ALTER TABLE BARRES ADD CONSTRAINT PK_BARRES PRIMARY KEY (PC_NAME, ID)"));
    } else {
        // An older table's keys may stop at 32 767 cells.
        widenLabelKey(db);
        const bool hasColumn =
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                      "WHERE RDB$RELATION_NAME='BARRES' AND RDB$FIELD_NAME='PC_NAME'"))
                .toInt()
            > 0;
        // The engine changes no column of a key: the key goes while the table is changed, and
        // comes back on (PC_NAME, ID).
        const auto rekeyedAfter = [&db](const QString &change) {
            // The key's name is looked up because an older table may have it under another name;
            // TRIM takes off the catalogue's padding. A table without a primary key gives an empty
            // name and skips the drop.
            const QString key =
                scalar(db, QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                          "WHERE RDB$RELATION_NAME='BARRES' AND RDB$CONSTRAINT_TYPE='PRIMARY KEY'"))
                    .toString();
            if (!key.isEmpty())
                run(db, QStringLiteral("ALTER TABLE BARRES DROP CONSTRAINT %1").arg(key));
            run(db, change);
            run(db, QStringLiteral("ALTER TABLE BARRES ADD CONSTRAINT PK_BARRES PRIMARY KEY (PC_NAME, ID)"));
        };
        // Each branch leaves a table that no longer meets its condition, so a later call changes
        // nothing more. A missing column comes first, since its length can only be asked once it
        // exists. The length is taken in characters where the catalogue has it, because
        // RDB$FIELD_LENGTH counts bytes.
        if (!hasColumn) {
            // The rows of an older table belonged to one print: the key moves to (PC_NAME, ID).
            run(db, QStringLiteral("DELETE FROM BARRES"));
            rekeyedAfter(QStringLiteral("ALTER TABLE BARRES ADD PC_NAME VARCHAR(20) DEFAULT '' NOT NULL"));
        } else if (scalar(db, QStringLiteral("SELECT COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
                                             "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                             "ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE "
                                             "WHERE RF.RDB$RELATION_NAME='BARRES' AND RF.RDB$FIELD_NAME='PC_NAME'"))
                       .toInt()
                   < 20) {
            // An older table kept 15 characters: a workstation's name (host name and id) takes 20.
            rekeyedAfter(QStringLiteral("ALTER TABLE BARRES ALTER PC_NAME TYPE VARCHAR(20)"));
        }
    }
    // Last, because the DELETE filters on PC_NAME, which an older table only has after the steps
    // above.
    clearLabelTable(d);
}

void clearLabelTable(TData1 &d)
{
    Statement s(d.FBConnection1);
    s.setSql(QStringLiteral("DELETE FROM BARRES WHERE PC_NAME=:PC_NAME"));
    s.setParam(QStringLiteral("PC_NAME"), Value(d.pcName()));
    s.execute();
}

namespace {

// One run of identical cells: an article's labels, or the blank cells before the first label.
struct LabelRun {
    // Kept as a database value, so it goes to the insert just as the article's row gave it.
    Value artId;
    Money price;
    QString text;
    // 0 for the blank cells, 1 for the labels.
    int visible = 0;
    // 64 bits, so that adding up the runs of a large stock does not overflow before the total is
    // compared with the limit.
    std::int64_t count = 0;
};

} // namespace

// Works in three steps: plan the runs, check their total, insert them. Cells are numbered from 1,
// so rows left by this workstation's previous print would collide on the key: they must be cleared
// first. A closed or empty ARTICLES writes nothing and returns 0.
int writeSheetLabels(TData1 &d, const SheetLabels &request)
{
    Dataset &a = d.ARTICLES;
    if (!a.active() || a.isEmpty())
        return 0;
    // Reads the article that is current when it is called, so the same function serves the single
    // article and each step of the loop below.
    const auto labelsOf = [&] {
        return request.fromStock ? labelsForStock(a.fieldByName(tbl::Articles::Stock).asMoney()) : request.count;
    };
    // A blank run also carries the current article's id, price and designation; only its VISIBLE
    // of 0 sets it apart from a label.
    const auto runOf = [&](int visible, std::int64_t count) {
        return LabelRun {a.fieldByName(tbl::Articles::ArtId).value(), a.fieldByName(tbl::Articles::Prix2).asMoney(),
                         a.fieldByName(tbl::Articles::Design).asString(), visible, count};
    };

    // The whole print is planned before anything is written, so a sheet too large for the
    // work table is refused with nothing written.
    std::vector<LabelRun> runs;
    if (!request.allArticles) {
        runs.push_back(runOf(0, request.blanks));
        runs.push_back(runOf(1, labelsOf()));
    } else {
        // The filter belongs to the shared ARTICLES dataset: its text and its on/off state are
        // kept here and put back on both ways out, the normal one and the exception.
        const QString filter = a.filter();
        const bool filtered = a.filtered();
        a.setFilter(QStringLiteral("stock>0"));
        a.setFiltered(true);
        try {
            a.first();
            // The blanks are planned once, before the first article; with no article in stock
            // there is no run at all, and so no sheet made of blanks only.
            if (!a.eof())
                runs.push_back(runOf(0, request.blanks));
            for (; !a.eof(); a.next())
                runs.push_back(runOf(1, labelsOf()));
        } catch (...) {
            a.setFilter(filter);
            a.setFiltered(filtered);
            throw;
        }
        a.setFilter(filter);
        a.setFiltered(filtered);
    }
    // A negative count writes no row, so it counts as 0 here and cannot hide an excess elsewhere:
    // runs of -5 and 10 make 10, not 5.
    std::int64_t total = 0;
    for (const LabelRun &run : runs)
        total += std::max<std::int64_t>(run.count, 0);
    // This limit also keeps the conversions of the counts to int below, and the running id, within
    // range.
    if (total > kMaxSheetLabels)
        throw gc::db::Error(QStringLiteral("Trop d'étiquettes à imprimer (%L1) : %L2 au plus par impression.")
                                .arg(total)
                                .arg(kMaxSheetLabels));

    // One statement per run; the rows of one print are written whole or not at all.
    gc::db::Transaction transaction(d.FBConnection1);
    Statement insert(d.FBConnection1, &transaction);
    insert.setSql(QStringLiteral(
        "EXECUTE BLOCK (PC VARCHAR(20) = :PC_NAME, FIRST_ID INTEGER = :FIRST_ID, N INTEGER = :N, ART INTEGER = :ART_ID,"
        " PRIX NUMERIC(15, 2) = :PRIX, TXT VARCHAR(200) = :BARRES, VIS SMALLINT = :VISIBLE) AS"
        " DECLARE I INTEGER = 0;"
        " BEGIN"
        "   WHILE (I < N) DO"
        "   BEGIN"
        "     INSERT INTO BARRES (PC_NAME, ID, ART_ID, PRIX, BARRES, VISIBLE) VALUES (:PC, :FIRST_ID + :I, :ART, :PRIX, :TXT, :VIS);"
        "     I = I + 1;"
        "   END"
        " END"));
    insert.setParam(QStringLiteral("PC_NAME"), Value(d.pcName()));
    // The last cell number written so far. Runs of 3 blanks, 5 labels and 2 labels take the cells
    // 1 to 3, 4 to 8 and 9 to 10, and 10 is returned.
    int id = 0;
    for (const LabelRun &run : runs) {
        // A run without cells takes no number, so the cells stay consecutive.
        if (run.count <= 0)
            continue;
        insert.setParam(QStringLiteral("FIRST_ID"), Value(id + 1));
        insert.setParam(QStringLiteral("N"), Value(int(run.count)));
        insert.setParam(QStringLiteral("ART_ID"), run.artId);
        insert.setParam(QStringLiteral("PRIX"), Value(run.price));
        insert.setParam(QStringLiteral("BARRES"), Value(run.text));
        insert.setParam(QStringLiteral("VISIBLE"), Value(run.visible));
        insert.execute();
        id += int(run.count);
    }
    transaction.commit();
    return id;
}

} // namespace gc::core
