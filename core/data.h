#pragma once
// The central data module: the four database connections, every shared dataset of a company
// folder with its data source, the two database-event listeners, the general script and the
// small statements the rules run. Screens bind to its data sources and drive its datasets;
// the business rules attach to the datasets' handler slots.
//
// Lifecycle:
//   TData1 data;                      // components only, nothing connected
//   data.setHost(host);               // where the login state comes from
//   data.DataModuleCreate();          // users and settings databases, per-workstation restriction
//   ... the login sets FBConnection1 / SYSCOConnection on a folder ...
//   data.TableOpen();                 // every dataset of the folder, column repair, listeners
// The destructor disconnects (DataModuleDestroy).

#include "core/session/loginstate.h"
#include "platform/base/money.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/events.h"
#include "platform/db/handlers.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace gc::core {

// What the data module reads from, and writes back to, the main window's login state.
// Every member may be left empty: text reads give "", numbers 0, writes do nothing.
struct TData1Host {
    std::function<QString()> databaseRoot; // "host:folder" or a plain folder (PATCH.TXT)
    std::function<QString()> programDir;
    std::function<QString()> computerName;
    std::function<int()> currentUserId;
    std::function<int()> currentUserType;                       // a UserType (core/codes.h)
    std::function<int()> currentUserPrivate;                    // 5: the user sees only their own sales
    std::function<void(int year, int month, int day)> setToday; // TodayYear, TodayMonth, TodayDay
    std::function<void()> advanceGauge;                         // one step of the login dialog's progress gauge
};

// Binds each parameter of `statement` to the same-named field of `master`'s current row
// (the way a detail query takes its parameters from its master data source).
void bindFromMaster(gc::db::Statement &statement, const gc::db::DataSource &master);

// A one-row table without a key (SOCIETE, PARAMS, the letterheads) is written with a
// whole-table update: at each opening, `dataset` gets an update naming every column `table`
// then has, before any after-open handler it already had.
void useWholeTableUpdate(gc::db::Dataset &dataset, const QString &table);

// Replaces the statement text of `ds` by these lines.
void setLines(gc::db::Dataset &ds, std::initializer_list<const char *> lines);

class TData1 : public QObject {
    Q_OBJECT
public:
    explicit TData1(QObject *parent = nullptr);
    ~TData1() override; // DataModuleDestroy

    void setHost(TData1Host host);
    const TData1Host &host() const { return host_; }

    // This workstation's name as stamped on documents, its marks and its print log rows, and
    // bound in the per-workstation condition: the host's name (15 characters) and the id kept
    // in its PARAMS.FDB (core/database/workstation.h); the host's name alone before the
    // settings are open.
    QString pcName() const;
    // What an earlier release stamped for this computer: the host's name cut to 15 characters.
    QString legacyPcName() const;

    // ---- Interfaces ----
    void DataModuleCreate();
    void DataModuleDestroy();
    void TableOpen();
    void IBCSQL1AfterExecute();
    void SOCIETECalcFields(gc::db::Dataset &dataset);
    // Pattern A of the column repair for the company record: the login's opening of SOCIETE.
    void OpenSociete();

    // ---- Public state ----
    int TablesOpened = 0;
    QDate FiscalStart;
    PartyRole CurrentTR = PartyRole::Annex; // the list of parties open (core/codes.h)
    int SavedTiereId = 0;
    int SavedBonId = 0;
    // Whether statements and printed notes show the customer's balance: the login state's
    // PrintBalance, under the name the statements know it by.
    bool &ShowVoucherBalances = gc::core::loginState().PrintBalance;
    QString AmountText;
    QString AmountWords;
    // Set by the sales print dialog ("Avec Solde"); read by the notes that print the balance.
    bool PrintBalance = false;
    std::vector<int> EditArtIds;
    std::vector<gc::Money> EditQuantities;

    // ---- Dataset rules, each group in its own file under core/rules/ ----
    // Each install function attaches its group's handlers to the datasets' slots; they run
    // once, at construction. A group declares its handlers in its own block below.
    void installArticleRules();    // core/rules/articles.cpp
    void installThirdPartyRules(); // core/rules/thirdparties.cpp
    void installDocumentRules();   // core/rules/documents.cpp
    void installWebRules();        // core/rules/web.cpp

    // ---- Article, composite-article and inventory rules ----
    // Price mode of SOCIETE.VALID taken when ARTICLES last opened: 0 manual (prices and margins
    // stored), 1 variable (prices derived from the stored margins), 2 fixed (prices and margins
    // derived, the margins being the company's defaults).
    int ArticlePriceMode = 0;
    // The article kept across a refresh of ARTICLES.
    int SavedArtId = 0;

    void ARTICLESBeforeOpen(gc::db::Dataset &DataSet);
    void ARTICLESNewRecord(gc::db::Dataset &DataSet);
    void ARTICLESBeforePost(gc::db::Dataset &DataSet);
    void ARTICLESCalcFields(gc::db::Dataset &DataSet);
    void ARTICLESPRIX1Change(gc::db::Field &Sender);
    void ARTICLESPRIX2Change(gc::db::Field &Sender);
    void ARTICLESPRIX3Change(gc::db::Field &Sender);
    void ARTICLESPRIX4Change(gc::db::Field &Sender);
    void ARTICLESMARGE1Change(gc::db::Field &Sender);
    void ARTICLESMARGE2Change(gc::db::Field &Sender);
    void ARTICLESMARGE3Change(gc::db::Field &Sender);
    void ARTICLESMARGE4Change(gc::db::Field &Sender);
    void ARTICLESSTOCK_INVChange(gc::db::Field &Sender);
    void ARTICLESPRIX_INVChange(gc::db::Field &Sender);
    void ARTICLESBeforeDelete(gc::db::Dataset &DataSet);
    void ARTICLESBeforeRefresh(gc::db::Dataset &DataSet);
    void ARTICLESAfterRefresh(gc::db::Dataset &DataSet);
    void MVMCalcFields(gc::db::Dataset &DataSet);
    void ART_TRCalcFields(gc::db::Dataset &DataSet);
    // The cost base of the current article: PRIX0 when SOCIETE.STOCK is "2" and PRIX0 > 0,
    // otherwise PMPA (for every price category).
    gc::Money ArticleCostBase() const;
    // Makes the price and margin fields of an article dataset stored or calculated after the
    // company's price mode (SOCIETE.VALID), which it returns; the dataset is closed.
    int setArticlePriceKinds(gc::db::Dataset &ds) const;
    // In price modes 1 and 2, the derived margins and prices of the dataset's current row (its
    // calculated fields), from its cost base.
    void deriveArticlePrices(gc::db::Dataset &ds, int mode) const;

    void ART_LIGNewRecord(gc::db::Dataset &DataSet);
    void ART_LIGCalcFields(gc::db::Dataset &DataSet);
    void ART_LIGBeforePost(gc::db::Dataset &DataSet);
    void ART_LIGAfterPost(gc::db::Dataset &DataSet);
    void ART_LIGAfterDelete(gc::db::Dataset &DataSet);
    void ART_LIGAfterOpen(gc::db::Dataset &DataSet);
    void ART_LIGAfterClose(gc::db::Dataset &DataSet);
    // A component chosen again for a composite that already holds it: its line takes the
    // quantity of the line being replaced (`replacedLineId`, which goes), or one more unit when
    // no line is replaced (0). Written in one transaction; the lines are read again on the
    // merged line and the composite's sums follow.
    void mergeComponentLine(int composite, int component, int replacedLineId);
    void SUMARTLIGCalcFields(gc::db::Dataset &DataSet);
    void INVCalcFields(gc::db::Dataset &DataSet);
    void INVNewRecord(gc::db::Dataset &DataSet);
    void INVCOLISChange(gc::db::Field &Sender); // on COLIS and VRAC
    void INVQUANTITEChange(gc::db::Field &Sender);
    // ---- end of article rules ----

    // ---- Third-party and statement rules ----
    // The security password question of a protected deletion (the password dialog): the
    // typed text, or nothing when the dialog is not confirmed. Unset: never confirmed.
    std::function<std::optional<QString>()> AskSecurityPassword;
    // The party kept across a refresh of TIERS; TR_BONS goes to its last row once it follows
    // a newly scrolled-to party.
    int SavedRefreshTiereId = 0;
    bool TrBonsToLast = false;

    void TIERSNewRecord(gc::db::Dataset &DataSet);
    void TIERSCalcFields(gc::db::Dataset &DataSet);
    void TIERSAfterScroll(gc::db::Dataset &DataSet);
    void TIERSBeforeRefresh(gc::db::Dataset &DataSet);
    void TIERSAfterRefresh(gc::db::Dataset &DataSet);
    void TIERSBeforeDelete(gc::db::Dataset &DataSet);
    void TIERSBeforePost(gc::db::Dataset &DataSet); // notes whether TR_WEB changes
    void TIERSAfterPost(gc::db::Dataset &DataSet);  // the shop login follows a change of TR_WEB
    void TR_BONSNewRecord(gc::db::Dataset &DataSet);
    void TR_BONSBeforeInsert(gc::db::Dataset &DataSet);
    void TR_BONSCalcFields(gc::db::Dataset &DataSet);
    void TR_BONSAfterPost(gc::db::Dataset &DataSet); // also after a delete
    void TR_BONSBeforeDelete(gc::db::Dataset &DataSet);
    void TR_BONSBeforeRefresh(gc::db::Dataset &DataSet);
    void TR_BONSAfterRefresh(gc::db::Dataset &DataSet);
    void TRBONSCalcFields(gc::db::Dataset &DataSet);
    void TR_ACHATSREG_IDChange(gc::db::Field &Sender); // on TR_BONS.REG_ID and TRBONS.REG_ID
    void TR_LIGCalcFields(gc::db::Dataset &DataSet);

    // Amount in words (core/amountwords.h): Convert reads AmountText and writes AmountWords;
    // a text that is not a number raises gc::db::ConversionError and leaves AmountWords as it was.
    void Convert();
    // ---- end of third-party rules ----

    // ---- Document, line and side-document rules ----
    // core/rules/documents*.cpp, core/rules/quantityrule.cpp. Every handler below is attached to
    // its dataset or field slot by installDocumentRules(); screens detach, replace and call them.
    using DS = gc::db::Dataset;
    using FLD = gc::db::Field;
    void installLineRules();         // core/rules/documents_lines.cpp
    void installSideDocumentRules(); // core/rules/documents_side.cpp

    // Header datasets.
    void ACHATSNewRecord(DS &DataSet);
    void VENTESNewRecord(DS &DataSet);
    void DETAILSNewRecord(DS &DataSet);
    void PRODNewRecord(DS &DataSet);
    void ANNEXENewRecord(DS &DataSet);
    void ACHATSCalcFields(DS &DataSet);
    void VENTESCalcFields(DS &DataSet);
    void DETAILSCalcFields(DS &DataSet);
    void PRODCalcFields(DS &DataSet);
    void ANNEXECalcFields(DS &DataSet);
    void ACHATSBeforeInsert(DS &DataSet);
    void VENTESBeforeInsert(DS &DataSet);
    void DETAILSBeforeInsert(DS &DataSet);
    void PRODBeforeInsert(DS &DataSet);
    void ANNEXEBeforeInsert(DS &DataSet);
    void ACHATSBeforePost(DS &DataSet);
    void VENTESBeforePost(DS &DataSet);
    void DETAILSBeforePost(DS &DataSet);
    void PRODBeforePost(DS &DataSet);
    void ANNEXEBeforePost(DS &DataSet);
    void ACHATSAfterPost(DS &DataSet);
    void VENTESAfterPost(DS &DataSet);
    void DETAILSAfterPost(DS &DataSet);
    void PRODAfterPost(DS &DataSet);
    void ANNEXEAfterPost(DS &DataSet);
    void ACHATSBeforeDelete(DS &DataSet);
    void VENTESBeforeDelete(DS &DataSet);
    void DETAILSBeforeDelete(DS &DataSet);
    void PRODBeforeDelete(DS &DataSet);
    void ANNEXEBeforeDelete(DS &DataSet);
    void ACHATSBeforeRefresh(DS &DataSet);
    void VENTESBeforeRefresh(DS &DataSet);
    void DETAILSBeforeRefresh(DS &DataSet);
    void PRODBeforeRefresh(DS &DataSet);
    void ANNEXEBeforeRefresh(DS &DataSet);
    void ACHATSREG_IDChange(FLD &Sender);
    void VENTESREG_IDChange(FLD &Sender);
    void DETAILSREG_IDChange(FLD &Sender);
    void PRODREG_IDChange(FLD &Sender);
    void ANNEXEREG_IDChange(FLD &Sender);
    void ACHATSMONT_HT_BRUTChange(FLD &Sender);
    void VENTESMONT_HT_BRUTChange(FLD &Sender);
    void DETAILSMONT_HT_BRUTChange(FLD &Sender);
    void PRODMONT_HT_BRUTChange(FLD &Sender);
    void ANNEXEMONT_HT_BRUTChange(FLD &Sender);
    void ACHATSMONT_REMISEChange(FLD &Sender);
    void VENTESMONT_REMISEChange(FLD &Sender);
    void DETAILSMONT_REMISEChange(FLD &Sender);
    void PRODMONT_REMISEChange(FLD &Sender);
    void ANNEXEMONT_REMISEChange(FLD &Sender);
    void DETAILSMONT_ESCOMChange(FLD &Sender);

    // Line datasets.
    void ACH_LIGNewRecord(DS &DataSet);
    void VEN_LIGNewRecord(DS &DataSet);
    void DETA_LIGNewRecord(DS &DataSet);
    void PROD_LIGNewRecord(DS &DataSet);
    void PROD_INNewRecord(DS &DataSet);
    void ANX_LIGNewRecord(DS &DataSet);
    void ACH_LIGCalcFields(DS &DataSet);
    void VEN_LIGCalcFields(DS &DataSet);
    void DETA_LIGCalcFields(DS &DataSet);
    void PROD_LIGCalcFields(DS &DataSet);
    void PROD_INCalcFields(DS &DataSet);
    void ANX_LIGCalcFields(DS &DataSet);
    void ACH_LIGBeforePost(DS &DataSet);
    void VEN_LIGBeforePost(DS &DataSet);
    void DETA_LIGBeforePost(DS &DataSet);
    void PROD_LIGBeforePost(DS &DataSet);
    void PROD_INBeforePost(DS &DataSet);
    void ANX_LIGBeforePost(DS &DataSet);
    // Also each dataset's after-delete handler.
    void ACH_LIGAfterPost(DS &DataSet);
    void VEN_LIGAfterPost(DS &DataSet);
    void DETA_LIGAfterPost(DS &DataSet);
    void PROD_LIGAfterPost(DS &DataSet);
    void PROD_INAfterPost(DS &DataSet);
    void ANX_LIGAfterPost(DS &DataSet);
    void ACH_LIGBeforeDelete(DS &DataSet);
    void VEN_LIGBeforeDelete(DS &DataSet);
    void DETA_LIGBeforeDelete(DS &DataSet);
    void PROD_LIGBeforeDelete(DS &DataSet);
    void ANX_LIGBeforeDelete(DS &DataSet);
    void ACH_LIGBeforeRefresh(DS &DataSet);
    void VEN_LIGBeforeRefresh(DS &DataSet);
    void DETA_LIGBeforeRefresh(DS &DataSet);
    void PROD_LIGBeforeRefresh(DS &DataSet);
    void PROD_INBeforeRefresh(DS &DataSet);
    void ANX_LIGBeforeRefresh(DS &DataSet);
    // COLIS or VRAC changed.
    void ACH_LIGCOLISChange(FLD &Sender);
    void VEN_LIGCOLISChange(FLD &Sender);
    void DETA_LIGCOLISChange(FLD &Sender);
    void ANX_LIGCOLISChange(FLD &Sender);
    void VEN_LIGPRIXChange(FLD &Sender);
    void DETA_LIGPRIXChange(FLD &Sender);
    void ANX_LIGPRIXChange(FLD &Sender);
    void VEN_LIGRMSChange(FLD &Sender);
    void DETA_LIGRMSChange(FLD &Sender);
    void ANX_LIGRMSChange(FLD &Sender);
    // The quantity rules (one engine, one member per line dataset).
    void VEN_LIGQUANTITEChange(FLD &Sender);
    void DETA_LIGQUANTITEChange(FLD &Sender);
    void ANX_LIGQUANTITEChange(FLD &Sender);
    void ACH_LIGQUANTITEChange(FLD &Sender);
    void PROD_LIGQUANTITEChange(FLD &Sender);
    void PROD_INQUANTITEChange(FLD &Sender);

    // Side documents.
    void BCMNewRecord(DS &DataSet);
    void BLVNewRecord(DS &DataSet);
    void DEVISNewRecord(DS &DataSet);
    void BCM_LIGNewRecord(DS &DataSet);
    void BLV_LIGNewRecord(DS &DataSet);
    void DEVIS_LIGNewRecord(DS &DataSet);
    void BCMCalcFields(DS &DataSet);
    void BLVCalcFields(DS &DataSet);
    void DEVISCalcFields(DS &DataSet);
    void BCM_LIGCalcFields(DS &DataSet);
    void BLV_LIGCalcFields(DS &DataSet);
    void DEVIS_LIGCalcFields(DS &DataSet);
    void BCMBeforeRefresh(DS &DataSet);
    void BLVBeforeRefresh(DS &DataSet);
    void DEVISBeforeRefresh(DS &DataSet);
    void BCM_LIGBeforeRefresh(DS &DataSet);
    void BLV_LIGBeforeRefresh(DS &DataSet);
    void DEVIS_LIGBeforeRefresh(DS &DataSet);
    void BCM_LIGAfterPost(DS &DataSet);
    void BLV_LIGAfterPost(DS &DataSet);
    void DEVIS_LIGAfterPost(DS &DataSet);
    void BLVREG_IDChange(FLD &Sender); // REG_ID or MONT_P changed
    void BLVESCChange(FLD &Sender);
    void DEVISESCChange(FLD &Sender);
    void BCM_LIGCOLISChange(FLD &Sender);
    void BLV_LIGCOLISChange(FLD &Sender);
    void DEVIS_LIGCOLISChange(FLD &Sender);
    void BCM_LIGQUANTITEChange(FLD &Sender);
    void BLV_LIGQUANTITEChange(FLD &Sender);

    // The side documents (BCM, BLV, DEVIS and their lines) post into this transaction, never
    // committed by a post: the entry screen ends it as a whole when it closes.
    gc::db::Transaction &sideTransaction() { return *SideTransaction_; }
    void commitSideDocuments();   // commit (retaining); the six datasets are re-read
    void rollbackSideDocuments(); // rollback (retaining); the six datasets are re-read

    // What the rules ask of the screens, replaceable (tests answer without a window).
    // The free-units dialog TRMS1: QT, the caption of TUG and UG go in; on OK (true) the texts
    // of QT and UG come back, each a decimal number.
    struct FreeUnitsTexts {
        QString QT, TUG, UG;
    };
    std::function<bool(FreeUnitsTexts &)> FreeUnitsDialog;
    // The password dialog Tpasse1: the typed text, or nothing when it was not closed with OK.
    std::function<std::optional<QString>()> PasswordDialog;
    // The hidden repricing flag of the installation: PARAMS.PRIX_AUTO, on when it is 7. The
    // switch sets 7 to 0 and any other value to 7, saved at once. RepricingFlag, when given,
    // answers in place of the stored value.
    bool repricingFlagOn();
    void switchRepricingFlag();
    std::function<bool()> RepricingFlag;
    // The main window's blocking settings, fixed for the whole run.
    int BlockOutOfStock = 0;
    int BlockOverQuota = 10;

    // The free-quantity query of annex lines (IBV and IBD serve sales and counter lines);
    // a child of ANX_LIG.
    gc::db::Dataset *IBA = nullptr;

private:
    // Owned by BCM (a child object), so it goes before the connection does.
    QPointer<gc::db::Transaction> SideTransaction_;

public:
    // ---- end of document rules ----

    // ---- Web-order and database-event rules ----
    // The same rules serve both pairs: WEB_ORDERS / WEB_ORDERS_LIG (open orders) and
    // ORDERS / ORDERS_LIG (every order).
    void WEB_ORDERSBeforeInsert(gc::db::Dataset &dataset);
    void WEB_ORDERSAfterPost(gc::db::Dataset &dataset); // also after a delete
    void WEB_ORDERSBeforeRefresh(gc::db::Dataset &dataset);
    void WEB_ORDERS_LIGNewRecord(gc::db::Dataset &dataset);
    void WEB_ORDERS_LIGCalcFields(gc::db::Dataset &dataset);
    void WEB_ORDERS_LIGAfterPost(gc::db::Dataset &dataset); // also after a delete
    void WEB_ORDERS_LIGBeforeRefresh(gc::db::Dataset &dataset);
    void ORDERSBeforeInsert(gc::db::Dataset &dataset);
    void ORDERSAfterPost(gc::db::Dataset &dataset);
    void ORDERSBeforeRefresh(gc::db::Dataset &dataset);
    void ORDERS_LIGNewRecord(gc::db::Dataset &dataset);
    void ORDERS_LIGCalcFields(gc::db::Dataset &dataset);
    void ORDERS_LIGAfterPost(gc::db::Dataset &dataset);
    void ORDERS_LIGBeforeRefresh(gc::db::Dataset &dataset);
    // What the listeners' handlers IBCAlerter1Event / IBCAlerter2Event run.
    void webOrderEvent(const QString &name, int count); // refresh the four order datasets
    void newSaleEvent(const QString &name, int count);  // storekeeper: refresh sales, beep
    // On TIERS.TR_WEB: the customer's shop user name (MAIL).
    void TIERSTR_WEBChange(gc::db::Field &field);
    // Set by TIERSBeforePost when the row being posted turns TR_WEB on (true) or off (false).
    std::optional<bool> TiersWebTurned;
    // The sound made for a new sale on a storekeeper's workstation (the system beep).
    std::function<void()> newSaleBeep;
    // ---- end of web rules ----

    // ---- Connections and their transactions ----
    gc::db::Connection FBConnection1;
    gc::db::Connection USERSConnection;
    gc::db::Connection PARAMSConnection;
    gc::db::Connection SYSCOConnection;
    gc::db::Transaction &IBCTransaction1;
    gc::db::Transaction &USERSTransaction2;
    gc::db::Transaction &PARAMSTransaction3;
    gc::db::Transaction &SYSCOTransaction4;

    // ---- Datasets ----
    gc::db::Dataset SOCIETE {QStringLiteral("SOCIETE")};
    gc::db::Dataset ACHATS {QStringLiteral("ACHATS")};
    gc::db::Dataset VENTES {QStringLiteral("VENTES")};
    gc::db::Dataset DETAILS {QStringLiteral("DETAILS")};
    gc::db::Dataset ANNEXE {QStringLiteral("ANNEXE")};
    gc::db::Dataset PROD {QStringLiteral("PROD")};
    gc::db::Dataset ACH_LIG {QStringLiteral("ACH_LIG")};
    gc::db::Dataset VEN_LIG {QStringLiteral("VEN_LIG")};
    gc::db::Dataset DETA_LIG {QStringLiteral("DETA_LIG")};
    gc::db::Dataset ANX_LIG {QStringLiteral("ANX_LIG")};
    gc::db::Dataset PROD_LIG {QStringLiteral("PROD_LIG")};
    gc::db::Dataset PROD_IN {QStringLiteral("PROD_IN")};
    gc::db::Dataset SUMPROD {QStringLiteral("SUMPROD")};
    gc::db::Dataset BCM {QStringLiteral("BCM")};
    gc::db::Dataset BLV {QStringLiteral("BLV")};
    gc::db::Dataset DEVIS {QStringLiteral("DEVIS")};
    gc::db::Dataset BCM_LIG {QStringLiteral("BCM_LIG")};
    gc::db::Dataset BLV_LIG {QStringLiteral("BLV_LIG")};
    gc::db::Dataset DEVIS_LIG {QStringLiteral("DEVIS_LIG")};
    gc::db::Dataset TR_BCM {QStringLiteral("TR_BCM")};
    gc::db::Dataset TIERS {QStringLiteral("TIERS")};
    gc::db::Dataset FOURNIS {QStringLiteral("FOURNIS")};
    gc::db::Dataset ArtFours {QStringLiteral("ArtFours")};
    gc::db::Dataset TR_BONS {QStringLiteral("TR_BONS")};
    gc::db::Dataset TRBONS {QStringLiteral("TRBONS")};
    gc::db::Dataset TR_LIG {QStringLiteral("TR_LIG")};
    gc::db::Dataset ART_TR {QStringLiteral("ART_TR")};
    gc::db::Dataset ART_TR2 {QStringLiteral("ART_TR2")};
    gc::db::Dataset ARTICLES {QStringLiteral("ARTICLES")};
    gc::db::Dataset ART_LIG {QStringLiteral("ART_LIG")};
    gc::db::Dataset SUMARTLIG {QStringLiteral("SUMARTLIG")};
    gc::db::Dataset ENTREES {QStringLiteral("ENTREES")};
    gc::db::Dataset SORTIES {QStringLiteral("SORTIES")};
    gc::db::Dataset MVM {QStringLiteral("MVM")};
    gc::db::Dataset MVM1 {QStringLiteral("MVM1")}; // statement holders, copied into MVM
    gc::db::Dataset MVM2 {QStringLiteral("MVM2")};
    gc::db::Dataset MVMTR {QStringLiteral("MVMTR")};
    gc::db::Dataset FAMILS1 {QStringLiteral("FAMILS1")};
    gc::db::Dataset FAMILS2 {QStringLiteral("FAMILS2")};
    gc::db::Dataset FMINV1 {QStringLiteral("FMINV1")};
    gc::db::Dataset FMINV2 {QStringLiteral("FMINV2")};
    gc::db::Dataset FRINV {QStringLiteral("FRINV")};
    gc::db::Dataset INV {QStringLiteral("INV")};
    gc::db::Dataset MODE_REG {QStringLiteral("MODE_REG")};
    gc::db::Dataset REGIONS {QStringLiteral("REGIONS")};
    gc::db::Dataset BARRES {QStringLiteral("BARRES")};
    gc::db::Dataset VBAR {QStringLiteral("VBAR")};
    gc::db::Dataset IBV {QStringLiteral("IBV")};
    gc::db::Dataset IBD {QStringLiteral("IBD")};
    gc::db::Dataset WEB_ORDERS {QStringLiteral("WEB_ORDERS")};
    gc::db::Dataset WEB_ORDERS_LIG {QStringLiteral("WEB_ORDERS_LIG")};
    gc::db::Dataset ORDERS {QStringLiteral("ORDERS")};
    gc::db::Dataset ORDERS_LIG {QStringLiteral("ORDERS_LIG")};
    gc::db::Dataset IMP {QStringLiteral("IMP")};
    gc::db::Dataset DOSS {QStringLiteral("DOSS")};
    gc::db::Dataset USERS {QStringLiteral("USERS")};
    gc::db::Dataset USERSDB {QStringLiteral("USERSDB")};
    gc::db::Dataset PARAMS {QStringLiteral("PARAMS")};

    // ---- Data sources (S_ + dataset) ----
    gc::db::DataSource S_SOCIETE {&SOCIETE};
    gc::db::DataSource S_ACHATS {&ACHATS};
    gc::db::DataSource S_VENTES {&VENTES};
    gc::db::DataSource S_DETAILS {&DETAILS};
    gc::db::DataSource S_ANNEXE {&ANNEXE};
    gc::db::DataSource S_PROD {&PROD};
    gc::db::DataSource S_ACH_LIG {&ACH_LIG};
    gc::db::DataSource S_VEN_LIG {&VEN_LIG};
    gc::db::DataSource S_DETA_LIG {&DETA_LIG};
    gc::db::DataSource S_ANX_LIG {&ANX_LIG};
    gc::db::DataSource S_PROD_LIG {&PROD_LIG};
    gc::db::DataSource S_PROD_IN {&PROD_IN};
    gc::db::DataSource S_SUMPROD {&SUMPROD};
    gc::db::DataSource S_BCM {&BCM};
    gc::db::DataSource S_BLV {&BLV};
    gc::db::DataSource S_DEVIS {&DEVIS};
    gc::db::DataSource S_BCM_LIG {&BCM_LIG};
    gc::db::DataSource S_BLV_LIG {&BLV_LIG};
    gc::db::DataSource S_DEVIS_LIG {&DEVIS_LIG};
    gc::db::DataSource S_TR_BCM {&TR_BCM};
    gc::db::DataSource S_TIERS {&TIERS};
    gc::db::DataSource S_FOURNIS {&FOURNIS};
    gc::db::DataSource S_ArtFours {&ArtFours};
    gc::db::DataSource S_TR_BONS {&TR_BONS};
    gc::db::DataSource S_TRBONS {&TRBONS};
    gc::db::DataSource S_TR_LIG {&TR_LIG};
    gc::db::DataSource S_ART_TR {&ART_TR};
    gc::db::DataSource S_ART_TR2 {&ART_TR2};
    gc::db::DataSource S_ARTICLES {&ARTICLES};
    gc::db::DataSource S_ART_LIG {&ART_LIG};
    gc::db::DataSource S_SUMARTLIG {&SUMARTLIG};
    gc::db::DataSource S_ENTREES {&ENTREES};
    gc::db::DataSource S_SORTIES {&SORTIES};
    gc::db::DataSource S_MVM {&MVM};
    gc::db::DataSource S_MVMTR {&MVMTR};
    gc::db::DataSource S_FAMILS1 {&FAMILS1};
    gc::db::DataSource S_FAMILS2 {&FAMILS2};
    gc::db::DataSource S_FMINV1 {&FMINV1};
    gc::db::DataSource S_FMINV2 {&FMINV2};
    gc::db::DataSource S_FRINV {&FRINV};
    gc::db::DataSource S_INV {&INV};
    gc::db::DataSource S_MODE_REG {&MODE_REG};
    gc::db::DataSource S_REGIONS {&REGIONS};
    gc::db::DataSource S_BARRES {&BARRES};
    gc::db::DataSource S_VBAR {&VBAR};
    gc::db::DataSource S_IBV {&IBV};
    gc::db::DataSource S_IBD {&IBD};
    gc::db::DataSource S_WEB_ORDERS {&WEB_ORDERS};
    gc::db::DataSource S_WEB_ORDERS_LIG {&WEB_ORDERS_LIG};
    gc::db::DataSource S_ORDERS {&ORDERS};
    gc::db::DataSource S_ORDERS_LIG {&ORDERS_LIG};
    gc::db::DataSource S_IMP {&IMP};
    gc::db::DataSource S_DOSS {&DOSS};
    gc::db::DataSource S_USERS {&USERS};
    gc::db::DataSource S_USERSDB {&USERSDB};
    gc::db::DataSource S_PARAMS {&PARAMS};

    // ---- Statements ----
    gc::db::Statement VALID1 {FBConnection1};
    gc::db::Statement VALID2 {FBConnection1};
    gc::db::Statement VALID3 {FBConnection1};
    gc::db::Statement ES_ALL {FBConnection1};
    gc::db::Statement SOLDE_T {FBConnection1};
    gc::db::Statement MAJ_STOCK_ALL {FBConnection1};
    gc::db::Statement MAJ_SLD {FBConnection1};
    gc::db::Statement DLAst {FBConnection1}; // parameters from S_ACH_LIG (bindFromMaster)
    gc::db::Statement DLV {FBConnection1};   // from S_VEN_LIG
    gc::db::Statement DLD {FBConnection1};   // from S_DETA_LIG

    // ---- Scripts ----
    // The general script: screens fill it and run it with runIBCSQL1(); the script's
    // transaction is committed after each successful run.
    gc::db::Script IBCSQL1;
    gc::db::Script::Result runIBCSQL1(gc::db::Script::Mode mode = gc::db::Script::Mode::Whole,
                                      gc::db::Transaction *transaction = nullptr);
    // The trigger bracket: bookkeeping triggers off (300) and on again (400).
    gc::db::Script IBCScript300;
    gc::db::Script IBCScript400;

    // ---- Database-event listeners ----
    gc::db::EventListener IBCAlerter1 {FBConnection1};
    gc::db::EventListener IBCAlerter2 {FBConnection1};
    // Their handlers, run on the main thread once no rule is running.
    gc::db::Handler<const QString &, int> IBCAlerter1Event;
    gc::db::Handler<const QString &, int> IBCAlerter2Event;

    // Every shared dataset, in declaration order (the statement holders MVM1/MVM2 excluded).
    std::vector<gc::db::Dataset *> datasets();

private:
    void setUpComponents();
    // Each dataset's query and columns, by domain: core/datasets/<domain>.cpp, beside the rules
    // of the same domain in core/rules/.
    void setUpDocuments();
    void setUpLines();
    void setUpSideDocuments();
    void setUpThirdParties();
    void setUpArticles();
    void setUpOthers();
    void setUpWebOrders();

    // The open-time column repair (core/datasets/opening.cpp, with TableOpen): the statements
    // of a section of the repair script, run one by one (pattern B) or all at once (pattern A),
    // each failure ignored.
    int runRepairSection(const QString &section, int only = -1);
    void openPatternA(gc::db::Dataset &dataset, const QString &section);
    void openPatternB(gc::db::Dataset &dataset, const QString &section);
    void openStep(gc::db::Dataset &dataset); // gauge step, then open
    void gaugeStep();
    void normaliseSociete();

    QString hostText(const std::function<QString()> &f) const { return f ? f() : QString(); }
    int hostInt(const std::function<int()> &f) const { return f ? f() : 0; }

    TData1Host host_;
    QString workstationId_; // PARAMS.WS_ID
};

// The global instance (the first TData1 created while none exists).
TData1 &Data1();
bool hasData1();

} // namespace gc::core
