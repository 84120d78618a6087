#pragma once
// "Lançamentos Contábeis": the journal entries of the session's current
// company, and a change of an entry's date. The server refuses a date in a
// closed period; that refusal, like any other error of the save, goes to
// the library's application-wide handler.

#include "framework/TF_Single_Form5.h"

class QLineEdit;
class QTableWidget;
class QToolButton;

namespace nubra::shell {

class TF_AlteraDataLancamento : public framework::TF_Single_Form5 {
public:
    explicit TF_AlteraDataLancamento(QWidget* owner = nullptr);

    QTableWidget* G_Lancamentos = nullptr;
    QLineEdit* E_Data = nullptr;
    QToolButton* B_Gravar = nullptr;

    // Reads the current company's entries again (newest first).
    void CarregaLancamentos();
    void B_GravarClick();

private:
    void G_LancamentosSelecionado();
};

} // namespace nubra::shell
