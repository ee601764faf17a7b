#pragma once
// A customer with a history around a sale of today, for the printed notes and their balance block.
//
// Customer 5 (EPICERIE BETA, also a supplier):
//   3 days ago   purchase (TP 1)  50.00 on account
//   yesterday    sale 1,000.00, stamp 10.00, payment discount 20.00, on account
//   yesterday    payment 300.00
//   today 09:00  the printed sale: 5 x 100.00 at 0 %, on account
//   today 10:00  payment 200.00
//   today 11:00  purchase 100.00 on account (after the printed sale)
// so, with the stamp and without the payment discount, 710.00 was owed before today.

#include "tests/printing/printingfixture.h"

#include <QDate>
#include <QProcess>

namespace gc::test {

class NotesTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        exec(QStringLiteral("UPDATE TIERS SET TR=3, TEL='025 44 55 66' WHERE TIERE_ID=5"));
        data->TIERS.refresh();
    }

    // A BONS row written as it stands (the database's amount rule is switched off for it).
    void row(int tp, int rg, const QDate &date, const char *time, const char *gross, const char *stamp = "0",
             const char *paid = "0", const char *paymentDiscount = "0", int party = 5)
    {
        exec(
            QStringLiteral(
                "EXECUTE BLOCK (TP INTEGER = :TP, RG INTEGER = :RG, D DATE = :D, H TIME = :H, G NUMERIC(16,2) = :G,"
                " S NUMERIC(16,2) = :S, P NUMERIC(16,2) = :P, E NUMERIC(16,2) = :E, T INTEGER = :T) AS BEGIN"
                " RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1');"
                " INSERT INTO BONS (BON_ID, TP, RG, AV, OK, TIERE_ID, BON_DATE, HEURE, MONT_HT_BRUT, MONT_REMISE, MONT_ESCOM,"
                " MONT_TVA, TIMBRE, MONT_P, ESCTTC, REG_ID, PC_NAME)"
                " VALUES (GEN_ID(BONS_BON_ID_GEN, 1), :TP, :RG, 1, 1, :T, :D, :H, :G, 0, 0, 0, :S, :P, :E, 5, 'POSTE1');"
                " RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END"),
            {{QStringLiteral("TP"), tp},
             {QStringLiteral("RG"), rg},
             {QStringLiteral("D"), date},
             {QStringLiteral("H"), QTime::fromString(QString::fromLatin1(time), QStringLiteral("hh:mm"))},
             {QStringLiteral("G"), money(gross)},
             {QStringLiteral("S"), money(stamp)},
             {QStringLiteral("P"), money(paid)},
             {QStringLiteral("E"), money(paymentDiscount)},
             {QStringLiteral("T"), party}});
    }

    // Party 5's account open on its latest payment, as the account panel stands before printing a
    // receipt: the party located, its statement filtered to that payment.
    void showLatestPayment()
    {
        data->TIERS.refresh();
        ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), gc::db::Value(5)));
        data->TR_BONS.refresh();
        data->TR_BONS.setFilter(QStringLiteral("BON_ID=")
                                + query(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE RG=1 AND TIERE_ID=5")));
        data->TR_BONS.setFiltered(true);
    }

    // The history above and the printed sale; returns the sale's key, selected as the print dialog does.
    int saleWithHistory(int lines = 1)
    {
        const QDate today = QDate::currentDate();
        row(1, 0, today.addDays(-3), "08:00", "50");
        row(2, 0, today.addDays(-1), "08:00", "1000", "10", "0", "20");
        row(2, 1, today.addDays(-1), "09:00", "0", "0", "300");
        std::vector<Line> l;
        for (int i = 0; i < lines; ++i)
            l.push_back({1, "5", "100", 0});
        if (lines > 1)
            for (Line &x : l)
                x.quantity = "1";
        const int id = sale(l);
        exec(QStringLiteral("UPDATE BONS SET REG_ID=1, HEURE='09:00:00', BON_DATE=:D WHERE BON_ID=:B"),
             {{QStringLiteral("D"), today}, {QStringLiteral("B"), id}});
        row(2, 1, today, "10:00", "0", "0", "200");
        row(1, 0, today, "11:00", "100");
        select(id);
        return id;
    }

    // A counter sale of 2 x ARTICLE 1 at 100.00 (19 %) to the name "CLIENT COMPTOIR", selected as
    // the counter-sale list does before printing; returns its key.
    int counterSale()
    {
        newDocument(data->DETAILS, 1, 0);
        const int id = int(data->DETAILS.fieldByName(QStringLiteral("BON_ID")).value().toInt());
        exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, TRIE)"
                            " VALUES (:B, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), 3, 1, 0, 1, 2, 100, 19, 0, 1)"),
             {{QStringLiteral("B"), id}});
        exec(QStringLiteral("UPDATE BONS SET OK=1, BCM='CLIENT COMPTOIR' WHERE BON_ID=%1").arg(id));
        data->DETAILS.setFilter(QStringLiteral("BON_ID=%1").arg(id));
        data->DETAILS.setFiltered(true);
        data->DETAILS.refreshRecord();
        data->DETA_LIG.refresh();
        return id;
    }

    // Page width and height in points of the first page of a PDF.
    static QSizeF pageSize(const QString &file)
    {
        const QString info = reporttest::runTool(QStringLiteral("pdfinfo"), {file});
        for (const QString &line : info.split(u'\n'))
            if (line.startsWith(QLatin1String("Page size:"))) {
                const QStringList p = line.mid(10).simplified().split(u' ');
                if (p.size() >= 3)
                    return {p[0].toDouble(), p[2].toDouble()};
            }
        return {};
    }
    static double pt(double px) { return px * 72.0 / 96.0; }
    static double mmPt(double mm) { return mm * 72.0 / 25.4; }
};

} // namespace gc::test
