/*
 * Creates an otherwise empty form that goes by the object name PrnDlg21.
 */
#include "mainwindow/shells/tprndlg21.h"

#include <QVBoxLayout>

namespace gc::shells {

TPrnDlg21::TPrnDlg21(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("PrnDlg21"));
}

} // namespace gc::shells
