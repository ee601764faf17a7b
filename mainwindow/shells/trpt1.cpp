#include "mainwindow/shells/trpt1.h"

#include <QVBoxLayout>

namespace gc::shells {

Trpt1::Trpt1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("rpt1"));
    setWindowTitle(QStringLiteral("Periode :"));
    auto *layout = new QVBoxLayout(this);
    dt1 = new gc::ui::DatePicker(this);
    dt1->setObjectName(QStringLiteral("dt1"));
    layout->addWidget(dt1);
    dt2 = new gc::ui::DatePicker(this);
    dt2->setObjectName(QStringLiteral("dt2"));
    layout->addWidget(dt2);
    cdt = new QCheckBox(this);
    cdt->setObjectName(QStringLiteral("cdt"));
    layout->addWidget(cdt);
    LIV = new gc::ui::DBRadioGroup(this);
    LIV->setObjectName(QStringLiteral("LIV"));
    layout->addWidget(LIV);
    FACT = new gc::ui::DBRadioGroup(this);
    FACT->setObjectName(QStringLiteral("FACT"));
    layout->addWidget(FACT);
    VERS = new QCheckBox(this);
    VERS->setObjectName(QStringLiteral("VERS"));
    layout->addWidget(VERS);
    mt = new QComboBox(this);
    mt->setObjectName(QStringLiteral("mt"));
    layout->addWidget(mt);
}

} // namespace gc::shells
