/*
 * Widgets that show the field behind a FieldLink and let the user change it, plus a navigator for
 * the record. dataChanged leads to a fresh read of the field; user input goes through link_.edit()
 * and then writeText() or writeValue(). DBEdit and DBMemo hold typed text as pending_ until a loss
 * of focus, a post or a flush calls commitEdit(), and keep it when it is refused; the other input
 * controls write at once and fall back to the field's value. writing_, reading_ and signal
 * blockers keep a control from reacting to its own update.
 */
#include "platform/ui/dbcontrols.h"

#include "platform/base/datetext.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/application.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace gc::ui {

namespace {
bool isNumeric(const db::Value &v)
{
    return v.type() == db::ValueType::Integer || v.type() == db::ValueType::Money || v.type() == db::ValueType::Double;
}

// A key that changes the text of an edit.
bool changesText(const QKeyEvent *e)
{
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = e->text();
    return !t.isEmpty() && t[0].isPrint();
}

bool isEnter(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
bool isPrintable(const QKeyEvent *e)
{
    return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !e->text().isEmpty()
           && e->text()[0].isPrint();
}
} // namespace

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    link_.setControl(this);
    connect(&link_, &FieldLink::dataChanged, this, &DBEdit::readField);
}

void DBEdit::setKind(Kind k)
{
    kind_ = k;
    setAlignment(k == Kind::Number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    readField();
}

void DBEdit::readField()
{
    // The assignment inside write() can raise dataChanged; reading then would replace the typed
    // text before the outcome is known.
    if (writing_)
        return;
    pending_ = false;
    db::Field *f = link_.field();
    QString text;
    if (f) {
        const db::Value &v = f->value();
        const bool editing = hasFocus();
        // Null leaves the text empty. The time and date cases come before the editing test, so
        // those look the same with and without the focus; other values use editText() while the
        // box has the focus and the mask or displayText() otherwise.
        if (v.isNull()) {
        } else if (kind_ == Kind::Time && v.type() == db::ValueType::Time) {
            text = formatTime(*v.get<QTime>());
        } else if (kind_ == Kind::Time && v.type() == db::ValueType::Timestamp) {
            text = formatTime(v.get<QDateTime>()->time());
        } else if (kind_ == Kind::Date && v.type() == db::ValueType::Timestamp) {
            text = formatDate(v.get<QDateTime>()->date());
        } else if (editing) {
            text = f->editText();
        } else if (kind_ == Kind::Number && !mask_.isEmpty() && isNumeric(v)) {
            text = v.toMoney().format(mask_);
        } else {
            text = f->displayText();
        }
    }
    setText(text);
    // A text longer than the box is read from its start.
    if (!hasFocus())
        setCursorPosition(0);
    setModified(false);
}

// Gives the text to the field and returns false when the edit or the text is refused, leaving the
// text and pending_ as they are so that the user can correct it. Without a field there is nowhere
// to write, so the text stops being pending and true is returned, which lets a post or a focus
// change go on.
bool DBEdit::write(const QString &text)
{
    db::Field *f = link_.field();
    if (!f) {
        pending_ = false;
        return true;
    }
    if (!link_.edit())
        return false;
    bool ok;
    writing_ = true;
    if (kind_ == Kind::Time && f->dataType() == db::ValueType::Time) {
        const QString t = text.trimmed();
        // "7:05" matches the first format; "7:05:30" fails it and matches the second. An empty
        // text writes a null value, and anything else is refused without touching the field.
        QTime time = QTime::fromString(t, QStringLiteral("H:mm"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
        if (t.isEmpty())
            ok = link_.writeValue(db::Value());
        else if (!time.isValid()) {
            gc::hooks::showError(QStringLiteral("'%1' n'est pas une heure valide").arg(t));
            ok = false;
        } else
            ok = link_.writeValue(time);
    } else {
        ok = link_.writeText(text);
    }
    // Cleared before readField(), which would otherwise return at once and leave pending_ set.
    writing_ = false;
    if (ok)
        readField();
    return ok;
}

bool DBEdit::commitEdit() { return !pending_ || write(text()); }

void DBEdit::keyPressEvent(QKeyEvent *e)
{
    if (isReadOnly() || !link_.dataSource()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Escape takes back typed text and goes no further; with nothing pending it reaches the base
    // class like other keys.
    if (e->key() == Qt::Key_Escape && pending_ && e->modifiers() == Qt::NoModifier) {
        readField();
        return;
    }
    if (isEnter(e)) {
        // Commits before the base class signals returnPressed, so a handler finds the new value in
        // the field. A refused text stays pending.
        commitEdit();
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The row is opened by the first key that can change the text. Later keys skip this while text
    // is pending and the row is still in edit; if the row has left that state, edit() is tried
    // again. A refused edit swallows the key.
    if (changesText(e) && !(pending_ && link_.editing())) {
        if (!link_.edit()) {
            QApplication::beep();
            return;
        }
    }
    // The texts are compared because a key may change nothing, such as Backspace in an empty box;
    // pending_ is then left alone.
    const QString before = text();
    QLineEdit::keyPressEvent(e);
    if (text() != before)
        pending_ = true;
}

void DBEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // hasFocus() is now true, so reading again swaps the display text for the editable one.
    // Pending text, as after a refusal, must not be overwritten.
    if (!pending_ && link_.field())
        readField();
}

void DBEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // The box saying why the text was refused takes the focus while the write is still running:
    // the same text is not written, and refused, a second time.
    if (writing_)
        return;
    if (pending_) {
        if (!commitEdit()) {
            QPointer<DBEdit> self = this;
            // Deferred to the event loop because the focus is still moving to another widget at
            // this point.
            QTimer::singleShot(0, this, [self] { trySetFocus(self); });
        }
        return;
    }
    if (link_.field())
        readField();
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    link_.setControl(this);
    connect(&link_, &FieldLink::dataChanged, this, &DBMemo::readField);
}

void DBMemo::readField()
{
    if (writing_)
        return;
    pending_ = false;
    db::Field *f = link_.field();
    setPlainText(f ? f->asString() : QString());
}

// Unlike DBEdit, a successful write is not followed by a read of the field, which would go through
// setPlainText() and lose the cursor position. A refused text stays pending.
bool DBMemo::commitEdit()
{
    if (!pending_)
        return true;
    if (!link_.field()) {
        pending_ = false;
        return true;
    }
    if (!link_.edit())
        return false;
    writing_ = true;
    const bool ok = link_.writeText(toPlainText());
    writing_ = false;
    if (ok)
        pending_ = false;
    return ok;
}

void DBMemo::keyPressEvent(QKeyEvent *e)
{
    if (isReadOnly() || !link_.dataSource()) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    // Enter adds a line here, so it counts as a change and needs an open row; it does not commit.
    if ((changesText(e) || isEnter(e)) && !(pending_ && link_.editing())) {
        if (!link_.edit()) {
            QApplication::beep();
            return;
        }
    }
    const QString before = toPlainText();
    QPlainTextEdit::keyPressEvent(e);
    if (toPlainText() != before)
        pending_ = true;
}

void DBMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (pending_ && !commitEdit()) {
        QPointer<DBMemo> self = this;
        QTimer::singleShot(0, this, [self] { trySetFocus(self); });
    }
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget *parent) : QCheckBox(parent)
{
    connect(&link_, &FieldLink::dataChanged, this, &DBCheckBox::readField);
}

void DBCheckBox::setValues(const QString &checked, const QString &unchecked)
{
    checked_ = checked;
    unchecked_ = unchecked;
    readField();
}

void DBCheckBox::readField()
{
    db::Field *f = link_.field();
    QSignalBlocker block(this);
    // A value that matches neither checked_ nor unchecked_ shows as unchecked, as does a missing
    // field. Case and the outer spaces of the field's text do not count.
    setChecked(f && f->asString().trimmed().compare(checked_, Qt::CaseInsensitive) == 0);
}

// Qt calls this on a click before the state changes, so isChecked() is still the old state and the
// opposite value is written. The state on screen is then taken from the field, which puts a
// refused click back. Without a data source this is a plain check box.
void DBCheckBox::nextCheckState()
{
    if (!link_.dataSource()) {
        QCheckBox::nextCheckState();
        return;
    }
    if (link_.edit())
        link_.writeText(isChecked() ? unchecked_ : checked_);
    readField();
}

// ---------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget *parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), grid_(new QGridLayout(this))
{
    connect(&link_, &FieldLink::dataChanged, this, &DBRadioGroup::readField);
    connect(group_, &QButtonGroup::idClicked, this, &DBRadioGroup::clicked);
}

void DBRadioGroup::setItems(const QStringList &items)
{
    items_ = items;
    rebuild();
}

void DBRadioGroup::setValues(const QStringList &values)
{
    values_ = values;
    readField();
}

void DBRadioGroup::setColumns(int n)
{
    columns_ = std::clamp(n, 1, 3);
    rebuild();
}

// Values pair with items by position, and the caption stands in where values_ is shorter: items A,
// B, C with values 1, 2 give 1, 2 and C.
QString DBRadioGroup::valueOf(int i) const
{
    if (i < 0 || i >= items_.size())
        return QString();
    return i < values_.size() ? values_[i] : items_[i];
}

QString DBRadioGroup::value() const { return valueOf(index_); }

QAbstractButton *DBRadioGroup::button(int i) const { return group_->button(i); }

void DBRadioGroup::rebuild()
{
    const int keep = index_;
    for (QAbstractButton *b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    const int n = int(items_.size());
    // Rounds up so that all items fit, then fills column by column: 5 items in 2 columns give (5 +
    // 1) / 2 = 3 rows, so item 3 goes to row 0 of column 1.
    const int perColumn = std::max(1, (n + columns_ - 1) / columns_);
    for (int i = 0; i < n; ++i) {
        auto *b = new QRadioButton(items_[i], this);
        b->setObjectName(QStringLiteral("item%1").arg(i));
        group_->addButton(b, i);
        grid_->addWidget(b, i % perColumn, i / perColumn);
    }
    index_ = -1;
    if (link_.field())
        readField();
    else
        show(keep < n ? keep : -1);
}

void DBRadioGroup::show(int i)
{
    index_ = i >= 0 && i < items_.size() ? i : -1;
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted to
    // allow -1, where no button is checked.
    group_->setExclusive(false);
    for (QAbstractButton *b : group_->buttons()) {
        QSignalBlocker block(b);
        b->setChecked(group_->id(b) == index_);
    }
    group_->setExclusive(true);
}

void DBRadioGroup::readField()
{
    db::Field *f = link_.field();
    // With a source but no field, for instance on a closed dataset, nothing is checked. Without a
    // source the group is a plain one and keeps the user's choice.
    if (!f) {
        if (link_.dataSource())
            show(-1);
        return;
    }
    const QString s = f->asString().trimmed();
    int found = -1;
    for (int i = 0; i < items_.size() && found < 0; ++i)
        if (!f->isNull() && valueOf(i).trimmed() == s)
            found = i;
    show(found);
}

// Writes first and shows afterwards, so a refused choice returns to the field's value and the
// callers do not run onClick. For -1 only the display is cleared and the field is not written.
bool DBRadioGroup::choose(int i)
{
    if (link_.dataSource() && i >= 0) {
        if (!link_.edit() || !link_.writeText(valueOf(i))) {
            readField();
            return false;
        }
    }
    show(i);
    return true;
}

void DBRadioGroup::clicked(int i)
{
    if (!choose(i))
        return;
    gc::hooks::guarded([&] { onClick(*this); });
}

void DBRadioGroup::setItemIndex(int i)
{
    if (i < -1 || i >= items_.size())
        i = -1;
    if (i == index_)
        return;
    if (choose(i))
        onClick(*this);
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(&link_, &FieldLink::dataChanged, this, &DBComboBox::readField);
    // activated comes only from a user's pick, so setCurrentIndex() in readField() does not write
    // back to the field.
    connect(this, &QComboBox::activated, this, &DBComboBox::picked);
}

void DBComboBox::setItems(const QStringList &items)
{
    QSignalBlocker block(this);
    clear();
    addItems(items);
    readField();
}

void DBComboBox::setValues(const QStringList &values)
{
    values_ = values;
    readField();
}

QString DBComboBox::value() const
{
    const int i = currentIndex();
    if (i < 0)
        return QString();
    return i < values_.size() ? values_[i] : itemText(i);
}

void DBComboBox::readField()
{
    db::Field *f = link_.field();
    if (!f) {
        if (link_.dataSource())
            setCurrentIndex(-1);
        return;
    }
    const QString s = f->asString().trimmed();
    int found = -1;
    for (int i = 0; i < count() && found < 0 && !f->isNull(); ++i)
        if ((i < values_.size() ? values_[i] : itemText(i)).trimmed() == s)
            found = i;
    QSignalBlocker block(this);
    setCurrentIndex(found);
}

void DBComboBox::picked(int i)
{
    if (!link_.dataSource())
        return;
    if (!link_.edit() || !link_.writeText(i < values_.size() ? values_[i] : itemText(i)))
        readField();
}

void DBComboBox::keyPressEvent(QKeyEvent *e)
{
    // With typeAhead_ off, a printable key is left to the parent widget instead of changing the
    // selection.
    if (!typeAhead_ && isPrintable(e)) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

// ---------------------------------------------------------------- DBLookupCombo

// The list rows by their display field; keys and texts are read once per change of the list.
class LookupListModel : public QAbstractListModel {
public:
    explicit LookupListModel(DBLookupCombo *combo) : QAbstractListModel(combo), combo_(combo) { }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        load();
        return size_t(index.row()) < texts_.size() ? texts_[size_t(index.row())] : QString();
    }
    int find(const db::Value &key) const
    {
        if (key.isNull())
            return -1;
        load();
        for (size_t i = 0; i < keys_.size(); ++i)
            if (!keys_[i].isNull() && db::compareValues(keys_[i], key) == 0)
                return int(i);
        return -1;
    }
    // A changed row count needs a model reset, which makes the combo lose its index; callers
    // therefore run showKey() afterwards. With the same count the cached rows are only marked
    // stale and the views told to ask again.
    void refresh()
    {
        const int n = combo_->rows_.count();
        if (n != rows_) {
            beginResetModel();
            rows_ = n;
            loaded_ = false;
            endResetModel();
        } else {
            loaded_ = false;
            if (n > 0)
                Q_EMIT dataChanged(index(0), index(n - 1));
        }
    }

private:
    void load() const
    {
        if (loaded_)
            return;
        DatasetRows &rows = combo_->rows_;
        db::Dataset *ds = rows.dataset();
        keys_.assign(size_t(rows_), db::Value());
        texts_.assign(size_t(rows_), QString());
        if (!ds || !ds->active())
            return;
        db::Field *key = ds->findField(combo_->keyField_);
        db::Field *text = ds->findField(combo_->displayField_);
        // loaded_ stays false if some row could not be read, so the next call tries again.
        loaded_ = rows.visit(0, rows_ - 1, [&](int r) {
            if (size_t(r) >= keys_.size())
                return;
            if (key)
                keys_[size_t(r)] = key->value();
            if (text)
                texts_[size_t(r)] = text->displayText();
        });
    }
    DBLookupCombo *combo_;
    int rows_ = 0;
    mutable bool loaded_ = false;
    mutable std::vector<db::Value> keys_;
    mutable std::vector<QString> texts_;
};

DBLookupCombo::DBLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(15);
    // Other methods cast model() to LookupListModel without a check, so this model must stay in
    // place.
    setModel(new LookupListModel(this));
    connect(&link_, &FieldLink::dataChanged, this, &DBLookupCombo::readField);
    auto listChanged = [this] {
        static_cast<LookupListModel *>(model())->refresh();
        showKey();
    };
    connect(&rows_, &DatasetRows::reset, this, listChanged);
    connect(&rows_, &DatasetRows::changed, this, listChanged);
    connect(&rows_, &DatasetRows::stateChanged, this, listChanged);
    connect(this, &QComboBox::activated, this, &DBLookupCombo::picked);
}

void DBLookupCombo::setListSource(db::DataSource *list, const QString &keyField, const QString &displayField)
{
    // Set before the source, whose reset signal already reads the list with these names. The
    // refresh further down is still needed: with an unchanged source setDataSource() returns early
    // and sends no reset.
    keyField_ = keyField;
    displayField_ = displayField;
    rows_.setDataSource(list);
    static_cast<LookupListModel *>(model())->refresh();
    showKey();
}

void DBLookupCombo::readField()
{
    db::Field *f = link_.field();
    key_ = f ? f->value() : db::Value();
    showKey();
}

// The field decides: readField() runs whether or not the write was accepted, so key_ cannot drift
// from it. Without a field the key is simply held here.
void DBLookupCombo::setKeyValue(const db::Value &key)
{
    if (link_.field()) {
        if (link_.edit())
            link_.writeValue(key);
        readField();
        return;
    }
    key_ = key;
    showKey();
}

void DBLookupCombo::showKey()
{
    if (reading_)
        return;
    ++reading_;
    const int i = static_cast<LookupListModel *>(model())->find(key_);
    {
        QSignalBlocker block(this);
        setCurrentIndex(i);
    }
    --reading_;
}

void DBLookupCombo::picked(int i)
{
    db::Dataset *list = rows_.dataset();
    if (!list || !list->active() || i < 0) {
        showKey();
        return;
    }
    db::Value key;
    // Moving the list cursor can make rows_ report a change, and showKey() would then jump back to
    // the old key_; reading_ holds it off.
    ++reading_;
    const bool moved = gc::hooks::guarded([&] {
        // Combo rows count from 0 and records from 1, so the first entry is record 1. The list
        // dataset stays on the picked row.
        list->setRecNo(i + 1);
        if (db::Field *k = list->findField(keyField_))
            key = k->value();
    });
    --reading_;
    if (!moved) {
        showKey();
        return;
    }
    if (link_.dataSource()) {
        if (!link_.edit() || !link_.writeValue(key)) {
            readField();
            return;
        }
        readField();
    } else {
        key_ = key;
        showKey();
    }
    gc::hooks::guarded([&] { onClick(*this); });
}

void DBLookupCombo::keyPressEvent(QKeyEvent *e)
{
    if (!typeAhead_ && isPrintable(e)) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

// ---------------------------------------------------------------- DBLabel, DBImage

DBLabel::DBLabel(QWidget *parent) : QLabel(parent)
{
    connect(&link_, &FieldLink::dataChanged, this, [this] {
        db::Field *f = link_.field();
        setText(f ? f->displayText() : QString());
    });
}

DBImage::DBImage(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
    connect(&link_, &FieldLink::dataChanged, this, [this] {
        // Stays null, and so blanks the label, without a field or when the bytes are not a
        // readable image.
        QPixmap p;
        if (db::Field *f = link_.field())
            p.loadFromData(f->value().toBytes());
        setPixmap(p);
    });
}

// ---------------------------------------------------------------- DBNavigator

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    struct Def {
        Button b;
        const char *name;
        const char *text;
        const char *tip;
    };
    static const Def defs[] = {
        {First, "First", "|\u25C0", "Premier"},  {Prior, "Prior", "\u25C0", "Précédent"},
        {Next, "Next", "\u25B6", "Suivant"},     {Last, "Last", "\u25B6|", "Dernier"},
        {Insert, "Insert", "+", "Insérer"},      {Delete, "Delete", "\u2212", "Supprimer"},
        {Edit, "Edit", "\u270E", "Modifier"},    {Post, "Post", "\u2713", "Enregistrer"},
        {Cancel, "Cancel", "\u2715", "Annuler"}, {Refresh, "Refresh", "\u21BB", "Rafraîchir"},
    };
    for (const Def &d : defs) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setText(QString::fromUtf8(d.text));
        b->setToolTip(QString::fromUtf8(d.tip));
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, which = d.b] { press(which); });
        buttons_.emplace_back(d.b, b);
    }
    updateButtons();
}

QToolButton *DBNavigator::button(Button b) const
{
    for (const auto &[which, w] : buttons_)
        if (which == b)
            return w;
    return nullptr;
}

void DBNavigator::setDataSource(db::DataSource *source)
{
    disconnect(stateConn_);
    disconnect(dataConn_);
    source_ = source;
    if (source) {
        stateConn_ = connect(source, &db::DataSource::stateChanged, this, &DBNavigator::updateButtons);
        dataConn_ = connect(source, &db::DataSource::dataChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

// buttons is a mask of Button values, such as First | Last; buttons left out of it are hidden.
void DBNavigator::setVisibleButtons(int buttons)
{
    for (const auto &[which, w] : buttons_)
        w->setVisible(buttons & which);
}

void DBNavigator::press(Button b)
{
    db::Dataset *ds = source_ ? source_->dataset() : nullptr;
    if (!ds || !ds->active())
        return;
    // Clicking a tool button does not take the focus from the box, so typed text has to be
    // committed here. A refused text stops the action, except for Cancel, which must stay usable
    // as the way out.
    if (b != Cancel && !flushFocusedEdit())
        return;
    gc::hooks::guarded([&] {
        switch (b) {
        case First: ds->first(); break;
        case Prior: ds->prior(); break;
        case Next: ds->next(); break;
        case Last: ds->last(); break;
        case Insert: ds->insert(); break;
        case Delete:
            if (!ds->isEmpty()
                && (!confirmDelete_ || gc::hooks::askDestructive(QStringLiteral("Supprimer l'enregistrement ?"))))
                ds->deleteRecord();
            break;
        case Edit: ds->edit(); break;
        case Post: ds->post(); break;
        case Cancel: ds->cancel(); break;
        case Refresh: ds->refresh(); break;
        default: break;
        }
    });
}

void DBNavigator::updateButtons()
{
    db::Dataset *ds = source_ ? source_->dataset() : nullptr;
    const bool active = ds && ds->active();
    const bool editing = active && ds->isEditing();
    const bool browse = active && !editing;
    // Each flag builds on active, so bof(), eof() and isEmpty() are not called on a closed
    // dataset.
    const bool rows = active && !ds->isEmpty();
    for (const auto &[which, w] : buttons_) {
        bool on = false;
        // While a row is in edit only Post and Cancel are enabled; an open but empty dataset
        // offers Insert and Refresh.
        switch (which) {
        case First:
        case Prior: on = browse && rows && !ds->bof(); break;
        case Next:
        case Last: on = browse && rows && !ds->eof(); break;
        case Insert:
        case Refresh: on = browse; break;
        case Delete:
        case Edit: on = browse && rows; break;
        case Post:
        case Cancel: on = editing; break;
        default: break;
        }
        w->setEnabled(on);
    }
}

} // namespace gc::ui
