#pragma once
// "Archives", opening a past year: the whole program switches to the year's archive database until
// the quit button, captioned "R e t o u r", brings the current year back.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;
namespace Ui {
class TArchives1;
}

namespace gc::admin {

class TArchives1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TArchives1(QWidget *parent = nullptr);
    ~TArchives1() override;

    QLineEdit *Archi() const;
    QPushButton *ToolButton1() const; // "Ok (Entree)"
    QPushButton *ToolButton2() const; // "Annuler (Esc)"

    void FormActivate();
    void ToolButton1Click();

private:
    Ui::TArchives1 *ui;
};

} // namespace gc::admin
