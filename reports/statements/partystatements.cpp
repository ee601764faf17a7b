/*
 * Builds the printed statements of one third party and previews the one asked for by class name.
 * Each open() copies the shared TRBONS rows, and the ART_TR lines for the detailed statement, into
 * named in-memory sets, registers them with addRows(), describes the page in a ListSpec and calls
 * build(). Shapes, print handlers and hidden items come after build(), because they are looked up
 * by name in the finished report. The sets belong to the form and are read again while the report
 * prints, so the form must outlive the printing. previewPreparedStatement() works on the current
 * TIERS row and expects TRBONS to be set up already for that party and period.
 */
#include "reports/statements/partystatements.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/privacy.h"
#include "core/rules/dueamount.h"
#include "core/schema/columns.h"
#include "platform/db/transaction.h"
#include "platform/report/band.h"
#include "platform/report/items.h"
#include "reports/statements/statements.h"

namespace gc::reports {

using gc::Money;
using gc::db::Value;
using gc::report::MemoryData;

namespace {

// The headers of `columns` as a line (a block's own column header).
Line headerLine(const QString &name, const std::vector<Column> &columns, const QString &prefix)
{
    // The item names are the prefix plus the column key, so "H_" and DATE give H_DATE. The prefix
    // keeps a header apart from the data cell of the same column, which matters because items are
    // later fetched by name. The columns must already have been through flowColumns(), since their
    // left positions are copied here.
    Line l;
    l.name = name;
    l.height = 19;
    l.color = QColor(211, 211, 211);
    for (const Column &c : columns) {
        Cell h = placed(c.left, c.width, c.header, prefix + c.key, true);
        h.centre = true;
        l.cells.push_back(h);
    }
    return l;
}

// Reads a text from the current row of TIERS for the page heading. With the dataset closed or
// empty, or the column absent from the folder, it gives an empty string, so the statement still
// prints with that place left blank.
QString tiersText(gc::core::TData1 &d, const char *column)
{
    if (!d.TIERS.active() || d.TIERS.isEmpty())
        return {};
    gc::db::Field *f = d.TIERS.findField(QString::fromLatin1(column));
    return f ? f->asString() : QString();
}

// The value of column `f` of row `i` of the shared statement rows as they are filtered; empty
// when the folder has no such column.
Value rowValue(gc::db::Dataset &ds, int i, const char *f)
{
    // Reads by row number through valueAt(), so the loops over TRBONS and ART_TR contain no cursor
    // moves of their own on datasets that are shared with the rest of the program.
    gc::db::Field *field = ds.findField(QString::fromLatin1(f));
    return field ? ds.valueAt(i, *field) : Value();
}

// Whether row `i` of the statement rows is listed to the signed-in user: a private user's
// statement lists only the sales and payments they entered, though every row counts in its balances.
bool listed(const gc::core::SalesPrivacy &privacy, gc::db::Dataset &ds, int i)
{
    // The decision needs both the document kind and the user who entered the row. TEFiche1 passes
    // ART_TR through here as well as TRBONS, so both datasets have to carry these two columns
    // under the same names.
    return privacy.lists(rowValue(ds, i, tbl::Bons::Tp).toInt(), rowValue(ds, i, tbl::Bons::UserId).toInt());
}

// Has to be called after build(), since the items are searched in the finished report. A name the
// report does not hold is passed over, so the same call works whatever items the layout created.
void hidePageNumbers(Report &r)
{
    for (const char *n : {"QRLabelPage", "QRSysData1"})
        if (gc::report::Printable *p = r.item(QString::fromLatin1(n)))
            p->enabled = false;
}

// The caption of a total line of the two-sided statement, over the columns before the amounts.
Cell caption(const QString &text, int width)
{
    // The cell is attached to the DATE column for its left edge, then widened past that column to
    // the given width, so the words can run over the time, number and mode columns that a total
    // line leaves empty.
    Cell c = textCell(QStringLiteral("DATE"), text, true);
    c.width = width;
    return c;
}

// The column `key` of `columns`.
Column columnOf(const std::vector<Column> &columns, const QString &key)
{
    // Returns a copy, so later changes to the list are not seen through it. An unknown key gives a
    // default Column instead of an error, which would silently misplace whatever is positioned
    // from it: keep the keys used below in step with those pushed into the list.
    for (const Column &c : columns)
        if (c.key == key)
            return c;
    return {};
}

// Serves the aggregate columns of the RTT query, which have to be read while that query is still
// open.
Money moneyOf(gc::db::Dataset &q, const char *f) { return q.fieldByName(QString::fromLatin1(f)).value().toMoney(); }

} // namespace

// ---- Purchases and sales side by side ----

TRegsCLFR1::TRegsCLFR1(gc::core::TData1 &data) : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")) { }

// Builds the two-sided statement from three sources: RCC for the balance carried into the period,
// the TRBONS rows for the lines, and RTT for the totals up to `today`. `from` bounds the carried
// balance, while `to` serves only for setPeriod(); the lines are not filtered by date here, so
// TRBONS must already hold the wanted period. `tr` only sets the sign of the balances.
void TRegsCLFR1::open(std::int64_t party, gc::core::PartyRole tr, const QDate &from, const QDate &to,
                      const QDate &today)
{
    // The amount of a statement row, as its line and the party's account count it.
    const QString amount = gc::core::dueSql(QStringLiteral("F."));
    // Opening line: each side's rows before the first day and its opening-balance rows dated on it.
    const QString before = QStringLiteral("(F.BON_DATE < :DT OR (F.REG_ID = 0 AND F.BON_DATE = :DT))");
    const QString openingOn = QStringLiteral("(F.REG_ID = 0 AND F.BON_DATE = :DT)"); // 0: PaymentMode::Balance
    // Six sums come out of one pass over the party's documents, three for each side, with the side
    // as the suffix of the column name. A condition that fails adds 0, so a purchase never leaks
    // into a sales figure.
    QStringList sums;
    for (const auto &[side, cond] : {std::pair {QStringLiteral("A"), QStringLiteral("F.TP = 1")},
                                     std::pair {QStringLiteral("V"), QStringLiteral("F.TP > 1")}}) {
        // For a period starting on 1 March, a sale of 28 February and an opening-balance row of 1
        // March both count in the amount and paid sums, while an ordinary sale of 1 March does
        // not, as it belongs to the period itself. The SLD2 sum is narrower: it takes only the
        // opening-balance rows dated on the first day, not the unpaid parts of earlier documents.
        sums << QStringLiteral("SUM(CASE WHEN %1 AND %2 THEN %3 ELSE 0 END) AS MONT_TTC_%4")
                    .arg(cond, before, amount, side)
             << QStringLiteral("SUM(CASE WHEN %1 AND %2 THEN F.MONT_P ELSE 0 END) AS MONT_P_%3").arg(cond, before, side)
             << QStringLiteral("SUM(CASE WHEN %1 AND %2 THEN COALESCE(F.SLD, 0) ELSE 0 END) AS SLD2_%3")
                    .arg(cond, openingOn, side);
    }
    // An aggregate without GROUP BY returns one row even when the party has no documents, so the
    // fields below are read without testing for an empty result. The sums are then SQL NULL, not
    // 0.
    gc::db::Dataset &rcc =
        query(QStringLiteral("RCC"), QStringLiteral("SELECT %1 FROM BONS F WHERE F.TIERE_ID = :T AND F.TP < 10")
                                         .arg(sums.join(QStringLiteral(", "))));
    // DT occurs in each of the six sums but is set once, by name. Here it is the first day of the
    // period; the RTT query further down uses the same name for `today`.
    rcc.setParam(QStringLiteral("DT"), from);
    rcc.setParam(QStringLiteral("T"), Value(std::int64_t(party)));
    rcc.open();
    // The order matters: the carried balances below pick their figures by position, 0 and 1 being
    // the amount and paid of purchases, 3 and 4 those of sales. Inserting or moving a name here
    // shifts those indexes without any compile error.
    const QStringList rccFields {QStringLiteral("MONT_TTC_A"), QStringLiteral("MONT_P_A"), QStringLiteral("SLD2_A"),
                                 QStringLiteral("MONT_TTC_V"), QStringLiteral("MONT_P_V"), QStringLiteral("SLD2_V")};
    // The figures are copied out of the query so that it can be closed, and so that the computed
    // balances can be added to the same row.
    std::vector<gc::report::FieldValue> rccRow;
    for (const QString &f : rccFields)
        rccRow.push_back({f, rcc.fieldByName(f).value().toMoney()});
    // The carried balance in the running balance's direction (claims less debts).
    const Money carriedA = rccRow[0].value.toMoney() - rccRow[1].value.toMoney();
    const Money carriedV = rccRow[3].value.toMoney() - rccRow[4].value.toMoney();
    // With purchases of 1000 of which 400 paid, and sales of 300 fully paid, carriedA is 600 and
    // carriedV is 0. A supplier's statement then opens at 600 and any other party's at -600: the
    // sign follows the list the party is shown in, not the side that is larger.
    const Money carried = tr == gc::core::PartyRole::Supplier ? carriedA - carriedV : carriedV - carriedA;
    rccRow.push_back({QStringLiteral("MONT_IP_A"), carriedA});
    rccRow.push_back({QStringLiteral("MONT_IP_V"), carriedV});
    rccRow.push_back({QStringLiteral("SOLDES"), carried});
    rcc_ = std::make_unique<MemoryData>(
        QStringLiteral("RCC"),
        rccFields + QStringList {QStringLiteral("MONT_IP_A"), QStringLiteral("MONT_IP_V"), QStringLiteral("SOLDES")});
    // The row supplies its values by field name, and the names have to be among those given to the
    // constructor just above. The cells of the opening line address this set as RCC, the same name
    // as the query it replaces.
    rcc_->addRow(rccRow);
    rcc.close();

    // Totals up to today, on the rows' own amounts (the discount on the total taken off, as the
    // running balance takes it), so that the last balance and the totals' agree.
    const QString whole = amount;
    // The upper bound is `today`, not the end of the period, so for a period that ended earlier
    // these totals also take in the documents entered since. There is no lower bound: everything
    // before the period is included too.
    gc::db::Dataset &rtt = query(
        QStringLiteral("RTT"),
        QStringLiteral(
            "SELECT SUM(CASE WHEN F.TP = 1 THEN %1 ELSE 0 END) AS MONT_TTC_A, SUM(CASE WHEN F.TP = 1 THEN F.MONT_P ELSE 0 END) AS MONT_P_A, "
            "SUM(CASE WHEN F.TP <> 1 THEN %1 ELSE 0 END) AS MONT_TTC_V, SUM(CASE WHEN F.TP <> 1 THEN F.MONT_P ELSE 0 END) AS MONT_P_V "
            "FROM BONS F WHERE F.TIERE_ID = :T AND F.TP < 10 AND F.BON_DATE <= :DT")
            .arg(whole));
    rtt.setParam(QStringLiteral("DT"), today);
    rtt.setParam(QStringLiteral("T"), Value(std::int64_t(party)));
    rtt.open();
    // The four sums are taken before close(), and the balance is then worked out in Money rather
    // than in SQL, with the same supplier or customer direction as the carried balance.
    const Money ttcA = moneyOf(rtt, "MONT_TTC_A"), pA = moneyOf(rtt, "MONT_P_A");
    const Money ttcV = moneyOf(rtt, "MONT_TTC_V"), pV = moneyOf(rtt, "MONT_P_V");
    rtt.close();
    const Money dette = ttcA - pA, creance = ttcV - pV;
    // If 600 is owed on purchases and 100 is due on sales, a supplier's balance is 500 and any
    // other party's is -500. It must use the same rule as `carried`, or the opening line and the
    // general total would show opposite signs for the same account.
    const Money balance = tr == gc::core::PartyRole::Supplier ? dette - creance : creance - dette;
    rtt_ = std::make_unique<MemoryData>(QStringLiteral("RTT"),
                                        QStringList {QStringLiteral("MONT_TTC_A"), QStringLiteral("MONT_P_A"),
                                                     QStringLiteral("MONT_TTC_V"), QStringLiteral("MONT_P_V"),
                                                     QStringLiteral("DETTE"), QStringLiteral("CREANCE"),
                                                     QStringLiteral("SOLDES")});
    // The row is complete for the general total except for the unpaid parts, which are added up
    // from the lines further down. A balance of exactly zero is stored as null, so a settled
    // account is told apart from one with a figure to show.
    rtt_->addRow({{QStringLiteral("MONT_TTC_A"), ttcA},
                  {QStringLiteral("MONT_P_A"), pA},
                  {QStringLiteral("MONT_TTC_V"), ttcV},
                  {QStringLiteral("MONT_P_V"), pV},
                  {QStringLiteral("DETTE"), dette},
                  {QStringLiteral("CREANCE"), creance},
                  {QStringLiteral("SOLDES"), balance.isZero() ? Value() : Value(balance)}});

    // The rows, each on its side; a side's marks (hatched boxes, stroke, hidden cells) follow its own cells.
    rows_ = std::make_unique<MemoryData>(
        QStringLiteral("TRBONS"),
        QStringList {QStringLiteral("BON_DATE"),    QStringLiteral("HEURE"),       QStringLiteral("N_FACT"),
                     QStringLiteral("MODE_REG"),    QStringLiteral("MONT_TTC_A"),  QStringLiteral("MONT_P_A"),
                     QStringLiteral("SLD2_A"),      QStringLiteral("ECHEANCE2_A"), QStringLiteral("EC_A"),
                     QStringLiteral("MONT_TTC_V"),  QStringLiteral("MONT_P_V"),    QStringLiteral("SLD2_V"),
                     QStringLiteral("ECHEANCE2_V"), QStringLiteral("EC_V"),        QStringLiteral("SOLDES"),
                     QStringLiteral("AV"),          QStringLiteral("SLD"),         QStringLiteral("HACHURE_A"),
                     QStringLiteral("TRAIT_A"),     QStringLiteral("HACHURE_V"),   QStringLiteral("TRAIT_V")});
    // The shared dataset is read as it stands. The caller must have opened it and brought it up to
    // date, since nothing in this method opens, refreshes or refilters it.
    gc::db::Dataset &st = data.TRBONS;
    const gc::core::SalesPrivacy privacy = gc::core::SalesPrivacy::of(data);
    // These are gathered from the same loop as the lines but before the privacy test, so they
    // cover rows that are not printed.
    Money sumSld2A, sumSld2V;
    Value lastSoldes;
    for (int i = 0; i < st.recordCount(); ++i) {
        // Bound by reference to the loop counter, so it reads the current row; it must not be kept
        // beyond the iteration.
        auto at = [&](const char *f) { return rowValue(st, i, f); };
        // The kind decides which half of the line is the row's own: purchases go left, and
        // everything else goes right.
        const bool purchase =
            gc::core::fromCode<gc::core::DocKind>(at(tbl::Bons::Tp).toInt()) == gc::core::DocKind::Purchase;
        const bool mode5 =
            gc::core::fromCode<gc::core::PaymentMode>(at(tbl::Bons::RegId).toInt()) == gc::core::PaymentMode::Deposit;
        // The time is stored as text cut to the minute. A row without a valid time gets a null, so
        // that no made-up hour appears on the line.
        const QTime time = at(tbl::Bons::Heure).toTime();
        std::vector<gc::report::FieldValue> r {
            {QStringLiteral("BON_DATE"), at(tbl::Bons::BonDate)},
            {QStringLiteral("HEURE"), time.isValid() ? Value(time.toString(QStringLiteral("hh:mm"))) : Value()},
            {QStringLiteral("N_FACT"), at("N_FACT")},
            {QStringLiteral("MODE_REG"), at("MODE_REG")}};
        bool marks[2][2] = {{false, false}, {false, false}};
        // Both halves are filled for every row, but only the row's own half can be marked. Take a
        // purchase paid by deposit with a null SLD2_A: on side 0 `own` is true, so it is hatched
        // and its MONT_TTC_A is blanked; on side 1 `own` is false, so the sales half carries no
        // mark, whatever its SLD2_V holds.
        for (int side = 0; side < 2; ++side) {
            const char *s = side == 0 ? "_A" : "_V";
            auto sideValue = [&](const char *f) { return at(QByteArray(QByteArray(f) + s).constData()); };
            auto sideField = [&](const char *f) -> QString { return QString::fromLatin1(f) + QLatin1String(s); };
            const bool own = purchase == (side == 0);
            const Value sld2 = sideValue("SLD2");
            const bool hatched = own && sld2.isNull() && mode5;
            // A non-null EC is what distinguishes a struck row from a plain one with no unpaid
            // figure. Unlike the hatching, the stroke leaves the amount of the row printed and
            // covers only the unpaid cell.
            const bool stroke = own && sld2.isNull() && !sideValue("EC").isNull();
            marks[side][0] = hatched;
            marks[side][1] = stroke;
            // Both marks require a null SLD2 on the row's own side, so a marked row has nothing to
            // add here on that side.
            if (!sld2.isNull())
                (side == 0 ? sumSld2A : sumSld2V) += sld2.toMoney();
            // Only the amount is withheld on a hatched row. What was paid goes through unchanged
            // on the next line, so the payment itself still shows and still counts in the period
            // total.
            r.push_back({sideField("MONT_TTC"), hatched ? Value() : sideValue("MONT_TTC")});
            r.push_back({sideField("MONT_P"), sideValue("MONT_P")});
            r.push_back({sideField("SLD2"), hatched || stroke ? Value() : sld2});
            r.push_back({sideField("ECHEANCE2"), sideValue("ECHEANCE2")});
            r.push_back({sideField("EC"), sideValue("EC")});
        }
        r.push_back({QStringLiteral("SOLDES"), at("SOLDES")});
        r.push_back({QStringLiteral("AV"), at(tbl::Bons::Av)});
        r.push_back({QStringLiteral("SLD"), at(tbl::Bons::Sld)});
        // The marks travel with the row as 1 or 0, because the print handler has only the
        // in-memory row to go by when the line is drawn, long after this loop has ended.
        for (int side = 0; side < 2; ++side) {
            const QLatin1String sx(side == 0 ? "_A" : "_V");
            r.push_back({QStringLiteral("HACHURE") + sx, marks[side][0] ? 1 : 0});
            r.push_back({QStringLiteral("TRAIT") + sx, marks[side][1] ? 1 : 0});
        }
        // Another user's sale is counted in the balances but not listed.
        if (listed(privacy, st, i))
            rows_->addRow(r);
        // Taken from every row, listed or not, so the balance printed under the period is that of
        // the last row of the statement even when a private user does not see that row.
        lastSoldes = at("SOLDES");
    }
    // The sets are handed over by reference from the form's own pointers. Calling open() again
    // replaces them, so a report built earlier by the same form must no longer be in use by then.
    addRows(*rows_);
    addRows(*rcc_);
    addRows(*rtt_);

    ListSpec s;
    s.orientation = gc::report::Orientation::Landscape;
    s.headerEveryPage = true;
    s.title = QStringLiteral("ETAT DES REGLEMENTS");
    // Seven amount columns: the lines at 8 points, each amount whole.
    s.points = 8;
    s.columns = {{QStringLiteral("DATE"), QStringLiteral("Date_Reg"), 0, 60},
                 {QStringLiteral("HEURE"), QString(), 0, 36},
                 {QStringLiteral("BL"), QStringLiteral("N° BL"), 0, 46},
                 {QStringLiteral("MODE"), QStringLiteral("Mode"), 0, 56}};
    // The keys are built as a fixed stem plus the side letter, and the cells, the totals and the
    // hatching all rebuild them the same way. Renaming a stem here means changing it in sideCells,
    // the period total and the shapes as well.
    for (const QString &side : {QStringLiteral("A"), QStringLiteral("V")}) {
        s.columns.push_back({QStringLiteral("MONT_") + side, QStringLiteral("Montant"), 0, kAmountWidth8});
        s.columns.push_back({QStringLiteral("PAYE_") + side, QStringLiteral("Mont Payé"), 0, kAmountWidth8});
        s.columns.push_back({QStringLiteral("RES_") + side, QStringLiteral("Res à payer"), 0, kAmountWidth8});
        s.columns.push_back({QStringLiteral("EC_") + side, QStringLiteral("Ec"), 0, 26});
        s.columns.push_back({QStringLiteral("RS_") + side, QStringLiteral("Rs"), 0, 26});
    }
    s.columns.push_back({QStringLiteral("SOLDE"), QStringLiteral("Solde / jour"), 0, kAmountWidth8});
    // The columns are declared with left 0 and get their real positions here. The spans, the
    // caption width and the shapes below all read those positions, so nothing may be measured
    // before this call.
    flowColumns(s.columns);
    // Gives the left edge and width of one half, from its amount column to the right end of its
    // last one. If the first starts at 200 and the last starts at 500 with a width of 26, the half
    // is 326 wide, which centres its title over all five columns.
    const auto sideSpan = [&s](const QString &side) {
        const Column first = columnOf(s.columns, QStringLiteral("MONT_") + side),
                     last = columnOf(s.columns, QStringLiteral("RS_") + side);
        return std::pair {first.left, last.left + last.width - first.left};
    };
    // The caption may fill everything left of the first amount column, less 2 so that the text
    // does not touch the figures.
    const int captionWidth = columnOf(s.columns, QStringLiteral("MONT_A")).left - 2;
    Cell achats = placed(sideSpan(QStringLiteral("A")).first, sideSpan(QStringLiteral("A")).second,
                         QStringLiteral("ACHATS"), QStringLiteral("ACHATS"), true);
    Cell ventes = placed(sideSpan(QStringLiteral("V")).first, sideSpan(QStringLiteral("V")).second,
                         QStringLiteral("VENTES"), QStringLiteral("VENTES"), true);
    achats.centre = ventes.centre = true;
    s.headerLines = {listLine(QStringLiteral("Societe"),
                              {placed(0, 70, QStringLiteral("Societé :")),
                               placed(72, 400, tiersText(data, tbl::Tiers::Societe), QStringLiteral("SOCIETE"), true)}),
                     listLine(QStringLiteral("Adresse"),
                              {placed(0, 70, QStringLiteral("Adresse :")),
                               placed(72, 400, tiersText(data, tbl::Tiers::Adresse), QStringLiteral("ADRESSE"))}),
                     listLine(QStringLiteral("Cotes"), {achats, ventes})};

    // One builder serves the opening line and the ordinary lines, so both keep the same columns.
    // `terms` is false for the opening line because RCC has no ECHEANCE2 or EC fields, and the
    // name prefix keeps its items distinct: RCC_MONT_TTC_A in the one, MONT_TTC_A in the other.
    auto sideCells = [](const QString &prefix, const QString &data, const QString &namePrefix, bool terms) {
        std::vector<Cell> cells;
        for (const QString &side : {QStringLiteral("A"), QStringLiteral("V")}) {
            cells.push_back(amountCell(QStringLiteral("MONT_") + side, prefix + QStringLiteral("MONT_TTC_") + side,
                                       namePrefix + QStringLiteral("MONT_TTC_") + side));
            cells.push_back(amountCell(QStringLiteral("PAYE_") + side, prefix + QStringLiteral("MONT_P_") + side,
                                       namePrefix + QStringLiteral("MONT_P_") + side));
            cells.push_back(amountCell(QStringLiteral("RES_") + side, prefix + QStringLiteral("SLD2_") + side,
                                       namePrefix + QStringLiteral("SLD2_") + side));
            if (terms) {
                // Column keys and fields do not match by name here: the EC_ column shows the
                // ECHEANCE2_ field, and the RS_ column just after shows the EC_ field. The item
                // takes the field's name, which is how the underlining below finds ECHEANCE2_A and
                // ECHEANCE2_V.
                cells.push_back(exprCell(QStringLiteral("EC_") + side, data + QStringLiteral(".ECHEANCE2_") + side, {},
                                         QStringLiteral("ECHEANCE2_") + side));
                cells.push_back(exprCell(QStringLiteral("RS_") + side, data + QStringLiteral(".EC_") + side, {},
                                         QStringLiteral("EC_") + side));
            }
        }
        return cells;
    };

    Block rows;
    rows.name = QStringLiteral("QRSubDetail1");
    rows.data = QStringLiteral("TRBONS");
    rows.shadeCreditNotes = true;
    // The carried balance sits in the heading of the block, so it is printed ahead of the rows and
    // is not a TRBONS row that the period sums would pick up.
    Line opening = listLine(QStringLiteral("AncientSolde"),
                            sideCells(QStringLiteral("RCC."), QStringLiteral("RCC"), QStringLiteral("RCC_"), false));
    opening.cells.insert(opening.cells.begin(), caption(QStringLiteral("Ancient Solde :"), captionWidth));
    opening.cells.push_back(
        amountCell(QStringLiteral("SOLDE"), QStringLiteral("RCC.SOLDES"), QStringLiteral("RCC_SOLDES")));
    rows.heading = {opening};
    Line row = listLine(QStringLiteral("Ligne"),
                        sideCells(QStringLiteral("TRBONS."), QStringLiteral("TRBONS"), QString(), true));
    Cell soldes = amountCell(QStringLiteral("SOLDE"), QStringLiteral("TRBONS.SOLDES"), QStringLiteral("SOLDES"));
    soldes.bold = true;
    // sideCells() returns only the amounts and terms, so the date, time, number and mode cells are
    // put in front and the balance is added behind.
    row.cells.insert(
        row.cells.begin(),
        {exprCell(QStringLiteral("DATE"), QStringLiteral("TRBONS.BON_DATE"), kDate, QStringLiteral("BON_DATE")),
         exprCell(QStringLiteral("HEURE"), QStringLiteral("TRBONS.HEURE"), {}, QStringLiteral("HEURE")),
         exprCell(QStringLiteral("BL"), QStringLiteral("TRBONS.N_FACT"), {}, QStringLiteral("N_FACT")),
         exprCell(QStringLiteral("MODE"), QStringLiteral("TRBONS.MODE_REG"), {}, QStringLiteral("MODE_REG"))});
    row.cells.push_back(soldes);
    rows.rows = {row};
    // The sums run over the in-memory rows, so they match what is printed: another user's sale
    // left out for a private user is not in them, and neither is the blanked amount of a hatched
    // row.
    Line period = listLine(QStringLiteral("TotalPeriode"), {caption(QStringLiteral("Total période :"), captionWidth)});
    for (const QString &side : {QStringLiteral("A"), QStringLiteral("V")})
        for (const QString &f : {QStringLiteral("MONT_TTC_"), QStringLiteral("MONT_P_"), QStringLiteral("SLD2_")}) {
            const QString column = f == QLatin1String("MONT_TTC_") ? QStringLiteral("MONT_")
                                   : f == QLatin1String("MONT_P_") ? QStringLiteral("PAYE_")
                                                                   : QStringLiteral("RES_");
            period.cells.push_back(amountCell(column + side, QStringLiteral("SUM(TRBONS.%1%2)").arg(f, side),
                                              QStringLiteral("P_") + f + side));
        }
    // A running balance cannot be summed, so the last one is written as fixed text, formatted here
    // with the same mask as the amounts. It is left empty when there was no row or the last row
    // has no balance.
    Cell lastBalance = textCell(QStringLiteral("SOLDE"),
                                lastSoldes.isNull() ? QString() : lastSoldes.toMoney().format(kAmountWide), true);
    lastBalance.name = QStringLiteral("P_SOLDES");
    lastBalance.mask = kAmountWide;
    period.cells.push_back(lastBalance);
    rows.footer = {period};
    s.blocks = {rows};

    // For figures worked out in this method that no data set holds. They are fixed when the layout
    // is described, so the row loop must have finished before this is used.
    auto total = [](const QString &column, const Money &m, const QString &name) {
        Cell c = textCell(column, m.format(kAmountWide));
        c.mask = kAmountWide;
        c.name = name;
        return c;
    };
    // Amounts, payments and balance come from RTT, thus from all documents up to `today`, but the
    // two unpaid totals come from the TRBONS rows. These include rows hidden from a private user,
    // so they can exceed the unpaid figures of the period line above.
    Line general = listLine(
        QStringLiteral("TotalGeneral"),
        {caption(QStringLiteral("Total Général :"), captionWidth),
         amountCell(QStringLiteral("MONT_A"), QStringLiteral("RTT.MONT_TTC_A"), QStringLiteral("G_MONT_TTC_A")),
         amountCell(QStringLiteral("PAYE_A"), QStringLiteral("RTT.MONT_P_A"), QStringLiteral("G_MONT_P_A")),
         total(QStringLiteral("RES_A"), sumSld2A, QStringLiteral("G_SLD2_A")),
         amountCell(QStringLiteral("MONT_V"), QStringLiteral("RTT.MONT_TTC_V"), QStringLiteral("G_MONT_TTC_V")),
         amountCell(QStringLiteral("PAYE_V"), QStringLiteral("RTT.MONT_P_V"), QStringLiteral("G_MONT_P_V")),
         total(QStringLiteral("RES_V"), sumSld2V, QStringLiteral("G_SLD2_V")),
         amountCell(QStringLiteral("SOLDE"), QStringLiteral("RTT.SOLDES"), QStringLiteral("G_SOLDES"))},
        25);
    general.frame = true;
    s.closing = {general};
    // The lines are printed by the block, so the main detail is reduced to an empty line one unit
    // high.
    s.detail = {listLine(QStringLiteral("Vide"), {}, 1)};
    build(QuickRep1, s);
    setPeriod(QuickRep1, from, to);

    // Each side's marks: a rule over a row whose unpaid part is positive, the stroke of a row not
    // yet due, the hatched amount and unpaid cells of a payment by "Versement", the term
    // underlined while the balance is negative.
    if (gc::report::Band *band = QuickRep1.band(QStringLiteral("QRSubDetail1"))) {
        // The shapes are added to the band that build() created for the block and are switched on
        // or off row by row. The rule runs from the left margin to the right end of the balance
        // column.
        auto &rule = band->add<gc::report::Shape>(QStringLiteral("Regle"), gc::report::Shape::HorizontalLine);
        const Column solde = columnOf(s.columns, QStringLiteral("SOLDE"));
        rule.setGeometry(0, 0, solde.left + solde.width, 1);
        struct SideMarks {
            gc::report::Shape *stroke, *hatchAmount, *hatchRest;
        };
        std::vector<SideMarks> sides;
        // The order A then V must stay, since the print handler picks the entry by index, 0 for
        // purchases and 1 for sales.
        for (const QString &side : {QStringLiteral("A"), QStringLiteral("V")}) {
            const Column amount = columnOf(s.columns, QStringLiteral("MONT_") + side),
                         rest = columnOf(s.columns, QStringLiteral("RES_") + side);
            auto &stroke =
                band->add<gc::report::Shape>(QStringLiteral("Trait_") + side, gc::report::Shape::HorizontalLine);
            // Inset by 10 at each end of the unpaid cell, hence the width less 20. For a column 90
            // wide, the stroke is 70 long.
            stroke.setGeometry(rest.left + 10, 8, rest.width - 20, 2);
            stroke.pen = QPen(Qt::black, 3);
            auto &hatchAmount =
                band->add<gc::report::Shape>(QStringLiteral("HachureMontant_") + side, gc::report::Shape::Rectangle);
            hatchAmount.setGeometry(amount.left, 0, amount.width, 17);
            hatchAmount.brush = QBrush(Qt::black, Qt::BDiagPattern);
            auto &hatchRest =
                band->add<gc::report::Shape>(QStringLiteral("HachureReste_") + side, gc::report::Shape::Rectangle);
            hatchRest.setGeometry(rest.left, 0, rest.width, 17);
            hatchRest.brush = QBrush(Qt::black, Qt::BDiagPattern);
            sides.push_back({&stroke, &hatchAmount, &hatchRest});
        }
        // The items are looked up once here rather than on each row. One that is absent or is not
        // a text item is left out, so the handler needs no test of its own.
        std::vector<gc::report::TextItem *> terms;
        for (const char *n : {"ECHEANCE2_A", "ECHEANCE2_V"})
            if (auto *t = dynamic_cast<gc::report::TextItem *>(band->item(QString::fromLatin1(n))))
                terms.push_back(t);
        MemoryData *r = rows_.get();
        // A band has a single handler, so the one already installed is kept and called first;
        // replacing it outright would lose whatever build() attached to the rows.
        auto previous = band->beforePrint;
        // `rule` is a reference, so capturing it refers to the shape in the band and not to a
        // local that ends with this block. The other shapes are held by pointers copied into the
        // closure. All of them, and the rows behind `r`, must exist for as long as the band
        // prints.
        band->beforePrint = [r, previous, &rule, sides, terms](gc::report::Band &b, bool &print) {
            if (previous)
                previous(b, print);
            // The handler reads the row being printed from the in-memory set. Each state is
            // assigned for every row, not just switched on, because the same shapes and fonts are
            // reused and would otherwise keep the look of the row before.
            rule.enabled = r->value(QStringLiteral("SLD")).toMoney() > Money();
            for (int i = 0; i < 2; ++i) {
                const QString s = i == 0 ? QStringLiteral("_A") : QStringLiteral("_V");
                sides[i].stroke->enabled = r->value(QStringLiteral("TRAIT") + s).toInt() == 1;
                sides[i].hatchAmount->enabled = sides[i].hatchRest->enabled =
                    r->value(QStringLiteral("HACHURE") + s).toInt() == 1;
            }
            const bool negative = r->value(QStringLiteral("SOLDES")).toMoney() < Money();
            for (auto *t : terms)
                t->font.setUnderline(negative);
        };
    }
}

// ---- Turnover statement ----

TEtatTR1::TEtatTR1(gc::core::TData1 &data) : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")) { }

// Lists the rows of TRBONS with their amounts before tax, tax, total and stamp duty. The dates are
// used only for setPeriod(); which documents appear depends entirely on what the shared dataset
// holds, and it must be open beforehand.
void TEtatTR1::open(const QDate &from, const QDate &to)
{
    rows_ = std::make_unique<MemoryData>(
        QStringLiteral("TRBONS"),
        QStringList {QStringLiteral("BON_DATE"), QStringLiteral("N_FACT"), QStringLiteral("MODE_REG"),
                     QStringLiteral("N_CHEQUE"), QStringLiteral("MONT_HT"), QStringLiteral("MONT_TVA"),
                     QStringLiteral("MONT_TTC"), QStringLiteral("TIMBRE"), QStringLiteral("AV")});
    gc::db::Dataset &st = data.TRBONS;
    const gc::core::SalesPrivacy privacy = gc::core::SalesPrivacy::of(data);
    for (int i = 0; i < st.recordCount(); ++i) {
        // No balance is carried on this statement, so a row the user may not see can be skipped
        // outright. The count and totals at the foot then cover the printed rows alone.
        if (!listed(privacy, st, i))
            continue;
        auto at = [&](const char *f) { return rowValue(st, i, f); };
        rows_->addRow({{QStringLiteral("BON_DATE"), at(tbl::Bons::BonDate)},
                       {QStringLiteral("N_FACT"), at("N_FACT")},
                       {QStringLiteral("MODE_REG"), at("MODE_REG")},
                       {QStringLiteral("N_CHEQUE"), at(tbl::Bons::NCheque)},
                       {QStringLiteral("MONT_HT"), at("MONT_HT")},
                       {QStringLiteral("MONT_TVA"), at(tbl::Bons::MontTva)},
                       {QStringLiteral("MONT_TTC"), at("MONT_TTC")},
                       {QStringLiteral("TIMBRE"), at(tbl::Bons::Timbre)},
                       {QStringLiteral("AV"), at(tbl::Bons::Av)}});
    }
    addRows(*rows_);

    ListSpec s;
    s.title = QStringLiteral("Relevé du Chiffre d'affaires");
    // The general column header is turned off because the block prints its own, built from the
    // same columns by headerLine(). Leaving both on would give the titles twice.
    s.columnHeader = false;
    // Four amount columns and the stamp duty on a portrait page: the lines at 8 points, each amount
    // whole. The cheque number is printed once, as the text it is.
    s.points = 8;
    std::vector<Column> columns {{QStringLiteral("DATE"), QStringLiteral("Date_Fact"), 0, 60},
                                 {QStringLiteral("NUM"), QStringLiteral("N° Fact"), 0, 46},
                                 {QStringLiteral("MODE"), QStringLiteral("Mode_reg"), 0, 56},
                                 {QStringLiteral("CHQ"), QStringLiteral("N_Cheque"), 0, 80},
                                 {QStringLiteral("HT"), QStringLiteral("Montant_HT"), 0, kAmountWidth8},
                                 {QStringLiteral("TVA"), QStringLiteral("Montant_TVA"), 0, kAmountWidth8},
                                 {QStringLiteral("TTC"), QStringLiteral("Montant_TTC"), 0, kAmountWidth8},
                                 {QStringLiteral("TIMBRE"), QStringLiteral("Timbre"), 0, 80}};
    // The local list is laid out first and then copied into the spec. The block's header line is
    // made from the local one, so both must hold the same positions for titles and figures to line
    // up.
    flowColumns(columns);
    s.columns = columns;
    // The list of suppliers shows their purchases, every other list the sales.
    const bool purchases = data.CurrentTR == gc::core::PartyRole::Supplier;
    Cell sales = placed(0, 733, purchases ? QStringLiteral("(Achats)") : QStringLiteral("(Ventes)"),
                        QStringLiteral("SOUS_TITRE"), true);
    sales.centre = true;
    s.headerLines = {listLine(QStringLiteral("SousTitre"), {sales}),
                     listLine(QStringLiteral("Societe"),
                              {placed(0, 400, tiersText(data, tbl::Tiers::Societe), QStringLiteral("SOCIETE"), true)}),
                     listLine(QStringLiteral("Adresse"),
                              {placed(0, 400, tiersText(data, tbl::Tiers::Adresse), QStringLiteral("ADRESSE"))}),
                     listLine(QStringLiteral("Registres"),
                              {placed(0, 60, QStringLiteral("N° R.C :")),
                               placed(62, 150, tiersText(data, tbl::Tiers::Rc), QStringLiteral("RC")),
                               placed(220, 60, QStringLiteral("N° C.F :")),
                               placed(282, 150, tiersText(data, tbl::Tiers::Nif), QStringLiteral("NIF")),
                               placed(440, 60, QStringLiteral("N° ART :")),
                               placed(502, 150, tiersText(data, tbl::Tiers::Art), QStringLiteral("ART"))})};
    Block rows;
    rows.name = QStringLiteral("QRSubDetail1");
    rows.data = QStringLiteral("TRBONS");
    // With no rows to print, the block is dropped together with its heading and total, so no empty
    // table is left under the party's details.
    rows.onlyWithRows = true;
    rows.heading = {headerLine(QStringLiteral("Entete"), columns, QStringLiteral("H_"))};
    rows.rows = {listLine(
        QStringLiteral("Ligne"),
        {exprCell(QStringLiteral("DATE"), QStringLiteral("TRBONS.BON_DATE"), kDate, QStringLiteral("BON_DATE")),
         exprCell(QStringLiteral("NUM"), QStringLiteral("TRBONS.N_FACT"), {}, QStringLiteral("N_FACT")),
         exprCell(QStringLiteral("MODE"), QStringLiteral("TRBONS.MODE_REG"), {}, QStringLiteral("MODE_REG")),
         exprCell(QStringLiteral("CHQ"), QStringLiteral("TRBONS.N_CHEQUE"), {}, QStringLiteral("N_CHEQUE")),
         amountCell(QStringLiteral("HT"), QStringLiteral("TRBONS.MONT_HT"), QStringLiteral("MONT_HT")),
         amountCell(QStringLiteral("TVA"), QStringLiteral("TRBONS.MONT_TVA"), QStringLiteral("MONT_TVA")),
         amountCell(QStringLiteral("TTC"), QStringLiteral("TRBONS.MONT_TTC"), QStringLiteral("MONT_TTC")),
         amountCell(QStringLiteral("TIMBRE"), QStringLiteral("TRBONS.TIMBRE"), QStringLiteral("TIMBRE"))})};
    // The number of rows stands in the date column with its word beside it in the number column,
    // and the sums fall under their own columns. They are report expressions, evaluated over the
    // in-memory rows and not over the shared dataset.
    Line footer = listLine(
        QStringLiteral("Total"),
        {exprCell(QStringLiteral("DATE"), QStringLiteral("COUNT"), {}, QStringLiteral("NB")),
         textCell(QStringLiteral("NUM"), QStringLiteral("Factures")),
         textCell(QStringLiteral("CHQ"), QStringLiteral("TOTAL :"), true),
         amountCell(QStringLiteral("HT"), QStringLiteral("SUM(TRBONS.MONT_HT)"), QStringLiteral("T_MONT_HT")),
         amountCell(QStringLiteral("TVA"), QStringLiteral("SUM(TRBONS.MONT_TVA)"), QStringLiteral("T_MONT_TVA")),
         amountCell(QStringLiteral("TTC"), QStringLiteral("SUM(TRBONS.MONT_TTC)"), QStringLiteral("T_MONT_TTC")),
         amountCell(QStringLiteral("TIMBRE"), QStringLiteral("SUM(TRBONS.TIMBRE)"), QStringLiteral("T_TIMBRE"))});
    footer.frame = true;
    rows.footer = {footer};
    s.blocks = {rows};
    s.detail = {listLine(QStringLiteral("Vide"), {}, 1)};
    build(QuickRep1, s);
    setPeriod(QuickRep1, from, to);
    // Follows build(), which creates the items it switches off.
    hidePageNumbers(QuickRep1);
}

// ---- Detailed statement ----

TEFiche1::TEFiche1(gc::core::TData1 &data) : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")) { }

// Prints two tables on one report: the settlements from TRBONS with running sums, then the article
// lines from ART_TR. As in the turnover statement, the dates serve only for setPeriod() and both
// datasets are taken as the caller left them.
void TEFiche1::open(const QDate &from, const QDate &to)
{
    rows_ = std::make_unique<MemoryData>(
        QStringLiteral("TRBONS"),
        QStringList {QStringLiteral("BON_DATE"), QStringLiteral("N_FACT"), QStringLiteral("MODE_REG"),
                     QStringLiteral("N_CHEQUE"), QStringLiteral("MONT_TTC"), QStringLiteral("MONT_P"),
                     QStringLiteral("MONT_FACT"), QStringLiteral("SUM_P"), QStringLiteral("SUM_FACT"),
                     QStringLiteral("SOLDES"), QStringLiteral("AV")});
    gc::db::Dataset &st = data.TRBONS;
    const gc::core::SalesPrivacy privacy = gc::core::SalesPrivacy::of(data);
    // Running sums over the listed rows only. Payments of 100, 0 and 50 give 100, 100 and 150 in
    // SUM_P, and invoices of 300, 200 and 0 give 300, 500 and 500 in SUM_FACT. SOLDES is copied
    // from the shared row instead, so for a private user it need not equal the difference of the
    // two sums.
    Money paid, invoiced;
    for (int i = 0; i < st.recordCount(); ++i) {
        if (!listed(privacy, st, i))
            continue;
        auto at = [&](const char *f) { return rowValue(st, i, f); };
        paid += at(tbl::Bons::MontP).toMoney();
        invoiced += at("MONT_FACT").toMoney();
        rows_->addRow({{QStringLiteral("BON_DATE"), at(tbl::Bons::BonDate)},
                       {QStringLiteral("N_FACT"), at("N_FACT")},
                       {QStringLiteral("MODE_REG"), at("MODE_REG")},
                       {QStringLiteral("N_CHEQUE"), at(tbl::Bons::NCheque)},
                       {QStringLiteral("MONT_TTC"), at("MONT_TTC")},
                       {QStringLiteral("MONT_P"), at(tbl::Bons::MontP)},
                       {QStringLiteral("MONT_FACT"), at("MONT_FACT")},
                       {QStringLiteral("SUM_P"), paid},
                       {QStringLiteral("SUM_FACT"), invoiced},
                       {QStringLiteral("SOLDES"), at("SOLDES")},
                       {QStringLiteral("AV"), at(tbl::Bons::Av)}});
    }
    addRows(*rows_);
    lines_ = std::make_unique<MemoryData>(
        QStringLiteral("ART_TR"),
        QStringList {QStringLiteral("BON_DATE"), QStringLiteral("BON_NUM"), QStringLiteral("DESIGN"),
                     QStringLiteral("QUANTITE"), QStringLiteral("PRIX"), QStringLiteral("AV"),
                     QStringLiteral("Mont_TTC_A"), QStringLiteral("Mont_TTC_V"), QStringLiteral("REGLE")});
    gc::db::Dataset &art = data.ART_TR;
    // With ART_TR closed, the set is still created and registered, just without rows, so the
    // expressions of the second block keep a data set to refer to.
    if (art.active()) {
        // The number of the last line printed, so that each new document starts under a rule.
        Value kept = Value(std::int64_t(0));
        for (int i = 0; i < art.recordCount(); ++i) {
            // Skipped before `kept` is updated, so each number is compared with the last line
            // actually printed. If a hidden document stands between two lines of number 12, the
            // second line gets no rule of its own.
            if (!listed(privacy, art, i))
                continue;
            auto at = [&](const char *f) { return rowValue(art, i, f); };
            const Value num = at(tbl::Bons::BonNum);
            // Each line's amounts to the cent, as printed: the totals under them add what is shown.
            auto cents = [&](const char *f) {
                // Null stays null rather than becoming zero. Two lines of 10.005 are stored as
                // 10.01 each and total 20.02, where adding the unrounded amounts would give 20.01
                // under two printed figures of 10.01.
                const Value x = at(f);
                return x.isNull() ? x : Value(x.toMoney().roundedHalfUp(2));
            };
            // REGLE compares the numbers as text: lines of documents 12, 12 and 15 get 1, 0 and 1.
            // This relies on ART_TR keeping the lines of a document together, since a number that
            // came back later would start under a new rule.
            lines_->addRow({{QStringLiteral("BON_DATE"), at(tbl::Bons::BonDate)},
                            {QStringLiteral("BON_NUM"), num},
                            {QStringLiteral("DESIGN"), at("DESIGN")},
                            {QStringLiteral("QUANTITE"), at("QUANTITE")},
                            {QStringLiteral("PRIX"), at(tbl::BonsLig::Prix)},
                            {QStringLiteral("AV"), at(tbl::Bons::Av)},
                            {QStringLiteral("Mont_TTC_A"), cents("Mont_TTC_A")},
                            {QStringLiteral("Mont_TTC_V"), cents("Mont_TTC_V")},
                            {QStringLiteral("REGLE"), num.toString() != kept.toString() ? 1 : 0}});
            kept = num;
        }
    }
    addRows(*lines_);

    ListSpec s;
    s.headerEveryPage = true;
    s.title = QStringLiteral("Etat Détaillé des réglements");
    s.columnHeader = false;
    // Four amount columns and the stamp duty on a portrait page: the lines at 8 points, each amount
    // whole. The cheque number is printed once, as the text it is.
    s.points = 8;
    std::vector<Column> settlements {{QStringLiteral("DATE"), QStringLiteral("date_reg"), 0, 60},
                                     {QStringLiteral("FACT"), QStringLiteral("Fact"), 0, 46},
                                     {QStringLiteral("MODE"), QStringLiteral("M-Reg"), 0, 56},
                                     {QStringLiteral("CHQ"), QStringLiteral("N_CHEQUE"), 0, 70},
                                     {QStringLiteral("MONT"), QStringLiteral("Mont_Fact"), 0, kAmountWidth8},
                                     {QStringLiteral("PAYE"), QStringLiteral("Mont_p"), 0, kAmountWidth8},
                                     {QStringLiteral("SPAYE"), QStringLiteral("Some Payé"), 0, kAmountWidth8},
                                     {QStringLiteral("SFACT"), QStringLiteral("Some Fact"), 0, kAmountWidth8},
                                     {QStringLiteral("SOLDE"), QStringLiteral("Solde"), 0, kAmountWidth8}};
    // The L_ prefix keeps these keys apart from the settlement columns, as both sets end up in the
    // same list of the spec and cells find their column by key.
    std::vector<Column> articles {{QStringLiteral("L_DATE"), QStringLiteral("date_fact"), 0, 60},
                                  {QStringLiteral("L_FACT"), QStringLiteral("Fact"), 0, 46},
                                  {QStringLiteral("L_DESIGN"), QStringLiteral("Designation"), 0, 200},
                                  {QStringLiteral("L_QTE"), QStringLiteral("quantite"), 0, 66},
                                  {QStringLiteral("L_PRIX"), QStringLiteral("prix"), 0, 80},
                                  {QStringLiteral("L_ACH"), QStringLiteral("Achats"), 0, kAmountWidth8},
                                  {QStringLiteral("L_VEN"), QStringLiteral("Ventes"), 0, kAmountWidth8}};
    // Each table is laid out separately so that both start from the left of the page. Merging
    // first and laying out once would treat them as a single row of sixteen columns.
    flowColumns(settlements);
    flowColumns(articles);
    s.columns = settlements;
    s.columns.insert(s.columns.end(), articles.begin(), articles.end());
    s.headerLines = {listLine(QStringLiteral("Societe"),
                              {placed(0, 70, QStringLiteral("Societé :")),
                               placed(72, 400, tiersText(data, tbl::Tiers::Societe), QStringLiteral("SOCIETE"), true)}),
                     listLine(QStringLiteral("Adresse"),
                              {placed(0, 70, QStringLiteral("Adresse :")),
                               placed(72, 400, tiersText(data, tbl::Tiers::Adresse), QStringLiteral("ADRESSE"))})};
    Block regs;
    regs.name = QStringLiteral("QRSubDetail2");
    regs.data = QStringLiteral("TRBONS");
    regs.shadeCreditNotes = true;
    regs.heading = {
        listLine(QStringLiteral("TitreReglements"),
                 {placed(0, 300, QStringLiteral("Liste des Reglements"), QStringLiteral("LISTE_REGS"), true)}, 20),
        headerLine(QStringLiteral("EnteteReglements"), settlements, QStringLiteral("H_"))};
    regs.rows = {listLine(
        QStringLiteral("Ligne"),
        {exprCell(QStringLiteral("DATE"), QStringLiteral("TRBONS.BON_DATE"), kDate, QStringLiteral("BON_DATE")),
         exprCell(QStringLiteral("FACT"), QStringLiteral("TRBONS.N_FACT"), {}, QStringLiteral("N_FACT")),
         exprCell(QStringLiteral("MODE"), QStringLiteral("TRBONS.MODE_REG"), {}, QStringLiteral("MODE_REG")),
         exprCell(QStringLiteral("CHQ"), QStringLiteral("TRBONS.N_CHEQUE"), {}, QStringLiteral("N_CHEQUE")),
         amountCell(QStringLiteral("MONT"), QStringLiteral("TRBONS.MONT_TTC"), QStringLiteral("MONT_TTC")),
         amountCell(QStringLiteral("PAYE"), QStringLiteral("TRBONS.MONT_P"), QStringLiteral("MONT_P")),
         amountCell(QStringLiteral("SPAYE"), QStringLiteral("TRBONS.SUM_P"), QStringLiteral("SUM_P")),
         amountCell(QStringLiteral("SFACT"), QStringLiteral("TRBONS.SUM_FACT"), QStringLiteral("SUM_FACT")),
         amountCell(QStringLiteral("SOLDE"), QStringLiteral("TRBONS.SOLDES"), QStringLiteral("SOLDES"))})};
    // The closing balance is the one held on the party's own record, not a sum of the printed
    // rows, so it remains the balance of the account even when a private user sees only part of
    // the entries. Without a current party, it is left blank.
    Cell balance = textCell(QStringLiteral("SOLDE"),
                            data.TIERS.active() && !data.TIERS.isEmpty()
                                ? data.TIERS.fieldByName(QStringLiteral("SOLDES")).value().toMoney().format(kAmountWide)
                                : QString());
    balance.mask = kAmountWide;
    balance.name = QStringLiteral("T_SOLDES");
    balance.bold = true;
    // The total under SFACT sums MONT_FACT, not the running column above it, whose values are
    // already cumulative. For rows running 300, 500, 500 it gives 500, the same as the last line,
    // where summing the column would give 1300.
    Line regsTotal = listLine(
        QStringLiteral("TotalReglements"),
        {textCell(QStringLiteral("CHQ"), QStringLiteral("TOTAL :"), true),
         amountCell(QStringLiteral("MONT"), QStringLiteral("SUM(TRBONS.MONT_TTC)"), QStringLiteral("T_MONT_TTC")),
         amountCell(QStringLiteral("PAYE"), QStringLiteral("SUM(TRBONS.MONT_P)"), QStringLiteral("T_MONT_P")),
         amountCell(QStringLiteral("SFACT"), QStringLiteral("SUM(TRBONS.MONT_FACT)"), QStringLiteral("T_MONT_FACT")),
         balance});
    regsTotal.frame = true;
    // The title of the article table is printed as the last footer line of the settlements, so it
    // follows their total directly. Removing or reordering the first block would take that title
    // with it.
    regs.footer = {regsTotal, listLine(QStringLiteral("TitreArticles"),
                                       {placed(0, 300, QStringLiteral("Liste détailée par articles"),
                                               QStringLiteral("LISTE_ARTS"), true)},
                                       24)};

    // The item names of this block carry an L_ prefix too, because it prints fields such as
    // BON_DATE and DESIGN next to a block that already has a BON_DATE item.
    Block arts;
    arts.name = QStringLiteral("QRSubDetail3");
    arts.data = QStringLiteral("ART_TR");
    arts.shadeCreditNotes = true;
    arts.heading = {headerLine(QStringLiteral("EnteteArticles"), articles, QStringLiteral("H_"))};
    arts.rows = {listLine(
        QStringLiteral("Ligne"),
        {exprCell(QStringLiteral("L_DATE"), QStringLiteral("ART_TR.BON_DATE"), kDate, QStringLiteral("L_BON_DATE")),
         exprCell(QStringLiteral("L_FACT"), QStringLiteral("ART_TR.BON_NUM"), {}, QStringLiteral("L_BON_NUM")),
         exprCell(QStringLiteral("L_DESIGN"), QStringLiteral("ART_TR.DESIGN"), {}, QStringLiteral("L_DESIGN")),
         exprCell(QStringLiteral("L_QTE"), QStringLiteral("ART_TR.QUANTITE"), QStringLiteral("###,###,##0.##"),
                  QStringLiteral("L_QUANTITE")),
         amountCell(QStringLiteral("L_PRIX"), QStringLiteral("ART_TR.PRIX"), QStringLiteral("L_PRIX")),
         amountCell(QStringLiteral("L_ACH"), QStringLiteral("ART_TR.Mont_TTC_A"), QStringLiteral("L_MONT_TTC_A")),
         amountCell(QStringLiteral("L_VEN"), QStringLiteral("ART_TR.Mont_TTC_V"), QStringLiteral("L_MONT_TTC_V"))})};
    // These add the amounts already rounded line by line, purchases and sales apart, so each total
    // can be checked by hand from the printed figures.
    arts.footer = {listLine(
        QStringLiteral("TotalArticles"),
        {amountCell(QStringLiteral("L_ACH"), QStringLiteral("SUM(ART_TR.Mont_TTC_A)"), QStringLiteral("T_MONT_TTC_A")),
         amountCell(QStringLiteral("L_VEN"), QStringLiteral("SUM(ART_TR.Mont_TTC_V)"),
                    QStringLiteral("T_MONT_TTC_V"))})};
    s.blocks = {regs, arts};
    s.detail = {listLine(QStringLiteral("Vide"), {}, 1)};
    build(QuickRep1, s);
    setPeriod(QuickRep1, from, to);

    // A rule above the first line of each document.
    if (gc::report::Band *band = QuickRep1.band(QStringLiteral("QRSubDetail3"))) {
        auto &rule = band->add<gc::report::Shape>(QStringLiteral("Regle"), gc::report::Shape::HorizontalLine);
        // The article columns were laid out before they were copied into the spec, so the local
        // list still gives the right edge of the table.
        rule.setGeometry(0, 0, articles.back().left + articles.back().width, 1);
        MemoryData *l = lines_.get();
        auto previous = band->beforePrint;
        // Runs the earlier handler first and then sets the rule for the line being printed, both
        // on and off, as one shape serves all the lines.
        band->beforePrint = [l, previous, &rule](gc::report::Band &b, bool &print) {
            if (previous)
                previous(b, print);
            rule.enabled = l->value(QStringLiteral("REGLE")).toInt() == 1;
        };
    }
}

// ---- What the list of third parties previews ----

bool previewPreparedStatement(gc::core::TData1 &data, const QString &className, const QDate &from, const QDate &to,
                              const QDate &today)
{
    gc::db::Dataset &tiers = data.TIERS;
    // Every statement is about the current third party, so without one nothing is opened or shown
    // and the caller gets false.
    if (!tiers.active() || tiers.isEmpty())
        return false;
    const std::int64_t party = tiers.fieldByName(tbl::Tiers::TiereId).asInteger();
    const gc::core::PartyRole tr =
        gc::core::fromCode<gc::core::PartyRole>(tiers.fieldByName(tbl::Tiers::Tr).asInteger());
    // Opened only when closed, and with no parameters set here: the party and the period must
    // already be on the dataset, and an open one keeps its present rows unless a branch below
    // refreshes it.
    if (!data.TRBONS.active())
        data.TRBONS.open();
    if (className == QLatin1String("TRegs1")) {
        data.TRBONS.refresh(); // the unpaid parts were just brought up to date
        // The form is local to the branch and owns the rows its report reads, so it has to be
        // shown here, before the end of the block destroys both.
        TRegs1 form(data);
        form.open(party, tr, from, to, today);
        showReport(form.QuickRep1);
    } else if (className == QLatin1String("TRegsCLFR1")) {
        // Refreshed for the same reason as in the branch above: this statement also prints and
        // totals unpaid parts, which rows read earlier would show out of date.
        data.TRBONS.refresh();
        TRegsCLFR1 form(data);
        form.open(party, tr, from, to, today);
        showReport(form.QuickRep1);
    } else if (className == QLatin1String("TEtatTR1")) {
        // This statement shows no unpaid parts, so the rows already loaded are used without
        // another read. The same holds for TEFiche1 below.
        TEtatTR1 form(data);
        form.open(from, to);
        showReport(form.QuickRep1);
    } else if (className == QLatin1String("TEFiche1")) {
        TEFiche1 form(data);
        form.open(from, to);
        showReport(form.QuickRep1);
    } else {
        // An unknown name is refused without showing a report, though TRBONS may have been opened
        // by then. The result true means that a statement was built and handed to showReport(),
        // and says nothing of whether it had rows.
        return false;
    }
    return true;
}

} // namespace gc::reports
