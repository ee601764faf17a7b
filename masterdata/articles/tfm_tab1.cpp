/*
 * Shows the articles of one family by making the shared ARTICLES dataset a detail of a family
 * list. Choosing a level in DosSbOX runs DosSbOXChange, which points the left grid and the
 * navigator at that list and links ARTICLES to it. Edit1 then moves the cursor within the linked
 * articles, while Edit2 narrows them with a filter. Since other users of ARTICLES would see the
 * link too, both deactivating and closing the window remove it.
 */
#include "masterdata/articles/tfm_tab1.h"
#include "core/schema/columns.h"

#include "masterdata/masterdata_p.h"
#include "platform/hooks/guarded.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/uicontrols.h"
#include "ui_tfm_tab1.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;
using gc::db::Value;

// Empties both field lists before dropping the source. Calling it when no link exists just clears
// the same properties again, so deactivating and then closing is fine.
void unlinkArticlesFromFamily()
{
    if (!gc::core::hasData1())
        return;
    Dataset &a = Data1().ARTICLES;
    a.setMasterFields(QString());
    a.setDetailFields(QString());
    a.setMasterSource(nullptr);
}

TFM_TAB1::TFM_TAB1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TFM_TAB1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, DosSbOX, Edit1, Edit2, FermerBtn, DBGrid1, DBGrid2, DBNavigator1);
    {
        QSignalBlocker quiet(DosSbOX);
        DosSbOX->addItems({QStringLiteral("Famille d'Article 1"), QStringLiteral("Famille d'Article 2")});
        // Starts with no level chosen, so picking even the first item is a change of index and
        // runs DosSbOXChange.
        DosSbOX->setCurrentIndex(-1);
    }
    setCancelButton(FermerBtn);
    DBGrid1->setOptions(gc::ui::editingOptions());
    DBGrid2->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
    DBGrid2->setReadOnly(true);
    DBNavigator1->setVisibleButtons(gc::ui::DBNavigator::Insert | gc::ui::DBNavigator::Delete
                                    | gc::ui::DBNavigator::Edit | gc::ui::DBNavigator::Post
                                    | gc::ui::DBNavigator::Cancel | gc::ui::DBNavigator::Refresh);
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = Data1();
        DBGrid2->setDataSource(&d.S_ARTICLES);
        addColumns(DBGrid2, {{tbl::Articles::Refer, nullptr},
                             {tbl::Articles::Design, nullptr},
                             {tbl::Articles::Qpc, "U.C"},
                             {"CARTON", "Colliers"}});
        addStockAndPriceColumns(DBGrid2);
        addColumns(DBGrid2, {{tbl::Articles::Ppa, nullptr}});
    }
    connect(DosSbOX, &QComboBox::currentIndexChanged, this, [this] { gc::hooks::guarded([&] { DosSbOXChange(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { gc::hooks::guarded([&] { Edit1Change(); }); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { gc::hooks::guarded([&] { Edit2Change(); }); });
    Edit1->installEventFilter(this);
    onDeactivate = [this](gc::ui::Form &) { FormDeactivate(); };
    onClose = [this](gc::ui::Form &) { FormClose(); };
}

TFM_TAB1::~TFM_TAB1() = default;

void TFM_TAB1::DosSbOXChange()
{
    if (!gc::core::hasData1() || DosSbOX->currentIndex() < 0)
        return;
    gc::core::TData1 &d = Data1();
    const bool first = DosSbOX->currentIndex() == 0;
    gc::db::DataSource *families = first ? &d.S_FAMILS1 : &d.S_FAMILS2;
    // The same column name serves as master and detail field: index 0 pairs S_FAMILS1 with
    // Famils1Id, index 1 pairs S_FAMILS2 with Famils2Id.
    const QString key = QString::fromLatin1(first ? tbl::Articles::Famils1Id : tbl::Articles::Famils2Id);
    DBGrid1->setDataSource(families);
    const QString name = QString::fromLatin1(first ? tbl::ArtFamils1::Famils1Nom : tbl::ArtFamils2::Famils2Nom);
    DBGrid1->setColumns({name});
    DBGrid1->columnByField(name)->setTitle(QStringLiteral("NOM FAMILLE"));
    DBNavigator1->setDataSource(families);
    // The old link goes first; otherwise the new family source would be combined for a moment with
    // the key of the previous level.
    unlinkArticlesFromFamily();
    Dataset &a = d.ARTICLES;
    a.setMasterSource(families);
    a.setMasterFields(key);
    a.setDetailFields(key);
}

void TFM_TAB1::Edit1Change()
{
    const QString text = Edit1->text();
    Dataset &a = Data1().ARTICLES;
    if (text.isEmpty() || !a.active())
        return;
    // Searches the reference only when ARTICLES is indexed on exactly that column; any other
    // index, or none, searches the designation.
    const QString field =
        a.indexFieldNames() == QLatin1String(tbl::Articles::Refer) ? tbl::Articles::Refer : tbl::Articles::Design;
    // A partial, case-insensitive match: typing "vis" can stop on "VIS 4X20". The cursor moves,
    // but no row is hidden.
    a.locate(field, Value(text), gc::db::CaseInsensitive | gc::db::PartialKey);
}

void TFM_TAB1::Edit2Change()
{
    Dataset &a = Data1().ARTICLES;
    // An empty box filters nothing: articles without a designation are listed too.
    if (Edit2->text().isEmpty()) {
        a.setFiltered(false);
        a.setFilter(QString());
        return;
    }
    // The expression is set before filtering is switched on, so an earlier filter text is not
    // applied first.
    a.setFilter(wordsFilter(tbl::Articles::Design, Edit2->text()));
    a.setFiltered(true);
}

bool TFM_TAB1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1) {
        const QEvent::Type t = event->type();
        // The search box is emptied on entering and on leaving, so each search starts afresh.
        // Signals are blocked because this clearing is not a search.
        if (t == QEvent::FocusIn || t == QEvent::FocusOut) {
            QSignalBlocker quiet(Edit1);
            Edit1->clear();
        } else if (t == QEvent::KeyPress && arrowKeyToList(event, DBGrid2)) {
            // The arrow key is consumed here: it moves the focus to the article list and does not
            // reach the edit box.
            return true;
        }
    }
    return DialogForm::eventFilter(watched, event);
}

void TFM_TAB1::FormActivate()
{
    DBGrid1->applyFixedColor();
    DBGrid2->applyFixedColor();
    DBGrid1->view()->setFocus();
}

void TFM_TAB1::FormDeactivate() { unlinkArticlesFromFamily(); }

void TFM_TAB1::FormClose()
{
    // Saves pending family rows while the articles are still linked, then removes the link, which
    // happens even without the post.
    if (gc::core::hasData1()) {
        gc::core::TData1 &d = Data1();
        for (Dataset *f : {&d.FAMILS1, &d.FAMILS2})
            if (f->isEditing())
                f->post();
    }
    unlinkArticlesFromFamily();
}

} // namespace gc::masterdata
