#pragma once
// Rules of a party's account and of the bulk maintenance of the party list: names to
// capitals, web user names, the sub-total classes of linked parties, the party's totals up to
// a date and the split of a payment between the two sub-total classes.

#include "platform/base/money.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace gc::db {
class Connection;
}

namespace gc::core::party {

// The letters a to z become A to Z; every other character stays as it is (the folder's
// character set has no accented capitals).
QString asciiCapitals(const QString &text);

// One post of the web user name of a party: MAIL and TR_WEB as written.
struct WebAccount {
    QString mail;
    int trWeb = 0;
    bool operator==(const WebAccount &) const = default;
};

enum class WebNames {
    Pharmacies, // names starting with PHARMACIE or PARAPHARM
    Everyone,   // every party
};

// The successive posts the web user names make on a party named `name` with id `id`, in
// order (none when the party is left alone). A name ending in LAIT (or with LAIT just before
// its last character) ends with the web account taken away.
std::vector<WebAccount> webNameSteps(const QString &name, int id, WebNames which);

// Writes the web user names of the listed parties (id and name each) in one transaction: every
// party renamed, or none when the database refuses one of the writes (the error is thrown).
void applyWebNames(gc::db::Connection &connection, const std::vector<std::pair<int, QString>> &parties, WebNames which);

// The totals of a party's rows dated up to a day (the account's footer).
struct PartyTotals {
    Money total; // amount due of every row
    Money paid;
    Money debt;       // kind 1: amount due less paid
    Money receivable; // kind 2
    Money subTotal2;  // kind 2: SUB_TOTAL2
    Money paid2;      // kind 2: MONT_P2
    // The balances of sub-total classes 1 and 2, known only while class 2 still owes.
    std::optional<Money> balance1() const;
    std::optional<Money> balance2() const;
};

// `excludeBonId`: a row left out of the totals (the payment being split), 0 for none.
PartyTotals partyTotals(gc::db::Connection &connection, int tiereId, const QDate &upTo, int excludeBonId = 0);

// A paid amount split between sub-total class 1 and class 2: class 2 takes what it still owes
// (`classTwoBalance`, counted without the payment itself), class 1 the rest. The two parts
// always add up to the amount paid.
struct PaymentSplit {
    Money class1;
    Money class2;
};
PaymentSplit splitPayment(Money paid, std::optional<Money> classTwoBalance);

// Linked parties and sub-total classes, on the whole folder: the document amounts recounted
// (UP_MONTS), every row given its class and its amounts per class, and the rows of a linked
// party moved to its main party. Each step is committed on its own; a failing step throws the
// database's error and stops.
void assignSubTotalClasses(gc::db::Connection &connection);

// The balances of the listed parties counted again in full, one party at a time, each in a
// transaction of its own, committed: the receivable and the debt (T_CREANCE, T_DETTE, procedure
// MAJ_SOLDE_T), or what each row still owes up to `upTo` (SLD, procedure MAJ_SLD: the paid
// amounts allotted to the rows oldest first). The first error of the database is thrown: the
// parties before it stay counted, that one is left as it was.
void recountBalances(gc::db::Connection &connection, const std::vector<int> &parties);
void recountUnpaid(gc::db::Connection &connection, const std::vector<int> &parties, const QDate &upTo);

// Writes every row in payment mode 0 (opening balances) back with its own amount and paid
// amount, one row at a time, so that the database's update rules run on them again. The
// number of rows written.
int rewriteOpeningBalances(gc::db::Connection &connection);

} // namespace gc::core::party
