#pragma once
// "DEVIS": the quote entry screen.
//
// The lines of the current DEVIS quote to a customer, priced at one of the four
// price levels of the articles, repriced at another level or raised by a percentage.

#include "documents/base/sideentry.h"

#include <memory>

class QSpinBox;

namespace Ui {
class TPROFS1;
}

namespace gc::documents {

class TPROFS1 : public SideEntryScreen {
    Q_OBJECT
public:
    explicit TPROFS1(QWidget *parent = nullptr);
    ~TPROFS1() override;
    static const EntryTraits &quoteTraits();

    QSpinBox *SpinEdit1 = nullptr;       // the percentage
    QPushButton *AugmenterBtn = nullptr; // "Augmenter les prix %"

    void loadPriceLevels();
    void showPriceLevel(int cat); // without repricing
    void reprice();               // click on the price levels
    void priceLevelLeft();        // leaving the price levels
    void designation();           // "Designation"
    void raisePrices();           // "Augmenter les prix %"
    void marginBox();             // F12
    bool marginShown() const { return marginShown_; }

protected:
    void fillFromArticle(bool replacing) override;
    void partyChosen() override;
    void activated() override;
    void closed() override { hideMargin(); }
    void orderLinesAtValidation() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideMargin();

    std::unique_ptr<Ui::TPROFS1> ui;
    bool marginShown_ = false;
};

} // namespace gc::documents
