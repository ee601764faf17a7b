#pragma once
// The printed commercial documents: one banded report per document family, described as data
// (DocumentFormSpec) and built by one builder (DocumentForm).
//
// A description names the datasets of the data module it prints (the document and its lines),
// its letterhead and paper, the columns of the lines with the company settings that show, hide
// or re-label them, the totals of the footer, the VAT table, the fill rule that paginates it and
// what is recorded after a printer run. The named form classes (TFHT11, TFHTR31, ...) are thin
// variants that hand their description to DocumentForm.
//
// Life of a form: the caller filters the document dataset to what it prints, creates the form
// (the letterhead and the columns are set from the company record then, and the pagination
// state starts afresh), sets the copies, prepares, then previews, prints or exports, and
// releases the form. After a printer run (print, printTo, printing from the preview) the form
// records the print of the current document when its description says so.
//
// Geometry is in report pixels (96 per inch); A4 forms have 10 mm top and bottom and 6.4 mm side
// margins, so the body is 745 pixels wide.

#include "core/company.h"
#include "platform/base/money.h"
#include "platform/db/value.h"
#include "platform/report/datasetdata.h"
#include "platform/report/report.h"
#include "printing/frame/balance.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace gc::core {
class TData1;
}
namespace gc::db {
class Connection;
class Dataset;
class Transaction;
} // namespace gc::db

namespace gc::printing {

class QRCodeBarre;

// ---- Conditions on the company settings or the printed document ----

using core::CompanySetting;

// A test on a company setting reads it through the settings' table (its stored value, or its
// fallback when null); a test on the document reads the field of the printed document.
struct Test {
    enum Source { Company, Document };
    enum Op { Eq, Ne, Gt, NotZero };
    Source source = Company;
    QString field; // the document's field; the setting's column for a company test
    Op op = Eq;
    QString value;
    CompanySetting setting {};
};
inline Test company(CompanySetting setting, Test::Op op, QString value = {})
{
    return {Test::Company, QString::fromLatin1(core::columnOf(setting)), op, std::move(value), setting};
}
using core::companyField;
inline Test document(QString field, Test::Op op, QString value = {})
{
    return {Test::Document, std::move(field), op, std::move(value)};
}

// Holds when it has no alternative, or when every test of one of its alternatives holds.
struct When {
    std::vector<std::vector<Test>> anyOf;
    bool always() const { return anyOf.empty(); }
};
inline When when(std::vector<Test> all) { return When {{std::move(all)}}; }
inline When either(std::vector<std::vector<Test>> alternatives) { return When {std::move(alternatives)}; }

// ---- The description ----

enum class Letterhead {
    Company,     // models 1, 2, 5: LOGO.JPG at the top left and the company lines beside it
    Picture,     // model 3: LOGO1.JPG alone, the fixed firm block under the footer
    Side,        // model 4: LOGO2.JPG with the company lines beside it, the fiscal identifiers under the footer
    CounterLine, // counter notes: no picture, only the counter header line (SOCIETE.NOM2TEL2) when NOM_2 or TEL_2 is
                 // set
    Plain,       // tickets: nothing but what the description's extras put in the header
    Table,       // an alternative letterhead table (SOCIETE1-3): its lines centred, no picture
};
enum class Paper { A4, A5, Roll80, Letter };

// How the pages are filled and where the totals go (the carried-forward pages end with the
// running total, the last page carries the totals; the filler band strikes the empty space).
enum class FillRule {
    None,           // totals on every page, no filler
    PageCount,      // page count of the prepare pass; lines measured at 18 pixels a line
    LineThresholds, // 25 designation lines to a page; lines measured at 20 pixels a line
    RecordCount,    // 25 lines to a page, every line 21 pixels, computed before each pass
};

// A column of the lines. The columns are laid out left to right from the table's left edge; the
// one without width (the designation) takes the width the shown columns leave.
struct Column {
    QString name; // its items are named after it: the text `name`, the title `name`+"_T", the rule `name`+"_R"
    QString caption;
    QString field; // a field of the lines; "#" the running line number; "=expr" a computed value
    int width = 0;
    QString mask;
    int align = Qt::AlignRight;
    When show; // the column prints when this holds
    struct Alternative {
        When when;
        QString caption;
        QString field;
    };
    std::vector<Alternative> alternatives; // the first that holds gives the caption and the field
    bool designation() const { return width == 0; }
};

// A caption holding this token prints there the rate the document's stamp duty was computed at
// ("Timbre (1.5%) :").
inline const QString StampRateToken = QStringLiteral("{taux}");

// A row of the totals block: caption, amount, and an optional rate printed before the amount.
// A row whose amount is empty (null) is not printed.
struct TotalRow {
    QString caption;
    QString field;     // a field of the document
    QString rateField; // e.g. ESC2, with mask "0.00 %"
    When show;
    QString mask;                                   // none: the form's totals mask
    std::vector<std::pair<When, QString>> captions; // the first that holds replaces `caption`
};

// What a printer run records.
struct PrintRecord {
    QString kind;              // IMP_TP of the log row; empty: no row
    QString counter;           // NBL or NBP; empty: none
    int valid = -1;            // the stage VALID is set to; -1: unchanged
    bool reportErrors = false; // the log row's error is shown (after the counter and stage are saved)
};

// A caption and a value placed at a given spot of the page header, of the page footer or of the
// block printed once after the lines (the summary band).
struct Extra {
    enum Where { Header, Footer, AfterLines };
    enum Source {
        Document,      // a field of the document
        LinesSum,      // the sum of a field of the lines, over the lines printed so far
        Balance,       // a field of the form's balance query
        CompanyField,  // a field of the company record
        OtherData,     // a field of the data module's dataset named `data` (its current row)
        PrintDate,     // the printing date dd/mm/yyyy
        PrintTime,     // the printing time HH:MM
        Caption,       // the caption alone
        PrintDateTime, // the printing date and time "dd/mm/yyyy / HH:MM"
        Picture,       // the picture file `field` of the program folder, in the value's box, when it exists
    };
    enum Shown {
        Always,
        LastPage,     // with the totals
        CarriedPages, // with the carried-forward total
        WithBalance,  // with the balance block (PrintBalance)
    };
    Where where = Footer;
    Source source = Document;
    QString caption;
    QString field;
    QString mask;
    int left = 0, top = 0;
    int captionWidth = 0; // 0: no caption item
    int valueWidth = 100;
    int align = Qt::AlignLeft; // of the value
    When show;                 // the value and its caption print when this holds
    Shown shown = Always;
    bool bold = false;
    double points = 9;
    QString name;             // the value's item name; empty: the field's
    QString data;             // OtherData: the dataset's name
    int height = 16;          // of the value (the caption is 16 high)
    double captionPoints = 0; // 0: points
    bool captionBold = true;
    bool wrap = false; // the value wraps its words
};

// A caption and a field of the document that the builder places itself: the rows of the party
// box and the rows under the date (only the caption, the field and the mask count).
inline Extra headerRow(QString caption, QString field, QString mask = {})
{
    Extra e;
    e.where = Extra::Header;
    e.caption = std::move(caption);
    e.field = std::move(field);
    e.mask = std::move(mask);
    return e;
}

// The top of the title in the page header under each letterhead.
int titleTop(Letterhead letterhead);

struct DocumentFormSpec {
    QString className; // "TFHT11"
    QString documentData = QStringLiteral("VENTES");
    QString linesData = QStringLiteral("VEN_LIG");
    QString title;       // "FACTURE"
    QString creditTitle; // for a document of sign -1; empty: the title
    QString numberField = QStringLiteral("N_FACT2");
    QString numberMask;
    Letterhead letterhead = Letterhead::Company;
    Paper paper = Paper::A4;
    int headerHeight = 360;
    int footerHeight = 183;
    int childHeight = 0; // band under the footer (models 3 and 4)
    int lineHeight = 20;
    std::vector<Column> columns;
    QString runningSumField; // line field of "Report H.T :" and the carried-forward total
    QString runningSumMask = gc::kAmountMask.toString();
    QString carriedCaption = QStringLiteral("Total à Reporter HT :");
    QString reportCaption = QStringLiteral("Report H.T :"); // from page 2, with the running sum
    std::vector<TotalRow> totals;
    QString totalsMask = gc::kAmountMask.toString();
    // Height of the totals frame on the last page: the first that holds; none: from the rows.
    std::vector<std::pair<When, int>> totalsFrame;
    int carriedFrame = 32;
    bool vatTable = false;
    bool vatFrameGrows = false; // the VAT frame takes a third row's height only when needed
    QString wordsCaption = QStringLiteral("Arrêtée la présente facture à la somme de  :");
    QString modeCaption = QStringLiteral("Mode Règ");
    QString pieceCaption = QStringLiteral("N° Pièce");
    bool pageNumbers = true;
    FillRule fill = FillRule::PageCount;
    bool fillerColumnRules = false; // the filler continues the column rules
    int barcodePrefix = 0;          // 1 or 2: the document barcode in the column header area
    PrintRecord record;

    // ---- Notes, counter notes and tickets ----
    bool words = true;            // the amount in words
    bool barcodeInFooter = false; // the document barcode at the bottom left of the footer
    std::vector<Extra> extras;
    int afterLinesHeight = 0; // the block printed once after the lines (extras AfterLines)
    // The form's own balance query; the extras of source Balance print its fields.
    std::optional<BalanceVariant> balance;
    bool balanceOnLastPage = false; // model-1 notes: the balance block only on the last page
    bool balanceAlways = false;     // shown whatever PrintBalance says (80 mm ticket)
    int titleAt = -1;               // the title's top in the page header; below 0 the letterhead's place
    bool numberAndDate = true;      // the number, date and order reference under the title
    bool orderReference = true;     // "Ref Commande :" with the number and date
    bool zebra = false;             // lines on white and light grey in turn
    QString reportName;             // the report's name when the form holds several (QuickRep80A)
    report::PageSetup pageOverride; // used when paper is custom (see customPaper)
    bool customPaper = false;
    // The dataset the letterhead fields read (an alternative letterhead table); none: SOCIETE.
    std::function<gc::db::Dataset *(core::TData1 &)> letterheadSource;
    // The party box of the header and its rows (caption, field of the document); no rows: the
    // customer block of the invoices.
    bool partyBlock = true;
    std::vector<Extra> partyRows;
    // The rows' height and the captions' width: 14 and 62 as the invoices' block; 0: the rows
    // share the header down to the column titles (10 to 14 pixels each) and the captions are as
    // wide as the longest needs.
    int partyRowHeight = 14;
    int partyCaptionWidth = 62;
    std::vector<Extra> documentRows; // rows under the date (N° Ordre, N° Origin...)
    QString wordsField = QStringLiteral("MONT_NET");
    QString vatLinesTable = QStringLiteral("BONS_LIG");
    // Footer layout from the number of lines N and the page: true the totals, false the
    // carried-forward total, none the layout of the previous page. Overrides the fill rule's.
    std::function<std::optional<bool>(int lines, int page)> pageLayout;
    // Filler height before each pass from N and the space the page leaves for lines (base);
    // replaces the record-count fill. `topEdge` says whether the filler closes the table.
    std::function<int(int lines, int base, bool &topEdge)> recordFill;
    bool reportFollowsLayout = false; // "Report H.T :" with the last-page layout, not from page 2
    // The pages follow the rows as their designations wrap: the last page of the prepare pass
    // takes the totals block, every page before it the carried-forward total, whatever the count
    // of lines the page-layout or fill rule reckons (that rule still serves a pass not prepared).
    bool carryByPages = false;
    QString secondLinesData; // a second line band after the first (same columns)
    bool printedBy = false;  // "Etablie par :" USER and "Imprimé le :" date / time
    QString linesSumCaption; // a sum of a line field in the footer ("Cartons")
    QString linesSumField;
    QString linesSumMask = QStringLiteral("00");
    QString logoFile;                 // none: the letterhead's own picture
    bool recentre = true;             // without a picture the company lines are centred (Company)
    bool paymentRows = true;          // payment mode and cheque number in the footer
    QString observationsField;        // "  Observations  " with this document field in the footer
    std::vector<QString> footerNotes; // fixed lines at the foot of the footer
};

// The lines of a form: the amount with taxes "Mont_TTC" reads the line's share (core::lineTtcShares),
// and "PRIX_NET_TTC" the unit price with taxes after discount it implies (core::unitPriceText), as
// "PRIX_NET_HT" the one before tax the line's MONT_HT implies;
// "MONT_ACH_LIGNE" the line's cost as the document's MONT_ACH counts it (quantity x PMPA to the
// cent, none on a line without a price) and "PMPA_LIGNE" the unit cost that amount implies.
class PrintedLines : public report::DatasetData {
public:
    using Shares = std::function<std::map<std::int64_t, gc::Money>(const gc::db::Value &bonId)>;
    PrintedLines(gc::db::Dataset &lines, Shares shares) : DatasetData(lines), shares_(std::move(shares)) { }
    gc::db::Value value(const QString &field) const override;
    bool hasField(const QString &field) const override;
    void forget() { cache_.clear(); }

private:
    Shares shares_;
    mutable std::map<std::int64_t, std::map<std::int64_t, gc::Money>> cache_;
};

// The document of a form, with the totals the forms print that the document does not hold:
//   MONT_TTC_LIGNES   the lines with taxes: MONT_HT_BRUT - MONT_REMISE + MONT_TVA
//   REMISE_PIED_TTC   what the document's own discount takes off that: MONT_ESCOM + MONT_TVA - MONT_TVA2
//   REMISE_TOTALE_TTC that and the payment discount: REMISE_PIED_TTC + ESCTTC, so that
//                     MONT_TTC_LIGNES - REMISE_TOTALE_TTC + TIMBRE = MONT_TTC
//   MONT_TTC_HT       with taxes, before the stamp duty: MONT_TT0 - TIMBRE (MONT_TTC - TIMBRE on a
//                     document without MONT_TT0: a quote's total holds its stamp duty)
//   MONT_HT_NET       before tax after every discount: MONT_HT_BRUT - MONT_REMISE - MONT_ESCOM
//                     (a delivery note's MONT_HT keeps its document discount)
class PrintedDocument : public report::DatasetData {
public:
    explicit PrintedDocument(gc::db::Dataset &document) : DatasetData(document) { }
    gc::db::Value value(const QString &field) const override;
    bool hasField(const QString &field) const override;
};

// A form class named Name on `Base`, made from the data module and the spec `specOf(#Name)`,
// then any further arguments of Base's constructor: the print headers declare their forms with it.
#define GC_FORM_CLASS(Name, Base, specOf, ...)                                                                         \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        explicit Name(core::TData1 &data) : Base(data, specOf(#Name) __VA_OPT__(, ) __VA_ARGS__) { }                   \
    };

// ---- The builder ----

class DocumentForm {
public:
    // Reads the datasets named by `spec` from `data`; the company record must be open.
    DocumentForm(core::TData1 &data, DocumentFormSpec spec);
    virtual ~DocumentForm();
    DocumentForm(const DocumentForm &) = delete;
    DocumentForm &operator=(const DocumentForm &) = delete;

    const DocumentFormSpec &spec() const { return spec_; }
    report::Report &QuickRep1() { return report_; }

    void setCopies(int copies) { report_.copies = std::clamp(copies, 1, 10000); }

    // The prepare pass: the pagination is measured for the document(s) now in the dataset.
    void prepare();
    void preview(QWidget *parent = nullptr);
    void print();                            // on the report's printer (printerIndex / printerName)
    void printTo(QPrinter &printer);         // a printer pass on `printer`
    void exportPdf(const QString &fileName); // a PDF file, no print record

    // Filled by the description, for tests and the family variants.
    report::Band *PageHeaderBand2 = nullptr;
    report::Band *QRSubDetail2 = nullptr;
    report::Band *DetailBand1 = nullptr;
    report::Band *PageFooterBand1 = nullptr;
    report::Band *ChildBand1 = nullptr;
    report::Band *QRSubDetail3 = nullptr; // the second line band, when described
    report::Label *PP = nullptr;

    // Pagination state (reset at creation and by prepare(); the rules in printing/frame/pagination.cpp).
    int firstPass = 0;
    int usedHeight = 0;
    int lineTotal = 0;
    int fillerHeight = 0;
    // The pages of the pass before this one (the prepare pass before an output); 0 before any.
    int preparedPages = 0;

    // The balance query of the description (none without).
    BalanceQuery *balanceQuery() const { return balance_.get(); }
    report::Band *SummaryBand1 = nullptr;

    // The print record failed on a form that reports it: the message, after the counter and
    // stage were saved. Also thrown from the print call as a ReportError.
    QString lastRecordError;

protected:
    core::TData1 &data_;

private:
    void FormCreate();
    void buildLetterhead();
    static void fitActivity(report::Band &header);
    void buildHeader();
    void buildLines();
    void buildFiller();
    void buildFooter();
    void applyColumns();
    void applyLetterheadSettings();
    void fillFirmBlock();
    bool holds(const When &w) const;
    bool holds(const Test &t) const;
    int measure();
    // The height of a line of n designation lines, and whether a line of `height` is the last of its page.
    int rowHeight(int n) const;
    bool endsPage(int height) const;
    void setLayout(bool lastPage);
    bool layoutByPages(int page);
    bool carries() const { return spec_.fill != FillRule::None || spec_.pageLayout || spec_.carryByPages; }
    int pagesLaidOut_ = 0;
    void onStartPage(int page);
    void onStartPageRule(int page);
    void onLineBefore(report::Band &band);
    void onFillerAfter();
    void onFillerBefore(report::Band &band);
    void beforeReport();
    void planFiller();
    void fillWords();
    void fillVatTable();
    // The rows of the party box for the document printed: two lines for a value that needs them.
    void layoutParty();
    QString stampRateText() const; // "1.5%": the rate the document's stamp was computed at
    void recordPrint();
    report::Label &label(report::Band &b, const QString &name, const QString &caption, int l, int t, int w, int h,
                         int align = Qt::AlignLeft | Qt::AlignVCenter, double points = 9, bool bold = false);
    report::DataText &field(report::Band &b, report::ReportData *d, const QString &name, const QString &f, int l, int t,
                            int w, int h, int align = Qt::AlignLeft | Qt::AlignVCenter, double points = 9,
                            bool bold = false);
    report::Shape &shape(report::Band &b, const QString &name, report::Shape::Kind k, int l, int t, int w, int h);

    DocumentFormSpec spec_;
    gc::db::Dataset &doc_;
    gc::db::Dataset &lines_;
    gc::db::Dataset &company_;
    gc::db::Dataset *letterhead_;
    gc::db::Dataset *secondLines_ = nullptr;
    PrintedDocument docData_;
    PrintedLines lineData_;
    report::DatasetData companyData_;
    std::unique_ptr<report::DatasetData> letterheadData_, secondLineData_;
    report::DatasetData &letterData() { return letterheadData_ ? *letterheadData_ : companyData_; }
    void buildSecondLines();
    struct SecondColumn {
        size_t index;
        report::TextItem *text;
        report::Shape *rule;
    };
    std::vector<SecondColumn> second_;
    report::Shape *secondEnd_ = nullptr;
    report::Report report_ {QStringLiteral("QuickRep1")};

    struct PlacedColumn {
        const Column *column;
        report::TextItem *text = nullptr;
        report::Label *title = nullptr;
        report::Shape *rule = nullptr; // the rule at the column's left edge
        report::Shape *fillerRule = nullptr;
    };
    std::vector<PlacedColumn> placed_;
    report::Shape *lastRule_ = nullptr, *lastFillerRule_ = nullptr; // the table's right edge
    report::DataText *designation_ = nullptr;
    std::vector<report::Printable *> totalsItems_, carriedItems_, reportItems_;
    std::vector<std::pair<const TotalRow *, std::vector<report::Printable *>>> totalRows_;
    report::Shape *totalsFrame_ = nullptr, *vatFrame_ = nullptr, *diagonal_ = nullptr;
    report::Label *words_ = nullptr, *title_ = nullptr, *wordsCaption_ = nullptr;
    report::Label *vat_[3][3] = {};
    struct PartyRow {
        report::Label *caption = nullptr;
        report::DataText *value = nullptr;
    };
    std::vector<PartyRow> party_;
    report::Shape *partyBox_ = nullptr;
    int partyTop_ = 0, partyRowHeight_ = 14;
    std::vector<report::Printable *> titleRow_; // the column titles and their box
    int headerGrowth_ = 0;                      // what the party rows added to the header's height
    QRCodeBarre *barcode_ = nullptr;
    bool lastLayout_ = true;
    int tableWidth_ = 745;
    // The extras of the description after the footer's own (printed by, observations, notes, sum).
    std::vector<Extra> extras_;
    void collectExtras();
    void buildExtras();
    std::unique_ptr<BalanceQuery> balance_;
    std::unique_ptr<report::DatasetData> balanceData_;
    std::vector<report::Printable *> balanceItems_;
    struct ExtraItem {
        const Extra *extra;
        report::Printable *item;
        bool value;
    };
    std::vector<ExtraItem> extraItems_;
    std::vector<std::unique_ptr<report::DatasetData>> otherData_;
    std::vector<std::pair<report::ImageItem *, QString>> pictures_; // loaded at creation
    bool extraShown(const Extra &e, bool lastPage) const;
};

// The forms by class name, for the print dialogs: a factory per described class. The table and
// the list of the families that fill it are in printing/formregistry.cpp, above the families.
using DocumentFormFactory = std::function<std::unique_ptr<DocumentForm>(core::TData1 &)>;
void registerDocumentForm(const QString &className, DocumentFormFactory factory);
// The form of that class, or none when no such form is described.
std::unique_ptr<DocumentForm> createDocumentForm(const QString &className, core::TData1 &data);
// Forms that hold several reports (the counter tickets): the one named `reportName` ("QuickRep80A");
// an empty name or "QuickRep1" gives the form's first report. Registered as "<class>.<report>".
std::unique_ptr<DocumentForm> createDocumentForm(const QString &className, core::TData1 &data,
                                                 const QString &reportName);
bool hasDocumentForm(const QString &className);
// Every registered name, sorted: a class alone or "<class>.<report>" (upper case, as stored).
QStringList documentFormNames();

} // namespace gc::printing
