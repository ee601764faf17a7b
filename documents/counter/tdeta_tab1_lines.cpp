// The counter window's ticket lines: their grid, a line filled from its article (the base scans
// and picks it), the line buttons and keys, the quantity and price through the calculator, the
// price level and the discount (the profit view of F12 is the base's benefit view).
#include "documents/counter/tdeta_tab1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/valueguard.h"
#include "core/schema/columns.h"
#include "documents/base/entrynames.h"
#include "documents/base/gridcolumns.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QKeyEvent>
#include <algorithm>

namespace gc::documents {

// Fills, edits, reprices and deletes the lines of the ticket being entered. An article arrives by
// scan in barcode entry or by pick in free entry, and fillLineFromArticle then copies its rates
// and price to the current line. Adding, picking, deleting and repricing pass through ticketAtHand
// first, because the list may have moved to another ticket. A price level or a header discount is
// carried to the whole ticket by rewriteLines, which silences the after-post handler, and the
// header record is read again afterwards.
void TDETA_TAB1::setUpLineGrid()
{
    // The order matters: number 0, designation 1, quantity 2. The constant kQuantityColumn in
    // tdeta_tab1.cpp is fixed at 2, so a column inserted before the quantity must change it too.
    setColumnsWithTitles(*LignesGrid, {{tbl::BonsLig::Trie, "N°"},
                                       {tbl::Articles::Design, "Désignation"},
                                       {tbl::BonsLig::Quantite, "Quantité"},
                                       {tbl::BonsLig::Prix, "Prix Unit"},
                                       {tbl::BonsLig::Rms, "Rms"},
                                       {"PRIX_TTC", "Prix remisé"},
                                       {"Mont_TTC", "Montant"},
                                       {tbl::BonsLig::Pmpa}});
    // This leaves the quantity, the unit price and Rms as the columns that can be typed in once
    // the grid is unlocked.
    for (const char *field : {tbl::BonsLig::Trie, tbl::Articles::Design, "PRIX_TTC", "Mont_TTC", tbl::BonsLig::Pmpa})
        LignesGrid->columnByField(QString::fromLatin1(field))->setReadOnly(true);
    // The amounts as wide as what they show, the designation the rest.
    for (const char *field : {tbl::BonsLig::Quantite, tbl::BonsLig::Prix, tbl::BonsLig::Rms, "PRIX_TTC", "Mont_TTC"})
        LignesGrid->columnByField(QString::fromLatin1(field))->setFitsContent(true);
    costColumn().setVisible(false);
    LignesGrid->setOptions(gc::ui::consultationOptions());
    LignesGrid->setReadOnly(true);
    LignesGrid->onEditButtonClick = [this](gc::ui::DataGrid &) { guarded([this] { LignesGridEditButtonClick(); }); };
    LignesGrid->onKeyPress = [this](gc::ui::DataGrid &, QKeyEvent &e, bool &handled) {
        // Nothing typed in the grid goes to a ticket other than the one being entered.
        if (entering() && !ticketAtHand()) {
            // Marked as handled with nothing done, so the key is swallowed.
            handled = true;
            return;
        }
        // In free entry the signs are ordinary typing and reach the cell.
        if (entryMode() == 1 && (e.text() == QLatin1String("+") || e.text() == QLatin1String("-"))) {
            handled = true;
            guarded([&] { CodeBarreKeyPress(e.text().at(0)); });
            return;
        }
        if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter || e.key() == Qt::Key_Escape) {
            handled = true;
            guarded([&] { LignesGridKeyDown(e.key()); });
        }
    };
}

// ---- Lines ----

void TDETA_TAB1::fillLineFromArticle(bool scanned)
{
    const Dataset &a = data().ARTICLES;
    Dataset &l = lines();
    fillLineHead(scanned, Value(code(sign_)));
    F(l, tbl::BonsLig::Tva).setValue(F(a, tbl::Articles::Tva).value());
    fillLineCost();
    F(l, tbl::BonsLig::St).setValue(F(a, tbl::Articles::St).value());
    const int wholesale = company().wholesalePrice();
    // The wholesale price goes in first and a selected level replaces it: with wholesale 4 and
    // level 2 the line ends with PRIX2. With no level selected PRIX4 stays.
    if (wholesale >= 1 && wholesale <= 4)
        F(l, tbl::BonsLig::Prix).setAsMoney(M(a, QStringLiteral("PRIX%1").arg(wholesale).toLatin1().constData()));
    if (const int lv = level(); lv > 0)
        F(l, tbl::BonsLig::Prix).setAsMoney(M(a, QStringLiteral("PRIX%1").arg(lv).toLatin1().constData()));
}

void TDETA_TAB1::scanCode(const QString &text)
{
    // The mode is tested first, so in free entry the datasets are not even repositioned.
    if (entryMode() == 1 && ticketAtHand())
        scan(text);
}

void TDETA_TAB1::pickArticle()
{
    if (ticketAtHand())
        pickLineArticle();
}

void TDETA_TAB1::afterArticleChoice(bool chosen)
{
    if (chosen)
        LignesGrid->setSelectedIndex(lineColumn(tbl::BonsLig::Quantite));
    postLine();
    CodeBarre->clear();
}

void TDETA_TAB1::LignesGridEditButtonClick()
{
    if (entryMode() == 2)
        pickArticle();
}

void TDETA_TAB1::LignesGridColEnter()
{
    Dataset &l = lines();
    // Only a line without an article opens the pick; the designation of a filled line can be
    // crossed freely.
    if (entryMode() == 2 && LignesGrid->selectedIndex() == lineColumn(tbl::Articles::Design)
        && I(l, tbl::BonsLig::ArtId) == 0)
        pickArticle();
}

void TDETA_TAB1::LIG1Click()
{
    if (!ticketAtHand())
        return;
    Dataset &l = lines();
    // The line in progress is posted before another is inserted.
    postLine();
    l.insert();
    // On the designation column, LignesGridColEnter offers the pick for a line that has no article
    // yet.
    if (entryMode() == 2)
        LignesGrid->setSelectedIndex(lineColumn(tbl::Articles::Design));
}

void TDETA_TAB1::LIG2Click()
{
    gc::core::TData1 &d = data();
    Dataset &s = d.SOCIETE;
    // The stored value itself is kept, not entryMode(), which folds everything into 1 or 2; what
    // is put back is exactly what was there.
    const int former = company().counterEntryMode();
    auto setMode = [&](int mode) {
        // With the settings row closed or absent, the mode is neither changed nor restored.
        if (!s.active() || s.isEmpty())
            return;
        if (!s.isEditing())
            s.edit();
        F(s, "NCP").setAsInteger(mode);
        s.post();
    };
    // The pick of free entry, whatever the mode; the mode comes back after.
    setMode(2);
    // Restores on every way out of the method, including an exception from the pick.
    const gc::db::RestoreOnExit back([&] { quietly([&] { setMode(former); }); });
    pickArticle();
}

void TDETA_TAB1::LIG3Click()
{
    if (!ticketAtHand())
        return;
    // The header record is read again only after a real deletion; a declined question leaves it as
    // it was.
    if (deleteLineAsked(lines(), tbl::Articles::Design))
        quietly([this] { header().refreshRecord(); });
}

void TDETA_TAB1::QTClick()
{
    if (!ticketAtHand())
        return;
    calculatorInto(tbl::BonsLig::Quantite);
    const int sel = LignesGrid->selectedIndex();
    // The selection never ends beyond the quantity: from the designation at 1 it moves to 2, and
    // from Rms at 4 it comes back to 2.
    LignesGrid->setSelectedIndex(std::min(sel + 1, lineColumn(tbl::BonsLig::Quantite)));
    CodeBarre->clear();
    LignesGrid->setFocus();
    if (CodeBarre->isEnabled())
        CodeBarre->setFocus();
}

void TDETA_TAB1::PRIXClick()
{
    if (priceLocked() || !ticketAtHand())
        return;
    calculatorInto(tbl::BonsLig::Prix);
    const int sel = LignesGrid->selectedIndex();
    // From the unit price at 3 the selection returns to the quantity at 2, while at 0 or 1 it does
    // not move. The focus then stays in the grid, unlike after QTClick.
    if (sel > lineColumn(tbl::Articles::Design))
        LignesGrid->setSelectedIndex(std::min(sel + 1, lineColumn(tbl::BonsLig::Quantite)));
    CodeBarre->clear();
    LignesGrid->setFocus();
}

void TDETA_TAB1::CodeBarreKeyPress(QChar key)
{
    if (entryMode() == 1 && ticketAtHand())
        quantityKey(key);
}

void TDETA_TAB1::CodeBarreKeyDown(int key)
{
    // Tab leaves the typed code unscanned: it selects the quantity column and empties the box.
    if (key == Qt::Key_Tab) {
        LignesGrid->setSelectedIndex(lineColumn(tbl::BonsLig::Quantite));
        CodeBarre->clear();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        scanCode(CodeBarre->text());
}

void TDETA_TAB1::HEUREKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    postLine();
    CodeBarre->clear();
    LignesGrid->setFocus();
    if (CodeBarre->isEnabled())
        CodeBarre->setFocus();
}

void TDETA_TAB1::LignesGridKeyDown(int key)
{
    // Enter commits the cell editor first, so that postLine sees the typed value. From the
    // quantity column onwards it goes to the next line's quantity; on the designation it only
    // posts. Escape skips this block.
    if (key != Qt::Key_Escape) {
        LignesGrid->commitEdit();
        if (LignesGrid->selectedIndex() >= lineColumn(tbl::BonsLig::Quantite)) {
            postLine();
            Dataset &l = lines();
            if (!l.eof())
                l.next();
            LignesGrid->setSelectedIndex(lineColumn(tbl::BonsLig::Quantite));
        }
    }
    postLine();
    CodeBarre->clear();
    LignesGrid->setFocus();
}

// ---- Price level, discount, profit ----

void TDETA_TAB1::RadioGroup2Click()
{
    Dataset &h = header();
    Dataset &l = lines();
    if (!ticketAtHand() || h.isEmpty())
        return;
    const int lv = level();
    // The level is stored on the ticket before the question is asked, so refusing to reprice the
    // existing lines still keeps the chosen level.
    if (!h.isEditing())
        h.edit();
    F(h, tbl::Bons::CatId).setAsInteger(lv);
    h.post();
    // A line begun without an article is dropped, so a ticket holding nothing else counts as empty
    // below and no question is asked.
    if (l.state() == gc::db::DatasetState::Insert && I(l, tbl::BonsLig::ArtId) == 0)
        l.cancel();
    if (l.isEmpty() || lv == 0)
        return;
    if (!gc::hooks::askOverwrite(QStringLiteral("Voulez vous appliquer le ") + RadioGroup2->items().value(lv - 1)
                                 + QStringLiteral(" pour ce bon ?")))
        return;
    // Level 3 gives "PRIX3". The bytes are held in a named variable because the lambda uses their
    // pointer for each line.
    const QByteArray column = QStringLiteral("PRIX%1").arg(lv).toLatin1();
    // An article the level gives no price keeps its line's price, and is named.
    QStringList unpriced;
    rewriteLines([&] {
        // Leaves the lambda only: a line in another state, or whose article is not found, keeps
        // its price and the walk goes on.
        if (gc::core::fromCode<gc::core::LineState>(I(l, tbl::BonsLig::St)) != gc::core::LineState::Ordinary
            || !data().ARTICLES.locate(tbl::Articles::ArtId, F(l, tbl::BonsLig::ArtId).value()))
            return;
        const Money price = M(data().ARTICLES, column.constData());
        if (price.isZero())
            unpriced << T(l, tbl::Articles::Design);
        else
            F(l, tbl::BonsLig::Prix).setAsMoney(price);
    });
    h.edit();
    F(h, tbl::Bons::CatId).setAsInteger(lv);
    h.post();
    quietly([&] { h.refreshRecord(); });
    if (!unpriced.isEmpty())
        gc::hooks::showNotice(gc::core::unpricedLevelText(RadioGroup2->items().value(lv - 1), unpriced));
}

void TDETA_TAB1::RadioGroup2Exit()
{
    Dataset &h = header();
    if (!entering() || !h.active() || h.isEmpty())
        return;
    if (!h.isEditing())
        h.edit();
    // Only the header's level is written on leaving the group; the lines keep their prices.
    F(h, tbl::Bons::CatId).setAsInteger(level());
    h.post();
}

void TDETA_TAB1::ESCExit()
{
    Dataset &h = header();
    Dataset &l = lines();
    if (!ticketAtHand() || h.isEmpty())
        return;
    // Posted first, so that Esc below holds the discount just typed.
    postHeader();
    if (l.state() == gc::db::DatasetState::Insert && I(l, tbl::BonsLig::ArtId) == 0)
        l.cancel();
    const Money esc = M(h, tbl::Bons::Esc);
    // Each line's own Rms is overwritten, one entered by hand included.
    rewriteLines([&] { F(l, tbl::BonsLig::Rms).setAsMoney(esc); });
    h.edit();
    // The handler silenced during the rewriting runs here once for the whole ticket, with the
    // header already in edit.
    if (!l.isEmpty() && l.afterPost)
        l.afterPost(l);
    postHeader();
    quietly([&] { h.refreshRecord(); });
}

void TDETA_TAB1::rewriteLines(const std::function<void()> &write)
{
    Dataset &l = lines();
    // The handler rests until the method returns, so ten lines do not trigger it ten times; the
    // caller does the closing update.
    HandlerGuard afterPost(l.afterPost);
    l.first();
    while (!l.eof()) {
        // `write` acts on the current line and must not move the dataset, since this loop does the
        // moving.
        quietly([&] {
            l.edit();
            write();
            if (!l.post())
                l.cancel();
        });
        // Catches a line left in edit when the block above was cut short by an error, so one
        // refused line does not stop the others.
        quietly([&] {
            if (l.isEditing())
                l.cancel();
        });
        l.next();
    }
}

} // namespace gc::documents
