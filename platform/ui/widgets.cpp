/*
 * Gives stock Qt widgets their program defaults and ties a timer to its form's activation signals.
 */
#include "platform/ui/widgets.h"

#include "platform/ui/form.h"

namespace gc::ui {

ActiveTimer::ActiveTimer(Form *form, int intervalMs) : QTimer(form)
{
    setInterval(intervalMs);
    connect(form, &Form::activated, this, qOverload<>(&QTimer::start));
    connect(form, &Form::deactivated, this, &QTimer::stop);
    // A form already active will not emit activated again for this timer, so it starts here.
    if (form->isActiveForm())
        start();
}

Gauge::Gauge(QWidget *parent, int steps) : QProgressBar(parent)
{
    setRange(0, steps);
    // A new QProgressBar holds -1; from 0, the first step shows 1.
    setValue(0);
}

void Gauge::step()
{
    if (value() < maximum())
        setValue(value() + 1);
}

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setDate(QDate::currentDate());
}

} // namespace gc::ui
