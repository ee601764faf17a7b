// The counter window itself: its making, keys, entry-mode settings and life cycle; the list, the
// ticket and its lines are in tdeta_tab1_{list,ticket,lines}.cpp.
#include "documents/counter/tdeta_tab1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/documentops.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "core/session/rights.h"
#include "documents/base/entrynames.h"
#include "documents/base/rowreads.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/theme.h"
#include "printing/notes/counterprinting.h"
#include "ui_tdeta_tab1.h"

#include "platform/ui/uicontrols.h"

#include <QKeyEvent>

namespace gc::documents {

namespace {

// The quantity's place in the line grid, for the base's remembered column.
constexpr int kQuantityColumn = 2;

} // namespace

// Builds the counter window, connects its buttons, keys and boxes to their handlers, and moves it
// between two states: the ticket list and the entry of one ticket. The state has no flag of its
// own: entering() reads it from NouvBtn being disabled, and unlockTicket sets that, so keys,
// activation and hiding all follow from that call. Before lines are touched, ticketAtHand brings
// the datasets back to the ticket held in ticketId_. The entry mode and Auto F1 live in the
// SOCIETE row, which is read again at each activation and posted when a choice is made. Closing or
// hiding the window removes tickets left without a line.
const EntryTraits &TDETA_TAB1::counterTraits()
{
    // What differs from the entry screens' defaults.
    static const EntryTraits traits {.kind = EntryKind::Counter,
                                     .formName = "DETA_TAB1",
                                     .caption = "Ventes au comptoir",
                                     .searchCaller = "DETA_TAB1",
                                     .balanceWithEscTtc = false,
                                     .columnAtCreate = kQuantityColumn,
                                     .benefit = true,
                                     .benefitPassword = "PASSE",
                                     .benefitDesignWidth = 0,
                                     .renumberAtOk = false,
                                     .discountGuard = false,
                                     .colouredLines = false,
                                     .barcodeScan = gc::core::BarcodeScan::Counter,
                                     .emptyScanPicks = true,
                                     .partyNeeded = false, // a ticket has no party
                                     .pendingLineArticle = true,
                                     .articleTwice = EntryTraits::ArticleTwice::Tell,
                                     .scanPostsFilledLine = false};
    return traits;
}

// The base constructor takes the traits before any member of this class exists, so they come from
// a static function whose static local outlives every window.
TDETA_TAB1::TDETA_TAB1(QWidget *parent) : EntryScreen(counterTraits(), parent), ui(std::make_unique<Ui::TDETA_TAB1>())
{
    // The layout comes first because the lines below take pointers to its controls.
    setUpLayout(*ui);
    GC_UI_CONTROLS(ui, CodeBarre, NouvBtn);
    // The base's controls are this window's own.
    CODEBARRE = ui->CodeBarre;
    GC_UI_CONTROLS(ui, LignesGrid, RadioGroup2, LIG1, LIG2, LIG3, PanelQT, PanelPRIX, BenificeGroup, BENIFICE);

    onCreate = [this](gc::ui::Form &) { guarded([this] { FormCreate(); }); };
    onShow = [](gc::ui::Form &) {};
    onActivate = [this](gc::ui::Form &) { guarded([this] { FormActivate(); }); };
    onClose = [this](gc::ui::Form &) { guarded([this] { FormClose(); }); };

    // data() is evaluated at each print rather than captured here, since the window can also be
    // built while no data module exists.
    runForm = [this](const QString &form, const QString &report, bool preview) {
        gc::printing::runCounterForm(data(), form, report, preview, this);
    };

    // The two choices are stored as 1 and 2 in NCP: picking "Saisie libre" stores 2, the value
    // entryMode() tests for free entry.
    ui->DBRadioGroup1->setItems({QStringLiteral("Code barre"), QStringLiteral("Saisie libre")});
    ui->DBRadioGroup1->setValues({QStringLiteral("1"), QStringLiteral("2")});
    ui->DBRadioGroup1->setColumns(2);
    ui->AutoF1->setItems({QStringLiteral("Oui"), QStringLiteral("Non")});
    ui->AutoF1->setColumns(2);
    RadioGroup2->setColumns(1);

    auto click = [](QAbstractButton *b, std::function<void()> f) { gc::ui::setClickHandler(b, std::move(f)); };
    click(ui->NouvBtn, [this] { NouvBtnClick(); });
    click(ui->AvoirBtn, [this] { AvoirBtnClick(); });
    click(ui->ModifBtn, [this] { ModifBtnClick(); });
    click(ui->SupprBtn, [this] { SupprBtnClick(); });
    click(ui->TicketBtn, [this] { TicketBtnClick(); });
    click(ui->FactureBtn, [this] { FactureBtnClick(); });
    click(ui->Actualiser, [this] { ActualiserClick(); });
    click(ui->ValiderBtn, [this] { ValiderClick(); });
    click(ui->ValiderImpBtn, [this] { ValiderImprimerClick(); });
    click(ui->AnnulerBtn, [this] { AnnulerClick(); });
    click(ui->FermerBtn, [this] { close(); });
    click(ui->LIG1, [this] { LIG1Click(); });
    click(ui->LIG2, [this] { LIG2Click(); });
    click(ui->LIG3, [this] { LIG3Click(); });
    click(ui->PanelQT, [this] { QTClick(); });
    click(ui->PanelPRIX, [this] { PRIXClick(); });
    RadioGroup2->onClick = [this](gc::ui::DBRadioGroup &) { guarded([this] { RadioGroup2Click(); }); };
    ui->DBRadioGroup1->onClick = [this](gc::ui::DBRadioGroup &) { guarded([this] { DBRadioGroup1Change(); }); };
    // The folder's settings are stored at the click: every workstation of the folder reads them.
    ui->AutoF1->onClick = [this](gc::ui::DBRadioGroup &) { guarded([this] { storeSettings(); }); };
    connect(ui->Edit1, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit1Change(); }); });

    // eventFilter receives events from these widgets only; a new branch there needs its widget
    // added here.
    for (QWidget *w : std::initializer_list<QWidget *> {ui->CodeBarre, ui->HEURE, ui->ESC, RadioGroup2,
                                                        ui->DBRadioGroup1, ui->AutoF1, ui->DBGrid1, ui->Edit1})
        w->installEventFilter(this);

    // The grids get their columns before anything looks one up. Without them lineColumn would hand
    // -1 to offerGrid below, and designColumn, used by lockForList, would dereference a null
    // pointer.
    setUpListGrid();
    setUpLineGrid();
    setUpKeys();
    // Without the data module the window is still built, with its controls unbound.
    if (gc::core::hasData1()) {
        bindHeaderControls();
        ui->DBGrid1->setDataSource(&headerSource());
        LignesGrid->setDataSource(&linesSource());
        ui->STOCK->bind(&linesSource(), tbl::Articles::Stock);
        ui->STOCK->setKind(gc::ui::DBEdit::Kind::Number);
        ui->STOCK->setDisplayMask(gc::kAmountMask.toString()); // as every figure of the screen
        ui->DBRadioGroup1->bind(&data().S_SOCIETE, QStringLiteral("NCP"));
        ui->AutoF1->bind(&data().S_SOCIETE, QStringLiteral("AUTO_F1"));
        // The column positions are computed once, here: 1 for the designation and 2 for the
        // quantity with the order set in setUpLineGrid. Moving columns afterwards would leave
        // these numbers stale.
        gc::ui::screenRegistry().offerGrid(lines(),
                                           {this,
                                            LignesGrid,
                                            {{gc::hooks::GridStep::NewRow, lineColumn(tbl::Articles::Design)},
                                             {gc::hooks::GridStep::FreeUnits, lineColumn(tbl::BonsLig::Quantite)}}});
    }
    // Creation: the barcode box empty and disabled, the list state.
    CodeBarre->clear();
    lockForList();
    // Enables NouvBtn, so entering() is false from the start; the second argument makes the text
    // boxes follow into the disabled state.
    unlockTicket(false, true);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
TDETA_TAB1::~TDETA_TAB1() = default;

// ---- Construction ----

void TDETA_TAB1::onKey(void (TDETA_TAB1::*whenEntering)(), void (TDETA_TAB1::*otherwise)())
{
    // A null handler makes the key do nothing in that state, as F2 does while the list is shown.
    if (entering()) {
        if (whenEntering)
            (this->*whenEntering)();
    } else if (otherwise) {
        (this->*otherwise)();
    }
}

// F1, F3 and F4 act on a line during entry and on a ticket from the list. The state is tested when
// the key is pressed, so the bindings are made once and never swapped.
void TDETA_TAB1::setUpKeys()
{
    using S = TDETA_TAB1;
    auto key = [this](Qt::Key k, void (S::*a)(), void (S::*b)()) {
        // The two member pointers are captured by value because this handler outlives setUpKeys;
        // the inner lambda may use references since it runs at once.
        addKey(QKeyCombination(k), [this, a, b] { guarded([&] { onKey(a, b); }); });
    };
    key(Qt::Key_F1, &S::LIG1Click, &S::NouvBtnClick);
    key(Qt::Key_F2, &S::QTClick, nullptr);
    key(Qt::Key_F3, &S::LIG2Click, &S::ModifBtnClick);
    key(Qt::Key_F4, &S::LIG3Click, &S::SupprBtnClick);
    key(Qt::Key_F5, &S::ValiderClick, &S::ValiderClick);
    key(Qt::Key_F6, &S::ValiderImprimerClick, &S::ValiderImprimerClick);
    key(Qt::Key_F7, &S::TicketBtnClick, &S::TicketBtnClick);
    key(Qt::Key_F8, &S::FactureBtnClick, &S::FactureBtnClick);
    key(Qt::Key_F9, &S::PRIXClick, nullptr);
    key(Qt::Key_F12, &S::Action12Execute, &S::Action12Execute);
    key(Qt::Key_Escape, &S::AnnulerClick, nullptr);
}

// ---- Small helpers ----

int TDETA_TAB1::lineColumn(const char *field) const
{
    const gc::ui::GridColumn *c = LignesGrid->columnByField(QString::fromLatin1(field));
    return c ? c->index() : -1;
}

// Dereferenced unchecked: setUpLineGrid must have run, and the designation column must stay in the
// grid.
gc::ui::GridColumn &TDETA_TAB1::designColumn() const { return *LignesGrid->columnByField(tbl::Articles::Design); }

gc::ui::GridColumn &TDETA_TAB1::costColumn() const { return *LignesGrid->columnByField(tbl::Articles::Pmpa); }

// Nothing else may disable NouvBtn: the window would take itself to be in entry, and F1 would add
// a line instead of opening a ticket.
bool TDETA_TAB1::entering() const { return !NouvBtn->isEnabled(); }

bool TDETA_TAB1::ticketAtHand()
{
    Dataset &h = header();
    if (!entering() || ticketId_ <= 0 || !h.active())
        return false;
    // The usual case: the list has not moved, so nothing is read again and a line being typed is
    // left alone.
    if (!h.isEmpty() && I(h, tbl::Bons::BonId) == ticketId_)
        return true;
    Dataset &l = lines();
    // A line still open here was begun while the list stood on another row, so it is dropped
    // before the header moves.
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    // The loaded rows are searched first; only when the ticket is not among them is the list read
    // again and searched once more.
    if (!h.locate(tbl::Bons::BonId, Value(ticketId_))) {
        quietly([&] { h.refresh(); });
        if (!h.locate(tbl::Bons::BonId, Value(ticketId_)))
            return false;
    }
    // The lines are read again for the row just found, then the header is checked a last time
    // rather than assumed to have stayed there.
    quietly([&] { l.refresh(); });
    return I(h, tbl::Bons::BonId) == ticketId_;
}

// Any stored value other than 2, zero included, counts as barcode entry.
int TDETA_TAB1::entryMode() const { return company().counterEntryMode() == 2 ? 2 : 1; }

// The selected price level, 1 to 4; 0 when none is selected.
int TDETA_TAB1::level() const
{
    // The first button, index 0, gives level 1 and so the column PRIX1; the upper bound keeps
    // callers from building a column name beyond PRIX4.
    const int i = RadioGroup2->itemIndex();
    return i >= 0 && i <= 3 ? i + 1 : 0;
}

// customer name, remark and discount boxes follow too.
void TDETA_TAB1::unlockTicket(bool on, bool withTextBoxes)
{
    for (QWidget *w : std::initializer_list<QWidget *> {ui->BON_DATE, ui->HEURE, ui->LIG1, ui->LIG2, ui->LIG3,
                                                        ui->PanelQT, ui->PanelPRIX, RadioGroup2, ui->ValiderBtn,
                                                        ui->ValiderImpBtn, ui->AnnulerBtn, ui->CodeBarre})
        w->setEnabled(on);
    // Only (false, false) skips this block, leaving the text boxes as they were while the rest of
    // the entry controls are disabled.
    if (withTextBoxes || on)
        for (QWidget *w : std::initializer_list<QWidget *> {ui->BCM, ui->OBS, ui->ESC, ui->MONT_REMISE, ui->MONT_ESCOM})
            w->setEnabled(on);
    // This group takes the opposite state. NouvBtn belongs to it, which is what flips entering().
    for (QWidget *w : std::initializer_list<QWidget *> {ui->NouvBtn, ui->AvoirBtn, ui->DBGrid1, ui->ModifBtn,
                                                        ui->SupprBtn, ui->TicketBtn, ui->FactureBtn, ui->FermerBtn})
        w->setEnabled(!on);
}

// The line grid back to consultation, the article button detached.
void TDETA_TAB1::lockForList()
{
    LignesGrid->setOptions(gc::ui::consultationOptions());
    LignesGrid->setReadOnly(true);
    designColumn().setEditButton(false);
    // Detached as well as read-only, so that moving through the columns of the list's ticket no
    // longer runs LignesGridColEnter.
    LignesGrid->onColEnter.detach();
}

void TDETA_TAB1::setFreeEntry(bool on)
{
    if (on) {
        designColumn().setEditButton(true);
        LignesGrid->setOptions(gc::ui::editingOptions());
        LignesGrid->setReadOnly(false);
        LignesGrid->onColEnter = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridColEnter(); }); };
        // The cursor starts on the quantity, because entering the designation of a line without an
        // article opens the article pick.
        LignesGrid->setSelectedIndex(lineColumn(tbl::BonsLig::Quantite));
    } else {
        lockForList();
    }
}

// ---- Lifecycle ----

void TDETA_TAB1::FormCreate()
{
    if (!gc::core::hasData1())
        return;
    HandlerGuard quiet(RadioGroup2->onClick);
    RadioGroup2->setItems(priceCaptions());
    gc::ui::applyTheme(this);
}

void TDETA_TAB1::FormActivate()
{
    gc::core::TData1 &d = data();
    // Comes first, since the article index, the default price level and the article button below
    // depend on the stored settings.
    quietly([this] { readSettings(); });
    gc::ui::applyTheme(this);
    LignesGrid->applyFixedColor();
    ui->DBGrid1->applyFixedColor();
    // ARTICLES is shared through the data module: free entry orders it by ETS, barcode entry by
    // BARRES. FormClose puts ETS back.
    quietly(
        [&] { d.ARTICLES.setIndexFieldNames(entryMode() == 2 ? QStringLiteral("ETS") : QStringLiteral("BARRES")); });
    {
        // The click handler rests while captions and selection change; otherwise RadioGroup2Click
        // could write a level to the ticket and ask to reprice its lines.
        HandlerGuard quiet(RadioGroup2->onClick);
        if (RadioGroup2->items().isEmpty() || RadioGroup2->items().at(0) != priceCaptions().at(0))
            RadioGroup2->setItems(priceCaptions());
        // During entry the selected level is left as it is. From the list, the company's default
        // is shown: a setting of 3 selects index 2, and anything outside 1 to 4 selects nothing.
        if (!entering()) {
            const int dt = company().counterPrice();
            RadioGroup2->setItemIndex(dt >= 1 && dt <= 4 ? dt - 1 : -1);
        }
    }
    // The list takes the focus first and keeps it unless the barcode box is enabled, that is,
    // unless a ticket is being entered.
    ui->DBGrid1->setFocus();
    if (CodeBarre->isEnabled())
        CodeBarre->setFocus();
    designColumn().setEditButton(entering() && entryMode() == 2);
    if (NouvBtn->isEnabled())
        LignesGrid->setReadOnly(true);
    // One right governs both date and time. It works beside unlockTicket: a box must be enabled
    // and also not read-only to be changed.
    const bool mayDate = gc::core::mayChangeDate(gc::core::DateRight::Document,
                                                 gc::core::loginState().isAdministrator(), rowIntegers(d.USERS));
    ui->BON_DATE->setReadOnly(!mayDate);
    ui->HEURE->setReadOnly(!mayDate);
}

void TDETA_TAB1::FormClose()
{
    gc::core::TData1 &d = data();
    quietly([&] { d.ARTICLES.setIndexFieldNames(QStringLiteral("ETS")); });
    // A settings choice still pending in the row is stored before the window goes.
    quietly([&] {
        if (d.SOCIETE.isEditing())
            d.SOCIETE.post();
    });
    for (Dataset *mv : {&d.MVM, &d.ENTREES, &d.SORTIES})
        quietly([&] { mv->close(); });
    // The tickets started here and never given a line (the next ticket "Auto F1" opened) go.
    quietly([&] {
        // The list is read again only when a ticket was really removed and the list is open.
        if (gc::core::dropEmptyTickets(d, 0) > 0 && d.DETAILS.active())
            d.DETAILS.refresh();
    });
}

// The counter's child window closed (its frame's close button only hides it): a new ticket
// without a line, the one "Auto F1" opened, goes and the counter is back on its list, as after a
// cancel; a ticket with lines stays open for when the window comes back.
void TDETA_TAB1::WindowHidden()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    // INSERT limits this to a new ticket; one opened for modification is left alone.
    if (!entering() || gc::core::loginState().EditMode != QLatin1String("INSERT") || !h.active())
        return;
    Dataset &l = lines();
    // A line begun without an article is dropped first, or it would count as a pending line below
    // and keep the empty ticket alive.
    quietly([&] {
        if (l.state() == gc::db::DatasetState::Insert && I(l, tbl::BonsLig::ArtId) == 0)
            l.cancel();
    });
    if (l.isEditing() || !l.isEmpty())
        return;
    // The controls go back to the list state before the datasets change, so entering() is already
    // false while the header is cancelled and refreshed.
    unlockTicket(false, true);
    lockForList();
    designColumn().setEditButton(true);
    quietly([&] {
        if (h.isEditing())
            h.cancel();
    });
    // Runs after the header's pending edit is cancelled and before the refreshes, so the list read
    // next no longer holds the removed ticket.
    quietly([&] { gc::core::dropEmptyTickets(d, 0); });
    quietly([&] { h.refresh(); });
    quietly([&] { l.refresh(); });
    relocate();
}

// ---- Entry mode ----

void TDETA_TAB1::DBRadioGroup1Change()
{
    guarded([this] {
        // Stored before it is applied, because applyEntryMode reads the mode back through
        // entryMode().
        storeSettings();
        applyEntryMode();
    });
}

void TDETA_TAB1::storeSettings()
{
    Dataset &s = data().SOCIETE;
    // Without a pending change nothing is written.
    if (s.isEditing())
        s.post();
}

void TDETA_TAB1::readSettings()
{
    // As another workstation may have stored them since: the folder's row read again.
    Dataset &s = data().SOCIETE;
    // A row being edited is not refreshed, which would lose the choice not yet stored.
    if (s.active() && !s.isEditing())
        s.refresh(); // one row
}

void TDETA_TAB1::applyEntryMode()
{
    gc::core::TData1 &d = data();
    const bool free = entryMode() == 2;
    // The line grid is unlocked only during entry; from the list it stays locked, while the
    // article index below changes in both states.
    if (entering())
        setFreeEntry(free);
    quietly([&] { d.ARTICLES.setIndexFieldNames(free ? QStringLiteral("ETS") : QStringLiteral("BARRES")); });
}

// ---- Keys of the boxes ----

void TDETA_TAB1::hideEvent(QHideEvent *event)
{
    EntryScreen::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the main window is minimised, and
    // leaves the ticket alone. Only a hide made by the program goes on to WindowHidden.
    if (!event->spontaneous() && gc::core::hasData1())
        guarded([this] { WindowHidden(); });
}

bool TDETA_TAB1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (watched == ui->CodeBarre) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
                guarded([&] { CodeBarreKeyDown(k->key()); });
                // The key stops here: Tab must not move the focus away by itself, since
                // CodeBarreKeyDown decides what follows.
                return true;
            }
            if (k->text() == QLatin1String("+") || k->text() == QLatin1String("-")) {
                // In free entry the sign falls through to the box as ordinary text. Comparing the
                // text rather than the key code covers the main keyboard and the keypad alike.
                if (entryMode() == 1) {
                    guarded([&] { CodeBarreKeyPress(k->text().at(0)); });
                    return true;
                }
            }
        } else if (watched == ui->HEURE && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            guarded([&] { HEUREKeyDown(k->key()); });
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == ui->Edit1) {
            // Emptying the box would emit textChanged and run Edit1Change, so its signals are
            // blocked meanwhile.
            QSignalBlocker quiet(ui->Edit1);
            ui->Edit1->clear();
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == ui->HEURE) {
            guarded([this] {
                LignesGrid->setFocus();
                if (CodeBarre->isEnabled())
                    CodeBarre->setFocus();
            });
        } else if (watched == ui->ESC) {
            guarded([this] { ESCExit(); });
        } else if (watched == RadioGroup2) {
            guarded([this] { RadioGroup2Exit(); });
        } else if (watched == ui->DBRadioGroup1 || watched == ui->AutoF1) {
            // A choice still unposted is stored when the focus leaves either group.
            guarded([this] {
                if (data().SOCIETE.isEditing())
                    data().SOCIETE.post();
            });
        }
    }
    return gc::ui::Form::eventFilter(watched, event);
}

} // namespace gc::documents
