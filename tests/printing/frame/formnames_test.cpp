// The printed documents as the lists and screens ask for them: by class name (and report name for
// the forms that hold several). Every name a caller uses must give a form that prints its document.
#include "core/data2.h"
#include "tests/printing/notesfixture.h"

#include <QFile>

using namespace gc::test;
using namespace gc::printing;

namespace {

// Fixture that puts one document of each printable kind in the database and leaves its dataset
// filtered to it, or holding it as just entered, so a form created by name from `data` finds its
// own document. SetUp adds the two parties that the purchase and the transfer need. documents()
// must run before forms are printed, and it relies on key(), lineRow(), only() and stock() for the
// steps the kinds share.
class FormNames : public NotesTest {
protected:
    enum Source { Sale, Counter, Payment, Purchase, Production, Delivery, Order, Quote, Transfer };

    void SetUp() override
    {
        // The base set-up comes first because exec() and `data` are used right after it.
        NotesTest::SetUp();
        // Ids 8 and 9 are fixed here since documents() passes them as party numbers, and the table
        // of cases expects these two names in print. The supplier has TR 1, the annex TR 0.
        exec(QStringLiteral(
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID) VALUES (8, 1, 'FOURNISSEUR GAMMA',"
            " 'Zone industrielle Rouiba', 1)"));
        exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID) VALUES (9, 0, 'ANNEXE OUEST',"
                            " 'Oran centre', 1)"));
        // Both rows went in by plain SQL, behind the dataset's back, so it has to be read again
        // before a document refers to them.
        data->TIERS.refresh();
    }

    // One document of each kind, each dataset filtered to its own as its list does before printing.
    void documents()
    {
        saleWithHistory(2);

        counterSale();

        // A fatal assertion inside a helper returns from that helper alone; this wrapper makes
        // documents() stop as well.
        ASSERT_NO_FATAL_FAILURE(showLatestPayment());
        ASSERT_EQ(data->TR_BONS.recordCount(), 1);

        // The purchase takes line type 1 and party 8, the transfer line type 4 and party 9.
        stock(data->ACHATS, data->ACH_LIG, 1, 8);
        stock(data->ANNEXE, data->ANX_LIG, 4, 9);

        // Production doesn't go through stock(): it has party 0, its line needs ST 4 and an
        // IN_ART_ID, and its header isn't marked OK afterwards.
        newDocument(data->PROD, 1, 0);
        const int prod = key(data->PROD);
        exec(QStringLiteral(
                 "INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, IN_ART_ID, QUANTITE, PRIX, TVA, RMS)"
                 " VALUES (:B, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), 0, 1, 4, 1, 0, 10, 50, 19, 0)"),
             {{QStringLiteral("B"), prod}});
        // Called once the line is stored, so that the refresh inside it picks the line up.
        only(data->PROD, data->PROD_LIG, prod);

        // The side documents print what is being entered, still pending.
        for (auto [header, lines, party] :
             {std::tuple {&data->BLV, &data->BLV_LIG, 5}, std::tuple {&data->BCM, &data->BCM_LIG, 8},
              std::tuple {&data->DEVIS, &data->DEVIS_LIG, 5}}) {
            // The header is posted with its party before addLine() adds 3 at 100, and is then read
            // again. Party 5 is the one the Delivery rows look for as EPICERIE BETA, and party 8
            // is the supplier of the Order rows.
            ASSERT_TRUE(header->insert());
            header->fieldByName(QStringLiteral("AV")).setAsInteger(1);
            header->fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(party);
            ASSERT_TRUE(header->post());
            addLine(*lines, 1, "3", "100");
            header->refreshRecord();
        }
    }

private:
    // Reads the current record, so call it right after newDocument(), before the dataset moves.
    static int key(gc::db::Dataset &ds) { return int(ds.fieldByName(QStringLiteral("BON_ID")).value().toInt()); }
    void lineRow(int id, int tp, int article, const char *q, const char *p)
    {
        // Written by SQL with the line number drawn from the generator, so neither dataset knows
        // of the row until it is refreshed. Article, quantity and price vary; the rate stays at
        // 19.
        exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, TRIE)"
                            " VALUES (:B, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), :TP, 1, 0, :A, :Q, :P, 19, 0, 1)"),
             {{QStringLiteral("B"), id},
              {QStringLiteral("TP"), tp},
              {QStringLiteral("A"), article},
              {QStringLiteral("Q"), money(q)},
              {QStringLiteral("P"), money(p)}});
    }
    void only(gc::db::Dataset &header, gc::db::Dataset &lines, int id)
    {
        // The filter text is set before filtering is switched on, and the lines are refreshed
        // last, when the header already stands on its document. For id 12 the filter reads
        // BON_ID=12.
        header.setFilter(QStringLiteral("BON_ID=%1").arg(id));
        header.setFiltered(true);
        header.refreshRecord();
        lines.refresh();
    }
    void stock(gc::db::Dataset &header, gc::db::Dataset &lines, int tp, int party)
    {
        newDocument(header, 1, party);
        // The id is taken while the new document is current, because the line below is tied to it
        // by BON_ID.
        const int id = key(header);
        lineRow(id, tp, 1, "3", "100");
        header.refreshRecord();
        // OK is set in a second edit, after the line exists and the header has been read again, so
        // the document is marked with its line already in place.
        header.edit();
        header.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        header.post();
        only(header, lines, id);
    }
};

} // namespace

TEST_F(FormNames, EveryFormCalledByNameIsRegisteredAndPrintsItsDocument)
{
    // Checked first, so a machine without the tool skips before any document is made.
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    // Declared outside the loop so that it lives until the last form has printed.
    gc::core::TData21 data2(*data);
    alternativeLetterheads(data2);
    documents();
    // documents() may have stopped halfway on a fatal assertion, which doesn't end this test by
    // itself; printing half-made documents would only bury the first failure.
    if (HasFatalFailure())
        return;
    // Every party and line text the forms print comes from the documents made above.
    const struct {
        // An empty report asks for the form by class name alone. `shows` is a piece of text that
        // must appear somewhere in the printed PDF.
        const char *form, *report;
        Source source;
        const char *shows;
    } cases[] = {
        // Sales documents: invoices, delivery notes, counter notes, tickets, sales slip.
        {"TFHT11", "", Sale, "EPICERIE BETA"},
        {"TFHTR11", "", Sale, "FACTURE"},
        {"TFTTC11", "", Sale, "FACTURE"},
        {"TFTTCR11", "", Sale, "FACTURE"},
        {"TFHT31", "", Sale, "FACTURE"},
        {"TFHTR31", "", Sale, "FACTURE"},
        {"TFHT41", "", Sale, "FACTURE"},
        {"TFHTR41", "", Sale, "FACTURE"},
        {"TBVAL31", "", Sale, "Bon de Livraison"},
        {"TBVAL321", "", Sale, "Bon de Livraison"},
        {"TBVALR31", "", Sale, "Bon de Livraison"},
        {"TBVAL41", "", Sale, "Bon de Livraison"},
        {"TBVAL421", "", Sale, "Bon de Livraison"},
        {"TBVALR41", "", Sale, "Bon de Livraison"},
        {"TBVAL_HT11", "", Sale, "Bon de Livraison"},
        {"TBVAL_HTR11", "", Sale, "Bon de Livraison"},
        {"TBVAL_TVA11", "", Sale, "Bon de Livraison"},
        {"TBQT11", "", Sale, "ARTICLE 1"},
        {"TBQS11", "", Sale, "ARTICLE 1"},
        {"TBQT31", "", Sale, "ARTICLE 1"},
        {"TBQT41", "", Sale, "ARTICLE 1"},
        {"TCBcm11", "", Sale, "Bon de Commande"},
        {"TCAIS11", "", Sale, "Bon de Livraison"},
        {"TCAISR11", "", Sale, "Bon de Livraison"},
        {"TCAIS5A1", "", Sale, "Bon de Livraison"},
        {"TCAISR5A1", "", Sale, "Bon de Livraison"},
        {"TCAIS5B1", "", Sale, "Bon de Livraison"},
        {"TCAISR5B1", "", Sale, "Bon de Livraison"},
        {"TCAIS51", "QuickRep80A", Sale, "Bon de Livraison"},
        {"TCAIS51", "QuickRep80B", Sale, "Bon de Livraison"},
        {"TCAISW1", "", Sale, "ARTICLE 1"},
        // The counter sale.
        {"TDet11", "", Counter, "Tiket de caisse"},
        {"TDet11", "QuickRep1", Counter, "Tiket de caisse"},
        {"TDet11", "QuickRep80A", Counter, "CLIENT COMPTOIR"},
        {"TDet11", "QuickRep80B", Counter, "CLIENT COMPTOIR"},
        {"TDet31", "", Counter, "Tiket de caisse"},
        {"TDet31", "QuickRep1", Counter, "Tiket de caisse"},
        {"TDet31", "QuickRep2", Counter, "ARTICLE 1"},
        {"TDet41", "QuickRep1", Counter, "Tiket de caisse"},
        {"TDet41", "QuickRep2", Counter, "ARTICLE 1"},
        // Payment receipts.
        {"TB_VERS11", "", Payment, "EPICERIE BETA"},
        {"TB_VERS31", "", Payment, "EPICERIE BETA"},
        {"TB_VERS41", "", Payment, "EPICERIE BETA"},
        {"TB_VERS51", "", Payment, "EPICERIE BETA"},
        // Purchases and production.
        {"TFACH11", "", Purchase, "FOURNISSEUR GAMMA"},
        {"TFACH31", "", Purchase, "FOURNISSEUR GAMMA"},
        {"TFACH41", "", Purchase, "FOURNISSEUR GAMMA"},
        {"TBACH11", "", Purchase, "ARTICLE 1"},
        {"TFPROD11", "", Production, "BON DE PRODUCTION"},
        // Delivery notes, orders and quotes being entered; the transfer note.
        {"TFBLV11", "", Delivery, "EPICERIE BETA"},
        {"TFBLVTTC11", "", Delivery, "EPICERIE BETA"},
        {"TFBLV31", "", Delivery, "EPICERIE BETA"},
        {"TFBLV41", "", Delivery, "EPICERIE BETA"},
        {"TBLIV11", "", Delivery, "Bon de livraison"},
        {"TBLIVTTC11", "", Delivery, "Bon de livraison"},
        {"TBLIV31", "", Delivery, "Bon de livraison"},
        {"TBLIV41", "", Delivery, "Bon de livraison"},
        {"TBLIVQT11", "", Delivery, "Bon de Livraison"},
        {"TFBcm11", "", Order, "Bon de Commande"},
        {"TFBcm11", "QuickRep1", Order, "Bon de Commande"},
        {"TFBcm11", "QuickRep2", Order, "Consultation"},
        {"TFBcm21", "", Order, "FOURNISSEUR GAMMA"},
        {"TFBcm31", "", Order, "FOURNISSEUR GAMMA"},
        {"TFBcm321", "", Order, "FOURNISSEUR GAMMA"},
        {"TFBcm41", "", Order, "FOURNISSEUR GAMMA"},
        {"TFBcm421", "", Order, "FOURNISSEUR GAMMA"},
        {"TFProf11", "", Quote, "Proforma"},
        {"TFProf31", "", Quote, "Proforma"},
        {"TFProf41", "", Quote, "Proforma"},
        {"TFprof_11", "", Quote, "FILIALE 1 SARL"},
        {"TFprof_21", "", Quote, "FILIALE 2 SARL"},
        {"TFprof_31", "", Quote, "FILIALE 3 SARL"},
        {"TTRANSF11", "", Transfer, "ANNEXE OUEST"},
    };
    // When the variable is unset or empty, nothing is copied.
    const QString keep = qEnvironmentVariable("GC_FORM_PDF_DIR"); // to compare renderings by hand
    for (const auto &c : cases) {
        // TDet11 with QuickRep80A is looked up as TDet11.QuickRep80A and printed to a file named
        // TDet11-QuickRep80A, while createDocumentForm() takes the two parts separately. With no
        // report, the class name serves for all three.
        const QString name = QString::fromLatin1(c.form), report = QString::fromLatin1(c.report);
        SCOPED_TRACE(QString(name + u' ' + report).toStdString());
        EXPECT_TRUE(hasDocumentForm(report.isEmpty() ? name : name + u'.' + report));
        auto form = createDocumentForm(name, *data, report);
        // Recorded without leaving the test, so the names further down are still tried and one run
        // lists every missing form.
        if (!form) {
            ADD_FAILURE() << "no form";
            continue;
        }
        const QString file = pdf(*form, report.isEmpty() ? name : name + u'-' + report);
        const QString text = flat(reporttest::pdfText(file));
        // The search is case-sensitive, which is why TBLIV11 is listed with "Bon de livraison" and
        // TBLIVQT11 with "Bon de Livraison".
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.shows))) << text.toStdString();
        if (!keep.isEmpty()) {
            // QFile::copy() refuses to overwrite, so a rendering kept from an earlier run has to
            // go first.
            QFile::remove(QDir(keep).filePath(QFileInfo(file).fileName()));
            QFile::copy(file, QDir(keep).filePath(QFileInfo(file).fileName()));
        }
    }
    // Names that must be refused: an unknown class gives a null form, and a known class with an
    // unknown report isn't reported as available.
    EXPECT_FALSE(createDocumentForm(QStringLiteral("TNOSUCH11"), *data));
    EXPECT_FALSE(hasDocumentForm(QStringLiteral("TDet11.QuickRep9")));
}
