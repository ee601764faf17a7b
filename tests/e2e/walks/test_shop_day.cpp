// A shopkeeper's day on a new installation, through the program's own windows and keys: the
// sign-in, a supplier, a customer and two articles (one sold by cartons), a purchase, a sale
// with a picked customer, a scanned barcode and free units, its invoice and delivery note
// printed to PDF and read back, a payment from the customer's account, the day's journal and report; then a
// backup put back after a change, and the year closed with its opening balances.

#include "tests/e2e/walks/walkfixture.h"

#include "admin/foldercommands.h"
#include "core/data.h"
#include "mainwindow/gcmain.h"
#include "platform/db/connection.h"
#include "platform/report/page.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "reports/base/listreport.h"
#include "reports/daily/recette.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>

namespace gc::walk {
namespace {

using gc::hooks::Answer;

const QString kSupplier = QStringLiteral("SARL FOURNISSEUR NORD");
const QString kCustomer = QStringLiteral("EPICERIE ALPHA");
const QString kOilCode = QStringLiteral("6130000000017");

class ShopDay : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        // Reports are kept as prepared pages instead of being shown in the preview window.
        auto &out = gc::reports::reportOutput();
        savedOutput = out;
        out.preview = [this](gc::reports::Report &r) {
            pages = r.run(gc::report::PassKind::Preview);
            ++reportsShown;
        };
        out.print = out.preview;
        out.previewComposite = [this](gc::report::CompositeReport &c) {
            pages = c.run(gc::report::PassKind::Preview);
            ++reportsShown;
        };
        out.printComposite = out.previewComposite;
        savedDialogs = gc::admin::fileDialogs();
    }
    void TearDown() override
    {
        WalkTest::TearDown();
        gc::reports::reportOutput() = savedOutput;
        gc::admin::fileDialogs() = savedDialogs;
    }

    QString q(const QString &sql) const { return folderQuery(sql); }
    QString pageText(const QString &item) const
    {
        for (const auto &p : pages)
            if (p.hasItem(item))
                return p.text(item);
        return QStringLiteral("<absent>");
    }
    QStringList pageColumn(const QString &band, const QString &item) const
    {
        QStringList out;
        for (const auto &p : pages)
            for (const auto *b : p.bandsNamed(band))
                if (const auto *i = b->item(item))
                    out << i->text;
        return out;
    }

    // A new party through the list of customers or suppliers: "Nouveau", its name, its
    // address and Enter, the card's "Ok (Entree)".
    void addParty(const char *command, const QString &name)
    {
        this->command(command);
        QWidget *tab = screen("TIERS_TAB1");
        click(tab, "NouvBtn");
        typeInto(in<QLineEdit>(tab, "SOCIETE"), name, false);
        typeInto(in<QLineEdit>(tab, "ADRESSE"), QStringLiteral("Alger"));
        EXPECT_FALSE(in<QWidget>(tab, "OKPanelBtn")->isEnabled()) << "Enter left the card in edit";
    }

    struct ArticleCard {
        QString design, refer, barcode, buy, sell, cartons;
        bool vat19;
    };
    // A new article through the article file: "Nouveau (F1)", its card, OK. The boxes are
    // filled without Enter, which would save the card at once.
    void addArticle(const ArticleCard &a)
    {
        command("F2");
        QWidget *tab = screen("Art_Tab1");
        key(tab, Qt::Key_F1);
        typeInto(in<QLineEdit>(tab, "DESIGN"), a.design, false);
        typeInto(in<QLineEdit>(tab, "REFER"), a.refer, false);
        if (!a.barcode.isEmpty())
            typeInto(in<QLineEdit>(tab, "BARRES"), a.barcode, false);
        typeInto(in<QLineEdit>(tab, "PRIX0"), a.buy, false);
        typeInto(in<QLineEdit>(tab, "PRIX1"), a.sell, false);
        if (!a.cartons.isEmpty())
            typeInto(in<QLineEdit>(tab, "QPC"), a.cartons, false);
        if (auto *vat = in<QWidget>(tab, "TVA")) {
            vat->setFocus();
            key(vat, a.vat19 ? Qt::Key_End : Qt::Key_Home);
        }
        click(tab, "OKBtn");
    }

    // Picks the party named `name` in the party search the entry screen opens next.
    void pickPartyNext(const QString &name)
    {
        modals->on(QStringLiteral("TIERS_FIND1"), [name](QWidget &find) {
            typeInto(find.findChild<QLineEdit *>(QStringLiteral("Edit2")), name);
            QTest::keyClick(find.focusWidget(), Qt::Key_Return);
        });
    }
    // Types `value` into the calculator the next key opens, and OK.
    void calculatorNext(const QString &value)
    {
        modals->on(QStringLiteral("Calc1"), [value](QWidget &calc) {
            typeInto(calc.findChild<QLineEdit *>(QStringLiteral("DC")), value, false);
            calc.findChild<QAbstractButton *>(QStringLiteral("BOK"))->click();
        });
    }
    // The document-type question of a new document: an invoice.
    void invoiceKindNext()
    {
        modals->on(QStringLiteral("NumF1"), [](QWidget &d) {
            d.findChild<QRadioButton *>(QStringLiteral("Facture"))->setChecked(true);
            d.findChild<QAbstractButton *>(QStringLiteral("ToolButton1"))->click();
        });
    }
    void scan(QWidget *entry, const QString &code) { typeInto(in<QLineEdit>(entry, "CODEBARRE"), code); }

    // The master data of the day: a supplier, a customer, oil by the bottle (19 % VAT, with a
    // barcode) and sugar by cartons of 12 (no VAT).
    void masterData()
    {
        addParty("F4", kSupplier);
        checkQuiet("supplier");
        addParty("F3", kCustomer);
        checkQuiet("customer");
        EXPECT_EQ(
            q(QStringLiteral(
                "SELECT LIST(TR || ':' || SOCIETE, ',') FROM (SELECT TR, SOCIETE FROM TIERS WHERE ADRESSE='Alger' "
                "ORDER BY TIERE_ID)")),
            QStringLiteral("1:%1,2:%2").arg(kSupplier, kCustomer));
        supplier = q(QStringLiteral("SELECT TIERE_ID FROM TIERS WHERE SOCIETE='%1'").arg(kSupplier));
        customer = q(QStringLiteral("SELECT TIERE_ID FROM TIERS WHERE SOCIETE='%1'").arg(kCustomer));

        addArticle({QStringLiteral("HUILE TABLE 5L"), QStringLiteral("HT5"), kOilCode, QStringLiteral("400"),
                    QStringLiteral("500"), QString(), true});
        checkQuiet("article by units");
        addArticle({QStringLiteral("SUCRE 1KG"), QStringLiteral("SC1"), QString(), QStringLiteral("60"),
                    QStringLiteral("80"), QStringLiteral("12"), false});
        checkQuiet("article by cartons");
        EXPECT_EQ(
            q(QStringLiteral(
                "SELECT LIST(DESIGN || ';' || REFER || ';' || COALESCE(BARRES, '') || ';' || PRIX0 || ';' "
                "|| PRIX1 || ';' || COALESCE(QPC, 0) || ';' || TVA, ',') FROM (SELECT * FROM ARTICLES ORDER BY ART_ID)")),
            QStringLiteral(
                "HUILE TABLE 5L;HT5;6130000000017;400.00;500.00;0.00;19,SUCRE 1KG;SC1;0000000000002;60.00;80.00;12.00;0"));
    }

    // A purchase: 20 bottles of oil scanned and counted, 10 cartons of sugar.
    void purchase()
    {
        command("A2");
        QWidget *purchases = screen("ACH_TAB1");
        invoiceKindNext();
        // A new document asks for its party first.
        pickPartyNext(kSupplier);
        modals->on(QStringLiteral("ACHATS1"), [this](QWidget &entry) {
            scan(&entry, kOilCode);
            calculatorNext(QStringLiteral("20"));
            key(&entry, Qt::Key_F7);
            in<QCheckBox>(&entry, "Colis")->setChecked(true);
            scan(&entry, QStringLiteral("SC1"));
            calculatorNext(QStringLiteral("10"));
            key(&entry, Qt::Key_F7);
            in<QCheckBox>(&entry, "Colis")->setChecked(false);
            key(&entry, Qt::Key_F8);
        });
        key(purchases, Qt::Key_F1);
        checkQuiet("purchase");
        const QString bon = q(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=1"));
        EXPECT_EQ(q(QStringLiteral("SELECT OK || ';' || BON_NUM || ';' || TIERE_ID FROM BONS WHERE BON_ID=") + bon),
                  QStringLiteral("1;1;") + supplier);
        EXPECT_EQ(q(QStringLiteral("SELECT LIST(ART_ID || 'x' || QUANTITE || '@' || PRIX, ',') FROM "
                                   "(SELECT * FROM BONS_LIG WHERE BON_ID=%1 ORDER BY TRIE)")
                        .arg(bon)),
                  QStringLiteral("1x20.00@400.00,2x120.00@60.00"));
        EXPECT_EQ(stocks(), QStringLiteral("20.00,120.00"));
        // 20 x 400 at 19 % and 120 x 60 without VAT.
        EXPECT_EQ(q(QStringLiteral("SELECT MONT_HT_BRUT || ';' || MONT_TVA FROM BONS WHERE BON_ID=") + bon),
                  QStringLiteral("15200.00;1520.00"));
    }

    // A sale: the customer picked, the oil scanned twice, 2 cartons of sugar, 1 bottle free.
    void sale()
    {
        command("V1");
        QWidget *sales = screen("VEN_TAB1");
        invoiceKindNext();
        pickPartyNext(kCustomer);
        modals->on(QStringLiteral("VENTES1"), [this](QWidget &entry) {
            scan(&entry, kOilCode);
            scan(&entry, kOilCode);
            in<QCheckBox>(&entry, "Colis")->setChecked(true);
            scan(&entry, QStringLiteral("SC1"));
            scan(&entry, QStringLiteral("SC1"));
            in<QCheckBox>(&entry, "Colis")->setChecked(false);
            // Back on the oil's line: one bottle free.
            auto *grid = in<gc::ui::DataGrid>(&entry, "LignesGrid");
            grid->view()->setFocus();
            key(grid->view(), Qt::Key_Home, Qt::ControlModifier);
            modals->on(QStringLiteral("RMS1"), [](QWidget &d) {
                typeInto(d.findChild<QLineEdit *>(QStringLiteral("UG")), QStringLiteral("1"), false);
                d.findChild<QAbstractButton *>(QStringLiteral("ToolButton1"))->click();
            });
            key(&entry, Qt::Key_F6);
            key(&entry, Qt::Key_F8);
        });
        key(sales, Qt::Key_F1);
        checkQuiet("sale");
        saleId = q(QStringLiteral("SELECT MAX(BON_ID) FROM BONS WHERE TP=2"));
        EXPECT_EQ(q(QStringLiteral("SELECT OK || ';' || BON_NUM || ';' || TIERE_ID FROM BONS WHERE BON_ID=") + saleId),
                  QStringLiteral("1;1;") + customer);
        EXPECT_EQ(q(QStringLiteral("SELECT LIST(ART_ID || 'x' || QUANTITE || '@' || PRIX || '/' || ST, ',') FROM "
                                   "(SELECT * FROM BONS_LIG WHERE BON_ID=%1 ORDER BY TRIE)")
                        .arg(saleId)),
                  QStringLiteral("1x2.00@500.00/0,2x24.00@80.00/0,1x1.00@0.00/-1"));
        EXPECT_EQ(stocks(), QStringLiteral("17.00,96.00"));
    }
    QString stocks() const
    {
        return q(QStringLiteral("SELECT LIST(STOCK, ',') FROM (SELECT STOCK FROM ARTICLES ORDER BY ART_ID)"));
    }
    QString balance() const
    {
        return q(
            QStringLiteral("SELECT COALESCE(T_CREANCE, 0) || '/' || COALESCE(T_DETTE, 0) FROM TIERS WHERE TIERE_ID=")
            + customer);
    }

    gc::reports::ReportOutput savedOutput;
    gc::admin::FileDialogs savedDialogs;
    std::vector<gc::report::Page> pages;
    int reportsShown = 0;
    QString supplier, customer, saleId;
};

TEST_F(ShopDay, FromTheFirstSignInToTheDailyReport)
{
    startAndSignIn();
    checkQuiet("sign-in");
    masterData();
    purchase();
    sale();
    // 2 x 500 at 19 % and 24 x 80 without VAT; the free bottle costs nothing.
    EXPECT_EQ(q(QStringLiteral(
                    "SELECT MONT_HT_BRUT || ';' || MONT_TVA || ';' || TIMBRE || ';' || MONT_P FROM BONS WHERE BON_ID=")
                + saleId),
              QStringLiteral("2920.00;190.00;0.00;0.00"));
    EXPECT_EQ(balance(), QStringLiteral("3110.00/0.00"));

    // ---- The invoice, printed to a PDF file from the sales list ----
    QWidget *sales = screen("VEN_TAB1");
    key(sales, Qt::Key_F7);
    QWidget *print = startup->screen(QStringLiteral("PrnDlg21"));
    ASSERT_TRUE(print && print->isVisible());
    in<QRadioButton>(print, "RadioButton1")->click();
    click(print, "BitBtn5");
    checkQuiet("invoice");
    const QDir docs(QDir(inst.root()).filePath(QStringLiteral("DOCS")));
    const QStringList files = docs.entryList({QStringLiteral("1_*.PDF")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << docs.entryList().join(QLatin1Char(' ')).toStdString();
    const QString invoice = pdfText(docs.filePath(files[0])).simplified();
    const QString year = QString::number(QDate::currentDate().year());
    const QString lines[] = {
        QStringLiteral("FACTURE"), QStringLiteral("N° 0001/") + year, kCustomer,
        // n°, designation, VAT, quantity, unit, unit price, amount
        QStringLiteral("1 HUILE TABLE 5L 19 2.00 U 500.00 1,000.00"),
        QStringLiteral("2 SUCRE 1KG 0 24.00 U 80.00 1,920.00"), QStringLiteral("3 HUILE TABLE 5L 19 1.00 U 0.00 0.00"),
        QStringLiteral("Montant H.T Brut : 2,920.00"), QStringLiteral("0 1,920.00 0.00"),
        QStringLiteral("19 1,000.00 190.00"), QStringLiteral("Montant T.V.A 190.00"),
        QStringLiteral("Montant T.T.C 3,110.00"), QStringLiteral("Trois Mille Cent Dix DA et Zéro Cts"),
        QStringLiteral("NET à payer : 3,110.00")};
    for (const QString &expected : lines)
        EXPECT_TRUE(invoice.contains(expected)) << expected.toStdString() << "\n" << invoice.toStdString();
    // The delivery note of the same sale carries the document's barcode: "2" and its key.
    in<QRadioButton>(print, "RadioButton3")->click();
    click(print, "BitBtn5");
    checkQuiet("delivery note");
    if (hasTool("zbarimg") && hasTool("pdftoppm")) {
        const QString note = docs.filePath(files[0]);
        EXPECT_TRUE(pdfText(note).contains(QStringLiteral("Montant du bon")));
        EXPECT_EQ(pdfBarcodes(note, locks.path()),
                  QStringList {QStringLiteral("CODE-128:2%1").arg(saleId.toInt(), 12, 10, QLatin1Char('0'))});
    }
    click(print, "BitBtn6");

    // ---- A payment of 1000 from the customer's account ----
    command("F3");
    QWidget *parties = screen("TIERS_TAB1");
    typeInto(in<QLineEdit>(parties, "Edit1"), kCustomer, false);
    modals->on(QStringLiteral("NumT1"), [](QWidget &d) {
        d.findChild<QRadioButton *>(QStringLiteral("Versement"))->setChecked(true);
        d.findChild<QAbstractButton *>(QStringLiteral("ToolButton1"))->click();
    });
    modals->on(QStringLiteral("RegDlg1"), [](QWidget &d) {
        typeInto(d.findChild<QLineEdit *>(QStringLiteral("MONT_P")), QStringLiteral("1000"));
        d.findChild<QAbstractButton *>(QStringLiteral("OKBtn"))->click();
    });
    click(parties, "NouveauBtn");
    checkQuiet("payment");
    EXPECT_EQ(
        q(QStringLiteral(
              "SELECT LIST(TP || ';' || RG || ';' || OK || ';' || MONT_P, ',') FROM BONS WHERE RG=1 AND TIERE_ID=")
          + customer),
        QStringLiteral("2;1;1;1000.00"));
    EXPECT_EQ(balance(), QStringLiteral("2110.00/0.00"));

    // ---- The sales journal of the day ----
    const QDate today = QDate::currentDate();
    modals->on(QStringLiteral("rpt1"), [today](QWidget &d) {
        d.findChild<QDateEdit *>(QStringLiteral("dt1"))->setDate(today);
        d.findChild<QDateEdit *>(QStringLiteral("dt2"))->setDate(today);
        d.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"))->click();
    });
    command("JournaldesVentesG");
    checkQuiet("sales journal");
    ASSERT_EQ(reportsShown, 1);
    EXPECT_EQ(pageText(QStringLiteral("TIT1")), QStringLiteral("JOURNAL DES VENTES"));
    EXPECT_EQ(pageColumn(QStringLiteral("QRSubDetail1"), QStringLiteral("Q3")), QStringList {kCustomer});
    EXPECT_EQ(pageText(QStringLiteral("NB")), QStringLiteral("01"));
    EXPECT_EQ(pageText(QStringLiteral("G_HT")), QStringLiteral("2,920.00"));
    EXPECT_EQ(pageText(QStringLiteral("G_TVA")), QStringLiteral("190.00"));
    EXPECT_EQ(pageText(QStringLiteral("G_TTC")), QStringLiteral("3,110.00"));

    // ---- The daily report ----
    QStringList daily;
    modals->on(QStringLiteral("Recette1"), [&daily](QWidget &w) {
        auto *r = qobject_cast<gc::reports::TRecette1 *>(&w);
        for (const char *cell : {"Ventes_MONT_FACT", "Ven_Esp_MONT_P", "Ven_TERM_MONT_FACT", "Reg_Ven_MONT_P",
                                 "Reg_VenE_MONT_P", "Achats_MONT_FACT", "Entree4", "Sortie4", "Caisse4"}) {
            QLabel *l = r ? r->cell(QString::fromLatin1(cell)) : nullptr;
            daily << QString::fromLatin1(cell) + QLatin1Char('=') + (l ? l->text() : QStringLiteral("<absent>"));
        }
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    command("E14");
    checkQuiet("daily report");
    // The sale on account (3110), the cash payment (1000), the purchase (8000 + 19 % + 7200).
    EXPECT_EQ(daily,
              (QStringList {QStringLiteral("Ventes_MONT_FACT=3,110.00"), QStringLiteral("Ven_Esp_MONT_P="),
                            QStringLiteral("Ven_TERM_MONT_FACT=3,110.00"), QStringLiteral("Reg_Ven_MONT_P=1,000.00"),
                            QStringLiteral("Reg_VenE_MONT_P=1,000.00"), QStringLiteral("Achats_MONT_FACT=16,720.00"),
                            QStringLiteral("Entree4=4,110.00"), QStringLiteral("Sortie4=16,720.00"),
                            QStringLiteral("Caisse4=-12,610.00")}));
}

// The day's work backed up; a party added afterwards is gone once the backup is put back, and
// everything of the day is there again. The year is then closed: the parties start the new
// year with their balances, the articles with their stocks.
TEST_F(ShopDay, BackupRestoreAndYearClose)
{
    startAndSignIn();
    masterData();
    purchase();
    sale();
    const QString owed = balance();
    const QString supplierOwed =
        q(QStringLiteral("SELECT COALESCE(T_CREANCE, 0) || '/' || COALESCE(T_DETTE, 0) FROM TIERS WHERE TIERE_ID=")
          + supplier);
    const auto documents = [this] {
        return q(QStringLiteral(
            "SELECT LIST(TP || ':' || BON_NUM || ':' || TIERE_ID || ':' || MONT_HT_BRUT || ':' || MONT_TVA, ',') "
            "FROM (SELECT * FROM BONS ORDER BY BON_ID)"));
    };
    const QString dayDocuments = documents();

    // ---- Backup ("&Sauvegarde"): the file chosen in the save dialog ----
    QString backup;
    gc::admin::fileDialogs().save = [&](const QString &, const QString &name) {
        backup = locks.filePath(name);
        return backup;
    };
    command("TT3");
    checkQuiet("backup");
    ASSERT_FALSE(backup.isEmpty());
    ASSERT_TRUE(QFile::exists(backup)) << backup.toStdString();

    // ---- A change after the backup ----
    addParty("F3", QStringLiteral("CLIENT APRES SAUVEGARDE"));
    checkQuiet("later customer");
    ASSERT_EQ(q(QStringLiteral("SELECT COUNT(*) FROM TIERS WHERE ADRESSE='Alger'")), QStringLiteral("3"));

    // ---- Restore: the backup chosen in the open dialog ----
    gc::admin::fileDialogs().open = [&](const QString &) { return backup; };
    prompts->answer(gc::hooks::Answer::Yes); // "Remplacer les données actuelles par la sauvegarde du ... ?"
    command("TT4");
    checkQuiet("restore");
    EXPECT_EQ(
        q(QStringLiteral(
            "SELECT LIST(SOCIETE, ',') FROM (SELECT SOCIETE FROM TIERS WHERE ADRESSE='Alger' ORDER BY TIERE_ID)")),
        QStringLiteral("%1,%2").arg(kSupplier, kCustomer));
    EXPECT_EQ(documents(), dayDocuments);
    EXPECT_EQ(stocks(), QStringLiteral("17.00,96.00"));
    EXPECT_EQ(balance(), owed);
    // The program works on the restored folder: the sales list shows the day's sale.
    command("V1");
    auto &data = *startup->Data1();
    EXPECT_EQ(data.VENTES.recordCount(), 1);

    // ---- The year closed, on the date the dialog proposes: the first day of the new year ----
    const int year = q(QStringLiteral("SELECT ANNEE FROM SOCIETE")).toInt();
    modals->on(QStringLiteral("CLOT1"), [year](QWidget &d) {
        EXPECT_EQ(d.findChild<QDateEdit *>(QStringLiteral("ClotDate"))->date(), QDate(year + 1, 1, 1));
        d.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"))->click();
    });
    modals->on(QStringLiteral("save1"), [year](QWidget &d) {
        typeInto(d.findChild<QLineEdit *>(QStringLiteral("Archi")), QString::number(year), false);
        d.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"))->click();
    });
    modals->on(QStringLiteral("passe1"), [](QWidget &d) {
        typeInto(d.findChild<QLineEdit *>(QStringLiteral("Edit1")), QStringLiteral("0000"), false);
        d.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"))->click();
    });
    command("T4");
    checkQuiet("year close");
    EXPECT_EQ(q(QStringLiteral("SELECT ANNEE FROM SOCIETE")).toInt(), year + 1);
    // One opening row per party that owes or is owed; the stocks carried as opening stocks.
    EXPECT_EQ(
        q(QStringLiteral(
            "SELECT LIST(TP || ':' || RG || ':' || TIERE_ID || ':' || MONT_HT_BRUT, ',') FROM (SELECT * FROM BONS ORDER BY BON_ID)")),
        QStringLiteral("1:1:%1:16720.00,2:1:%2:3110.00").arg(supplier, customer));
    EXPECT_EQ(balance(), owed);
    EXPECT_EQ(
        q(QStringLiteral("SELECT COALESCE(T_CREANCE, 0) || '/' || COALESCE(T_DETTE, 0) FROM TIERS WHERE TIERE_ID=")
          + supplier),
        supplierOwed);
    EXPECT_EQ(
        q(QStringLiteral("SELECT LIST(STOCK_INV || '/' || STOCK, ',') FROM (SELECT * FROM ARTICLES ORDER BY ART_ID)")),
        QStringLiteral("17.00/17.00,96.00/96.00"));
    EXPECT_TRUE(QFile::exists(QDir(inst.root()).filePath(QStringLiteral("%1/GC01/GESTION.FDB").arg(year))));
    // The opening balances agree with the archive of the closed year: nothing to list.
    command("Clients1");
    checkQuiet("opening balances");
    EXPECT_EQ(reportsShown, 1);
    EXPECT_EQ(pageColumn(QStringLiteral("DetailBand1"), QStringLiteral("SOCIETE")), QStringList());
}

} // namespace
} // namespace gc::walk
