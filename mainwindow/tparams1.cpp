/*
 * Lets the user edit the company record SOCIETE and the installation's PARAMS through data-bound
 * controls, and pushes the company's VAT and margins into the articles. The constructor fills the
 * choices, binds each control to its column and listens to both data sources, whose state changes
 * decide which buttons are enabled. OK posts both tables and reopens the articles, while Cancel
 * drops the pending edits. The two bulk updates save the company record first, then read the
 * values back from it and walk the article table with a shared progress bar. Button and key
 * handlers run inside guarded, so an error raised in a walk ends there.
 */
#include "mainwindow/tparams1.h"

#include "core/company.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "platform/hooks/guarded.h"
#include "platform/os/printers.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"

#include "ui_tparams1.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace gc::mainwindow {

namespace {

using gc::db::Dataset;

// The choices of the screen: control, items, stored values, columns. A control of PARAMS has
// the prefix "P_" before its column.
struct Choice {
    const char *name;
    // Item i is the label of value i, so the two lists must keep the same length and order.
    std::initializer_list<const char *> items;
    std::initializer_list<const char *> values;
    // A minimum: the constructor may give the group more columns when its labels are short.
    int columns = 1;
};

// Each name is at once the object name of a radio group on the form and, once columnOf has treated
// it, the column it edits. The constructor uses what findChild returns without a check, so a name
// changed here must change on the form too. ETS stores article column constants instead of codes.
const Choice kChoices[] = {
    {"NIS_2", {"Commerciale", "Production"}, {"C", "P"}},
    {"STOCK", {"Prix Moyen Pondéré", "Dernier Prix d'Achat"}, {"1", "2"}},
    {"ANIM", {"Avant Remise", "Aprés Remise"}, {"0", "1"}},
    {"MODEL", {"1", "2"}, {"1", "2"}},
    {"PRM", {"Gauche", "Droit"}, {"0", "1"}},
    {"BAR_PRINTER", {"Oui", "Non"}, {"1", "0"}, 2},
    {"FACT", {"H.T", "T.T.C"}, {"H", "T"}},
    {"ETS",
     {"Designation", "Reference", "Code Barre"},
     {tbl::Articles::Design, tbl::Articles::Refer, tbl::Articles::Barres}},
    {"DT", {"Aucun", "PPA", "N°LOT", "N°LOT+PPA"}, {"0", "1", "2", "3"}},
    {"TRIE", {"Aucun", "Désignation", "Référence"}, {"0", "1", "2"}},
    {"VALID", {"Manuel", "Variable", "Fixe"}, {"0", "1", "2"}, 3},
    {"PRIXGR", {"PRIX 1", "PRIX 2", "PRIX 3", "PRIX 4"}, {"1", "2", "3", "4"}},
    {"PRIXDT", {"PRIX 1", "PRIX 2", "PRIX 3", "PRIX 4"}, {"1", "2", "3", "4"}},
    {"COPIE", {"A4", "Ticket", "Bar"}, {"1", "2", "3"}, 3},
    {"P_BAR_FORMAT", {"Bobine 20 x 40", "Bobine 35 x 45", "Bobine 45 x 57"}, {"1", "2", "3"}},
};

// The edits of the company record.
const char *const kEdits[] = {"ANNEE", "TVA",   "LIC",    "TIMBRE", "ART_2",  "PRIX1", "PRIX2",
                              "PRIX3", "PRIX4", "MARGE1", "MARGE2", "MARGE3", "MARGE4"};
// BAR_FORMAT here is a check box on SOCIETE; the radio group P_BAR_FORMAT edits a column of the
// same name in PARAMS.
const char *const kChecks[] = {"AROND", "CALC", "BAR_FORMAT"};

QStringList texts(std::initializer_list<const char *> list)
{
    // The labels hold accented letters, so they are decoded as UTF-8; Latin-1 would garble
    // "Pondéré".
    QStringList out;
    for (const char *t : list)
        out << QString::fromUtf8(t);
    return out;
}

// The column a control edits: its name without the "P_" of the installation's settings.
QString columnOf(const char *name)
{
    // "P_BAR_FORMAT" gives "BAR_FORMAT", while "PRM" and "PRIXGR" stay whole because the
    // underscore is part of the test.
    const QString n = QString::fromLatin1(name);
    return n.startsWith(QLatin1String("P_")) ? n.mid(2) : n;
}

// Puts the one-row table in edit and posts it (a row that is not changed is written as it is).
void editAndPost(Dataset &ds)
{
    if (!ds.active() || ds.isEmpty())
        return;
    // A row the user is already editing keeps its typed values and goes straight to the post.
    if (!ds.isEditing())
        ds.edit();
    ds.post();
}

// Walks every article from the first; `change` edits the current one. An article that cannot
// be written stops the walk with its error; it is left as it was, the others keep their values.
void forEachArticle(QProgressBar *bar, const std::function<void(Dataset &)> &change)
{
    Dataset &articles = gc::core::Data1().ARTICLES;
    if (!articles.active())
        articles.open();
    bar->setValue(0);
    bar->setMaximum(articles.recordCount());
    try {
        for (articles.first(); !articles.eof(); articles.next()) {
            change(articles);
            // A callback that finds nothing to change leaves the row out of edit, and no write
            // takes place.
            if (articles.isEditing())
                articles.post();
            bar->setValue(bar->value() + 1);
        }
    } catch (...) {
        // The error may come from the callback or from the post, so the row can still be in edit
        // here. Cancelling restores it before the error goes on to the caller.
        if (articles.isEditing())
            articles.cancel();
        bar->setValue(0);
        throw;
    }
    bar->setValue(0);
}

} // namespace

TParams1::TParams1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TParams1>())
{
    ui->setupUi(this);
    setEnterButton(ui->OKBtn);
    // Escape has no fixed button: the key set below goes to escape(), which chooses between
    // cancelling and closing.
    setEscButton(nullptr);
    const auto click = [this](QAbstractButton *b, void (TParams1::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { gc::hooks::guarded([&] { (this->*h)(); }); });
    };
    click(ui->OKBtn, &TParams1::OKBtnClick);
    click(ui->AnnulBtn, &TParams1::AnnulBtnClick);
    click(ui->AppliquerBtn, &TParams1::AppliquerBtnClick);
    setButtonResult(ui->FermerBtn, gc::ui::ModalResult::Cancel);
    const auto key = [this](QKeyCombination k, void (TParams1::*h)()) {
        addKey(k, [this, h] { gc::hooks::guarded([&] { (this->*h)(); }); });
    };
    key(QKeyCombination(Qt::Key_F9), &TParams1::ModelSwitch);
    key(QKeyCombination(Qt::Key_F11), &TParams1::MarginsClick);
    key(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_I), &TParams1::RepricingSwitch);
    key(QKeyCombination(Qt::Key_Escape), &TParams1::escape);

    for (const Choice &c : kChoices) {
        auto *group = findChild<gc::ui::DBRadioGroup *>(QString::fromLatin1(c.name));
        group->setItems(texts(c.items));
        group->setValues(texts(c.values));
        // Short choices side by side, so that the screen fits a laptop's height.
        int chars = 0;
        for (const char *t : c.items)
            chars += int(QString::fromUtf8(t).size());
        // With at most 36 characters in all, the items share one row: ETS has 11 + 9 + 10 = 30 and
        // gets 3 columns. P_BAR_FORMAT has 3 x 14 = 42 and gets 2. MODEL starts with 2 here and is
        // set to one column by FormActivate.
        group->setColumns(qMax(c.columns, chars <= 36 ? int(c.items.size()) : 2));
    }

    // Without the data module the form is still built, with its controls left unbound.
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = gc::core::Data1();
        gc::db::DataSource *societe = &d.S_SOCIETE;
        gc::db::DataSource *params = &d.S_PARAMS;
        for (const Choice &c : kChoices) {
            const QString name = QString::fromLatin1(c.name);
            findChild<gc::ui::DBRadioGroup *>(name)->bind(name.startsWith(QLatin1String("P_")) ? params : societe,
                                                          columnOf(c.name));
        }
        for (const char *e : kEdits)
            findChild<gc::ui::DBEdit *>(QString::fromLatin1(e))->bind(societe, QString::fromLatin1(e));
        for (const char *c : kChecks)
            findChild<gc::ui::DBCheckBox *>(QString::fromLatin1(c))->bind(societe, QString::fromLatin1(c));
        ui->OBS->bind(societe, QStringLiteral("OBS"));
        ui->NUM->setListSource(&d.S_MODE_REG, tbl::ModeReg::RegId, tbl::ModeReg::Libelet);
        ui->NUM->bind(societe, QStringLiteral("NUM"));
        ui->P_BAR_PRINTER->bind(params, tbl::Params::BarPrinter);
        ui->P_TICKET_PRINTER->bind(params, tbl::Params::TicketPrinter);
        for (gc::db::DataSource *s : {societe, params})
            connect(s, &gc::db::DataSource::stateChanged, this, [this] { sourceStateChange(); });
    }
    // A fourth column takes the invoice, search and price choices, so that the screen fits a
    // laptop's height.
    auto *fourth = new QVBoxLayout;
    fourth->setObjectName(QStringLiteral("colFourth"));
    for (QWidget *w : std::initializer_list<QWidget *> {ui->FACT, ui->ETS, ui->VALID, ui->PRIXGR, ui->PRIXDT}) {
        // The widget is taken out of whichever column holds it; the other call finds nothing to
        // remove.
        for (QBoxLayout *from : {ui->colLeft, ui->colMid})
            from->removeWidget(w);
        fourth->addWidget(w);
    }
    fourth->addStretch();
    ui->columns->insertLayout(2, fourth);
    ui->ANNEE->setKind(gc::ui::DBEdit::Kind::Number);
    ui->OBS->setToolTip(QString());
    // Comes after the binding, since filling the lists ends by reading the stored positions back
    // into them.
    fillPrinters(gc::os::printerNames());
    onClose = [this](gc::ui::Form &) { FormClose(); };
    gc::ui::applyTheme(this);
    sourceStateChange();
}

TParams1::~TParams1() = default;

void TParams1::fillPrinters(const QStringList &printers)
{
    const QStringList names = printers.mid(0, 10);
    QStringList positions;
    // Three printers give the values "0", "1" and "2". PARAMS keeps a position and not a name, so
    // its meaning depends on the order of this list.
    for (int i = 0; i < names.size(); ++i)
        positions << QString::number(i);
    for (gc::ui::DBComboBox *choice : {ui->P_BAR_PRINTER, ui->P_TICKET_PRINTER}) {
        choice->setItems(names);
        choice->setValues(positions);
        // The list has just been replaced, so the field is read again to select the stored
        // position.
        choice->readField();
    }
}

void TParams1::FormActivate()
{
    // The model choice in one column, usable for the first two models only.
    ui->MODEL->setColumns(1);
    if (gc::core::hasData1() && gc::core::Data1().SOCIETE.active() && !gc::core::Data1().SOCIETE.isEmpty()) {
        const gc::core::Company company(gc::core::Data1());
        // A stored model of 2 leaves the choice usable; 3 disables it until ModelSwitch enables it
        // again.
        ui->MODEL->setEnabled(company.isSet(gc::core::CompanySetting::MODEL) && company.printModel() < 3);
    }
    sourceStateChange();
}

void TParams1::sourceStateChange()
{
    // One table in edit is enough: closing stays blocked until both are posted or cancelled.
    const bool editing =
        gc::core::hasData1() && (gc::core::Data1().SOCIETE.isEditing() || gc::core::Data1().PARAMS.isEditing());
    ui->FermerBtn->setEnabled(!editing);
    ui->OKBtn->setEnabled(editing);
    ui->AnnulBtn->setEnabled(editing);
}

// With changes pending, the first press cancels them and the next one closes the form.
void TParams1::escape()
{
    if (ui->AnnulBtn->isEnabled())
        AnnulBtnClick();
    else
        reject();
}

void TParams1::OKBtnClick()
{
    gc::core::TData1 &d = gc::core::Data1();
    // SOCIETE goes first; if its post throws, PARAMS is not posted and the articles are not
    // reopened.
    for (Dataset *ds : {&d.SOCIETE, &d.PARAMS}) {
        editAndPost(*ds);
        ds->refresh();
    }
    // The articles are read again under the settings just saved.
    d.ARTICLES.close();
    d.ARTICLES.open();
}

void TParams1::AnnulBtnClick()
{
    gc::core::TData1 &d = gc::core::Data1();
    for (Dataset *ds : {&d.SOCIETE, &d.PARAMS}) {
        if (ds->isEditing())
            ds->cancel();
        // The refresh does not depend on an edit, so rows changed elsewhere are also read again.
        if (ds->active())
            ds->refresh();
    }
}

// Posts SOCIETE only: an edit pending in PARAMS stays open and still needs OK or Cancel.
void TParams1::saveCompany() { editAndPost(gc::core::Data1().SOCIETE); }

void TParams1::AppliquerBtnClick()
{
    // The rate is read from the record after this post, so a value just typed is the one applied.
    saveCompany();
    const gc::db::Value value = gc::core::Company(gc::core::Data1()).value(gc::core::CompanySetting::TVA);
    forEachArticle(ui->ProgressBar1, [&value](Dataset &a) {
        gc::db::Field &f = a.fieldByName(tbl::Articles::Tva);
        // Articles already at this rate are skipped and not written again.
        if (f.value() != value) {
            a.edit();
            f.setValue(value);
        }
    });
}

void TParams1::MarginsClick()
{
    saveCompany();
    Dataset &societe = gc::core::Data1().SOCIETE;
    std::vector<gc::db::Value> margins;
    // The four margins are copied before the walk; MARGE1 lands at index 0, hence the i - 1 below.
    for (int i = 1; i <= 4; ++i)
        margins.push_back(societe.fieldByName(QStringLiteral("MARGE%1").arg(i)).value());
    forEachArticle(ui->ProgressBar1, [&margins](Dataset &a) {
        a.edit();
        for (int i = 1; i <= 4; ++i) {
            gc::db::Field &f = a.fieldByName(QStringLiteral("MARGE%1").arg(i));
            const gc::db::Value &m = margins[size_t(i - 1)];
            // A missing, zero or negative margin clears the article's own. Company margins of 20,
            // null, 0 and 15 leave each article with 20, empty, empty and 15.
            if (!m.isNull() && m.toMoney() > gc::Money())
                f.setValue(m);
            else
                f.clear();
        }
    });
}

void TParams1::ModelSwitch()
{
    // Five models in three columns, or the first two in one; the stored model is shown when
    // the choice has it.
    gc::ui::DBRadioGroup *model = ui->MODEL;
    // The column count picks the branch: 1 widens the choice to five models, another count brings
    // it back to two.
    if (model->columns() == 1) {
        model->setItems(
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
        model->setValues(
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
        model->setColumns(3);
    } else {
        model->setItems({QStringLiteral("1"), QStringLiteral("2")});
        model->setValues({QStringLiteral("1"), QStringLiteral("2")});
        model->setColumns(1);
    }
    model->readField();
    // Overrides the disabling done by FormActivate, which decides again at the next activation.
    model->setEnabled(true);
}

void TParams1::RepricingSwitch() { gc::core::Data1().switchRepricingFlag(); }

void TParams1::FormClose()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = gc::core::Data1();
    // A null signal cuts all connections from this source to the form, so later state changes no
    // longer reach sourceStateChange.
    disconnect(&d.S_SOCIETE, nullptr, this, nullptr);
    disconnect(&d.S_PARAMS, nullptr, this, nullptr);
}

} // namespace gc::mainwindow
