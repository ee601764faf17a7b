/*
 * Runs the year closing as a fixed sequence in which each stage can stop the next. Other
 * workstations, the date and the folder's contents are checked first, then the archive is offered,
 * the security password asked, and closeYear run on a freshly reopened connection. The folder is
 * opened again afterwards whether or not the closing succeeded. Tests can replace the archive and
 * password dialogs through the two public function members.
 */
#include "admin/tclot1.h"

#include "admin/tsave1.h"
#include "core/company.h"
#include "core/data.h"
#include "core/passwords.h"
#include "core/screens/passe.h"
#include "core/session/fiscalyear.h"
#include "core/session/loginstate.h"
#include "core/yearend/closing.h"
#include "mainwindow/gcmain.h"
#include "platform/db/statement.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/os/clock.h"
#include "platform/ui/theme.h"

#include "ui_tclot1.h"

#include <QApplication>

namespace gc::admin {

namespace {
// Upper end of the progress bar, which step() raises by one at a time. QProgressBar ignores a
// value above its maximum, so this has to follow the number of times closeYear calls back.
constexpr int kSteps = 6;
}

TCLOT1::TCLOT1(QWidget *parent) : gc::ui::Form(parent), ui(new Ui::TCLOT1)
{
    ui->setupUi(this);
    gc::ui::centerOnScreen(this);
    ui->ProgressBar1->setRange(0, kSteps);
    setEnterButton(ui->BitBtn1);
    setButtonResult(ui->BitBtn2, gc::ui::ModalResult::Cancel);
    setEscButton(ui->BitBtn2);
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { gc::hooks::guarded([this] { BitBtn1Click(); }); });
    onActivate = [this](gc::ui::Form &) { FormActivate(); };
    // The opening rows are dated on the first day of the year the closing opens.
    const int year = int(gc::core::Company(gc::core::Data1()).fiscalYear());
    // A folder without a usable fiscal year gets today's date instead of a computed one.
    ui->ClotDate->setDate(year > 0 ? gc::core::proposedClosingDate(year) : gc::os::today());
}

TCLOT1::~TCLOT1() { delete ui; }

QDateEdit *TCLOT1::ClotDate() const { return ui->ClotDate; }
QProgressBar *TCLOT1::ProgressBar1() const { return ui->ProgressBar1; }
QPushButton *TCLOT1::BitBtn1() const { return ui->BitBtn1; }
QPushButton *TCLOT1::BitBtn2() const { return ui->BitBtn2; }

void TCLOT1::FormActivate()
{
    gc::ui::applyTheme(this);
    gc::core::loginState().decodeToday();
}

void TCLOT1::step()
{
    ui->ProgressBar1->setValue(ui->ProgressBar1->value() + 1);
    // The closing blocks the event loop, so pending events are run here to let the bar repaint.
    // User input is held back, or a second click on OK could start another closing inside this
    // one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TCLOT1::BitBtn1Click()
{
    auto &d = gc::core::Data1();
    auto *m = gc::mainwindow::GcMain1();
    const QDate closingDate = ui->ClotDate->date();
    // Also used when the archive failed or the password was refused: the Ok result means the
    // dialog is finished, not that the year was closed.
    const auto finish = [&] {
        if (d.TIERS.active())
            d.TIERS.refresh();
        setModalResult(gc::ui::ModalResult::Ok);
    };

    // What stops the closing is said before anything is written.
    if (gc::core::otherWorkstations(d.FBConnection1) > 0) {
        gc::hooks::showError(QString::fromUtf8(gc::core::kClosingInUseText));
        return;
    }
    if (const QString problem = gc::core::closingDateProblem(closingDate, gc::core::folderFiscalYear(d.FBConnection1));
        !problem.isEmpty()) {
        gc::hooks::showError(problem);
        ui->ClotDate->setFocus();
        return;
    }
    const QStringList obstacles = gc::core::closingObstacles(d.FBConnection1, closingDate);
    if (!obstacles.isEmpty()) {
        gc::hooks::showError(QStringLiteral("La clôture est refusée, le dossier contient :\r- %1")
                                 .arg(obstacles.join(QStringLiteral("\r- "))));
        return;
    }

    // 1. The archive of the year; it may be declined, but one that fails stops the closing.
    {
        Tsave1 archive(this);
        if (showArchiveDialog)
            showArchiveDialog(archive);
        else
            archive.showModal();
        // Tsave1 has already shown its error. Cancelling it or keeping an existing archive gives
        // another outcome, and the closing goes on.
        if (archive.outcome() == Tsave1::Outcome::Failed) {
            finish();
            return;
        }
    }

    // 2. The security password.
    const std::optional<QString> typed = passwordDialog ? passwordDialog() : gc::core::askPassword(this);
    if (!typed) {
        finish();
        return;
    }
    if (!gc::core::companyPasswordMatches(d, QStringLiteral("PASSE"), *typed)) {
        ui->ProgressBar1->setValue(0);
        gc::hooks::showError(QStringLiteral("Mot de passe Incorrecte"));
        finish();
        return;
    }

    // 3-12. The closing, with the folder's datasets let go while it runs.
    gc::db::Connection &c = d.FBConnection1;
    // Set only after closeYear returns. After an error the code still reaches the reopening below,
    // but the success notice is skipped.
    bool done = false;
    c.close();
    try {
        c.connect();
        gc::core::closeYear(c, closingDate, int(gc::core::loginState().CurrentUserId), [this] { step(); });
        done = true;
    } catch (const gc::core::ClosingError &e) {
        gc::hooks::showError(e.message());
    } catch (const std::exception &e) {
        gc::hooks::showError(QString::fromLocal8Bit(e.what()));
    }

    // 13. The folder opened again, whatever happened.
    gc::hooks::guarded([&] {
        // Covers the case where connect() itself failed above and the connection is still closed.
        c.ensureConnected();
        if (m)
            m->DossierdeTravails1Click();
        else
            d.TableOpen();
    });
    ui->ProgressBar1->setValue(0);
    if (done) {
        int year = 0;
        // Read from the folder after the closing, so the notice gives the year as it is now
        // stored.
        gc::hooks::guarded([&] { year = gc::core::Company::stored(c).fiscalYear(); });
        gc::hooks::showNotice(gc::core::closingDoneText(year));
    }
    finish();
}

} // namespace gc::admin
