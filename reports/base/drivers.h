#pragma once
// The report commands of the main window's "Etats" menu: each asks for its period, prepares the
// report form, restricts the shared datasets and completes the form's queries, shows the
// report, and puts every shared dataset and dialog back as it found it, whatever happens.

#include "core/codes.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <span>

class QWidget;

namespace gc::core {
class TData1;
class TData21;
} // namespace gc::core
namespace gc::ui {
class Form;
}

namespace gc::reports {

class Trpt1;
class TRp21;
class TRp1;

// What the drivers need of the main window.
struct ReportContext {
    gc::core::TData1 *data = nullptr;
    gc::core::TData21 *data21 = nullptr;
    Trpt1 *rpt1 = nullptr; // the long-lived period dialog
    TRp21 *rp21 = nullptr; // the small period dialog
    TRp1 *rp1 = nullptr;   // the date of the receivables list
    QWidget *parent = nullptr;
    // The reset before a report: search boxes and filters of the article and third-party
    // screens cleared, statement and movement datasets closed.
    std::function<void()> reset;
    // Its first step alone (closing the statement and movement datasets).
    std::function<void()> closeStatements;
    // The password dialog: the typed text, or nothing when it was cancelled.
    std::function<std::optional<QString>()> askPassword;
    std::function<gc::core::UserType()> userType; // empty: an administrator
    std::function<QString()> userName;            // the signed-in user's name
    std::function<QDate()> today;                 // default: the system date
    std::function<int()> folderId;                // the open company folder (DOS_ID); default 1
    // The folder the Excel files go to (created when missing); default: the program folder's
    // "Exports" folder.
    std::function<QString()> exportFolder;
    bool openExports = true; // hands each written file to the desktop's opener
    // Shows a dialog modally; default: its showModal().
    std::function<int(gc::ui::Form &)> showModal;
};

// ---- Journals ----
void JournaldesAchats1Click(ReportContext &ctx);               // purchases journal
void JournaldesVentesGClick(ReportContext &ctx);               // wholesale sales journal
void JournaldesVentesenGrosEXCEL1Click(ReportContext &ctx);    // wholesale sales journal, Excel
void JournaldesSortiesExept1Click(ReportContext &ctx);         // counter sales journal
void JournaldesVentesDetailsANNEXES1Click(ReportContext &ctx); // annex journal
void JournaldesAchatsRMS1Click(ReportContext &ctx);            // purchases journal with discounts
void JournaldesVentesenGrosRMS1Click(ReportContext &ctx);      // sales journal with discounts
void JournaldesVentesParRgions1Click(ReportContext &ctx);      // regional sales journal
void JournaldesTrabsferinternes1Click(ReportContext &ctx);     // sales by article, movements
void JournaldesAchats2Click(ReportContext &ctx);               // payments journal, purchases
void JournaldesVentes2Click(ReportContext &ctx);               // payments journal, sales

// ---- Tax statements ----
void TVAdesAchats1Click(ReportContext &ctx);
void TVAdesVentes1Click(ReportContext &ctx);
void EtatMonsuelTVAFournisseurs1Click(ReportContext &ctx);
void E10Click(ReportContext &ctx); // stamp duty

// ---- ETAT 104 and lists ----
void Imprim11Click(ReportContext &ctx);      // customers, alphabetical
void Imprim12Click(ReportContext &ctx);      // customers, by amount
void EXCEL110Click(ReportContext &ctx);      // customers, Excel
void E6Click(ReportContext &ctx);            // suppliers
void E1Click(ReportContext &ctx);            // contact list of customers
void E2Click(ReportContext &ctx);            // contact list of suppliers
void Clients1Click(ReportContext &ctx);      // opening balances, customers
void Fournisseurs1Click(ReportContext &ctx); // opening balances, suppliers

// ---- Profit statements ----
void ParMontant1Click(ReportContext &ctx);
void ParSocit1Click(ReportContext &ctx);
void EtatdeConsomation1Click(ReportContext &ctx);
void E8Click(ReportContext &ctx); // turnover per user
// The statement by invoice of one customer over a period, from the statements of a party's
// account ("Etat des Bénéfices"): no counter-sales line, no password.
void printPartyProfits(ReportContext &ctx, int party, const QDate &from, const QDate &to);

// ---- Daily report ----
void E14Click(ReportContext &ctx);

// ---- Stock ----
void S1Click(ReportContext &ctx);  // inventory dialog
void S2Click(ReportContext &ctx);  // blank count sheet
void S4Click(ReportContext &ctx);  // price offer
void S3Click(ReportContext &ctx);  // stock balance per supplier
void bs1Click(ReportContext &ctx); // stock balance of a half year

// ---- Receivables and debts ----
void E11Click(ReportContext &ctx);              // the dialog
void CrancesetDettes1Click(ReportContext &ctx); // every party, at the dialog's last date

// Every driver of the report commands, by the handler name of its command-table row (the hidden
// RMS journals have a driver and no handler of their own).
struct ReportDriver {
    const char *handler;
    void (*run)(ReportContext &);
};
std::span<const ReportDriver> reportDrivers();
const ReportDriver *findReportDriver(const QString &handler);

// The file an Excel driver writes ("JOURNAL_DES_VENTES.xlsx", "ETAT_104.xlsx") in the export folder.
QString exportPath(const ReportContext &ctx, const QString &fileName);

} // namespace gc::reports
