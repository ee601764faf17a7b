#include "mainwindow/shells/trp1.h"

#include <QVBoxLayout>

namespace gc::shells {

TRp1::TRp1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("Rp1"));
    auto *layout = new QVBoxLayout(this);
    dt1 = new gc::ui::DatePicker(this);
    dt1->setObjectName(QStringLiteral("dt1"));
    layout->addWidget(dt1);
}

} // namespace gc::shells
