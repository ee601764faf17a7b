#include "mainwindow/shells/tnumb1.h"

#include <QVBoxLayout>

namespace gc::shells {

TNumB1::TNumB1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("NumB1"));
    auto *layout = new QVBoxLayout(this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    layout->addWidget(Edit2);
}

} // namespace gc::shells
