/*
 * Writes test rows into a folder database over the single connection c, and reads back columns for
 * the tests to check. Each write or read runs in its own transaction, committed before the method
 * returns, so every call sees what the earlier ones stored. The inserts hand back the key the
 * database gave the row, which later calls take as argument: a party and an article come first,
 * then the document, then its lines.
 */
#include "tests/core/bookkeeping/folder.h"

#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace gc::test {

namespace {

// Parameters are bound by name, so the order of the pairs is free and a name may occur more than
// once in the SQL.
void bind(gc::db::Statement &s, const Params &params)
{
    for (const auto &[name, v] : params)
        s.setParam(name, v);
}

} // namespace

// Opened in the body because inst_ is declared after c: its path does not exist yet while c is
// being initialised.
Folder::Folder() { openDatabase(c, inst_.gestion()); }

void Folder::exec(const QString &sql, const Params &params)
{
    // The inner block destroys the statement before its transaction is committed; the other
    // methods keep the same order.
    gc::db::Transaction t(c);
    {
        gc::db::Statement s(c, &t);
        s.setSql(sql);
        bind(s, params);
        s.execute();
    }
    t.commit();
}

gc::db::Value Folder::value(const QString &sql, const Params &params)
{
    gc::db::Transaction t(c);
    // Declared outside the block so that the result outlives the statement it was read from.
    gc::db::Value v;
    {
        gc::db::Statement s(c, &t);
        s.setSql(sql);
        bind(s, params);
        v = s.scalar();
    }
    t.commit();
    return v;
}

void Folder::setCompany(int annee, double timbre, int anim)
{
    // There is no WHERE: every row of SOCIETE gets these settings.
    exec(QStringLiteral("UPDATE SOCIETE SET ANNEE = :Y, TIMBRE = :T, ANIM = :A"),
         {{"Y", annee}, {"T", timbre}, {"A", anim}});
}

int Folder::article(double stockInv, double prixInv, int cash)
{
    gc::db::Transaction t(c);
    int id = 0;
    {
        gc::db::Statement s(c, &t);
        // :S fills both STOCK_INV and STOCK, so article(10) starts at 10 in stock and a sale of 2
        // leaves 8.
        s.setSql(QStringLiteral("INSERT INTO ARTICLES (DESIGN, STOCK_INV, PRIX_INV, STOCK, CASH, PRIX1)"
                                " VALUES ('ARTICLE', :S, :P, :S, :C, 100) RETURNING ART_ID"));
        bind(s, {{"S", stockInv}, {"P", prixInv}, {"C", cash}});
        s.execute();
        id = int(s.outputs().at(0).toInt());
    }
    t.commit();
    return id;
}

int Folder::party(int tr)
{
    gc::db::Transaction t(c);
    int id = 0;
    {
        gc::db::Statement s(c, &t);
        s.setSql(QStringLiteral("INSERT INTO TIERS (TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE, USER_ID2, TR_WEB)"
                                " VALUES (:TR, 'TIERS', 1, 0, 0, 0, 0) RETURNING TIERE_ID"));
        bind(s, {{"TR", tr}});
        s.execute();
        id = int(s.outputs().at(0).toInt());
    }
    t.commit();
    return id;
}

int Folder::doc(const Doc &d)
{
    gc::db::Transaction t(c);
    int id = 0;
    {
        gc::db::Statement s(c, &t);
        s.setSql(QStringLiteral(
            "INSERT INTO BONS (PC_NAME, TP, AV, RG, BON_DATE, HEURE, TIERE_ID, REG_ID, OK, ES, MONT_P, ESCTTC, ECHEANCE)"
            " VALUES ('TEST', :TP, :AV, :RG, :D, :H, :TIERS, :REG, :OK, :ES, :MP, :ESCTTC, 0) RETURNING BON_ID"));
        bind(s, {{"TP", d.tp},
                 {"AV", d.av},
                 {"RG", d.rg},
                 {"D", d.date},
                 {"H", d.time},
                 {"TIERS", d.tiers},
                 {"REG", d.reg},
                 {"OK", d.ok},
                 {"ES", d.es},
                 {"MP", d.montP},
                 {"ESCTTC", d.escttc}});
        s.execute();
        id = int(s.outputs().at(0).toInt());
    }
    t.commit();
    return id;
}

int Folder::line(int bonId, const Line &l)
{
    // Kind, sign and date are copied from the document, so the line agrees with it: under a
    // document with AV -1 the line is stored with AV -1 too. The document must already exist.
    const auto tp = value(QStringLiteral("SELECT TP FROM BONS WHERE BON_ID = :ID"), {{"ID", bonId}});
    const auto av = value(QStringLiteral("SELECT AV FROM BONS WHERE BON_ID = :ID"), {{"ID", bonId}});
    const auto date = value(QStringLiteral("SELECT BON_DATE FROM BONS WHERE BON_ID = :ID"), {{"ID", bonId}});
    gc::db::Transaction t(c);
    int id = 0;
    {
        gc::db::Statement s(c, &t);
        s.setSql(
            QStringLiteral("INSERT INTO BONS_LIG (BON_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX, TVA, RMS, PMPA)"
                           " VALUES (:BON, :D, :TP, :AV, :ST, :ART, :Q, :P, :TVA, :RMS, :PMPA) RETURNING LIG_ID"));
        bind(s, {{"BON", bonId},
                 {"D", date},
                 {"TP", tp},
                 {"AV", av},
                 {"ST", l.st},
                 {"ART", l.art},
                 {"Q", l.q},
                 {"P", l.prix},
                 {"TVA", l.tva},
                 {"RMS", l.rms},
                 {"PMPA", l.pmpa}});
        s.execute();
        id = int(s.outputs().at(0).toInt());
    }
    t.commit();
    return id;
}

double Folder::bons(int bonId, const QString &column)
{
    // A parameter cannot stand for a column name, so the name is put into the SQL text itself;
    // only the id is bound.
    return num(QStringLiteral("SELECT %1 FROM BONS WHERE BON_ID = :ID").arg(column), {{"ID", bonId}});
}

double Folder::tiers(int id, const QString &column)
{
    return num(QStringLiteral("SELECT %1 FROM TIERS WHERE TIERE_ID = :ID").arg(column), {{"ID", id}});
}

} // namespace gc::test
