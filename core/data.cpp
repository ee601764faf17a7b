#include "core/data.h"

#include "core/database/failures.h"
#include "core/database/schema.h"
#include "core/database/schemarunner.h"
#include "core/passwords.h"
#include "core/privacy.h"
#include "core/rules/dueamount.h"
#include "platform/db/errors.h"
#include "platform/hooks/guarded.h"

#include <QDate>
#include <QDir>
#include <utility>

namespace gc::core {

using gc::db::Dataset;
using gc::db::Field;
using gc::db::FieldKind;
using gc::db::Value;
using gc::db::ValueType;

namespace {

TData1 *g_data1 = nullptr;

// A folder row written without its DOS_TP is shown (the users database of an older release
// has no default for it). Each failure is ignored: another workstation may hold the table.
void repairFolderList(gc::db::Connection &users)
{
    const auto run = [&users](const QString &sql) {
        try {
            gc::db::Transaction t(users);
            {
                gc::db::Statement s(users, &t);
                s.setSql(sql);
                s.execute();
            }
            t.commit();
        } catch (const gc::db::DatabaseError &) {
        }
    };
    bool hasDefault = true;
    try {
        gc::db::Transaction t(users);
        gc::db::Statement s(users, &t);
        s.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'DOSS'"
                                " AND RDB$FIELD_NAME = 'DOS_TP' AND RDB$DEFAULT_SOURCE IS NULL"));
        hasDefault = s.scalar().toInt() == 0;
    } catch (const gc::db::DatabaseError &) {
    }
    if (!hasDefault)
        run(QStringLiteral("ALTER TABLE DOSS ALTER DOS_TP SET DEFAULT 0"));
    run(QStringLiteral("UPDATE DOSS SET DOS_TP = 0 WHERE DOS_TP IS NULL"));
}

const QString kAmount = QStringLiteral("###,###,###,##0.00");
const QString kNumber = QStringLiteral("0.00");

// The longest computer name that PC_NAME holds as the program stamps it.
constexpr int kPcNameLength = 15;

// A calculated column (OnCalcFields).
Field &calc(Dataset &ds, const QString &name, ValueType type, int size = 0, const QString &format = QString())
{
    Field &f = ds.addField(name, FieldKind::Calculated, type, size);
    if (!format.isEmpty())
        f.setDisplayFormat(format);
    return f;
}
void amounts(Dataset &ds, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        calc(ds, QString::fromLatin1(n), ValueType::Money, 0, kAmount);
}
void texts(Dataset &ds, int size, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        calc(ds, QString::fromLatin1(n), ValueType::String, size);
}

// A stored column the dataset needs: its absence fails the open (and starts the column repair).
Field &stored(Dataset &ds, const QString &name, const QString &format = QString())
{
    Field &f = ds.addField(name, FieldKind::Data);
    if (!format.isEmpty())
        f.setDisplayFormat(format);
    return f;
}
void storedAll(Dataset &ds, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        stored(ds, QString::fromLatin1(n));
}

Field &lookup(Dataset &ds, const QString &name, Dataset &from, const QString &key, const QString &fromKey,
              const QString &result, int size)
{
    Field &f = ds.addField(name, FieldKind::Lookup, ValueType::String, size);
    f.setLookup(&from, key, fromKey, result);
    f.setReadOnly(true);
    return f;
}

bool blank(const Field &f) { return f.asString().isEmpty(); }

} // namespace

TData1 &Data1()
{
    Q_ASSERT(g_data1);
    return *g_data1;
}

bool hasData1() { return g_data1 != nullptr; }

void bindFromMaster(gc::db::Statement &statement, const gc::db::DataSource &master)
{
    Dataset *m = master.dataset();
    for (const QString &p : statement.paramNames()) {
        Field *f = m && m->active() ? m->findField(p) : nullptr;
        if (f)
            statement.setParam(p, m->isEmpty() && !m->isEditing() ? Value() : f->value());
    }
}

TData1::TData1(QObject *parent)
    : QObject(parent),
      IBCTransaction1(FBConnection1.defaultTransaction()),
      USERSTransaction2(USERSConnection.defaultTransaction()),
      PARAMSTransaction3(PARAMSConnection.defaultTransaction()),
      SYSCOTransaction4(SYSCOConnection.defaultTransaction())
{
    setObjectName(QStringLiteral("Data1"));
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
    try {
        DataModuleDestroy();
    } catch (...) {
    }
    if (g_data1 == this)
        g_data1 = nullptr;
}

void TData1::setHost(TData1Host host) { host_ = std::move(host); }

QString TData1::pcName() const { return hostText(host_.computerName).left(kPcNameLength); }

std::vector<Dataset *> TData1::datasets()
{
    return {&SOCIETE, &ACHATS, &VENTES, &DETAILS, &ANNEXE, &PROD, &ACH_LIG, &VEN_LIG, &DETA_LIG,
            &ANX_LIG, &PROD_LIG, &PROD_IN, &SUMPROD, &BCM, &BLV, &DEVIS, &BCM_LIG, &BLV_LIG,
            &DEVIS_LIG, &TR_BCM, &TIERS, &FOURNIS, &ArtFours, &TR_BONS, &TRBONS, &TR_LIG, &ART_TR,
            &ART_TR2, &ARTICLES, &ART_LIG, &SUMARTLIG, &ENTREES, &SORTIES, &MVM, &MVMTR, &FAMILS1,
            &FAMILS2, &FMINV1, &FMINV2, &FRINV, &INV, &MODE_REG, &REGIONS, &BARRES, &VBAR, &IBV,
            &IBD, &WEB_ORDERS, &WEB_ORDERS_LIG, &ORDERS, &ORDERS_LIG, &IMP, &DOSS, &USERS,
            &USERSDB, &PARAMS};
}

// ---------------------------------------------------------------------------------------------
// Components
// ---------------------------------------------------------------------------------------------

void TData1::setUpComponents()
{
    for (Dataset *ds : datasets())
        ds->setParent(this);
    for (Dataset *ds : {&MVM1, &MVM2})
        ds->setParent(this);
    // Every posted change is committed at once (retaining the transaction's context).
    for (gc::db::Connection *c : {&FBConnection1, &USERSConnection, &PARAMSConnection, &SYSCOConnection})
        c->setAutoCommit(true);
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
    VALID1.setSql(QStringLiteral(
        "UPDATE BONS SET VALID=1 WHERE BON_DATE<:DT AND (VALID<1 OR VALID IS NULL)"));
    VALID2.setSql(QStringLiteral("UPDATE BONS SET VALID=2 WHERE BON_DATE<=:DT AND NBP>0 AND VALID<2"));
    VALID3.setSql(QStringLiteral("UPDATE BONS SET VALID=3 WHERE BON_DATE<=:DT AND NBL>0 AND VALID<3"));
    ES_ALL.setSql(QStringLiteral("UPDATE BONS SET ES=0 where ES IS NULL"));
    SOLDE_T.setSql(QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T(:TIERE_ID)"));
    MAJ_STOCK_ALL.setSql(QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    MAJ_SLD.setSql(QStringLiteral("EXECUTE PROCEDURE MAJ_SLD(:V_TIERE_ID,:V_DATE2)"));
    DLAst.setSql(QStringLiteral("delete from bons_lig\nwhere st=-1 and BON_ID=:BON_ID and ART_ID=:ART_ID"));
    DLV.setSql(QStringLiteral("delete from bons_lig\nwhere st=-1 and ART_ID=:ART_ID and BON_ID=:BON_ID"));
    DLD.setSql(QStringLiteral("delete from bons_lig\nwhere st=-1 and ART_ID=:ART_ID and BON_ID=:BON_ID"));

    // Scripts.
    IBCSQL1.afterExecute = [this] { IBCSQL1AfterExecute(); };
    static const char *const bracket[] = {"STOCK_MAJ", "PMP_MAJ", "BONS_BU", "NEW_BONS_NUM",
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
        l->setErrorHandler([](std::exception_ptr e) { gc::ui::reportException(e); });
    }
    IBCAlerter1.setHandler([this](const QString &name, int count) { IBCAlerter1Event(name, count); });
    IBCAlerter2.setHandler([this](const QString &name, int count) { IBCAlerter2Event(name, count); });
}

// The five document queries: one select list per kind, the same joins.
void TData1::setUpDocuments()
{
    struct Doc {
        Dataset *ds;
        const char *kind;
        const char *partyColumns;
    };
    const Doc docs[] = {
        {&ACHATS, "1", "T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TECHEANCE, T.REGION"},
        {&VENTES, "2", "T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.FAX, T.TECHEANCE, T.REGION, T.TR"},
        {&DETAILS, "3", "T.SOCIETE AS SOCIETE_TR, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TECHEANCE, T.REGION"},
        {&ANNEXE, "4", "T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TECHEANCE, T.REGION, T.TR"},
        {&PROD, "0", "T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TECHEANCE, T.REGION"},
    };
    for (const Doc &d : docs) {
        Dataset &ds = *d.ds;
        ds.clearSql();
        ds.addSql(QStringLiteral("SELECT B.*, %1, M.LIBELET AS MODE_REG").arg(QLatin1String(d.partyColumns)));
        ds.addSql(QStringLiteral("FROM BONS B"));
        ds.addSql(QStringLiteral("LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID"));
        ds.addSql(QStringLiteral("LEFT JOIN MODE_REG M ON M.REG_ID = B.REG_ID"));
        ds.addSql(QStringLiteral("WHERE B.TP=%1 AND B.RG=0").arg(QLatin1String(d.kind)));
        // Sorted by the server: a client-side order would read every document of the kind at
        // opening, and the sign-in would wait for rows nobody looks at.
        ds.addSql(QStringLiteral("ORDER BY B.BON_NUM"));
        ds.setUpdatingTable(QStringLiteral("BONS"));
        ds.setKeyFields(QStringLiteral("BON_ID"));
        ds.setKeyGenerator(QStringLiteral("BON_ID"), QStringLiteral("BONS_BON_ID_GEN"));
        ds.setFiltered(true);

        amounts(ds, {"REMISE", "MONT_HT", "MONT_TVA2", "MONT_TTC", "MONT_IP", "MONT_NET"});
        calc(ds, QStringLiteral("DTecheance"), ValueType::Date);
        calc(ds, QStringLiteral("BON_NUM2"), ValueType::String, 30);
        if (&ds != &PROD)
            amounts(ds, {"MONT_TT0"});
        if (&ds != &DETAILS) {
            calc(ds, QStringLiteral("DATE_LIV2"), ValueType::Date);
            calc(ds, QStringLiteral("ESC2"), ValueType::Double, 0, kNumber);
            calc(ds, QStringLiteral("N_FACT"), ValueType::Integer, 0, QStringLiteral("0000"));
            calc(ds, QStringLiteral("N_FACT2"), ValueType::String, 30);
        }
        if (&ds == &VENTES || &ds == &DETAILS)
            amounts(ds, {"BENIFICE"});
        if (&ds == &VENTES || &ds == &ACHATS)
            calc(ds, QStringLiteral("NIMP2"), ValueType::Integer);
        if (&ds == &VENTES || &ds == &ANNEXE) {
            amounts(ds, {"REMISE_TTC", "MONT_TTC_BRUT"});
            calc(ds, QStringLiteral("BON_NUM0"), ValueType::String, 10);
            calc(ds, QStringLiteral("BON_DATE2"), ValueType::String, 20);
        }
        if (&ds == &VENTES) {
            calc(ds, QStringLiteral("BENIFICE2"), ValueType::Double, 0, kNumber);
            amounts(ds, {"REMISE2"});
            calc(ds, QStringLiteral("STATUS2"), ValueType::String, 30);
            texts(ds, 30, {"SUB_LABEL1", "SUB_LABEL2", "SUB_LABEL3"});
            // Columns later releases added (the open-time repair of VENTES).
            storedAll(ds, {"NBL", "NBP", "SUB_TOTAL1", "SUB_TOTAL2", "SUB_TOTAL3", "ORDER_ID", "NIMP"});
        }
        if (&ds == &DETAILS)
            calc(ds, QStringLiteral("SOCIETE"), ValueType::String, 60);
        lookup(ds, QStringLiteral("USER"), USERSDB, QStringLiteral("USER_ID"), QStringLiteral("USER_ID"),
               QStringLiteral("LIBELET"), 30);
        if (&ds != &DETAILS)
            lookup(ds, QStringLiteral("REGIONname"), REGIONS, QStringLiteral("REGION"), QStringLiteral("REG_ID"),
                   QStringLiteral("LIBELET"), 60);
    }
}

// The document-line queries: every column of the line and columns of its article.
void TData1::setUpLines()
{
    const QString common = QStringLiteral(
        "A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC, A.CASH, A.STOCK, A.UG, A.POID, A.QPP, "
        "A.REPTURE, A.BARRES, A.QUOTA");
    const QString prices = QStringLiteral(
        "A.PRIX0, A.PRIX1, A.PRIX2, A.PRIX3, A.PRIX4, A.PPA, A.DDP, A.SHP, A.PPA AS A_PPA, A.DDP AS A_DDP, "
        "A.LOT AS A_LOT");
    struct Lines {
        Dataset *ds;
        gc::db::DataSource *master;
        const char *cost;
        const char *condition;
    };
    const Lines lines[] = {
        {&ACH_LIG, &S_ACHATS, "A.PMPA_RMS AS PMPA_RMS", ""},
        {&VEN_LIG, &S_VENTES, "A.PMPA AS PMPA_RMS", ""},
        {&DETA_LIG, &S_DETAILS, "A.PMPA AS PMPA_RMS", ""},
        {&ANX_LIG, &S_ANNEXE, "A.PMPA AS PMPA_RMS", ""},
        {&PROD_LIG, &S_PROD, "A.PMPA AS PMPA_RMS", " AND F.ST=4"},
        {&PROD_IN, &S_PROD_LIG, "A.PMPA AS PMPA_RMS", " AND F.ST=0 AND F.IN_ART_ID=:ART_ID"},
    };
    for (const Lines &l : lines) {
        Dataset &ds = *l.ds;
        ds.clearSql();
        ds.addSql(QStringLiteral("SELECT F.*, %1, %2, %3").arg(common, QLatin1String(l.cost), prices));
        ds.addSql(QStringLiteral("FROM BONS_LIG F"));
        ds.addSql(QStringLiteral("LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID"));
        ds.addSql(QStringLiteral("WHERE F.BON_ID>0 AND F.BON_ID=:BON_ID") + QLatin1String(l.condition));
        ds.setUpdatingTable(QStringLiteral("BONS_LIG"));
        ds.setKeyFields(QStringLiteral("LIG_ID"));
        ds.setKeyGenerator(QStringLiteral("LIG_ID"), QStringLiteral("BONS_LIG_LIG_ID_GEN"));
        ds.setMasterSource(l.master);
        ds.setIndexFieldNames(QStringLiteral("LIG_ID"));

        calc(ds, QStringLiteral("Remise"), ValueType::Double, 0, kNumber);
        amounts(ds, {"PRIX_HT", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC"});
        if (&ds == &VEN_LIG || &ds == &ANX_LIG)
            amounts(ds, {"MONT_TTC_BRUT"});
        if (&ds == &VEN_LIG || &ds == &DETA_LIG)
            calc(ds, QStringLiteral("CARTON"), ValueType::String, 15);
        else if (&ds != &PROD_IN)
            calc(ds, QStringLiteral("Carton"), ValueType::String, 15);
        calc(ds, QStringLiteral("DESIGN"), ValueType::String, &ds == &VEN_LIG ? 400 : 200);
        amounts(ds, {"PRIX_TTC", "PRIX_RMS_TTC"});
        if (&ds == &VEN_LIG || &ds == &ANX_LIG)
            calc(ds, QStringLiteral("MG"), ValueType::Double, 0, kNumber);
        if (&ds == &VEN_LIG)
            calc(ds, QStringLiteral("STOCK2"), ValueType::Double);
    }
    // The line date of older folders (the ladder repair of ACH_LIG).
    stored(ACH_LIG, QStringLiteral("DDP2"));

    // Cost roll-up of a production output over its inputs.
    setLines(SUMPROD, {"SELECT SUM(F.PMPA) AS PMPA, SUM(F.PRIX) AS PRIX,",
                       "SUM(F.QUANTITE*F.PMPA*(100+COALESCE(F.TVA,0)))/100 AS PMPA_TTC,",
                       "SUM(F.QUANTITE*F.PRIX*(100+COALESCE(F.TVA,0)))/100 AS PRIX_TTC",
                       "FROM BONS_LIG F",
                       "WHERE F.BON_ID=:BON_ID AND F.ST=0 AND F.IN_ART_ID=:ART_ID"});
    SUMPROD.setMasterSource(&S_PROD_LIG);

    // Free-unit line of an article in the current document.
    for (Dataset *ds : {&IBV, &IBD})
        setLines(*ds, {"select QUANTITE from bons_lig", "where st=-1 and ART_ID=:ART_ID and BON_ID=:BON_ID"});
    IBV.setMasterSource(&S_VEN_LIG);
    IBD.setMasterSource(&S_DETA_LIG);
}

void TData1::setUpSideDocuments()
{
    struct Side {
        Dataset *head;
        Dataset *lines;
        gc::db::DataSource *source;
        const char *kind;
    };
    const Side sides[] = {{&BCM, &BCM_LIG, &S_BCM, "1"}, {&BLV, &BLV_LIG, &S_BLV, "2"}, {&DEVIS, &DEVIS_LIG, &S_DEVIS, "3"}};
    for (const Side &s : sides) {
        Dataset &h = *s.head;
        h.clearSql();
        h.addSql(QStringLiteral("SELECT O.*, T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, "
                                "M.LIBELET AS MODE_REG, C.BON_NUM AS CONV_NUM"));
        h.addSql(QStringLiteral("FROM OTHERS O"));
        h.addSql(QStringLiteral("LEFT JOIN TIERS T ON T.TIERE_ID = O.TIERE_ID"));
        h.addSql(QStringLiteral("LEFT JOIN MODE_REG M ON M.REG_ID = O.REG_ID"));
        // The sale or purchase the document was turned into, while it exists.
        h.addSql(QStringLiteral("LEFT JOIN BONS C ON C.BON_ID = O.CONV_BON_ID"));
        h.addSql(QStringLiteral("WHERE O.TP=%1").arg(QLatin1String(s.kind)));
        h.addSql(QStringLiteral("ORDER BY O.BON_NUM"));
        h.setUpdatingTable(QStringLiteral("OTHERS"));
        h.setKeyFields(QStringLiteral("BON_ID"));
        h.setKeyGenerator(QStringLiteral("BON_ID"), QStringLiteral("OTHERS_BON_ID_GEN"));
        h.setIndexFieldNames(QStringLiteral("BON_NUM"));
        h.setSqlOrder(QStringLiteral("BON_NUM"));   // years of notes: the first rows come first
        h.setAutoCommit(false);
        amounts(h, {"MONT_HT"});
        for (const char *money : {"MONT_REMISE", "MONT_P"})
            stored(h, QString::fromLatin1(money), kAmount);
        stored(h, QStringLiteral("CONV_NUM")).setReadOnly(true);
        if (&h == &BLV) {
            h.setFiltered(true);   // the list's prints and renumbering narrow it by filter
            amounts(h, {"MONT_TVA2", "REMISE", "TIMBRE"});   // TIMBRE: the stamp of a cash note, computed
            calc(h, QStringLiteral("BON_DATE2"), ValueType::String, 20);
        }
        amounts(h, {"MONT_TTC", "MONT_IP", "MONT_NET"});
        calc(h, QStringLiteral("BON_NUM2"), ValueType::String, 30);
        lookup(h, QStringLiteral("USER"), USERSDB, QStringLiteral("USER_ID"), QStringLiteral("USER_ID"),
               QStringLiteral("LIBELET"), 30);

        Dataset &l = *s.lines;
        l.clearSql();
        l.addSql(QStringLiteral("SELECT F.*, %1, A.UNIT, A.REFER, A.QPC, A.POID, A.STOCK, A.UG, A.BARRES, A.DDP")
                     .arg(&l == &BCM_LIG ? QStringLiteral("A.DESIGN, A.TVA AS TVA2") : QStringLiteral("A.DESIGN AS DESIGN1")));
        l.addSql(QStringLiteral("FROM OTHERS_LIG F"));
        l.addSql(QStringLiteral("LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID"));
        l.addSql(QStringLiteral("WHERE F.BON_ID=:BON_ID AND F.TP=%1").arg(QLatin1String(s.kind)));
        l.setUpdatingTable(QStringLiteral("OTHERS_LIG"));
        l.setKeyFields(QStringLiteral("LIG_ID"));
        l.setKeyGenerator(QStringLiteral("LIG_ID"), QStringLiteral("OTHERS_LIG_LIG_ID_GEN"));
        l.setMasterSource(s.source);
        l.setIndexFieldNames(QStringLiteral("LIG_ID"));
        l.setAutoCommit(false);
        amounts(l, {"PRIX_HT", "PRIX_TTC", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC"});
        calc(l, QStringLiteral("CARTON"), ValueType::String, 15);
        if (&l != &BCM_LIG)
            calc(l, QStringLiteral("DESIGN"), ValueType::String, 200);
    }

    setLines(TR_BCM, {"SELECT * FROM OTHERS", "WHERE TIERE_ID=:TIERE_ID AND TP=1", "ORDER BY BON_DATE"});
    TR_BCM.setUpdatingTable(QStringLiteral("OTHERS"));
    TR_BCM.setMasterSource(&S_TIERS);
    TR_BCM.setIndexFieldNames(QStringLiteral("BON_DATE"));
    TR_BCM.setSqlOrder(QStringLiteral("BON_DATE"));
}

void TData1::setUpThirdParties()
{
    setLines(TIERS, {"SELECT T.*, T.T_CREANCE AS CREANCE, T.T_DETTE AS DETTE", "FROM TIERS T", "WHERE T.TIERE_ID>0"});
    TIERS.setUpdatingTable(QStringLiteral("TIERS"));
    TIERS.setKeyFields(QStringLiteral("TIERE_ID"));
    TIERS.setKeyGenerator(QStringLiteral("TIERE_ID"), QStringLiteral("TIERS_TIERE_ID_GEN"));
    TIERS.setIndexFieldNames(QStringLiteral("SOCIETE"));
    TIERS.setFilterCaseInsensitive(true);   // name filters of the pickers and lists
    // Columns later releases added (the open-time repair of TIERS).
    storedAll(TIERS, {"TIERE_ID2", "TR_WEB", "USER_ID2", "RMS", "TECHEANCE"});
    stored(TIERS, QStringLiteral("CREANCE"), kAmount).setReadOnly(true);
    stored(TIERS, QStringLiteral("DETTE"), kAmount).setReadOnly(true);
    amounts(TIERS, {"SOLDES", "SOLDEDETTE", "SOLDECREANCE"});
    lookup(TIERS, QStringLiteral("REGIONname"), REGIONS, QStringLiteral("REGION"), QStringLiteral("REG_ID"),
           QStringLiteral("LIBELET"), 60);

    setLines(FOURNIS, {"SELECT * FROM TIERS", "WHERE TR=1 OR TR=3"});
    FOURNIS.setIndexFieldNames(QStringLiteral("SOCIETE"));

    // Suppliers with their number of articles; those without any are filtered out.
    setLines(ArtFours, {"SELECT T.TIERE_ID, T.TR, T.SOCIETE, T.ADRESSE, COUNT(A.ART_ID) AS ART",
                        "FROM TIERS T",
                        "LEFT JOIN ARTICLES A ON A.TIERE_ID = T.TIERE_ID",
                        "WHERE T.TR=1 OR T.TR=3",
                        "GROUP BY T.TIERE_ID, T.TR, T.SOCIETE, T.ADRESSE"});
    ArtFours.setIndexFieldNames(QStringLiteral("SOCIETE"));
    ArtFours.setFilter(QStringLiteral("ART>0"));
    ArtFours.setFiltered(true);

    // The party's statement: every document and payment row. "TP+0" keeps the kind index out of
    // the plan: the rows come through the party's date index alone, instead of the server first
    // marking every row of kinds 0 to 9 of the folder at each opening.
    setLines(TR_BONS, {"SELECT B.*, T.TR,0.00 AS CREANCE, 0.00 AS DETTE, M.LIBELET AS MODE_REG",
                       "FROM BONS B",
                       "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID",
                       "LEFT JOIN MODE_REG M ON M.REG_ID = B.REG_ID",
                       "WHERE B.TP+0<10 AND B.TIERE_ID=:TIERE_ID",
                       "ORDER BY B.BON_DATE, B.HEURE"});
    // The same rows with the running debt (purchases) and receivable (sales) after each row.
    const QString owed = dueSql(QStringLiteral("F.")) + QStringLiteral("-COALESCE(F.MONT_P,0)");
    const QString upTo = QStringLiteral(
        "F.TIERE_ID=B.TIERE_ID AND (F.BON_DATE<B.BON_DATE OR (F.BON_DATE=B.BON_DATE AND F.HEURE<=B.HEURE))");
    TRBONS.clearSql();
    TRBONS.addSql(QStringLiteral("SELECT B.*, T.TR,"));
    TRBONS.addSql(QStringLiteral("COALESCE((SELECT SUM(%1) FROM BONS F WHERE %2 AND F.TP BETWEEN 2 AND 9),0) AS CREANCE,")
                      .arg(owed, upTo));
    TRBONS.addSql(QStringLiteral("COALESCE((SELECT SUM(%1) FROM BONS F WHERE %2 AND F.TP=1),0) AS DETTE,")
                      .arg(owed, upTo));
    TRBONS.addSql(QStringLiteral("M.LIBELET AS MODE_REG"));
    TRBONS.addSql(QStringLiteral("FROM BONS B"));
    TRBONS.addSql(QStringLiteral("LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID"));
    TRBONS.addSql(QStringLiteral("LEFT JOIN MODE_REG M ON M.REG_ID = B.REG_ID"));
    TRBONS.addSql(QStringLiteral("WHERE B.TP+0<10 AND B.TIERE_ID=:TIERE_ID"));
    TRBONS.addSql(QStringLiteral("ORDER BY B.BON_DATE, B.HEURE"));

    for (Dataset *ds : {&TR_BONS, &TRBONS}) {
        ds->setUpdatingTable(QStringLiteral("BONS"));
        ds->setKeyFields(QStringLiteral("BON_ID"));
        ds->setKeyGenerator(QStringLiteral("BON_ID"), QStringLiteral("BONS_BON_ID_GEN"));
        ds->setMasterSource(&S_TIERS);
        ds->setIndexFieldNames(QStringLiteral("BON_DATE;HEURE"));
        ds->setSqlOrder(QStringLiteral("BON_DATE;HEURE"));   // a busy party's rows come as they are shown
        amounts(*ds, {"REMISE", "MONT_HT", "MONT_TVA2", "MONT_TT0", "MONT_TTC", "MONT_NET", "MONT_IP",
                      "BENIFICE", "MONT_FACT", "SOLDES", "SOLDECREANCE", "SOLDEDETTE", "OLD_SOLDE",
                      "ACHAT_FACT", "ACHAT_P", "VENTE_FACT", "VENTE_P", "SLD2", "SOLDE_SLD"});
        calc(*ds, QStringLiteral("N_FACT"), ValueType::String, 10);
        calc(*ds, QStringLiteral("DTecheance"), ValueType::Date);
        calc(*ds, QStringLiteral("OP"), ValueType::String, 10);
        calc(*ds, QStringLiteral("TPS"), ValueType::String, 1);
        calc(*ds, QStringLiteral("ECHEANCE2"), ValueType::Integer);
        calc(*ds, QStringLiteral("EC"), ValueType::Integer);
        lookup(*ds, QStringLiteral("USER"), USERSDB, QStringLiteral("USER_ID"), QStringLiteral("USER_ID"),
               QStringLiteral("LIBELET"), 30);
    }
    // Columns later releases added (the open-time repair of TR_BONS).
    storedAll(TR_BONS, {"SUB_TOTAL1", "SUB_TOTAL2", "SUB_TOTAL3", "MONT_P1", "MONT_P2", "MONT_P3", "NIMP",
                        "STATUS", "ESCTTC"});
    calc(TR_BONS, QStringLiteral("STATUS2"), ValueType::String, 30);
    amounts(TRBONS, {"MONT_TTC_A", "MONT_P_A", "SLD2_A", "MONT_TTC_V", "MONT_P_V", "SLD2_V"});
    for (const char *n : {"ECHEANCE2_A", "EC_A", "ECHEANCE2_V", "EC_V"})
        calc(TRBONS, QString::fromLatin1(n), ValueType::Integer);

    setLines(TR_LIG, {"SELECT F.*, A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC, A.QPP",
                      "FROM BONS_LIG F",
                      "LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID",
                      "WHERE F.BON_ID>0 AND F.BON_ID=:BON_ID"});
    TR_LIG.setUpdatingTable(QStringLiteral("BONS_LIG"));
    TR_LIG.setKeyFields(QStringLiteral("LIG_ID"));
    TR_LIG.setMasterSource(&S_TR_BONS);
    stored(TR_LIG, QStringLiteral("DDP2"));
    calc(TR_LIG, QStringLiteral("DESIGN"), ValueType::String, 200);
    amounts(TR_LIG, {"PRIX_HT", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC", "PRIX_TTC"});
    calc(TR_LIG, QStringLiteral("CARTON"), ValueType::String, 15);

    // Article history of the current party: every line, or summed per article and number.
    setLines(ART_TR, {"SELECT L.LIG_ID, L.BON_ID, L.ART_ID, L.ST, L.PRIX, L.TVA, L.RMS, L.DESIGN2,",
                      "L.QUANTITE*B.AV AS QUANTITE, B.TP, B.AV, B.BON_NUM, B.FACT_NUM, B.BON_DATE,",
                      "B.MONT_REMISE, B.MONT_ESCOM, A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC",
                      "FROM BONS_LIG L",
                      "JOIN BONS B ON B.BON_ID = L.BON_ID",
                      "LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID",
                      "WHERE B.TP<10 AND B.RG=0 AND B.TIERE_ID=:TIERE_ID",
                      "ORDER BY B.BON_DATE, B.BON_NUM"});
    ART_TR.setMasterSource(&S_TIERS);
    calc(ART_TR, QStringLiteral("DESIGN"), ValueType::String, 200);
    amounts(ART_TR, {"PRIX_HT", "PRIX_TTC", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "MONT_TVA2",
                     "Mont_TTC_A", "Mont_TTC_V", "Colis", "Vrac"});
    calc(ART_TR, QStringLiteral("CARTON"), ValueType::String, 30);

    setLines(ART_TR2, {"SELECT L.ART_ID, B.TP, B.BON_NUM, A.DESIGN AS DESIGN1, A.UNIT, A.REFER,",
                       "SUM(L.QUANTITE*B.AV) AS QUANTITE, SUM(L.QUANTITE*L.PRIX*B.AV) AS MONTANT",
                       "FROM BONS_LIG L",
                       "JOIN BONS B ON B.BON_ID = L.BON_ID",
                       "LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID",
                       "WHERE B.TP<10 AND B.RG=0 AND B.TIERE_ID=:TIERE_ID AND B.BON_DATE BETWEEN :DT1 AND :DT2",
                       "GROUP BY L.ART_ID, B.TP, B.BON_NUM, A.DESIGN, A.UNIT, A.REFER"});
    ART_TR2.setMasterSource(&S_TIERS);
}

void TData1::setUpArticles()
{
    setLines(ARTICLES, {"SELECT A.*", "FROM ARTICLES A", "ORDER BY A.DESIGN"});
    ARTICLES.setUpdatingTable(QStringLiteral("ARTICLES"));
    ARTICLES.setKeyFields(QStringLiteral("ART_ID"));
    ARTICLES.setKeyGenerator(QStringLiteral("ART_ID"), QStringLiteral("ARTICLES_ART_ID_GEN"));
    ARTICLES.setIndexFieldNames(QStringLiteral("DESIGN"));
    ARTICLES.setFilterCaseInsensitive(true);
    // Columns later releases added (the open-time repair of ARTICLES).
    storedAll(ARTICLES, {"PMP_UG", "PMP_UG_RMS", "PHOTO_ID", "DEFAULT_PRICE", "JQUOTA", "CASH", "PMPA_RMS",
                         "PRIX0_RMS", "QUOTA", "DDF", "STOCK_TM"});
    calc(ARTICLES, QStringLiteral("DESIGN3"), ValueType::String, 250);
    amounts(ARTICLES, {"PRIX00"});
    calc(ARTICLES, QStringLiteral("DISP"), ValueType::String, 5);
    amounts(ARTICLES, {"Colis", "Vrac"});
    calc(ARTICLES, QStringLiteral("CARTON"), ValueType::String, 30);
    amounts(ARTICLES, {"Colis_Inv", "Vrac_Inv"});
    calc(ARTICLES, QStringLiteral("CARTON_INV"), ValueType::String, 30);
    amounts(ARTICLES, {"Colis2", "Vrac2"});
    calc(ARTICLES, QStringLiteral("CARTON2"), ValueType::String, 30);
    amounts(ARTICLES, {"TUG", "POIDTOTAL", "VPMPA_RMS", "VPRIX0_RMS", "PMPA_TTC", "PRIX0_TTC", "PRIX1_TTC",
                       "PRIX2_TTC", "PRIX3_TTC", "PRIX4_TTC"});
    calc(ARTICLES, QStringLiteral("MgPharm"), ValueType::Integer);
    amounts(ARTICLES, {"PrixPharm", "Marge_PH"});

    // Components of the current composite article.
    setLines(ART_LIG, {"SELECT L.*, A.DESIGN, A.STOCK, A.PMPA, A.PRIX0, A.PRIX1, A.PRIX2, A.TVA, A.ST",
                       "FROM ART_LIG L",
                       "LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID_LIG",
                       "WHERE L.ART_ID=:ART_ID"});
    ART_LIG.setUpdatingTable(QStringLiteral("ART_LIG"));
    ART_LIG.setKeyFields(QStringLiteral("ART_LIG_FLD"));
    ART_LIG.setKeyGenerator(QStringLiteral("ART_LIG_FLD"), QStringLiteral("ART_LIG_ART_LIG_FLD_GEN"));
    ART_LIG.setMasterSource(&S_ARTICLES);
    ART_LIG.setIndexFieldNames(QStringLiteral("ART_LIG_FLD"));
    amounts(ART_LIG, {"PRIXACH"});

    setLines(SUMARTLIG, {"SELECT SUM(L.QUANTITE*A.PMPA) AS PMPA, SUM(L.QUANTITE*A.PRIX0) AS PRIX0,",
                         "SUM(L.QUANTITE*A.PRIX1) AS PRIX1, SUM(L.QUANTITE*A.PRIX2) AS PRIX2,",
                         "SUM(L.QUANTITE*A.PMPA*(100+COALESCE(A.TVA,0)))/100 AS PMPA_TTC,",
                         "SUM(L.QUANTITE*A.PRIX0*(100+COALESCE(A.TVA,0)))/100 AS PRIX0_TTC,",
                         "SUM(L.QUANTITE*A.PRIX1*(100+COALESCE(A.TVA,0)))/100 AS PRIX1_TTC,",
                         "SUM(L.QUANTITE*A.PRIX2*(100+COALESCE(A.TVA,0)))/100 AS PRIX2_TTC",
                         "FROM ART_LIG L",
                         "JOIN ARTICLES A ON A.ART_ID = L.ART_ID_LIG",
                         "WHERE L.ART_ID=:ART_ID"});
    SUMARTLIG.setMasterSource(&S_ARTICLES);
    amounts(SUMARTLIG, {"PRIXACH"});

    // Quantity and value entered (purchases) and removed (kinds 2 to 9) in a period.
    setLines(ENTREES, {"SELECT SUM(L.QUANTITE*B.AV) AS QUANTITE, SUM(L.QUANTITE*L.PRIX*B.AV) AS MONTANT",
                       "FROM BONS_LIG L",
                       "JOIN BONS B ON B.BON_ID = L.BON_ID",
                       "WHERE L.ART_ID=:ART_ID AND B.TP=1 AND B.BON_DATE BETWEEN :dt1 AND :dt2"});
    setLines(SORTIES, {"SELECT SUM(L.QUANTITE*B.AV) AS QUANTITE, SUM(L.QUANTITE*L.PRIX*B.AV) AS MONTANT",
                       "FROM BONS_LIG L",
                       "JOIN BONS B ON B.BON_ID = L.BON_ID",
                       "WHERE L.ART_ID=:ART_ID AND B.TP BETWEEN 2 AND 9 AND B.BON_DATE BETWEEN :dt1 AND :dt2"});

    // Movements: the opening stock (kind 0), then each line of the period by kind:
    // 1 purchase, 2 wholesale sale, 3 counter sale, 4 production output, 5 production input.
    auto movements = [](Dataset &ds, const char *price) {
        ds.clearSql();
        ds.addSql(QStringLiteral("SELECT 0 AS TP, CAST(NULL AS INTEGER) AS BON_ID, CAST(NULL AS INTEGER) AS BON_NUM,"));
        ds.addSql(QStringLiteral("CAST(NULL AS DATE) AS BON_DATE, CAST(NULL AS VARCHAR(60)) AS SOCIETE,"));
        ds.addSql(QStringLiteral("A.STOCK_INV AS QUANTITE, A.PRIX_INV AS PRIX"));
        ds.addSql(QStringLiteral("FROM ARTICLES A WHERE A.ART_ID=:ART_ID"));
        ds.addSql(QStringLiteral("UNION ALL"));
        ds.addSql(QStringLiteral("SELECT CASE WHEN B.TP=0 AND L.ST=4 THEN 4 WHEN B.TP=0 THEN 5 ELSE B.TP END,"));
        ds.addSql(QStringLiteral("B.BON_ID, B.BON_NUM, B.BON_DATE, T.SOCIETE, L.QUANTITE*B.AV, %1")
                      .arg(QLatin1String(price)));
        ds.addSql(QStringLiteral("FROM BONS_LIG L"));
        ds.addSql(QStringLiteral("JOIN BONS B ON B.BON_ID = L.BON_ID"));
        ds.addSql(QStringLiteral("LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID"));
        ds.addSql(QStringLiteral("WHERE L.ART_ID=:ART_ID AND B.RG=0 AND B.TP BETWEEN 0 AND 3"));
        ds.addSql(QStringLiteral("AND B.BON_DATE BETWEEN :dt1 AND :dt2"));
    };
    movements(MVM1, "L.PRIX");
    movements(MVM2, "L.PRIX*(100-L.RMS)/100");
    MVM.setSql(MVM1.sql());
    MVM.setMasterSource(&S_ARTICLES);
    calc(MVM, QStringLiteral("BON_NUM2"), ValueType::Integer);
    calc(MVM, QStringLiteral("BON_DATE2"), ValueType::Date);
    calc(MVM, QStringLiteral("operation"), ValueType::String, 60);
    calc(MVM, QStringLiteral("entree"), ValueType::Double);
    calc(MVM, QStringLiteral("sortie"), ValueType::Double);
    MVM.setIndexFieldNames(QStringLiteral("BON_DATE2;TP"));

    setLines(MVMTR, {"SELECT T.SOCIETE AS TIERS, B.TP, SUM(L.QUANTITE*B.AV) AS QUANTITE,",
                     "SUM(L.QUANTITE*L.PRIX*B.AV) AS MONTANT",
                     "FROM BONS_LIG L",
                     "JOIN BONS B ON B.BON_ID = L.BON_ID",
                     "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID",
                     "WHERE L.ART_ID=:ART_ID AND B.RG=0 AND B.TP<10 AND B.BON_DATE BETWEEN :dt1 AND :dt2",
                     "GROUP BY T.SOCIETE, B.TP"});
    for (Dataset *ds : {&ENTREES, &SORTIES, &MVMTR})
        ds->setMasterSource(&S_ARTICLES);
    MVMTR.setIndexFieldNames(QStringLiteral("TIERS"));

    setLines(FAMILS1, {"SELECT * FROM ART_FAMILS1"});
    FAMILS1.setUpdatingTable(QStringLiteral("ART_FAMILS1"));
    FAMILS1.setKeyGenerator(QStringLiteral("FAMILS1_ID"), QStringLiteral("ART_FAMILS1_FAMILS1_ID_GEN"));
    FAMILS1.setIndexFieldNames(QStringLiteral("FAMILS1_NOM"));
    setLines(FAMILS2, {"SELECT * FROM ART_FAMILS2"});
    FAMILS2.setUpdatingTable(QStringLiteral("ART_FAMILS2"));
    FAMILS2.setKeyGenerator(QStringLiteral("FAMILS2_ID"), QStringLiteral("ART_FAMILS2_FAMILS2_ID_GEN"));
    FAMILS2.setIndexFieldNames(QStringLiteral("FAMILS2_NOM"));

    setLines(FMINV1, {"SELECT F.* FROM ART_FAMILS1 F",
                      "WHERE EXISTS (SELECT 1 FROM ARTICLES A WHERE A.FAMILS1_ID = F.FAMILS1_ID)"});
    FMINV1.setIndexFieldNames(QStringLiteral("FAMILS1_NOM"));
    setLines(FMINV2, {"SELECT F.* FROM ART_FAMILS2 F",
                      "WHERE EXISTS (SELECT 1 FROM ARTICLES A WHERE A.FAMILS2_ID = F.FAMILS2_ID)"});
    FMINV2.setIndexFieldNames(QStringLiteral("FAMILS2_NOM"));
    setLines(FRINV, {"SELECT T.TIERE_ID, T.SOCIETE, T.ADRESSE FROM TIERS T",
                     "WHERE EXISTS (SELECT 1 FROM ARTICLES A WHERE A.TIERE_ID = T.TIERE_ID)"});
    FRINV.setIndexFieldNames(QStringLiteral("SOCIETE"));

    // Initial-stock lines: document lines that belong to no document.
    setLines(INV, {"SELECT F.*, A.DESIGN, A.UNIT, A.REFER, A.QPC, A.POID, A.DDP, A.PPA, A.SHP, A.STOCK, A.UG,",
                   "A.LOT AS A_LOT",
                   "FROM BONS_LIG F",
                   "LEFT JOIN ARTICLES A ON A.ART_ID = F.ART_ID",
                   "WHERE F.BON_ID=0"});
    INV.setUpdatingTable(QStringLiteral("BONS_LIG"));
    INV.setKeyFields(QStringLiteral("LIG_ID"));
    INV.setIndexFieldNames(QStringLiteral("DESIGN"));
    amounts(INV, {"PRIX_HT", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC", "TUG"});

    setLines(BARRES, {"SELECT *", "FROM BARRES"});
    BARRES.setUpdatingTable(QStringLiteral("BARRES"));
    BARRES.setIndexFieldNames(QStringLiteral("ID"));
    setLines(VBAR, {"SELECT ART_ID FROM ARTICLES WHERE BARRES=:BARRES"});
}

void TData1::setUpOthers()
{
    // Company record.
    SOCIETE.setTableName(QStringLiteral("SOCIETE"));
    storedAll(SOCIETE, {"RUE", "VILE", "TEL", "MOB", "FAX", "MAIL", "COMPTE", "RC", "NIF", "ART", "NIS",
                        "NOM_2", "TEL_2", "BAR_FORMAT", "NIS_2", "PRIXGR", "ANNEE", "ANIM"});
    stored(SOCIETE, QStringLiteral("CAPITAL"), kAmount);
    // Columns later releases added (the open-time repair of SOCIETE).
    storedAll(SOCIETE, {"OBS", "BANQ_INI", "CAIS_INI", "AUTO_F1"});
    texts(SOCIETE, 250, {"adresse", "CAP", "TelMob", "FaxFax", "MailMail", "FaxMail", "RibRib", "FISCO",
                         "NOM2TEL2"});
    SOCIETE.onCalcFields = [this](Dataset &ds) { SOCIETECalcFields(ds); };
    useWholeTableUpdate(SOCIETE, QStringLiteral("SOCIETE"));

    MODE_REG.setTableName(QStringLiteral("MODE_REG"));
    MODE_REG.setIndexFieldNames(QStringLiteral("REG_ID"));
    setLines(REGIONS, {"SELECT * FROM REGIONS"});
    REGIONS.setUpdatingTable(QStringLiteral("REGIONS"));
    REGIONS.setKeyFields(QStringLiteral("REG_ID"));
    REGIONS.setKeyGenerator(QStringLiteral("REG_ID"), QStringLiteral("REGIONS_REG_ID_GEN"));
    REGIONS.setIndexFieldNames(QStringLiteral("LIBELET"));

    // Web orders: the open ones and all of them, with their items.
    const QString orderColumns = QStringLiteral(
        "SELECT W.*, T.SOCIETE, T.ADRESSE, T.ACTIVITE, T.RC, T.NIF, T.ART, T.NIS, T.TEL, T.TR, T.TECHEANCE, "
        "T.REGION, T.CAT_ID, T.RMS, T.USER_ID2");
    const QString itemColumns = QStringLiteral(
        "SELECT I.*, A.DESIGN AS DESIGN1, A.UNIT, A.REFER, A.QPC, A.SHP, A.STOCK, A.UG, A.POID, A.QPP, "
        "A.REPTURE, A.BARRES, A.QUOTA, A.PMPA_RMS, A.PRIX0, A.PRIX1, A.PRIX2, A.PRIX3, A.PRIX4, "
        "A.PPA AS A_PPA, A.DDP AS A_DDP, A.LOT AS A_LOT");
    for (Dataset *ds : {&WEB_ORDERS, &ORDERS}) {
        ds->clearSql();
        ds->addSql(orderColumns);
        ds->addSql(QStringLiteral("FROM WEB_ORDERS W"));
        ds->addSql(QStringLiteral("LEFT JOIN TIERS T ON T.TIERE_ID = W.USER_ID"));
        ds->setUpdatingTable(QStringLiteral("WEB_ORDERS"));
        ds->setKeyFields(QStringLiteral("ORDER_ID"));
        ds->setKeyGenerator(QStringLiteral("ORDER_ID"), QStringLiteral("WEB_ORDERS_GEN"));
        ds->setIndexFieldNames(QStringLiteral("ORDER_ID"));
    }
    for (auto [ds, master] : {std::pair{&WEB_ORDERS_LIG, &S_WEB_ORDERS}, std::pair{&ORDERS_LIG, &S_ORDERS}}) {
        ds->clearSql();
        ds->addSql(itemColumns);
        ds->addSql(QStringLiteral("FROM WEB_ORDER_ITEMS I"));
        ds->addSql(QStringLiteral("LEFT JOIN ARTICLES A ON A.ART_ID = I.PRODUCT_ID"));
        ds->addSql(QStringLiteral("WHERE I.ORDER_ID=:ORDER_ID"));
        ds->setUpdatingTable(QStringLiteral("WEB_ORDER_ITEMS"));
        ds->setKeyFields(QStringLiteral("ORDER_ITEM_ID"));
        ds->setKeyGenerator(QStringLiteral("ORDER_ITEM_ID"), QStringLiteral("WEB_ORDER_ITEMS_GEN"));
        ds->setMasterSource(master);
        ds->setIndexFieldNames(QStringLiteral("ORDER_ID"));
        amounts(*ds, {"PRIX_RMS", "MONTANT"});
    }
    amounts(WEB_ORDERS_LIG, {"STOCK2"});

    // Print log of the current sale, newest first.
    setLines(IMP, {"SELECT * FROM IMP WHERE BON_ID=:BON_ID", "ORDER BY BON_ID,IMP_DATE desc,IMP_TIME desc"});
    IMP.setUpdatingTable(QStringLiteral("IMP"));
    IMP.setMasterSource(&S_VENTES);
    stored(IMP, QStringLiteral("MONT"), kAmount);
    calc(IMP, QStringLiteral("DATEHEURE"), ValueType::String, 25);

    // Users database and settings database.
    DOSS.setTableName(QStringLiteral("DOSS"));
    DOSS.setIndexFieldNames(QStringLiteral("DOS_ID"));
    DOSS.setSqlFilter(QStringLiteral("DOS_TP<>1"));
    for (Dataset *ds : {&USERS, &USERSDB}) {
        ds->setTableName(QStringLiteral("USERS"));
        ds->setIndexFieldNames(QStringLiteral("USER_ID"));
    }
    USERS.setKeyGenerator(QStringLiteral("USER_ID"), QStringLiteral("USERS_USER_ID_GEN_NEW"));
    PARAMS.setTableName(QStringLiteral("PARAMS"));
    stored(PARAMS, QStringLiteral("PDF_PRINTER"));   // added by the open-time repair of PARAMS
    useWholeTableUpdate(PARAMS, QStringLiteral("PARAMS"));
}

void setLines(Dataset &ds, std::initializer_list<const char *> lines)
{
    ds.clearSql();
    for (const char *l : lines)
        ds.addSql(QString::fromUtf8(l));
}

void useWholeTableUpdate(Dataset &dataset, const QString &table)
{
    auto previous = dataset.afterOpen.function();
    dataset.afterOpen = [table, previous](Dataset &ds) {
        QStringList sets;
        for (Field *f : ds.fields())
            if (f->isStored() && f->updatable() && f->origin().compare(table, Qt::CaseInsensitive) == 0)
                sets << QStringLiteral("\"%1\" = :%1").arg(f->fieldName().toUpper());
        ds.setUpdateSql(sets.isEmpty() ? QString()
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
        try {
            work();
        } catch (const gc::db::DatabaseError &e) {
            throw explainedFailure(e, {file, c.connectionString()});
        }
    };
    const QString root = hostText(host_.databaseRoot);
    USERSConnection.close();
    USERSConnection.setDatabase(root + QStringLiteral("/USERS.FDB"));
    opening(USERSConnection, DatabaseFile::Users, [this] {
        USERSConnection.connect();
        repairFolderList(USERSConnection);
        repairUserPasswords(USERSConnection);
    });

    // The settings database is always this installation's own, whatever the database root.
    PARAMSConnection.close();
    PARAMSConnection.setDatabase(QDir(hostText(host_.programDir)).filePath(QStringLiteral("PARAMS.FDB")));
    opening(PARAMSConnection, DatabaseFile::Params, [this] { PARAMSConnection.connect(); });

    opening(USERSConnection, DatabaseFile::Users, [this] {
        DOSS.open();
        USERS.open();
        USERSDB.open();
    });
    opening(PARAMSConnection, DatabaseFile::Params, [this] { PARAMS.open(); });

    // A document still being entered (OK <> 1) is seen only on the workstation named in its
    // PC_NAME. The name is a parameter, set once: it survives every change of folder.
    // The condition goes before the ORDER BY line of the document queries.
    const QString restriction = QStringLiteral("AND (B.OK=1 OR B.PC_NAME=:WS_PC_NAME)");
    for (Dataset *ds : {&ACHATS, &VENTES, &DETAILS, &TR_BONS}) {
        QStringList lines = ds->sqlLines();
        if (!lines.contains(restriction)) {
            qsizetype at = lines.size();
            if (at > 0 && lines.last().startsWith(QLatin1String("ORDER BY")))
                --at;
            lines.insert(at, restriction);
            ds->clearSql();
            for (const QString &line : lines)
                ds->addSql(line);
        }
        ds->setParam(QStringLiteral("WS_PC_NAME"), pcName());
    }
}

void TData1::DataModuleDestroy()
{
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
    if (IBCTransaction1.active())
        IBCTransaction1.commitRetaining();
}

// ---------------------------------------------------------------------------------------------
// Company record
// ---------------------------------------------------------------------------------------------

void TData1::SOCIETECalcFields(Dataset &ds)
{
    auto f = [&ds](const char *n) -> Field & { return ds.fieldByName(QString::fromLatin1(n)); };
    auto s = [&](const char *n) { return f(n).asString(); };

    f("adresse").setAsString(s("RUE") + QStringLiteral("   ") + s("VILE"));
    f("CAP").setAsString(QStringLiteral("Capital Social : ") + f("CAPITAL").displayText());
    QString telMob = QStringLiteral("Tel : ") + s("TEL");
    if (!blank(f("MOB")))
        telMob += QStringLiteral("   ") + s("MOB");
    f("TelMob").setAsString(telMob);
    f("FaxFax").setAsString(QStringLiteral("Fax : ") + s("FAX"));
    f("MailMail").setAsString(QStringLiteral("Mail : ") + s("MAIL"));
    QString faxMail = blank(f("FAX")) ? QStringLiteral("Fax :                    ") : QStringLiteral("Fax : ") + s("FAX");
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

void TData1::OpenSociete()
{
    // The security passwords' hash columns, before the record is read.
    if (!SOCIETE.active() && FBConnection1.connected())
        repairCompanyPasswords(FBConnection1);
    openPatternA(SOCIETE, QStringLiteral("SOCIETE"));
}

void TData1::normaliseSociete()
{
    if (SOCIETE.isEmpty())
        return;
    const Value format = SOCIETE.fieldByName(QStringLiteral("BAR_FORMAT")).value();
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
        if (SOCIETE.isEditing())
            SOCIETE.cancel();
    }
    if (SOCIETE.fieldByName(QStringLiteral("PRIXGR")).isNull()) {
        SOCIETE.edit();
        SOCIETE.fieldByName(QStringLiteral("PRIXGR")).setAsInteger(1);
        SOCIETE.post();
    }
}

// ---------------------------------------------------------------------------------------------
// Opening of the folder
// ---------------------------------------------------------------------------------------------

namespace {

struct RepairStep {
    SchemaDb db = SchemaDb::Gestion;
    QString sql;
};

// The statements of one section of the repair script, its directives resolved against the
// creation scripts (the single definition of every column and object).
std::vector<RepairStep> repairSteps(const QString &section)
{
    static const std::vector<ScriptItem> items =
        parseScript(schemaScript(QStringLiteral("gestion/update/column_repair.sql")));
    std::vector<RepairStep> out;
    QString current;
    SchemaDb db = SchemaDb::Gestion;
    auto take = [&](const QString &sql) {
        if (current.compare(section, Qt::CaseInsensitive) == 0 && !sql.trimmed().isEmpty())
            out.push_back({db, sql});
    };
    for (const ScriptItem &item : items) {
        for (const QString &line : item.directives) {
            const QString d = line.mid(2).trimmed();
            const QString word = d.section(QLatin1Char(' '), 0, 0);
            const QString arg = d.section(QLatin1Char(' '), 1).trimmed();
            if (word == QLatin1String("@section")) {
                current = arg;
                db = SchemaDb::Gestion;
            } else if (word == QLatin1String("@on")) {
                schemaDbFromName(arg, &db);
            } else if (word == QLatin1String("@add-column")) {
                take(SchemaCatalogue::of(db).addColumnStatement(arg.section(QLatin1Char('.'), 0, 0),
                                                                arg.section(QLatin1Char('.'), 1)));
            } else if (word == QLatin1String("@install")) {
                take(SchemaCatalogue::of(db).object(arg));
            }
        }
        take(item.sql);
    }
    return out;
}

} // namespace

int TData1::runRepairSection(const QString &section, int only)
{
    SchemaTargets targets;
    targets.gestion = &FBConnection1;
    targets.params = &PARAMSConnection;
    SchemaRunner runner(targets);
    const std::vector<RepairStep> steps = repairSteps(section);
    for (int i = 0; i < int(steps.size()); ++i) {
        if (only >= 0 && i != only)
            continue;
        try {
            // Its own transaction, committed: the datasets see the new column at their next open.
            runner.execute(steps[size_t(i)].db, steps[size_t(i)].sql, false, false);
        } catch (const gc::db::Error &) {
            // A repair statement may fail (the column is already there): ignored.
        }
    }
    return int(steps.size());
}

void TData1::openPatternA(Dataset &dataset, const QString &section)
{
    try {
        dataset.open();
        return;
    } catch (const gc::db::Error &) {
    }
    runRepairSection(section);
    dataset.open();
}

void TData1::openPatternB(Dataset &dataset, const QString &section)
{
    const int rungs = int(repairSteps(section).size());
    for (int i = 0; i < rungs; ++i) {
        try {
            dataset.open();
        } catch (const gc::db::Error &) {
            runRepairSection(section, i);
        }
    }
    dataset.open();
}

void TData1::gaugeStep()
{
    if (TablesOpened == 0 && host_.advanceGauge)
        host_.advanceGauge();
}

void TData1::openStep(Dataset &dataset)
{
    gaugeStep();
    dataset.open();
}

void TData1::TableOpen()
{
    // 1. Private sales: the user sees only their own documents.
    const SalesPrivacy privacy = SalesPrivacy::of(*this);
    VENTES.setSqlFilter(privacy.ownRows(QStringLiteral("B")));
    privacy.bind(VENTES);

    openPatternA(TR_BONS, QStringLiteral("TR_BONS"));            // 2
    openPatternB(TR_LIG, QStringLiteral("TR_LIG"));              // 3
    OpenSociete();                                               // 4
    normaliseSociete();                                          // 5

    for (Dataset *ds : {&ACH_LIG, &VEN_LIG, &DETA_LIG, &TR_LIG})  // 6
        ds->setIndexFieldNames(QStringLiteral("TRIE"));

    for (Dataset *ds : {&USERS, &MODE_REG, &REGIONS})            // 7
        openStep(*ds);

    gaugeStep();                                                 // 8
    openPatternA(TIERS, QStringLiteral("TIERS"));

    for (Dataset *ds : {&FOURNIS, &FAMILS1, &FAMILS2})           // 9
        openStep(*ds);

    gaugeStep();                                                 // 10
    openPatternA(ARTICLES, QStringLiteral("ARTICLES"));

    gaugeStep();                                                 // 11
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ART_LIG.active())
            break;
        try {
            ART_LIG.open();
        } catch (const gc::db::Error &) {
            runRepairSection(QStringLiteral("ART_LIG"));
        }
    }

    gaugeStep();                                                 // 12
    openPatternA(BCM, QStringLiteral("SIDE_DOCUMENTS"));
    for (Dataset *ds : {&BCM_LIG, &BLV, &BLV_LIG, &DEVIS, &DEVIS_LIG})
        openStep(*ds);

    gaugeStep();                                                 // 13
    openPatternA(PARAMS, QStringLiteral("PARAMS"));

    runRepairSection(QStringLiteral("BCM"));                     // 14

    openStep(ACHATS);                                            // 15
    gaugeStep();
    openPatternB(ACH_LIG, QStringLiteral("TR_LIG"));

    for (Dataset *ds : {&PROD, &PROD_LIG, &PROD_IN})             // 16
        openStep(*ds);

    gaugeStep();                                                 // 17
    openPatternB(WEB_ORDERS, QStringLiteral("WEB_ORDERS"));

    // 18. Open web orders; a user other than an administrator sees those assigned to nobody
    // or to them.
    const QString open = QStringLiteral(
        "(STATUS='pending' or STATUS='order_handling' or STATUS='order_handling_accepted')");
    const QString mine = QStringLiteral("(COALESCE(USER_ID2,0)=0 OR USER_ID2=:CUR_USER_ID)");
    if (hostInt(host_.currentUserType) == 0) {
        WEB_ORDERS.setSqlFilter(open);
        ORDERS.setSqlFilter(QString());
    } else {
        for (Dataset *ds : {&WEB_ORDERS, &ORDERS})
            ds->setParam(QStringLiteral("CUR_USER_ID"), hostInt(host_.currentUserId));
        WEB_ORDERS.setSqlFilter(open + QStringLiteral(" AND ") + mine);
        ORDERS.setSqlFilter(mine);
    }
    for (Dataset *ds : {&WEB_ORDERS, &ORDERS, &WEB_ORDERS_LIG, &ORDERS_LIG})
        openStep(*ds);

    gaugeStep();                                                 // 19
    openPatternB(VENTES, QStringLiteral("VENTES"));

    for (Dataset *ds : {&VEN_LIG, &DETAILS, &DETA_LIG, &ANNEXE, &ANX_LIG})   // 20
        openStep(*ds);
    gaugeStep();

    TablesOpened = 1;                                            // 21

    // 22. Today's parts, the year being the fiscal year.
    const QDate today = QDate::currentDate();
    const int year = SOCIETE.isEmpty() ? today.year()
                                       : int(SOCIETE.fieldByName(QStringLiteral("ANNEE")).asInteger());
    if (host_.setToday)
        host_.setToday(year, today.month(), today.day());
    FiscalStart = QDate(year, 1, 1);

    // 23. Movements with prices as entered (0) or after discount (1).
    const Value anim = SOCIETE.isEmpty() ? Value() : SOCIETE.fieldByName(QStringLiteral("ANIM")).value();
    if (!anim.isNull() && anim.toInt() == 0)
        MVM.setSql(MVM1.sql());
    else if (!anim.isNull() && anim.toInt() == 1)
        MVM.setSql(MVM2.sql());

    IBCAlerter1.start();                                         // 24
    IBCAlerter2.start();
}

// ---- The hidden repricing flag ----

bool TData1::repricingFlagOn()
{
    if (RepricingFlag)
        return RepricingFlag();
    if (!PARAMS.active() || PARAMS.isEmpty())
        return false;
    const Field *f = PARAMS.findField(QStringLiteral("PRIX_AUTO"));
    return f && !f->isNull() && f->asInteger() == 7;
}

void TData1::switchRepricingFlag()
{
    if (!PARAMS.active())
        PARAMS.open();
    Field &f = PARAMS.fieldByName(QStringLiteral("PRIX_AUTO"));
    const bool on = !f.isNull() && f.asInteger() == 7;
    PARAMS.edit();
    f.setAsInteger(on ? 0 : 7);
    PARAMS.post();
}

} // namespace gc::core
