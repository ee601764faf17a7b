#include "platform/db/errors.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>
#include <memory>

using namespace gc::hooks;
using namespace gc::ui;

TEST(Prompts, ScriptedAnswersAreTakenInOrderAndRecorded)
{
    ScriptedPrompts script;
    script.answer(Answer::Yes).answer(Answer::Cancel);
    EXPECT_TRUE(askYesNo(QStringLiteral("Quantité En Stock Insufisante\rVoulez vous ?")));
    EXPECT_FALSE(askOkCancel(QStringLiteral("Supprimer ?")));
    showError(QStringLiteral("Mot de passe Incorrecte"));
    ASSERT_EQ(script.asked().size(), 3u);
    EXPECT_EQ(script.asked()[2].kind, PromptKind::Error);
    EXPECT_EQ(script.texts()[0], QStringLiteral("Quantité En Stock Insufisante\rVoulez vous ?"));
    EXPECT_EQ(script.pending(), 0);
}

TEST(Prompts, UnansweredQuestionFailsInsteadOfBlocking)
{
    ScriptedPrompts script;
    EXPECT_THROW(askYesNo(QStringLiteral("?")), std::logic_error);
}

TEST(Prompts, ScriptIsRemovedWithItsScope)
{
    PromptService *before = &prompts();
    {
        ScriptedPrompts script;
        EXPECT_EQ(&prompts(), &script);
    }
    EXPECT_EQ(&prompts(), before);
}

TEST(Prompts, UntilTheProgramInstallsItsBoxesTheLogAnswersSafely)
{
    PromptService *installed = setPromptService(nullptr);
    EXPECT_NE(&prompts(), static_cast<PromptService *>(&messageBoxes()));
    EXPECT_FALSE(askYesNo(QStringLiteral("?")));
    EXPECT_FALSE(askOkCancel(QStringLiteral("?")));
    installWidgetServices();
    EXPECT_EQ(&prompts(), static_cast<PromptService *>(&messageBoxes()));
    setPromptService(installed);
}

TEST(Prompts, WithoutScreenQuestionsTakeTheSafeAnswer)
{
    // No application object: nothing may be shown and nothing may block.
    MessageBoxPrompts boxes;
    EXPECT_EQ(boxes.ask({PromptKind::YesNo, QStringLiteral("?"), {}}), Answer::No);
    EXPECT_EQ(boxes.ask({PromptKind::OkCancel, QStringLiteral("?"), {}}), Answer::Cancel);
    EXPECT_EQ(boxes.ask({PromptKind::Error, QStringLiteral("x"), {}}), Answer::Ok);
}

// Enter presses the default button: "Non" for a question that would replace what exists.
TEST(Prompts, EnterAnswersNoToAnOverwriteQuestion)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name};
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    struct Case {
        Prompt prompt;
        const char *defaultButton;
    };
    const Case cases[] = {
        {{PromptKind::YesNo, QStringLiteral("?"), {}}, "Oui"},
        {{PromptKind::YesNo, QStringLiteral("Fichier déja existant"), {}, true}, "Non"},
        {{PromptKind::OkCancel, QStringLiteral("?"), {}}, "OK"},
        {{PromptKind::OkCancel, QStringLiteral("Supprimer ?"), {}, true}, "Annuler"},
        {{PromptKind::Error, QStringLiteral("x"), {}}, "OK"},
    };
    for (const Case &c : cases) {
        QMessageBox box;
        MessageBoxPrompts::prepare(box, c.prompt);
        ASSERT_NE(box.defaultButton(), nullptr) << c.defaultButton;
        EXPECT_EQ(box.defaultButton()->text(), QString::fromLatin1(c.defaultButton));
        box.defaultButton()->click();
        const Answer expected = QLatin1String(c.defaultButton) == QLatin1String("Oui")   ? Answer::Yes
                                : QLatin1String(c.defaultButton) == QLatin1String("Non") ? Answer::No
                                : QLatin1String(c.defaultButton) == QLatin1String("OK")  ? Answer::Ok
                                                                                         : Answer::Cancel;
        EXPECT_EQ(MessageBoxPrompts::answerOf(box, c.prompt), expected) << c.defaultButton;
    }
}

TEST(ErrorHandler, ShowsErrorsAndSwallowsSilentAbort)
{
    ScriptedPrompts script;
    EXPECT_FALSE(guarded([] { throw gc::db::DatabaseError(QStringLiteral("violation of PRIMARY KEY"), -803); }));
    EXPECT_FALSE(guarded([] { throw gc::db::Abort(); }));
    EXPECT_FALSE(guarded([] { throw std::runtime_error("boom"); }));
    EXPECT_FALSE(guarded([] {
        throw gc::db::DatabaseError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation"),
                                    -802, 335544321);
    }));
    EXPECT_TRUE(guarded([] {}));
    EXPECT_EQ(script.texts(),
              QStringList({QStringLiteral("violation of PRIMARY KEY"), QStringLiteral("boom"),
                           QStringLiteral("Valeur trop grande ou trop longue : l'opération est refusée.")}));
}

TEST(Theme, BgrIntegersAndTextRoundTrip)
{
    struct Case {
        qint64 bgr;
        QColor rgb;
    };
    const Case cases[] = {{15134190, QColor(238, 237, 230)},
                          {14936034, QColor(226, 231, 227)},
                          {13427174, QColor(230, 225, 204)},
                          {0, QColor(0, 0, 0)}};
    for (const Case &c : cases) {
        EXPECT_EQ(colorFromBgr(c.bgr), c.rgb) << c.bgr;
        EXPECT_EQ(bgrFromColor(c.rgb), c.bgr);
        EXPECT_EQ(parseThemeColor(themeColorText(c.rgb)), c.rgb);
    }
    EXPECT_EQ(parseThemeColor(QStringLiteral("silver")), QColor(192, 192, 192));
    EXPECT_FALSE(parseThemeColor(QStringLiteral("pas une couleur")).has_value());
    EXPECT_FALSE(parseThemeColor(QStringLiteral("-5")).has_value());
}
