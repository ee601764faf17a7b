// The statements of one third party chosen in the statement dialog, prepared on a small folder
// and read back from their pages: both sides of a customer-supplier, the special sub-total
// layout, the turnover statement and the detailed statement with its article lines.

#include "reports/statements/partystatements.h"
#include "reports/statements/statements.h"
#include "tests/reports/reportsfixture.h"

#include <string_view>

namespace gc::test {
namespace {

class PartyStatements : public ReportsTest {
protected:
    // Writes straight into the folder, the stored rules left aside.
    void bulk(const QString &sql)
    {
        exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); %1; "
                "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END")
                .arg(sql));
    }
    // An article line of document `num` of kind `tp`.
    void articleLine(int tp, int num, const char *qty, const char *price)
    {
        bulk(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA) "
                            "SELECT BON_ID, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), TP, AV, 0, 1, %3, %4, 0, 0 FROM BONS "
                            "WHERE TP=%1 AND BON_NUM=%2 AND RG=0")
                 .arg(tp)
                 .arg(num)
                 .arg(QLatin1String(qty), QLatin1String(price)));
    }
    void onParty(int id)
    {
        exec(QStringLiteral("UPDATE BONS SET HEURE = '10:00:00' WHERE HEURE IS NULL"));
        data->TIERS.refresh();
        ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(id)));
    }
    // Whether the band of each printing of `band` carries the item `name`, in order.
    std::vector<bool> marks(const QString &band, const QString &name) const
    {
        std::vector<bool> out;
        for (const auto &p : pages)
            for (const auto *b : p.bandsNamed(band))
                out.push_back(b->item(name) != nullptr);
        return out;
    }
    double bandHeight(const QString &band) const
    {
        for (const auto &p : pages)
            for (const auto *b : p.bandsNamed(band))
                return b->rect.height();
        return -1;
    }
};

// A party both customer and supplier gets its purchases and sales side by side: the opening
// line split by side, each row on its own side, a payment by "Versement" hatched on its side
// only, the period's sums per side and the totals up to today.
TEST_F(PartyStatements, CustomerSupplierSideBySide)
{
    exec(QStringLiteral("DELETE FROM BONS"));
    addParty(8, code(PartyRole::Both));
    add({.tp = DocKind::Purchase,
         .date = "2026-01-01",
         .num = 30,
         .party = 8,
         .reg = 0,
         .brut = "100"}); // opening balance, purchases
    // Documents on credit (mode 1) stay unpaid; what is paid comes with the payment rows.
    add({.tp = DocKind::Sale, .date = "2025-12-15", .num = 29, .party = 8, .reg = 1, .brut = "300"});
    add({.tp = DocKind::Sale, .date = "2025-12-20", .num = 0, .party = 8, .reg = 2, .paid = "100", .rg = 1});
    add({.tp = DocKind::Purchase, .date = "2026-01-10", .num = 31, .party = 8, .reg = 1, .brut = "400"});
    add({.tp = DocKind::Sale, .date = "2026-01-15", .num = 32, .party = 8, .reg = 1, .brut = "1000"});
    add({.tp = DocKind::Sale, .date = "2026-01-20", .num = 0, .party = 8, .reg = 5, .paid = "300", .rg = 1});
    add({.tp = DocKind::Sale, .date = "2026-03-10", .num = 33, .party = 8, .reg = 1, .brut = "50"}); // after the period
    onParty(8);

    gc::reports::previewSettlements(*data, QDate(2026, 1, 1), QDate(2026, 2, 28), QDate(2026, 6, 30));
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("ACHATS")), QStringLiteral("ACHATS"));
    EXPECT_EQ(text(QStringLiteral("VENTES")), QStringLiteral("VENTES"));
    EXPECT_EQ(text(QStringLiteral("RCC_MONT_TTC_A")), wide("100"));
    EXPECT_EQ(text(QStringLiteral("RCC_MONT_TTC_V")), wide("300"));
    EXPECT_EQ(text(QStringLiteral("RCC_MONT_P_V")), wide("100"));
    EXPECT_EQ(text(QStringLiteral("RCC_SOLDES")), wide("100")); // 200 owed by the customer side less 100 owed to it
    const QString rows = QStringLiteral("QRSubDetail1");
    EXPECT_EQ(column(rows, QStringLiteral("N_FACT")),
              (QStringList {QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("--")}));
    EXPECT_EQ(column(rows, QStringLiteral("MONT_TTC_A")), (QStringList {wide("400"), QString(), QString()}));
    // The payment's amount is hidden under the hatching.
    EXPECT_EQ(column(rows, QStringLiteral("MONT_TTC_V")), (QStringList {QString(), wide("1000"), QString()}));
    EXPECT_EQ(column(rows, QStringLiteral("MONT_P_V")), (QStringList {QString(), wide("0"), wide("300")}));
    EXPECT_EQ(marks(rows, QStringLiteral("HachureMontant_V")), (std::vector<bool> {false, false, true}));
    EXPECT_EQ(marks(rows, QStringLiteral("HachureMontant_A")), (std::vector<bool> {false, false, false}));
    EXPECT_EQ(text(QStringLiteral("P_MONT_TTC_A")), wide("400"));
    EXPECT_EQ(text(QStringLiteral("P_MONT_TTC_V")), wide("1000"));
    EXPECT_EQ(text(QStringLiteral("P_MONT_P_V")), wide("300"));
    // Up to today, past the period: 500 owed to the party, 950 owed by it.
    EXPECT_EQ(text(QStringLiteral("G_MONT_TTC_A")), wide("500"));
    EXPECT_EQ(text(QStringLiteral("G_MONT_TTC_V")), wide("1350"));
    EXPECT_EQ(text(QStringLiteral("G_MONT_P_V")), wide("400"));
    EXPECT_EQ(text(QStringLiteral("G_SOLDES")), wide("450"));
    EXPECT_EQ(data->TIERS.fieldByName(QStringLiteral("TIERE_ID")).asInteger(), 8);
    EXPECT_FALSE(data->TIERS.filtered());
}

// The "Spécial" column and the recap of the sub-totals come with sub-total 2 amounts only; the
// party without them gets the cheque numbers and the short closing band.
TEST_F(PartyStatements, SpecialSubTotalModeFollowsTheParty)
{
    struct Case {
        const char *sub2;
        bool special;
    };
    for (const Case c : {Case {"400", true}, Case {"0", false}}) {
        SCOPED_TRACE(c.sub2);
        exec(QStringLiteral("DELETE FROM BONS"));
        add({.date = "2026-01-10", .num = 21, .party = 5, .reg = 1, .brut = "1000"});
        add({.date = "2026-01-20", .num = 0, .party = 5, .reg = 3, .paid = "250", .rg = 1});
        bulk(QStringLiteral("UPDATE BONS SET SUB_TOTAL1 = 600, SUB_TOTAL2 = %1, N_CHEQUE = 'CH-7' WHERE BON_NUM = 21")
                 .arg(QLatin1String(c.sub2)));
        bulk(QStringLiteral("UPDATE BONS SET MONT_P1 = 150, MONT_P2 = 100 WHERE RG = 1"));
        onParty(5);
        shown = 0;
        gc::reports::previewSettlements(*data, QDate(2026, 1, 1), QDate(2026, 2, 28), QDate(2026, 6, 30));
        ASSERT_EQ(shown, 1);
        const QString rows = QStringLiteral("QRSubDetail1");
        if (c.special) {
            EXPECT_EQ(text(QStringLiteral("H_PIECE")), QStringLiteral("Spécial"));
            EXPECT_EQ(column(rows, QStringLiteral("SUB_TOTAL2")).value(0), wide("400"));
            EXPECT_EQ(text(QStringLiteral("P_SUB_TOTAL2")), wide("400"));
            EXPECT_EQ(text(QStringLiteral("G_SUB_TOTAL2")), wide("400"));
            // What is not sub-total 2, then sub-total 2: amount, paid and what remains.
            EXPECT_EQ(text(QStringLiteral("SUB_LABEL1")), QStringLiteral("SOUS-TOTAL Parapharm :"));
            EXPECT_EQ(text(QStringLiteral("R1_MONT")), wide("600"));
            EXPECT_EQ(text(QStringLiteral("R1_PAYE")), wide("150"));
            EXPECT_EQ(text(QStringLiteral("R1_SOLDE")), wide("450"));
            EXPECT_EQ(text(QStringLiteral("SUB_LABEL2")), QStringLiteral("SOUS-TOTAL Lait++ :"));
            EXPECT_EQ(text(QStringLiteral("R2_MONT")), wide("400"));
            EXPECT_EQ(text(QStringLiteral("R2_PAYE")), wide("100"));
            EXPECT_EQ(text(QStringLiteral("R2_SOLDE")), wide("300"));
            EXPECT_EQ(bandHeight(QStringLiteral("SummaryBand1")), 95);
        } else {
            EXPECT_EQ(text(QStringLiteral("H_PIECE")), QStringLiteral("N° Pièce"));
            EXPECT_EQ(column(rows, QStringLiteral("N_CHEQUE")).value(0), QStringLiteral("CH-7"));
            EXPECT_TRUE(column(rows, QStringLiteral("SUB_TOTAL2")).isEmpty());
            EXPECT_EQ(text(QStringLiteral("R1_MONT")), QString());
            EXPECT_EQ(bandHeight(QStringLiteral("SummaryBand1")), 25);
        }
        EXPECT_EQ(text(QStringLiteral("G_MONT_TTC")), wide("1000"));
    }
}

// The turnover statement lists the documents of the period (never the payment rows) of the
// kind the list shows, under "(Ventes)" for suppliers too; a party without documents prints no
// rows and no footer.
TEST_F(PartyStatements, TurnoverStatementOfCustomersAndSuppliers)
{
    exec(QStringLiteral("DELETE FROM BONS"));
    add({.date = "2026-01-10", .num = 21, .party = 5, .reg = 3, .brut = "1000", .tva = "190", .timbre = "10"});
    add({.date = "2026-02-05", .num = 22, .party = 5, .reg = 2, .brut = "500", .remise = "50"});
    add({.date = "2026-01-20", .num = 0, .party = 5, .reg = 2, .paid = "300", .rg = 1});
    add({.date = "2026-03-05", .num = 23, .party = 5, .reg = 1, .brut = "70"}); // after the period
    add({.tp = DocKind::Purchase, .date = "2026-01-12", .num = 41, .party = 7, .reg = 1, .brut = "800", .tva = "152"});
    bulk(QStringLiteral("UPDATE BONS SET N_CHEQUE = '1234' WHERE BON_NUM = 21"));
    struct Case {
        int party;
        PartyRole role;
        QStringList numbers;
        const char *ht, *tva, *ttc;
        const char *heading;
    };
    const Case cases[] = {
        {5, PartyRole::Customer, {QStringLiteral("21"), QStringLiteral("22")}, "1450", "190", "1650", "(Ventes)"},
        {7, PartyRole::Supplier, {QStringLiteral("41")}, "800", "152", "952", "(Achats)"}, // a supplier's are purchases
        {6, PartyRole::Customer, {}, nullptr, nullptr, nullptr, "(Ventes)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.party);
        onParty(c.party);
        data->CurrentTR = c.role;
        shown = 0;
        gc::reports::previewStatement(*data, QStringLiteral("TEtatTR1"), QDate(2026, 1, 1), QDate(2026, 2, 28),
                                      QDate(2026, 6, 30));
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("Relevé du Chiffre d'affaires"));
        EXPECT_EQ(text(QStringLiteral("SOUS_TITRE")), QString::fromLatin1(c.heading));
        EXPECT_EQ(text(QStringLiteral("SOCIETE")), QStringLiteral("TIERS %1").arg(c.party));
        EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("N_FACT")), c.numbers);
        EXPECT_EQ(text(QStringLiteral("QRSysData1")), QString()); // no page numbers
        if (!c.ht) {
            EXPECT_EQ(text(QStringLiteral("T_MONT_HT")), QString());
            EXPECT_EQ(text(QStringLiteral("H_DATE")), QString());
            continue;
        }
        EXPECT_EQ(text(QStringLiteral("NB")), QString::number(c.numbers.size()));
        const gc::report::DrawOp *date = drawn(QStringLiteral("BON_DATE")); // a whole date in its column
        ASSERT_NE(date, nullptr);
        EXPECT_LE(drawnWidth(*date), date->rect.width());
        EXPECT_EQ(text(QStringLiteral("T_MONT_HT")), wide(c.ht));
        EXPECT_EQ(text(QStringLiteral("T_MONT_TVA")), wide(c.tva));
        EXPECT_EQ(text(QStringLiteral("T_MONT_TTC")), wide(c.ttc));
    }
    // The cheque number prints once, as the text it is, under the one "N_Cheque" caption; no
    // column prints it as an amount.
    onParty(5);
    data->CurrentTR = PartyRole::Customer;
    gc::reports::previewStatement(*data, QStringLiteral("TEtatTR1"), QDate(2026, 1, 1), QDate(2026, 2, 28),
                                  QDate(2026, 6, 30));
    EXPECT_EQ(column(QStringLiteral("QRSubDetail1"), QStringLiteral("N_CHEQUE")),
              (QStringList {QStringLiteral("1234"), QString()}));
    QStringList captions, asAmount;
    for (const auto &p : pages)
        for (const auto &b : p.bands)
            for (const auto &i : b.items) {
                if (i.text == QLatin1String("N_Cheque"))
                    captions << i.name;
                if (i.text == wide("1234"))
                    asAmount << i.name;
            }
    EXPECT_EQ(captions.size(), 1) << captions.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(asAmount.isEmpty()) << asAmount.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(text(QStringLiteral("T_TIMBRE")), wide("10"));
    EXPECT_FALSE(data->TRBONS.filtered());
}

// The detailed statement: settlement rows with the running sums of what was paid and invoiced,
// then the article lines of the period's documents, a rule above the first line of each.
TEST_F(PartyStatements, DetailedStatementWithArticleLines)
{
    exec(QStringLiteral("DELETE FROM BONS"));
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    add({.date = "2026-01-10", .num = 21, .party = 5, .reg = 1, .brut = "100"});
    add({.date = "2026-01-15", .num = 22, .party = 5, .reg = 2, .brut = "50", .paid = "50"});
    add({.date = "2026-01-20", .num = 0, .party = 5, .reg = 2, .paid = "30", .rg = 1});
    add({.date = "2026-03-01", .num = 23, .party = 5, .reg = 2, .brut = "40"}); // after the period
    articleLine(2, 21, "2", "30");
    articleLine(2, 21, "1", "40");
    articleLine(2, 22, "1", "50");
    articleLine(2, 23, "1", "40");
    onParty(5);
    data->ART_TR.setFilter(QStringLiteral("ART_ID=99"));
    data->ART_TR.setFiltered(false);

    gc::reports::previewStatement(*data, QStringLiteral("TEFiche1"), QDate(2026, 1, 1), QDate(2026, 2, 28),
                                  QDate(2026, 6, 30));
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text(QStringLiteral("TIT1")), QStringLiteral("Etat Détaillé des réglements"));
    const QString regs = QStringLiteral("QRSubDetail2");
    EXPECT_EQ(column(regs, QStringLiteral("N_FACT")),
              (QStringList {QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("--")}));
    EXPECT_EQ(column(regs, QStringLiteral("SUM_P")), (QStringList {wide("0"), wide("50"), wide("80")}));
    EXPECT_EQ(column(regs, QStringLiteral("SUM_FACT")), (QStringList {wide("100"), wide("150"), wide("150")}));
    EXPECT_EQ(text(QStringLiteral("T_MONT_TTC")), wide("150"));
    EXPECT_EQ(text(QStringLiteral("T_MONT_P")), wide("80"));
    EXPECT_EQ(text(QStringLiteral("T_MONT_FACT")), wide("150"));
    EXPECT_EQ(text(QStringLiteral("LISTE_ARTS")), QStringLiteral("Liste détailée par articles"));
    const QString arts = QStringLiteral("QRSubDetail3");
    EXPECT_EQ(column(arts, QStringLiteral("L_BON_NUM")),
              (QStringList {QStringLiteral("21"), QStringLiteral("21"), QStringLiteral("22")}));
    // The lines of one document come in no given order between them.
    QStringList amounts = column(arts, QStringLiteral("L_MONT_TTC_V"));
    ASSERT_EQ(amounts.size(), 3);
    std::sort(amounts.begin(), amounts.begin() + 2);
    EXPECT_EQ(amounts, (QStringList {wide("40"), wide("60"), wide("50")}));
    EXPECT_EQ(marks(arts, QStringLiteral("Regle")), (std::vector<bool> {true, false, true}));
    EXPECT_EQ(text(QStringLiteral("T_MONT_TTC_V")), wide("150"));
    EXPECT_EQ(text(QStringLiteral("T_MONT_TTC_A")), QStringLiteral("0.00"));
    // Whole dates in the date columns ("10/01/2026"), not run into the number beside them.
    for (const char *item : {"BON_DATE", "L_BON_DATE"}) {
        const gc::report::DrawOp *op = drawn(QString::fromLatin1(item));
        ASSERT_NE(op, nullptr) << item;
        EXPECT_EQ(op->text, QStringLiteral("10/01/2026")) << item;
        EXPECT_LE(drawnWidth(*op), op->rect.width()) << item;
    }
    // The article lines and the party list are given back as they were.
    EXPECT_EQ(data->ART_TR.filter(), QStringLiteral("ART_ID=99"));
    EXPECT_FALSE(data->ART_TR.filtered());
    EXPECT_FALSE(data->TIERS.filtered());

    // The same statement as a PDF file, read back.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    const QString file = exports.filePath(QStringLiteral("fiche.pdf"));
    gc::reports::reportOutput().preview = [&](gc::reports::Report &r) { r.exportPdf(file); };
    gc::reports::previewStatement(*data, QStringLiteral("TEFiche1"), QDate(2026, 1, 1), QDate(2026, 2, 28),
                                  QDate(2026, 6, 30));
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QString pdf = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Liste détailée par articles"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("ARTICLE 1")));
    EXPECT_EQ(pdf.count(QStringLiteral("ARTICLE 1")), 3);
    EXPECT_TRUE(pdf.contains(wide("150")));
}

// A private user's statements of a customer that two users sold to and were paid by: each lists
// only the documents and payments the user entered, while the balances (the running "Solde" of
// each row listed, the last one and the total up to today) stay the customer's true balance, the
// other user's rows counted. An administrator's statements list every row.
TEST_F(PartyStatements, APrivateUserSeesOnlyTheirRowsButTheWholeBalance)
{
    constexpr int kMe = 3; // the fixture's documents are user 1's
    exec(QStringLiteral("DELETE FROM BONS"));
    addArticle(1, {{QStringLiteral("STOCK_INV"), 100}});
    // Before the period, the other user's sale: the opening balance, 800.
    add({.date = "2025-12-20", .num = 200, .party = 5, .reg = 1, .brut = "800"});
    add({.date = "2026-01-05", .num = 201, .party = 5, .reg = 1, .brut = "5000"});
    add({.date = "2026-01-08", .num = 0, .party = 5, .reg = 3, .paid = "2000", .rg = 1});
    add({.date = "2026-01-10", .num = 101, .party = 5, .reg = 1, .brut = "1000"});       // mine
    add({.date = "2026-01-12", .num = 0, .party = 5, .reg = 2, .paid = "300", .rg = 1}); // mine
    add({.date = "2026-01-15", .num = 202, .party = 5, .reg = 1, .brut = "700"});
    for (const int num : {201, 101, 202})
        articleLine(code(DocKind::Sale), num, "1", "10");
    exec(QStringLiteral("UPDATE BONS SET USER_ID=%1 WHERE BON_NUM=101 OR (RG=1 AND BON_DATE='2026-01-12')").arg(kMe));

    struct Case {
        const char *statement;
        PartyRole role;
        const char *rows;    // the band of the listed rows
        const char *balance; // the running balance of each row, or none
        const char *closing; // the last balance printed, or none
        const char *lines;   // the band of the article lines, or none
    };
    const Case cases[] = {
        {"TRegs1", PartyRole::Customer, "QRSubDetail1", "SOLDES", "P_SOLDES", nullptr},
        {"TRegsCLFR1", PartyRole::Both, "QRSubDetail1", "SOLDES", "P_SOLDES", nullptr},
        {"TEtatTR1", PartyRole::Customer, "QRSubDetail1", nullptr, nullptr, nullptr},
        {"TEFiche1", PartyRole::Customer, "QRSubDetail2", "SOLDES", nullptr, "QRSubDetail3"},
    };
    const QStringList everyone = {QStringLiteral("201"), QStringLiteral("--"), QStringLiteral("101"),
                                  QStringLiteral("--"), QStringLiteral("202")};
    const QStringList balances = {wide("5800"), wide("3800"), wide("4800"), wide("4500"), wide("5200")};
    for (const bool restricted : {false, true}) {
        gc::core::TData1Host host = data->host();
        host.currentUserId = [] { return kMe; };
        host.currentUserPrivate = [restricted] { return restricted ? 5 : 0; };
        data->setHost(host);
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QLatin1String(c.statement),
                                  restricted ? QStringLiteral("private") : QStringLiteral("administrator"))
                             .toStdString());
            exec(QStringLiteral("UPDATE TIERS SET TR=%1 WHERE TIERE_ID=5").arg(code(c.role)));
            onParty(5);
            data->CurrentTR = PartyRole::Customer;
            shown = 0;
            gc::reports::previewStatement(*data, QString::fromLatin1(c.statement), QDate(2026, 1, 1),
                                          QDate(2026, 2, 28), QDate(2026, 6, 30));
            ASSERT_EQ(shown, 1);
            const QString rows = QString::fromLatin1(c.rows);
            const bool documentsOnly = c.statement == std::string_view("TEtatTR1");
            QStringList numbers = restricted ? QStringList {QStringLiteral("101"), QStringLiteral("--")} : everyone;
            if (documentsOnly)
                numbers.removeAll(QStringLiteral("--"));
            EXPECT_EQ(column(rows, QStringLiteral("N_FACT")), numbers);
            if (c.balance) {
                // The balance after each listed row, the other user's rows counted.
                EXPECT_EQ(column(rows, QString::fromLatin1(c.balance)),
                          restricted ? (QStringList {balances[2], balances[3]}) : balances);
            }
            if (c.closing) {
                EXPECT_EQ(text(QString::fromLatin1(c.closing)), wide("5200"));
                EXPECT_EQ(text(QStringLiteral("G_SOLDES")), wide("5200"));
            }
            if (c.lines) {
                EXPECT_EQ(column(QString::fromLatin1(c.lines), QStringLiteral("L_BON_NUM")),
                          restricted
                              ? QStringList {QStringLiteral("101")}
                              : (QStringList {QStringLiteral("201"), QStringLiteral("101"), QStringLiteral("202")}));
            }
            if (!restricted)
                continue;
            // Nothing of the other user's rows prints: neither their numbers nor their amounts.
            for (const auto &p : pages)
                for (const auto &b : p.bands)
                    for (const auto &i : b.items)
                        for (const QString &theirs :
                             {QStringLiteral("201"), QStringLiteral("202"), wide("5000"), wide("2000"), wide("700")})
                            EXPECT_NE(i.text, theirs) << i.name.toStdString();
        }
    }
}

// The statement dialog's periods: a month of the fiscal year from its first to its last day
// (February of a leap year included), "Tout" from 1 January to today; "Etat des Bénéfices" only
// for a user who is not an administrator.
TEST(StatementDialog, PeriodsAndChoices)
{
    gc::uitest::ensureQtApp();
    struct Case {
        int year, month;
        QDate from, to;
    };
    const Case cases[] = {
        {2026, 11, QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {2024, 1, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {2026, 6, QDate(2026, 7, 1), QDate(2026, 7, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        gc::reports::TPrnDlg31 dlg;
        dlg.today = [] { return QDate(2026, 6, 30); };
        dlg.fiscalYear = [y = c.year] { return y; };
        dlg.userType = [] { return UserType::Administrator; };
        dlg.FormActivate();
        EXPECT_EQ(dlg.dt1->date(), QDate(c.year, 1, 1));
        EXPECT_EQ(dlg.dt2->date(), QDate(2026, 6, 30));
        EXPECT_TRUE(dlg.Benif->isVisibleTo(&dlg)); // offered to every user type, behind the password
        // Every statement offered prints: the monthly recap, which none produces, is not offered.
        for (QRadioButton *r : {dlg.ETR, dlg.ETRD, dlg.CHR})
            EXPECT_TRUE(r->isVisibleTo(&dlg)) << r->text().toStdString();
        EXPECT_FALSE(dlg.RP->isVisibleTo(&dlg));
        dlg.cmt->click();
        EXPECT_TRUE(dlg.mt->isEnabled());
        EXPECT_FALSE(dlg.dt1->isEnabled());
        dlg.mt->setCurrentIndex(c.month);
        EXPECT_EQ(dlg.dt1->date(), c.from);
        EXPECT_EQ(dlg.dt2->date(), c.to);
        dlg.Tout->click();
        EXPECT_EQ(dlg.dt1->date(), QDate(c.year, 1, 1));
        EXPECT_EQ(dlg.dt2->date(), QDate(2026, 6, 30));
    }
    gc::reports::TPrnDlg31 dlg;
    dlg.userType = [] { return UserType::Sales; };
    dlg.FormActivate();
    EXPECT_TRUE(dlg.Benif->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.mt->itemText(6), QStringLiteral("JUILLER"));
}

} // namespace
} // namespace gc::test
