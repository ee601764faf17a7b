// Long real documents over their pages: the pages follow the rows as their designations wrap, every
// page but the last ends with the running total of the lines printed so far, the last alone holds
// the totals block; a ticket on a roll is one strip as long as the rows it draws.
#include "printing/frame/documentform.h"
#include "printing/notes/counterforms.h"
#include "tests/printing/realdocuments.h"

using namespace gc::test;
using namespace gc::printing;
using gc::report::Page;

namespace {

class Pagination : public RealDocumentsTest {
protected:
    struct Case {
        const char *form, *settings;
        int lines;
        size_t minPages;             // more than the count of lines a page the old rule reckoned
        const char *lastPageOnly[3]; // items of the footer's totals block
        const char *closing;         // a caption of that block as the PDF reads it
    };
    // The pages of `form` read from its layout and from its PDF: the totals on the last page only,
    // "Total à Reporter" with the sum of the amounts printed so far on the others, "Report" with
    // the same sum at the top of the next page.
    void expectCarriedToTheLastPage(DocumentForm &form, const Case &c)
    {
        const std::vector<Page> ps = pages(form);
        ASSERT_GE(ps.size(), c.minPages);
        gc::Money carried;
        int rows = 0;
        for (const Page &p : ps) {
            SCOPED_TRACE(p.number);
            const bool last = p.number == int(ps.size());
            if (p.number > 1)
                EXPECT_EQ(printedAmount(item(p, "PageHeaderBand2", "REPORT_SUM")), carried);
            carried += sumOf(texts(p, "QRSubDetail2", "MONT"));
            rows += int(p.bandsNamed(QStringLiteral("QRSubDetail2")).size());
            for (const char *name : c.lastPageOnly)
                if (name)
                    EXPECT_EQ(item(p, "PageFooterBand1", name) != "<absent>", last) << name;
            EXPECT_EQ(item(p, "PageFooterBand1", "CARRIED_L") != "<absent>", !last);
            if (!last)
                EXPECT_EQ(printedAmount(item(p, "PageFooterBand1", "CARRIED_SUM")), carried);
        }
        EXPECT_EQ(rows, c.lines);
        // The same read from the PDF.
        const QStringList text = pdfPages(form, QStringLiteral("%1-%2-lignes").arg(c.form).arg(c.lines));
        if (text.isEmpty())
            return;
        ASSERT_EQ(text.size(), qsizetype(ps.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool last = i + 1 == text.size();
            EXPECT_EQ(text[i].contains(QString::fromUtf8(c.closing)), last) << "page " << i + 1;
            EXPECT_EQ(text[i].contains(QStringLiteral("Total à Reporter")), !last) << "page " << i + 1;
        }
    }
};

} // namespace

TEST_F(Pagination, LongPurchaseReceiptAndDeliveryNotesCarryTheirTotalsToTheLastPageOnly)
{
    const Case purchase {"TFACH11", "MODEL=1", 60, 3, {"MONT_NET_L", "MONT_HT_BRUT_L", "MONT_TVA2_L"}, "Net à Payer"};
    setSociete(QString::fromLatin1(purchase.settings));
    realPurchase(purchase.lines);
    {
        auto form = createDocumentForm(QString::fromLatin1(purchase.form), *data);
        ASSERT_TRUE(form);
        SCOPED_TRACE(purchase.form);
        expectCarriedToTheLastPage(*form, purchase);
    }
    const Case notes[] = {
        {"TBLIV11", "MODEL=1", 40, 3, {"MONT_TTC_L", "VAT_FRAME", "WORDS"}, "Arrêtée la présente"},
        {"TBLIVTTC11", "MODEL=1", 40, 2, {"MONT_HT_NET_L", "MONT_HT_BRUT_L", nullptr}, "Montant BRUT"},
    };
    realDeliveryNote(40);
    for (const Case &c : notes) {
        SCOPED_TRACE(c.form);
        setSociete(QString::fromLatin1(c.settings));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        expectCarriedToTheLastPage(*form, c);
    }
}

TEST_F(Pagination, ShortTicketIsOneStripAsLongAsTheRowsItDraws)
{
    setSociete(QStringLiteral("MODEL=1"));
    realInvoice();
    auto form = createDocumentForm(QStringLiteral("TCAIS51"), *data, QStringLiteral("QuickRep80B"));
    ASSERT_TRUE(form);
    const std::vector<Page> ps = pages(*form);
    ASSERT_EQ(ps.size(), 1u);
    const Page &p = ps.front();
    EXPECT_EQ(p.bandsNamed(QStringLiteral("QRSubDetail2")).size(), 45u);
    const auto summary = p.bandsNamed(QStringLiteral("SummaryBand1"));
    ASSERT_EQ(summary.size(), 1u);
    // The totals close the strip: no more than a few millimetres of paper under them.
    const double under = p.sizePx.height() - summary.front()->rect.bottom();
    EXPECT_GE(under, 0);
    EXPECT_LT(under, 60);
    const QStringList text = pdfPages(*form, QStringLiteral("ticket-B-45-lignes"));
    if (!text.isEmpty()) {
        EXPECT_EQ(text.size(), 1);
        EXPECT_TRUE(text.front().contains(QStringLiteral("NET A PAYER")));
    }
}
