// The entry screen's party and header: the party list and what choosing a party sets (price
// level, discount, due date, balances), the price levels and their repricing, the document
// discount and the header boxes' exits.

#include "documents/base/entryscreen.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/valueguard.h"
#include "core/schema/columns.h"
#include "documents/base/doclist.h"
#include "documents/base/entrynames.h"
#include "documents/base/entrysteps.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QCheckBox>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <functional>

namespace gc::documents {

void EntryScreen::showPartyBalance()
{
    const int party = headerInt(tbl::Bons::TiereId);
    if (party <= 0) {
        TRSolde->setText(balanceText(Money())); // no party yet: nothing owed before
        return;
    }
    Dataset &tiers = data().TIERS;
    Money balance;
    quietly([&] {
        if (tiers.active() && tiers.locate(tbl::Tiers::TiereId, Value(party)))
            balance = M(tiers, "SOLDES");
    });
    TRSolde->setText(balanceText(balance));
}

namespace {

// Runs `f` each time `w` changes size.
class OnResize : public QObject {
public:
    OnResize(QWidget *w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            f_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> f_;
};

} // namespace

// The header's amounts in the one money format, right-aligned, each box as wide as its amount;
// the sub-total captions as wide as what they show (within reason), read from their start; the
// party's name and address in the room the amounts leave.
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
            if (f->displayFormat().isEmpty() && !e->property("amountMask").toBool()) {
                e->setProperty("amountMask", true);
                e->setDisplayMask(gc::kAmountMask.toString());
            }
            // An amount is never cut: its box holds at least "999,999.99" and grows with it. It
            // grows no wider than a 13-digit amount needs (unless its own is longer), beside its
            // caption: the room left goes to the party's name.
            if (!e->property("fitsAmount").toBool()) {
                e->setProperty("fitsAmount", true);
                if (QLayout *l = e->parentWidget() ? e->parentWidget()->layout() : nullptr)
                    l->setAlignment(e, Qt::AlignLeft | Qt::AlignVCenter);
                auto fitAmount = [this, e] {
                    const QFontMetrics fm = e->fontMetrics();
                    const int least = fm.horizontalAdvance(QStringLiteral("999,999.99")) + 16;
                    const int width = std::max(fm.horizontalAdvance(e->text()) + 16, least);
                    const int widest =
                        std::max(fm.horizontalAdvance(QStringLiteral("9,999,999,999,999.99")) + 16, width);
                    // The same width (most changes of an amount): the names keep their room.
                    if (width == e->minimumWidth() && widest == e->maximumWidth())
                        return;
                    e->setMaximumWidth(widest);
                    e->setMinimumWidth(width);
                    fitPartyBoxes();
                };
                connect(e, &QLineEdit::textChanged, e, fitAmount);
                fitAmount();
            }
        }
        // A date whole too.
        if (e->kind() == gc::ui::DBEdit::Kind::Date)
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16);
        const bool partyName = name == QLatin1String("SOCIETE") || name == QLatin1String("ADRESSE");
        if ((!partyName && !name.startsWith(QLatin1String("SUB_LABEL"))) || e->property("fitsText").toBool())
            continue;
        e->setProperty("fitsText", true);
        if (partyName) {
            // The whole name where the box cuts it.
            auto tell = [this, e] {
                e->setToolTip(e->text());
                fitPartyBoxes();
            };
            connect(e, &QLineEdit::textChanged, e, tell);
            tell();
            continue;
        }
        auto fit = [e] {
            const QFontMetrics fm = e->fontMetrics();
            const int text = fm.horizontalAdvance(e->text()) + 16;
            e->setMinimumWidth(std::clamp(text, fm.averageCharWidth() * 12, fm.averageCharWidth() * 24));
        };
        connect(e, &QLineEdit::textChanged, e, fit);
        fit();
    }
    if (auto *panel = findChild<QWidget *>(QStringLiteral("HeaderPanel"));
        panel && !panel->property("fitsParty").toBool()) {
        panel->setProperty("fitsParty", true);
        new OnResize(panel, [this] { fitPartyBoxes(); });
    }
}

// The party's name, then its address, take the room the header's other boxes leave: each keeps
// a readable start, the name grows to its whole text before the address grows; the amounts and
// the window's width stay as they are.
void EntryScreen::fitPartyBoxes()
{
    static bool fitting = false;
    auto *panel = findChild<QWidget *>(QStringLiteral("HeaderPanel"));
    if (fitting || !panel || !panel->layout())
        return;
    QList<gc::ui::DBEdit *> boxes;
    for (const char *field : {"SOCIETE", "ADRESSE"})
        for (gc::ui::DBEdit *e : panel->findChildren<gc::ui::DBEdit *>())
            if (e->link().dataSource() == &headerSource() && e->link().fieldName() == QLatin1String(field))
                boxes << e;
    if (boxes.isEmpty())
        return;
    fitting = true;
    const auto done = qScopeGuard([] { fitting = false; });
    auto floorOf = [](gc::ui::DBEdit *e) {
        const QFontMetrics fm = e->fontMetrics();
        return e->link().fieldName() == QLatin1String("SOCIETE")
                   ? fm.horizontalAdvance(QString(20, QLatin1Char('N'))) + 16
                   : fm.averageCharWidth() * 12 + 16;
    };
    for (gc::ui::DBEdit *e : boxes)
        e->setMinimumWidth(floorOf(e));
    QLayout *layout = panel->layout();
    for (gc::ui::DBEdit *e : boxes) {
        const int want = e->fontMetrics().horizontalAdvance(e->text()) + 16;
        if (want <= e->minimumWidth())
            continue;
        e->setMinimumWidth(want);
        layout->invalidate();
        // What the header needs beyond its width is taken back from this box.
        const int excess = layout->minimumSize().width() - panel->width();
        if (excess > 0) {
            e->setMinimumWidth(std::max(floorOf(e), want - excess));
            layout->invalidate();
        }
    }
}

// The four price levels captioned by the company record, the document's level selected without
// repricing.
void EntryScreen::setUpPriceLevels()
{
    if (!traits_.priceLevels || headerKind() <= gc::core::DocKind::Purchase)
        return;
    pmpa->setEnabled(isAdministrator());
    HandlerGuard quiet(RadioGroup2->onClick);
    RadioGroup2->setItems(priceCaptions());
    const int cat = headerInt(tbl::Bons::CatId);
    RadioGroup2->setItemIndex(cat >= 1 && cat <= 4 ? cat - 1 : -1);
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
        tiers.locate(tbl::Tiers::TiereId, Value(headerInt(tbl::Bons::TiereId)));
    d.CurrentTR = traits_.partyRole;
    if (hooks.pickParty && hooks.pickParty()) {
        Dataset &h = header();
        if (!h.isEditing())
            h.edit();
        F(h, tbl::Bons::TiereId).setAsInteger(I(tiers, tbl::Tiers::TiereId));
        F(h, tbl::Bons::CatId).setAsInteger(I(tiers, tbl::Tiers::CatId));
        h.post();
        quietly([&] { h.refreshRecord(); });
    }
}

void EntryScreen::TRFindClick()
{
    if (partyListOpen())
        return;
    const auto open = partyListScope();
    gc::core::TData1 &d = data();
    Dataset &tiers = d.TIERS;
    tiers.setIndexFieldNames(QStringLiteral("Societe"));
    if (hasParty())
        tiers.locate(tbl::Tiers::TiereId, Value(headerInt(tbl::Bons::TiereId)));
    d.CurrentTR = traits_.partyRole;
    quietly([&] { tiers.refresh(); });
    const bool chosen = hooks.pickParty && hooks.pickParty();
    if (chosen)
        afterPartyChosen();
    LignesGrid->setFocus();
    selectRemembered();
    // The party chosen, the first article is scanned at once.
    if (chosen)
        keysToBarcodeBox();
}

void EntryScreen::afterPartyChosen()
{
    Dataset &h = header();
    const Dataset &tiers = data().TIERS;
    h.edit();
    F(h, tbl::Bons::TiereId).setAsInteger(I(tiers, tbl::Tiers::TiereId));
    if (traits_.kind == EntryKind::Purchase) {
        F(h, tbl::Bons::CatId).setAsInteger(0);
        h.post();
        h.edit();
    } else {
        const int cat = int(I(h, tbl::Bons::CatId));
        const int partyCat = int(I(tiers, tbl::Tiers::CatId));
        if (cat > 0 && cat != partyCat) {
            if (gc::hooks::askOverwrite(QStringLiteral("ATTENTION ce client appartient à une autre catégorie de prix\r"
                                                       "Voulez vous l'appliquer ?"))) {
                F(h, tbl::Bons::CatId).setAsInteger(partyCat);
                h.post();
                h.edit();
                if (gc::core::fromCode<gc::core::PaymentMode>(I(h, tbl::Bons::RegId))
                    == gc::core::PaymentMode::OnCredit)
                    F(h, tbl::Bons::Echeance).setValue(F(h, tbl::Tiers::Techeance).value());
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
            F(h, tbl::Bons::CatId).setAsInteger(partyCat);
        }
        if (!h.isEditing())
            h.edit();
        h.post();
        quietly([&] { h.refreshRecord(); });
        h.edit();
        if (traits_.priceLevels) {
            {
                HandlerGuard quiet(RadioGroup2->onClick);
                const int c = int(I(h, tbl::Bons::CatId));
                RadioGroup2->setItemIndex(c >= 1 && c <= 4 ? c - 1 : -1);
            }
            RadioGroup2Click();
        }
    }
    const Money partyDiscount = M(tiers, tbl::Tiers::Rms);
    if (M(h, tbl::Bons::Esc) != partyDiscount) {
        if (gc::hooks::askOverwrite(QStringLiteral("ATTENTION Une remise de ") + partyDiscount.toShortString()
                                    + QStringLiteral("% est associée à ce partenaire\rVoulez vous l'appliquer ?"))) {
            if (!h.isEditing())
                h.edit();
            F(h, tbl::Bons::Esc).setAsMoney(partyDiscount);
            h.post();
            applyDocumentDiscount();
        }
    }
    if (gc::core::fromCode<gc::core::PaymentMode>(headerInt(tbl::Bons::RegId)) == gc::core::PaymentMode::OnCredit) {
        if (!h.isEditing())
            h.edit();
        F(h, tbl::Bons::Echeance).setValue(F(tiers, tbl::Tiers::Techeance).value());
        h.post();
    }
    postHeader();
    showPartyBalance();
    refreshBalance();
}

void EntryScreen::RadioGroup2Click()
{
    if (!traits_.priceLevels || headerKind() <= gc::core::DocKind::Purchase)
        return;
    pmpa->setChecked(false);
    applyPriceLevel(false);
}

void EntryScreen::pmpaClick()
{
    if (!traits_.priceLevels || headerKind() < gc::core::DocKind::Sale)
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
    F(h, tbl::Bons::CatId).setAsInteger(item + 1);
    h.post();
    h.edit();
    // The grid's new empty row (it opens one on an empty document) is no line to reprice.
    if (l.state() == gc::db::DatasetState::Insert && I(l, tbl::BonsLig::ArtId) == 0)
        l.cancel();
    if (l.isEmpty())
        return;
    quietly([&] { l.refresh(); });
    if (item < 0) {
        if (!gc::hooks::askOverwrite(QStringLiteral("Voulez vous appliquer le Prix d'Achat pour ce bon ?")))
            return;
    } else {
        const QString caption = company().priceCaption(item + 1).trimmed();
        if (!gc::hooks::askOverwrite(QStringLiteral("Voulez vous appliquer le ") + caption
                                     + QStringLiteral(" pour ce bon ?")))
            return;
    }
    const QByteArray priceColumn = QStringLiteral("PRIX%1").arg(item + 1).toLatin1();
    const bool byArticle = item >= 0 && traits_.kind == EntryKind::Sale && company().priceMode() != 0;
    // An article the level gives no price keeps its line's price, and is named.
    QStringList unpriced;
    const auto reprice = [&](Money price) {
        if (price.isZero()) {
            unpriced << T(l, tbl::Articles::Design);
            return;
        }
        l.edit();
        F(l, tbl::BonsLig::Prix).setAsMoney(price);
        postLine();
    };
    {
        HandlerGuard quiet(l.afterPost);
        l.first();
        while (!l.eof()) {
            const gc::core::LineState st = gc::core::fromCode<gc::core::LineState>(I(l, tbl::BonsLig::St));
            if (byArticle) {
                // Free-unit lines stay free whatever the price level.
                if (st != gc::core::LineState::FreeUnits
                    && data().ARTICLES.locate(tbl::Articles::ArtId, Value(I(l, tbl::BonsLig::ArtId))))
                    reprice(M(data().ARTICLES, priceColumn.constData()));
            } else if (st == gc::core::LineState::Ordinary) {
                reprice(M(l, item < 0 ? tbl::Articles::Prix0 : priceColumn.constData()));
            }
            l.next();
        }
    }
    RadioGroup2Exit();
    if (!unpriced.isEmpty())
        gc::hooks::showNotice(gc::core::unpricedLevelText(
            item < 0 ? QStringLiteral("Prix d'Achat") : company().priceCaption(item + 1).trimmed(), unpriced));
}

void EntryScreen::RadioGroup2Exit()
{
    // The after-post rule is back (the walks attach it as they end); the header shows the totals.
    quietly([this] { header().refreshRecord(); });
    refreshBalance();
}

void EntryScreen::applyDocumentDiscount()
{
    Dataset &h = header();
    Dataset &l = lines();
    if (traits_.kind == EntryKind::Purchase && !headerSource().autoEdit())
        return;
    // A line the database refuses keeps its discount, the others take theirs: the first refusal
    // is shown once the walk is over, so that the document's figures are not taken as whole.
    std::exception_ptr refused;
    quietly([&] {
        postHeader();
        refreshBalance();
        if (l.state() == gc::db::DatasetState::Insert && I(l, tbl::BonsLig::ArtId) == 0)
            l.cancel();
        const Money esc = M(h, tbl::Bons::Esc);
        {
            HandlerGuard afterPost(l.afterPost);
            HandlerGuard discount(F(l, tbl::BonsLig::Rms).onChange);
            l.first();
            while (!l.eof()) {
                if (traits_.discountGuard && I(l, tbl::Articles::Cash) > 0) {
                    gc::hooks::showError(QStringLiteral("Ce produit n'est pas remisable"));
                } else {
                    l.edit();
                    F(l, tbl::BonsLig::Rms).setAsMoney(esc);
                    try {
                        postLine();
                    } catch (...) {
                        if (!refused)
                            refused = std::current_exception();
                    }
                }
                l.next();
            }
        }
        h.refreshRecord();
    });
    if (refused)
        gc::hooks::reportException(refused);
}

void EntryScreen::SUMEdit3Exit() { applyDocumentDiscount(); }

void EntryScreen::SCDBEdit13Exit()
{
    Dataset &h = header();
    if (!editCurrentRow(h))
        return;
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

void EntryScreen::FACTExit() { postHeader(); }

} // namespace gc::documents
