#pragma once
// The entry screen of a side document (purchase order, quote): the entry-screen base bound to
// the side-document datasets, whose changes pend in their own transaction until the screen
// closes: committed by OK, rolled back otherwise.
//
// What the two screens share lives here: the party choice, the article pick with its refusal
// of an article already on the document, the line buttons, the grid keys, the validation, the
// cancel and the close. Each screen gives how a line is filled from an article and adds its
// own commands (proposals and barcode for orders; price levels, designation, raise and margin
// for quotes).

#include "documents/base/entryscreen.h"

#include <QString>
#include <utility>
#include <vector>

namespace gc::documents {

class SideEntryScreen : public EntryScreen {
    Q_OBJECT
public:
    SideEntryScreen(const EntryTraits &traits, QWidget *parent = nullptr);
    ~SideEntryScreen() override;

    // Grid columns shared by both screens.
    static constexpr int kQuantityColumn = 4;
    static constexpr int kPriceColumn = 5;

    // ---- Handlers ----
    void activate();
    void closing();
    void chooseParty(); // "Liste (F2)"
    void addLine();     // "Ajouter (F1)"
    void modifyLine();  // "Modifier (F3)"
    void deleteLine();  // "Supprim (F4)"
    void pickArticle(); // column 0, the grid's edit button
    void validate();    // "OK (F8)"
    void cancelEntry(); // "Annul (F10)"
    void gridKey(int key);

    // The document has lines (a pending empty new line is no line).
    bool hasLines();

protected:
    // Fills the current line (in edit) from the current ARTICLES row; `replacing` for a line
    // that had an article already.
    virtual void fillFromArticle(bool replacing) = 0;
    // After the party is chosen (the header already carries it).
    virtual void partyChosen() { }
    // Extra steps of the screen at activation and at closing.
    virtual void activated() { }
    virtual void closed() { }
    // The line order of the validation: sorts and numbers the lines.
    virtual void orderLinesAtValidation() = 0;

    // Wires the controls of the base to this screen's handlers and hides what side documents
    // do not use. Called by each screen once its own layout is built.
    // `columns`: the line grid's fields with their widths; REFER among them picks the article.
    void setUpSideControls(const std::vector<std::pair<const char *, int>> &columns);
    bool eventFilter(QObject *watched, QEvent *event) override;

    void focusQuantity();
    void refreshQuietly(gc::db::Dataset &ds);
    // Numbers the lines 1..n in the current order of the lines, the after-post rule resting.
    void numberLines();

private:
    void newLineRule(gc::db::Dataset &lines);
    void restoreRules();

    std::function<void(gc::db::Dataset &)> moduleNewLine_;
    bool rulesReplaced_ = false;
};

} // namespace gc::documents
