#pragma once
// The two books of the treasury: the bank (payment modes 3 "Cheque" and 4 "Vir.Banq") and the
// cash box (2 "Espèces" and 5 "Versement"). Each combines the movements typed in CAISSE (mode 0
// is the book's opening balance) with the amounts paid on documents and payment rows and the
// expenses and advances paid in its modes.

#include "platform/base/money.h"

#include <QString>

namespace gc::db {
class Connection;
}

namespace gc::core {

enum class Book { Bank, Cash };

// "BANQUE" or "CAISSE": the TP of the book's rows in CAISSE.
QString bookName(Book book);
// The book's two payment modes, as an SQL list ("3,4", "2,5").
QString bookModes(Book book);

struct BookTotals {
    gc::Money capital; // "Solde Début d'année :"
    gc::Money entree;  // "Autres Entrées :"
    gc::Money sortie;  // "Autres Sorties :"
    gc::Money achats;  // "Sorties Achats /"
    gc::Money ventes;  // "Entrées Ventes :" (documents and payment rows of kinds 2 to 9)
    gc::Money frais;   // "SortiesFrais :"
    gc::Money fin() const { return capital + ventes + entree - achats - sortie - frais; }
};

// The one-row query of a book's totals (columns CAPITAL, ENTREE, SORTIE, ACHATS, VENTES, FRAIS).
QString bookTotalsSql(Book book);
BookTotals bookTotals(gc::db::Connection &db, Book book);

// The book's documents and payments paid in its modes: sales side (kinds 2 to 9) or purchases
// (kind 1), with the party's name ("Sortie Détails" for a counter sale), by date then number.
QString bookDocumentsSql(Book book, bool sales);
QString bookDocumentsSumSql(Book book, bool sales);

// A document's or payment's number with what it is beside it, for the lists that mix them or
// print them apart under numbers that meet: "Vente 12", "Achat 7", "Comptoir 3", "Annexe 5",
// "Vers. 12" (a payment, RG 1: "Versement"); the number alone for another kind.
QString pieceNumber(int tp, int rg, const QString &number);

// The movements typed in the book, by date.
QString bookMovementsSql(Book book);

// The column repairs of CAISSE for older folders: each is made only when the table lacks it, and
// one that fails is skipped.
void repairCashTable(gc::db::Connection &db);

} // namespace gc::core
