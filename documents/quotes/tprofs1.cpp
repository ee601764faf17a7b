/*
 * Runs the quote entry screen on the current quote's header and lines. The price level is kept in
 * the header's CatId: it fills the price of a line taken from an article, is shown in RadioGroup2,
 * and changes either with a full repricing or on leaving the group. Repricing and the percentage
 * raise both walk the lines with the after-post handler muted, then reread lines and header and
 * put the header back in edit. The margin box is computed on demand from the costs stored in the
 * lines, and is hidden again when the screen is activated or closed.
 */
#include "documents/quotes/tprofs1.h"

#include "ui_tprofs1.h"

#include "core/data.h"
#include "core/rules/lineorder.h"
#include "core/rules/valueguard.h"
#include "core/schema/columns.h"
#include "documents/base/entrynames.h"
#include "documents/base/entrysteps.h"
#include "documents/base/rowreads.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace gc::documents {

namespace {

// Level 2 gives "PRIX2"; callers pass 1 to 4 only.
QByteArray priceColumn(int level) { return QStringLiteral("PRIX%1").arg(level).toLatin1(); }

} // namespace

const EntryTraits &TPROFS1::quoteTraits()
{
    // The lambda starts from the plain traits and changes a few of them, once, at the first call.
    static const EntryTraits traits = [] {
        EntryTraits t = plainEntryTraits(); // the quote's own price levels, below
        t.kind = EntryKind::Quote;
        t.formName = "PROFS1";
        t.caption = "DEVIS";
        t.searchCaller = "PROFS1";
        t.partyRole = gc::core::PartyRole::Customer;
        t.noPartyText = "VOUS DEVEZ D'ABORD SAISIR UN CLIENT";
        t.designWidth = 309;
        return t;
    }();
    return traits;
}

TPROFS1::TPROFS1(QWidget *parent) : SideEntryScreen(quoteTraits(), parent), ui(std::make_unique<Ui::TPROFS1>())
{
    setUpLayout(*ui);
    buildCommonControls(ui->mainLayout);
    SpinEdit1 = ui->SpinEdit1;
    AugmenterBtn = ui->AugmenterBtn;
    CODEBARRE->setVisible(false);
    // The label is found by its exact text, so another caption in the form would leave it showing
    // beside the hidden box.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QLatin1String("Code Barre :"))
            l->setVisible(false);
    BenificeGroup->setTitle(QStringLiteral("Benifice (F12)"));
    setUpSideControls({{tbl::Articles::Refer, 148},
                       {tbl::Articles::Design, 309},
                       {tbl::OthersLig::Colis, 50},
                       {tbl::OthersLig::Vrac, 50},
                       {tbl::OthersLig::Quantite, 65},
                       {tbl::OthersLig::Prix, 80},
                       {tbl::OthersLig::Rms, 40},
                       {"PRIX_HT", 80},
                       {"MONT_HT", 120},
                       {"TVA", 40}});
    LignesGrid->columnByField(QStringLiteral("PRIX_HT"))->setTitle(QStringLiteral("PRIX_Remisé"));

    RadioGroup2->setVisible(true);
    // The actions run inside guarded(), as do the handlers below.
    RadioGroup2->onClick = [this](gc::ui::DBRadioGroup &) { guarded([this] { reprice(); }); };
    gc::ui::setClickHandler(LIG6, [this] { guarded([this] { designation(); }); });
    gc::ui::setClickHandler(AugmenterBtn, [this] { guarded([this] { raisePrices(); }); });
    addKey(QKeyCombination(Qt::Key_F12), [this] { guarded([this] { marginBox(); }); });
    hideMargin();
    if (gc::core::hasData1())
        loadPriceLevels();
}

TPROFS1::~TPROFS1() = default;

void TPROFS1::loadPriceLevels()
{
    // The click handler is muted while the captions are replaced, so that filling the group cannot
    // set off a repricing.
    HandlerGuard quiet(RadioGroup2->onClick);
    RadioGroup2->setItems(priceCaptions());
}

void TPROFS1::showPriceLevel(int cat)
{
    HandlerGuard quiet(RadioGroup2->onClick);
    // Levels count from 1 and radio items from 0: level 3 selects item 2. Anything outside 1 to 4
    // selects none.
    RadioGroup2->setItemIndex(cat >= 1 && cat <= 4 ? cat - 1 : -1);
}

void TPROFS1::activated()
{
    // The screen is made before the folder is open: the captions are read again here.
    loadPriceLevels();
    hideMargin();
    showPriceLevel(headerInt(tbl::Others::CatId));
}

void TPROFS1::partyChosen()
{
    const Dataset &tiers = data().TIERS;
    // With no party row to read, 0 is passed and no level is selected.
    showPriceLevel(tiers.active() && !tiers.isEmpty() ? int(I(tiers, tbl::Others::CatId)) : 0);
}

void TPROFS1::fillFromArticle(bool)
{
    const Dataset &a = data().ARTICLES;
    Dataset &l = lines();
    const int cat = headerInt(tbl::Others::CatId);
    // Without a valid level the line's price is left as it is.
    if (cat >= 1 && cat <= 4)
        F(l, tbl::OthersLig::Prix).setAsMoney(M(a, priceColumn(cat).constData()));
    // The cost is copied into the line, and marginBox reads it from there, not from the article.
    F(l, tbl::OthersLig::Pmpa).setAsMoney(M(a, tbl::Articles::Pmpa));
    F(l, tbl::OthersLig::St).setValue(F(a, tbl::Articles::St).value());
}

// Changes the level of the quote and the price of its lines together, after a confirmation. Item
// 1, for instance, stores level 2 in the header and takes the prices from PRIX2.
void TPROFS1::reprice()
{
    const int item = RadioGroup2->itemIndex();
    if (item < 0 || item > 3 || !hasLines())
        return;
    static const char *const questions[] = {"Voulez vous appliquer le Prix de Gros à tous les Articles ?",
                                            "Voulez vous appliquer le Prix demis Gros à tous les Articles ?",
                                            "Voulez vous appliquer le Prix de Détails à tous les Articles ?",
                                            "Voulez vous appliquer le Prix SUP à tous les Articles ?"};
    if (!gc::hooks::askOverwrite(QString::fromUtf8(questions[item])))
        return;
    Dataset &l = lines();
    Dataset &a = data().ARTICLES;
    Dataset &h = header();
    const QByteArray column = priceColumn(item + 1);
    // The document's level first: the lines take its prices.
    if (!h.isEditing())
        h.edit();
    F(h, tbl::Others::CatId).setAsInteger(item + 1);
    h.post();
    // An article the level gives no price keeps its line's price, and is named.
    QStringList unpriced;
    {
        // Muted, the after-post handler does not run for each line; one refresh after the loop
        // replaces it.
        HandlerGuard quiet(l.afterPost);
        // A line still being edited is posted before the cursor moves to the first one.
        postLine();
        l.first();
        while (!l.eof()) {
            // A line whose article is not found keeps its price and is not listed among the
            // unpriced.
            if (a.locate(tbl::OthersLig::ArtId, Value(I(l, tbl::OthersLig::ArtId)))) {
                const Money price = M(a, column.constData());
                if (price.isZero()) {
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
    quietly([&] { h.refreshRecord(); });
    refreshQuietly(l);
    // The post above ended the header's edit, so it is opened again for the user to go on.
    quietly([&] { h.edit(); });
    if (!unpriced.isEmpty())
        gc::hooks::showNotice(gc::core::unpricedLevelText(RadioGroup2->items().value(item), unpriced));
}

// Stores the level selected without touching the lines' prices. With no item selected, index -1 is
// stored as level 0.
void TPROFS1::priceLevelLeft()
{
    Dataset &h = header();
    if (!editCurrentRow(h))
        return;
    F(h, tbl::Others::CatId).setAsInteger(RadioGroup2->itemIndex() + 1);
    h.post();
}

// Does nothing unless a designation hook is installed; afterwards the line is reread to show what
// was changed.
void TPROFS1::designation()
{
    Dataset &l = lines();
    if (!hasLines() || !hooks.designation)
        return;
    LIG6Click();
    quietly([&] { l.refreshRecord(); });
}

void TPROFS1::raisePrices()
{
    bool ok = false;
    const int n = SpinEdit1->cleanText().trimmed().toInt(&ok);
    // Only whole percentages from 1 to 99 are taken.
    if (!ok || n <= 0 || n >= 100 || !hasLines())
        return;
    // A price only "Prix de vente" changes: the lines keep their listed prices.
    if (!userMayChange(gc::core::EntryValue::Price)) {
        gc::hooks::showError(gc::core::priceRefusedText());
        return;
    }
    Dataset &l = lines();
    Dataset &h = header();
    // With n = 15 the factor is 1.15, and a price of 200 becomes 230. It applies to the current
    // price, so raises compound: 10 twice turns 200 into 220, then 242.
    const Money factor = Money::fromInt(100 + n) / 100;
    {
        HandlerGuard quiet(l.afterPost);
        postLine();
        l.first();
        while (!l.eof()) {
            l.edit();
            F(l, tbl::OthersLig::Prix).setAsMoney(M(l, tbl::OthersLig::Prix) * factor);
            postLine();
            l.next();
        }
    }
    refreshQuietly(l);
    quietly([&] { h.refreshRecord(); });
    quietly([&] { h.edit(); });
}

void TPROFS1::hideMargin()
{
    marginShown_ = false;
    BENIFICE->clear();
    BENIFICE2->clear();
}

// The margin of the quote at its lines' costs: the amount before tax less the cost, in DA and
// as a share of the cost.
void TPROFS1::marginBox()
{
    // A second F12 hides the margin, and no password is asked for that.
    if (marginShown_) {
        hideMargin();
        return;
    }
    if (!companyPasswordGiven("PASSE"))
        return;
    Dataset &l = lines();
    Money amount, cost;
    const Field &qty = F(l, tbl::OthersLig::Quantite), &pmpa = F(l, tbl::OthersLig::Pmpa),
                &av = F(l, tbl::OthersLig::Av), &ht = F(l, "MONT_HT");
    for (int r = 0; r < l.recordCount(); ++r) {
        // A line with no sign stored counts as positive.
        const std::int64_t sign = l.valueAt(r, av).isNull() ? 1 : l.valueAt(r, av).toInt();
        cost += l.valueAt(r, qty).toMoney() * l.valueAt(r, pmpa).toMoney() * sign;
        amount += l.valueAt(r, ht).toMoney();
    }
    const Money margin = amount - cost;
    BENIFICE->setText(margin.format(gc::kAmountMask));
    // An amount of 1200 against a cost of 1000 gives a margin of 200 and "20.00"; with a cost of
    // zero the share stays blank, which avoids the division.
    BENIFICE2->setText(cost.isZero() ? QString() : (margin * Money::fromInt(100) / cost).format(u"##0.00"));
    marginShown_ = true;
}

// The lines are first sorted by the chosen order, so that numberLines() numbers them in that
// sequence.
void TPROFS1::orderLinesAtValidation()
{
    Dataset &l = lines();
    const gc::core::LineOrder order = gc::core::lineOrder(data());
    l.setIndexFieldNames(gc::core::lineOrderIndex(order));
    numberLines();
    // Lines sorted by a rule are then shown by their TRIE number, while lines in entry order go by
    // LIG_ID.
    l.setIndexFieldNames(order != gc::core::LineOrder::Entered ? QStringLiteral("TRIE") : QStringLiteral("LIG_ID"));
    refreshQuietly(l);
}

bool TPROFS1::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it still goes on to the base class.
    if (watched == RadioGroup2 && event->type() == QEvent::FocusOut)
        guarded([this] { priceLevelLeft(); });
    return SideEntryScreen::eventFilter(watched, event);
}

} // namespace gc::documents
