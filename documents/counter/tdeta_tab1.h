#pragma once
// "Ventes au comptoir": the counter sales, one child window of the main window holding the list
// of counter tickets (DETAILS) and the entry of the current one (DETA_LIG). A ticket is made and
// posted at once, filled by scanning or by picking articles, confirmed with one key, printed in
// the company's format, edited later under an undo script, or deleted.
//
// The window stands on the entry-screen base for its datasets, its bound header controls, its
// replaceable hooks (article search, calculator, password), the scan and the article pick (its
// own line fill), the +/- keys and the profit view (F12); its own hook prints the counter forms.

#include "documents/base/entryscreen.h"

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QPushButton;

namespace Ui {
class TDETA_TAB1;
}
namespace gc::ui {
class GridColumn;
}

namespace gc::documents {

class TDETA_TAB1 : public EntryScreen {
    Q_OBJECT
public:
    explicit TDETA_TAB1(QWidget *parent = nullptr);
    ~TDETA_TAB1() override;
    static const EntryTraits &counterTraits();

    // A counter form by class and report name, created, previewed or printed, and released.
    std::function<void(const QString &form, const QString &report, bool preview)> runForm;

    // ---- Controls the callers and the tests reach by name ----
    QLineEdit *CodeBarre = nullptr;
    QPushButton *NouvBtn = nullptr;
    QAction *BLNonValides = nullptr; // the tickets' popup: every workstation's unconfirmed tickets

    // "BL Non Validés" on or off (refused while a ticket is being entered).
    void setNotConfirmedView(bool on);
    bool notConfirmedView() const { return notConfirmedView_; }

    // ---- State ----
    int ticketId() const { return ticketId_; }
    gc::core::DocSign ticketSign() const { return sign_; }
    bool entering() const; // a ticket is being entered or edited
    // A ticket is being entered and it is the current row of the tickets, its lines those the
    // grid shows: a move of the list since (a refresh, a click) is undone first, so that a line
    // never goes to another ticket, such as the one just confirmed. False when no ticket is being
    // entered or it cannot be found.
    bool ticketAtHand();
    bool profitShown() const { return benefitShown(); }

public Q_SLOTS:
    // The entry-mode change of the "  Saisie  " group (also run by the main window at opening).
    void DBRadioGroup1Change();

public:
    // ---- Handlers ----
    void FormCreate();
    void FormActivate();
    void FormClose();
    void WindowHidden();
    void NouvBtnClick();    // "Nouveau" (an ordinary ticket)
    void AvoirBtnClick();   // "Avoir" (a credit note)
    void ModifBtnClick();   // edit of the ticket, under the undo script
    void SupprBtnClick();   // delete of the ticket
    void TicketBtnClick();  // F7
    void FactureBtnClick(); // F8
    void ActualiserClick();
    void ValiderClick();         // F5
    void ValiderImprimerClick(); // F6
    void AnnulerClick();         // Esc
    void LIG1Click();            // "Ajouter (F1)"
    void LIG2Click();            // "Modifier (F3)" of the line
    void LIG3Click();            // "Supprim (F4)"
    void QTClick();              // F2
    void PRIXClick();            // F9
    void RadioGroup2Click();     // price level
    void RadioGroup2Exit();
    void ESCExit(); // header discount
    void CodeBarreKeyDown(int key);
    void CodeBarreKeyPress(QChar key);
    void HEUREKeyDown(int key);
    void Edit1Change(); // "Clé :"
    void LignesGridEditButtonClick();
    void LignesGridColEnter();
    void LignesGridKeyDown(int key);

    // The base's scan of `text` while a ticket is entered in entry mode 1.
    void scanCode(const QString &text);
    // The base's article pick for the current line while a ticket is entered.
    void pickArticle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Ticket, sign (the ticket's own, "Nouveau" or "Avoir"), rate, cost, kind and the price of
    // the wholesale level, then of the selected level.
    void fillLineFromArticle(bool scanned) override;
    // The quantity selected after a choice; the barcode box emptied either way.
    void afterArticleChoice(bool chosen) override;

private:
    bool notConfirmedView_ = false;
    QStringList normalSql_;
    void storeSettings(); // the folder's settings changed here (entry mode, Auto F1), stored
    void readSettings();  // and read again as stored, another workstation's change included
    void newTicket(gc::core::DocSign sign);
    void unlockTicket(bool on, bool withTextBoxes);
    void lockForList();
    void confirm(bool withTextBoxes);
    // Lets go of this workstation's mark on the ticket being modified, if it holds one.
    void releaseModifyMark();
    void startNextIfAuto();
    void printByTable(bool fromList);
    void printNarrowed(const std::function<void()> &print);
    void relocate();
    void applyEntryMode();
    void setFreeEntry(bool on);
    // Each line of the ticket edited by `write` and posted (cancelled when refused), the line
    // rules resting.
    void rewriteLines(const std::function<void()> &write);
    void setUpListGrid(); // the tickets
    void setUpLineGrid(); // the current ticket's lines
    void setUpKeys();
    void onKey(void (TDETA_TAB1::*whenEntering)(), void (TDETA_TAB1::*otherwise)());
    int entryMode() const;
    // The line grid's column showing `field`: its index, -1 when none shows it.
    int lineColumn(const char *field) const;
    gc::ui::GridColumn &designColumn() const; // DESIGN, its button picks the article
    gc::ui::GridColumn &costColumn() const;   // PMPA, shown with the profit
    int level() const;

    std::unique_ptr<Ui::TDETA_TAB1> ui;
    int ticketId_ = 0;
    int markedId_ = 0; // the stored ticket this workstation modifies (its DOC_EDITS mark)
    gc::core::DocSign sign_ = gc::core::DocSign::Ordinary;
};

} // namespace gc::documents
