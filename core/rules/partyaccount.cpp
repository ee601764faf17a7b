/*
 * Works on the parties (TIERS) and their rows (BONS): posts web user names, totals what a party
 * owes, splits payments between two classes and has balances recounted. The totals and the class
 * amounts both take what a row owes from dueSql, so they count alike. To split a payment, the
 * totals are taken without its own row, and their class 2 balance goes to splitPayment.
 * Transactions differ: the web names share one, the recounts use one per party, and the other
 * statements are given none explicitly.
 */
#include "core/rules/partyaccount.h"
#include "core/rules/dueamount.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace gc::core::party {

using gc::db::Statement;
using gc::db::Value;

// Changes the characters in place, one for one, so the length stays the same. QString's own
// toUpper would also turn é into É.
QString asciiCapitals(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

namespace {

bool endsWithLait(const QString &name)
{
    const QString lait = QStringLiteral("LAIT");
    if (name.size() < 4)
        return false;
    if (name.right(4) == lait)
        return true;
    // Accepts one character after the word: "LAITS" passes here, while "LAITERIE" passes neither
    // test. The comparison is case-sensitive.
    return name.size() >= 5 && name.mid(name.size() - 5, 4) == lait;
}

// The party's MAIL column holds 30 characters: a long name is cut, its id digits kept whole.
constexpr int webNameLength = 30;

// The prefixes go before the spaces because each pattern contains its own trailing space. remove()
// takes out every occurrence, not just a leading one. "PHARMACIE EL AMEL" with id 123 becomes
// "ELAMEL123"; a three-digit id leaves at most 27 characters for the name.
QString stripped(QString name, std::initializer_list<const char *> prefixes, int id)
{
    for (const char *p : prefixes)
        name.remove(QString::fromLatin1(p));
    name.remove(QLatin1Char(' '));
    const QString digits = QString::number(id);
    return name.left(webNameLength - int(digits.size())) + digits;
}

} // namespace

// The steps are to be written in the order given, since a later one replaces the one before. Under
// Pharmacies the name's first nine characters decide, in capitals as written; a name with neither
// word gets no name step.
std::vector<WebAccount> webNameSteps(const QString &name, int id, WebNames which)
{
    std::vector<WebAccount> steps;
    if (which == WebNames::Everyone) {
        steps.push_back({stripped(name, {"PHARMACIE ", "PARAPHARM "}, id), 1});
    } else if (name.left(9) == QLatin1String("PHARMACIE")) {
        steps.push_back({stripped(name, {"PHARMACIE "}, id), 1});
    } else if (name.left(9) == QLatin1String("PARAPHARM")) {
        steps.push_back({stripped(name, {"PARAPHARM "}, id), 1});
    }
    // Tested in both modes and whether or not a name was given above, so such a party's last step
    // is an empty name with TR_WEB 0.
    if (endsWithLait(name))
        steps.push_back({QString(), 0});
    return steps;
}

void applyWebNames(gc::db::Connection &connection, const std::vector<std::pair<int, QString>> &parties, WebNames which)
{
    gc::db::Transaction transaction(connection);
    Statement write(connection, &transaction);
    write.setSql(QStringLiteral("UPDATE TIERS SET MAIL=:MAIL, TR_WEB=:TR_WEB WHERE TIERE_ID=:ID"));
    for (const auto &[id, name] : parties)
        for (const WebAccount &step : webNameSteps(name, id, which)) {
            // An empty name is stored as null, not as an empty text.
            write.setParam(QStringLiteral("MAIL"), step.mail.isEmpty() ? Value() : Value(step.mail));
            write.setParam(QStringLiteral("TR_WEB"), step.trWeb);
            write.setParam(QStringLiteral("ID"), id);
            write.execute();
        }
    transaction.commit();
}

// Class 1 is what remains of the whole once class 2 is taken out. Total 1000 with 400 in class 2,
// paid 500 with 100 in class 2: balance1 is 600 - 400 = 200 and balance2 is 300, together the 500
// still owed.
std::optional<Money> PartyTotals::balance1() const
{
    if (subTotal2 - paid2 <= Money())
        return std::nullopt;
    return (total - subTotal2) - (paid - paid2);
}

// Has the same condition as balance1, so the two are either both known or both absent.
std::optional<Money> PartyTotals::balance2() const
{
    if (subTotal2 - paid2 <= Money())
        return std::nullopt;
    return subTotal2 - paid2;
}

PartyTotals partyTotals(gc::db::Connection &connection, int tiereId, const QDate &upTo, int excludeBonId)
{
    const QString due = dueSql(QStringLiteral("B."));
    Statement s(connection);
    // An aggregate without GROUP BY returns one row even when the party has none. A row without a
    // date fails the comparison with :DT and is left out. The column order here is the one the
    // reads by index below rely on.
    s.setSql(QStringLiteral("SELECT SUM(%1), SUM(B.MONT_P),"
                            " SUM(IIF(B.TP=1, %1-B.MONT_P, 0)), SUM(IIF(B.TP=2, %1-B.MONT_P, 0)),"
                            " SUM(IIF(B.TP=2, COALESCE(B.SUB_TOTAL2,0), 0)), SUM(IIF(B.TP=2, B.MONT_P2, 0))"
                            " FROM BONS B WHERE B.TIERE_ID=:T AND B.BON_DATE<=:DT AND B.BON_ID<>:X")
                 .arg(due));
    s.setParam(QStringLiteral("T"), tiereId);
    s.setParam(QStringLiteral("DT"), upTo);
    s.setParam(QStringLiteral("X"), excludeBonId);
    s.open();
    PartyTotals t;
    if (s.fetch()) {
        t.total = s.value(0).toMoney();
        t.paid = s.value(1).toMoney();
        t.debt = s.value(2).toMoney();
        t.receivable = s.value(3).toMoney();
        t.subTotal2 = s.value(4).toMoney();
        t.paid2 = s.value(5).toMoney();
    }
    s.close();
    return t;
}

// With 300 owed in class 2, a payment of 500 gives 200 to class 1 and 300 to class 2; a payment of
// 200 goes whole to class 2. With no balance, or one not above 0, class 1 takes it all. Class 2 is
// computed as the difference, so no cent is lost.
PaymentSplit splitPayment(Money paid, std::optional<Money> classTwoBalance)
{
    Money class1 = paid;
    if (classTwoBalance && *classTwoBalance > Money())
        class1 = paid <= *classTwoBalance ? Money() : paid - *classTwoBalance;
    return {class1, paid - class1};
}

void assignSubTotalClasses(gc::db::Connection &connection)
{
    const QString total = dueSql();
    // The inner COALESCE covers a party without a link; the outer ones in the steps below cover a
    // row whose party is not found, where the subquery itself is null.
    const QString linked =
        QStringLiteral("(SELECT COALESCE(T.TIERE_ID2,0) FROM TIERS T WHERE T.TIERE_ID=BONS.TIERE_ID)");
    // The order matters. The amounts are recounted before they are copied into the classes, and
    // nulls are cleared before the classes are set. The rows move to the main party last, because
    // the class is found through the party the row still has: once moved, its link can no longer
    // be read from it.
    const QStringList steps = {
        QStringLiteral("EXECUTE PROCEDURE UP_MONTS"),
        QStringLiteral("UPDATE BONS SET WEB=0, SUB_TOTAL1=COALESCE(SUB_TOTAL1,0), SUB_TOTAL2=COALESCE(SUB_TOTAL2,0),"
                       " SUB_TOTAL3=COALESCE(SUB_TOTAL3,0), MONT_P1=COALESCE(MONT_P1,0), MONT_P2=COALESCE(MONT_P2,0),"
                       " MONT_P3=COALESCE(MONT_P3,0)"),
        QStringLiteral("UPDATE BONS SET WEB=0, MONT_P1=MONT_P, SUB_TOTAL1=%1, MONT_P2=0, SUB_TOTAL2=0"
                       " WHERE COALESCE(%2,0)=0")
            .arg(total, linked),
        QStringLiteral("UPDATE BONS SET WEB=1, MONT_P1=0, SUB_TOTAL1=0, MONT_P2=MONT_P, SUB_TOTAL2=%1"
                       " WHERE COALESCE(%2,0)>0")
            .arg(total, linked),
        QStringLiteral("UPDATE BONS SET TIERE_ID=%1 WHERE COALESCE(%1,0)>0").arg(linked),
    };
    for (const QString &sql : steps) {
        Statement s(connection);
        s.setSql(sql);
        s.execute();
    }
}

namespace {

// `sql` with each party's id as :ID and the other `params`, one committed transaction a party.
void eachPartyCommitted(gc::db::Connection &connection, const QString &sql, const std::vector<int> &parties,
                        const std::vector<std::pair<QString, Value>> &params = {})
{
    for (const int id : parties) {
        gc::db::Transaction transaction(connection);
        // Made anew for each party, as it is bound to that party's own transaction.
        Statement s(connection, &transaction);
        s.setSql(sql);
        s.setParam(QStringLiteral("ID"), id);
        for (const auto &[name, value] : params)
            s.setParam(name, value);
        s.execute();
        transaction.commit();
    }
}

} // namespace

void recountBalances(gc::db::Connection &connection, const std::vector<int> &parties)
{
    eachPartyCommitted(connection, QStringLiteral("EXECUTE PROCEDURE MAJ_SOLDE_T(:ID)"), parties);
}

void recountUnpaid(gc::db::Connection &connection, const std::vector<int> &parties, const QDate &upTo)
{
    eachPartyCommitted(connection, QStringLiteral("EXECUTE PROCEDURE MAJ_SLD(:ID, :UPTO)"), parties,
                       {{QStringLiteral("UPTO"), Value(upTo)}});
}

int rewriteOpeningBalances(gc::db::Connection &connection)
{
    // The rows are read in full and the query closed before the first update, so that no update
    // runs under an open read of the same table. The amounts stay database values, so a null goes
    // back as null and not as 0.
    std::vector<std::tuple<Value, Value, Value>> rows;
    {
        Statement s(connection);
        // REG_ID 0: PaymentMode::Balance.
        s.setSql(QStringLiteral("SELECT BON_ID, MONT_HT_BRUT, MONT_P FROM BONS WHERE REG_ID=0 ORDER BY BON_ID"));
        s.open();
        while (s.fetch())
            rows.emplace_back(s.value(0), s.value(1), s.value(2));
        s.close();
    }
    Statement u(connection);
    u.setSql(QStringLiteral("UPDATE BONS SET MONT_HT_BRUT=:A, MONT_P=:P WHERE BON_ID=:ID"));
    for (const auto &[id, amount, paid] : rows) {
        u.setParam(QStringLiteral("A"), amount);
        u.setParam(QStringLiteral("P"), paid);
        u.setParam(QStringLiteral("ID"), id);
        u.execute();
    }
    return int(rows.size());
}

} // namespace gc::core::party
