// The entry dialogs that read or write the folder: last prices of an article and a line's own
// designation, driven offscreen over lines walked through the data module.

#include "documents/dialogs/diagprix.h"
#include "documents/dialogs/ds1.h"
#include "platform/ui/dbcontrols.h"
#include "tests/core/rules/documentrulestest.h"
#include "tests/platform/ui/widgettest.h"

#include <QPushButton>
#include <QTimer>

using namespace gc::test;
using namespace gc::documents;

namespace {

class DataDialogs : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp(); // before the fixture's, which would make a bare core application
        DocumentRulesTest::SetUp();
    }
    // A confirmed sale to `party` with one line of article 1.
    QString sale(int party, const char *quantity, const char *price)
    {
        newDocument(data->VENTES, 1, party);
        gc::hooks::ScriptedPrompts none;
        addLine(data->VEN_LIG, 1, quantity, price);
        data->VENTES.edit();
        data->VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        data->VENTES.post();
        return field(data->VENTES, "BON_ID");
    }
};

TEST_F(DataDialogs, LastPricesOfThePartyThenOfEveryone)
{
    addParty(5, 2);
    addParty(6, 2);
    addArticle(1, {{QStringLiteral("STOCK_INV"), 1000}});
    sale(5, "1", "100");
    sale(6, "2", "80");
    sale(5, "3", "110");
    sale(6, "4", "85");
    const QString discounted = sale(5, "5", "100");
    exec(QStringLiteral("UPDATE BONS_LIG SET RMS=10 WHERE BON_ID=") + discounted);
    const QString current = sale(5, "6", "120"); // the document being entered is left out

    TDiagPrix1 dialog;
    dialog.prepare(data->FBConnection1, Value(current.toInt()), Value(1), 5);
    Dataset &rows = dialog.DerPrix;
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("QUANTITE")).asString(), QStringLiteral("5")); // the latest
    EXPECT_EQ(rows.fieldByName(QStringLiteral("PRIX")).asMoney(), money("90"));              // net of its discount
    dialog.setItemIndex(1);
    EXPECT_EQ(rows.recordCount(), 5);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("QUANTITE")).asString(), QStringLiteral("5"));
    dialog.setItemIndex(0);
    EXPECT_EQ(rows.recordCount(), 3);
}

TEST_F(DataDialogs, DesignationKeptOnEnterAndLeftAsItWasOnCancel)
{
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    sale(0, "1", "100");
    ASSERT_TRUE(locateLine(data->VEN_LIG, 1));
    auto own = [&] { return query(QStringLiteral("SELECT COALESCE(DESIGN2, '<vide>') FROM BONS_LIG")); };

    {
        TDS1 dialog;
        QString offered;
        QTimer::singleShot(0, &dialog, [&] {
            offered = dialog.DESIGNEDIT->text();
            dialog.annulachbtn->click();
        });
        EXPECT_EQ(dialog.editLine(&data->S_VEN_LIG, QStringLiteral("ARTICLE 1")), gc::ui::ModalResult::Cancel);
        EXPECT_EQ(offered, QStringLiteral("ARTICLE 1")); // the article's wording to start from
        EXPECT_FALSE(data->VEN_LIG.isEditing());
        EXPECT_EQ(own(), QStringLiteral("<vide>"));
        EXPECT_EQ(field(data->VEN_LIG, "DESIGN2"), QString());
    }
    {
        TDS1 dialog;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.DESIGNEDIT->setFocus();
            dialog.DESIGNEDIT->selectAll();
            QTest::keyClicks(dialog.DESIGNEDIT, QStringLiteral("Carton cadeau"));
            QTest::keyClick(dialog.DESIGNEDIT, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.editLine(&data->S_VEN_LIG, QStringLiteral("ARTICLE 1")), gc::ui::ModalResult::Ok);
        EXPECT_EQ(own(), QStringLiteral("Carton cadeau"));
        EXPECT_EQ(field(data->VEN_LIG, "DESIGN"), QStringLiteral("Carton cadeau"));
    }
}

} // namespace
