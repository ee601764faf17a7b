#pragma once
// Small makers shared by the descriptions of the notes, counter notes, tickets and receipts.

#include "printing/documentform.h"

namespace gc::printing::parts {

inline const QString Amount = QStringLiteral("###,###,###,##0.00");

inline Column col(const char *name, const char *caption, const char *field, int width, QString mask = {}, When show = {})
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromUtf8(caption);
    c.field = QString::fromLatin1(field);
    c.width = width;
    c.mask = std::move(mask);
    c.show = std::move(show);
    if (c.field == QLatin1String("#") || c.width == 0 || c.field == QLatin1String("UNIT") || c.field == QLatin1String("REFER")
        || c.field == QLatin1String("CARTON") || c.field == QLatin1String("A_LOT"))
        c.align = c.width == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
    return c;
}

inline Column::Alternative alt(When w, const char *caption, const char *field)
{
    return {std::move(w), QString::fromUtf8(caption), QString::fromLatin1(field)};
}

inline TotalRow row(const char *caption, const char *field, const char *rate = "", When show = {})
{
    return {QString::fromUtf8(caption), QString::fromLatin1(field), QString::fromLatin1(rate), std::move(show)};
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
inline int headerTop(Letterhead l)
{
    switch (l) {
    case Letterhead::Company: return 196;
    case Letterhead::CounterLine: return 24;
    case Letterhead::Plain: return 40;
    default: return 132;
    }
}

// The reference column: REFER, or BARRES when the article search key is the barcode; shown on
// letterhead model 2.
inline Column reference(int width = 90)
{
    Column c = col("REF", "Refer.", "REFER", width, {}, when({company("MODEL", Test::Eq, "2")}));
    c.alternatives.push_back(alt(when({company("ETS", Test::Eq, "BARRES")}), "Refer.", "BARRES"));
    return c;
}

// Model 1 with DT above 0, or a model other than 1 and 2.
inline When lotColumnsShown()
{
    return either({{company("MODEL", Test::Eq, "1"), company("DT", Test::Gt, "0")},
                   {company("MODEL", Test::Ne, "1"), company("MODEL", Test::Ne, "2")}});
}

inline When dueDays() { return when({document("ECHEANCE", Test::Gt, "0")}); }

} // namespace gc::printing::parts
