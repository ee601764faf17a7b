#pragma once
// "IMPRESSION": the sales print dialog. It prints the current wholesale sale (the current VENTES
// row of the data module) as one of eleven documents, chosen from the user's choice, the letterhead
// model, the invoicing mode and the presence of a discount and of VAT, in one of five modes. Three
// quick keys print fixed pairs of documents. It also carries the invoicing mode of the company
// record and the choice to print the customer's balance (PrintBalance).
//
// Made once and kept for the whole run. The sales list shows it non-modally once it has checked
// that the current document is confirmed; the screen of third parties shows it modally after
// filtering VENTES to the document. Every command filters VENTES to what it prints and, whatever
// happens, clears the filter and comes back to the document that was current.

#include "platform/ui/form.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class TPrnDlg21;
}
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QGroupBox;

namespace gc::core {
class TData1;
}
namespace gc::ui {
class DBRadioGroup;
}

namespace gc::printing {

class DocumentForm;

class TPrnDlg21 : public gc::ui::Form {
    Q_OBJECT
public:
    // `data`: the data module (the global one when null).
    explicit TPrnDlg21(QWidget *parent = nullptr, core::TData1 *data = nullptr);
    ~TPrnDlg21() override;

    // ---- Controls ----
    QRadioButton *RadioButton[11];       // the eleven documents, in screen order
    gc::ui::DBRadioGroup *DBRadioGroup1; // " Type de Facturation  ": SOCIETE.FACT, "H" or "T"
    QGroupBox *Solde;
    QRadioButton *AvecSolde, *SansSolde;
    QSpinBox *ticket;   // copies
    QLineEdit *DU, *AU; // the range "De:" / "à:"
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5,
        *BitBtn6; // Aperçu, Imprimer, Imprimer LOT, PDF W10/11, PDF W7/8, Fermer
    QPushButton *F10, *F11, *F12;

    enum Choice {
        Facture,
        BonLivraisonFacture,
        BonLivraisonValeur,
        BonLivraisonQuantite,
        CaisseValeur,
        CaisseQuantite,
        CaisseA5A,
        CaisseA5B,
        Caisse80A,
        Caisse80B,
        BonCommande
    };
    enum Mode { Preview = 1, Print = 2, PrintRange = 3, PdfPrinter = 4, PdfFile = 5 };

    // ---- What the callers use ----
    // The print command of the buttons (modes 1 to 5).
    void PrintCommand(int mode);
    // The quick keys F10, F11 and F12 (10, 11, 12).
    void QuickKey(int key);
    Choice choice() const;
    void setChoice(Choice c);

    // ---- The choice tables ----
    // The form class printed for a choice; empty when the table gives nothing.
    // `fact`: the invoicing mode; discount: REMISE or ESCTTC not 0; vat: MONT_TVA > 0.
    static QString formFor(Choice c, int model, const QString &fact, bool discount, bool vat);
    // The forms of a quick key, in print order (`remise`: REMISE alone not 0).
    static QStringList quickKeyForms(int key, int model, const QString &fact, bool remise, bool discount);
    // The PDF file of a document under the program folder: DOCS/<BON_NUM>_<SOCIETE>_<USER>.PDF, each
    // part made safe for a file name.
    static QString pdfFileName(const QString &programDir, const QString &bonNum, const QString &customer,
                               const QString &user);

    // Range bounds kept from one use to the next (0 until a first range is read).
    std::int16_t From = 0, To = 0;
    std::int32_t KeptBonId = 0;

    // How a form goes to the printer and to the preview; tests and the PDF printer replace them.
    std::function<void(DocumentForm &)> printForm;
    std::function<void(DocumentForm &)> previewForm;

    void FormCreate();
    void FormActivate();
    void FormClose();

private:
    core::TData1 &data() const;
    void readRange();
    void runForm(const QString &className, int mode, bool withCopies, const QString &reportName = {});
    void printDocuments(const QString &className, const std::vector<int> &bonIds);
    std::vector<int> documentsWhere(const QString &filter);
    void restore();
    QString programDir() const;

    std::unique_ptr<Ui::TPrnDlg21> ui;
    core::TData1 *data_ = nullptr;
};

// The dialog made at start-up (the last one made), for the screens that show it.
TPrnDlg21 *PrnDlg21();

} // namespace gc::printing
