/*
 * Writes lists and document lines to xlsx workbooks. Each button runs a Click method that picks a
 * dataset, its columns and a file name, then goes through exportList, exportParties or
 * exportLines, which all end in write. The lists are read from datasets shared with the rest of
 * the program, so KeepPlace puts their filter and row back afterwards. LIGNES belongs to the
 * screen and is open only while an export of lines runs.
 */
#include "mainwindow/texcel1.h"

#include "core/codes.h"
#include "core/company.h"
#include "core/data.h"
#include "core/database/exportfolder.h"
#include "core/schema/columns.h"
#include "core/session/loginstate.h"
#include "platform/hooks/guarded.h"
#include "platform/report/datasetdata.h"
#include "platform/report/xlsxexport.h"
#include "platform/ui/theme.h"

#include "ui_texcel1.h"

namespace gc::mainwindow {

namespace {

using gc::db::Dataset;
using gc::db::FieldKind;
using gc::db::ValueType;

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

const QStringList kArticleColumns = names(
    {tbl::Articles::ArtId, tbl::Articles::Refer, tbl::Articles::Design, tbl::Articles::Unit, tbl::Articles::StockInv,
     tbl::Articles::PrixInv, tbl::Articles::Stock, "CARTON", tbl::Articles::Pmpa, tbl::Articles::Prix1,
     tbl::Articles::Prix2, tbl::Articles::Prix3, tbl::Articles::Prix4, tbl::Articles::Ddp, tbl::Articles::Ppa});
const QStringList kPartyColumns = names({tbl::Tiers::Societe, tbl::Tiers::Adresse, tbl::Tiers::Tel, tbl::Tiers::Mob,
                                         tbl::Tiers::Fax, tbl::Tiers::Mail, tbl::Tiers::Rc, tbl::Tiers::Nif,
                                         tbl::Tiers::Art, tbl::Tiers::Nis, "SOLDECREANCE", "SOLDEDETTE"});
const QStringList kPurchaseColumns =
    names({tbl::Bons::BonNum, tbl::Bons::BonDate, tbl::Bons::NFAchat, tbl::Bons::MontHtBrut, "REMISE", "MONT_HT",
           tbl::Bons::MontTva, "MONT_TTC", "MODE_REG", tbl::Bons::MontP, tbl::Bons::Timbre, "MONT_NET",
           tbl::Bons::NCheque, "MONT_IP", tbl::Tiers::Societe, tbl::Tiers::Adresse, "USER"});
const QStringList kCounterColumns = names({tbl::Bons::BonNum, tbl::Bons::BonDate, "MONT_HT", tbl::Bons::MontTva,
                                           "MONT_TTC", "MODE_REG", tbl::Bons::Timbre, "MONT_NET", "USER"});
// PRIX_HT, MONT_HT_BRUT, MONT_HT, MONT_TVA and Mont_TTC are calculated fields added in the
// constructor and filled by linesCalcFields. MONT_RMS is calculated as well but has no column
// here.
const QStringList kLineColumns =
    names({tbl::Bons::BonNum, tbl::BonsLig::BonDate, tbl::BonsLig::ArtId, tbl::Articles::Refer, tbl::Articles::Design,
           tbl::Articles::Unit, tbl::BonsLig::Tva, tbl::BonsLig::Quantite, tbl::BonsLig::Prix, tbl::BonsLig::Rms,
           "PRIX_HT", "MONT_HT_BRUT", "MONT_HT", "MONT_TVA", "Mont_TTC", tbl::BonsLig::Pmpa});

// The shared dataset goes back to the row it was on, and to the client filter it had.
class KeepPlace {
public:
    // Must be created before the filter is touched, since it takes the present one as the state to
    // go back to.
    explicit KeepPlace(Dataset &ds) : ds_(ds), filter_(ds.filter()), filtered_(ds.filtered())
    {
        // A closed dataset has no current row to mark, so only its filter is kept.
        if (ds_.active())
            mark_ = ds_.bookmark();
    }
    ~KeepPlace()
    {
        // The filter goes back before the bookmark, so that the row is looked for among the rows
        // it was marked in. Exceptions stop here: one leaving a destructor would end the program.
        try {
            if (ds_.filter() != filter_)
                ds_.setFilter(filter_);
            if (ds_.filtered() != filtered_)
                ds_.setFiltered(filtered_);
            if (ds_.active() && mark_.isValid())
                ds_.gotoBookmark(mark_);
        } catch (...) { }
    }
    // A copy would restore the same dataset a second time, at a moment of its own.
    KeepPlace(const KeepPlace &) = delete;
    KeepPlace &operator=(const KeepPlace &) = delete;

private:
    Dataset &ds_;
    QString filter_;
    bool filtered_;
    gc::db::Bookmark mark_;
};

} // namespace

TEXCEL1::TEXCEL1(QWidget *parent) : DialogForm(parent), ui(std::make_unique<Ui::TEXCEL1>())
{
    ui->setupUi(this);
    setButtonResult(ui->FermerBtn, gc::ui::ModalResult::Cancel);
    setEscButton(ui->FermerBtn);
    const std::pair<QPushButton *, void (TEXCEL1::*)()> buttons[] = {
        {ui->BARTICLES, &TEXCEL1::ARTICLESClick},
        {ui->BCLIENTS, &TEXCEL1::CLIENTSClick},
        {ui->BFOURNISSEURS, &TEXCEL1::FOURNISSEURSClick},
        {ui->BACHATS, &TEXCEL1::ACHATSClick},
        {ui->BVENTES, &TEXCEL1::VENTESClick},
        {ui->BCOMPTOIR, &TEXCEL1::COMPTOIRClick},
        {ui->BDetAchats, &TEXCEL1::DetAchatsClick},
        {ui->BDetVentes, &TEXCEL1::DetVentesClick},
        {ui->BDetComptoir, &TEXCEL1::DetComptoirClick},
    };
    for (const auto &[button, handler] : buttons) {
        // The handler is copied into h because a structured binding cannot be captured directly
        // before C++20. With this as context, the connection ends with the screen.
        connect(button, &QPushButton::clicked, this,
                [this, h = handler] { gc::hooks::guarded([&] { (this->*h)(); }); });
    }

    // Being an inner join, it returns a line only when both its document and its article exist.
    LIGNES.setSql(QStringLiteral("SELECT B.BON_NUM, F.*, A.DESIGN, A.UNIT, A.REFER\n"
                                 "FROM BONS B, BONS_LIG F, ARTICLES A\n"
                                 "WHERE F.TP=:TP\n"
                                 "AND B.BON_ID = F.BON_ID\n"
                                 "AND A.ART_ID = F.ART_ID\n"
                                 "ORDER BY B.BON_NUM"));
    // The calculated fields are declared here, before exportLines first opens the dataset.
    for (const char *n : {"PRIX_HT", "MONT_HT_BRUT", "MONT_RMS", "MONT_HT", "MONT_TVA", "Mont_TTC"})
        LIGNES.addField(QString::fromLatin1(n), FieldKind::Calculated, ValueType::Money);
    LIGNES.onCalcFields = [this](Dataset &ds) { linesCalcFields(ds); };
    // The screen can be built without the data module; LIGNES then has no connection.
    if (gc::core::hasData1())
        LIGNES.setConnection(&gc::core::Data1().FBConnection1);
    gc::ui::applyTheme(this);
}

// Defined here because the header only declares Ui::TEXCEL1, and unique_ptr needs the full type to
// delete it.
TEXCEL1::~TEXCEL1() = default;

void TEXCEL1::FormActivate() { }

QStringList TEXCEL1::headerLines()
{
    const gc::core::Company company(gc::core::Data1());
    return {company.companyName(),
            company.street() + QStringLiteral("   ") + company.city(),
            QStringLiteral("R.C° :  ") + company.tradeRegister(),
            QStringLiteral("NIF° :  ") + company.taxNumber(),
            QStringLiteral("ART° :  ") + company.taxArticle(),
            QStringLiteral("NIS° :  ") + company.statisticsNumber(),
            QString()};
}

// Works out the amounts of one line. For quantity 3, price 100, discount 10 % and tax 19 %: gross
// 300, discount 30, net 270, tax 51.30, total 321.30, and a net unit price of 90. Rounding to two
// decimals is done by set as a value is stored; the steps that follow use the value from before
// that rounding.
void TEXCEL1::linesCalcFields(Dataset &ds)
{
    const auto m = [&ds](const char *f) { return ds.fieldByName(QString::fromLatin1(f)).asMoney(); };
    const auto set = [&ds](const char *f, gc::Money v) {
        ds.fieldByName(QString::fromLatin1(f)).setAsMoney(v.roundedHalfUp(2));
    };
    const gc::Money hundred = gc::Money::fromInt(100);
    const gc::Money prix = m(tbl::BonsLig::Prix), rms = m(tbl::BonsLig::Rms), quantite = m(tbl::BonsLig::Quantite),
                    tva = m(tbl::BonsLig::Tva);
    const gc::Money brut = quantite * prix;
    const gc::Money remise = brut * rms / hundred;
    const gc::Money ht = brut - remise;
    const gc::Money taxe = ht * tva / hundred;
    set("PRIX_HT", prix - prix * rms / hundred);
    set("MONT_HT_BRUT", brut);
    set("MONT_RMS", remise);
    set("MONT_HT", ht);
    set("MONT_TVA", taxe);
    set("Mont_TTC", ht + taxe);
}

// The common last step of every export. The exporter holds only a pointer to rows, which therefore
// has to live until exportFile returns.
void TEXCEL1::write(Dataset &ds, const QStringList &fields, const QStringList &header, const QString &file)
{
    const QString path = gc::core::exportFilePath(gc::core::loginState().ProgramDir, file);
    gc::report::DatasetData rows(ds);
    gc::report::XlsxExporter x;
    x.data = &rows;
    x.fields = fields;
    x.header = header;
    x.fileName = path;
    x.openAfterExport = openExports;
    x.exportFile();
    // Reached only when the export did not throw, so lastFile_ keeps the previous path after a
    // failure.
    lastFile_ = path;
}

void TEXCEL1::exportList(Dataset &ds, const QStringList &fields, const QString &file)
{
    KeepPlace keep(ds);
    write(ds, fields, headerLines(), file);
}

// Narrows the shared TIERS dataset to one role for the length of the export; keep is taken first
// and undoes this even when write throws.
void TEXCEL1::exportParties(const QString &roleFilter, const QString &file)
{
    Dataset &tiers = gc::core::Data1().TIERS;
    KeepPlace keep(tiers);
    tiers.setFilter(roleFilter);
    tiers.setFiltered(true);
    write(tiers, kPartyColumns, headerLines(), file);
}

void TEXCEL1::exportLines(gc::core::DocKind kind, const QString &file)
{
    // Closed before the parameter changes, so that open runs the query for the new kind.
    LIGNES.close();
    LIGNES.setParam(QStringLiteral("TP"), code(kind));
    LIGNES.open();
    // LIGNES is closed on failure too, and the exception travels on to the caller. The empty
    // header leaves these workbooks without company lines.
    try {
        write(LIGNES, kLineColumns, {}, file);
    } catch (...) {
        LIGNES.close();
        throw;
    }
    LIGNES.close();
}

void TEXCEL1::ARTICLESClick()
{
    exportList(gc::core::Data1().ARTICLES, kArticleColumns, QStringLiteral("ARTICLES.xlsx"));
}
// TR=3 is in this filter and in that of the suppliers, so such a party appears in both workbooks.
void TEXCEL1::CLIENTSClick() { exportParties(QStringLiteral("TR=2 or TR=3"), QStringLiteral("CLIENTS.xlsx")); }
void TEXCEL1::FOURNISSEURSClick()
{
    exportParties(QStringLiteral("TR=1 or TR=3"), QStringLiteral("FOURNISSEURS.xlsx"));
}
void TEXCEL1::ACHATSClick() { exportList(gc::core::Data1().ACHATS, kPurchaseColumns, QStringLiteral("ACHATS.xlsx")); }

void TEXCEL1::VENTESClick()
{
    // Works on a copy, because the purchase export needs the full list with the NFAchat column.
    QStringList columns = kPurchaseColumns;
    columns.removeAll(QString::fromLatin1(tbl::Bons::NFAchat));
    exportList(gc::core::Data1().VENTES, columns, QStringLiteral("VENTES.xlsx"));
}

// The counter sales have a workbook of their own: the sales workbook stays as written.
void TEXCEL1::COMPTOIRClick()
{
    exportList(gc::core::Data1().DETAILS, kCounterColumns, QStringLiteral("COMPTOIR.xlsx"));
}

// The three line exports share query and columns; only the document kind and the file name differ.
void TEXCEL1::DetAchatsClick() { exportLines(gc::core::DocKind::Purchase, QStringLiteral("ACHATS_Details.xlsx")); }
void TEXCEL1::DetVentesClick() { exportLines(gc::core::DocKind::Sale, QStringLiteral("VENTES_Details.xlsx")); }
void TEXCEL1::DetComptoirClick() { exportLines(gc::core::DocKind::Counter, QStringLiteral("COMPTOIR_Details.xlsx")); }

} // namespace gc::mainwindow
