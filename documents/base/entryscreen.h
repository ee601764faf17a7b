#pragma once
// The entry screen of a stock-moving document (sales, purchases, annex transfers): one modal
// screen bound to the data module's current document and its lines, with the line buttons and
// keys, the barcode box, the party and article pickers, the free units, the calculator, the
// document discount, the price levels, the checkpoint (Save) and the confirmation (OK).
//
// The three screens differ only in their traits: which datasets, which rules they suspend,
// how a line is priced and filled, which keys do something, what OK checks, how lines are
// drawn. A screen is this base plus its traits and its header layout (a .ui whose bound
// controls carry the column they show in their "field" property, bound by
// gc::ui::bindFieldControls).
//
// What the screen asks of other screens goes through replaceable hooks (the pickers, the
// calculator, the free-units, last-prices, designation and password dialogs): by default they
// reach the dialogs made at start-up; tests answer in their place.
//
// Its sources by part: entryscreen.cpp (controls, keys, balance, showing and activation),
// entryscreen_lines.cpp, entryscreen_header.cpp (party, price levels, document discount) and
// entryscreen_confirm.cpp (OK, cancel, Save and the close); what confirming writes is in the core
// (core/rules/confirmation.h, core/conversions.h).

#include "core/codes.h"
#include "core/company.h"
#include "core/rules/barcodescan.h"
#include "core/session/rights.h"
#include "platform/base/money.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace gc::core {
class TData1;
}
namespace gc::db {
class Field;
class Statement;
} // namespace gc::db
namespace gc::ui {
class DataGrid;
class DBEdit;
class DBRadioGroup;
class DBLookupCombo;
class DBCheckBox;
struct CellInfo;
struct CellStyle;
class GridColumn;
} // namespace gc::ui

namespace gc::documents {

enum class EntryKind { Sale, Purchase, Annex, DeliveryNote, Counter, Order, Quote, Production };

// The data module's header and line datasets of one kind of document, with their sources.
struct DocumentDatasets {
    gc::db::Dataset gc::core::TData1::*header;
    gc::db::Dataset gc::core::TData1::*lines;
    gc::db::DataSource gc::core::TData1::*headerSource;
    gc::db::DataSource gc::core::TData1::*linesSource;
};
DocumentDatasets datasetsOf(EntryKind kind);

struct EntryTraits {
    EntryKind kind = EntryKind::Sale;
    const char *formName = ""; // object name of the screen ("VENTES1")
    const char *caption = "";
    const char *searchCaller = "";                                 // the name given to the article search
    gc::core::PartyRole partyRole = gc::core::PartyRole::Customer; // CurrentTR while the picker is shown
    const char *noPartyText = "";                                  // article choice before the party is chosen
    bool balanceWithEscTtc = true;                                 // the balance sums subtract ESCTTC
    int columnAtCreate = 5;                                        // remembered column when the screen is made
    bool resetColumnOnShow = true;                                 // and at each showing
    bool priceLevels = true;                                       // price-level group, "Prix d'Achat", repricing
    bool benefit = false;                                          // F12
    const char *benefitPassword = "PASSE2";                        // the company's password F12 asks for
    int benefitDesignWidth = 470;                                  // the designation's width beside the cost (0: kept)
    bool stockAndQuotaAtOk = false;                                // OK warns of negative stock and checks quotas
    bool webOrder = false;                                         // OK writes the lines back into the web order
    bool renumberAtOk = true;                                      // OK sorts and renumbers the lines
    bool calculatorKeys = true;                                    // F9, F11 and their panels "QT" and "PRIX"
    bool stepKeys = true;                                          // + and - in the grid step the quantity
    bool discountGuard = true;                                     // non-discountable articles keep no discount
    int designWidth = 540;
    const char *stockColumn = nullptr;   // the stock column shown after TVA (nullptr: none)
    bool colouredLines = true;           // red on negative stock, free units shaded
    bool administratorByUserRow = false; // administrator test on USERS.TP instead of the login
    // The scan and the article choice.
    gc::core::BarcodeScan barcodeScan = gc::core::BarcodeScan::EntryScreen; // the lookups of a scan
    bool emptyScanPicks = false;                                            // an empty scan opens the article search
    bool partyNeeded = true;         // an article is chosen only once the document has its party
    bool pendingLineArticle = false; // a pending new line's article counts, the list empty or not
    // The article chosen already stands on another line: AskReplace asks "Article déja
    // Facturé\rVoulez vous vraiment remplacer ?" and refills that line on Yes; Tell says "Article
    // déja Facturé" and puts the article on the current line all the same.
    enum class ArticleTwice { AskReplace, Tell };
    ArticleTwice articleTwice = ArticleTwice::AskReplace;
    // A scanned line is posted once filled, then again with its quantity, the quantity rule run
    // once more; otherwise the quantity rule alone writes it.
    bool scanPostsFilledLine = true;
};

// The traits shared by the documents entered line by line without the stock-moving extras
// (delivery notes, purchase orders, quotes): no price-level group, benefit, calculator keys,
// discount guard, coloured lines or renumbering at OK; the remembered column is the quantity
// (4) and stays across showings.
EntryTraits plainEntryTraits();

struct EntryHooks {
    // The picker of third parties shown modally; true on OK (the chosen party is TIERS' row).
    std::function<bool()> pickParty;
    // The article search shown modally for `caller`; true when an article was chosen (the
    // current ARTICLES row).
    std::function<bool(const QString &caller)> pickArticle;
    // The calculator showing `display`; the typed text on OK.
    std::function<std::optional<QString>(const QString &display)> calculator;
    // The free-units dialog: percent caption and proposed free units in; the free units on OK.
    std::function<std::optional<QString>(const QString &percent, const QString &proposed)> freeUnits;
    // The last prices of `article` outside document `bonId`, for `party` first.
    std::function<void(int bonId, int article, int party)> lastPrices;
    // The designation dialog on the current line (already in edit); true on OK.
    std::function<bool(gc::db::DataSource *lines)> designation;
    // The password dialog; the typed text, nothing when cancelled.
    std::function<std::optional<QString>()> password;
};

class EntryScreen : public gc::ui::Form {
    Q_OBJECT
public:
    EntryScreen(const EntryTraits &traits, QWidget *parent = nullptr);
    ~EntryScreen() override;

    const EntryTraits &traits() const { return traits_; }
    EntryHooks hooks;

    gc::core::TData1 &data() const;
    gc::db::Dataset &header() const;
    gc::db::Dataset &lines() const;
    gc::db::DataSource &headerSource() const;
    gc::db::DataSource &linesSource() const;

    // ---- Controls (object names are the screen's component names) ----
    gc::ui::DataGrid *LignesGrid = nullptr;
    QLineEdit *CODEBARRE = nullptr; // "Code Barre :"
    QLineEdit *TRSolde = nullptr;   // "Ancien Solde :"
    QLabel *NouveauSolde = nullptr; // "Nouveau Solde :"
    QCheckBox *Colis = nullptr;
    QCheckBox *pmpa = nullptr;                   // "Prix d'Achat"
    gc::ui::DBRadioGroup *RadioGroup2 = nullptr; // price levels
    QPushButton *TRFind = nullptr;               // "Liste (F2)"
    QPushButton *inserachbtn = nullptr;          // "OK (F8)"
    QPushButton *annulachbtn = nullptr;          // "Annul (F10)"
    QPushButton *SaveAll = nullptr;              // "Save"
    QPushButton *LIG1 = nullptr, *LIG2 = nullptr, *LIG3 = nullptr, *LIG4 = nullptr, *LIG5 = nullptr, *LIG6 = nullptr;
    QPushButton *PanelQT = nullptr;     // "QT" "F9"
    QPushButton *PanelPRIX = nullptr;   // "PRIX" "F11"
    QGroupBox *BenificeGroup = nullptr; // "Benifice (F12)"
    gc::ui::DBEdit *BENIFICE = nullptr, *BENIFICE2 = nullptr;

    // The signed-in user's rights on the screen's values (documents/base/entryrights.h): the
    // screen applies them itself before it is shown and whenever it is activated; the main
    // window calls it again when a folder is opened by another user.
    void applyUserRights();
    // Whether the signed-in user may write `value` here, by whatever path.
    bool userMayChange(gc::core::EntryValue value) const;

    // ---- Screen state ----
    int rememberedColumn() const { return column_; }
    bool benefitShown() const { return benefitShown_; }
    bool editingMode() const; // the grid edits (not a consultation)

    // ---- Handlers ----
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void TRFindClick();
    void RadioGroup2Click();
    void pmpaClick();
    void RadioGroup2Exit();
    void LignesGridEditButtonClick();
    void LignesGridColEnter();
    void LignesGridKeyDown(int key);
    void LignesGridKeyPress(QChar key);
    void LignesGridDrawColumnCell(const gc::ui::CellInfo &cell, gc::ui::CellStyle &style);
    void CODEBARREKeyDown(int key, QLineEdit *box = nullptr);
    void CODEBARREEnter();
    void LIG1Click();        // F1: new line
    void LIG2Click();        // F3
    void LIG3Click();        // F4: delete the line
    void LIG4Click();        // F5: last prices
    void LIG6Click();        // designation
    void Action6Execute();   // F6: free units
    void Action7Execute();   // F7 of purchases: quantity or packages through the calculator
    void Action9Execute();   // F9: quantity through the calculator
    void Action11Execute();  // F11: price through the calculator
    void Action12Execute();  // F12: benefit
    void InserAchBtnClick(); // F8: OK
    void AnnulAchBtnClick(); // F10: cancel
    void SaveAllClick();     // checkpoint
    void SUMEdit3Exit();     // document discount
    void SCDBEdit13Exit();   // amount paid or rest left
    void DBLookupComboBox1Click();
    void FACTExit();

    // The article choice for the current line (ellipsis, entering the reference column, F3), in
    // an editing grid.
    void chooseArticle();
    // The barcode scanning rule on `text` (an empty text opens the article search where the
    // traits say so).
    void scan(const QString &text);
    // Refreshes the balance query, errors ignored.
    void refreshBalance();
    // "Ancien Solde :" shows the balance of the document's party as it stands now (empty when
    // the document has none yet).
    void showPartyBalance();
    // The balance query of the screen (TR_BONS) and its computed fields.
    gc::db::Dataset &balance() { return *TR_BONS_; }

protected:
    // Esc belongs to the grid and the editors (a pending line is dropped there), never closes.
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The party list is open for this screen. The screen opens it when it comes active without
    // a party, and a window system gives the screen the keyboard back as the list closes,
    // before the list's own loop has returned: that activation must not open the list again,
    // nor move the list's row away from the party just chosen.
    bool partyListOpen() const { return partyListOpen_; }
    [[nodiscard]] auto partyListScope()
    {
        partyListOpen_ = true;
        return gc::db::RestoreOnExit([this] { partyListOpen_ = false; });
    }

    // The screen's header layout made from its .ui (`form` its setup class), the screen keeping
    // its own name and caption.
    template <class Layout> void setUpLayout(Layout &form)
    {
        form.setupUi(this);
        keepNameAndCaption();
    }
    void keepNameAndCaption(); // the traits' object name and caption set again
    // Binds every control of the header layout that names a column in its "field" property.
    void bindHeaderControls();
    // Puts the buttons, grid and boxes shared by the three screens under `layout`.
    void buildCommonControls(QVBoxLayout *layout);
    // Hides what only the stock-moving documents use: the balances with their captions, the
    // packages box, "Prix d'Achat", the calculator panels, the last prices, the free units and
    // Save.
    void hideStockMovingControls();
    // The key `k` runs `action`, its errors shown to the user.
    void addGuardedKey(Qt::Key k, std::function<void()> action);
    // The keys of the documents without calculator, free units or benefit: F1, F2, F3, F4, F8
    // and F10 to the given actions; F5, F6, F7, F9, F11 and F12 do nothing.
    struct LineKeys {
        std::function<void()> add, party, modify, remove, ok, cancel;
    };
    void setLineKeys(const LineKeys &keys);
    // The delete of the current line of `l`: a pending new line is dropped; a stored one goes
    // once the user agrees to "Suprimer :   "<labelColumn>"   ?". True when a stored line went.
    bool deleteLineAsked(gc::db::Dataset &l, const char *labelColumn);
    // What a document needs before it is confirmed: a party, then lines (`hasLines` asked only
    // once the party is there). The missing one is told, the header left in edit for lines;
    // true when both are there.
    bool partyAndLinesGiven(const std::function<bool()> &hasLines);

    void postLine(); // posts a pending line, cancels it when the post fails
    // The price column of the line grid is read-only for the signed-in user (the "Prix de
    // vente" right): no key, panel or calculator writes a line's price then.
    bool priceLocked() const;
    // The calculator on `column` of the current line, showing `display` (by default the line's
    // positive value, else 0); a number typed is written there, anything else refused before the
    // line changes. False when there is no line, or for the price when it is locked.
    bool calculatorInto(const char *column, const std::optional<QString> &display = std::nullopt);
    // An article is chosen for a line only once the document has its party: without one, the
    // screen says so and a pending line edit is dropped (false).
    bool partyBeforeArticle();
    // The article of the current line (0 on none), the article list put on it.
    std::int64_t locateLineArticle();
    // The article search for the current line and the chosen article put on a line (the
    // traits' ArticleTwice when it already stands on another), whatever the grid's mode.
    void pickLineArticle();
    // After the article search of pickLineArticle(), `chosen` when an article was put on a line:
    // the discount guard, the remembered column selected.
    virtual void afterArticleChoice(bool chosen);
    // The article of ARTICLES onto the current line (in edit): document, sign, rate, cost, kind
    // and price; `fromScan` keeps the line's kind (TP).
    virtual void fillLineFromArticle(bool fromScan);
    // The line's document (BON_ID, and its kind TP unless `fromScan` keeps the line's), its sign
    // (AV) and its article (ART_ID, the current of ARTICLES).
    void fillLineHead(bool fromScan, const gc::db::Value &sign);
    // The line's cost (PMPA) from the article, the company's cost basis (STOCK) deciding, on an
    // ordinary line.
    void fillLineCost();
    // One unit (one carton with "Colis" and a quantity per carton) more (`delta` 1) or less (-1)
    // on the current line; never below zero.
    void stepQuantity(int delta);
    // The keys to the barcode box, when it is there, also after the activation that follows a
    // dialog closing (the next article is scanned at once), whatever the screen's own activation
    // does.
    void keysToBarcodeBox();
    // Every screen's scan: `addLine` finds the scanned article and adds or counts its line (true
    // when it found one). A refusal on the way is told, the line being edited dropped; either way
    // the keys are left in the barcode box, emptied, or holding the unknown code selected.
    void scanWith(const std::function<bool()> &addLine);
    // The benefit view of F12 hidden: its boxes unbound and emptied, the cost column hidden.
    void hideBenefit();
    // "+" and "-" step the current line's quantity; the barcode box is emptied.
    void quantityKey(QChar key);
    // The party list of the screen's role (suppliers or customers, either with the parties of
    // both kinds), on the document's party: the one chosen is written into the header with its
    // price level.
    void pickPartyOfRole();
    // What a closing side screen gives back: the party, OK and cancel buttons enabled, the line
    // grid editing and its column rule off.
    void releaseEntryControls();
    // The stock-movement queries the screen opened are closed.
    void closeMovements();
    // The article search for a line of `l` holding article `current` (0: none yet): true when an
    // article was chosen; otherwise the line is left as it was, a new or empty one dropped.
    bool articlePicked(gc::db::Dataset &l, std::int64_t current);
    // After an article search left without a choice for a line holding article `current` (0:
    // none yet): its edit dropped, a new or empty line gone, errors of the step passed over.
    void dropUnchosenLine(std::int64_t current);
    // The line of the current article (its ordinary line) in edit, a new line when there is none,
    // a pending edit dropped first: true when the line is new.
    bool editLineOfCurrentArticle();
    void postHeader();
    // The folder's company settings.
    gc::core::Company company() const { return gc::core::Company(data()); }
    // The four price captions, trimmed.
    QStringList priceCaptions() const;
    int headerInt(const char *column) const;
    gc::core::DocKind headerKind() const { return gc::core::fromCode<gc::core::DocKind>(headerInt("TP")); }
    // Asks the password and compares it with the company's `column`; a wrong one is told.
    bool companyPasswordGiven(const char *column);
    // An abandoned side-document entry: pending edits cancelled, then everything posted since
    // the last commit of the side documents rolled back (a document made for the entry with it).
    void abandonSideDocumentEdits();

private:
    // The line of the scanned article, the current one of ARTICLES, filled or counted once more.
    void scanFound(gc::db::Dataset &l);
    void setUpGrid();
    // The line grid's column showing `field`, and the index of the quantity's.
    gc::ui::GridColumn &lineColumn(const char *field) const;
    int quantityColumn() const;
    void setUpKeys();
    void setUpBalance();
    void formatHeaderBoxes();
    void fitPartyBoxes();
    void selectRemembered();
    void attachGridHandlers(bool on);
    bool isAdministrator() const;
    int documentId() const { return headerInt("BON_ID"); }
    bool hasParty() const { return headerInt("TIERE_ID") > 0; }
    void discountGuard();
    void applyDocumentDiscount();
    void applyPriceLevel(bool askingForPurchasePrice);
    void afterPartyChosen();
    bool checkCanConfirm();
    void recordCheckpoint();
    void setUpPriceLevels();
    void calculatorOn(const char *column, bool priceSelection);

    EntryTraits traits_;
    std::unique_ptr<gc::db::Dataset> TR_BONS_;
    std::unique_ptr<gc::db::DataSource> S_TR_BONS_;
    QString netSeen_; // the net and party "Nouveau Solde" was last refreshed for
    int column_ = 5;
    bool benefitShown_ = false;
    bool checkpointOfNew_ = false; // Save recorded a script for a document opened as new
    bool openedAsNew_ = false;
    bool partyListOpen_ = false;
    bool boxAtActivation_ = false; // the next activation gives the keys to the barcode box
    QString savedIndex_;
    bool linesAsStoredAtOk_ = false; // the OK read the lines and posted nothing after
};

} // namespace gc::documents
