#pragma once
// The RUBI import run without the window: input checks, the copy into the
// private temporary folder, the line count, the structure check, validation,
// writing in one transaction, and the closing message. The import window and
// the command line both drive it through an ImportView.

#include "rubi_import/core/Diario.h"
#include "rubi_import/core/ImportView.h"
#include "rubi_import/core/Inconsistency.h"
#include "rubi_import/core/RubiFile.h"
#include "rubi_import/core/Totais.h"

#include "platform/data/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nubra::data {
class Database;
class Query;
class Transaction;
} // namespace nubra::data

namespace nubra::rubi {

struct ImportRequest {
    data::Value codigoEmpresa;        // the chosen company's CODIGO_EMPRESA; null when none is chosen
    qint64 codigoFilialEscolhida = 0; // the chosen branch's CODIGO_FILIAL; the company's own code is the head office
    bool filialDoArquivo = false;     // chkFilialTxt: the branch of every item comes from the line
    bool lancamentoPorLinha = false;  // chk_lancamento: one journal entry per line
    QString arquivo;                  // the file edit's text, as typed
    bool simular = false;             // a test run: everything, the writing too, then rolled back
};

struct ImportResult {
    QString mensagem;                  // the closing message shown at the end
    InconsistencyList inconsistencias; // in report order
    int lancamentos = 0;               // entries written (0 unless committed)
    int itens = 0;                     // items written
    bool success = false;              // "Processo concluído com êxito!"
    bool simulacao = false;            // a test run: lancamentos, itens and totais say what would have been written
    std::optional<qint64> lote;        // the batch recorded; none when nothing was written
    TotaisImportacao totais;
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

    // The stages of the run, public so that tests drive them one by one.
    void valida_estrutura();
    // Validates the copy; a clean one is then written from the copy again,
    // line by line, so that no entry or item is held in memory.
    void valida_lancamento_contabil();
    // Writes the journal of the run being validated, or, outside a run, the
    // entries and items added with the two functions below.
    void gravar_lancamento_contabil();
    void gravar_item_lancamento_contabil();
    void inserir_inconsistencia(int linha, const QString& campo, const QString& mensagem);
    void inserir_lancamento_contabil(int linha, qint32 id_historico, qint64 id_lancamento_contabil, std::optional<double> data,
                                     const QString& documento, const QString& complemento, Centavos valor);
    void inserir_item_lancamento_contabil(int linha, qint64 id_lancamento_contabil, qint32 codigo_conta_contabil,
                                          qint32 codigo_objeto_custo, qint32 id_filial, const QString& tipo, Centavos valor);

    // The newest active batch of the same company and content: when there
    // is one the view is asked whether to import again, and No ends the run
    // like a failed input check. The writing asks again inside its
    // transaction (a run of the same file may have committed meanwhile),
    // unless the user has already said to import again.
    void verifica_reimportacao();
    // Inside the writing's transaction, once it is going to be committed:
    // the batch row and the ID_LOTE of the run's entries. Throws on failure.
    void gravar_lote();
    // Inside the writing's transaction, before anything is written: a run
    // of the same content committed since verifica_reimportacao. Then the
    // transaction is rolled back and the question asked (Não ends the run);
    // true tells the writing to start again as a re-import.
    bool outraImportacaoNaGravacao(data::Database& db, data::Transaction& transacao);

    // State of the last run, for the command line and the tests.
    const InconsistencyList& inconsistencias() const { return inconsistencias_; }
    // The batch of the last run that committed, and its totals (processar
    // hands the totals over to its result).
    std::optional<qint64> lote() const { return lote_; }
    const TotaisImportacao& totais() const { return totais_; }
    // Lowercase hex SHA-256 of the run's file as read.
    const QString& sha256() const { return sha256_; }
    // Sets the run's inputs and the bytes of its file without the file
    // checks (the stages above read them as they read the copy).
    void prepare(const ImportRequest& request, QByteArray conteudo);

private:
    data::Query& filialQuery();
    void semRegistro();
    bool executaNaTransacao(data::Database& db, data::Query& q, int runs, const std::function<void(int)>& setParams,
                            const std::function<int(int)>& linha);
    void reset(const ImportRequest& request);
    void contaLinhas();
    // The question about the newest active batch of this content, or empty.
    QString perguntaReimportacao();
    // Asks it; Não ends the run with nothing written.
    void confirmaReimportacao(const QString& pergunta);
    qint64 proximoLote();

    ImportView& view_;
    QString alias_;
    QString mensagem_;
    data::Query* qFilial_ = nullptr;
    std::unique_ptr<data::Query> ownFilial_;
    ImportRequest request_;
    std::unique_ptr<RubiFile> file_; // the run's copy (F), open from the line count to the end of validation
    qint64 linhas_ = 0;              // its line count
    InconsistencyList inconsistencias_;
    DiarioEmMemoria memoria_;        // entries and items added one by one
    const Diario* diario_ = nullptr; // the journal of the run being written
    const Diario& diarioDaGravacao() const { return diario_ ? *diario_ : memoria_; }
    bool sucesso_ = false; // the run wrote (or, in a test run, would have written) its file
    int gravados_ = 0;
    int itensGravados_ = 0;
    QString sha256_;
    bool reimportar_ = false; // the user said to import this content again
    std::optional<qint64> lote_;
    std::optional<qint64> loteDaGravacao_; // drawn before the entries, which carry it (PostgreSQL)
    TotaisImportacao totais_;
};

} // namespace nubra::rubi
