#include "mainwindow/shells/tart_tab1.h"

#include <QVBoxLayout>

namespace gc::shells {

TArt_Tab1::TArt_Tab1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("Art_Tab1"));
    auto *layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    layout->addWidget(Edit2);
}

} // namespace gc::shells
