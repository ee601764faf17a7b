// The dashboard on a folder built for its alert lists: which list each tab reads, the amounts
// due computed again, reminders hidden and shown, the overstock list to Excel and to a quote.

#include "core/session/loginstate.h"
#include "mainwindow/thome1.h"

#include "core/session/commands.h"
#include "platform/os/clock.h"
#include "tests/mainwindow/adminfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace {

using gc::db::Dataset;
using gc::db::Value;

using gc::mainwindow::THome1;
using gc::test::F;

// Every test starts from the same four articles, two parties and one old unpaid sale, and the
// expected rows are exact. Adding an article or changing a stock figure here therefore changes the
// overstock list, the workbook row count and the quote lines.
class Dashboard : public gc::test::AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        // Read once, so all the relative dates below and the year of the company record come from
        // the same day.
        today = gc::os::today();
        setSociete(QStringLiteral("NOM='SARL TEST', AROND=1, LIC='30', ANNEE=%1").arg(today.year()));
        // The extra columns are taken by value because the stock and the cost are appended to
        // them. The cost of 40 comes back as the line price of the quote.
        const auto article = [this](int id, int stock, std::vector<std::pair<QString, Value>> more) {
            more.push_back({QStringLiteral("STOCK_INV"), Value(gc::Money::fromInt(stock))});
            more.push_back({QStringLiteral("PMPA"), Value(gc::Money::fromInt(40))});
            addArticle(id, more);
        };
        article(1, 5, {{QStringLiteral("STOCK_MIN"), Value(gc::Money::fromInt(10))}}); // at minimum stock
        article(2, 8, {{QStringLiteral("DDP"), Value(today.addDays(10))}});            // expires within 30 days
        article(3, 8, {{QStringLiteral("DDP"), Value(today.addDays(60))}});            // later
        article(4, 100, {{QStringLiteral("ST"), 6}});                                  // followed up
        // The parties are added before the sale that names party 10, and the open dataset is read
        // again so that it holds them. Party 11 has no document until a test gives it one.
        addParty(10, 2);
        addParty(11, 2);
        data->TIERS.refresh();
        // A sale of the followed-up article more than six months ago, unpaid.
        newDocument(data->VENTES, 1, 10);
        sale = int(F(data->VENTES, "BON_ID").asInteger());
        // One unit at 100 with a follow-up value of 6, the same as on article 4. The unit sold
        // brings that article's stock from 100 to 99.
        addLine(data->VEN_LIG, 4, "1", "100", 6);
        // Six calendar months span at most 184 days, so 200 days back is past the limit on
        // whatever day the test runs.
        exec(QStringLiteral("UPDATE BONS SET OK=1, BON_DATE=:D WHERE BON_ID=:I"),
             {{QStringLiteral("D"), today.addDays(-200)}, {QStringLiteral("I"), sale}});
        // Built last, so the screen finds the data in place from its constructor on.
        screen = std::make_unique<THome1>();
        screen->openExports = false;
    }
    void TearDown() override
    {
        // The screen goes before the base class takes down the data it works on. Left to the
        // member's destructor, it would outlive that step.
        screen.reset();
        AdminScreenTest::TearDown();
    }
    // Finds a control by its object name, so those names must stay as they are. A wrong name or
    // widget type gives null, and the callers use the result unchecked.
    template <class W = QPushButton> W *c(const char *name)
    {
        return screen->findChild<W *>(QString::fromLatin1(name));
    }
    // Goes through the tab widget's own change signal, as a user would. Qt sends none when the tab
    // is already the current one, so choosing the same tab twice reads nothing again.
    void tab(int i) { c<QTabWidget>("PageControl1")->setCurrentIndex(i); }
    // Gives one text per row in dataset order, so a comparison checks the order and the number of
    // rows as well as the values. A dataset without rows gives an empty list.
    static QStringList column(Dataset &ds, const char *field)
    {
        QStringList out;
        gc::db::Field &f = ds.fieldByName(QString::fromLatin1(field));
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, f).toString();
        return out;
    }

    QDate today;
    // BON_ID of the seeded sale, used to back-date it and later to read its line straight from the
    // table.
    int sale = 0;
    std::unique_ptr<THome1> screen;
};

// Walks through the tabs in order and checks that opening one list closes the one before it.
TEST_F(Dashboard, EachTabReadsItsOwnList)
{
    screen->FormShow();
    // All five must start closed, otherwise a list left open could pass for one opened by its tab.
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(THome1::tabDataset(i)->active()) << i;
    struct Case {
        int tab;
        const char *field;
        QStringList rows;
    };
    // Article 3 appears nowhere: it expires in 60 days, has no minimum and is not followed up. Tab
    // 3 shows party 10 alone because only that party has a sale, and nothing in the fixture
    // belongs on tab 4.
    const Case cases[] = {
        {1, "DESIGN", {QStringLiteral("ARTICLE 2")}}, {2, "DESIGN", {QStringLiteral("ARTICLE 1")}},
        {3, "SOCIETE", {QStringLiteral("TIERS 10")}}, {4, "SOCIETE", {}},
        {5, "DESIGN", {QStringLiteral("ARTICLE 4")}},
    };
    for (const Case &k : cases) {
        tab(k.tab);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(THome1::tabDataset(i)->active(), i == k.tab) << k.tab << " " << i;
        EXPECT_EQ(column(*THome1::tabDataset(k.tab), k.field), k.rows) << k.tab;
    }
    // The overstock list waits for its button.
    tab(6);
    EXPECT_FALSE(data2->SurStock.active());
    // Shown again: back to the first tab, every list closed.
    screen->FormShow();
    EXPECT_EQ(c<QTabWidget>("PageControl1")->currentIndex(), 0);
    EXPECT_FALSE(data2->Rappels.active());
}

// The list is compared before and after the button, so the filter must keep the debtor and must
// not bring in the party whose sale is not yet due.
TEST_F(Dashboard, CalculerKeepsOnlyPartiesWithAnAmountDue)
{
    // A second customer owes nothing yet: the sale is due in 30 days.
    newDocument(data->VENTES, 1, 11);
    const int recent = int(F(data->VENTES, "BON_ID").asInteger());
    addLine(data->VEN_LIG, 1, "1", "50");
    exec(QStringLiteral("UPDATE BONS SET OK=1, ECHEANCE=30 WHERE BON_ID=%1").arg(recent));
    tab(3);
    EXPECT_EQ(column(data2->GET_LISTE_CL, "SOCIETE"), QStringList {QStringLiteral("TIERS 10")});
    c("CalculerCL")->click();
    EXPECT_EQ(data2->GET_LISTE_CL.filter(), QStringLiteral("SLD<>0"));
    EXPECT_EQ(column(data2->GET_LISTE_CL, "SOCIETE"), QStringList {QStringLiteral("TIERS 10")});
    // Compared as a number, so the text format of the amount does not matter. The line was entered
    // at 100 and the amount due is 119.
    EXPECT_EQ(gc::Money::parse(column(data2->GET_LISTE_CL, "SLD").value(0))->toDouble(), 119.0);
}

// Hiding works on the sale line, not on the article: its ST goes to 0 and the row leaves the list.
// Showing it again puts back 6.
TEST_F(Dashboard, HiddenRemindersLeaveTheListUnlessAllAreShown)
{
    tab(5);
    Dataset &rappels = data2->Rappels;
    // The buttons act on the reminder in the list, so the test stops here if there is none.
    ASSERT_EQ(rappels.recordCount(), 1);
    c("CacherBtn")->click();
    EXPECT_EQ(query(QStringLiteral("SELECT ST FROM BONS_LIG WHERE BON_ID=%1").arg(sale)), QStringLiteral("0"));
    EXPECT_EQ(rappels.recordCount(), 0);
    // With the box ticked the hidden reminder is listed again, which gives "AfficherBtn" a row to
    // work on.
    c<QCheckBox>("CheckBox1")->click();
    ASSERT_EQ(rappels.recordCount(), 1);
    c("AfficherBtn")->click();
    EXPECT_EQ(query(QStringLiteral("SELECT ST FROM BONS_LIG WHERE BON_ID=%1").arg(sale)), QStringLiteral("6"));
    // With the box cleared the row stays, so it is listed for its restored ST and no longer
    // because hidden ones are shown.
    c<QCheckBox>("CheckBox1")->click();
    EXPECT_EQ(rappels.recordCount(), 1);
}

// One overstock list feeds both outputs, so the figures of article 4 can be followed from the grid
// to the workbook and then to the quote line.
TEST_F(Dashboard, OverstockToExcelAndToAQuote)
{
    screen->FormShow();
    tab(6);
    c("AfficherSSBtn")->click();
    Dataset &sur = data2->SurStock;
    // Every article holding more than it sold in the period, the unsold ones included.
    ASSERT_EQ(column(sur, "ART_ID"),
              (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    // Article 4 has 99 left after its sale and sold 1, which gives 98. The other three sold
    // nothing, so their whole stock counts.
    EXPECT_EQ(column(sur, "SUR_Stock"),
              (QStringList {QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("98")}));

    c("ExcelBtn")->click();
    EXPECT_EQ(screen->lastExport(), QDir(inst.root()).filePath(QStringLiteral("Exports/ARTICLES_SST.xlsx")));
    const QJsonArray rows = readWorkbook(screen->lastExport());
    // Four article rows below three rows of heading, which puts article 4 at index 6.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rowTexts(rows, 0), QStringList {QStringLiteral("SARL TEST")});
    EXPECT_TRUE(rowTexts(rows, 1).isEmpty());
    EXPECT_EQ(rowTexts(rows, 6),
              (QStringList {QStringLiteral("4.00"), QStringLiteral("ARTICLE 4"), QStringLiteral("99.00"),
                            QStringLiteral("1.00"), QStringLiteral("98.00")}));

    // Without the quote entry screen nothing is made.
    c("ProformaBtn")->click();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM OTHERS")), QStringLiteral("0"));

    // The entry screen confirms the quote it is given; the list of quotes then shows it.
    QStringList ran;
    int lines = -1;
    // Stands in for the entry screen and looks at the state while it is open: the lines are
    // already filled in, the mode is insertion and the parties are filtered. These are checked
    // inside the opener because they may change once it returns.
    gc::core::commands().setOpener(QStringLiteral("TPROFS1"), [&] {
        ran << QStringLiteral("TPROFS1");
        lines = data->DEVIS_LIG.recordCount();
        EXPECT_EQ(gc::core::loginState().EditMode, QStringLiteral("INSERT"));
        EXPECT_EQ(data->TIERS.filter(), QStringLiteral("TR=2 or TR=3"));
        // Setting OK to 1 and committing is what confirms the quote. The order of the two names in
        // "ran" shows that the list of quotes opens afterwards.
        data->DEVIS.edit();
        F(data->DEVIS, "OK").setAsInteger(1);
        data->DEVIS.post();
        data->commitSideDocuments();
    });
    gc::core::commands().setOpener(QStringLiteral("FactProformat1Click"),
                                   [&] { ran << QStringLiteral("FactProformat1Click"); });
    c("ProformaBtn")->click();
    EXPECT_EQ(ran, (QStringList {QStringLiteral("TPROFS1"), QStringLiteral("FactProformat1Click")}));
    EXPECT_EQ(lines, 4);
    // The quote names no party, hence TIERE_ID 0, and the last 1 is the OK set by the opener. In
    // SQL a null in any of these columns would make the whole text null, so the comparison also
    // proves that each one is filled.
    EXPECT_EQ(
        query(QStringLiteral("SELECT TP || '/' || AV || '/' || TIERE_ID || '/' || REG_ID || '/' || OK FROM OTHERS")),
        QStringLiteral("3/1/0/1/1"));
    // Quantity 98 is the overstock, price 40.00 the cost from the fixture, and TRIE 4 matches its
    // place as the fourth line.
    EXPECT_EQ(
        query(QStringLiteral(
            "SELECT ART_ID || '/' || QUANTITE || '/' || PRIX || '/' || ES || '/' || TVA || '/' || TRIE FROM OTHERS_LIG WHERE ART_ID=4")),
        QStringLiteral("4/98.00/40.00/-1/0/4"));
    EXPECT_EQ(F(data->DEVIS, "BON_ID").asInteger(), query(QStringLiteral("SELECT BON_ID FROM OTHERS")).toLongLong());
}

// "PROFORMA" (a quote at the cost), "EXCEL" and "Calculer" follow the rights of the commands
// they stand for: a user without them can neither use nor click them into doing anything.
TEST_F(Dashboard, ButtonsFollowTheRightsOfTheirCommands)
{
    auto &state = gc::core::loginState();
    struct Case {
        const char *what;
        QHash<QString, int> flags;
        bool proforma, excel, customers, suppliers;
    };
    // A quote shows the cost, so it takes both ETAT60 and PMPA; ETAT60 alone is refused. No case
    // here grants the Excel export, which is seen enabled only for the administrator at the end.
    const Case cases[] = {
        {"no right", {}, false, false, false, false},
        {"quotes without the cost", {{QStringLiteral("ETAT60"), 1}}, false, false, false, false},
        {"quotes with the cost",
         {{QStringLiteral("ETAT60"), 1}, {QStringLiteral("PMPA"), 1}},
         true,
         false,
         false,
         false},
        {"customers", {{QStringLiteral("CLIENTS"), 1}}, false, false, true, false},
        {"suppliers", {{QStringLiteral("FOURNIS"), 1}}, false, false, false, true},
    };
    // The overstock list is filled before the rights are cut, so a button that does nothing cannot
    // be explained by an empty list.
    tab(6);
    c("AfficherSSBtn")->click();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The lookup answers nothing for a column the case does not name, which stands for a right
        // that was never set.
        state.Rights =
            gc::core::UserRights::forUser(gc::core::UserType::Sales, [&](const QString &column) -> std::optional<int> {
                return k.flags.contains(column) ? std::optional<int>(k.flags.value(column)) : std::nullopt;
            });
        // The buttons are set from the rights by this call, so it must follow each change of them.
        screen->applyRights();
        EXPECT_EQ(c("ProformaBtn")->isEnabled(), k.proforma);
        EXPECT_EQ(c("ExcelBtn")->isEnabled(), k.excel);
        EXPECT_EQ(c("CalculerCL")->isEnabled(), k.customers);
        EXPECT_EQ(c("CalculerFR")->isEnabled(), k.suppliers);
        // Run anyway (a key, a script): nothing happens.
        auto ran = std::make_shared<QStringList>();
        // The openers hold the list through a shared pointer, since they stay registered after
        // this pass of the loop has ended.
        gc::core::commands().setOpener(QStringLiteral("TPROFS1"), [ran] { *ran << QStringLiteral("TPROFS1"); });
        gc::core::commands().setOpener(QStringLiteral("FactProformat1Click"),
                                       [ran] { *ran << QStringLiteral("Fact"); });
        const QString quotes = query(QStringLiteral("SELECT COUNT(*) FROM OTHERS"));
        if (!k.excel) {
            // Called directly because Qt ignores click() on a disabled button, so only this shows
            // that the handler checks the right itself.
            screen->ExcelClick();
            EXPECT_TRUE(screen->lastExport().isEmpty());
        }
        if (!k.proforma) {
            screen->ProformaClick();
            EXPECT_TRUE(ran->isEmpty());
            EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM OTHERS")), quotes);
        }
    }
    state.Rights = gc::core::UserRights::administrator();
    screen->applyRights();
    for (const char *name : {"ProformaBtn", "ExcelBtn", "CalculerCL", "CalculerFR"})
        EXPECT_TRUE(c(name)->isEnabled()) << name;
}

// The path goes from the chooser to BMP.TXT and from there to the next dashboard built.
TEST_F(Dashboard, PictureChosenIsKeptInBmpTxt)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString picture = QDir(inst.root()).filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(image.save(picture));
    // Takes the place of the file dialog, which would otherwise wait for a user.
    screen->choosePicture = [&](const QString &) { return picture; };
    screen->Image1DblClick();
    QFile bmp(QDir(inst.root()).filePath(QStringLiteral("BMP.TXT")));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    // The file must hold the path and nothing else, so even a line end after it would fail.
    EXPECT_EQ(QString::fromUtf8(bmp.readAll()), picture);
    // A new dashboard shows it at once.
    THome1 again;
    EXPECT_FALSE(again.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
}

} // namespace
