// The cell editors' life cycle: the editor a column gets, the text it gives to its field, and
// its close, which waits while code that still uses it runs.

#include "platform/ui/datagrid.h"

#include "platform/db/notnull_p.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/datagrid_p.h"
#include "platform/ui/datalink.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <utility>

namespace gc::ui {

void GridView::dropEditor()
{
    if (editor_)
        closeEditor(editor_, QAbstractItemDelegate::NoHint);
}

void GridView::commitOpenEditor()
{
    if (editor_) {
        QWidget *e = editor_;
        EditorHold hold(this);
        commitData(e);
        if (editor_ == e)
            closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

void GridView::commitData(QWidget *editor)
{
    // A commit or close asked for an editor already closed (queued by the delegate before a
    // message box closed it) is dropped: that editor is gone.
    if (!editor || editor != editor_)
        return;
    EditorHold hold(this);
    QTableView::commitData(editor);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!editor || (editor != editor_ && !closing_.contains(editor)))
        return;
    if (holds_ > 0) {
        if (editor == editor_)
            editor_ = nullptr; // no longer the open editor: nothing commits it again
        if (!closing_.contains(editor))
            closing_.append(editor);
        // Hiding the focused editor would hand the focus on as a Tab does, moving the current
        // row under the code still writing to it: the view takes the focus first.
        if (editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        editor->hide();
        return;
    }
    closing_.removeAll(editor);
    if (editor == editor_)
        editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

void GridView::releaseEditor()
{
    if (--holds_ > 0)
        return;
    const QList<QPointer<QWidget>> pending = std::exchange(closing_, {});
    for (const QPointer<QWidget> &e : pending)
        if (e) {
            closing_.append(e);
            closeEditor(e, QAbstractItemDelegate::NoHint);
        }
}

EllipsisEdit::EllipsisEdit(QWidget *parent) : QLineEdit(parent), button_(new QToolButton(this))
{
    button_->setObjectName(QStringLiteral("editButton"));
    button_->setText(QStringLiteral("\u2026"));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
}

void EllipsisEdit::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    const int w = std::min(height(), 20);
    button_->setGeometry(width() - w, 0, w, height());
    setTextMargins(0, 0, w, 0);
}

GridDelegate::GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), grid_(grid) { }

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GridColumn &col = grid_->column(index.column());
    QWidget *editor;
    if (!col.pickList().isEmpty()) {
        auto *combo = new QComboBox(parent);
        for (const QString &item : col.pickList())
            combo->addItem(pickMeaning(item), pickCode(item));
        editor = combo;
    } else if (col.hasEditButton()) {
        auto *edit = new EllipsisEdit(parent);
        QObject::connect(edit->button(), &QToolButton::clicked, grid_, [g = grid_] { g->editButtonClicked(); });
        // A picker cell shows its button and takes no text.
        edit->setReadOnly(grid_->pickerCell(index.column()));
        editor = edit;
    } else {
        editor = new QLineEdit(parent);
    }
    editor->setObjectName(QStringLiteral("cellEditor"));
    editor->installEventFilter(grid_);
    static_cast<GridView *>(grid_->view())->setEditor(editor);
    Q_UNUSED(option);
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(combo->findData(text));
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(text);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentIndex() >= 0 ? combo->currentData().toString() : combo->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        if (!edit->isModified() || edit->isReadOnly())
            return; // nothing typed: the field is left as it is
        text = edit->text();
    }
    model->setData(index, text, Qt::EditRole);
}

void GridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    auto *view = static_cast<GridView *>(grid_->view());
    if (view->editor() == editor)
        view->setEditor(nullptr);
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool DataGrid::commitCell(int row, int column, const QString &text)
{
    GridOperation op(model_);
    db::Dataset *ds = dataset();
    // The row is the dataset's current one, asked again here: an editor never writes elsewhere.
    if (!canEditCell(column) || !ds || row != rows_.current())
        return false;
    db::Field *f = columns_[size_t(column)]->field();
    if (!ds->isEditing() && text == f->editText())
        return true;
    // A refusal names what the user sees over the cell, the column's title, not the field.
    CaptionedField named(f, columns_[size_t(column)]->title());
    const bool ok = startEdit(dataSource()) && gc::hooks::guarded([&] {
                        db::checkTypedText(*f, text);
                        f->setAsString(text);
                    });
    lastCommitFailed_ = !ok;
    return ok;
}

bool DataGrid::isTyping() const
{
    const auto *v = static_cast<const GridView *>(view_);
    return v->editor() && v->editor()->isVisible();
}

bool DataGrid::commitEdit()
{
    auto *v = static_cast<GridView *>(view_);
    if (!v->editor())
        return true;
    lastCommitFailed_ = false;
    v->commitOpenEditor();
    return !lastCommitFailed_;
}

} // namespace gc::ui
