// A sale and a counter ticket typed as a shopkeeper types them: real key presses and mouse
// clicks through an X server, not events handed to the widgets. The test runs its own X server
// (Xvfb) with no window manager, and xdotool presses the keys; the program runs on Qt's xcb
// platform as it does on a shop's computer.
//
// The sale: Alt+V, F1 in the sales list, Enter on the document type, the customer found by
// typing its name in the party list, two barcodes scanned, a quantity typed over a line's
// quantity cell, F8; the invoice printed to a PDF file from the print dialog. The ticket: Alt+D,
// F1, three scans, F5. The stored figures and the invoice's text are checked.
//
// The counter with "Auto F1": the calculator (F2) typed over twice, F5, the next customer's scan,
// F5 again, and the counter's window closed by its frame.
//
// A quote typed by a salesperson without the price right, then made into a sale: the sale keeps
// the listed prices and no typed discount.

#include "tests/e2e/walks/walkfixture.h"

#include "core/codes.h"
#include "core/data.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "platform/os/capslock.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace gc::walk {
namespace {

using gc::core::Data1;

const QString kCustomer = QStringLiteral("EPICERIE BETA");
const QString kOtherCustomer = QStringLiteral("EPICERIE ALPHA");
// What is typed in the party list: enough of the name to tell the two grocers apart. The
// sign-in leaves Caps Lock on, so that what is typed comes out in capitals.
const QString kCustomerTyped = QStringLiteral("epicerie b");
const QString kOilCode = QStringLiteral("6130000000017");
const QString kSugarCode = QStringLiteral("6130000000024");

// Qt's word when the program asks for a modal window that is already open (the window's own
// loop still runs): the program meant to open it a second time.
QStringList &reopenedModals()
{
    static QStringList said;
    return said;
}
QtMessageHandler previousMessages = nullptr;
void noteMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("Recursive call detected")))
        reopenedModals() << text;
    if (previousMessages)
        previousMessages(type, context, text);
}

// ---- The X server ----

// An Xvfb server on the first free display of :91 to :120, local connections only.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool start()
    {
        for (int n = 91; n <= 120; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            if (startOn(n))
                return true;
        }
        return false;
    }
    QByteArray name() const { return name_; }
    void stop()
    {
        if (pid_ > 0)
            end(pid_);
        pid_ = -1;
    }

private:
    // Xvfb writes its display number on the -displayfd descriptor once it takes clients, and
    // closes it without a word when it cannot start (another server took the display).
    bool startOn(int n)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        const std::string display = ":" + std::to_string(n);
        const std::string fd = std::to_string(ready[1]);
        const pid_t pid = fork();
        if (pid < 0) {
            close(ready[0]);
            close(ready[1]);
            return false;
        }
        if (pid == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "1280x1024x24", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        QByteArray said;
        const QDeadlineTimer deadline(20000);
        while (!said.contains('\n') && !deadline.hasExpired()) {
            pollfd p {ready[0], POLLIN, 0};
            if (poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
                break;
            char buf[32];
            const ssize_t got = read(ready[0], buf, sizeof buf);
            if (got <= 0)
                break;
            said.append(buf, int(got));
        }
        close(ready[0]);
        if (said.trimmed() != QByteArray::number(n)) {
            end(pid);
            return false;
        }
        pid_ = pid;
        name_ = QByteArray(display.c_str());
        return true;
    }
    static void end(pid_t pid)
    {
        kill(pid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    pid_t pid_ = -1;
    QByteArray name_;
};

QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("<nothing>");
    QString out = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    if (const QWidget *win = w->window(); win != w)
        out += QStringLiteral(" in ") + win->objectName();
    return out;
}

class RealKeys : public WalkTest {
protected:
    static void SetUpTestSuite()
    {
        if (!hasTool("Xvfb") || !hasTool("xdotool")) {
            skipReason() = "Xvfb or xdotool is not installed";
            return;
        }
        if (QCoreApplication::instance()) {
            skipReason() = "Qt already started on another display";
            return;
        }
        display() = std::make_unique<VirtualDisplay>();
        if (!display()->start()) {
            display().reset();
            skipReason() = "no X server could be started on :91 to :120";
            return;
        }
        qputenv("DISPLAY", display()->name());
        qputenv("QT_QPA_PLATFORM", "xcb");
        // The server goes last, once the program's own connections are closed (the Caps Lock
        // control keeps one until the process ends): a connection whose server went away ends
        // the process in error.
        std::atexit([] { display().reset(); });
    }
    static std::unique_ptr<VirtualDisplay> &display()
    {
        static std::unique_ptr<VirtualDisplay> d;
        return d;
    }
    static std::string &skipReason()
    {
        static std::string why;
        return why;
    }

    void SetUp() override
    {
        if (!display())
            GTEST_SKIP() << skipReason();
        WalkTest::SetUp();
        reopenedModals().clear();
        previousMessages = qInstallMessageHandler(noteMessage);
    }
    void TearDown() override
    {
        WalkTest::TearDown();
        if (display())
            qInstallMessageHandler(previousMessages);
    }

    // ---- The folder ----

    void exec(const QString &sql) const
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, inst.gestion());
        gc::test::exec(c, sql);
    }
    // Two grocers whose names start alike, oil (19 % VAT) and sugar (no VAT) with barcodes and
    // 50 of each in stock, written before the program starts.
    void masterData()
    {
        for (const QString &name : {kOtherCustomer, kCustomer})
            exec(
                QStringLiteral(
                    "INSERT INTO TIERS (TR, SOCIETE, ADRESSE, CAT_ID, T_CREANCE, T_DETTE) VALUES (2, '%1', 'Alger', 1, 0, 0)")
                    .arg(name));
        exec(QStringLiteral(
                 "INSERT INTO ARTICLES (DESIGN, REFER, BARRES, PRIX0, PRIX1, PRIX2, PRIX3, PRIX4, TVA, STOCK_INV) "
                 "VALUES ('HUILE TABLE 5L', 'HT5', '%1', 400, 500, 550, 550, 550, 19, 50)")
                 .arg(kOilCode));
        exec(QStringLiteral(
                 "INSERT INTO ARTICLES (DESIGN, REFER, BARRES, PRIX0, PRIX1, PRIX2, PRIX3, PRIX4, TVA, STOCK_INV) "
                 "VALUES ('SUCRE 1KG', 'SC1', '%1', 60, 80, 90, 90, 90, 0, 50)")
                 .arg(kSugarCode));
        customer = folderQuery(QStringLiteral("SELECT TIERE_ID FROM TIERS WHERE SOCIETE='%1'").arg(kCustomer));
        oil = folderQuery(QStringLiteral("SELECT ART_ID FROM ARTICLES WHERE REFER='HT5'"));
        sugar = folderQuery(QStringLiteral("SELECT ART_ID FROM ARTICLES WHERE REFER='SC1'"));
        // The opening stock counted into the stock, as the program's own update does.
        for (const QString &article : {oil, sugar})
            exec(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK(%1)").arg(article));
        ASSERT_FALSE(customer.isEmpty());
        ASSERT_EQ(stocks(), QStringLiteral("50.00,50.00"));
    }
    QString stocks() const
    {
        return folderQuery(QStringLiteral("SELECT LIST(STOCK, ',') FROM (SELECT STOCK FROM ARTICLES ORDER BY ART_ID)"));
    }
    QString linesOf(const QString &bon) const
    {
        return folderQuery(QStringLiteral("SELECT LIST(ART_ID || 'x' || QUANTITE || '@' || PRIX, ',') FROM "
                                          "(SELECT * FROM BONS_LIG WHERE BON_ID=%1 ORDER BY TRIE, LIG_ID)")
                               .arg(bon));
    }

    // ---- The user's hands ----

    // Runs the event loop until `done` holds; false when it does not within `ms`.
    static bool waitFor(const std::function<bool()> &done, int ms = 20000)
    {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }
    // xdotool on the test's display. The program's event loop runs meanwhile: a key that opens
    // a modal window runs that window's loop, and the act awaiting the window, from here.
    void xdo(const QStringList &args)
    {
        if (qEnvironmentVariableIsSet("GC_WALK_TRACE"))
            qInfo("xdotool %s", qPrintable(args.join(QLatin1Char(' '))));
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        const bool ended = waitFor([&p] { return p.state() == QProcess::NotRunning; }, 30000);
        EXPECT_TRUE(ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            << "xdotool " << args.join(QLatin1Char(' ')).toStdString() << ": "
            << p.readAllStandardError().toStdString();
    }
    void press(const char *keys) { xdo({QStringLiteral("key"), QString::fromLatin1(keys)}); }
    void type(const QString &text)
    {
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    // The pointer moved onto `at` of `w` (its centre by default), and the left button clicked.
    void clickOn(QWidget *w, std::optional<QPoint> at = std::nullopt)
    {
        const QPoint g = w->mapToGlobal(at.value_or(w->rect().center())) * w->devicePixelRatioF();
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    }
    // There is no window manager: the test gives the window the keyboard, as a click on its
    // title bar would.
    void activate(QWidget *w)
    {
        QWidget *window = w->window();
        if (QApplication::activeWindow() == window)
            return;
        window->raise();
        window->activateWindow();
        EXPECT_TRUE(waitFor([window] { return QApplication::activeWindow() == window; }))
            << describe(window).toStdString()
            << " never became active; active: " << describe(QApplication::activeWindow()).toStdString();
    }
    // The barcode box of a new sale, once the sale has its customer and the keys go to the box;
    // null (the failure said) when either does not come.
    QLineEdit *saleBarcodeBox(QWidget &entry)
    {
        const gc::db::Field &party = Data1().VENTES.fieldByName(QStringLiteral("TIERE_ID"));
        if (!waitFor([&] { return party.asString() == customer; }, 40000)) {
            ADD_FAILURE() << "customer " << party.asString().toStdString();
            return nullptr;
        }
        auto *code = in<QLineEdit>(&entry, "CODEBARRE");
        clickOn(code);
        return focusOn(code, "barcode box") ? code : nullptr;
    }
    // Waits until the keys go to `w`; says where they go otherwise.
    bool focusOn(QWidget *w, const char *step)
    {
        if (waitFor([w] { return QApplication::focusWidget() == w; }))
            return true;
        ADD_FAILURE() << step << ": the keys go to " << describe(QApplication::focusWidget()).toStdString()
                      << ", not to " << describe(w).toStdString();
        return false;
    }

    // A barcode scanned into the counter's box: the digits, then Enter as a scanner sends it.
    void scanAtCounter(QLineEdit *box, const QString &code)
    {
        type(code);
        EXPECT_TRUE(waitFor([&] { return box->text() == code; })) << box->text().toStdString();
        press("Return");
        EXPECT_TRUE(waitFor([&] { return box->text().isEmpty() && !Data1().DETA_LIG.isEditing(); }))
            << code.toStdString();
    }
    // The counter's ticket being typed, by its id.
    // The counter opened from the main window with Alt+D, the keys in it; null when it fails.
    QWidget *openCounter()
    {
        activate(&main());
        press("alt+d");
        QWidget *counter = screen("DETA_TAB1");
        if (!counter)
            return nullptr;
        const bool keysThere =
            waitFor([counter] { return counter->isVisible() && counter->isAncestorOf(QApplication::focusWidget()); });
        EXPECT_TRUE(keysThere) << "keys go to " << describe(QApplication::focusWidget()).toStdString();
        return keysThere ? counter : nullptr;
    }
    static QString currentTicket()
    {
        return QString::number(Data1().DETAILS.fieldByName(QStringLiteral("BON_ID")).asInteger());
    }
    // `scanned` typed into a sale's barcode box and Enter, as a scanner sends it: true once the
    // box is empty again and the sale has `linesAfter` lines.
    bool scannedIntoSale(QLineEdit *code, gc::db::Dataset &lines, const QString &scanned, int linesAfter)
    {
        type(scanned);
        EXPECT_TRUE(waitFor([&] { return code->text() == scanned; })) << code->text().toStdString();
        press("Return");
        return waitFor([&] { return lines.recordCount() == linesAfter && code->text().isEmpty(); });
    }
    // When the party picker comes: the grocer typed in its list, and Enter.
    void customerTypedInThePicker()
    {
        modals->on(QStringLiteral("TIERS_FIND1"), [this](QWidget &find) {
            QPointer<QWidget> picker = &find;
            if (!focusOn(find.findChild<gc::ui::DataGrid *>(QStringLiteral("DBGrid1"))->view(), "party list"))
                return;
            type(kCustomerTyped);
            EXPECT_TRUE(
                waitFor([] { return Data1().TIERS.fieldByName(QStringLiteral("SOCIETE")).asString() == kCustomer; }));
            press("Return");
            EXPECT_TRUE(waitFor([picker] { return !picker || !picker->isVisible(); }));
        });
    }
    // The counter with "Auto F1" on, signed in and on a new ticket whose barcode box has the keys.
    struct AutoF1Counter {
        QWidget *window = nullptr;
        QLineEdit *box = nullptr;
        QAbstractButton *newTicket = nullptr;
        QString first; // the ticket it opened on
    };
    void openAutoF1Counter(AutoF1Counter &c, const QString &settings = QStringLiteral("AUTO_F1='Oui'"))
    {
        ASSERT_NO_FATAL_FAILURE(masterData());
        exec(QStringLiteral("UPDATE SOCIETE SET ") + settings);
        startAndSignIn();
        checkQuiet("sign-in");
        c.window = openCounter();
        ASSERT_TRUE(c.window);
        press("F1");
        c.box = in<QLineEdit>(c.window, "CodeBarre");
        c.newTicket = in<QAbstractButton>(c.window, "NouvBtn");
        ASSERT_TRUE(focusOn(c.box, "counter barcode box"));
        c.first = currentTicket();
    }
    // The keys that open the calculator, `typed` on its keypad and Enter. The display is
    // checked to show exactly what was typed before Enter: the number it opened with went.
    void calculatorTyped(const char *opening, const QString &typed)
    {
        modals->on(QStringLiteral("Calc1"), [this, typed](QWidget &calc) {
            QPointer<QWidget> window = &calc;
            auto *display = calc.findChild<QLineEdit *>(QStringLiteral("DC"));
            if (!focusOn(display, "calculator display"))
                return;
            type(typed);
            EXPECT_TRUE(waitFor([&] { return display->text() == typed; }, 3000))
                << "typed " << typed.toStdString() << ", shown " << display->text().toStdString();
            press("Return");
            EXPECT_TRUE(waitFor([window] { return !window || !window->isVisible(); }));
        });
        press(opening);
        EXPECT_TRUE(waitFor([this] { return modals->pending().isEmpty() && !QApplication::activeModalWidget(); }))
            << "never came: " << modals->pending().join(QLatin1Char(' ')).toStdString();
        // A window manager gives the keyboard back to the main window as the keypad closes;
        // there is none here.
        activate(&main());
    }
    // The child window holding `screen` closed as the user closes it: the close control of its
    // frame, which a maximised child has at the right of the menu bar.
    void closeChildWindow(QWidget *screen)
    {
        QMdiSubWindow *frame = nullptr;
        for (QWidget *w = screen; w && !frame; w = w->parentWidget())
            frame = qobject_cast<QMdiSubWindow *>(w);
        ASSERT_TRUE(frame);
        QWidget *controls = main().menuBar()->cornerWidget(Qt::TopRightCorner);
        if (frame->isMaximized() && controls && controls->isVisible()) {
            QStyleOptionComplex opt;
            opt.initFrom(controls);
            opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
            clickOn(controls, controls->style()
                                  ->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiCloseButton, controls)
                                  .center());
        } else {
            QStyleOptionTitleBar opt;
            opt.initFrom(frame);
            opt.titleBarFlags = frame->windowFlags();
            opt.titleBarState = frame->windowState();
            opt.subControls = QStyle::SC_All;
            opt.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame));
            clickOn(frame, frame->style()
                               ->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, frame)
                               .center());
        }
        EXPECT_TRUE(waitFor([frame] { return !frame->isVisible(); })) << "the counter's window is still open";
    }
    // Unconfirmed counter tickets of this workstation without a line.
    QString emptyOpenTickets() const
    {
        return folderQuery(QStringLiteral("SELECT COUNT(*) FROM BONS B WHERE B.TP=3 AND B.OK=0 AND B.PC_NAME='%1' "
                                          "AND NOT EXISTS (SELECT 1 FROM BONS_LIG L WHERE L.BON_ID=B.BON_ID)")
                               .arg(Data1().pcName()));
    }

    QString customer, oil, sugar;
};

TEST_F(RealKeys, SaleAndCounterTicketTypedOnTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(masterData());
    startAndSignIn();
    checkQuiet("sign-in");
    EXPECT_TRUE(gc::os::CapsLock::current().isOn());
    activate(&main());

    // ---- The sales list (Alt+V) and a new invoice (F1) ----
    press("alt+v");
    QWidget *sales = screen("VEN_TAB1");
    ASSERT_TRUE(sales);
    ASSERT_TRUE(waitFor([sales] { return sales->isVisible() && sales->isAncestorOf(QApplication::focusWidget()); }))
        << "keys go to " << describe(QApplication::focusWidget()).toStdString();

    modals->on(QStringLiteral("NumF1"), [this](QWidget &d) {
        // "Facture" is chosen and OK has the focus once the window is active: Enter.
        QPointer<QWidget> kind = &d;
        if (!focusOn(d.findChild<QAbstractButton *>(QStringLiteral("ToolButton1")), "document type"))
            return;
        EXPECT_TRUE(d.findChild<QRadioButton *>(QStringLiteral("Facture"))->isChecked());
        press("Return");
        EXPECT_TRUE(waitFor([kind] { return !kind || !kind->isVisible(); }));
    });
    modals->on(QStringLiteral("TIERS_FIND1"), [this](QWidget &find) {
        // The list has the keys; what is typed goes to its search, which finds the grocer.
        QPointer<QWidget> picker = &find;
        auto *list = find.findChild<gc::ui::DataGrid *>(QStringLiteral("DBGrid1"));
        auto *search = find.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        if (!focusOn(list->view(), "party list"))
            return;
        type(kCustomerTyped);
        EXPECT_TRUE(waitFor([search] { return search->text() == kCustomerTyped.toUpper(); }))
            << search->text().toStdString();
        EXPECT_EQ(Data1().TIERS.fieldByName(QStringLiteral("SOCIETE")).asString(), kCustomer);
        press("Return");
        EXPECT_TRUE(waitFor([picker] { return !picker || !picker->isVisible(); }));
    });
    modals->on(QStringLiteral("VENTES1"), [this](QWidget &entry) {
        QPointer<QWidget> window = &entry;
        gc::db::Dataset &lines = Data1().VEN_LIG;
        // The new sale asks for its customer as it comes up; then two barcodes scanned into the
        // barcode box, each followed by Enter as a scanner sends it.
        QLineEdit *code = saleBarcodeBox(entry);
        if (!code)
            return;
        for (const QString &scanned : {kOilCode, kSugarCode})
            EXPECT_TRUE(scannedIntoSale(code, lines, scanned, lines.recordCount() + 1))
                << scanned.toStdString() << ": " << lines.recordCount() << " lines";

        // Twelve bottles: the quantity cell of the oil's line clicked and typed over.
        auto *grid = in<gc::ui::DataGrid>(&entry, "LignesGrid");
        QTableView *view = grid->view();
        const QModelIndex cell = view->model()->index(0, grid->columnByField(QStringLiteral("QUANTITE"))->index());
        clickOn(view->viewport(), view->visualRect(cell).center());
        ASSERT_TRUE(waitFor([&] { return view->currentIndex() == cell && QApplication::focusWidget() == view; }))
            << "current " << view->currentIndex().row() << "," << view->currentIndex().column() << "; keys go to "
            << describe(QApplication::focusWidget()).toStdString();
        type(QStringLiteral("12"));
        EXPECT_TRUE(waitFor([&] {
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            return editor && view->isAncestorOf(editor) && editor->text() == QLatin1String("12");
        })) << describe(QApplication::focusWidget()).toStdString();
        press("Return");
        const auto oilQuantity = [&] {
            const gc::db::Field &art = lines.fieldByName(QStringLiteral("ART_ID"));
            const gc::db::Field &qty = lines.fieldByName(QStringLiteral("QUANTITE"));
            for (int r = 0; r < lines.recordCount(); ++r)
                if (lines.valueAt(r, art).toString() == oil)
                    return lines.valueAt(r, qty).toString();
            return QString();
        };
        EXPECT_TRUE(waitFor([&] { return oilQuantity() == QLatin1String("12") && !lines.isEditing(); }))
            << "oil quantity " << oilQuantity().toStdString();

        // F8: the sale is confirmed and the window closes.
        press("F8");
        EXPECT_TRUE(waitFor([window] { return !window || !window->isVisible(); }));
    });
    press("F1");
    ASSERT_TRUE(waitFor([this] { return modals->pending().isEmpty() && !QApplication::activeModalWidget(); }, 60000))
        << "never came: " << modals->pending().join(QLatin1Char(' ')).toStdString();
    checkQuiet("sale");
    // The party list opened once, though the sale came active again as the list closed.
    EXPECT_TRUE(reopenedModals().isEmpty()) << reopenedModals().join(QLatin1Char('|')).toStdString();

    const QString sale = folderQuery(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=2"));
    ASSERT_FALSE(sale.isEmpty());
    EXPECT_EQ(
        folderQuery(QStringLiteral("SELECT OK || ';' || BON_NUM || ';' || TIERE_ID FROM BONS WHERE BON_ID=") + sale),
        QStringLiteral("1;1;") + customer);
    EXPECT_EQ(linesOf(sale), QStringLiteral("%1x12.00@500.00,%2x1.00@80.00").arg(oil, sugar));
    // 12 x 500 at 19 % and 1 x 80 without VAT.
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT MONT_HT_BRUT || ';' || MONT_TVA FROM BONS WHERE BON_ID=") + sale),
              QStringLiteral("6080.00;1140.00"));
    EXPECT_EQ(folderQuery(QStringLiteral(
                              "SELECT COALESCE(T_CREANCE, 0) || '/' || COALESCE(T_DETTE, 0) FROM TIERS WHERE TIERE_ID=")
                          + customer),
              QStringLiteral("7220.00/0.00"));
    EXPECT_EQ(stocks(), QStringLiteral("38.00,49.00"));

    // ---- The invoice: F7 in the sales list, "Facture", "PDF" ----
    activate(sales);
    ASSERT_TRUE(waitFor([sales] { return sales->isAncestorOf(QApplication::focusWidget()); }))
        << "keys go to " << describe(QApplication::focusWidget()).toStdString();
    press("F7");
    QWidget *print = startup->screen(QStringLiteral("PrnDlg21"));
    ASSERT_TRUE(print);
    ASSERT_TRUE(waitFor([print] { return print->isVisible(); }));
    auto *invoiceKind = in<QRadioButton>(print, "RadioButton1");
    // On its round mark: the rest of the line is the button's only as far as its caption goes.
    clickOn(invoiceKind, QPoint(invoiceKind->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) / 2 + 1,
                                invoiceKind->height() / 2));
    ASSERT_TRUE(waitFor([invoiceKind] { return invoiceKind->isChecked(); }));
    const QDir docs(QDir(inst.root()).filePath(QStringLiteral("DOCS")));
    const auto pdfs = [&docs] { return docs.entryList({QStringLiteral("1_*.PDF")}, QDir::Files); };
    clickOn(in<QAbstractButton>(print, "BitBtn5"));
    // The dialog steps aside while the file is written and comes back after.
    ASSERT_TRUE(waitFor([&] { return pdfs().size() == 1 && print->isVisible(); }, 60000))
        << docs.entryList().join(QLatin1Char(' ')).toStdString();
    checkQuiet("invoice");
    const QString invoice = pdfText(docs.filePath(pdfs().at(0))).simplified();
    const QString year = QString::number(QDate::currentDate().year());
    const QString expectedLines[] = {
        QStringLiteral("FACTURE"), QStringLiteral("N° 0001/") + year, kCustomer,
        // n°, designation, VAT, quantity, unit, unit price, amount
        QStringLiteral("1 HUILE TABLE 5L 19 12.00 U 500.00 6,000.00"),
        QStringLiteral("2 SUCRE 1KG 0 1.00 U 80.00 80.00"), QStringLiteral("Montant H.T Brut : 6,080.00"),
        QStringLiteral("Montant T.V.A 1,140.00"), QStringLiteral("Montant T.T.C 7,220.00"),
        QStringLiteral("Sept Mille Deux Cent Vingt DA et Zéro Cts"), QStringLiteral("NET à payer : 7,220.00")};
    for (const QString &expected : expectedLines)
        EXPECT_TRUE(invoice.contains(expected)) << expected.toStdString() << "\n" << invoice.toStdString();
    auto *closeButton = in<QAbstractButton>(print, "BitBtn6");
    clickOn(closeButton);
    EXPECT_TRUE(waitFor([print] { return !print->isVisible(); }));

    // ---- A counter ticket: Alt+D, F1, three scans, F5 ----
    QWidget *counter = openCounter();
    ASSERT_TRUE(counter);
    press("F1");
    auto *box = in<QLineEdit>(counter, "CodeBarre");
    ASSERT_TRUE(focusOn(box, "counter barcode box"));
    for (const QString &scanned : {kOilCode, kOilCode, kSugarCode})
        scanAtCounter(box, scanned);
    const QString ticket = currentTicket();
    press("F5");
    auto *newTicket = in<QAbstractButton>(counter, "NouvBtn");
    EXPECT_TRUE(waitFor([newTicket] { return newTicket->isEnabled(); }));
    checkQuiet("counter ticket");
    // The counter sells at the retail level (Prix de Détails) to the counter customer.
    EXPECT_EQ(
        folderQuery(QStringLiteral("SELECT OK || ';' || BON_NUM || ';' || TIERE_ID FROM BONS WHERE BON_ID=") + ticket),
        QStringLiteral("1;1;0"));
    EXPECT_EQ(linesOf(ticket), QStringLiteral("%1x2.00@550.00,%2x1.00@90.00").arg(oil, sugar));
    EXPECT_EQ(stocks(), QStringLiteral("36.00,48.00"));
}

// "Auto F1" on at the counter, and the calculator, with real keys. The calculator (F2) opens on
// the line's quantity: the first key typed replaces it, each time it opens. F5 confirms the
// ticket and opens the next one by itself; the next customer's scan goes on the new ticket, the
// confirmed one keeps its line. The empty ticket the last F5 opened does not outlive the
// counter's window.
TEST_F(RealKeys, CounterWithAutoF1AndTheCalculatorTypedOnTheKeyboard)
{
    AutoF1Counter c;
    ASSERT_NO_FATAL_FAILURE(openAutoF1Counter(c));
    QLineEdit *box = c.box;
    QAbstractButton *newTicket = c.newTicket;
    const QString first = c.first;

    // The oil scanned (1), then 3 on the calculator: 3, not 13. Scanned again (4), then 8: 8.
    scanAtCounter(box, kOilCode);
    calculatorTyped("F2", QStringLiteral("3"));
    ASSERT_TRUE(focusOn(box, "barcode box after the calculator"));
    EXPECT_EQ(linesOf(first), QStringLiteral("%1x3.00@550.00").arg(oil));
    scanAtCounter(box, kOilCode);
    EXPECT_EQ(linesOf(first), QStringLiteral("%1x4.00@550.00").arg(oil));
    calculatorTyped("F2", QStringLiteral("8"));
    ASSERT_TRUE(focusOn(box, "barcode box after the calculator"));
    EXPECT_EQ(linesOf(first), QStringLiteral("%1x8.00@550.00").arg(oil));

    // F5: the ticket confirmed, the next one open and the barcode box waiting for its scans.
    press("F5");
    ASSERT_TRUE(waitFor([&] { return currentTicket() != first && !newTicket->isEnabled(); }))
        << "current ticket " << currentTicket().toStdString();
    const QString next = currentTicket();
    ASSERT_TRUE(focusOn(box, "barcode box of the next ticket"));
    scanAtCounter(box, kSugarCode);
    checkQuiet("two customers");
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK || ';' || BON_NUM FROM BONS WHERE BON_ID=") + first),
              QStringLiteral("1;1"));
    EXPECT_EQ(linesOf(first), QStringLiteral("%1x8.00@550.00").arg(oil));
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK FROM BONS WHERE BON_ID=") + next), QStringLiteral("0"));
    EXPECT_EQ(linesOf(next), QStringLiteral("%1x1.00@90.00").arg(sugar));

    // The second customer's ticket confirmed; the third one it opens stays empty.
    press("F5");
    ASSERT_TRUE(waitFor([&] { return currentTicket() != next && !newTicket->isEnabled(); }))
        << "current ticket " << currentTicket().toStdString();
    checkQuiet("second ticket");
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK || ';' || BON_NUM FROM BONS WHERE BON_ID=") + next),
              QStringLiteral("1;2"));
    EXPECT_EQ(linesOf(next), QStringLiteral("%1x1.00@90.00").arg(sugar));
    EXPECT_EQ(emptyOpenTickets(), QStringLiteral("1"));

    // The frame's close only hides the window: the empty ticket goes with it, and the counter
    // is back on its list for when it opens again.
    closeChildWindow(c.window);
    checkQuiet("counter closed");
    EXPECT_TRUE(newTicket->isEnabled());
    EXPECT_EQ(emptyOpenTickets(), QStringLiteral("0"));
    EXPECT_EQ(folderQuery(
                  QStringLiteral("SELECT LIST(BON_ID, ',') FROM (SELECT BON_ID FROM BONS WHERE TP=3 ORDER BY BON_ID)")),
              first + QLatin1Char(',') + next);
    EXPECT_EQ(stocks(), QStringLiteral("42.00,49.00"));
}

// "Auto F1" on: the next customer buys the very article of the paid ticket's line. The scan
// starts a line on the new ticket; the paid ticket keeps its quantity.
TEST_F(RealKeys, CounterWithAutoF1NextCustomerScansTheSameArticle)
{
    AutoF1Counter c;
    ASSERT_NO_FATAL_FAILURE(openAutoF1Counter(c));
    QLineEdit *box = c.box;
    QAbstractButton *newTicket = c.newTicket;
    const QString first = c.first;
    // The oil scanned, then 3 on the calculator (F2).
    scanAtCounter(box, kOilCode);
    calculatorTyped("F2", QStringLiteral("3"));
    ASSERT_TRUE(focusOn(box, "barcode box after the calculator"));
    press("F5");
    ASSERT_TRUE(waitFor([&] { return currentTicket() != first && !newTicket->isEnabled(); }))
        << "current ticket " << currentTicket().toStdString();
    const QString next = currentTicket();
    ASSERT_TRUE(focusOn(box, "barcode box of the next ticket"));
    scanAtCounter(box, kOilCode);
    checkQuiet("the same article for the next customer");
    EXPECT_EQ(currentTicket(), next);
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK || ';' || BON_NUM FROM BONS WHERE BON_ID=") + first),
              QStringLiteral("1;1"));
    EXPECT_EQ(linesOf(first), QStringLiteral("%1x3.00@550.00").arg(oil));
    EXPECT_EQ(linesOf(next), QStringLiteral("%1x1.00@550.00").arg(oil));
    press("F5");
    ASSERT_TRUE(waitFor([&] { return currentTicket() != next && !newTicket->isEnabled(); }));
    checkQuiet("second ticket");
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK || ';' || BON_NUM FROM BONS WHERE BON_ID=") + next),
              QStringLiteral("1;2"));
    EXPECT_EQ(linesOf(next), QStringLiteral("%1x1.00@550.00").arg(oil));
    EXPECT_EQ(stocks(), QStringLiteral("46.00,50.00"));
}

// "Auto F1" with the company's ART_2 on as well, in both entry modes' settings: the paid ticket
// never takes the next customer's scan of its own article, and its stock stays as paid.
TEST_F(RealKeys, CounterWithAutoF1AndArt2NextCustomerScansTheSameArticle)
{
    AutoF1Counter c;
    ASSERT_NO_FATAL_FAILURE(openAutoF1Counter(c, QStringLiteral("AUTO_F1='Oui', ART_2='Oui', NCP=1")));
    QLineEdit *box = c.box;
    QAbstractButton *newTicket = c.newTicket;
    const QString first = c.first;
    scanAtCounter(box, kOilCode);
    calculatorTyped("F2", QStringLiteral("3"));
    ASSERT_TRUE(focusOn(box, "barcode box after the calculator"));
    press("F5");
    ASSERT_TRUE(waitFor([&] { return currentTicket() != first && !newTicket->isEnabled(); }))
        << "current ticket " << currentTicket().toStdString();
    const QString next = currentTicket();
    ASSERT_TRUE(focusOn(box, "barcode box of the next ticket"));
    scanAtCounter(box, kOilCode);
    scanAtCounter(box, kOilCode);
    checkQuiet("the same article twice for the next customer");
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK FROM BONS WHERE BON_ID=") + first), QStringLiteral("1"));
    EXPECT_EQ(linesOf(first), QStringLiteral("%1x3.00@550.00").arg(oil));
    EXPECT_EQ(linesOf(next), QStringLiteral("%1x2.00@550.00").arg(oil));
    EXPECT_EQ(stocks(), QStringLiteral("45.00,50.00"));
}

// A credit note typed on the keyboard: the arrow key chooses "AVOIR" in the document-type
// dialog and Enter takes it; after F9 (the quantity on the calculator) the barcode box has the
// keys, so that the next article is scanned at once.
TEST_F(RealKeys, CreditNoteChosenByArrowAndScannedAfterF9)
{
    ASSERT_NO_FATAL_FAILURE(masterData());
    startAndSignIn();
    checkQuiet("sign-in");
    activate(&main());
    press("alt+v");
    QWidget *sales = screen("VEN_TAB1");
    ASSERT_TRUE(sales);
    ASSERT_TRUE(waitFor([sales] { return sales->isVisible() && sales->isAncestorOf(QApplication::focusWidget()); }))
        << "keys go to " << describe(QApplication::focusWidget()).toStdString();

    modals->on(QStringLiteral("NumF1"), [this](QWidget &d) {
        QPointer<QWidget> kind = &d;
        if (!focusOn(d.findChild<QAbstractButton *>(QStringLiteral("ToolButton1")), "document type"))
            return;
        press("Down");
        auto *avoir = d.findChild<QRadioButton *>(QStringLiteral("Avoir"));
        EXPECT_TRUE(waitFor([avoir] { return avoir->isChecked(); }, 3000))
            << "keys go to " << describe(QApplication::focusWidget()).toStdString();
        press("Return");
        EXPECT_TRUE(waitFor([kind] { return !kind || !kind->isVisible(); }));
    });
    customerTypedInThePicker();
    modals->on(QStringLiteral("VENTES1"), [this](QWidget &entry) {
        QPointer<QWidget> window = &entry;
        gc::db::Dataset &lines = Data1().VEN_LIG;
        QLineEdit *code = saleBarcodeBox(entry);
        if (!code)
            return;
        EXPECT_TRUE(scannedIntoSale(code, lines, kOilCode, 1));
        // Three bottles on the calculator; then the keys are the barcode box's again.
        modals->on(QStringLiteral("Calc1"), [this](QWidget &calc) {
            QPointer<QWidget> keypad = &calc;
            if (!focusOn(calc.findChild<QLineEdit *>(QStringLiteral("DC")), "calculator display"))
                return;
            type(QStringLiteral("3"));
            press("Return");
            EXPECT_TRUE(waitFor([keypad] { return !keypad || !keypad->isVisible(); }));
        });
        press("F9");
        EXPECT_TRUE(waitFor([&] {
            return lines.fieldByName(QStringLiteral("QUANTITE")).asString() == QLatin1String("3");
        })) << lines.fieldByName(QStringLiteral("QUANTITE")).asString().toStdString();
        activate(&entry);
        if (!focusOn(code, "barcode box after F9"))
            return;
        EXPECT_TRUE(scannedIntoSale(code, lines, kSugarCode, 2));
        press("F8");
        EXPECT_TRUE(waitFor([window] { return !window || !window->isVisible(); }));
    });
    press("F1");
    ASSERT_TRUE(waitFor([this] { return modals->pending().isEmpty() && !QApplication::activeModalWidget(); }, 60000))
        << "never came: " << modals->pending().join(QLatin1Char(' ')).toStdString();
    checkQuiet("credit note");
    const QString note = folderQuery(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=2"));
    ASSERT_FALSE(note.isEmpty());
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK || ';' || AV FROM BONS WHERE BON_ID=") + note),
              QStringLiteral("1;-1"));
    EXPECT_EQ(linesOf(note), QStringLiteral("%1x3.00@500.00,%2x1.00@80.00").arg(oil, sugar));
    // A credit note brings the goods back.
    EXPECT_EQ(stocks(), QStringLiteral("53.00,51.00"));
}

// A salesperson without the "Prix de vente" right (ETATCONS 0) signs in and makes a sale: F11
// and a click on the "PRIX F11" panel open no calculator, so the "1" typed after them sets no
// price; 90 typed in the line's discount cell and in the document's discount box gives no
// discount; the sale is confirmed at the article's listed price.
TEST_F(RealKeys, PriceKeysOfASaleDoNothingForAUserWithoutThePriceRight)
{
    ASSERT_NO_FATAL_FAILURE(masterData());
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, inst.users());
        gc::test::exec(
            c, QStringLiteral("INSERT INTO USERS (USER_ID, LIBELET, PASSWORD, TP, BALANCE, CLIENTS, VENTESJOUR, "
                              "EXCEL, ETATCONS) VALUES (2, 'VENDEUR', 'V1', 1, 1, 1, 1, 1, 0)"));
    }
    startAndSignInAs(2, QStringLiteral("V1"));
    checkQuiet("sign-in");
    ASSERT_EQ(main().CurrentUserId, 2);
    activate(&main());
    press("alt+v");
    QWidget *sales = screen("VEN_TAB1");
    ASSERT_TRUE(sales);
    ASSERT_TRUE(waitFor([sales] { return sales->isVisible() && sales->isAncestorOf(QApplication::focusWidget()); }))
        << "keys go to " << describe(QApplication::focusWidget()).toStdString();

    modals->on(QStringLiteral("NumF1"), [this](QWidget &d) {
        QPointer<QWidget> kind = &d;
        if (!focusOn(d.findChild<QAbstractButton *>(QStringLiteral("ToolButton1")), "document type"))
            return;
        press("Return");
        EXPECT_TRUE(waitFor([kind] { return !kind || !kind->isVisible(); }));
    });
    customerTypedInThePicker();
    modals->on(QStringLiteral("VENTES1"), [this](QWidget &entry) {
        QPointer<QWidget> window = &entry;
        gc::db::Dataset &lines = Data1().VEN_LIG;
        QLineEdit *code = saleBarcodeBox(entry);
        if (!code)
            return;
        ASSERT_TRUE(scannedIntoSale(code, lines, kOilCode, 1));

        // Each way to the price as the salesperson tries it: the key, then "1" and Enter on the
        // calculator had it come.
        const std::pair<const char *, std::function<void()>> paths[] = {
            {"F11", [this] { press("F11"); }},
            {"the PRIX F11 panel", [this, &entry] { clickOn(in<QWidget>(&entry, "PanelPRIX")); }},
        };
        for (const auto &[name, path] : paths) {
            bool calculatorCame = false;
            modals->on(QStringLiteral("Calc1"), [this, &calculatorCame](QWidget &calc) {
                calculatorCame = true;
                QPointer<QWidget> keypad = &calc;
                type(QStringLiteral("1"));
                press("Return");
                EXPECT_TRUE(waitFor([keypad] { return !keypad || !keypad->isVisible(); }));
            });
            path();
            QTest::qWait(1500);
            EXPECT_FALSE(calculatorCame) << name << " opened the calculator";
            EXPECT_EQ(modals->pending(), QStringList {QStringLiteral("Calc1")}) << name;
            modals->clear();
            activate(&entry);
            EXPECT_EQ(lines.fieldByName(QStringLiteral("PRIX")).asString(), QStringLiteral("500")) << name;
        }
        // A discount is a price: 90 typed in the line's discount cell, then in the document's
        // discount box, changes nothing either.
        auto *grid = in<gc::ui::DataGrid>(&entry, "LignesGrid");
        QTableView *view = grid->view();
        const int rms = grid->columnByField(QStringLiteral("RMS"))->index();
        clickOn(view->viewport(), view->visualRect(view->model()->index(0, rms)).center());
        type(QStringLiteral("90"));
        press("Return");
        QTest::qWait(500);
        clickOn(in<QWidget>(&entry, "SUMEdit3"));
        type(QStringLiteral("90"));
        press("Tab");
        QTest::qWait(500);
        EXPECT_EQ(lines.fieldByName(QStringLiteral("RMS")).asMoney(), gc::Money());
        EXPECT_EQ(Data1().VENTES.fieldByName(QStringLiteral("ESC")).asMoney(), gc::Money());
        clickOn(code);
        ASSERT_TRUE(focusOn(code, "barcode box before F8"));
        press("F8");
        EXPECT_TRUE(waitFor([window] { return !window || !window->isVisible(); }));
    });
    press("F1");
    ASSERT_TRUE(waitFor([this] { return modals->pending().isEmpty() && !QApplication::activeModalWidget(); }, 60000))
        << "never came: " << modals->pending().join(QLatin1Char(' ')).toStdString();
    checkQuiet("sale");
    const QString sale = folderQuery(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=2"));
    ASSERT_FALSE(sale.isEmpty());
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK || ';' || USER_ID FROM BONS WHERE BON_ID=") + sale),
              QStringLiteral("1;2"));
    EXPECT_EQ(linesOf(sale), QStringLiteral("%1x1.00@500.00").arg(oil));
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE RMS <> 0 AND BON_ID=") + sale),
              QStringLiteral("0"));
}

// The same salesperson without "Prix de vente" makes a quote (Alt+P, F1): 1 typed in the line's
// price cell, 90 in its discount cell and in the quote's "Escomp %" and "Remise Globale" boxes
// change nothing; F8 keeps the quote, and "Proforma -> Vente" makes the sale, confirmed with F8:
// the stored sale has the listed price and no discount.
TEST_F(RealKeys, QuoteTypedWithoutThePriceRightBecomesASaleAtListedPrices)
{
    ASSERT_NO_FATAL_FAILURE(masterData());
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, inst.users());
        gc::test::exec(
            c, QStringLiteral("INSERT INTO USERS (USER_ID, LIBELET, PASSWORD, TP, BALANCE, CLIENTS, VENTESJOUR, "
                              "ETAT60, EXCEL, ETATCONS) VALUES (2, 'VENDEUR', 'V1', 1, 1, 1, 1, 1, 1, 0)"));
    }
    startAndSignInAs(2, QStringLiteral("V1"));
    checkQuiet("sign-in");
    activate(&main());
    press("alt+p");
    QWidget *quotes = screen("PROFS_TAB1");
    ASSERT_TRUE(quotes);
    ASSERT_TRUE(waitFor([quotes] { return quotes->isVisible() && quotes->isAncestorOf(QApplication::focusWidget()); }))
        << "keys go to " << describe(QApplication::focusWidget()).toStdString();

    customerTypedInThePicker();
    modals->on(QStringLiteral("PROFS1"), [this](QWidget &entry) {
        QPointer<QWidget> window = &entry;
        gc::db::Dataset &lines = Data1().DEVIS_LIG;
        const gc::db::Field &party = Data1().DEVIS.fieldByName(QStringLiteral("TIERE_ID"));
        if (!waitFor([&] { return party.asString() == customer; }, 40000)) {
            ADD_FAILURE() << "customer " << party.asString().toStdString();
            return;
        }
        // The oil chosen in the article search, by its name and Enter; the search comes as the
        // line's reference is entered, or on F1.
        modals->on(QStringLiteral("art_find1"), [this](QWidget &search) {
            QPointer<QWidget> window = &search;
            activate(&search);
            type(QStringLiteral("huile"));
            EXPECT_TRUE(waitFor([] {
                return Data1().ARTICLES.fieldByName(QStringLiteral("DESIGN")).asString()
                       == QLatin1String("HUILE TABLE 5L");
            }));
            for (int i = 0; i < 2 && window && window->isVisible(); ++i) {
                press("Return");
                waitFor([window] { return !window || !window->isVisible(); }, 2000);
            }
            EXPECT_TRUE(!window || !window->isVisible());
        });
        const auto oilLine = [&lines, this] {
            return lines.recordCount() == 1 && lines.fieldByName(QStringLiteral("ART_ID")).asString() == oil;
        };
        if (!waitFor(oilLine, 3000)) {
            activate(&entry);
            press("F1");
        }
        ASSERT_TRUE(waitFor(oilLine)) << "lines " << lines.recordCount();
        activate(&entry);
        auto *grid = in<gc::ui::DataGrid>(&entry, "LignesGrid");
        QTableView *view = grid->view();
        // One bottle typed in the quantity cell.
        {
            const int column = grid->columnByField(QStringLiteral("QUANTITE"))->index();
            clickOn(view->viewport(), view->visualRect(view->model()->index(0, column)).center());
            type(QStringLiteral("1"));
            press("Return");
            QTest::qWait(500);
        }
        // The price and the discount typed into the line's cells, then the document's discounts.
        for (const char *field : {"PRIX", "RMS"}) {
            const int column = grid->columnByField(QString::fromLatin1(field))->index();
            clickOn(view->viewport(), view->visualRect(view->model()->index(0, column)).center());
            type(QString::fromLatin1(field) == QLatin1String("PRIX") ? QStringLiteral("1") : QStringLiteral("90"));
            press("Return");
            QTest::qWait(500);
        }
        for (const char *box : {"ESC", "MONT_ESCOM"}) {
            clickOn(in<QWidget>(&entry, box));
            type(QStringLiteral("90"));
            press("Tab");
            QTest::qWait(500);
        }
        EXPECT_EQ(lines.fieldByName(QStringLiteral("PRIX")).asString(), QStringLiteral("500"));
        EXPECT_EQ(lines.fieldByName(QStringLiteral("RMS")).asMoney(), gc::Money());
        EXPECT_EQ(Data1().DEVIS.fieldByName(QStringLiteral("ESC")).asMoney(), gc::Money());
        EXPECT_EQ(Data1().DEVIS.fieldByName(QStringLiteral("MONT_ESCOM")).asMoney(), gc::Money());
        press("F8");
        EXPECT_TRUE(waitFor([window] { return !window || !window->isVisible(); }));
    });
    press("F1");
    ASSERT_TRUE(waitFor([this] { return modals->pending().isEmpty() && !QApplication::activeModalWidget(); }, 60000))
        << "never came: " << modals->pending().join(QLatin1Char(' ')).toStdString();
    checkQuiet("quote");
    const QString quote =
        folderQuery(QStringLiteral("SELECT MAX(BON_ID) FROM OTHERS WHERE TP=%1").arg(int(gc::core::SideKind::Quote)));
    ASSERT_FALSE(quote.isEmpty());
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT LIST(ART_ID || 'x' || QUANTITE || '@' || PRIX || '-' || "
                                         "COALESCE(RMS, 0), ',') FROM OTHERS_LIG WHERE BON_ID=")
                          + quote),
              QStringLiteral("%1x1.00@500.00-0.00").arg(oil));

    // "Proforma -> Vente" on the quote, the sale shown and confirmed with F8.
    modals->on(QStringLiteral("VENTES1"), [this](QWidget &entry) {
        QPointer<QWidget> window = &entry;
        activate(&entry);
        auto *code = in<QLineEdit>(&entry, "CODEBARRE");
        clickOn(code);
        if (!focusOn(code, "sale barcode box"))
            return;
        press("F8");
        EXPECT_TRUE(waitFor([window] { return !window || !window->isVisible(); }));
    });
    activate(quotes);
    clickOn(in<QWidget>(quotes, "ProformaVenteBtn"));
    ASSERT_TRUE(waitFor([this] { return modals->pending().isEmpty() && !QApplication::activeModalWidget(); }, 60000))
        << "never came: " << modals->pending().join(QLatin1Char(' ')).toStdString();
    checkQuiet("sale from the quote");
    const QString sale = folderQuery(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=2"));
    ASSERT_FALSE(sale.isEmpty());
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT OK || ';' || COALESCE(ESC, 0) || ';' || COALESCE(MONT_ESCOM, 0) "
                                         "FROM BONS WHERE BON_ID=")
                          + sale),
              QStringLiteral("1;0.00;0.00"));
    EXPECT_EQ(linesOf(sale), QStringLiteral("%1x1.00@500.00").arg(oil));
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT COUNT(*) FROM BONS_LIG WHERE RMS <> 0 AND BON_ID=") + sale),
              QStringLiteral("0"));
}

// A composite assembled in the article file with real keys and clicks: the basket found by
// typing its name in the list, F3, the "Composites" tab, "+", a click on the new line's
// component cell and F2: the component search opens, the oil is found by typing and chosen with
// Enter; Enter in a box of the card saves it, its prices rolled up from the component.
TEST_F(RealKeys, CompositeAssembledThroughItsComponentSearch)
{
    ASSERT_NO_FATAL_FAILURE(masterData());
    exec(QStringLiteral("INSERT INTO ARTICLES (DESIGN, REFER, ST, PRIX0, PRIX1, PRIX2, PRIX3, PRIX4, TVA) "
                        "VALUES ('PANIER GARNI', 'PG1', 5, 0, 0, 0, 0, 0, 19)"));
    const QString basket = folderQuery(QStringLiteral("SELECT ART_ID FROM ARTICLES WHERE REFER='PG1'"));
    startAndSignIn();
    checkQuiet("sign-in");
    activate(&main());
    press("alt+a");
    auto *file = qobject_cast<gc::ui::Form *>(screen("Art_Tab1"));
    ASSERT_TRUE(file);
    auto *list = in<gc::ui::DataGrid>(file, "DBGrid1");
    ASSERT_TRUE(focusOn(list->view(), "article list"));
    type(QStringLiteral("panier"));
    ASSERT_TRUE(waitFor([] {
        return Data1().ARTICLES.fieldByName(QStringLiteral("DESIGN")).asString() == QLatin1String("PANIER GARNI");
    })) << Data1().ARTICLES.fieldByName(QStringLiteral("DESIGN")).asString().toStdString();
    ASSERT_TRUE(focusOn(list->view(), "article list after the search"));
    press("F3");
    ASSERT_TRUE(waitFor([] { return Data1().ARTICLES.isEditing(); }));

    auto *tabs = in<QTabWidget>(file, "PageControl2");
    QWidget *compositesTab = in<QWidget>(file, "TabComposites");
    // The card scrolls to what is clicked next, as the user scrolls it.
    const auto reveal = [](QWidget *target) {
        for (QWidget *w = target->parentWidget(); w; w = w->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                scroll->ensureWidgetVisible(target);
                break;
            }
        QTest::qWait(50);
    };
    reveal(tabs->tabBar());
    clickOn(tabs->tabBar(), tabs->tabBar()->tabRect(tabs->indexOf(compositesTab)).center());
    ASSERT_TRUE(waitFor([&] { return tabs->currentWidget() == compositesTab; }));
    auto *navigator = in<gc::ui::DBNavigator>(file, "DBNavigator1");
    reveal(navigator);
    clickOn(navigator->button(gc::ui::DBNavigator::Insert));
    gc::db::Dataset &lines = Data1().ART_LIG;
    ASSERT_TRUE(waitFor([&] { return lines.state() == gc::db::DatasetState::Insert; }));
    auto *components = in<gc::ui::DataGrid>(file, "DBGrid3");
    QTableView *view = components->view();
    const QModelIndex cell = view->model()->index(components->rows().current(),
                                                  components->columnByField(QStringLiteral("DESIGN"))->index());
    reveal(components);
    clickOn(view->viewport(), view->visualRect(cell).center());
    ASSERT_TRUE(waitFor([&] { return view->currentIndex() == cell && QApplication::focusWidget() == view; }))
        << "keys go to " << describe(QApplication::focusWidget()).toStdString();

    bool searched = false;
    modals->on(QStringLiteral("ARTFINDDB1"), [this, &searched](QWidget &search) {
        searched = true;
        QPointer<QWidget> window = &search;
        auto *found = search.findChild<gc::ui::DataGrid *>(QStringLiteral("DBGrid1"));
        if (!focusOn(found->view(), "component list"))
            return;
        type(QStringLiteral("huile"));
        EXPECT_TRUE(waitFor([found] {
            return found->dataset()->fieldByName(QStringLiteral("DESIGN")).asString()
                   == QLatin1String("HUILE TABLE 5L");
        }));
        // The typing went to the search box; Enter there gives the list the keys, Enter in the
        // list chooses.
        for (int i = 0; i < 2 && window && window->isVisible(); ++i) {
            press("Return");
            waitFor([window] { return !window || !window->isVisible(); }, 2000);
        }
        EXPECT_TRUE(!window || !window->isVisible());
    });
    press("F2");
    ASSERT_TRUE(waitFor([this] { return modals->pending().isEmpty() && !QApplication::activeModalWidget(); }))
        << "never came: " << modals->pending().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(searched);
    activate(file);
    EXPECT_EQ(
        folderQuery(QStringLiteral("SELECT LIST(ART_ID_LIG || 'x' || QUANTITE) FROM ART_LIG WHERE ART_ID=") + basket),
        oil + QStringLiteral("x1.00"));

    // Enter in a box of the card saves the basket, its prices from its component.
    auto *name = in<QLineEdit>(file, "DESIGN");
    reveal(name);
    clickOn(name);
    ASSERT_TRUE(focusOn(name, "designation box"));
    press("Return");
    ASSERT_TRUE(waitFor([] { return !Data1().ARTICLES.isEditing(); }));
    checkQuiet("composite");
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT PRIX0 || '/' || PRIX1 FROM ARTICLES WHERE ART_ID=") + basket),
              QStringLiteral("400.00/500.00"));
}

// The mouse wheel over the card's choice boxes while the designation is being typed: the boxes
// keep their value and the typing its focus, and the wheel scrolls the card instead. Esc then
// drops the new article and leaves the window open.
TEST_F(RealKeys, WheelOverChoiceBoxesScrollsTheCardAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(masterData());
    startAndSignIn();
    checkQuiet("sign-in");
    activate(&main());
    press("alt+a");
    QWidget *file = screen("Art_Tab1");
    ASSERT_TRUE(file);
    ASSERT_TRUE(focusOn(in<gc::ui::DataGrid>(file, "DBGrid1")->view(), "article list"));
    press("F1");
    ASSERT_TRUE(waitFor([] { return Data1().ARTICLES.state() == gc::db::DatasetState::Insert; }));
    auto *name = in<QLineEdit>(file, "DESIGN");
    ASSERT_TRUE(focusOn(name, "designation box"));
    type(QStringLiteral("pain"));
    QScrollArea *card = nullptr;
    for (QWidget *w = name->parentWidget(); w && !card; w = w->parentWidget())
        card = qobject_cast<QScrollArea *>(w);
    ASSERT_TRUE(card);
    for (const char *boxName : {"UNIT", "TVA"}) {
        auto *box = in<QComboBox>(file, boxName);
        card->ensureWidgetVisible(box);
        QTest::qWait(50);
        const int scrolled = card->verticalScrollBar()->value();
        const int before = box->currentIndex();
        const QPoint at = box->mapToGlobal(box->rect().center()) * box->devicePixelRatioF();
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
        for (const char *button : {"5", "5", "4", "5"})
            xdo({QStringLiteral("click"), QString::fromLatin1(button)});
        QTest::qWait(200);
        EXPECT_EQ(box->currentIndex(), before) << boxName;
        EXPECT_EQ(QApplication::focusWidget(), name)
            << boxName << ": keys go to " << describe(QApplication::focusWidget()).toStdString();
        EXPECT_NE(card->verticalScrollBar()->value(), scrolled) << boxName << ": the card did not scroll";
    }
    EXPECT_EQ(name->text(), QStringLiteral("PAIN"));
    press("Escape");
    ASSERT_TRUE(waitFor([] { return !Data1().ARTICLES.isEditing(); }));
    EXPECT_TRUE(file->isVisible());
    checkQuiet("wheel");
    EXPECT_EQ(folderQuery(QStringLiteral("SELECT COUNT(*) FROM ARTICLES")), QStringLiteral("2"));
}

} // namespace
} // namespace gc::walk
