#include "printing/purchases/purchaseforms.h"

#include "core/schema/columns.h"
#include "printing/frame/formparts.h"

namespace gc::printing {

using namespace parts;

namespace {

// What every purchase receipt shares: the purchase, its supplier, its numbers.
DocumentFormSpec receipt(const char *name)
{
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.documentData = QStringLiteral("ACHATS");
    s.linesData = QStringLiteral("ACH_LIG");
    s.title = QStringLiteral("BON DE RECEPTION");
    s.creditTitle = QStringLiteral("AVOIR SUR ACHAT");
    s.numberField.clear();
    s.documentRows = {hrow("N° Ordre", tbl::Bons::BonNum, "0000"), hrow("N° Origin", tbl::Bons::NFAchat)};
    s.orderReference = false;
    s.partyRows = {hrow("Fournisseur :", tbl::Tiers::Societe), hrow("Adresse :", tbl::Tiers::Adresse)};
    fittedParty(s);
    s.words = false;
    s.pageNumbers = false;
    s.fill = FillRule::None;
    s.modeCaption = QStringLiteral("Mode Regl");
    s.pieceCaption = QStringLiteral("N° Pièce");
    return s;
}

// The totals of the valued receipts: a purchase on credit (payment mode 1) has neither stamp
// duty nor net to pay.
void valued(DocumentFormSpec &s)
{
    const When paid = when({document(tbl::Bons::RegId, Test::Ne, "1")});
    s.runningSumField = QStringLiteral("MONT_HT");
    s.runningSumMask = Amount;
    // One amount format; the amount with taxes before the stamp duty, so that the rows add up as read.
    s.totalsMask = Amount;
    // The lines' own discounts and the document's discount each on a row, so that the gross less
    // the first is the lines' sum and less both the amount before tax.
    s.totals = {
        row("H.T BRUTE :", tbl::Bons::MontHtBrut),
        row("Remise lignes", tbl::Bons::MontRemise, "", when({document(tbl::Bons::MontRemise, Test::NotZero)})),
        row("Remise Globale", tbl::Bons::MontEscom, "ESC2", when({document(tbl::Bons::MontEscom, Test::NotZero)})),
        row("Total HT :", "MONT_HT"),
        row("Montant   T.V.A", "MONT_TVA2"),
        row("Montant   T.T.C", "MONT_TTC_HT"),
        row("Timbre ({taux})", tbl::Bons::Timbre, "",
            when({document(tbl::Bons::RegId, Test::Ne, "1"), document(tbl::Bons::Timbre, Test::NotZero)})),
        row("Net à Payer", "MONT_NET", "", paid)};
    s.totalsFrame = {{when({document(tbl::Bons::RegId, Test::Eq, "1")}), 68}, {When {}, 123}};
    s.carriedFrame = 67;
}

std::vector<Column> receiptColumns(bool withReference, bool withValues)
{
    std::vector<Column> c {col("NUM", "n°", "#", 30)};
    if (withReference)
        c.push_back(reference("Refer ", 92));
    c.push_back(col("DESIGN", "Designation", "DESIGN", 0));
    c.push_back(col("CARTON", "Cols", "CARTON", 70));
    c.push_back(col("QT", "Qtité", tbl::BonsLig::Quantite, 65, Plain));
    if (withValues) {
        // The line's discount shows: quantity x unit price less the discount is the amount.
        c.push_back(col("PRIX", "P.U", tbl::BonsLig::Prix, 90, Amount));
        c.push_back(col("RMS", "R%", tbl::BonsLig::Rms, 40, Plain));
        c.push_back(col("MONT", "Montant H.T", "MONT_HT", 110, Amount));
    }
    return c;
}

DocumentFormSpec build(const QString &n)
{
    if (n == QLatin1String("TFACH11")) {
        DocumentFormSpec s = receipt("TFACH11");
        s.columns = receiptColumns(true, true);
        valued(s);
        // The pages before the last end with the running total, the last carries the totals.
        s.carryByPages = true;
        s.printedBy = true;
        s.footerHeight = 183;
        return s;
    }
    if (n == QLatin1String("TBACH11")) {
        DocumentFormSpec s = receipt("TBACH11");
        s.columns = receiptColumns(true, false);
        s.paymentRows = false;
        s.footerHeight = 40;
        return s;
    }
    if (n == QLatin1String("TFACH31") || n == QLatin1String("TFACH41")) {
        const bool model3 = n == QLatin1String("TFACH31");
        DocumentFormSpec s = receipt(model3 ? "TFACH31" : "TFACH41");
        s.letterhead = model3 ? Letterhead::Picture : Letterhead::Side;
        s.headerHeight = model3 ? 290 : 312;
        s.footerHeight = model3 ? 160 : 203;
        s.childHeight = model3 ? 90 : 25;
        s.columns = receiptColumns(false, true);
        valued(s);
        s.fill = FillRule::LineThresholds;
        // The pages before the last end with the running total, the pages after the first open
        // with it ("Report H.T :"), the last carries the totals.
        s.carryByPages = true;
        return s;
    }
    if (n == QLatin1String("TFPROD11")) {
        DocumentFormSpec s;
        s.className = QStringLiteral("TFPROD11");
        s.documentData = QStringLiteral("PROD");
        s.linesData = QStringLiteral("PROD_LIG");
        s.secondLinesData = QStringLiteral("PROD_IN"); // the components of the produced article
        s.title = QStringLiteral("BON DE PRODUCTION");
        s.numberField = QStringLiteral("BON_NUM2");
        plainPages(s);
        s.partyBlock = false;
        s.footerHeight = 90;
        carriedTotal(s, "MONT_HT", Plain, false);
        s.columns = {col("NUM", "n°", "#", 30),
                     reference("Refer ", 92),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 70, Plain),
                     col("PRIX", "P.U", tbl::BonsLig::Prix, 90, Plain),
                     col("MONT", "Montant H.T", "MONT_HT", 110, Plain)};
        s.totalsMask = Plain;
        s.totals = {row("Montant   H.T", "MONT_HT"), row("Montant   T.V.A", tbl::Bons::MontTva),
                    row("Montant   T.T.C", "MONT_TTC")};
        return s;
    }
    throw report::ReportError(QStringLiteral("Formulaire inconnu : %1").arg(n));
}

} // namespace

DocumentFormSpec purchaseSpec(const QString &className) { return build(className); }

void registerPurchaseForms()
{
    registerDocumentForm(QStringLiteral("TFACH11"), [](core::TData1 &d) { return std::make_unique<TFACH11>(d); });
    registerDocumentForm(QStringLiteral("TFACH31"), [](core::TData1 &d) { return std::make_unique<TFACH31>(d); });
    registerDocumentForm(QStringLiteral("TFACH41"), [](core::TData1 &d) { return std::make_unique<TFACH41>(d); });
    registerDocumentForm(QStringLiteral("TBACH11"), [](core::TData1 &d) { return std::make_unique<TBACH11>(d); });
    registerDocumentForm(QStringLiteral("TFPROD11"), [](core::TData1 &d) { return std::make_unique<TFPROD11>(d); });
}

} // namespace gc::printing
