#pragma once
// The base of the small modal dialogs.
//
//   class TFoo1 : public gc::ui::DialogForm {
//       TFoo1() { ui->setupUi(this); setOkButton(ui->OKBtn); setCancelButton(ui->AnnulBtn);
//                 setBoundSource(&Data1().S_FOO); }
//       void FormActivate() override { ... }   // after the theme is painted
//   };
//   if (foo.showModal() == ModalResult::Ok) ...
//
// - The Ok button is the Enter button: it posts the bound dataset when it is being inserted or
//   edited and closes with its result (1 unless given); a post that fails or is refused keeps
//   the dialog open with the row in edit, the error shown.
// - The Cancel button is the Esc button: it cancels the pending changes of the bound dataset
//   and closes with its result (2 unless given). Other buttons may close with any result
//   (setButtonResult, e.g. ModalResult::PrintDirect for a print without preview).
// - At each activation the dialog paints itself with the theme colour, then FormActivate runs.
// - component<T>(name) finds a control of the dialog by its objectName.

#include "platform/db/errors.h"
#include "platform/ui/form.h"

#include <QPointer>

namespace gc::ui {

class DialogForm : public Form {
    Q_OBJECT
public:
    explicit DialogForm(QWidget *parent = nullptr, Qt::WindowFlags f = {});

    // The dataset the Ok and Cancel buttons post and cancel (nullptr: none).
    void setBoundSource(db::DataSource *source) { bound_ = source; }
    db::DataSource *boundSource() const { return bound_; }

    void setOkButton(QAbstractButton *button, int result = ModalResult::Ok);
    void setCancelButton(QAbstractButton *button, int result = ModalResult::Cancel);
    QAbstractButton *okButton() const { return ok_; }
    QAbstractButton *cancelButton() const { return cancel_; }

    // What the two buttons run. okClick returns false when the post failed (the dialog stays).
    bool okClick();
    void cancelClick();

    // Posts (or cancels) the bound dataset when it is being edited; false when the post failed.
    bool postBound();
    void cancelBound();

    // Run at each activation, after the theme is painted.
    virtual void FormActivate() { }

    // UsageError when the dialog has no such control.
    template <class T = QWidget> T *component(const QString &name) const
    {
        T *w = findChild<T *>(name);
        if (!w)
            throw db::UsageError(QStringLiteral("%1 : composant « %2 » introuvable").arg(objectName(), name));
        return w;
    }

private:
    QPointer<db::DataSource> bound_;
    QPointer<QAbstractButton> ok_, cancel_;
    int okResult_ = ModalResult::Ok;
    int cancelResult_ = ModalResult::Cancel;
};

} // namespace gc::ui
