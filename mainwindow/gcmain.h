#pragma once
// The main window: the frame of every other screen and the owner of the run's shared state
// (the signed-in user, the program folder, the database root, the colour theme, the edit mode).

#include <QMainWindow>
#include <QString>
#include <cstdint>

namespace Ui { class TGcMain1; }

namespace gc::mainwindow {

class TGcMain1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TGcMain1(QWidget *parent = nullptr);
    ~TGcMain1() override;

    // Shared state, read by every part of the program.
    std::int16_t CurrentUserId = 0;
    std::int16_t CurrentUserType = 0;
    std::int16_t CurrentUserPrivate = 0;
    QString SchemaDate;
    std::int16_t CapsLockState = 0;
    std::int16_t BlockOutOfStock = 0;
    std::int16_t BlockOverQuota = 10;
    std::uint16_t TodayYear = 0, TodayMonth = 0, TodayDay = 0;
    std::int16_t ChangeFolderMode = 0;
    QString EditMode;
    QString ProgramDir;
    bool RestoreFromLogin = false;

    // This computer's name, at most 15 characters; empty when it cannot be read.
    QString ComputerName() const;
    // The database root ("host:folder"), as read from PATCH.TXT.
    QString databaseRoot() const;

    void DossierdeTravails1Click();   // opens the folder FBConnection1 now points at
    void Dossiers1Click();            // change of company folder
    void BarBtn12Click();             // quit

private:
    Ui::TGcMain1 *ui = nullptr;
};

// The one main window of the run.
TGcMain1 *GcMain1();

} // namespace gc::mainwindow
