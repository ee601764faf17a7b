/*
 * Cuts SQL script text into single statements and runs them in order, followed by separately added
 * statements that carry parameter values. The text is first turned into tokens, so that quotes,
 * comments and parameters can't be mistaken for terminators or keywords; the splitter then walks
 * the tokens, tracking the current terminator and whether it is inside a PSQL body. Execution
 * rejoins the stored lines, splits them and sends each piece through one statement object on the
 * given or default transaction. The mode decides whether a database failure ends the run, is
 * recorded, or undoes the work.
 */
#include "platform/db/script.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sqltext_p.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace gc::db {

namespace detail {

namespace {
// Narrower than identChar: a digit or "$" can't start a parameter name, so ":1" becomes a Symbol
// and a Word, not a Param.
inline bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
inline bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
} // namespace

// The tokens cover the text without gaps or overlaps, spaces and comments included, so positions
// can be used to cut the original text. Each pass of the loop takes at least one character.
// Unclosed quotes and block comments run to the end of the text.
std::vector<SqlToken> tokenizeSql(QStringView sql)
{
    std::vector<SqlToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        const QChar c = sql[i];
        SqlToken::Kind kind;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stands for one quote.
            kind = c == QLatin1Char('\'') ? SqlToken::String : SqlToken::QuotedIdent;
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            kind = SqlToken::Comment;
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            kind = SqlToken::Comment;
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c.isSpace()) {
            kind = SqlToken::Space;
            while (i < n && sql[i].isSpace())
                ++i;
        } else if (identChar(c)) {
            // Digits count too, so numbers are Words: "1.5" gives Word, Symbol, Word.
            kind = SqlToken::Word;
            while (i < n && identChar(sql[i]))
                ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n && identStart(sql[i + 1])) {
            // The token includes the colon as well as the name.
            kind = SqlToken::Param;
            ++i;
            while (i < n && identChar(sql[i]))
                ++i;
        } else {
            kind = SqlToken::Symbol;
            ++i;
        }
        tokens.push_back({kind, start, i - start});
    }
    return tokens;
}

// Classifies a statement by its leading words, reading from `first` and stopping at the first
// token that is not a word, space or comment. Four words are enough for the longest form tested,
// CREATE OR ALTER PROCEDURE, where the object type is at index 3; in CREATE TRIGGER it is at index
// 1.
PsqlKind psqlKind(QStringView sql, const std::vector<SqlToken> &tokens, std::size_t first)
{
    QStringList words;
    for (std::size_t i = first; i < tokens.size() && words.size() < 4; ++i) {
        const SqlToken &t = tokens[i];
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
            continue;
        if (t.kind != SqlToken::Word)
            break;
        words.append(sql.mid(t.pos, t.len).toString().toUpper());
    }
    if (words.size() >= 2 && words[0] == QLatin1String("EXECUTE") && words[1] == QLatin1String("BLOCK"))
        return PsqlKind::Block;
    qsizetype k = 0;
    if (words.size() > 0
        && (words[0] == QLatin1String("CREATE") || words[0] == QLatin1String("ALTER")
            || words[0] == QLatin1String("RECREATE"))) {
        k = 1;
        if (words.size() > 2 && words[1] == QLatin1String("OR") && words[2] == QLatin1String("ALTER"))
            k = 3;
        if (k < words.size()) {
            const QString &what = words[k];
            if (what == QLatin1String("PROCEDURE") || what == QLatin1String("TRIGGER")
                || what == QLatin1String("FUNCTION") || what == QLatin1String("PACKAGE"))
                return PsqlKind::Module;
        }
    }
    return PsqlKind::None;
}

} // namespace detail

using detail::SqlToken;

// Doubles the quotes inside and adds the outer ones: O'Neil becomes 'O''Neil'. A null string gives
// '', not the SQL NULL.
QString quoteSqlString(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// With ";" as terminator, PSQL bodies are kept whole: in "EXECUTE BLOCK AS DECLARE I INT; BEGIN I
// = 1; END;" the first ";" comes before any BEGIN and the second at depth 1, so only the third
// ends the statement. With another terminator, each occurrence outside quotes and comments ends
// it.
QStringList Script::split(const QString &text)
{
    const std::vector<SqlToken> tokens = detail::tokenizeSql(text);
    QStringList out;
    QString terminator = QStringLiteral(";");

    std::size_t stmtFirst = 0; // first token of the current statement
    qsizetype stmtStart = 0;   // its position in the text
    bool kindKnown = false;
    detail::PsqlKind kind = detail::PsqlKind::None;
    bool inBody = false; // after the top-level AS of a PSQL statement
    bool bodySeen = false;
    int depth = 0; // BEGIN/CASE ... END nesting
    int parens = 0;
    bool hasContent = false;

    // Closes the statement that stops before `end` and resets the state for the next one. Pieces
    // holding only spaces or comments are dropped, while comments ahead of a statement stay in its
    // text. SET TERM is not output: "SET TERM ^ ;" makes "^" the terminator, and "SET TERM ; ^"
    // changes it back.
    auto finish = [&](qsizetype end, std::size_t nextToken, qsizetype nextStart) {
        const QString stmt = QStringView(text).mid(stmtStart, end - stmtStart).trimmed().toString();
        if (hasContent && !stmt.isEmpty()) {
            // isql's terminator change: "SET TERM ^" ends with the old terminator.
            const std::vector<SqlToken> st = detail::tokenizeSql(stmt);
            std::vector<QString> words;
            for (const SqlToken &t : st)
                if (t.kind == SqlToken::Word && words.size() < 2)
                    words.push_back(stmt.mid(t.pos, t.len).toUpper());
            if (words.size() == 2 && words[0] == QLatin1String("SET") && words[1] == QLatin1String("TERM")) {
                const qsizetype at = stmt.indexOf(QLatin1String("TERM"), 0, Qt::CaseInsensitive) + 4;
                const QString next = stmt.mid(at).trimmed();
                if (!next.isEmpty())
                    terminator = next;
            } else {
                out.append(stmt);
            }
        }
        stmtFirst = nextToken;
        stmtStart = nextStart;
        kindKnown = false;
        kind = detail::PsqlKind::None;
        inBody = bodySeen = false;
        depth = parens = 0;
        hasContent = false;
    };

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken &t = tokens[i];
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
            continue;
        if (t.kind == SqlToken::String || t.kind == SqlToken::QuotedIdent || t.kind == SqlToken::Param) {
            hasContent = true;
            continue;
        }
        // The terminator, possibly several characters long.
        if (t.kind == SqlToken::Symbol && QStringView(text).mid(t.pos).startsWith(terminator)) {
            const bool psqlAware = terminator == QLatin1String(";");
            // Before the top-level AS a ";" still ends a PSQL statement, so "ALTER TRIGGER T
            // INACTIVE;" needs no body.
            if (!psqlAware || !inBody || (bodySeen && depth == 0)) {
                const qsizetype end = t.pos + terminator.size();
                std::size_t next = i + 1;
                // Skips the tokens the terminator covers: "^^" is two Symbols, and the second must
                // not open the next statement. The loop's own increment then lands on `next`.
                while (next < tokens.size() && tokens[next].pos < end)
                    ++next;
                finish(t.pos, next, end);
                i = next - 1;
                continue;
            }
        }
        if (!kindKnown && t.kind == SqlToken::Word) {
            kind = detail::psqlKind(text, tokens, stmtFirst);
            kindKnown = true;
        }
        hasContent = true;
        if (t.kind == SqlToken::Symbol) {
            const QChar c = text.at(t.pos);
            if (c == QLatin1Char('('))
                ++parens;
            else if (c == QLatin1Char(')'))
                --parens;
            continue;
        }
        if (t.kind != SqlToken::Word || kind == detail::PsqlKind::None)
            continue;
        if (!inBody) {
            // An AS inside parentheses, as in a CAST within a parameter default, doesn't start the
            // body.
            if (parens == 0 && detail::wordIs(text, t, QLatin1StringView("AS")))
                inBody = true;
            continue;
        }
        // CASE is counted because it also closes with END, which would otherwise be taken for the
        // end of a BEGIN block.
        if (detail::wordIs(text, t, QLatin1StringView("BEGIN")) || detail::wordIs(text, t, QLatin1StringView("CASE"))) {
            ++depth;
            bodySeen = true;
        } else if (detail::wordIs(text, t, QLatin1StringView("END"))) {
            if (depth > 0)
                --depth;
        }
    }
    // The last statement needs no terminator.
    finish(text.size(), tokens.size(), text.size());
    return out;
}

void Script::clear()
{
    lines_.clear();
    bound_.clear();
}

void Script::add(const QString &line) { lines_.append(line); }

// Also drops the statements added with addStatement, since clear() empties both lists.
void Script::setText(const QString &text)
{
    clear();
    lines_ = text.split(QLatin1Char('\n'));
}

QString Script::text() const { return lines_.join(QLatin1Char('\n')); }
const QStringList &Script::lines() const { return lines_; }

// Kept apart from the text and never split, so `sql` must be a single statement.
void Script::addStatement(const QString &sql, const Params &params) { bound_.push_back({sql, params}); }

// Returns the number of statements that succeeded and, in IgnoreErrors mode, the failures with
// their index in the run. In the other modes the first failure is thrown to the caller.
Script::Result Script::execute(Connection &connection, Mode mode, Transaction *transaction)
{
    Transaction &tra = transaction ? *transaction : connection.defaultTransaction();
    Result result;

    // Atomic: auto-commit off for the run, restored on every exit.
    struct AutoCommitRestore {
        Connection &c;
        bool saved;
        bool active;
        ~AutoCommitRestore()
        {
            if (active)
                c.setAutoCommit(saved);
        }
    } restore {connection, connection.autoCommit(), mode == Mode::Atomic};
    // Must follow the setup of `restore`, which has already read the old setting.
    if (mode == Mode::Atomic)
        connection.setAutoCommit(false);

    const QStringList statements = split(text());
    const int total = int(statements.size() + bound_.size());
    Statement stmt(connection, &tra);
    try {
        for (int i = 0; i < total; ++i) {
            const bool fromText = i < statements.size();
            // Text statements come first: with three of them, index 3 is bound_[0].
            const QString &sql = fromText ? statements[i] : bound_[std::size_t(i - statements.size())].sql;
            try {
                stmt.setSql(sql);
                if (!fromText) {
                    for (const auto &[name, value] : bound_[std::size_t(i - statements.size())].params)
                        stmt.setParam(name, value);
                }
                stmt.execute();
                ++result.executed;
            } catch (const DatabaseError &e) {
                // Only a DatabaseError can be recorded and passed over; another Error ends the run
                // even in IgnoreErrors mode.
                if (mode != Mode::IgnoreErrors)
                    throw;
                result.failures.push_back({i, sql, e.message(), e.sqlCode(), e.gdsCode()});
            }
        }
    } catch (const Error &) {
        if (mode == Mode::Atomic) {
            try {
                // Retaining keeps the transaction open for the caller. The rollback, like the
                // commit below, also covers uncommitted work done in this transaction before the
                // run.
                tra.rollbackRetaining();
            } catch (const Error &) {
                // the first failure is the one to report
            }
        }
        throw;
    }
    if (mode == Mode::Atomic)
        tra.commitRetaining();
    // Reached when no exception ended the run, so also after recorded failures. In Atomic mode the
    // work is committed by now, but auto-commit is still off until the function returns.
    if (afterExecute)
        afterExecute();
    return result;
}

} // namespace gc::db
