/*
 * Edits the DESIGN2 field of the current line in a modal form and settles the change before
 * returning. The edit control works directly on the caller's dataset, so the caller must have
 * placed it on the line to change.
 */
#include "documents/dialogs/ds1.h"

#include "platform/db/errors.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"
#include "platform/ui/uicontrols.h"
#include "ui_ds1.h"

namespace gc::documents {

TDS1::TDS1(QWidget *parent) : Form(parent), ui(std::make_unique<Ui::TDS1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, DESIGNEDIT, inserachbtn, annulachbtn);
    setButtonResult(inserachbtn, gc::ui::ModalResult::Ok);
    setButtonResult(annulachbtn, gc::ui::ModalResult::Cancel);
    addKey(QKeyCombination(Qt::Key_F8), inserachbtn);
    addKey(QKeyCombination(Qt::Key_F10), annulachbtn);
    setEnterButton(inserachbtn); // Enter in the edit closes with OK
    setEscButton(annulachbtn);
    onActivate = [this](gc::ui::Form &) { gc::ui::applyTheme(this); };
}

TDS1::~TDS1() = default;

int TDS1::editLine(gc::db::DataSource *lines, const QString &articleDesignation)
{
    gc::db::Dataset *ds = lines->dataset();
    DESIGNEDIT->bind(lines, QStringLiteral("DESIGN2"));
    ds->edit();
    gc::db::Field &own = ds->fieldByName(QStringLiteral("DESIGN2"));
    if (own.asString().isEmpty())
        own.setAsString(articleDesignation);
    // The field may just have been filled in code, so the control reads it again to open with that
    // text.
    DESIGNEDIT->readField();
    const int result = showModal();
    if (result == gc::ui::ModalResult::Ok) {
        // Enter can close the form while the focus is still in the edit, so its text is put in the
        // field before the post.
        DESIGNEDIT->commitEdit();
        try {
            ds->post();
        } catch (const gc::db::Error &) {
            ds->cancel();
            throw;
        }
    } else {
        ds->cancel();
    }
    return result;
}

} // namespace gc::documents
