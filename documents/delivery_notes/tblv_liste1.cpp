/*
 * Builds a modal picker of two read-only grids bound to sources of the shared data module:
 * documents above, lines below. The buttons do no more than set the modal result, so the choice is
 * not returned by the form: it is the row on which the upper dataset stands when the form closes
 * with OK. Enter and Escape lead to the same two buttons.
 */
#include "documents/delivery_notes/tblv_liste1.h"

#include "core/data.h"
#include "documents/base/gridcolumns.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace gc::documents {

TBLV_LISTE1::TBLV_LISTE1(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("BLV_LISTE1"));
    setWindowTitle(QStringLiteral("BLV_LISTE"));
    auto *layout = new QVBoxLayout(this);
    MaitreGrid = new gc::ui::DataGrid(this);
    MaitreGrid->setObjectName(QStringLiteral("MaitreGrid"));
    // Each pair gives the field, then the title. Titles and fields cross here: N_FACT is headed
    // "N°BL" while FACT_NUM is headed "N_FACT", so look a column up by its field.
    setColumnsWithTitles(*MaitreGrid, {{"TPS", "TP"},
                                       {"BON_DATE", "DATE"},
                                       {"HEURE", "Heure"},
                                       {"N_FACT", "N°BL"},
                                       {"FACT_NUM", "N_FACT"},
                                       {"MODE_REG", "Mode.Reg"},
                                       {"MONT_TTC", "Mont_Fact"},
                                       {"MONT_P", "Mont_p"},
                                       {"ECHEANCE2", "Ech"},
                                       {"EC", "Rest"}});
    MaitreGrid->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
    MaitreGrid->setReadOnly(true);
    layout->addWidget(MaitreGrid, 2);
    LignesGrid = new gc::ui::DataGrid(this);
    LignesGrid->setObjectName(QStringLiteral("LignesGrid"));
    setColumnsWithTitles(*LignesGrid, {{"REFER"}, {"DESIGN"}, {"QUANTITE", "QT"}, {"PRIX_HT", "PRIX"}, {"MONT_HT"}});
    LignesGrid->setOptions(gc::ui::consultationOptions());
    LignesGrid->setReadOnly(true);
    layout->addWidget(LignesGrid, 1);
    auto *buttons = new QHBoxLayout;
    ToolButton1 = new QPushButton(QStringLiteral("Ok (Entree)"), this);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton2 = new QPushButton(QStringLiteral("Annuler (Esc)"), this);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    buttons->addStretch();
    buttons->addWidget(ToolButton1);
    buttons->addWidget(ToolButton2);
    layout->addLayout(buttons);
    ToolButton1->setDefault(true);
    setEnterButton(ToolButton1);
    setEscButton(ToolButton2);
    gc::ui::setClickHandler(ToolButton1, [this] { ToolButton1Click(); });
    gc::ui::setClickHandler(ToolButton2, [this] { ToolButton2Click(); });
    onActivate = [this](gc::ui::Form &) { gc::hooks::guarded([this] { FormActivate(); }); };
    // Without the data module the form is still built, but its grids stay without a source.
    if (gc::core::hasData1()) {
        MaitreGrid->setDataSource(&gc::core::Data1().S_TR_BONS);
        LignesGrid->setDataSource(&gc::core::Data1().S_TR_LIG);
    }
    resize(900, 520);
}

TBLV_LISTE1::~TBLV_LISTE1() = default;

void TBLV_LISTE1::FormActivate()
{
    gc::ui::applyTheme(this);
    MaitreGrid->applyFixedColor();
    LignesGrid->applyFixedColor();
}

// Touches no dataset: the current row must stay where the user left it, since the caller imports
// that one.
void TBLV_LISTE1::ToolButton1Click() { setModalResult(gc::ui::ModalResult::Ok); }

void TBLV_LISTE1::ToolButton2Click() { setModalResult(gc::ui::ModalResult::Cancel); }

} // namespace gc::documents
