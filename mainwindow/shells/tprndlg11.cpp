#include "mainwindow/shells/tprndlg11.h"

#include <QVBoxLayout>

namespace gc::shells {

TPrnDlg11::TPrnDlg11(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("PrnDlg11"));
    auto *layout = new QVBoxLayout(this);
    PrButton = new QPushButton(this);
    PrButton->setObjectName(QStringLiteral("PrButton"));
    layout->addWidget(PrButton);
}

} // namespace gc::shells
