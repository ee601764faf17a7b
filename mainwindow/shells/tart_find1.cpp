#include "mainwindow/shells/tart_find1.h"

#include <QVBoxLayout>

namespace gc::shells {

Tart_find1::Tart_find1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("art_find1"));
    auto *layout = new QVBoxLayout(this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    layout->addWidget(Edit2);
}

} // namespace gc::shells
