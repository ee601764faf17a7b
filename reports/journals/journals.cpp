/*
 * Prepares the data and page layouts of three printed journals drawn from the BONS table: the
 * documents of one kind over a period, the documents and payments with what remains owed, and a
 * region's sales with their margin. A query selects the rows, a calculation attached by onRows
 * fills in the amounts and mode name of each row, and a ListSpec then describes the columns, lines
 * and totals handed to the report builder. The layouts reach the data through "Dataset.FIELD"
 * strings, so a dataset or field renamed in a query must be renamed in the cells too. TJour1 needs
 * its documents open before bind, which walks them to compute the totals.
 */
#include "reports/journals/journals.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/dueamount.h"
#include "core/schema/columns.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"

#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace gc::reports {

namespace {
// A party's name is printed whole: too long for its column, it goes on to a second line (the
// row grows with it) rather than being cut, so that names sharing a long start stay apart.
Cell wrapped(Cell c)
{
    c.wrap = true;
    return c;
}
} // namespace

using gc::db::Dataset;
using gc::db::FieldKind;
using gc::db::ValueType;

namespace {
// "04 Factures TOTAL GENERAL :": the number of documents ends short of its column and "Factures"
// starts just after it, a space from each of its neighbours.
constexpr int kCountWidth = 54;

// Printed on the same line as the document count, which is set at kCountWidth = 54; the caption is
// placed from 60, so the two do not touch. Widening the count past 60 would run it into the word.
Cell documentsCaption() { return placed(60, 56, QStringLiteral("Factures"), QStringLiteral("FACTURES")); }

// The fields a dataset's row calculation reads and writes, looked up by name once per opening
// of the dataset rather than on every row of a year's documents. Opening again looks them up
// again: a field is only sure to outlive the opening it was found in.
class RowFields {
public:
    // Keeps the pointers, not copies of the text, so the names have to be string literals or
    // constants that outlive this object.
    explicit RowFields(std::vector<const char *> names) : names_(std::move(names)) { }

    // The field named at `i` in the list given at construction.
    gc::db::Field &at(Dataset &d, int i)
    {
        // An empty list means "not looked up since the last opening": the first access then finds
        // all the names in one go, in the order given, so that `i` means the same in both lists.
        // One name the dataset lacks therefore affects the first access to any field, not just its
        // own.
        if (fields_.empty())
            for (const char *n : names_)
                fields_.push_back(&d.fieldByName(QString::fromLatin1(n)));
        // The index is not checked; callers use an enum written in the same order as the names.
        return *fields_[size_t(i)];
    }
    gc::Money m(Dataset &d, int i) { return at(d, i).asMoney(); }
    void setM(Dataset &d, int i, gc::Money v) { at(d, i).setAsMoney(v); }
    // Run before each opening, through the hook onRows sets. Without it the next rows would use
    // fields of the former opening and mode names read back then.
    void forget()
    {
        fields_.clear();
        modes_.reset();
    }

    // The name of payment mode `id` (empty for no or an unknown mode), from the modes as the
    // data's own transaction reads them, read once per opening: the journals print it beside each
    // document without joining the modes to every row of five years.
    QString modeName(Dataset &d, const gc::db::Value &id)
    {
        // The optional tells "not read yet" from "read, but there are no modes". The map is
        // created before the connection is tested, so with no connection, or an empty MODE_REG,
        // every name stays empty and the read is not tried again on each row.
        if (!modes_) {
            modes_.emplace();
            if (gc::db::Connection *c = d.connection()) {
                gc::db::Statement s(*c, d.transaction());
                s.setSql(QStringLiteral("SELECT %1, %2 FROM MODE_REG")
                             .arg(QLatin1String(tbl::ModeReg::RegId), QLatin1String(tbl::ModeReg::Libelet)));
                s.open();
                while (s.fetch())
                    modes_->try_emplace(s.value(0).toInt(), s.value(1).toString());
            }
        }
        // Tested before the conversion to int, so that a missing mode is not looked up under
        // whatever number a null converts to.
        if (id.isNull())
            return {};
        const auto it = modes_->find(id.toInt());
        return it == modes_->end() ? QString() : it->second;
    }

private:
    std::vector<const char *> names_;
    std::vector<gc::db::Field *> fields_;
    std::optional<std::map<int, QString>> modes_;
};

// Attaches `calc` as the row calculation of `ds`, its fields `names` looked up once per opening.
void onRows(Dataset &ds, std::vector<const char *> names, std::function<void(Dataset &, RowFields &)> calc)
{
    // The calculation holds the shared pointer and the opening hook only a weak one, so the
    // looked-up fields live as long as the calculation that uses them. If onRows is called again
    // on the same dataset, the old calculation goes with its fields, and the older hook finds
    // nothing to forget and just passes the call on.
    auto fields = std::make_shared<RowFields>(std::move(names));
    // A hook set earlier on the dataset still runs, after the fields have been forgotten.
    // Assigning beforeOpen without keeping it would silently drop it.
    auto previous = ds.beforeOpen.function();
    ds.beforeOpen = [weak = std::weak_ptr<RowFields>(fields), previous](Dataset &d) {
        if (auto f = weak.lock())
            f->forget();
        if (previous)
            previous(d);
    };
    ds.onCalcFields = [fields, calc = std::move(calc)](Dataset &d) { calc(d, *fields); };
    // Each calculation reads its row and what the opening fixed (the modes' names).
    ds.setCalcOncePerRow(true);
}

} // namespace

// ---- TJour1 / TJour21 ----

Dataset &TJour1::openDocuments(const QString &name, const JournalRows &r)
{
    // Counter sales without a party print the name typed on the sale.
    const QString societe = r.tp == gc::core::DocKind::Counter
                                ? QStringLiteral("CASE WHEN COALESCE(B.TIERE_ID, 0) < 1 THEN B.BCM ELSE T.SOCIETE END")
                                : QStringLiteral("T.SOCIETE");
    // The columns the journals print or compute from, not the hundred of a document: the
    // read of five years' documents costs by the column. What only selects the rows (kind, state,
    // delivery, invoice, user, party) stays in the condition; the mode's name comes from one read of
    // the modes (`RowFields::modeName`), not from a join to every document.
    QString sql = QStringLiteral("SELECT B.BON_ID, B.AV, B.BON_NUM, B.FACT_NUM, B.BON_DATE, B.REG_ID, "
                                 "B.MONT_HT_BRUT, B.MONT_REMISE, B.MONT_ESCOM, "
                                 "B.MONT_TVA, B.TIMBRE, B.ESCTTC, %1 AS SOCIETE FROM BONS B "
                                 "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID "
                                 "WHERE B.TP=:TP AND B.RG=0 AND B.BON_DATE>=:JDT1 AND B.BON_DATE<=:JDT2")
                      .arg(societe);
    // `invoiced` wins over `liv`, which is then not looked at; a `liv` other than 1 or 2 selects
    // on neither. The two delivery conditions are not exact opposites: a LIVRED that is neither 0
    // nor 1 satisfies both, and in SQL a null satisfies neither.
    if (r.invoiced)
        sql += QStringLiteral(" AND B.FACTURED=1");
    else if (r.liv == 1)
        sql += QStringLiteral(" AND B.LIVRED<>0");
    else if (r.liv == 2)
        sql += QStringLiteral(" AND B.LIVRED<>1");
    // Has to be added while the text is still in its WHERE clause, before ORDER BY, and uses the
    // alias B of BONS. It goes with `r.privacy.bind(ds)` below, which supplies the values this
    // condition may ask for.
    sql += r.privacy.andCondition(QStringLiteral("B"));
    // Rows without a payment mode (opening balances) are no sales of the period: the journal
    // neither lists nor totals them.
    sql += QStringLiteral(" AND B.REG_ID<>0 ORDER BY B.BON_DATE, B.BON_NUM"); // 0: PaymentMode::Balance

    Dataset &ds = query(name, sql);
    // These fields are not in the SELECT. They have to be declared before the opening, because the
    // row calculation looks up its output fields together with its input fields on the first row.
    for (const char *f : {"REMISE", "MONT_HT", "MONT_TVA2", "MONT_TTC"})
        ds.addField(QString::fromLatin1(f), FieldKind::Calculated, ValueType::Money).setDisplayFormat(kAmountWide);
    ds.addField(QStringLiteral("MODE_REG"), FieldKind::Calculated, ValueType::String, 30);
    const bool counter = r.tp == gc::core::DocKind::Counter;
    // The amounts as the documents' screens compute them, and the mode's name.
    enum { Remise, Escom, Brut, Tva, Timbre, EscTtc, RemiseOut, Ht, Tva2, Ttc, Mode, Reg };
    // The names stand in the order of the enum above: MONT_REMISE is Remise (0), REMISE is
    // RemiseOut (6), REG_ID is Reg (11). A field added to one list must take the same place in the
    // other, or amounts would be read from and written to the wrong columns.
    onRows(ds,
           {tbl::Bons::MontRemise, tbl::Bons::MontEscom, tbl::Bons::MontHtBrut, tbl::Bons::MontTva, tbl::Bons::Timbre,
            tbl::Bons::Escttc, "REMISE", "MONT_HT", "MONT_TVA2", "MONT_TTC", "MODE_REG", tbl::Bons::RegId},
           [counter](Dataset &d, RowFields &f) {
               const gc::Money remise = f.m(d, Remise), escom = f.m(d, Escom), brut = f.m(d, Brut);
               // Both deductions come off here, whatever the REMISE column shows: with
               // MONT_HT_BRUT 1000, MONT_REMISE 100 and MONT_ESCOM 50, MONT_HT is 850.
               const gc::Money ht = brut - remise - escom;
               // The VAT is prorated from the amount after MONT_REMISE alone, with MONT_ESCOM
               // passed apart: 900 and 50 in the same example, not 850.
               const gc::Money tva2 = gc::core::proratedVat(f.m(d, Tva), brut - remise, escom);
               // The counter journal shows MONT_REMISE alone (100 in the example), the others both
               // deductions (150). Brut minus REMISE therefore gives MONT_HT on a counter line
               // only when MONT_ESCOM is zero.
               f.setM(d, RemiseOut, counter ? remise : remise + escom);
               f.setM(d, Ht, ht);
               f.setM(d, Tva2, tva2);
               // Stamp duty is added and ESCTTC taken off after the VAT. With MONT_HT 850, a
               // prorated VAT of 161.50, a stamp of 10 and ESCTTC 5, the line shows 1016.50.
               f.setM(d, Ttc, ht + tva2 + f.m(d, Timbre) - f.m(d, EscTtc));
               f.at(d, Mode).setAsString(f.modeName(d, f.at(d, Reg).value()));
           });
    ds.setParam(QStringLiteral("TP"), code(r.tp));
    ds.setParam(QStringLiteral("JDT1"), r.from);
    ds.setParam(QStringLiteral("JDT2"), r.to);
    r.privacy.bind(ds);
    // The rows are gone through more than once: computeTotals walks them to the end and returns to
    // the first before the lines are printed.
    ds.setFetchAll(true);
    ds.open();
    return ds;
}

// `wide` is fixed for the life of the form. It decides the landscape layout with its two extra
// amount columns, or the portrait one with the document count and the sum of discounts.
TJour1::TJour1(gc::core::TData1 &data, bool wide)
    : ReportForm(data), QuickRep1(QStringLiteral("QuickRep1")), wide_(wide)
{ }

namespace {
// Read in step with kLineFields: the line field at position i is summed into the total at position
// i, so both lists need the same length and order. Stamp duty is the one that changes name, TIMBRE
// on the lines and TMB in the totals.
const char *const kTotalFields[] = {"MONT_HT_BRUT", "REMISE", "MONT_HT", "MONT_TVA2", "TMB", "MONT_TTC"};
const char *const kLineFields[] = {tbl::Bons::MontHtBrut, "REMISE",          "MONT_HT",
                                   "MONT_TVA2",           tbl::Bons::Timbre, "MONT_TTC"};
} // namespace

// Walks the open documents once and builds two small in-memory tables: "Query1", with one row for
// each payment mode that occurs, and "Query2", with the single overall row. They are sums of the
// calculated line fields, so the totals agree with the lines above them. With no document, Query1
// stays empty and Query2 still has its one row. Each call replaces the tables of the one before.
void TJour1::computeTotals(Dataset &documents)
{
    constexpr int n = int(std::size(kTotalFields));
    QStringList amounts;
    for (const char *f : kTotalFields)
        amounts << QString::fromLatin1(f);
    // Per payment mode in the order of the modes, then overall, each line counted as printed.
    std::map<int, std::pair<QString, std::array<gc::Money, n>>> byMode;
    std::array<gc::Money, n> all {};
    // Looked up after the opening and used only during this walk, since a field is not sure to
    // outlive the opening it was found in.
    gc::db::Field &reg = documents.fieldByName(tbl::Bons::RegId);
    gc::db::Field &mode = documents.fieldByName(QStringLiteral("MODE_REG"));
    std::vector<gc::db::Field *> fields;
    for (const char *f : kLineFields)
        fields.push_back(&documents.fieldByName(QString::fromLatin1(f)));
    for (documents.first(); !documents.eof(); documents.next()) {
        // Creates the mode's entry, with its sums at their initial value, the first time the mode
        // is met. Both names are references into the map, so the additions below go straight into
        // it.
        auto &[name, sums] = byMode[reg.value().toInt()];
        name = mode.asString();
        for (int i = 0; i < n; ++i) {
            const gc::Money v = fields[i]->asMoney();
            // Each amount is added twice, to its mode and to the overall line. Lines of 100 and 50
            // in mode 1 and 30 in mode 2 give mode totals of 150 and 30, and 180 overall.
            sums[i] += v;
            all[i] += v;
        }
    }
    // The walk ended past the last row; this puts the dataset back on its first document for the
    // printing of the lines.
    documents.first();
    modes_ = std::make_unique<gc::report::MemoryData>(
        QStringLiteral("Query1"), QStringList {QStringLiteral("REG_ID"), QStringLiteral("LIBELET")} + amounts);
    // The map is ordered by REG_ID, so the modes print in that order and not in the order in which
    // the documents brought them.
    for (const auto &[id, row] : byMode) {
        std::vector<gc::report::FieldValue> values {{QStringLiteral("REG_ID"), gc::db::Value(id)},
                                                    {QStringLiteral("LIBELET"), gc::db::Value(row.first)}};
        for (int i = 0; i < n; ++i)
            values.push_back({amounts[i], row.second[i]});
        modes_->addRow(values);
    }
    grand_ = std::make_unique<gc::report::MemoryData>(QStringLiteral("Query2"), amounts);
    std::vector<gc::report::FieldValue> values;
    for (int i = 0; i < n; ++i)
        values.push_back({amounts[i], all[i]});
    grand_->addRow(values);
    // No block steps through Query2: the grand total's cells read its current row, so it has to
    // stand on its only row.
    grand_->first();
    addRows(*modes_);
    addRows(*grand_);
}

// Gives one overall amount by its name in kTotalFields, thus "TMB" and not "TIMBRE" for stamp
// duty. The result is null for another name, or before computeTotals has run.
gc::db::Value TJour1::total(const QString &field) const
{
    if (!grand_ || !grand_->hasField(field))
        return {};
    grand_->first();
    return grand_->value(field);
}

// Adds the amount cells of a document line or of a mode's total line, so that both fall under the
// same columns. `data` is the dataset the expressions read; the stamp field is passed in because
// it is TIMBRE in the documents and TMB in Query1. `names` follows the order of `columns` below,
// not the order on the page.
void TJour1::addAmountCells(std::vector<Cell> &cells, const QString &data, const QString &stampField,
                            const std::array<const char *, 6> &names) const
{
    const char *const columns[] = {"HT", "TVA", "TIMBRE", "TTC", "BRUT", "REMISE"};
    const QString fields[] = {QStringLiteral("MONT_HT"),  QStringLiteral("MONT_TVA2"), stampField,
                              QStringLiteral("MONT_TTC"), tbl::Bons::MontHtBrut,       QStringLiteral("REMISE")};
    // BRUT and REMISE come last in the arrays so that the portrait page, which has no such
    // columns, can stop after the first four. The last two entries of `names` are then unused.
    for (int i = 0; i < (wide_ ? 6 : 4); ++i)
        cells.push_back(exprCell(QString::fromLatin1(columns[i]), data + QLatin1Char('.') + fields[i], kAmount,
                                 QString::fromLatin1(names[i])));
}

// Lays out the journal for documents that are already open. The name of the dataset becomes the
// prefix of each line expression, and `numberField` chooses which of its numbers is printed under
// "Fact", for example BON_NUM or FACT_NUM. The totals are computed first because the blocks below
// refer to their tables.
void TJour1::bind(Dataset &documents, const QString &numberField)
{
    const QString ds = documents.name();
    dataOf(documents);
    computeTotals(documents);

    ListSpec spec;
    spec.title = QStringLiteral("JOURNAL");
    spec.orientation = wide_ ? gc::report::Orientation::Landscape : gc::report::Orientation::Portrait;
    if (wide_) {
        // Positions are given by hand here, each column starting 2 units after the end of the one
        // before: DATE takes 0 to 70 and FACT starts at 72, TIMBRE takes 866 to 946 and TTC starts
        // at 948. Widening one column means moving those to its right.
        spec.columns = {{QStringLiteral("DATE"), QStringLiteral("DATE"), 0, 70},
                        {QStringLiteral("FACT"), QStringLiteral("Fact"), 72, 50},
                        {QStringLiteral("SOCIETE"), QStringLiteral("SOCIETE"), 124, 216, 0, true},
                        {QStringLiteral("MODE"), QStringLiteral("Mode_Reg"), 342, 66},
                        {QStringLiteral("BRUT"), QStringLiteral("Mont_HT"), 410, kAmountWidth},
                        {QStringLiteral("REMISE"), QStringLiteral("Mont_HT"), 524, kAmountWidth},
                        {QStringLiteral("HT"), QStringLiteral("Mont_HT"), 638, kAmountWidth},
                        {QStringLiteral("TVA"), QStringLiteral("Mont_TVA"), 752, kAmountWidth},
                        {QStringLiteral("TIMBRE"), QStringLiteral("Timbre"), 866, 80},
                        {QStringLiteral("TTC"), QStringLiteral("Mont_TTC"), 948, kAmountWidth}};
    } else {
        // Four amounts on a portrait page: the lines at 9 points leave the name its room.
        spec.points = 9;
        spec.columns = {{QStringLiteral("DATE"), QStringLiteral("DATE"), 0, 66},
                        {QStringLiteral("FACT"), QStringLiteral("Fact"), 0, 48},
                        {QStringLiteral("SOCIETE"), QStringLiteral("SOCIETE"), 0, 155, 0, true},
                        {QStringLiteral("MODE"), QStringLiteral("Mode_Reg"), 0, 60},
                        {QStringLiteral("HT"), QStringLiteral("Mont_HT"), 0, kAmountWidth9},
                        {QStringLiteral("TVA"), QStringLiteral("Mont_TVA"), 0, kAmountWidth9},
                        {QStringLiteral("TIMBRE"), QStringLiteral("Timbre"), 0, 76},
                        {QStringLiteral("TTC"), QStringLiteral("Mont_TTC"), 0, kAmountWidth9}};
        // The portrait columns are written with a left of 0; this call places them one after the
        // other from their widths, so a width can change without touching the rest.
        flowColumns(spec.columns);
    }
    auto f = [&ds](const char *field) -> QString { return ds + QLatin1Char('.') + QLatin1String(field); };

    Block lines;
    lines.name = QStringLiteral("QRSubDetail1");
    lines.data = ds;
    // Depends on the dataset's name: documents opened under a name other than ACHATS or VENTES
    // print without this shading.
    lines.shadeCreditNotes = ds == QLatin1String("ACHATS") || ds == QLatin1String("VENTES");
    Line row;
    row.name = QStringLiteral("Ligne");
    row.cells = {exprCell(QStringLiteral("DATE"), f(tbl::Bons::BonDate), kDate, QStringLiteral("Q1")),
                 exprCell(QStringLiteral("FACT"), ds + QLatin1Char('.') + numberField, QString(), QStringLiteral("Q2")),
                 wrapped(exprCell(QStringLiteral("SOCIETE"), f("SOCIETE"), QString(), QStringLiteral("Q3"))),
                 exprCell(QStringLiteral("MODE"), f("MODE_REG"), QString(), QStringLiteral("Q8"))};
    addAmountCells(row.cells, ds, tbl::Bons::Timbre, {"Q4", "Q5", "Q7", "Q6", "Q9", "Q10"});
    lines.rows = {row};
    // The block is copied into the spec, so its rows must be complete by now; a later change to
    // `lines` would not be printed. The same holds for the blocks that follow.
    spec.blocks.push_back(lines);

    Block modes;
    modes.name = QStringLiteral("QRSubDetail2");
    // Must match the name computeTotals gives its in-memory table, as must "Query2" in the grand
    // total below.
    modes.data = QStringLiteral("Query1");
    Line mode;
    mode.name = QStringLiteral("TotalMode");
    mode.cells = {
        textCell(QStringLiteral("FACT"), QStringLiteral("Total"), true),
        exprCell(QStringLiteral("SOCIETE"), QStringLiteral("Query1.LIBELET"), QString(), QStringLiteral("LIBELET"))};
    addAmountCells(mode.cells, QStringLiteral("Query1"), QStringLiteral("TMB"),
                   {"M_HT", "M_TVA", "M_TMB", "M_TTC", "M_BRUT", "M_REMISE"});
    modes.rows = {mode};
    spec.blocks.push_back(modes);

    Line grand;
    grand.name = QStringLiteral("TotalGeneral");
    grand.color = QColor(211, 211, 211);
    if (!wide_) {
        Cell count = exprCell(QStringLiteral("DATE"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB"));
        // Ties the count to the block of document lines, so that the rows of the mode totals are
        // not what it counts.
        count.over = QStringLiteral("QRSubDetail1");
        count.width = kCountWidth; // a gap before "Factures"
        grand.cells.push_back(count);
        grand.cells.push_back(documentsCaption());
    }
    grand.cells.push_back(textCell(QStringLiteral("SOCIETE"), QStringLiteral("TOTAL GENERAL :"), true));
    grand.cells.push_back(
        exprCell(QStringLiteral("HT"), QStringLiteral("Query2.MONT_HT"), kAmount, QStringLiteral("G_HT")));
    grand.cells.push_back(
        exprCell(QStringLiteral("TVA"), QStringLiteral("Query2.MONT_TVA2"), kAmount, QStringLiteral("G_TVA")));
    grand.cells.push_back(
        exprCell(QStringLiteral("TIMBRE"), QStringLiteral("Query2.TMB"), kAmount, QStringLiteral("G_TMB")));
    grand.cells.push_back(
        exprCell(QStringLiteral("TTC"), QStringLiteral("Query2.MONT_TTC"), kAmount, QStringLiteral("G_TTC")));
    if (wide_) {
        grand.cells.push_back(
            exprCell(QStringLiteral("BRUT"), QStringLiteral("Query2.MONT_HT_BRUT"), kAmount, QStringLiteral("G_BRUT")));
        grand.cells.push_back(
            exprCell(QStringLiteral("REMISE"), QStringLiteral("Query2.REMISE"), kAmount, QStringLiteral("G_REMISE")));
    }
    spec.detail = {grand};

    if (!wide_) {
        Line rms;
        rms.name = QStringLiteral("Remises");
        // Summed from the two stored columns rather than from REMISE, which leaves MONT_ESCOM out
        // on counter sales. A counter document with 100 and 50 adds 150 here.
        Cell sum = exprCell(QStringLiteral("TTC"),
                            QStringLiteral("SUM(%1.%2 + %1.%3)")
                                .arg(ds, QLatin1String(tbl::Bons::MontRemise), QLatin1String(tbl::Bons::MontEscom)),
                            kAmount, QStringLiteral("rms"));
        sum.over = QStringLiteral("QRSubDetail1");
        rms.cells = {textCell(QStringLiteral("TVA"), QStringLiteral("Somme des remises :"), true), sum};
        rms.cells.front().width = 150;
        spec.closing = {rms};
    }
    fitColumns(spec);
    // Done after fitColumns, so that the caption follows the final place of its column. Index 5 is
    // TVA in the portrait list (DATE, FACT, SOCIETE, MODE, HT, TVA), so inserting a column before
    // it means changing the index. The caption is 150 wide, hence the start 65 to the left of the
    // column.
    if (!wide_)
        spec.closing.front().cells.front().left = spec.columns[5].left - 65; // under the VAT column
    build(QuickRep1, spec);
}

} // namespace gc::reports

namespace gc::reports {

namespace {
// Makes a cell whose COUNT or SUM runs over the rows of the block named `over`.
Cell named(const QString &col, const QString &e, const QString &mask, const QString &name, const QString &over = {})
{
    Cell c = exprCell(col, e, mask, name);
    c.over = over;
    return c;
}
// The totals per payment mode of the documents of kind :TP: `columns` (each followed by ", "),
// their sum with VAT and stamp duty named `ttc`, for the documents `where` says after the kind.
QString paymentModeTotalsSql(const QString &columns, const char *ttc, const QString &where)
{
    // `where` is glued on after a finished condition, so further conditions in it have to open
    // with AND. The join keeps only modes that have a matching document: a mode without any gives
    // no row, and a document whose REG_ID is not in MODE_REG counts in no total.
    return QStringLiteral("select M.REG_ID, M.LIBELET, ") + columns
           + QStringLiteral("sum(%1) as ").arg(gc::core::dueSql(QStringLiteral("B."))) + QLatin1String(ttc)
           + QStringLiteral(" from MODE_REG M, BONS B Where (M.REG_ID=B.REG_ID) AND B.TP=:TP ") + where;
}
} // namespace

// ---- TJourR1 ----

TJourR1::TJourR1(gc::core::TData1 &data)
    : ReportForm(data),
      Query1(query(
          QStringLiteral("Query1"),
          // The columns the journal prints, computes from or filters on (see runPayments); the
          // opening balances (REG_ID 0, PaymentMode::Balance) left out.
          QStringLiteral(
              "select B.BON_ID, B.TP, B.AV, B.RG, B.BON_NUM, B.BON_DATE, B.HEURE, B.TIERE_ID, B.REG_ID, "
              "B.LIVRED, B.MONT_HT_BRUT, B.MONT_REMISE, B.MONT_ESCOM, B.MONT_TVA, B.TIMBRE, B.ESCTTC, "
              "B.MONT_P, B.N_CHEQUE, T.Societe from BONS B INNER JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID Where B.TP=:TP "
              "AND (B.BON_DATE>=:dt1) And (B.BON_DATE<=:dt2) AND B.REG_ID<>0%1 ORDER BY B.BON_DATE, B.HEURE, B.TP")
              .arg(gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("B"))))),
      IBCQuery1(
          query(QStringLiteral("IBCQuery1"),
                paymentModeTotalsSql(
                    QStringLiteral(
                        "sum(B.Mont_ht_brut) as Mont_ht_brut, sum(B.Mont_remise+B.Mont_ESCOM) as REMISE, "
                        "sum(B.Mont_ht_brut-B.Mont_remise-B.Mont_ESCOM) as MONT_HT, sum(B.mont_tva) as MONT_TVA, "
                        "sum(B.mont_p) as MONT_P, Sum(B.MONT_ESCOM) as MONT_ESCOM, Sum(B.MONT_REMISE) as MONT_REMISE, "
                        "Sum(B.MONT_HT_BRUT) as MONT_HT_BRUT, sum(B.timbre) as tmb, "
                        "sum(B.ESCTTC) as ESCTTC, sum(%1) as VAT, sum(%2) as DUE, ")
                        .arg(gc::core::proratedVatSql(QStringLiteral("B.")), gc::core::dueSql(QStringLiteral("B."))),
                    "sttc",
                    QStringLiteral("AND (B.BON_DATE>=:dt1) And (B.BON_DATE<=:dt2) AND B.REG_ID<>0")
                        + gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("B"))))),
      QuickRep1(QStringLiteral("QuickRep1"))
{
    // Both queries carry the privacy condition in their text, so both need its values. The kind
    // and the dates (:TP, :dt1, :dt2) are not set here and remain to be given before the opening.
    for (Dataset *q : {&Query1, &IBCQuery1})
        gc::core::SalesPrivacy::of(data).bind(*q);
    // Text rather than the document's own number, because payment rows show "--" in this column.
    Query1.addField(QStringLiteral("N_FACT"), FieldKind::Calculated, ValueType::String, 20);
    Query1.addField(QStringLiteral("MODE_REG"), FieldKind::Calculated, ValueType::String, 30);
    for (const char *f : {"MONT_HT", "MONT_TTC", "MONT_IP"})
        Query1.addField(QString::fromLatin1(f), FieldKind::Calculated, ValueType::Money);
    // Same order as the names given to onRows just below; the two lists must change together.
    enum { Rg, NFact, BonNum, Remise, Escom, Brut, Tva, Timbre, EscTtc, Paid, Ht, Ttc, Ip, Mode, Reg };
    onRows(Query1,
           {tbl::Bons::Rg, "N_FACT", tbl::Bons::BonNum, tbl::Bons::MontRemise, tbl::Bons::MontEscom,
            tbl::Bons::MontHtBrut, tbl::Bons::MontTva, tbl::Bons::Timbre, tbl::Bons::Escttc, tbl::Bons::MontP,
            "MONT_HT", "MONT_TTC", "MONT_IP", "MODE_REG", tbl::Bons::RegId},
           [](Dataset &d, RowFields &f) {
               // Query1 does not filter on RG, so payments (RG = 1) can stand among the documents.
               // They have no document number to show.
               const bool payment = f.at(d, Rg).value().toInt() == 1;
               f.at(d, NFact).setAsString(payment ? QStringLiteral("--") : f.at(d, BonNum).asString());
               // The amount of the document as its screen and the sales journal give it, stamp duty
               // included: what its payments settle, so that a document paid in full owes nothing.
               const gc::Money remise = f.m(d, Remise), escom = f.m(d, Escom), brut = f.m(d, Brut);
               const gc::Money ht = brut - remise - escom;
               const gc::Money ttc =
                   gc::core::dueAmount(brut, remise, escom, f.m(d, Tva), f.m(d, EscTtc), f.m(d, Timbre));
               f.setM(d, Ht, ht);
               f.setM(d, Ttc, ttc);
               // A row that has no amount of its own, such as a bare payment, leaves nothing owed
               // instead of a negative sum: a payment of 500 gives 0, not -500. A document of
               // 1016.50 with 1000 paid on it gives 16.50.
               f.setM(d, Ip, ttc.isZero() ? gc::Money() : ttc - f.m(d, Paid));
               f.at(d, Mode).setAsString(f.modeName(d, f.at(d, Reg).value()));
           });
    for (const char *f : {"MONT_TVA2", "MONT_TTC", "MONT_IP"})
        IBCQuery1.addField(QString::fromLatin1(f), FieldKind::Calculated, ValueType::Money);
    // A mode's total adds its documents' own figures, as its lines print them.
    enum { Vat, Due, ModePaid, ModeVat, ModeTtc, ModeIp };
    onRows(IBCQuery1, {"VAT", "DUE", "MONT_P", "MONT_TVA2", "MONT_TTC", "MONT_IP"}, [](Dataset &d, RowFields &f) {
        // VAT and DUE arrive already summed by the SQL from each document's own figure; they are
        // only copied to the field names the report uses. Prorating again from the mode's summed
        // columns could give another result than the lines.
        f.setM(d, ModeVat, f.m(d, Vat));
        f.setM(d, ModeTtc, f.m(d, Due));
        // Unlike the lines, this has no test for a zero amount, so bare payments lower the
        // remainder of their mode. The mode's line in build does not print this figure.
        f.setM(d, ModeIp, f.m(d, Due) - f.m(d, ModePaid));
    });
}

// Describes the journal from Query1 for the lines and IBCQuery1 for the totals by mode. Neither is
// opened here.
void TJourR1::build()
{
    dataOf(Query1);
    dataOf(IBCQuery1);
    ListSpec spec;
    // Three amounts and the cheque on a portrait page: the lines at 9 points leave the name its room.
    spec.points = 9;
    spec.columns = {{QStringLiteral("DATE"), QStringLiteral("DATE"), 0, 66},
                    {QStringLiteral("NUM"), QStringLiteral("N°Fact"), 0, 48},
                    {QStringLiteral("SOC"), QStringLiteral("SOCIETE"), 0, 151, 0, true},
                    {QStringLiteral("FACT"), QStringLiteral("Mont_Fact"), 0, kAmountWidth9},
                    {QStringLiteral("MODE"), QStringLiteral("Mode_Reg"), 0, 60},
                    {QStringLiteral("P"), QStringLiteral("Mont_P"), 0, kAmountWidth9},
                    {QStringLiteral("IP"), QStringLiteral("Mont_IP"), 0, kAmountWidth9},
                    {QStringLiteral("CHQ"), QStringLiteral("N_Chèque"), 0, 80}};
    flowColumns(spec.columns);
    Block lines;
    lines.name = QStringLiteral("QRSubDetail1");
    lines.data = QStringLiteral("Query1");
    lines.shadeCreditNotes = true;
    Line row;
    row.name = QStringLiteral("Ligne");
    row.cells = {
        exprCell(QStringLiteral("DATE"), QStringLiteral("Query1.") + tbl::Bons::BonDate, kDate,
                 QStringLiteral("BON_DATE")),
        exprCell(QStringLiteral("NUM"), QStringLiteral("Query1.N_FACT"), QString(), QStringLiteral("N_FACT")),
        wrapped(exprCell(QStringLiteral("SOC"), QStringLiteral("Query1.") + tbl::Tiers::Societe, QString(),
                         QStringLiteral("SOCIETE"))),
        exprCell(QStringLiteral("FACT"), QStringLiteral("Query1.MONT_TTC"), kAmount, QStringLiteral("MONT_TTC")),
        exprCell(QStringLiteral("MODE"), QStringLiteral("Query1.MODE_REG"), QString(), QStringLiteral("MODE_REG")),
        exprCell(QStringLiteral("P"), QStringLiteral("Query1.") + tbl::Bons::MontP, kAmount, QStringLiteral("MONT_P")),
        exprCell(QStringLiteral("IP"), QStringLiteral("Query1.MONT_IP"), kAmount, QStringLiteral("MONT_IP")),
        exprCell(QStringLiteral("CHQ"), QStringLiteral("Query1.") + tbl::Bons::NCheque, QString(),
                 QStringLiteral("N_CHEQUE"))};
    lines.rows = {row};
    spec.blocks.push_back(lines);
    Block modes;
    modes.name = QStringLiteral("QRSubDetail2");
    modes.data = QStringLiteral("IBCQuery1");
    Line mode;
    mode.name = QStringLiteral("TotalMode");
    mode.color = QColor(255, 255, 225);
    mode.cells = {
        textCell(QStringLiteral("NUM"), QStringLiteral("Total"), true),
        exprCell(QStringLiteral("SOC"), QStringLiteral("IBCQuery1.") + tbl::ModeReg::Libelet, QString(),
                 QStringLiteral("LIBELET")),
        exprCell(QStringLiteral("FACT"), QStringLiteral("IBCQuery1.MONT_TTC"), kAmount, QStringLiteral("M_TTC")),
        exprCell(QStringLiteral("P"), QStringLiteral("IBCQuery1.MONT_P"), kAmount, QStringLiteral("M_P"))};
    modes.rows = {mode};
    spec.blocks.push_back(modes);
    Line grand;
    grand.name = QStringLiteral("TotalGeneral");
    grand.color = QColor(211, 211, 211);
    const QString over = QStringLiteral("QRSubDetail1");
    Cell count = named(QStringLiteral("DATE"), QStringLiteral("COUNT"), kCount, QStringLiteral("NB"), over);
    count.width = kCountWidth; // a gap before "Factures"
    // The overall amounts are summed from the lines, not from the mode totals. The remainder is a
    // sum of line remainders, so it need not equal the other two subtracted: a document of 1000
    // with 200 paid on it and a separate payment of 500 give 1000, 700 and 800.
    grand.cells = {
        count,
        documentsCaption(),
        textCell(QStringLiteral("SOC"), QStringLiteral("TOTAL GENERAL :"), true),
        named(QStringLiteral("FACT"), QStringLiteral("SUM(Query1.MONT_TTC)"), kAmount, QStringLiteral("G_TTC"), over),
        named(QStringLiteral("P"), QStringLiteral("SUM(Query1.") + tbl::Bons::MontP + QLatin1Char(')'), kAmount,
              QStringLiteral("G_P"), over),
        named(QStringLiteral("IP"), QStringLiteral("SUM(Query1.MONT_IP)"), kAmount, QStringLiteral("G_IP"), over)};
    spec.closing = {grand};
    fitColumns(spec);
    // The class name is needed: the build() of this class hides the inherited one that takes a
    // report and a spec.
    ReportForm::build(QuickRep1, spec);
}

// ---- TJourG1 ----

TJourG1::TJourG1(gc::core::TData1 &data)
    : ReportForm(data),
      VENTES(query(
          QStringLiteral("VENTES"),
          QStringLiteral("SELECT B.*, T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TR, "
                         "T.TECHEANCE, T.REGION FROM BONS B LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID "
                         "WHERE T.REGION=:REG_ID AND B.TP=2 AND B.RG=0 AND B.BON_DATE>=:JDT1 AND B.BON_DATE<=:JDT2%1 "
                         "ORDER BY B.BON_DATE, B.BON_NUM")
              .arg(gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("B"))))),
      REGIONS(query(QStringLiteral("REGIONS"),
                    paymentModeTotalsSql(
                        QStringLiteral("sum(B.Mont_ht_brut-B.Mont_remise-B.Mont_ESCOM) as SHT, "
                                       "sum(%1) as STVA, sum(B.timbre) as TMB, ")
                            .arg(gc::core::proratedVatSql(QStringLiteral("B."))),
                        "STTC",
                        QStringLiteral("AND B.RG=0 AND (B.BON_DATE>=:dt1) And (B.BON_DATE<=:dt2) AND B.REG_ID<>0 "
                                       "AND B.LIVRED<>0%1 Group By M.REG_ID, M.LIBELET")
                            .arg(gc::core::SalesPrivacy::of(data).andCondition(QStringLiteral("B")))))),
      QuickRep1(QStringLiteral("QuickRep1"))
{
    for (Dataset *q : {&VENTES, &REGIONS})
        gc::core::SalesPrivacy::of(data).bind(*q);
    VENTES.addField(QStringLiteral("MODE_REG"), FieldKind::Calculated, ValueType::String, 30);
    for (const char *f : {"REMISE", "MONT_HT", "MONT_TVA2", "MONT_TTC", "BENIFICE", "MONT_IP"})
        VENTES.addField(QString::fromLatin1(f), FieldKind::Calculated, ValueType::Money);
    // Same order as the names passed to onRows: eight fields read, six amounts written, then the
    // mode's name and its id.
    enum { Remise, Escom, Brut, Tva, Timbre, EscTtc, Bought, Paid, RemiseOut, Ht, Tva2, Ttc, Margin, Ip, Mode, Reg };
    onRows(VENTES,
           {tbl::Bons::MontRemise, tbl::Bons::MontEscom, tbl::Bons::MontHtBrut, tbl::Bons::MontTva, tbl::Bons::Timbre,
            tbl::Bons::Escttc, tbl::Bons::MontAch, tbl::Bons::MontP, "REMISE", "MONT_HT", "MONT_TVA2", "MONT_TTC",
            "BENIFICE", "MONT_IP", "MODE_REG", tbl::Bons::RegId},
           [](Dataset &d, RowFields &f) {
               const gc::Money brut = f.m(d, Brut);
               const gc::Money remise = f.m(d, Remise) + f.m(d, Escom);
               const gc::Money ht = brut - remise;
               // `remise` already holds both deductions here, so the VAT's base is worked out
               // again from MONT_REMISE alone. With 1000, 100 and 50, `remise` is 150 and MONT_HT
               // 850, but proratedVat receives 900 and 50.
               const gc::Money tva2 = gc::core::proratedVat(f.m(d, Tva), brut - f.m(d, Remise), f.m(d, Escom));
               const gc::Money ttc = gc::core::dueAmount(brut, f.m(d, Remise), f.m(d, Escom), f.m(d, Tva),
                                                         f.m(d, EscTtc), f.m(d, Timbre));
               f.setM(d, RemiseOut, remise);
               f.setM(d, Ht, ht);
               f.setM(d, Tva2, tva2);
               f.setM(d, Ttc, ttc);
               // The margin leaves out VAT and stamp duty: MONT_HT 850 with MONT_ACH 600 gives
               // 250.
               f.setM(d, Margin, ht - f.m(d, Bought));
               // On a zero amount MONT_IP is left unset, where the payments journal writes a zero.
               if (!ttc.isZero())
                   f.setM(d, Ip, ttc - f.m(d, Paid));
               // VENTES, unlike the other journals' queries, does not leave out REG_ID 0, so a
               // document without a known mode can come through; its mode then prints empty.
               f.at(d, Mode).setAsString(f.modeName(d, f.at(d, Reg).value()));
           });
}

// Opens the sales documents (TP 2, RG 0) of the parties of one region, both end dates included.
// The condition on T.REGION also drops documents without a party, despite the LEFT JOIN, and a
// null `region` matches no row. The filter and parameters have to be set before the opening, as
// they take part in the query.
void TJourG1::openSales(const gc::db::Value &region, const QDate &from, const QDate &to, int liv)
{
    // The region, the period and the delivery choice are all read on the server.
    if (liv == 1)
        VENTES.setSqlFilter(QStringLiteral("B.LIVRED<>0"));
    else if (liv == 2)
        VENTES.setSqlFilter(QStringLiteral("B.LIVRED<>1"));
    VENTES.setParam(QStringLiteral("REG_ID"), region);
    VENTES.setParam(QStringLiteral("JDT1"), from);
    VENTES.setParam(QStringLiteral("JDT2"), to);
    VENTES.setFetchAll(true);
    VENTES.open();
}

void TJourG1::build()
{
    dataOf(VENTES);
    // This is the shared data's list of regions, not this class's own REGIONS, which holds totals
    // per payment mode. It is registered under the name "REGION", the prefix the region line uses
    // below.
    dataOf(data.REGIONS, QStringLiteral("REGION"));
    ListSpec spec;
    // The automatic headings are turned off because the region's name has to print above them; the
    // headings are rebuilt below as an ordinary line.
    spec.columnHeader = false;
    spec.columns = {{QStringLiteral("DATE"), QStringLiteral("DATE"), 0, 70},
                    {QStringLiteral("FACT"), QStringLiteral("Fact"), 72, 50},
                    {QStringLiteral("SOC"), QStringLiteral("SOCIETE"), 124, 230, 0, true},
                    {QStringLiteral("MODE"), QStringLiteral("Mode_Reg"), 356, 90},
                    {QStringLiteral("TTC"), QStringLiteral("Mont Ventes"), 448, 130},
                    {QStringLiteral("MARGE"), QStringLiteral("Marge"), 580, 130}};
    Line region;
    region.name = QStringLiteral("Region");
    region.color = QColor(211, 211, 211);
    region.cells = {exprCell(QStringLiteral("SOC"), QStringLiteral("REGION.") + tbl::Regions::Libelet, QString(),
                             QStringLiteral("LIBELET"))};
    Line heads;
    heads.name = QStringLiteral("Entetes");
    heads.color = QColor(211, 211, 211);
    // Takes the headings from the column list, so that a column added above gets its heading too.
    // It must therefore come after spec.columns is filled.
    for (const Column &c : spec.columns)
        heads.cells.push_back(textCell(c.key, c.header, true));
    spec.headerLines = {region, heads}; // printed once: the region list holds the chosen region only
    Block lines;
    lines.name = QStringLiteral("QRSubDetail1");
    lines.data = QStringLiteral("VENTES");
    Line row;
    row.name = QStringLiteral("Ligne");
    row.cells = {
        exprCell(QStringLiteral("DATE"), QStringLiteral("VENTES.") + tbl::Bons::BonDate, kDate,
                 QStringLiteral("BON_DATE")),
        exprCell(QStringLiteral("FACT"), QStringLiteral("VENTES.") + tbl::Bons::BonNum, QString(),
                 QStringLiteral("BON_NUM")),
        wrapped(exprCell(QStringLiteral("SOC"), QStringLiteral("VENTES.") + tbl::Tiers::Societe, QString(),
                         QStringLiteral("SOCIETE"))),
        exprCell(QStringLiteral("MODE"), QStringLiteral("VENTES.MODE_REG"), QString(), QStringLiteral("MODE_REG")),
        exprCell(QStringLiteral("TTC"), QStringLiteral("VENTES.MONT_TTC"), kAmount, QStringLiteral("MONT_TTC")),
        exprCell(QStringLiteral("MARGE"), QStringLiteral("VENTES.BENIFICE"), kAmount, QStringLiteral("BENIFICE"))};
    lines.rows = {row};
    spec.blocks.push_back(lines);
    Line total;
    total.name = QStringLiteral("Total");
    total.frame = true;
    // Both totals run over the block of sales lines, referred to by its name, and so add up the
    // amounts and margins calculated for each row.
    total.cells = {textCell(QStringLiteral("SOC"), QStringLiteral("TOTAL"), true),
                   named(QStringLiteral("TTC"), QStringLiteral("SUM(VENTES.MONT_TTC)"), kAmount,
                         QStringLiteral("T_TTC"), lines.name),
                   named(QStringLiteral("MARGE"), QStringLiteral("SUM(VENTES.BENIFICE)"), kAmount,
                         QStringLiteral("T_MARGE"), lines.name)};
    spec.closing = {total};
    fitColumns(spec);
    ReportForm::build(QuickRep1, spec);
}

} // namespace gc::reports
