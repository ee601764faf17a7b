#pragma once
// "BONS": the production-note entry screen.
//
// The current PROD note with its product lines (PROD_LIG, stock in)
// in the upper grid and the component lines of the current product (PROD_IN, stock out) in
// the lower one. The list creates the note, records the undo script or sets up a consultation
// before showing the screen modally; every change is posted at once.

#include "documents/base/entryscreen.h"
#include "platform/ui/datagrid.h"

#include <memory>

namespace Ui {
class TPROD1;
}

namespace gc::documents {

class TPROD1 : public EntryScreen {
    Q_OBJECT
public:
    explicit TPROD1(QWidget *parent = nullptr);
    ~TPROD1() override;
    static const EntryTraits &productionTraits();

    // ---- Controls (LignesGrid, inserachbtn, annulachbtn and LIG1..LIG3 come from the base) ----
    gc::ui::DataGrid *Lignesgrid2 = nullptr;                             // component lines
    QPushButton *LIGIN1 = nullptr, *LIGIN2 = nullptr, *LIGIN3 = nullptr; // component panel

    // Reading only: the product grid in row selection, OK disabled, Esc on Annul, and (unlike
    // an entry) the line buttons, the component grid and the article pick disabled, so that
    // nothing of the note changes. Off gives the screen back as it was.
    void setConsultation(bool on);
    bool consultation() const { return consultation_; }

    // ---- Handlers ----
    void ProductionShow();
    void ProductionActivate();
    void ProductionClose();
    void pickProduct();        // article pick of the product grid
    void pickComponent();      // article pick of the component grid
    void AddProductClick();    // F1
    void ModifyProductClick(); // F3
    void DeleteProductClick(); // F4
    void AddComponentClick();
    void ModifyComponentClick();
    void DeleteComponentClick();
    void ValidateClick(); // F8
    void CancelClick();   // F10
    void GridKey(gc::ui::DataGrid *grid, int key);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    struct Side;
    Side product() const;
    Side component() const;
    void pick(const Side &side);
    void fill(const Side &side);
    void applyQuantityRule(const Side &side);
    void addLine(const Side &side);
    void modifyLine(const Side &side);
    void deleteLine(const Side &side);
    void postPending(gc::db::Dataset &lines);
    void setUpLineGrid(gc::ui::DataGrid *grid);
    void attachPickEvents(bool on);
    void rememberColumn(gc::ui::DataGrid *grid);

    std::unique_ptr<Ui::TPROD1> ui;
    int column_ = 7;
    bool consultation_ = false;
    struct Saved {
        gc::ui::GridOptions options;
        bool readOnly = false;
        QAbstractButton *esc = nullptr;
        bool headerAuto = true, linesAuto = true;
    } saved_;
};

} // namespace gc::documents
