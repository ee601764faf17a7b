#pragma once
// The customer's running account printed on the notes: a form's own statement query TR_BONS that
// returns the printed row (a sale, or a payment on the receipts) with the party's sums attached,
// and the computed balances read from it. The stored balances of the parties are not used: the
// figures are recomputed from the BONS rows when the query opens.
//
// The sums take documents and payment rows alike, of either sign and whatever their confirmation;
// a sum over no row counts as 0. Kind 10 is never counted.

#include "platform/base/money.h"
#include "platform/db/dataset.h"

namespace gc::core {
class TData1;
}
namespace gc::db {
class DataSource;
}

namespace gc::printing {

enum class BalanceVariant {
    A,          // valued notes of models 3 and 4: with the payment discount, purchases up to the document's time
    B,          // model-1 notes and counter notes: with the payment discount, purchases of the whole day
    C,          // without stamp duty nor payment discount (no form prints it: the 80 mm ticket takes B)
    D,          // sales slip: with the payment discount, purchases up to the document's time
    Receipt,    // payment receipt of model 1: everything up to the payment, sales kinds 2 to 9
    ReceiptDay, // payment receipts of models 3 and 4: as the counter notes
};

// The statement text of a variant, with the parameters TIERE_ID and BON_ID.
QString balanceSql(BalanceVariant variant);

class BalanceQuery {
public:
    // On the folder connection and main transaction, following `master` (its TIERE_ID and BON_ID).
    BalanceQuery(core::TData1 &data, BalanceVariant variant, gc::db::DataSource *master);

    gc::db::Dataset TR_BONS {QStringLiteral("TR_BONS")};
    BalanceVariant variant() const { return variant_; }

    void open(); // a database error reaches the caller and stops the print
    void close() { TR_BONS.close(); }

    // The computed columns of the row (also run by the dataset on each open or refresh).
    void TR_BONSCalcFields(gc::db::Dataset &ds);

    gc::Money value(const char *field) const;

private:
    core::TData1 &data_;
    BalanceVariant variant_;
};

} // namespace gc::printing
