#pragma once
// What every data-aware control shares: the data source and field it shows, how typing starts
// an edit, and how a text reaches the field.

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/value.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace gc::db {
class Dataset;
class Field;
} // namespace gc::db

namespace gc::ui {

class BoundControl;

class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);

    // Both can change at run time; the control re-reads at once.
    void bind(db::DataSource *source, const QString &fieldName);
    void setDataSource(db::DataSource *source);
    void setFieldName(const QString &name);
    db::DataSource *dataSource() const { return source_; }
    const QString &fieldName() const { return fieldName_; }

    db::Dataset *dataset() const;
    // The bound field of an open dataset; nullptr otherwise.
    db::Field *field() const;
    bool editing() const;
    // Whether a user change may reach the field now or after edit().
    bool canModify() const;

    // Makes the row editable before a user change: nothing when it already is; Edit when the
    // source allows AutoEdit; Insert when the dataset is empty (the only row of an empty table).
    // Errors are shown; false when the change must be refused.
    bool edit();
    // Assigns through the field's text conversion. A conversion or range error is shown
    // through the prompt service and the row stays as it is (still in edit); false then.
    bool writeText(const QString &text);
    bool writeValue(const db::Value &v);

    // The control whose typed text goes to the field when the dataset is about to post
    // (DataSource::aboutToPost); a refused text stops the post.
    void setControl(BoundControl *control) { control_ = control; }
    BoundControl *control() const { return control_; }
    // The box the user types in: the control, else the widget owning the link.
    QWidget *box() const;

Q_SIGNALS:
    // The field's value may have changed (its own assignment, a move, a refresh, a rebinding).
    void dataChanged();
    void stateChanged();

private:
    void onData(db::Field *f);
    void onAboutToPost();
    QPointer<db::DataSource> source_;
    QString fieldName_;
    QMetaObject::Connection dataConn_, stateConn_, postConn_;
    BoundControl *control_ = nullptr;
    bool flushing_ = false;
};

// What the user reads beside a box: the label whose buddy it is, or the label left of it in its
// layout (grid cell, form row, preceding item); a check box's or group's own text. Without the
// "&" and the closing ":"; empty when nothing names it.
QString boxCaption(const QWidget *box);

// While a typed text is given to a field, a refusal names what the user reads (`caption`), not
// the field; the field's own label comes back afterwards. An empty caption changes nothing.
class CaptionedField {
public:
    CaptionedField(db::Field *f, const QString &caption);
    ~CaptionedField();
    CaptionedField(const CaptionedField &) = delete;
    CaptionedField &operator=(const CaptionedField &) = delete;

private:
    db::Field *f_ = nullptr;
    QString saved_;
};

// Makes the current row editable for a user change: Edit when the source allows AutoEdit, Insert
// when the dataset is empty. Errors are shown; false when the change must be refused.
bool startEdit(db::DataSource *source);

// A control that holds typed text not yet given to its field.
class BoundControl {
public:
    virtual ~BoundControl() = default;
    // Gives pending text to the field; false when the field refused it (error already shown).
    virtual bool commitEdit() = 0;
};

// Commits the control that has the focus (or the one inside which the focus is), so that a key
// or a button acting on the record sees what was typed. False when the text was refused.
bool flushFocusedEdit();

// Sets the focus when the widget can take it; a failure is ignored. Returns whether it has it.
bool trySetFocus(QWidget *w);

} // namespace gc::ui
