/*
 * Turns the article search dialog into a window that stays open beside others, with closing,
 * label, print and catalogue-wide actions in place of OK and Cancel. Its constructor moves extra
 * controls into the inherited tabs and wires the keys. Each activation attaches the window to the
 * ARTICLES set held by Data1, so that scrolling there refreshes the photo and the totals. The two
 * radio buttons of the second tab reload MVMTR for the whole span or for a chosen period. Movement
 * sets are closed when the window loses activation, except while a print is running.
 */
#include "masterdata/articles/tart_tab1.h"

#include "core/rules/articlecost.h"
#include "masterdata/articles/tbardlg1.h"
#include "masterdata/articles/tbardlg21.h"
#include "masterdata/articles/tfm_find1.h"
#include "masterdata/masterdata_p.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"
#include "reports/treasury/treasury.h"
#include "ui_tart_tab1.h"

#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;
using gc::db::Value;

TArt_Tab1::TArt_Tab1(QWidget *parent) : Tart_find1(parent), parts(std::make_unique<Ui::TArt_Tab1>())
{
    setObjectName(QStringLiteral("Art_Tab1"));
    setWindowTitle(QStringLiteral("Liste des Articles"));
    // The extra controls are built on a temporary holder, then moved one by one: adding a widget
    // to another layout gives it a new parent. If a named target is not found, its piece stays in
    // the holder, which is hidden below, so it does not float over the list.
    auto *holder = new QWidget(this);
    parts->setupUi(holder);
    MR1 = parts->MR1;
    MR2 = parts->MR2;
    TR2 = parts->TR2;
    TR4 = parts->TR4;
    FermerBtn = parts->FermerBtn;
    SCSpeedButton3 = parts->SCSpeedButton3;
    SCSpeedButton15 = parts->SCSpeedButton15;

    // The second movement tab has its own period above the movements per party; the movement
    // prints sit under the first tab's totals; "Fermer (Esc)" takes the dialog buttons' place.
    auto *tabs = findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *second = findChild<QWidget *>(QStringLiteral("TabMvmTr"));
    if (tabs && second)
        tabs->setTabText(tabs->indexOf(second), QStringLiteral("Mouvements2"));
    if (auto *l = qobject_cast<QVBoxLayout *>(second ? second->layout() : nullptr))
        l->insertWidget(0, parts->Periode2);
    if (auto *first = findChild<QWidget *>(QStringLiteral("TabMvm")); first && first->layout())
        first->layout()->addWidget(parts->PrintButtons);
    if (auto *bar = findChild<QHBoxLayout *>(QStringLiteral("bottomBar")))
        bar->addWidget(FermerBtn);
    holder->hide();
    OkDialogBtn->hide();
    AnnulDialogBtn->hide();
    setOkButton(nullptr);
    setCancelButton(nullptr);
    setEnterButton(nullptr);
    setEscButton(nullptr);
    // No dialog result: Enter and Esc in the list do nothing special.
    setPickerListKeys(DBGrid1, Edit2, [] {});
    // Qt::Dialog contains the Qt::Window bit, so clearing it leaves a plain child widget that a
    // parent can embed, where a dialog would open as a window of its own.
    setWindowFlag(Qt::Dialog, false);

    gc::ui::setClickHandler(FermerBtn, [this] { FermerClick(); });
    gc::ui::setClickHandler(SCSpeedButton3, [this] { printMovements(false); });
    gc::ui::setClickHandler(SCSpeedButton15, [this] { printMovements(true); });
    connect(MR1, &QRadioButton::clicked, this, [this] { gc::hooks::guarded([&] { MR1Click(); }); });
    connect(MR2, &QRadioButton::clicked, this, [this] { gc::hooks::guarded([&] { MR2Click(); }); });
    // Date changes count only while TR2 is enabled. Without that test, a date set by code under
    // "Tous" would run MR2Click and switch the tab to a period.
    for (gc::ui::DatePicker *p : {TR2, TR4})
        connect(p, &QDateEdit::dateChanged, this, [this] {
            if (TR2->isEnabled())
                gc::hooks::guarded([&] { MR2Click(); });
        });
    TR2->setEnabled(false);
    TR4->setEnabled(false);

    // The barcode box only empties itself on entry here (the picker's OK is not there).
    openFamilies = [this] {
        TFM_FIND1 families(this);
        families.showModal();
    };
    openLabels = [this] {
        TBarDLG1 labels(this);
        labels.showModal();
    };
    openSheetLabels = [this] {
        TBarDLG21 labels(this);
        labels.showModal();
    };

    addKey(QKeyCombination(Qt::Key_F1), [this] { NouvBtnClick(); });
    // A key press does not go through the button, so the button's enabled state has to be tested
    // here for F3 and F4 to respect the same locks.
    addKey(QKeyCombination(Qt::Key_F3), [this] {
        if (ModifBtn->isEnabled())
            ModifBtnClick();
    });
    addKey(QKeyCombination(Qt::Key_F4), [this] {
        if (SupprBtn->isEnabled())
            SupprBtnClick();
    });
    addKey(QKeyCombination(Qt::Key_F7), [this] { clearExpiryDates(); });
    addKey(QKeyCombination(Qt::Key_F8), [this] {
        if (openSheetLabels)
            openSheetLabels();
    });
    addKey(QKeyCombination(Qt::Key_F9), [this] { capitals(); });
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_M),
           [] { Data1().ARTICLES.setIndexFieldNames(QStringLiteral("marge1")); });
    addKey(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P), [this] { recalculateCosts(); });
    addKey(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_W), [this] { resetDiscounts(); });

    onDeactivate = [this](gc::ui::Form &) { FormDeactivate(); };
    connect(this, &QDialog::finished, this, [this] { closeMovements(); });
}

TArt_Tab1::~TArt_Tab1() = default;

void TArt_Tab1::ARTICLESAfterScroll()
{
    showPhoto();
    computeTotals();
}

void TArt_Tab1::FormActivate()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    for (gc::ui::DataGrid *g : {DBGrid1, DBGrid2, DBGrid3})
        g->applyFixedColor();
    // The handlers are stored in Data1 and are not removed when this window goes. The QPointer
    // becomes null once the window is destroyed, so a later scroll or state change does nothing
    // instead of reaching a dead object. Assigning them at each activation also takes them back
    // from a screen that replaced them meanwhile.
    QPointer<TArt_Tab1> self = this;
    d.ARTICLES.afterScroll = [self](Dataset &) {
        if (self)
            self->ARTICLESAfterScroll();
    };
    d.S_ARTICLES.onStateChange = [self](gc::db::DataSource &) {
        if (self)
            self->stateWatcher();
    };
    // A list left disabled by an edit that ended elsewhere is usable again.
    DBGrid1->setEnabled(!d.ARTICLES.isEditing());
    DBGrid1->view()->setFocus();
    stateWatcher();
    FermerBtn->setEnabled(!d.ARTICLES.isEditing());
    // FormDeactivate closed the movements, so a visible panel must load them again; it restarts
    // with the whole span, not the last period.
    if (!PanelMvm->isHidden())
        TousClick();
    showPhoto();
    computeTotals();
}

// Deactivation, the finished signal and FermerClick all lead here, possibly one after another. The
// test for an open set makes a repeated call harmless, and the test for Data1 covers a window that
// ends after the data module.
void TArt_Tab1::closeMovements()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    for (Dataset *ds : {&d.MVM, &d.MVMTR, &d.ENTREES, &d.SORTIES})
        if (ds->active())
            ds->close();
}

void TArt_Tab1::FormDeactivate()
{
    if (!printing_)
        closeMovements();
}

void TArt_Tab1::FermerClick()
{
    // While an article is being edited the window refuses to close; the edit has to be stored or
    // cancelled first.
    if (gc::core::hasData1() && Data1().ARTICLES.isEditing())
        return;
    closeMovements();
    close();
}

void TArt_Tab1::openSecondMovements(const QDate &from, const QDate &to)
{
    // The totals come after the reload, so that they are not left showing the previous period.
    openArticleMovements(Data1().MVMTR, from, to);
    computeTotals();
}

void TArt_Tab1::MR1Click()
{
    const auto [from, to] = lockWholePeriod(TR2, TR4);
    openSecondMovements(from, to);
}

void TArt_Tab1::MR2Click()
{
    // A click arrives with MR2 already checked, but a direct call may not, so the mark is set here
    // with its signals held back. Enabling TR2 is also what makes later date changes reload the
    // movements.
    if (!MR2->isChecked()) {
        QSignalBlocker quiet(MR2);
        MR2->setChecked(true);
    }
    TR2->setEnabled(true);
    TR4->setEnabled(true);
    openSecondMovements(TR2->date(), TR4->date());
}

void TArt_Tab1::recalculateCosts()
{
    gc::hooks::showNotice(QStringLiteral("ATTENTION: cette opération va prendre plusieurs minutes"));
    // The closing notice appears only when the calculation returns true; otherwise the user sees
    // just the opening warning.
    if (gc::core::recalculateAverageCosts(Data1()))
        gc::hooks::showNotice(QStringLiteral("OK"));
}

void TArt_Tab1::clearExpiryDates() { gc::core::clearOldExpiryDates(Data1()); }

void TArt_Tab1::capitals() { gc::core::designationsToCapitals(Data1()); }

void TArt_Tab1::resetDiscounts() { gc::core::resetDiscountFlags(Data1()); }

void TArt_Tab1::printMovements(bool all)
{
    Dataset &a = Data1().ARTICLES;
    if (!a.active() || a.isEmpty())
        return;
    // The preview takes the focus: the movements must stay open meanwhile. Under "Tous" the
    // movements were read over every date and the print shows the dates they cover; under a
    // period, that period.
    printing_ = true;
    // Resets the flag however the function is left, an exception included. If printing_ stayed
    // true, FormDeactivate would no longer close the movements.
    gc::db::RestoreOnExit reset([this] { printing_ = false; });
    // The last argument reads the state of the first tab: a disabled dt1 stands for "Tous", an
    // enabled one for a period.
    gc::reports::printArticleMovements(Data1(), all, dt1->date(), dt2->date(), !dt1->isEnabled());
}

} // namespace gc::masterdata
