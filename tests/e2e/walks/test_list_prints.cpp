// Every document list the main window opens, printed as the user prints from it: a folder with two
// documents of two parties in each list, each long enough for two pages; each document selected in
// turn and every print button, print item and print key of the list pressed, on letterhead models
// 1, 3 and 4. Each file printed names that document's party alone, holds that document's lines
// alone and all of them, and its amounts are that document's, never the other's.
//
// The lists are those the commands of the command table open; their print controls are found in
// the widget tree by what they say (a print word or the document they print). Only the last step
// of a print, the output, is replaced: the form is written to a PDF file and read back.

#include "tests/e2e/walks/walkfixture.h"

#include "core/data.h"
#include "documents/base/doclist.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "printing/frame/documentform.h"
#include "tests/platform/ui/widgettest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>

namespace gc::walk {
namespace {

using gc::documents::DocumentList;
using gc::documents::ReportRun;
using gc::mainwindow::CommandKind;
using gc::mainwindow::CommandRow;

// Commands that open no screen of their own or leave the program.
const QSet<QString> kNotScreens = {QStringLiteral("BarBtn12Click"),  QStringLiteral("Dossiers1Click"),
                                   QStringLiteral("TT3Click"),       QStringLiteral("TT4Click"),
                                   QStringLiteral("Action1Execute"), QStringLiteral("T8Click")};

// A control prints when its caption or name says so, or names the document it prints.
bool printsSomething(const QString &name, const QString &caption)
{
    static const QRegularExpression says(
        QStringLiteral(
            "imp|print|consultation|soci[eé]t[eé]|bordereau|livraison|comptoir|ticket|facture|^bl|bon de com"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression changes(QStringLiteral("->|supprim|valid|dupliqu|nouv|modif"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString both = name + QLatin1Char(' ') + caption;
    return (says.match(name).hasMatch() || says.match(caption).hasMatch()) && !changes.match(both).hasMatch();
}

struct Party {
    int id;
    QString name;
};
const Party kParties[] = {{901, QStringLiteral("ETS ALPHA MATERIAUX DE CONSTRUCTION")},
                          {902, QStringLiteral("SARL BETA QUINCAILLERIE GENERALE")}};

// Each document's lines: its own articles, "MATERIAU A01"... for the first, "MATERIAU B01"... for
// the second, with designations long enough to wrap; one unit each at 1,000 + n (2,000 + n).
constexpr int kLines[] = {40, 36};
QString designation(int doc, int n)
{
    return QStringLiteral("MATERIAU %1%2 CIMENT PORTLAND COMPOSE CPJ 42.5 EN SAC DE 50 KG SUR PALETTE FILMEE")
        .arg(QChar(u'A' + doc))
        .arg(n, 2, 10, QLatin1Char('0'));
}
gc::Money price(int doc, int n) { return gc::Money::fromInt((doc + 1) * 1000 + n); }
// The documents' amounts as printed: every line at 0 %, no discount, no stamp.
QString total(int doc)
{
    gc::Money t;
    for (int n = 1; n <= kLines[doc]; ++n)
        t = t + price(doc, n);
    return t.format(gc::kAmountMask);
}

class ListPrints : public WalkTest, public ::testing::WithParamInterface<int> {
protected:
    void exec(gc::db::Connection &c, const QString &sql, const std::vector<std::pair<QString, gc::db::Value>> &p = {})
    {
        gc::test::exec(c, sql, p);
    }

    // The two parties, their articles and, in every list, a document of each.
    void seed()
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, inst.gestion());
        exec(c, QStringLiteral("UPDATE SOCIETE SET MODEL=%1").arg(GetParam()));
        for (const Party &p : kParties)
            exec(c,
                 QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE, CAT_ID) VALUES (:I, 3, :S, "
                                "'ZONE INDUSTRIELLE LOT 12 BLIDA', 1)"),
                 {{QStringLiteral("I"), p.id}, {QStringLiteral("S"), p.name}});
        for (int doc = 0; doc < 2; ++doc)
            for (int n = 1; n <= kLines[doc]; ++n)
                exec(c,
                     QStringLiteral("INSERT INTO ARTICLES (ART_ID, ST, TVA, DESIGN, PRIX1) VALUES (:A, 0, 0, :D, :P)"),
                     {{QStringLiteral("A"), article(doc, n)},
                      {QStringLiteral("D"), designation(doc, n)},
                      {QStringLiteral("P"), price(doc, n)}});
        // Purchases and sales.
        for (int tp : {1, 2})
            for (int doc = 0; doc < 2; ++doc) {
                const int id =
                    gc::test::queryText(c, QStringLiteral("SELECT GEN_ID(BONS_BON_ID_GEN, 1) FROM RDB$DATABASE"))
                        .toInt();
                exec(c,
                     QStringLiteral(
                         "INSERT INTO BONS (BON_ID, TP, AV, RG, OK, USER_ID, TIERE_ID, BON_DATE, REG_ID, BCM) "
                         "VALUES (:ID, :TP, 1, 0, 1, 1, :T, CURRENT_DATE, 2, :N)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("TP"), tp},
                      {QStringLiteral("T"), kParties[doc].id},
                      {QStringLiteral("N"), kParties[doc].name}});
                for (int n = 1; n <= kLines[doc]; ++n)
                    exec(c,
                         QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA, "
                                        "TRIE) VALUES (:ID, :TP, 1, 0, :A, 1, :P, 0, 0, :N)"),
                         {{QStringLiteral("ID"), id},
                          {QStringLiteral("TP"), tp},
                          {QStringLiteral("A"), article(doc, n)},
                          {QStringLiteral("P"), price(doc, n)},
                          {QStringLiteral("N"), n}});
            }
        // Orders, delivery notes and quotes.
        for (int tp : {1, 2, 3})
            for (int doc = 0; doc < 2; ++doc) {
                const int id =
                    gc::test::queryText(c, QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE"))
                        .toInt();
                exec(c,
                     QStringLiteral("INSERT INTO OTHERS (BON_ID, BON_NUM, TP, AV, RG, OK, TIERE_ID, CAT_ID, USER_ID, "
                                    "REG_ID, BON_DATE) VALUES (:ID, :NUM, :TP, 1, 0, 1, :T, 1, 1, 2, CURRENT_DATE)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("NUM"), doc + 1},
                      {QStringLiteral("TP"), tp},
                      {QStringLiteral("T"), kParties[doc].id}});
                for (int n = 1; n <= kLines[doc]; ++n)
                    exec(c,
                         QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA, "
                                        "PMPA, TRIE) VALUES (:ID, :TP, 1, 0, :A, 1, :P, 0, 0, 0, :N)"),
                         {{QStringLiteral("ID"), id},
                          {QStringLiteral("TP"), tp},
                          {QStringLiteral("A"), article(doc, n)},
                          {QStringLiteral("P"), price(doc, n)},
                          {QStringLiteral("N"), n}});
            }
    }
    static int article(int doc, int n) { return 1000 + doc * 100 + n; }

    // The ids of a list's documents, in the list's order.
    static std::vector<int> documentsOf(gc::db::Dataset &h)
    {
        std::vector<int> ids;
        const gc::db::Field &key = h.fieldByName(QStringLiteral("BON_ID"));
        for (int r = 0; r < h.recordCount(); ++r)
            ids.push_back(int(h.valueAt(r, key).toInt()));
        return ids;
    }

    // What one printed file says of the document `doc`; empty when it is that document's alone.
    QStringList faults(const QString &file, int doc)
    {
        QStringList out;
        const QString text = pdfText(file);
        if (text.isEmpty())
            return {QStringLiteral("nothing read back")};
        const int other = 1 - doc;
        if (!text.contains(kParties[doc].name))
            out << QStringLiteral("its party missing");
        if (text.contains(kParties[other].name))
            out << QStringLiteral("the other party");
        static const QRegularExpression marker(QStringLiteral("MATERIAU ([AB])(\\d\\d)"));
        QSet<int> own;
        int foreign = 0;
        for (auto it = marker.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == QChar(u'A' + doc))
                own << m.captured(2).toInt();
            else
                ++foreign;
        }
        if (foreign > 0)
            out << QStringLiteral("%1 lines of the other document").arg(foreign);
        if (own.size() != kLines[doc])
            out << QStringLiteral("%1 of its %2 lines").arg(own.size()).arg(kLines[doc]);
        if (text.contains(total(other)))
            out << QStringLiteral("the other document's total ") + total(other);
        // A valued form prints the document's total; the sales slip values the goods at their
        // cost ("Mont Achat") instead.
        static const QRegularExpression amount(QStringLiteral("\\d,\\d{3}\\.\\d\\d"));
        if (amount.match(text).hasMatch() && !text.contains(total(doc)) && !text.contains(QStringLiteral("Mont Achat")))
            out << QStringLiteral("its total %1 missing").arg(total(doc));
        return out;
    }

    QString outDir() const { return QDir(inst.root()).filePath(QStringLiteral("prints")); }
};

TEST_P(ListPrints, EveryPrintOfEveryListPrintsTheSelectedDocumentAlone)
{
    if (!hasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_NO_FATAL_FAILURE(seed());
    ASSERT_NO_FATAL_FAILURE(startAndSignIn());
    ASSERT_TRUE(QDir().mkpath(outDir()));

    // The lists the commands open.
    std::vector<std::pair<QString, QPointer<DocumentList>>> lists;
    {
        gc::uitest::ModalCloser closer;
        QSet<QString> handlers;
        for (const CommandRow &row : gc::mainwindow::commandTable()) {
            const QString name = QString::fromLatin1(row.name);
            if (!row.handler || row.kind == CommandKind::Menu || kNotScreens.contains(QString::fromLatin1(row.handler))
                || handlers.contains(QString::fromLatin1(row.handler)) || !main().commandUsable(name))
                continue;
            handlers << QString::fromLatin1(row.handler);
            main().runCommand(name);
            QTest::qWait(20);
            for (QWidget *w : QApplication::allWidgets())
                if (auto *l = qobject_cast<DocumentList *>(w); l && l->isVisible()) {
                    bool known = false;
                    for (const auto &[_, seen] : lists)
                        known |= seen == l;
                    if (!known)
                        lists.emplace_back(name, l);
                }
        }
    }
    prompts->take();
    prompts->clearUnexpected();
    modals->clear();
    const qsizetype errorsBefore = prompts->errors().size(); // what the other commands said
    QStringList opened;
    for (const auto &[command, l] : lists)
        opened << command + QLatin1Char('=') + l->objectName();
    // Sales, purchases, orders, delivery notes and quotes at least.
    EXPECT_GE(lists.size(), 5u) << opened.join(QLatin1Char(' ')).toStdString();

    QStringList failures, pressed;
    int files = 0;
    for (const auto &[command, list] : lists) {
        ASSERT_TRUE(list);
        SCOPED_TRACE(QString(command + QLatin1Char(' ') + list->objectName()).toStdString());
        // The output alone is the test's: the form the list asked for, written to a file.
        QStringList printed;
        list->hooks.runReport = [&](const QString &form, ReportRun, int) {
            auto f = gc::printing::createDocumentForm(form, gc::core::Data1());
            if (!f) {
                failures << list->objectName() + QStringLiteral(": no form ") + form;
                return;
            }
            f->prepare();
            const QString file = QDir(outDir()).filePath(QStringLiteral("%1.pdf").arg(++files));
            f->exportPdf(file);
            printed << form + QLatin1Char('|') + file;
        };
        list->hooks.askPurchasePrint = [] { return int(gc::ui::ModalResult::Ok); };
        list->hooks.copies = [] { return 1; };
        list->hooks.showSalesPrintDialog = [] {}; // the sales print dialog has tests of its own

        gc::db::Dataset &h = list->header();
        const std::vector<int> ids = documentsOf(h);
        ASSERT_EQ(ids.size(), 2u) << "the list shows " << ids.size() << " documents";
        // The print controls of the list: buttons, items and keys.
        std::vector<std::pair<QString, std::function<void()>>> controls;
        // A control that stays down (a view of the list) prints nothing.
        for (QAbstractButton *b : list->findChildren<QAbstractButton *>())
            if (!b->isCheckable() && printsSomething(b->objectName(), b->text()))
                controls.emplace_back(b->objectName(), [b] { b->click(); });
        for (QAction *a : list->findChildren<QAction *>())
            if (!a->objectName().isEmpty() && !a->isCheckable() && printsSomething(a->objectName(), a->text()))
                controls.emplace_back(a->objectName(), [a] { a->trigger(); });
        EXPECT_FALSE(controls.empty());
        for (int pick = 0; pick < 2; ++pick) {
            const int id = ids[pick];
            // Which of the two parties' documents it is.
            list->relocate(id);
            const int doc = h.fieldByName(QStringLiteral("TIERE_ID")).asInteger() == kParties[0].id ? 0 : 1;
            for (const auto &[name, press] : controls) {
                printed.clear();
                list->relocate(id);
                press();
                QTest::qWait(10);
                pressed << list->objectName() + QLatin1Char('.') + name;
                for (const QString &p : printed) {
                    const QString form = p.section(QLatin1Char('|'), 0, 0), file = p.section(QLatin1Char('|'), 1);
                    const QStringList wrong = faults(file, doc);
                    if (!wrong.isEmpty())
                        failures << QStringLiteral("%1 %2 document %3: %4 (%5)")
                                        .arg(list->objectName(), name, QString::number(id), form,
                                             wrong.join(QStringLiteral(", ")));
                }
                // The list is back on the document, with every document.
                EXPECT_EQ(list->currentId(), id) << name.toStdString();
                EXPECT_EQ(h.recordCount(), 2) << name.toStdString();
            }
        }
        list->hooks.runReport = nullptr;
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString() << "\npressed "
                                    << pressed.join(QLatin1Char(' ')).toStdString();
    const QStringList printErrors = prompts->errors().mid(errorsBefore);
    EXPECT_TRUE(printErrors.isEmpty()) << printErrors.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, ListPrints, ::testing::Values(1, 3, 4), [](const ::testing::TestParamInfo<int> &i) {
    return QStringLiteral("Model%1").arg(i.param).toStdString();
});

} // namespace
} // namespace gc::walk
