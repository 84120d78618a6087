// Steps a) to h) of a line, each catching its own failures: a conversion
// or a look-up that fails is a finding about its field, and the line goes on
// with the next step, so one run lists every problem of the file.

#include "rubi_import/core/ValidacaoLinha.h"

#include "platform/data/Errors.h"
#include "platform/toolkit/FormatSettings.h"

#include <exception>

namespace nubra::rubi {

namespace {

const QString kNaoNumero = QStringLiteral("Conteúdo do campo não é um número ou não foi informado! (Formato Encontrado: ");
const QString kNaoCadastrado = QStringLiteral(", não cadastrado no sistema");

const QString kCampoHistorico = QStringLiteral("Código Histórico");
const QString kCampoFilial = QStringLiteral("Código Empresa Filial");
const QString kCampoData = QStringLiteral("Data");
const QString kCampoValor = QStringLiteral("Valor");
const QString kCampoDebito = QStringLiteral("Conta Débito");
const QString kCampoCredito = QStringLiteral("Conta Crédito");
const QString kCampoContas = QStringLiteral("Contas");
const QString kCampoComplemento = QStringLiteral("Complemento");

// A conversion that failed inside a step; the step records its own message.
struct ConversionFailed : std::exception { };

template <typename T> T required(const std::optional<T>& v)
{
    if (!v) throw ConversionFailed();
    return *v;
}

// Inside a step's handler: a failure of the server itself travels on.
void relancaFalhaDoServidor(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const data::DatabaseError*>(&e); db && db->isServerFailure()) throw;
}

class Regras {
public:
    Regras(const LinhaRubi& l, int numero, const RegrasDaLinha& regras, MasterData& cadastro, Achados& achados)
        : l_(l), numero_(numero), regras_(regras), cadastro_(cadastro), achados_(achados)
    { }

    LinhaValidada aplica()
    {
        historico();
        filial();
        data();
        complemento();
        valor();
        // f) and g). A column that fails to convert counts as filled in for
        // the "Contas" rule: its own row already tells what is wrong.
        const bool debitoInformado = conta(kCampoDebito, campos::contaDebito, l_.conta_debito, v_.debito, true);
        const bool creditoInformado = conta(kCampoCredito, campos::contaCredito, l_.conta_credito, v_.credito, false);
        // h) at least one account
        if (!debitoInformado && !creditoInformado)
            acha(kCampoContas,
                 QStringLiteral(
                     "Não foi informado Conta Débito e Conta Crédito, é necessario que pelo menos uma das contas sejam informadas."));
        return v_;
    }

private:
    void acha(const QString& campo, const QString& mensagem) { achados_.inconsistencia(numero_, campo, mensagem); }

    // The complement is kept as read, on either ledger; a NUL byte is the
    // one character PostgreSQL's text cannot hold (it would cut the text
    // there), so it is a finding of its own on both.
    void complemento()
    {
        v_.complemento = l_.complemento();
        if (v_.complemento.contains(QChar(u'\0')))
            acha(kCampoComplemento,
                 QStringLiteral("O campo contém um caractere nulo (código 0), que não pode ser gravado. Corrija o "
                                "arquivo exportado."));
    }

    // a)
    void historico()
    {
        try {
            const qint32 codigo = required(l_.codigo_historico);
            if (const auto id = cadastro_.historico(codigo)) {
                v_.id_historico = *id;
            } else {
                acha(kCampoHistorico, QStringLiteral("Conteúdo do campo: %1").arg(codigo) + kNaoCadastrado);
                achados_.semRegistro();
            }
        } catch (const std::exception& e) {
            relancaFalhaDoServidor(e);
            acha(kCampoHistorico, kNaoNumero + l_.colunas(campos::historico) + u')');
        }
    }

    // b)
    void filial()
    {
        try {
            const bool matrizNaTela = regras_.filialEscolhida == regras_.empresa;
            if (regras_.filialDoArquivo) {
                const qint32 codigo = required(l_.codigo_filial);
                if (codigo != regras_.empresa) procuraFilial(codigo);
            } else if (!matrizNaTela) {
                const qint32 codigo = required(l_.codigo_filial);
                if (codigo != regras_.filialEscolhida)
                    acha(kCampoFilial,
                         QStringLiteral("Conteúdo do campo: %1, é diferente da empresa filial informada na tela! Filial informada: %2")
                             .arg(codigo)
                             .arg(regras_.filialEscolhida));
                else
                    procuraFilial(codigo);
            }
        } catch (const std::exception& e) {
            relancaFalhaDoServidor(e);
            acha(kCampoFilial, kNaoNumero + l_.colunas(campos::filial) + u')');
        }
    }

    void procuraFilial(qint32 codigo)
    {
        if (const auto f = cadastro_.filial(codigo)) {
            v_.codigo_filial = f->codigo_filial;
            v_.id_filial = f->id_filial;
            return;
        }
        acha(kCampoFilial,
             QStringLiteral("Conteúdo do campo: %1, não é filial da empresa %2, ou não existe!").arg(codigo).arg(regras_.empresaTexto));
        achados_.semRegistro();
    }

    // c)
    void data()
    {
        v_.data = l_.data;
        if (!v_.data)
            acha(kCampoData,
                 QStringLiteral("Conteúdo do campo não é uma data válida ou não foi informada! (Formato Encontrado: ") +
                     l_.colunas(campos::data) + u')');
    }

    // e)
    void valor()
    {
        if (!l_.valor) {
            acha(kCampoValor,
                 QStringLiteral("Conteúdo do campo não é um valor válido! (Formato Encontrado: ") + l_.colunas(campos::valor) + u')');
            return;
        }
        v_.valor = *l_.valor;
        // Quoted as the number the columns read, in its shortest form.
        if (v_.valor <= 0)
            acha(kCampoValor,
                 QStringLiteral("Conteúdo do campo: ") + toolkit::floatToStr(valorDaLinha(l_.texto()).value_or(0)) +
                     QStringLiteral(", deve ser maior que 0!"));
    }

    // f) or g): whether the account's column counts as filled in.
    bool conta(const QString& campo, RubiField field, const std::optional<qint32>& convertido, qint32& chave, bool debito)
    {
        if (debito) v_.codigo_objeto_custo = 0;
        try {
            const qint32 numero = required(convertido);
            if (numero > 0) {
                if (const auto found = debito ? cadastro_.contaDebito(numero) : cadastro_.contaCredito(numero)) {
                    chave = *found;
                    v_.codigo_objeto_custo = required(l_.codigo_objeto_custo);
                } else {
                    acha(campo, QStringLiteral("Conteúdo do campo: %1").arg(numero) + kNaoCadastrado);
                    achados_.semRegistro();
                }
            }
            return numero != 0;
        } catch (const std::exception& e) {
            relancaFalhaDoServidor(e);
            acha(campo, kNaoNumero + trimRubi(l_.colunas(field)) + u')');
            return true;
        }
    }

    const LinhaRubi& l_;
    int numero_;
    const RegrasDaLinha& regras_;
    MasterData& cadastro_;
    Achados& achados_;
    LinhaValidada v_;
};

} // namespace

LinhaValidada validaLinha(const LinhaRubi& linha, int numero, const RegrasDaLinha& regras, MasterData& cadastro, Achados& achados)
{
    return Regras(linha, numero, regras, cadastro, achados).aplica();
}

} // namespace nubra::rubi
