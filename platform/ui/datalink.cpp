#include "platform/ui/datalink.h"

#include "platform/db/notnull_p.h"

#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QWidget>

namespace gc::ui {

FieldLink::FieldLink(QObject *parent) : QObject(parent) {}

void FieldLink::bind(db::DataSource *source, const QString &fieldName)
{
    fieldName_ = fieldName;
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
    return editing() || source_->autoEdit();
}

bool FieldLink::edit()
{
    return canModify() && startEdit(source_);
}

bool startEdit(db::DataSource *source)
{
    db::Dataset *ds = source ? source->dataset() : nullptr;
    if (!ds || !ds->active())
        return false;
    if (ds->isEditing())
        return true;
    if (!source->autoEdit())
        return false;
    bool ok = false;
    guarded([&] { ok = ds->isEmpty() ? ds->insert() : ds->edit(); });
    return ok && ds->isEditing();
}

bool FieldLink::writeText(const QString &text)
{
    db::Field *f = field();
    if (!f)
        return true;
    return guarded([&] {
        db::checkTypedText(*f, text);
        f->setAsString(text);
    });
}

bool FieldLink::writeValue(const db::Value &v)
{
    db::Field *f = field();
    if (!f)
        return true;
    return guarded([&] { f->setValue(v); });
}

void FieldLink::onData(db::Field *f)
{
    if (!f || f == field())
        Q_EMIT dataChanged();
}

void FieldLink::onAboutToPost()
{
    if (!control_ || flushing_)
        return;
    flushing_ = true;
    db::RestoreOnExit done([this] { flushing_ = false; });
    if (!control_->commitEdit() && source_)
        source_->refusePost();
}

bool flushFocusedEdit()
{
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
    if (!w || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(w->window()))
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace gc::ui
