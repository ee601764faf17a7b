/*
 * Runs the article window: a searchable list, a card to edit one article and its component lines,
 * and a movements panel with totals. The three views share the ARTICLES dataset of Data1, whose
 * current row feeds the photo and the totals through afterScroll and whose state feeds the buttons
 * through stateWatcher. SLISTEClick, DTSClick and SMVMClick switch views and open or close the
 * datasets behind them. An edit starts in NouvBtnClick or ModifBtnClick, which disable the list,
 * and ends in OKBtnClick or AnnulBtnClick, which enable it again through backToList. Component
 * lines are chosen in composeLine.
 */
#include "masterdata/articles/tart_find1.h"

#include "core/codes.h"
#include "core/rules/barcodescan.h"
#include "core/rules/composites.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "masterdata/articles/articlerights.h"
#include "masterdata/articles/tartfinddb1.h"
#include "masterdata/masterdata_p.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/os/files.h"
#include "platform/os/places.h"
#include "platform/ui/application.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/keys.h"
#include "platform/ui/uicontrols.h"
#include "platform/ui/widgets.h"
#include "ui_tart_find1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>

namespace gc::masterdata {

using gc::core::ArticleType;
using gc::core::Data1;
using gc::db::Dataset;
using gc::db::Value;

namespace {
// Two digits at least before the point.
constexpr QStringView kQuantityMask = u"00.00";

QString amountText(const gc::Money &m) { return m.format(gc::kAmountMask); }

QString quantityText(const gc::Money &m) { return m.format(kQuantityMask); }

// The list's columns some commands bind to another field: the code (the company's sort key) and
// the tenth (the lot, or the public or average price an administrator switches to).
const char *const kCodeFields[] = {tbl::Articles::Refer, tbl::Articles::Barres, tbl::Articles::ArtId};
const char *const kTenthFields[] = {tbl::Articles::Lot, tbl::Articles::Ppa, tbl::Articles::Pmpa};

// The column of `grid` bound to one of `fields`; null when none is.
template <std::size_t N> gc::ui::GridColumn *columnOfAny(gc::ui::DataGrid *grid, const char *const (&fields)[N])
{
    for (const char *f : fields)
        if (gc::ui::GridColumn *c = grid->columnByField(QString::fromLatin1(f)))
            return c;
    return nullptr;
}

// A closed or empty dataset, or a field it lacks, gives zero, so computeTotals and OKBtnClick can
// read ENTREES, SORTIES or SUMARTLIG without testing them first.
gc::Money moneyOf(Dataset &ds, const char *field)
{
    if (!ds.active() || ds.isEmpty())
        return {};
    gc::db::Field *f = ds.findField(QString::fromLatin1(field));
    return f ? f->asMoney() : gc::Money();
}
} // namespace

// Tries the stored path first, then two files under the program's IMAGE folder, and gives an empty
// string when none exists. With folder 3, photoId 57 and artId 120 the tries are IMAGE/03/57.JPG,
// then IMAGE/03/120.JPG; a folder number above 99 simply keeps its digits.
QString articlePhotoPath(const QString &programDir, int folderId, const QString &photo, qint64 photoId, qint64 artId)
{
    if (!photo.isEmpty() && !gc::os::Places::isWindowsPath(photo) && gc::os::fileExists(photo))
        return photo;
    const QString folder = QStringLiteral("%1").arg(folderId, 2, 10, QLatin1Char('0'));
    for (qint64 id : {photoId, artId}) {
        const QString path =
            gc::os::findPathCaseInsensitive(programDir, QStringLiteral("IMAGE/%1/%2.JPG").arg(folder).arg(id));
        if (gc::os::fileExists(path))
            return path;
    }
    return {};
}

Tart_find1::Tart_find1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::Tart_find1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, Edit1, Edit2, CodeBarre, FamilleBox, StockCheck, SLISTE, DTS, SMVM, FiltreBtn, ActualiserBtn,
                   NouvBtn, ModifBtn, SupprBtn, FamillesBtn, ImprimerBtn, OKBtn, AnnulBtn, OkDialogBtn, AnnulDialogBtn,
                   DBGrid1, DBGrid2, DBGrid3, DBGrid4, DBGrid5, Card, PanelMvm, Panel_INI, Panel_PMP, Panel_TVA,
                   Panel_PRIX, Panel_UG, Panel_PPA, CacherPrix, Image1, TousBtn, PeriodBtn, dt1, dt2, QtEntrees,
                   ValEntrees, QtSorties, ValSorties, QtStock, ValStock, QtCommander);
    MARGE[0] = ui->MARGE1;
    MARGE[1] = ui->MARGE2;
    MARGE[2] = ui->MARGE3;
    MARGE[3] = ui->MARGE4;

    setOkButton(OkDialogBtn);
    setCancelButton(AnnulDialogBtn);
    ui->ST->setItems({QStringLiteral("Simple"), QStringLiteral("Produit Fini"), QStringLiteral("Composé"),
                      QStringLiteral("Service")});
    ui->ST->setValues({QString::number(code(ArticleType::Simple)), QString::number(code(ArticleType::Finished)),
                       QString::number(code(ArticleType::Composite)), QString::number(code(ArticleType::Service))});
    ui->ST->setColumns(2);
    ui->CASH->setItems(
        {QStringLiteral("Remisable"), QStringLiteral("Non Remisable"), QStringLiteral("Cash Non Remisable")});
    ui->CASH->setValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    ui->CASH->setColumns(2);
    ui->UNIT->setItems({QStringLiteral("Pcs"), QStringLiteral("Bts"), QStringLiteral("Dz"), QStringLiteral("Prs"),
                        QStringLiteral("Kg")});
    ui->TVA->setItems({QStringLiteral("00"), QStringLiteral("09"), QStringLiteral("19")});
    ui->TVA->setValues({QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("19")});
    for (int n = 1; n <= 4; ++n)
        findChild<QLineEdit *>(QStringLiteral("PrixCaption%1").arg(n))->setReadOnly(true);
    for (const char *ro : {"STOCK", "CARTON", "CARTON2", "POIDTOTAL", "ART_ID"})
        findChild<gc::ui::DBEdit *>(QString::fromLatin1(ro))->setReadOnly(true);
    Card->hide();
    PanelMvm->hide();

    for (gc::ui::DataGrid *g : {DBGrid1, DBGrid2, DBGrid4, DBGrid5}) {
        g->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
        g->setReadOnly(true);
    }
    DBGrid3->setOptions(gc::ui::editingOptions());

    if (gc::core::hasData1()) {
        gc::core::TData1 &d = Data1();
        setBoundSource(nullptr);
        DBGrid1->setDataSource(&d.S_ARTICLES);
        // The REFER and LOT columns are the ones later bound to other fields; columnOfAny finds
        // them again through kCodeFields and kTenthFields, which must list each field they can
        // take.
        addColumns(DBGrid1, {{tbl::Articles::Refer, nullptr}, {tbl::Articles::Design, nullptr}, {"CARTON", "Collis"}});
        addStockAndPriceColumns(DBGrid1);
        addColumns(DBGrid1, {{tbl::Articles::Lot, nullptr}});
        DBGrid2->setDataSource(&d.S_MVM);
        addColumns(DBGrid2, {{"BON_DATE2", "DATE"},
                             {"BON_NUM2", "Fact"},
                             {"operation", nullptr},
                             {"entree", "Entrée"},
                             {"sortie", "Sortie"},
                             {"PRIX", nullptr}});
        DBGrid4->setDataSource(&d.S_MVMTR);
        DBGrid4->setColumns({QStringLiteral("TIERS"), QStringLiteral("QUANTITE"), QStringLiteral("MONTANT")});
        DBGrid3->setDataSource(&d.S_ART_LIG);
        gc::ui::GridColumn &component = DBGrid3->addColumn(tbl::Articles::Design);
        // The component's name cannot be typed: the cell's button calls composeLine, which writes
        // the article id of the line instead.
        component.setEditButton(true);
        component.setReadOnly(true);
        DBGrid3->addColumn(tbl::ArtLig::Quantite).setTitle(QStringLiteral("QT"));
        gc::ui::GridColumn &purchase = DBGrid3->addColumn(QStringLiteral("PRIXACH"));
        purchase.setTitle(QStringLiteral("ACHAT"));
        DBGrid3->addColumn(tbl::Articles::Prix1).setReadOnly(true);
        DBGrid3->addColumn(tbl::Articles::Prix2).setReadOnly(true);
        purchase.setReadOnly(true);
        DBGrid5->setDataSource(&d.S_SUMARTLIG);
        DBGrid5->setColumns({QStringLiteral("PRIXACH"), QStringLiteral("PRIX1"), QStringLiteral("PRIX2")});
        ui->DBNavigator1->setDataSource(&d.S_ART_LIG);
        ui->DBNavigator1->setVisibleButtons(gc::ui::DBNavigator::Insert | gc::ui::DBNavigator::Delete
                                            | gc::ui::DBNavigator::Edit | gc::ui::DBNavigator::Post
                                            | gc::ui::DBNavigator::Cancel | gc::ui::DBNavigator::Refresh);
        // "+" adds a component at the bottom, where the composite's lines are listed in order.
        if (QToolButton *add = ui->DBNavigator1->button(gc::ui::DBNavigator::Insert)) {
            // The navigator's own insert is cut off first; otherwise one click would run both it
            // and the append below.
            add->disconnect(SIGNAL(clicked(bool)));
            connect(add, &QToolButton::clicked, this, [this] {
                gc::hooks::guarded([&] {
                    Dataset &lines = Data1().ART_LIG;
                    if (lines.active() && (!lines.isEditing() || lines.post()))
                        lines.append();
                });
            });
        }

        gc::db::DataSource *a = &d.S_ARTICLES;
        // The object name of each edit is its column name, so renaming a control in the form
        // changes the field it shows and writes.
        for (gc::ui::DBEdit *e : findChildren<gc::ui::DBEdit *>())
            e->bind(a, e->objectName());
        // Whatever is not named here becomes a number box: STOCK gets Kind::Number, DDF gets
        // Kind::Date, DESIGN keeps the default. A new text box therefore has to join the list of
        // exceptions.
        for (gc::ui::DBEdit *e : findChildren<gc::ui::DBEdit *>()) {
            const QString c = e->objectName();
            if (c == QLatin1String("DDF") || c == QLatin1String("DDP"))
                e->setKind(gc::ui::DBEdit::Kind::Date);
            else if (c != QLatin1String("REFER") && c != QLatin1String("BARRES") && c != QLatin1String("DESIGN")
                     && c != QLatin1String("LOT") && c != QLatin1String("CARTON") && c != QLatin1String("CARTON2"))
                e->setKind(gc::ui::DBEdit::Kind::Number);
        }
        ui->FAMILS1_ID->setListSource(&d.S_FAMILS1, tbl::ArtFamils1::Famils1Id, tbl::ArtFamils1::Famils1Nom);
        ui->FAMILS1_ID->bind(a, tbl::Articles::Famils1Id);
        ui->FAMILS2_ID->setListSource(&d.S_FAMILS2, tbl::ArtFamils2::Famils2Id, tbl::ArtFamils2::Famils2Nom);
        ui->FAMILS2_ID->bind(a, tbl::Articles::Famils2Id);
        // FamilleBox lists the same families as FAMILS1_ID but is bound to no field: its choice
        // filters the list and does not change the article.
        FamilleBox->setListSource(&d.S_FAMILS1, tbl::ArtFamils1::Famils1Id, tbl::ArtFamils1::Famils1Nom);
        FamilleBox->setToolTip(QStringLiteral("Clickez puis tappez X pour annuler le filtre famille"));
        ui->ST->bind(a, tbl::Articles::St);
        ui->CASH->bind(a, tbl::Articles::Cash);
        ui->UNIT->bind(a, tbl::Articles::Unit);
        ui->TVA->bind(a, tbl::Articles::Tva);
        ui->DEFAULT_PRICE->bind(a, tbl::Articles::DefaultPrice);
        ui->REPTURE->bind(a, tbl::Articles::Repture);
    }

    DBGrid1->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { drawCell(c, s); };
    DBGrid1->onDoubleClick = [this](gc::ui::DataGrid &) {
        if (OkDialogBtn->isEnabled())
            okClick();
    };
    setPickerListKeys(DBGrid1, Edit2, [this] {
        if (AnnulDialogBtn->isEnabled())
            cancelClick();
    });
    DBGrid3->onEditButtonClick = [this](gc::ui::DataGrid &) { gc::hooks::guarded([&] { composeLine(); }); };
    DBGrid3->onKeyPress = [this](gc::ui::DataGrid &g, QKeyEvent &e, bool &handled) {
        // Enter posts a line that names its component; Ctrl+Enter, and Enter on a line without
        // one, are the grid's: the component search.
        const bool enter = e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
        if (enter && !(e.modifiers() & Qt::ControlModifier) && g.dataset() && g.dataset()->isEditing()
            && !lineWithoutComponent() && !g.pickerCell(g.view()->currentIndex().column())) {
            // The cell's text has to reach the dataset before the post, or the line would be saved
            // with the former value.
            g.commitEdit();
            gc::hooks::guarded([&] { g.dataset()->post(); });
            handled = true;
        }
    };
    new gc::ui::KeyForwarder(DBGrid1->view(), Edit1);

    gc::ui::setClickHandler(SLISTE, [this] { SLISTEClick(); });
    gc::ui::setClickHandler(DTS, [this] { DTSClick(); });
    gc::ui::setClickHandler(SMVM, [this] { SMVMClick(); });
    gc::ui::setClickHandler(ActualiserBtn, [this] { ActualiserClick(); });
    gc::ui::setClickHandler(NouvBtn, [this] { NouvBtnClick(); });
    gc::ui::setClickHandler(ModifBtn, [this] { ModifBtnClick(); });
    gc::ui::setClickHandler(SupprBtn, [this] { SupprBtnClick(); });
    gc::ui::setClickHandler(OKBtn, [this] { OKBtnClick(); });
    gc::ui::setClickHandler(AnnulBtn, [this] { AnnulBtnClick(); });
    gc::ui::setClickHandler(TousBtn, [this] { TousClick(); });
    gc::ui::setClickHandler(PeriodBtn, [this] { PeriodClick(); });
    gc::ui::setClickHandler(FiltreBtn, [this] { DBGrid1->toggleFilterBar(); });
    gc::ui::setClickHandler(FamillesBtn, [this] {
        if (openFamilies)
            openFamilies();
    });
    gc::ui::setClickHandler(ImprimerBtn, [this] {
        if (openLabels)
            openLabels();
    });
    connect(CacherPrix, &QCheckBox::toggled, this, [this] { CacherPrixClick(); });
    // This condition goes through the dataset's SQL filter, apart from the filter that Edit2 and
    // FamilleBox set, so the two can apply together.
    connect(StockCheck, &QCheckBox::toggled, this, [this](bool on) {
        gc::hooks::guarded([&] { Data1().ARTICLES.setSqlFilter(on ? QStringLiteral("stock>0") : QString()); });
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { search(t); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { gc::hooks::guarded([&] { Edit2Change(); }); });
    FamilleBox->onClick = [this](gc::ui::DBLookupCombo &) { gc::hooks::guarded([&] { familyChosen(); }); };
    for (gc::ui::DatePicker *p : {dt1, dt2})
        connect(p, &QDateEdit::dateChanged, this, [this] {
            // Dates changed while dt1 is disabled do not reload the movements; PeriodClick enables
            // both boxes, and from then on a change of date reloads them.
            if (dt1->isEnabled())
                gc::hooks::guarded([&] { PeriodClick(); });
        });
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(CodeBarre),
                       static_cast<QWidget *>(FamilleBox)})
        w->installEventFilter(this);
    if (QWidget *margin = findChild<QWidget *>(QStringLiteral("MARGE1")))
        margin->installEventFilter(this);

    addKey(QKeyCombination(Qt::Key_F1), [this] {
        if (Card->isVisible())
            NouvBtnClick();
    });
    addKey(QKeyCombination(Qt::Key_F4), [this] {
        if (Card->isVisible() && SupprBtn->isEnabled())
            SupprBtnClick();
    });
    // F5 drops the typed filter but stays on the same article: its id is read while the filtered
    // row is still current, clearing Edit2 then removes the filter through Edit2Change, and locate
    // finds the row in the full list.
    addKey(QKeyCombination(Qt::Key_F5), [this] {
        if (Edit2->text().isEmpty())
            return;
        Dataset &a = Data1().ARTICLES;
        const Value id = a.isEmpty() ? Value() : F(a, tbl::Articles::ArtId).value();
        Edit2->clear();
        Edit2->setFocus();
        if (!id.isNull())
            a.locate(tbl::Articles::ArtId, id);
    });
    addKey(QKeyCombination(Qt::Key_F11), [this] { switchTenthColumn(); });
    addKey(QKeyCombination(Qt::Key_F12), [this] { toggleStockCondition(); });
    // Changing the sort also changes what Edit1 looks for: search follows the current index.
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_D),
           [] { Data1().ARTICLES.setIndexFieldNames(tbl::Articles::Design); });
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_R),
           [] { Data1().ARTICLES.setIndexFieldNames(tbl::Articles::Refer); });
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter})
        addKey(QKeyCombination(k), [this] { gc::hooks::guarded([&] { onEnter(); }); });
    // Esc in the card being edited is its "Annuler (Esc)", before a box undoes its own typing;
    // the component grid keeps Esc for its line.
    keys().add(
        QKeyCombination(Qt::Key_Escape), [this] { gc::hooks::guarded([&] { AnnulBtnClick(); }); },
        [this] {
            QWidget *f = QApplication::focusWidget();
            return gc::core::hasData1() && Data1().ARTICLES.isEditing() && f && Card->isAncestorOf(f)
                   && !DBGrid3->isAncestorOf(f);
        });

    onCreate = [this](gc::ui::Form &) { FormCreate(); };
    onClose = [this](gc::ui::Form &) { FormClose(); };
}

Tart_find1::~Tart_find1() = default;

void Tart_find1::FormCreate()
{
    ui->PageControl1->setCurrentIndex(0);
    ui->PageControl2->setCurrentIndex(0);
    QStringList web {QStringLiteral("Non afficher"), QStringLiteral("CLIENT")};
    const QStringList captions = priceCaptions();
    web += captions;
    ui->DEFAULT_PRICE->setItems(web);
    // Stored values paired with the list: -1 is Non afficher, 0 is CLIENT, and 1 to 4 are the
    // price captions in order, so priceCaptions should give four entries.
    ui->DEFAULT_PRICE->setValues({QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                  QStringLiteral("3"), QStringLiteral("4")});
    for (int n = 1; n <= 4; ++n)
        findChild<QLineEdit *>(QStringLiteral("PrixCaption%1").arg(n))->setText(captions.value(n - 1));
    if (!gc::core::hasData1())
        return;
    const bool right = gc::core::Company(Data1()).namesRightAligned();
    DBGrid1->columnByField(tbl::Articles::Design)
        ->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    const QString ets = gc::core::Company(Data1()).articleOrder().trimmed();
    Dataset &a = Data1().ARTICLES;
    if (a.findField(ets))
        a.setIndexFieldNames(ets);
    if (PanelMvm->isVisible())
        TousClick();
    SLISTEClick();
    // The code column follows the key the list is sorted by: BARRES for a barcode order, REFER for
    // others. An order by name is already visible in the name column, so this one then shows the
    // article id. The column is looked up through all its possible fields because an earlier
    // binding may have changed it.
    gc::ui::GridColumn *code = columnOfAny(DBGrid1, kCodeFields);
    if (ets == QLatin1String(tbl::Articles::Design))
        code->setFieldName(tbl::Articles::ArtId);
    else if (ets == QLatin1String(tbl::Articles::Barres))
        code->setFieldName(tbl::Articles::Barres);
    else
        code->setFieldName(tbl::Articles::Refer);
}

// Takes the ARTICLES events over for this screen and brings buttons, rights, photo and totals up
// to date, since another screen may have moved or edited the shared dataset meanwhile.
void Tart_find1::FormActivate()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    for (gc::ui::DataGrid *g : {DBGrid1, DBGrid2, DBGrid3})
        g->applyFixedColor();
    const bool admin = currentUserType() == gc::core::UserType::Administrator;
    for (const char *q : {"QUOTA", "JQUOTA"})
        findChild<gc::ui::DBEdit *>(QString::fromLatin1(q))->setReadOnly(!admin);
    ui->CASH->setEnabled(admin);
    const QString ets = gc::core::Company(d).articleOrder().trimmed();
    if (d.ARTICLES.findField(ets))
        d.ARTICLES.setIndexFieldNames(ets);
    // The handlers outlive a released screen harmlessly until another screen takes them over.
    QPointer<Tart_find1> self = this;
    d.ARTICLES.afterScroll = [self](Dataset &) {
        if (!self)
            return;
        self->showPhoto();
        self->computeTotals();
    };
    d.S_ARTICLES.onStateChange = [self](gc::db::DataSource &) {
        if (self)
            self->stateWatcher();
    };
    {
        QSignalBlocker quiet(Edit1);
        Edit1->clear();
    }
    DBGrid1->view()->setFocus();
    stateWatcher();
    // After stateWatcher, which enables SupprBtn for browsing alone: deleting also needs an
    // article under the cursor.
    SupprBtn->setEnabled(d.ARTICLES.active() && !d.ARTICLES.isEmpty() && !d.ARTICLES.isEditing());
    // The typed words are kept while a filter is on, so that the box still tells why the list is
    // short; the blocker keeps the clearing from calling Edit2Change.
    if (d.ARTICLES.filter().isEmpty()) {
        QSignalBlocker quiet(Edit2);
        Edit2->clear();
    }
    // Panel_PMP has just been set by stateWatcher. isHidden reads its own flag, whereas isVisible
    // would also be false when only a parent, such as the card, is hidden.
    for (gc::ui::DBEdit *m : MARGE)
        m->setVisible(!Panel_PMP->isHidden());
    showPhoto();
    computeTotals();
}

void Tart_find1::FormClose()
{
    if (!gc::core::hasData1() || !PanelMvm->isHidden())
        return;
    gc::core::TData1 &d = Data1();
    for (Dataset *ds : {&d.MVM, &d.ENTREES, &d.SORTIES})
        if (ds->active())
            ds->close();
}

void Tart_find1::applyUserRights()
{
    const bool browse = !gc::core::hasData1() || !Data1().ARTICLES.isEditing();
    applyArticleRights(this, gc::core::loginState().Rights, browse, !CacherPrix->isChecked());
}

void Tart_find1::setPriceColumns(bool visible)
{
    for (const char *price :
         {tbl::Articles::Prix1, tbl::Articles::Prix2, tbl::Articles::Prix3, tbl::Articles::Prix4, tbl::Articles::Ddp})
        if (gc::ui::GridColumn *c = DBGrid1->columnByField(QString::fromLatin1(price)))
            c->setVisible(visible);
    if (gc::ui::GridColumn *c = columnOfAny(DBGrid1, kTenthFields))
        c->setVisible(visible);
}

void Tart_find1::SLISTEClick()
{
    Card->hide();
    PanelMvm->hide();
    setPriceColumns(true);
    gc::core::TData1 &d = Data1();
    for (Dataset *ds : {&d.MVM, &d.MVMTR, &d.ENTREES, &d.SORTIES})
        if (ds->active())
            ds->close();
}

// The card needs ART_LIG, which is opened only when closed, and no movements. NouvBtnClick and
// ModifBtnClick come through here first, so the card is on screen before an edit begins.
void Tart_find1::DTSClick()
{
    PanelMvm->hide();
    Card->show();
    setPriceColumns(false);
    gc::core::TData1 &d = Data1();
    for (Dataset *ds : {&d.MVM, &d.ENTREES, &d.SORTIES})
        if (ds->active())
            ds->close();
    if (!d.ART_LIG.active() && d.ARTICLES.active())
        d.ART_LIG.open();
    showPhoto();
}

void Tart_find1::SMVMClick()
{
    Card->hide();
    PanelMvm->show();
    setPriceColumns(false);
    TousClick();
}

void Tart_find1::openMovements(const QDate &from, const QDate &to)
{
    openArticleMovements(Data1().MVM, from, to);
    computeTotals();
}

void Tart_find1::TousClick()
{
    const auto [from, to] = lockWholePeriod(dt1, dt2);
    openMovements(from, to);
}

void Tart_find1::PeriodClick()
{
    dt1->setEnabled(true);
    dt2->setEnabled(true);
    openMovements(dt1->date(), dt2->date());
}

// Entries are the initial stock plus the entries read, both as quantity and as value. With an
// initial stock of 10 at 5.00 and entries of 20 worth 120.00, QtEntrees is 30 and ValEntrees 10 x
// 5 + 120 = 170. The stock and its value do not come from these figures: they are the article's
// STOCK field and STOCK x PMPA. With the movement datasets closed, only the initial stock counts
// as entries.
void Tart_find1::computeTotals()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    Dataset &a = d.ARTICLES;
    if (!a.active() || a.isEmpty())
        return;
    const gc::Money stockInv = moneyOf(a, tbl::Articles::StockInv), prixInv = moneyOf(a, tbl::Articles::PrixInv);
    const gc::Money stock = moneyOf(a, tbl::Articles::Stock), pmpa = moneyOf(a, tbl::Articles::Pmpa);
    const gc::Money inQ = stockInv + moneyOf(d.ENTREES, "QUANTITE");
    const gc::Money inV = stockInv * prixInv + moneyOf(d.ENTREES, "MONTANT");
    const gc::Money outQ = moneyOf(d.SORTIES, "QUANTITE"), outV = moneyOf(d.SORTIES, "MONTANT");
    QtEntrees->setText(quantityText(inQ));
    ValEntrees->setText(amountText(inV));
    QtSorties->setText(quantityText(outQ));
    ValSorties->setText(amountText(outV));
    QtStock->setText(quantityText(stock));
    ValStock->setText(amountText(stock * pmpa));
    // Shown only when more went out than is left: exits of 12 with a stock of 4 give 8 to order,
    // with a stock of 18 the difference is -6 and the box stays empty.
    const gc::Money toOrder = outQ - stock;
    QtCommander->setText(toOrder > gc::Money() ? quantityText(toOrder) : QString());
}

// Starts from defaultPhoto, which stays when there is no article, no file is found or the file
// cannot be loaded. An unopened DOSS gives folder 0, hence the folder IMAGE/00.
void Tart_find1::showPhoto()
{
    QPixmap picture = defaultPhoto;
    if (gc::core::hasData1() && Data1().ARTICLES.active() && !Data1().ARTICLES.isEmpty()) {
        gc::core::TData1 &d = Data1();
        Dataset &a = d.ARTICLES;
        const int folder = d.DOSS.active() && !d.DOSS.isEmpty() ? int(F(d.DOSS, tbl::Doss::DosId).asInteger()) : 0;
        const QString dir = d.host().programDir ? d.host().programDir() : QString();
        const QString path =
            articlePhotoPath(dir, folder, F(a, tbl::Articles::Photo).asString(),
                             F(a, tbl::Articles::PhotoId).asInteger(), F(a, tbl::Articles::ArtId).asInteger());
        QPixmap file;
        if (!path.isEmpty() && file.load(path))
            picture = file;
    }
    Image1->setPixmap(picture);
}

// Gives the buttons the state of ARTICLES: picking, adding, changing and deleting while browsing,
// OKBtn and AnnulBtn while editing. The rights are applied again because SMVM depends on the edit
// as well as on its lock.
void Tart_find1::stateWatcher()
{
    const bool browse = !gc::core::hasData1() || !Data1().ARTICLES.isEditing();
    for (QToolButton *b : {OkDialogBtn, AnnulDialogBtn, NouvBtn, ModifBtn, SupprBtn})
        b->setEnabled(browse);
    applyUserRights();
    OKBtn->setEnabled(!browse);
    AnnulBtn->setEnabled(!browse);
    // The loop above has just enabled OkDialogBtn again; a barcode being typed keeps it off, so
    // that Enter ends the scan and does not pick the article.
    if (browse && barcodeActive_)
        OkDialogBtn->setEnabled(false);
}

// Moves to an article whose sort field begins with the text, ignoring case. Empty text leaves the
// row alone, so clearing Edit1 does not jump. Any sort other than by REFER searches the name.
void Tart_find1::search(const QString &text)
{
    if (text.isEmpty() || !gc::core::hasData1() || !Data1().ARTICLES.active())
        return;
    Dataset &a = Data1().ARTICLES;
    const QString field =
        a.indexFieldNames() == QLatin1String(tbl::Articles::Refer) ? tbl::Articles::Refer : tbl::Articles::Design;
    a.locate(field, Value(text), gc::db::CaseInsensitive | gc::db::PartialKey);
}

void Tart_find1::Edit2Change()
{
    Dataset &a = Data1().ARTICLES;
    if (Edit2->text().isEmpty()) {
        removeFilter();
        return;
    }
    // ARTICLES has a single filter: the words replace a family chosen before, and familyChosen
    // replaces the words in turn.
    a.setFilter(wordsFilter(tbl::Articles::Design, Edit2->text()));
    a.setFiltered(true);
}

// Drops the words or family filter; the stock condition, held by setSqlFilter, stays.
void Tart_find1::removeFilter()
{
    Dataset &a = Data1().ARTICLES;
    a.setFiltered(false);
    a.setFilter(QString());
}

void Tart_find1::familyChosen()
{
    const Value key = FamilleBox->keyValue();
    // No family is a null key or the -1 that eventFilter sets on the X key, and neither is made
    // into a filter.
    if (key.isNull() || key.toInt() <= 0)
        return;
    Dataset &a = Data1().ARTICLES;
    a.setFilter(QStringLiteral("Famils1_ID=%1").arg(key.toInt()));
    a.setFiltered(true);
}

void Tart_find1::CodeBarreEnter()
{
    const QString typed = CodeBarre->text();
    if (!typed.isEmpty()) {
        // The filter goes before the lookup, otherwise a scanned article outside the chosen words
        // or family could be missed.
        removeFilter();
        gc::core::locateScannedArticle(Data1().ARTICLES, typed, gc::core::BarcodeScan::ArticleSearch);
        DBGrid1->view()->setFocus();
    }
    // Reset here as well as on FocusOut: Enter in an empty box does not move the focus, so no
    // FocusOut comes.
    barcodeActive_ = false;
    OkDialogBtn->setEnabled(!Data1().ARTICLES.isEditing());
}

// Gives Enter its meaning from the focused widget, from the most specific to the general one.
// DBGrid3 is tested before Card because it lies inside the card: the other way round, Enter on a
// line would save the whole article.
void Tart_find1::onEnter()
{
    QWidget *f = focusWidget();
    if (f == CodeBarre) {
        CodeBarreEnter();
    } else if (f == Edit1 || f == Edit2) {
        DBGrid1->view()->setFocus();
    } else if (f && DBGrid3->isAncestorOf(f)) {
        // On the component's cell, or on a line without its component, Enter opens the
        // component search: a line is written only once it names its component.
        Dataset &lines = Data1().ART_LIG;
        DBGrid3->commitEdit();
        if (DBGrid3->pickerCell(DBGrid3->view()->currentIndex().column()) || lineWithoutComponent())
            composeLine();
        else if (lines.isEditing())
            lines.post();
    } else if (f && Card->isAncestorOf(f) && Data1().ARTICLES.isEditing()) {
        OKBtnClick(); // "Ok (Entree)" of the card
    } else if (OkDialogBtn->isEnabled() && OkDialogBtn->isVisible()) {
        okClick();
    }
}

void Tart_find1::reject()
{
    // Esc and the window's close while an article is being edited are the card's "Annuler
    // (Esc)": the edit is dropped, the window stays.
    if (gc::core::hasData1() && Data1().ARTICLES.isEditing()) {
        gc::hooks::guarded([&] { AnnulBtnClick(); });
        return;
    }
    DialogForm::reject();
}

// Apart from the arrow keys sent to the list and the X key, events go on to DialogForm after the
// reaction here, so the boxes still get their focus and typing.
bool Tart_find1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // ShowToParent and HideToParent report the widget's own show or hide, even while a parent is
    // hidden; plain Show and Hide would also come when the parent appears or goes.
    if (watched->objectName() == QLatin1String("MARGE1") && (t == QEvent::ShowToParent || t == QEvent::HideToParent)) {
        // The margins' heading is shown with them (the "Prix d'Achat" right hides them).
        if (auto *heading = findChild<QLabel *>(QStringLiteral("LabelMarge")))
            heading->setVisible(t == QEvent::ShowToParent);
    } else if (watched == CodeBarre) {
        if (t == QEvent::FocusIn) {
            CodeBarre->clear();
            barcodeActive_ = true;
            OkDialogBtn->setEnabled(false);
        } else if (t == QEvent::FocusOut && barcodeActive_) {
            // Leaving the box without Enter gives the dialog its OK back as well.
            barcodeActive_ = false;
            OkDialogBtn->setEnabled(!Data1().ARTICLES.isEditing());
        }
    } else if (watched == Edit1 || watched == Edit2) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (t == QEvent::FocusIn || (t == QEvent::FocusOut && watched == Edit1)) {
            // Edit1 is cleared quietly, both on entry and on leaving. Edit2 is cleared with its
            // signal, so that entering it lifts the filter its words had set; if it was already
            // empty no signal comes and a family filter stays.
            if (watched == Edit1) {
                QSignalBlocker quiet(Edit1);
                edit->clear();
            } else {
                edit->clear();
            }
        } else if (t == QEvent::KeyPress) {
            if (arrowKeyToList(event, DBGrid1))
                return true;
        }
    } else if (watched == FamilleBox && t == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0) {
            FamilleBox->setKeyValue(Value(-1));
            removeFilter();
            return true;
        }
    }
    return DialogForm::eventFilter(watched, event);
}

void Tart_find1::ActualiserClick()
{
    gc::core::TData1 &d = Data1();
    d.MAJ_STOCK_ALL.execute();
    Dataset &a = d.ARTICLES;
    // The id is read before the filter goes and the rows are reloaded, since both can move the
    // cursor; locate then returns to the article.
    const Value id = a.isEmpty() ? Value() : F(a, tbl::Articles::ArtId).value();
    removeFilter();
    a.refresh();
    if (!id.isNull())
        a.locate(tbl::Articles::ArtId, id);
}

// DTSClick comes first, as DESIGN cannot take the focus while its card is hidden. The list is
// disabled only once insert has succeeded: a refused insert leaves it usable, because only
// backToList enables it again.
void Tart_find1::NouvBtnClick()
{
    DTSClick();
    Dataset &a = Data1().ARTICLES;
    a.last();
    if (!a.insert())
        return;
    DBGrid1->setEnabled(false);
    findChild<gc::ui::DBEdit *>(QStringLiteral("DESIGN"))->setFocus();
}

void Tart_find1::ModifBtnClick()
{
    DTSClick();
    if (Data1().ARTICLES.edit())
        DBGrid1->setEnabled(false);
}

void Tart_find1::SupprBtnClick()
{
    Dataset &a = Data1().ARTICLES;
    if (!a.active() || a.isEmpty())
        return;
    if (!gc::hooks::askDestructive(QStringLiteral("Supprimer l'enregistrement ?\r")
                                   + F(a, tbl::Articles::Design).asString()))
        return;
    // The article rules keep an article that has movements, whatever panel is open.
    a.deleteRecord();
}

void Tart_find1::OKBtnClick()
{
    gc::core::TData1 &d = Data1();
    Dataset &a = d.ARTICLES;
    if (!a.isEditing())
        return;
    // Read before the post, which may move the row in the sort order or out from under the cursor;
    // locate uses it to come back.
    const Value id = F(a, tbl::Articles::ArtId).value();
    const ArticleType st = gc::core::fromCode<ArticleType>(F(a, tbl::Articles::St).asInteger());
    // An article made of components takes its costs from the sums of its lines. A finished product
    // takes PrixInv, Pmpa and Prix0 and keeps Prix1 and Prix2 as typed; a composite takes those
    // two from the sums as well. Lines whose PMPA sum is 40 give 40 to both PrixInv and Pmpa, over
    // anything typed there.
    if (st == ArticleType::Finished || st == ArticleType::Composite) {
        if (!d.SUMARTLIG.active() && d.ART_LIG.active())
            d.SUMARTLIG.open();
        Dataset &sum = d.SUMARTLIG;
        const gc::Money pmpa = moneyOf(sum, "PMPA"), prix0 = moneyOf(sum, "PRIX0");
        F(a, tbl::Articles::PrixInv).setAsMoney(pmpa);
        F(a, tbl::Articles::Pmpa).setAsMoney(pmpa);
        F(a, tbl::Articles::Prix0).setAsMoney(prix0);
        if (st == ArticleType::Composite) {
            F(a, tbl::Articles::Prix1).setAsMoney(moneyOf(sum, "PRIX1"));
            F(a, tbl::Articles::Prix2).setAsMoney(moneyOf(sum, "PRIX2"));
        }
    }
    if (!a.post())
        return;
    a.locate(tbl::Articles::ArtId, id);
    backToList();
}

void Tart_find1::AnnulBtnClick()
{
    Data1().ARTICLES.cancel();
    showPhoto();
    backToList();
}

void Tart_find1::backToList()
{
    DBGrid1->setEnabled(true);
    // The keys go to the list again (F1, F3, F4...), and nothing typed next reaches the card.
    DBGrid1->view()->setFocus();
}

void Tart_find1::CacherPrixClick()
{
    const bool hide = CacherPrix->isChecked();
    for (QWidget *p : {Panel_PRIX, Panel_TVA, Panel_UG, Panel_PPA})
        p->setVisible(!hide);
    // The costs and the initial stock come back only for a user who may see them.
    applyUserRights();
}

void Tart_find1::toggleStockCondition()
{
    Dataset &a = Data1().ARTICLES;
    a.setSqlFilter(a.sqlFilter().isEmpty() ? QStringLiteral("STOCK>0") : QString());
}

void Tart_find1::switchTenthColumn()
{
    gc::ui::GridColumn *c = columnOfAny(DBGrid1, kTenthFields);
    if (currentUserType() != gc::core::UserType::Administrator || !c)
        return;
    // From LOT the first F11 gives PPA, the next PMPA, then PPA again; LOT does not come back by
    // this key.
    c->setFieldName(c->fieldName() == QLatin1String(tbl::Articles::Ppa) ? tbl::Articles::Pmpa : tbl::Articles::Ppa);
}

// The rules run in order and a later one overrides the colours set before it, so their sequence is
// their priority. An article with stock 0 and minimum 5 turns blue at the first test, red at the
// second, and blue again if its QUOTA is above 0.
void Tart_find1::drawCell(const gc::ui::CellInfo &c, gc::ui::CellStyle &s)
{
    const Dataset &a = c.dataset;
    auto money = [&](const char *n) {
        gc::db::Field *f = a.findField(QString::fromLatin1(n));
        return f ? f->asMoney() : gc::Money();
    };
    auto integer = [&](const char *n) {
        gc::db::Field *f = a.findField(QString::fromLatin1(n));
        return f ? f->asInteger() : 0;
    };
    const gc::Money zero;
    const gc::Money stock = money(tbl::Articles::Stock), min = money(tbl::Articles::StockMin);
    if (min > zero && stock <= min) {
        s.foreground = Qt::blue;
        if (c.selected)
            s.background = QColor(0x80, 0xFF, 0x80);
    }
    if (stock <= zero) {
        s.foreground = Qt::red;
        if (c.selected)
            s.background = QColor(0x1A, 0xDD, 0x0F);
    }
    if (integer(tbl::Articles::Quota) > 0) {
        s.foreground = Qt::blue;
        if (c.selected)
            s.background = QColor(0xFF, 0x80, 0x80);
    }
    // Unlike the tests before it, this one also tints the row when it is not selected, and leaves
    // the text colour to the earlier rules.
    if (money(tbl::Articles::Ug) > zero) {
        s.background = c.selected ? QColor(0xFF, 0x80, 0x80) : QColor(0xF7, 0xFA, 0xF1);
    }
    if (integer(tbl::Articles::Repture) > 0) {
        s.foreground = Qt::blue;
        if (c.selected)
            s.background = QColor(0xFF, 0x80, 0x80);
    }
    const ArticleType st = gc::core::fromCode<ArticleType>(integer(tbl::Articles::St));
    if (st == ArticleType::Service)
        s.foreground = QColor(0x00, 0x5B, 0x00);
    // The comparison relies on the numeric order of ArticleType: a type added above Finished gets
    // these colours too.
    if (st >= ArticleType::Finished) { // finished, composite, with a follow-up
        s.foreground = c.selected ? QColor(Qt::green) : QColor(Qt::white);
        s.background = c.selected ? QColor(0x33, 0x7B, 0xCC) : QColor(Qt::gray);
    }
}

// An empty dataset still counts when it is in Insert, as the first line being added has no stored
// row yet. A null id, 0 or a negative one all mean no component.
bool Tart_find1::lineWithoutComponent() const
{
    Dataset &lines = Data1().ART_LIG;
    if (!lines.active() || (lines.isEmpty() && lines.state() != gc::db::DatasetState::Insert))
        return false;
    const gc::db::Field &component = F(lines, tbl::ArtLig::ArtIdLig);
    return component.isNull() || component.asInteger() <= 0;
}

// Runs the component search for the current line, then writes, merges or abandons the line. Three
// things decide: whether the search gave an article, whether the line already had one (current
// above 0), and whether the chosen one is on some line already. A new component goes in through
// write, a repeated one through merge after a question. Whatever the outcome of the search, the
// lines are reloaded at the end.
void Tart_find1::composeLine()
{
    gc::core::TData1 &d = Data1();
    Dataset &lines = d.ART_LIG;
    if (!lines.active() || !gc::core::componentsCanBeAdded(d))
        return;
    TARTFINDDB1 search(this);
    const int current = lines.isEmpty() ? 0 : int(F(lines, tbl::ArtLig::ArtIdLig).asInteger());
    search.prepare();
    if (current > 0)
        search.ARTICLESDB.locate(tbl::Articles::ArtId, Value(current));
    // runComponentSearch, when set, stands in for the modal window and must give the same result
    // codes.
    const int result = runComponentSearch ? runComponentSearch(search) : search.showModal();
    auto focusQuantity = [this] {
        if (gc::ui::GridColumn *quantity = DBGrid3->columnByField(tbl::ArtLig::Quantite))
            DBGrid3->setSelectedIndex(quantity->index());
    };
    if (result == gc::ui::ModalResult::Ok && !search.ARTICLESDB.isEmpty()) {
        const Value chosen = F(search.ARTICLESDB, tbl::Articles::ArtId).value();
        // Taken before any cancel, so that the line being replaced can be found again afterwards.
        const gc::db::Bookmark mark = lines.bookmark();
        // Looks at every row, the current one included, so choosing the same component again
        // counts as already present and is sorted out below.
        auto alreadyLine = [&] {
            for (int row = 0; row < lines.recordCount(); ++row)
                if (lines.valueAt(row, F(lines, tbl::ArtLig::ArtIdLig)).toInt() == chosen.toInt())
                    return true;
            return false;
        };
        // Either the whole line is written or nothing: a post that fails or throws is followed by
        // cancel, so no half-filled line stays open. fresh appends a line, otherwise the current
        // one is edited.
        auto write = [&](bool fresh) {
            try {
                if (fresh)
                    lines.append();
                else if (!lines.isEditing())
                    lines.edit();
                F(lines, tbl::ArtLig::ArtIdLig).setValue(chosen);
                // Only a zero quantity becomes 1; replacing the component of a line with quantity
                // 3 keeps the 3.
                if (F(lines, tbl::ArtLig::Quantite).asMoney() == gc::Money())
                    F(lines, tbl::ArtLig::Quantite).setAsMoney(gc::Money::fromInt(1));
                if (!lines.post())
                    lines.cancel();
            } catch (const gc::db::Error &) {
                // A write the database refuses is said, never swallowed.
                lines.cancel();
                gc::hooks::reportException(std::current_exception());
            }
            focusQuantity();
        };
        // The composite already holds the chosen component: its line takes the quantity.
        auto merge = [&](int replacedLineId) {
            // replacedLineId is the line that gives way to the merged one, or 0 when the new line
            // was never stored.
            gc::hooks::guarded([&] {
                d.mergeComponentLine(int(F(d.ARTICLES, tbl::Articles::ArtId).asInteger()), chosen.toInt(),
                                     replacedLineId);
            });
            focusQuantity();
        };
        if (current > 0) {
            // Say the lines hold articles 5 and 7 and the cursor is on 5. Choosing 9 rewrites the
            // line; choosing 7 asks, then merges with the line of 5 as the replaced one; choosing
            // 5 again asks and only rewrites the same line.
            if (alreadyLine()) {
                lines.cancel();
                if (gc::hooks::askOverwrite(QStringLiteral("Article déja Facturé\rVoulez vous vraiment remplacer ?"))) {
                    // Back on the line first, because merge is given the ArtLigFld of the current
                    // row.
                    lines.gotoBookmark(mark);
                    if (chosen.toInt() == current)
                        write(false);
                    else
                        merge(int(F(lines, tbl::ArtLig::ArtLigFld).asInteger()));
                }
            } else {
                write(false);
            }
        } else {
            // The new empty line is abandoned; an article already listed is selected and, when
            // the user confirms, added again as a new line.
            if (lines.isEditing())
                lines.cancel();
            if (alreadyLine()) {
                lines.locate(tbl::ArtLig::ArtIdLig, chosen);
                if (gc::hooks::askOverwrite(QStringLiteral("Article déja Facturé\rVoulez vous vraiment remplacer ?")))
                    merge(0);
            } else {
                write(true);
            }
        }
        try {
            if (!lines.isEmpty())
                lines.refreshRecord();
        } catch (const gc::db::Error &) { }
    } else {
        try {
            // The search gave no article. A line that had a component loses only its pending edit;
            // a line still in Insert is cancelled; a stored line with no component is deleted,
            // since it would name nothing.
            if (current > 0) {
                if (lines.isEditing())
                    lines.cancel();
            } else if (!lines.isEmpty() || lines.isEditing()) {
                if (lines.state() == gc::db::DatasetState::Insert)
                    lines.cancel();
                else if (!lines.isEmpty() && F(lines, tbl::ArtLig::ArtIdLig).asInteger() <= 0)
                    lines.deleteRecord();
            }
        } catch (const gc::db::Error &) { }
        focusQuantity();
    }
    try {
        lines.refresh();
    } catch (const gc::db::Error &) { }
}

} // namespace gc::masterdata
