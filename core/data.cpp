/*
 * Builds the shared data module: its constructor gives every dataset a connection, has the queries
 * and columns set up, fills the fixed statements and scripts, then attaches the business rules,
 * all without connecting. DataModuleCreate later opens the users database and then the settings
 * database, repairing and checking them before their datasets open. It ends by limiting four
 * document queries to finished documents and those of this workstation, whose name depends on an
 * id read from the settings. The company folder is connected elsewhere; a handler on that
 * connection announces the workstation each time. The remaining code derives and normalises the
 * company record and reads or switches the repricing flag.
 */
#include "core/data.h"

#include "core/database/failures.h"
#include "core/database/installation.h"
#include "core/database/restore.h"
#include "core/database/workstation.h"
#include "core/passwords.h"
#include "core/schema/columns.h"
#include "platform/db/errors.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace gc::core {

using gc::db::Dataset;
using gc::db::Field;
using gc::db::Value;

namespace {

// Set by the first instance constructed and cleared by that same instance's destructor; the module
// is not owned through this pointer.
TData1 *g_data1 = nullptr;

// A folder row written without its DOS_TP is shown (the users database of an older release
// has no default for it). Each failure is ignored: another workstation may hold the table.
void repairFolderList(gc::db::Connection &users)
{
    // Each statement gets a transaction of its own, so a refused ALTER does not take the UPDATE
    // down with it.
    const auto run = [&users](const QString &sql) {
        try {
            gc::db::Transaction t(users);
            {
                // The inner block destroys the statement before the commit, so nothing still
                // refers to the transaction when it ends.
                gc::db::Statement s(users, &t);
                s.setSql(sql);
                s.execute();
            }
            t.commit();
        } catch (const gc::db::DatabaseError &) { }
    };
    // Starts as true so that a failed look at the system tables skips the ALTER instead of
    // attempting it blindly.
    bool hasDefault = true;
    try {
        gc::db::Transaction t(users);
        gc::db::Statement s(users, &t);
        // The count is 1 when DOS_TP exists without a default, and 0 when it has one or when the
        // column is absent; only the first case leads to the ALTER.
        s.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'DOSS'"
                                " AND RDB$FIELD_NAME = 'DOS_TP' AND RDB$DEFAULT_SOURCE IS NULL"));
        hasDefault = s.scalar().toInt() == 0;
    } catch (const gc::db::DatabaseError &) { }
    if (!hasDefault)
        run(QStringLiteral("ALTER TABLE DOSS ALTER DOS_TP SET DEFAULT 0"));
    // Runs whether or not the default was just added: a default serves later inserts only and
    // leaves rows already holding null as they are.
    run(QStringLiteral("UPDATE DOSS SET DOS_TP = 0 WHERE DOS_TP IS NULL"));
}

bool blank(const Field &f) { return f.asString().isEmpty(); }

} // namespace

TData1 &Data1()
{
    // Q_ASSERT disappears from release builds, where a call without an instance would dereference
    // null. Code that may run before construction or after destruction asks hasData1() first.
    Q_ASSERT(g_data1);
    return *g_data1;
}

bool hasData1() { return g_data1 != nullptr; }

void bindFromMaster(gc::db::Statement &statement, const gc::db::DataSource &master)
{
    Dataset *m = master.dataset();
    for (const QString &p : statement.paramNames()) {
        Field *f = m && m->active() ? m->findField(p) : nullptr;
        // A parameter with no field of that name, or with an inactive master, keeps the value it
        // had. An empty master binds null, unless it is being edited: the first row under entry
        // already has values to give although the dataset still counts as empty.
        if (f)
            statement.setParam(p, m->isEmpty() && !m->isEditing() ? Value() : f->value());
    }
}

// The four transaction members are references into the connections, which works because the class
// declares the connections first and members are initialised in declaration order.
TData1::TData1(QObject *parent)
    : QObject(parent), IBCTransaction1(FBConnection1.defaultTransaction()),
      USERSTransaction2(USERSConnection.defaultTransaction()),
      PARAMSTransaction3(PARAMSConnection.defaultTransaction()), SYSCOTransaction4(SYSCOConnection.defaultTransaction())
{
    setObjectName(QStringLiteral("Data1"));
    // A second instance created while one is registered works on its own, but Data1() keeps
    // returning the first.
    if (!g_data1)
        g_data1 = this;
    setUpComponents();
    installArticleRules();
    installThirdPartyRules();
    installDocumentRules();
    installWebRules();
}

TData1::~TData1()
{
    // An exception leaving a destructor would end the program, so a failed disconnection is
    // dropped here.
    try {
        DataModuleDestroy();
    } catch (...) { }
    if (g_data1 == this)
        g_data1 = nullptr;
}

void TData1::setHost(TData1Host host) { host_ = std::move(host); }

QString TData1::pcName() const { return workstationName(hostText(host_.computerName), workstationId_); }

QString TData1::legacyPcName() const { return legacyWorkstationName(hostText(host_.computerName)); }

std::vector<Dataset *> TData1::datasets()
{
    // This list drives the parenting and the default connection in setUpComponents(). A dataset
    // added to the class but not here gets neither, which is why MVM1 and MVM2 are handled
    // separately there.
    return {&SOCIETE,   &ACHATS,   &VENTES,     &DETAILS,        &ANNEXE,   &PROD,       &ACH_LIG, &VEN_LIG, &DETA_LIG,
            &ANX_LIG,   &PROD_LIG, &PROD_IN,    &SUMPROD,        &BCM,      &BLV,        &DEVIS,   &BCM_LIG, &BLV_LIG,
            &DEVIS_LIG, &TR_BCM,   &TIERS,      &FOURNIS,        &ArtFours, &TR_BONS,    &TRBONS,  &TR_LIG,  &ART_TR,
            &ART_TR2,   &ARTICLES, &ART_LIG,    &SUMARTLIG,      &ENTREES,  &SORTIES,    &MVM,     &MVMTR,   &FAMILS1,
            &FAMILS2,   &FMINV1,   &FMINV2,     &FRINV,          &INV,      &MODE_REG,   &REGIONS, &BARRES,  &VBAR,
            &IBV,       &IBD,      &WEB_ORDERS, &WEB_ORDERS_LIG, &ORDERS,   &ORDERS_LIG, &IMP,     &DOSS,    &USERS,
            &USERSDB,   &PARAMS};
}

// ---------------------------------------------------------------------------------------------
// Components
// ---------------------------------------------------------------------------------------------

void TData1::setUpComponents()
{
    // The datasets are members as well as children. Members are destroyed before the QObject base,
    // and each then leaves its parent's child list, so the parent never deletes them a second
    // time.
    for (Dataset *ds : datasets())
        ds->setParent(this);
    for (Dataset *ds : {&MVM1, &MVM2})
        ds->setParent(this);
    // Every posted change is committed at once (retaining the transaction's context).
    for (gc::db::Connection *c : {&FBConnection1, &USERSConnection, &PARAMSConnection, &SYSCOConnection})
        c->setAutoCommit(true);
    // Each attachment to a folder says which workstation it is, again after a reconnection:
    // another workstation's sign-in then leaves alone what this one holds open.
    QObject::connect(&FBConnection1, &gc::db::Connection::connectedChanged, this, [this](bool connected) {
        // The signal also fires on disconnection, when there is nothing to announce.
        if (!connected)
            return;
        try {
            announceWorkstation(FBConnection1, pcName());
        } catch (const gc::db::Error &) {
            // Not a folder, or the connection is gone again: the next statement says so.
        }
    });
    // Everything is first put on the folder's connection; the lines below then move the users,
    // settings and IMP datasets to theirs, so this loop has to stay ahead of them.
    for (Dataset *ds : datasets())
        ds->setConnection(&FBConnection1);
    MVM1.setConnection(&FBConnection1);
    MVM2.setConnection(&FBConnection1);
    for (Dataset *ds : {&DOSS, &USERS, &USERSDB})
        ds->setConnection(&USERSConnection);
    PARAMS.setConnection(&PARAMSConnection);
    IMP.setConnection(&SYSCOConnection);

    setUpDocuments();
    setUpLines();
    setUpSideDocuments();
    setUpThirdParties();
    setUpArticles();
    setUpOthers();

    // Statements.
    VALID1.setSql(QStringLiteral("UPDATE BONS SET VALID=1 WHERE BON_DATE<:DT AND (VALID<1 OR VALID IS NULL)"));
    // Unlike VALID1, which stops before the day :DT, this one and VALID3 include it. A null VALID
    // does not satisfy VALID<2, so such a row is left alone here.
    VALID2.setSql(QStringLiteral("UPDATE BONS SET VALID=2 WHERE BON_DATE<=:DT AND NBP>0 AND VALID<2"));
    VALID3.setSql(QStringLiteral("UPDATE BONS SET VALID=3 WHERE BON_DATE<=:DT AND NBL>0 AND VALID<3"));
    ES_ALL.setSql(QStringLiteral("UPDATE BONS SET ES=0 where ES IS NULL"));
    SOLDE_T.setSql(QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T(:TIERE_ID)"));
    MAJ_STOCK_ALL.setSql(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    MAJ_SLD.setSql(QStringLiteral("EXECUTE PROCEDURE MAJ_SLD(:V_TIERE_ID,:V_DATE2)"));
    // Removes one article's lines from one document, and only those with st = -1; lines with
    // another st stay.
    DLAst.setSql(QStringLiteral("delete from bons_lig\nwhere st=-1 and BON_ID=:BON_ID and ART_ID=:ART_ID"));
    DLV.setSql(QStringLiteral("delete from bons_lig\nwhere st=-1 and ART_ID=:ART_ID and BON_ID=:BON_ID"));
    DLD.setSql(QStringLiteral("delete from bons_lig\nwhere st=-1 and ART_ID=:ART_ID and BON_ID=:BON_ID"));

    // Scripts.
    IBCSQL1.afterExecute = [this] { IBCSQL1AfterExecute(); };
    // Both scripts are built from this one list, so each trigger switched off by IBCScript300 has
    // its counterpart in IBCScript400. The first name gives "ALTER TRIGGER STOCK_MAJ INACTIVE;"
    // and "ALTER TRIGGER STOCK_MAJ ACTIVE;".
    static const char *const bracket[] = {"STOCK_MAJ",    "PMP_MAJ",      "BONS_BU",       "NEW_BONS_NUM",
                                          "NEW_FACT_NUM", "TR_MAJ_SOLDE", "BONS_MONT_BONS"};
    for (const char *t : bracket) {
        IBCScript300.add(QStringLiteral("ALTER TRIGGER %1 INACTIVE;").arg(QLatin1String(t)));
        IBCScript400.add(QStringLiteral("ALTER TRIGGER %1 ACTIVE;").arg(QLatin1String(t)));
    }

    // Listeners: delivered on the main thread, held while a rule runs.
    IBCAlerter1.setNames({QStringLiteral("new_order"), QStringLiteral("order_cancelled"),
                          QStringLiteral("order_rejected"), QStringLiteral("rejected"),
                          QStringLiteral("WEB_ORDER_ITEMS_INSERT"), QStringLiteral("WEB_ORDER_ITEMS_UPDATE"),
                          QStringLiteral("WEB_ORDER_ITEMS_DELETE"), QStringLiteral("converted_to_cart"),
                          QStringLiteral("order_handling"), QStringLiteral("order_handling_accepted")});
    IBCAlerter2.setNames({QStringLiteral("NEW_BONS_INSERT")});
    // A failure while handling an event is shown like any other error of the program.
    for (gc::db::EventListener *l : {&IBCAlerter1, &IBCAlerter2}) {
        l->setGate([] { return gc::db::ruleDepth() == 0; });
        l->setErrorHandler([](std::exception_ptr e) { gc::hooks::reportException(e); });
    }
    // The lambda goes through the IBCAlerter1Event slot at each delivery, so a handler attached or
    // replaced later takes effect without setting the listener up again.
    IBCAlerter1.setHandler([this](const QString &name, int count) { IBCAlerter1Event(name, count); });
    IBCAlerter2.setHandler([this](const QString &name, int count) { IBCAlerter2Event(name, count); });
}

void setLines(Dataset &ds, std::initializer_list<const char *> lines)
{
    ds.clearSql();
    for (const char *l : lines)
        ds.addSql(QString::fromUtf8(l));
}

// The generated UPDATE has no WHERE clause and writes every row of the table, so this must not be
// used on a table that can hold more than one.
void useWholeTableUpdate(Dataset &dataset, const QString &table)
{
    // The earlier handler is copied before the slot is overwritten, then captured by value;
    // without that copy it would be lost.
    auto previous = dataset.afterOpen.function();
    dataset.afterOpen = [table, previous](Dataset &ds) {
        QStringList sets;
        // Calculated fields, read-only fields and columns joined from another table are left out.
        // For SOCIETE with only RUE and VILE left, the text is UPDATE SOCIETE SET "RUE" = :RUE,
        // "VILE" = :VILE. Quoted names are case-sensitive in SQL, hence the upper case.
        for (Field *f : ds.fields())
            if (f->isStored() && f->updatable() && f->origin().compare(table, Qt::CaseInsensitive) == 0)
                sets << QStringLiteral("\"%1\" = :%1").arg(f->fieldName().toUpper());
        // With no column to write the statement is emptied, since UPDATE with nothing after SET
        // would not be valid SQL.
        ds.setUpdateSql(sets.isEmpty()
                            ? QString()
                            : QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))));
        if (previous)
            previous(ds);
    };
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------------------------

void TData1::DataModuleCreate()
{
    // A failure names the file and what to do about it; the engine's text goes with it.
    const auto opening = [](gc::db::Connection &c, DatabaseFile file, const std::function<void()> &work) {
        // Only database errors are reworded; any other exception passes through unchanged.
        try {
            work();
        } catch (const gc::db::DatabaseError &e) {
            throw explainedFailure(e, {file, c.connectionString()});
        }
    };
    const QString root = hostText(host_.databaseRoot);
    USERSConnection.close();
    // The root may carry a host: "server:/data" becomes "server:/data/USERS.FDB". The host part is
    // what later tells a remote installation from a local one.
    USERSConnection.setDatabase(root + QStringLiteral("/USERS.FDB"));
    opening(USERSConnection, DatabaseFile::Users, [this] {
        // Taken out of service by a rewriting the program did not finish (passwords.h).
        recoverFolderDatabase(USERSConnection.connectionString(), {});
        USERSConnection.connect();
        // Nothing is repaired in a database of another kind put in its place.
        requireDatabaseKind(USERSConnection, {DatabaseFile::Users, USERSConnection.connectionString(), 0, {}});
        // The repairs come before DOSS, USERS and USERSDB open further down, so those queries read
        // the repaired tables.
        repairFolderList(USERSConnection);
        repairUserPasswords(USERSConnection);
        repairUserRightColumns(USERSConnection);
    });

    // The settings database is always this installation's own, whatever the database root. A
    // workstation whose data are on a server gets its own the first time it starts without one
    // (only the program was copied there): there is nothing of its own to lose yet.
    PARAMSConnection.close();
    const QString params = QDir(hostText(host_.programDir)).filePath(QStringLiteral("PARAMS.FDB"));
    // The file is created only when the users database is on a host. On a local installation a
    // missing PARAMS.FDB is left missing, and the connection below reports it.
    if (!QFileInfo::exists(params) && !USERSConnection.params().host.isEmpty()) {
        opening(PARAMSConnection, DatabaseFile::Params, [&params] { createParamsDatabase(params); });
        gc::hooks::showNotice(QStringLiteral("Les réglages de ce poste n'existaient pas : ils ont été créés, avec les "
                                             "valeurs par défaut, dans %1.")
                                  .arg(QDir::toNativeSeparators(params)));
    }
    PARAMSConnection.setDatabase(params);
    opening(PARAMSConnection, DatabaseFile::Params, [this] {
        PARAMSConnection.connect();
        requireDatabaseKind(PARAMSConnection, {DatabaseFile::Params, PARAMSConnection.connectionString(), 0, {}});
    });
    // The id that makes this workstation's name its own (made at its first start).
    try {
        // Has to follow the settings connection and precede the use of pcName() at the end of this
        // method, otherwise the document queries would be bound to the host's name alone.
        workstationId_ = workstationId(PARAMSConnection);
    } catch (const gc::db::Error &) {
        // Settings that cannot be written: the host's name alone, as earlier releases.
        workstationId_.clear();
    }

    opening(USERSConnection, DatabaseFile::Users, [this] {
        DOSS.open();
        USERS.open();
        USERSDB.open();
    });
    opening(PARAMSConnection, DatabaseFile::Params, [this] { PARAMS.open(); });

    // A document still being entered (OK <> 1) is seen only on the workstation named in its
    // PC_NAME. The name is a parameter, set once: it survives every change of folder.
    // The condition goes before the ORDER BY line of the document queries.
    // Those an earlier release left under the bare host's name are this workstation's too.
    const QString restriction = QStringLiteral("AND (B.OK=1 OR B.PC_NAME=:WS_PC_NAME OR B.PC_NAME=:WS_LEGACY_NAME)");
    // The condition starts with AND, so each of these queries must already have a WHERE clause,
    // and an ORDER BY must stand alone as the last line. With six lines ending in ORDER BY, the
    // insertion index goes from 6 to 5 and the ordering stays last.
    for (Dataset *ds : {&ACHATS, &VENTES, &DETAILS, &TR_BONS}) {
        QStringList lines = ds->sqlLines();
        // Keeps a second call of DataModuleCreate from adding the condition twice.
        if (!lines.contains(restriction)) {
            qsizetype at = lines.size();
            if (at > 0 && lines.last().startsWith(QLatin1String("ORDER BY")))
                --at;
            lines.insert(at, restriction);
            ds->clearSql();
            for (const QString &line : lines)
                ds->addSql(line);
        }
        // Bound outside the test above, so a repeated call refreshes the names even when the query
        // text is already in place.
        ds->setParam(QStringLiteral("WS_PC_NAME"), pcName());
        ds->setParam(QStringLiteral("WS_LEGACY_NAME"), legacyPcName());
    }
}

void TData1::DataModuleDestroy()
{
    // The listeners are attached to FBConnection1, so they stop before it closes.
    IBCAlerter1.stop();
    IBCAlerter2.stop();
    FBConnection1.close();
    USERSConnection.close();
    PARAMSConnection.close();
}

// ---------------------------------------------------------------------------------------------
// General script
// ---------------------------------------------------------------------------------------------

gc::db::Script::Result TData1::runIBCSQL1(gc::db::Script::Mode mode, gc::db::Transaction *transaction)
{
    return IBCSQL1.execute(FBConnection1, mode, transaction);
}

void TData1::IBCSQL1AfterExecute()
{
    // This commits the folder connection's default transaction, whichever one the caller gave to
    // runIBCSQL1(). Retaining keeps the transaction's context, so datasets open on it are not cut
    // off.
    if (IBCTransaction1.active())
        IBCTransaction1.commitRetaining();
}

// ---------------------------------------------------------------------------------------------
// Company record
// ---------------------------------------------------------------------------------------------

void TData1::SOCIETECalcFields(Dataset &ds)
{
    // The two helpers shorten what follows: f gives the field itself, for writing or testing, and
    // s its text.
    auto f = [&ds](const char *n) -> Field & { return ds.fieldByName(QString::fromLatin1(n)); };
    auto s = [&](const char *n) { return f(n).asString(); };

    f("adresse").setAsString(s("RUE") + QStringLiteral("   ") + s("VILE"));
    f("CAP").setAsString(QStringLiteral("Capital Social : ") + f("CAPITAL").displayText());
    // The second number is added only when present: TEL "021" with MOB "0550" gives "Tel : 021
    // 0550", and an empty MOB gives "Tel : 021".
    QString telMob = QStringLiteral("Tel : ") + s("TEL");
    if (!blank(f("MOB")))
        telMob += QStringLiteral("   ") + s("MOB");
    f("TelMob").setAsString(telMob);
    f("FaxFax").setAsString(QStringLiteral("Fax : ") + s("FAX"));
    f("MailMail").setAsString(QStringLiteral("Mail : ") + s("MAIL"));
    // Without a fax number the label is followed by a run of spaces, which keeps the Mail part
    // apart from it; an empty MAIL adds nothing.
    QString faxMail =
        blank(f("FAX")) ? QStringLiteral("Fax :                    ") : QStringLiteral("Fax : ") + s("FAX");
    if (!blank(f("MAIL")))
        faxMail += QStringLiteral("   Mail : ") + s("MAIL");
    f("FaxMail").setAsString(faxMail);
    f("RibRib").setAsString(QStringLiteral("RIB : ") + s("COMPTE"));
    f("FISCO").setAsString(QStringLiteral("N°RC : ") + s("RC") + QStringLiteral("     NIF : ") + s("NIF")
                           + QStringLiteral("     Article : ") + s("ART") + QStringLiteral("     NIS : ") + s("NIS"));
    QString nom2 = s("NOM_2");
    if (!blank(f("TEL_2")))
        nom2 += QStringLiteral("     Tel: ") + s("TEL_2");
    f("NOM2TEL2").setAsString(nom2);
}

// The repair is skipped when SOCIETE is already open, because its query has then already been
// read, and when the folder is not connected.
void TData1::OpenSociete()
{
    // The security passwords' hash columns, before the record is read.
    if (!SOCIETE.active() && FBConnection1.connected())
        repairCompanyPasswords(FBConnection1);
    openPatternA(SOCIETE, QStringLiteral("SOCIETE"));
}

// Gives three settings of the company record a usable value. Each correction is posted separately,
// so one that fails does not undo those before it, and a record already in order is not written at
// all.
void TData1::normaliseSociete()
{
    if (SOCIETE.isEmpty())
        return;
    const Value format = SOCIETE.fieldByName(QStringLiteral("BAR_FORMAT")).value();
    // Null and anything other than 0 or 1 become 1; a stored 2, for instance, is replaced, while 0
    // is kept.
    if (format.isNull() || (format.toInt() != 0 && format.toInt() != 1)) {
        SOCIETE.edit();
        SOCIETE.fieldByName(QStringLiteral("BAR_FORMAT")).setAsInteger(1);
        SOCIETE.post();
    }
    try {
        const QString nis2 = SOCIETE.fieldByName(QStringLiteral("NIS_2")).asString();
        if (nis2 != QLatin1String("C") && nis2 != QLatin1String("P")) {
            SOCIETE.edit();
            SOCIETE.fieldByName(QStringLiteral("NIS_2")).setAsString(QStringLiteral("C"));
            SOCIETE.post();
        }
    } catch (const gc::db::Error &) {
        // A failed post leaves the record in edit mode; cancelling drops the refused value so that
        // it is not written along with PRIXGR below.
        if (SOCIETE.isEditing())
            SOCIETE.cancel();
    }
    // Only null is replaced here: a stored 0 is a choice and stays.
    if (SOCIETE.fieldByName(QStringLiteral("PRIXGR")).isNull()) {
        SOCIETE.edit();
        SOCIETE.fieldByName(QStringLiteral("PRIXGR")).setAsInteger(1);
        SOCIETE.post();
    }
}

// ---- The hidden repricing flag ----

bool TData1::repricingFlagOn()
{
    if (RepricingFlag)
        return RepricingFlag();
    // Asking for the flag does not open PARAMS; until the settings are available the answer is
    // off.
    if (!PARAMS.active() || PARAMS.isEmpty())
        return false;
    // findField gives null for a missing column, so settings without PRIX_AUTO read as off.
    const Field *f = PARAMS.findField(tbl::Params::PrixAuto);
    return f && !f->isNull() && f->asInteger() == 7;
}

// Works on the stored value only, opening PARAMS if needed. While RepricingFlag is set, the switch
// is saved but repricingFlagOn() goes on answering from that function.
void TData1::switchRepricingFlag()
{
    if (!PARAMS.active())
        PARAMS.open();
    Field &f = PARAMS.fieldByName(tbl::Params::PrixAuto);
    // The old state is read before the edit begins: 7 gives 0, while null, 0 or 3 all give 7.
    const bool on = !f.isNull() && f.asInteger() == 7;
    PARAMS.edit();
    f.setAsInteger(on ? 0 : 7);
    PARAMS.post();
}

} // namespace gc::core
