#pragma once
// "Accueil", the dashboard: the area shown when no list is in front. The company and its fiscal
// year, a clock, a calendar, a picture of the user's choice, and the alert lists of the second data
// module (expiry, minimum stock, customer and supplier dues, follow-up reminders, overstock), each
// read when its tab is shown. The overstock list can go to Excel or become a quote.

#include "platform/ui/form.h"

#include <QDate>
#include <functional>
#include <memory>

namespace Ui {
class THome1;
}
class QTimer;

namespace gc::db {
class Dataset;
}

namespace gc::mainwindow {

class THome1 : public gc::ui::Form {
    Q_OBJECT
public:
    explicit THome1(QWidget *parent = nullptr);
    ~THome1() override;

    // The picture dialog: the file chosen, empty when none (replaceable by the tests).
    std::function<QString(const QString &folder)> choosePicture;
    // Whether a written workbook is handed to the desktop's application.
    bool openExports = true;
    QString lastExport() const { return lastExport_; }

    // The alert dataset of a tab (1 to 6); null for the others.
    static gc::db::Dataset *tabDataset(int tab);

    void PageControl1Change(); // the tab rule
    void FormShow();           // back to the first tab
    void FormActivate();
    void Timer1Timer();
    void Image1DblClick();
    void CalculerClick(int tab); // tabs 3 and 4
    void CheckBox1Click();
    void CacherClick();
    void AfficherClick();
    void AfficherSSClick(); // the overstock list of the period
    void ExcelClick();
    void ProformaClick();
    void ImprimerClick();
    // "PROFORMA", "EXCEL" and "Calculer" enabled as the signed-in user's rights allow.
    void applyRights();

private:
    void loadPicture();
    QString programDir() const;
    void setReminderKind(int st);
    bool connected() const;

    std::unique_ptr<Ui::THome1> ui;
    QTimer *Timer1 = nullptr;
    QString lastExport_;
    bool startDateSet_ = false;
};

} // namespace gc::mainwindow
