#include "documents/base/entryscreen.h"

#include "core/passwords.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/conversions.h"
#include "core/documentops.h"
#include "core/database/numberingretry.h"
#include "core/rules/barcodescan.h"
#include "core/rules/confirmation.h"
#include "core/screens/passe.h"
#include "core/session/loginstate.h"
#include "core/undo/undoscript.h"
#include "documents/dialogs/calc.h"
#include "documents/dialogs/diagprix.h"
#include "documents/base/doclist.h"
#include "documents/dialogs/ds1.h"
#include "documents/dialogs/rms.h"
#include "documents/base/entrynames.h"
#include "documents/base/rowreads.h"
#include "masterdata/articles/tart_find1.h"
#include "masterdata/parties/ttiers_find1.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datalink.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/fieldbinder.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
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
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace gc::documents {

namespace {

constexpr std::int64_t kLargestQuantity = 32767;

} // namespace

EntryScreen::EntryScreen(const EntryTraits &traits, QWidget *parent) : Form(parent), traits_(traits)
{
    setObjectName(QString::fromLatin1(traits.formName));
    setWindowTitle(QString::fromUtf8(traits.caption));
    column_ = traits.columnAtCreate;
    onCreate = [this](gc::ui::Form &) { FormCreate(); };
    onShow = [this](gc::ui::Form &) { guarded([this] { FormShow(); }); };
    onActivate = [this](gc::ui::Form &) { guarded([this] { FormActivate(); }); };
    onClose = [this](gc::ui::Form &) { guarded([this] { FormClose(); }); };

    hooks.pickParty = [] {
        auto *picker = gc::ui::startupForm<gc::masterdata::TTIERS_FIND1>(QStringLiteral("TIERS_FIND1"));
        return picker && picker->showModal() == gc::ui::ModalResult::Ok;
    };
    hooks.pickArticle = [](const QString &caller) {
        auto *search = gc::ui::startupForm<gc::masterdata::Tart_find1>(QStringLiteral("art_find1"));
        if (!search)
            return false;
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
        const QString text = calc->DC->text();
        calc->DC->clear();
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    hooks.freeUnits = [this](const QString &percent, const QString &proposed) -> std::optional<QString> {
        TRMS1 *dialog = RMS1();
        if (!dialog)
            return std::nullopt;
        // The dialog's OK wants a number in its sold-quantity box too: the line's quantity.
        Field *qty = lines().findField(QStringLiteral("QUANTITE"));
        const QString sold = qty && !lines().isEmpty() ? qty->editText() : QStringLiteral("0");
        gc::core::TData1::FreeUnitsTexts texts{sold, percent, proposed};
        if (!dialog->ask(texts))
            return std::nullopt;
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

EntryScreen::~EntryScreen()
{
    if (gc::core::hasData1())
        gc::ui::screenRegistry().withdrawGrid(lines());
}

gc::core::TData1 &EntryScreen::data() const { return gc::core::Data1(); }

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

    for (QWidget *w : std::initializer_list<QWidget *>{CODEBARRE, TRSolde, RadioGroup2, pmpa})
        w->installEventFilter(this);

    setUpGrid();
    setUpKeys();
    if (gc::core::hasData1()) {
        setUpBalance();
        bindHeaderControls();
        LignesGrid->setDataSource(&linesSource());
        BENIFICE->setDisplayMask(gc::kAmountMask.toString());
        gc::ui::screenRegistry().offerGrid(
            lines(), {this, LignesGrid, {{gc::ui::GridStep::NewRow, 1}, {gc::ui::GridStep::FreeUnits, quantityColumn()}}});
    }
}

void EntryScreen::bindHeaderControls()
{
    gc::ui::bindFieldControls(*this, &headerSource(), [this](gc::ui::DBLookupCombo &l) {
        l.setListSource(&data().S_MODE_REG, QStringLiteral("REG_ID"), QStringLiteral("LIBELET"));
    });
    for (const char *name : {"SUMEdit3", "SCDBEdit13", "SCDBEdit14", "FACT"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->installEventFilter(this);
    if (auto *combo = findChild<gc::ui::DBLookupCombo *>(QStringLiteral("DBLookupComboBox1")))
        combo->onClick = [this](gc::ui::DBLookupCombo &) { guarded([this] { DBLookupComboBox1Click(); }); };
}

void EntryScreen::setUpGrid()
{
    const bool sale = traits_.kind == EntryKind::Sale;
    const char *amount = sale || traits_.kind == EntryKind::Annex ? "MG" : "Mont_TTC";
    QStringList fields{QStringLiteral("TRIE"), QStringLiteral("REFER"), QStringLiteral("DESIGN"),
                       QStringLiteral("COLIS"), QStringLiteral("VRAC"), QStringLiteral("QUANTITE"),
                       QStringLiteral("PRIX"), QStringLiteral("RMS"), QStringLiteral("PRIX_HT"),
                       QStringLiteral("MONT_HT"), QString::fromLatin1(amount), QStringLiteral("TVA")};
    if (traits_.stockColumn)
        fields << QString::fromLatin1(traits_.stockColumn);
    if (traits_.benefit)
        fields << QStringLiteral("PMPA");
    LignesGrid->setColumns(fields);
    lineColumn("TRIE").setTitle(QStringLiteral("N°"));
    lineColumn("QUANTITE").setTitle(QStringLiteral("Quantité"));
    lineColumn("PRIX_HT").setTitle(QStringLiteral("PRIX_Remisé"));
    lineColumn("DESIGN").setWidth(traits_.designWidth);
    for (const char *field : {"TRIE", "PRIX_HT", "MONT_HT", amount})
        lineColumn(field).setReadOnly(true);
    if (traits_.stockColumn)
        lineColumn(traits_.stockColumn).setReadOnly(true);
    if (traits_.benefit)
        lineColumn("PMPA").setVisible(false);
    lineColumn("REFER").setEditButton(true);
    LignesGrid->setOptions(gc::ui::editingOptions());

    LignesGrid->onEditButtonClick = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridEditButtonClick(); }); };
    LignesGrid->onKeyPress = [this](gc::ui::DataGrid &, QKeyEvent &e, bool &handled) {
        if (traits_.calculatorKeys && (e.text() == QLatin1String("+") || e.text() == QLatin1String("-"))) {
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

gc::ui::GridColumn &EntryScreen::lineColumn(const char *field) const
{
    return *LignesGrid->columnByField(QString::fromLatin1(field));
}

int EntryScreen::quantityColumn() const
{
    return lineColumn("QUANTITE").index();
}

void EntryScreen::addGuardedKey(Qt::Key k, std::function<void()> action)
{
    addKey(QKeyCombination(k), [f = std::move(action)] { guarded(f); });
}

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
    for (QWidget *w : std::initializer_list<QWidget *>{TRSolde, NouveauSolde, Colis, pmpa, PanelQT, PanelPRIX, SaveAll,
                                                       LIG4, LIG5})
        w->setVisible(false);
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

void EntryScreen::setUpBalance()
{
    TR_BONS_ = std::make_unique<Dataset>(QStringLiteral("TR_BONS"), this);
    Dataset &b = *TR_BONS_;
    b.setConnection(&data().FBConnection1);
    const QString sum = traits_.balanceWithEscTtc
                            ? QStringLiteral("(SELECT SUM(F.MONT_HT_BRUT-F.MONT_REMISE-F.MONT_ESCOM+F.MONT_TVA+F.TIMBRE-F.MONT_P-F.ESCTTC)")
                            : QStringLiteral("(SELECT SUM(F.MONT_HT_BRUT-F.MONT_REMISE-F.MONT_ESCOM+F.MONT_TVA+F.TIMBRE-F.MONT_P)");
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
        const bool supplier = F(ds, "TR").asInteger() == gc::core::PartyRole::Supplier;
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
        const QString now = f && isVisible() ? f->asString() + QLatin1Char('/') + F(header(), "TIERE_ID").asString()
                                             : QString();
        if (now == netSeen_)
            return;
        netSeen_ = now;
        if (!now.isEmpty() && TR_BONS_ && TR_BONS_->active())
            refreshBalance();
    });
}

EntryTraits plainEntryTraits()
{
    EntryTraits t;
    t.columnAtCreate = 4;
    t.resetColumnOnShow = false;
    t.priceLevels = false;
    t.benefit = false;
    t.renumberAtOk = false;
    t.calculatorKeys = false;
    t.discountGuard = false;
    t.colouredLines = false;
    return t;
}

// ---- Small helpers ----

bool EntryScreen::partyAndLinesGiven(const std::function<bool()> &hasLines)
{
    if (headerInt("TIERE_ID") <= 0) {
        gc::ui::showError(QStringLiteral("Le champ Société doit avoir une valeur"));
        return false;
    }
    if (!hasLines()) {
        gc::ui::showError(QStringLiteral("Vous devez saisir aumoin une ligne de facture"));
        Dataset &h = header();
        quietly([&] {
            if (!h.isEditing())
                h.edit();
        });
        return false;
    }
    return true;
}

bool EntryScreen::deleteLineAsked(Dataset &l, const char *labelColumn)
{
    if (l.state() == gc::db::DatasetState::Insert) {
        l.cancel();
        return false;
    }
    if (l.isEmpty())
        return false;
    const QString label = T(l, labelColumn);
    if (!gc::ui::askOkCancel(QStringLiteral("Suprimer :   \"") + label + QStringLiteral("\"   ?")))
        return false;
    if (l.isEditing())
        l.cancel();
    l.deleteRecord();
    return true;
}

bool EntryScreen::editingMode() const
{
    return LignesGrid->options().testFlag(gc::ui::GridOption::Editing) && !LignesGrid->isReadOnly();
}

int EntryScreen::companyInt(const char *column) const
{
    return int(gc::core::companyInt(data(), column));
}

QString EntryScreen::companyText(const char *column) const
{
    return gc::core::companyText(data(), column).trimmed();
}

bool EntryScreen::companyPasswordGiven(const char *column)
{
    const std::optional<QString> typed = hooks.password ? hooks.password() : std::nullopt;
    if (typed && gc::core::companyPasswordMatches(data(), QString::fromLatin1(column), *typed))
        return true;
    gc::ui::showError(QStringLiteral("Mot de passe Incorrecte"));
    return false;
}

void EntryScreen::abandonSideDocumentEdits()
{
    Dataset &l = lines();
    Dataset &h = header();
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    quietly([&] {
        if (h.isEditing())
            h.cancel();
    });
    quietly([&] { data().rollbackSideDocuments(); });
}

int EntryScreen::headerInt(const char *column) const
{
    const Dataset &h = header();
    return h.active() && !h.isEmpty() ? int(I(h, column)) : 0;
}

bool EntryScreen::isAdministrator() const
{
    if (traits_.administratorByUserRow) {
        const Dataset &u = data().USERS;
        if (u.active() && !u.isEmpty() && u.findField(QStringLiteral("TP")))
            return I(u, "TP") == gc::core::UserType::Administrator;
    }
    return gc::core::loginState().CurrentUserType == gc::core::UserType::Administrator;
}

void EntryScreen::selectRemembered()
{
    LignesGrid->setSelectedIndex(column_);
}

void EntryScreen::attachGridHandlers(bool on)
{
    if (on)
        LignesGrid->onColEnter = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridColEnter(); }); };
    else
        LignesGrid->onColEnter.detach();
}

void EntryScreen::postLine()
{
    Dataset &l = lines();
    if (!l.isEditing())
        return;
    try {
        if (!l.post())
            l.cancel();
    } catch (...) {
        quietly([&] { l.cancel(); });
        throw;
    }
}

void EntryScreen::postHeader()
{
    Dataset &h = header();
    if (h.isEditing())
        h.post();
}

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

void EntryScreen::runUpdt()
{
    gc::db::Statement updt(data().FBConnection1);
    updt.setSql(QStringLiteral("UPDATE BONS_LIG G SET G.BON_DATE = :BON_DATE\nWHERE G.BON_ID = :BON_ID"));
    gc::core::bindFromMaster(updt, headerSource());
    updt.execute();
}

// ---- Lifecycle ----

void EntryScreen::FormCreate()
{
    column_ = traits_.columnAtCreate;
}

void EntryScreen::FormShow()
{
    if (traits_.resetColumnOnShow)
        column_ = quantityColumn();
    openedAsNew_ = gc::core::loginState().EditMode == QLatin1String("INSERT");
    checkpointOfNew_ = false;
    savedIndex_ = lines().indexFieldNames();
    if (TR_BONS_) {
        quietly([this] { TR_BONS_->close(); });
        refreshBalance();
    }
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
    if (Field *q = lines().findField(QStringLiteral("QUANTITE"))) {
        q->setMinValue(Value(Money::fromInt(-kLargestQuantity)));
        q->setMaxValue(Value(Money::fromInt(kLargestQuantity)));
        q->setDisplayLabel(QStringLiteral("Quantité"));
    }
}

void EntryScreen::showPartyBalance()
{
    const int party = headerInt("TIERE_ID");
    if (party <= 0) {
        TRSolde->clear();
        return;
    }
    Dataset &tiers = data().TIERS;
    Money balance;
    quietly([&] {
        if (tiers.active() && tiers.locate(QStringLiteral("TIERE_ID"), Value(party)))
            balance = M(tiers, "SOLDES");
    });
    TRSolde->setText(balanceText(balance));
}

// The header's amounts in the one money format, right-aligned; the boxes of names and of the
// sub-total captions as wide as what they show (within reason), read from their start.
void EntryScreen::formatHeaderBoxes()
{
    for (gc::ui::DBEdit *e : findChildren<gc::ui::DBEdit *>()) {
        if (e->link().dataSource() != &headerSource())
            continue;
        const QString name = e->link().fieldName();
        const Field *f = e->link().field();
        if (f && f->dataType() == gc::db::ValueType::Money) {
            if (e->kind() == gc::ui::DBEdit::Kind::Text)
                e->setKind(gc::ui::DBEdit::Kind::Number);
            if (f->displayFormat().isEmpty())
                e->setDisplayMask(gc::kAmountMask.toString());
        }
        const bool partyName = name == QLatin1String("SOCIETE") || name == QLatin1String("ADRESSE");
        if ((!partyName && !name.startsWith(QLatin1String("SUB_LABEL"))) || e->property("fitsText").toBool())
            continue;
        e->setProperty("fitsText", true);
        const int least = partyName ? 24 : 12, most = partyName ? 44 : 24;
        auto fit = [e, least, most] {
            const QFontMetrics fm = e->fontMetrics();
            const int text = fm.horizontalAdvance(e->text()) + 16;
            e->setMinimumWidth(std::clamp(text, fm.averageCharWidth() * least, fm.averageCharWidth() * most));
        };
        connect(e, &QLineEdit::textChanged, e, fit);
        fit();
    }
}

// The four price levels captioned by the company record, the document's level selected without
// repricing.
void EntryScreen::setUpPriceLevels()
{
    if (!traits_.priceLevels || headerInt("TP") <= gc::core::DocKind::Purchase)
        return;
    pmpa->setEnabled(isAdministrator());
    HandlerGuard quiet(RadioGroup2->onClick);
    RadioGroup2->setItems({companyText("PRIX1"), companyText("PRIX2"), companyText("PRIX3"), companyText("PRIX4")});
    const int cat = headerInt("CAT_ID");
    RadioGroup2->setItemIndex(cat >= 1 && cat <= 4 ? cat - 1 : -1);
}

void EntryScreen::FormActivate()
{
    if (traits_.benefit) {
        lineColumn("DESIGN").setWidth(traits_.designWidth);
        lineColumn("PMPA").setVisible(false);
    }
    pmpa->setChecked(false);
    gc::ui::applyTheme(this);
    LignesGrid->applyFixedColor();
    setUpPriceLevels();
    hideBenefit();
    if (std::exchange(boxAtActivation_, false) && CODEBARRE->isEnabled())
        CODEBARRE->setFocus();
    else
        LignesGrid->setFocus();
    selectRemembered();
    attachGridHandlers(true);
    if (header().active() && !header().isEmpty() && headerInt("TIERE_ID") == 0 && TRFind->isEnabled())
        TRFindClick();
    const bool mayDate = isAdministrator() || (data().USERS.active() && !data().USERS.isEmpty()
                                               && data().USERS.findField(QStringLiteral("CLIENTSLISTE"))
                                               && I(data().USERS, "CLIENTSLISTE") == 1);
    for (const char *name : {"BON_DATE", "HEURE", "BON_NUM"})
        if (auto *e = findChild<gc::ui::DBEdit *>(QString::fromLatin1(name)))
            e->setReadOnly(!mayDate);
}

void EntryScreen::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    Form::keyPressEvent(e);
}

void EntryScreen::FormClose()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    if (TR_BONS_)
        quietly([this] { TR_BONS_->close(); });
    if (modalResult() != gc::ui::ModalResult::Ok) {
        quietly([&] {
            if (l.isEditing())
                l.cancel();
        });
        if (!h.active() || h.isEmpty())
            return;
        if (h.isEditing())
            quietly([&] { h.cancel(); });
        if (gc::core::loginState().EditMode == QLatin1String("INSERT") && headerInt("OK") == 0) {
            // A new document nobody confirmed: the database removes its lines with it.
            gc::core::dropDocument(d, documentId());
            quietly([&] { h.refresh(); });
            quietly([&] { h.last(); });
        } else if (checkpointOfNew_) {
            // A new document saved then abandoned goes back to its state at Save.
            gc::core::undo::runRecorded(d);
            quietly([&] { h.refreshRecord(); });
            quietly([&] { l.refresh(); });
        }
        return;
    }
    quietly([&] { l.refresh(); });
    if (!savedIndex_.isNull())
        quietly([&] { l.setIndexFieldNames(savedIndex_); });
    TRFind->setEnabled(true);
    inserachbtn->setEnabled(true);
    annulachbtn->setEnabled(true);
    LignesGrid->setOptions(gc::ui::editingOptions());
    LignesGrid->setReadOnly(false);
    attachGridHandlers(false);
    hideBenefit();
    for (Dataset *mv : {&d.MVM, &d.ENTREES, &d.SORTIES})
        quietly([&] { mv->close(); });
    confirmNumber();
    runUpdt();
    if (traits_.webOrder && headerInt("ORDER_ID") > 0) {
        // The web order names the sale by the number the confirmation has just given it.
        gc::core::nameWebOrderSale(d, headerInt("ORDER_ID"), documentId(), T(h, "BON_NUM"));
    }
}

// The header takes OK = 1: the database gives it its number then. Two workstations confirming
// at once both succeed, the second one retried in a fresh transaction.
void EntryScreen::confirmNumber()
{
    Dataset &h = header();
    postHeader();
    numberDocument();
    h.refreshRecord();
}

void EntryScreen::numberDocument()
{
    gc::core::TData1 &d = data();
    const Dataset &h = header();
    if (headerInt("OK") == 1 && !h.fieldByName(QStringLiteral("BON_NUM")).isNull() && I(h, "BON_NUM") != 0)
        return;
    const int id = documentId();
    gc::core::runWithNumberingRetry(d.FBConnection1, [&](gc::db::Transaction &t) {
        gc::db::Statement s(d.FBConnection1, &t);
        s.setSql(QStringLiteral("UPDATE BONS SET OK = 1 WHERE BON_ID = :BON_ID"));
        s.setParam(QStringLiteral("BON_ID"), id);
        s.execute();
    });
}

bool EntryScreen::partyBeforeArticle()
{
    if (hasParty())
        return true;
    gc::ui::showError(QString::fromUtf8(traits_.noPartyText));
    Dataset &l = lines();
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    return false;
}

std::int64_t EntryScreen::locateLineArticle()
{
    const Dataset &l = lines();
    const std::int64_t current = l.isEmpty() ? 0 : I(l, "ART_ID");
    if (current > 0)
        data().ARTICLES.locate(QStringLiteral("ART_ID"), Value(current));
    return current;
}

void EntryScreen::pickPartyOfRole()
{
    gc::core::TData1 &d = data();
    Dataset &tiers = d.TIERS;
    // TR 1 suppliers, 2 customers, 3 both (PartyRole).
    tiers.setFilter(traits_.partyRole == gc::core::PartyRole::Supplier ? QStringLiteral("TR=1 or TR=3")
                                                                       : QStringLiteral("TR=2 or TR=3"));
    tiers.setFiltered(true);
    tiers.setIndexFieldNames(QStringLiteral("Societe"));
    if (hasParty())
        tiers.locate(QStringLiteral("TIERE_ID"), Value(headerInt("TIERE_ID")));
    d.CurrentTR = traits_.partyRole;
    if (hooks.pickParty && hooks.pickParty()) {
        Dataset &h = header();
        if (!h.isEditing())
            h.edit();
        F(h, "TIERE_ID").setAsInteger(I(tiers, "TIERE_ID"));
        F(h, "CAT_ID").setAsInteger(I(tiers, "CAT_ID"));
        h.post();
        quietly([&] { h.refreshRecord(); });
    }
}

void EntryScreen::releaseEntryControls()
{
    TRFind->setEnabled(true);
    inserachbtn->setEnabled(true);
    annulachbtn->setEnabled(true);
    LignesGrid->setOptions(gc::ui::editingOptions());
    LignesGrid->setReadOnly(false);
    LignesGrid->onColEnter.detach();
}

void EntryScreen::closeMovements()
{
    gc::core::TData1 &d = data();
    for (Dataset *mv : {&d.MVM, &d.ENTREES, &d.SORTIES})
        quietly([&] { mv->close(); });
}

bool EntryScreen::articlePicked(Dataset &l, std::int64_t current)
{
    if (hooks.pickArticle && hooks.pickArticle(QString::fromLatin1(traits_.searchCaller)))
        return true;
    if (current > 0) {
        if (l.isEditing())
            l.cancel();
    } else {
        quietly([&] {
            if (l.state() == gc::db::DatasetState::Insert)
                l.cancel();
            else if (!l.isEmpty() && I(l, "ART_ID") == 0)
                l.deleteRecord();
        });
    }
    return false;
}

void EntryScreen::dropUnchosenLine(std::int64_t current)
{
    Dataset &l = lines();
    quietly([&] {
        if (current > 0) {
            if (l.isEditing())
                l.cancel();
        } else if (l.state() == gc::db::DatasetState::Insert) {
            l.cancel();
        } else if (!l.isEmpty() && I(l, "ART_ID") == 0) {
            l.deleteRecord();
        }
    });
}

bool EntryScreen::editLineOfCurrentArticle()
{
    Dataset &l = lines();
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    const int row = rowOfLine(l, I(data().ARTICLES, "ART_ID"), false);
    if (row < 0) {
        // Below the lines already there, where their order (TRIE) puts it: shown in its place
        // at once, not above the current line until the next refresh.
        l.append();
        return true;
    }
    return editRowOrInsert(l, row);
}

// ---- Party ----

void EntryScreen::TRFindClick()
{
    if (partyListOpen())
        return;
    const auto open = partyListScope();
    gc::core::TData1 &d = data();
    Dataset &tiers = d.TIERS;
    tiers.setIndexFieldNames(QStringLiteral("Societe"));
    if (hasParty())
        tiers.locate(QStringLiteral("TIERE_ID"), Value(headerInt("TIERE_ID")));
    d.CurrentTR = traits_.partyRole;
    quietly([&] { tiers.refresh(); });
    if (hooks.pickParty && hooks.pickParty())
        afterPartyChosen();
    LignesGrid->setFocus();
    selectRemembered();
}

void EntryScreen::afterPartyChosen()
{
    Dataset &h = header();
    const Dataset &tiers = data().TIERS;
    h.edit();
    F(h, "TIERE_ID").setAsInteger(I(tiers, "TIERE_ID"));
    if (traits_.kind == EntryKind::Purchase) {
        F(h, "CAT_ID").setAsInteger(0);
        h.post();
        h.edit();
    } else {
        const int cat = int(I(h, "CAT_ID"));
        const int partyCat = int(I(tiers, "CAT_ID"));
        if (cat > 0 && cat != partyCat) {
            if (gc::ui::askYesNo(QStringLiteral("ATTENTION ce client appartient à une autre catégorie de prix\r"
                                                "Voulez vous l'appliquer ?"))) {
                F(h, "CAT_ID").setAsInteger(partyCat);
                h.post();
                h.edit();
                if (I(h, "REG_ID") == 1)
                    F(h, "ECHEANCE").setValue(F(h, "TECHEANCE").value());
                h.post();
                if (traits_.priceLevels) {
                    {
                        HandlerGuard quiet(RadioGroup2->onClick);
                        RadioGroup2->setItemIndex(partyCat >= 1 && partyCat <= 4 ? partyCat - 1 : -1);
                    }
                    RadioGroup2Click();
                }
            }
        } else if (cat <= 0) {
            F(h, "CAT_ID").setAsInteger(partyCat);
        }
        if (!h.isEditing())
            h.edit();
        h.post();
        quietly([&] { h.refreshRecord(); });
        h.edit();
        if (traits_.priceLevels) {
            {
                HandlerGuard quiet(RadioGroup2->onClick);
                const int c = int(I(h, "CAT_ID"));
                RadioGroup2->setItemIndex(c >= 1 && c <= 4 ? c - 1 : -1);
            }
            RadioGroup2Click();
        }
    }
    const Money partyDiscount = M(tiers, "RMS");
    if (M(h, "ESC") != partyDiscount) {
        if (gc::ui::askYesNo(QStringLiteral("ATTENTION Une remise de ") + partyDiscount.toShortString()
                             + QStringLiteral("% est associée à ce partenaire\rVoulez vous l'appliquer ?"))) {
            if (!h.isEditing())
                h.edit();
            F(h, "ESC").setAsMoney(partyDiscount);
            h.post();
            applyDocumentDiscount();
        }
    }
    if (headerInt("REG_ID") == 1) {
        if (!h.isEditing())
            h.edit();
        F(h, "ECHEANCE").setValue(F(tiers, "TECHEANCE").value());
        h.post();
    }
    postHeader();
    showPartyBalance();
    refreshBalance();
}

// ---- Price levels ----

void EntryScreen::RadioGroup2Click()
{
    if (!traits_.priceLevels || headerInt("TP") <= gc::core::DocKind::Purchase)
        return;
    pmpa->setChecked(false);
    applyPriceLevel(false);
}

void EntryScreen::pmpaClick()
{
    if (!traits_.priceLevels || headerInt("TP") < gc::core::DocKind::Sale)
        return;
    {
        HandlerGuard quiet(RadioGroup2->onClick);
        RadioGroup2->setItemIndex(-1);
    }
    applyPriceLevel(true);
}

void EntryScreen::applyPriceLevel(bool purchasePrice)
{
    Dataset &h = header();
    Dataset &l = lines();
    LignesGrid->setFocus();
    const int item = purchasePrice ? -1 : RadioGroup2->itemIndex();
    if (!h.isEditing())
        h.edit();
    F(h, "CAT_ID").setAsInteger(item + 1);
    h.post();
    h.edit();
    // The grid's new empty row (it opens one on an empty document) is no line to reprice.
    if (l.state() == gc::db::DatasetState::Insert && I(l, "ART_ID") == 0)
        l.cancel();
    if (l.isEmpty())
        return;
    quietly([&] { l.refresh(); });
    if (item < 0) {
        if (!gc::ui::askYesNo(QStringLiteral("Voulez vous appliquer le Prix d'Achat pour ce bon ?")))
            return;
    } else {
        const QString caption = companyText(QStringLiteral("PRIX%1").arg(item + 1).toLatin1().constData());
        if (!gc::ui::askYesNo(QStringLiteral("Voulez vous appliquer le ") + caption + QStringLiteral(" pour ce bon ?")))
            return;
    }
    const QByteArray priceColumn = QStringLiteral("PRIX%1").arg(item + 1).toLatin1();
    const bool byArticle = item >= 0 && traits_.kind == EntryKind::Sale && companyInt("VALID") != 0;
    {
        HandlerGuard quiet(l.afterPost);
        l.first();
        while (!l.eof()) {
            const std::int64_t st = I(l, "ST");
            if (byArticle) {
                // Free-unit lines stay free whatever the price level.
                if (st != gc::core::LineState::FreeUnits && data().ARTICLES.locate(QStringLiteral("ART_ID"), Value(I(l, "ART_ID")))) {
                    l.edit();
                    F(l, "PRIX").setAsMoney(M(data().ARTICLES, priceColumn.constData()));
                    postLine();
                }
            } else if (st == gc::core::LineState::Ordinary) {
                l.edit();
                F(l, "PRIX").setAsMoney(M(l, item < 0 ? "PRIX0" : priceColumn.constData()));
                postLine();
            }
            l.next();
        }
    }
    RadioGroup2Exit();
}

void EntryScreen::RadioGroup2Exit()
{
    // The after-post rule is back (the walks attach it as they end); the header shows the totals.
    quietly([this] { header().refreshRecord(); });
    refreshBalance();
}

// ---- Lines ----

void EntryScreen::fillLine(bool fromScan)
{
    gc::core::TData1 &d = data();
    const Dataset &a = d.ARTICLES;
    Dataset &h = header();
    Dataset &l = lines();
    if (!fromScan)
        F(l, "TP").setValue(F(h, "TP").value());
    F(l, "AV").setValue(F(h, "AV").value());
    F(l, "BON_ID").setValue(F(h, "BON_ID").value());
    F(l, "ART_ID").setValue(F(a, "ART_ID").value());
    const bool averageCost = companyText("STOCK") == QLatin1String("1");
    if (traits_.kind == EntryKind::Purchase) {
        if (Field *ddp2 = l.findField(QStringLiteral("DDP2")))
            ddp2->setValue(F(a, "DDP").value());
        F(l, "TVA").setValue(F(a, "TVA").value());
        F(l, "PMPA").setAsMoney(averageCost ? M(a, "PMPA") : M(a, "PRIX0"));
        const QString basis = companyText("STOCK");
        if (basis == QLatin1String("1")) {
            F(l, "PRIX").setAsMoney(M(a, "PRIX0") > Money() ? M(a, "PRIX0") : M(a, "PMPA"));
            F(l, "PMPA").setAsMoney(M(a, "PMPA"));
        } else if (basis == QLatin1String("2")) {
            F(l, "PRIX").setAsMoney(M(a, "PRIX0"));
            F(l, "PMPA").setAsMoney(M(a, "PRIX0"));
        }
        F(l, "ST").setValue(F(a, "ST").value());
        return;
    }
    F(l, "TVA").setValue(F(a, "TVA").value());
    if (I(l, "ST") == gc::core::LineState::Ordinary) {
        if (averageCost)
            F(l, "PMPA").setAsMoney(M(a, "PMPA_RMS") > Money() ? M(a, "PMPA_RMS") : M(a, "PMPA"));
        else
            F(l, "PMPA").setAsMoney(M(a, "PRIX0_RMS") > Money() ? M(a, "PRIX0_RMS") : M(a, "PRIX0"));
    }
    const std::int64_t st = I(a, "ST");
    F(l, "ST").setAsInteger(st);
    F(l, "PRIX").setAsMoney(Money());
    // Priced up to the finished products for an annex, up to the composites otherwise.
    const std::int64_t limit = traits_.kind == EntryKind::Annex ? gc::core::ArticleType::Finished
                                                                : gc::core::ArticleType::Composite;
    if (st < limit) {
        int cat = headerInt("CAT_ID");
        if (cat < 0 || cat > 4)
            cat = companyInt("PRIXGR");
        if (cat == 0)
            F(l, "PRIX").setAsMoney(M(a, "PRIX0"));
        else if (cat >= 1 && cat <= 4)
            F(l, "PRIX").setAsMoney(M(a, QStringLiteral("PRIX%1").arg(cat).toLatin1().constData()));
    }
}

void EntryScreen::discountGuard()
{
    if (!traits_.discountGuard)
        return;
    Dataset &l = lines();
    if (l.isEmpty() || I(l, "CASH") <= 0 || M(l, "RMS") <= Money())
        return;
    gc::ui::showError(QStringLiteral("Ce produit n'est pas remisable"));
    l.edit();
    {
        HandlerGuard quiet(F(l, "RMS").onChange);
        F(l, "RMS").setAsMoney(Money());
    }
    postLine();
}

void EntryScreen::LignesGridEditButtonClick()
{
    chooseArticle();
}

void EntryScreen::LignesGridColEnter()
{
    if (LignesGrid->selectedIndex() == lineColumn("REFER").index())
        chooseArticle();
}

void EntryScreen::chooseArticle()
{
    if (!editingMode())
        return;
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    Dataset &a = d.ARTICLES;
    if (!partyBeforeArticle()) {
        selectRemembered();
        return;
    }
    const std::int64_t current = locateLineArticle();
    HandlerGuard pause(LignesGrid->onColEnter);
    if (!articlePicked(l, current)) {
        selectRemembered();
        return;
    }
    const std::int64_t article = I(a, "ART_ID");
    Field &q = F(l, "QUANTITE");
    auto fillWithQuantity = [&] {
        fillLine(false);
        HandlerGuard rule(q.onChange);
        if (q.asMoney().isZero())
            q.setAsMoney(Money::fromInt(1));
        if (rule.saved())
            rule.saved()(q);
    };
    auto askReplace = [&] {
        const gc::ui::GridOptions options = LignesGrid->options();
        LignesGrid->setOptions(gc::ui::consultationOptions());
        const bool yes = gc::ui::askYesNo(QStringLiteral("Article déja Facturé\rVoulez vous vraiment remplacer ?"));
        LignesGrid->setOptions(options);
        return yes;
    };
    if (current > 0) {
        const gc::db::Bookmark mark = l.bookmark();
        if (rowOfLine(l, article, false) >= 0) {
            if (l.isEditing())
                l.cancel();
            if (askReplace()) {
                l.gotoBookmark(mark);
                l.edit();
                fillLine(false);
                postLine();
            }
        } else {
            l.gotoBookmark(mark);
            if (!l.isEditing())
                l.edit();
            fillWithQuantity();
            postLine();
        }
    } else {
        if (l.state() == gc::db::DatasetState::Insert)
            l.cancel();
        else if (!l.isEmpty() && I(l, "ART_ID") == 0)
            quietly([&] { l.deleteRecord(); });
        const int row = rowOfLine(l, article, false);
        if (row >= 0) {
            // The article already stands on a line: a Yes refills that line.
            if (askReplace()) {
                l.setRecNo(row + 1);
                l.edit();
                fillLine(false);
                postLine();
            }
        } else {
            l.insert();
            fillWithQuantity();
            postLine();
        }
    }
    discountGuard();
    selectRemembered();
}

void EntryScreen::CODEBARREEnter()
{
    CODEBARRE->clear();
}

void EntryScreen::CODEBARREKeyDown(int key, QLineEdit *box)
{
    Q_UNUSED(box);
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    scan(CODEBARRE->text());
}

void EntryScreen::scan(const QString &text)
{
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    Dataset &a = d.ARTICLES;
    auto focusBox = [this] {
        if (CODEBARRE->isEnabled())
            CODEBARRE->setFocus();
    };
    if (text.isEmpty()) {
        focusBox();
        return;
    }
    if (!a.filter().isEmpty())
        a.setFilter(QString());
    {
        HandlerGuard pause(LignesGrid->onColEnter);
        LignesGrid->setSelectedIndex(quantityColumn());
        if (!gc::core::locateScannedArticle(a, text, gc::core::BarcodeScan::EntryScreen)) {
            focusBox();
            return;
        }
        // The price rule rests while the line is filled; it is back however the scan ends.
        HandlerGuard price(F(l, "PRIX").onChange);
        const bool fresh = editLineOfCurrentArticle();
        fillLine(true);
        CODEBARRE->clear();
        focusBox();
        postLine();
        l.edit();
        if (Colis->isChecked()) {
            if (fresh)
                F(l, "COLIS").setAsMoney(Money::fromInt(1));
            else
                F(l, "QUANTITE").setAsMoney(M(l, "QUANTITE") + (M(l, "QPC") > Money() ? M(l, "QPC") : Money::fromInt(1)));
        } else {
            F(l, "QUANTITE").setAsMoney(fresh ? Money::fromInt(1) : M(l, "QUANTITE") + Money::fromInt(1));
        }
        postLine();
        Field &q = F(l, "QUANTITE");
        quietly([&] { q.onChange(q); });
        discountGuard();
        LignesGrid->setSelectedIndex(quantityColumn());
    }
    CODEBARRE->clear();
    focusBox();
}

// ---- Line buttons ----

void EntryScreen::LIG1Click()
{
    column_ = LignesGrid->selectedIndex() >= 0 ? LignesGrid->selectedIndex() : column_;
    postLine();
    lines().insert();
}

void EntryScreen::LIG2Click()
{
    if (CODEBARRE->hasFocus()) {
        if (!calculatorInto("QUANTITE", QString()))
            return;
        CODEBARRE->clear();
        CODEBARRE->setFocus();
        return;
    }
    if (!lines().isEmpty() && I(lines(), "ART_ID") > 0)
        chooseArticle();
}

void EntryScreen::LIG3Click()
{
    Dataset &l = lines();
    column_ = LignesGrid->selectedIndex();
    if (deleteLineAsked(l, "REFER"))
        refreshBalance();
}

void EntryScreen::LIG4Click()
{
    Dataset &l = lines();
    if (l.isEmpty() || !hooks.lastPrices)
        return;
    hooks.lastPrices(documentId(), int(I(l, "ART_ID")), headerInt("TIERE_ID"));
}

void EntryScreen::LIG6Click()
{
    Dataset &l = lines();
    if (l.isEmpty() || !hooks.designation)
        return;
    l.edit();
    if (T(l, "DESIGN2").isEmpty())
        F(l, "DESIGN2").setAsString(T(l, "DESIGN1"));
    if (hooks.designation(&linesSource()))
        postLine();
    else
        quietly([&] { l.cancel(); });
}

void EntryScreen::Action6Execute()
{
    Dataset &l = lines();
    Dataset &h = header();
    if (l.isEmpty() || I(l, "ART_ID") <= 0 || I(l, "ST") == gc::core::LineState::FreeUnits)
        return;
    postLine();
    const Money ug = M(l, "UG");
    const Money proposed = Money::fromInt((M(l, "QUANTITE") * ug / Money::fromInt(100)).truncated());
    const std::optional<QString> answer = hooks.freeUnits ? hooks.freeUnits(ug.toShortString(), proposed.toShortString())
                                                          : std::nullopt;
    if (!answer)
        return;
    // Checked before anything changes: a refused text leaves the document as it was.
    const std::optional<Money> free = numberText(*answer);
    if (!free || free->raw() % Money::Scale != 0 || *free < Money()) {
        gc::ui::showError(QStringLiteral("Le nombre d'unités gratuites doit être un nombre entier."));
        return;
    }
    const Value article = F(l, "ART_ID").value();
    const Value rate = F(l, "TVA").value();
    const gc::db::Bookmark mark = l.bookmark();
    {
        HandlerGuard rule(F(l, "QUANTITE").onChange);
        HandlerGuard pause(LignesGrid->onColEnter);
        editRowOrInsert(l, rowOfLine(l, article.toInt(), true));
        F(l, "ART_ID").setValue(article);
        F(l, "TP").setValue(F(h, "TP").value());
        F(l, "AV").setValue(F(h, "AV").value());
        F(l, "BON_ID").setValue(F(h, "BON_ID").value());
        F(l, "TVA").setValue(rate);
        F(l, "PRIX").setAsMoney(Money());
        F(l, "PMPA").setAsMoney(Money());
        F(l, "QUANTITE").setAsMoney(*free);
        F(l, "RMS").setAsMoney(Money());
        F(l, "ST").setAsInteger(gc::core::LineState::FreeUnits);
        postLine();
        l.gotoBookmark(mark);
        discountGuard();
        LignesGrid->setSelectedIndex(quantityColumn());
    }
}

bool EntryScreen::priceLocked() const
{
    const gc::ui::GridColumn *price = LignesGrid->columnByField(QStringLiteral("PRIX"));
    return price && price->readOnly();
}

bool EntryScreen::calculatorInto(const char *column, const std::optional<QString> &display)
{
    Dataset &l = lines();
    // A price the user may not type in its cell is not typed through the calculator either.
    if (qstrcmp(column, "PRIX") == 0 && priceLocked())
        return false;
    // Nothing to give a number to without a current line.
    if (l.isEmpty() && l.state() != gc::db::DatasetState::Insert)
        return false;
    const Money current = M(l, column);
    const QString shown = display ? *display : current > Money() ? current.toShortString() : QStringLiteral("0");
    const std::optional<QString> text = hooks.calculator ? hooks.calculator(shown) : std::nullopt;
    if (text) {
        const std::optional<Money> value = numberText(*text);
        if (!value) {
            gc::ui::showError(QStringLiteral("« %1 » n'est pas un nombre.").arg(*text));
        } else {
            if (!l.isEditing())
                l.edit();
            F(l, column).setAsMoney(*value);
            postLine();
        }
    }
    return true;
}

void EntryScreen::calculatorOn(const char *column, bool priceSelection)
{
    if (!calculatorInto(column))
        return;
    const int sel = LignesGrid->selectedIndex();
    const int refer = lineColumn("REFER").index(), design = lineColumn("DESIGN").index();
    if (priceSelection)
        LignesGrid->setSelectedIndex(sel >= design ? design : sel);
    else
        LignesGrid->setSelectedIndex(sel == lineColumn("TRIE").index() ? refer : design);
    CODEBARRE->clear();
    column_ = LignesGrid->selectedIndex();
}

void EntryScreen::Action7Execute()
{
    if (traits_.kind != EntryKind::Purchase)
        return;
    if (calculatorInto(Colis->isChecked() ? "COLIS" : "QUANTITE"))
        CODEBARRE->setFocus();
}

void EntryScreen::Action9Execute()
{
    if (!traits_.calculatorKeys)
        return;
    calculatorOn("QUANTITE", false);
    // The next article is scanned at once, as at the counter.
    if (!CODEBARRE->isEnabled() || !CODEBARRE->isVisible())
        return;
    CODEBARRE->setFocus();
    // The window system gives the screen the keyboard back once the calculator has gone, maybe
    // only now: that activation leaves the keys in the barcode box too.
    boxAtActivation_ = !isActiveWindow();
}

void EntryScreen::Action11Execute()
{
    if (traits_.calculatorKeys)
        calculatorOn("PRIX", true);
}

void EntryScreen::hideBenefit()
{
    benefitShown_ = false;
    BENIFICE->bind(nullptr, QString());
    BENIFICE2->bind(nullptr, QString());
    BENIFICE->clear();
    BENIFICE2->clear();
    if (traits_.benefit) {
        lineColumn("DESIGN").setWidth(traits_.designWidth);
        lineColumn("PMPA").setVisible(false);
    }
}

void EntryScreen::Action12Execute()
{
    if (!traits_.benefit || headerInt("TP") <= gc::core::DocKind::Purchase)
        return;
    if (benefitShown_) {
        hideBenefit();
        return;
    }
    if (!companyPasswordGiven("PASSE2"))
        return;
    benefitShown_ = true;
    BENIFICE->bind(&headerSource(), QStringLiteral("BENIFICE"));
    BENIFICE2->bind(&headerSource(), QStringLiteral("BENIFICE2"));
    lineColumn("DESIGN").setWidth(470);
    lineColumn("PMPA").setWidth(70);
    lineColumn("PMPA").setVisible(true);
}

void EntryScreen::stepQuantity(int delta)
{
    Dataset &l = lines();
    if (l.isEmpty())
        return;
    const Money q = M(l, "QUANTITE");
    if (delta > 0 ? q < Money() : q <= Money())
        return;
    Money step = Money::fromInt(1);
    if (Colis->isChecked() && M(l, "QPC") > Money())
        step = M(l, "QPC");   // one carton more or less, the loose units kept
    if (delta < 0 && q < step)
        return;
    if (!l.isEditing())
        l.edit();
    F(l, "QUANTITE").setAsMoney(delta > 0 ? q + step : q - step);
    postLine();
}

void EntryScreen::LignesGridKeyPress(QChar key)
{
    if (!traits_.calculatorKeys)
        return;
    if (key == QLatin1Char('+'))
        stepQuantity(1);
    else if (key == QLatin1Char('-'))
        stepQuantity(-1);
    CODEBARRE->clear();
}

void EntryScreen::LignesGridKeyDown(int key)
{
    const int c = LignesGrid->selectedIndex();
    // Kept on the packages, loose units or quantity; anything else comes back to the quantity.
    column_ = c >= lineColumn("COLIS").index() && c <= quantityColumn() ? c : quantityColumn();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return;
    if (key != Qt::Key_Escape)
        LignesGrid->commitEdit();
    if (lines().isEditing())
        postLine();
    if (key != Qt::Key_Escape)
        refreshBalance();
}

void EntryScreen::LignesGridDrawColumnCell(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style)
{
    if (!traits_.colouredLines)
        return;
    const Dataset &ds = cell.dataset;
    const char *stock = traits_.kind == EntryKind::Purchase ? "STOCK" : "STOCK2";
    if (Field *f = ds.findField(QString::fromLatin1(stock)); f && !f->isNull() && f->asFloat() < 0)
        style.foreground = QColor(0xFF, 0x00, 0x00);
    if (Field *st = ds.findField(QStringLiteral("ST")); st && st->asInteger() == gc::core::LineState::FreeUnits) {
        style.foreground = QColor(0, 0, 0);
        style.background = QColor(247, 250, 241);
    }
}

// ---- Header ----

void EntryScreen::applyDocumentDiscount()
{
    Dataset &h = header();
    Dataset &l = lines();
    if (traits_.kind == EntryKind::Purchase && !headerSource().autoEdit())
        return;
    quietly([&] {
        postHeader();
        refreshBalance();
        if (l.state() == gc::db::DatasetState::Insert && I(l, "ART_ID") == 0)
            l.cancel();
        const Money esc = M(h, "ESC");
        {
            HandlerGuard afterPost(l.afterPost);
            HandlerGuard discount(F(l, "RMS").onChange);
            l.first();
            while (!l.eof()) {
                if (traits_.discountGuard && I(l, "CASH") > 0) {
                    gc::ui::showError(QStringLiteral("Ce produit n'est pas remisable"));
                } else {
                    l.edit();
                    F(l, "RMS").setAsMoney(esc);
                    try {
                        postLine();
                    } catch (...) {
                    }
                }
                l.next();
            }
        }
        h.refreshRecord();
    });
}

void EntryScreen::SUMEdit3Exit()
{
    applyDocumentDiscount();
}

void EntryScreen::SCDBEdit13Exit()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    if (!h.isEditing())
        h.edit();
    h.post();
    h.edit();
    refreshBalance();
}

void EntryScreen::DBLookupComboBox1Click()
{
    if (!headerSource().autoEdit())
        return;
    SCDBEdit13Exit();
}

void EntryScreen::FACTExit()
{
    postHeader();
}

// ---- OK, cancel, Save ----

bool EntryScreen::checkCanConfirm()
{
    if (!hasParty()) {
        gc::ui::showError(QStringLiteral("Le champ Société doit avoir une valeur"));
        return false;
    }
    Dataset &l = lines();
    const bool noLine = l.isEmpty() || (l.recordCount() == 1 && l.state() == gc::db::DatasetState::Insert
                                        && I(l, "ART_ID") == 0);
    if (noLine) {
        gc::ui::showError(QStringLiteral("Vous devez saisir aumoin une ligne de facture"));
        if (!header().isEditing())
            quietly([this] { header().edit(); });
        return false;
    }
    return true;
}

void EntryScreen::InserAchBtnClick()
{
    if (!inserachbtn->isEnabled())
        return;
    Dataset &h = header();
    Dataset &l = lines();
    LignesGrid->commitEdit();
    // Only a line the user is typing in is posted: an empty new line is dropped.
    if (l.state() == gc::db::DatasetState::Insert && I(l, "ART_ID") == 0)
        l.cancel();
    if (!checkCanConfirm())
        return;
    postLine();
    postHeader();
    if (traits_.kind == EntryKind::Purchase) {
        gc::core::giveExpiryDatesToArticles(data(), l);
    } else {
        if (traits_.kind == EntryKind::Annex)
            gc::core::markAnnexTransfer(h);
        if (traits_.renumberAtOk && headerInt("TP") > gc::core::DocKind::Purchase) {
            postHeader();
            if (!gc::core::numberLinesForConfirmation(data(), l, {traits_.stockAndQuotaAtOk, isAdministrator()}))
                return;
        }
    }
    postHeader();
    postLine();
    if (traits_.webOrder)
        gc::core::writeBackWebOrder(data(), h, l);
    setModalResult(gc::ui::ModalResult::Ok);
}

void EntryScreen::AnnulAchBtnClick()
{
    if (inserachbtn->isEnabled()
        && !gc::ui::askYesNo(QStringLiteral("ATTENTION Toutes les modifications seront perdues\r"
                                            "Voulez vous vraiment annuler ?")))
        return;
    setModalResult(gc::ui::ModalResult::Cancel);
}

void EntryScreen::SaveAllClick()
{
    Dataset &h = header();
    LignesGrid->commitEdit();
    if (lines().state() == gc::db::DatasetState::Insert && I(lines(), "ART_ID") == 0)
        lines().cancel();
    if (!checkCanConfirm())
        return;
    postLine();
    h.edit();
    F(h, "OK").setAsInteger(1);
    h.post();
    if (openedAsNew_)
        checkpointOfNew_ = true;
    gc::core::loginState().EditMode = QStringLiteral("EDIT");
    recordCheckpoint();
}

void EntryScreen::recordCheckpoint()
{
    gc::core::undo::record(data(), documentId(), gc::core::undo::Script::Checkpoint);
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
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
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
