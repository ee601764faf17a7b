/*
 * Creates an otherwise empty form that goes by the object name RegDlg1.
 */
#include "mainwindow/shells/tregdlg1.h"

#include <QVBoxLayout>

namespace gc::shells {

TRegDlg1::TRegDlg1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("RegDlg1"));
}

} // namespace gc::shells
