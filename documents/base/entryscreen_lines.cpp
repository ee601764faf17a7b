// The entry screen's lines: an article chosen or scanned onto a line and the line filled from
// it, the line buttons and keys (add, modify, delete, last prices, designation, free units), the
// calculator on quantities and prices, the benefit view, and how a line is drawn.

#include "documents/base/entryscreen.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/barcodescan.h"
#include "core/rules/confirmation.h"
#include "core/rules/quantityrule.h"
#include "core/rules/valueguard.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "documents/base/entrynames.h"
#include "documents/base/entryrights.h"
#include "documents/base/entryscreen_p.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace gc::documents {

// Puts articles on the lines of a document and changes those lines afterwards, working on the
// current row of the lines dataset and the current row of ARTICLES. A search or a scanned code
// first makes an article current; the line is then found or inserted, filled from that article and
// the document header, posted, and checked for a forbidden discount. Buttons, keys and the
// calculator edit the current line and post it the same way. Change handlers are paused while
// values are written, so that one step doesn't set off another. The remembered column and the
// barcode box's focus decide where the next key goes.
void withConsultationGrid(gc::ui::DataGrid &grid, const std::function<void()> &prompt)
{
    const gc::ui::GridOptions options = grid.options();
    grid.setOptions(gc::ui::consultationOptions());
    prompt();
    grid.setOptions(options);
}

bool askReplaceArticle(gc::ui::DataGrid &grid)
{
    bool yes = false;
    withConsultationGrid(grid, [&] {
        yes = gc::hooks::askOverwrite(QStringLiteral("Article déja Facturé\rVoulez vous vraiment remplacer ?"));
    });
    return yes;
}

// True only when a stored row was deleted. A line still being inserted is dropped without a
// question and gives false, so a caller that refreshes totals on true doesn't do so for it.
bool EntryScreen::deleteLineAsked(Dataset &l, const char *labelColumn)
{
    if (l.state() == gc::db::DatasetState::Insert) {
        l.cancel();
        return false;
    }
    if (l.isEmpty())
        return false;
    const QString label = T(l, labelColumn);
    if (!gc::hooks::askDestructive(QStringLiteral("Suprimer :   \"") + label + QStringLiteral("\"   ?")))
        return false;
    // Open edits are given up first, so the delete doesn't act on a row that is still in edit.
    if (l.isEditing())
        l.cancel();
    l.deleteRecord();
    return true;
}

void EntryScreen::postLine() { gc::core::postLine(lines()); }

// Without a party the user is told and the open line is cancelled, so that no half-entered line
// stays behind; the caller must then stop.
bool EntryScreen::partyBeforeArticle()
{
    if (hasParty())
        return true;
    gc::hooks::showError(QString::fromUtf8(traits_.noPartyText));
    Dataset &l = lines();
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    return false;
}

// Gives the article id of the current line, 0 for none, and moves ARTICLES to that article, so the
// search that follows starts with it current.
std::int64_t EntryScreen::locateLineArticle()
{
    const Dataset &l = lines();
    // A line being inserted may already carry an article while the dataset still counts as empty;
    // with this trait its id is read all the same, instead of giving 0.
    const bool pending = traits_.pendingLineArticle && l.state() == gc::db::DatasetState::Insert;
    const std::int64_t current = l.isEmpty() && !pending ? 0 : I(l, tbl::BonsLig::ArtId);
    if (current > 0)
        data().ARTICLES.locate(tbl::Articles::ArtId, Value(current));
    return current;
}

// True when an article was picked; ARTICLES then stands on it. Otherwise the line is put back: one
// that had an article loses only its open edits, one without an article is removed, by cancel if
// never posted and by delete if it was.
bool EntryScreen::articlePicked(Dataset &l, std::int64_t current)
{
    // A screen without a search hook counts as nothing picked.
    if (hooks.pickArticle && hooks.pickArticle(QString::fromLatin1(traits_.searchCaller)))
        return true;
    if (current > 0) {
        if (l.isEditing())
            l.cancel();
    } else {
        quietly([&] {
            if (l.state() == gc::db::DatasetState::Insert)
                l.cancel();
            else if (!l.isEmpty() && I(l, tbl::BonsLig::ArtId) == 0)
                l.deleteRecord();
        });
    }
    return false;
}

// Needs the id the line had before the choice: above 0 the row is kept and only its edits go, at 0
// an inserted row is cancelled and a stored one is deleted if its article is still 0.
void EntryScreen::dropUnchosenLine(std::int64_t current)
{
    Dataset &l = lines();
    quietly([&] {
        if (current > 0) {
            if (l.isEditing())
                l.cancel();
        } else if (l.state() == gc::db::DatasetState::Insert) {
            l.cancel();
        } else if (!l.isEmpty() && I(l, tbl::BonsLig::ArtId) == 0) {
            l.deleteRecord();
        }
    });
}

// Leaves the lines dataset in edit or insert for the current article. The result tells a scan
// whether it starts a line, with quantity 1, or adds to one already there.
bool EntryScreen::editLineOfCurrentArticle()
{
    Dataset &l = lines();
    // Any open edit is closed before the search, so that the row looked for is not the
    // half-entered one.
    quietly([&] {
        if (l.isEditing())
            l.cancel();
    });
    const int row = rowOfLine(l, I(data().ARTICLES, tbl::Articles::ArtId), false);
    if (row < 0) {
        // Below the lines already there, where their order (TRIE) puts it: shown in its place
        // at once, not above the current line until the next refresh.
        l.append();
        return true;
    }
    return editRowOrInsert(l, row);
}

void EntryScreen::fillLineHead(bool fromScan, const Value &sign)
{
    Dataset &h = header();
    Dataset &l = lines();
    // A scanned line keeps the TP it already has; only a line filled by choice takes it from the
    // header.
    if (!fromScan)
        F(l, tbl::BonsLig::Tp).setValue(F(h, tbl::Bons::Tp).value());
    F(l, tbl::BonsLig::Av).setValue(sign);
    F(l, tbl::BonsLig::BonId).setValue(F(h, tbl::Bons::BonId).value());
    F(l, tbl::BonsLig::ArtId).setValue(F(data().ARTICLES, tbl::Articles::ArtId).value());
}

void EntryScreen::fillLineCost()
{
    const Dataset &a = data().ARTICLES;
    Dataset &l = lines();
    // This reads the ST of the line, not of the article, and the caller writes the line's ST only
    // after this call. A line in another state than Ordinary keeps its cost as it is.
    if (gc::core::fromCode<gc::core::LineState>(I(l, tbl::BonsLig::St)) != gc::core::LineState::Ordinary)
        return;
    // Basis 1 takes the PMPA pair, any other basis the PRIX0 pair. In both, the RMS value wins
    // when it is above zero: PMPA 10 with PMPA_RMS 9 gives 9, with PMPA_RMS 0 it gives 10.
    if (company().costBasis().trimmed() == QLatin1String("1"))
        F(l, tbl::BonsLig::Pmpa)
            .setAsMoney(M(a, tbl::Articles::PmpaRms) > Money() ? M(a, tbl::Articles::PmpaRms)
                                                               : M(a, tbl::Articles::Pmpa));
    else
        F(l, tbl::BonsLig::Pmpa)
            .setAsMoney(M(a, tbl::Articles::Prix0Rms) > Money() ? M(a, tbl::Articles::Prix0Rms)
                                                                : M(a, tbl::Articles::Prix0));
}

// Writes everything on the line but its quantity, which the callers set, and posts nothing. The
// line must already be in edit or insert, and ARTICLES must stand on the wanted article.
void EntryScreen::fillLineFromArticle(bool fromScan)
{
    gc::core::TData1 &d = data();
    const Dataset &a = d.ARTICLES;
    Dataset &l = lines();
    fillLineHead(fromScan, F(header(), tbl::BonsLig::Av).value());
    const bool averageCost = company().costBasis().trimmed() == QLatin1String("1");
    if (traits_.kind == EntryKind::Purchase) {
        // Not every lines dataset has this column, so it is looked up and skipped when absent.
        if (Field *ddp2 = l.findField(tbl::BonsLig::Ddp2))
            ddp2->setValue(F(a, tbl::Articles::Ddp).value());
        F(l, tbl::BonsLig::Tva).setValue(F(a, tbl::Articles::Tva).value());
        F(l, tbl::BonsLig::Pmpa).setAsMoney(averageCost ? M(a, tbl::Articles::Pmpa) : M(a, tbl::Articles::Prix0));
        // Basis 1 prices the line at PRIX0, or at PMPA when PRIX0 is not above zero: PRIX0 0 and
        // PMPA 8 give 8. Basis 2 takes PRIX0 even at zero. With another basis PRIX keeps the value
        // it had.
        const QString basis = company().costBasis().trimmed();
        if (basis == QLatin1String("1")) {
            F(l, tbl::BonsLig::Prix)
                .setAsMoney(M(a, tbl::Articles::Prix0) > Money() ? M(a, tbl::Articles::Prix0)
                                                                 : M(a, tbl::Articles::Pmpa));
            F(l, tbl::BonsLig::Pmpa).setAsMoney(M(a, tbl::Articles::Pmpa));
        } else if (basis == QLatin1String("2")) {
            F(l, tbl::BonsLig::Prix).setAsMoney(M(a, tbl::Articles::Prix0));
            F(l, tbl::BonsLig::Pmpa).setAsMoney(M(a, tbl::Articles::Prix0));
        }
        F(l, tbl::BonsLig::St).setValue(F(a, tbl::Articles::St).value());
        return;
    }
    F(l, tbl::BonsLig::Tva).setValue(F(a, tbl::Articles::Tva).value());
    fillLineCost();
    const gc::core::ArticleType st = gc::core::fromCode<gc::core::ArticleType>(I(a, tbl::Articles::St));
    F(l, tbl::BonsLig::St).setAsInteger(code(gc::core::lineStateOf(st)));
    // Zeroed first, so an article at or past the limit below keeps a price of 0 rather than the
    // one of the article the line held before.
    F(l, tbl::BonsLig::Prix).setAsMoney(Money());
    // Priced up to the finished products for an annex, up to the composites otherwise.
    const gc::core::ArticleType limit =
        traits_.kind == EntryKind::Annex ? gc::core::ArticleType::Finished : gc::core::ArticleType::Composite;
    if (st < limit) {
        // The header's price category, 0 to 4, chooses the column: 0 reads PRIX0, 3 reads PRIX3. A
        // value outside, such as 7, is replaced by the company's wholesale category; if that is
        // outside too, the price stays 0.
        int cat = headerInt(tbl::Bons::CatId);
        if (cat < 0 || cat > 4)
            cat = company().wholesalePrice();
        if (cat == 0)
            F(l, tbl::BonsLig::Prix).setAsMoney(M(a, tbl::Articles::Prix0));
        else if (cat >= 1 && cat <= 4)
            F(l, tbl::BonsLig::Prix).setAsMoney(M(a, QStringLiteral("PRIX%1").arg(cat).toLatin1().constData()));
    }
}

// Takes the discount off a posted line whose article has CASH above zero, tells the user, and
// posts the line again. It is run after the line is filled, since it reads the values found there.
void EntryScreen::discountGuard()
{
    if (!traits_.discountGuard)
        return;
    Dataset &l = lines();
    if (l.isEmpty() || I(l, tbl::Articles::Cash) <= 0 || M(l, tbl::BonsLig::Rms) <= Money())
        return;
    gc::hooks::showError(QStringLiteral("Ce produit n'est pas remisable"));
    l.edit();
    {
        // The discount's change handler is held while it is reset, so that zeroing it doesn't
        // start the rule for a discount typed by the user.
        HandlerGuard quiet(F(l, tbl::BonsLig::Rms).onChange);
        F(l, tbl::BonsLig::Rms).setAsMoney(Money());
    }
    postLine();
}

void EntryScreen::LignesGridEditButtonClick() { chooseArticle(); }

void EntryScreen::LignesGridColEnter()
{
    // Entering the reference column opens the article search by itself. Code that selects columns
    // while a line is being filled therefore pauses onColEnter first.
    if (LignesGrid->selectedIndex() == lineColumn(tbl::Articles::Refer).index())
        chooseArticle();
}

void EntryScreen::chooseArticle()
{
    if (editingMode())
        pickLineArticle();
}

// Three ways lead from a picked article to a posted line: tell about a duplicate and go on,
// replace the article of a line that has one, or fill a new line. Each ends in afterArticleChoice,
// which also runs when nothing was picked.
void EntryScreen::pickLineArticle()
{
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    Dataset &a = d.ARTICLES;
    if (traits_.partyNeeded && !partyBeforeArticle()) {
        selectRemembered();
        return;
    }
    const std::int64_t current = locateLineArticle();
    // Held until the method returns, so that a column selected on the way can't open the article
    // search a second time.
    HandlerGuard pause(LignesGrid->onColEnter);
    if (!articlePicked(l, current)) {
        afterArticleChoice(false);
        return;
    }
    const std::int64_t article = I(a, tbl::Articles::ArtId);
    Field &q = F(l, tbl::BonsLig::Quantite);
    // The quantity rule is held while a quantity of 0 becomes 1, then called once by hand. It so
    // runs exactly once here, whether the line had 0 or already had 5.
    auto fillWithQuantity = [&] {
        fillLineFromArticle(false);
        HandlerGuard rule(q.onChange);
        if (q.asMoney().isZero())
            q.setAsMoney(Money::fromInt(1));
        if (rule.saved())
            rule.saved()(q);
    };
    if (traits_.articleTwice == EntryTraits::ArticleTwice::Tell) {
        const int row = rowOfLine(l, article, false);
        // rowOfLine counts from 0 and recNo from 1, so row 2 is record 3. No message is shown when
        // the article found is the one on the stored line being changed.
        if (row >= 0 && (current == 0 || l.recNo() != row + 1 || l.state() == gc::db::DatasetState::Insert)) {
            if (l.state() == gc::db::DatasetState::Insert)
                quietly([&] { l.cancel(); });
            // This only informs: the line is still filled and posted below, so the same article
            // may stand on two lines.
            withConsultationGrid(*LignesGrid, [] { gc::hooks::showError(QStringLiteral("Article déja Facturé")); });
        }
        if (current == 0 && l.state() != gc::db::DatasetState::Insert)
            l.insert();
        else if (!l.isEditing())
            l.edit();
        fillWithQuantity();
        postLine();
    } else if (current > 0) {
        // Marked before the search for a duplicate, so that the chosen article goes onto the line
        // the user started from, whichever row is current after the search.
        const gc::db::Bookmark mark = l.bookmark();
        if (rowOfLine(l, article, false) >= 0) {
            if (l.isEditing())
                l.cancel();
            if (askReplaceArticle(*LignesGrid)) {
                l.gotoBookmark(mark);
                l.edit();
                // The quantity is not touched on a replacement: the line takes the new article's
                // price and cost with the number of units it had.
                fillLineFromArticle(false);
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
        // The empty line is removed before the duplicate search, so only lines that carry an
        // article are left to compare with.
        if (l.state() == gc::db::DatasetState::Insert)
            l.cancel();
        else if (!l.isEmpty() && I(l, tbl::BonsLig::ArtId) == 0)
            quietly([&] { l.deleteRecord(); });
        const int row = rowOfLine(l, article, false);
        if (row >= 0) {
            // The article already stands on a line: a Yes refills that line.
            if (askReplaceArticle(*LignesGrid)) {
                l.setRecNo(row + 1);
                l.edit();
                fillLineFromArticle(false);
                postLine();
            }
        } else {
            l.insert();
            fillWithQuantity();
            postLine();
        }
    }
    afterArticleChoice(true);
}

void EntryScreen::afterArticleChoice(bool chosen)
{
    if (chosen)
        discountGuard();
    selectRemembered();
}

void EntryScreen::CODEBARREEnter() { CODEBARRE->clear(); }

void EntryScreen::CODEBARREKeyDown(int key, QLineEdit *box)
{
    Q_UNUSED(box);
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    scan(CODEBARRE->text());
}

// An empty code only brings the focus back to the box, unless the traits make it open the article
// search. The rest runs inside scanWith, which handles failures and the focus.
void EntryScreen::scan(const QString &text)
{
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    Dataset &a = d.ARTICLES;
    if (text.isEmpty() && !traits_.emptyScanPicks) {
        if (CODEBARRE->isEnabled())
            CODEBARRE->setFocus();
        return;
    }
    // A filter left by an earlier search could hide the scanned article, so it is lifted before
    // looking the code up.
    if (!text.isEmpty() && !a.filter().isEmpty())
        a.setFilter(QString());
    scanWith([&] {
        LignesGrid->setSelectedIndex(quantityColumn());
        // An empty scan, where the traits take it, is the article search's choice.
        const bool found = text.isEmpty()
                               ? hooks.pickArticle && hooks.pickArticle(QString::fromLatin1(traits_.searchCaller))
                               : gc::core::locateScannedArticle(a, text, traits_.barcodeScan);
        if (found)
            scanFound(l);
        return found;
    });
}

// Runs `addLine` and settles the barcode box afterwards; `addLine` returns whether the code led to
// an article. An exception it throws is reported here and goes no further.
void EntryScreen::scanWith(const std::function<bool()> &addLine)
{
    Dataset &l = lines();
    const bool activeAtStart = isActiveWindow();
    // However the scan ends, the next code goes to the box and never into a cell of the grid.
    // A scan refused on the way (the database said no, the server was away) leaves no half-filled
    // line; its refusal is told here, so that the keys are given back to the box once its message
    // is gone, whenever the window system hands the screen the keyboard again.
    bool found = false;
    try {
        HandlerGuard pause(LignesGrid->onColEnter);
        found = addLine();
    } catch (...) {
        // A refused scan counts as found, so that the box ends up empty instead of keeping the
        // code selected for correction.
        found = true;
        quietly([&] {
            if (l.isEditing())
                l.cancel();
        });
        if (const gc::ui::GridColumn *q = LignesGrid->columnByField(QString::fromLatin1(tbl::BonsLig::Quantite)))
            LignesGrid->setSelectedIndex(q->index());
        CODEBARRE->clear();
        gc::hooks::reportException(std::current_exception());
    }
    keysToBarcodeBox();
    // Only a message shown on the way took the keyboard from a screen that had it.
    if (!activeAtStart)
        boxAtActivation_ = false;
    // A code that found nothing stays in the box to be corrected, selected: the next code
    // scanned takes its place instead of being added to it.
    if (found)
        CODEBARRE->clear();
    else
        CODEBARRE->selectAll();
}

// Expects ARTICLES on the scanned article. The first scan makes a line of 1, the next ones add to
// it, so three scans of one article give a single line with quantity 3.
void EntryScreen::scanFound(Dataset &l)
{
    // The price rule rests while the line is filled; it is back however the scan ends.
    HandlerGuard price(F(l, tbl::BonsLig::Prix).onChange);
    const bool fresh = editLineOfCurrentArticle();
    fillLineFromArticle(true);
    // With this trait the filled line is stored before its quantity is written, then opened again;
    // the quantity goes in with the second post.
    if (traits_.scanPostsFilledLine) {
        CODEBARRE->clear();
        postLine();
        l.edit();
    }
    // Without "Colisage" a scan counts units, whatever the box says.
    if (Colis && Colis->isChecked() && userMayChange(gc::core::EntryValue::Packages)) {
        if (fresh)
            F(l, tbl::BonsLig::Colis).setAsMoney(Money::fromInt(1));
        else
            F(l, tbl::BonsLig::Quantite)
                .setAsMoney(M(l, tbl::BonsLig::Quantite)
                            + (M(l, tbl::Articles::Qpc) > Money() ? M(l, tbl::Articles::Qpc) : Money::fromInt(1)));
    } else {
        F(l, tbl::BonsLig::Quantite)
            .setAsMoney(fresh ? Money::fromInt(1) : M(l, tbl::BonsLig::Quantite) + Money::fromInt(1));
    }
    postLine();
    if (traits_.scanPostsFilledLine) {
        Field &q = F(l, tbl::BonsLig::Quantite);
        quietly([&] { q.onChange(q); });
    }
    discountGuard();
    LignesGrid->setSelectedIndex(quantityColumn());
}

void EntryScreen::LIG1Click()
{
    // A negative index means no column is selected; the one remembered before is then kept.
    column_ = LignesGrid->selectedIndex() >= 0 ? LignesGrid->selectedIndex() : column_;
    // The current line is stored before the new one is opened.
    postLine();
    lines().insert();
}

void EntryScreen::LIG2Click()
{
    // From the barcode box this button changes the quantity of the current line. The calculator
    // starts from the text passed here, not from the quantity on the line.
    if (CODEBARRE->hasFocus()) {
        if (!calculatorInto(tbl::BonsLig::Quantite, QString()))
            return;
        CODEBARRE->clear();
        CODEBARRE->setFocus();
        return;
    }
    if (!lines().isEmpty() && I(lines(), tbl::BonsLig::ArtId) > 0)
        chooseArticle();
}

void EntryScreen::LIG3Click()
{
    Dataset &l = lines();
    column_ = LignesGrid->selectedIndex();
    if (deleteLineAsked(l, tbl::Articles::Refer))
        refreshBalance();
}

void EntryScreen::LIG4Click()
{
    Dataset &l = lines();
    if (l.isEmpty() || !hooks.lastPrices)
        return;
    hooks.lastPrices(documentId(), int(I(l, tbl::BonsLig::ArtId)), headerInt(tbl::Bons::TiereId));
}

// The line is put in edit before the dialog because the dialog works on the same data source. The
// default copied from DESIGN1 is part of that edit, so refusing the dialog drops it too.
void EntryScreen::LIG6Click()
{
    Dataset &l = lines();
    if (l.isEmpty() || !hooks.designation)
        return;
    l.edit();
    if (T(l, tbl::BonsLig::Design2).isEmpty())
        F(l, tbl::BonsLig::Design2).setAsString(T(l, "DESIGN1"));
    if (hooks.designation(&linesSource()))
        postLine();
    else
        quietly([&] { l.cancel(); });
}

// Enters the free units that go with the current line on a line of their own, at price, cost and
// discount 0, then returns to the line it started from. It does nothing on a free-units line, so
// free units never earn more of them.
void EntryScreen::Action6Execute()
{
    Dataset &l = lines();
    Dataset &h = header();
    if (l.isEmpty() || I(l, tbl::BonsLig::ArtId) <= 0
        || gc::core::fromCode<gc::core::LineState>(I(l, tbl::BonsLig::St)) == gc::core::LineState::FreeUnits)
        return;
    // Stored first, so the quantity read below is the one the user has just typed.
    postLine();
    const Money ug = M(l, tbl::Articles::Ug);
    // UG is a percentage of the quantity, and the part below one unit is dropped: 25 units at 10
    // give 2.5, so 2 is proposed.
    const Money proposed = Money::fromInt((M(l, tbl::BonsLig::Quantite) * ug / Money::fromInt(100)).truncated());
    const std::optional<QString> answer =
        hooks.freeUnits ? hooks.freeUnits(ug.toShortString(), proposed.toShortString()) : std::nullopt;
    if (!answer)
        return;
    // Checked before anything changes: a refused text leaves the document as it was.
    std::optional<Money> free = numberText(*answer);
    // A number is whole when its raw value is a multiple of Scale, so 2 passes and 2.5 is refused.
    // Zero passes this test, a negative number doesn't.
    if (!free || free->raw() % Money::Scale != 0 || *free < Money()) {
        gc::hooks::showError(QStringLiteral("Le nombre d'unités gratuites doit être un nombre entier."));
        return;
    }
    // As the free units of a sold quantity: within the stock, or as far as the folder allows.
    const std::optional<Money> within = gc::core::freeUnitsWithinStock(data(), l, *free);
    if (!within)
        return;
    free = within;
    // Article and rate are copied now, because the step below makes another row current and they
    // could no longer be read from this one.
    const Value article = F(l, tbl::BonsLig::ArtId).value();
    const Value rate = F(l, tbl::BonsLig::Tva).value();
    const gc::db::Bookmark mark = l.bookmark();
    {
        HandlerGuard rule(F(l, tbl::BonsLig::Quantite).onChange);
        HandlerGuard pause(LignesGrid->onColEnter);
        // When a row is found it is overwritten, not added to: 2 free units entered first and 3
        // later leave 3.
        editRowOrInsert(l, rowOfLine(l, article.toInt(), true));
        F(l, tbl::BonsLig::ArtId).setValue(article);
        F(l, tbl::BonsLig::Tp).setValue(F(h, tbl::Bons::Tp).value());
        F(l, tbl::BonsLig::Av).setValue(F(h, tbl::Bons::Av).value());
        F(l, tbl::BonsLig::BonId).setValue(F(h, tbl::Bons::BonId).value());
        F(l, tbl::BonsLig::Tva).setValue(rate);
        F(l, tbl::BonsLig::Prix).setAsMoney(Money());
        F(l, tbl::BonsLig::Pmpa).setAsMoney(Money());
        F(l, tbl::BonsLig::Quantite).setAsMoney(*free);
        F(l, tbl::BonsLig::Rms).setAsMoney(Money());
        F(l, tbl::BonsLig::St).setAsInteger(code(gc::core::LineState::FreeUnits));
        postLine();
        l.gotoBookmark(mark);
        discountGuard();
        LignesGrid->setSelectedIndex(quantityColumn());
    }
}

// Either lock is enough: the user's right to change prices, or a read-only price column in the
// grid. A grid without a price column locks nothing by itself.
bool EntryScreen::priceLocked() const
{
    if (!userMayChange(gc::core::EntryValue::Price))
        return true;
    const gc::ui::GridColumn *price = LignesGrid->columnByField(tbl::BonsLig::Prix);
    return price && price->readOnly();
}

// False means the calculator was not offered: the value is locked or there is no line. True means
// it was, even if the user cancelled or typed something that isn't a number, so callers move the
// focus in those cases too.
bool EntryScreen::calculatorInto(const char *column, const std::optional<QString> &display)
{
    Dataset &l = lines();
    // A value the user may not type in its cell is not typed through the calculator either.
    if (const auto side = rightsSideOf(traits_.kind);
        side && gc::core::loginState().Rights.lockedLineFields(*side).contains(QLatin1String(column)))
        return false;
    if (qstrcmp(column, tbl::BonsLig::Prix) == 0 && priceLocked())
        return false;
    // Nothing to give a number to without a current line.
    if (l.isEmpty() && l.state() != gc::db::DatasetState::Insert)
        return false;
    const Money current = M(l, column);
    // `display` wins when given; otherwise the current value is shown if above zero, and "0" for
    // anything else.
    const QString shown = display ? *display : current > Money() ? current.toShortString() : QStringLiteral("0");
    const std::optional<QString> text = hooks.calculator ? hooks.calculator(shown) : std::nullopt;
    if (text) {
        const std::optional<Money> value = numberText(*text);
        if (!value) {
            gc::hooks::showError(QStringLiteral("« %1 » n'est pas un nombre.").arg(*text));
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
    const int refer = lineColumn(tbl::Articles::Refer).index(), design = lineColumn(tbl::Articles::Design).index();
    // After a price, a selection at or right of the designation goes back to it and one further
    // left stays. After a quantity, the order column leads to the reference and any other column
    // to the designation.
    if (priceSelection)
        LignesGrid->setSelectedIndex(sel >= design ? design : sel);
    else
        LignesGrid->setSelectedIndex(sel == lineColumn(tbl::BonsLig::Trie).index() ? refer : design);
    CODEBARRE->clear();
    column_ = LignesGrid->selectedIndex();
}

void EntryScreen::Action7Execute()
{
    if (traits_.kind != EntryKind::Purchase)
        return;
    // The box decides what is typed: packages when it is checked, units otherwise.
    if (calculatorInto(Colis->isChecked() ? "COLIS" : "QUANTITE"))
        CODEBARRE->setFocus();
}

void EntryScreen::Action9Execute()
{
    if (!traits_.calculatorKeys)
        return;
    calculatorOn(tbl::BonsLig::Quantite, false);
    // The next article is scanned at once, as at the counter.
    keysToBarcodeBox();
}

void EntryScreen::keysToBarcodeBox()
{
    if (!CODEBARRE || !CODEBARRE->isEnabled() || !CODEBARRE->isVisible())
        return;
    CODEBARRE->setFocus();
    // The window system gives the screen the keyboard back once a dialog (the calculator, the
    // party list) has gone, maybe only now: that activation leaves the keys in the box too.
    boxAtActivation_ = !isActiveWindow();
}

void EntryScreen::Action11Execute()
{
    if (traits_.calculatorKeys)
        calculatorOn(tbl::BonsLig::Prix, true);
}

// Also fits a screen where the benefit was never shown, as it simply puts everything in the hidden
// state. The boxes are unbound before they are cleared, so the clearing acts on boxes no longer
// tied to the header.
void EntryScreen::hideBenefit()
{
    benefitShown_ = false;
    for (gc::ui::DBEdit *box : {BENIFICE, BENIFICE2}) {
        if (!box)
            continue;
        box->bind(nullptr, QString());
        box->clear();
    }
    if (traits_.benefit) {
        if (traits_.benefitDesignWidth > 0)
            lineColumn(tbl::Articles::Design).setWidth(traits_.designWidth);
        lineColumn(tbl::BonsLig::Pmpa).setVisible(false);
    }
}

void EntryScreen::Action12Execute()
{
    if (!traits_.benefit || headerKind() <= gc::core::DocKind::Purchase)
        return;
    // The key works as a switch; the password is asked for showing the benefit only, not for
    // hiding it.
    if (benefitShown_) {
        hideBenefit();
        return;
    }
    if (!companyPasswordGiven(traits_.benefitPassword))
        return;
    benefitShown_ = true;
    BENIFICE->bind(&headerSource(), QStringLiteral("BENIFICE"));
    if (BENIFICE2)
        BENIFICE2->bind(&headerSource(), QStringLiteral("BENIFICE2"));
    if (traits_.benefitDesignWidth > 0) {
        lineColumn(tbl::Articles::Design).setWidth(traits_.benefitDesignWidth);
        lineColumn(tbl::BonsLig::Pmpa).setWidth(70);
    }
    lineColumn(tbl::BonsLig::Pmpa).setVisible(true);
}

void EntryScreen::stepQuantity(int delta)
{
    Dataset &l = lines();
    if (l.isEmpty())
        return;
    const Money q = M(l, tbl::BonsLig::Quantite);
    // A quantity of 0 may go up but not down, and a negative one is left alone both ways.
    if (delta > 0 ? q < Money() : q <= Money())
        return;
    Money step = Money::fromInt(1);
    // With 14 units and a carton of 12, plus gives 26 and minus gives 2.
    if (Colis && Colis->isChecked() && M(l, tbl::Articles::Qpc) > Money())
        step = M(l, tbl::Articles::Qpc); // one carton more or less, the loose units kept
    // A step down never goes below zero: 5 units with a carton of 12 stay 5, while 12 become 0.
    if (delta < 0 && q < step)
        return;
    if (!l.isEditing())
        l.edit();
    F(l, tbl::BonsLig::Quantite).setAsMoney(delta > 0 ? q + step : q - step);
    postLine();
}

void EntryScreen::LignesGridKeyPress(QChar key)
{
    if (traits_.stepKeys)
        quantityKey(key);
}

void EntryScreen::quantityKey(QChar key)
{
    if (key == QLatin1Char('+'))
        stepQuantity(1);
    else if (key == QLatin1Char('-'))
        stepQuantity(-1);
    // Emptied for any key, not just plus and minus, so a character typed in the grid doesn't end
    // up in front of the next code.
    CODEBARRE->clear();
}

void EntryScreen::LignesGridKeyDown(int key)
{
    const int c = LignesGrid->selectedIndex();
    // Kept on the packages, loose units or quantity; anything else comes back to the quantity.
    column_ = c >= lineColumn(tbl::BonsLig::Colis).index() && c <= quantityColumn() ? c : quantityColumn();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return;
    // Return commits the cell first, so that its value is part of the line posted below. Escape
    // skips the commit and the balance refresh, but a line still in edit is posted all the same.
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
    // A missing or null stock colours nothing; only a known negative one turns the text red.
    if (Field *f = ds.findField(QString::fromLatin1(stock)); f && !f->isNull() && f->asFloat() < 0)
        style.foreground = QColor(0xFF, 0x00, 0x00);
    // Tested last on purpose of order: a free-units line gets black text on its own background
    // even when the stock is negative.
    if (Field *st = ds.findField(tbl::BonsLig::St);
        st && gc::core::fromCode<gc::core::LineState>(st->asInteger()) == gc::core::LineState::FreeUnits) {
        style.foreground = QColor(0, 0, 0);
        style.background = QColor(247, 250, 241);
    }
}

} // namespace gc::documents
