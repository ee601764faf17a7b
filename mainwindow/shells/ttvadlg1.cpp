/*
 * Creates an otherwise empty form that goes by the object name TvaDlg1.
 */
#include "mainwindow/shells/ttvadlg1.h"

#include <QVBoxLayout>

namespace gc::shells {

TTvaDlg1::TTvaDlg1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("TvaDlg1"));
}

} // namespace gc::shells
