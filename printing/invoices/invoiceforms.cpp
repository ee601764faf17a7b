/*
 * Describes eight invoice forms as data, each name leading to a DocumentFormSpec with its columns,
 * totals and layout settings. build starts from a shared base, model1 or grossInvoice for names
 * ending in 11 and invoice34 for those ending in 31 or 41, and adds what is particular to the
 * form. Many columns carry conditions on company settings, because TPrnDlg21 sends every model
 * other than 3 and 4 to the same 11 forms. registerInvoiceForms ties the same names to the form
 * classes.
 */
#include "printing/invoices/invoiceforms.h"

#include "core/schema/columns.h"
#include "platform/report/pagesetup.h"
#include "printing/frame/formparts.h"

namespace gc::printing {

using namespace parts;

namespace {

// The reference column of the discount invoices of model 1: "Refer." on model 2, the lot when
// FAX_2 holds "1" on model 1; hidden otherwise.
Column referenceColumn(bool refOrBarcode)
{
    // Conditions inside one inner list must all hold, while either accepts any of the lists: model
    // 2 shows the column whatever FAX_2 holds, model 1 only when FAX_2 is "1".
    Column c =
        col("REF", "Refer.", tbl::Articles::Refer, 70, {},
            either({{company(CompanySetting::MODEL, Test::Eq, "2")},
                    {company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::FAX_2, Test::Eq, "1")}}));
    // Repeats the model 1 half of the visibility test, so whenever model 1 shows this column its
    // lot alternative applies. The two tests have to change together.
    c.alternatives.push_back(
        alt(when({company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::FAX_2, Test::Eq, "1")}),
            "N° Lot", "A_LOT"));
    // Only TFTTCR11 asks for this alternative. It is added last, which lets that form insert its
    // own one ahead of it.
    if (refOrBarcode)
        c.alternatives.push_back(
            alt(when({company(CompanySetting::ETS, Test::Eq, "BARRES")}), "Refer.", tbl::Articles::Barres));
    return c;
}

// "D.D.P" and "PPA" of the discount invoices: model 1 with DT 1, and models other than 1 and 2.
When discountOptional()
{
    // Stricter than the DT test of TFHT11: on model 1 with DT 2, TFHT11 shows D.D.P and PPA while
    // the discount invoices hide them. Model 2 never shows them here, and model 5 does whatever DT
    // holds.
    return either({{company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Eq, "1")},
                   {company(CompanySetting::MODEL, Test::Ne, "1"), company(CompanySetting::MODEL, Test::Ne, "2")}});
}

// Base of the four forms ending in 11. It sets no columns and no totals, so each caller has to
// supply both.
DocumentFormSpec model1(const char *name)
{
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.title = QStringLiteral("FACTURE");
    s.creditTitle = QStringLiteral("AVOIR");
    s.letterhead = Letterhead::Company;
    s.headerHeight = 360;
    s.footerHeight = 183;
    s.fill = FillRule::PageCount;
    s.record = {QStringLiteral("FACT"), QString::fromLatin1(tbl::Bons::Nbl), 3, false};
    return s;
}

// A model 1 invoice on gross amounts: the leading columns, then rate, quantity, unit, price and
// gross amount; the running sum on the gross amount and the VAT table under the totals.
DocumentFormSpec grossInvoice(const char *name, std::vector<Column> leading)
{
    DocumentFormSpec s = model1(name);
    s.columns = std::move(leading);
    // The elements of a braced list are const, so the loop takes each Column by value and can then
    // move that copy into the spec. The order of the list is the order in which the columns follow
    // the leading ones.
    for (Column c :
         {col("TVA", "Tva", tbl::BonsLig::Tva, 35), col("QT", "QT", tbl::BonsLig::Quantite, 55, QStringLiteral("0.00")),
          col("UNIT", "Unit", tbl::Articles::Unit, 45), col("PRIX", "Prix.Unit", tbl::BonsLig::Prix, 85, Amount),
          col("MONT", "Montant", "MONT_HT_BRUT", 100, Amount)})
        s.columns.push_back(std::move(c));
    s.runningSumField = QStringLiteral("MONT_HT_BRUT");
    s.totalsFrame = {{When {}, 174}};
    s.vatTable = true;
    s.vatFrameGrows = true;
    return s;
}

// Base of the model 3 and 4 invoices. The name and the flag must agree; build derives both from
// the same suffix test.
DocumentFormSpec invoice34(const char *name, bool model3)
{
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.title = QStringLiteral("FACTURE");
    s.creditTitle = QStringLiteral("AVOIR");
    model34(s, model3);
    s.vatTable = true;
    return s;
}

// Names are compared exactly and each branch returns a new spec by value, so a change to one
// result cannot reach another. An unknown name ends in a ReportError instead of an empty form.
DocumentFormSpec build(const QString &n)
{
    // Used by TFHT11 alone, where any DT above 0 shows the lot, D.D.P and PPA columns together.
    const When lotColumns = when({company(CompanySetting::DT, Test::Gt, "0")});

    if (n == QLatin1String("TFHT11")) {
        DocumentFormSpec s = grossInvoice(
            "TFHT11",
            {col("NUM", "n°", "#", 30),
             col("REF", "Refer.", tbl::Articles::Refer, 100, {}, when({company(CompanySetting::MODEL, Test::Eq, "2")})),
             col("DESIGN", "Designation", "DESIGN", 0), col("LOT", "N° Lot", "A_LOT", 75, {}, lotColumns),
             col("DDP", "D.D.P", "A_DDP", 72, QStringLiteral("dd/mm/yyyy"), lotColumns),
             col("PPA", "PPA", "A_PPA", 70, Amount, lotColumns)});
        s.totals = {row("Montant H.T Brut :", tbl::Bons::MontHtBrut),
                    row("Remise :", "REMISE", "ESC2"),
                    row("Montant   H.T", "MONT_HT"),
                    row("Montant   T.V.A  ", "MONT_TVA2"),
                    stampRow(),
                    row("Montant   T.T.C", "MONT_TT0"),
                    row("remise sur paiement :", tbl::Bons::Escttc),
                    row("NET à payer :", "MONT_TTC")};
        return s;
    }
    if (n == QLatin1String("TFHTR11")) {
        DocumentFormSpec s = grossInvoice(
            "TFHTR11", {col("NUM", "n°", "#", 30), referenceColumn(false), col("DESIGN", "Designation", "DESIGN", 0),
                        col("DDP", "D.D.P", "A_DDP", 72, QStringLiteral("dd/mm/yyyy"), discountOptional()),
                        col("PPA", "PPA", "A_PPA", 70, Amount, discountOptional())});
        s.totals = {row("Montant H.T Brut :", tbl::Bons::MontHtBrut),
                    row("Remise :", "REMISE", "ESC2"),
                    row("Montant H.T :", "MONT_HT"),
                    row("Montant   T.V.A :", "MONT_TVA2"),
                    stampRow(),
                    row("Montant   T.T.C :", "MONT_TT0"),
                    row("Remise sur paiement :", tbl::Bons::Escttc),
                    row("Net à Payer :", "MONT_TTC")};
        s.carriedFrame = 174;
        return s;
    }
    if (n == QLatin1String("TFTTC11")) {
        DocumentFormSpec s = model1("TFTTC11");
        s.columns = ttcColumns("A_LOT", "A_DDP", "A_PPA");
        // TFTTCR11 calls the same helper for its totals but lists its own columns, so a change to
        // ttcTotals reaches both forms.
        ttcTotals(s);
        return s;
    }
    if (n == QLatin1String("TFTTCR11")) {
        DocumentFormSpec s = model1("TFTTCR11");
        Column ref = referenceColumn(true);
        // referenceColumn has always added the lot alternative, so begin() + 1 is a valid
        // position. The REFER alternative thus lands before the BARRES one, which was added last.
        ref.alternatives.insert(
            ref.alternatives.begin() + 1,
            alt(when({company(CompanySetting::ETS, Test::Eq, "REFER")}), "Refer.", tbl::Articles::Refer));
        s.columns = {col("NUM", "n°", "#", 30),
                     ref,
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("DDP", "D.D.P", "A_DDP", 72, QStringLiteral("dd/mm/yyyy"), discountOptional()),
                     col("PPA", "PPA", "A_PPA", 70, Amount, discountOptional()),
                     col("UNIT", "Unt", tbl::Articles::Unit, 45),
                     col("QT", "QT", tbl::BonsLig::Quantite, 55, QStringLiteral("0.00")),
                     col("PRIX", "Prix.Unit", "PRIX_TTC", 85, Amount),
                     col("PRIX_RMS", "P.Remisé", "PRIX_NET_TTC", 85),
                     col("MONT", "Montant T.T.C", "Mont_TTC", 100, Amount)};
        ttcTotals(s);
        return s;
    }
    // The names ending in 11 have all returned by now; what remains is a 31 or 41 name, or an
    // unknown one that falls through to the throw.
    const bool model3 = n.endsWith(QLatin1String("31"));
    if (n == QLatin1String("TFHT31") || n == QLatin1String("TFHT41")) {
        DocumentFormSpec s = invoice34(model3 ? "TFHT31" : "TFHT41", model3);
        s.columns = body34();
        s.totals = totals34();
        return s;
    }
    if (n == QLatin1String("TFHTR31") || n == QLatin1String("TFHTR41")) {
        DocumentFormSpec s = invoice34(model3 ? "TFHTR31" : "TFHTR41", model3);
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("TVA", "Tva", tbl::BonsLig::Tva, 35),
                     col("UNIT", "Unit", tbl::Articles::Unit, 45),
                     col("QT", "Quantité", tbl::BonsLig::Quantite, 60, QStringLiteral("0.00")),
                     col("PRIX", "Prix.Unit", tbl::BonsLig::Prix, 80, Amount),
                     col("RMS", "R%", "Remise", 40, QStringLiteral("0.00")),
                     col("PRIX_HT", "P.Remisé", "PRIX_NET_HT", 80),
                     col("MONT", "Montant", "MONT_HT", 100, LineAmount)};
        // The lines' own discounts, then the document's: the gross less the first is the lines' sum.
        s.totals = {row("Montant H.T Brut :", tbl::Bons::MontHtBrut), row("Remise :", tbl::Bons::MontRemise),
                    row("Remise Globale :", tbl::Bons::MontEscom)};
        // Totals are appended in sequence, so the H.T row of model 4 has to be added here to stand
        // between the global discount and the VAT; model 3 goes straight from one to the other.
        if (!model3)
            s.totals.push_back(row("Montant   H.T", "MONT_HT"));
        s.totals.push_back(row("Montant   T.V.A  ", "MONT_TVA2"));
        s.totals.push_back(stampRow());
        paymentDiscountAndNet(s.totals, "Montant   T.T.C", "Net à Payer :");
        s.fillerColumnRules = !model3;
        return s;
    }
    throw report::ReportError(QStringLiteral("Formulaire inconnu : %1").arg(n));
}

} // namespace

// Builds a new spec on each call and lets the ReportError for an unknown name pass to the caller.
DocumentFormSpec invoiceSpec(const QString &className) { return build(className); }

// The names must match those returned by formFor and quickKeyForms in TPrnDlg21 and those tested
// in build; renaming a form means changing all of them. The factories capture nothing and receive
// the data module when a form is made, so registration itself needs none.
void registerInvoiceForms()
{
    registerDocumentForm(QStringLiteral("TFHT11"), [](core::TData1 &d) { return std::make_unique<TFHT11>(d); });
    registerDocumentForm(QStringLiteral("TFHTR11"), [](core::TData1 &d) { return std::make_unique<TFHTR11>(d); });
    registerDocumentForm(QStringLiteral("TFTTC11"), [](core::TData1 &d) { return std::make_unique<TFTTC11>(d); });
    registerDocumentForm(QStringLiteral("TFTTCR11"), [](core::TData1 &d) { return std::make_unique<TFTTCR11>(d); });
    registerDocumentForm(QStringLiteral("TFHT31"), [](core::TData1 &d) { return std::make_unique<TFHT31>(d); });
    registerDocumentForm(QStringLiteral("TFHTR31"), [](core::TData1 &d) { return std::make_unique<TFHTR31>(d); });
    registerDocumentForm(QStringLiteral("TFHT41"), [](core::TData1 &d) { return std::make_unique<TFHT41>(d); });
    registerDocumentForm(QStringLiteral("TFHTR41"), [](core::TData1 &d) { return std::make_unique<TFHTR41>(d); });
}

} // namespace gc::printing
