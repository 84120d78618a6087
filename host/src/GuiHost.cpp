#include "GuiHost.h"

#include "Console.h"
#include "host/FirstStart.h"
#include "host/HostWindow.h"
#include "host/MasterDataWindow.h"
#include "host/SessionCompany.h"
#include "host/SpreadsheetImport.h"
#include "PluginLibrary.h"
#include "host/SearchMenu.h"
#include "LedgerTarget.h"
#include "platform/data/WaitNote.h"
#include "platform/base/Error.h"
#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerServer.h"
#include "platform/settings/DeploymentSettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace nubra::host {

namespace {

const QString kTitle = QStringLiteral("Nubra - Contabilidade");

bool interactive = true;

// razao.db in the user's data folder (~/.local/share/nubra), created on first
// start; nothing when the user declines to create it.
std::optional<QString> defaultLedger()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nubra");
    const QString path = QDir(dir).filePath(QStringLiteral("razao.db"));
    if (QFileInfo::exists(path)) return path;
    return createFirstLedger(path, interactive);
}

// The parameters the plug-in takes over in DBSync, in n_value order.
void leaveSessionParameters(const QString& ledger, int empresa)
{
    const QList<QPair<QString, QString>> params = {
        {QStringLiteral("SERVER NAME"), ledger},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(empresa)},
        {QStringLiteral("LANGUAGE"), QStringLiteral("1")},
    };
    data::Query q(QStringLiteral("Nubra_Host"));
    q.setSql(QStringLiteral("delete nubra.nubra_session where name like '*BDE*%'"));
    q.execSQL();
    q.setSql(QStringLiteral("insert into nubra.nubra_session (name, c_value, n_value) values (:name, :valor, :ordem)"));
    int ordem = 0;
    for (const auto& [name, value] : params) {
        q.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + name);
        q.paramByName(QStringLiteral("valor")).setAsString(value);
        q.paramByName(QStringLiteral("ordem")).setAsInteger(++ordem);
        q.execSQL();
    }
}

void setCompany(int empresa)
{
    data::Query q(QStringLiteral("Nubra_Host"));
    q.setSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.execSQL();
}

// Every failure goes to standard error too; the dialog only when a user is there.
int fail(const QString& text, QWidget* parent = nullptr)
{
    fputs(qPrintable(QStringLiteral("nubra: %1\n").arg(text)), stderr);
    if (interactive) QMessageBox::critical(parent, kTitle, text);
    return 1;
}

// Qt ends the program when the display it was told to use cannot be reached
// (a DISPLAY that names no running server): one Portuguese line instead.
void noDisplayHandler(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type != QtFatalMsg) return; // the platform plug-in's notes on the way there
    fputs(qPrintable(noDisplayMessage() + u'\n'), stderr);
    std::_Exit(1);
}

} // namespace

std::optional<int> parseGuiOptions(const QStringList& arguments, GuiOptions& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("O programa de contabilidade com o plug-in contábil.\n"
                                                    "Uso: nubra gui [--banco CAMINHO] [--empresa N]"));
    parser.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), kBancoHelp, QStringLiteral("CAMINHO"));
    const QCommandLineOption empresa(
        QStringLiteral("empresa"),
        QStringLiteral("Empresa atual da sessão (padrão: a última usada com este razão, ou a primeira cadastrada)."), QStringLiteral("N"),
        QStringLiteral("1"));
    const QCommandLineOption verificar(QStringLiteral("verificar"),
                                       QStringLiteral("Carrega o plug-in, abre a janela de importação e sai (verificação da instalação)."));
    parser.addOptions({banco, empresa, verificar});
    QStringList args = arguments;
    if (args.size() > 1 && args[1] == QLatin1String("gui")) args.removeAt(1);
    const auto usage = [](const QString& text) {
        fputs(qPrintable(QStringLiteral("nubra: %1\n").arg(text)), stderr);
        return 2;
    };
    if (!parser.parse(args)) return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        fputs(qPrintable(helpText(parser)), stdout);
        return 0;
    }
    bool ok = false;
    options.empresa = parser.value(empresa).toInt(&ok);
    if (!ok || options.empresa <= 0) return usage(QStringLiteral("--empresa deve ser um número positivo."));
    options.empresaInformada = parser.isSet(empresa);
    options.banco = parser.value(banco);
    options.verificar = parser.isSet(verificar);
    return std::nullopt;
}

bool displayAvailable()
{
    // QT_QPA_PLATFORM may list alternatives ("wayland;xcb"), each with options after ':'.
    const QString platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QStringList names =
        platforms.isEmpty() ? QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")} : platforms.split(u';', Qt::SkipEmptyParts);
    for (const QString& entry : names) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (!qEnvironmentVariableIsEmpty("DISPLAY")) return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
        } else if (!name.isEmpty()) {
            return true; // offscreen, minimal, eglfs, linuxfb, vnc: no display server needed
        }
    }
    return false;
}

QString noDisplayMessage()
{
    return QStringLiteral("nubra: não há tela disponível para a interface gráfica (DISPLAY não definido ou inacessível); "
                          "os verbos de linha de comando funcionam sem tela (nubra --help).");
}

int runGui(int argc, char** argv, const GuiOptions& options)
{
    const QtMessageHandler previous = qInstallMessageHandler(noDisplayHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    configureHostApplication();
    interactive = !options.verificar;

    server::install();
    std::unique_ptr<data::Database> db;
    QString ledger;
    qint64 empresa = options.empresa;
    try {
        // --banco, else the deployment's ledger ("SERVER NAME": NUBRA_SERVER_NAME /
        // [banco] servidor, a file or a postgresql:// URI), else the user's own file.
        ledger = options.banco;
        if (ledger.isEmpty()) ledger = settings::value(settings::Key::ServerName).value_or(QString()).trimmed();
        if (ledger.isEmpty()) {
            const std::optional<QString> own = defaultLedger();
            if (!own) return 0; // the user chose not to create it
            ledger = *own;
        }
        server::requireLedger(ledger, ledgerPassword());
        db = std::make_unique<data::Database>(QStringLiteral("Nubra_Host"));
        const QString serverName = ledgerServerName(ledger);
        db->setParams(ledgerParams(serverName, data::kDefaultWaitSeconds));
        db->open();
        empresa = startCompany(options.empresaInformada ? std::optional<qint64>(options.empresa) : std::nullopt,
                               sessionCompanies(QStringLiteral("Nubra_Host")), serverName, options.empresa);
        setCompany(empresa);
        leaveSessionParameters(serverName, empresa);
    } catch (const std::exception& e) {
        // No server to translate it: the catalogue's text, with its code.
        return fail(QStringLiteral("Não foi possível abrir o banco do razão:\n%1").arg(data::localErrorText(QString::fromUtf8(e.what()))));
    }

    std::unique_ptr<PluginLibrary> plugin;
    try {
        plugin = std::make_unique<PluginLibrary>(pluginPath());
        plugin->dbSync(db->handle());
    } catch (const std::exception& e) {
        plugin.reset();
        return fail(QString::fromUtf8(e.what()));
    }

    auto open = [&plugin](bool modal) {
        try {
            plugin->openImport(modal);
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()), QApplication::activeWindow());
        }
    };

    int status = 0;
    {
        HostWindow main(ledger, open);
        const auto opener = [&plugin](PluginLibrary::Janela janela) -> std::function<void()> {
            if (!plugin->has(janela)) return {};
            return [&plugin, janela] {
                try {
                    plugin->open(janela);
                } catch (const std::exception& e) {
                    fail(QString::fromUtf8(e.what()), QApplication::activeWindow());
                }
            };
        };
        main.setOpenLancamentos(opener(PluginLibrary::Janela::Lancamentos));
        main.setOpenAlterarData(opener(PluginLibrary::Janela::AlterarData));
        main.setOpenLotes(opener(PluginLibrary::Janela::Lotes));
        main.setBackup(backupOf(ledger));
        main.setImportSpreadsheets([&main, params = ledgerParams(ledgerServerName(ledger))] { runSpreadsheetImport(&main, params); });
        main.setOpenMasterData([&main, params = ledgerParams(ledgerServerName(ledger))] {
            MasterDataWindow window(params, &main);
            window.exec();
        });
        main.setSummary([&empresa] { return readHostSummary(QStringLiteral("Nubra_Host"), empresa); });
        const QString serverName = ledgerServerName(ledger);
        main.setCompanyChooser([] { return sessionCompanies(QStringLiteral("Nubra_Host")); },
                               [&empresa, serverName](qint64 chosen) {
                                   try {
                                       setCompany(int(chosen));
                                       empresa = chosen;
                                       rememberCompany(serverName, chosen);
                                   } catch (const std::exception& e) {
                                       fail(data::localErrorText(QString::fromUtf8(e.what())), QApplication::activeWindow());
                                   }
                               });
        // Another ledger opens in a host of its own; this one closes.
        main.setOpenLedger([&main] {
            const QString chosen = QFileDialog::getOpenFileName(&main, QStringLiteral("Abrir outro razão"), QDir::homePath(),
                                                                QStringLiteral("Bancos do razão (*.db);;Todos os arquivos (*)"));
            if (chosen.isEmpty()) return;
            if (!QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                         {QStringLiteral("gui"), QStringLiteral("--banco"), chosen})) {
                fail(QStringLiteral("Não foi possível abrir o razão %1.").arg(chosen), &main);
                return;
            }
            main.close();
        });
        addSearchMenu(main, plugin->searches(), [](const QString& text) { fail(text, QApplication::activeWindow()); });
        main.show();
        if (options.verificar) {
            open(false);
            const bool shown = QApplication::topLevelWidgets().size() > 1;
            fputs(shown ? "ok\n" : "a janela de importação não abriu\n", shown ? stdout : stderr);
            status = shown ? 0 : 1;
        } else {
            status = app.exec();
        }
    }
    plugin.reset(); // LibExit, dlclose; the host's connection stays open until here
    db.reset();
    return status;
}

} // namespace nubra::host
