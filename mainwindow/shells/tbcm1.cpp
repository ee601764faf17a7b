/*
 * Gives a form without added controls the lookup name BCM1.
 */
#include "mainwindow/shells/tbcm1.h"

#include <QVBoxLayout>

namespace gc::shells {

TBCM1::TBCM1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("BCM1"));
}

} // namespace gc::shells
