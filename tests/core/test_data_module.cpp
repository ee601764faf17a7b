// The central data module on a real installation: creation, opening of a folder, the column
// repair of an older folder, the per-workstation restriction and the event listeners.

#include "core/data.h"
#include "core/database/installation.h"
#include "core/database/schema.h"
#include "tests/core/coretestsupport.h"

#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using gc::core::TData1;
using gc::db::Connection;
using gc::db::Dataset;
using gc::db::Statement;
using gc::db::Value;

namespace {

// The identity a workstation gives its data module, handed over through the host callbacks in
// create(). The defaults describe user 1 of type 0 with no private restriction; tests change only
// the fields that matter to them, such as userType 1 for a user who is not an administrator.
struct Login {
    QString computer = QStringLiteral("POSTE-A");
    int userId = 1;
    int userType = 0;
    int userPrivate = 0;
    QString programDir; // the installation's root when empty
};

using gc::test::exec;

// Walks the dataset's own cursor from the first row to the end, so every row gets fetched and the
// former position is lost. A test that needs a particular current row has to locate it again
// afterwards. Rows come back in the dataset's order, which many expectations rely on.
QStringList values(Dataset &ds, const QString &field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(field).asString();
    return out;
}

// Each test gets a fresh fixture, hence an installation of its own. The modules made by create()
// keep callbacks that point back to the fixture, so they must not outlive it; tests hold them in
// local variables. side_ is declared after inst and is therefore destroyed, with its connection,
// before the installation is.
class DataModule : public ::testing::Test {
protected:
    void SetUp() override { gc::test::ensureApp(); }

    // A data module created on the installation, its folder 1 connected but not opened.
    std::unique_ptr<TData1> create(const Login &login = {})
    {
        // The host is set before DataModuleCreate, which connects the users and settings
        // databases. The folder's connection is made last and its datasets stay closed until
        // TableOpen, so a test can look at the state between the two.
        auto data = std::make_unique<TData1>();
        gc::core::TData1Host host;
        const QString root = inst.root();
        host.databaseRoot = [root] { return root; };
        const QString program = login.programDir.isEmpty() ? root : login.programDir;
        host.programDir = [program] { return program; };
        // The login is captured by copy: the callbacks live as long as the module, while the
        // argument may be the temporary made for the default `{}`, gone once the call ends.
        host.computerName = [login] { return login.computer; };
        host.currentUserId = [login] { return login.userId; };
        host.currentUserType = [login] { return login.userType; };
        host.currentUserPrivate = [login] { return login.userPrivate; };
        // These two write into the fixture, for tests to check what the opening reported. With
        // several modules in one test they share the same variables: today holds the last call and
        // gauge the sum.
        host.setToday = [this](int y, int m, int d) { today = {y, m, d}; };
        host.advanceGauge = [this] { ++gauge; };
        data->setHost(host);
        data->DataModuleCreate();
        data->FBConnection1.setDatabase(inst.gestion());
        data->FBConnection1.connect();
        return data;
    }

    // Two modules opened this way in one test share the folder database and act as two
    // workstations or two users of it.
    std::unique_ptr<TData1> openFolder(const Login &login = {})
    {
        auto data = create(login);
        data->TableOpen();
        return data;
    }

    // A side connection on the folder database, as another program would hold.
    Connection &side()
    {
        // Connects on first use, and again after a test has closed it. A test that replaces the
        // folder file must do so before its first call here, or close side_ first.
        if (!side_.connected())
            gc::test::openDatabase(side_, inst.gestion());
        return side_;
    }

    // Inserts a document of TP 2, the kind the VENTES list shows, with its id as its number, so
    // number order is id order unless a test changes it. With ok 0 the document is still being
    // entered and pcName decides who sees it; with 1 it is confirmed.
    void addSale(int bonId, int ok, const QString &pcName, int userId = 1)
    {
        exec(side(),
             QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, PC_NAME, USER_ID, TIERE_ID, BON_NUM) "
                            "VALUES (:ID, 2, 0, :OK, :PC, :U, 0, :ID)"),
             {{QStringLiteral("ID"), bonId},
              {QStringLiteral("OK"), ok},
              {QStringLiteral("PC"), pcName},
              {QStringLiteral("U"), userId}});
    }

    gc::test::TestInstallation inst;
    Connection side_;
    // Year, month and day of the last setToday call; empty as long as the module has made none.
    std::vector<int> today;
    int gauge = 0;
};

TEST_F(DataModule, CreationConnectsUsersAndSettingsOnly)
{
    auto data = create();
    EXPECT_TRUE(data->USERSConnection.connected());
    EXPECT_TRUE(data->PARAMSConnection.connected());
    // All four belong to the installation rather than to a folder, so they are active although
    // TableOpen has not run. The folder's own SOCIETE and VENTES must still be closed, even though
    // create() has connected its database.
    for (Dataset *ds : {&data->DOSS, &data->USERS, &data->USERSDB, &data->PARAMS})
        EXPECT_TRUE(ds->active()) << ds->name().toStdString();
    EXPECT_EQ(values(data->DOSS, QStringLiteral("DOS_ID")), QStringList {QStringLiteral("1")});
    EXPECT_EQ(values(data->USERS, QStringLiteral("LIBELET")), QStringList {QStringLiteral("ADMIN")});
    EXPECT_FALSE(data->SOCIETE.active());
    EXPECT_FALSE(data->VENTES.active());
    EXPECT_EQ(&gc::core::Data1(), data.get());
}

TEST_F(DataModule, FolderListHidesHiddenFolders)
{
    {
        Connection users;
        gc::test::openDatabase(users, inst.users());
        // A DOS_TP of 1 marks the folder as hidden. The surrounding block ends this connection
        // before the module is created.
        exec(users, QStringLiteral("INSERT INTO DOSS (DOS_ID, DOS_NAME, DOS_TP) VALUES (2, 'CACHE', 1)"));
    }
    auto data = create();
    EXPECT_EQ(values(data->DOSS, QStringLiteral("DOS_ID")), QStringList {QStringLiteral("1")});
    // With the filter emptied, folder 2 appears in the open dataset: the row was only filtered
    // out, not deleted.
    data->DOSS.setSqlFilter(QString());
    EXPECT_EQ(values(data->DOSS, QStringLiteral("DOS_ID")), (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(DataModule, FolderRowWithoutItsKindIsShown)
{
    {
        Connection users;
        gc::test::openDatabase(users, inst.users());
        // A users database of an older release: no default for DOS_TP.
        exec(users, QStringLiteral("ALTER TABLE DOSS ALTER DOS_TP DROP DEFAULT"));
        // With the default dropped, leaving DOS_TP out stores a null. A filter comparing the
        // column with a value would lose such a row, since a comparison with null is never true.
        exec(users, QStringLiteral("INSERT INTO DOSS (DOS_ID, DOS_NAME) VALUES (2, 'SANS GENRE')"));
    }
    auto data = create();
    EXPECT_EQ(values(data->DOSS, QStringLiteral("DOS_ID")), (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
    Connection users;
    gc::test::openDatabase(users, inst.users());
    exec(users, QStringLiteral("INSERT INTO DOSS (DOS_ID, DOS_NAME) VALUES (3, 'NOUVEAU')"));
    // LIST skips nulls, so three zeros prove two things: the null of folder 2 was replaced when
    // the module was created, and folder 3, inserted without a DOS_TP, took a restored default. A
    // null left in either row would give a shorter text.
    EXPECT_EQ(gc::test::queryText(
                  users, QStringLiteral("SELECT LIST(DOS_TP, ',') FROM (SELECT DOS_TP FROM DOSS ORDER BY DOS_ID)")),
              QStringLiteral("0,0,0"));
}

TEST_F(DataModule, RegionsTakeTheirKeyFromTheirGenerator)
{
    auto data = openFolder();
    Dataset &regions = data->REGIONS;
    // REG_ID is left unset here, and post must still succeed.
    for (const char *name : {"NORD", "SUD"}) {
        ASSERT_TRUE(regions.insert());
        regions.fieldByName(QStringLiteral("LIBELET")).setAsString(QString::fromLatin1(name));
        ASSERT_TRUE(regions.post());
    }
    // This insert bypasses the dataset and gives no REG_ID either. It must get 3, the number after
    // the two posted rows, which shows that both ways draw on the same sequence and cannot
    // collide.
    exec(side(), QStringLiteral("INSERT INTO REGIONS (LIBELET) VALUES ('EST')"));
    EXPECT_EQ(
        gc::test::queryText(
            side(), QStringLiteral("SELECT LIST(REG_ID || LIBELET, ',') FROM (SELECT * FROM REGIONS ORDER BY REG_ID)")),
        QStringLiteral("1NORD,2SUD,3EST"));
}

TEST_F(DataModule, TableOpenOpensTheFolderInOrderAndStartsListening)
{
    auto data = openFolder();
    const char *const opened[] = {
        "TR_BONS",    "TR_LIG",    "SOCIETE",        "USERS",      "MODE_REG", "REGIONS", "TIERS",    "FOURNIS",
        "FAMILS1",    "FAMILS2",   "ARTICLES",       "ART_LIG",    "BCM",      "BCM_LIG", "BLV",      "BLV_LIG",
        "DEVIS",      "DEVIS_LIG", "PARAMS",         "ACHATS",     "ACH_LIG",  "PROD",    "PROD_LIG", "PROD_IN",
        "WEB_ORDERS", "ORDERS",    "WEB_ORDERS_LIG", "ORDERS_LIG", "VENTES",   "VEN_LIG", "DETAILS",  "DETA_LIG",
        "ANNEXE",     "ANX_LIG"};
    for (const char *name : opened) {
        // The datasets are looked up by name in the module's own list. Without this flag, a name
        // missing from that list would skip the inner check and the test would pass without having
        // looked at anything.
        bool found = false;
        for (Dataset *d : data->datasets())
            if (d->name() == QLatin1String(name)) {
                found = true;
                EXPECT_TRUE(d->active()) << name;
            }
        EXPECT_TRUE(found) << name;
    }
    EXPECT_EQ(data->TablesOpened, 1);
    EXPECT_TRUE(data->IBCAlerter1.isRunning());
    EXPECT_TRUE(data->IBCAlerter2.isRunning());
    // Lines of purchases, sales, counter sales and statements in their entry order.
    for (Dataset *ds : {&data->ACH_LIG, &data->VEN_LIG, &data->DETA_LIG, &data->TR_LIG})
        EXPECT_EQ(ds->indexFieldNames(), QStringLiteral("TRIE")) << ds->name().toStdString();
    // One gauge step per dataset opened from the users onwards, and one at the end.
    EXPECT_EQ(gauge, 33);
}

TEST_F(DataModule, DocumentListsOpenInNumberOrderWithoutReadingEveryDocument)
{
    for (int id : {21, 22, 23})
        addSale(id, 1, QStringLiteral("X"));
    // Reverses the numbers against the ids: 21 gets 79, 22 gets 78 and 23 gets 77. Ascending
    // number order is then 23, 22, 21, which a list sorted by id could not produce.
    exec(side(), QStringLiteral("UPDATE BONS SET BON_NUM=100-BON_ID WHERE BON_ID BETWEEN 21 AND 23"));
    auto data = openFolder();
    // Opening read the first rows only; the rest comes when someone looks at it.
    EXPECT_FALSE(data->VENTES.allFetched());
    // values() walks to the end and so fetches what the opening left unread. The id range keeps
    // only the three sales added here, whatever else the folder holds.
    QStringList ids;
    for (const QString &id : values(data->VENTES, QStringLiteral("BON_ID")))
        if (id.toInt() >= 21 && id.toInt() <= 23)
            ids << id;
    EXPECT_EQ(ids, (QStringList {QStringLiteral("23"), QStringLiteral("22"), QStringLiteral("21")}));
}

// Records the engine read for `c`'s attachment so far. Each call reads in a transaction of its
// own: the monitoring tables keep one picture per transaction.
std::int64_t recordReads(Connection &c)
{
    gc::db::Transaction t(c);
    Statement s(c, &t);
    // Sequential and indexed reads are added up, so a full scan and a walk along an index both
    // count. CURRENT_CONNECTION limits the figure to the attachment of `c`: reads made through
    // side() do not disturb it, and the caller must pass the connection the measured dataset uses.
    s.setSql(QStringLiteral("SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS A "
                            "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                            "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    const std::int64_t n = s.scalar().toInt();
    t.commit();
    return n;
}

// A folder with years of documents and notes opens its lists as a new one does: the engine
// walks the number order and stops at the rows asked for, instead of reading and sorting
// every document or note of the kind before giving the first one.
TEST_F(DataModule, ListsOpenWithoutTheEngineReadingEveryRowOfTheirKind)
{
    const int perKind = 300;
    exec(side(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                                "WHILE (I < %1) DO BEGIN "
                                "INSERT INTO OTHERS (TP, RG, OK, TIERE_ID) VALUES (1, 0, 1, 0); "
                                "INSERT INTO OTHERS (TP, RG, OK, TIERE_ID) VALUES (2, 0, 1, 0); "
                                "INSERT INTO OTHERS (TP, RG, OK, TIERE_ID) VALUES (3, 0, 1, 0); "
                                "INSERT INTO BONS (BON_ID, TP, RG, OK, USER_ID, TIERE_ID, BON_NUM) "
                                "VALUES (1000 + 2 * :I, 1, 0, 1, 1, 0, :I + 1); "
                                "INSERT INTO BONS (BON_ID, TP, RG, OK, USER_ID, TIERE_ID, BON_NUM) "
                                "VALUES (1001 + 2 * :I, 2, 0, 1, 1, 0, :I + 1); "
                                "I = I + 1; END END")
                     .arg(perKind));
    // A folder brought up to date on years of notes: the update run made the number index on
    // the full table, beside indexes that keep the figures of the empty table they were made on.
    // The engine then believes those older indexes pick the rows best.
    exec(side(), QStringLiteral("SET STATISTICS INDEX IDX_OTHERS_TP_BON_NUM"));
    auto data = openFolder();
    // The kind is the TP value and has a meaning only within its table: 1 is BCM in OTHERS but
    // ACHATS in BONS.
    const struct {
        Dataset *list;
        const char *table;
        int kind;
    } lists[] = {{&data->BCM, "OTHERS", 1},
                 {&data->BLV, "OTHERS", 2},
                 {&data->DEVIS, "OTHERS", 3},
                 {&data->ACHATS, "BONS", 1},
                 {&data->VENTES, "BONS", 2}};
    for (const auto &c : lists) {
        Dataset *list = c.list;
        SCOPED_TRACE(list->name().toStdString());
        // The opening of the folder has already opened the list. It is closed so that the two
        // counts enclose one complete open and nothing else.
        list->close();
        const std::int64_t before = recordReads(data->FBConnection1);
        list->open();
        const std::int64_t read = recordReads(data->FBConnection1) - before;
        ASSERT_FALSE(list->isEmpty());
        // The first row must carry the lowest number of its kind. Without this check, a list that
        // dropped its ordering would also read few rows and pass the limit below, which is 75
        // reads for 300 rows (300 / 4).
        EXPECT_EQ(list->fieldByName(QStringLiteral("BON_NUM")).asString(),
                  gc::test::queryText(side(), QStringLiteral("SELECT MIN(BON_NUM) FROM %1 WHERE TP=%2 AND RG=0")
                                                  .arg(QLatin1String(c.table))
                                                  .arg(c.kind)));
        // A few rows for the first one shown and its joins; a sort would read them all.
        EXPECT_LT(read, perKind / 4);
    }
}

TEST_F(DataModule, TodayYearIsTheFiscalYear)
{
    exec(side(), QStringLiteral("UPDATE SOCIETE SET ANNEE=2019"));
    auto data = openFolder();
    // Stops the test when setToday was not called, before the vector is indexed.
    ASSERT_EQ(today.size(), 3u);
    // Only the year is taken from the folder's ANNEE; the month remains the present one.
    // FiscalStart is the first of January of that same year.
    EXPECT_EQ(today[0], 2019);
    EXPECT_EQ(today[1], QDate::currentDate().month());
    EXPECT_EQ(data->FiscalStart, QDate(2019, 1, 1));
}

TEST_F(DataModule, SaleLinesFollowTheCurrentSaleInLineOrder)
{
    addSale(10, 1, QStringLiteral("X"));
    addSale(11, 1, QStringLiteral("X"));
    // The sale lines below refer to this article by ART_ID 1, and the DESIGN1 checked later is its
    // DESIGN.
    exec(side(), QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN) VALUES (1, 'ARTICLE UN')"));
    struct Line {
        int lig, bon, trie;
    } lines[] = {{100, 10, 2}, {101, 10, 1}, {102, 11, 1}};
    for (const Line &l : lines)
        exec(side(),
             QStringLiteral("INSERT INTO BONS_LIG (LIG_ID, BON_ID, TP, ST, ART_ID, QUANTITE, PRIX, TRIE) "
                            "VALUES (:L, :B, 2, 0, 1, 1, 10, :T)"),
             {{QStringLiteral("L"), l.lig}, {QStringLiteral("B"), l.bon}, {QStringLiteral("T"), l.trie}});
    auto data = openFolder();
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(10)));
    EXPECT_EQ(values(data->VEN_LIG, QStringLiteral("LIG_ID")),
              (QStringList {QStringLiteral("101"), QStringLiteral("100")}));
    EXPECT_EQ(data->VEN_LIG.fieldByName(QStringLiteral("DESIGN1")).asString(), QStringLiteral("ARTICLE UN"));
    // Moving the master is enough: the lines of sale 11 replace those of sale 10 with no refresh
    // asked of VEN_LIG.
    ASSERT_TRUE(data->VENTES.locate(QStringLiteral("BON_ID"), Value(11)));
    EXPECT_EQ(values(data->VEN_LIG, QStringLiteral("LIG_ID")), QStringList {QStringLiteral("102")});
}

// Every statement of the catalogue is accepted by a current folder, including those that
// the opening leaves closed (they are opened with empty parameters).
TEST_F(DataModule, EveryCatalogueStatementOpens)
{
    auto data = openFolder();
    // SYSCO is a separate database with its own connection, which create() does not set up. It is
    // connected here before the loop goes through every dataset of the module.
    data->SYSCOConnection.setDatabase(inst.sysco());
    data->SYSCOConnection.connect();
    // Many of these are already active after openFolder; open() has to accept that as well.
    for (Dataset *ds : data->datasets()) {
        EXPECT_NO_THROW(ds->open()) << ds->name().toStdString();
    }
    // MVM is also tried with the text of MVM2, as the loop above ran it only with its own. It is
    // closed first because its statement is being replaced.
    data->MVM.close();
    data->MVM.setSql(data->MVM2.sql());
    EXPECT_NO_THROW(data->MVM.open());
    // These three take a date, which has to be bound before they are executed. The two others in
    // the next loop run with no parameter set.
    for (Statement *s : {&data->VALID1, &data->VALID2, &data->VALID3})
        s->setParam(QStringLiteral("DT"), QDate::currentDate());
    // The statements are really executed, not just prepared, so errors that arise only at run time
    // are caught too. They act on this test's own folder.
    for (Statement *s : {&data->VALID1, &data->VALID2, &data->VALID3, &data->ES_ALL, &data->MAJ_STOCK_ALL})
        EXPECT_NO_THROW(s->execute()) << s->sql().toStdString();
}

TEST_F(DataModule, CompanyRecordIsNormalisedAtOpening)
{
    // Values on the left are stored before opening, those on the right are expected after it.
    // BAR_FORMAT keeps 0 and 1, while 7 and null become 1; NIS_2 keeps P and C, while X and null
    // become C; PRIXGR keeps 1, 2 and 3, and a null becomes 1.
    struct Case {
        const char *barFormat; // SQL literal
        const char *nis2;
        const char *prixgr;
        int barFormatAfter;
        const char *nis2After;
        int prixgrAfter;
    } cases[] = {
        {"7", "'X'", "3", 1, "C", 3},
        {"0", "'P'", "NULL", 0, "P", 1},
        {"NULL", "NULL", "2", 1, "C", 2},
        {"1", "'C'", "1", 1, "C", 1},
    };
    for (const Case &c : cases) {
        // Every case sets all three columns, so nothing normalised by the previous case carries
        // over into this one. The values go in as SQL text, which lets a case write NULL or a
        // quoted string alike.
        exec(side(), QStringLiteral("UPDATE SOCIETE SET BAR_FORMAT=%1, NIS_2=%2, PRIXGR=%3")
                         .arg(QLatin1String(c.barFormat), QLatin1String(c.nis2), QLatin1String(c.prixgr)));
        auto data = openFolder();
        SCOPED_TRACE(c.barFormat);
        EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT BAR_FORMAT FROM SOCIETE")),
                  QString::number(c.barFormatAfter));
        EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT NIS_2 FROM SOCIETE")), QLatin1String(c.nis2After));
        EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT PRIXGR FROM SOCIETE")),
                  QString::number(c.prixgrAfter));
        // Normalising must change the existing company row; a second one would make the record
        // ambiguous.
        EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT COUNT(*) FROM SOCIETE")), QStringLiteral("1"));
    }
}

TEST_F(DataModule, LetterheadTexts)
{
    // MOB and FAX are null on purpose, to show how the texts treat a missing part: TelMob ends
    // after the telephone with no trailing blanks, whereas FaxFax keeps its label with nothing
    // behind it.
    exec(side(), QStringLiteral("UPDATE SOCIETE SET RUE='1 RUE A', VILE='ORAN', CAPITAL=1000000, TEL='041', "
                                "MOB=NULL, FAX=NULL, MAIL='a@b.dz', COMPTE='0001', RC='RC1', NIF='N1', ART='A1', "
                                "NIS='S1', NOM_2='SECOND', TEL_2='043'"));
    auto data = openFolder();
    auto text = [&](const char *f) { return data->SOCIETE.fieldByName(QLatin1String(f)).asString(); };
    EXPECT_EQ(text("adresse"), QStringLiteral("1 RUE A   ORAN"));
    EXPECT_EQ(text("CAP"), QStringLiteral("Capital Social : 1,000,000.00"));
    EXPECT_EQ(text("TelMob"), QStringLiteral("Tel : 041"));
    EXPECT_EQ(text("FaxFax"), QStringLiteral("Fax : "));
    EXPECT_EQ(text("MailMail"), QStringLiteral("Mail : a@b.dz"));
    EXPECT_EQ(text("FaxMail"), QStringLiteral("Fax :                       Mail : a@b.dz"));
    EXPECT_EQ(text("RibRib"), QStringLiteral("RIB : 0001"));
    EXPECT_EQ(text("FISCO"), QStringLiteral("N°RC : RC1     NIF : N1     Article : A1     NIS : S1"));
    EXPECT_EQ(text("NOM2TEL2"), QStringLiteral("SECOND     Tel: 043"));

    // From here the calculated texts are read while the record is still being edited: they must
    // follow the new field values before anything is posted.
    data->SOCIETE.edit();
    data->SOCIETE.fieldByName(QStringLiteral("MOB")).setAsString(QStringLiteral("0550"));
    data->SOCIETE.fieldByName(QStringLiteral("FAX")).setAsString(QStringLiteral("042"));
    // With an empty address, FaxMail loses the Mail label and the padding before it, leaving just
    // the fax.
    data->SOCIETE.fieldByName(QStringLiteral("MAIL")).setAsString(QString());
    EXPECT_EQ(text("TelMob"), QStringLiteral("Tel : 041   0550"));
    EXPECT_EQ(text("FaxMail"), QStringLiteral("Fax : 042"));
    ASSERT_TRUE(data->SOCIETE.post());
    // Read on another connection, so the value is visible only if the post was committed.
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT MOB FROM SOCIETE")), QStringLiteral("0550"));
}

// A document being entered is seen only on the workstation that created it; a confirmed one
// by every workstation. The name is bound, so a quote in it is harmless: the host's name cut to
// 15 characters, then the workstation's id, within PC_NAME's 20. One an earlier release left
// under the bare host name is the workstation of that host's.
TEST_F(DataModule, DocumentsBeingEnteredStayOnTheirWorkstation)
{
    Login a;
    // The first 15 characters end exactly after ACCUEIL, quote included. The # is the 16th, which
    // leaves at most four characters for the id within the limit of 20.
    a.computer = QStringLiteral("POSTE-D'ACCUEIL-DU-MAGASIN");
    Login b;
    b.computer = QStringLiteral("POSTE-B");
    auto wa = openFolder(a);
    auto wb = openFolder(b);
    EXPECT_TRUE(wa->pcName().startsWith(QStringLiteral("POSTE-D'ACCUEIL#"))) << wa->pcName().toStdString();
    EXPECT_LE(wa->pcName().size(), 20);
    EXPECT_EQ(wa->legacyPcName(), QStringLiteral("POSTE-D'ACCUEIL"));

    // Sale 1 is being entered on A, 2 on B, 3 was confirmed by A and 5 is being entered under A's
    // bare host name. A must therefore list 1, 3 and 5, and B 2 and 3. Document 4, added below
    // with TP 1, is a purchase being entered on A.
    addSale(1, 0, wa->pcName());
    addSale(2, 0, wb->pcName());
    addSale(3, 1, wa->pcName());
    addSale(5, 0, wa->legacyPcName());
    exec(side(), QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, OK, PC_NAME, TIERE_ID) VALUES (4, 1, 0, 0, :PC, 0)"),
         {{QStringLiteral("PC"), wa->pcName()}});
    for (TData1 *w : {wa.get(), wb.get()}) {
        // Both modules opened their lists before these rows existed, so they have to read them
        // again.
        w->VENTES.refresh();
        w->ACHATS.refresh();
    }
    EXPECT_EQ(values(wa->VENTES, QStringLiteral("BON_ID")),
              (QStringList {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_EQ(values(wb->VENTES, QStringLiteral("BON_ID")), (QStringList {QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(values(wa->ACHATS, QStringLiteral("BON_ID")), QStringList {QStringLiteral("4")});
    EXPECT_TRUE(wb->ACHATS.isEmpty());

    // The anonymous party's statement shows the same rows.
    for (TData1 *w : {wa.get(), wb.get()}) {
        // The statement normally follows a master record. It is closed, given party 0 by hand and
        // detached from its master, so that the party does not depend on a current row elsewhere.
        w->TR_BONS.close();
        w->TR_BONS.setParam(QStringLiteral("TIERE_ID"), 0);
        w->TR_BONS.setMasterSource(nullptr);
        w->TR_BONS.open();
    }
    // The statement covers purchases as well as sales: A counts 1, 3, 4 and 5, B only 2 and 3.
    EXPECT_EQ(wa->TR_BONS.recordCount(), 4);
    EXPECT_EQ(wb->TR_BONS.recordCount(), 2);

    // Once confirmed, B sees A's sale.
    exec(side(), QStringLiteral("UPDATE BONS SET OK=1 WHERE BON_ID=1"));
    wb->VENTES.refresh();
    QStringList seen = values(wb->VENTES, QStringLiteral("BON_ID"));
    // Only which sales are seen matters here, not their order.
    seen.sort();
    EXPECT_EQ(seen, (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// Two computers whose names agree in their first 15 characters, or are the same, each with its
// settings: two names in the folder. The id is kept: started again, a workstation has its name.
TEST_F(DataModule, EveryWorkstationHasANameOfItsOwn)
{
    const struct {
        const char *computer;
        const char *other;
    } pairs[] = {
        {"CAISSE-MAGASIN-1", "CAISSE-MAGASIN-2"},
        {"debian", "debian"},
    };
    for (const auto &p : pairs) {
        SCOPED_TRACE(p.computer);
        gc::test::TempDir there;
        // The second workstation gets a program directory with a settings database of its own.
        // That is what sets it apart when the computer names are identical, as with the two debian
        // machines.
        gc::core::createParamsDatabase(there.filePath(QStringLiteral("PARAMS.FDB")));
        Login a;
        a.computer = QString::fromLatin1(p.computer);
        Login b;
        b.computer = QString::fromLatin1(p.other);
        b.programDir = there.path();
        QString first;
        {
            auto wa = openFolder(a);
            auto wb = openFolder(b);
            EXPECT_NE(wa->pcName(), wb->pcName());
            // The old names do coincide: CAISSE-MAGASIN- is already 15 characters long, so the
            // digit that distinguishes the two computers is cut off.
            EXPECT_EQ(wa->legacyPcName(), wb->legacyPcName());
            first = wa->pcName();
        }
        // Both modules are gone by now, so the name cannot come from memory. It has to be rebuilt
        // from what the first start left in the installation's settings.
        auto again = openFolder(a);
        EXPECT_EQ(again->pcName(), first);
    }
}

TEST_F(DataModule, PrivateSalesShowOnlyTheUsersDocuments)
{
    // Both sales are confirmed, so the rule on documents being entered cannot be what hides one of
    // them; only the user differs.
    addSale(1, 1, QStringLiteral("X"), 1);
    addSale(2, 1, QStringLiteral("X"), 2);
    Login priv;
    priv.userId = 2;
    priv.userPrivate = 5;
    auto restricted = openFolder(priv);
    EXPECT_EQ(values(restricted->VENTES, QStringLiteral("BON_ID")), QStringList {QStringLiteral("2")});
    auto all = openFolder();
    EXPECT_EQ(values(all->VENTES, QStringLiteral("BON_ID")), (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(DataModule, WebOrdersOfOtherUsersAreHiddenFromNonAdministrators)
{
    // Party 5 has no user (USER_ID2 is null), party 6 belongs to user 3 and party 7 to user 4.
    // User 3 must see the orders of the first two: a party assigned to nobody is open to all
    // users.
    exec(
        side(),
        QStringLiteral(
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, USER_ID2, TR_WEB, MAIL) VALUES (5, 2, 'NUL', NULL, 1, 'c5@x.dz')"));
    exec(
        side(),
        QStringLiteral(
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, USER_ID2, TR_WEB, MAIL) VALUES (6, 2, 'A MOI', 3, 1, 'c6@x.dz')"));
    exec(
        side(),
        QStringLiteral(
            "INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, USER_ID2, TR_WEB, MAIL) VALUES (7, 2, 'AUTRE', 4, 1, 'c7@x.dz')"));
    // One value serves as both the order's id and its USER_ID, which here holds the id of the
    // party ordering, not of a user of the program. Order 7 is thus the one of user 4's party.
    for (int id : {5, 6, 7})
        exec(side(),
             QStringLiteral("INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID, STATUS) "
                            "VALUES (:ID, 'W', :ID, 'pending')"),
             {{QStringLiteral("ID"), id}});
    // A rejected order of party 5, which user 3 may see: it is left out of WEB_ORDERS but kept in
    // ORDERS.
    exec(side(), QStringLiteral("INSERT INTO WEB_ORDERS (ORDER_ID, ORDER_CODE, USER_ID, STATUS) "
                                "VALUES (8, 'W', 5, 'rejected')"));
    Login sales;
    sales.userId = 3;
    sales.userType = 1;
    auto data = openFolder(sales);
    EXPECT_EQ(values(data->WEB_ORDERS, QStringLiteral("ORDER_ID")),
              (QStringList {QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_EQ(values(data->ORDERS, QStringLiteral("ORDER_ID")),
              (QStringList {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8")}));
    auto admin = openFolder();
    // The default login is of type 0 and also sees order 7: three orders without the rejected one,
    // four with it.
    EXPECT_EQ(admin->WEB_ORDERS.recordCount(), 3);
    EXPECT_EQ(admin->ORDERS.recordCount(), 4);
}

// A folder of an older release (print counter NIMP, TIERS.USER_ID, no ESCTTC, no component
// table...) gets its columns while it opens.
TEST_F(DataModule, OlderFolderIsRepairedWhileOpening)
{
    // The installation comes with a current folder, which is replaced by an old one. This must
    // happen before side() first connects, or that connection would be on the removed file.
    QFile::remove(inst.gestion());
    QFile::remove(inst.sysco());
    gc::test::createLegacyFolder(inst.gestion(), inst.sysco());
    const QString nimpBefore =
        gc::test::queryText(side(), QStringLiteral("SELECT NIMP FROM BONS WHERE NIMP IS NOT NULL"));
    // The value is compared with NBL after the repair; were it empty, that comparison could
    // succeed without anything having been carried over.
    ASSERT_FALSE(nimpBefore.isEmpty());
    // What the repair does not cover and an intermediate release already had.
    const auto &cat = gc::core::SchemaCatalogue::of(gc::core::SchemaDb::Gestion);
    for (const QString &sql : {cat.addColumnStatement(QStringLiteral("BONS_LIG"), QStringLiteral("IN_ART_ID")),
                               cat.addColumnStatement(QStringLiteral("TIERS"), QStringLiteral("T_CREANCE")),
                               cat.addColumnStatement(QStringLiteral("TIERS"), QStringLiteral("T_DETTE")),
                               cat.object(QStringLiteral("WEB_ORDERS")), cat.object(QStringLiteral("WEB_ORDER_ITEMS"))})
        exec(side(), sql);
    // Lets go of the folder before it is opened, so this connection holds none of the tables the
    // repair has to alter. The next call to side() connects anew and sees the repaired schema.
    side_.close();

    auto data = openFolder();
    EXPECT_EQ(data->TablesOpened, 1);
    auto has = [&](const char *t, const char *c) { return side().columnExists(QLatin1String(t), QLatin1String(c)); };
    EXPECT_TRUE(has("BONS", "ESCTTC"));
    // IS DISTINCT FROM also counts nulls, so existing documents must have received 0 and not just
    // an empty column.
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT COUNT(*) FROM BONS WHERE ESCTTC IS DISTINCT FROM 0")),
              QStringLiteral("0"));
    EXPECT_TRUE(has("TIERS", "USER_ID2"));
    EXPECT_FALSE(has("TIERS", "USER_ID"));
    // The value of the old USER_ID must be found under the new column name, not lost with the old
    // column.
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT USER_ID2 FROM TIERS WHERE TIERE_ID=2")),
              QStringLiteral("3"));
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT NBL FROM BONS WHERE NBL IS NOT NULL")), nimpBefore);
    EXPECT_TRUE(has("BONS", "NIMP"));
    for (const char *c : {"NBP", "SUB_TOTAL1", "ORDER_ID", "MONT_P3"})
        EXPECT_TRUE(has("BONS", c)) << c;
    EXPECT_TRUE(has("BONS_LIG", "DDP2"));
    for (const char *c : {"OBS", "BANQ_INI", "CAIS_INI"})
        EXPECT_TRUE(has("SOCIETE", c)) << c;
    for (const char *c : {"STOCK_TM", "PMPA_RMS", "QUOTA", "CASH"})
        EXPECT_TRUE(has("ARTICLES", c)) << c;
    EXPECT_TRUE(side().tableExists(QStringLiteral("ART_LIG")));
    EXPECT_TRUE(side().procedureExists(QStringLiteral("MAJ_STOCK_TM")));
    // The column existed before, so its presence proves nothing; its declared length is read from
    // the system tables instead.
    EXPECT_EQ(
        gc::test::queryText(
            side(),
            QStringLiteral(
                "SELECT F.RDB$FIELD_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                "ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME='BONS' AND R.RDB$FIELD_NAME='BCM'")),
        QStringLiteral("100"));
    EXPECT_TRUE(data->VENTES.findField(QStringLiteral("NBL")));
    EXPECT_TRUE(data->ART_LIG.active());
}

TEST_F(DataModule, ListenersDeliverEventsOnTheMainThreadAfterOpening)
{
    auto data = openFolder();
    // Each entry keeps the event's name and whether the handler ran on the application's thread,
    // noted inside the handler because it cannot be determined later.
    std::vector<std::pair<QString, bool>> got1, got2;
    data->IBCAlerter1Event = [&](const QString &name, int) {
        got1.emplace_back(name, QThread::currentThread() == QCoreApplication::instance()->thread());
    };
    data->IBCAlerter2Event = [&](const QString &name, int) {
        got2.emplace_back(name, QThread::currentThread() == QCoreApplication::instance()->thread());
    };
    // One block posts both events, one for each listener. Firebird delivers events only once the
    // posting transaction commits.
    exec(side(), QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'new_order'; POST_EVENT 'NEW_BONS_INSERT'; END"));
    // Delivery is asynchronous, so the test waits for both. If either is missing it stops here,
    // before front() is called on an empty vector.
    ASSERT_TRUE(gc::test::waitUntil([&] { return !got1.empty() && !got2.empty(); }));
    EXPECT_EQ(got1.front().first, QStringLiteral("new_order"));
    EXPECT_TRUE(got1.front().second);
    EXPECT_EQ(got2.front().first, QStringLiteral("NEW_BONS_INSERT"));
    EXPECT_TRUE(got2.front().second);
}

TEST_F(DataModule, GeneralScriptCommitsAfterEachRun)
{
    auto data = openFolder();
    data->IBCSQL1.setText(QStringLiteral("UPDATE SOCIETE SET OBS='SCRIPT';"));
    // With automatic commit off, the change can become visible to the side connection only if the
    // script run commits by itself.
    data->FBConnection1.setAutoCommit(false);
    data->runIBCSQL1();
    EXPECT_EQ(gc::test::queryText(side(), QStringLiteral("SELECT OBS FROM SOCIETE")), QStringLiteral("SCRIPT"));
}

} // namespace
