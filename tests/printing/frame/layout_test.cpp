// The printed documents as laid out on their pages: designations wrapped where they are drawn,
// no text printed over another, the table of lines closed on every page, and the seller named
// from the company record whatever the letterhead model.
#include "platform/report/textlayout.h"
#include "printing/frame/documentform.h"
#include "tests/platform/report/layoutcheck.h"
#include "tests/printing/printingfixture.h"

#include <QFile>
#include <QImage>

using namespace gc::test;
using namespace gc::printing;
using gc::report::Page;

namespace {

// Fixture for tests that look at laid-out pages rather than at PDF text alone. Its helpers build a
// designation whose width falls between two box widths and find the item that prints designations,
// so a test can aim at the exact width where wrapping changes.
class Layout : public PrintingTest {
protected:
    // A designation made of `words` that is one line in a box `wide` pixels wide and two lines in
    // one `narrow` pixels wide, in `font`: the designations the old measure got wrong.
    static QString between(const QFont &font, int narrow, int wide, const QStringList &words)
    {
        // Uses the report's own line count, so the text is judged by the same measure as
        // gc::report applies for that font and width.
        const auto fits = [&](const QString &t, int w) { return gc::report::lineCount(t, font, w) == 1; };
        QString text;
        // `text` always fits the narrow box on one line, and words are taken in turn, starting
        // over at the end of the list, which must not be empty. The limit of 200 ends the search
        // when no cut is found.
        for (int i = 0; i < 200; ++i) {
            const QString word = words[i % words.size()];
            const QString more = text.isEmpty() ? word : text + u' ' + word;
            if (fits(more, narrow)) {
                text = more;
                continue;
            }
            // The word overshoots the narrow box: a part of it may land between the two widths;
            // if none does, the next word is tried in its place.
            for (qsizetype k = word.size(); k >= 1; --k) {
                // Cuts go from the whole word down to one letter. With boxes of 200 and 211
                // pixels, a text of 190 and a word that brings it to 230, the whole word is too
                // wide for both; the first cut that ends between the two, say at 208, is returned.
                const QString cut = (text.isEmpty() ? QString() : text + u' ') + word.left(k);
                if (!fits(cut, narrow) && fits(cut, wide))
                    return cut;
            }
        }
        // Empty means no such text was found; the caller has to check for it.
        return {};
    }
    static QStringList latinWords()
    {
        // Keep single spaces between the words: split() would turn a double space into an empty
        // word.
        return QStringLiteral("Huile de tournesol raffinée bouteille PET cinq litres carton de quatre unités"
                              " qualité supérieure étiquetée en français et en arabe")
            .split(u' ');
    }
    static QStringList arabicWords()
    {
        return QStringLiteral(
                   "زيت الزيتون البكر الممتاز معصور على البارد قارورة زجاجية سعة لتر واحد علبة من ستة قوارير")
            .split(u' ');
    }
    static gc::report::DataText *designation(DocumentForm &form)
    {
        // Null when the form has no DESIGN item of this type, so callers assert on it. Use the
        // pointer only while the form lives.
        return form.QuickRep1().itemAs<gc::report::DataText>(QStringLiteral("DESIGN"));
    }
};

} // namespace

TEST_F(Layout, DesignationsWrapWhereTheyAreDrawnAndNeverOverprintTheNextLine)
{
    // Each row pairs a form with the company settings it prints under. With an allowance of 11,
    // the designation built for it needs two lines in the real column but one in a column 11
    // pixels wider, so a measure with that allowance would leave the row one line short.
    const struct {
        const char *form, *settings;
        int oldAllowance; // what the old measure added to the column's width
        bool arabic;
    } cases[] = {
        {"TFHT11", "MODEL=1, DT=1", 11, false},
        {"TFHT11", "MODEL=1, DT=1", 11, true},
        {"TFHTR11", "MODEL=1, DT=1, FAX_2='1'", 11, false},
        {"TFTTC11", "MODEL=1, DT=1", 11, true},
        {"TFHT31", "MODEL=3", 6, false},
        {"TFHTR41", "MODEL=4", 6, true},
        {"TBVAL_HT11", "MODEL=1, DT=0", 11, false},
        {"TCAIS11", "MODEL=1, DT=2", 6, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.form, c.settings, c.arabic ? "arabe" : "latin").toStdString());
        // The company record is set before the form is created, here and in the other tests, so
        // that the form is built under the model being tried.
        setSociete(QString::fromLatin1(c.settings));
        // This first form only lends its DESIGN font and width. The sale can't be written before
        // they are known, so a second form prints it.
        auto probe = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(probe);
        gc::report::DataText *design = designation(*probe);
        ASSERT_TRUE(design);
        const QString tight = between(design->font, design->width, design->width + c.oldAllowance,
                                      c.arabic ? arabicWords() : latinWords());
        ASSERT_FALSE(tight.isEmpty()) << "no designation between the two widths";
        // A line holds 80 characters of designation.
        ASSERT_LE(tight.size(), 80) << "designation box " << design->width << " pixels wide";
        // The long one between two short ones, and the longest a line holds at the end.
        QString longest;
        // A word that would pass 80 is skipped and the shorter ones after it are still tried. At
        // 75 characters a word of 4 makes 80 with its space and is taken; one of 5 makes 81 and is
        // not.
        for (const QString &w : c.arabic ? arabicWords() : latinWords())
            if (longest.size() + 1 + w.size() <= 80)
                longest += (longest.isEmpty() ? QString() : QStringLiteral(" ")) + w;
        // The order matters: the checks below count on the long designation being second, between
        // two short ones.
        const int id = sale({{1, "2.5", "123.45", 19, "0", QStringLiteral("Sucre cristallisé sac 1 kg")},
                             {2, "0.75", "80", 9, "0", tight},
                             {1, "1", "10", 0, "0", QStringLiteral("Lait UHT")},
                             {2, "3", "15", 19, "0", longest}});
        select(id);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        const auto &ps = pages(*form);
        ASSERT_FALSE(ps.empty());
        // Holds pointers into the pages, so `form` and `ps` must outlive it. Rows are gathered
        // over all pages because the document may break anywhere.
        std::vector<const gc::report::BandRecord *> rows;
        for (const Page &p : ps) {
            const QStringList found = overprints(p);
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
            for (const gc::report::BandRecord *b : p.bandsNamed(QStringLiteral("QRSubDetail2")))
                rows.push_back(b);
        }
        // One band for each of the four sale lines; this also guards the fixed indexes used below.
        ASSERT_EQ(rows.size(), 4u);
        // The long designation prints on two lines, in a line as tall as two.
        const gc::report::ItemRecord *printed = rows[1]->item(QStringLiteral("DESIGN"));
        ASSERT_TRUE(printed);
        // Line breaks are counted, so one break means two printed lines.
        EXPECT_EQ(printed->text.count(u'\n'), 1) << printed->text.toStdString();
        // The short rows before and after the long one must be equally tall: the extra height of a
        // wrapped row may not carry over to the next.
        EXPECT_EQ(rows[0]->rect.height(), rows[2]->rect.height());
        // Every line is as tall as the lines its designation prints on.
        for (const gc::report::BandRecord *row : rows)
            EXPECT_GE(row->rect.height(), 18 * (row->item(QStringLiteral("DESIGN"))->text.count(u'\n') + 1) + 2);
    }
}

TEST_F(Layout, EveryPageClosesItsTableUnderItsLastLine)
{
    // The line counts are there to push each form past one page: 45 for the invoices, 70 for the
    // delivery and counter notes.
    const struct {
        const char *form, *settings;
        int lines;
    } cases[] = {
        {"TFHT11", "MODEL=1", 45},  {"TFTTC11", "MODEL=1", 45},    {"TFHT31", "MODEL=3", 45},
        {"TFHTR41", "MODEL=4", 45}, {"TBVAL_HT11", "MODEL=1", 70}, {"TCAIS11", "MODEL=1", 70},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.form, c.settings).toStdString());
        setSociete(QString::fromLatin1(c.settings));
        const int id = sale(manyLines(c.lines));
        select(id);
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        const auto &ps = pages(*form);
        // With a single page the test would say nothing about tables that continue.
        ASSERT_GE(ps.size(), 2u);
        for (const Page &p : ps) {
            SCOPED_TRACE(p.number);
            const auto rows = p.bandsNamed(QStringLiteral("QRSubDetail2"));
            // Needed before rows.back(), which is undefined on an empty list.
            ASSERT_FALSE(rows.empty());
            // True when a drawn line has both ends at the height of the row's bottom edge and
            // reaches from its left edge to its right one. The 0.01 absorbs rounding; a shorter
            // rule, or one under a single column, doesn't count.
            const auto ruledUnder = [&p](const gc::report::BandRecord *b) {
                const QRectF &r = b->rect;
                for (const gc::report::DrawOp &op : p.ops)
                    if (op.kind == gc::report::DrawOp::Line && qAbs(op.line().y1() - r.bottom()) < 0.01
                        && qAbs(op.line().y2() - r.bottom()) < 0.01 && op.line().x1() <= r.left() + 0.01
                        && op.line().x2() >= r.right() - 0.01)
                        return true;
                return false;
            };
            EXPECT_TRUE(ruledUnder(rows.back()));
            // Only the last line of the page: the lines above stay open between each other.
            for (size_t i = 0; i + 1 < rows.size(); ++i)
                EXPECT_FALSE(ruledUnder(rows[i])) << "line " << i + 1;
        }
    }
}

TEST_F(Layout, Model3FirmBlockComesFromTheCompanyRecord)
{
    if (!reporttest::hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    // One sale serves both records and all three forms, since only the company data changes
    // between prints.
    const int id = sale({{1, "2.5", "100"}});
    select(id);
    const struct {
        const char *settings;
        // Held in the same order as `names` below, as the two are matched by index. An empty
        // string means that nothing may be printed for that item.
        const char *lines[6]; // FIRM, FIRM_SIEGE, FIRM_TEL, FIRM_MAIL, FISCO, FIRM_BANK
    } cases[] = {
        {"MODEL=3",
         {"SARL ALPHA NEGOCE", "Siège Social : 12 rue des Oliviers   Blida", "Tel : 025 11 22 33",
          "Email : contact@alpha.dz",
          "N°RC : 09/00-1234567B21     NIF : 000909012345678     Article : 09019876543     NIS : 0000123",
          "RIB : 00799999000123456789"}},
        // What the record does not hold is not printed, caption included.
        {"MODEL=3, MOB='0550 98 76 54', MAIL=NULL, COMPTE=NULL, ART=NULL, NIS=NULL, VILE=NULL",
         {"SARL ALPHA NEGOCE", "Siège Social : 12 rue des Oliviers", "Tel : 025 11 22 33   /   0550 98 76 54", "",
          "N°RC : 09/00-1234567B21     NIF : 000909012345678", ""}},
    };
    // Keep this in step with the `lines` of each case; swapping two names here would compare the
    // wrong texts.
    const char *names[6] = {"FIRM", "FIRM_SIEGE", "FIRM_TEL", "FIRM_MAIL", "FISCO", "FIRM_BANK"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        setSociete(QString::fromLatin1(c.settings));
        for (const char *form : {"TFHT31", "TFHTR31", "TBVAL31"}) {
            SCOPED_TRACE(form);
            auto f = createDocumentForm(QString::fromLatin1(form), *data);
            ASSERT_TRUE(f);
            const Page &p = pages(*f).front();
            for (int i = 0; i < 6; ++i) {
                const QString printed = item(p, "ChildBand1", names[i]);
                // An item left off the page and one printed empty are both accepted as nothing:
                // "<absent>" becomes a null string, which Qt holds equal to an empty one. The
                // expected text is read as UTF-8 because of its accents and the degree sign.
                EXPECT_EQ(printed == "<absent>" ? QString() : printed, QString::fromUtf8(c.lines[i])) << names[i];
            }
            // The whole PDF is searched, not just the firm block, so sample text left in another
            // band is caught too.
            const QString text = reporttest::pdfText(pdf(*f, QStringLiteral("firm-%1").arg(form)));
            for (const char *invented : {"Quenmark", "BNA", "021 00 00 00", "contact@quenmark"})
                EXPECT_FALSE(text.contains(QString::fromLatin1(invented))) << invented;
        }
    }
}

TEST_F(Layout, SellerIsNamedWithoutPictureOrCounterName)
{
    const int id = sale({{1, "1", "100"}});
    select(id);
    // The size is chosen to be recognised: item() describes a printed picture by its dimensions,
    // so 120 by 40 is expected back as "120x40".
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    // Models 3 and 4: the company's name (and on model 3 its address) in the place of the picture.
    const struct {
        const char *form, *settings, *picture;
        // Whether the company's address is printed with its name when there is no picture; of the
        // three forms only the model 3 one does so.
        bool address;
    } pictures[] = {{"TFHT31", "MODEL=3", "LOGO1.JPG", true},
                    {"TBVAL41", "MODEL=4", "LOGO2.JPG", false},
                    {"TFHTR41", "MODEL=4", "LOGO2.JPG", false}};
    for (const auto &c : pictures) {
        SCOPED_TRACE(c.form);
        setSociete(QString::fromLatin1(c.settings));
        const QString file = QDir(inst.root()).filePath(QString::fromLatin1(c.picture));
        // The first half of the check needs the picture to be missing, whatever was in the folder
        // before.
        QFile::remove(file);
        {
            // The block ends this form's life before the picture is saved; the second block
            // creates another one, which finds the file present.
            auto f = createDocumentForm(QString::fromLatin1(c.form), *data);
            const Page &p = pages(*f).front();
            EXPECT_EQ(item(p, "PageHeaderBand2", "SELLER_NOM"), "SARL ALPHA NEGOCE");
            EXPECT_EQ(item(p, "PageHeaderBand2", "SELLER_ADR"), c.address ? "12 rue des Oliviers   Blida" : "<absent>");
        }
        // Fatal, because without the file the checks below would fail for a reason unrelated to
        // the form.
        ASSERT_TRUE(logo.save(file, "JPG"));
        {
            auto f = createDocumentForm(QString::fromLatin1(c.form), *data);
            const Page &p = pages(*f).front();
            EXPECT_EQ(item(p, "PageHeaderBand2", "SELLER_NOM"), "<absent>");
            EXPECT_EQ(item(p, "PageHeaderBand2", "SELLER_ADR"), "<absent>");
            // With the picture there, the name and address must give way to it, so the seller
            // isn't shown twice.
            EXPECT_EQ(item(p, "PageHeaderBand2", "QRImage1"), "120x40");
        }
        // Two of the forms share LOGO2.JPG, and the prints that follow are meant to start without
        // a picture.
        QFile::remove(file);
    }
    // Counter notes: the counter's own name and telephone, else the company's name and address.
    const struct {
        // The four rows cover each mix of name and telephone. The company's own line appears only
        // when both are missing; a telephone alone prints with its caption and no name.
        const char *settings, *line;
    } counter[] = {
        {"NOM_2=NULL, TEL_2=NULL", "SARL ALPHA NEGOCE   -   12 rue des Oliviers   Blida"},
        {"NOM_2='COMPTOIR ALPHA', TEL_2=NULL", "COMPTOIR ALPHA"},
        {"NOM_2=NULL, TEL_2='0550 12 34 56'", "Tel: 0550 12 34 56"},
        {"NOM_2='COMPTOIR ALPHA', TEL_2='0550 12 34 56'", "COMPTOIR ALPHA     Tel: 0550 12 34 56"},
    };
    // Four settings on three forms make twelve prints, all of the same sale.
    for (const auto &c : counter)
        for (const char *form : {"TCAIS11", "TCAISR5A1", "TCAISR5B1"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(form, c.settings).toStdString());
            // The pieces join into one list of assignments, such as MODEL=1, NOM_2=NULL,
            // TEL_2=NULL.
            setSociete(QStringLiteral("MODEL=1, ") + QString::fromLatin1(c.settings));
            auto f = createDocumentForm(QString::fromLatin1(form), *data);
            ASSERT_TRUE(f);
            // Runs of spaces in the expected text shrink to one, so the test fixes the wording and
            // not the gap between name and telephone.
            EXPECT_EQ(flat(item(pages(*f).front(), "PageHeaderBand2", "NOM2TEL2")),
                      QString::fromUtf8(c.line).simplified());
        }
}

// Each letterhead model prints every company line it shows as the record holds it: a line that
// names a column the record lacks would print empty.
TEST_F(Layout, EachLetterheadPrintsTheCompanyAsStored)
{
    const int id = sale({{1, "1", "100"}});
    select(id);
    // Band and item say where on the page the text is read. TFHT11 joins fields with captions, as
    // in "Tel : 025 11 22 33", while TFHTR41 gives one column to an item, so its TEL is the bare
    // number, and street and town are checked apart.
    const struct {
        const char *form, *settings, *band, *item, *text;
    } cases[] = {
        {"TFHT11", "MODEL=1", "PageHeaderBand2", "QRDBText1", "SARL ALPHA NEGOCE"},
        {"TFHT11", "MODEL=1", "PageHeaderBand2", "ACTIVITE2", "Commerce de gros alimentaire"},
        {"TFHT11", "MODEL=1", "PageHeaderBand2", "adresse", "12 rue des Oliviers   Blida"},
        {"TFHT11", "MODEL=1", "PageHeaderBand2", "TelMob", "Tel : 025 11 22 33"},
        {"TFHT11", "MODEL=1", "PageHeaderBand2", "FaxMail", "Fax : 025 11 22 34   Mail : contact@alpha.dz"},
        {"TFHT11", "MODEL=1", "PageHeaderBand2", "RibRib", "RIB : 00799999000123456789"},
        {"TFHT11", "MODEL=1", "PageHeaderBand2", "FISCO",
         "N°RC : 09/00-1234567B21     NIF : 000909012345678     Article : 09019876543     NIS : 0000123"},
        {"TFHT31", "MODEL=3", "ChildBand1", "FIRM", "SARL ALPHA NEGOCE"},
        {"TFHT31", "MODEL=3", "ChildBand1", "FIRM_SIEGE", "Siège Social : 12 rue des Oliviers   Blida"},
        {"TFHT31", "MODEL=3", "ChildBand1", "FIRM_MAIL", "Email : contact@alpha.dz"},
        {"TFHTR41", "MODEL=4", "PageHeaderBand2", "SELLER_NOM", "SARL ALPHA NEGOCE"},
        {"TFHTR41", "MODEL=4", "PageHeaderBand2", "ACTIVITE1", "Commerce de gros alimentaire"},
        {"TFHTR41", "MODEL=4", "PageHeaderBand2", "RUE", "12 rue des Oliviers"},
        {"TFHTR41", "MODEL=4", "PageHeaderBand2", "VILE", "Blida"},
        {"TFHTR41", "MODEL=4", "PageHeaderBand2", "TEL", "025 11 22 33"},
        {"TFHTR41", "MODEL=4", "PageHeaderBand2", "MAIL", "contact@alpha.dz"},
        {"TFHTR41", "MODEL=4", "PageHeaderBand2", "COMPTE", "00799999000123456789"},
        {"TFHTR41", "MODEL=4", "ChildBand1", "SOC_RC", "09/00-1234567B21"},
        {"TFHTR41", "MODEL=4", "ChildBand1", "SOC_NIF", "000909012345678"},
        {"TFHTR41", "MODEL=4", "ChildBand1", "SOC_ART", "09019876543"},
        {"TFHTR41", "MODEL=4", "ChildBand1", "SOC_NIS", "0000123"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.form, c.settings, c.item).toStdString());
        setSociete(QString::fromLatin1(c.settings));
        // A new form for each row, even where several rows share one, so a row doesn't depend on
        // those before it.
        auto form = createDocumentForm(QString::fromLatin1(c.form), *data);
        ASSERT_TRUE(form);
        // An item that isn't on the page comes back as "<absent>" and fails like a wrong text;
        // being an EXPECT, it lets the remaining rows run.
        EXPECT_EQ(item(pages(*form).back(), QString::fromLatin1(c.band), QString::fromLatin1(c.item)),
                  QString::fromUtf8(c.text));
    }
}
