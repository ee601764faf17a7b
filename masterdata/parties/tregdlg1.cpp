/*
 * Edits one payment or opening balance directly on the current row of TR_BONS, through controls
 * bound to its data source. The chosen payment mode decides whether the balance kind is visible
 * and how high the dialog is, and the user's rights decide whether date and time can be changed.
 */
#include "masterdata/parties/tregdlg1.h"

#include "core/codes.h"
#include "core/schema/columns.h"
#include "core/session/rights.h"
#include "masterdata/masterdata_p.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/uicontrols.h"
#include "ui_tregdlg1.h"

namespace gc::masterdata {

TRegDlg1::TRegDlg1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TRegDlg1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, REG_ID, BON_DATE, HEURE, MONT_HT_BRUT, MONT_P, N_CHEQUE, OBS, TP, OKBtn, AnnulBtn);
    setOkButton(OKBtn);
    setCancelButton(AnnulBtn);
    gc::ui::hideBorderIcons(this);
    // Fixed at the size of its layout, whose height the payment mode then sets (348 or 298).
    setFixedSize(size());
    BON_DATE->setKind(gc::ui::DBEdit::Kind::Date);
    HEURE->setKind(gc::ui::DBEdit::Kind::Time);
    MONT_HT_BRUT->setKind(gc::ui::DBEdit::Kind::Number);
    MONT_P->setKind(gc::ui::DBEdit::Kind::Number);
    TP->setItems({QStringLiteral("Client / Créance"), QStringLiteral("Fournisseur / Dette")});
    // A balance is a customer's claim (filed as a sale) or a debt to a supplier (as a purchase).
    TP->setValues({QString::number(code(gc::core::DocKind::Sale)), QString::number(code(gc::core::DocKind::Purchase))});
    TP->setColumns(2);
    // Without a data module the controls stay unbound and the dialog still opens.
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = gc::core::Data1();
        setBoundSource(&d.S_TR_BONS);
        REG_ID->setListSource(&d.S_MODE_REG, tbl::ModeReg::RegId, tbl::ModeReg::Libelet);
        REG_ID->setMaxVisibleItems(15);
        REG_ID->bind(&d.S_TR_BONS, tbl::Bons::RegId);
        BON_DATE->bind(&d.S_TR_BONS, tbl::Bons::BonDate);
        HEURE->bind(&d.S_TR_BONS, tbl::Bons::Heure);
        MONT_HT_BRUT->bind(&d.S_TR_BONS, tbl::Bons::MontHtBrut);
        MONT_P->bind(&d.S_TR_BONS, tbl::Bons::MontP);
        N_CHEQUE->bind(&d.S_TR_BONS, tbl::Bons::NCheque);
        OBS->bind(&d.S_TR_BONS, tbl::Bons::Obs);
        TP->bind(&d.S_TR_BONS, tbl::Bons::Tp);
    }
    // Runs at each new choice of mode, so the kind buttons and the height follow it at once.
    REG_ID->onClick = [this](gc::ui::DBLookupCombo &) { applyMode(); };
    // The height is right from the first painting, before the activation runs the rule again.
    onShow = [this](gc::ui::Form &) { applyMode(); };
}

TRegDlg1::~TRegDlg1() = default;

void TRegDlg1::applyMode()
{
    // Null is tested first because no mode chosen must not pass for an opening balance, whose code
    // is 0.
    const bool balance =
        !REG_ID->keyValue().isNull()
        && gc::core::fromCode<gc::core::PaymentMode>(REG_ID->keyValue().toInt()) == gc::core::PaymentMode::Balance;
    TP->setVisible(balance);
    setFixedHeight(balance ? 348 : 298);
}

void TRegDlg1::FormActivate()
{
    applyMode();
    // The callback reads the USERS column it is asked for through currentUserRight(), which gives
    // 0 for an unknown user. One answer locks or frees both date and time.
    const bool dateRight = gc::core::mayChangeDate(
        gc::core::DateRight::Settlement, currentUserType() == gc::core::UserType::Administrator,
        [](const QString &column) { return std::optional<int>(currentUserRight(column.toLatin1().constData())); });
    BON_DATE->setReadOnly(!dateRight);
    HEURE->setReadOnly(!dateRight);
}

} // namespace gc::masterdata
