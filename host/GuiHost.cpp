#include "GuiHost.h"

#include "PluginLibrary.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerServer.h"
#include "platform/settings/DeploymentSettings.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace nubra::host {

namespace {

const QString kTitle = QStringLiteral("Nubra - Contabilidade");

// The ledger in the user's data folder, created with demo data on first start.
QString defaultLedger()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("razao.db"));
    if (!QFileInfo::exists(path)) {
        server::CreateOptions o;
        o.demo = true;
        o.rolePassword = settings::value(settings::Key::RolePassword).value_or(QString());
        server::createLedger(path, o);
    }
    return path;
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

bool interactive = true;

// Every failure goes to standard error too; the dialog only when a user is there.
int fail(const QString& text, QWidget* parent = nullptr)
{
    fputs(qPrintable(QStringLiteral("nubra: %1\n").arg(text)), stderr);
    if (interactive) QMessageBox::critical(parent, kTitle, text);
    return 1;
}

} // namespace

int runGui(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nubra"));
    QApplication::setApplicationDisplayName(kTitle);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("O programa de contabilidade com o plug-in contábil.\n"
                                                    "Uso: nubra gui [--banco PATH] [--empresa N]"));
    parser.addHelpOption();
    const QCommandLineOption banco(QStringLiteral("banco"), QStringLiteral("Arquivo do banco do razão."), QStringLiteral("PATH"));
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("Empresa atual da sessão (1 por padrão)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption verificar(QStringLiteral("verificar"),
                                       QStringLiteral("Carrega o plug-in, abre a janela de importação e sai (verificação da instalação)."));
    parser.addOptions({banco, empresa, verificar});
    QStringList args = QApplication::arguments();
    if (args.size() > 1 && args[1] == QLatin1String("gui")) args.removeAt(1);
    if (!parser.parse(args)) return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    interactive = !parser.isSet(verificar);
    bool okEmpresa = false;
    const int codigoEmpresa = parser.value(empresa).toInt(&okEmpresa);
    if (!okEmpresa || codigoEmpresa <= 0) return fail(QStringLiteral("--empresa deve ser um número positivo."));

    server::install();
    std::unique_ptr<data::Database> db;
    QString ledger;
    try {
        ledger = parser.isSet(banco) ? parser.value(banco) : defaultLedger();
        server::requireLedger(ledger);
        db = std::make_unique<data::Database>(QStringLiteral("Nubra_Host"));
        db->setParams({QStringLiteral("SERVER NAME=") + QFileInfo(ledger).absoluteFilePath()});
        db->open();
        setCompany(codigoEmpresa);
        leaveSessionParameters(QFileInfo(ledger).absoluteFilePath(), codigoEmpresa);
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Não foi possível abrir o banco do razão:\n%1").arg(QString::fromUtf8(e.what())));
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
        QMainWindow main;
        main.setWindowTitle(kTitle);
        auto* menu = main.menuBar()->addMenu(QStringLiteral("&Contabilidade"));
        QAction* modal = menu->addAction(QStringLiteral("&Importação de Lançamentos Contábeis RUBI..."));
        QAction* modeless = menu->addAction(QStringLiteral("Importação RUBI (janela &não modal)"));
        menu->addSeparator();
        QAction* sair = menu->addAction(QStringLiteral("&Sair"));
        QObject::connect(modal, &QAction::triggered, &main, [&] { open(true); });
        QObject::connect(modeless, &QAction::triggered, &main, [&] { open(false); });
        QObject::connect(sair, &QAction::triggered, &main, &QMainWindow::close);
        auto* info = new QLabel(QStringLiteral("Banco: %1").arg(QDir::toNativeSeparators(ledger)), &main);
        info->setMargin(12);
        main.setCentralWidget(info);
        main.resize(640, 360);
        main.show();
        if (parser.isSet(verificar)) {
            open(false);
            const bool shown = QApplication::topLevelWidgets().size() > 1;
            fputs(shown ? "ok\n" : "a janela de importação não abriu\n", shown ? stdout : stderr);
            status = shown ? 0 : 1;
        } else {
            status = app.exec();
        }
    }
    plugin.reset();  // LibExit, dlclose; the host's connection stays open until here
    db.reset();
    return status;
}

} // namespace nubra::host
