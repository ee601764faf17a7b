// Hostile input in the date boxes of the report period dialogs: whatever is typed, "Aperçu"
// gives a valid period or keeps the dialog open with a message of its own.

#include "platform/ui/widgets.h"
#include "reports/base/trpt1.h"
#include "tests/e2e/hostile/hostile.h"
#include "tests/platform/ui/widgettest.h"

#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

using gc::hostile::inputs;
using gc::hostile::Target;
using gc::hostile::tryAll;

namespace {

// Reopens a period dialog for each text, types it into one date box and presses the preview
// button; a dialog that closes must hold two valid dates in order. dateBox builds these actions
// for either dialog type. The dialogs' surroundings come from the global periodHost, which SetUp
// fills with fixed answers and TearDown empties.
class HostilePeriods : public ::testing::Test {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp();
        gc::reports::periodHost().fiscalYear = [] { return 2025; };
        gc::reports::periodHost().allowNegativeStock = [] { return 0; };
        gc::reports::periodHost().userType = [this] { return userType; };
        gc::reports::periodHost().today = [] { return QDate(2025, 4, 15); };
    }
    // The userType function holds a pointer to this fixture, which gtest destroys after the test,
    // so it must not stay in the global host.
    void TearDown() override { gc::reports::periodHost() = {}; }

    // Types into the date box's text, then "Aperçu"; the dialog is closed either way.
    template <class D> Target dateBox(const QString &name, D &dlg, gc::ui::DatePicker *D::*box)
    {
        return {name, [&dlg, box, name](const QString &t) {
                    // Queued before showModal, which blocks until the dialog closes.
                    QTimer::singleShot(0, &dlg, [&] {
                        QLineEdit *edit = static_cast<QWidget *>(dlg.*box)->findChild<QLineEdit *>();
                        ASSERT_NE(edit, nullptr);
                        if (edit->isVisible()) {
                            gc::hostile::typeInto(edit, t, false);
                            // Tab takes the focus out of the box as a user would; click() on a
                            // button does not move the focus by itself.
                            QTest::keyClick(edit, Qt::Key_Tab);
                        }
                        dlg.BitBtn1->click();
                        const bool accepted = !dlg.isVisible();
                        if (accepted) {
                            EXPECT_TRUE(dlg.dt1->date().isValid()) << name.toStdString();
                            EXPECT_TRUE(dlg.dt2->date().isValid()) << name.toStdString();
                            // Equal dates pass: 15 April to 15 April is a period of one day, while
                            // 16 April to 15 April fails.
                            EXPECT_LE(dlg.dt1->date(), dlg.dt2->date()) << name.toStdString();
                        } else {
                            // Closes a dialog that refused the text, so that showModal returns.
                            dlg.BitBtn2->click();
                        }
                    });
                    dlg.showModal();
                }};
    }
    gc::core::UserType userType = gc::core::UserType::Administrator;
};

TEST_F(HostilePeriods, DateBoxesOfThePeriodDialogs)
{
    gc::reports::Trpt1 period;
    gc::reports::TRp21 simple;
    std::vector<Target> targets = {
        dateBox(QStringLiteral("rpt1.dt1"), period, &gc::reports::Trpt1::dt1),
        dateBox(QStringLiteral("rpt1.dt2"), period, &gc::reports::Trpt1::dt2),
        dateBox(QStringLiteral("Rp21.dt1"), simple, &gc::reports::TRp21::dt1),
        dateBox(QStringLiteral("Rp21.dt2"), simple, &gc::reports::TRp21::dt2),
    };
    tryAll(targets, inputs(), [] { return QStringList(); });
    // The host reads this member at each call, so the change reaches the existing dialog without
    // filling the host again.
    userType = gc::core::UserType::Sales; // a user reports on one day
    tryAll({dateBox(QStringLiteral("rpt1.dt1 (user)"), period, &gc::reports::Trpt1::dt1)}, inputs(),
           [] { return QStringList(); });
}

} // namespace
