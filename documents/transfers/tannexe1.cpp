/*
 * Defines the entry screen for transfers to an annex: traits for the EntryScreen base, the form,
 * the stock display and a balance recomputed when either amount changes. The balance hangs on
 * textChanged, which Qt also emits when code sets the text, so values loaded into the fields count
 * as well as typed ones.
 */
#include "documents/transfers/tannexe1.h"

#include "core/codes.h"
#include "core/data.h"
#include "ui_tannexe1.h"

namespace gc::documents {

// The static object outlives every screen that holds a reference to it.
const EntryTraits &TANNEXE1::annexTraits()
{
    // What differs from the entry screens' defaults.
    static const EntryTraits traits {.kind = EntryKind::Annex,
                                     .formName = "ANNEXE1",
                                     .caption = "V E N T E S",
                                     .searchCaller = "ANNEXE1",
                                     .partyRole = gc::core::PartyRole::Annex,
                                     .noPartyText = "VOUS DEVEZ D'ABORD SAISIR UN CLIENT",
                                     .balanceWithEscTtc = false,
                                     .designWidth = 600,
                                     .colouredLines = false,
                                     .administratorByUserRow = true};
    return traits;
}

TANNEXE1::TANNEXE1(QWidget *parent) : EntryScreen(annexTraits(), parent), ui(std::make_unique<Ui::TANNEXE1>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ANNEXE1"));
    // Comes after setupUi, which creates the layout passed here, and before the settings below
    // that adjust single controls.
    buildCommonControls(ui->mainLayout);
    // "Stock Disponible :" follows the current line's article.
    if (gc::core::hasData1())
        ui->STOCK->bind(&data().S_ANX_LIG, QStringLiteral("STOCK"));
    BenificeGroup->setVisible(false);
    // The balance follows the transfer's amounts as they change.
    for (QLineEdit *amount : {static_cast<QLineEdit *>(ui->MONT_TT0), static_cast<QLineEdit *>(ui->MONT_TTC)})
        connect(amount, &QLineEdit::textChanged, this, [this] { refreshBalance(); });
}

TANNEXE1::~TANNEXE1() = default;

} // namespace gc::documents
