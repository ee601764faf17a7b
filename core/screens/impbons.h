#pragma once
// The print history of one document: one row per print, newest first. The lists open it for
// the document under their cursor.

#include "platform/ui/form.h"

#include <optional>

class QPushButton;
namespace Ui {
class TIMPBONS1;
}
namespace gc::ui {
class DataGrid;
}
namespace gc::db {
class Dataset;
class DataSource;
} // namespace gc::db

namespace gc::core {

class TIMPBONS1 : public gc::ui::Form {
    Q_OBJECT
public:
    // Without a document id the history is the current sale's (IMP follows S_VENTES); a list of
    // another kind gives its own current document.
    explicit TIMPBONS1(QWidget *parent = nullptr, std::optional<int> bonId = std::nullopt);
    ~TIMPBONS1() override;

    gc::ui::DataGrid *DBGrid1() const;
    QPushButton *SCSpeedButton1() const; // "Fermer (Esc)"

    void FormActivate(); // opens IMP (the print log's error when it is not reachable)
    void FormClose();    // closes IMP
    void SCSpeedButton1Click();

private:
    Ui::TIMPBONS1 *ui;
    std::optional<int> bonId_;
    gc::db::DataSource *savedMaster_ = nullptr;
    bool opened_ = false;
};

// IMP's calculated column DATEHEURE: the print's date, four spaces, its time as HH:MM.
void IMPCalcFields(gc::db::Dataset &imp);

} // namespace gc::core
