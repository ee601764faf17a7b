/*
 * Runs the delivery note entry screen: its header, its lines, the customer's price level, and the
 * confirmation or abandonment of the whole note. Articles reach the lines by choice, by barcode
 * scan or by import of another document; the first two fill the line through fillLine, while the
 * import writes its own fields. The header and line datasets belong to the shared data module, so
 * the screen's new-line rule is installed while it is open and handed back at close. What the
 * entry posts stays uncommitted until confirmAndCommit; FormClose then reads the modal result to
 * commit what remains or abandon everything.
 */
#include "documents/delivery_notes/tblv1.h"

#include "ui_tblv1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/barcodescan.h"
#include "core/rules/valueguard.h"
#include "core/schema/columns.h"
#include "documents/base/entrynames.h"
#include "documents/base/entrysteps.h"
#include "documents/base/rowreads.h"
#include "documents/delivery_notes/tblv_liste1.h"
#include "platform/db/errors.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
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
#include <QTimer>

namespace gc::documents {

using gc::db::DatasetState;

namespace {

// The quantity's place in the line grid, for the base's remembered column.
constexpr int kQuantityColumn = 4;

// An empty new line of the grid (no article yet).
bool emptyNewLine(const Dataset &l) { return l.state() == DatasetState::Insert && I(l, tbl::OthersLig::ArtId) == 0; }

} // namespace

// Averages two prices weighted by their quantities: 2 at 10 merged into 3 at 20 gives (20 + 60) /
// 5 = 16. When the quantities cancel out, as 2 and -2 do, there is nothing to divide by and the
// line's own price p0 is kept.
Money mergedImportPrice(Money p, Money q, Money p0, Money q0)
{
    const Money total = q + q0;
    if (total.isZero())
        return p0;
    return (p * q + p0 * q0) / total;
}

// Accepts whole numbers only, with surrounding spaces allowed: " 10 " gives 10, while "12.5",
// "10%" and an empty text give no value. The caller must test for that before it touches a line.
std::optional<int> reductionPercent(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The array index is the level itself, as stored in CAT_ID. Outside 0 to 4 the result is null,
// which callers also use as the test that a stored level is a real one, so each of them must check
// before reading a price.
const char *levelPriceColumn(int level)
{
    static const char *const columns[] = {tbl::Articles::Prix0, tbl::Articles::Prix1, tbl::Articles::Prix2,
                                          tbl::Articles::Prix3, tbl::Articles::Prix4};
    return level >= 0 && level <= 4 ? columns[level] : nullptr;
}

// Gives -1 when the grid has no such column. Positions are looked up by field because the handlers
// compare and select columns by index.
int TBLV1::lineColumn(const char *field) const
{
    const gc::ui::GridColumn *c = LignesGrid->columnByField(QString::fromLatin1(field));
    return c ? c->index() : -1;
}

const EntryTraits &TBLV1::deliveryTraits()
{
    // Built once, on the first call, and kept for the life of the program. It has to be a static
    // function's local because the constructor passes it to the base class before any member of
    // this screen exists.
    static const EntryTraits traits = [] {
        EntryTraits t = plainEntryTraits(); // the note's own price-level group, below
        t.kind = EntryKind::DeliveryNote;
        t.formName = "BLV1";
        t.caption = "BLV";
        t.searchCaller = "BLV1";
        t.partyRole = gc::core::PartyRole::Customer;
        t.noPartyText = "VOUS DEVEZ D'ABORD SAISIR UN CLIENT";
        t.columnAtCreate = kQuantityColumn;
        return t;
    }();
    return traits;
}

TBLV1::TBLV1(QWidget *parent) : EntryScreen(deliveryTraits(), parent), ui(std::make_unique<Ui::TBLV1>())
{
    setUpLayout(*ui);
    buildCommonControls(ui->mainLayout);
    // Room for the eight line columns and a dozen lines on a 1366x768 screen.
    setMinimumWidth(1000);
    LignesGrid->setMinimumHeight(200);
    // These pointers can be taken only once setUpLayout has created the widgets; the click
    // handlers and BitBtn2Click rely on them.
    SCSpeedButton1 = ui->SCSpeedButton1;
    BitBtn2 = ui->BitBtn2;
    Reduction = ui->Reduction;

    // What the sales screen has and a delivery note has not.
    hideStockMovingControls();
    BenificeGroup->setVisible(false);
    RadioGroup2->setVisible(true);
    RadioGroup2->setColumns(5);
    RadioGroup2->onClick = [this](gc::ui::DBRadioGroup &) { guarded([this] { RadioGroup2Click(); }); };

    LignesGrid->setColumns({tbl::Articles::Refer, tbl::Articles::Design, tbl::OthersLig::Colis, tbl::OthersLig::Vrac,
                            tbl::OthersLig::Quantite, tbl::OthersLig::Prix, QStringLiteral("MONT_HT"),
                            QStringLiteral("TVA")});
    LignesGrid->columnByField(tbl::OthersLig::Quantite)->setTitle(QStringLiteral("Quantité"));
    LignesGrid->columnByField(QStringLiteral("MONT_HT"))->setReadOnly(true);
    LignesGrid->columnByField(tbl::Articles::Refer)->setEditButton(true);
    LignesGrid->columnByField(tbl::Articles::Design)->setWidth(deliveryTraits().designWidth);
    LignesGrid->setOptions(gc::ui::editingOptions());
    LignesGrid->onEditButtonClick = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridEditButtonClick(); }); };
    LignesGrid->onKeyPress = [this](gc::ui::DataGrid &, QKeyEvent &e, bool &handled) {
        guarded([&] { LignesGridKeyDown(e.key(), handled); });
    };
    LignesGrid->onDrawCell.detach();

    // The screen's keys and buttons (F5 to F7, F9, F11 and F12 do nothing here).
    setLineKeys({[this] { LIG1Click(); }, [this] { TRFindClick(); }, [this] { LIG2Click(); }, [this] { LIG3Click(); },
                 [this] { InserAchBtnClick(); }, [this] { AnnulAchBtnClick(); }});
    gc::ui::setClickHandler(TRFind, [this] { TRFindClick(); });
    gc::ui::setClickHandler(LIG1, [this] { LIG1Click(); });
    gc::ui::setClickHandler(LIG2, [this] { LIG2Click(); });
    gc::ui::setClickHandler(LIG3, [this] { LIG3Click(); });
    gc::ui::setClickHandler(LIG6, [this] { LIG6Click(); });
    gc::ui::setClickHandler(inserachbtn, [this] { InserAchBtnClick(); });
    gc::ui::setClickHandler(annulachbtn, [this] { AnnulAchBtnClick(); });
    gc::ui::setClickHandler(SCSpeedButton1, [this] { SCSpeedButton1Click(); });
    gc::ui::setClickHandler(BitBtn2, [this] { BitBtn2Click(); });
    // The combo no longer acts on a click. The event filter lets this screen see the focus leave
    // it, which is when DBLookupComboBox1Exit posts the header.
    if (auto *combo = findChild<gc::ui::DBLookupCombo *>(QStringLiteral("DBLookupComboBox1"))) {
        combo->onClick.detach();
        combo->installEventFilter(this);
    }

    onCreate = [this](gc::ui::Form &) { guarded([this] { FormCreate(); }); };
    onShow = [this](gc::ui::Form &) {
        // Ready before the first activation: the level shown, the screen's new-line rule on.
        CODEBARRE->clear();
        guarded([this] {
            showLevel();
            lines().onNewRecord = [this](Dataset &ds) { NewRecord(ds); };
        });
    };
    onActivate = [this](gc::ui::Form &) { guarded([this] { FormActivate(); }); };
    onClose = [this](gc::ui::Form &) { guarded([this] { FormClose(); }); };

    // The picker sits behind a callable, so the import can be given another way of choosing a
    // document. SCSpeedButton1Click tests that it is set and goes on only when it returns true.
    pickDocument = [this] {
        TBLV_LISTE1 picker(this);
        return picker.showModal() == gc::ui::ModalResult::Ok;
    };

    // The screen can be built without the data module; there is then no dataset to bind to, and
    // the level captions wait for FormCreate.
    if (gc::core::hasData1()) {
        if (auto *stock = findChild<gc::ui::DBEdit *>(QStringLiteral("STOCK")))
            stock->bind(&linesSource(), tbl::Articles::Stock);
        fillLevelItems();
    }
}

TBLV1::~TBLV1()
{
    // The data module's rule is back whatever happened to the screen.
    if (gc::core::hasData1()) {
        // The rule installed by this screen captures `this` and would be called on a destroyed
        // object at the next new line. The replacement captures only the data module, which owns
        // the dataset.
        gc::core::TData1 *d = &data();
        lines().onNewRecord = [d](Dataset &ds) { d->BLV_LIGNewRecord(ds); };
    }
}

// ---- Lifecycle ----

// The level group: "Prix d'Achat" (level 0, the purchase price PRIX0), then the four levels
// captioned by the company record. An item's index is the level it stands for, as CAT_ID.
void TBLV1::fillLevelItems()
{
    // The click handler is held while the items change, because RadioGroup2Click writes the level
    // to the header and may offer to reprice the lines.
    HandlerGuard quiet(RadioGroup2->onClick);
    RadioGroup2->setItems(QStringList {QStringLiteral("Prix d'Achat")} + priceCaptions());
}

void TBLV1::FormCreate()
{
    fillLevelItems();
    gc::ui::applyTheme(this);
}

// Shows the stored level without triggering its click. A CAT_ID of 3 selects the item at index 3;
// a value outside 0 to 4 leaves no item selected.
void TBLV1::showLevel()
{
    HandlerGuard quiet(RadioGroup2->onClick);
    const int cat = headerInt(tbl::Others::CatId);
    RadioGroup2->setItemIndex(levelPriceColumn(cat) ? cat : -1);
}

void TBLV1::FormActivate()
{
    gc::ui::applyTheme(this);
    LignesGrid->applyFixedColor();
    // Five items are the purchase price and the four captioned levels; any other count means the
    // group was not filled.
    if (RadioGroup2->items().size() != 5)
        fillLevelItems();
    showLevel();
    LignesGrid->setFocus();
    {
        // The column is placed on the quantity with the column-enter handler held. That handler is
        // attached further down, so setting the screen up does not open the article choice.
        HandlerGuard pause(LignesGrid->onColEnter);
        LignesGrid->setSelectedIndex(lineColumn(tbl::OthersLig::Quantite));
    }
    lines().onNewRecord = [this](Dataset &ds) { NewRecord(ds); };
    LignesGrid->onColEnter = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridColEnter(); }); };
    // A note without a customer goes straight to the customer search. Activation can happen again
    // when that list closes, which is why TRFindClick first checks that no list is open.
    const Dataset &h = header();
    if (h.active() && !h.isEmpty() && headerInt(tbl::Others::TiereId) == 0 && TRFind->isEnabled())
        TRFindClick();
}

// Applies the data module's defaults first, then sends the user to the reference column, where
// LignesGridColEnter opens the article choice. When filling_ is set the article is already known,
// so the choice must not open.
void TBLV1::NewRecord(Dataset &ds)
{
    data().BLV_LIGNewRecord(ds);
    if (filling_)
        return;
    // The reference column opens the article choice for the new line, once the line exists.
    QTimer::singleShot(0, this, [this] {
        // The zero timer runs after the current event, when the line may already have been
        // cancelled or the screen hidden, so both are checked again. Passing `this` as context
        // drops the call if the screen is destroyed first.
        if (isVisible() && lines().state() == DatasetState::Insert)
            LignesGrid->setSelectedIndex(lineColumn(tbl::Articles::Refer));
    });
}

void TBLV1::FormClose()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    Dataset &l = lines();
    releaseEntryControls();
    // The data module's own rule goes back before the commit or rollback, so that later new lines
    // no longer reach this screen.
    l.onNewRecord = [&d](Dataset &ds) { d.BLV_LIGNewRecord(ds); };
    closeMovements();
    if (modalResult() == gc::ui::ModalResult::Ok) {
        // OK has confirmed and committed the note; anything posted since goes with it.
        try {
            d.commitSideDocuments();
        } catch (const std::exception &e) {
            quietly([&] { d.rollbackSideDocuments(); });
            gc::hooks::showError(
                QStringLiteral("Le bon n'a pas pu être enregistré ; ses modifications sont annulées.\r")
                + QString::fromUtf8(e.what()));
        }
    } else {
        // Everything the note's entry posted disappears, a note made for it included.
        abandonSideDocumentEdits();
    }
    // Both datasets are read again after the commit or rollback, so that they show what the
    // database kept and not what was typed.
    quietly([&] { l.refresh(); });
    quietly([&] { h.refresh(); });
}

// ---- Customer and price level ----

void TBLV1::TRFindClick()
{
    if (partyListOpen())
        return;
    // This object marks the customer list as open until the method returns, whichever way it does;
    // the test above then stops a second list from opening over the first.
    const auto open = partyListScope();
    pickPartyOfRole();
    showLevel();
    LignesGrid->setFocus();
    LignesGrid->setSelectedIndex(lineColumn(tbl::OthersLig::Quantite));
}

// Stores the chosen level in the header at once, then offers to reprice the lines already entered.
// Refusing the question leaves the new level in place for later lines and the existing prices
// unchanged.
void TBLV1::RadioGroup2Click()
{
    Dataset &h = header();
    Dataset &l = lines();
    LignesGrid->setFocus();
    const int level = RadioGroup2->itemIndex();
    // The note takes the level, and stays in edit.
    auto writeLevel = [&] {
        if (!h.isEditing())
            h.edit();
        F(h, tbl::Others::CatId).setAsInteger(level);
        h.post();
        quietly([&] { h.refreshRecord(); });
        h.edit();
    };
    writeLevel();
    // A pending line without an article is dropped first, so that a note holding nothing else
    // counts as empty and no question is asked.
    if (emptyNewLine(l))
        l.cancel();
    const char *column = levelPriceColumn(level);
    if (l.isEmpty() || !column)
        return;
    const QString caption = RadioGroup2->items().value(level);
    if (!gc::hooks::askOverwrite(QStringLiteral("Voulez vous appliquer le ") + caption
                                 + QStringLiteral(" pour ce bon ?")))
        return;
    Dataset &a = data().ARTICLES;
    // An article the level gives no price keeps its line's price, and is named.
    QStringList unpriced;
    {
        // The after-post handler is held for the whole walk, otherwise it would run once for each
        // repriced line.
        HandlerGuard quiet(l.afterPost);
        l.first();
        while (!l.eof()) {
            // Services keep their price; so does a line whose article is not listed.
            if (gc::core::fromCode<gc::core::LineState>(I(l, "ST")) != gc::core::LineState::Service
                && a.locate(tbl::OthersLig::ArtId, Value(I(l, tbl::OthersLig::ArtId)))) {
                // With a line at 120, a level price of 95 makes it 95; a level price of zero
                // leaves it at 120 and adds its designation to the notice shown at the end.
                if (const Money price = M(a, column); price.isZero()) {
                    unpriced << T(l, tbl::Articles::Design);
                } else {
                    l.edit();
                    F(l, tbl::OthersLig::Prix).setAsMoney(price);
                    postLine();
                }
            }
            l.next();
        }
    }
    writeLevel();
    if (!unpriced.isEmpty())
        gc::hooks::showNotice(gc::core::unpricedLevelText(caption, unpriced));
}

// Runs when the focus leaves the group. It writes only a selected level that differs from the
// stored one, so it does nothing after RadioGroup2Click has saved the same level, and an empty
// selection never overwrites CAT_ID.
void TBLV1::RadioGroup2Exit()
{
    Dataset &h = header();
    const int level = RadioGroup2->itemIndex();
    if (!h.active() || h.isEmpty() || level < 0 || level == headerInt(tbl::Others::CatId))
        return;
    if (!h.isEditing())
        h.edit();
    F(h, tbl::Others::CatId).setAsInteger(level);
    h.post();
}

// ---- Lines ----

void TBLV1::fillLine(bool fromScan)
{
    // The line must already be in edit or insert and ARTICLES must stand on the wanted article.
    // Nothing is posted here and the quantity is not set; both are left to the caller.
    gc::core::TData1 &d = data();
    const Dataset &a = d.ARTICLES;
    const Dataset &h = header();
    Dataset &l = lines();
    F(l, tbl::OthersLig::Tp).setValue(F(h, tbl::Others::Tp).value());
    F(l, tbl::OthersLig::Av).setValue(F(h, tbl::Others::Av).value());
    F(l, tbl::OthersLig::BonId).setValue(F(h, tbl::Others::BonId).value());
    F(l, tbl::OthersLig::ArtId).setValue(F(a, tbl::Articles::ArtId).value());
    F(l, tbl::OthersLig::Tva).setValue(F(a, tbl::Articles::Tva).value()); // each line at its article's rate
    // When the note's CAT_ID is no valid level, the line keeps whatever price it has.
    if (const char *column = levelPriceColumn(headerInt(tbl::Others::CatId)))
        F(l, tbl::OthersLig::Prix).setAsMoney(M(a, column));
    F(l, tbl::OthersLig::St).setValue(F(a, tbl::Articles::St).value());
    // A chosen article brings its PMPA as cost. A scanned one does so only when the company's cost
    // basis is "1", and takes PRIX0 otherwise: with PMPA 80, PRIX0 90 and another basis, the scan
    // records 90 and the choice 80.
    const bool averageCost = company().costBasis().trimmed() == QLatin1String("1");
    F(l, tbl::OthersLig::Pmpa)
        .setAsMoney(!fromScan || averageCost ? M(a, tbl::Articles::Pmpa) : M(a, tbl::Articles::Prix0));
}

void TBLV1::LignesGridEditButtonClick() { chooseArticle(); }

void TBLV1::LignesGridColEnter()
{
    if (LignesGrid->selectedIndex() == lineColumn(tbl::Articles::Refer))
        chooseArticle();
}

void TBLV1::chooseArticle()
{
    if (!editingMode())
        return;
    Dataset &l = lines();
    Dataset &a = data().ARTICLES;
    // Held until the method returns, because the column changes below could otherwise enter the
    // reference column and open the choice a second time.
    HandlerGuard pause(LignesGrid->onColEnter);
    auto done = [&] {
        quietly([&] { l.refresh(); });
        LignesGrid->setSelectedIndex(lineColumn(tbl::OthersLig::Quantite));
    };
    if (!partyBeforeArticle()) {
        LignesGrid->setSelectedIndex(lineColumn(tbl::OthersLig::Quantite));
        return;
    }
    // Above zero, the line already has an article and is to be changed; otherwise the article goes
    // on a new line.
    const std::int64_t current = locateLineArticle();
    if (!articlePicked(l, current)) {
        LignesGrid->setSelectedIndex(lineColumn(tbl::OthersLig::Quantite));
        return;
    }
    const std::int64_t article = I(a, tbl::Articles::ArtId);
    // Moves to the line that already holds the article instead of adding a second one. Rows count
    // from 0 and record numbers from 1, hence the + 1. The grid is in consultation mode while the
    // message is up, and its options come back after.
    auto alreadyThere = [&](int row) {
        l.setRecNo(row + 1);
        const gc::ui::GridOptions options = LignesGrid->options();
        LignesGrid->setOptions(gc::ui::consultationOptions());
        gc::hooks::showError(QStringLiteral("Article déja Facturé"));
        LignesGrid->setOptions(options);
    };
    filling_ = true;
    const gc::db::RestoreOnExit reset([this] { filling_ = false; });
    if (current > 0) {
        // The position is saved before the cancel and the search, so that the edit returns to the
        // line the user was changing.
        const gc::db::Bookmark mark = l.bookmark();
        if (l.isEditing())
            l.cancel();
        const int row = rowOfArticle(l, article);
        if (row >= 0) {
            alreadyThere(row);
        } else {
            l.gotoBookmark(mark);
            l.edit();
            fillLine(false);
            postLine();
        }
    } else {
        // The blank line goes first, cancelled if still pending or deleted if stored. The article
        // is then inserted as a fresh line and no line without an article stays behind.
        if (l.state() == DatasetState::Insert)
            l.cancel();
        else if (!l.isEmpty() && I(l, tbl::OthersLig::ArtId) == 0)
            quietly([&] { l.deleteRecord(); });
        const int row = rowOfArticle(l, article);
        if (row >= 0) {
            alreadyThere(row);
        } else {
            l.insert();
            fillLine(false);
            postLine();
        }
    }
    done();
}

void TBLV1::CODEBARREEnter() { CODEBARRE->clear(); }

void TBLV1::CODEBARREKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        scan(CODEBARRE->text());
}

void TBLV1::scan(const QString &text)
{
    if (text.isEmpty())
        return;
    Dataset &l = lines();
    Dataset &a = data().ARTICLES;
    // The function returns false when no article matches the text, before any line is touched.
    // Otherwise it adds one unit to the article's line, or creates that line.
    scanWith([&] {
        LignesGrid->setSelectedIndex(lineColumn(tbl::OthersLig::Quantite));
        if (!gc::core::locateScannedArticle(a, text, gc::core::BarcodeScan::DeliveryNote))
            return false;
        quietly([&] {
            if (l.isEditing())
                l.cancel();
        });
        filling_ = true;
        const gc::db::RestoreOnExit reset([this] { filling_ = false; });
        // True for an inserted line, false when the article was already on the note. Either way
        // fillLine runs next, so a repeated scan also reloads the price, VAT rate and cost from
        // the article. Three scans of one article leave a single line with quantities 1, 2, then
        // 3.
        const bool fresh = editRowOrInsert(l, rowOfArticle(l, I(a, tbl::Articles::ArtId)));
        fillLine(true);
        // The quantity rule posts the line and gives its cartons.
        F(l, tbl::OthersLig::Quantite)
            .setAsMoney(fresh ? Money::fromInt(1) : M(l, tbl::OthersLig::Quantite) + Money::fromInt(1));
        postLine();
        quietly([&] { l.refreshRecord(); });
        LignesGrid->setSelectedIndex(lineColumn(tbl::OthersLig::Quantite));
        return true;
    });
    quietly([&] { l.refresh(); });
}

// The current line is posted before the insert. The insert fires NewRecord, which leads to the
// article choice.
void TBLV1::LIG1Click()
{
    Dataset &l = lines();
    postLine();
    l.insert();
}

// Only a line that has an article can be changed, so chooseArticle takes its replacement branch
// from here.
void TBLV1::LIG2Click()
{
    const Dataset &l = lines();
    if (!l.isEmpty() && I(l, tbl::OthersLig::ArtId) > 0)
        chooseArticle();
}

void TBLV1::LIG3Click() { deleteLineAsked(lines(), tbl::Articles::Design); }

void TBLV1::LIG6Click()
{
    EntryScreen::LIG6Click();
    Dataset &l = lines();
    if (!l.isEmpty())
        quietly([&] { l.refreshRecord(); });
}

// Escape posts what was typed instead of dropping it, but leaves a new line without an article
// alone. Return posts the line and then moves through the entry columns.
void TBLV1::LignesGridKeyDown(int key, bool &handled)
{
    Dataset &l = lines();
    if (key == Qt::Key_Escape) {
        if (l.isEditing() && !emptyNewLine(l))
            postLine();
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    LignesGrid->commitEdit();
    postLine();
    // With the quantity at column 4 and the price at 5, Return goes from 4 to 5, and from 5 to the
    // quantity of the next line. Before column 4 the line is posted but the key is left unhandled,
    // for the grid to treat.
    const int c = LignesGrid->selectedIndex();
    if (c < lineColumn(tbl::OthersLig::Quantite))
        return;
    handled = true;
    if (c + 1 > lineColumn(tbl::OthersLig::Prix)) {
        l.next();
        LignesGrid->setSelectedIndex(lineColumn(tbl::OthersLig::Quantite));
    } else {
        LignesGrid->setSelectedIndex(c + 1);
    }
}

// ---- Import ----

void TBLV1::SCSpeedButton1Click()
{
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    if (!d.TIERS.locate(tbl::Tiers::TiereId, Value(headerInt(tbl::Tiers::TiereId))))
        return;
    // No new-line rule runs during the import, neither this screen's nor the data module's, which
    // is why importDocumentLines writes the type, sign and note number of each line itself.
    HandlerGuard rest(l.onNewRecord);
    Dataset &statement = d.TR_BONS;
    // TR_BONS is shared, so its filter is emptied and its filtered state restored on every way
    // out, a cancelled choice or an exception included. This must be set up before the filter is
    // changed.
    const gc::db::RestoreOnExit clear([&statement, filtered = statement.filtered()] {
        quietly([&] {
            statement.setFilter(QString());
            statement.setFiltered(filtered);
        });
    });
    statement.setFiltered(true);
    statement.setFilter(QStringLiteral("RG=0"));
    if (pickDocument && pickDocument())
        importDocumentLines();
}

// Reads through the side transaction, the one the note's entry uses, and counts a null cost as
// zero.
Money TBLV1::articleCost(std::int64_t article)
{
    gc::db::Statement s(data().FBConnection1, &data().sideTransaction());
    s.setSql(QStringLiteral("SELECT PMPA FROM ARTICLES WHERE ART_ID=:ID"));
    s.setParam(QStringLiteral("ID"), Value(article));
    const Value cost = s.scalar();
    return cost.isNull() ? Money() : cost.toMoney();
}

void TBLV1::importDocumentLines()
{
    gc::core::TData1 &d = data();
    const Dataset &h = header();
    Dataset &l = lines();
    Dataset &source = d.TR_LIG;
    if (d.TR_BONS.isEmpty() || !source.active())
        return;
    if (emptyNewLine(l))
        l.cancel();
    postLine();
    // The source's VAT rate is copied only for this invoicing setting; without it, a merged line
    // keeps the rate it had.
    const bool copyVat = company().invoicing().trimmed() == QLatin1String("H");
    // The lines take the stored note's prices as they are.
    const gc::core::CopiedFromStoredDocument copied;
    filling_ = true;
    const gc::db::RestoreOnExit reset([this] { filling_ = false; });
    source.first();
    while (!source.eof()) {
        const Money q = M(source, tbl::OthersLig::Quantite);
        // The search is repeated for each source line, after the refresh that ends the previous
        // pass. A source holding the same article twice therefore ends up as one line with the
        // quantities added.
        const int row = rowOfArticle(l, I(source, tbl::OthersLig::ArtId));
        if (row >= 0) {
            l.setRecNo(row + 1);
            l.edit();
            // Both old values are read before either field is written, since the average needs
            // them as they were.
            const Money q0 = M(l, tbl::OthersLig::Quantite), p0 = M(l, tbl::OthersLig::Prix);
            F(l, tbl::OthersLig::Prix).setAsMoney(mergedImportPrice(M(source, tbl::OthersLig::Prix), q, p0, q0));
            if (copyVat)
                F(l, tbl::OthersLig::Tva).setValue(F(source, tbl::OthersLig::Tva).value());
            F(l, tbl::OthersLig::Quantite).setAsMoney(q + q0);
        } else {
            l.insert();
            F(l, tbl::OthersLig::Tp).setValue(F(h, tbl::Others::Tp).value());
            F(l, tbl::OthersLig::Av).setValue(F(h, tbl::Others::Av).value());
            F(l, tbl::OthersLig::BonId).setValue(F(h, tbl::Others::BonId).value());
            F(l, tbl::OthersLig::ArtId).setValue(F(source, tbl::OthersLig::ArtId).value());
            F(l, tbl::OthersLig::Prix).setAsMoney(M(source, "PRIX_HT"));
            if (copyVat)
                F(l, tbl::OthersLig::Tva).setValue(F(source, tbl::OthersLig::Tva).value());
            // The line costs what its article costs now, as a line entered by hand.
            F(l, tbl::OthersLig::Pmpa).setAsMoney(articleCost(I(source, tbl::OthersLig::ArtId)));
            // The quantity comes last because its rule posts the line, which by then must have its
            // other fields.
            F(l, tbl::OthersLig::Quantite).setAsMoney(q);
        }
        postLine();
        quietly([&] { l.refresh(); });
        source.next();
    }
}

// ---- Price reduction ----

void TBLV1::BitBtn2Click()
{
    // The percentage is checked before any line changes: a bad text leaves the note as it was.
    const std::optional<int> n = reductionPercent(Reduction->text());
    if (!n) {
        gc::hooks::showError(QStringLiteral("« %1 » n'est pas un nombre entier.").arg(Reduction->text()));
        return;
    }
    // A price only "Prix de vente" changes: the lines keep their listed prices.
    if (!userMayChange(gc::core::EntryValue::Price)) {
        gc::hooks::showError(gc::core::priceRefusedText());
        return;
    }
    Dataset &l = lines();
    if (emptyNewLine(l))
        l.cancel();
    postLine();
    const Money percent = Money::fromInt(*n);
    // Every line is reduced, services included, unlike a change of price level.
    l.first();
    while (!l.eof()) {
        l.edit();
        const Money price = M(l, tbl::OthersLig::Prix);
        // A price of 200 with 15 becomes 200 - 200 * 15 / 100 = 170. The reduction starts from the
        // line's present price, so applying 10 twice to 100 gives 90, then 81.
        F(l, tbl::OthersLig::Prix).setAsMoney(price - price * percent / Money::fromInt(100));
        postLine();
        l.next();
    }
}

// ---- Header ----

void TBLV1::DBLookupComboBox1Exit()
{
    Dataset &h = header();
    if (h.active() && h.isEditing())
        h.post();
}

void TBLV1::SCDBEdit13Exit()
{
    // Leaving this field matters only for a deposit payment: the header is posted, then read back
    // with what the database made of it.
    Dataset &h = header();
    if (!h.active() || h.isEmpty()
        || gc::core::fromCode<gc::core::PaymentMode>(headerInt("REG_ID")) != gc::core::PaymentMode::Deposit)
        return;
    quietly([&] {
        if (h.isEditing())
            h.post();
        h.refreshRecord();
    });
}

// ---- OK and cancel ----

// The note is confirmed (the database numbers it) and everything posted since the screen
// opened is committed; false, the screen staying open, when the commit fails.
bool TBLV1::confirmAndCommit()
{
    gc::core::TData1 &d = data();
    Dataset &h = header();
    try {
        // If an earlier attempt posted the confirmation but its commit failed, OK already reads 1,
        // and a new attempt goes straight to the commit.
        if (headerInt(tbl::Others::Ok) != 1) {
            if (!h.isEditing())
                h.edit();
            F(h, tbl::Others::Ok).setAsInteger(1);
            h.post();
        }
        d.commitSideDocuments();
    } catch (const std::exception &e) {
        gc::hooks::showError(QStringLiteral("Le bon n'a pas pu être enregistré :\r") + QString::fromUtf8(e.what()));
        // The header goes back into edit so that the user can go on with the note and try again.
        quietly([&] {
            if (!h.isEditing())
                h.edit();
        });
        return false;
    }
    // Brings back the number the database gave the note.
    quietly([&] { h.refreshRecord(); });
    return true;
}

void TBLV1::InserAchBtnClick()
{
    // The keyboard reaches this method as well as the button, so the button's state is checked
    // here too.
    if (!inserachbtn->isEnabled())
        return;
    Dataset &l = lines();
    LignesGrid->commitEdit();
    // Dropped before the lines are counted, so that a note with only a blank line is refused as
    // having none.
    if (emptyNewLine(l))
        l.cancel();
    if (!partyAndLinesGiven([&l] { return !l.isEmpty(); }))
        return;
    postLine();
    postHeader();
    if (!confirmAndCommit())
        return;
    // Set only after a successful commit: FormClose keeps the note on Ok and abandons it on any
    // other result.
    setModalResult(gc::ui::ModalResult::Ok);
}

void TBLV1::AnnulAchBtnClick()
{
    // The question is asked only while the note can still be confirmed. Lines already posted are
    // not undone here; the Cancel result makes FormClose abandon them.
    if (inserachbtn->isEnabled() && !dropChangesConfirmed())
        return;
    quietly([this] {
        if (header().isEditing())
            header().cancel();
    });
    setModalResult(gc::ui::ModalResult::Cancel);
}

// ---- Events ----

bool TBLV1::eventFilter(QObject *watched, QEvent *event)
{
    // The scan field is emptied each time it gets the focus, ready for the next code. Return is
    // consumed after the scan so that it does not travel on to the rest of the form.
    if (watched == CODEBARRE) {
        if (event->type() == QEvent::FocusIn) {
            CODEBARREEnter();
        } else if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                guarded([&] { CODEBARREKeyDown(k->key()); });
                return true;
            }
        }
        return gc::ui::Form::eventFilter(watched, event);
    }
    // Focus losses are settled here and passed to the form's own filter, going past EntryScreen's,
    // so the base screen's exit rules do not run for this note.
    if (event->type() == QEvent::FocusOut) {
        const QString name = watched->objectName();
        if (watched == RadioGroup2)
            guarded([this] { RadioGroup2Exit(); });
        else if (name == QLatin1String("DBLookupComboBox1"))
            guarded([this] { DBLookupComboBox1Exit(); });
        else if (name == QLatin1String("SCDBEdit13"))
            guarded([this] { SCDBEdit13Exit(); });
        return gc::ui::Form::eventFilter(watched, event);
    }
    if (watched == TRSolde || watched == pmpa)
        return gc::ui::Form::eventFilter(watched, event);
    return EntryScreen::eventFilter(watched, event);
}

} // namespace gc::documents
