#pragma once
// The tax statements: VAT by rate split by how documents were paid (Tetva1), stamp duty of
// purchases and sales (TTMBA1), and the monthly VAT recovery statement (TTvaFour1).

#include "reports/base/listreport.h"

namespace gc::reports {

class Tetva1 : public ReportForm {
public:
    explicit Tetva1(gc::core::TData1 &data);
    gc::db::Dataset &Query1; // paid by cheque or transfer
    gc::db::Dataset &Query2; // cash
    gc::db::Dataset &Query3; // on account
    gc::db::Dataset &Query4; // all
    Report QuickRep1;
    // Sets both kinds and the period on the four queries and opens them.
    void open(int tp1, int tp2, const QDate &from, const QDate &to);
};

class TTMBA1 : public ReportForm {
public:
    explicit TTMBA1(gc::core::TData1 &data);
    gc::db::Dataset &TMBAch;
    gc::db::Dataset &TMBVen;
    Report QuickRep1;
};

class TTvaFour1 : public ReportForm {
public:
    explicit TTvaFour1(gc::core::TData1 &data);
    gc::db::Dataset &ACHATS; // the purchases of the period, by supplier, date and number
    gc::db::Dataset &FRAIS;  // the expenses of the period, by date
    gc::db::Dataset &Query1; // purchase and expense totals
    // Opens the three reads on the period; `userFilter` (with its user parameter) is the
    // restriction the shared purchases carry for a private user.
    void open(const QDate &from, const QDate &to, const QString &userFilter = {}, const gc::db::Value &userId = {});
    Report QuickRep1; // purchases
    Report QuickRep2; // expenses
    Report QuickRep3; // grand total
    gc::report::CompositeReport QRCompositeReport1;
};

} // namespace gc::reports
