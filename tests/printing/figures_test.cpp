// The figures of the printed documents over real documents: the printed line amounts add up to
// the printed totals on every page and overall, the VAT rows to the VAT total, and the words spell
// the printed total.
#include "core/amountwords.h"
#include "printing/invoiceforms.h"
#include "tests/printing/realdocuments.h"

using namespace gc::test;
using namespace gc::printing;
using gc::report::Page;

namespace {

class Figures : public RealDocumentsTest {};

} // namespace

TEST_F(Figures, TheRealInvoiceRunsOverTwoPagesWithLongDesignationsAtThreeRates)
{
    for (const QString &d : designations())
        EXPECT_TRUE(d.size() >= 65 && d.size() <= 80) << d.size();
    const int id = realInvoice();
    EXPECT_EQ(data->VEN_LIG.recordCount(), 45);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(DISTINCT TVA) FROM BONS_LIG WHERE BON_ID=%1").arg(id)), "3");
    EXPECT_FALSE(amount(data->VENTES, "TIMBRE").isZero());
    EXPECT_EQ(amount(data->VENTES, "ESCTTC"), money("25"));
    TFHT11 form(*data);
    EXPECT_EQ(pages(form).size(), 2u);
}
