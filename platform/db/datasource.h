#pragma once
// Connects a dataset to the controls bound to it and to its detail datasets.
// Rules watch it through two replaceable handlers (OnStateChange, OnDataChange); whoever
// attaches one saves the previous and restores it (HandlerGuard). Controls use the signals.

#include "platform/db/handlers.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace gc::db {

class Dataset;
class Field;
enum class DatasetState;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataset = nullptr, QObject *parent = nullptr);
    ~DataSource() override;

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return dataset_; }
    DatasetState state() const;

    // Whether typing into a bound control may start an edit.
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool on) { autoEdit_ = on; }

    Handler<DataSource &> onStateChange;
    // The field is the one assigned, or nullptr when the row or the rows changed.
    Handler<DataSource &, Field *> onDataChange;

    // Called by a control that could not give its typed text to its field while the post was
    // announced (aboutToPost): the post then returns false and the row stays in edit.
    void refusePost() { postRefused_ = true; }

Q_SIGNALS:
    void stateChanged();
    void dataChanged(gc::db::Field *field);
    // The dataset is about to post (controls enabled): bound controls give it their typed text.
    void aboutToPost();

private:
    friend class Dataset;
    void stateEvent();
    void dataEvent(Field *f);
    void masterMoved();
    bool postEvent();
    void addDetail(Dataset *d);
    void removeDetail(Dataset *d);

    QPointer<Dataset> dataset_;
    bool autoEdit_ = true;
    bool postRefused_ = false;
    QList<QPointer<Dataset>> details_;
};

} // namespace gc::db
