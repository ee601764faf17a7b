#pragma once
// The base of the list screens: a master grid over a dataset with a lines grid under it, a top
// bar (number box, text box, the grid's filter-bar button, a refresh button), a column of
// command buttons right of the lines grid, a popup menu on the master grid and the screen's keys,
// each an action of the action list.
//
// Standard behaviour, the same on every list:
// - Number box `edit1`: each change (letters "A" to "I", either case, typed as the digits 1 to
//   9) reaches onNumberSearch with the digits; entering it empties it, leaving it empties it
//   without a search, Up and Down give the focus back to the master grid.
// - A digit (or one of those letters) typed in the master grid goes to the end of the number
//   box; the grid's navigation keys empty the box without a search; Backspace empties the text
//   box and moves the focus there.
// - Text box `edit2`: each change reaches onTextFilter as a pattern where every blank stands
//   for any separation ("AB CD" gives "AB* *CD"); entering it empties it; Enter, Up and Down
//   give the focus back to the master grid.
// - The filter-bar button shows or hides the master grid's filter bar (local order, local
//   filter, record count).
// - At each activation the screen, its buttons and the fixed cells of both grids take the theme
//   colour and the master grid gets the focus.
// A screen built on it adds its grid columns, buttons, popup items and keys, and says what the
// number search and the text filter do.

#include "platform/ui/form.h"

#include <QKeyCombination>
#include <QString>
#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace gc::ui {

class DataGrid;

class ListScreen : public Form {
    Q_OBJECT
public:
    explicit ListScreen(QWidget *parent = nullptr);
    ~ListScreen() override;

    // ---- Controls ----
    QLabel *numberLabel = nullptr;          // "N°BL :"
    QLineEdit *edit1 = nullptr;             // number box
    QPushButton *filterBarButton = nullptr; // "Filtre F5:"
    QLineEdit *edit2 = nullptr;             // text box
    QPushButton *refreshButton = nullptr;   // "ACTUALISER"
    DataGrid *MaitreGrid = nullptr;
    DataGrid *LignesGrid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QObject *ActionList1 = nullptr;     // the screen's actions, one per key
    QPushButton *closeButton = nullptr; // "Fermer (Esc)"

    // The top bar, for a screen's own controls: they go before the refresh button.
    void addToTopBar(QWidget *w);
    // A grid beside the lines grid, before the buttons; the two share the width as `linesStretch`
    // to `stretch`.
    void addBesideLines(QWidget *w, int linesStretch, int stretch);

    // ---- Commands ----
    // A button at the bottom of the column right of the lines (above the close button).
    QPushButton *addButton(const char *objectName, const QString &caption, std::function<void()> action);
    // An item of the master grid's popup menu.
    QAction *addPopupItem(const char *objectName, const QString &caption, std::function<void()> action,
                          bool checkable = false);
    void addPopupSeparator();
    // An action of the action list bound to `key`, acting wherever the focus is on the screen.
    QAction *addKeyAction(const char *objectName, QKeyCombination key, std::function<void()> action);
    // The action of the action list (or popup item, or button) named `objectName`, run as a
    // user would: nothing when there is none.
    bool trigger(const QString &objectName);

    // ---- Behaviour given by the screen ----
    std::function<void(const QString &digits)> onNumberSearch;
    std::function<void(const QString &pattern)> onTextFilter;
    // Run when the close button or Esc hides the screen.
    std::function<void()> onHidden;

    // "a1B" -> "112": letters "A" to "I" (either case) become the digits 1 to 9.
    static QString lettersToDigits(const QString &typed);
    // "AB CD" -> "AB* *CD".
    static QString blankPattern(const QString &typed);

    // Theme colour on the screen and both grids' fixed cells, focus on the master grid.
    void paintAndFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void numberEdited(const QString &text);
    QHBoxLayout *topBar_ = nullptr;
    QVBoxLayout *buttons_ = nullptr;
    QHBoxLayout *linesRow_ = nullptr; // the lines grid, then the buttons
    int refreshIndex_ = 0;
    bool clearing_ = false;
};

} // namespace gc::ui
