/*
 * Ties a dialog's two closing buttons to the edit state of one dataset, reached through a data
 * source that may be absent. Both paths end in setModalResult, so the base form's closing hook
 * still runs; only the accepting one can stop earlier, when postBound returns false.
 */
#include "platform/ui/dialogform.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/theme.h"

#include <QAbstractButton>

namespace gc::ui {

DialogForm::DialogForm(QWidget *parent, Qt::WindowFlags f) : Form(parent, f)
{
    // This occupies the onActivate hook, so code that puts another handler there loses both the
    // theme and the FormActivate call.
    onActivate = [this](Form &) {
        applyTheme(this);
        FormActivate();
    };
}

void DialogForm::setOkButton(QAbstractButton *button, int result)
{
    ok_ = button;
    okResult_ = result;
    setClickHandler(button, [this] { okClick(); });
    setEnterButton(button);
}

void DialogForm::setCancelButton(QAbstractButton *button, int result)
{
    cancel_ = button;
    cancelResult_ = result;
    setClickHandler(button, [this] { cancelClick(); });
    setEscButton(button);
}

bool DialogForm::postBound()
{
    db::Dataset *ds = bound_ ? bound_->dataset() : nullptr;
    if (!ds || !ds->isEditing())
        return true;
    // Starts false so that a post() that throws counts as failed.
    bool posted = false;
    gc::hooks::guarded([&] { posted = ds->post(); });
    return posted;
}

void DialogForm::cancelBound()
{
    db::Dataset *ds = bound_ ? bound_->dataset() : nullptr;
    if (ds && ds->isEditing())
        ds->cancel();
}

bool DialogForm::okClick()
{
    if (!postBound())
        return false;
    setModalResult(okResult_);
    return true;
}

void DialogForm::cancelClick()
{
    cancelBound();
    setModalResult(cancelResult_);
}

} // namespace gc::ui
