#pragma once
// Data-aware controls: each shows one field of its data source's current row and gives what the
// user types back to it. Typing starts an edit (AutoEdit) or inserts the only row of an empty
// table; a text the field refuses is shown as an error and the row stays in edit.
// bind() can be called again at run time to show another field or source.

#include "platform/db/handlers.h"
#include "platform/ui/datalink.h"
#include "platform/ui/datasetrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QToolButton;

namespace gc::ui {

// Text, number, date ("dd/mm/yyyy") or time ("HH:MM") edit; a password edit is a Text one with
// the password echo mode.
class DBEdit : public QLineEdit, public BoundControl {
    Q_OBJECT
public:
    enum class Kind { Text, Number, Date, Time };
    explicit DBEdit(QWidget *parent = nullptr);

    void bind(db::DataSource *source, const QString &fieldName) { link_.bind(source, fieldName); }
    FieldLink &link() { return link_; }
    void setKind(Kind k);
    Kind kind() const { return kind_; }
    // Number mask shown when the edit has not the focus; empty: the field's DisplayFormat.
    void setDisplayMask(const QString &mask)
    {
        mask_ = mask;
        readField();
    }
    void setPassword(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
    bool pending() const { return pending_; }
    bool commitEdit() override;
    void readField();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool write(const QString &text);
    FieldLink link_;
    Kind kind_ = Kind::Text;
    QString mask_;
    bool pending_ = false;
    bool writing_ = false;
};

class DBMemo : public QPlainTextEdit, public BoundControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    void bind(db::DataSource *source, const QString &fieldName) { link_.bind(source, fieldName); }
    FieldLink &link() { return link_; }
    bool commitEdit() override;
    void readField();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    FieldLink link_;
    bool pending_ = false;
    bool writing_ = false;
};

// Checked when the field holds the checked value ("1" unless set; "5" for a private user...).
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    void bind(db::DataSource *source, const QString &fieldName) { link_.bind(source, fieldName); }
    FieldLink &link() { return link_; }
    void setValues(const QString &checked, const QString &unchecked);
    const QString &valueChecked() const { return checked_; }
    const QString &valueUnchecked() const { return unchecked_; }
    void readField();

protected:
    void nextCheckState() override;

private:
    FieldLink link_;
    QString checked_ = QStringLiteral("1");
    QString unchecked_ = QStringLiteral("0");
};

// Items shown as radio buttons in 1 to 3 columns; item i stores values()[i] (its caption when
// no values are given). -1: no choice. onClick runs on a user click and when code sets the
// index; detach it (HandlerGuard) while code sets a value it must not react to.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget *parent = nullptr);
    void bind(db::DataSource *source, const QString &fieldName) { link_.bind(source, fieldName); }
    FieldLink &link() { return link_; }
    void setItems(const QStringList &items); // replaces the buttons; the choice is read again
    const QStringList &items() const { return items_; }
    void setValues(const QStringList &values);
    const QStringList &values() const { return values_; }
    void setColumns(int n);
    int columns() const { return columns_; }
    int itemIndex() const { return index_; }
    void setItemIndex(int i); // code's choice: stored in the field when bound
    QString value() const;    // stored text of the choice; empty for none
    QString valueOf(int i) const;
    QAbstractButton *button(int i) const;
    db::Handler<DBRadioGroup &> onClick;
    void readField();

private:
    void rebuild();
    void show(int i);
    void clicked(int i);
    bool choose(int i);
    FieldLink link_;
    QStringList items_, values_;
    int columns_ = 1;
    int index_ = -1;
    QButtonGroup *group_;
    QGridLayout *grid_;
};

// A list of fixed texts; the field stores the chosen text, or values()[i] when values are given.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    void bind(db::DataSource *source, const QString &fieldName) { link_.bind(source, fieldName); }
    FieldLink &link() { return link_; }
    void setItems(const QStringList &items);
    void setValues(const QStringList &values);
    QString value() const;
    void setTypeAhead(bool on) { typeAhead_ = on; }
    void readField();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void picked(int i);
    FieldLink link_;
    QStringList values_;
    bool typeAhead_ = true;
    bool reading_ = false;
};

// Rows of a list dataset shown by their display field and chosen by their key field. Bound, it
// stores the key in its field; unbound, keyValue() gives the choice. A choice becomes the list's
// current row. -1: none.
class DBLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget *parent = nullptr);
    void bind(db::DataSource *source, const QString &fieldName) { link_.bind(source, fieldName); }
    FieldLink &link() { return link_; }
    void setListSource(db::DataSource *list, const QString &keyField, const QString &displayField);
    db::DataSource *listSource() const { return rows_.dataSource(); }
    const QString &keyField() const { return keyField_; }
    const QString &displayField() const { return displayField_; }
    db::Value keyValue() const { return key_; }
    void setKeyValue(const db::Value &key);
    void setTypeAhead(bool on) { typeAhead_ = on; }
    db::Handler<DBLookupCombo &> onClick;
    void readField();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void picked(int i);
    void showKey();
    FieldLink link_;
    DatasetRows rows_;
    QString keyField_, displayField_;
    db::Value key_;
    bool typeAhead_ = true;
    int reading_ = 0;
    friend class LookupListModel;
};

class DBLabel : public QLabel {
    Q_OBJECT
public:
    explicit DBLabel(QWidget *parent = nullptr);
    void bind(db::DataSource *source, const QString &fieldName) { link_.bind(source, fieldName); }
    FieldLink &link() { return link_; }

private:
    FieldLink link_;
};

// A picture held in a blob field, stretched to the label.
class DBImage : public QLabel {
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);
    void bind(db::DataSource *source, const QString &fieldName) { link_.bind(source, fieldName); }
    FieldLink &link() { return link_; }

private:
    FieldLink link_;
};

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 1,
        Prior = 2,
        Next = 4,
        Last = 8,
        Insert = 16,
        Delete = 32,
        Edit = 64,
        Post = 128,
        Cancel = 256,
        Refresh = 512,
        All = 1023
    };
    explicit DBNavigator(QWidget *parent = nullptr);
    void setDataSource(db::DataSource *source);
    void setVisibleButtons(int buttons);
    void setConfirmDelete(bool on) { confirmDelete_ = on; }
    QToolButton *button(Button b) const;
    void press(Button b);

private:
    void updateButtons();
    QPointer<db::DataSource> source_;
    QMetaObject::Connection stateConn_, dataConn_;
    std::vector<std::pair<Button, QToolButton *>> buttons_;
    bool confirmDelete_ = true;
};

} // namespace gc::ui
