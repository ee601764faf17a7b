#pragma once
// The data grid: the rows of a dataset in a table, one column per chosen field.
//
// The grid keeps no copy of the rows: it reads the visible ones through DatasetRows, so a
// dataset of 100,000 rows shows at once. The grid's current row is the dataset's current row.
// Typed text reaches the field through its text conversion (a refused text is shown and the
// row stays in edit); repainting after an operation waits until the outermost one is over.

#include "platform/db/handlers.h"
#include "platform/ui/datalink.h"
#include "platform/ui/datasetrows.h"

#include <QColor>
#include <QFlags>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
#include <QMenu>

namespace gc::ui {

class DataGrid;
class GridModel;
class GridView;

enum class GridOption : unsigned {
    Editing = 1u << 0,   // cells can be edited
    Titles = 1u << 1,    // column titles
    Indicator = 1u << 2, // the row indicator at the left
    ColumnResize = 1u << 3,
    Lines = 1u << 4,               // cell lines
    Tabs = 1u << 5,                // Tab moves between columns
    ConfirmDelete = 1u << 6,       // Ctrl+Del asks before deleting
    CancelOnExit = 1u << 7,        // leaving the grid drops a new row nobody typed in
    RowSelect = 1u << 8,           // the whole row is selected
    AlwaysShowSelection = 1u << 9, // the selection shows even without the focus
};
Q_DECLARE_FLAGS(GridOptions, GridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridOptions)

// The two option sets the screens switch between.
GridOptions editingOptions();
GridOptions consultationOptions();

class GridColumn {
public:
    int index() const { return index_; }
    const QString &fieldName() const { return fieldName_; }
    void setFieldName(const QString &name); // rebinds the column to another field
    db::Field *field() const;
    QString title() const; // the field's DisplayLabel unless set
    void setTitle(const QString &t);
    int width() const { return width_; }
    void setWidth(int w);
    Qt::Alignment alignment() const; // right for numbers unless set
    void setAlignment(Qt::Alignment a);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    const QString &format() const { return format_; } // number mask; empty: the field's DisplayFormat
    void setFormat(const QString &mask);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    QColor color() const { return color_; } // background; invalid: the grid's
    void setColor(const QColor &c);
    const QStringList &pickList() const { return pickList_; }
    void setPickList(const QStringList &items);
    bool hasEditButton() const { return editButton_; } // an ellipsis button in the editor
    void setEditButton(bool on);
    // As wide as the widest text its rows show (its title at least), fitted again as the rows
    // change, and never narrower: for the amounts of a grid of few rows (a ticket's lines).
    bool fitsContent() const { return fitsContent_; }
    void setFitsContent(bool on);

private:
    friend class DataGrid;
    GridColumn(DataGrid *grid, int index, const QString &field) : grid_(grid), index_(index), fieldName_(field) { }
    void changed();
    DataGrid *grid_;
    int index_;
    QString fieldName_;
    QString title_;
    int width_ = -1;
    Qt::Alignment alignment_;
    bool visible_ = true;
    QString format_;
    bool readOnly_ = false;
    QColor color_;
    QStringList pickList_;
    bool editButton_ = false;
    bool fitsContent_ = false;
};

// What a cell-drawing handler is given: the dataset stands on the cell's row.
struct CellInfo {
    DataGrid &grid;
    const db::Dataset &dataset;
    int row;
    int column;
    const GridColumn &col;
    bool selected;
};
struct CellStyle {
    QColor background; // invalid: the default
    QColor foreground;
    bool bold = false;
    std::optional<QString> text; // set: shown in place of the field's text
};

class DataGrid : public QWidget, public BoundControl {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSource(db::DataSource *source); // can change at run time
    db::DataSource *dataSource() const { return rows_.dataSource(); }
    db::Dataset *dataset() const { return rows_.dataset(); }
    QTableView *view() const;
    QAbstractItemModel *model() const;

    // ---- Columns ----
    // Without declared columns the grid shows every field of the open dataset.
    GridColumn &addColumn(const QString &fieldName);
    void setColumns(const QStringList &fieldNames);
    int columnCount() const { return int(columns_.size()); }
    GridColumn &column(int index); // UsageError when out of range
    GridColumn *columnByField(const QString &fieldName);

    // ---- Selected column ----
    int selectedIndex() const { return selectedColumn_; }
    void setSelectedIndex(int column); // fires onColEnter when it changes
    db::Handler<DataGrid &> onColEnter;

    // ---- Options ----
    void setOptions(GridOptions o);
    GridOptions options() const { return options_; }
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    bool canEditCell(int column) const;
    // A cell nobody types in whose column has an edit button: its picker is the way in. The
    // editor shows the button without taking text; F2, Enter, Ctrl+Enter and a double-click
    // open the picker (onEditButtonClick).
    bool pickerCell(int column) const;

    // ---- Drawing ----
    db::Handler<const CellInfo &, CellStyle &> onDrawCell;
    void setGridColor(const QColor &c); // background of the whole grid
    void applyFixedColor();             // title and indicator cells in the theme colour
    // Sort marks shown in the titles, set by code (the dataset's order is not touched).
    void setSortMark(int column, std::optional<Qt::SortOrder> order);
    std::optional<Qt::SortOrder> sortMark(int column) const;
    void clearSortMarks();

    // ---- Filter bar: local order, "contains" filter, record count ----
    void setFilterBarVisible(bool on);
    bool filterBarVisible() const;
    void toggleFilterBar() { setFilterBarVisible(!filterBarVisible()); }
    QLineEdit *filterEdit() const { return filterEdit_; }
    QComboBox *filterColumn() const { return filterColumn_; }
    QLabel *recordCountLabel() const { return countLabel_; }

    // ---- Mouse and keys ----
    db::Handler<DataGrid &> onDoubleClick;
    void setPopupMenu(QMenu *menu) { popup_ = menu; }
    QMenu *popupMenu() const { return popup_; }
    // Every key typed in the grid or its editor; set `handled` to consume it.
    db::Handler<DataGrid &, QKeyEvent &, bool &> onKeyPress;
    // The ellipsis button of an editor (or Ctrl+Enter in it) on a column that has one; on a
    // picker cell, also F2, Enter and a double-click.
    db::Handler<DataGrid &> onEditButtonClick;

    bool commitEdit() override;
    // A cell's editor is open: a key typed now is a character of its text.
    bool isTyping() const;

    // ---- Used by the grid's own parts ----
    const std::vector<std::unique_ptr<GridColumn>> &columns() const { return columns_; }
    DatasetRows &rows() { return rows_; }
    bool commitCell(int row, int column, const QString &text);
    void viewMoved(const QModelIndex &current, const QModelIndex &previous);
    bool keyFromView(QKeyEvent *e);
    void columnChanged(int index);
    void editButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    friend class GridModel;
    friend class GridView;
    void rebuildDefaultColumns();
    void applyColumns();
    void applyOptions();
    void syncFromDataset();
    void onState();
    void onFocusChanged(QWidget *old, QWidget *now);
    bool deleteCurrent();
    void applyFilterBar();
    void updateCount();
    void headerClicked(int section);
    void fireColEnter();
    bool within(QWidget *w) const;

    DatasetRows rows_;
    GridModel *model_ = nullptr;
    GridView *view_ = nullptr;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    bool defaultColumns_ = true;
    int selectedColumn_ = 0;
    GridOptions options_;
    bool readOnly_ = false;
    std::vector<std::optional<Qt::SortOrder>> sortMarks_;
    QPointer<QMenu> popup_;
    int syncing_ = 0;
    bool wasActive_ = false;
    bool lastCommitFailed_ = false;
    // the new row dropped by CancelOnExit when nothing was typed in it (Dataset::modified)
    bool insertArmed_ = false;
    // filter bar
    QWidget *filterBar_ = nullptr;
    QLineEdit *filterEdit_ = nullptr;
    QComboBox *filterColumn_ = nullptr;
    QLabel *countLabel_ = nullptr;
    struct SavedOrder {
        QString filter;
        bool filtered = false;
        bool caseInsensitive = false;
        QString index;
    };
    std::optional<SavedOrder> saved_;
};

} // namespace gc::ui
