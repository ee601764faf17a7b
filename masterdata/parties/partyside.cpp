/*
 * Keeps a party list, its detail panel and the statement of the current party working on the
 * shared data module. bind() attaches the widgets to the datasets and must run before create(),
 * which looks up the list columns that bind() adds. newParty() and editParty() put TIERS in edit
 * and disable the list until endEdit() succeeds. switchBalances() swaps the query of TR_BONS and
 * the field of the column held in solde_, and the two draw methods pick cell colours from the
 * dataset being painted.
 */
#include "masterdata/parties/partyside.h"

#include "core/codes.h"
#include "core/schema/columns.h"
#include "masterdata/masterdata_p.h"
#include "platform/db/handlers.h"
#include "platform/hooks/guarded.h"
#include "platform/hooks/prompt.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

namespace gc::masterdata {

using gc::core::Data1;
using gc::core::DocKind;
using gc::core::DocSign;
using gc::core::PartyRole;
using gc::core::PaymentMode;
using gc::db::Dataset;

namespace {
const QColor kBothRoles(255, 181, 106);
const QColor kCursorRow(69, 122, 211);
const QColor kBalance(255, 85, 85);
const QColor kCreditNote(239, 227, 199);
const QColor kPurchase(48, 207, 112);
// kSaleBalance fills the row of a sale whose payment mode is Balance; kSaleKind fills the TPS cell
// of a sale, on the current row too.
const QColor kSaleBalance(124, 171, 209);
const QColor kSaleKind(104, 158, 202);
const QColor kStatementCursor(20, 126, 214);
const QColor kNegativeCursor(26, 221, 15);
} // namespace

// Both structs are copied but hold plain pointers, so the widgets and the column and title strings
// must outlive this object.
PartySide::PartySide(const Widgets &w, const Variant &v) : w(w), v_(v) { }

// The widget settings come first because they need no data. Without a data module the method stops
// halfway and solde_ stays null, which switchBalances() and drawStatement() test for.
void PartySide::bind()
{
    for (gc::ui::DataGrid *g : {w.list, w.statement, w.lines}) {
        g->setOptions(gc::ui::consultationOptions() | gc::ui::GridOption::RowSelect);
        g->setReadOnly(true);
    }
    w.role->setItems({QStringLiteral("Client"), QStringLiteral("Fournisseur"), QStringLiteral("Client/Fournisseur")});
    // Values pair with the captions by position: "Client" stores 2, "Fournisseur" 1 and
    // "Client/Fournisseur" 3.
    w.role->setValues({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")});
    w.role->setColumns(3);
    w.category->setColumns(2);
    // Gives null when the screen has no control of that name; the callers then skip it, so a
    // screen may leave some out.
    auto edit = [this](const char *name) { return w.screen->findChild<gc::ui::DBEdit *>(QString::fromLatin1(name)); };
    for (const char *n : {"USER", "CREANCE", "SOLDECREANCE", "DETTE", "SOLDEDETTE"})
        if (auto *e = edit(n))
            e->setReadOnly(true);
    for (const char *n : {"TECHEANCE", "RMS", "CREANCE", "SOLDECREANCE", "DETTE", "SOLDEDETTE"})
        if (auto *e = edit(n))
            e->setKind(gc::ui::DBEdit::Kind::Number);
    auto *region = w.screen->findChild<gc::ui::DBLookupCombo *>(QStringLiteral("REGION"));
    auto *user = w.screen->findChild<gc::ui::DBLookupCombo *>(QStringLiteral("USER_ID2"));
    for (auto *list : {region, user})
        if (list)
            list->setMaxVisibleItems(15);
    if (!gc::core::hasData1())
        return;

    gc::core::TData1 &d = Data1();
    w.list->setDataSource(&d.S_TIERS);
    w.list->addColumn(tbl::Tiers::Societe);
    w.list->addColumn(tbl::Tiers::Adresse);
    w.list->addColumn(QStringLiteral("REGIONname")).setTitle(QStringLiteral("REGION"));
    w.list->addColumn(QStringLiteral("SOLDES")).setTitle(QStringLiteral("SOLDE"));

    for (const char *column : {tbl::Tiers::Societe, tbl::Tiers::Adresse, tbl::Tiers::Tel, tbl::Tiers::Mob,
                               tbl::Tiers::Activite, tbl::Tiers::Rc, tbl::Tiers::Art, tbl::Tiers::Nif, tbl::Tiers::Nis,
                               tbl::Tiers::Fax, tbl::Tiers::Mail, tbl::Tiers::TiereId2, tbl::Tiers::Techeance,
                               tbl::Tiers::Rms, "CREANCE", "SOLDECREANCE", "DETTE", "SOLDEDETTE"})
        if (auto *e = edit(column))
            e->bind(&d.S_TIERS, QString::fromLatin1(column));
    // USER comes from the statement's source, not from the party's, so it follows the current
    // voucher.
    if (auto *e = edit("USER"))
        e->bind(&d.S_TR_BONS, QStringLiteral("USER"));
    if (region) {
        region->setListSource(&d.S_REGIONS, tbl::Regions::RegId, tbl::Regions::Libelet);
        region->bind(&d.S_TIERS, tbl::Tiers::Region);
    }
    if (user) {
        user->setListSource(&d.S_USERSDB, tbl::Users::UserId, tbl::Users::Libelet);
        user->bind(&d.S_TIERS, tbl::Tiers::UserId2);
    }
    if (auto *web = w.screen->findChild<gc::ui::DBCheckBox *>(QStringLiteral("TR_WEB")))
        web->bind(&d.S_TIERS, tbl::Tiers::TrWeb);
    w.role->bind(&d.S_TIERS, tbl::Tiers::Tr);
    w.category->bind(&d.S_TIERS, tbl::Tiers::CatId);

    w.statement->setDataSource(&d.S_TR_BONS);
    addColumns(w.statement, {{"TPS", "TP"},
                             {tbl::Bons::BonDate, "DATE"},
                             {tbl::Bons::Heure, "Heure"},
                             {v_.numberColumn, v_.numberTitle},
                             {"MODE_REG", "Mode.Reg"},
                             {"MONT_TTC", "Mont_Fact"},
                             {tbl::Bons::MontP, "Mont_p"},
                             {"MONT_IP", nullptr},
                             {"ECHEANCE2", "Ech"},
                             {"EC", "Rest"},
                             {"SLD2", "SOLDE"}});
    // Looked up while the column still carries SLD2. The pointer is kept because switchBalances()
    // renames or empties the field, after which a search by that name would miss it.
    solde_ = w.statement->columnByField(QStringLiteral("SLD2"));
    solde_->setColor(kCreditNote);
    w.lines->setDataSource(&d.S_TR_LIG);
    addColumns(w.lines, {{"DESIGN", nullptr},
                         {"CARTON", "COLIS"},
                         {tbl::BonsLig::Quantite, "QT"},
                         {"PRIX_HT", "PRIX"},
                         {"MONT_HT", nullptr}});
    // Gives the column the same empty field that switchBalances() sets when the box is unticked.
    if (v_.soldeEmptyWhenCleared && !d.ShowVoucherBalances)
        solde_->setFieldName(QString());
}

// Needs the list columns from bind(): the result of columnByField() is used without a null test.
void PartySide::create()
{
    if (!gc::core::hasData1())
        return;
    gc::core::TData1 &d = Data1();
    const Qt::Alignment align = gc::core::Company(d).namesRightAligned() ? Qt::AlignRight : Qt::AlignLeft;
    for (const char *name : {tbl::Tiers::Societe, tbl::Tiers::Adresse})
        w.list->columnByField(QString::fromLatin1(name))->setAlignment(align | Qt::AlignVCenter);
    w.category->setItems(priceCaptions());
    // Caption n stores category n, so the caption of PRIX1 writes 1 to CAT_ID.
    w.category->setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    d.TIERS.setIndexFieldNames(tbl::Tiers::Societe);
    // Kept so that switchBalances() can put the plain statement query back after replacing it.
    statementSql_ = d.TR_BONS.sql();
}

// No data module counts as browsing, so callers keep their browse buttons enabled.
bool PartySide::browsing() { return !gc::core::hasData1() || !Data1().TIERS.isEditing(); }

// Moves the cursor only and leaves the filter alone: typing "du" goes to a party whose name begins
// with "du" in either case. Empty text leaves the cursor where it is.
void PartySide::search(const QString &text)
{
    if (text.isEmpty() || !gc::core::hasData1() || !Data1().TIERS.active())
        return;
    Data1().TIERS.locate(tbl::Tiers::Societe, gc::db::Value(text), gc::db::CaseInsensitive | gc::db::PartialKey);
}

// Needs the data module. With CurrentTR coded 2 and no text the filter is "TR=2 or TR=3"; with
// text it becomes "(TR=2 or TR=3) and ...", where the brackets keep the name test applying to both
// roles.
void PartySide::applyNameFilter()
{
    gc::core::TData1 &d = Data1();
    const QString role = QStringLiteral("TR=%1 or TR=3").arg(code(d.CurrentTR)); // 3: PartyRole::Both
    const QString text = w.filter->text();
    // Both parts go through one arg() call, so a "%1" or "%2" typed by the user is not taken for a
    // placeholder.
    d.TIERS.setFilter(text.isEmpty() ? role
                                     : QStringLiteral("(%1) and %2").arg(role, wordsFilter(tbl::Tiers::Societe, text)));
    d.TIERS.setFiltered(true);
}

// The panel's visibility is noted before it is shown, for endEdit() to restore. The list is
// disabled once the insert has begun, so the user cannot move to another row from it.
void PartySide::newParty()
{
    gc::core::TData1 &d = Data1();
    panelWasVisible_ = w.panel->isVisible();
    w.panel->show();
    d.TIERS.last();
    if (!d.TIERS.insert())
        return;
    F(d.TIERS, tbl::Tiers::CatId).setAsInteger(1);
    // Index 0 is the button whose value is 1, matching the CAT_ID just written.
    w.category->setItemIndex(0);
    // The new party takes the role on show, so it meets the role part of applyNameFilter().
    F(d.TIERS, tbl::Tiers::Tr).setAsInteger(code(d.CurrentTR));
    w.list->setEnabled(false);
    if (auto *name = w.screen->findChild<QWidget *>(QStringLiteral("SOCIETE")))
        name->setFocus();
}

void PartySide::editParty()
{
    gc::core::TData1 &d = Data1();
    panelWasVisible_ = w.panel->isVisible();
    w.panel->show();
    // The list is disabled only when the dataset really enters edit; otherwise it stays usable.
    if (d.TIERS.edit())
        w.list->setEnabled(false);
}

// Ends what newParty() or editParty() began. With nothing in edit it returns true and touches
// neither the panel nor the list.
bool PartySide::endEdit(bool post)
{
    Dataset &tiers = Data1().TIERS;
    if (!tiers.isEditing())
        return true;
    if (post) {
        // A refused post keeps the party in edit, the panel buttons on, for a correction.
        bool posted = false;
        // posted starts false and changes only when post() returns, so a post that is cut short
        // counts as refused.
        gc::hooks::guarded([&] { posted = tiers.post(); });
        if (!posted)
            return false;
    } else {
        tiers.cancel();
    }
    w.panel->setVisible(panelWasVisible_);
    // Enabled before the focus call, since Qt gives no focus to a disabled widget.
    w.list->setEnabled(true);
    w.list->view()->setFocus();
    return true;
}

// A closed or empty list ends here without a question; otherwise the prompt names the party, so
// the user sees which record is about to go.
void PartySide::deleteParty()
{
    Dataset &tiers = Data1().TIERS;
    if (!tiers.active() || tiers.isEmpty())
        return;
    if (!gc::hooks::askDestructive(QStringLiteral("Supprimer l'enregistrement ?\r")
                                   + F(tiers, tbl::Tiers::Societe).asString()))
        return;
    gc::hooks::guarded([&] { tiers.deleteRecord(); });
}

// The party's key is read first because clearing the filter and refreshing can move the cursor.
// The inner block ends before the locate, so the search runs with the name filter back in place.
void PartySide::refresh(bool withLines)
{
    gc::core::TData1 &d = Data1();
    // Stays null for an empty list, and the locate at the end is then skipped.
    const gc::db::Value id = d.TIERS.isEmpty() ? gc::db::Value() : F(d.TIERS, tbl::Tiers::TiereId).value();
    {
        // The list's filter comes back even when a refresh fails.
        auto keepFilter = gc::db::restoreProperty(d.TIERS, &Dataset::filter, &Dataset::setFilter);
        d.TIERS.setFilter(QString());
        d.TIERS.refresh();
        if (d.TR_BONS.active())
            d.TR_BONS.refresh();
        if (withLines && d.TR_LIG.active())
            d.TR_LIG.refresh();
    }
    if (!id.isNull())
        d.TIERS.locate(tbl::Tiers::TiereId, id);
}

void PartySide::activate(const QColor &supplierList, const QColor &customerList)
{
    gc::core::TData1 &d = Data1();
    for (gc::ui::DataGrid *g : {w.list, w.statement, w.lines})
        g->applyFixedColor();
    // When this changes the box, its toggled signal fires, and a screen that connects it to
    // switchBalances() gets the matching query as well.
    w.balances->setChecked(d.ShowVoucherBalances);
    w.category->setEnabled(d.CurrentTR != PartyRole::Supplier);
    w.list->setGridColor(d.CurrentTR == PartyRole::Supplier ? supplierList : customerList);
    // The card's button names the role the list shows.
    for (const char *name : {"InfoBtn", "SLISTE"})
        if (auto *info = w.screen->findChild<QAbstractButton *>(QString::fromLatin1(name)))
            info->setText(d.CurrentTR == PartyRole::Supplier ? QStringLiteral("Information Fournisseur")
                                                             : QStringLiteral("Information Client"));
}

// Ticked, TR_BONS runs the query text of TRBONS and the column shows SOLDES; unticked, the kept
// text returns and the column shows SLD2 or nothing, as the variant says. Does nothing before
// bind() has found the column.
void PartySide::switchBalances()
{
    if (!gc::core::hasData1() || !solde_)
        return;
    gc::core::TData1 &d = Data1();
    Dataset &st = d.TR_BONS;
    // Read before the dataset is closed, as the current row is lost then. 0 stands for no row and
    // skips the locate at the end.
    d.SavedBonId = st.active() && !st.isEmpty() ? int(F(st, tbl::Bons::BonId).asInteger()) : 0;
    const bool wasOpen = st.active();
    gc::ui::GridColumn &solde = *solde_;
    if (w.balances->isChecked()) {
        solde.setFieldName(QStringLiteral("SOLDES"));
        // Taken again at each switch, so the text restored later is the one in use now, not only
        // the one create() saw.
        statementSql_ = st.sql();
        st.close();
        st.setSql(d.TRBONS.sql());
    } else {
        solde.setFieldName(v_.soldeEmptyWhenCleared ? QString() : QStringLiteral("SLD2"));
        st.close();
        if (!statementSql_.isEmpty())
            st.setSql(statementSql_);
    }
    // A statement that was closed is opened only when the screen is visible.
    if (wasOpen || w.screen->isVisible())
        st.open();
    d.ShowVoucherBalances = w.balances->isChecked();
    if (d.TRBONS.active())
        d.TRBONS.close();
    if (d.SavedBonId != 0 && st.active())
        st.locate(tbl::Bons::BonId, d.SavedBonId);
}

// Later rules win over earlier ones. On the current row of a party with both roles, the name cell
// gets kCursorRow instead of kBothRoles, while the SOLDES cell keeps kBalance with bold white
// text.
void PartySide::drawParty(const gc::ui::CellInfo &c, gc::ui::CellStyle &s) const
{
    const bool balance = c.col.fieldName() == QLatin1String("SOLDES");
    gc::db::Field *tr = c.dataset.findField(tbl::Tiers::Tr);
    if (tr && gc::core::fromCode<PartyRole>(tr->asInteger()) == PartyRole::Both)
        s.background = kBothRoles;
    if (c.selected && !balance) {
        s.foreground = Qt::white;
        s.background = kCursorRow;
    }
    if (balance) {
        s.foreground = Qt::white;
        s.background = kBalance;
        s.bold = true;
    }
}

// Works in layers, each able to override the last: credit note, payment mode, document kind,
// current row, then the text colour of the amount columns. Changing their order changes the
// result.
void PartySide::drawStatement(const gc::ui::CellInfo &c, gc::ui::CellStyle &s) const
{
    const Dataset &ds = c.dataset;
    // A field the query does not supply reads as 0, so the same painting serves both statement
    // queries.
    auto intOf = [&](const char *n) {
        gc::db::Field *f = ds.findField(QString::fromLatin1(n));
        return f ? int(f->asInteger()) : 0;
    };
    const DocKind kind = gc::core::fromCode<DocKind>(intOf(tbl::Bons::Tp));
    const PartyRole role = gc::core::fromCode<PartyRole>(intOf(tbl::Tiers::Tr));
    const PaymentMode mode = gc::core::fromCode<PaymentMode>(intOf(tbl::Bons::RegId));
    const QString &field = c.col.fieldName();
    const bool tpCell = field == QLatin1String("TPS");
    const gc::db::Field *balanceField = ds.findField(QStringLiteral("SOLDES"));
    const gc::Money balance = balanceField ? balanceField->asMoney() : gc::Money();
    // For a customer only credit notes on sales are marked; for other roles the kind is not tested
    // here.
    if (gc::core::fromCode<DocSign>(intOf(tbl::Bons::Av)) == DocSign::CreditNote
        && (role != PartyRole::Customer || kind == DocKind::Sale))
        s.background = kCreditNote;
    if (mode > PaymentMode::OnCredit)
        s.foreground = Qt::black;
    else if (field == QLatin1String("MODE_REG"))
        s.foreground = Qt::red;
    // The null test keeps a row without a payment mode from being painted as a balance.
    if (mode == PaymentMode::Balance && !ds.findField(tbl::Bons::RegId)->isNull()) {
        if (kind == DocKind::Purchase)
            s.background = kPurchase;
        else if (kind == DocKind::Sale)
            s.background = kSaleBalance;
    }
    // Kinds other than purchase and sale turn white here, which also replaces a credit-note colour
    // set above.
    if (kind == DocKind::Purchase && tpCell)
        s.background = kPurchase;
    else if (kind == DocKind::Sale && tpCell)
        s.background = kSaleKind;
    else if (kind != DocKind::Purchase && kind != DocKind::Sale)
        s.background = Qt::white;
    // The TPS cell keeps its kind colour on the current row, so a selected purchase still shows
    // kPurchase there and kStatementCursor or kNegativeCursor elsewhere.
    if (c.selected) {
        s.background = tpCell && kind == DocKind::Purchase ? kPurchase
                       : tpCell && kind == DocKind::Sale   ? kSaleKind
                                                           : kStatementCursor;
        if (v_.accountColours && !tpCell && balance < gc::Money())
            s.background = kNegativeCursor;
        s.foreground = Qt::white;
    }
    // Compared by address because the column's field name may be SLD2, SOLDES or empty.
    const bool soldeCell = solde_ && &c.col == solde_;
    // Comes after the current-row rule, so these columns keep their own text colour instead of
    // white. Without accountColours, and for a role below Both, a balance of 50 is black, 0 is
    // blue and -50 is red.
    if (field == QLatin1String("ECHEANCE2") || field == QLatin1String("EC") || soldeCell) {
        if (v_.accountColours)
            s.foreground = balance < gc::Money() ? QColor(Qt::red) : QColor(Qt::black);
        else if (role >= PartyRole::Both)
            s.foreground = Qt::black;
        else
            s.foreground = balance > gc::Money()    ? QColor(Qt::black)
                           : balance == gc::Money() ? QColor(Qt::blue)
                                                    : QColor(Qt::red);
    }
}

} // namespace gc::masterdata
