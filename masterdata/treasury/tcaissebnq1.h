#pragma once
// "Relevé": the treasury, the bank and cash books, each with its movements typed by hand, its
// totals and year-end balance, and the documents paid in its modes.

#include "core/rules/treasury.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class TCAISSEBNQ1;
}
class QLabel;
class QTabWidget;
class QToolButton;
namespace gc::ui {
class DataGrid;
}

namespace gc::masterdata {

class TCAISSEBNQ1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TCAISSEBNQ1(QWidget *parent = nullptr);
    ~TCAISSEBNQ1() override;

    // One book: its movements (editable), its sales-side and purchase documents and their sums.
    struct BookView {
        gc::core::Book book;
        gc::db::Dataset movements, sales, purchases;
        gc::db::DataSource S_movements {&movements}, S_sales {&sales}, S_purchases {&purchases};
        gc::core::BookTotals totals;
        gc::ui::DataGrid *grid = nullptr, *salesGrid = nullptr, *purchasesGrid = nullptr;
        QLabel *salesSum = nullptr, *purchasesSum = nullptr;
        QTabWidget *pages = nullptr;
        explicit BookView(gc::core::Book b);
    };
    BookView BANQUE {gc::core::Book::Bank};
    BookView CAISSE {gc::core::Book::Cash};
    QTabWidget *PageControl1;
    QToolButton *ImprimerBtn, *FermerBtn;

    void FormActivate() override;
    // The totals of a book read again and shown.
    void refreshTotals(BookView &book);
    void ImprimerBtnClick();

private:
    void setUpBook(BookView &book, const QString &suffix);
    void openBook(BookView &book);
    void closeAll();
    std::unique_ptr<Ui::TCAISSEBNQ1> ui;
};

} // namespace gc::masterdata
