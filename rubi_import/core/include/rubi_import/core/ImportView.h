#pragma once
// What the import run needs from whoever shows it: the import window, or the
// command line. The engine never touches a widget.

#include "rubi_import/core/Inconsistency.h"

#include <QString>

namespace nubra::rubi {

enum class MessageIcon { Error, Warning, Information };

// Controls of the import window that the run puts the focus in.
enum class ImportControl { Empresa, Arquivo };

class ImportView {
public:
    virtual ~ImportView() = default;
    // A modal message box with one OK button; returns when the user closed it.
    virtual void showMessage(const QString& text, MessageIcon icon) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgress(int value) = 0;
    // The status label (lbInformation); shown at once (repainted).
    virtual void setStatus(const QString& text) = 0;
    virtual void focusControl(ImportControl control) = 0;
    // Selects the whole text of the file edit.
    virtual void selectFileText() = 0;
    // A modal question with the answers Sim and Não (Não by default);
    // true for Sim.
    virtual bool confirm(const QString& text) = 0;
    // Previews the inconsistency report modally (rows in report order);
    // returns when the user closes the preview.
    virtual void previewReport(const InconsistencyList& rows) = 0;
};

} // namespace nubra::rubi
