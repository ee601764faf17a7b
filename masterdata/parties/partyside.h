#pragma once
// The party side of the two screens of third parties (the picker and the list): the party
// list with its detail panel, the name search and filter, the inline new/edit/delete, the
// refresh, the statement of the highlighted party with its lines and its running-balance view,
// and how the list and the statement are painted. Each screen gives its widgets (the detail
// panel's data-aware controls are found by their column names) and says where it differs.

#include <QString>

#include "core/schema/columns.h"

class QColor;

class QCheckBox;
class QLineEdit;
class QWidget;

namespace gc::ui {
class DataGrid;
class DBEdit;
class DBRadioGroup;
class GridColumn;
struct CellInfo;
struct CellStyle;
} // namespace gc::ui

namespace gc::masterdata {

class PartySide {
public:
    struct Widgets {
        QWidget *screen = nullptr;
        QLineEdit *search = nullptr;              // "Recherche :"
        QLineEdit *filter = nullptr;              // the name filter
        gc::ui::DataGrid *list = nullptr;         // parties
        QWidget *panel = nullptr;                 // detail panel
        gc::ui::DBRadioGroup *role = nullptr;     // TR
        gc::ui::DBRadioGroup *category = nullptr; // CAT_ID
        gc::ui::DataGrid *statement = nullptr;
        gc::ui::DataGrid *lines = nullptr;
        QCheckBox *balances = nullptr; // "Afficher les soldes par bons (F8)"
    };
    // Where the list of third parties differs from the picker.
    struct Variant {
        const char *numberColumn = tbl::Bons::BonNum; // the statement's number column and its title
        const char *numberTitle = "N°BL";
        bool soldeEmptyWhenCleared = false; // running balance off: the "SOLDE" column shows nothing
        bool accountColours = false;        // balances never blue, a negative current row in green
    };

    PartySide(const Widgets &w, const Variant &v);

    // Binds the list, the detail panel, the statement, its lines and the footer to the data
    // module (nothing when it does not exist).
    void bind();
    // Once: name columns aligned by the company record's PRM, price captions, TIERS by name,
    // the statement's query text kept.
    void create();
    // At each showing: the balances box as last chosen, the grids' headers in the theme, the
    // category open to customers only, the list in the colour of the role.
    void activate(const QColor &supplierList, const QColor &customerList);
    // The state watcher's buttons: `browse` on when TIERS is browsed.
    static bool browsing();

    void search(const QString &text);
    // The name filter from the filter field and CurrentTR.
    void applyNameFilter();
    void newParty();
    void editParty();
    // Ends an inline insert or edit; false when a post was refused (the party stays in edit).
    bool endEdit(bool post);
    void deleteParty();
    // Refresh keeping the current party; `withLines`: TR_LIG too.
    void refresh(bool withLines);
    // The running-balance view switched to the state of the check box.
    void switchBalances();

    void drawParty(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style) const;
    void drawStatement(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style) const;

    const Widgets w;

private:
    Variant v_;
    QString statementSql_;
    bool panelWasVisible_ = true;
    // The statement's running-balance column: SLD2, SOLDES with the balances per document, or
    // none when cleared.
    gc::ui::GridColumn *solde_ = nullptr;
};

} // namespace gc::masterdata
