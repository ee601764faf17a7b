/*
 * Creates an otherwise empty form that goes by the object name FM_FIND1.
 */
#include "mainwindow/shells/tfm_find1.h"

#include <QVBoxLayout>

namespace gc::shells {

TFM_FIND1::TFM_FIND1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("FM_FIND1"));
}

} // namespace gc::shells
