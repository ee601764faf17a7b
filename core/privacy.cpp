/*
 * Builds the restriction in two forms: SQL text to put into a query, and a test on rows already
 * read. The flag and the user id come from the host's callbacks when the object is made. The SQL
 * text holds a named parameter, so a query built with it needs bind() before it runs. An
 * unrestricted object gives empty text and binds nothing.
 */
#include "core/privacy.h"

#include "core/codes.h"
#include "core/data.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"

namespace gc::core {

namespace {
constexpr int kPrivateFlag = 5; // USERS.TVATIMBRE of a private user

QString column(const QString &alias, const char *name)
{
    return alias.isEmpty() ? QString::fromLatin1(name) : alias + QLatin1Char('.') + QLatin1String(name);
}
} // namespace

SalesPrivacy SalesPrivacy::of(const TData1 &data)
{
    const TData1Host &h = data.host();
    // A host that supplies no callback gives flag 0, hence no restriction, and user id 0.
    const int flag = h.currentUserPrivate ? h.currentUserPrivate() : 0;
    return SalesPrivacy(flag == kPrivateFlag, h.currentUserId ? h.currentUserId() : 0);
}

QString SalesPrivacy::parameter() { return QStringLiteral("CUR_USER_ID"); }

QString SalesPrivacy::ownRows(const QString &alias) const
{
    if (!restricted_)
        return {};
    return column(alias, "USER_ID") + QStringLiteral("=:") + parameter();
}

QString SalesPrivacy::condition(const QString &alias) const
{
    if (!restricted_)
        return {};
    return QStringLiteral("(") + column(alias, "TP")
           + QStringLiteral(" NOT IN (%1, %2) OR ").arg(code(DocKind::Sale)).arg(code(DocKind::Counter))
           + ownRows(alias) + QLatin1Char(')');
}

QString SalesPrivacy::andCondition(const QString &alias) const
{
    return restricted_ ? QStringLiteral(" AND ") + condition(alias) : QString();
}

bool SalesPrivacy::lists(int tp, int userId) const
{
    const DocKind kind = fromCode<DocKind>(tp);
    return !restricted_ || (kind != DocKind::Sale && kind != DocKind::Counter) || userId == userId_;
}

void SalesPrivacy::bind(gc::db::Dataset &ds) const
{
    if (restricted_)
        ds.setParam(parameter(), userId_);
}

void SalesPrivacy::bind(gc::db::Statement &s) const
{
    // A statement whose SQL was built without the condition has no such parameter and is passed
    // over; the Dataset overload sets it without asking.
    if (restricted_ && s.hasParam(parameter()))
        s.setParam(parameter(), userId_);
}

} // namespace gc::core
