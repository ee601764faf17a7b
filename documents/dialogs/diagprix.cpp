/*
 * Lists the net prices of one article in documents other than the current one, oldest first, with
 * the cursor put on the latest. prepare loads the rows of all parties in one query; the radio
 * buttons then only change the filter on the open dataset, between one party and everyone. The
 * grid is read only.
 */
#include "documents/dialogs/diagprix.h"

#include "platform/base/money.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/theme.h"
#include "platform/ui/uicontrols.h"
#include "ui_diagprix.h"

namespace gc::documents {

TDiagPrix1::TDiagPrix1(QWidget *parent) : Form(parent), ui(std::make_unique<Ui::TDiagPrix1>())
{
    ui->setupUi(this);
    GC_UI_CONTROLS(ui, DBGrid1, RadioGroup1, SCButton1);
    items_[0] = ui->RadioItem0;
    items_[1] = ui->RadioItem1;
    for (QRadioButton *r : items_)
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice toggles two buttons, one off and one on; acting on the one turned
            // on filters once.
            if (on)
                RadioGroup1Click();
        });
    setButtonResult(SCButton1, gc::ui::ModalResult::Cancel);
    setEscButton(SCButton1);
    DBGrid1->setDataSource(&S_DerPrix);
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("BON_DATE")).setTitle(QStringLiteral("Date"));
    DBGrid1->addColumn(QStringLiteral("BON_NUM")).setTitle(QStringLiteral("N,,, Fact"));
    DBGrid1->addColumn(QStringLiteral("QUANTITE")).setTitle(QStringLiteral("Quantite"));
    gc::ui::GridColumn &price = DBGrid1->addColumn(QStringLiteral("PRIX"));
    price.setTitle(QStringLiteral("Prix"));
    price.setFormat(gc::kAmountMask.toString());
    gc::ui::hideBorderIcons(this);
    onActivate = [this](gc::ui::Form &) {
        gc::ui::applyTheme(this);
        DBGrid1->applyFixedColor();
    };
}

TDiagPrix1::~TDiagPrix1() = default;

int TDiagPrix1::itemIndex() const { return items_[1]->isChecked() ? 1 : 0; }

void TDiagPrix1::setItemIndex(int index) { items_[index == 1 ? 1 : 0]->setChecked(true); }

void TDiagPrix1::RadioGroup1Click()
{
    // A choice made before the query is open has nothing to filter; prepare calls this method
    // again after loading, so the choice still counts.
    if (!DerPrix.active())
        return;
    DerPrix.setFilter(itemIndex() == 0 ? QStringLiteral("TIERE_ID=") + QString::number(FilterTiereId) : QString());
    DerPrix.setFiltered(true);
    DerPrix.last();
}

void TDiagPrix1::prepare(gc::db::Connection &connection, const gc::db::Value &document, const gc::db::Value &article,
                         int party)
{
    DerPrix.close();
    DerPrix.setConnection(&connection);
    DerPrix.clearSql();
    // The price is net of the line discount: PRIX 200 with RMS 10 gives 180. DISTINCT merges lines
    // of one document that have the same quantity and net price.
    for (const char *line :
         {"select DISTINCT B.TIERE_ID, B.BON_NUM, B.BON_DATE, A.ART_ID, A.QUANTITE, (PRIX-(PRIX*RMS/100)) AS PRIX",
          "FROM BONS_LIG A, BONS B", "where A.BON_ID=B.BON_ID", "and A.BON_ID<>:BON_ID", "and A.ART_ID=:ART_ID",
          "Order by B.BON_DATE, B.BON_NUM"})
        DerPrix.addSql(QString::fromLatin1(line));
    DerPrix.setParam(QStringLiteral("ART_ID"), article);
    DerPrix.setParam(QStringLiteral("BON_ID"), document);
    DerPrix.open();
    DerPrix.last();
    // Set before the call below, which builds the filter text from it.
    FilterTiereId = qint16(party);
    RadioGroup1Click();
}

} // namespace gc::documents
