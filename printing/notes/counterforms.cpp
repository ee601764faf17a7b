/*
 * Describes the counter notes, the till tickets and receipts and a note at purchase prices as
 * DocumentFormSpec values, and defines the form classes that print them. build() picks the
 * description by class name and, for some classes, by report name, and throws ReportError for a
 * pair it does not know. The form constructors hand that description to DocumentForm and then add
 * what depends on the run: the ticket printer, rows that grow, a ticket length counted from the
 * lines, a footer height that varies by page. registerCounterForms() makes the forms available by
 * class name and by "class.report".
 */
#include "printing/notes/counterforms.h"

#include "core/data.h"
#include "core/schema/columns.h"
#include "platform/report/pagesetup.h"
#include "platform/report/textlayout.h"
#include "printing/frame/formparts.h"

namespace gc::printing {

using namespace parts;
using report::PageSetup;
using report::ReportError;

namespace {

const QString Qty = Plain;

// A4 and A print their totals after the lines, B prints them in the page footer. A is on the plain
// A5 paper and has its own shorter set of columns; B replaces the page by a landscape A5 and
// shares the columns of A4.
enum class Layout { A4, A, B };

// ---- Counter notes ----

DocumentFormSpec counterNote(const char *name, Layout layout, bool discount)
{
    // One description serves six notes. Two things vary: the layout decides paper, columns and
    // positions, and the discount flag decides whether the line discounts have their own column
    // and how the rows under the lines are split.
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.title = QStringLiteral("Bon de Livraison");
    s.creditTitle = QStringLiteral("AVOIR");
    s.numberField = QStringLiteral("BON_NUM2");
    s.letterhead = Letterhead::CounterLine;
    s.paper = layout == Layout::A4 ? Paper::A4 : Paper::A5;
    if (layout == Layout::B) {
        s.customPaper = true;
        s.pageOverride = PageSetup::a5(report::Orientation::Landscape).margins(6.4, 10, 6.4, 10);
    }
    s.headerHeight = 150;
    s.fill = FillRule::None;
    // Paginated as the invoices: every page before the last ends with the lines' running total,
    // every page after the first opens with it, the last carries the totals and the balance.
    carriedTotal(s, "Mont_TTC", Amount, true);
    s.balanceOnLastPage = true;
    s.words = false;
    s.paymentRows = false;
    s.orderReference = false;
    s.balance = BalanceVariant::B;
    s.record = {QStringLiteral("B.L.C"), tbl::Bons::Nbl, 3, true};
    const bool a5 = layout != Layout::A4;
    // The header extras are placed from the top the letterhead gives, so they move with it: the
    // hour 48 below, the due date row 68 below.
    const int top = headerTop(Letterhead::CounterLine);
    const auto H = Extra::Header;
    s.extras.push_back(named(
        extra(H, Extra::Document, "/", tbl::Bons::Heure, 130, top + 48, 10, 50, QStringLiteral("hh:nn")), "HEURE"));
    // One row made of three extras: the caption from 0 to 70, the date from 72 to 152, the number
    // of days from 154 to 214. The last two depend on dueDays(), the caption does not.
    s.extras.push_back(named(extra(H, Extra::Caption, "Echéance :", "", 0, top + 68, 0, 70), "ECHEANCE"));
    s.extras.push_back(onlyWhen(
        named(extra(H, Extra::Document, "", "DTecheance", 72, top + 68, 0, 80, DateMask), "DTecheance"), dueDays()));
    s.extras.push_back(onlyWhen(
        named(extra(H, Extra::Document, "", tbl::Bons::Echeance, 154, top + 68, 0, 60, QStringLiteral("0 jours")),
              "ECHEANCE_V"),
        dueDays()));
    s.partyRows = {hrow(layout == Layout::A ? "Client :" : "", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse)};
    if (layout == Layout::A4)
        s.barcodePrefix = 2;

    // Lines.
    if (layout == Layout::A) {
        // The fourth-from-last column changes with the discount flag: the line discount takes the
        // place of the packages. The price is PRIX_NET_TTC, after the discount, in both cases, and
        // its caption says so when the discount is shown.
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     discount ? col("RMS", "RMS", tbl::BonsLig::Rms, 50, QStringLiteral("0.00"))
                              : col("CART", "Colis", "CARTON", 60),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 55, Qty),
                     col(discount ? "PRIX_RMS" : "PRIX", discount ? "P.Remisé" : "Prix.Unit", "PRIX_NET_TTC", 80),
                     col("MONT", "Montant T.T.C", "Mont_TTC", 90, Amount)};
    } else {
        // An optional column whose caption and field depend on the company settings. By default it
        // is the PPA; for model 1 with DT at 2 it holds the lot number instead.
        Column ppa = col("PPA", "PPA", "A_PPA", 70, Amount, lotColumnsShown());
        ppa.alternatives = {
            alt(when({company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Eq, "2")}),
                "N° LOT", "A_LOT")};
        // The note with discounts has no packages column of its own, so this one has to stand in
        // for it. That is why the condition lotColumnsShown() given above is replaced here by a
        // wider one, while the D.D.P column keeps it.
        if (discount) {
            // Model 1 without lot settings: the first optional column carries the packages.
            ppa.show = when({company(CompanySetting::MODEL, Test::Ne, "2")});
            // The alternatives go from the narrowest condition to the broadest, and that order
            // must be kept. For model 1 with DT at 2 all three conditions hold, with DT at 1 the
            // last two, with DT at 0 the last alone, which gives lot number, PPA and packages in
            // turn.
            ppa.alternatives.push_back(
                alt(when({company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Gt, "0")}),
                    "PPA", "A_PPA"));
            ppa.alternatives.push_back(alt(when({company(CompanySetting::MODEL, Test::Eq, "1")}), "Colis", "CARTON"));
        }
        s.columns = {col("NUM", "n°", "#", 30), reference(), col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     ppa, col("DDP", "D.D.P", "A_DDP", 72, DateMask, lotColumnsShown())};
        // Without discounts there is room for a separate packages column, so the optional column
        // above is left to the PPA and the lot number.
        if (!discount)
            s.columns.push_back(col("CART", "Colis", "CARTON", 70));
        s.columns.push_back(col("QT", "Qtité", tbl::BonsLig::Quantite, 55, Qty));
        // Without a discount column the price is the one the amount implies (after a discount).
        s.columns.push_back(discount ? col("PRIX", "Prix.Unit", "PRIX_TTC", 80, Amount)
                                     : col("PRIX", "Prix.Unit", "PRIX_NET_TTC", 80));
        // With discounts the line reads from left to right as a calculation: the price before
        // discount (PRIX_TTC), the percentage, the price after it (PRIX_NET_TTC), then the amount.
        if (discount) {
            s.columns.push_back(col("RMS", "R%", tbl::BonsLig::Rms, 40, QStringLiteral("0.00")));
            s.columns.push_back(col("PRIX_RMS", "P.Remisé", "PRIX_NET_TTC", 80));
        }
        s.columns.push_back(col("MONT", "Montant T.T.C", "Mont_TTC", 95, Amount));
    }

    // Totals: once after the lines (A4 and A), in the footer of every page (B).
    const Extra::Where W = layout == Layout::B ? Extra::Footer : Extra::AfterLines;
    // Left edge, caption width and value width of the totals column. The right edge is 250 + 130 +
    // 125 = 505 on layout A and 430 + 130 + 170 = 730 on the others.
    const int rx = layout == Layout::A ? 250 : 430, cw = 130, vw = layout == Layout::A ? 125 : 170;
    // The top of the next totals row. It moves on even past a row whose condition may fail,
    // because no document has been read when the description is built. With discounts the rows
    // fall at 4, 22, 40, 58 and 76 and the balances start at 98; without them the rows fall at 4,
    // 22, 40 and 58 and the balances start at 80.
    int y = 4;
    // Marks where the totals begin, so that the loop further down changes them and leaves the
    // header extras alone. An index stays good while the list grows, where a pointer to an element
    // might not.
    const size_t firstTotal = s.extras.size();
    const char *bonCaption = a5 ? "Montant du bon :" : "Montant du bon";
    // The lines are with taxes, after their own discount: the rows under them are too, and with
    // the lines they add up to the note's amount as read. Each prints only when it has an amount.
    if (discount) {
        // The lines' total, the document's own discount with its taxes, then the payment discount.
        s.extras.push_back(
            named(aligned(extra(W, Extra::Document, "Total T.T.C :", "MONT_TTC_LIGNES", rx, y, cw, vw, Amount),
                          Qt::AlignRight),
                  "LINES_TTC"));
        y += 18;
        // The percentage and the amount are two extras on one row and share this condition, so
        // neither prints without the other. The percentage takes the first 55 of the value width
        // and the amount the rest, which keeps the right edge in line: 430 + 130 + 55 + 115 = 730.
        const When global = when({document(tbl::Bons::MontEscom, Test::NotZero)});
        s.extras.push_back(onlyWhen(
            named(aligned(extra(W, Extra::Document, "Remise :", "ESC2", rx, y, cw, 55, QStringLiteral("0.00 %")),
                          Qt::AlignRight),
                  "ESC2"),
            global));
        s.extras.push_back(
            onlyWhen(aligned(extra(W, Extra::Document, "", "REMISE_PIED_TTC", rx + cw + 55, y, 0, vw - 55, Amount),
                             Qt::AlignRight),
                     global));
        y += 18;
    } else {
        // The lines' total heads the rows under them whenever one prints, so that they add up
        // to the note's amount; alone it would only repeat that amount.
        s.extras.push_back(
            onlyWhen(named(aligned(extra(W, Extra::Document, "Total T.T.C :", "MONT_TTC_LIGNES", rx, y, cw, vw, Amount),
                                   Qt::AlignRight),
                           "LINES_TTC"),
                     either({{document(tbl::Bons::Timbre, Test::NotZero)},
                             {document(tbl::Bons::MontEscom, Test::NotZero)},
                             {document(tbl::Bons::Escttc, Test::NotZero)}})));
        y += 18;
    }
    // The stamp duty row is common to both variants. It stands between the document's own discount
    // and the payment discount when these are separate rows, and above the single discount row
    // when they are not.
    s.extras.push_back(
        onlyWhen(aligned(extra(W, Extra::Document, "Timbre ({taux}) :", tbl::Bons::Timbre, rx, y, cw, vw, Amount),
                         Qt::AlignRight),
                 when({document(tbl::Bons::Timbre, Test::NotZero)})));
    y += 18;
    if (discount)
        s.extras.push_back(onlyWhen(
            aligned(extra(W, Extra::Document, "Remise sur paiement :", tbl::Bons::Escttc, rx, y, cw, vw, Amount),
                    Qt::AlignRight),
            when({document(tbl::Bons::Escttc, Test::NotZero)})));
    else // no room for two rows: the document's discount and the payment discount together
        s.extras.push_back(
            onlyWhen(named(aligned(extra(W, Extra::Document, "Remise :", "REMISE_TOTALE_TTC", rx, y, cw, vw, Amount),
                                   Qt::AlignRight),
                           "REMISE_TTC"),
                     hasDocumentDiscount()));
    y += 18;
    s.extras.push_back(
        aligned(extra(W, Extra::Document, bonCaption, "MONT_TTC", rx, y, cw, vw, Amount), Qt::AlignRight));
    y += 22;
    // Returns the top under the balance rows. The heights of the block and of the footer are
    // worked out from it below, so rows added here make room for themselves.
    y = balanceRows(s, W,
                    {{"Ancien Solde :", "OLD_SOLDE"},
                     // The day's sales, this note's included: the new balance counts them all.
                     {"Ventes du jour :", "FACT"},
                     {a5 ? "Verssements :" : "Verssements du jour :", "VERS"},
                     {"Solde du jour :", "SOLDES"}},
                    rx, y, cw, vw);
    // In the footer (B) the totals print on the last page only, as after the lines.
    for (size_t i = firstTotal; i < s.extras.size(); ++i)
        if (s.extras[i].shown == Extra::Always)
            s.extras[i].shown = Extra::LastPage;
    // Width of the left part, beside the totals: it ends at 240 on layout A, before the totals at
    // 250, and at 400 on the others, before 430. These extras are added after the loop above and
    // so keep the page setting extra() gave them.
    const int lw = layout == Layout::A ? 240 : 400;
    s.extras.push_back(extra(W, Extra::Document, "Observations", tbl::Bons::Obs, 0, 4, 90, lw - 90));
    s.extras.push_back(named(extra(W, Extra::LinesSum, layout == Layout::A ? "Colis :" : "COLIS", tbl::BonsLig::Colis,
                                   0, 22, 90, 60, QStringLiteral("0")),
                             "COLIS"));
    // The weight and the cash sub-total go at 40 and 58 in the left part, under the observations
    // and the packages. On the A5 layouts the left part stops after the packages.
    if (layout == Layout::A4) {
        s.extras.push_back(extra(W, Extra::LinesSum, "Poids", tbl::Articles::Poid, 0, 40, 90, 60, QStringLiteral("0")));
        // The cash sub-total, only when the sale has one (a hidden one is no row of its own).
        const When cash = when({document(tbl::Bons::SubTotal3, Test::NotZero)});
        // The label of the sub-total comes from the document too, so it carries the same condition
        // as the amount beside it; otherwise a label could stand without a figure.
        s.extras.push_back(onlyWhen(extra(W, Extra::Document, "", "SUB_LABEL3", 0, 58, 0, 120), cash));
        s.extras.push_back(onlyWhen(
            aligned(extra(W, Extra::Document, "", tbl::Bons::SubTotal3, 120, 58, 0, 110, Amount), Qt::AlignRight),
            cash));
    }
    // The block is as high as the longer of its two sides: the totals on the right, or 80 for the
    // fixed rows on the left. Layout B has nothing after the lines, so its height is 0 and the
    // same measure goes into the footer instead.
    s.afterLinesHeight = layout == Layout::B ? 0 : std::max(y, 80) + 4;
    // The page footer: the running total (pages before the last), then page n / N, who entered
    // the note, when it was printed.
    s.footerHeight = layout == Layout::B ? std::max(y, 80) + 44 : 70;
    // The closing row sits 40 above the bottom of the footer. On layout B that is 4 under the
    // totals: if they end at 150, the footer is 194 high and the row starts at 154. On the other
    // layouts it is 70 - 40 = 30.
    const int fy = s.footerHeight - 40;
    s.extras.push_back(extra(Extra::Footer, Extra::Document, "Etablie par :", "USER", 0, fy, 90, 150));
    s.extras.push_back(named(extra(Extra::Footer, Extra::PrintDate, "", "", a5 ? 250 : 430, fy, 0, 80), "PRINT_DATE"));
    s.extras.push_back(named(extra(Extra::Footer, Extra::PrintTime, "", "", a5 ? 332 : 512, fy, 0, 50), "PRINT_TIME"));
    return s;
}

// ---- Tickets ----

// The company lines at the top of a ticket, and the common settings.
DocumentFormSpec ticket(const char *name, const char *report, double widthMm, double lengthMm)
{
    // The common base of the tickets. The callers change the result afterwards, adding columns,
    // totals and their own height after the lines, so what is set here is a starting point.
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.reportName = QString::fromLatin1(report);
    s.letterhead = Letterhead::Plain;
    s.customPaper = true;
    s.pageOverride = PageSetup::custom(widthMm, lengthMm).margins(2, 2, 2, 2);
    // The real size comes from the page override above. This value still matters, because
    // CounterForm tests for it to let the rows of long designations grow.
    s.paper = Paper::Roll80;
    s.headerHeight = 172;
    plainPages(s);
    s.numberField = QStringLiteral("BON_NUM2");
    s.lineHeight = 18;
    Extra nom = extra(Extra::Header, Extra::CompanyField, "", "NOM", 0, 0, 0, 268);
    nom.align = Qt::AlignHCenter;
    nom.bold = true;
    nom.points = 11;
    s.extras.push_back(nom);
    // This must stay the last extra added here: the QuickRep2 tickets of TDet31 and TDet41 remove
    // the telephone line with pop_back().
    s.extras.push_back(
        aligned(extra(Extra::Header, Extra::CompanyField, "", "TelMob", 0, 20, 0, 268), Qt::AlignHCenter));
    return s;
}

// The logo of model 3 (LOGO1.JPG) or model 4 (LOGO2.JPG) in a box of the page.
Extra logo(bool model3, int left, int top, int width, int height, const char *name, Extra::Where where = Extra::Header)
{
    // The picture is stored by its file name, with no caption and the box width as value width.
    // The height has to be set separately, since extra() takes none.
    Extra e = named(extra(where, Extra::Picture, "", model3 ? "LOGO1.JPG" : "LOGO2.JPG", left, top, 0, width), name);
    e.height = height;
    return e;
}

// The hour follows a slash, 10 wide, at left 130, the same place as on the counter notes.
void time(DocumentFormSpec &s)
{
    s.extras.push_back(named(
        extra(Extra::Header, Extra::Document, "/", tbl::Bons::Heure, 130, 40 + 48, 10, 50, QStringLiteral("hh:nn")),
        "HEURE"));
}

// A ticket tells the customer what the sale records as due, whatever the invoicing mode: the
// unit prices with taxes after the line's discount, as many decimals as quantity x price needs to
// give the line's amount, and the net with taxes and stamp duty.
Column unitPriceWithTaxes(const char *caption, int width = 60) { return col("PRIX", caption, "PRIX_NET_TTC", width); }
// Places the net under the rows of ticketRows(), whose return value is the y to pass. The box is
// 110 + 150 = 260 wide, to match callers that gave ticketRows() those same widths.
void netToPay(DocumentFormSpec &s, int y)
{
    s.extras.push_back(
        named(aligned(extra(Extra::AfterLines, Extra::Document, "NET A PAYER :", "MONT_TTC", 0, y, 110, 150, Amount),
                      Qt::AlignRight),
              "NET_TTC"));
}

// Under a ticket's lines with taxes: their total, the sale's discounts after them with their
// taxes and its stamp duty, each row only when it has an amount; returns the top under them.
int ticketRows(DocumentFormSpec &s, int left, int top, int captionWidth, int valueWidth,
               const char *linesCaption = "Total T.T.C :")
{
    // The rows stand 18 apart, and the returned top counts all three whether or not the discount
    // and the stamp duty print. With top at 4 they fall at 4, 22 and 40 and the result is 58.
    const auto A = Extra::AfterLines;
    s.extras.push_back(named(
        aligned(extra(A, Extra::Document, linesCaption, "MONT_TTC_LIGNES", left, top, captionWidth, valueWidth, Amount),
                Qt::AlignRight),
        "LINES_TTC"));
    s.extras.push_back(onlyWhen(named(aligned(extra(A, Extra::Document, "Remise :", "REMISE_TOTALE_TTC", left, top + 18,
                                                    captionWidth, valueWidth, Amount),
                                              Qt::AlignRight),
                                      "REMISE_TTC"),
                                hasDocumentDiscount()));
    s.extras.push_back(onlyWhen(aligned(extra(A, Extra::Document, "Timbre ({taux}) :", tbl::Bons::Timbre, left,
                                              top + 36, captionWidth, valueWidth, Amount),
                                        Qt::AlignRight),
                                when({document(tbl::Bons::Timbre, Test::NotZero)})));
    return top + 54;
}

// The full-page receipt shared by TDet11, TDet31 and TDet41. The letterhead passed in is what
// tells them apart: it sets the header height and decides whether a logo closes the receipt, and
// which one.
DocumentFormSpec detailsA4(const char *name, Letterhead l)
{
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.reportName = QStringLiteral("QuickRep1");
    s.documentData = QStringLiteral("DETAILS");
    s.linesData = QStringLiteral("DETA_LIG");
    s.title = QStringLiteral("Tiket de caisse");
    s.numberField = QStringLiteral("BON_NUM2");
    s.letterhead = l;
    s.headerHeight = l == Letterhead::CounterLine ? 150 : 290;
    plainPages(s);
    // A long receipt carries the lines' running total from page to page, as the counter notes.
    carriedTotal(s, "Mont_TTC", Amount, true);
    // The name typed on the sale (BCM), on the sales without a third party too.
    s.partyRows = {hrow("Client :", tbl::Bons::Bcm)};
    // The unit price is the one after the line's discount, with taxes, so it belongs with the
    // amount beside it although no discount column is printed.
    s.columns = {col("NUM", "n°", "#", 30), col("DESIGN", "Designation", tbl::Articles::Design, 0),
                 col("QT", "QT", tbl::BonsLig::Quantite, 60, Qty), col("PRIX", "P.U", "PRIX_NET_TTC", 90),
                 col("MONT", "Montant T.T.C", "Mont_TTC", 110, Amount)};
    s.afterLinesHeight = 98;
    const auto A = Extra::AfterLines;
    // The lines with taxes, the stamp duty and the payment discount, then what the sale records as due.
    const int y = ticketRows(s, 440, 4, 130, 170);
    // Starts at the top ticketRows() returned, here 4 + 54 = 58, in the same 440 + 130 + 170 box,
    // so the figures share one right edge.
    s.extras.push_back(
        aligned(extra(A, Extra::Document, "Montant  .....", "MONT_TTC", 440, y, 130, 170, Amount), Qt::AlignRight));
    s.extras.push_back(extra(A, Extra::Document, "", tbl::Bons::Obs, 0, 4, 0, 400));
    printedBy(s, A, 26, "/");
    // Models 3 and 4 end the receipt with their logo.
    if (l != Letterhead::CounterLine)
        s.extras.push_back(logo(l == Letterhead::Picture, 590, 24, 150, 54, "LOGO_PIED", A));
    return s;
}

// Compares the class name with one form after another; a branch that matches either returns or
// throws. The report name counts for TCAIS51 and the TDet forms and is ignored for the rest. An
// empty report name means the full-page QuickRep1 for the TDet forms, while TCAIS51 has no such
// page and rejects it.
DocumentFormSpec build(const QString &n, const QString &report)
{
    // Counter notes.
    const struct {
        const char *name;
        Layout layout;
        bool discount;
    } notes[] = {{"TCAIS11", Layout::A4, false}, {"TCAISR11", Layout::A4, true}, {"TCAIS5A1", Layout::A, false},
                 {"TCAISR5A1", Layout::A, true}, {"TCAIS5B1", Layout::B, false}, {"TCAISR5B1", Layout::B, true}};
    // The six counter notes differ in nothing but the layout and the discount flag of their table
    // row, so a further variant of the same kind needs a row and no new branch.
    for (const auto &c : notes)
        if (n == QLatin1String(c.name))
            return counterNote(c.name, c.layout, c.discount);

    if (n == QLatin1String("TCAIS51")) {
        const bool b = report == QLatin1String("QuickRep80B");
        // Checked before anything is built, so that a mistyped report name raises an error naming
        // class and report instead of quietly giving the long ticket.
        if (!b && report != QLatin1String("QuickRep80A"))
            throw ReportError(QStringLiteral("Formulaire inconnu : %1.%2").arg(n, report));
        // Both tickets have the same width. The 96.2 mm given for QuickRep80B is a starting
        // length, which CounterForm later replaces by one counted from the lines.
        DocumentFormSpec s = ticket("TCAIS51", b ? "QuickRep80B" : "QuickRep80A", 76.2, b ? 96.2 : 297);
        s.title = QStringLiteral("Bon de Livraison");
        if (b) {
            // The short ticket prints the plain number.
            s.numberField = tbl::Bons::BonNum;
            s.numberMask = QStringLiteral("000");
        }
        time(s);
        s.partyRows = {hrow("Client :", tbl::Tiers::Societe)};
        s.balance = BalanceVariant::B; // as the A4 note of the same sale
        s.balanceAlways = true;
        const auto A = Extra::AfterLines;
        // The long ticket leaves out the amount column and gives the wider price column its place.
        // Its rows end at 58, the note's amount goes there, and the balances start 22 lower, at
        // 80.
        if (!b) {
            s.columns = {col("DESIGN", "Designation", tbl::Articles::Design, 0),
                         col("QT", "QT", tbl::BonsLig::Quantite, 45, Qty), unitPriceWithTaxes("P.U", 70)};
            const int top = ticketRows(s, 0, 4, 130, 138, "Total :");
            s.extras.push_back(aligned(
                extra(A, Extra::Document, "Montant du bon", "MONT_TTC", 0, top, 130, 138, Amount), Qt::AlignRight));
            const int y = balanceRows(
                s, A,
                {{"Ancien Solde :", "OLD_SOLDE"}, {"Verssements du jour :", "VERS"}, {"Solde du jour :", "SOLDES"}}, 0,
                top + 22, 130, 138);
            s.afterLinesHeight = y + 6;
        } else {
            s.columns = {col("DESIGN", "Designation", tbl::Articles::Design, 0),
                         col("QT", "QT", tbl::BonsLig::Quantite, 40, Qty), unitPriceWithTaxes("Prix", 55),
                         col("MONT", "Montant", "Mont_TTC", 65, Amount)};
            // The lines with taxes, the stamp duty, the net the sale records as due, then what was paid.
            ticketRows(s, 0, 4, 110, 158, "TOTAL :");
            // The tops from here on are fixed numbers: 58 is where ticketRows() ends when it
            // starts at 4, and 76, 98, 116 and the height 138 follow from it. A row added to
            // ticketRows() would have to move them all.
            s.extras.push_back(aligned(extra(A, Extra::Document, "NET A PAYER :", "MONT_TTC", 0, 58, 110, 158, Amount),
                                       Qt::AlignRight));
            s.extras.push_back(aligned(extra(A, Extra::Document, "Mont_P", tbl::Bons::MontP, 0, 76, 110, 158, Amount),
                                       Qt::AlignRight));
            s.extras.push_back(aligned(
                extra(A, Extra::Balance, "Ancien Solde", "OLD_SOLDE", 0, 98, 110, 158, Amount, Extra::WithBalance),
                Qt::AlignRight));
            s.extras.push_back(
                aligned(extra(A, Extra::Balance, "Nouv Solde", "SOLDES", 0, 116, 110, 158, Amount, Extra::WithBalance),
                        Qt::AlignRight));
            s.afterLinesHeight = 138;
        }
        return s;
    }

    if (n == QLatin1String("TDet11")) {
        // CounterForm's caller TDet11 makes the same test to choose the printer, so the two must
        // agree on which report names mean the full page.
        if (report.isEmpty() || report == QLatin1String("QuickRep1"))
            return detailsA4("TDet11", Letterhead::CounterLine);
        const bool b = report == QLatin1String("QuickRep80B");
        if (!b && report != QLatin1String("QuickRep80A"))
            throw ReportError(QStringLiteral("Formulaire inconnu : %1.%2").arg(n, report));
        DocumentFormSpec s = ticket("TDet11", b ? "QuickRep80B" : "QuickRep80A", b ? 76.2 : 76.0, b ? 96.2 : 297);
        // The receipts read their own pair of datasets. The name of the lines also serves the
        // fitted ticket, which looks that dataset up through linesOf() to count its rows.
        s.documentData = QStringLiteral("DETAILS");
        s.linesData = QStringLiteral("DETA_LIG");
        s.title = QStringLiteral("BON");
        time(s);
        s.partyRows = {hrow("", tbl::Bons::Bcm)};
        const auto A = Extra::AfterLines;
        if (!b) {
            s.columns = {col("DESIGN", "Designation", tbl::Articles::Design, 0),
                         col("QT", "QT", tbl::BonsLig::Quantite, 45, Qty), unitPriceWithTaxes("Prix", 70)};
            // With y at 58 the amount goes at 58, the thanks at 80, the refund notice at 98, and
            // the block ends at 118.
            const int y = ticketRows(s, 0, 4, 110, 158);
            s.extras.push_back(aligned(extra(A, Extra::Document, "Mont du Bon :", "MONT_TTC", 0, y, 110, 158, Amount),
                                       Qt::AlignRight));
            s.extras.push_back(named(
                aligned(extra(A, Extra::Caption, "Mercie pour votre visite", "", 0, y + 22, 0, 268), Qt::AlignHCenter),
                "MERCI"));
            Extra refund = named(extra(A, Extra::Caption, "Remboursement ou changement dans les 48 heures qui suivent",
                                       "", 0, y + 40, 0, 268),
                                 "REMB");
            refund.points = 6;
            s.extras.push_back(refund);
            s.afterLinesHeight = y + 60;
        } else {
            s.columns = {col("DESIGN", "Designation", tbl::Articles::Design, 0),
                         col("QT", "QT", tbl::BonsLig::Quantite, 45, Qty), unitPriceWithTaxes("Prix")};
            // The widths 110 and 150 are those netToPay() uses, so its figure lines up with the
            // rows above. With y at 58 the observations go at 78, the thanks at 98 and the block
            // ends at 118.
            const int y = ticketRows(s, 0, 4, 110, 150);
            netToPay(s, y);
            s.extras.push_back(extra(A, Extra::Document, "", tbl::Bons::Obs, 0, y + 20, 0, 268));
            s.extras.push_back(
                named(extra(A, Extra::Caption, "Mercie pour votre visite", "", 0, y + 40, 0, 268), "MERCI"));
            s.afterLinesHeight = y + 60;
        }
        return s;
    }
    // The two classes share everything but the letterhead of the full page and the logo of the
    // ticket, both chosen by m3.
    if (n == QLatin1String("TDet31") || n == QLatin1String("TDet41")) {
        const bool m3 = n == QLatin1String("TDet31");
        if (report.isEmpty() || report == QLatin1String("QuickRep1"))
            return detailsA4(m3 ? "TDet31" : "TDet41", m3 ? Letterhead::Picture : Letterhead::Side);
        if (report != QLatin1String("QuickRep2"))
            throw ReportError(QStringLiteral("Formulaire inconnu : %1.%2").arg(n, report));
        DocumentFormSpec s = ticket(m3 ? "TDet31" : "TDet41", "QuickRep2", 72.1, 297);
        s.documentData = QStringLiteral("DETAILS");
        s.linesData = QStringLiteral("DETA_LIG");
        // Relies on ticket() having added the telephone line last and on nothing being added in
        // between.
        s.extras.pop_back(); // the name alone, no telephone line
        // The standard number and date line is switched off because this ticket places its own
        // date and hour below the logo.
        s.numberAndDate = false;
        // Under the name the model's logo, then the date and time and the customer.
        s.extras.push_back(logo(m3, 69, 20, 130, 50, "LOGO"));
        // The logo above ends at 20 + 50 = 70, so this row at 74 clears it. The date ends at 95 +
        // 80 = 175 and the hour follows at 177.
        s.extras.push_back(
            named(extra(Extra::Header, Extra::Document, "Date et heure :", tbl::Bons::BonDate, 0, 74, 95, 80, DateMask),
                  "BON_DATE"));
        s.extras.push_back(
            named(extra(Extra::Header, Extra::Document, "", tbl::Bons::Heure, 177, 74, 0, 50, QStringLiteral("hh:nn")),
                  "HEURE"));
        // The customer is drawn as an extra of its own below, so the standard party block is
        // turned off to keep the name from printing twice.
        s.partyBlock = false;
        Extra customer =
            named(extra(Extra::Header, Extra::Document, "Client :", "SOCIETE", 0, 92, 60, 208), "CLI_SOCIETE");
        customer.bold = true;
        // A long name wraps to a second line before it prints smaller.
        customer.wrap = true;
        customer.height = 30;
        s.extras.push_back(customer);
        // The customer's top, then its box of 30 with 2 to spare, then 22 more: 146 in all. If the
        // box grows, the 32 has to grow with it.
        s.headerHeight = 92 + 32 + 22;
        s.columns = {col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("QT", "QT", tbl::BonsLig::Quantite, 45, Qty), unitPriceWithTaxes("P.U")};
        const int y = ticketRows(s, 0, 4, 110, 150);
        netToPay(s, y);
        s.extras.push_back(named(
            extra(Extra::AfterLines, Extra::Caption, "Mercie pour votre visite", "", 0, y + 22, 0, 260), "MERCI"));
        s.afterLinesHeight = y + 42;
        return s;
    }

    // Unlike the counter notes, this form prints purchase prices and purchase amounts on its lines
    // and the purchase total under them.
    if (n == QLatin1String("TCAISW1")) {
        DocumentFormSpec s;
        s.className = QStringLiteral("TCAISW1");
        s.title = QStringLiteral("Bon de Livraison");
        s.creditTitle = QStringLiteral("AVOIR");
        s.numberField = QStringLiteral("BON_NUM2");
        s.letterhead = Letterhead::Plain;
        s.headerHeight = 160;
        plainPages(s);
        s.balance = BalanceVariant::D;
        s.record = {QString(), tbl::Bons::Nbl, -1, false};
        s.extras.push_back(named(extra(Extra::Header, Extra::Document, "Heure :", tbl::Bons::Heure, 140, 40 + 48, 50,
                                       50, QStringLiteral("hh:nn")),
                                 "HEURE"));
        s.partyRows = {hrow("", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse)};
        // Shows the article's reference, or its barcode when the company setting ETS is BARRES.
        // The caption and the column name stay the same in both cases.
        Column ref = col("REF", "Refer.", tbl::Articles::Refer, 90);
        ref.alternatives = {
            alt(when({company(CompanySetting::ETS, Test::Eq, "BARRES")}), "Refer.", tbl::Articles::Barres)};
        s.columns = {col("NUM", "n°", "#", 30),
                     ref,
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("CART", "Colis", "CARTON", 70),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 60, Qty),
                     col("PMPA", "Prix.Ach", "PMPA_LIGNE", 85),
                     col("MONT_ACH", "Mont Achat", "MONT_ACH_LIGNE", 95, Amount)};
        const auto A = Extra::AfterLines;
        s.extras.push_back(aligned(
            extra(A, Extra::Document, "Mont Achat :", tbl::Bons::MontAch, 430, 4, 130, 170, Amount), Qt::AlignRight));
        s.extras.push_back(aligned(
            extra(A, Extra::Document, "Mont Payé :", tbl::Bons::MontP, 430, 22, 130, 170, Amount), Qt::AlignRight));
        // The balances start at 44, under the purchase amount at 4 and the amount paid at 22. The
        // top they return sets the height of the block.
        const int y = balanceRows(s, A,
                                  {{"Ancien Solde", "OLD_SOLDE"},
                                   {"Ventes du jour", "FACT"},
                                   {"Vers du jour", "VERS"},
                                   {"Solde Actuel", "SOLDES"}},
                                  430, 44, 130, 170);
        s.extras.push_back(extra(A, Extra::LinesSum, "COLIS", tbl::BonsLig::Colis, 0, 4, 90, 60, QStringLiteral("00")));
        s.extras.push_back(extra(A, Extra::Document, "Observations", tbl::Bons::Obs, 0, 22, 90, 320));
        printedBy(s, A, 40, "/");
        s.afterLinesHeight = y + 6;
        return s;
    }
    // Reached when no branch matched the class name, so an unknown form stops here instead of
    // printing with an empty description.
    throw ReportError(QStringLiteral("Formulaire inconnu : %1").arg(n));
}

// Finds a dataset by name, ignoring case. The pointer belongs to the data module and is nullptr
// when no name matches, which the fitted ticket checks before it counts.
gc::db::Dataset *linesOf(core::TData1 &data, const QString &name)
{
    for (gc::db::Dataset *d : data.datasets())
        if (d->name().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

} // namespace

DocumentFormSpec counterSpec(const QString &className, const QString &reportName)
{
    return build(className, reportName);
}

// Returns -1 when no printer is recorded: the parameters are closed or empty, the field is absent,
// or its value is null. The checks go in that order because the field is read from an open, filled
// dataset.
int ticketPrinterIndex(core::TData1 &data)
{
    const gc::db::Dataset &p = data.PARAMS;
    if (!p.active() || p.isEmpty())
        return -1;
    const gc::db::Field *f = p.findField(tbl::Params::TicketPrinter);
    return f && !f->value().isNull() ? int(f->value().toInt()) : -1;
}

// The parameter spec hides the member function of the same name and has been moved from by the
// time the body runs. The body therefore reads the description through this->spec().
CounterForm::CounterForm(core::TData1 &data, DocumentFormSpec spec, bool ticketPrinter, bool fitted)
    : DocumentForm(data, std::move(spec))
{
    if (ticketPrinter)
        QuickRep1().printerIndex = ticketPrinterIndex(data);
    QuickRep1().previewMaximized = ticketPrinter;
    // On the narrow ticket columns a designation's row grows with the lines it wraps to.
    if (this->spec().paper == Paper::Roll80)
        if (auto *design = QuickRep1().itemAs<report::DataText>(QStringLiteral("DESIGN")))
            design->autoStretch = true;
    // What follows counts the length of the ticket and concerns the short tickets alone; other
    // forms keep the page they were given.
    if (!fitted)
        return;
    // The short ticket: each line adds its row's height as drawn (as tall as its designation
    // wraps) to the ticket's length, counted once (the run that prints the totals stops the count).
    gc::db::Dataset *lines = linesOf(data, this->spec().linesData);
    // The handler already on the band is kept and runs first, since it may decide that the row
    // does not print. A row it suppresses must add nothing to the length.
    auto lineBase = QRSubDetail2->beforePrint;
    QRSubDetail2->beforePrint = [this, lineBase, lines](report::Band &b, bool &print) {
        if (lineBase)
            lineBase(b, print);
        if (stop_ || !lines || lines->isEmpty() || !print)
            return;
        // The count starts from the band's own height and rises to the lowest bottom edge among
        // the printable items. In a band of 18, a designation at top 0 that needs 34 adds 34, and
        // two plain rows after it bring the total to 70.
        int h = b.height;
        for (const auto &item : b.items())
            if (item->isPrintable())
                h = std::max(h, item->top + item->neededHeight(QuickRep1()));
        running_ += h;
    };
    // The summary comes after the lines, so the total is complete at this point and the count can
    // be closed.
    SummaryBand1->afterPrint = [this](report::Band &, bool) {
        stop_ = true;
        PageSetup &page = QuickRep1().page;
        // The 360 pixels cover everything that is not a line. Header and closing block take 172 +
        // 138 = 310 of them on TCAIS51 and 172 + 118 = 290 on TDet11, so a taller block there may
        // need a larger allowance here. With lines of 70 in all the page becomes 430 pixels long,
        // converted to millimetres.
        page.paperMm.setHeight(report::pxToMm(360 + running_));
        // The length has just been set by hand, so the automatic fitting is turned off to let it
        // stand.
        page.lengthFitsContent = false;
    };
}

// Both reports go to the ticket printer; the short one, QuickRep80B, also has its length counted
// from its lines.
TCAIS51::TCAIS51(core::TData1 &data, const QString &report)
    : CounterForm(data, counterSpec(QStringLiteral("TCAIS51"), report), true, report == QLatin1String("QuickRep80B"))
{ }

// QuickRep1, or no report name, is the full-page receipt and does not take the ticket printer. The
// two other reports do, and QuickRep80B is also fitted to its lines.
TDet11::TDet11(core::TData1 &data, const QString &report)
    : CounterForm(data, counterSpec(QStringLiteral("TDet11"), report),
                  report != QLatin1String("QuickRep1") && !report.isEmpty(), report == QLatin1String("QuickRep80B"))
{ }

TDet31::TDet31(core::TData1 &data, const QString &report)
    : CounterForm(data, counterSpec(QStringLiteral("TDet31"), report), true, false)
{ }

TDet41::TDet41(core::TData1 &data, const QString &report)
    : CounterForm(data, counterSpec(QStringLiteral("TDet41"), report), true, false)
{ }

// Height of the footer on one page, from the total number of lines counted in groups of 44. Up to
// 44 lines no page has a footer. With 100 lines k is 99 / 44 = 2, so pages 1 and 2 get 107 and
// later pages get 0. Above 220 lines all pages get 107.
int TCAISW1::footerHeight(int lines, int page)
{
    if (lines <= 44)
        return 0;
    if (lines > 220)
        return 107;
    // Subtracting 1 first keeps a full group in its own range: 88 lines give 1, 89 give 2.
    const int k = (lines - 1) / 44; // 44 < n <= 88: 1, ... 176 < n <= 220: 4
    return page <= k ? 107 : 0;
}

TCAISW1::TCAISW1(core::TData1 &data) : DocumentForm(data, counterSpec(QStringLiteral("TCAISW1")))
{
    // The handlers DocumentForm installed are kept and called without a check, so they have to be
    // in place before this body runs.
    auto before = QuickRep1().beforePrint;
    QuickRep1().beforePrint = [this, before](report::Report &r) {
        before(r);
        // Set after the inherited handler, so that this height is the one that stands. Closed
        // lines count as none, which gives a footer of 0.
        PageFooterBand1->height = footerHeight(data_.VEN_LIG.active() ? data_.VEN_LIG.recordCount() : 0, 1);
    };
    auto start = QuickRep1().onStartPage;
    // The height is worked out again at the start of a page, because the answer changes once the
    // page number passes the number of full groups.
    QuickRep1().onStartPage = [this, start](report::Report &r, int page) {
        start(r, page);
        PageFooterBand1->height = footerHeight(data_.VEN_LIG.active() ? data_.VEN_LIG.recordCount() : 0, page);
    };
}

void registerCounterForms()
{
// Registers a form under its bare class name. The form is built from the data module alone, so its
// constructor must accept that single argument.
#define REG(Name)                                                                                                      \
    registerDocumentForm(QStringLiteral(#Name), [](core::TData1 &d) { return std::make_unique<Name>(d); });
    REG(TCAIS11)
    REG(TCAISR11)
    REG(TCAIS5A1)
    REG(TCAISR5A1)
    REG(TCAIS5B1)
    REG(TCAISR5B1)
    REG(TCAIS51)
    REG(TDet11)
    REG(TDet31)
    REG(TDet41)
    REG(TCAISW1)
#undef REG
    const struct {
        const char *form, *report;
    } reports[] = {{"TCAIS51", "QuickRep80A"}, {"TCAIS51", "QuickRep80B"}, {"TDet11", "QuickRep1"},
                   {"TDet11", "QuickRep80A"},  {"TDet11", "QuickRep80B"},  {"TDet31", "QuickRep1"},
                   {"TDet31", "QuickRep2"},    {"TDet41", "QuickRep1"},    {"TDet41", "QuickRep2"}};
    // Adds the names that also choose the report, such as "TDet11.QuickRep80B", beside the bare
    // names registered above.
    for (const auto &r : reports) {
        const QString form = QString::fromLatin1(r.form), report = QString::fromLatin1(r.report);
        // The two strings are captured by copy because the function runs later, when a form is
        // requested and the variables of this loop are gone.
        registerDocumentForm(form + u'.' + report, [form, report](core::TData1 &d) -> std::unique_ptr<DocumentForm> {
            if (form == QLatin1String("TCAIS51"))
                return std::make_unique<TCAIS51>(d, report);
            if (form == QLatin1String("TDet11"))
                return std::make_unique<TDet11>(d, report);
            if (form == QLatin1String("TDet31"))
                return std::make_unique<TDet31>(d, report);
            // Whatever is not one of the three names above is built as TDet41. A new form in the
            // table therefore needs its own test before this line.
            return std::make_unique<TDet41>(d, report);
        });
    }
}

} // namespace gc::printing
