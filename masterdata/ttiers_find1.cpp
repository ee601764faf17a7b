/*
 * Lets the user pick a customer or supplier from the shared TIERS dataset, and add, change or
 * delete one in a side panel without leaving the list. Edit1 moves the cursor to a name, Edit2
 * narrows the list, and two more grids show account movements and their lines. The buttons follow
 * the state of TIERS through stateWatcher: FormActivate installs it in place of the handler found
 * there and FormClose puts that one back. The statement grid can swap its query for another, a
 * choice kept in the shared data between showings.
 */
#include "masterdata/ttiers_find1.h"

#include "masterdata/masterdata_p.h"
#include "masterdata/tregions1.h"
#include "platform/ui/application.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/keys.h"
#include "platform/ui/prompt.h"
#include "platform/ui/theme.h"
#include "ui_ttiers_find1.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;
using gc::db::DatasetState;

namespace {
// The first two tint the whole party list according to the role being picked; the others colour
// single cells in drawParty and drawStatement, where a later rule overrides an earlier one.
const QColor kSupplierList(244, 252, 243);
const QColor kCustomerList(238, 244, 249);
const QColor kBothRoles(255, 181, 106);
const QColor kCursorRow(69, 122, 211);
const QColor kBalance(255, 85, 85);
const QColor kCreditNote(239, 227, 199);
const QColor kPurchase(48, 207, 112);
const QColor kSaleBalance(124, 171, 209);
const QColor kSaleKind(104, 158, 202);
const QColor kStatementCursor(20, 126, 214);
} // namespace

TTIERS_FIND1::TTIERS_FIND1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TTIERS_FIND1>())
{
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    FiltreBtn = ui->FiltreBtn;
    InfoBtn = ui->InfoBtn;
    ActualiserBtn = ui->ActualiserBtn;
    DBGrid1 = ui->DBGrid1;
    Panel1 = ui->Panel1;
    REGION = ui->REGION;
    USER_ID2 = ui->USER_ID2;
    RegionBtn = ui->RegionBtn;
    TR = ui->TR;
    CAT_ID = ui->CAT_ID;
    NouvBtn = ui->NouvBtn;
    ModifBtn = ui->ModifBtn;
    SupprBtn = ui->SupprBtn;
    OKPanelBtn = ui->OKPanelBtn;
    AnnulPanelBtn = ui->AnnulPanelBtn;
    DBGrid2 = ui->DBGrid2;
    DBGrid3 = ui->DBGrid3;
    CheckBox1 = ui->CheckBox1;
    OKBtn = ui->OKBtn;
    AnnulBtn = ui->AnnulBtn;

    setOkButton(OKBtn);
    setCancelButton(AnnulBtn);
    TR->setItems({QStringLiteral("Client"), QStringLiteral("Fournisseur"), QStringLiteral("Client/Fournisseur")});
    // Paired by position with the items above: "Client" stores 2, "Fournisseur" 1 and
    // "Client/Fournisseur" 3. Edit2Change and drawParty depend on these codes, so items and values
    // must be reordered together.
    TR->setValues({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")});
    TR->setColumns(3);
    CAT_ID->setColumns(2);
    for (auto *e : {ui->USER, ui->CREANCE, ui->SOLDECREANCE, ui->DETTE, ui->SOLDEDETTE})
        e->setReadOnly(true);
    for (auto *e : {ui->TECHEANCE, ui->RMS, ui->CREANCE, ui->SOLDECREANCE, ui->DETTE, ui->SOLDEDETTE})
        e->setKind(gc::ui::DBEdit::Kind::Number);

    for (gc::ui::DataGrid *g : {DBGrid1, DBGrid2, DBGrid3}) {
        g->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
        g->setReadOnly(true);
    }
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = Data1();
        setBoundSource(&d.S_TIERS);
        DBGrid1->setDataSource(&d.S_TIERS);
        DBGrid1->addColumn(QStringLiteral("SOCIETE"));
        DBGrid1->addColumn(QStringLiteral("ADRESSE"));
        DBGrid1->addColumn(QStringLiteral("REGIONname")).setTitle(QStringLiteral("REGION"));
        DBGrid1->addColumn(QStringLiteral("SOLDES")).setTitle(QStringLiteral("SOLDE"));

        const std::pair<const char *, gc::ui::DBEdit *> edits[] = {
            {"SOCIETE", ui->SOCIETE}, {"ADRESSE", ui->ADRESSE}, {"TEL", ui->TEL}, {"MOB", ui->MOB},
            {"ACTIVITE", ui->ACTIVITE}, {"RC", ui->RC}, {"ART", ui->ART}, {"NIF", ui->NIF}, {"NIS", ui->NIS},
            {"FAX", ui->FAX}, {"MAIL", ui->MAIL}, {"TIERE_ID2", ui->TIERE_ID2}, {"TECHEANCE", ui->TECHEANCE},
            {"RMS", ui->RMS}, {"CREANCE", ui->CREANCE}, {"SOLDECREANCE", ui->SOLDECREANCE},
            {"DETTE", ui->DETTE}, {"SOLDEDETTE", ui->SOLDEDETTE}};
        for (const auto &[column, edit] : edits)
            edit->bind(&d.S_TIERS, QString::fromLatin1(column));
        // Bound to the statement and not to the party: it shows the user of the movement under the
        // cursor in DBGrid2.
        ui->USER->bind(&d.S_TR_BONS, QStringLiteral("USER"));
        REGION->setListSource(&d.S_REGIONS, QStringLiteral("REG_ID"), QStringLiteral("LIBELET"));
        REGION->bind(&d.S_TIERS, QStringLiteral("REGION"));
        USER_ID2->setListSource(&d.S_USERSDB, QStringLiteral("USER_ID"), QStringLiteral("LIBELET"));
        USER_ID2->bind(&d.S_TIERS, QStringLiteral("USER_ID2"));
        ui->TR_WEB->bind(&d.S_TIERS, QStringLiteral("TR_WEB"));
        TR->bind(&d.S_TIERS, QStringLiteral("TR"));
        CAT_ID->bind(&d.S_TIERS, QStringLiteral("CAT_ID"));

        DBGrid2->setDataSource(&d.S_TR_BONS);
        const std::pair<const char *, const char *> statement[] = {
            {"TPS", "TP"}, {"BON_DATE", "DATE"}, {"HEURE", "Heure"}, {"BON_NUM", "N°BL"},
            {"MODE_REG", "Mode.Reg"}, {"MONT_TTC", "Mont_Fact"}, {"MONT_P", "Mont_p"}, {"MONT_IP", nullptr},
            {"ECHEANCE2", "Ech"}, {"EC", "Rest"}, {"SLD2", "SOLDE"}};
        for (const auto &[column, title] : statement) {
            gc::ui::GridColumn &c = DBGrid2->addColumn(QString::fromLatin1(column));
            // The titles hold "N°BL", which is more than one byte per character in UTF-8, so they
            // are decoded as UTF-8 and not as Latin-1.
            if (title)
                c.setTitle(QString::fromUtf8(title));
        }
        // Columns count from 0, so 10 is the eleventh and last one, SLD2. CheckBox1Click changes
        // the field of this same position; a column inserted before it would shift both.
        DBGrid2->column(10).setColor(kCreditNote);
        DBGrid3->setDataSource(&d.S_TR_LIG);
        const std::pair<const char *, const char *> lines[] = {
            {"DESIGN", nullptr}, {"CARTON", "COLIS"}, {"QUANTITE", "QT"}, {"PRIX_HT", "PRIX"}, {"MONT_HT", nullptr}};
        for (const auto &[column, title] : lines) {
            gc::ui::GridColumn &c = DBGrid3->addColumn(QString::fromLatin1(column));
            if (title)
                c.setTitle(QString::fromLatin1(title));
        }
    }
    for (auto *list : {REGION, USER_ID2})
        list->setMaxVisibleItems(15);

    DBGrid1->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { drawParty(c, s); };
    DBGrid2->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { drawStatement(c, s); };
    DBGrid1->onDoubleClick = [this](gc::ui::DataGrid &) { chooseAndClose(); };
    // The callback tests AnnulBtn because it does not go through the button: during an inline edit
    // the button is off, and the key must not close the screen either.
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
    // When openRegions is set, it replaces the modal regions screen.
    gc::ui::setClickHandler(RegionBtn, [this] {
        if (openRegions) {
            openRegions();
        } else {
            TRegions1 regions(this);
            regions.showModal();
        }
    });
    // toggled also fires when code changes the box, which FormActivate and the F8 key rely on to
    // switch the statement.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { gc::ui::guarded([&] { CheckBox1Click(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { search(t); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { gc::ui::guarded([&] { Edit2Change(); }); });
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    // The captions name F1 and F3; the keys are Ctrl+F1, F4, F5 and F8.
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_F1), NouvBtn);
    // The key calls the handler directly, so the disabled state of the button has to be tested
    // here.
    addKey(QKeyCombination(Qt::Key_F4), [this] {
        if (SupprBtn->isEnabled())
            SupprBtnClick();
    });
    addKey(QKeyCombination(Qt::Key_F5), [this] {
        Edit2->clear();
        Edit2->setFocus();
    });
    addKey(QKeyCombination(Qt::Key_F8), [this] { CheckBox1->toggle(); });
    // Return and the keypad's Enter are two keys and both are handled. From a search box the first
    // press moves to the list, and a second one there chooses the party.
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

TTIERS_FIND1::~TTIERS_FIND1() { FormClose(); }

void TTIERS_FIND1::FormCreate()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    // A PRM setting of 1 aligns names and addresses to the right; other values keep them on the
    // left.
    const Qt::Alignment align = societeInt("PRM") == 1 ? Qt::AlignRight : Qt::AlignLeft;
    DBGrid1->column(0).setAlignment(align | Qt::AlignVCenter);
    DBGrid1->column(1).setAlignment(align | Qt::AlignVCenter);
    const QStringList captions = priceCaptions();
    CAT_ID->setItems(captions);
    // Stored values for the captions, matched by position: the first price caption stores 1, the
    // fourth 4.
    CAT_ID->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    d.TIERS.setIndexFieldNames(QStringLiteral("SOCIETE"));
    // Kept so that CheckBox1Click has a query to go back to.
    statementSql_ = d.TR_BONS.sql();
}

void TTIERS_FIND1::FormActivate()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    for (gc::ui::DataGrid *g : {DBGrid1, DBGrid2, DBGrid3})
        g->applyFixedColor();
    // If this changes the box, CheckBox1Click runs at once and replaces the statement's query,
    // which is why it comes before TR_BONS is opened.
    CheckBox1->setChecked(d.ShowVoucherBalances);
    if (!d.TR_BONS.active())
        d.TR_BONS.open();
    CAT_ID->setEnabled(d.CurrentTR != 1);
    DBGrid1->setGridColor(d.CurrentTR == 1 ? kSupplierList : kCustomerList);
    stateWatcher();
    // Has to follow stateWatcher, which sets SupprBtn as well and would overwrite this test for an
    // empty list.
    if (d.TIERS.active() && CAT_ID->itemIndex() < 0)
        SupprBtn->setEnabled(!d.TIERS.isEmpty());
    {
        QSignalBlocker quiet(Edit1);
        Edit1->clear();
    }
    // The list of parties may be watching TIERS too: its watcher comes back when we close.
    if (!watching_) {
        // Saved on the first activation only. A second one would find this form's own handler
        // there and save it as the previous one, and the other screen's handler would be lost.
        previousWatcher_ = d.S_TIERS.onStateChange.function();
        watching_ = true;
    }
    // TIERS outlives this form, so the handler checks that the form still exists.
    QPointer<TTIERS_FIND1> self = this;
    d.S_TIERS.onStateChange = [self](gc::db::DataSource &) {
        if (self)
            self->stateWatcher();
    };
    DBGrid1->view()->setFocus();
}

void TTIERS_FIND1::FormClose()
{
    // Runs on closing and again from the destructor; watching_ makes the second call do nothing,
    // so a handler installed in between is not overwritten.
    if (!watching_ || !gc::core::hasData1())
        return;
    Data1().S_TIERS.onStateChange.attach(previousWatcher_);
    previousWatcher_ = nullptr;
    watching_ = false;
}

// During an inline edit OK and cancel are off, so the screen can't be left through them with a
// half-typed party; only the two panel buttons end the edit. Without data the screen counts as
// browsing.
void TTIERS_FIND1::stateWatcher()
{
    const bool browse = !gc::core::hasData1() || !Data1().TIERS.isEditing();
    for (QToolButton *b : {OKBtn, AnnulBtn, NouvBtn, ModifBtn, SupprBtn})
        b->setEnabled(browse);
    OKPanelBtn->setEnabled(!browse);
    AnnulPanelBtn->setEnabled(!browse);
}

void TTIERS_FIND1::search(const QString &text)
{
    // Empty text is ignored, so clearing Edit1 leaves the cursor on the party already found.
    if (text.isEmpty() || !gc::core::hasData1() || !Data1().TIERS.active())
        return;
    // Moves the cursor without hiding rows, unlike Edit2. The match ignores case and accepts part
    // of the name, so each typed letter refines it.
    Data1().TIERS.locate(QStringLiteral("SOCIETE"), gc::db::Value(text),
                         gc::db::CaseInsensitive | gc::db::PartialKey);
}

void TTIERS_FIND1::Edit2Change()
{
    gc::core::TData1 &d = Data1();
    // Parties with both roles, TR=3, belong to either list. The brackets added below matter, since
    // "and" binds tighter than "or": without them "TR=2 or TR=3 and ..." would let every TR=2
    // party through, whatever was typed.
    const QString role = QStringLiteral("TR=%1 or TR=3").arg(d.CurrentTR);
    const QString text = Edit2->text();
    d.TIERS.setFilter(text.isEmpty() ? role
                                     : QStringLiteral("(%1) and %2").arg(role, wordsFilter(QStringLiteral("SOCIETE"), text)));
    d.TIERS.setFiltered(true);
}

void TTIERS_FIND1::NouvBtnClick()
{
    gc::core::TData1 &d = Data1();
    // Remembered so that endInlineEdit can hide the panel again if the user had it closed.
    panelWasVisible_ = Panel1->isVisible();
    Panel1->show();
    d.TIERS.last();
    if (!d.TIERS.insert())
        return;
    F(d.TIERS, "CAT_ID").setAsInteger(1);
    CAT_ID->setItemIndex(0);
    // Gives the new party the role being picked, so that it passes the role filter of Edit2Change
    // once posted.
    F(d.TIERS, "TR").setAsInteger(d.CurrentTR);
    // The list is locked during the entry, so the cursor can't be moved to another party from it.
    // endInlineEdit unlocks it.
    DBGrid1->setEnabled(false);
    ui->SOCIETE->setFocus();
}

void TTIERS_FIND1::ModifBtnClick()
{
    gc::core::TData1 &d = Data1();
    panelWasVisible_ = Panel1->isVisible();
    Panel1->show();
    // The list is locked only if the edit really started: endInlineEdit returns early when TIERS
    // is not in edit and would never unlock it.
    if (d.TIERS.edit())
        DBGrid1->setEnabled(false);
}

void TTIERS_FIND1::endInlineEdit(bool post)
{
    Dataset &tiers = Data1().TIERS;
    if (!tiers.isEditing())
        return;
    if (post) {
        // A refused post keeps the party in edit, the panel buttons on, for a correction.
        if (!postBound())
            return;
    } else {
        tiers.cancel();
    }
    Panel1->setVisible(panelWasVisible_);
    DBGrid1->setEnabled(true);
    DBGrid1->view()->setFocus();
}

void TTIERS_FIND1::SupprBtnClick()
{
    Dataset &tiers = Data1().TIERS;
    if (!tiers.active() || tiers.isEmpty())
        return;
    if (!gc::ui::askOkCancel(QStringLiteral("Supprimer l'enregistrement ?\r") + F(tiers, "SOCIETE").asString()))
        return;
    gc::ui::guarded([&] { tiers.deleteRecord(); });
}

void TTIERS_FIND1::ActualiserClick()
{
    gc::core::TData1 &d = Data1();
    // The refresh may move the cursor, so the party is remembered by its key. An empty list gives
    // a null value, and nothing is looked up afterwards.
    const gc::db::Value id = d.TIERS.isEmpty() ? gc::db::Value() : F(d.TIERS, "TIERE_ID").value();
    const QString filter = d.TIERS.filter();
    // The refresh runs with the filter text removed. The text is put back before the lookup, so
    // the party is sought among the rows the user was seeing.
    d.TIERS.setFilter(QString());
    d.TIERS.refresh();
    if (d.TR_BONS.active())
        d.TR_BONS.refresh();
    d.TIERS.setFilter(filter);
    if (!id.isNull())
        d.TIERS.locate(QStringLiteral("TIERE_ID"), id);
}

void TTIERS_FIND1::CheckBox1Click()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    // The voucher under the cursor, to return to it after the query has changed; 0 stands for
    // none.
    d.SavedBonId = st.active() && !st.isEmpty() ? int(F(st, "BON_ID").asInteger()) : 0;
    const bool wasOpen = st.active();
    if (CheckBox1->isChecked()) {
        DBGrid2->column(10).setFieldName(QStringLiteral("SOLDES"));
        // The query in use is saved before it is replaced, so unchecking can restore it. TRBONS
        // only lends its SQL; the rows are still read through TR_BONS, and the grid keeps its
        // source.
        statementSql_ = st.sql();
        st.close();
        st.setSql(d.TRBONS.sql());
    } else {
        DBGrid2->column(10).setFieldName(QStringLiteral("SLD2"));
        st.close();
        if (!statementSql_.isEmpty())
            st.setSql(statementSql_);
    }
    // A statement that was closed stays closed while the form is not yet visible; FormActivate
    // opens it afterwards.
    if (wasOpen || isVisible())
        st.open();
    // Kept in the shared data, where FormActivate reads it at the next showing.
    d.ShowVoucherBalances = CheckBox1->isChecked();
    if (d.TRBONS.active())
        d.TRBONS.close();
    if (d.SavedBonId != 0 && st.active())
        st.locate(QStringLiteral("BON_ID"), d.SavedBonId);
}

// Double-click and Enter arrive here without passing through OKBtn, so its state is tested: no
// party is chosen while one is being edited.
void TTIERS_FIND1::chooseAndClose()
{
    if (OKBtn->isEnabled())
        okClick();
}

bool TTIERS_FIND1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 || watched == Edit2) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn && watched == Edit2) {
            // Entering Edit2 starts a new filter. Clearing existing text fires textChanged, so the
            // list goes back to all parties of the role.
            edit->clear();
        } else if (event->type() == QEvent::FocusOut && watched == Edit1) {
            QSignalBlocker quiet(Edit1);
            Edit1->clear();
        } else if (event->type() == QEvent::KeyPress) {
            // An arrow key passed on to the list is consumed here, so it does not move the text
            // cursor as well.
            if (arrowKeyToList(event, DBGrid1))
                return true;
        }
    }
    return DialogForm::eventFilter(watched, event);
}

// The rules apply in order and the later one wins. A party with both roles gets kBothRoles, the
// cursor row covers that with kCursorRow, and the balance cell keeps kBalance even on the cursor
// row.
void TTIERS_FIND1::drawParty(const gc::ui::CellInfo &c, gc::ui::CellStyle &s)
{
    const bool balance = c.col.fieldName() == QLatin1String("SOLDES");
    gc::db::Field *tr = c.dataset.findField(QStringLiteral("TR"));
    if (tr && tr->asInteger() == 3)
        s.background = kBothRoles;
    if (c.selected && !balance) {
        s.foreground = Qt::white;
        s.background = kCursorRow;
    }
    if (balance) {
        s.foreground = Qt::white;
        s.background = kBalance;
        s.bold = true;
    }
}

void TTIERS_FIND1::drawStatement(const gc::ui::CellInfo &c, gc::ui::CellStyle &s)
{
    const Dataset &ds = c.dataset;
    // A column the current query does not supply counts as 0, so the rules can be tested without
    // checking each field first.
    auto intOf = [&](const char *n) {
        gc::db::Field *f = ds.findField(QString::fromLatin1(n));
        return f ? int(f->asInteger()) : 0;
    };
    const int kind = intOf("TP"), role = intOf("TR"), mode = intOf("REG_ID");
    const QString &field = c.col.fieldName();
    const bool tpCell = field == QLatin1String("TPS");
    // A lower layer that later rules may cover. With AV -1, kind 2 and a stored REG_ID of 0, the
    // cell goes from kCreditNote to kSaleBalance, and to kSaleKind in the TPS column.
    if (intOf("AV") == -1 && (role != 2 || kind == 2))
        s.background = kCreditNote;
    if (mode > 1)
        s.foreground = Qt::black;
    else if (field == QLatin1String("MODE_REG"))
        s.foreground = Qt::red;
    // The null test separates a stored mode 0 from a movement without a mode.
    if (mode == 0 && !ds.findField(QStringLiteral("REG_ID"))->isNull()) {
        if (kind == 1)
            s.background = kPurchase;
        else if (kind == 2)
            s.background = kSaleBalance;
    }
    // Kinds 1 and 2 colour only their TPS cell here. Other kinds turn white throughout, which also
    // wipes the credit note colour set above.
    if (kind == 1 && tpCell)
        s.background = kPurchase;
    else if (kind == 2 && tpCell)
        s.background = kSaleKind;
    else if (kind != 1 && kind != 2)
        s.background = Qt::white;
    if (c.selected) {
        // The TPS cell keeps its kind colour on the cursor row, so purchases and sales stay
        // distinguishable there.
        s.background = tpCell && kind == 1 ? kPurchase : tpCell && kind == 2 ? kSaleKind : kStatementCursor;
        s.foreground = Qt::white;
    }
    // Comes last, so these amounts keep their colour on the cursor row instead of its white text.
    // The colour follows the sign of SOLDES, whichever column is drawn: 150 is black, 0 blue and
    // -20 red. From role 3 up the sign is ignored and the text is black.
    if (field == QLatin1String("ECHEANCE2") || field == QLatin1String("EC") || field == QLatin1String("SLD2")
        || field == QLatin1String("SOLDES")) {
        if (role >= 3) {
            s.foreground = Qt::black;
        } else {
            const gc::Money balance = ds.fieldByName(QStringLiteral("SOLDES")).asMoney();
            s.foreground = balance > gc::Money() ? QColor(Qt::black) : balance == gc::Money() ? QColor(Qt::blue) : QColor(Qt::red);
        }
    }
}

} // namespace gc::masterdata
