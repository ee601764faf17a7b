#pragma once
// Small constructors shared by the form descriptions.

#include "printing/documentform.h"

namespace gc::printing::forms {

inline const QString Amount = QStringLiteral("###,###,###,##0.00");
inline const QString LineAmount = QStringLiteral("###,### ##0.00");

inline Column col(const char *name, const char *caption, const char *field, int width, QString mask = {}, When show = {})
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
    else if (c.field == QLatin1String("#") || c.field == QLatin1String("UNIT") || c.field == QLatin1String("REFER")
             || c.field == QLatin1String("CARTON") || c.field == QLatin1String("LOT"))
        c.align = Qt::AlignHCenter;
    return c;
}

inline TotalRow row(const char *caption, const char *field, const char *rate = "", When show = {}, QString mask = {})
{
    return {QString::fromUtf8(caption), QString::fromLatin1(field), QString::fromLatin1(rate), std::move(show), std::move(mask)};
}

inline Column::Alternative alt(When w, const char *caption, const char *field)
{
    return {std::move(w), QString::fromUtf8(caption), QString::fromLatin1(field)};
}

inline HeaderRow hrow(const char *caption, const char *field, const char *mask = "")
{
    return {QString::fromUtf8(caption), QString::fromLatin1(field), QString::fromLatin1(mask)};
}

// The reference column: REFER, or the barcode when ETS says so.
inline Column reference(const char *caption, int width, When show)
{
    Column c = col("REF", caption, "REFER", width, {}, std::move(show));
    c.alternatives.push_back(alt(when({company("ETS", Test::Eq, "BARRES")}), caption, "BARRES"));
    return c;
}

// The customer block of the side documents (no NIN line).
inline std::vector<HeaderRow> customerRows(const char *first = "Client :")
{
    return {hrow(first, "SOCIETE"), hrow("", "ADRESSE"), hrow("Activité :", "ACTIVITE"), hrow("R.C  :", "RC"),
            hrow("NIF  :", "NIF"),  hrow("A.I   :", "ART"), hrow("NIS :", "NIS")};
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

} // namespace gc::printing::forms
