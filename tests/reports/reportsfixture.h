#pragma once
// A folder with a fiscal year 2026, a few parties, and documents written straight into BONS
// (the stored rules left aside, so that every amount is the one the test gives); the report
// drivers run with their dialogs answered in code and their pages kept instead of shown.

#include "core/amountwords.h"
#include "core/codes.h"
#include "core/data2.h"
#include "reports/base/drivers.h"
#include "reports/base/listreport.h"
#include "reports/base/trpt1.h"
#include "tests/core/rules/documentrulestest.h"
#include "tests/platform/ui/widgettest.h"

#include "platform/report/page.h"

#include <QDir>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace gc::test {

using gc::core::DocKind;
using gc::core::DocSign;
using gc::core::PartyRole;
using gc::core::UserType;
using gc::reports::ReportContext;

struct Doc {
    DocKind tp = DocKind::Sale;
    const char *date = "2026-02-01";
    int num = 1;
    int party = 5;
    int reg = 2;
    const char *brut = "0";
    const char *remise = "0";
    const char *escom = "0";
    const char *tva = "0";
    const char *timbre = "0";
    const char *paid = "0";
    int rg = 0;
    DocSign av = DocSign::Ordinary;
    int livred = 0;
    int factured = 0;
    int factNum = 0;
    const char *ach = "0";
};

// Documents the reports' tests seed alike; a test that needs one of them a little different
// takes a copy with `changed`.
// A cash sale on 3 February with its stamp, delivered and invoiced n°1.
inline constexpr Doc kCashSale {.date = "2026-02-03",
                                .num = 1,
                                .party = 5,
                                .reg = 2,
                                .brut = "1000",
                                .tva = "190",
                                .timbre = "12",
                                .paid = "1202",
                                .livred = 1,
                                .factured = 1,
                                .factNum = 1};
// A sale paid by cheque on 10 February, with a discount.
inline constexpr Doc kChequeSale {.date = "2026-02-10",
                                  .num = 2,
                                  .party = 6,
                                  .reg = 3,
                                  .brut = "2000",
                                  .remise = "100",
                                  .tva = "361",
                                  .paid = "2261"};
// A cash credit note on 25 February, delivered.
inline constexpr Doc kCreditNote {.date = "2026-02-25",
                                  .num = 5,
                                  .party = 6,
                                  .reg = 2,
                                  .brut = "-100",
                                  .tva = "-19",
                                  .paid = "-119",
                                  .av = DocSign::CreditNote,
                                  .livred = 1};
// A cash counter sale on 10 February.
inline constexpr Doc kCounterSale {.tp = DocKind::Counter,
                                   .date = "2026-02-10",
                                   .num = 1,
                                   .party = 5,
                                   .reg = 2,
                                   .brut = "50",
                                   .tva = "9.5",
                                   .paid = "59.5",
                                   .ach = "30"};
// A cash purchase on 10 February.
inline constexpr Doc kCashPurchase {.tp = DocKind::Purchase,
                                    .date = "2026-02-10",
                                    .num = 1,
                                    .party = 7,
                                    .reg = 2,
                                    .brut = "100",
                                    .tva = "19",
                                    .paid = "119"};
// A purchase paid by cheque on 6 February.
inline constexpr Doc kChequePurchase {.tp = DocKind::Purchase,
                                      .date = "2026-02-06",
                                      .num = 1,
                                      .party = 7,
                                      .reg = 3,
                                      .brut = "400",
                                      .tva = "76",
                                      .paid = "476"};

// A copy of `d` with `change` made to it.
template <class Change> Doc changed(Doc d, Change change)
{
    change(d);
    return d;
}

class ReportsTest : public DocumentRulesTest {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp();
        DocumentRulesTest::SetUp();
        setSociete(QStringLiteral(
            "ANNEE=2026, NOM='SARL TEST', ACTIVITE='Commerce', RUE='1 rue', VILE='Alger', "
            "RC='RC-1', NIF='NIF-1', ART='ART-1', NIS='NIS-1', PASSE='p1', PASSE2='p2', MARGE1=0, CALC=0"));
        addParty(5, code(PartyRole::Customer));
        addParty(6, code(PartyRole::Customer));
        addParty(7, code(PartyRole::Supplier));
        exec(QStringLiteral(
            "UPDATE TIERS SET ADRESSE='Oran', ACTIVITE='Gros', RC='RC5', NIF='NIF5', ART='A5' WHERE TIERE_ID=5"));
        exec(QStringLiteral("UPDATE TIERS SET ADRESSE='Blida', RC='RC6' WHERE TIERE_ID=6"));
        data->TIERS.refresh();
        rpt1 = std::make_unique<gc::reports::Trpt1>();
        rp21 = std::make_unique<gc::reports::TRp21>();
        gc::reports::periodHost().today = [] { return QDate(2026, 6, 30); };
        ctx.data = data.get();
        ctx.rpt1 = rpt1.get();
        ctx.rp21 = rp21.get();
        ctx.today = [] { return QDate(2026, 6, 30); };
        ctx.exportFolder = [this] { return exports.path(); };
        ctx.openExports = false;
        ctx.userName = [] { return QStringLiteral("ADMIN"); };
        ctx.askPassword = [this]() -> std::optional<QString> { return password; };
        auto &out = gc::reports::reportOutput();
        saved = out;
        out.preview = [this](gc::reports::Report &r) {
            pages = r.run(gc::report::PassKind::Preview);
            ++shown;
        };
        out.print = out.preview;
        out.previewComposite = [this](gc::report::CompositeReport &c) {
            pages = c.run(gc::report::PassKind::Preview);
            ++shown;
        };
        out.printComposite = out.previewComposite;
    }
    void TearDown() override
    {
        gc::reports::reportOutput() = saved;
        gc::reports::periodHost() = {};
        rpt1.reset();
        rp21.reset();
        DocumentRulesTest::TearDown();
    }

    // Inserts a document as given, with the stored rules left aside.
    void add(const Doc &d)
    {
        exec(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                "INSERT INTO BONS (BON_ID, TP, AV, RG, BON_NUM, BON_DATE, TIERE_ID, REG_ID, MONT_HT_BRUT, MONT_REMISE, "
                "MONT_ESCOM, MONT_TVA, TIMBRE, MONT_P, LIVRED, FACTURED, FACT_NUM, MONT_ACH, OK, USER_ID) VALUES "
                "(GEN_ID(BONS_BON_ID_GEN, 1), %1, %2, %3, %4, '%5', %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, 1, 1); "
                "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', NULL); END")
                .arg(code(d.tp))
                .arg(code(d.av))
                .arg(d.rg)
                .arg(d.num)
                .arg(QLatin1String(d.date))
                .arg(d.party)
                .arg(d.reg)
                .arg(QLatin1String(d.brut), QLatin1String(d.remise), QLatin1String(d.escom), QLatin1String(d.tva),
                     QLatin1String(d.timbre), QLatin1String(d.paid))
                .arg(d.livred)
                .arg(d.factured)
                .arg(d.factNum ? QString::number(d.factNum) : QStringLiteral("NULL"))
                .arg(QLatin1String(d.ach)));
    }
    void refreshDocuments()
    {
        for (Dataset *ds : {&data->ACHATS, &data->VENTES, &data->DETAILS, &data->ANNEXE})
            ds->refresh();
    }

    // Answers the next showing of the period dialog with these dates and choices (result 1),
    // or cancels it.
    void answerPeriod(const QDate &from, const QDate &to, int liv = 0, int fact = 0, bool vers = false,
                      bool cancel = false)
    {
        QTimer::singleShot(0, rpt1.get(), [=, this] {
            if (cancel) {
                rpt1->BitBtn2->click();
                return;
            }
            rpt1->dt1->setDate(from);
            rpt1->dt2->setDate(to);
            rpt1->LIV->setItemIndex(liv);
            rpt1->FACT->setItemIndex(fact);
            rpt1->VERS->setChecked(vers);
            rpt1->BitBtn1->click();
        });
    }
    void answerRp21(bool cancel = false)
    {
        QTimer::singleShot(0, rp21.get(), [=, this] { (cancel ? rp21->BitBtn2 : rp21->BitBtn1)->click(); });
    }

    // Texts of the item `name` over every band named `band` of the pages, in order.
    QStringList column(const QString &band, const QString &name) const
    {
        QStringList out;
        for (const auto &p : pages)
            for (const auto *b : p.bandsNamed(band))
                if (const auto *i = b->item(name))
                    out << i->text;
        return out;
    }
    QString text(const QString &name) const
    {
        for (const auto &p : pages)
            if (p.hasItem(name))
                return p.text(name);
        return {};
    }
    // How the text printed for the item `name` was drawn (its font, its rectangle), on the first
    // page that shows it; null when it printed nothing.
    const gc::report::DrawOp *drawn(const QString &name) const
    {
        for (const auto &p : pages)
            for (const auto &b : p.bands)
                for (const auto &i : b.items)
                    if (i.name == name)
                        for (const auto &op : p.ops)
                            if (op.kind == gc::report::DrawOp::Text && op.rect == i.rect && op.text == i.text)
                                return &op;
        return nullptr;
    }
    // The width a drawn text takes with its font, in report pixels.
    static double drawnWidth(const gc::report::DrawOp &op) { return QFontMetricsF(op.font).horizontalAdvance(op.text); }
    // The texts of the pages that group thousands with a space ("1 190.00") instead of the
    // program's one way ("1,190.00").
    QStringList spaceGrouped() const
    {
        static const QRegularExpression spaced(QStringLiteral("\\d[ \\x{00A0}]\\d{3}([.,]|\\b)"));
        QStringList out;
        for (const auto &p : pages)
            for (const auto &b : p.bands)
                for (const auto &i : b.items)
                    if ((i.kind == QLatin1String("expr") || i.kind == QLatin1String("data"))
                        && spaced.match(i.text).hasMatch())
                        out << i.name + QStringLiteral(": ") + i.text;
        return out;
    }
    static QString amt(const char *v) { return money(v).format(gc::reports::kAmount); }
    static QString wide(const char *v) { return money(v).format(gc::reports::kAmountWide); }

    std::unique_ptr<gc::reports::Trpt1> rpt1;
    std::unique_ptr<gc::reports::TRp21> rp21;
    ReportContext ctx;
    gc::reports::ReportOutput saved;
    std::vector<gc::report::Page> pages;
    int shown = 0;
    std::optional<QString> password;
    TempDir exports;
};

} // namespace gc::test
