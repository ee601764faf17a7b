/*
 * Describes the printed forms built on delivery notes, purchase orders, quotes and transfer notes,
 * and registers them by name. A form name goes through build(), which starts from a shared base
 * such as side(), order(), quote() or alternativeQuote(), then overwrites the fields that differ.
 * The order matters: a helper called later can replace what was set before it, and the last
 * assignment wins. The finished DocumentFormSpec is plain data handed to DocumentForm, which does
 * the printing. Amounts are named by dataset field, so a carried total, a column and a totals row
 * agree only when they name matching fields. An unknown name ends in a ReportError.
 */
#include "printing/side_documents/sidedocforms.h"

#include "core/data2.h"
#include "core/schema/columns.h"
#include "printing/frame/formparts.h"

namespace gc::printing {

using namespace parts;

namespace {

// A side document (delivery note, order, quote) of the data module.
DocumentFormSpec side(const char *name, const char *doc, const char *lines)
{
    // The three names are read as Latin-1, so they must stay plain ASCII; titles are set by the
    // callers. Callers also clear what they don't want, as alternativeQuote() does with
    // numberField.
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.documentData = QString::fromLatin1(doc);
    s.linesData = QString::fromLatin1(lines);
    s.numberField = QStringLiteral("BON_NUM2");
    s.vatLinesTable = QStringLiteral("OTHERS_LIG");
    fittedParty(s);
    return s;
}

// The totals of a delivery note: its MONT_HT keeps the document discount, the amount before tax
// after it is MONT_HT_NET.
std::vector<TotalRow> deliveryTotals34() { return totals34("Timbre ({taux}) :", "MONT_HT_NET"); }

// Serves the invoices TFBLV31 and TFBLV41 as well as the delivery notes TBLIV31 and TBLIV41: same
// source, columns and totals, with just the name and the title changing. A change made here
// therefore reaches four forms.
DocumentFormSpec blvModel34(const char *name, bool model3, const char *title)
{
    DocumentFormSpec s = side(name, "BLV", "BLV_LIG");
    // model34() runs before the assignments below so that the title, rows, columns and totals
    // chosen here have the last word.
    model34(s, model3);
    // The title is decoded as UTF-8, unlike the class name in side(), so an accented title from a
    // UTF-8 source keeps its accents.
    s.title = QString::fromUtf8(title);
    s.creditTitle = QStringLiteral("AVOIR");
    s.partyRows = sideCustomerRows();
    s.columns = body34();
    s.totals = deliveryTotals34();
    s.vatTable = true;
    s.fillerColumnRules = true;
    return s;
}

// "Bon de Commande": the order, its supplier, the one who entered it and the packages.
DocumentFormSpec order(const char *name, const char *title)
{
    // Base of the whole TFBcm family. Several values are defaults that callers replace:
    // orderTotals() raises the footer from 80 to 90, the letterhead models set their own header
    // height and turn printedBy off, and the consultation sheet drops the sum of packages.
    DocumentFormSpec s = side(name, "BCM", "BCM_LIG");
    s.title = QString::fromUtf8(title);
    plainPages(s);
    // The telephone row is a caption bound to no field.
    s.partyRows = {hrow("Fournisseur :", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse), hrow("Tel :", "")};
    s.headerHeight = 340;
    s.footerHeight = 80;
    s.printedBy = true;
    s.linesSumCaption = QStringLiteral("Cartons");
    s.linesSumField = QString::fromLatin1(tbl::OthersLig::Colis);
    return s;
}

// Takes the spec by value and returns it, so it can wrap order() directly or be assigned back over
// its own argument. Everything set beforehand is kept except the footer, the totals and what
// carriedTotal() changes.
DocumentFormSpec orderTotals(DocumentFormSpec s)
{
    s.footerHeight = 90;
    // The valued order carries its lines' running total from page to page.
    carriedTotal(s, "MONT_HT", LineAmount, false);
    // The first row names MONT_HT, the same field as the carried total and as the amount column of
    // the valued orders, so the figure carried through the pages leads to the one printed at the
    // end.
    s.totals = {row("Montant   H.T :", "MONT_HT"), row("Montant   T.V.A   :", tbl::Others::MontTva),
                row("Montant   T.T.C :", "MONT_TTC")};
    return s;
}

// A quote: the words spell the amount with taxes, and "Net à Payer" shows it too (the stamp
// duty is already in MONT_TTC).
DocumentFormSpec quote(const char *name)
{
    // Common to TFProf11, TFProf31 and TFProf41. The amount in words reads MONT_TTC, the same
    // field as the last row of quoteTotals(); change both together or the words and the net will
    // disagree.
    DocumentFormSpec s = side(name, "DEVIS", "DEVIS_LIG");
    s.title = QStringLiteral("Proforma");
    s.orderReference = false;
    s.partyRows = sideCustomerRows();
    s.wordsField = QStringLiteral("MONT_TTC");
    s.observationsField = QString::fromLatin1(tbl::Others::Obs);
    return s;
}

// The lines' amount before tax, the quote's own discount ("Remise Globale") and the VAT after
// it, the amount with taxes, the stamp duty a quote may hold, and the net: what the sale made
// from the quote will owe.
std::vector<TotalRow> quoteTotals()
{
    // For example, lines of 1000.00, a discount of 100.00 and a VAT of 171.00 give 1071.00 with
    // taxes; a stamp duty of 11.00 brings the net to 1082.00. The discount and stamp rows depend
    // on a non-zero value, so a quote with neither reads straight from the lines' amount to VAT,
    // taxes included and net.
    return {row("Montant   H.T", "MONT_HT"),
            row("Remise Globale", tbl::Others::MontEscom, "", when({document(tbl::Others::MontEscom, Test::NotZero)})),
            row("Montant   T.V.A  %", "MONT_TVA2"),
            row("Montant   T.T.C", "MONT_TTC_HT"),
            row("Timbre", tbl::Others::Timbre, "", when({document(tbl::Others::Timbre, Test::NotZero)})),
            row("Net à Payer", "MONT_TTC")};
}

// Gives a function that finds the letterhead table when it is called, not while the spec is being
// built. Any number other than 1 or 2 selects the third table.
std::function<gc::db::Dataset *(core::TData1 &)> alternativeLetterhead(int which)
{
    // The number is captured by value because the function outlives this call. The data module
    // passed in is ignored: these tables belong to TData21.
    return [which](core::TData1 &) -> gc::db::Dataset * {
        // Must come before Data21() is called. Without that module the result is null, meaning no
        // letterhead table.
        if (!core::hasData21())
            return nullptr;
        core::TData21 &d2 = core::Data21();
        // The dataset and its creation script are picked by the same number and must stay paired,
        // otherwise a table would be opened with the script of another.
        gc::db::Dataset &ds = which == 1 ? d2.SOCIETE1 : which == 2 ? d2.SOCIETE2 : d2.SOCIETE3;
        gc::db::Script &create = which == 1 ? d2.S1 : which == 2 ? d2.S2 : d2.S3;
        // A closed table is opened with its creation script at hand; one already open is refreshed
        // instead, so that a later print reads the heading again rather than reusing the rows
        // loaded the first time.
        if (!ds.active())
            d2.openCreating(ds, create);
        else
            ds.refresh();
        return &ds;
    };
}

// Base of TFprof_11, TFprof_21 and TFprof_31, which take their heading from a table of their own.
// It goes through side() and not quote(), so the title, the customer rows and the columns are left
// for the caller to set.
DocumentFormSpec alternativeQuote(const char *name, int which)
{
    DocumentFormSpec s = side(name, "DEVIS", "DEVIS_LIG");
    s.letterhead = Letterhead::Table;
    s.letterheadSource = alternativeLetterhead(which);
    // The number is printed by the documentRows that the three callers set, so the usual number
    // field is emptied here.
    s.numberField.clear();
    s.orderReference = false;
    s.vatTable = false;
    s.paymentRows = false;
    s.pageNumbers = false;
    s.fill = FillRule::None;
    s.headerHeight = 300;
    s.footerHeight = 140;
    s.wordsField = QStringLiteral("MONT_TTC");
    s.wordsCaption = QStringLiteral("Arreter la presente facture à la somme de :");
    // The totals on the last page, the lines' running total carried from page to page.
    s.carryByPages = true;
    s.runningSumField = QStringLiteral("MONT_HT");
    s.runningSumMask = Amount;
    // Here the stamp duty stands above the amount with taxes, since MONT_TTC already includes it;
    // quoteTotals() shows the amount before the stamp as well. Keep MONT_TTC as the last row:
    // TFprof_31 replaces that row through totals.back() with its own caption.
    s.totals = {
        row("Montant   H.T", "MONT_HT"),
        row("Remise Globale", tbl::Others::MontEscom, "", when({document(tbl::Others::MontEscom, Test::NotZero)})),
        row("Montant   T.V.A", "MONT_TVA2"),
        row("Timbre", tbl::Others::Timbre, "", when({document(tbl::Others::Timbre, Test::NotZero)})),
        row("Montant   T.T.C", "MONT_TTC")};
    return s;
}

// Which page of a quote under letterhead 1 shows its totals, from the number of lines.
std::optional<bool> quote1Layout(int n, int page)
{
    // Stays empty when no range below matches, for instance above 1020 lines, and then this
    // function gives no decision.
    std::optional<bool> last;
    if (n <= 30)
        last = true;
    // Groups of 25 lines: 40 lines match k = 1 (26 to 50), so the answer is false on page 1 and
    // true from page 2. The last group, k = 5, covers 126 to 150 lines and answers true from page
    // 6.
    for (int k = 1; k <= 5; ++k)
        if (n > 25 * k && n <= 25 * (k + 1))
            last = page >= k + 1;
    // Groups of 30 lines for long quotes: 200 lines match j = 0 (181 to 210), true from page 7;
    // the last, j = 27, covers 991 to 1020 lines and answers true from page 34.
    for (int j = 0; j <= 27; ++j)
        if (n > 180 + 30 * j && n <= 210 + 30 * j)
            last = page >= 7 + j;
    return last;
}

// The record-count fill of the delivery notes: 25 lines of 21 pixels to a page, up to 200
// lines; a full last group (or 200 lines and more) leaves no filler and no closing edge.
int recordCountFill(int lines, int base, bool &topEdge)
{
    // No lines at all still counts as an unfilled page: topEdge is true and the whole base height
    // is returned. With 25, 50 or 200 lines it is false and the filler is 0.
    topEdge = !(lines > 0 && (lines % 25 == 0 || lines >= 200));
    if (!topEdge)
        return 0;
    // k is the number of full groups before the last one, so only the lines of the last group are
    // taken off. With 30 lines, k = 29 / 25 = 1, five lines remain, and the filler is base less
    // 105 pixels.
    const int k = lines <= 25 ? 0 : (lines - 1) / 25;
    return base - 21 * (lines - 25 * k);
}

// Names are compared exactly, case included, so TFProf11 and TFprof_11 are different forms with
// different letterheads. Each branch returns a complete spec; a new form needs a branch here and
// an entry in registerSideDocumentForms().
DocumentFormSpec build(const QString &n)
{
    // Condition for the lot, D.D.P and PPA columns of TFBLV11. It tests DT above 0, whereas
    // TFBcm21 swaps in its PPA column when DT equals 1, and TBLIVQT11 looks at AROND instead.
    const When lotColumns = when({company(CompanySetting::DT, Test::Gt, "0")});

    // ---- Invoices from a delivery note ----
    if (n == QLatin1String("TFBLV11")) {
        DocumentFormSpec s = side("TFBLV11", "BLV", "BLV_LIG");
        s.title = QStringLiteral("FACTURE");
        s.creditTitle = QStringLiteral("AVOIR");
        s.partyRows = sideCustomerRows();
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("LOT", "N° Lot", tbl::OthersLig::Lot, 75, {}, lotColumns),
                     col("DDP", "D.D.P", tbl::Articles::Ddp, 72, QStringLiteral("dd/mm/yyyy"), lotColumns),
                     col("PPA", "PPA", tbl::OthersLig::Ppa, 70, Amount, lotColumns),
                     col("TVA", "Tva", tbl::OthersLig::Tva, 35),
                     col("QT", "QT", tbl::OthersLig::Quantite, 55, Plain),
                     col("UNIT", "Unit", tbl::Articles::Unit, 45),
                     col("PRIX", "Prix.Unit", tbl::OthersLig::Prix, 85, Amount),
                     col("MONT", "Montant", "MONT_HT_BRUT", 100, Amount)};
        // The running total adds the same field as the last column, the gross amount. The totals
        // then start from the gross and take the discount off, so switching one of these fields to
        // MONT_HT alone would break the sum as read.
        s.runningSumField = QStringLiteral("MONT_HT_BRUT");
        // REMISE holds the document discount too: the amount before tax after both.
        s.totals = {row("Montant H.T Brut :", tbl::Others::MontHtBrut),
                    row("Remise :", "REMISE"),
                    row("Montant   H.T", "MONT_HT_NET"),
                    row("Montant   T.V.A  ", "MONT_TVA2"),
                    stampRow(),
                    row("Montant   T.T.C", "MONT_TTC")};
        s.totalsFrame = {{When {}, 166}};
        s.vatTable = true;
        s.vatFrameGrows = true;
        return s;
    }
    if (n == QLatin1String("TFBLVTTC11")) {
        DocumentFormSpec s = side("TFBLVTTC11", "BLV", "BLV_LIG");
        s.title = QStringLiteral("FACTURE");
        s.creditTitle = QStringLiteral("AVOIR");
        s.partyRows = sideCustomerRows();
        s.columns = ttcColumns(tbl::OthersLig::Lot, tbl::Articles::Ddp, tbl::OthersLig::Ppa);
        ttcTotals(s);
        return s;
    }
    if (n == QLatin1String("TFBLV31") || n == QLatin1String("TFBLV41")) {
        // Model 31 passes true and model 41 false; model34() receives that flag and sets up the
        // matching page.
        const bool model3 = n == QLatin1String("TFBLV31");
        DocumentFormSpec s = blvModel34(model3 ? "TFBLV31" : "TFBLV41", model3, "FACTURE");
        return s;
    }

    // ---- Delivery notes from a delivery note ----
    if (n == QLatin1String("TBLIV11") || n == QLatin1String("TBLIVTTC11")) {
        // The two notes share the page frame and the carried total, and part at the if below.
        // Whatever the name suggests, the TTC variant totals amounts before tax, ending on
        // MONT_HT_NET, and asks for no VAT table, words or payment rows.
        const bool ttc = n == QLatin1String("TBLIVTTC11");
        DocumentFormSpec s = side(ttc ? "TBLIVTTC11" : "TBLIV11", "BLV", "BLV_LIG");
        s.title = QStringLiteral("Bon de livraison");
        s.creditTitle = QStringLiteral("AVOIR");
        s.logoFile = QStringLiteral("LOGO2.JPG");
        s.recentre = false;
        s.headerHeight = 312;
        s.footerHeight = 200;
        s.lineHeight = 21;
        // The filler height comes from the number of records through recordCountFill(), whose 21
        // pixels per line match the lineHeight set just above. Change the two together, or the
        // filler no longer ends where the lines do.
        s.fill = FillRule::RecordCount;
        s.recordFill = recordCountFill;
        s.carryByPages = true;
        s.pageNumbers = false;
        s.partyRows = sideCustomerRows();
        s.runningSumField = QStringLiteral("MONT_HT");
        s.runningSumMask = Amount;
        s.wordsCaption = QStringLiteral("Arrêtée la présente facture à la somme de ");
        s.modeCaption = QStringLiteral("Mode Régl :");
        s.pieceCaption = QStringLiteral("N° Pièce :");
        if (!ttc) {
            s.columns = body34();
            // The reference goes in second place, after the first column of body34(); the models
            // 31 and 41 use that body without it.
            s.columns.insert(s.columns.begin() + 1, reference());
            s.totals = deliveryTotals34();
            s.vatTable = true;
        } else {
            s.orderReference = false;
            s.words = false;
            s.paymentRows = false;
            s.columns = {col("NUM", "n°", "#", 30),
                         col("DESIGN", "Designation", "DESIGN", 0),
                         col("UNIT", "Unit", tbl::Articles::Unit, 55),
                         col("QT", "Qtité", tbl::OthersLig::Quantite, 60, Plain),
                         col("PRIX", "Prix.Unit", tbl::OthersLig::Prix, 90, Amount),
                         col("RMS", "R%", tbl::OthersLig::Rms, 40, Plain),
                         col("MONT", "Montant", "MONT_HT", 110, LineAmount)};
            // The carried amount is the lines' sum after their own discounts. With a gross of
            // 1000.00, line discounts of 50.00 and a note discount of 90.00, it ends at 950.00 and
            // the net is 860.00.
            s.carriedCaption = QStringLiteral("Total à Reporter :");
            // The lines' own discounts, then the note's: the gross less the first is the lines' sum.
            s.totals = {row("Montant BRUT :", tbl::Others::MontHtBrut), row("Remise lignes :", tbl::Others::MontRemise),
                        row("Remise Globale :", tbl::Others::MontEscom), row("Montant   NET", "MONT_HT_NET")};
            s.observationsField = QString::fromLatin1(tbl::Others::Obs);
            s.footerNotes = {QStringLiteral("Facture à suivre")};
        }
        return s;
    }
    if (n == QLatin1String("TBLIV31") || n == QLatin1String("TBLIV41")) {
        const bool model3 = n == QLatin1String("TBLIV31");
        return blvModel34(model3 ? "TBLIV31" : "TBLIV41", model3, "Bon de livraison");
    }
    if (n == QLatin1String("TBLIVQT11")) {
        // A quantities-only note: no price or amount column and no totals, which is why the words
        // and the payment rows are switched off. What it adds up is the packages.
        DocumentFormSpec s = side("TBLIVQT11", "BLV", "BLV_LIG");
        s.title = QStringLiteral("Bon de Livraison");
        s.creditTitle = QStringLiteral("AVOIR");
        s.logoFile = QStringLiteral("LOGO2.JPG");
        s.recentre = false;
        s.partyRows = {hrow("Client :", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse)};
        s.documentRows = {hrow("Echéance :", tbl::Others::Echeance, "0 jours")};
        s.words = false;
        s.paymentRows = false;
        s.pageNumbers = false;
        s.fill = FillRule::None;
        s.headerHeight = 312;
        s.footerHeight = 90;
        // The expiry and PPA columns share one condition, so they come and go together.
        const When expiry = when({company(CompanySetting::AROND, Test::Ne, "0")});
        s.columns = {col("NUM", "n°", "#", 30),
                     reference(),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("DDP", "D.D.P", tbl::Articles::Ddp, 80, QStringLiteral("dd/mm/yyyy"), expiry),
                     col("PPA", "PPA", tbl::OthersLig::Ppa, 70, Amount, expiry),
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 60, Plain),
                     col("CARTON", "Colis", "CARTON", 70)};
        s.observationsField = QString::fromLatin1(tbl::Others::Obs);
        s.linesSumCaption = QStringLiteral("COLIS");
        s.linesSumField = QString::fromLatin1(tbl::OthersLig::Colis);
        s.footerNotes = {QStringLiteral("Facture à suivre")};
        return s;
    }

    // ---- Purchase orders ----
    const When notModel1 = when({company(CompanySetting::MODEL, Test::Ne, "1")});
    if (n == QLatin1String("TFBcm11") || n == QLatin1String("TFBcm11.QuickRep2")) {
        // One branch builds both sheets of the order form. The consultation has a price column
        // bound to no field where the order shows its packages.
        const bool consultation = n != QLatin1String("TFBcm11");
        DocumentFormSpec s =
            order(consultation ? "TFBcm11.QuickRep2" : "TFBcm11", consultation ? "Consultation" : "Bon de Commande");
        s.columns = {col("NUM", "n°", "#", 30), reference("Référence", 115, notModel1),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 70, Plain),
                     consultation ? col("PRIX", "Prix", "", 90) : col("CARTON", "Colis", "CARTON", 90)};
        // The packages column is gone from this sheet, so the sum of packages set by order() is
        // removed too.
        if (consultation)
            s.linesSumField.clear();
        return s;
    }
    if (n == QLatin1String("TFBcm21")) {
        DocumentFormSpec s = orderTotals(order("TFBcm21", "Bon de Commande"));
        // Kept in a variable because its alternative must be added before the column is copied
        // into the list: packages by default, PPA when DT is 1.
        Column fourth = col("CARTON", "Colis", "CARTON", 70);
        fourth.alternatives = {alt(when({company(CompanySetting::DT, Test::Eq, "1")}), "PPA", tbl::OthersLig::Ppa)};
        s.columns = {col("NUM", "n°", "#", 30),
                     reference("Refer.", 90, notModel1),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     fourth,
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 60, Plain),
                     col("PRIX", "Prix.Unit", "PRIX_NET_HT", 90),
                     col("MONT", "Montant", "MONT_HT", 110, LineAmount)};
        return s;
    }
    if (n == QLatin1String("TFBcm31") || n == QLatin1String("TFBcm41") || n == QLatin1String("TFBcm321")
        || n == QLatin1String("TFBcm421")) {
        // The name itself carries the two choices: cm3 means the picture letterhead, otherwise the
        // side one, and a final 21 means a valued order. TFBcm321 is both, TFBcm31 is the picture
        // model without amounts, TFBcm421 the side model with amounts.
        const bool model3 = n.contains(QLatin1String("cm3"));
        const bool valuedOrder = n.endsWith(QLatin1String("21"));
        // The pointer from qPrintable() lives only until the end of this statement. That is enough
        // because side() copies the name into the spec; don't keep the pointer in a variable.
        DocumentFormSpec s = order(qPrintable(n), "Bon de Commande");
        s.letterhead = model3 ? Letterhead::Picture : Letterhead::Side;
        s.printedBy = false;
        s.partyRows = {hrow("Fournisseur :", tbl::Tiers::Societe), hrow("Adresse :", tbl::Tiers::Adresse),
                       hrow("Tel :", "")};
        // Adds the carried total and the totals rows; the matching amount column is appended
        // further down under the same test, and the two must stay together.
        if (valuedOrder)
            s = orderTotals(s);
        s.columns = {col("NUM", "n°", "#", 30), col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 70, Plain),
                     col("CARTON", valuedOrder ? "Coulis" : "Colis", "CARTON", 80)};
        if (valuedOrder)
            s.columns.push_back(col("MONT", "Montant", "MONT_HT", 110, LineAmount));
        s.headerHeight = model3 ? 250 : 270;
        return s;
    }

    // ---- Quotes ----
    if (n == QLatin1String("TFProf11")) {
        DocumentFormSpec s = quote("TFProf11");
        s.columns = {col("NUM", "n°", "#", 30),
                     reference("Refer.", 100),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("UNIT", "Unit", tbl::Articles::Unit, 45),
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 60, Plain),
                     col("PRIX", "Prix.Unit", tbl::OthersLig::Prix, 90, Amount),
                     col("RMS", "R%", tbl::OthersLig::Rms, 40, Plain),
                     col("MONT", "Montant", "MONT_HT", 110, LineAmount)};
        // Index 1 is the reference column, cleared of the alternatives that reference() may give
        // it. Moving the columns means changing this index.
        s.columns[1].alternatives.clear();
        s.fill = FillRule::PageCount;
        s.footerHeight = 180;
        // The pages before the last end with the lines' running total, the next open with it.
        s.runningSumField = QStringLiteral("MONT_HT");
        s.runningSumMask = Amount;
        s.totals = quoteTotals();
        s.vatTable = true;
        s.paymentRows = false;
        return s;
    }
    if (n == QLatin1String("TFProf31") || n == QLatin1String("TFProf41")) {
        const bool model3 = n == QLatin1String("TFProf31");
        DocumentFormSpec s = quote(model3 ? "TFProf31" : "TFProf41");
        // Called after quote() and before the columns and totals, so the model's page setup
        // applies and the quote's own body replaces whatever the model put there.
        model34(s, model3);
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("UNIT", "Unit", tbl::Articles::Unit, 55),
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 60, Plain),
                     col("PRIX", "Prix.Unit", tbl::OthersLig::Prix, 90, Amount),
                     col("RMS", "R%", tbl::OthersLig::Rms, 40, Plain),
                     col("MONT", "Montant", "MONT_HT", 110, LineAmount)};
        s.totals = quoteTotals();
        s.vatTable = true;
        s.paymentRows = false;
        return s;
    }
    if (n == QLatin1String("TFprof_11")) {
        DocumentFormSpec s = alternativeQuote("TFprof_11", 1);
        // The one quote here on Letter paper, and the one whose totals page is decided by
        // quote1Layout(). Paper, line height and those page ranges depend on each other: a
        // different line height changes how many lines fit, but not the ranges.
        s.paper = Paper::Letter;
        s.title = QStringLiteral("PROFORMA");
        s.documentRows = {hrow("N°", tbl::Others::BonNum, "0000")};
        s.partyRows = {hrow("Nom :", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse),
                       hrow("R.C  :", tbl::Tiers::Rc),     hrow("NIF  :", tbl::Tiers::Nif),
                       hrow("A.I   :", tbl::Tiers::Art),   hrow("NIS :", tbl::Tiers::Nis)};
        s.lineHeight = 18;
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("UNIT", "Unité", tbl::Articles::Unit, 55),
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 60, Plain),
                     col("PRIX", "P.U_HT", tbl::OthersLig::Prix, 90, Amount),
                     col("RMS", "R%", tbl::OthersLig::Rms, 40, Plain),
                     col("MONT", "Montant HT", "MONT_HT", 110, Amount)};
        s.pageLayout = quote1Layout;
        return s;
    }
    if (n == QLatin1String("TFprof_21")) {
        DocumentFormSpec s = alternativeQuote("TFprof_21", 2);
        s.title = QStringLiteral("PROFORMA");
        s.documentRows = {hrow("N°", tbl::Others::BonNum, "0000")};
        s.partyRows = {hrow("Client :", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse),
                       hrow("R.C :", tbl::Tiers::Rc),         hrow("NIF :", tbl::Tiers::Nif),
                       hrow("Art :", tbl::Tiers::Art),        hrow("NIS :", tbl::Tiers::Nis)};
        s.columns = {col("NUM", "n°", "#", 30),
                     col("REF", "Refer", tbl::Articles::Refer, 90),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("UNIT", "Unité", tbl::Articles::Unit, 55),
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 60, Plain),
                     col("PRIX", "P.U_HT", tbl::OthersLig::Prix, 90, Amount),
                     col("RMS", "R%", tbl::OthersLig::Rms, 40, Plain),
                     col("MONT", "Montant HT", "MONT_HT", 110, Amount)};
        s.observationsField = QStringLiteral("OBS_NONE"); // the box prints empty
        return s;
    }
    if (n == QLatin1String("TFprof_31")) {
        DocumentFormSpec s = alternativeQuote("TFprof_31", 3);
        s.title = QStringLiteral("Proforma");
        s.documentRows = {hrow("N°:", tbl::Others::BonNum, "0000")};
        s.partyRows = {hrow("Client :", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse),
                       hrow("R.C  :", tbl::Tiers::Rc),        hrow("NIF  :", tbl::Tiers::Nif),
                       hrow("A.I   :", tbl::Tiers::Art),      hrow("NIS :", tbl::Tiers::Nis)};
        s.lineHeight = 18;
        s.columns = {col("NUM", "n°", "#", 30),
                     col("REF", "code_art", tbl::Articles::Refer, 90),
                     col("DESIGN", "Designation", "DESIGN", 0),
                     col("QT", "Qtité", tbl::OthersLig::Quantite, 60, Plain),
                     col("PRIX", "PRIX", tbl::OthersLig::Prix, 90, LineAmount),
                     col("RMS", "R%", tbl::OthersLig::Rms, 40, Plain),
                     col("MONT", "MONTANT", "MONT_HT", 110, LineAmount)};
        // Replaces the words caption set by alternativeQuote(); the amount spelled out is still
        // MONT_TTC, the field of the general total below.
        s.wordsCaption = QStringLiteral("Proformat arretée à la somme de :");
        // The rows of the other letterheads, the total under its own caption.
        s.totals.back() = row("TOTAL   GENERAL ", "MONT_TTC", "", {}, Plain);
        s.footerNotes = {QStringLiteral("Pour plus d'information consulter notre site internet :")};
        return s;
    }

    // ---- Transfer note ----
    if (n == QLatin1String("TTRANSF11")) {
        // Built from an empty spec without side(), since its data comes from ANNEXE and ANX_LIG.
        // Changes to side() don't reach this form; the number field and fittedParty() are
        // therefore repeated here.
        DocumentFormSpec s;
        s.className = QStringLiteral("TTRANSF11");
        s.documentData = QStringLiteral("ANNEXE");
        s.linesData = QStringLiteral("ANX_LIG");
        s.numberField = QStringLiteral("BON_NUM2");
        s.title = QStringLiteral("BON DE TRANSFER");
        s.creditTitle = QStringLiteral("AVOIR TRANSFER");
        s.orderReference = false;
        s.partyRows = sideCustomerRows("Annexe :");
        fittedParty(s);
        s.headerHeight = 312;
        s.footerHeight = 200;
        s.lineHeight = 21;
        s.pageNumbers = false;
        s.columns = body34();
        s.runningSumField = QStringLiteral("MONT_HT");
        s.totals = totals34();
        s.vatTable = true;
        s.wordsCaption = QStringLiteral("Arrêtée la présente facture à la somme de ");
        s.modeCaption = QStringLiteral("Mode Régl :");
        s.pieceCaption = QStringLiteral("N° Pièce :");
        s.fill = FillRule::RecordCount;
        // The filler counts groups of 25 lines (up to 600); the totals go to the last page.
        s.recordFill = [](int lines, int base, bool &topEdge) {
            // Beyond 600 lines the count is no longer used: a fixed filler of 22 with its closing
            // edge.
            if (lines > 600) {
                topEdge = true;
                return 22;
            }
            // Same reckoning as recordCountFill() but without its stop at 200 lines. With 60
            // lines, k = 59 / 25 = 2, ten lines remain and the filler is base less 210; with 50
            // lines the last group is full, so there is no edge and no filler.
            const int k = lines <= 25 ? 0 : (lines - 1) / 25;
            topEdge = !(lines > 0 && lines % 25 == 0);
            return topEdge ? base - 21 * (lines - 25 * k) : 0;
        };
        s.pageLayout = groupsOf(30, 1020);
        s.carryByPages = true;
        return s;
    }
    throw report::ReportError(QStringLiteral("Formulaire inconnu : %1").arg(n));
}

} // namespace

// Public way into build(), which is private to this source. The spec is built afresh on each call,
// so a caller may alter its copy freely.
DocumentFormSpec sideDocumentSpec(const QString &className) { return build(className); }

// Holds two forms over the same data module: the order is this object itself, and the consultation
// is a second DocumentForm that it owns. Both specs are built during construction, so a misspelt
// name throws before the form exists.
TFBcm11::TFBcm11(core::TData1 &data)
    : DocumentForm(data, sideDocumentSpec(QStringLiteral("TFBcm11"))),
      consultation_(std::make_unique<DocumentForm>(data, sideDocumentSpec(QStringLiteral("TFBcm11.QuickRep2"))))
{ }

TFBcm11::~TFBcm11() = default;

// Must run before a form is requested by name. It only stores factories: no form or spec is
// created until one of them is called.
void registerSideDocumentForms()
{
// The registered name is the class name turned into text, so the two can't drift apart. Nothing
// here checks that build() has a branch for it.
#define GC_REGISTER(Name)                                                                                              \
    registerDocumentForm(QStringLiteral(#Name), [](core::TData1 &d) { return std::make_unique<Name>(d); })
    GC_REGISTER(TFBLV11);
    GC_REGISTER(TFBLVTTC11);
    GC_REGISTER(TFBLV31);
    GC_REGISTER(TFBLV41);
    GC_REGISTER(TBLIV11);
    GC_REGISTER(TBLIVTTC11);
    GC_REGISTER(TBLIV31);
    GC_REGISTER(TBLIV41);
    GC_REGISTER(TBLIVQT11);
    GC_REGISTER(TFBcm11);
    GC_REGISTER(TFBcm21);
    GC_REGISTER(TFBcm31);
    GC_REGISTER(TFBcm321);
    GC_REGISTER(TFBcm41);
    GC_REGISTER(TFBcm421);
    GC_REGISTER(TFProf11);
    GC_REGISTER(TFProf31);
    GC_REGISTER(TFProf41);
    GC_REGISTER(TFprof_11);
    GC_REGISTER(TFprof_21);
    GC_REGISTER(TFprof_31);
    GC_REGISTER(TTRANSF11);
#undef GC_REGISTER
    // This name contains a dot and has no class of its own, so the macro can't register it. It
    // gives the consultation sheet alone, as a plain DocumentForm, without creating the order form
    // that also owns one.
    registerDocumentForm(QStringLiteral("TFBcm11.QuickRep2"), [](core::TData1 &d) {
        return std::make_unique<DocumentForm>(d, sideDocumentSpec(QStringLiteral("TFBcm11.QuickRep2")));
    });
}

} // namespace gc::printing
