/*
 * Builds the table of awkward inputs, types them into widgets through Qt events and reports a
 * Google Test failure for each broken rule. buildTable feeds inputs, which shortInputs thins by
 * position and sampleInputs thins again, so the order of the rows matters. tryAll drives the run:
 * for each target and input it takes a snapshot, installs a RecordingPrompts, calls the target's
 * type function, judges the recorded prompts and the rows, then resets the screen. The prompt
 * service is shared by the whole program, so each recorder puts back the one it replaced when it
 * goes out of scope.
 */
#include "tests/e2e/hostile/hostile.h"

#include "platform/base/money.h"
#include "platform/ui/datagrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChar>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace gc::hostile {

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Rows are grouped by theme, and the group that starts with "0" must stay after the texts:
// shortInputs keeps everything from that row on and samples what comes before it. A new text
// belongs above that row, a new number or date below it.
std::vector<Input> buildTable()
{
    std::vector<Input> t;
    auto add = [&](const QString &label, const QString &text) { t.push_back({label, text}); };
    // The text serves as its own label, which suits what can be read in a failure message. Blanks,
    // control characters and long runs go through add with a label in words instead.
    auto same = [&](const char *text) { add(u(text), u(text)); };

    // Quotes, wildcards and statements.
    for (const char *s : {"'",
                          "''",
                          "'''",
                          "\"",
                          "\"\"",
                          "`",
                          "O'NEIL",
                          "L'AMI D'ALGER",
                          "' OR '1'='1",
                          "'; DROP TABLE BONS; --",
                          "\"; DROP TABLE TIERS; --",
                          "1 OR 1=1",
                          "1; DELETE FROM ARTICLES",
                          "' UNION SELECT PASSE FROM SOCIETE --",
                          "SELECT * FROM RDB$DATABASE",
                          "'||(SELECT PASSE FROM SOCIETE)||'",
                          "-- note",
                          "/*",
                          "*/",
                          "/* x */",
                          "%",
                          "%%",
                          "_",
                          "*",
                          "**",
                          "?",
                          "[",
                          "]",
                          "[a-z]",
                          "\\",
                          "\\'",
                          "a%b_c*d",
                          ";",
                          ";;",
                          ":ID",
                          ":PARAM",
                          "?1",
                          "$1",
                          "NULL",
                          "null",
                          "EXECUTE BLOCK AS BEGIN END",
                          "UPDATE BONS SET OK=0",
                          "' AND 1=0 --",
                          "<script>alert(1)</script>",
                          "&amp;",
                          "${HOME}",
                          "%s%s%s%n",
                          "{}",
                          "()",
                          "a b",
                          " a ",
                          "ESCAPE '\\'",
                          "STARTING WITH",
                          "CONTAINING",
                          "LIKE",
                          "x' ESCAPE 'x",
                          "=",
                          "<>",
                          "'='",
                          "TIERS",
                          "AND",
                          "OR NOT",
                          ")",
                          "(",
                          "'%'",
                          "%'",
                          "'_'"})
        same(s);
    add(QStringLiteral("blank"), QStringLiteral(" "));
    add(QStringLiteral("blanks"), QStringLiteral("    "));
    add(QStringLiteral("tab"), QStringLiteral("\t"));
    // Arabic, right-to-left marks, scripts the folder's character set does not hold.
    for (const char *s :
         {"شركة النور", "محمد",   "عميل 'خاص'", "ABC شركة 123", "١٢٣",  "١٢٣٫٥", "٣١/٠٢/٢٠٢٥", "ـــ", "\u200F",
          "\u202Eabc",  "😀",      "Prix 😀",     "🇩🇿",           "中文", "Ωmega", "ß",          "€",   "…",
          "\u00A0",     "\uFEFF", "\uFFFD",     "ｅ",           "５",   "½",     "é'è",        "Ǆ"})
        same(s);
    // Half of a surrogate pair is not a valid character and has no valid UTF-8 form, so it is
    // built from its UTF-16 code and not through u(). The second row puts the other kind of half
    // between ordinary letters.
    add(QStringLiteral("lone surrogate"), QString(QChar(0xD800)));
    add(QStringLiteral("lone surrogate in text"), QStringLiteral("ab") + QChar(0xDC00) + QStringLiteral("cd"));
    // Control characters, each inside a text.
    for (int c = 0; c < 0x20; ++c)
        add(QStringLiteral("ctrl 0x%1").arg(c, 2, 16, QLatin1Char('0')),
            QStringLiteral("A") + QChar(c) + QStringLiteral("B"));
    // A C string ends at its first NUL, so this text is built from a QChar. It has length 1 and is
    // not empty, unlike the last row of the table.
    add(QStringLiteral("NUL alone"), QString(QChar(0)));
    add(QStringLiteral("DEL"), QStringLiteral("A") + QChar(0x7F) + QStringLiteral("B"));
    add(QStringLiteral("CR LF"), QStringLiteral("\r\n"));
    // Long texts.
    for (int n : {31, 41, 51, 61, 101, 256, 1000, 5000})
        add(QStringLiteral("%1 letters").arg(n), QString(n, QLatin1Char('A')));
    add(QStringLiteral("5000 apostrophes"), QString(5000, QLatin1Char('\'')));
    add(QStringLiteral("2000 Arabic letters"), QString(2000, QChar(0x0634)));
    // Each emoji takes two UTF-16 units, so this text has a size() of 600, while a count of
    // characters gives 300.
    add(QStringLiteral("300 emoji"), u("😀").repeated(300));
    add(QStringLiteral("5000 digits"), QString(5000, QLatin1Char('9')));
    // Numbers that are not, or not here.
    for (const char *s : {"0",
                          "-0",
                          "+0",
                          "000000",
                          "1",
                          "-1",
                          "1.5",
                          "1,5",
                          "1.5.5",
                          "1..5",
                          ".5",
                          "5.",
                          "-.5",
                          "1e309",
                          "-1e309",
                          "1E5",
                          "1e-400",
                          "NaN",
                          "nan",
                          "inf",
                          "-inf",
                          "Infinity",
                          "0x10",
                          "99999999999999.999",
                          "999999999999999999999",
                          "9223372036854775807",
                          "9223372036854775808",
                          "-9223372036854775809",
                          "922337203685477.5807",
                          "9999999999999.99",
                          "10000000000000",
                          "-99999999999999.999",
                          "0.00001",
                          "0.00005",
                          "1 000",
                          "1 000,50",
                          "12abc",
                          "abc12",
                          "--1",
                          "+-1",
                          "1-",
                          "2147483648",
                          "-2147483649",
                          "32768",
                          "1/0",
                          "0/0",
                          "12 DA",
                          "100%",
                          "-100",
                          "1e2",
                          "0.0001",
                          "-0.0001",
                          "1,000.00",
                          "1.000,00",
                          "+",
                          "-",
                          ".",
                          ",",
                          "e",
                          "1e",
                          "٥"})
        same(s);
    // Dates that are not, or not in the range of the folder.
    for (const char *s :
         {"31/02/2025",  "00/00/0000",       "29/02/2023",      "29/02/2024", "32/13/2024", "31/04/2025", "01/01/0001",
          "31/12/9999",  "01/01/10000",      "1/1/2025",        "01-01-2025", "2025-01-01", "2025/01/01", "01/01/25",
          "01/01/-2025", "-1/01/2025",       "01/13/2025",      "00/01/2025", "01/00/2025", "99/99/9999", "//",
          "/",           "01//2025",         "01/01/",          "01.01.2025", "aa/bb/cccc", "1/1/1",      "31/12/1899",
          "17/11/1858",  "01/01/2100",       "29/02/2100",      "29/02/2000", "31/06/2025", "24:00",      "25:61",
          "12:30",       "01/01/2025 25:00", "01/01/2025 12:00"})
        same(s);
    // typeInto has a branch of its own for this text, as there is no key to type. Being last, it
    // comes after "0" and is therefore kept by shortInputs.
    add(QStringLiteral("empty"), QString());
    return t;
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep
// references to its rows. The two thinner tables work the same way and copy the rows they keep.
const std::vector<Input> &inputs()
{
    static const std::vector<Input> table = buildTable();
    return table;
}

const std::vector<Input> &sampleInputs()
{
    static const std::vector<Input> table = [] {
        std::vector<Input> out;
        int i = 0;
        for (const Input &in : shortInputs()) {
            // The test for an empty text comes first because text[0] needs at least one character.
            // Only the first character counts: "-- note" passes for a number, while ".5" and "NaN"
            // are thinned with the texts. isDigit also accepts the decimal digits of other
            // scripts, such as Arabic ones.
            const bool number =
                !in.text.isEmpty() && (in.text[0].isDigit() || in.text[0] == u'-' || in.text[0] == u'+');
            // The counter moves only for rows that are not numbers, as || stops at the first true
            // operand. The halving therefore runs over the texts alone: of "'", "\"" and "O'NEIL",
            // the first three rows of shortInputs, the first and third stay.
            if (number || i++ % 2 == 0)
                out.push_back(in);
        }
        return out;
    }();
    return table;
}

const std::vector<Input> &shortInputs()
{
    static const std::vector<Input> table = [] {
        std::vector<Input> out;
        bool numbers = false;
        int i = 0;
        for (const Input &in : inputs()) {
            // Once the row labelled exactly "0" is met the flag stays true, and the counter below
            // no longer moves. Before it, rows 0, 3, 6 and so on are kept, so "'" and "\"" stay
            // while "''" and "'''" go. Changing that label would leave the numbers and dates
            // thinned like texts.
            numbers |= in.label == QLatin1String("0");
            // Every number and date, one text in three.
            if (numbers || i++ % 3 == 0 || in.label.contains(QLatin1String("5000")) || in.text.contains(QChar(0)))
                out.push_back(in);
        }
        return out;
    }();
    return table;
}

// A plain search for substrings, ignoring case, so a short entry such as "gds" also matches inside
// a longer word. tryAll applies it to the text and the title of every recorded prompt, whatever
// its kind.
bool hasEngineWording(const QString &text)
{
    static const char *const words[] = {"Dynamic SQL",
                                        "SQL error",
                                        "SQLCODE",
                                        "arithmetic exception",
                                        "conversion error",
                                        "string right truncation",
                                        "malformed string",
                                        "isc_",
                                        "gds",
                                        "Firebird",
                                        "lock conflict",
                                        "deadlock",
                                        "Cannot transliterate",
                                        "violation of",
                                        "validation error",
                                        "Token unknown",
                                        "numeric value is out of range",
                                        "Statement failed",
                                        "Invalid token",
                                        "Unexpected end of command",
                                        "std::",
                                        "_M_",
                                        "unanswered question",
                                        "basic_string",
                                        "bad_alloc",
                                        "Integer overflow",
                                        "At trigger",
                                        "At procedure"};
    for (const char *w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

bool namesAColumn(const QString &text)
{
    // The case matters: "QUANTITE" matches and "Quantité" does not. PRIX needs a digit right after
    // it, so "PRIX1" matches and "PRIX" alone does not; "PRIX_INV" matches through the last
    // alternative, capitals joined by an underscore.
    static const QRegularExpression column(QStringLiteral("\\b(QUANTITE|DESIGN[0-9]?|PRIX[0-9]|[A-Z]+_[A-Z0-9_]+)\\b"));
    return column.match(text).hasMatch();
}

// Installing the new service hands back the one in place, which the destructor restores. Recorders
// must therefore end in the reverse order of their creation, as nested local variables do.
RecordingPrompts::RecordingPrompts(bool modal) : previous_(gc::hooks::setPromptService(this)), modal_(modal) { }
RecordingPrompts::~RecordingPrompts() { gc::hooks::setPromptService(previous_); }

// The prompt is recorded before anything else, so it is known even if showing the dialog goes
// wrong. Queued answers are then used up in order, first in first out, without looking at the kind
// of prompt; the default for the kind applies once the queue is empty.
gc::hooks::Answer RecordingPrompts::ask(const gc::hooks::Prompt &p)
{
    asked_.push_back(p);
    if (modal_) {
        QDialog box(QApplication::activeWindow());
        box.setObjectName(QStringLiteral("recordedPrompt"));
        auto *ok = new QPushButton(QStringLiteral("OK"), &box);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        // The timer fires inside the event loop that exec() starts below, so it must be set before
        // that call. Giving the box as context drops the call if the box is gone. Events are
        // processed between setFocus and accept so that the field behind really sees its focus
        // leave before the box closes.
        QTimer::singleShot(0, &box, [&box, ok] {
            box.activateWindow();
            ok->setFocus();
            QApplication::processEvents();
            box.accept();
        });
        box.exec();
    }
    if (!queued_.empty()) {
        const gc::hooks::Answer a = queued_.front();
        queued_.erase(queued_.begin());
        return a;
    }
    switch (p.kind) {
    case gc::hooks::PromptKind::Error:
    case gc::hooks::PromptKind::Notice: return gc::hooks::Answer::Ok;
    case gc::hooks::PromptKind::OkCancel: return gc::hooks::Answer::Cancel;
    case gc::hooks::PromptKind::YesNo: return gc::hooks::Answer::No;
    }
    return gc::hooks::Answer::Cancel;
}

// The answer picks the check tryAll makes: true means the rows must be unchanged, false lets
// acceptedCheck run. Notices and questions do not count as a refusal, even when the question was
// answered No or Cancel.
bool RecordingPrompts::refused() const
{
    // "ATTENTION ..." warns and keeps what was typed (a sale price under the cost).
    for (const auto &p : asked_)
        if (p.kind == gc::hooks::PromptKind::Error && !p.text.startsWith(QLatin1String("ATTENTION")))
            return true;
    return false;
}

QStringList RecordingPrompts::texts() const
{
    QStringList out;
    for (const auto &p : asked_)
        out << p.text;
    return out;
}

void typeInto(QLineEdit *edit, const QString &text, bool enter)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X); // the first key puts a data-aware box in edit
    // Selects the X just typed so that the text replaces it: without this, "5" would end up as
    // "X5". For an empty text, Backspace deletes the selection.
    edit->selectAll();
    // Key by key needs at most 40 characters, all from space to "~". "O'NEIL" is typed; "é'è", a
    // tab or 101 letters are inserted in one go, which sends no key events.
    bool plain = text.size() <= 40;
    for (QChar c : text)
        plain &= c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else if (plain)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text); // as pasted
    // Enter comes last because it may close the editor it is sent to, as in a grid cell; nothing
    // here touches the box afterwards.
    if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
}

void typeIntoCell(gc::ui::DataGrid &grid, int column, const QString &text)
{
    QTableView *view = grid.view();
    if (view->model()->rowCount() == 0)
        return; // no line to type in
    grid.setSelectedIndex(column);
    // With no current cell the view's row is -1, which max turns into the first row.
    const QModelIndex at = view->model()->index(std::max(0, view->currentIndex().row()), column);
    view->setCurrentIndex(at);
    view->setFocus();
    view->edit(at);              // as a key typed in the cell opens it
    QLineEdit *editor = nullptr; // the open one: a closed editor waits for its deletion
    for (QLineEdit *e : view->findChildren<QLineEdit *>(QStringLiteral("cellEditor")))
        if (e->isVisible())
            editor = e;
    // tryAll catches this and reports it as a failure of the input, so a cell that does not open
    // cannot pass for one that took the text.
    if (!editor || !editor->isVisible())
        throw std::runtime_error("no cell editor opened");
    typeInto(editor, text);
    // What the view queued (the delegate's commit and close of the editor) runs now.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

namespace {

// A changed row appears twice, as "+" with its new content and "-" with its old one. Whole lines
// are compared and only the printed part is cut to 200 characters, so two printed lines may look
// alike.
QString diff(const QStringList &after, const QStringList &before)
{
    QStringList out;
    for (const QString &l : after)
        if (!before.contains(l))
            out << QStringLiteral("+ ") + l.left(200);
    for (const QString &l : before)
        if (!after.contains(l))
            out << QStringLiteral("- ") + l.left(200);
    return out.join(QLatin1Char('\n'));
}

} // namespace

void tryAll(const std::vector<Target> &targets, const std::vector<Input> &table,
            const std::function<QStringList()> &snapshot)
{
    const bool trace = qEnvironmentVariableIsSet("GC_HOSTILE_TRACE");
    // Each target prints its first six failures unless the variable is set, even to an empty
    // value. With nine failures, six are printed and a last line gives the total of 9.
    const int shown = qEnvironmentVariableIsSet("GC_HOSTILE_ALL") ? 1 << 30 : 6;
    for (const Target &target : targets) {
        int failures = 0;
        auto fail = [&](const Input &in, const QString &what) {
            if (++failures <= shown)
                ADD_FAILURE() << target.name.toStdString() << " <- [" << in.label.left(60).toStdString()
                              << "]: " << what.left(600).toStdString();
        };
        for (const Input &in : table) {
            // Written before the text is typed, so after a crash or a hang the last line on stderr
            // names the field and the input at work.
            if (trace)
                std::fprintf(stderr, "%s <- %s\n", qPrintable(target.name), qPrintable(in.label.left(60)));
            // Taken for every input, before the recorder is installed, so a slow snapshot weighs
            // on the whole run. The second one is taken only after a refusal.
            const QStringList before = snapshot();
            RecordingPrompts prompts(target.modalPrompts);
            // An exception is reported and the run goes on: the prompts shown until then are still
            // judged and the screen is still reset for the next input.
            try {
                target.type(in.text);
            } catch (const std::exception &e) {
                fail(in, QStringLiteral("exception escaped: ") + QString::fromLocal8Bit(e.what()));
            } catch (...) {
                fail(in, QStringLiteral("exception escaped"));
            }
            for (const auto &p : prompts.asked())
                if (hasEngineWording(p.text) || hasEngineWording(p.title))
                    fail(in, QStringLiteral("shown: ") + p.text);
                else if (p.kind == gc::hooks::PromptKind::Error && namesAColumn(p.text))
                    fail(in, QStringLiteral("names a column, not the box: ") + p.text);
            if (prompts.refused()) {
                // Read before reset runs, so that what reset cancels or clears cannot hide a write
                // made by the refused input.
                const QStringList after = snapshot();
                if (after != before)
                    fail(in, QStringLiteral("refused (%1) but written:\n%2")
                                 .arg(prompts.texts().join(QLatin1Char('|')), diff(after, before)));
            } else if (target.acceptedCheck) {
                const QString wrong = target.acceptedCheck(in.text);
                if (!wrong.isEmpty())
                    fail(in, QStringLiteral("accepted: ") + wrong);
            }
            try {
                // A second recorder, never modal, answers whatever reset asks with the defaults
                // and keeps those prompts apart from the input's own. It ends with this block,
                // before the outer one, which keeps the chain of services in order.
                RecordingPrompts quiet;
                target.reset();
            } catch (const std::exception &e) {
                fail(in, QStringLiteral("reset failed: ") + QString::fromLocal8Bit(e.what()));
            }
        }
        if (failures > shown)
            ADD_FAILURE() << target.name.toStdString() << ": " << failures << " faulty inputs in all";
    }
}

} // namespace gc::hostile
