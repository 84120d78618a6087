#pragma once
// The verb "importar-rubi": the import run of the window, from the command line.

#include <QStringList>

namespace nubra::host {

// 0 imported; 1 inconsistencies or a failed write; 2 an input check or bad
// usage; 3 any other error (with the text the error window would show).
int runImportCommand(const QStringList& args);

} // namespace nubra::host
