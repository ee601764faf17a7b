// What the user reads for the engine's answers about connections and links between rows: one
// French sentence per cause, never the engine's English.
#include "core/database/failures.h"
#include "platform/db/errors.h"

#include <gtest/gtest.h>

using gc::core::DatabaseFile;
using gc::core::FailureSubject;

namespace {

// One row of the table. The codes and the engine's text go in as a DatabaseError; the French text
// that comes out must contain each piece of `says` and none of `never`.
struct Case {
    const char *name;
    std::vector<long> codes;
    const char *engineText;
    const char *database; // the subject's database; empty: told from the engine's text alone
    std::vector<const char *> says;
    std::vector<const char *> never;
};

// Host, port and path in one string. NoServerAtTheNamedPort expects the three back as separate
// parts of its sentence, so a change here must be carried into the cases.
const char *const kServerFolder = "127.0.0.1/3051:/srv/gc/GC01/GESTION.FDB";

// Codes overlap between causes on purpose. 335544721 stands both in the lost-connection and the
// unreachable-server cases, and 335544466 in both foreign key cases, where the engine's text also
// differs. The `never` lists keep such neighbours apart: a lost connection must not be called
// "injoignable", nor a refused deletion speak of a row that "n'existe plus".
const Case kCases[] = {
    {"ReadOnALostConnection",
     {335544721, 335544726},
     "Unable to complete network request to host \"127.0.0.1\".\n-Error reading data from the connection.",
     kServerFolder,
     {"La connexion au serveur 127.0.0.1 a été perdue", "Recommencez-la"},
     {"Error reading", "injoignable"}},
    {"WriteOnALostConnection",
     {335544721, 335544727},
     "Unable to complete network request to host \"127.0.0.1\".\n-Error writing data to the connection.",
     "",
     {"La connexion au serveur", "a été perdue"},
     {"Error writing", "injoignable"}},
    {"AWorkLostWithItsConnection",
     {335544648},
     "connection lost",
     kServerFolder,
     {"a été perdue", "l'opération n'a pas été faite"},
     {}},
    {"NoServerAtTheNamedPort",
     {335544721, 335544722},
     "Unable to complete network request to host \"127.0.0.1\".\n-Failed to establish a connection.",
     kServerFolder,
     {"Serveur 127.0.0.1 injoignable sur le port 3051", "/srv/gc/GC01/GESTION.FDB"},
     {"Unable", "perdue"}},
    {"NoServerPortUnknown",
     {335544721},
     "Unable to complete network request to host \"srv-data\".\n-Failed to establish a connection.",
     "",
     {"Serveur srv-data injoignable :"},
     {"port", "Unable"}},
    {"AccountRefused",
     {335544472},
     "Your user name and password are not defined. Ask your database administrator",
     kServerFolder,
     {"Compte de base refusé", "GESTION.INI"},
     {"user name"}},
    {"LineOfADeletedDocument",
     {335544558, 335544466},
     "Operation violates CHECK constraint\nviolation of FOREIGN KEY constraint \"FK_BONS_LIG\" on table \"BONS_LIG\"\n"
     "-Foreign key reference target does not exist",
     kServerFolder,
     {"la fiche à laquelle il se rattache n'existe plus"},
     {"FOREIGN KEY", "Suppression"}},
    {"DeletingARowOthersName",
     {335544466},
     "violation of FOREIGN KEY constraint \"FK_BONS\" on table \"BONS\"\n"
     "-Foreign key references are present for the record",
     kServerFolder,
     {"Suppression refusée"},
     {"FOREIGN KEY", "n'existe plus"}},
};

class EngineAnswers : public ::testing::TestWithParam<Case> { };

TEST_P(EngineAnswers, OneFrenchSentencePerCause)
{
    const Case &c = GetParam();
    // The -901 and the 0 are the same for every case, so only the text and the codes can tell one
    // cause from another.
    const gc::db::DatabaseError e(QString::fromUtf8(c.engineText), -901, c.codes, 0);
    QString text;
    // An empty string ends at its first character, so this picks the path without a subject. There
    // the host can come only from the engine's text: NoServerPortUnknown finds "srv-data" in it
    // and forbids the word "port".
    if (*c.database) {
        FailureSubject subject;
        subject.file = DatabaseFile::Folder;
        subject.database = QString::fromUtf8(c.database);
        subject.dosId = 1;
        text = gc::core::failureText(e, subject);
    } else {
        text = gc::core::explainDatabaseError(e);
    }
    for (const char *piece : c.says)
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << text.toStdString() << "\n  lacks: " << piece;
    for (const char *piece : c.never)
        EXPECT_FALSE(text.contains(QString::fromUtf8(piece))) << text.toStdString() << "\n  has: " << piece;
    // What the error report keeps: the sentence for the user, the engine's text beside it.
    const gc::db::ExplainedError told = gc::core::explainedFailure(e, {});
    // The inequality catches a cause that falls through untranslated, with the engine's text shown
    // to the user.
    EXPECT_NE(told.message(), e.message());
    EXPECT_EQ(told.technical(), e.message());
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Causes, EngineAnswers, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
