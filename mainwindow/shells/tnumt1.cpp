/*
 * Creates an otherwise empty form that goes by the object name NumT1.
 */
#include "mainwindow/shells/tnumt1.h"

#include <QVBoxLayout>

namespace gc::shells {

TNumT1::TNumT1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("NumT1"));
}

} // namespace gc::shells
