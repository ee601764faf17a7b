/*
 * Builds three fixed label layouts in millimetres and fills them all with one article at a time.
 * The constructor creates the bands, labels and barcodes under fixed item names, and setArticle()
 * finds the labels again by those same names, so the two must stay in step. The barcodes take
 * their text from the stored label, once when the article is set and again at print time. A caller
 * sets the article and the printer on all layouts alike, then picks the report to print by its
 * number.
 */
#include "printing/labels/tbarres1.h"

#include "platform/base/money.h"
#include "platform/report/band.h"
#include "platform/report/items.h"
#include "platform/report/pagesetup.h"
#include "platform/report/textlayout.h"
#include "printing/frame/qrcodebarre.h"

namespace gc::printing {

using namespace gc::report;

namespace {

// Narrowest bar on paper: what a label scanner still reads at any printer resolution.
constexpr double kMinModuleMm = 0.19;

struct Texts {
    Label *company = nullptr, *design = nullptr, *design3 = nullptr, *price = nullptr;
};

// Sizes are given in millimetres and cut down to whole pixels. The name is the key under which
// setArticle() later looks the label up.
Label &text(Band &b, const char *name, double leftMm, double topMm, double widthMm, double heightMm, double points,
            bool bold, int align = Qt::AlignHCenter | Qt::AlignVCenter)
{
    Label &l = b.add<Label>(QString::fromLatin1(name));
    l.setGeometry(int(mmToPx(leftMm)), int(mmToPx(topMm)), int(mmToPx(widthMm)), int(mmToPx(heightMm)));
    l.font = reportFont(QStringLiteral("Arial"), points, bold);
    l.alignment = align;
    // Inside the label whatever its length: on the lines its box holds, then smaller.
    l.wordWrap = true;
    l.shrinkToFit = true;
    return l;
}

// The box starts at the left edge of the label, so the callers pass the full label width. The
// module is one unit wide, with kMinModuleMm as its lower limit on paper.
QRCodeBarre &barcode(Band &b, const char *name, double topMm, double widthMm, double heightMm)
{
    QRCodeBarre &c = b.add<QRCodeBarre>(QString::fromLatin1(name));
    c.setGeometry(0, int(mmToPx(topMm)), int(mmToPx(widthMm)), int(mmToPx(heightMm)));
    c.barTyp = BarcodeType::CodeEAN128C;
    c.barModul = 1;
    c.barRatio = 2.0;
    c.barMinModuleMm = kMinModuleMm;
    c.barShowText = BarcodeTextOption::Code;
    c.barShowTextPosition = BarcodeTextPosition::BottomCenter;
    c.barCheckSum = false;
    c.barColor = Qt::white;
    c.barColorBar = Qt::black;
    c.font = reportFont(QStringLiteral("Arial"), 6);
    return c;
}

// Takes the height first, as the label sizes are named, while PageSetup::custom() takes the width
// first: page(r, 20, 40) gives paper 40 mm wide and 20 mm high.
void page(Report &r, double heightMm, double widthMm)
{
    r.page = PageSetup::custom(widthMm, heightMm);
    r.page.columnGapMm = 2;
}

} // namespace

// The print handlers capture this object, so it has to stay where it was built for as long as its
// reports are used.
TBarres1::TBarres1()
{
    // 20 x 40: company, barcode, designation, price.
    {
        page(QuickRep1, 20, 40);
        // One pixel less than the page height, so that rounding cannot make the band taller than
        // its label.
        Band &b = QuickRep1.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), int(mmToPx(20)) - 1);
        text(b, "QRLabel1", 0, 0, 40, 3.2, 6, true);
        // The rows stack without overlap: company to 3.2 mm, barcode to 10.6, designation from
        // 10.7 to 15.6, price to 19.6 of the 20.
        ARTBarre1 = &barcode(b, "ARTBarre1", 3.2, 40, 7.4);
        // Two lines of designation under the barcode.
        text(b, "DESIGN1", 0, 10.7, 40, 4.9, 6, false);
        text(b, "PRIX1", 0, 15.6, 40, 4, 8, true);
    }
    // 35 x 45: company, DESIGN3, barcode, price.
    {
        page(QuickRep2, 35, 45);
        Band &b = QuickRep2.addBand(BandKind::Detail, QStringLiteral("DetailBand2"), int(mmToPx(35)) - 1);
        text(b, "QRLabel2", 0, 0, 45, 5, 8, true);
        text(b, "DESIGN2", 0, 5, 45, 6, 7, false);
        ARTBarre2 = &barcode(b, "ARTBarre2", 11, 45, 14);
        text(b, "PRIX2", 0, 26, 45, 8, 14, true);
    }
    // 45 x 57: company, DESIGN3, barcode, price.
    {
        page(QuickRep3, 45, 57);
        Band &b = QuickRep3.addBand(BandKind::Detail, QStringLiteral("DetailBand3"), int(mmToPx(45)) - 1);
        text(b, "QRLabel3", 0, 0, 57, 5, 9, true);
        text(b, "DESIGN3", 0, 5, 57, 8, 8, false);
        ARTBarre3 = &barcode(b, "ARTBarre3", 14, 57, 18);
        text(b, "PRIX3", 0, 33, 57, 10, 18, true);
    }
    // Each barcode takes the code again when its band prints.
    for (QRCodeBarre *c : {ARTBarre1, ARTBarre2, ARTBarre3})
        c->onPrint = [this](QRCodeBarre &self) { self.setBarText(label_.code); };
}

// The report returned is a member of this object and lives no longer than it does.
report::Report *TBarres1::layout(int format)
{
    switch (format) {
    case 1: return &QuickRep1;
    case 2: return &QuickRep2;
    case 3: return &QuickRep3;
    default: return nullptr;
    }
}

QString TBarres1::priceText(const gc::Money &price)
{
    // The same mask and suffix as the prices on the A4 sheets of TBarres21; a change to one
    // belongs in both.
    return price.format(QString(gc::kAmountMask.toString() + QStringLiteral(" D.A")));
}

void TBarres1::setArticle(const ArticleLabel &label)
{
    // Kept as a copy because the barcode handlers read it later, when the bands print.
    label_ = label;
    const QString price = priceText(label.price);
    // An item that is not found is skipped silently, so a renamed label would simply keep its old
    // caption. The smallest layout takes the designation, the two larger ones take design3.
    const auto set = [](Report &r, const char *name, const QString &value) {
        if (auto *l = r.itemAs<Label>(QString::fromLatin1(name)))
            l->caption = value;
    };
    set(QuickRep1, "QRLabel1", label.company);
    set(QuickRep1, "DESIGN1", label.design);
    set(QuickRep1, "PRIX1", price);
    set(QuickRep2, "QRLabel2", label.company);
    set(QuickRep2, "DESIGN2", label.design3);
    set(QuickRep2, "PRIX2", price);
    set(QuickRep3, "QRLabel3", label.company);
    set(QuickRep3, "DESIGN3", label.design3);
    set(QuickRep3, "PRIX3", price);
    for (QRCodeBarre *c : {ARTBarre1, ARTBarre2, ARTBarre3})
        c->setBarText(label.code);
}

void TBarres1::setPrinter(int printerIndex, int copies)
{
    for (Report *r : {&QuickRep1, &QuickRep2, &QuickRep3}) {
        r->printerIndex = printerIndex;
        r->copies = copies;
    }
}

} // namespace gc::printing
