#pragma once
// Deployment settings: connection and role credentials and format overrides.
// They come from environment variables (first) and from the settings file
// nubra/nubra.ini under the user's configuration folder; none has a built-in
// value. Secrets read here are never logged or shown.

#include <QString>
#include <optional>

namespace nubra::settings {

enum class Key {
    ServerName,        // NUBRA_SERVER_NAME    [banco] servidor
    UserName,          // NUBRA_USER_NAME      [banco] usuario
    Password,          // NUBRA_PASSWORD       [banco] senha
    RoleName,          // NUBRA_ROLE_NAME      [banco] papel
    RolePassword,      // NUBRA_ROLE_PASSWORD  [banco] senha_papel
    DecimalSeparator,  // NUBRA_DECIMAL_SEPARATOR   [formato] separador_decimal
    ThousandSeparator, // NUBRA_THOUSAND_SEPARATOR  [formato] separador_milhar
    CommitLookupSeconds, // NUBRA_COMMIT_LOOKUP_SECONDS [banco] espera_confirmacao
};

// The value of a setting, or nothing when neither source sets it.
std::optional<QString> value(Key key);
// The settings file in use (it need not exist).
QString settingsFilePath();

} // namespace nubra::settings
