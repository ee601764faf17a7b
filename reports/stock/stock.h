#pragma once
// "Inventaire": stock reports: the stock of every article at a date (computed for the run, never
// stored), the valued inventories of the current stock, of the stock at a date and of the initial
// stock (flat or grouped by family or supplier), the blank count sheet, and the inventory dialog
// that drives them.

#include "reports/base/listreport.h"

#include "platform/report/reportdata.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace gc::reports {

// ---- Stock at a date ----
// The one aggregate: per article, STOCK_INV plus the sum of QUANTITE*AV*ES of its lines dated (by
// their document, else by themselves) on or before :DT. Articles without lines get STOCK_INV.
QString stockAtDateSql();
// How the stock at a date is counted. Forward: the aggregate above over the lines up to the
// date. Backward: the stored stock less the moves dated after the date, found through the
// document-date index; an article whose stored stock the bookkeeping does not vouch for (written
// in a bulk transaction, typed) is counted forward. Both give the same figures to the unit.
// Automatic: backward when the date lies in the later half of the span from the folder's first
// document to `today`, so that the fewer lines are read.
enum class StockWay { Automatic, Forward, Backward };
// Article id -> stock at the end of `date`, read in `tx`.
std::map<std::int64_t, gc::Money> stockAtDate(gc::db::Connection &connection, gc::db::Transaction &tx,
                                              const QDate &date, StockWay way = StockWay::Automatic,
                                              const QDate &today = {});
// The way Automatic takes for `date`.
StockWay stockWayFor(gc::db::Connection &connection, gc::db::Transaction &tx, const QDate &date, const QDate &today);

// The groups of articles a grouped list prints (GRP_ID, NOM): the families of level 1 or 2, or
// (3) the parties that supply articles, suppliers and customer-suppliers only when
// `suppliersOnly`; only those with at least one article.
QString articleGroupsSql(int group, bool suppliersOnly);

// What the dialogs of the article lists offer: the price choices ("Prix d'Achat" then the
// company's names of the four sale prices), and the families of level 1 or 2 with their keys.
QStringList priceChoices(gc::core::TData1 &data);
void addFamilies(QComboBox &box, gc::core::TData1 &data, int level);

// Pack texts of the stock lists: packages of QPC units ("2x(12)+1") for the current stock, the
// packages of the stock at a date gathered by QPP ("3x(4)+1") for the stock at a date, and
// "2+1" for the initial stock. Only simple articles (ST 0) have one.
QString packCurrent(gc::Money stock, gc::Money qpc);
QString packAtDate(gc::Money stock, gc::Money qpc, gc::Money qpp);
QString packInitial(gc::Money stock, gc::Money qpc);

// ---- The inventories ----
struct InventoryChoice {
    bool initial = false; // "Stock Initial" instead of "STOCK ACTUEL"
    QDate date;           // the stock date; before `today` lists the stock at that date
    QDate today;
    int price = 0;            // 0 purchase price, 1 to 4 the price levels
    int group = 0;            // 0 none, 1 family level 1, 2 family level 2, 3 supplier
    std::int64_t family = -1; // the one family to print, -1 every one
    int sort = 0;             // 0 designation, 1 reference, 2 quantity
    bool negatives = false;   // "Imprimer les stocks négatifs": zero and negative stocks too
};

class InventoryForm : public ReportForm {
public:
    InventoryForm(gc::core::TData1 &data, bool initial);

    // Reads the articles and groups of `choice` and lays out both layouts over them (once per
    // form); false when the choice has no layout (initial stock grouped by supplier).
    bool prepare(const InventoryChoice &choice);
    // The layout `prepare` chose: grouped or flat.
    Report &layout();
    bool grouped() const { return grouped_; }

    gc::report::MemoryData &articles() { return *articles_; }
    gc::report::MemoryData &groups() { return *groups_; }
    // Whether the last prepare computed the stock at a date.
    bool atDate() const { return atDate_; }

    Report QuickRep1; // grouped
    Report QuickRep2; // flat

protected:
    void buildLayouts();
    ListSpec spec(bool grouped) const;
    bool initial_;
    bool grouped_ = false;
    bool atDate_ = false;
    QString valuation_;      // what the values are worth, said beside the date when it is not plain
    bool reference_ = false; // the reference column (letterhead model 2)
    QString referenceField_;
    std::unique_ptr<gc::report::MemoryData> articles_, groups_;
};

// Current stock or stock at a date.
class TInv1 : public InventoryForm {
public:
    explicit TInv1(gc::core::TData1 &data);
};

// Initial stock, and the blank count sheet of the articles in stock.
class TInv21 : public InventoryForm {
public:
    explicit TInv21(gc::core::TData1 &data);
    Report QuickRep0;
    // The articles whose current stock is positive, in the article list's order.
    void prepareCountSheet();
};

// The inventory dialog: each "Ok (Entree)" previews one list; the dialog stays open.
class Tinvdiag1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit Tinvdiag1(gc::core::TData1 &data, QWidget *parent = nullptr);

    gc::ui::DBRadioGroup *TP = nullptr;
    gc::ui::DBRadioGroup *Prix = nullptr;
    gc::ui::DBRadioGroup *Group = nullptr;
    QComboBox *FMLookup = nullptr; // item data: the family key
    QRadioButton *tri1 = nullptr, *tri3 = nullptr, *Tri2 = nullptr;
    QCheckBox *Stock = nullptr;
    gc::ui::DatePicker *dt = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    std::function<QDate()> today; // default: the system date

    void FormActivate();
    void GroupClick();
    void BitBtn1Click();
    InventoryChoice choice() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    gc::core::TData1 &data_;
};

// ---- Sales by article and movements of a period ----
class TJ_Prod1 : public ReportForm {
public:
    // A user who is not an administrator sees quantities only.
    TJ_Prod1(gc::core::TData1 &data, bool administrator);
    void openSales(const QDate &from, const QDate &to);     // QuickRep1
    void openMovements(const QDate &from, const QDate &to); // QuickRep2
    Report QuickRep1;
    Report QuickRep2;

private:
    bool administrator_;
    std::unique_ptr<gc::report::MemoryData> jart_, jart2_;
};

// ---- Stock balance per supplier ----
// Each supplier's articles: purchased, sold and remaining, at document prices, at the last purchase
// price and at price level 1, with what the supplier was paid.
class TInv31 : public ReportForm {
public:
    explicit TInv31(gc::core::TData1 &data);
    void open();
    Report QuickRep1;

private:
    std::unique_ptr<gc::report::MemoryData> rows_;
};

// ---- Stock balance of a period ----
// Per article: opening stock, purchases, sales and closing stock, in quantity and value.
class TInv41 : public ReportForm {
public:
    explicit TInv41(gc::core::TData1 &data);
    void open(const QDate &from, const QDate &to);
    gc::report::MemoryData &arts() { return *rows_; }
    Report QuickRep2;

private:
    std::unique_ptr<gc::report::MemoryData> rows_;
};

} // namespace gc::reports
