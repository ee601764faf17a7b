#pragma once
// The name a workstation leaves in a folder (PC_NAME of its documents, its marks, its print
// log rows): its host name, as earlier releases stored it (15 characters), then "#" and an id of
// its own, made at its first start and kept in its PARAMS.FDB ("CAISSE-MAGASIN-#K3F9"). Two
// computers with the same host name, or names that agree in their first 15 characters, are
// two workstations. A workstation connected to a folder says its name on its attachment, so
// that another one can tell whether it is at work now (MON$CONTEXT_VARIABLES): nothing it left
// open is settled by another sign-in while it is.
//
// Rows an earlier release stored carry the bare host name (no "#"): the workstation of that
// host reads them as its own, unless a workstation of the same host name is at work now.

#include <QString>

namespace gc::db {
class Connection;
}

namespace gc::core {

// What earlier releases stored: the host name's first 15 characters.
QString legacyWorkstationName(const QString &hostName);
// The name stored for the workstation `hostName` with its own `id`; the legacy name when the
// workstation has no id (its settings could not be written).
QString workstationName(const QString &hostName, const QString &id);
// The host name in a stored name, for messages.
QString workstationLabel(const QString &stored);
// Whether `stored` was written by an earlier release (a bare host name).
bool isLegacyWorkstationName(const QString &stored);

// This workstation's id in its settings database (PARAMS.WS_ID), made and stored the first time
// (the column added to an older PARAMS.FDB). Throws the engine's error when it can be neither
// read nor written.
QString workstationId(gc::db::Connection &params);

// Says on `folder`'s attachment that it is the workstation `name`. Again after each reconnection.
void announceWorkstation(gc::db::Connection &folder, const QString &name);

// Whether the workstation `name` is attached to `folder` now, by another attachment than this
// one. For a legacy name: an attachment from that host that says no name, or a workstation of
// that host name.
bool workstationAttachedElsewhere(gc::db::Connection &folder, const QString &name);

} // namespace gc::core
