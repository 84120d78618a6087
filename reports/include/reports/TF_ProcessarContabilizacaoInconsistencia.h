#pragma once
// The modal window "Inconsistências Contábeis": lists the accounting
// inconsistencies the server recorded and prints them as a report. The error
// handling creates it, reopens Q_Inconsistencia, shows it only with rows and
// releases it; the window itself only reads.

#include "framework/TF_Single_Form5.h"
#include "platform/data/Query.h"

#include <QString>
#include <memory>

class QToolButton;
class QWidget;

namespace nubra::report {
struct Report;
}

namespace nubra::grid {
class Grid;
class GridTableView;
class GridColumn;
} // namespace nubra::grid

namespace nubra::reports {

class TF_ProcessarContabilizacaoInconsistencia;

// The window while one exists (one instance at a time).
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form5 {
public:
    // Builds the controls, opens Q_Inconsistencia and runs FormCreate.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Shows the window modally; returns when it closes.
    int ShowModal();

    // Every recorded inconsistency, ordered by date and kind; the caller may
    // close() and open() it again before showing the window.
    data::Query Q_Inconsistencia;

    // Header texts of the report, filled by FormCreate.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Controls, owned by the window.
    QWidget* ToolButton1 = nullptr; // toolbar divider
    QToolButton* B_Imprime = nullptr;
    grid::Grid* cxGrid1 = nullptr;
    grid::GridTableView* cxGrid1DBTableView1 = nullptr;

    // The report "Relação Inconsistências Contabilização" as it stands now
    // (header labels as RelatorioBeforePrint last set them).
    const report::Report& Relatorio() const { return *Relatorio_; }

    void FormCreate();
    void B_ImprimeClick();
    void RelatorioBeforePrint();

    // The grid's current row read whole (a double click or Enter on it):
    // every column and the whole description in a read-only box.
    void MostraInconsistencia();

protected:
    // Enter on the grid shows its row; the grid is the window's one control.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<report::Report> Relatorio_;
};

} // namespace nubra::reports
