/*
 * Gives rule tests two ways into one database. Helpers that prepare data write plain SQL through
 * the side connection, then refresh the data module's dataset where the new rows must be visible
 * to it; documents and lines go through the data module's datasets, so its field and posting rules
 * run. The free units dialog is replaced by a callback that takes scripted answers from
 * freeAnswers and records in shown what the rule proposed. SetUp must run before any helper, since
 * it opens both the connection and the folder.
 */
#pragma once
// A folder opened through the data module on a fresh installation, with helpers that add
// articles and parties and walk lines through the datasets as an entry screen does.

#include "core/data.h"
#include "tests/core/coretestsupport.h"

#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/hooks/screenhooks.h"

#include <gtest/gtest.h>
#include <memory>

namespace gc::test {

using gc::Money;
using gc::core::TData1;
using gc::db::Connection;
using gc::db::Dataset;
using gc::db::Statement;
using gc::db::Value;

// For literals that Money::parse accepts: its result is dereferenced directly, so a malformed text
// is a mistake in the test itself.
inline Money money(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

class DocumentRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        openDatabase(side, inst.gestion());
        data = std::make_unique<TData1>();
        gc::core::TData1Host host = workstationHost(inst);
        host.currentUserId = [] { return 1; };
        // Reads the field at each call, so a test may change userType after SetUp and the data
        // module sees the new value.
        host.currentUserType = [this] { return userType; };
        openFolder(*data, host, inst.gestion());
        data->FreeUnitsDialog = [this](TData1::FreeUnitsTexts &t) {
            // Recorded before any answer is applied, so shown holds the texts as proposed, not as
            // answered. With no scripted answer left, the dialog counts as cancelled.
            shown.push_back(t);
            if (freeAnswers.empty())
                return false;
            auto a = freeAnswers.front();
            freeAnswers.erase(freeAnswers.begin());
            if (!a.ok)
                return false;
            if (!a.qt.isNull())
                t.QT = a.qt;
            if (!a.ug.isNull())
                t.UG = a.ug;
            return true;
        };
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so userType, freeAnswers and shown would go
        // before the data module. Ending it here keeps everything its callbacks read alive for as
        // long as it exists.
        data.reset();
        side.close();
    }

    void exec(const QString &sql, const std::vector<std::pair<QString, Value>> &params = {})
    {
        gc::test::exec(side, sql, params);
    }
    QString query(const QString &sql) { return queryText(side, sql); }

    // An article with the given columns (ST 0, TVA 19 unless given).
    void addArticle(int id, std::vector<std::pair<QString, Value>> cols)
    {
        // Column names double as parameter names: ART_ID with the defaults gives
        // (ART_ID,ST,TVA,DESIGN) and (:ART_ID,:ST,:TVA,:DESIGN). ART_ID and DESIGN are added
        // unconditionally, so a caller must not pass them.
        cols.insert(cols.begin(), {QStringLiteral("ART_ID"), id});
        bool hasSt = false, hasTva = false;
        for (const auto &c : cols) {
            hasSt |= c.first == QLatin1String("ST");
            hasTva |= c.first == QLatin1String("TVA");
        }
        if (!hasSt)
            cols.push_back({QStringLiteral("ST"), 0});
        if (!hasTva)
            cols.push_back({QStringLiteral("TVA"), 19});
        cols.push_back({QStringLiteral("DESIGN"), QStringLiteral("ARTICLE %1").arg(id)});
        QStringList names, marks;
        for (const auto &c : cols) {
            names << c.first;
            marks << QLatin1Char(':') + c.first;
        }
        exec(QStringLiteral("INSERT INTO ARTICLES (%1) VALUES (%2)")
                 .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             cols);
        exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(%1)").arg(id));
        // The row came in through the other connection, so the open dataset has to reread to find
        // it.
        data->ARTICLES.refresh();
    }
    void addComponent(int composite, int component, const char *perUnit)
    {
        // perUnit is the quantity of the component that goes into one unit of the composite.
        exec(QStringLiteral("INSERT INTO ART_LIG (ART_ID, ART_ID_LIG, QUANTITE) VALUES (:A, :C, :Q)"),
             {{QStringLiteral("A"), composite},
              {QStringLiteral("C"), component},
              {QStringLiteral("Q"), money(perUnit)}});
    }
    void addParty(int id, int tr, int cat = 1, int dueDays = 0)
    {
        exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, TECHEANCE) VALUES (:I, :T, :S, :C, :D)"),
             {{QStringLiteral("I"), id},
              {QStringLiteral("T"), tr},
              {QStringLiteral("S"), QStringLiteral("TIERS %1").arg(id)},
              {QStringLiteral("C"), cat},
              {QStringLiteral("D"), dueDays}});
    }
    void setSociete(const QString &assignments)
    {
        // The assignments are pasted in as SQL and apply to every row of SOCIETE, for example
        // "COL=1, COL2=0".
        exec(QStringLiteral("UPDATE SOCIETE SET ") + assignments);
        data->SOCIETE.refresh();
    }

    // A new document header, posted, with its party and price category.
    void newDocument(Dataset &header, int av = 1, int party = 0, int cat = 1)
    {
        // The party comes before av in this call, the reverse of the order in newDocument's own
        // parameters.
        ASSERT_TRUE(gc::test::postNewHeader(header, party, av, cat));
    }

    // As an entry screen adds a picked article: the line's fields set with the quantity rule
    // resting, the rule called once, then the line posted.
    void addLine(Dataset &lines, int article, const char *quantity, const char *price = "100", int st = 0)
    {
        ASSERT_TRUE(lines.insert());
        gc::db::Field &q = lines.fieldByName(QStringLiteral("QUANTITE"));
        {
            // With the handler resting, setting the quantity does not start the rule. It is then
            // called by hand, once the article, rate and price are in place, and still under the
            // guard, so a quantity written by the rule does not start it again.
            gc::db::HandlerGuard quiet(q.onChange);
            lines.fieldByName(QStringLiteral("ART_ID")).setAsInteger(article);
            lines.fieldByName(QStringLiteral("ST")).setAsInteger(st);
            lines.fieldByName(QStringLiteral("TVA")).setAsInteger(19);
            lines.fieldByName(QStringLiteral("PRIX")).setAsMoney(money(price));
            q.setAsMoney(money(quantity));
            if (quiet.saved())
                quiet.saved()(q);
        }
        // The rule may already have ended the edit itself; posting is left for the case where the
        // line is still open.
        if (lines.isEditing())
            lines.post();
    }
    // The user types a new quantity on the current line.
    void typeQuantity(Dataset &lines, const char *quantity)
    {
        lines.edit();
        // The handler is active here, unlike in addLine, so the assignment itself starts the
        // quantity rule.
        lines.fieldByName(QStringLiteral("QUANTITE")).setAsMoney(money(quantity));
        if (lines.isEditing())
            lines.post();
    }
    bool locateLine(Dataset &lines, int article, int st = 0)
    {
        // Article and ST together identify a line: the same article with ST 0 and ST 1 counts as
        // two lines.
        return lines.locate(QStringLiteral("ART_ID;ST"), std::vector<Value> {article, st});
    }
    QString field(Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)).asString(); }
    Money amount(Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)).asMoney(); }
    QString stock(int article)
    {
        return query(QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID=%1").arg(article));
    }

    struct FreeAnswer {
        bool ok = true;
        QString qt, ug; // null: keep what the rule proposed
    };

    TestInstallation inst;
    Connection side;
    std::unique_ptr<TData1> data;
    int userType = 0;
    // Used up from the front, one for each time the dialog is asked for.
    std::vector<FreeAnswer> freeAnswers;
    std::vector<TData1::FreeUnitsTexts> shown;
};

} // namespace gc::test
