/*
 * Runs the entry of a side document from its showing to its close. setUpSideControls() wires the
 * buttons, grid and keys, then activate() puts this screen's new-line rule on the lines dataset
 * and asks for the party when the header has none. pickArticle() gives a line its article, and
 * validate() posts, confirms and commits the document. cancelEntry() sets a result without rolling
 * back; closing() gives the dataset its own rule back and drops what was not committed. Once the
 * screen is active, entering grid column 0 opens the article picker, so code that moves the
 * selection there pauses onColEnter.
 */
#include "documents/base/sideentry.h"

#include "core/data.h"
#include "core/schema/columns.h"
#include "documents/base/entrynames.h"
#include "documents/base/entrysteps.h"
#include "documents/base/gridcolumns.h"
#include "documents/base/rowreads.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gc::documents {

SideEntryScreen::SideEntryScreen(const EntryTraits &traits, QWidget *parent) : EntryScreen(traits, parent)
{
    // Made ready once per showing: a picker closing over the screen gives it the focus back
    // without starting it over (the period and the rules stay as the user left them).
    onShow = [this](gc::ui::Form &) { guarded([this] { activate(); }); };
    onActivate.detach();
    onClose = [this](gc::ui::Form &) { guarded([this] { closing(); }); };
}

SideEntryScreen::~SideEntryScreen() = default;

void SideEntryScreen::setUpSideControls(const std::vector<std::pair<const char *, int>> &columns)
{
    hideStockMovingControls();

    // A dozen lines in view whatever the header above them takes.
    LignesGrid->setMinimumHeight(200);
    // `columns` must include the quantity, REFER and MONT_HT, whose columns are used below without
    // a null test; the designation and PRIX_HT may be absent.
    setColumnsWithWidths(*LignesGrid, columns);
    LignesGrid->columnByField(tbl::OthersLig::Quantite)->setTitle(QStringLiteral("Quantité"));
    LignesGrid->columnByField(tbl::Articles::Refer)->setEditButton(true);
    LignesGrid->columnByField(QStringLiteral("MONT_HT"))->setReadOnly(true);
    for (const char *ro : {tbl::Articles::Design, "PRIX_HT"})
        if (gc::ui::GridColumn *c = LignesGrid->columnByField(QString::fromLatin1(ro)))
            c->setReadOnly(true);
    LignesGrid->setOptions(gc::ui::editingOptions());
    LignesGrid->onKeyPress = [this](gc::ui::DataGrid &, QKeyEvent &e, bool &) { guarded([&] { gridKey(e.key()); }); };
    // activate() attaches both of these once the screen is shown; until then entering column 0
    // opens no picker.
    LignesGrid->onColEnter.detach();
    LignesGrid->onEditButtonClick.detach();

    gc::ui::setClickHandler(TRFind, [this] { chooseParty(); });
    gc::ui::setClickHandler(LIG1, [this] { addLine(); });
    gc::ui::setClickHandler(LIG2, [this] { modifyLine(); });
    gc::ui::setClickHandler(LIG3, [this] { deleteLine(); });
    gc::ui::setClickHandler(inserachbtn, [this] { validate(); });
    gc::ui::setClickHandler(annulachbtn, [this] { cancelEntry(); });

    // The screen's keys replace those of the stock-moving documents.
    setLineKeys({[this] { addLine(); },
                 [this] {
                     // A key does not go through the button, so the button's disabled state is
                     // tested here, and again for OK below.
                     if (TRFind->isEnabled())
                         chooseParty();
                 },
                 [this] { modifyLine(); }, [this] { deleteLine(); },
                 [this] {
                     if (inserachbtn->isEnabled())
                         validate();
                 },
                 [this] { cancelEntry(); }});
}

// ---- Helpers ----

void SideEntryScreen::focusQuantity() { LignesGrid->setSelectedIndex(kQuantityColumn); }

void SideEntryScreen::refreshQuietly(Dataset &ds)
{
    quietly([&] {
        if (ds.active())
            ds.refresh();
    });
}

bool SideEntryScreen::hasLines()
{
    Dataset &l = lines();
    // More than a test: a line being inserted with no article yet is cancelled here, so it neither
    // counts nor gets posted later. One that already has its article is kept and counts.
    if (l.state() == gc::db::DatasetState::Insert && I(l, tbl::OthersLig::ArtId) <= 0)
        l.cancel();
    return l.active() && !l.isEmpty();
}

void SideEntryScreen::numberLines()
{
    Dataset &l = lines();
    // Every row is posted in turn, and the after-post rule would otherwise run in the middle of
    // the walk. The cursor ends past the last line.
    HandlerGuard quiet(l.afterPost);
    l.first();
    int n = 0;
    while (!l.eof()) {
        l.edit();
        F(l, tbl::OthersLig::Trie).setAsInteger(++n);
        l.post();
        l.next();
    }
}

// ---- Lifecycle ----

void SideEntryScreen::newLineRule(Dataset &l)
{
    const Dataset &h = header();
    F(l, tbl::OthersLig::BonId).setValue(F(h, tbl::Others::BonId).value());
    F(l, tbl::OthersLig::Tp).setValue(F(h, tbl::Others::Tp).value());
    F(l, tbl::OthersLig::Av).setValue(F(h, tbl::Others::Av).value());
    F(l, tbl::OthersLig::Trie).setAsInteger(l.recordCount() - 1);
    F(l, tbl::OthersLig::Es).setAsInteger(0);
    {
        HandlerGuard quiet(F(l, tbl::OthersLig::Quantite).onChange);
        F(l, tbl::OthersLig::Quantite).setAsMoney(Money::fromInt(1));
    }
    // Selecting column 0 would otherwise fire onColEnter and open the picker from inside the
    // insertion.
    HandlerGuard pause(LignesGrid->onColEnter);
    LignesGrid->setSelectedIndex(0);
}

void SideEntryScreen::activate()
{
    gc::ui::applyTheme(this);
    LignesGrid->applyFixedColor();
    activated();
    LignesGrid->setFocus();
    focusQuantity();
    Dataset &l = lines();
    // Saved once only: a second activation would find this screen's own rule on the dataset and
    // keep that as the module's.
    if (!rulesReplaced_) {
        moduleNewLine_ = l.onNewRecord.function();
        rulesReplaced_ = true;
    }
    l.onNewRecord = [this](Dataset &ds) { newLineRule(ds); };
    LignesGrid->onColEnter = [this](gc::ui::DataGrid &g) {
        if (g.selectedIndex() == 0)
            guarded([this] { pickArticle(); });
    };
    LignesGrid->onEditButtonClick = [this](gc::ui::DataGrid &) { guarded([this] { pickArticle(); }); };
    // A document without a party (TIERE_ID 0) starts with the party choice, unless its button is
    // disabled.
    if (header().active() && !header().isEmpty() && headerInt(tbl::Others::TiereId) == 0 && TRFind->isEnabled())
        chooseParty();
}

void SideEntryScreen::restoreRules()
{
    if (!rulesReplaced_)
        return;
    // The handler set by activate() captures this screen, so the dataset must have its own rule
    // back before the screen goes. The flag makes a repeated call harmless.
    lines().onNewRecord = moduleNewLine_;
    rulesReplaced_ = false;
}

void SideEntryScreen::closing()
{
    Dataset &h = header();
    Dataset &l = lines();
    restoreRules();
    releaseEntryControls();
    LignesGrid->onEditButtonClick.detach();
    closed();
    closeMovements();
    // validate() sets Ok after its commit has succeeded; with another result, whatever closed the
    // screen, the pending edits are dropped. The refreshes come afterwards so that they show what
    // remains.
    if (modalResult() != gc::ui::ModalResult::Ok)
        abandonSideDocumentEdits();
    refreshQuietly(l);
    refreshQuietly(h);
}

// ---- Party ----

void SideEntryScreen::chooseParty()
{
    pickPartyOfRole();
    partyChosen();
    LignesGrid->setFocus();
    focusQuantity();
}

// ---- Lines ----

void SideEntryScreen::addLine()
{
    if (!editingMode())
        return;
    postLine();
    // A placeholder: if it still has no article when one is chosen, pickArticle() cancels it,
    // looks for that article in the document and inserts again only when it is not there.
    lines().insert();
    pickArticle();
}

void SideEntryScreen::modifyLine()
{
    Dataset &l = lines();
    if (l.isEmpty() || I(l, tbl::OthersLig::ArtId) <= 0)
        return;
    pickArticle();
    focusQuantity();
}

void SideEntryScreen::deleteLine()
{
    if (!editingMode())
        return;
    deleteLineAsked(lines(), tbl::Articles::Design);
}

// Gives the current line its article, or makes a new line when it has none. The party must be
// known first; then the picker runs and the chosen article is sought among the lines. With
// articles 10 and 20 on the document, picking 20 for a new line drops that line and moves to the
// existing one.
void SideEntryScreen::pickArticle()
{
    if (!editingMode())
        return;
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    Dataset &a = d.ARTICLES;
    HandlerGuard pause(LignesGrid->onColEnter);
    if (!partyBeforeArticle()) {
        focusQuantity();
        return;
    }
    const std::int64_t current = locateLineArticle();
    const bool chosen = hooks.pickArticle && hooks.pickArticle(QString::fromLatin1(traits().searchCaller));
    if (!chosen) {
        dropUnchosenLine(current);
    } else {
        // The picker's answer is only yes or no; the article itself is the row left current in
        // ARTICLES.
        const std::int64_t article = I(a, tbl::Articles::ArtId);
        const bool fresh = current <= 0;
        // Cancelled before the search, so that a refusal leaves no blank line behind.
        if (fresh && l.state() == gc::db::DatasetState::Insert)
            l.cancel();
        // The article may stand on one line of the document only.
        bool taken = false;
        const Field &art = F(l, tbl::OthersLig::ArtId);
        int takenRow = -1;
        for (int r = 0; r < l.recordCount() && !taken; ++r)
            if (l.valueAt(r, art).toInt() == article) {
                taken = true;
                takenRow = r;
            }
        if (taken) {
            quietly([&] {
                if (l.isEditing())
                    l.cancel();
            });
            const gc::ui::GridOptions options = LignesGrid->options();
            LignesGrid->setOptions(gc::ui::consultationOptions());
            // Rows count from 0 and record numbers from 1: row 2 is record 3.
            l.setRecNo(takenRow + 1);
            gc::hooks::showError(QStringLiteral("Article déja Facturé"));
            LignesGrid->setOptions(options);
        } else {
            if (fresh) {
                if (!l.isEmpty() && I(l, tbl::OthersLig::ArtId) <= 0 && l.state() != gc::db::DatasetState::Insert)
                    quietly([&] { l.deleteRecord(); });
                HandlerGuard pauseRule(l.onNewRecord, [this](Dataset &ds) { newLineRule(ds); });
                l.insert();
            } else if (!l.isEditing()) {
                l.edit();
            }
            const Dataset &h = header();
            // Written for both paths, since an existing line put in edit has not just been through
            // newLineRule().
            F(l, tbl::OthersLig::Tp).setValue(F(h, tbl::Others::Tp).value());
            F(l, tbl::OthersLig::Av).setValue(F(h, tbl::Others::Av).value());
            F(l, tbl::OthersLig::BonId).setValue(F(h, tbl::Others::BonId).value());
            F(l, tbl::OthersLig::ArtId).setValue(F(a, tbl::Articles::ArtId).value());
            F(l, tbl::OthersLig::Tva).setValue(F(a, tbl::Articles::Tva).value());
            fillFromArticle(!fresh);
            postLine();
        }
    }
    refreshQuietly(l);
    focusQuantity();
}

void SideEntryScreen::gridKey(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return;
    const int c = LignesGrid->selectedIndex();
    if (key != Qt::Key_Escape)
        LignesGrid->commitEdit();
    if (lines().isEditing())
        postLine();
    if (key == Qt::Key_Escape || c < kQuantityColumn)
        return;
    // Enter walks right; past the price the next line's quantity is next.
    if (c + 1 > kPriceColumn) {
        // The price column comes here (5 + 1 > 5); from the quantity, 4 + 1 is 5 and the branch
        // below moves to the price.
        Dataset &l = lines();
        l.next();
        focusQuantity();
    } else {
        LignesGrid->setSelectedIndex(c + 1);
    }
}

// ---- Validation and cancel ----

void SideEntryScreen::validate()
{
    Dataset &h = header();
    if (!partyAndLinesGiven([this] { return hasLines(); }))
        return;
    postLine();
    postHeader();
    orderLinesAtValidation();
    // The document is confirmed and committed here, so that a failed commit is told and the
    // screen stays open with nothing lost.
    if (headerInt(tbl::Others::Ok) != 1) {
        // Reached only while OK is not 1, so a retry after a failed commit does not confirm the
        // document twice.
        h.edit();
        F(h, tbl::Others::Ok).setAsInteger(1);
        h.post();
    }
    try {
        data().commitSideDocuments();
    } catch (const gc::db::DatabaseError &e) {
        gc::hooks::showError(QStringLiteral("Le document n'a pas pu être enregistré :\r") + e.message());
        return;
    }
    setModalResult(gc::ui::ModalResult::Ok);
}

void SideEntryScreen::cancelEntry()
{
    // With the OK button disabled the screen closes without a question. Otherwise the user
    // confirms first, and the open line is cancelled before the header; the rollback itself is
    // left to closing(), which sees the Cancel result.
    if (inserachbtn->isEnabled()) {
        if (!dropChangesConfirmed())
            return;
        Dataset &h = header();
        quietly([&] {
            if (lines().isEditing())
                lines().cancel();
            if (h.isEditing())
                h.cancel();
        });
    }
    setModalResult(gc::ui::ModalResult::Cancel);
}

bool SideEntryScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The barcode box and the price levels belong to the screens built on this one.
    if (watched == CODEBARRE || watched == RadioGroup2)
        return Form::eventFilter(watched, event);
    return EntryScreen::eventFilter(watched, event);
}

} // namespace gc::documents
