#include "mainwindow/shells/trp21.h"

#include <QVBoxLayout>

namespace gc::shells {

TRp21::TRp21(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("Rp21"));
    auto *layout = new QVBoxLayout(this);
    dt1 = new gc::ui::DatePicker(this);
    dt1->setObjectName(QStringLiteral("dt1"));
    layout->addWidget(dt1);
    dt2 = new gc::ui::DatePicker(this);
    dt2->setObjectName(QStringLiteral("dt2"));
    layout->addWidget(dt2);
}

} // namespace gc::shells
