/*
 * Builds six printable alert lists over datasets of TData21 and previews one of them. The
 * constructor describes each list as columns plus an optional closing line, alertSpec turns that
 * into a ListSpec, and build fills the Report from it. For each list the order is dataOf, build,
 * then findData, which looks up the master by the name that alertSpec also put in the detail
 * block. layout maps a page number to its Report, and printAlertPage keeps the form alive while
 * showReport runs.
 */
#include "reports/daily/alerts.h"

#include "core/data.h"
#include "core/data2.h"
#include "core/schema/columns.h"

namespace gc::reports {

namespace {
// The lists in the constructor initialise this by position, so a new member has to go at the end
// with a default, as bold does.
struct Col {
    const char *header;
    const char *field; // the dataset's column; empty: an empty cell
    int width;
    QString mask;
    bool bold = false;
};

// One alert layout: numbered lines of `data`'s columns, a title with today's date, and the
// closing line when given.
ListSpec alertSpec(const QString &name, const QString &title, const QString &subtitle, const QString &data,
                   const std::vector<Col> &cols, bool everyPage, std::vector<Cell> closing)
{
    ListSpec s;
    s.name = name;
    s.title = title;
    s.headerEveryPage = everyPage;
    // The header carries today's date in place of a period. The date is taken when the form is
    // built, not when the page is printed.
    s.periodLabels = false;
    s.printIfEmpty = false;
    Cell date = textCell({}, dateText(QDate::currentDate()));
    date.left = 362;
    date.width = 100;
    date.name = QStringLiteral("LabelDate1");
    Cell caption = textCell({}, QStringLiteral("DATE :"));
    caption.left = 300;
    caption.width = 60;
    std::vector<Line> head;
    if (!subtitle.isEmpty()) {
        Cell sub = textCell({}, subtitle, true);
        sub.left = 250;
        sub.width = 250;
        sub.name = QStringLiteral("SousTitre");
        head.push_back(listLine(QStringLiteral("SousTitre"), {sub}));
    }
    head.push_back(listLine(QStringLiteral("Date"), {caption, date}));
    s.headerLines = head;
    s.columns = {{QStringLiteral("N"),
                  name == QLatin1String("QuickRep2") || name == QLatin1String("QuickRep6") ? QStringLiteral("n°")
                                                                                           : QStringLiteral("N°"),
                  0, 34}};
    // The number column takes 0 to 34, so the data starts at 36, and each next column starts 2
    // after the end of the one before. For QuickRep1 the widths 80, 238, 72, 80, 90 and 50 give
    // the lefts 36, 118, 358, 432, 514 and 606.
    int x = 36;
    Block rows;
    rows.name = QStringLiteral("DetailBand1");
    rows.data = data;
    Line l = listLine(QStringLiteral("Ligne"),
                      {exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N"))});
    for (const Col &c : cols) {
        // The key ties header, cell and closing line together: a closing cell lands under the
        // column whose key it names. A column without a field has only its header to serve as key,
        // as "Fournisseur" does.
        const QString key = QString::fromLatin1(c.field[0] ? c.field : c.header);
        s.columns.push_back({key, QString::fromUtf8(c.header), x, c.width});
        x += c.width + 2;
        if (c.field[0]) {
            Cell cell = exprCell(key, data + QLatin1Char('.') + QString::fromLatin1(c.field), c.mask, key);
            cell.bold = c.bold;
            l.cells.push_back(cell);
        } else {
            Cell cell = textCell(key, QString());
            cell.name = key;
            l.cells.push_back(cell);
        }
    }
    rows.rows = {l};
    // Without closing cells there is no footer line, as for the reminders.
    if (!closing.empty()) {
        Line total = listLine(QStringLiteral("Total"), std::move(closing));
        total.frame = true;
        rows.footer = {total};
    }
    s.master = rows;
    return s;
}
} // namespace

TRECAPES1::TRECAPES1(gc::core::TData1 &data, gc::core::TData21 &d21)
    : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")), QuickRep2(QStringLiteral("QuickRep2")),
      QuickRep3(QStringLiteral("QuickRep3")), QuickRep4(QStringLiteral("QuickRep4")),
      QuickRep5(QStringLiteral("QuickRep5")), QuickRep6(QStringLiteral("QuickRep6"))
{
    // The caption goes under the designation and the count under the number column, so a layout
    // that uses this needs both keys. It returns a vector so that more cells can be appended, as
    // the expiry list does.
    auto count = [](const QString &caption, const QString &name = QStringLiteral("NB")) {
        Cell c = textCell(tbl::Articles::Design, caption, true);
        return std::vector<Cell> {c, exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), kCount, name)};
    };

    // Expiry: the value line is the stock of the listed articles at their cost.
    dataOf(d21.GET_LISTE_DDP);
    std::vector<Cell> ddpTotal = count(QStringLiteral("TOTAL :"));
    // The caption borrows the key of the cost column and the amount that of the expiry date, so
    // they print side by side. The sum is taken line by line: 3 pieces at 200.00 and 5 at 100.00
    // give 1100.00.
    Cell valCaption = textCell(tbl::Articles::Pmpa, QStringLiteral("Valeure :"), true);
    ddpTotal.push_back(valCaption);
    ddpTotal.push_back(exprCell(tbl::Articles::Ddp, QStringLiteral("SUM(GET_LISTE_DDP.STOCK*GET_LISTE_DDP.PMPA)"),
                                kAmountWide, QStringLiteral("VALEUR")));
    build(QuickRep1, alertSpec(QStringLiteral("QuickRep1"), QStringLiteral("LISTE DES Péremptions"), {},
                               QStringLiteral("GET_LISTE_DDP"),
                               {{"Refer", tbl::Articles::Refer, 80, {}},
                                {"Désignation", tbl::Articles::Design, 238, {}},
                                {"Stock", tbl::Articles::Stock, 72, {}},
                                {"PMPA", tbl::Articles::Pmpa, 80, kAmountWide},
                                {"Date de péremption", tbl::Articles::Ddp, 90, kDate},
                                {"Reste", "RESTE", 50, {}}},
                               true, ddpTotal));
    QuickRep1.master = findData(QStringLiteral("GET_LISTE_DDP"));

    // Stock alert: the supplier column has no data in the alert list.
    dataOf(d21.GET_LISTE_MIN);
    build(QuickRep2,
          alertSpec(QStringLiteral("QuickRep2"), QStringLiteral("Stock d'Alerte"), {}, QStringLiteral("GET_LISTE_MIN"),
                    {{"REFER", tbl::Articles::Refer, 80, {}},
                     {"Designation", tbl::Articles::Design, 236, {}},
                     {"MIN", tbl::Articles::StockMin, 72, {}},
                     {"Stock", tbl::Articles::Stock, 72, {}},
                     {"Fournisseur", "", 180, {}}},
                    false, count(QStringLiteral("TOTAL Articles :"))));
    QuickRep2.master = findData(QStringLiteral("GET_LISTE_MIN"));

    const std::vector<Col> dues = {{"NOM ET PRENOM", tbl::Tiers::Societe, 200, {}},
                                   {"ADRESSE", tbl::Tiers::Adresse, 220, {}},
                                   {"Tel", tbl::Tiers::Tel, 110, {}},
                                   {"Montant", "SLD", 110, kAmountWide}};
    // The tuples hold pointers, so the loop works on the member reports and the shared datasets
    // themselves, not on copies. SLD is also the key of the "Montant" column, which puts the sum
    // below the amounts it adds.
    for (auto [report, ds, side] : {std::tuple {&QuickRep3, &d21.GET_LISTE_CL, "CLIENTS"},
                                    std::tuple {&QuickRep4, &d21.GET_LISTE_FR, "FOURNISSEURS"}}) {
        dataOf(*ds);
        build(*report, alertSpec(report->name, QStringLiteral("LISTE DES ECHEANCES"), QString::fromLatin1(side),
                                 ds->name(), dues, true,
                                 {exprCell(QStringLiteral("SLD"), QStringLiteral("SUM(%1.SLD)").arg(ds->name()),
                                           kAmountWide, QStringLiteral("TOTAL"))}));
        report->master = findData(ds->name());
    }

    dataOf(d21.Rappels);
    build(QuickRep5,
          alertSpec(QStringLiteral("QuickRep5"), QStringLiteral("LISTE DES RAPPELS"), {}, QStringLiteral("Rappels"),
                    {{"DESIGNATION", tbl::Articles::Design, 200, {}},
                     {"CLIENT", tbl::Tiers::Societe, 170, {}},
                     {"Date", tbl::Bons::BonDate, 75, kDate},
                     {"N° BON", tbl::Bons::BonNum, 60, {}},
                     {"QT", tbl::BonsLig::Quantite, 60, {}},
                     {"Date Rappel", "DATE_RAP", 80, kDate}},
                    true, {}));
    QuickRep5.master = findData(QStringLiteral("Rappels"));

    dataOf(d21.SurStock);
    build(QuickRep6, alertSpec(QStringLiteral("QuickRep6"), QStringLiteral("SUR.STOCK"), {}, QStringLiteral("SurStock"),
                               {{"REFER", tbl::Articles::ArtId, 60, QStringLiteral("000")},
                                {"Designation", tbl::Articles::Design, 280, {}},
                                {"STOCK", tbl::Articles::Stock, 80, {}},
                                {"VENTES", "VENTES", 80, {}},
                                {"SUR_Stock", "SUR_Stock", 90, {}, true}},
                               false, count(QStringLiteral("TOTAL Articles :"))));
    QuickRep6.master = findData(QStringLiteral("SurStock"));
    // Titles printed once carry no page number.
    for (Report *r : {&QuickRep2, &QuickRep6})
        if (auto *footer = r->band(gc::report::BandKind::PageFooter))
            footer->height = 0, footer->enabled = false;
}

// The pointer leads to a member of this form and is valid only as long as the form is.
Report *TRECAPES1::layout(int page)
{
    switch (page) {
    case 1: return &QuickRep1;
    case 2: return &QuickRep2;
    case 3: return &QuickRep3;
    case 4: return &QuickRep4;
    case 5: return &QuickRep5;
    case 6: return &QuickRep6;
    default: return nullptr;
    }
}

void printAlertPage(gc::core::TData1 &data, gc::core::TData21 &data21, int page)
{
    // All six layouts are built even though one is shown at most.
    TRECAPES1 form(data, data21);
    if (Report *r = form.layout(page))
        showReport(*r);
}

} // namespace gc::reports
