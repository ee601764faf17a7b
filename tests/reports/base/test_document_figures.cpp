// The reports read a document's figures as its account keeps them: a folder of documents with a
// settlement discount, stamps and payments, entered through the stored rules, and the
// receivables, the party statements, ETAT 104, the sales journal and the daily report over it.
// Each total is the sum of the rows it totals as printed, and each party's receivable is its
// account's balance.

#include "tests/reports/reportsfixture.h"

#include "reports/daily/recette.h"
#include "reports/statements/statements.h"

#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <map>
#include <tuple>

namespace gc::test {
namespace {

struct Stored {
    DocKind tp;
    int party;
    int reg;
    const char *brut = "0", *escom = "0", *tva = "0", *paid = "0";
    int rg = 0;
    const char *heure = "10:00:00";
};

// On 2 March 2026, entered through the stored rules (stamps, amounts paid, balances):
// - TIERS 5: a cash sale of 1,380,000,000 with 1 % of settlement discount (its VAT 262,200,000
//   less 1 %), paid in full with its 2 % stamp; a cash counter ticket of 1,190 with its stamp;
// - TIERS 6: three sales on account of 1,000 at 190 of VAT less 3.33 of discount (VAT after it
//   189.3673, stored 189.37), one of 1,000 at 90 of VAT, and a payment of 1,000;
// - TIERS 7: a purchase on account of 10,000 at 1,900 of VAT less 1 %, and a cheque of 5,000.
const Stored kFolder[] = {
    {DocKind::Sale, 5, 2, "1380000000", "13800000", "262200000"},
    {DocKind::Counter, 5, 2, "1000", "0", "190", "0", 0, "11:00:00"},
    {DocKind::Sale, 6, 1, "1000", "3.33", "190"},
    {DocKind::Sale, 6, 1, "1000", "3.33", "190", "0", 0, "10:01:00"},
    {DocKind::Sale, 6, 1, "1000", "3.33", "190", "0", 0, "10:02:00"},
    {DocKind::Sale, 6, 1, "1000", "0", "90", "0", 0, "10:03:00"},
    {DocKind::Sale, 6, 2, "0", "0", "0", "1000", 1, "12:00:00"},
    {DocKind::Purchase, 7, 1, "10000", "100", "1900"},
    {DocKind::Purchase, 7, 3, "0", "0", "0", "5000", 1, "12:00:00"},
};

Money parsed(QString text)
{
    text.remove(QLatin1Char(',')).remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    return text.isEmpty() ? Money() : *Money::parse(text);
}

class DocumentFigures : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        setSociete(QStringLiteral("TIMBRE=1"));
        int num = 0;
        for (const Stored &d : kFolder)
            exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, BON_NUM, BON_DATE, HEURE, TIERE_ID, REG_ID, "
                                "MONT_HT_BRUT, MONT_REMISE, MONT_ESCOM, MONT_TVA, ESCTTC, MONT_P, OK, USER_ID) VALUES "
                                "(GEN_ID(BONS_BON_ID_GEN, 1), %1, 1, %2, %3, '2026-03-02', '%4', %5, %6, %7, 0, %8, "
                                "%9, 0, %10, 1, 1)")
                     .arg(code(d.tp))
                     .arg(d.rg)
                     .arg(++num)
                     .arg(QLatin1String(d.heure))
                     .arg(d.party)
                     .arg(d.reg)
                     .arg(QLatin1String(d.brut), QLatin1String(d.escom), QLatin1String(d.tva), QLatin1String(d.paid)));
        refreshDocuments();
        data->TIERS.refresh();
    }
    // The balance the party's account keeps, in its usual direction.
    Money account(int party)
    {
        const QString b = query(QStringLiteral("SELECT IIF(TR = 1, T_DETTE - T_CREANCE, T_CREANCE - T_DETTE) "
                                               "FROM TIERS WHERE TIERE_ID = %1")
                                    .arg(party));
        return *Money::parse(b);
    }
    Money sum(const QString &band, const QString &item) const
    {
        Money s;
        for (const QString &t : column(band, item))
            s += parsed(t);
        return s;
    }
};

TEST_F(DocumentFigures, TheStoredRulesCountTheVatAfterTheDiscount)
{
    // What the fixture stands on: the sale paid in full with its stamp, the accounts.
    EXPECT_EQ(query(QStringLiteral("SELECT TIMBRE || ' ' || MONT_P FROM BONS WHERE TP = 2 AND TIERE_ID = 5")),
              QStringLiteral("32515560.00 1658293560.00"));
    EXPECT_EQ(account(5), Money());
    EXPECT_EQ(account(6), money("3648.12")); // 3 x 1,186.04 + 1,090 - 1,000
    EXPECT_EQ(account(7), money("6781"));    // 9,900 + 1,881 - 5,000
}

// "Tous" and "Global": every party as its account says; the customer paid in full is balanced.
TEST_F(DocumentFigures, ReceivablesAreTheAccountsBalances)
{
    gc::reports::TRp1 rp1;
    rp1.dt1->setDate(QDate(2026, 6, 30));
    rp1.RadioGroup1->setItemIndex(4); // "Tous"
    rp1.BitBtn1Click();
    ASSERT_EQ(shown, 1);
    const QString rows = QStringLiteral("DetailBand1");
    EXPECT_EQ(column(rows, QStringLiteral("SOCIETE")),
              (QStringList {QStringLiteral("TIERS 6"), QStringLiteral("TIERS 7")}));
    EXPECT_EQ(column(rows, QStringLiteral("SOLDECREANCE")), (QStringList {wide("3648.12"), QString()}));
    EXPECT_EQ(column(rows, QStringLiteral("SOLDEDETTE")), (QStringList {QString(), wide("6781")}));
    EXPECT_EQ(text(QStringLiteral("TOTAL_CREANCE")), wide("3648.12"));

    pages.clear();
    gc::reports::previewDebtors(*data, QDate(2026, 6, 30), gc::reports::Debtors::Global);
    const QStringList names = column(rows, QStringLiteral("SOCIETE"));
    const QStringList owed = column(rows, QStringLiteral("SOLDECREANCE"));
    const QStringList owing = column(rows, QStringLiteral("SOLDEDETTE"));
    for (int i = 0; i < names.size(); ++i) {
        const int party = names[i].mid(6).toInt();
        SCOPED_TRACE(names[i].toStdString());
        const Money shown = parsed(owed[i]) - parsed(owing[i]);
        EXPECT_EQ(party == 7 ? -shown : shown, account(party));
    }
}

// The party statement's "Total Général" is the last running balance, the account's.
TEST_F(DocumentFigures, APartyStatementsTotalIsItsRunningBalance)
{
    struct Case {
        int party;
        const char *amount, *balance;
    } cases[] = {{5, "1658294761.9", nullptr}, // 1,658,293,560 + 1,201.90, nothing owed
                 {6, "4648.12", "3648.12"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.party);
        ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(c.party)));
        pages.clear();
        gc::reports::previewSettlements(*data, QDate(2026, 1, 1), QDate(2026, 6, 30), QDate(2026, 6, 30));
        EXPECT_EQ(text(QStringLiteral("G_MONT_TTC")), wide(c.amount));
        EXPECT_EQ(text(QStringLiteral("G_SOLDES")), c.balance ? wide(c.balance) : QString());
        EXPECT_EQ(parsed(text(QStringLiteral("P_SOLDES"))), account(c.party)); // the last running balance
        EXPECT_EQ(parsed(text(QStringLiteral("G_SOLDES"))), account(c.party));
    }
}

// ETAT 104: a customer's VAT is the sum of its documents' VAT after their discount, each to the
// cent, in the page and in the Excel file; its total is the sales journal's.
TEST_F(DocumentFigures, Etat104DeclaresTheDocumentsVat)
{
    answerRp21();
    gc::reports::Imprim11Click(ctx);
    ASSERT_EQ(shown, 1);
    const QString rows = QStringLiteral("DetailBand1");
    // 3 x 189.37 + 90, not 660 - 660 x 9.99 / 4,000 = 658.35 on the summed amounts.
    EXPECT_EQ(column(rows, QStringLiteral("CH9")), (QStringList {amt("259578000"), amt("658.11")}));
    EXPECT_EQ(text(QStringLiteral("T_TVA")), amt("259578658.11"));

    answerPeriod(QDate(2026, 1, 1), QDate(2026, 6, 30));
    pages.clear();
    gc::reports::JournaldesVentesGClick(ctx);
    EXPECT_EQ(text(QStringLiteral("G_TVA")), amt("259578658.11"));

    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    answerRp21();
    gc::reports::EXCEL110Click(ctx);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), gc::reports::exportPath(ctx, QStringLiteral("ETAT_104.xlsx")),
                 QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>658.11</v>"))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(QStringLiteral("658.35"))) << sheet.toStdString();
}

// The sales journal: every total, by payment mode and general, is the sum of its printed rows.
TEST_F(DocumentFigures, JournalTotalsAreTheSumsOfTheirPrintedRows)
{
    answerPeriod(QDate(2026, 1, 1), QDate(2026, 6, 30));
    gc::reports::JournaldesVentesGClick(ctx);
    ASSERT_EQ(shown, 1);
    const QString rows = QStringLiteral("QRSubDetail1");
    EXPECT_EQ(column(rows, QStringLiteral("Q5")),
              (QStringList {amt("259578000"), amt("189.37"), amt("189.37"), amt("189.37"), amt("90")}));
    // Rows: tax, then with tax (Q6); the mode lines: "A Terme" then "Espèces".
    EXPECT_EQ(column(QStringLiteral("QRSubDetail2"), QStringLiteral("M_TVA")),
              (QStringList {amt("658.11"), amt("259578000")}));
    for (const auto &[row, mode, general] : {std::tuple {"Q4", "M_HT", "G_HT"}, std::tuple {"Q5", "M_TVA", "G_TVA"},
                                             std::tuple {"Q6", "M_TTC", "G_TTC"}}) {
        SCOPED_TRACE(row);
        const Money rowsSum = sum(rows, QString::fromLatin1(row));
        EXPECT_EQ(sum(QStringLiteral("QRSubDetail2"), QString::fromLatin1(mode)), rowsSum);
        EXPECT_EQ(parsed(text(QString::fromLatin1(general))), rowsSum);
    }
}

// The daily report: every row adds up to its Total, every column to its "TOTAL"; the cash column
// holds what the drawer received, stamps included; the counter's tickets paid in full owe nothing.
TEST_F(DocumentFigures, DailyReportRowsAndColumnsAddUp)
{
    ctx.today = [] { return QDate(2026, 3, 2); };
    gc::reports::TRecette1 screen(ctx);
    auto cell = [&screen](const QString &name) {
        QLabel *l = screen.cell(name);
        return l ? parsed(l->text()) : Money();
    };
    std::map<QString, std::array<Money, 4>> rows;
    for (const gc::reports::RecapRow &r : gc::reports::recapRows()) {
        std::array<Money, 4> cells {};
        for (int c = 0; c < 4; ++c)
            if (!r.cells[c].isEmpty() && r.cells[c] != QLatin1String("Solde00"))
                cells[c] = cell(gc::reports::recapCellName(r.cells[c], c));
        rows[r.caption] = cells;
    }
    const QStringList entries {QStringLiteral("Ventes en Gros  :"), QStringLiteral("Reglements Clients :"),
                               QStringLiteral("Ventes en Détails"), QStringLiteral("Timbre :")};
    const QStringList exits {QStringLiteral("Achats"), QStringLiteral("Reglements Fournisseurs :"),
                             QStringLiteral("Frais et Dépenses")};
    for (const QStringList &block : {entries, exits})
        for (const QString &caption : block) {
            SCOPED_TRACE(caption.toStdString());
            const auto &r = rows.at(caption);
            EXPECT_EQ(r[0] + r[1] + r[2], r[3]);
        }
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        Money in, out;
        for (const QString &caption : entries)
            in += rows.at(caption)[c];
        for (const QString &caption : exits)
            out += rows.at(caption)[c];
        EXPECT_EQ(rows.at(QStringLiteral("TOTAL Entrées :"))[c], in);
        EXPECT_EQ(rows.at(QStringLiteral("TOTAL Sorties :"))[c], out);
    }
    EXPECT_EQ(rows.at(QStringLiteral("Ventes en Gros  :"))[3], money("1625782648.12")); // 1,625,778,000 + 4,648.12
    EXPECT_EQ(rows.at(QStringLiteral("Timbre :"))[0], money("32515560"));
    // The drawer: the sale, the ticket and the payment as paid.
    EXPECT_EQ(screen.totals().Entree1, money("1658295761.9"));

    screen.PageControl1->setCurrentIndex(2); // "Ventes au comptoir"
    ASSERT_EQ(screen.GROS0.recordCount(), 1);
    screen.GROS0.first();
    EXPECT_EQ(screen.GROS0.fieldByName(QStringLiteral("MONT_TTC")).asMoney(), money("1201.9"));
    EXPECT_EQ(screen.GROS0.fieldByName(QStringLiteral("MONT_IP")).asMoney(), Money());
    screen.SUMS.first();
    EXPECT_EQ(screen.SUMS.fieldByName(QStringLiteral("MONT_IP")).asMoney(), Money());
}

} // namespace
} // namespace gc::test
