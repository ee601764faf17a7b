/*
 * Computes stock figures and lays them out as printed reports: inventories, stock balances and
 * sales or movement journals. Each report form follows the same path: query, copy the rows with
 * their derived figures into a memory table, describe the page as a ListSpec, build it, then point
 * the layout's master at that table. The layouts keep plain pointers to tables the form owns, so a
 * form must outlive its printed report. Inventories at a past date first obtain their quantities
 * from the stock-at-date functions, which count forward from the opening stock or backward from
 * the stored one.
 */
#include "reports/stock/stock.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/privacy.h"
#include "core/rules/articles_breakdown.h"
#include "core/schema/columns.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/theme.h"
#include "ui_tinvdiag1.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <map>
#include <set>

namespace gc::reports {

using gc::Money;
using gc::db::Value;
using gc::report::MemoryData;

namespace {


// Short readers for the current record of a dataset: this one converts to Money for arithmetic,
// the next keeps the raw Value so that a NULL can be tested or passed on to a memory table.
Money m(gc::db::Dataset &ds, const char *field) { return ds.fieldByName(QString::fromLatin1(field)).value().toMoney(); }
Value v(gc::db::Dataset &ds, const char *field) { return ds.fieldByName(QString::fromLatin1(field)).value(); }
// An amount as its row prints it, to the cent: the totals under the rows add the figures shown.
Value cents(const Value &x) { return x.isNull() ? x : Value(x.toMoney().roundedHalfUp(2)); }

// Used as a strict ordering by the inventory sort: names that differ only in case compare as equal
// and keep their read order there.
bool lessText(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

} // namespace

// ---- Stock at a date ----

QString stockAtDateSql()
{
    // Opening stock plus the signed lines dated up to and including DT. With an opening stock of
    // 10, an entry of 5 and an issue of 3 before the date, the result is 12. The document's date
    // wins over the line's; a line with neither fails the comparison and is left out. The outer
    // join keeps articles without movements at their opening stock.
    return QStringLiteral(
        "SELECT A.ART_ID, COALESCE(A.STOCK_INV, 0) + COALESCE(M.Q, 0) AS STOCK_TM "
        "FROM ARTICLES A "
        "LEFT JOIN (SELECT L.ART_ID, SUM(L.QUANTITE * L.AV * L.ES) AS Q "
        "           FROM BONS_LIG L LEFT JOIN BONS B ON B.BON_ID = L.BON_ID "
        "           WHERE COALESCE(B.BON_DATE, L.BON_DATE) <= :DT GROUP BY L.ART_ID) M ON M.ART_ID = A.ART_ID");
}

namespace {

// Counts every article in one query from its opening stock, so the cost follows the number of
// lines up to the date. It trusts no stored figure, which is why the backward way falls back on
// it.
std::map<std::int64_t, Money> stockForward(gc::db::Connection &connection, gc::db::Transaction &tx, const QDate &date)
{
    gc::db::Dataset q(QStringLiteral("STOCK_TM"));
    q.setConnection(&connection);
    q.setTransaction(&tx);
    q.setSql(stockAtDateSql());
    q.setParam(QStringLiteral("DT"), date);
    q.setFetchAll(true);
    q.open();
    std::map<std::int64_t, Money> out;
    // The two fields are looked up once, outside the loop; they read the dataset's current record
    // as next() advances.
    gc::db::Field &id = q.fieldByName(tbl::Articles::ArtId);
    gc::db::Field &stock = q.fieldByName(QStringLiteral("STOCK_TM"));
    for (q.first(); !q.eof(); q.next())
        out[id.value().toInt()] = stock.value().toMoney();
    q.close();
    return out;
}

// The signed quantities of the lines that the forward count leaves out at `date` (a document
// dated after it; a document or a line without a date), per article. Read from the documents
// through their date index, then their lines through the document key: the outer joins keep
// the documents first, and the grouping on an expression keeps the lines from being walked in
// article order (which reads every line).
const char *const kMovesAfter =
    "SELECT L.ART_ID, SUM(L.QUANTITE * L.AV * L.ES) FROM BONS B LEFT JOIN BONS_LIG L ON L.BON_ID = B.BON_ID "
    "WHERE B.BON_DATE > :DT GROUP BY L.ART_ID "
    "UNION ALL "
    "SELECT L.ART_ID, SUM(L.QUANTITE * L.AV * L.ES) FROM BONS B LEFT JOIN BONS_LIG L ON L.BON_ID = B.BON_ID "
    "WHERE B.BON_DATE IS NULL AND (L.BON_DATE > :DT OR L.BON_DATE IS NULL) GROUP BY L.ART_ID "
    "UNION ALL "
    "SELECT L.ART_ID + 0, SUM(L.QUANTITE * L.AV * L.ES) FROM BONS_LIG L "
    "WHERE L.BON_ID IS NULL AND (L.BON_DATE > :DT OR L.BON_DATE IS NULL) GROUP BY L.ART_ID + 0";

// Every article's stored stock, and whether the bookkeeping vouches for it: the stock it last
// wrote is the one stored, over the same opening stock, and no bulk change is pending.
const char *const kStoredStock =
    "SELECT A.ART_ID, A.STOCK, IIF(K.ART_ID IS NOT NULL AND K.STOCK IS NOT DISTINCT FROM A.STOCK "
    "AND K.STOCK_INV IS NOT DISTINCT FROM COALESCE(A.STOCK_INV, 0) "
    "AND NOT EXISTS (SELECT 1 FROM BK_DIRTY X WHERE X.KIND = 'S' AND X.ID = A.ART_ID), 1, 0) "
    "FROM ARTICLES A LEFT JOIN BK_STOCK K ON K.ART_ID = A.ART_ID";

// The same rule as stockAtDateSql(), for one article: same date precedence, same inclusive bound.
// The two must change together, or an article would get a different past stock depending on the
// path taken to it.
const char *const kOneForward =
    "SELECT COALESCE(A.STOCK_INV, 0) + COALESCE((SELECT SUM(L.QUANTITE * L.AV * L.ES) FROM BONS_LIG L "
    "LEFT JOIN BONS B ON B.BON_ID = L.BON_ID WHERE L.ART_ID = A.ART_ID AND COALESCE(B.BON_DATE, L.BON_DATE) <= :DT), 0) "
    "FROM ARTICLES A WHERE A.ART_ID = :ART";

// Starts from the stored stock and takes off what moved after the date: 12 in stock with 5
// received since gives 7, and an issue since, being negative, is added back. This gives the
// forward result only because kMovesAfter selects exactly the lines that the forward count
// excludes. Articles whose stored stock is not vouched for are counted forward instead.
std::map<std::int64_t, Money> stockBackward(gc::db::Connection &connection, gc::db::Transaction &tx, const QDate &date)
{
    std::map<std::int64_t, Money> out;
    // Articles that cannot start from their stored stock. A few are recounted one by one below;
    // many make a single full count cheaper. With 60 unsure against 500 sure, 600 exceeds 500 and
    // all are counted forward; against 700 sure they are recounted singly. Up to 50 are always
    // done singly.
    std::vector<std::int64_t> unsure;
    {
        gc::db::Statement s(connection, &tx);
        s.setSql(QString::fromLatin1(kStoredStock));
        s.open();
        while (s.fetch()) {
            const std::int64_t id = s.value(0).toInt();
            if (s.value(2).toInt() == 1)
                out[id] = s.value(1).toMoney();
            else
                unsure.push_back(id);
        }
        s.close();
    }
    // A folder written in bulk (an import, a repair not yet followed by a recount) has no
    // stored stock to start from: every article is counted forward at once.
    if (unsure.size() > 50 && unsure.size() * 10 > out.size())
        return stockForward(connection, tx, date);
    {
        gc::db::Statement s(connection, &tx);
        s.setSql(QString::fromLatin1(kMovesAfter));
        s.setParam(QStringLiteral("DT"), date);
        s.open();
        while (s.fetch()) {
            if (s.value(0).isNull())
                continue; // a document without lines
            // An article can turn up in several parts of the union, so each amount is subtracted
            // in turn instead of being assigned. Unsure articles are not in the map yet and are
            // skipped here.
            auto it = out.find(s.value(0).toInt());
            if (it != out.end() && !s.value(1).isNull())
                it->second -= s.value(1).toMoney();
        }
        s.close();
    }
    // This has to come after the subtraction: a forward count already excludes the later
    // movements, and adding these articles to the map earlier would have them taken off a second
    // time.
    if (!unsure.empty()) {
        gc::db::Statement s(connection, &tx);
        s.setSql(QString::fromLatin1(kOneForward));
        s.setParam(QStringLiteral("DT"), date);
        // One statement serves all the articles, with only ART changing; DT keeps the value set
        // before the loop. It is closed after each read so that it can be opened again with the
        // next key.
        for (std::int64_t id : unsure) {
            s.setParam(QStringLiteral("ART"), id);
            s.open();
            if (s.fetch())
                out[id] = s.value(0).toMoney();
            s.close();
        }
    }
    return out;
}

} // namespace

// Chooses the cheaper direction, not a different result. Backward is taken when the days after the
// date make up at most half of the span since the first document. With documents from 1 January
// and today 31 December, 1 December leaves 30 days after it, and 60 is within 364, so backward; 1
// March leaves 305, and 610 is not, so forward.
StockWay stockWayFor(gc::db::Connection &connection, gc::db::Transaction &tx, const QDate &date, const QDate &today)
{
    // The documents are taken as spread evenly over time: the days after the date against the
    // days before it, since the first document, stand for the lines each way reads.
    gc::db::Statement s(connection, &tx);
    s.setSql(QStringLiteral("SELECT MIN(BON_DATE) FROM BONS"));
    s.open();
    // MIN over an empty table still returns one row, holding NULL, so a successful fetch alone
    // does not prove that there is a document; the validity of the date is tested below.
    const QDate first = s.fetch() ? s.value(0).toDate() : QDate();
    s.close();
    const QDate end = today.isValid() ? today : QDate::currentDate();
    if (!first.isValid() || date < first)
        return StockWay::Forward;
    // A date later than the end would give a negative number of days, so it is held at 0: nothing
    // lies after it, and the backward way has next to nothing to undo.
    const qint64 after = std::max<qint64>(0, date.daysTo(end)), span = first.daysTo(end);
    return after * 2 <= span ? StockWay::Backward : StockWay::Forward;
}

// Both ways return stock keyed by ART_ID. A caller may impose a way; only Automatic reads the
// document dates to decide, and today matters only for that decision, not for the quantities.
std::map<std::int64_t, Money> stockAtDate(gc::db::Connection &connection, gc::db::Transaction &tx, const QDate &date,
                                          StockWay way, const QDate &today)
{
    if (way == StockWay::Automatic)
        way = stockWayFor(connection, tx, date, today);
    return way == StockWay::Backward ? stockBackward(connection, tx, date) : stockForward(connection, tx, date);
}

// A pack size under 1 means there is nothing to break down into, and it also keeps a zero divisor
// away from breakDown(). The column is then left blank.
QString packCurrent(Money stock, Money qpc)
{
    if (qpc < Money::fromInt(1))
        return {};
    return gc::core::rules::breakdownText(gc::core::rules::breakDown(stock, qpc), qpc);
}

// Breaks down twice: units into packages of qpc, then the whole packages into lots of qpp. Units
// that do not fill a package are dropped by the first step, since only its whole part goes on.
// Both sizes have to be at least 1, or the text is blank.
QString packAtDate(Money stock, Money qpc, Money qpp)
{
    if (qpc < Money::fromInt(1) || qpp < Money::fromInt(1))
        return {};
    const Money packages = gc::core::rules::breakDown(stock, qpc).whole;
    return gc::core::rules::breakdownText(gc::core::rules::breakDown(packages, qpp), qpp);
}

// Returns each group under the same two names, GRP_ID and NOM, so callers need not know which
// table it came from. For group 2, a single arg() call replaces every %1 and yields ART_FAMILS2,
// FAMILS2_ID and FAMILS2_NOM. Any value other than 1 or 2 gives suppliers. EXISTS tests for
// articles without multiplying the rows, so a group with many articles still appears once.
QString articleGroupsSql(int group, bool suppliersOnly)
{
    if (group == 1 || group == 2)
        return QStringLiteral("SELECT F.FAMILS%1_ID AS GRP_ID, F.FAMILS%1_NOM AS NOM FROM ART_FAMILS%1 F WHERE EXISTS "
                              "(SELECT 1 FROM ARTICLES A WHERE A.FAMILS%1_ID = F.FAMILS%1_ID)")
            .arg(group);
    // With suppliersOnly false the marker is replaced by an empty text, and any third party that
    // has an article is listed, whatever its TR.
    return QStringLiteral("SELECT T.TIERE_ID AS GRP_ID, T.SOCIETE AS NOM FROM TIERS T WHERE %1"
                          "EXISTS (SELECT 1 FROM ARTICLES A WHERE A.TIERE_ID = T.TIERE_ID)")
        .arg(suppliersOnly ? QStringLiteral("(T.TR=1 OR T.TR=3) AND ") : QString());
}

// The position in this list is the price code stored in the dialogs' choices: 0 is the purchase
// price, and the company's captions follow from 1. Putting an entry in front would shift every
// level.
QStringList priceChoices(gc::core::TData1 &data)
{
    QStringList prices {QStringLiteral("Prix d'Achat")};
    prices << gc::core::Company(data).priceCaptions();
    return prices;
}

// Appends to the box without clearing it, so callers can put an entry of their own first. The key
// is stored as item data in a qlonglong, the type the choice() methods read back.
void addFamilies(QComboBox &box, gc::core::TData1 &data, int level)
{
    gc::db::Dataset &fam = level == 1 ? data.FAMILS1 : data.FAMILS2;
    const QString key = level == 1 ? tbl::ArtFamils1::Famils1Id : tbl::ArtFamils2::Famils2Id;
    const QString nom = level == 1 ? tbl::ArtFamils1::Famils1Nom : tbl::ArtFamils2::Famils2Nom;
    // The family datasets belong to the shared data module, so one that is already active is used
    // as it stands, and one opened here is left open.
    if (!fam.active())
        fam.open();
    // Rows are read by index instead of stepping with next(), so the loop does not move the
    // current record of a dataset that others share.
    for (int i = 0; i < fam.recordCount(); ++i)
        box.addItem(fam.valueAt(i, fam.fieldByName(nom)).toString(),
                    qlonglong(fam.valueAt(i, fam.fieldByName(key)).toInt()));
}

// Writes whole packages, then the loose units after a plus sign: 12 whole and 3 left gives "12+3",
// and 12 with nothing left gives "12". Less than one whole package gives a blank, as does a
// negative quantity that has no positive whole part. The sales journal uses it too.
QString packInitial(Money stock, Money qpc)
{
    if (qpc < Money::fromInt(1))
        return {};
    const auto b = gc::core::rules::breakDown(stock, qpc);
    if (b.whole <= Money())
        return {};
    QString t = b.whole.toShortString();
    if (b.rest > Money())
        t += QStringLiteral("+") + b.rest.toShortString();
    return t;
}

// ---- Inventories ----

InventoryForm::InventoryForm(gc::core::TData1 &data, bool initial)
    : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")), QuickRep2(QStringLiteral("QuickRep2")),
      initial_(initial)
{
    // The reference column, under letterhead model 2 only (current stock lists).
    if (!initial_ && gc::core::Company(data).printModel() == 2) {
        // The field is fixed at construction because spec() and prepare() both depend on it. A
        // company that orders its articles by bar code sees the bar code in this column; any other
        // order shows the reference.
        reference_ = true;
        referenceField_ = gc::core::Company(data).articleOrder() == QLatin1String(tbl::Articles::Barres)
                              ? QString::fromLatin1(tbl::Articles::Barres)
                              : QString::fromLatin1(tbl::Articles::Refer);
    }
}

// Describes the page without touching any row, so it can be called for both variants. Cells refer
// to their column by name, and the ones that vary with reference_ and initial_ must agree with the
// columns declared here. The flat variant returns early with the article block as master; the
// grouped one makes the group caption the master and hangs the articles under it.
ListSpec InventoryForm::spec(bool grouped) const
{
    ListSpec s;
    s.name = grouped ? QStringLiteral("QuickRep1") : QStringLiteral("QuickRep2");
    s.title = QStringLiteral("INVENTAIRE DES ARTICLES");
    s.periodLabels = false;
    s.printIfEmpty = false;
    s.headerLines = {
        listLine(QStringLiteral("Date"), {placedAt(300, 60, QStringLiteral("DATE :")),
                                          placedAt(362, 100, QString(), {}, {}, QStringLiteral("LabelDate1"))})};
    // The stock of a past date at the cost of today: the page says so.
    if (!valuation_.isEmpty())
        s.headerLines.front().cells.push_back(placed(470, 250, valuation_, QStringLiteral("VALORISATION")));
    // The start moves from 44 to 137 when the reference column takes the space from 44 to 134.
    // Below, 85 is taken off the width and the right edge is held at 370, just before the stock
    // column at 372: a flat list with references gets min(210, 233), so 210, and ends at 347.
    const int design = reference_ ? 137 : 44, designWidth = reference_ ? (grouped ? 275 : 295) : (grouped ? 370 : 385);
    s.columns = {{QStringLiteral("N"), QStringLiteral("n°"), 0, 40}};
    if (reference_)
        s.columns.push_back({QStringLiteral("REF"), QStringLiteral("Refer "), 44, 90});
    if (initial_) {
        s.columns.push_back({QStringLiteral("DES"), QStringLiteral("Designation"), 44, 284});
        s.columns.push_back({QStringLiteral("UNIT"), QStringLiteral("Unité"), 330, 40});
    } else {
        s.columns.push_back(
            {QStringLiteral("DES"), QStringLiteral("Designation"), design, std::min(designWidth - 85, 370 - design)});
    }
    s.columns.push_back({QStringLiteral("STOCK"), QStringLiteral("Stock"), 372, 72});
    s.columns.push_back({QStringLiteral("COLIS"), QStringLiteral("Colis"), 446, 80});
    s.columns.push_back({QStringLiteral("PRIX"), QStringLiteral("Prix"), 528, 90});
    s.columns.push_back({QStringLiteral("VAL"), QStringLiteral("Valeur"), 620, kAmountWidth});
    // One mask for the row, group and general totals of the value, so the figures line up whatever
    // the variant.
    const QString valueMask = initial_ ? kAmount : kAmountWide;

    Block rows;
    rows.name = QStringLiteral("QRSubDetail1");
    rows.data = QStringLiteral("ARTICLES");
    std::vector<Cell> cells = {
        exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N")),
        fieldCell(QStringLiteral("DES"), QStringLiteral("ARTICLES"), tbl::Articles::Design),
        exprCell(QStringLiteral("STOCK"), QStringLiteral("ARTICLES.STOCK"), {}, QStringLiteral("STOCK")),
        exprCell(QStringLiteral("COLIS"), QStringLiteral("ARTICLES.CARTON"), {}, QStringLiteral("CARTON")),
        amountCell(QStringLiteral("PRIX"), QStringLiteral("ARTICLES.PRIX"), QStringLiteral("PRIX")),
        exprCell(QStringLiteral("VAL"), QStringLiteral("ARTICLES.VALEUR"), valueMask, QStringLiteral("VALEUR"))};
    // Optional cells go to the end of the list. The numbering cell has to stay at index 0, because
    // the grouped variant reaches it by position further down.
    if (reference_)
        cells.push_back(exprCell(QStringLiteral("REF"), QStringLiteral("ARTICLES.CODE"), {}, QStringLiteral("CODE")));
    if (initial_)
        cells.push_back(fieldCell(QStringLiteral("UNIT"), QStringLiteral("ARTICLES"), tbl::Articles::Unit));
    rows.rows = {listLine(QStringLiteral("Ligne"), cells)};

    Line total = listLine(
        QStringLiteral("TotalGeneral"),
        {textCell(QStringLiteral("DES"), QStringLiteral("TOTAL GENERAL :"), true),
         exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB")),
         exprCell(QStringLiteral("VAL"), QStringLiteral("SUM(ARTICLES.VALEUR)"), valueMask, QStringLiteral("TOTAL"))});
    total.frame = true;
    Line blank = listLine(QStringLiteral("Blanc"), {}, initial_ ? 42 : 67);
    // In the flat variant the articles drive the report themselves, so the general total and the
    // blank line can be the footer of their block.
    if (!grouped) {
        rows.name = QStringLiteral("DetailBand1");
        rows.footer = {total, blank};
        s.master = rows;
        return s;
    }
    Block caption;
    caption.name = QStringLiteral("GroupBand1");
    caption.data = QStringLiteral("GROUPES");
    Line cap = listLine(QStringLiteral("Groupe"),
                        {placedAt(0, 500, QString(), QStringLiteral("GROUPES.NOM"), {}, QStringLiteral("GROUPE"))}, 20);
    cap.cells[0].bold = true;
    caption.rows = {cap};
    Line groupTotal =
        listLine(QStringLiteral("TotalGroupe"),
                 {textCell(QStringLiteral("DES"), QStringLiteral("TOTAL Articles :"), true),
                  exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB_GROUPE")),
                  exprCell(QStringLiteral("VAL"), QStringLiteral("SUM(ARTICLES.VALEUR)"), valueMask,
                           QStringLiteral("TOTAL_GROUPE"))});
    // Each group's count and sum must start afresh; without the reset they would carry on from the
    // groups printed before.
    for (Cell &c : groupTotal.cells)
        c.reset = true;
    rows.footer = {groupTotal};
    // GROUPES is filled without regard to the stock filter, so a group may have no article left to
    // print; this spares it an empty block with its total.
    rows.onlyWithRows = true;
    // The lines are numbered from the first to the last of the list, whatever their group.
    rows.rows[0].cells[0].over = rows.name;
    s.master = caption;
    s.masterFirst = true;
    s.blocks = {rows};
    // The general total closes the report from outside the article block, so its cells name the
    // block they count and sum over. They are not reset, unlike the group cells, and so cover all
    // the groups.
    for (Cell &c : total.cells)
        c.over = rows.name;
    s.closing = {total, blank};
    return s;
}

// Needs both memory tables to exist, as each layout takes one as its master. Here QuickRep1 is the
// grouped layout, led by the groups, and QuickRep2 the flat one, led by the articles. Both are
// built each time, and layout() picks by grouped_.
void InventoryForm::buildLayouts()
{
    build(QuickRep1, spec(true));
    QuickRep1.master = groups_.get();
    build(QuickRep2, spec(false));
    QuickRep2.master = articles_.get();
}

Report &InventoryForm::layout() { return grouped_ ? QuickRep1 : QuickRep2; }

// One list per form: the layouts are built over the rows read here.
bool InventoryForm::prepare(const InventoryChoice &c)
{
    // The opening inventory has no supplier grouping: that pair returns false before anything is
    // read, and the caller must then not use the layouts.
    grouped_ = c.group != 0;
    if (initial_ && c.group == 3)
        return false;
    const QDate today = c.today.isValid() ? c.today : QDate::currentDate();
    // Only a date strictly before today counts as past. Today or a later date uses the stored
    // stock as it is, with no recount.
    atDate_ = c.date.isValid() && c.date < today;
    // The articles keep only their average cost of today: a past stock is valued at it.
    valuation_ = atDate_ && !initial_ && (c.price < 1 || c.price > 4) ? QStringLiteral("valorisé au coût moyen actuel")
                                                                      : QString();
    std::map<std::int64_t, Money> atDate;
    if (atDate_)
        atDate = stockAtDate(data.FBConnection1, transaction(), c.date, StockWay::Automatic, today);

    gc::db::Dataset &q =
        query(QStringLiteral("ARTS_INV"),
              QStringLiteral("SELECT A.ART_ID, A.DESIGN, A.REFER, A.BARRES, A.UNIT, A.DDP, A.ST, A.QPC, A.QPP, "
                             "A.FAMILS1_ID, A.FAMILS2_ID, A.TIERE_ID, A.STOCK, A.STOCK_INV, A.PMPA, A.PMPA_RMS, "
                             "A.PRIX_INV, A.PRIX1, A.PRIX2, A.PRIX3, A.PRIX4 FROM ARTICLES A"));
    q.close();
    q.setFetchAll(true);
    q.open();
    // Decides which of the two average costs stands for the purchase price of a current inventory:
    // PMPA_RMS when the company's setting is not 0, PMPA otherwise.
    const bool afterDiscount = gc::core::Company(data).movementPrices() != 0;
    const char *const levels[] = {tbl::Articles::Prix1, tbl::Articles::Prix2, tbl::Articles::Prix3,
                                  tbl::Articles::Prix4};
    // Levels 1 to 4 index the array one lower, so price 2 reads PRIX2. Any other value means the
    // purchase price: PRIX_INV for the opening inventory, an average cost for the current one.
    const char *priceColumn =
        c.price >= 1 && c.price <= 4
            ? levels[c.price - 1]
            : (initial_ ? tbl::Articles::PrixInv : (afterDiscount ? tbl::Articles::PmpaRms : tbl::Articles::Pmpa));
    const char *groupColumn = c.group == 1   ? tbl::Articles::Famils1Id
                              : c.group == 2 ? tbl::Articles::Famils2Id
                              : c.group == 3 ? tbl::Articles::TiereId
                                             : nullptr;

    // Rows are held here before they reach the memory table because the sort may use a stock
    // worked out in this loop, which no database index could order. The sort keys are copied next
    // to the values so that the comparison need not search the field list.
    struct Row {
        std::vector<gc::report::FieldValue> values;
        QString design, refer;
        Money stock;
    };
    std::vector<Row> rows;
    std::set<std::int64_t> usedGroups;
    for (q.first(); !q.eof(); q.next()) {
        const std::int64_t id = v(q, tbl::Articles::ArtId).toInt();
        // The opening inventory uses STOCK_INV even when a past date was chosen. In a past
        // inventory an article absent from the map gets a default Money, since operator[] creates
        // the entry.
        Money stock = initial_ ? m(q, tbl::Articles::StockInv) : atDate_ ? atDate[id] : m(q, tbl::Articles::Stock);
        // Without the option, zero stocks are dropped along with the negative ones, so the general
        // count covers only articles with something in stock.
        if (!c.negatives && stock <= Money())
            continue;
        const Value group = groupColumn ? v(q, groupColumn) : Value();
        if (groupColumn && group.isNull())
            continue; // articles without a family or supplier are in no group
        // Only articles of the Simple type get a package text; for the others the column stays
        // blank, whatever pack size they carry.
        const bool simple =
            gc::core::fromCode<gc::core::ArticleType>(v(q, tbl::Articles::St).toInt()) == gc::core::ArticleType::Simple;
        QString pack;
        if (simple)
            pack = initial_  ? packInitial(stock, m(q, tbl::Articles::Qpc))
                   : atDate_ ? packAtDate(stock, m(q, tbl::Articles::Qpc), m(q, tbl::Articles::Qpp))
                             : packCurrent(stock, m(q, tbl::Articles::Qpc));
        // Kept unrounded and multiplied as it is for VALEUR, so 12 units at 2.5 give 30. The
        // column was chosen above, once for the whole list.
        const Money price = m(q, priceColumn);
        const QString code = reference_ ? v(q, referenceField_.toLatin1().constData()).toString() : QString();
        Row r;
        r.design = v(q, tbl::Articles::Design).toString();
        r.refer = v(q, tbl::Articles::Refer).toString();
        r.stock = stock;
        r.values = {{tbl::Articles::ArtId, id},
                    {QStringLiteral("GRP_ID"), group.isNull() ? Value() : Value(group.toInt())},
                    {tbl::Articles::Design, r.design},
                    {tbl::Articles::Refer, r.refer},
                    {QStringLiteral("CODE"), code},
                    {tbl::Articles::Unit, v(q, tbl::Articles::Unit)},
                    {tbl::Articles::Ddp, v(q, tbl::Articles::Ddp)},
                    {QStringLiteral("STOCK"), stock},
                    {QStringLiteral("CARTON"), pack},
                    {QStringLiteral("PRIX"), price},
                    {QStringLiteral("VALEUR"), stock * price}};
        if (groupColumn)
            usedGroups.insert(group.toInt());
        rows.push_back(std::move(r));
    }
    q.close();
    // A stable sort over a query without ORDER BY: equal keys keep the order in which they were
    // read. Stock sorts from the smallest up, so negative stocks lead when they are included; any
    // other code sorts by designation.
    std::stable_sort(rows.begin(), rows.end(), [&c](const Row &a, const Row &b) {
        if (c.sort == 1)
            return lessText(a.refer, b.refer);
        if (c.sort == 2)
            return a.stock < b.stock;
        return lessText(a.design, b.design);
    });
    articles_ = std::make_unique<MemoryData>(
        QStringLiteral("ARTICLES"),
        QStringList {tbl::Articles::ArtId, QStringLiteral("GRP_ID"), tbl::Articles::Design, tbl::Articles::Refer,
                     QStringLiteral("CODE"), tbl::Articles::Unit, tbl::Articles::Ddp, QStringLiteral("STOCK"),
                     QStringLiteral("CARTON"), QStringLiteral("PRIX"), QStringLiteral("VALEUR")});
    // The memory table receives the rows already sorted, and the numbering on the page follows
    // that order.
    for (Row &r : rows)
        articles_->addRow(r.values);

    groups_ = std::make_unique<MemoryData>(QStringLiteral("GROUPES"),
                                           QStringList {QStringLiteral("GRP_ID"), QStringLiteral("NOM")});
    if (groupColumn) {
        // The groups that have at least one article (whatever the stock filter), by name.
        gc::db::Dataset &g = query(QStringLiteral("GROUPES"), articleGroupsSql(c.group, true));
        g.close();
        g.setIndexFieldNames(QStringLiteral("NOM"));
        g.open();
        for (g.first(); !g.eof(); g.next()) {
            const std::int64_t id = v(g, "GRP_ID").toInt();
            // Family -1 keeps every group; a chosen family keeps its own row only. The articles of
            // the other families stay in ARTICLES but have no master row to print under. Supplier
            // grouping ignores the family.
            if (c.group != 3 && c.family != -1 && id != c.family)
                continue;
            groups_->addRow({{QStringLiteral("GRP_ID"), Value(id)}, {QStringLiteral("NOM"), v(g, "NOM")}});
        }
        g.close();
        // Links the articles to the current group by GRP_ID, so that the grouped layout finds
        // under each caption only the articles carrying its key.
        articles_->setMaster(groups_.get(), QStringLiteral("GRP_ID"), QStringLiteral("GRP_ID"));
    }
    addRows(*articles_);
    addRows(*groups_);
    buildLayouts();
    // Prints the date asked for, or today when none is valid. The labels are created by
    // buildLayouts(), so they can only be set after it, and each of the two layouts has its own.
    const QString date = dateText(c.date.isValid() ? c.date : today);
    setLabel(QuickRep1, QStringLiteral("LabelDate1"), date);
    setLabel(QuickRep2, QStringLiteral("LabelDate1"), date);
    return true;
}

TInv1::TInv1(gc::core::TData1 &data) : InventoryForm(data, false) { }

TInv21::TInv21(gc::core::TData1 &data) : InventoryForm(data, true), QuickRep0(QStringLiteral("QuickRep0")) { }

// A sheet for counting by hand: articles with a positive stored stock, numbered, with empty boxes
// for each location and the total. It is independent of prepare() but fills the same articles_
// member, so one form should serve for one of the two.
void TInv21::prepareCountSheet()
{
    gc::db::Dataset &q =
        query(QStringLiteral("ARTS_VIERGE"),
              QStringLiteral("SELECT A.ART_ID, A.DESIGN, A.REFER, A.BARRES, A.DDP FROM ARTICLES A WHERE A.STOCK > 0"));
    q.close();
    // The article list's order: the company's search key.
    const QString key = gc::core::Company(data).articleOrder().trimmed().toUpper();
    // Only the reference or the bar code are accepted as a sort key; any other setting falls back
    // to the designation. Both fields are in the SELECT for this reason alone, since they are not
    // copied to the memory table.
    q.setIndexFieldNames(key == QLatin1String(tbl::Articles::Refer) || key == QLatin1String(tbl::Articles::Barres)
                             ? key
                             : QString::fromLatin1(tbl::Articles::Design));
    q.open();
    articles_ = std::make_unique<MemoryData>(
        QStringLiteral("ARTICLES"), QStringList {tbl::Articles::ArtId, tbl::Articles::Design, tbl::Articles::Ddp});
    for (q.first(); !q.eof(); q.next())
        articles_->addRow({{tbl::Articles::ArtId, v(q, tbl::Articles::ArtId)},
                           {tbl::Articles::Design, v(q, tbl::Articles::Design)},
                           {tbl::Articles::Ddp, v(q, tbl::Articles::Ddp)}});
    q.close();
    addRows(*articles_);

    ListSpec s;
    s.name = QStringLiteral("QuickRep0");
    s.title = QStringLiteral("INVENTAIRE DES ARTICLES");
    s.periodLabels = false;
    s.printIfEmpty = false;
    // The sheet is dated the first day of the company's fiscal year, not the day of printing: a
    // year text of 2024 gives 01/01/2024.
    s.headerLines = {listLine(QStringLiteral("Date"),
                              {placedAt(300, 60, QStringLiteral("DATE :")),
                               placedAt(362, 100, QStringLiteral("01/01/") + gc::core::Company(data).fiscalYearText(),
                                        {}, {}, QStringLiteral("LabelDate1"))})};
    s.columns = {{QStringLiteral("N"), QStringLiteral("n°"), 0, 40},
                 {QStringLiteral("DES"), QStringLiteral("Designation"), 42, 270},
                 {QStringLiteral("DDP"), QStringLiteral("DDP"), 314, 70},
                 {QStringLiteral("E"), QStringLiteral("Expo"), 386, 60},
                 {QStringLiteral("D1"), QStringLiteral("Depo1"), 448, 60},
                 {QStringLiteral("D2"), QStringLiteral("Depo2"), 510, 60},
                 {QStringLiteral("D3"), QStringLiteral("Depo3"), 572, 60},
                 {QStringLiteral("T"), QStringLiteral("Total"), 634, 90}};
    Block rows;
    rows.name = QStringLiteral("DetailBand1");
    rows.data = QStringLiteral("ARTICLES");
    // The location and total cells hold empty text on purpose: with the frame set below, they
    // print as boxes to write the counted quantities in.
    Line l = listLine(QStringLiteral("Ligne"),
                      {exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N")),
                       fieldCell(QStringLiteral("DES"), QStringLiteral("ARTICLES"), tbl::Articles::Design),
                       fieldCell(QStringLiteral("DDP"), QStringLiteral("ARTICLES"), tbl::Articles::Ddp, kDate),
                       textCell(QStringLiteral("E"), QString()), textCell(QStringLiteral("D1"), QString()),
                       textCell(QStringLiteral("D2"), QString()), textCell(QStringLiteral("D3"), QString()),
                       textCell(QStringLiteral("T"), QString())});
    l.frame = true;
    rows.rows = {l};
    Line total = listLine(QStringLiteral("TotalGeneral"),
                          {textCell(QStringLiteral("DES"), QStringLiteral("TOTAL GENERAL :"), true),
                           exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB"))});
    rows.footer = {total};
    s.master = rows;
    // The count sheet has a layout of its own, separate from the two that layout() chooses
    // between, so callers take QuickRep0 directly.
    build(QuickRep0, s);
    QuickRep0.master = articles_.get();
}

// ---- The inventory dialog ----

Tinvdiag1::Tinvdiag1(gc::core::TData1 &data, QWidget *parent) : gc::ui::Form(parent), data_(data)
{
    setObjectName(QStringLiteral("invdiag1"));
    // A local helper: the widgets are children of the dialog, so the pointers saved in the members
    // remain good once it is gone.
    Ui::Tinvdiag1 ui;
    ui.setupUi(this);
    TP = ui.TP;
    TP->setItems({QStringLiteral("Stock Initial"), QStringLiteral("STOCK ACTUEL")});
    TP->setItemIndex(1);
    Prix = ui.Prix;
    Prix->setItems(priceChoices(data));
    Prix->setItemIndex(0);
    Group = ui.Group;
    Group->setItems({QStringLiteral("Aucun"), QStringLiteral("Par Famille d'articles 1"),
                     QStringLiteral("Par Famille d'articles 2"), QStringLiteral("Par Fournisseurs")});
    // The index is set before onClick is attached, so GroupClick() does not run while the dialog
    // is still being built and FMLookup is not yet assigned.
    Group->setItemIndex(0);
    Group->onClick = [this](gc::ui::DBRadioGroup &) { GroupClick(); };
    FMLookup = ui.FMLookup;
    tri1 = ui.tri1;
    tri3 = ui.tri3;
    Tri2 = ui.Tri2;
    Stock = ui.Stock;
    dt = ui.dt;
    dt->setDate(QDate::currentDate());
    BitBtn1 = ui.BitBtn1;
    BitBtn2 = ui.BitBtn2;
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

void Tinvdiag1::showEvent(QShowEvent *e)
{
    gc::ui::Form::showEvent(e);
    // Runs at each show, not only the first, so a dialog shown again returns to the designation
    // order while its other choices stay as they were.
    FormActivate();
}

void Tinvdiag1::FormActivate()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, gc::ui::themeColor());
    setPalette(p);
    setAutoFillBackground(true);
    tri1->setChecked(true);
}

// The combo starts with a blank entry keyed -1, which stays selected after the families are added.
// Leaving it there therefore means every family, not none. For suppliers only that entry is
// present, and choice() does not read the combo.
void Tinvdiag1::GroupClick()
{
    FMLookup->clear();
    FMLookup->addItem(QString(), qlonglong(-1));
    const int g = Group->itemIndex();
    if (g == 1 || g == 2) {
        addFamilies(*FMLookup, data_, g);
        FMLookup->setEnabled(true);
    } else if (g == 0) {
        FMLookup->setEnabled(false);
    }
    FMLookup->setCurrentIndex(0);
}

InventoryChoice Tinvdiag1::choice() const
{
    InventoryChoice c;
    c.initial = TP->itemIndex() == 0;
    c.date = dt->date();
    // The today member, when set, supplies the current day in place of the system clock; prepare()
    // compares the chosen date against it to tell a past inventory from a current one.
    c.today = today ? today() : QDate::currentDate();
    c.price = std::max(0, Prix->itemIndex());
    c.group = std::max(0, Group->itemIndex());
    // The family is read only for the two family groupings, so a leftover selection cannot filter
    // a flat or supplier list. A combo without a current item also gives -1.
    c.family =
        (c.group == 1 || c.group == 2) && FMLookup->currentIndex() >= 0 ? FMLookup->currentData().toLongLong() : -1;
    // The stock order is tested first, then the reference, and the designation is what remains
    // when neither is checked.
    c.sort = Tri2->isChecked() ? 2 : tri3->isChecked() ? 1 : 0;
    c.negatives = Stock->isChecked();
    return c;
}

void Tinvdiag1::BitBtn1Click()
{
    // The choice is taken once and passed on, so the form class and its contents come from the
    // same state of the widgets.
    const InventoryChoice c = choice();
    std::unique_ptr<InventoryForm> form;
    if (c.initial)
        form = std::make_unique<TInv21>(data_);
    else
        form = std::make_unique<TInv1>(data_);
    // A refused combination, the opening inventory by supplier, ends here without showing
    // anything; the dialog stays open for another choice.
    if (!form->prepare(c))
        return;
    showReport(form->layout());
}

// ---- Stock balance of a period ----

TInv41::TInv41(gc::core::TData1 &data) : ReportForm(data), QuickRep2(QStringLiteral("QuickRep2")) { }

// One query gives three sets of sums per article: before the period, up to its end, and within it.
// They come from conditional sums in a single pass over the lines, and the opening and closing
// figures are then worked out in code. Both bounds are inclusive for the period, while "before" is
// strictly earlier than DT1, so no line counts in both.
void TInv41::open(const QDate &from, const QDate &to)
{
    // Quantities signed by the line's AV; purchases at their price, other kinds before the period
    // and up to its end at the line's cost, sales of the period at their price.
    auto sum = [](const char *kinds, const char *dates, const char *value) {
        // There is no ELSE, so lines outside the condition give NULL and are ignored by SUM; an
        // article without a matching line gets NULL, not 0. The value part is a suffix: empty for
        // quantities, a factor such as *L.PRIX for amounts.
        return QStringLiteral("SUM(CASE WHEN %1 AND %2 THEN L.QUANTITE*L.AV%3 END)")
            .arg(QLatin1String(kinds), QLatin1String(dates), QLatin1String(value));
    };
    // The text has twelve markers, and the first arg() call fills the nine lowest. The second then
    // finds %10 to %12 as the lowest left, so the order of the two calls and of their arguments
    // matters. The outer join keeps articles that never moved.
    const QString sql =
        QStringLiteral("SELECT A.ART_ID, A.DESIGN, A.REFER, A.QPC, A.STOCK_INV, A.PRIX_INV, A.STOCK, A.PMPA, "
                       "%1 AS QA_INV, %2 AS VA_INV, %3 AS QV_INV, %4 AS VV_INV, %5 AS QA_INV2, %6 AS VA_INV2, "
                       "%7 AS QV_INV2, %8 AS VV_INV2, %9 AS Q_ACH, %10 AS V_ACH, %11 AS Q_VEN, %12 AS V_VEN "
                       "FROM ARTICLES A LEFT JOIN BONS_LIG L ON L.ART_ID = A.ART_ID "
                       "GROUP BY A.ART_ID, A.DESIGN, A.REFER, A.QPC, A.STOCK_INV, A.PRIX_INV, A.STOCK, A.PMPA "
                       "ORDER BY A.DESIGN")
            .arg(sum("L.TP = 1", "L.BON_DATE < :DT1", ""), sum("L.TP = 1", "L.BON_DATE < :DT1", "*L.PRIX"),
                 sum("L.TP <> 1", "L.BON_DATE < :DT1", ""), sum("L.TP <> 1", "L.BON_DATE < :DT1", "*L.PMPA"),
                 sum("L.TP = 1", "L.BON_DATE <= :DT2", ""), sum("L.TP = 1", "L.BON_DATE <= :DT2", "*L.PRIX"),
                 sum("L.TP <> 1", "L.BON_DATE <= :DT2", ""), sum("L.TP <> 1", "L.BON_DATE <= :DT2", "*L.PMPA"),
                 sum("L.TP = 1", "L.BON_DATE BETWEEN :DT1 AND :DT2", ""))
            .arg(sum("L.TP = 1", "L.BON_DATE BETWEEN :DT1 AND :DT2", "*L.PRIX"),
                 sum("L.TP BETWEEN 2 AND 9", "L.BON_DATE BETWEEN :DT1 AND :DT2", ""),
                 sum("L.TP BETWEEN 2 AND 9", "L.BON_DATE BETWEEN :DT1 AND :DT2", "*L.PRIX"));
    gc::db::Dataset &q = query(QStringLiteral("ARTS"), sql);
    q.setParam(QStringLiteral("DT1"), from);
    q.setParam(QStringLiteral("DT2"), to);
    q.setFetchAll(true);
    q.open();
    rows_ = std::make_unique<MemoryData>(
        QStringLiteral("ARTS"),
        QStringList {tbl::Articles::Refer, tbl::Articles::Design, QStringLiteral("Q_INIT"), QStringLiteral("V_INIT"),
                     QStringLiteral("Q_ACH"), QStringLiteral("V_ACH"), QStringLiteral("Q_VEN"), QStringLiteral("V_VEN"),
                     QStringLiteral("VV_PMPA"), QStringLiteral("Q_FIN"), QStringLiteral("V_INIT2")});
    for (q.first(); !q.eof(); q.next()) {
        const Money stockInv = m(q, tbl::Articles::StockInv);
        const Money opening = stockInv * m(q, tbl::Articles::PrixInv);
        // Opening quantity: the yearly opening stock, plus what was bought before the period,
        // minus what went out before it. With 10, 5 and 3 it is 12; buying 8 and selling 6 in the
        // period then gives a Q_FIN of 14.
        const Money qInit = stockInv + m(q, "QA_INV") - m(q, "QV_INV");
        const Money vInit = opening + m(q, "VA_INV") - m(q, "VV_INV");
        // The same calculation as the opening value, but with the sums running to the end of the
        // period. Despite the name it is the closing value, shown next to Q_FIN.
        const Money vInit2 = opening + m(q, "VA_INV2") - m(q, "VV_INV2");
        rows_->addRow({{tbl::Articles::Refer, v(q, tbl::Articles::Refer)},
                       {tbl::Articles::Design, v(q, tbl::Articles::Design)},
                       {QStringLiteral("Q_INIT"), qInit},
                       {QStringLiteral("V_INIT"), vInit},
                       {QStringLiteral("Q_ACH"), v(q, "Q_ACH")},
                       {QStringLiteral("V_ACH"), v(q, "V_ACH")},
                       {QStringLiteral("Q_VEN"), v(q, "Q_VEN")},
                       {QStringLiteral("V_VEN"), v(q, "V_VEN")},
                       {QStringLiteral("VV_PMPA"), m(q, "Q_VEN") * m(q, tbl::Articles::Pmpa)},
                       {QStringLiteral("Q_FIN"), qInit + m(q, "Q_ACH") - m(q, "Q_VEN")},
                       {QStringLiteral("V_INIT2"), vInit2}});
    }
    q.close();
    addRows(*rows_);

    ListSpec s;
    s.name = QStringLiteral("QuickRep2");
    s.orientation = gc::report::Orientation::Landscape;
    s.title = QStringLiteral("BALANCE DE STOCK");
    s.periodCaption = QStringLiteral("Edition Du :");
    s.printIfEmpty = false;
    s.columns = {{QStringLiteral("N"), QStringLiteral("n°"), 0, 34},
                 {QStringLiteral("REF"), QStringLiteral("Référ."), 36, 90},
                 {QStringLiteral("DES"), QStringLiteral("Designation"), 128, 180},
                 {QStringLiteral("QI"), QStringLiteral("QT"), 310, 72},
                 {QStringLiteral("VI"), QStringLiteral("Valeur"), 384, kAmountWidth},
                 {QStringLiteral("QA"), QStringLiteral("QT"), 498, 72},
                 {QStringLiteral("VA"), QStringLiteral("Valeur"), 572, kAmountWidth},
                 {QStringLiteral("QV"), QStringLiteral("QT"), 686, 72},
                 {QStringLiteral("VV"), QStringLiteral("Valeur"), 760, kAmountWidth},
                 {QStringLiteral("QF"), QStringLiteral("QT"), 874, 72},
                 {QStringLiteral("VF"), QStringLiteral("Valeur"), 948, kAmountWidth}};
    // Each caption spans a quantity and value pair: the first runs from 310 to 496 and the next
    // pair starts at 498. Moving a column above means moving its caption too.
    s.headerLines = {
        listLine(QStringLiteral("Groupes"),
                 {placedAt(310, 186, QStringLiteral("Stock initial")), placedAt(498, 186, QStringLiteral("Achats")),
                  placedAt(686, 186, QStringLiteral("Aventes")), placedAt(874, 186, QStringLiteral("Stock Actuel"))})};
    Block rows;
    rows.name = QStringLiteral("DetailBand1");
    rows.data = QStringLiteral("ARTS");
    rows.rows = {
        listLine(QStringLiteral("Ligne"),
                 {exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N")),
                  fieldCell(QStringLiteral("REF"), QStringLiteral("ARTS"), tbl::Articles::Refer),
                  fieldCell(QStringLiteral("DES"), QStringLiteral("ARTS"), tbl::Articles::Design),
                  exprCell(QStringLiteral("QI"), QStringLiteral("ARTS.Q_INIT"), {}, QStringLiteral("Q_INIT")),
                  exprCell(QStringLiteral("VI"), QStringLiteral("ARTS.V_INIT"), kAmount, QStringLiteral("V_INIT")),
                  exprCell(QStringLiteral("QA"), QStringLiteral("ARTS.Q_ACH"), {}, QStringLiteral("Q_ACH")),
                  exprCell(QStringLiteral("VA"), QStringLiteral("ARTS.V_ACH"), kAmount, QStringLiteral("V_ACH")),
                  exprCell(QStringLiteral("QV"), QStringLiteral("ARTS.Q_VEN"), {}, QStringLiteral("Q_VEN")),
                  exprCell(QStringLiteral("VV"), QStringLiteral("ARTS.VV_PMPA"), kAmount, QStringLiteral("VV_PMPA")),
                  exprCell(QStringLiteral("QF"), QStringLiteral("ARTS.Q_FIN"), {}, QStringLiteral("Q_FIN")),
                  exprCell(QStringLiteral("VF"), QStringLiteral("ARTS.V_INIT2"), kAmount, QStringLiteral("V_INIT2"))})};
    Line total = listLine(
        QStringLiteral("TotalGeneral"),
        {textCell(QStringLiteral("DES"), QStringLiteral("TOTAL GENERAL :"), true),
         exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB")),
         exprCell(QStringLiteral("VI"), QStringLiteral("SUM(ARTS.V_INIT)"), kAmount, QStringLiteral("T_V_INIT")),
         exprCell(QStringLiteral("VA"), QStringLiteral("SUM(ARTS.V_ACH)"), kAmount, QStringLiteral("T_V_ACH")),
         exprCell(QStringLiteral("VV"), QStringLiteral("SUM(ARTS.V_VEN)"), kAmount, QStringLiteral("T_V_VEN")),
         exprCell(QStringLiteral("VF"), QStringLiteral("SUM(ARTS.V_INIT2)"), kAmount, QStringLiteral("T_V_INIT2"))});
    total.frame = true;
    rows.footer = {total};
    s.master = rows;
    build(QuickRep2, s);
    QuickRep2.master = rows_.get();
    setPeriod(QuickRep2, from, to);
}

// ---- Stock balance per supplier ----

TInv31::TInv31(gc::core::TData1 &data) : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")) { }

// Adds up each supplier's purchases and sales at three prices: the price on the line, PRIX0 and
// PRIX1 of the article. The sums are collected in a map first, then matched with the supplier
// list, so suppliers without movements still get a row. The differences are computed here because
// the query returns only the two sides.
void TInv31::open()
{
    auto sum = [](const char *kinds, const char *price) {
        // Takes off the line's discount, a percentage, with NULL counted as 0: 10 units at 5 with
        // 20 percent off give 10*5*80/100, so 40. The discount applies to the article prices as
        // well, which keeps the three valuations comparable.
        return QStringLiteral("SUM(CASE WHEN %1 THEN L.QUANTITE*%2*L.AV*(100-COALESCE(L.RMS,0))/100 END)")
            .arg(QLatin1String(kinds), QLatin1String(price));
    };
    // Kind 1 is the purchase side and kinds 2 to 9 the sales side; lines of any other kind enter
    // neither sum.
    const char *in = "L.TP = 1", *out = "L.TP BETWEEN 2 AND 9";
    // The lines summed per supplier in one pass: joined to the supplier list, the server would
    // sum every line of the folder again for each supplier.
    gc::db::Dataset &sums =
        query(QStringLiteral("SOMMESFournis"),
              QStringLiteral("SELECT A.TIERE_ID, %1 AS ACHATS, %2 AS VENTES, %3 AS A_ACHATS, %4 AS A_VENTES, "
                             "%5 AS V_ACHATS, %6 AS V_VENTES FROM BONS_LIG L JOIN ARTICLES A ON A.ART_ID = L.ART_ID "
                             "GROUP BY A.TIERE_ID")
                  .arg(sum(in, "L.PRIX"), sum(out, "L.PRIX"), sum(in, "A.PRIX0"), sum(out, "A.PRIX0"),
                       sum(in, "A.PRIX1"), sum(out, "A.PRIX1")));
    sums.setFetchAll(true);
    sums.open();
    // This order is the index used further down: 0 and 1 for the line price, 2 and 3 for PRIX0, 4
    // and 5 for PRIX1. A field added in the middle would shift them.
    const char *const sumFields[] = {"ACHATS", "VENTES", "A_ACHATS", "A_VENTES", "V_ACHATS", "V_VENTES"};
    std::map<std::int64_t, std::vector<Value>> bySupplier;
    for (sums.first(); !sums.eof(); sums.next()) {
        const Value id = v(sums, tbl::Articles::TiereId);
        // Articles without a supplier form a group of their own with a NULL key; it belongs to no
        // row of the list and is left out.
        if (id.isNull())
            continue;
        std::vector<Value> values;
        for (const char *f : sumFields)
            values.push_back(v(sums, f));
        bySupplier[id.toInt()] = std::move(values);
    }
    sums.close();
    // Payments are summed from the supplier's documents, not from the article lines, so they do
    // not depend on which supplier an article is attached to. The list keeps third parties with TR
    // 1 or 3; sums held for anyone else are never looked up.
    gc::db::Dataset &q =
        query(QStringLiteral("LISTEFournis"),
              QStringLiteral("SELECT T.TIERE_ID, T.SOCIETE, T.ADRESSE, "
                             "(SELECT SUM(B.MONT_P) FROM BONS B WHERE B.TIERE_ID = T.TIERE_ID) AS MONT_P "
                             "FROM TIERS T WHERE T.TR = 1 OR T.TR = 3 ORDER BY T.SOCIETE, T.ADRESSE"));
    q.setFetchAll(true);
    q.open();
    rows_ = std::make_unique<MemoryData>(
        QStringLiteral("LISTEFournis"),
        QStringList {tbl::Tiers::Societe, tbl::Tiers::Adresse, QStringLiteral("MONT_P"), QStringLiteral("ACHATS"),
                     QStringLiteral("VENTES"), QStringLiteral("RESTE"), QStringLiteral("A_ACHATS"),
                     QStringLiteral("A_VENTES"), QStringLiteral("A_RESTE"), QStringLiteral("V_ACHATS"),
                     QStringLiteral("V_VENTES"), QStringLiteral("V_RESTE")});
    // Stands in for a supplier absent from the map: six empty values, so the indexes below hold in
    // both cases. It is declared outside the loop because the row only takes a reference to it.
    const std::vector<Value> none(std::size(sumFields));
    for (q.first(); !q.eof(); q.next()) {
        const auto found = bySupplier.find(v(q, tbl::Tiers::TiereId).toInt());
        const std::vector<Value> &s = found == bySupplier.end() ? none : found->second;
        rows_->addRow({{tbl::Tiers::Societe, v(q, tbl::Tiers::Societe)},
                       {tbl::Tiers::Adresse, v(q, tbl::Tiers::Adresse)},
                       {QStringLiteral("MONT_P"), v(q, "MONT_P")},
                       {QStringLiteral("ACHATS"), s[0]},
                       {QStringLiteral("VENTES"), s[1]},
                       {QStringLiteral("RESTE"), s[0].toMoney() - s[1].toMoney()},
                       {QStringLiteral("A_ACHATS"), s[2]},
                       {QStringLiteral("A_VENTES"), s[3]},
                       {QStringLiteral("A_RESTE"), s[2].toMoney() - s[3].toMoney()},
                       {QStringLiteral("V_ACHATS"), s[4]},
                       {QStringLiteral("V_VENTES"), s[5]},
                       {QStringLiteral("V_RESTE"), s[4].toMoney() - s[5].toMoney()}});
    }
    q.close();
    addRows(*rows_);

    ListSpec s;
    s.orientation = gc::report::Orientation::Landscape;
    s.title = QStringLiteral("BALANCE DE STOCK");
    s.periodLabels = false;
    s.printIfEmpty = false;
    s.headerLines = {
        listLine(QStringLiteral("Edition"), {placedAt(300, 90, QStringLiteral("Edition Du :")),
                                             placedAt(392, 100, QString(), {}, {}, QStringLiteral("LabelDate1"))})};
    s.columns = {{QStringLiteral("N"), QStringLiteral("n°"), 0, 34},
                 {QStringLiteral("SOC"), QStringLiteral("SOCIETE"), 36, 200},
                 {QStringLiteral("ADR"), QStringLiteral("ADRESSE"), 238, 230},
                 {QStringLiteral("ACH"), QStringLiteral("ACHATS"), 470, 120},
                 {QStringLiteral("VEN"), QStringLiteral("VENTES"), 592, 120},
                 {QStringLiteral("RES"), QStringLiteral("RESTE"), 714, 120},
                 {QStringLiteral("VER"), QStringLiteral("VERSEMENTS"), 836, 130}};
    const QString d = QStringLiteral("LISTEFournis.");
    // Builds an amount cell from a column, a field of the list and a name, adding the dataset
    // prefix. It holds the prefix by reference, which is fine as both live to the end of this
    // method.
    auto amount = [&d](const char *col, const char *field, const char *name) {
        return amountCell(QString::fromLatin1(col), d + QString::fromLatin1(field), QString::fromLatin1(name));
    };
    Block rows;
    rows.name = QStringLiteral("DetailBand1");
    rows.data = QStringLiteral("LISTEFournis");
    // Three printed lines per supplier, in the same amount columns: line prices, then PRIX0, then
    // PRIX1. Only the first carries the number, the name and the payments, so the count is that of
    // suppliers and not of lines.
    rows.rows = {listLine(QStringLiteral("Ligne"),
                          {exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N")),
                           exprCell(QStringLiteral("SOC"), d + tbl::Tiers::Societe, {}, tbl::Tiers::Societe),
                           exprCell(QStringLiteral("ADR"), d + tbl::Tiers::Adresse, {}, tbl::Tiers::Adresse),
                           amount("ACH", "ACHATS", "ACHATS"), amount("VEN", "VENTES", "VENTES"),
                           amount("RES", "RESTE", "RESTE"), amount("VER", "MONT_P", "MONT_P")}),
                 listLine(QStringLiteral("DernierAchat"),
                          {textCell(QStringLiteral("ADR"), QStringLiteral("Valeure au dernier prix d'achat :")),
                           amount("ACH", "A_ACHATS", "A_ACHATS"), amount("VEN", "A_VENTES", "A_VENTES"),
                           amount("RES", "A_RESTE", "A_RESTE")}),
                 listLine(QStringLiteral("DernierVente"),
                          {textCell(QStringLiteral("ADR"), QStringLiteral("Valeure au dernier prix de vente :")),
                           amount("ACH", "V_ACHATS", "V_ACHATS"), amount("VEN", "V_VENTES", "V_VENTES"),
                           amount("RES", "V_RESTE", "V_RESTE")})};
    Line total = listLine(QStringLiteral("TotalGeneral"),
                          {
                              textCell(QStringLiteral("ADR"), QStringLiteral("TOTAL GENERAL :"), true),
                              exprCell(QStringLiteral("ACH"), d + QStringLiteral("ACHATS"), {}, {}),
                          });
    total.cells = {
        textCell(QStringLiteral("ADR"), QStringLiteral("TOTAL GENERAL :"), true),
        amountCell(QStringLiteral("ACH"), QStringLiteral("SUM(LISTEFournis.ACHATS)"), QStringLiteral("T_ACHATS")),
        amountCell(QStringLiteral("VEN"), QStringLiteral("SUM(LISTEFournis.VENTES)"), QStringLiteral("T_VENTES")),
        amountCell(QStringLiteral("RES"), QStringLiteral("SUM(LISTEFournis.A_RESTE)"), QStringLiteral("T_RESTE")),
        amountCell(QStringLiteral("VER"), QStringLiteral("SUM(LISTEFournis.MONT_P)"), QStringLiteral("T_MONT_P"))};
    total.frame = true;
    rows.footer = {total};
    s.master = rows;
    build(QuickRep1, s);
    QuickRep1.master = rows_.get();
}

// ---- Sales by article and movements ----

TJ_Prod1::TJ_Prod1(gc::core::TData1 &data, bool administrator)
    : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")), QuickRep2(QStringLiteral("QuickRep2")),
      administrator_(administrator)
{ }

// Lists the net quantity and value sold per article over the period, both dates included, for line
// kinds 2 to 9. Grouping is on designation, pack size and type instead of the key, so articles
// that share all three are merged into one row.
void TJ_Prod1::openSales(const QDate &from, const QDate &to)
{
    // A private user's sales count only when they entered them: the lines then join their document.
    const gc::core::SalesPrivacy privacy = gc::core::SalesPrivacy::of(data);
    gc::db::Dataset &q =
        query(QStringLiteral("JART"),
              QStringLiteral("SELECT SUM(F.Quantite*F.AV) AS QUANTITE, SUM(F.Quantite*F.AV*F.Prix) AS VALEURE, "
                             "A.DESIGN, A.QPC, A.ST FROM BONS_LIG F LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID %1"
                             "WHERE F.TP>1 AND F.TP<10 AND F.BON_DATE>=:DT1 AND F.BON_DATE<=:DT2%2 "
                             "GROUP BY A.DESIGN, A.QPC, A.ST")
                  .arg(privacy.restricted() ? QStringLiteral("LEFT JOIN BONS B ON B.BON_ID = F.BON_ID ") : QString(),
                       privacy.andCondition(QStringLiteral("B"))));
    q.setParam(QStringLiteral("DT1"), from);
    q.setParam(QStringLiteral("DT2"), to);
    // The same privacy object wrote the condition in the query and now binds to it; like the two
    // dates, this has to be done before open().
    privacy.bind(q);
    q.setIndexFieldNames(tbl::Articles::Design);
    q.open();
    jart_ = std::make_unique<MemoryData>(
        QStringLiteral("JART"), QStringList {tbl::Articles::Design, QStringLiteral("QUANTITE"), tbl::Articles::Qpc,
                                             QStringLiteral("CARTON"), QStringLiteral("VALEURE")});
    // Values are rounded row by row before they are totalled: two rows of 10.004 print as 10.00
    // and add up to 20.00, where the raw sum would print 20.01. Without administrator rights the
    // value is left NULL in the table itself, not merely hidden on the page.
    for (q.first(); !q.eof(); q.next())
        jart_->addRow({{tbl::Articles::Design, v(q, tbl::Articles::Design)},
                       {QStringLiteral("QUANTITE"), v(q, "QUANTITE")},
                       {tbl::Articles::Qpc, v(q, tbl::Articles::Qpc)},
                       {QStringLiteral("CARTON"), packInitial(m(q, "QUANTITE"), m(q, tbl::Articles::Qpc))},
                       {QStringLiteral("VALEURE"), administrator_ ? cents(v(q, "VALEURE")) : Value()}});
    q.close();
    addRows(*jart_);
    ListSpec s;
    s.headerEveryPage = true;
    s.printIfEmpty = false;
    s.title = QStringLiteral("Journal des ventes par Articles");
    s.columns = {{QStringLiteral("N"), QStringLiteral("N°"), 0, 34},
                 {QStringLiteral("DES"), QStringLiteral("DESIGNATION"), 36, 300},
                 {QStringLiteral("Q"), QStringLiteral("QUANTITE"), 338, 80},
                 {QStringLiteral("QPC"), QStringLiteral("Q/C"), 420, 60},
                 {QStringLiteral("C"), QStringLiteral("COLIS"), 482, 80},
                 {QStringLiteral("V"), QStringLiteral("Valeure"), 564, 120}};
    Block rows;
    rows.name = QStringLiteral("DetailBand1");
    rows.data = QStringLiteral("JART");
    rows.rows = {
        listLine(QStringLiteral("Ligne"),
                 {exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N")),
                  fieldCell(QStringLiteral("DES"), QStringLiteral("JART"), tbl::Articles::Design),
                  exprCell(QStringLiteral("Q"), QStringLiteral("JART.QUANTITE"), {}, QStringLiteral("QUANTITE")),
                  fieldCell(QStringLiteral("QPC"), QStringLiteral("JART"), tbl::Articles::Qpc),
                  exprCell(QStringLiteral("C"), QStringLiteral("JART.CARTON"), {}, QStringLiteral("CARTON")),
                  amountCell(QStringLiteral("V"), QStringLiteral("JART.VALEURE"), QStringLiteral("VALEURE"))})};
    Line total = listLine(QStringLiteral("Total"), {textCell(QStringLiteral("DES"), QStringLiteral("Total :"), true)});
    // The total is added only for an administrator; for others the value column has no figures to
    // sum, so the line keeps just its caption.
    if (administrator_)
        total.cells.push_back(
            amountCell(QStringLiteral("V"), QStringLiteral("SUM(JART.VALEURE)"), QStringLiteral("TOTAL")));
    rows.footer = {total};
    s.master = rows;
    build(QuickRep1, s);
    QuickRep1.master = jart_.get();
    setPeriod(QuickRep1, from, to);
}

// One row per article, moved or not, since the period's figures are subqueries on the article list
// and not a join. The opening and current stock come from the article itself and do not follow the
// dates; only the entries and issues do.
void TJ_Prod1::openMovements(const QDate &from, const QDate &to)
{
    // A private user's outgoing quantities leave out the sales others entered; the stock itself
    // stays whole.
    const gc::core::SalesPrivacy privacy = gc::core::SalesPrivacy::of(data);
    const QString own = privacy.restricted()
                            ? QStringLiteral(" AND EXISTS (SELECT 1 FROM BONS B WHERE B.BON_ID = F.BON_ID%1)")
                                  .arg(privacy.andCondition(QStringLiteral("B")))
                            : QString();
    // The sales flag decides whether the privacy condition is added: purchases are passed false
    // and stay complete for everyone. An article without a matching line gets NULL.
    auto sub = [&own](const char *kinds, const char *value, bool sales) {
        return QStringLiteral("(SELECT SUM(F.QUANTITE*F.AV%2) FROM BONS_LIG F WHERE F.ART_ID = A.ART_ID AND %1 "
                              "AND F.BON_DATE>=:DT1 AND F.BON_DATE<=:DT2%3)")
            .arg(QLatin1String(kinds), QLatin1String(value), sales ? own : QString());
    };
    gc::db::Dataset &q =
        query(QStringLiteral("JART2"),
              QStringLiteral("SELECT A.ART_ID, A.DESIGN, A.STOCK_INV, A.PRIX_INV, A.STOCK, A.PMPA, "
                             "(A.STOCK_INV*A.PRIX_INV) AS VINV, (A.STOCK*A.PMPA) AS VSTOCK, "
                             "%1 AS QACHAT, %2 AS VACHAT, %3 AS QVENTE, %4 AS VVENTE FROM ARTICLES A ORDER BY A.DESIGN")
                  .arg(sub("F.TP=1", "", false), sub("F.TP=1", "*F.PRIX", false), sub("F.TP>1 AND F.TP<10", "", true),
                       sub("F.TP>1 AND F.TP<10", "*F.PRIX", true)));
    q.setParam(QStringLiteral("DT1"), from);
    q.setParam(QStringLiteral("DT2"), to);
    privacy.bind(q);
    q.setFetchAll(true);
    q.open();
    // This one list defines the memory table, the copy loop and, by name, the masks. A field
    // starting with V is taken as an amount: rounded, and blank without administrator rights. A
    // new column must respect that, as a quantity named with a V would be hidden.
    const QStringList fields {tbl::Articles::Design,    tbl::Articles::StockInv,  QStringLiteral("VINV"),
                              QStringLiteral("QACHAT"), QStringLiteral("VACHAT"), QStringLiteral("QVENTE"),
                              QStringLiteral("VVENTE"), tbl::Articles::Stock,     QStringLiteral("VSTOCK")};
    jart2_ = std::make_unique<MemoryData>(QStringLiteral("JART2"), fields);
    // The stock values are hidden from the users who do not see the sales values either.
    const auto value = [](const QString &field) { return field.startsWith(QLatin1Char('V')); };
    for (q.first(); !q.eof(); q.next()) {
        std::vector<gc::report::FieldValue> row;
        // Quantities pass through unchanged. An amount is rounded to the cent for an
        // administrator, so that the totals add the printed figures, and is left empty for anyone
        // else.
        for (const QString &f : fields)
            row.push_back({f, !value(f)        ? q.fieldByName(f).value()
                              : administrator_ ? cents(q.fieldByName(f).value())
                                               : Value()});
        jart2_->addRow(row);
    }
    q.close();
    addRows(*jart2_);
    ListSpec s;
    s.headerEveryPage = true;
    s.printIfEmpty = false;
    s.orientation = gc::report::Orientation::Landscape;
    s.title = QStringLiteral("Journal des ventes par Articles");
    s.columns = {{QStringLiteral("N"), QStringLiteral("N°"), 0, 34},
                 {QStringLiteral("DES"), QStringLiteral("DESIGNATION"), 36, 270},
                 {QStringLiteral("SI"), QStringLiteral("Stock_Ini"), 308, 72},
                 {QStringLiteral("VI"), QStringLiteral("Valeure"), 382, kAmountWidth},
                 {QStringLiteral("QA"), QStringLiteral("Entrées"), 496, 72},
                 {QStringLiteral("VA"), QStringLiteral("Valeure"), 570, kAmountWidth},
                 {QStringLiteral("QV"), QStringLiteral("Sorties"), 684, 72},
                 {QStringLiteral("VV"), QStringLiteral("Valeure"), 758, kAmountWidth},
                 {QStringLiteral("S"), QStringLiteral("Stock"), 872, 72},
                 {QStringLiteral("VS"), QStringLiteral("Valeure"), 946, kAmountWidth}};
    Block rows;
    rows.name = QStringLiteral("DetailBand1");
    rows.data = QStringLiteral("JART2");
    std::vector<Cell> cells {exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N"))};
    const char *cols[][2] = {{"DES", tbl::Articles::Design},
                             {"SI", tbl::Articles::StockInv},
                             {"VI", "VINV"},
                             {"QA", "QACHAT"},
                             {"VA", "VACHAT"},
                             {"QV", "QVENTE"},
                             {"VV", "VVENTE"},
                             {"S", tbl::Articles::Stock},
                             {"VS", "VSTOCK"}};
    // The second entry names both the field read and the cell, and the same V test gives amounts
    // their mask while quantities print without one.
    for (const auto &c : cols) {
        const QString field = QString::fromLatin1(c[1]);
        cells.push_back(exprCell(QString::fromLatin1(c[0]), QStringLiteral("JART2.") + field,
                                 value(field) ? kAmountWide : QString(), field));
    }
    rows.rows = {listLine(QStringLiteral("Ligne"), cells)};
    Line total = listLine(QStringLiteral("Total"), {textCell(QStringLiteral("DES"), QStringLiteral("Total :"), true)});
    if (administrator_)
        for (const char *c : {"VI:VINV", "VA:VACHAT", "VV:VVENTE", "VS:VSTOCK"}) {
            // "VI:VINV" splits into the column VI and the field VINV, giving SUM(JART2.VINV) in a
            // cell named T_VINV. Quantities have no total, as they would add up different
            // articles.
            const QStringList parts = QString::fromLatin1(c).split(QLatin1Char(':'));
            total.cells.push_back(
                amountCell(parts[0], QStringLiteral("SUM(JART2.%1)").arg(parts[1]), QStringLiteral("T_") + parts[1]));
        }
    rows.footer = {total};
    s.master = rows;
    build(QuickRep2, s);
    // The table is owned by the form and only pointed to here, as with the sales journal; the two
    // journals use separate tables and layouts, so opening one leaves the other usable.
    QuickRep2.master = jart2_.get();
    setPeriod(QuickRep2, from, to);
}

} // namespace gc::reports
