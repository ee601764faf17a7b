#pragma once
// A random folder for the tests that hold the program's figures against arithmetic of their own:
// a seeded generator of a year of documents of every kind (sales and credit notes, purchases,
// counter tickets, transfers to annexes, delivery notes, payments of every mode) with every
// discount, free units, the stamp's brackets, VAT at 0, 9 and 19 % mixed in one document,
// amounts of one to thirteen digits and four users. Each generated document carries the figures
// it must have, counted here in whole cents from the generated lines alone, never through the
// program's own formulas; `writeFolder` enters the documents through the folder's stored rules
// (the line and header triggers count and keep the figures, as for every document saved).

#include "core/codes.h"
#include "platform/base/money.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace gc::db {
class Connection;
}

namespace gc::test::randomfolder {

using Cents = std::int64_t;

// Cents as the program prints them: "-1,234,567.89".
QString formatCents(Cents c);
// A printed amount read back ("1,234.56", "-0.50", "1 234,56"), nullopt for anything else.
std::optional<Cents> parseCents(const QString &text);
inline Money toMoney(Cents c) { return Money::fromScaled(c, 2); }
// Money to cents; exact for every amount the folder stores.
Cents toCents(Money m);

struct Party {
    int id = 0;
    gc::core::PartyRole role = gc::core::PartyRole::Customer;
};

struct User {
    int id = 0;
    QString name;
    bool privateSales = false;
};

struct Line {
    int article = 0;
    int rate = 0;      // VAT %
    Cents qty = 0;     // hundredths, as stored
    Cents price = 0;   // cents
    Cents rms = 0;     // line discount, hundredths of a percent
    bool free = false; // free units: price 0, ST -1
    int av = 1;
    // Counted as the folder counts a line: the amount rounded to the cent, its discount too.
    Cents amount() const;
    Cents discount() const;
};

// The figures a document must have, counted from its lines.
struct Figures {
    Cents brut = 0, remise = 0, tva = 0, tva0 = 0, escom = 0, escttc = 0;
    Cents tvaAfter = 0; // VAT less its share of the settlement discount, once, to the cent
    Cents ttc = 0;      // net of every discount, with VAT, before the stamp
    Cents stamp = 0, paid = 0;
    std::map<int, Cents> baseByRate, tvaByRate; // after line discounts, before the settlement discount
    Cents ht() const { return brut - remise - escom; }
    Cents due() const { return ttc + stamp; }
    Cents owed() const { return due() - paid; }
};

struct Document {
    enum class Table { Bons, Others } table = Table::Bons;
    gc::core::DocKind kind = gc::core::DocKind::Sale; // BONS.TP, or OTHERS.TP = 2 (delivery note)
    int av = 1;
    bool payment = false; // a payment row (RG 1): no lines, MONT_P only
    int party = 0;
    int user = 1;
    gc::core::PaymentMode mode = gc::core::PaymentMode::OnCredit;
    QDate date;
    Cents esc = 0;      // "Remise :", hundredths of a percent, given to every line
    Cents escomPct = 0; // a delivery note's settlement discount, in hundredths of a percent
    Cents escom = 0;    // "Remise Globale" (MONT_ESCOM)
    Cents escttc = 0;   // the second "Remise Globale" (ESCTTC)
    Cents given = 0;    // a payment's amount
    std::vector<Line> lines;
    Figures expected;
    int bonId = 0; // once written
};

struct Folder {
    std::uint64_t seed = 0;
    int year = 2026;
    std::vector<Party> parties;
    std::vector<User> users;
    std::map<int, int> articleRate; // article → VAT %
    std::vector<Document> documents;
};

// The seed and size of a run: GC_RANDOM_FOLDER_SEED and GC_RANDOM_FOLDER_SIZE when set, else
// the given defaults.
std::uint64_t seedFromEnvironment(std::uint64_t fallback);
int sizeFromEnvironment(int fallback);

// `count` documents (about) of the year `year`, the same for the same seed.
Folder generate(std::uint64_t seed, int count, int year = 2026);

// The figures of `d` counted from its lines (filled into d.expected by generate()).
Figures countFigures(const Document &d, bool stampDuty);

// Writes the parties, articles and users (users into `users`, the USERS.FDB) and every document
// into the folder `c`, in one transaction, through the stored rules; fills each bonId.
void writeFolder(Folder &f, gc::db::Connection &c, gc::db::Connection &users);

} // namespace gc::test::randomfolder
