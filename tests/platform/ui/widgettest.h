#pragma once
// Shared by the widget tests: one Qt application per test executable, and small in-memory
// datasets.

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/rowsource.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>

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

// While it lives, closes each modal window once it has settled (still the active modal window
// at the next tick), as "Annuler" would; `seen` is told of each first. The wait window of a long
// process ("ProcessWait") is left to end by itself.
class ModalCloser {
public:
    explicit ModalCloser(std::function<void(QWidget *)> seen = {}) : seen_(std::move(seen))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick(); });
        timer_.start();
    }

private:
    void tick()
    {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || m->objectName() == QLatin1String("ProcessWait"))
            return;
        if (settling_ != m) {
            settling_ = m;
            return;
        }
        settling_ = nullptr;
        if (seen_)
            seen_(m);
        if (auto *d = qobject_cast<QDialog *>(m))
            d->reject();
        else
            m->close();
    }

    std::function<void(QWidget *)> seen_;
    QPointer<QWidget> settling_;
    QTimer timer_;
};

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
