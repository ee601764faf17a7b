// The figures of the printed documents over real documents: the printed line amounts add up to
// the printed totals on every page and overall, the VAT rows to the VAT total, the words spell
// the printed total, and what a ticket asks is what the sale records as due.
#include "core/amountwords.h"
#include "core/rules/vatshares.h"
#include "printing/frame/documentform.h"
#include "tests/platform/report/layoutcheck.h"
#include "tests/printing/realdocuments.h"

#include <QRegularExpression>

using namespace gc::test;
using namespace gc::printing;
using gc::Money;
using gc::report::Page;

namespace {

class Figures : public RealDocumentsTest {
protected:
    // The amount printed by item `name` of band `band` on page `p`; zero when the item is absent.
    static Money printed(const Page &p, const char *band, const char *name)
    {
        const QStringList t = texts(p, QString::fromLatin1(band), QString::fromLatin1(name));
        if (t.isEmpty() || t.front().trimmed().isEmpty())
            return Money();
        const auto m = printedAmount(t.front());
        EXPECT_TRUE(m.has_value()) << name << " prints " << t.front().toStdString();
        return m.value_or(Money());
    }
    static bool shows(const Page &p, const char *band, const char *name)
    {
        return !texts(p, QString::fromLatin1(band), QString::fromLatin1(name)).isEmpty();
    }
    // The line amounts of every page against the running sums: the total carried at the foot of a
    // page is the one brought forward at the head of the next, and each is the sum of the lines
    // printed so far. Returns the sum of all printed lines.
    static Money linesAgainstRunningSums(const std::vector<Page> &pages, const char *lineItem = "MONT")
    {
        Money sum;
        for (const Page &p : pages) {
            SCOPED_TRACE(QStringLiteral("page %1").arg(p.number).toStdString());
            if (shows(p, "PageHeaderBand2", "REPORT_SUM")) {
                EXPECT_EQ(printed(p, "PageHeaderBand2", "REPORT_SUM"), sum);
            }
            sum += sumOf(texts(p, QStringLiteral("QRSubDetail2"), QString::fromLatin1(lineItem)));
            if (shows(p, "PageFooterBand1", "CARRIED_SUM")) {
                EXPECT_EQ(printed(p, "PageFooterBand1", "CARRIED_SUM"), sum);
            }
        }
        return sum;
    }
    // Every page of the PDF holds the totals its laid-out page prints (read back from the file).
    void pdfHoldsTheTotals(DocumentForm &form, const QString &name, const std::vector<Page> &pages,
                           const std::vector<const char *> &items)
    {
        if (!reporttest::hasTool("pdftotext"))
            return;
        const QStringList text = pdfPages(form, name);
        ASSERT_EQ(text.size(), qsizetype(pages.size()));
        for (const Page &p : pages)
            for (const char *n : items)
                for (const QString &t : texts(p, QStringLiteral("PageFooterBand1"), QString::fromLatin1(n)))
                    if (!t.trimmed().isEmpty()) {
                        EXPECT_TRUE(text[p.number - 1].contains(t.trimmed()))
                            << n << " " << t.toStdString() << " page " << p.number;
                    }
    }
    // A confirmed purchase of supplier 5 with these lines and, when `documentDiscount` is not
    // zero, that cash discount on the document beside the lines' own.
    int purchase(const std::vector<Line> &lines, int av = 1, int documentDiscount = 0)
    {
        newDocument(data->ACHATS, av, 5);
        const int id = int(data->ACHATS.fieldByName(QStringLiteral("BON_ID")).value().toInt());
        writeLines(id, 1, av, lines);
        exec(QStringLiteral("UPDATE BONS SET OK=1, REG_ID=2%1 WHERE BON_ID=%2")
                 .arg(documentDiscount ? QStringLiteral(", MONT_ESCOM=%1").arg(documentDiscount) : QString())
                 .arg(id));
        data->ACHATS.setFilter(QStringLiteral("BON_ID=%1").arg(id));
        data->ACHATS.setFiltered(true);
        data->ACHATS.refreshRecord();
        data->ACH_LIG.refresh();
        return id;
    }
};

QString wordsOf(Money m) { return gc::core::amountInWords(m.abs().toShortString()).simplified(); }

// `quantity` x `price` rounded to the cent (half away from zero), the price read exactly with
// all its printed decimals (up to six); nullopt when `price` is not a whole printed number.
std::optional<Money> productOf(Money quantity, QString price)
{
    __extension__ typedef __int128 i128;
    price.remove(u',');
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)\\.(\\d{2,6})$"));
    const QRegularExpressionMatch m = number.match(price.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString fraction = m.captured(3);
    i128 pow = 1;
    for (int i = 0; i < fraction.size(); ++i)
        pow *= 10;
    i128 p = i128(m.captured(2).toLongLong()) * pow + fraction.toLongLong();
    if (!m.captured(1).isEmpty())
        p = -p;
    // In cents: raw quantity (1/10000) x p (1/pow) x 100 / (10000 x pow).
    const i128 n = i128(quantity.raw()) * p * 100, d = i128(Money::Scale) * pow;
    const i128 c = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
    return Money::fromRaw(static_cast<std::int64_t>(c) * (Money::Scale / 100));
}

// The texts item `name` of the lines draws on page `p`, in page order, as drawn (cut short or not).
QStringList drawnLines(const Page &p, const char *name)
{
    QStringList out;
    for (const gc::test::PlacedText &t : gc::test::placedTexts(p))
        if (t.band == QLatin1String("QRSubDetail2") && t.item == QLatin1String(name))
            out << t.text;
    return out;
}

} // namespace

TEST_F(Figures, TheRealInvoiceRunsOverTwoPagesWithLongDesignationsAtThreeRates)
{
    for (const QString &d : designations())
        EXPECT_TRUE(d.size() >= 65 && d.size() <= 80) << d.size();
    const int id = realInvoice();
    EXPECT_EQ(data->VEN_LIG.recordCount(), 45);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(DISTINCT TVA) FROM BONS_LIG WHERE BON_ID=%1").arg(id)), "3");
    EXPECT_FALSE(amount(data->VENTES, "TIMBRE").isZero());
    EXPECT_EQ(amount(data->VENTES, "ESCTTC"), money("25"));
    auto form = createDocumentForm(QStringLiteral("TFHT11"), *data);
    EXPECT_GE(pages(*form).size(), 2u);
}

TEST_F(Figures, DocumentTotalsAddTheRoundedLinesAndRoundTheVatOncePerRate)
{
    // A line amount is rounded to the cent (half away from zero) once; the totals add those.
    const int id = realInvoice();
    Money brut, remise, unrounded;
    std::map<Money, Money> baseByRate;
    for (const Line &l : realLines()) {
        unrounded += money(l.quantity) * money(l.price);
        const Money b = (money(l.quantity) * money(l.price)).roundedHalfUp(2);
        const Money r = (b * money(l.discount) / 100).roundedHalfUp(2);
        brut += b;
        remise += r;
        baseByRate[Money::fromInt(l.rate)] += b - r;
    }
    Money vat;
    for (const auto &[rate, base] : baseByRate)
        vat += (base * rate / 100).roundedHalfUp(2);
    // The fixture shows the fault: its lines added unrounded come to other cents.
    EXPECT_NE(unrounded.roundedHalfUp(2), brut);
    EXPECT_EQ(amount(data->VENTES, "MONT_HT_BRUT"), brut);
    EXPECT_EQ(amount(data->VENTES, "MONT_REMISE"), remise);
    EXPECT_EQ(amount(data->VENTES, "MONT_TVA"), vat);
    // The lines as the entry screen computes them add up to the same totals.
    Money screenBrut, screenHt;
    for (data->VEN_LIG.first(); !data->VEN_LIG.eof(); data->VEN_LIG.next()) {
        screenBrut += amount(data->VEN_LIG, "MONT_HT_BRUT");
        screenHt += amount(data->VEN_LIG, "MONT_HT");
    }
    EXPECT_EQ(screenBrut, brut);
    EXPECT_EQ(screenHt, brut - remise);
    // The VAT table of the prints is the same.
    const auto rows = gc::core::vatRows(data->FBConnection1, id);
    Money tableVat;
    for (const gc::core::VatRow &r : rows) {
        EXPECT_EQ(r.base, baseByRate[r.rate]);
        tableVat += r.vat;
    }
    EXPECT_EQ(tableVat, vat);
    // The credit note is the invoice with the other sign.
    realCreditNote();
    EXPECT_EQ(amount(data->VENTES, "MONT_HT_BRUT"), -brut);
    EXPECT_EQ(amount(data->VENTES, "MONT_TVA"), -vat);
}

TEST_F(Figures, InvoicesAddUpOnEveryPageAndOverall)
{
    const struct {
        const char *form;
        int model;
        std::vector<const char *> linesTotal; // the totals rows the lines add up to ("-" subtracts)
        bool vat;
    } cases[] = {
        {"TFHT11", 1, {"MONT_HT_BRUT"}, true},
        {"TFHTR11", 1, {"MONT_HT_BRUT"}, true},
        {"TFHT11", 2, {"MONT_HT_BRUT"}, true},
        {"TFHT31", 3, {"MONT_HT"}, true},
        {"TFHTR31", 3, {"MONT_HT_BRUT", "-MONT_REMISE"}, true},
        {"TFHT41", 4, {"MONT_HT"}, true},
        {"TFHTR41", 4, {"MONT_HT"}, true},
        {"TFTTC11", 1, {"MONT_TTC_LIGNES"}, false},
        {"TFTTCR11", 1, {"MONT_TTC_LIGNES"}, false},
    };
    for (int av : {1, -1}) {
        av > 0 ? realInvoice() : realCreditNote();
        const Money net = amount(data->VENTES, "MONT_NET");
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 model %2 sign %3").arg(c.form).arg(c.model).arg(av).toStdString());
            setSociete(QStringLiteral("MODEL=%1").arg(c.model));
            auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
            ASSERT_TRUE(form);
            const std::vector<Page> ps = pages(*form);
            ASSERT_GE(ps.size(), 2u);
            const Page &last = ps.back();
            // Lines against the running sums, then against the totals of the last page.
            const Money lines = linesAgainstRunningSums(ps);
            Money total;
            for (const char *t : c.linesTotal)
                total += t[0] == '-' ? -printed(last, "PageFooterBand1", t + 1) : printed(last, "PageFooterBand1", t);
            EXPECT_EQ(lines, total.abs());
            // The VAT rows add up to the VAT total, their bases to the amount before tax.
            if (c.vat) {
                Money bases, vats;
                for (int r = 1; r <= 3; ++r) {
                    const QByteArray b = QStringLiteral("VAT_%1_2").arg(r).toLatin1(),
                                     v = QStringLiteral("VAT_%1_3").arg(r).toLatin1();
                    bases += printed(last, "PageFooterBand1", b.constData());
                    vats += printed(last, "PageFooterBand1", v.constData());
                }
                EXPECT_EQ(vats, printed(last, "PageFooterBand1", "MONT_TVA2"));
                EXPECT_EQ(vats, amount(data->VENTES, "MONT_TVA"));
                const bool gross = c.linesTotal.size() == 1 && c.linesTotal.front() == std::string("MONT_HT_BRUT");
                EXPECT_EQ(bases.abs(), lines - (gross ? printed(last, "PageFooterBand1", "REMISE").abs() : Money()));
            } else {
                // Priced with taxes: the lines with taxes, the stamp duty and the payment discount give the
                // net the customer pays.
                EXPECT_EQ(printed(last, "PageFooterBand1", "MONT_TTC_LIGNES")
                              + printed(last, "PageFooterBand1", "TIMBRE") - printed(last, "PageFooterBand1", "ESCTTC"),
                          printed(last, "PageFooterBand1", "MONT_TTC"));
                if (av > 0) {
                    EXPECT_FALSE(printed(last, "PageFooterBand1", "TIMBRE").isZero());
                }
            }
            // The words spell the net printed, the net the document records.
            EXPECT_EQ(printed(last, "PageFooterBand1", "MONT_TTC"), net);
            if (av > 0) {
                EXPECT_EQ(flat(item(last, "PageFooterBand1", "WORDS")), wordsOf(net));
            }
            pdfHoldsTheTotals(*form, QStringLiteral("%1-%2-%3").arg(c.form).arg(c.model).arg(av), ps,
                              {"CARRIED_SUM", "MONT_HT_BRUT", "MONT_TVA2", "MONT_TTC", "MONT_TTC_LIGNES", "TIMBRE"});
        }
    }
}

TEST_F(Figures, CounterReceiptAndTicketsAskWhatTheSaleRecordsAsDueInEitherMode)
{
    realCounterSale();
    const Money due = amount(data->DETAILS, "MONT_TTC");
    ASSERT_FALSE(amount(data->DETAILS, "TIMBRE").isZero());
    ASSERT_EQ(due, amount(data->DETAILS, "MONT_HT") + amount(data->DETAILS, "MONT_TVA2")
                       + amount(data->DETAILS, "TIMBRE") - amount(data->DETAILS, "ESCTTC"));
    Money firstLine; // the amount of the first line as the A4 receipt prints it
    for (const char *mode : {"H", "T"}) {
        SCOPED_TRACE(mode);
        setSociete(QStringLiteral("FACT='%1'").arg(QLatin1String(mode)));
        // The A4 receipt: its lines with taxes under a column saying so, adding up to its total.
        {
            auto form = createDocumentForm(QStringLiteral("TDet11"), *data, QStringLiteral("QuickRep1"));
            const std::vector<Page> ps = pages(*form);
            ASSERT_EQ(ps.size(), 1u);
            const Page &p = ps.front();
            EXPECT_EQ(item(p, "PageHeaderBand2", "MONT_T"), "Montant T.T.C");
            const Money lines = sumOf(texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT")));
            EXPECT_EQ(lines, printed(p, "SummaryBand1", "LINES_TTC"));
            EXPECT_EQ(lines + printed(p, "SummaryBand1", "TIMBRE") - printed(p, "SummaryBand1", "ESCTTC"), due);
            EXPECT_EQ(printed(p, "SummaryBand1", "MONT_TTC"), due);
            firstLine = printedAmount(texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT")).value(0))
                            .value_or(Money());
        }
        // The tickets: prices with taxes after discount, the net to pay is the sale's due.
        for (const char *report : {"QuickRep80A", "QuickRep80B"}) {
            SCOPED_TRACE(report);
            auto form = createDocumentForm(QStringLiteral("TDet11"), *data, QString::fromLatin1(report));
            const Page &p = pages(*form).front();
            EXPECT_EQ(printed(p, "SummaryBand1",
                              QLatin1String(report) == QLatin1String("QuickRep80B") ? "NET_TTC" : "MONT_TTC"),
                      due);
            data->DETA_LIG.first();
            EXPECT_EQ(productOf(amount(data->DETA_LIG, "QUANTITE"),
                                texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("PRIX")).value(0)),
                      firstLine);
            if (reporttest::hasTool("pdftotext")) {
                EXPECT_TRUE(
                    flat(pdfPages(*form, QStringLiteral("TDet11-%1-%2").arg(QLatin1String(report), QLatin1String(mode)))
                             .join(u' '))
                        .contains(due.format(u"###,###,###,##0.00")));
            }
        }
    }
}

TEST_F(Figures, EightyMillimetreNoteAddsUpAndShowsTheBalanceOfTheA4Note)
{
    saleWithHistory();
    data->PrintBalance = true;
    setSociete(QStringLiteral("MODEL=1"));
    auto a4 = createDocumentForm(QStringLiteral("TCAIS11"), *data);
    const Page &note = pages(*a4).front();
    const Money oldBalance = printed(note, "SummaryBand1", "OLD_SOLDE");
    ASSERT_FALSE(oldBalance.isZero());
    for (const char *report : {"QuickRep80A", "QuickRep80B"}) {
        SCOPED_TRACE(report);
        auto form = createDocumentForm(QStringLiteral("TCAIS51"), *data, QString::fromLatin1(report));
        const Page &p = pages(*form).front();
        EXPECT_EQ(printed(p, "SummaryBand1", "OLD_SOLDE"), oldBalance);
    }
    // The real invoice on the short ticket: lines with taxes adding up to the net to pay.
    realInvoice();
    auto form = createDocumentForm(QStringLiteral("TCAIS51"), *data, QStringLiteral("QuickRep80B"));
    const std::vector<Page> ps = pages(*form);
    Money lines;
    for (const Page &p : ps)
        lines += sumOf(texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT")));
    const Page &last = ps.back();
    EXPECT_EQ(lines, printed(last, "SummaryBand1", "LINES_TTC"));
    EXPECT_EQ(lines + printed(last, "SummaryBand1", "TIMBRE") - printed(last, "SummaryBand1", "REMISE_TTC"),
              printed(last, "SummaryBand1", "MONT_TTC"));
    EXPECT_EQ(printed(last, "SummaryBand1", "MONT_TTC"), amount(data->VENTES, "MONT_TTC"));
    // The long ticket prints no line amounts: its rows say what comes between the lines' total
    // and the amount of the note, the stamp duty included.
    auto a = createDocumentForm(QStringLiteral("TCAIS51"), *data, QStringLiteral("QuickRep80A"));
    const Page &al = pages(*a).back();
    EXPECT_EQ(printed(al, "SummaryBand1", "LINES_TTC"), lines);
    EXPECT_FALSE(printed(al, "SummaryBand1", "TIMBRE").isZero());
    EXPECT_EQ(printed(al, "SummaryBand1", "LINES_TTC") - printed(al, "SummaryBand1", "REMISE_TTC")
                  + printed(al, "SummaryBand1", "TIMBRE"),
              printed(al, "SummaryBand1", "MONT_TTC"));
    EXPECT_EQ(printed(al, "SummaryBand1", "MONT_TTC"), amount(data->VENTES, "MONT_TTC"));
}

TEST_F(Figures, CounterDeliveryNotesAddUpAsReadWithTheirStampAndPaymentDiscount)
{
    realInvoice();
    const Money due = amount(data->VENTES, "MONT_TTC");
    ASSERT_FALSE(amount(data->VENTES, "TIMBRE").isZero());
    ASSERT_FALSE(amount(data->VENTES, "ESCTTC").isZero());
    // A4 and A5 "A": the totals once after the lines; A5 "B": in the footer of every page.
    const struct {
        const char *form, *band;
    } cases[] = {{"TCAIS11", "SummaryBand1"}, {"TCAIS5A1", "SummaryBand1"}, {"TCAIS5B1", "PageFooterBand1"}};
    setSociete(QStringLiteral("MODEL=1"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        const std::vector<Page> ps = pages(*form);
        Money lines;
        for (const Page &p : ps)
            lines += sumOf(texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT")));
        const Page &last = ps.back();
        EXPECT_EQ(printed(last, c.band, "MONT_TTC"), due);
        EXPECT_EQ(lines + printed(last, c.band, "TIMBRE") - printed(last, c.band, "REMISE_TTC"), due);
        for (const Page &p : ps) {
            EXPECT_TRUE(gc::test::overprints(p).isEmpty()) << gc::test::overprints(p).join(u'\n').toStdString();
            // The customer's long name stays inside its frame, narrow as it is on A5.
            QRectF frame;
            for (const auto &b : p.bands)
                for (const auto &i : b.items)
                    if (i.name == QLatin1String("CLIENT_BOX"))
                        frame = i.rect;
            for (const gc::test::PlacedText &t : gc::test::placedTexts(p))
                if (t.item == QLatin1String("CLI_SOCIETE") && !frame.isEmpty()) {
                    EXPECT_TRUE(frame.contains(t.ink)) << t.text.toStdString();
                }
        }
        if (reporttest::hasTool("pdftotext")) {
            static const QRegularExpression stamp(QStringLiteral("Timbre \\((1|1\\.5|2)%\\) :"));
            EXPECT_TRUE(flat(pdfPages(*form, QString::fromLatin1(c.form)).join(u' ')).contains(stamp));
        }
    }
}

TEST_F(Figures, PurchaseReceiptTotalsAddUpAsRead)
{
    std::vector<Line> l = realLines();
    l.resize(20);
    purchase(l, 1, 100); // a document discount beside the lines' own
    ASSERT_FALSE(amount(data->ACHATS, "TIMBRE").isZero());
    // Every model: all the rows, both discounts among them, stay inside the footer.
    const struct {
        const char *form;
        int model;
    } cases[] = {{"TFACH11", 1}, {"TFACH31", 3}, {"TFACH41", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const std::vector<Page> ps = pages(*form);
        const Page &p = ps.back();
        const Money lines = linesAgainstRunningSums(ps);
        const auto row = [&](const char *n) { return printed(p, "PageFooterBand1", n); };
        EXPECT_EQ(row("MONT_ESCOM"), money("100"));
        EXPECT_EQ(lines, row("MONT_HT_BRUT") - row("MONT_REMISE"));
        EXPECT_EQ(lines - row("MONT_ESCOM"), row("MONT_HT"));
        EXPECT_EQ(row("MONT_HT") + row("MONT_TVA2"), row("MONT_TTC_HT"));
        EXPECT_EQ(row("MONT_TTC_HT") + row("TIMBRE"), row("MONT_NET"));
        EXPECT_EQ(row("MONT_NET"), amount(data->ACHATS, "MONT_NET"));
        // One amount format: every total grouped with two decimals.
        static const QRegularExpression format(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{2}$"));
        for (const char *n : {"MONT_HT_BRUT", "MONT_HT", "MONT_TVA2", "MONT_TTC_HT", "TIMBRE", "MONT_NET"})
            EXPECT_TRUE(format.match(item(p, "PageFooterBand1", n).trimmed()).hasMatch())
                << n << " " << item(p, "PageFooterBand1", n).toStdString();
        EXPECT_EQ(overprintsAnywhere(p, 0.0), QStringList());
        EXPECT_EQ(cutTexts(p), QStringList());
        // As the reader reads it (kept with GC_TEST_PRINTS).
        const QString pdf = pdfPages(*form, QStringLiteral("achat-remises-%1").arg(c.form)).join(u' ');
        if (reporttest::hasTool("pdftotext")) {
            EXPECT_TRUE(pdf.contains(QStringLiteral("Remise lignes")));
            EXPECT_TRUE(pdf.contains(QStringLiteral("Remise Globale")));
        }
    }
}

namespace {

class Discounts : public Figures {
protected:
    // The real invoice with a "Remise Globale" of 500.00 on its amount before tax.
    int realInvoiceWithGlobalDiscount()
    {
        const int id = realInvoice();
        data->VENTES.edit();
        data->VENTES.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(money("500"));
        data->VENTES.post();
        select(id);
        return id;
    }
    // The totals rows of a last page add up as read: before tax, VAT and stamp to the amount with
    // taxes, less the payment discount to the net. Returns the amount before tax as printed.
    static Money totalsAddUp(const Page &last)
    {
        const auto row = [&](const char *n) { return printed(last, "PageFooterBand1", n); };
        const Money ht = shows(last, "PageFooterBand1", "MONT_HT")
                             ? row("MONT_HT")
                             : row("MONT_HT_BRUT") - row("REMISE") - row("MONT_REMISE") - row("MONT_ESCOM");
        Money ttc = ht + row("MONT_TVA2") + row("TIMBRE");
        if (shows(last, "PageFooterBand1", "MONT_TT0")) {
            EXPECT_EQ(ttc, row("MONT_TT0"));
            ttc = row("MONT_TT0");
        }
        EXPECT_EQ(ttc - row("ESCTTC"), row("MONT_TTC"));
        return ht;
    }
};

} // namespace

TEST_F(Discounts, AGlobalDiscountComesOffTheVatTableAsOffTheTotals)
{
    realInvoiceWithGlobalDiscount();
    const Money vat2 = amount(data->VENTES, "MONT_TVA2");
    ASSERT_NE(vat2, amount(data->VENTES, "MONT_TVA"));
    ASSERT_FALSE(amount(data->VENTES, "ESCTTC").isZero());
    const struct {
        const char *form;
        int model;
    } cases[] = {{"TFHT11", 1}, {"TFHTR11", 1}, {"TFHT31", 3}, {"TFHTR31", 3}, {"TFHT41", 4}, {"TFHTR41", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 model %2").arg(c.form).arg(c.model).toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const std::vector<Page> ps = pages(*form);
        const Page &last = ps.back();
        Money bases, vats;
        for (int r = 1; r <= 3; ++r) {
            bases += printed(last, "PageFooterBand1", QStringLiteral("VAT_%1_2").arg(r).toLatin1().constData());
            vats += printed(last, "PageFooterBand1", QStringLiteral("VAT_%1_3").arg(r).toLatin1().constData());
        }
        const Money ht = totalsAddUp(last);
        EXPECT_EQ(ht, amount(data->VENTES, "MONT_HT"));
        EXPECT_EQ(bases, ht);
        EXPECT_EQ(vats, printed(last, "PageFooterBand1", "MONT_TVA2"));
        EXPECT_EQ(vats, vat2);
        EXPECT_EQ(printed(last, "PageFooterBand1", "MONT_TTC"), amount(data->VENTES, "MONT_TTC"));
        pdfHoldsTheTotals(*form, QStringLiteral("remise-globale-%1-%2").arg(c.form).arg(c.model), ps,
                          {"VAT_1_2", "VAT_2_2", "VAT_3_2", "VAT_1_3", "VAT_2_3", "VAT_3_3", "MONT_HT", "MONT_TVA2",
                           "TIMBRE", "MONT_TT0", "ESCTTC", "MONT_TTC"});
    }
}

// A counter sale with a counter discount of 200.00: the receipt and every ticket print the lines
// with taxes, the discount with its taxes, the stamp and the amount the sale records as due and
// as paid.
TEST_F(Discounts, ACounterDiscountIsOnTheReceiptAndTheTickets)
{
    const int id = realCounterSale();
    exec(QStringLiteral("UPDATE BONS SET MONT_ESCOM=200 WHERE BON_ID=%1").arg(id));
    data->DETAILS.refreshRecord();
    const Money due = amount(data->DETAILS, "MONT_TTC");
    const Money discount = money("200") + amount(data->DETAILS, "MONT_TVA") - amount(data->DETAILS, "MONT_TVA2");
    ASSERT_GT(discount, money("200"));
    ASSERT_FALSE(amount(data->DETAILS, "TIMBRE").isZero());
    EXPECT_EQ(amount(data->DETAILS, "MONT_P"), due); // stored as paid: what it owes
    const struct {
        const char *form, *report, *net;
        int model;
        bool lineAmounts;
    } cases[] = {{"TDet11", "QuickRep1", "MONT_TTC", 1, true},   {"TDet11", "QuickRep80A", "MONT_TTC", 1, false},
                 {"TDet11", "QuickRep80B", "NET_TTC", 1, false}, {"TDet31", "QuickRep1", "MONT_TTC", 3, true},
                 {"TDet31", "QuickRep2", "NET_TTC", 3, false},   {"TDet41", "QuickRep2", "NET_TTC", 4, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form, c.report).toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
        const std::vector<Page> ps = pages(*form);
        const Page &p = ps.back();
        const auto row = [&](const char *n) { return printed(p, "SummaryBand1", n); };
        if (c.lineAmounts) {
            Money lines;
            for (const Page &q : ps)
                lines += sumOf(texts(q, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT")));
            EXPECT_EQ(lines, row("LINES_TTC"));
        }
        EXPECT_EQ(row("REMISE_TTC"), discount);
        EXPECT_EQ(row("LINES_TTC") - row("REMISE_TTC") + row("TIMBRE"), row(c.net));
        EXPECT_EQ(row(c.net), due);
        if (reporttest::hasTool("pdftotext")) {
            const QString text =
                flat(pdfPages(*form, QStringLiteral("remise-comptoir-%1-%2").arg(c.form, c.report)).join(u' '));
            for (const char *n : {"LINES_TTC", "REMISE_TTC", "TIMBRE"})
                EXPECT_TRUE(text.contains(row(n).format(u"###,###,###,##0.00"))) << n;
            EXPECT_TRUE(text.contains(due.format(u"###,###,###,##0.00")));
        }
    }
}

// The delivery notes priced with taxes: their lines, the discounts after them, the stamp duty and
// the amount of the note on rows that add up as read, with and without a global discount.
TEST_F(Discounts, DeliveryNotesPrintEveryAmountOfTheirTotal)
{
    for (bool global : {false, true}) {
        global ? realInvoiceWithGlobalDiscount() : realInvoice();
        const Money due = amount(data->VENTES, "MONT_TTC");
        const struct {
            const char *form, *report;
            int model;
            const char *band;
        } cases[] = {{"TBVAL_HT11", "", 1, "PageFooterBand1"},
                     {"TBVAL31", "", 3, "PageFooterBand1"},
                     {"TBVAL41", "", 4, "PageFooterBand1"},
                     {"TCAIS51", "QuickRep80B", 1, "SummaryBand1"}};
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 global %2").arg(c.form).arg(global).toStdString());
            setSociete(QStringLiteral("MODEL=%1").arg(c.model));
            auto form = createDocumentForm(QString::fromLatin1(c.form), *data, QString::fromLatin1(c.report));
            const std::vector<Page> ps = pages(*form);
            const Page &last = ps.back();
            const auto row = [&](const char *n) { return printed(last, c.band, n); };
            const char *lines = std::string(c.band) == "SummaryBand1" ? "LINES_TTC" : "MONT_TTC_LIGNES";
            const char *remise = std::string(c.band) == "SummaryBand1" ? "REMISE_TTC" : "REMISE_TOTALE_TTC";
            Money sum;
            for (const Page &q : ps)
                sum += sumOf(texts(q, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT")));
            if (std::string(c.band) != "SummaryBand1") {
                EXPECT_EQ(linesAgainstRunningSums(ps), sum); // the running total is the lines' own
            }
            EXPECT_EQ(sum, row(lines));
            EXPECT_FALSE(row("TIMBRE").isZero());
            EXPECT_EQ(row(remise), amount(data->VENTES, "ESCTTC") + amount(data->VENTES, "MONT_ESCOM")
                                       + amount(data->VENTES, "MONT_TVA") - amount(data->VENTES, "MONT_TVA2"));
            EXPECT_EQ(row(lines) - row(remise) + row("TIMBRE"), row("MONT_TTC"));
            EXPECT_EQ(row("MONT_TTC"), due);
            if (std::string(c.band) != "SummaryBand1")
                pdfHoldsTheTotals(*form, QStringLiteral("bl-%1-%2").arg(c.form).arg(global), ps,
                                  {"CARRIED_SUM", "MONT_TTC_LIGNES", "REMISE_TOTALE_TTC", "TIMBRE", "MONT_TTC"});
        }
    }
}

// "Timbre (x%)" says the rate the stamp was computed at, at each edge of its brackets; a sale
// without stamp or payment discount prints neither row, not even its caption.
TEST_F(Discounts, StampRowStatesItsRateAndRowsWithoutAmountAreLeftOut)
{
    const struct {
        const char *price; // one line at 0 %: the amount the stamp is computed on
        const char *year;
        const char *caption; // none: no stamp row
    } cases[] = {{"300", "2025", nullptr},
                 {"300.01", "2025", "Timbre (1%) :"},
                 {"30000", "2025", "Timbre (1%) :"},
                 {"30000.01", "2025", "Timbre (1.5%) :"},
                 {"100000", "2025", "Timbre (1.5%) :"},
                 {"100000.01", "2025", "Timbre (2%) :"},
                 {"100000.01", "2024", "Timbre (1%) :"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.price) + " " + c.year);
        setSociete(QStringLiteral("ANNEE=%1, TIMBRE=1, MODEL=3").arg(QLatin1String(c.year)));
        const int id = saleBeingEntered({{1, "1", c.price, 0}});
        data->VENTES.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
        data->VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        data->VENTES.post();
        select(id);
        for (const char *f : {"TFHT31", "TBVAL321"}) {
            SCOPED_TRACE(f);
            auto form = createDocumentForm(QString::fromLatin1(f), *data);
            const Page &last = pages(*form).back();
            if (c.caption) {
                EXPECT_EQ(item(last, "PageFooterBand1", "TIMBRE_L"), QString::fromUtf8(c.caption));
                EXPECT_EQ(printed(last, "PageFooterBand1", "TIMBRE"), amount(data->VENTES, "TIMBRE"));
            } else {
                EXPECT_FALSE(shows(last, "PageFooterBand1", "TIMBRE_L"));
            }
            EXPECT_FALSE(shows(last, "PageFooterBand1", "ESCTTC_L")); // no payment discount
        }
    }
    // On account: no stamp, no payment discount; the counter note prints neither caption.
    const int id = sale({{1, "3", "100"}});
    select(id);
    ASSERT_TRUE(amount(data->VENTES, "TIMBRE").isZero());
    auto note = createDocumentForm(QStringLiteral("TCAIS11"), *data);
    const Page &p = pages(*note).back();
    for (const char *n : {"TIMBRE_L", "ESCTTC_L"})
        EXPECT_FALSE(shows(p, "SummaryBand1", n)) << n;
    if (reporttest::hasTool("pdftotext")) {
        const QString text = pdfPages(*note, QStringLiteral("sans-timbre")).join(u' ');
        EXPECT_FALSE(text.contains(QStringLiteral("Timbre")));
        EXPECT_FALSE(text.contains(QStringLiteral("Remise sur paiement")));
    }
}

// The notes whose lines are with taxes after their own discount (a discount column, the
// discounted price with taxes): the column says T.T.C, the running total carries those lines,
// and the rows under them, each discount once, lead to the amount of the note.
TEST_F(Discounts, DiscountNotesKeepOneBasisFromLinesToTotal)
{
    realInvoiceWithGlobalDiscount();
    const Money due = amount(data->VENTES, "MONT_TTC");
    const Money escttc = amount(data->VENTES, "ESCTTC");
    const Money global = money("500") + amount(data->VENTES, "MONT_TVA") - amount(data->VENTES, "MONT_TVA2");
    const struct {
        const char *form;
        int model;
        const char *band;
    } cases[] = {{"TBVAL_HTR11", 1, "PageFooterBand1"}, {"TBVALR31", 3, "PageFooterBand1"},
                 {"TBVALR41", 4, "PageFooterBand1"},    {"TCAISR11", 1, "SummaryBand1"},
                 {"TCAISR5A1", 1, "SummaryBand1"},      {"TCAISR5B1", 1, "PageFooterBand1"},
                 {"TCAIS11", 1, "SummaryBand1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const std::vector<Page> ps = pages(*form);
        const Page &last = ps.back();
        const auto row = [&](const char *n) { return printed(last, c.band, n); };
        EXPECT_TRUE(item(ps.front(), "PageHeaderBand2", "MONT_T").contains(QStringLiteral("T.T.C")))
            << item(ps.front(), "PageHeaderBand2", "MONT_T").toStdString();
        Money lines;
        for (const Page &q : ps)
            lines += sumOf(texts(q, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT")));
        if (std::string(c.band) == "PageFooterBand1" && std::string(c.form) != "TCAISR5B1") {
            EXPECT_EQ(linesAgainstRunningSums(ps), lines);
            EXPECT_EQ(row("MONT_TTC_LIGNES"), lines);
            EXPECT_EQ(row("REMISE_TOTALE_TTC"), global + escttc);
            EXPECT_EQ(lines - row("REMISE_TOTALE_TTC") + row("TIMBRE"), row("MONT_TTC"));
        } else if (std::string(c.form) == "TCAIS11") {
            EXPECT_EQ(row("REMISE_TTC"), global + escttc);
            EXPECT_EQ(lines - row("REMISE_TTC") + row("TIMBRE"), row("MONT_TTC"));
        } else {
            // The document's discount and the payment discount on rows of their own, each once.
            EXPECT_EQ(row("LINES_TTC"), lines);
            EXPECT_EQ(row("REMISE_PIED_TTC"), global);
            EXPECT_EQ(row("ESCTTC"), escttc);
            EXPECT_EQ(lines - row("REMISE_PIED_TTC") + row("TIMBRE") - row("ESCTTC"), row("MONT_TTC"));
        }
        EXPECT_EQ(row("MONT_TTC"), due);
        if (reporttest::hasTool("pdftotext")) {
            const QString text = flat(pdfPages(*form, QStringLiteral("une-base-%1").arg(c.form)).join(u' '));
            EXPECT_TRUE(text.contains(due.format(u"###,###,###,##0.00")));
            if (std::string(c.form) != "TCAIS11") // it prints no total of its lines
                EXPECT_TRUE(text.contains(lines.format(u"###,###,###,##0.00")));
        }
    }
}

// On the forms priced with taxes a line of one unit without discount prints the amount its unit
// price says: the cent a rate's VAT needs goes to a line of several units.
TEST_F(Figures, OneUnitLinesPrintTheirUnitPriceAsAmount)
{
    // The real invoice, and a sale whose 19 % needs a cent over its rounded lines: 10.02 at one
    // unit is rounded down the most, the cent goes to the two units at 5.005.
    int checked = 0;
    for (int sale : {0, 1})
        for (const char *f : {"TFTTC11", "TBVAL_HT11"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(f).arg(sale).toStdString());
            if (sale == 0)
                realInvoice();
            else
                select(this->sale({{1, "1", "10.02"}, {1, "2", "5.005"}}));
            auto form = createDocumentForm(QString::fromLatin1(f), *data);
            for (const Page &p : pages(*form)) {
                const QStringList qt = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("QT"));
                const QStringList price = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("PRIX"));
                const QStringList mont = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT"));
                ASSERT_EQ(qt.size(), mont.size());
                ASSERT_EQ(price.size(), mont.size());
                for (int i = 0; i < qt.size(); ++i)
                    if (printedAmount(qt[i]) == money("1")) {
                        ++checked;
                        // Lines without discount only (a discount takes more than the cent).
                        const Money amount = *printedAmount(mont[i]), unit = *printedAmount(price[i]);
                        if ((amount - unit).abs() <= money("0.01"))
                            EXPECT_EQ(amount, unit) << "line " << i << " page " << p.number;
                    }
            }
        }
    EXPECT_GT(checked, 0);
}

namespace {

class LineFigures : public Figures {
protected:
    // Every printed line of the pages: quantity x unit price less the printed discount, each
    // step rounded to the cent as the document's totals are, is the printed amount. Returns the
    // number of lines checked.
    static int linesAreQuantityTimesPrice(const std::vector<Page> &ps)
    {
        int n = 0;
        for (const Page &p : ps) {
            const auto col = [&](const char *c) {
                return texts(p, QStringLiteral("QRSubDetail2"), QString::fromLatin1(c));
            };
            const QStringList qt = col("QT"), price = col("PRIX"), rms = col("RMS"), mont = col("MONT");
            for (int i = 0; i < mont.size(); ++i) {
                const Money q = printedAmount(qt.value(i)).value_or(Money()),
                            pu = printedAmount(price.value(i)).value_or(Money());
                const Money r = printedAmount(rms.value(i)).value_or(Money());
                const Money gross = (q * pu).roundedHalfUp(2);
                EXPECT_EQ(*printedAmount(mont.value(i)), gross - (gross * r / 100).roundedHalfUp(2))
                    << "page " << p.number << " line " << i << ": " << qt.value(i).toStdString() << " x "
                    << price.value(i).toStdString() << " less " << rms.value(i).toStdString() << "%";
                ++n;
            }
        }
        return n;
    }
    // Every amount of the pages in one style: grouped by commas, two decimals.
    static void oneNumberStyle(const std::vector<Page> &ps, std::initializer_list<const char *> footerItems)
    {
        static const QRegularExpression style(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{2}$"));
        for (const Page &p : ps) {
            QStringList all = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT"))
                              + texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("PRIX"))
                              + texts(p, QStringLiteral("PageHeaderBand2"), QStringLiteral("REPORT_SUM"));
            for (const char *n : footerItems)
                all += texts(p, QStringLiteral("PageFooterBand1"), QString::fromLatin1(n));
            for (const QString &t : all)
                if (!t.trimmed().isEmpty()) {
                    EXPECT_TRUE(style.match(t.trimmed()).hasMatch()) << "page " << p.number << ": " << t.toStdString();
                }
        }
    }
};

} // namespace

// The forms whose lines are before tax print the discount of each line, so that its amount is
// its quantity times its printed price less that discount, to the cent; and one number style.
TEST_F(LineFigures, LineAmountIsQuantityTimesPrintedPriceLessDiscount)
{
    realInvoice();
    const struct {
        const char *form;
        int model;
    } cases[] = {{"TBVAL_TVA11", 1}, {"TFHTR11", 1}, {"TFHT31", 3}, {"TFHTR41", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 model %2").arg(c.form).arg(c.model).toStdString());
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const std::vector<Page> ps = pages(*form);
        if (std::string(c.form) == "TBVAL_TVA11" || std::string(c.form) == "TFHTR41") {
            EXPECT_EQ(linesAreQuantityTimesPrice(ps), 45);
        }
        oneNumberStyle(ps, {"CARRIED_SUM", "MONT_HT", "MONT_TVA2", "TIMBRE", "MONT_TTC", "VAT_1_2", "VAT_1_3"});
        if (std::string(c.form) == "TBVAL_TVA11") {
            // Its lines after their discount lead to the amount before tax, the rows to the total.
            Money lines;
            for (const Page &p : ps)
                lines += sumOf(texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT")));
            const Page &last = ps.back();
            const auto row = [&](const char *n) { return printed(last, "PageFooterBand1", n); };
            EXPECT_EQ(lines - row("MONT_ESCOM"), row("MONT_HT"));
            EXPECT_EQ(row("MONT_HT") + row("MONT_TVA2") + row("TIMBRE") - row("ESCTTC"), row("MONT_TTC"));
        }
    }
    // A purchase and its credit note, with a third of a unit and line discounts.
    std::vector<Line> l = realLines();
    l.resize(20);
    l.push_back({11, "0.33", "845.15", 19, "2.5"});
    for (int av : {1, -1}) {
        SCOPED_TRACE(av);
        purchase(l, av);
        auto form = createDocumentForm(QStringLiteral("TFACH11"), *data);
        const std::vector<Page> ps = pages(*form);
        EXPECT_EQ(linesAreQuantityTimesPrice(ps), 21);
        oneNumberStyle(ps,
                       {"CARRIED_SUM", "MONT_HT_BRUT", "MONT_HT", "MONT_TVA2", "MONT_TTC_HT", "TIMBRE", "MONT_NET"});
        if (reporttest::hasTool("pdftotext")) {
            const QString text = flat(pdfPages(*form, QStringLiteral("achat-%1").arg(av)).join(u' '));
            EXPECT_TRUE(text.contains(QStringLiteral("0.33 845.15 2.50 271.93"))) << text.toStdString();
        }
    }
}

// The sales slip at cost: each line's cost rounded once, the document's cost the sum of those; a
// free unit's line (no price) counts no cost and prints none; each printed cost is its quantity
// times its printed unit cost.
TEST_F(LineFigures, SalesSlipAtCostAddsItsPrintedCosts)
{
    const int id = realInvoice();
    exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, TRIE)"
                        " VALUES (%1, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), 2, 1, -1, 11, 3, 0, 19, 0, 46)")
             .arg(id));
    // Costs with four decimals, as the weighted average leaves them; the free unit has one too.
    exec(QStringLiteral(
             "UPDATE BONS_LIG SET PMPA = IIF(PRIX = 0, 123.4567, ROUND(PRIX * 0.7777, 4) + 0.0049) WHERE BON_ID=%1")
             .arg(id));
    select(id);
    ASSERT_EQ(data->VEN_LIG.recordCount(), 46);
    auto form = createDocumentForm(QStringLiteral("TCAISW1"), *data);
    const std::vector<Page> ps = pages(*form);
    Money lines;
    int priced = 0, free = 0;
    for (const Page &p : ps) {
        const QStringList qt = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("QT"));
        const QStringList unit = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("PMPA"));
        const QStringList cost = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT_ACH"));
        ASSERT_EQ(unit.size(), cost.size());
        for (int i = 0; i < cost.size(); ++i) {
            if (cost[i].trimmed().isEmpty()) {
                EXPECT_TRUE(unit[i].trimmed().isEmpty()) << unit[i].toStdString();
                ++free;
                continue;
            }
            ++priced;
            lines += *printedAmount(cost[i]);
            EXPECT_EQ(productOf(*printedAmount(qt[i]), unit[i]), printedAmount(cost[i]))
                << qt[i].toStdString() << " x " << unit[i].toStdString() << " -> " << cost[i].toStdString();
        }
    }
    EXPECT_EQ(priced, 45);
    EXPECT_EQ(free, 1);
    Money unrounded;
    for (data->VEN_LIG.first(); !data->VEN_LIG.eof(); data->VEN_LIG.next())
        if (amount(data->VEN_LIG, "PRIX") > Money())
            unrounded += amount(data->VEN_LIG, "QUANTITE") * amount(data->VEN_LIG, "PMPA");
    ASSERT_NE(unrounded.roundedHalfUp(2), lines); // the fixture shows the fault
    EXPECT_EQ(amount(data->VENTES, "MONT_ACH"), lines);
    EXPECT_EQ(printed(ps.back(), "SummaryBand1", "MONT_ACH"), lines);
}

// A document stored by an older version keeps the totals it was counted with (unrounded lines
// added, then rounded): its VAT table is printed as those totals were computed and agrees with
// them, each rate within a cent of its unrounded amount.
TEST_F(Discounts, AnOlderDocumentPrintsItsTableAsItsTotalsWereCounted)
{
    const int id = realInvoice();
    Money gross, discount, vat;
    std::map<Money, std::pair<Money, Money>> byRate; // unrounded base and VAT of each rate
    for (const Line &l : realLines()) {
        const Money g = money(l.quantity) * money(l.price), r = g * money(l.discount) / 100;
        gross += g;
        discount += r;
        vat += (g - r) * Money::fromInt(l.rate) / 100;
        byRate[Money::fromInt(l.rate)].first += g - r;
        byRate[Money::fromInt(l.rate)].second += (g - r) * Money::fromInt(l.rate) / 100;
    }
    const Money oldGross = gross.roundedHalfUp(2), oldDiscount = discount.roundedHalfUp(2),
                oldVat = vat.roundedHalfUp(2);
    ASSERT_TRUE(oldGross != amount(data->VENTES, "MONT_HT_BRUT") || oldVat != amount(data->VENTES, "MONT_TVA"));
    exec(QStringLiteral("UPDATE BONS SET MONT_HT_BRUT=:G, MONT_REMISE=:R, MONT_TVA=:V WHERE BON_ID=:B"),
         {{QStringLiteral("G"), oldGross},
          {QStringLiteral("R"), oldDiscount},
          {QStringLiteral("V"), oldVat},
          {QStringLiteral("B"), id}});
    select(id);
    for (const auto &[f, model] : std::vector<std::pair<const char *, int>> {{"TFHT11", 1}, {"TFHT31", 3}}) {
        SCOPED_TRACE(f);
        setSociete(QStringLiteral("MODEL=%1").arg(model));
        auto form = createDocumentForm(QString::fromLatin1(f), *data);
        const Page &last = pages(*form).back();
        Money bases, vats;
        for (int r = 1; r <= 3; ++r) {
            const auto at = [&](int c) { return QStringLiteral("VAT_%1_%2").arg(r).arg(c).toLatin1(); };
            const Money rate = *Money::parse(item(last, "PageFooterBand1", at(1).constData()));
            const Money b = printed(last, "PageFooterBand1", at(2).constData()),
                        v = printed(last, "PageFooterBand1", at(3).constData());
            EXPECT_LE((b - byRate[rate].first).abs(), money("0.01")) << r;
            EXPECT_LE((v - byRate[rate].second).abs(), money("0.01")) << r;
            bases += b, vats += v;
        }
        EXPECT_EQ(vats, oldVat);
        EXPECT_EQ(vats, printed(last, "PageFooterBand1", "MONT_TVA2"));
        EXPECT_EQ(bases, oldGross - oldDiscount);
        EXPECT_EQ(bases, printed(last, "PageFooterBand1", "MONT_HT"));
    }
}

// The forms priced with taxes print the unit price their amount implies after the line's
// discount: quantity x printed price is the printed amount, to the cent, a thousand units too.
TEST_F(LineFigures, TtcLinesAreQuantityTimesTheirPrintedNetPrice)
{
    std::vector<Line> l = realLines();
    l.push_back({11, "1000", "3008.21", 19, "2.5"}); // 1000.00 x 3,579.78 would print 3,579,777.34
    const int id = sale(l);
    select(id);
    const struct {
        const char *form;
        int model;
        const char *price; // the column of the net price
    } cases[] = {{"TFTTC11", 1, "PRIX"},         {"TFTTCR11", 1, "PRIX_RMS"}, {"TBVAL_HT11", 1, "PRIX"},
                 {"TBVAL_HTR11", 1, "PRIX_RMS"}, {"TBVAL31", 3, "PRIX"},      {"TBVALR41", 4, "PRIX_RMS"},
                 {"TCAIS11", 1, "PRIX"},         {"TCAISR11", 1, "PRIX_RMS"}, {"TCAIS5A1", 1, "PRIX"},
                 {"TCAISR5A1", 1, "PRIX_RMS"},   {"TCAISR5B1", 1, "PRIX_RMS"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        if (reporttest::hasTool("pdftotext"))
            pdfPages(*form, QStringLiteral("prix-net-%1").arg(c.form)); // kept with GC_TEST_PRINTS, to look at
        int n = 0;
        for (const Page &p : pages(*form)) {
            const QStringList qt = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("QT"));
            const QStringList price = texts(p, QStringLiteral("QRSubDetail2"), QString::fromLatin1(c.price));
            const QStringList mont = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT"));
            ASSERT_EQ(price.size(), mont.size());
            for (int i = 0; i < mont.size(); ++i, ++n) {
                const Money q = *printedAmount(qt[i]);
                QString pt = price[i];
                const auto pr = gc::Money::parse(pt.remove(u','));
                ASSERT_TRUE(pr.has_value()) << price[i].toStdString();
                // Up to six decimals: compare q x price in millionths.
                const QString digits = pt.section(u'.', 1);
                const long double exact = q.toLongDouble() * pt.toDouble();
                EXPECT_EQ(Money::fromLongDouble(exact).roundedHalfUp(2), *printedAmount(mont[i]))
                    << qt[i].toStdString() << " x " << price[i].toStdString() << " -> " << mont[i].toStdString() << " ("
                    << digits.size() << ")";
            }
        }
        EXPECT_EQ(n, 46);
    }
}

// The 80 mm tickets print each line's unit price with taxes after its discount, with the decimals
// quantity x price needs: the product is the line's amount to the cent (a thousand units at a
// price of four figures too), drawn whole in its narrow column, and the lines add up to the total
// the ticket prints under them.
TEST_F(LineFigures, TicketLinesAreQuantityTimesTheirPrintedNetPrice)
{
    std::vector<Line> l = realLines();
    l.push_back({11, "1000", "3008.21", 19, "2.5"});
    const int id = sale(l);
    select(id);
    ASSERT_TRUE(productOf(money("1000"), QStringLiteral("3,579.77734")) == money("3579777.34"));
    const auto check = [&](const char *form, const char *report, int lines) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(form, report).toStdString());
        auto f = createDocumentForm(QString::fromLatin1(form), *data, QString::fromLatin1(report));
        ASSERT_TRUE(f);
        const std::vector<Page> ps = pages(*f);
        Money sum;
        int n = 0;
        for (const Page &p : ps) {
            const QStringList qt = drawnLines(p, "QT"), price = drawnLines(p, "PRIX"), mont = drawnLines(p, "MONT");
            ASSERT_EQ(qt.size(), price.size());
            for (int i = 0; i < price.size(); ++i, ++n) {
                const auto q = printedAmount(qt[i]);
                ASSERT_TRUE(q.has_value()) << qt[i].toStdString();
                const auto product = productOf(*q, price[i]);
                ASSERT_TRUE(product.has_value()) << "price drawn as \"" << price[i].toStdString() << '"';
                if (!mont.isEmpty()) {
                    EXPECT_EQ(*product, printedAmount(mont.value(i)).value_or(Money()))
                        << qt[i].toStdString() << " x " << price[i].toStdString() << " -> "
                        << mont.value(i).toStdString();
                }
                sum += *product;
            }
        }
        EXPECT_EQ(n, lines);
        EXPECT_EQ(sum, printed(ps.back(), "SummaryBand1", "LINES_TTC"));
        keepPdf(f->QuickRep1(), QStringLiteral("ticket-%1-%2").arg(form, report));
    };
    setSociete(QStringLiteral("MODEL=1"));
    check("TCAIS51", "QuickRep80A", 46);
    check("TCAIS51", "QuickRep80B", 46);
    realCounterSale();
    for (const char *mode : {"H", "T"}) {
        SCOPED_TRACE(mode);
        setSociete(QStringLiteral("MODEL=3, FACT='%1'").arg(QLatin1String(mode)));
        check("TDet11", "QuickRep80A", 7);
        check("TDet11", "QuickRep80B", 7);
        check("TDet31", "QuickRep2", 7);
        setSociete(QStringLiteral("MODEL=4, FACT='%1'").arg(QLatin1String(mode)));
        check("TDet41", "QuickRep2", 7);
    }
}

// A delivery note with a document discount ("Remise Globale") paid in cash: every print of it
// prints the discount on a row of its own, its rows add up to the total it prints, and that total
// is what the note owes and is paid.
TEST_F(Discounts, DeliveryNotePrintsItsDocumentDiscount)
{
    realDeliveryNote(40);
    data->BLV.edit();
    data->BLV.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
    data->BLV.fieldByName(QStringLiteral("MONT_ESCOM")).setAsMoney(money("500"));
    ASSERT_TRUE(data->BLV.post());
    data->BLV.refreshRecord();
    const Money due = amount(data->BLV, "MONT_TTC");
    ASSERT_FALSE(amount(data->BLV, "TIMBRE").isZero());
    EXPECT_EQ(amount(data->BLV, "MONT_P"), due);
    const struct {
        const char *form;
        int model;
    } cases[] = {{"TFBLV11", 1}, {"TFBLVTTC11", 1}, {"TFBLV31", 3}, {"TFBLV41", 4},
                 {"TBLIV11", 1}, {"TBLIVTTC11", 1}, {"TBLIV31", 3}, {"TBLIV41", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const std::vector<Page> ps = pages(*form);
        const Page &last = ps.back();
        const auto row = [&](const char *n) { return printed(last, "PageFooterBand1", n); };
        const QString text = flat(pdfPages(*form, QStringLiteral("bl-remise-globale-%1").arg(c.form)).join(u' '));
        if (std::string(c.form) == "TBLIVTTC11") {
            // Its lines before tax, each discount on its row, the net before tax; no VAT on this form.
            EXPECT_EQ(row("MONT_ESCOM"), money("500"));
            EXPECT_EQ(row("MONT_HT_BRUT") - row("MONT_REMISE") - row("MONT_ESCOM"), row("MONT_HT_NET"));
            EXPECT_EQ(row("MONT_HT_NET"), amount(data->BLV, "MONT_HT") - money("500"));
            continue;
        }
        Money ttc;
        if (std::string(c.form) == "TFBLVTTC11") {
            ttc = row("MONT_TTC_LIGNES") - row("REMISE_PIED_TTC") + row("TIMBRE");
        } else if (std::string(c.form) == "TFBLV11") {
            EXPECT_EQ(row("MONT_HT_BRUT") - row("REMISE"), row("MONT_HT_NET"));
            ttc = row("MONT_HT_NET") + row("MONT_TVA2") + row("TIMBRE");
        } else {
            // The lines carried to their total, the discount on its own row, the amount before tax.
            EXPECT_EQ(row("MONT_ESCOM"), money("500"));
            EXPECT_EQ(linesAgainstRunningSums(ps) - row("MONT_ESCOM"), row("MONT_HT_NET"));
            ttc = row("MONT_HT_NET") + row("MONT_TVA2") + row("TIMBRE");
        }
        EXPECT_EQ(ttc, row("MONT_TTC"));
        EXPECT_EQ(row("MONT_TTC"), due);
        // The VAT table adds up to the VAT printed.
        if (std::string(c.form) != "TFBLVTTC11") {
            Money vats;
            for (int r = 1; r <= 3; ++r)
                vats += printed(last, "PageFooterBand1", QStringLiteral("VAT_%1_3").arg(r).toLatin1().constData());
            EXPECT_EQ(vats, row("MONT_TVA2"));
        }
        if (reporttest::hasTool("pdftotext")) {
            EXPECT_TRUE(text.contains(due.format(u"###,###,###,##0.00")));
        }
        for (const Page &p : ps) {
            const QStringList over = overprints(p);
            EXPECT_TRUE(over.isEmpty()) << over.join(u'\n').toStdString();
        }
    }
    data->rollbackSideDocuments();
}

// The forms that print the unit price after the line's discount before tax print the one the
// line's amount implies: quantity x that price is the amount, a thousand units too.
TEST_F(LineFigures, DiscountedPriceBeforeTaxGivesTheLineAmount)
{
    std::vector<Line> l = realLines();
    l.push_back({11, "1000", "3008.21", 19, "2.5"}); // 2,933.00475 a unit
    select(sale(l));
    const struct {
        const char *form;
        int model;
        const char *price;
    } cases[] = {{"TFHTR31", 3, "PRIX_HT"},
                 {"TFHTR41", 4, "PRIX_HT"},
                 {"TBVAL321", 3, "PRIX"},
                 {"TBVAL421", 4, "PRIX"},
                 {"TFBcm21", 1, "PRIX"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        const bool order = std::string(c.form) == "TFBcm21";
        if (order)
            realSideDocument(data->BCM, data->BCM_LIG, 12);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        int n = 0;
        for (const Page &p : pages(*form)) {
            const QStringList qt = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("QT"));
            const QStringList price = texts(p, QStringLiteral("QRSubDetail2"), QString::fromLatin1(c.price));
            const QStringList mont = texts(p, QStringLiteral("QRSubDetail2"), QStringLiteral("MONT"));
            ASSERT_EQ(price.size(), mont.size());
            for (int i = 0; i < mont.size(); ++i, ++n)
                EXPECT_EQ(productOf(printedAmount(qt[i]).value_or(Money()), price[i]), printedAmount(mont[i]))
                    << qt[i].toStdString() << " x " << price[i].toStdString() << " -> " << mont[i].toStdString();
        }
        EXPECT_EQ(n, order ? 12 : 46);
        if (order)
            data->rollbackSideDocuments();
    }
}

// The sales of models 3 and 4 with a document discount ("Remise Globale"): the discount is on a
// row of its own, the lines carried from page to page less it are the amount before tax the VAT
// table adds up to, and the rows add up to the total; nothing over the lines.
TEST_F(Discounts, Model34SalesPrintTheirDocumentDiscount)
{
    realInvoiceWithGlobalDiscount();
    const struct {
        const char *form;
        int model;
    } cases[] = {{"TFHT31", 3}, {"TFHT41", 4}, {"TBVAL321", 3}, {"TBVAL421", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const std::vector<Page> ps = pages(*form);
        const Page &last = ps.back();
        const auto row = [&](const char *n) { return printed(last, "PageFooterBand1", n); };
        EXPECT_EQ(row("MONT_ESCOM"), money("500"));
        EXPECT_EQ(linesAgainstRunningSums(ps) - row("MONT_ESCOM"), row("MONT_HT"));
        if (shows(last, "PageFooterBand1", "VAT_1_2")) {
            Money bases;
            for (int r = 1; r <= 3; ++r)
                bases += printed(last, "PageFooterBand1", QStringLiteral("VAT_%1_2").arg(r).toLatin1().constData());
            EXPECT_EQ(bases, row("MONT_HT"));
        }
        EXPECT_EQ(totalsAddUp(last), row("MONT_HT"));
        EXPECT_EQ(row("MONT_TTC"), amount(data->VENTES, "MONT_TTC"));
        for (const Page &p : ps) {
            const QStringList over = overprints(p);
            EXPECT_TRUE(over.isEmpty()) << over.join(u'\n').toStdString();
        }
        keepPdf(form->QuickRep1(), QStringLiteral("remise-globale-%1").arg(c.form));
    }
}
