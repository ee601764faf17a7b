// Every lock of a user's rights, on every screen that shows what it locks, after the real start-up:
// a user who has every command of the table but one lock of the rights table signs in, every
// command they may use is run (the screens are those the start-up and the commands make, not a
// list of the test's own), some screen says it applies that lock, and on each screen the lock is
// checked as the commands left it, then
// after each change of the screen's state that could lift it: shown again, activated again, an
// edit begun and cancelled, the prices hidden and shown. On each entry screen, on a new document
// of its kind, every value a right may lock is then written by every path the screen offers; and
// a quote is turned into a sale by a user without "Prix de vente". A lock is what the rule
// (UserRights::mayChange, the article screens' rights) says, whatever the path.

#include "tests/e2e/walks/walkfixture.h"
#include "tests/platform/ui/widgettest.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/rules/confirmation.h"
#include "core/session/commands.h"
#include "core/session/loginstate.h"
#include "core/session/rights.h"
#include "documents/base/entryrights.h"
#include "documents/base/entryscreen.h"
#include "documents/counter/tdeta_tab1.h"
#include "documents/quotes/tprofs_tab1.h"
#include "mainwindow/commandtable.h"
#include "mainwindow/gcmain.h"
#include "masterdata/articles/articlerights.h"
#include "masterdata/articles/tart_find1.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/childwindows.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace gc::walk {
namespace {

using gc::core::EntryValue;
using gc::core::LineGrid;
using gc::core::UserRights;
using gc::db::Dataset;
using gc::db::Value;
using gc::documents::EntryHooks;
using gc::documents::EntryScreen;
using gc::masterdata::Tart_find1;

// The USERS columns whose 0 locks a part of the screens rather than a command: the lock rows of
// the rights table.
std::vector<std::string> lockColumns()
{
    std::vector<std::string> out;
    for (const gc::core::RightColumn &c : gc::core::rightColumns())
        if (c.lock != gc::core::Lock::None)
            out.push_back(c.column);
    return out;
}

// The lock a column of the rights table sets.
gc::core::Lock lockOf(const QString &column)
{
    for (const gc::core::RightColumn &c : gc::core::rightColumns())
        if (QString::fromLatin1(c.column) == column)
            return c.lock;
    return gc::core::Lock::None;
}

// The commands not run here: the change of folder signs in again, the others leave.
const QSet<QString> kNotRun = {QStringLiteral("Dossiers1Click"), QStringLiteral("BarBtn12Click")};

class RightsMatrix : public WalkTest, public ::testing::WithParamInterface<std::string> {
protected:
    // User 2, a salesperson with every right column granting, `locked` at 0.
    void addUser(const QString &locked)
    {
        QStringList columns {QStringLiteral("USER_ID"), QStringLiteral("LIBELET"), QStringLiteral("PASSWORD"),
                             QStringLiteral("TP")};
        QStringList values {QStringLiteral("2"), QStringLiteral("'VENDEUR'"), QStringLiteral("'V1'"),
                            QStringLiteral("1")};
        for (const QString &c : UserRights::columns()) {
            int grants = 1;
            for (const gc::core::RightColumn &rc : gc::core::rightColumns())
                if (QString::fromLatin1(rc.column) == c)
                    grants = rc.grants;
            columns << c;
            values << QString::number(c == locked ? 0 : grants);
        }
        gc::db::Connection users;
        gc::test::openDatabase(users, inst.users());
        gc::test::exec(users, QStringLiteral("INSERT INTO USERS (%1) VALUES (%2)")
                                  .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    }

    // The lock of every governed value of an entry screen, as the rule says; "" when it holds.
    static QString entryLockBroken(EntryScreen &s, LineGrid side, const UserRights &rights)
    {
        const QStringList lockedLines = rights.lockedLineFields(side), lockedHeader = rights.lockedHeaderFields(side);
        for (const QString &f : UserRights::governedLineFields(side)) {
            const gc::ui::GridColumn *c = s.LignesGrid->columnByField(f);
            if (!c)
                continue;
            const bool locked = lockedLines.contains(f);
            if (c->readOnly() != locked)
                return QStringLiteral("column %1 %2")
                    .arg(f, locked ? QStringLiteral("open") : QStringLiteral("locked"));
            if (locked && s.LignesGrid->canEditCell(c->index()))
                return QStringLiteral("cell %1 editable").arg(f);
        }
        for (gc::ui::DBEdit *box : s.findChildren<gc::ui::DBEdit *>()) {
            const QString f = box->link().fieldName();
            if (lockedHeader.contains(f) && !box->isReadOnly())
                return QStringLiteral("box %1 (%2) open").arg(box->objectName(), f);
        }
        return {};
    }

    // The folder's article (a barcode, cartons of 12, a stock that covers every quantity written)
    // and the customer of every document, written before the sign-in.
    void addArticleAndParty()
    {
        gc::db::Connection folder;
        gc::test::openDatabase(folder, inst.gestion());
        gc::test::exec(folder,
                       QStringLiteral("INSERT INTO ARTICLES (DESIGN, REFER, BARRES, PRIX0, PMPA, PRIX1, PRIX2, TVA, "
                                      "QPC, STOCK_INV) VALUES ('HUILE', 'H1', '%1', 80, 80, 100, 90, 19, 12, 100000)")
                           .arg(kBarcode));
        gc::test::exec(folder, QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK((SELECT ART_ID FROM ARTICLES "
                                              "WHERE REFER='H1'))"));
        gc::test::exec(folder, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID) "
                                              "VALUES (%1, 3, 'CLIENT', 1)")
                                   .arg(kParty));
    }

    static constexpr const char *kBarcode = "6130000000017";
    static constexpr int kParty = 5;

    // How a value is written into a cell of the line grid.
    enum class CellWay { Typed, Pasted, Cancelled };

    // `text` written into the cell of `field` on the current line as a user does: the cell
    // chosen, its editor opened as a key typed there opens it, the text typed or pasted, then
    // Enter, or Esc that drops the edit. The line is then left as a move to another line leaves it.
    static void writeInCell(EntryScreen &s, const QString &field, const QString &text, CellWay way)
    {
        Dataset &l = s.lines();
        const int row = l.recNo() - 1;
        QTableView *view = s.LignesGrid->view();
        const int column = s.LignesGrid->columnByField(field)->index();
        s.LignesGrid->setSelectedIndex(column);
        view->setCurrentIndex(view->model()->index(row, column));
        view->setFocus();
        view->edit(view->currentIndex());
        for (QLineEdit *e : view->findChildren<QLineEdit *>(QStringLiteral("cellEditor"))) {
            if (!e->isVisible())
                continue;
            e->selectAll();
            if (way == CellWay::Pasted) {
                QApplication::clipboard()->setText(text);
                e->paste();
            } else {
                e->insert(text);
            }
            QTest::keyClick(e, way == CellWay::Cancelled ? Qt::Key_Escape : Qt::Key_Return);
        }
        QApplication::processEvents();
        if (l.isEditing())
            l.post();
    }

    // `text` typed into a header box, then pasted over it, and the box left (its rule runs then).
    static void writeInBox(EntryScreen &s, gc::ui::DBEdit *box, const QString &text, bool paste)
    {
        box->setFocus();
        box->selectAll();
        if (paste) {
            QApplication::clipboard()->setText(text);
            box->paste();
        } else {
            QTest::keyClicks(box, text);
        }
        s.LignesGrid->setFocus();
        QApplication::processEvents();
    }

    static QString valueOf(const Dataset &ds, const QString &field)
    {
        const gc::db::Field *f = ds.findField(field);
        return f && !ds.isEmpty() ? f->asString() : QString();
    }

    // A new document of the screen's kind made current in the data module as its list makes it,
    // with the customer, the screen opened on it by the command the list runs, `drive` run in it,
    // then the screen left without confirming. The counter enters a new ticket in its own window.
    void onNewDocument(EntryScreen &s, const std::function<void()> &drive)
    {
        using gc::documents::EntryKind;
        if (auto *counter = qobject_cast<gc::documents::TDETA_TAB1 *>(&s)) {
            counter->NouvBtnClick();
            drive();
            counter->AnnulerClick();
            return;
        }
        Dataset &h = s.header();
        if (!h.active())
            h.open();
        ASSERT_TRUE(h.insert());
        const auto set = [&](const char *field, const Value &v) {
            if (gc::db::Field *f = h.findField(QString::fromLatin1(field)))
                f->setValue(v);
        };
        set("AV", Value(code(gc::core::DocSign::Ordinary)));
        set("TIERE_ID", Value(kParty));
        set("CAT_ID", Value(1));
        const EntryKind kind = s.traits().kind;
        const bool side = kind == EntryKind::Order || kind == EntryKind::Quote || kind == EntryKind::DeliveryNote;
        if (side) {
            set("OK", Value(0));
            set("TP", Value(code(kind == EntryKind::Order   ? gc::core::SideKind::Order
                                 : kind == EntryKind::Quote ? gc::core::SideKind::Quote
                                                            : gc::core::SideKind::DeliveryNote)));
            set("RG", Value(0));
            set("BON_DATE", Value(QDate::currentDate()));
            set("USER_ID", Value(gc::core::loginState().CurrentUserId));
            set("REG_ID", Value(1));
        }
        ASSERT_TRUE(h.post());
        if (side) {
            const Value id = h.fieldByName(QStringLiteral("BON_ID")).value();
            h.refreshRecord();
            h.locate(QStringLiteral("BON_ID"), id);
            h.edit();
        }
        gc::core::loginState().EditMode = QStringLiteral("INSERT");
        bool shown = false;
        modals->on(s.objectName(), [&](QWidget &) {
            shown = true;
            drive();
            s.setModalResult(gc::ui::ModalResult::Cancel);
        });
        gc::core::commands().run(QStringLiteral("T") + s.objectName());
        EXPECT_TRUE(shown) << "not opened";
    }

    // Every value of the line and the header a right may lock on `s`, written by every path the
    // screen offers: typed and pasted in its cell, an edit of its cell dropped with Esc, its key
    // and panel through the calculator, typed and pasted in its header box. A locked value stays
    // as it was (its calculator not even opened); a free line value takes what was written
    // wherever the screen lets it be written. What went wrong, nothing when nothing did.
    QStringList linesLeaks(EntryScreen &s, LineGrid side, const UserRights &rights)
    {
        QStringList leaks;
        Dataset &l = s.lines();
        if (auto *counter = qobject_cast<gc::documents::TDETA_TAB1 *>(&s)) {
            typeInto(counter->CodeBarre, QString::fromLatin1(kBarcode));
        } else if (s.CODEBARRE->isVisible()) {
            typeInto(s.CODEBARRE, QString::fromLatin1(kBarcode));
        } else {
            // No barcode box (the quotes): a new line and the article chosen in the search.
            const auto savedPick = s.hooks.pickArticle;
            s.hooks.pickArticle = [&s](const QString &) {
                return s.data().ARTICLES.locate(QStringLiteral("REFER"), Value(QStringLiteral("H1")));
            };
            s.LIG1Click();
            s.chooseArticle();
            s.hooks.pickArticle = savedPick;
        }
        if (l.isEditing())
            l.post();
        if (l.isEmpty() || valueOf(l, QStringLiteral("ART_ID")).isEmpty())
            return {QStringLiteral("the scan made no line")};

        int next = 2; // each write a value the line does not hold yet
        const auto check = [&](const QString &what, const QString &before, const QString &after, bool locked,
                               bool written) {
            if (locked && after != before)
                leaks << QStringLiteral("%1 written while locked (%2 -> %3)").arg(what, before, after);
            else if (!locked && written && after == before)
                leaks << QStringLiteral("%1 not written while free (%2)").arg(what, before);
        };

        const QStringList lockedLines = rights.lockedLineFields(side);
        for (const QString &f : UserRights::governedLineFields(side)) {
            const gc::ui::GridColumn *c = s.LignesGrid->columnByField(f);
            if (!c || !c->visible())
                continue;
            const std::pair<const char *, CellWay> ways[] = {
                {"typed in its cell", CellWay::Typed},
                {"pasted in its cell", CellWay::Pasted},
                {"its cell's edit dropped", CellWay::Cancelled},
            };
            for (const auto &[name, way] : ways) {
                const bool editable = s.LignesGrid->canEditCell(c->index());
                const QString before = valueOf(l, f);
                writeInCell(s, f, QString::number(next++), way);
                // A dropped edit writes nothing, locked or not.
                check(f + QLatin1Char(' ') + QLatin1String(name), before, valueOf(l, f),
                      lockedLines.contains(f) || way == CellWay::Cancelled, editable && way != CellWay::Cancelled);
            }
            if (const QString broken = entryLockBroken(s, side, rights); !broken.isEmpty())
                leaks << QStringLiteral("after the writes of %1: %2").arg(f, broken);
        }

        // The keys and panels that give a line value through the calculator.
        const bool counter = s.traits().kind == gc::documents::EntryKind::Counter;
        const auto press = [&s](Qt::Key k) { QTest::keyClick(&s, k); };
        const auto panel = [&s] {
            for (QPushButton *b : s.findChildren<QPushButton *>(QStringLiteral("PanelPRIX")))
                if (b->isVisible())
                    b->click();
        };
        std::vector<std::tuple<QString, QString, std::function<void()>>> keys = {
            {counter ? QStringLiteral("F9") : QStringLiteral("F11"), QStringLiteral("PRIX"),
             [&] { press(counter ? Qt::Key_F9 : Qt::Key_F11); }},
            {QStringLiteral("the PRIX panel"), QStringLiteral("PRIX"), panel},
        };
        if (s.traits().kind == gc::documents::EntryKind::Purchase)
            keys.emplace_back(QStringLiteral("F7 by cartons"), QStringLiteral("COLIS"), [&] {
                s.Colis->setChecked(true);
                press(Qt::Key_F7);
                s.Colis->setChecked(false);
            });
        const auto savedCalculator = s.hooks.calculator;
        bool opened = false;
        QString typed;
        s.hooks.calculator = [&](const QString &) {
            opened = true;
            return std::optional<QString>(typed);
        };
        for (const auto &[name, field, action] : keys) {
            if (!UserRights::governedLineFields(side).contains(field))
                continue;
            const bool locked = lockedLines.contains(field);
            const QString before = valueOf(l, field);
            opened = false;
            typed = QString::number(next++);
            action();
            QApplication::processEvents();
            if (l.isEditing())
                l.post();
            if (locked && opened)
                leaks << QStringLiteral("%1 opened the calculator on a locked %2").arg(name, field);
            check(name + QLatin1Char(' ') + field, before, valueOf(l, field), locked, opened);
        }
        s.hooks.calculator = savedCalculator;

        // The document's discount in its boxes.
        Dataset &h = s.header();
        const QStringList lockedHeader = rights.lockedHeaderFields(side);
        for (const QString &f : UserRights::governedHeaderFields(side)) {
            for (gc::ui::DBEdit *box : s.findChildren<gc::ui::DBEdit *>()) {
                const QString bound = box->link().fieldName();
                if ((bound.isEmpty() ? box->property("field").toString() : bound) != f || !box->isVisible())
                    continue;
                for (const bool paste : {false, true}) {
                    const QString before = valueOf(h, f);
                    writeInBox(s, box, QString::number(next++), paste);
                    // What a free box takes depends on its rules (the document's state, the
                    // lines): only the lock is held here.
                    check(QStringLiteral("%1 %2 in its box %3")
                              .arg(f, paste ? QLatin1String("pasted") : QLatin1String("typed"), box->objectName()),
                          before, valueOf(h, f), lockedHeader.contains(f), false);
                }
            }
        }
        if (const QString broken = entryLockBroken(s, side, rights); !broken.isEmpty())
            leaks << QStringLiteral("after the writes: ") + broken;
        return leaks;
    }


    // Every question answered as a user who goes on would answer it ("Oui", "OK"), but one that
    // deletes, empties or closes ("Non", "Annuler"); everything said is kept.
    class GoingOnPrompts : public gc::hooks::PromptService {
    public:
        GoingOnPrompts() : previous_(gc::hooks::setPromptService(this)) { }
        ~GoingOnPrompts() override { gc::hooks::setPromptService(previous_); }
        gc::hooks::Answer ask(const gc::hooks::Prompt &p) override
        {
            said << p.text;
            using gc::hooks::Answer;
            using gc::hooks::PromptKind;
            if (p.kind == PromptKind::YesNo)
                return p.defaultNo ? Answer::No : Answer::Yes;
            return p.defaultNo ? Answer::Cancel : Answer::Ok;
        }
        QStringList said;

    private:
        gc::hooks::PromptService *previous_;
    };

    // The governed values stored for the documents of `s`'s kind numbered above `after`, as the
    // screen's own transaction reads them, against what the rules set: a line's price one of its
    // article's listed prices (0 for a line no price is given), no discount, cartons that are only
    // its quantity counted by the carton. Only the values `rights` locks are held to it.
    static QStringList storedLeaks(EntryScreen &s, LineGrid side, const UserRights &rights, std::int64_t after)
    {
        using gc::documents::EntryKind;
        const EntryKind kind = s.traits().kind;
        const bool others = kind == EntryKind::Order || kind == EntryKind::Quote || kind == EntryKind::DeliveryNote;
        gc::core::TData1 &d = s.data();
        const QStringList lockedLines = rights.lockedLineFields(side), lockedHeader = rights.lockedHeaderFields(side);
        QStringList leaks;
        gc::db::Statement read(d.FBConnection1, others ? &d.sideTransaction() : nullptr);
        read.setSql(QStringLiteral("SELECT L.BON_ID, L.ST, L.PRIX, COALESCE(L.RMS, 0), COALESCE(L.COLIS, 0), "
                                   "COALESCE(L.VRAC, 0), L.QUANTITE, A.PRIX0, A.PRIX1, A.PRIX2, A.PRIX3, A.PRIX4, "
                                   "A.PMPA, A.QPC FROM %1 L JOIN ARTICLES A ON A.ART_ID = L.ART_ID "
                                   "WHERE L.BON_ID > :AFTER")
                        .arg(others ? QStringLiteral("OTHERS_LIG") : QStringLiteral("BONS_LIG")));
        read.setParam(QStringLiteral("AFTER"), Value(after));
        read.open();
        while (read.fetch()) {
            const auto m = [&](int i) { return read.value(i).isNull() ? gc::Money() : read.value(i).toMoney(); };
            const QString line =
                QStringLiteral("document %1 line of ST %2").arg(read.value(0).toString(), read.value(1).toString());
            const gc::Money price = m(2);
            std::vector<gc::Money> listed;
            if (side == LineGrid::Purchase)
                listed = {gc::Money(), m(7), m(12)};
            else if (read.value(1).toInt() != 0)
                listed = {gc::Money()};
            else
                for (int i = 7; i <= 11; ++i)
                    if (!m(i).isZero())
                        listed.push_back(m(i));
            if (lockedLines.contains(QStringLiteral("PRIX"))
                && std::find(listed.begin(), listed.end(), price) == listed.end())
                leaks << QStringLiteral("%1 stored at the price %2").arg(line, price.toShortString());
            if (lockedLines.contains(QStringLiteral("RMS")) && !m(3).isZero())
                leaks << QStringLiteral("%1 stored with the discount %2").arg(line, m(3).toShortString());
            if (lockedLines.contains(QStringLiteral("COLIS")) && m(13) >= gc::Money::fromInt(1)
                && !(m(4).isZero() && m(5).isZero())
                && (m(13) * m(4) + m(5) - m(6)).abs() > gc::Money::fromRaw(m(13).raw() / 100 + 1))
                leaks << QStringLiteral("%1 stored with %2 cartons and %3 loose for %4")
                             .arg(line, m(4).toShortString(), m(5).toShortString(), m(6).toShortString());
        }
        read.close();
        QStringList columns;
        for (const QString &f : lockedHeader)
            if (!others || f != QLatin1String("ESCTTC"))
                columns << QStringLiteral("COALESCE(%1, 0)").arg(f);
        if (columns.isEmpty())
            return leaks;
        gc::db::Statement header(d.FBConnection1, others ? &d.sideTransaction() : nullptr);
        header.setSql(
            QStringLiteral("SELECT BON_ID, %1 FROM %2 WHERE BON_ID > :AFTER")
                .arg(columns.join(QStringLiteral(", ")), others ? QStringLiteral("OTHERS") : QStringLiteral("BONS")));
        header.setParam(QStringLiteral("AFTER"), Value(after));
        header.open();
        while (header.fetch())
            for (int i = 0; i < columns.size(); ++i)
                if (!header.value(i + 1).isNull() && !header.value(i + 1).toMoney().isZero())
                    leaks << QStringLiteral("document %1 stored with %2 = %3")
                                 .arg(header.value(0).toString(), columns[i], header.value(i + 1).toString());
        header.close();
        return leaks;
    }

    // The highest document number of the table `s`'s documents go to.
    static std::int64_t lastDocument(EntryScreen &s)
    {
        using gc::documents::EntryKind;
        const EntryKind kind = s.traits().kind;
        const bool others = kind == EntryKind::Order || kind == EntryKind::Quote || kind == EntryKind::DeliveryNote;
        gc::db::Statement read(s.data().FBConnection1, others ? &s.data().sideTransaction() : nullptr);
        read.setSql(others ? QStringLiteral("SELECT COALESCE(MAX(BON_ID), 0) FROM OTHERS")
                           : QStringLiteral("SELECT COALESCE(MAX(BON_ID), 0) FROM BONS"));
        return read.scalar().toInt();
    }

    // A line of the article on the document, made as the screen makes one (its barcode scanned,
    // or, without a barcode box, a new line and the article chosen).
    void makeLine(EntryScreen &s)
    {
        Dataset &l = s.lines();
        if (auto *counter = qobject_cast<gc::documents::TDETA_TAB1 *>(&s)) {
            typeInto(counter->CodeBarre, QString::fromLatin1(kBarcode));
        } else if (s.CODEBARRE->isVisible()) {
            typeInto(s.CODEBARRE, QString::fromLatin1(kBarcode));
        } else {
            s.LIG1Click();
            s.chooseArticle();
        }
        if (l.isEditing())
            l.post();
    }

    // Every door of the screen, found in its widget tree: each box a percent or a number is typed
    // in for a button to use gets 50, each header box of a governed value 100, then every
    // button, every action and every function key is pressed in turn, a line of the article on
    // the document before each (the calculator answers 150 wherever it opens). The buttons and
    // keys that end the screen ("OK (F8)", "Annul (F10)", Esc) are left: the stored values are
    // read before the screen is left.
    QStringList doorsLeaks(EntryScreen &s, LineGrid side, const UserRights &rights, std::int64_t after)
    {
        Dataset &l = s.lines();
        const EntryHooks saved = s.hooks;
        s.hooks.pickArticle = [&s](const QString &) {
            return s.data().ARTICLES.locate(QStringLiteral("REFER"), Value(QStringLiteral("H1")));
        };
        s.hooks.calculator = [](const QString &) { return std::optional<QString>(QStringLiteral("150")); };
        s.hooks.freeUnits = [](const QString &, const QString &) { return std::optional<QString>(); };
        s.hooks.pickParty = [] { return false; };
        s.hooks.lastPrices = [](int, int, int) {};
        s.hooks.designation = [](gc::db::DataSource *) { return false; };
        s.hooks.password = [] { return std::optional<QString>(); };
        GoingOnPrompts going;
        makeLine(s);
        if (l.isEmpty())
            return {QStringLiteral("the scan made no line")};
        const QStringList governedHeader = UserRights::governedHeaderFields(side);
        const auto withLine = [&] {
            QApplication::processEvents();
            if (l.isEditing())
                gc::core::postLine(l);
            if (l.isEmpty())
                makeLine(s);
        };
        for (QLineEdit *e : s.findChildren<QLineEdit *>()) {
            if (!e->isVisible() || e->isReadOnly() || e == s.CODEBARRE || s.LignesGrid->isAncestorOf(e))
                continue;
            if (auto *box = qobject_cast<gc::ui::DBEdit *>(e)) {
                if (governedHeader.contains(box->link().fieldName())) {
                    writeInBox(s, box, QStringLiteral("100"), false);
                    withLine();
                }
                continue;
            }
            if (!qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
                e->setText(QStringLiteral("50"));
        }
        for (QSpinBox *spin : s.findChildren<QSpinBox *>())
            spin->setValue(50);
        int pressed = 0;
        for (QAbstractButton *b : s.findChildren<QAbstractButton *>()) {
            if (b == s.inserachbtn || b == s.annulachbtn || !b->isVisible() || !b->isEnabled())
                continue;
            // A button that only opens its menu: the menu's actions are triggered below.
            if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->menu())
                continue;
            if (auto *push = qobject_cast<QPushButton *>(b); push && push->menu())
                continue;
            withLine();
            b->click();
            ++pressed;
        }
        for (QAction *a : s.findChildren<QAction *>()) {
            if (!a->isEnabled())
                continue;
            withLine();
            a->trigger();
            ++pressed;
        }
        for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k) {
            if (k == Qt::Key_F8 || k == Qt::Key_F10)
                continue;
            withLine();
            QTest::keyClick(&s, Qt::Key(k));
            ++pressed;
        }
        withLine();
        QStringList leaks = storedLeaks(s, side, rights, after);
        if (pressed < 15)
            leaks << QStringLiteral("only %1 doors pressed").arg(pressed);
        s.hooks = saved;
        return leaks;
    }

    // Each entry screen the commands made whose values a right may lock, on a new document of its
    // kind (onNewDocument()): `drive` gives what went wrong there, given the last document number
    // before it. Every kind of document a right locks values of has its screen driven.
    void onEveryNewDocument(const std::function<QStringList(EntryScreen &, LineGrid, std::int64_t)> &drive)
    {
        QSet<int> kinds;
        for (EntryScreen *s : main().findChildren<EntryScreen *>()) {
            const auto side = gc::documents::rightsSideOf(s->traits().kind);
            if (!side)
                continue;
            SCOPED_TRACE(s->objectName().toStdString());
            const std::int64_t after = lastDocument(*s);
            QStringList leaks;
            onNewDocument(*s, [&] { leaks = drive(*s, *side, after); });
            EXPECT_EQ(leaks.join(QLatin1Char('\n')), QString());
            kinds.insert(int(s->traits().kind));
            prompts->take();
            prompts->clearUnexpected();
            modals->clear();
        }
        using K = gc::documents::EntryKind;
        EXPECT_EQ(kinds, (QSet<int> {int(K::Sale), int(K::Purchase), int(K::Annex), int(K::DeliveryNote),
                                     int(K::Counter), int(K::Order), int(K::Quote)}));
    }

    // Each governed value the user may not write, written straight into the document's line or
    // header as code behind any screen would (no cell, box or key in between) and posted: what is
    // stored then still holds the rules' values (storedLeaks()), the store refusing the others.
    QStringList straightWritesLeaks(EntryScreen &s, LineGrid side, const UserRights &rights, std::int64_t after)
    {
        Dataset &l = s.lines();
        const EntryHooks saved = s.hooks;
        s.hooks.pickArticle = [&s](const QString &) {
            return s.data().ARTICLES.locate(QStringLiteral("REFER"), Value(QStringLiteral("H1")));
        };
        if (l.isEmpty())
            makeLine(s);
        s.hooks = saved;
        if (l.isEmpty())
            return {QStringLiteral("the scan made no line")};
        const auto write = [](Dataset &ds, const QString &field) {
            gc::db::Field *f = ds.findField(field);
            if (!f)
                return;
            if (!ds.isEditing())
                ds.edit();
            // Off every rule: no listed price, no discount of the customer's card, cartons that
            // are not the quantity's.
            f->setAsString(QStringLiteral("7.77"));
            ds.post();
            if (ds.isEditing())
                ds.cancel();
        };
        for (const QString &f : rights.lockedLineFields(side))
            write(l, f);
        for (const QString &f : rights.lockedHeaderFields(side))
            write(s.header(), f);
        prompts->take();
        return storedLeaks(s, side, rights, after);
    }

    // The screens among `entries` and `articles` on which `lock` takes effect for the signed-in
    // user, who has it at 0: what it locks is hidden, disabled or read-only there, whatever the
    // screens note. Each lock of the table says here what it does; one that does not leaves
    // `unknown` set.
    static QStringList whereTheLockTakesEffect(gc::core::Lock lock, const UserRights &rights,
                                               const QList<EntryScreen *> &entries, const QList<Tart_find1 *> &articles,
                                               QString &unknown)
    {
        using gc::core::Lock;
        QStringList places;
        const auto onArticles = [&](const std::function<bool(Tart_find1 &)> &locked) {
            for (Tart_find1 *s : articles)
                if (locked(*s))
                    places << s->objectName();
            return places;
        };
        switch (lock) {
        case Lock::InitialStock: return onArticles([](Tart_find1 &s) { return !s.Panel_INI->isEnabled(); });
        case Lock::Costs:
            return onArticles([](Tart_find1 &s) {
                return s.Panel_INI->isHidden() && s.Panel_PMP->isHidden()
                       && std::all_of(std::begin(s.MARGE), std::end(s.MARGE),
                                      [](const gc::ui::DBEdit *m) { return m->isHidden(); });
            });
        case Lock::Movements: return onArticles([](Tart_find1 &s) { return !s.SMVM->isEnabled(); });
        case Lock::Packages:
        case Lock::Prices:
            // The values it governs on the screen's side: their grid columns and header boxes
            // read-only (their store refuses them too: NoDoorStoresAGovernedValue).
            for (EntryScreen *s : entries) {
                const auto side = gc::documents::rightsSideOf(s->traits().kind);
                if (!side)
                    continue;
                const std::vector<Lock> locks = UserRights::locksOf(*side);
                if (std::find(locks.begin(), locks.end(), lock) == locks.end())
                    continue;
                int seen = 0, open = 0;
                for (const QString &f : rights.lockedLineFields(*side)) {
                    const gc::ui::GridColumn *c = s->LignesGrid->columnByField(f);
                    if (!c)
                        continue;
                    ++seen;
                    open += !c->readOnly() || s->LignesGrid->canEditCell(c->index());
                }
                const QStringList header = rights.lockedHeaderFields(*side);
                for (gc::ui::DBEdit *box : s->findChildren<gc::ui::DBEdit *>()) {
                    if (!header.contains(box->link().fieldName()))
                        continue;
                    ++seen;
                    open += !box->isReadOnly();
                }
                if (seen > 0 && open == 0)
                    places << s->objectName();
            }
            return places;
        case Lock::None:
        case Lock::Count: break;
        }
        unknown = QStringLiteral("lock %1 has no effect known to the matrix: say here what it hides or refuses")
                      .arg(int(lock));
        return places;
    }

    static QString articleLockBroken(Tart_find1 &s, const UserRights &rights)
    {
        if (s.SMVM->isEnabled() && !rights.movementsEnabled())
            return QStringLiteral("SMVM enabled");
        if (s.Panel_INI->isEnabled() && !rights.initialStockEnabled())
            return QStringLiteral("Panel_INI enabled");
        if (!rights.costsVisible()) {
            for (QWidget *w : {s.Panel_INI, s.Panel_PMP})
                if (!w->isHidden())
                    return w->objectName() + QStringLiteral(" shown");
            for (gc::ui::DBEdit *m : s.MARGE)
                if (!m->isHidden())
                    return m->objectName() + QStringLiteral(" shown");
        }
        return {};
    }
};

TEST_P(RightsMatrix, NoPathLiftsTheLock)
{
    const QString locked = QString::fromStdString(GetParam());
    addUser(locked);
    // An article, so that the article screens have a card to edit.
    addArticleAndParty();
    startAndSignInAs(2, QStringLiteral("V1"));
    const UserRights rights = gc::core::loginState().Rights;
    ASSERT_NE(rights, UserRights::administrator()) << GetParam();
    runEveryCommand(kNotRun);

    // The screens that show a locked value: every entry screen and article screen there is.
    const QList<EntryScreen *> entries = main().findChildren<EntryScreen *>();
    const QList<Tart_find1 *> articles = main().findChildren<Tart_find1 *>();

    // On a screen the start-up or the commands made, the column's lock takes effect: what it
    // locks is hidden, disabled or read-only there (a lock a screen notes and does not apply,
    // or a lock row no screen reads, locks nothing).
    QString unknown;
    const QStringList effective = whereTheLockTakesEffect(lockOf(locked), rights, entries, articles, unknown);
    EXPECT_EQ(unknown, QString()) << GetParam();
    EXPECT_FALSE(effective.isEmpty()) << "no screen applies the lock of " << GetParam();
    QSet<int> sides;
    QSet<QString> names;
    for (EntryScreen *s : entries) {
        names.insert(s->objectName());
        if (const auto side = gc::documents::rightsSideOf(s->traits().kind))
            sides.insert(int(*side));
    }
    for (Tart_find1 *s : articles)
        names.insert(s->objectName());
    EXPECT_EQ(sides, (QSet<int> {int(LineGrid::Purchase), int(LineGrid::Sale), int(LineGrid::Counter)}));
    // Made by the commands, not by the start-up.
    EXPECT_TRUE(names.contains(QStringLiteral("DETA_TAB1")));
    EXPECT_TRUE(names.contains(QStringLiteral("Art_Tab1")));
    EXPECT_TRUE(names.contains(QStringLiteral("art_find1")));

    for (EntryScreen *s : entries) {
        const auto side = gc::documents::rightsSideOf(s->traits().kind);
        if (!side)
            continue;
        SCOPED_TRACE(s->objectName().toStdString());
        // Each state change starts from the lock lifted, as an earlier administrator left it.
        const auto lifted = [&] { gc::documents::applyEntryRights(s, *side, UserRights::administrator()); };
        const std::pair<const char *, std::function<void()>> paths[] = {
            {"as the sign-in left it", [] {}},
            {"activated again",
             [&] {
                 lifted();
                 s->setFormActive(false);
                 s->setFormActive(true);
                 s->setFormActive(false);
             }},
            {"shown again",
             [&] {
                 // A child window of the main window is shown again as its command shows it.
                 const QString name = s->objectName();
                 if (main().childWindows().find(name) == s) {
                     main().childWindows().hide(name);
                     lifted();
                     main().childWindows().showMaximized(name);
                     QCoreApplication::processEvents();
                     return;
                 }
                 lifted();
                 s->show();
                 QCoreApplication::processEvents();
                 s->hide();
             }},
        };
        for (const auto &[name, path] : paths) {
            path();
            EXPECT_EQ(entryLockBroken(*s, *side, rights), QString()) << name;
        }
        prompts->take();
        prompts->clearUnexpected();
    }

    for (Tart_find1 *s : articles) {
        SCOPED_TRACE(s->objectName().toStdString());
        const auto lifted = [&] { gc::masterdata::applyArticleRights(s, UserRights::administrator()); };
        const std::pair<const char *, std::function<void()>> paths[] = {
            {"as the sign-in left it", [] {}},
            {"activated again",
             [&] {
                 lifted();
                 s->setFormActive(false);
                 s->setFormActive(true);
             }},
            {"an edit begun and cancelled",
             [&] {
                 s->ModifBtnClick();
                 s->AnnulBtnClick();
             }},
            {"prices hidden and shown",
             [&] {
                 s->CacherPrix->setChecked(true);
                 s->CacherPrix->setChecked(false);
             }},
        };
        for (const auto &[name, path] : paths) {
            path();
            EXPECT_EQ(articleLockBroken(*s, rights), QString()) << name;
        }
        prompts->take();
        prompts->clearUnexpected();
    }
}

// Every entry screen the commands make, each on a new document of its kind with a line of the
// article: every value of the line and the header a right may lock written by every path the
// screen offers. The locked ones stay as they were, the others take what was written.
TEST_P(RightsMatrix, LinesTakeOnlyWhatTheRightsLet)
{
    addUser(QString::fromStdString(GetParam()));
    addArticleAndParty();
    startAndSignInAs(2, QStringLiteral("V1"));
    const UserRights rights = gc::core::loginState().Rights;
    runEveryCommand(kNotRun);

    onEveryNewDocument([&](EntryScreen &s, LineGrid side, std::int64_t) { return linesLeaks(s, side, rights); });
}

// Every entry screen the commands make, each on a new document of its kind with a line of the
// article, by a user without one right of the rights table: every button, action and function
// key of the screen and its panels, found in its widget tree, pressed in turn (a level without
// price, a raise or a reduction of the prices, the calculator, the boxes of the document's
// discounts...). What is stored then holds only the values the rules set wherever the right is
// missing, whatever the door.
TEST_P(RightsMatrix, NoDoorStoresAGovernedValue)
{
    const QString column = QString::fromStdString(GetParam());
    const gc::core::Lock lock = lockOf(column);
    bool governs = false;
    for (const LineGrid side : {LineGrid::Purchase, LineGrid::Sale, LineGrid::Counter}) {
        const std::vector<gc::core::Lock> locks = UserRights::locksOf(side);
        governs = governs || std::find(locks.begin(), locks.end(), lock) != locks.end();
    }
    if (!governs)
        GTEST_SKIP() << GetParam() << " governs no value of a document";
    addUser(column);
    addArticleAndParty();
    startAndSignInAs(2, QStringLiteral("V1"));
    const UserRights rights = gc::core::loginState().Rights;
    runEveryCommand(kNotRun);

    onEveryNewDocument([&](EntryScreen &s, LineGrid side, std::int64_t after) {
        return doorsLeaks(s, side, rights, after) + straightWritesLeaks(s, side, rights, after);
    });
}

// A quote turned into a sale through the quotes' list by a user without "Prix de vente": the
// sale's line has the article's listed price and no discount, not the quote's own price and
// discount; the sale's screen opens with the price locked.
class ConversionRights : public RightsMatrix { };

TEST_F(ConversionRights, QuoteTurnedIntoASaleWithoutThePriceRightKeepsListedPricesOnly)
{
    addUser(QStringLiteral("ETATCONS"));
    addArticleAndParty();
    {
        gc::db::Connection folder;
        gc::test::openDatabase(folder, inst.gestion());
        gc::test::exec(folder, QStringLiteral("INSERT INTO OTHERS (BON_ID, TP, AV, RG, OK, TIERE_ID, CAT_ID, USER_ID, "
                                              "REG_ID, BON_DATE) VALUES (900, 3, 1, 0, 1, %1, 1, 1, 1, CURRENT_DATE)")
                                   .arg(kParty));
        gc::test::exec(folder,
                       QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, "
                                      "TVA, TRIE) SELECT 900, 3, 1, 0, ART_ID, 2, 77, 10, 19, 1 FROM ARTICLES "
                                      "WHERE REFER='H1'"));
    }
    startAndSignInAs(2, QStringLiteral("V1"));
    const UserRights rights = gc::core::loginState().Rights;
    ASSERT_FALSE(rights.mayChange(EntryValue::Price, LineGrid::Sale));
    command("V4");
    auto *quotes = qobject_cast<gc::documents::TPROFS_TAB1 *>(screen("PROFS_TAB1"));
    ASSERT_NE(quotes, nullptr);
    gc::core::TData1 &d = *startup->Data1();
    if (!d.DEVIS.active())
        d.DEVIS.open();
    d.DEVIS.refresh();
    ASSERT_TRUE(d.DEVIS.locate(QStringLiteral("BON_ID"), Value(900)));
    // The sale as its screen shows it and as the program's connection reads it back, before the
    // screen is left (an abandoned sale goes).
    QString shown, stored, lock;
    modals->on(QStringLiteral("VENTES1"), [&](QWidget &w) {
        auto &sale = static_cast<EntryScreen &>(w);
        shown = valueOf(sale.lines(), QStringLiteral("PRIX")) + QLatin1Char('|')
                + valueOf(sale.lines(), QStringLiteral("RMS"));
        gc::db::Statement read(d.FBConnection1);
        read.setSql(QStringLiteral("SELECT LIST(PRIX || '|' || COALESCE(RMS, 0)) FROM BONS_LIG WHERE BON_ID=:ID"));
        read.setParam(QStringLiteral("ID"), sale.header().fieldByName(QStringLiteral("BON_ID")).value());
        stored = read.scalar().toString();
        lock = entryLockBroken(sale, LineGrid::Sale, rights);
        sale.setModalResult(gc::ui::ModalResult::Cancel);
    });
    EXPECT_GT(quotes->ProformaToSaleClick(), 0) << prompts->take().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown, QStringLiteral("100|0"));
    EXPECT_EQ(stored, QStringLiteral("100.00|0.00"));
    EXPECT_EQ(lock, QString());
}

INSTANTIATE_TEST_SUITE_P(EveryLock, RightsMatrix, ::testing::ValuesIn(lockColumns()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace gc::walk
