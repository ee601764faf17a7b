#pragma once
// The login dialog: the company folder, the user, the password. It signs in (the folder's
// databases opened and brought up to date, the login state set on the main window, every
// shared dataset opened), administers the folder rows, and offers the maintenance keys:
//   F9 restore a backup, Ctrl+Shift+F9 empty the database, F5 show or hide the hidden folders,
//   F11 the schema update run, F12 validate all documents.
// The work is done by LoginFlow (core/login.h); this class is its screen.

#include "core/login.h"
#include "platform/ui/form.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace Ui {
class Tab1;
}
namespace gc::ui {
class DataGrid;
class DBLookupCombo;
class Gauge;
class KeyForwarder;
} // namespace gc::ui

namespace gc::core {

class Tab1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit Tab1(LoginHost host, QWidget *parent = nullptr);
    ~Tab1() override;

    LoginFlow &flow() { return *flow_; }

    // ---- Components ----
    gc::ui::DataGrid *DBGrid1() const;      // folders: DOS, DOS_NAME
    gc::ui::DBLookupCombo *Lookup2() const; // "Utilisateur :"
    QLineEdit *Edit1() const;               // "Mot de passe :"
    QPushButton *BitBtn2() const;           // "OK (Entree)"
    QPushButton *BitBtn1() const;           // "Annuler (Esc)"
    gc::ui::Gauge *ProgressBar() const;
    QLabel *MAJ() const; // "Mise à jour en cours"
    QMenu *PopupMenu1() const { return popup_; }

    // ---- Handlers ----
    void FormActivate();
    void FormClose();
    void BitBtn2Click(); // sign in
    void BitBtn1Click(); // cancel
    void Nouveau1Click();
    void Modifier1Click();
    void Suprimer1Click();
    void Action1Execute();  // F9
    void Action2Execute();  // Ctrl+Shift+F9
    void Action3Execute();  // F12
    void Action5Execute();  // F5
    void Action11Execute(); // F11

    // The password dialog (Tpasse1 unless replaced) and the folder dialog (TSOS1 unless replaced).
    std::function<std::optional<QString>()> passwordDialog;
    std::function<bool()> folderDialog;

private:
    void firstShowing();
    void showUser();
    void updateNotice(const QString &text);

    Ui::Tab1 *ui;
    LoginHost host_;
    std::unique_ptr<LoginFlow> flow_;
    QMenu *popup_ = nullptr;
    gc::ui::KeyForwarder *forwarder_ = nullptr;
    bool shown_ = false;
};

// The login dialog on screen (null when none).
Tab1 *currentLoginDialog();
// One step of the shown login dialog's gauge (the data module calls it while it opens a folder).
void advanceLoginGauge();

// A new login dialog shown modally and released; its modal result.
int showLoginDialog(LoginHost host, QWidget *parent = nullptr);

} // namespace gc::core
