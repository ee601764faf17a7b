#pragma once
// Shared by the widget tests: one Qt application per test executable, and small in-memory
// datasets.

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/rowsource.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace gc::uitest {

inline void ensureQtApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "ui-tests";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Shows a window and makes it the active one, so that focus changes happen as for a user.
inline void showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
}

// Types as a user does: each key goes to the widget that has the focus at that moment.
inline void typeText(const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

class QtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureQtApp(); }
};

struct Column {
    const char *name;
    db::ValueType type;
};

// An open dataset over rows held in memory, with a data source.
struct MemoryTable {
    MemoryTable(const char *name, std::initializer_list<Column> columns,
                std::initializer_list<std::vector<db::Value>> rows)
        : dataset(QString::fromLatin1(name)), source(&dataset)
    {
        rowSource = std::make_shared<db::MemoryRowSource>();
        for (const Column &c : columns)
            rowSource->addColumn(QString::fromLatin1(c.name), c.type);
        for (const auto &r : rows)
            rowSource->addRow(r);
        dataset.setRowSource(rowSource);
        dataset.open();
    }
    db::Field &field(const char *name) { return dataset.fieldByName(QString::fromLatin1(name)); }

    std::shared_ptr<db::MemoryRowSource> rowSource;
    db::Dataset dataset;
    db::DataSource source;
};

} // namespace gc::uitest
