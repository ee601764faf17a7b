/*
 * Asks the user for the period a preview covers, as two dates or as a month of the fiscal year. On
 * each show the main dialog resets its dates from the fiscal year and today's date, which come
 * from the hooks in periodHost() or, where a hook is empty, from the open SOCIETE row and the
 * system clock. Whichever way the period is chosen, it ends up in dt1 and dt2, and the OK handler
 * checks those two before it closes the dialog. The region variant adds a lookup to the same
 * dialog, while the last dialog is a plain pair of dates.
 */
#include "reports/trpt1.h"

#include "core/data.h"
#include "platform/db/datasource.h"
#include "platform/ui/prompt.h"
#include "platform/ui/theme.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace gc::reports {

namespace {
// Gives 0 when there is no data module, when SOCIETE is closed or when the column is missing, so
// the dialogs can be shown with no folder open. Callers can't tell that 0 from a stored one.
int societeInt(const char *column)
{
    if (!gc::core::hasData1())
        return 0;
    gc::db::Dataset &s = gc::core::Data1().SOCIETE;
    if (!s.active())
        return 0;
    gc::db::Field *f = s.findField(QString::fromLatin1(column));
    return f ? int(f->asInteger()) : 0;
}

void paint(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, gc::ui::themeColor());
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

// The one shared instance, returned by reference: a hook set here applies to every dialog of this
// code from its next show or month change.
PeriodHost &periodHost()
{
    static PeriodHost host;
    return host;
}

static int fiscalYear()
{
    // With neither a hook nor an open SOCIETE the year is 0, which QDate doesn't accept;
    // applyMonth tests for that.
    const PeriodHost &h = periodHost();
    return h.fiscalYear ? h.fiscalYear() : societeInt("ANNEE");
}
static QDate today()
{
    const PeriodHost &h = periodHost();
    return h.today ? h.today() : QDate::currentDate();
}

// The order matters: the combo box is filled from this list and its index is passed to monthPeriod
// as the month.
const QStringList &monthNames()
{
    static const QStringList names{
        QStringLiteral("JANVIER"), QStringLiteral("FEVRIER"), QStringLiteral("MARS"), QStringLiteral("AVRIL"),
        QStringLiteral("MAI"), QStringLiteral("JUIN"), QStringLiteral("JUILLER"), QStringLiteral("AOUT"),
        QStringLiteral("SEPTEMBRE"), QStringLiteral("OCTOBRE"), QStringLiteral("NOVEMBRE"), QStringLiteral("DECEMBRE")};
    return names;
}

// `m` counts from 0. The last day is the day before the first of the next month, which takes care
// of leap years: for 2024 and m = 1, March 1 less one day gives February 29. December is written
// out because m + 2 would be month 13.
std::pair<QDate, QDate> monthPeriod(int year, int m)
{
    const QDate first(year, m + 1, 1);
    const QDate last = m < 11 ? QDate(year, m + 2, 1).addDays(-1) : QDate(year, 12, 31);
    return {first, last};
}

// ---- Trpt1 ----

Trpt1::Trpt1(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("rpt1"));
    setWindowTitle(QStringLiteral("Periode :"));
    auto *grid = new QGridLayout(this);

    cmt = new QRadioButton(QStringLiteral("Mois :"), this);
    cmt->setObjectName(QStringLiteral("cmt"));
    mt = new QComboBox(this);
    mt->setObjectName(QStringLiteral("mt"));
    mt->addItems(monthNames());
    cdt = new QRadioButton(QStringLiteral("Date :"), this);
    cdt->setObjectName(QStringLiteral("cdt"));
    cdt->setChecked(true);
    Label1 = new QLabel(QStringLiteral("Du :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    dt1 = new gc::ui::DatePicker(this);
    dt1->setObjectName(QStringLiteral("dt1"));
    Label2 = new QLabel(QStringLiteral("Au :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    dt2 = new gc::ui::DatePicker(this);
    dt2->setObjectName(QStringLiteral("dt2"));
    VERS = new QCheckBox(QStringLiteral("Versement"), this);
    VERS->setObjectName(QStringLiteral("VERS"));
    VERS->setVisible(false);
    LIV = new gc::ui::DBRadioGroup(this);
    LIV->setObjectName(QStringLiteral("LIV"));
    LIV->setColumns(3);
    LIV->setItems({QStringLiteral("Tous"), QStringLiteral("Livrés"), QStringLiteral("Non Livrés")});
    LIV->setItemIndex(0);
    FACT = new gc::ui::DBRadioGroup(this);
    FACT->setObjectName(QStringLiteral("FACT"));
    FACT->setColumns(2);
    FACT->setItems({QStringLiteral("Tous"), QStringLiteral("Facturées")});
    FACT->setItemIndex(0);
    BitBtn1 = new QPushButton(QStringLiteral("Aperçu"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    grid->addWidget(cmt, 0, 0);
    grid->addWidget(mt, 0, 1, 1, 3);
    grid->addWidget(cdt, 1, 0);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(dt1, 2, 1);
    grid->addWidget(Label2, 2, 2);
    grid->addWidget(dt2, 2, 3);
    grid->addWidget(VERS, 3, 0, 1, 4);
    grid->addWidget(LIV, 4, 0, 1, 4);
    grid->addWidget(FACT, 5, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 7, 0, 1, 4);
    gc::ui::setFixedBorder(this);

    setEnterButton(BitBtn1);
    setEscButton(BitBtn2);
    BitBtn1->setDefault(true);
    // OK goes through a handler instead of carrying a modal result like Annuler, so that a wrong
    // period can keep the dialog open.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    setButtonResult(BitBtn2, gc::ui::ModalResult::Cancel);
    // `clicked` comes from the user and not from setChecked, so defaults() has to set the enabled
    // states itself when it checks cdt.
    connect(cmt, &QRadioButton::clicked, this, [this] { cmtClick(); });
    connect(cdt, &QRadioButton::clicked, this, [this] { cdtClick(); });
    connect(mt, &QComboBox::currentIndexChanged, this, [this] { mtChange(); });
    // dt1Change: a one-day period follows its start date.
    connect(dt1, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (oneDay_)
            dt2->setDate(d);
    });

    // Run on each show, so dates typed the last time the dialog was open are not kept.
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
    const int calc = periodHost().allowNegativeStock ? periodHost().allowNegativeStock() : societeInt("CALC");
    dt1->setDate(QDate(year, 1, 1));
    // The end is today, except for a past year with `calc` at 1: for fiscal year 2025 opened in
    // March 2026 it is 2025-12-31.
    dt2->setDate(year < now.year() && calc == 1 ? QDate(year, 12, 31) : now);
    cdt->setChecked(true);
    dt1->setEnabled(true);
    dt2->setEnabled(true);
    {
        const QSignalBlocker quiet(mt);
        mt->setCurrentIndex(0);
    }
    mt->setEnabled(false);
    const int type = periodHost().userType ? periodHost().userType() : 0;
    // Any user type but 0 gets a one-day period: the end date and the month choice are hidden, and
    // dt1 alone decides.
    oneDay_ = type != 0;
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Label2, dt2, cmt, mt})
        w->setVisible(!oneDay_);
    // Needed although dt2 follows dt1 through dateChanged: that signal came before dt2 was given
    // its own end date above. The hidden dt2 is still read on OK.
    if (oneDay_)
        dt2->setDate(dt1->date());
}

// The pickers are locked but go on showing the chosen month's first and last day.
void Trpt1::cmtClick()
{
    mt->setEnabled(true);
    dt1->setEnabled(false);
    dt2->setEnabled(false);
    applyMonth();
}

// The dates of the last month chosen stay in the pickers as a starting point.
void Trpt1::cdtClick()
{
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
    // A combo box with no selection has index -1, which becomes January.
    const int m = std::clamp(mt->currentIndex(), 0, 11);
    const auto [first, last] = monthPeriod(fiscalYear(), m);
    // Without a usable fiscal year the pickers keep the dates they had.
    if (!first.isValid())
        return;
    dt1->setDate(first);
    dt2->setDate(last);
}

void Trpt1::BitBtn1Click()
{
    if (cmt->isChecked())
        applyMonth();
    // Read after applyMonth, so both ways of choosing pass the same checks. Equal dates are
    // accepted, as a one-day period needs. A refusal returns without a modal result.
    const QDate d1 = dt1->date(), d2 = dt2->date();
    if (!d1.isValid() || !d2.isValid()) {
        gc::ui::showNotice(QStringLiteral("  Date Invalid  "));
        return;
    }
    if (d1 > d2) {
        gc::ui::showNotice(QStringLiteral("date \"Du\" ne peut pas etre superieur à date \"Au\""));
        return;
    }
    setModalResult(gc::ui::ModalResult::Ok);
}

// ---- TRptR1 ----

TRptR1::TRptR1(gc::db::DataSource *regions, QWidget *parent) : Trpt1(parent)
{
    setObjectName(QStringLiteral("RptR1"));
    FACT->setVisible(false);
    DBLookupComboBox2 = new gc::ui::DBLookupCombo(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    // Row 6 is the one the base constructor leaves free between FACT and the buttons. The cast
    // relies on the base having installed a QGridLayout.
    static_cast<QGridLayout *>(layout())->addWidget(DBLookupComboBox2, 6, 0, 1, 4);
    if (regions) {
        DBLookupComboBox2->setListSource(regions, QStringLiteral("REG_ID"), QStringLiteral("LIBELET"));
        // The chosen region becomes the current row of the regions.
        DBLookupComboBox2->onClick.attach([regions](gc::ui::DBLookupCombo &c) {
            // The dataset is looked up at each click, so `regions` must live as long as the
            // dialog. Moving its current row is seen by whatever else uses that dataset.
            gc::db::Dataset *ds = regions->dataset();
            if (ds && ds->active() && !c.keyValue().isNull())
                ds->locate(QStringLiteral("REG_ID"), c.keyValue());
        });
    }
}

// ---- TRp21 ----

TRp21::TRp21(QWidget *parent) : gc::ui::Form(parent)
{
    setObjectName(QStringLiteral("Rp21"));
    setWindowTitle(QStringLiteral("Rp21"));
    auto *form = new QFormLayout(this);
    dt1 = new gc::ui::DatePicker(this);
    dt1->setObjectName(QStringLiteral("dt1"));
    dt2 = new gc::ui::DatePicker(this);
    dt2->setObjectName(QStringLiteral("dt2"));
    form->addRow(QStringLiteral("Du :"), dt1);
    form->addRow(QStringLiteral("Au :"), dt2);
    BitBtn1 = new QPushButton(QStringLiteral("Aperçu"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    form->addRow(buttons);
    BitBtn1->setDefault(true);
    setEnterButton(BitBtn1);
    setEscButton(BitBtn2);
    // Both buttons carry their result, so no code of this class runs on OK; the caller reads dt1
    // and dt2 as they stand.
    setButtonResult(BitBtn1, gc::ui::ModalResult::Ok);
    setButtonResult(BitBtn2, gc::ui::ModalResult::Cancel);
    gc::ui::setFixedBorder(this);
}

} // namespace gc::reports
