/*
 * Creates an otherwise empty form that goes by the object name PROFS1.
 */
#include "mainwindow/shells/tprofs1.h"

#include <QVBoxLayout>

namespace gc::shells {

TPROFS1::TPROFS1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("PROFS1"));
}

} // namespace gc::shells
