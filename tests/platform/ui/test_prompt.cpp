#include "platform/db/errors.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/theme.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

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

// The destructive questions, as the program's message boxes show them: Enter and Esc, typed on
// the box once it is shown, both answer "Non" / "Annuler".
TEST(Prompts, EnterAndEscAnswerNoToEveryDestructiveQuestion)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name};
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    struct Case {
        const char *name;
        bool (*ask)(const QString &);
        Answer no;
    };
    const Case cases[] = {{"askOverwrite", &askOverwrite, Answer::No},
                          {"askDestructive", &askDestructive, Answer::Cancel}};
    for (const Case &c : cases) {
        // The prompt the question makes.
        ScriptedPrompts script;
        script.answer(c.no);
        EXPECT_FALSE(c.ask(QStringLiteral("Suprimer le Bon n° 12 ?")));
        ASSERT_EQ(script.asked().size(), 1u);
        const Prompt prompt = script.asked().front();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QMessageBox box;
            MessageBoxPrompts::prepare(box, prompt);
            bool typed = false;
            QTimer::singleShot(0, &box, [&] {
                typed = true;
                QTest::keyClick(&box, key);
            });
            box.exec();
            EXPECT_TRUE(typed) << c.name;
            EXPECT_EQ(MessageBoxPrompts::answerOf(box, prompt), c.no) << c.name << " key " << int(key);
        }
    }
}

namespace {

// The text an argument of a question names: its literals, and the definitions of the constants
// and text functions it calls (kDeleteQuestion, deleteFolderQuestion(...)).
QString questionText(const QString &argument, const QMap<QString, QString> &sources)
{
    QString text = argument;
    static const QRegularExpression names(QStringLiteral("\\b(k[A-Z]\\w*|\\w*[Qq]uestions?)\\b"));
    for (auto m = names.globalMatch(argument); m.hasNext();) {
        const QString name = m.next().captured(1);
        const QRegularExpression definition(QStringLiteral("\\b%1\\b\\s*(\\[\\s*\\])?\\s*=|QString\\s+%1\\s*\\(")
                                                .arg(QRegularExpression::escape(name)));
        for (const QString &source : sources) {
            const QRegularExpressionMatch d = definition.match(source);
            // Up to the end of its statement: the constant's value, or the function's return.
            if (d.hasMatch())
                text += QLatin1Char(' ')
                        + source.mid(d.capturedEnd(),
                                     source.indexOf(QLatin1String(";\n"), d.capturedEnd()) - d.capturedEnd());
        }
    }
    return text;
}

} // namespace

namespace {

// The program's sources by path from the source root.
QMap<QString, QString> programSources()
{
    const QDir root(QStringLiteral(GC_SOURCE_DIR));
    QMap<QString, QString> sources;
    for (const char *top :
         {"admin", "app", "core", "documents", "mainwindow", "masterdata", "platform", "printing", "reports"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(top)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                sources.insert(root.relativeFilePath(f.fileName()), QString::fromUtf8(f.readAll()));
        }
    }
    return sources;
}

// One question the program can ask: where, through which function, and its argument.
struct QuestionCall {
    QString file;
    QString function; // askYesNo, askOkCancel, askOverwrite, askDestructive
    QString argument;
};

// Every call of a question function in the sources (the prompt service itself aside).
std::vector<QuestionCall> questionCalls(const QMap<QString, QString> &sources)
{
    static const QRegularExpression call(
        QStringLiteral("\\b(askYesNo|askOkCancel|askOverwrite|askDestructive)\\s*\\("));
    std::vector<QuestionCall> calls;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        if (it.key().startsWith(QLatin1String("platform/hooks/prompt")))
            continue;
        const QString &source = it.value();
        for (auto m = call.globalMatch(source); m.hasNext();) {
            const QRegularExpressionMatch c = m.next();
            // A declaration, not a call.
            if (source.lastIndexOf(QLatin1String("bool "), c.capturedStart()) == c.capturedStart() - 5)
                continue;
            // The argument, up to its closing parenthesis.
            int depth = 1;
            qsizetype end = c.capturedEnd();
            for (; end < source.size() && depth > 0; ++end) {
                if (source[end] == QLatin1Char('('))
                    ++depth;
                else if (source[end] == QLatin1Char(')'))
                    --depth;
            }
            calls.push_back({it.key(), c.captured(1), source.mid(c.capturedEnd(), end - c.capturedEnd() - 1)});
        }
    }
    return calls;
}

} // namespace

// Every question of the program that deletes or empties is asked as a destructive question, so
// that Enter and Esc answer No: the questions are found in the sources, their texts resolved.
TEST(Prompts, EveryQuestionThatDeletesOrEmptiesIsAskedAsDestructive)
{
    const QMap<QString, QString> sources = programSources();
    ASSERT_GT(sources.size(), 300);
    // A question whose text (one of its literals) starts by deleting, emptying or overwriting.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression destroys(
        QStringLiteral("^\\s*(?:(?:etes vous sûr de vouloir|voulez[- ]vous vraiment)\\s+)?(?:le\\s+)?"
                       "(sup+rim|vider|écraser|ecraser)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto destructiveText = [](const QString &text) {
        for (auto l = literal.globalMatch(text); l.hasNext();)
            if (destroys.match(l.next().captured(1)).hasMatch())
                return true;
        return false;
    };
    QStringList offenders;
    int destructive = 0;
    for (const QuestionCall &c : questionCalls(sources)) {
        if (!destructiveText(questionText(c.argument, sources)))
            continue;
        ++destructive;
        if (c.function == QLatin1String("askYesNo") || c.function == QLatin1String("askOkCancel"))
            offenders << QStringLiteral("%1: %2").arg(c.file, c.argument.simplified().left(80));
    }
    EXPECT_GE(destructive, 15);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

// Every question the program can ask, whatever its words: one whose Oui / OK writes stored data
// (deletes, replaces, renumbers, reprices, converts, restores, undoes, validates, creates a
// document) is asked with Non / Annuler as the answer to Enter. Only the questions below are
// asked with Oui as the default, each for the reason given; a new question is one or the other.
TEST(Prompts, EveryQuestionWhoseYesWritesDataDefaultsToNo)
{
    struct WritesNothing {
        const char *file;
        const char *text; // a part of the question's argument or resolved text
        const char *why;
    };
    const WritesNothing writesNothing[] = {
        {"mainwindow/gcmain.cpp", "quitter l'application",
         "Oui closes the program: each open screen settles its own document"},
        {"core/login.cpp", "kDefaultSecurityPasswordQuestion",
         "Oui opens the new password's dialog: nothing is written before it is typed twice"},
    };
    const QMap<QString, QString> sources = programSources();
    ASSERT_GT(sources.size(), 300);
    const std::vector<QuestionCall> calls = questionCalls(sources);
    QStringList offenders;
    std::vector<int> used(std::size(writesNothing), 0);
    int defaultNo = 0;
    for (const QuestionCall &c : calls) {
        if (c.function == QLatin1String("askOverwrite") || c.function == QLatin1String("askDestructive")) {
            ++defaultNo;
            continue;
        }
        const QString text = questionText(c.argument, sources);
        bool known = false;
        for (std::size_t i = 0; i < std::size(writesNothing); ++i)
            if (c.file == QLatin1String(writesNothing[i].file)
                && text.contains(QString::fromUtf8(writesNothing[i].text))) {
                known = true;
                ++used[i];
            }
        if (!known)
            offenders << QStringLiteral("%1: %2(%3)").arg(c.file, c.function, c.argument.simplified().left(90));
    }
    // The questions named in the issue are among those found, each asked with No as default.
    for (const char *named : {"Renuméroter tous les bons", "Article déja Facturé", "CONVERTIR TOUT LES NOMS",
                              "réécrire les documents et les règlements", "Toutes les modifications seront perdues",
                              "appliquer le Prix", "dupliquer ce bon", "Quantité En Stock Insufisante"}) {
        int found = 0;
        for (const QuestionCall &c : calls)
            if (questionText(c.argument, sources).contains(QString::fromUtf8(named))) {
                ++found;
                EXPECT_TRUE(c.function == QLatin1String("askOverwrite")
                            || c.function == QLatin1String("askDestructive"))
                    << named << " in " << c.file.toStdString();
            }
        EXPECT_GT(found, 0) << named;
    }
    EXPECT_GE(defaultNo, 40);
    EXPECT_TRUE(offenders.isEmpty()) << "asked with Oui as default, while Oui may write:\n"
                                     << offenders.join(QLatin1Char('\n')).toStdString();
    for (std::size_t i = 0; i < std::size(writesNothing); ++i)
        EXPECT_EQ(used[i], 1) << "no longer asked, or asked twice: " << writesNothing[i].file << " "
                              << writesNothing[i].text;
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
