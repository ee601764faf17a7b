/*
 * Lists the expenses of the shared FRAIS dataset for a period or for all dates, with totals that
 * come from separate queries. The period is therefore applied twice, as a filter on FRAIS and as
 * parameters of the totals, and cmtClick and periodChange keep the two in step. Entry happens
 * directly in FRAIS, whose state changes drive the buttons through stateChange. run prepares the
 * dates, opens FRAIS and shows the screen; onClosing cancels a pending entry and closes FRAIS
 * again.
 */
#include "masterdata/treasury/tfrais1.h"

#include "core/data.h"
#include "core/data2.h"
#include "core/schema/columns.h"
#include "core/session/commands.h"
#include "masterdata/masterdata_p.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/uicontrols.h"
#include "platform/ui/widgets.h"
#include "reports/treasury/treasury.h"
#include "ui_tfrais1.h"

#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>

namespace gc::masterdata {

using gc::core::Data21;
using gc::db::Dataset;
using gc::db::Value;

QStringList monthNames()
{
    return {QStringLiteral("JANVIER"), QStringLiteral("FEVRIER"),  QStringLiteral("MARS"),
            QStringLiteral("AVRIL"),   QStringLiteral("MAI"),      QStringLiteral("JUIN"),
            QStringLiteral("JUILLER"), QStringLiteral("AOUT"),     QStringLiteral("SEPTEMBRE"),
            QStringLiteral("OCTOBRE"), QStringLiteral("NOVEMBRE"), QStringLiteral("DECEMBRE")};
}

// Steps to the first of the next month and back one day, so month lengths and leap years need no
// table: for 2024 and 2, 1 February becomes 1 March, then 29 February. The month must be 1 to 12,
// or the dates are invalid.
std::pair<QDate, QDate> monthPeriod(int year, int month)
{
    const QDate first(year, month, 1);
    return {first, month == 12 ? QDate(year, 12, 31) : first.addMonths(1).addDays(-1)};
}

namespace {

// A filter on FRAIS does not reach these two queries, so they are closed, given the same bounds
// and opened again. Both bounds are needed, even to list everything.
void reopenTotals(const QDate &from, const QDate &to)
{
    gc::core::TData21 &d = Data21();
    for (Dataset *ds : {&d.SumFrais, &d.SumFrais4}) {
        ds->close();
        ds->setParam(QStringLiteral("DT1"), Value(from));
        ds->setParam(QStringLiteral("DT2"), Value(to));
        ds->open();
    }
}

} // namespace

TFRAIS1::TFRAIS1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TFRAIS1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, cmt, DT1, DT2, MoisBox, NouvBtn, ModifBtn, SupprBtn, OkBtn, AnnulBtn, ImprimerBtn, FermerBtn,
                   DBGrid1, DBGrid2);
    {
        // Filling an empty combo box selects its first entry; index -1 takes that back, so no
        // month appears chosen before the user picks one.
        QSignalBlocker quiet(MoisBox);
        MoisBox->addItems(monthNames());
        MoisBox->setCurrentIndex(-1);
    }
    // The edits are named after their columns. The name decides the kind of entry here and the
    // field bound below, so renaming a control in the form changes the column it edits.
    for (gc::ui::DBEdit *e : findChildren<gc::ui::DBEdit *>()) {
        const QString c = e->objectName();
        if (c == QLatin1String(tbl::Frais::FraisDate))
            e->setKind(gc::ui::DBEdit::Kind::Date);
        else if (c.startsWith(QLatin1String("MONT_")))
            e->setKind(gc::ui::DBEdit::Kind::Number);
    }
    ui->MONT_TTC->setReadOnly(true);
    DBGrid1->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
    DBGrid1->setReadOnly(true);
    DBGrid2->setReadOnly(true);
    if (gc::core::hasData21()) {
        gc::core::TData21 &d = Data21();
        for (gc::ui::DBEdit *e : findChildren<gc::ui::DBEdit *>())
            e->bind(&d.S_FRAIS, e->objectName());
        ui->CAT_ID->bind(&d.S_FRAIS, tbl::Frais::CatId);
        ui->REG_ID->setListSource(&d.data1().S_MODE_REG, tbl::ModeReg::RegId, tbl::ModeReg::Libelet);
        ui->REG_ID->bind(&d.S_FRAIS, tbl::Frais::RegId);
        DBGrid1->setDataSource(&d.S_FRAIS);
        addColumns(DBGrid1, {{tbl::Frais::FraisDate, "Date"},
                             {tbl::Frais::Libelle, nullptr},
                             {"MODE_REG", "Mode_Reg"},
                             {tbl::Frais::MontHt, nullptr},
                             {tbl::Frais::MontTva, "Mont_Tva"},
                             {tbl::Frais::MontTtc, nullptr},
                             {tbl::Frais::NCheque, nullptr}});
        DBGrid2->setDataSource(&d.S_SumFrais);
        DBGrid2->setColumns({tbl::Frais::MontHt, tbl::Frais::MontTva, QStringLiteral("Total")});
        DBGrid2->columnByField(tbl::Frais::MontHt)->setTitle(QStringLiteral("mont_ht"));
        DBGrid2->columnByField(tbl::Frais::MontTva)->setTitle(QStringLiteral("mont_tva"));
        // S_FRAIS belongs to the shared data and can outlive this form, so the handler checks that
        // the form still exists before calling it.
        QPointer<TFRAIS1> self = this;
        d.S_FRAIS.onStateChange = [self](gc::db::DataSource &) {
            if (self)
                self->stateChange();
        };
    }
    setEnterButton(OkBtn);
    setEscButton(AnnulBtn);
    gc::ui::setClickHandler(NouvBtn, [this] { NouvBtnClick(); });
    gc::ui::setClickHandler(ModifBtn, [this] { ModifBtnClick(); });
    gc::ui::setClickHandler(OkBtn, [this] { OkBtnClick(); });
    gc::ui::setClickHandler(AnnulBtn, [this] { AnnulBtnClick(); });
    gc::ui::setClickHandler(SupprBtn, [this] { SupprBtnClick(); });
    gc::ui::setClickHandler(ImprimerBtn, [this] { ImprimerBtnClick(); });
    gc::ui::setClickHandler(FermerBtn, [this] { close(); });
    connect(cmt, &QRadioButton::clicked, this, [this] { gc::hooks::guarded([&] { cmtClick(); }); });
    for (gc::ui::DatePicker *p : {DT1, DT2})
        connect(p, &QDateEdit::dateChanged, this, [this] { gc::hooks::guarded([&] { periodChange(); }); });
    connect(MoisBox, &QComboBox::activated, this, [this](int i) { gc::hooks::guarded([&] { monthChosen(i); }); });
    onClose = [this](gc::ui::Form &) { onClosing(); };
    // The handler reports only later changes, so the buttons are set once for the state found now.
    stateChange();
}

TFRAIS1::~TFRAIS1()
{
    if (gc::core::hasData21())
        Data21().S_FRAIS.onStateChange = nullptr;
}

void TFRAIS1::FormActivate()
{
    DBGrid1->applyFixedColor();
    DBGrid2->applyFixedColor();
    newRow_ = false;
}

// While FRAIS is in edit or insert only OkBtn and AnnulBtn stay enabled, so an entry is ended
// before another starts. Without the data module the screen counts as browsing.
void TFRAIS1::stateChange()
{
    const bool browse = !gc::core::hasData21() || !Data21().FRAIS.isEditing();
    for (QToolButton *b : {NouvBtn, ModifBtn, SupprBtn})
        b->setEnabled(browse);
    OkBtn->setEnabled(!browse);
    AnnulBtn->setEnabled(!browse);
    FermerBtn->setEnabled(browse);
    // Esc cancels an entry, else closes.
    setEscButton(browse ? FermerBtn : AnnulBtn);
}

void TFRAIS1::cmtClick()
{
    Dataset &f = Data21().FRAIS;
    f.setFiltered(false);
    f.setFilter(QString());
    // The totals take no open-ended period, so "all" is given as a range wide enough to cover the
    // expenses: 1 January 2000 to 1 January 2080.
    reopenTotals(QDate(2000, 1, 1), QDate(2080, 1, 1));
}

void TFRAIS1::periodChange()
{
    {
        QSignalBlocker quiet(cmt);
        // An auto-exclusive radio button that is checked can't be unchecked from code, so
        // exclusivity is lifted for the moment it takes to clear it.
        cmt->setAutoExclusive(false);
        cmt->setChecked(false);
        cmt->setAutoExclusive(true);
    }
    const QString from = DT1->date().toString(QStringLiteral("dd/MM/yyyy"));
    const QString to = DT2->date().toString(QStringLiteral("dd/MM/yyyy"));
    Dataset &f = Data21().FRAIS;
    // Both ends are included: 01/03/2024 to 31/03/2024 keeps the expenses of the first and of the
    // last day.
    f.setFilter(QStringLiteral("Frais_date>='%1' and Frais_date<='%2'").arg(from, to));
    f.setFiltered(true);
    reopenTotals(DT1->date(), DT2->date());
}

void TFRAIS1::monthChosen(int index)
{
    if (index < 0 || index > 11)
        return;
    // The list counts from 0 and monthPeriod from 1, so index 1, FEVRIER, asks for month 2 of the
    // fiscal year.
    const auto [first, last] = monthPeriod(fiscalYear(), index + 1);
    {
        // With signals on, each setDate would run periodChange, the first time with the new start
        // and the old end. Blocked, the period is applied once, below.
        QSignalBlocker q1(DT1), q2(DT2);
        DT1->setDate(first);
        DT2->setDate(last);
    }
    periodChange();
}

void TFRAIS1::NouvBtnClick()
{
    Dataset &f = Data21().FRAIS;
    if (!f.isEmpty())
        f.last();
    if (!f.insert())
        return;
    // The expense exists in the database from now on; "Annuler (Esc)" deletes it again.
    if (!f.post())
        return;
    f.edit();
    // Raised only once the row is stored. If the post is refused the flag is still down, and
    // AnnulBtnClick just cancels the insert without deleting another expense.
    newRow_ = true;
}

void TFRAIS1::ModifBtnClick()
{
    Data21().FRAIS.edit();
    newRow_ = false;
}

void TFRAIS1::OkBtnClick()
{
    Dataset &f = Data21().FRAIS;
    // A refused post leaves the row in edit and newRow_ as it was, so the user can correct it or
    // still cancel a new expense completely.
    if (f.isEditing() && !f.post())
        return;
    newRow_ = false;
    // The totals are queries of their own and don't see the posted row until cmtClick reopens
    // them.
    if (cmt->isChecked())
        cmtClick();
}

void TFRAIS1::AnnulBtnClick()
{
    Dataset &f = Data21().FRAIS;
    // Cancelling only undoes what was typed since the early post of NouvBtnClick, so a new row
    // needs the delete as well. An existing expense opened by ModifBtnClick keeps its stored
    // values.
    f.cancel();
    if (newRow_ && !f.isEmpty())
        f.deleteRecord();
    newRow_ = false;
}

void TFRAIS1::SupprBtnClick()
{
    Dataset &f = Data21().FRAIS;
    if (f.isEmpty())
        return;
    if (!gc::hooks::askDestructive(QStringLiteral("Voulez vous vraiment Supprimer cet enregistrement ? ")))
        return;
    f.deleteRecord();
    if (cmt->isChecked())
        cmtClick();
}

void TFRAIS1::ImprimerBtnClick()
{
    // The statement lists FRAIS as filtered, under the period listed: the screen's own, or
    // under "TOUT" the dates of the expenses from first to last.
    if (!gc::core::hasData1())
        return;
    gc::reports::TEfrais1 form(gc::core::Data1(), Data21());
    const auto [from, to] =
        cmt->isChecked() ? gc::reports::listedPeriod(Data21().FRAIS, tbl::Frais::FraisDate, DT1->date(), DT2->date())
                         : std::pair {DT1->date(), DT2->date()};
    form.setLabel(form.QuickRep1, QStringLiteral("dt1"), gc::reports::dateText(from));
    form.setLabel(form.QuickRep1, QStringLiteral("dt2"), gc::reports::dateText(to));
    gc::reports::showReport(form.QuickRep1);
}

void TFRAIS1::onClosing()
{
    gc::core::TData21 &d = Data21();
    if (d.FRAIS.isEditing())
        d.FRAIS.cancel();
    // Detached before FRAIS closes, so the closing no longer drives the buttons of a form that is
    // going away.
    d.S_FRAIS.onStateChange = nullptr;
    d.FRAIS.close();
}

void TFRAIS1::run(QWidget *parent, const std::function<void(TFRAIS1 &)> &show)
{
    if (!gc::core::hasData21())
        return;
    gc::core::TData21 &d = Data21();
    TFRAIS1 screen(parent);
    {
        // Setting the dates aloud would run periodChange, which filters FRAIS and unchecks cmt,
        // before the dataset is known to be open.
        QSignalBlocker q1(screen.DT1), q2(screen.DT2);
        screen.DT1->setDate(QDate(fiscalYear(), 1, 1));
        screen.DT2->setDate(QDate::currentDate());
    }
    if (!d.FRAIS.active())
        d.openCreating(d.FRAIS, d.IBCQuery5);
    screen.cmt->setChecked(true);
    // setChecked does not emit clicked, so the "all dates" listing has to be applied by hand.
    screen.cmtClick();
    if (show)
        show(screen);
    else
        screen.showModal();
}

} // namespace gc::masterdata
