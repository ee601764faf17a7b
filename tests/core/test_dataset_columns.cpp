// What the printed documents, lists and reports read of the data modules' datasets: every
// column they name is there once the folder is open, and the lists they walk come in the
// order they print.

#include "core/data.h"
#include "core/data2.h"
#include "tests/core/coretestsupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using gc::core::TData1;
using gc::core::TData21;
using gc::db::Dataset;

namespace {

// GoogleTest builds a new fixture object for each test, so inst, both data modules and the side
// connection are set up again every time. The tests write rows through side and read them back
// through the datasets of data, which is a different connection to the same database.
class DatasetColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        gc::test::ensureApp();
        data = std::make_unique<TData1>();
        gc::test::openFolder(*data, gc::test::workstationHost(inst), inst.gestion());
        // openFolder receives only the gestion database. The sysco database has a connection of
        // its own, which is pointed and connected here before the second module is built.
        data->SYSCOConnection.setDatabase(inst.sysco());
        data->SYSCOConnection.connect();
        // TData21 is constructed on the first module, so data has to exist, with its folder open,
        // before this line.
        data2 = std::make_unique<TData21>(*data);
        gc::test::openDatabase(side, inst.gestion());
    }
    void TearDown() override
    {
        // Reverse of SetUp: data2 was built on *data and must go while that object still exists.
        data2.reset();
        data.reset();
        side.close();
    }

    // Returns one field's text for each row, in the order the dataset delivers them; no rows gives
    // an empty list. The dataset is left open and positioned past its last row, so a caller that
    // needs a current row must move it first.
    QStringList names(Dataset &ds, const char *field)
    {
        QStringList out;
        // Closing first makes the open run the query again. A dataset that was already open could
        // otherwise still hold the rows read before the test's inserts.
        ds.close();
        ds.open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QString::fromLatin1(field)).asString();
        return out;
    }

    // Declared first so that it is destroyed last: C++ destroys members in reverse order, and the
    // modules and the side connection use the databases of this installation.
    gc::test::TestInstallation inst;
    std::unique_ptr<TData1> data;
    std::unique_ptr<TData21> data2;
    gc::db::Connection side;
};

// One dataset and the columns it must offer. The pointers refer to string literals, so nothing is
// owned or freed.
struct Expected {
    const char *dataset;
    // Long lists are split over adjacent literals, which the compiler joins without adding
    // anything. Each piece except the last therefore has to end in a blank: "REG_ID" followed by
    // "OBS" would be looked up as the single column REG_IDOBS.
    const char *columns; // blank-separated
};

// Dataset by dataset, the columns the other screens read or write.
const Expected kColumns[] = {
    {"VENTES", "BON_ID TP AV RG OK ES VALID BON_NUM FACT_NUM FACTURED BON_DATE HEURE USER_ID TIERE_ID PC_NAME REG_ID "
               "OBS LIVRED DATE_LIV BCM MONT_HT_BRUT ESC MONT_ESCOM MONT_REMISE ESCTTC N_F_ACHAT MONT_TVA MONT_P "
               "TIMBRE N_CHEQUE MONT_ACH CAT_ID ECHEANCE NBP NBL ORDER_ID STATUS SUB_TOTAL3 SOCIETE ADRESSE ACTIVITE "
               "RC NIF ART NIS TEL FAX MODE_REG USER REMISE MONT_HT MONT_TVA2 MONT_TT0 MONT_TTC MONT_NET REMISE2 ESC2 "
               "MONT_TTC_BRUT DTecheance BON_NUM0 BON_NUM2 N_FACT2 STATUS2 SUB_LABEL3"},
    {"VEN_LIG", "BON_ID TP AV ART_ID QUANTITE PRIX TVA RMS PMPA ST DEPO_ID COLIS VRAC TRIE ES DESIGN2 DDP2 LIVRED "
                "BON_DATE PPA DDP LOT POID UNIT REFER BARRES A_PPA A_DDP A_LOT DESIGN PRIX_TTC PRIX_HT PRIX_RMS_TTC "
                "Remise MONT_HT_BRUT MONT_HT Mont_TTC CARTON STOCK2"},
    {"ACHATS", "BON_ID TP AV BON_NUM BON_DATE TIERE_ID N_F_ACHAT ESC2 REMISE MONT_NET NIMP2 MONT_HT MONT_TTC "
               "MONT_TVA2 SOCIETE ADRESSE MODE_REG USER BON_NUM2"},
    {"ACH_LIG", "ART_ID QUANTITE PRIX TVA A_PPA A_DDP STOCK DESIGN CARTON MONT_HT"},
    {"DETAILS", "BON_NUM2 BON_DATE HEURE BCM SOCIETE OBS USER MONT_HT MONT_TTC"},
    {"DETA_LIG", "DESIGN QUANTITE PRIX PRIX_TTC Mont_TTC"},
    {"ANNEXE", "BON_ID AV BON_NUM BON_NUM2 BON_DATE SOCIETE ADRESSE ACTIVITE RC NIF ART NIS MONT_HT MONT_TVA2 "
               "TIMBRE MONT_TTC MONT_NET MODE_REG N_CHEQUE"},
    {"ANX_LIG", "DESIGN QUANTITE UNIT PRIX MONT_HT TVA"},
    {"PROD", "BON_ID BON_NUM BON_DATE MONT_HT MONT_TVA MONT_TVA2 MONT_TTC REMISE MODE_REG USER SOCIETE ADRESSE"},
    {"PROD_LIG", "IN_ART_ID DESIGN1 UNIT REFER QPC DDP PPA SHP STOCK UG LOT POID QPP REPTURE BARRES QUOTA DESIGN "
                 "QUANTITE PRIX MONT_HT"},
    {"PROD_IN", "IN_ART_ID DESIGN QUANTITE PRIX MONT_HT"},
    {"SUMPROD", "PMPA PRIX"},
    {"BLV", "BON_ID AV BON_NUM BON_DATE HEURE ECHEANCE BCM OBS N_CHEQUE SOCIETE ADRESSE ACTIVITE RC NIF ART NIS "
            "MODE_REG MONT_HT_BRUT MONT_TVA BON_NUM2 MONT_HT REMISE MONT_TVA2 TIMBRE MONT_TTC MONT_NET"},
    {"BLV_LIG", "DESIGN QUANTITE UNIT TVA PRIX REFER BARRES LOT DDP PPA COLIS PRIX_TTC MONT_HT_BRUT MONT_HT "
                "Mont_TTC CARTON"},
    {"BCM", "BON_DATE USER SOCIETE ADRESSE MONT_TVA BON_NUM2 MONT_HT MONT_TTC"},
    {"BCM_LIG", "DESIGN REFER BARRES UNIT QPC POID DDP STOCK UG TVA2 QUANTITE PPA COLIS VRAC PRIX_HT MONT_HT CARTON"},
    {"DEVIS", "BON_NUM BON_DATE OBS SOCIETE ADRESSE ACTIVITE RC NIF ART NIS ESC MONT_ESCOM MONT_TVA TIMBRE MONT_HT "
              "MONT_TTC MONT_NET BON_NUM2"},
    {"DEVIS_LIG", "DESIGN1 UNIT REFER QPC POID DDP PPA SHP STOCK UG BARRES DESIGN QUANTITE PRIX PRIX_HT MONT_HT"},
    {"WEB_ORDERS_LIG", "PRIX_RMS MONTANT STOCK2"},
    {"ORDERS_LIG", "PRIX_RMS MONTANT"},
    {"TR_BONS", "BON_ID TP RG BON_DATE MONT_P N_CHEQUE USER SOLDES"},
    {"TRBONS", "MODE_REG DETTE CREANCE REMISE MONT_HT MONT_TVA2 MONT_TTC MONT_FACT N_FACT SOLDES SLD2 ECHEANCE2 EC"},
    {"ART_TR", "BON_DATE BON_NUM TP AV DESIGN QUANTITE PRIX Mont_TTC_A Mont_TTC_V"},
    {"MVM", "BON_DATE2 BON_NUM2 operation entree sortie"},
    {"SORTIES", "QUANTITE"},
    {"ARTICLES", "ART_ID ST DESIGN REFER BARRES UNIT TVA FAMILS1_ID FAMILS2_ID TIERE_ID STOCK STOCK_INV STOCK_TM "
                 "STOCK_MIN PMPA PMPA_RMS PRIX_INV PRIX0 PRIX1 PRIX2 PRIX3 PRIX4 QPC DDP PPA CARTON CARTON2 "
                 "CARTON_INV DISP"},
    {"ART_LIG", "PRIXACH"},
    {"FAMILS1", "FAMILS1_ID FAMILS1_NOM"},
    {"FAMILS2", "FAMILS2_ID FAMILS2_NOM"},
    {"FMINV1", "FAMILS1_ID FAMILS1_NOM"},
    {"FMINV2", "FAMILS2_ID FAMILS2_NOM"},
    {"ArtFours", "TIERE_ID TR SOCIETE ADRESSE ART"},
    {"FRINV", "TIERE_ID SOCIETE ADRESSE"},
    {"TIERS", "TIERE_ID TR CAT_ID RMS SOCIETE ADRESSE TEL MOB FAX RC NIF ART SOLDES"},
    {"REGIONS", "REG_ID LIBELET"},
    {"MODE_REG", "REG_ID LIBELET"},
    {"USERS", "TP CLIENTSLISTE"},
    {"USERSDB", "USER_ID LIBELET"},
    {"SOCIETE", "NOM ACTIVITE ACTIVITE_2 CAPITAL RUE VILE TEL MOB FAX MAIL COMPTE RC NIF ART NIS NOM_2 TEL_2 MONT "
                "adresse CAP TelMob FaxFax MailMail FaxMail RibRib FISCO NOM2TEL2"},
    {"PARAMS", "TICKET_PRINTER"},
};

// These datasets are looked up in the second module only. An entry placed in the wrong table fails
// as an unknown dataset, even if the other module has one of that name.
const Expected kColumns2[] = {
    {"SOCIETE1", "Nom Activite ACTIVITE_2 Rue Vile Tel Fax MOB MAIL Rc NIF ART Nis adresse TelMob FaxMail RibRib"},
    {"EMPLOYERS", "EMP_ID NOM DTNESS LIEU ADRESSE FONCTION ENTREE NSS CAT SECT SFAM ENF MAT SAL_BASE BANQUE NCOMPTE "
                  "MODE_REG"},
    {"PAIES", "SAL_POSTE SAL_IMPOS"},
    {"PAIES_LIG", "PAIE_ID DESIGN BASE TAUX GAIN RETENUE"},
    {"FRAIS", "FRAIS_DATE SOCIETE ADRESSE LIBELLE N_FACT MONT_HT MONT_TVA MONT_TTC"},
    {"Acomptes", "FRAIS_DATE MONT_HT N_CHEQUE"},
    {"GET_LISTE_DDP", "RESTE"},
    {"GET_LISTE_CL", "SOCIETE ADRESSE TEL SLD"},
    {"GET_LISTE_FR", "SOCIETE ADRESSE TEL SLD"},
    {"Rappels", "DESIGN SOCIETE BON_DATE BON_NUM QUANTITE DATE_RAP"},
    {"SurStock", "VENTES SUR_Stock"},
};

// Compares without regard to case and returns the first match, or nullptr when the module has no
// such dataset. The pointer is borrowed from the list, so the caller must not delete it.
Dataset *byName(const std::vector<Dataset *> &all, const char *name)
{
    for (Dataset *ds : all)
        if (ds->name().compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

// An ASSERT leaves only this function, not the calling test, so a dataset that is unknown or will
// not open is reported and the loop goes on to the next entry. ASSERT also requires the function
// to return void.
void checkColumns(const std::vector<Dataset *> &all, const Expected &e)
{
    Dataset *ds = byName(all, e.dataset);
    ASSERT_TRUE(ds) << e.dataset;
    // A dataset that is already open is checked as it stands; the others are opened here and stay
    // open for the entries that follow.
    if (!ds->active())
        ASSERT_NO_THROW(ds->open()) << e.dataset;
    // Missing columns are collected first, so one failure names them all. Only the presence of a
    // field is tested, so a dataset without rows passes too.
    QStringList missing;
    for (const QString &c : QString::fromLatin1(e.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!ds->findField(c))
            missing << c;
    EXPECT_TRUE(missing.isEmpty()) << e.dataset << " lacks " << missing.join(QLatin1Char(' ')).toStdString();
}

TEST_F(DatasetColumns, EveryColumnTheOtherScreensReadIsThere)
{
    for (const Expected &e : kColumns)
        checkColumns(data->datasets(), e);
    for (const Expected &e : kColumns2)
        checkColumns(data2->datasets(), e);
}

TEST_F(DatasetColumns, ListsComeInTheOrderTheyPrint)
{
    using gc::test::exec;
    // The names go in against their alphabetical order: a list sorted by identifier or by
    // insertion would start with ZETA and fail.
    exec(side, QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (1, 'ZETA')"));
    exec(side, QStringLiteral("INSERT INTO ART_FAMILS1 (FAMILS1_ID, FAMILS1_NOM) VALUES (2, 'ALPHA')"));
    exec(side, QStringLiteral("INSERT INTO ART_FAMILS2 (FAMILS2_ID, FAMILS2_NOM) VALUES (1, 'ZETA')"));
    exec(side, QStringLiteral("INSERT INTO ART_FAMILS2 (FAMILS2_ID, FAMILS2_NOM) VALUES (2, 'ALPHA')"));
    // TR 1 and 3 are expected among the suppliers, TR 2 is not. MMM has TR 1 but gets no article
    // below, so it must be absent from both supplier lists.
    for (const auto &[id, name, tr] :
         {std::tuple {10, "ZED", 1}, std::tuple {11, "ABC", 3}, std::tuple {12, "MMM", 1}, std::tuple {7, "CLIENT", 2}})
        exec(side, QStringLiteral("INSERT INTO TIERS (TIERE_ID, TR, SOCIETE, ADRESSE) VALUES (:I, :T, :S, 'RUE')"),
             {{QStringLiteral("I"), id}, {QStringLiteral("T"), tr}, {QStringLiteral("S"), QString::fromLatin1(name)}});
    // Article 1 goes to family 1 and supplier 10, articles 2 and 3 to family 2 and supplier 11.
    // The same :F value fills both family columns.
    for (const auto &[id, family, supplier] : {std::tuple {1, 1, 10}, std::tuple {2, 2, 11}, std::tuple {3, 2, 11}})
        exec(side,
             QStringLiteral("INSERT INTO ARTICLES (ART_ID, DESIGN, ST, TVA, FAMILS1_ID, FAMILS2_ID, TIERE_ID) "
                            "VALUES (:I, 'A', 0, 19, :F, :F, :S)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("F"), family}, {QStringLiteral("S"), supplier}});

    // ALPHA is family 2, which two articles share, yet it must appear once.
    EXPECT_EQ(names(data->FMINV1, "FAMILS1_NOM"), QStringList({QStringLiteral("ALPHA"), QStringLiteral("ZETA")}));
    EXPECT_EQ(names(data->FMINV2, "FAMILS2_NOM"), QStringList({QStringLiteral("ALPHA"), QStringLiteral("ZETA")}));
    EXPECT_EQ(names(data->FRINV, "SOCIETE"), QStringList({QStringLiteral("ABC"), QStringLiteral("ZED")}));
    // Suppliers with their number of articles; one with none is not listed.
    EXPECT_EQ(names(data->ArtFours, "SOCIETE"), QStringList({QStringLiteral("ABC"), QStringLiteral("ZED")}));
    // Counts follow the company order checked just above: ABC has articles 2 and 3, ZED only
    // article 1.
    EXPECT_EQ(names(data->ArtFours, "ART"), QStringList({QStringLiteral("2"), QStringLiteral("1")}));

    // The party's lines by date, then by number.
    for (const auto &[id, date, num] :
         {std::tuple {1, "2026-02-01", 1}, std::tuple {2, "2026-01-01", 5}, std::tuple {3, "2026-01-01", 2}}) {
        // Being entered (OK 0): the numbers stay as given.
        exec(side,
             QStringLiteral("INSERT INTO BONS (BON_ID, TP, AV, RG, OK, TIERE_ID, BON_DATE, BON_NUM) "
                            "VALUES (:I, 2, 1, 0, 0, 7, :D, :N)"),
             {{QStringLiteral("I"), id},
              {QStringLiteral("D"), QDate::fromString(QString::fromLatin1(date), Qt::ISODate)},
              {QStringLiteral("N"), num}});
        exec(side, QStringLiteral("UPDATE BONS SET BON_NUM = :N WHERE BON_ID = :I"),
             {{QStringLiteral("I"), id}, {QStringLiteral("N"), num}});
        // One line per document, so ART_TR should give exactly three rows.
        exec(side,
             QStringLiteral("INSERT INTO BONS_LIG (BON_ID, ART_ID, QUANTITE, PRIX, TVA, ST, TP, AV) "
                            "VALUES (:I, 1, 1, 10, 19, 0, 2, 1)"),
             {{QStringLiteral("I"), id}});
    }
    // The parties were inserted through side, so TIERS is read again before party 7 is looked for.
    // ART_TR is reopened only once that party is the current row.
    data->TIERS.refresh();
    ASSERT_TRUE(data->TIERS.locate(QStringLiteral("TIERE_ID"), gc::db::Value(7)));
    data->ART_TR.close();
    data->ART_TR.open();
    QStringList order;
    for (data->ART_TR.first(); !data->ART_TR.eof(); data->ART_TR.next())
        order << data->ART_TR.fieldByName(QStringLiteral("BON_NUM")).asString();
    // Documents 3 and 2 share 2026-01-01 and come as numbers 2 and 5; document 1, dated
    // 2026-02-01, comes last with number 1. Sorting by number alone would give 1, 2, 5, and entry
    // order 1, 5, 2.
    EXPECT_EQ(order, QStringList({QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("1")}));
}

} // namespace
