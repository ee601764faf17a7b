#pragma once
// "Offre des Prix": the price offer: a price list of the articles for customers, flat or grouped
// by family or supplier, at a chosen price level, with its options dialog.

#include "reports/base/listreport.h"

#include "platform/report/reportdata.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace gc::reports {

struct OfferChoice {
    int group = 0;            // 0 "Tous", 1 family level 1, 2 family level 2, 3 supplier
    std::int64_t family = -1; // the family chosen; -1 none chosen (the first family by name)
    bool all = false;         // "TOUT": every family
    int price = 1;            // 0 purchase cost, 1 to 4 the price levels
    int sort = 0;             // 0 designation, 1 reference
    bool inStockOnly = false; // "Ne pas Imprimer Stock = 0"
    bool noPrice = false;     // "Sans Prix"
};

class TTRF21 : public ReportForm {
public:
    explicit TTRF21(gc::core::TData1 &data);
    // Reads the articles of `choice` and lays out the flat or grouped list over them.
    void prepare(const OfferChoice &choice);
    Report &layout() { return grouped_ ? *QuickRep2 : *QuickRep1; }
    std::unique_ptr<Report> QuickRep1; // flat
    std::unique_ptr<Report> QuickRep2; // grouped

private:
    bool grouped_ = false;
    std::unique_ptr<gc::report::MemoryData> articles_, groups_;
};

class TDiagFm1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TDiagFm1(gc::core::TData1 &data, QWidget *parent = nullptr);
    gc::ui::DBRadioGroup *Grouper = nullptr;
    QComboBox *FMLookup = nullptr; // item data: the family key
    QCheckBox *TOUT = nullptr;
    gc::ui::DBRadioGroup *Prix = nullptr;
    QRadioButton *tri1 = nullptr, *tri3 = nullptr;
    QCheckBox *stock0 = nullptr;
    QCheckBox *prix2 = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    void GrouperClick();
    void BitBtn5Click();
    OfferChoice choice() const;

private:
    gc::core::TData1 &data_;
};

} // namespace gc::reports
