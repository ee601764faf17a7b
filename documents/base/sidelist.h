#pragma once
// The lists of side documents (purchase orders, quotes): the document-list base bound to the
// side-document datasets. A new or modified document is entered on its entry screen, which
// commits or rolls back the side-document transaction when it closes; the list commits it after
// a deletion.

#include "documents/base/doclist.h"
#include "platform/ui/datagrid.h"

namespace gc::documents {

// The colours of a row of the side-document lists: the payment column in red when the mode is
// none or on account, a credit note white on red.
gc::ui::CellStyle sideListCellStyle(int av, int regId, const QString &field);

class SideDocumentList : public DocumentList {
    Q_OBJECT
public:
    SideDocumentList(const Kind &kind, QWidget *parent);
    ~SideDocumentList() override;

    QLineEdit *Edit1 = nullptr; // "Recherche :"

    void NewSideClick();     // "Nouveau (F1)"
    void ConsultSideClick(); // F2
    void ModifySideClick();  // "Modifier  (F3)"
    void DeleteSideClick();  // "Supprimer (F4)"
    // The form named `form` previewed on the current document alone (nothing on an empty name).
    void printForm(const QString &form);

public Q_SLOTS:
    // "Actualiser".
    void SCSpeedButton2Click();

protected:
    void alignColumns() override;
    // The quote list lets the article list show every article before the entry screen.
    virtual bool resetArticlesBeforeEntry() const { return false; }
    // The columns of both grids with their widths (the lines' CARTON titled "COLIS").
    void setUpColumns(const std::vector<std::pair<const char *, int>> &documents,
                      const std::vector<std::pair<const char *, int>> &lines);
    gc::core::TData1 &d() const { return data(); }
};

} // namespace gc::documents
