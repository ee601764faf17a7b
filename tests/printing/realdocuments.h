#pragma once
// Documents as a shop really writes them, for the printed-form tests: a 45-line invoice over two
// pages with designations of 65 to 80 characters (accented and Arabic), quantities such as 2.5 and
// 0.75, lines at 0, 9 and 19 % with line discounts, a payment discount and the stamp duty; the
// same lines as a credit note; a counter sale printed in either invoicing mode ("H" or "T").
// And the means to read a printed form back: its PDF text page by page, the amounts printed in
// it, and the texts of the laid-out pages.

#include "tests/printing/notesfixture.h"

#include <QStringList>
#include <vector>

namespace gc::test {

class RealDocumentsTest : public NotesTest {
protected:
    void SetUp() override;

    // Articles 11 to 16: one long designation each, at 19, 9, 0, 19, 9 and 0 %.
    static const std::vector<QString> &designations();
    static int articleRate(int article);
    // The 45 lines of the two-page invoice (some with a designation of their own).
    static std::vector<Line> realLines();

    // The 45-line sale of customer 5, paid in cash (so with stamp duty) with a payment discount of
    // 25.00, confirmed and selected as the print dialog does; `av` -1 makes it a credit note.
    int realInvoice(int av = 1);
    int realCreditNote() { return realInvoice(-1); }
    // A counter sale of 7 lines (2.5, 0.75..., 0/9/19 %, line discounts) paid in cash, to the name
    // "CLIENT DE PASSAGE", selected as the counter-sale list does; FACT of the company chooses the
    // invoicing mode of its prints.
    int realCounterSale();
    // A confirmed purchase from supplier 8 ("FOURNISSEUR GAMMA") of the first `n` real lines (45
    // and on: the lines again), paid in cash, selected as the purchase print dialog does.
    int realPurchase(int n);
    // A delivery note of customer 5 with the first `n` real lines, entered through its datasets
    // and left pending in the side transaction, as the delivery-note screen prints it.
    void realDeliveryNote(int n) { realSideDocument(data->BLV, data->BLV_LIG, n); }
    // The same on any side document (delivery note, order, quote) of the data module.
    void realSideDocument(gc::db::Dataset &header, gc::db::Dataset &lines, int n);

    // The longest values the shop's records hold: the company's activity line of 87 characters,
    // customer 5's address of 143 (its name already has 53).
    static QString longestActivity();
    static QString longestAddress();
    void longestValues();

    // ---- Reading a printed form back ----

    // Renders `form` to <name>.pdf in the installation folder and returns the text of each page
    // (pdftotext -layout). Empty when pdftotext is missing.
    QStringList pdfPages(printing::DocumentForm &form, const QString &name);
    // A copy of what `report` prints as <name>.pdf in the folder GC_TEST_PRINTS names, to look at
    // it afterwards; nothing without that folder.
    static void keepPdf(report::Report &report, const QString &name);
    // The amounts of a text, as the forms print them ("1,234.56", "-12.00", "842.66 DA").
    static std::vector<gc::Money> amountsIn(const QString &text);
    // An amount as printed, grouping commas or spaces allowed; nullopt when it is not one.
    static std::optional<gc::Money> printedAmount(const QString &text);
    // The texts of every item `item` printed in bands `band` of a laid-out page, in page order.
    static QStringList texts(const report::Page &page, const QString &band, const QString &item);
    // Their sum read as printed amounts (an empty or unreadable text counts as a failure).
    static gc::Money sumOf(const QStringList &printed);
};

} // namespace gc::test
