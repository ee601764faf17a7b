// What an entry screen shows before "Valider" is what is stored and printed after: for each kind
// of entry screen, a document of three lines (2.5 and 2 × 1,000.36 with VAT, one 840.64) is given
// a line discount, a document discount and a change of payment mode to cash; every amount its
// header boxes and its line grid show is then read, the document kept, read back from the
// database, and compared; each line's amount with taxes is also the one its printed form gives.
// Then documents of a random folder, entered on their screens with every discount, VAT rates
// mixed and amounts of up to thirteen digits: shown, stored, and as the test counts them.

#include "core/rules/vatshares.h"
#include "documents/counter/tdeta_tab1.h"
#include "documents/delivery_notes/tblv1.h"
#include "documents/orders/tbcm1.h"
#include "documents/purchases/tachats1.h"
#include "documents/quotes/tprofs1.h"
#include "documents/sales/tventes1.h"
#include "documents/transfers/tannexe1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/documents/entrytest.h"
#include "tests/support/randomfolder.h"

#include <QRegularExpression>

#include <map>
#include <memory>

using namespace gc::test;
using namespace gc::documents;

namespace {

// The screen of each kind of entry. A production note shows no price, discount or payment of
// its own (its product's price is its components' cost): its own tests hold it.
std::unique_ptr<EntryScreen> screenOf(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Sale: return std::make_unique<TVENTES1>();
    case EntryKind::Purchase: return std::make_unique<TACHATS1>();
    case EntryKind::Annex: return std::make_unique<TANNEXE1>();
    case EntryKind::DeliveryNote: return std::make_unique<TBLV1>();
    case EntryKind::Counter: return std::make_unique<TDETA_TAB1>();
    case EntryKind::Order: return std::make_unique<TBCM1>();
    case EntryKind::Quote: return std::make_unique<TPROFS1>();
    case EntryKind::Production: return nullptr;
    }
    return nullptr;
}

bool sideDocument(EntryKind k)
{
    return k == EntryKind::DeliveryNote || k == EntryKind::Order || k == EntryKind::Quote;
}

class ScreenEqualsStore : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        setSociete(QStringLiteral("TIMBRE=1, ANNEE=2026"));
        addParty(5, 2);
        addParty(6, 1);
        addParty(7, 0);
        for (int a = 1; a <= 3; ++a)
            addArticle(a, {{QStringLiteral("STOCK_INV"), 1000}, {QStringLiteral("PMPA"), money("500")}});
        data->TIERS.refresh();
    }

    // The money fields the screen shows: its header boxes and its line grid's columns.
    static std::pair<QStringList, QStringList> shownAmounts(EntryScreen &s, gc::db::DataSource &header,
                                                            gc::db::DataSource &lines)
    {
        QStringList head, line;
        for (gc::ui::DBEdit *e : s.findChildren<gc::ui::DBEdit *>()) {
            const gc::db::Field *f = e->link().field();
            if (e->link().dataSource() == &header && f && f->dataType() == gc::db::ValueType::Money)
                head << e->link().fieldName();
        }
        for (gc::ui::DataGrid *g : s.findChildren<gc::ui::DataGrid *>()) {
            if (g->dataSource() != &lines)
                continue;
            for (const auto &c : g->columns())
                if (const gc::db::Field *f = c->field(); f && f->dataType() == gc::db::ValueType::Money)
                    line << c->fieldName();
        }
        head.removeDuplicates();
        line.removeDuplicates();
        return {head, line};
    }

    // The values of `names` on the current row, as text.
    static std::map<QString, QString> valuesOf(Dataset &ds, const QStringList &names)
    {
        std::map<QString, QString> out;
        for (const QString &n : names)
            out[n] = ds.fieldByName(n).asMoney().toFixed(2);
        return out;
    }
    // Per line (by LIG_ID), the values of `names`.
    static std::map<std::int64_t, std::map<QString, QString>> linesOf(Dataset &l, const QStringList &names)
    {
        std::map<std::int64_t, std::map<QString, QString>> out;
        for (l.first(); !l.eof(); l.next())
            out[l.fieldByName(QStringLiteral("LIG_ID")).asInteger()] = valuesOf(l, names);
        return out;
    }
};

TEST_F(ScreenEqualsStore, EveryEntryScreenShowsBeforeValiderWhatItStoresAndPrints)
{
    int checked = 0;
    for (int k = int(EntryKind::Sale); k <= int(EntryKind::Production); ++k) {
        const auto kind = EntryKind(k);
        std::unique_ptr<EntryScreen> screen = screenOf(kind);
        if (!screen)
            continue;
        ASSERT_EQ(int(screen->traits().kind), k);
        SCOPED_TRACE(screen->traits().formName);
        const DocumentDatasets sets = datasetsOf(kind);
        Dataset &h = (*data).*sets.header;
        Dataset &l = (*data).*sets.lines;
        if (!h.active())
            h.open();
        if (!l.active())
            l.open();
        const auto [headShown, lineShown] =
            shownAmounts(*screen, (*data).*sets.headerSource, (*data).*sets.linesSource);
        EXPECT_TRUE(headShown.contains(QStringLiteral("MONT_TTC"))) << headShown.join(QLatin1Char(' ')).toStdString();
        gc::hooks::ScriptedPrompts prompts;
        for (int i = 0; i < 8; ++i)
            prompts.answer(gc::hooks::Answer::Yes);

        const int party = kind == EntryKind::Counter                                ? 0
                          : kind == EntryKind::Purchase || kind == EntryKind::Order ? 6
                          : kind == EntryKind::Annex                                ? 7
                                                                                    : 5;
        newDocument(h, 1, party);
        addLine(l, 1, "2.5", "840.64"); // 1,000.36 with VAT
        addLine(l, 2, "2", "840.64");
        addLine(l, 3, "1", "840.64");
        // A line discount.
        ASSERT_TRUE(l.locate(QStringLiteral("ART_ID"), Value(3)));
        l.edit();
        l.fieldByName(QStringLiteral("RMS")).setAsMoney(money("5"));
        ASSERT_TRUE(l.post());
        // The payment mode changed, then cash.
        if (!h.isEditing())
            h.edit();
        h.fieldByName(QStringLiteral("REG_ID")).setAsInteger(3);
        h.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
        // Then a document discount, as each screen takes it: a percent where the document has
        // one, else the amount of "Remise Globale".
        if (kind == EntryKind::DeliveryNote || kind == EntryKind::Quote)
            h.fieldByName(QStringLiteral("ESC")).setAsMoney(money("10"));
        else
            h.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(money("250"));
        // And the discount on the amount with tax where the screen has its box.
        if (headShown.contains(QStringLiteral("ESCTTC")))
            h.fieldByName(QStringLiteral("ESCTTC")).setAsMoney(money("40"));

        // One money format: every amount of the header reads "###,###,###,##0.00".
        static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{2}$"));
        for (gc::ui::DBEdit *e : screen->findChildren<gc::ui::DBEdit *>())
            if (headShown.contains(e->link().fieldName()) && e->link().dataSource() == &((*data).*sets.headerSource)
                && !e->link().field()->isNull())
                EXPECT_TRUE(amount.match(e->text()).hasMatch())
                    << e->objectName().toStdString() << " " << e->text().toStdString();

        const auto headBefore = valuesOf(h, headShown);
        const auto linesBefore = linesOf(l, lineShown);

        // "Valider": the document kept, then read back as stored.
        if (!sideDocument(kind))
            h.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        ASSERT_TRUE(h.post());
        if (sideDocument(kind))
            data->commitSideDocuments();
        h.refreshRecord();
        l.refresh();
        EXPECT_EQ(valuesOf(h, headShown), headBefore);
        EXPECT_EQ(linesOf(l, lineShown), linesBefore);

        // The printed lines: each amount with taxes as the form prints it.
        const auto printed = gc::core::lineTtcShares(
            side, h.fieldByName(QStringLiteral("BON_ID")).value(),
            sideDocument(kind) ? QStringLiteral("OTHERS_LIG") : QStringLiteral("BONS_LIG"), nullptr);
        ASSERT_EQ(printed.size(), 3u);
        for (l.first(); !l.eof(); l.next())
            EXPECT_EQ(l.fieldByName(QStringLiteral("Mont_TTC")).asMoney(),
                      printed.at(l.fieldByName(QStringLiteral("LIG_ID")).asInteger()))
                << l.fieldByName(QStringLiteral("ART_ID")).asInteger();
        ++checked;
    }
    EXPECT_EQ(checked, 7);
}

// A cash sale given its discounts in the order a user types them ("Remise :" percent, then the
// first "Remise Globale", then the second, on the amount with tax): after each one, the stamp,
// the amount paid and "Montant TTC" the screen shows are what "Valider" stores, and the amount
// paid is the whole net.
TEST_F(ScreenEqualsStore, CashSaleShowsItsStoredFiguresAfterEveryDiscount)
{
    struct Case {
        const char *esc, *escom, *escTtc;
    };
    const Case cases[] = {{"0", "0", "10"}, {"2", "100", "50"}, {"0", "250", "0.01"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.esc) + " % / " + c.escom + " / " + c.escTtc);
        TVENTES1 screen;
        Dataset &h = data->VENTES;
        Dataset &l = data->VEN_LIG;
        if (!h.active())
            h.open();
        if (!l.active())
            l.open();
        const QStringList shown = shownAmounts(screen, data->S_VENTES, data->S_VEN_LIG).first;
        for (const char *name : {"TIMBRE", "MONT_P", "MONT_IP", "MONT_TT0", "MONT_TTC", "ESCTTC"})
            ASSERT_TRUE(shown.contains(QLatin1String(name))) << name;
        gc::hooks::ScriptedPrompts prompts;
        for (int i = 0; i < 8; ++i)
            prompts.answer(gc::hooks::Answer::Yes);
        newDocument(h, 1, 5);
        addLine(l, 1, "1", "385.50");
        if (!h.isEditing())
            h.edit();
        h.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2); // "Espèces"
        if (money(c.esc) != gc::Money()) {
            h.fieldByName(QStringLiteral("ESC")).setAsMoney(money(c.esc));
            screen.SUMEdit3Exit();
            if (!h.isEditing())
                h.edit();
        }
        if (money(c.escom) != gc::Money())
            h.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(money(c.escom));
        h.fieldByName(QStringLiteral("ESCTTC")).setAsMoney(money(c.escTtc));

        const auto before = valuesOf(h, shown);
        EXPECT_EQ(before.at(QStringLiteral("MONT_P")), before.at(QStringLiteral("MONT_TTC")));
        EXPECT_EQ(before.at(QStringLiteral("MONT_IP")), QStringLiteral("0.00"));
        EXPECT_EQ(h.fieldByName(QStringLiteral("MONT_TT0")).asMoney() - money(c.escTtc),
                  h.fieldByName(QStringLiteral("MONT_TTC")).asMoney());

        h.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        ASSERT_TRUE(h.post());
        h.refreshRecord();
        EXPECT_EQ(valuesOf(h, shown), before);
    }
}

// Documents of a random folder (tests/support/randomfolder.h) entered on the screen of their
// kind as a user enters them: "Remise :" before the lines, the lines with their rates and
// discounts, then the payment mode, "Remise Globale" and the second "Remise Globale". What the
// header shows before "Valider" is what is stored after, and both are the test's own count.
class GeneratedScreenEqualsStore : public ScreenEqualsStore {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        setSociete(QStringLiteral("TIMBRE=1, ANNEE=2026"));
        seed = gc::test::randomfolder::seedFromEnvironment(kSeed);
        folder = gc::test::randomfolder::generate(seed, gc::test::randomfolder::sizeFromEnvironment(400));
        for (const auto &p : folder.parties)
            addParty(p.id, code(p.role));
        for (const auto &[id, rate] : folder.articleRate)
            addArticle(id, {{QStringLiteral("TVA"), rate},
                            {QStringLiteral("STOCK_INV"), 100000000},
                            {QStringLiteral("PMPA"), money("1")}});
        data->TIERS.refresh();
    }
    static constexpr std::uint64_t kSeed = 60141226;
    std::uint64_t seed = 0;
    gc::test::randomfolder::Folder folder;
};

TEST_F(GeneratedScreenEqualsStore, GeneratedDocumentsShowWhatTheyStoreAndWhatTheyOwe)
{
    namespace rf = gc::test::randomfolder;
    using gc::core::DocKind;
    SCOPED_TRACE(QStringLiteral("GC_RANDOM_FOLDER_SEED=%1").arg(seed).toStdString());
    auto kindOf = [](const rf::Document &d) {
        if (d.table == rf::Document::Table::Others)
            return EntryKind::DeliveryNote;
        switch (d.kind) {
        case DocKind::Purchase: return EntryKind::Purchase;
        case DocKind::Counter: return EntryKind::Counter;
        case DocKind::Annex: return EntryKind::Annex;
        default: return EntryKind::Sale;
        }
    };
    // A sample: the documents with a discount of the header first, a few of each kind.
    std::map<EntryKind, int> taken;
    std::vector<const rf::Document *> sample;
    for (const bool discounted : {true, false})
        for (const rf::Document &d : folder.documents) {
            const bool hasDiscount = d.escom || d.escttc || d.esc || d.escomPct;
            if (d.payment || hasDiscount != discounted || d.lines.size() > 4 || taken[kindOf(d)] >= 4)
                continue;
            ++taken[kindOf(d)];
            sample.push_back(&d);
        }
    ASSERT_GE(sample.size(), 15u);
    std::map<EntryKind, std::unique_ptr<EntryScreen>> screens;
    for (const rf::Document *doc : sample) {
        const rf::Document &d = *doc;
        const EntryKind kind = kindOf(d);
        std::unique_ptr<EntryScreen> &screen = screens[kind];
        if (!screen)
            screen = screenOf(kind);
        SCOPED_TRACE(QStringLiteral("%1, document %2 of the folder, %3 lines")
                         .arg(QString::fromLatin1(screen->traits().formName))
                         .arg(&d - folder.documents.data())
                         .arg(d.lines.size())
                         .toStdString());
        const DocumentDatasets sets = datasetsOf(kind);
        Dataset &h = (*data).*sets.header;
        Dataset &l = (*data).*sets.lines;
        if (!h.active())
            h.open();
        if (!l.active())
            l.open();
        const auto [headShown, lineShown] =
            shownAmounts(*screen, (*data).*sets.headerSource, (*data).*sets.linesSource);
        gc::hooks::ScriptedPrompts prompts;
        for (int i = 0; i < 40; ++i)
            prompts.answer(gc::hooks::Answer::Yes);

        newDocument(h, d.av, d.party);
        if (d.esc) { // "Remise :", given to the lines entered after it
            h.edit();
            h.fieldByName(QStringLiteral("ESC")).setAsMoney(rf::toMoney(d.esc));
            ASSERT_TRUE(h.post());
        }
        for (const rf::Line &line : d.lines) {
            ASSERT_TRUE(l.insert());
            gc::db::Field &q = l.fieldByName(QStringLiteral("QUANTITE"));
            {
                gc::db::HandlerGuard quiet(q.onChange);
                l.fieldByName(QStringLiteral("ART_ID")).setAsInteger(line.article);
                l.fieldByName(QStringLiteral("ST")).setAsInteger(line.free ? -1 : 0);
                l.fieldByName(QStringLiteral("TVA")).setAsInteger(line.rate);
                l.fieldByName(QStringLiteral("PRIX")).setAsMoney(rf::toMoney(line.price));
                q.setAsMoney(rf::toMoney(line.qty));
                if (quiet.saved())
                    quiet.saved()(q);
            }
            if (!d.esc && line.rms)
                l.fieldByName(QStringLiteral("RMS")).setAsMoney(rf::toMoney(line.rms));
            if (l.isEditing()) {
                ASSERT_TRUE(l.post());
            }
        }
        if (!h.isEditing())
            h.edit();
        h.fieldByName(QStringLiteral("REG_ID")).setAsInteger(code(d.mode));
        if (d.escomPct)
            h.fieldByName(QStringLiteral("ESC")).setAsMoney(rf::toMoney(d.escomPct));
        if (d.escom)
            h.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(rf::toMoney(d.escom));
        if (d.escttc)
            h.fieldByName(QStringLiteral("ESCTTC")).setAsMoney(rf::toMoney(d.escttc));

        const auto headBefore = valuesOf(h, headShown);
        const rf::Figures &e = d.expected;
        // What the header shows is the test's count.
        std::map<QString, QString> counted = {{QStringLiteral("MONT_HT_BRUT"), rf::formatCents(e.brut)},
                                              {QStringLiteral("MONT_TTC"), rf::formatCents(e.due())}};
        if (kind != EntryKind::DeliveryNote) {
            counted[QStringLiteral("TIMBRE")] = rf::formatCents(e.stamp);
            counted[QStringLiteral("MONT_P")] = rf::formatCents(e.paid);
        }
        for (const auto &[name, value] : counted) {
            if (headBefore.count(name))
                EXPECT_EQ(headBefore.at(name), QString(value).remove(QLatin1Char(',')))
                    << name.toStdString() << " shown";
        }

        if (kind != EntryKind::DeliveryNote)
            h.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        ASSERT_TRUE(h.post());
        if (kind == EntryKind::DeliveryNote)
            data->commitSideDocuments();
        h.refreshRecord();
        l.refresh();
        EXPECT_EQ(valuesOf(h, headShown), headBefore);
    }
}

} // namespace
