#pragma once
// "Ventes": the list of wholesale sales documents (invoices and credit notes): the document-list
// base with its columns, keys and colours, the column choice of the text filter, the not-delivered
// box, the two views of unconfirmed rows, confirmation, duplication and the print commands.

#include "core/codes.h"
#include "documents/base/doclist.h"
#include "platform/ui/datagrid.h"

#include <QStringList>

class QCheckBox;
class QComboBox;

namespace gc::documents {

// What the colour rules of the sales grid read of a row.
struct SaleRowFlags {
    int av = code(gc::core::DocSign::Ordinary), ok = 1, valid = 0, orderId = 0,
        regId = code(gc::core::PaymentMode::Cash), livred = 1;
};
// The colours of a cell of the document grid, the column named by its field.
gc::ui::CellStyle saleCellStyle(const SaleRowFlags &row, const QString &field, bool selected);
// The forms printed directly by F11 (delivery documents) or F12 (counter documents), in order.
QStringList directPrintForms(int key, int model, bool discount);

class TVEN_TAB1 : public DocumentList {
    Q_OBJECT
public:
    explicit TVEN_TAB1(QWidget *parent = nullptr);
    ~TVEN_TAB1() override;

    QComboBox *ComboBox1 = nullptr; // the column of the text filter
    QCheckBox *LV = nullptr;        // "BL Non Livrés"
    QAction *BLNonValides = nullptr;
    QAction *RGNonValides = nullptr;

    enum class View { Normal, NotConfirmed, PaymentsNotConfirmed };
    View view() const { return view_; }

    void PrintClick();              // F7, F8: the print gate
    void SalesSlipClick();          // F6
    void DirectPrintClick(int key); // F11, F12
    void DuplicateClick();
    void ValidateSaleClick();    // "VALIDER VENTE"
    void ValidatePaymentClick(); // "VALIDER REGLEMENT"
    void LVClick();
    void setView(View v);
    void TextFilter(const QString &pattern);

protected:
    bool narrowed() const override;
    void alignColumns() override;

private:
    void drawCell(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style);
    void drawLine(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style);
    View view_ = View::Normal;
    QStringList normalSql_;
};

} // namespace gc::documents
