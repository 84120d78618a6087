#pragma once
// What --banco names: the embedded ledger's file or a postgresql:// URI. The
// parameters a verb opens it with; a PostgreSQL password only ever comes from
// the deployment setting (NUBRA_PASSWORD / [banco] senha) or libpq's own
// password file, never from the command line.

#include "platform/data/postgres/PgDriver.h"
#include "platform/settings/DeploymentSettings.h"

#include "platform/data/Database.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace nubra::host {

inline const QString kBancoHelp = QStringLiteral("Arquivo do banco do razão ou URI postgresql:// do servidor.");

// The "SERVER NAME" for a --banco value: a file as an absolute path, a URI as given.
inline QString ledgerServerName(const QString& banco)
{
    return data::postgres::isPostgresUri(banco) ? banco.trimmed() : QFileInfo(banco).absoluteFilePath();
}

// The PostgreSQL password of the deployment (empty: libpq's password file).
inline QString ledgerPassword() { return settings::value(settings::Key::Password).value_or(QString()); }

// How long a command-line writer waits for another by default: a payroll of
// a million lines is written in a few minutes. A window, which cannot move
// while it waits, keeps the data layer's short wait unless the setting
// (NUBRA_WAIT_SECONDS / [banco] espera_gravacao) says otherwise.
constexpr int kWaitSeconds = 600;

inline QStringList ledgerParams(const QString& serverName, int defaultWaitSeconds = kWaitSeconds)
{
    QStringList params{QStringLiteral("SERVER NAME=") + serverName};
    params << QStringLiteral("WAIT SECONDS=") +
            settings::value(settings::Key::WaitSeconds).value_or(QString::number(defaultWaitSeconds)).trimmed();
    if (data::postgres::isPostgresUri(serverName)) {
        params << QStringLiteral("PASSWORD=") + ledgerPassword();
        // How long a commit whose answer was lost is looked up on the server.
        if (const auto s = settings::value(settings::Key::CommitLookupSeconds)) params << QStringLiteral("COMMIT LOOKUP SECONDS=") + *s;
    }
    return params;
}

// On a PostgreSQL ledger whose deployment names the role (NUBRA_ROLE_NAME /
// [banco] papel), every connection the verb opens activates it with its
// password, as the plug-in's connections do: a login's rights on a shared
// ledger come only with the role. Nothing on the embedded ledger.
void activateLedgerRole(data::Database& db);

} // namespace nubra::host
