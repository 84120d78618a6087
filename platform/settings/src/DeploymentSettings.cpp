#include "platform/settings/DeploymentSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace nubra::settings {

namespace {

struct Source {
    const char* env;
    const char* fileKey;
};

Source sourceOf(Key key)
{
    switch (key) {
    case Key::ServerName: return {"NUBRA_SERVER_NAME", "banco/servidor"};
    case Key::UserName: return {"NUBRA_USER_NAME", "banco/usuario"};
    case Key::Password: return {"NUBRA_PASSWORD", "banco/senha"};
    case Key::RoleName: return {"NUBRA_ROLE_NAME", "banco/papel"};
    case Key::RolePassword: return {"NUBRA_ROLE_PASSWORD", "banco/senha_papel"};
    case Key::DecimalSeparator: return {"NUBRA_DECIMAL_SEPARATOR", "formato/separador_decimal"};
    case Key::ThousandSeparator: return {"NUBRA_THOUSAND_SEPARATOR", "formato/separador_milhar"};
    case Key::CommitLookupSeconds: return {"NUBRA_COMMIT_LOOKUP_SECONDS", "banco/espera_confirmacao"};
    }
    return {"", ""};
}

} // namespace

QString settingsFilePath()
{
    const QString env = qEnvironmentVariable("NUBRA_SETTINGS_FILE");
    if (!env.isEmpty()) return env;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("nubra/nubra.ini"));
}

std::optional<QString> value(Key key)
{
    const Source s = sourceOf(key);
    if (qEnvironmentVariableIsSet(s.env)) return qEnvironmentVariable(s.env);
    QSettings file(settingsFilePath(), QSettings::IniFormat);
    const QVariant v = file.value(QLatin1String(s.fileKey));
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

} // namespace nubra::settings
