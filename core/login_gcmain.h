#pragma once
// The login's view of the main window: what the sign-in reads from it and writes into it.
// Header only, for the code that has both (start-up and the main window's "Dossiers").
//
//   auto host = gc::core::loginHostOf(*GcMain1(), createLongLivedScreens);
//   GcMain1()->showLoginDialog = [host] { return gc::core::showLoginDialog(host); };
//   gc::core::showLoginDialog(host);   // the first login

#include "core/ab.h"
#include "mainwindow/gcmain.h"
#include "platform/ui/theme.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace gc::core {

inline LoginHost loginHostOf(gc::mainwindow::TGcMain1 &w, std::function<void()> createScreens)
{
    LoginHost h;
    h.databaseRoot = [&w] { return w.databaseRoot(); };
    h.programDir = [&w] { return w.ProgramDir; };
    h.changeFolderMode = [&w] { return int(w.ChangeFolderMode); };
    h.setFolderTheme = [&w](int dosId) {
        w.setMemo3(gc::ui::themeColorText(dosId == 2 ? w.P2() : w.P1()));
    };
    h.setCurrentUser = [&w](const SignedInUser &u) {
        w.CurrentUserId = std::int16_t(u.id);
        w.CurrentUserType = std::int16_t(u.type);
        w.CurrentUserPrivate = std::int16_t(u.privateSales);
    };
    h.setSchemaDate = [&w](const QString &date) { w.SchemaDate = date; };
    h.setCapsLockState = [&w](int state) { w.CapsLockState = std::int16_t(state); };
    h.createScreens = std::move(createScreens);
    h.openFolder = [&w] { w.DossierdeTravails1Click(); };
    h.folderOpen = [&w] { return w.folderOpen(); };
    // Queued: a first login cancelled before the message loop runs ends it as soon as it starts.
    h.terminate = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    // h.restoreBackup(dosId): the main window's restore into that folder (RestoreFromLogin
    // set around it), once the main window offers it.
    return h;
}

} // namespace gc::core
