/*
 * Turns a button or key press into one or more runs of a document form over the VENTES dataset.
 * PrintCommand settles validation, remembers the current document in KeptBonId, filters VENTES to
 * it, asks formFor for a form name and hands that to runForm, which previews, prints or writes a
 * PDF. QuickKey takes its names from quickKeyForms and goes straight to printDocuments. Both move
 * the filter and the cursor of a shared dataset, so restore has to follow once filtering has
 * begun.
 */
#include "printing/frame/tprndlg21.h"

#include "core/company.h"
#include "core/data.h"
#include "core/schema/columns.h"
#include "platform/db/errors.h"
#include "platform/hooks/prompt.h"
#include "platform/report/output.h"
#include "platform/report/pagesetup.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/theme.h"
#include "printing/frame/documentform.h"
#include "ui_tprndlg21.h"

#include "platform/ui/uicontrols.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace gc::printing {

namespace {

TPrnDlg21 *instance = nullptr;

QString errorText(const std::exception &e)
{
    // A ReportError carries its text in message(); other exceptions only offer what(), which is
    // decoded as UTF-8.
    if (const auto *r = dynamic_cast<const report::ReportError *>(&e))
        return r->message();
    return QString::fromUtf8(e.what());
}

// Gives an empty string for a missing field, a closed dataset or one without rows, so callers need
// no checks of their own; toInt() in QuickKey then makes 0 of it.
QString text(const gc::db::Dataset &ds, const char *field)
{
    const gc::db::Field *f = ds.findField(QString::fromLatin1(field));
    return f && ds.active() && !ds.isEmpty() ? f->value().toString().trimmed() : QString();
}

// A missing field, a closed dataset and one without rows all give zero, which the discount and VAT
// tests read as none.
gc::Money amount(const gc::db::Dataset &ds, const char *field)
{
    const gc::db::Field *f = ds.findField(QString::fromLatin1(field));
    return f && ds.active() && !ds.isEmpty() ? f->value().toMoney() : gc::Money();
}

const char *const kValidationMessage =
    "CE BON N'EST PAS VALIDEE\rImpossible d'imprimer avant la validation définitif \rVoulez vous le valider maintenant ?";

} // namespace

TPrnDlg21 *PrnDlg21() { return instance; }

TPrnDlg21::TPrnDlg21(QWidget *parent, core::TData1 *data)
    : Form(parent), ui(std::make_unique<Ui::TPrnDlg21>()), data_(data)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PrnDlg21"));
    QRadioButton *radios[11] = {ui->RadioButton1, ui->RadioButton2,  ui->RadioButton3, ui->RadioButton4,
                                ui->RadioButton5, ui->RadioButton6,  ui->RadioButton7, ui->RadioButton8,
                                ui->RadioButton9, ui->RadioButton10, ui->RadioButton11};
    // The array must follow the order of the Choice enum, because choice() and setChoice() convert
    // between the two by index: RadioButton[9] is Caisse80B. It has to be filled before FormCreate
    // calls setChoice.
    std::copy(std::begin(radios), std::end(radios), std::begin(RadioButton));
    GC_UI_CONTROLS(ui, DBRadioGroup1, Solde, AvecSolde, SansSolde, ticket, DU, AU, BitBtn1, BitBtn2, BitBtn3, BitBtn4,
                   BitBtn5, BitBtn6, F10);
    F11 = ui->F11;
    F12 = ui->F12;

    DBRadioGroup1->setItems({QStringLiteral("H.T"), QStringLiteral("T.T.C")});
    DBRadioGroup1->setValues({QStringLiteral("H"), QStringLiteral("T")});
    // The dialog can be made before a data module exists; the binding is then skipped, because
    // data() would have to fall back on Data1().
    if (data_ || core::hasData1())
        DBRadioGroup1->bind(&this->data().S_SOCIETE, QStringLiteral("FACT"));

    printForm = [](DocumentForm &f) { f.print(); };
    previewForm = [this](DocumentForm &f) { f.preview(this); };

    // Each command hides the dialog while its report runs, and shows it again.
    const auto hidden = [this](int mode) {
        // Visibility is noted first so that a dialog that was not on screen is not brought up
        // afterwards. PrintCommand catches standard exceptions itself, so show() is still reached
        // when a report fails.
        const bool shown = isVisible();
        if (shown)
            hide();
        PrintCommand(mode);
        if (shown)
            show();
    };
    const auto docsThen = [this](const std::function<void()> &then) {
        const QString docs = QDir(programDir()).filePath(QStringLiteral("DOCS"));
        if (!QDir().mkpath(docs)) {
            gc::hooks::showError(
                QStringLiteral("Impossible de créer le dossier %1").arg(QDir::toNativeSeparators(docs)));
            return;
        }
        then();
    };
    connect(BitBtn1, &QPushButton::clicked, this, [hidden] { hidden(Preview); });
    connect(BitBtn2, &QPushButton::clicked, this, [hidden] { hidden(Print); });
    connect(BitBtn3, &QPushButton::clicked, this, [hidden] { hidden(PrintRange); });
    // Calls PrintCommand directly, so the dialog stays visible during this run, unlike the other
    // four print buttons.
    connect(BitBtn4, &QPushButton::clicked, this, [this, docsThen] { docsThen([this] { PrintCommand(PdfPrinter); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [hidden, docsThen] { docsThen([hidden] { hidden(PdfFile); }); });
    setButtonResult(BitBtn6, gc::ui::ModalResult::Cancel);
    connect(F10, &QPushButton::clicked, this, [this] { QuickKey(10); });
    connect(F11, &QPushButton::clicked, this, [this] { QuickKey(11); });
    connect(F12, &QPushButton::clicked, this, [this] { QuickKey(12); });
    addKey(QKeyCombination(Qt::Key_F10), [this] { QuickKey(10); });
    addKey(QKeyCombination(Qt::Key_F11), [this] { QuickKey(11); });
    addKey(QKeyCombination(Qt::Key_F12), [this] { QuickKey(12); });
    setEnterButton(BitBtn1);
    setEscButton(BitBtn6);
    BitBtn1->setDefault(true);

    onActivate = [this](gc::ui::Form &) { FormActivate(); };
    onClose = [this](gc::ui::Form &) { FormClose(); };
    FormCreate();
    instance = this;
}

TPrnDlg21::~TPrnDlg21()
{
    // Only the dialog that is currently published clears the pointer; destroying an older one
    // leaves the newer one reachable through PrnDlg21().
    if (instance == this)
        instance = nullptr;
}

core::TData1 &TPrnDlg21::data() const { return data_ ? *data_ : core::Data1(); }

QString TPrnDlg21::programDir() const
{
    const auto &host = data().host();
    // The host's programDir is an optional callback; when it is unset or gives an empty path, the
    // current directory is used.
    const QString dir = host.programDir ? host.programDir() : QString();
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

void TPrnDlg21::FormCreate()
{
    if (!data_ && !core::hasData1())
        return;
    // Read once: at program start no folder is open and the design choice stands.
    const core::TData1 &d = data();
    // The order of the two tests matters: with price mode 1 and model 5, Facture is selected first
    // and Caisse80B then replaces it.
    if (core::Company(d).priceMode() == 1)
        setChoice(Facture);
    if (core::Company(d).printModel() == 5)
        setChoice(Caisse80B);
}

void TPrnDlg21::FormActivate() { gc::ui::applyTheme(this); }

void TPrnDlg21::FormClose()
{
    // PrintCommand stores the same flag before a run; this covers a dialog closed without
    // printing.
    if (data_ || core::hasData1())
        data().PrintBalance = AvecSolde->isChecked();
}

TPrnDlg21::Choice TPrnDlg21::choice() const
{
    for (int i = 0; i < 11; ++i)
        if (RadioButton[i]->isChecked())
            return Choice(i);
    return CaisseValeur;
}

void TPrnDlg21::setChoice(Choice c) { RadioButton[c]->setChecked(true); }

// Models 3 and 4 have the suffixes 31 and 41; every other model, 5 included, takes 11. With a
// discount and mode H, Facture gives TFHTR11 on model 1 and TFHTR31 on model 3, where the mode is
// not looked at.
QString TPrnDlg21::formFor(Choice c, int model, const QString &fact, bool discount, bool vat)
{
    const bool m3 = model == 3, m4 = model == 4, other = !m3 && !m4;
    const QString d = m3 ? QStringLiteral("31") : m4 ? QStringLiteral("41") : QStringLiteral("11");
    switch (c) {
    case Facture:
        if (other)
            return fact == QLatin1String("H") ? (discount ? QStringLiteral("TFHTR11") : QStringLiteral("TFHT11"))
                                              : (discount ? QStringLiteral("TFTTCR11") : QStringLiteral("TFTTC11"));
        return (discount ? QStringLiteral("TFHTR") : QStringLiteral("TFHT")) + d;
    case BonLivraisonFacture: return other ? QStringLiteral("TBVAL_TVA11") : QString();
    case BonLivraisonValeur:
        if (other)
            return discount ? QStringLiteral("TBVAL_HTR11") : QStringLiteral("TBVAL_HT11");
        if (discount)
            return QStringLiteral("TBVALR") + d;
        // Discounts have returned above, so VAT only counts without one: model 3 gives TBVAL321
        // with VAT and TBVAL31 without.
        return vat ? QStringLiteral("TBVAL%1").arg(m3 ? 321 : 421) : QStringLiteral("TBVAL") + d;
    case BonLivraisonQuantite: return other ? QStringLiteral("TBQS11") : QStringLiteral("TBQT") + d;
    case CaisseValeur: return discount ? QStringLiteral("TCAISR11") : QStringLiteral("TCAIS11");
    // The suffix applies to every model here, so model 1 gets TBQT11 where BonLivraisonQuantite
    // gives TBQS11; on models 3 and 4 the two choices give the same form.
    case CaisseQuantite: return QStringLiteral("TBQT") + d;
    case CaisseA5A: return discount ? QStringLiteral("TCAISR5A1") : QStringLiteral("TCAIS5A1");
    case CaisseA5B: return discount ? QStringLiteral("TCAISR5B1") : QStringLiteral("TCAIS5B1");
    case Caisse80A:
    case Caisse80B: return QStringLiteral("TCAIS51");
    case BonCommande: return QStringLiteral("TCBcm11");
    }
    return {};
}

// On models 3 and 4, F10 gives nothing and F11 a single form. F12 gives two forms on model 1, only
// TBQT11 on model 5, and only TCAIS11 or TCAISR11 on models 3 and 4. Other keys give an empty
// list.
QStringList TPrnDlg21::quickKeyForms(int key, int model, const QString &fact, bool remise, bool discount)
{
    const bool m3 = model == 3, m4 = model == 4, other = !m3 && !m4;
    switch (key) {
    case 10:
        if (!other)
            return {};
        return {fact == QLatin1String("H") ? (remise ? QStringLiteral("TFHTR11") : QStringLiteral("TFHT11"))
                                           : (remise ? QStringLiteral("TFTTCR11") : QStringLiteral("TFTTC11")),
                QStringLiteral("TBVAL_TVA11")};
    case 11:
        if (m3)
            return {QStringLiteral("TBQT31")};
        if (m4)
            return {QStringLiteral("TBQT41")};
        return {discount ? QStringLiteral("TBVAL_HTR11") : QStringLiteral("TBVAL_HT11"), QStringLiteral("TBQS11")};
    case 12: {
        QStringList forms;
        if (model != 5)
            forms << (discount ? QStringLiteral("TCAISR11") : QStringLiteral("TCAIS11"));
        if (other)
            forms << QStringLiteral("TBQT11");
        return forms;
    }
    }
    return {};
}

QString TPrnDlg21::pdfFileName(const QString &programDir, const QString &bonNum, const QString &customer,
                               const QString &user)
{
    // The name holds no counter or time, so the same document, customer and user lead to the same
    // path again.
    const QString name =
        report::safeFileName(bonNum) + u'_' + report::safeFileName(customer) + u'_' + report::safeFileName(user);
    return QDir(programDir).filePath(QStringLiteral("DOCS/") + name + QStringLiteral(".PDF"));
}

void TPrnDlg21::readRange()
{
    // A text that is not a whole number leaves the bound of the last use.
    bool ok = false;
    // toShort also fails above 32767, so 40000 leaves the old bound just as letters or an empty
    // box do.
    if (const int n = DU->text().trimmed().toShort(&ok); !DU->text().trimmed().isEmpty() && ok)
        From = std::int16_t(n);
    if (const int n = AU->text().trimmed().toShort(&ok); !AU->text().trimmed().isEmpty() && ok)
        To = std::int16_t(n);
}

// Leaves VENTES filtered and at its end, so callers read what they need from the current row
// beforehand and call restore afterwards. The ids are copied out because printDocuments changes
// the filter of this same dataset.
std::vector<int> TPrnDlg21::documentsWhere(const QString &filter)
{
    gc::db::Dataset &v = data().VENTES;
    v.setFilter(filter);
    v.setFiltered(true);
    std::vector<int> ids;
    for (v.first(); !v.eof(); v.next())
        ids.push_back(int(v.fieldByName(tbl::Bons::BonId).value().toInt()));
    return ids;
}

void TPrnDlg21::printDocuments(const QString &className, const std::vector<int> &bonIds)
{
    // One form object serves the whole list, so prepare() must run again after each filter change
    // to pick up the next document. An empty list prints nothing.
    auto form = createDocumentForm(className, data());
    if (!form)
        return;
    form->setCopies(ticket->value());
    gc::db::Dataset &v = data().VENTES;
    // One run per document: each has its own pages, totals and print record.
    for (int id : bonIds) {
        v.setFilter(QStringLiteral("BON_ID=%1").arg(id));
        v.setFiltered(true);
        form->prepare();
        printForm(*form);
    }
}

void TPrnDlg21::runForm(const QString &className, int mode, bool withCopies, const QString &reportName)
{
    const bool ticket80 = className == QLatin1String("TCAIS51");
    // TCAIS51 is only previewed or printed singly; the range and both PDF modes end here without a
    // message.
    if (ticket80 && mode != Preview && mode != Print)
        return;
    if (mode == PrintRange) {
        readRange();
        if (From <= 0 || To <= 0 || To < From)
            return;
        std::vector<int> ids;
        // A range of 5 to 7 runs three filters, so documents come out in number order; a number
        // without a match adds nothing, and one with several matches adds them all. The int
        // counter lets the loop end even when To is 32767.
        for (int n = From; n <= To; ++n) {
            // TP 2: the sales (DocKind::Sale).
            const std::vector<int> some = documentsWhere(QStringLiteral("TP=2 AND RG=0 AND BON_NUM=%1").arg(n));
            ids.insert(ids.end(), some.begin(), some.end());
        }
        printDocuments(className, ids);
        return;
    }
    auto form = createDocumentForm(className, data(), reportName);
    if (!form)
        return; // a document that has no form here prints nothing
    if (withCopies && !ticket80)
        form->setCopies(ticket->value());
    form->prepare();
    const gc::db::Dataset &v = data().VENTES;
    switch (mode) {
    case Preview: previewForm(*form); break;
    case Print: printForm(*form); break;
    case PdfFile:
    case PdfPrinter: {
        // The parts of the name come from the current VENTES row, which PrintCommand has already
        // filtered to the one document.
        const QString file =
            pdfFileName(programDir(), text(v, tbl::Bons::BonNum), text(v, tbl::Tiers::Societe), text(v, "USER"));
        // The folder of the file is made here, whoever asks for the PDF.
        const QString folder = QFileInfo(file).absolutePath();
        // The exception travels to PrintCommand, which restores VENTES and then shows the message.
        if (!QDir().mkpath(folder))
            throw report::ReportError(
                QStringLiteral("Impossible de créer le dossier %1").arg(QDir::toNativeSeparators(folder)));
        if (mode == PdfFile) {
            form->exportPdf(file);
        } else {
            // The PDF printer is the program's own PDF output: a printer run that never reaches paper.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            form->printTo(printer);
        }
        if (!QFileInfo::exists(file))
            throw report::ReportError(
                QStringLiteral("Le fichier PDF n'a pas été écrit : %1").arg(QDir::toNativeSeparators(file)));
        gc::hooks::showNotice(QStringLiteral("Document enregistré dans le fichier :\r%1")
                                  .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
        break;
    }
    }
}

// The filter is emptied before locate, which could not reach a document still filtered out. A
// KeptBonId of 0 means none was remembered. Errors are shown here and not passed on, because
// callers also run this inside their catch blocks.
void TPrnDlg21::restore()
{
    gc::db::Dataset &v = data().VENTES;
    try {
        v.setFilter(QString());
        if (KeptBonId != 0)
            v.locate(tbl::Bons::BonId, gc::db::Value(KeptBonId));
    } catch (const std::exception &e) {
        gc::hooks::showError(errorText(e));
    }
}

void TPrnDlg21::PrintCommand(int mode)
{
    core::TData1 &d = data();
    gc::db::Dataset &v = d.VENTES;
    try {
        // A pending change of the invoicing mode is posted first, so that the form chosen below
        // follows what the user selected.
        if (d.SOCIETE.isEditing())
            d.SOCIETE.post();
        d.PrintBalance = AvecSolde->isChecked();
        if (!v.active() || v.isEmpty())
            return;
        // Validation before printing.
        if (core::Company(d).validateBeforePrinting() && text(v, tbl::Bons::Valid) == QLatin1String("0")) {
            // A refusal leaves before KeptBonId or the filter has changed, so there is nothing to
            // restore.
            if (!gc::hooks::askDestructive(QString::fromUtf8(kValidationMessage)))
                return;
            v.edit();
            v.fieldByName(tbl::Bons::Valid).setAsInteger(1);
            v.post();
        }
        KeptBonId = std::int32_t(v.fieldByName(tbl::Bons::BonId).value().toInt());
        v.refreshRecord();
        d.VEN_LIG.refresh();
    } catch (const std::exception &e) {
        gc::hooks::showError(errorText(e));
        return;
    }
    try {
        v.setFilter(QStringLiteral("BON_ID=%1").arg(KeptBonId));
        v.setFiltered(true);
        // Read after filtering, so the amounts belong to the document being printed. Either field
        // is enough: REMISE 0 with ESCTTC 20 counts as a discount.
        const bool discount = !amount(v, "REMISE").isZero() || !amount(v, tbl::Bons::Escttc).isZero();
        const bool vat = amount(v, tbl::Bons::MontTva) > gc::Money();
        const QString form =
            formFor(choice(), core::Company(d).printModel(), core::Company(d).invoicing().trimmed(), discount, vat);
        // The 80 mm ticket holds two reports: ticket A and the short ticket B.
        const QString report = choice() == Caisse80A   ? QStringLiteral("QuickRep80A")
                               : choice() == Caisse80B ? QStringLiteral("QuickRep80B")
                                                       : QString();
        // BonLivraisonFacture has no form on models 3 and 4; nothing is run then, but restore
        // still follows.
        if (!form.isEmpty())
            runForm(form, mode, true, report);
    } catch (const std::exception &e) {
        restore();
        gc::hooks::showError(errorText(e));
        return;
    }
    restore();
}

void TPrnDlg21::QuickKey(int key)
{
    core::TData1 &d = data();
    gc::db::Dataset &v = d.VENTES;
    try {
        if (!v.active() || v.isEmpty())
            return;
        KeptBonId = std::int32_t(v.fieldByName(tbl::Bons::BonId).value().toInt());
        v.refreshRecord();
        d.VEN_LIG.refresh();
        readRange();
        // With REMISE 0 and ESCTTC 20, remise is false and discount true: on model 1 in mode H,
        // F10 keeps TFHT11 while F11 gives TBVAL_HTR11 and F12 TCAISR11.
        const bool remise = !amount(v, "REMISE").isZero();
        const bool discount = remise || !amount(v, tbl::Bons::Escttc).isZero();
        const QStringList forms =
            quickKeyForms(key, core::Company(d).printModel(), core::Company(d).invoicing().trimmed(), remise, discount);
        // The range, composed from the numbers read (none: the current document).
        std::vector<int> ids {KeptBonId};
        // TP, AV and RG are read from the current row before documentsWhere replaces the filter,
        // which keeps the range to documents of the same kind. From 7 with To 5 matches no row and
        // prints nothing.
        if (From >= 1 && To >= 1)
            ids = documentsWhere(QStringLiteral("TP=%1 AND AV=%2 AND RG=%3 AND (BON_NUM>=%4 AND BON_NUM<=%5)")
                                     .arg(text(v, tbl::Bons::Tp).toInt())
                                     .arg(text(v, tbl::Bons::Av).toInt())
                                     .arg(text(v, tbl::Bons::Rg).toInt())
                                     .arg(From)
                                     .arg(To));
        // The forms were chosen from the current document and serve every id; the whole range goes
        // through the first form before the second starts.
        for (const QString &form : forms)
            printDocuments(form, ids);
    } catch (const std::exception &e) {
        restore();
        gc::hooks::showError(errorText(e));
        return;
    }
    restore();
}

} // namespace gc::printing
