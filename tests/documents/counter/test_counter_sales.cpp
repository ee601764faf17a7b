// The counter window driven offscreen through its controls and keys on a fresh folder: tickets
// by scanning and by free entry to their number, stock and totals, the next ticket started by
// itself, the undo of an abandoned edit, cancel and delete, the profit display and the printed
// forms chosen by the company's model; and the annex transfer's balance following its amounts.

#include "core/database/documentedits.h"
#include "core/database/update.h"
#include "documents/counter/tdeta_tab1.h"
#include "documents/transfers/tannexe1.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "printing/frame/documentform.h"
#include "tests/documents/entrytest.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <deque>

using namespace gc::test;
using namespace gc::documents;
using gc::hooks::Answer;

namespace {

// The text of a PDF file (pdftotext), empty when the tool is missing.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class CounterSales : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // 1: scanned by its barcode; 2: known by its reference only; 3: stored with a leading zero.
        addArticle(1, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("40")},
                       {QStringLiteral("PRIX0"), money("40")},
                       {QStringLiteral("PRIX1"), money("100")},
                       {QStringLiteral("PRIX2"), money("90")},
                       {QStringLiteral("BARRES"), QStringLiteral("6130000000017")},
                       {QStringLiteral("REFER"), QStringLiteral("R1")}});
        addArticle(2, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("20")},
                       {QStringLiteral("PRIX0"), money("20")},
                       {QStringLiteral("PRIX1"), money("50")},
                       {QStringLiteral("PRIX2"), money("45")},
                       {QStringLiteral("REFER"), QStringLiteral("R2")}});
        addArticle(3, {{QStringLiteral("STOCK_INV"), 1000},
                       {QStringLiteral("PMPA"), money("5")},
                       {QStringLiteral("PRIX0"), money("5")},
                       {QStringLiteral("PRIX1"), money("8")},
                       {QStringLiteral("PRIX2"), money("7")},
                       {QStringLiteral("BARRES"), QStringLiteral("0123456789012")},
                       {QStringLiteral("REFER"), QStringLiteral("R3")}});
        setSociete(QStringLiteral("NCP=1, PRIXDT=1, PRIXGR=1, PRIX1='Détail', PRIX2='Gros', PRIX3='P3', PRIX4='P4', "
                                  "AUTO_F1='Non', ART_2='Non', MODEL=1, COPIE=1, PASSE='secret', STOCK='1'"));
        data->DETAILS.setIndexFieldNames(QStringLiteral("BON_NUM"));
        data->DETAILS.refresh();
        s = std::make_unique<TDETA_TAB1>();
        answerPickers(*s);
        s->hooks.calculator = [this](const QString &display) { return nextTyped(display); };
        s->hooks.password = [this] { return password; };
        s->runForm = [this](const QString &form, const QString &report, bool preview) {
            printed << QStringLiteral("%1 %2 %3 rows=%4")
                           .arg(form, report, preview ? QStringLiteral("preview") : QStringLiteral("print"))
                           .arg(data->DETAILS.recordCount());
            if (onPrint)
                onPrint(form, report);
        };
        s->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        s.reset();
        ScreenTest::TearDown();
    }

    template <class W = QPushButton> W *control(const char *name) { return gc::test::control<W>(*s, name); }
    void click(const char *name) { gc::test::click(*s, name); }
    void key(Qt::Key k) { gc::test::key(*s, k); }
    void scan(const QString &code) { gc::test::scan(*s, code, "CodeBarre"); }
    int ticket() { return int(data->DETAILS.fieldByName(QStringLiteral("BON_ID")).asInteger()); }
    // Article, quantity, price and sign of each line, in entry order.
    QStringList lineRows(int bon)
    {
        return rows(
            QStringLiteral("SELECT ART_ID, QUANTITE, PRIX, AV FROM BONS_LIG WHERE BON_ID=%1 ORDER BY LIG_ID").arg(bon));
    }
    // Everything an abandoned edit must leave as it was.
    QStringList state(int bon)
    {
        QStringList out = tableRows(side, QStringLiteral("BONS"), QStringLiteral("BON_ID"));
        out << rows(QStringLiteral("SELECT BON_ID, BON_DATE, TP, AV, ES, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA, "
                                   "TRIE, DESIGN2 FROM BONS_LIG WHERE BON_ID=%1 ORDER BY LIG_ID")
                        .arg(bon));
        out << rows(QStringLiteral("SELECT ART_ID, STOCK, PMPA FROM ARTICLES ORDER BY ART_ID"));
        return out;
    }
    int tickets() { return query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=3")).toInt(); }
    // A ticket of article 1 twice and article 2 once, confirmed; its id.
    int confirmedTicket()
    {
        click("NouvBtn");
        scan(QStringLiteral("6130000000017"));
        scan(QStringLiteral("6130000000017"));
        scan(QStringLiteral("R2"));
        key(Qt::Key_F5);
        return ticket();
    }

    std::unique_ptr<TDETA_TAB1> s;
    std::optional<QString> password;
    QStringList printed;
    std::function<void(const QString &, const QString &)> onPrint;
};

// ---- Entry ----

TEST_F(CounterSales, TicketByScansIsNumberedAndMovesStock)
{
    const int before = query(QStringLiteral("SELECT COALESCE(MAX(BON_NUM), 0) FROM BONS WHERE TP=3 AND OK=1")).toInt();
    gc::hooks::ScriptedPrompts prompts;
    key(Qt::Key_F1); // "Nouveau" from the list
    ASSERT_TRUE(s->entering());
    const int bon = ticket();
    EXPECT_EQ(bonText(bon, "TP") + bonText(bon, "OK") + bonText(bon, "AV") + bonText(bon, "REG_ID"),
              QStringLiteral("3012"));
    // The same barcode three times, a 12-digit code of a stored 13-digit one, a reference, and a
    // code nobody knows.
    for (int i = 0; i < 3; ++i)
        scan(QStringLiteral("6130000000017"));
    scan(QStringLiteral("123456789012"));
    scan(QStringLiteral("R2"));
    scan(QStringLiteral("999999"));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('/')).toStdString();
    // "+" and "-" in the box step the current line's quantity.
    for (char c : {'+', '+', '-'})
        QTest::keyClick(control<QLineEdit>("CodeBarre"), c);
    EXPECT_TRUE(control<QLineEdit>("CodeBarre")->text().isEmpty());
    EXPECT_EQ(lineRows(bon),
              (QStringList {QStringLiteral("1|3|100|1"), QStringLiteral("3|1|8|1"), QStringLiteral("2|2|50|1")}));
    EXPECT_EQ(stock(1), QStringLiteral("997"));

    key(Qt::Key_F5);
    EXPECT_FALSE(s->entering());
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
    EXPECT_EQ(bonText(bon, "BON_NUM").toInt(), before + 1);
    // 408.00 before tax, 19 % on every line; the lines carry the ticket's date.
    EXPECT_EQ(money(bonText(bon, "MONT_HT_BRUT").toLatin1()), money("408"));
    EXPECT_EQ(money(bonText(bon, "MONT_TVA").toLatin1()), money("77.52"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG L JOIN BONS B ON B.BON_ID=L.BON_ID "
                                   "WHERE L.BON_ID=%1 AND L.BON_DATE IS DISTINCT FROM B.BON_DATE")
                        .arg(bon)),
              QStringLiteral("0"));
    EXPECT_EQ(ticket(), bon);
    EXPECT_EQ(stock(3), QStringLiteral("999"));
}

// A ticket is numbered and its lines take its date in one transaction: when the dating fails,
// the failure is shown and the ticket stays unconfirmed, never numbered with its lines undated.
TEST_F(CounterSales, ATicketIsNumberedOnlyWithItsLinesDated)
{
    refuseLineChangesOfListedDocuments();
    gc::hooks::ScriptedPrompts prompts;
    click("NouvBtn");
    scan(QStringLiteral("6130000000017"));
    scan(QStringLiteral("R2"));
    const int bon = ticket();
    ASSERT_EQ(lineRows(bon).size(), 2);
    ASSERT_EQ(undatedLines(bon), 2);
    exec(QStringLiteral("INSERT INTO LINES_REFUSED (BON_ID) VALUES (%1)").arg(bon));
    key(Qt::Key_F5);
    EXPECT_EQ(errors(prompts).size(), 1) << errors(prompts).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("0"));
    EXPECT_EQ(undatedLines(bon), 2);
}

TEST_F(CounterSales, MinusNeverTakesAQuantityBelowZero)
{
    gc::hooks::ScriptedPrompts prompts;
    click("NouvBtn");
    const int bon = ticket();
    scan(QStringLiteral("6130000000017"));
    typed = {QStringLiteral("0.5")};
    key(Qt::Key_F2);
    auto *box = control<QLineEdit>("CodeBarre");
    // Half a unit has no whole unit to give back; one more then one less comes back to the half.
    for (char c : {'-', '+', '-', '-'})
        QTest::keyClick(box, c);
    EXPECT_EQ(lineRows(bon), QStringList {QStringLiteral("1|0.5|100|1")});
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('/')).toStdString();
}

TEST_F(CounterSales, FreeEntryPicksPricesByLevelAndTakesCalculatorValues)
{
    setSociete(QStringLiteral("NCP=2, PRIXDT=2"));
    gc::hooks::ScriptedPrompts prompts;
    click("NouvBtn");
    const int bon = ticket();
    article = 2;
    click("LIG1");
    s->LignesGridEditButtonClick();
    // Article 2 again: refused with a message, and the line still takes it.
    click("LIG1");
    s->LignesGridEditButtonClick();
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Article déja Facturé")});
    // F2 gives the current line 5; a text that is not a number changes nothing.
    typed = {QStringLiteral("5"), QStringLiteral("5..")};
    key(Qt::Key_F2);
    key(Qt::Key_F9);
    EXPECT_EQ(displays, (QStringList {QStringLiteral("1"), QStringLiteral("45")}));
    EXPECT_EQ(prompts.texts().size(), 2);
    // A pick left without an article removes the empty line.
    article = 0;
    click("LIG1");
    s->LignesGridEditButtonClick();
    key(Qt::Key_F5);
    EXPECT_EQ(lineRows(bon), (QStringList {QStringLiteral("2|1|45|1"), QStringLiteral("2|5|45|1")}));
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
    EXPECT_EQ(stock(2), QStringLiteral("994"));
}

// A cashier without "Prix de vente" (the price column locked): F9 and the "PRIX F9" panel open
// no calculator and the ticket keeps the listed price; F2 still gives the quantity. With the
// right, F9 sets the price.
TEST_F(CounterSales, PriceKeysDoNothingWithoutThePriceRight)
{
    const auto rightsWithPrices = [](int prices) {
        return gc::core::UserRights::forUser(gc::core::UserType::Sales,
                                             [prices](const QString &column) -> std::optional<int> {
                                                 return column == QLatin1String("ETATCONS") ? prices : 1;
                                             });
    };
    gc::hooks::ScriptedPrompts prompts;
    const gc::core::UserRights before = gc::core::loginState().Rights;
    click("NouvBtn");
    const int bon = ticket();
    scan(QStringLiteral("6130000000017"));
    gc::core::loginState().Rights = rightsWithPrices(0);
    s->applyUserRights();
    const std::pair<const char *, std::function<void()>> paths[] = {
        {"F9", [&] { key(Qt::Key_F9); }},
        {"PRIX F9 panel", [&] { click("PanelPRIX"); }},
    };
    for (const auto &[name, path] : paths) {
        typed = {QStringLiteral("1")};
        path();
        EXPECT_TRUE(displays.isEmpty()) << name << ": the calculator opened";
        EXPECT_EQ(lineRows(bon), QStringList {QStringLiteral("1|1|100|1")}) << name;
        typed.clear();
        displays.clear();
    }
    typed = {QStringLiteral("4")};
    key(Qt::Key_F2);
    EXPECT_EQ(lineRows(bon), QStringList {QStringLiteral("1|4|100|1")});
    gc::core::loginState().Rights = rightsWithPrices(1);
    s->applyUserRights();
    typed = {QStringLiteral("120")};
    key(Qt::Key_F9);
    EXPECT_EQ(lineRows(bon), QStringList {QStringLiteral("1|4|120|1")});
    EXPECT_EQ(errors(prompts), QStringList());
    gc::core::loginState().Rights = before;
}

TEST_F(CounterSales, CreditNoteCarriesTheMinusSignOnTicketAndLines)
{
    gc::hooks::ScriptedPrompts prompts;
    click("AvoirBtn");
    const int bon = ticket();
    scan(QStringLiteral("6130000000017"));
    key(Qt::Key_F5);
    EXPECT_EQ(bonText(bon, "AV"), QStringLiteral("-1"));
    EXPECT_EQ(lineRows(bon), QStringList {QStringLiteral("1|1|100|-1")});
    EXPECT_EQ(stock(1), QStringLiteral("1001"));
}

TEST_F(CounterSales, PriceLevelAndDiscountWalkTheLines)
{
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    click("NouvBtn");
    const int bon = ticket();
    scan(QStringLiteral("6130000000017"));
    scan(QStringLiteral("R2"));
    {
        gc::db::HandlerGuard quiet(s->RadioGroup2->onClick);
        s->RadioGroup2->setItemIndex(1);
    }
    s->RadioGroup2Click();
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Voulez vous appliquer le Gros pour ce bon ?")});
    data->DETAILS.edit();
    data->DETAILS.fieldByName(QStringLiteral("ESC")).setAsMoney(money("10"));
    s->ESCExit();
    key(Qt::Key_F5);
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, PRIX, RMS FROM BONS_LIG WHERE BON_ID=%1 ORDER BY LIG_ID").arg(bon)),
              (QStringList {QStringLiteral("1|90|10"), QStringLiteral("2|45|10")}));
    EXPECT_EQ(bonText(bon, "CAT_ID"), QStringLiteral("2"));
    EXPECT_EQ(money(bonText(bon, "MONT_HT_BRUT").toLatin1()), money("135"));
    EXPECT_EQ(money(bonText(bon, "MONT_REMISE").toLatin1()), money("13.5"));
}

// ---- Confirmation, Auto F1 ----

// The entry mode and "Auto F1" are the folder's settings: chosen at one workstation they are
// stored at the click, and another workstation's counter shows the stored value when it comes
// to the front.
TEST_F(CounterSales, EntrySettingsAreStoredForEveryWorkstation)
{
    auto *mode = control<gc::ui::DBRadioGroup>("DBRadioGroup1");
    auto *autoF1 = control<gc::ui::DBRadioGroup>("AutoF1");
    const struct {
        gc::ui::DBRadioGroup *group;
        int button;
        const char *column, *stored;
    } clicks[] = {{mode, 1, "NCP", "2"}, {autoF1, 0, "AUTO_F1", "Oui"}, {mode, 0, "NCP", "1"}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.column);
        c.group->button(c.button)->click();
        EXPECT_EQ(query(QStringLiteral("SELECT %1 FROM SOCIETE").arg(QLatin1String(c.column))),
                  QLatin1String(c.stored));
    }
    // Stored by another workstation meanwhile.
    exec(QStringLiteral("UPDATE SOCIETE SET NCP=2, AUTO_F1='Non'"));
    s->FormActivate();
    EXPECT_EQ(mode->value(), QStringLiteral("2"));
    EXPECT_EQ(autoF1->value(), QStringLiteral("Non"));
}

// "BL Non Validés" on the tickets: the tickets not confirmed, of every workstation, where they
// can be seen and put right; refused while a ticket is being entered.
TEST_F(CounterSales, TheViewShowsUnconfirmedTicketsOfEveryWorkstation)
{
    const int mine = confirmedTicket();
    exec(QStringLiteral("INSERT INTO BONS (TP, RG, OK, AV, TIERE_ID, REG_ID, PC_NAME) "
                        "VALUES (3, 0, 0, 1, 0, 2, 'POSTE-B')"));
    const int elsewhere = query(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=3")).toInt();
    click("Actualiser");
    auto shown = [&] {
        QList<int> ids;
        for (data->DETAILS.first(); !data->DETAILS.eof(); data->DETAILS.next())
            ids << int(data->DETAILS.fieldByName(QStringLiteral("BON_ID")).asInteger());
        return ids;
    };
    EXPECT_EQ(shown(), QList<int> {mine});

    s->BLNonValides->trigger();
    EXPECT_TRUE(s->notConfirmedView());
    EXPECT_EQ(shown(), QList<int> {elsewhere});
    s->BLNonValides->trigger();
    EXPECT_FALSE(s->notConfirmedView());
    EXPECT_EQ(shown(), QList<int> {mine});

    click("NouvBtn");
    ASSERT_TRUE(s->entering());
    gc::hooks::ScriptedPrompts prompts;
    s->BLNonValides->trigger();
    EXPECT_FALSE(s->notConfirmedView());
    EXPECT_FALSE(s->BLNonValides->isChecked());
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Validez ou annulez d'abord le ticket en cours.")});
    EXPECT_TRUE(s->entering());
}

TEST_F(CounterSales, AutoF1StartsTheNextTicketOnlyWhenSetToOui)
{
    const struct {
        const char *autoF1, *drive;
        bool next;
    } cases[] = {{"Oui", "D:", true}, {"Non", "Oui", false}, {"D:", "D:", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.autoF1);
        setSociete(QStringLiteral("AUTO_F1='%1', ART_2='%2'").arg(QLatin1String(c.autoF1), QLatin1String(c.drive)));
        gc::hooks::ScriptedPrompts prompts;
        if (s->entering()) {
            prompts.answer(Answer::Yes);
            key(Qt::Key_Escape);
        }
        const int before = tickets();
        click("NouvBtn");
        const int first = ticket();
        scan(QStringLiteral("6130000000017"));
        key(Qt::Key_F5);
        EXPECT_EQ(bonText(first, "OK"), QStringLiteral("1"));
        EXPECT_EQ(s->entering(), c.next);
        EXPECT_EQ(tickets(), before + (c.next ? 2 : 1));
        if (c.next) {
            EXPECT_NE(ticket(), first);
            EXPECT_EQ(bonText(ticket(), "OK"), QStringLiteral("0"));
        }
    }
}

// "Auto F1" on, the window shown as at the counter: after F5 the next ticket is the current row
// of the tickets and of their lines before anything is scanned, so the next customer's scans go
// on it and the ticket just confirmed keeps its 3 units. The empty ticket the last F5 opens is
// not left behind when the list is refreshed or the window closes; a ticket with lines is kept.
TEST_F(CounterSales, AutoF1NextCustomerScansGoOnTheNewTicket)
{
    setSociete(QStringLiteral("AUTO_F1='Oui'"));
    gc::uitest::showActive(*s);
    gc::hooks::ScriptedPrompts prompts;
    click("NouvBtn");
    const int first = ticket();
    for (int i = 0; i < 3; ++i)
        scan(QStringLiteral("6130000000017"));
    key(Qt::Key_F5);
    QCoreApplication::processEvents();
    ASSERT_TRUE(s->entering());
    const int next = ticket();
    ASSERT_NE(next, first);
    auto *tickets = control<gc::ui::DataGrid>("DBGrid1");
    EXPECT_EQ(tickets->view()->currentIndex().row(), data->DETAILS.recNo() - 1);
    EXPECT_EQ(data->DETA_LIG.recordCount(), 0);
    scan(QStringLiteral("6130000000017"));
    scan(QStringLiteral("R2"));
    EXPECT_EQ(lineRows(first), QStringList {QStringLiteral("1|3|100|1")});
    EXPECT_EQ(lineRows(next), (QStringList {QStringLiteral("1|1|100|1"), QStringLiteral("2|1|50|1")}));
    EXPECT_EQ(bonText(first, "OK"), QStringLiteral("1"));

    key(Qt::Key_F5); // the second customer's ticket confirmed, a third one opened, left empty
    QCoreApplication::processEvents();
    const int third = ticket();
    ASSERT_NE(third, next);
    EXPECT_EQ(bonText(next, "OK"), QStringLiteral("1"));
    EXPECT_EQ(lineRows(next).size(), 2);
    // Another empty ticket of this workstation, from an earlier day, and one with a line.
    exec(QStringLiteral("INSERT INTO BONS (TP, RG, OK, AV, TIERE_ID, REG_ID, PC_NAME) VALUES (3, 0, 0, 1, 0, 2, :WS)"),
         {{QStringLiteral("WS"), data->pcName()}});
    const int older = query(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=3")).toInt();
    click("Actualiser"); // the ticket being entered stays
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(older)), QStringLiteral("0"));
    EXPECT_EQ(bonText(third, "OK"), QStringLiteral("0"));
    s->close();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(third)), QStringLiteral("0"));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE TP=3")), QStringLiteral("2"));
}

// "Auto F1" on, the counter's event loop running between the keys as it does for a cashier:
// the next customer's scan of the very article of the paid ticket's line starts a line on the
// new ticket; the paid ticket keeps its quantity.
// A paid ticket never takes a line from the counter, whatever "Auto F1", the company's ART_2 and
// the entry mode (scans or free entry): the tickets' list moved back onto the ticket just paid
// (a refresh, a click) before the next customer's article changes nothing of it, and its stock
// stays as it was paid.
TEST_F(CounterSales, APaidTicketNeverTakesTheNextCustomersLine)
{
    gc::uitest::showActive(*s);
    int round = 0;
    for (const char *autoF1 : {"Oui", "Non"}) {
        for (const char *art2 : {"Oui", "Non"}) {
            for (int mode : {1, 2}) {
                SCOPED_TRACE(std::string("AUTO_F1=") + autoF1 + " ART_2=" + art2 + " NCP=" + std::to_string(mode));
                setSociete(QStringLiteral("AUTO_F1='%1', ART_2='%2', NCP=%3")
                               .arg(QLatin1String(autoF1), QLatin1String(art2))
                               .arg(mode));
                gc::hooks::ScriptedPrompts prompts;
                if (s->entering()) {
                    prompts.answer(Answer::Yes);
                    click("AnnulerBtn");
                }
                const auto addArticleOne = [&] {
                    if (mode == 1) {
                        scan(QStringLiteral("6130000000017"));
                    } else {
                        article = 1;
                        click("LIG1");
                        s->LignesGridEditButtonClick();
                    }
                };
                click("NouvBtn");
                const int paid = ticket();
                addArticleOne();
                typed = {QStringLiteral("3")};
                key(Qt::Key_F2);
                const QString stockPaid = stock(1);
                key(Qt::Key_F5);
                ASSERT_EQ(bonText(paid, "OK"), QStringLiteral("1"));
                if (!s->entering())
                    click("NouvBtn");
                const int next = ticket();
                ASSERT_NE(next, paid);
                // The list back on the paid ticket, as a refresh or a click puts it.
                ASSERT_TRUE(data->DETAILS.locate(QStringLiteral("BON_ID"), paid));
                addArticleOne();
                EXPECT_EQ(lineRows(paid), QStringList {QStringLiteral("1|3|100|1")});
                EXPECT_EQ(lineRows(next), QStringList {QStringLiteral("1|1|100|1")});
                EXPECT_EQ(stock(1).toInt(), stockPaid.toInt() - 1);
                key(Qt::Key_F5);
                EXPECT_EQ(bonText(next, "OK"), QStringLiteral("1"));
                EXPECT_EQ(lineRows(paid), QStringList {QStringLiteral("1|3|100|1")});
                ++round;
            }
        }
    }
    EXPECT_EQ(round, 8);
}

// Without "Prix de vente" the counter's "Remise :" and the line discount are locked like the
// price, read again when the window is activated: typed or pasted, the ticket keeps its price
// and no discount.
TEST_F(CounterSales, RemiseIsLockedLikeThePriceWithoutThePriceRight)
{
    const gc::core::UserRights before = gc::core::loginState().Rights;
    gc::core::loginState().Rights = gc::core::UserRights::forUser(gc::core::UserType::Sales, [](const QString &column) {
        return std::optional<int>(column == QLatin1String("ETATCONS") ? 0 : 1);
    });
    s->setFormActive(false);
    s->setFormActive(true);
    gc::hooks::ScriptedPrompts prompts;
    click("NouvBtn");
    const int bon = ticket();
    scan(QStringLiteral("6130000000017"));
    auto *remise = control<gc::ui::DBEdit>("ESC");
    EXPECT_TRUE(remise->isReadOnly());
    remise->setFocus();
    QTest::keyClicks(remise, QStringLiteral("90"));
    QApplication::clipboard()->setText(QStringLiteral("90"));
    remise->paste();
    s->ESCExit();
    const int rms = s->LignesGrid->columnByField(QStringLiteral("RMS"))->index();
    EXPECT_FALSE(s->LignesGrid->canEditCell(rms));
    EXPECT_TRUE(control<gc::ui::DBEdit>("MONT_ESCOM")->isReadOnly());
    key(Qt::Key_F5);
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, PRIX, RMS FROM BONS_LIG WHERE BON_ID=%1").arg(bon)),
              QStringList {QStringLiteral("1|100|0")});
    EXPECT_EQ(bonText(bon, "ESC").toDouble(), 0.0);
    gc::core::loginState().Rights = before;
}

TEST_F(CounterSales, AutoF1SameArticleForTheNextCustomerGoesOnTheNewTicket)
{
    setSociete(QStringLiteral("AUTO_F1='Oui'"));
    gc::uitest::showActive(*s);
    gc::hooks::ScriptedPrompts prompts;
    const auto settle = [] { QTest::qWait(60); };
    auto *box = control<QLineEdit>("CodeBarre");
    const auto typedScan = [&](const QString &code) {
        ASSERT_TRUE(box->hasFocus()) << "the keys go to "
                                     << (QApplication::focusWidget()
                                             ? QApplication::focusWidget()->objectName().toStdString()
                                             : "nothing");
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        settle();
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    settle();
    const int first = ticket();
    for (int i = 0; i < 3; ++i)
        typedScan(QStringLiteral("6130000000017"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    settle();
    ASSERT_TRUE(s->entering());
    const int next = ticket();
    ASSERT_NE(next, first);
    typedScan(QStringLiteral("6130000000017"));
    typedScan(QStringLiteral("6130000000017"));
    EXPECT_EQ(lineRows(first), QStringList {QStringLiteral("1|3|100|1")});
    EXPECT_EQ(bonText(first, "OK"), QStringLiteral("1"));
    EXPECT_EQ(lineRows(next), QStringList {QStringLiteral("1|2|100|1")});
    EXPECT_EQ(ticket(), next);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    settle();
    EXPECT_EQ(bonText(next, "OK"), QStringLiteral("1"));
    EXPECT_EQ(lineRows(next), QStringList {QStringLiteral("1|2|100|1")});
}

// In the list state Esc closes nothing (it cancels a ticket being typed): the close button
// names no key.
TEST_F(CounterSales, CloseButtonNamesNoKeyInTheListState)
{
    gc::uitest::showActive(*s);
    ASSERT_FALSE(s->entering());
    EXPECT_EQ(control("FermerBtn")->text(), QStringLiteral("Fermer"));
    QTest::keyClick(control<gc::ui::DataGrid>("DBGrid1")->view(), Qt::Key_Escape);
    EXPECT_TRUE(s->isVisible());
}

// The counter's window closed by its frame, which only hides it: the empty ticket "Auto F1"
// opened goes and the counter is back on its list, so that none is left behind. A ticket with a
// line stays open for when the window comes back.
TEST_F(CounterSales, HidingTheWindowDropsTheEmptyNextTicketOnly)
{
    setSociete(QStringLiteral("AUTO_F1='Oui'"));
    gc::uitest::showActive(*s);
    gc::hooks::ScriptedPrompts prompts;
    click("NouvBtn");
    const int first = ticket();
    scan(QStringLiteral("6130000000017"));
    scan(QStringLiteral("R2"));
    key(Qt::Key_F5);
    QCoreApplication::processEvents();
    ASSERT_TRUE(s->entering());
    const int next = ticket();
    ASSERT_NE(next, first);
    s->hide();
    EXPECT_FALSE(s->entering());
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(next)), QStringLiteral("0"));
    EXPECT_EQ(bonText(first, "OK"), QStringLiteral("1"));
    EXPECT_EQ(lineRows(first).size(), 2);

    gc::uitest::showActive(*s);
    click("NouvBtn");
    const int started = ticket();
    scan(QStringLiteral("R2"));
    s->hide();
    EXPECT_TRUE(s->entering());
    EXPECT_EQ(ticket(), started);
    EXPECT_EQ(lineRows(started), QStringList {QStringLiteral("2|1|50|1")});
    EXPECT_EQ(bonText(started, "OK"), QStringLiteral("0"));
}

TEST_F(CounterSales, ConfirmingAnEmptyTicketAddsNoLine)
{
    gc::hooks::ScriptedPrompts prompts;
    click("NouvBtn");
    const int bon = ticket();
    key(Qt::Key_F1); // a new line, left empty
    key(Qt::Key_F5);
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
    EXPECT_TRUE(lineRows(bon).isEmpty());
}

TEST_F(CounterSales, AutoF1ComesFromItsOwnColumnRepairedFromTheBackupDrive)
{
    exec(QStringLiteral("ALTER TABLE SOCIETE DROP AUTO_F1"));
    exec(QStringLiteral("UPDATE SOCIETE SET ART_2='Oui'"));
    gc::core::repairColumns(side, QStringLiteral("SOCIETE"));
    EXPECT_EQ(query(QStringLiteral("SELECT AUTO_F1 || '/' || ART_2 FROM SOCIETE")), QStringLiteral("Oui/Oui"));
    // A second repair does not copy the drive again.
    exec(QStringLiteral("UPDATE SOCIETE SET AUTO_F1='Non'"));
    gc::core::repairColumns(side, QStringLiteral("SOCIETE"));
    EXPECT_EQ(query(QStringLiteral("SELECT AUTO_F1 FROM SOCIETE")), QStringLiteral("Non"));
}

// ---- Edit, cancel, delete ----

TEST_F(CounterSales, AbandonedEditRestoresTicketLinesAndStock)
{
    gc::hooks::ScriptedPrompts prompts;
    const int bon = confirmedTicket();
    exec(QStringLiteral("UPDATE BONS SET OBS=NULL, BCM='Client Comptoir' WHERE BON_ID=%1").arg(bon));
    data->DETAILS.refresh();
    ASSERT_TRUE(data->DETAILS.locate(QStringLiteral("BON_ID"), Value(bon)));
    const QStringList before = state(bon);

    key(Qt::Key_F3); // "Modifier" of the ticket
    ASSERT_TRUE(s->entering());
    EXPECT_EQ(data->EditArtIds, (std::vector<int> {1, 2}));
    data->DETAILS.edit();
    data->DETAILS.fieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("l'été \"promo\""));
    data->DETAILS.post();
    scan(QStringLiteral("6130000000017"));
    ASSERT_TRUE(data->DETA_LIG.locate(QStringLiteral("ART_ID"), Value(2)));
    prompts.answer(Answer::Ok);
    key(Qt::Key_F4); // "Supprim" of the line
    EXPECT_NE(state(bon), before);

    prompts.answer(Answer::Yes);
    key(Qt::Key_Escape);
    EXPECT_FALSE(s->entering());
    EXPECT_EQ(state(bon), before);
    EXPECT_EQ(bonText(bon, "OK"), QStringLiteral("1"));
    EXPECT_TRUE(data->EditArtIds.empty());
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("Suprimer :   \"ARTICLE 2\"   ?")));
}

// "Modifier" of a stored ticket takes the one-editor mark, as the sales list does: while another
// workstation holds it, neither "Modifier" nor "Supprimer" touches the ticket (the other's cancel
// would otherwise take back this one's lines, or its work would be deleted under it); the mark is
// this workstation's while it modifies, and goes with the cancel or the confirmation.
TEST_F(CounterSales, ATicketIsModifiedOnOneWorkstationAtATime)
{
    gc::hooks::ScriptedPrompts prompts;
    const int bon = confirmedTicket();
    const QString marks = QStringLiteral("SELECT LIST(BON_ID || ' ' || TRIM(PC_NAME), ',') FROM DOC_EDITS");
    const QString me = data->pcName();
    const QString refused = QStringLiteral("Ce bon est en cours de modification sur POSTE-B");
    ASSERT_EQ(gc::core::markDocumentModified(side, bon, QStringLiteral("POSTE-B")), QString());
    const QStringList before = state(bon);

    // POSTE-B is not attached: the administrator is offered to release the ticket; "Non".
    prompts.answer(Answer::No);
    key(Qt::Key_F3);
    EXPECT_FALSE(s->entering());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().first().startsWith(refused + QStringLiteral(" depuis le ")))
        << prompts.texts().first().toStdString();
    prompts.answer(Answer::Ok);
    key(Qt::Key_F4);
    EXPECT_EQ(prompts.texts().last(), refused);
    EXPECT_EQ(state(bon), before);
    EXPECT_EQ(query(marks), QStringLiteral("%1 POSTE-B").arg(bon));

    gc::core::clearDocumentModified(side, bon, QStringLiteral("POSTE-B"));
    for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_F5}) {
        SCOPED_TRACE(int(end));
        ASSERT_TRUE(data->DETAILS.locate(QStringLiteral("BON_ID"), Value(bon)));
        key(Qt::Key_F3);
        ASSERT_TRUE(s->entering());
        EXPECT_EQ(query(marks), QStringLiteral("%1 %2").arg(bon).arg(me));
        EXPECT_EQ(gc::core::markDocumentModified(side, bon, QStringLiteral("POSTE-B")), me);
        scan(QStringLiteral("6130000000017"));
        prompts.answer(Answer::Yes);
        key(end);
        EXPECT_FALSE(s->entering());
        EXPECT_EQ(query(marks), QString());
    }
}

TEST_F(CounterSales, CancelRemovesANewTicketAndDeleteAsksFirst)
{
    gc::hooks::ScriptedPrompts prompts;
    const int kept = confirmedTicket();
    const int before = tickets();
    click("NouvBtn");
    const int fresh = ticket();
    scan(QStringLiteral("6130000000017"));
    prompts.answer(Answer::No).answer(Answer::Yes);
    key(Qt::Key_Escape); // "No": the entry goes on
    EXPECT_TRUE(s->entering());
    key(Qt::Key_Escape);
    EXPECT_FALSE(s->entering());
    EXPECT_EQ(tickets(), before);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE BON_ID=%1").arg(fresh)), QStringLiteral("0"));
    EXPECT_EQ(ticket(), kept);
    EXPECT_EQ(stock(1), QStringLiteral("998"));

    // Delete: not without OK, nor with a wrong password (the ticket stays current), then done.
    const QString number = bonText(kept, "BON_NUM");
    QString typedPassword = QStringLiteral("faux");
    data->PasswordDialog = [&] { return std::optional<QString>(typedPassword); };
    prompts.answer(Answer::Cancel).answer(Answer::Ok);
    key(Qt::Key_F4);
    key(Qt::Key_F4);
    EXPECT_EQ(tickets(), before);
    EXPECT_EQ(ticket(), kept);
    EXPECT_TRUE(prompts.texts().contains(QStringLiteral("Mot de passe Incorrecte")));
    typedPassword = QStringLiteral("secret");
    prompts.answer(Answer::Ok);
    key(Qt::Key_F4);
    EXPECT_EQ(tickets(), before - 1);
    EXPECT_EQ(stock(1), QStringLiteral("1000"));
    EXPECT_EQ(prompts.texts().count(QStringLiteral("Suprimer le Bon n° %1 ?").arg(number)), 3);
}

// ---- Profit ----

TEST_F(CounterSales, ProfitNeedsTheCompanyPassword)
{
    gc::hooks::ScriptedPrompts prompts;
    confirmedTicket();
    auto *profit = control<gc::ui::DBEdit>("BENIFICE");
    password = QStringLiteral("faux");
    key(Qt::Key_F12);
    EXPECT_FALSE(s->profitShown());
    EXPECT_TRUE(profit->text().isEmpty());
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Mot de passe Incorrecte")});
    password = QStringLiteral("secret");
    key(Qt::Key_F12);
    EXPECT_TRUE(s->profitShown());
    EXPECT_FALSE(profit->text().isEmpty());
    EXPECT_TRUE(s->LignesGrid->column(7).visible());
    key(Qt::Key_F12);
    EXPECT_FALSE(s->profitShown());
    EXPECT_FALSE(s->LignesGrid->column(7).visible());
}

// ---- Printing ----

TEST_F(CounterSales, PrintKeysChooseTheFormByModelAndCopies)
{
    gc::hooks::ScriptedPrompts prompts;
    const int bon = confirmedTicket();
    confirmedTicket();
    ASSERT_TRUE(data->DETAILS.locate(QStringLiteral("BON_ID"), Value(bon)));
    const struct {
        int model, copies;
        Qt::Key key;
        const char *expected; // "" for nothing
    } cases[] = {
        {1, 1, Qt::Key_F7, "TDet11 QuickRep1 preview rows=1"},
        {1, 2, Qt::Key_F7, "TDet11 QuickRep80A preview rows=1"},
        {2, 3, Qt::Key_F7, "TDet11 QuickRep80B preview rows=1"},
        {3, 1, Qt::Key_F7, "TDet31 QuickRep1 preview rows=1"},
        {3, 2, Qt::Key_F7, "TDet31 QuickRep2 print rows=1"},
        {4, 2, Qt::Key_F7, "TDet41 QuickRep2 print rows=1"},
        {3, 3, Qt::Key_F7, ""},
        {5, 1, Qt::Key_F7, ""},
        {5, 2, Qt::Key_F8, "TDet11 QuickRep1 preview rows=1"},
        {1, 1, Qt::Key_F6, "TDet11 QuickRep1 preview rows=1"},
        {1, 2, Qt::Key_F6, "TDet11 QuickRep80A print rows=1"},
        {3, 1, Qt::Key_F6, "TDet31 QuickRep1 print rows=1"},
        {4, 2, Qt::Key_F6, "TDet41 QuickRep2 print rows=1"},
        {1, 3, Qt::Key_F6, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("model %1 copies %2 key %3").arg(c.model).arg(c.copies).arg(int(c.key)).toStdString());
        setSociete(QStringLiteral("MODEL=%1, COPIE=%2").arg(c.model).arg(c.copies));
        printed.clear();
        key(c.key);
        EXPECT_EQ(printed, *c.expected ? QStringList {QString::fromLatin1(c.expected)} : QStringList());
        // The whole list and the same ticket afterwards.
        EXPECT_EQ(data->DETAILS.recordCount(), 2);
        EXPECT_EQ(ticket(), bon);
    }
}

TEST_F(CounterSales, PrintedTicketIsTheCurrentOne)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    gc::hooks::ScriptedPrompts prompts;
    const int bon = confirmedTicket();
    // A second ticket of another article: only the first one may print.
    click("NouvBtn");
    scan(QStringLiteral("123456789012"));
    key(Qt::Key_F5);
    ASSERT_TRUE(data->DETAILS.locate(QStringLiteral("BON_ID"), Value(bon)));
    setSociete(QStringLiteral("MODEL=1, COPIE=2"));
    QString text;
    onPrint = [&](const QString &form, const QString &report) {
        auto f = gc::printing::createDocumentForm(form, *data, report);
        ASSERT_TRUE(f);
        const QString file = QDir(inst.root()).filePath(QStringLiteral("ticket.pdf"));
        f->prepare();
        f->exportPdf(file);
        text = pdfText(file);
    };
    key(Qt::Key_F7);
    EXPECT_TRUE(text.contains(QStringLiteral("ARTICLE 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ARTICLE 2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ARTICLE 3"))) << text.toStdString();
}

// ---- Annex transfer ----

TEST_F(CounterSales, AnnexBalanceFollowsTheTransferAmounts)
{
    addParty(7, 0);
    data->TIERS.refresh();
    setSociete(QStringLiteral("NUM=1")); // on credit: nothing paid, the whole amount is owed
    TANNEXE1 annex;
    ASSERT_TRUE(data->ANNEXE.insert());
    data->ANNEXE.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(7);
    data->ANNEXE.fieldByName(QStringLiteral("CAT_ID")).setAsInteger(1);
    ASSERT_TRUE(data->ANNEXE.post());
    gc::core::loginState().EditMode = QStringLiteral("INSERT");
    auto *balance = annex.findChild<QLabel *>(QStringLiteral("SOLDES"));
    ASSERT_TRUE(balance);
    QString shownBefore, shownAfter;
    QTimer::singleShot(0, &annex, [&] {
        shownBefore = balance->text();
        // A line written by the rules alone: nothing on the screen asks for the balance.
        addLine(data->ANX_LIG, 1, "2", "100");
        QCoreApplication::processEvents();
        shownAfter = balance->text();
        annex.done(gc::ui::ModalResult::Cancel);
    });
    gc::hooks::ScriptedPrompts prompts;
    annex.showModal();
    EXPECT_NE(shownAfter, shownBefore);
    QString digits;
    for (QChar c : shownAfter)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            digits += c;
    EXPECT_EQ(money(digits.toLatin1()), money("238"));
}

} // namespace
