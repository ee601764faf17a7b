/*
 * Walks the descendants of a widget at any depth, not the widget itself, and picks the bind call
 * by class. A widget that names a field but has none of the five handled classes, such as a
 * DBRadioGroup, is passed over silently.
 */
#include "platform/ui/fieldbinder.h"

#include "platform/ui/dbcontrols.h"

#include <QWidget>

namespace gc::ui {

void bindFieldControls(QWidget &root, gc::db::DataSource *source, const std::function<void(DBLookupCombo &)> &lookup)
{
    for (QWidget *w : root.findChildren<QWidget *>()) {
        const QString field = w->property("field").toString();
        if (field.isEmpty())
            continue;
        if (auto *e = qobject_cast<DBEdit *>(w)) {
            // An absent or unknown kind leaves the edit's present kind unchanged.
            const QString kind = w->property("kind").toString();
            if (kind == QLatin1String("date"))
                e->setKind(DBEdit::Kind::Date);
            else if (kind == QLatin1String("time"))
                e->setKind(DBEdit::Kind::Time);
            else if (kind == QLatin1String("number"))
                e->setKind(DBEdit::Kind::Number);
            e->bind(source, field);
        } else if (auto *c = qobject_cast<DBCheckBox *>(w))
            c->bind(source, field);
        else if (auto *l = qobject_cast<DBLookupCombo *>(w)) {
            // Bound first, so the callback receives a combo whose link is already set.
            l->bind(source, field);
            if (lookup)
                lookup(*l);
        } else if (auto *m = qobject_cast<DBMemo *>(w))
            m->bind(source, field);
        else if (auto *d = qobject_cast<DBLabel *>(w))
            d->bind(source, field);
    }
}

} // namespace gc::ui
