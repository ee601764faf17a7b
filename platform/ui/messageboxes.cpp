/*
 * Shows a prompt as a modal message box and turns the button pressed into an Answer. ask() runs
 * prepare(), exec() and answerOf() in that order; answerOf() is given no button pointers and finds
 * the buttons again by the roles prepare() gave them. When there is no screen to show a box on,
 * ask() passes the prompt to LogPrompts instead.
 */
#include "platform/ui/messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace gc::ui {

namespace {
// With a plain QCoreApplication, or no application object at all, the cast gives null and no
// widget may be created, so this is tested before the platform name.
bool headless()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

QString displayText(QString text)
{
    // Pairs go first: replacing the lone '\r' first would turn each "\r\n" into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

MessageBoxPrompts &messageBoxes()
{
    static MessageBoxPrompts service;
    return service;
}

gc::hooks::Answer MessageBoxPrompts::ask(const gc::hooks::Prompt &p)
{
    if (headless()) {
        gc::hooks::LogPrompts log;
        return log.ask(p);
    }
    QMessageBox box(QApplication::activeWindow());
    prepare(box, p);
    box.exec();
    return answerOf(box, p);
}

void MessageBoxPrompts::prepare(QMessageBox &box, const gc::hooks::Prompt &p)
{
    box.setText(displayText(p.text));
    // The prompt's own title wins, even for an error.
    box.setWindowTitle(!p.title.isEmpty()                       ? p.title
                       : p.kind == gc::hooks::PromptKind::Error ? QStringLiteral("Erreur")
                                                                : gc::hooks::applicationTitle());
    QPushButton *ok = nullptr, *cancel = nullptr, *yes = nullptr, *no = nullptr;
    switch (p.kind) {
    case gc::hooks::PromptKind::Error:
        box.setIcon(QMessageBox::Critical);
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case gc::hooks::PromptKind::Notice:
        box.setIcon(QMessageBox::Information);
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case gc::hooks::PromptKind::OkCancel:
        box.setIcon(QMessageBox::Question);
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        // Esc or closing the window then counts as "Annuler".
        box.setEscapeButton(cancel);
        break;
    case gc::hooks::PromptKind::YesNo:
        box.setIcon(QMessageBox::Question);
        yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
        box.setEscapeButton(no);
        break;
    }
    // With defaultNo a YesNo box rests on "Non" and an OkCancel box on "Annuler"; otherwise Enter
    // presses "Oui" or "OK".
    if (p.defaultNo)
        box.setDefaultButton(no ? no : cancel);
    else
        box.setDefaultButton(yes ? yes : ok);
}

gc::hooks::Answer MessageBoxPrompts::answerOf(const QMessageBox &box, const gc::hooks::Prompt &p)
{
    QAbstractButton *clicked = box.clickedButton();
    QPushButton *yes = nullptr, *no = nullptr, *ok = nullptr, *cancel = nullptr;
    // Finding buttons by role works because prepare() gives no role to two buttons of the same
    // box.
    for (QAbstractButton *b : box.buttons()) {
        auto *push = qobject_cast<QPushButton *>(b);
        switch (box.buttonRole(b)) {
        case QMessageBox::YesRole: yes = push; break;
        case QMessageBox::NoRole: no = push; break;
        case QMessageBox::AcceptRole: ok = push; break;
        case QMessageBox::RejectRole: cancel = push; break;
        default: break;
        }
    }
    // The null test matters: in an OK box `yes` is null too, and a box closed without a click
    // would otherwise answer Yes.
    if (clicked && clicked == yes)
        return gc::hooks::Answer::Yes;
    if (clicked && clicked == no)
        return gc::hooks::Answer::No;
    if (clicked && clicked == cancel)
        return gc::hooks::Answer::Cancel;
    // No known button was clicked: a question then gets the refusing answer, a message gets Ok.
    if (p.kind == gc::hooks::PromptKind::YesNo)
        return gc::hooks::Answer::No;
    if (p.kind == gc::hooks::PromptKind::OkCancel && clicked != ok)
        return gc::hooks::Answer::Cancel;
    return gc::hooks::Answer::Ok;
}

} // namespace gc::ui
