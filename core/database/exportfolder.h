#pragma once
// Where the Excel workbooks of the installation are written. The folder is a setting of the
// program folder's "GESTION.INI":
//
//   [Exports]
//   Dossier=/srv/gc/EXCEL
//
// A relative folder is taken from the program folder. Without the setting the workbooks go
// to "Exports" beside the program. The folder is made when a workbook is written there.

#include <QString>

namespace gc::core {

// The export folder of the installation in `programFolder` (not created).
QString exportFolder(const QString &programFolder);

// `fileName` in the export folder, the folder made when missing. Throws gc::os::OsError when
// it cannot be made.
QString exportFilePath(const QString &programFolder, const QString &fileName);

} // namespace gc::core
