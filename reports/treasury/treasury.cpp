/*
 * Lays out the printed statements of cheques, cash, expenses, advances and article movements. Each
 * constructor fills a ListSpec with columns, row expressions and a total line, passes it to
 * build() and then points the report's master at its rows. The bank and cash statements print from
 * an in-memory copy of a list held by the form, while the others read shared datasets that are
 * registered with dataOf before findData looks them up by name. Printing movements borrows the
 * shared article list, so its filter, position and scroll handler are put back afterwards.
 */
#include "reports/treasury/treasury.h"

#include "core/company.h"
#include "core/data.h"
#include "core/data2.h"
#include "core/rules/treasury.h"
#include "core/schema/columns.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"

namespace gc::reports {

using gc::db::Value;

namespace {
// Layout shared by the incoming and outgoing statements. `data` is both the name of the row set
// and the prefix of its expressions, so with "Bnq_Ven" the total becomes SUM(Bnq_Ven.MONT_P); it
// must equal the name given to printedRows.
ListSpec bankSpec(const QString &name, const QString &title, const QString &data)
{
    ListSpec s;
    s.name = name;
    s.title = title;
    // The period labels are off; the header carries today's date instead, read when the report is
    // built and not when it is printed.
    s.periodLabels = false;
    s.headerLines = {listLine(QStringLiteral("Date"),
                              {placed(300, 60, QStringLiteral("DATE :")),
                               placed(362, 100, dateText(QDate::currentDate()), QStringLiteral("LabelDate1"))})};
    // Lefts and widths leave a gap of 2 between columns: DATE starts at 36 and is 70 wide, so it
    // ends at 106 and NUM starts at 108. PAYE starts at 440 and CHQ at 554, so kAmountWidth has to
    // stay below 114. Cells find their place through the key, so renaming a key here means
    // renaming it in the rows and the total too.
    s.columns = {{QStringLiteral("N"), QStringLiteral("n°"), 0, 34},
                 {QStringLiteral("DATE"), QStringLiteral("Date"), 36, 70},
                 {QStringLiteral("NUM"), QStringLiteral("N° Fact"), 108, 56},
                 {QStringLiteral("SOC"), QStringLiteral("Société"), 166, 170},
                 {QStringLiteral("FACT"), QStringLiteral("Mont_fact"), 338, 100},
                 {QStringLiteral("PAYE"), QStringLiteral("Mont_Payé"), 440, kAmountWidth},
                 {QStringLiteral("CHQ"), QStringLiteral("N° Cheque"), 554, 160}};
    Block rows;
    rows.name = QStringLiteral("DetailBand1");
    rows.data = data;
    const QString d = data + QLatin1Char('.');
    rows.rows = {
        listLine(QStringLiteral("Ligne"),
                 {exprCell(QStringLiteral("N"), QStringLiteral("COUNT"), {}, QStringLiteral("N")),
                  exprCell(QStringLiteral("DATE"), d + tbl::Bons::BonDate, kDate, tbl::Bons::BonDate),
                  exprCell(QStringLiteral("NUM"), d + QStringLiteral("PIECE"), {}, QStringLiteral("BON_NUM")),
                  exprCell(QStringLiteral("SOC"), d + QStringLiteral("SOCIETE"), {}, QStringLiteral("SOCIETE")),
                  exprCell(QStringLiteral("PAYE"), d + tbl::Bons::MontP, kAmountWide, tbl::Bons::MontP),
                  exprCell(QStringLiteral("CHQ"), d + tbl::Bons::NCheque, {}, tbl::Bons::NCheque)})};
    // The total sits in the PAYE column, under the amounts it adds up. MONT_P is spelled out in
    // the expression, so it has to stay in step with the column name printedRows uses.
    Line total =
        listLine(QStringLiteral("Total"), {textCell(QStringLiteral("SOC"), QStringLiteral("Total"), true),
                                           exprCell(QStringLiteral("PAYE"), QStringLiteral("SUM(%1MONT_P)").arg(d),
                                                    kAmountWide, QStringLiteral("TOTAL"))});
    total.frame = true;
    rows.footer = {total};
    s.master = rows;
    // A list without rows still gives a page, with its title and total line.
    s.printIfEmpty = true;
    return s;
}
} // namespace

TEBANQUE1::TEBANQUE1(gc::core::TData1 &data, gc::db::Dataset *incoming, gc::db::Dataset *outgoing)
    : TEBANQUE1(data, incoming, outgoing, QStringLiteral("Relevé des cheques entrants (Ventes)"),
                QStringLiteral("Relevé des cheques sortants (Achats)"))
{ }

// The two halves are independent: a null list leaves its report unbuilt and without a master, so a
// caller passing only one list should print only the matching report. The master points into rows
// owned by this form, which therefore has to outlive the printing.
TEBANQUE1::TEBANQUE1(gc::core::TData1 &data, gc::db::Dataset *incoming, gc::db::Dataset *outgoing,
                     const QString &incomingTitle, const QString &outgoingTitle)
    : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")), QuickRep2(QStringLiteral("QuickRep2"))
{
    if (incoming) {
        gc::report::MemoryData &rows = printedRows(*incoming, QStringLiteral("Bnq_Ven"));
        build(QuickRep1, bankSpec(QStringLiteral("QuickRep1"), incomingTitle, QStringLiteral("Bnq_Ven")));
        QuickRep1.master = &rows;
    }
    if (outgoing) {
        gc::report::MemoryData &rows = printedRows(*outgoing, QStringLiteral("Bnq_Ach"));
        build(QuickRep2, bankSpec(QStringLiteral("QuickRep2"), outgoingTitle, QStringLiteral("Bnq_Ach")));
        QuickRep2.master = &rows;
    }
}

// Copies the list into memory under `name`, with the piece number worked out per row because the
// layout prints it as a ready-made PIECE column. The copy is a snapshot: later changes to the list
// don't reach the report. An inactive list gives an empty set with the same fields, so the
// expressions still find their columns.
gc::report::MemoryData &TEBANQUE1::printedRows(const gc::db::Dataset &list, const QString &name)
{
    const QStringList fields {tbl::Bons::BonDate, QStringLiteral("PIECE"), QStringLiteral("SOCIETE"), tbl::Bons::MontP,
                              tbl::Bons::NCheque};
    auto rows = std::make_unique<gc::report::MemoryData>(name, fields);
    if (list.active()) {
        // findField is used so that a list lacking one of these columns can still be printed: `at`
        // turns a missing field into an empty value.
        auto field = [&list](const char *f) { return list.findField(QString::fromLatin1(f)); };
        const gc::db::Field *date = field(tbl::Bons::BonDate), *num = field(tbl::Bons::BonNum), *soc = field("SOCIETE"),
                            *paid = field(tbl::Bons::MontP), *cheque = field(tbl::Bons::NCheque),
                            *tp = field(tbl::Bons::Tp), *rg = field(tbl::Bons::Rg);
        auto at = [&list](int i, const gc::db::Field *f) { return f ? list.valueAt(i, *f) : Value(); };
        // Rows are read by index, which leaves the list's current record where the user had it.
        for (int i = 0; i < list.recordCount(); ++i)
            rows->addRow(
                {{tbl::Bons::BonDate, at(i, date)},
                 {QStringLiteral("PIECE"),
                  gc::core::pieceNumber(int(at(i, tp).toInt()), int(at(i, rg).toInt()), at(i, num).toString())},
                 {QStringLiteral("SOCIETE"), at(i, soc)},
                 {tbl::Bons::MontP, at(i, paid)},
                 {tbl::Bons::NCheque, at(i, cheque)}});
    }
    // Back to the first row, since filling the set is not meant to decide where the report starts.
    rows->first();
    addRows(*rows);
    // The form keeps the rows through a unique_ptr, so the reference returned here, and the one
    // given to addRows, stay valid when a second set is added and the vector reallocates.
    rows_.push_back(std::move(rows));
    return *rows_.back();
}

// Same layout, row copies and set names as the cheque statements; only the two titles differ, and
// the caller chooses the lists that hold cash payments.
TECAISSE1::TECAISSE1(gc::core::TData1 &data, gc::db::Dataset *incoming, gc::db::Dataset *outgoing)
    : TEBANQUE1(data, incoming, outgoing, QStringLiteral("Relevé des espèces entrantes (Ventes)"),
                QStringLiteral("Relevé des espèces sortantes (Achats)"))
{ }

// Expenses go to QuickRep1 and advances to QuickRep2, each with its own master, so they can be
// printed separately. Both datasets are registered first because the expressions and findData
// refer to them by name.
TEfrais1::TEfrais1(gc::core::TData1 &data, gc::core::TData21 &d21)
    : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")), QuickRep2(QStringLiteral("QuickRep2"))
{
    dataOf(d21.FRAIS);
    dataOf(d21.Acomptes);
    {
        ListSpec s;
        s.name = QStringLiteral("QuickRep1");
        s.headerEveryPage = true;
        s.title = QStringLiteral("Etat des Frais et Dépances");
        s.columns = {{QStringLiteral("DATE"), QStringLiteral("DATE"), 0, 70},
                     {QStringLiteral("SOC"), QStringLiteral("SOCIETE"), 72, 150},
                     {QStringLiteral("LIB"), QStringLiteral("LIBELE"), 224, 160},
                     {QStringLiteral("FACT"), QStringLiteral("N° FACT"), 386, 60},
                     {QStringLiteral("HT"), QStringLiteral("MONT HT"), 448, 90},
                     {QStringLiteral("TVA"), QStringLiteral("MONT TVA"), 540, 80},
                     {QStringLiteral("TTC"), QStringLiteral("MONT TTC"), 622, 90}};
        Block rows;
        rows.name = QStringLiteral("DetailBand1");
        rows.data = QStringLiteral("FRAIS");
        // The amount with tax is computed per row and not read from a field: 100.00 before tax and
        // 20.00 of VAT print 120.00. The total line repeats the same sum over the rows, so the two
        // expressions must change together.
        rows.rows = {
            listLine(QStringLiteral("Ligne"),
                     {fieldCell(QStringLiteral("DATE"), QStringLiteral("FRAIS"), tbl::Frais::FraisDate, kDate),
                      fieldCell(QStringLiteral("SOC"), QStringLiteral("FRAIS"), tbl::Frais::Societe),
                      fieldCell(QStringLiteral("LIB"), QStringLiteral("FRAIS"), tbl::Frais::Libelle),
                      fieldCell(QStringLiteral("FACT"), QStringLiteral("FRAIS"), tbl::Frais::NFact),
                      fieldCell(QStringLiteral("HT"), QStringLiteral("FRAIS"), tbl::Frais::MontHt, kAmountWide),
                      fieldCell(QStringLiteral("TVA"), QStringLiteral("FRAIS"), tbl::Frais::MontTva, kAmountWide),
                      exprCell(QStringLiteral("TTC"), QStringLiteral("FRAIS.MONT_HT+FRAIS.MONT_TVA"), kAmountWide,
                               QStringLiteral("MONT_TTC"))})};
        Line total = listLine(
            QStringLiteral("Total"),
            {textCell(QStringLiteral("FACT"), QStringLiteral("TOTAL"), true),
             exprCell(QStringLiteral("HT"), QStringLiteral("SUM(FRAIS.MONT_HT)"), kAmountWide, QStringLiteral("T_HT")),
             exprCell(QStringLiteral("TVA"), QStringLiteral("SUM(FRAIS.MONT_TVA)"), kAmountWide,
                      QStringLiteral("T_TVA")),
             exprCell(QStringLiteral("TTC"), QStringLiteral("SUM(FRAIS.MONT_HT+FRAIS.MONT_TVA)"), kAmountWide,
                      QStringLiteral("T_TTC"))});
        total.frame = true;
        rows.footer = {total};
        s.master = rows;
        build(QuickRep1, s);
        QuickRep1.master = findData(QStringLiteral("FRAIS"));
    }
    {
        ListSpec s;
        s.name = QStringLiteral("QuickRep2");
        s.headerEveryPage = true;
        s.title = QStringLiteral("Etat des Acontes");
        s.columns = {{QStringLiteral("DATE"), QStringLiteral("DATE"), 0, 90},
                     {QStringLiteral("MONT"), QStringLiteral("MONT"), 92, 110},
                     {QStringLiteral("CHQ"), QStringLiteral("N° CHEQUE / OBSERVATIONS"), 204, 400}};
        Block rows;
        rows.name = QStringLiteral("DetailBand1");
        rows.data = QStringLiteral("Acomptes");
        // Acomptes is read through the same column constants as the expenses: the advance itself
        // is in the before-tax amount, and no VAT is added to it.
        rows.rows = {
            listLine(QStringLiteral("Ligne"),
                     {fieldCell(QStringLiteral("DATE"), QStringLiteral("Acomptes"), tbl::Frais::FraisDate, kDate),
                      fieldCell(QStringLiteral("MONT"), QStringLiteral("Acomptes"), tbl::Frais::MontHt, kAmountWide),
                      fieldCell(QStringLiteral("CHQ"), QStringLiteral("Acomptes"), tbl::Frais::NCheque)})};
        Line total =
            listLine(QStringLiteral("Total"), {textCell(QStringLiteral("DATE"), QStringLiteral("TOTAL"), true),
                                               exprCell(QStringLiteral("MONT"), QStringLiteral("SUM(Acomptes.MONT_HT)"),
                                                        kAmountWide, QStringLiteral("T_MONT"))});
        total.frame = true;
        rows.footer = {total};
        s.master = rows;
        build(QuickRep2, s);
        QuickRep2.master = findData(QStringLiteral("Acomptes"));
    }
}

// A two-level report: ARTICLES drives the outer band and MVM supplies the movements beneath each
// article, closed by a total line of its own.
TEmvm1::TEmvm1(gc::core::TData1 &data) : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1"))
{
    dataOf(data.ARTICLES);
    dataOf(data.MVM);
    ListSpec s;
    s.headerEveryPage = true;
    s.printIfEmpty = false;
    s.title = QStringLiteral("MOUVEMENTS d'Articles");
    // The page-level column header is off because the headings are printed by the movement block
    // instead, below the article's reference line.
    s.columnHeader = false;
    s.columns = {{QStringLiteral("DATE"), QStringLiteral("Date"), 0, 70},
                 {QStringLiteral("NUM"), QStringLiteral("N Fact"), 72, 56},
                 {QStringLiteral("SOC"), QStringLiteral("Societé"), 130, 210},
                 {QStringLiteral("IN"), QStringLiteral("Entrées"), 342, 76},
                 {QStringLiteral("OUT"), QStringLiteral("Sorties"), 420, 76},
                 {QStringLiteral("PRIX"), QStringLiteral("Prix"), 498, kAmountWidth},
                 {QStringLiteral("VAL"), QStringLiteral("Valeure"), 612, kAmountWidth}};
    Block article;
    article.name = QStringLiteral("DetailBand1");
    article.data = QStringLiteral("ARTICLES");
    article.rows = {listLine(QStringLiteral("Article"),
                             {placed(0, 70, QStringLiteral("Référence :")),
                              fieldCell({}, QStringLiteral("ARTICLES"), tbl::Articles::Refer),
                              placed(240, 80, QStringLiteral("Désignation :")),
                              wrapping(fieldCell({}, QStringLiteral("ARTICLES"), tbl::Articles::Design))})};
    // These two value cells have no column key, so they are placed by hand after their labels: the
    // first label ends at 70 and its value runs from 72 to 232, the second ends at 320 and its
    // value runs from 322 to 672. The indexes 1 and 3 depend on the order of the cells above.
    article.rows[0].cells[1].left = 72;
    article.rows[0].cells[1].width = 160;
    article.rows[0].cells[3].left = 322;
    article.rows[0].cells[3].width = 350;
    s.master = article;
    s.masterFirst = true; // each article's reference line above its movements
    Block moves;
    moves.name = QStringLiteral("QRSubDetail1");
    moves.data = QStringLiteral("MVM");
    std::vector<Cell> heads;
    // The headings are made from the column list itself, so a column added or moved there keeps
    // its heading aligned.
    for (const Column &c : s.columns) {
        Cell h = textCell(c.key, c.header, true);
        h.centre = true;
        heads.push_back(h);
    }
    Line head = listLine(QStringLiteral("Entete"), heads);
    head.color = QColor(211, 211, 211);
    moves.heading = {head};
    moves.onlyWithRows = true;
    // The value is quantity times price for either direction and carries no sign: 5 in at 10.00
    // gives 50.00, and 3 out at 10.00 gives 30.00. It is therefore not a stock balance and is not
    // totalled below.
    moves.rows = {listLine(
        QStringLiteral("Mouvement"),
        {exprCell(QStringLiteral("DATE"), QStringLiteral("MVM.BON_DATE2"), kDate, QStringLiteral("BON_DATE2")),
         exprCell(QStringLiteral("NUM"), QStringLiteral("MVM.BON_NUM2"), {}, QStringLiteral("BON_NUM2")),
         wrapping(exprCell(QStringLiteral("SOC"), QStringLiteral("MVM.operation"), {}, QStringLiteral("operation"))),
         exprCell(QStringLiteral("IN"), QStringLiteral("MVM.entree"), {}, QStringLiteral("entree")),
         exprCell(QStringLiteral("OUT"), QStringLiteral("MVM.sortie"), {}, QStringLiteral("sortie")),
         exprCell(QStringLiteral("PRIX"), QStringLiteral("MVM.prix"), kAmountWide, QStringLiteral("prix")),
         exprCell(QStringLiteral("VAL"), QStringLiteral("(MVM.entree*MVM.Prix) + (MVM.sortie*MVM.Prix)"), kAmountWide,
                  QStringLiteral("VALEUR"))})};
    // The quantities are summed from the printed movements, but the stock figure comes from the
    // article's own record, so it need not equal entries minus exits when the movements cover only
    // part of the history.
    Line total =
        listLine(QStringLiteral("Total"),
                 {textCell(QStringLiteral("SOC"), QStringLiteral("Total :"), true),
                  exprCell(QStringLiteral("IN"), QStringLiteral("SUM(MVM.entree)"), {}, QStringLiteral("T_ENTREE")),
                  exprCell(QStringLiteral("OUT"), QStringLiteral("SUM(MVM.sortie)"), {}, QStringLiteral("T_SORTIE")),
                  textCell(QStringLiteral("PRIX"), QStringLiteral("Stock Actuel :"), true),
                  fieldCell(QStringLiteral("VAL"), QStringLiteral("ARTICLES"), tbl::Articles::Stock)});
    total.color = QColor(192, 192, 192);
    // Sums start again after each article: with entries of 5 and 7 the first article shows 12, and
    // a following one with a single entry of 3 shows 3, not 15.
    for (Cell &c : total.cells)
        c.reset = true;
    moves.footer = {total};
    s.blocks = {moves};
    build(QuickRep1, s);
    QuickRep1.master = findData(QStringLiteral("ARTICLES"));
}

// Finds the earliest and latest dates actually present in a list, for printing as its period. Rows
// may be in any order and those without a valid date are skipped: 5 March, blank, 2 February gives
// 2 February to 5 March. An inactive list, or one with no valid date, gives back `from` and `to`.
// The list's current record does not move.
std::pair<QDate, QDate> listedPeriod(const gc::db::Dataset &rows, const QString &dateField, const QDate &from,
                                     const QDate &to)
{
    if (!rows.active())
        return {from, to};
    const gc::db::Field &field = rows.fieldByName(dateField);
    QDate first, last;
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QDate d = rows.valueAt(i, field).toDate();
        if (!d.isValid())
            continue;
        if (!first.isValid() || d < first)
            first = d;
        if (!last.isValid() || d > last)
            last = d;
    }
    // `first` and `last` are set by the same first valid date, so testing one is enough.
    return first.isValid() ? std::pair {first, last} : std::pair {from, to};
}

namespace {
// The first and last dates of the movements MVM lists over its own dates, of the current
// article or of every article, the opening stock dated 1 January of the fiscal year among them;
// `from` and `to` when there is no movement.
std::pair<QDate, QDate> movementsPeriod(gc::core::TData1 &data, const Value &article, const QDate &from,
                                        const QDate &to)
{
    // MVM's own bounds take precedence, so the period found matches the dates the movements are
    // read on; `from` and `to` stand in for a bound that is not set.
    const Value start = data.MVM.param(QStringLiteral("dt1")), end = data.MVM.param(QStringLiteral("dt2"));
    gc::db::Statement s(data.FBConnection1);
    // The article condition is added only when an article is given, and ART_ID is bound under the
    // same test below; the two have to stay paired.
    s.setSql(
        QStringLiteral("SELECT MIN(B.BON_DATE), MAX(B.BON_DATE) FROM BONS_LIG L JOIN BONS B ON B.BON_ID = L.BON_ID "
                       "WHERE B.RG=0 AND B.TP BETWEEN 0 AND 3 AND B.BON_DATE BETWEEN :DT1 AND :DT2")
        + (article.isNull() ? QString() : QStringLiteral(" AND L.ART_ID=:ART_ID")));
    s.setParam(QStringLiteral("DT1"), start.isNull() ? from : start.toDate());
    s.setParam(QStringLiteral("DT2"), end.isNull() ? to : end.toDate());
    if (!article.isNull())
        s.setParam(QStringLiteral("ART_ID"), article);
    s.open();
    std::pair<QDate, QDate> period {from, to};
    // MIN and MAX without grouping return one row even when nothing matches, with nulls in it, so
    // the null test is what detects the absence of movements.
    if (s.fetch() && !s.value(0).isNull()) {
        period = {s.value(0).toDate(), s.value(1).toDate()};
        // The opening stock widens the period and never narrows it: for fiscal year 2024,
        // movements from 10 February to 3 December give 1 January to 3 December, while a first
        // movement on 15 December 2023 keeps that date as the start.
        const QDate opening(gc::core::Company(data).fiscalYear(), 1, 1);
        if (opening.isValid())
            period = {std::min(period.first, opening), std::max(period.second, opening)};
    }
    s.close();
    return period;
}
} // namespace

// Prints the movements of the current article, or of the articles the list shows under its present
// filter. Nothing is printed when the list is closed or empty, as there is no current article to
// start from. `everyDate` only changes the period printed on the report: it is then looked up from
// the movements instead of taken from `from` and `to`.
void printArticleMovements(gc::core::TData1 &data, bool allArticles, const QDate &from, const QDate &to, bool everyDate)
{
    gc::db::Dataset &arts = data.ARTICLES;
    if (!arts.active() || arts.isEmpty())
        return;
    // The article list as it is: filter, current article, and the screens' scroll handler,
    // which must not run while the report walks the articles.
    const QString filter = arts.filter();
    const bool filtered = arts.filtered();
    const Value current = arts.fieldByName(tbl::Articles::ArtId).value();
    gc::db::HandlerGuard scroll(arts.afterScroll); // attached again last
    // Declared after the guard and before the form, so on leaving, by return or exception, the
    // form goes first, then the list is restored, and the scroll handler comes back last, without
    // seeing these moves. The filter is put back before locate so that the article is searched for
    // in the user's own list.
    RestoreOnExit restore([&] {
        arts.setFilter(filter);
        arts.setFiltered(filtered);
        arts.locate(tbl::Articles::ArtId, current);
    });
    if (!allArticles) {
        // Replaces the user's filter instead of adding to it, leaving the report a single article
        // to walk; the saved text brings the old one back.
        arts.setFilter(QStringLiteral("ART_ID='%1'").arg(current.toString()));
        arts.setFiltered(true);
    }
    TEmvm1 form(data);
    // A null article asks for the dates of all of them.
    const auto [first, last] =
        everyDate ? movementsPeriod(data, allArticles ? Value() : current, from, to) : std::pair {from, to};
    form.setPeriod(form.QuickRep1, first, last);
    // The form and the narrowed list both have to last until this call returns; the restoring
    // starts only after it.
    showReport(form.QuickRep1);
}

} // namespace gc::reports
