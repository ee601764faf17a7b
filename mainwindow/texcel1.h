#pragma once
// "EXCEL" (Fichiers, "Exporter  vers EXCEL"), the Excel export screen: the articles, customers,
// suppliers and the purchase, sales and counter-sale lists of the open folder, and the lines of
// each kind of document, each as a workbook of the export folder, opened with the desktop's
// application once written.

#include "core/codes.h"
#include "platform/db/dataset.h"
#include "platform/ui/dialogform.h"

#include <memory>

namespace Ui {
class TEXCEL1;
}
class QPushButton;

namespace gc::mainwindow {

class TEXCEL1 : public gc::ui::DialogForm {
    Q_OBJECT
public:
    explicit TEXCEL1(QWidget *parent = nullptr);
    ~TEXCEL1() override;

    // The lines of one kind of document (parameter TP), with their amounts; owned by the screen.
    gc::db::Dataset LIGNES {QStringLiteral("LIGNES")};

    // Whether a written workbook is handed to the desktop's application (the tests say no).
    bool openExports = true;
    // The last workbook written.
    QString lastFile() const { return lastFile_; }

    // The seven lines above the list workbooks, from the company record.
    static QStringList headerLines();

    void ARTICLESClick();
    void CLIENTSClick();
    void FOURNISSEURSClick();
    void ACHATSClick();
    void VENTESClick();
    void COMPTOIRClick();
    void DetAchatsClick();
    void DetVentesClick();
    void DetComptoirClick();

    void FormActivate() override;

private:
    void exportList(gc::db::Dataset &ds, const QStringList &fields, const QString &file);
    void exportParties(const QString &roleFilter, const QString &file);
    void exportLines(gc::core::DocKind kind, const QString &file);
    void linesCalcFields(gc::db::Dataset &ds);
    void write(gc::db::Dataset &ds, const QStringList &fields, const QStringList &header, const QString &file);

    std::unique_ptr<Ui::TEXCEL1> ui;
    QString lastFile_;
};

} // namespace gc::mainwindow
