// The year closing on a folder built for it: refused while documents are dated after the
// closing date or still being entered, stopped by an archive that could not be written, and
// otherwise leaving exactly the opening rows, the opening stocks and the new year.

#include "adminfixture.h"

#include "admin/tclot1.h"
#include "admin/tsave1.h"
#include "core/database/restore.h"
#include "core/yearend/closing.h"

#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace gc::admintest {
namespace {

using gc::hooks::ScriptedPrompts;

class Closing : public AdminFolder {
protected:
    void SetUp() override
    {
        AdminFolder::SetUp();
        exec(QStringLiteral("UPDATE SOCIETE SET STOCK = '2', ANNEE = 2025, PASSE = 'secret'"));
        data->SOCIETE.refresh();
        supplier = addParty(1, QStringLiteral("B FOURNISSEUR"));
        customer = addParty(2, QStringLiteral("A CLIENT"));
        settled = addParty(2, QStringLiteral("C CLIENT SOLDE"));
        both = addParty(3, QStringLiteral("D CLIENT FOURNISSEUR"));
        stocked = addArticle(QStringLiteral("ARTICLE STOCKE"), QStringLiteral("10"));
        still = addArticle(QStringLiteral("ARTICLE SANS MOUVEMENT"), QStringLiteral("4"), QStringLiteral("30"),
                           QStringLiteral("35"));
        // Documents without lines keep their amounts; the two with lines move the stock.
        addDocument(1, supplier, QStringLiteral("700"), QStringLiteral("2025-02-10"));
        addDocument(2, customer, QStringLiteral("1500"), QStringLiteral("2025-03-11"));
        addDocument(1, both, QStringLiteral("200"), QStringLiteral("2025-04-12"));
        const int purchase = addDocument(1, supplier, QStringLiteral("0"), QStringLiteral("2025-05-13"));
        addLine(purchase, 1, stocked, QStringLiteral("5"), QStringLiteral("80"));
        const int sale = addDocument(2, settled, QStringLiteral("0"), QStringLiteral("2025-06-14"));
        addLine(sale, 2, stocked, QStringLiteral("3"), QStringLiteral("100"));
        // The settled customer pays its sale.
        exec(QStringLiteral("INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID)"
                            " VALUES (2, 1, 1, 1, '2025-06-20', %1, 0, %2, 2)")
                 .arg(settled)
                 .arg(q(QStringLiteral("SELECT MONT_HT_BRUT - COALESCE(MONT_REMISE, 0) - COALESCE(MONT_ESCOM, 0)"
                                       " + COALESCE(MONT_TVA, 0) + COALESCE(TIMBRE, 0) - COALESCE(ESCTTC, 0)"
                                       " FROM BONS WHERE BON_ID = %1")
                            .arg(sale))));
        exec(QStringLiteral(
            "INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, LIBELLE, MONT_TTC) VALUES (1, '2025-07-01', 'LOYER', 900)"));
        exec(
            QStringLiteral(
                "INSERT INTO OTHERS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT) VALUES (5, 1, 0, 1, '2025-08-01', %1, 50)")
                .arg(customer));
    }

    QString balance(int party)
    {
        return q(QStringLiteral(
                     "SELECT COALESCE(T_CREANCE, 0) || '/' || COALESCE(T_DETTE, 0) FROM TIERS WHERE TIERE_ID = %1")
                     .arg(party));
    }
    QString article(int id)
    {
        return q(QStringLiteral(
                     "SELECT STOCK_INV || '/' || COALESCE(PRIX_INV, 0) || '/' || STOCK FROM ARTICLES WHERE ART_ID = %1")
                     .arg(id));
    }
    QString inactiveTriggers()
    {
        return q(
            QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_INACTIVE = 1 AND RDB$TRIGGER_NAME IN"
                           " ('BONS_MONT_BONS', 'STOCK_MAJ', 'STOCK_SUP', 'PMP_MAJ', 'TR_MAJ_SOLDE')"));
    }

    // Runs the closing at `date`: the archive dialog gets `year`, the password dialog `password`.
    QStringList close(const QDate &date, const QString &password, const QString &year, bool *archiveShown = nullptr)
    {
        gc::admin::TCLOT1 dialog(main.get());
        dialog.ClotDate()->setDate(date);
        dialog.showArchiveDialog = [&](gc::admin::Tsave1 &archive) {
            if (archiveShown)
                *archiveShown = true;
            archive.Archi()->setText(year);
            archive.BitBtn1Click();
        };
        dialog.passwordDialog = [password] { return std::optional<QString>(password); };
        ScriptedPrompts prompts;
        dialog.BitBtn1Click();
        return prompts.texts();
    }

    int supplier = 0, customer = 0, settled = 0, both = 0, stocked = 0, still = 0;
};

TEST_F(Closing, ClosingLeavesOnlyTheOpeningRowsStocksAndTheNewYear)
{
    // Two annexes owe for transfers on account; a third paid more than it received.
    const int annex = addParty(0, QStringLiteral("E ANNEXE CENTRE"));
    const int annex2 = addParty(0, QStringLiteral("F ANNEXE PORT"));
    const int annex3 = addParty(0, QStringLiteral("G ANNEXE GARE"));
    addDocument(4, annex, QStringLiteral("93323.63"), QStringLiteral("2025-09-02"));
    addDocument(4, annex2, QStringLiteral("87775.74"), QStringLiteral("2025-09-03"));
    exec(QStringLiteral("INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID)"
                        " VALUES (4, 1, 1, 1, '2025-09-04', %1, 0, 300, 2)")
             .arg(annex3));
    // Every party's balance, and their sum, as the year ends.
    const QString balances =
        QStringLiteral("SELECT LIST(TIERE_ID || '=' || B, ' ') || ' total ' || SUM(B) FROM (SELECT TIERE_ID, "
                       "COALESCE(T_CREANCE, 0) - COALESCE(T_DETTE, 0) AS B FROM TIERS ORDER BY TIERE_ID)");
    const QString before = q(balances);
    ASSERT_EQ(balance(annex), QStringLiteral("93323.63/0.00"));
    ASSERT_EQ(balance(annex3), QStringLiteral("-300.00/0.00"));

    // The year as it ends.
    ASSERT_EQ(balance(supplier), QStringLiteral("0.00/1100.00"));
    ASSERT_EQ(balance(customer), QStringLiteral("1500.00/0.00"));
    ASSERT_EQ(balance(settled), QStringLiteral("0.00/0.00"));
    ASSERT_EQ(balance(both), QStringLiteral("0.00/200.00"));
    ASSERT_EQ(q(QStringLiteral("SELECT STOCK || '/' || PRIX0 FROM ARTICLES WHERE ART_ID = %1").arg(stocked)),
              QStringLiteral("12.00/80.00"));
    const QString documents = q(QStringLiteral("SELECT COUNT(*) FROM BONS"));

    const QStringList said = close(QDate(2026, 1, 1), QStringLiteral("secret"), QStringLiteral("2025"));
    // The closing says it went through, and nothing else.
    EXPECT_EQ(said, QStringList {QStringLiteral("La clôture est terminée : l'exercice 2026 est ouvert.")});

    // One opening row per party with a balance: suppliers, customers, the parties that are both,
    // then the annexes.
    EXPECT_EQ(gc::test::tableRows(folder(), QStringLiteral("BONS"), QStringLiteral("BON_ID")).size(), 6);
    const QString rows = q(QStringLiteral(
        "SELECT LIST(BON_ID || ':' || TP || ':' || RG || ':' || OK || ':' || REG_ID || ':' || TIERE_ID || ':' || MONT_HT_BRUT"
        " || ':' || BON_DATE || ':' || HEURE, ' ') FROM (SELECT * FROM BONS ORDER BY BON_ID)"));
    EXPECT_EQ(rows, QStringLiteral(
                        "1:1:1:1:0:%1:1100.00:2026-01-01:00:30:00.0000 2:2:1:1:0:%2:1500.00:2026-01-01:00:30:00.0000"
                        " 3:1:1:1:0:%3:200.00:2026-01-01:00:30:00.0000 4:4:1:1:0:%4:93323.63:2026-01-01:00:30:00.0000"
                        " 5:4:1:1:0:%5:87775.74:2026-01-01:00:30:00.0000 6:1:1:1:0:%6:300.00:2026-01-01:00:30:00.0000")
                        .arg(supplier)
                        .arg(customer)
                        .arg(both)
                        .arg(annex)
                        .arg(annex2)
                        .arg(annex3));
    for (const char *table : {"BONS_LIG", "OTHERS", "OTHERS_LIG", "FRAIS", "TEMPS"})
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), QStringLiteral("0"))
            << table;
    // The balances carried, and nothing else: every party's, the annexes' included, and their sum.
    EXPECT_EQ(q(balances), before);
    EXPECT_EQ(balance(supplier), QStringLiteral("0.00/1100.00"));
    EXPECT_EQ(balance(customer), QStringLiteral("1500.00/0.00"));
    EXPECT_EQ(balance(settled), QStringLiteral("0.00/0.00"));
    EXPECT_EQ(balance(both), QStringLiteral("0.00/200.00"));
    // The closing stock is the opening stock, at the last purchase price.
    EXPECT_EQ(article(stocked), QStringLiteral("12.00/80.00/12.00"));
    EXPECT_EQ(article(still), QStringLiteral("4.00/35.00/4.00"));
    EXPECT_EQ(q(QStringLiteral("SELECT ANNEE FROM SOCIETE")), QStringLiteral("2026"));
    EXPECT_EQ(inactiveTriggers(), QStringLiteral("0"));
    EXPECT_TRUE(data->ARTICLES.active());

    // The archive holds the year as it was.
    const QString archive = QDir(root()).filePath(QStringLiteral("2025/GC01/GESTION.FDB"));
    ASSERT_TRUE(gc::core::databaseOpens(archive));
    gc::db::Connection old;
    gc::test::openDatabase(old, archive);
    EXPECT_EQ(gc::test::queryText(old, QStringLiteral("SELECT COUNT(*) FROM BONS")), documents);
    EXPECT_EQ(gc::test::queryText(old, QStringLiteral("SELECT ANNEE FROM SOCIETE")), QStringLiteral("2025"));
    old.close();

    // The stock triggers work again: a sale of the new year moves the stock.
    const int sale = addDocument(2, customer, QStringLiteral("0"), QStringLiteral("2026-01-05"));
    addLine(sale, 2, stocked, QStringLiteral("2"), QStringLiteral("100"));
    EXPECT_EQ(q(QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID = %1").arg(stocked)), QStringLiteral("10"));
}

struct Obstacle {
    const char *name;
    const char *sql;     // the row that stops the closing
    const char *message; // a part of the refusal
};

TEST_F(Closing, DocumentsAfterTheDateOrBeingEnteredStopTheClosingBeforeAnything)
{
    const Obstacle obstacles[] = {
        {"document being entered",
         "INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID, BON_NUM) VALUES (2, 1, 0, 0, '2025-11-02', 0, 10, 0, 1, 0)",
         "1 pièce(s) en cours de saisie, non validée(s) (BONS) : n° "},
        {"document after the date",
         "INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID) VALUES (2, 1, 0, 1, '2026-01-03', 0, 10, 0, 1)",
         "1 pièce(s) datée(s) après le 31/12/2025 (BONS) : n° "},
        // Dated on the closing day itself, it belongs to the new year: the closing would delete it.
        {"document on the first day of the new year",
         "INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID) VALUES (2, 1, 0, 1, '2026-01-01', 0, 10, 0, 1)",
         "1 pièce(s) datée(s) après le 31/12/2025 (BONS) : n° "},
        {"side document being entered",
         "INSERT INTO OTHERS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT) VALUES (5, 1, 0, 0, '2025-09-09', 0, 10)",
         "(OTHERS)"},
        {"expense after the date",
         "INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, LIBELLE, MONT_TTC) VALUES (2, '2026-02-01', 'X', 5)",
         "1 frais daté(s) après le 31/12/2025 (FRAIS) : n° 2 du 01/02/2026"},
    };
    for (const Obstacle &o : obstacles) {
        SCOPED_TRACE(o.name);
        exec(QString::fromUtf8(o.sql));
        const QStringList before = figures();
        bool archiveShown = false;
        const QStringList said =
            close(QDate(2026, 1, 1), QStringLiteral("secret"), QStringLiteral("2025"), &archiveShown);
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("La clôture est refusée, le dossier contient :")))
            << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(QString::fromUtf8(o.message))) << said[0].toStdString();
        EXPECT_FALSE(archiveShown);
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(q(QStringLiteral("SELECT ANNEE FROM SOCIETE")), QStringLiteral("2025"));
        EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM TEMPS")), QStringLiteral("0"));
        exec(QStringLiteral("DELETE FROM BONS WHERE OK = 0 OR BON_DATE > '2025-12-31'"));
        exec(QStringLiteral("DELETE FROM OTHERS WHERE OK = 0"));
        exec(QStringLiteral("DELETE FROM FRAIS WHERE FRAIS_DATE > '2025-12-31'"));
    }
}

TEST_F(Closing, WrongPasswordOrAFailedArchiveChangeNothing)
{
    const QStringList before = figures();
    {
        const QStringList said = close(QDate(2026, 1, 1), QStringLiteral("faux"), QStringLiteral("2025"));
        EXPECT_EQ(said, QStringList {QStringLiteral("Mot de passe Incorrecte")});
        EXPECT_EQ(figures(), before);
    }
    {
        // A backup tool that fails: the archive is not written and the closing stops there.
        QFile tool(QDir(root()).filePath(QStringLiteral("gbak")));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\nexit 1\n");
        tool.close();
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QStringList said = close(QDate(2026, 1, 1), QStringLiteral("secret"), QStringLiteral("2024"));
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("L'Opération a Echouée !"))) << said[0].toStdString();
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(q(QStringLiteral("SELECT ANNEE FROM SOCIETE")), QStringLiteral("2025"));
        EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("2024/GC01/GESTION.FDB"))));
    }
}

// A stock setting other than "1" or "2" (never set, or an unexpected value) closes at the
// weighted average cost: the year's stock is the new opening stock, never the old one.
TEST_F(Closing, UnsetOrUnexpectedStockSettingKeepsTheYearsStock)
{
    // One closing a year, each with its setting.
    const char *settings[] = {nullptr, "", "X", "3"};
    int year = 2025;
    for (const char *setting : settings) {
        SCOPED_TRACE(setting ? setting : "NULL");
        exec(setting ? QStringLiteral("UPDATE SOCIETE SET STOCK = '%1'").arg(QString::fromLatin1(setting))
                     : QStringLiteral("UPDATE SOCIETE SET STOCK = NULL"));
        const int art = addArticle(QStringLiteral("Huile olive vierge extra, bidon 0,75 L — زيت زيتون بكر ممتاز %1")
                                       .arg(setting ? QString::fromLatin1(setting) : QStringLiteral("N")),
                                   QStringLiteral("111"), QStringLiteral("42.50"), QStringLiteral("40"));
        const int sale = addDocument(2, customer, QStringLiteral("0"), QStringLiteral("%1-09-01").arg(year));
        addLine(sale, 2, art, QStringLiteral("15.5"), QStringLiteral("60"));
        addLine(sale, 2, art, QStringLiteral("0.5"), QStringLiteral("60"));
        ASSERT_EQ(q(QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID = %1").arg(art)), QStringLiteral("95"));
        folder().close();
        folder().connect();
        gc::core::closeYear(folder(), QDate(year + 1, 1, 1), 1);
        EXPECT_EQ(article(art), QStringLiteral("95.00/42.50/95.00"));
        EXPECT_EQ(q(QStringLiteral("SELECT ANNEE FROM SOCIETE")), QString::number(++year));
    }
}

// The opening cost is the weighted cost counted from the year's purchases, whatever figure an
// interrupted job left in the article: the deleted lines could not correct it later.
TEST_F(Closing, WeightedCostIsCountedFromThePurchasesBeforeItIsCarried)
{
    exec(QStringLiteral("UPDATE SOCIETE SET STOCK = '1'"));
    const int oil =
        addArticle(QStringLiteral("HUILE"), QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("50"));
    exec(QStringLiteral("UPDATE ARTICLES SET PRIX_INV = 50 WHERE ART_ID = %1").arg(oil));
    addLine(addDocument(1, supplier, QStringLiteral("0"), QStringLiteral("2025-03-01")), 1, oil, QStringLiteral("10"),
            QStringLiteral("80"));
    addLine(addDocument(2, customer, QStringLiteral("0"), QStringLiteral("2025-04-01")), 2, oil, QStringLiteral("4"),
            QStringLiteral("120"));
    ASSERT_EQ(q(QStringLiteral("SELECT PMPA FROM ARTICLES WHERE ART_ID = %1").arg(oil)), QStringLiteral("65"));
    exec(QStringLiteral("UPDATE ARTICLES SET PMPA = 66.08 WHERE ART_ID = %1").arg(oil));
    folder().close();
    folder().connect();
    gc::core::closeYear(folder(), QDate(2026, 1, 1), 1);
    EXPECT_EQ(article(oil), QStringLiteral("16.00/65.00/16.00"));
}

// Another workstation attached: its entries could be deleted or escape the stock while the
// triggers are off, so the closing is refused before the archive, and nothing changes.
TEST_F(Closing, AnotherWorkstationAttachedStopsTheClosing)
{
    const QStringList before = figures();
    gc::db::Connection other;
    gc::test::openDatabase(other, live());
    bool archiveShown = false;
    const QStringList said = close(QDate(2026, 1, 1), QStringLiteral("secret"), QStringLiteral("2025"), &archiveShown);
    EXPECT_EQ(said, QStringList {QString::fromUtf8(gc::core::kClosingInUseText)});
    EXPECT_FALSE(archiveShown);
    EXPECT_EQ(figures(), before);
    // The rule itself refuses too, whoever calls it.
    EXPECT_THROW(gc::core::closeYear(folder(), QDate(2026, 1, 1), 1), gc::core::ClosingError);
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(q(QStringLiteral("SELECT ANNEE FROM SOCIETE")), QStringLiteral("2025"));
    other.close();
}

// The opening rows belong to the year they open: whatever day the closing is made, the dialog
// proposes 1 January of that year, and a date in another year is refused before anything,
// by the dialog and by the rule.
TEST_F(Closing, TheClosingDateIsInTheYearItOpens)
{
    {
        gc::admin::TCLOT1 dialog(main.get());
        EXPECT_EQ(dialog.ClotDate()->date(), QDate(2026, 1, 1));
    }
    EXPECT_EQ(gc::core::proposedClosingDate(2025), QDate(2026, 1, 1));
    const QString refusal = QStringLiteral("La date de clôture doit être dans l'exercice 2026 qu'elle ouvre"
                                           " (du 01/01/2026 au 31/12/2026) : les soldes reportés de l'exercice"
                                           " 2025 y sont datés.");
    const QStringList before = figures();
    for (const QDate &date : {QDate(2025, 12, 31), QDate(2027, 1, 1), QDate(2025, 6, 30)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(gc::core::closingDateProblem(date, 2025), refusal);
        bool archiveShown = false;
        EXPECT_EQ(close(date, QStringLiteral("secret"), QStringLiteral("2025"), &archiveShown), QStringList {refusal});
        EXPECT_FALSE(archiveShown);
        try {
            gc::core::closeYear(folder(), date, 1);
            ADD_FAILURE() << "the rule closed the year";
        } catch (const gc::core::ClosingError &e) {
            EXPECT_EQ(e.message(), refusal);
        }
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(q(QStringLiteral("SELECT ANNEE FROM SOCIETE")), QStringLiteral("2025"));
    }
    EXPECT_EQ(gc::core::closingDateProblem(QDate(2026, 12, 31), 2025), QString());
    EXPECT_FALSE(gc::core::closingDateProblem(QDate(2026, 1, 1), 0).isEmpty()) << "a folder without its year";

    // Later in January is still the new year: the opening rows carry that date.
    folder().close();
    folder().connect();
    gc::core::closeYear(folder(), QDate(2026, 1, 20), 1);
    EXPECT_EQ(q(QStringLiteral("SELECT LIST(DISTINCT BON_DATE) FROM BONS")), QStringLiteral("2026-01-20"));
    EXPECT_EQ(q(QStringLiteral("SELECT ANNEE FROM SOCIETE")), QStringLiteral("2026"));
}

} // namespace
} // namespace gc::admintest
