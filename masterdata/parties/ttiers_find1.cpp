/*
 * Runs a dialog for choosing a party, passing its buttons, keys and text boxes to a PartySide that
 * works on the datasets. The constructor binds that object, and FormCreate() completes it. From
 * activation to closing the dialog holds the S_TIERS state handler, through which stateWatcher()
 * enables either the browse buttons or the panel's OK and cancel; FormClose() puts the former
 * handler back.
 */
#include "masterdata/parties/ttiers_find1.h"

#include "masterdata/masterdata_p.h"
#include "masterdata/parties/partyside.h"
#include "masterdata/parties/tregions1.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/keys.h"
#include "platform/ui/theme.h"
#include "platform/ui/uicontrols.h"
#include "ui_ttiers_find1.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;
using gc::db::DatasetState;

namespace {
const QColor kSupplierList(244, 252, 243);
const QColor kCustomerList(238, 244, 249);
} // namespace

TTIERS_FIND1::TTIERS_FIND1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TTIERS_FIND1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, Edit1, Edit2, FiltreBtn, InfoBtn, ActualiserBtn, DBGrid1, Panel1, REGION, USER_ID2, RegionBtn,
                   TR, CAT_ID, NouvBtn, ModifBtn, SupprBtn, OKPanelBtn, AnnulPanelBtn, DBGrid2, DBGrid3, CheckBox1,
                   OKBtn, AnnulBtn);

    setOkButton(OKBtn);
    setCancelButton(AnnulBtn);
    // The widgets are matched by position, so their order must follow the fields of
    // PartySide::Widgets.
    side_ = std::make_unique<PartySide>(
        PartySide::Widgets {this, Edit1, Edit2, DBGrid1, Panel1, TR, CAT_ID, DBGrid2, DBGrid3, CheckBox1},
        PartySide::Variant {});
    side_->bind();
    if (gc::core::hasData1())
        setBoundSource(&Data1().S_TIERS);

    DBGrid1->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { side_->drawParty(c, s); };
    DBGrid2->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { side_->drawStatement(c, s); };
    DBGrid1->onDoubleClick = [this](gc::ui::DataGrid &) { chooseAndClose(); };
    // Escape in the list does nothing during an inline edit, because stateWatcher() has disabled
    // AnnulBtn by then.
    setPickerListKeys(DBGrid1, Edit2, [this] {
        if (AnnulBtn->isEnabled())
            cancelClick();
    });
    new gc::ui::KeyForwarder(DBGrid1->view(), Edit1);

    gc::ui::setClickHandler(NouvBtn, [this] { NouvBtnClick(); });
    gc::ui::setClickHandler(ModifBtn, [this] { ModifBtnClick(); });
    gc::ui::setClickHandler(SupprBtn, [this] { SupprBtnClick(); });
    gc::ui::setClickHandler(OKPanelBtn, [this] { endInlineEdit(true); });
    gc::ui::setClickHandler(AnnulPanelBtn, [this] { endInlineEdit(false); });
    gc::ui::setClickHandler(InfoBtn, [this] { Panel1->setVisible(!Panel1->isVisible()); });
    gc::ui::setClickHandler(ActualiserBtn, [this] { ActualiserClick(); });
    gc::ui::setClickHandler(FiltreBtn, [this] { DBGrid1->toggleFilterBar(); });
    // A caller that sets openRegions replaces the built-in modal dialog.
    gc::ui::setClickHandler(RegionBtn, [this] {
        if (openRegions) {
            openRegions();
        } else {
            TRegions1 regions(this);
            regions.showModal();
        }
    });
    // Fires for a click, for F8 and when PartySide::activate() changes the box, so the statement's
    // query follows in each case.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { gc::hooks::guarded([&] { CheckBox1Click(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { side_->search(t); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { gc::hooks::guarded([&] { Edit2Change(); }); });
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    // The keys are Ctrl+F1 (which the caption names), F4, F5 and F8.
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_F1), NouvBtn);
    // The key does not go through the button, so the button's state is tested here to block a
    // delete during an edit.
    addKey(QKeyCombination(Qt::Key_F4), [this] {
        if (SupprBtn->isEnabled())
            SupprBtnClick();
    });
    // Clearing the text fires textChanged, which brings the list back to the role filter alone.
    addKey(QKeyCombination(Qt::Key_F5), [this] {
        Edit2->clear();
        Edit2->setFocus();
    });
    addKey(QKeyCombination(Qt::Key_F8), [this] { CheckBox1->toggle(); });
    // From a text box the first Return only moves to the list; a second one there chooses the
    // party.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter})
        addKey(QKeyCombination(k), [this] {
            QWidget *f = focusWidget();
            if (f == Edit1 || f == Edit2)
                DBGrid1->view()->setFocus();
            else if (OKBtn->isEnabled() && OKBtn->isVisible())
                chooseAndClose();
        });

    onCreate = [this](gc::ui::Form &) { FormCreate(); };
    onClose = [this](gc::ui::Form &) { FormClose(); };
}

// Gives the watcher back if the dialog is destroyed without closing; after a normal close
// watching_ is false and the call does nothing.
TTIERS_FIND1::~TTIERS_FIND1() { FormClose(); }

void TTIERS_FIND1::FormCreate() { side_->create(); }

void TTIERS_FIND1::FormActivate()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    side_->activate(kSupplierList, kCustomerList);
    if (!d.TR_BONS.active())
        d.TR_BONS.open();
    stateWatcher();
    // Must follow stateWatcher(), which has just set the same button from the edit state alone.
    if (d.TIERS.active() && CAT_ID->itemIndex() < 0)
        SupprBtn->setEnabled(!d.TIERS.isEmpty());
    {
        QSignalBlocker quiet(Edit1);
        Edit1->clear();
    }
    // The list of parties may be watching TIERS too: its watcher comes back when we close.
    if (!watching_) {
        // Saved only the first time: a second activation would otherwise store this dialog's own
        // handler as the previous one.
        previousWatcher_ = d.S_TIERS.onStateChange.function();
        watching_ = true;
    }
    // The handler sits on the data module, so it holds a guarded pointer that turns null when the
    // dialog is destroyed.
    QPointer<TTIERS_FIND1> self = this;
    d.S_TIERS.onStateChange = [self](gc::db::DataSource &) {
        if (self)
            self->stateWatcher();
    };
    DBGrid1->view()->setFocus();
}

void TTIERS_FIND1::FormClose()
{
    if (!watching_ || !gc::core::hasData1())
        return;
    Data1().S_TIERS.onStateChange.attach(previousWatcher_);
    previousWatcher_ = nullptr;
    watching_ = false;
}

// While TIERS is in edit OKBtn and AnnulBtn are off too, so the edit has to be ended with the
// panel's buttons first.
void TTIERS_FIND1::stateWatcher()
{
    const bool browse = PartySide::browsing();
    for (QToolButton *b : {OKBtn, AnnulBtn, NouvBtn, ModifBtn, SupprBtn})
        b->setEnabled(browse);
    OKPanelBtn->setEnabled(!browse);
    AnnulPanelBtn->setEnabled(!browse);
}

void TTIERS_FIND1::Edit2Change() { side_->applyNameFilter(); }
void TTIERS_FIND1::NouvBtnClick() { side_->newParty(); }
void TTIERS_FIND1::ModifBtnClick() { side_->editParty(); }
// The result can be dropped: after a refused post TIERS is still in edit, and the panel buttons
// stay on.
void TTIERS_FIND1::endInlineEdit(bool post) { side_->endEdit(post); }
void TTIERS_FIND1::SupprBtnClick() { side_->deleteParty(); }
// The lines dataset TR_LIG is left out of this refresh.
void TTIERS_FIND1::ActualiserClick() { side_->refresh(false); }
void TTIERS_FIND1::CheckBox1Click() { side_->switchBalances(); }

// Double-click and Return reach this without the button, so its state is tested to keep a party in
// edit from being chosen.
void TTIERS_FIND1::chooseAndClose()
{
    if (OKBtn->isEnabled())
        okClick();
}

// Entering Edit2 empties it, and so lifts the name filter; leaving Edit1 empties it with signals
// blocked, so no search runs. Only an arrow key taken by the list stops here, and other events go
// on to the base class.
bool TTIERS_FIND1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 || watched == Edit2) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn && watched == Edit2) {
            edit->clear();
        } else if (event->type() == QEvent::FocusOut && watched == Edit1) {
            QSignalBlocker quiet(Edit1);
            Edit1->clear();
        } else if (event->type() == QEvent::KeyPress) {
            if (arrowKeyToList(event, DBGrid1))
                return true;
        }
    }
    return DialogForm::eventFilter(watched, event);
}

} // namespace gc::masterdata
