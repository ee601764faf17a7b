#include "mainwindow/shells/tdeta_tab1.h"

#include <QVBoxLayout>

namespace gc::shells {

TDETA_TAB1::TDETA_TAB1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("DETA_TAB1"));
    auto *layout = new QVBoxLayout(this);
    CodeBarre = new QLineEdit(this);
    CodeBarre->setObjectName(QStringLiteral("CodeBarre"));
    layout->addWidget(CodeBarre);
    NouvBtn = new QPushButton(this);
    NouvBtn->setObjectName(QStringLiteral("NouvBtn"));
    layout->addWidget(NouvBtn);
}

} // namespace gc::shells
