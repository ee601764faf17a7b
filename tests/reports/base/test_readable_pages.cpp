// Every list report on data of real length (names and addresses of 60 characters, identifiers of
// 16, amounts over a million): no two texts' ink overlap or touch, no text's ink leaves its cell,
// amounts and quantities stand right, and identifiers and amounts print whole. The PDFs of ETAT 104, the VAT recovery
// statement and the article movements are written as PDF files (readable_*.pdf in the test's own folder, kept in the
// folder GC_TEST_PRINTS names).

#include "tests/reports/reportsfixture.h"

#include "core/data2.h"
#include "platform/db/connection.h"
#include "platform/report/output.h"
#include "platform/report/preview.h"
#include "reports/daily/alerts.h"
#include "reports/daily/recette.h"
#include "reports/statements/statements.h"
#include "reports/stock/offer.h"
#include "reports/stock/stock.h"
#include "reports/treasury/treasury.h"
#include "tests/platform/report/layoutcheck.h"

namespace gc::test {
namespace {

// Texts of real length.
const QString kLongName = QStringLiteral("ETABLISSEMENT DE DISTRIBUTION GENERALE DES FRERES BENAISSA SPA"); // 62
const QString kLongAddress = QStringLiteral("Zone industrielle Oued Smar, lot 118, bâtiment C, 16000 Alger");
const QString kRc = QStringLiteral("16/00-3038024B16");
const QString kNif = QStringLiteral("0016014905981918");
const QString kNis = QStringLiteral("1916160100734512");
const QString kArt = QStringLiteral("16014905981"); // the column's 11
// Built from kNif, so it must stay below it: constants at namespace scope in one file are
// initialised from top to bottom. The value is 001601490598191, a prefix of kNif, which lets
// faults() recognise the company's number and a party's with one search.
const QString kCompanyNif = kNif.left(15);          // the company record's 15

// Each test gets its own filled database from SetUp. The reports a command shows end up in the
// inherited pages, and shown counts them, so a test that loops over runs() must reset whatever it
// measures before each run.
class ReadablePages : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The capital set here is the one the header test expects back as 1,000,000.00. Change
        // both together.
        setSociete(QStringLiteral(
                       "NOM='SARL COMPTOIR COMMERCIAL DES HAUTS PLATEAUX ET DU SUD', CAPITAL=1000000, "
                       "RC='%1', NIF='%2', NIS='%3', ART='%4', ACTIVITE='Commerce de gros de produits alimentaires'")
                       .arg(kRc, kCompanyNif, kNis, kArt));
        // Region 1 is the one the three parties below are given and the one the sales by region
        // run locates.
        exec(QStringLiteral("INSERT INTO REGIONS (REG_ID, LIBELET) VALUES (1, 'Hauts Plateaux et Sud-Ouest')"));
        // Each party's name is the first 58 characters of kLongName plus its id, 59 in all: the
        // names differ only at the end, and they still begin with the 20 characters the wrapping
        // test looks for.
        for (int id : {5, 6, 7})
            exec(QStringLiteral(
                     "UPDATE TIERS SET SOCIETE=:S, ADRESSE=:A, ACTIVITE='Commerce de gros', RC=:RC, NIF=:NIF, "
                     "ART=:ART, NIS=:NIS, TEL='0550 12 34 56 78', MOB='0661 98 76 54 32', FAX='021 12 34 56', "
                     "REGION=1 WHERE TIERE_ID=%1")
                     .arg(id),
                 {{QStringLiteral("S"), QString(kLongName.left(58) + QString::number(id))},
                  {QStringLiteral("A"), kLongAddress},
                  {QStringLiteral("RC"), kRc},
                  {QStringLiteral("NIF"), kNif},
                  {QStringLiteral("ART"), kArt},
                  {QStringLiteral("NIS"), kNis}});
        // The rows were changed by SQL straight in the database, past these datasets, so they are
        // read again before anything uses them.
        data->TIERS.refresh();
        data->REGIONS.refresh();
        // Purchases, sales, counter sales and annex documents over a million, credit notes,
        // payments.
        int num = 100000;
        // Four kinds by three parties by four documents gives 48 documents, numbered 100001 to
        // 100048 because num is raised before each use.
        for (DocKind tp : {DocKind::Purchase, DocKind::Sale, DocKind::Counter, DocKind::Annex})
            for (int party : {5, 6, 7}) {
                // Members in a braced list are evaluated in order, so factNum sees the number
                // already raised. The first document has 100001, and 100001 % 700 is 601, which
                // gives invoice 32601. The twelve invoices run from 32601 to 32645 in steps of
                // four, with no duplicate.
                add({.tp = tp,
                     .date = "2026-02-10",
                     .num = ++num,
                     .party = party,
                     .reg = 2,
                     .brut = "91234567.89",
                     .remise = "1234567.89",
                     .escom = "12345.67",
                     .tva = "17098765.43",
                     .timbre = "2500.00",
                     .paid = "107086420.76",
                     .livred = 1,
                     .factured = 1,
                     .factNum = 32000 + num % 700,
                     .ach = "88765432.10"});
                // The credit note is paid back in full: -1234567.89 and -234567.89 make
                // -1469135.78. Its minus signs make the amounts one character wider and exercise
                // the sign in the patterns of faults().
                add({.tp = tp,
                     .date = "2026-02-11",
                     .num = ++num,
                     .party = party,
                     .reg = 3,
                     .brut = "-1234567.89",
                     .tva = "-234567.89",
                     .paid = "-1469135.78",
                     .av = DocSign::CreditNote,
                     .ach = "-1000000.00"});
                // No paid amount is given here, so this document of 2345678.90 plus 445678.99
                // stands apart from the settled ones above.
                add({.tp = tp,
                     .date = "2026-02-12",
                     .num = ++num,
                     .party = party,
                     .reg = 1,
                     .brut = "2345678.90",
                     .tva = "445678.99",
                     .ach = "1999999.99"});
                // A payment alone, with no goods amount. The cheque list selects its rows by RG =
                // 1, so it depends on these.
                add({.tp = tp,
                     .date = "2026-02-13",
                     .num = ++num,
                     .party = party,
                     .reg = 2,
                     .paid = "98765432.10",
                     .rg = 1});
            }
        for (int id : {1, 2, 3}) {
            addArticle(id, {{QStringLiteral("STOCK_INV"), money("1234567.5")},
                            {QStringLiteral("PRIX_INV"), money("1234.56")},
                            {QStringLiteral("QPC"), money("24")},
                            {QStringLiteral("PMPA"), money("1234.56")},
                            {QStringLiteral("PRIX1"), money("2345.67")},
                            {QStringLiteral("REFER"), QStringLiteral("REF-%1-2026-000").arg(id)}});
            // The designation is 63 characters long and starts with HUILE DE TABLE, the words the
            // wrapping test searches for. It is bound as a parameter, as the party names are, and
            // not written into the SQL.
            exec(QStringLiteral("UPDATE ARTICLES SET DESIGN=:D, TIERE_ID=7 WHERE ART_ID=%1").arg(id),
                 {{QStringLiteral("D"),
                   QStringLiteral("HUILE DE TABLE RAFFINEE BIDON 5 LITRES CARTON DE QUATRE %1 LOT A").arg(id)}});
        }
        for (int bon : {1, 5, 9, 13}) {
            // TP is read back from the document so that its lines carry the same kind as the
            // document itself.
            const int tp = query(QStringLiteral("SELECT TP FROM BONS WHERE BON_ID=%1").arg(bon)).toInt();
            // The block sets GC_BULK and inserts in one statement, so both happen in the same
            // transaction. Firebird keeps a USER_TRANSACTION variable only as long as its
            // transaction, so setting it in a separate call could lose it before the insert. X is
            // there only to receive the function's result.
            for (int art : {1, 2, 3})
                exec(
                    QStringLiteral(
                        "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_TRANSACTION', 'GC_BULK', '1'); "
                        "INSERT INTO BONS_LIG (BON_ID, BON_DATE, TP, AV, ST, ART_ID, QUANTITE, PRIX, PMPA) "
                        "VALUES (%1, '2026-02-10', %2, 1, 0, %3, 163236.5, 1234.56, 1111.11); END")
                        .arg(bon)
                        .arg(tp)
                        .arg(art));
        }
        // Written after the lines are inserted, so the stock the reports print is this figure
        // whatever the inserts did to it. With no WHERE it applies to every article.
        exec(QStringLiteral("UPDATE ARTICLES SET STOCK = 1055236.5, STOCK_TM = -1"));
        exec(QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (1, :N)"),
             {{QStringLiteral("N"), QStringLiteral("HUILES ET CORPS GRAS ALIMENTAI")}});
        // Every article goes into the one family, so the price offer and the inventory have a
        // group to print when they are grouped by family.
        exec(QStringLiteral("UPDATE ARTICLES SET FAMILS1_ID = 1"));
        data->FAMILS1.refresh();
        // The expense carries the full 62 characters of kLongName, longer than the names given to
        // the parties.
        exec(QStringLiteral("INSERT INTO FRAIS (FRAIS_ID, FRAIS_DATE, SOCIETE, MONT_HT, MONT_TVA, REG_ID, TP, N_FACT) "
                            "VALUES (1, '2026-02-10', :S, 1234567.89, 234567.89, 2, 0, 'FA-26-001234')"),
             {{QStringLiteral("S"), kLongName}});
        // All documents get a cheque number of 21 characters, the payments included, so the cheque
        // list has its column filled with a long value.
        exec(QStringLiteral("UPDATE BONS SET HEURE = '10:00:00', N_CHEQUE = 'CHQ-0012345678-BEA-16'"));
        // The stock of 1055236.5 set above stays below this minimum of 2000000, and the date falls
        // ten days before 30 June 2026, the day several runs take as today. Moving one of these
        // values can empty an alert list.
        exec(QStringLiteral("UPDATE ARTICLES SET DDP = '2026-06-20', STOCK_MIN = 2000000"));
        exec(QStringLiteral("UPDATE TIERS SET TECHEANCE = 1"));
        setSociete(QStringLiteral("AROND=1"));
        // Done after the last change to the documents and articles: a refresh placed higher up
        // would leave the datasets with the values from before the updates.
        refreshDocuments();
        data->ARTICLES.refresh();
        password = QStringLiteral("p1");
        // Built on the data module, so it comes once that is filled. The test object owns it, and
        // ctx holds only a plain pointer to it.
        data21 = std::make_unique<gc::core::TData21>(*data);
        data21->FRAIS.open();
        ctx.data21 = data21.get();
    }
    void TearDown() override
    {
        // Destroyed before the base class takes its own objects down, because it was built on a
        // reference to the data module.
        data21.reset();
        ReportsTest::TearDown();
    }

    // The texts of the pages that overlap or touch another text or leave their cell, the numbers
    // not aligned right, and the identifiers and amounts cut short or drawn smaller than their
    // items' size.
    QStringList faults() const
    {
        // Matches a whole text made of digits and thousands commas, such as 32601 or
        // -1,469,135.78. An RC such as 16/00-3038024B16 does not match, which is why the
        // identifiers are searched for by value further down.
        static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]+)?$"));
        // Requires a decimal point, so document numbers and dates are left out of the alignment
        // check: 91,234,567.89 is tested and 32601 is not.
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9][0-9,]*\\.[0-9]+$")); // amounts, quantities
        QStringList found;
        for (const auto &p : pages) {
            found << gc::test::overprintsAnywhere(p) << gc::test::outsideCells(p);
            // The mask keeps only the horizontal bits of the flags, so vertical alignment or
            // wrapping flags do not disturb the comparison. Title and page header bands are
            // excluded by the start of their name.
            for (const PlacedText &t : placedTexts(p)) {
                // Under the header, an amount or a quantity stands right in its column.
                if (decimal.match(t.text).hasMatch() && (t.op->flags & Qt::AlignHorizontal_Mask) == Qt::AlignLeft
                    && !t.band.startsWith(QLatin1String("TitleBand"))
                    && !t.band.startsWith(QLatin1String("PageHeaderBand")))
                    found
                        << QStringLiteral("page %1 : %2.%3 \"%4\" à gauche").arg(p.number).arg(t.band, t.item, t.text);
                // Two signs of a text that did not fit: a final ellipsis, or a shrunkFrom that is
                // not zero. Texts with neither need no further look.
                const bool cut = t.text.endsWith(u'…');
                if (!cut && !t.op->shrunkFrom)
                    continue;
                // A shortened text such as 91,234,5… would match neither the patterns nor the
                // identifiers, since the ellipsis is no digit. The full value is therefore asked
                // from the page by the item's name before deciding whether it matters.
                const QString whole = t.op->text.endsWith(u'…') ? p.text(t.item) : t.text;
                // Only figures and identifiers are reported; a long name cut or shrunk passes here
                // and is left to the wrapping test. Searching for the company's 15 digits also
                // finds the 16 of a party.
                if (number.match(whole).hasMatch() || whole.contains(kRc) || whole.contains(kCompanyNif)
                    || whole.contains(kNis) || whole.contains(kArt))
                    found << QStringLiteral("page %1 : %2.%3 \"%4\" %5")
                                 .arg(p.number)
                                 .arg(t.band, t.item, whole,
                                      cut ? QStringLiteral("coupé") : QStringLiteral("rapetissé"));
            }
        }
        return found;
    }

    // Where the PDFs go: the folder GC_TEST_PRINTS names, to look at them, else the test's own.
    QString pagesDir() const
    {
        // An unset variable and an empty one both read as an empty string, so both lead to the
        // test's own folder.
        const QString keep = qEnvironmentVariable("GC_TEST_PRINTS");
        const QString dir = keep.isEmpty() ? QDir(inst.root()).filePath(QStringLiteral("pages")) : keep;
        // Creates the missing parent folders too and succeeds when the folder is already there, so
        // the PDF can be written at once.
        QDir().mkpath(dir);
        return dir;
    }

    // The name is more than a label: the wrapping test picks its runs by comparing it with its own
    // list, so a renamed run must be renamed there as well. The function receives the test object
    // because runs() is static and has none.
    struct Run {
        const char *name;
        std::function<void(ReadablePages &)> run;
        const char *pdf = nullptr; // kept to look at
    };
    // The runs of one test share the same data and ctx and go in this order, so what one leaves
    // behind, such as a filter, a date or a dialog answer, reaches the next. A run that changes
    // ctx puts it back, and one that needs a clean dataset resets it first.
    static std::vector<Run> runs()
    {
        const QDate from(2026, 2, 1), to(2026, 2, 28);
        // Wraps a command that asks for a period. The answers are prepared before the driver is
        // called, because the driver is what opens the dialog. Everything is captured by value,
        // since the returned function runs long after this one has returned.
        auto period = [=](void (*driver)(gc::reports::ReportContext &), int liv = 0, int fact = 0) {
            return [=](ReadablePages &t) {
                t.answerPeriod(from, to, liv, fact);
                driver(t.ctx);
            };
        };
        // The same wrapping for the commands whose dialog is answered by answerRp21().
        auto rp21 = [](void (*driver)(gc::reports::ReportContext &)) {
            return [=](ReadablePages &t) {
                t.answerRp21();
                driver(t.ctx);
            };
        };
        using namespace gc::reports;
        return {
            {"journal des achats", period(JournaldesAchats1Click)},
            {"journal des ventes", period(JournaldesVentesGClick)},
            {"journal des ventes facturées", period(JournaldesVentesGClick, 0, 1)},
            {"journal des ventes details", period(JournaldesSortiesExept1Click)},
            {"journal des ventes annexe", period(JournaldesVentesDetailsANNEXES1Click)},
            {"journal des achats remises", period(JournaldesAchatsRMS1Click)},
            {"journal des ventes remises", period(JournaldesVentesenGrosRMS1Click)},
            {"journal des ventes par régions",
             [](ReadablePages &t) {
                 // A failed ASSERT here leaves only this lambda. The test itself then stops at its
                 // check on shown, since nothing was printed.
                 ASSERT_TRUE(t.data->REGIONS.locate(QStringLiteral("REG_ID"), gc::db::Value(1)));
                 // Stands in for the user: it fills the two dates and accepts. The cast is
                 // unchecked, so the command must show no other form than Trpt1 while this answer
                 // is installed.
                 t.ctx.showModal = [](gc::ui::Form &f) {
                     auto &dlg = static_cast<Trpt1 &>(f);
                     dlg.dt1->setDate(QDate(2026, 2, 1));
                     dlg.dt2->setDate(QDate(2026, 2, 28));
                     return gc::ui::ModalResult::Ok;
                 };
                 JournaldesVentesParRgions1Click(t.ctx);
                 // Removed again, or a later run would have its own dialog cast to Trpt1.
                 t.ctx.showModal = {};
             }},
            {"ventes par articles et mouvements", period(JournaldesTrabsferinternes1Click),
             "readable_mouvements_periode.pdf"},
            {"réglements achats", period(JournaldesAchats2Click)},
            {"réglements ventes", period(JournaldesVentes2Click)},
            {"TVA des achats", period(TVAdesAchats1Click)},
            {"TVA des ventes", period(TVAdesVentes1Click)},
            {"récupération de la TVA",
             [](ReadablePages &t) {
                 // Queued before the command because the command holds control while its dialog is
                 // open: the zero delay timer fires once events are processed, makes the choice
                 // and presses the button. With rpt1 as its context, the timer is dropped if the
                 // dialog is destroyed first.
                 QTimer::singleShot(0, t.rpt1.get(), [&t] {
                     t.rpt1->mt->setCurrentIndex(1);
                     t.rpt1->BitBtn1->click();
                 });
                 EtatMonsuelTVAFournisseurs1Click(t.ctx);
             },
             "readable_recuperation_tva.pdf"},
            {"timbre", period(E10Click)},
            {"ETAT 104", rp21(Imprim11Click), "readable_etat104.pdf"},
            {"ETAT 104 par montant", rp21(Imprim12Click)},
            {"ETAT 104 fournisseurs", [](ReadablePages &t) { E6Click(t.ctx); }},
            {"contacts clients", [](ReadablePages &t) { E1Click(t.ctx); }},
            {"contacts fournisseurs", [](ReadablePages &t) { E2Click(t.ctx); }},
            {"ETAT 60 par montant", period(ParMontant1Click)},
            {"ETAT 60 par société", period(ParSocit1Click)},
            {"consommation", period(EtatdeConsomation1Click)},
            {"chiffre par utilisateur", period(E8Click)},
            {"bénéfices d'un client",
             [](ReadablePages &t) { printPartyProfits(t.ctx, 5, QDate(2026, 2, 1), QDate(2026, 2, 28)); }},
            {"feuille d'inventaire", [](ReadablePages &t) { S2Click(t.ctx); }},
            {"balance par fournisseur", [](ReadablePages &t) { S3Click(t.ctx); }},
            {"balance de stock", rp21(bs1Click)},
            {"créances et dettes",
             [](ReadablePages &t) {
                 TRp1 rp1;
                 rp1.dt1->setDate(QDate(2026, 6, 30));
                 t.ctx.rp1 = &rp1;
                 CrancesetDettes1Click(t.ctx);
                 // The form is local to this lambda, so ctx must let go of it before it is
                 // destroyed.
                 t.ctx.rp1 = nullptr;
             }},
            {"mouvements d'articles",
             [](ReadablePages &t) {
                 Dataset &mvm = t.data->MVM;
                 // Closed first so that the next open runs the query with the new dates. The print
                 // call is given the same period and finds the dataset already open.
                 mvm.close();
                 mvm.setParam(QStringLiteral("dt1"), QDate(2026, 1, 1));
                 mvm.setParam(QStringLiteral("dt2"), QDate(2026, 12, 31));
                 mvm.open();
                 printArticleMovements(*t.data, true, QDate(2026, 1, 1), QDate(2026, 12, 31));
             },
             "readable_mouvements_articles.pdf"},
            {"relevé des chèques",
             [](ReadablePages &t) {
                 // Declared before the dataset and the form, so it outlives both. The read-only
                 // mode is set before the query is opened, and the list is closed before the
                 // commit.
                 gc::db::Transaction tx(t.data->FBConnection1);
                 tx.setReadOnly(true);
                 Dataset list(QStringLiteral("LISTE"));
                 list.setConnection(&t.data->FBConnection1);
                 list.setTransaction(&tx);
                 list.setSql(QStringLiteral("SELECT B.BON_DATE, B.BON_NUM, T.SOCIETE, B.MONT_P, B.N_CHEQUE FROM BONS B "
                                            "JOIN TIERS T ON T.TIERE_ID = B.TIERE_ID WHERE B.RG = 1"));
                 list.open();
                 // The form works on the list through plain pointers, so the list must stay open
                 // until both of its reports are shown.
                 TEBANQUE1 form(*t.data, &list, &list);
                 showReport(form.QuickRep1);
                 showReport(form.QuickRep2);
                 list.close();
                 tx.commit();
             }},
            {"frais",
             [](ReadablePages &t) {
                 TEfrais1 form(*t.data, *t.data21);
                 showReport(form.QuickRep1);
             }},
            {"relevés d'un tiers",
             [](ReadablePages &t) {
                 t.data->TIERS.setFiltered(false); // the contact lists leave it filtered by role
                 ASSERT_TRUE(t.data->TIERS.locate(QStringLiteral("TIERE_ID"), gc::db::Value(5)));
                 const QDate from(2026, 1, 1), to(2026, 2, 28), today(2026, 6, 30);
                 // These calls take no party: they are handed the data module, where the locate
                 // above has made party 5 current. The settlements and the four statement forms
                 // are all checked in this one run.
                 previewSettlements(*t.data, from, to, today);
                 for (const char *form : {"TRegs1", "TRegsCLFR1", "TEtatTR1", "TEFiche1"})
                     previewStatement(*t.data, QString::fromLatin1(form), from, to, today);
             }},
            {"alertes",
             [](ReadablePages &t) {
                 gc::core::TData21 &d = *t.data21;
                 d.SurStock.setParam(QStringLiteral("DT1"), QDate(2026, 1, 1));
                 d.SurStock.setParam(QStringLiteral("DT2"), QDate(2026, 6, 30));
                 // Each number is the alert page that printAlertPage expects, paired with the
                 // dataset that must be open while that page prints.
                 const std::pair<int, Dataset *> lists[] = {{1, &d.GET_LISTE_DDP},
                                                            {2, &d.GET_LISTE_MIN},
                                                            {3, &d.GET_LISTE_CL},
                                                            {4, &d.GET_LISTE_FR},
                                                            {6, &d.SurStock}};
                 for (const auto &[page, list] : lists) {
                     list->open();
                     printAlertPage(*t.data, d, page);
                     list->close();
                 }
             }},
            {"offre de prix",
             [](ReadablePages &t) {
                 TDiagFm1 dlg(*t.data);
                 // Shown once as the dialog opens, then again below by family with TOUT checked.
                 dlg.BitBtn5Click();
                 dlg.Grouper->setItemIndex(1); // by family
                 // The handler is called directly after the index is set, so the dialog follows
                 // the new choice without relying on a click signal.
                 dlg.GrouperClick();
                 dlg.TOUT->setChecked(true);
                 dlg.BitBtn5Click();
             }},
            {"inventaire",
             [](ReadablePages &t) {
                 Tinvdiag1 dlg(*t.data);
                 // A fixed day keeps the dialog from depending on the date the test is run.
                 dlg.today = [] { return QDate(2026, 6, 30); };
                 // Three printings: as the dialog opens, by family, then by family on the initial
                 // stock. The choices add up, because the same dialog is used throughout.
                 dlg.BitBtn1Click();
                 dlg.Group->setItemIndex(1); // by family
                 dlg.GroupClick();
                 dlg.BitBtn1Click();
                 dlg.TP->setItemIndex(0); // the initial stock
                 dlg.BitBtn1Click();
             }},
            {"soldes d'ouverture",
             [](ReadablePages &t) {
                 // An archive of the year before whose closing balances differ from this year's.
                 const QString dir = QDir(t.inst.root()).filePath(QStringLiteral("2025/GC01"));
                 // QFile::copy does not create folders and refuses to overwrite a file, so the
                 // folder is made first and must not hold the database yet.
                 QDir().mkpath(dir);
                 const QString path = QDir(dir).filePath(QStringLiteral("GESTION.FDB"));
                 const TestInstallation previous; // the ctest template or, outside ctest, this process's own
                 ASSERT_TRUE(QFile::copy(previous.gestion(), path));
                 // QFile::copy also copies the permissions of the source. Without this, a
                 // read-only template would give an archive the inserts below cannot write to.
                 QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                 gc::db::Connection archive;
                 openDatabase(archive, path);
                 for (int id : {5, 6, 7})
                     gc::test::exec(archive,
                                    QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, T_CREANCE, T_DETTE) "
                                                   "VALUES (%1, %2, 'X', 9876543210.98, 1234.56)")
                                        .arg(id)
                                        .arg(id == 7 ? 1 : 2));
                 // Closed before the commands run, so this connection no longer holds the archive
                 // when they need it.
                 archive.close();
                 Clients1Click(t.ctx);
                 Fournisseurs1Click(t.ctx);
             }},
            {"rapport journalier",
             [](ReadablePages &t) {
                 // The day of the largest documents, so the daily report has wide amounts to
                 // print. It is set before the screen is built and put back to 30 June afterwards
                 // for whatever follows.
                 t.ctx.today = [] { return QDate(2026, 2, 10); };
                 TRecette1 screen(t.ctx);
                 screen.setOpeningCash(1234567.89);
                 screen.SpeedButton2Click();
                 t.ctx.today = [] { return QDate(2026, 6, 30); };
             }},
        };
    }

    std::unique_ptr<gc::core::TData21> data21;
};

// On every report: nothing printed over its neighbour or out of its cell, and the identifiers and
// amounts whole. The three documents for the tax office are also written as PDF files.
TEST_F(ReadablePages, NoTextCoversAnotherOrLeavesItsCellOnAnyReport)
{
    // A reference to the shared output, so replacing its handlers redirects every command. The
    // copy in keep lets the last line put the former ones back.
    auto &out = gc::reports::reportOutput();
    const auto keep = out;
    QString pdf;
    QStringList found;
    // Each report a command shows (the daily report shows two) is read as it is shown.
    const auto read = [&](std::vector<gc::report::Page> shownPages, const QString &title) {
        // Moved into the member because faults() and writePdf work on pages, not on the argument.
        pages = std::move(shownPages);
        ++shown;
        found << faults();
        if (!pdf.isEmpty())
            gc::report::writePdf(pages, QDir(pagesDir()).filePath(pdf), title);
    };
    // The report is run through a preview pass and its pages are inspected at once, while the form
    // and datasets behind it are still alive.
    out.preview = [&](gc::reports::Report &r) { read(r.run(gc::report::PassKind::Preview), r.name); };
    // Commands that print directly are caught the same way, so nothing is sent to a printer.
    out.print = out.preview;
    out.previewComposite = [&](gc::report::CompositeReport &c) { read(c.run(gc::report::PassKind::Preview), c.name); };
    out.printComposite = out.previewComposite;
    for (const Run &r : runs()) {
        SCOPED_TRACE(r.name);
        shown = 0;
        found.clear();
        // A run without a file name leaves this empty, and read then writes nothing. Each report
        // shown writes to this same name, so a name belongs on a run that shows one report.
        pdf = r.pdf ? QString::fromLatin1(r.pdf) : QString();
        r.run(*this);
        // Without this, a command that showed nothing would pass with an empty list of faults. It
        // stops the test, whereas the check below lets the remaining runs go on.
        ASSERT_GE(shown, 1);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
    out = keep;
}

} // namespace
} // namespace gc::test

namespace gc::test {
namespace {

// The journals, the receivables, ETAT 60 and the movements print a party's name and an
// article's designation whole: wrapped onto further lines of a grown row, never drawn smaller
// nor cut.
TEST_F(ReadablePages, NamesWrapWholeWhereTheyList)
{
    // Beginnings only, so that they match every party whatever its last digit: the first is
    // ETABLISSEMENT DE DIS.
    const QStringList names {kLongName.left(20), QStringLiteral("HUILE DE TABLE")};
    const QStringList checked {QStringLiteral("journal des ventes"),
                               QStringLiteral("journal des achats"),
                               QStringLiteral("journal des ventes remises"),
                               QStringLiteral("réglements ventes"),
                               QStringLiteral("journal des ventes par régions"),
                               QStringLiteral("créances et dettes"),
                               QStringLiteral("ETAT 60 par montant"),
                               QStringLiteral("ETAT 60 par société"),
                               QStringLiteral("mouvements d'articles")};
    // A text as written, its wrapped lines joined again.
    const auto named = [&names](QString text) {
        // A break can fall inside the searched words: HUILE DE, then TABLE on the next line, is
        // found only once the line break is a space again.
        text.replace(u'\n', u' ');
        return std::any_of(names.begin(), names.end(), [&text](const QString &n) { return text.contains(n); });
    };
    auto &out = gc::reports::reportOutput();
    const auto keep = out;
    QStringList found;
    int namesSeen = 0;
    out.preview = [&](gc::reports::Report &r) {
        ++shown;
        for (const gc::report::Page &p : r.run(gc::report::PassKind::Preview))
            for (const PlacedText &t : placedTexts(p)) {
                // The item's whole text is tested, not the piece drawn, because a further line
                // such as RAFFINEE BIDON does not contain the name by itself.
                if (!named(p.text(t.item)))
                    continue;
                ++namesSeen;
                if (t.text.endsWith(u'…') || t.op->shrunkFrom)
                    found << QStringLiteral("page %1 : %2.%3 \"%4\"").arg(p.number).arg(t.band, t.item, t.text);
            }
    };
    out.print = out.preview;
    for (const Run &r : runs()) {
        // A label in the list that matches no run is passed over silently, so the two spellings
        // must stay equal, accents included.
        if (!checked.contains(QString::fromUtf8(r.name)))
            continue;
        SCOPED_TRACE(r.name);
        shown = 0;
        found.clear();
        namesSeen = 0;
        r.run(*this);
        ASSERT_GE(shown, 1);
        // Guards the check below: with no name found on the pages, there would be nothing cut and
        // the run would pass for the wrong reason.
        EXPECT_GT(namesSeen, 0);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
    out = keep;
}

// Every report is named by its title in the preview, its files and its sheet, never
// "QuickRep1".
TEST_F(ReadablePages, EveryReportIsNamedByItsTitle)
{
    auto &out = gc::reports::reportOutput();
    const auto keep = out;
    QStringList titles;
    // Only the title is read; the pages are not produced, which keeps this pass over all the runs
    // short.
    out.preview = [&](gc::reports::Report &r) {
        ++shown;
        titles << r.displayTitle();
    };
    out.print = out.preview;
    out.previewComposite = [&](gc::report::CompositeReport &c) {
        ++shown;
        titles << c.displayTitle();
    };
    out.printComposite = out.previewComposite;
    for (const Run &r : runs()) {
        SCOPED_TRACE(r.name);
        shown = 0;
        titles.clear();
        r.run(*this);
        ASSERT_GE(shown, 1);
        // Each title collected must survive userTitle, which is expected to return an empty string
        // for a name that is not fit to show.
        for (const QString &t : titles)
            EXPECT_FALSE(gc::report::userTitle(t).isEmpty()) << t.toStdString();
    }
    out = keep;
}

// The header says what the page holds: the capital as every amount prints, the delivery and
// invoice choices beside the period; the three parts of the VAT recovery statement number their
// pages through.
TEST_F(ReadablePages, TheHeaderSaysWhatThePagesHold)
{
    // The last two answers are the delivery and invoice choices; 1 and 1 must come out as Livrés -
    // Facturées in the header.
    answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28), 1, 1);
    gc::reports::JournaldesVentesGClick(ctx);
    EXPECT_EQ(text(QStringLiteral("CAP2")), QStringLiteral("1,000,000.00"));
    EXPECT_EQ(text(QStringLiteral("OPTIONS")), QStringLiteral("Livrés - Facturées"));
    // Each case gives the answers and the exact header text expected. With no choice made the text
    // must be empty, and a single choice must print without the dash that joins two.
    struct Case {
        const char *name;
        int liv;
        bool vers;
        void (*driver)(gc::reports::ReportContext &);
        const char *options;
    } cases[] = {
        {"journal, tous", 0, false, gc::reports::JournaldesVentesGClick, ""},
        {"journal, non livrés", 2, false, gc::reports::JournaldesAchats1Click, "Non Livrés"},
        {"réglements, versement", 1, true, gc::reports::JournaldesVentes2Click, "Livrés - Versement"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the check below proves this command produced pages, and that the text
        // read is not left from the case before.
        pages.clear();
        answerPeriod(QDate(2026, 2, 1), QDate(2026, 2, 28), c.liv, 0, c.vers);
        c.driver(ctx);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(text(QStringLiteral("OPTIONS")), QString::fromUtf8(c.options));
    }

    // Enough purchases for two pages of the first part: the parts go on from its last page.
    for (int n = 0; n < 40; ++n)
        add({.tp = DocKind::Purchase,
             .date = "2026-02-14",
             .num = 200 + n,
             .party = 5,
             .reg = 2,
             .brut = "1000",
             .tva = "190"});
    // Drops the pages of the last case, since the numbering below is compared over everything
    // pages holds.
    pages.clear();
    QTimer::singleShot(0, rpt1.get(), [this] {
        rpt1->mt->setCurrentIndex(1);
        rpt1->BitBtn1->click();
    });
    gc::reports::EtatMonsuelTVAFournisseurs1Click(ctx);
    // Two pages for the first part and at least one for each of the two others. With fewer, the
    // test would not show that a part goes on from a page number above 1.
    ASSERT_GE(pages.size(), 4u);
    QStringList numbers;
    for (const auto &p : pages)
        numbers << p.text(QStringLiteral("QRSysData1"));
    // The numbers must run from 1 to the page count in page order. If each part started again, a
    // sequence such as 1, 2, 1, 1 would appear and fail the comparison.
    QStringList expected;
    for (std::size_t i = 1; i <= pages.size(); ++i)
        expected << QString::number(i);
    EXPECT_EQ(numbers, expected);
}

} // namespace
} // namespace gc::test
