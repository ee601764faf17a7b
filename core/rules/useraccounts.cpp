/*
 * Decides whether a user row may be posted, looking first at the row's own type and querying the
 * stored users only when that does not settle it.
 */
#include "core/rules/useraccounts.h"

#include "core/codes.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"

namespace gc::core::users {

bool leavesAnAdministrator(const gc::db::Dataset &users)
{
    const gc::db::Field *type = users.findField(QStringLiteral("TP"));
    if (!type || (!type->isNull() && fromCode<UserType>(type->asInteger()) == UserType::Administrator))
        return true;
    if (!users.connection())
        return false;
    // Another administrator, as the users database holds them (this row's stored type aside).
    const gc::db::Field *id = users.findField(QStringLiteral("USER_ID"));
    gc::db::Statement s(*users.connection());
    s.setSql(QStringLiteral(
        "SELECT COUNT(*) FROM USERS WHERE TP = 0 /* UserType::Administrator */ AND USER_ID IS DISTINCT FROM :ID"));
    // A new row without an id binds null. IS DISTINCT FROM then holds for every stored id, so all
    // stored administrators count, where a plain <> would match none.
    s.setParam(QStringLiteral("ID"), id && !id->isNull() ? gc::db::Value(int(id->asInteger())) : gc::db::Value());
    return s.scalar().toInt() > 0;
}

} // namespace gc::core::users
