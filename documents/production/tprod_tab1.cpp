/*
 * Lists the production notes with their product and component lines, and opens the entry screen on
 * them to create, consult or modify. The constructor builds one set of entry commands and gives it
 * to the buttons, the menu and the keys; the screen itself is opened through hooks.showEntry.
 * Modifying records an undo script before the entry starts, because the entry stores its changes
 * as they are made, and runs the script if the entry does not end with Ok.
 */
#include "documents/production/tprod_tab1.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/documentops.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "core/undo/undoscript.h"
#include "documents/base/gridcolumns.h"
#include "documents/base/listcommands.h"
#include "documents/production/tprod1.h"
#include "platform/db/dataset.h"
#include "platform/db/handlers.h"
#include "platform/db/statement.h"
#include "platform/hooks/prompt.h"
#include "platform/os/termination.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace gc::documents {

using gc::db::Dataset;
using gc::db::Value;

// Searches the top-level widgets and then their children, so the screen is found both standing
// alone and embedded in another window. It returns null when no such screen exists; nothing is
// created here.
TPROD1 *productionEntry()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<TPROD1 *>(top); t && t->objectName() == QLatin1String("PROD1"))
            return t;
        if (auto *t = top->findChild<TPROD1 *>(QStringLiteral("PROD1")))
            return t;
    }
    return nullptr;
}

TPROD_TAB1::TPROD_TAB1(QWidget *parent)
    : DocumentList(Kind {"PROD_TAB1", gc::core::DocKind::Production, false, "PROD1", std::nullopt, true}, parent)
{
    setWindowTitle(QStringLiteral("Production"));
    // These members point to the base's own edits, which are only given new object names; no
    // second pair is created.
    Edit1 = edit1;
    Edit2 = edit2;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    numberLabel->setText(QStringLiteral("Recherche :"));
    onTextFilter = [this](const QString &pattern) { TextFilter(pattern); };

    setColumnsWithTitles(*MaitreGrid, {{tbl::Bons::BonDate, "DATE", 70},
                                       {tbl::Bons::Heure, "Heure", 40},
                                       {tbl::Bons::BonNum, "N_BON", 64},
                                       {tbl::Bons::FactNum, "N_FACT", 50},
                                       {"SOCIETE", nullptr, 210},
                                       {"ADRESSE", nullptr, 170},
                                       {"MONT_HT", nullptr, 85},
                                       {"MONT_TVA2", tbl::Bons::MontTva, 80},
                                       {"MONT_TTC", nullptr, 85},
                                       {"REMISE", nullptr, 64},
                                       {"MODE_REG", "Mod.Reg", 70},
                                       {tbl::Bons::MontP, nullptr, 85},
                                       {"USER", nullptr, 75}});

    // The product lines and, beside them, the component lines of the current product.
    CRDBGrid1 = new gc::ui::DataGrid(this);
    CRDBGrid1->setObjectName(QStringLiteral("CRDBGrid1"));
    CRDBGrid1->setOptions(gc::ui::consultationOptions());
    CRDBGrid1->setReadOnly(true);
    addBesideLines(CRDBGrid1, 3, 2);
    for (gc::ui::DataGrid *g : {LignesGrid, CRDBGrid1}) {
        setColumnsWithWidths(*g, {{tbl::BonsLig::Trie, 25},
                                  {tbl::Articles::Design, 300},
                                  {tbl::BonsLig::Quantite, 65},
                                  {tbl::BonsLig::Prix, 80},
                                  {"MONT_HT", 100}});
        g->columnByField(tbl::BonsLig::Trie)->setTitle(QStringLiteral("N°"));
        g->columnByField(tbl::BonsLig::Quantite)->setTitle(QStringLiteral("Quantité"));
    }

    EntryCommands entry = documentListCommands(*this);
    // The command is replaced before the set is handed out, so the button, the menu item and the
    // key all reach ModifyProdClick.
    entry.modify = [this] { ModifyProdClick(); };
    entry.consultItem = false;
    addEntryButtons(*this, entry, {"NouvBtn", "BtnCons", "modifbtn", "supbtn"});
    addButton("Printbnt", QStringLiteral("Imprimer (F7)"), [this] { PrintClick(); });

    addEntryPopupItems(*this, entry);
    addPopupItem("Imprimer1", QStringLiteral("Imprimer            (F5)"), [this] { PrintClick(); });

    addEntryKeys(*this, entry);
    addKeyAction("ActFiltre", Qt::Key_F5, [this] { F5Click(); });
    addKeyAction("ActImprimer", Qt::Key_F7, [this] { PrintClick(); });
    addKeyAction("ActImprimer2", Qt::Key_F8, [this] { PrintClick(); });
    addHistoryKeys(*this, false);

    // The entry screen opens in reading form for a consultation, its line buttons, component
    // grid and article pick included, and comes back as it was.
    hooks.showEntry = [](bool consult) {
        // Looked up at each opening, so the list holds no pointer to a screen that may have been
        // destroyed. A missing screen counts as a cancel, which makes ModifyProdClick run its undo
        // script.
        TPROD1 *entry = productionEntry();
        if (!entry)
            return int(gc::ui::ModalResult::Cancel);
        entry->setConsultation(consult);
        // The reading form is switched off on every way out, exceptions included. After an
        // ordinary entry the call changes nothing, since the mode was already off.
        const gc::db::RestoreOnExit back([entry] { entry->setConsultation(false); });
        return entry->showModal();
    };

    if (gc::core::hasData1()) {
        header().setFilter(QString());
        CRDBGrid1->setDataSource(&data().S_PROD_IN);
    }
    // Comes after the columns are set up, because widenFor finds them by field name and changes
    // their widths.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        widenFor(screen->geometry().width());
    alignColumns();
}

TPROD_TAB1::~TPROD_TAB1() = default;

void TPROD_TAB1::widenFor(int screenWidth)
{
    // At 1366 pixels SOCIETE becomes 210 + 30 = 240 wide and DESIGN 300 + 90 = 390. Any width
    // other than 1366 and 1360 returns early and keeps the constructor's values, which the sums
    // below repeat and must follow. The component grid is not widened.
    int fact = 0, name = 0, design = 0;
    if (screenWidth == 1366) {
        fact = 10;
        name = 30;
        design = 90;
    } else if (screenWidth == 1360) {
        fact = 5;
        name = 20;
        design = 85;
    } else {
        return;
    }
    MaitreGrid->columnByField(tbl::Bons::FactNum)->setWidth(50 + fact);
    MaitreGrid->columnByField(QStringLiteral("SOCIETE"))->setWidth(210 + name);
    LignesGrid->columnByField(tbl::Articles::Design)->setWidth(300 + design);
}

void TPROD_TAB1::alignColumns() { alignNameColumns(*this, nameAlignment(), {"SOCIETE", "ADRESSE"}); }

void TPROD_TAB1::TextFilter(const QString &pattern)
{
    gc::core::setDocumentTextFilter(header(), QStringLiteral("SOCIETE"), pattern);
}

void TPROD_TAB1::F5Click() { restartTextFilter(*this); }

void TPROD_TAB1::ModifyProdClick()
{
    gc::core::TData1 &d = data();
    // An empty result means that no note was reopened, so nothing below may run.
    const std::optional<int> current = reopenForModify();
    if (!current)
        return;
    const int id = *current;
    Dataset &h = header();
    if (fieldInt(h, tbl::Bons::Ok) != 1) {
        // Still being entered (on this workstation or another): there is nothing to modify yet.
        gc::hooks::showError(QStringLiteral("CE BON N'EST PAS VALIDEE"));
        return;
    }
    // A note marked VALID asks for the company password. A refusal leaves before the expiry dates
    // are written and the script is built.
    if (fieldInt(h, "VALID") == 1 && !companyPasswordTyped(d))
        return;

    // Every line keeps the expiry date its article has now; the script brings the note back
    // to this state, every stored column of the header and of each line.
    gc::core::keepArticleExpiryDates(d, id);
    // The dates were just written to the stored lines, so the list's copy is reread.
    lines().refresh();
    gc::core::undo::Options options;
    options.order = gc::core::undo::Order::LinesFirst;
    options.workstation = d.pcName();
    // Must precede the entry: once lines have been posted there, the earlier state could no longer
    // be read from the database.
    gc::core::undo::build(d.IBCSQL1, gc::core::undo::readDocument(d.FBConnection1, id), options);

    // Kept now because the entry may change the header; it serves to find this party again after
    // an Ok.
    const int tiere = fieldInt(h, tbl::Bons::TiereId);
    // A filter left on would hide articles from the entry, and the refresh gives it current
    // article data.
    d.ARTICLES.setFilter(QString());
    if (d.ARTICLES.active())
        d.ARTICLES.refresh();
    // Without a hook the result is Cancel, and the script restores the note just as after an
    // abandoned entry.
    const int result = hooks.showEntry ? hooks.showEntry(false) : int(gc::ui::ModalResult::Cancel);
    if (result == gc::ui::ModalResult::Ok) {
        if (d.TIERS.active() && d.TIERS.locate(QStringLiteral("TIERE_ID"), Value(tiere)))
            d.TIERS.refreshRecord();
    } else if (!gc::os::endRequested()) {
        // Ending with the system, the note stays as stored, unconfirmed, for the next sign-in.
        gc::core::undo::run(d.IBCSQL1, d.FBConnection1);
    }
    // The order counts: the list is reread, the note is found again by its id, then the lines are
    // read for it.
    h.refresh();
    relocate(id);
    lines().refresh();
}

void TPROD_TAB1::PrintClick()
{
    // Nothing is printed unless the shared confirmation gives back a way to run the report.
    const std::optional<ReportRun> how = confirmedPrintRun(*this);
    if (!how)
        return;
    const ReportRun run = *how;
    const int model = company().printModel();
    withDocumentOnly([&] {
        if (model != 3 && model != 4)
            report(QStringLiteral("TFPROD11"), run);
    });
}

} // namespace gc::documents
