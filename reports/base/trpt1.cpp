/*
 * Asks the user for the period a report covers and hands it back through the date fields of modal
 * dialogs. Each showing of the main dialog resets it from the fiscal year, the current date and
 * the user's type, read through one shared set of replaceable hooks with the company record and
 * system clock as fallbacks. The user then enters dates or picks a month, which is turned into
 * dates, so callers need only read the two date fields. OK checks those dates before it sets the
 * result. The regional dialog reuses this flow over another layout, while the two-date dialog
 * stands apart from it.
 */
#include "reports/base/trpt1.h"

#include "core/company.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "core/session/fiscalyear.h"
#include "platform/db/datasource.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/theme.h"

#include "ui_trp21.h"
#include "ui_trpt1.h"
#include "ui_trptr1.h"

namespace gc::reports {

namespace {
// Runs at each showing, so a theme colour changed since the last one is picked up.
void paint(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, gc::ui::themeColor());
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

// One mutable instance for the whole program: the hooks are read at each use, so a change also
// reaches dialogs already built.
PeriodHost &periodHost()
{
    static PeriodHost host;
    return host;
}

// Without a hook or a data module the year is 0, for which QDate has no valid date; applyMonth
// relies on that to stop.
static int fiscalYear()
{
    const PeriodHost &h = periodHost();
    if (h.fiscalYear)
        return h.fiscalYear();
    return gc::core::hasData1() ? int(gc::core::Company(gc::core::Data1()).fiscalYear()) : 0;
}
static QDate today()
{
    const PeriodHost &h = periodHost();
    return h.today ? h.today() : QDate::currentDate();
}

const QStringList &monthNames()
{
    static const QStringList names {QStringLiteral("JANVIER"), QStringLiteral("FEVRIER"),  QStringLiteral("MARS"),
                                    QStringLiteral("AVRIL"),   QStringLiteral("MAI"),      QStringLiteral("JUIN"),
                                    QStringLiteral("JUILLER"), QStringLiteral("AOUT"),     QStringLiteral("SEPTEMBRE"),
                                    QStringLiteral("OCTOBRE"), QStringLiteral("NOVEMBRE"), QStringLiteral("DECEMBRE")};
    return names;
}

// The last day is the day before the next month's first, which settles leap years: m = 1 in 2024
// gives 1 March less one day, 29 February. December is set apart because month 13 would be
// invalid.
std::pair<QDate, QDate> monthPeriod(int year, int m)
{
    const QDate first(year, m + 1, 1);
    const QDate last = m < 11 ? QDate(year, m + 2, 1).addDays(-1) : QDate(year, 12, 31);
    return {first, last};
}

// ---- Trpt1 ----

Trpt1::Trpt1(QWidget *parent) : Trpt1(parent, false) { }

// The widgets are looked up by object name because two layouts feed the same members; a name that
// a layout lacks leaves its pointer null.
Trpt1::Trpt1(QWidget *parent, bool withRegion) : gc::ui::Form(parent)
{
    if (withRegion) {
        Ui::TRptR1 ui;
        ui.setupUi(this);
    } else {
        Ui::Trpt1 ui;
        ui.setupUi(this);
    }
    cmt = findChild<QRadioButton *>(QStringLiteral("cmt"));
    mt = findChild<QComboBox *>(QStringLiteral("mt"));
    cdt = findChild<QRadioButton *>(QStringLiteral("cdt"));
    Label1 = findChild<QLabel *>(QStringLiteral("Label1"));
    dt1 = findChild<gc::ui::DatePicker *>(QStringLiteral("dt1"));
    Label2 = findChild<QLabel *>(QStringLiteral("Label2"));
    dt2 = findChild<gc::ui::DatePicker *>(QStringLiteral("dt2"));
    VERS = findChild<QCheckBox *>(QStringLiteral("VERS"));
    LIV = findChild<gc::ui::DBRadioGroup *>(QStringLiteral("LIV"));
    FACT = findChild<gc::ui::DBRadioGroup *>(QStringLiteral("FACT")); // none on the regional dialog
    BitBtn1 = findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    BitBtn2 = findChild<QPushButton *>(QStringLiteral("BitBtn2"));

    mt->addItems(monthNames());
    VERS->setVisible(false);
    LIV->setColumns(3);
    LIV->setItems({QStringLiteral("Tous"), QStringLiteral("Livrés"), QStringLiteral("Non Livrés")});
    LIV->setItemIndex(0);
    if (FACT) {
        FACT->setColumns(2);
        FACT->setItems({QStringLiteral("Tous"), QStringLiteral("Facturées")});
        FACT->setItemIndex(0);
    }
    gc::ui::setFixedBorder(this);

    setEnterButton(BitBtn1);
    setEscButton(BitBtn2);
    BitBtn1->setDefault(true);
    // OK goes through a handler that may refuse the dates, whereas Cancel sets its result
    // directly.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    setButtonResult(BitBtn2, gc::ui::ModalResult::Cancel);
    // The clicked signal answers the user only: setChecked in defaults does not emit it, so
    // defaults sets the enabled states itself.
    connect(cmt, &QRadioButton::clicked, this, [this] { cmtClick(); });
    connect(cdt, &QRadioButton::clicked, this, [this] { cdtClick(); });
    connect(mt, &QComboBox::currentIndexChanged, this, [this] { mtChange(); });
    // dt1Change: a one-day period follows its start date.
    connect(dt1, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (oneDay_)
            dt2->setDate(d);
    });

    // Kept in a replaceable member and looked up at each showing: when it is empty, the dialog
    // opens with the dates and choices it already holds.
    FormActivate = [this] { defaults(); };
    onShow.attach([this](gc::ui::Form &) {
        paint(this);
        if (FormActivate)
            FormActivate();
        if (parentWidget())
            gc::ui::centerOn(this, parentWidget()->window());
    });
}

void Trpt1::defaults()
{
    const QDate now = today();
    if (periodHost().setToday)
        periodHost().setToday(now.year(), now.month(), now.day());
    const int year = fiscalYear();
    const int calc = periodHost().allowNegativeStock ? periodHost().allowNegativeStock()
                     : gc::core::hasData1()          ? int(gc::core::Company(gc::core::Data1()).negativeStockAllowed())
                                                     : 0;
    // With fiscal year 2023, a current date in 2024 and calc 1, the period runs from 01/01/2023 to
    // 31/12/2023.
    dt1->setDate(QDate(year, 1, 1));
    // Today before the fiscal year (a closing made in December) still gives a valid period.
    dt2->setDate(year < now.year() && calc == 1 ? QDate(year, 12, 31) : gc::core::notBeforeFiscalYear(year, now));
    cdt->setChecked(true);
    dt1->setEnabled(true);
    dt2->setEnabled(true);
    {
        // Keeps the reset of the list from reaching mtChange.
        const QSignalBlocker quiet(mt);
        mt->setCurrentIndex(0);
    }
    mt->setEnabled(false);
    // With no userType hook the user counts as an administrator and gets the full dialog.
    oneDay_ = periodHost().userType && periodHost().userType() != gc::core::UserType::Administrator;
    for (QWidget *w : std::initializer_list<QWidget *> {Label1, Label2, dt2, cmt, mt})
        w->setVisible(!oneDay_);
    // Needed here because dt2 was given its own default above, after dt1 had changed.
    if (oneDay_)
        dt2->setDate(dt1->date());
}

void Trpt1::cmtClick()
{
    // The dates are locked while the month decides them.
    mt->setEnabled(true);
    dt1->setEnabled(false);
    dt2->setEnabled(false);
    applyMonth();
}

void Trpt1::cdtClick()
{
    // The dates keep the last month's values as a starting point for editing.
    mt->setEnabled(false);
    dt1->setEnabled(true);
    dt2->setEnabled(true);
}

void Trpt1::mtChange()
{
    if (cmt->isChecked())
        applyMonth();
}

void Trpt1::applyMonth()
{
    // No selection is index -1, which is taken as January.
    const int m = std::clamp(mt->currentIndex(), 0, 11);
    const auto [first, last] = monthPeriod(fiscalYear(), m);
    if (!first.isValid())
        return;
    dt1->setDate(first);
    dt2->setDate(last);
}

void Trpt1::BitBtn1Click()
{
    // Derives the dates again, so that the accepted period is that of the month shown.
    if (cmt->isChecked())
        applyMonth();
    const QDate d1 = dt1->date(), d2 = dt2->date();
    if (!d1.isValid() || !d2.isValid()) {
        gc::hooks::showNotice(QStringLiteral("  Date Invalid  "));
        return;
    }
    // Equal dates pass, as a one-day period needs.
    if (d1 > d2) {
        gc::hooks::showNotice(QStringLiteral("date \"Du\" ne peut pas etre superieur à date \"Au\""));
        return;
    }
    setModalResult(gc::ui::ModalResult::Ok);
}

// ---- TRptR1 ----

TRptR1::TRptR1(gc::db::DataSource *regions, QWidget *parent) : Trpt1(parent, true)
{
    DBLookupComboBox2 = findChild<gc::ui::DBLookupCombo *>(QStringLiteral("DBLookupComboBox2"));
    // Without a source the list stays unbound. The handler keeps the raw pointer, so the source
    // must outlive the dialog's use.
    if (regions) {
        DBLookupComboBox2->setListSource(regions, tbl::Regions::RegId, tbl::Regions::Libelet);
        // The chosen region becomes the current row of the regions.
        DBLookupComboBox2->onClick.attach([regions](gc::ui::DBLookupCombo &c) {
            // This moves the cursor of the dataset itself, so other users of it see the chosen
            // region too; with no key chosen the row stays put.
            gc::db::Dataset *ds = regions->dataset();
            if (ds && ds->active() && !c.keyValue().isNull())
                ds->locate(tbl::Regions::RegId, c.keyValue());
        });
    }
}

// ---- TRp21 ----

TRp21::TRp21(QWidget *parent) : gc::ui::Form(parent)
{
    // The layout object is local, but the widgets it creates belong to the form, so the pointers
    // copied from it stay valid.
    Ui::TRp21 ui;
    ui.setupUi(this);
    dt1 = ui.dt1;
    dt2 = ui.dt2;
    BitBtn1 = ui.BitBtn1;
    BitBtn2 = ui.BitBtn2;
    BitBtn1->setDefault(true);
    setEnterButton(BitBtn1);
    setEscButton(BitBtn2);
    setButtonResult(BitBtn1, gc::ui::ModalResult::Ok);
    setButtonResult(BitBtn2, gc::ui::ModalResult::Cancel);
    gc::ui::setFixedBorder(this);
}

} // namespace gc::reports
