/*
 * Keeps a number as text in DC and edits it one key at a time, from the keypad buttons or the
 * keyboard. Both routes end in the same click methods: eventFilter turns keys typed outside DC
 * into those calls. replaceNext_ marks a number still as it was given at opening, so that the
 * first digit starts a new one. No arithmetic is done here, and the text is not checked on OK.
 */
#include "documents/dialogs/calc.h"

#include "platform/ui/theme.h"
#include "platform/ui/uicontrols.h"
#include "ui_calc.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace gc::documents {

TCalc1::TCalc1(QWidget *parent) : Form(parent), ui(std::make_unique<Ui::TCalc1>())
{
    ui->setupUi(this);
    DC = ui->DC;
    QPushButton *digits[] = {ui->B0, ui->B1, ui->B2, ui->B3, ui->B4, ui->B5, ui->B6, ui->B7, ui->B8, ui->B9, ui->B10};
    for (int i = 0; i < 11; ++i)
        B[i] = digits[i];
    GC_UI_CONTROLS(ui, BC, BB, BOK, BESC);
    for (int d = 0; d < 10; ++d)
        gc::ui::setClickHandler(B[d], [this, d] { digitClick(d); });
    gc::ui::setClickHandler(B[10], [this] { B10Click(); });
    gc::ui::setClickHandler(BC, [this] { BCClick(); });
    gc::ui::setClickHandler(BB, [this] { BBClick(); });
    setButtonResult(BOK, gc::ui::ModalResult::Ok);
    setButtonResult(BESC, gc::ui::ModalResult::Cancel);
    setEnterButton(BOK);
    setEscButton(BESC);
    for (QPushButton *b : {B[0], B[1], B[2], B[3], B[4], B[5], B[6], B[7], B[8], B[9], B[10], BC, BB, BOK, BESC}) {
        // In a Qt dialog a focused auto-default button takes Enter for itself; with this off,
        // Enter is left to BOK.
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    installEventFilter(this);
    gc::ui::hideBorderIcons(this);
    gc::ui::setFixedBorder(this);
    // Each opening shows the number it was given selected: the first key typed replaces it.
    // (again when the window manager activates it, which may come after the show).
    // A key button clicked first replaces it too, though the click has taken the focus (and
    // the selection) from the display.
    onShow = [this](gc::ui::Form &) {
        DC->setFocus();
        DC->selectAll();
        freshlyShown_ = true;
        replaceNext_ = true;
    };
    // textEdited fires when the user types but not on setText, so filling the display from code
    // leaves the flag set.
    connect(DC, &QLineEdit::textEdited, this, [this] { replaceNext_ = false; });
    onActivate = [this](gc::ui::Form &) {
        gc::ui::applyTheme(this);
        DC->setFocus();
        // Only the first activation after a show selects again; a later one must not, or the next
        // key would wipe a half-typed number.
        if (freshlyShown_)
            DC->selectAll();
        freshlyShown_ = false;
    };
}

TCalc1::~TCalc1() = default;

void TCalc1::digitClick(int d)
{
    const QString digit = QString::number(d);
    // A lone 0 gives way, so 0 then 5 shows 5 and not 05, while 0. is extended. A selection of any
    // length makes the digit replace the whole text.
    if (replaceNext_ || DC->hasSelectedText() || DC->text() == QLatin1String("0"))
        DC->setText(digit);
    else
        DC->setText(DC->text() + digit);
    replaceNext_ = false;
}

void TCalc1::B10Click()
{
    // On a number just given, the point starts a new one: with 12 shown, point then 5 gives 0.5.
    DC->setText((replaceNext_ ? QStringLiteral("0") : DC->text()) + QLatin1Char('.'));
    replaceNext_ = false;
}

void TCalc1::BCClick()
{
    DC->setText(QStringLiteral("0"));
    replaceNext_ = false;
}

void TCalc1::BBClick()
{
    const QString t = DC->text();
    // The display is not left empty: 12 becomes 1, then 0.
    DC->setText(t.size() > 1 ? t.left(t.size() - 1) : QStringLiteral("0"));
}

bool TCalc1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched == DC)
        return Form::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const QString text = k->text();
    if (k->key() == Qt::Key_Backspace) {
        BBClick();
        return true;
    }
    if (text.size() == 1) {
        const QChar c = text.at(0);
        if (c.isDigit()) {
            digitClick(c.digitValue());
            return true;
        }
        if (c == QLatin1Char('.')) {
            B10Click();
            return true;
        }
        if (c == QLatin1Char('C') || c == QLatin1Char('c')) {
            BCClick();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace gc::documents
