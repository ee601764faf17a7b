#include "mainwindow/shells/ttiers_find1.h"

#include <QVBoxLayout>

namespace gc::shells {

TTIERS_FIND1::TTIERS_FIND1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("TIERS_FIND1"));
    auto *layout = new QVBoxLayout(this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    layout->addWidget(Edit2);
}

} // namespace gc::shells
