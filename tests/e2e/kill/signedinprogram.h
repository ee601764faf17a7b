#pragma once
// The program as the kill and end-of-session tests start it in a workstation process of their
// own: the data module made as at start-up on `root`, then the sign-in of user ADMIN on folder
// 1 as workstation POSTE-A, with everything the sign-in does to the folder on the way.

#include "core/codes.h"
#include "core/data.h"
#include "core/login.h"
#include "core/session/loginstate.h"
#include "platform/db/value.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace gc::test {

class Program {
public:
    explicit Program(const QString &root)
    {
        auto &login = gc::core::loginState();
        gc::core::TData1Host host;
        host.databaseRoot = [root] { return root; };
        host.programDir = [root] { return root; };
        host.computerName = [] { return QStringLiteral("POSTE-A"); };
        host.currentUserId = [&login] { return int(login.CurrentUserId); };
        host.currentUserType = [&login] { return code(login.CurrentUserType); };
        host.currentUserPrivate = [&login] { return int(login.CurrentUserPrivate); };
        data.setHost(host);
        data.DataModuleCreate();

        gc::core::LoginHost lh;
        lh.databaseRoot = [root] { return root; };
        lh.programDir = [root] { return root; };
        lh.setCurrentUser = [&login](const gc::core::SignedInUser &u) {
            login.CurrentUserId = std::int16_t(u.id);
            login.CurrentUserType = gc::core::fromCode<gc::core::UserType>(u.type);
            login.CurrentUserPrivate = std::int16_t(u.privateSales);
        };
        lh.openFolder = [this] { data.TableOpen(); };
        gc::core::LoginFlow flow(data, lh);
        flow.preselectUser();
        if (!data.DOSS.locate(QStringLiteral("DOS_ID"), gc::db::Value(1))
            || !data.USERS.locate(QStringLiteral("USER_ID"), gc::db::Value(1)) || !flow.signIn(QStringLiteral("admin")))
            throw std::runtime_error("the sign-in on folder 1 failed");
    }
    gc::core::TData1 data;
};

} // namespace gc::test
