#pragma once
// "BLV": delivery-note entry: one delivery note of the current BLV row, its customer, price level,
// lines (article search, barcode, import from a document of the customer), payment and remarks. The
// note's changes pend in the side-document transaction: OK commits them, any other close rolls them
// back.

#include "documents/base/entryscreen.h"

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace Ui {
class TBLV1;
}

namespace gc::documents {

// The price of a note line from the import merge: the weighted mean of the imported price p
// (quantity q) and the line's price p0 (quantity q0); p0 when the quantities cancel out.
gc::Money mergedImportPrice(gc::Money p, gc::Money q, gc::Money p0, gc::Money q0);
// The whole percentage typed in the reduction box ("10", "-5"); nothing for any other text.
std::optional<int> reductionPercent(const QString &text);
// The ARTICLES price column of a price level (item of the level group = CAT_ID): 0 gives
// PRIX0, 1 to 4 give PRIX1 to PRIX4; nullptr for any other level.
const char *levelPriceColumn(int level);

class TBLV1 : public EntryScreen {
    Q_OBJECT
public:
    explicit TBLV1(QWidget *parent = nullptr);
    ~TBLV1() override;
    static const EntryTraits &deliveryTraits();

    // The import picker TBLV_LISTE1 shown modally on the customer's statement (TR_BONS filtered
    // to documents); true on OK, the chosen document being TR_BONS' current row.
    std::function<bool()> pickDocument;

    QPushButton *SCSpeedButton1 = nullptr; // "Importer"
    QPushButton *BitBtn2 = nullptr;        // "Recalculer"
    QLineEdit *Reduction = nullptr;        // whole percentage of the price reduction

    // ---- Handlers ----
    void FormCreate();
    void FormActivate();
    void FormClose();
    void TRFindClick();
    void RadioGroup2Click();
    void RadioGroup2Exit();
    void LignesGridEditButtonClick();
    void LignesGridColEnter();
    void LignesGridKeyDown(int key, bool &handled);
    void CODEBARREKeyDown(int key);
    void CODEBARREEnter();
    void LIG1Click();
    void LIG2Click();
    void LIG3Click();
    void LIG6Click();
    void InserAchBtnClick();
    void AnnulAchBtnClick();
    void SCSpeedButton1Click(); // import
    void BitBtn2Click();        // price reduction
    void DBLookupComboBox1Exit();
    void SCDBEdit13Exit();
    // The screen's new-line rule of BLV_LIG while it is active.
    void NewRecord(gc::db::Dataset &lines);

    void chooseArticle();
    void scan(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The line grid's column showing `field`: its index, -1 when none shows it.
    int lineColumn(const char *field) const;
    void fillLine(bool fromScan);
    void showLevel();
    void fillLevelItems();
    void importDocumentLines();
    // The article's average cost as stored.
    gc::Money articleCost(std::int64_t article);
    bool confirmAndCommit();

    std::unique_ptr<Ui::TBLV1> ui;
    bool filling_ = false; // lines inserted by the screen itself: no article choice on them
};

} // namespace gc::documents
