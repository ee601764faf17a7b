#pragma once
// Helpers shared by the master-data screens.

#include "core/company.h"
#include "core/data.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QDate;
class QDateEdit;
class QEvent;
class QLineEdit;
namespace gc::ui {
class DataGrid;
}

namespace gc::masterdata {

inline gc::db::Field &F(gc::db::Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }

// The fiscal year of the company record; the current year while it has none.
int fiscalYear();

// The four price-level captions of the company record (PRIX1..PRIX4); empty while the folder
// is not open.
inline QStringList priceCaptions()
{
    return gc::core::hasData1() ? gc::core::Company(gc::core::Data1()).priceCaptions() : QStringList(4);
}

// The pattern of a words box: the typed text with every blank standing for "* *", its other
// characters literal, between two wildcards; the filter compares `field` with it.
QString wordsFilter(const QString &field, const QString &typed);

// Columns added to `grid` by field name, each with its title when one is given (UTF-8).
void addColumns(gc::ui::DataGrid *grid, std::initializer_list<std::pair<const char *, const char *>> columns);

// The columns every article list shows after its own first ones: the stock, the four prices and
// the expiry date.
void addStockAndPriceColumns(gc::ui::DataGrid *grid);

// The keys of a picker's list: Backspace empties `search` and goes back to it, Escape runs `cancel`.
void setPickerListKeys(gc::ui::DataGrid *list, QLineEdit *search, std::function<void()> cancel);

// Up or Down pressed in a search box: the focus goes to `list` and the key is taken.
bool arrowKeyToList(QEvent *event, gc::ui::DataGrid *list);

// The movements of the current article (`movements`, ENTREES and SORTIES) closed and given the
// period from..to, then opened again while the articles are open.
void openArticleMovements(gc::db::Dataset &movements, const QDate &from, const QDate &to);

// The "all dates" choice of the movements: the period boxes quietly show the fiscal year's
// first day and today and are locked; returns the period to open, ten years on either side of
// the fiscal year.
std::pair<QDate, QDate> lockWholePeriod(QDateEdit *from, QDateEdit *to);

} // namespace gc::masterdata

namespace gc::masterdata {

// The signed-in user's type (USERS.TP, gc::core::UserType) and one of their rights
// columns of USERS (0 when the user is not found).
gc::core::UserType currentUserType();
int currentUserRight(const char *column);

} // namespace gc::masterdata
