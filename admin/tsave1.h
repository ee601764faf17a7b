#pragma once
// "Sauvegarde Des Données", the archive of a year: the folder database as it stands, written
// through the engine into <program folder>/<year>/GC<id>/GESTION.FDB, ready to be opened as a past
// year.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;
namespace Ui {
class Tsave1;
}

namespace gc::admin {

class Tsave1 : public gc::ui::Form {
    Q_OBJECT
public:
    enum class Outcome { Cancelled, Written, Kept, Failed };

    explicit Tsave1(QWidget *parent = nullptr);
    ~Tsave1() override;

    QLineEdit *Archi() const;
    QPushButton *BitBtn1() const; // "Ok (Entree)"
    QPushButton *BitBtn2() const; // "Annuler (Esc)"

    void FormCreate();
    void FormActivate();
    void BitBtn1Click();

    // What the dialog did: nothing (cancelled), the archive written, an existing archive kept
    // (the user declined to overwrite it), or a failure (already reported).
    Outcome outcome() const { return outcome_; }
    // The archive file of the last OK.
    const QString &target() const { return target_; }

private:
    Ui::Tsave1 *ui;
    QString programFolder_;
    QString target_;
    Outcome outcome_ = Outcome::Cancelled;
};

} // namespace gc::admin
