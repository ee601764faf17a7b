/*
 * Sets only the object name ANNEXE1, the key for finding this form.
 */
#include "mainwindow/shells/tannexe1.h"

#include <QVBoxLayout>

namespace gc::shells {

TANNEXE1::TANNEXE1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("ANNEXE1"));
}

} // namespace gc::shells
