// Hostile input in the pickers of articles and parties (their search boxes), the article and
// party cards (every editable box, then OK), the payment dialog (amount, date, remark...), the
// expenses (every box of an expense, then OK) and the cash and bank books (the cells of a
// movement, then its post).

#include "core/data2.h"
#include "masterdata/articles/tart_find1.h"
#include "masterdata/parties/tregdlg1.h"
#include "masterdata/parties/ttiers_find1.h"
#include "masterdata/treasury/tcaissebnq1.h"
#include "masterdata/treasury/tfrais1.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "tests/e2e/hostile/hostile.h"
#include "tests/masterdata/pickers_fixture.h"

#include <QTimer>
#include <QToolButton>

using namespace gc::test;
using gc::hostile::inputs;
using gc::hostile::sampleInputs;
using gc::hostile::shortInputs;
using gc::hostile::Target;
using gc::hostile::tryAll;

namespace {

// Each test builds a list of Target entries (a name, an action that puts a text into one widget,
// often an action that puts the screen back) and hands it to tryAll with a set of texts and a
// function reading stored rows. The actions work the screens' own controls, mostly ending with the
// button that saves. Rows are read through `side`, apart from the `data` module the screens edit.
// SetUp stores the parties and articles the tests later find by key, so those numbers must stay in
// step with the locate calls.
class HostileMasterData : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        gc::core::loginState().CurrentUserType = gc::core::UserType::Administrator;
        gc::core::loginState().CurrentUserId = 1;
        // Party 5 is the customer the card and payment tests locate by TIERE_ID. The apostrophe in
        // the name puts a quote into stored text, which would end an SQL literal if pasted in
        // unescaped.
        party(gc::core::PartyRole::Customer, QStringLiteral("L'AMI DU PORT"), 5);
        party(gc::core::PartyRole::Supplier, QStringLiteral("FOURNISSEUR"), 6);
        article(1, QStringLiteral("HUILE D'OLIVE"), QStringLiteral("6130000000017"),
                {{QStringLiteral("STOCK_INV"), 10}, {QStringLiteral("PRIX1"), money("100")}});
        // Article 2 is the one whose card is edited later, so its key must stay 2.
        article(2, QStringLiteral("VIS 4*40"), QStringLiteral("12"), {{QStringLiteral("STOCK_INV"), 5}});
    }
    // Returns the rows of the tables as one flat list, in the order the names are given and with
    // no mark between tables. Two snapshots compare meaningfully only when they name the same
    // tables in the same order.
    QStringList snapshot(std::initializer_list<const char *> tables)
    {
        QStringList out;
        for (const char *t : tables) {
            const QString table = QString::fromLatin1(t);
            out << tableRows(side, table, QStringLiteral("1"));
        }
        return out;
    }
    // The editable boxes of `form` that are shown.
    static std::vector<gc::ui::DBEdit *> boxes(QWidget &form)
    {
        // The answer holds for the moment of the call: isVisible is false for a box inside a
        // hidden parent too, so callers open the card for editing first. The pointers belong to
        // `form` and are valid only while it lives.
        std::vector<gc::ui::DBEdit *> out;
        for (gc::ui::DBEdit *b : form.findChildren<gc::ui::DBEdit *>())
            if (b->isVisible() && b->isEnabled() && !b->isReadOnly())
                out.push_back(b);
        return out;
    }
};

// The search boxes of both pickers only search; the cards take each box and OK.
TEST_F(HostileMasterData, ArticlePickerAndCard)
{
    auto search = std::make_unique<gc::masterdata::Tart_find1>();
    gc::uitest::showActive(*search);
    search->setFormActive(true);
    // The actions hold this raw pointer, so the picker must outlive both target lists.
    gc::masterdata::Tart_find1 *s = search.get();
    std::vector<Target> searches = {
        {QStringLiteral("art_find1.Edit1"), [s](const QString &t) { gc::hostile::typeInto(s->Edit1, t); }},
        {QStringLiteral("art_find1.Edit2"), [s](const QString &t) { gc::hostile::typeInto(s->Edit2, t); },
         [s] { s->Edit2->clear(); }},
        {QStringLiteral("art_find1.CodeBarre"), [s](const QString &t) { gc::hostile::typeInto(s->CodeBarre, t); },
         [s] { s->CodeBarre->clear(); }},
    };
    const QStringList before = snapshot({"ARTICLES"});
    // The row function returns an empty list, so tryAll sees no stored rows. The comparison after
    // it covers the whole run: it shows that some search changed ARTICLES, not which text did.
    tryAll(searches, inputs(), [] { return QStringList(); });
    EXPECT_EQ(snapshot({"ARTICLES"}), before);

    // The card of article 2: each box typed, then the card's OK.
    s->Edit2->clear();
    data->ARTICLES.setIndexFieldNames(QStringLiteral("ART_ID"));
    // Stops the test if the article is not there, rather than opening the card on another row.
    ASSERT_TRUE(data->ARTICLES.locate(QStringLiteral("ART_ID"), Value(2)));
    s->ModifBtn->click();
    std::vector<Target> card;
    // The list is taken while the card is open. ART_ID is left out because it is the key by which
    // the row was found.
    for (gc::ui::DBEdit *box : boxes(*s)) {
        if (box->objectName() == QLatin1String("ART_ID"))
            continue;
        card.push_back({QStringLiteral("art card.") + box->objectName(),
                        [this, s, box](const QString &t) {
                            // The reset action normally leaves the card open for the next text, so
                            // ModifBtn is clicked here only when the dataset is not already in
                            // Edit.
                            if (data->ARTICLES.state() != gc::db::DatasetState::Edit)
                                s->ModifBtn->click();
                            gc::hostile::typeInto(box, t, false);
                            s->OKBtn->click();
                        },
                        [s] {
                            // Drops an edit that OK did not finish, then reopens the card, so that
                            // the next box is ready to be typed in.
                            if (s->AnnulBtn->isEnabled() && s->AnnulBtn->isVisible())
                                s->AnnulBtn->click();
                            if (s->isVisible())
                                s->ModifBtn->click();
                        }});
    }
    // With no boxes found, tryAll would have nothing to type and the test would pass without
    // testing the card.
    ASSERT_FALSE(card.empty());
    // OK may rightly store a text, so the rows go to tryAll instead of being compared with
    // `before`.
    tryAll(card, sampleInputs(), [this] { return snapshot({"ARTICLES"}); });
}

// The search boxes get the full set of texts and must leave TIERS as it was. The card then gets
// the sample set, saved through its panel's OK.
TEST_F(HostileMasterData, PartyPickerAndCard)
{
    data->CurrentTR = gc::core::PartyRole::Customer;
    data->TIERS.setFilter(QStringLiteral("TR=2 or TR=3"));
    data->TIERS.setFiltered(true);
    auto picker = std::make_unique<gc::masterdata::TTIERS_FIND1>();
    gc::uitest::showActive(*picker);
    picker->setFormActive(true);
    gc::masterdata::TTIERS_FIND1 *p = picker.get();
    std::vector<Target> searches = {
        {QStringLiteral("tiers_find1.Edit1"), [p](const QString &t) { gc::hostile::typeInto(p->Edit1, t); }},
        {QStringLiteral("tiers_find1.Edit2"), [p](const QString &t) { gc::hostile::typeInto(p->Edit2, t); },
         [p] { p->Edit2->clear(); }},
    };
    const QStringList before = snapshot({"TIERS"});
    tryAll(searches, inputs(), [] { return QStringList(); });
    EXPECT_EQ(snapshot({"TIERS"}), before);

    // The party's card: each box typed on party 5, then the panel's OK.
    p->Edit2->clear();
    ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)));
    p->ModifBtn->click();
    // The card is opened only to list its boxes, then cancelled. Unlike the article card, each
    // action below opens it afresh.
    std::vector<gc::ui::DBEdit *> editable = boxes(*p);
    p->AnnulPanelBtn->click();
    std::vector<Target> card;
    for (gc::ui::DBEdit *box : editable)
        card.push_back({QStringLiteral("tiers card.") + box->objectName(),
                        [this, p, box](const QString &t) {
                            // The row is located again for each text, as the previous one may have
                            // moved the current row. A failed ASSERT here leaves only this lambda,
                            // not the test.
                            ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)));
                            p->ModifBtn->click();
                            gc::hostile::typeInto(box, t, false);
                            p->OKPanelBtn->click();
                        },
                        [this, p] {
                            if (data->TIERS.isEditing())
                                p->AnnulPanelBtn->click();
                            // If the panel's cancel left the dataset in edit, it is cancelled
                            // directly, so one text's edit does not carry over into the next.
                            if (data->TIERS.isEditing())
                                data->TIERS.cancel();
                        }});
    ASSERT_FALSE(card.empty());
    tryAll(card, sampleInputs(), [this] { return snapshot({"TIERS"}); });
}

// The payment dialog on a new payment of the customer: one box typed, the others as a user
// leaves them (an amount of 100), then OK.
TEST_F(HostileMasterData, PaymentDialog)
{
    std::vector<Target> targets;
    for (const char *name : {"MONT_P", "BON_DATE", "HEURE", "N_CHEQUE", "OBS", "MONT_HT_BRUT"}) {
        // The box is kept by name, not by pointer, because a new dialog is built for each text.
        const QString box = QString::fromLatin1(name);
        targets.push_back({QStringLiteral("RegDlg1.") + box,
                           [this, box](const QString &t) {
                               ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), Value(5)));
                               data->TR_BONS.open();
                               ASSERT_TRUE(data->TR_BONS.insert());
                               F(data->TR_BONS, "TIERE_ID").setAsInteger(5);
                               F(data->TR_BONS, "TP").setAsInteger(2);
                               F(data->TR_BONS, "MONT_P").setAsMoney(money("100"));
                               gc::masterdata::TRegDlg1 dialog;
                               // showModal blocks, so the typing is queued first and runs once the
                               // dialog's event loop turns. Capturing by reference works because
                               // these locals live until showModal returns.
                               QTimer::singleShot(0, &dialog, [&] {
                                   auto *edit = dialog.findChild<gc::ui::DBEdit *>(box);
                                   // A box that is absent, hidden, disabled or read-only is passed
                                   // over, and OK is pressed on the payment as it stands.
                                   if (edit && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
                                       gc::hostile::typeInto(edit, t, false);
                                   dialog.OKBtn->click();
                                   // A refused OK leaves the dialog open; without this click
                                   // showModal would not return.
                                   if (dialog.isVisible())
                                       dialog.AnnulBtn->click();
                               });
                               dialog.showModal();
                           },
                           [this] {
                               // Drops an inserted payment that was not stored, before the next
                               // text inserts its own.
                               if (data->TR_BONS.isEditing())
                                   data->TR_BONS.cancel();
                           }});
    }
    tryAll(targets, shortInputs(), [this] { return snapshot({"BONS", "TIERS"}); });
}

// An expense: each box of a new expense typed, then OK.
TEST_F(HostileMasterData, ExpenseEntry)
{
    setSociete(QStringLiteral("ANNEE=2024"));
    gc::core::TData21 data2(*data);
    gc::masterdata::TFRAIS1::run(nullptr, [&](gc::masterdata::TFRAIS1 &s) {
        gc::uitest::showActive(s);
        s.NouvBtn->click();
        // Listed on a new expense that is cancelled at once; the boxes stay usable because they
        // belong to the screen, not to the expense.
        std::vector<gc::ui::DBEdit *> editable = boxes(s);
        s.AnnulBtn->click();
        std::vector<Target> targets;
        for (gc::ui::DBEdit *box : editable)
            targets.push_back({QStringLiteral("FRAIS1.") + box->objectName(),
                               [&s, box](const QString &t) {
                                   // This runs only inside tryAll, after the single expense saved
                                   // below exists. All the texts edit that one expense.
                                   s.ModifBtn->click();
                                   gc::hostile::typeInto(box, t, false);
                                   s.OkBtn->click();
                               },
                               [&s, &data2] {
                                   if (data2.FRAIS.isEditing())
                                       s.AnnulBtn->click();
                                   if (data2.FRAIS.isEditing())
                                       data2.FRAIS.cancel();
                               }});
        // One expense to work on.
        s.NouvBtn->click();
        s.OkBtn->click();
        ASSERT_FALSE(targets.empty());
        tryAll(targets, shortInputs(), [this] { return snapshot({"FRAIS"}); });
        s.close();
    });
}

// A movement of the cash book and of the bank book: each editable cell typed, then posted.
TEST_F(HostileMasterData, CashAndBankMovements)
{
    side.close(); // the book's first opening completes its table
    gc::masterdata::TCAISSEBNQ1 screen;
    {
        // Covers the opening only: it is gone before the first text is entered.
        gc::hooks::ScriptedPrompts quiet;
        gc::uitest::showActive(screen);
        screen.FormActivate();
    }
    // Needed again because snapshot reads through `side`.
    openDatabase(side, inst.gestion());
    std::vector<Target> targets;
    for (gc::masterdata::TCAISSEBNQ1::BookView *book : {&screen.CAISSE, &screen.BANQUE}) {
        Dataset &m = book->movements;
        ASSERT_TRUE(m.insert());
        // Gives each book a stored movement, so that the cell actions have a row to write to.
        F(m, "MONT_DEBUT").setAsMoney(money("10"));
        ASSERT_TRUE(m.post());
        gc::ui::DataGrid *g = book->grid;
        for (int col = 0; col < g->columnCount(); ++col) {
            if (!g->canEditCell(col))
                continue;
            targets.push_back({QStringLiteral("CAISSEBNQ1.")
                                   + (book == &screen.CAISSE ? QStringLiteral("CAISSE.") : QStringLiteral("BANQUE."))
                                   + g->column(col).fieldName(),
                               [&m, g, col](const QString &t) {
                                   // setData below writes to model row 0, so the dataset is moved
                                   // to its first record to keep both on the same movement.
                                   m.first();
                                   QAbstractItemModel *model = g->view()->model();
                                   // EditRole is the role a Qt cell editor commits with, so the
                                   // text goes in as an edit without an editor being opened.
                                   model->setData(model->index(0, col), t, Qt::EditRole);
                                   gc::hooks::guarded([&] {
                                       // If the cell took nothing, no edit is open and there is
                                       // nothing to post.
                                       if (m.isEditing())
                                           m.post();
                                   });
                               },
                               [&m] {
                                   if (m.isEditing())
                                       m.cancel();
                               }});
        }
    }
    ASSERT_FALSE(targets.empty());
    tryAll(targets, shortInputs(), [this] { return snapshot({"CAISSE"}); });
}

} // namespace
