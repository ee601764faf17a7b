/*
 * Leaves the form bare apart from its object name, BLV1.
 */
#include "mainwindow/shells/tblv1.h"

#include <QVBoxLayout>

namespace gc::shells {

TBLV1::TBLV1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("BLV1"));
}

} // namespace gc::shells
