// The list of third parties: its controls, keys and menus, and the commands on the listed
// parties (capitals, balances, web names, linked parties). The account panel is in
// ttiers_tab1_account.cpp, the default hooks in ttiers_tab1_hooks.cpp.

#include "masterdata/parties/ttiers_tab1.h"

#include "core/rules/partyaccount.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "masterdata/masterdata_p.h"
#include "masterdata/parties/partyside.h"
#include "masterdata/parties/tregions1.h"
#include "masterdata/parties/ttiers_tab1_p.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/os/clock.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/keys.h"
#include "platform/ui/uicontrols.h"
#include "ui_ttiers_tab1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;
using gc::db::Value;

namespace {

// Builds the screen of third parties and routes its buttons, keys and menu entries to their
// commands. Editing, searching and drawing the parties is left to one PartySide object, which
// works on the controls handed to it, while the bulk commands walk the listed rows or call the
// party rules on the database connection and then read the open datasets again. Activation first
// prepares the party list and then counts the totals of the highlighted party. The buttons'
// enabled state follows whether a party is being edited, and the closing keys test that same
// state.
const QColor kSupplierList(234, 248, 231);
const QColor kCustomerList(220, 233, 245);

} // namespace

TTIERS_TAB1::TTIERS_TAB1(QWidget *parent) : gc::ui::Form(parent), ui(std::make_unique<Ui::TTIERS_TAB1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, FermerBtn, ActualiserBtn, SLISTE, FiltreBtn, Edit1, Edit2, Grid1, Panel1, TR, RadioGroup2,
                   NouvBtn, ModifBtn, SupprBtn, OKPanelBtn, AnnulPanelBtn, DBGrid2, DBGrid3, SOLDE_1, SOLDE_2,
                   CheckBox1, NouveauBtn, ModifierBtn, SupprimerBtn, ImprimerBtn, EtatsBtn, ConsulterBtn);
    // Both totals are computed by reopenTotals, so text typed here would be stored nowhere.
    SOLDE_1->setReadOnly(true);
    SOLDE_2->setReadOnly(true);

    // The controls must be assigned before this point, since PartySide receives their pointers;
    // the drawing callbacks and click handlers below all rely on side_ being set.
    side_ = std::make_unique<PartySide>(
        PartySide::Widgets {this, Edit1, Edit2, Grid1, Panel1, TR, RadioGroup2, DBGrid2, DBGrid3, CheckBox1},
        PartySide::Variant {"N_FACT", "N°Fact", true, true});
    side_->bind();
    installDefaultHooks();

    Grid1->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { side_->drawParty(c, s); };
    DBGrid2->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { side_->drawStatement(c, s); };
    // Closing from the list depends on FermerBtn, which is disabled during an edit, so a key press
    // cannot leave the screen with a party half edited.
    setPickerListKeys(Grid1, Edit2, [this] {
        if (FermerBtn->isEnabled())
            FermerClick();
    });
    new gc::ui::KeyForwarder(Grid1->view(), Edit1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action keeps its own copy of `f`, because the lambda outlives this constructor, and
    // runs it guarded so that an error is caught at the menu.
    auto popup = [this](const char *name, const QString &caption, std::function<void()> f) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [f] { gc::hooks::guarded(f); });
    };
    popup("Nouveau1", QStringLiteral("Nouveau"), [this] { side_->newParty(); });
    popup("Modifier1", QStringLiteral("Modifier"), [] { Data1().TIERS.edit(); });
    popup("Suprimer1", QStringLiteral("Suprimer"), [this] { side_->deleteParty(); });
    // The bulk commands reached by a key only, offered to an administrator here too (a desktop
    // may keep Ctrl+Alt keys for itself).
    QAction *bulkStart = PopupMenu1->addSeparator();
    // The key names are only caption text: what follows the tab is shown in the menu's shortcut
    // column and binds nothing. The keys themselves are bound with addKey further down, so a
    // changed key must be changed in both places.
    const struct {
        const char *name;
        const char *caption;
        const char *keys;
        void (TTIERS_TAB1::*run)();
    } bulk[] = {
        {"ReglementsInitiaux1", "Réécrire les soldes initiaux", "Ctrl+Alt+S", &TTIERS_TAB1::rewriteOpeningBalances},
        {"WebPharmacies1", "Noms web des pharmacies", "Ctrl+Alt+W", &TTIERS_TAB1::webNamesForPharmacies},
        {"WebTous1", "Noms web de tous les tiers listés", "Ctrl+Alt+X", &TTIERS_TAB1::webNamesForEveryone},
        {"TiersLies1", "Tiers liés et sous-totaux", "Ctrl+Alt+T", &TTIERS_TAB1::linkedParties},
    };
    // The separator comes first in the vector so that it is hidden together with the commands
    // below it, leaving no stray line at the end of the menu.
    std::vector<QAction *> bulkActions {bulkStart};
    for (const auto &b : bulk) {
        QAction *a =
            PopupMenu1->addAction(QStringLiteral("%1\t%2").arg(QString::fromUtf8(b.caption), QLatin1String(b.keys)));
        a->setObjectName(QString::fromLatin1(b.name));
        // The member pointer is copied into the lambda because `bulk` is a local array that is
        // gone by the time the action is triggered.
        connect(a, &QAction::triggered, this, [this, run = b.run] { gc::hooks::guarded([&] { (this->*run)(); }); });
        bulkActions.push_back(a);
    }
    // The right is read each time the menu opens, not once at construction, so a change of user
    // while the screen exists is taken into account.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [bulkActions] {
        const bool administrator = gc::core::loginState().isAdministrator();
        for (QAction *a : bulkActions)
            a->setVisible(administrator);
    });
    // The custom policy is what makes the view emit customContextMenuRequested; without it the
    // menu would not open.
    Grid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid1->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->exec(Grid1->view()->mapToGlobal(p)); });

    gc::ui::setClickHandler(FermerBtn, [this] { FermerClick(); });
    gc::ui::setClickHandler(ActualiserBtn, [this] { ActualiserClick(); });
    gc::ui::setClickHandler(SLISTE, [this] { Panel1->setVisible(SLISTE->isChecked()); });
    gc::ui::setClickHandler(FiltreBtn, [this] { Grid1->toggleFilterBar(); });
    gc::ui::setClickHandler(NouvBtn, [this] { side_->newParty(); });
    gc::ui::setClickHandler(ModifBtn, [this] { side_->editParty(); });
    gc::ui::setClickHandler(SupprBtn, [this] { side_->deleteParty(); });
    gc::ui::setClickHandler(OKPanelBtn, [this] { side_->endEdit(true); });
    gc::ui::setClickHandler(AnnulPanelBtn, [this] { side_->endEdit(false); });
    // RegionBtn is reached through `ui` because it is not one of the form's own control members.
    gc::ui::setClickHandler(ui->RegionBtn, [this] {
        TRegions1 regions(this);
        regions.showModal();
    });
    gc::ui::setClickHandler(NouveauBtn, [this] { NouveauClick(); });
    gc::ui::setClickHandler(ModifierBtn, [this] { ModifierClick(); });
    gc::ui::setClickHandler(ConsulterBtn, [this] { ConsulterClick(); });
    gc::ui::setClickHandler(SupprimerBtn, [this] { SupprimerClick(); });
    gc::ui::setClickHandler(ImprimerBtn, [this] { ImprimerClick(); });
    gc::ui::setClickHandler(EtatsBtn, [this] { EtatsClick(); });
    // Listening to toggled rather than to a click lets F8, which toggles the box from code, take
    // the same path as the mouse.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { gc::hooks::guarded([&] { side_->switchBalances(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { side_->search(t); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { gc::hooks::guarded([&] { side_->applyNameFilter(); }); });
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    // Only a notice that names no field recounts the totals, and only while the screen is visible.
    // A change to a single field, or movement in the list behind a hidden form, therefore costs no
    // query.
    if (gc::core::hasData1())
        connect(&Data1().S_TIERS, &gc::db::DataSource::dataChanged, this, [this](gc::db::Field *f) {
            if (!f && isVisible())
                gc::hooks::guarded([&] { reopenTotals(); });
        });

    // The captions name only the keys bound here (Ctrl+F1 for a new party, not F1).
    auto key = [this](QKeyCombination k, std::function<void()> f) { addKey(k, [f] { gc::hooks::guarded(f); }); };
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_F1), NouvBtn);
    // This calls PartySide directly and not through the button, so the button's state has to be
    // tested here; it is off while a party is being edited.
    key(QKeyCombination(Qt::Key_F4), [this] {
        if (SupprBtn->isEnabled())
            side_->deleteParty();
    });
    // The text is cleared explicitly because the focus event that also clears it does not come
    // when Edit2 already has the focus.
    key(QKeyCombination(Qt::Key_F5), [this] {
        Edit2->clear();
        Edit2->setFocus();
    });
    key(QKeyCombination(Qt::Key_F6), [this] { ImprimerClick(); });
    key(QKeyCombination(Qt::Key_F7), [this] { EtatsClick(); });
    key(QKeyCombination(Qt::Key_F8), [this] { CheckBox1->toggle(); });
    key(QKeyCombination(Qt::Key_F9), [this] { namesToCapitals(); });
    key(QKeyCombination(Qt::ControlModifier, Qt::Key_F9), [this] { recomputeBalances(); });
    key(QKeyCombination(Qt::Key_F12), [this] { recomputeRunningBalances(); });
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    key(QKeyCombination(ctrlAlt, Qt::Key_S), [this] { rewriteOpeningBalances(); });
    key(QKeyCombination(ctrlAlt, Qt::Key_W), [this] { webNamesForPharmacies(); });
    key(QKeyCombination(ctrlAlt, Qt::Key_X), [this] { webNamesForEveryone(); });
    key(QKeyCombination(ctrlAlt, Qt::Key_T), [this] { linkedParties(); });
    key(QKeyCombination(Qt::Key_Escape), [this] {
        if (FermerBtn->isEnabled())
            FermerClick();
    });
    // Qt reports the main Enter key and the one of the numeric keypad as two different keys, so
    // both are bound.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter})
        addKey(QKeyCombination(k), [this] {
            QWidget *f = focusWidget();
            if (f == Edit1 || f == Edit2)
                Grid1->view()->setFocus();
            // In the party card being edited, Enter is its "Ok (Entree)".
            else if (f && Panel1->isAncestorOf(f) && OKPanelBtn->isVisible() && OKPanelBtn->isEnabled())
                OKPanelBtn->click();
        });

    onCreate = [this](gc::ui::Form &) { FormCreate(); };
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
}

// Defined here because the header only forward-declares Ui::TTIERS_TAB1 and PartySide, and a
// unique_ptr needs the complete type to delete its object.
TTIERS_TAB1::~TTIERS_TAB1() = default;

void TTIERS_TAB1::FormCreate() { side_->create(); }

// Entering the name filter empties it with signals on, so the list filter follows the empty text.
// Leaving the search field empties it too, but silently.
bool TTIERS_TAB1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 || watched == Edit2) {
        if (event->type() == QEvent::FocusIn && watched == Edit2) {
            Edit2->clear();
        } else if (event->type() == QEvent::FocusOut && watched == Edit1) {
            // Without the blocker, clearing the field would start a search for an empty text and
            // could move the list away from the party just found.
            QSignalBlocker quiet(Edit1);
            Edit1->clear();
        } else if (event->type() == QEvent::KeyPress && arrowKeyToList(event, Grid1)) {
            // Reporting the event as handled keeps the arrow key from also moving the cursor
            // inside the edit field.
            return true;
        }
    }
    return gc::ui::Form::eventFilter(watched, event);
}

// The totals come last because they are read for whichever party is current once the list has been
// activated.
void TTIERS_TAB1::FormActivate()
{
    if (!gc::core::hasData1())
        return;
    side_->activate(kSupplierList, kCustomerList);
    Grid1->view()->setFocus();
    gc::hooks::guarded([&] { reopenTotals(); });
}

// The two groups of buttons are opposites: browsing enables closing, new, edit and delete, and
// editing enables only the panel's confirm and cancel. Disabling FermerBtn also stops Escape,
// which tests it.
void TTIERS_TAB1::TIERSSourceStateChange()
{
    const bool browse = PartySide::browsing();
    for (QToolButton *b : {FermerBtn, NouvBtn, ModifBtn, SupprBtn})
        b->setEnabled(browse);
    OKPanelBtn->setEnabled(!browse);
    AnnulPanelBtn->setEnabled(!browse);
}

// ---- Party side ----

void TTIERS_TAB1::FermerClick()
{
    gc::core::TData1 &d = Data1();
    // Closing and opening makes the sales dataset read its rows anew; one that was not open stays
    // closed.
    if (d.VENTES.active()) {
        d.VENTES.close();
        d.VENTES.open();
    }
    close();
}

void TTIERS_TAB1::ActualiserClick() { side_->refresh(true); }

namespace {

// Runs `f` on every listed party from the first; a database error stops the walk and is shown.
template <class F> void eachParty(Dataset &tiers, F &&f)
{
    gc::hooks::guarded([&] {
        tiers.first();
        // The walk depends on the cursor, so `f` may read or change the current row but must not
        // move to another.
        while (!tiers.eof()) {
            f();
            tiers.next();
        }
    });
    // When `f` fails between edit and post, the row is still in edit state; cancelling drops the
    // half-made change and lets the list be used again.
    if (tiers.isEditing())
        tiers.cancel();
}

// The ids of the listed parties, in the list's order.
std::vector<int> listedParties(Dataset &tiers)
{
    // After an error the ids collected so far are returned.
    std::vector<int> ids;
    eachParty(tiers, [&] { ids.push_back(intOf(tiers, tbl::Tiers::TiereId)); });
    return ids;
}

} // namespace

void TTIERS_TAB1::namesToCapitals()
{
    if (!gc::hooks::askDestructive(QStringLiteral("CETTE OPERATION VAS CONVERTIR TOUT LES NOMS EN MAJISCULE\r"
                                                  "Voulez vous continuer a executer")))
        return;
    gc::core::TData1 &d = Data1();
    // The list is put in id order during the walk because the names being changed are its usual
    // sort key: a renamed row could otherwise move, and be skipped or met twice.
    d.TIERS.setIndexFieldNames(tbl::Tiers::TiereId);
    eachParty(d.TIERS, [&] {
        gc::db::Field &name = F(d.TIERS, tbl::Tiers::Societe);
        const QString upper = gc::core::party::asciiCapitals(name.asString());
        // A name the conversion leaves unchanged is not written; this return ends only the step
        // for this party.
        if (upper == name.asString())
            return;
        d.TIERS.edit();
        name.setAsString(upper);
        d.TIERS.post();
    });
    d.TIERS.setIndexFieldNames(tbl::Tiers::Societe);
    d.TIERS.first();
    if (d.TR_BONS.active())
        d.TR_BONS.refresh();
    if (d.TR_LIG.active())
        d.TR_LIG.refresh();
}

void TTIERS_TAB1::recomputeBalances()
{
    if (!gc::hooks::askDestructive(QStringLiteral("ACTUALISATION DE TOUS LES SOLDES\r"
                                                  "CETTE OPERATION RISQUE DE PRENDRE PLUS D'UNE HEURE\r"
                                                  "Voulez vous continuer a executer")))
        return;
    gc::core::TData1 &d = Data1();
    // The ids are gathered in full before the recount begins. The recount works on the connection,
    // not through the dataset, hence the refresh that follows.
    gc::hooks::guarded([&] { gc::core::party::recountBalances(d.FBConnection1, listedParties(d.TIERS)); });
    d.TIERS.refresh();
    d.TIERS.first();
    d.TR_BONS.close();
    d.TR_BONS.open();
}

void TTIERS_TAB1::recomputeRunningBalances()
{
    gc::core::TData1 &d = Data1();
    gc::hooks::guarded(
        [&] { gc::core::party::recountUnpaid(d.FBConnection1, listedParties(d.TIERS), gc::os::today()); });
}

void TTIERS_TAB1::rewriteOpeningBalances()
{
    // The notice appears only when guarded reports success; on failure the error is handled there.
    if (gc::hooks::guarded([] { gc::core::party::rewriteOpeningBalances(Data1().FBConnection1); }))
        gc::hooks::showNotice(QStringLiteral("OK"));
}

void TTIERS_TAB1::webNames(bool everyone)
{
    gc::core::TData1 &d = Data1();
    const auto which = everyone ? gc::core::party::WebNames::Everyone : gc::core::party::WebNames::Pharmacies;
    // The walk below leaves the cursor at the end of the list, so the highlighted party is
    // remembered here and located again at the end; 0 stands for an empty list.
    const int current = d.TIERS.isEmpty() ? 0 : intOf(d.TIERS, tbl::Tiers::TiereId);
    std::vector<std::pair<int, QString>> listed;
    eachParty(d.TIERS, [&] {
        // Ids and names are copied first, so the update does not run while the list is being
        // walked.
        listed.emplace_back(intOf(d.TIERS, tbl::Tiers::TiereId), F(d.TIERS, tbl::Tiers::Societe).asString());
    });
    gc::hooks::guarded([&] { gc::core::party::applyWebNames(d.FBConnection1, listed, which); });
    d.TIERS.refresh();
    d.TIERS.locate(tbl::Tiers::TiereId, Value(current));
}

void TTIERS_TAB1::linkedParties()
{
    if (!gc::hooks::askDestructive(
            QStringLiteral("Cette opération va réécrire les documents et les règlements de tous les tiers "
                           "liés et leurs sous-totaux.\rVoulez vous continuer ?")))
        return;
    gc::core::TData1 &d = Data1();
    // A failure ends the command here, without the refreshes or the final message.
    if (!gc::hooks::guarded([&] { gc::core::party::assignSubTotalClasses(d.FBConnection1); }))
        return;
    d.TIERS.refresh();
    if (d.TR_BONS.active())
        d.TR_BONS.refresh();
    gc::hooks::showError(QStringLiteral("OK"));
}

} // namespace gc::masterdata
