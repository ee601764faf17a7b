#pragma once
// "Importer depuis": the number dialog of the delivery-note list: the number of the sales invoice a
// new delivery note copies, or nothing for a blank note.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

namespace gc::documents {

class TNumB1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TNumB1(QWidget *parent = nullptr);
    ~TNumB1() override;

    QLineEdit *Edit2 = nullptr;       // "BL N° :"
    QPushButton *OkBtn = nullptr;     // "Ok (Entree)"
    QPushButton *CancelBtn = nullptr; // "Annuler (Esc)"
};

} // namespace gc::documents
