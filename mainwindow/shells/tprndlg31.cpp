#include "mainwindow/shells/tprndlg31.h"

#include <QVBoxLayout>

namespace gc::shells {

TPrnDlg31::TPrnDlg31(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("PrnDlg31"));
    setWindowTitle(QStringLiteral("IMPRESSION"));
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
    ETR = new QCheckBox(this);
    ETR->setObjectName(QStringLiteral("ETR"));
    layout->addWidget(ETR);
    ETRD = new QCheckBox(this);
    ETRD->setObjectName(QStringLiteral("ETRD"));
    layout->addWidget(ETRD);
    CHR = new QCheckBox(this);
    CHR->setObjectName(QStringLiteral("CHR"));
    layout->addWidget(CHR);
    Benif = new QCheckBox(this);
    Benif->setObjectName(QStringLiteral("Benif"));
    layout->addWidget(Benif);
    RP = new QCheckBox(this);
    RP->setObjectName(QStringLiteral("RP"));
    layout->addWidget(RP);
}

} // namespace gc::shells
