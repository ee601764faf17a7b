#pragma once
// The undo script of a document edit: the statements that bring a document's header and lines
// back to a recorded state, built from the document as it is stored, and the run that applies
// them when an edit is abandoned.
//
// Every value is bound as a parameter (a null stays null, a quote in a text is only a
// character); every stored column of the header and of the lines is restored, the lines'
// BON_DATE included. The lines come back as new rows (their LIG_ID from the generator), in the
// order of their ids, which is the order the line datasets show them in.
//
// Two orders exist: restore the header, delete the lines, re-insert them (the opening script of
// the lists), or delete, re-insert, then restore the header (the checkpoint of the entry
// screens' Save). Restored last, the header takes its lines to its own date when its date
// changed meanwhile (the database keeps lines on their document's date).

#include "platform/db/script.h"
#include "platform/db/value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace gc::db {
class Connection;
class Transaction;
} // namespace gc::db
namespace gc::core {
class TData1;
}

namespace gc::core::undo {

using Columns = std::vector<std::pair<QString, gc::db::Value>>;

// A document as stored: its BONS row and its BONS_LIG rows, each column with its value.
struct StoredDocument {
    int bonId = 0;
    Columns header;             // empty when the document does not exist
    std::vector<Columns> lines; // in LIG_ID order
    bool exists() const { return !header.empty(); }
    gc::db::Value headerValue(const QString &column) const;
    gc::db::Value lineValue(std::size_t line, const QString &column) const;
};

// Reads document `bonId` as committed (or as seen by `transaction`).
StoredDocument readDocument(gc::db::Connection &connection, int bonId, gc::db::Transaction *transaction = nullptr);

enum class Order {
    RestoreFirst, // header restore, line delete, line inserts
    LinesFirst,   // line delete, line inserts, header restore
};

struct Options {
    Order order = Order::RestoreFirst;
    // Header columns the script leaves as they are at run time (BON_ID is never written).
    QStringList keepHeaderColumns;
    // Written as PC_NAME instead of the stored value when not empty: the workstation that
    // records the script.
    QString workstation;
};

// Replaces everything `script` holds by the statements that restore `doc`.
// A document that does not exist gives an empty script.
void build(gc::db::Script &script, const StoredDocument &doc, const Options &options = {});

// Runs the script as one transaction of the connection's default transaction, with the
// automatic commit off: on a failure everything it did is rolled back (retaining) and
// "Impossible d'annuler les modifications" is shown; then the transaction is committed
// (retaining) and the automatic commit switched on again, in every case. A commit the
// database refuses is rolled back and shown the same way, with the database's reason.
// True when the script ran through.
bool run(gc::db::Script &script, gc::db::Connection &connection);

inline constexpr const char *kUndoFailedText = "Impossible d'annuler les modifications";

// The two scripts of an edit: the opening one, recorded by the screen that starts the edit
// (restore the header, delete the lines, re-insert them), and the checkpoint of the entry
// screens' Save (delete the lines, re-insert them, restore the header).
enum class Script { Opening, Checkpoint };

// Records document `bonId` as it is stored into the data module's general script IBCSQL1
// (PC_NAME written as this workstation), and refills EditArtIds / EditQuantities with the
// article and quantity of each line, in the lines' order.
void record(gc::core::TData1 &data, int bonId, Script kind);

// Runs IBCSQL1 as run() does, then empties EditArtIds and EditQuantities.
bool runRecorded(gc::core::TData1 &data);

// A recorded document as bytes, kept in the database with the mark of a modification (each
// value with its type, so that it comes back exactly), and back. fromBytes() is false for
// bytes it cannot read, `doc` then unchanged.
QByteArray toBytes(const StoredDocument &doc);
bool fromBytes(const QByteArray &bytes, StoredDocument &doc);

} // namespace gc::core::undo
