// nubra importar-rubi: the import window's run, headless.

#include "ImportCommand.h"

#include "Console.h"
#include "ServerText.h"
#include "ImportOutput.h"

#include "LedgerTarget.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerServer.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/SilentAbort.h"
#include "rubi_import/core/Escolhas.h"
#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"
#include "rubi_import/report/RelatorioInconsistencias.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <algorithm>
#include <optional>
#include <unistd.h>

namespace nubra::host {

namespace {

const QString kAlias = QStringLiteral("Data_Base");

// The view of the command line: message boxes go to standard error as
// written; progress is shown only on a terminal.
class CommandLineView final : public rubi::ImportView {
public:
    QString lastMessage;
    bool reimportar = false; // --reimportar: a file imported before is imported again
    rubi::InconsistencyList previewed;
    std::function<void(const rubi::InconsistencyList&)> report;

    void showMessage(const QString& text, rubi::MessageIcon) override
    {
        clearProgress();
        lastMessage = text;
        err() << text << Qt::endl;
    }
    void setProgressMaximum(int maximum) override { maximum_ = maximum; }
    void setProgress(int value) override
    {
        if (!terminal_ || maximum_ < 2000) return;
        const int percent = maximum_ > 0 ? int(qint64(value) * 100 / maximum_) : 0;
        if (percent == shown_) return;
        shown_ = percent;
        err() << '\r' << status_ << ' ' << percent << '%' << Qt::flush;
        dirty_ = true;
    }
    void setStatus(const QString& text) override
    {
        clearProgress();
        if (!text.isEmpty()) status_ = text;
    }
    void focusControl(rubi::ImportControl) override { }
    void selectFileText() override { }
    // Without --reimportar the question is the refusal: printed as a
    // message, and the run ends as after an input check.
    bool confirm(const QString& text) override
    {
        if (reimportar) return true;
        // Nobody is there to answer the window's question: say how to.
        QString refusal = text;
        if (refusal.endsWith(QStringLiteral(" Importar novamente?")))
            refusal = refusal.chopped(int(QStringLiteral(" Importar novamente?").size())) +
                QStringLiteral(" Para importá-lo de novo, use --reimportar.");
        else
            refusal += QStringLiteral(" (use --reimportar para confirmar)");
        showMessage(refusal, rubi::MessageIcon::Warning);
        return false;
    }
    void previewReport(const rubi::InconsistencyList& rows) override
    {
        clearProgress();
        previewed = rows;
        if (report) report(rows);
    }

private:
    void clearProgress()
    {
        if (!dirty_) return;
        err() << '\r' << QString(status_.size() + 6, u' ') << '\r' << Qt::flush;
        dirty_ = false;
        shown_ = -1;
    }
    bool terminal_ = isatty(STDERR_FILENO) != 0;
    bool dirty_ = false;
    int maximum_ = 0;
    int shown_ = -1;
    QString status_ = QStringLiteral("Importando...");
};

// The companies the window offers.
QList<qint64> offeredCompanies() { return rubi::empresasOferecidas(kAlias); }

// The branch codes the window offers for a company (its head office among them).
QList<qint64> offeredBranches(qint64 company) { return rubi::filiaisOferecidas(kAlias, company); }

QString joined(const QList<qint64>& list)
{
    QStringList texts;
    for (qint64 code : list) texts << QString::number(code);
    return texts.isEmpty() ? QStringLiteral("nenhuma") : texts.join(QStringLiteral(", "));
}

// A code given on the command line, or nothing when it is not a whole number.
std::optional<qint64> codeOf(const QString& text)
{
    bool ok = false;
    const qint64 code = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(code) : std::nullopt;
}

} // namespace

int runImportCommand(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Importa o arquivo contábil do RUBI para o razão.\n"
                       "Uso: nubra importar-rubi ARQUIVO --banco CAMINHO --empresa N [--filial N | --filial-do-arquivo] "
                       "[--separar-por-conta] [--reimportar] [--validar] [--relatorio SAIDA.pdf] [--json]\n"
                       "Cada importação gravada fica registrada num lote com os totais de débito e crédito; um arquivo de mesmo "
                       "conteúdo já importado para a empresa (lote não desfeito) é recusado, a menos que se use --reimportar. "
                       "Ao final são mostrados os totais por lançamento e do arquivo."));
    parser.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), kBancoHelp, QStringLiteral("CAMINHO"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("Código da empresa."), QStringLiteral("N"));
    const QCommandLineOption filial(QStringLiteral("filial"), QStringLiteral("Código da filial escolhida (padrão: a matriz)."),
                                    QStringLiteral("N"));
    const QCommandLineOption filialArquivo(QStringLiteral("filial-do-arquivo"), QStringLiteral("Filial de cada linha tirada do arquivo."));
    const QCommandLineOption separar(QStringLiteral("separar-por-conta"), QStringLiteral("Um lançamento por linha."));
    const QCommandLineOption relatorio(QStringLiteral("relatorio"), QStringLiteral("Grava o relatório de inconsistências em PDF."),
                                       QStringLiteral("SAIDA.pdf"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Resultado como um objeto JSON na saída padrão."));
    const QCommandLineOption reimportar(QStringLiteral("reimportar"),
                                        QStringLiteral("Importa mesmo que o arquivo já tenha sido importado para a empresa."));
    const QCommandLineOption validar(QStringLiteral("validar"),
                                     QStringLiteral("Simulação: faz toda a importação, a gravação inclusive, e a desfaz no fim; "
                                                    "mostra o que seria gravado e não grava nada."));
    parser.addOptions({banco, empresa, filial, filialArquivo, separar, reimportar, validar, relatorio, json});
    parser.addPositionalArgument(QStringLiteral("ARQUIVO"), QStringLiteral("O arquivo do RUBI."));
    if (!parser.parse(args)) return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText(parser);
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    if (pos.size() > 1) return usage(QStringLiteral("informe um único arquivo"));
    if (!parser.isSet(banco) || parser.value(banco).trimmed().isEmpty())
        return usage(QStringLiteral("informe o arquivo do banco com --banco CAMINHO"));
    if (parser.isSet(filial) && parser.isSet(filialArquivo))
        return usage(QStringLiteral("use --filial ou --filial-do-arquivo, não os dois"));
    if (parser.isSet(relatorio) && parser.value(relatorio).trimmed().isEmpty())
        return usage(QStringLiteral("informe o arquivo PDF do relatório"));
    try {
        server::requireWritableLedger(parser.value(banco), ledgerPassword());
    } catch (const server::LedgerError& e) {
        return usage(e.message());
    }

    server::install();
    toolkit::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    data::Database db(kAlias);
    db.setParams(ledgerParams(parser.value(banco)));
    activateLedgerRole(db);
    const bool asJson = parser.isSet(json);
    CommandLineView view;
    view.reimportar = parser.isSet(reimportar);
    const bool simular = parser.isSet(validar);
    QString reportError;
    if (parser.isSet(relatorio)) {
        // The report the window would preview, written as PDF instead. A
        // report that cannot be written must not cost the result: the run
        // goes on, its rows are printed, and the failure is told after them.
        const QString pdf = parser.value(relatorio);
        view.report = [pdf, &reportError](const rubi::InconsistencyList& rows) {
            // The PDF writer refuses a path that is the ledger in use.
            try {
                rubi::writeInconsistencyReportPdf(rows, pdf);
            } catch (const std::exception& e) {
                reportError = QString::fromUtf8(e.what());
            }
        };
    }
    rubi::ImportacaoLancamentoContabilRubi engine(view, kAlias);
    // A company or branch the window would not offer: the codes it offers.
    const auto notOffered = [&](const QString& message) {
        if (asJson) printJson(message, simular);
        return usage(message);
    };
    try {
        rubi::ImportRequest request;
        // Without --empresa no company is chosen: the run says so, as the window does.
        if (!parser.value(empresa).trimmed().isEmpty()) {
            const QList<qint64> companies = offeredCompanies();
            const auto code = codeOf(parser.value(empresa));
            if (!code || !companies.contains(*code))
                return notOffered(QStringLiteral("a empresa %1 não está entre as empresas oferecidas (%2)")
                                      .arg(parser.value(empresa), joined(companies)));
            request.codigoEmpresa = data::Value::integer(*code);
            request.codigoFilialEscolhida = *code; // the head office "< Matriz >"
            if (parser.isSet(filial)) {
                const QList<qint64> branches = offeredBranches(*code);
                const auto branch = codeOf(parser.value(filial));
                if (!branch || !branches.contains(*branch))
                    return notOffered(QStringLiteral("a filial %1 não está entre as filiais da empresa %2 (%3)")
                                          .arg(parser.value(filial))
                                          .arg(*code)
                                          .arg(joined(branches)));
                request.codigoFilialEscolhida = *branch;
            }
        }
        request.filialDoArquivo = parser.isSet(filialArquivo);
        request.lancamentoPorLinha = parser.isSet(separar);
        request.arquivo = pos.isEmpty() ? QString() : pos.front();
        request.simular = simular;

        const rubi::ImportResult result = engine.processar(request);
        // The result first, whole, whatever became of the report.
        if (asJson)
            printJson(result.mensagem, result);
        else
            printText(result);
        if (!reportError.isEmpty()) {
            err() << "nubra: " << reportError << Qt::endl;
            return 3;
        }
        return result.success ? 0 : 1;
    } catch (const toolkit::SilentAbort&) {
        // An input check or the re-import guard ended the run after its message.
        if (asJson)
            printJson(view.lastMessage, simular);
        else if (simular)
            printSimulacaoInterrompida();
        return 2;
    } catch (const std::exception& e) {
        const QString raw = QString::fromUtf8(e.what());
        const QString shown = data::withErrorCode(serverText(kAlias, raw), raw);
        err() << shown << Qt::endl;
        if (asJson)
            printJson(shown, simular);
        else if (simular)
            printSimulacaoInterrompida();
        return 3;
    }
}

} // namespace nubra::host
