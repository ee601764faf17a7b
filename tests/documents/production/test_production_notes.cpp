// Production notes driven offscreen on a fresh folder: a note built from a bill of materials
// with a component added by hand, validated, modified then abandoned (the note comes back
// whole), the consultation that changes nothing, the article choice and its replace question,
// the cost basis, and the refusals of the list.

#include "documents/production/tprod1.h"
#include "documents/production/tprod_tab1.h"
#include "platform/ui/datagrid.h"
#include "tests/documents/entrytest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace gc::test;
using namespace gc::documents;
using gc::hooks::Answer;
using gc::ui::ModalResult::Cancel;
using gc::ui::ModalResult::Ok;

namespace {

constexpr int kProduct = 10, kProduct2 = 20, kFlour = 11, kSugar = 12, kBox = 13;

class ProductionNotes : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        setSociete(QStringLiteral("PASSE='secret', STOCK='1'"));
        // Two finished products, the first made of 2 flour and 3 sugar; a box added by hand.
        addArticle(kProduct, {{QStringLiteral("ST"), 4},
                              {QStringLiteral("PMPA"), money("30")},
                              {QStringLiteral("PRIX0"), money("0")},
                              {QStringLiteral("REFER"), QStringLiteral("P1")},
                              {QStringLiteral("DDP"), QDate(2027, 3, 1)}});
        addArticle(kProduct2, {{QStringLiteral("ST"), 4},
                               {QStringLiteral("PMPA"), money("12")},
                               {QStringLiteral("PRIX0"), money("15")},
                               {QStringLiteral("REFER"), QStringLiteral("P2")}});
        addArticle(kFlour, {{QStringLiteral("STOCK_INV"), 100},
                            {QStringLiteral("PMPA"), money("4")},
                            {QStringLiteral("PRIX0"), money("5")},
                            {QStringLiteral("REFER"), QStringLiteral("F")}});
        addArticle(kSugar, {{QStringLiteral("STOCK_INV"), 100},
                            {QStringLiteral("PMPA"), money("2")},
                            {QStringLiteral("PRIX0"), money("2.5")},
                            {QStringLiteral("REFER"), QStringLiteral("S")}});
        addArticle(kBox, {{QStringLiteral("STOCK_INV"), 100},
                          {QStringLiteral("PMPA"), money("1")},
                          {QStringLiteral("PRIX0"), money("1")},
                          {QStringLiteral("REFER"), QStringLiteral("B")}});
        addComponent(kProduct, kFlour, "2");
        addComponent(kProduct, kSugar, "3");
        data->PasswordDialog = [this]() -> std::optional<QString> {
            ++passwordAsked;
            return typedPassword;
        };
        data->PROD.setFilter(QString());
        if (!data->PROD.active())
            data->PROD.open();

        entry = std::make_unique<TPROD1>();
        entry->hooks.pickArticle = [this](const QString &) {
            ++picks;
            filtersSeen << data->ARTICLES.filter();
            return article > 0 && data->ARTICLES.locate(QStringLiteral("ART_ID"), Value(article));
        };
        list = std::make_unique<TPROD_TAB1>();
        list->hooks.askSign = [] { return std::optional<int>(1); };
        list->hooks.setEditMode = [](const QString &m) { gc::core::loginState().EditMode = m; };
        list->hooks.showEntry = [this](bool consult) {
            entry->setConsultation(consult);
            const int r = runModal(*entry, [this] {
                if (script)
                    script();
            });
            entry->setConsultation(false);
            return r;
        };
    }
    void TearDown() override
    {
        list.reset();
        entry.reset();
        ScreenTest::TearDown();
    }

    void click(const char *name) { gc::test::click(*entry, name); }
    // The user picks `art` for a new line of the product or the component grid.
    void addLine(const char *button, int art)
    {
        article = art;
        click(button);
    }
    void setQuantity(Dataset &lines, int art, const char *q)
    {
        ASSERT_TRUE(lines.locate(QStringLiteral("ART_ID"), Value(art)));
        lines.edit();
        lines.fieldByName(QStringLiteral("QUANTITE")).setAsMoney(money(q));
        lines.post();
    }
    int currentNote() { return int(data->PROD.fieldByName(QStringLiteral("BON_ID")).asInteger()); }

    // A validated note: one product from its bill of materials and a box added by hand.
    int makeNote()
    {
        gc::hooks::ScriptedPrompts quiet;
        script = [this] {
            addLine("LIG1", kProduct);
            addLine("LIGIN1", kBox);
            click("inserachbtn");
        };
        list->NewClick();
        script = nullptr;
        return currentNote();
    }

    // Everything stored of a note (but the line ids) and the stock of the articles.
    QStringList state(int bon)
    {
        QStringList out = rows(QStringLiteral("SELECT * FROM BONS WHERE BON_ID=%1").arg(bon));
        out << rows(QStringLiteral("SELECT BON_ID, BON_DATE, TP, AV, ES, ST, ART_ID, IN_ART_ID, QUANTITE, PRIX, TVA, "
                                   "RMS, PMPA, DEPO_ID, COLIS, VRAC, TRIE, DDP2, DESIGN2 FROM BONS_LIG WHERE BON_ID=%1 "
                                   "ORDER BY ST DESC, ART_ID")
                        .arg(bon));
        out << rows(QStringLiteral("SELECT ART_ID, STOCK FROM ARTICLES ORDER BY ART_ID"));
        return out;
    }

    std::unique_ptr<TPROD1> entry;
    std::unique_ptr<TPROD_TAB1> list;
    std::function<void()> script;
    int picks = 0;
    QStringList filtersSeen;
    std::optional<QString> typedPassword;
    int passwordAsked = 0;
};

// A new note: the product line from the search limited to products, its components from the
// bill of materials, a component added by hand; validation confirms and numbers it, copies
// its date onto the lines and moves the stock.
TEST_F(ProductionNotes, NewNoteFromBillOfMaterialsIsValidatedAndNumbered)
{
    const int bon = makeNote();
    ASSERT_GT(bon, 0);
    EXPECT_EQ(filtersSeen, (QStringList {QStringLiteral("ST=4"), QStringLiteral("ST<>4")}));
    EXPECT_EQ(query(QStringLiteral("SELECT OK FROM BONS WHERE BON_ID=%1").arg(bon)), QStringLiteral("1"));
    EXPECT_NE(query(QStringLiteral("SELECT COALESCE(BON_NUM,0) FROM BONS WHERE BON_ID=%1").arg(bon)),
              QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, ST, COALESCE(IN_ART_ID,0), QUANTITE FROM BONS_LIG WHERE BON_ID=%1 "
                                  "ORDER BY ST DESC, ART_ID")
                       .arg(bon)),
              (QStringList {QStringLiteral("10|4|0|1"), QStringLiteral("11|0|10|2"), QStringLiteral("12|0|10|3"),
                            QStringLiteral("13|0|10|1")}));
    // Every line carries the note's date; the product gained, the components were consumed.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG L JOIN BONS B ON B.BON_ID=L.BON_ID "
                                   "WHERE L.BON_ID=%1 AND L.BON_DATE IS DISTINCT FROM B.BON_DATE")
                        .arg(bon)),
              QStringLiteral("0"));
    EXPECT_EQ(stock(kProduct).toDouble(), 1.0);
    EXPECT_EQ(stock(kFlour).toDouble(), 98.0);
    EXPECT_EQ(stock(kSugar).toDouble(), 97.0);
    EXPECT_EQ(stock(kBox).toDouble(), 99.0);
    // Cost basis "1" and PRIX0 0: the product line is priced at the average cost, then at the
    // sum of its components.
    EXPECT_EQ(query(QStringLiteral("SELECT PMPA FROM BONS_LIG WHERE BON_ID=%1 AND ST=4").arg(bon)).toDouble(), 30.0);
    EXPECT_EQ(gc::core::loginState().EditMode, QStringLiteral("INSERT"));
}

// A note is numbered and its lines take its date in one transaction: when the dating fails, the
// failure is shown and the note stays open, unconfirmed, its lines undated; validated again once
// the lines take a date, it is numbered and every line carries its date.
TEST_F(ProductionNotes, ANoteIsNumberedOnlyWithItsLinesDated)
{
    refuseLineChangesOfListedDocuments();
    gc::hooks::ScriptedPrompts prompts;
    int bon = 0;
    QString okAfterRefusal;
    int undatedAfterRefusal = -1;
    bool openAfterRefusal = false;
    QStringList shown;
    script = [&] {
        addLine("LIG1", kProduct);
        addLine("LIGIN1", kBox);
        bon = currentNote();
        exec(QStringLiteral("INSERT INTO LINES_REFUSED (BON_ID) VALUES (%1)").arg(bon));
        click("inserachbtn");
        shown = errors(prompts);
        okAfterRefusal = bonText(bon, "OK");
        undatedAfterRefusal = undatedLines(bon);
        openAfterRefusal = entry->isVisible();
        exec(QStringLiteral("DELETE FROM LINES_REFUSED"));
        if (openAfterRefusal)
            click("inserachbtn");
    };
    list->NewClick();
    script = nullptr;
    EXPECT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(okAfterRefusal, QStringLiteral("0"));
    EXPECT_EQ(undatedAfterRefusal, 4);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
    EXPECT_EQ(undatedLines(bon), 0);
    EXPECT_EQ(errors(prompts), shown);
}

// A modification abandoned gives back the header, every product line and every component
// line as they were, the lines' dates and the stock included.
TEST_F(ProductionNotes, AbandonedModificationRestoresTheWholeNote)
{
    const int bon = makeNote();
    const QStringList before = state(bon);
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes); // "Voulez vous vraiment annuler ?"
    script = [this] {
        Dataset &h = data->PROD;
        h.edit();
        h.fieldByName(QStringLiteral("BON_DATE")).setAsDate(QDate::currentDate().addDays(-3));
        h.fieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("l'atelier"));
        h.post();
        setQuantity(data->PROD_LIG, kProduct, "4");
        ASSERT_TRUE(data->PROD_IN.locate(QStringLiteral("ART_ID"), Value(kBox)));
        data->PROD_IN.deleteRecord();
        addLine("LIG1", kProduct2);
        click("annulachbtn");
    };
    list->ModifyProdClick();
    EXPECT_EQ(state(bon), before);
    EXPECT_EQ(currentNote(), bon);
    EXPECT_TRUE(prompts.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Voulez vous vraiment annuler ?")));
}

// Kept with OK: the changes stay.
TEST_F(ProductionNotes, ModificationKeptWithOk)
{
    const int bon = makeNote();
    gc::hooks::ScriptedPrompts quiet;
    script = [this] {
        setQuantity(data->PROD_LIG, kProduct, "2");
        click("inserachbtn");
    };
    list->ModifyProdClick();
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE BON_ID=%1 AND ART_ID=%2").arg(bon).arg(kFlour))
                  .toDouble(),
              4.0);
    EXPECT_EQ(stock(kProduct).toDouble(), 2.0);
}

// A consultation shows the note and changes nothing: no line button, no component grid, no
// article pick, no automatic edit; the screen comes back ready for entry afterwards.
TEST_F(ProductionNotes, ConsultationChangesNothing)
{
    const int bon = makeNote();
    const QStringList before = state(bon);
    picks = 0;
    bool disabled = false, readOnly = false;
    script = [&] {
        disabled = !entry->LIG1->isEnabled() && !entry->LIGIN1->isEnabled() && !entry->LIGIN3->isEnabled()
                   && !entry->inserachbtn->isEnabled();
        readOnly = entry->Lignesgrid2->isReadOnly() && entry->LignesGrid->isReadOnly();
        article = kBox;
        entry->AddComponentClick();
        entry->DeleteProductClick();
        entry->pickProduct();
        entry->pickComponent();
        entry->LignesGrid->setSelectedIndex(1);
        entry->Lignesgrid2->setSelectedIndex(1);
        click("annulachbtn");
    };
    gc::hooks::ScriptedPrompts prompts;
    list->ConsultClick();
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(picks, 0);
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(state(bon), before);
    EXPECT_TRUE(entry->LIGIN1->isEnabled());
    EXPECT_TRUE(entry->inserachbtn->isEnabled());
    EXPECT_FALSE(entry->Lignesgrid2->isReadOnly());
    EXPECT_TRUE(data->S_PROD.autoEdit());
}

// The article choice: a new line whose article is already on the note asks before refilling
// that line (no empty line either way); a cancelled search drops the new line.
TEST_F(ProductionNotes, ArticleAlreadyOnTheNoteAsksBeforeReplacing)
{
    struct Case {
        Answer answer;
        const char *expected;
    };
    for (const Case &c : {Case {Answer::No, "10|1"}, Case {Answer::Yes, "10|1"}}) {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(c.answer);
        int bon = 0;
        script = [&] {
            addLine("LIG1", kProduct);
            addLine("LIG1", kProduct); // the same product again
            article = 0;               // then a search given up
            click("LIG1");
            bon = currentNote();
            click("inserachbtn");
        };
        list->NewClick();
        EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE FROM BONS_LIG WHERE BON_ID=%1 AND ST=4").arg(bon)),
                  QStringList {QString::fromLatin1(c.expected)});
        EXPECT_EQ(prompts.texts(),
                  QStringList {QStringLiteral("Article déja Facturé\rVoulez vous vraiment remplacer ?")});
    }
}

// Validation needs a product line; a cancelled new note leaves nothing.
TEST_F(ProductionNotes, EmptyNoteIsRefusedAndACancelledNewNoteLeavesNothing)
{
    const QString notesBefore = query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=0"));
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    bool stayedOpen = false;
    script = [&] {
        click("inserachbtn");
        stayedOpen = entry->isVisible();
        click("annulachbtn");
    };
    list->NewClick();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompts.texts().value(0), QStringLiteral("Vous devez saisir aumoin une ligne de facture"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=0")), notesBefore);
}

// The cost basis of SOCIETE.STOCK on a product line.
TEST_F(ProductionNotes, CostBasisOfTheCompany)
{
    struct Case {
        const char *basis;
        double pmpa, prix;
    };
    // Product 2: PMPA 12, PRIX0 15 (a product without bill of materials keeps its price).
    for (const Case &c : {Case {"1", 12, 15}, Case {"2", 15, 15}, Case {"0", 15, 0}}) {
        setSociete(QStringLiteral("STOCK='%1'").arg(QLatin1String(c.basis)));
        int bon = 0;
        gc::hooks::ScriptedPrompts quiet;
        script = [&] {
            addLine("LIG1", kProduct2);
            bon = currentNote();
            click("inserachbtn");
        };
        list->NewClick();
        const QStringList r = rows(QStringLiteral("SELECT PMPA, PRIX FROM BONS_LIG WHERE BON_ID=%1").arg(bon));
        ASSERT_EQ(r.size(), 1) << c.basis;
        EXPECT_EQ(r[0].section(QLatin1Char('|'), 0, 0).toDouble(), c.pmpa) << c.basis;
        EXPECT_EQ(r[0].section(QLatin1Char('|'), 1, 1).toDouble(), c.prix) << c.basis;
    }
}

// "Modifier": only a confirmed note (an unconfirmed one is refused with a word); the password
// only at stage 1, and a wrong one stops.
TEST_F(ProductionNotes, ModifyGuards)
{
    const int bon = makeNote();
    int shown = 0;
    script = [&] {
        ++shown;
        click("inserachbtn");
    };
    struct Case {
        int ok, valid;
        std::optional<QString> password;
        int asked, shown;
        const char *error;
    };
    const Case cases[] = {
        {0, 0, std::nullopt, 0, 0, "CE BON N'EST PAS VALIDEE"},
        {1, 0, std::nullopt, 0, 1, nullptr},
        {1, 2, std::nullopt, 0, 1, nullptr},
        {1, 1, QStringLiteral("faux"), 1, 0, "Mot de passe Incorrecte"},
        {1, 1, std::nullopt, 1, 0, nullptr},
        {1, 1, QStringLiteral("secret"), 1, 1, nullptr},
    };
    for (const Case &c : cases) {
        exec(QStringLiteral("UPDATE BONS SET OK=%1, VALID=%2 WHERE BON_ID=%3").arg(c.ok).arg(c.valid).arg(bon));
        data->PROD.refresh();
        data->PROD.locate(QStringLiteral("BON_ID"), Value(bon));
        shown = 0;
        passwordAsked = 0;
        typedPassword = c.password;
        gc::hooks::ScriptedPrompts prompts;
        list->ModifyProdClick();
        EXPECT_EQ(passwordAsked, c.asked) << c.ok << c.valid;
        EXPECT_EQ(shown, c.shown) << c.ok << c.valid;
        EXPECT_EQ(prompts.texts().value(0), c.error ? QString::fromLatin1(c.error) : QString()) << c.ok << c.valid;
    }
}

} // namespace
