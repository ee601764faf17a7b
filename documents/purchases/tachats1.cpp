/*
 * Sets up the shared entry screen for purchases: the traits tell the base how this screen differs,
 * and the constructor adds the form's own layout and the visibility of two controls.
 */
#include "documents/purchases/tachats1.h"

#include "core/codes.h"
#include "ui_tachats1.h"

#include <QCheckBox>

namespace gc::documents {

// The traits are a function-local static, built at the first call and alive until the program
// ends, so the reference returned stays valid. Fields not named keep their defaults, and those
// named must follow the order of their declaration in EntryTraits.
const EntryTraits &TACHATS1::purchaseTraits()
{
    // What differs from the entry screens' defaults.
    static const EntryTraits traits {.kind = EntryKind::Purchase,
                                     .formName = "ACHATS1",
                                     .caption = "A C H A T S",
                                     .searchCaller = "ACHATS1",
                                     .partyRole = gc::core::PartyRole::Supplier,
                                     .noPartyText = "VOUS DEVEZ D'ABORD SAISIR UN FOURNISSEUR",
                                     .balanceWithEscTtc = false,
                                     .columnAtCreate = 7,
                                     .resetColumnOnShow = false,
                                     .priceLevels = false,
                                     .renumberAtOk = false,
                                     .stepKeys = false,
                                     .discountGuard = false,
                                     .designWidth = 546,
                                     .stockColumn = "STOCK",
                                     .administratorByUserRow = true};
    return traits;
}

TACHATS1::TACHATS1(QWidget *parent) : EntryScreen(purchaseTraits(), parent), ui(std::make_unique<Ui::TACHATS1>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ACHATS1"));
    // setupUi has to run first, since it creates the mainLayout passed here.
    buildCommonControls(ui->mainLayout);
    // The price-level group is there, empty; "Prix d'Achat" is not.
    RadioGroup2->setVisible(true);
    pmpa->setVisible(false);
}

TACHATS1::~TACHATS1() = default;

} // namespace gc::documents
