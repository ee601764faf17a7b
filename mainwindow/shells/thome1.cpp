/*
 * Creates an otherwise empty form that goes by the object name Home1.
 */
#include "mainwindow/shells/thome1.h"

#include <QVBoxLayout>

namespace gc::shells {

THome1::THome1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("Home1"));
}

} // namespace gc::shells
