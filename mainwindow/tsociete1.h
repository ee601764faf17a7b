#pragma once
// "Informations sur la Société": the company record's identity (the letterhead of the printed
// documents) and, from the pop-up menu, the three alternative letterheads SOCIETE1 to SOCIETE3
// that the quotes print with.
// A letterhead table missing from an older folder is made the first time it is shown.

#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class Tsociete1;
}
class QMenu;

namespace gc::db {
class Dataset;
class DataSource;
} // namespace gc::db

namespace gc::mainwindow {

class Tsociete1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit Tsociete1(QWidget *parent = nullptr);
    ~Tsociete1() override;

    QMenu *PopupMenu1 = nullptr;

    // 0: the company record; 1 to 3: the alternative letterhead of that number.
    void showTable(int which);
    int shownTable() const { return shown_; }
    gc::db::Dataset *shownDataset() const;

    void OKBtnClick();
    void AnnulBtnClick();
    void FormActivate() override;
    void FormClose();

private:
    gc::db::DataSource *sourceOf(int which) const;
    void bindIdentity(gc::db::DataSource *source);
    void sourceStateChange();
    void escape();

    std::unique_ptr<Ui::Tsociete1> ui;
    int shown_ = 0;
};

} // namespace gc::mainwindow
