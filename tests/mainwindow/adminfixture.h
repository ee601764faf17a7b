#pragma once
// A folder opened through both data modules with a widget application, for the dashboard and
// the administration screens; workbooks read back by an independent reader.

#include "core/data2.h"
#include "core/session/loginstate.h"
#include "platform/ui/dbcontrols.h"
#include "tests/core/rules/documentrulestest.h"
#include "tests/platform/ui/widgettest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace gc::test {

inline gc::db::Field &F(gc::db::Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }

class AdminScreenTest : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp();
        DocumentRulesTest::SetUp();
        data2 = std::make_unique<gc::core::TData21>(*data);
        saved = gc::core::loginState();
        gc::core::loginState().ProgramDir = inst.root();
        gc::core::loginState().CurrentUserId = 1;
    }
    void TearDown() override
    {
        gc::core::loginState() = saved;
        data2.reset();
        DocumentRulesTest::TearDown();
    }

    // The cells of the first sheet, row by row (null, number, text, or ISO date), as the
    // workbook reader of the system sees them.
    static QJsonArray readWorkbook(const QString &file)
    {
        static const char *script =
            "import json, sys, datetime, openpyxl\n"
            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
            "def cell(v):\n"
            "    if isinstance(v, (datetime.datetime, datetime.date)): return v.strftime('%d/%m/%Y')\n"
            "    return v\n"
            "print(json.dumps([[cell(c) for c in row] for row in ws.iter_rows(values_only=True)]))\n";
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    // The row of a workbook as texts ("" for an empty cell, numbers as the reader gives them).
    static QStringList rowTexts(const QJsonArray &rows, int r)
    {
        QStringList out;
        if (r >= rows.size())
            return out;
        for (const QJsonValue &v : rows[r].toArray())
            out << (v.isNull() ? QString() : v.isDouble() ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    // Types into a bound edit as a user does (replacing its text), then leaves it.
    static void typeInto(gc::ui::DBEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        edit->commitEdit();
    }

    std::unique_ptr<gc::core::TData21> data2;
    gc::core::LoginState saved;
};

} // namespace gc::test
