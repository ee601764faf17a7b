/*
 * Ties a control to one field of a data source and carries values between them. Source signals
 * arrive through the connections made in bind() and leave as dataChanged, on which the control
 * reads its field again. In the other direction edit() opens the row, then writeText() or
 * writeValue() assigns inside guarded(), with the field briefly labelled by the caption that
 * boxCaption() finds. When the dataset is about to post, onAboutToPost() makes the registered
 * control commit and refuses the post if it cannot.
 */
#include "platform/ui/datalink.h"

#include "platform/db/notnull_p.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <optional>

namespace gc::ui {

FieldLink::FieldLink(QObject *parent) : QObject(parent) { }

void FieldLink::bind(db::DataSource *source, const QString &fieldName)
{
    fieldName_ = fieldName;
    // The old source's connections must go first, or its signals would keep reaching this link. A
    // bind that changes only the field name keeps them.
    if (source_ != source) {
        disconnect(dataConn_);
        disconnect(stateConn_);
        disconnect(postConn_);
        source_ = source;
        if (source) {
            dataConn_ = connect(source, &db::DataSource::dataChanged, this, &FieldLink::onData);
            postConn_ = connect(source, &db::DataSource::aboutToPost, this, &FieldLink::onAboutToPost);
            stateConn_ = connect(source, &db::DataSource::stateChanged, this, &FieldLink::stateChanged);
        }
    }
    Q_EMIT stateChanged();
    Q_EMIT dataChanged();
}

void FieldLink::setDataSource(db::DataSource *source) { bind(source, fieldName_); }
void FieldLink::setFieldName(const QString &name) { bind(source_, name); }

db::Dataset *FieldLink::dataset() const { return source_ ? source_->dataset() : nullptr; }

// The lookup runs at each call, so a new name, a close or another source takes effect without any
// cached pointer to reset.
db::Field *FieldLink::field() const
{
    db::Dataset *ds = dataset();
    if (!ds || !ds->active() || fieldName_.isEmpty())
        return nullptr;
    return ds->findField(fieldName_);
}

bool FieldLink::editing() const
{
    db::Dataset *ds = dataset();
    return ds && ds->isEditing();
}

bool FieldLink::canModify() const
{
    db::Field *f = field();
    if (!f || f->readOnly() || f->kind() == db::FieldKind::Lookup)
        return false;
    // source_ is not null here, because field() can only find a field through it.
    return editing() || source_->autoEdit();
}

bool FieldLink::edit() { return canModify() && startEdit(source_); }

bool startEdit(db::DataSource *source)
{
    db::Dataset *ds = source ? source->dataset() : nullptr;
    if (!ds || !ds->active())
        return false;
    // Tested before autoEdit(): a row already in edit accepts changes even when the source does
    // not start edits by itself.
    if (ds->isEditing())
        return true;
    if (!source->autoEdit())
        return false;
    bool ok = false;
    gc::hooks::guarded([&] { ok = ds->isEmpty() ? ds->insert() : ds->edit(); });
    return ok && ds->isEditing();
}

namespace {

QString cleanCaption(QString t)
{
    t.remove(u'&');
    t = t.simplified();
    // "&Montant :" has become "Montant :" by now and ends as "Montant". The loop also takes off
    // repeated colons.
    while (t.endsWith(u':'))
        t = t.chopped(1).trimmed();
    return t;
}

QString labelText(QLayoutItem *item)
{
    const auto *l = item ? qobject_cast<const QLabel *>(item->widget()) : nullptr;
    return l ? l->text() : QString();
}

// A label, or a check box's text, that names what follows it on its row.
QString rowCaption(QLayoutItem *item)
{
    QWidget *w = item ? item->widget() : nullptr;
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return {};
}

// The caption left of `box` in `layout` or in one of its nested layouts; nothing when `box` is
// not there.
std::optional<QString> captionInLayout(QLayout *layout, const QWidget *box)
{
    if (!layout)
        return std::nullopt;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == box) {
            if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
                int row, col, rs, cs;
                grid->getItemPosition(i, &row, &col, &rs, &cs);
                // The nearest caption to the left: a second box of a row (the amount with taxes
                // beside the amount) takes the row's caption.
                for (int c = col - 1; c >= 0; --c)
                    if (const QString t = rowCaption(grid->itemAtPosition(row, c)); !t.isEmpty())
                        return t;
                // An empty string means the box is here without a caption, which ends the search;
                // nullopt would let the callers go on to other layouts.
                return QString();
            }
            if (auto *form = qobject_cast<QFormLayout *>(layout)) {
                const auto *l = qobject_cast<const QLabel *>(form->labelForField(const_cast<QWidget *>(box)));
                return l ? l->text() : QString();
            }
            if (qobject_cast<QBoxLayout *>(layout))
                return i > 0 ? labelText(layout->itemAt(i - 1)) : QString();
            return QString();
        }
        if (auto inner = captionInLayout(item->layout(), box))
            return inner;
    }
    return std::nullopt;
}

} // namespace

QString boxCaption(const QWidget *box)
{
    if (!box)
        return {};
    if (auto *b = qobject_cast<const QAbstractButton *>(box))
        return cleanCaption(b->text());
    if (auto *g = qobject_cast<const QGroupBox *>(box))
        return cleanCaption(g->title());
    // An explicit buddy wins over position, and its label may sit anywhere in the window.
    for (const QLabel *l : box->window()->findChildren<QLabel *>())
        if (l->buddy() == box)
            return cleanCaption(l->text());
    const auto caption = box->parentWidget() ? captionInLayout(box->parentWidget()->layout(), box) : std::nullopt;
    return caption ? cleanCaption(*caption) : QString();
}

CaptionedField::CaptionedField(db::Field *f, const QString &caption)
{
    if (!f || caption.isEmpty())
        return;
    f_ = f;
    saved_ = f->displayLabel();
    f->setDisplayLabel(caption);
}

CaptionedField::~CaptionedField()
{
    if (f_)
        f_->setDisplayLabel(saved_ == f_->fieldName() ? QString() : saved_);
}

QWidget *FieldLink::box() const
{
    // BoundControl does not derive from QWidget, so only a dynamic cast can get from one to the
    // other.
    if (auto *w = dynamic_cast<QWidget *>(control_))
        return w;
    return qobject_cast<QWidget *>(parent());
}

bool FieldLink::writeText(const QString &text)
{
    db::Field *f = field();
    if (!f)
        return true;
    // Must outlive the guarded call, since a refusal is worded while the field carries this
    // caption.
    CaptionedField named(f, boxCaption(box()));
    return gc::hooks::guarded([&] {
        db::checkTypedText(*f, text);
        f->setAsString(text);
    });
}

bool FieldLink::writeValue(const db::Value &v)
{
    db::Field *f = field();
    if (!f)
        return true;
    CaptionedField named(f, boxCaption(box()));
    return gc::hooks::guarded([&] { f->setValue(v); });
}

void FieldLink::onData(db::Field *f)
{
    // A null field stands for a change not limited to one field, so it is passed on as well.
    if (!f || f == field())
        Q_EMIT dataChanged();
}

void FieldLink::onAboutToPost()
{
    // flushing_ stops a post started from inside commitEdit() from committing the same control
    // again.
    if (!control_ || flushing_)
        return;
    flushing_ = true;
    db::RestoreOnExit done([this] { flushing_ = false; });
    if (!control_->commitEdit() && source_)
        source_->refusePost();
}

bool flushFocusedEdit()
{
    // The focus may sit on a child of the control, so the walk goes up from there and ends at the
    // first BoundControl or at the window.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *b = dynamic_cast<BoundControl *>(w))
            return b->commitEdit();
        if (w->isWindow())
            break;
    }
    return true;
}

bool trySetFocus(QWidget *w)
{
    // isVisibleTo() the window is true for a widget whose window is not shown yet, but false for
    // one on a hidden page.
    if (!w || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(w->window()))
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace gc::ui
