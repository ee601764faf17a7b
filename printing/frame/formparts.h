#pragma once
// Small makers shared by the form descriptions: columns, totals rows, header rows and extras,
// and the pieces several families have in common (the model-3/4 body, the balance rows, the
// "printed by" lines).

#include "core/schema/columns.h"
#include "printing/frame/documentform.h"

#include <initializer_list>

namespace gc::printing::parts {

inline const QString Amount = gc::kAmountMask.toString();
// Line amounts print as the totals do: one number style on a page.
inline const QString LineAmount = Amount;
inline const QString Plain = QStringLiteral("0.00");
inline const QString DateMask = QStringLiteral("dd/mm/yyyy");

// A column; the designation (no width) is left-aligned, numbers, units, references, packages and
// lots are centred, the rest right-aligned.
inline Column col(const char *name, const char *caption, const char *field, int width, QString mask = {},
                  When show = {})
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromUtf8(caption);
    c.field = QString::fromLatin1(field);
    c.width = width;
    c.mask = std::move(mask);
    c.show = std::move(show);
    if (c.width == 0)
        c.align = Qt::AlignLeft;
    else
        for (const char *centred :
             {"#", tbl::Articles::Unit, tbl::Articles::Refer, "CARTON", tbl::BonsLig::Lot, "A_LOT"})
            if (c.field == QLatin1String(centred))
                c.align = Qt::AlignHCenter;
    return c;
}

inline Column::Alternative alt(When w, const char *caption, const char *field)
{
    return {std::move(w), QString::fromUtf8(caption), QString::fromLatin1(field)};
}

inline TotalRow row(const char *caption, const char *field, const char *rate = "", When show = {}, QString mask = {})
{
    return {QString::fromUtf8(caption), QString::fromLatin1(field), QString::fromLatin1(rate), std::move(show),
            std::move(mask)};
}

// The stamp duty row, its caption saying the rate it was computed at; not printed without a stamp.
inline TotalRow stampRow(const char *caption = "Timbre ({taux}) :")
{
    return row(caption, tbl::Bons::Timbre, "", when({document(tbl::Bons::Timbre, Test::NotZero)}));
}

// A sale's discounts after its lines, with their taxes: the document discount and the payment
// discount (REMISE_TOTALE_TTC); shown when it has either.
inline When hasDocumentDiscount()
{
    return either({{document(tbl::Bons::MontEscom, Test::NotZero)}, {document(tbl::Bons::Escttc, Test::NotZero)}});
}

// The rows between lines with taxes and the amount a sale records as due: the lines' total, the
// discounts after them, the stamp duty; each printed only when it has an amount.
inline std::vector<TotalRow> linesDiscountsStamp(const char *linesCaption = "Total T.T.C :")
{
    return {row(linesCaption, "MONT_TTC_LIGNES"), row("Remise :", "REMISE_TOTALE_TTC", "", hasDocumentDiscount()),
            stampRow()};
}

// The end of a totals block on a document that may have a payment discount: with one, the amount
// with taxes before it (`ttcCaption`), the discount, then MONT_TTC under `netCaption`; without,
// MONT_TTC alone under `ttcCaption`. The rows above the last add up to it either way.
inline void paymentDiscountAndNet(std::vector<TotalRow> &t, const char *ttcCaption, const char *netCaption)
{
    const When discount = when({document(tbl::Bons::Escttc, Test::NotZero)});
    t.push_back(row(ttcCaption, "MONT_TT0", "", discount));
    t.push_back(row("Remise sur paiement :", tbl::Bons::Escttc, "", discount));
    t.push_back(row(ttcCaption, "MONT_TTC"));
    t.back().captions = {{discount, QString::fromUtf8(netCaption)}};
}

inline Extra hrow(const char *caption, const char *field, const char *mask = "")
{
    return headerRow(QString::fromUtf8(caption), QString::fromLatin1(field), QString::fromLatin1(mask));
}

inline When model2() { return when({company(CompanySetting::MODEL, Test::Eq, "2")}); }

// The reference column: REFER, or the barcode when the article search key is the barcode.
inline Column reference(const char *caption = "Refer.", int width = 90, When show = model2())
{
    Column c = col("REF", caption, tbl::Articles::Refer, width, {}, std::move(show));
    c.alternatives.push_back(
        alt(when({company(CompanySetting::ETS, Test::Eq, "BARRES")}), caption, tbl::Articles::Barres));
    return c;
}

// A caption and a value at (left, top).
inline Extra extra(Extra::Where where, Extra::Source source, const char *caption, const char *field, int left, int top,
                   int captionWidth, int valueWidth, QString mask = {}, Extra::Shown shown = Extra::Always)
{
    Extra e;
    e.where = where;
    e.source = source;
    e.caption = QString::fromUtf8(caption);
    e.field = QString::fromLatin1(field);
    e.left = left;
    e.top = top;
    e.captionWidth = captionWidth;
    e.valueWidth = valueWidth;
    e.mask = std::move(mask);
    e.shown = shown;
    return e;
}

inline Extra named(Extra e, const char *name)
{
    e.name = QString::fromLatin1(name);
    return e;
}
inline Extra onlyWhen(Extra e, When w)
{
    e.show = std::move(w);
    return e;
}
inline Extra aligned(Extra e, int align)
{
    e.align = align;
    return e;
}

// The top of the title in the page header of each letterhead.
inline int headerTop(Letterhead l) { return titleTop(l); }

// Model 1 with DT above 0, or a model other than 1 and 2.
inline When lotColumnsShown()
{
    return either({{company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Gt, "0")},
                   {company(CompanySetting::MODEL, Test::Ne, "1"), company(CompanySetting::MODEL, Test::Ne, "2")}});
}

inline When dueDays() { return when({document(tbl::Bons::Echeance, Test::Gt, "0")}); }

// The party rows of the side documents (no NIN line).
inline std::vector<Extra> sideCustomerRows(const char *first = "Client :")
{
    return {hrow(first, tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse),   hrow("Activité :", tbl::Tiers::Activite),
            hrow("R.C  :", tbl::Tiers::Rc),   hrow("NIF  :", tbl::Tiers::Nif), hrow("A.I   :", tbl::Tiers::Art),
            hrow("NIS :", tbl::Tiers::Nis)};
}

// The party rows share the header down to the column titles, captions as wide as they need.
inline void fittedParty(DocumentFormSpec &s)
{
    s.partyRowHeight = 0;
    s.partyCaptionWidth = 0;
}

// Footer layout by groups of `perPage` lines up to `maxLines`: every page carries the totals up
// to one group; beyond, pages 1 to k of group k carry the running total; past the last group
// the layout stays as it was.
inline std::function<std::optional<bool>(int, int)> groupsOf(int perPage, int maxLines)
{
    return [perPage, maxLines](int n, int page) -> std::optional<bool> {
        if (n <= perPage)
            return true;
        if (n > maxLines)
            return std::nullopt;
        return page > (n - 1) / perPage;
    };
}

// Pages without page footer, page numbers, fill, amount in words, payment rows or order reference;
// a footer of totals the description adds prints on the last page only.
inline void plainPages(DocumentFormSpec &s)
{
    s.footerHeight = 0;
    s.pageNumbers = false;
    s.fill = FillRule::None;
    s.carryByPages = true;
    s.words = false;
    s.paymentRows = false;
    s.orderReference = false;
}

// The lines' running total of `field` carried from page to page: every page before the last ends
// with it ("Total à Reporter"), every page after the first opens with it ("Report"), the last
// alone prints the totals. The footer keeps at least the room of the carried total's frame.
inline void carriedTotal(DocumentFormSpec &s, const char *field, const QString &mask, bool withTaxes)
{
    s.carryByPages = true;
    s.runningSumField = QString::fromLatin1(field);
    s.runningSumMask = mask;
    if (withTaxes) {
        s.reportCaption = QStringLiteral("Report T.T.C :");
        s.carriedCaption = QStringLiteral("Total à Reporter T.T.C :");
        s.carriedFrame = 28;
    }
    s.footerHeight = std::max(s.footerHeight, s.carriedFrame + 2);
}

// The lines of the model-1 invoices with taxes: the lot (or the reference or barcode, by ETS),
// expiry date and PPA columns when DT is above 0, then quantity, unit, price and amount with taxes.
inline std::vector<Column> ttcColumns(const char *lot, const char *expiry, const char *ppa)
{
    const When lotColumns = when({company(CompanySetting::DT, Test::Gt, "0")});
    Column l = col("LOT", "N° Lot", lot, 75, {}, lotColumns);
    l.alternatives = {alt(when({company(CompanySetting::ETS, Test::Eq, "REFER")}), "N° Lot", tbl::Articles::Refer),
                      alt(when({company(CompanySetting::ETS, Test::Eq, "BARRES")}), "N° Lot", tbl::Articles::Barres)};
    return {col("NUM", "n°", "#", 30),
            col("DESIGN", "Designation", tbl::Articles::Design, 0),
            l,
            col("DDP", "D.D.P", expiry, 72, DateMask, lotColumns),
            col("PPA", "PPA", ppa, 70, Amount, lotColumns),
            col("QT", "QT", tbl::BonsLig::Quantite, 55, Plain),
            col("UNIT", "Unit", tbl::Articles::Unit, 45),
            col("PRIX", "Prix.Unit", "PRIX_NET_TTC", 85), // after the line's discount: quantity x price = amount
            col("MONT", "Montant T.T.C", "Mont_TTC", 100, Amount)};
}

// The totals of the invoices priced with taxes: the lines with taxes (the running sum of their
// "Montant" column), what the document's own discount takes off them, the stamp duty, the
// payment discount, and the net the customer pays (the amount in words).
inline void ttcTotals(DocumentFormSpec &s)
{
    s.runningSumField = QStringLiteral("Mont_TTC");
    s.reportCaption = QStringLiteral("Report T.T.C :");
    s.carriedCaption = QStringLiteral("Total à Reporter T.T.C :");
    s.totals = {row("Montant T.T.C :", "MONT_TTC_LIGNES"),
                row("Remise :", "REMISE_PIED_TTC", "ESC2", when({document(tbl::Bons::MontEscom, Test::NotZero)})),
                stampRow(),
                row("Remise sur paiement :", tbl::Bons::Escttc, "", when({document(tbl::Bons::Escttc, Test::NotZero)})),
                row("Net à payer :", "MONT_TTC")};
    s.totalsFrame.clear();
    s.wordsField = QStringLiteral("MONT_TTC");
}

// ---- Models 3 and 4 ----

// The letterhead picture with the fixed block (model 3) or the company identifiers (model 4)
// under the footer; 25 designation lines to a page for the filler, the totals on the last page as
// laid out, the running total of MONT_HT.
inline void model34(DocumentFormSpec &s, bool model3)
{
    s.letterhead = model3 ? Letterhead::Picture : Letterhead::Side;
    s.headerHeight = model3 ? 290 : 312;
    s.footerHeight = model3 ? 160 : 203;
    // One page holds 500 pixels of lines under these bands, as the fill rule reckons.
    s.childHeight = model3 ? 90 : 25;
    s.fill = FillRule::LineThresholds;
    s.carryByPages = true;
    s.pageNumbers = false;
    s.runningSumField = QStringLiteral("MONT_HT");
    s.runningSumMask = Amount;
    s.wordsCaption = QStringLiteral("Arrêtée la présente facture à la somme de ");
    s.modeCaption = QStringLiteral("Mode Régl :");
    s.pieceCaption = QStringLiteral("N° Pièce :");
}

// The model-3/4 body of the invoices, the delivery-note prints and the transfer note: the
// line's discount beside its price, so that quantity x price less the discount is its amount.
inline std::vector<Column> body34()
{
    // clang-format off
    return {col("NUM", "n°", "#", 30),                      col("DESIGN", "Designation", tbl::Articles::Design, 0),
            col("TVA", "Tva", tbl::BonsLig::Tva, 40),       col("QT", "Qtité", tbl::BonsLig::Quantite, 60, Plain),
            col("UNIT", "Unité", tbl::Articles::Unit, 55),  col("PRIX", "Prix.Unit", tbl::BonsLig::Prix, 90, Amount),
            col("RMS", "R%", tbl::BonsLig::Rms, 40, Plain), col("MONT", "Montant", "MONT_HT", 110, LineAmount)};
    // clang-format on
}

// Amount before tax, VAT, the stamp duty when there is one, and the amount with taxes (after the
// payment discount of a sale that has one). A document discount ("Remise Globale") comes first:
// the lines, as carried from page to page, less it are the amount before tax `htField`.
inline std::vector<TotalRow> totals34(const char *stampCaption = "Timbre ({taux}) :", const char *htField = "MONT_HT")
{
    std::vector<TotalRow> t = {
        row("Remise Globale :", tbl::Bons::MontEscom, "", when({document(tbl::Bons::MontEscom, Test::NotZero)})),
        row("Montant   H.T :", htField), row("Montant   T.V.A   :", "MONT_TVA2"), stampRow(stampCaption)};
    paymentDiscountAndNet(t, "Montant   T.T.C :", "Net à Payer :");
    return t;
}

// ---- Blocks of the notes ----

// The small fixed picture of the model-4 notes, the form's own artwork (120 x 32).
inline Extra fixedPicture(Extra::Where where, int left, int top)
{
    Extra e = named(extra(where, Extra::Picture, "", ":/printing/model4.png", left, top, 0, 120), "FIXED_PICTURE");
    e.height = 32;
    return e;
}

struct CaptionField {
    const char *caption, *field;
};

// The customer's balance, one row of 18 pixels each from `top`, shown with the balance block;
// returns the top under the last row.
inline int balanceRows(DocumentFormSpec &s, Extra::Where where, std::initializer_list<CaptionField> rows, int left,
                       int top, int captionWidth, int valueWidth)
{
    for (const CaptionField &r : rows) {
        s.extras.push_back(aligned(extra(where, Extra::Balance, r.caption, r.field, left, top, captionWidth, valueWidth,
                                         Amount, Extra::WithBalance),
                                   Qt::AlignRight));
        top += 18;
    }
    return top;
}

// "Etablie par :" with the document's user, then "Imprimé le :" with the printing date and time,
// the time after `separator`.
inline void printedBy(DocumentFormSpec &s, Extra::Where where, int top, const char *separator)
{
    s.extras.push_back(extra(where, Extra::Document, "Etablie par :", "USER", 0, top, 90, 150));
    s.extras.push_back(named(extra(where, Extra::PrintDate, "Imprimé le :", "", 0, top + 18, 90, 80), "PRINT_DATE"));
    const int gap = *separator ? 10 : 0;
    s.extras.push_back(named(extra(where, Extra::PrintTime, separator, "", 172, top + 18, gap, 50), "PRINT_TIME"));
}

} // namespace gc::printing::parts
