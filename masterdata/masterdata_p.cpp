/*
 * Holds the helpers shared by the master data windows: periods and movement queries, grid columns,
 * search filters, keyboard handling and user rights. Most work directly on the datasets or
 * controls they are given and keep no state of their own. Those that consult the session check
 * hasData1 and fall back to a default, except openArticleMovements, which needs the data module to
 * exist.
 */
#include "masterdata/masterdata_p.h"

#include "core/schema/columns.h"
#include "core/session/fiscalyear.h"
#include "platform/db/filter.h"
#include "platform/ui/datagrid.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace gc::masterdata {

// A missing data module or a company year of 0 or less gives the current calendar year.
int fiscalYear()
{
    const int y = gc::core::hasData1() ? gc::core::Company(gc::core::Data1()).fiscalYear() : 0;
    return y > 0 ? y : QDate::currentDate().year();
}

// The three queries are closed before their dates change and reopened only if ARTICLES is open;
// otherwise they stay closed with the new dates in place.
void openArticleMovements(gc::db::Dataset &movements, const QDate &from, const QDate &to)
{
    gc::core::TData1 &d = gc::core::Data1();
    for (gc::db::Dataset *ds : {&movements, &d.ENTREES, &d.SORTIES}) {
        ds->close();
        ds->setParam(QStringLiteral("dt1"), gc::db::Value(from));
        ds->setParam(QStringLiteral("dt2"), gc::db::Value(to));
    }
    if (d.ARTICLES.active())
        for (gc::db::Dataset *ds : {&movements, &d.ENTREES, &d.SORTIES})
            ds->open();
}

// The dates displayed and the dates returned differ on purpose. For 2024 the first box shows 1
// January 2024, but the returned range runs from 1 January 2014 to 1 January 2034. Callers must
// query with the returned pair.
std::pair<QDate, QDate> lockWholePeriod(QDateEdit *from, QDateEdit *to)
{
    const int year = fiscalYear();
    {
        QSignalBlocker q1(from), q2(to);
        from->setDate(QDate(year, 1, 1));
        to->setDate(gc::core::notBeforeFiscalYear(year, QDate::currentDate()));
    }
    from->setEnabled(false);
    to->setEnabled(false);
    return {QDate(year - 10, 1, 1), QDate(year + 10, 1, 1)};
}

// Each space becomes "* *", so "vis 20" gives the pattern *vis* *20*: both parts must occur in the
// typed order with a space somewhere between them. Other characters are escaped one by one, so a
// typed asterisk counts as text.
QString wordsFilter(const QString &field, const QString &typed)
{
    QString pattern;
    for (QChar c : typed)
        pattern += c == QLatin1Char(' ') ? QStringLiteral("* *") : gc::db::escapeFilterWildcards(QString(c));
    return field + QLatin1Char('=') + gc::db::quoteFilterPattern(QLatin1Char('*') + pattern + QLatin1Char('*'));
}

void addColumns(gc::ui::DataGrid *grid, std::initializer_list<std::pair<const char *, const char *>> columns)
{
    for (const auto &[column, title] : columns) {
        gc::ui::GridColumn &c = grid->addColumn(QString::fromLatin1(column));
        // A null title leaves the column with its default caption.
        if (title)
            c.setTitle(QString::fromUtf8(title));
    }
}

void addStockAndPriceColumns(gc::ui::DataGrid *grid)
{
    addColumns(grid, {{tbl::Articles::Stock, "Stock"},
                      {tbl::Articles::Prix1, nullptr},
                      {tbl::Articles::Prix2, nullptr},
                      {tbl::Articles::Prix3, nullptr},
                      {tbl::Articles::Prix4, nullptr},
                      {tbl::Articles::Ddp, nullptr}});
}

// The handler keeps the raw search pointer, so the edit box must live as long as the list can send
// it keys.
void setPickerListKeys(gc::ui::DataGrid *list, QLineEdit *search, std::function<void()> cancel)
{
    list->onKeyPress = [search, cancel = std::move(cancel)](gc::ui::DataGrid &, QKeyEvent &e, bool &handled) {
        if (e.key() == Qt::Key_Backspace) {
            search->clear();
            search->setFocus();
            handled = true;
        } else if (e.key() == Qt::Key_Escape) {
            cancel();
            handled = true;
        }
    };
}

// The cast is unchecked: pass only key events. True means the caller should swallow the key, which
// moves the focus but not the current row.
bool arrowKeyToList(QEvent *event, gc::ui::DataGrid *list)
{
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    list->view()->setFocus();
    return true;
}

gc::core::UserType currentUserType()
{
    if (!gc::core::hasData1())
        return gc::core::UserType::Administrator;
    const auto &host = gc::core::Data1().host();
    return gc::core::fromCode<gc::core::UserType>(host.currentUserType ? host.currentUserType() : 0);
}

int currentUserRight(const char *column)
{
    if (!gc::core::hasData1())
        return 0;
    gc::core::TData1 &d = gc::core::Data1();
    gc::db::Dataset &users = d.USERS;
    const int id = d.host().currentUserId ? d.host().currentUserId() : 0;
    if (!users.active())
        return 0;
    gc::db::Field *key = users.findField(tbl::Users::UserId);
    gc::db::Field *right = users.findField(QString::fromLatin1(column));
    if (!key || !right)
        return 0;
    // Rows are read by index, without stepping the shared USERS cursor. The first row with the
    // user's id decides; no match gives 0, like a closed table or an unknown column.
    for (int row = 0; row < users.recordCount(); ++row)
        if (users.valueAt(row, *key).toInt() == id)
            return users.valueAt(row, *right).toInt();
    return 0;
}

} // namespace gc::masterdata
