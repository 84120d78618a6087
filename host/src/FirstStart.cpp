#include "host/FirstStart.h"

#include "host/SpreadsheetImport.h"

#include "platform/base/Error.h"
#include "platform/server/LedgerServer.h"
#include "platform/settings/DeploymentSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace nubra::host {

FirstLedger askFirstLedger(QWidget* parent, const QString& path)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Nubra - Contabilidade"),
                    QStringLiteral("Primeiro início: o banco do razão será criado em\n%1\n\n"
                                   "Para a contabilidade da sua empresa, crie o banco vazio e importe em seguida as planilhas "
                                   "de cadastro (empresas, filiais, plano de contas, históricos); há planilhas de exemplo "
                                   "na pasta que se abre.\n\n"
                                   "Para conhecer o programa, crie o banco com os dados de demonstração.")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::NoButton, parent);
    QPushButton* planilhas = box.addButton(QStringLiteral("Banco &vazio e importar planilhas..."), QMessageBox::AcceptRole);
    QPushButton* demo = box.addButton(QStringLiteral("Com dados de &demonstração"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(planilhas);
    box.exec();
    if (box.clickedButton() == planilhas) return FirstLedger::Planilhas;
    if (box.clickedButton() == demo) return FirstLedger::Demonstracao;
    return FirstLedger::Cancelado;
}

std::optional<QString> createFirstLedger(const QString& path, bool interactive)
{
    const FirstLedger choice = interactive ? askFirstLedger(nullptr, path) : FirstLedger::Planilhas;
    if (choice == FirstLedger::Cancelado) return std::nullopt;
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) throw nubra::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(dir));
    server::CreateOptions o;
    o.demo = choice == FirstLedger::Demonstracao;
    o.rolePassword = settings::value(settings::Key::RolePassword).value_or(QString());
    server::createLedger(path, o);
    // Cancelling the file dialog leaves the ledger empty: the main window
    // then says where to go on from.
    if (choice == FirstLedger::Planilhas && interactive)
        runSpreadsheetImport(nullptr, {QStringLiteral("SERVER NAME=") + QFileInfo(path).absoluteFilePath()});
    return path;
}

} // namespace nubra::host
