#pragma once
// "DS1": the editor of a line's own designation (DESIGN2).

#include "platform/db/datasource.h"
#include "platform/ui/form.h"

#include <memory>

namespace Ui {
class TDS1;
}
class QPushButton;

namespace gc::ui {
class DBEdit;
}

namespace gc::documents {

class TDS1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit TDS1(QWidget *parent = nullptr);
    ~TDS1() override;

    gc::ui::DBEdit *DESIGNEDIT;
    QPushButton *inserachbtn;
    QPushButton *annulachbtn;

    // What the entry screens do: the edit bound to their lines, the current line in edit with
    // the article's designation when it has none of its own, the dialog shown, then the line
    // posted on OK (cancelled when the post fails) or its changes dropped.
    int editLine(gc::db::DataSource *lines, const QString &articleDesignation);

private:
    std::unique_ptr<Ui::TDS1> ui;
};

} // namespace gc::documents
