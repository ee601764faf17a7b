/*
 * Builds shop-like documents in the test database and reads their prints back. SetUp stores the
 * long-named articles that the builders' lines refer to, so it must run before any of them. One
 * fixed list of 45 lines, derived from short cycled tables, feeds the sale, the purchase and the
 * side documents, while the counter sale has a short list of its own. Each builder ends by
 * re-reading its header, so that a form created next prints the new document. Reading back goes
 * either from a PDF to page texts and amounts, or from a laid-out page to item texts and their
 * sum.
 */
#include "tests/printing/realdocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace gc::test {

void RealDocumentsTest::SetUp()
{
    NotesTest::SetUp();
    // This statement goes straight to the database and bypasses the TIERS dataset, which shows the
    // new name only after the refresh below.
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE=:S WHERE TIERE_ID=5"),
         {{QStringLiteral("S"), QStringLiteral("EPICERIE BETA ET FILS - Alimentation générale de Médéa")}});
    data->TIERS.refresh();
    for (int i = 0; i < int(designations().size()); ++i) {
        // Keys start at 11 to stay clear of articles 1 and 2 of the base fixture, so index 0
        // becomes article 11 and index 5 article 16.
        const int article = 11 + i;
        addArticle(article, {{QStringLiteral("STOCK_INV"), 100000}, {QStringLiteral("TVA"), articleRate(article)}});
        // The designations are bound as parameters because some contain an apostrophe, as in
        // "Huile d'olive", which would end a quoted SQL literal.
        exec(QStringLiteral("UPDATE ARTICLES SET DESIGN=:D, UNIT=:U WHERE ART_ID=:A"),
             {{QStringLiteral("D"), designations()[size_t(i)]},
              {QStringLiteral("U"), i % 2 ? QStringLiteral("Kg") : QStringLiteral("U")},
              {QStringLiteral("A"), article}});
    }
}

// The position of a text fixes its article: entry i belongs to article 11 + i. SetUp follows the
// size of this list, but realLines cycles over a literal 6, so the two must change together.
const std::vector<QString> &RealDocumentsTest::designations()
{
    static const std::vector<QString> d = {
        QStringLiteral("Huile d'olive vierge extra première pression à froid, bouteille 1 L"),
        QStringLiteral("Café moulu torréfié arabica d'Ethiopie, paquet sous vide de 250 g"),
        QStringLiteral("زيت زيتون بكر ممتاز معصور على البارد في قارورة زجاجية سعة لتر واحد"),
        QStringLiteral("Pâtes alimentaires spaghetti n°5 blé dur qualité supérieure, 500 g"),
        QStringLiteral("حليب مجفف كامل الدسم للأطفال علبة معدنية وزن أربعمائة غرام مع ملعقة"),
        QStringLiteral("Crème dessert chocolat noir et éclats de noisettes grillées, pot 125 g x4"),
    };
    return d;
}

// Cycles through three rates from article 11 on: 11 gives index 0 and 19 %, 12 gives 9 %, 13 gives
// 0 %, and 14 is back at 19 %. The article must be at least 11, since a smaller one can give a
// negative index.
int RealDocumentsTest::articleRate(int article)
{
    static const int rates[] = {19, 9, 0};
    return rates[(article - 11) % 3];
}

std::vector<PrintingTest::Line> RealDocumentsTest::realLines()
{
    // Quantities, prices and discounts chosen so that many lines end in half a cent or more.
    static const char *const quantities[] = {"2.5", "0.75", "1", "3", "12", "0.75", "2.5", "7", "1.25"};
    static const char *const prices[] = {"12.33", "87.33", "19.99", "245.1", "1.15", "33.35", "1234.57", "8.41"};
    static const char *const discounts[] = {"0", "5", "7.5", "0", "10", "0", "2.5"};
    static const QString own[] = {
        QStringLiteral("Sucre blanc cristallisé raffiné, sac de 50 kg — livraison en dépôt à Médéa"),
        QStringLiteral("تمر دقلة نور من بسكرة درجة أولى في علب كرتونية وزن خمسة كيلوغرامات صافية"),
    };
    std::vector<Line> lines;
    for (int i = 0; i < 45; ++i) {
        const int article = 11 + i % 6;
        Line l {article, quantities[i % 9], prices[i % 8], articleRate(article), discounts[i % 7]};
        // True for i = 5, 16, 27 and 38. There i / 11 is 0, 1, 2 and 3, so the French and the
        // Arabic text alternate.
        if (i % 11 == 5)
            l.design = own[(i / 11) % 2];
        lines.push_back(l);
    }
    return lines;
}

// saleBeingEntered leaves the header in edit, which lets the payment mode, the discount and the
// confirmation go in with a single post. The selection comes after it, so that it re-reads the
// posted record.
int RealDocumentsTest::realInvoice(int av)
{
    const int id = saleBeingEntered(realLines(), av, 5);
    data->VENTES.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
    // The discount takes the sign of the document, so a credit note gets -25 and not 25.
    data->VENTES.fieldByName(QStringLiteral("ESCTTC")).setAsMoney(money(av > 0 ? "25" : "-25"));
    data->VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
    data->VENTES.post();
    select(id);
    return id;
}

int RealDocumentsTest::realCounterSale()
{
    newDocument(data->DETAILS, 1, 0);
    const int id = int(data->DETAILS.fieldByName(QStringLiteral("BON_ID")).value().toInt());
    static const struct {
        int article;
        const char *quantity, *price, *discount;
    } lines[] = {{11, "2.5", "87.33", "0"},     {12, "0.75", "245.1", "5"}, {13, "1", "19.99", "0"},
                 {14, "2.5", "12.33", "7.5"},   {15, "0.75", "33.35", "0"}, {16, "3", "8.41", "0"},
                 {11, "1.25", "1234.57", "2.5"}};
    int trie = 0;
    // The lines go in by SQL with kind 3 and their order number counted from 1. The rate comes
    // from the article, so article 11, which opens and closes the list, has 19 % both times.
    for (const auto &l : lines)
        exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, TRIE)"
                            " VALUES (:B, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), 3, 1, 0, :A, :Q, :P, :T, :R, :N)"),
             {{QStringLiteral("B"), id},
              {QStringLiteral("A"), l.article},
              {QStringLiteral("Q"), money(l.quantity)},
              {QStringLiteral("P"), money(l.price)},
              {QStringLiteral("T"), articleRate(l.article)},
              {QStringLiteral("R"), money(l.discount)},
              {QStringLiteral("N"), ++trie}});
    // This update bypasses DETAILS, so the refreshRecord below is what brings the confirmation,
    // the payment mode and the name into the dataset.
    exec(QStringLiteral("UPDATE BONS SET OK=1, REG_ID=2, BCM='CLIENT DE PASSAGE' WHERE BON_ID=%1").arg(id));
    data->DETAILS.setFilter(QStringLiteral("BON_ID=%1").arg(id));
    data->DETAILS.setFiltered(true);
    data->DETAILS.refreshRecord();
    data->DETA_LIG.refresh();
    return id;
}

int RealDocumentsTest::realPurchase(int n)
{
    // Matching on TIERE_ID lets a test call this builder more than once: a second call rewrites
    // supplier 8 instead of colliding with its key.
    exec(QStringLiteral("UPDATE OR INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID)"
                        " VALUES (8, 1, 'FOURNISSEUR GAMMA', 'Zone industrielle Rouiba', 1) MATCHING (TIERE_ID)"));
    data->TIERS.refresh();
    newDocument(data->ACHATS, 1, 8);
    const int id = int(data->ACHATS.fieldByName(QStringLiteral("BON_ID")).value().toInt());
    const std::vector<Line> real = realLines();
    for (int i = 0; i < n; ++i) {
        const Line &l = real[size_t(i) % real.size()];
        exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, LIG_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, TRIE)"
                            " VALUES (:B, GEN_ID(BONS_LIG_LIG_ID_GEN, 1), 1, 1, 0, :A, :Q, :P, :T, :R, :N)"),
             {{QStringLiteral("B"), id},
              {QStringLiteral("A"), l.article},
              {QStringLiteral("Q"), money(l.quantity)},
              {QStringLiteral("P"), money(l.price)},
              {QStringLiteral("T"), l.rate},
              {QStringLiteral("R"), money(l.discount)},
              {QStringLiteral("N"), i + 1}});
    }
    data->ACHATS.refreshRecord();
    data->ACHATS.edit();
    data->ACHATS.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
    data->ACHATS.fieldByName(QStringLiteral("OK")).setAsInteger(1);
    data->ACHATS.post();
    data->ACHATS.setFilter(QStringLiteral("BON_ID=%1").arg(id));
    data->ACHATS.setFiltered(true);
    data->ACHATS.refreshRecord();
    data->ACH_LIG.refresh();
    return id;
}

// The ASSERT macros need a function returning void, and a failure leaves this helper only: the
// calling test goes on unless it checks for it.
void RealDocumentsTest::realSideDocument(gc::db::Dataset &header, gc::db::Dataset &lines, int n)
{
    ASSERT_TRUE(header.insert());
    header.fieldByName(QStringLiteral("AV")).setAsInteger(1);
    header.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(5);
    ASSERT_TRUE(header.post());
    const std::vector<Line> real = realLines();
    for (int i = 0; i < n; ++i) {
        const Line &l = real[size_t(i) % real.size()];
        addLine(lines, l.article, l.quantity, l.price);
        // addLine takes just the article, quantity and price, so the line is reopened to give it
        // its rate and discount.
        lines.edit();
        lines.fieldByName(QStringLiteral("TVA")).setAsInteger(l.rate);
        lines.fieldByName(QStringLiteral("RMS")).setAsMoney(money(l.discount));
        lines.post();
    }
    header.refreshRecord();
}

QString RealDocumentsTest::longestActivity()
{
    return QStringLiteral("Importation et distribution en gros de produits alimentaires, d'entretien et d'hygiène.");
}

QString RealDocumentsTest::longestAddress()
{
    return QStringLiteral(
        "Cité des 1200 logements, bâtiment C, escalier 4, appartement 17, lotissement El Wouroud, commune de"
        " Boudouaou Ctr, wilaya de Boumerdès, Algérie");
}

void RealDocumentsTest::longestValues()
{
    exec(QStringLiteral("UPDATE SOCIETE SET ACTIVITE=:A"), {{QStringLiteral("A"), longestActivity()}});
    data->SOCIETE.refresh();
    exec(QStringLiteral("UPDATE TIERS SET ADRESSE=:A WHERE TIERE_ID=5"), {{QStringLiteral("A"), longestAddress()}});
    data->TIERS.refresh();
}

QStringList RealDocumentsTest::pdfPages(printing::DocumentForm &form, const QString &name)
{
    const QString file = pdf(form, name);
    // GC_TEST_PRINTS names a folder that keeps a copy of every PDF, to look at them afterwards.
    const QString keep = qEnvironmentVariable("GC_TEST_PRINTS");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        const QString copy = QDir(keep).filePath(QFileInfo(file).fileName());
        // QFile::copy does not overwrite, so without this the copy of an earlier run would stay.
        QFile::remove(copy);
        QFile::copy(file, copy);
    }
    const QString text = reporttest::pdfText(file);
    QStringList pages = text.split(u'\f');
    // A text ending in a form feed leaves an empty last piece: "A\fB\f" splits into "A", "B" and
    // "". Blank pages at the end go the same way, while one in the middle is kept.
    while (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void RealDocumentsTest::keepPdf(report::Report &report, const QString &name)
{
    const QString keep = qEnvironmentVariable("GC_TEST_PRINTS");
    if (keep.isEmpty())
        return;
    QDir().mkpath(keep);
    report.exportPdf(QDir(keep).filePath(name + QStringLiteral(".pdf")));
}

std::optional<gc::Money> RealDocumentsTest::printedAmount(const QString &text)
{
    QString t = text.trimmed();
    for (const char *unit : {"D.A", "DA"})
        if (t.endsWith(QLatin1String(unit)))
            t.chop(int(qstrlen(unit)));
    t.remove(u',');
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    // Demanding a decimal point keeps plain integers, such as a count or a rate, from passing as
    // amounts. "1,234.56 DA" arrives here as "1234.56".
    if (t.isEmpty() || !t.contains(u'.'))
        return std::nullopt;
    return gc::Money::parse(t);
}

std::vector<gc::Money> RealDocumentsTest::amountsIn(const QString &text)
{
    // Thousands are expected to be grouped by commas. The lookahead refuses a third decimal, so
    // "2.500" is not taken for 2.50.
    static const QRegularExpression re(QStringLiteral("-?\\d{1,3}(?:,\\d{3})*\\.\\d{2}(?!\\d)"));
    std::vector<gc::Money> out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        if (const auto m = printedAmount(it.next().captured(0)))
            out.push_back(*m);
    return out;
}

// A band without the item adds nothing, so lists of two items match index by index only when the
// same bands hold both.
QStringList RealDocumentsTest::texts(const report::Page &page, const QString &band, const QString &item)
{
    QStringList out;
    for (const report::BandRecord *b : page.bandsNamed(band))
        if (const report::ItemRecord *i = b->item(item))
            out << i->text;
    return out;
}

// A text that is no amount records a failure and is left out, and the sum goes on. An empty list
// raises no failure, so callers that need rows must check for them.
gc::Money RealDocumentsTest::sumOf(const QStringList &printed)
{
    gc::Money s;
    for (const QString &t : printed) {
        const auto m = printedAmount(t);
        EXPECT_TRUE(m.has_value()) << "not an amount: " << t.toStdString();
        if (m)
            s += *m;
    }
    return s;
}

} // namespace gc::test
