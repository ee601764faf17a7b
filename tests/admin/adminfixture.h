#pragma once
// A signed-in folder with its main window, in a program folder of its own: the installation's
// root is the database root and the program folder. Rows are added with SQL, as the screens
// would leave them.

#include "admin/foldercommands.h"
#include "core/data.h"
#include "core/database/installation.h"
#include "mainwindow/gcmain.h"
#include "platform/hooks/prompt.h"
#include "tests/core/coretestsupport.h"
#include "tests/platform/ui/widgettest.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace gc::admintest {

// Runs `act` on the next modal dialog of type T once it is shown and active (the password
// dialog empties itself when it becomes active).
template <class T> void onNextModal(std::function<void(T &)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        const bool ready = w && w->isVisible() && w->isActiveForm();
        if (!ready && ++*tries < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (w)
            act(*w);
    });
    timer->start();
}

class AdminFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        gc::uitest::ensureQtApp();
        folder_.emplace(inst.root());
        ASSERT_TRUE(folder_->entered());
        main = std::make_unique<gc::mainwindow::TGcMain1>();
        data = std::make_unique<gc::core::TData1>();
        gc::test::openFolder(*data, gc::test::workstationHost(inst), inst.gestion());
        main->DossierdeTravails1Click();
        ASSERT_EQ(main->currentFolderId(), 1);
    }
    void TearDown() override
    {
        auto &dialogs = gc::admin::fileDialogs();
        dialogs.save = nullptr;
        dialogs.open = nullptr;
        main.reset();
        data.reset();
        folder_.reset();
    }

    gc::db::Connection &folder() { return data->FBConnection1; }
    QString q(const QString &sql) { return gc::test::queryText(folder(), sql); }
    void exec(const QString &sql) { gc::test::exec(folder(), sql); }
    QString root() const { return QDir::fromNativeSeparators(inst.root()); }
    QString live() const { return gc::core::folderDatabasePath(inst.root(), 1); }

    // The file dialogs answer with these paths.
    void saveTo(const QString &path)
    {
        gc::admin::fileDialogs().save = [path](const QString &, const QString &) { return path; };
    }
    void openFrom(const QString &path)
    {
        gc::admin::fileDialogs().open = [path](const QString &) { return path; };
    }

    // Counts and totals of the tables a backup must carry whole.
    QStringList figures()
    {
        return {
            q(QStringLiteral(
                "SELECT COUNT(*) || ' ' || COALESCE(SUM(STOCK), 0) || ' ' || COALESCE(SUM(STOCK_INV), 0) FROM ARTICLES")),
            q(QStringLiteral(
                "SELECT COUNT(*) || ' ' || COALESCE(SUM(T_CREANCE), 0) || ' ' || COALESCE(SUM(T_DETTE), 0) FROM TIERS")),
            q(QStringLiteral("SELECT COUNT(*) || ' ' || COALESCE(SUM(MONT_HT_BRUT), 0) FROM BONS")),
            q(QStringLiteral("SELECT COUNT(*) || ' ' || COALESCE(SUM(QUANTITE * PRIX), 0) FROM BONS_LIG"))};
    }

    // A party of role `tr`; its id.
    int addParty(int tr, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO TIERS (TR, SOCIETE, CAT_ID, T_CREANCE, T_DETTE) VALUES (%1, '%2', 1, 0, 0)")
                 .arg(tr)
                 .arg(name));
        return q(QStringLiteral("SELECT MAX(TIERE_ID) FROM TIERS")).toInt();
    }
    int addArticle(const QString &design, const QString &initialStock, const QString &pmpa = QStringLiteral("0"),
                   const QString &prix0 = QStringLiteral("0"))
    {
        exec(
            QStringLiteral("INSERT INTO ARTICLES (DESIGN, STOCK_INV, STOCK, PMPA, PRIX0) VALUES ('%1', %2, %2, %3, %4)")
                .arg(design, initialStock, pmpa, prix0));
        return q(QStringLiteral("SELECT MAX(ART_ID) FROM ARTICLES")).toInt();
    }
    // A document of kind `tp` (1 purchase, 2 sale) for a party; its id.
    int addDocument(int tp, int party, const QString &amount, const QString &date, int ok = 1)
    {
        exec(QStringLiteral("INSERT INTO BONS (TP, AV, RG, OK, BON_DATE, TIERE_ID, MONT_HT_BRUT, MONT_P, REG_ID)"
                            " VALUES (%1, 1, 0, %2, '%3', %4, %5, 0, 1)")
                 .arg(tp)
                 .arg(ok)
                 .arg(date)
                 .arg(party)
                 .arg(amount));
        return q(QStringLiteral("SELECT MAX(BON_ID) FROM BONS")).toInt();
    }
    void addLine(int bonId, int tp, int article, const QString &quantity, const QString &price)
    {
        exec(QStringLiteral(
                 "INSERT INTO BONS_LIG (BON_ID, TP, AV, ST, ART_ID, QUANTITE, PRIX) VALUES (%1, %2, 1, 0, %3, %4, %5)")
                 .arg(bonId)
                 .arg(tp)
                 .arg(article)
                 .arg(quantity, price));
    }

    gc::test::TestInstallation inst;
    std::optional<gc::test::InProgramFolder> folder_;
    std::unique_ptr<gc::core::TData1> data;
    std::unique_ptr<gc::mainwindow::TGcMain1> main;
};

} // namespace gc::admintest
