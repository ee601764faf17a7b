#pragma once
// The second data module: employees, payroll and advances; expenses; the alert lists of the
// dashboard; the three alternative letterheads. Every dataset works on the folder connection
// of the central data module (FBConnection1) and looks payment modes up in its MODE_REG.
//
// It also holds the scripts that create what older folders lack: the payroll tables, the
// letterhead tables, the expense category column and three columns of TIERS. The screens
// that need them open their datasets through openCreating().

#include "core/data.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/script.h"

#include <QObject>

namespace gc::core {

class TData21 : public QObject {
    Q_OBJECT
public:
    explicit TData21(TData1 &data1, QObject *parent = nullptr);
    ~TData21() override;

    TData1 &data1() const { return data1_; }

    // ---- Events ----
    void PAIES_LIGCalcFields(gc::db::Dataset &dataset);
    void PAIES_LIGNewRecord(gc::db::Dataset &dataset); // also before each post of a pay line
    void PAIESNewRecord(gc::db::Dataset &dataset);
    void AcomptesCalcFields(gc::db::Dataset &dataset);
    void AcomptesNewRecord(gc::db::Dataset &dataset);
    void AcomptesAfterPost(gc::db::Dataset &dataset); // also after a delete
    void SumAcomptesCalcFields(gc::db::Dataset &dataset);
    void FRAISCalcFields(gc::db::Dataset &dataset);
    void FRAISNewRecord(gc::db::Dataset &dataset);
    void FRAISAfterPost(gc::db::Dataset &dataset); // also after a delete
    void SumFraisCalcFields(gc::db::Dataset &dataset);
    void GET_LISTE_CLBeforeOpen(gc::db::Dataset &dataset);
    void GET_LISTE_CLCalcFields(gc::db::Dataset &dataset);
    void GET_LISTE_FRBeforeOpen(gc::db::Dataset &dataset);
    void GET_LISTE_FRCalcFields(gc::db::Dataset &dataset);
    void GET_LISTE_DDPBeforeOpen(gc::db::Dataset &dataset);
    void GET_LISTE_DDPCalcFields(gc::db::Dataset &dataset);
    void RappelsBeforeOpen(gc::db::Dataset &dataset);
    void SurStockCalcFields(gc::db::Dataset &dataset);
    void SOCIETE1CalcFields(gc::db::Dataset &dataset);
    void SOCIETE2CalcFields(gc::db::Dataset &dataset);
    void SOCIETE3CalcFields(gc::db::Dataset &dataset);

    // ---- Scripts creating what an older folder lacks ----
    gc::db::Script P1;        // table PAIE_TAB
    gc::db::Script P2;        // table PAIES
    gc::db::Script P3;        // table PAIE_LIG
    gc::db::Script S1;        // table SOCIETE1
    gc::db::Script S2;        // table SOCIETE2
    gc::db::Script S3;        // table SOCIETE3
    gc::db::Script IBCQuery5; // column FRAIS.CAT_ID
    gc::db::Script RM1;       // column TIERS.RMS
    gc::db::Script RM2;       // TIERS.NIF widened
    gc::db::Script RM3;       // column TIERS.TECHEANCE
    // Runs a script on the folder connection and commits; a failure propagates.
    void runScript(gc::db::Script &script);
    // Opens the dataset; when that fails, runs the script and opens again (a failure of
    // either then propagates).
    void openCreating(gc::db::Dataset &dataset, gc::db::Script &script);

    // ---- Employees and payroll ----
    gc::db::Dataset EMPLOYERS {QStringLiteral("EMPLOYERS")};
    gc::db::Dataset PAIES_TAB {QStringLiteral("PAIES_TAB")};
    gc::db::Dataset PAIES {QStringLiteral("PAIES")};
    gc::db::Dataset PAIES_LIG {QStringLiteral("PAIES_LIG")};
    gc::db::Dataset Acomptes {QStringLiteral("Acomptes")};
    gc::db::Dataset SumAcomptes {QStringLiteral("SumAcomptes")};
    // ---- Expenses ----
    gc::db::Dataset FRAIS {QStringLiteral("FRAIS")};
    gc::db::Dataset SumFrais {QStringLiteral("SumFrais")};
    gc::db::Dataset SumFrais4 {QStringLiteral("SumFrais4")};
    // ---- Alert lists ----
    gc::db::Dataset GET_LISTE_CL {QStringLiteral("GET_LISTE_CL")};
    gc::db::Dataset GET_LISTE_FR {QStringLiteral("GET_LISTE_FR")};
    gc::db::Dataset GET_LISTE_MIN {QStringLiteral("GET_LISTE_MIN")};
    gc::db::Dataset GET_LISTE_DDP {QStringLiteral("GET_LISTE_DDP")};
    gc::db::Dataset Rappels {QStringLiteral("Rappels")};
    gc::db::Dataset SurStock {QStringLiteral("SurStock")};
    // ---- Alternative letterheads ----
    gc::db::Dataset SOCIETE1 {QStringLiteral("SOCIETE1")};
    gc::db::Dataset SOCIETE2 {QStringLiteral("SOCIETE2")};
    gc::db::Dataset SOCIETE3 {QStringLiteral("SOCIETE3")};

    gc::db::DataSource S_EMPLOYERS {&EMPLOYERS};
    gc::db::DataSource S_PAIES_TAB {&PAIES_TAB};
    gc::db::DataSource S_PAIES {&PAIES};
    gc::db::DataSource S_PAIES_LIG {&PAIES_LIG};
    gc::db::DataSource S_Acomptes {&Acomptes};
    gc::db::DataSource S_SumAcomptes {&SumAcomptes};
    gc::db::DataSource S_FRAIS {&FRAIS};
    gc::db::DataSource S_SumFrais {&SumFrais};
    gc::db::DataSource S_SumFrais4 {&SumFrais4};
    gc::db::DataSource S_GET_LISTE_CL {&GET_LISTE_CL};
    gc::db::DataSource S_GET_LISTE_FR {&GET_LISTE_FR};
    gc::db::DataSource S_GET_LISTE_MIN {&GET_LISTE_MIN};
    gc::db::DataSource S_GET_LISTE_DDP {&GET_LISTE_DDP};
    gc::db::DataSource S_Rappels {&Rappels};
    gc::db::DataSource S_SurStock {&SurStock};
    gc::db::DataSource S_SOCIETE1 {&SOCIETE1};
    gc::db::DataSource S_SOCIETE2 {&SOCIETE2};
    gc::db::DataSource S_SOCIETE3 {&SOCIETE3};

    // Every dataset of the module, in declaration order.
    std::vector<gc::db::Dataset *> datasets();

private:
    void setUpPayroll();
    void setUpExpenses();
    void setUpAlerts();
    void setUpLetterheads();
    void setUpScripts();
    void letterheadTexts(gc::db::Dataset &dataset);

    TData1 &data1_;
};

// The global instance (the first TData21 created while none exists).
TData21 &Data21();
bool hasData21();

} // namespace gc::core
