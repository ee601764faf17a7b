#pragma once
// "Achats": the list of purchase documents (purchases and purchase credit notes): the document-list
// base with its columns, keys and colours and the two purchase prints.

#include "core/codes.h"
#include "documents/base/doclist.h"
#include "platform/ui/datagrid.h"

namespace gc::documents {

struct PurchaseRowFlags {
    int av = code(gc::core::DocSign::Ordinary), ok = 1, regId = code(gc::core::PaymentMode::Cash);
};
gc::ui::CellStyle purchaseCellStyle(const PurchaseRowFlags &row, const QString &field, bool selected);

class TACH_TAB1 : public DocumentList {
    Q_OBJECT
public:
    explicit TACH_TAB1(QWidget *parent = nullptr);
    ~TACH_TAB1() override;

    void ValuedPrintClick();   // "Imprimer (Valeure)"
    void QuantityPrintClick(); // "Imprimer (Quantité)"
    void F5Click();            // the text box emptied and given the focus
    void TextFilter(const QString &pattern);
    // "BL Non Validés": the purchases not confirmed, of every workstation, or the usual list.
    void setNotConfirmedView(bool on);
    bool notConfirmedView() const { return notConfirmedView_; }

    QAction *BLNonValides = nullptr;

protected:
    void alignColumns() override;
    bool narrowed() const override;

private:
    void print(bool valued);
    void drawCell(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style);
    void drawLine(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style);

    bool notConfirmedView_ = false;
    QStringList normalSql_;
};

} // namespace gc::documents
