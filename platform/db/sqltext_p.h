#pragma once
// A small lexer of SQL text: quotes, comments, words and ":NAME" parameters.
// Shared by the statement (parameter names) and the script splitter.

#include <QString>
#include <QStringView>
#include <vector>

namespace gc::db::detail {

struct SqlToken {
    enum Kind { Word, String, QuotedIdent, Comment, Space, Symbol, Param };
    Kind kind;
    qsizetype pos;
    qsizetype len;
};

// Unterminated quotes and comments run to the end of the text.
std::vector<SqlToken> tokenizeSql(QStringView sql);

// Whether the statement starting at token `first` is PSQL: a procedure, trigger, function or
// package definition (Module), or an EXECUTE BLOCK (Block).
enum class PsqlKind { None, Module, Block };
PsqlKind psqlKind(QStringView sql, const std::vector<SqlToken> &tokens, std::size_t first = 0);

inline bool wordIs(QStringView sql, const SqlToken &t, QLatin1StringView word)
{
    return t.kind == SqlToken::Word && sql.mid(t.pos, t.len).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace gc::db::detail
