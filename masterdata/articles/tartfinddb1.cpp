/*
 * Searches the articles through a query of its own, so moving or filtering here leaves the current
 * row of Data1's ARTICLES alone. Activation opens the query, applies the company's sort order and
 * puts the focus in the list. Edit1 moves the current row, Edit2 and the stock box narrow the
 * list, and the barcode box jumps to a scanned article. Enter is routed by focus, so from a text
 * box it leads to the list and only from elsewhere to OK. Focus changes also clear the boxes,
 * which is why several handlers save the article's id before they touch them.
 */
#include "masterdata/articles/tartfinddb1.h"

#include "core/codes.h"
#include "core/rules/barcodescan.h"
#include "core/schema/columns.h"
#include "masterdata/masterdata_p.h"
#include "platform/ui/application.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/keys.h"
#include "platform/ui/uicontrols.h"
#include "ui_tartfinddb1.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace gc::masterdata {

using gc::core::Data1;
using gc::db::Dataset;
using gc::db::Value;

TARTFINDDB1::TARTFINDDB1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TARTFINDDB1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, Edit1, Edit2, CodeBarre, StockCheck, FiltreBtn, ActualiserBtn, OKBtn, AnnulBtn, DBGrid1);
    setOkButton(OKBtn);
    setCancelButton(AnnulBtn);

    ARTICLESDB.setSql(QStringLiteral("SELECT A.* FROM ARTICLES A"));
    ARTICLESDB.setUpdatingTable(QStringLiteral("ARTICLES"));
    ARTICLESDB.setKeyFields(tbl::Articles::ArtId);
    ARTICLESDB.setKeyGenerator(tbl::Articles::ArtId, QStringLiteral("ARTICLES_ART_ID_GEN"));
    ARTICLESDB.setFilterCaseInsensitive(true);
    // These eight fields are declared ahead of opening because beforeOpen looks up PRIX1 to PRIX4
    // by name to caption them.
    for (int n = 1; n <= 4; ++n) {
        ARTICLESDB.addField(QStringLiteral("PRIX%1").arg(n), gc::db::FieldKind::Data, gc::db::ValueType::Money);
        ARTICLESDB.addField(QStringLiteral("MARGE%1").arg(n), gc::db::FieldKind::Data, gc::db::ValueType::Money);
    }
    ARTICLESDB.afterOpen = [](Dataset &ds) {
        for (const char *n : {tbl::Articles::Stock, tbl::Articles::Pmpa, tbl::Articles::Prix1, tbl::Articles::Prix2,
                              tbl::Articles::Prix3, tbl::Articles::Prix4})
            if (gc::db::Field *f = ds.findField(QString::fromLatin1(n)))
                f->setDisplayFormat(gc::kAmountMask.toString());
    };
    // priceMode_ is set in beforeOpen, before any row is calculated. At 0, as when there is no
    // Data1, the prices are left as they were read.
    ARTICLESDB.onCalcFields = [this](Dataset &ds) {
        if (priceMode_ > 0 && gc::core::hasData1())
            Data1().deriveArticlePrices(ds, priceMode_);
    };
    ARTICLESDB.beforeOpen = [this](Dataset &ds) {
        const QStringList captions = priceCaptions();
        // A caption list shorter than four is harmless: value() gives an empty string for a
        // missing entry.
        for (int n = 1; n <= 4; ++n)
            ds.fieldByName(QStringLiteral("PRIX%1").arg(n)).setDisplayLabel(captions.value(n - 1));
        priceMode_ = gc::core::hasData1() ? Data1().setArticlePriceKinds(ds) : 0;
    };

    DBGrid1->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&S_ARTICLESDB);
    DBGrid1->setColumns({tbl::Articles::ArtId, tbl::Articles::Design, tbl::Articles::Stock, tbl::Articles::Pmpa,
                         tbl::Articles::Prix1, tbl::Articles::Prix2});
    DBGrid1->columnByField(tbl::Articles::Stock)->setTitle(QStringLiteral("Stock"));
    DBGrid1->onDrawCell = [this](const gc::ui::CellInfo &c, gc::ui::CellStyle &s) { drawCell(c, s); };
    DBGrid1->onDoubleClick = [this](gc::ui::DataGrid &) { okClick(); };
    setPickerListKeys(DBGrid1, Edit2, [this] { cancelClick(); });
    new gc::ui::KeyForwarder(DBGrid1->view(), Edit1);

    // The search follows the sort order: by REFER when the list is sorted on it, otherwise by
    // DESIGN. Upper and lower case are alike and a beginning is enough, so "vis" can stop on "VIS
    // 10". Emptying the box leaves the current row where it is.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (t.isEmpty() || !ARTICLESDB.active())
            return;
        const QString field = ARTICLESDB.indexFieldNames() == QLatin1String(tbl::Articles::Refer)
                                  ? tbl::Articles::Refer
                                  : tbl::Articles::Design;
        ARTICLESDB.locate(field, Value(t), gc::db::CaseInsensitive | gc::db::PartialKey);
    });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { gc::hooks::guarded([&] { Edit2Change(); }); });
    connect(StockCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            // This is the same filter that Edit2 sets, so ticking the box replaces a words filter
            // instead of adding to it.
            ARTICLESDB.setFilter(QStringLiteral("STOCK>0"));
            ARTICLESDB.setFiltered(true);
            ARTICLESDB.first();
        } else {
            removeFilter();
        }
    });
    gc::ui::setClickHandler(FiltreBtn, [this] { DBGrid1->toggleFilterBar(); });
    gc::ui::setClickHandler(ActualiserBtn, [this] { gc::hooks::guarded([&] { ActualiserClick(); }); });
    for (QLineEdit *e : {Edit1, Edit2, CodeBarre})
        e->installEventFilter(this);

    addKey(QKeyCombination(Qt::Key_F5), [this] {
        if (Edit2->text().isEmpty())
            return;
        // The id is read before the box is cleared, because clearing runs Edit2Change, which drops
        // the filter and may change the current row. The user then sees the full list, still on
        // the same article.
        const Value id = ARTICLESDB.isEmpty() ? Value() : F(ARTICLESDB, tbl::Articles::ArtId).value();
        Edit2->clear();
        Edit2->setFocus();
        if (!id.isNull())
            ARTICLESDB.locate(tbl::Articles::ArtId, id);
    });
    addKey(QKeyCombination(Qt::Key_F12), [this] {
        // F12 switches the SQL filter, which is held apart from the filter of Edit2 and the stock
        // box; removeFilter does not undo it.
        ARTICLESDB.setSqlFilter(ARTICLESDB.sqlFilter().isEmpty() ? QStringLiteral("STOCK>0") : QString());
    });
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_D),
           [this] { ARTICLESDB.setIndexFieldNames(tbl::Articles::Design); });
    addKey(QKeyCombination(Qt::ControlModifier, Qt::Key_R),
           [this] { ARTICLESDB.setIndexFieldNames(tbl::Articles::Refer); });
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter})
        addKey(QKeyCombination(k), [this] { gc::hooks::guarded([&] { onEnter(); }); });

    if (gc::core::hasData1()) {
        ARTICLESDB.setConnection(&Data1().FBConnection1);
        const bool right = gc::core::Company(Data1()).namesRightAligned();
        DBGrid1->columnByField(tbl::Articles::Design)
            ->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
}

// The grid is a child widget and outlives this destructor body, being deleted later by the base
// class. It is detached here so that it no longer points at S_ARTICLESDB by then.
TARTFINDDB1::~TARTFINDDB1() { DBGrid1->setDataSource(nullptr); }

void TARTFINDDB1::prepare()
{
    if (!ARTICLESDB.active())
        ARTICLESDB.open();
    const QString ets = gc::core::hasData1() ? gc::core::Company(Data1()).articleOrder().trimmed() : QString();
    // The order comes from a company setting; a name that is not a field of the query is ignored
    // and the present order stays.
    if (ARTICLESDB.findField(ets))
        ARTICLESDB.setIndexFieldNames(ets);
}

void TARTFINDDB1::FormActivate()
{
    prepare();
    {
        QSignalBlocker quiet(Edit1);
        Edit1->clear();
    }
    DBGrid1->view()->setFocus();
    const bool browse = !ARTICLESDB.isEditing();
    OKBtn->setEnabled(browse);
    AnnulBtn->setEnabled(browse);
    // The words are cleared only when no filter is set, so a list that is still filtered keeps
    // showing why. Signals are blocked so that Edit2Change does not run.
    if (ARTICLESDB.filter().isEmpty()) {
        QSignalBlocker quiet(Edit2);
        Edit2->clear();
    }
}

void TARTFINDDB1::removeFilter()
{
    ARTICLESDB.setFiltered(false);
    ARTICLESDB.setFilter(QString());
}

void TARTFINDDB1::Edit2Change()
{
    if (Edit2->text().isEmpty()) {
        removeFilter();
        return;
    }
    ARTICLESDB.setFilter(wordsFilter(tbl::Articles::Design, Edit2->text()));
    ARTICLESDB.setFiltered(true);
}

void TARTFINDDB1::CodeBarreEnter()
{
    const QString typed = CodeBarre->text();
    if (!typed.isEmpty()) {
        // The filter goes first, since the scanned article may be one that it hides.
        removeFilter();
        gc::core::locateScannedArticle(ARTICLESDB, typed, gc::core::BarcodeScan::ArticleSearch);
        DBGrid1->view()->setFocus();
    }
    // Entering the box disabled OK, so it is enabled again here, even when nothing was typed.
    OKBtn->setEnabled(true);
}

void TARTFINDDB1::ActualiserClick()
{
    // The stock update runs before the refresh so that the rows read again carry its result. The
    // current article is noted beforehand and found again by id.
    Data1().MAJ_STOCK_ALL.execute();
    const Value id = ARTICLESDB.isEmpty() ? Value() : F(ARTICLESDB, tbl::Articles::ArtId).value();
    removeFilter();
    ARTICLESDB.refresh();
    if (!id.isNull())
        ARTICLESDB.locate(tbl::Articles::ArtId, id);
}

// Moving from Edit1 to the list clears the search text but keeps the row it found, so a second
// Enter accepts that article. OK is not reached while the focus is in one of the three boxes.
void TARTFINDDB1::onEnter()
{
    QWidget *f = focusWidget();
    if (f == CodeBarre)
        CodeBarreEnter();
    else if (f == Edit1 || f == Edit2)
        DBGrid1->view()->setFocus();
    else if (OKBtn->isEnabled())
        okClick();
}

// Edit1 is emptied on entry and on leaving, with its signals blocked. Edit2 is emptied on entry
// only and keeps its signals, so coming back to it also removes its filter through Edit2Change.
// The barcode box holds OK disabled while it has the focus. Arrow keys go to the list from Edit1
// and Edit2, not from the barcode box.
bool TARTFINDDB1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (watched == CodeBarre) {
        if (t == QEvent::FocusIn) {
            CodeBarre->clear();
            OKBtn->setEnabled(false);
        } else if (t == QEvent::FocusOut) {
            OKBtn->setEnabled(true);
        }
    } else if (t == QEvent::FocusIn || (t == QEvent::FocusOut && watched == Edit1)) {
        QSignalBlocker quiet(watched == Edit1 ? static_cast<QObject *>(Edit1) : nullptr);
        static_cast<QLineEdit *>(watched)->clear();
    } else if (t == QEvent::KeyPress) {
        if (arrowKeyToList(event, DBGrid1))
            return true;
    }
    return DialogForm::eventFilter(watched, event);
}

void TARTFINDDB1::drawCell(const gc::ui::CellInfo &c, gc::ui::CellStyle &s)
{
    const Dataset &a = c.dataset;
    gc::db::Field *stock = a.findField(tbl::Articles::Stock);
    gc::db::Field *st = a.findField(tbl::Articles::St);
    // Later rules win over earlier ones: a service with stock 0 is first red, then dark green, and
    // a composite with stock 0 ends white on gray, or green on blue when selected. Without an ST
    // field the code 0 is used.
    if (stock && stock->asMoney() <= gc::Money())
        s.foreground = Qt::red;
    const gc::core::ArticleType kind = gc::core::fromCode<gc::core::ArticleType>(st ? st->asInteger() : 0);
    if (kind == gc::core::ArticleType::Service)
        s.foreground = QColor(0x00, 0x5B, 0x00);
    if (kind == gc::core::ArticleType::Composite) {
        s.foreground = c.selected ? QColor(Qt::green) : QColor(Qt::white);
        s.background = c.selected ? QColor(0x33, 0x7B, 0xCC) : QColor(Qt::gray);
    }
}

} // namespace gc::masterdata
