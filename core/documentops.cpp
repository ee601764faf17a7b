/*
 * Works on stored documents outside the entry screens: renumbers, describes, deletes and
 * duplicates the rows of BONS, and copies, costs and numbers the quotes of OTHERS. Renumbering
 * runs in a transaction of its own, which it commits; the quote functions share the side
 * documents' transaction, roll all of it back when they fail and leave it uncommitted when they
 * succeed. The text filter of the document lists is kept in the dataset's SQL filter itself and
 * found again there by its parameter name, so the functions that set, clear and test it must agree
 * on its wording. The last function counts a print on the current row and commits it at once.
 */
#include "core/documentops.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/documentedits.h"
#include "core/database/workstation.h"
#include "core/rules/lineorder.h"
#include "core/schema/columns.h"
#include "core/undo/undoscript.h"
#include "platform/base/datetext.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/filter.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/hooks/prompt.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <vector>

namespace gc::core {

using gc::db::Statement;
using gc::db::Value;

// Returns an empty text when renumbering may go ahead. When several documents are marked
// elsewhere, only the first is named.
QString renumberingRefusal(TData1 &data, DocKind tp)
{
    // The check covers only the documents of kind `tp`; one of another kind being modified does
    // not stop the run.
    const std::vector<MarkedDocument> marked = documentsModifiedElsewhere(data.FBConnection1, data.pcName(), code(tp));
    if (marked.empty())
        return {};
    return QStringLiteral("Renumérotation impossible : le bon n° %1 est en cours de modification sur %2")
        .arg(marked.front().number, marked.front().workstation);
}

// Gives the confirmed documents of one kind the numbers 1, 2, 3... in their present order and
// returns how many there are. Documents numbered 3, 7 and 7 become 1, 2 and 3, the lower BON_ID
// going first between the equal ones. The result is 0 when there is none and -1 when the run is
// refused; a database failure is thrown.
int renumberDocuments(TData1 &data, DocKind tp)
{
    // Asked before the transaction starts, so a refusal leaves nothing to roll back.
    if (const QString refusal = renumberingRefusal(data, tp); !refusal.isEmpty()) {
        gc::hooks::showError(refusal);
        return -1;
    }
    // Only the numbers change: the run is a bulk transaction of its own, so that the bookkeeping
    // triggers (stamp duty, balances, numbering) leave every other column as it is.
    gc::db::Transaction t(data.FBConnection1);
    try {
        Statement bulk(data.FBConnection1, &t);
        // A USER_TRANSACTION variable lives only as long as its transaction. The flag must
        // therefore be set in `t` itself, before the first update, and it is gone after the commit
        // or rollback.
        bulk.setSql(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1') FROM RDB$DATABASE"));
        // The value is of no interest: fetching it is what makes the server run RDB$SET_CONTEXT.
        bulk.scalar();
        // The ids are read to the end before the first update, because the updates change BON_NUM,
        // the very column the reading is ordered by.
        std::vector<int> ids;
        {
            Statement s(data.FBConnection1, &t);
            // Confirmed documents only: one being entered takes the next free number when it is
            // confirmed, and a number given to it now would be a gap then.
            s.setSql(QStringLiteral("SELECT BON_ID FROM BONS WHERE TP=:TP AND RG=0 AND OK=1 "
                                    "ORDER BY BON_NUM, BON_ID"));
            s.setParam(QStringLiteral("TP"), code(tp));
            s.open();
            while (s.fetch())
                ids.push_back(int(s.value(0).toInt()));
            s.close();
        }
        Statement u(data.FBConnection1, &t);
        u.setSql(QStringLiteral("UPDATE BONS SET BON_NUM=:N WHERE BON_ID=:ID"));
        std::int32_t n = 0;
        for (int id : ids) {
            // The number is raised before it is used, so numbering starts at 1 and `n` ends as the
            // count to return.
            u.setParam(QStringLiteral("N"), Value(std::int64_t(++n)));
            u.setParam(QStringLiteral("ID"), id);
            u.execute();
        }
        t.commit();
        return int(n);
    } catch (...) {
        // A failing rollback must not hide the first error: its own is dropped here, and the
        // `throw` below passes on the one that brought us here.
        try {
            t.rollback();
        } catch (const gc::db::Error &) { }
        throw;
    }
}

// Builds a line such as "Avoir de vente n° 15 du (date), client : (name)", here for a sale with
// `av` -1 and number 15. The date is left out when invalid, the party when its name is blank.
QString documentDescription(int tp, int av, const QString &number, const QDate &date, const QString &partyName)
{
    // Only a negative `av` makes a credit note, and only purchases, sales and counter tickets have
    // a wording for it.
    const bool credit = av < 0;
    QString kind, party;
    switch (fromCode<DocKind>(tp)) {
    case DocKind::Production: kind = QStringLiteral("Bon de production"); break;
    case DocKind::Purchase:
        kind = credit ? QStringLiteral("Avoir d'achat") : QStringLiteral("Achat");
        party = QStringLiteral("fournisseur");
        break;
    case DocKind::Sale:
        kind = credit ? QStringLiteral("Avoir de vente") : QStringLiteral("Vente");
        party = QStringLiteral("client");
        break;
    case DocKind::Counter:
        kind = credit ? QStringLiteral("Avoir comptoir") : QStringLiteral("Ticket comptoir");
        party = QStringLiteral("client");
        break;
    case DocKind::Annex:
        kind = QStringLiteral("Transfert annexe");
        party = QStringLiteral("client");
        break;
    // `party` stays empty here, as it does for production, so the name is not shown even when one
    // is given.
    default: kind = QStringLiteral("Bon"); break;
    }
    QString line = QStringLiteral("%1 n° %2").arg(kind, number);
    if (date.isValid())
        line += QStringLiteral(" du ") + gc::formatDate(date);
    const QString name = partyName.trimmed();
    // Both texts go in through a single arg call. With two chained calls, a "%2" typed in a
    // party's name would be taken for a place to fill.
    if (!party.isEmpty() && !name.isEmpty())
        line += QStringLiteral(", %1 : %2").arg(party, name);
    return line;
}

// Reads the document and hands its values to the overload above; an id with no row in BONS gives
// an empty text.
QString documentDescription(TData1 &data, int bonId)
{
    Statement s(data.FBConnection1);
    s.setSql(QStringLiteral("SELECT B.TP, B.AV, B.BON_NUM, B.BON_DATE, T.SOCIETE FROM BONS B "
                            "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID WHERE B.BON_ID = :ID"));
    s.setParam(QStringLiteral("ID"), bonId);
    s.open();
    QString out;
    // A null date is passed as an invalid QDate and a null name, as when there is no party, as an
    // empty text; the overload then leaves that part out.
    if (s.fetch())
        out = documentDescription(int(s.value(0).toInt()), int(s.value(1).toInt()), s.value(2).toString(),
                                  s.value(3).isNull() ? QDate() : s.value(3).toDate(),
                                  s.value(4).isNull() ? QString() : s.value(4).toString());
    s.close();
    return out;
}

// Describes the documents still unconfirmed under this workstation's names, by kind and then in
// order of creation id. The list is empty when both names are in use elsewhere.
QStringList unconfirmedDocuments(TData1 &data)
{
    // A name another attachment says is its own now has its documents being entered there; so
    // has a bare host name (an earlier release's) while a workstation of that host is at work.
    QStringList names;
    // The two names can be equal, in which case the second is skipped.
    for (const QString &name : {data.pcName(), data.legacyPcName()})
        if (!names.contains(name) && !workstationAttachedElsewhere(data.FBConnection1, name))
            names << name;
    if (names.isEmpty())
        return {};
    Statement s(data.FBConnection1);
    s.setSql(QStringLiteral("SELECT B.TP, B.AV, B.BON_NUM, B.BON_DATE, T.SOCIETE FROM BONS B "
                            "LEFT JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID "
                            "WHERE B.OK=0 AND B.RG=0 AND B.PC_NAME IN (:WS, :OLD) ORDER BY B.TP, B.BON_ID"));
    // The query has two places for names but the list may hold one; first() and last() are then
    // the same name, and the IN list just repeats it.
    s.setParam(QStringLiteral("WS"), names.first());
    s.setParam(QStringLiteral("OLD"), names.last());
    s.open();
    QStringList out;
    while (s.fetch())
        out << documentDescription(int(s.value(0).toInt()), int(s.value(1).toInt()), s.value(2).toString(),
                                   s.value(3).isNull() ? QDate() : s.value(3).toDate(),
                                   s.value(4).isNull() ? QString() : s.value(4).toString());
    return out;
}

// Puts each description after a carriage return and "- ", between the heading and the advice. An
// empty list gives an empty text, so the caller can tell there is nothing to show.
QString unconfirmedDocumentsNotice(const QStringList &documents)
{
    if (documents.isEmpty())
        return {};
    return QStringLiteral(
               "Documents restés non validés sur ce poste (le programme a été arrêté pendant leur saisie) :\r- ")
           + documents.join(QStringLiteral("\r- "))
           + QStringLiteral(
               "\rOuvrez-les pour les valider ou les supprimer : leur stock et leurs montants sont déjà comptés.");
}

// Deletes the header row alone; no statement here touches BONS_LIG. An id that does not exist
// deletes nothing and is not reported.
void dropDocument(TData1 &data, int bonId)
{
    Statement del(data.FBConnection1);
    del.setSql(QStringLiteral("DELETE FROM BONS WHERE BON_ID = :BON_ID"));
    del.setParam(QStringLiteral("BON_ID"), bonId);
    del.execute();
}

// Deletes this workstation's unconfirmed counter tickets that have no line, and returns how many
// went. The ticket `keepId` is spared even when empty; an id that matches no ticket spares none.
// Tickets under the legacy workstation name are left alone.
int dropEmptyTickets(TData1 &data, int keepId)
{
    Statement s(data.FBConnection1);
    s.setSql(QStringLiteral("DELETE FROM BONS B WHERE B.TP=3 AND B.RG=0 AND B.OK=0 AND B.PC_NAME=:WS "
                            "AND B.BON_ID<>:KEEP AND NOT EXISTS (SELECT 1 FROM BONS_LIG L WHERE L.BON_ID=B.BON_ID)"));
    s.setParam(QStringLiteral("WS"), data.pcName());
    s.setParam(QStringLiteral("KEEP"), keepId);
    s.execute();
    return int(s.rowsAffected());
}

// Makes a new confirmed sale dated today from a stored document and returns its id. The copy is
// written with TP 2 and AV 1 whatever the source has, so the lines of a credit note come out as
// those of an ordinary sale.
int duplicateSale(TData1 &data, int sourceBonId)
{
    // Read and checked before anything is written: an unknown source throws without using up an
    // id.
    const undo::StoredDocument src = undo::readDocument(data.FBConnection1, sourceBonId);
    if (!src.exists())
        throw gc::db::Error(QStringLiteral("Bon introuvable"));
    return inOneTransaction(data.FBConnection1, [&] {
        // Generators stand outside transactions in Firebird, so a copy that fails later leaves a
        // gap in the ids.
        const int id = int(data.FBConnection1.nextGeneratorValue(QStringLiteral("BONS_BON_ID_GEN")));
        const QDate today = QDate::currentDate();
        // The host may have set no callback for the current user; the id is then 0.
        const int user = data.host().currentUserId ? data.host().currentUserId() : 0;
        {
            // The row is created with the bare minimum and completed by the update that follows.
            // USER_ID and REG_ID are only provisional here: the update puts the source's user and
            // the default payment mode in their place.
            Statement s(data.FBConnection1);
            s.setSql(QStringLiteral("INSERT INTO BONS (BON_ID, TP, RG, AV, BON_DATE, USER_ID, REG_ID, OK) "
                                    "VALUES (:ID, 2, 0, 1, :D, :U, 1, 1)"));
            s.setParam(QStringLiteral("ID"), id);
            s.setParam(QStringLiteral("D"), today);
            s.setParam(QStringLiteral("U"), user);
            s.execute();
        }
        {
            // Each name serves three times: as the column, as the parameter and as the key under
            // which the source's header value is read. A column added here needs no other change.
            static const char *const copied[] = {tbl::Bons::Obs,     tbl::Bons::TiereId,   tbl::Bons::MontHtBrut,
                                                 tbl::Bons::MontTva, tbl::Bons::MontEscom, tbl::Bons::MontRemise,
                                                 tbl::Bons::Bcm,     tbl::Bons::MontP,     tbl::Bons::Timbre,
                                                 tbl::Bons::NCheque, tbl::Bons::UserId,    tbl::Bons::CatId,
                                                 tbl::Bons::Livred};
            QStringList sets {QStringLiteral("HEURE=:HEURE"), QStringLiteral("PC_NAME=:PC_NAME"),
                              QStringLiteral("REG_ID=:REG_ID")};
            // arg replaces both occurrences of %1, so a column X gives "X=:X".
            for (const char *c : copied)
                sets << QStringLiteral("%1=:%1").arg(QLatin1String(c));
            Statement s(data.FBConnection1);
            s.setSql(QStringLiteral("UPDATE BONS SET ") + sets.join(QLatin1Char(','))
                     + QStringLiteral(" WHERE BON_ID=:ID"));
            s.setParam(QStringLiteral("HEURE"), QTime::currentTime());
            s.setParam(QStringLiteral("PC_NAME"), data.pcName());
            s.setParam(QStringLiteral("REG_ID"), Company(data).defaultPaymentMode());
            for (const char *c : copied)
                s.setParam(QString::fromLatin1(c), src.headerValue(QString::fromLatin1(c)));
            s.setParam(QStringLiteral("ID"), id);
            s.execute();
        }
        Statement l(data.FBConnection1);
        l.setSql(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, TP, AV, ART_ID, TVA, QUANTITE, PRIX, RMS, ST, PMPA, "
                                "BON_DATE, TRIE, ES, LIVRED) "
                                "VALUES (:ID, 2, 1, :ART_ID, :TVA, :QUANTITE, :PRIX, :RMS, :ST, :PMPA, :D, :TRIE, -1, "
                                ":LIVRED)"));
        // The header keeps the source's LIVRED even when null, whereas the lines below get 1 in
        // that case.
        const Value livred = src.headerValue(tbl::Bons::Livred);
        for (std::size_t i = 0; i < src.lines.size(); ++i) {
            l.setParam(QStringLiteral("ID"), id);
            // Parameters carry the column names, so this list must match the placeholders of the
            // INSERT.
            for (const char *c : {tbl::BonsLig::ArtId, "TVA", tbl::BonsLig::Quantite, tbl::BonsLig::Prix,
                                  tbl::BonsLig::Rms, tbl::BonsLig::St, tbl::BonsLig::Pmpa})
                l.setParam(QString::fromLatin1(c), src.lineValue(i, QString::fromLatin1(c)));
            l.setParam(QStringLiteral("D"), today);
            // Sort positions start afresh at 1 in the order the source's lines were read, closing
            // any gaps the source had.
            l.setParam(QStringLiteral("TRIE"), int(i + 1));
            l.setParam(QStringLiteral("LIVRED"), livred.isNull() ? Value(1) : livred);
            l.execute();
        }
        return id;
    });
}

// Copies each article's present DDP to the document's lines, so that a later change of the article
// no longer alters them. A DDP2 already there is overwritten, with null when the line's article is
// not found.
void keepArticleExpiryDates(TData1 &data, int bonId)
{
    Statement s(data.FBConnection1);
    s.setSql(QStringLiteral("UPDATE BONS_LIG L SET DDP2=(SELECT A.DDP FROM ARTICLES A WHERE A.ART_ID=L.ART_ID) "
                            "WHERE L.BON_ID=:ID"));
    s.setParam(QStringLiteral("ID"), bonId);
    s.execute();
}

namespace {

// Runs `work` in the side documents' transaction: when it throws, everything the transaction
// holds is rolled back and the error passed on.
template <class F> auto inSideTransaction(TData1 &data, F &&work)
{
    // The result of `work` is passed through. Nothing is committed on success: the changes wait in
    // the side transaction for whoever ends it.
    try {
        return work();
    } catch (...) {
        try {
            data.rollbackSideDocuments();
        } catch (const gc::db::Error &) {
            // the first failure is the one to report
        }
        throw;
    }
}

} // namespace

// Copies a side document as a quote dated today and returns the new id, or 0 when the source does
// not exist. The source's own kind is not checked. The copy stays pending in the side transaction.
int duplicateQuote(TData1 &data, int sourceId)
{
    return inSideTransaction(data, [&] {
        gc::db::Transaction &t = data.sideTransaction();
        Statement next(data.FBConnection1, &t);
        next.setSql(QStringLiteral("SELECT GEN_ID(OTHERS_BON_ID_GEN, 1) FROM RDB$DATABASE"));
        const int copy = int(next.scalar().toInt());

        // TP 3: a quote (SideKind::Quote).
        Statement head(data.FBConnection1, &t);
        // One INSERT from a SELECT copies the header inside the server. Kind, sign, state, date,
        // time and workstation are set anew; the remaining columns come from the source.
        head.setSql(QStringLiteral(
            "INSERT INTO OTHERS (BON_ID, TP, RG, AV, OK, BON_DATE, HEURE, PC_NAME, LIVRED, REG_ID, OBS, TIERE_ID,\n"
            " MONT_HT_BRUT, MONT_TVA, MONT_ESCOM, MONT_REMISE, BCM, MONT_P, TIMBRE, N_CHEQUE, USER_ID, CAT_ID)\n"
            "SELECT :COPY, 3, 0, 1, 1, CURRENT_DATE, :HEURE, :PC, 1, S.REG_ID, S.OBS, S.TIERE_ID,\n"
            " S.MONT_HT_BRUT, S.MONT_TVA, S.MONT_ESCOM, S.MONT_REMISE, S.BCM, S.MONT_P, S.TIMBRE, S.N_CHEQUE, S.USER_ID,\n"
            " S.CAT_ID\n"
            "FROM OTHERS S WHERE S.BON_ID = :SOURCE"));
        head.setParam(QStringLiteral("COPY"), copy);
        head.setParam(QStringLiteral("HEURE"), Value(QTime::currentTime()));
        head.setParam(QStringLiteral("PC"), data.pcName());
        head.setParam(QStringLiteral("SOURCE"), sourceId);
        head.execute();
        // No row inserted means no source was found. This is a normal return, not an exception, so
        // the other pending changes of the side transaction are kept.
        if (head.rowsAffected() != 1)
            return 0;

        Statement src(data.FBConnection1, &t);
        // ST is the line's own, else the article's, else 0: a null on the line and 5 on the
        // article give 5. LIG_ID settles the order of lines with equal TRIE.
        src.setSql(QStringLiteral("SELECT L.ART_ID, L.TVA, L.QUANTITE, L.PRIX, L.RMS, COALESCE(L.ST, A.ST, 0)\n"
                                  "FROM OTHERS_LIG L LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID\n"
                                  "WHERE L.BON_ID = :SOURCE ORDER BY L.TRIE, L.LIG_ID"));
        src.setParam(QStringLiteral("SOURCE"), sourceId);
        // All the lines are held in memory and the cursor closed before the first insert, since
        // source and copy are in the same table.
        std::vector<std::vector<Value>> rows;
        src.open();
        while (src.fetch())
            rows.push_back(src.row());
        src.close();
        Statement line(data.FBConnection1, &t);
        line.setSql(
            QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ART_ID, TVA, QUANTITE, PRIX, RMS, TRIE, ES, ST)\n"
                           "VALUES (:BON, 3, 1, :ART, :TVA, :QTE, :PRIX, :RMS, :TRIE, -1, :ST)"));
        int n = 0;
        for (const std::vector<Value> &r : rows) {
            line.setParam(QStringLiteral("BON"), copy);
            line.setParam(QStringLiteral("ART"), r[0]);
            line.setParam(QStringLiteral("TVA"), r[1]);
            line.setParam(QStringLiteral("QTE"), r[2]);
            line.setParam(QStringLiteral("PRIX"), r[3]);
            // A line without a discount value is stored with 0 rather than null.
            line.setParam(QStringLiteral("RMS"), r[4].isNull() ? Value(0) : r[4]);
            // Positions are numbered from 1 without gaps: 10, 20 and 20 in the source become 1, 2
            // and 3.
            line.setParam(QStringLiteral("TRIE"), ++n);
            line.setParam(QStringLiteral("ST"), r[5]);
            line.execute();
        }
        return copy;
    });
}

// Recomputes MONT_ACH of every quote from its lines. Quantity 2 at PMPA 10 and quantity 3 at PMPA
// 4, both with AV 1, give 32; with AV -1 on the second the result is 8. A quote without lines gets
// 0, and SUM passes over a line whose PMPA is null.
void costQuotes(TData1 &data)
{
    inSideTransaction(data, [&] {
        Statement cost(data.FBConnection1, &data.sideTransaction());
        cost.setSql(QStringLiteral("UPDATE OTHERS O SET O.MONT_ACH =\n"
                                   " (SELECT COALESCE(SUM(L.QUANTITE * L.PMPA * L.AV), 0) FROM OTHERS_LIG L\n"
                                   "  WHERE L.BON_ID = O.BON_ID)\n"
                                   "WHERE O.TP = 3")); // the quotes (SideKind::Quote)
        cost.execute();
        return 0;
    });
}

// Rewrites TRIE on the lines of all quotes, following the line order in force in `data`. Earlier
// positions are replaced.
void numberQuoteLines(TData1 &data)
{
    inSideTransaction(data, [&] {
        gc::db::Transaction &t = data.sideTransaction();
        Statement walk(data.FBConnection1, &t);
        // BON_ID must stay the first sort key, as the loop below relies on a quote's lines being
        // together. The join to ARTICLES makes the article's columns available to the order text
        // appended here.
        walk.setSql(
            QStringLiteral("SELECT L.BON_ID, L.LIG_ID FROM OTHERS_LIG L LEFT JOIN ARTICLES A ON A.ART_ID = L.ART_ID\n"
                           "WHERE L.TP = 3 ORDER BY L.BON_ID, ") // the quotes (SideKind::Quote)
            + lineOrderSql(lineOrder(data)));
        std::vector<std::pair<std::int64_t, std::int64_t>> rows;
        walk.open();
        while (walk.fetch())
            rows.emplace_back(walk.value(0).toInt(), walk.value(1).toInt());
        walk.close();
        Statement number(data.FBConnection1, &t);
        number.setSql(QStringLiteral("UPDATE OTHERS_LIG SET TRIE = :N WHERE LIG_ID = :ID"));
        std::int64_t bon = -1;
        int n = 0;
        for (const auto &[b, lig] : rows) {
            // The count restarts when the quote changes: lines of quotes 4, 4 and 7 get 1, 2 and
            // 1. The first line gets 1 in any case, as `n` starts at 0.
            n = b == bon ? n + 1 : 1;
            bon = b;
            number.setParam(QStringLiteral("N"), n);
            number.setParam(QStringLiteral("ID"), lig);
            number.execute();
        }
        return 0;
    });
}

namespace {

// This name is also the mark by which the typed condition is recognised inside an SQL filter, so
// the dataset's own conditions must not use it.
const QString kTextParam = QStringLiteral("LIST_TEXT");

// The opening parenthesis is left unclosed on purpose: the caller may add "AND 1=0" before closing
// it. The beginning of this text must keep matching the expression in ownConditions.
QString serverCondition(const QString &column)
{
    // The pattern is wider than the column: its two "%" and escapes come on top of the name.
    return QStringLiteral("(T.%1 LIKE CAST(:%2 AS VARCHAR(8191)) ESCAPE '\\'").arg(column, kTextParam);
}

// The dataset's own conditions (a private user's documents, the confirmed purchases...) without
// the typed text's, which always comes last.
QString ownConditions(const QString &sqlFilter)
{
    // The " AND " before the typed condition is matched too, so none is left dangling. "B.OK=1 AND
    // (T.SOCIETE LIKE CAST(:LIST_TEXT ..." gives back "B.OK=1", and a typed condition standing
    // alone gives an empty text.
    static const QRegularExpression typed(QStringLiteral("(\\s+AND\\s+)?\\(T\\.\\w+ LIKE CAST\\(:%1 ").arg(kTextParam));
    const QRegularExpressionMatch m = typed.match(sqlFilter);
    return m.hasMatch() ? sqlFilter.left(m.capturedStart()) : sqlFilter;
}

// "*" becomes "%"; the characters LIKE gives a meaning to are escaped.
QString likePattern(const QString &pattern)
{
    // The pattern a*b_5% becomes a%b\_5\%. The backslash here must be the character named after
    // ESCAPE in serverCondition.
    QString out;
    out.reserve(pattern.size() + 4);
    for (QChar c : pattern) {
        if (c == u'*')
            out += u'%';
        else if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\', out += c;
        else
            out += c;
    }
    return out;
}

} // namespace

// Filters a document list by text found anywhere in `column`. The party's name and address are
// compared by the server, other columns by the dataset's own filter, and an empty pattern removes
// both kinds.
void setDocumentTextFilter(gc::db::Dataset &documents, const QString &column, const QString &pattern)
{
    const bool server = column == QLatin1String("SOCIETE") || column == QLatin1String(tbl::Tiers::Adresse);
    const bool wasServer = hasServerTextFilter(documents);
    // Dropped in every case, or a filter left from another column would go on hiding rows along
    // with the new one.
    documents.setFilter(QString());
    const QString own = ownConditions(documents.sqlFilter());
    if (pattern.isEmpty() || !server) {
        // The SQL filter is rewritten only if it held a typed condition; otherwise it is left
        // untouched.
        if (wasServer)
            documents.setSqlFilter(own);
        if (!pattern.isEmpty())
            documents.setFilter(column + QLatin1Char('=')
                                + gc::db::quoteFilterText(QLatin1Char('*') + pattern + QLatin1Char('*')));
        return;
    }
    // A character the folder's code page lacks, or more letters than the column holds, is in
    // no stored name: nothing matches, and the engine is not asked to compare it.
    QString typed = pattern;
    // One pass is not enough for longer runs: "a***b" first becomes "a**b", then "a*b".
    while (typed.contains(QLatin1String("**")))
        typed.replace(QLatin1String("**"), QLatin1String("*"));
    const gc::db::Field *f = documents.findField(column);
    // Stars are not counted, as they stand for any text. Six letters against a column of size 5
    // cannot match; an unknown field or a size of 0 sets no limit.
    const qsizetype letters = typed.size() - typed.count(QLatin1Char('*'));
    const bool storable = gc::fitsWin1256(typed) && !(f && f->size() > 0 && letters > f->size());
    // The parameter gets a value even when nothing can match, because the condition still names
    // it; the refusal itself is the "1=0" added below.
    documents.setParam(kTextParam, storable ? QString(QLatin1Char('%') + likePattern(typed) + QLatin1Char('%'))
                                            : QStringLiteral("%"));
    const QString typedCondition =
        serverCondition(column) + (storable ? QString() : QStringLiteral(" AND 1=0")) + QLatin1Char(')');
    // Added to the dataset's own conditions, never in their place.
    documents.setSqlFilter(own.trimmed().isEmpty() ? typedCondition : own + QStringLiteral(" AND ") + typedCondition);
}

// Removes only the server's typed condition; the dataset's own conditions and a client-side filter
// stay.
void clearDocumentTextFilter(gc::db::Dataset &documents)
{
    if (hasServerTextFilter(documents))
        documents.setSqlFilter(ownConditions(documents.sqlFilter()));
}

bool hasServerTextFilter(const gc::db::Dataset &documents)
{
    return documents.sqlFilter().contains(QLatin1Char(':') + kTextParam);
}

// Adds one to the field named by `counter` and stores `valid` in VALID, on the current row. An
// empty name skips the count, a negative `valid` leaves VALID as it is, and with both nothing is
// done.
void countPrint(gc::db::Dataset &document, const QString &counter, int valid)
{
    if (!document.active() || document.isEmpty() || (counter.isEmpty() && valid < 0))
        return;
    document.edit();
    if (!counter.isEmpty()) {
        gc::db::Field &c = document.fieldByName(counter);
        // Null and values below 1 all count as no print yet: null or -3 becomes 1, while 4 becomes
        // 5.
        const qint64 n = c.value().isNull() ? 0 : c.value().toInt();
        c.setAsInteger(n < 1 ? 1 : n + 1);
    }
    if (valid >= 0)
        document.fieldByName(QStringLiteral("VALID")).setAsInteger(valid);
    document.post();
    // The retaining commit makes the count permanent at once yet keeps the transaction's context,
    // so the open list can go on being read.
    gc::db::Transaction &t = document.activeTransaction();
    if (t.connection().connected() && t.active())
        t.commitRetaining();
}

} // namespace gc::core
