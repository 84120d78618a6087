// nubra: the desktop host of the accounting plug-in and its command-line verbs.

#include "AdminCommands.h"
#include "BatchCommands.h"
#include "CadastroCommand.h"
#include "Console.h"
#include "GuiHost.h"
#include "ImportCommand.h"
#include "UserCommands.h"

#include "platform/data/ErrorTexts.h"
#include "platform/data/WaitNote.h"
#include "platform/toolkit/QtTranslations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <QTextStream>
#include <exception>
#include <utility>
#include <sys/stat.h>

namespace {

int help()
{
    QTextStream(stdout) << "Uso: nubra <verbo> [opções]\n"
                           "  gui [--banco CAMINHO] [--empresa N]                   o programa com o plug-in contábil (padrão)\n"
                           "  banco criar --banco CAMINHO [--demo] [--substituir]   cria o banco do razão\n"
                           "  banco copiar --banco CAMINHO DESTINO [--substituir]   cópia de segurança do banco, mesmo em uso\n"
                           "  sql --banco CAMINHO [--bruto] [COMANDO]               executa comandos SQL do servidor\n"
                           "  importar-rubi ARQUIVO --banco CAMINHO --empresa N [--filial N | --filial-do-arquivo]\n"
                           "        [--separar-por-conta] [--relatorio SAIDA.pdf] [--json]   importa um arquivo do RUBI\n"
                           "  importacoes listar --banco CAMINHO [--empresa N] [--json]   lista os lotes de importação\n"
                           "  importacoes desfazer N --banco CAMINHO                desfaz um lote de importação\n"
                           "  usuarios conceder USUARIO EMPRESA... --banco URI      dá a um usuário acesso às empresas\n"
                           "  usuarios revogar USUARIO [EMPRESA...] --banco URI     tira o acesso (sem EMPRESA: a todas)\n"
                           "  usuarios listar --banco URI                           quem tem acesso a quais empresas\n"
                           "  cadastro importar ARQUIVO.csv --banco CAMINHO --tipo TIPO [--validar]   lê uma planilha de cadastro\n"
                           "  cadastro exportar ARQUIVO.csv --banco CAMINHO --tipo TIPO [--substituir]   grava uma planilha de cadastro\n"
                           "  --version, -V                                         mostra a versão do programa\n"
                           "Use nubra <verbo> --help para as opções de cada verbo.\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A payroll is personal data: whatever nubra creates (the ledger and its
    // log and shared memory, copies, reports, its folders) is its user's
    // alone, whatever the session's umask. The user may loosen a file later.
    ::umask(077);
    // A writer that waits for another says so, once.
    nubra::data::setWaitNotifier([](const QString& text) {
        static bool said = false;
        if (std::exchange(said, true)) return;
        QTextStream(stderr) << "nubra: " << text << Qt::endl;
    });
    // The desktop host needs widgets; the verbs run without a display.
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first.isEmpty() || first == QLatin1String("gui") || first.startsWith(QLatin1String("--banco"))) {
        // Options and --help first, without widgets: they need no display.
        nubra::host::GuiOptions options;
        {
            QCoreApplication core(argc, argv);
            nubra::toolkit::installQtTranslations();
            if (const auto status = nubra::host::parseGuiOptions(QCoreApplication::arguments(), options)) return *status;
        }
        if (!nubra::host::displayAvailable()) {
            QTextStream(stderr) << nubra::host::noDisplayMessage() << "\n";
            return 1;
        }
        try {
            return nubra::host::runGui(argc, argv, options);
        } catch (const std::exception& e) {
            QTextStream(stderr) << "nubra: " << nubra::data::localErrorText(QString::fromUtf8(e.what())) << "\n";
            return 3;
        }
    }
    // The command-line verbs never show a window; the import's PDF report
    // needs fonts, hence a GUI application on the offscreen platform.
    const bool import = argc > 1 && qstrcmp(argv[1], "importar-rubi") == 0;
    // Standard error carries the verbs' own messages; the toolkit's notes
    // (a missing runtime folder and the like) would only muddle it.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << msg << '\n';
    });
    if (import && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app =
        import ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nubra"));
    nubra::toolkit::installQtTranslations(); // the parsers' help and errors
    QStringList args = QCoreApplication::arguments();
    const QString verb = args.size() > 1 ? args[1] : QString();
    try {
        // The parsers see "nubra <verb> ..." with the verb as program name.
        using nubra::host::finishOutput;
        if (verb == QLatin1String("banco")) return finishOutput(nubra::host::runBancoCommand(args.mid(1)));
        if (verb == QLatin1String("sql")) return finishOutput(nubra::host::runSqlCommand(args.mid(1)));
        if (verb == QLatin1String("importar-rubi")) return finishOutput(nubra::host::runImportCommand(args.mid(1)));
        if (verb == QLatin1String("importacoes")) return finishOutput(nubra::host::runBatchCommand(args.mid(1)));
        if (verb == QLatin1String("cadastro")) return finishOutput(nubra::host::runCadastroCommand(args.mid(1)));
        if (verb == QLatin1String("usuarios")) return finishOutput(nubra::host::runUsersCommand(args.mid(1)));
        if (verb == QLatin1String("--help") || verb == QLatin1String("-h") || verb == QLatin1String("ajuda")) return help();
        if (verb == QLatin1String("--version") || verb == QLatin1String("-V")) {
            QTextStream(stdout) << "nubra " << NUBRA_VERSION << "\n";
            return 0;
        }
        QTextStream(stderr) << "nubra: verbo desconhecido: " << verb << "\n";
        help();
        return 2;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "nubra: " << nubra::data::localErrorText(QString::fromUtf8(e.what())) << "\n";
        return 3;
    }
}
