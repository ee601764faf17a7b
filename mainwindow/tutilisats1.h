#pragma once
// "Tableau des autorisations utilisateurs" (menu "Utilisateurs"): the users of the installation,
// name, password, type and rights, edited on USERSDB (every user of the users database). The
// right boxes are the rows of gc::core::rightColumns() that have a caption. Each save is
// committed at once; a user's new rights apply at their next sign-in.

#include "platform/ui/dialogform.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace gc::db {
class Dataset;
}

namespace Ui {
class TUtilisats1;
}

namespace gc::mainwindow {

class TUtilisats1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TUtilisats1(QWidget *parent = nullptr);
    ~TUtilisats1() override;

    // The right columns that have a box on this screen (each box is named after its column), in
    // the screen's order.
    static QStringList rightBoxes();

    void NouvBtnClick();
    void SuppBtnClick();
    void OKBtnClick();
    void AnnulBtnClick();
    void FormActivate() override;
    void FormClose();

private:
    void sourceStateChange();
    // The new password typed twice (nothing typed: unchanged); false, said, when they differ.
    bool applyNewPassword();

    std::unique_ptr<Ui::TUtilisats1> ui;
    std::function<void(gc::db::Dataset &)> previousNewRecord_;
};

} // namespace gc::mainwindow
