#include "CadastroCommand.h"

#include "Console.h"
#include "LedgerTarget.h"
#include "TablePrinter.h"

#include "masterdata/MasterData.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/data/Errors.h"
#include "platform/data/LedgerName.h"
#include "platform/server/LedgerServer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nubra::host {

namespace {

const QString kAlias = QStringLiteral("NUBRA_CADASTRO");

QString kindsText()
{
    QStringList names;
    for (masterdata::Kind k : masterdata::allKinds()) names << masterdata::kindName(k);
    return names.join(u'|');
}

// The columns of every kind, for the help.
QString columnsText()
{
    QString text = QStringLiteral("Colunas (cabeçalho na primeira linha; * obrigatória):\n");
    for (masterdata::Kind k : masterdata::allKinds()) {
        QStringList names;
        for (const masterdata::Column& c : masterdata::columns(k)) names << c.name + (c.required ? QStringLiteral("*") : QString());
        text += QStringLiteral("  %1: %2\n").arg(masterdata::kindName(k), -11).arg(names.join(u';'));
    }
    return text;
}

// The kind as a sentence names it.
QString shown(masterdata::Kind kind)
{
    return kind == masterdata::Kind::Historicos ? QStringLiteral("históricos") : masterdata::kindName(kind);
}

QString plural(int n, const char* one, const char* many) { return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? one : many); }

int importar(const QString& banco, masterdata::Kind kind, const QString& path, bool checkOnly)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return usage(QStringLiteral("não foi possível ler %1: %2").arg(path, file.errorString()));
    if (file.size() > masterdata::kMaxSpreadsheetBytes)
        return usage(
            QStringLiteral("%1 tem mais de %2 MB: não é uma planilha de cadastro").arg(path).arg(masterdata::kMaxSpreadsheetBytes >> 20));
    const QByteArray bytes = file.readAll();
    try {
        checkOnly ? server::requireLedger(banco, ledgerPassword()) : server::requireWritableLedger(banco, ledgerPassword());
    } catch (const server::LedgerError& e) {
        return usage(e.message());
    }
    server::install();
    data::Database db(kAlias);
    db.setParams(ledgerParams(banco));
    const masterdata::ImportSummary s = masterdata::importSpreadsheet(db, kind, bytes, checkOnly);
    if (!s.problems.empty()) {
        TablePrinter table({QStringLiteral("Linha"), QStringLiteral("Campo"), QStringLiteral("Problema")});
        for (const masterdata::RowProblem& p : s.problems)
            table.addRow({QString::number(p.line), p.field, p.message}, {true, false, false});
        table.print(out());
        out() << "Planilha de " << shown(kind) << " recusada: " << plural(int(s.problems.size()), "problema", "problemas")
              << "; nada foi gravado." << Qt::endl;
        return 1;
    }
    const QString counts = QStringLiteral("%1, %2, %3")
                               .arg(plural(s.inserted, "linha nova", "linhas novas"), plural(s.updated, "alterada", "alteradas"),
                                    plural(s.unchanged, "sem alteração", "sem alteração"));
    if (checkOnly)
        out() << "Planilha de " << shown(kind) << " sem problemas (" << s.encoding << ", " << plural(s.rows, "linha", "linhas")
              << "). Simulação: nada foi gravado; seriam " << counts << "." << Qt::endl;
    else
        out() << "Planilha de " << shown(kind) << " gravada em " << data::displayLedgerName(banco) << " (" << s.encoding << "): " << counts
              << "." << Qt::endl;
    return 0;
}

int exportar(const QString& banco, masterdata::Kind kind, const QString& path, bool replace)
{
    if (QFileInfo::exists(path) && !replace)
        return usage(QStringLiteral("o arquivo %1 já existe (use --substituir para gravar por cima)").arg(path));
    try {
        server::requireLedger(banco, ledgerPassword());
    } catch (const server::LedgerError& e) {
        return usage(e.message());
    }
    server::install();
    data::Database db(kAlias);
    db.setParams(ledgerParams(banco));
    const QByteArray bytes = masterdata::exportSpreadsheet(db, kind);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err() << "nubra: não foi possível gravar " << path << ": " << file.errorString() << Qt::endl;
        return 3;
    }
    out() << "Planilha de " << shown(kind) << " gravada em " << path << " (" << plural(int(bytes.count('\n')) - 1, "linha", "linhas")
          << ")." << Qt::endl;
    return 0;
}

} // namespace

int runCadastroCommand(const QStringList& args)
{
    const QString uso = QStringLiteral("uso: nubra cadastro importar ARQUIVO.csv --banco CAMINHO --tipo %1 [--validar] | "
                                       "nubra cadastro exportar ARQUIVO.csv --banco CAMINHO --tipo %1 [--substituir]")
                            .arg(kindsText());
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cadastros do razão (empresas, filiais, contas, históricos, fechamentos) em planilhas.\n"
                       "Uso: nubra cadastro importar ARQUIVO.csv --banco CAMINHO --tipo TIPO [--validar]\n"
                       "     nubra cadastro exportar ARQUIVO.csv --banco CAMINHO --tipo TIPO [--substituir]\n"
                       "A planilha é um arquivo de texto com campos separados por ';' (como o Excel e o LibreOffice gravam "
                       "\"CSV separado por ponto e vírgula\"), em UTF-8 ou Windows-1252, com o cabeçalho na primeira linha. "
                       "Cada linha é conferida; havendo qualquer problema nada é gravado e cada um é mostrado com a linha e o "
                       "campo. Uma linha cuja chave (código da empresa; empresa e filial; empresa e conta; código do histórico; "
                       "empresa do fechamento) já está no razão altera a existente. Importe na ordem empresas, filiais, contas, "
                       "históricos, fechamentos.\n") +
        columnsText());
    parser.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), kBancoHelp, QStringLiteral("CAMINHO"));
    const QCommandLineOption tipo(QStringLiteral("tipo"), QStringLiteral("O cadastro da planilha: %1.").arg(kindsText()),
                                  QStringLiteral("TIPO"));
    const QCommandLineOption validar(QStringLiteral("validar"), QStringLiteral("Só confere a planilha (importar); não grava nada."));
    const QCommandLineOption substituir(QStringLiteral("substituir"),
                                        QStringLiteral("Grava por cima de um ARQUIVO que já existe (exportar)."));
    parser.addOptions({banco, tipo, validar, substituir});
    parser.addPositionalArgument(QStringLiteral("importar"), QStringLiteral("Lê a planilha ARQUIVO.csv para o razão."));
    parser.addPositionalArgument(QStringLiteral("exportar"), QStringLiteral("Grava os cadastros do razão na planilha ARQUIVO.csv."));
    parser.addPositionalArgument(QStringLiteral("ARQUIVO.csv"), QStringLiteral("A planilha."));
    if (!parser.parse(args)) return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out() << helpText(parser);
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    const bool importa = pos.size() == 2 && pos.front() == QLatin1String("importar");
    const bool exporta = pos.size() == 2 && pos.front() == QLatin1String("exportar");
    if (!importa && !exporta) return usage(uso);
    if (!parser.isSet(banco) || parser.value(banco).trimmed().isEmpty())
        return usage(QStringLiteral("informe o arquivo do banco com --banco CAMINHO"));
    const auto kind = masterdata::kindFromName(parser.value(tipo));
    if (!kind)
        return usage(parser.isSet(tipo) ? QStringLiteral("tipo desconhecido: %1 (use %2)").arg(parser.value(tipo), kindsText())
                                        : QStringLiteral("informe o cadastro com --tipo %1").arg(kindsText()));
    if (importa && parser.isSet(substituir)) return usage(QStringLiteral("--substituir vale só para nubra cadastro exportar"));
    if (exporta && parser.isSet(validar)) return usage(QStringLiteral("--validar vale só para nubra cadastro importar"));
    try {
        return importa ? importar(parser.value(banco), *kind, pos.back(), parser.isSet(validar))
                       : exportar(parser.value(banco), *kind, pos.back(), parser.isSet(substituir));
    } catch (const data::DataAccessError& e) {
        err() << "nubra: " << data::localErrorText(e.message()) << Qt::endl;
        return 3;
    }
}

} // namespace nubra::host
