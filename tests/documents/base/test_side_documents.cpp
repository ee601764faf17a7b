// Purchase orders and quotes driven offscreen on a fresh folder, from their lists through their
// entry screens: entry by search and barcode, the proposals from what left stock, validation and
// cancel against what is committed, duplication, and the conversions into a purchase and a sale.

#include "core/rules/valueguard.h"
#include "core/session/commands.h"
#include "documents/base/doclist.h"
#include "documents/orders/tbcm1.h"
#include "documents/orders/tbcm_tab1.h"
#include "documents/purchases/tachats1.h"
#include "documents/quotes/tprofs1.h"
#include "documents/quotes/tprofs_tab1.h"
#include "documents/sales/tventes1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/documents/entrytest.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

using namespace gc::test;
using namespace gc::documents;
using gc::hooks::Answer;
using gc::ui::ModalResult::Cancel;
using gc::ui::ModalResult::Ok;

namespace {

class SideDocuments : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        party = 6;
        addParty(5, 2, 3); // customer of price level 3
        addParty(6, 1);    // supplier
        addParty(8, 1);    // supplier who never delivered
        // 1: found by a 12-digit scan; 2 and 3 picked by search.
        addArticle(1, {{QStringLiteral("STOCK_INV"), 10},
                       {QStringLiteral("PMPA"), money("40")},
                       {QStringLiteral("PRIX0"), money("55")},
                       {QStringLiteral("PRIX1"), money("100")},
                       {QStringLiteral("PRIX2"), money("90")},
                       {QStringLiteral("PRIX3"), money("80")},
                       {QStringLiteral("BARRES"), QStringLiteral("0123456789012")}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), 20},
                       {QStringLiteral("PMPA"), money("20")},
                       {QStringLiteral("PRIX0"), money("25")},
                       {QStringLiteral("PRIX1"), money("50")},
                       {QStringLiteral("PRIX2"), money("45")},
                       {QStringLiteral("PRIX3"), money("40")},
                       {QStringLiteral("ST"), 1}});
        addArticle(3, {{QStringLiteral("PMPA"), money("5.5")},
                       {QStringLiteral("PRIX0"), money("6")},
                       {QStringLiteral("PRIX3"), money("100")}});
        setSociete(QStringLiteral("STOCK='2', PASSE='secret', TRIE=0, MODEL=1, PRIX1='Gros', PRIX2='Demi', "
                                  "PRIX3='Detail', PRIX4='Sup'"));
        data->TIERS.refresh();
        for (Dataset *ds : {&data->BCM, &data->BCM_LIG, &data->DEVIS, &data->DEVIS_LIG})
            if (!ds->active())
                ds->open();
    }
    void TearDown() override
    {
        gc::core::commands().setOpener(QStringLiteral("TACHATS1"), nullptr);
        gc::core::commands().setOpener(QStringLiteral("TVENTES1"), nullptr);
        screens.clear();
        ScreenTest::TearDown();
    }

    template <class S> S &screen()
    {
        auto s = std::make_unique<S>();
        S &ref = *s;
        answerPickers(ref);
        ref.hooks.password = [this] { return password; };
        ref.hooks.designation = [this](gc::db::DataSource *source) {
            source->dataset()->fieldByName(QStringLiteral("DESIGN2")).setAsString(designation);
            return designationOk;
        };
        screens.push_back(std::move(s));
        return ref;
    }
    // The list opens the screen modally and `script` runs in it; a screen left open is cancelled.
    template <class L> void entryOf(L &list, EntryScreen &s, const std::function<void()> &script)
    {
        list.hooks.setEditMode = [](const QString &m) { gc::core::loginState().EditMode = m; };
        list.hooks.showEntry = [&s, script](bool) { return runModal(s, script); };
    }
    // A committed stock-moving document of one line.
    void stockDocument(int tp, int partyId, int art, const char *qty, const char *price, const char *rms = "0")
    {
        const int id = query(QStringLiteral("SELECT GEN_ID(BONS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt();
        exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, USER_ID, TIERE_ID, BON_DATE, REG_ID) "
                            "VALUES (:ID, :TP, 1, 0, 1, 1, :T, CURRENT_DATE - 3, 2)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("TP"), tp}, {QStringLiteral("T"), partyId}});
        exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA) "
                            "VALUES (:ID, :TP, 1, 0, :A, :Q, :P, :R, 19)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("TP"), tp},
              {QStringLiteral("A"), art},
              {QStringLiteral("Q"), money(qty)},
              {QStringLiteral("P"), money(price)},
              {QStringLiteral("R"), money(rms)}});
        exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(%1)").arg(art));
    }
    // The committed side documents and their lines.
    QStringList committed(int tp)
    {
        QStringList out = rows(QStringLiteral("SELECT BON_ID, OK, BON_NUM, TIERE_ID, CAT_ID FROM OTHERS WHERE TP=%1 "
                                              "ORDER BY BON_ID")
                                   .arg(tp));
        out << rows(QStringLiteral("SELECT BON_ID, ART_ID, QUANTITE, PRIX, PMPA, ST, TRIE, DESIGN2 FROM OTHERS_LIG "
                                   "WHERE TP=%1 ORDER BY BON_ID, LIG_ID")
                        .arg(tp));
        return out;
    }
    // A committed document of `tp` with one line per (article, quantity, price, kind).
    int sideDocument(int tp, int partyId, std::vector<std::tuple<int, const char *, const char *, int>> lines,
                     int cat = 0)
    {
        const int id = query(QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt();
        exec(QStringLiteral("INSERT INTO OTHERS (BON_ID, TP, AV, RG, OK, TIERE_ID, CAT_ID, BCM, N_CHEQUE, USER_ID, "
                            "REG_ID) VALUES (:ID, :TP, 1, 0, 1, :T, :C, 'CMD-7', 'CH 12', 1, 1)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("TP"), tp},
              {QStringLiteral("T"), partyId},
              {QStringLiteral("C"), cat}});
        int n = 0;
        for (const auto &[art, qty, price, st] : lines)
            exec(QStringLiteral(
                     "INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA, PMPA, TRIE) "
                     "VALUES (:ID, :TP, 1, :ST, :A, :Q, :P, :R, 19, :PM, :TR)"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("TP"), tp},
                  {QStringLiteral("ST"), st},
                  {QStringLiteral("A"), art},
                  {QStringLiteral("Q"), money(qty)},
                  {QStringLiteral("P"), money(price)},
                  {QStringLiteral("R"), money(art == 2 ? "10" : "0")},
                  {QStringLiteral("PM"), money(art == 3 ? "5.5" : "10")},
                  {QStringLiteral("TR"), ++n}});
        data->BCM.refresh();
        data->DEVIS.refresh();
        return id;
    }

    // The real sales or purchase entry screen, reached by name as the main window registers
    // it, on the document the list made current: validated with OK when `confirmEntry`, else
    // left open and cancelled. The lines it was shown are kept.
    template <class S> void realEntry(const char *name)
    {
        gc::core::commands().setOpener(QString::fromLatin1(name), [this] {
            S entry;
            entry.hooks.pickParty = [] { return false; };
            entry.hooks.pickArticle = [](const QString &) { return false; };
            entry.hooks.password = [] { return std::optional<QString>(); };
            runModal(entry, [&] {
                const int bon = int(entry.header().fieldByName(QStringLiteral("BON_ID")).asInteger());
                shownBalances << entry.TRSolde->text();
                shownLines = rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, COALESCE(DESIGN2, '') FROM BONS_LIG "
                                                 "WHERE BON_ID=%1 ORDER BY TRIE")
                                      .arg(bon));
                if (confirmEntry)
                    click(entry, "inserachbtn");
            });
        });
    }

    std::vector<std::unique_ptr<EntryScreen>> screens;
    bool confirmEntry = true;
    QStringList shownLines;
    QStringList shownBalances; // "Ancien Solde" as each entry opened
    std::optional<QString> password;
    QString designation;
    bool designationOk = true;
};

// ---- Purchase orders ----

TEST_F(SideDocuments, OrderEnteredBySearchAndScanIsCommittedOnlyAtOk)
{
    TBCM1 &s = screen<TBCM1>();
    TBCM_TAB1 list;
    gc::hooks::ScriptedPrompts prompts;
    QStringList pending;
    entryOf(list, s, [&] {
        // Opened without supplier: the picker comes at once.
        EXPECT_EQ(field(data->BCM, "TIERE_ID"), QStringLiteral("6"));
        article = 2;
        click(s, "LIG1");
        // A 12-digit scan finds the code with its leading zero; twice gives one line of 2.
        scan(s, QStringLiteral("123456789012"));
        scan(s, QStringLiteral("123456789012"));
        scan(s, QStringLiteral("999"));
        // The same article again, as a new line or in place of another line's: refused, unchanged.
        click(s, "LIG1");
        ASSERT_TRUE(data->BCM_LIG.locate(QStringLiteral("ART_ID"), Value(1)));
        click(s, "LIG2");
        // Nothing is committed while the screen is open.
        pending = committed(1);
        click(s, "inserachbtn");
    });
    list.NewSideClick();
    EXPECT_TRUE(pending.isEmpty()) << pending.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(errors(prompts),
              (QStringList {QStringLiteral("Article déja Facturé"), QStringLiteral("Article déja Facturé")}));
    // Cost basis "2": the article's last purchase price; kind from the article.
    const QStringList done = committed(1);
    ASSERT_EQ(done.size(), 3) << done.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(done[0].endsWith(QStringLiteral("|1|1|6|1"))) << done[0].toStdString();
    EXPECT_TRUE(done[1].contains(QStringLiteral("|2|1|25|20|1|0|"))) << done[1].toStdString();
    EXPECT_TRUE(done[2].contains(QStringLiteral("|1|2|55|40|0|"))) << done[2].toStdString();

    // A second order abandoned after its lines: nothing of it remains, the first is untouched.
    entryOf(list, s, [&] {
        article = 3;
        click(s, "LIG1");
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    list.NewSideClick();
    EXPECT_EQ(committed(1), done);
    EXPECT_EQ(data->BCM.recordCount(), 1);
}

TEST_F(SideDocuments, OrderValidationRefusals)
{
    TBCM1 &s = screen<TBCM1>();
    TBCM_TAB1 list;
    gc::hooks::ScriptedPrompts prompts;
    party = 0; // the picker is left without choice
    entryOf(list, s, [&] {
        click(s, "inserachbtn");
        article = 2;
        click(s, "LIG1"); // no supplier: no article either
        party = 6;
        click(s, "TRFind");
        click(s, "inserachbtn");
        EXPECT_TRUE(s.isVisible());
        prompts.answer(Answer::No);
        click(s, "annulachbtn"); // "No" keeps the screen
        EXPECT_TRUE(s.isVisible());
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    list.NewSideClick();
    EXPECT_EQ(errors(prompts), (QStringList {QStringLiteral("Le champ Société doit avoir une valeur"),
                                             QStringLiteral("VOUS DEVEZ D'ABORD SAISIR UN FOURNISSEUR"),
                                             QStringLiteral("Vous devez saisir aumoin une ligne de facture")}));
    EXPECT_TRUE(committed(1).isEmpty());
}

TEST_F(SideDocuments, ProposalsFromWhatLeftStock)
{
    // Article 1: bought from supplier 6 at two net prices, 10 sold, 4 left: 6 wanted per price.
    // Article 2: bought from 6, 10 sold, 11 left: not wanted. Article 3: never bought, 5 sold.
    stockDocument(1, 6, 1, "2", "50");
    stockDocument(1, 6, 1, "2", "62.5", "4"); // net 60
    stockDocument(1, 6, 2, "1", "30");
    stockDocument(2, 5, 1, "10", "100");
    stockDocument(2, 5, 2, "10", "50");
    stockDocument(2, 5, 3, "5", "100");
    exec(QStringLiteral("UPDATE ARTICLES SET PRIX0=55 WHERE ART_ID=1"));
    data->ARTICLES.refresh();
    ASSERT_EQ(stock(1), QStringLiteral("4"));
    ASSERT_EQ(stock(3), QStringLiteral("-5"));
    const int order = sideDocument(1, 6, {{2, "1", "25", 0}});
    const QStringList before = committed(1);

    TBCM1 &s = screen<TBCM1>();
    TBCM_TAB1 list;
    gc::hooks::ScriptedPrompts prompts;
    QStringList supplier, global, stayed;
    auto lines = [&] {
        QStringList out;
        Dataset &l = data->BCM_LIG;
        l.first();
        for (; !l.eof(); l.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(field(l, "ART_ID"), field(l, "QUANTITE"), field(l, "PRIX"), field(l, "PMPA"),
                            field(l, "ST"));
        return out;
    };
    entryOf(list, s, [&] {
        EXPECT_EQ(s.DateTimePicker1->date(), QDate::currentDate().addDays(-30));
        EXPECT_EQ(s.DateTimePicker2->date(), QDate::currentDate());
        click(s, "BCMFour");
        supplier = lines();
        click(s, "BCMGlobal");
        global = lines();
        // A supplier who never delivered: the lines stay.
        data->BCM.edit();
        data->BCM.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(8);
        data->BCM.post();
        click(s, "BCMFour");
        stayed = lines();
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    ASSERT_TRUE(data->BCM.locate(QStringLiteral("BON_ID"), Value(order)));
    list.ModifySideClick();
    // One line per net price; the dearer one is marked.
    EXPECT_EQ(supplier, (QStringList {QStringLiteral("1|6|55|55|0"), QStringLiteral("1|6|55|55|1")}));
    EXPECT_EQ(global, (QStringList {QStringLiteral("1|6|55|55|0"), QStringLiteral("3|10|6|6|0")}));
    EXPECT_EQ(stayed, global);
    // Cancelled: the order is as it was committed.
    EXPECT_EQ(committed(1), before);
}

TEST_F(SideDocuments, OrderBecomesAPurchaseWithItsLinesKindsAndCost)
{
    const int order = sideDocument(1, 6, {{1, "3", "50", 1}, {2, "2", "30", 0}, {3, "1", "7", 0}});
    // The purchase takes the articles' current rates.
    exec(QStringLiteral("UPDATE ARTICLES SET TVA=9 WHERE ART_ID=2"));
    data->ARTICLES.refresh();
    data->BCM.refresh();
    ASSERT_TRUE(data->BCM.locate(QStringLiteral("BON_ID"), Value(order)));
    data->BCM_LIG.refresh();
    const QStringList orderBefore = committed(1);
    data->ACHATS.setSqlFilter(QString());
    if (!data->ACHATS.active())
        data->ACHATS.open();
    const int unconfirmed = [&] {
        newDocument(data->ACHATS, 1, 6);
        return int(data->ACHATS.fieldByName(QStringLiteral("BON_ID")).asInteger());
    }();
    TBCM_TAB1 list;
    int shownOn = 0;
    // The purchase screen confirms what it is shown.
    gc::core::commands().setOpener(QStringLiteral("TACHATS1"), [&] {
        shownOn = int(data->ACHATS.fieldByName(QStringLiteral("BON_ID")).asInteger());
        exec(QStringLiteral("UPDATE BONS SET OK=1 WHERE BON_ID=%1").arg(shownOn));
    });
    const int purchase = list.BcmToPurchaseClick();
    ASSERT_GT(purchase, 0);
    EXPECT_EQ(shownOn, purchase);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TP, AV, OK, TIERE_ID, BCM, N_CHEQUE, CAT_ID, LIVRED FROM BONS WHERE BON_ID=%1")
                 .arg(purchase)),
        QStringList {QStringLiteral("1|1|1|6|CMD-7|CH 12|0|1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, RMS, TVA, ST, TRIE FROM BONS_LIG WHERE BON_ID=%1 "
                                  "ORDER BY TRIE")
                       .arg(purchase)),
              (QStringList {QStringLiteral("1|3|50|0|19|1|1"), QStringLiteral("2|2|30|10|9|0|2"),
                            QStringLiteral("3|1|7|0|19|0|3")}));
    // Its cost: 150 + 54 + 7 before tax.
    EXPECT_EQ(query(QStringLiteral("SELECT MONT_HT_BRUT - MONT_REMISE FROM BONS WHERE BON_ID=%1").arg(purchase)),
              QStringLiteral("211"));
    // The order is unchanged; unconfirmed purchases are no longer listed.
    EXPECT_EQ(committed(1), orderBefore);
    EXPECT_FALSE(data->ACHATS.locate(QStringLiteral("BON_ID"), Value(unconfirmed)));
    EXPECT_TRUE(data->ACHATS.locate(QStringLiteral("BON_ID"), Value(purchase)));
}

// ---- Quotes ----

TEST_F(SideDocuments, QuotePricedRepricedRaisedAndRenumbered)
{
    setSociete(QStringLiteral("TRIE=1"));
    TPROFS1 &s = screen<TPROFS1>();
    TPROFS_TAB1 list;
    party = 5;
    gc::hooks::ScriptedPrompts prompts;
    QStringList atLevel3, atLevel2, raised, unchanged;
    QString caption;
    auto prices = [&] {
        QStringList out;
        Dataset &l = data->DEVIS_LIG;
        for (l.first(); !l.eof(); l.next())
            out << field(l, "ART_ID") + QLatin1Char('|') + field(l, "QUANTITE") + QLatin1Char('|') + field(l, "PRIX");
        return out;
    };
    entryOf(list, s, [&] {
        caption = s.RadioGroup2->items().join(QLatin1Char(','));
        EXPECT_EQ(field(data->DEVIS, "CAT_ID"), QStringLiteral("3"));
        for (int a : {3, 1}) {
            article = a;
            click(s, "LIG1");
        }
        atLevel3 = prices();
        // Level 2 for every line, after the question.
        prompts.answer(Answer::Yes);
        s.RadioGroup2->setItemIndex(1);
        atLevel2 = prices();
        // 10 % more; 0, 100 and -5 change nothing.
        for (int n : {0, 100, -5}) {
            s.SpinEdit1->setValue(n);
            click(s, "AugmenterBtn");
        }
        unchanged = prices();
        s.SpinEdit1->setValue(10);
        click(s, "AugmenterBtn");
        raised = prices();
        // The long designation of the current line.
        ASSERT_TRUE(data->DEVIS_LIG.locate(QStringLiteral("ART_ID"), Value(3)));
        designation = QStringLiteral("AAA article trois");
        click(s, "LIG6");
        // The margin box: refused without the password, shown with it.
        password = QStringLiteral("wrong");
        QTest::keyClick(&s, Qt::Key_F12);
        EXPECT_FALSE(s.marginShown());
        password = QStringLiteral("secret");
        QTest::keyClick(&s, Qt::Key_F12);
        EXPECT_TRUE(s.marginShown());
        click(s, "inserachbtn");
    });
    list.NewSideClick();
    EXPECT_EQ(caption, QStringLiteral("Gros,Demi,Detail,Sup"));
    EXPECT_EQ(atLevel3, (QStringList {QStringLiteral("3|1|100"), QStringLiteral("1|1|80")}));
    // Article 3 has no price at level 2: its line keeps its price, and the screen says so.
    EXPECT_EQ(atLevel2, (QStringList {QStringLiteral("3|1|100"), QStringLiteral("1|1|90")}));
    EXPECT_EQ(unchanged, atLevel2);
    EXPECT_EQ(raised, (QStringList {QStringLiteral("3|1|110"), QStringLiteral("1|1|99")}));
    EXPECT_TRUE(
        prompts.texts().contains(QStringLiteral("Voulez vous appliquer le Prix demis Gros à tous les Articles ?")));
    EXPECT_TRUE(
        prompts.texts().contains(gc::core::unpricedLevelText(QStringLiteral("Demi"), {QStringLiteral("ARTICLE 3")})))
        << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(errors(prompts), QStringList {QStringLiteral("Mot de passe Incorrecte")});
    // Committed at OK, at level 2, numbered by designation ("AAA..." before "ARTICLE 1").
    const QStringList done = committed(3);
    ASSERT_EQ(done.size(), 3) << done.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(done[0].endsWith(QStringLiteral("|1|1|5|2"))) << done[0].toStdString();
    EXPECT_TRUE(done[1].contains(QStringLiteral("|3|1|110|"))) << done[1].toStdString();
    EXPECT_TRUE(done[1].contains(QStringLiteral("|1|AAA article trois"))) << done[1].toStdString();
    EXPECT_TRUE(done[2].contains(QStringLiteral("|1|1|99|40|0|2|"))) << done[2].toStdString();
}

TEST_F(SideDocuments, QuoteBecomesASaleAfterTheStockQuestion)
{
    // A private user's own view of the sales.
    data->VENTES.setParam(QStringLiteral("CUR_USER_ID"), 1);
    data->VENTES.setSqlFilter(QStringLiteral("B.USER_ID=:CUR_USER_ID"));
    ASSERT_EQ(stock(3), QStringLiteral("0"));
    stockDocument(1, 6, 3, "3", "5");
    exec(QStringLiteral("UPDATE ARTICLES SET PRIX0=6 WHERE ART_ID=3"));
    data->ARTICLES.refresh();
    const int quote = sideDocument(3, 5, {{2, "4", "50", 0}, {3, "5", "100", 1}}, 3);
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    data->DEVIS_LIG.refresh();
    const QStringList quoteBefore = committed(3);
    TPROFS_TAB1 list;
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    int shownOn = 0;
    QString filterDuringEntry;
    gc::core::commands().setOpener(QStringLiteral("TVENTES1"), [&] {
        shownOn = int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
        filterDuringEntry = data->VENTES.sqlFilter();
    });
    const int sale = list.ProformaToSaleClick();
    ASSERT_GT(sale, 0);
    EXPECT_EQ(shownOn, sale);
    EXPECT_TRUE(filterDuringEntry.isEmpty());
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Quantité En Stock Insufisante\rVoulez vous utiliser la "
                                                           "quantité Maximal disponible 3 ?")});
    EXPECT_EQ(rows(QStringLiteral("SELECT TP, AV, OK, TIERE_ID, CAT_ID, BCM FROM BONS WHERE BON_ID=%1").arg(sale)),
              QStringList {QStringLiteral("2|1|0|5|3|CMD-7")});
    // Cost basis "2": the lines cost the articles' last purchase prices.
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, RMS, PMPA, ST, TRIE FROM BONS_LIG WHERE BON_ID=%1 "
                                  "ORDER BY TRIE")
                       .arg(sale)),
              (QStringList {QStringLiteral("2|4|50|10|25|0|1"), QStringLiteral("3|3|100|0|6|1|2")}));
    // The user's view of the sales is back; the quote is unchanged.
    EXPECT_EQ(data->VENTES.sqlFilter(), QStringLiteral("B.USER_ID=:CUR_USER_ID"));
    EXPECT_EQ(committed(3), quoteBefore);
}

TEST_F(SideDocuments, DuplicateCostAndLineNumbersAreKept)
{
    const int quote = sideDocument(3, 5, {{3, "1", "7", 1}, {2, "2", "30", 0}}, 2);
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    TPROFS_TAB1 list;
    const int copy = list.DuplicateClick();
    ASSERT_GT(copy, 0);
    EXPECT_EQ(list.currentId(), copy);
    // Committed, confirmed, numbered and dated today, lines 1..n with their kinds.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT OK, BON_NUM, TIERE_ID, CAT_ID, BCM, LIVRED, IIF(BON_DATE = CURRENT_DATE, 1, 0) FROM OTHERS "
                 "WHERE BON_ID=%1")
                 .arg(copy)),
        QStringList {QStringLiteral("1|2|5|2|CMD-7|1|1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, RMS, ST, TRIE FROM OTHERS_LIG WHERE BON_ID=%1 "
                                  "ORDER BY TRIE")
                       .arg(copy)),
              (QStringList {QStringLiteral("3|1|7|0|1|1"), QStringLiteral("2|2|30|10|0|2")}));
    // An abandoned quote entry afterwards does not take the copy with it.
    TPROFS1 &s = screen<TPROFS1>();
    gc::hooks::ScriptedPrompts prompts;
    entryOf(list, s, [&] {
        prompts.answer(Answer::Yes);
        click(s, "annulachbtn");
    });
    list.ModifySideClick();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM OTHERS_LIG WHERE BON_ID=%1").arg(copy)), QStringLiteral("2"));
    // Purchase cost of every quote: quantities by costs, whatever the prices.
    exec(QStringLiteral("UPDATE OTHERS SET MONT_ACH=0"));
    list.CostClick();
    EXPECT_EQ(query(QStringLiteral("SELECT MONT_ACH FROM OTHERS WHERE BON_ID=%1").arg(quote)), QStringLiteral("25.5"));
}

// ---- Conversions through the real entry screens ----

// A quote sold through the sales screen: the line without stock is left out and listed, the
// long designation goes with its line, the list shows the sale's number, and selling the quote
// again takes the user's word.
TEST_F(SideDocuments, QuoteIsSoldOnceUnlessTheUserSaysAgain)
{
    const QString longDesign =
        QStringLiteral("Huile d'olive extra vierge première pression à froid — زيت زيتون بكر ممتاز");
    ASSERT_EQ(stock(3), QStringLiteral("0"));
    const int quote = sideDocument(3, 5, {{1, "2.5", "100", 0}, {3, "0.75", "12", 0}});
    exec(QStringLiteral("UPDATE OTHERS_LIG SET DESIGN2=:D WHERE BON_ID=:B AND ART_ID=1"),
         {{QStringLiteral("D"), longDesign}, {QStringLiteral("B"), quote}});
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    data->DEVIS_LIG.refresh();
    realEntry<TVENTES1>("TVENTES1");
    TPROFS_TAB1 list;
    EXPECT_EQ(list.MaitreGrid->columnByField(QStringLiteral("CONV_NUM"))->title(), QStringLiteral("Vente N°"));

    gc::hooks::ScriptedPrompts prompts;
    const int sale = list.ProformaToSaleClick();
    ASSERT_GT(sale, 0);
    EXPECT_EQ(prompts.texts(),
              QStringList {QStringLiteral("Stock épuisé, lignes non reprises dans la vente :\rARTICLE 3 : 0.75")});
    EXPECT_EQ(shownLines, QStringList {QStringLiteral("1|2.5|100|") + longDesign});
    EXPECT_EQ(bonText(sale, "OK"), QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE, DESIGN2 FROM BONS_LIG WHERE BON_ID=%1").arg(sale)),
              QStringList {QStringLiteral("1|2.5|") + longDesign});
    const QString number = bonText(sale, "BON_NUM");
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    EXPECT_EQ(field(data->DEVIS, "CONV_NUM"), number);

    // Again: the question, and "No" makes nothing.
    const QString sales = query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=2"));
    prompts.answer(Answer::No);
    EXPECT_EQ(list.ProformaToSaleClick(), 0);
    EXPECT_EQ(prompts.texts().last(),
              QStringLiteral("Ce devis a déjà été transformé en vente N° %1 : continuer ?").arg(number));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=2")), sales);
    EXPECT_EQ(stock(1), QStringLiteral("7.5"));

    // "Yes": a second sale, which the quote now shows.
    prompts.answer(Answer::Yes);
    const int second = list.ProformaToSaleClick();
    ASSERT_GT(second, sale);
    EXPECT_EQ(bonText(second, "OK"), QStringLiteral("1"));
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    EXPECT_EQ(field(data->DEVIS, "CONV_NUM"), bonText(second, "BON_NUM"));
    EXPECT_EQ(stock(1), QStringLiteral("5"));
}

// A sale abandoned in the sales screen is removed: the quote is not marked as sold.
TEST_F(SideDocuments, AbandonedSaleLeavesTheQuoteUnsold)
{
    const int quote = sideDocument(3, 5, {{1, "2", "100", 0}});
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    realEntry<TVENTES1>("TVENTES1");
    confirmEntry = false;
    TPROFS_TAB1 list;
    gc::hooks::ScriptedPrompts prompts;
    for (int i = 0; i < 6; ++i)
        prompts.answer(Answer::Yes); // whatever the sales screen asks when it is left
    const int sale = list.ProformaToSaleClick();
    ASSERT_GT(sale, 0);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(sale)), QStringLiteral("0"));
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    EXPECT_EQ(field(data->DEVIS, "CONV_NUM"), QString());
    EXPECT_EQ(query(QStringLiteral("SELECT COALESCE(CONV_BON_ID, 0) FROM OTHERS WHERE BON_ID=%1").arg(quote)),
              QStringLiteral("0"));
    EXPECT_EQ(stock(1), QStringLiteral("10"));
    for (const QString &t : prompts.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("déjà été transformé"))) << t.toStdString();
}

// Sold, then sold again and the second sale abandoned in the sales screen: the quote names the
// sale that was kept, not the one that is gone. Each sale opens on its customer's balance.
TEST_F(SideDocuments, SecondSaleAbandonedLeavesTheQuoteMarkedWithTheFirst)
{
    const int quote = sideDocument(3, 5, {{1, "2", "100", 0}});
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    realEntry<TVENTES1>("TVENTES1");
    TPROFS_TAB1 list;
    gc::hooks::ScriptedPrompts prompts;
    auto balanceOf5 = [&] {
        data->TIERS.refresh();
        EXPECT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)));
        return balanceText(data->TIERS.fieldByName(QStringLiteral("SOLDES")).asMoney());
    };
    const QString before = balanceOf5();
    const int sale = list.ProformaToSaleClick();
    ASSERT_GT(sale, 0);
    ASSERT_EQ(bonText(sale, "OK"), QStringLiteral("1"));
    const QString afterFirst = balanceOf5();
    ASSERT_NE(afterFirst, before);

    confirmEntry = false;
    for (int i = 0; i < 6; ++i)
        prompts.answer(Answer::Yes); // sell again, then whatever the sales screen asks as it is left
    const int second = list.ProformaToSaleClick();
    ASSERT_GT(second, sale);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(second)), QStringLiteral("0"));
    EXPECT_EQ(query(QStringLiteral("SELECT CONV_BON_ID FROM OTHERS WHERE BON_ID=%1").arg(quote)),
              QString::number(sale));
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    EXPECT_EQ(field(data->DEVIS, "CONV_NUM"), bonText(sale, "BON_NUM"));
    EXPECT_EQ(shownBalances, (QStringList {before, afterFirst}));
}

// An order bought through the purchase screen is bought again only after the question.
TEST_F(SideDocuments, OrderIsBoughtOnceUnlessTheUserSaysAgain)
{
    const int order = sideDocument(1, 6, {{1, "3", "50", 1}, {2, "2.5", "30", 0}});
    ASSERT_TRUE(data->BCM.locate(QStringLiteral("BON_ID"), Value(order)));
    data->BCM_LIG.refresh();
    realEntry<TACHATS1>("TACHATS1");
    TBCM_TAB1 list;
    EXPECT_EQ(list.MaitreGrid->columnByField(QStringLiteral("CONV_NUM"))->title(), QStringLiteral("Achat N°"));
    gc::hooks::ScriptedPrompts prompts;
    const int purchase = list.BcmToPurchaseClick();
    ASSERT_GT(purchase, 0);
    EXPECT_EQ(shownLines, (QStringList {QStringLiteral("1|3|50|"), QStringLiteral("2|2.5|30|")}));
    EXPECT_EQ(bonText(purchase, "OK"), QStringLiteral("1"));
    EXPECT_EQ(stock(1), QStringLiteral("13"));
    const QString number = bonText(purchase, "BON_NUM");
    ASSERT_TRUE(data->BCM.locate(QStringLiteral("BON_ID"), Value(order)));
    EXPECT_EQ(field(data->BCM, "CONV_NUM"), number);

    prompts.answer(Answer::No);
    EXPECT_EQ(list.BcmToPurchaseClick(), 0);
    EXPECT_EQ(prompts.texts().last(),
              QStringLiteral("Ce bon de commande a déjà été transformé en achat N° %1 : continuer ?").arg(number));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=1")), QStringLiteral("1"));
    EXPECT_EQ(stock(1), QStringLiteral("13"));
}

// The money columns of the lists show two decimals, as the amounts beside them.
TEST_F(SideDocuments, ListMoneyColumnsShowTwoDecimals)
{
    const int quote = sideDocument(3, 5, {{1, "1", "100", 0}});
    exec(QStringLiteral("UPDATE OTHERS SET MONT_REMISE=12.5, MONT_ESCOM=8.75, MONT_P=1234, REG_ID=2 WHERE BON_ID=%1")
             .arg(quote));
    data->DEVIS.refresh();
    ASSERT_TRUE(data->DEVIS.locate(QStringLiteral("BON_ID"), Value(quote)));
    TPROFS_TAB1 list;
    auto shown = [&](const char *column) {
        return list.MaitreGrid->columnByField(QString::fromLatin1(column))->field()->displayText();
    };
    EXPECT_EQ(shown("MONT_REMISE"), QStringLiteral("12.50"));
    // The quote's own discount, and its amount with taxes after it.
    EXPECT_EQ(shown("MONT_ESCOM"), QStringLiteral("8.75"));
    EXPECT_EQ(list.MaitreGrid->columnByField(QStringLiteral("MONT_ESCOM"))->title(), QStringLiteral("Remise Globale"));
    EXPECT_EQ(data->DEVIS.fieldByName(QStringLiteral("MONT_TTC")).asMoney(),
              data->DEVIS.fieldByName(QStringLiteral("MONT_HT")).asMoney() - money("8.75")
                  + data->DEVIS.fieldByName(QStringLiteral("MONT_TVA2")).asMoney()
                  + data->DEVIS.fieldByName(QStringLiteral("TIMBRE")).asMoney());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9, ]+\\.[0-9]{2}$")).match(shown("MONT_P")).hasMatch())
        << shown("MONT_P").toStdString();
    for (Dataset *ds : {&data->BCM, &data->BLV})
        for (const char *column : {"MONT_REMISE", "MONT_P"})
            EXPECT_EQ(ds->fieldByName(QString::fromLatin1(column)).displayFormat(),
                      ds->fieldByName(QStringLiteral("MONT_HT")).displayFormat())
                << column;
}

} // namespace

// Every print button and item of the quotes' and orders' lists runs its form over the selected
// document alone, on every model, and leaves the list as it was: every document shown, the user's
// own filter kept, on the document printed.
TEST_F(SideDocuments, ListPrintsRunOverTheSelectedDocumentAlone)
{
    const int quotes[] = {sideDocument(3, 5, {{1, "1", "100", 0}}), sideDocument(3, 6, {{2, "2", "50", 0}})};
    const int orders[] = {sideDocument(1, 6, {{1, "1", "100", 0}}), sideDocument(1, 8, {{3, "3", "5", 0}})};
    TPROFS_TAB1 quoteList;
    TBCM_TAB1 orderList;
    const struct {
        DocumentList *list;
        const int *ids;
        std::vector<const char *> controls;
    } cases[] = {{&quoteList, quotes, {"ImprimerBtn", "SocietePrincipale1", "Societe11", "Societe21", "Societe31"}},
                 {&orderList, orders, {"ImpQuantiteBtn", "ImpValeurBtn", "ConsultationBtn"}}};
    for (int model : {1, 3, 4}) {
        setSociete(QStringLiteral("MODEL=%1").arg(model));
        for (const auto &c : cases) {
            Dataset &h = c.list->header();
            QStringList seen;
            c.list->hooks.runReport = [&](const QString &form, ReportRun, int) {
                QStringList ids;
                for (int r = 0; r < h.recordCount(); ++r)
                    ids << h.valueAt(r, h.fieldByName(QStringLiteral("BON_ID"))).toString();
                seen << form + QLatin1Char(':') + ids.join(QLatin1Char(','));
            };
            for (int pick = 0; pick < 2; ++pick)
                for (const char *name : c.controls) {
                    SCOPED_TRACE(
                        QStringLiteral("model %1 %2 %3").arg(model).arg(QLatin1String(name)).arg(pick).toStdString());
                    seen.clear();
                    c.list->relocate(c.ids[pick]);
                    if (auto *b = c.list->findChild<QAbstractButton *>(QString::fromLatin1(name)))
                        b->click();
                    else if (auto *a = c.list->findChild<QAction *>(QString::fromLatin1(name)))
                        a->trigger();
                    else
                        ADD_FAILURE() << "no control " << name;
                    for (const QString &run : seen)
                        EXPECT_TRUE(run.endsWith(QLatin1Char(':') + QString::number(c.ids[pick]))) << run.toStdString();
                    EXPECT_EQ(h.recordCount(), 2);
                    EXPECT_EQ(c.list->currentId(), c.ids[pick]);
                }
        }
    }
    // The user's own filter comes back after the print.
    quoteList.hooks.runReport = [](const QString &, ReportRun, int) {};
    Dataset &q = quoteList.header();
    q.setFiltered(true);
    q.setFilter(QStringLiteral("TIERE_ID=6"));
    ASSERT_EQ(q.recordCount(), 1);
    quoteList.findChild<QAbstractButton *>(QStringLiteral("ImprimerBtn"))->click();
    EXPECT_EQ(q.filter(), QStringLiteral("TIERE_ID=6"));
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(quoteList.currentId(), quotes[1]);
}
