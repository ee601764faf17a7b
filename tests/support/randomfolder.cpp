// The random folder's generator, its own arithmetic and its writer (see randomfolder.h).

#include "tests/support/randomfolder.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace gc::test::randomfolder {

using gc::core::DocKind;
using gc::core::PartyRole;
using gc::core::PaymentMode;

namespace {

// A product of two 64-bit amounts is taken in this width before it is divided back. __extension__
// keeps a pedantic build quiet about the non-standard type.
__extension__ typedef __int128 i128;

// n / d rounded to the nearest, half away from zero (as the engine's ROUND and the stored
// procedures round).
Cents roundDiv(i128 n, i128 d)
{
    // A negative divisor hands its sign to the numerator, because the remainder test below needs a
    // positive d. d must not be zero; countFigures checks its base before dividing by it.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negative = n < 0;
    const i128 a = negative ? -n : n;
    i128 q = a / d;
    // Comparing twice the remainder with d avoids fractions: 250 / 100 leaves 50, and 100 >= 100
    // lifts 2 to 3. The sign comes back afterwards, so -250 gives -3.
    if (2 * (a % d) >= d)
        ++q;
    return Cents(negative ? -q : q);
}

// Zero gives 1. The result fits 64 bits up to n = 18; generate() asks for 13 at most.
Cents pow10(int n)
{
    Cents p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

QString formatCents(Cents c)
{
    const bool negative = c < 0;
    const std::uint64_t a = negative ? std::uint64_t(-c) : std::uint64_t(c);
    QString whole = QString::number(a / 100);
    // Commas go in from the right, so the positions still to come stay valid: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    // The sign is written apart from the whole part, which is 0 for -50 and would lose it: the
    // result is "-0.50". The cents are padded to two digits, so 5 prints as "05".
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.')
           + QStringLiteral("%1").arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

// Tries the form with a decimal point first, then the one with a decimal comma. "1,234" is
// therefore 1234.00, while "1,23" fails the first pattern and reads as 1.23.
std::optional<Cents> parseCents(const QString &text)
{
    QString t = text.trimmed();
    // No-break, narrow no-break and plain spaces may separate thousands, so they go before the
    // patterns are tried.
    t.remove(QChar(0x00A0)).remove(QChar(0x202F)).remove(QLatin1Char(' '));
    static const QRegularExpression dotted(QStringLiteral("^(-?)(\\d{1,3}(?:,\\d{3})*|\\d+)(?:\\.(\\d{1,2}))?$"));
    // The decimals are required here: a whole number without them has already matched the first
    // pattern.
    static const QRegularExpression comma(QStringLiteral("^(-?)(\\d+)(?:,(\\d{1,2}))$"));
    QRegularExpressionMatch m = dotted.match(t);
    if (!m.hasMatch())
        m = comma.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char(','));
    QString frac = m.captured(3);
    // Missing decimals count as zeros on the right: "1.5" gives "50" and so 150 cents, "1" gives
    // "00".
    while (frac.size() < 2)
        frac += QLatin1Char('0');
    bool ok = false;
    const Cents w = whole.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const Cents c = w * 100 + frac.toInt();
    // The sign is taken from the text, since the whole part of "-0.50" converts to a plain 0.
    return m.captured(1).isEmpty() ? c : -c;
}

// Scale / 100 is the number of raw units in a cent, so any finer digits are rounded half away from
// zero.
Cents toCents(Money m) { return roundDiv(m.raw(), Money::Scale / 100); }

// Hundredths times cents is a hundred times too large, hence the division: 0.33 at 3.33 is 33 *
// 333 = 10989, which gives 110 cents. The sign av is applied after rounding, so a credit note
// mirrors its sale exactly.
Cents Line::amount() const { return roundDiv(i128(qty) * price, 100) * av; }
// Starts from the amount already rounded to the cent, not from the raw product. With 110 cents and
// rms 1275 (12.75 %), 140250 / 10000 gives 14.
Cents Line::discount() const
{
    const Cents a = roundDiv(i128(qty) * price, 100);
    return roundDiv(i128(a) * rms, 10000) * av;
}

// Sums the lines, takes VAT per rate, then applies the settlement discount, escttc and the stamp
// in that order. For 100.00 at 19 % with escom 10.00, VAT falls from 19.00 to 17.10 and ttc is
// 107.10. It leaves d untouched, so generate() can call it on an unfinished document.
Figures countFigures(const Document &d, bool stampDuty)
{
    Figures f;
    // A payment has no lines to count: everything but paid stays zero, and owed() becomes minus
    // the amount given.
    if (d.payment) {
        f.paid = d.given;
        return f;
    }
    std::map<int, Cents> brutByRate;
    for (const Line &l : d.lines) {
        f.brut += l.amount();
        f.remise += l.discount();
        brutByRate[l.rate] += l.amount();
        f.baseByRate[l.rate] += l.amount() - l.discount();
    }
    // VAT is rounded once per rate on the summed base, not line by line. Two bases of 3 cents at
    // 19 % give 6 * 0.19 = 1.14, so 1 cent; rounded per line they would give 2.
    for (const auto &[rate, base] : f.baseByRate) {
        f.tvaByRate[rate] = roundDiv(i128(base) * rate, 100);
        f.tva += f.tvaByRate[rate];
    }
    // tva0 is the VAT on the amounts before the line discounts, also rounded once per rate.
    for (const auto &[rate, b] : brutByRate)
        f.tva0 += roundDiv(i128(b) * rate, 100);
    // A document of the Others table carries a percentage, from which the amount is counted here:
    // 1275 on a base of 1,000.00 gives 127.50. A Bons document carries the amount itself.
    f.escom = d.table == Document::Table::Others ? roundDiv(i128(f.brut - f.remise) * d.escomPct, 10000) : d.escom;
    f.escttc = d.escttc;
    const Cents base = f.brut - f.remise;
    f.tvaAfter = f.tva;
    // The settlement discount lowers the total VAT in proportion to the base, in one rounding. A
    // zero base has no proportion and would divide by zero.
    if (f.escom != 0 && base != 0)
        f.tvaAfter = f.tva - roundDiv(i128(f.tva) * f.escom, base);
    // escttc comes off after VAT, so it does not change the VAT figures.
    f.ttc = base - f.escom + f.tvaAfter - f.escttc;
    if (stampDuty && d.mode == PaymentMode::Cash) {
        // The bracket is chosen on the magnitude and the sign returns at the end, so a cash credit
        // note gets the same stamp as its sale, negative.
        const Cents a = f.ttc < 0 ? -f.ttc : f.ttc;
        Cents s = 0;
        // Amounts up to 300.00 bear no stamp. Above that, the rate of the bracket applies to the
        // whole amount, not slice by slice: 30,000.00 pays 10 per mille, 300.00, and 30,001.00
        // pays 15 per mille, 450.02. The minimum is 5.00, so 301.00 pays 5.00 rather than 3.01.
        if (a > 30000) {
            const int perMille = a <= 3000000 ? 10 : a <= 10000000 ? 15 : 20;
            s = std::max<Cents>(roundDiv(i128(a) * perMille, 1000), 500);
        }
        f.stamp = f.ttc < 0 ? -s : s;
    }
    // These modes settle the document in full, stamp included, so owed() is zero. For the other
    // modes paid stays zero.
    if (d.mode == PaymentMode::Cash || d.mode == PaymentMode::Cheque || d.mode == PaymentMode::Transfer)
        f.paid = f.ttc + f.stamp;
    return f;
}

// An unset, empty or unreadable variable leaves ok false and gives the fallback; 0 is a valid
// seed.
std::uint64_t seedFromEnvironment(std::uint64_t fallback)
{
    const QByteArray v = qgetenv("GC_RANDOM_FOLDER_SEED");
    bool ok = false;
    const qulonglong s = v.toULongLong(&ok);
    return ok ? s : fallback;
}

// Unlike the seed, a size of zero or less also gives the fallback.
int sizeFromEnvironment(int fallback)
{
    const QByteArray v = qgetenv("GC_RANDOM_FOLDER_SIZE");
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

// Every random choice draws from one generator, in program order. Adding, removing or moving a
// draw changes what follows it for a given seed. The standard distributions may also differ
// between library implementations, so a seed repeats its folder only with the same library.
Folder generate(std::uint64_t seed, int count, int year)
{
    Folder f;
    f.seed = seed;
    f.year = year;
    std::mt19937_64 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto between = [&rng](Cents lo, Cents hi) { return std::uniform_int_distribution<Cents>(lo, hi)(rng); };

    // The three roles use separate id ranges because writeFolder puts them all in the one TIERS
    // table, under these ids.
    for (int id = 10; id < 30; ++id)
        f.parties.push_back({id, PartyRole::Customer});
    for (int id = 30; id < 38; ++id)
        f.parties.push_back({id, PartyRole::Supplier});
    for (int id = 40; id < 43; ++id)
        f.parties.push_back({id, PartyRole::Annex});
    f.users = {{1, QStringLiteral("ADMIN"), false},
               {2, QStringLiteral("VENDEUR A"), false},
               {3, QStringLiteral("VENDEUR B"), true},
               {4, QStringLiteral("VENDEUR C"), true}};
    static const int rates[] = {0, 9, 19};
    // The remainder spreads the rates evenly: article 1 has 9 %, article 2 has 19 %, article 3 has
    // 0 %. Lines pick from these same ids, 1 to 30.
    for (int a = 1; a <= 30; ++a)
        f.articleRate[a] = rates[a % 3];

    // Quantities in hundredths: "0.333" is stored as 0.33.
    static const Cents quantities[] = {100, 200, 300, 500, 1000, 1250, 33, 50, 700, 100000, 150, 2400};
    static const Cents discounts[] = {100, 250, 500, 1000, 1275, 333};
    const QDate first(year, 1, 1);
    const int days = first.daysInYear();

    // Each role asked for must have at least one party, or the range given to pick() would be
    // empty.
    auto partyOf = [&](PartyRole role) {
        std::vector<int> ids;
        for (const Party &p : f.parties)
            if (p.role == role)
                ids.push_back(p.id);
        return ids[std::size_t(pick(0, int(ids.size()) - 1))];
    };
    // Out of a hundred, 40 are on credit, 30 cash, 15 by cheque and 15 by transfer.
    auto modeOf = [&]() {
        const int r = pick(0, 99);
        return r < 40   ? PaymentMode::OnCredit
               : r < 70 ? PaymentMode::Cash
               : r < 85 ? PaymentMode::Cheque
                        : PaymentMode::Transfer;
    };

    for (int n = 0; n < count; ++n) {
        Document d;
        d.date = first.addDays(pick(0, days - 1));
        d.user = pick(1, 4);
        const int k = pick(0, 99);
        // Payments take 14 draws in a hundred, 4 to suppliers and 10 from customers. The ranges
        // below split the rest: 38 sales, 6 credit notes, 14 purchases, 14 counter tickets, 7
        // annex transfers and 7 delivery notes.
        if (k < 14) { // a payment
            d.payment = true;
            const bool supplier = k < 4;
            d.kind = supplier ? DocKind::Purchase : DocKind::Sale;
            d.party = partyOf(supplier ? PartyRole::Supplier : PartyRole::Customer);
            static const PaymentMode modes[] = {PaymentMode::Cash, PaymentMode::Cheque, PaymentMode::Transfer,
                                                PaymentMode::Deposit};
            d.mode = modes[pick(0, 3)];
            // Drawing the power of ten first gives small payments as good a chance as large ones.
            // The lower bound of 1 keeps a payment from being zero.
            d.given = between(1, pow10(pick(1, 12)));
            d.expected = countFigures(d, true);
            f.documents.push_back(std::move(d));
            continue;
        }
        if (k < 52) {
            d.kind = DocKind::Sale;
            d.party = partyOf(PartyRole::Customer);
        } else if (k < 58) {
            d.kind = DocKind::Sale;
            // Quantities and prices stay positive on a credit note; this sign, copied to each
            // line, makes the amounts negative.
            d.av = -1;
            d.party = partyOf(PartyRole::Customer);
        } else if (k < 72) {
            d.kind = DocKind::Purchase;
            d.party = partyOf(PartyRole::Supplier);
        } else if (k < 86) {
            d.kind = DocKind::Counter;
            // Party 0 matches no generated party: about seven tickets in ten name no customer.
            d.party = chance(0.3) ? partyOf(PartyRole::Customer) : 0;
        } else if (k < 93) {
            d.kind = DocKind::Annex;
            d.party = partyOf(PartyRole::Annex);
        } else {
            d.table = Document::Table::Others;
            d.kind = DocKind::Sale; // OTHERS.TP 2, a delivery note
            d.party = partyOf(PartyRole::Customer);
        }
        d.mode = d.kind == DocKind::Counter ? PaymentMode::Cash : modeOf();
        if (d.table == Document::Table::Others && d.mode == PaymentMode::Cash)
            d.mode = PaymentMode::Cheque; // a delivery note's own stamp is left to its own tests

        // The document's size: one to thirteen digits before tax, below 8,000,000,000,000; one
        // document in fifty of ten digits and more, so that a year's sums stay within the
        // engine's numbers.
        const int digits = chance(0.02) ? pick(10, 13) : pick(1, 9);
        // digits counts the whole part: 3 draws from 100.00 to 999.99. The cap only bites at
        // thirteen digits.
        const Cents total =
            std::min<Cents>(between(pow10(digits - 1) * 100, pow10(digits) * 100 - 1), Cents(800000000000000));
        const int lineCount = pick(1, 6);
        if (d.kind != DocKind::Counter && d.table == Document::Table::Bons && chance(0.12))
            d.esc = discounts[pick(0, 5)];
        for (int i = 0; i < lineCount; ++i) {
            Line l;
            l.article = pick(1, 30);
            // The rate must be the article's own, because writeFolder stores that same rate on the
            // article.
            l.rate = f.articleRate[l.article];
            l.av = d.av;
            l.qty = quantities[pick(0, int(std::size(quantities)) - 1)];
            const Cents share = std::max<Cents>(1, total / lineCount);
            // The price is worked back from the line's share of the total: 333.33 over a quantity
            // of 0.33 gives 1,010.09. The total is only a target, since the price is cut to the
            // cent and is at least one cent: a share of 1.00 over 1,000 units costs 10.00.
            l.price = std::max<Cents>(1, Cents(i128(share) * 100 / l.qty));
            if (l.price > Cents(9999999999999)) // PRIX NUMERIC(15,2)
                l.price = Cents(9999999999999);
            // A document discount replaces the line's own, as esc is meant for every line.
            l.rms = d.esc ? d.esc : chance(0.25) ? discounts[pick(0, 5)] : 0;
            d.lines.push_back(l);
            if (chance(0.08)) { // its free units
                Line freeUnits = l;
                freeUnits.free = true;
                freeUnits.price = 0;
                freeUnits.rms = 0;
                freeUnits.qty = quantities[pick(0, 5)];
                d.lines.push_back(freeUnits);
            }
        }
        // The copy is taken before any settlement discount is set, so it shows the base from which
        // those discounts are drawn.
        Document probe = d;
        const Figures before = countFigures(probe, false);
        const Cents base = before.brut - before.remise;
        if (d.table == Document::Table::Others) {
            if (chance(0.3))
                d.escomPct = discounts[pick(0, 5)];
        } else if (d.av == 1 && d.kind != DocKind::Counter && base > 0 && chance(0.3)) {
            // "Remise Globale": a share of the base, or a round amount below it.
            d.escom =
                chance(0.7) ? roundDiv(i128(base) * discounts[pick(0, 5)], 10000) : std::min<Cents>(base / 2, 10000);
        }
        // The first discount goes into the probe, so that escttc is drawn from what remains.
        // Staying within a tenth of ttc keeps the total positive, and a ttc above 100 cents keeps
        // the range from being empty.
        if (d.av == 1 && d.kind == DocKind::Sale && d.table == Document::Table::Bons && chance(0.15)) {
            probe.escom = d.escom;
            const Cents ttc = countFigures(probe, false).ttc;
            if (ttc > 100)
                d.escttc = between(1, ttc / 10);
        }
        // Counted last, once every discount is set; writeFolder also reads escom from it for
        // delivery notes.
        d.expected = countFigures(d, true);
        f.documents.push_back(std::move(d));
    }
    // Documents of one day keep their generated order, so the order of writing depends on nothing
    // but the draws.
    std::stable_sort(f.documents.begin(), f.documents.end(),
                     [](const Document &a, const Document &b) { return a.date < b.date; });
    return f;
}

// The users are committed to their own database first, then the folder's rows go in under a second
// transaction. Parties and articles come before the documents that name them, and each header
// before its lines, which need its BON_ID.
void writeFolder(Folder &f, gc::db::Connection &c, gc::db::Connection &users)
{
    using gc::db::Statement;
    using gc::db::Value;
    {
        gc::db::Transaction t(users);
        t.start();
        Statement u(users, &t);
        u.setSql(QStringLiteral(
            "UPDATE OR INSERT INTO USERS (USER_ID, LIBELET, TP) VALUES (:I, :N, :T) MATCHING (USER_ID)"));
        for (const User &user : f.users) {
            // User 1 is not written, so a row that USERS holds under that id stays as it is.
            if (user.id == 1)
                continue;
            u.setParam(QStringLiteral("I"), user.id);
            u.setParam(QStringLiteral("N"), user.name);
            u.setParam(QStringLiteral("T"), code(gc::core::UserType::Sales));
            u.execute();
        }
        t.commit();
    }

    gc::db::Transaction t(c);
    t.start();
    Statement party(c, &t);
    party.setSql(
        QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, CAT_ID, TECHEANCE) VALUES (:I, :T, :S, 1, 0)"));
    for (const Party &p : f.parties) {
        party.setParam(QStringLiteral("I"), p.id);
        party.setParam(QStringLiteral("T"), code(p.role));
        party.setParam(QStringLiteral("S"), QStringLiteral("TIERS %1").arg(p.id));
        party.execute();
    }
    Statement article(c, &t);
    article.setSql(
        QStringLiteral("INSERT INTO ARTICLES (ART_ID, ST, TVA, DESIGN, STOCK_INV) VALUES (:I, 0, :T, :D, 0)"));
    for (const auto &[id, rate] : f.articleRate) {
        article.setParam(QStringLiteral("I"), id);
        article.setParam(QStringLiteral("T"), rate);
        article.setParam(QStringLiteral("D"), QStringLiteral("ARTICLE %1").arg(id));
        article.execute();
    }

    Statement head(c, &t);
    head.setSql(QStringLiteral(
        "INSERT INTO BONS (TP, AV, RG, BON_DATE, HEURE, TIERE_ID, REG_ID, ESC, MONT_ESCOM, ESCTTC, MONT_P, OK, USER_ID, "
        "LIVRED, FACTURED, CAT_ID, ECHEANCE) VALUES (:TP, :AV, :RG, :D, :H, :T, :R, :ESC, :ESCOM, :ESCTTC, :P, 1, :U, 1, "
        "0, 1, 0) RETURNING BON_ID"));
    Statement line(c, &t);
    line.setSql(QStringLiteral("INSERT INTO BONS_LIG (BON_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA, "
                               "TRIE) VALUES (:B, :D, :TP, :AV, :ST, :A, :Q, :P, :RMS, :TVA, :N)"));
    Statement side(c, &t);
    // TP 2, AV 1 and RG 0 are fixed in the text, so a document of this table must have av 1 and be
    // no payment, as generate() ensures.
    side.setSql(QStringLiteral(
        "INSERT INTO OTHERS (TP, AV, RG, BON_DATE, HEURE, TIERE_ID, REG_ID, ESC, OK, USER_ID, LIVRED, CAT_ID) "
        "VALUES (2, 1, 0, :D, :H, :T, :R, :ESC, 1, :U, 0, 1) RETURNING BON_ID"));
    Statement sideLine(c, &t);
    sideLine.setSql(
        QStringLiteral("INSERT INTO OTHERS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX, RMS, TVA, TRIE) "
                       "VALUES (:B, 2, 1, :ST, :A, :Q, :P, :RMS, :TVA, :N)"));
    Statement sideEscom(c, &t);
    sideEscom.setSql(QStringLiteral("UPDATE OTHERS SET MONT_ESCOM=:E WHERE BON_ID=:B"));

    int second = 8 * 3600;
    for (Document &d : f.documents) {
        // Each document comes 37 seconds after the one before, the first at 08:00:37. The
        // remainder keeps the time within a day: the 1557th falls at 00:00:09.
        second = (second + 37) % 86400;
        const QTime time = QTime(0, 0).addSecs(second);
        if (d.table == Document::Table::Others) {
            side.setParam(QStringLiteral("D"), d.date);
            side.setParam(QStringLiteral("H"), time);
            side.setParam(QStringLiteral("T"), d.party);
            side.setParam(QStringLiteral("R"), code(d.mode));
            side.setParam(QStringLiteral("ESC"), toMoney(d.escomPct));
            side.setParam(QStringLiteral("U"), d.user);
            side.execute();
            // RETURNING hands back the id the database gave; the lines and the later update are
            // tied to it.
            d.bonId = int(side.outputs().at(0).toInt());
            int n = 0;
            for (const Line &l : d.lines) {
                sideLine.setParam(QStringLiteral("B"), d.bonId);
                sideLine.setParam(QStringLiteral("ST"), l.free ? code(gc::core::LineState::FreeUnits) : 0);
                sideLine.setParam(QStringLiteral("A"), l.article);
                sideLine.setParam(QStringLiteral("Q"), toMoney(l.qty));
                sideLine.setParam(QStringLiteral("P"), toMoney(l.price));
                sideLine.setParam(QStringLiteral("RMS"), toMoney(l.rms));
                sideLine.setParam(QStringLiteral("TVA"), l.rate);
                sideLine.setParam(QStringLiteral("N"), ++n);
                sideLine.execute();
            }
            // The settlement discount the header's rule counts from "Remise :".
            sideEscom.setParam(QStringLiteral("E"), toMoney(d.expected.escom));
            sideEscom.setParam(QStringLiteral("B"), d.bonId);
            sideEscom.execute();
            continue;
        }
        head.setParam(QStringLiteral("TP"), code(d.kind));
        head.setParam(QStringLiteral("AV"), d.av);
        // A payment has no lines, so the loop below adds nothing under its header.
        head.setParam(QStringLiteral("RG"), d.payment ? 1 : 0);
        head.setParam(QStringLiteral("D"), d.date);
        head.setParam(QStringLiteral("H"), time);
        head.setParam(QStringLiteral("T"), d.party);
        head.setParam(QStringLiteral("R"), code(d.mode));
        head.setParam(QStringLiteral("ESC"), toMoney(d.esc));
        head.setParam(QStringLiteral("ESCOM"), toMoney(d.escom));
        head.setParam(QStringLiteral("ESCTTC"), toMoney(d.escttc));
        // Only a payment sends an amount. For a document settled at once, expected.paid is not
        // handed over, so the folder is not given the figure it is checked against.
        head.setParam(QStringLiteral("P"), toMoney(d.payment ? d.given : 0));
        head.setParam(QStringLiteral("U"), d.user);
        head.execute();
        d.bonId = int(head.outputs().at(0).toInt());
        int n = 0;
        for (const Line &l : d.lines) {
            line.setParam(QStringLiteral("B"), d.bonId);
            line.setParam(QStringLiteral("D"), d.date);
            line.setParam(QStringLiteral("TP"), code(d.kind));
            line.setParam(QStringLiteral("AV"), l.av);
            line.setParam(QStringLiteral("ST"), l.free ? code(gc::core::LineState::FreeUnits) : 0);
            line.setParam(QStringLiteral("A"), l.article);
            line.setParam(QStringLiteral("Q"), toMoney(l.qty));
            line.setParam(QStringLiteral("P"), toMoney(l.price));
            line.setParam(QStringLiteral("RMS"), toMoney(l.rms));
            line.setParam(QStringLiteral("TVA"), l.rate);
            line.setParam(QStringLiteral("N"), ++n);
            line.execute();
        }
    }
    // The folder's rows become permanent together, after the last document.
    t.commit();
}

} // namespace gc::test::randomfolder
