// The entry screens on a shop laptop (a 1366x768 screen leaves about 1366x700) with the longest
// texts they meet: a party name of 60 characters and totals of 13 digits. Every entry screen the
// commands of the main window make is shown as the user sees it, its header filled; each amount
// box shows its text whole, the window stays on the screen, and the party name takes what the
// amounts leave (whole when there is room, else cut only after every amount is whole, its box
// telling the whole name). In the sale, purchase and transfer headers no amount box is wider than
// a 13-digit amount needs and the name shows whole. The counter's designation column is the widest of its lines, each
// amount column wide enough for what it holds. The party picker keeps the balance in sight
// with its card shown beside its list.
//
// GC_SCREENSHOTS=<folder> keeps a picture of each screen so filled, to look at.

#include "tests/e2e/screens/screenfit.h"
#include "tests/e2e/walks/walkfixture.h"
#include "tests/platform/ui/widgettest.h"

#include "core/codes.h"
#include "documents/base/entryscreen.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/handlers.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>

namespace gc::walk {
namespace {

using gc::documents::EntryKind;
using gc::documents::EntryScreen;

constexpr int kWidth = 1366;
constexpr int kHeight = 700;

const QString kLongName = QStringLiteral("ETABLISSEMENTS HAMIDI ET FILS DISTRIBUTION ALIMENTAIRE OUEST");
const QString kLongDesign = QStringLiteral("PAPIER ALUMINIUM ROULEAU 30M 45 CM");
const gc::Money kLargest = gc::Money::parse(QStringLiteral("1234567890123.00")).value();

// The commands not run: the change of folder signs in again, the others leave the program or
// open a file dialog of the system.
const QSet<QString> kNotRun = {QStringLiteral("Dossiers1Click"), QStringLiteral("BarBtn12Click"),
                               QStringLiteral("TT3Click"),       QStringLiteral("TT4Click"),
                               QStringLiteral("Action1Execute"), QStringLiteral("T8Click")};

// The room a line edit gives its text: inside its frame and text margins, less the two pixels
// it keeps clear at each side.
int textRoom(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->contentsRect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    return r.width() - 4;
}

bool shownWhole(const QLineEdit *e) { return e->fontMetrics().horizontalAdvance(e->text()) <= textRoom(e); }

// The headers whose party name has the room of a line: it shows whole beside amount boxes no
// wider than their amounts need.
bool nameShowsWhole(EntryKind k) { return k == EntryKind::Sale || k == EntryKind::Purchase || k == EntryKind::Annex; }

class EntryScreensOnALaptop : public WalkTest {
protected:
    static void SetUpTestSuite() { gc::screens::useScreenOfSize(QSize(kWidth, kHeight)); }

    void exec(const QString &sql) const
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, inst.gestion());
        gc::test::exec(c, sql);
    }

    // A party both customer and supplier with the long name, an article with the long
    // designation, and a counter ticket selling it.
    void longTexts()
    {
        exec(QStringLiteral("INSERT INTO TIERS (TR, SOCIETE, ADRESSE, CAT_ID, T_CREANCE, T_DETTE) VALUES (3, '%1', "
                            "'ZONE INDUSTRIELLE OUED SMAR LOT 12 ALGER', 1, 0, 0)")
                 .arg(kLongName));
        party = folderQuery(QStringLiteral("SELECT TIERE_ID FROM TIERS WHERE SOCIETE='%1'").arg(kLongName)).toInt();
        exec(QStringLiteral("INSERT INTO ARTICLES (DESIGN, REFER, PRIX0, PRIX1, PRIX2, PRIX3, PRIX4, TVA, STOCK_INV) "
                            "VALUES ('%1', 'PA30', 900, 1250.5, 1250.5, 1250.5, 1250.5, 19, 500)")
                 .arg(kLongDesign));
        const QString article = folderQuery(QStringLiteral("SELECT ART_ID FROM ARTICLES WHERE REFER='PA30'"));
        exec(QStringLiteral("INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, REG_ID, BON_NUM) "
                            "VALUES (3, 1, 0, 1, CURRENT_DATE, 0, 2, 1)"));
        const QString ticket = folderQuery(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=3"));
        exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, TRIE) "
                            "VALUES (%1, 3, 1, 0, %2, 12, 98765.43, 19, 1)")
                 .arg(ticket, article));
    }

    // The boxes of a party's name: the name of the party (the counter's customer typed in its
    // "Société" box).
    static bool isNameBox(const EntryScreen &s, gc::ui::DBEdit *e)
    {
        const QString f = e->link().fieldName();
        return f == QLatin1String("SOCIETE") || f == QLatin1String("SOCIETE_TR")
               || (s.traits().kind == EntryKind::Counter && f == QLatin1String("BCM"));
    }

    // The screen's header given the long name and the largest amounts, in an edit the test
    // cancels; the rules are not asked, only what the boxes show.
    void fill(EntryScreen &s)
    {
        gc::db::Dataset &h = s.header();
        if (!h.active())
            h.open();
        if (h.isEmpty())
            h.append();
        else if (!h.isEditing())
            h.edit();
        auto quietly = [](gc::db::Field &f, const gc::db::Value &v) {
            gc::db::HandlerGuard noRule(f.onChange);
            f.setValue(v);
        };
        if (gc::db::Field *f = h.findField(QStringLiteral("TIERE_ID")); f && s.traits().kind != EntryKind::Counter)
            quietly(*f, gc::db::Value(party));
        for (gc::ui::DBEdit *e : s.findChildren<gc::ui::DBEdit *>()) {
            gc::db::Field *f = e->link().field();
            if (e->link().dataSource() != &s.headerSource() || !f)
                continue;
            if (f->dataType() == gc::db::ValueType::Money)
                quietly(*f, gc::db::Value(kLargest));
            else if (isNameBox(s, e))
                quietly(*f, gc::db::Value(kLongName));
        }
        // The party's balance before the document.
        if (s.TRSolde)
            s.TRSolde->setText(kLargest.format(gc::kAmountMask));
        QCoreApplication::processEvents();
    }

    // The amount boxes of the screen's header that show, and its party-name boxes.
    static QList<QLineEdit *> amountBoxes(EntryScreen &s)
    {
        QList<QLineEdit *> out;
        for (gc::ui::DBEdit *e : s.findChildren<gc::ui::DBEdit *>()) {
            const gc::db::Field *f = e->link().field();
            if (e->link().dataSource() == &s.headerSource() && f && f->dataType() == gc::db::ValueType::Money
                && e->isVisibleTo(&s))
                out << e;
        }
        if (s.TRSolde && s.TRSolde->isVisibleTo(&s))
            out << s.TRSolde;
        return out;
    }

    // What is wrong with the screen as it shows: "" when nothing.
    static QStringList faults(EntryScreen &s)
    {
        QStringList out;
        const QList<QLineEdit *> amounts = amountBoxes(s);
        bool amountsWhole = !amounts.isEmpty();
        // What the widest amount of 13 digits needs, the box's frame and margins included.
        const auto widest = [](const QLineEdit *e) {
            return e->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999,999.99")) + e->width()
                   - textRoom(e);
        };
        for (QLineEdit *e : amounts)
            if (nameShowsWhole(s.traits().kind) && e != s.TRSolde && e->width() > widest(e) + 20)
                out << QStringLiteral("%1: boîte de montant de %2 px pour %3 px de texte")
                           .arg(e->objectName())
                           .arg(e->width())
                           .arg(textRoom(e));
        for (QLineEdit *e : amounts)
            if (!shownWhole(e)) {
                amountsWhole = false;
                out << QStringLiteral("%1 \"%2\" coupé (%3 px de texte dans %4 px)")
                           .arg(e->objectName(), e->text())
                           .arg(e->fontMetrics().horizontalAdvance(e->text()))
                           .arg(textRoom(e));
            }
        for (gc::ui::DBEdit *e : s.findChildren<gc::ui::DBEdit *>()) {
            if (e->link().dataSource() != &s.headerSource() || !isNameBox(s, e) || !e->isVisibleTo(&s))
                continue;
            if (e->text() != kLongName)
                out << QStringLiteral("%1 montre \"%2\"").arg(e->objectName(), e->text());
            else if (!shownWhole(e) && nameShowsWhole(s.traits().kind))
                out << QStringLiteral("%1: le nom coupé (%2 px de texte dans %3 px)")
                           .arg(e->objectName())
                           .arg(e->fontMetrics().horizontalAdvance(e->text()))
                           .arg(textRoom(e));
            else if (!shownWhole(e)) {
                // Cut only once the amounts are whole; the box keeps at least a readable start
                // and tells the whole name.
                if (!amountsWhole)
                    out << QStringLiteral("%1: le nom est coupé alors qu'un montant l'est aussi").arg(e->objectName());
                const int readable = e->fontMetrics().horizontalAdvance(kLongName.left(20));
                if (textRoom(e) < readable)
                    out << QStringLiteral("%1: le nom n'a que %2 px (moins de 20 caractères)")
                               .arg(e->objectName())
                               .arg(textRoom(e));
                if (e->toolTip() != kLongName)
                    out << QStringLiteral("%1: le nom coupé sans le nom entier en bulle").arg(e->objectName());
            }
        }
        return out;
    }

    // The counter's lines: the designation the widest column and whole while another column
    // has room to spare; each amount column wide enough for its texts.
    static QStringList lineFaults(EntryScreen &s)
    {
        QStringList out;
        gc::ui::DataGrid *grid = s.LignesGrid;
        QTableView *view = grid->view();
        const QFontMetrics fm = view->fontMetrics();
        const gc::ui::GridColumn *design = grid->columnByField(QStringLiteral("DESIGN"));
        if (!design)
            return {QStringLiteral("pas de colonne Désignation")};
        const int rows = view->model()->rowCount();
        if (rows == 0)
            out << QStringLiteral("aucune ligne");
        auto text = [view](int row, int column) { return view->model()->index(row, column).data().toString(); };
        const int designWidth = view->columnWidth(design->index());
        QString spare; // a column wider than its texts and title need
        for (const auto &c : grid->columns()) {
            if (!c->visible() || c.get() == design)
                continue;
            const int w = view->columnWidth(c->index());
            if (w > designWidth)
                out << QStringLiteral("%1 (%2 px) plus large que Désignation (%3 px)")
                           .arg(c->fieldName())
                           .arg(w)
                           .arg(designWidth);
            int needs = view->horizontalHeader()->fontMetrics().horizontalAdvance(c->title()) + 24;
            for (int r = 0; r < rows; ++r)
                needs = qMax(needs, fm.horizontalAdvance(text(r, c->index())) + 24);
            if (w > needs)
                spare = c->fieldName();
            const gc::db::Field *f = c->field();
            if (!f || f->dataType() != gc::db::ValueType::Money)
                continue;
            for (int r = 0; r < rows; ++r)
                if (fm.horizontalAdvance(text(r, c->index())) + 6 > w)
                    out << QStringLiteral("%1 \"%2\" coupé dans %3 px").arg(c->fieldName(), text(r, c->index())).arg(w);
        }
        for (int r = 0; r < rows; ++r)
            if (fm.horizontalAdvance(text(r, design->index())) + 6 > designWidth && !spare.isEmpty())
                out << QStringLiteral("Désignation \"%1\" coupée dans %2 px quand %3 a de la place")
                           .arg(text(r, design->index()))
                           .arg(designWidth)
                           .arg(spare);
        return out;
    }

    int party = 0;
};

TEST_F(EntryScreensOnALaptop, AmountsShowWholeAndTheNameTakesWhatTheyLeave)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(kWidth, kHeight));
    ASSERT_EQ(kLongName.size(), 60);
    ASSERT_EQ(kLongDesign.size(), 34);
    ASSERT_NO_FATAL_FAILURE(longTexts());
    startAndSignIn();
    main().showMaximized();
    QTest::qWait(50);
    runEveryCommand(kNotRun);

    const QString shots = qEnvironmentVariable("GC_SCREENSHOTS");
    QSet<int> kinds;
    QStringList found;
    for (EntryScreen *s : main().findChildren<EntryScreen *>()) {
        const QString name = s->objectName();
        SCOPED_TRACE(name.toStdString());
        kinds.insert(int(s->traits().kind));
        // Shown as its command shows it: a child window of the main window, or a window of its own.
        const bool child = main().childWindows().find(name) == s;
        if (child)
            main().childWindows().showMaximized(name);
        else
            s->show();
        QTest::qWait(30);
        fill(*s);
        QTest::qWait(30);
        const QRect visible = child ? QRect(main().childWindows().area()->viewport()->mapToGlobal(QPoint(0, 0)),
                                            main().childWindows().area()->viewport()->size())
                                          .intersected(QRect(0, 0, kWidth, kHeight))
                                    : QRect(0, 0, kWidth, kHeight);
        for (const QString &f : gc::screens::misfits(s, name, visible))
            found << f;
        for (const QString &f : faults(*s))
            found << name + QStringLiteral(": ") + f;
        if (s->traits().kind == EntryKind::Counter)
            for (const QString &f : lineFaults(*s))
                found << name + QStringLiteral(": ") + f;
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            gc::screens::saveShot(s, QDir(shots).filePath(name + QStringLiteral(".png")));
        }
        s->header().cancel();
        if (child)
            main().childWindows().hide(name);
        else
            s->hide();
        prompts->take();
        prompts->clearUnexpected();
        modals->clear();
    }
    // The party picker with its card shown beside the list: the balance stays in sight, the
    // long name giving way. The party list too, to look at.
    if (auto *picker = qobject_cast<QWidget *>(startup->screen(QStringLiteral("TIERS_FIND1")))) {
        picker->show();
        if (auto *card = picker->findChild<QWidget *>(QStringLiteral("Panel1")))
            card->setVisible(true);
        QTest::qWait(50);
        auto *list = picker->findChild<gc::ui::DataGrid *>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(list);
        QTableView *view = list->view();
        const int solde = list->columnByField(QStringLiteral("SOLDES"))->index();
        EXPECT_LE(view->columnViewportPosition(solde) + view->columnWidth(solde), view->viewport()->width())
            << "SOLDE at " << view->columnViewportPosition(solde) << ", " << view->columnWidth(solde)
            << " px wide, in a list of " << view->viewport()->width() << " px";
        if (!shots.isEmpty())
            gc::screens::saveShot(picker, QDir(shots).filePath(QStringLiteral("TIERS_FIND1.png")));
        picker->hide();
    }
    if (!shots.isEmpty()) {
        main().runCommand(QStringLiteral("BarBtn05"));
        QTest::qWait(50);
        if (QWidget *list = main().childWindows().find(QStringLiteral("TIERS_TAB1")))
            gc::screens::saveShot(list, QDir(shots).filePath(QStringLiteral("TIERS_TAB1.png")));
    }
    // The commands made the entry screens this is about.
    for (EntryKind k : {EntryKind::Sale, EntryKind::Purchase, EntryKind::Counter, EntryKind::Quote,
                        EntryKind::DeliveryNote, EntryKind::Order})
        EXPECT_TRUE(kinds.contains(int(k))) << "no entry screen of kind " << int(k);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace gc::walk
