#pragma once
// A private user (USERS.TVATIMBRE = 5) sees only the sales they entered: the wholesale sales and
// customer payments (kind 2) and the counter sales (kind 3) whose USER_ID is theirs. Every list
// and report that shows a sale, a quantity sold, a turnover or a margin takes its condition from
// here, so that the rule lives in one place; balances (receivables, stock) stay whole.

#include <QString>

namespace gc::db {
class Dataset;
class Statement;
} // namespace gc::db

namespace gc::core {

class TData1;

class SalesPrivacy {
public:
    SalesPrivacy() = default; // no restriction
    SalesPrivacy(bool restricted, int userId) : restricted_(restricted), userId_(userId) { }
    // The signed-in user's restriction, as the data module's host tells it.
    static SalesPrivacy of(const TData1 &data);

    bool restricted() const { return restricted_; }
    int userId() const { return userId_; }

    // The name of the parameter the conditions bind ("CUR_USER_ID").
    static QString parameter();
    // On rows that are all wholesale sales: "<alias>.USER_ID=:CUR_USER_ID"; empty when unrestricted.
    QString ownRows(const QString &alias = {}) const;
    // On rows of any kind (purchases, transfers, ...): the sales (kinds 2 and 3) the user did not
    // enter left out, "(<alias>.TP NOT IN (2, 3) OR <alias>.USER_ID=:CUR_USER_ID)"; empty when
    // unrestricted.
    QString condition(const QString &alias = {}) const;
    // The same preceded by " AND ", for a WHERE clause; empty when unrestricted.
    QString andCondition(const QString &alias = {}) const;
    // Whether a row of kind `tp` entered by `userId` is one the user may see listed: the same rule
    // as condition(), for rows read whole (a statement lists the user's rows but counts every
    // row in its balances).
    bool lists(int tp, int userId) const;
    // Gives the parameter its value on `ds` / `s` (nothing when unrestricted).
    void bind(gc::db::Dataset &ds) const;
    void bind(gc::db::Statement &s) const;

private:
    bool restricted_ = false;
    int userId_ = 0;
};

} // namespace gc::core
