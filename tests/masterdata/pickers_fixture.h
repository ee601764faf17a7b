#pragma once
// A folder opened through the data module with a widget application, for the screens.

#include "tests/core/rules/documentrulestest.h"
#include "tests/platform/ui/widgettest.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace gc::test {

inline gc::db::Field &F(gc::db::Dataset &ds, const char *name) { return ds.fieldByName(QString::fromLatin1(name)); }

class ScreenTest : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp(); // before the fixture's, which would make a bare core application
        DocumentRulesTest::SetUp();
    }

    // A party of the given role and name; its id.
    int party(gc::core::PartyRole tr, const QString &name, int id)
    {
        exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) VALUES (:I, :T, :S, 1)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("T"), code(tr)}, {QStringLiteral("S"), name}});
        data->TIERS.refresh();
        return id;
    }
    // An article with a designation and a barcode.
    void article(int id, const QString &design, const QString &barcode,
                 std::vector<std::pair<QString, Value>> more = {})
    {
        more.push_back({QStringLiteral("BARRES"), barcode});
        addArticle(id, more);
        exec(QStringLiteral("UPDATE ARTICLES SET DESIGN=:D WHERE ART_ID=:I"),
             {{QStringLiteral("D"), design}, {QStringLiteral("I"), id}});
        data->ARTICLES.refresh();
    }
    // The ids of the visible rows of a dataset, in order.
    static std::vector<int> ids(Dataset &ds, const char *key)
    {
        std::vector<int> out;
        gc::db::Field &f = ds.fieldByName(QString::fromLatin1(key));
        for (int row = 0; row < ds.recordCount(); ++row)
            out.push_back(int(ds.valueAt(row, f).toInt()));
        return out;
    }
    // Focuses `edit` of a shown window and types the text, then Enter when asked.
    static void typeInto(QLineEdit *edit, const QString &text, bool enter = false)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
    }
};

} // namespace gc::test
