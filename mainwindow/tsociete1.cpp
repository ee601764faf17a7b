/*
 * Edits one of four letterheads through a single set of fields: the company record, or one of
 * three alternatives picked from a pop-up menu. The index in shown_ decides which table the
 * fields, the buttons and OK or Cancel work on, and showTable is where it changes. Switching posts
 * a pending edit, binds the fields to the new source and refreshes the buttons. Closing goes back
 * to the company record before the three alternative tables are closed.
 */
#include "mainwindow/tsociete1.h"

#include "core/data.h"
#include "core/data2.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"

#include "ui_tsociete1.h"

#include <QMenu>

namespace gc::mainwindow {

namespace {

using gc::db::Dataset;

// Each entry names both an edit on the form and a column, so all four tables must offer these
// columns.
const char *const kIdentity[] = {"NOM", "ACTIVITE", "ACTIVITE_2", "RUE", "VILE", "RC",     "NIF",     "ART",
                                 "NIS", "TEL",      "FAX",        "MOB", "MAIL", "COMPTE", "COMPTE2", "CAPITAL"};

} // namespace

Tsociete1::Tsociete1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::Tsociete1>())
{
    ui->setupUi(this);
    setEnterButton(ui->OKBtn);
    setEscButton(nullptr);
    // Not wrapped in guarded here because escape() guards its own cancel.
    addKey(QKeyCombination(Qt::Key_Escape), [this] { escape(); });
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { gc::hooks::guarded([this] { OKBtnClick(); }); });
    connect(ui->AnnulBtn, &QPushButton::clicked, this, [this] { gc::hooks::guarded([this] { AnnulBtnClick(); }); });
    setButtonResult(ui->FermerBtn, gc::ui::ModalResult::Cancel);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char *, const char *> items[] = {{"SOCIETEPRINCIPALE1", "SOCIETE PRINCIPALE"},
                                                           {"SOCIETE11", "SOCIETE 1"},
                                                           {"SOCIETE21", "SOCIETE 2"},
                                                           {"SOCIETE31", "SOCIETE 3"}};
    // The position in the menu is the index given to showTable, so the order of the items matters:
    // 0 is the company record, 1 to 3 the alternatives.
    for (int i = 0; i < 4; ++i) {
        QAction *a = PopupMenu1->addAction(QString::fromLatin1(items[i].second));
        a->setObjectName(QString::fromLatin1(items[i].first));
        connect(a, &QAction::triggered, this, [this, i] { gc::hooks::guarded([this, i] { showTable(i); }); });
    }
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    if (gc::core::hasData1()) {
        bindIdentity(&gc::core::Data1().S_SOCIETE);
        ui->NOM_2->bind(&gc::core::Data1().S_SOCIETE, QStringLiteral("NOM_2"));
        ui->TEL_2->bind(&gc::core::Data1().S_SOCIETE, QStringLiteral("TEL_2"));
        // All four sources are connected once, whichever is shown; sourceStateChange looks at the
        // shown table only. Without the second data module, sourceOf gives null for 1 to 3 and
        // these are skipped.
        for (int i = 0; i < 4; ++i) {
            if (gc::db::DataSource *s = sourceOf(i))
                connect(s, &gc::db::DataSource::stateChanged, this, [this] { sourceStateChange(); });
        }
    }
    onClose = [this](gc::ui::Form &) { gc::hooks::guarded([this] { FormClose(); }); };
    gc::ui::applyTheme(this);
    sourceStateChange();
}

Tsociete1::~Tsociete1() = default;

gc::db::DataSource *Tsociete1::sourceOf(int which) const
{
    if (which == 0)
        return gc::core::hasData1() ? &gc::core::Data1().S_SOCIETE : nullptr;
    if (!gc::core::hasData21())
        return nullptr;
    gc::core::TData21 &d = gc::core::Data21();
    gc::db::DataSource *sources[] = {&d.S_SOCIETE1, &d.S_SOCIETE2, &d.S_SOCIETE3};
    // Index 1 maps to the first array entry; a number outside 0 to 3 gives null.
    return which >= 1 && which <= 3 ? sources[which - 1] : nullptr;
}

Dataset *Tsociete1::shownDataset() const
{
    // Follows shown_, so the answer changes as soon as showTable assigns it.
    gc::db::DataSource *s = sourceOf(shown_);
    return s ? s->dataset() : nullptr;
}

void Tsociete1::bindIdentity(gc::db::DataSource *source)
{
    for (const char *column : kIdentity)
        findChild<gc::ui::DBEdit *>(QString::fromLatin1(column))->bind(source, QString::fromLatin1(column));
}

void Tsociete1::FormActivate() { sourceStateChange(); }

void Tsociete1::sourceStateChange()
{
    const Dataset *ds = shownDataset();
    // No dataset counts as not editing, which leaves only the close button enabled.
    const bool editing = ds && ds->isEditing();
    ui->FermerBtn->setEnabled(!editing);
    ui->OKBtn->setEnabled(editing);
    ui->AnnulBtn->setEnabled(editing);
}

void Tsociete1::escape()
{
    if (ui->AnnulBtn->isEnabled())
        gc::hooks::guarded([this] { AnnulBtnClick(); });
    else
        reject();
}

void Tsociete1::showTable(int which)
{
    if (which < 0 || which > 3)
        return;
    if (which > 0) {
        gc::core::TData21 &d = gc::core::Data21();
        Dataset *tables[] = {&d.SOCIETE1, &d.SOCIETE2, &d.SOCIETE3};
        gc::db::Script *scripts[] = {&d.S1, &d.S2, &d.S3};
        // A folder from before the letterheads lacks the table: it is made, empty.
        if (!tables[which - 1]->active())
            d.openCreating(*tables[which - 1], *scripts[which - 1]);
    }
    // Switching saves the pending edit instead of dropping it. This must come before shown_
    // changes, because shownDataset would then return the new table.
    if (Dataset *previous = shownDataset(); previous && previous->isEditing())
        previous->post();
    shown_ = which;
    gc::db::DataSource *source = sourceOf(which);
    bindIdentity(source);
    if (which == 0) {
        ui->NOM_2->bind(source, QStringLiteral("NOM_2"));
        ui->TEL_2->bind(source, QStringLiteral("TEL_2"));
        ui->GroupBox2->show();
    } else {
        // The alternatives do not use these two fields, so they are unbound and their group
        // hidden; otherwise they would stay tied to the company record.
        ui->NOM_2->bind(nullptr, QString());
        ui->TEL_2->bind(nullptr, QString());
        ui->GroupBox2->hide();
    }
    sourceStateChange();
}

void Tsociete1::OKBtnClick()
{
    if (Dataset *ds = shownDataset(); ds && ds->isEditing())
        ds->post();
    // The company record is read again even when the edit just posted belonged to an alternative
    // letterhead.
    Dataset &societe = gc::core::Data1().SOCIETE;
    if (societe.active())
        societe.refresh();
}

void Tsociete1::AnnulBtnClick()
{
    // Only the shown table can lose changes here, as showTable has already posted the one left
    // behind.
    if (Dataset *ds = shownDataset(); ds && ds->isEditing())
        ds->cancel();
}

void Tsociete1::FormClose()
{
    // The sources are cut off first, so the post and the closings below do not call back into the
    // form.
    for (int i = 0; i < 4; ++i) {
        if (gc::db::DataSource *s = sourceOf(i))
            disconnect(s, nullptr, this, nullptr);
    }
    if (!gc::core::hasData1())
        return;
    // Posts an edit still open in an alternative letterhead and moves the fields back to the
    // company record, so that they are no longer bound to the tables closed next.
    showTable(0);
    if (gc::core::hasData21()) {
        gc::core::TData21 &d = gc::core::Data21();
        for (Dataset *ds : {&d.SOCIETE1, &d.SOCIETE2, &d.SOCIETE3})
            ds->close();
    }
}

} // namespace gc::mainwindow
