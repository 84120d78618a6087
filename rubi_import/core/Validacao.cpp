// Line validation: the 96-character check, then every field of every line
// converted and looked up, each problem recorded and the entries and items
// built in memory.

#include "ImportacaoLancamentoContabilRubi.h"

#include "ImportStatements.h"
#include "Mensagens.h"
#include "RubiFile.h"
#include "RubiLayout.h"
#include "common/Sequencia.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/SilentAbort.h"

#include <exception>
#include <functional>
#include <stdexcept>

namespace nubra::rubi {

namespace {

const QString kVerificandoEstrutura = QStringLiteral("Verificando integridade da estrutura do arquivo...");
const QString kVerificandoConteudo = QStringLiteral("Verificando integridade do conteúdo do arquivo...");
const QString kTamanhoErrado =
    QStringLiteral("Problema encontrado na estrutura do arquivo - tamanho da linha diferente de 96 caracteres, Verifique!");
const QString kNaoNumero = QStringLiteral("Conteúdo do campo não é um número ou não foi informado! (Formato Encontrado: ");
const QString kNaoCadastrado = QStringLiteral(", não cadastrado no sistema");

const QString kCampoHistorico = QStringLiteral("Código Histórico");
const QString kCampoFilial = QStringLiteral("Código Empresa Filial");
const QString kCampoData = QStringLiteral("Data");
const QString kCampoValor = QStringLiteral("Valor");
const QString kCampoDebito = QStringLiteral("Conta Débito");
const QString kCampoCredito = QStringLiteral("Conta Crédito");
const QString kCampoContas = QStringLiteral("Contas");

// A conversion that failed inside a step; the step records its own message.
struct ConversionFailed : std::exception {};

template <typename T>
T required(const std::optional<T>& v)
{
    if (!v) throw ConversionFailed();
    return *v;
}

// The statements of the per-line lookups, converted once.
const QString kSqlHistorico = QString::fromUtf8(sql::kHistorico);
const QString kSqlContaDebito = QString::fromUtf8(sql::kContaDebito);
const QString kSqlContaCredito = QString::fromUtf8(sql::kContaCredito);
const QString kSequenciaLancamento = QString::fromUtf8(sql::kSequenciaLancamento);

// Lines read before their lookups are sent: every line still sends its own,
// but a block's lookups go together and are answered at once.
constexpr size_t kBloco = 256;

// Inside a handler that records a field's failure: a failure of the server
// itself (the connection lost, the ledger busy, its disk full or damaged) is
// no finding about the field, and travels on, ending the run.
void relancaFalhaDoServidor(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const data::DatabaseError*>(&e); db && db->isServerFailure()) throw;
}

// The answers of one lookup statement for the lines of a block: the key its
// first row holds (the statements select it first), none for no row, or the
// lookup's error, thrown where the line reads its answer. A failure of the
// server is thrown at once, before any line of the block reads an answer.
class Respostas {
public:
    // perguntas[i]: the number line i looks up, or none when it asks nothing.
    void consulta(data::Query& q, const std::vector<std::optional<qint32>>& perguntas, const std::function<void(qint32)>& bind)
    {
        respostas_.assign(perguntas.size(), Resposta());
        linhas_.clear();
        for (size_t i = 0; i < perguntas.size(); ++i)
            if (perguntas[i]) linhas_.push_back(i);
        if (linhas_.empty()) return;
        std::optional<data::DatabaseError> falha;
        q.openBatch(int(linhas_.size()), [&](int k) { bind(*perguntas[linhas_[size_t(k)]]); },
                    [&](int k, const std::vector<std::vector<data::Value>>& rows, const data::DataAccessError* e) {
                        Resposta& r = respostas_[linhas_[size_t(k)]];
                        if (const auto* db = dynamic_cast<const data::DatabaseError*>(e)) {
                            if (db->isServerFailure()) {
                                falha = *db;
                                return false;
                            }
                            r.erro = std::make_exception_ptr(data::DatabaseError(db->message(), db->code()));
                        } else if (e) {
                            r.erro = std::make_exception_ptr(data::DataAccessError(e->message()));
                        } else if (!rows.empty()) {
                            r.chave = qint32(rows.front().at(0).toInteger());
                        }
                        return true;
                    });
        if (falha) throw *falha;
    }

    std::optional<qint32> resposta(size_t linha) const
    {
        const Resposta& r = respostas_.at(linha);
        if (r.erro) std::rethrow_exception(r.erro);
        return r.chave;
    }

private:
    struct Resposta {
        std::optional<qint32> chave;
        std::exception_ptr erro;
    };
    std::vector<Resposta> respostas_;
    std::vector<size_t> linhas_;
};

// The number a line's field holds, when it converts and is above zero.
std::optional<qint32> contaPositiva(const QString& line, RubiField field)
{
    const std::optional<qint32> n = inteiroAparado(line, field);
    return n && *n > 0 ? n : std::nullopt;
}

} // namespace

void ImportacaoLancamentoContabilRubi::valida_estrutura()
{
    view_.setStatus(kVerificandoEstrutura);
    int progress = 0;
    // A line is read only up to one character past the size it must have.
    RubiLineReader reader(*file_, kTamanhoLinha);
    while (reader.next()) {
        if (reader.tooLong() || reader.bytes().size() != kTamanhoLinha) {
            view_.showMessage(kTamanhoErrado, MessageIcon::Warning);
            view_.selectFileText();
            file_.reset();
            view_.setStatus(QString());
            view_.setProgress(0);
            throw toolkit::SilentAbort();
        }
        view_.setProgress(++progress);
    }
}

// A lookup that found no row also selects the file's name and clears the
// status label (it stays empty for the rest of the run).
void ImportacaoLancamentoContabilRubi::semRegistro()
{
    view_.selectFileText();
    view_.setStatus(QString());
}

void ImportacaoLancamentoContabilRubi::lookupFilial(int linha, qint32 codigoFilial, qint32& codigo_filial, qint32& id_filial)
{
    data::Query& q = filialQuery();
    q.close();
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(request_.codigoEmpresa.toFloat());
    q.paramByName(QStringLiteral("CODIGO_FILIAL")).setAsFloat(codigoFilial);
    q.open();
    if (q.eof()) {
        inserir_inconsistencia(linha, kCampoFilial,
                               QStringLiteral("Conteúdo do campo: %1, não é filial da empresa %2, ou não existe!")
                                   .arg(codigoFilial)
                                   .arg(request_.codigoEmpresa.toText()));
        semRegistro();
        return;
    }
    codigo_filial = qint32(q.fieldByName(QStringLiteral("CODIGO_FILIAL")).asInteger());
    id_filial = qint32(q.fieldByName(QStringLiteral("ID_FILIAL")).asInteger());
}

void ImportacaoLancamentoContabilRubi::valida_lancamento_contabil()
{
    view_.setStatus(kVerificandoConteudo);
    view_.setProgress(0);
    {
        data::Query limpa(alias_);
        limpa.setSql(QString::fromUtf8(sql::kLimpaInconsistenciasCtb));
        limpa.execSQL();
    }

    // The lookups read one snapshot of the ledger, and each keeps its
    // prepared statement from line to line: every line still sends its own.
    std::optional<data::ReadTransaction> leitura(std::in_place, data::Session::defaultSession().database(alias_));
    data::Query historico(alias_), debito(alias_), credito(alias_);
    historico.setSql(kSqlHistorico);
    debito.setSql(kSqlContaDebito);
    credito.setSql(kSqlContaCredito);

    const qint64 empresa = request_.codigoEmpresa.toInteger();
    double id_lancamento_contabil = 0;  // kept from line to line
    int linha = 1;
    // Room for every entry and item the file can give, so the lists never
    // hold two copies of themselves while growing.
    lancamentos_.reserve(request_.lancamentoPorLinha ? size_t(linhas_) : 1);
    itens_.reserve(size_t(linhas_));
    // The copy is read again from its first line, one line at a time, a
    // block of lines ahead of their checks so that the block's lookups are
    // sent together.
    RubiLineReader reader(*file_, kTamanhoLinha);
    std::vector<QString> bloco;
    bloco.reserve(kBloco);
    std::vector<std::optional<qint32>> perguntas(kBloco);
    Respostas historicos, debitos, creditos;
    const double empresaLookup = request_.codigoEmpresa.toFloat();
    auto contaNaEmpresa = [&](data::Query& q) {
        return [&q, empresaLookup](qint32 conta) {
            q.paramByName(QStringLiteral("conta")).setAsFloat(conta);
            q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresaLookup);
        };
    };
    for (;;) {
        bloco.clear();
        while (bloco.size() < kBloco && reader.next()) {
            bloco.emplace_back();
            reader.decode(bloco.back());
        }
        if (bloco.empty()) break;
        perguntas.resize(bloco.size());
        for (size_t i = 0; i < bloco.size(); ++i) perguntas[i] = inteiroSemAparar(bloco[i], campos::historico);
        historicos.consulta(historico, perguntas, [&](qint32 codigo) { historico.paramByName(QStringLiteral("codigo_historico")).setAsFloat(codigo); });
        for (size_t i = 0; i < bloco.size(); ++i) perguntas[i] = contaPositiva(bloco[i], campos::contaDebito);
        debitos.consulta(debito, perguntas, contaNaEmpresa(debito));
        for (size_t i = 0; i < bloco.size(); ++i) perguntas[i] = contaPositiva(bloco[i], campos::contaCredito);
        creditos.consulta(credito, perguntas, contaNaEmpresa(credito));
        // The entry ids of the block's lines that open an entry, each its
        // own draw, sent together; a failed draw fails its line at step i.
        const size_t abertas = request_.lancamentoPorLinha ? bloco.size() : (linha == 1 ? 1 : 0);
        const std::vector<std::optional<double>> ids =
            common::proximosSequenciais(alias_, kSequenciaLancamento, int(abertas));

        for (size_t noBloco = 0; noBloco < bloco.size(); ++noBloco) {
            const QString& line = bloco[noBloco];
            qint32 id_historico = 0, codigo_filial = 0, id_filial = 0, codigo_objeto_custo = 0;
            qint32 contaDebito = 0, contaCredito = 0;
            std::optional<double> dataLinha;
            double valor = 0;

            // a) history
            try {
                const qint32 codigo = required(inteiroSemAparar(line, campos::historico));
                if (const auto found = historicos.resposta(noBloco)) {
                    id_historico = *found;
                } else {
                    inserir_inconsistencia(linha, kCampoHistorico, QStringLiteral("Conteúdo do campo: %1").arg(codigo) + kNaoCadastrado);
                    semRegistro();
                }
            } catch (const std::exception& e) {
                relancaFalhaDoServidor(e);
                inserir_inconsistencia(linha, kCampoHistorico, kNaoNumero + cut(line, campos::historico) + u')');
            }

            // b) branch
            try {
                const bool matrizNaTela = request_.codigoFilialEscolhida == empresa;
                if (request_.filialDoArquivo) {
                    const qint32 filial = required(inteiroSemAparar(line, campos::filial));
                    if (filial != empresa) lookupFilial(linha, filial, codigo_filial, id_filial);
                } else if (!matrizNaTela) {
                    const qint32 filial = required(inteiroSemAparar(line, campos::filial));
                    if (filial != request_.codigoFilialEscolhida)
                        inserir_inconsistencia(linha, kCampoFilial,
                                               QStringLiteral("Conteúdo do campo: %1, é diferente da empresa filial informada na tela! Filial informada: %2")
                                                   .arg(filial)
                                                   .arg(request_.codigoFilialEscolhida));
                    else
                        lookupFilial(linha, filial, codigo_filial, id_filial);
                }
            } catch (const std::exception& e) {
                relancaFalhaDoServidor(e);
                inserir_inconsistencia(linha, kCampoFilial, kNaoNumero + cut(line, campos::filial) + u')');
            }

            // c) date
            dataLinha = dataDaLinha(line);
            if (!dataLinha)
                inserir_inconsistencia(linha, kCampoData,
                                       QStringLiteral("Conteúdo do campo não é uma data válida ou não foi informada! (Formato Encontrado: ") +
                                           cut(line, campos::data) + u')');

            // d) document and complement
            const QString documento = QStringLiteral("Folha");
            const QString complemento = complementoDaLinha(line);

            // e) amount
            if (const auto v = valorDaLinha(line)) {
                valor = *v;
                if (!(valor > 0))
                    inserir_inconsistencia(linha, kCampoValor,
                                           QStringLiteral("Conteúdo do campo: ") + toolkit::floatToStr(valor) + QStringLiteral(", deve ser maior que 0!"));
            } else {
                inserir_inconsistencia(linha, kCampoValor,
                                       QStringLiteral("Conteúdo do campo não é um valor válido! (Formato Encontrado: ") + cut(line, campos::valor) + u')');
            }

            // f) and g) accounts. A column that fails to convert counts as filled
            // in for the "Contas" rule below: its own row already tells what is
            // wrong, and a stale number of an earlier line says nothing about it.
            qint32 debitoKey = 0, creditoKey = 0;
            // Returns whether the account's number converted.
            auto conta = [&](const QString& campo, RubiField field, const Respostas& respostas, qint32& numero, qint32& key, bool resetObjeto) {
                key = 0;
                if (resetObjeto) codigo_objeto_custo = 0;
                bool converted = false;
                try {
                    numero = required(inteiroAparado(line, field));
                    converted = true;
                    if (numero > 0) {
                        if (const auto found = respostas.resposta(noBloco)) {
                            key = *found;
                            codigo_objeto_custo = required(inteiroAparado(line, campos::objetoCusto));
                        } else {
                            inserir_inconsistencia(linha, campo, QStringLiteral("Conteúdo do campo: %1").arg(numero) + kNaoCadastrado);
                            semRegistro();
                        }
                    }
                } catch (const std::exception& e) {
                    relancaFalhaDoServidor(e);
                    inserir_inconsistencia(linha, campo, kNaoNumero + trimRubi(cut(line, field)) + u')');
                }
                return converted;
            };
            const bool debitoInformado = !conta(kCampoDebito, campos::contaDebito, debitos, contaDebito, debitoKey, true) || contaDebito != 0;
            const bool creditoInformado =
                !conta(kCampoCredito, campos::contaCredito, creditos, contaCredito, creditoKey, false) || contaCredito != 0;

            // h) at least one account
            if (!debitoInformado && !creditoInformado)
                inserir_inconsistencia(linha, kCampoContas,
                                       QStringLiteral("Não foi informado Conta Débito e Conta Crédito, é necessario que pelo menos uma das contas sejam informadas."));

            // i) the entry: one for the file, or one per line
            if (linha == 1 || request_.lancamentoPorLinha) {
                const std::optional<double>& id = ids.at(request_.lancamentoPorLinha ? noBloco : 0);
                if (!id) common::sequenciaInexistente(kSequenciaLancamento);
                id_lancamento_contabil = *id;
                inserir_lancamento_contabil(linha, id_historico, id_lancamento_contabil, dataLinha, documento, complemento, valor);
            }

            // j) its items
            if (debitoKey > 0)
                inserir_item_lancamento_contabil(linha, id_lancamento_contabil, debitoKey, codigo_objeto_custo, id_filial, QStringLiteral("D"), valor);
            if (creditoKey > 0)
                inserir_item_lancamento_contabil(linha, id_lancamento_contabil, creditoKey, codigo_objeto_custo, id_filial, QStringLiteral("C"), valor);

            // k)
            view_.setProgress(linha);
            ++linha;
        }
    }
    file_.reset();
    leitura.reset();

    if (!inconsistencias_.empty()) {
        view_.previewReport(inconsistencias_);
        mensagem_ = kFalha;
    } else {
        gravar_lancamento_contabil();
    }
}

} // namespace nubra::rubi
