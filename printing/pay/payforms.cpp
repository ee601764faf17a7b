/*
 * Lays out and fills two payroll documents, a work certificate and a monthly pay slip, under a
 * common company heading. The constructor builds both layouts once on shared adapters over the
 * employee, pay, pay line and company data, then picks a starting month. Choosing a month moves
 * the pay data set and records whether a pay was found; the lines band and the totals depend on
 * that flag. What can change between runs, such as the printing date, the heading variant, the
 * month and the totals, is written just before printing into items found by name. Renaming an item
 * therefore means changing its lookup too.
 */
#include "printing/pay/payforms.h"

#include "core/company.h"
#include "core/data2.h"
#include "core/schema/columns.h"
#include "platform/base/money.h"
#include "platform/report/output.h"
#include "platform/report/textlayout.h"

#include <QDir>
#include <QLocale>
#include <tuple>

namespace gc::printing {

using namespace gc::report;

namespace {

// Right edge shared by the heading, the pay columns (625 + 120), the totals (565 + 180) and the
// signature block (635 + 110).
constexpr int Width = 745;
const int Left = Qt::AlignLeft | Qt::AlignVCenter;
const int Center = Qt::AlignHCenter | Qt::AlignVCenter;
const int Right = Qt::AlignRight | Qt::AlignVCenter;

// The item belongs to the band; the returned reference lets a caller set what the parameters leave
// out, such as a frame.
Label &label(Band &b, const QString &name, const QString &caption, int l, int t, int w, int h = 18, int align = Left,
             double points = 9, bool bold = false)
{
    Label &x = b.add<Label>(name, caption);
    x.setGeometry(l, t, w, h);
    x.alignment = align;
    x.font = reportFont(latinFontFamily(), points, bold);
    return x;
}

DataText &field(Band &b, ReportData *d, const QString &name, const QString &f, int l, int t, int w, int h = 18,
                int align = Left, double points = 9, bool bold = false)
{
    DataText &x = b.add<DataText>(name, d, f);
    x.setGeometry(l, t, w, h);
    x.alignment = align;
    x.font = reportFont(latinFontFamily(), points, bold);
    return x;
}

// Caption then value on one row; a value longer than its box wraps to the lines the box holds,
// then prints smaller, and never runs into the caption beside it. `h` above 18 gives the value
// room for a second line.
DataText &pair(Band &b, ReportData *d, const char *caption, const char *f, int l, int t, int cw, int w,
               const char *mask = "", int h = 18)
{
    // Both item names come from the field name, so pairing one field twice in a report would give
    // two items the same name. The row takes cw + w in width, and the caption stays 18 high even
    // when the value is given more.
    label(b, QString::fromLatin1(f) + QStringLiteral("_L"), QString::fromUtf8(caption), l, t, cw, 18, Left, 9, true);
    DataText &v = field(b, d, QString::fromLatin1(f), QString::fromLatin1(f), l + cw, t, w, h);
    v.mask = QString::fromLatin1(mask);
    v.wordWrap = true;
    v.shrinkToFit = true;
    return v;
}

} // namespace

// The adapters are members because the reports keep using them after construction. `payroll` is
// held as well and must outlive this object.
TPaye1::TPaye1(core::TData21 &payroll)
    : payroll_(payroll), employee_(payroll.EMPLOYERS), pay_(payroll.PAIES), lines_(payroll.PAIES_LIG),
      company_(payroll.data1().SOCIETE)
{
    // The employee data set is the master of both reports, while company and pay are extra
    // sources. The pay lines are given directly to the band that prints them.
    for (Report *r : {&certificate_, &slip_}) {
        r->page = PageSetup::a4().margins(6.4, 10, 6.4, 10);
        r->master = &employee_;
        r->addData(&company_);
        r->addData(&pay_);
    }
    heading(certificate_, QStringLiteral("Attestation de Travail"));
    heading(slip_, QStringLiteral("Fiche de Paie"));

    // ---- Work certificate ----
    {
        // The signature caption ends at 300 + 24 + 18 = 342, which leaves 78 of the 420 free for
        // the stamp and signature.
        Band &d = certificate_.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), 420);
        label(d, QStringLiteral("SIGN_L"), QStringLiteral("Nous soussignons Mr:"), 0, 10, 150, 18, Left, 10, true);
        field(d, &company_, QStringLiteral("SIGNATORY"), core::companyField(core::CompanySetting::NOM), 150, 10, 560,
              18, Left, 10);
        label(d, QStringLiteral("ATT_L"), QStringLiteral("atteste que :"), 0, 40, 150, 18, Left, 10, true);
        field(d, &employee_, QStringLiteral("NOM"), tbl::Employers::Nom, 150, 40, 560, 18, Left, 10, true);
        pair(d, &employee_, "Né(e) le :", tbl::Employers::Dtness, 0, 70, 150, 150, "dd/mm/yyyy");
        pair(d, &employee_, "à :", tbl::Employers::Lieu, 320, 70, 30, 300);
        pair(d, &employee_, "Adresse :", tbl::Employers::Adresse, 0, 100, 150, 560);
        label(d, QStringLiteral("EXERCE"), QStringLiteral("Exerce au sein de notre établissement"), 0, 130, 400, 18,
              Left, 10);
        pair(d, &employee_, "Depuis :", tbl::Employers::Entree, 0, 160, 150, 150, "dd/mm/yyyy");
        pair(d, &employee_, "En qualité de :", tbl::Employers::Fonction, 0, 190, 150, 400);
        pair(d, &employee_, "N° S.S :", tbl::Employers::Nss, 0, 220, 150, 300);
        label(d, QStringLiteral("MOTIF_L"), QStringLiteral("Motif :"), 0, 250, 150, 18, Left, 9, true);
        label(d, QStringLiteral("MOTIF"), QStringLiteral("Dossier administratif"), 150, 250, 300, 18);
        place(d, 300);
        Band &f = certificate_.addBand(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 30);
        label(f, QStringLiteral("VALOIR"),
              QStringLiteral("La présente est délivrée pour servir et valoir ce que de droit"), 0, 4, Width, 18, Center,
              9, true);
    }

    // ---- Pay slip ----
    {
        // The employee, then the pay lines under it (the lines band prints before a detail band).
        Band &d = slip_.addBand(BandKind::Title, QStringLiteral("TitleBand1"), 232);
        label(d, QStringLiteral("MOIS_L"), QStringLiteral("Mois :"), 0, 0, 60, 18, Left, 10, true);
        label(d, QStringLiteral("MOIS"), QString(), 60, 0, 300, 18, Left, 10, true);
        pair(d, &employee_, "Nom et Prénom :", tbl::Employers::Nom, 0, 24, 110, 260);
        pair(d, &employee_, "Né(e) le :", tbl::Employers::Dtness, 0, 44, 110, 100, "dd/mm/yyyy");
        // The place of birth and the address stop short of the second column ("N° S.S", "Mat");
        // the address has the room of two rows, for an address of three lines.
        pair(d, &employee_, "à :", tbl::Employers::Lieu, 220, 44, 30, 136, "", 20);
        // The value ends at 110 + 270 = 380, before the second column at 390, and at 64 + 38 =
        // 102, before the next row at 104.
        pair(d, &employee_, "Adresse :", tbl::Employers::Adresse, 0, 64, 110, 270, "", 38);
        pair(d, &employee_, "Cat :", tbl::Employers::Cat, 0, 104, 110, 100);
        pair(d, &employee_, "Fonction :", tbl::Employers::Fonction, 0, 124, 110, 260);
        pair(d, &employee_, "Sit. Fam :", tbl::Employers::Sfam, 0, 144, 110, 100);
        pair(d, &employee_, "Sect :", tbl::Employers::Sect, 220, 144, 50, 100);
        pair(d, &employee_, "Date d'entrée :", tbl::Employers::Entree, 390, 24, 120, 230, "dd/mm/yyyy");
        pair(d, &employee_, "N° S.S :", tbl::Employers::Nss, 390, 44, 120, 230);
        pair(d, &employee_, "Mat :", tbl::Employers::Mat, 390, 64, 120, 230);
        // The amount mask is a string built at run time, which the `mask` parameter of pair() does
        // not take, so it is set on the returned item.
        pair(d, &employee_, "Salaire de Base :", tbl::Employers::SalBase, 390, 84, 120, 230).mask =
            gc::kAmountMask.toString();
        pair(d, &employee_, "Mode de paiement :", "MODE_REG", 390, 104, 120, 230);
        pair(d, &employee_, "Nbre d'Enf. :", tbl::Employers::Enf, 390, 124, 120, 230);
        pair(d, &employee_, "Banque :", tbl::Employers::Banque, 390, 144, 120, 230);
        pair(d, &employee_, "N° Compte :", tbl::Employers::Ncompte, 390, 164, 120, 230);
        // One table serves the column titles and the line values, which keeps them aligned. Each
        // column starts where the one before ends, for example 50 + 255 = 305. The titles end at
        // 210 + 22 = 232, the height of the band, so the first pay line follows directly beneath.
        const struct {
            const char *caption;
            int left, width;
        } cols[] = {{"Code", 0, 50},       {"Designations", 50, 255}, {"Nbre/Taux", 305, 80},
                    {"Montant", 385, 120}, {"Gains", 505, 120},       {"Retenues", 625, 120}};
        for (const auto &c : cols) {
            auto &t = label(d, QStringLiteral("COL_") + QString::fromLatin1(c.caption), QString::fromLatin1(c.caption),
                            c.left, 210, c.width, 22, Center, 9, true);
            t.frame.setAll(true);
        }
        Band &l = slip_.addSubDetail(QStringLiteral("QRSubDetail1"), 20, &lines_);
        // In the order of `cols`: the index links a field with its column, so an insertion must be
        // made in both, with the loop's bound and the index tests below.
        const char *fields[] = {
            tbl::PaieLig::PaieId, tbl::PaieLig::Design, tbl::PaieLig::Taux, tbl::PaieLig::Base, "GAIN", "RETENUE"};
        for (int i = 0; i < 6; ++i) {
            // Values keep 3 clear of both column edges: the designation starts at 53 and is 249
            // wide. The code is centred, the designation goes left and the figures go right.
            auto &x = field(l, &lines_, QString::fromLatin1(fields[i]), QString::fromLatin1(fields[i]),
                            cols[i].left + 3, 1, cols[i].width - 6, 18,
                            i == 1   ? Left
                            : i == 0 ? Center
                                     : Right);
            // From index 3 on the values are amounts; the rate at index 2 prints without the
            // amount mask.
            if (i >= 3)
                x.mask = gc::kAmountMask.toString();
        }
        // When the chosen month has no pay, whatever lines the data set still holds must not print
        // under that month's name.
        l.beforePrint = [this](Band &, bool &print) { print = hasPay_; };

        Band &f = slip_.addBand(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 200);
        const struct {
            const char *caption, *name;
        } totals[] = {{"Salaire de Poste", "SAL_POSTE"},
                      {"Salaire Imposable", "SAL_IMPOS"},
                      {"Total Gains", "TOTAL_GAINS"},
                      {"Total Retenues", "TOTAL_RETENUES"},
                      {"NET A PAYER", "NET"}};
        int y = 4;
        // Rows at 4, 26, 48, 70 and 92, the last ending at 112, above the signature block at 120.
        // The value labels start empty; beforeSlip() finds them by the names in this table.
        for (const auto &t : totals) {
            label(f, QString::fromLatin1(t.name) + QStringLiteral("_L"), QString::fromLatin1(t.caption), 385, y, 180,
                  20, Left, 9, true);
            label(f, QString::fromLatin1(t.name), QString(), 565, y, 180, 20, Right, 9, true);
            y += 22;
        }
        place(f, 120);
    }

    // The heading picture, when the program folder has one.
    const QString dir = payroll_.data1().host().programDir ? payroll_.data1().host().programDir() : QString();
    // Without a program folder the bare file name is used, which is resolved against the current
    // directory.
    const QString logo = dir.isEmpty() ? QStringLiteral("LOGO.JPG") : QDir(dir).filePath(QStringLiteral("LOGO.JPG"));
    for (Report *r : {&certificate_, &slip_}) {
        // Loaded once, at construction, so a picture replaced later shows only in a new object. If
        // loading fails the picture is switched off and its space stays blank, since the texts
        // beside it have fixed positions. heading() must have created the item before this point.
        auto *img = r->itemAs<ImageItem>(QStringLiteral("QRImage1"));
        img->enabled = img->loadFile(logo);
    }
    // Read at print time, so a printing date or company data changed after construction still
    // counts. The handlers capture `this`; the object must stay at its address while its reports
    // are in use.
    certificate_.beforePrint = [this](Report &r) {
        applyHeading(r);
        r.itemAs<Label>(QStringLiteral("LE"))->caption = printingDate.toString(QStringLiteral("dd/MM/yyyy"));
    };
    // Sets the heading and date like the certificate, then the month and the totals.
    slip_.beforePrint = [this](Report &r) {
        applyHeading(r);
        r.itemAs<Label>(QStringLiteral("LE"))->caption = printingDate.toString(QStringLiteral("dd/MM/yyyy"));
        beforeSlip();
    };
    // Starts on the month of the current pay, or on today's month when there is none. The PAIES
    // data set may move as a result.
    setMonth(payroll_.PAIES.active() && !payroll_.PAIES.isEmpty()
                 ? int(payroll_.PAIES.fieldByName(tbl::Paies::Mois).value().toInt())
                 : QDate::currentDate().month());
}

TPaye1::~TPaye1() = default;

// Months count from 1, so 3 reads names[2], "Mars". A number outside 1 to 12 gives an empty
// string, not a read past the table.
QString TPaye1::monthName(int month)
{
    static const char *const names[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                        "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

// Creates the items that the constructor and applyHeading() look up by name, so it must run on a
// report before either touches it. The capital and the rule are both created here; which of them
// shows is decided before printing.
void TPaye1::heading(Report &r, const QString &title)
{
    Band &h = r.addBand(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"), 230);
    auto &img = h.add<ImageItem>(QStringLiteral("QRImage1"));
    img.setGeometry(0, 0, 181, 120);
    // The text column begins 9 to the right of the picture, which is 181 wide, and has 745 - 190 =
    // 555.
    const int x = 190, w = Width - x;
    field(h, &company_, QStringLiteral("SOC_NOM"), core::companyField(core::CompanySetting::NOM), x, 0, w, 26, Center,
          16, true);
    // The activity lines stay beside the picture: a long one wraps, then prints smaller.
    for (auto [name, fld, t] : {std::tuple {"ACTIVITE1", core::CompanySetting::ACTIVITE, 28},
                                std::tuple {"ACTIVITE2", core::CompanySetting::ACTIVITE_2, 46}}) {
        DataText &a =
            field(h, &company_, QString::fromLatin1(name), core::companyField(fld), x, t, w, 18, Center, 11, true);
        a.wordWrap = a.shrinkToFit = true;
    }
    field(h, &company_, QStringLiteral("adresse"), core::companyField(core::CompanyCalculated::adresse), x, 66, w, 16,
          Center);
    label(h, QStringLiteral("CAP_LABEL"), QStringLiteral("Capital Social :"), x + 100, 84, 100, 16);
    field(h, &company_, QStringLiteral("CAP_VALUE"), core::companyField(core::CompanySetting::CAPITAL), x + 200, 84,
          150, 16)
        .mask = gc::kAmountMask.toString();
    // Occupies the place of the capital line; applyHeading() shows one of the two or neither.
    auto &rule = h.add<Shape>(QStringLiteral("CAP_RULE"), Shape::HorizontalLine);
    rule.setGeometry(x + 100, 84, 300, 16);
    label(h, QStringLiteral("RC_L"), QStringLiteral("R.C  :"), 0, 130, 45, 16, Left, 8, true);
    field(h, &company_, QStringLiteral("RC"), core::companyField(core::CompanySetting::RC), 45, 130, 200, 16, Left, 8);
    label(h, QStringLiteral("NIF_L"), QStringLiteral("NIF  :"), 250, 130, 45, 16, Left, 8, true);
    field(h, &company_, QStringLiteral("NIF"), core::companyField(core::CompanySetting::NIF), 295, 130, 200, 16, Left,
          8);
    label(h, QStringLiteral("N_L"), QString::fromUtf8("N°  :"), 500, 130, 40, 16, Left, 8, true);
    field(h, &company_, QStringLiteral("N_NIF"), core::companyField(core::CompanySetting::NIF), 540, 130, 200, 16, Left,
          8);
    label(h, QStringLiteral("NUM_EMP_L"), QStringLiteral("Num Employer :"), 0, 150, 100, 16, Left, 8, true);
    label(h, QStringLiteral("TITRE"), title, 0, 180, Width, 34, Center, 18, true).frame.setAll(true);
}

// Chooses among three headings: two activity lines without capital or rule, one activity with the
// share capital, or one activity with the rule when the capital is not above zero. Both branches
// set the properties they share, because the report object is used again and may still carry the
// previous run's choice.
void TPaye1::applyHeading(Report &r)
{
    auto *act1 = r.itemAs<DataText>(QStringLiteral("ACTIVITE1"));
    auto *act2 = r.itemAs<DataText>(QStringLiteral("ACTIVITE2"));
    Printable *capL = r.item(QStringLiteral("CAP_LABEL"));
    Printable *capV = r.item(QStringLiteral("CAP_VALUE"));
    Printable *rule = r.item(QStringLiteral("CAP_RULE"));
    const core::TData1 &c = payroll_.data1();
    // A second activity made only of spaces counts as none.
    if (core::Company(c).secondActivity().trimmed().isEmpty()) {
        // The one activity line may take the second line's room.
        act1->enabled = true;
        // 28 + 36 = 64, exactly where the second line would have ended, so the address at 66 does
        // not move. Top alignment keeps a short text on the first line.
        act1->height = 36;
        act1->alignment = Qt::AlignHCenter | Qt::AlignTop;
        act2->enabled = false;
        const bool capital = core::Company(c).shareCapital() > gc::Money();
        capL->enabled = capV->enabled = capital;
        rule->enabled = !capital;
    } else {
        act1->enabled = act2->enabled = true;
        act1->height = 18;
        act1->alignment = Center;
        capL->enabled = capV->enabled = rule->enabled = false;
    }
}

// "A :" the company's town, "Le :" the printing date, and the signature.
void TPaye1::place(Band &b, int top)
{
    // Needs 42 below `top`: 24 down to the signature caption and 18 for its height.
    label(b, QStringLiteral("A_L"), QStringLiteral("A :"), 430, top, 30, 18, Left, 9, true);
    field(b, &company_, QStringLiteral("A"), QStringLiteral("VILE"), 460, top, 140, 18);
    label(b, QStringLiteral("LE_L"), QStringLiteral("Le :"), 600, top, 35, 18, Left, 9, true);
    // Left empty here and filled by the beforePrint handler of both reports, which use it without
    // a null test. A report that leaves out place() would break there.
    label(b, QStringLiteral("LE"), QString(), 635, top, 110, 18);
    label(b, QStringLiteral("CACHET"), QStringLiteral("Cachet et signature de l'employeur"), 430, top + 24, 315, 18,
          Center, 9, true);
}

// Returns whether the month has a pay, and moves PAIES to it when found. The month is kept even
// when there is none, so the slip then prints its name with zero totals. The flag is not worked
// out again at printing: after PAIES has changed, call this again.
bool TPaye1::setMonth(int month)
{
    month_ = month;
    gc::db::Dataset &pays = payroll_.PAIES;
    hasPay_ = pays.active() && pays.locate(QString::fromLatin1(tbl::Paies::Mois), gc::db::Value(month));
    // Done after PAIES has moved, so that the lines band and the totals read the lines again for
    // the pay just found.
    if (hasPay_ && payroll_.PAIES_LIG.active())
        payroll_.PAIES_LIG.refresh();
    return hasPay_;
}

// Gains, deductions and net are added up from the pay lines, while the two salary figures come
// from the pay record itself.
void TPaye1::beforeSlip()
{
    // The month chosen, named; the totals of its pay lines.
    QString year;
    // The space belongs to the year: month 3 with year text "2024" gives "Mars 2024", and without
    // a year just "Mars".
    const QString companyYear = core::Company(payroll_.data1()).fiscalYearText().trimmed();
    if (!companyYear.isEmpty())
        year = QLatin1Char(' ') + companyYear;
    slip_.itemAs<Label>(QStringLiteral("MOIS"))->caption = monthName(month_) + year;
    gc::Money gains, deductions;
    if (hasPay_) {
        gc::db::Dataset &l = payroll_.PAIES_LIG;
        // Lines that are not open add nothing, so the totals and the net stay at zero.
        if (l.active())
            for (l.first(); !l.eof(); l.next()) {
                gains += l.fieldByName(QStringLiteral("GAIN")).value().toMoney();
                deductions += l.fieldByName(QStringLiteral("RETENUE")).value().toMoney();
            }
    }
    // `has` is tested first, so without a pay the field is not read and the amount is zero.
    const auto money = [](gc::db::Dataset &ds, const char *f, bool has) {
        return has ? ds.fieldByName(QString::fromLatin1(f)).value().toMoney() : gc::Money();
    };
    // The name must be one from the constructor's totals table, since the label found is used
    // without a test.
    const auto set = [this](const char *name, const gc::Money &m) {
        slip_.itemAs<Label>(QString::fromLatin1(name))->caption = m.format(gc::kAmountMask);
    };
    set("SAL_POSTE", money(payroll_.PAIES, tbl::Paies::SalPoste, hasPay_));
    set("SAL_IMPOS", money(payroll_.PAIES, tbl::Paies::SalImpos, hasPay_));
    set("TOTAL_GAINS", gains);
    set("TOTAL_RETENUES", deductions);
    set("NET", gains - deductions);
}

} // namespace gc::printing
