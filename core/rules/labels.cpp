// The work table of the sheet labels.

#include "core/rules/labels.h"

#include "core/data.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

#include <cfenv>
#include <cmath>

namespace gc::core {

using gc::db::Connection;
using gc::db::Dataset;
using gc::db::Statement;
using gc::db::Value;

namespace {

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
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double n = std::nearbyint(stock.toDouble());
    std::fesetround(saved);
    return int(n);
}

QString labelRowsSql()
{
    return QStringLiteral("SELECT * FROM BARRES WHERE PC_NAME=:PC_NAME ORDER BY ID");
}

void prepareLabelTable(TData1 &d)
{
    Connection &db = d.FBConnection1;
    if (d.BARRES.active())
        d.BARRES.close();
    const bool exists = scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='BARRES'")).toInt() > 0;
    if (!exists) {
        run(db, QStringLiteral("CREATE TABLE BARRES (ID SMALLINT NOT NULL, ART_ID SMALLINT, PRIX MONY, BARRES VARCHAR(200), "
                               "VISIBLE SMALLINT, PC_NAME VARCHAR(15) DEFAULT '' NOT NULL)"));
        run(db, QStringLiteral("ALTER TABLE BARRES ADD CONSTRAINT PK_BARRES PRIMARY KEY (PC_NAME, ID)"));
    } else {
        const bool hasColumn = scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                                         "WHERE RDB$RELATION_NAME='BARRES' AND RDB$FIELD_NAME='PC_NAME'"))
                                   .toInt() > 0;
        if (!hasColumn) {
            // The rows of an older table belonged to one print: the key moves to (PC_NAME, ID).
            run(db, QStringLiteral("DELETE FROM BARRES"));
            run(db, QStringLiteral("ALTER TABLE BARRES ADD PC_NAME VARCHAR(15) DEFAULT '' NOT NULL"));
            const QString key = scalar(db, QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                                          "WHERE RDB$RELATION_NAME='BARRES' AND RDB$CONSTRAINT_TYPE='PRIMARY KEY'"))
                                    .toString();
            if (!key.isEmpty())
                run(db, QStringLiteral("ALTER TABLE BARRES DROP CONSTRAINT %1").arg(key));
            run(db, QStringLiteral("ALTER TABLE BARRES ADD CONSTRAINT PK_BARRES PRIMARY KEY (PC_NAME, ID)"));
        }
    }
    clearLabelTable(d);
}

void clearLabelTable(TData1 &d)
{
    Statement s(d.FBConnection1);
    s.setSql(QStringLiteral("DELETE FROM BARRES WHERE PC_NAME=:PC_NAME"));
    s.setParam(QStringLiteral("PC_NAME"), Value(d.pcName()));
    s.execute();
}

int writeSheetLabels(TData1 &d, const SheetLabels &request)
{
    Statement insert(d.FBConnection1);
    insert.setSql(QStringLiteral("INSERT INTO BARRES (PC_NAME, ID, ART_ID, PRIX, BARRES, VISIBLE) "
                                 "VALUES (:PC_NAME, :ID, :ART_ID, :PRIX, :BARRES, :VISIBLE)"));
    insert.setParam(QStringLiteral("PC_NAME"), Value(d.pcName()));
    int id = 0;
    Dataset &a = d.ARTICLES;
    const auto write = [&](int visible) {
        insert.setParam(QStringLiteral("ID"), Value(++id));
        insert.setParam(QStringLiteral("ART_ID"), a.fieldByName(QStringLiteral("ART_ID")).value());
        insert.setParam(QStringLiteral("PRIX"), Value(a.fieldByName(QStringLiteral("PRIX2")).asMoney()));
        insert.setParam(QStringLiteral("BARRES"), Value(a.fieldByName(QStringLiteral("DESIGN")).asString()));
        insert.setParam(QStringLiteral("VISIBLE"), Value(visible));
        insert.execute();
    };
    const auto labelsOf = [&] {
        return request.fromStock ? labelsForStock(a.fieldByName(QStringLiteral("STOCK")).asMoney()) : request.count;
    };
    if (!a.active() || a.isEmpty())
        return 0;
    if (!request.allArticles) {
        const int n = labelsOf();
        for (int i = 0; i < request.blanks; ++i)
            write(0);
        for (int i = 0; i < n; ++i)
            write(1);
        return id;
    }
    const QString filter = a.filter();
    const bool filtered = a.filtered();
    a.setFilter(QStringLiteral("stock>0"));
    a.setFiltered(true);
    try {
        a.first();
        if (!a.eof())
            for (int i = 0; i < request.blanks; ++i)
                write(0);
        while (!a.eof()) {
            for (int i = 0, n = labelsOf(); i < n; ++i)
                write(1);
            a.next();
        }
    } catch (...) {
        a.setFilter(filter);
        a.setFiltered(filtered);
        throw;
    }
    a.setFilter(filter);
    a.setFiltered(filtered);
    return id;
}

} // namespace gc::core
