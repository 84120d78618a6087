#pragma once
// "Diário de Lançamentos Contábeis": the current company's journal entries
// of a period (or of every date), optionally of one import batch, with the
// selected entry's items below and the totals of both. The entries are read
// as the grid scrolls (on PostgreSQL through a server-side cursor, so the
// items' queries in between never pull the rest of them), and a ledger of
// millions of items opens at once; the totals come from the server's own
// count and sums, read with the rows. Another program's import or undo
// shows by itself while the filter stands as it was read.

#include "shell/DiarioFiltro.h"
#include "framework/TF_Single_Form5.h"
#include "platform/data/Query.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nubra::grid {
class Grid;
class GridTableView;
} // namespace nubra::grid

namespace nubra::shell {

class VigiaDoRazao;

class TF_DiarioLancamentos : public framework::TF_Single_Form5 {
public:
    explicit TF_DiarioLancamentos(QWidget* owner = nullptr);
    ~TF_DiarioLancamentos() override;

    QLineEdit* E_Inicio = nullptr;
    QLineEdit* E_Fim = nullptr;
    QCheckBox* C_Todos = nullptr;
    QLineEdit* E_Lote = nullptr;
    QToolButton* B_Atualizar = nullptr;
    grid::Grid* G_Lancamentos = nullptr;
    grid::Grid* G_Itens = nullptr;
    QLabel* L_TotalLancamentos = nullptr;
    QLabel* L_TotalSelecionado = nullptr;

    data::Query Q_Lancamentos;
    data::Query Q_Itens;

    // The period from the server's date: its month, first to last day.
    void PeriodoDoMes();
    // The month of the current company's latest entry, so what was just
    // imported shows whatever its date; the server's month without entries.
    void PeriodoDosUltimosLancamentos();
    // Every date, the entries of batch lote only (from the batches window).
    void FiltraLote(qint64 lote);
    // Reads the entries of the filter typed; a wrong input is told and ends
    // with the silent abort.
    void B_AtualizarClick();

    // The filter the last reading used.
    const DiarioFiltro& filtro() const { return filtro_; }

protected:
    // Enter in a filter field reads the entries again when the filter was
    // changed, then moves on as anywhere else.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DiarioFiltro filtroDigitado();
    // The filter's fields as typed, to tell a changed filter.
    QStringList textosDoFiltro() const;
    void G_LancamentosSelecionado();
    // Reads the filter again after another program's import or undo.
    void ReleAposMudanca();
    grid::GridTableView* lancamentos() const;

    DiarioFiltro filtro_;
    QStringList lidos_; // textosDoFiltro() of the last reading
    qint64 selecionado_ = -1;
    VigiaDoRazao* vigia_ = nullptr; // owned by the window
};

} // namespace nubra::shell
