/*
 * Builds a form with no controls of its own, findable as ACHATS1.
 */
#include "mainwindow/shells/tachats1.h"

#include <QVBoxLayout>

namespace gc::shells {

TACHATS1::TACHATS1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("ACHATS1"));
}

} // namespace gc::shells
