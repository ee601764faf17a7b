// Past years: the archive of a year written through the engine and kept unless the user agrees
// to replace it, a past year opened and left, years that are not four digits refused; the
// opening stock carried over from a past year; the stock emptied for an inventory.

#include "adminfixture.h"

#include "admin/stockcommands.h"
#include "admin/tarchives1.h"
#include "admin/tinv_maj1.h"
#include "admin/tsave1.h"
#include "core/database/backup.h"
#include "core/database/restore.h"
#include "core/rules/stockmaintenance.h"
#include "core/screens/passe.h"
#include "core/session/loginstate.h"
#include "platform/ui/theme.h"
#include "tests/support/fbserver.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

namespace gc::admintest {
namespace {

using gc::hooks::Answer;
using gc::hooks::ScriptedPrompts;

// Drives the archive dialogs on the signed-in folder of AdminFolder. The helpers make a new dialog
// for each call, press its button directly and return the texts it showed, so a test can compare a
// whole exchange at once; an empty list means that nothing was said or asked.
class PastYears : public AdminFolder {
protected:
    // Where folder 1's archive of a year is expected, built from the installation's root and not
    // from the login state, so it stays a local path even when a test points the database root at
    // a server.
    QString archivePath(const QString &year) const
    {
        return QDir(root()).filePath(year + QStringLiteral("/GC01/GESTION.FDB"));
    }
    QString countIn(const QString &database, const QString &sql)
    {
        // A connection of its own, so the count comes from the file named and not from the folder
        // the program has open. It is closed before returning, so the archive isn't held open when
        // a later step replaces it.
        gc::db::Connection c;
        gc::test::openDatabase(c, database);
        const QString v = gc::test::queryText(c, sql);
        c.close();
        return v;
    }
    // The archive dialog for `year`, OK pressed; what it said.
    QStringList archive(const QString &year, std::initializer_list<Answer> answers = {},
                        gc::admin::Tsave1::Outcome *outcome = nullptr)
    {
        // The answers are queued before the button is pressed, because the questions are asked
        // inside BitBtn1Click.
        ScriptedPrompts prompts;
        for (Answer a : answers)
            prompts.answer(a);
        gc::admin::Tsave1 dialog(main.get());
        dialog.Archi()->setText(year);
        dialog.BitBtn1Click();
        if (outcome)
            *outcome = dialog.outcome();
        // Every question that would replace the archive has "Non" for Enter.
        for (const gc::hooks::Prompt &p : prompts.asked())
            if (p.kind == gc::hooks::PromptKind::YesNo)
                EXPECT_TRUE(p.defaultNo) << p.text.toStdString();
        return prompts.texts();
    }
    QStringList openYear(const QString &year)
    {
        ScriptedPrompts prompts;
        gc::admin::TArchives1 screen(main.get());
        screen.Archi()->setText(year);
        screen.ToolButton1Click();
        return prompts.texts();
    }
};

TEST_F(PastYears, ArchiveIsWrittenOnceAndReplacedOnlyWhenTheUserAgrees)
{
    // The dialog proposes the folder's fiscal year before anything is typed.
    gc::admin::Tsave1 proposed(main.get());
    EXPECT_EQ(proposed.Archi()->text(), q(QStringLiteral("SELECT ANNEE FROM SOCIETE")));

    addArticle(QStringLiteral("PREMIER"), QStringLiteral("1"));
    gc::admin::Tsave1::Outcome outcome {};
    EXPECT_TRUE(archive(QStringLiteral("2025"), {}, &outcome).isEmpty());
    EXPECT_EQ(outcome, gc::admin::Tsave1::Outcome::Written);
    // The live count at the time of the first archive, kept as the mark against which the later
    // archives are measured.
    const QString first = q(QStringLiteral("SELECT COUNT(*) FROM ARTICLES"));
    ASSERT_EQ(countIn(archivePath(QStringLiteral("2025")), QStringLiteral("SELECT COUNT(*) FROM ARTICLES")), first);

    // Puts the live folder one article ahead of the archive, so the archive's count tells what
    // happened to it: still `first` after "Non", `first` + 1 after "Oui".
    addArticle(QStringLiteral("SECOND"), QStringLiteral("1"));
    const QString overwrite = QStringLiteral("Fichier déja existant\rEtes vous sûr de vouloir le ecraser ???");
    EXPECT_EQ(archive(QStringLiteral("2025"), {Answer::No}, &outcome), QStringList {overwrite});
    EXPECT_EQ(outcome, gc::admin::Tsave1::Outcome::Kept);
    EXPECT_EQ(countIn(archivePath(QStringLiteral("2025")), QStringLiteral("SELECT COUNT(*) FROM ARTICLES")), first);

    EXPECT_EQ(archive(QStringLiteral("2025"), {Answer::Yes}, &outcome), QStringList {overwrite});
    EXPECT_EQ(outcome, gc::admin::Tsave1::Outcome::Written);
    EXPECT_EQ(countIn(archivePath(QStringLiteral("2025")), QStringLiteral("SELECT COUNT(*) FROM ARTICLES")),
              QString::number(first.toInt() + 1));
    // Replacing must leave no working file or earlier copy beside the archive.
    EXPECT_EQ(QDir(QFileInfo(archivePath(QStringLiteral("2025"))).absolutePath()).entryList(QDir::Files),
              QStringList {QStringLiteral("GESTION.FDB")});
}

// This computer's name when it leads to the loopback address (a server of the test's own listens
// there only), empty otherwise: the data seen from a workstation, as on another computer.
QString loopbackName()
{
    // Zeroed and passed one byte short, so the name ends with a null even if gethostname cuts it.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    addrinfo hints {};
    // IPv4 alone is asked for, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return {};
    const auto *a = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    const bool loopback = ntohl(a->sin_addr.s_addr) == INADDR_LOOPBACK;
    ::freeaddrinfo(found);
    return loopback ? QString::fromLocal8Bit(name) : QString();
}

// The closing made on a workstation: the archive is written by the server beside the data,
// where the past year is opened from, and nothing in the workstation's own program folder; the
// server makes no folder: a year's folder missing there is said and nothing is written.
TEST_F(PastYears, AWorkstationsArchiveGoesBesideTheData)
{
    const QString host = loopbackName();
    if (host.isEmpty())
        GTEST_SKIP() << "this computer's name does not lead to the loopback address";
    std::unique_ptr<gc::test::FirebirdServer> server;
    try {
        server = std::make_unique<gc::test::FirebirdServer>(0);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    // Counted first, since q() runs on the connection that the next line closes.
    const QString articles = q(QStringLiteral("SELECT COUNT(*) FROM ARTICLES"));
    folder().close();
    gc::test::TempDir workstation;
    // The program folder becomes an empty temporary one, so an archive written on the
    // workstation's side would show up there; the last check looks for it.
    gc::test::InProgramFolder there(workstation.path());
    auto &state = gc::core::loginState();
    const QString root = state.DatabaseRoot;
    // The form is host/port:path, with the same root as before behind it: the data doesn't move,
    // it is just reached through the server.
    state.DatabaseRoot = QStringLiteral("%1/%2:%3").arg(host).arg(server->port()).arg(inst.root());

    gc::admin::Tsave1::Outcome outcome {};
    const QStringList said = archive(QStringLiteral("2025"), {}, &outcome);
    EXPECT_EQ(outcome, gc::admin::Tsave1::Outcome::Failed);
    // value(0) gives an empty string when nothing was said, so the check fails with a message
    // instead of reading past the list.
    EXPECT_TRUE(said.value(0).contains(QStringLiteral("n'est pas écrite sur le poste qui contient les données")))
        << said.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(archivePath(QStringLiteral("2025"))));

    // Makes the year's folder and nothing else. The same request then succeeds, which shows that
    // the missing folder was the reason for the failure.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(archivePath(QStringLiteral("2025"))).absolutePath()));
    EXPECT_TRUE(archive(QStringLiteral("2025"), {}, &outcome).isEmpty());
    EXPECT_EQ(outcome, gc::admin::Tsave1::Outcome::Written);
    // The local root is put back once the archive is written; the count that follows opens the
    // file by its local path.
    state.DatabaseRoot = root;
    EXPECT_EQ(countIn(archivePath(QStringLiteral("2025")), QStringLiteral("SELECT COUNT(*) FROM ARTICLES")), articles);
    EXPECT_FALSE(QFileInfo::exists(QDir(workstation.path()).filePath(QStringLiteral("2025"))));
}

TEST_F(PastYears, TypedYearMustBeFourDigits)
{
    // Compared again after the loop: a refused year must not leave a new folder in the root.
    const QStringList folders = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // (The edit takes four characters at most.)
    const char *typed[] = {"25", "20a5", "../.", "/202", " ", "2O25", "2.25"};
    // The cases are too short, blank, or four characters with something other than a digit: "2O25"
    // has the letter O, and "../." and "/202" would be pieces of a path. Each goes through both
    // dialogs, which have their own wording, and the live folder must still be the one open.
    for (const char *year : typed) {
        SCOPED_TRACE(year);
        EXPECT_EQ(archive(QString::fromLatin1(year)),
                  QStringList {QStringLiteral("L'année d'exercice doit comporter quatre chiffres.")});
        EXPECT_EQ(openYear(QString::fromLatin1(year)),
                  QStringList {QStringLiteral("L'année d'archive doit comporter quatre chiffres.")});
        EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
    }
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders);
    // Five digits can't be typed in the edit, so the rule itself is called for them.
    EXPECT_FALSE(gc::core::isArchiveYear(QStringLiteral("20255")));
    EXPECT_TRUE(gc::core::isArchiveYear(QStringLiteral("2025")));
}

TEST_F(PastYears, PastYearIsOpenedAndLeft)
{
    // One article goes in before the archive and one after it, so looking for 'DE 2026' tells
    // which of the two databases q() is reading.
    addArticle(QStringLiteral("DE 2025"), QStringLiteral("1"));
    ASSERT_TRUE(archive(QStringLiteral("2025")).isEmpty());
    addArticle(QStringLiteral("DE 2026"), QStringLiteral("1"));
    const QStringList liveFigures = figures();

    EXPECT_EQ(openYear(QStringLiteral("2025")), QStringList {QStringLiteral("Archive  2025  Chargé")});
    // The program's own connection now points at the archive. QFileInfo compares the files meant,
    // so two spellings of one path are equal.
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(archivePath(QStringLiteral("2025"))));
    EXPECT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM ARTICLES WHERE DESIGN = 'DE 2026'")), QStringLiteral("0"));
    EXPECT_TRUE(data->ARTICLES.active());
    EXPECT_EQ(main->button(QStringLiteral("BarBtn12"))->text(), QStringLiteral("R e t o u r"));
    EXPECT_EQ(main->Memo3(), gc::ui::themeColorText(main->P3()));

    {
        ScriptedPrompts prompts;
        // The button that now reads "R e t o u r" is the way back to the current year.
        main->BarBtn12Click();
        EXPECT_EQ(prompts.texts(), QStringList {QStringLiteral("Retour à l'Exercice en Cours Acomplit")});
    }
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
    // The same figures as before the visit: opening the past year and leaving it changed nothing
    // in the live data.
    EXPECT_EQ(figures(), liveFigures);
    EXPECT_EQ(main->Memo3(), gc::ui::themeColorText(main->P1()));
    EXPECT_FALSE(main->quitButtonReturns);

    // A year never archived: the current year stays, and no database is made for it.
    EXPECT_EQ(openYear(QStringLiteral("2019")), QStringList {QStringLiteral("Archive Inexistant Dans ce Repertoir")});
    EXPECT_EQ(QFileInfo(folder().params().path), QFileInfo(live()));
    EXPECT_EQ(figures(), liveFigures);
    EXPECT_FALSE(QFileInfo::exists(archivePath(QStringLiteral("2019"))));
    EXPECT_NE(main->button(QStringLiteral("BarBtn12"))->text(), QStringLiteral("R e t o u r"));
}

TEST_F(PastYears, OpeningStockIsCarriedOverFromThePreviousYear)
{
    // Both articles start at 5 and are in both archives, which are then edited apart: 2019 has
    // `kept` at 40 and lacks `other`, 2018 has `other` at 7. Each result below can therefore come
    // from one year alone.
    const int kept = addArticle(QStringLiteral("STOCK 40 EN 2019"), QStringLiteral("5"));
    const int other = addArticle(QStringLiteral("STOCK 7 EN 2018"), QStringLiteral("5"));
    gc::core::archiveFolderDatabase(live(), archivePath(QStringLiteral("2019")), main->backupProgram());
    gc::core::archiveFolderDatabase(live(), archivePath(QStringLiteral("2018")), main->backupProgram());
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, archivePath(QStringLiteral("2019")));
        gc::test::exec(c, QStringLiteral("UPDATE ARTICLES SET STOCK = 40 WHERE ART_ID = %1").arg(kept));
        gc::test::exec(c, QStringLiteral("DELETE FROM ARTICLES WHERE ART_ID = %1").arg(other));
        // Closed after each file, so that neither archive is held open when the screen reads it.
        c.close();
        gc::test::openDatabase(c, archivePath(QStringLiteral("2018")));
        gc::test::exec(c, QStringLiteral("UPDATE ARTICLES SET STOCK = 7 WHERE ART_ID = %1").arg(other));
        c.close();
    }
    // Created this year: no row in the previous year.
    const int created = addArticle(QStringLiteral("NOUVEAU"), QStringLiteral("6"));
    const auto stockOf = [&](int id) {
        return q(QStringLiteral("SELECT STOCK_INV || '/' || STOCK FROM ARTICLES WHERE ART_ID = %1").arg(id));
    };

    // The folder offered is the previous year's beside the program.
    exec(QStringLiteral("UPDATE SOCIETE SET ANNEE = 2020"));
    // The year was changed by SQL behind the open dataset, which would otherwise still hold the
    // old one.
    data->SOCIETE.refresh();
    ScriptedPrompts prompts;
    gc::admin::TINV_MAJ1 screen(main.get());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(screen.Edit1()->text(), QDir::toNativeSeparators(QDir(root()).filePath(QStringLiteral("2019"))));
    screen.SCButton1Click();
    // `kept` takes the 40 of 2019 as its opening stock, and its stock is the same since it has no
    // movements. `other` and `created` have no row in 2019 and keep their 5 and 6.
    EXPECT_EQ(stockOf(kept), QStringLiteral("40.00/40.00"));
    EXPECT_EQ(stockOf(other), QStringLiteral("5.00/5.00"));
    EXPECT_EQ(stockOf(created), QStringLiteral("6.00/6.00"));

    // Another year typed before the button reads that year.
    screen.Edit1()->setText(QDir(root()).filePath(QStringLiteral("2018")));
    screen.SCButton1Click();
    EXPECT_EQ(stockOf(other), QStringLiteral("7.00/7.00"));

    // A year that does not exist changes nothing.
    const QStringList before = figures();
    screen.Edit1()->setText(QDir(root()).filePath(QStringLiteral("2010")));
    screen.SCButton1Click();
    // The list covers the whole life of `prompts`, so a single text also shows that the two
    // successful runs said nothing. It is an ASSERT because the next line reads the first element.
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts()[0].startsWith(QStringLiteral("L'exercice précédent ne peut pas être lu")))
        << prompts.texts()[0].toStdString();
    EXPECT_EQ(figures(), before);
}

TEST_F(PastYears, StockEmptiedForInventoryStaysZeroAfterRecomputation)
{
    exec(QStringLiteral("UPDATE SOCIETE SET PASSE = 'secret'"));
    data->SOCIETE.refresh();
    // A purchase of 5 and a sale of 3 on an opening stock of 10 give the 12 checked below: the
    // later steps need an article whose movements don't cancel out.
    const int supplier = addParty(1, QStringLiteral("FOURNISSEUR"));
    const int article = addArticle(QStringLiteral("INVENTAIRE"), QStringLiteral("10"));
    addLine(addDocument(1, supplier, QStringLiteral("0"), QStringLiteral("2025-01-10")), 1, article,
            QStringLiteral("5"), QStringLiteral("80"));
    addLine(addDocument(2, 0, QStringLiteral("0"), QStringLiteral("2025-01-11")), 2, article, QStringLiteral("3"),
            QStringLiteral("100"));
    // Gives opening stock, stock and opening price in one text. The price is replaced by the word
    // PMPA when the two are equal, so the test doesn't depend on its amount.
    const auto state = [&] {
        return q(
            QStringLiteral(
                "SELECT STOCK_INV || '/' || STOCK || '/' || IIF(PRIX_INV = PMPA, 'PMPA', PRIX_INV) FROM ARTICLES WHERE ART_ID = %1")
                .arg(article));
    };
    ASSERT_EQ(q(QStringLiteral("SELECT STOCK FROM ARTICLES WHERE ART_ID = %1").arg(article)), QStringLiteral("12"));
    // Must be called before the command it serves: the command stays inside the modal dialog until
    // a timer set here types the password and clicks. The text is captured by value because it is
    // used later.
    const auto typePassword = [](const QString &text) {
        onNextModal<gc::core::Tpasse1>([text](gc::core::Tpasse1 &d) {
            d.Edit1()->setText(text);
            d.BitBtn1()->click();
        });
    };

    // Answered No, or a wrong password (said, and nothing asked after it): nothing changes.
    const QString before =
        q(QStringLiteral("SELECT STOCK_INV || '/' || STOCK FROM ARTICLES WHERE ART_ID = %1").arg(article));
    {
        ScriptedPrompts prompts;
        // The right password goes with this "Non", so the refusal alone is what stops the command.
        prompts.answer(Answer::No);
        typePassword(QStringLiteral("secret"));
        gc::admin::T5Click();
        EXPECT_EQ(prompts.texts(),
                  QStringList {QStringLiteral("Etes vous sûr de vouloir Vider tout le stock (pour inventair) ?")});
        typePassword(QStringLiteral("faux"));
        gc::admin::T5Click();
        typePassword(QStringLiteral("faux"));
        gc::admin::T6Click();
        // The texts add up over the three calls: the question from the first, then one refused
        // password each from T5Click and T6Click, with no question after either.
        EXPECT_EQ(prompts.texts(),
                  (QStringList {QStringLiteral("Etes vous sûr de vouloir Vider tout le stock (pour inventair) ?"),
                                QStringLiteral("Mot de passe Incorrecte"), QStringLiteral("Mot de passe Incorrecte")}));
    }
    EXPECT_EQ(q(QStringLiteral("SELECT STOCK_INV || '/' || STOCK FROM ARTICLES WHERE ART_ID = %1").arg(article)),
              before);

    {
        ScriptedPrompts prompts;
        prompts.answer(Answer::Yes);
        typePassword(QStringLiteral("secret"));
        gc::admin::T5Click();
    }
    // The stock is emptied through the opening figure: the movements add 5 - 3 = 2, so an opening
    // stock of -2 brings the total to 0.
    EXPECT_EQ(state(), QStringLiteral("-2.00/0.00/PMPA"));
    // Recomputing from the opening stock and the lines must give 0 again. Had STOCK alone been set
    // to 0 with the opening stock left at 10, this would bring back 12.
    gc::test::exec(folder(), QStringLiteral("EXECUTE PROCEDURE MAJ_STOCK_ALL"));
    EXPECT_EQ(state(), QStringLiteral("-2.00/0.00/PMPA"));

    // The articles without stock go; those with stock stay, and so does one that document
    // lines still name.
    const int empty = addArticle(QStringLiteral("VIDE"), QStringLiteral("0"));
    const int remaining = addArticle(QStringLiteral("EN STOCK"), QStringLiteral("3"));
    // Three cases: `article` has no stock but is named by two lines, `empty` has neither stock nor
    // lines, and `remaining` has a stock of 3. The second alone is deleted.
    gc::core::deleteZeroStockArticles(folder());
    // The inner query sorts the ids so that the list can be compared as text; `article` was added
    // before `remaining` and so comes first.
    EXPECT_EQ(
        q(QStringLiteral(
              "SELECT LIST(ART_ID) FROM (SELECT ART_ID FROM ARTICLES WHERE ART_ID IN (%1, %2, %3) ORDER BY ART_ID)")
              .arg(article)
              .arg(empty)
              .arg(remaining)),
        QStringLiteral("%1,%2").arg(article).arg(remaining));
}

} // namespace
} // namespace gc::admintest
