#include "documents/counter/tdeta_tab1.h"

#include "core/data.h"
#include "core/documentops.h"
#include "core/rules/barcodescan.h"
#include "core/session/loginstate.h"
#include "core/undo/undoscript.h"
#include "documents/base/entrynames.h"
#include "documents/base/notconfirmed.h"
#include "documents/base/rowreads.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/theme.h"
#include "printing/notes/counterprinting.h"
#include "ui_tdeta_tab1.h"

#include "platform/ui/uicontrols.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTime>

#include <algorithm>

namespace gc::documents {

namespace {

// The quantity's place in the line grid, for the base's remembered column.
constexpr int kQuantityColumn = 2;

} // namespace

const EntryTraits &TDETA_TAB1::counterTraits()
{
    // What differs from the entry screens' defaults.
    static const EntryTraits traits{
        .kind = EntryKind::Counter,
        .formName = "DETA_TAB1",
        .caption = "Ventes au comptoir",
        .searchCaller = "DETA_TAB1",
        .balanceWithEscTtc = false,
        .columnAtCreate = kQuantityColumn,
        .benefit = true,
        .renumberAtOk = false,
        .discountGuard = false,
        .colouredLines = false
    };
    return traits;
}

TDETA_TAB1::TDETA_TAB1(QWidget *parent) : EntryScreen(counterTraits(), parent), ui(std::make_unique<Ui::TDETA_TAB1>())
{
    setUpLayout(*ui);
    GC_UI_CONTROLS(ui, CodeBarre, NouvBtn);
    // The base's controls are this window's own.
    CODEBARRE = ui->CodeBarre;
    GC_UI_CONTROLS(ui, LignesGrid, RadioGroup2, LIG1, LIG2, LIG3, PanelQT, PanelPRIX, BenificeGroup, BENIFICE);

    onCreate = [this](gc::ui::Form &) { guarded([this] { FormCreate(); }); };
    onShow = [](gc::ui::Form &) {};
    onActivate = [this](gc::ui::Form &) { guarded([this] { FormActivate(); }); };
    onClose = [this](gc::ui::Form &) { guarded([this] { FormClose(); }); };

    runForm = [this](const QString &form, const QString &report, bool preview) {
        gc::printing::runCounterForm(data(), form, report, preview, this);
    };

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

    for (QWidget *w : std::initializer_list<QWidget *>{ui->CodeBarre, ui->HEURE, ui->ESC, RadioGroup2, ui->DBRadioGroup1,
                                                       ui->AutoF1, ui->DBGrid1, ui->Edit1})
        w->installEventFilter(this);

    setUpListGrid();
    setUpLineGrid();
    setUpKeys();
    if (gc::core::hasData1()) {
        bindHeaderControls();
        ui->DBGrid1->setDataSource(&headerSource());
        LignesGrid->setDataSource(&linesSource());
        ui->STOCK->bind(&linesSource(), QStringLiteral("STOCK"));
        ui->DBRadioGroup1->bind(&data().S_SOCIETE, QStringLiteral("NCP"));
        ui->AutoF1->bind(&data().S_SOCIETE, QStringLiteral("AUTO_F1"));
        gc::ui::screenRegistry().offerGrid(
            lines(), {this, LignesGrid, {{gc::ui::GridStep::NewRow, lineColumn("DESIGN")}, {gc::ui::GridStep::FreeUnits, lineColumn("QUANTITE")}}});
    }
    // Creation: the barcode box empty and disabled, the list state.
    CodeBarre->clear();
    lockForList();
    unlockTicket(false, true);
}

TDETA_TAB1::~TDETA_TAB1() = default;

// ---- Construction ----

void TDETA_TAB1::setUpListGrid()
{
    gc::ui::DataGrid *list = ui->DBGrid1;
    list->setColumns({QStringLiteral("BON_DATE"), QStringLiteral("HEURE"), QStringLiteral("BON_NUM"),
                      QStringLiteral("MONT_TTC"), QStringLiteral("USER")});
    list->columnByField(QStringLiteral("BON_NUM"))->setTitle(QStringLiteral("N°_BON"));
    list->columnByField(QStringLiteral("USER"))->setTitle(QStringLiteral("Uilisateur"));
    list->setOptions(gc::ui::consultationOptions());
    list->setReadOnly(true);
    // "BL Non Validés": the tickets not confirmed, of every workstation.
    auto *menu = new QMenu(list);
    BLNonValides = menu->addAction(QStringLiteral("BL Non Validés"));
    BLNonValides->setObjectName(QStringLiteral("BLNonValides1"));
    BLNonValides->setCheckable(true);
    connect(BLNonValides, &QAction::triggered, this,
            [this](bool on) { guarded([this, on] { setNotConfirmedView(on); }); });
    list->setPopupMenu(menu);
    list->onDrawCell = [](const gc::ui::CellInfo &cell, gc::ui::CellStyle &style) {
        const Dataset &ds = cell.dataset;
        if (Field *ht = ds.findField(QStringLiteral("MONT_HT")); ht && ht->asMoney() < Money())
            style.foreground = QColor(0xFF, 0x00, 0x00);
        if (Field *ok = ds.findField(QStringLiteral("OK")); ok && ok->asInteger() != 1) {
            style.background = QColor(0xFF, 0x00, 0x00);
            // A provisional number, which the next confirmed ticket may take: not shown.
            if (cell.col.fieldName() == QLatin1String("BON_NUM"))
                style.text = QString();
        }
    };
    list->onKeyPress = [this](gc::ui::DataGrid &, QKeyEvent &e, bool &handled) {
        const QString t = e.text();
        if (t.size() == 1 && t.at(0).isDigit()) {
            ui->Edit1->setText(ui->Edit1->text() + t);
            handled = true;
        } else if (e.key() == Qt::Key_Up || e.key() == Qt::Key_Down || e.key() == Qt::Key_PageUp
                   || e.key() == Qt::Key_PageDown || e.key() == Qt::Key_Home || e.key() == Qt::Key_End) {
            QSignalBlocker quiet(ui->Edit1);
            ui->Edit1->clear();
        }
    };
}

void TDETA_TAB1::setUpLineGrid()
{
    LignesGrid->setColumns({QStringLiteral("TRIE"), QStringLiteral("DESIGN"), QStringLiteral("QUANTITE"),
                            QStringLiteral("PRIX"), QStringLiteral("RMS"), QStringLiteral("PRIX_TTC"),
                            QStringLiteral("Mont_TTC"), QStringLiteral("PMPA")});
    const std::pair<const char *, const char *> titles[] = {
        {"TRIE", "N°"},          {"DESIGN", "Désignation"}, {"QUANTITE", "Quantité"}, {"PRIX", "Prix Unit"},
        {"RMS", "Rms"},          {"PRIX_TTC", "Prix remisé"}, {"Mont_TTC", "Montant"}};
    for (const auto &[field, title] : titles)
        LignesGrid->columnByField(QString::fromLatin1(field))->setTitle(QString::fromUtf8(title));
    for (const char *field : {"TRIE", "DESIGN", "PRIX_TTC", "Mont_TTC", "PMPA"})
        LignesGrid->columnByField(QString::fromLatin1(field))->setReadOnly(true);
    costColumn().setVisible(false);
    LignesGrid->setOptions(gc::ui::consultationOptions());
    LignesGrid->setReadOnly(true);
    LignesGrid->onEditButtonClick = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridEditButtonClick(); }); };
    LignesGrid->onKeyPress = [this](gc::ui::DataGrid &, QKeyEvent &e, bool &handled) {
        if (entryMode() == 1 && (e.text() == QLatin1String("+") || e.text() == QLatin1String("-"))) {
            handled = true;
            guarded([&] { CodeBarreKeyPress(e.text().at(0)); });
            return;
        }
        if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter || e.key() == Qt::Key_Escape) {
            handled = true;
            guarded([&] { LignesGridKeyDown(e.key()); });
        }
    };
}

void TDETA_TAB1::onKey(void (TDETA_TAB1::*whenEntering)(), void (TDETA_TAB1::*otherwise)())
{
    if (entering()) {
        if (whenEntering)
            (this->*whenEntering)();
    } else if (otherwise) {
        (this->*otherwise)();
    }
}

void TDETA_TAB1::setUpKeys()
{
    using S = TDETA_TAB1;
    auto key = [this](Qt::Key k, void (S::*a)(), void (S::*b)()) {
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
    key(Qt::Key_F12, &S::ProfitClick, &S::ProfitClick);
    key(Qt::Key_Escape, &S::AnnulerClick, nullptr);
}

// ---- Small helpers ----

int TDETA_TAB1::lineColumn(const char *field) const
{
    const auto &columns = LignesGrid->columns();
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[i]->fieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

gc::ui::GridColumn &TDETA_TAB1::designColumn() const { return LignesGrid->column(lineColumn("DESIGN")); }

gc::ui::GridColumn &TDETA_TAB1::costColumn() const { return LignesGrid->column(lineColumn("PMPA")); }

bool TDETA_TAB1::entering() const { return !NouvBtn->isEnabled(); }

int TDETA_TAB1::entryMode() const { return companyInt("NCP") == 2 ? 2 : 1; }

// The selected price level, 1 to 4; 0 when none is selected.
int TDETA_TAB1::level() const
{
    const int i = RadioGroup2->itemIndex();
    return i >= 0 && i <= 3 ? i + 1 : 0;
}

void TDETA_TAB1::relocate()
{
    Dataset &h = header();
    if (!h.active())
        return;
    if (ticketId_ <= 0 || !h.locate(QStringLiteral("BON_ID"), Value(ticketId_)))
        h.last();
}

// The ticket controls on or off; the list controls the other way. `withTextBoxes`: the
// customer name, remark and discount boxes follow too.
void TDETA_TAB1::unlockTicket(bool on, bool withTextBoxes)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->BON_DATE, ui->HEURE, ui->LIG1, ui->LIG2, ui->LIG3, ui->PanelQT,
                                                       ui->PanelPRIX, RadioGroup2, ui->ValiderBtn, ui->ValiderImpBtn,
                                                       ui->AnnulerBtn, ui->CodeBarre})
        w->setEnabled(on);
    if (withTextBoxes || on)
        for (QWidget *w : std::initializer_list<QWidget *>{ui->BCM, ui->OBS, ui->ESC, ui->MONT_REMISE, ui->MONT_ESCOM})
            w->setEnabled(on);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->NouvBtn, ui->AvoirBtn, ui->DBGrid1, ui->ModifBtn, ui->SupprBtn,
                                                       ui->TicketBtn, ui->FactureBtn, ui->FermerBtn})
        w->setEnabled(!on);
}

// The line grid back to consultation, the article button detached.
void TDETA_TAB1::lockForList()
{
    LignesGrid->setOptions(gc::ui::consultationOptions());
    LignesGrid->setReadOnly(true);
    designColumn().setEditButton(false);
    LignesGrid->onColEnter.detach();
}

void TDETA_TAB1::setFreeEntry(bool on)
{
    if (on) {
        designColumn().setEditButton(true);
        LignesGrid->setOptions(gc::ui::editingOptions());
        LignesGrid->setReadOnly(false);
        LignesGrid->onColEnter = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridColEnter(); }); };
        LignesGrid->setSelectedIndex(lineColumn("QUANTITE"));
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
    RadioGroup2->setItems({companyText("PRIX1"), companyText("PRIX2"), companyText("PRIX3"), companyText("PRIX4")});
    gc::ui::applyTheme(this);
}

void TDETA_TAB1::FormActivate()
{
    gc::core::TData1 &d = data();
    quietly([this] { readSettings(); });
    gc::ui::applyTheme(this);
    LignesGrid->applyFixedColor();
    ui->DBGrid1->applyFixedColor();
    quietly([&] { d.ARTICLES.setIndexFieldNames(entryMode() == 2 ? QStringLiteral("ETS") : QStringLiteral("BARRES")); });
    {
        HandlerGuard quiet(RadioGroup2->onClick);
        if (RadioGroup2->items().isEmpty() || RadioGroup2->items().at(0) != companyText("PRIX1"))
            RadioGroup2->setItems({companyText("PRIX1"), companyText("PRIX2"), companyText("PRIX3"), companyText("PRIX4")});
        if (!entering()) {
            const int dt = companyInt("PRIXDT");
            RadioGroup2->setItemIndex(dt >= 1 && dt <= 4 ? dt - 1 : -1);
        }
    }
    ui->DBGrid1->setFocus();
    if (CodeBarre->isEnabled())
        CodeBarre->setFocus();
    designColumn().setEditButton(entering() && entryMode() == 2);
    if (NouvBtn->isEnabled())
        LignesGrid->setReadOnly(true);
    const bool mayDate = gc::core::loginState().CurrentUserType == 0
                         || (d.USERS.active() && !d.USERS.isEmpty() && d.USERS.findField(QStringLiteral("CLIENTSLISTE"))
                             && I(d.USERS, "CLIENTSLISTE") == 1);
    ui->BON_DATE->setReadOnly(!mayDate);
    ui->HEURE->setReadOnly(!mayDate);
}

void TDETA_TAB1::FormClose()
{
    gc::core::TData1 &d = data();
    quietly([&] { d.ARTICLES.setIndexFieldNames(QStringLiteral("ETS")); });
    quietly([&] {
        if (d.SOCIETE.isEditing())
            d.SOCIETE.post();
    });
    for (Dataset *mv : {&d.MVM, &d.ENTREES, &d.SORTIES})
        quietly([&] { mv->close(); });
    // The tickets started here and never given a line (the next ticket "Auto F1" opened) go.
    quietly([&] {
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
    if (!entering() || gc::core::loginState().EditMode != QLatin1String("INSERT") || !h.active())
        return;
    Dataset &l = lines();
    quietly([&] {
        if (l.state() == gc::db::DatasetState::Insert && I(l, "ART_ID") == 0)
            l.cancel();
    });
    if (l.isEditing() || !l.isEmpty())
        return;
    unlockTicket(false, true);
    lockForList();
    designColumn().setEditButton(true);
    quietly([&] {
        if (h.isEditing())
            h.cancel();
    });
    quietly([&] { gc::core::dropEmptyTickets(d, 0); });
    quietly([&] { h.refresh(); });
    quietly([&] { l.refresh(); });
    relocate();
}

// ---- New ticket, edit, delete ----

void TDETA_TAB1::NouvBtnClick() { newTicket(1); }

void TDETA_TAB1::AvoirBtnClick() { newTicket(-1); }

void TDETA_TAB1::newTicket(int sign)
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    sign_ = sign;
    {
        HandlerGuard quiet(RadioGroup2->onClick);
        const int dt = companyInt("PRIXDT");
        RadioGroup2->setItemIndex(dt >= 1 && dt <= 4 ? dt - 1 : -1);
    }
    gc::core::loginState().EditMode = QStringLiteral("INSERT");
    h.insert();
    F(h, "OK").setAsInteger(0);
    F(h, "ES").setAsInteger(0);
    F(h, "TP").setAsInteger(1);
    F(h, "AV").setAsInteger(sign);
    F(h, "RG").setAsInteger(0);
    F(h, "TIERE_ID").setAsInteger(0);
    F(h, "BON_DATE").setAsDate(QDate::currentDate());
    F(h, "HEURE").setValue(Value(QTime::currentTime()));
    F(h, "USER_ID").setAsInteger(gc::core::loginState().CurrentUserId);
    F(h, "VALID").setAsInteger(0);
    F(h, "PC_NAME").setAsString(d.pcName());
    F(h, "REG_ID").setAsInteger(2);
    F(h, "OBS").setAsString(companyText("OBS"));
    F(h, "LIVRED").setAsInteger(1);
    h.post();
    quietly([&] { l.refresh(); });
    ticketId_ = int(I(h, "BON_ID"));
    hideProfit();
    unlockTicket(true, true);
    if (entryMode() == 2)
        setFreeEntry(true);
    CodeBarre->setFocus();
    quietly([&] { d.ARTICLES.refresh(); });
}

void TDETA_TAB1::ModifBtnClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    if (!h.active() || h.isEmpty())
        return;
    quietly([&] { h.refreshRecord(); });
    quietly([&] { l.refresh(); });
    const int ok = int(I(h, "OK"));
    if (ok != 0 && ok != 1)
        return;
    ticketId_ = int(I(h, "BON_ID"));
    sign_ = I(h, "AV") < 0 ? -1 : 1;
    gc::core::loginState().EditMode = QStringLiteral("EDIT");
    hideProfit();
    unlockTicket(true, true);
    CodeBarre->setFocus();
    if (entryMode() == 2)
        setFreeEntry(true);
    // What the cancel brings back: the ticket and its lines as they are stored now.
    gc::core::undo::record(d, ticketId_, gc::core::undo::Script::Opening);
    quietly([&] { d.ARTICLES.refresh(); });
}

void TDETA_TAB1::SupprBtnClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    const int id = int(I(h, "BON_ID"));
    if (!gc::ui::askOkCancel(QStringLiteral("Suprimer le Bon n° ") + T(h, "BON_NUM") + QStringLiteral(" ?")))
        return;
    try {
        h.deleteRecord();
    } catch (...) {
        // The ticket stays in the list and current.
        quietly([&] { h.refresh(); });
        quietly([&] { h.locate(QStringLiteral("BON_ID"), Value(id)); });
        throw;
    }
}

// ---- Confirmation, cancel ----

void TDETA_TAB1::confirm(bool withTextBoxes)
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    if (!h.active() || h.isEmpty())
        return;
    LignesGrid->commitEdit();
    // Only a line being typed is posted: a ticket without lines gets no empty line.
    if (l.state() == gc::db::DatasetState::Insert && I(l, "ART_ID") == 0)
        quietly([&] { l.cancel(); });
    postLine();
    unlockTicket(false, withTextBoxes);
    lockForList();
    designColumn().setEditButton(true);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (QWidget *quit = top->objectName() == QLatin1String("BarBtn12") ? top : top->findChild<QWidget *>(QStringLiteral("BarBtn12")))
            quit->setEnabled(true);
    d.EditArtIds.clear();
    d.EditQuantities.clear();

    // OK = 1: the database numbers the ticket. Two workstations confirming at once both succeed.
    postHeader();
    ticketId_ = int(I(h, "BON_ID"));
    numberDocument();
    quietly([&] { h.refreshRecord(); });
    runUpdt();
}

void TDETA_TAB1::startNextIfAuto()
{
    if (companyText("AUTO_F1") == QLatin1String("Oui"))
        newTicket(1);
}

void TDETA_TAB1::ValiderClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    confirm(false);
    quietly([&] { h.refresh(); });
    quietly([&] { lines().refresh(); });
    relocate();
    ui->DBGrid1->setFocus();
    startNextIfAuto();
}

void TDETA_TAB1::ValiderImprimerClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    confirm(true);
    if (I(h, "OK") == 1) {
        quietly([&] { h.refresh(); });
        quietly([&] { lines().refresh(); });
        relocate();
        printByTable(false);
        ui->DBGrid1->setFocus();
        startNextIfAuto();
    }
}

void TDETA_TAB1::AnnulerClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    if (!gc::ui::askYesNo(QStringLiteral("ATTENTION Toutes les modifications seront perdues\r"
                                         "Voulez vous vraiment annuler ?")))
        return;
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    unlockTicket(false, true);
    lockForList();
    designColumn().setEditButton(true);
    if (gc::core::loginState().EditMode == QLatin1String("INSERT")) {
        quietly([&] {
            if (h.isEditing())
                h.cancel();
        });
        // A new ticket: the database removes its lines with it.
        gc::core::dropDocument(d, ticketId_);
        quietly([&] { h.refresh(); });
        quietly([&] { h.last(); });
        ticketId_ = int(I(h, "BON_ID"));
    } else {
        if (!h.isEditing())
            h.edit();
        F(h, "OK").setAsInteger(1);
        h.post();
        gc::core::undo::runRecorded(d);
    }
    d.EditArtIds.clear();
    d.EditQuantities.clear();
    quietly([&] { h.refresh(); });
    quietly([&] { l.refresh(); });
    relocate();
    ui->DBGrid1->setFocus();
}

// ---- Printing ----

// The current ticket alone in the list while `print` runs; the list's filter and the ticket
// come back after, whatever happens.
void TDETA_TAB1::printNarrowed(const std::function<void()> &print)
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    const int id = int(I(h, "BON_ID"));
    ticketId_ = id;
    savedFilter_ = h.filter();
    const bool wasFiltered = h.filtered();
    struct Restore {
        TDETA_TAB1 *self;
        Dataset &h;
        QString filter;
        bool filtered;
        ~Restore()
        {
            quietly([&] {
                h.setFilter(filter);
                h.setFiltered(filtered);
            });
            quietly([&] { self->relocate(); });
        }
    } restore{this, h, savedFilter_, wasFiltered};
    h.setFilter(QStringLiteral("BON_ID=%1").arg(id));
    h.setFiltered(true);
    print();
}

// The forms by company model and copy setting: `fromList` for "Ticket de caisse (F7)", else
// the print that follows a confirmation.
void TDETA_TAB1::printByTable(bool fromList)
{
    const gc::printing::CounterPrint p = gc::printing::counterTicketPrint(companyInt("MODEL"), companyInt("COPIE"), fromList);
    if (p.report.isEmpty() || !runForm)
        return;
    printNarrowed([&] { runForm(p.form, p.report, p.preview); });
}

void TDETA_TAB1::TicketBtnClick() { printByTable(true); }

void TDETA_TAB1::FactureBtnClick()
{
    if (!runForm)
        return;
    printNarrowed([this] { runForm(QStringLiteral("TDet11"), QStringLiteral("QuickRep1"), true); });
}

// ---- List ----

void TDETA_TAB1::Edit1Change()
{
    const QString key = ui->Edit1->text();
    Dataset &h = header();
    if (key.isEmpty() || !h.active())
        return;
    const Field &num = F(h, "BON_NUM");
    for (int r = 0; r < h.recordCount(); ++r) {
        if (h.valueAt(r, num).toString().startsWith(key)) {
            h.setRecNo(r + 1);
            return;
        }
    }
}

void TDETA_TAB1::ActualiserClick()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    quietly([&] {
        h.setFilter(QString());
    });
    quietly([&] { gc::core::dropEmptyTickets(d, entering() ? ticketId_ : 0); });
    quietly([&] { lines().refresh(); });
    quietly([&] { h.refresh(); });
    relocate();
    d.MAJ_STOCK_ALL.execute();
    quietly([&] { d.ARTICLES.setFilter(QString()); });
    quietly([&] {
        d.ARTICLES.close();
        d.ARTICLES.open();
    });
}

// ---- Lines ----

// The article of ARTICLES onto the current line (in edit): ticket, sign, rate, cost, kind and
// the price of the wholesale level, then of the selected level.
void TDETA_TAB1::fillLineFromArticle(bool scanned)
{
    const Dataset &a = data().ARTICLES;
    Dataset &h = header();
    Dataset &l = lines();
    if (!scanned)
        F(l, "TP").setValue(F(h, "TP").value());
    F(l, "BON_ID").setValue(F(h, "BON_ID").value());
    F(l, "ART_ID").setValue(F(a, "ART_ID").value());
    F(l, "TVA").setValue(F(a, "TVA").value());
    F(l, "AV").setAsInteger(sign_);
    if (I(l, "ST") == 0) {
        if (companyText("STOCK") == QLatin1String("1"))
            F(l, "PMPA").setAsMoney(M(a, "PMPA_RMS") > Money() ? M(a, "PMPA_RMS") : M(a, "PMPA"));
        else
            F(l, "PMPA").setAsMoney(M(a, "PRIX0_RMS") > Money() ? M(a, "PRIX0_RMS") : M(a, "PRIX0"));
    }
    F(l, "ST").setValue(F(a, "ST").value());
    const int wholesale = companyInt("PRIXGR");
    if (wholesale >= 1 && wholesale <= 4)
        F(l, "PRIX").setAsMoney(M(a, QStringLiteral("PRIX%1").arg(wholesale).toLatin1().constData()));
    if (const int lv = level(); lv > 0)
        F(l, "PRIX").setAsMoney(M(a, QStringLiteral("PRIX%1").arg(lv).toLatin1().constData()));
}

void TDETA_TAB1::scanCode(const QString &text)
{
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    Dataset &a = d.ARTICLES;
    if (!entering() || entryMode() != 1)
        return;
    if (!text.isEmpty()) {
        if (!a.filter().isEmpty())
            a.setFilter(QString());
        if (!gc::core::locateScannedArticle(a, text, gc::core::BarcodeScan::Counter))
            return;
    } else if (!hooks.pickArticle || !hooks.pickArticle(QString::fromLatin1(traits().searchCaller))) {
        return;
    }
    {
        // The price rule rests while the line is filled; it is back however the scan ends.
        HandlerGuard price(F(l, "PRIX").onChange);
        const bool fresh = editLineOfCurrentArticle();
        fillLineFromArticle(true);
        // The quantity rule writes the line.
        F(l, "QUANTITE").setAsMoney(fresh ? Money::fromInt(1) : M(l, "QUANTITE") + Money::fromInt(1));
    }
    CodeBarre->clear();
    postLine();
    LignesGrid->setSelectedIndex(lineColumn("QUANTITE"));
    CodeBarre->setFocus();
}

void TDETA_TAB1::pickArticle()
{
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    Dataset &a = d.ARTICLES;
    if (!entering())
        return;
    const std::int64_t current = l.isEmpty() && l.state() != gc::db::DatasetState::Insert ? 0 : I(l, "ART_ID");
    if (current > 0)
        a.locate(QStringLiteral("ART_ID"), Value(current));
    HandlerGuard pause(LignesGrid->onColEnter);
    // The base's article search: without a choice the line is left as it was, a new one dropped.
    if (articlePicked(l, current)) {
        const std::int64_t article = I(a, "ART_ID");
        const int row = rowOfLine(l, article, false);
        if (row >= 0 && (current == 0 || l.recNo() != row + 1 || l.state() == gc::db::DatasetState::Insert)) {
            if (l.state() == gc::db::DatasetState::Insert)
                quietly([&] { l.cancel(); });
            const gc::ui::GridOptions options = LignesGrid->options();
            LignesGrid->setOptions(gc::ui::consultationOptions());
            gc::ui::showError(QStringLiteral("Article déja Facturé"));
            LignesGrid->setOptions(options);
        }
        if (current == 0 && l.state() != gc::db::DatasetState::Insert)
            l.insert();
        else if (!l.isEditing())
            l.edit();
        fillLineFromArticle(false);
        Field &q = F(l, "QUANTITE");
        {
            HandlerGuard rule(q.onChange);
            if (q.asMoney().isZero())
                q.setAsMoney(Money::fromInt(1));
            if (rule.saved())
                rule.saved()(q);
            postLine();
        }
        LignesGrid->setSelectedIndex(lineColumn("QUANTITE"));
    }
    postLine();
    CodeBarre->clear();
}

void TDETA_TAB1::LignesGridEditButtonClick()
{
    if (entryMode() == 2)
        pickArticle();
}

void TDETA_TAB1::LignesGridColEnter()
{
    Dataset &l = lines();
    if (entryMode() == 2 && LignesGrid->selectedIndex() == lineColumn("DESIGN") && I(l, "ART_ID") == 0)
        pickArticle();
}

void TDETA_TAB1::LIG1Click()
{
    Dataset &l = lines();
    postLine();
    l.insert();
    if (entryMode() == 2)
        LignesGrid->setSelectedIndex(lineColumn("DESIGN"));
}

void TDETA_TAB1::LIG2Click()
{
    gc::core::TData1 &d = data();
    Dataset &s = d.SOCIETE;
    const int former = companyInt("NCP");
    auto setMode = [&](int mode) {
        if (!s.active() || s.isEmpty())
            return;
        if (!s.isEditing())
            s.edit();
        F(s, "NCP").setAsInteger(mode);
        s.post();
    };
    // The pick of free entry, whatever the mode; the mode comes back after.
    setMode(2);
    struct Back {
        std::function<void()> f;
        ~Back() { quietly(f); }
    } back{[&] { setMode(former); }};
    pickArticle();
}

void TDETA_TAB1::LIG3Click()
{
    if (deleteLineAsked(lines(), "DESIGN"))
        quietly([this] { header().refreshRecord(); });
}

void TDETA_TAB1::QTClick()
{
    if (!entering())
        return;
    calculatorInto("QUANTITE");
    const int sel = LignesGrid->selectedIndex();
    LignesGrid->setSelectedIndex(std::min(sel + 1, lineColumn("QUANTITE")));
    CodeBarre->clear();
    LignesGrid->setFocus();
    if (CodeBarre->isEnabled())
        CodeBarre->setFocus();
}

void TDETA_TAB1::PRIXClick()
{
    if (!entering() || priceLocked())
        return;
    calculatorInto("PRIX");
    const int sel = LignesGrid->selectedIndex();
    if (sel > lineColumn("DESIGN"))
        LignesGrid->setSelectedIndex(std::min(sel + 1, lineColumn("QUANTITE")));
    CodeBarre->clear();
    LignesGrid->setFocus();
}

void TDETA_TAB1::stepQuantity(int delta)
{
    Dataset &l = lines();
    if (l.isEmpty())
        return;
    const Money q = M(l, "QUANTITE");
    if (delta > 0 ? q < Money() : q <= Money())
        return;
    if (!l.isEditing())
        l.edit();
    F(l, "QUANTITE").setAsMoney(q + Money::fromInt(delta));
    postLine();
}

void TDETA_TAB1::CodeBarreKeyPress(QChar key)
{
    if (!entering() || entryMode() != 1)
        return;
    if (key == QLatin1Char('+'))
        stepQuantity(1);
    else if (key == QLatin1Char('-'))
        stepQuantity(-1);
    CodeBarre->clear();
}

void TDETA_TAB1::CodeBarreKeyDown(int key)
{
    if (key == Qt::Key_Tab) {
        LignesGrid->setSelectedIndex(lineColumn("QUANTITE"));
        CodeBarre->clear();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        scanCode(CodeBarre->text());
}

void TDETA_TAB1::HEUREKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    postLine();
    CodeBarre->clear();
    LignesGrid->setFocus();
    if (CodeBarre->isEnabled())
        CodeBarre->setFocus();
}

void TDETA_TAB1::LignesGridKeyDown(int key)
{
    if (key != Qt::Key_Escape) {
        LignesGrid->commitEdit();
        if (LignesGrid->selectedIndex() >= lineColumn("QUANTITE")) {
            postLine();
            Dataset &l = lines();
            if (!l.eof())
                l.next();
            LignesGrid->setSelectedIndex(lineColumn("QUANTITE"));
        }
    }
    postLine();
    CodeBarre->clear();
    LignesGrid->setFocus();
}

// ---- Price level, discount, profit ----

void TDETA_TAB1::RadioGroup2Click()
{
    Dataset &h = header();
    Dataset &l = lines();
    if (!entering() || !h.active() || h.isEmpty())
        return;
    const int lv = level();
    if (!h.isEditing())
        h.edit();
    F(h, "CAT_ID").setAsInteger(lv);
    h.post();
    if (l.state() == gc::db::DatasetState::Insert && I(l, "ART_ID") == 0)
        l.cancel();
    if (l.isEmpty() || lv == 0)
        return;
    if (!gc::ui::askYesNo(QStringLiteral("Voulez vous appliquer le ") + RadioGroup2->items().value(lv - 1)
                          + QStringLiteral(" pour ce bon ?")))
        return;
    const QByteArray column = QStringLiteral("PRIX%1").arg(lv).toLatin1();
    rewriteLines([&] {
        if (I(l, "ST") == 0 && data().ARTICLES.locate(QStringLiteral("ART_ID"), F(l, "ART_ID").value()))
            F(l, "PRIX").setAsMoney(M(data().ARTICLES, column.constData()));
    });
    h.edit();
    F(h, "CAT_ID").setAsInteger(lv);
    h.post();
    quietly([&] { h.refreshRecord(); });
}

void TDETA_TAB1::RadioGroup2Exit()
{
    Dataset &h = header();
    if (!entering() || !h.active() || h.isEmpty())
        return;
    if (!h.isEditing())
        h.edit();
    F(h, "CAT_ID").setAsInteger(level());
    h.post();
}

void TDETA_TAB1::ESCExit()
{
    Dataset &h = header();
    Dataset &l = lines();
    if (!entering() || !h.active() || h.isEmpty())
        return;
    postHeader();
    if (l.state() == gc::db::DatasetState::Insert && I(l, "ART_ID") == 0)
        l.cancel();
    const Money esc = M(h, "ESC");
    rewriteLines([&] { F(l, "RMS").setAsMoney(esc); });
    h.edit();
    if (!l.isEmpty() && l.afterPost)
        l.afterPost(l);
    postHeader();
    quietly([&] { h.refreshRecord(); });
}

void TDETA_TAB1::rewriteLines(const std::function<void()> &write)
{
    Dataset &l = lines();
    HandlerGuard afterPost(l.afterPost);
    l.first();
    while (!l.eof()) {
        quietly([&] {
            l.edit();
            write();
            if (!l.post())
                l.cancel();
        });
        quietly([&] {
            if (l.isEditing())
                l.cancel();
        });
        l.next();
    }
}

void TDETA_TAB1::hideProfit()
{
    profitShown_ = false;
    BENIFICE->bind(nullptr, QString());
    BENIFICE->clear();
    costColumn().setVisible(false);
}

void TDETA_TAB1::ProfitClick()
{
    if (I(header(), "TP") <= 1)
        return;
    if (profitShown_) {
        hideProfit();
        return;
    }
    if (!companyPasswordGiven("PASSE"))
        return;
    profitShown_ = true;
    BENIFICE->bind(&headerSource(), QStringLiteral("BENIFICE"));
    costColumn().setVisible(true);
}

// ---- Entry mode ----

void TDETA_TAB1::setNotConfirmedView(bool on)
{
    if (entering()) {
        BLNonValides->setChecked(notConfirmedView_);
        gc::ui::showError(QStringLiteral("Validez ou annulez d'abord le ticket en cours."));
        return;
    }
    Dataset &tickets = data().DETAILS;
    showNotConfirmed(tickets, normalSql_, on, 3);
    if (!lines().active())
        lines().open();
    notConfirmedView_ = on;
    BLNonValides->setChecked(on);
    tickets.last();
}

void TDETA_TAB1::DBRadioGroup1Change()
{
    guarded([this] {
        storeSettings();
        applyEntryMode();
    });
}

void TDETA_TAB1::storeSettings()
{
    Dataset &s = data().SOCIETE;
    if (s.isEditing())
        s.post();
}

void TDETA_TAB1::readSettings()
{
    // As another workstation may have stored them since: the folder's row read again.
    Dataset &s = data().SOCIETE;
    if (s.active() && !s.isEditing())
        s.refresh();   // one row
}

void TDETA_TAB1::applyEntryMode()
{
    gc::core::TData1 &d = data();
    const bool free = entryMode() == 2;
    if (entering())
        setFreeEntry(free);
    quietly([&] { d.ARTICLES.setIndexFieldNames(free ? QStringLiteral("ETS") : QStringLiteral("BARRES")); });
}

// ---- Keys of the boxes ----

void TDETA_TAB1::hideEvent(QHideEvent *event)
{
    EntryScreen::hideEvent(event);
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
                return true;
            }
            if (k->text() == QLatin1String("+") || k->text() == QLatin1String("-")) {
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
            guarded([this] {
                if (data().SOCIETE.isEditing())
                    data().SOCIETE.post();
            });
        }
    }
    return gc::ui::Form::eventFilter(watched, event);
}

} // namespace gc::documents
