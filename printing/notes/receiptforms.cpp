/*
 * Describes the four payment receipts as form specifications and prints the party's balances
 * around a payment. A specification grows in steps: a common base, then the block with party, date
 * and reference, then the amounts and page settings of one form. The form's constructor switches
 * the line band off and puts labels on the same rows of the summary band, most of them fixed
 * captions and the rest empty. Before a run the handler of the base form goes first; the receipt
 * then reads the payment row and the balance and writes the empty labels. These are found by name,
 * so the names given at construction and at filling must stay the same.
 */
#include "printing/notes/receiptforms.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "platform/report/pagesetup.h"
#include "printing/frame/formparts.h"

namespace gc::printing {

using namespace parts;
using report::ReportError;

namespace {

// The slips print their amounts as every other form does ("129,345,765.79").
const QString BalanceMask = gc::kAmountMask.toString();

DocumentFormSpec receipt(const char *name, Letterhead l, const char *title)
{
    DocumentFormSpec s;
    s.className = QString::fromLatin1(name);
    s.documentData = QStringLiteral("TR_BONS");
    s.linesData = QStringLiteral("TR_LIG"); // a payment has no lines: the line band is switched off
    s.title = QString::fromUtf8(title);
    s.letterhead = l;
    s.headerHeight = headerTop(l) + 30;
    plainPages(s);
    // body() places the party and the date itself, so the frame's own are switched off.
    s.numberAndDate = false;
    s.partyBlock = false;
    return s;
}

// Where the rows of the block under the heading go: the party's name on two lines, its address
// on three (four on 80 mm), then the payment's date and reference, then the balances and amounts.
struct BodyRows {
    // Offsets from the top of the block under the heading. A 0 in `tel` or `printed` means that
    // the layout has no such row, not that the row is at the top; body() must not place anything
    // there. `amounts` is the first of three rows, 18 apart.
    int address, tel, date, amounts, printed;
};
// The one source of these offsets for body(), build() and the ReceiptForm constructor. Texts from
// the specification and labels added by the constructor share the rows from `amounts` on, so a row
// moved elsewhere would make them overlap.
BodyRows bodyRows(bool narrow)
{
    if (narrow)
        return {40, 0, 104, 150, 0};
    // The amounts stand at 150, 168 and 186. The column titles of the table form go at 150 - 18 =
    // 132, which is why the date row above ends its room there.
    return {40, 86, 110, 150, 224};
}

// The party, the payment and the footer lines, in the block under the heading. A long name wraps
// before the date beside it, a long address over the width under it: neither runs into another
// text nor is cut.
void body(DocumentFormSpec &s, bool narrow, bool dated, const char *printedCaption)
{
    const auto A = Extra::AfterLines;
    const BodyRows r = bodyRows(narrow);
    // On the wide page values start at 100, after the caption, and have 640 left. On the narrow
    // roll they start at the edge with 280.
    const int vx = narrow ? 0 : 100, width = narrow ? 280 : 740 - vx;
    // Left edge of the date beside the party. A dated form ends the name 10 short of it: 450 - 10
    // - 100 = 340 wide, against 640 without the date.
    const int dateLeft = 450;
    Extra party =
        named(extra(A, Extra::OtherData, "  DOIT  ", tbl::Tiers::Societe, 0, 0, vx, dated ? dateLeft - 10 - vx : width),
              "TIERS_SOCIETE");
    party.data = QStringLiteral("TIERS");
    party.bold = true;
    party.points = 11;
    party.wrap = true;
    party.height = r.address - 2;
    party.align = Qt::AlignLeft | Qt::AlignTop; // a name on one line stands beside its caption
    // The narrow value starts at 0, where the caption would stand.
    if (narrow)
        party.caption.clear();
    s.extras.push_back(party);
    Extra address =
        named(extra(A, Extra::OtherData, "", tbl::Tiers::Adresse, vx, r.address, 0, width), "TIERS_ADRESSE");
    address.data = QStringLiteral("TIERS");
    address.wrap = true;
    address.align = Qt::AlignLeft | Qt::AlignTop;
    // The address may grow down to 2 above the next row: 86 - 40 - 2 = 44 on the wide page, where
    // the phone follows, and 104 - 40 - 2 = 62 on the roll, where the date follows.
    address.height = (narrow ? r.date : r.tel) - r.address - 2;
    s.extras.push_back(address);
    if (!narrow) {
        Extra tel = named(extra(A, Extra::OtherData, "Tel :", tbl::Tiers::Tel, vx, r.tel, 40, width - 40), "TIERS_TEL");
        tel.data = QStringLiteral("TIERS");
        s.extras.push_back(tel);
    }
    // A dated form shows the payment's date twice, here beside the party and again in the row
    // below.
    if (dated)
        s.extras.push_back(named(
            extra(A, Extra::Document, "DATE :", tbl::Bons::BonDate, dateLeft, 0, 50, 90, QStringLiteral("dd/mm/yyyy")),
            "DATE_PARTY"));
    s.extras.push_back(
        extra(A, Extra::Document, "Date :", tbl::Bons::BonDate, 0, r.date, 50, 90, QStringLiteral("dd/mm/yyyy")));
    // The roll has no room beside the date, so the reference goes one row lower, at 104 + 18 =
    // 122.
    s.extras.push_back(extra(A, Extra::Document, "Par :", tbl::Bons::NCheque, narrow ? 0 : 300,
                             narrow ? r.date + 18 : r.date, 40, 200));
    // A null caption leaves out the whole footer row: user, print date and print time.
    if (printedCaption) {
        s.extras.push_back(extra(A, Extra::Document, "Etablie par :", "USER", 0, r.printed, 90, 150));
        s.extras.push_back(named(extra(A, Extra::PrintDate, printedCaption, "", 300, r.printed, 80, 80), "PRINT_DATE"));
        s.extras.push_back(named(extra(A, Extra::PrintTime, "", "", 462, r.printed, 0, 50), "PRINT_TIME"));
    }
    // With the footer row the block is 224 + 24 = 248 high. Without it, three amount rows of 18
    // and a margin of 12 below 150 give 216.
    s.afterLinesHeight = printedCaption ? r.printed + 24 : r.amounts + 3 * 18 + 12;
}

// The amount paid and the party's new balance under the body's amounts (`y`), right-aligned in
// `width` after a caption of `captionWidth`.
void paidAndNewBalance(DocumentFormSpec &s, int y, const char *paidCaption, int captionWidth, int width)
{
    // Starts at the second row: the first, at `y`, is left for the old balance, which the
    // ReceiptForm constructor adds as a label because it has to be computed.
    s.extras.push_back(aligned(extra(Extra::AfterLines, Extra::Document, paidCaption, tbl::Bons::MontP, 0, y + 18,
                                     captionWidth, width, BalanceMask),
                               Qt::AlignRight));
    s.extras.push_back(named(aligned(extra(Extra::AfterLines, Extra::Balance, "Nouveau Solde :", "SOLDES", 0, y + 36,
                                           captionWidth, width, BalanceMask),
                                     Qt::AlignRight),
                             "SOLDES"));
}

// Names are compared exactly, and one that matches no form ends in a ReportError instead of a
// default layout.
DocumentFormSpec build(const QString &n)
{
    if (n == QLatin1String("TB_VERS11")) {
        DocumentFormSpec s = receipt("TB_VERS11", Letterhead::Company, "Recu de Versement");
        s.balance = BalanceVariant::Receipt;
        // No paidAndNewBalance() here: the constructor builds a table with these amounts for this
        // form, and they would print twice.
        body(s, false, false, "Imprimé le :");
        return s;
    }
    if (n == QLatin1String("TB_VERS31") || n == QLatin1String("TB_VERS41")) {
        const bool m3 = n == QLatin1String("TB_VERS31");
        DocumentFormSpec s =
            receipt(m3 ? "TB_VERS31" : "TB_VERS41", m3 ? Letterhead::Picture : Letterhead::Side, "RECU DE VERSEMENT");
        if (m3)
            s.childHeight = 90; // the fixed firm block under the footer
        s.balance = BalanceVariant::ReceiptDay;
        body(s, false, true, "Imp :");
        // The widths 130 and 170 must equal those the constructor gives the old balance, or the
        // three amounts no longer line up on the right.
        paidAndNewBalance(s, bodyRows(false).amounts, "Mont Versé   :", 130, 170);
        return s;
    }
    if (n == QLatin1String("TB_VERS51")) {
        DocumentFormSpec s = receipt("TB_VERS51", Letterhead::Plain, "Recu de Versement");
        s.customPaper = true;
        s.pageOverride = report::PageSetup::custom(80, 297).margins(2, 2, 2, 2);
        s.paper = Paper::Roll80;
        // The company's lines, the activity on two, then the title under them.
        const auto H = Extra::Header;
        Extra nom = aligned(extra(H, Extra::CompanyField, "", "NOM", 0, 0, 0, 280), Qt::AlignHCenter);
        nom.bold = true;
        nom.points = 11;
        s.extras.push_back(nom);
        Extra activity = aligned(extra(H, Extra::CompanyField, "", "ACTIVITE", 0, 20, 0, 280), Qt::AlignHCenter);
        activity.wrap = true;
        // Two lines of activity end at 20 + 30 = 50, just above the street at 52.
        activity.height = 30;
        s.extras.push_back(activity);
        s.extras.push_back(aligned(extra(H, Extra::CompanyField, "", "RUE", 0, 52, 0, 280), Qt::AlignHCenter));
        s.extras.push_back(
            named(aligned(extra(H, Extra::CompanyField, "", "NOM_2", 0, 68, 0, 280), Qt::AlignHCenter), "NOM_2"));
        s.extras.push_back(named(extra(H, Extra::CompanyField, "Tel : ", "TEL_2", 60, 84, 40, 180), "TEL_2"));
        // Replaces the header height that receipt() derived from the letterhead. The title goes
        // under the phone row at 84, and the header becomes 104 + 30 = 134 high.
        s.titleAt = 104;
        s.headerHeight = s.titleAt + 30;
        // The party's balance at the end of the payment's day, as the receipts of models 3 and 4.
        s.balance = BalanceVariant::ReceiptDay;
        body(s, true, false, nullptr);
        // 110 + 160 = 270 stays within the 280 of the roll; the constructor uses the same two
        // widths for the old balance.
        paidAndNewBalance(s, bodyRows(true).amounts, "Mont Vers :", 110, 160);
        return s;
    }
    throw ReportError(QStringLiteral("Formulaire inconnu : %1").arg(n));
}

QString money(gc::Money m) { return m.format(BalanceMask); }

} // namespace

DocumentFormSpec receiptSpec(const QString &className) { return build(className); }

// A model outside 3 to 5, zero and negative numbers included, falls back to TB_VERS11, so the
// result is a name that build() knows.
QString receiptFormFor(int model)
{
    switch (model) {
    case 3: return QStringLiteral("TB_VERS31");
    case 4: return QStringLiteral("TB_VERS41");
    case 5: return QStringLiteral("TB_VERS51");
    default: return QStringLiteral("TB_VERS11");
    }
}

// Works back from the new balance `s` and the payment `p` to the old one: s - p for a supplier, s
// + p for other parties. A positive new balance goes under Créance, a negative one under Dette
// without its sign. Cells that are not set stay empty.
ReceiptForm::Table ReceiptForm::table(gc::Money s, gc::Money p, int role, int kind)
{
    Table t;
    const gc::Money zero;
    // The payment's column depends on its kind, not on the party's role: Purchase goes under
    // Dette, other kinds under Créance.
    const bool purchase = core::fromCode<core::DocKind>(kind) == core::DocKind::Purchase;
    if (purchase)
        t.paidDette = money(p);
    else
        t.paidCreance = money(p);
    // With nothing left to settle, the old balance equals the payment. A purchase payment of 200
    // gives 200 as old Dette, 200 as paid Dette and nil as new Dette; the role is not looked at.
    if (s.isZero()) {
        // Settled: the nil balance and the old balance in the payment's own column.
        (purchase ? t.newDette : t.newCreance) = money(zero);
        (purchase ? t.oldDette : t.oldCreance) = money(p);
        return t;
    }
    // For a supplier with s = -300 and p = 200, the new Dette is 300; the old balance is -300 -
    // 200 = -500, shown as an old Dette of 500.
    if (core::fromCode<core::PartyRole>(role) == core::PartyRole::Supplier) {
        if (s > zero)
            t.newCreance = money(s);
        else
            t.newDette = money(zero - s);
        const gc::Money old = s - p;
        t.oldDette = money(old < zero ? zero - old : old);
    } else {
        // Zero has already returned above. For a customer with s = 300 and p = 200, the new
        // Créance is 300 and the old one 500.
        if (s >= zero)
            t.newCreance = money(s);
        else
            t.newDette = money(zero - s);
        const gc::Money old = s + p;
        t.oldCreance = money(old < zero ? zero - old : old);
    }
    return t;
}

ReceiptForm::ReceiptForm(core::TData1 &data, DocumentFormSpec spec) : DocumentForm(data, std::move(spec))
{
    // A payment has no lines and no column titles.
    QRSubDetail2->enabled = false;
    if (auto *box = QuickRep1().item(QStringLiteral("TITLES_BOX")))
        box->enabled = false;
    for (report::Printable *p : {QuickRep1().item(QStringLiteral("END_R"))})
        if (p)
            p->enabled = false;
    report::Band &b = *SummaryBand1;
    const auto add = [&b](const QString &name, const QString &caption, int l, int t, int w, int align, bool bold) {
        auto &x = b.add<report::Label>(name, caption);
        x.setGeometry(l, t, w, 16);
        x.alignment = align | Qt::AlignVCenter;
        x.font = report::reportFont(report::latinFontFamily(), 9, bold);
    };
    // The parameter `spec` was moved into the base class, so the stored copy is read through
    // this->spec(). fill() tests the same class name to choose its labels; the two tests must
    // agree.
    const bool table = this->spec().className == QLatin1String("TB_VERS11");
    const bool narrow = this->spec().paper == Paper::Roll80;
    const int y = bodyRows(narrow).amounts;
    if (table) {
        add(QStringLiteral("CREANCE_T"), QStringLiteral("Créance"), 140, y - 18, 170, Qt::AlignHCenter, true);
        add(QStringLiteral("DETTE_T"), QStringLiteral("Dette"), 320, y - 18, 170, Qt::AlignHCenter, true);
        // A row prefix plus _L, _C or _D makes the label names, such as OLD_C for the old balance
        // under Créance. fill() looks for exactly these.
        const char *rows[] = {"Ancien Solde :", "Mont Versé   :", "Nouveau Solde :"};
        const char *names[] = {"OLD", "PAID", "NEW"};
        for (int r = 0; r < 3; ++r) {
            add(QString::fromLatin1(names[r]) + QStringLiteral("_L"), QString::fromUtf8(rows[r]), 0, y + 18 * r, 130,
                Qt::AlignLeft, true);
            add(QString::fromLatin1(names[r]) + QStringLiteral("_C"), QString(), 140, y + 18 * r, 170, Qt::AlignRight,
                false);
            add(QString::fromLatin1(names[r]) + QStringLiteral("_D"), QString(), 320, y + 18 * r, 170, Qt::AlignRight,
                false);
        }
    } else {
        // Only the old balance is needed here; paidAndNewBalance() has put the other two rows in
        // the specification.
        add(QStringLiteral("OLD_L"), QStringLiteral("Ancien Solde :"), 0, y, narrow ? 110 : 130, Qt::AlignLeft, true);
        add(QStringLiteral("OLD"), QString(), narrow ? 110 : 130, y, narrow ? 160 : 170, Qt::AlignRight, false);
    }
    // The handler already installed is kept and called first, so fill() runs after its
    // preparation. It is called without a test, so the base class must have set one.
    auto before = QuickRep1().beforePrint;
    QuickRep1().beforePrint = [this, before](report::Report &r) {
        before(r);
        fill();
    };
}

// Without a payment row nothing is written, and the labels keep the captions they had.
void ReceiptForm::fill()
{
    const gc::db::Dataset &row = data_.TR_BONS;
    if (!row.active() || row.isEmpty())
        return;
    // A column the data set lacks counts as zero; the integer reader below treats a null value the
    // same way.
    const auto m = [](const gc::db::Dataset &ds, const char *f) {
        const gc::db::Field *x = ds.findField(QString::fromLatin1(f));
        return x ? x->value().toMoney() : gc::Money();
    };
    const auto i = [](const gc::db::Dataset &ds, const char *f) {
        const gc::db::Field *x = ds.findField(QString::fromLatin1(f));
        return x && !x->value().isNull() ? int(x->value().toInt()) : 0;
    };
    const gc::Money paid = m(row, tbl::Bons::MontP);
    report::Report &r = QuickRep1();
    const auto set = [&r](const char *name, const QString &text) {
        if (auto *l = r.itemAs<report::Label>(QString::fromLatin1(name)))
            l->caption = text;
    };
    // The balance after the payment, from the form's own query.
    const gc::Money after = balanceQuery() ? balanceQuery()->value("SOLDES") : m(row, "SOLDES");
    // The table needs the party's role, read from the balance query's row when there is one and
    // otherwise from the payment. The other forms need no columns: a balance of 300 after a
    // payment of 200 prints an old balance of 500.
    if (spec().className == QLatin1String("TB_VERS11")) {
        const int role = balanceQuery() && balanceQuery()->TR_BONS.active() && !balanceQuery()->TR_BONS.isEmpty()
                             ? i(balanceQuery()->TR_BONS, tbl::Tiers::Tr)
                             : i(row, tbl::Tiers::Tr);
        const Table t = table(after, paid, role, i(row, tbl::Bons::Tp));
        set("OLD_C", t.oldCreance);
        set("OLD_D", t.oldDette);
        set("PAID_C", t.paidCreance);
        set("PAID_D", t.paidDette);
        set("NEW_C", t.newCreance);
        set("NEW_D", t.newDette);
    } else {
        set("OLD", money(after + paid));
    }
}

// The registered names must match those receiptFormFor() returns and build() recognises. Each call
// of a factory makes a new form on the data module it is given.
void registerReceiptForms()
{
    registerDocumentForm(QStringLiteral("TB_VERS11"), [](core::TData1 &d) { return std::make_unique<TB_VERS11>(d); });
    registerDocumentForm(QStringLiteral("TB_VERS31"), [](core::TData1 &d) { return std::make_unique<TB_VERS31>(d); });
    registerDocumentForm(QStringLiteral("TB_VERS41"), [](core::TData1 &d) { return std::make_unique<TB_VERS41>(d); });
    registerDocumentForm(QStringLiteral("TB_VERS51"), [](core::TData1 &d) { return std::make_unique<TB_VERS51>(d); });
}

} // namespace gc::printing
