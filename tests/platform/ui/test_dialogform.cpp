// The base of the small modal dialogs: Ok posts the bound row, Cancel drops its changes, a
// refused post keeps the dialog open, controls are found by name.

#include "platform/db/errors.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/dialogform.h"
#include "widgettest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace gc;
using namespace gc::hooks;
using namespace gc::ui;
using gc::uitest::MemoryTable;

namespace {

// A small dialog with one button for each way of closing: Ok, Cancel and a direct result. The
// buttons exist before the constructor body runs, so it can lay them out and give them their
// roles.
struct SampleDialog : DialogForm {
    QPushButton *ok = new QPushButton(QStringLiteral("Ok (Entree)"), this);
    QPushButton *cancel = new QPushButton(QStringLiteral("Annuler (Esc)"), this);
    QPushButton *direct = new QPushButton(QStringLiteral("Imprimer"), this);
    int activations = 0;
    SampleDialog()
    {
        setObjectName(QStringLiteral("Sample1"));
        auto *l = new QVBoxLayout(this);
        auto *edit = new QLineEdit(this);
        // The object name is the key that component() searches by.
        edit->setObjectName(QStringLiteral("Edit1"));
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel),
                           static_cast<QWidget *>(direct)})
            l->addWidget(w);
        setOkButton(ok);
        setCancelButton(cancel);
        // This button closes with its own result and has no part in posting or cancelling.
        setButtonResult(direct, ModalResult::PrintDirect);
    }
    void FormActivate() override { ++activations; }
};

class Dialogs : public gc::uitest::QtTest {
protected:
    // Googletest builds a new fixture for each test, so both start with the row 1, "A" in Browse.
    MemoryTable table {"T", {{"ID", db::ValueType::Integer}, {"NAME", db::ValueType::String}}, {{1, "A"}}};
    db::Field &name() { return table.field("NAME"); }
};

TEST_F(Dialogs, OkPostsCancelDropsAndOtherResultsClose)
{
    SampleDialog d;
    d.setBoundSource(&table.source);
    table.dataset.edit();
    name().setAsString(QStringLiteral("B"));
    // The dialog was never shown; the click alone must post the row and set the result.
    d.ok->click();
    EXPECT_EQ(d.modalResult(), ModalResult::Ok);
    EXPECT_EQ(table.dataset.state(), db::DatasetState::Browse);
    EXPECT_EQ(name().asString(), QStringLiteral("B"));

    table.dataset.edit();
    name().setAsString(QStringLiteral("C"));
    d.cancel->click();
    EXPECT_EQ(d.modalResult(), ModalResult::Cancel);
    EXPECT_EQ(name().asString(), QStringLiteral("B"));

    d.direct->click();
    EXPECT_EQ(d.modalResult(), ModalResult::PrintDirect);
    EXPECT_EQ(d.component<QLineEdit>(QStringLiteral("Edit1"))->objectName(), QStringLiteral("Edit1"));
    // An unknown name throws instead of giving back a null pointer.
    EXPECT_THROW(d.component(QStringLiteral("Nothing")), db::UsageError);
}

TEST_F(Dialogs, RefusedPostKeepsTheDialogOpenAndTheRowInEdit)
{
    SampleDialog d;
    d.setBoundSource(&table.source);
    gc::uitest::showActive(d);
    EXPECT_GE(d.activations, 1);
    // Plays a server that refuses the row: the throw stops the post, and its text must reach the
    // user as the one prompt.
    table.dataset.beforePost = [](db::Dataset &) { throw db::DatabaseError(QStringLiteral("refus du serveur")); };
    table.dataset.edit();
    name().setAsString(QStringLiteral("X"));
    ScriptedPrompts prompts;
    // Sent to the dialog itself, so Return has to act as the Ok button.
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(table.dataset.state(), db::DatasetState::Edit);
    EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("refus du serveur")});
    // The refusing handler is still in place, so closing here shows that Escape drops the change
    // without trying to post it.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(name().asString(), QStringLiteral("A"));
}

} // namespace
