#pragma once
// "Periode :": the period dialogs of the reports: Trpt1 (month or dates, delivery and invoice
// choices, the "Versement" box), TRp21 (two dates) and TRptR1 (Trpt1 without the invoice choice,
// plus a region).

#include "core/codes.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/form.h"
#include "platform/ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace gc::reports {

// What the period dialogs read from elsewhere. Unset members read the data module's company
// record (ANNEE, CALC), an administrator and the system date.
struct PeriodHost {
    std::function<int()> fiscalYear;
    std::function<int()> allowNegativeStock; // CALC: 1 proposes the whole of a past year
    std::function<gc::core::UserType()> userType;
    std::function<QDate()> today;
    std::function<void(int, int, int)> setToday; // TodayYear, TodayMonth, TodayDay
};
PeriodHost &periodHost();

// The twelve month names of the month list ("JUILLER" is spelled so on purpose).
const QStringList &monthNames();
// First and last day of month `m` (0 to 11) of `year`.
std::pair<QDate, QDate> monthPeriod(int year, int m);

// Hides the choices of a period dialog a report does not apply, for one command; shown again
// however it ends.
class HideChoices {
public:
    HideChoices(std::initializer_list<QWidget *> widgets)
    {
        for (QWidget *w : widgets)
            if (w) {
                hidden_.emplace_back(w, w->isHidden());
                w->hide();
            }
    }
    ~HideChoices()
    {
        for (const auto &[w, wasHidden] : hidden_)
            w->setHidden(wasHidden);
    }
    HideChoices(const HideChoices &) = delete;
    HideChoices &operator=(const HideChoices &) = delete;

private:
    std::vector<std::pair<QWidget *, bool>> hidden_;
};

class Trpt1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit Trpt1(QWidget *parent = nullptr);

    QRadioButton *cmt = nullptr;
    QComboBox *mt = nullptr;
    QRadioButton *cdt = nullptr;
    gc::ui::DatePicker *dt1 = nullptr;
    gc::ui::DatePicker *dt2 = nullptr;
    QLabel *Label1 = nullptr; // "Du :"
    QLabel *Label2 = nullptr; // "Au :"
    QCheckBox *VERS = nullptr;
    gc::ui::DBRadioGroup *LIV = nullptr;
    gc::ui::DBRadioGroup *FACT = nullptr; // absent on TRptR1
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // The activation defaults; the monthly supplier statement detaches them for one showing.
    std::function<void()> FormActivate;
    void cmtClick();
    void cdtClick();
    void mtChange();
    void BitBtn1Click();
    // The month of the list applied to the dates.
    void applyMonth();
    // Whether the last showing asked for a one-day period (a user who is not an administrator).
    bool oneDay() const { return oneDay_; }

protected:
    // With the region list instead of the invoice choice (TRptR1).
    Trpt1(QWidget *parent, bool withRegion);
    void defaults();
    bool oneDay_ = false;
};

class TRptR1 : public Trpt1 {
    Q_OBJECT
public:
    // `regions`: the lookup list of the regions (the data module's S_REGIONS); may be null.
    explicit TRptR1(gc::db::DataSource *regions, QWidget *parent = nullptr);
    gc::ui::DBLookupCombo *DBLookupComboBox2 = nullptr;
};

class TRp21 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TRp21(QWidget *parent = nullptr);
    gc::ui::DatePicker *dt1 = nullptr;
    gc::ui::DatePicker *dt2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
};

} // namespace gc::reports
