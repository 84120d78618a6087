#pragma once
// "Lotes de Importação": the current company's import batches, newest
// first, read again as another program imports or undoes one; the entries of one in the journal window, and the undoing of one
// after a Sim/Não question. A refusal of the server (a closed period) leaves
// the click handler for the library's application-wide handler, as every
// refusal of the library's windows does.

#include "framework/TF_Single_Form5.h"
#include "platform/data/Query.h"

class QToolButton;

namespace nubra::grid {
class Grid;
}

namespace nubra::shell {

class VigiaDoRazao;

class TF_LotesImportacao : public framework::TF_Single_Form5 {
public:
    explicit TF_LotesImportacao(QWidget* owner = nullptr);
    ~TF_LotesImportacao() override;

    QToolButton* B_VerLancamentos = nullptr;
    QToolButton* B_Desfazer = nullptr;
    QToolButton* B_Atualizar = nullptr;
    grid::Grid* G_Lotes = nullptr;
    data::Query Q_Lotes;

    // Reads the batches again; the batch idLote stays selected when listed.
    void CarregaLotes(qint64 idLote = 0);
    void B_VerLancamentosClick();
    void B_DesfazerClick();

    // The selected batch's number; 0 for none.
    qint64 loteSelecionado() const;
    // Reads the batches again when another program changed them since.
    void ConfereRazao();

private:
    QString campoSelecionado(const char* campo) const;
    void G_LotesSelecionado();
    // The selected batch's number, or the user is told to choose one.
    qint64 exigeLote();

    VigiaDoRazao* vigia_ = nullptr; // owned by the window
};

} // namespace nubra::shell
