/*
 * Builds the printed layout of the delivery, quantity and order notes as data: columns, header
 * fields, totals and footer rows, chosen by form class name. Each branch of build starts from a
 * shared base (note, note34 or model1, or a blank spec for the order) and then overwrites or
 * appends fields, so the order of the calls decides what remains. The form constructors take the
 * result through deliverySpec, and registerDeliveryForms makes the classes available by name. Two
 * forms go further in their constructors: TBVALR41 recomputes a filler height before each run, and
 * TBQS11 redirects two letterhead fields.
 */
#include "printing/notes/deliveryforms.h"

#include "core/data.h"
#include "core/schema/columns.h"
#include "platform/report/pagesetup.h"
#include "printing/frame/formparts.h"

namespace gc::printing {

using namespace parts;
using report::ReportError;

namespace {

// What every delivery note shares: the display number, the title by the document's sign, the time
// after the date, and the due days and date (the caption prints in any case).
DocumentFormSpec note(const char *name, Letterhead l, bool creditTitle = true)
{
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.title = QStringLiteral("Bon de Livraison");
    if (creditTitle)
        s.creditTitle = QStringLiteral("AVOIR");
    s.numberField = QStringLiteral("BON_NUM2");
    s.letterhead = l;
    s.words = false;
    // Off for all notes built from here; TBVAL_TVA11 switches the payment rows back on for itself.
    s.paymentRows = false;
    // Header positions are counted from the letterhead's top, so the letterhead has to be final
    // when these extras are made. Changing `s.letterhead` later would not move them.
    const int top = headerTop(l);
    s.extras.push_back(named(
        extra(Extra::Header, Extra::Document, "/", tbl::Bons::Heure, 130, top + 48, 10, 50, QStringLiteral("hh:nn")),
        "HEURE"));
    return s;
}

// Adds the due date line, placed from `s.letterhead`, which must therefore be set first. `days`
// only decides whether the word "jours" is added: the number of days and the date are there either
// way, under the dueDays() condition.
void dueDate(DocumentFormSpec &s, bool days)
{
    const int top = headerTop(s.letterhead) + 84;
    s.extras.push_back(extra(Extra::Header, Extra::Caption, "Echéance :", "", 0, top, 0, 70));
    s.extras.back().name = QStringLiteral("ECHEANCE");
    // The pieces stand side by side, 2 pixels apart: caption 0 to 70, number 72 to 102, "jours"
    // 104 to 144, date from 146. Widening one means moving those to its right.
    s.extras.push_back(onlyWhen(
        named(extra(Extra::Header, Extra::Document, "", tbl::Bons::Echeance, 72, top, 0, 30, QStringLiteral("0")),
              "ECHEANCE_V"),
        dueDays()));
    if (days)
        s.extras.push_back(
            onlyWhen(named(extra(Extra::Header, Extra::Caption, "jours", "", 104, top, 0, 40), "JOURS"), dueDays()));
    s.extras.push_back(onlyWhen(
        named(extra(Extra::Header, Extra::Document, "", "DTecheance", 146, top, 0, 80, DateMask), "DTecheance"),
        dueDays()));
}

// Models 3 and 4: the letterhead picture, the fixed block under the footer.
DocumentFormSpec note34(const char *name, bool model3, bool creditTitle = true)
{
    DocumentFormSpec s = note(name, model3 ? Letterhead::Picture : Letterhead::Side, creditTitle);
    model34(s, model3);
    s.partyRows = {hrow("Client :", tbl::Tiers::Societe), hrow("Adresse :", tbl::Tiers::Adresse),
                   hrow("Tel :", tbl::Tiers::Tel)};
    // Without "jours": the number of days is followed directly by the date, and the gap between
    // them stays.
    dueDate(s, false);
    s.balance = BalanceVariant::A;
    s.balanceOnLastPage = true; // with the totals
    // The priced notes are recorded under "B.L" with the Nbl field, the quantity notes TBQT11 and
    // TBQS11 under "B.P" with Nbp.
    s.record = {QStringLiteral("B.L"), tbl::Bons::Nbl, -1, false};
    const auto F = Extra::Footer;
    s.extras.push_back(extra(F, Extra::Document, "Observations", tbl::Bons::Obs, 0, 4, 90, 330));
    s.extras.push_back(extra(F, Extra::LinesSum, "COLIS", tbl::BonsLig::Colis, 0, 22, 90, 60, QStringLiteral("0")));
    s.extras.push_back(named(extra(F, Extra::Caption, "Facture à suivre", "", 200, 22, 0, 150), "SUIVRE"));
    printedBy(s, F, 40, "");
    balanceRows(
        s, F,
        {{"Ancien Solde", "OLD_SOLDE"}, {"Ventes du jour", "FACT"}, {"Versement", "VERS"}, {"Solde Actuel", "SOLDES"}},
        0, 80, 110, 120);
    // The offset is worked out once from the footer height at this moment, 34 pixels above its
    // bottom. A branch that changes `footerHeight` after note34 returns would leave the picture at
    // the old place.
    if (!model3)
        s.extras.push_back(fixedPicture(F, 625, s.footerHeight - 34));
    return s;
}

// Model 1 (and 2 and 5): the company letterhead, page count, carried-forward totals.
DocumentFormSpec model1(const char *name)
{
    // Base of the three model 1 notes. It adds neither the due date nor the footer rows: a branch
    // that wants them calls dueDate and model1Footer itself.
    DocumentFormSpec s = note(name, Letterhead::Company);
    s.headerHeight = 360;
    s.footerHeight = 183;
    s.fill = FillRule::PageCount;
    // A starting value that each model 1 branch replaces with the field of its own amount column,
    // so that the total carried to the next page is the sum of what the reader sees in that
    // column.
    s.runningSumField = QStringLiteral("MONT_HT_BRUT");
    s.partyRows = {hrow("Client :", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse),
                   hrow("Activité :", tbl::Tiers::Activite)};
    s.balance = BalanceVariant::B;
    s.balanceOnLastPage = true;
    s.record = {QStringLiteral("B.L"), tbl::Bons::Nbl, 3, true};
    return s;
}

// Fills the footer for the notes with taxes included. The left-hand rows step by 18 pixels (4, 22,
// 40, 58) and the balance block begins at 80, so one more row on the left would run into it.
void model1Footer(DocumentFormSpec &s)
{
    const auto F = Extra::Footer;
    s.extras.push_back(extra(F, Extra::Document, "Observations", tbl::Bons::Obs, 0, 4, 90, 330));
    s.extras.push_back(extra(F, Extra::Document, "Etablie par :", "USER", 0, 22, 90, 150));
    s.extras.push_back(extra(F, Extra::LinesSum, "Poids", tbl::Articles::Poid, 0, 40, 90, 80, QStringLiteral("0.00")));
    s.extras.push_back(extra(F, Extra::LinesSum, "COLIS", tbl::BonsLig::Colis, 0, 58, 90, 80, QStringLiteral("0")));
    s.extras.push_back(extra(F, Extra::Document, "", "SUB_LABEL3", 200, 40, 0, 110));
    s.extras.push_back(
        aligned(extra(F, Extra::Document, "", tbl::Bons::SubTotal3, 200, 58, 0, 110, Amount), Qt::AlignRight));
    balanceRows(s, F,
                {{"Ancien Solde :", "OLD_SOLDE"}, {"Verssements du jour :", "VERS"}, {"Solde du jour :", "SOLDES"}}, 0,
                80, 130, 120);
}

// Lines with taxes: the running total carried from page to page is theirs, and says so.
void ttcRunningSum(DocumentFormSpec &s)
{
    // Field, mask and both captions change together, since a T.T.C caption over an amount before
    // tax would mislead. Call it after model1, which sets `runningSumField` too: the last
    // assignment wins.
    s.runningSumField = QStringLiteral("Mont_TTC");
    s.runningSumMask = Amount;
    s.reportCaption = QStringLiteral("Report T.T.C :");
    s.carriedCaption = QStringLiteral("Total à Reporter T.T.C :");
}

// Returns the description for one class name. The branches are exclusive and each returns its own
// spec; pairs such as TBVAL31 and TBVAL41 share a branch and differ by `m3`.
DocumentFormSpec build(const QString &n)
{
    // Despite its name, this condition governs the D.D.P and PPA columns of the model 3 and 4
    // forms, not the R% column, which is unconditional there.
    const When discountColumns = when({company(CompanySetting::AROND, Test::NotZero)});
    const QString qty = QStringLiteral("0.00");
    const QString lineAmount = Amount; // as the totals: one number style on a page

    // ---- Models 3 and 4 ----
    if (n == QLatin1String("TBVAL31") || n == QLatin1String("TBVAL41")) {
        const bool m3 = n == QLatin1String("TBVAL31");
        // The last argument is the credit title: TBVAL31 passes false and keeps "Bon de Livraison"
        // as its only title, while TBVAL41 passes true and can show "AVOIR".
        DocumentFormSpec s = note34(m3 ? "TBVAL31" : "TBVAL41", m3, !m3);
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 60, qty),
                     col("UNIT", "Unité", tbl::Articles::Unit, 55),
                     col("PRIX", "Prix", "PRIX_NET_TTC", 90),
                     col("MONT", "Montant T.T.C", "Mont_TTC", 110, lineAmount)};
        ttcRunningSum(s);
        s.totals = linesDiscountsStamp();
        s.totals.push_back(row("Mont du Bon :", "MONT_TTC"));
        s.totals.push_back(row("Mont Payé :", tbl::Bons::MontP));
        return s;
    }
    if (n == QLatin1String("TBVAL321") || n == QLatin1String("TBVAL421")) {
        const bool m3 = n == QLatin1String("TBVAL321");
        DocumentFormSpec s = note34(m3 ? "TBVAL321" : "TBVAL421", m3);
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("TVA", "Tva", tbl::BonsLig::Tva, 40),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 60, qty),
                     col("UNIT", "Unité", tbl::Articles::Unit, 55),
                     col("PRIX", "Prix.Unit", "PRIX_NET_HT", 90),
                     col("MONT", "Montant", "MONT_HT", 110, lineAmount)};
        // The amounts in these lines are before tax, so ttcRunningSum is left out, as its captions
        // would name the wrong total, and the totals come from totals34 instead of
        // linesDiscountsStamp.
        s.totals = totals34();
        return s;
    }
    if (n == QLatin1String("TBVALR31") || n == QLatin1String("TBVALR41")) {
        const bool m3 = n == QLatin1String("TBVALR31");
        DocumentFormSpec s = note34(m3 ? "TBVALR31" : "TBVALR41", m3);
        // One slot serves two contents: packages normally, PPA when the DT setting is 1. The
        // alternative brings its own caption and field, while the column stays known as CART.
        Column fourth = col("CART", "Cols", "CARTON", 60);
        fourth.alternatives = {alt(when({company(CompanySetting::DT, Test::Eq, "1")}), "PPA", tbl::Articles::Ppa)};
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("DDP", "D.D.P", tbl::Articles::Ddp, 72, DateMask, discountColumns),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 55, qty),
                     fourth,
                     col("PRIX", "Prix.Unit", "PRIX_TTC", 80, Amount),
                     col("RMS", "R%", "Remise", 40, QStringLiteral("0.00")),
                     col("PRIX_RMS", "P.Remisé", "PRIX_NET_TTC", 80),
                     col("MONT", "Montant T.T.C", "Mont_TTC", 100, lineAmount)};
        // The lines are after their own discount, with taxes: their total, what comes off after
        // them and the stamp lead to the amount of the note.
        ttcRunningSum(s);
        s.totals = linesDiscountsStamp();
        s.totals.push_back(row("Montant du bon", "MONT_TTC"));
        s.totals.push_back(row("Mont Payé :", tbl::Bons::MontP));
        return s;
    }

    // ---- Model 1 ----
    if (n == QLatin1String("TBVAL_HT11")) {
        DocumentFormSpec s = model1("TBVAL_HT11");
        // The column depends on lotColumnsShown(). With MODEL 1 and DT 2 the same slot carries the
        // lot number under the caption "N° LOT" instead of the PPA.
        Column ppa = col("PPA", "PPA", "A_PPA", 70, Amount, lotColumnsShown());
        ppa.alternatives = {
            alt(when({company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Eq, "2")}),
                "N° LOT", tbl::BonsLig::Lot)};
        s.columns = {col("NUM", "n°", "#", 30),
                     reference(),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("DDP", "D.D.P", "A_DDP", 72, DateMask, lotColumnsShown()),
                     ppa,
                     col("CART", "Colis", "CARTON", 60),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 60, qty),
                     col("PRIX", "Prix.Unit", "PRIX_NET_TTC", 85),
                     col("MONT", "Montant T.T.C", "Mont_TTC", 100, Amount)};
        ttcRunningSum(s);
        // Both helpers append to the extras, so they come after model1 has returned the base;
        // dueDate also reads the letterhead chosen there.
        dueDate(s, true);
        model1Footer(s);
        s.totals = linesDiscountsStamp();
        s.totals.push_back(row("Montant du bon", "MONT_TTC"));
        s.barcodePrefix = 2;
        s.barcodeInFooter = true;
        return s;
    }
    if (n == QLatin1String("TBVAL_HTR11")) {
        DocumentFormSpec s = model1("TBVAL_HTR11");
        // The lot column: the packages on model 1 without lot settings.
        Column lot = col("PPA", "N° Lot", "A_PPA", 70, {}, when({company(CompanySetting::MODEL, Test::Ne, "2")}));
        // The entries go from the narrowest condition to the widest, and they overlap, so their
        // order matters. With MODEL 1, DT 1 meets the first, third and fourth and is meant to give
        // PPA; DT 3 meets the third and fourth and gives "N° Lot"; DT 0 meets only the fourth and
        // gives the packages. Put a new case before any wider one. MODEL 2 hides the column, and
        // other models keep the base caption.
        lot.alternatives = {
            alt(when({company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Eq, "1")}),
                "PPA", "A_PPA"),
            alt(when({company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Eq, "2")}),
                "N° LOT", tbl::BonsLig::Lot),
            alt(when({company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Gt, "0")}),
                "N° Lot", "A_PPA"),
            alt(when({company(CompanySetting::MODEL, Test::Eq, "1")}), "Colis", "CARTON")};
        s.columns = {col("NUM", "n°", "#", 30),
                     reference(),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("DDP", "D.D.P", "A_DDP", 72, DateMask, lotColumnsShown()),
                     lot,
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 55, qty),
                     col("PRIX", "Prix.Unit", "PRIX_TTC", 80, Amount),
                     col("RMS", "R%", tbl::BonsLig::Rms, 40, QStringLiteral("0.00")),
                     col("PRIX_RMS", "P.Remisé", "PRIX_NET_TTC", 80),
                     col("MONT", "Montant T.T.C", "Mont_TTC", 95, Amount)};
        ttcRunningSum(s);
        dueDate(s, true);
        model1Footer(s);
        s.totals = linesDiscountsStamp();
        s.totals.push_back(row("Montant du bon", "MONT_TTC"));
        s.barcodePrefix = 2;
        s.barcodeInFooter = true;
        return s;
    }
    if (n == QLatin1String("TBVAL_TVA11")) {
        DocumentFormSpec s = model1("TBVAL_TVA11");
        // Replaces the rows set by model1 rather than adding to them, which is why the first three
        // are repeated before the customer's registration and tax numbers.
        s.partyRows = {hrow("Client :", tbl::Tiers::Societe),
                       hrow("", tbl::Tiers::Adresse),
                       hrow("Activité :", tbl::Tiers::Activite),
                       hrow("R.C  :", tbl::Tiers::Rc),
                       hrow("NIF  :", tbl::Tiers::Nif),
                       hrow("A.I   :", tbl::Tiers::Art),
                       hrow("NIS :", tbl::Tiers::Nis)};
        // The lot, D.D.P and PPA columns carry no condition here, unlike in the two notes above,
        // so the company settings do not hide them.
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("LOT", "N° Lot", "A_LOT", 70),
                     col("DDP", "D.D.P", "A_DDP", 72, DateMask),
                     col("PPA", "PPA", "A_PPA", 65, Amount),
                     col("TVA", "Tva", tbl::BonsLig::Tva, 35),
                     col("QT", "QT", tbl::BonsLig::Quantite, 55, qty),
                     col("UNIT", "Unit", tbl::Articles::Unit, 40),
                     col("PRIX", "Prix.Unit", tbl::BonsLig::Prix, 80, Amount),
                     col("RMS", "R%", tbl::BonsLig::Rms, 40, qty),
                     col("MONT", "Montant", "MONT_HT", 95, Amount)};
        s.paymentRows = true;
        s.vatTable = true;
        // The lines are after their own discount, and so is what is carried from page to page:
        // the document's discount, then the amount before tax they lead to.
        s.runningSumField = QStringLiteral("MONT_HT");
        // The discount row appears only when the document has one. For example, lines carried at
        // 1000 with a discount of 50 lead to 950 before tax; with no discount the row is dropped
        // and the two amounts agree.
        s.totals = {row("Remise :", tbl::Bons::MontEscom, "", when({document(tbl::Bons::MontEscom, Test::NotZero)})),
                    row("Montant   H.T", "MONT_HT"), row("Montant   T.V.A  ", "MONT_TVA2"), stampRow()};
        // Extends the list just assigned, so it must follow that assignment, which would otherwise
        // wipe out its rows.
        paymentDiscountAndNet(s.totals, "Montant   T.T.C", "Net à Payer :");
        s.totalsFrame = {{When {}, 118}};
        // This form calls neither model1Footer nor dueDate, so the user's line is placed here by
        // hand, and no observations, weight, packages or due date are added.
        s.extras.push_back(extra(Extra::Footer, Extra::Document, "Etablie par :", "USER", 0, 108, 90, 150));
        return s;
    }

    // ---- Quantity notes ----
    const When lotShownIfOne =
        either({{company(CompanySetting::MODEL, Test::Eq, "1"), company(CompanySetting::DT, Test::Eq, "1")},
                {company(CompanySetting::MODEL, Test::Ne, "1"), company(CompanySetting::MODEL, Test::Ne, "2")}});
    if (n == QLatin1String("TBQT11")) {
        DocumentFormSpec s = note("TBQT11", Letterhead::CounterLine);
        s.headerHeight = 140;
        // With no footer, everything that follows the lines goes into the after-lines band, which
        // prints below the last line instead of at the foot of the page.
        s.footerHeight = 0;
        s.pageNumbers = false;
        s.fill = FillRule::None;
        s.orderReference = false;
        s.partyRows = {hrow("Client :", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse)};
        // `lotShownIfOne` holds in two cases: MODEL 1 with DT 1, or a MODEL other than 1 and 2
        // whatever DT is. So MODEL 1 with DT 2 and MODEL 2 both lose the D.D.P and PPA columns.
        s.columns = {col("NUM", "n°", "#", 30),
                     reference(),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("DDP", "D.D.P", "A_DDP", 72, DateMask, lotShownIfOne),
                     col("PPA", "PPA", "A_PPA", 70, Amount, lotShownIfOne),
                     col("CART", "Colis", "CARTON", 70),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 60, qty)};
        s.zebra = true;
        s.barcodePrefix = 1;
        // The rows of the band start at 4, 22 and 40, and 62 leaves 22 pixels for the last. A
        // fourth row would need 18 more, as in TBQT31, whose fourth row at 58 goes with a height
        // of 80.
        s.afterLinesHeight = 62;
        const auto A = Extra::AfterLines;
        s.extras.push_back(
            named(extra(A, Extra::LinesSum, "Cartons :", tbl::BonsLig::Colis, 0, 4, 90, 60, QStringLiteral("00")),
                  "CARTONS"));
        s.extras.push_back(extra(A, Extra::Document, "Observations", tbl::Bons::Obs, 0, 22, 90, 330));
        s.extras.push_back(extra(A, Extra::Document, "Etablie par :", "USER", 0, 40, 90, 150));
        s.extras.push_back(
            extra(A, Extra::LinesSum, "Poids", tbl::Articles::Poid, 450, 4, 60, 80, QStringLiteral("0.00")));
        s.extras.push_back(
            extra(A, Extra::LinesSum, "COLIS", tbl::BonsLig::Colis, 450, 22, 60, 80, QStringLiteral("0")));
        s.record = {QStringLiteral("B.P"), tbl::Bons::Nbp, 2, true};
        return s;
    }
    if (n == QLatin1String("TBQS11")) {
        // Starts from note and not from model1, although the header height and fill rule are the
        // same: a note without prices needs no balance and no carried total.
        DocumentFormSpec s = note("TBQS11", Letterhead::Company);
        s.headerHeight = 360;
        s.footerHeight = 80;
        s.fill = FillRule::PageCount;
        s.partyRows = {hrow("Client :", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse),
                       hrow("Activité :", tbl::Tiers::Activite)};
        dueDate(s, false);
        s.columns = {col("NUM", "n°", "#", 30), reference(), col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("CART", "Colis", "CARTON", 90), col("QT", "Qtité", tbl::BonsLig::Quantite, 70, qty)};
        s.zebra = true;
        const auto F = Extra::Footer;
        s.extras.push_back(extra(F, Extra::Document, "Observations", tbl::Bons::Obs, 0, 4, 90, 330));
        s.extras.push_back(named(extra(F, Extra::Caption, "Facture à suivre", "", 0, 22, 0, 150), "SUIVRE"));
        s.extras.push_back(extra(F, Extra::Document, "Etablie par :", "USER", 0, 40, 90, 150));
        s.extras.push_back(
            extra(F, Extra::LinesSum, "Poids", tbl::Articles::Poid, 450, 4, 60, 80, QStringLiteral("0.00")));
        s.extras.push_back(
            extra(F, Extra::LinesSum, "COLIS", tbl::BonsLig::Colis, 450, 22, 60, 80, QStringLiteral("0")));
        s.record = {QStringLiteral("B.P"), tbl::Bons::Nbp, 2, true};
        return s;
    }
    if (n == QLatin1String("TBQT31") || n == QLatin1String("TBQT41")) {
        const bool m3 = n == QLatin1String("TBQT31");
        DocumentFormSpec s = note(m3 ? "TBQT31" : "TBQT41", m3 ? Letterhead::Picture : Letterhead::Side);
        // Built from note rather than note34, so it has no balance rows or totals, and its heights
        // are set here.
        s.headerHeight = 312;
        s.footerHeight = 0;
        s.pageNumbers = false;
        s.fill = FillRule::None;
        s.partyRows = {hrow("Client :", tbl::Tiers::Societe), hrow("Adresse :", tbl::Tiers::Adresse),
                       hrow("Tel :", tbl::Tiers::Tel)};
        dueDate(s, false);
        s.columns = {col("NUM", "n°", "#", 30),
                     col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("DDP", "D.D.P", tbl::Articles::Ddp, 72, DateMask, discountColumns),
                     col("PPA", "PPA", tbl::Articles::Ppa, 70, Amount, discountColumns),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 60, qty),
                     col("CART", "Colis", "CARTON", 90)};
        s.afterLinesHeight = 80;
        const auto A = Extra::AfterLines;
        s.extras.push_back(named(extra(A, Extra::Caption, "Facture à suivre", "", 0, 4, 0, 150), "SUIVRE"));
        s.extras.push_back(
            extra(A, Extra::LinesSum, "COLIS", tbl::BonsLig::Colis, 450, 4, 60, 80, QStringLiteral("0")));
        s.extras.push_back(extra(A, Extra::Document, "Observations", tbl::Bons::Obs, 0, 22, 90, 330));
        // Date and time are two extras made to read as one: the caption takes 90 and the date 80,
        // so the time starts at 172.
        s.extras.push_back(named(extra(A, Extra::PrintDate, "Imprimé le :", "", 0, 40, 90, 80), "PRINT_DATE"));
        s.extras.push_back(named(extra(A, Extra::PrintTime, "", "", 172, 40, 0, 50), "PRINT_TIME"));
        s.extras.push_back(extra(A, Extra::Document, "Etablie par :", "USER", 0, 58, 90, 150));
        // As in note34, only the model 4 variant has this picture. The footer height is 0 here, so
        // the offset is a fixed one within the after-lines band.
        if (!m3)
            s.extras.push_back(fixedPicture(A, 625, 40));
        return s;
    }
    if (n == QLatin1String("TCBcm11")) {
        // Starts from a blank spec, so nothing from note applies: no time, no credit title and no
        // due date. The number printed is the order's own, from the Bcm field.
        DocumentFormSpec s;
        s.className = QStringLiteral("TCBcm11");
        s.title = QStringLiteral("Bon de Commande N°");
        s.numberField = tbl::Bons::Bcm;
        s.letterhead = Letterhead::Plain;
        s.customPaper = true;
        s.pageOverride = report::PageSetup::a4().margins(6.5, 10, 6.5, 10);
        s.headerHeight = 190;
        plainPages(s);
        s.partyRows = {hrow("", tbl::Tiers::Societe), hrow("", tbl::Tiers::Adresse)};
        const int top = headerTop(Letterhead::Plain) + 70;
        // The order goes from the customer to the company, so the roles turn round: the company's
        // own name, address and telephone print as the supplier, and the customer stands in the
        // party rows. The address and telephone start at 90, under the name's value.
        s.extras.push_back(
            named(extra(Extra::Header, Extra::CompanyField, "Fournisseur :", "NOM", 0, top, 90, 230), "FOURNISSEUR"));
        s.extras.push_back(
            named(extra(Extra::Header, Extra::CompanyField, "", "adresse", 90, top + 16, 0, 230), "FOUR_ADRESSE"));
        s.extras.push_back(
            named(extra(Extra::Header, Extra::CompanyField, "Tel :", "TEL", 90, top + 32, 40, 190), "FOUR_TEL"));
        s.columns = {col("NUM", "n°", "#", 30), col("DESIGN", "Designation", tbl::Articles::Design, 0),
                     col("QT", "Qtité", tbl::BonsLig::Quantite, 80, qty)};
        return s;
    }
    // Reached only when no branch matched. A new form needs a branch above as well as its line in
    // registerDeliveryForms; a missing branch shows up as this exception when its description is
    // asked for.
    throw ReportError(QStringLiteral("Formulaire inconnu : %1").arg(n));
}

} // namespace

DocumentFormSpec deliverySpec(const QString &className) { return build(className); }

// Returns the height that fills the last page below the lines, and whether the detail band keeps
// its top edge. A page holds 25 rows, counting `lines` plus `measured`; a line takes 21 pixels and
// a measured row 25. The result may be negative, so the caller clamps it.
int TBVALR41::fillerFor(int lines, int measured, int room, bool *topEdge)
{
    const int T = measured, N = lines;
    bool edge = true;
    int h = 0;
    // When lines and measured rows together make exactly 25, 50 and so on up to 175, the last page
    // is full: 48 lines with 2 measured rows get no filler and no top edge.
    for (int k = 1; k <= 7; ++k)
        if (N == 25 * k - T)
            edge = false;
    // From 200 rows on, the filler and the edge are dropped whatever the remainder, because the
    // page search below stops at 200.
    if (N >= 200 - T)
        edge = false;
    if (edge) {
        // Finds the page k on which the rows end; the ranges do not overlap, so one k at most
        // fits. With 30 lines and nothing measured, k is 1 and h is room - 68 - 21 * 5 - 21, or
        // room - 194; with 2 measured rows it is room - 68 - 105 - 50, or room - 223. With no rows
        // at all no k fits, so h stays 0 and the edge stays on.
        for (int k = 0; k <= 7; ++k)
            if (25 * k - T < N && N <= 25 * (k + 1) - T) {
                h = room - 68 - 21 * (N - 25 * k) - 25 * T - (T == 0 ? 21 : 0);
                break;
            }
    }
    if (topEdge)
        *topEdge = edge;
    return h;
}

TBVALR41::TBVALR41(core::TData1 &data) : DocumentForm(data, deliverySpec(QStringLiteral("TBVALR41")))
{
    // The handler already installed is copied before being replaced, and the new one runs it
    // first. Without the copy its work would be lost, and calling the member from inside the
    // lambda would recurse without end.
    auto base = QuickRep1().beforePrint;
    QuickRep1().beforePrint = [this, base](report::Report &r) {
        base(r);
        const int room = r.pageHeightPx() - spec().headerHeight - spec().footerHeight - spec().childHeight;
        // A closed line table counts as no lines, which gives a filler of 0 and keeps the top
        // edge.
        const int lines = data_.VEN_LIG.active() ? data_.VEN_LIG.recordCount() : 0;
        bool edge = true;
        // The designation lines measured by the previous run (none before the first).
        fillerHeight = std::max(0, fillerFor(lines, firstPass ? lineTotal : 0, room, &edge));
        // Set on every run, not only when false, so that an edge removed for a full page comes
        // back if the next run ends differently.
        DetailBand1->frame.top = edge;
    };
}

TBQS11::TBQS11(core::TData1 &data) : DocumentForm(data, deliverySpec(QStringLiteral("TBQS11")))
{
    // The base constructor has built the report by now, so its items can be found by name; a
    // missing item is skipped. After this the item's name no longer tells its content: FaxMail
    // prints FaxFax, and RibRib prints MailMail.
    if (auto *f = QuickRep1().itemAs<report::DataText>(QStringLiteral("FaxMail")))
        f->field = QStringLiteral("FaxFax");
    if (auto *f = QuickRep1().itemAs<report::DataText>(QStringLiteral("RibRib")))
        f->field = QStringLiteral("MailMail");
}

void registerDeliveryForms()
{
// The registered name is made from the class name itself, so the two cannot drift apart. The
// factory takes no report name, as these constructors need only the data.
#define REG(Name)                                                                                                      \
    registerDocumentForm(QStringLiteral(#Name), [](core::TData1 &d) { return std::make_unique<Name>(d); });
    REG(TBVAL31)
    REG(TBVAL321)
    REG(TBVALR31)
    REG(TBVAL41)
    REG(TBVAL421)
    REG(TBVALR41)
    REG(TBVAL_HT11)
    REG(TBVAL_HTR11)
    REG(TBVAL_TVA11)
    REG(TBQT11)
    REG(TBQS11)
    REG(TBQT31)
    REG(TBQT41)
    REG(TCBcm11)
#undef REG
}

} // namespace gc::printing
