// The Excel export screen on a folder built for it: every workbook read back cell by cell by
// an independent reader, the export folder of the installation, and the shared datasets left
// as they were.

#include "mainwindow/texcel1.h"

#include "core/database/exportfolder.h"
#include "tests/mainwindow/adminfixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

using gc::db::Dataset;
using gc::db::Value;

using gc::mainwindow::TEXCEL1;
using gc::test::F;

class ExcelExport : public gc::test::AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        setSociete(QStringLiteral(
            "NOM='SARL TEST', RUE='1 RUE A', VILE='ALGER', RC='RC1', NIF='NIF1', ART='ART1', NIS='NIS1'"));
        addParty(10, 2);
        addParty(11, 1);
        addParty(12, 3);
        addParty(13, 0);
        data->TIERS.refresh();
        addArticle(1, {{QStringLiteral("REFER"), QStringLiteral("R1")}});
        addArticle(2, {{QStringLiteral("REFER"), QStringLiteral("R2")}});
        owned = std::make_unique<TEXCEL1>();
        owned->openExports = false;
    }
    void TearDown() override
    {
        owned.reset();
        AdminScreenTest::TearDown();
    }

    // A confirmed document of `header` with one line of quantity 2, price 100, discount 10, VAT 19.
    int document(Dataset &header, Dataset &lines, int party)
    {
        newDocument(header, 1, party);
        const int id = int(F(header, "BON_ID").asInteger());
        addLine(lines, 1, "2", "100");
        exec(QStringLiteral("UPDATE BONS_LIG SET RMS=10 WHERE BON_ID=%1").arg(id));
        exec(QStringLiteral("UPDATE BONS SET OK=1 WHERE BON_ID=%1").arg(id));
        header.refresh();
        return id;
    }

    QJsonArray exported(void (TEXCEL1::*click)())
    {
        (screen().*click)();
        return readWorkbook(screen().lastFile());
    }

    // Column index of each caption of a caption row.
    static QHash<QString, int> captions(const QJsonArray &rows, int row)
    {
        QHash<QString, int> out;
        const QStringList texts = rowTexts(rows, row);
        for (int i = 0; i < texts.size(); ++i)
            out.insert(texts[i].toUpper(), i);
        return out;
    }

    std::unique_ptr<TEXCEL1> owned;
    TEXCEL1 &screen() { return *owned; }
};

const QStringList kHeader = {QStringLiteral("SARL TEST"),    QStringLiteral("1 RUE A   ALGER"),
                             QStringLiteral("R.C° :  RC1"),  QStringLiteral("NIF° :  NIF1"),
                             QStringLiteral("ART° :  ART1"), QStringLiteral("NIS° :  NIS1")};

TEST_F(ExcelExport, PartiesOfEachRoleUnderTheCompanyHeaderAndTiersFilterKept)
{
    struct Case {
        void (TEXCEL1::*click)();
        const char *file;
        QStringList names;
        const char *priorFilter;
    };
    const Case cases[] = {
        {&TEXCEL1::CLIENTSClick, "CLIENTS.xlsx", {QStringLiteral("TIERS 10"), QStringLiteral("TIERS 12")}, ""},
        {&TEXCEL1::FOURNISSEURSClick,
         "FOURNISSEURS.xlsx",
         {QStringLiteral("TIERS 11"), QStringLiteral("TIERS 12")},
         "TR=0"},
        // Twice in one opening: the header is there once.
        {&TEXCEL1::CLIENTSClick,
         "CLIENTS.xlsx",
         {QStringLiteral("TIERS 10"), QStringLiteral("TIERS 12")},
         "TR=1 or TR=3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Dataset &tiers = data->TIERS;
        tiers.setFilter(QString::fromLatin1(c.priorFilter));
        tiers.setFiltered(*c.priorFilter != 0);
        const QJsonArray rows = exported(c.click);
        EXPECT_TRUE(screen().lastFile().endsWith(QLatin1String(c.file)));
        for (int i = 0; i < kHeader.size(); ++i)
            EXPECT_EQ(rowTexts(rows, i), QStringList {kHeader[i]}) << i;
        EXPECT_TRUE(rowTexts(rows, 6).isEmpty());
        const QHash<QString, int> cols = captions(rows, 7);
        EXPECT_EQ(cols.size(), 12);
        ASSERT_TRUE(cols.contains(QStringLiteral("SOCIETE")));
        QStringList names;
        for (int r = 8; r < rows.size(); ++r)
            names << rowTexts(rows, r).value(cols.value(QStringLiteral("SOCIETE")));
        names.sort();
        EXPECT_EQ(names, c.names);
        // The shared list of third parties keeps the filter it had.
        EXPECT_EQ(tiers.filter(), QString::fromLatin1(c.priorFilter));
        EXPECT_EQ(tiers.filtered(), *c.priorFilter != 0);
    }
}

TEST_F(ExcelExport, ArticlesInTheirListOrderWithTheirColumns)
{
    data->ARTICLES.setIndexFieldNames(QStringLiteral("REFER"));
    const QJsonArray rows = exported(&TEXCEL1::ARTICLESClick);
    const QHash<QString, int> cols = captions(rows, 7);
    EXPECT_EQ(cols.size(), 15);
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rowTexts(rows, 8).value(cols.value(QStringLiteral("REFER"))), QStringLiteral("R1"));
    EXPECT_EQ(rowTexts(rows, 9).value(cols.value(QStringLiteral("DESIGN"))), QStringLiteral("ARTICLE 2"));
}

TEST_F(ExcelExport, CounterSalesHaveTheirOwnWorkbookAndSalesStayAsWritten)
{
    document(data->VENTES, data->VEN_LIG, 10);
    document(data->DETAILS, data->DETA_LIG, 0);
    const QJsonArray sales = exported(&TEXCEL1::VENTESClick);
    const QString salesFile = screen().lastFile();
    const QHash<QString, int> cols = captions(sales, 7);
    EXPECT_EQ(cols.size(), 16);
    EXPECT_FALSE(cols.contains(QStringLiteral("N_F_ACHAT")));
    ASSERT_EQ(sales.size(), 9);
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("TIERE_ID"), 10));
    EXPECT_EQ(rowTexts(sales, 8).value(cols.value(QStringLiteral("MONT_TTC"))),
              QString::number(F(data->VENTES, "MONT_TTC").asMoney().toDouble(), 'f', 2));
    EXPECT_EQ(rowTexts(sales, 8).value(cols.value(QStringLiteral("SOCIETE"))), QStringLiteral("TIERS 10"));

    const QJsonArray counter = exported(&TEXCEL1::COMPTOIRClick);
    EXPECT_TRUE(screen().lastFile().endsWith(QLatin1String("COMPTOIR.xlsx")));
    EXPECT_EQ(captions(counter, 7).size(), 9);
    EXPECT_EQ(counter.size(), 9);
    EXPECT_EQ(readWorkbook(salesFile), sales);
}

TEST_F(ExcelExport, DocumentLinesWithTheirAmountsPerKind)
{
    document(data->ACHATS, data->ACH_LIG, 11);
    document(data->VENTES, data->VEN_LIG, 10);
    const QJsonArray lines = exported(&TEXCEL1::DetVentesClick);
    EXPECT_TRUE(screen().lastFile().endsWith(QLatin1String("VENTES_Details.xlsx")));
    // No header: the captions first, then the one sales line.
    const QHash<QString, int> cols = captions(lines, 0);
    EXPECT_EQ(cols.size(), 16);
    ASSERT_EQ(lines.size(), 2);
    const QStringList line = rowTexts(lines, 1);
    const std::pair<const char *, const char *> expected[] = {
        {"QUANTITE", "2.00"},       {"PRIX", "100.00"},    {"RMS", "10.00"},      {"PRIX_HT", "90.00"},
        {"MONT_HT_BRUT", "200.00"}, {"MONT_HT", "180.00"}, {"MONT_TVA", "34.20"}, {"MONT_TTC", "214.20"},
        {"TVA", "19.00"},           {"REFER", "R1"},
    };
    for (const auto &[caption, value] : expected)
        EXPECT_EQ(line.value(cols.value(QString::fromLatin1(caption), -1)), QString::fromLatin1(value)) << caption;
    EXPECT_FALSE(screen().LIGNES.active());

    // The purchase lines go to their own workbook; no counter sale: captions only.
    EXPECT_EQ(exported(&TEXCEL1::DetAchatsClick).size(), 2);
    EXPECT_EQ(exported(&TEXCEL1::DetComptoirClick).size(), 1);
}

TEST_F(ExcelExport, WorkbooksGoToTheInstallationsExportFolder)
{
    const QDir root(inst.root());
    exported(&TEXCEL1::ARTICLESClick);
    EXPECT_EQ(screen().lastFile(), root.filePath(QStringLiteral("Exports/ARTICLES.xlsx")));

    QFile ini(root.filePath(QStringLiteral("GESTION.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Exports]\nDossier=EXCEL/2026\n");
    ini.close();
    exported(&TEXCEL1::ARTICLESClick);
    EXPECT_EQ(screen().lastFile(), root.filePath(QStringLiteral("EXCEL/2026/ARTICLES.xlsx")));
    EXPECT_TRUE(QFile::exists(screen().lastFile()));

    // A folder that cannot be made: the error is shown, the screen goes on.
    QFile blocker(root.filePath(QStringLiteral("BLOCK")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Exports]\nDossier=BLOCK/sub\n");
    ini.close();
    gc::hooks::ScriptedPrompts prompts;
    screen().findChild<QPushButton *>(QStringLiteral("BARTICLES"))->click();
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].kind, gc::hooks::PromptKind::Error);
}

} // namespace
