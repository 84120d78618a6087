#pragma once
// The RUBI import run without the window: input checks, the copy into the
// private temporary folder, the line count, the structure check, validation,
// writing in one transaction, and the closing message. The import window and
// the command line both drive it through an ImportView.

#include "ImportView.h"
#include "Inconsistency.h"

#include "platform/data/Value.h"

#include <QString>

namespace nubra::data {
class Query;
}

namespace nubra::rubi {

struct ImportRequest {
    data::Value codigoEmpresa;         // the chosen company's CODIGO_EMPRESA; null when none is chosen
    qint64 codigoFilialEscolhida = 0;  // the chosen branch's CODIGO_FILIAL; the company's own code is the head office
    bool filialDoArquivo = false;      // chkFilialTxt: the branch of every item comes from the line
    bool lancamentoPorLinha = false;   // chk_lancamento: one journal entry per line
    QString arquivo;                   // the file edit's text, as typed
};

struct ImportResult {
    QString mensagem;                  // the closing message shown at the end
    InconsistencyList inconsistencias; // in report order
    int lancamentos = 0;               // entries written (0 unless committed)
    int itens = 0;                     // items written
    bool success = false;              // "Processo concluído com êxito!"
};

class ImportacaoLancamentoContabilRubi {
public:
    explicit ImportacaoLancamentoContabilRubi(ImportView& view, const QString& databaseAlias = QStringLiteral("Data_Base"));
    ~ImportacaoLancamentoContabilRubi();
    ImportacaoLancamentoContabilRubi(const ImportacaoLancamentoContabilRubi&) = delete;
    ImportacaoLancamentoContabilRubi& operator=(const ImportacaoLancamentoContabilRubi&) = delete;

    // The window's Q_Filial: branch lookups re-run it, so it holds the last
    // branch looked up afterwards. Without one the engine uses its own.
    void setFilialQuery(data::Query* qFilial);

    // The run of "&Processar" from its step 2 on. An input check shows its
    // message and ends the run with toolkit::SilentAbort; any other failure
    // propagates (the window's error handling shows it).
    ImportResult processar(const ImportRequest& request);

    const QString& mensagem() const { return mensagem_; }

private:
    struct Impl;
    ImportView& view_;
    QString alias_;
    QString mensagem_;
    data::Query* qFilial_ = nullptr;
};

} // namespace nubra::rubi
