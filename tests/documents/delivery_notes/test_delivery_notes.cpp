// The delivery-note entry screen and list driven offscreen on a fresh folder: notes copied from
// a sale then abandoned or confirmed, lines by search, scan and import, the price levels, the
// price reduction, a commit the database refuses, and the list's own commands.

#include "documents/delivery_notes/tblv1.h"
#include "documents/delivery_notes/tblv_tab1.h"
#include "platform/db/statement.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/documents/entrytest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>

using namespace gc::test;
using namespace gc::documents;
using gc::hooks::Answer;
using gc::ui::ModalResult::Cancel;
using gc::ui::ModalResult::Ok;

namespace {

class DeliveryNotes : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        party = 5;
        addParty(5, 2, 2);
        addParty(6, 2, 3);
        setSociete(QStringLiteral("PRIX1='Gros', PRIX2='Demi-gros', PRIX3='Detail', PRIX4='Special', FACT='T', "
                                  "STOCK='1', PASSE='secret', MODEL=1"));
        // 1: scanned by its barcode; 2: picked by search; 3: sold by cartons of 12.
        addArticle(1, {{QStringLiteral("STOCK_INV"), 100},
                       {QStringLiteral("PMPA"), money("40")},
                       {QStringLiteral("PRIX0"), money("30")},
                       {QStringLiteral("PRIX1"), money("100")},
                       {QStringLiteral("PRIX2"), money("90")},
                       {QStringLiteral("PRIX3"), money("80")},
                       {QStringLiteral("TVA"), 9},
                       {QStringLiteral("BARRES"), QStringLiteral("6130000000017")},
                       {QStringLiteral("REFER"), QStringLiteral("R1")}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), 100},
                       {QStringLiteral("PMPA"), money("20")},
                       {QStringLiteral("PRIX0"), money("15")},
                       {QStringLiteral("PRIX1"), money("50")},
                       {QStringLiteral("PRIX2"), money("45")},
                       {QStringLiteral("PRIX3"), money("40")},
                       {QStringLiteral("REFER"), QStringLiteral("R2")}});
        addArticle(3, {{QStringLiteral("STOCK_INV"), 100},
                       {QStringLiteral("PMPA"), money("5")},
                       {QStringLiteral("PRIX0"), money("5")},
                       {QStringLiteral("PRIX1"), money("8")},
                       {QStringLiteral("PRIX2"), money("7")},
                       {QStringLiteral("PRIX3"), money("6")},
                       {QStringLiteral("QPC"), money("12")},
                       {QStringLiteral("BARRES"), QStringLiteral("0000000000033")},
                       {QStringLiteral("REFER"), QStringLiteral("R3")}});
        data->TIERS.refresh();
        for (gc::db::Dataset *ds : {&data->BLV, &data->BLV_LIG})
            if (!ds->active())
                ds->open();
    }
    void TearDown() override
    {
        entry.reset();
        list.reset();
        ScreenTest::TearDown();
    }

    TBLV1 &screen()
    {
        entry = std::make_unique<TBLV1>();
        answerPickers(*entry);
        entry->pickDocument = [this] {
            return imported > 0 && data->TR_BONS.locate(QStringLiteral("BON_ID"), Value(imported));
        };
        return *entry;
    }
    TBLV_TAB1 &noteList()
    {
        TBLV1 &s = entry ? *entry : screen();
        list = std::make_unique<TBLV_TAB1>();
        list->hooks.showEntry = [this, &s](bool) { return run(s, script); };
        return *list;
    }

    // Shows the screen modally and runs `body` in it; the modal result.
    int run(TBLV1 &s, const std::function<void()> &body) { return runModal(s, body); }
    // A blank note as the list makes one, current in BLV and in edit (not committed).
    int blankNote(int partyId, int cat)
    {
        EXPECT_TRUE(data->BLV.insert());
        data->BLV.fieldByName(QStringLiteral("OK")).setAsInteger(0);
        data->BLV.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(partyId);
        data->BLV.fieldByName(QStringLiteral("CAT_ID")).setAsInteger(cat);
        EXPECT_TRUE(data->BLV.post());
        return int(data->BLV.fieldByName(QStringLiteral("BON_ID")).asInteger());
    }
    // A line of the current note at 100, with the purchase cost `cost`.
    void costedLine(int art, const char *qty, const char *cost)
    {
        addLine(data->BLV_LIG, art, qty, "100");
        data->BLV_LIG.edit();
        data->BLV_LIG.fieldByName(QStringLiteral("PMPA")).setAsMoney(money(cost));
        data->BLV_LIG.post();
    }
    // A confirmed wholesale sale of party 5; its BON_ID. Lines: article, quantity, price,
    // discount %, VAT.
    struct SaleLine {
        int art;
        const char *qty, *price, *rms;
        int tva;
    };
    int sale(const std::vector<SaleLine> &lines, const QString &bcm = {}, const QString &cheque = {})
    {
        newDocument(data->VENTES, 1, 5, 1);
        const int bon = int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
        for (const SaleLine &l : lines) {
            addLine(data->VEN_LIG, l.art, l.qty, l.price);
            data->VEN_LIG.edit();
            data->VEN_LIG.fieldByName(QStringLiteral("RMS")).setAsMoney(money(l.rms));
            data->VEN_LIG.fieldByName(QStringLiteral("TVA")).setAsInteger(l.tva);
            data->VEN_LIG.post();
        }
        exec(QStringLiteral("UPDATE BONS SET OK=1, BCM=:B, N_CHEQUE=:C WHERE BON_ID=:I"),
             {{QStringLiteral("B"), bcm}, {QStringLiteral("C"), cheque}, {QStringLiteral("I"), bon}});
        data->VENTES.refresh();
        return bon;
    }
    // What another workstation sees of the notes (committed rows only).
    QStringList committedNotes()
    {
        return rows(QStringLiteral("SELECT BON_ID, OK FROM OTHERS WHERE TP=2 ORDER BY BON_ID"));
    }
    QStringList noteLines()
    {
        QStringList out;
        gc::db::Dataset &l = data->BLV_LIG;
        for (int r = 0; r < l.recordCount(); ++r) {
            auto v = [&](const char *f) { return l.valueAt(r, l.fieldByName(QString::fromLatin1(f))).toString(); };
            out << v("ART_ID") + QLatin1Char('|') + v("QUANTITE") + QLatin1Char('|') + v("PRIX") + QLatin1Char('|')
                       + v("TVA");
        }
        out.sort();
        return out;
    }

    std::unique_ptr<TBLV1> entry;
    std::unique_ptr<TBLV_TAB1> list;
    std::function<void()> script;
    int imported = 0;
};

// ---- Entry screen ----

TEST_F(DeliveryNotes, NoteCopiedFromASaleThenCancelledLeavesNothing)
{
    const QString longOrder(100, QLatin1Char('B')), longCheque(60, QLatin1Char('C'));
    const int bon = sale({{1, "10", "100", "10", 9}, {2, "3", "50", "0", 19}}, longOrder, longCheque);
    const QString number = data->VENTES.fieldByName(QStringLiteral("BON_NUM")).asString();
    TBLV_TAB1 &l = noteList();
    l.askNumber = [&] { return std::optional<QString>(number); };
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes); // "ATTENTION Toutes les modifications seront perdues..."
    QString copiedOrder, copiedCheque;
    QStringList copiedLines;
    QString noteVat;
    script = [&] {
        ASSERT_EQ(data->BLV.fieldByName(QStringLiteral("TIERE_ID")).asInteger(), 5);
        // The note as the entry screen's own transaction sees it.
        gc::db::Statement vat(data->FBConnection1, &data->sideTransaction());
        vat.setSql(QStringLiteral("SELECT MONT_TVA FROM OTHERS WHERE TP=2"));
        noteVat = vat.scalar().toString();
        copiedOrder = data->BLV.fieldByName(QStringLiteral("BCM")).asString();
        copiedCheque = data->BLV.fieldByName(QStringLiteral("N_CHEQUE")).asString();
        copiedLines = noteLines();
        // An article edited and saved meanwhile (its own transaction, committed at once).
        gc::db::Dataset &a = data->ARTICLES;
        ASSERT_TRUE(a.locate(QStringLiteral("ART_ID"), Value(2)));
        a.edit();
        a.fieldByName(QStringLiteral("PRIX1")).setAsMoney(money("55"));
        a.post();
        article = 3;
        click(*entry, "LIG1");
        entry->LignesGrid->onEditButtonClick(*entry->LignesGrid);
        EXPECT_EQ(data->BLV_LIG.recordCount(), 3);
        click(*entry, "annulachbtn");
    };
    l.NouvBtnClick();
    EXPECT_EQ(entry->modalResult(), Cancel);
    // Cut to the note's columns; each line's VAT rate and net price from the sale line, so that
    // the note's VAT is the invoice's (900 at 9 % and 150 at 19 %).
    EXPECT_EQ(copiedOrder, longOrder.left(30));
    EXPECT_EQ(copiedCheque, longCheque.left(20));
    EXPECT_EQ(copiedLines, (QStringList {QStringLiteral("1|10|90|9"), QStringLiteral("2|3|50|19")}));
    EXPECT_EQ(query(QStringLiteral("SELECT MONT_TVA FROM BONS WHERE BON_ID=%1").arg(bon)), QStringLiteral("109.5"));
    EXPECT_EQ(noteVat, QStringLiteral("109.5"));
    // Nothing pending in the side transaction, nothing committed; the article edit stays.
    data->BLV.refresh();
    EXPECT_TRUE(data->BLV.isEmpty());
    data->commitSideDocuments();
    EXPECT_EQ(committedNotes(), QStringList());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM OTHERS_LIG")), QStringLiteral("0"));
    EXPECT_EQ(query(QStringLiteral("SELECT PRIX1 FROM ARTICLES WHERE ART_ID=2")), QStringLiteral("55"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE BON_ID=%1").arg(bon)), QStringLiteral("2"));
    EXPECT_TRUE(data->BLV_LIG.onNewRecord.attached());
}

TEST_F(DeliveryNotes, CustomerChoiceOffersCustomersOnly)
{
    addParty(7, 1); // supplier
    addParty(8, 0); // annex outlet
    addParty(9, 3); // customer and supplier
    data->TIERS.setFilter(QString());
    data->TIERS.setFiltered(false);
    data->TIERS.refresh();
    QList<QSet<int>> offered; // the parties the picker showed, at each choice
    entry = nullptr;
    TBLV_TAB1 &l = noteList();
    entry->hooks.pickParty = [this, &offered] {
        QSet<int> ids;
        for (data->TIERS.first(); !data->TIERS.eof(); data->TIERS.next())
            ids << data->TIERS.fieldByName(QStringLiteral("TIERE_ID")).asInteger();
        offered << ids;
        return false;
    };
    l.askNumber = [] { return std::optional<QString>(QString()); };
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    script = [&] {
        click(*entry, "TRFind");
        click(*entry, "annulachbtn");
    };
    l.NouvBtnClick();
    // Customers only, whatever the parties' list showed before.
    ASSERT_FALSE(offered.isEmpty());
    for (const QSet<int> &ids : offered)
        EXPECT_EQ(ids, (QSet<int> {5, 6, 9}));
}

// The party list closes, and the window system gives the note the keyboard back before the
// list's own loop has returned: the note comes active again, still without its customer. That
// activation must not open the list a second time, which would move the list's row away from
// the customer just chosen.
TEST_F(DeliveryNotes, CustomerChosenAsTheNoteComesBackActive)
{
    party = 6;
    TBLV_TAB1 &l = noteList();
    bool open = false;
    entry->hooks.pickParty = [this, &open] {
        if (open)
            return false; // a modal window already open does not open again
        open = true;
        const bool found = data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(party));
        QEvent away(QEvent::WindowDeactivate), back(QEvent::WindowActivate);
        QApplication::sendEvent(entry.get(), &away);
        QApplication::sendEvent(entry.get(), &back);
        open = false;
        return found;
    };
    l.askNumber = [] { return std::optional<QString>(QString()); };
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes); // "ATTENTION Toutes les modifications seront perdues..."
    std::int64_t chosen = -1;
    script = [&] {
        click(*entry, "TRFind");
        chosen = data->BLV.fieldByName(QStringLiteral("TIERE_ID")).asInteger();
        click(*entry, "annulachbtn");
    };
    l.NouvBtnClick();
    EXPECT_EQ(chosen, 6);
}

TEST_F(DeliveryNotes, BlankNoteConfirmedWithItsNumberAndLines)
{
    TBLV_TAB1 &l = noteList();
    l.askNumber = [] { return std::optional<QString>(QString()); };
    gc::hooks::ScriptedPrompts prompts;
    QString caption;
    script = [&] {
        caption = entry->windowTitle();
        // No customer yet: the activation opened the picker (customer 6, category 3).
        EXPECT_EQ(data->BLV.fieldByName(QStringLiteral("TIERE_ID")).asInteger(), 0);
        party = 6;
        click(*entry, "TRFind");
        EXPECT_EQ(data->BLV.fieldByName(QStringLiteral("CAT_ID")).asInteger(), 3);
        EXPECT_EQ(entry->RadioGroup2->itemIndex(), 3);
        // Article 2 by the search (level 3 price, VAT 19), chosen again: refused, one line.
        article = 2;
        entry->LignesGrid->onEditButtonClick(*entry->LignesGrid);
        click(*entry, "LIG1");
        entry->chooseArticle();
        EXPECT_EQ(data->BLV_LIG.recordCount(), 1);
        // Article 1 scanned twice: one line of 2 at the article's own 9 %; an unknown code adds
        // nothing.
        scan(*entry, QStringLiteral("6130000000017"));
        scan(*entry, QStringLiteral("6130000000017"));
        scan(*entry, QStringLiteral("999"));
        click(*entry, "inserachbtn");
    };
    party = 0; // the first, automatic choice is cancelled
    l.NouvBtnClick();
    EXPECT_EQ(caption, QStringLiteral("BLV"));
    EXPECT_EQ(entry->modalResult(), Ok);
    EXPECT_EQ(errors(prompts), QStringList {QStringLiteral("Article déja Facturé")});
    EXPECT_EQ(callers, (QStringList {QStringLiteral("BLV1"), QStringLiteral("BLV1")}));
    const int id = l.enteredId();
    ASSERT_GT(id, 0);
    // Committed: another workstation sees it confirmed and numbered, with its lines.
    EXPECT_EQ(committedNotes(), QStringList {QStringLiteral("%1|1").arg(id)});
    EXPECT_GT(query(QStringLiteral("SELECT BON_NUM FROM OTHERS WHERE BON_ID=%1").arg(id)).toInt(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, TVA, ST, PMPA FROM OTHERS_LIG WHERE BON_ID=%1 "
                                  "ORDER BY ART_ID")
                       .arg(id)),
              (QStringList {QStringLiteral("1|2|80|9|0|40"), QStringLiteral("2|1|40|19|0|20")}));
}

TEST_F(DeliveryNotes, RefusedConfirmationKeepsTheScreenOpenAndCancelStillRollsBack)
{
    exec(QStringLiteral("CREATE EXCEPTION E_REFUS 'refus du test'"));
    // The database refuses to confirm this note.
    exec(QStringLiteral("CREATE TRIGGER REFUS_OK FOR OTHERS BEFORE UPDATE AS BEGIN "
                        "IF (NEW.OK = 1 AND NEW.OBS = 'REFUS') THEN EXCEPTION E_REFUS; END"));
    TBLV1 &s = screen();
    blankNote(5, 1);
    data->BLV.edit();
    data->BLV.fieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("REFUS"));
    data->BLV.post();
    data->BLV.edit();
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    bool openAfterOk = false;
    const int result = run(s, [&] {
        article = 1;
        s.chooseArticle();
        click(s, "inserachbtn");
        openAfterOk = s.isVisible();
        click(s, "annulachbtn");
    });
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, Cancel);
    ASSERT_EQ(errors(prompts).size(), 1);
    EXPECT_TRUE(errors(prompts).front().startsWith(QStringLiteral("Le bon n'a pas pu être enregistré")));
    data->BLV.refresh();
    EXPECT_TRUE(data->BLV.isEmpty());
    EXPECT_EQ(committedNotes(), QStringList());
}

TEST_F(DeliveryNotes, ImportMergesIntoTheNoteLines)
{
    // The document imported: 10 of article 1 at 100 (net 90), 5 of article 2 at 50 (net 45), 4 of
    // article 3 at 100, which the note holds as a return of 4.
    const int bon = sale({{1, "10", "100", "10", 9}, {2, "5", "50", "10", 0}, {3, "4", "100", "0", 9}});
    TBLV1 &s = screen();
    blankNote(5, 1);
    addLine(data->BLV_LIG, 1, "30", "80");
    addLine(data->BLV_LIG, 3, "-4", "7");
    data->BLV.edit();
    gc::hooks::ScriptedPrompts prompts;
    imported = bon;
    run(s, [&] {
        click(s, "SCSpeedButton1");
        EXPECT_EQ(data->TR_BONS.filter(), QString());
        EXPECT_TRUE(data->BLV_LIG.onNewRecord.attached());
        click(s, "inserachbtn");
    });
    EXPECT_EQ(errors(prompts), QStringList());
    // Merged at the weighted gross price; a merge to nothing keeps the line's price; a new line
    // at the net price with the default VAT (invoicing mode "T").
    EXPECT_EQ(noteLines(),
              (QStringList {QStringLiteral("1|40|85|19"), QStringLiteral("2|5|45|0"), QStringLiteral("3|0|7|19")}));
    // The imported line costs its article's average cost, so the note's purchase cost counts it.
    EXPECT_EQ(query(QStringLiteral("SELECT PMPA FROM OTHERS_LIG WHERE BON_ID=%1 AND ART_ID=2")
                        .arg(data->BLV.fieldByName(QStringLiteral("BON_ID")).asInteger())),
              QStringLiteral("20"));
    EXPECT_EQ(mergedImportPrice(money("100"), money("10"), money("80"), money("30")), money("85"));
    EXPECT_EQ(mergedImportPrice(money("100"), money("4"), money("7"), money("-4")), money("7"));
}

TEST_F(DeliveryNotes, PriceReductionChecksThePercentageFirst)
{
    TBLV1 &s = screen();
    blankNote(5, 1);
    addLine(data->BLV_LIG, 1, "1", "100");
    addLine(data->BLV_LIG, 2, "1", "50");
    data->BLV.edit();
    gc::hooks::ScriptedPrompts prompts;
    QStringList after;
    run(s, [&] {
        for (const char *typed : {"abc", "1.5", "10", "-5"}) {
            s.Reduction->setText(QString::fromLatin1(typed));
            click(s, "BitBtn2");
            EXPECT_FALSE(data->BLV_LIG.isEditing()) << typed;
            after << noteLines().join(QLatin1Char(' '));
        }
    });
    EXPECT_EQ(errors(prompts).size(), 2);
    EXPECT_EQ(after, (QStringList {QStringLiteral("1|1|100|19 2|1|50|19"), QStringLiteral("1|1|100|19 2|1|50|19"),
                                   QStringLiteral("1|1|90|19 2|1|45|19"), QStringLiteral("1|1|94.5|19 2|1|47.25|19")}));
}

TEST_F(DeliveryNotes, PriceLevelItemIsTheCategoryEverywhere)
{
    TBLV1 &s = screen();
    blankNote(5, 2);
    data->BLV.edit();
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes).answer(Answer::Yes);
    struct Seen {
        int shown;
        QStringList lines;
    };
    std::vector<Seen> seen;
    run(s, [&] {
        EXPECT_EQ(s.RadioGroup2->items().value(0), QStringLiteral("Prix d'Achat"));
        EXPECT_EQ(s.RadioGroup2->items().value(3), QStringLiteral("Detail"));
        // Scanned at category 2: PRIX2, each line at its article's rate.
        scan(s, QStringLiteral("6130000000017"));
        scan(s, QStringLiteral("33"));
        seen.push_back({s.RadioGroup2->itemIndex(), noteLines()});
        // Item 3 reprices by PRIX3 and stores CAT_ID 3; item 0 by PRIX0 and CAT_ID 0.
        for (int item : {3, 0}) {
            s.RadioGroup2->button(item)->click();
            seen.push_back({int(data->BLV.fieldByName(QStringLiteral("CAT_ID")).asInteger()), noteLines()});
        }
        // A line added now takes the level the group shows.
        article = 2;
        click(s, "LIG1");
        s.chooseArticle();
        seen.push_back({s.RadioGroup2->itemIndex(), noteLines()});
    });
    QStringList questions;
    for (const auto &q : prompts.asked())
        questions << q.text;
    EXPECT_EQ(questions, (QStringList {QStringLiteral("Voulez vous appliquer le Detail pour ce bon ?"),
                                       QStringLiteral("Voulez vous appliquer le Prix d'Achat pour ce bon ?")}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].shown, 2);
    EXPECT_EQ(seen[0].lines, (QStringList {QStringLiteral("1|1|90|9"), QStringLiteral("3|1|7|19")}));
    EXPECT_EQ(seen[1].shown, 3);
    EXPECT_EQ(seen[1].lines, (QStringList {QStringLiteral("1|1|80|9"), QStringLiteral("3|1|6|19")}));
    EXPECT_EQ(seen[2].shown, 0);
    EXPECT_EQ(seen[2].lines, (QStringList {QStringLiteral("1|1|30|9"), QStringLiteral("3|1|5|19")}));
    EXPECT_EQ(seen[3].shown, 0);
    EXPECT_TRUE(seen[3].lines.contains(QStringLiteral("2|1|15|19")));
}

// ---- List ----

TEST_F(DeliveryNotes, UnknownSaleNumberCreatesNothing)
{
    TBLV_TAB1 &l = noteList();
    gc::hooks::ScriptedPrompts prompts;
    bool shown = false;
    script = [&] { shown = true; };
    l.askNumber = [] { return std::optional<QString>(QStringLiteral("987654")); };
    l.NouvBtnClick();
    EXPECT_FALSE(shown);
    EXPECT_EQ(errors(prompts), QStringList {QStringLiteral("Numéro de facture introuvable !!")});
    data->BLV.refresh();
    EXPECT_TRUE(data->BLV.isEmpty());
}

TEST_F(DeliveryNotes, ModifiedNoteCancelledComesBackAsCommitted)
{
    TBLV_TAB1 &l = noteList();
    const int id = blankNote(5, 1);
    addLine(data->BLV_LIG, 1, "3", "100");
    data->commitSideDocuments();
    const QString before = rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX FROM OTHERS_LIG WHERE BON_ID=%1").arg(id))
                               .join(QLatin1Char(' '));
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    bool edited = false;
    script = [&] {
        edited = data->BLV.isEditing();
        entry->Reduction->setText(QStringLiteral("50"));
        click(*entry, "BitBtn2");
        scan(*entry, QStringLiteral("33"));
        click(*entry, "annulachbtn");
    };
    ASSERT_TRUE(data->BLV.locate(QStringLiteral("BON_ID"), Value(id)));
    l.modifbtnClick();
    EXPECT_TRUE(edited);
    EXPECT_EQ(entry->modalResult(), Cancel);
    EXPECT_EQ(noteLines(), QStringList {QStringLiteral("1|3|100|19")});
    data->commitSideDocuments();
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE, PRIX FROM OTHERS_LIG WHERE BON_ID=%1").arg(id))
                  .join(QLatin1Char(' ')),
              before);
}

TEST_F(DeliveryNotes, LineOrderAndPurchaseCostWalkEveryNote)
{
    TBLV_TAB1 &l = noteList();
    const int first = blankNote(5, 1);
    costedLine(2, "2", "20");
    costedLine(1, "3", "40");
    const int second = blankNote(6, 1);
    costedLine(3, "10", "5");
    // Lines by reference: R1 before R2.
    setSociete(QStringLiteral("TRIE=2"));
    l.LineOrderClick();
    l.PurchaseCostClick();
    data->commitSideDocuments();
    EXPECT_EQ(rows(QStringLiteral("SELECT BON_ID, ART_ID, TRIE FROM OTHERS_LIG ORDER BY BON_ID, ART_ID")),
              (QStringList {QStringLiteral("%1|1|1").arg(first), QStringLiteral("%1|2|2").arg(first),
                            QStringLiteral("%1|3|1").arg(second)}));
    // Quantity times cost, note by note.
    EXPECT_EQ(rows(QStringLiteral("SELECT BON_ID, MONT_ACH FROM OTHERS ORDER BY BON_ID")),
              (QStringList {QStringLiteral("%1|160").arg(first), QStringLiteral("%1|50").arg(second)}));
}

// Ctrl+F9 (line order) and F9 (purchase cost) are kept at once: a note entry cancelled later,
// which rolls the side documents back, does not undo them.
TEST_F(DeliveryNotes, LineOrderAndPurchaseCostAreKeptAtOnce)
{
    TBLV_TAB1 &l = noteList();
    const int note = blankNote(5, 1);
    costedLine(2, "2.5", "20");
    costedLine(1, "0.75", "40");
    data->commitSideDocuments();
    setSociete(QStringLiteral("TRIE=2"));
    ASSERT_TRUE(l.trigger(QStringLiteral("ActOrdreLignes")));
    ASSERT_TRUE(l.trigger(QStringLiteral("ActCout")));
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    script = [&] { click(*entry, "annulachbtn"); };
    ASSERT_TRUE(data->BLV.locate(QStringLiteral("BON_ID"), Value(note)));
    l.modifbtnClick();
    EXPECT_EQ(errors(prompts), QStringList());
    // R1 before R2; 2.5 x 20 + 0.75 x 40.
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, TRIE FROM OTHERS_LIG WHERE BON_ID=%1 ORDER BY ART_ID").arg(note)),
              (QStringList {QStringLiteral("1|1"), QStringLiteral("2|2")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT MONT_ACH FROM OTHERS WHERE BON_ID=%1").arg(note)),
              QStringList {QStringLiteral("80")});
}

// Ctrl+N with a note being entered: the confirmed notes take 1, 2, 3 in their order of creation,
// the note being entered stays as it is and takes 4 when it is confirmed.
TEST_F(DeliveryNotes, RenumberGivesTheConfirmedNotesTheirOrderAndLeavesNoGap)
{
    TBLV_TAB1 &l = noteList();
    auto confirmed = [&] {
        const int id = blankNote(5, 1);
        data->BLV.edit();
        data->BLV.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        data->BLV.post();
        return id;
    };
    const int a = confirmed(), b = confirmed();
    const int pending = blankNote(6, 1);
    const int c = confirmed();
    data->commitSideDocuments();
    exec(QStringLiteral("UPDATE OTHERS SET BON_NUM=10 WHERE BON_ID=%1").arg(c));
    data->BLV.refresh();
    gc::hooks::ScriptedPrompts prompts;
    ASSERT_TRUE(l.trigger(QStringLiteral("ActRenumeroter")));
    EXPECT_EQ(errors(prompts), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT BON_ID, OK, BON_NUM FROM OTHERS WHERE TP=2 AND OK=1 ORDER BY BON_ID")),
              (QStringList {QStringLiteral("%1|1|1").arg(a), QStringLiteral("%1|1|2").arg(b),
                            QStringLiteral("%1|1|3").arg(c)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT OK FROM OTHERS WHERE BON_ID=%1").arg(pending)),
              QStringList {QStringLiteral("0")});
    exec(QStringLiteral("UPDATE OTHERS SET OK=1 WHERE BON_ID=%1").arg(pending));
    EXPECT_EQ(rows(QStringLiteral("SELECT BON_NUM FROM OTHERS WHERE BON_ID=%1").arg(pending)),
              QStringList {QStringLiteral("4")});
}

TEST_F(DeliveryNotes, DeleteAllNeedsTheCompanyPassword)
{
    TBLV_TAB1 &l = noteList();
    for (int i = 0; i < 3; ++i)
        blankNote(5, 1);
    data->commitSideDocuments();
    data->BLV.refresh();
    gc::hooks::ScriptedPrompts prompts;
    // The question, the error box, the question again.
    prompts.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
    l.askPassword = [] { return std::optional<QString>(QStringLiteral("faux")); };
    l.DeleteAllClick();
    EXPECT_EQ(errors(prompts), QStringList {QStringLiteral("Mot de passe Incorrecte")});
    EXPECT_EQ(committedNotes().size(), 3);
    l.askPassword = [] { return std::optional<QString>(QStringLiteral("secret")); };
    l.DeleteAllClick();
    EXPECT_TRUE(data->BLV.isEmpty());
    EXPECT_EQ(committedNotes(), QStringList());
}

TEST_F(DeliveryNotes, PrintButtonsOpenTheFormOfTheLetterheadModel)
{
    const std::vector<std::pair<int, QStringList>> table = {
        {1, {"TBLIVQT11", "TBLIV11", "TBLIVTTC11", "TFBLV11", "TFBLVTTC11"}},
        {3, {"TBLIVQT11", "TBLIV31", "TBLIV31", "TFBLV31", "TFBLV31"}},
        {4, {"TBLIVQT11", "TBLIV41", "TBLIV41", "TFBLV41", "TFBLV41"}},
    };
    for (const auto &[model, forms] : table)
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(deliveryNotePrintForm(b, model), forms[b]) << model << " " << b;
    // A button prints the current note alone, then the list shows every note again.
    TBLV_TAB1 &l = noteList();
    blankNote(5, 1);
    const int id = blankNote(6, 1);
    QStringList runs;
    l.hooks.runReport = [&](const QString &form, ReportRun, int) {
        runs << form + QLatin1Char(' ') + data->BLV.filter() + QLatin1Char(' ')
                    + QString::number(data->BLV.recordCount());
    };
    ASSERT_TRUE(data->BLV.locate(QStringLiteral("BON_ID"), Value(id)));
    click(l, "FactureTTC");
    EXPECT_EQ(runs, QStringList {QStringLiteral("TFBLVTTC11 BON_ID=%1 1").arg(id)});
    EXPECT_EQ(data->BLV.filter(), QString());
    EXPECT_EQ(data->BLV.recordCount(), 2);
    EXPECT_EQ(l.currentId(), id);
}

TEST_F(DeliveryNotes, NoteColours)
{
    struct Case {
        int av, reg;
        const char *field;
        QColor fg, bg;
    };
    const QColor none;
    const Case cases[] = {
        {1, 2, "MONT_P", QColor(0, 0, 0), none},
        {1, 1, "MONT_P", QColor(255, 0, 0), none},
        {1, 1, "SOCIETE", none, none},
        {-1, 2, "SOCIETE", QColor(255, 255, 255), QColor(0xF0, 0, 0)},
    };
    for (const Case &c : cases) {
        const gc::ui::CellStyle s = deliveryNoteCellStyle(c.av, c.reg, QString::fromLatin1(c.field));
        EXPECT_EQ(s.foreground, c.fg) << c.av << c.reg << c.field;
        EXPECT_EQ(s.background, c.bg) << c.av << c.reg << c.field;
    }
}

} // namespace
