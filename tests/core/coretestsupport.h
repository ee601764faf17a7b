#pragma once
// Business-level test helpers: a copy of the template installation made once per ctest run
// by gc-createdb (fixture "gc_template"), folder databases in an older layout, snapshots
// of a database's metadata and rows for comparisons, and a folder opened by the data module.

#include "tests/support/testsupport.h"

#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace gc::db {
class Connection;
class Dataset;
} // namespace gc::db
namespace gc::core {
class TData1;
struct TData1Host;
} // namespace gc::core

namespace gc::test {

// A new installation in a test's own folder: USERS.FDB, PARAMS.FDB, DATA/GC01/GESTION.FDB and
// DATA/GC01/SYSCO.GDB, copied from the template (administrator "ADMIN" / "admin").
class TestInstallation {
public:
    TestInstallation();
    const QString &root() const { return dir_.path(); }
    QString users() const;
    QString params() const;
    QString gestion() const; // folder 1
    QString sysco() const;   // folder 1
private:
    TempDir dir_;
};

// Where the fixture puts the template installation: $GC_TEST_ROOT/gc_template.
QString installationTemplateDir();

// A folder database and its print log in the layout of an older release, with a few rows.
void createLegacyFolder(const QString &gestionPath, const QString &syscoPath);

// While it lives, `folder` is the process's current folder (the program folder of a start-up)
// and this computer is "POSTE-A"; both are put back when it goes.
class InProgramFolder {
public:
    explicit InProgramFolder(const QString &folder);
    ~InProgramFolder();
    InProgramFolder(const InProgramFolder &) = delete;
    InProgramFolder &operator=(const InProgramFolder &) = delete;
    bool entered() const { return entered_; } // false when the folder could not be made current
private:
    QString previous_;
    bool entered_ = false;
};

// A new document on `header`, posted with its party, price level (AV) and price category, as the
// list of documents makes it: false when the insert or the post did not take it.
[[nodiscard]] bool postNewHeader(gc::db::Dataset &header, int party, int av = 1, int cat = 1);

// A connection (embedded, SYSDBA) on `path`, connected.
void openDatabase(gc::db::Connection &c, const QString &path);

// The host of workstation "POSTE-A" on `inst`: the installation's root is both its database
// root and its program folder. The caller adds the signed-in user.
gc::core::TData1Host workstationHost(const TestInstallation &inst);
// Gives `data` its host, then connects it to folder database `database` and opens every
// dataset, as the sign-in does.
void openFolder(gc::core::TData1 &data, const gc::core::TData1Host &host, const QString &database);

// Tables, columns (type, nullability, default; not position), triggers (table, kind, position,
// active state, body), procedures (parameters, body), generators, constraints and indexes.
QStringList schemaSnapshot(gc::db::Connection &c);
// The lines only in `actual` ("+ ") and only in `expected` ("- "); empty when they are equal.
std::string snapshotDiff(const QStringList &actual, const QStringList &expected);
// Every row of `sql`, one line per row: the cells joined by "|", null as "<null>".
QStringList queryRows(gc::db::Connection &c, const QString &sql);
// Every row of `table` ordered by `orderBy`, one line per row.
QStringList tableRows(gc::db::Connection &c, const QString &table, const QString &orderBy);
// The first column of the first row of `sql`, as text ("" for null).
QString queryText(gc::db::Connection &c, const QString &sql);
// Runs `sql` with its named parameters, then commits (retaining) when a transaction is active.
void exec(gc::db::Connection &c, const QString &sql, const std::vector<std::pair<QString, gc::db::Value>> &params = {});

} // namespace gc::test
