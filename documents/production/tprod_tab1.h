#pragma once
// "Production": the list of production notes.
//
// The document-list base on PROD and its product lines, with
// the component lines of the current product beside them, the modification protected by the
// production undo script, and the print of the production note.

#include "documents/base/doclist.h"
#include "platform/ui/datagrid.h"

namespace gc::documents {

class TPROD1;

class TPROD_TAB1 : public DocumentList {
    Q_OBJECT
public:
    explicit TPROD_TAB1(QWidget *parent = nullptr);
    ~TPROD_TAB1() override;

    QLineEdit *Edit1 = nullptr;            // "Recherche :" (the number box)
    QLineEdit *Edit2 = nullptr;            // the name box
    gc::ui::DataGrid *CRDBGrid1 = nullptr; // component lines of the current product

    // F3: only a confirmed note; the password when it is validated at stage 1; undone from its
    // script when the entry is not closed with OK.
    void ModifyProdClick();
    void PrintClick(); // F7, F8
    void F5Click();
    void TextFilter(const QString &pattern);

    // Widens the columns for the screen widths that have room for it.
    void widenFor(int screenWidth);

protected:
    void alignColumns() override;
};

// The entry screen made at start-up, when there is one.
TPROD1 *productionEntry();

} // namespace gc::documents
