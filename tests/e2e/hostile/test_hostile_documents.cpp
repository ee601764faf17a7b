// Hostile input in the lists of sales and purchases (number box, text box over each of its
// columns, the grid's filter bar) and in the entry screens of sales and purchases (barcode box,
// every editable box of the header, the quantity, price, discount and designation of a line,
// the calculator and the free units): no exception, no engine wording, nothing written when
// the input is refused.

#include "documents/purchases/tach_tab1.h"
#include "documents/purchases/tachats1.h"
#include "documents/sales/tven_tab1.h"
#include "documents/sales/tventes1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/e2e/hostile/hostile.h"
#include "tests/masterdata/pickers_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace gc::test;
using namespace gc::documents;
using gc::hostile::inputs;
using gc::hostile::sampleInputs;
using gc::hostile::shortInputs;
using gc::hostile::Target;
using gc::hostile::tryAll;

namespace {

class HostileDocuments : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        gc::core::loginState().CurrentUserType = gc::core::UserType::Administrator;
        gc::core::loginState().CurrentUserId = 1;
        addParty(5, 2);
        addParty(6, 1);
        exec(QStringLiteral("UPDATE TIERS SET SOCIETE='L''AMI', ADRESSE='RUE D''ALGER' WHERE TIERE_ID=5"));
        addArticle(1, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("40")},
                       {QStringLiteral("PRIX1"), money("100")},
                       {QStringLiteral("UG"), money("10")},
                       {QStringLiteral("BARRES"), QStringLiteral("6130000000017")},
                       {QStringLiteral("REFER"), QStringLiteral("R1")}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("20")},
                       {QStringLiteral("PRIX1"), money("50")},
                       {QStringLiteral("QPC"), money("12")}});
        data->TIERS.refresh();
    }

    QStringList rows(const QString &sql) { return gc::test::queryRows(side, sql); }
    // What a screen of documents may write: the documents, their lines, stocks and balances.
    QStringList documents()
    {
        QStringList out = tableRows(side, QStringLiteral("BONS"), QStringLiteral("BON_ID"));
        out << tableRows(side, QStringLiteral("BONS_LIG"), QStringLiteral("LIG_ID"));
        out << rows(QStringLiteral("SELECT ART_ID, STOCK, PMPA FROM ARTICLES ORDER BY ART_ID"));
        out << tableRows(side, QStringLiteral("TIERS"), QStringLiteral("TIERE_ID"));
        return out;
    }
    // A confirmed document of one line.
    int document(Dataset &header, Dataset &lines, int party)
    {
        newDocument(header, 1, party);
        gc::hooks::ScriptedPrompts quiet;
        addLine(lines, 1, "2", "100");
        header.edit();
        header.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        header.post();
        return int(header.fieldByName(QStringLiteral("BON_ID")).asInteger());
    }

    void hookEntry(EntryScreen &s)
    {
        s.hooks.pickParty = [] { return false; };
        s.hooks.pickArticle = [](const QString &) { return false; };
        s.hooks.calculator = [this](const QString &) { return typed; };
        s.hooks.freeUnits = [this](const QString &, const QString &) { return typed; };
        s.hooks.password = [] { return std::optional<QString>(); };
        s.hooks.lastPrices = [](int, int, int) {};
        s.hooks.designation = [](gc::db::DataSource *) { return true; };
    }
    // Shows the entry screen modally on the current document and runs `script` in it.
    void run(EntryScreen &s, const std::function<void()> &script)
    {
        QTimer::singleShot(0, &s, [&] {
            script();
            if (s.isVisible())
                s.done(gc::ui::ModalResult::Cancel);
        });
        s.showModal();
    }
    static int gridColumn(gc::ui::DataGrid &g, const char *field)
    {
        for (int i = 0; i < g.columnCount(); ++i)
            if (g.column(i).fieldName() == QLatin1String(field))
                return i;
        return -1;
    }
    // The fields of an entry screen: each editable header box, the cells of its line, the
    // barcode box, the calculator keys and the free units, each followed by the checkpoint.
    std::vector<Target> entryTargets(EntryScreen &s, const QString &screen, bool headerBoxes)
    {
        std::vector<Target> out;
        auto checkpoint = [&s] { s.SaveAll->click(); };
        auto reset = [&s] {
            if (s.lines().isEditing())
                s.lines().cancel();
            if (s.header().isEditing())
                s.header().cancel();
            s.CODEBARRE->clear();
        };
        if (!headerBoxes)
            out.push_back({screen + QStringLiteral(".CODEBARRE"),
                           [&s](const QString &t) { gc::hostile::typeInto(s.CODEBARRE, t); }, reset});
        for (gc::ui::DBEdit *box : s.findChildren<gc::ui::DBEdit *>()) {
            if (!headerBoxes || !box->isVisible() || !box->isEnabled() || box->isReadOnly())
                continue;
            out.push_back({screen + QLatin1Char('.') + box->objectName(),
                           [box, checkpoint](const QString &t) {
                               gc::hostile::typeInto(box, t, false);
                               QTest::keyClick(box, Qt::Key_Tab); // leaving the box writes it
                               checkpoint();
                           },
                           reset});
        }
        for (const char *cell : {"QUANTITE", "PRIX", "RMS", "DESIGN2", "COLIS"}) {
            const int col = gridColumn(*s.LignesGrid, cell);
            if (headerBoxes || col < 0 || !s.LignesGrid->canEditCell(col))
                continue;
            // Typed in the cell's own editor and Enter, each refusal shown as a modal box that
            // takes the focus from the editor, as on a screen.
            Target t {screen + QStringLiteral(".grid.") + QLatin1String(cell),
                      [&s, col, checkpoint](const QString &t) {
                          s.lines().first();
                          gc::hostile::typeIntoCell(*s.LignesGrid, col, t);
                          checkpoint();
                      },
                      reset};
            t.modalPrompts = true;
            out.push_back(t);
        }
        for (const auto &[key, name] :
             {std::pair {Qt::Key_F9, "calculator F9"}, std::pair {Qt::Key_F11, "calculator F11"},
              std::pair {Qt::Key_F7, "calculator F7"}, std::pair {Qt::Key_F6, "free units F6"}}) {
            if (headerBoxes)
                break;
            const Qt::Key k = key;
            out.push_back({screen + QLatin1Char('.') + QLatin1String(name),
                           [this, &s, k, checkpoint](const QString &t) {
                               s.lines().first();
                               typed = t;
                               QTest::keyClick(&s, k);
                               typed.reset();
                               checkpoint();
                           },
                           reset});
        }
        return out;
    }

    std::optional<QString> typed;
};

// The number box, the text box over each of its columns and the grid's filter bar of both
// lists only search: they write nothing and show no engine text, whatever is typed.
TEST_F(HostileDocuments, ListSearchesAndFilters)
{
    document(data->VENTES, data->VEN_LIG, 5);
    document(data->ACHATS, data->ACH_LIG, 6);
    TVEN_TAB1 sales;
    TACH_TAB1 purchases;
    std::vector<Target> targets;
    for (DocumentList *l : {static_cast<DocumentList *>(&sales), static_cast<DocumentList *>(&purchases)}) {
        l->hooks.showEntry = [](bool) { return int(gc::ui::ModalResult::Cancel); };
        l->hooks.setEditMode = [](const QString &) {};
        l->RefreshClick();
        gc::uitest::showActive(*l);
        const QString name = l == &sales ? QStringLiteral("VEN_TAB1") : QStringLiteral("ACH_TAB1");
        targets.push_back(
            {name + QStringLiteral(".edit1"), [l](const QString &t) { gc::hostile::typeInto(l->edit1, t); }});
        auto *columns = l->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        const int n = columns ? columns->count() : 1;
        for (int i = 0; i < n; ++i) {
            const QString column = columns ? columns->itemText(i) : QString();
            targets.push_back({name + QStringLiteral(".edit2 ") + column,
                               [l, columns, i](const QString &t) {
                                   if (columns)
                                       columns->setCurrentIndex(i);
                                   gc::hostile::typeInto(l->edit2, t);
                               },
                               [l] { l->edit2->clear(); }});
        }
        for (gc::ui::DataGrid *g : {l->MaitreGrid}) {
            g->setFilterBarVisible(true);
            auto *column = g->findChild<QComboBox *>(QStringLiteral("filterColumn"));
            auto *box = g->findChild<QLineEdit *>(QStringLiteral("filterEdit"));
            ASSERT_TRUE(column && box);
            for (int i = 0; i < column->count(); ++i)
                targets.push_back({name + QStringLiteral(".filterBar ") + column->itemText(i),
                                   [column, box, i](const QString &t) {
                                       column->setCurrentIndex(i);
                                       gc::hostile::typeInto(box, t);
                                   },
                                   [box] { box->clear(); }});
        }
    }
    const QStringList before = documents();
    tryAll(targets, inputs(), [] { return QStringList(); });
    EXPECT_EQ(documents(), before);
}

// Every editable box of a sale and of a purchase being entered, then its line's cells, the
// barcode box, the calculator and the free units; each input followed by the checkpoint ("Save").
class HostileEntry : public HostileDocuments, public ::testing::WithParamInterface<std::tuple<bool, bool>> { };

TEST_P(HostileEntry, Fields)
{
    const auto [sale, headerBoxes] = GetParam();
    Dataset &header = sale ? data->VENTES : data->ACHATS;
    const int bon = document(header, sale ? data->VEN_LIG : data->ACH_LIG, sale ? 5 : 6);
    ASSERT_TRUE(header.locate(QStringLiteral("BON_ID"), Value(bon)));
    gc::core::loginState().EditMode = QStringLiteral("EDIT");
    std::unique_ptr<EntryScreen> s;
    if (sale)
        s = std::make_unique<TVENTES1>();
    else
        s = std::make_unique<TACHATS1>();
    hookEntry(*s);
    run(*s, [&] {
        const auto targets =
            entryTargets(*s, sale ? QStringLiteral("VENTES1") : QStringLiteral("ACHATS1"), headerBoxes);
        ASSERT_FALSE(targets.empty());
        tryAll(targets, sampleInputs(), [&] { return documents(); });
    });
}

INSTANTIATE_TEST_SUITE_P(SaleAndPurchase, HostileEntry, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Sale" : "Purchase")
                                    + (std::get<1>(info.param) ? "HeaderBoxes" : "LinesAndKeys");
                         });

} // namespace
