#include "platform/ui/datagrid.h"

#include "platform/base/money.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/filter.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"
#include "platform/ui/datagrid_p.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

namespace gc::ui {

namespace {
constexpr int SelectedBackgroundRole = Qt::UserRole + 1;
constexpr int SelectedForegroundRole = Qt::UserRole + 2;

bool isNumeric(db::ValueType t)
{
    return t == db::ValueType::Integer || t == db::ValueType::Money || t == db::ValueType::Double;
}

// Widths the user gave columns by dragging, kept for the session: grid path, then field.
QHash<QString, QHash<QString, int>> &userWidths()
{
    static QHash<QString, QHash<QString, int>> widths;
    return widths;
}

int g_sizing = 0; // the grid itself sets widths: not the user's

// The column that takes what the others leave: the name or designation.
bool isNameColumn(const QString &field)
{
    static const QStringList names {
        QStringLiteral("DESIGN"), QStringLiteral("DESIGNATION"), QStringLiteral("SOCIETE"),
        QStringLiteral("NOM"),    QStringLiteral("NOM_PRENOM"),  QStringLiteral("LIBELLE"),
        QStringLiteral("TIERS"),  QStringLiteral("CLIENT"),      QStringLiteral("FOURNISSEUR")};
    return names.contains(field.toUpper());
}

// Width from what the column holds: the field's display width and the title.
int naturalWidth(const QTableView &view, const GridColumn &c)
{
    const QFontMetrics fm = view.fontMetrics();
    const QFontMetrics hfm = view.horizontalHeader()->fontMetrics();
    const int pad = 14;
    int chars = 10;
    if (db::Field *f = c.field()) {
        switch (f->dataType()) {
        case db::ValueType::Integer: chars = 7; break;
        case db::ValueType::Money:
        case db::ValueType::Double: chars = 13; break; // 9,999,999.99
        case db::ValueType::Date: chars = 10; break;
        case db::ValueType::Time: chars = 8; break;
        case db::ValueType::Timestamp: chars = 19; break;
        case db::ValueType::String: chars = f->size() > 0 ? qBound(3, f->size(), 40) : 20; break;
        default: chars = 10; break;
        }
        if (!c.format().isEmpty())
            chars = qMax(chars, qMin(16, int(c.format().size()) - 4));
    }
    const int content = fm.horizontalAdvance(QString(chars, QLatin1Char('0'))) * 9 / 10 + pad;
    const int title = hfm.horizontalAdvance(c.title()) + pad + 8;
    return qMax(content, title);
}

// The grid's path of names up to its window: the key of the widths the user gave it.
QString widthKey(const QWidget &grid)
{
    QStringList path;
    for (const QObject *o = &grid; o; o = o->parent()) {
        if (!o->objectName().isEmpty())
            path.prepend(o->objectName());
        if (o->isWidgetType() && static_cast<const QWidget *>(o)->isWindow())
            break;
    }
    return path.join(QLatin1Char('/'));
}

// A window whose property "gcCountFetchedRowsWhileHidden" is true (the lists and dialogs the
// start-up makes hidden, for later; app/startup.cpp sets it) holds grids that count lazily while hidden.
bool countsFetchedRowsWhileHidden(const QWidget &grid)
{
    for (const QWidget *w = &grid; w; w = w->parentWidget())
        if (w->property("gcCountFetchedRowsWhileHidden").toBool())
            return true;
    return false;
}

// The rows the grid counts. Shown, every row of its dataset. Hidden in such a window, only the
// rows up to the current one while the dataset is still fetching: counting them all would fetch a
// long list whenever its dataset opens or changes (every document of the folder at the sign-in),
// for a grid nobody sees. The grid counts again when it is shown.
int countedRows(const DataGrid &grid)
{
    const db::Dataset *ds = grid.dataset();
    if (!ds || !ds->active())
        return 0;
    if (grid.isVisible() || ds->allFetched() || !countsFetchedRowsWhileHidden(grid))
        return ds->recordCount();
    return ds->recNo();
}

// The widest of the first rows' texts in column `c`, padded; 0 when there is none. Read from
// the dataset, not through the model, whose cells are drawn later.
int contentWidth(const DataGrid &grid, const GridColumn &c)
{
    const db::Dataset *ds = grid.dataset();
    const db::Field *f = c.field();
    if (!ds || !f || !ds->active())
        return 0;
    const QFontMetrics fm = grid.view()->fontMetrics();
    // The rows the grid counts: a hidden grid measures again when it is shown.
    const int rows = qMin(grid.model()->rowCount(), 200);
    int widest = 0;
    for (int r = 0; r < rows; ++r)
        widest = qMax(widest, fm.horizontalAdvance(ds->valueAt(r, *f).toString().trimmed()));
    return widest > 0 ? widest + 14 : 0;
}

// The widest text column `c` shows on the first rows, as the cells show it, padded by `pad`; 0
// when there is none.
int shownContentWidth(const DataGrid &grid, const GridColumn &c, int pad = 14)
{
    const db::Dataset *ds = grid.dataset();
    const db::Field *f = c.field();
    if (!ds || !f || !ds->active())
        return 0;
    const QFontMetrics fm = grid.view()->fontMetrics();
    // The rows the grid counts: a hidden grid measures again when it is shown.
    const int rows = qMin(grid.model()->rowCount(), 200);
    int widest = 0;
    for (int r = 0; r < rows; ++r)
        ds->readRow(r, [&] {
            const db::Value &v = f->value();
            if (v.isNull())
                return;
            QString text;
            if (!c.format().isEmpty() && isNumeric(v.type()))
                text = v.toMoney().format(c.format());
            else if (v.type() == db::ValueType::Money && f->displayFormat().isEmpty())
                text = v.toMoney().format(kAmountMask);
            else
                text = f->displayText();
            widest = qMax(widest, fm.horizontalAdvance(text.trimmed()));
        });
    return widest > 0 ? widest + pad : 0;
}

// What a name column needs to tell apart the names its first rows hold, padded: of each name
// the letters up to the first one that differs from the names nearest it in order, and three
// more, but at least its first 16 letters, then "...". 0 when it holds none.
int distinctNamesWidth(const DataGrid &grid, const GridColumn &c)
{
    const db::Dataset *ds = grid.dataset();
    const db::Field *f = c.field();
    if (!ds || !f || !ds->active())
        return 0;
    const int rows = qMin(grid.model()->rowCount(), 200);
    QStringList names;
    for (int r = 0; r < rows; ++r)
        if (const QString n = ds->valueAt(r, *f).toString().trimmed(); !n.isEmpty())
            names << n;
    if (names.isEmpty())
        return 0;
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    auto shared = [](const QString &a, const QString &b) {
        qsizetype n = 0;
        while (n < a.size() && n < b.size() && a.at(n).toUpper() == b.at(n).toUpper())
            ++n;
        return n;
    };
    // Measured in bold: a list may draw its current row so.
    QFont bold = grid.view()->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int widest = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        qsizetype needed = 16;
        if (i > 0)
            needed = qMax(needed, shared(names[i - 1], names[i]) + 3);
        if (i + 1 < names.size())
            needed = qMax(needed, shared(names[i], names[i + 1]) + 3);
        const QString &n = names[i];
        widest = qMax(widest, needed >= n.size() ? fm.horizontalAdvance(n)
                                                 : fm.horizontalAdvance(n.left(needed) + QStringLiteral("...")));
    }
    return widest + 14;
}

// Each column at the user's width for this session, else the screen's, else what it holds;
// the name or designation takes what the others leave of the grid's width. A number (an amount,
// a quantity) is never cut: its column is at least as wide as the widest of its first rows. When
// the columns hold more than the grid shows, the other texts give way first (a short code down to
// what it holds, at least its title; a long text such as an address further; a column with
// nothing to show down to its title), the name or designation down to what tells its names apart,
// then the other texts down to their titles; what still does not fit is scrolled to.
void fitColumns(DataGrid &grid)
{
    QTableView *view = grid.view();
    if (grid.columns().empty() || !view)
        return;
    ++g_sizing;
    const QHash<QString, int> kept = userWidths().value(widthKey(grid));
    struct Sized {
        const GridColumn *col;
        int width;
        int least; // below it the text gives no more at first; -1: the width stays
        int last;  // what the text gives at the very last, before the name goes below its floor
    };
    std::vector<Sized> sized;
    int used = 0;
    const GridColumn *name = nullptr;
    const QFontMetrics fm = view->fontMetrics();
    const QFontMetrics hfm = view->horizontalHeader()->fontMetrics();
    const bool hasRows = grid.model()->rowCount() > 0;
    for (const auto &c : grid.columns()) {
        if (!c->visible())
            continue;
        Sized s {c.get(), kept.value(c->fieldName(), -1), -1, -1};
        if (s.width < 0 && c->fitsContent())
            s.width = qMax(hfm.horizontalAdvance(c->title()) + 22, shownContentWidth(grid, *c));
        if (s.width < 0)
            s.width = c->width() >= 0 ? c->width() : naturalWidth(*view, *c);
        if (!kept.contains(c->fieldName()) && !c->fitsContent()) {
            const db::Field *f = c->field();
            // The title whole: the header's margins (4 px a side) and 2 to spare.
            const int title = hfm.horizontalAdvance(c->title()) + 10;
            if (f && isNumeric(f->dataType())) {
                // The cell's margins (4 px a side) and 2 to spare: a list shows many amounts.
                const int shown = shownContentWidth(grid, *c, 10);
                // A list's number is as wide as what it shows (its title at least, with the sort
                // mark when the column carries it); where rows are typed in, the column keeps its
                // room for a larger one.
                const bool typedIn = (grid.options() & GridOption::Editing) && !grid.isReadOnly();
                const QHeaderView *header = view->horizontalHeader();
                const bool marked = header->isSortIndicatorShown() && header->sortIndicatorSection() == c->index();
                if (hasRows && shown > 0 && !typedIn && c->width() < 0)
                    s.width = qMax(title + (marked ? 12 : 0), shown);
                s.width = qMax(s.width, shown);
                // Nothing to show: down to its title.
                if (hasRows && shown == 0)
                    s.least = s.last = qMin(s.width, title);
            } else if (f && f->dataType() == db::ValueType::String) {
                const bool isName = isNameColumn(c->fieldName());
                const int held = contentWidth(grid, *c);
                if (isName && !name) {
                    name = c.get();
                    // What tells the names apart, at least a dozen letters.
                    const int floor =
                        qMax(fm.horizontalAdvance(QString(12, QLatin1Char('0'))) + 14, distinctNamesWidth(grid, *c));
                    // Never narrower than that, whatever width the screen gave it.
                    s.least = s.last = held > 0 ? qMin(held, floor) : qMin(s.width, floor);
                    s.width = qMax(s.width, s.least);
                } else {
                    const int floor = isName ? 16 : 8;
                    int least = qMax(title, fm.horizontalAdvance(QString(floor, QLatin1Char('0'))) * 9 / 10 + 14);
                    // A code (a reference, a barcode, a region: at most 20 characters) stays whole;
                    // a longer free text such as an address gives way like any other text.
                    const bool code = !isName && held > 0
                                      && held <= fm.horizontalAdvance(QString(20, QLatin1Char('0'))) * 9 / 10 + 14;
                    if (code)
                        least = qMax(least, held);
                    // Nothing to show: down to its title.
                    if (hasRows && held == 0)
                        least = title;
                    s.least = qMin(s.width, least);
                    s.last = code ? s.least : qMin(s.least, qMax(title, held > 0 ? qMin(held, title + 40) : 0));
                }
            } else if (f && hasRows && contentWidth(grid, *c) == 0) {
                // A date or another value no row holds: down to its title.
                s.least = s.last = qMin(s.width, title);
            }
        }
        used += s.width;
        sized.push_back(s);
    }
    const int avail = view->viewport()->width() - 2;
    if (used > avail && avail > 0) {
        int excess = used - avail;
        // The texts of one rank give way in proportion of what each can give, down to `floor`.
        auto giveWay = [&](bool names, int Sized::*floor) {
            int room = 0;
            for (const Sized &s : sized)
                if (s.*floor >= 0 && (s.col == name) == names)
                    room += qMax(0, s.width - s.*floor);
            if (excess <= 0 || room <= 0)
                return;
            const int take = qMin(excess, room);
            for (Sized &s : sized)
                if (s.*floor >= 0 && (s.col == name) == names) {
                    const int give = int(qint64(qMax(0, s.width - s.*floor)) * take / room);
                    s.width -= give;
                    excess -= give;
                }
        };
        giveWay(false, &Sized::least);
        giveWay(true, &Sized::least);
        giveWay(false, &Sized::last);
        // Still too wide: the grid scrolls sideways; the names stay told apart, the amounts whole.
    } else if (name && used < avail) {
        for (Sized &s : sized)
            if (s.col == name)
                s.width += avail - used;
    }
    for (const Sized &s : sized)
        view->setColumnWidth(s.col->index(), s.width);
    --g_sizing;
}

// Fits the columns again when the grid's view changes size.
class WidthFitter : public QObject {
public:
    explicit WidthFitter(DataGrid *grid) : QObject(grid), grid_(grid) { }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fitColumns(*grid_);
        return QObject::eventFilter(watched, event);
    }

private:
    DataGrid *grid_;
};
} // namespace

GridOptions editingOptions()
{
    return GridOption::Editing | GridOption::Titles | GridOption::Indicator | GridOption::ColumnResize
           | GridOption::Lines | GridOption::Tabs | GridOption::ConfirmDelete | GridOption::CancelOnExit;
}

GridOptions consultationOptions()
{
    return GridOption::Titles | GridOption::Indicator | GridOption::ColumnResize | GridOption::Lines
           | GridOption::RowSelect | GridOption::AlwaysShowSelection;
}

// ---------------------------------------------------------------- columns

void GridColumn::changed() { grid_->columnChanged(index_); }
void GridColumn::setFieldName(const QString &name)
{
    fieldName_ = name;
    changed();
}

db::Field *GridColumn::field() const
{
    db::Dataset *ds = grid_->dataset();
    return ds && ds->active() ? ds->findField(fieldName_) : nullptr;
}

QString GridColumn::title() const
{
    if (!title_.isEmpty())
        return title_;
    if (db::Field *f = field())
        return f->displayLabel();
    return fieldName_;
}

void GridColumn::setTitle(const QString &t)
{
    title_ = t;
    changed();
}
void GridColumn::setWidth(int w)
{
    width_ = w;
    changed();
}

Qt::Alignment GridColumn::alignment() const
{
    if (alignment_)
        return alignment_;
    db::Field *f = field();
    return (f && isNumeric(f->dataType()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void GridColumn::setAlignment(Qt::Alignment a)
{
    alignment_ = a;
    changed();
}
void GridColumn::setVisible(bool on)
{
    visible_ = on;
    changed();
}
void GridColumn::setFormat(const QString &mask)
{
    format_ = mask;
    changed();
}
void GridColumn::setReadOnly(bool on)
{
    readOnly_ = on;
    changed();
}
void GridColumn::setColor(const QColor &c)
{
    color_ = c;
    changed();
}
void GridColumn::setPickList(const QStringList &items)
{
    pickList_ = items;
    changed();
}
void GridColumn::setEditButton(bool on)
{
    editButton_ = on;
    changed();
}
void GridColumn::setFitsContent(bool on)
{
    fitsContent_ = on;
    changed();
}

// ---------------------------------------------------------------- model

GridModel::GridModel(DataGrid *grid) : QAbstractTableModel(grid), grid_(grid) { }

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns_; }

GridModel::Row GridModel::readRow(int row) const
{
    Row out;
    db::Dataset *ds = grid_->dataset();
    for (const auto &col : grid_->columns()) {
        Cell c;
        c.style[0].background = c.style[1].background = col->color();
        if (db::Field *f = col->field()) {
            try {
                const db::Value &v = f->value();
                if (!col->format().isEmpty() && isNumeric(v.type()))
                    c.text = v.toMoney().format(col->format());
                else if (v.type() == db::ValueType::Money && f->displayFormat().isEmpty())
                    c.text = v.toMoney().format(kAmountMask); // amounts no mask is given for
                else
                    c.text = f->displayText();
                c.edit = f->editText();
                for (const QString &item : col->pickList())
                    if (item.contains(QLatin1Char('=')) && pickCode(item) == c.edit) {
                        c.text = pickMeaning(item);
                        break;
                    }
            } catch (const std::exception &) { }
        }
        if (grid_->onDrawCell) {
            for (int sel = 0; sel < 2; ++sel) {
                CellInfo info {*grid_, *ds, row, col->index(), *col, sel == 1};
                try {
                    grid_->onDrawCell(info, c.style[sel]);
                } catch (const std::exception &) { }
            }
            if (c.style[0].text)
                c.text = *c.style[0].text;
        }
        out.push_back(std::move(c));
    }
    return out;
}

void GridModel::fill(int row) const
{
    if (cache_.size() > 4000)
        cache_.clear();
    // Read a screenful at once: the rows about to be painted.
    grid_->rows_.visit(row, row + 63, [this](int r) { cache_.insert(r, readRow(r)); });
}

const GridModel::Cell *GridModel::cell(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_ || !grid_->rows_.active())
        return nullptr;
    if (row == grid_->rows_.current()) {
        if (!currentValid_) {
            current_ = readRow(row);
            currentValid_ = true;
        }
        return size_t(column) < current_.size() ? &current_[size_t(column)] : nullptr;
    }
    auto it = cache_.constFind(row);
    if (it == cache_.constEnd()) {
        fill(row);
        it = cache_.constFind(row);
        if (it == cache_.constEnd())
            return nullptr;
    }
    return size_t(column) < it->size() ? &(*it)[size_t(column)] : nullptr;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole) {
        if (index.column() < grid_->columnCount())
            return QVariant::fromValue(grid_->column(index.column()).alignment());
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::BackgroundRole && role != Qt::ForegroundRole
        && role != Qt::FontRole && role != SelectedBackgroundRole && role != SelectedForegroundRole
        && role != Qt::ToolTipRole)
        return {};
    const Cell *c = cell(index.row(), index.column());
    if (!c)
        return {};
    switch (role) {
    case Qt::ToolTipRole: {
        // A text cut in its cell (a long name) is told whole in its bubble.
        const QTableView *view = grid_->view();
        if (!view || view->fontMetrics().horizontalAdvance(c->text) + 8 <= view->columnWidth(index.column()))
            return {};
        return c->text;
    }
    case Qt::DisplayRole: return c->text;
    case Qt::EditRole: return c->edit;
    case Qt::BackgroundRole: return c->style[0].background.isValid() ? QVariant(c->style[0].background) : QVariant();
    case Qt::ForegroundRole: return c->style[0].foreground.isValid() ? QVariant(c->style[0].foreground) : QVariant();
    case SelectedBackgroundRole:
        return c->style[1].background.isValid() ? QVariant(c->style[1].background) : QVariant();
    case SelectedForegroundRole:
        return c->style[1].foreground.isValid() ? QVariant(c->style[1].foreground) : QVariant();
    case Qt::FontRole:
        if (c->style[0].bold) {
            QFont f = grid_->view()->font();
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return section < grid_->columnCount() ? grid_->column(section).title() : QString();
    if (section != grid_->rows_.current())
        return QString();
    switch (grid_->rows_.dataset()->state()) {
    case db::DatasetState::Insert: return QStringLiteral("*");
    case db::DatasetState::Edit: return QStringLiteral("I");
    default: return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (grid_->canEditCell(index.column()) || grid_->pickerCell(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return grid_->commitCell(index.row(), index.column(), value.toString());
}

void GridModel::endOperation()
{
    if (--depth_ == 0)
        apply();
}

void GridModel::apply()
{
    const bool all = pendingAll_, rows = pendingRows_, field = pendingField_;
    pendingAll_ = pendingRows_ = pendingField_ = false;
    if (all)
        refreshAll();
    else if (rows)
        rowsChanged();
    else if (field)
        fieldChanged();
}

void GridModel::refreshAll()
{
    if (depth_ > 0) {
        pendingAll_ = true;
        return;
    }
    beginResetModel();
    cache_.clear();
    currentValid_ = false;
    rows_ = countedRows(*grid_);
    columns_ = grid_->columnCount();
    endResetModel();
    grid_->syncFromDataset();
}

void GridModel::rowsChanged()
{
    if (depth_ > 0) {
        pendingRows_ = true;
        return;
    }
    currentValid_ = false;
    const int n = countedRows(*grid_);
    db::Dataset *ds = grid_->dataset();
    const bool inserting = ds && ds->state() == db::DatasetState::Insert;
    if (columns_ != grid_->columnCount()) {
        refreshAll();
        return;
    }
    if (n == rows_ + 1 && inserting) {
        // A new row at the cursor: the rows below move down by one.
        const int at = grid_->rows_.current();
        QHash<int, Row> moved;
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            moved.insert(it.key() >= at ? it.key() + 1 : it.key(), std::move(it.value()));
        cache_ = std::move(moved);
        beginInsertRows(QModelIndex(), at, at);
        rows_ = n;
        endInsertRows();
    } else if (n != rows_) {
        beginResetModel();
        cache_.clear();
        rows_ = n;
        endResetModel();
        // Other rows: their numbers and names are measured again.
        grid_->syncFromDataset();
        fitColumns(*grid_);
        return;
    } else {
        if (!ds || ds->state() == db::DatasetState::Browse || ds->state() == db::DatasetState::Inactive)
            cache_.clear();
        if (rows_ > 0 && columns_ > 0)
            Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
        if (rows_ > 0)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    }
    grid_->syncFromDataset();
    // Columns as wide as their texts follow the rows.
    for (const auto &c : grid_->columns())
        if (c->fitsContent()) {
            fitColumns(*grid_);
            break;
        }
}

void GridModel::fieldChanged()
{
    if (depth_ > 0) {
        pendingField_ = true;
        return;
    }
    currentValid_ = false;
    const int r = grid_->rows_.current();
    if (r >= 0 && r < rows_ && columns_ > 0)
        Q_EMIT dataChanged(index(r, 0), index(r, columns_ - 1));
}

// ---------------------------------------------------------------- view

GridView::GridView(DataGrid *grid) : QTableView(grid), grid_(grid)
{
    setItemDelegate(new GridDelegate(grid));
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(16);
    // A column as narrow as its short title ("BP") when room is short: the header's own floor
    // would widen it again.
    horizontalHeader()->setMinimumSectionSize(16);
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    grid_->viewMoved(current, previous);
}

void GridView::keyPressEvent(QKeyEvent *e)
{
    if (grid_->keyFromView(e))
        return;
    QTableView::keyPressEvent(e);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid() && grid_->pickerCell(at.column())) {
        QTableView::mouseDoubleClickEvent(e);
        grid_->editButtonClicked();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
    gc::hooks::guarded([&] { grid_->onDoubleClick(*grid_); });
}

void GridView::contextMenuEvent(QContextMenuEvent *e)
{
    if (QMenu *m = grid_->popupMenu()) {
        m->exec(e->globalPos());
        e->accept();
    }
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    if (opt.state & QStyle::State_Selected) {
        const QVariant bg = index.data(SelectedBackgroundRole);
        const QVariant fg = index.data(SelectedForegroundRole);
        if (bg.isValid()) {
            opt.palette.setColor(QPalette::Active, QPalette::Highlight, bg.value<QColor>());
            opt.palette.setColor(QPalette::Inactive, QPalette::Highlight, bg.value<QColor>());
        }
        if (fg.isValid()) {
            opt.palette.setColor(QPalette::Active, QPalette::HighlightedText, fg.value<QColor>());
            opt.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, fg.value<QColor>());
        }
    }
    // A number wider than its cell (a row below those the column was fitted to) is drawn smaller
    // rather than cut.
    if (index.column() < grid_->columnCount())
        if (const db::Field *f = grid_->column(index.column()).field(); f && isNumeric(f->dataType())) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const int room = opt.rect.width() - 8;
            QFont font = index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : opt.font;
            while (QFontMetrics(font).horizontalAdvance(text) > room && font.pointSizeF() > 5)
                font.setPointSizeF(font.pointSizeF() - 0.5);
            QStyleOptionViewItem shown = opt;
            initStyleOption(&shown, index);
            shown.font = font;
            shown.fontMetrics = QFontMetrics(font);
            shown.textElideMode = Qt::ElideNone;
            const QWidget *w = opt.widget;
            QStyle *style = w ? w->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, w);
            return;
        }
    QStyledItemDelegate::paint(painter, opt, index);
}

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    filterBar_ = new QWidget(this);
    filterBar_->setObjectName(QStringLiteral("filterBar"));
    auto *bar = new QHBoxLayout(filterBar_);
    bar->setContentsMargins(2, 2, 2, 2);
    filterColumn_ = new QComboBox(filterBar_);
    filterColumn_->setObjectName(QStringLiteral("filterColumn"));
    filterEdit_ = new QLineEdit(filterBar_);
    filterEdit_->setObjectName(QStringLiteral("filterEdit"));
    countLabel_ = new QLabel(filterBar_);
    countLabel_->setObjectName(QStringLiteral("recordCount"));
    bar->addWidget(filterColumn_);
    bar->addWidget(filterEdit_, 1);
    bar->addWidget(countLabel_);
    filterBar_->hide();
    layout->addWidget(filterBar_);

    view_ = new GridView(this);
    view_->setObjectName(QStringLiteral("view"));
    model_ = new GridModel(this);
    view_->setModel(model_);
    layout->addWidget(view_, 1);
    setFocusProxy(view_);

    connect(&rows_, &DatasetRows::reset, this, [this] {
        // The columns are built here for the dataset as it is now: a later state change of the
        // same dataset is not its opening.
        db::Dataset *ds = dataset();
        wasActive_ = ds && ds->active();
        if (defaultColumns_)
            rebuildDefaultColumns();
        model_->refreshAll();
        applyColumns();
    });
    connect(&rows_, &DatasetRows::changed, this, [this] {
        db::Dataset *ds = dataset();
        if (ds && ds->state() == db::DatasetState::Insert)
            insertArmed_ = true; // the insert is over: OnNewRecord's values are not the user's
        model_->rowsChanged();
        if (filterBarVisible())
            updateCount();
    });
    connect(&rows_, &DatasetRows::fieldChanged, this, [this](db::Field *) { model_->fieldChanged(); });
    connect(&rows_, &DatasetRows::stateChanged, this, &DataGrid::onState);
    connect(&rows_, &DatasetRows::aboutToPost, this, [this] {
        if (!commitEdit())
            if (db::DataSource *s = dataSource())
                s->refusePost();
    });
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    // A width the user drags is kept for this grid during the session.
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (g_sizing || section < 0 || section >= columnCount())
            return;
        userWidths()[widthKey(*this)][columns_[size_t(section)]->fieldName()] = size;
    });
    view_->viewport()->installEventFilter(new WidthFitter(this));
    connect(filterEdit_, &QLineEdit::textChanged, this, &DataGrid::applyFilterBar);
    connect(filterColumn_, &QComboBox::currentIndexChanged, this, &DataGrid::applyFilterBar);
    setOptions(editingOptions());
}

DataGrid::~DataGrid() { disconnect(qApp, nullptr, this, nullptr); }

QTableView *DataGrid::view() const { return view_; }
QAbstractItemModel *DataGrid::model() const { return model_; }

void DataGrid::setDataSource(db::DataSource *source)
{
    static_cast<GridView *>(view_)->dropEditor();
    rows_.setDataSource(source);
}

void DataGrid::onState()
{
    db::Dataset *ds = dataset();
    const bool active = ds && ds->active();
    if (!ds || ds->state() != db::DatasetState::Insert)
        insertArmed_ = false;
    if (active != wasActive_) {
        wasActive_ = active;
        static_cast<GridView *>(view_)->dropEditor();
        if (defaultColumns_)
            rebuildDefaultColumns();
        model_->refreshAll();
        applyColumns();
        return;
    }
    model_->rowsChanged();
}

void DataGrid::rebuildDefaultColumns()
{
    columns_.clear();
    db::Dataset *ds = dataset();
    if (ds && ds->active())
        for (db::Field *f : ds->fields())
            columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, int(columns_.size()), f->fieldName())));
}

GridColumn &DataGrid::addColumn(const QString &fieldName)
{
    if (defaultColumns_) {
        columns_.clear();
        defaultColumns_ = false;
    }
    columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, int(columns_.size()), fieldName)));
    model_->refreshAll();
    applyColumns();
    return *columns_.back();
}

void DataGrid::setColumns(const QStringList &fieldNames)
{
    columns_.clear();
    defaultColumns_ = false;
    for (const QString &n : fieldNames)
        columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, int(columns_.size()), n)));
    model_->refreshAll();
    applyColumns();
}

GridColumn &DataGrid::column(int index)
{
    if (index < 0 || index >= columnCount())
        throw db::UsageError(QStringLiteral("Colonne %1 absente de la grille %2").arg(index).arg(objectName()));
    return *columns_[size_t(index)];
}

GridColumn *DataGrid::columnByField(const QString &fieldName)
{
    for (const auto &c : columns_)
        if (c->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

void DataGrid::columnChanged(int index)
{
    model_->rowsChanged();
    if (index >= 0 && index < columnCount())
        Q_EMIT model_->headerDataChanged(Qt::Horizontal, index, index);
    applyColumns();
}

void DataGrid::applyColumns()
{
    sortMarks_.resize(columns_.size());
    ++g_sizing;
    for (const auto &c : columns_)
        view_->setColumnHidden(c->index(), !c->visible());
    --g_sizing;
    fitColumns(*this);
}

void DataGrid::setSelectedIndex(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    const QModelIndex cur = view_->currentIndex();
    const int row = cur.isValid() ? cur.row() : rows_.current();
    if (row >= 0 && row < model_->rowCount()) {
        ++syncing_;
        view_->selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::NoUpdate);
        --syncing_;
    }
    if (column != selectedColumn_) {
        selectedColumn_ = column;
        fireColEnter();
    }
}

void DataGrid::fireColEnter()
{
    gc::hooks::guarded([&] { onColEnter(*this); });
}

void DataGrid::viewMoved(const QModelIndex &current, const QModelIndex &)
{
    if (syncing_ || !current.isValid())
        return;
    db::Dataset *ds = dataset();
    if (ds && ds->active() && current.row() != rows_.current()) {
        GridOperation op(model_);
        if (ds->state() == db::DatasetState::Insert && insertArmed_ && !ds->modified())
            ds->cancel(); // leaving a new row nobody typed in drops it
        else
            gc::hooks::guarded([&] { ds->setRecNo(current.row() + 1); });
    }
    if (current.column() != selectedColumn_) {
        selectedColumn_ = current.column();
        fireColEnter();
    }
    syncFromDataset();
}

void DataGrid::syncFromDataset()
{
    if (syncing_ || rows_.busy())
        return;
    const int row = rows_.current();
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0)
        return;
    const int col = std::clamp(selectedColumn_, 0, model_->columnCount() - 1);
    const QModelIndex cur = view_->currentIndex();
    if (cur.isValid() && cur.row() == row)
        return;
    ++syncing_;
    auto *v = static_cast<GridView *>(view_);
    if (v->editor())
        v->dropEditor();
    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
    if (options_ & GridOption::RowSelect)
        how |= QItemSelectionModel::Rows;
    view_->selectionModel()->setCurrentIndex(model_->index(row, col), how);
    view_->scrollTo(model_->index(row, col));
    --syncing_;
}

bool DataGrid::canEditCell(int column) const
{
    if (!(options_ & GridOption::Editing) || readOnly_ || column < 0 || column >= columnCount())
        return false;
    const GridColumn &c = *columns_[size_t(column)];
    db::Field *f = c.field();
    if (c.readOnly() || !f || f->readOnly() || f->kind() != db::FieldKind::Data)
        return false;
    db::DataSource *s = dataSource();
    return s && (s->autoEdit() || rows_.dataset()->isEditing());
}

bool DataGrid::pickerCell(int column) const
{
    if (!(options_ & GridOption::Editing) || readOnly_ || column < 0 || column >= columnCount())
        return false;
    const db::Dataset *ds = rows_.dataset();
    return columns_[size_t(column)]->hasEditButton() && ds && ds->active() && !canEditCell(column);
}

bool DataGrid::keyFromView(QKeyEvent *e)
{
    bool handled = false;
    gc::hooks::guarded([&] { onKeyPress(*this, *e, handled); });
    if (handled)
        return true;
    db::Dataset *ds = dataset();
    if (!ds || !ds->active())
        return false;
    const bool editable = (options_ & GridOption::Editing) && !readOnly_ && dataSource()->autoEdit();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    const bool untouchedInsert = ds->state() == db::DatasetState::Insert && insertArmed_ && !ds->modified();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const int column = view_->currentIndex().column();
    if (pickerCell(column)
        && ((enter && (mods == Qt::NoModifier || mods == Qt::ControlModifier))
            || (key == Qt::Key_F2 && mods == Qt::NoModifier))) {
        editButtonClicked();
        return true;
    }
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier && editable) {
        deleteCurrent();
        return true;
    }
    if (key == Qt::Key_Insert && mods == Qt::NoModifier && editable) {
        GridOperation op(model_);
        gc::hooks::guarded([&] { ds->insert(); });
        return true;
    }
    if (key == Qt::Key_Down && mods == Qt::NoModifier && editable && rows_.current() == rows_.count() - 1) {
        if (untouchedInsert)
            return true;
        GridOperation op(model_);
        gc::hooks::guarded([&] { ds->append(); });
        return true;
    }
    if (key == Qt::Key_Up && mods == Qt::NoModifier && untouchedInsert) {
        GridOperation op(model_);
        ds->cancel();
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && ds->isEditing()) {
        GridOperation op(model_);
        ds->cancel();
        return true;
    }
    return false;
}

bool DataGrid::deleteCurrent()
{
    db::Dataset *ds = dataset();
    if (!ds || ds->isEmpty())
        return false;
    if ((options_ & GridOption::ConfirmDelete)
        && !gc::hooks::askDestructive(QStringLiteral("Supprimer l'enregistrement ?")))
        return false;
    GridOperation op(model_);
    bool ok = false;
    gc::hooks::guarded([&] {
        if (ds->state() == db::DatasetState::Insert) {
            ds->cancel();
            ok = true;
        } else {
            ok = ds->deleteRecord();
        }
    });
    return ok;
}

bool DataGrid::within(QWidget *w) const { return w && (w == this || isAncestorOf(w)); }

void DataGrid::onFocusChanged(QWidget *old, QWidget *now)
{
    if (!(options_ & GridOption::CancelOnExit) || !within(old) || !now || within(now))
        return;
    db::Dataset *ds = dataset();
    if (ds && ds->state() == db::DatasetState::Insert && insertArmed_ && !ds->modified()) {
        GridOperation op(model_);
        ds->cancel();
    }
}

void DataGrid::editButtonClicked()
{
    gc::hooks::guarded([&] { onEditButtonClick(*this); });
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // The editor receives this key once the filter returns: it stays alive until then.
        EditorHold hold(static_cast<GridView *>(view_));
        bool handled = false;
        gc::hooks::guarded([&] { onKeyPress(*this, *ke, handled); });
        if (handled)
            return true;
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
        const int c = view_->currentIndex().column();
        if (c >= 0 && c < columnCount() && columns_[size_t(c)]->hasEditButton()
            && ((enter && (mods & Qt::ControlModifier))
                || (pickerCell(c) && mods == Qt::NoModifier && (enter || ke->key() == Qt::Key_F2)))) {
            editButtonClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::showEvent(QShowEvent *e)
{
    applyFixedColor();
    QWidget::showEvent(e);
    // The rows that came while it was hidden were counted as far as they were fetched.
    if (model_->rowCount() != countedRows(*this)) {
        model_->refreshAll();
        applyColumns();
    }
}

// ---- options

void DataGrid::setOptions(GridOptions o)
{
    options_ = o;
    applyOptions();
}

void DataGrid::setReadOnly(bool on)
{
    readOnly_ = on;
    applyOptions();
}

void DataGrid::applyOptions()
{
    view_->horizontalHeader()->setVisible(options_ & GridOption::Titles);
    view_->verticalHeader()->setVisible(options_ & GridOption::Indicator);
    view_->horizontalHeader()->setSectionResizeMode(options_ & GridOption::ColumnResize ? QHeaderView::Interactive
                                                                                        : QHeaderView::Fixed);
    view_->setShowGrid(options_ & GridOption::Lines);
    view_->setTabKeyNavigation(options_ & GridOption::Tabs);
    view_->setSelectionBehavior(options_ & GridOption::RowSelect ? QAbstractItemView::SelectRows
                                                                 : QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    const bool editable = (options_ & GridOption::Editing) && !readOnly_;
    view_->setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::SelectedClicked
                                    : QAbstractItemView::NoEditTriggers);
    if (!editable)
        static_cast<GridView *>(view_)->dropEditor();
    QPalette pal = view_->palette();
    const QPalette base = QApplication::palette(view_);
    if (options_ & GridOption::AlwaysShowSelection) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     base.color(QPalette::Inactive, QPalette::HighlightedText));
    }
    view_->setPalette(pal);
    view_->viewport()->update();
}

// ---- drawing

void DataGrid::setGridColor(const QColor &c)
{
    QPalette pal = view_->palette();
    pal.setColor(QPalette::Base, c);
    view_->setPalette(pal);
}

void DataGrid::applyFixedColor()
{
    applyTheme(view_->horizontalHeader());
    applyTheme(view_->verticalHeader());
}

void DataGrid::setSortMark(int column, std::optional<Qt::SortOrder> order)
{
    if (column < 0 || column >= columnCount())
        return;
    sortMarks_.resize(columns_.size());
    sortMarks_[size_t(column)] = order;
    QHeaderView *h = view_->horizontalHeader();
    int shown = -1;
    for (size_t i = 0; i < sortMarks_.size() && shown < 0; ++i)
        if (sortMarks_[i])
            shown = int(i);
    h->setSortIndicatorShown(shown >= 0);
    if (shown >= 0)
        h->setSortIndicator(shown, *sortMarks_[size_t(shown)]);
    // The column that carries the mark makes room for it.
    fitColumns(*this);
}

std::optional<Qt::SortOrder> DataGrid::sortMark(int column) const
{
    return column >= 0 && size_t(column) < sortMarks_.size() ? sortMarks_[size_t(column)] : std::nullopt;
}

void DataGrid::clearSortMarks()
{
    std::fill(sortMarks_.begin(), sortMarks_.end(), std::nullopt);
    view_->horizontalHeader()->setSortIndicatorShown(false);
}

void DataGrid::headerClicked(int section)
{
    db::Dataset *ds = dataset();
    if (filterBarVisible() && ds && ds->active() && section < columnCount()) {
        if (db::Field *f = columns_[size_t(section)]->field()) {
            GridOperation op(model_);
            gc::hooks::guarded([&] { ds->setIndexFieldNames(f->fieldName()); });
            clearSortMarks();
        }
        setSortMark(section, Qt::AscendingOrder);
        return;
    }
    // A click does not change the marks: code sets them.
    setSortMark(section, sortMark(section));
}

// ---- filter bar

bool DataGrid::filterBarVisible() const { return !filterBar_->isHidden(); }

void DataGrid::setFilterBarVisible(bool on)
{
    if (on == filterBarVisible())
        return;
    db::Dataset *ds = dataset();
    if (on) {
        if (ds && ds->active())
            saved_ = SavedOrder {ds->filter(), ds->filtered(), ds->filterCaseInsensitive(), ds->indexFieldNames()};
        QSignalBlocker block(filterColumn_);
        filterColumn_->clear();
        for (const auto &c : columns_)
            if (c->visible())
                filterColumn_->addItem(c->title(), c->index());
        const int at = filterColumn_->findData(selectedColumn_);
        filterColumn_->setCurrentIndex(at >= 0 ? at : 0);
        filterBar_->show();
        updateCount();
        return;
    }
    filterBar_->hide();
    {
        QSignalBlocker block(filterEdit_);
        filterEdit_->clear();
    }
    if (saved_ && ds && ds->active()) {
        const SavedOrder s = *saved_;
        GridOperation op(model_);
        gc::hooks::guarded([&] {
            ds->setFilterCaseInsensitive(s.caseInsensitive);
            ds->setFilter(s.filter);
            ds->setFiltered(s.filtered);
            ds->setIndexFieldNames(s.index);
        });
    }
    saved_.reset();
    clearSortMarks();
}

void DataGrid::applyFilterBar()
{
    db::Dataset *ds = dataset();
    if (!saved_ || !ds || !ds->active())
        return;
    const QString text = filterEdit_->text();
    const int colIndex = filterColumn_->currentData().toInt();
    db::Field *f = colIndex >= 0 && colIndex < columnCount() ? columns_[size_t(colIndex)]->field() : nullptr;
    QString cond;
    if (!text.isEmpty() && f) {
        if (f->dataType() == db::ValueType::String)
            cond = f->fieldName() + QStringLiteral(" = ")
                   + db::quoteFilterText(QLatin1Char('*') + text + QLatin1Char('*'));
        else
            cond = f->fieldName() + QStringLiteral(" = ") + db::quoteFilterText(text);
    }
    const bool keepBase = saved_->filtered && !saved_->filter.trimmed().isEmpty();
    QString full;
    if (keepBase && !cond.isEmpty())
        full = QStringLiteral("(%1) AND (%2)").arg(saved_->filter, cond);
    else
        full = keepBase ? saved_->filter : cond;
    GridOperation op(model_);
    try {
        ds->setFilterCaseInsensitive(cond.isEmpty() ? saved_->caseInsensitive : true);
        ds->setFilter(full);
        ds->setFiltered(!full.isEmpty());
    } catch (const db::Error &) {
        // a text that does not fit a number or date column filters nothing
    }
    updateCount();
}

void DataGrid::updateCount() { countLabel_->setText(QStringLiteral("%1 enregistrement(s)").arg(rows_.count())); }

} // namespace gc::ui
