#pragma once
// Construction helpers shared by the placeholder screens: each screen is a column of named
// controls, found by callers with findChild.

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace gc::shells {

// Names the form and gives it the column its controls are added to.
inline QVBoxLayout *shellLayout(QWidget *form, const char *objectName)
{
    form->setObjectName(QString::fromLatin1(objectName));
    return new QVBoxLayout(form);
}

// Creates a control of the form owning `layout`, names it and adds it at the bottom of the column.
template <class W>
W *addNamed(QVBoxLayout *layout, const char *objectName)
{
    auto *w = new W(layout->parentWidget());
    w->setObjectName(QString::fromLatin1(objectName));
    layout->addWidget(w);
    return w;
}

} // namespace gc::shells
