/*
 * Creates an otherwise empty form that goes by the object name FM_TAB1.
 */
#include "mainwindow/shells/tfm_tab1.h"

#include <QVBoxLayout>

namespace gc::shells {

TFM_TAB1::TFM_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("FM_TAB1"));
}

} // namespace gc::shells
