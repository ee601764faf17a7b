/*
 * Gives a side-document list its buttons, keys, colours and columns, and carries out its commands.
 * Creating and modifying both put the header row in edit, lift the ARTICLES filter if the list
 * asks for it, and hand over to runEntry(). The document's id is taken before the entry, because
 * the cursor may have moved by the time it ends. A new document is posted before its entry starts,
 * so an entry that does not end in Ok needs a clean-up here.
 */
#include "documents/base/sidelist.h"

#include "core/codes.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "documents/base/gridcolumns.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gc::documents {

using gc::db::Dataset;
using gc::db::Value;
using gc::ui::CellStyle;

// Colours one cell of the document grid. The MontP column is red when the payment mode is 0 or 1,
// and a negative `av` gives any cell a red background with white text. The sign is tested last so
// that it wins: av -1 with regId 1 shows MontP in white on red, not red on red.
CellStyle sideListCellStyle(int av, int regId, const QString &field)
{
    CellStyle s;
    if ((regId == 0 || regId == 1) && field == QLatin1String(tbl::Others::MontP))
        s.foreground = QColor(0xFF, 0x00, 0x00);
    if (av < 0) {
        s.background = QColor(240, 0, 0);
        s.foreground = QColor(0xFF, 0xFF, 0xFF);
    }
    return s;
}

SideDocumentList::SideDocumentList(const Kind &kind, QWidget *parent) : DocumentList(kind, parent)
{
    setWindowTitle(QStringLiteral("V E N T E S"));
    gc::ui::setClickHandler(refreshButton, [this] { gc::hooks::guarded([this] { SCSpeedButton2Click(); }); });
    refreshButton->setText(QStringLiteral("Actualiser"));
    MaitreGrid->onDrawCell = [](const gc::ui::CellInfo &c, CellStyle &s) {
        // The style is replaced whole, so whatever it held before this handler is lost.
        s = sideListCellStyle(fieldInt(c.dataset, tbl::Others::Av), fieldInt(c.dataset, tbl::Others::RegId),
                              c.col.fieldName());
    };
    Edit1 = edit1;
    edit1->setObjectName(QStringLiteral("Edit1"));
    numberLabel->setText(QStringLiteral("Recherche :"));
    addButton("NouveauBtn", QStringLiteral("Nouveau (F1)"), [this] { NewSideClick(); });
    addButton("ModifierBtn", QStringLiteral("Modifier  (F3)"), [this] { ModifySideClick(); });
    addButton("SupprimerBtn", QStringLiteral("Supprimer (F4)"), [this] { DeleteSideClick(); });
    addKeyAction("ActNouveau", Qt::Key_F1, [this] { NewSideClick(); });
    addKeyAction("ActConsulter", Qt::Key_F2, [this] { ConsultSideClick(); });
    addKeyAction("ActModifier", Qt::Key_F3, [this] { ModifySideClick(); });
    addKeyAction("ActSupprimer", Qt::Key_F4, [this] { DeleteSideClick(); });
    // Lifts a filter left on the header dataset; without the data module this step is skipped.
    if (gc::core::hasData1())
        header().setFilter(QString());
}

SideDocumentList::~SideDocumentList() = default;

void SideDocumentList::setUpColumns(const std::vector<std::pair<const char *, int>> &documents,
                                    const std::vector<std::pair<const char *, int>> &lineColumns)
{
    setColumnsWithWidths(*MaitreGrid, documents);
    const std::pair<const char *, const char *> titles[] = {{tbl::Others::BonDate, "DATE"},
                                                            {tbl::Others::Heure, "Heure"},
                                                            {tbl::Others::BonNum, "N_BON"},
                                                            {"MODE_REG", "Mod.Reg"},
                                                            {tbl::Others::Livred, "Livré"}};
    // A title whose column the list does not have is passed over, so one table serves lists with
    // different columns.
    for (const auto &[field, title] : titles)
        if (gc::ui::GridColumn *c = MaitreGrid->columnByField(QString::fromLatin1(field)))
            c->setTitle(QString::fromUtf8(title));
    setColumnsWithWidths(*LignesGrid, lineColumns);
    if (gc::ui::GridColumn *c = LignesGrid->columnByField(QStringLiteral("CARTON")))
        c->setTitle(QStringLiteral("COLIS"));
    // Wider name columns on the common laptop screens.
    const int width = gc::ui::screenWidth(this);
    // A width of 1366 adds 90 to both name columns, 1360 adds 85, and any other leaves them alone.
    // widen() does not test for null, so SOCIETE and the designation must be among the columns
    // given.
    const int grow = width == 1366 ? 90 : width == 1360 ? 85 : 0;
    if (grow > 0) {
        auto widen = [grow](gc::ui::GridColumn *c) { c->setWidth(c->width() + grow); };
        widen(MaitreGrid->columnByField(QStringLiteral("SOCIETE")));
        widen(LignesGrid->columnByField(tbl::Articles::Design));
    }
    alignColumns();
}

void SideDocumentList::alignColumns()
{
    const Qt::Alignment a = nameAlignment();
    for (const char *f : {"SOCIETE", tbl::Tiers::Adresse})
        if (gc::ui::GridColumn *c = MaitreGrid->columnByField(QString::fromLatin1(f)))
            c->setAlignment(a);
    if (gc::ui::GridColumn *c = LignesGrid->columnByField(tbl::Articles::Design))
        c->setAlignment(a);
}

void SideDocumentList::NewSideClick()
{
    Dataset &h = header();
    if (!h.active())
        h.open();
    if (hooks.setEditMode)
        hooks.setEditMode(QStringLiteral("INSERT"));
    // The data module's new-record rule gives the kind, the date and time, the user and the
    // default payment mode; the list fixes what a new document starts with.
    if (!h.insert())
        return;
    h.fieldByName(tbl::Others::Ok).setAsInteger(0);
    // `sideKind` is dereferenced without a test, so the list must be built from a kind that has
    // one.
    h.fieldByName(tbl::Others::Tp).setAsInteger(code(*kind_.sideKind));
    h.fieldByName(tbl::Others::Rg).setAsInteger(0);
    h.fieldByName(QStringLiteral("AV")).setAsInteger(code(gc::core::DocSign::Ordinary));
    h.fieldByName(tbl::Others::BonDate).setAsDate(QDate::currentDate());
    h.fieldByName(tbl::Others::UserId).setAsInteger(gc::core::loginState().CurrentUserId);
    h.fieldByName(tbl::Others::RegId).setAsInteger(1);
    if (!h.post())
        return;
    // The row is read back before its id is taken, then sought by that id, so that the edit below
    // opens on the new document and no other.
    h.refreshRecord();
    const int id = currentId();
    if (!h.locate(tbl::Others::BonId, Value(id)))
        return;
    h.edit();
    if (resetArticlesBeforeEntry()) {
        // A filter left on ARTICLES would hide articles during the entry. An open dataset is
        // refreshed as well; a closed one stays closed.
        d().ARTICLES.setFilter(QString());
        if (d().ARTICLES.active())
            d().ARTICLES.refresh();
    }
    if (runEntry(false) == gc::ui::ModalResult::Ok) {
        h.locate(tbl::Others::BonId, Value(id));
        return;
    }
    // The entry screen has rolled the new document back; whatever is left of it goes.
    if (h.isEditing())
        h.cancel();
    // Deletes only if the cursor is still on the new document's id. When the rollback has already
    // removed it, the current row is another document, which must stay.
    if (currentId() == id && h.locate(tbl::Others::BonId, Value(id))) {
        h.deleteRecord();
        d().rollbackSideDocuments();
    }
    if (h.active() && !h.isEmpty())
        h.last();
}

void SideDocumentList::ModifySideClick()
{
    Dataset &h = header();
    if (!h.active() || h.isEmpty())
        return;
    if (hooks.setEditMode)
        hooks.setEditMode(QStringLiteral("EDIT"));
    const int id = currentId();
    if (lines().active())
        lines().first();
    h.edit();
    if (resetArticlesBeforeEntry()) {
        d().ARTICLES.setFilter(QString());
        if (d().ARTICLES.active())
            d().ARTICLES.refresh();
    }
    // The result is not needed: the entry screen commits or drops its own changes, and the row is
    // sought again either way.
    runEntry(false);
    relocate(id);
}

void SideDocumentList::ConsultSideClick() { consultCurrent(); }

void SideDocumentList::DeleteSideClick()
{
    Dataset &h = header();
    // Read before the deletion, for the question; an empty or closed list gives an empty number.
    const QString number = h.active() && !h.isEmpty() ? h.fieldByName(tbl::Others::BonNum).displayText() : QString();
    // The deletion is kept at once.
    if (deleteCurrentAsked(QStringLiteral("Suprimer le Bon \"") + number
                           + QStringLiteral("\" de la table des Facture ?")))
        commitSideDocuments();
}

void SideDocumentList::printForm(const QString &form)
{
    // An id of 0 stands for no current document, so nothing is printed then, nor without a form
    // name.
    if (form.isEmpty() || currentId() == 0)
        return;
    withDocumentOnly([&] { report(form, ReportRun::Preview); });
}

void SideDocumentList::SCSpeedButton2Click()
{
    int numberColumn = -1;
    for (int i = 0; i < MaitreGrid->columnCount(); ++i)
        if (MaitreGrid->column(i).fieldName() == QLatin1String(tbl::Others::BonNum))
            numberColumn = i;
    // Leaves an ascending mark on the number column alone. If the grid has no such column,
    // `numberColumn` stays -1 and every mark is cleared.
    for (int i = 0; i < MaitreGrid->columnCount(); ++i)
        MaitreGrid->setSortMark(i, i == numberColumn ? std::optional<Qt::SortOrder>(Qt::AscendingOrder) : std::nullopt);
    Dataset &h = header();
    // Taken before the filter is lifted and the rows are read again, since both can move the
    // cursor; relocate() then goes back to the document. A closed header is not opened here.
    const int id = currentId();
    if (!h.filter().isEmpty())
        h.setFilter(QString());
    if (h.active()) {
        h.refresh();
        if (lines().active())
            lines().refresh();
        relocate(id);
    }
}

} // namespace gc::documents
