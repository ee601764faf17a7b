/*
 * Runs the entry of a production note: product lines in one grid, the components of the current
 * product in the other. Both grids share the same code, which receives a Side naming the dataset,
 * the grid and the kind of line. Adding or modifying a line leads to pick, which chooses an
 * article, fills the line from it and posts it, usually after the quantity rule. ValidateClick
 * confirms the note and sets the modal result; ProductionClose then reads that result to keep,
 * drop or hand back the note. The consultation flag, set before the screen is shown, turns off the
 * editing paths, and column_ remembers where the grids return after a pick.
 */
#include "documents/production/tprod1.h"

#include "ui_tprod1.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/documentops.h"
#include "core/rules/confirmation.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "core/session/rights.h"
#include "documents/base/entrynames.h"
#include "documents/base/entryscreen_p.h"
#include "documents/base/entrysteps.h"
#include "documents/base/gridcolumns.h"
#include "documents/base/rowreads.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/os/termination.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gc::documents {

namespace {

// Past the six columns of the line grids: no column to come back to.
constexpr int kNoColumn = 7;

} // namespace

// One of the two line grids with what differs between them.
struct TPROD1::Side {
    // A reference into the data module: a Side is built for one call and must not be kept beyond
    // the module's life.
    Dataset &lines;
    gc::ui::DataGrid *grid;
    // Selects the article filter, the line state, the link to a parent product and the quantity
    // rule.
    bool product;
};

TPROD1::Side TPROD1::product() const { return {data().PROD_LIG, LignesGrid, true}; }
TPROD1::Side TPROD1::component() const { return {data().PROD_IN, Lignesgrid2, false}; }

const EntryTraits &TPROD1::productionTraits()
{
    // What differs from the entry screens' defaults.
    static const EntryTraits traits {.kind = EntryKind::Production,
                                     .formName = "PROD1",
                                     .caption = "BONS",
                                     .searchCaller = "PROD1",
                                     .partyRole = gc::core::PartyRole::Supplier,
                                     .columnAtCreate = kNoColumn,
                                     .resetColumnOnShow = false,
                                     .priceLevels = false,
                                     .renumberAtOk = false,
                                     .calculatorKeys = false,
                                     .stepKeys = false,
                                     .discountGuard = false,
                                     .designWidth = 400};
    // One static object serves every instance, so the reference stays valid for the whole run.
    return traits;
}

TPROD1::TPROD1(QWidget *parent) : EntryScreen(productionTraits(), parent), ui(std::make_unique<Ui::TPROD1>())
{
    setUpLayout(*ui);
    // The screen's own lifecycle: the base's sale and purchase steps do not apply here.
    onCreate = [this](gc::ui::Form &) { column_ = kNoColumn; };
    onShow = [this](gc::ui::Form &) { guarded([this] { ProductionShow(); }); };
    onActivate = [this](gc::ui::Form &) { guarded([this] { ProductionActivate(); }); };
    onClose = [this](gc::ui::Form &) { guarded([this] { ProductionClose(); }); };

    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Return posts a line in the grids, so no button may take that key as the form's default.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    auto click = [](QAbstractButton *b, std::function<void()> f) { gc::ui::setClickHandler(b, std::move(f)); };

    auto *top = new QHBoxLayout;
    inserachbtn = button("inserachbtn", "OK (F8)");
    annulachbtn = button("annulachbtn", "Annul (F10)");
    top->addStretch(1);
    top->addWidget(inserachbtn);
    top->addWidget(annulachbtn);
    ui->mainLayout->insertLayout(0, top);

    // The grid and button parameters are references to pointers, so one lambda fills the base's
    // members for the products and this class's own for the components.
    auto panel = [&](gc::ui::DataGrid *&grid, const char *gridName, QPushButton *&add, QPushButton *&modify,
                     QPushButton *&remove, const char *a, const char *m, const char *r) {
        auto *row = new QHBoxLayout;
        grid = new gc::ui::DataGrid(this);
        grid->setObjectName(QString::fromLatin1(gridName));
        row->addWidget(grid, 1);
        auto *buttons = new QVBoxLayout;
        add = button(a, "Ajouter (F1)");
        modify = button(m, "Modifier (F3)");
        remove = button(r, "Supprim (F4)");
        for (QPushButton *b : {add, modify, remove})
            buttons->addWidget(b);
        buttons->addStretch(1);
        row->addLayout(buttons);
        ui->mainLayout->addLayout(row, 1);
        setUpLineGrid(grid);
    };
    // The order of the two calls puts the product grid above the component grid, since each
    // appends its row to the main layout.
    panel(LignesGrid, "LignesGrid", LIG1, LIG2, LIG3, "LIG1", "LIG2", "LIG3");
    panel(Lignesgrid2, "Lignesgrid2", LIGIN1, LIGIN2, LIGIN3, "LIGIN1", "LIGIN2", "LIGIN3");

    click(inserachbtn, [this] { ValidateClick(); });
    click(annulachbtn, [this] { CancelClick(); });
    click(LIG1, [this] { AddProductClick(); });
    click(LIG2, [this] { ModifyProductClick(); });
    click(LIG3, [this] { DeleteProductClick(); });
    click(LIGIN1, [this] { AddComponentClick(); });
    click(LIGIN2, [this] { ModifyComponentClick(); });
    click(LIGIN3, [this] { DeleteComponentClick(); });

    // The shortcut keys act on the product lines only.
    auto key = [this](Qt::Key k, QPushButton *b) {
        addKey(QKeyCombination(k), [b] {
            if (b->isEnabled())
                b->click();
        });
    };
    key(Qt::Key_F1, LIG1);
    key(Qt::Key_F3, LIG2);
    key(Qt::Key_F4, LIG3);
    key(Qt::Key_F8, inserachbtn);
    key(Qt::Key_F10, annulachbtn);

    // Without the data module the controls are built but stay unbound; the destructor makes the
    // same test.
    if (gc::core::hasData1()) {
        bindHeaderControls();
        LignesGrid->setDataSource(&data().S_PROD_LIG);
        Lignesgrid2->setDataSource(&data().S_PROD_IN);
        // Column 1 is REFER: a new row sends the grid there, and entering that column opens the
        // article pick.
        gc::ui::screenRegistry().offerGrid(data().PROD_LIG, {this, LignesGrid, {{gc::hooks::GridStep::NewRow, 1}}});
        gc::ui::screenRegistry().offerGrid(data().PROD_IN, {this, Lignesgrid2, {{gc::hooks::GridStep::NewRow, 1}}});
    }
}

TPROD1::~TPROD1()
{
    // The registry was given this screen and its component grid, so the offer is withdrawn while
    // both still exist; Qt deletes the child widgets only after this body.
    if (gc::core::hasData1())
        gc::ui::screenRegistry().withdrawGrid(data().PROD_IN);
}

void TPROD1::setUpLineGrid(gc::ui::DataGrid *grid)
{
    // The order of these columns is relied on elsewhere by index: TRIE 0, REFER 1, DESIGN 2,
    // QUANTITE 3, PRIX 4, MONT_HT 5. The pick tests for 1 and GridKey for 3 to 5, so moving or
    // inserting a column means changing those tests, the NewRow step and kNoColumn.
    setColumnsWithWidths(
        *grid, {{"TRIE", 25}, {"REFER", 120}, {"DESIGN", 400}, {"QUANTITE", 70}, {"PRIX", 100}, {"MONT_HT", 150}});
    auto column = [grid](const char *field) { return grid->columnByField(QString::fromLatin1(field)); };
    column(tbl::BonsLig::Trie)->setTitle(QStringLiteral("N°"));
    column(tbl::BonsLig::Quantite)->setTitle(QStringLiteral("Quantité"));
    column("MONT_HT")->setReadOnly(true);
    column(tbl::Articles::Refer)->setEditButton(true);
    grid->setOptions(gc::ui::editingOptions());
    grid->onKeyPress = [this, grid](gc::ui::DataGrid &, QKeyEvent &e, bool &) {
        guarded([&] { GridKey(grid, e.key()); });
    };
}

// ---- Lifecycle ----

void TPROD1::attachPickEvents(bool on)
{
    // Reaching the reference column and pressing its edit button lead to the same pick. The
    // handlers can be taken off as a group, which a consultation and a validated close both need.
    if (on) {
        LignesGrid->onColEnter = [this](gc::ui::DataGrid &g) {
            if (g.selectedIndex() == 1)
                guarded([this] { pickProduct(); });
        };
        LignesGrid->onEditButtonClick = [this](gc::ui::DataGrid &) { guarded([this] { pickProduct(); }); };
        Lignesgrid2->onColEnter = [this](gc::ui::DataGrid &g) {
            if (g.selectedIndex() == 1)
                guarded([this] { pickComponent(); });
        };
        Lignesgrid2->onEditButtonClick = [this](gc::ui::DataGrid &) { guarded([this] { pickComponent(); }); };
    } else {
        for (gc::ui::DataGrid *g : {LignesGrid, Lignesgrid2}) {
            g->onColEnter.detach();
            g->onEditButtonClick.detach();
        }
    }
}

void TPROD1::ProductionShow()
{
    // The list sets the consultation before showing the screen; without this test, showing it
    // would put back the pick handlers that setConsultation removed.
    if (!consultation_)
        attachPickEvents(true);
}

void TPROD1::ProductionActivate()
{
    gc::ui::applyTheme(this);
    LignesGrid->applyFixedColor();
    LignesGrid->setFocus();
    // With kNoColumn, 7, the index lies past the last column, 5, so the screen does not open on
    // the reference column and start a pick.
    LignesGrid->setSelectedIndex(column_);
    if (!consultation_)
        attachPickEvents(true);
    // Date, time and number: the administrator, or a user holding the right "Date du bon".
    const bool mayDate = gc::core::mayChangeDate(gc::core::DateRight::Document,
                                                 gc::core::loginState().isAdministrator(), rowIntegers(data().USERS));
    // The header edits are looked up by object name, which is the field name; one that the layout
    // does not have is skipped.
    for (const char *name : {tbl::Bons::BonDate, tbl::Bons::Heure, tbl::Bons::BonNum})
        if (auto *e = findChild<gc::ui::DBEdit *>(QString::fromLatin1(name)))
            e->setReadOnly(!mayDate);
}

void TPROD1::keyPressEvent(QKeyEvent *e)
{
    // Esc belongs to the grids (a pending line is posted there); in a consultation it presses
    // the cancel button.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (QAbstractButton *b = escButton(); b && b->isEnabled())
            b->click();
        // Accepted even when no button was pressed, so that a plain Esc never reaches the form's
        // own key handling. Esc with a modifier does go there.
        e->accept();
        return;
    }
    gc::ui::Form::keyPressEvent(e);
}

void TPROD1::setConsultation(bool on)
{
    // A repeated call must not run the saving below again, or the consultation's settings would
    // overwrite the saved ones. It also makes switching off after an ordinary entry harmless.
    if (on == consultation_)
        return;
    consultation_ = on;
    gc::db::DataSource &hs = data().S_PROD;
    gc::db::DataSource &ls = data().S_PROD_LIG;
    if (on) {
        // Saved before anything is changed. Only the product grid, the Esc button and two
        // auto-edit flags are kept; the component grid gets fixed values back.
        saved_.options = LignesGrid->options();
        saved_.readOnly = LignesGrid->isReadOnly();
        saved_.esc = escButton();
        saved_.headerAuto = hs.autoEdit();
        saved_.linesAuto = ls.autoEdit();
        attachPickEvents(false);
        for (gc::ui::DataGrid *g : {LignesGrid, Lignesgrid2}) {
            g->setOptions(gc::ui::consultationOptions());
            g->setReadOnly(true);
        }
        // The disabled OK button is also a signal: CancelClick reads it to close without asking,
        // and ValidateClick to do nothing.
        inserachbtn->setEnabled(false);
        for (QPushButton *b : {LIG1, LIG2, LIG3, LIGIN1, LIGIN2, LIGIN3})
            b->setEnabled(false);
        setEscButton(annulachbtn);
        // With auto-edit off, typing in a bound control does not put its dataset into edit state.
        hs.setAutoEdit(false);
        ls.setAutoEdit(false);
        data().S_PROD_IN.setAutoEdit(false);
    } else {
        LignesGrid->setOptions(saved_.options);
        LignesGrid->setReadOnly(saved_.readOnly);
        // Nothing was saved for this grid, so it returns to the options setUpLineGrid gave it.
        Lignesgrid2->setOptions(gc::ui::editingOptions());
        Lignesgrid2->setReadOnly(false);
        inserachbtn->setEnabled(true);
        for (QPushButton *b : {LIG1, LIG2, LIG3, LIGIN1, LIGIN2, LIGIN3})
            b->setEnabled(true);
        setEscButton(saved_.esc);
        hs.setAutoEdit(saved_.headerAuto);
        ls.setAutoEdit(saved_.linesAuto);
        data().S_PROD_IN.setAutoEdit(true);
        attachPickEvents(true);
    }
}

// ---- Lines ----

void TPROD1::postPending(Dataset &l)
{
    // Makes the call harmless on a line that is only being browsed, so callers need not test the
    // state first.
    if (!l.isEditing())
        return;
    try {
        // A post that returns false and one that aborts both drop the line without a message; only
        // a database error is shown. Callers get no result, so they cannot tell a posted line from
        // a dropped one.
        if (!l.post())
            l.cancel();
    } catch (const gc::db::Abort &) {
        quietly([&] { l.cancel(); });
    } catch (const gc::db::Error &e) {
        // A refused line is dropped; the entry goes on.
        quietly([&] { l.cancel(); });
        gc::hooks::showError(e.message());
    }
}

void TPROD1::rememberColumn(gc::ui::DataGrid *grid)
{
    // A negative index means that no column is selected; the last known one is then kept.
    if (grid->selectedIndex() >= 0)
        column_ = grid->selectedIndex();
}

// The line is filled from the current article: kind, date, rate, cost and price by the
// company's cost basis (SOCIETE.STOCK).
void TPROD1::fill(const Side &side)
{
    // The line must already be in edit or insert state, with ARTICLES on the chosen article and
    // PROD on the note. Nothing is posted here: each caller decides between a plain post and the
    // quantity rule.
    gc::core::TData1 &d = data();
    Dataset &l = side.lines;
    const Dataset &a = d.ARTICLES;
    const Dataset &h = d.PROD;
    F(l, tbl::BonsLig::Tp).setValue(F(h, tbl::Bons::Tp).value());
    F(l, tbl::BonsLig::Av).setValue(F(h, tbl::Bons::Av).value());
    // A product line takes the article's own state. A component line is always ordinary and
    // carries the article id of the current PROD_LIG row, which is what ties it to its product.
    if (side.product) {
        F(l, tbl::BonsLig::St).setValue(F(a, tbl::Articles::St).value());
    } else {
        F(l, "ST").setAsInteger(code(gc::core::LineState::Ordinary));
        F(l, tbl::BonsLig::InArtId).setValue(F(d.PROD_LIG, tbl::BonsLig::ArtId).value());
    }
    F(l, tbl::BonsLig::BonId).setValue(F(h, tbl::Bons::BonId).value());
    F(l, tbl::BonsLig::ArtId).setValue(F(a, tbl::Articles::ArtId).value());
    // The article's date is only the starting value: the user may change it on the line, and
    // ValidateClick writes a product line's date back to the article.
    F(l, tbl::BonsLig::Ddp2).setValue(F(a, tbl::Articles::Ddp).value());
    F(l, tbl::BonsLig::Tva).setValue(F(a, tbl::Articles::Tva).value());
    const QString basis = gc::core::Company(d).costBasis().trimmed();
    const Money prix0 = M(a, tbl::Articles::Prix0), pmpa = M(a, tbl::Articles::Pmpa);
    // With Prix0 120 and Pmpa 95, basis 1 gives cost 95 and price 120, or price 95 if Prix0 were
    // 0. Basis 2 gives 120 for both. Any other basis sets the cost to 120 and leaves the line's
    // price as it is.
    if (basis == QLatin1String("1")) {
        F(l, tbl::BonsLig::Pmpa).setAsMoney(pmpa);
        F(l, tbl::BonsLig::Prix).setAsMoney(prix0 > Money() ? prix0 : pmpa);
    } else if (basis == QLatin1String("2")) {
        F(l, tbl::BonsLig::Pmpa).setAsMoney(prix0);
        F(l, tbl::BonsLig::Prix).setAsMoney(prix0);
    } else {
        F(l, tbl::BonsLig::Pmpa).setAsMoney(prix0);
    }
}

// Quantity 1 when it is 0, then the data module's quantity rule (for a product line it
// rebuilds the component lines from the bill of materials), then the line posted.
void TPROD1::applyQuantityRule(const Side &side)
{
    Dataset &l = side.lines;
    Field &q = F(l, tbl::BonsLig::Quantite);
    {
        // The field's change handler is paused while the quantity is set, so the rule runs once,
        // through the direct call below, even when the quantity was not 0 and nothing is written.
        HandlerGuard rest(q.onChange);
        if (q.asMoney().isZero())
            q.setAsMoney(Money::fromInt(1));
        if (side.product)
            data().PROD_LIGQUANTITEChange(q);
        else
            data().PROD_INQUANTITEChange(q);
    }
    // Outside the block on purpose: the guard has ended and the change handler is back before the
    // line is posted.
    postPending(l);
}

void TPROD1::pickProduct() { pick(product()); }
void TPROD1::pickComponent() { pick(component()); }

void TPROD1::pick(const Side &side)
{
    gc::ui::DataGrid *g = side.grid;
    // Not in a consultation, nor while one of the grid's questions shows.
    if (consultation_ || g->isReadOnly() || !g->options().testFlag(gc::ui::GridOption::Editing))
        return;
    if (!side.product && data().PROD_LIG.isEmpty())
        return; // a component belongs to a product line
    gc::core::TData1 &d = data();
    Dataset &l = side.lines;
    Dataset &a = d.ARTICLES;
    // A new line has no article yet (a component line takes its product's id from the link
    // to its product line, not from a choice).
    const bool fresh = l.state() == gc::db::DatasetState::Insert;
    // Above 0 only for a stored line whose article is to be replaced. An empty grid, a line being
    // inserted and a stored line without article all give 0 and take the second branch below.
    const std::int64_t current = l.isEmpty() || fresh ? 0 : I(l, tbl::BonsLig::ArtId);
    // An earlier pick leaves its filter on. After a component pick, ST<>4 would hide the very
    // product that the locate below looks for.
    if (!a.filter().isEmpty())
        a.setFilter(QString());
    if (current > 0)
        a.locate(tbl::BonsLig::ArtId, Value(current));
    // Products are the finished articles (ST 4, ArticleType::Finished), components all others.
    a.setFilter(side.product ? QStringLiteral("ST=4") : QStringLiteral("ST<>4"));
    // The filter stays on when the pick ends; ValidateClick lifts it if it hides a product, and
    // ProductionClose clears it.
    a.setFiltered(true);

    // Held until the method returns: moving the grid's column or row below could otherwise enter
    // the reference column and open a second pick inside this one.
    HandlerGuard pause(g->onColEnter);
    if (!articlePicked(l, current)) {
        g->setSelectedIndex(column_);
        return;
    }
    const std::int64_t article = I(a, tbl::Articles::ArtId);
    // The grid shows the line that already carries the article while the question is asked.
    auto askReplace = [&] { return askReplaceArticle(*g); };
    if (current > 0) {
        // The search and the question can leave the cursor on another line, so the place of the
        // line being modified is kept to come back to.
        const gc::db::Bookmark mark = l.bookmark();
        // What was pending on the line is given up before the cursor moves; the edit starts again
        // below once the choice is settled.
        if (l.isEditing())
            l.cancel();
        const int row = rowOfArticle(l, article);
        if (row >= 0) {
            // Rows count from 0 and record numbers from 1: row 2 is record 3, and -1 means that no
            // line has the article.
            l.setRecNo(row + 1);
            if (askReplace()) {
                // The line being modified takes the article; its quantity and components stay.
                l.gotoBookmark(mark);
                l.edit();
                fill(side);
                postPending(l);
            } else {
                l.gotoBookmark(mark);
            }
        } else {
            l.gotoBookmark(mark);
            l.edit();
            fill(side);
            // Unlike the replacement above, this goes through the quantity rule, so a product line
            // gets the components of its new article.
            applyQuantityRule(side);
        }
    } else {
        // The blank line that opened the pick is removed before the search, whether it is still
        // being inserted or was stored without an article. A fresh line is inserted below only if
        // one is needed.
        if (l.state() == gc::db::DatasetState::Insert)
            l.cancel();
        else if (!l.isEmpty() && I(l, tbl::BonsLig::ArtId) == 0)
            quietly([&] { l.deleteRecord(); });
        // When a line already has the article, that line is refilled on a yes and left alone on a
        // no; no second line is made either way.
        const int row = rowOfArticle(l, article);
        if (row >= 0) {
            l.setRecNo(row + 1);
            if (askReplace()) {
                l.edit();
                fill(side);
                postPending(l);
            }
        } else {
            l.insert();
            fill(side);
            applyQuantityRule(side);
        }
    }
    // The column is set while the guard still holds, so the return itself opens no pick.
    g->setSelectedIndex(column_);
}

void TPROD1::addLine(const Side &side)
{
    if (consultation_)
        return;
    if (!side.product && data().PROD_LIG.isEmpty())
        return;
    // Noted before the insert moves the grid to the reference column, so that pick can return to
    // where the user was.
    rememberColumn(side.grid);
    // The line in progress is settled first, so the insert starts with nothing pending.
    postPending(side.lines);
    side.grid->setFocus();
    // The new line's rule moves the grid to the reference column, which opens the pick.
    side.lines.insert();
    // Without a grid to move (or when it already stands there) the pick opens here.
    if (side.lines.state() == gc::db::DatasetState::Insert)
        pick(side);
}

void TPROD1::modifyLine(const Side &side)
{
    if (consultation_)
        return;
    rememberColumn(side.grid);
    // A line without an article has nothing to replace; adding is the way to fill one.
    if (!side.lines.isEmpty() && I(side.lines, tbl::Articles::ArtId) > 0)
        pick(side);
}

void TPROD1::deleteLine(const Side &side)
{
    if (consultation_)
        return;
    rememberColumn(side.grid);
    deleteLineAsked(side.lines, tbl::Articles::Refer);
}

void TPROD1::AddProductClick() { addLine(product()); }
void TPROD1::ModifyProductClick() { modifyLine(product()); }
void TPROD1::DeleteProductClick() { deleteLine(product()); }
void TPROD1::AddComponentClick() { addLine(component()); }
void TPROD1::ModifyComponentClick() { modifyLine(component()); }
void TPROD1::DeleteComponentClick() { deleteLine(component()); }

void TPROD1::GridKey(gc::ui::DataGrid *grid, int key)
{
    const int c = grid->selectedIndex();
    // Index 4, the price, is kept as 4, while index 1, the reference, becomes 7: returning there
    // would open the pick again. This runs for every key, before the tests below.
    column_ = c >= 3 && c <= 5 ? c : kNoColumn;
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return;
    if (consultation_)
        return;
    // Esc too keeps what was typed: the line is posted.
    grid->commitEdit();
    postPending(grid == LignesGrid ? data().PROD_LIG : data().PROD_IN);
}

// ---- Validation, cancel, closing ----

void TPROD1::ValidateClick()
{
    // Covers calls that do not come through the button, as the method is public.
    if (!inserachbtn->isEnabled())
        return;
    gc::core::TData1 &d = data();
    Dataset &h = d.PROD;
    Dataset &l = d.PROD_LIG;
    // Text still in a cell editor must reach its record before the lines below are dropped or
    // posted.
    LignesGrid->commitEdit();
    Lignesgrid2->commitEdit();
    // A new line whose article was never chosen is dropped.
    for (Dataset *ds : {&d.PROD_IN, &l})
        if (ds->state() == gc::db::DatasetState::Insert)
            ds->cancel();
    // Only product lines count. The screen stays open, with the header back in edit state so the
    // entry can go on.
    if (l.isEmpty()) {
        gc::hooks::showError(QStringLiteral("Vous devez saisir aumoin une ligne de facture"));
        if (!h.isEditing())
            h.edit();
        return;
    }
    // Components are settled before products, as they depend on the current product line.
    postPending(d.PROD_IN);
    postPending(l);
    if (h.isEditing())
        h.post();
    // Each product takes the expiry date given on its line.
    quietly([&] { l.refresh(); });
    Dataset &a = d.ARTICLES;
    for (l.first(); !l.eof(); l.next()) {
        // A line without a date leaves the article's date untouched.
        Field *ddp2 = l.findField(tbl::BonsLig::Ddp2);
        if (!ddp2 || ddp2->isNull())
            continue;
        bool found = a.locate(tbl::BonsLig::ArtId, F(l, tbl::BonsLig::ArtId).value());
        // The filter of the last pick may still be on: after a component pick, ST<>4 hides every
        // finished article. It is lifted at the first miss and the search is made once more.
        if (!found && !a.filter().isEmpty()) {
            a.setFilter(QString());
            found = a.locate(tbl::BonsLig::ArtId, F(l, tbl::BonsLig::ArtId).value());
        }
        // An article that cannot be found even without the filter is passed over and does not stop
        // the validation.
        if (!found)
            continue;
        a.edit();
        F(a, tbl::Articles::Ddp).setValue(ddp2->value());
        a.post();
    }
    // Posted again after the loop, so that neither the header nor a line has pending changes when
    // the document is confirmed.
    if (h.isEditing())
        h.post();
    postPending(l);
    // Numbered and its lines dated in one transaction: a refusal leaves the note open, unnumbered.
    gc::core::confirmAndDateDocument(d, headerSource());
    // Shows what the confirmation stored. The modal result is set only after this, so an exception
    // from the confirmation leaves the screen open.
    quietly([&] { h.refreshRecord(); });
    setModalResult(gc::ui::ModalResult::Ok);
}

void TPROD1::CancelClick()
{
    // OK is enabled in an entry and disabled in a consultation, where there is nothing to lose and
    // so no question. Answering no keeps the screen open.
    if (inserachbtn->isEnabled()) {
        if (!dropChangesConfirmed())
            return;
        // Only the header is cancelled here; pending lines and the fate of the note are left to
        // ProductionClose.
        quietly([this] {
            if (data().PROD.isEditing())
                data().PROD.cancel();
        });
    }
    setModalResult(gc::ui::ModalResult::Cancel);
}

void TPROD1::ProductionClose()
{
    gc::core::TData1 &d = data();
    Dataset &h = d.PROD;
    Dataset &l = d.PROD_LIG;
    d.ARTICLES.setFilter(QString());
    // Done for every outcome; after a successful validation nothing is pending any more.
    for (Dataset *ds : {&d.PROD_IN, &l})
        quietly([&] {
            if (ds->isEditing())
                ds->cancel();
        });
    if (consultation_) {
        // A consultation leaves the note as it found it.
        quietly([&] {
            if (h.isEditing())
                h.cancel();
        });
        return;
    }
    // With no current note there is nothing to keep or drop.
    if (!h.active() || h.isEmpty())
        return;
    // Read before the header is cancelled below, while the row is surely the note being closed.
    const int bonId = int(I(h, tbl::Bons::BonId));
    if (modalResult() == gc::ui::ModalResult::Ok) {
        quietly([&] { l.refresh(); });
        LignesGrid->setOptions(gc::ui::editingOptions());
        LignesGrid->setReadOnly(false);
        inserachbtn->setEnabled(true);
        annulachbtn->setEnabled(true);
        attachPickEvents(false);
        // Closed so that their next opening reads the rows as they stand after the validation.
        for (Dataset *mv : {&d.MVM, &d.ENTREES, &d.SORTIES})
            quietly([&] { mv->close(); });
        // The validation numbered the note and dated its lines.
        quietly([&] { h.refreshRecord(); });
        quietly([&] { l.refresh(); });
        return;
    }
    if (h.isEditing())
        quietly([&] { h.cancel(); });
    if (gc::os::endRequested())
        return; // the system ends the program: the note stays as stored, for the next sign-in
    // The edit mode tells a note created for this entry from one reopened for modification; only
    // the former is deleted.
    if (gc::core::loginState().EditMode == QLatin1String("INSERT")) {
        // A new note nobody validated: the database removes its lines with it.
        gc::core::dropDocument(d, bonId);
        quietly([&] { h.refresh(); });
        quietly([&] { h.last(); });
    } else if (I(h, tbl::Bons::Ok) != 1) {
        // A modification abandoned: the list restores the note from its undo script.
        h.edit();
        // An Ok of 1 marks a validated note: ModifyProdClick refuses any other value. The note is
        // marked again here, then the list runs the undo script because the result was not Ok.
        F(h, tbl::Bons::Ok).setAsInteger(1);
        h.post();
    }
}

} // namespace gc::documents
