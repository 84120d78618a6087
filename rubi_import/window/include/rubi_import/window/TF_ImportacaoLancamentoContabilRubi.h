#pragma once
// The window "Importação de Lançamentos Contábeis RUBI": company, branch and
// file, and "&Processar" driving the import engine, which it shows through
// the ImportView interface.

#include "framework/TF_Single_Form5.h"
#include "platform/data/Query.h"
#include "rubi_import/core/ImportView.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace nubra::toolkit {
class DBLookupComboBox;
}

namespace nubra::rubi {

class TF_ImportacaoLancamentoContabilRubi : public framework::TF_Single_Form5, public ImportView {
public:
    using Previewer = std::function<void(QWidget*, const InconsistencyList&)>;

    explicit TF_ImportacaoLancamentoContabilRubi(QWidget* owner = nullptr);
    ~TF_ImportacaoLancamentoContabilRubi() override;

    // Shows the inconsistency report; set by whoever creates the window.
    void setPreviewer(Previewer previewer) { previewer_ = std::move(previewer); }

    QToolButton* b_processar = nullptr;
    QCheckBox* chkFilialTxt = nullptr;
    QCheckBox* chk_lancamento = nullptr;
    toolkit::DBLookupComboBox* DBLookupComboBox1 = nullptr;
    toolkit::DBLookupComboBox* DBLookupComboBox2 = nullptr;
    QLineEdit* EdArquivo = nullptr;
    QToolButton* b_arquivo = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* lbInformation = nullptr;

    data::Query Q_Empresa{QStringLiteral("Data_Base")};
    data::Query Q_Filial{QStringLiteral("Data_Base")};

    // The closing message of the last run.
    const QString& mensagem() const { return mensagem_; }

    // ImportView
    void showMessage(const QString& text, MessageIcon icon) override;
    void setProgressMaximum(int maximum) override;
    void setProgress(int value) override;
    void setStatus(const QString& text) override;
    void focusControl(ImportControl control) override;
    void selectFileText() override;
    bool confirm(const QString& text) override;
    void previewReport(const InconsistencyList& rows) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void DBLookupComboBox1CloseUp();
    void DBLookupComboBox1Exit();
    void chkFilialTxtClick();
    void b_arquivoClick();
    void b_processarClick();
    void buildControls();

    Previewer previewer_;
    QString mensagem_;
    bool rodando_ = false; // a run of Processar is on
    QString statusOcioso_; // the status line under the F3 hint
};

} // namespace nubra::rubi
