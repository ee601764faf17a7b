/*
 * Builds a small modal form in code: a title, one text field, an OK button and a Cancel button.
 * The typed text stays in Edit2, neither checked nor converted here, and the modal result tells OK
 * from Cancel, so Edit2 has a meaning only after an Ok result.
 */
#include "documents/delivery_notes/tnumb1.h"

#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gc::documents {

TNumB1::TNumB1(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("NumB1"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Importer depuis "), this);
    title->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(title);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("BL N° :"), this);
    label->setObjectName(QStringLiteral("Label2"));
    row->addWidget(label);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    row->addWidget(Edit2);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    OkBtn = new QPushButton(QStringLiteral("Ok (Entree)"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Annuler (Esc)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    OkBtn->setDefault(true);
    // Enter and Esc are tied to the same two buttons that carry the modal results, so the keyboard
    // and the mouse end the dialog in the same way.
    setEnterButton(OkBtn);
    setEscButton(CancelBtn);
    setButtonResult(OkBtn, gc::ui::ModalResult::Ok);
    setButtonResult(CancelBtn, gc::ui::ModalResult::Cancel);
    onActivate = [this](gc::ui::Form &) { gc::ui::applyTheme(this); };
}

TNumB1::~TNumB1() = default;

} // namespace gc::documents
