#pragma once
// A fresh installation with its folder opened by the data module, the way the login opens it,
// and small writers that put articles, parties and documents into the folder database from a
// side connection (as another workstation would).

#include "core/data.h"
#include "platform/db/connection.h"
#include "platform/db/value.h"
#include "platform/hooks/prompt.h"
#include "tests/core/coretestsupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace gc::test {

using Params = std::vector<std::pair<QString, gc::db::Value>>;

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the folder (every dataset with its rules). Prepare the database first.
    gc::core::TData1 &open(int userType = 0);
    gc::core::TData1 &data() { return *data_; }

    // SQL on the side connection, committed.
    void exec(const QString &sql, const Params &params = {});
    QString query(const QString &sql, const Params &params = {});
    gc::db::Value value(const QString &sql, const Params &params = {});

    // Company settings ("VALID=1, STOCK='2'").
    void setSociete(const QString &assignments);

    // An article; `columns` are extra "NAME=value" pairs written after the insert.
    int addArticle(const QString &design, const QString &columns = QString());
    // A party (TR 1 supplier, 2 customer).
    int addParty(int tr, const QString &name, const QString &columns = QString());
    // A confirmed document of kind `tp` with one line of `quantity` x `price` at `tva` %.
    int addDocument(int tp, int party, const QDate &date, const QTime &time, int artId, int quantity, int price,
                    int tva = 0, int regId = 1);
    // A payment row of `amount`.
    int addPayment(int tp, int party, const QDate &date, const QTime &time, int amount);
    // A side document (1 order, 2 delivery note, 3 quote) with one line of the article.
    int addSideDocument(int tp, int party, int artId);

    // The field of the current row as text.
    static QString text(const gc::db::Dataset &ds, const char *field);

    TestInstallation inst;
    std::unique_ptr<gc::hooks::ScriptedPrompts> prompts;

private:
    gc::db::Connection side_;
    std::unique_ptr<gc::core::TData1> data_;
    int userType_ = 0;
};

} // namespace gc::test
