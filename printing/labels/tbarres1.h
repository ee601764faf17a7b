#pragma once
// The article labels on a roll: three layouts, one label per page, of the article given.
// QuickRep1 20 x 40 mm, QuickRep2 35 x 45 mm, QuickRep3 45 x 57 mm (height x width).

#include "platform/base/money.h"
#include "platform/report/report.h"

namespace gc::printing {

class QRCodeBarre;

// What a label shows.
struct ArticleLabel {
    QString company; // SOCIETE.NOM
    QString design;  // DESIGN
    QString design3; // DESIGN3
    QString code;    // BARRES or REFER, printed as a barcode
    gc::Money price; // the chosen price level
};

class TBarres1 {
public:
    TBarres1();
    TBarres1(const TBarres1 &) = delete;
    TBarres1 &operator=(const TBarres1 &) = delete;

    report::Report QuickRep1 {QStringLiteral("QuickRep1")};
    report::Report QuickRep2 {QStringLiteral("QuickRep2")};
    report::Report QuickRep3 {QStringLiteral("QuickRep3")};
    QRCodeBarre *ARTBarre1 = nullptr;
    QRCodeBarre *ARTBarre2 = nullptr;
    QRCodeBarre *ARTBarre3 = nullptr;

    // The layout of BAR_FORMAT 1 to 3; nullptr for any other value.
    report::Report *layout(int format);
    // The article of the next print, on every layout.
    void setArticle(const ArticleLabel &label);
    const ArticleLabel &article() const { return label_; }
    // The printer (index among the installed ones) and the number of copies of every layout.
    void setPrinter(int printerIndex, int copies);

    static QString priceText(const gc::Money &price);

private:
    ArticleLabel label_;
};

} // namespace gc::printing
