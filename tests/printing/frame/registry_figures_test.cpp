// Every registered form, on letterhead models 1, 3 and 4, over a document of several pages (three
// and more on most forms: 64 lines with their own discounts, a "Remise Globale", a payment discount, the
// stamp duty), read as its reader reads it:
//   - where the pages are numbered, every page is "Page n / N", N the count the PDF really has;
//   - the totals (and the balance) print on the last page only;
//   - every page but the last ends with "Total à Reporter", every page but the first opens with
//     its "Report", each the sum of the line amounts printed so far;
//   - each line amount is its printed quantity times its printed price less its printed discount;
//   - the rows of the totals block, read from top to bottom, add up to its total, and the lines
//     to one of its rows;
//   - no totals row prints an empty or zero amount (a document without discount or stamp too);
//   - nothing prints over anything else.
// The forms come from the registry, not from a list: a new form is checked the day it is
// registered, or stands in the short list of exceptions below with its reason.
#include "core/conversions.h"
#include "core/data2.h"
#include "core/rules/dueamount.h"
#include "printing/frame/documentform.h"
#include "tests/platform/report/layoutcheck.h"
#include "tests/printing/realdocuments.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

using namespace gc::test;
using namespace gc::printing;
using gc::Money;
using gc::report::Page;

namespace {

// The forms the test cannot check in full, what it leaves out and why.
enum Skip { Everything = 0, Carrying = 1, Overprints = 2 };
struct Exception {
    int skips; // Everything, or the checks left out
    const char *reason;
};
const std::map<QString, Exception> &exceptions()
{
    static const std::map<QString, Exception> list = {
        {QStringLiteral("TCAISW1"),
         {Everything, "slip at cost: its lines are costs, its rows the sale's figures (costs: figures_test.cpp)"}},
    };
    return list;
}
bool skips(const QString &form, Skip check)
{
    const auto it = exceptions().find(form);
    return it != exceptions().end() && (it->second.skips == Everything || (it->second.skips & check));
}

// What a totals row does to the amount read so far.
enum class Role { Subtotal, Plus, Minus, Total, Balance };

const std::map<QString, Role> &roles()
{
    static const std::map<QString, Role> r = {
        {QStringLiteral("MONT_HT_BRUT"), Role::Subtotal}, {QStringLiteral("MONT_TTC_LIGNES"), Role::Subtotal},
        {QStringLiteral("LINES_TTC"), Role::Subtotal},    {QStringLiteral("MONT_HT"), Role::Subtotal},
        {QStringLiteral("MONT_HT_NET"), Role::Subtotal},  {QStringLiteral("MONT_TT0"), Role::Subtotal},
        {QStringLiteral("MONT_TTC_HT"), Role::Subtotal},  {QStringLiteral("MONT_TVA2"), Role::Plus},
        {QStringLiteral("MONT_TVA"), Role::Plus},         {QStringLiteral("TIMBRE"), Role::Plus},
        {QStringLiteral("REMISE"), Role::Minus},          {QStringLiteral("MONT_REMISE"), Role::Minus},
        {QStringLiteral("MONT_ESCOM"), Role::Minus},      {QStringLiteral("REMISE_PIED_TTC"), Role::Minus},
        {QStringLiteral("REMISE_TTC"), Role::Minus},      {QStringLiteral("REMISE_TOTALE_TTC"), Role::Minus},
        {QStringLiteral("ESCTTC"), Role::Minus},          {QStringLiteral("MONT_TTC"), Role::Total},
        {QStringLiteral("MONT_NET"), Role::Total},        {QStringLiteral("NET_TTC"), Role::Total},
        {QStringLiteral("OLD_SOLDE"), Role::Balance},     {QStringLiteral("VERS"), Role::Balance},
        {QStringLiteral("SOLDES"), Role::Balance},        {QStringLiteral("FACT"), Role::Balance},
    };
    return r;
}

struct Row {
    QString name, text;
    QRectF rect;
};

// The totals rows a page prints (outside the lines), from top to bottom.
std::vector<Row> totalsRows(const Page &p)
{
    std::vector<Row> out;
    for (const gc::report::BandRecord &b : p.bands) {
        if (b.name == QLatin1String("QRSubDetail2") || b.name == QLatin1String("QRSubDetail3"))
            continue;
        for (const gc::report::ItemRecord &i : b.items)
            if (roles().count(i.name))
                out.push_back({i.name, i.text, i.rect});
    }
    std::sort(out.begin(), out.end(), [](const Row &a, const Row &b) {
        return std::abs(a.rect.top() - b.rect.top()) > 3 ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    return out;
}

// `quantity` x `price` to the cent, half away from zero, the price read with all its printed
// decimals; nullopt when `price` is no printed number.
std::optional<Money> productOf(Money quantity, QString price)
{
    __extension__ typedef __int128 i128;
    price.remove(u',');
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d{1,6}))?$"));
    const QRegularExpressionMatch m = number.match(price.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = m.captured(3);
    i128 pow = 1;
    for (int i = 0; i < fraction.size(); ++i)
        pow *= 10;
    i128 p = i128(m.captured(2).toLongLong()) * pow + (fraction.isEmpty() ? 0 : fraction.toLongLong());
    if (!m.captured(1).isEmpty())
        p = -p;
    const i128 n = i128(quantity.raw()) * p * 100, d = i128(Money::Scale) * pow;
    const i128 c = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
    return Money::fromRaw(static_cast<std::int64_t>(c) * (Money::Scale / 100));
}

class RegistryFigures : public RealDocumentsTest {
protected:
    enum Source { Sale, Counter, Purchase, Production, Delivery, Order, Quote, Transfer, Payment };

    static const std::map<QString, Source> &sources()
    {
        static const std::map<QString, Source> s = {
            {QStringLiteral("VENTES"), Sale},     {QStringLiteral("DETAILS"), Counter},
            {QStringLiteral("ACHATS"), Purchase}, {QStringLiteral("PROD"), Production},
            {QStringLiteral("BLV"), Delivery},    {QStringLiteral("BCM"), Order},
            {QStringLiteral("DEVIS"), Quote},     {QStringLiteral("ANNEXE"), Transfer},
            {QStringLiteral("TR_BONS"), Payment},
        };
        return s;
    }

    void SetUp() override
    {
        RealDocumentsTest::SetUp();
        longestValues();
        exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID) VALUES (8, 1,"
                            " 'FOURNISSEUR GAMMA', 'Zone industrielle Rouiba', 1)"));
        exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID) VALUES (9, 0, 'ANNEXE OUEST',"
                            " 'Oran centre', 1)"));
        data->TIERS.refresh();
        // The quotes under the alternative letterheads read them from the second data module.
        data2 = std::make_unique<gc::core::TData21>(*data);
        alternativeLetterheads(*data2);
    }
    void TearDown() override
    {
        data2.reset(); // before the folder it reads is closed
        RealDocumentsTest::TearDown();
    }
    std::unique_ptr<gc::core::TData21> data2;

    // The 64 lines: the real lines again, a thousand units and a third of one among them; or,
    // for a plain document, three lines without discount.
    static std::vector<Line> lines(bool plain)
    {
        const std::vector<Line> real = realLines();
        std::vector<Line> out;
        for (int i = 0; i < (plain ? 3 : 64); ++i) {
            Line l = real[size_t(i) % real.size()];
            if (i == 50)
                l.quantity = "1000";
            if (i == 51)
                l.quantity = "0.333";
            if (plain)
                l.discount = "0";
            out.push_back(l);
        }
        return out;
    }
    static int key(gc::db::Dataset &ds) { return int(ds.fieldByName(QStringLiteral("BON_ID")).value().toInt()); }
    void only(gc::db::Dataset &header, gc::db::Dataset *lineSet, int id)
    {
        header.setFilter(QStringLiteral("BON_ID=%1").arg(id));
        header.setFiltered(true);
        header.refreshRecord();
        if (lineSet)
            lineSet->refresh();
    }
    // The document's discounts and settlement: in cash (the stamp), a "Remise Globale" and a
    // payment discount; a plain document is on account without either.
    void settle(gc::db::Dataset &header, bool plain, const char *global, const char *payment)
    {
        if (!header.isEditing())
            header.edit();
        const auto set = [&](const char *f, const gc::db::Value &v) {
            if (header.findField(QString::fromLatin1(f)))
                header.fieldByName(QString::fromLatin1(f)).setValue(v);
        };
        set("REG_ID", plain ? 1 : 2);
        if (!plain) {
            set("MONT_ESCOM", money(global));
            set("ESCTTC", money(payment));
        }
        ASSERT_TRUE(header.post());
        header.refreshRecord();
    }

    // The document of `source`, selected as its list or screen does before printing.
    void document(Source source, bool plain)
    {
        const std::vector<Line> l = lines(plain);
        switch (source) {
        case Sale: {
            const int id = saleBeingEntered(l, 1, 5);
            data->VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
            settle(data->VENTES, plain, "500", "25");
            select(id);
            return;
        }
        case Counter: {
            newDocument(data->DETAILS, 1, 0);
            const int id = key(data->DETAILS);
            writeLines(id, 3, 1, l);
            exec(QStringLiteral("UPDATE BONS SET OK=1, REG_ID=:R, MONT_ESCOM=:E, BCM=:N WHERE BON_ID=:B"),
                 {{QStringLiteral("R"), plain ? 1 : 2},
                  {QStringLiteral("E"), money(plain ? "0" : "200")},
                  {QStringLiteral("N"), QStringLiteral("EPICERIE BETA ET FILS - Alimentation générale de Médéa")},
                  {QStringLiteral("B"), id}});
            only(data->DETAILS, &data->DETA_LIG, id);
            return;
        }
        case Purchase:
        case Transfer: {
            gc::db::Dataset &h = source == Purchase ? data->ACHATS : data->ANNEXE;
            newDocument(h, 1, source == Purchase ? 8 : 9);
            const int id = key(h);
            writeLines(id, source == Purchase ? 1 : 4, 1, l);
            h.refreshRecord();
            h.edit();
            h.fieldByName(QStringLiteral("OK")).setAsInteger(1);
            settle(h, plain, "100", "0");
            only(h, source == Purchase ? &data->ACH_LIG : &data->ANX_LIG, id);
            return;
        }
        case Production: {
            newDocument(data->PROD, 1, 0);
            const int id = key(data->PROD);
            for (size_t i = 0; i < l.size(); ++i)
                exec(
                    QStringLiteral(
                        "INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, IN_ART_ID, QUANTITE, PRIX, TVA, RMS)"
                        " VALUES (:B, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), 0, 1, 4, :A, 0, :Q, :P, 19, 0)"),
                    {{QStringLiteral("B"), id},
                     {QStringLiteral("A"), l[i].article},
                     {QStringLiteral("Q"), money(l[i].quantity)},
                     {QStringLiteral("P"), money(l[i].price)}});
            only(data->PROD, &data->PROD_LIG, id);
            return;
        }
        case Delivery:
        case Order:
        case Quote: {
            gc::db::Dataset &h = source == Delivery ? data->BLV : source == Order ? data->BCM : data->DEVIS;
            gc::db::Dataset &ls = source == Delivery ? data->BLV_LIG
                                  : source == Order  ? data->BCM_LIG
                                                     : data->DEVIS_LIG;
            ASSERT_TRUE(h.insert());
            h.fieldByName(QStringLiteral("AV")).setAsInteger(1);
            h.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(source == Order ? 8 : 5);
            ASSERT_TRUE(h.post());
            for (const Line &x : l) {
                addLine(ls, x.article, x.quantity, x.price);
                ls.edit();
                ls.fieldByName(QStringLiteral("TVA")).setAsInteger(x.rate);
                ls.fieldByName(QStringLiteral("RMS")).setAsMoney(money(x.discount));
                ls.post();
            }
            h.refreshRecord();
            settle(h, plain, "500", "0");
            return;
        }
        case Payment: {
            row(2, 1, QDate::currentDate(), "10:00", "0", "0", "12345.67");
            ASSERT_NO_FATAL_FAILURE(showLatestPayment());
            return;
        }
        }
    }

    // The registered names that print the dataset of `source`.
    QStringList formsOf(Source source)
    {
        QStringList out;
        for (const QString &name : documentFormNames()) {
            auto form = createDocumentForm(name, *data);
            if (!form) {
                ADD_FAILURE() << "registered but not made: " << name.toStdString();
                continue;
            }
            const auto it = sources().find(form->spec().documentData);
            if (it != sources().end() && it->second == source)
                out << name;
        }
        return out;
    }

    // Every form of `source` on models 1, 3 and 4 over its long document, then over a plain one
    // (one model: its rows without amounts are what is looked at).
    void checkEveryForm(Source source)
    {
        if (!reporttest::hasTool("pdftotext"))
            GTEST_SKIP() << "pdftotext is not installed";
        data->PrintBalance = true; // the balance block too, where a form has one
        const QStringList names = formsOf(source);
        ASSERT_FALSE(names.isEmpty());
        for (bool plain : {false, true}) {
            document(source, plain);
            if (HasFatalFailure())
                return;
            for (const QString &name : names) {
                if (skips(name, Everything))
                    continue;
                for (int model : plain ? std::vector<int> {1} : std::vector<int> {1, 3, 4}) {
                    SCOPED_TRACE(
                        QStringLiteral("%1 model %2%3").arg(name).arg(model).arg(plain ? " plain" : "").toStdString());
                    setSociete(QStringLiteral("MODEL=%1").arg(model));
                    auto form = createDocumentForm(name, *data);
                    ASSERT_TRUE(form);
                    checkForm(*form, QStringLiteral("registre-%1-%2%3").arg(name).arg(model).arg(plain ? "-0" : ""),
                              plain, !skips(name, Carrying), !skips(name, Overprints));
                }
            }
            if (source == Delivery || source == Order || source == Quote)
                data->rollbackSideDocuments();
        }
    }

    void checkForm(DocumentForm &form, const QString &file, bool plain, bool carrying, bool overprints)
    {
        const QStringList text = pdfPages(form, file);
        const std::vector<Page> &ps = form.QuickRep1().pages();
        ASSERT_FALSE(ps.empty());
        EXPECT_EQ(text.size(), qsizetype(ps.size())) << "PDF pages against laid-out pages";
        const bool roll = form.QuickRep1().page.lengthFitsContent;
        // Pages numbered n / N with N the real count, on the forms that number their pages.
        static const QRegularExpression pageNo(QStringLiteral("Page\\s+(\\d+)\\s*/\\s*(\\d+)"));
        if (!roll && (form.spec().pageNumbers || text.join(u' ').contains(pageNo))) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QRegularExpressionMatch m = pageNo.match(text[i]);
                EXPECT_TRUE(m.hasMatch() && m.captured(1).toInt() == i + 1 && m.captured(2).toInt() == text.size())
                    << "page " << i + 1 << " of " << text.size() << " prints \"" << m.captured(0).toStdString() << '"';
            }
        }
        if (!plain && !roll && form.spec().paper != Paper::Roll80 && ps.size() < 2
            && form.spec().linesData != QLatin1String("TR_LIG")) {
            ADD_FAILURE() << "the document fits on " << ps.size() << " pages: the fixture no longer tests carrying";
        }
        // Nothing printed over anything else (the running totals find their room too).
        for (const Page &p : ps) {
            if (!overprints)
                break;
            const QStringList over = overprintsAnywhere(p, 0.0);
            EXPECT_TRUE(over.isEmpty()) << "page " << p.number << ": " << over.join(u'\n').toStdString();
        }
        // The totals on the last page only.
        for (size_t i = 0; i + 1 < ps.size(); ++i)
            for (const Row &r : totalsRows(ps[i]))
                ADD_FAILURE() << "page " << i + 1 << " of " << ps.size() << " prints " << r.name.toStdString() << " "
                              << r.text.toStdString();
        // The lines: each amount from its quantity, price and discount; the running sums.
        Money sum;
        bool amounts = false;
        for (size_t i = 0; i < ps.size(); ++i) {
            const Page &p = ps[i];
            if (i > 0 && amounts && carrying) {
                const QString report = p.text(QStringLiteral("REPORT_SUM"));
                EXPECT_TRUE(p.hasItem(QStringLiteral("REPORT_SUM"))) << "no Report on page " << i + 1;
                if (p.hasItem(QStringLiteral("REPORT_SUM"))) {
                    EXPECT_EQ(printedAmount(report), sum) << "Report on page " << i + 1;
                }
            }
            for (const gc::report::BandRecord *b : p.bandsNamed(QStringLiteral("QRSubDetail2"))) {
                const gc::report::ItemRecord *mont = b->item(QStringLiteral("MONT"));
                const gc::report::ItemRecord *price = nullptr;
                for (const char *n : {"PRIX_RMS", "PRIX_HT", "PRIX", "PMPA"})
                    if (!price)
                        price = b->item(QString::fromLatin1(n));
                if (!mont)
                    mont = b->item(QStringLiteral("MONT_ACH"));
                if (!mont || mont->text.trimmed().isEmpty())
                    continue;
                amounts = true;
                const auto m = printedAmount(mont->text);
                EXPECT_TRUE(m.has_value()) << "line amount " << mont->text.toStdString();
                sum += m.value_or(Money());
                const gc::report::ItemRecord *qt = b->item(QStringLiteral("QT"));
                if (!qt || !price)
                    continue;
                const Money q = printedAmount(qt->text).value_or(Money::parse(qt->text.trimmed()).value_or(Money()));
                const gc::report::ItemRecord *rms = b->item(QStringLiteral("RMS"));
                std::optional<Money> expected;
                if (rms && price->name == QLatin1String("PRIX")) {
                    const auto gross = productOf(q, price->text);
                    const Money r = Money::parse(rms->text.trimmed()).value_or(Money());
                    if (gross)
                        expected = *gross - (*gross * r / 100).roundedHalfUp(2);
                } else {
                    expected = productOf(q, price->text);
                }
                EXPECT_EQ(expected, m) << "page " << i + 1 << ": " << qt->text.toStdString() << " x "
                                       << price->text.toStdString() << (rms ? " less " + rms->text.toStdString() : "")
                                       << " printed " << mont->text.toStdString();
            }
            if (i + 1 < ps.size() && amounts && carrying) {
                EXPECT_TRUE(p.hasItem(QStringLiteral("CARRIED_SUM"))) << "no Total à Reporter on page " << i + 1;
                if (p.hasItem(QStringLiteral("CARRIED_SUM"))) {
                    EXPECT_EQ(printedAmount(p.text(QStringLiteral("CARRIED_SUM"))), sum)
                        << "Total à Reporter on page " << i + 1;
                }
                EXPECT_TRUE(text.value(qsizetype(i)).contains(QStringLiteral("Total à Reporter")))
                    << "page " << i + 1 << " of the PDF";
            }
        }
        // The totals block, read from top to bottom: each subtotal what the rows above it come
        // to, the total too, and the lines' sum one of them.
        // A block that opens with a discount takes it off the lines as carried to it.
        const std::vector<Row> rows = totalsRows(ps.back());
        std::optional<Money> running;
        std::vector<Money> reached;
        if (amounts && !rows.empty()
            && (roles().at(rows.front().name) == Role::Plus || roles().at(rows.front().name) == Role::Minus)) {
            running = sum;
            reached.push_back(sum);
        }
        for (const Row &r : rows) {
            const Role role = roles().at(r.name);
            if (role == Role::Balance)
                continue;
            const auto v = printedAmount(r.text);
            EXPECT_TRUE(v.has_value() && !v->isZero())
                << "row " << r.name.toStdString() << " prints \"" << r.text.toStdString() << '"';
            if (!v)
                continue;
            switch (role) {
            case Role::Subtotal:
            case Role::Total:
                if (running) {
                    EXPECT_EQ(*v, *running) << r.name.toStdString() << " against the rows above it";
                }
                running = *v;
                break;
            case Role::Plus: running = running.value_or(Money()) + *v; break;
            case Role::Minus: running = running.value_or(Money()) - *v; break;
            case Role::Balance: break;
            }
            reached.push_back(*running);
        }
        if (amounts && !rows.empty()) {
            EXPECT_TRUE(std::find(reached.begin(), reached.end(), sum) != reached.end())
                << "the lines come to " << sum.toShortString().toStdString() << ", no row of the totals says so";
        }
    }
};

} // namespace

TEST_F(RegistryFigures, EveryRegisteredFormPrintsADocumentOfItsOwn)
{
    QStringList unknown;
    for (const QString &name : documentFormNames()) {
        auto form = createDocumentForm(name, *data);
        ASSERT_TRUE(form) << name.toStdString();
        if (!sources().count(form->spec().documentData))
            unknown << name + u' ' + form->spec().documentData;
    }
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u", ").toStdString();
    for (const auto &[name, e] : exceptions()) {
        EXPECT_TRUE(documentFormNames().contains(name)) << "no such form: " << name.toStdString();
        RecordProperty(name.toStdString(), e.reason);
    }
}

TEST_F(RegistryFigures, SalesForms) { checkEveryForm(Sale); }
TEST_F(RegistryFigures, CounterForms) { checkEveryForm(Counter); }
TEST_F(RegistryFigures, PurchaseForms) { checkEveryForm(Purchase); }
TEST_F(RegistryFigures, ProductionForms) { checkEveryForm(Production); }
TEST_F(RegistryFigures, DeliveryNoteForms) { checkEveryForm(Delivery); }
TEST_F(RegistryFigures, OrderForms) { checkEveryForm(Order); }
TEST_F(RegistryFigures, QuoteForms) { checkEveryForm(Quote); }
TEST_F(RegistryFigures, TransferForms) { checkEveryForm(Transfer); }
TEST_F(RegistryFigures, PaymentForms) { checkEveryForm(Payment); }

// A quote with a "Remise Globale" (set as the quote screen sets it, from its rate): its totals,
// and every model of its print, say what the sale made from it will owe, to the cent.
TEST_F(RegistryFigures, AQuotesGlobalDiscountIsTheOneItsSaleTakes)
{
    document(Quote, false);
    gc::db::Dataset &q = data->DEVIS;
    q.edit();
    q.fieldByName(QStringLiteral("REG_ID")).setAsInteger(1); // on account: no stamp duty on the sale
    q.fieldByName(QStringLiteral("ESC")).setAsMoney(money("1.5"));
    ASSERT_TRUE(q.post());
    q.refreshRecord();
    const Money escom = amount(q, "MONT_ESCOM");
    ASSERT_FALSE(escom.isZero());
    const Money quoted = amount(q, "MONT_TTC");
    const int quoteId = key(q);
    std::map<QString, Money> printedNet;
    for (const auto &[form, model] : std::vector<std::pair<const char *, int>> {
             {"TFProf11", 1}, {"TFProf31", 3}, {"TFProf41", 4}, {"TFprof_21", 1}}) {
        SCOPED_TRACE(form);
        setSociete(QStringLiteral("MODEL=%1").arg(model));
        auto f = createDocumentForm(QString::fromLatin1(form), *data);
        const std::vector<Page> &ps = pages(*f);
        const std::vector<Row> rows = totalsRows(ps.back());
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().name, QStringLiteral("MONT_TTC"));
        printedNet[QString::fromLatin1(form)] = printedAmount(rows.back().text).value_or(Money());
        EXPECT_EQ(printedAmount(ps.back().text(QStringLiteral("MONT_ESCOM"))), escom);
        keepPdf(f->QuickRep1(), QStringLiteral("devis-remise-globale-%1").arg(QLatin1String(form)));
    }
    data->commitSideDocuments();
    const gc::core::SaleFromQuote made = gc::core::saleFromQuote(*data, quoteId, [](const auto &) { return true; });
    ASSERT_GT(made.saleId, 0);
    const auto stored = [&](const QString &expr) {
        return Money::parse(query(QStringLiteral("SELECT %1 FROM BONS WHERE BON_ID=%2").arg(expr).arg(made.saleId)))
            .value_or(Money::fromInt(-1));
    };
    EXPECT_EQ(stored(QStringLiteral("MONT_ESCOM")), escom);
    EXPECT_EQ(stored(gc::core::dueSql()), quoted); // what the sale owes
    for (const auto &[form, net] : printedNet)
        EXPECT_EQ(net, quoted) << form.toStdString();
}
