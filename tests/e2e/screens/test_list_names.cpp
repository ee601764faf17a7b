// The lists and pickers on a shop laptop (a 1366x768 screen leaves about 1366x700), with the
// texts that make them hard to read: parties and articles whose 60-character names share their
// first 20 letters, documents and balances of 13 digits. Every list the commands of the main
// window make and every long-lived screen (entry screens, pickers) is shown as the user sees it;
// in each grid that shows, no amount is cut, and the part of a name column in sight tells every
// two of its names apart. A document list's grid shows all its columns without scrolling
// sideways.
//
// GC_SCREENSHOTS=<folder> keeps a picture of each screen checked, to look at.

#include "tests/e2e/screens/screenfit.h"
#include "tests/e2e/walks/walkfixture.h"
#include "tests/platform/ui/widgettest.h"

#include "app/startup.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/datagrid.h"

#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTableView>

namespace gc::walk {
namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 700;

// Four names of 60 characters each, the same first 20 letters and more.
QStringList longNames(const QString &start, const QString &tail)
{
    QStringList out;
    for (const char *word : {"OUEST", "EST", "NORD", "CENTRE"})
        out << QString(start + QLatin1Char(' ') + QLatin1String(word) + tail).left(60);
    return out;
}
const QStringList kParties = longNames(QStringLiteral("PARAPHARMACIE DU SUD"),
                                       QStringLiteral(" GROS ET DETAIL DISTRIBUTION PRODUITS DE SANTE SARL ALGERIE"));
const QStringList kArticles = longNames(QStringLiteral("PAPIER ALUMINIUM ROU"),
                                        QStringLiteral(" LEAU 30 METRES 45 CM QUALITE ALIMENTAIRE CARTON DE DOUZE"));

// 13 digits before the point.
const QString kAmount = QStringLiteral("1234567890123.45");
const QString kPaid = QStringLiteral("1111111111111.11");

// The commands not run: the change of folder signs in again, the others leave the program or
// open a file dialog of the system.
const QSet<QString> kNotRun = {QStringLiteral("Dossiers1Click"), QStringLiteral("BarBtn12Click"),
                               QStringLiteral("TT3Click"),       QStringLiteral("TT4Click"),
                               QStringLiteral("Action1Execute"), QStringLiteral("T8Click")};

// The screen a child window of the main window carries (inside its scrolled area).
QWidget *content(QMdiSubWindow *s)
{
    auto *scroll = qobject_cast<QScrollArea *>(s->widget());
    return scroll ? scroll->widget() : s->widget();
}

// What is wrong with one grid as it shows: each amount whole in its cell, and each column that
// holds the long names showing enough of them, in the part of the grid in sight, to tell them
// apart (cut with "..." as the cells cut them). A document list's grid ("MaitreGrid") has no
// column out of sight.
QStringList gridFaults(const QString &where, gc::ui::DataGrid &grid)
{
    QStringList out;
    QTableView *view = grid.view();
    if (grid.objectName() == QLatin1String("MaitreGrid")) {
        int right = 0;
        QString last;
        for (const auto &c : grid.columns())
            if (c->visible() && !view->isColumnHidden(c->index())
                && view->columnViewportPosition(c->index()) + view->columnWidth(c->index()) > right) {
                right = view->columnViewportPosition(c->index()) + view->columnWidth(c->index());
                last = c->fieldName();
            }
        if (view->horizontalScrollBar()->value() != 0 || right > view->viewport()->width())
            out << QStringLiteral("%1/MaitreGrid: %2 finit à %3 px, hors de la vue de %4 px")
                       .arg(where, last)
                       .arg(right)
                       .arg(view->viewport()->width());
    }
    const QAbstractItemModel *model = view->model();
    const QFontMetrics fm = view->fontMetrics();
    const int rows = qMin(model->rowCount(), 200);
    const QString at = where + QLatin1Char('/') + grid.objectName();
    QSet<QString> longOnes(kParties.begin(), kParties.end());
    longOnes.unite(QSet<QString>(kArticles.begin(), kArticles.end()));
    for (const auto &c : grid.columns()) {
        const int column = c->index();
        if (!c->visible() || view->isColumnHidden(column))
            continue;
        const gc::db::Field *f = c->field();
        if (!f)
            continue;
        const int width = view->columnWidth(column);
        auto text = [&](int r) { return model->index(r, column).data().toString(); };
        const auto type = f->dataType();
        if (type == gc::db::ValueType::Money || type == gc::db::ValueType::Double) {
            for (int r = 0; r < rows; ++r)
                if (fm.horizontalAdvance(text(r)) + 6 > width)
                    out << QStringLiteral("%1: %2 \"%3\" coupé dans %4 px").arg(at, c->fieldName(), text(r)).arg(width);
            continue;
        }
        // The part of the column in sight, less the cell's margins.
        const int left = view->columnViewportPosition(column);
        const int room = qMin(left + width, view->viewport()->width()) - qMax(left, 0) - 8;
        QHash<QString, QString> shown; // as shown -> the name
        for (int r = 0; r < rows; ++r) {
            const QString name = text(r);
            if (!longOnes.contains(name))
                continue;
            const QString cut = room > 0 ? fm.elidedText(name, Qt::ElideRight, room) : QString();
            if (const auto other = shown.constFind(cut); other != shown.constEnd() && *other != name)
                out << QStringLiteral("%1: %2 montre \"%3\" pour \"%4\" comme pour \"%5\" (%6 px en vue)")
                           .arg(at, c->fieldName(), cut, name, *other)
                           .arg(room);
            else
                shown.insert(cut, name);
        }
    }
    return out;
}

class ListsOnALaptop : public WalkTest {
protected:
    static void SetUpTestSuite() { gc::screens::useScreenOfSize(QSize(kWidth, kHeight)); }

    void exec(const QString &sql) const
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, inst.gestion());
        gc::test::exec(c, sql);
    }

    // The parties (customers and suppliers both), each with a sale and a purchase of 13 digits
    // (the first only with a purchase: its balance reaches 13 digits), counter tickets as large, and
    // the articles.
    void longTexts()
    {
        int num = 1;
        for (const QString &name : kParties) {
            exec(QStringLiteral("INSERT INTO TIERS (TR, SOCIETE, ADRESSE, CAT_ID, T_CREANCE, T_DETTE) VALUES (3, '%1', "
                                "'ZONE INDUSTRIELLE OUED SMAR LOT 12 ALGER', 1, %2, 0)")
                     .arg(name, kAmount));
            const QString party =
                folderQuery(QStringLiteral("SELECT TIERE_ID FROM TIERS WHERE SOCIETE='%1'").arg(name));
            for (int tp : {1, 2, 3}) {
                if (tp == 2 && name == kParties.front())
                    continue;
                exec(QStringLiteral(
                         "INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, REG_ID, BON_NUM, MONT_HT_BRUT, "
                         "MONT_TVA, MONT_P, MONT_ACH, TIMBRE) VALUES (%1, 1, 0, 1, CURRENT_DATE, %2, 1, %3, "
                         "%4, 234567890.12, %5, 1000000000000, 0)")
                         .arg(tp)
                         .arg(tp == 3 ? QStringLiteral("0") : party)
                         .arg(num)
                         .arg(kAmount, kPaid));
            }
            ++num;
        }
        for (const QString &design : kArticles)
            exec(QStringLiteral(
                     "INSERT INTO ARTICLES (DESIGN, REFER, PRIX0, PRIX1, PRIX2, PRIX3, PRIX4, TVA, STOCK_INV, "
                     "STOCK, PMPA) VALUES ('%1', 'PA%2', %3, %3, %3, %3, %3, 19, 500, 500, %3)")
                     .arg(design)
                     .arg(kArticles.indexOf(design))
                     .arg(QStringLiteral("1234567890123.45")));
    }

    void check(QWidget *w, const QString &name)
    {
        if (!w || checked.contains(name))
            return;
        checked << name;
        for (gc::ui::DataGrid *g : w->findChildren<gc::ui::DataGrid *>())
            if (g->isVisible() && g->view()->isVisible()) {
                found << gridFaults(name, *g);
                // The balances of 13 digits the grid shows.
                if (const gc::ui::GridColumn *c = g->columnByField(QStringLiteral("SOLDES")))
                    for (int r = 0; r < g->view()->model()->rowCount(); ++r) {
                        const QString text = g->view()->model()->index(r, c->index()).data().toString();
                        if (text.section(QLatin1Char('.'), 0, 0).count(QRegularExpression(QStringLiteral("\\d"))) >= 13)
                            longBalances << name;
                    }
            }
        if (const QString shots = qEnvironmentVariable("GC_SCREENSHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            gc::screens::saveShot(w->window() == &main() ? w : w->window(),
                                  QDir(shots).filePath(name + QStringLiteral(".png")));
        }
    }

    QStringList found;
    QSet<QString> checked;
    QSet<QString> longBalances; // the screens whose grid showed a balance of 13 digits
};

TEST_F(ListsOnALaptop, NoAmountIsCutAndEveryNameIsToldApart)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(kWidth, kHeight));
    for (const QStringList *names : {&kParties, &kArticles})
        for (const QString &n : *names) {
            ASSERT_EQ(n.size(), 60) << n.toStdString();
            ASSERT_EQ(n.left(20), names->front().left(20));
        }
    ASSERT_NO_FATAL_FAILURE(longTexts());
    startAndSignIn();
    main().showMaximized();
    QTest::qWait(50);
    runEveryCommand(kNotRun);

    // The lists inside the main window, each shown as its command shows it.
    QMdiArea *area = main().childWindows().area();
    for (QMdiSubWindow *sub : area->subWindowList()) {
        QWidget *list = content(sub);
        const QString name = list->objectName();
        if (name == QLatin1String("Home1"))
            continue;
        SCOPED_TRACE(name.toStdString());
        main().childWindows().showMaximized(name);
        QTest::qWait(50);
        check(list, name);
        main().childWindows().hide(name);
        prompts->take();
        prompts->clearUnexpected();
    }
    // The long-lived screens the lists open: entry screens, pickers, dialogs.
    for (const QString &name : startup->screenNames()) {
        QWidget *w = startup->screen(name);
        if (!w || checked.contains(name))
            continue;
        const bool child = main().childWindows().find(name) == w;
        if (child)
            main().childWindows().showMaximized(name);
        else if (w->isWindow())
            w->show();
        else
            continue;
        QTest::qWait(50);
        check(w, name);
        if (child)
            main().childWindows().hide(name);
        else
            w->hide();
        prompts->take();
        prompts->clearUnexpected();
        modals->clear();
    }
    // The screens this is about were reached.
    for (const char *screen :
         {"VEN_TAB1", "ACH_TAB1", "TIERS_TAB1", "DETA_TAB1", "Art_Tab1", "TIERS_FIND1", "art_find1"})
        EXPECT_TRUE(checked.contains(QString::fromLatin1(screen))) << screen << " not reached";
    // The party list held a balance of 13 digits (whole, as every amount).
    EXPECT_TRUE(longBalances.contains(QStringLiteral("TIERS_TAB1"))) << "no balance of 13 digits in TIERS_TAB1";
    EXPECT_TRUE(found.isEmpty()) << found.size() << " faults:\n" << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace gc::walk
