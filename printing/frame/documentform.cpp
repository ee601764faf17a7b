/*
 * Turns a DocumentFormSpec into a printable report. The constructor builds the bands and their
 * items once, and FormCreate then applies what the company record decides. Before a pass,
 * beforeReport refreshes the title, barcode, amount in words, VAT table and balance from the
 * current document. Columns the datasets lack are computed by PrintedLines and PrintedDocument,
 * which stand between the items and the data. The prepare pass counts the pages that the next pass
 * prints as the total. After a run, recordPrint keeps its failure in lastRecordError, and print or
 * printTo throws it once the report is done.
 */
#include "printing/frame/documentform.h"

#include "core/amountwords.h"
#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/failures.h"
#include "core/database/printlog.h"
#include "core/documentops.h"
#include "core/rules/documenttexts.h"
#include "core/rules/vatshares.h"
#include "core/schema/columns.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/hooks/failurelog.h"
#include "platform/report/output.h"
#include "platform/report/textlayout.h"
#include "printing/frame/qrcodebarre.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QPrinter>
#include <QRegularExpression>
#include <cmath>
#include <numeric>

// The pictures the forms carry themselves, linked in with the library.
static void initFormPictures()
{
    // Q_INIT_RESOURCE has to be expanded outside any namespace, so this function must stay above
    // gc::printing. The static runs its initialiser once, however many forms are created.
    static const bool done = [] {
        Q_INIT_RESOURCE(printing_pictures);
        return true;
    }();
    (void)done;
}

namespace gc::printing {

using namespace gc::report;

namespace {

// In pixels at 96 to the inch: 210 - 12.8 leaves 197.2 mm, and 197.2 / 25.4 x 96 = 745.3. It is
// also the upper limit of tableWidth_, so the wider Letter page keeps an A4 table.
constexpr int BodyWidth = 745; // A4 less 6.4 mm each side

// Searches by name without regard to case and throws instead of returning null. The constructor
// binds references to the result, so a dataset name misspelt in a spec stops the form before
// anything is built.
gc::db::Dataset &datasetNamed(core::TData1 &data, const QString &name)
{
    for (gc::db::Dataset *d : data.datasets())
        if (d->name().compare(name, Qt::CaseInsensitive) == 0)
            return *d;
    throw ReportError(QStringLiteral("Jeu de données inconnu : %1").arg(name));
}

// Gives an empty text for an unknown field, a closed dataset and an empty one alike. Callers
// cannot tell these cases from a blank value, so a column test for an empty value holds in all of
// them.
QString text(const gc::db::Dataset &ds, const QString &field)
{
    const gc::db::Field *f = ds.findField(field);
    return f && ds.active() && !ds.isEmpty() ? f->value().toString().trimmed() : QString();
}

// Follows the same rule as text(): without a field or a row the amount is zero, not an error.
gc::Money amount(const gc::db::Dataset &ds, const QString &field)
{
    const gc::db::Field *f = ds.findField(field);
    return f && ds.active() && !ds.isEmpty() ? f->value().toMoney() : gc::Money();
}

// A company field a form names: a setting of the settings' table or one of its calculated texts.
bool isCompanyField(const QString &name)
{
    // This comparison respects case, unlike is() below, so a spec has to spell the column as the
    // settings' table does.
    for (const core::CompanySettingRow &r : core::companySettingRows())
        if (name == QLatin1String(r.column))
            return true;
    return core::companyCalculatedFields().contains(name);
}

} // namespace

// Gives the title's top in pixels, just under what buildLetterhead draws. The company letterhead's
// last rule ends at 184 + 4 = 188 and the title starts at 196; the table letterhead's last line
// ends at 130 + 16 = 146 and the title starts at 150. Moving the last item of a letterhead means
// changing its number here. A spec overrides it with titleAt.
int titleTop(Letterhead letterhead)
{
    switch (letterhead) {
    case Letterhead::Company: return 196;
    case Letterhead::CounterLine: return 24;
    case Letterhead::Plain: return 40;
    case Letterhead::Table: return 150;
    case Letterhead::Picture:
    case Letterhead::Side: return 132;
    }
    // Reached only with a value outside the enumeration. As the switch has no default, a compiler
    // can point out a letterhead added without its own offset.
    return 132;
}

namespace {
// Field names reach the adapters in mixed spelling, such as Mont_TTC and MONT_TTC, so the computed
// columns are matched without regard to case.
bool is(const QString &field, const char *name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
} // namespace

// These names must match the ones value() computes. A column added there but not here would look
// absent to a caller that asks first.
bool PrintedLines::hasField(const QString &field) const
{
    return is(field, "PRIX_NET_TTC") || is(field, "PRIX_NET_HT") || is(field, "MONT_ACH_LIGNE")
           || is(field, "PMPA_LIGNE") || DatasetData::hasField(field);
}

// Tries the computed columns first, then the line's share of the document's total with taxes, and
// leaves any other field to the dataset. A null quantity gives a null unit price, as there is
// nothing to divide by.
gc::db::Value PrintedLines::value(const QString &field) const
{
    if (is(field, "PRIX_NET_TTC")) {
        // The unit price with taxes after the line's discount that its printed amount implies,
        // with as many decimals (2 to 6) as quantity x price needs to give that amount.
        const gc::db::Value qty = DatasetData::value(tbl::BonsLig::Quantite);
        // Calls this class's own value() for Mont_TTC, not the dataset's, so the unit price is
        // worked out from the shared amount the line prints. Reading the stored column instead
        // could give a price that does not multiply back to the printed figure.
        return qty.isNull()
                   ? gc::db::Value()
                   : gc::db::Value(core::unitPriceText(value(QStringLiteral("Mont_TTC")).toMoney(), qty.toMoney()));
    }
    if (is(field, "PRIX_NET_HT")) {
        // The same before tax: the unit price after the line's discount its amount implies.
        const gc::db::Value qty = DatasetData::value(tbl::BonsLig::Quantite);
        return qty.isNull() ? gc::db::Value()
                            : gc::db::Value(core::unitPriceText(DatasetData::value(QStringLiteral("MONT_HT")).toMoney(),
                                                                qty.toMoney()));
    }
    if (is(field, "MONT_ACH_LIGNE") || is(field, "PMPA_LIGNE")) {
        // The cost a document counts (MONT_ACH): quantity x cost rounded to the cent, on the lines
        // sold at a price; a free unit's line counts none. Its unit cost as quantity x cost gives it.
        const gc::db::Value qty = DatasetData::value(tbl::BonsLig::Quantite);
        // Lines with no quantity, or with a price of zero or less, give null rather than 0, so
        // nothing is added for them.
        if (qty.isNull() || DatasetData::value(tbl::BonsLig::Prix).toMoney() <= gc::Money())
            return gc::db::Value();
        // The rounding comes before the unit cost is worked out. A quantity of 3 at a cost of
        // 10.335 gives 31.005, rounded to 31.01; MONT_ACH_LIGNE returns 31.01, and PMPA_LIGNE is
        // derived from 31.01 instead of repeating 10.335.
        const gc::Money cost = (qty.toMoney() * DatasetData::value(tbl::BonsLig::Pmpa).toMoney()).roundedHalfUp(2);
        if (is(field, "MONT_ACH_LIGNE"))
            return cost;
        return gc::db::Value(core::unitPriceText(cost, qty.toMoney()));
    }
    // The share replaces the stored amount only when a share function was given and the dataset
    // has both the line and document identifiers. In any other case the stored column is returned.
    if (is(field, "Mont_TTC") && shares_ && DatasetData::hasField(tbl::BonsLig::LigId)
        && DatasetData::hasField(tbl::BonsLig::BonId)) {
        const gc::db::Value bon = DatasetData::value(tbl::BonsLig::BonId);
        const gc::db::Value lig = DatasetData::value(tbl::BonsLig::LigId);
        if (!bon.isNull() && !lig.isNull()) {
            // The shares are fetched once per document and kept by its identifier, as several
            // cells and sums may ask for the same line. An empty result is kept too, so a document
            // without shares is not queried again. beforeReport calls forget() so that a new pass
            // reads afresh.
            auto it = cache_.find(bon.toInt());
            if (it == cache_.end())
                it = cache_.emplace(bon.toInt(), shares_(bon)).first;
            // A line missing from the document's shares falls through to its stored amount below.
            const auto share = it->second.find(lig.toInt());
            if (share != it->second.end())
                return share->second;
        }
    }
    return DatasetData::value(field);
}

// The computed totals, to be kept in step with the names tested in value().
bool PrintedDocument::hasField(const QString &field) const
{
    return is(field, "MONT_TTC_LIGNES") || is(field, "REMISE_PIED_TTC") || is(field, "REMISE_TOTALE_TTC")
           || is(field, "MONT_TTC_HT") || is(field, "MONT_HT_NET") || DatasetData::hasField(field);
}

gc::db::Value PrintedDocument::value(const QString &field) const
{
    // A column the dataset lacks counts as zero, so one set of formulas serves documents whose
    // queries return different columns.
    const auto m = [this](const char *f) {
        const QString name = QString::fromLatin1(f);
        return DatasetData::hasField(name) ? DatasetData::value(name).toMoney() : gc::Money();
    };
    // The lines' total with taxes, before the foot discount: 1000.00 - 50.00 + 180.50 = 1130.50.
    if (is(field, "MONT_TTC_LIGNES"))
        return m(tbl::Bons::MontHtBrut) - m(tbl::Bons::MontRemise) + m(tbl::Bons::MontTva);
    // The foot discount with taxes is the discount itself plus the VAT it saves: 95.00 + 180.50 -
    // 162.45 = 113.05. Taken from the 1130.50 above, it leaves 1017.45.
    if (is(field, "REMISE_PIED_TTC"))
        return m(tbl::Bons::MontEscom) + m(tbl::Bons::MontTva) - m("MONT_TVA2");
    // Adds the discount given on the amount with taxes. With 20.00 there, 113.05 becomes 133.05.
    if (is(field, "REMISE_TOTALE_TTC"))
        return m(tbl::Bons::MontEscom) + m(tbl::Bons::MontTva) - m("MONT_TVA2") + m(tbl::Bons::Escttc);
    // The total with taxes but without the stamp duty. MONT_TT0 is preferred where the query
    // returns it, and MONT_TTC is used otherwise.
    if (is(field, "MONT_TTC_HT"))
        return (DatasetData::hasField(QStringLiteral("MONT_TT0")) ? m("MONT_TT0") : m("MONT_TTC"))
               - m(tbl::Bons::Timbre);
    // The amount before tax after both discounts: 1000.00 - 50.00 - 95.00 = 855.00.
    if (is(field, "MONT_HT_NET"))
        return m(tbl::Bons::MontHtBrut) - m(tbl::Bons::MontRemise) - m(tbl::Bons::MontEscom);
    return DatasetData::value(field);
}

// Builds the form for good; later passes change texts, positions and visibility but the bands
// stay. The spec parameter has been moved from, so the initialisers after it read the member
// spec_, which must therefore stay declared ahead of doc_, lines_, letterhead_ and the adapters.
// Any error thrown here leaves no form behind.
DocumentForm::DocumentForm(core::TData1 &data, DocumentFormSpec spec)
    : data_(data), spec_(std::move(spec)), doc_(datasetNamed(data, spec_.documentData)),
      lines_(datasetNamed(data, spec_.linesData)), company_(data.SOCIETE),
      letterhead_(spec_.letterheadSource ? spec_.letterheadSource(data) : &data.SOCIETE), docData_(doc_),
      lineData_(lines_,
                [this](const gc::db::Value &bon) {
                    // The side documents' lines are in OTHERS_LIG, every other document's in BONS_LIG.
                    const bool side = spec_.linesData == QLatin1String("BLV_LIG")
                                      || spec_.linesData == QLatin1String("BCM_LIG")
                                      || spec_.linesData == QLatin1String("DEVIS_LIG");
                    // Runs in the document's own transaction, so the shares are computed from the
                    // same state of the rows as the document being printed, changes not yet
                    // committed included.
                    return core::lineTtcShares(data_.FBConnection1, bon,
                                               side ? QStringLiteral("OTHERS_LIG") : QStringLiteral("BONS_LIG"),
                                               &doc_.activeTransaction());
                }),
      companyData_(company_)
{
    initFormPictures();
    // A spec's letterheadSource may return null, and then the form stops here. Without a source
    // the company dataset is used.
    if (!letterhead_)
        throw ReportError(QStringLiteral("En-tête introuvable : %1").arg(spec_.className));
    // A second adapter is made only for a letterhead other than the company's, since companyData_
    // already serves that dataset. letterheadData_ stays null otherwise and is tested before it
    // joins the report.
    if (letterhead_ != &company_)
        letterheadData_ = std::make_unique<DatasetData>(*letterhead_);
    // The second line set is optional. When secondLineData_ stays null, buildSecondLines returns
    // without adding a band.
    if (!spec_.secondLinesData.isEmpty()) {
        secondLines_ = &datasetNamed(data, spec_.secondLinesData);
        secondLineData_ = std::make_unique<DatasetData>(*secondLines_);
    }
    switch (spec_.paper) {
    case Paper::A4: report_.page = PageSetup::a4().margins(6.4, 10, 6.4, 10); break;
    case Paper::A5: report_.page = PageSetup::a5().margins(6.4, 10, 6.4, 10); break;
    case Paper::Roll80: report_.page = PageSetup::roll(80).margins(2, 2, 2, 2); break;
    case Paper::Letter: report_.page = PageSetup::letter().margins(6.4, 10, 6.4, 10); break;
    }
    // Replaces the whole page setup, margins included. It has to come before tableWidth_ is
    // computed, because the width of every band item follows from it.
    if (spec_.customPaper)
        report_.page = spec_.pageOverride;
    // The printable width rounded down, so that the table cannot pass the margin. An 80 mm roll
    // leaves 76 mm, or 287 pixels; A5 leaves 135.2 mm, or 510; A4 gives 745.
    tableWidth_ = std::min(
        BodyWidth, int(std::floor(mmToPx(report_.page.paperMm.width() - report_.page.leftMm - report_.page.rightMm))));
    report_.name = spec_.reportName.isEmpty() ? spec_.className : spec_.reportName;
    report_.master = &docData_;
    // The balance is set up before the build calls below because buildExtras binds items to
    // balanceData_.
    if (spec_.balance) {
        // Looks for the data source that already follows this form's document, so that the
        // statement takes its TIERE_ID and BON_ID from the printed row. If none of the four does,
        // the query gets a null master.
        gc::db::DataSource *master = nullptr;
        for (gc::db::DataSource *s : {&data.S_VENTES, &data.S_DETAILS, &data.S_TR_BONS, &data.S_ACHATS})
            if (s->dataset() == &doc_)
                master = s;
        balance_ = std::make_unique<BalanceQuery>(data, *spec_.balance, master);
        balanceData_ = std::make_unique<DatasetData>(balance_->TR_BONS);
        report_.addData(balanceData_.get());
    }
    report_.printIfEmpty = false;
    report_.addData(&companyData_);
    if (letterheadData_)
        report_.addData(letterheadData_.get());
    // The order of these calls matters. buildLetterhead creates the page header that buildHeader
    // and buildLines add to, buildLines fills placed_ for the filler's rules, and buildExtras
    // needs the header, the footer, the line band and the finished list from collectExtras.
    buildLetterhead();
    buildHeader();
    buildLines();
    buildSecondLines();
    buildFiller();
    buildFooter();
    collectExtras();
    buildExtras();
    // The running sums add each line as it prints.
    for (const char *n : {"REPORT_SUM", "CARRIED_SUM"})
        if (auto *sum = report_.itemAs<ExprText>(QString::fromLatin1(n)))
            sum->master = QRSubDetail2;
    // The hooks hold this form's address, as does the share function of lineData_, so the form
    // must stay where it was constructed.
    report_.beforePrint = [this](Report &) { beforeReport(); };
    report_.onStartPage = [this](Report &, int page) { onStartPage(page); };
    report_.afterPrint = [this](Report &) { recordPrint(); };
    // Has to follow the whole build, since it looks items up by name and copies positions from one
    // band to another.
    FormCreate();
    // Opened last, once the form is complete. beforeReport opens it again, so a pass works with
    // figures recomputed at that time.
    if (balance_)
        balance_->open();
}

DocumentForm::~DocumentForm() = default;

// ---- Items ----

Label &DocumentForm::label(Band &b, const QString &name, const QString &caption, int l, int t, int w, int h, int align,
                           double points, bool bold)
{
    // The band owns the item. Members of the form keep the addresses of many of these labels, so
    // an item must not be taken out of its band while the form lives.
    Label &x = b.add<Label>(name, caption);
    x.setGeometry(l, t, w, h);
    x.alignment = align;
    x.font = reportFont(latinFontFamily(), points, bold);
    return x;
}

// Like label(), for a value read from `d` when it prints. The item keeps that pointer without
// owning it, so the adapter has to live as long as the form.
DataText &DocumentForm::field(Band &b, ReportData *d, const QString &name, const QString &f, int l, int t, int w, int h,
                              int align, double points, bool bold)
{
    DataText &x = b.add<DataText>(name, d, f);
    x.setGeometry(l, t, w, h);
    x.alignment = align;
    x.font = reportFont(latinFontFamily(), points, bold);
    return x;
}

Shape &DocumentForm::shape(Band &b, const QString &name, Shape::Kind k, int l, int t, int w, int h)
{
    Shape &s = b.add<Shape>(name, k);
    s.setGeometry(l, t, w, h);
    return s;
}

// ---- Bands ----

void DocumentForm::buildLetterhead()
{
    // Made for the plain letterhead as well, because the title, the customer's frame and the
    // column titles live in this band too.
    Band &h = report_.addBand(BandKind::PageHeader, QStringLiteral("PageHeaderBand2"), spec_.headerHeight);
    PageHeaderBand2 = &h;
    const int center = Qt::AlignHCenter | Qt::AlignVCenter;
    switch (spec_.letterhead) {
    case Letterhead::Company: {
        auto &img = h.add<ImageItem>(QStringLiteral("QRImage1"));
        img.setGeometry(0, 0, 181, 159); // 48 x 42 mm
        // The frame marks the place reserved for the picture. applyLetterheadSettings takes it off
        // once the picture has loaded.
        img.frame.setAll(true);
        const int x = 190, w = tableWidth_ - 190;
        field(h, &companyData_, QStringLiteral("QRDBText1"), companyField(CompanySetting::NOM), x, 0, w, 26, center, 16,
              true);
        // Both activity lines start on the same setting. applyLetterheadSettings binds them again
        // once it knows whether the company has a second activity.
        field(h, &companyData_, QStringLiteral("ACTIVITE1"), companyField(CompanySetting::ACTIVITE), x, 28, w, 18,
              center, 11, true);
        field(h, &companyData_, QStringLiteral("ACTIVITE2"), companyField(CompanySetting::ACTIVITE), x, 46, w, 18,
              center, 11, true);
        fitActivity(h);
        label(h, QStringLiteral("CAP_LABEL"), QStringLiteral("Capital Social :"), 420, 64, 92, 16);
        field(h, &companyData_, QStringLiteral("CAP_VALUE"), companyField(CompanySetting::CAPITAL), 514, 64, 120, 16)
            .mask = gc::kAmountMask.toString();
        // The rule occupies the place of the capital's caption and value. applyLetterheadSettings
        // enables one or the other, or neither, but not both.
        shape(h, QStringLiteral("CAP_RULE"), Shape::HorizontalLine, 362, 64, 300, 16);
        field(h, &companyData_, QStringLiteral("adresse"), companyField(core::CompanyCalculated::adresse), x, 84, w, 16,
              center);
        field(h, &companyData_, QStringLiteral("TelMob"), companyField(core::CompanyCalculated::TelMob), x, 100, w, 16,
              center);
        field(h, &companyData_, QStringLiteral("FaxMail"), companyField(core::CompanyCalculated::FaxMail), x, 116, w,
              16, center);
        field(h, &companyData_, QStringLiteral("RibRib"), companyField(core::CompanyCalculated::RibRib), x, 132, w, 16,
              center);
        shape(h, QStringLiteral("DECO1"), Shape::HorizontalLine, 437, 150, 20, 4);
        shape(h, QStringLiteral("DECO2"), Shape::HorizontalLine, 462, 150, 20, 4);
        shape(h, QStringLiteral("FISCO_R1"), Shape::HorizontalLine, 0, 162, tableWidth_, 4);
        field(h, &companyData_, QStringLiteral("FISCO"), companyField(core::CompanyCalculated::FISCO), 0, 166,
              tableWidth_, 18, center, 8);
        shape(h, QStringLiteral("FISCO_R2"), Shape::HorizontalLine, 0, 184, tableWidth_, 4);
        break;
    }
    case Letterhead::Picture: {
        auto &img = h.add<ImageItem>(QStringLiteral("QRImage1"));
        // Centred across the table: at 745 wide, (745 - 299) / 2 puts the left edge at 223.
        img.setGeometry((tableWidth_ - 299) / 2, 0, 299, 125); // 79 x 33 mm, unscaled
        // With stretch off, the two seller lines below can share the picture's place; they are
        // disabled when the picture loads.
        img.stretch = false;
        // Without the picture the seller is still named: the company's name and address.
        field(h, &companyData_, QStringLiteral("SELLER_NOM"), companyField(CompanySetting::NOM), 0, 30, tableWidth_, 26,
              center, 16, true);
        field(h, &companyData_, QStringLiteral("SELLER_ADR"), companyField(core::CompanyCalculated::adresse), 0, 58,
              tableWidth_, 18, center, 10);
        break;
    }
    case Letterhead::Side: {
        auto &img = h.add<ImageItem>(QStringLiteral("QRImage1"));
        img.setGeometry(0, 0, 299, 125);
        img.stretch = false;
        // Without the picture the company's name takes its place; the address prints beside it.
        auto &name = field(h, &companyData_, QStringLiteral("SELLER_NOM"), companyField(CompanySetting::NOM), 0, 20,
                           299, 60, center, 14, true);
        // The name wraps here because its box is only as wide as the picture, where the other
        // letterheads give it more of the page.
        name.wordWrap = true;
        const int x = 310, w = tableWidth_ - 310;
        field(h, &companyData_, QStringLiteral("ACTIVITE1"), companyField(CompanySetting::ACTIVITE), x, 0, w, 18,
              center, 11, true);
        field(h, &companyData_, QStringLiteral("ACTIVITE2"), companyField(CompanySetting::ACTIVITE_2), x, 18, w, 16,
              center, 10, true);
        fitActivity(h);
        field(h, &companyData_, QStringLiteral("RUE"), companyField(CompanySetting::RUE), x, 36, w, 15, center);
        field(h, &companyData_, QStringLiteral("VILE"), companyField(CompanySetting::VILE), x, 51, w, 15, center);
        label(h, QStringLiteral("TEL_L"), QStringLiteral("Tel :"), x, 68, 40, 15);
        field(h, &companyData_, QStringLiteral("TEL"), companyField(CompanySetting::TEL), x + 42, 68, w - 42, 15);
        label(h, QStringLiteral("MAIL_L"), QStringLiteral("Mail :"), x, 84, 40, 15);
        field(h, &companyData_, QStringLiteral("MAIL"), companyField(CompanySetting::MAIL), x + 42, 84, w - 42, 15);
        label(h, QStringLiteral("RIB_L"), QStringLiteral("RIB :"), x, 100, 40, 15);
        field(h, &companyData_, QStringLiteral("COMPTE"), companyField(CompanySetting::COMPTE), x + 42, 100, w - 42,
              15);
        break;
    }
    case Letterhead::CounterLine:
        // Set at creation: the counter's name and telephone, or the company's name and address.
        label(h, QStringLiteral("NOM2TEL2"), QString(), 0, 0, tableWidth_, 22, center, 11, true);
        break;
    case Letterhead::Plain: break;
    case Letterhead::Table: {
        // The alternative letterhead: its lines centred across the page, then its identifiers
        // (SOCIETE2 and SOCIETE3 have the columns of SOCIETE1).
        DatasetData *d = &letterData();
        const int w = tableWidth_;
        field(h, d, QStringLiteral("QRDBText1"), tbl::Societe1::Nom, 0, 0, w, 26, center, 16, true);
        field(h, d, QStringLiteral("ACTIVITE1"), tbl::Societe1::Activite, 0, 28, w, 18, center, 11, true);
        field(h, d, QStringLiteral("ACTIVITE2"), tbl::Societe1::Activite2, 0, 46, w, 16, center, 10, true);
        fitActivity(h);
        field(h, d, QStringLiteral("adresse"), QStringLiteral("adresse"), 0, 64, w, 16, center);
        field(h, d, QStringLiteral("TelMob"), QStringLiteral("TelMob"), 0, 80, w, 16, center);
        field(h, d, QStringLiteral("FaxMail"), QStringLiteral("FaxMail"), 0, 96, w, 16, center);
        const struct {
            const char *caption, *field;
        } ids[] = {{"R.C :", tbl::Societe1::Rc},
                   {"NIF :", tbl::Societe1::Nif},
                   {"Art :", tbl::Societe1::Art},
                   {"Nis :", tbl::Societe1::Nis}};
        // Four equal cells: at 745 wide, q is 186 and the cells start at 0, 186, 372 and 558. A
        // value begins 42 pixels into its cell and is q - 44 = 142 wide, which leaves a gap of 2
        // before the next caption.
        const int q = w / 4;
        for (int i = 0; i < 4; ++i) {
            const QString fld = QString::fromLatin1(ids[i].field);
            // The LH_ prefix keeps these names apart from the customer's CLI_ items and the
            // company's SOC_ items, as items are found by name later on.
            label(h, QStringLiteral("LH_") + fld + QStringLiteral("_L"), QString::fromLatin1(ids[i].caption), q * i,
                  114, 40, 16, Qt::AlignLeft | Qt::AlignVCenter, 8, true);
            field(h, d, QStringLiteral("LH_") + fld, fld, q * i + 42, 114, q - 44, 16, Qt::AlignLeft | Qt::AlignVCenter,
                  8);
        }
        field(h, d, QStringLiteral("RibRib"), QStringLiteral("RibRib"), 0, 130, w, 16, center);
        break;
    }
    }
}

void DocumentForm::fitActivity(Band &h)
{
    // A long activity line stays in its box, beside the picture and inside the page: it wraps to
    // the lines the box holds, then prints smaller.
    for (const char *n : {"ACTIVITE1", "ACTIVITE2"})
        if (auto *a = dynamic_cast<TextItem *>(h.item(QString::fromLatin1(n))))
            a->wordWrap = a->shrinkToFit = true;
}

void DocumentForm::buildHeader()
{
    Band &h = *PageHeaderBand2;
    // A titleAt of zero is a real position at the top of the band; a negative one asks for the
    // letterhead's own offset.
    const int top = spec_.titleAt >= 0 ? spec_.titleAt : titleTop(spec_.letterhead);
    // Narrow paper (80 mm): the customer goes under the title instead of beside it.
    const bool narrow = tableWidth_ < 400;
    const int titleWidth = narrow ? tableWidth_ : 300;
    // Follows the foot of the title block as rows are added. The carried total further down
    // compares its own place with it to avoid printing over those rows.
    int rowTop = top + 28; // under the rows of the title block
    title_ = &label(h, QStringLiteral("TITRE"), spec_.title, 0, top, titleWidth, 26, Qt::AlignLeft | Qt::AlignVCenter,
                    narrow ? 12 : 16, true);
    if (spec_.numberAndDate) {
        field(h, &docData_, QStringLiteral("N_FACT"), spec_.numberField, 0, top + 28, titleWidth, 18,
              Qt::AlignLeft | Qt::AlignVCenter, 11, true)
            .mask = spec_.numberMask;
        label(h, QStringLiteral("DATE_L"), QStringLiteral("DATE :"), 0, top + 48, 45, 16,
              Qt::AlignLeft | Qt::AlignVCenter, 9, true);
        field(h, &docData_, QStringLiteral("BON_DATE"), tbl::Bons::BonDate, 47, top + 48, 80, 16).mask =
            QStringLiteral("dd/mm/yyyy");
        rowTop = top + 66;
        if (spec_.orderReference) {
            label(h, QStringLiteral("BCM_L"), QStringLiteral("Ref Commande :"), 0, rowTop, 95, 16);
            field(h, &docData_, QStringLiteral("BCM"), tbl::Bons::Bcm, 97, rowTop, titleWidth - 97, 16);
            rowTop += 18;
        }
        // These rows and the order reference belong to the number and date block: a spec that
        // turns numberAndDate off gets neither.
        for (const Extra &r : spec_.documentRows) {
            label(h, r.field + QStringLiteral("_L"), r.caption, 0, rowTop, 95, 16, Qt::AlignLeft | Qt::AlignVCenter, 9,
                  true);
            field(h, &docData_, QStringLiteral("DOC_") + r.field, r.field, 97, rowTop, 220, 16).mask = r.mask;
            rowTop += 18;
        }
    }
    // A prefix of zero or less means no barcode. buildFooter tests the opposite of
    // barcodeInFooter, so a form has at most one, and barcode_ stays null without it.
    if (spec_.barcodePrefix > 0 && !spec_.barcodeInFooter) {
        barcode_ = &h.add<QRCodeBarre>(QStringLiteral("ARTBarre1"));
        // Beside the number and date, clear of the time after the date and ending above the
        // rows under them (the counter notes' due date and term).
        barcode_->setGeometry(narrow ? tableWidth_ - 132 : 195, top + 36, 130, 30);
        barcode_->barRatio = 2.25;
    }

    // The customer.
    std::vector<Extra> rows = spec_.partyRows;
    // These rows apply when the spec lists none; a spec's own list replaces them as a whole. Note
    // that the NIN row reads the Fax column.
    if (rows.empty())
        rows = {headerRow(QStringLiteral("Client :"), tbl::Tiers::Societe),
                headerRow(QString(), tbl::Tiers::Adresse),
                headerRow(QStringLiteral("Activité :"), tbl::Tiers::Activite),
                headerRow(QStringLiteral("R.C  :"), tbl::Tiers::Rc),
                headerRow(QStringLiteral("NIF  :"), tbl::Tiers::Nif),
                headerRow(QStringLiteral("A.I   :"), tbl::Tiers::Art),
                headerRow(QStringLiteral("NIS :"), tbl::Tiers::Nis),
                headerRow(QStringLiteral("NIN :"), tbl::Tiers::Fax)};
    // Turning the block off wins over any rows the spec lists. party_ then stays empty and
    // layoutParty has nothing to do.
    if (!spec_.partyBlock)
        rows.clear();
    // On a narrow page (A5 portrait) the frame takes more of the width, as the name needs it.
    const int x = narrow ? 0 : std::min(330, tableWidth_ - 330), w = tableWidth_ - x;
    // On narrow paper the frame starts below the title, or below the number and date when they
    // print, which reach down to top + 66.
    const int boxTop = narrow ? top + (spec_.numberAndDate ? 86 : 28) : top;
    // Without a height of its own, a row gets an equal part of the space between the title and the
    // column titles, held between 10 and 14. With a header of 350, a title at 196 and 8 rows, (350
    // - 22 - 196 - 8) / 8 gives 15, held to 14, and the frame is 8 x 14 + 6 = 118 high.
    if (!rows.empty()) {
        // Fitted rows end above the column titles.
        const int rowHeight = spec_.partyRowHeight > 0
                                  ? spec_.partyRowHeight
                                  : std::clamp((spec_.headerHeight - 22 - top - 8) / int(rows.size()), 10, 14);
        shape(h, QStringLiteral("CLIENT_BOX"), Shape::Rectangle, x, boxTop, w, int(rows.size()) * rowHeight + 6);
        // Fitted captions may be longer than the invoices' ("Fournisseur :").
        int captionWidth = spec_.partyCaptionWidth;
        // Allows 7 pixels per character and at least 62. "Fournisseur :" has 13 characters and so
        // widens the captions of the whole block to 91, which keeps the values aligned.
        if (captionWidth <= 0) {
            captionWidth = 62;
            for (const Extra &r : rows)
                captionWidth = std::max(captionWidth, int(r.caption.size()) * 7);
        }
        // layoutParty starts again from this frame, top and row height for each document, since a
        // long name can change the rows.
        partyBox_ = static_cast<Shape *>(h.item(QStringLiteral("CLIENT_BOX")));
        partyTop_ = boxTop;
        partyRowHeight_ = rowHeight;
        int y = boxTop + 3;
        for (const Extra &r : rows) {
            const QString &f = r.field;
            const QString &caption = r.caption;
            const int lw = caption.isEmpty() ? 0 : captionWidth;
            // A row without a caption lets its value start at the frame's edge, and a row without
            // a field prints its caption alone.
            PartyRow row;
            if (lw)
                row.caption = &label(h, f + QStringLiteral("_L"), caption, x + 4, y, lw, rowHeight,
                                     Qt::AlignLeft | Qt::AlignVCenter, 8, true);
            if (!f.isEmpty()) {
                row.value = &field(h, &docData_, QStringLiteral("CLI_") + f, f, x + 4 + lw, y, w - 8 - lw, rowHeight,
                                   Qt::AlignLeft | Qt::AlignVCenter, f == QLatin1String(tbl::Tiers::Societe) ? 10 : 8,
                                   f == QLatin1String(tbl::Tiers::Societe));
                row.value->shrinkToFit = true; // a long name or address stays inside the customer's frame
            }
            // Added even when the caption or the value is missing: layoutParty counts one row
            // height per entry, so leaving one out would shift the rows below it.
            party_.push_back(row);
            y += rowHeight;
        }
    }

    // From page 2 on: the total of the lines printed on the pages before.
    if (!spec_.runningSumField.isEmpty() && carries()) {
        // Above the column titles; where the rows under the title reach down to them, beside the
        // date instead.
        int ry = spec_.headerHeight - 44, rx = 0, lw = 90, sw = 130;
        // For a header of 300 the total would go at 256. If the rows reach down to 262 it moves
        // beside the date, and with the customer's frame at 330 its width is 330 - 4 - (135 + 80 +
        // 2) = 109.
        if (spec_.numberAndDate && !narrow && ry < rowTop) {
            ry = top + 48;
            rx = 135;
            lw = 80;
            sw = x - 4 - (rx + lw + 2);
        }
        reportItems_.push_back(&label(h, QStringLiteral("REPORT_L"), spec_.reportCaption, rx, ry, lw, 18,
                                      Qt::AlignLeft | Qt::AlignVCenter, 9, true));
        // The expression names the dataset and field in text. Its master band is set at the end of
        // the constructor, because the line band does not exist yet at this point.
        auto &sum = h.add<ExprText>(QStringLiteral("REPORT_SUM"),
                                    QStringLiteral("SUM(%1.%2)").arg(spec_.linesData, spec_.runningSumField));
        sum.setGeometry(rx + lw + 2, ry, sw, 18);
        sum.mask = spec_.runningSumMask;
        sum.font = reportFont(latinFontFamily(), 9, true);
        reportItems_.push_back(&sum);
    }
}

void DocumentForm::buildLines()
{
    // The column titles belong to the page header, so that they print again on a new page, while
    // the cells and rules go into the line band. Positions are left at 0 here; applyColumns sets
    // them once it knows which columns are shown.
    Band &h = *PageHeaderBand2;
    const int titleTop = spec_.headerHeight - 22;
    // The titles fill the last 22 pixels of the header. They are collected in titleRow_ because
    // layoutParty has to move them together when it makes the header taller.
    titleRow_.push_back(&shape(h, QStringLiteral("TITLES_BOX"), Shape::Rectangle, 0, titleTop, tableWidth_, 22));
    Band &l = report_.addSubDetail(QStringLiteral("QRSubDetail2"), spec_.lineHeight, &lineData_);
    QRSubDetail2 = &l;
    l.printIfEmpty = true; // a document without lines prints one empty line
    for (const Column &c : spec_.columns) {
        // Keeps the address of the column inside spec_.columns, so that list must not change after
        // the build.
        PlacedColumn p {&c};
        p.title = &label(h, c.name + QStringLiteral("_T"), c.caption, 0, titleTop, c.width, 22,
                         Qt::AlignHCenter | Qt::AlignVCenter, 9, true);
        titleRow_.push_back(p.title);
        // A column's field has three forms: "#" numbers the lines, a leading "=" marks an
        // expression evaluated for the line, and anything else is a field name.
        if (c.field == QLatin1String("#")) {
            auto &n = l.add<ExprText>(c.name, QStringLiteral("COUNT"));
            // Ties the count to this band, so that the numbering follows its lines and not those
            // of the second line set.
            n.master = &l;
            p.text = &n;
        } else if (c.field.startsWith(u'=')) {
            auto &x = l.add<ExprText>(c.name, c.field.mid(1));
            x.mask = c.mask;
            p.text = &x;
        } else {
            auto &d = l.add<DataText>(c.name, &lineData_, c.field);
            d.mask = c.mask;
            p.text = &d;
            // The designation wraps where the other columns shrink, so long text makes it taller
            // instead of smaller. designation_ is kept so that FormCreate can align it by the
            // company's setting.
            if (c.designation()) {
                designation_ = &d;
                d.font = reportFont(arabicFontFamily(), 9);
                d.wordWrap = true;
            }
        }
        if (!c.designation()) {
            p.text->font = reportFont(latinFontFamily(), 9);
            // An amount or a package count wider than its column prints smaller, inside its rules.
            p.text->shrinkToFit = true;
        }
        p.text->alignment = c.align | Qt::AlignVCenter;
        p.rule = &shape(l, c.name + QStringLiteral("_R"), Shape::VerticalLine, 0, 0, 1, spec_.lineHeight);
        placed_.push_back(p);
    }
    // Closes the table on the right. A rule one pixel wide must stand at tableWidth_ - 1 to stay
    // inside the table.
    lastRule_ = &shape(l, QStringLiteral("END_R"), Shape::VerticalLine, tableWidth_ - 1, 0, 1, spec_.lineHeight);
    l.beforePrint = [this](Band &b, bool &) { onLineBefore(b); };
}

void DocumentForm::buildSecondLines()
{
    // A form with one line set leaves second_ empty, so the loop over it in FormCreate does
    // nothing.
    if (!secondLineData_)
        return;
    // The same columns over the second line set; the reference column stays with the first.
    Band &l = report_.addSubDetail(QStringLiteral("QRSubDetail3"), spec_.lineHeight, secondLineData_.get());
    QRSubDetail3 = &l;
    // The index is stored with the cell because spec_.columns and placed_ share the same order.
    // FormCreate uses it to copy the position of the matching column in the first band.
    for (size_t i = 0; i < spec_.columns.size(); ++i) {
        const Column &c = spec_.columns[i];
        TextItem *t;
        if (c.field == QLatin1String("#")) {
            auto &n = l.add<ExprText>(c.name + QStringLiteral("_2"), QStringLiteral("COUNT"));
            n.master = &l;
            t = &n;
        } else {
            auto &d = l.add<DataText>(c.name + QStringLiteral("_2"), secondLineData_.get(), c.field);
            d.mask = c.mask;
            d.wordWrap = c.designation();
            t = &d;
        }
        t->font = reportFont(c.designation() ? arabicFontFamily() : latinFontFamily(), 9);
        t->shrinkToFit = !c.designation();
        t->alignment = c.align | Qt::AlignVCenter;
        t->setGeometry(0, 1, c.width, spec_.lineHeight - 2);
        second_.push_back(
            {i, t, &shape(l, c.name + QStringLiteral("_R2"), Shape::VerticalLine, 0, 0, 1, spec_.lineHeight)});
    }
    secondEnd_ = &shape(l, QStringLiteral("END_R2"), Shape::VerticalLine, tableWidth_ - 1, 0, 1, spec_.lineHeight);
    l.frame.bottom = true;
    // Each line as tall as its designation wraps, like the lines of the first band.
    l.beforePrint = [this](Band &b, bool &) {
        TextItem *design = nullptr;
        for (SecondColumn &c : second_)
            if (spec_.columns[c.index].designation())
                design = c.text;
        // With no rows there is no designation to measure; the count is 0 and the line keeps its
        // normal height.
        const int n =
            design && !secondLines_->isEmpty() ? lineCount(design->text(report_), design->font, design->width) : 0;
        // Allows 18 pixels per wrapped line plus 2. With a normal height of 20, three lines make
        // the band 56 high, and the texts and rules below are stretched to match.
        b.height = std::max(spec_.lineHeight, n * 18 + 2);
        for (SecondColumn &c : second_) {
            c.text->height = b.height - 2;
            c.rule->height = b.height;
        }
        secondEnd_->height = b.height;
        // Spreads the lines evenly over the height: (56 - 2) / 3 = 18. The same item prints each
        // row, so the spacing has to go back to 0 for a designation on one line, or it would keep
        // the previous row's.
        if (design)
            design->lineSpacing = n > 1 ? double(b.height - 2) / n : 0;
    };
}

void DocumentForm::buildFiller()
{
    // This band fills the page under the lines. It and its shapes start with no height, and the
    // left edges of its rules come from applyColumns along with those of the lines, so that the
    // rules run on without a step.
    Band &d = report_.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), 0);
    DetailBand1 = &d;
    diagonal_ = &shape(d, QStringLiteral("L0"), Shape::Diagonal, 0, 0, tableWidth_, 0);
    // Without this option fillerRule stays null in each column, which is why applyColumns tests
    // it.
    if (spec_.fillerColumnRules) {
        for (PlacedColumn &p : placed_)
            p.fillerRule = &shape(d, p.column->name + QStringLiteral("_F"), Shape::VerticalLine, 0, 0, 1, 0);
        lastFillerRule_ = &shape(d, QStringLiteral("END_F"), Shape::VerticalLine, tableWidth_ - 1, 0, 1, 0);
    }
    d.beforePrint = [this](Band &b, bool &) { onFillerBefore(b); };
    d.afterPrint = [this](Band &, bool) { onFillerAfter(); };
}

void DocumentForm::buildFooter()
{
    Band &f = report_.addBand(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), spec_.footerHeight);
    PageFooterBand1 = &f;
    // Items that belong at the foot are placed by subtracting from F, so they follow when a spec
    // changes the footer's height.
    const int F = spec_.footerHeight;
    // Puts the items of the payment, VAT and words blocks into totalsItems_. The totals rows and
    // the carried total are kept in lists of their own, and an item added to one of these blocks
    // should join the matching list.
    const auto totals = [this](Printable &p) { totalsItems_.push_back(&p); };

    if (spec_.barcodePrefix > 0 && spec_.barcodeInFooter) {
        barcode_ = &f.add<QRCodeBarre>(QStringLiteral("ARTBarre1"));
        barcode_->setGeometry(0, F - 32, 130, 30);
        barcode_->barRatio = 2.25;
    }

    // Payment.
    if (spec_.paymentRows) {
        totals(label(f, QStringLiteral("MODE_L"), spec_.modeCaption, 0, 4, 70, 16, Qt::AlignLeft | Qt::AlignVCenter, 9,
                     true));
        totals(field(f, &docData_, QStringLiteral("MODE_REG"), QStringLiteral("MODE_REG"), 72, 4, 150, 16));
        totals(label(f, QStringLiteral("PIECE_L"), spec_.pieceCaption, 225, 4, 70, 16, Qt::AlignLeft | Qt::AlignVCenter,
                     9, true));
        totals(field(f, &docData_, QStringLiteral("N_CHEQUE"), tbl::Bons::NCheque, 297, 4, 133, 16));
    }

    // VAT table, three rows.
    int wordsTop = 26;
    // The table has room for three rates, and its cells stay blank until fillVatTable writes them.
    if (spec_.vatTable) {
        // The frame runs from 26 to 102. The titles take 28 to 46 and the three rows start at 46,
        // 64 and 82, so the last one ends at 100.
        vatFrame_ = &shape(f, QStringLiteral("VAT_FRAME"), Shape::Rectangle, 0, 26, 300, 76);
        totals(*vatFrame_);
        const int cols[3][2] = {{4, 60}, {70, 110}, {185, 110}};
        const char *titles[3] = {"TVA", "Base HT", "Mont TVA"};
        for (int c = 0; c < 3; ++c)
            totals(label(f, QStringLiteral("VAT_T%1").arg(c + 1), QString::fromLatin1(titles[c]), cols[c][0], 28,
                         cols[c][1], 18, Qt::AlignHCenter | Qt::AlignVCenter, 9, true));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                vat_[r][c] = &label(f, QStringLiteral("VAT_%1_%2").arg(r + 1).arg(c + 1), QString(), cols[c][0],
                                    46 + 18 * r, cols[c][1], 18, Qt::AlignRight | Qt::AlignVCenter);
                totals(*vat_[r][c]);
            }
        wordsTop = 108;
    }
    // The caption and the words need 16 + 34 = 50 pixels, so they start at least 56 above the
    // foot. In a footer of 70, a start at 26 is moved up to 14.
    wordsTop = std::min(wordsTop, F - 56);
    if (spec_.words) {
        wordsCaption_ = &label(f, QStringLiteral("WORDS_L"), spec_.wordsCaption, 0, wordsTop, 430, 16,
                               Qt::AlignLeft | Qt::AlignVCenter, 9, true);
        totals(*wordsCaption_);
        words_ =
            &label(f, QStringLiteral("WORDS"), QString(), 0, wordsTop + 16, 430, 34, Qt::AlignLeft | Qt::AlignTop, 9);
        words_->wordWrap = true;
        totals(*words_);
    }

    // Totals: at the right of the footer, under each other on narrow paper.
    const bool narrow = tableWidth_ < 600;
    // This limit of 600 differs from the 400 used in the header, so an A5 page counts as narrow
    // here but not there. A4 gives the totals 305 pixels from 440, A5 gives 300 from 210, and an
    // 80 mm roll gives its whole 287 from 0.
    const int x = narrow ? std::max(0, tableWidth_ - 300) : 440, w = tableWidth_ - x;
    totalsFrame_ = &shape(f, QStringLiteral("TOTALS_FRAME"), Shape::Rectangle, x, 0, w, 32);
    for (const TotalRow &r : spec_.totals) {
        std::vector<Printable *> items;
        const QString n = r.field;
        // The items of a row are all made at top 0 and kept together in totalRows_, so that the
        // row can be moved or hidden as one.
        items.push_back(&label(f, n + QStringLiteral("_L"), r.caption, x + 4, 0, 150, 20,
                               Qt::AlignLeft | Qt::AlignVCenter, 9, true));
        if (!r.rateField.isEmpty()) {
            auto &rate = field(f, &docData_, n + QStringLiteral("_RATE"), r.rateField, x + 150, 0, 60, 20,
                               Qt::AlignRight | Qt::AlignVCenter);
            rate.mask = QStringLiteral("0.00 %");
            items.push_back(&rate);
        }
        auto &v = field(f, &docData_, n, r.field, x + 210, 0, w - 214, 20, Qt::AlignRight | Qt::AlignVCenter, 9, true);
        v.mask = r.mask.isEmpty() ? spec_.totalsMask : r.mask;
        items.push_back(&v);
        // Points into spec_.totals, which therefore must not be changed once the footer is built.
        totalRows_.push_back({&r, items});
    }

    // Carried forward.
    if (carries() && !spec_.runningSumField.isEmpty() && !spec_.carriedCaption.isEmpty()) {
        // Stands inside the totals frame, from 6 to 26 of its first 32 pixels. It shares that
        // place with the totals rows, hence a separate list.
        carriedItems_.push_back(&label(f, QStringLiteral("CARRIED_L"), spec_.carriedCaption, x + 4, 6, 170, 20,
                                       Qt::AlignLeft | Qt::AlignVCenter, 9, true));
        auto &sum = f.add<ExprText>(QStringLiteral("CARRIED_SUM"),
                                    QStringLiteral("SUM(%1.%2)").arg(spec_.linesData, spec_.runningSumField));
        sum.setGeometry(x + 176, 6, w - 180, 20);
        sum.alignment = Qt::AlignRight | Qt::AlignVCenter;
        sum.mask = spec_.runningSumMask;
        sum.font = reportFont(latinFontFamily(), 9, true);
        carriedItems_.push_back(&sum);
    }

    if (spec_.pageNumbers) {
        auto &no = f.add<SysData>(QStringLiteral("PAGE_NO"), SysData::PageNumber);
        no.prefix = QStringLiteral("Page ");
        // Bottom left of the totals frame.
        const int px = narrow ? 140 : x;
        // Three items side by side make "Page n / N". With px at 440 the number ends at 375, the
        // slash takes 377 to 387 and the count starts at 389. Narrow paper uses 140, so that the
        // number starts at 15 instead of off the page.
        no.setGeometry(px - 125, F - 18, 60, 16);
        no.alignment = Qt::AlignRight | Qt::AlignVCenter;
        label(f, QStringLiteral("PAGE_SEP"), QStringLiteral("/"), px - 63, F - 18, 10, 16,
              Qt::AlignHCenter | Qt::AlignVCenter);
        // Holds 00 until the number of pages is known. prepare() sets it back, and beforeReport
        // writes the count when the form carries by pages.
        PP = &label(f, QStringLiteral("PP"), QStringLiteral("00"), px - 51, F - 18, 40, 16);
    }
    f.beforePrint = [this](Band &, bool &) { fillWords(); };

    // Under the footer, models 3 and 4.
    if (spec_.childHeight > 0) {
        // With a childHeight of 0 the band is not made and ChildBand1 stays null, which
        // fillFirmBlock tests.
        Band &c = f.addChild(QStringLiteral("ChildBand1"), spec_.childHeight);
        ChildBand1 = &c;
        const int center = Qt::AlignHCenter | Qt::AlignVCenter;
        if (spec_.letterhead == Letterhead::Picture) {
            // The firm block of the company record, filled at creation (fillFirmBlock).
            label(c, QStringLiteral("FIRM"), QString(), 0, 0, tableWidth_, 16, center, 10, true);
            label(c, QStringLiteral("FIRM_SIEGE"), QString(), 0, 16, tableWidth_, 14, center, 8);
            label(c, QStringLiteral("FIRM_TEL"), QString(), 0, 30, tableWidth_, 14, center, 8);
            label(c, QStringLiteral("FIRM_MAIL"), QString(), 0, 44, tableWidth_, 14, center, 8);
            label(c, QStringLiteral("FISCO"), QString(), 0, 58, tableWidth_, 14, center, 8);
            label(c, QStringLiteral("FIRM_BANK"), QString(), 0, 72, tableWidth_, 14, center, 8);
        } else {
            const struct {
                const char *caption;
                CompanySetting field;
            } ids[] = {{"R.C  :", CompanySetting::RC},
                       {"NIF :", CompanySetting::NIF},
                       {"Art.I :", CompanySetting::ART},
                       {"Nis :", CompanySetting::NIS}};
            const int q = tableWidth_ / 4;
            for (int i = 0; i < 4; ++i) {
                const QString fld = companyField(ids[i].field);
                label(c, fld + QStringLiteral("_L"), QString::fromLatin1(ids[i].caption), q * i, 4, 45, 16,
                      Qt::AlignLeft | Qt::AlignVCenter, 8, true);
                field(c, &companyData_, QStringLiteral("SOC_") + fld, fld, q * i + 46, 4, q - 48, 16,
                      Qt::AlignLeft | Qt::AlignVCenter, 8);
            }
        }
    }
}

// The footer's own additions, as extras placed from the footer's foot: who entered the document
// and when it was printed, the observations, fixed notes, the sum of a line field.
void DocumentForm::collectExtras()
{
    const int F = spec_.footerHeight;
    // Takes the distance from the foot and turns it into a top: in a footer of 200, a value of 36
    // gives 164.
    const auto footer = [F](Extra::Source source, const QString &caption, const QString &field, int left, int fromFoot,
                            int captionWidth, int valueWidth, double points) {
        Extra e;
        e.where = Extra::Footer;
        e.source = source;
        e.caption = caption;
        e.field = field;
        e.left = left;
        e.top = F - fromFoot;
        e.captionWidth = captionWidth;
        e.valueWidth = valueWidth;
        e.points = points;
        return e;
    };
    if (spec_.printedBy) {
        extras_.push_back(
            footer(Extra::Document, QStringLiteral("Etablie par :"), QStringLiteral("USER"), 0, 36, 82, 150, 8));
        Extra at = footer(Extra::PrintDateTime, QStringLiteral("Imprimé le :"), QString(), 0, 18, 82, 150, 8);
        // An extra without a field needs a name here, or buildExtras would give it a numbered one.
        at.name = QStringLiteral("PRINTED");
        extras_.push_back(at);
    }
    if (!spec_.observationsField.isEmpty()) {
        Extra obs =
            footer(Extra::Document, QStringLiteral("  Observations  "), spec_.observationsField, 0, 76, 102, 330, 8);
        obs.name = QStringLiteral("OBS");
        obs.captionPoints = 9;
        obs.height = 36;
        // When payment rows are printed they hold the top of the footer, so the observations keep
        // their place 76 above the foot.
        if ((spec_.words || spec_.vatTable) && !spec_.paymentRows) {
            // The VAT table and the amount in words fill the footer: the observations take the
            // payment row's place at its top.
            obs.top = 2;
            obs.height = 22;
        }
        obs.align = Qt::AlignLeft | Qt::AlignTop;
        obs.wrap = true;
        extras_.push_back(obs);
    }
    const int notes = int(spec_.footerNotes.size());
    for (int i = 0; i < notes; ++i) {
        // The notes stack upwards from the foot: three of them start 48, 32 and 16 above it, so
        // the last one ends at the footer's edge whatever their number.
        Extra note = footer(Extra::Caption, spec_.footerNotes[i], QString(), 0, 16 * (notes - i), 0, 430, 8);
        note.name = QStringLiteral("NOTE%1").arg(i + 1);
        note.captionBold = false;
        extras_.push_back(note);
    }
    if (!spec_.linesSumField.isEmpty()) {
        Extra sum = footer(Extra::LinesSum, spec_.linesSumCaption, spec_.linesSumField, 240, 36, 72, 80, 9);
        sum.name = QStringLiteral("LINES_SUM");
        sum.mask = spec_.linesSumMask;
        sum.bold = true;
        extras_.push_back(sum);
    }
    // The spec's own extras come last, after the standard ones. From here on extras_ must stay as
    // it is, because buildExtras stores pointers to its elements.
    extras_.insert(extras_.end(), spec_.extras.begin(), spec_.extras.end());
}

void DocumentForm::buildExtras()
{
    // The summary band is made when the spec gives it a height or when an extra is placed after
    // the lines. Otherwise SummaryBand1 stays null, and no extra refers to it.
    bool afterLines = spec_.afterLinesHeight > 0;
    for (const Extra &e : extras_)
        afterLines = afterLines || e.where == Extra::AfterLines;
    if (afterLines)
        SummaryBand1 = &report_.addBand(BandKind::Summary, QStringLiteral("SummaryBand1"), spec_.afterLinesHeight);
    for (const Extra &e : extras_) {
        Band &b = e.where == Extra::Header   ? *PageHeaderBand2
                  : e.where == Extra::Footer ? *PageFooterBand1
                                             : *SummaryBand1;
        // An unnamed extra takes its field's name, or else a number such as X0. Each extra adds at
        // least one item to extraItems_ before the next is named, so the numbers do not repeat.
        const QString n = !e.name.isEmpty()    ? e.name
                          : !e.field.isEmpty() ? e.field
                                               : QStringLiteral("X%1").arg(extraItems_.size());
        // A vertical alignment set in the spec is kept, as with the observations at the top of
        // their box; otherwise the value is centred in its height.
        const int align = (e.align & Qt::AlignVertical_Mask) ? e.align : e.align | Qt::AlignVCenter;
        const int h = e.height;
        // A caption on its own may leave captionWidth at 0 and give its width as valueWidth, as
        // the footer notes do.
        if (e.captionWidth > 0 || e.source == Extra::Caption) {
            Label &c = label(b, n + QStringLiteral("_L"), e.caption, e.left, e.top,
                             e.captionWidth > 0 ? e.captionWidth : e.valueWidth, 16, Qt::AlignLeft | Qt::AlignVCenter,
                             e.captionPoints > 0 ? e.captionPoints : e.points, e.captionBold);
            // The last member tells the value from its caption, as both refer to the same extra. A
            // lone caption counts as the value.
            extraItems_.push_back({&e, &c, e.source == Extra::Caption});
        }
        const int vx = e.left + e.captionWidth;
        TextItem *v = nullptr;
        switch (e.source) {
        case Extra::Document:
            v = &field(b, &docData_, n, e.field, vx, e.top, e.valueWidth, h, align, e.points, e.bold);
            break;
        case Extra::CompanyField:
            // Checked while the form is built, so that a misspelt field stops it with the form's
            // class in the message.
            if (!isCompanyField(e.field))
                throw ReportError(
                    QStringLiteral("Champ de la société inconnu : %1 (%2)").arg(e.field, spec_.className));
            v = &field(b, &companyData_, n, e.field, vx, e.top, e.valueWidth, h, align, e.points, e.bold);
            break;
        case Extra::OtherData: {
            // Each such extra gets an adapter of its own, owned by otherData_. The items hold the
            // adapter's address, which stays valid when the vector grows because the vector stores
            // pointers.
            otherData_.push_back(std::make_unique<DatasetData>(datasetNamed(data_, e.data)));
            report_.addData(otherData_.back().get());
            v = &field(b, otherData_.back().get(), n, e.field, vx, e.top, e.valueWidth, h, align, e.points, e.bold);
            break;
        }
        case Extra::Balance:
            // Needs spec_.balance to be set, since balanceData_ exists only then.
            v = &field(b, balanceData_.get(), n, e.field, vx, e.top, e.valueWidth, h, align, e.points, e.bold);
            break;
        case Extra::Picture: {
            auto &img = b.add<ImageItem>(n);
            img.setGeometry(vx, e.top, e.valueWidth, h);
            // For a picture the field holds a file name. The item is queued here and FormCreate
            // loads the file.
            pictures_.push_back({&img, e.field});
            // Recorded here because `v` stays null for a picture, and the common step after the
            // switch then skips it.
            extraItems_.push_back({&e, &img, true});
            break;
        }
        case Extra::PrintDateTime:
            // Set before each pass.
            v = &label(b, n, QString(), vx, e.top, e.valueWidth, h, align, e.points, e.bold);
            break;
        case Extra::LinesSum: {
            auto &sum = b.add<ExprText>(n, QStringLiteral("SUM(%1.%2)").arg(spec_.linesData, e.field));
            sum.setGeometry(vx, e.top, e.valueWidth, h);
            // The line band exists by now, so the sum can be tied to it at once. It adds the first
            // line set, not the second.
            sum.master = QRSubDetail2;
            sum.alignment = align;
            sum.font = reportFont(latinFontFamily(), e.points, e.bold);
            v = &sum;
            break;
        }
        case Extra::PrintDate:
        case Extra::PrintTime: {
            auto &d = b.add<SysData>(n, e.source == Extra::PrintDate ? SysData::Date : SysData::Time);
            d.setGeometry(vx, e.top, e.valueWidth, h);
            d.alignment = align;
            d.font = reportFont(latinFontFamily(), e.points, e.bold);
            v = &d;
            break;
        }
        case Extra::Caption: break;
        }
        // The mask goes to data fields and expressions; labels and system values have none to set.
        // Wrapping and shrinking apply to data fields alone.
        if (auto *d = dynamic_cast<DataText *>(v)) {
            d->mask = e.mask;
            d->wordWrap = e.wrap;
            d->shrinkToFit = e.wrap; // a wrapping value stays inside its box
        } else if (auto *x = dynamic_cast<ExprText *>(v))
            x->mask = e.mask;
        if (v)
            extraItems_.push_back({&e, v, true});
    }
}

bool DocumentForm::extraShown(const Extra &e, bool lastPage) const
{
    switch (e.shown) {
    case Extra::Always: return true;
    case Extra::LastPage: return lastPage;
    case Extra::CarriedPages: return !lastPage;
    case Extra::WithBalance:
        // The balance needs the user's switch or a form that insists on it, and then the right
        // page. With PrintBalance on and balanceOnLastPage set, a document of three pages shows it
        // on page 3; with balanceOnLastPage off it shows on all three.
        return (spec_.balanceAlways || data_.PrintBalance) && (lastPage || !spec_.balanceOnLastPage);
    }
    return true;
}

// ---- Creation: settings of the company record ----

void DocumentForm::FormCreate()
{
    // From here the company record and the current document shape the finished bands: the
    // letterhead first, then the pictures, then the columns. The counters start at zero, as they
    // do again in prepare().
    firstPass = usedHeight = lineTotal = 0;
    fillerHeight = 0;
    applyLetterheadSettings();
    fillFirmBlock();
    // Pictures of the program folder: a missing file leaves the box empty, an unreadable one
    // stops the print as the letterhead's does.
    const QString dir = data_.host().programDir ? data_.host().programDir() : QString();
    // Without a program folder the bare file name is used, which is then taken from the working
    // directory.
    for (auto &[img, file] : pictures_)
        img->loadFile(dir.isEmpty() ? file : QDir(dir).filePath(file));
    // Must come before the loop below, which copies the visibility and positions it sets. Tests on
    // document fields read the row that is current at this moment.
    applyColumns();
    for (SecondColumn &c : second_) {
        const PlacedColumn &p = placed_[c.index];
        // The second line set hides its reference column even when the first shows it. The other
        // columns keep their places, so the gap stays under the REF title.
        const bool shown = p.text->enabled && p.column->name != QLatin1String("REF");
        c.text->enabled = c.rule->enabled = shown;
        c.text->left = p.text->left;
        c.text->width = p.text->width;
        c.rule->left = p.rule->left;
        if (p.column->designation())
            c.text->alignment =
                (core::Company(data_).namesRightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    if (designation_)
        designation_->alignment =
            (core::Company(data_).namesRightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // Forms of models 3 and 4 keep their detail band's design height until the first measure.
    DetailBand1->height = 0;
}

void DocumentForm::fillFirmBlock()
{
    // The block exists only under the picture letterhead; for the others the child band shows the
    // identifiers as data fields.
    if (!ChildBand1 || spec_.letterhead != Letterhead::Picture)
        return;
    // Each line from the company record, with its caption only when it has something to say:
    // nothing is printed that the record does not hold.
    const core::Company company(data_);
    // Removing the empty parts first keeps separators from standing alone: with a mobile number
    // but no telephone, the line prints without the slash. When nothing is left the result is
    // empty, and captioned() then drops the caption too.
    const auto joined = [](QStringList parts, const QString &sep) {
        parts.removeAll(QString());
        return parts.join(sep);
    };
    const auto captioned = [](const QString &caption, const QString &v) {
        return v.isEmpty() ? QString() : caption + v;
    };
    const struct {
        const char *item;
        QString text;
    } lines[] = {
        {"FIRM", company.companyName().trimmed()},
        {"FIRM_SIEGE",
         captioned(QStringLiteral("Siège Social : "),
                   joined({company.street().trimmed(), company.city().trimmed()}, QStringLiteral("   ")))},
        {"FIRM_TEL", captioned(QStringLiteral("Tel : "), joined({company.phone().trimmed(), company.mobile().trimmed()},
                                                                QStringLiteral("   /   ")))},
        {"FIRM_MAIL", captioned(QStringLiteral("Email : "), company.email().trimmed())},
        {"FISCO", joined({captioned(QStringLiteral("N°RC : "), company.tradeRegister().trimmed()),
                          captioned(QStringLiteral("NIF : "), company.taxNumber().trimmed()),
                          captioned(QStringLiteral("Article : "), company.taxArticle().trimmed()),
                          captioned(QStringLiteral("NIS : "), company.statisticsNumber().trimmed())},
                         QStringLiteral("     "))},
        {"FIRM_BANK", captioned(QStringLiteral("RIB : "), company.bankAccount().trimmed())},
    };
    for (const auto &l : lines)
        if (auto *item = dynamic_cast<Label *>(ChildBand1->item(QString::fromLatin1(l.item))))
            item->caption = l.text;
}

void DocumentForm::applyLetterheadSettings()
{
    Band &h = *PageHeaderBand2;
    // The plain letterhead has no items, and the table one prints straight from its dataset, so
    // neither has anything to set here.
    if (spec_.letterhead == Letterhead::Plain || spec_.letterhead == Letterhead::Table)
        return;
    if (spec_.letterhead == Letterhead::CounterLine) {
        // The counter's own name and telephone when either is set; otherwise the seller is the
        // company, named with its address.
        auto *line = static_cast<Label *>(h.item(QStringLiteral("NOM2TEL2")));
        if (!core::Company(data_).counterName().trimmed().isEmpty()
            || !core::Company(data_).counterPhone().trimmed().isEmpty())
            line->caption = core::Company(data_).counterHeader().trimmed();
        else
            line->caption =
                QStringList {core::Company(data_).companyName().trimmed(), core::Company(data_).address().trimmed()}
                    .filter(QRegularExpression(QStringLiteral("\\S")))
                    .join(QStringLiteral("   -   "));
        // With neither a counter nor a company name or address, the line is turned off instead of
        // printing blank.
        line->enabled = !line->caption.isEmpty();
        return;
    }
    const QString dir = data_.host().programDir ? data_.host().programDir() : QString();
    // The default picture goes with the letterhead; a logoFile in the spec takes its place.
    const char *file = spec_.letterhead == Letterhead::Company   ? "LOGO.JPG"
                       : spec_.letterhead == Letterhead::Picture ? "LOGO1.JPG"
                                                                 : "LOGO2.JPG";
    const QString name = spec_.logoFile.isEmpty() ? QString::fromLatin1(file) : spec_.logoFile;
    // The three letterheads that get this far each create QRImage1, so the pointer can be used
    // without a test. A new letterhead without a picture has to return before this line.
    auto *img = report_.itemAs<ImageItem>(QStringLiteral("QRImage1"));
    const QString path = dir.isEmpty() ? name : QDir(dir).filePath(name);
    const bool loaded = img->loadFile(path); // an unreadable picture stops the print (ReportError)
    if (loaded)
        img->frame.setAll(false);
    // The seller's name and address stand in for the picture. The company letterhead has no such
    // items, and the loop then finds nothing.
    for (const char *n : {"SELLER_NOM", "SELLER_ADR"})
        if (Printable *p = h.item(QString::fromLatin1(n)))
            p->enabled = !loaded;
    if (spec_.letterhead == Letterhead::Side) {
        // Without a second activity line the first may take its room, on two lines.
        auto *act1 = static_cast<TextItem *>(h.item(QStringLiteral("ACTIVITE1")));
        const bool alone = core::Company(data_).secondActivity().trimmed().isEmpty();
        // The first line's 18 and the second's 16 make 34, so a single activity fills the room of
        // both without reaching the street below.
        act1->height = alone ? 34 : 18;
        act1->alignment = Qt::AlignHCenter | (alone ? Qt::AlignTop : Qt::AlignVCenter);
    }
    if (spec_.letterhead != Letterhead::Company)
        return;
    // A form that keeps the company lines in their place shows no empty frame for a missing picture.
    if (!loaded && !spec_.recentre)
        img->enabled = false;
    if (!loaded && spec_.recentre) {
        // No picture: the letterhead is centred across the page.
        img->enabled = false;
        for (const char *n : {"QRDBText1", "ACTIVITE1", "ACTIVITE2", "adresse", "TelMob", "FaxMail", "RibRib"}) {
            Printable *p = h.item(QString::fromLatin1(n));
            p->left = 23;
            p->width = 700;
        }
        // The capital and the small rules have fixed places outside the centred lines. Each of
        // them moves left by the same 139 pixels, from 420 to 281 for the caption, so their
        // spacing is kept.
        h.item(QStringLiteral("CAP_LABEL"))->left = 281;
        h.item(QStringLiteral("CAP_VALUE"))->left = 375;
        h.item(QStringLiteral("CAP_RULE"))->left = 223;
        h.item(QStringLiteral("DECO1"))->left = 298;
        h.item(QStringLiteral("DECO2"))->left = 323;
    }
    // Activity lines and the capital.
    auto *act1 = static_cast<DataText *>(h.item(QStringLiteral("ACTIVITE1")));
    auto *act2 = static_cast<DataText *>(h.item(QStringLiteral("ACTIVITE2")));
    Printable *capL = h.item(QStringLiteral("CAP_LABEL"));
    Printable *capV = h.item(QStringLiteral("CAP_VALUE"));
    Printable *capRule = h.item(QStringLiteral("CAP_RULE"));
    if (core::Company(data_).secondActivity().trimmed().isEmpty()) {
        // With one activity, the lower line takes it over and the upper one is emptied as well as
        // hidden.
        act1->field.clear();
        act1->enabled = false;
        act2->field = companyField(CompanySetting::ACTIVITE);
        // The one activity line keeps its place and may take the free line above it.
        act2->top = 28;
        // The box runs from 28 to 64, where the capital begins. With the text at the bottom, a
        // short activity stays where it was and a long one grows upwards.
        act2->height = 36;
        act2->alignment = Qt::AlignHCenter | Qt::AlignBottom;
        // The capital prints only when it is above zero; otherwise the rule takes its place. With
        // a second activity, the other branch hides all three.
        const bool capital = core::Company(data_).shareCapital() > gc::Money();
        capL->enabled = capV->enabled = capital;
        capRule->enabled = !capital;
    } else {
        act1->field = companyField(CompanySetting::ACTIVITE);
        act2->field = companyField(CompanySetting::ACTIVITE_2);
        act2->top = 46;
        act2->height = 18;
        act2->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        capL->enabled = capV->enabled = capRule->enabled = false;
    }
}

void DocumentForm::applyColumns()
{
    // Works in two passes, because the designation's width depends on which columns are shown: the
    // first settles visibility, captions and fields and adds up the widths, the second places the
    // columns from left to right.
    int fixed = 0;
    for (PlacedColumn &p : placed_) {
        const Column &c = *p.column;
        const bool shown = holds(c.show);
        QString caption = c.caption, fld = c.field;
        // The first alternative whose condition holds wins, so their order in the spec matters. If
        // none holds, the column's own caption and field stay.
        for (const Column::Alternative &a : c.alternatives)
            if (holds(a.when)) {
                caption = a.caption;
                fld = a.field;
                break;
            }
        p.title->caption = caption;
        // An alternative changes the field of a data column alone; a numbering or expression
        // column takes just its caption.
        if (auto *d = dynamic_cast<DataText *>(p.text))
            d->field = fld;
        p.text->enabled = p.title->enabled = p.rule->enabled = shown;
        if (p.fillerRule)
            p.fillerRule->enabled = shown;
        if (shown)
            fixed += c.width;
    }
    // The designation takes what the shown widths leave, and at least 40. If they add up to 445 of
    // 745 it gets 300, and hiding a column of 60 gives it 360. Shown widths that leave less than
    // 40 can push the table past its right edge.
    const int flexible = std::max(40, tableWidth_ - fixed);
    int x = 0;
    for (PlacedColumn &p : placed_) {
        if (!p.text->enabled)
            continue;
        const int w = p.column->designation() ? flexible : p.column->width;
        p.title->left = x;
        p.title->width = w;
        // The text is set 3 pixels in on both sides to stay clear of the rules.
        p.text->left = x + 3;
        p.text->width = w - 6;
        p.rule->left = x;
        if (p.fillerRule)
            p.fillerRule->left = x;
        x += w;
    }
}

bool DocumentForm::holds(const Test &t) const
{
    const gc::db::Value setting =
        t.source == Test::Company ? core::Company(data_).valueOrFallback(t.setting) : gc::db::Value();
    // The two readings are functions so that the setting or field is converted only in the form
    // the operator needs. A document field that is missing reads as an empty text or zero.
    const auto asText = [&] { return t.source == Test::Company ? setting.toString().trimmed() : text(doc_, t.field); };
    const auto asAmount = [&] { return t.source == Test::Company ? setting.toMoney() : amount(doc_, t.field); };
    switch (t.op) {
    case Test::Eq: return asText() == t.value;
    case Test::Ne: return asText() != t.value;
    // The value must be a number that Money::parse accepts; an empty one counts as 0.
    case Test::Gt: return asAmount() > *gc::Money::parse(t.value.isEmpty() ? QStringLiteral("0") : t.value);
    case Test::NotZero: return !asAmount().isZero();
    }
    return false;
}

bool DocumentForm::holds(const When &w) const
{
    if (w.always())
        return true;
    // The outer list means "or" and the inner one "and": {{A, B}, {C}} holds when A and B both do,
    // or when C does. An empty inner list holds at once.
    for (const auto &all : w.anyOf) {
        bool ok = true;
        for (const Test &t : all)
            ok = ok && holds(t);
        if (ok)
            return true;
    }
    return false;
}

// ---- Passes ----

void DocumentForm::prepare()
{
    // Clears what an earlier document left behind. After this pass, beforeReport of the next one
    // takes pagesLaidOut_ as the page count, so a number left over here would be printed as the
    // total.
    firstPass = usedHeight = lineTotal = 0;
    fillerHeight = 0;
    preparedPages = pagesLaidOut_ = 0;
    if (PP)
        PP->caption = QStringLiteral("00");
    report_.prepare();
}

void DocumentForm::preview(QWidget *parent) { report_.preview(parent); }

void DocumentForm::print()
{
    // The error is thrown after the report has run, so the pages may already be printed when the
    // caller gets it. It reports a print log row that was not written, and a caller should not
    // simply print again.
    report_.print();
    if (!lastRecordError.isEmpty())
        throw ReportError(lastRecordError);
}

void DocumentForm::printTo(QPrinter &printer)
{
    // Ends as print() does, with a logging failure thrown after the pages have gone to the
    // printer.
    report_.printTo(printer);
    if (!lastRecordError.isEmpty())
        throw ReportError(lastRecordError);
}

// Unlike print() and printTo(), neither this nor preview() looks at lastRecordError.
void DocumentForm::exportPdf(const QString &fileName) { report_.exportPdf(fileName); }

void DocumentForm::beforeReport()
{
    // The count is taken before it is cleared. After a prepare pass of three pages, preparedPages
    // becomes 3, PP shows "3", and the new pass counts from zero again.
    preparedPages = pagesLaidOut_;
    pagesLaidOut_ = 0;
    // Paginated by the pages of the prepare pass: "Page n / N" counts them all, the page that
    // holds only what follows the lines too.
    if (PP && spec_.carryByPages && preparedPages > 0)
        PP->caption = QString::number(preparedPages);
    // Drops the cached line shares, so that lines changed since the last pass print their new
    // amounts.
    lineData_.forget();
    // Without this, an error from an earlier run would be thrown again after a run that went well.
    lastRecordError.clear();
    // Chosen afresh on each pass because the current document may have changed. The credit title
    // needs both a text in the spec and a document whose sign marks it as a credit note.
    if (title_)
        title_->caption =
            !spec_.creditTitle.isEmpty()
                    && core::fromCode<core::DocSign>(text(doc_, tbl::Bons::Av).toInt()) == core::DocSign::CreditNote
                ? spec_.creditTitle
                : spec_.title;
    if (barcode_)
        barcode_->setBarText(
            QRCodeBarre::documentCode(spec_.barcodePrefix, doc_.fieldByName(tbl::Bons::BonId).value().toInt()));
    fillWords();
    fillVatTable();
    if (balance_)
        balance_->open();
    // Read once, so that the labels of one pass agree.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy / HH:mm"));
    for (const ExtraItem &x : extraItems_)
        if (x.value && x.extra->source == Extra::PrintDateTime)
            static_cast<Label *>(x.item)->caption = now;
    planFiller();
}

void DocumentForm::layoutParty()
{
    // Gives long names and addresses a second row and moves the rest of the block down, with the
    // header growing only when it must. In the notes below, a header of 350 with the frame at 196
    // and 8 rows of 14 has room for 350 - 22 - 2 - 196 - 6 = 120.
    if (party_.empty() || !partyBox_)
        return;
    Band &h = *PageHeaderBand2;
    // Undo what the previous document needed.
    if (headerGrowth_ != 0) {
        // Has to come before anything is measured: the room is computed from the header's height,
        // and without this step the header would grow again at each call.
        h.height -= headerGrowth_;
        for (Printable *p : titleRow_)
            p->top -= headerGrowth_;
        headerGrowth_ = 0;
    }
    // A name or an address that does not hold on one line of its row takes two rows, so that it
    // wraps before it prints smaller; when the box has not the room for every such row, those
    // that would not hold on one line even in the smallest size go first.
    std::vector<int> wraps(party_.size(), 1), mustWrap(party_.size(), 1);
    for (size_t i = 0; i < party_.size(); ++i) {
        const DataText *v = party_[i].value;
        // Rows with no value, or with a hidden one, keep a single row.
        if (!v || !v->enabled)
            continue;
        const QString t = v->text(report_);
        if (lineCount(t, v->font, v->width) > 1) {
            wraps[i] = 2;
            const QFont smallest = reportFont(v->font.family(), 6, v->font.bold());
            // Measured at 6 points: a text that fits its width at that size can still be printed
            // on one line by shrinking, and one that does not fit has no choice but to wrap.
            mustWrap[i] = QFontMetricsF(smallest).horizontalAdvance(t) > v->width ? 2 : 1;
        }
    }
    // The box ends above the column titles, the rows keep their height: when the rows that need
    // two lines do not leave the room, only those that would not hold on one line even in the
    // smallest size take two, and the header grows by what they still need (a ticket, whose
    // header has no room to spare, grows for every row that wraps).
    const bool narrow = tableWidth_ < 400;
    const int room = h.height - 22 - 2 - partyTop_ - 6;
    const int rh = partyRowHeight_;
    const auto rows = [](const std::vector<int> &l) { return std::accumulate(l.begin(), l.end(), 0); };
    // One wrapping row makes 9 x 14 = 126, more than the room of 120. On a wide page the row then
    // goes back to one line and shrinks, unless it does not fit even at the smallest size.
    std::vector<int> lines = narrow || rows(wraps) * rh <= room ? wraps : mustWrap;
    const int total = rows(lines);
    if (total * rh > room) {
        // If that row has to wrap, the header grows by 126 - 120 = 6. The column titles move down
        // by the same amount, and headerGrowth_ remembers it for the next call.
        headerGrowth_ = total * rh - room;
        h.height += headerGrowth_;
        for (Printable *p : titleRow_)
            p->top += headerGrowth_;
    }
    int y = partyTop_ + 3;
    for (size_t i = 0; i < party_.size(); ++i) {
        const PartyRow &r = party_[i];
        if (r.caption) {
            r.caption->top = y;
            r.caption->height = rh;
        }
        if (r.value) {
            r.value->top = y;
            r.value->height = rh * lines[i];
            // Wrapping is switched off again for a row that has gone back to one line, so that its
            // text shrinks.
            r.value->wordWrap = lines[i] > 1;
        }
        y += rh * lines[i];
    }
    partyBox_->height = total * rh + 6;
}

void DocumentForm::fillWords()
{
    // Without words in the spec the label was not made, and data_ is left untouched.
    if (!words_)
        return;
    // Convert takes its input from AmountText and leaves its result in AmountWords, both held by
    // the shared data_. This call overwrites whatever another user of data_ had put there.
    data_.AmountText = amount(doc_, spec_.wordsField).toShortString();
    data_.AmountWords.clear();
    // Cleared before the conversion, so that a failure leaves a blank and not the words of the
    // previous amount. Errors other than ConversionError still reach the caller.
    words_->caption.clear();
    try {
        data_.Convert();
        words_->caption = data_.AmountWords;
    } catch (const gc::db::ConversionError &) {
        // An amount beyond what the words know prints without them.
    }
}

void DocumentForm::fillVatTable()
{
    if (!spec_.vatTable)
        return;
    // Stays empty for a closed or empty document, and the table is then printed blank.
    std::vector<core::VatRow> rows;
    if (doc_.active() && !doc_.isEmpty())
        rows = core::vatRows(data_.FBConnection1, doc_.fieldByName(tbl::Bons::BonId).value(), spec_.vatLinesTable,
                             &doc_.activeTransaction());
    // A document stored by an older version kept the totals it was counted with: its table is
    // printed as those totals were computed, so that it agrees with them.
    if (!rows.empty() && doc_.findField(tbl::Bons::MontTva) && doc_.findField(tbl::Bons::MontHtBrut)) {
        const auto m = [this](const char *f) {
            const gc::db::Field *x = doc_.findField(QString::fromLatin1(f));
            return x ? x->asMoney() : gc::Money();
        };
        gc::Money base, vat;
        for (const core::VatRow &r : rows)
            base += r.base, vat += r.vat;
        // The stored base is the gross less the line discounts. The foot discount is left in on
        // purpose, because the rows are compared before discountedVatRows takes it off below.
        const gc::Money storedBase = m(tbl::Bons::MontHtBrut) - m(tbl::Bons::MontRemise),
                        storedVat = m(tbl::Bons::MontTva);
        // The comparison is exact. Lines that give a base of 950.00 and VAT of 180.50 against a
        // stored VAT of 180.49 have the whole table recomputed from the stored totals.
        if (base != storedBase || vat != storedVat)
            rows = core::vatRowsAsStored(data_.FBConnection1, doc_.fieldByName(tbl::Bons::BonId).value(),
                                         spec_.vatLinesTable, &doc_.activeTransaction(), storedBase, storedVat);
    }
    // The document's own discount comes off the table as off the totals.
    if (const gc::db::Field *escom = doc_.active() ? doc_.findField(tbl::Bons::MontEscom) : nullptr;
        escom && !escom->asMoney().isZero() && doc_.findField(QStringLiteral("MONT_TVA2")))
        rows = core::discountedVatRows(std::move(rows), escom->asMoney(),
                                       doc_.fieldByName(tbl::Bons::MontTva).asMoney()
                                           - doc_.fieldByName(QStringLiteral("MONT_TVA2")).asMoney());
    // Writes all three rows each time, so that a document with one rate does not keep the others
    // from the document before.
    for (int r = 0; r < 3; ++r) {
        const bool has = r < int(rows.size());
        vat_[r][0]->caption = has ? rows[r].rate.toShortString() : QString();
        vat_[r][1]->caption = has ? rows[r].base.format(gc::kAmountMask) : QString();
        vat_[r][2]->caption = has ? rows[r].vat.format(gc::kAmountMask) : QString();
    }
    // The smaller height is 76 less one row of 18. Two rows are framed even when there is one rate
    // or none.
    if (spec_.vatFrameGrows)
        vatFrame_->height = rows.size() >= 3 ? 76 : 58;
}

QString DocumentForm::stampRateText() const
{
    if (!doc_.active() || doc_.isEmpty())
        return QString();
    const auto m = [this](const char *f) {
        const gc::db::Field *x = doc_.findField(QString::fromLatin1(f));
        return x ? x->asMoney() : gc::Money();
    };
    gc::Money rate;
    // Quotes and the other side documents work out their total here, where the remaining documents
    // read it from MONT_TTC.
    const bool side = spec_.linesData == QLatin1String("BLV_LIG") || spec_.linesData == QLatin1String("BCM_LIG")
                      || spec_.linesData == QLatin1String("DEVIS_LIG");
    const core::Company company(data_);
    if (side) {
        // The bracket is looked up on the total with taxes after both discounts. With the earlier
        // example that is 1000.00 - 50.00 - 95.00 + 162.45 = 1017.45.
        rate = core::stampBracketRate(m(tbl::Bons::MontHtBrut) - m(tbl::Bons::MontRemise) - m(tbl::Bons::MontEscom)
                                      + m("MONT_TVA2"));
    } else if (company.isSet(core::CompanySetting::ANNEE) && company.fiscalYear() <= 2024) {
        // Until 2024 a sale's stamp is the company's own rate.
        rate = company.stampRate();
    } else {
        // The stamp is taken off first, since the bracket depends on the amount the duty applies
        // to. A company whose year is not set is treated like one after 2024 and comes here.
        rate = core::stampBracketRate(m("MONT_TTC") - m(tbl::Bons::Timbre));
    }
    return rate.toShortString() + QLatin1Char('%');
}

// ---- After a printer run ----

void DocumentForm::recordPrint()
{
    // A spec asks for recording by giving a log kind, a counter or a valid value of zero or more.
    // With none of these, nothing is written.
    const PrintRecord &rec = spec_.record;
    if (rec.kind.isEmpty() && rec.counter.isEmpty() && rec.valid < 0)
        return;
    if (!doc_.active() || doc_.isEmpty())
        return;
    QString logError;
    // A folder whose print log did not open at sign-in works without one: nothing is written
    // and nothing is said.
    if (!rec.kind.isEmpty() && data_.SYSCOConnection.connected()) {
        // Failures in here are kept as text and not thrown, so that the count after this block
        // still takes place.
        try {
            core::PrintLogEntry e;
            e.bonId = int(doc_.fieldByName(tbl::Bons::BonId).value().toInt());
            e.kind = rec.kind;
            e.date = QDate::currentDate();
            e.time = QTime::currentTime();
            // Without a host function for the user, the row is written with user 0.
            e.userId = data_.host().currentUserId ? data_.host().currentUserId() : 0;
            e.workstation = data_.pcName();
            e.amount = amount(doc_, QStringLiteral("MONT_TTC"));
            if (const gc::db::Field *u = doc_.findField(QStringLiteral("USER")))
                e.userName = u->value().toString();
            core::writePrintLog(data_.SYSCOConnection, e);
        } catch (const gc::db::Error &ex) {
            // A database error is put into words for the user, and its technical part goes to the
            // failure log. Other exceptions keep their own text and are not logged here.
            const gc::db::ExplainedError told =
                core::explainedFailure(ex, {core::DatabaseFile::PrintLog, data_.SYSCOConnection.connectionString()});
            gc::hooks::logFailure(told.message(), told.technical());
            logError = told.message();
        } catch (const std::exception &ex) {
            logError = QString::fromUtf8(ex.what());
        }
    }
    // The document counts its print even when the log row could not be written.
    core::countPrint(doc_, rec.counter, rec.valid);
    // The caller hears of a log failure only when the spec asks for it; otherwise the run ends as
    // if the row had been written.
    if (rec.reportErrors && !logError.isEmpty())
        lastRecordError = logError;
}

} // namespace gc::printing
