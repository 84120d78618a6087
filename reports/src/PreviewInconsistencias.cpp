// The import's preview, kept in the preview library so the window's code
// (and its module-wide state) exists once in the plug-in.
#include "rubi_import/report/PreviewInconsistencias.h"

#include "reports/TF_Preview.h"

#include "rubi_import/report/RelatorioInconsistencias.h"

#include <memory>

namespace nubra::rubi {

void previewInconsistencyReport(QWidget* sender, const InconsistencyList& rows)
{
    const report::Report report = buildInconsistencyReport(rows);
    auto window = std::make_unique<reports::TF_Preview>(sender);
    reports::F_Preview = window.get();
    struct Forget {
        ~Forget() { reports::F_Preview = nullptr; }
    } forget;
    window->Execute(report);
}

} // namespace nubra::rubi
