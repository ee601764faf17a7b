#pragma once
// Small widgets with behaviour of their own: a timer that runs only while its form is active,
// the 52-step gauge of long data operations, a dd/mm/yyyy date picker.

#include <QDateEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace gc::ui {

class Form;

// Ticks every second while the form is the active one.
class ActiveTimer : public QTimer {
    Q_OBJECT
public:
    explicit ActiveTimer(Form *form, int intervalMs = 1000);
};

// A progress bar of 52 steps by default, advanced one step at a time.
class Gauge : public QProgressBar {
    Q_OBJECT
public:
    explicit Gauge(QWidget *parent = nullptr, int steps = 52);
    void step();
    void restart() { setValue(0); }
};

// Date picker showing dd/mm/yyyy with a calendar pop-up.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);
};

} // namespace gc::ui
