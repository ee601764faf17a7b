#pragma once
// "BCM": purchase-order entry: the lines of the current BCM order to a supplier, entered by article
// search or barcode, or proposed from what left stock in a period.

#include "documents/base/sideentry.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDateEdit;

namespace Ui {
class TBCM1;
}
namespace gc::db {
class Statement;
}

namespace gc::documents {

class TBCM1 : public SideEntryScreen {
    Q_OBJECT
public:
    explicit TBCM1(QWidget *parent = nullptr);
    ~TBCM1() override;
    static const EntryTraits &orderTraits();

    QDateEdit *DateTimePicker1 = nullptr; // "Du :"
    QDateEdit *DateTimePicker2 = nullptr; // "Au :"
    QPushButton *BCMFour = nullptr;       // "Bon de commande (Fournisseur) "
    QPushButton *BCMGlobal = nullptr;     // "Bon de commande (Global)"

    void setPeriod();
    void scanBarcode(const QString &text);
    void supplierProposal();
    void globalProposal();

    // The cost-basis rule on the current line from the current article.
    void applyCostBasis();

protected:
    void fillFromArticle(bool replacing) override;
    void partyChosen() override { setPeriod(); }
    void activated() override { setPeriod(); }
    void orderLinesAtValidation() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ProposedLine {
        int article = 0;
        int tva = 0;
        gc::Money quantity, price;
        int st = -2; // -2: not set
    };
    void replaceLines(const std::vector<ProposedLine> &proposal);
    // The lines proposed by the rows of `rows` (`line` says what a row proposes, if anything), in
    // place of the order's lines; the lines stay when `rows` has none.
    void proposeFrom(gc::db::Statement &rows,
                     const std::function<std::optional<ProposedLine>(gc::db::Statement &)> &line);
    // The period of the pickers on the :dt1 and :dt2 parameters of `s`.
    void setPeriodParams(gc::db::Statement &s) const;

    std::unique_ptr<Ui::TBCM1> ui;
};

} // namespace gc::documents
