/*
 * Turns the dialog's options into a printable price list. The dialog packs its widgets into an
 * OfferChoice, and the report form reads the articles with one query, copies the wanted ones into
 * a memory table, builds either the flat or the grouped layout over it, and hands it to
 * showReport. Only the layout for the chosen mode is created, so prepare() has to run before
 * layout() is called. The layouts hold plain pointers to the memory tables, which the form owns,
 * so the form must outlive any use of its report.
 */
#include "reports/stock/offer.h"

#include "core/data.h"
#include "core/schema/columns.h"
#include "platform/ui/theme.h"
#include "reports/stock/stock.h"
#include "ui_tdiagfm1.h"

#include <QGridLayout>
#include <algorithm>

namespace gc::reports {

using gc::Money;
using gc::db::Value;
using gc::report::MemoryData;

TTRF21::TTRF21(gc::core::TData1 &data) : ReportForm(data) { }

void TTRF21::prepare(const OfferChoice &c)
{
    grouped_ = c.group != 0;
    // Only 0, 2, 3 and 4 are tested, so 1 and any value outside the range fall back to PRIX1. The
    // column is read under the alias PRIX, which lets the rest of the code ignore the level
    // chosen.
    const char *priceColumn = c.price == 0   ? tbl::Articles::Pmpa
                              : c.price == 2 ? tbl::Articles::Prix2
                              : c.price == 3 ? tbl::Articles::Prix3
                              : c.price == 4 ? tbl::Articles::Prix4
                                             : tbl::Articles::Prix1;
    // A flat list has no group, yet the query still needs a GRP_ID column: ART_ID fills that place
    // and nothing links on it.
    const char *groupColumn = c.group == 1   ? tbl::Articles::Famils1Id
                              : c.group == 2 ? tbl::Articles::Famils2Id
                              : c.group == 3 ? tbl::Articles::TiereId
                                             : tbl::Articles::ArtId;
    gc::db::Dataset &q = query(
        QStringLiteral("ARTS_OFFRE"),
        QStringLiteral("SELECT A.ART_ID, A.DESIGN, A.REFER, A.QPC, A.DDP, A.PPA, A.STOCK, A.%1 AS PRIX, A.%2 AS GRP_ID "
                       "FROM ARTICLES A")
            .arg(QLatin1String(priceColumn), QLatin1String(groupColumn)));
    // Sorting by reference adds the designation as second key, so articles sharing a reference
    // still come out in a readable order.
    q.setIndexFieldNames(c.sort == 1 ? QStringLiteral("REFER;DESIGN") : QString::fromLatin1(tbl::Articles::Design));
    q.setFetchAll(true);
    q.open();
    articles_ = std::make_unique<MemoryData>(
        QStringLiteral("ARTICLES"),
        QStringList {tbl::Articles::ArtId, QStringLiteral("GRP_ID"), tbl::Articles::Design, tbl::Articles::Qpc,
                     tbl::Articles::Ddp, tbl::Articles::Ppa, QStringLiteral("PRIX"), QStringLiteral("DISP")});
    for (q.first(); !q.eof(); q.next()) {
        auto v = [&q](const char *f) { return q.fieldByName(QString::fromLatin1(f)).value(); };
        // The stock is read even when it does not filter, because it also decides the DISP mark.
        // With inStockOnly set, zero and negative stocks are both dropped.
        const Money stock = v(tbl::Articles::Stock).toMoney();
        if (c.inStockOnly && stock <= Money())
            continue;
        // A missing group stays NULL instead of becoming a number, so it cannot match a real group
        // key. DISP is "ND" for a stock of 0 or -3 and blank for 5; noPrice empties PRIX but keeps
        // its column.
        articles_->addRow(
            {{tbl::Articles::ArtId, v(tbl::Articles::ArtId)},
             {QStringLiteral("GRP_ID"), v("GRP_ID").isNull() ? Value() : Value(v("GRP_ID").toInt())},
             {tbl::Articles::Design, v(tbl::Articles::Design)},
             {tbl::Articles::Qpc, v(tbl::Articles::Qpc)},
             {tbl::Articles::Ddp, v(tbl::Articles::Ddp)},
             {tbl::Articles::Ppa, v(tbl::Articles::Ppa)},
             {QStringLiteral("PRIX"), c.noPrice ? Value() : v("PRIX")},
             {QStringLiteral("DISP"), stock <= Money() ? Value(QStringLiteral("ND")) : Value(QString())}});
    }
    q.close();
    addRows(*articles_);

    groups_ = std::make_unique<MemoryData>(QStringLiteral("GROUPES"),
                                           QStringList {QStringLiteral("GRP_ID"), QStringLiteral("NOM")});
    if (grouped_) {
        gc::db::Dataset &g = query(QStringLiteral("GROUPES"), articleGroupsSql(c.group, false));
        g.setIndexFieldNames(QStringLiteral("NOM"));
        g.open();
        // One family: the one chosen, else the first by name.
        const bool one = c.group != 3 && !c.all;
        bool first = true;
        for (g.first(); !g.eof(); g.next()) {
            const std::int64_t id = g.fieldByName(QStringLiteral("GRP_ID")).value().toInt();
            // With family -1 only the first row passes, and it is the first by name because the
            // dataset is indexed on NOM. With family 7 only the row whose key is 7 passes,
            // wherever it stands. Supplier grouping and the "all" option let each row through.
            const bool wanted = !one || (c.family == -1 ? first : id == c.family);
            first = false;
            if (wanted)
                groups_->addRow({{QStringLiteral("GRP_ID"), Value(id)},
                                 {QStringLiteral("NOM"), g.fieldByName(QStringLiteral("NOM")).value()}});
        }
        g.close();
        // Ties the articles to the current group by GRP_ID; articles whose group was not added
        // above have no master row to appear under.
        articles_->setMaster(groups_.get(), QStringLiteral("GRP_ID"), QStringLiteral("GRP_ID"));
    }
    addRows(*groups_);

    ListSpec s;
    s.printIfEmpty = false;
    s.title = QStringLiteral("OFFRE DE PRIX");
    s.periodLabels = false;
    Cell dateCaption = textCell({}, QStringLiteral("DATE :"));
    dateCaption.left = 300;
    dateCaption.width = 60;
    Cell date = textCell({}, dateText(QDate::currentDate()));
    date.left = 362;
    date.width = 100;
    date.name = QStringLiteral("LabelDate1");
    s.headerLines = {listLine(QStringLiteral("Date"), {dateCaption, date})};
    s.columns = {{QStringLiteral("N"), QStringLiteral("n°"), 0, 40},
                 {QStringLiteral("DES"), QStringLiteral("Designation"), 42, 300},
                 {QStringLiteral("QPC"), QStringLiteral("Colis"), 344, 50},
                 {QStringLiteral("DDP"), QStringLiteral("DDP"), 396, 75},
                 {QStringLiteral("PPA"), QStringLiteral("PPA"), 473, 80},
                 {QStringLiteral("PRIX"), QStringLiteral("Prix"), 555, 95},
                 {QStringLiteral("DISP"), QStringLiteral("Disp."), 652, 50}};
    Block rows;
    rows.name = grouped_ ? QStringLiteral("QRSubDetail1") : QStringLiteral("DetailBand1");
    rows.data = QStringLiteral("ARTICLES");
    rows.rows = {listLine(
        QStringLiteral("Ligne"),
        {exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N")),
         fieldCell(QStringLiteral("DES"), QStringLiteral("ARTICLES"), tbl::Articles::Design),
         fieldCell(QStringLiteral("QPC"), QStringLiteral("ARTICLES"), tbl::Articles::Qpc),
         fieldCell(QStringLiteral("DDP"), QStringLiteral("ARTICLES"), tbl::Articles::Ddp, kDate),
         fieldCell(QStringLiteral("PPA"), QStringLiteral("ARTICLES"), tbl::Articles::Ppa, kAmountWide),
         exprCell(QStringLiteral("PRIX"), QStringLiteral("ARTICLES.PRIX"), kAmountWide, QStringLiteral("PRIX")),
         exprCell(QStringLiteral("DISP"), QStringLiteral("ARTICLES.DISP"), {}, QStringLiteral("DISP"))})};
    // A reference to the owning pointer, so the assignment below fills the member that layout()
    // returns for the same grouped_ value.
    auto &target = grouped_ ? QuickRep2 : QuickRep1;
    target = std::make_unique<Report>(grouped_ ? QStringLiteral("QuickRep2") : QStringLiteral("QuickRep1"));
    if (!grouped_) {
        rows.footer = {
            listLine(QStringLiteral("Total"),
                     {textCell(QStringLiteral("DES"), QStringLiteral("TOTAL GENERAL :"), true),
                      exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB"))})};
        s.name = QStringLiteral("QuickRep1");
        s.master = rows;
        build(*target, s);
        target->master = articles_.get();
        return;
    }
    Line total =
        listLine(QStringLiteral("TotalGroupe"),
                 {textCell(QStringLiteral("DES"), QStringLiteral("TOTAL Articles :"), true),
                  exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB_GROUPE"))});
    // Cell 1 is the count: resetting it makes NB_GROUPE count one group's articles. It is
    // addressed by position, so keep it second in the line.
    total.cells[1].reset = true;
    rows.footer = {total};
    // A group can lose its articles to the stock filter and still be in GROUPES; this keeps its
    // block from printing without rows.
    rows.onlyWithRows = true;
    // The lines are numbered from the first to the last of the list, whatever their group.
    rows.rows[0].cells[0].over = rows.name;
    Block caption;
    caption.name = QStringLiteral("GroupBand1");
    caption.data = QStringLiteral("GROUPES");
    Cell cap = exprCell({}, QStringLiteral("GROUPES.NOM"), {}, QStringLiteral("GROUPE"));
    cap.left = 0;
    cap.width = 500;
    cap.bold = true;
    caption.rows = {listLine(QStringLiteral("Groupe"), {cap}, 20)};
    s.name = QStringLiteral("QuickRep2");
    s.master = caption;
    s.masterFirst = true;
    s.blocks = {rows};
    build(*target, s);
    target->master = groups_.get();
}

// ---- The dialog ----

TDiagFm1::TDiagFm1(gc::core::TData1 &data, QWidget *parent) : gc::ui::Form(parent), data_(data)
{
    setObjectName(QStringLiteral("DiagFm1"));
    // The generated ui object is a local. The widgets belong to the dialog through Qt parenting,
    // so the pointers copied into members stay valid after it goes.
    Ui::TDiagFm1 ui;
    ui.setupUi(this);
    Grouper = ui.Grouper;
    Grouper->setItems({QStringLiteral("Tous"), QStringLiteral("Par Famille d'articles 1"),
                       QStringLiteral("Par Famille d'articles 2"), QStringLiteral("Par fournisseur")});
    Grouper->setItemIndex(0);
    Grouper->onClick = [this](gc::ui::DBRadioGroup &) { GrouperClick(); };
    FMLookup = ui.FMLookup;
    TOUT = ui.TOUT;
    Prix = ui.Prix;
    Prix->setItems(priceChoices(data));
    Prix->setItemIndex(1);
    tri1 = ui.tri1;
    tri3 = ui.tri3;
    stock0 = ui.stock0;
    prix2 = ui.prix2;
    BitBtn5 = ui.BitBtn5;
    BitBtn2 = ui.BitBtn2;
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    QPalette p = palette();
    p.setColor(QPalette::Window, gc::ui::themeColor());
    setPalette(p);
    setAutoFillBackground(true);
}

// addFamilies() appends, hence the clear first. Leaving index -1 makes choice() report family -1,
// which prepare() reads as the first family by name. Supplier grouping returns early and leaves
// the combo as it was, since prepare() ignores the family there.
void TDiagFm1::GrouperClick()
{
    const int g = Grouper->itemIndex();
    if (g == 3)
        return;
    FMLookup->clear();
    if (g == 0) {
        FMLookup->setEnabled(false);
        return;
    }
    addFamilies(*FMLookup, data_, g);
    FMLookup->setCurrentIndex(-1);
    FMLookup->setEnabled(true);
}

// A radio group with nothing selected gives a negative index, which std::max turns into 0, so the
// codes stay usable as choices.
OfferChoice TDiagFm1::choice() const
{
    OfferChoice c;
    c.group = std::max(0, Grouper->itemIndex());
    c.family = FMLookup->currentIndex() >= 0 ? FMLookup->currentData().toLongLong() : -1;
    c.all = TOUT->isChecked();
    c.price = std::max(0, Prix->itemIndex());
    c.sort = tri3->isChecked() ? 1 : 0;
    c.inStockOnly = stock0->isChecked();
    c.noPrice = prix2->isChecked();
    return c;
}

// The form is a local, so its tables and layout last only for this call; showReport has to be
// called while it is in scope.
void TDiagFm1::BitBtn5Click()
{
    TTRF21 form(data_);
    form.prepare(choice());
    showReport(form.layout());
}

} // namespace gc::reports
