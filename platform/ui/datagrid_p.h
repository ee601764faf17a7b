#pragma once
// The grid's internal parts: the model over the dataset, the view and the cell editors.

#include "platform/ui/datagrid.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLineEdit>
#include <QStyledItemDelegate>

class QToolButton;

namespace gc::ui {

// For the length of a scope: `Begin` called on the object at construction, `End` at the end.
template <class T, void (T::*Begin)(), void (T::*End)()> class ScopedCall {
public:
    explicit ScopedCall(T *object) : object_(object) { (object_->*Begin)(); }
    ~ScopedCall() { (object_->*End)(); }
    ScopedCall(const ScopedCall &) = delete;
    ScopedCall &operator=(const ScopedCall &) = delete;

private:
    T *object_;
};

// A pick-list item "code=meaning" stores the code and shows the meaning; a plain item is both.
inline QString pickCode(const QString &item)
{
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? item : item.left(eq);
}
inline QString pickMeaning(const QString &item)
{
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? item : item.mid(eq + 1);
}

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(DataGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Operations of the grid: notifications that arrive meanwhile are applied once at the end.
    void beginOperation() { ++depth_; }
    void endOperation();
    void refreshAll();   // columns or source changed
    void rowsChanged();  // a nullptr data notification or a state change
    void fieldChanged(); // one field of the current row
    int cachedRows() const { return int(cache_.size()); }

private:
    struct Cell {
        QString text, edit;
        CellStyle style[2]; // normal, selected
    };
    using Row = std::vector<Cell>;
    Row readRow(int row) const; // the dataset's fields show `row`
    void fill(int row) const;
    const Cell *cell(int row, int column) const;
    void apply();

    DataGrid *grid_;
    mutable QHash<int, Row> cache_;
    mutable Row current_;
    mutable bool currentValid_ = false;
    int rows_ = 0;
    int columns_ = 0;
    int depth_ = 0;
    bool pendingRows_ = false;
    bool pendingField_ = false;
    bool pendingAll_ = false;
};

using GridOperation = ScopedCall<GridModel, &GridModel::beginOperation, &GridModel::endOperation>;

class GridView : public QTableView {
public:
    explicit GridView(DataGrid *grid);
    void dropEditor();       // closes an open editor without committing it
    void commitOpenEditor(); // gives an open editor's text to the field, then closes it
    void setEditor(QWidget *w) { editor_ = w; }
    QWidget *editor() const { return editor_; }

    // While an editor's text is being given to its field, or a key typed in it is being
    // handled, the editor is not destroyed: a refusal's message box takes the focus from it
    // (which asks to close it) and the code that was running still uses it. The close waits
    // until that code has returned.
    void holdEditor() { ++holds_; }
    void releaseEditor();

protected:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    DataGrid *grid_;
    QPointer<QWidget> editor_;
    int holds_ = 0;
    QList<QPointer<QWidget>> closing_; // editors whose close waits for the holds to end
};

using EditorHold = ScopedCall<GridView, &GridView::holdEditor, &GridView::releaseEditor>;

// The editor of a column with an ellipsis button.
class EllipsisEdit : public QLineEdit {
public:
    explicit EllipsisEdit(QWidget *parent);
    QToolButton *button() const { return button_; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QToolButton *button_;
};

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid *grid);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    DataGrid *grid_;
};

} // namespace gc::ui
