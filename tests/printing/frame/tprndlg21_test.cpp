// The sales print dialog: its choice tables, the file name of its PDF, and its commands over a
// folder (what is printed, what is recorded, the validation gate, ranges, quick keys, and the
// sales list given back unfiltered on its document in every case).
#include "platform/hooks/prompt.h"
#include "printing/frame/tprndlg21.h"
#include "tests/printing/printingfixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace gc::test;
using namespace gc::printing;
using D = TPrnDlg21;

// formFor is a pure lookup, so this test needs neither a dialog nor a database. Each row gives the
// inputs and the form class expected from them.
TEST(PrnDlg21Tables, ChoiceTableGivesTheFormOfModelModeDiscountAndVat)
{
    // An empty form means the choice has no form on that model, and the commands then print
    // nothing. The H/T letter picks between the TFHT and TFTTC invoices on models 1 and 5 here,
    // but model 3 with "T" still gives TFHT31.
    const struct {
        D::Choice choice;
        int model;
        const char *fact;
        // In these rows discount adds the R to the name, as TFHT11 becomes TFHTR11. On the model 3
        // valued note, vat alone turns TBVAL31 into TBVAL321.
        bool discount, vat;
        const char *form;
    } cases[] = {
        {D::Facture, 1, "H", false, true, "TFHT11"},
        {D::Facture, 2, "H", true, true, "TFHTR11"},
        {D::Facture, 5, "T", false, true, "TFTTC11"},
        {D::Facture, 1, "T", true, true, "TFTTCR11"},
        {D::Facture, 3, "T", false, true, "TFHT31"},
        {D::Facture, 3, "H", true, true, "TFHTR31"},
        {D::Facture, 4, "H", false, true, "TFHT41"},
        {D::Facture, 4, "H", true, true, "TFHTR41"},
        {D::BonLivraisonFacture, 1, "H", false, true, "TBVAL_TVA11"},
        {D::BonLivraisonFacture, 3, "H", false, true, ""},
        {D::BonLivraisonFacture, 4, "H", false, true, ""},
        {D::BonLivraisonValeur, 1, "T", true, true, "TBVAL_HTR11"},
        {D::BonLivraisonValeur, 1, "T", false, true, "TBVAL_HT11"},
        {D::BonLivraisonValeur, 3, "H", false, false, "TBVAL31"},
        {D::BonLivraisonValeur, 3, "H", false, true, "TBVAL321"},
        {D::BonLivraisonValeur, 4, "H", true, true, "TBVALR41"},
        {D::BonLivraisonValeur, 4, "H", false, true, "TBVAL421"},
        {D::BonLivraisonQuantite, 1, "H", false, true, "TBQS11"},
        {D::BonLivraisonQuantite, 4, "H", false, true, "TBQT41"},
        {D::CaisseValeur, 3, "H", true, true, "TCAISR11"},
        {D::CaisseQuantite, 1, "H", false, true, "TBQT11"},
        {D::CaisseQuantite, 3, "H", false, true, "TBQT31"},
        {D::CaisseA5A, 1, "H", true, true, "TCAISR5A1"},
        {D::CaisseA5B, 4, "H", false, true, "TCAIS5B1"},
        {D::Caisse80A, 1, "H", false, true, "TCAIS51"},
        {D::Caisse80B, 3, "H", false, true, "TCAIS51"},
        {D::BonCommande, 4, "H", true, true, "TCBcm11"},
    };
    // The streamed text names the row, because every row fails on the same source line.
    for (const auto &c : cases)
        EXPECT_EQ(D::formFor(c.choice, c.model, QString::fromLatin1(c.fact), c.discount, c.vat),
                  QString::fromLatin1(c.form))
            << c.choice << " model " << c.model << ' ' << c.fact << " D" << c.discount << " V" << c.vat;
}

// A key can give two forms, one or none, and the order in the list counts since the lists are
// compared whole.
TEST(PrnDlg21Tables, QuickKeysPrintTheirPairs)
{
    const struct {
        int key, model;
        const char *fact;
        // The two flags are kept apart because the keys read them differently. F11 on model 1 with
        // remise false and discount true gives TBVAL_HTR11, while F10 with the same flags keeps
        // the plain TFTTC11.
        bool remise, discount;
        QStringList forms;
    } cases[] = {
        // F10 looks at REMISE alone: a payment discount does not choose the discount form.
        {10, 1, "T", false, true, {"TFTTC11", "TBVAL_TVA11"}},
        {10, 1, "H", true, true, {"TFHTR11", "TBVAL_TVA11"}},
        {10, 3, "H", true, true, {}},
        {11, 1, "H", false, true, {"TBVAL_HTR11", "TBQS11"}},
        {11, 3, "H", false, false, {"TBQT31"}},
        {11, 4, "H", false, false, {"TBQT41"}},
        {12, 1, "H", false, false, {"TCAIS11", "TBQT11"}},
        {12, 4, "H", false, true, {"TCAISR11"}},
        {12, 5, "H", false, false, {"TBQT11"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(D::quickKeyForms(c.key, c.model, QString::fromLatin1(c.fact), c.remise, c.discount), c.forms)
            << "F" << c.key << " model " << c.model;
}

TEST(PrnDlg21Tables, PdfFileNameIsMadeSafeFromTypedNames)
{
    // The name is number, customer and user joined by underscores, inside DOCS under the given
    // root.
    EXPECT_EQ(D::pdfFileName("/prog", "154", "ALPHA", "ADMIN"), "/prog/DOCS/154_ALPHA_ADMIN.PDF");
    // Separators and control characters become underscores and leading dots are dropped from each
    // part. "../../etc/x" first becomes ".._.._etc_x", then "_.._etc_x", so the path cannot leave
    // DOCS. The tab in the user name becomes an underscore too.
    EXPECT_EQ(D::pdfFileName("/prog", "7", "../../etc/x", "A\tB"), "/prog/DOCS/7__.._etc_x_A_B.PDF");
    // Characters that Windows refuses in file names are replaced one for one, while inner dots and
    // spaces stay. The user ".." is reduced to nothing, so "D*?" gives "D__" and the last
    // underscore is the separator before the empty part.
    EXPECT_EQ(D::pdfFileName("/prog", "8", "S.A.R.L \"A|B\" <C>: D*?", ".."),
              "/prog/DOCS/8_S.A.R.L _A_B_ _C__ D___.PDF");
    EXPECT_EQ(D::pdfFileName("/prog", "9", ".hidden", "U"), "/prog/DOCS/9_hidden_U.PDF");
}

namespace {

// Runs the real dialog over the fixture's data, with its two output hooks replaced so that no
// printer or preview window is needed. The lists filled by the hooks show what was sent out and in
// what order.
class PrnDlg21Test : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // The dialog holds a plain pointer to data, so the base fixture is set up before it and
        // torn down after it.
        dialog = std::make_unique<TPrnDlg21>(nullptr, data.get());
        // Only the device is replaced: the form still goes through printTo on a real QPrinter, so
        // the log rows and the print count are written as on paper. Tests that count rows depend
        // on that.
        dialog->printForm = [this](DocumentForm &f) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            // The file number is the list's size before this print is added, so the first goes to
            // paper0.pdf and the second to paper1.pdf.
            printer.setOutputFileName(QDir(inst.root()).filePath(QStringLiteral("paper%1.pdf").arg(paper.size())));
            // The document number is read from the sales list at the moment of printing. An entry
            // such as "TFHT11:12" therefore proves which document the list stood on, not only
            // which form was chosen.
            paper << f.spec().className + u':' + field(data->VENTES, "BON_NUM");
            f.printTo(printer);
        };
        // Only the class name is kept; nothing is laid out or printed, so a preview entry has no
        // document number.
        dialog->previewForm = [this](DocumentForm &f) { previews << f.spec().className; };
    }
    void TearDown() override
    {
        // Released before the base fixture takes down the data that the dialog points to.
        dialog.reset();
        PrintingTest::TearDown();
    }
    int bonNum(int id) { return query(QStringLiteral("SELECT BON_NUM FROM BONS WHERE BON_ID=%1").arg(id)).toInt(); }
    int rows()
    {
        // The log is counted through a connection of its own, closed when the lambda returns, so
        // it sees what was really stored. All rows of IMP are counted, whatever the document.
        return [this] {
            Connection sysco;
            openDatabase(sysco, inst.sysco());
            return queryText(sysco, QStringLiteral("SELECT COUNT(*) FROM IMP")).toInt();
        }();
    }
    // The sales list rests on `id`, unfiltered.
    void current(int id)
    {
        // The filter is emptied first, since locate could not find a document that an earlier
        // filter hides.
        data->VENTES.setFilter(QString());
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(id)));
    }
    void expectListGivenBack(int id)
    {
        // Both halves matter: a cleared filter alone could leave the list on another document.
        EXPECT_EQ(data->VENTES.filter(), QString());
        EXPECT_EQ(field(data->VENTES, "BON_ID"), QString::number(id));
    }

    std::unique_ptr<TPrnDlg21> dialog;
    QStringList paper, previews;
};

} // namespace

TEST_F(PrnDlg21Test, InvoicePrintedRecordsItAndGivesTheListBack)
{
    const int first = sale({{1, "1", "100"}});
    const int id = sale({{1, "2", "100"}});
    current(id);
    dialog->setChoice(D::Facture);
    // The value 3 does not multiply anything below: the hook runs once, the log gets one row and
    // NBL becomes 1.
    dialog->ticket->setValue(3);
    dialog->SansSolde->setChecked(true);
    dialog->PrintCommand(D::Print);
    EXPECT_EQ(paper, QStringList {QStringLiteral("TFHT11:%1").arg(bonNum(id))});
    EXPECT_EQ(rows(), 1);
    // NBL counts the printer runs, and the run also moves VALID to 3.
    EXPECT_EQ(query(QStringLiteral("SELECT NBL || '/' || VALID FROM BONS WHERE BON_ID=%1").arg(id)), "1/3");
    EXPECT_FALSE(data->PrintBalance);
    expectListGivenBack(id);

    // Preview: no record; a choice without a form on this model prints nothing, and the list
    // comes back all the same.
    dialog->PrintCommand(D::Preview);
    EXPECT_EQ(previews, QStringList {"TFHT11"});
    // On model 3 this choice has an empty entry in the form table, so the counts checked below
    // must stay at 1.
    setSociete(QStringLiteral("MODEL=3"));
    current(first);
    dialog->setChoice(D::BonLivraisonFacture);
    dialog->PrintCommand(D::Print);
    EXPECT_EQ(paper.size(), 1);
    EXPECT_EQ(rows(), 1);
    expectListGivenBack(first);
}

TEST_F(PrnDlg21Test, ValidationGateAsksBeforePrinting)
{
    // The gate is tested with this company setting; the other tests of the dialog print without
    // it.
    setSociete(QStringLiteral("BAR_PRINTER=1"));
    const int id = sale({{1, "1", "100"}});
    current(id);
    dialog->setChoice(D::Facture);
    {
        // Each script of answers lives in its own block, so the second print starts with no
        // question already counted.
        gc::hooks::ScriptedPrompts prompts;
        // Cancel must stop the command before the hook is called and leave VALID at 0.
        prompts.answer(gc::hooks::Answer::Cancel);
        dialog->PrintCommand(D::Print);
        ASSERT_EQ(prompts.asked().size(), 1u);
        // The text is compared to the letter, including the spaces before the carriage returns.
        EXPECT_EQ(
            prompts.asked().front().text,
            QStringLiteral(
                "CE BON N'EST PAS VALIDEE\rImpossible d'imprimer avant la validation définitif \rVoulez vous le valider maintenant ?"));
    }
    EXPECT_TRUE(paper.isEmpty());
    EXPECT_EQ(field(data->VENTES, "VALID"), "0");
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(gc::hooks::Answer::Ok);
        // The document is validated before the report runs.
        dialog->printForm = [this](DocumentForm &f) {
            // VALID is read from the database before printTo runs. It is "1" here, written by the
            // gate, and becomes "3" only once the printer run has recorded itself, as the last
            // check shows.
            paper << query(QStringLiteral("SELECT VALID FROM BONS WHERE BON_ID=%1").arg(field(data->VENTES, "BON_ID")));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir(inst.root()).filePath("gate.pdf"));
            f.printTo(printer);
        };
        dialog->PrintCommand(D::Print);
    }
    EXPECT_EQ(paper, QStringList {"1"});
    EXPECT_EQ(query(QStringLiteral("SELECT VALID FROM BONS WHERE BON_ID=%1").arg(id)), "3");
}

TEST_F(PrnDlg21Test, RangePrintsEachDocumentOnItsOwnAndRemembersItsBounds)
{
    std::vector<int> ids;
    // Four documents with consecutive numbers: the first three make up the range and the fourth,
    // which is current, stays outside it.
    for (int i = 0; i < 4; ++i)
        ids.push_back(sale({{1, "1", "100"}, {2, "1", "50", 9}}));
    const int n0 = bonNum(ids[0]);
    current(ids[3]);
    dialog->setChoice(D::Facture);

    // DU is the lower bound and AU the upper one.
    dialog->DU->setText(QString::number(n0 + 2));
    dialog->AU->setText(QString::number(n0));
    dialog->PrintCommand(D::PrintRange); // To before From: nothing
    EXPECT_TRUE(paper.isEmpty());

    dialog->DU->setText(QString::number(n0));
    dialog->AU->setText(QString::number(n0 + 2));
    dialog->PrintCommand(D::PrintRange);
    // One entry per document, in number order: the form is run three times, not once over three
    // documents.
    EXPECT_EQ(paper, (QStringList {QStringLiteral("TFHT11:%1").arg(n0), QStringLiteral("TFHT11:%1").arg(n0 + 1),
                                   QStringLiteral("TFHT11:%1").arg(n0 + 2)}));
    EXPECT_EQ(rows(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(query(QStringLiteral("SELECT NBL FROM BONS WHERE BON_ID=%1").arg(ids[i])), "1");
    // COALESCE reads a count that is still null as 0. The current document lies outside the range
    // and must not be counted as printed.
    EXPECT_EQ(query(QStringLiteral("SELECT COALESCE(NBL, 0) FROM BONS WHERE BON_ID=%1").arg(ids[3])), "0");
    expectListGivenBack(ids[3]);

    // Emptied, or not a number: the bounds of the last use stand.
    paper.clear();
    // Both fields are unusable here, so the kept bounds n0 and n0 + 2 give the same three
    // documents.
    dialog->DU->setText(QString());
    dialog->AU->setText(QStringLiteral("x"));
    dialog->PrintCommand(D::PrintRange);
    EXPECT_EQ(paper.size(), 3);
}

TEST_F(PrnDlg21Test, QuickKeysPrintTheCurrentDocumentOrTheRangeOfItsNumbers)
{
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(sale({{1, "1", "100"}}));
    const int n0 = bonNum(ids[0]);
    current(ids[1]);
    // No bounds have been typed yet, so the key prints only the document the list stands on,
    // number n0 + 1.
    dialog->QuickKey(10); // the invoice, then the delivery note with its VAT table
    EXPECT_EQ(paper,
              (QStringList {QStringLiteral("TFHT11:%1").arg(n0 + 1), QStringLiteral("TBVAL_TVA11:%1").arg(n0 + 1)}));
    expectListGivenBack(ids[1]);

    paper.clear();
    dialog->DU->setText(QString::number(n0));
    dialog->AU->setText(QString::number(n0 + 2));
    dialog->QuickKey(10);
    // Three documents on two forms each.
    EXPECT_EQ(paper.size(), 6);
    // The two prints of the first key press plus these six.
    EXPECT_EQ(rows(), 8); // one row per document printed, on each of the two forms
    expectListGivenBack(ids[1]);

    // Texts that are not numbers never reach the filter: the kept bounds serve.
    paper.clear();
    // Only DU is spoiled; AU still holds n0 + 2, so the kept lower bound again gives three
    // documents on two forms.
    dialog->DU->setText(QStringLiteral("1) OR (1=1"));
    dialog->QuickKey(10);
    EXPECT_EQ(paper.size(), 6);
}

TEST_F(PrnDlg21Test, PdfModesWriteTheFileAndNeverPrintOnPaper)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    const int id = sale({{1, "1", "100"}});
    current(id);
    // The user's name is part of the file name, so it is taken from the document's own row.
    const QString user = field(data->VENTES, "USER");
    dialog->setChoice(D::Facture);
    const QString file =
        D::pdfFileName(inst.root(), QString::number(bonNum(id)), QStringLiteral("EPICERIE BETA"), user);

    dialog->BitBtn5->click(); // PDF W7/8: an export, no record
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(reporttest::pdfText(file).contains(QStringLiteral("FACTURE")));
    EXPECT_EQ(rows(), 0);
    // Removed so that the next check can pass only if the second button writes the file itself.
    QFile::remove(file);

    dialog->BitBtn4->click(); // PDF W10/11: a printer run on the PDF output
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(reporttest::pdfText(file).contains(QStringLiteral("EPICERIE BETA")));
    // This run goes to the PDF output without calling the printForm hook, yet it is logged like a
    // print.
    EXPECT_TRUE(paper.isEmpty());
    EXPECT_EQ(rows(), 1);
    expectListGivenBack(id);
}

TEST_F(PrnDlg21Test, PdfCommandsMakeTheirFolderAndSayWhereTheFileIs)
{
    const int id = sale({{1, "2.5", "100"}});
    dialog->setChoice(D::Facture);
    const QString docs = QDir(inst.root()).filePath(QStringLiteral("DOCS"));
    current(id);
    const QString file = D::pdfFileName(inst.root(), QString::number(bonNum(id)), QStringLiteral("EPICERIE BETA"),
                                        field(data->VENTES, "USER"));
    for (const D::Mode mode : {D::PdfFile, D::PdfPrinter}) {
        SCOPED_TRACE(int(mode));
        // The command itself, not its button: the folder is made when missing.
        ASSERT_TRUE(QDir(docs).removeRecursively());
        current(id);
        // The script is in place before the command, which would otherwise have nothing to answer
        // its message.
        gc::hooks::ScriptedPrompts prompts;
        dialog->PrintCommand(mode);
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        ASSERT_EQ(prompts.texts().size(), 1);
        // The message shows the absolute path with the separators of the platform, so the expected
        // path is converted the same way.
        EXPECT_TRUE(prompts.texts().front().contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())))
            << prompts.texts().front().toStdString();
        EXPECT_EQ(prompts.asked().front().kind, gc::hooks::PromptKind::Notice);
        expectListGivenBack(id);
    }
    // A folder that cannot be made: the command says so and writes nothing.
    ASSERT_TRUE(QDir(docs).removeRecursively());
    // A plain file named DOCS takes the folder's place, which makes creating the folder fail on
    // any platform.
    QFile blocker(docs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    current(id);
    gc::hooks::ScriptedPrompts prompts;
    dialog->PrintCommand(D::PdfFile);
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().startsWith(QStringLiteral("Impossible de créer le dossier")));
    EXPECT_EQ(prompts.asked().front().kind, gc::hooks::PromptKind::Error);
    QFile::remove(docs);
}

TEST_F(PrnDlg21Test, FailureWhilePrintingStillGivesTheListBack)
{
    // A second document in the list makes the record count below meaningful: a list left filtered
    // on one document would come up short.
    const int other = sale({{1, "1", "100"}});
    const int id = sale({{1, "1", "100"}});
    current(id);
    dialog->setChoice(D::Facture);
    // The hook throws in the middle of the command, after the list has been prepared for printing
    // and before anything is recorded.
    dialog->printForm = [](DocumentForm &) { throw gc::report::ReportError(QStringLiteral("Imprimante hors ligne")); };
    gc::hooks::ScriptedPrompts prompts;
    dialog->PrintCommand(D::Print);
    // The command catches the error and shows its text as it is.
    EXPECT_EQ(prompts.texts(), QStringList {"Imprimante hors ligne"});
    expectListGivenBack(id);
    // The count proves that the list really holds all its documents again, and not only that its
    // filter text is empty.
    EXPECT_EQ(data->VENTES.recordCount(), query("SELECT COUNT(*) FROM BONS WHERE TP=2 AND RG=0").toInt());
    (void)other;

    // Closing the dialog hands the balance choice on.
    dialog->AvecSolde->setChecked(true);
    dialog->show();
    // The balance choice is read when the dialog closes; no print command is needed.
    dialog->BitBtn6->click();
    EXPECT_TRUE(data->PrintBalance);
}
