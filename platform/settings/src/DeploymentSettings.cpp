#include "platform/settings/DeploymentSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <sys/stat.h>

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
    case Key::WaitSeconds: return {"NUBRA_WAIT_SECONDS", "banco/espera_gravacao"};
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
    const QString path = settingsFilePath();
    QSettings file(path, QSettings::IniFormat);
    const QVariant v = file.value(QLatin1String(s.fileKey));
    if (!v.isValid()) return std::nullopt;
    if (key == Key::Password || key == Key::RolePassword) {
        struct stat st { };
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            throw SettingsError(QStringLiteral("o arquivo de configuração %1 guarda uma senha (%2) e outros usuários do computador "
                                               "podem lê-lo ou alterá-lo (permissões %3); a senha não é usada. Deixe-o só para o seu "
                                               "usuário (chmod 600 %1) e tente novamente.")
                                    .arg(path, u'[' + QString::fromLatin1(s.fileKey).replace(u'/', QStringLiteral("] ")),
                                         QString::number(st.st_mode & 0777, 8).rightJustified(4, u'0'))
                                    .toStdString());
    }
    return v.toString();
}

} // namespace nubra::settings
