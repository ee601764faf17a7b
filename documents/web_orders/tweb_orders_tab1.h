#pragma once
// "Commandes en ligne": the web orders: the orders the shop has sent and that wait for handling
// (first page) and every order whatever its status (second page), each with its items. An order is
// taken in hand (the companion program must accept it), turned into a wholesale sale completed in
// the sales entry screen, and written back; or it is rejected.
//
// The wait for the companion program's answer keeps the window alive: the answer arrives as
// a database event handled by the main thread.

#include "platform/ui/form.h"

#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace gc::core {
class TData1;
}
namespace gc::db {
class Dataset;
}
namespace gc::ui {
class DataGrid;
struct CellInfo;
struct CellStyle;
} // namespace gc::ui

namespace gc::documents {

// The colours of an item row: red text when the stock does not cover it, light green for
// free units.
gc::ui::CellStyle webItemStyle(double stockLeft, bool freeUnit);

struct WebOrderHooks {
    // The sales entry screen, modal, on the current VENTES document: true when the user
    // confirmed it. By default TVENTES1 through the command registry, the result read back
    // from the document.
    std::function<bool()> showSale;
};

class TWEB_ORDERS_TAB1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TWEB_ORDERS_TAB1(QWidget *parent = nullptr);
    ~TWEB_ORDERS_TAB1() override;

    WebOrderHooks hooks;
    // How long processing waits for the companion program (milliseconds).
    int answerWait = 2000;

    QPushButton *CloseBtn = nullptr;   // "Fermer (Esc)"
    QLineEdit *Edit1 = nullptr;        // "Recherche :"
    QPushButton *RefreshBtn = nullptr; // "Actualiser"
    QTabWidget *PageControl1 = nullptr;
    gc::ui::DataGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr; // in progress: orders, items
    gc::ui::DataGrid *DBGrid3 = nullptr, *DBGrid4 = nullptr; // all orders: orders, items
    QPushButton *TraiterBtn = nullptr, *RejeterBtn = nullptr;
    QPushButton *TraiterBtn2 = nullptr, *RejeterBtn2 = nullptr;

    gc::core::TData1 &data() const;

    void ProcessClick(); // "Traiter la commande"
    void RejectClick();  // "Supprimer et Rejeter la commande", F4
    void RefreshClick(); // "Actualiser"
    void Search(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    // Waits up to answerWait for the order to leave "order_handling"; events keep flowing.
    void waitForAnswer(int orderId);
    void buildSale(int orderId);
    static void setUpOrderGrid(gc::ui::DataGrid *g);
    static void setUpItemGrid(gc::ui::DataGrid *g);
    bool clearing_ = false;
};

} // namespace gc::documents
