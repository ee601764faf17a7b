// The article file, the initial-stock grid and the label dialogs, driven through their controls.

#include "core/rules/labels.h"
#include "core/session/loginstate.h"
#include "masterdata/articles/tart_tab1.h"
#include "masterdata/articles/tbardlg1.h"
#include "masterdata/articles/tbardlg21.h"
#include "masterdata/articles/ttps1.h"
#include "platform/report/report.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/widgets.h"
#include "printing/labels/tbarres1.h"
#include "printing/labels/tbarres21.h"
#include "tests/masterdata/pickers_fixture.h"

#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using namespace gc::test;
using gc::masterdata::TArt_Tab1;
using gc::masterdata::TBarDLG1;
using gc::masterdata::TBarDLG21;
using gc::masterdata::TTPS1;

namespace {

// The standard output of a tool; empty when it is missing or fails.
QString runTool(const QString &program, const QStringList &args)
{
    // A missing tool gives an empty string here before any process is started, so callers see the
    // same result as for a tool that could not run.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {};
    QProcess p;
    p.start(program, args);
    // The -1 lifts QProcess's default 30-second limit. waitForFinished also returns false when the
    // process could not start, and a crash shows in exitStatus, so both end in the empty string.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
bool hasTool(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }
QString pdfText(const QString &file)
{
    // The final "-" makes pdftotext write to standard output, where runTool reads it, and -layout
    // keeps the words placed as on the page.
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}
int pdfPageCount(const QString &file)
{
    // Looks for the "Pages:" line of pdfinfo's report; the label is 6 characters long, so mid(6)
    // leaves the padded number, which is trimmed before conversion.
    for (const QString &line : runTool(QStringLiteral("pdfinfo"), {file}).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    // Reached when pdfinfo gave no such line, for instance because it is not installed; -1 can't
    // be mistaken for a real page count.
    return -1;
}

class ArticleScreens : public ScreenTest {
protected:
    // The fixture is built anew for each test, so each has its own directory, deleted with its
    // PDFs and images when the fixture goes.
    QTemporaryDir dir;
    // What a scanner reads on the first page of a PDF printed at `dpi`.
    QString scanPdf(const QString &pdf, int dpi)
    {
        // pdftoppm adds ".png" to this stem itself, and -singlefile keeps it from adding a page
        // number: roll0.pdf gives roll0.pdf.scan.png, the name zbarimg is handed below.
        const QString stem = pdf + QStringLiteral(".scan");
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, stem});
        // --raw leaves out the symbology prefix and -q the summary, so the output is the bare code
        // and a line end, which trimmed() removes. That lets callers compare for equality; a
        // second symbol on the label would add a line and fail them.
        return runTool(QStringLiteral("zbarimg"),
                       {QStringLiteral("--raw"), QStringLiteral("-q"), stem + QStringLiteral(".png")})
            .trimmed();
    }
    bool tools() { return hasTool(QStringLiteral("zbarimg")) && hasTool(QStringLiteral("pdftoppm")); }
};

// Cartons and loose units follow the quantity typed, and the other way round; closing the grid
// counts every article's stock again.
TEST_F(ArticleScreens, InitialStockGridKeepsCartonsAndQuantityInStep)
{
    // Twelve units to the carton: the expected values in the steps below all follow from this 12.
    article(1, QStringLiteral("EAU 1.5L"), QStringLiteral("1"), {{QStringLiteral("QPC"), money("12")}});
    exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID) VALUES (0, 10, 1, 0, 1, 0)"));
    exec(QStringLiteral("INSERT INTO BONS_LIG (LIG_ID, BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA) "
                        "VALUES (500, 0, 10, 1, 0, 1, 0, 20, 0, 0, 0)"));
    // One cell typed into the grid and what the row must hold afterwards. An empty expected string
    // means null or zero.
    struct Step {
        int column; // 3 COLIS, 4 VRAC, 5 QUANTITE
        const char *typed;
        const char *colis, *vrac, *quantite;
    };
    // The steps build on one another, so their order counts. 3 cartons give 3 x 12 = 36; 5 loose
    // units on top give 41; typing 30 splits into 2 cartons and 6; 7 is less than a carton and
    // leaves both columns blank; 24 is exactly 2 cartons with nothing loose.
    const Step steps[] = {
        {3, "3", "3", "", "36"}, {4, "5", "3", "5", "41"}, {5, "30", "2", "6", "30"},
        {5, "7", "", "", "7"},   {5, "24", "2", "", "24"},
    };
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK_INV=5, STOCK=99 WHERE ART_ID=1")); // a stale stock
    // The checks run inside the callback, while the grid is open and INV is active. The button
    // clicked at its end closes the grid, and the checks after run() see what closing did.
    TTPS1::run(nullptr, [&](TTPS1 &grid) {
        gc::uitest::showActive(grid);
        Dataset &inv = data->INV;
        ASSERT_TRUE(inv.active());
        ASSERT_EQ(inv.recordCount(), 1);
        for (const Step &s : steps) {
            SCOPED_TRACE(s.typed);
            ASSERT_TRUE(grid.DBGrid1->commitCell(0, s.column, QString::fromLatin1(s.typed)));
            // The row may still be in edit after the cell is committed; posting it here makes each
            // step start from a stored row.
            if (inv.isEditing())
                inv.post();
            const auto same = [&](const char *name, const char *expected) {
                if (*expected)
                    EXPECT_EQ(amount(inv, name), money(expected)) << name;
                else
                    EXPECT_TRUE(F(inv, name).isNull() || amount(inv, name) == Money()) << name;
            };
            same("COLIS", s.colis);
            same("VRAC", s.vrac);
            same("QUANTITE", s.quantite);
        }
        // The last step left 24 units at the price of 20: 24 x 20 = 480.
        EXPECT_EQ(amount(inv, "MONT_HT"), money("480"));
        grid.FermerBtn->click();
    });
    EXPECT_FALSE(data->INV.active());
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE LIG_ID=500")), QStringLiteral("24"));
    EXPECT_EQ(stock(1), QStringLiteral("5")); // counted again on closing
}

// A roll label of each format, printed to PDF, scans back as exactly the article's barcode or
// its reference, whatever the resolution.
TEST_F(ArticleScreens, RollLabelsScanBackAsTheCodeChosen)
{
    // Without both tools scanPdf would return an empty string and each case would fail for a
    // reason foreign to the labels, so the test is skipped instead.
    if (!tools())
        GTEST_SKIP() << "zbarimg or pdftoppm is not installed";
    setSociete(QStringLiteral("NOM='SUPERETTE', PRIX1='Gros', PRIX2='Detail', PRIX3='P3', PRIX4='P4'"));
    // The two prices differ so that the text check can tell which one was printed. The reference
    // holds letters and a dash, unlike the all-digit barcode.
    article(1, QStringLiteral("LAIT ENTIER 1L"), QStringLiteral("6130000012345"),
            {{QStringLiteral("REFER"), QStringLiteral("LT-1L")},
             {QStringLiteral("PRIX1"), money("95")},
             {QStringLiteral("PRIX2"), money("1234.5")}});
    // The dialog is given no article, so the one to print is made the current record of ARTICLES
    // first.
    data->ARTICLES.locate(QStringLiteral("ART_ID"), Value(1));
    // Spreads three label formats, both kinds of code and two resolutions over four prints; it
    // does not try every combination.
    struct Case {
        int format;
        int code; // 0 barcode, 1 reference
        int dpi;
        const char *expected;
    } cases[] = {
        {1, 0, 203, "6130000012345"},
        {1, 1, 300, "LT-1L"},
        {2, 0, 300, "6130000012345"},
        {3, 1, 203, "LT-1L"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // The format is posted to PARAMS before the dialog is built, and the callback then checks
        // that the layout it receives is the one for this format.
        ASSERT_TRUE(data->PARAMS.edit());
        F(data->PARAMS, "BAR_FORMAT").setAsInteger(c.format);
        F(data->PARAMS, "BAR_PRINTER").setAsInteger(0);
        ASSERT_TRUE(data->PARAMS.post());
        TBarDLG1 dialog;
        gc::uitest::showActive(dialog);
        dialog.CodeChoice->setItemIndex(c.code);
        // The index counts from 0, so 1 picks the second price, 1234.5, expected in the PDF as
        // "1,234.50 D.A".
        dialog.PrixChoice->setItemIndex(1);
        dialog.Ticket->setValue(3);
        QString pdf, priceShown;
        int copies = 0;
        // Takes the place of showing the labels: it exports the layout and notes the copies. The
        // counter n gives each case its own file, so a scan can't read the image of an earlier
        // case.
        dialog.showLabels = [&](gc::printing::TBarres1 &form, gc::report::Report &layout) {
            EXPECT_EQ(&layout, form.layout(c.format));
            pdf = dir.filePath(QStringLiteral("roll%1.pdf").arg(n++));
            layout.exportPdf(pdf);
            copies = layout.copies;
        };
        dialog.OkBtn->click();
        // The path is set only by the callback, so an empty one means the click on OK printed
        // nothing; the scans below would then have no file to read.
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(copies, 3);
        EXPECT_EQ(scanPdf(pdf, c.dpi), QString::fromLatin1(c.expected));
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("SUPERETTE"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1,234.50 D.A"))) << text.toStdString();
        EXPECT_TRUE(dialog.isVisible()); // stays open for another print
    }
}

// A sheet started at column 2, line 3: the first column and two cells of the second stay blank;
// the work table holds this workstation's rows during the print only, and another
// workstation's rows are left alone.
TEST_F(ArticleScreens, SheetLabelsStartAtTheChosenCell)
{
    article(1, QStringLiteral("RIZ 1KG"), QStringLiteral("1"), {{QStringLiteral("PRIX2"), money("150")}});
    data->ARTICLES.locate(QStringLiteral("ART_ID"), Value(1));
    gc::core::prepareLabelTable(*data);
    // A row under another workstation's name, put in after the table is prepared; it must be the
    // only one left at the end.
    exec(QStringLiteral(
        "INSERT INTO BARRES (PC_NAME, ID, ART_ID, PRIX, BARRES, VISIBLE) VALUES ('CAISSE-MAGASIN-#K3F9', 1, 1, 1, 'X', 1)"));

    TBarDLG21 dialog;
    gc::uitest::showActive(dialog);
    dialog.Colone->setValue(2);
    dialog.Ligne->setValue(3);
    dialog.Nombre->setValue(2);
    QString pdf;
    std::vector<int> visible;
    // The work table has to be read in here, since the rows of this print are gone once the dialog
    // has finished. LIST joins the VISIBLE flags in ID order into a string such as
    // "000000000000011", which is then split into digits.
    dialog.showLabels = [&](gc::printing::TBarres21 &form) {
        const QString cells = query(QStringLiteral(
            "SELECT LIST(VISIBLE, '') FROM (SELECT VISIBLE FROM BARRES WHERE PC_NAME<>'CAISSE-MAGASIN-#K3F9' ORDER BY ID)"));
        for (QChar v : cells)
            visible.push_back(v.digitValue());
        pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        form.QuickRep1.exportPdf(pdf);
    };
    dialog.OkBtn->click();
    // A fatal check, because the lines below step 13 places into the vector and index cells 13 and
    // 14, which would run out of bounds on a shorter one.
    ASSERT_EQ(visible.size(), 15u);
    EXPECT_EQ(std::count(visible.begin(), visible.begin() + 13, 0), 13);
    EXPECT_EQ(visible[13] + visible[14], 2);
    EXPECT_EQ(dialog.modalResult(), gc::ui::ModalResult::Ok);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BARRES")), QStringLiteral("1")); // the other workstation's row
    ASSERT_FALSE(pdf.isEmpty());
    // 15 cells fit on one sheet, which holds 4 columns of 11.
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("RIZ 1KG")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("150.00 D.A")), 2);
}

// Checks the two counting rules by themselves, blank cells and labels per stock, then a whole
// print that combines them.
TEST_F(ArticleScreens, SheetLabelCountsFromTheStock)
{
    struct Cell {
        int column, line, blanks;
    } cells[] = {{1, 1, 0}, {1, 11, 10}, {2, 3, 13}, {3, 1, 22}, {4, 11, 43}, {5, 1, 0}};
    for (const Cell &c : cells)
        EXPECT_EQ(gc::core::labelBlankCells(c.column, c.line), c.blanks) << c.column << "," << c.line;
    // A half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. A zero or negative
    // stock gives no label.
    struct Stock {
        const char *stock;
        int labels;
    } stocks[] = {{"2.5", 2}, {"3.5", 4}, {"2.4", 2}, {"0", 0}, {"-3", 0}};
    for (const Stock &s : stocks)
        EXPECT_EQ(gc::core::labelsForStock(money(s.stock)), s.labels) << s.stock;

    // Every article in stock, its own stock as number, the blank cells once at the top.
    article(1, QStringLiteral("A"), QStringLiteral("1"), {{QStringLiteral("STOCK_INV"), money("2.5")}});
    article(2, QStringLiteral("B"), QStringLiteral("2"));
    article(3, QStringLiteral("C"), QStringLiteral("3"), {{QStringLiteral("STOCK_INV"), money("3.5")}});
    // The labels follow the order of the ARTICLES dataset, so it is fixed here for the row-by-row
    // comparison below.
    data->ARTICLES.setIndexFieldNames(QStringLiteral("ART_ID"));
    gc::core::prepareLabelTable(*data);
    gc::core::SheetLabels all;
    all.allArticles = true;
    all.fromStock = true;
    all.blanks = 2;
    // 2 blanks, 2 labels for the stock of 2.5, none for article 2, which has no stock, and 4 for
    // the stock of 3.5: 8 rows.
    EXPECT_EQ(gc::core::writeSheetLabels(*data, all), 8);
    // Each row becomes one digit: its article number when visible, 0 when blank. COALESCE is
    // needed because LIST skips nulls, which would shorten the string, and the inner ORDER BY sets
    // the order of the digits.
    EXPECT_EQ(
        query(QStringLiteral("SELECT LIST(COALESCE(ART_ID * VISIBLE, 0), '') FROM (SELECT * FROM BARRES ORDER BY ID)")),
        QStringLiteral("00113333"));
    // Walking all the articles must leave the dataset with its three records.
    EXPECT_EQ(data->ARTICLES.recordCount(), 3);
}

// A sheet of more cells than an older table's key held (32 767) is written whole, the older key
// widened; a print beyond what one print may write is refused in French with nothing written.
TEST_F(ArticleScreens, SheetLabelsBeyondTheOldKeyLimit)
{
    // Puts the older shape of the table in place: ID and ART_ID are SMALLINT, which ends at 32
    // 767, and PC_NAME holds 15 characters. prepareLabelTable has to widen it before the rows are
    // written.
    exec(QStringLiteral("DROP TABLE BARRES"));
    exec(QStringLiteral(
        "CREATE TABLE BARRES (ID SMALLINT NOT NULL, ART_ID SMALLINT, PRIX MONY, BARRES VARCHAR(200), "
        "VISIBLE SMALLINT, PC_NAME VARCHAR(15) DEFAULT '' NOT NULL, CONSTRAINT PK_BARRES PRIMARY KEY (PC_NAME, ID))"));
    // The stock of 40000.75 alone gives more rows than the old key can number; the accents and
    // Arabic letters put a long non-ASCII designation through the same print.
    article(1, QStringLiteral("EAU MINéRALE NATURELLE 1.5L - مياه معدنية طبيعية - PACK DE 6 BOUTEILLES"),
            QStringLiteral("1"),
            {{QStringLiteral("STOCK_INV"), money("40000.75")}, {QStringLiteral("PRIX2"), money("45.50")}});
    article(2, QStringLiteral("LAIT UHT DEMI-éCRéMé 1L"), QStringLiteral("2"),
            {{QStringLiteral("STOCK_INV"), money("2.5")}});
    data->ARTICLES.setIndexFieldNames(QStringLiteral("ART_ID"));
    gc::core::SheetLabels all;
    all.allArticles = true;
    all.fromStock = true;
    all.blanks = 3;
    // A computer of a 15-character name: the workstation's name (host name and id) takes 20, to
    // which the older table's 15 are widened.
    gc::core::TData1Host host = data->host();
    // Only the computer name is replaced in a copy of the host, which keeps its other settings. It
    // is set before prepareLabelTable so that the table is prepared and filled under the long
    // name.
    host.computerName = [] { return QStringLiteral("CAISSE-MAGASIN-1"); };
    data->setHost(host);
    ASSERT_EQ(data->pcName().size(), 20);
    gc::core::prepareLabelTable(*data);
    // 3 blanks, 40000.75 rounded up to 40001 labels, and 2.5 rounded to the even 2: 40006 rows.
    EXPECT_EQ(gc::core::writeSheetLabels(*data, all), 3 + 40001 + 2);
    // Count and highest ID agree, so the numbering has no gaps, and the sum of VISIBLE is 3 lower
    // because the blank cells count 0.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) || '/' || MAX(ID) || '/' || SUM(VISIBLE) FROM BARRES")),
              QStringLiteral("40006/40006/40003"));
    // 3 blanks and 40001 labels put the last label of article 1 at ID 40004, well past the old
    // limit; its price must still be right there.
    EXPECT_EQ(query(QStringLiteral("SELECT ART_ID || ':' || PRIX FROM BARRES WHERE ID=40004")),
              QStringLiteral("1:45.50"));
    EXPECT_EQ(query(QStringLiteral("SELECT LIST(ART_ID) FROM BARRES WHERE ID>40004")), QStringLiteral("2,2"));

    // Changing STOCK_INV by SQL is not enough: MAJ_STOCK brings the article's stock up to date and
    // refresh() makes the open dataset read it. The print would now be 3 + 40001 + 5000000 =
    // 5040004 rows.
    exec(QStringLiteral("UPDATE ARTICLES SET STOCK_INV=5000000 WHERE ART_ID=2"));
    exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(2)"));
    data->ARTICLES.refresh();
    gc::core::prepareLabelTable(*data);
    // The failure line is reached only if no error is thrown. The refusal must be a gc::db::Error,
    // as another type would not be caught here.
    try {
        gc::core::writeSheetLabels(*data, all);
        ADD_FAILURE() << "a print of 5 040 004 labels was written";
    } catch (const gc::db::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Trop d'étiquettes"))) << e.message().toStdString();
    }
    // Zero also means that the 40006 rows of the first print have been cleared away.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BARRES")), QStringLiteral("0"));
}

// The article file: no dialog result, its own keys, the second movement tab's period.
TEST_F(ArticleScreens, ArticleFileKeysAndSecondMovementTab)
{
    // Collects the messages the screen shows, so the test can compare their texts and order.
    gc::hooks::ScriptedPrompts prompts;
    setSociete(QStringLiteral("ANNEE=2024, STOCK='1'"));
    // One unit at 10 in the opening stock and one bought at 20 make the average cost (10 + 20) / 2
    // = 15, checked after the recalculation key.
    article(1, QStringLiteral("pain rond"), QStringLiteral("1"),
            {{QStringLiteral("STOCK_INV"), money("1")}, {QStringLiteral("PRIX_INV"), money("10")}});
    exec(QStringLiteral(
        "INSERT INTO BONS (BON_ID, TP, AV, BON_NUM, BON_DATE, TIERE_ID) VALUES (1, 1, 1, 1, '2024-03-01', 0)"));
    exec(QStringLiteral(
        "INSERT INTO BONS_LIG (LIG_ID, BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) VALUES (10, 1, 1, 1, 0, 1, 1, 20)"));
    data->ARTICLES.refresh();
    TArt_Tab1 screen;
    gc::uitest::showActive(screen);
    screen.setFormActive(true);
    EXPECT_EQ(screen.objectName(), QStringLiteral("Art_Tab1"));
    EXPECT_FALSE(screen.OkDialogBtn->isVisible());

    // Esc in the list must not close the file, unlike in an ordinary dialog.
    QTest::keyClick(screen.DBGrid1->view(), Qt::Key_Escape);
    EXPECT_TRUE(screen.isVisible());
    // Ctrl+Shift+P rebuilds the average costs, with a warning before and "OK" after; the exact
    // list shows that nothing else was asked.
    QTest::keyClick(screen.DBGrid1->view(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(prompts.texts(), (QStringList {QStringLiteral("ATTENTION: cette opération va prendre plusieurs minutes"),
                                             QStringLiteral("OK")}));
    EXPECT_EQ(query(QStringLiteral("SELECT PMPA FROM ARTICLES WHERE ART_ID=1")), QStringLiteral("15"));
    QTest::keyClick(screen.DBGrid1->view(), Qt::Key_F9);
    EXPECT_EQ(query(QStringLiteral("SELECT DESIGN FROM ARTICLES WHERE ART_ID=1")), QStringLiteral("PAIN ROND"));
    // F12 is a toggle: the first press limits the list to articles in stock, the second lifts the
    // filter.
    QTest::keyClick(screen.DBGrid1->view(), Qt::Key_F12);
    EXPECT_EQ(data->ARTICLES.sqlFilter(), QStringLiteral("STOCK>0"));
    QTest::keyClick(screen.DBGrid1->view(), Qt::Key_F12);
    EXPECT_TRUE(data->ARTICLES.sqlFilter().isEmpty());
    QTest::keyClick(screen.DBGrid1->view(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(data->ARTICLES.indexFieldNames(), QStringLiteral("REFER"));

    // Movements: the second tab's period reruns the per-party movements and the totals.
    screen.SMVM->click();
    data->ARTICLES.locate(QStringLiteral("ART_ID"), Value(1));
    // The first choice covers the year from ANNEE: the date is set to 1 January 2024 and locked,
    // and the purchase of 1 March falls inside.
    screen.MR1->click();
    EXPECT_EQ(screen.TR2->date(), QDate(2024, 1, 1));
    EXPECT_FALSE(screen.TR2->isEnabled());
    ASSERT_TRUE(data->MVMTR.active());
    EXPECT_EQ(data->MVMTR.recordCount(), 1);
    screen.MR2->click();
    EXPECT_TRUE(screen.TR2->isEnabled());
    // The date is where the period starts, so moving it to 2 March, one day after the only
    // purchase, must empty the movements without any further click.
    screen.TR2->setDate(QDate(2024, 3, 2));
    EXPECT_EQ(data->MVMTR.recordCount(), 0);
    screen.setFormActive(false); // leaving the window closes the movements
    EXPECT_FALSE(data->MVMTR.active());
    EXPECT_FALSE(data->MVM.active());
    screen.FermerBtn->click();
    EXPECT_FALSE(screen.isVisible());
}

// The card's keys as the user presses them. Enter in a box of the card saves it ("Ok
// (Entree)"); Esc in it, or closing the window, drops the edit and leaves the window open with
// its list usable. However the card ends (keys or mouse), the keys go to the list again: F3
// edits the next article, and letters typed reach no article.
TEST_F(ArticleScreens, CardSavesWithEnterAndEscNeverClosesTheWindowMidEdit)
{
    gc::hooks::ScriptedPrompts prompts;
    article(1, QStringLiteral("ANCIEN"), QStringLiteral("1"));
    TArt_Tab1 screen;
    gc::uitest::showActive(screen);
    screen.setFormActive(true);
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), Value(1)));
    // The card's box is looked up by its object name and type; the check after it guards the
    // lambdas below, which use the pointer.
    auto *design = screen.findChild<gc::ui::DBEdit *>(QStringLiteral("DESIGN"));
    ASSERT_TRUE(design);
    QWidget *list = screen.DBGrid1->view();
    const auto stored = [this] { return query(QStringLiteral("SELECT DESIGN FROM ARTICLES WHERE ART_ID=1")); };
    // F3 from the list, a new designation typed in the card.
    const auto editTyping = [&](const QString &text) {
        QWidget *keys = QApplication::focusWidget();
        ASSERT_EQ(keys, list) << (keys ? keys->objectName().toStdString() : "no focus");
        QTest::keyClick(keys, Qt::Key_F3);
        ASSERT_TRUE(data->ARTICLES.isEditing());
        design->setFocus();
        design->selectAll();
        QTest::keyClicks(design, text);
    };
    // The state wanted after each way of ending an edit; the label tells in a failure which way it
    // was.
    const auto backOnTheList = [&](const char *how) {
        EXPECT_TRUE(screen.isVisible()) << how;
        EXPECT_FALSE(data->ARTICLES.isEditing()) << how;
        EXPECT_TRUE(screen.DBGrid1->isEnabled()) << how;
        EXPECT_EQ(QApplication::focusWidget(), list) << how;
    };

    editTyping(QStringLiteral("PAR ENTREE"));
    QTest::keyClick(design, Qt::Key_Return);
    backOnTheList("Enter");
    EXPECT_EQ(stored(), QStringLiteral("PAR ENTREE"));

    // "PERDU" marks the edits that must be dropped: after each of them the stored designation is
    // still the one saved before.
    editTyping(QStringLiteral("PERDU"));
    QTest::keyClick(design, Qt::Key_Escape);
    backOnTheList("Esc");
    EXPECT_EQ(stored(), QStringLiteral("PAR ENTREE"));

    editTyping(QStringLiteral("PERDU"));
    // During an edit close() only cancels the edit; backOnTheList checks that the window is still
    // there.
    screen.close();
    backOnTheList("the window's close");

    editTyping(QStringLiteral("A LA SOURIS"));
    // A real mouse click is used because it can move the focus to the button, which click() would
    // not do; the focus must still end on the list.
    QTest::mouseClick(screen.OKBtn, Qt::LeftButton);
    backOnTheList("OK clicked");
    EXPECT_EQ(stored(), QStringLiteral("A LA SOURIS"));

    editTyping(QStringLiteral("PERDU"));
    QTest::mouseClick(screen.AnnulBtn, Qt::LeftButton);
    backOnTheList("Annuler clicked");
    // Letters typed once the card is closed must neither start an edit nor change the stored
    // designation.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    EXPECT_FALSE(data->ARTICLES.isEditing());
    EXPECT_EQ(stored(), QStringLiteral("A LA SOURIS"));
    // None of the five endings, not even those that drop typed text, may ask the user anything.
    EXPECT_EQ(prompts.texts(), QStringList());

    // Esc once the card is closed is the window's own.
    screen.FermerBtn->click();
    EXPECT_FALSE(screen.isVisible());
}

// The price rows of the card: each box stands under its own heading, the margin's included,
// and the margins' heading goes with them when the rights hide them.
TEST_F(ArticleScreens, CardPriceBoxesStandUnderTheirHeadings)
{
    article(1, QStringLiteral("ARTICLE"), QStringLiteral("1"));
    TArt_Tab1 screen;
    gc::uitest::showActive(screen);
    screen.setFormActive(true);
    screen.DTS->click();
    // Lets the pending layout work run first, as the positions read below are final only after
    // that.
    QCoreApplication::processEvents();
    // Gives a control's left and right edges in the window's coordinates, so that boxes and
    // headings with different parents can be compared. A missing control is reported and yields 0,
    // 0 instead of a null pointer being used.
    const auto column = [&](const char *name) {
        auto *w = screen.findChild<QWidget *>(QString::fromLatin1(name));
        EXPECT_TRUE(w && w->isVisible()) << name;
        if (!w)
            return std::pair<int, int> {0, 0};
        const QPoint left = w->mapTo(&screen, QPoint(0, 0));
        return std::pair<int, int> {left.x(), left.x() + w->width()};
    };
    // Each heading with the boxes it stands over, one box for each of the four prices.
    const std::pair<const char *, std::vector<const char *>> headings[] = {
        {"LabelMarge", {"MARGE1", "MARGE2", "MARGE3", "MARGE4"}},
        {"Label16", {"PRIX1", "PRIX2", "PRIX3", "PRIX4"}},
        {"Label17", {"PRIX1_TTC", "PRIX2_TTC", "PRIX3_TTC", "PRIX4_TTC"}},
    };
    for (const auto &[heading, boxes] : headings) {
        const auto [hLeft, hRight] = column(heading);
        const int middle = (hLeft + hRight) / 2;
        for (const char *box : boxes) {
            const auto [bLeft, bRight] = column(box);
            // The heading may begin at most 2 pixels left of the box, and its start and middle
            // must both fall within the box's width. For a box from 100 to 180, a heading from 98
            // to 150 passes and one starting at 97 fails.
            EXPECT_TRUE(bLeft <= hLeft + 2 && hLeft < bRight) << heading << " is not over " << box;
            EXPECT_TRUE(bLeft <= middle && middle < bRight) << heading << " is not over " << box;
        }
    }
    // The rights belong to the login state shared by the whole program, so they are kept here and
    // put back at the end for the tests that follow.
    const gc::core::UserRights before = gc::core::loginState().Rights;
    // A sales user with every right except PMPA, the average cost: without it the margins must
    // disappear, box and heading alike.
    gc::core::loginState().Rights = gc::core::UserRights::forUser(gc::core::UserType::Sales, [](const QString &c) {
        return std::optional<int>(c == QLatin1String("PMPA") ? 0 : 1);
    });
    screen.applyUserRights();
    // isHidden() looks at the control's own hidden state, so the result does not depend on whether
    // its parent is showing.
    EXPECT_TRUE(screen.findChild<QWidget *>(QStringLiteral("MARGE1"))->isHidden());
    EXPECT_TRUE(screen.findChild<QWidget *>(QStringLiteral("LabelMarge"))->isHidden());
    // Giving the rights back must bring the heading back too: applyUserRights has to show controls
    // as well as hide them.
    gc::core::loginState().Rights = gc::core::UserRights::administrator();
    screen.applyUserRights();
    EXPECT_FALSE(screen.findChild<QWidget *>(QStringLiteral("LabelMarge"))->isHidden());
    gc::core::loginState().Rights = before;
}

} // namespace
