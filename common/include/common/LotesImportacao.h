#pragma once
// The import batches of the ledger: their list and the undoing of one. Used
// by the command line (nubra importacoes) and by the host's batches window,
// so both show the same rows and undo the same way.

#include "platform/base/Error.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace nubra::common {

// The list's statement: one row per batch, newest first. Its parameter
// :CODIGO_EMPRESA takes a company code, or 0 for every company (codes are
// positive). Columns: ID_LOTE, CODIGO_EMPRESA, DATA_HORA, USUARIO, ARQUIVO,
// LINHAS, LANCAMENTOS, ITENS, TOTAL_DEBITO, TOTAL_CREDITO, SITUACAO ('A'
// active, 'D' undone), USUARIO_DESFEITO, DATA_DESFEITO, PRIMEIRO_LANCAMENTO,
// ULTIMO_LANCAMENTO.
inline constexpr const char* kSqlLotes = R"(SELECT L.ID_LOTE,
       L.CODIGO_EMPRESA,
       L.DATA_HORA,
       L.USUARIO,
       L.ARQUIVO,
       L.LINHAS,
       L.LANCAMENTOS,
       L.ITENS,
       L.TOTAL_DEBITO,
       L.TOTAL_CREDITO,
       L.SITUACAO,
       L.USUARIO_DESFEITO,
       L.DATA_DESFEITO,
       L.PRIMEIRO_LANCAMENTO,
       L.ULTIMO_LANCAMENTO
  FROM NUBRA_FIS.LOTE_IMPORTACAO L
 WHERE (:CODIGO_EMPRESA = 0 OR L.CODIGO_EMPRESA = :CODIGO_EMPRESA)
 ORDER BY L.ID_LOTE DESC)";

// One row of the list. Dates are date-time values (days since 30/12/1899).
struct LoteImportacao {
    qint64 idLote = 0;
    qint64 codigoEmpresa = 0;
    double dataHora = 0;
    QString usuario;
    QString arquivo;
    qint64 linhas = 0;
    qint64 lancamentos = 0;
    qint64 itens = 0;
    double totalDebito = 0;
    double totalCredito = 0;
    bool desfeito = false; // SITUACAO 'D'
    QString usuarioDesfeito;
    std::optional<double> dataDesfeito;
    std::optional<qint64> primeiroLancamento;
    std::optional<qint64> ultimoLancamento;
};

// The batches of one company, or of all when empresa is empty; newest first.
std::vector<LoteImportacao> listarLotes(const QString& alias, std::optional<qint64> empresa);

// "ativo", or "desfeito em dd/mm/yyyy hh:mm por U".
QString situacaoDoLote(const LoteImportacao& lote);

// What an undo removed.
struct LoteDesfeito {
    qint64 idLote = 0;
    qint64 lancamentos = 0;
    qint64 itens = 0;
};

// A batch that cannot be undone for a reason of its own (not the server's
// accounting check): it does not exist, or it was undone already. The
// message is the text for the user.
class LoteError : public nubra::Error {
public:
    enum class Motivo { NaoExiste, JaDesfeito };
    LoteError(Motivo motivo, const QString& message) : nubra::Error(message), motivo_(motivo) { }
    Motivo motivo() const { return motivo_; }

private:
    Motivo motivo_;
};

// Undoes batch idLote in one transaction of its own on the alias's database:
// marks it undone by usuario at the server's time, then deletes the items of
// its entries and its entries. Fails with LoteError ("O lote N não existe." /
// "O lote N já foi desfeito em dd/mm/yyyy às hh:mm por U."); any refusal of
// the server (the accounting check of a closed period among them) rolls
// everything back and travels on unchanged, for the caller to translate.
LoteDesfeito desfazerLote(const QString& alias, qint64 idLote, const QString& usuario);

// "Lote N desfeito: 1 lançamento e 2 itens removidos.", each count written by
// numero (plain digits unless the caller formats them).
QString mensagemLoteDesfeito(const LoteDesfeito& feito, QString (*numero)(qint64) = nullptr);

} // namespace nubra::common
