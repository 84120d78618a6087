#pragma once
// The registers read from the ledger, inside the run's read transaction (one
// snapshot): the look-ups of a block of lines are sent together and answered
// at once. A code already answered in this run is not asked again: inside
// one snapshot its answer cannot differ (on either ledger).

#include "rubi_import/core/MasterData.h"

#include "platform/data/Value.h"

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

namespace nubra::data {
class Query;
}

namespace nubra::rubi {

class LedgerMasterData : public MasterData {
public:
    // `filial` is the branch query (the window's Q_Filial, re-run per look-up).
    LedgerMasterData(const QString& databaseAlias, data::Query& filial, const data::Value& codigoEmpresa);
    ~LedgerMasterData() override;

    void prepara(const std::vector<LinhaRubi>& linhas) override;
    std::optional<qint32> historico(qint32 codigo_historico) override;
    std::optional<Filial> filial(qint32 codigo_filial) override;
    std::optional<qint32> contaDebito(qint32 conta) override;
    std::optional<qint32> contaCredito(qint32 conta) override;

private:
    struct Resposta {
        std::optional<qint32> chave;
        std::exception_ptr erro;
    };
    using Respostas = QHash<qint32, Resposta>;

    // Sends one look-up per code given (in order) and keeps the answers; a
    // failure of the server is thrown once the batch has ended.
    void consulta(data::Query& q, Respostas& respostas, const std::vector<qint32>& codigos, const std::function<void(qint32)>& bind);
    void pergunta(data::Query& q, Respostas& respostas, const std::vector<LinhaRubi>& linhas,
                  const std::function<std::optional<qint32>(const LinhaRubi&)>& codigo, const std::function<void(qint32)>& bind);
    std::function<void(qint32)> ligaHistorico();
    std::function<void(qint32)> ligaConta(data::Query& q);
    std::optional<qint32> resposta(data::Query& q, Respostas& respostas, qint32 codigo, const std::function<void(qint32)>& bind);

    data::Query& filial_;
    data::Value empresa_;
    std::unique_ptr<data::Query> historico_, debito_, credito_;
    Respostas historicos_, debitos_, creditos_;
    QHash<qint32, std::optional<Filial>> filiais_;
};

} // namespace nubra::rubi
