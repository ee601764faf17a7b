// The entry screen's frame: the hooks' default dialogs, the controls built beside the .ui, the
// line grid's columns, the keys, the balance query, and what showing and activating the screen
// set up. Its lines, header and confirmation are in entryscreen_{lines,header,confirm}.cpp.

#include "documents/base/entryscreen.h"

#include "core/passwords.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/rules/dueamount.h"
#include "core/schema/columns.h"
#include "core/screens/passe.h"
#include "core/session/loginstate.h"
#include "core/session/rights.h"
#include "documents/base/entrynames.h"
#include "documents/base/entryrights.h"
#include "documents/base/rowreads.h"
#include "documents/dialogs/calc.h"
#include "documents/dialogs/diagprix.h"
#include "documents/dialogs/ds1.h"
#include "documents/dialogs/rms.h"
#include "masterdata/articles/tart_find1.h"
#include "masterdata/parties/ttiers_find1.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datalink.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/fieldbinder.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace gc::documents {

namespace {

// The top of a signed 16-bit integer. FormShow applies it with both signs, so a line's quantity
// runs from -32767 to 32767; returns need the negative half.
constexpr std::int64_t kLargestQuantity = 32767;

} // namespace

// Sets names, lifecycle handlers and default hooks, but creates no control: buildCommonControls
// does that and needs a layout. A hook can be replaced after construction, and the handlers call
// whatever it then holds.
EntryScreen::EntryScreen(const EntryTraits &traits, QWidget *parent) : Form(parent), traits_(traits)
{
    setObjectName(QString::fromLatin1(traits.formName));
    setWindowTitle(QString::fromUtf8(traits.caption));
    column_ = traits.columnAtCreate;
    onCreate = [this](gc::ui::Form &) { FormCreate(); };
    onShow = [this](gc::ui::Form &) { guarded([this] { FormShow(); }); };
    onActivate = [this](gc::ui::Form &) { guarded([this] { FormActivate(); }); };
    onClose = [this](gc::ui::Form &) { guarded([this] { FormClose(); }); };
    // Whatever the screen's own activation does, the rights are read again at each one.
    // Then, after a scan whose message took the keyboard, the keys go back to the barcode box.
    connect(this, &gc::ui::Form::activated, this, [this] {
        applyUserRights();
        // The flag is cleared as it is read, before the box is tested, so one request serves one
        // activation even when the box is disabled or hidden and cannot take the focus.
        if (std::exchange(boxAtActivation_, false) && CODEBARRE && CODEBARRE->isEnabled() && CODEBARRE->isVisible())
            CODEBARRE->setFocus();
    });
    // The header's amounts take the one money format as soon as their fields exist, whichever
    // way the screen is shown (the counter and the side documents have their own showing).
    if (gc::core::hasData1())
        connect(&headerSource(), &gc::db::DataSource::stateChanged, this, [this] { formatHeaderBoxes(); });

    hooks.pickParty = [] {
        auto *picker = gc::ui::startupForm<gc::masterdata::TTIERS_FIND1>(QStringLiteral("TIERS_FIND1"));
        // A missing picker gives the same answer as a cancelled one, so the caller has a single
        // "nothing chosen" case to handle.
        return picker && picker->showModal() == gc::ui::ModalResult::Ok;
    };
    hooks.pickArticle = [](const QString &caller) {
        auto *search = gc::ui::startupForm<gc::masterdata::Tart_find1>(QStringLiteral("art_find1"));
        if (!search)
            return false;
        // The search form is made once at start-up and shared between screens, so the caller's
        // name must be set again before each showing.
        search->setProperty("caller", caller);
        return search->showModal() == gc::ui::ModalResult::Ok;
    };
    hooks.calculator = [](const QString &display) -> std::optional<QString> {
        auto *calc = gc::ui::startupForm<TCalc1>(QStringLiteral("Calc1"));
        if (!calc)
            return std::nullopt;
        calc->DC->setText(display);
        calc->DC->setFocus();
        const bool ok = calc->showModal() == gc::ui::ModalResult::Ok;
        // The calculator form outlives this call. Its text is taken before the box is cleared for
        // the next use, and text typed before a cancel is dropped.
        const QString text = calc->DC->text();
        calc->DC->clear();
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    hooks.freeUnits = [this](const QString &percent, const QString &proposed) -> std::optional<QString> {
        TRMS1 *dialog = RMS1();
        if (!dialog)
            return std::nullopt;
        // The dialog's OK wants a number in its sold-quantity box too: the line's quantity.
        Field *qty = lines().findField(tbl::BonsLig::Quantite);
        const QString sold = qty && !lines().isEmpty() ? qty->editText() : QStringLiteral("0");
        gc::core::TData1::FreeUnitsTexts texts {sold, percent, proposed};
        if (!dialog->ask(texts))
            return std::nullopt;
        // Of the three texts given to the dialog, the free units alone go back to the caller. The
        // sold quantity and the percentage serve the dialog and are not written to the line here.
        return texts.UG;
    };
    hooks.lastPrices = [this](int bonId, int article, int party) {
        TDiagPrix1 dialog(this);
        dialog.prepare(data().FBConnection1, Value(bonId), Value(article), party);
        dialog.showModal();
    };
    hooks.designation = [this](gc::db::DataSource *source) {
        TDS1 dialog(this);
        return dialog.editLine(source, T(lines(), "DESIGN1")) == gc::ui::ModalResult::Ok;
    };
    hooks.password = [] { return gc::core::askPassword(); };
}

// buildCommonControls offered the grid under this lines dataset, and the registry would otherwise
// keep a pointer to a destroyed grid. lines() goes through the data module, hence the test that it
// still exists.
EntryScreen::~EntryScreen()
{
    if (gc::core::hasData1())
        gc::ui::screenRegistry().withdrawGrid(lines());
}

gc::core::TData1 &EntryScreen::data() const { return gc::core::Data1(); }

// The one place that ties a kind of screen to its datasets. It returns pointers to members of the
// data module, not objects, so it can be called without the module; header(), lines() and the two
// source getters apply them to the live one. A kind without a case of its own gets the sales
// datasets.
DocumentDatasets datasetsOf(EntryKind kind)
{
    using D = gc::core::TData1;
    switch (kind) {
    case EntryKind::Purchase: return {&D::ACHATS, &D::ACH_LIG, &D::S_ACHATS, &D::S_ACH_LIG};
    case EntryKind::Annex: return {&D::ANNEXE, &D::ANX_LIG, &D::S_ANNEXE, &D::S_ANX_LIG};
    case EntryKind::DeliveryNote: return {&D::BLV, &D::BLV_LIG, &D::S_BLV, &D::S_BLV_LIG};
    case EntryKind::Counter: return {&D::DETAILS, &D::DETA_LIG, &D::S_DETAILS, &D::S_DETA_LIG};
    case EntryKind::Order: return {&D::BCM, &D::BCM_LIG, &D::S_BCM, &D::S_BCM_LIG};
    case EntryKind::Quote: return {&D::DEVIS, &D::DEVIS_LIG, &D::S_DEVIS, &D::S_DEVIS_LIG};
    case EntryKind::Production: return {&D::PROD, &D::PROD_LIG, &D::S_PROD, &D::S_PROD_LIG};
    default: return {&D::VENTES, &D::VEN_LIG, &D::S_VENTES, &D::S_VEN_LIG};
    }
}

Dataset &EntryScreen::header() const { return data().*datasetsOf(traits_.kind).header; }

Dataset &EntryScreen::lines() const { return data().*datasetsOf(traits_.kind).lines; }

gc::db::DataSource &EntryScreen::headerSource() const { return data().*datasetsOf(traits_.kind).headerSource; }

gc::db::DataSource &EntryScreen::linesSource() const { return data().*datasetsOf(traits_.kind).linesSource; }

// ---- Construction ----

void EntryScreen::keepNameAndCaption()
{
    setObjectName(QString::fromLatin1(traits_.formName));
    setWindowTitle(QString::fromUtf8(traits_.caption));
}

// Builds the widgets first, then their handlers, then the grid and keys, and binds the data last,
// when the module exists. The object names matter: applyEntryRights finds LignesGrid and Colis by
// name, so renaming one here would silently leave it without its lock.
void EntryScreen::buildCommonControls(QVBoxLayout *layout)
{
    auto named = [this](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto button = [&](const char *name, const char *text) {
        // No default button: Enter belongs to the grid and the barcode box.
        auto *b = named(new QPushButton(QString::fromUtf8(text), this), name);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };

    auto *partyRow = new QHBoxLayout;
    TRFind = button("TRFind", "Liste (F2)");
    partyRow->addWidget(TRFind);
    partyRow->addWidget(new QLabel(QStringLiteral("Ancien Solde :"), this));
    TRSolde = named(new QLineEdit(this), "TRSolde");
    partyRow->addWidget(TRSolde);
    partyRow->addWidget(new QLabel(QStringLiteral("Nouveau Solde :"), this));
    NouveauSolde = named(new QLabel(this), "SOLDES");
    partyRow->addWidget(NouveauSolde);
    RadioGroup2 = named(new gc::ui::DBRadioGroup(this), "RadioGroup2");
    RadioGroup2->setColumns(4);
    partyRow->addWidget(RadioGroup2);
    pmpa = named(new QCheckBox(QStringLiteral("Prix d'Achat"), this), "pmpa");
    partyRow->addWidget(pmpa);
    // The price-level controls are created even for screens that do not use them, and just hidden.
    // The handlers and the event filter installed below can then use the pointers without testing
    // them.
    RadioGroup2->setVisible(traits_.priceLevels);
    pmpa->setVisible(traits_.priceLevels);
    layout->addLayout(partyRow);

    auto *scanRow = new QHBoxLayout;
    scanRow->addWidget(new QLabel(QStringLiteral("Code Barre :"), this));
    CODEBARRE = named(new QLineEdit(this), "CODEBARRE");
    scanRow->addWidget(CODEBARRE);
    Colis = named(new QCheckBox(QStringLiteral("Colis"), this), "Colis");
    scanRow->addWidget(Colis);
    PanelQT = button("PanelQT", "QT\nF9");
    PanelPRIX = button("PanelPRIX", "PRIX\nF11");
    scanRow->addWidget(PanelQT);
    scanRow->addWidget(PanelPRIX);
    BenificeGroup = named(new QGroupBox(QStringLiteral("Benifice (F12)"), this), "BenificeGroup");
    auto *benefitRow = new QHBoxLayout(BenificeGroup);
    BENIFICE = named(new gc::ui::DBEdit(BenificeGroup), "BENIFICE");
    BENIFICE2 = named(new gc::ui::DBEdit(BenificeGroup), "BENIFICE2");
    BENIFICE->setReadOnly(true);
    BENIFICE2->setReadOnly(true);
    benefitRow->addWidget(BENIFICE);
    benefitRow->addWidget(new QLabel(QStringLiteral("DA"), BenificeGroup));
    benefitRow->addWidget(BENIFICE2);
    benefitRow->addWidget(new QLabel(QStringLiteral("%"), BenificeGroup));
    scanRow->addWidget(BenificeGroup);
    layout->addLayout(scanRow);

    LignesGrid = named(new gc::ui::DataGrid(this), "LignesGrid");
    layout->addWidget(LignesGrid, 1);

    auto *buttons = new QHBoxLayout;
    LIG1 = button("LIG1", "Ajouter (F1)");
    LIG2 = button("LIG2", "Modifier (F3)");
    LIG3 = button("LIG3", "Supprim (F4)");
    LIG4 = button("LIG4", "Dern Prix (F5)");
    LIG5 = button("LIG5", "U.G (F6)");
    LIG6 = button("LIG6", "Designation");
    SaveAll = button("SaveAll", traits_.kind == EntryKind::Annex ? "Enregistrer" : "Save");
    inserachbtn = button("inserachbtn", "OK (F8)");
    annulachbtn = button("annulachbtn", "Annul (F10)");
    for (QPushButton *b : {LIG1, LIG2, LIG3, LIG4, LIG5, LIG6, SaveAll, inserachbtn, annulachbtn}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    auto click = [](QAbstractButton *b, std::function<void()> f) {
        // Buttons run inside guarded, as the keys of addGuardedKey do, so a command behaves the
        // same whether clicked or typed.
        gc::ui::setClickHandler(b, [f = std::move(f)] { guarded(f); });
    };
    click(TRFind, [this] { TRFindClick(); });
    click(LIG1, [this] { LIG1Click(); });
    click(LIG2, [this] { LIG2Click(); });
    click(LIG3, [this] { LIG3Click(); });
    click(LIG4, [this] { LIG4Click(); });
    click(LIG5, [this] { Action6Execute(); });
    click(LIG6, [this] { LIG6Click(); });
    click(SaveAll, [this] { SaveAllClick(); });
    click(inserachbtn, [this] { InserAchBtnClick(); });
    click(annulachbtn, [this] { AnnulAchBtnClick(); });
    click(PanelQT, [this] { Action9Execute(); });
    click(PanelPRIX, [this] { Action11Execute(); });
    click(pmpa, [this] { pmpaClick(); });
    RadioGroup2->onClick = [this](gc::ui::DBRadioGroup &) { RadioGroup2Click(); };

    // These four are handled in eventFilter: Enter and focus-in for the barcode and balance boxes,
    // focus-out for the two price-level controls.
    for (QWidget *w : std::initializer_list<QWidget *> {CODEBARRE, TRSolde, RadioGroup2, pmpa})
        w->installEventFilter(this);

    // The columns must exist before the data source is set and before the grid is offered below,
    // because quantityColumn() looks up its column and dereferences the result.
    setUpGrid();
    setUpKeys();
    if (gc::core::hasData1()) {
        setUpBalance();
        bindHeaderControls();
        LignesGrid->setDataSource(&linesSource());
        BENIFICE->setDisplayMask(gc::kAmountMask.toString());
        // Lets code that holds just the lines dataset move the cursor in this grid. A new row goes
        // to column 1, the article reference in setUpGrid's order (0 is the line number), and free
        // units go to the quantity column, looked up by field. The destructor withdraws the offer.
        gc::ui::screenRegistry().offerGrid(
            lines(),
            {this, LignesGrid, {{gc::hooks::GridStep::NewRow, 1}, {gc::hooks::GridStep::FreeUnits, quantityColumn()}}});
    }
}

void EntryScreen::bindHeaderControls()
{
    gc::ui::bindFieldControls(*this, &headerSource(), [this](gc::ui::DBLookupCombo &l) {
        l.setListSource(&data().S_MODE_REG, tbl::Bons::RegId, QStringLiteral("LIBELET"));
    });
    // These boxes come from the individual screen's form and may be absent, hence the test. Their
    // focus-out is dispatched by name in eventFilter, so a name added here needs a branch there.
    for (const char *name : {"SUMEdit3", "SCDBEdit13", "SCDBEdit14", "FACT"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->installEventFilter(this);
    if (auto *combo = findChild<gc::ui::DBLookupCombo *>(QStringLiteral("DBLookupComboBox1")))
        combo->onClick = [this](gc::ui::DBLookupCombo &) { guarded([this] { DBLookupComboBox1Click(); }); };
}

void EntryScreen::setUpGrid()
{
    const bool sale = traits_.kind == EntryKind::Sale;
    // Sales and annex transfers show their line amount from MG, the other kinds from Mont_TTC. The
    // same variable serves the column list and the read-only loop below, which keeps the two in
    // step.
    const char *amount = sale || traits_.kind == EntryKind::Annex ? "MG" : "Mont_TTC";
    // The order is relied on elsewhere by index: counting from 0, the reference is column 1, Vrac
    // is 4 and the quantity is 5. Inserting a column before these shifts the numeric positions in
    // the traits and in the offer to the registry.
    QStringList fields {tbl::BonsLig::Trie,        tbl::Articles::Refer,        tbl::Articles::Design,
                        tbl::BonsLig::Colis,       tbl::BonsLig::Vrac,          tbl::BonsLig::Quantite,
                        tbl::BonsLig::Prix,        tbl::BonsLig::Rms,           QStringLiteral("PRIX_HT"),
                        QStringLiteral("MONT_HT"), QString::fromLatin1(amount), QStringLiteral("TVA")};
    if (traits_.stockColumn)
        fields << QString::fromLatin1(traits_.stockColumn);
    if (traits_.benefit)
        fields << QStringLiteral("PMPA");
    LignesGrid->setColumns(fields);
    lineColumn(tbl::BonsLig::Trie).setTitle(QStringLiteral("N°"));
    lineColumn(tbl::BonsLig::Quantite).setTitle(QStringLiteral("Quantité"));
    lineColumn("PRIX_HT").setTitle(QStringLiteral("PRIX_Remisé"));
    lineColumn(tbl::Articles::Design).setWidth(traits_.designWidth);
    for (const char *field : {tbl::BonsLig::Trie, "PRIX_HT", "MONT_HT", amount})
        lineColumn(field).setReadOnly(true);
    if (traits_.stockColumn)
        lineColumn(traits_.stockColumn).setReadOnly(true);
    if (traits_.benefit)
        lineColumn(tbl::BonsLig::Pmpa).setVisible(false);
    lineColumn(tbl::Articles::Refer).setEditButton(true);
    LignesGrid->setOptions(gc::ui::editingOptions());

    LignesGrid->onEditButtonClick = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridEditButtonClick(); }); };
    LignesGrid->onKeyPress = [this](gc::ui::DataGrid &, QKeyEvent &e, bool &handled) {
        // In a cell being typed in, "+" and "-" are characters of what is typed, never a step
        // of the quantity written before the rest of the text is refused.
        if (traits_.stepKeys && !LignesGrid->isTyping()
            && (e.text() == QLatin1String("+") || e.text() == QLatin1String("-"))) {
            // Marked as handled before the step runs, so the character does not also reach the
            // grid if the step is refused. Keys that go to LignesGridKeyDown below are not marked,
            // and the grid still treats them itself.
            handled = true;
            guarded([&] { LignesGridKeyPress(e.text().at(0)); });
            return;
        }
        guarded([&] { LignesGridKeyDown(e.key()); });
    };
    LignesGrid->onDrawCell = [this](const gc::ui::CellInfo &cell, gc::ui::CellStyle &style) {
        LignesGridDrawColumnCell(cell, style);
    };
}

// The field must be one of those setUpGrid put in the grid: the result is dereferenced without a
// test. Optional columns are therefore asked for under the same trait that added them, such as
// PMPA under benefit.
gc::ui::GridColumn &EntryScreen::lineColumn(const char *field) const
{
    return *LignesGrid->columnByField(QString::fromLatin1(field));
}

int EntryScreen::quantityColumn() const { return lineColumn(tbl::BonsLig::Quantite).index(); }

void EntryScreen::addGuardedKey(Qt::Key k, std::function<void()> action)
{
    addKey(QKeyCombination(k), [f = std::move(action)] { guarded(f); });
}

// For screens with a reduced set of line commands. Call it after setUpKeys, which adds the keys
// removed here; the other way round they would come back.
void EntryScreen::setLineKeys(const LineKeys &keys)
{
    for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F9, Qt::Key_F11, Qt::Key_F12})
        removeKey(QKeyCombination(k));
    addGuardedKey(Qt::Key_F1, keys.add);
    addGuardedKey(Qt::Key_F2, keys.party);
    addGuardedKey(Qt::Key_F3, keys.modify);
    addGuardedKey(Qt::Key_F4, keys.remove);
    addGuardedKey(Qt::Key_F8, keys.ok);
    addGuardedKey(Qt::Key_F10, keys.cancel);
}

void EntryScreen::hideStockMovingControls()
{
    for (QWidget *w :
         std::initializer_list<QWidget *> {TRSolde, NouveauSolde, Colis, pmpa, PanelQT, PanelPRIX, SaveAll, LIG4, LIG5})
        w->setVisible(false);
    // These two labels were created without an object name, so they are found by their text. A
    // caption changed in buildCommonControls must be changed here too, or the label would stay
    // beside a hidden box.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QLatin1String("Ancien Solde :") || l->text() == QLatin1String("Nouveau Solde :"))
            l->setVisible(false);
}

void EntryScreen::setUpKeys()
{
    auto key = [this](Qt::Key k, std::function<void()> f) { addGuardedKey(k, std::move(f)); };
    key(Qt::Key_F1, [this] { LIG1Click(); });
    key(Qt::Key_F2, [this] { TRFindClick(); });
    key(Qt::Key_F3, [this] { LIG2Click(); });
    key(Qt::Key_F4, [this] { LIG3Click(); });
    key(Qt::Key_F5, [this] { LIG4Click(); });
    key(Qt::Key_F6, [this] { Action6Execute(); });
    // F7 opens the party list like F2, except on purchases, where it has a command of its own.
    if (traits_.kind == EntryKind::Purchase)
        key(Qt::Key_F7, [this] { Action7Execute(); });
    else
        key(Qt::Key_F7, [this] { TRFindClick(); });
    key(Qt::Key_F8, [this] { InserAchBtnClick(); });
    key(Qt::Key_F9, [this] { Action9Execute(); });
    key(Qt::Key_F10, [this] { AnnulAchBtnClick(); });
    key(Qt::Key_F11, [this] { Action11Execute(); });
    key(Qt::Key_F12, [this] { Action12Execute(); });
}

// Builds the query for the party's balance and the link that keeps it current. The header is the
// master source, so :TIERE_ID follows the document's party. Nothing is opened here; refreshBalance
// does that at the first showing.
void EntryScreen::setUpBalance()
{
    TR_BONS_ = std::make_unique<Dataset>(QStringLiteral("TR_BONS"), this);
    Dataset &b = *TR_BONS_;
    // COALESCE matters in the sum below: a NULL discount would make the whole expression NULL for
    // that document, and SUM would then skip everything it owes.
    b.setConnection(&data().FBConnection1);
    // What each row still owes, as the party's account counts it (the VAT after the settlement
    // discount); some screens leave the discount on the total out.
    const QString sum = QStringLiteral("(SELECT SUM(%1%2)")
                            .arg(gc::core::owedSql(QStringLiteral("F.")),
                                 traits_.balanceWithEscTtc ? QString() : QStringLiteral("+COALESCE(F.ESCTTC,0)"));
    b.addSql(QStringLiteral("SELECT T.TIERE_ID,T.TR,"));
    b.addSql(sum);
    // TP 1: purchases (DocKind::Purchase); 2 to 9: sales, counter tickets, annex transfers.
    b.addSql(QStringLiteral("FROM BONS F WHERE F.TIERE_ID=T.TIERE_ID AND F.TP=1) as DETTE,"));
    b.addSql(sum);
    b.addSql(QStringLiteral("FROM BONS F WHERE F.TIERE_ID=T.TIERE_ID AND F.TP>1 AND F.TP<10) as CREANCE"));
    b.addSql(QStringLiteral("from TIERS T where T.TIERE_ID=:TIERE_ID"));
    b.setMasterSource(&headerSource());
    for (const char *name : {"SOLDES", "SOLDEDETTE", "SOLDECREANCE"})
        b.addField(QString::fromLatin1(name), gc::db::FieldKind::Calculated, gc::db::ValueType::Money)
            .setDisplayFormat(gc::kAmountMask.toString());
    b.onCalcFields = [](Dataset &ds) {
        const Money dette = F(ds, "DETTE").asMoney(), creance = F(ds, "CREANCE").asMoney();
        const bool supplier =
            gc::core::fromCode<gc::core::PartyRole>(F(ds, tbl::Tiers::Tr).asInteger()) == gc::core::PartyRole::Supplier;
        // The sign depends on the party's role. A supplier with DETTE 500 and CREANCE 200 has a
        // balance of 300, shown as SOLDEDETTE 300. With 200 and 500 the balance is -300, and the
        // next lines put 300 in SOLDECREANCE. For a party in another role the two sides are
        // swapped, and a zero balance goes to the party's usual side.
        const Money soldes = supplier ? dette - creance : creance - dette;
        F(ds, "SOLDES").setAsMoney(soldes);
        if (soldes >= Money())
            F(ds, supplier ? "SOLDEDETTE" : "SOLDECREANCE").setAsMoney(soldes);
        else
            F(ds, supplier ? "SOLDECREANCE" : "SOLDEDETTE").setAsMoney(-soldes);
    };
    S_TR_BONS_ = std::make_unique<gc::db::DataSource>(&b);

    // Every change of the net (a line written, a discount, a payment) moves the new balance.
    auto *net = new gc::ui::FieldLink(this);
    net->bind(&headerSource(), QStringLiteral("MONT_TTC"));
    connect(net, &gc::ui::FieldLink::dataChanged, this, [this, net] {
        const Field *f = net->field();
        // The key joins the net and the party, for example "1500/12", so changing the party
        // refreshes the balance even when the net stays the same. A hidden screen gives an empty
        // key and runs no query.
        const QString now = f && isVisible()
                                ? f->asString() + QLatin1Char('/') + F(header(), tbl::Bons::TiereId).asString()
                                : QString();
        if (now == netSeen_)
            return;
        // Stored before the refresh, so a change signalled while it runs, with the same net and
        // party, stops at the comparison above instead of refreshing again.
        netSeen_ = now;
        if (!now.isEmpty() && TR_BONS_ && TR_BONS_->active())
            refreshBalance();
    });
}

// The starting point for simpler entry screens, with price levels, benefit, step keys and the like
// switched off. Column 4 is Vrac in setUpGrid's order, just left of the quantity; as
// resetColumnOnShow is off, FormShow does not move it to the quantity.
EntryTraits plainEntryTraits()
{
    EntryTraits t;
    t.columnAtCreate = 4;
    t.resetColumnOnShow = false;
    t.priceLevels = false;
    t.benefit = false;
    t.renumberAtOk = false;
    t.calculatorKeys = false;
    t.stepKeys = false;
    t.discountGuard = false;
    t.colouredLines = false;
    return t;
}

// ---- Small helpers ----

bool EntryScreen::editingMode() const
{
    // Both conditions are needed: the grid may have the editing option and still be read-only as a
    // whole.
    return LignesGrid->options().testFlag(gc::ui::GridOption::Editing) && !LignesGrid->isReadOnly();
}

QStringList EntryScreen::priceCaptions() const
{
    QStringList captions = company().priceCaptions();
    for (QString &caption : captions)
        caption = caption.trimmed();
    return captions;
}

bool EntryScreen::companyPasswordGiven(const char *column)
{
    // A missing hook or a cancelled dialog ends like a wrong password: the error is shown and the
    // answer is false.
    const std::optional<QString> typed = hooks.password ? hooks.password() : std::nullopt;
    if (typed && gc::core::companyPasswordMatches(data(), QString::fromLatin1(column), *typed))
        return true;
    gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
    return false;
}

int EntryScreen::headerInt(const char *column) const
{
    const Dataset &h = header();
    // A closed or empty header gives 0, the same as a stored 0. Where the difference matters, the
    // caller tests the dataset first, as FormActivate does before asking for a party.
    return h.active() && !h.isEmpty() ? int(I(h, column)) : 0;
}

bool EntryScreen::isAdministrator() const
{
    // Screens with this trait go by the current row of USERS. When that row cannot be read, the
    // type kept at sign-in decides.
    if (traits_.administratorByUserRow) {
        const Dataset &u = data().USERS;
        if (u.active() && !u.isEmpty() && u.findField(tbl::Users::Tp))
            return gc::core::fromCode<gc::core::UserType>(I(u, tbl::Users::Tp)) == gc::core::UserType::Administrator;
    }
    return gc::core::loginState().CurrentUserType == gc::core::UserType::Administrator;
}

void EntryScreen::selectRemembered() { LignesGrid->setSelectedIndex(column_); }

void EntryScreen::attachGridHandlers(bool on)
{
    if (on)
        LignesGrid->onColEnter = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridColEnter(); }); };
    else
        LignesGrid->onColEnter.detach();
}

void EntryScreen::postHeader()
{
    Dataset &h = header();
    if (h.isEditing())
        h.post();
}

// Reads the balance again, opening the query if it is closed, and shows it. A document whose party
// has no row in TIERS gets an empty label rather than a zero.
void EntryScreen::refreshBalance()
{
    if (!TR_BONS_)
        return;
    quietly([this] {
        if (TR_BONS_->active())
            TR_BONS_->refresh();
        else
            TR_BONS_->open();
        NouveauSolde->setText(TR_BONS_->isEmpty() ? QString() : F(*TR_BONS_, "SOLDES").displayText());
    });
}

// ---- Lifecycle ----

void EntryScreen::FormCreate() { column_ = traits_.columnAtCreate; }

// Prepares the screen for one opening. EditMode must be set before the screen is shown, since it
// is read here to tell a new document from a modified one, and the datasets must already be on the
// document.
void EntryScreen::FormShow()
{
    if (traits_.resetColumnOnShow)
        column_ = quantityColumn();
    openedAsNew_ = gc::core::loginState().EditMode == QLatin1String("INSERT");
    checkpointOfNew_ = false;
    // Keeps the order of the lines as it was when the screen opened.
    savedIndex_ = lines().indexFieldNames();
    if (TR_BONS_) {
        // Closed first so that refreshBalance opens the query afresh for the present party instead
        // of refreshing rows read for an earlier document.
        quietly([this] { TR_BONS_->close(); });
        refreshBalance();
    }
    // With the key forgotten, the first change signalled while the screen is visible refreshes the
    // balance, even if the net and party equal those of the last showing.
    netSeen_.clear();
    // Whoever opened the screen (a list, an account, a conversion), the party's own balance.
    showPartyBalance();
    formatHeaderBoxes();
    // The group is ready before the first activation (a party chosen at once reprices by it).
    setUpPriceLevels();
    CODEBARRE->clear();
    // A line's quantity within what every path of the folder holds (the stock bookkeeping keeps
    // some in a SMALLINT): a larger one is refused in French before anything is written, the
    // message naming the box ("Quantité").
    if (Field *q = lines().findField(tbl::BonsLig::Quantite)) {
        q->setMinValue(Value(Money::fromInt(-kLargestQuantity)));
        q->setMaxValue(Value(Money::fromInt(kLargestQuantity)));
        q->setDisplayLabel(QStringLiteral("Quantité"));
    }
}

// Runs at each return to the screen, not just at the opening, so it resets what may have changed
// meanwhile: theme, price levels, hidden cost and focus. The user's rights are applied apart from
// this, by the activated connection in the constructor.
void EntryScreen::FormActivate()
{
    if (traits_.benefit) {
        lineColumn(tbl::Articles::Design).setWidth(traits_.designWidth);
        lineColumn(tbl::BonsLig::Pmpa).setVisible(false);
    }
    pmpa->setChecked(false);
    gc::ui::applyTheme(this);
    LignesGrid->applyFixedColor();
    setUpPriceLevels();
    hideBenefit();
    LignesGrid->setFocus();
    selectRemembered();
    // Attached after the remembered column is selected, so that on a first activation this
    // selection does not run LignesGridColEnter.
    attachGridHandlers(true);
    // A document without a party asks for one at once. The header is tested first because
    // headerInt also gives 0 when there is no document, and a disabled party button suppresses the
    // question.
    if (header().active() && !header().isEmpty() && headerInt(tbl::Bons::TiereId) == 0 && TRFind->isEnabled())
        TRFindClick();
    const bool mayDate =
        gc::core::mayChangeDate(gc::core::DateRight::Document, isAdministrator(), rowIntegers(data().USERS));
    // Date, time and number share one right. Both states are written, so an administrator who
    // signs in later finds the boxes editable again.
    for (const char *name : {tbl::Bons::BonDate, tbl::Bons::Heure, tbl::Bons::BonNum})
        if (auto *e = findChild<gc::ui::DBEdit *>(QString::fromLatin1(name)))
            e->setReadOnly(!mayDate);
}

void EntryScreen::keyPressEvent(QKeyEvent *e)
{
    // Plain Escape is swallowed here, so the base form cannot act on it and an entry in progress
    // is not left by accident. Escape with a modifier goes on to the base form.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    Form::keyPressEvent(e);
}

void EntryScreen::showEvent(QShowEvent *e)
{
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored, and is not a new opening. On a real one the locks are set before the base class
    // handles the event.
    if (!e->spontaneous())
        applyUserRights();
    Form::showEvent(e);
}

void EntryScreen::applyUserRights()
{
    if (const auto side = rightsSideOf(traits_.kind))
        applyEntryRights(this, *side, gc::core::loginState().Rights);
}

bool EntryScreen::userMayChange(gc::core::EntryValue value) const
{
    const auto side = rightsSideOf(traits_.kind);
    // A screen without a side has no locks, so the change is allowed. This matches
    // applyUserRights, which leaves such a screen untouched; commands that write a value ask here
    // because a read-only column does not stop them.
    return !side || gc::core::loginState().Rights.mayChange(value, *side);
}

// ---- Keys of the barcode box and the header ----

bool EntryScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CODEBARRE || watched == TRSolde) {
        if (event->type() == QEvent::FocusIn) {
            CODEBARREEnter();
        } else if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                guarded([&] { CODEBARREKeyDown(k->key(), static_cast<QLineEdit *>(watched)); });
                // Enter stops here, so neither the box nor the form treats it a second time. Other
                // keys, and the focus-in above, continue to the box.
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Qt calls the filter before the watched box handles the event itself, so these handlers
        // run ahead of the box's own focus-out. The event is then passed on and the focus moves
        // normally.
        const QString name = watched->objectName();
        if (watched == RadioGroup2 || watched == pmpa)
            guarded([this] { RadioGroup2Exit(); });
        else if (name == QLatin1String("SUMEdit3"))
            guarded([this] { SUMEdit3Exit(); });
        else if (name == QLatin1String("SCDBEdit13") || name == QLatin1String("SCDBEdit14"))
            guarded([this] { SCDBEdit13Exit(); });
        else if (name == QLatin1String("FACT"))
            guarded([this] { FACTExit(); });
    }
    return Form::eventFilter(watched, event);
}

} // namespace gc::documents
