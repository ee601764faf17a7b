#pragma once
// "RAPPORT JOURNALIER": the daily report: the day's (or period's) money movements per means of
// payment, the lists of the day's documents and payments, the cash journal and the daily listing
// it prints.

#include "core/privacy.h"
#include "reports/base/drivers.h"
#include "reports/base/listreport.h"

#include "platform/db/datasource.h"
#include "platform/db/value.h"
#include "platform/report/reportdata.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <map>
#include <optional>

namespace gc::ui {
class DataGrid;
}
namespace Ui {
class TRecette1;
}

namespace gc::reports {

// The sums of the daily report, by "Query.FIELD" ("Ven_Esp.MONT_P", "FraisC.FRAIS", ...): null
// when no row counts. Read with one pass over the documents, summed by kind, state and means of
// payment, and one conditional sum over the expenses.
class DailyFigures {
public:
    // A private user's figures count only the wholesale sales and customer payments they entered.
    static DailyFigures read(gc::db::Connection &connection, gc::db::Transaction *transaction, const QDate &from,
                             const QDate &to, const gc::core::SalesPrivacy &privacy = {});
    gc::db::Value value(const QString &key) const;
    gc::Money money(const QString &key) const { return value(key).toMoney(); } // null counts 0
    std::map<QString, gc::db::Value> values;
};

// The computed cells of the "Récape" page.
struct DailyTotals {
    gc::Money Entree1, Entree2, Entree3, Entree4;
    gc::Money Sortie1, Sortie2, Sortie3, Sortie4;
    gc::Money Caisse_FIN, Caisse2, Caisse3, Caisse4;
    gc::Money b3; // net profit
    static DailyTotals compute(const DailyFigures &f, gc::Money openingCash);
};

// One row of the "Récape" page and of the cash journal: its caption and the four cells
// (a key of the figures, a computed cell's name, or empty).
struct RecapRow {
    QString caption;
    QString journalCaption;
    QString cells[4];
};
const std::vector<RecapRow> &recapRows();
// The object name of a cell's label: "Ven_Esp.MONT_P" -> "Ven_Esp_MONT_P" (a repeated key in the
// Total column takes "_4").
QString recapCellName(const QString &key, int column);

class TRecette1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TRecette1(ReportContext &ctx, QWidget *parent = nullptr);
    ~TRecette1() override;

    QRadioButton *cmt = nullptr;
    gc::ui::DatePicker *mt = nullptr;
    QRadioButton *cdt = nullptr;
    gc::ui::DatePicker *dt1 = nullptr;
    gc::ui::DatePicker *dt2 = nullptr;
    QPushButton *SpeedButton3 = nullptr;   // "Calculer"
    QPushButton *SpeedButton2 = nullptr;   // "Imprimer"
    QPushButton *SCSpeedButton1 = nullptr; // "Fermer (Esc)"
    QDoubleSpinBox *Solde00 = nullptr;
    QGroupBox *GroupBox1 = nullptr; // the profit block
    QLabel *a11 = nullptr, *b11 = nullptr, *a12 = nullptr, *b12 = nullptr;
    QLabel *a2 = nullptr, *b2 = nullptr, *a3 = nullptr, *b3 = nullptr;
    QTabWidget *PageControl1 = nullptr;

    // Listing queries of the document pages.
    gc::db::Dataset GROS0 {QStringLiteral("GROS0")}, GROS1 {QStringLiteral("GROS1")};
    gc::db::Dataset SUMS0 {QStringLiteral("SUMS0")}, SUMS1 {QStringLiteral("SUMS1")}, SUMS {QStringLiteral("SUMS")};

    void SpeedButton3Click(); // compute
    void SpeedButton2Click(); // print
    void Action1Execute();    // F12: the profit block
    void PageControl1Change();
    void setOpeningCash(double value);

    const DailyFigures &figures() const { return figures_; }
    const DailyTotals &totals() const { return totals_; }
    QLabel *cell(const QString &name) const;
    bool dayMode() const { return cmt->isChecked(); }
    // The kind of a document page (sale, counter, purchase), none on "Récape".
    std::optional<gc::core::DocKind> pageKind() const;

private:
    void activate();
    void setUpQueries();
    std::unique_ptr<Ui::TRecette1> ui;
    ReportContext &ctx_;
    std::unique_ptr<gc::db::Transaction> tx_;
    gc::db::DataSource S_GROS0 {&GROS0}, S_GROS1 {&GROS1}, S_SUMS0 {&SUMS0}, S_SUMS1 {&SUMS1}, S_SUMS {&SUMS};
    DailyFigures figures_;
    DailyTotals totals_;
    std::map<QString, QLabel *> cells_;
};

// The cash journal (QuickRep1) and the turnover per user (QuickRep2).
class TRecetteE1 : public ReportForm {
public:
    explicit TRecetteE1(gc::core::TData1 &data);
    Report QuickRep1;
    Report QuickRep2;
    gc::db::Dataset &ETAT2; // sales, cost and margin per user
    // Fills the cash journal from the screen.
    void fill(const TRecette1 &screen, const QString &userName);
    // Opens ETAT2 for the period and computes each user's share of the total margin.
    void openPerUser(const QDate &from, const QDate &to);

private:
    void buildPerUser();
    std::unique_ptr<gc::report::MemoryData> users_;
};

// The daily listing of one page: documents, payments and the totals by means of payment.
class TRAPORT1 : public ReportForm {
public:
    TRAPORT1(gc::core::TData1 &data, TRecette1 &screen);
    Report QuickRep2;
};

} // namespace gc::reports
