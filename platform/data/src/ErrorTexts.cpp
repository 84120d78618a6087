#include "platform/data/ErrorTexts.h"

#include <QRegularExpression>

namespace nubra::data {

const std::vector<ErrorText>& errorTexts()
{
    static const std::vector<ErrorText> e = {
        {"ORA-00001", "Registro duplicado: já existe um registro com esta chave."},
        {"ORA-00054", "O registro está em uso por outro usuário. Tente novamente em instantes."},
        {"ORA-00900", "Comando SQL inválido."},
        {"ORA-00904", "Nome de coluna ou identificador inválido."},
        {"ORA-00942", "Tabela ou visão inexistente."},
        {"ORA-01013",
         "A operação foi cancelada antes de terminar: passou do tempo limite do servidor ou foi interrompida a pedido. "
         "Nada do que ela estava gravando foi gravado."},
        {"ORA-01017",
         "O servidor do banco de dados recusou o acesso: o usuário não existe ou a senha está errada. "
         "Confira o usuário do endereço do banco e a senha configurada."},
        {"ORA-01115",
         "Falha de leitura ou gravação no disco do banco de dados (erro de entrada e saída). "
         "Verifique o disco; a operação em andamento não foi gravada."},
        {"ORA-01122", "O arquivo informado não é um banco de dados do razão Nubra."},
        {"ORA-01400", "Um campo obrigatório não foi informado."},
        {"ORA-01578",
         "O arquivo do banco de dados está danificado e não pode ser lido. Restaure a última cópia de "
         "segurança e não grave mais nada neste arquivo."},
        {"ORA-01653",
         "Não há espaço para gravar no banco de dados: o disco está cheio. Libere espaço e tente "
         "novamente; a operação em andamento não foi gravada."},
        {"ORA-01722", "Número inválido."},
        {"ORA-01919", "O papel de acesso informado não existe."},
        {"ORA-01979", "A senha do papel de acesso é inválida."},
        {"ORA-02289", "A sequência informada não existe."},
        {"ORA-02290", "Um valor informado não é permitido."},
        {"ORA-02291", "Um registro relacionado não foi encontrado."},
        {"ORA-02292", "Existem registros que dependem deste registro; ele não pode ser alterado ou excluído."},
        {"ORA-03114",
         "A conexão com o servidor do banco de dados foi perdida; nada do que estava em andamento foi "
         "gravado. Verifique o servidor e tente novamente."},
        {"ORA-04021",
         "O banco do razão está em uso por outro programa, que o mantém bloqueado para gravação (uma importação "
         "ou outra gravação em andamento). Aguarde que ele termine e tente novamente; se nada estiver sendo "
         "gravado, feche os programas abertos sobre este banco."},
        {"ORA-12154", "O banco de dados não foi encontrado ou não pode ser aberto."},
        {"ORA-12162",
         "O endereço do banco de dados é inválido. Informe o caminho do arquivo do razão ou um endereço "
         "postgresql://servidor/banco."},
        {"ORA-12170", "O servidor do banco de dados não respondeu a tempo ao pedido de conexão."},
        {"ORA-12514", "O banco de dados informado não existe no servidor."},
        {"ORA-12528",
         "Nenhum servidor do endereço informado aceita gravações: os que responderam estão somente para leitura (um "
         "servidor em espera, por exemplo). Verifique qual servidor é o principal ou aguarde que um deles assuma."},
        {"ORA-12541",
         "Não foi possível conectar ao servidor do banco de dados: nenhum servidor atende no endereço "
         "informado (conexão recusada). Verifique se o servidor está no ar."},
        {"ORA-12545", "O servidor do banco de dados não foi encontrado: o nome da máquina informado não existe na rede."},
        {"ORA-16000", "O banco de dados está aberto somente para leitura: é possível consultar, mas não gravar."},
        {"ORA-25408",
         "A conexão com o servidor do banco de dados foi perdida enquanto a gravação era confirmada, e o servidor não "
         "pôde ser consultado depois: não se sabe se ela foi gravada. Antes de repetir, confira se foi: uma importação "
         "gravada aparece em \"Lotes de importação\" (nubra importacoes listar)."},
    };
    return e;
}

namespace {

const QRegularExpression& codeRe()
{
    static const QRegularExpression re(QStringLiteral("ORA-(\\d{5}):?\\s*"));
    return re;
}

} // namespace

QString catalogueText(const QString& raw)
{
    const QRegularExpressionMatch m = codeRe().match(raw);
    if (!m.hasMatch()) return QString();
    const QByteArray wanted = QByteArrayLiteral("ORA-") + m.captured(1).toLatin1();
    for (const ErrorText& e : errorTexts())
        if (wanted == e.code) return QString::fromUtf8(e.text);
    return QString();
}

QString translateLocally(const QString& raw)
{
    const QRegularExpressionMatch m = codeRe().match(raw);
    if (!m.hasMatch()) return raw;
    const int code = m.captured(1).toInt();
    if (code >= 20000 && code <= 20999) {
        QString text = raw.mid(m.capturedEnd());
        const qsizetype next = text.indexOf(QLatin1String("\nORA-"));
        if (next >= 0) text.truncate(next);
        return text.trimmed();
    }
    const QString text = catalogueText(raw);
    return text.isEmpty() ? raw : text;
}

QString userErrorText(const QString& raw, const QString& serverAnswer)
{
    if (serverAnswer != raw) return serverAnswer;
    const QString text = catalogueText(raw);
    return text.isEmpty() ? serverAnswer : text;
}

QString errorCode(const QString& raw)
{
    const QRegularExpressionMatch m = codeRe().match(raw);
    return m.hasMatch() ? QStringLiteral("ORA-") + m.captured(1) : QString();
}

QString withErrorCode(const QString& text, const QString& raw)
{
    const QString code = errorCode(raw);
    if (code.isEmpty() || text.contains(code)) return text;
    return text + QStringLiteral(" (") + code + u')';
}

QString localErrorText(const QString& raw) { return withErrorCode(translateLocally(raw), raw); }

} // namespace nubra::data
