#pragma once
// A folder opened through the data module with a company letterhead, customers, articles and
// confirmed sales, and the means to read printed documents back (PDF text, page records, a
// printer that writes a PDF file).

#include "core/data.h"
#include "core/data2.h"
#include "platform/report/output.h"
#include "printing/frame/documentform.h"
#include "tests/core/rules/documentrulestest.h"
#include "tests/platform/report/testsupport.h"

#include <QPrinter>

namespace gc::test {

namespace reporttest = gc::reporttest;

class PrintingTest : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        reporttest::ensureQtApp(); // before the fixture's, which would make a bare core application
        DocumentRulesTest::SetUp();
        data->SYSCOConnection.setDatabase(inst.sysco());
        data->SYSCOConnection.connect();
        setSociete(QStringLiteral("NOM='SARL ALPHA NEGOCE', ACTIVITE='Commerce de gros alimentaire', ACTIVITE_2=NULL,"
                                  " CAPITAL=0, RUE='12 rue des Oliviers', VILE='Blida', TEL='025 11 22 33', MOB=NULL,"
                                  " FAX='025 11 22 34', MAIL='contact@alpha.dz', COMPTE='00799999000123456789',"
                                  " RC='09/00-1234567B21', NIF='000909012345678', ART='09019876543', NIS='0000123',"
                                  " MODEL=1, DT=0, ETS='DESIGN', PRM=0, FAX_2=NULL, FACT='H', BAR_PRINTER=0"));
        exec(QStringLiteral(
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID, RC, NIF, ART, NIS, ACTIVITE)"
            " VALUES (5, 2, 'EPICERIE BETA', 'Cite 200 logts Medea', 1, 'RC-BETA', 'NIF-BETA', 'AI-BETA',"
            " 'NIS-BETA', 'Detail')"));
        addArticle(1, {{QStringLiteral("STOCK_INV"), 100000},
                       {QStringLiteral("REFER"), QStringLiteral("REF-001")},
                       {QStringLiteral("BARRES"), QStringLiteral("6130001")}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), 100000}, {QStringLiteral("TVA"), 9}});
        data->TIERS.refresh();
    }

public:
    struct Line {
        int article;
        const char *quantity, *price;
        int rate = 19;
        const char *discount = "0";
        QString design = {};
    };

protected:
    // A confirmed sale of `party` with lines (article, quantity, price, rate, discount) written
    // as the entry screen leaves them; returns its key.
    int sale(const std::vector<Line> &lines, int av = 1, int party = 5)
    {
        const int id = saleBeingEntered(lines, av, party);
        data->VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        data->VENTES.post();
        return id;
    }
    // The same sale before its confirmation: current in VENTES and in edit.
    int saleBeingEntered(const std::vector<Line> &lines, int av = 1, int party = 5)
    {
        return documentBeingEntered(data->VENTES, 2, lines, av, party);
    }
    // A new document of `header` whose lines, of kind `tp`, are written as the entry screen
    // leaves them; the document is current and in edit. Returns its key.
    int documentBeingEntered(gc::db::Dataset &header, int tp, const std::vector<Line> &lines, int av, int party)
    {
        newDocument(header, av, party);
        const int id = int(header.fieldByName(QStringLiteral("BON_ID")).value().toInt());
        writeLines(id, tp, av, lines);
        header.refreshRecord();
        header.edit();
        return id;
    }
    // Writes `lines`, of kind `tp`, to document `id` as the entry screen leaves them.
    void writeLines(int id, int tp, int av, const std::vector<Line> &lines)
    {
        int trie = 0;
        for (const Line &l : lines) {
            exec(
                QStringLiteral(
                    "INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, TRIE, DESIGN2)"
                    " VALUES (:B, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), :TP, :AV, 0, :A, :Q, :P, :T, :R, :N, :D)"),
                {{QStringLiteral("B"), id},
                 {QStringLiteral("TP"), tp},
                 {QStringLiteral("AV"), av},
                 {QStringLiteral("A"), l.article},
                 {QStringLiteral("Q"), money(l.quantity)},
                 {QStringLiteral("P"), money(l.price)},
                 {QStringLiteral("T"), l.rate},
                 {QStringLiteral("R"), money(l.discount)},
                 {QStringLiteral("N"), ++trie},
                 {QStringLiteral("D"), l.design.isEmpty() ? gc::db::Value() : gc::db::Value(l.design)}});
        }
    }
    // The print dialog's selection: the sales list filtered to one document, its lines re-read.
    void select(int id)
    {
        data->VENTES.setFilter(QStringLiteral("BON_ID=%1").arg(id));
        data->VENTES.setFiltered(true);
        data->VENTES.refreshRecord();
        data->VEN_LIG.refresh();
    }
    // "n lines of article 1 at 10.00 each".
    static std::vector<Line> manyLines(int n)
    {
        std::vector<Line> l;
        for (int i = 0; i < n; ++i)
            l.push_back({1, "1", "10"});
        return l;
    }

    QString pdf(printing::DocumentForm &form, const QString &name)
    {
        const QString file = QDir(inst.root()).filePath(name + QStringLiteral(".pdf"));
        form.prepare();
        form.exportPdf(file);
        return file;
    }
    // A printer run on a printer that writes a PDF file.
    QString printed(printing::DocumentForm &form, const QString &name)
    {
        const QString file = QDir(inst.root()).filePath(name + QStringLiteral("-printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        form.prepare();
        form.printTo(printer);
        return file;
    }
    // The pages as the output pass lays them out.
    const std::vector<report::Page> &pages(printing::DocumentForm &form)
    {
        form.prepare();
        return form.QuickRep1().run(report::PassKind::Preview);
    }
    static QString item(const report::Page &p, const QString &band, const QString &name)
    {
        for (const report::BandRecord *b : p.bandsNamed(band))
            if (const report::ItemRecord *i = b->item(name))
                return i->text;
        return QStringLiteral("<absent>");
    }
    static QString flat(QString s) { return s.simplified(); }

    // The three alternative letterheads SOCIETE1-3, each a company "FILIALE i SARL" of its own.
    void alternativeLetterheads(gc::core::TData21 &data2)
    {
        for (int i = 1; i <= 3; ++i) {
            gc::db::Dataset &s = i == 1 ? data2.SOCIETE1 : i == 2 ? data2.SOCIETE2 : data2.SOCIETE3;
            data2.openCreating(s, i == 1 ? data2.S1 : i == 2 ? data2.S2 : data2.S3);
            exec(QStringLiteral("DELETE FROM SOCIETE%1").arg(i));
            exec(QStringLiteral(
                     "INSERT INTO SOCIETE%1 (NOM, ACTIVITE, RUE, VILE, TEL, RC, NIF, ART, NIS, COMPTE)"
                     " VALUES ('FILIALE %1 SARL', 'Distribution %1', 'Rue %1', 'Ville %1', '02%1', 'RC-%1', 'NIF-%1',"
                     " 'ART-%1', 'NIS-%1', 'RIB-%1')")
                     .arg(i));
        }
    }

    int logRows(int bonId)
    {
        Connection sysco;
        openDatabase(sysco, inst.sysco());
        return queryText(sysco, QStringLiteral("SELECT COUNT(*) FROM IMP WHERE BON_ID=%1").arg(bonId)).toInt();
    }
};

} // namespace gc::test
