/*
 * Creates an otherwise empty form that goes by the object name VENTES1.
 */
#include "mainwindow/shells/tventes1.h"

#include <QVBoxLayout>

namespace gc::shells {

TVENTES1::TVENTES1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("VENTES1"));
}

} // namespace gc::shells
