#include "LedgerMasterData.h"

#include "ImportStatements.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"

namespace nubra::rubi {

namespace {

const QString kSqlHistorico = QString::fromUtf8(sql::kHistorico);
const QString kSqlContaDebito = QString::fromUtf8(sql::kContaDebito);
const QString kSqlContaCredito = QString::fromUtf8(sql::kContaCredito);

std::unique_ptr<data::Query> consultaSobre(const QString& alias, const QString& sql)
{
    auto q = std::make_unique<data::Query>(alias);
    q->setSql(sql);
    return q;
}

} // namespace

LedgerMasterData::LedgerMasterData(const QString& databaseAlias, data::Query& filial, const data::Value& codigoEmpresa)
    : filial_(filial), empresa_(codigoEmpresa), historico_(consultaSobre(databaseAlias, kSqlHistorico)),
      debito_(consultaSobre(databaseAlias, kSqlContaDebito)), credito_(consultaSobre(databaseAlias, kSqlContaCredito))
{ }

LedgerMasterData::~LedgerMasterData() = default;

void LedgerMasterData::consulta(data::Query& q, Respostas& respostas, const std::vector<qint32>& codigos,
                                const std::function<void(qint32)>& bind)
{
    if (codigos.empty()) return;
    std::optional<data::DatabaseError> falha;
    q.openBatch(
        int(codigos.size()), [&](int k) { bind(codigos[size_t(k)]); },
        [&](int k, const std::vector<std::vector<data::Value>>& rows, const data::DataAccessError* e) {
            Resposta r;
            if (const auto* db = dynamic_cast<const data::DatabaseError*>(e)) {
                if (db->isServerFailure()) {
                    falha = *db;
                    return false;
                }
                r.erro = std::make_exception_ptr(data::DatabaseError(db->message(), db->code()));
            } else if (e) {
                r.erro = std::make_exception_ptr(data::DataAccessError(e->message()));
            } else if (!rows.empty()) {
                // The statements select the key first.
                r.chave = qint32(rows.front().at(0).toInteger());
            }
            respostas.insert(codigos[size_t(k)], std::move(r));
            return true;
        });
    if (falha) throw *falha;
}

void LedgerMasterData::pergunta(data::Query& q, Respostas& respostas, const std::vector<LinhaRubi>& linhas,
                                const std::function<std::optional<qint32>(const LinhaRubi&)>& codigo,
                                const std::function<void(qint32)>& bind)
{
    std::vector<qint32> codigos;
    codigos.reserve(linhas.size());
    for (const LinhaRubi& l : linhas) {
        const std::optional<qint32> c = codigo(l);
        if (!c) continue;
        // Each code once per run.
        if (respostas.contains(*c)) continue;
        respostas.insert(*c, Resposta());
        codigos.push_back(*c);
    }
    consulta(q, respostas, codigos, bind);
}

std::optional<qint32> LedgerMasterData::resposta(data::Query& q, Respostas& respostas, qint32 codigo,
                                                 const std::function<void(qint32)>& bind)
{
    auto it = respostas.constFind(codigo);
    if (it == respostas.cend()) {
        // A code its block did not announce: asked alone.
        consulta(q, respostas, {codigo}, bind);
        it = respostas.constFind(codigo);
    }
    if (it->erro) std::rethrow_exception(it->erro);
    return it->chave;
}

std::function<void(qint32)> LedgerMasterData::ligaHistorico()
{
    return [this](qint32 c) { historico_->paramByName(QStringLiteral("codigo_historico")).setAsFloat(c); };
}

std::function<void(qint32)> LedgerMasterData::ligaConta(data::Query& q)
{
    return [this, &q](qint32 c) {
        q.paramByName(QStringLiteral("conta")).setAsFloat(c);
        q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa_.toFloat());
    };
}

void LedgerMasterData::prepara(const std::vector<LinhaRubi>& linhas)
{
    const auto positiva = [](const std::optional<qint32>& n) { return n && *n > 0 ? n : std::nullopt; };
    pergunta(
        *historico_, historicos_, linhas, [](const LinhaRubi& l) { return l.codigo_historico; }, ligaHistorico());
    pergunta(
        *debito_, debitos_, linhas, [&](const LinhaRubi& l) { return positiva(l.conta_debito); }, ligaConta(*debito_));
    pergunta(
        *credito_, creditos_, linhas, [&](const LinhaRubi& l) { return positiva(l.conta_credito); }, ligaConta(*credito_));
}

std::optional<qint32> LedgerMasterData::historico(qint32 codigo_historico)
{
    return resposta(*historico_, historicos_, codigo_historico, ligaHistorico());
}

std::optional<qint32> LedgerMasterData::contaDebito(qint32 conta) { return resposta(*debito_, debitos_, conta, ligaConta(*debito_)); }

std::optional<qint32> LedgerMasterData::contaCredito(qint32 conta) { return resposta(*credito_, creditos_, conta, ligaConta(*credito_)); }

std::optional<Filial> LedgerMasterData::filial(qint32 codigo_filial)
{
    if (const auto it = filiais_.constFind(codigo_filial); it != filiais_.cend()) return *it;
    data::Query& q = filial_;
    q.close();
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa_.toFloat());
    q.paramByName(QStringLiteral("CODIGO_FILIAL")).setAsFloat(codigo_filial);
    q.open();
    std::optional<Filial> f;
    if (!q.eof())
        f = Filial{qint32(q.fieldByName(QStringLiteral("CODIGO_FILIAL")).asInteger()),
                   qint32(q.fieldByName(QStringLiteral("ID_FILIAL")).asInteger())};
    filiais_.insert(codigo_filial, f);
    return f;
}

} // namespace nubra::rubi
