/*
 * Entry screen for supplier orders: the side-document screen with its own line columns, a barcode
 * field and two proposal buttons. Lines come one at a time, from a chosen article or a scan, or
 * all at once from a proposal. Both proposals compare what went out in the picked period with the
 * stock; proposeFrom turns their query rows into ProposedLine values and replaceLines puts these
 * in place of the order's lines.
 */
#include "documents/orders/tbcm1.h"

#include "ui_tbcm1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/barcodescan.h"
#include "core/rules/lineorder.h"
#include "core/schema/columns.h"
#include "documents/base/entrynames.h"
#include "documents/base/rowreads.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace gc::documents {

using gc::db::Statement;

namespace {

// A null amount counts as zero, so a missing stock or price can still be compared and subtracted.
Money money(const Value &v) { return v.isNull() ? Money() : v.toMoney(); }

} // namespace

const EntryTraits &TBCM1::orderTraits()
{
    // Built at the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const EntryTraits traits = [] {
        EntryTraits t = plainEntryTraits();
        t.kind = EntryKind::Order;
        t.formName = "BCM1";
        t.caption = "BCM";
        t.searchCaller = "BCM1";
        t.partyRole = gc::core::PartyRole::Supplier;
        t.noPartyText = "VOUS DEVEZ D'ABORD SAISIR UN FOURNISSEUR";
        t.balanceWithEscTtc = false;
        t.designWidth = 395;
        return t;
    }();
    return traits;
}

TBCM1::TBCM1(QWidget *parent) : SideEntryScreen(orderTraits(), parent), ui(std::make_unique<Ui::TBCM1>())
{
    setUpLayout(*ui);
    buildCommonControls(ui->mainLayout);
    DateTimePicker1 = ui->DateTimePicker1;
    DateTimePicker2 = ui->DateTimePicker2;
    BCMFour = ui->BCMFour;
    BCMGlobal = ui->BCMGlobal;
    RadioGroup2->setVisible(false);
    BenificeGroup->setVisible(false);
    LIG6->setVisible(false);
    setUpSideControls({{tbl::Articles::Refer, 150},
                       {tbl::Articles::Design, 395},
                       {tbl::OthersLig::Colis, 50},
                       {tbl::OthersLig::Vrac, 50},
                       {tbl::OthersLig::Quantite, 65},
                       {tbl::OthersLig::Prix, 80},
                       {"MONT_HT", 150},
                       {"TVA", 40}});
    LignesGrid->columnByField(QStringLiteral("TVA"))->setReadOnly(false);
    // A line bought dearer than the article's last purchase price stands out.
    LignesGrid->onDrawCell = [](const gc::ui::CellInfo &cell, gc::ui::CellStyle &style) {
        // supplierProposal sets ST to 1 when the net price paid is above PRIX0. findField gives
        // null where the field is absent, so such a dataset is drawn in the usual colours.
        if (Field *st = cell.dataset.findField(tbl::OthersLig::St); st && st->asInteger() == 1)
            style.foreground = QColor(0xFF, 0x00, 0x00);
    };
    // The stock display is bound only when the data module exists, so the screen can also be built
    // without it.
    if (gc::core::hasData1())
        ui->STOCK->bind(&linesSource(), tbl::Articles::Stock);
    gc::ui::setClickHandler(BCMFour, [this] { guarded([this] { supplierProposal(); }); });
    gc::ui::setClickHandler(BCMGlobal, [this] { guarded([this] { globalProposal(); }); });
    setPeriod();
}

TBCM1::~TBCM1() = default;

// The queries include both ends, so this covers 31 calendar days: on 31 March it runs from 1 to 31
// March.
void TBCM1::setPeriod()
{
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(today.addDays(-30));
    DateTimePicker2->setDate(today);
}

// Basis 1 takes PMPA as the price and basis 2 takes PRIX0; with any other setting the line keeps
// the price it has. PMPA is copied in each case. The current article must be the line's own, and
// the line must already be in edit or insert.
void TBCM1::applyCostBasis()
{
    const Dataset &a = data().ARTICLES;
    Dataset &l = lines();
    const QString basis = company().costBasis().trimmed();
    if (basis == QLatin1String("1"))
        F(l, tbl::OthersLig::Prix).setAsMoney(M(a, tbl::Articles::Pmpa));
    else if (basis == QLatin1String("2"))
        F(l, tbl::OthersLig::Prix).setAsMoney(M(a, tbl::Articles::Prix0));
    F(l, tbl::OthersLig::Pmpa).setAsMoney(M(a, tbl::Articles::Pmpa));
}

void TBCM1::fillFromArticle(bool)
{
    gc::core::TData1 &d = data();
    const Dataset &a = d.ARTICLES;
    Dataset &l = lines();
    // What left stock in the period the article search shows, less the stock; 1 otherwise.
    Money out;
    if (d.SORTIES.active() && !d.SORTIES.isEmpty())
        out = M(d.SORTIES, "QUANTITE");
    const Money wanted = out - M(a, tbl::Articles::Stock);
    applyCostBasis();
    F(l, tbl::OthersLig::St).setValue(F(a, tbl::Articles::St).value());
    // With 12 out and 5 in stock the line gets 7; with 5 out and 12 in stock the difference is -7,
    // so it gets 1. When SORTIES has no rows, a stock of -3 still gives 3.
    F(l, tbl::OthersLig::Quantite).setAsMoney(wanted > Money() ? wanted : Money::fromInt(1));
}

void TBCM1::orderLinesAtValidation()
{
    Dataset &l = lines();
    // Only the Entered setting sorts on LIG_ID; any other one sorts on TRIE.
    const bool byTrie = gc::core::lineOrder(data()) != gc::core::LineOrder::Entered;
    l.setIndexFieldNames(byTrie ? QStringLiteral("TRIE") : QStringLiteral("LIG_ID"));
    refreshQuietly(l);
}

bool TBCM1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CODEBARRE) {
        if (event->type() == QEvent::FocusIn) {
            // Emptied each time it gets the focus, so that a new code is not added to the end of
            // the last one.
            CODEBARRE->clear();
        } else if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                const QString text = CODEBARRE->text();
                if (!text.isEmpty())
                    guarded([&] { scanBarcode(text); });
                // Enter is consumed even when the field is empty, so it does not go on to the
                // screen's own key handling.
                return true;
            }
        }
    }
    return SideEntryScreen::eventFilter(watched, event);
}

// Adds one unit of the scanned article: the first scan makes a line with quantity 1, a second scan
// of the same article brings that line to 2. The tax, ST and cost are copied from the article at
// each scan, so under basis 1 or 2 a price typed in the line earlier is replaced.
void TBCM1::scanBarcode(const QString &text)
{
    gc::core::TData1 &d = data();
    Dataset &l = lines();
    Dataset &a = d.ARTICLES;
    scanWith([&] {
        focusQuantity();
        // A filter left on the articles could hide the scanned one from the lookup.
        if (!a.filter().isEmpty())
            a.setFilter(QString());
        if (!gc::core::locateScannedArticle(a, text, gc::core::BarcodeScan::DeliveryNote))
            return false; // an unknown code changes nothing
        quietly([&] {
            // Unposted changes in the current line are dropped, not saved, before the move to the
            // article's row.
            if (l.isEditing())
                l.cancel();
        });
        const bool fresh = editRowOrInsert(l, rowOfArticle(l, I(a, tbl::Articles::ArtId)));
        const Dataset &h = header();
        F(l, tbl::OthersLig::BonId).setValue(F(h, tbl::Others::BonId).value());
        F(l, tbl::OthersLig::ArtId).setValue(F(a, tbl::Articles::ArtId).value());
        F(l, tbl::OthersLig::Tva).setValue(F(a, tbl::Articles::Tva).value());
        F(l, tbl::OthersLig::St).setValue(F(a, tbl::Articles::St).value());
        applyCostBasis();
        F(l, tbl::OthersLig::Quantite)
            .setAsMoney(fresh ? Money::fromInt(1) : M(l, tbl::OthersLig::Quantite) + Money::fromInt(1));
        postLine();
        quietly([&] { l.refreshRecord(); });
        return true;
    });
}

// Deletes all lines of the order, then appends the proposal in its order; an empty proposal leaves
// the order without lines. The handlers of the grid and the dataset are held off meanwhile, so the
// reactions meant for a user's single edit do not run for each row. The inner block ends the
// dataset guards before the final refresh.
void TBCM1::replaceLines(const std::vector<ProposedLine> &proposal)
{
    Dataset &l = lines();
    Dataset &h = header();
    HandlerGuard colEnter(LignesGrid->onColEnter);
    {
        HandlerGuard afterPost(l.afterPost);
        HandlerGuard afterDelete(l.afterDelete);
        // A ProposedLine carries no document data, so each new line takes its BON_ID, TP and AV
        // from the header here. TRIE follows the record count, which keeps the proposal's order
        // when the lines are sorted on it.
        HandlerGuard newLine(l.onNewRecord, [this](Dataset &ds) {
            const Dataset &head = header();
            F(ds, tbl::OthersLig::BonId).setValue(F(head, tbl::Others::BonId).value());
            F(ds, tbl::OthersLig::Tp).setValue(F(head, tbl::Others::Tp).value());
            F(ds, tbl::OthersLig::Av).setValue(F(head, tbl::Others::Av).value());
            F(ds, tbl::OthersLig::Trie).setAsInteger(ds.recordCount() - 1);
            F(ds, tbl::OthersLig::Es).setAsInteger(0);
        });
        quietly([&] {
            if (l.isEditing())
                l.cancel();
        });
        l.first();
        // There is no move to a next row: each delete takes the current one away, until none is
        // left.
        while (!l.isEmpty())
            l.deleteRecord();
        for (const ProposedLine &p : proposal) {
            l.append();
            F(l, tbl::OthersLig::ArtId).setAsInteger(p.article);
            F(l, tbl::OthersLig::Tva).setAsInteger(p.tva);
            F(l, tbl::OthersLig::Prix).setAsMoney(p.price);
            F(l, tbl::OthersLig::Pmpa).setAsMoney(p.price);
            // -2 stands for an ST that is not given, as from globalProposal; the field is then
            // left alone.
            if (p.st != -2)
                F(l, tbl::OthersLig::St).setAsInteger(p.st);
            {
                // The quantity's change handler is held off for this assignment, so the computed
                // figure goes in as it is.
                HandlerGuard quiet(F(l, tbl::OthersLig::Quantite).onChange);
                F(l, tbl::OthersLig::Quantite).setAsMoney(p.quantity);
            }
            postLine();
        }
    }
    refreshQuietly(l);
    quietly([&] { h.refreshRecord(); });
}

// Goes through the articles found in this supplier's ordinary purchases, whatever their date, and
// looks up for each what went out in the picked period. The net price is the purchase price less
// its discount: PRIX 100 with RMS 5 gives 95.
void TBCM1::supplierProposal()
{
    gc::core::TData1 &d = data();
    Statement artbcm(d.FBConnection1);
    // The supplier's ordinary purchases: TP 1 (DocKind::Purchase), AV 1 (DocSign::Ordinary).
    artbcm.setSql(QStringLiteral(
        "SELECT BL.ART_ID, (BL.PRIX-(BL.PRIX*BL.RMS/100)) as Prix, A.STOCK, A.TVA, A.PRIX0, A.ST, A.DESIGN\n"
        "FROM BONS B, BONS_LIG BL, articles A\n"
        "WHERE B.TIERE_ID=:TIERE_ID AND B.BON_ID=BL.BON_ID AND B.TP=1 AND B.AV=1\n"
        "and a.art_id=bl.art_id\n"
        "GROUP BY BL.ART_ID, (BL.PRIX-(BL.PRIX*BL.RMS/100)), A.STOCK, A.TVA, A.PRIX0, A.ST, A.DESIGN\n"
        "order by A.DESIGN"));
    artbcm.setParam(QStringLiteral("TIERE_ID"), headerInt(tbl::Others::TiereId));
    Statement sorties(d.FBConnection1);
    sorties.setSql(
        QStringLiteral("select ART_ID,SUM(BL.quantite*BL.AV) as quantite,SUM(BL.quantite*BL.AV*BL.prix) as Valeure\n"
                       "from BONS_LIG BL, BONS B\n"
                       "where BL.BON_ID=B.BON_ID\n"
                       "AND BL.ART_ID=:ART_ID\n"
                       "and (B.BON_Date>=:dt1 and B.BON_Date<=:dt2) and BL.TP>1 AND BL.TP<10\n"
                       "Group By BL.ART_ID"));
    setPeriodParams(sorties);
    proposeFrom(artbcm, [&](Statement &row) -> std::optional<ProposedLine> {
        const int article = row.value(0).toInt();
        const Money net = money(row.value(1)), stock = money(row.value(2)), prix0 = money(row.value(4));
        // The dates are bound once before the loop; only the article changes from row to row, and
        // the statement is closed again for the next one.
        sorties.setParam(QStringLiteral("ART_ID"), article);
        // Stays zero when the query gives no row, that is when nothing of the article went out in
        // the period.
        Money sold;
        sorties.open();
        if (sorties.fetch())
            sold = money(sorties.value(1));
        sorties.close();
        // Stock 4 against 10 sold proposes 6; stock equal to the quantity sold proposes nothing.
        // The line is priced at PRIX0, and a net price of 95 against a PRIX0 of 90 sets ST to 1.
        if (stock < sold)
            return ProposedLine {article, int(row.value(3).toInt()), sold - stock, prix0, net > prix0 ? 1 : 0};
        return std::nullopt;
    });
}

// Covers the articles of all suppliers, so one grouped query gives both the quantity out and the
// stock. An article with no movement in the period has no row and cannot be proposed, even when
// its stock is negative.
void TBCM1::globalProposal()
{
    gc::core::TData1 &d = data();
    Statement sorties2(d.FBConnection1);
    sorties2.setSql(QStringLiteral(
        "select BL.ART_ID,SUM(BL.quantite*BL.AV) as quantite,SUM(BL.quantite*BL.AV*BL.prix) as Valeure,\n"
        "A.STOCK, A.TVA, A.PRIX0, A.ST, A.DESIGN\n"
        "from BONS_LIG BL, BONS B, ARTICLES A\n"
        "where BL.BON_ID=B.BON_ID AND A.ART_ID=BL.ART_ID\n"
        "and (B.BON_Date>=:dt1 and B.BON_Date<=:dt2) and BL.TP>1 AND BL.TP<10\n"
        "Group By BL.ART_ID, A.STOCK, A.TVA, A.PRIX0, A.ST, A.DESIGN\n"
        "order by A.DESIGN"));
    setPeriodParams(sorties2);
    proposeFrom(sorties2, [](Statement &row) -> std::optional<ProposedLine> {
        const Value &qty = row.value(1);
        const int article = row.value(0).toInt();
        // SUM gives null when all the quantities it adds are null; such a row proposes nothing.
        if (qty.isNull() || article <= 0)
            return std::nullopt;
        const Money sold = money(qty), stock = money(row.value(3));
        if (stock < sold)
            return ProposedLine {article, int(row.value(4).toInt()), sold - stock, money(row.value(5)), -2};
        return std::nullopt;
    });
}

void TBCM1::setPeriodParams(Statement &s) const
{
    s.setParam(QStringLiteral("dt1"), Value(DateTimePicker1->date()));
    s.setParam(QStringLiteral("dt2"), Value(DateTimePicker2->date()));
}

// Reads all rows and closes the query before any line is changed. The flag any tells two empty
// results apart: a query without rows leaves the order as it was, while rows that all propose
// nothing still go to replaceLines, which empties it.
void TBCM1::proposeFrom(Statement &rows, const std::function<std::optional<ProposedLine>(Statement &)> &line)
{
    std::vector<ProposedLine> proposal;
    bool any = false;
    rows.open();
    while (rows.fetch()) {
        any = true;
        if (std::optional<ProposedLine> p = line(rows))
            proposal.push_back(*p);
    }
    rows.close();
    if (!any)
        return;
    replaceLines(proposal);
}

} // namespace gc::documents
