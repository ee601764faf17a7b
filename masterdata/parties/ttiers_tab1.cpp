#include "masterdata/parties/ttiers_tab1.h"

#include "core/rules/partyaccount.h"
#include "core/session/commands.h"
#include "core/documentops.h"
#include "core/passwords.h"
#include "core/session/fiscalyear.h"
#include "core/session/loginstate.h"
#include "core/undo/undoscript.h"
#include "masterdata/masterdata_p.h"
#include "masterdata/parties/partyside.h"
#include "masterdata/parties/tnumt1.h"
#include "masterdata/parties/tregdlg1.h"
#include "masterdata/parties/tregions1.h"
#include "platform/db/statement.h"
#include "platform/os/clock.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/keys.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/uicontrols.h"
#include "printing/frame/documentform.h"
#include "ui_ttiers_tab1.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;
using gc::db::Value;
using gc::ui::ModalResult::Ok;
using gc::ui::startupForm;

namespace {

const QColor kSupplierList(234, 248, 231);
const QColor kCustomerList(220, 233, 245);

int intOf(const Dataset &ds, const char *name)
{
    gc::db::Field *f = ds.findField(QString::fromLatin1(name));
    return f ? int(f->asInteger()) : 0;
}

int currentId(Dataset &ds, const char *key)
{
    return ds.active() && !ds.isEmpty() ? intOf(ds, key) : 0;
}

bool isChecked(QWidget *dialog, const char *name)
{
    auto *b = dialog ? dialog->findChild<QAbstractButton *>(QString::fromLatin1(name)) : nullptr;
    return b && b->isChecked();
}

QString balanceText(gc::Money amount) { return amount.format(u"###,###,###,##0.00"); }

QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The header dataset, lines dataset, entry screen class and object name of a document kind.
struct DocumentKind {
    Dataset *header;
    Dataset *lines;
    gc::db::DataSource *headerSource;
    gc::db::DataSource *linesSource;
    const char *className;
    const char *objectName;
};

DocumentKind documentKind(gc::core::TData1 &d, int kind)
{
    switch (kind) {
    case 1: return {&d.ACHATS, &d.ACH_LIG, &d.S_ACHATS, &d.S_ACH_LIG, "TACHATS1", "ACHATS1"};
    case 2: return {&d.VENTES, &d.VEN_LIG, &d.S_VENTES, &d.S_VEN_LIG, "TVENTES1", "VENTES1"};
    case 4: return {&d.ANNEXE, &d.ANX_LIG, &d.S_ANNEXE, &d.S_ANX_LIG, "TANNEXE1", "ANNEXE1"};
    default: return {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

// The document of `k` numbered d.SavedBonId made current for its entry screen, read again with
// its lines; false when it is not found.
bool openForEntry(gc::core::TData1 &d, const DocumentKind &k)
{
    Dataset &h = *k.header;
    if (!h.active())
        h.open();
    if (!h.locate(QStringLiteral("BON_ID"), Value(d.SavedBonId)))
        return false;
    gc::core::loginState().EditMode = QStringLiteral("EDIT");
    h.refreshRecord();
    if (k.lines->active())
        k.lines->refresh();
    return true;
}

// Runs `f` with `ds` restricted to one row, then gives the dataset its former filter back.
template <class F>
void withOnly(Dataset &ds, int bonId, F &&f)
{
    const QString filter = ds.filter();
    const bool filtered = ds.filtered();
    ds.setFilter(QStringLiteral("BON_ID=%1").arg(bonId));
    ds.setFiltered(true);
    struct Back {
        Dataset &ds;
        QString filter;
        bool filtered;
        ~Back()
        {
            ds.setFilter(filter);
            ds.setFiltered(filtered);
        }
    } back{ds, filter, filtered};
    f();
}

void execute(const QString &sql, const std::vector<std::pair<QString, Value>> &params)
{
    gc::db::Statement s(Data1().FBConnection1);
    s.setSql(sql);
    for (const auto &[name, value] : params)
        s.setParam(name, value);
    s.execute();
}

} // namespace

TTIERS_TAB1::TTIERS_TAB1(QWidget *parent) : gc::ui::Form(parent), ui(std::make_unique<Ui::TTIERS_TAB1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, FermerBtn, ActualiserBtn, SLISTE, FiltreBtn, Edit1, Edit2, Grid1, Panel1, TR,
                   RadioGroup2, NouvBtn, ModifBtn, SupprBtn, OKPanelBtn, AnnulPanelBtn, DBGrid2, DBGrid3,
                   SOLDE_1, SOLDE_2, CheckBox1, NouveauBtn, ModifierBtn, SupprimerBtn, ImprimerBtn, EtatsBtn,
                   ConsulterBtn);
    SOLDE_1->setReadOnly(true);
    SOLDE_2->setReadOnly(true);

    side_ = std::make_unique<PartySide>(
        PartySide::Widgets{this, Edit1, Edit2, Grid1, Panel1, TR, RadioGroup2, DBGrid2, DBGrid3, CheckBox1},
        PartySide::Variant{"N_FACT", "N°Fact", true, true});
    side_->bind();
    installDefaultHooks();

    Grid1->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { side_->drawParty(c, s); };
    DBGrid2->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { side_->drawStatement(c, s); };
    setPickerListKeys(Grid1, Edit2, [this] {
        if (FermerBtn->isEnabled())
            FermerClick();
    });
    new gc::ui::KeyForwarder(Grid1->view(), Edit1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto popup = [this](const char *name, const QString &caption, std::function<void()> f) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [f] { gc::ui::guarded(f); });
    };
    popup("Nouveau1", QStringLiteral("Nouveau"), [this] { side_->newParty(); });
    popup("Modifier1", QStringLiteral("Modifier"), [] { Data1().TIERS.edit(); });
    popup("Suprimer1", QStringLiteral("Suprimer"), [this] { side_->deleteParty(); });
    // The bulk commands reached by a key only, offered to an administrator here too (a desktop
    // may keep Ctrl+Alt keys for itself).
    QAction *bulkStart = PopupMenu1->addSeparator();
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
    std::vector<QAction *> bulkActions{bulkStart};
    for (const auto &b : bulk) {
        QAction *a = PopupMenu1->addAction(QStringLiteral("%1\t%2").arg(QString::fromUtf8(b.caption), QLatin1String(b.keys)));
        a->setObjectName(QString::fromLatin1(b.name));
        connect(a, &QAction::triggered, this, [this, run = b.run] { gc::ui::guarded([&] { (this->*run)(); }); });
        bulkActions.push_back(a);
    }
    connect(PopupMenu1, &QMenu::aboutToShow, this, [bulkActions] {
        const bool administrator = gc::core::loginState().isAdministrator();
        for (QAction *a : bulkActions)
            a->setVisible(administrator);
    });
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
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { gc::ui::guarded([&] { side_->switchBalances(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { side_->search(t); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { gc::ui::guarded([&] { side_->applyNameFilter(); }); });
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    if (gc::core::hasData1())
        connect(&Data1().S_TIERS, &gc::db::DataSource::dataChanged, this, [this](gc::db::Field *f) {
            if (!f && isVisible())
                gc::ui::guarded([&] { reopenTotals(); });
        });

    // The captions name only the keys bound here (Ctrl+F1 for a new party, not F1).
    auto key = [this](QKeyCombination k, std::function<void()> f) { addKey(k, [f] { gc::ui::guarded(f); }); };
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_F1), NouvBtn);
    key(QKeyCombination(Qt::Key_F4), [this] {
        if (SupprBtn->isEnabled())
            side_->deleteParty();
    });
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

TTIERS_TAB1::~TTIERS_TAB1() = default;

void TTIERS_TAB1::installDefaultHooks()
{
    hooks.askEntryType = [this]() -> std::optional<EntryType> {
        std::unique_ptr<TNumT1> own;
        auto *chooser = gc::ui::startupFormOrNew(QStringLiteral("NumT1"), own, this);
        if (chooser->showModal() != Ok)
            return std::nullopt;
        if (chooser->Facture->isChecked())
            return EntryType::Document;
        if (chooser->Avoir->isChecked())
            return EntryType::CreditNote;
        if (chooser->Versement->isChecked())
            return EntryType::Payment;
        return std::nullopt;
    };
    hooks.askDocumentSign = []() -> std::optional<int> {
        auto *dialog = startupForm(QStringLiteral("NumF1"));
        if (!dialog || dialog->showModal() != Ok)
            return std::nullopt;
        if (isChecked(dialog, "Avoir"))
            return -1;
        if (isChecked(dialog, "Facture"))
            return 1;
        return std::nullopt;
    };
    hooks.showPayment = [this](bool consult) {
        std::unique_ptr<TRegDlg1> own;
        auto *dialog = gc::ui::startupFormOrNew(QStringLiteral("RegDlg1"), own, this);
        const bool okOn = dialog->OKBtn->isEnabled();
        if (consult)
            dialog->OKBtn->setEnabled(false);
        const int result = dialog->showModal();
        dialog->OKBtn->setEnabled(okOn);
        return result;
    };
    hooks.prepareEntry = [](const QString &objectName, bool partyButton, int category, const QString &balance) {
        auto *entry = startupForm(objectName);
        if (!entry)
            return;
        if (auto *b = entry->findChild<QAbstractButton *>(QStringLiteral("TRFind")))
            b->setEnabled(partyButton);
        if (auto *group = entry->findChild<gc::ui::DBRadioGroup *>(QStringLiteral("RadioGroup2")); group && category >= 0) {
            // The category is the new document's: the choice's click rule does not run.
            gc::db::HandlerGuard quiet(group->onClick);
            group->setItemIndex(category);
        }
        if (!balance.isEmpty()) {
            if (auto *box = entry->findChild<QLineEdit *>(QStringLiteral("TRSolde")))
                box->setText(balance);
        }
    };
    hooks.runEntry = [](const QString &className, const QString &objectName, bool consult) {
        gc::ui::Form *entry = startupForm(objectName);
        if (entry)
            entry->setResult(gc::ui::ModalResult::None);
        // A consultation: the party button, the lines' editing and "OK (F8)" are off, "Annul
        // (F10)" answers Esc; everything is put back afterwards.
        QPointer<QAbstractButton> party, ok, cancel;
        QPointer<gc::ui::DataGrid> grid;
        gc::ui::GridOptions options{};
        bool readOnly = false;
        gc::db::Handler<gc::ui::DataGrid &>::Function colEnter;
        QAbstractButton *escButton = nullptr;
        if (consult && entry) {
            party = entry->findChild<QAbstractButton *>(QStringLiteral("TRFind"));
            ok = entry->findChild<QAbstractButton *>(QStringLiteral("inserachbtn"));
            cancel = entry->findChild<QAbstractButton *>(QStringLiteral("annulachbtn"));
            grid = entry->findChild<gc::ui::DataGrid *>(QStringLiteral("LignesGrid"));
            if (party)
                party->setEnabled(false);
            if (ok)
                ok->setEnabled(false);
            escButton = entry->escButton();
            if (cancel)
                entry->setEscButton(cancel);
            if (grid) {
                options = grid->options();
                readOnly = grid->isReadOnly();
                colEnter = grid->onColEnter.function();
                grid->onColEnter.detach();
                grid->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
                grid->setReadOnly(true);
            }
        }
        const bool ran = gc::core::commands().run(className);
        if (consult && entry) {
            if (party)
                party->setEnabled(true);
            if (ok)
                ok->setEnabled(true);
            entry->setEscButton(escButton);
            if (grid) {
                grid->setOptions(options);
                grid->setReadOnly(readOnly);
                grid->onColEnter.attach(colEnter);
            }
        }
        if (!ran)
            return int(gc::ui::ModalResult::Cancel);
        // Without its screen to ask, what the user did stands.
        return entry ? entry->modalResult() : int(Ok);
    };
    hooks.previewForm = [](const QString &formClass) {
        auto form = gc::printing::createDocumentForm(formClass, Data1());
        if (!form)
            return;
        form->prepare();
        form->preview();
    };
    hooks.showPrintDialog = [](const QString &objectName) {
        if (auto *dialog = startupForm(objectName))
            dialog->showModal();
    };
    hooks.askStatements = [](const QDate &from, const QDate &to) -> std::optional<PartyAccountHooks::Statements> {
        auto *dialog = startupForm(QStringLiteral("PrnDlg31"));
        if (!dialog)
            return std::nullopt;
        auto *dt1 = dialog->findChild<QDateEdit *>(QStringLiteral("dt1"));
        auto *dt2 = dialog->findChild<QDateEdit *>(QStringLiteral("dt2"));
        if (dt1)
            dt1->setDate(from);
        if (dt2)
            dt2->setDate(to);
        if (auto *cdt = dialog->findChild<QAbstractButton *>(QStringLiteral("cdt")))
            cdt->setEnabled(true);
        if (dialog->showModal() != Ok)
            return std::nullopt;
        PartyAccountHooks::Statements s;
        s.settlements = isChecked(dialog, "ETR");
        s.detailed = isChecked(dialog, "ETRD");
        s.turnover = isChecked(dialog, "CHR");
        s.profits = isChecked(dialog, "Benif");
        s.from = dt1 ? dt1->date() : from;
        s.to = dt2 ? dt2->date() : to;
        return s;
    };
    hooks.runReport = [](const QString &reportClass) { gc::core::commands().run(reportClass); };
}

void TTIERS_TAB1::FormCreate() { side_->create(); }

bool TTIERS_TAB1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 || watched == Edit2) {
        if (event->type() == QEvent::FocusIn && watched == Edit2) {
            Edit2->clear();
        } else if (event->type() == QEvent::FocusOut && watched == Edit1) {
            QSignalBlocker quiet(Edit1);
            Edit1->clear();
        } else if (event->type() == QEvent::KeyPress && arrowKeyToList(event, Grid1)) {
            return true;
        }
    }
    return gc::ui::Form::eventFilter(watched, event);
}

void TTIERS_TAB1::FormActivate()
{
    if (!gc::core::hasData1())
        return;
    side_->activate(kSupplierList, kCustomerList);
    Grid1->view()->setFocus();
    gc::ui::guarded([&] { reopenTotals(); });
}

void TTIERS_TAB1::TIERSSourceStateChange()
{
    const bool browse = PartySide::browsing();
    for (QToolButton *b : {FermerBtn, NouvBtn, ModifBtn, SupprBtn})
        b->setEnabled(browse);
    OKPanelBtn->setEnabled(!browse);
    AnnulPanelBtn->setEnabled(!browse);
}

void TTIERS_TAB1::reopenTotals()
{
    gc::core::TData1 &d = Data1();
    const int party = currentId(d.TIERS, "TIERE_ID");
    std::optional<gc::Money> one, two;
    if (party > 0) {
        const gc::core::party::PartyTotals t = gc::core::party::partyTotals(d.FBConnection1, party, gc::os::today());
        one = t.balance1();
        two = t.balance2();
    }
    SOLDE_1->setText(one ? balanceText(*one) : QString());
    SOLDE_2->setText(two ? balanceText(*two) : QString());
}

// ---- Party side ----

void TTIERS_TAB1::FermerClick()
{
    gc::core::TData1 &d = Data1();
    if (d.VENTES.active()) {
        d.VENTES.close();
        d.VENTES.open();
    }
    close();
}

void TTIERS_TAB1::ActualiserClick() { side_->refresh(true); }

namespace {

// Runs `f` on every listed party from the first; a database error stops the walk and is shown.
template <class F>
void eachParty(Dataset &tiers, F &&f)
{
    gc::ui::guarded([&] {
        tiers.first();
        while (!tiers.eof()) {
            f();
            tiers.next();
        }
    });
    if (tiers.isEditing())
        tiers.cancel();
}

} // namespace

void TTIERS_TAB1::namesToCapitals()
{
    if (!gc::ui::askOkCancel(QStringLiteral("CETTE OPERATION VAS CONVERTIR TOUT LES NOMS EN MAJISCULE\r"
                                            "Voulez vous continuer a executer")))
        return;
    gc::core::TData1 &d = Data1();
    d.TIERS.setIndexFieldNames(QStringLiteral("TIERE_ID"));
    eachParty(d.TIERS, [&] {
        gc::db::Field &name = F(d.TIERS, "SOCIETE");
        const QString upper = gc::core::party::asciiCapitals(name.asString());
        if (upper == name.asString())
            return;
        d.TIERS.edit();
        name.setAsString(upper);
        d.TIERS.post();
    });
    d.TIERS.setIndexFieldNames(QStringLiteral("SOCIETE"));
    d.TIERS.first();
    if (d.TR_BONS.active())
        d.TR_BONS.refresh();
    if (d.TR_LIG.active())
        d.TR_LIG.refresh();
}

void TTIERS_TAB1::recomputeBalances()
{
    if (!gc::ui::askOkCancel(QStringLiteral("ACTUALISATION DE TOUS LES SOLDES\r"
                                            "CETTE OPERATION RISQUE DE PRENDRE PLUS D'UNE HEURE\r"
                                            "Voulez vous continuer a executer")))
        return;
    gc::core::TData1 &d = Data1();
    eachParty(d.TIERS, [&] {
        execute(QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T(:TIERE_ID)"),
                {{QStringLiteral("TIERE_ID"), intOf(d.TIERS, "TIERE_ID")}});
    });
    d.TIERS.refresh();
    d.TIERS.first();
    d.TR_BONS.close();
    d.TR_BONS.open();
}

void TTIERS_TAB1::recomputeRunningBalances()
{
    gc::core::TData1 &d = Data1();
    eachParty(d.TIERS, [&] {
        execute(QStringLiteral("EXECUTE PROCEDURE MAJ_SLD(:V_TIERE_ID, :V_DATE2)"),
                {{QStringLiteral("V_TIERE_ID"), intOf(d.TIERS, "TIERE_ID")}, {QStringLiteral("V_DATE2"), gc::os::today()}});
    });
}

void TTIERS_TAB1::rewriteOpeningBalances()
{
    if (gc::ui::guarded([] { gc::core::party::rewriteOpeningBalances(Data1().FBConnection1); }))
        gc::ui::showNotice(QStringLiteral("OK"));
}

void TTIERS_TAB1::webNames(bool everyone)
{
    gc::core::TData1 &d = Data1();
    const auto which = everyone ? gc::core::party::WebNames::Everyone : gc::core::party::WebNames::Pharmacies;
    const int current = d.TIERS.isEmpty() ? 0 : intOf(d.TIERS, "TIERE_ID");
    std::vector<std::pair<int, QString>> listed;
    eachParty(d.TIERS, [&] { listed.emplace_back(intOf(d.TIERS, "TIERE_ID"), F(d.TIERS, "SOCIETE").asString()); });
    gc::ui::guarded([&] { gc::core::party::applyWebNames(d.FBConnection1, listed, which); });
    d.TIERS.refresh();
    d.TIERS.locate(QStringLiteral("TIERE_ID"), Value(current));
}

void TTIERS_TAB1::linkedParties()
{
    if (!gc::ui::askOkCancel(QStringLiteral("Cette opération va réécrire les documents et les règlements de tous les tiers "
                                            "liés et leurs sous-totaux.\rVoulez vous continuer ?")))
        return;
    gc::core::TData1 &d = Data1();
    if (!gc::ui::guarded([&] { gc::core::party::assignSubTotalClasses(d.FBConnection1); }))
        return;
    d.TIERS.refresh();
    if (d.TR_BONS.active())
        d.TR_BONS.refresh();
    gc::ui::showError(QStringLiteral("OK"));
}

// ---- Account ----

void TTIERS_TAB1::annexRepair()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (d.TIERS.isEmpty() || st.isEmpty() || intOf(d.TIERS, "TR") != 0 || intOf(st, "TP") == 4)
        return;
    st.edit();
    F(st, "TP").setAsInteger(4);
    st.post();
    if (d.ANNEXE.active())
        d.ANNEXE.refresh();
}

void TTIERS_TAB1::relocate(bool refreshRecords)
{
    gc::core::TData1 &d = Data1();
    if (d.TR_BONS.active())
        d.TR_BONS.refresh();
    if (d.TR_LIG.active())
        d.TR_LIG.refresh();
    if (d.TIERS.locate(QStringLiteral("TIERE_ID"), Value(d.SavedTiereId)) && refreshRecords)
        d.TIERS.refreshRecord();
    if (d.TR_BONS.active() && d.TR_BONS.locate(QStringLiteral("BON_ID"), Value(d.SavedBonId)) && refreshRecords)
        d.TR_BONS.refreshRecord();
}

bool TTIERS_TAB1::passwordAccepted()
{
    gc::core::TData1 &d = Data1();
    const std::optional<QString> typed = d.PasswordDialog ? d.PasswordDialog() : std::nullopt;
    if (!typed)
        return false;
    if (!gc::core::companyPasswordMatches(d, QStringLiteral("PASSE"), *typed)) {
        gc::ui::showError(QStringLiteral("Mot de passe Incorrecte"));
        return false;
    }
    return true;
}

void TTIERS_TAB1::NouveauClick()
{
    gc::core::TData1 &d = Data1();
    if (!d.TIERS.active() || d.TIERS.isEmpty())
        return;
    d.SavedTiereId = intOf(d.TIERS, "TIERE_ID");
    d.SavedBonId = currentId(d.TR_BONS, "BON_ID");
    gc::core::loginState().EditMode = QStringLiteral("INSERT");
    const std::optional<EntryType> type = hooks.askEntryType ? hooks.askEntryType() : std::nullopt;
    const bool document = type && *type != EntryType::Payment;
    const int av = type == EntryType::CreditNote ? -1 : 1;
    if (intOf(d.TIERS, "TR") == 0 || d.CurrentTR == 0) {
        // An annex outlet: a transfer only for a document or a credit note, its sign confirmed
        // by the document-type dialog.
        if (document) {
            if (const std::optional<int> sign = hooks.askDocumentSign ? hooks.askDocumentSign() : std::nullopt)
                newDocument(4, *sign);
        }
    } else if (document && (d.CurrentTR == 1 || d.CurrentTR == 2)) {
        newDocument(d.CurrentTR, av);
    }
    if (type == EntryType::Payment)
        gc::ui::guarded([&] {
            gc::core::loginState().EditMode = QStringLiteral("INSERT");
            Dataset &st = d.TR_BONS;
            if (!st.insert())
                return;
            F(st, "TP").setAsInteger(d.CurrentTR > 0 ? d.CurrentTR : 4);
            F(st, "RG").setAsInteger(1);
            F(st, "AV").setAsInteger(1);
            F(st, "ES").setAsInteger(0);
            F(st, "OK").setAsInteger(1);
            F(st, "REG_ID").setAsInteger(5);
            F(st, "TIERE_ID").setAsInteger(d.SavedTiereId);
            F(st, "BON_DATE").setAsDate(gc::os::today());
            F(st, "USER_ID").setAsInteger(gc::core::loginState().CurrentUserId);
            if (!st.post())
                return;
            const int id = intOf(st, "BON_ID");
            d.SavedBonId = lastRowId_ = id;
            st.edit();
            reopenTotals();
            if (hooks.showPayment && hooks.showPayment(false) == Ok) {
                if (st.locate(QStringLiteral("BON_ID"), Value(id)))
                    splitAndConfirmPayment();
                d.SavedBonId = id;
                reopenTotals();
            } else {
                if (st.isEditing())
                    st.cancel();
                gc::core::dropDocument(gc::core::Data1(), id);
                st.refresh();
                st.last();
            }
        });
    gc::ui::guarded([&] { relocate(true); });
}

void TTIERS_TAB1::newDocument(int kind, int av)
{
    gc::core::TData1 &d = Data1();
    const DocumentKind k = documentKind(d, kind);
    if (!k.header)
        return;
    Dataset &h = *k.header;
    const bool sale = kind == 2;
    const int category = intOf(d.TIERS, "CAT_ID");
    gc::ui::guarded([&] {
        if (!h.active())
            h.open();
        if (!h.insert())
            return;
        F(h, "OK").setAsInteger(0);
        F(h, "ES").setAsInteger(0);
        F(h, "TP").setAsInteger(kind == 4 ? 4 : d.CurrentTR);
        F(h, "AV").setAsInteger(av);
        F(h, "RG").setAsInteger(0);
        F(h, "CAT_ID").setAsInteger(kind == 1 ? 0 : category);
        F(h, "TIERE_ID").setAsInteger(d.SavedTiereId);
        F(h, "ESC").setValue(F(d.TIERS, "RMS").value());
        F(h, "ECHEANCE").setValue(F(d.TIERS, "TECHEANCE").value());
        F(h, "BON_DATE").setAsDate(gc::os::today());
        F(h, "HEURE").setValue(Value(gc::os::now().time()));
        F(h, "USER_ID").setAsInteger(gc::core::loginState().CurrentUserId);
        F(h, "VALID").setAsInteger(0);
        F(h, "PC_NAME").setAsString(d.pcName());
        F(h, "REG_ID").setAsInteger(societeInt("NUM"));
        F(h, "OBS").setAsString(societeText("OBS"));
        F(h, "LIVRED").setAsInteger(sale ? 0 : 1);
        if (!h.post())
            return;
        if (k.lines->active())
            k.lines->refresh();
        const int id = intOf(h, "BON_ID");
        lastRowId_ = id;
        const QString screen = QString::fromLatin1(k.objectName);
        if (hooks.prepareEntry)
            hooks.prepareEntry(screen, false, kind == 1 ? -1 : category - 1, QString());
        d.ARTICLES.setFilter(QString());
        if (d.ARTICLES.active())
            d.ARTICLES.refresh();
        const int result = hooks.runEntry ? hooks.runEntry(QString::fromLatin1(k.className), screen, false)
                                          : int(gc::ui::ModalResult::Cancel);
        if (result == Ok) {
            d.SavedBonId = id;
            if (d.TIERS.locate(QStringLiteral("TIERE_ID"), Value(d.SavedTiereId)))
                d.TIERS.refreshRecord();
        }
        if (hooks.prepareEntry)
            hooks.prepareEntry(screen, true, -1, QString());
    });
}

void TTIERS_TAB1::splitAndConfirmPayment()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (!st.isEditing())
        st.edit();
    const int id = intOf(st, "BON_ID");
    const int party = intOf(st, "TIERE_ID");
    // The class-2 balance is counted without this row, so that a modified payment does not
    // find its own former class-2 part already paid.
    const gc::core::party::PartyTotals totals =
        gc::core::party::partyTotals(d.FBConnection1, party, gc::os::today(), id);
    const gc::core::party::PaymentSplit split = gc::core::party::splitPayment(F(st, "MONT_P").asMoney(), totals.balance2());
    F(st, "MONT_P1").setAsMoney(split.class1);
    F(st, "MONT_P2").setAsMoney(split.class2);
    F(st, "OK").setAsInteger(1);
    st.post();
}

void TTIERS_TAB1::ModifierClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (!st.active() || st.isEmpty() || d.TIERS.isEmpty())
        return;
    if (intOf(st, "REG_ID") == 0 && !gc::core::loginState().isAdministrator()) {
        gc::ui::showError(QStringLiteral("Impossible d'effectuer cette opération\rVous ne possédez pas les droits d'administrateur"));
        return;
    }
    if (intOf(st, "VALID") > 0) {
        gc::ui::showError(QStringLiteral("CE BON EST :  ") + F(st, "STATUS2").asString());
        if (!passwordAccepted())
            return;
    }
    gc::ui::guarded([&] { annexRepair(); });
    d.SavedTiereId = intOf(d.TIERS, "TIERE_ID");
    d.SavedBonId = intOf(st, "BON_ID");
    gc::ui::guarded([&] {
        if (intOf(st, "RG") == 0) {
            modifyDocument(intOf(st, "TP"));
        } else {
            reopenTotals();
            if (hooks.showPayment && hooks.showPayment(false) == Ok
                && st.locate(QStringLiteral("BON_ID"), Value(d.SavedBonId)))
                splitAndConfirmPayment();
            reopenTotals();
        }
    });
    gc::ui::guarded([&] { relocate(true); });
}

void TTIERS_TAB1::modifyDocument(int kind)
{
    gc::core::TData1 &d = Data1();
    const DocumentKind k = documentKind(d, kind);
    if (!k.header || !openForEntry(d, k))
        return;
    Dataset &h = *k.header;
    QString balance = QStringLiteral("0.00");
    if (d.TIERS.locate(QStringLiteral("TIERE_ID"), Value(intOf(h, "TIERE_ID"))))
        balance = balanceText(F(d.TIERS, "SOLDES").asMoney());

    struct ClearArrays {
        gc::core::TData1 &d;
        ~ClearArrays()
        {
            d.EditArtIds.clear();
            d.EditQuantities.clear();
        }
    } clearArrays{d};
    // The undo script is written before anything is changed, the web-order mark included.
    const gc::core::undo::StoredDocument doc = gc::core::undo::readDocument(d.FBConnection1, d.SavedBonId);
    gc::core::undo::Options options;
    options.workstation = d.pcName();
    gc::core::undo::build(d.IBCSQL1, doc, options);
    d.EditArtIds.assign(doc.lines.size(), 0);
    d.EditQuantities.assign(doc.lines.size(), gc::Money());
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        d.EditArtIds[i] = int(doc.lineValue(i, QStringLiteral("ART_ID")).toInt());
        d.EditQuantities[i] = doc.lineValue(i, QStringLiteral("QUANTITE")).toMoney();
    }
    d.ARTICLES.setFilter(QString());
    if (d.ARTICLES.active())
        d.ARTICLES.refresh();
    if (kind == 2 && intOf(h, "ORDER_ID") >= 1) {
        h.edit();
        F(h, "STATUS").setAsString(QStringLiteral("order_handling"));
        h.post();
    }
    const QString screen = QString::fromLatin1(k.objectName);
    if (hooks.prepareEntry)
        hooks.prepareEntry(screen, true, -1, balance);
    const int result = hooks.runEntry ? hooks.runEntry(QString::fromLatin1(k.className), screen, false)
                                      : int(gc::ui::ModalResult::Cancel);
    if (result == Ok) {
        if (d.TIERS.active() && !d.TIERS.isEmpty())
            d.TIERS.refreshRecord();
        if (d.TR_BONS.active() && !d.TR_BONS.isEmpty())
            d.TR_BONS.refreshRecord();
        if (d.TR_LIG.active())
            d.TR_LIG.refresh();
    } else {
        gc::core::undo::run(d.IBCSQL1, d.FBConnection1);
    }
    if (h.locate(QStringLiteral("BON_ID"), Value(d.SavedBonId)))
        h.refreshRecord();
    if (k.lines->active())
        k.lines->refresh();
}

void TTIERS_TAB1::ConsulterClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (!st.active() || st.isEmpty() || d.TIERS.isEmpty() || intOf(st, "REG_ID") == 0)
        return;
    d.SavedTiereId = intOf(d.TIERS, "TIERE_ID");
    d.SavedBonId = intOf(st, "BON_ID");
    gc::ui::guarded([&] {
        annexRepair();
        if (intOf(st, "RG") == 0) {
            const int kind = d.CurrentTR < 1 ? 4 : intOf(st, "TP");
            if (kind != 1 && kind != 2 && kind != 4)
                return;
            const DocumentKind k = documentKind(d, kind);
            if (!openForEntry(d, k))
                return;
            // Reading only: typing in the entry screen starts no edit.
            std::vector<std::pair<gc::db::DataSource *, bool>> sources;
            for (gc::db::DataSource *s : {k.headerSource, k.linesSource}) {
                    sources.emplace_back(s, s->autoEdit());
                    s->setAutoEdit(false);
                }
            if (hooks.runEntry)
                hooks.runEntry(QString::fromLatin1(k.className), QString::fromLatin1(k.objectName), true);
            for (auto &[s, on] : sources)
                s->setAutoEdit(on);
        } else {
            const bool on = d.S_TR_BONS.autoEdit();
            d.S_TR_BONS.setAutoEdit(false);
            if (hooks.showPayment)
                hooks.showPayment(true);
            d.S_TR_BONS.setAutoEdit(on);
        }
    });
    gc::ui::guarded([&] { relocate(false); });
}

void TTIERS_TAB1::SupprimerClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (!st.active() || st.isEmpty())
        return;
    if (intOf(st, "VALID") > 0)
        gc::ui::showError(QStringLiteral("CE BON EST :  ") + F(st, "STATUS2").asString());
    if (!gc::ui::askOkCancel(QStringLiteral("Suprimer le Bon n° ") + F(st, "N_FACT").displayText() + QStringLiteral(" ?")))
        return;
    d.SavedBonId = lastRowId_ = intOf(st, "BON_ID");
    d.SavedTiereId = currentId(d.TIERS, "TIERE_ID");
    bool deleted = false;
    gc::ui::guarded([&] { deleted = st.deleteRecord(); });
    if (!deleted)
        st.locate(QStringLiteral("BON_ID"), Value(d.SavedBonId));
    gc::ui::guarded([&] {
        st.refresh();
        if (d.TIERS.locate(QStringLiteral("TIERE_ID"), Value(d.SavedTiereId)))
            d.TIERS.refreshRecord();
        st.locate(QStringLiteral("BON_ID"), Value(d.SavedBonId));
        if (d.ARTICLES.active())
            d.ARTICLES.refresh();
    });
}

void TTIERS_TAB1::ImprimerClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    if (!st.active() || st.isEmpty())
        return;
    gc::ui::guarded([&] {
        annexRepair();
        const int kind = intOf(st, "TP"), id = intOf(st, "BON_ID");
        if ((kind == 1 || kind == 2) && intOf(st, "RG") == 1) {
            d.SavedTiereId = currentId(d.TIERS, "TIERE_ID");
            d.SavedBonId = id;
            const int model = societeInt("MODEL");
            const QString form = model == 3   ? QStringLiteral("TB_VERS31")
                                 : model == 4 ? QStringLiteral("TB_VERS41")
                                 : model == 5 ? QStringLiteral("TB_VERS51")
                                              : QStringLiteral("TB_VERS11");
            withOnly(st, id, [&] {
                if (hooks.previewForm)
                    hooks.previewForm(form);
            });
            st.locate(QStringLiteral("BON_ID"), Value(id));
        } else if (kind == 1 || kind == 2) {
            Dataset &h = kind == 1 ? d.ACHATS : d.VENTES;
            withOnly(h, id, [&] {
                if (hooks.showPrintDialog)
                    hooks.showPrintDialog(kind == 1 ? QStringLiteral("PrnDlg11") : QStringLiteral("PrnDlg21"));
            });
        } else if (kind == 4) {
            d.SavedTiereId = currentId(d.TIERS, "TIERE_ID");
            d.SavedBonId = id;
            withOnly(d.ANNEXE, id, [&] {
                if (hooks.previewForm)
                    hooks.previewForm(QStringLiteral("TTRANSF11"));
            });
            st.locate(QStringLiteral("BON_ID"), Value(id));
        }
    });
}

void TTIERS_TAB1::EtatsClick()
{
    gc::core::TData1 &d = Data1();
    gc::core::loginState().decodeToday();
    const QDate today = gc::os::today();
    d.SavedTiereId = currentId(d.TIERS, "TIERE_ID");
    if (!d.TR_BONS.active() || d.TR_BONS.isEmpty() || !hooks.askStatements)
        return;
    const std::optional<PartyAccountHooks::Statements> chosen =
        hooks.askStatements(d.FiscalStart, gc::core::notBeforeFiscalYear(d.FiscalStart.year(), today));
    if (!chosen)
        return;
    const int party = d.SavedTiereId;
    const QString period = QStringLiteral("BON_DATE>='%1' and BON_DATE<='%2'").arg(dateText(chosen->from), dateText(chosen->to));
    auto run = [&](const QString &report) {
        if (hooks.runReport)
            hooks.runReport(report);
    };
    // The party list restricted to the party while `f` runs, then given back its filter.
    auto onePartyWhile = [&](auto &&f) {
        const QString filter = d.TIERS.filter();
        d.TIERS.setFilter(QStringLiteral("TIERE_ID='%1'").arg(party));
        d.TIERS.setFiltered(true);
        struct Back {
            gc::core::TData1 &d;
            QString filter;
            int party;
            ~Back()
            {
                d.TRBONS.setFilter(QString());
                d.TIERS.setFilter(filter);
                d.TIERS.setFiltered(true);
                d.TIERS.locate(QStringLiteral("TIERE_ID"), Value(party));
            }
        } back{d, filter, party};
        f();
    };
    gc::ui::guarded([&] {
        if (chosen->settlements) {
            execute(QStringLiteral("EXECUTE PROCEDURE MAJ_SLD(:V_TIERE_ID, :V_DATE2)"),
                    {{QStringLiteral("V_TIERE_ID"), party}, {QStringLiteral("V_DATE2"), today}});
            d.TR_BONS.refresh();
            d.TRBONS.setFilter(QStringLiteral("REG_ID<>0 AND ") + period);
            d.TRBONS.setFiltered(true);
            const bool both = intOf(d.TIERS, "TR") == 3;
            onePartyWhile([&] { run(both ? QStringLiteral("TRegsCLFR1") : QStringLiteral("TRegs1")); });
        }
        if (chosen->detailed) {
            d.TRBONS.setFilter(QStringLiteral("REG_ID<>0 AND ") + period);
            d.TRBONS.setFiltered(true);
            d.ART_TR.setFilter(period);
            d.ART_TR.setFiltered(true);
            onePartyWhile([&] {
                d.ART_TR.close();
                d.ART_TR.open();
                run(QStringLiteral("TEFiche1"));
            });
            d.ART_TR.close();
            d.ART_TR.setFilter(QString());
        }
        if (chosen->turnover) {
            const int k = d.CurrentTR < 1 ? 4 : d.CurrentTR;
            d.TRBONS.setFilter(QStringLiteral("REG_ID<>0 AND RG=0 and TP=%1 and ").arg(k) + period);
            d.TRBONS.setFiltered(true);
            onePartyWhile([&] { run(QStringLiteral("TEtatTR1")); });
        }
        if (chosen->profits)
            run(QStringLiteral("TEtat601"));
    });
    d.TIERS.locate(QStringLiteral("TIERE_ID"), Value(party));
}

} // namespace gc::masterdata
