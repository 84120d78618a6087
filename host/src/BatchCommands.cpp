// nubra importacoes listar|desfazer: the batches window's list and undo, headless.

#include "BatchCommands.h"

#include "Console.h"
#include "ServerText.h"
#include "TablePrinter.h"

#include "LedgerTarget.h"
#include "common/LotesImportacao.h"
#include "common/UsuarioSistema.h"
#include "platform/data/Database.h"
#include "platform/data/DateTime.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerServer.h"
#include "platform/toolkit/FormatSettings.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace nubra::host {

namespace {

const QString kAlias = QStringLiteral("Data_Base");
const QString kUso = QStringLiteral("uso: nubra importacoes listar --banco CAMINHO [--empresa N] [--json] | "
                                    "nubra importacoes desfazer N --banco CAMINHO");

QString dataHora(double days) { return data::fromDays(days).toString(QStringLiteral("dd/MM/yyyy HH:mm")); }
QString iso(double days) { return data::fromDays(days).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }
QString valor(double v) { return toolkit::formatFixed(v, 2, true); }
// Counts with the thousands separator, as the windows show them; ids are not counts.
QString quantidade(qint64 n) { return toolkit::formatFixed(double(n), 0, true); }

// A positive whole number given on the command line.
std::optional<qint64> positive(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

QJsonValue optional(const std::optional<qint64>& v) { return v ? QJsonValue(double(*v)) : QJsonValue(); }

void printJson(const std::vector<common::LoteImportacao>& lotes)
{
    QJsonArray rows;
    for (const common::LoteImportacao& l : lotes) {
        QJsonObject o;
        o.insert(QStringLiteral("lote"), double(l.idLote));
        o.insert(QStringLiteral("empresa"), double(l.codigoEmpresa));
        o.insert(QStringLiteral("data_hora"), iso(l.dataHora));
        o.insert(QStringLiteral("usuario"), l.usuario);
        o.insert(QStringLiteral("arquivo"), l.arquivo);
        o.insert(QStringLiteral("linhas"), double(l.linhas));
        o.insert(QStringLiteral("lancamentos"), double(l.lancamentos));
        o.insert(QStringLiteral("itens"), double(l.itens));
        o.insert(QStringLiteral("debito"), l.totalDebito);
        o.insert(QStringLiteral("credito"), l.totalCredito);
        o.insert(QStringLiteral("situacao"), l.desfeito ? QStringLiteral("D") : QStringLiteral("A"));
        o.insert(QStringLiteral("usuario_desfeito"), l.desfeito ? QJsonValue(l.usuarioDesfeito) : QJsonValue());
        o.insert(QStringLiteral("data_desfeito"), l.dataDesfeito ? QJsonValue(iso(*l.dataDesfeito)) : QJsonValue());
        o.insert(QStringLiteral("primeiro_lancamento"), optional(l.primeiroLancamento));
        o.insert(QStringLiteral("ultimo_lancamento"), optional(l.ultimoLancamento));
        rows.append(o);
    }
    out() << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented)) << Qt::flush;
}

void printTable(const std::vector<common::LoteImportacao>& lotes, bool todasEmpresas)
{
    if (lotes.empty()) {
        out() << "Nenhum lote de importação." << Qt::endl;
        return;
    }
    // Every company's batches side by side: which company each is of.
    QStringList headers{QStringLiteral("Lote")};
    if (todasEmpresas) headers << QStringLiteral("Empresa");
    headers << QStringList{QStringLiteral("Data"),    QStringLiteral("Usuário"),     QStringLiteral("Arquivo"),
                           QStringLiteral("Linhas"),  QStringLiteral("Lançamentos"), QStringLiteral("Itens"),
                           QStringLiteral("Débitos"), QStringLiteral("Créditos"),    QStringLiteral("Situação")};
    TablePrinter table(headers);
    for (const common::LoteImportacao& l : lotes) {
        QStringList cells{QString::number(l.idLote)};
        std::vector<bool> right{true};
        if (todasEmpresas) {
            cells << QString::number(l.codigoEmpresa);
            right.push_back(true);
        }
        cells << dataHora(l.dataHora) << l.usuario << l.arquivo << quantidade(l.linhas) << quantidade(l.lancamentos) << quantidade(l.itens)
              << valor(l.totalDebito) << valor(l.totalCredito) << common::situacaoDoLote(l);
        for (bool r : {false, false, false, true, true, true, true, true, false}) right.push_back(r);
        table.addRow(cells, right);
    }
    table.print(out());
    out() << Qt::flush;
}

// Opens the ledger for a verb (one that writes needs a ledger it may change);
// a usage status when it cannot be used.
std::optional<int> openLedger(const QString& banco, std::optional<data::Database>& db, bool writes)
{
    if (banco.trimmed().isEmpty()) return usage(QStringLiteral("informe o arquivo do banco com --banco CAMINHO"));
    try {
        if (writes)
            server::requireWritableLedger(banco, ledgerPassword());
        else
            server::requireLedger(banco, ledgerPassword());
    } catch (const server::LedgerError& e) {
        return usage(e.message());
    }
    server::install();
    toolkit::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    db.emplace(kAlias);
    db->setParams(ledgerParams(banco));
    activateLedgerRole(*db);
    return std::nullopt;
}

int listar(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lista os lotes de importação do razão, do mais recente ao mais antigo.\n"
                                                    "Uso: nubra importacoes listar --banco CAMINHO [--empresa N] [--json]"));
    parser.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), kBancoHelp, QStringLiteral("CAMINHO"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("Só os lotes desta empresa."), QStringLiteral("N"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Os lotes como um vetor JSON na saída padrão."));
    parser.addOptions({banco, empresa, json});
    if (!parser.parse(args)) return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText(parser);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) return usage(kUso);
    std::optional<qint64> codigo;
    if (parser.isSet(empresa)) {
        codigo = positive(parser.value(empresa));
        if (!codigo) return usage(QStringLiteral("o código da empresa deve ser um número inteiro positivo: %1").arg(parser.value(empresa)));
    }
    std::optional<data::Database> db;
    if (const auto status = openLedger(parser.value(banco), db, false)) return *status;
    std::vector<common::LoteImportacao> lotes;
    try {
        lotes = common::listarLotes(kAlias, codigo);
    } catch (const data::DataAccessError& e) {
        err() << "nubra: " << serverText(kAlias, e.message()) << Qt::endl;
        return 1;
    }
    if (parser.isSet(json))
        printJson(lotes);
    else
        printTable(lotes, !codigo);
    return 0;
}

int desfazer(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Desfaz um lote de importação: remove, numa só transação, os seus lançamentos e itens e o marca como "
                       "desfeito. O servidor recusa lotes de período contábil fechado; nada é removido nesse caso.\n"
                       "Uso: nubra importacoes desfazer N --banco CAMINHO"));
    parser.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), kBancoHelp, QStringLiteral("CAMINHO"));
    parser.addOption(banco);
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("O número do lote (veja nubra importacoes listar)."));
    if (!parser.parse(args)) return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText(parser);
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 1) return usage(QStringLiteral("informe um único número de lote"));
    const std::optional<qint64> lote = positive(pos.front());
    if (!lote) return usage(QStringLiteral("o número do lote deve ser um número inteiro positivo: %1").arg(pos.front()));
    std::optional<data::Database> db;
    if (const auto status = openLedger(parser.value(banco), db, true)) return *status;
    try {
        const common::LoteDesfeito feito = common::desfazerLote(kAlias, *lote, common::usuarioDoSistema());
        out() << common::mensagemLoteDesfeito(feito) << Qt::endl;
        return 0;
    } catch (const common::LoteError& e) {
        err() << e.message() << Qt::endl;
        return 1;
    } catch (const data::DataAccessError& e) {
        // The server's refusal (a closed period among them), as the error window would word it.
        err() << serverText(kAlias, e.message()) << Qt::endl;
        return 1;
    }
}

} // namespace

int runBatchCommand(const QStringList& args)
{
    const QString action = args.value(1);
    if (action == QLatin1String("listar")) return listar(args.mid(1));
    if (action == QLatin1String("desfazer")) return desfazer(args.mid(1));
    if (action == QLatin1String("--help") || action == QLatin1String("-h")) {
        out() << "Lotes de importação do razão.\n"
                 "Uso: nubra importacoes listar --banco CAMINHO [--empresa N] [--json]\n"
                 "     nubra importacoes desfazer N --banco CAMINHO\n"
                 "Use nubra importacoes <ação> --help para as opções de cada ação.\n"
              << Qt::flush;
        return 0;
    }
    return usage(kUso);
}

} // namespace nubra::host
