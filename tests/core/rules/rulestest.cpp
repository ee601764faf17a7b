/*
 * Prepares a folder database for a rule test and reads it back through a side connection. SetUp
 * opens that connection, the add helpers write rows under keys drawn from the database's
 * generators, and open() then gives the same database to a new data module. Settings and rows that
 * the module should load with the folder are written before open(). Afterwards query() and value()
 * show what has reached the database, independently of the module's own datasets.
 */
#include "tests/core/rules/rulestest.h"

#include "platform/db/statement.h"

namespace gc::test {

using gc::db::Statement;
using gc::db::Value;

void RulesTest::SetUp()
{
    ensureApp();
    openDatabase(side_, inst.gestion());
    prompts = std::make_unique<gc::hooks::ScriptedPrompts>();
}

void RulesTest::TearDown()
{
    // The data module goes first, while the prompts and the fixture state its host callbacks read
    // still exist.
    data_.reset();
    prompts.reset();
    side_.close();
}

gc::core::TData1 &RulesTest::open(int userType)
{
    userType_ = userType;
    // A further call replaces the module and leaves references from earlier calls dangling, so a
    // test that loops takes the new reference each time.
    data_ = std::make_unique<gc::core::TData1>();
    gc::core::TData1Host host = workstationHost(inst);
    host.currentUserId = [] { return 1; };
    // Captures the fixture, not the number, so the module sees the current userType_ whenever it
    // asks.
    host.currentUserType = [this] { return userType_; };
    openFolder(*data_, host, inst.gestion());
    return *data_;
}

void RulesTest::exec(const QString &sql, const Params &params) { gc::test::exec(side_, sql, params); }

Value RulesTest::value(const QString &sql, const Params &params)
{
    Statement s(side_);
    s.setSql(sql);
    for (const auto &[n, v] : params)
        s.setParam(n, v);
    Value v = s.scalar();
    if (side_.defaultTransaction().active())
        side_.defaultTransaction().commitRetaining();
    return v;
}

QString RulesTest::query(const QString &sql, const Params &params) { return value(sql, params).toString(); }

// The text goes into the statement as it stands, so string values bring their own quotes; without
// a WHERE clause it reaches every row of SOCIETE.
void RulesTest::setSociete(const QString &assignments) { exec(QStringLiteral("UPDATE SOCIETE SET ") + assignments); }

int RulesTest::addArticle(const QString &design, const QString &columns)
{
    // The key is drawn before the insert because REFER and BARRES are built from it: key 7 gives
    // REFER 7 and BARRES 0000000000007.
    const int id = int(value(QStringLiteral("SELECT GEN_ID(ARTICLES_ART_ID_GEN, 1) FROM RDB$DATABASE")).toInt());
    exec(QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, REFER, BARRES, ST, STOCK_INV, STOCK) "
                        "VALUES (:ID, :D, :ID, :B, 0, 0, 0)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("D"), design},
          {QStringLiteral("B"), QString::number(id).rightJustified(13, QLatin1Char('0'))}});
    // Written by a second statement so that a test can replace what the insert has just set,
    // BARRES or STOCK for example.
    if (!columns.isEmpty())
        exec(QStringLiteral("UPDATE ARTICLES SET %1 WHERE ART_ID=:ID").arg(columns), {{QStringLiteral("ID"), id}});
    return id;
}

int RulesTest::addParty(int tr, const QString &name, const QString &columns)
{
    const int id = int(value(QStringLiteral("SELECT GEN_ID(TIERS_TIERE_ID_GEN, 1) FROM RDB$DATABASE")).toInt());
    exec(QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, T_CREANCE, T_DETTE) VALUES (:ID, :TR, :N, 0, 0)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("TR"), tr}, {QStringLiteral("N"), name}});
    if (!columns.isEmpty())
        exec(QStringLiteral("UPDATE TIERS SET %1 WHERE TIERE_ID=:ID").arg(columns), {{QStringLiteral("ID"), id}});
    return id;
}

int RulesTest::addDocument(int tp, int party, const QDate &date, const QTime &time, int artId, int quantity, int price,
                           int tva, int regId)
{
    const int id = int(value(QStringLiteral("SELECT GEN_ID(BONS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt());
    exec(
        QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, PC_NAME, USER_ID, TIERE_ID, BON_DATE, HEURE, REG_ID) "
                       "VALUES (:ID, :TP, 1, 0, 1, 'POSTE-A', 1, :T, :D, :H, :R)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("TP"), tp},
         {QStringLiteral("T"), party},
         {QStringLiteral("D"), date},
         {QStringLiteral("H"), time},
         {QStringLiteral("R"), regId}});
    // The line repeats the header's BON_ID and TP, which tie the two together.
    exec(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA) "
                        "VALUES (:ID, :TP, 1, 0, :A, :Q, :P, :V, 0, 0)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("TP"), tp},
          {QStringLiteral("A"), artId},
          {QStringLiteral("Q"), quantity},
          {QStringLiteral("P"), price},
          {QStringLiteral("V"), tva}});
    return id;
}

int RulesTest::addPayment(int tp, int party, const QDate &date, const QTime &time, int amount)
{
    // Payments draw from the same generator as documents, since both are rows of BONS; RG is 1
    // here and 0 for a document.
    const int id = int(value(QStringLiteral("SELECT GEN_ID(BONS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt());
    exec(QStringLiteral(
             "INSERT INTO BONS (BON_ID, TP, AV, RG, OK, PC_NAME, USER_ID, TIERE_ID, BON_DATE, HEURE, REG_ID, MONT_P) "
             "VALUES (:ID, :TP, 1, 1, 1, 'POSTE-A', 1, :T, :D, :H, 5, :M)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("TP"), tp},
          {QStringLiteral("T"), party},
          {QStringLiteral("D"), date},
          {QStringLiteral("H"), time},
          {QStringLiteral("M"), amount}});
    return id;
}

int RulesTest::addSideDocument(int tp, int party, int artId)
{
    // OTHERS has its own generator, so a side document can carry the same number as a row of BONS.
    const int id = int(value(QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE")).toInt());
    exec(QStringLiteral("INSERT INTO OTHERS (BON_ID, TP, AV, RG, OK, TIERE_ID) VALUES (:ID, :TP, 1, 0, 1, :T)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("TP"), tp}, {QStringLiteral("T"), party}});
    exec(QStringLiteral(
             "INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) VALUES (:ID, :TP, 1, 0, :A, 1, 10)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("TP"), tp}, {QStringLiteral("A"), artId}});
    return id;
}

QString RulesTest::text(const gc::db::Dataset &ds, const char *field)
{
    return ds.fieldByName(QString::fromLatin1(field)).asString();
}

} // namespace gc::test
