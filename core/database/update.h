#pragma once
// Bringing a folder database up to date: the schema update run, the recomputations, the
// open-time column repair and the daily validation. No windows here: the login dialog, the
// archive screen and the recomputation dialog call these and show what they report.

#include "core/database/schemarunner.h"
#include "platform/base/money.h"
#include "platform/db/errors.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace gc::db {
class Connection;
}

namespace gc::core {

// The program's schema date, written into SOCIETE.WIL after a successful update run.
inline constexpr const char *kSchemaDateText = "16/12/2026";
QDate programSchemaDate();
// Folders whose marker is before this date are offered the recomputation of the run.
QDate recomputeThreshold();
// SOCIETE.WIL as a date; 01/01/2000 when empty or not a dd/mm/yyyy date.
QDate schemaMarker(gc::db::Connection &folder);
// Written after the date when the run had to leave documents being entered because another
// workstation was attached: the rest of the run is done, that step alone waits.
inline constexpr const char *kSoleUsePendingMark = " *";
bool soleUseStepPending(gc::db::Connection &folder);
// Writes the program's schema date into SOCIETE.WIL, with the pending mark when asked.
void writeSchemaMarker(gc::db::Connection &folder, bool soleUseStepPending = false);
// The step left for a sign-in made alone: done when no other workstation is attached. True
// when no document being entered is left.
bool finishSoleUseStep(gc::db::Connection &folder);

// Messages of the run, as the login dialog shows them.
inline constexpr const char *kUpdateRunningText = "Mise à jour en cours";
inline constexpr const char *kUpdateDoneText = "Mise a jour - bien installée -";
// The run needs the folder to itself: it is not started while another workstation is attached.
inline constexpr const char *kUpdateRefusedText = "Mise à jour impossible : quittez le programme sur les autres postes";
// Seconds a statement of the run waits for a lock another workstation holds before it fails.
inline constexpr int kUpdateLockTimeoutSeconds = 5;
// Attachments to the folder's database other than `folder`'s own.
int otherAttachments(gc::db::Connection &folder);
// Throws gc::db::ExplainedError with kUpdateRefusedText while another attachment is there: the
// run changes keys of the documents' tables, which needs them to itself.
void requireSoleUseForUpdate(gc::db::Connection &folder);

// A document a workstation left being entered (confirmed by nobody but that workstation, whose
// next sign-in names it).
struct DocumentLeftBeingEntered {
    int bonId = 0;
    QString workstation;
    QString party;
    gc::Money amount; // MONT_TTC
};
std::vector<DocumentLeftBeingEntered> documentsLeftBeingEntered(gc::db::Connection &folder);
// What the administrator is told of them; empty when there are none.
QString documentsLeftBeingEnteredText(const std::vector<DocumentLeftBeingEntered> &documents);

struct UpdateRunOptions {
    // Step 1 to 27 as the run goes (the gauge), with the panel's text when it is to be shown.
    std::function<void(int step, int steps)> progress;
    // Notices: kUpdateRunningText when the run starts, kUpdateDoneText when it ends, and
    // documentsLeftBeingEnteredText() when workstations left documents being entered.
    std::function<void(const QString &text)> notice;
    // Asked when the folder's marker is before recomputeThreshold(): true runs the
    // recomputation of the run now, false postpones it to the next run. Not set: postponed.
    std::function<bool()> confirmRecompute;
    // Date of the daily validation inside the run.
    QDate today = QDate::currentDate();
};

// A strict step failed: the run stopped there and the marker must not be written.
class UpdateAborted : public gc::db::DatabaseError {
public:
    UpdateAborted(int step, const gc::db::DatabaseError &cause)
        : gc::db::DatabaseError(cause.message(), cause.sqlCode(), cause.gdsCode()), step_(step)
    { }
    int step() const { return step_; }

private:
    int step_;
};

struct UpdateRunResult {
    SchemaRunResult statements; // ignored failures, for the log
    bool recomputeOffered = false;
    bool recomputed = false;
    // Empty documents being entered (or entered by no named workstation) were left alone
    // because another workstation was connected: that step is to be made again, alone.
    bool waitsForSoleUse = false;
    // Documents a named workstation left being entered: never confirmed by the run.
    std::vector<DocumentLeftBeingEntered> leftBeingEntered;
};

// The schema update run on an open folder database and its print log (sysco may be null:
// a folder without a print log is updated without it). Leaves the folder connected; does not
// write the marker (the caller does, see updateFolderIfNeeded). Throws UpdateAborted when a
// strict step fails.
UpdateRunResult runSchemaUpdate(gc::db::Connection &folder, gc::db::Connection *sysco,
                                const UpdateRunOptions &options = {});

// At sign-in: when the folder's marker is before the program's schema date, runs the update
// (refused with kUpdateRefusedText, as gc::db::ExplainedError, while another workstation is
// attached: nothing is changed then),
// repairs the company record's columns and writes the marker (with the pending mark when the
// run had to leave documents being entered for a sign-in made alone). When only that step is
// pending, it alone is tried again. True when a run or the pending step took place.
// The indexes the sign-in reads through (the documents a workstation left unconfirmed, the rows
// without a kind of stock movement) and the table of the documents being modified
// (documentedits.h), created when missing, whatever the folder's schema date; a failure is
// left for the next sign-in.
void ensureSignInIndexes(gc::db::Connection &folder);
bool updateFolderIfNeeded(gc::db::Connection &folder, gc::db::Connection *sysco, const UpdateRunOptions &options = {});

// The recomputation offered by the run: balances of the parties, then each row's remaining
// balance. Errors are ignored.
SchemaRunResult runRecompute(gc::db::Connection &folder);
// The full recomputation (cost, balances, line dates, cost of documents): stops at the first
// failure with the data layer's error.
void runFullRecompute(gc::db::Connection &folder);

// The open-time column repair of one dataset: adds (or renames) the columns that an older
// folder lacks, each failure ignored. Sections: TR_BONS, TR_LIG, SOCIETE, TIERS, ARTICLES,
// ART_LIG, PARAMS (on the settings database), BCM, SIDE_DOCUMENTS, WEB_ORDERS, VENTES.
SchemaRunResult repairColumns(gc::db::Connection &folder, const QString &section, gc::db::Connection *params = nullptr);
QStringList columnRepairSections();
// Opens a dataset with the repair: tries `open`; when it fails, runs the section and opens
// again (a second failure propagates).
void openWithRepair(const std::function<void()> &open, gc::db::Connection &folder, const QString &section,
                    gc::db::Connection *params = nullptr);

// The label work table's key (BARRES.ID) of an older folder stopped at 32 767 cells: widened
// to INTEGER, its primary key put back on the same columns. Nothing is done when it is wide.
void widenLabelKey(gc::db::Connection &folder);

// The daily validation of older documents, in a bulk transaction (the bookkeeping triggers of
// the other workstations stay on): before `today` VALID becomes 1; up to `today` printed
// delivery notes (NBL) raise it to 3 and printed documents (NBP) to 2. Errors are ignored.
void runDailyValidation(gc::db::Connection &folder, const QDate &today);
// Lines without a date take their document's date, in `transaction`, which is not committed.
// The one statement that does it (the update run's script holds the same text, step 20:
// `LineDates.TheUpdateRunFillsThemWithTheSameStatement`).
QString lineDatesStatement();
void fillLineDates(gc::db::Transaction &transaction);
// The same in a bulk transaction of its own, committed. An error of the database reaches the
// caller, nothing written.
void fillLineDates(gc::db::Connection &folder);

} // namespace gc::core
