// Every family of printed forms with the longest values the real records hold (an activity line
// of 87 characters, a customer address of 143, long designations, observations, amounts of five
// figures and more, package counts such as "20x(48)+40"), read from the laid-out pages: no text
// over another anywhere on the page, none past its box or off the paper.
#include "core/data2.h"
#include "printing/frame/documentform.h"
#include "printing/labels/tbarres1.h"
#include "printing/pay/payforms.h"
#include "tests/platform/report/layoutcheck.h"
#include "tests/printing/realdocuments.h"

using namespace gc::test;
using namespace gc::printing;
using gc::report::Page;

namespace {

// Lays out printed forms filled with long names, addresses and designations, and fails when a page
// has one text over another or a text cut short. A test writes its documents through the
// RealDocumentsTest fixture, then lists form, report and settings for expectClean(), which creates
// each form, lays out its pages and keeps a PDF. Pay slips and labels, built without
// createDocumentForm(), go page by page through the overload that takes pages. Tests that write a
// quote or a delivery note call rollbackSideDocuments() once those forms are done. Texts that must
// print whole are also compared with the stored value.
class Families : public RealDocumentsTest {
protected:
    void SetUp() override
    {
        RealDocumentsTest::SetUp();
        longestValues();
    }
    // One form to lay out: `form` and `report` go to createDocumentForm(), with an empty `report`
    // where no particular one is named. `settings` goes unchanged to setSociete() and may hold
    // several assignments separated by commas, such as "MODEL=1, DT=1".
    struct FormCase {
        const char *form, *report, *settings;
    };
    static void expectClean(const std::vector<Page> &ps)
    {
        // A form that lays out no page would pass the loop below without a single check, so it
        // fails here. The ASSERT leaves this helper only; the calling test goes on, and so reaches
        // its rollback.
        ASSERT_FALSE(ps.empty());
        for (const Page &p : ps) {
            const QStringList over = overprintsAnywhere(p, 0.0);
            EXPECT_TRUE(over.isEmpty()) << over.join(u'\n').toStdString();
            const QStringList cut = cutTexts(p);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        }
    }
    void expectClean(const std::vector<FormCase> &cases)
    {
        for (const FormCase &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.form, c.report, c.settings).toStdString());
            // The settings are written before the form is created, so that the form is built and
            // laid out under its own MODEL and not that of the case before.
            setSociete(QString::fromLatin1(c.settings));
            auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
            ASSERT_TRUE(form);
            expectClean(pages(*form));
            // The PDF is named after the form, the report and the first setting only: "TFHT11"
            // with "MODEL=1, DT=1" gives "TFHT11-MODEL-1", and "TCAIS51" with "QuickRep80A" gives
            // "TCAIS51QuickRep80A-MODEL-1". Two cases that differ only after the first comma would
            // get the same name.
            keepPdf(form->QuickRep1(), QStringLiteral("%1%2-%3")
                                           .arg(c.form, c.report, QString::fromLatin1(c.settings).section(u',', 0, 0))
                                           .remove(u' ')
                                           .replace(u'=', u'-'));
        }
    }
    // The observations a shop types on a quote or a note.
    static QString longObservations()
    {
        return QStringLiteral(
            "Livraison au dépôt de Boudouaou avant 10 h, paiement à trente jours fin de mois, prix fermes"
            " jusqu'au 31 du mois prochain, transport à la charge du client.");
    }
};

} // namespace

TEST_F(Families, Quotes)
{
    realSideDocument(data->DEVIS, data->DEVIS_LIG, 12);
    // The observations are posted before any form is created, so all three models have to find
    // room for them.
    data->DEVIS.edit();
    data->DEVIS.fieldByName(QStringLiteral("OBS")).setAsString(longObservations());
    data->DEVIS.post();
    expectClean({{"TFProf11", "", "MODEL=1"}, {"TFProf31", "", "MODEL=3"}, {"TFProf41", "", "MODEL=4"}});
    // Under the alternative letterheads, with the activity line of 87 characters.
    gc::core::TData21 data2(*data);
    alternativeLetterheads(data2);
    // Without a WHERE the update reaches every row of SOCIETE1. It follows
    // alternativeLetterheads(), so this text stands over whatever activity that call wrote.
    exec(QStringLiteral("UPDATE SOCIETE1 SET ACTIVITE=:A"), {{QStringLiteral("A"), longestActivity()}});
    expectClean({{"TFprof_11", "", "MODEL=1"}, {"TFprof_21", "", "MODEL=1"}, {"TFprof_31", "", "MODEL=1"}});
    data->rollbackSideDocuments();
}

TEST_F(Families, DeliveryNotesAndInvoicesFromADeliveryNote)
{
    realDeliveryNote(40);
    {
        // Without its picture (LOGO2.JPG) the delivery note leaves no empty frame for it.
        setSociete(QStringLiteral("MODEL=1"));
        auto form = createDocumentForm(QStringLiteral("TBLIV11"), *data);
        ASSERT_TRUE(form);
        // item() answers "<absent>" for an item that is not on the page, which tells a picture
        // left out from one drawn empty. Every page is looked at, not just the first.
        for (const Page &p : pages(*form))
            EXPECT_EQ(item(p, "PageHeaderBand2", "QRImage1"), "<absent>");
    }
    expectClean({{"TBLIV11", "", "MODEL=1"},
                 {"TBLIVTTC11", "", "MODEL=1"},
                 {"TBLIV31", "", "MODEL=3"},
                 {"TBLIV41", "", "MODEL=4"},
                 {"TBLIVQT11", "", "MODEL=1"},
                 {"TFBLV11", "", "MODEL=1"},
                 {"TFBLVTTC11", "", "MODEL=1"},
                 {"TFBLV31", "", "MODEL=3"},
                 {"TFBLV41", "", "MODEL=4"}});
    data->rollbackSideDocuments();
}

TEST_F(Families, PurchaseReceipts)
{
    realPurchase(60);
    expectClean({{"TFACH11", "", "MODEL=1"},
                 {"TFACH31", "", "MODEL=3"},
                 {"TFACH41", "", "MODEL=4"},
                 {"TBACH11", "", "MODEL=1"}});
}

TEST_F(Families, Invoices)
{
    realInvoice();
    expectClean({{"TFHT11", "", "MODEL=1, DT=1"},
                 {"TFHTR11", "", "MODEL=1"},
                 {"TFTTC11", "", "MODEL=1"},
                 {"TFHT31", "", "MODEL=3"},
                 {"TFHTR41", "", "MODEL=4"}});
}

TEST_F(Families, NotesAndTickets)
{
    realInvoice();
    // A price of five figures and a package count as the quantity rule writes them.
    exec(QStringLiteral("UPDATE ARTICLES SET QPC=48 WHERE ART_ID=11"));
    // Only the line with TRIE=1 changes. With 48 to a package, its 1000 units are 20 full packages
    // (960) and 40 loose units, hence the "20x(48)+40" expected below; changing QPC or QUANTITE
    // changes that text too.
    exec(QStringLiteral("UPDATE BONS_LIG SET PRIX=12345.67, QUANTITE=1000 WHERE BON_ID=:B AND TRIE=1"),
         {{QStringLiteral("B"), data->VENTES.fieldByName(QStringLiteral("BON_ID")).value()}});
    // The updates above went straight to the database, past the open datasets. The sale and its
    // lines are read again here, or the forms could print the values fetched earlier.
    data->VENTES.refreshRecord();
    data->VEN_LIG.refresh();
    {
        setSociete(QStringLiteral("MODEL=3"));
        auto form = createDocumentForm(QStringLiteral("TBVALR31"), *data);
        ASSERT_TRUE(form);
        const QStringList packages =
            texts(pages(*form).front(), QStringLiteral("QRSubDetail2"), QStringLiteral("CART"));
        // front() on an empty list is undefined, so a missing CART column stops the test here.
        ASSERT_FALSE(packages.isEmpty());
        EXPECT_EQ(packages.front(), QStringLiteral("20x(48)+40"));
    }
    expectClean({{"TBVAL_HT11", "", "MODEL=1"},
                 {"TBVAL31", "", "MODEL=3"},
                 {"TBVALR31", "", "MODEL=3"},
                 {"TBVALR41", "", "MODEL=4"},
                 {"TCAIS11", "", "MODEL=1"},
                 {"TCAISR5A1", "", "MODEL=1"},
                 {"TCAIS5B1", "", "MODEL=1"},
                 {"TCAISR5B1", "", "MODEL=1"},
                 {"TCAIS51", "QuickRep80A", "MODEL=1"},
                 {"TCAIS51", "QuickRep80B", "MODEL=1"}});
    realCounterSale();
    // The long name goes into the BCM field of the counter sale by SQL, so the record is read
    // again afterwards, before the receipts and tickets are laid out.
    exec(QStringLiteral("UPDATE BONS SET BCM=:N WHERE BON_ID=:B"),
         {{QStringLiteral("N"), QStringLiteral("EPICERIE BETA ET FILS - Alimentation générale de Médéa")},
          {QStringLiteral("B"), data->DETAILS.fieldByName(QStringLiteral("BON_ID")).value()}});
    data->DETAILS.refreshRecord();
    expectClean({{"TDet11", "QuickRep1", "MODEL=1"},
                 {"TDet11", "QuickRep80A", "MODEL=1"},
                 {"TDet11", "QuickRep80B", "MODEL=1"},
                 {"TDet31", "QuickRep2", "MODEL=3"},
                 {"TDet41", "QuickRep1", "MODEL=4"}});
}

TEST_F(Families, PaySlipAndWorkCertificate)
{
    gc::core::TData21 payroll(*data);
    // Text values carry their own quotes inside the settings string, numbers do not.
    setSociete(QStringLiteral("VILE='Blida', ANNEE=2026"));
    for (gc::db::Dataset *ds : {&payroll.EMPLOYERS, &payroll.PAIES_TAB, &payroll.PAIES, &payroll.PAIES_LIG})
        ds->open();
    gc::db::Dataset &e = payroll.EMPLOYERS;
    // The employee is posted first, then the month, then its pay line. Each step is asserted, so a
    // refused record ends the test before anything is printed.
    ASSERT_TRUE(e.insert());
    e.fieldByName(QStringLiteral("NOM")).setAsString(QStringLiteral("BENABDERRAHMANE MOHAMED EL AMINE"));
    e.fieldByName(QStringLiteral("LIEU")).setAsString(QStringLiteral("Sidi Bel Abbès, wilaya de Sidi Bel Abbès"));
    e.fieldByName(QStringLiteral("ADRESSE")).setAsString(longestAddress());
    e.fieldByName(QStringLiteral("NSS")).setAsString(QStringLiteral("85 1234 5678 90"));
    e.fieldByName(QStringLiteral("MAT")).setAsString(QStringLiteral("MAT-2026-0042"));
    e.fieldByName(QStringLiteral("FONCTION")).setAsString(QStringLiteral("Chef de dépôt"));
    e.fieldByName(QStringLiteral("SAL_BASE")).setAsMoney(gc::Money::fromInt(38651));
    ASSERT_TRUE(e.post());
    ASSERT_TRUE(payroll.PAIES.insert());
    payroll.PAIES.fieldByName(QStringLiteral("MOIS")).setAsInteger(3);
    payroll.PAIES.fieldByName(QStringLiteral("SAL_BASE")).setAsMoney(gc::Money::fromInt(38651));
    ASSERT_TRUE(payroll.PAIES.post());
    ASSERT_TRUE(payroll.PAIES_LIG.insert());
    payroll.PAIES_LIG.fieldByName(QStringLiteral("PAIE_ID")).setAsInteger(1);
    payroll.PAIES_LIG.fieldByName(QStringLiteral("TP")).setAsInteger(1);
    // The same 38651 stands as base salary of the employee and of the month and as base of the
    // line, so the three records agree.
    payroll.PAIES_LIG.fieldByName(QStringLiteral("BASE")).setAsMoney(gc::Money::fromInt(38651));
    ASSERT_TRUE(payroll.PAIES_LIG.post());
    // EMP_ID is read back from the posted record, and the filter narrows EMPLOYERS to that one
    // employee. Setting the filter text is not enough: setFiltered(true) puts it in force.
    e.setFilter(QStringLiteral("EMP_ID=%1").arg(e.fieldByName(QStringLiteral("EMP_ID")).asInteger()));
    e.setFiltered(true);
    TPaye1 pay(payroll);
    // The month must be the 3 written to MOIS above.
    ASSERT_TRUE(pay.setMonth(3));
    // Both layouts are checked in turn. They hold the address and the place of birth in different
    // bands, TitleBand1 in QuickRep2 and DetailBand1 in QuickRep1, so the band is chosen with the
    // report.
    for (gc::report::Report *r : {&pay.QuickRep2(), &pay.QuickRep1()}) {
        SCOPED_TRACE(r->name.toStdString());
        r->prepare();
        const std::vector<Page> &ps = r->run(gc::report::PassKind::Preview);
        expectClean(ps);
        // The place of birth and the address print whole.
        const char *band = r == &pay.QuickRep2() ? "TitleBand1" : "DetailBand1";
        // A long value may come back in several pieces. They are joined with spaces and flattened
        // before the comparison, so where the text wraps does not matter but a lost word does.
        EXPECT_EQ(flat(texts(ps.front(), QString::fromLatin1(band), QStringLiteral("ADRESSE")).join(u' ')),
                  longestAddress());
        EXPECT_EQ(flat(texts(ps.front(), QString::fromLatin1(band), QStringLiteral("LIEU")).join(u' ')),
                  QStringLiteral("Sidi Bel Abbès, wilaya de Sidi Bel Abbès"));
        keepPdf(*r, QStringLiteral("paie-") + r->name);
    }
}

TEST_F(Families, RollLabels)
{
    TBarres1 labels;
    ArticleLabel a;
    a.company = QStringLiteral("EPICERIE BETA ET FILS - Alimentation générale de Médéa");
    a.code = QStringLiteral("6130001234567");
    a.price = gc::Money::fromInt(12345);
    for (int format = 1; format <= 3; ++format)
        for (const QString &design : designations()) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(format).arg(design).toStdString());
            // Both designation fields get the same text, so whichever of them a format prints, it
            // prints the long one.
            a.design = a.design3 = design;
            labels.setArticle(a);
            gc::report::Report *r = labels.layout(format);
            r->prepare();
            const std::vector<Page> &ps = r->run(gc::report::PassKind::Preview);
            expectClean(ps);
            // One PDF is kept for each format, from the last designation, because the file name
            // holds only the format number.
            if (design == designations().back())
                keepPdf(*r, QStringLiteral("etiquette-%1").arg(format));
            // Nothing printed under the barcode but the price.
            for (const Page &p : ps)
                for (const PlacedText &t : placedTexts(p)) {
                    // The barcode item is numbered like its format, ARTBarre2 for format 2, and is
                    // looked up by that name among the items of the page. Any text whose ink meets
                    // its rectangle fails, except items whose name begins with PRIX.
                    const QString barcode = QStringLiteral("ARTBarre%1").arg(format);
                    for (const gc::report::BandRecord &b : p.bands)
                        for (const gc::report::ItemRecord &i : b.items)
                            if (i.name == barcode && !t.item.startsWith(QLatin1String("PRIX")))
                                EXPECT_FALSE(t.ink.intersects(i.rect))
                                    << t.item.toStdString() << " \"" << t.text.toStdString() << '"';
                }
        }
}

TEST_F(Families, CustomerNameAndAddressPrintWholeInsideTheirFrame)
{
    // This test does not write the name: it has to match the customer the fixture stores, just as
    // the address is compared with longestAddress().
    const QString name = QStringLiteral("EPICERIE BETA ET FILS - Alimentation générale de Médéa");
    const auto whole = [](const Page &p, const char *item) {
        return flat(
            RealDocumentsTest::texts(p, QStringLiteral("PageHeaderBand2"), QString::fromLatin1(item)).join(u' '));
    };
    // Checks the first page for the whole name and, when `address` is true, the whole address,
    // then all pages for overprinted or cut texts.
    const auto check = [&](DocumentForm &form, bool address) {
        const std::vector<Page> &ps = pages(form);
        ASSERT_FALSE(ps.empty());
        EXPECT_EQ(whole(ps.front(), "CLI_SOCIETE"), name);
        if (address)
            EXPECT_EQ(whole(ps.front(), "CLI_ADRESSE"), longestAddress());
        expectClean(ps);
    };
    realInvoice();
    const FormCase sales[] = {{"TFHT11", "", "MODEL=1"},
                              {"TFTTC11", "", "MODEL=1"},
                              {"TFHT31", "", "MODEL=3"},
                              {"TFHTR41", "", "MODEL=4"},
                              {"TBVAL_HT11", "", "MODEL=1"},
                              {"TCAIS11", "", "MODEL=1"},
                              {"TCAIS51", "QuickRep80A", "MODEL=1"},
                              {"TCAIS51", "QuickRep80B", "MODEL=1"}};
    for (const FormCase &c : sales) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form, c.report).toStdString());
        setSociete(QString::fromLatin1(c.settings));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
        ASSERT_TRUE(form);
        // QByteArray compares the characters, where two `const char *` would compare as pointers.
        // The address is asked of every form here but TCAIS51, for which only the name is
        // compared.
        check(*form, QByteArray(c.form) != "TCAIS51");
    }
    realDeliveryNote(3);
    for (const char *f : {"TBLIV11", "TFBLV11"}) {
        SCOPED_TRACE(f);
        setSociete(QStringLiteral("MODEL=1"));
        auto form = createDocumentForm(QString::fromLatin1(f), *data);
        check(*form, true);
    }
    // The delivery note is rolled back before the quote is written, so the two side documents are
    // not pending together.
    data->rollbackSideDocuments();
    realSideDocument(data->DEVIS, data->DEVIS_LIG, 3);
    // The quote sets no MODEL of its own: the last setSociete() call is the "MODEL=1" of the loop
    // above.
    auto quote = createDocumentForm(QStringLiteral("TFProf11"), *data);
    check(*quote, true);
    data->rollbackSideDocuments();
}
