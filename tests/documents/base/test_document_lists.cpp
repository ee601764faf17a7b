// The lists of sales and purchases driven offscreen on a fresh folder: new documents through
// to their number, consultation, modification with undo, deletion, duplication, renumbering,
// the views, the searches and the colours.

#include "core/database/documentedits.h"
#include "documents/purchases/tach_tab1.h"
#include "documents/sales/tven_tab1.h"
#include "platform/ui/datagrid.h"
#include "tests/documents/entrytest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace gc::test;
using namespace gc::documents;
using gc::hooks::Answer;
using gc::ui::ModalResult::Cancel;
using gc::ui::ModalResult::Ok;

namespace {

// Fixture with both lists built on the data module of the base fixture, their hooks replaced by
// recorders. A test sets `entry`, `sign` and `typedPassword` to play the user, drives a list by
// its actions or click methods, then reads the counters, `editModes` and `reports`, and checks the
// database itself.
class DocumentLists : public ScreenTest {
protected:
    void SetUp() override
    {
        // The sign-in stays as the data module starts it.
        gc::uitest::ensureQtApp();
        // Goes straight to DocumentRulesTest, past any SetUp() of ScreenTest, which is why the Qt
        // application is made by hand just before. TearDown() does go through ScreenTest.
        DocumentRulesTest::SetUp();
        // sale() uses party 5 and purchase() party 6. Articles 1 to 3 start with 1000 in stock,
        // the figure the stock checks count from: 995 after selling 5, 1004 after buying 4.
        addParty(5, 2);
        addParty(6, 1);
        for (int a = 1; a <= 3; ++a)
            addArticle(a, {{QStringLiteral("STOCK_INV"), 1000}, {QStringLiteral("PMPA"), money("40")}});
        // The password that the gates of modification and deletion compare with. The comparison
        // minds capitals: "Secret" is refused in the gate test.
        setSociete(QStringLiteral("PASSE='secret'"));
        // Plays the password dialog: each call is counted, and an empty `typedPassword` stands for
        // the dialog being cancelled, which is not the same as a wrong password.
        data->PasswordDialog = [this]() -> std::optional<QString> {
            ++passwordAsked;
            return typedPassword;
        };
        sales = std::make_unique<TVEN_TAB1>();
        purchases = std::make_unique<TACH_TAB1>();
        for (DocumentList *l :
             {static_cast<DocumentList *>(sales.get()), static_cast<DocumentList *>(purchases.get())}) {
            l->hooks.setEditMode = [this](const QString &m) { editModes << m; };
            // A test that sets no `entry` gets Cancel, as if the user had closed the entry screen
            // at once. The count goes up either way, so a test can also check that no screen was
            // opened.
            l->hooks.showEntry = [this](bool consult) {
                ++entryShown;
                return entry ? entry(consult) : Cancel;
            };
            l->hooks.askSign = [this] { return sign; };
            // One text per report: form, print or preview, copies, and the row count of
            // `reportRows` at the moment the report runs. That count shows whether the list was
            // narrowed to one document while printing; it is -1 when the test chose no dataset.
            l->hooks.runReport = [this](const QString &form, ReportRun run, int copies) {
                reports << QStringLiteral("%1 %2 %3 rows=%4")
                               .arg(form, run == ReportRun::Print ? QStringLiteral("print") : QStringLiteral("preview"))
                               .arg(copies)
                               .arg(reportRows ? reportRows->recordCount() : -1);
            };
        }
    }
    void TearDown() override
    {
        // The lists work on the datasets of the base fixture, so they must be gone before it is
        // torn down.
        sales.reset();
        purchases.reset();
        ScreenTest::TearDown();
    }

    // A document of `header` for `party`, with one line per (article, quantity), confirmed or not.
    int document(Dataset &header, Dataset &lines, int party, std::vector<std::pair<int, const char *>> rows,
                 bool confirm = true, int av = 1)
    {
        newDocument(header, av, party);
        // Takes the prompts that entering the lines may raise, so they do not mix with those a
        // test checks after this call.
        gc::hooks::ScriptedPrompts quiet;
        for (const auto &[article, quantity] : rows)
            addLine(lines, article, quantity, "100");
        // Confirmation is a second post of the header, made once the lines are in place. OK=1 is
        // what gives the document its number, so with `confirm` false it stays pending.
        if (confirm) {
            header.edit();
            header.fieldByName(QStringLiteral("OK")).setAsInteger(1);
            header.post();
        }
        return int(header.fieldByName(QStringLiteral("BON_ID")).asInteger());
    }
    // `av` is 1 for an ordinary sale and -1 for a credit note. The line price is 100, set by
    // document().
    int sale(std::vector<std::pair<int, const char *>> rows, bool confirm = true, int av = 1)
    {
        return document(data->VENTES, data->VEN_LIG, 5, std::move(rows), confirm, av);
    }
    int purchase(std::vector<std::pair<int, const char *>> rows, bool confirm = true)
    {
        return document(data->ACHATS, data->ACH_LIG, 6, std::move(rows), confirm);
    }
    // Everything a cancelled edit must leave as it was.
    QStringList state(int bon)
    {
        // BONS is read whole, not just the row of `bon`, so a change made by accident to another
        // document also shows as a difference.
        QStringList out = tableRows(side, QStringLiteral("BONS"), QStringLiteral("BON_ID"));
        // LIG_ID orders the lines but is not among the columns compared. Lines deleted and written
        // again under new ids still match, provided they come back in the same order.
        out << rows(QStringLiteral("SELECT BON_ID, BON_DATE, TP, AV, ES, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA, "
                                   "DEPO_ID, COLIS, VRAC, TRIE, DDP2, LIVRED, DESIGN2 FROM BONS_LIG WHERE BON_ID=%1 "
                                   "ORDER BY LIG_ID")
                        .arg(bon));
        // Stocks, costs and the parties' rows belong to the snapshot because editing a document
        // moves them too: an undo that restored the lines but not the stock would be caught here.
        out << rows(QStringLiteral("SELECT ART_ID, STOCK, PMPA FROM ARTICLES ORDER BY ART_ID"));
        out << tableRows(side, QStringLiteral("TIERS"), QStringLiteral("TIERE_ID"));
        return out;
    }
    int current(DocumentList &l) { return l.currentId(); }

    std::unique_ptr<TVEN_TAB1> sales;
    std::unique_ptr<TACH_TAB1> purchases;
    // What the user does in the entry screen. The argument is true when the document is only
    // consulted; the value returned is the modal result the list acts on.
    std::function<int(bool)> entry;
    // The document type chosen for a new sale: 1 for a sale, -1 for a credit note, empty when the
    // choice is given up.
    std::optional<int> sign = 1;
    std::optional<QString> typedPassword;
    int passwordAsked = 0;
    int entryShown = 0;
    QStringList editModes;
    QStringList reports;
    // The dataset whose rows are counted when a report runs; not owned, it points into the data
    // module.
    Dataset *reportRows = nullptr;
};

// ---- New, consult ----

TEST_F(DocumentLists, NewSaleGoesThroughItsEntryToItsNumber)
{
    // A confirmed sale made first gives the number to follow: whatever it is, the new sale must
    // take that number plus one.
    const int first = sale({{1, "1"}});
    const QString firstNumber = bonText(first, "BON_NUM");
    // The OBS of the company row is the text a new sale starts with, checked below as "Merci" on
    // the created document.
    setSociete(QStringLiteral("OBS='Merci', BAR_FORMAT=0, NUM=2"));

    // Confirmed in the entry screen: the database numbers it.
    entry = [this](bool consult) {
        EXPECT_FALSE(consult);
        EXPECT_EQ(field(data->VENTES, "OK"), QStringLiteral("0")); // posted before the screen opens
        // The party is posted before the first line is added, and OK only after it, the same order
        // in which document() builds one.
        data->VENTES.edit();
        data->VENTES.fieldByName(QStringLiteral("TIERE_ID")).setAsInteger(5);
        data->VENTES.post();
        gc::hooks::ScriptedPrompts quiet;
        addLine(data->VEN_LIG, 2, "3");
        data->VENTES.edit();
        data->VENTES.fieldByName(QStringLiteral("OK")).setAsInteger(1);
        data->VENTES.post();
        return Ok;
    };
    // Goes through the named action instead of NewClick(), so the link between the action and the
    // method is tested too.
    sales->trigger(QStringLiteral("ActNouveau"));
    const int made = current(*sales);
    ASSERT_NE(made, first);
    EXPECT_EQ(editModes, QStringList {QStringLiteral("INSERT")});
    EXPECT_EQ(bonText(made, "BON_NUM"), QString::number(firstNumber.toInt() + 1));
    // The three columns joined read 1, 2, 0: an ordinary document and not a credit note, of the
    // sales kind, and not a payment.
    EXPECT_EQ(bonText(made, "AV") + bonText(made, "TP") + bonText(made, "RG"), QStringLiteral("120"));
    EXPECT_EQ(bonText(made, "OBS"), QStringLiteral("Merci"));
    EXPECT_EQ(bonText(made, "LIVRED"), QStringLiteral("0"));
    EXPECT_EQ(bonText(made, "PC_NAME"), data->pcName());
    EXPECT_EQ(bonText(made, "USER_ID"), QStringLiteral("1"));

    // A credit note given up in its entry screen: the screen deletes it, the list shows it no more.
    sign = -1;
    int abandoned = 0;
    entry = [&](bool) {
        // The id is noted while the screen is open, because once the document is deleted the
        // list's current row is another one.
        abandoned = current(*sales);
        EXPECT_EQ(field(data->VENTES, "AV"), QStringLiteral("-1"));
        data->VENTES.deleteRecord();
        return Cancel;
    };
    sales->NewClick();
    // Still 0 would mean the entry screen was not reached, and the two checks that follow would
    // then pass without proving anything.
    EXPECT_NE(abandoned, 0);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(abandoned)), QStringLiteral("0"));
    EXPECT_FALSE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(abandoned)));

    // No document type chosen: nothing is created.
    sign.reset();
    // The count before and after shows that nothing was inserted, not even a row that was removed
    // again from the list's view.
    const QString count = query(QStringLiteral("SELECT COUNT(*) FROM BONS"));
    entryShown = 0;
    sales->NewClick();
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS")), count);
    EXPECT_EQ(entryShown, 0);
}

// The columns joined read TP 1, LIVRED 1, OK 0. A new sale starts with LIVRED 0 instead. The entry
// screen answers Ok without confirming, so OK stays 0: the modal result alone does not confirm a
// document.
TEST_F(DocumentLists, NewPurchaseIsDeliveredFromTheStart)
{
    entry = [](bool) { return Ok; };
    purchases->NewClick();
    const int made = current(*purchases);
    EXPECT_EQ(bonText(made, "TP") + bonText(made, "LIVRED") + bonText(made, "OK"), QStringLiteral("110"));
}

// Consultation changes the entry screen for as long as it is open and must undo each change on
// closing. The test therefore checks each control twice, once from inside the open screen and once
// after ConsultClick() has returned.
TEST_F(DocumentLists, ConsultOpensTheEntryScreenReadOnlyAndPutsItBack)
{
    const int bon = sale({{1, "1"}});
    // An entry screen with the controls the consultation switches.
    gc::ui::Form screen;
    // The list is not handed this screen: the object names given here are what its hooks have to
    // find the screen and its controls by, so they must stay equal to those of the real entry
    // screen.
    screen.setObjectName(QStringLiteral("VENTES1"));
    auto *picker = new QPushButton(&screen);
    picker->setObjectName(QStringLiteral("TRFind"));
    auto *grid = new gc::ui::DataGrid(&screen);
    grid->setObjectName(QStringLiteral("LignesGrid"));
    grid->setOptions(gc::ui::editingOptions());
    // Set by the handler attached here, to tell later that the very same handler was put back and
    // not merely some handler.
    bool colEnterRan = false;
    grid->onColEnter = [&](gc::ui::DataGrid &) { colEnterRan = true; };
    auto *okButton = new QPushButton(&screen);
    okButton->setObjectName(QStringLiteral("inserachbtn"));
    auto *cancelButton = new QPushButton(&screen);
    cancelButton->setObjectName(QStringLiteral("annulachbtn"));

    TVEN_TAB1 list; // with its own hooks: they reach the screen above
    list.hooks.setEditMode = [this](const QString &m) { editModes << m; };
    screen.show();
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(bon)));
    // The timer cannot fire before an event loop runs, and the first one to run is that of the
    // screen opened by ConsultClick(). The checks thus see the screen while it is consulted, and
    // done() is what lets ConsultClick() return.
    QTimer::singleShot(0, &screen, [&] {
        EXPECT_FALSE(picker->isEnabled());
        EXPECT_FALSE(okButton->isEnabled());
        EXPECT_TRUE(grid->isReadOnly());
        EXPECT_FALSE(grid->options().testFlag(gc::ui::GridOption::Editing));
        // The column handler is detached during the consultation, so moving through the grid runs
        // no entry rule.
        EXPECT_FALSE(grid->onColEnter.attached());
        EXPECT_EQ(screen.escButton(), cancelButton);
        EXPECT_FALSE(data->S_VENTES.autoEdit());
        EXPECT_FALSE(data->S_VEN_LIG.autoEdit());
        screen.done(Cancel);
    });
    list.ConsultClick();
    // Consultation announces the mode "EDIT", the same word as an existing document would get, and
    // not a mode of its own.
    EXPECT_EQ(editModes, QStringList {QStringLiteral("EDIT")});
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_TRUE(okButton->isEnabled());
    EXPECT_FALSE(grid->isReadOnly());
    EXPECT_TRUE(grid->options().testFlag(gc::ui::GridOption::Editing));
    ASSERT_TRUE(grid->onColEnter.attached());
    // Called by hand, since an attached handler could still be a different one.
    grid->onColEnter(*grid);
    EXPECT_TRUE(colEnterRan);
    // The screen had no escape button before the consultation, so the one lent to it must be taken
    // away again.
    EXPECT_EQ(screen.escButton(), nullptr);
    EXPECT_TRUE(data->S_VENTES.autoEdit());
    EXPECT_TRUE(data->S_VEN_LIG.autoEdit());
    EXPECT_EQ(current(list), bon);
}

// ---- Modify with undo ----

TEST_F(DocumentLists, ModifyThenCancelRestoresTheDocumentExactly)
{
    // The undo has to bring back every value as it was, so the document is first given awkward
    // ones: apostrophes in the text, a null date, a web status, and a line dated differently from
    // the others.
    const int bon = sale({{1, "2"}, {2, "3"}});
    exec(QStringLiteral("UPDATE BONS SET OBS='L''ETE d''OR', STATUS='order_accepted', DATE_LIV=NULL, ESCTTC=5 "
                        "WHERE BON_ID=%1")
             .arg(bon));
    // With a date of its own, this line shows whether the undo restores each line's date or stamps
    // them all with the same one.
    exec(QStringLiteral("UPDATE BONS_LIG SET BON_DATE='2025-06-30' WHERE ART_ID=1 AND BON_ID=%1").arg(bon));
    // The changes above went to the database behind the dataset's back. Without this refresh the
    // list would start the edit from the old values.
    sales->RefreshClick();
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(bon)));
    // Taken before ModifyClick(), which already changes the document by emptying STATUS; the
    // snapshot must hold the value to be restored.
    const QStringList before = state(bon);

    entry = [&](bool) {
        EXPECT_EQ(bonText(bon, "STATUS"), QString()); // emptied while edited
        // The two vectors go together by position and hold the lines as they were when the edit
        // began: article 1 with quantity 2, article 2 with quantity 3. Both are empty again once
        // the edit is over.
        EXPECT_EQ(data->EditArtIds, (std::vector<int> {1, 2}));
        EXPECT_EQ(data->EditQuantities, (std::vector<gc::Money> {money("2"), money("3")}));
        gc::hooks::ScriptedPrompts quiet;
        // One line is changed, one removed and one added, the three cases the undo has to reverse;
        // the header is edited after them.
        EXPECT_TRUE(locateLine(data->VEN_LIG, 1));
        typeQuantity(data->VEN_LIG, "7");
        EXPECT_TRUE(locateLine(data->VEN_LIG, 2));
        data->VEN_LIG.deleteRecord();
        addLine(data->VEN_LIG, 3, "4");
        data->VENTES.edit();
        data->VENTES.fieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("changé"));
        data->VENTES.fieldByName(QStringLiteral("REG_ID")).setAsInteger(2);
        data->VENTES.fieldByName(QStringLiteral("BON_DATE")).setAsDate(QDate(2026, 3, 1));
        data->VENTES.post();
        return Cancel;
    };
    gc::hooks::ScriptedPrompts prompts;
    sales->trigger(QStringLiteral("ActModifier"));
    EXPECT_EQ(entryShown, 1);
    EXPECT_EQ(passwordAsked, 0); // stage 0: no password
    // A cancelled edit is undone without a word. A failed undo would show its message here.
    EXPECT_TRUE(prompts.asked().empty()) << prompts.texts().join(QLatin1Char('/')).toStdString();
    // On failure the message lists the differences between the two snapshots, which is easier to
    // read than the two whole lists.
    EXPECT_EQ(state(bon), before) << snapshotDiff(state(bon), before);
    EXPECT_TRUE(data->EditArtIds.empty());
    EXPECT_TRUE(data->EditQuantities.empty());
    // Auto-commit must be on again after the undo; if it stayed off, later writes of the data
    // module would wait for a commit nobody makes.
    EXPECT_TRUE(data->FBConnection1.autoCommit());
    EXPECT_EQ(current(*sales), bon);
    EXPECT_EQ(field(data->VENTES, "OBS"), QStringLiteral("L'ETE d'OR")); // the list shows it as restored
    EXPECT_EQ(data->VEN_LIG.recordCount(), 2);
}

// The counterpart of the cancelled edit: Ok keeps the lines and their stock, and STATUS stays
// empty because restoring it belongs to the undo alone.
TEST_F(DocumentLists, ModifyThenOkKeepsTheEdit)
{
    const int bon = sale({{1, "2"}});
    exec(QStringLiteral("UPDATE BONS SET STATUS='order_accepted' WHERE BON_ID=%1").arg(bon));
    sales->RefreshClick();
    QString balanceShown;
    sales->hooks.setEntryBalance = [&](const QString &t) { balanceShown = t; };
    entry = [&](bool) {
        gc::hooks::ScriptedPrompts quiet;
        EXPECT_TRUE(locateLine(data->VEN_LIG, 1));
        typeQuantity(data->VEN_LIG, "5");
        return Ok;
    };
    sales->ModifyClick();
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE BON_ID=%1").arg(bon)), QStringLiteral("5"));
    EXPECT_EQ(bonText(bon, "STATUS"), QString()); // as the entry screen left it
    // Selling 5 instead of 2 leaves 1000 - 5 = 995: the first quantity is given back before the
    // new one is taken, otherwise 993 would remain.
    EXPECT_EQ(query(QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID=1")), QStringLiteral("995"));
    EXPECT_TRUE(data->EditArtIds.empty());
    // The customer's balance before the edit, as the entry screen shows it.
    EXPECT_EQ(balanceShown, balanceText(money("238")));
}

// Whether the password is asked depends on the stage in VALID and on the kind of document. Sales
// ask for it at stages 1 and 2, purchases at stage 1 but not at stage 2, and a sale at stage 0
// opens freely.
TEST_F(DocumentLists, PasswordGateOfModification)
{
    struct Case {
        const char *name;
        bool salesList;
        int valid;
        std::optional<QString> typed;
        bool asked, opened;
        QStringList messages;
    };
    // A cancelled dialog and a wrong password both keep the document closed, but only the wrong
    // password is answered with a message.
    const Case cases[] = {
        {"sale being treated", true, 0, std::nullopt, false, true, {}},
        {"sale prepared, right password", true, 2, QStringLiteral("secret"), true, true, {}},
        {"sale validated, wrong password",
         true,
         1,
         QStringLiteral("Secret"),
         true,
         false,
         {QStringLiteral("Mot de passe Incorrecte")}},
        {"sale validated, dialog cancelled", true, 1, std::nullopt, true, false, {}},
        {"purchase prepared", false, 2, std::nullopt, false, true, {}},
        {"purchase validated, wrong password",
         false,
         1,
         QStringLiteral("x"),
         true,
         false,
         {QStringLiteral("Mot de passe Incorrecte")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a document of its own, so the stage left by one case cannot influence the
        // next.
        const int bon = c.salesList ? sale({{1, "1"}}) : purchase({{1, "1"}});
        // The stage is written directly in the table, so the list must be refreshed before it can
        // act on it.
        exec(QStringLiteral("UPDATE BONS SET VALID=%1 WHERE BON_ID=%2").arg(c.valid).arg(bon));
        DocumentList &list =
            c.salesList ? static_cast<DocumentList &>(*sales) : static_cast<DocumentList &>(*purchases);
        list.RefreshClick();
        ASSERT_TRUE(list.header().locate(QStringLiteral("BON_ID"), Value(bon)));
        passwordAsked = 0;
        entryShown = 0;
        typedPassword = c.typed;
        entry = [](bool) { return Ok; };
        gc::hooks::ScriptedPrompts prompts;
        list.ModifyClick();
        // Compared as yes or no: the test does not fix how many times the dialog is shown.
        EXPECT_EQ(passwordAsked > 0, c.asked);
        EXPECT_EQ(entryShown > 0, c.opened);
        EXPECT_EQ(prompts.texts(), c.messages);
    }
}

// A document being modified on another workstation is not opened for modification here: the
// list says where, asks nothing and changes nothing. Once that workstation's mark is gone (its
// next sign-in clears it) the document opens, marked with this workstation's name while it is
// modified, and the mark goes with the modification, confirmed or cancelled. A mark this
// workstation left itself does not hold it. (An administrator is asked whether to release the
// mark of a workstation not attached: "Non" leaves it.)
TEST_F(DocumentLists, ADocumentIsModifiedOnOneWorkstationAtATime)
{
    // The document is set to a stage that asks for a password. That makes "no password asked"
    // meaningful further down: the mark of the other workstation is checked before the password.
    const int bon = sale({{1, "2"}});
    exec(QStringLiteral("UPDATE BONS SET VALID=1 WHERE BON_ID=%1").arg(bon));
    sales->RefreshClick();
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(bon)));
    // Gives all the marks as one text, such as "12 POSTE-B". With no mark left LIST yields null,
    // which is read as an empty string.
    const QString marks = QStringLiteral("SELECT LIST(BON_ID || ' ' || TRIM(PC_NAME), ',') FROM DOC_EDITS");
    const QString me = data->pcName();
    // markDocumentModified() returns an empty string when the mark was taken, and the name of the
    // workstation that holds it when it was not.
    ASSERT_EQ(gc::core::markDocumentModified(side, bon, QStringLiteral("POSTE-B")), QString());
    const QStringList before = state(bon);
    typedPassword = QStringLiteral("secret");

    {
        // POSTE-B is not attached: the administrator is offered to release the document; "Non".
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::No);
        sales->ModifyClick();
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts().first().startsWith(
            QStringLiteral("Ce bon est en cours de modification sur POSTE-B depuis le ")))
            << prompts.texts().first().toStdString();
    }
    EXPECT_EQ(entryShown, 0);
    EXPECT_EQ(passwordAsked, 0);
    EXPECT_EQ(state(bon), before) << snapshotDiff(state(bon), before);
    // After "Non" the mark must still be there, and still in the name of POSTE-B.
    EXPECT_EQ(query(marks), QStringLiteral("%1 POSTE-B").arg(bon));

    gc::core::clearWorkstationMarks(side, QStringLiteral("POSTE-B"));
    // Both ways out of the entry screen must release the mark, so the whole sequence runs once
    // with Cancel and once with Ok.
    for (const int result : {int(Cancel), int(Ok)}) {
        SCOPED_TRACE(result);
        QString during;
        entry = [&](bool) {
            // Read while the entry screen is open, as this workstation's mark exists for that time
            // only.
            during = query(marks);
            return result;
        };
        entryShown = 0;
        gc::hooks::ScriptedPrompts prompts;
        sales->ModifyClick();
        EXPECT_EQ(entryShown, 1);
        EXPECT_EQ(during, QStringLiteral("%1 %2").arg(bon).arg(me));
        EXPECT_EQ(query(marks), QString());
        // Taken again by the other workstation as soon as it is free.
        EXPECT_EQ(gc::core::markDocumentModified(side, bon, QStringLiteral("POSTE-B")), QString());
        // While POSTE-B holds the document, a request in this workstation's name gets the holder's
        // name back and changes nothing. The mark is then cleared so that the next turn finds the
        // document free.
        EXPECT_EQ(gc::core::markDocumentModified(side, bon, me), QStringLiteral("POSTE-B"));
        gc::core::clearDocumentModified(side, bon, QStringLiteral("POSTE-B"));
    }

    // Left by this workstation (stopped while modifying): it opens.
    ASSERT_EQ(gc::core::markDocumentModified(side, bon, me), QString());
    entryShown = 0;
    entry = [](bool) { return Cancel; };
    sales->ModifyClick();
    EXPECT_EQ(entryShown, 1);
    // The old mark went away with this modification, so a workstation that stopped half-way needs
    // no cleaning by hand.
    EXPECT_EQ(query(marks), QString());
}

// While another workstation modifies a document, the commands that change or remove documents
// refuse and say where: "Supprimer" of that document from its list or from any header dataset
// of the data module (the counter's and the other entry screens' deletes go through them), and
// the renumbering of its kind. Nothing is asked or changed; once the mark is gone they work.
TEST_F(DocumentLists, CommandsRefuseADocumentAnotherWorkstationModifies)
{
    // The right password is ready from the start, so a refusal below cannot come from the password
    // gate.
    typedPassword = QStringLiteral("secret");
    const QString refused = QStringLiteral("Ce bon est en cours de modification sur POSTE-B");
    for (const bool ofSales : {true, false}) {
        SCOPED_TRACE(ofSales ? "sales" : "purchases");
        DocumentList &list = ofSales ? static_cast<DocumentList &>(*sales) : static_cast<DocumentList &>(*purchases);
        // A second document of the same kind, so that the renumbering has a real order to restore:
        // the two would become 1 and 2, and the 9 given to `bon` would have to change.
        const int other = ofSales ? sale({{1, "1"}}) : purchase({{1, "1"}});
        const int bon = ofSales ? sale({{1, "2"}}) : purchase({{2, "3"}});
        exec(QStringLiteral("UPDATE BONS SET BON_NUM=9 WHERE BON_ID=%1").arg(bon)); // a renumbering would move it
        list.RefreshClick();
        ASSERT_TRUE(list.header().locate(QStringLiteral("BON_ID"), Value(bon)));
        ASSERT_EQ(gc::core::markDocumentModified(side, bon, QStringLiteral("POSTE-B")), QString());
        const QStringList before = state(bon);
        passwordAsked = 0;
        {
            gc::hooks::ScriptedPrompts prompts;
            prompts.answer(Answer::Ok);
            list.DeleteClick();
            // The delete asks its question first and refuses after the "Ok". The password would
            // have been next, and the check below shows it was not reached.
            EXPECT_EQ(prompts.texts(), (QStringList {QStringLiteral("Suprimer le Bon n° 9 ?"), refused}));
        }
        {
            // No answer is prepared because no question is expected: the refusal comes before the
            // renumbering asks for confirmation.
            gc::hooks::ScriptedPrompts prompts;
            list.RenumberClick();
            EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Renumérotation impossible : le bon n° 9 est en "
                                                                   "cours de modification sur POSTE-B")});
        }
        EXPECT_EQ(passwordAsked, 0);
        // Compares the whole BONS table, so it also shows that the refused renumbering moved no
        // other document.
        EXPECT_EQ(state(bon), before) << snapshotDiff(state(bon), before);
        EXPECT_EQ(current(list), bon);

        gc::core::clearDocumentModified(side, bon, QStringLiteral("POSTE-B"));
        gc::hooks::ScriptedPrompts prompts;
        // The same two commands, now that the mark is gone. The renumbering is confirmed with Yes
        // and the deletion with Ok, so each answer is queued just before its command.
        prompts.answer(Answer::Yes);
        list.RenumberClick();
        EXPECT_NE(bonText(bon, "BON_NUM"), QStringLiteral("9"));
        prompts.answer(Answer::Ok);
        list.DeleteClick();
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(bon)), QStringLiteral("0"));
        exec(QStringLiteral("DELETE FROM BONS WHERE BON_ID=%1").arg(other));
    }

    // Every header dataset of the data module refuses the delete the same way.
    for (Dataset *h : {&data->ACHATS, &data->VENTES, &data->DETAILS, &data->PROD, &data->ANNEXE}) {
        SCOPED_TRACE(h->name().toStdString());
        // The TP value each header dataset lists: PROD 0, ACHATS 1, VENTES 2, DETAILS 3, ANNEXE 4.
        // Added to 800 it also makes an id clear of the few documents created above.
        const int kind = h == &data->ACHATS    ? 1
                         : h == &data->VENTES  ? 2
                         : h == &data->DETAILS ? 3
                         : h == &data->PROD    ? 0
                                               : 4;
        exec(QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID, BON_DATE, PC_NAME, USER_ID)"
                            " VALUES (%1, %2, 1, 0, 1, 0, CURRENT_DATE, 'POSTE-B', 1)")
                 .arg(800 + kind)
                 .arg(kind));
        ASSERT_EQ(gc::core::markDocumentModified(side, 800 + kind, QStringLiteral("POSTE-B")), QString());
        // Some of these datasets are already open and some are not; either way the row just
        // inserted by SQL must be loaded before it can be located.
        if (h->active())
            h->refresh();
        else
            h->open();
        ASSERT_TRUE(h->locate(QStringLiteral("BON_ID"), Value(800 + kind)));
        gc::hooks::ScriptedPrompts prompts;
        // The dataset itself refuses and returns false. The only prompt is the refusal, because
        // the question "Suprimer le Bon" belongs to the lists and not to the dataset.
        EXPECT_FALSE(h->deleteRecord());
        EXPECT_EQ(prompts.texts(), QStringList {refused});
        EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(800 + kind)),
                  QStringLiteral("1"));
    }
}

// A modification abandoned here brings the document back as it was, the workstation that made
// it included: a confirmed document never takes the name of a workstation that only modified it.
TEST_F(DocumentLists, ACancelledModificationLeavesTheDocumentItsWorkstation)
{
    typedPassword = QStringLiteral("secret");
    const int bon = sale({{1, "2"}, {2, "1"}});
    // A name that differs from data->pcName(), so a rewritten PC_NAME cannot go unnoticed.
    exec(QStringLiteral("UPDATE BONS SET PC_NAME='POSTE-A' WHERE BON_ID=%1").arg(bon));
    sales->RefreshClick();
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(bon)));
    const QStringList before = state(bon);
    entry = [&](bool) {
        gc::hooks::ScriptedPrompts quiet;
        // The edit must really change something, otherwise Cancel would have nothing to undo and
        // the test would prove little.
        addLine(data->VEN_LIG, 3, "4", "100");
        return Cancel;
    };
    gc::hooks::ScriptedPrompts prompts;
    sales->ModifyClick();
    EXPECT_EQ(entryShown, 1);
    // Covered by the snapshot too, but checked on its own so that a failure names the column at
    // once.
    EXPECT_EQ(bonText(bon, "PC_NAME"), QStringLiteral("POSTE-A"));
    EXPECT_EQ(state(bon), before) << snapshotDiff(state(bon), before);
}

// The expiry date of a purchase line comes from its article when the line is made. The undo must
// restore the date the line had, and not read the article again, whose date may have changed in
// the meantime.
TEST_F(DocumentLists, CancelledPurchaseEditKeepsTheExpiryDatesOfItsStart)
{
    exec(QStringLiteral("UPDATE ARTICLES SET DDP='2027-05-01' WHERE ART_ID=1"));
    const int bon = purchase({{1, "10"}, {2, "4"}});
    purchases->RefreshClick();
    ASSERT_TRUE(data->ACHATS.locate(QStringLiteral("BON_ID"), Value(bon)));
    entry = [&](bool) {
        exec(QStringLiteral("UPDATE ARTICLES SET DDP='2028-01-01' WHERE ART_ID=1"));
        gc::hooks::ScriptedPrompts quiet;
        EXPECT_TRUE(locateLine(data->ACH_LIG, 2));
        typeQuantity(data->ACH_LIG, "40");
        return Cancel;
    };
    purchases->ModifyClick();
    EXPECT_EQ(rows(QStringLiteral("SELECT ART_ID, QUANTITE, COALESCE(DDP2, '<null>') FROM BONS_LIG WHERE BON_ID=%1 "
                                  "ORDER BY LIG_ID")
                       .arg(bon)),
              (QStringList {QStringLiteral("1|10|2027-05-01"), QStringLiteral("2|4|<null>")}));
    // 1000 + 4: the 40 typed during the edit has been taken out again.
    EXPECT_EQ(query(QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID=2")), QStringLiteral("1004"));
}

// When the undo fails, the edit is left whole instead of half reversed, and the user is told.
TEST_F(DocumentLists, UndoThatCannotRunLeavesTheEditAndSaysSo)
{
    const int bon = sale({{1, "2"}});
    sales->RefreshClick();
    entry = [&](bool) {
        gc::hooks::ScriptedPrompts quiet;
        EXPECT_TRUE(locateLine(data->VEN_LIG, 1));
        typeQuantity(data->VEN_LIG, "6");
        // IBCSQL1 holds the statements that undo the edit. One that names a table which does not
        // exist makes the script fail when Cancel runs it.
        data->IBCSQL1.addStatement(QStringLiteral("UPDATE NO_SUCH_TABLE SET X=1"));
        return Cancel;
    };
    gc::hooks::ScriptedPrompts prompts;
    sales->ModifyClick();
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Impossible d'annuler les modifications")});
    // The quantity stays at the edited 6, so nothing the script did before it failed was kept.
    EXPECT_EQ(query(QStringLiteral("SELECT QUANTITE FROM BONS_LIG WHERE BON_ID=%1").arg(bon)), QStringLiteral("6"));
    EXPECT_TRUE(data->FBConnection1.autoCommit());
}

// ---- Delete ----

TEST_F(DocumentLists, DeleteAsksThenNeedsThePasswordOfAConfirmedDocument)
{
    // The two documents sell different articles, so the stock of article 1 depends on the
    // confirmed sale alone.
    const int confirmed = sale({{1, "2"}});
    const int entered = sale({{2, "1"}}, false);
    sales->RefreshClick();
    auto exists = [&](int bon) {
        return query(QStringLiteral("SELECT COUNT(*) FROM BONS WHERE BON_ID=%1").arg(bon)) == QLatin1String("1");
    };

    { // the question declined
        ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(confirmed)));
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::Cancel);
        // "Cancel" to the question ends the command there; the password is not asked for a
        // deletion that was declined.
        sales->trigger(QStringLiteral("ActSupprimer"));
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Suprimer le Bon n° ") + bonText(confirmed, "BON_NUM")
                                                + QStringLiteral(" ?")});
        EXPECT_TRUE(exists(confirmed));
        EXPECT_EQ(passwordAsked, 0);
    }
    { // wrong password: refused, still selected
        typedPassword = QStringLiteral("faux");
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        sales->DeleteClick();
        // The last prompt, since the first one is the question that had to be accepted to get this
        // far.
        EXPECT_EQ(prompts.texts().last(), QStringLiteral("Mot de passe Incorrecte"));
        EXPECT_TRUE(exists(confirmed));
        EXPECT_EQ(current(*sales), confirmed);
    }
    { // right password: gone, stock given back
        typedPassword = QStringLiteral("secret");
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        sales->DeleteClick();
        EXPECT_FALSE(exists(confirmed));
        // The 2 sold come back: 998 returns to 1000.
        EXPECT_EQ(query(QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID=1")), QStringLiteral("1000"));
    }
    { // being entered: no password
        // The password was asked in the blocks above, so the count starts again at 0 here.
        passwordAsked = 0;
        ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(entered)));
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        sales->DeleteClick();
        EXPECT_FALSE(exists(entered));
        EXPECT_EQ(passwordAsked, 0);
    }
    { // an empty list still asks, with no number, and deletes nothing
        // Both sales are gone by now. The number in the question is empty, which leaves two blanks
        // before the question mark.
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::Ok);
        sales->DeleteClick();
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Suprimer le Bon n°  ?")});
    }
}

// ---- Duplicate, confirm, renumber ----

TEST_F(DocumentLists, DuplicateCopiesLinesWithTheirKindsCostAndOrder)
{
    // The source is a credit note whose lines are in the order 2, 1. This shows that the copy
    // becomes an ordinary sale yet keeps the order of the lines instead of sorting them by
    // article.
    const int source = sale({{2, "3"}, {1, "5"}}, true, -1);
    // A third line of another kind (ST -1) at price 0, with a cost of its own and TRIE 9, written
    // by SQL because addLine() makes ordinary lines.
    exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA, TRIE) "
                        "VALUES (%1, 2, -1, -1, 3, 1, 0, 19, 0, 12.5, 9)")
             .arg(source));
    exec(QStringLiteral("UPDATE BONS SET OBS='copie d''ici', BCM='REF-7' WHERE BON_ID=%1").arg(source));
    // Gives the ordinary lines costs that differ from the articles' 40: article 2 gets 20.5 and
    // article 1 gets 10.5. The ST -1 line is left at 12.5.
    exec(QStringLiteral("UPDATE BONS_LIG SET PMPA=ART_ID*10+0.5 WHERE ST=0 AND BON_ID=%1").arg(source));
    sales->RefreshClick();
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(source)));
    // Read before the copy exists. Only confirmed sales count, and the copy must take the next
    // number.
    const QString lastNumber = query(QStringLiteral("SELECT MAX(BON_NUM) FROM BONS WHERE TP=2 AND OK=1"));

    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::No);
        sales->trigger(QStringLiteral("Dupliquer1"));
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Etes vous sûr de vouloir dupliquer ce bon ?")});
        EXPECT_EQ(current(*sales), source);
    }
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    sales->DuplicateClick();
    const int copy = current(*sales);
    ASSERT_NE(copy, source);
    // AV turns from -1 to 1, and the copy is already confirmed.
    EXPECT_EQ(bonText(copy, "AV") + QLatin1Char(' ') + bonText(copy, "OK"), QStringLiteral("1 1"));
    EXPECT_EQ(bonText(copy, "BON_NUM"), QString::number(lastNumber.toInt() + 1));
    EXPECT_EQ(bonText(copy, "OBS"), QStringLiteral("copie d'ici"));
    EXPECT_EQ(bonText(copy, "BCM"), QStringLiteral("REF-7"));
    EXPECT_EQ(bonText(copy, "TIERE_ID"), QStringLiteral("5"));
    EXPECT_EQ(bonText(copy, "BON_DATE"), QDate::currentDate().toString(Qt::ISODate));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Kinds, quantities, prices and costs are those of the source lines. AV follows the new
    // header, the date is today's, and TRIE is counted again from 1, so the 9 of the third line
    // becomes 3.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ART_ID, ST, QUANTITE, PRIX, PMPA, AV, TRIE, BON_DATE FROM BONS_LIG "
                            "WHERE BON_ID=%1 ORDER BY LIG_ID")
                 .arg(copy)),
        (QStringList {QStringLiteral("2|0|3|100|20.5|1|1|") + today, QStringLiteral("1|0|5|100|10.5|1|2|") + today,
                      QStringLiteral("3|-1|1|0|12.5|1|3|") + today}));
    EXPECT_EQ(data->VEN_LIG.recordCount(), 3);
}

// Renumbering gives numbers by position in the list, so a list that shows a part of the documents
// must refuse. The test narrows it in three ways, checks the refusal each time, then renumbers the
// full list.
TEST_F(DocumentLists, RenumberRefusedUnderAFilterOrViewAndWholeWithout)
{
    // The numbers below are 50, 20 and 20: out of order and with a tie. The third sale is also set
    // as not delivered, so that the delivery box has something to narrow the list to.
    const int a = sale({{1, "1"}}), b = sale({{1, "1"}}), c = sale({{1, "1"}});
    exec(QStringLiteral("UPDATE BONS SET BON_NUM=50 WHERE BON_ID=%1").arg(a));
    exec(QStringLiteral("UPDATE BONS SET BON_NUM=20 WHERE BON_ID=%1").arg(b));
    exec(QStringLiteral("UPDATE BONS SET BON_NUM=20, LIVRED=0 WHERE BON_ID=%1").arg(c));
    sales->RefreshClick();
    const QStringList numbers {QStringLiteral("SELECT BON_ID, BON_NUM FROM BONS WHERE TP=2 ORDER BY BON_ID")};
    const QStringList before = rows(numbers.first());

    // Each entry switches one restriction on (true) and off again (false), so the three are tested
    // one at a time.
    const std::vector<std::pair<const char *, std::function<void(bool)>>> narrowings = {
        {"not delivered",
         [&](bool on) {
             // setChecked() does not emit clicked(), so the click method is called by hand.
             sales->LV->setChecked(on);
             sales->LVClick();
         }},
        {"text filter", [&](bool on) { sales->edit2->setText(on ? QStringLiteral("TIERS") : QString()); }},
        {"view", [&](bool on) { sales->setView(on ? TVEN_TAB1::View::NotConfirmed : TVEN_TAB1::View::Normal); }},
    };
    for (const auto &[name, narrow] : narrowings) {
        SCOPED_TRACE(name);
        narrow(true);
        gc::hooks::ScriptedPrompts prompts;
        sales->trigger(QStringLiteral("ActRenumeroter"));
        // A single prompt, and an error: the renumbering stops before its own question.
        ASSERT_EQ(prompts.asked().size(), 1u);
        EXPECT_EQ(prompts.asked().front().kind, gc::hooks::PromptKind::Error);
        EXPECT_EQ(rows(numbers.first()), before);
        narrow(false);
    }
    {
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::No);
        sales->RenumberClick();
        EXPECT_EQ(rows(numbers.first()), before);
    }
    // The current document is chosen so that its number changes, from 50 to 3. The list must stay
    // on the document and show the new number.
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(a)));
    gc::hooks::ScriptedPrompts prompts;
    prompts.answer(Answer::Yes);
    sales->RenumberClick();
    // In number order, ties by id: b (20), c (20), a (50).
    EXPECT_EQ(rows(numbers.first()), (QStringList {QStringLiteral("%1|3").arg(a), QStringLiteral("%1|1").arg(b),
                                                   QStringLiteral("%1|2").arg(c)}));
    EXPECT_EQ(current(*sales), a);
    EXPECT_EQ(field(data->VENTES, "BON_NUM"), QStringLiteral("3"));
}

// With a document of this workstation being entered, renumbering gives the confirmed documents
// 1, 2, 3 and leaves the pending one alone; confirmed later it takes 4, no gap. Its provisional
// number, which a confirmed document holds, is not shown in the list.
TEST_F(DocumentLists, RenumberWithAPendingDocumentLeavesNoGap)
{
    for (const bool ofSales : {true, false}) {
        SCOPED_TRACE(ofSales ? "sales" : "purchases");
        DocumentList &list = ofSales ? static_cast<DocumentList &>(*sales) : static_cast<DocumentList &>(*purchases);
        Dataset &h = ofSales ? data->VENTES : data->ACHATS;
        // Makes documents of the kind under test, confirmed or pending; the pending one is created
        // between the confirmed ones, so its id falls in the middle of theirs.
        auto make = [&](bool confirm) {
            return ofSales ? sale({{1, "2.5"}}, confirm) : purchase({{2, "0.75"}}, confirm);
        };
        const int a = make(true), b = make(true);
        const int pending = make(false);
        const int c = make(true);
        exec(QStringLiteral("UPDATE BONS SET BON_NUM=7 WHERE BON_ID=%1").arg(c)); // a gap: 1, 2, 7
        list.RefreshClick();
        gc::hooks::ScriptedPrompts prompts;
        prompts.answer(Answer::Yes);
        list.RenumberClick();
        // The pending document is left out here; it is checked separately, by its OK column and by
        // what the grid shows.
        auto numbers = [&] {
            return rows(
                QStringLiteral("SELECT BON_ID, OK, BON_NUM FROM BONS WHERE BON_ID IN (%1, %2, %3) ORDER BY BON_ID")
                    .arg(a)
                    .arg(b)
                    .arg(c));
        };
        EXPECT_EQ(numbers(), (QStringList {QStringLiteral("%1|1|1").arg(a), QStringLiteral("%1|1|2").arg(b),
                                           QStringLiteral("%1|1|3").arg(c)}));
        EXPECT_EQ(bonText(pending, "OK"), QStringLiteral("0"));
        // The list: the pending document's number cell is empty, every confirmed one shows its own.
        ASSERT_TRUE(h.locate(QStringLiteral("BON_ID"), Value(pending)));
        // The empty number is a matter of display, so it is read from the grid's model and not
        // from the dataset.
        QAbstractItemModel *m = list.MaitreGrid->view()->model();
        int numberColumn = -1;
        for (int i = 0; i < list.MaitreGrid->columnCount(); ++i)
            if (list.MaitreGrid->column(i).fieldName() == QLatin1String("BON_NUM"))
                numberColumn = i;
        ASSERT_GE(numberColumn, 0);
        QStringList shown;
        for (int r = 0; r < m->rowCount(); ++r)
            shown << m->index(r, numberColumn).data().toString();
        // Sorted because the order of the rows does not matter here; the empty text of the pending
        // document then comes first.
        shown.sort();
        EXPECT_EQ(shown, (QStringList {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // Confirmed now: the next number.
        exec(QStringLiteral("UPDATE BONS SET OK=1 WHERE BON_ID=%1").arg(pending));
        // The confirmed ones hold 1 to 3, so the pending one follows with 4 and not with 8, which
        // the earlier 7 would have led to.
        EXPECT_EQ(bonText(pending, "BON_NUM"), QStringLiteral("4"));
    }
}

// Signed in as a private user, who sees their own sales only: what is typed in the filter box,
// the box emptied, and "ACTUALISER" narrow their own sales and never show another user's. The
// same holds for the confirmed-only restriction an order's conversion leaves on the purchases.
TEST_F(DocumentLists, TypedFilterKeepsTheListsOwnRestriction)
{
    exec(QStringLiteral(
        "UPDATE TIERS SET SOCIETE='L''AMI DU PORT — شركة النور', ADRESSE='RUE D''ALGER' WHERE TIERE_ID=5"));
    // All three sales are for party 5, so they carry the same name and address. A text that
    // matches one matches all, and only the restriction by user can keep this first sale out.
    const int others = sale({{1, "2.5"}});
    const int mine = sale({{2, "0.75"}});
    const int mineToo = sale({{3, "1"}});
    exec(QStringLiteral("UPDATE BONS SET USER_ID=2 WHERE BON_ID IN (%1, %2)").arg(mine).arg(mineToo));
    // A copy of the host with two answers changed is set back on the data module, and TableOpen()
    // is run again so that the lists are read for user 2.
    gc::core::TData1Host host = data->host();
    host.currentUserId = [] { return 2; };
    host.currentUserPrivate = [] { return 5; };
    data->setHost(host);
    data->TableOpen();
    // The signed-in user is held here as well as in the host, so both are set to the same id.
    gc::core::loginState().CurrentUserId = 2;
    auto shown = [&](Dataset &ds) {
        QList<int> ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids << int(ds.fieldByName(QStringLiteral("BON_ID")).asInteger());
        return ids;
    };
    sales->RefreshClick();
    ASSERT_EQ(shown(data->VENTES), (QList<int> {mine, mineToo}));
    // Texts that match, match nothing, hold an apostrophe or a wildcard, or are empty. How many
    // rows each gives is not checked here, only that the other user's sale stays hidden.
    const struct {
        const char *column, *typed;
    } typing[] = {{"SOCIETE", "AMI"},   {"SOCIETE", "L'AMI DU PORT"},
                  {"ADRESSE", "alger"}, {"SOCIETE", ""},
                  {"STATUS", "a"},      {"SOCIETE", "*"}};
    for (const auto &t : typing) {
        SCOPED_TRACE(std::string(t.column) + " " + t.typed);
        sales->ComboBox1->setCurrentText(QString::fromLatin1(t.column));
        sales->edit2->setText(QString::fromUtf8(t.typed));
        EXPECT_FALSE(shown(data->VENTES).contains(others));
    }
    sales->ComboBox1->setCurrentText(QStringLiteral("SOCIETE"));
    sales->edit2->setText(QStringLiteral("AMI"));
    // Both own sales match "AMI", and so would the other user's: it is missing because of the
    // restriction, not because of the text.
    EXPECT_EQ(shown(data->VENTES), (QList<int> {mine, mineToo}));
    sales->RefreshClick();
    EXPECT_EQ(shown(data->VENTES), (QList<int> {mine, mineToo}));
    sales->edit2->clear();
    EXPECT_EQ(shown(data->VENTES), (QList<int> {mine, mineToo}));

    // The purchases after an order's conversion: confirmed ones only, whatever is typed.
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE='O''NEIL & FILS' WHERE TIERE_ID=6"));
    // Both purchases are from the same party, so the texts typed below cannot tell them apart;
    // B.OK=1 alone hides the pending one.
    const int bought = purchase({{1, "2.5"}});
    const int entered = purchase({{2, "0.75"}}, false);
    data->ACHATS.setSqlFilter(QStringLiteral("B.OK=1")); // as "Bcm -> Achat" leaves it
    // The refresh must keep this restriction, although it clears what the user typed or ticked.
    purchases->RefreshClick();
    EXPECT_EQ(shown(data->ACHATS), QList<int> {bought});
    for (const char *typed : {"O'NEIL", "NEIL", ""}) {
        SCOPED_TRACE(typed);
        purchases->edit2->setText(QString::fromLatin1(typed));
        EXPECT_EQ(shown(data->ACHATS), QList<int> {bought});
    }
    purchases->RefreshClick();
    EXPECT_FALSE(shown(data->ACHATS).contains(entered));
}

// The normal list hides what another workstation has not confirmed. Two views show such rows, one
// for sales and one for payments. Each is a switch: triggering it again returns to the normal
// list, and choosing one releases the other.
TEST_F(DocumentLists, ViewsShowUnconfirmedRowsOfEveryWorkstation)
{
    const int mine = sale({{1, "1"}});
    const int elsewhere = sale({{1, "1"}}, false);
    exec(QStringLiteral("UPDATE BONS SET PC_NAME='POSTE-B' WHERE BON_ID=%1").arg(elsewhere));
    // An unconfirmed payment is a BONS row with RG 1 and OK 0. Its id is left to the database,
    // then read back by RG=1, which no other row here has.
    exec(QStringLiteral("INSERT INTO BONS (TP, RG, OK, AV, TIERE_ID, REG_ID, MONT_P, PC_NAME) "
                        "VALUES (2, 1, 0, 1, 5, 2, 300, 'POSTE-B')"));
    const int payment = query(QStringLiteral("SELECT BON_ID FROM BONS WHERE RG=1")).toInt();
    sales->RefreshClick();
    auto shown = [&] {
        QList<int> ids;
        for (data->VENTES.first(); !data->VENTES.eof(); data->VENTES.next())
            ids << int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
        return ids;
    };
    EXPECT_EQ(shown(), QList<int> {mine});

    sales->BLNonValides->trigger();
    EXPECT_EQ(sales->view(), TVEN_TAB1::View::NotConfirmed);
    EXPECT_EQ(shown(), QList<int> {elsewhere});

    // A sale is not confirmed as a payment.
    {
        gc::hooks::ScriptedPrompts prompts;
        // The current row is the unconfirmed sale, and the command for payments must refuse it,
        // leaving OK and RG both at 0.
        sales->trigger(QStringLiteral("ValiderReglement1"));
        ASSERT_EQ(prompts.asked().size(), 1u);
        EXPECT_EQ(prompts.asked().front().kind, gc::hooks::PromptKind::Error);
        EXPECT_EQ(bonText(elsewhere, "OK") + bonText(elsewhere, "RG"), QStringLiteral("00"));
    }

    sales->RGNonValides->trigger();
    EXPECT_EQ(sales->view(), TVEN_TAB1::View::PaymentsNotConfirmed);
    EXPECT_FALSE(sales->BLNonValides->isChecked());
    EXPECT_EQ(shown(), QList<int> {payment});
    // Once confirmed, the payment no longer meets the condition of the view, which is therefore
    // empty.
    sales->trigger(QStringLiteral("ValiderReglement1"));
    EXPECT_EQ(bonText(payment, "OK") + bonText(payment, "RG"), QStringLiteral("11"));
    EXPECT_TRUE(shown().isEmpty());

    sales->RGNonValides->trigger();
    EXPECT_EQ(sales->view(), TVEN_TAB1::View::Normal);
    EXPECT_EQ(shown(), QList<int> {mine});

    // "VALIDER VENTE" confirms and numbers the sale being entered.
    sales->setView(TVEN_TAB1::View::NotConfirmed);
    sales->trigger(QStringLiteral("ValiderVente1"));
    EXPECT_EQ(bonText(elsewhere, "OK"), QStringLiteral("1"));
    // The sale gets its number on confirmation, right after the one confirmed earlier, although it
    // was entered on another workstation.
    EXPECT_EQ(bonText(elsewhere, "BON_NUM").toInt(), bonText(mine, "BON_NUM").toInt() + 1);
}

// The same switch on the purchases, which have the one view and no view of payments.
TEST_F(DocumentLists, ThePurchaseViewShowsUnconfirmedPurchasesOfEveryWorkstation)
{
    const int mine = purchase({{1, "1"}});
    const int elsewhere = purchase({{1, "2"}}, false);
    exec(QStringLiteral("UPDATE BONS SET PC_NAME='POSTE-B' WHERE BON_ID=%1").arg(elsewhere));
    purchases->RefreshClick();
    auto shown = [&] {
        QList<int> ids;
        for (data->ACHATS.first(); !data->ACHATS.eof(); data->ACHATS.next())
            ids << int(data->ACHATS.fieldByName(QStringLiteral("BON_ID")).asInteger());
        return ids;
    };
    EXPECT_EQ(shown(), QList<int> {mine});

    purchases->BLNonValides->trigger();
    EXPECT_TRUE(purchases->notConfirmedView());
    EXPECT_EQ(shown(), QList<int> {elsewhere});
    // Opened from there, its lines come with it; the list is not renumbered while narrowed.
    EXPECT_EQ(current(*purchases), elsewhere);
    // The lines follow the current purchase even though it belongs to another workstation.
    EXPECT_EQ(data->ACH_LIG.recordCount(), 1);
    {
        gc::hooks::ScriptedPrompts prompts;
        purchases->RenumberClick();
        // One prompt is the refusal: the view narrows the list, so numbers given by position would
        // be wrong.
        EXPECT_EQ(prompts.asked().size(), 1u);
    }

    purchases->BLNonValides->trigger();
    EXPECT_FALSE(purchases->notConfirmedView());
    EXPECT_EQ(shown(), QList<int> {mine});
}

// ---- Searches ----

TEST_F(DocumentLists, NumberSearchTakesTheLetterCode)
{
    // The numbers 1234 and 12 share their first digits, so the search has to tell a whole number
    // from the beginning of a longer one.
    const int big = sale({{1, "1"}}), small = sale({{1, "1"}});
    exec(QStringLiteral("UPDATE BONS SET BON_NUM=1234 WHERE BON_ID=%1").arg(big));
    exec(QStringLiteral("UPDATE BONS SET BON_NUM=12 WHERE BON_ID=%1").arg(small));
    sales->RefreshClick();
    // Typing and focus changes need an active window.
    gc::uitest::showActive(*sales);

    sales->MaitreGrid->setFocus();
    // Typed in the grid, the keys go to the search box, where the letter stands for a digit:
    // "a234" becomes "1234", and further down "c" becomes 3.
    QTest::keyClicks(sales->MaitreGrid->view(), QStringLiteral("a234"));
    EXPECT_EQ(sales->edit1->text(), QStringLiteral("1234"));
    EXPECT_EQ(current(*sales), big);

    QTest::keyClick(sales->MaitreGrid->view(), Qt::Key_Down); // navigation empties the box, no search
    EXPECT_EQ(sales->edit1->text(), QString());

    sales->edit1->setFocus();
    QTest::keyClicks(sales->edit1, QStringLiteral("12"));
    EXPECT_EQ(current(*sales), small);
    // A number that is not found leaves the list where it was, on the last match.
    QTest::keyClicks(sales->edit1, QStringLiteral("c")); // 123: no such document, stays
    EXPECT_EQ(sales->edit1->text(), QStringLiteral("123"));
    EXPECT_EQ(current(*sales), small);
    QTest::keyClick(sales->edit1, Qt::Key_Up);
    // The focus may be on the grid or on the view inside it; both count as being in the list.
    EXPECT_TRUE(sales->MaitreGrid->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == sales->MaitreGrid);
    EXPECT_EQ(sales->edit1->text(), QString()); // left: emptied
}

// What is typed becomes part of a filter the database evaluates, so apostrophes and the characters
// of LIKE must be taken literally. Each case gives a column, a text and the documents expected.
TEST_F(DocumentLists, TextFilterQuotesTheTypedText)
{
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE='L''AMI DU PORT', ADRESSE='RUE D''ALGER' WHERE TIERE_ID=5"));
    addParty(7, 2);
    exec(QStringLiteral("UPDATE TIERS SET SOCIETE='AMI PORT' WHERE TIERE_ID=7"));
    const int apostrophe = sale({{1, "1"}});
    const int other = document(data->VENTES, data->VEN_LIG, 7, {{1, "1"}});
    // A sale with party 0 has no name to match. It must show when the box is empty and vanish as
    // soon as a name is typed.
    const int none = document(data->VENTES, data->VEN_LIG, 0, {{1, "1"}});
    sales->RefreshClick();
    auto shown = [&] {
        QList<int> ids;
        for (data->VENTES.first(); !data->VENTES.eof(); data->VENTES.next())
            ids << int(data->VENTES.fieldByName(QStringLiteral("BON_ID")).asInteger());
        return ids;
    };
    struct Case {
        const char *column;
        const char *typed;
        QList<int> expected;
    };
    // The ids are in the order of the list, so the comparison checks the order as well as the
    // selection.
    const Case cases[] = {
        {"SOCIETE", "L'AMI", {apostrophe}},
        {"SOCIETE", "AMI PORT", {apostrophe, other}},   // a blank stands for any separation
        {"SOCIETE", "ami", {}},                         // the name as typed
        {"ADRESSE", "d'alger", {apostrophe}},           // the others in capitals
        {"SOCIETE", "", {apostrophe, other, none}},     // an empty box shows every document
        {"STATUS", "trait", {apostrophe, other, none}}, // a computed column, on the client
        {"SOCIETE", "100%", {}},                        // LIKE's own characters are plain text
        {"SOCIETE", "L_AMI", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        sales->ComboBox1->setCurrentText(QString::fromLatin1(c.column));
        sales->edit2->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), c.expected);
    }
    // A blank becomes "* *". "AMI PORT" thus finds "L'AMI DU PORT" as well: after AMI come the
    // blank, then "DU " for the second star, then PORT.
    EXPECT_EQ(TVEN_TAB1::blankPattern(QStringLiteral("AB CD")), QStringLiteral("AB* *CD"));

    exec(QStringLiteral("UPDATE TIERS SET SOCIETE='O''NEIL & FILS' WHERE TIERE_ID=6"));
    const int bought = purchase({{1, "1"}});
    purchases->RefreshClick();
    purchases->edit2->setText(QStringLiteral("O'NEIL"));
    EXPECT_EQ(data->ACHATS.recordCount(), 1);
    EXPECT_EQ(current(*purchases), bought);
    // An apostrophe in a text that matches nothing must give an empty list and not an error.
    purchases->edit2->setText(QStringLiteral("x'y"));
    EXPECT_EQ(data->ACHATS.recordCount(), 0);
    purchases->trigger(QStringLiteral("ActFiltre")); // F5 empties the box and the filter
    EXPECT_EQ(purchases->edit2->text(), QString());
    EXPECT_EQ(data->ACHATS.recordCount(), 1);
}

// The box narrows the list when it is clicked. A refresh removes the filter but leaves the box
// ticked, so a ticked box does not prove that the list is narrowed.
TEST_F(DocumentLists, NotDeliveredBoxAndRefresh)
{
    const int delivered = sale({{1, "1"}});
    const int pending = sale({{1, "1"}});
    // LIVRED is written on both sales, so the test does not depend on the value a sale gets when
    // it is confirmed.
    exec(QStringLiteral("UPDATE BONS SET LIVRED=0 WHERE BON_ID=%1").arg(pending));
    exec(QStringLiteral("UPDATE BONS SET LIVRED=1 WHERE BON_ID=%1").arg(delivered));
    sales->RefreshClick();
    sales->LV->click();
    EXPECT_EQ(data->VENTES.recordCount(), 1);
    EXPECT_EQ(current(*sales), pending);
    sales->RefreshClick(); // clears the filter, the box stays checked
    EXPECT_TRUE(sales->LV->isChecked());
    EXPECT_EQ(data->VENTES.recordCount(), 2);
    // After the refresh the sort mark is on column 2, ascending, and column 0 has none.
    EXPECT_EQ(sales->MaitreGrid->sortMark(2), std::optional<Qt::SortOrder>(Qt::AscendingOrder));
    EXPECT_EQ(sales->MaitreGrid->sortMark(0), std::nullopt);
}

// ---- Prints ----

TEST_F(DocumentLists, PrintGateAndDirectPrintsOfTheSalesList)
{
    const int entered = sale({{1, "1"}}, false);
    const int confirmed = sale({{1, "1"}});
    sales->RefreshClick();
    int dialogShown = 0;
    sales->hooks.showSalesPrintDialog = [&] { ++dialogShown; };
    // The direct prints ask this hook for their number of copies; the preview below still shows 1.
    sales->hooks.copies = [] { return 2; };
    reportRows = &data->VENTES;

    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(entered)));
    {
        gc::hooks::ScriptedPrompts prompts;
        // An unconfirmed sale stops at the message, before the print dialog is opened.
        sales->trigger(QStringLiteral("ActImprimer"));
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("CE BON N'EST PAS VALIDEE")});
        EXPECT_EQ(dialogShown, 0);
    }
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(confirmed)));
    sales->trigger(QStringLiteral("ActImprimer2"));
    EXPECT_EQ(dialogShown, 1);

    setSociete(QStringLiteral("MODEL=1"));
    sales->trigger(QStringLiteral("ActLivraison"));
    sales->trigger(QStringLiteral("ActBordereau"));
    // The list holds two sales, so rows=1 means it was narrowed to the current one while each
    // report ran. The checks that follow make sure the filter was taken off and the current sale
    // kept.
    EXPECT_EQ(reports,
              (QStringList {QStringLiteral("TBVAL_HT11 print 2 rows=1"), QStringLiteral("TBQS11 print 2 rows=1"),
                            QStringLiteral("TCAISW1 preview 1 rows=1")}));
    EXPECT_EQ(data->VENTES.filter(), QString());
    EXPECT_EQ(data->VENTES.recordCount(), 2);
    EXPECT_EQ(current(*sales), confirmed);

    struct Case {
        int key, model;
        bool discount;
        QStringList forms;
    };
    // The key and the model choose the forms, one or two of them. With a discount, the form whose
    // name has an R replaces its plain one where the table has such a pair: TCAISR11 for TCAIS11,
    // TBVAL_HTR11 for TBVAL_HT11.
    const Case cases[] = {
        {11, 3, false, {"TBQT31"}},
        {11, 4, true, {"TBQT41"}},
        {11, 5, true, {"TBVAL_HTR11", "TBQS11"}},
        {11, 2, false, {"TBVAL_HT11", "TBQS11"}},
        {12, 3, true, {"TCAISR11"}},
        {12, 4, false, {"TCAIS11"}},
        {12, 5, true, {"TBQT11"}},
        {12, 1, false, {"TCAIS11", "TBQT11"}},
        {12, 2, true, {"TCAISR11", "TBQT11"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(directPrintForms(c.key, c.model, c.discount), c.forms) << c.key << " " << c.model;
}

// Purchases have a valued and a quantity print, each sent to the screen or the printer by the
// dialog's answer: Ok previews, Print prints, Cancel does nothing.
TEST_F(DocumentLists, PurchasePrintsAndPrintHistory)
{
    {
        // With no purchase at all the message is the same as for one that is not confirmed.
        gc::hooks::ScriptedPrompts prompts; // an empty list
        purchases->trigger(QStringLiteral("ImpValeurBtn"));
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("CE BON N'EST PAS VALIDEE")});
    }
    const int bon = purchase({{1, "2"}});
    const int sold = sale({{1, "1"}});
    purchases->RefreshClick();
    sales->RefreshClick();
    // A sale is made current as well, so that the history check at the end can tell the purchase's
    // id from the sale's.
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(sold)));
    ASSERT_TRUE(data->ACHATS.locate(QStringLiteral("BON_ID"), Value(bon)));
    reportRows = &data->ACHATS;
    int dialogResult = Ok;
    // Reads `dialogResult` at each call, so every case below can choose its own answer.
    purchases->hooks.askPurchasePrint = [&] { return dialogResult; };

    struct Case {
        int model;
        bool valued;
        int result;
        const char *printed; // "" for nothing
    };
    // The model picks the form of the valued print. For the quantity print, model 2 gives TBACH11
    // and model 3 prints nothing even though the dialog was accepted.
    const Case cases[] = {
        {1, true, Ok, "TFACH11 preview 1 rows=1"},
        {3, true, gc::ui::ModalResult::Print, "TFACH31 print 1 rows=1"},
        {4, true, Ok, "TFACH41 preview 1 rows=1"},
        {2, false, Ok, "TBACH11 preview 1 rows=1"},
        {3, false, Ok, ""},
        {1, true, Cancel, ""},
    };
    for (const Case &c : cases) {
        setSociete(QStringLiteral("MODEL=%1").arg(c.model));
        reports.clear();
        dialogResult = c.result;
        if (c.valued)
            purchases->ValuedPrintClick();
        else
            purchases->QuantityPrintClick();
        EXPECT_EQ(reports, *c.printed ? QStringList {QString::fromLatin1(c.printed)} : QStringList()) << c.model;
        // The filter must be off after every case, including those where nothing was printed.
        EXPECT_EQ(data->ACHATS.filter(), QString());
        EXPECT_EQ(current(*purchases), bon);
    }

    // The print history is the purchase's, not the current sale's.
    int historyOf = 0;
    purchases->hooks.showPrintHistory = [&](int id) { historyOf = id; };
    purchases->trigger(QStringLiteral("ActHistorique"));
    EXPECT_EQ(historyOf, bon);
}

// ---- Colours ----

TEST(DocumentListColours, SalesGridRules)
{
    // `none` is a default, invalid colour: the style leaves the background unset.
    const QColor red(255, 0, 0), white(255, 255, 255), black(0, 0, 0), blue(0x33, 0x7B, 0xCC), yellow(0xFF, 0xFF, 0xCE),
        grey(0xDB, 0xDB, 0xDB), none;
    // The flags of a row are, in order: sign (-1 for a credit note), confirmed, stage, web order
    // id, payment mode (1 on account, 2 cash) and delivered. Several rules can apply to one cell,
    // and the cases fix which wins: cash turns the text black but keeps the background, and "not
    // delivered" hides the red of "not confirmed".
    struct Case {
        const char *name;
        SaleRowFlags row;
        const char *field;
        bool selected;
        QColor fg, bg;
    };
    // Rows default to: ordinary, confirmed, stage 0, no web order, cash, delivered.
    const Case cases[] = {
        {"plain cell", {}, "SOCIETE", false, black, none},
        {"credit note on account", {-1, 1, 0, 0, 1, 1}, "SOCIETE", false, red, none},
        {"credit note on account, selected", {-1, 1, 0, 0, 1, 1}, "SOCIETE", true, red, blue},
        {"credit note paid cash: black text wins", {-1, 1, 0, 0, 2, 1}, "SOCIETE", false, black, none},
        {"not confirmed", {1, 0, 0, 0, 1, 1}, "SOCIETE", false, white, red},
        {"not confirmed, selected", {1, 0, 0, 0, 1, 1}, "SOCIETE", true, red, yellow},
        {"selected status cell", {1, 1, 0, 0, 1, 1}, "STATUS2", true, white, blue},
        {"selected status cell paid cash: black text wins", {}, "STATUS2", true, black, blue},
        {"stage 0", {1, 1, 0, 0, 1, 1}, "STATUS2", false, black, QColor(0xC0, 0xC0, 0xC0)},
        {"stage 1", {1, 1, 1, 0, 1, 1}, "STATUS2", false, red, yellow},
        {"stage 2", {1, 1, 2, 0, 2, 1}, "STATUS2", false, black, QColor(0xD2, 0xFB, 0xD5)},
        {"stage 3", {1, 1, 3, 0, 2, 1}, "STATUS2", false, black, QColor(0xCA, 0xDD, 0xF0)},
        {"stage 4", {1, 1, 4, 0, 2, 1}, "STATUS2", false, black, white},
        {"web order", {1, 1, 0, 9, 2, 1}, "ORDER_ID", false, black, QColor(0xE1, 0xF5, 0xDC)},
        {"no web order", {1, 1, 0, 0, 2, 1}, "ORDER_ID", false, black, none},
        {"payment mode on account", {1, 1, 0, 0, 1, 1}, "MODE_REG", false, red, none},
        {"not delivered", {1, 0, 0, 0, 1, 0}, "SOCIETE", false, black, grey},
        {"not delivered, selected", {1, 1, 0, 0, 2, 0}, "SOCIETE", true, black, blue},
        {"BP column", {1, 1, 0, 0, 1, 1}, "NBP", false, QColor(0, 0x80, 0), none},
    };
    for (const Case &c : cases) {
        const gc::ui::CellStyle s = saleCellStyle(c.row, QString::fromLatin1(c.field), c.selected);
        // A style without a text colour counts as black here, so the test does not tell an unset
        // colour from an explicit black.
        const QColor fg = s.foreground.isValid() ? s.foreground : black;
        EXPECT_EQ(fg, c.fg) << c.name;
        EXPECT_EQ(s.background, c.bg) << c.name;
    }
}

// The purchase grid has rules of its own: a selected credit note is green on blue where a sale
// stays red, and "on account" colours the discount cell instead of the payment cell.
TEST(DocumentListColours, PurchaseGridRules)
{
    const QColor red(255, 0, 0), white(255, 255, 255), black(0, 0, 0), blue(0x33, 0x7B, 0xCC), none;
    // The flags are sign, confirmed and payment mode. In the last case mode 3 makes the text black
    // while the red background of an unconfirmed purchase stays.
    struct Case {
        const char *name;
        PurchaseRowFlags row;
        const char *field;
        bool selected;
        QColor fg, bg;
    };
    const Case cases[] = {
        {"credit note", {-1, 1, 1}, "SOCIETE", false, red, QColor(0xE6, 0xE1, 0xCC)},
        {"credit note, selected", {-1, 1, 1}, "SOCIETE", true, QColor(0, 255, 0), blue},
        {"not confirmed", {1, 0, 1}, "SOCIETE", false, white, red},
        {"not confirmed, selected", {1, 0, 1}, "SOCIETE", true, red, blue},
        {"on account: the discount cell", {1, 1, 1}, "REMISE", false, red, none},
        {"on account: not the payment cell", {1, 1, 1}, "MODE_REG", false, black, none},
        {"paid: black text", {1, 0, 3}, "SOCIETE", false, black, red},
    };
    for (const Case &c : cases) {
        const gc::ui::CellStyle s = purchaseCellStyle(c.row, QString::fromLatin1(c.field), c.selected);
        EXPECT_EQ(s.foreground.isValid() ? s.foreground : black, c.fg) << c.name;
        EXPECT_EQ(s.background, c.bg) << c.name;
    }
}

} // namespace
