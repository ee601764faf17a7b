// Real documents on every main form, read from their laid-out pages: no text of the lines is
// printed over another text of the page (the next line, a neighbouring column, the header or the
// footer), and every page closes its table of lines.
#include "printing/frame/documentform.h"
#include "tests/platform/report/layoutcheck.h"
#include "tests/printing/realdocuments.h"


using namespace gc::test;
using namespace gc::printing;
using gc::report::Page;

namespace {

// Every test loads one real document into the shared data, then lays out form after form from it,
// changing only the company settings between two prints.
class Overprints : public RealDocumentsTest {
protected:
    // The forms of a document, each on the settings it is printed with.
    struct FormCase {
        // Bare pointers: whatever text they point to has to live until expectClean returns.
        const char *form, *report, *settings;
    };
    // Prints whatever document was loaded last, so the caller loads one first. minPages is the
    // floor for every case of the list. A failed ASSERT leaves this helper only: the remaining
    // cases are skipped, but the calling test goes on.
    void expectClean(const std::vector<FormCase> &cases, size_t minPages)
    {
        for (const FormCase &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.form, c.report, c.settings).toStdString());
            // The settings go in before the form is created, as in the other tests here, so that
            // the form is built and laid out under its own case's model.
            setSociete(QString::fromLatin1(c.settings));
            auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
            ASSERT_TRUE(form);
            const std::vector<Page> &ps = pages(*form);
            ASSERT_GE(ps.size(), minPages);
            // Counted over the whole document, not page by page: a page without lines is accepted,
            // but a print with no line at all would pass the overlap check for nothing.
            int lines = 0;
            for (const Page &p : ps) {
                const QStringList found = overprints(p);
                EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
                lines += int(p.bandsNamed(QStringLiteral("QRSubDetail2")).size());
            }
            EXPECT_GT(lines, 0);
        }
    }
};

} // namespace

TEST_F(Overprints, InvoicesAndCreditNotesOfEveryModel)
{
    // The same form comes back under several settings, because a layout that is clean under one
    // may collide under another.
    const std::vector<FormCase> forms = {
        {"TFHT11", "", "MODEL=1, DT=0"},   {"TFHT11", "", "MODEL=1, DT=1"},
        {"TFHT11", "", "MODEL=2, DT=0"},   {"TFHTR11", "", "MODEL=1, DT=1, FAX_2='1'"},
        {"TFHTR11", "", "MODEL=2"},        {"TFTTC11", "", "MODEL=1, DT=3"},
        {"TFTTCR11", "", "MODEL=1, DT=1"}, {"TFHT31", "", "MODEL=3"},
        {"TFHTR31", "", "MODEL=3"},        {"TFHT41", "", "MODEL=4"},
        {"TFHTR41", "", "MODEL=4"},        {"TFHT11", "", "MODEL=1, PRM=1"},
    };
    // The list runs twice, first on the invoice and then on the credit note that is loaded after
    // it.
    realInvoice();
    expectClean(forms, 2);
    realCreditNote();
    expectClean(forms, 2);
}

TEST_F(Overprints, DeliveryAndCounterNotesAndTickets)
{
    realInvoice();
    // One page is enough here, since the list holds roll tickets, which put all their lines on a
    // single strip; asking for two would fail them. The last two cases are two reports of the same
    // form.
    expectClean({{"TBVAL_HT11", "", "MODEL=1"},
                 {"TBVAL_HTR11", "", "MODEL=1"},
                 {"TBVAL_TVA11", "", "MODEL=1"},
                 {"TBVAL31", "", "MODEL=3"},
                 {"TBVALR41", "", "MODEL=4"},
                 {"TBVAL421", "", "MODEL=4"},
                 {"TBQS11", "", "MODEL=1"},
                 {"TBQT11", "", "MODEL=1"},
                 {"TBQT31", "", "MODEL=3"},
                 {"TCAIS11", "", "MODEL=1, DT=1"},
                 {"TCAISR11", "", "MODEL=2"},
                 {"TCAIS5A1", "", "MODEL=1"},
                 {"TCAISR5B1", "", "MODEL=1"},
                 {"TCBcm11", "", "MODEL=1"},
                 {"TCAIS51", "QuickRep80A", "MODEL=1"},
                 {"TCAIS51", "QuickRep80B", "MODEL=1"}},
                1);
    // A new counter sale is made for each mode, and both modes go through the same six reports.
    for (const char *mode : {"H", "T"}) {
        SCOPED_TRACE(mode);
        const QString fact = QStringLiteral(", FACT='%1'").arg(QString::fromLatin1(mode));
        realCounterSale();
        // With mode H, m1 reads MODEL=1, FACT='H'. The arrays are named variables because the
        // cases below keep only pointers into them.
        const QByteArray m1 = (QStringLiteral("MODEL=1") + fact).toLatin1(),
                         m3 = (QStringLiteral("MODEL=3") + fact).toLatin1(),
                         m4 = (QStringLiteral("MODEL=4") + fact).toLatin1();
        expectClean({{"TDet11", "QuickRep1", m1.constData()},
                     {"TDet11", "QuickRep80A", m1.constData()},
                     {"TDet11", "QuickRep80B", m1.constData()},
                     {"TDet31", "QuickRep1", m3.constData()},
                     {"TDet31", "QuickRep2", m3.constData()},
                     {"TDet41", "QuickRep1", m4.constData()}},
                    1);
    }
}

TEST_F(Overprints, TheFortyFiveLineInvoiceClosesEveryPage)
{
    setSociete(QStringLiteral("MODEL=1, DT=0"));
    realInvoice();
    auto form = createDocumentForm(QStringLiteral("TFHT11"), *data);
    ASSERT_TRUE(form);
    const std::vector<Page> &ps = pages(*form);
    ASSERT_GE(ps.size(), 2u);
    for (const Page &p : ps) {
        SCOPED_TRACE(p.number);
        const auto rows = p.bandsNamed(QStringLiteral("QRSubDetail2"));
        // Fatal, because rows.back() on an empty list is undefined.
        ASSERT_FALSE(rows.empty());
        const QRectF &r = rows.back()->rect;
        bool ruled = false;
        // A closing rule is a line whose two ends both lie on the bottom of the last row, within
        // 0.01, and which covers the row's full width. For a row from 10 to 700, a line from 10 to
        // 700 counts and one that stops at 699 does not. Column separators fail the test on y, as
        // their ends differ in height. The line must run from left to right, since x1 is compared
        // with the left edge.
        for (const gc::report::DrawOp &op : p.ops)
            ruled = ruled
                    || (op.kind == gc::report::DrawOp::Line && qAbs(op.line().y1() - r.bottom()) < 0.01
                        && qAbs(op.line().y2() - r.bottom()) < 0.01 && op.line().x1() <= r.left() + 0.01
                        && op.line().x2() >= r.right() - 0.01);
        EXPECT_TRUE(ruled);
    }
    // Its PDF, kept in the folder GC_TEST_PRINTS names (facture-45-lignes.pdf), to be looked at.
    const QStringList text = pdfPages(*form, QStringLiteral("facture-45-lignes"));
    // The text is read back with pdftotext, so the page counts are compared only where that tool
    // is installed.
    if (reporttest::hasTool("pdftotext"))
        EXPECT_EQ(text.size(), qsizetype(ps.size()));
}

// The payment receipts of every model with the longest party name and address a card holds: the
// name wraps before the date beside it, the address under it, and neither runs into another text,
// leaves its box or is cut short.
TEST_F(Overprints, PaymentReceiptsHoldTheLongestPartyNameAndAddressWhole)
{
    const QString name = QStringLiteral("ETABLISSEMENTS MOHAMMED WAHRANI ET FRERES - GROS ET DEMIGROS");
    const QString address =
        QStringLiteral("Cité des 1200 logements, bâtiment C, escalier 4, appartement 17, lotissement El Wouroud, lot"
                       " n° 112, commune de Boudouaou Centre, daïra de Boudouaou, wilaya de Boumerdès, code postal"
                       " 35040, face au grand marché couvert B");
    // These lengths guard the fixture: a shortened text would still print well but would no longer
    // test the longest case.
    ASSERT_EQ(name.size(), 60);
    ASSERT_EQ(address.size(), 220);
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE=:S, ADRESSE=:A WHERE TIERE_ID=5"),
         {{QStringLiteral("S"), name}, {QStringLiteral("A"), address}});
    exec(QStringLiteral("UPDATE SOCIETE SET ACTIVITE=:A"), {{QStringLiteral("A"), longestActivity()}});
    // The UPDATE went straight to the table, so the dataset is read again to show the new
    // activity.
    data->SOCIETE.refresh();
    row(2, 1, QDate::currentDate(), "10:00", "0", "0", "12345.67");
    // A fatal failure inside the helper would only end the helper; this wrapper ends the test too,
    // before receipts are printed without their payment.
    ASSERT_NO_FATAL_FAILURE(showLatestPayment());
    // The balance adds its own texts to the receipt, which leaves less free room around the name
    // and address.
    data->PrintBalance = true;
    const struct {
        const char *form;
        int model;
    } cases[] = {{"TB_VERS11", 1}, {"TB_VERS31", 3}, {"TB_VERS41", 4}, {"TB_VERS51", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1, NOM_2='COMPTOIR ALPHA', TEL_2='0550 12 34 56'").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        const std::vector<Page> &ps = pages(*form);
        // Exactly one page, so the checks on the front page cover the whole receipt.
        ASSERT_EQ(ps.size(), 1u);
        const Page &p = ps.front();
        // Both lists are joined so that one expectation reports collisions and cut texts together.
        const QStringList over = overprintsAnywhere(p, 0.0) + cutTexts(p);
        EXPECT_TRUE(over.isEmpty()) << over.join(u'\n').toStdString();
        // Each text whole, over as many lines as it takes, none ending cut with "…".
        for (const auto &[item, whole] :
             {std::pair {QStringLiteral("TIERS_SOCIETE"), name}, std::pair {QStringLiteral("TIERS_ADRESSE"), address},
              std::pair {QStringLiteral("ACTIVITE"), longestActivity()}}) {
            if (item == QLatin1String("ACTIVITE") && c.model != 5)
                continue; // the letterheads' own lines are checked with the letterheads
            // A wrapped text is drawn as several pieces under one item name. They are joined with
            // a space in drawing order, then whitespace is evened out on both sides, so the place
            // of the line breaks does not matter, while a missing, repeated or swapped line fails.
            QStringList drawn;
            for (const PlacedText &t : placedTexts(p))
                if (t.item == item)
                    drawn << t.text;
            EXPECT_EQ(drawn.join(u' ').simplified(), whole.simplified()) << item.toStdString();
        }
        keepPdf(form->QuickRep1(), QStringLiteral("recu-long-%1").arg(QLatin1String(c.form)));
    }
}
