#pragma once
// Deployment settings: connection and role credentials and format overrides.
// They come from environment variables (first) and from the settings file
// nubra/nubra.ini under the user's configuration folder; none has a built-in
// value. Secrets read here are never logged or shown.

#include <QString>
#include <optional>
#include <stdexcept>

namespace nubra::settings {

enum class Key {
    ServerName,          // NUBRA_SERVER_NAME    [banco] servidor
    UserName,            // NUBRA_USER_NAME      [banco] usuario
    Password,            // NUBRA_PASSWORD       [banco] senha
    RoleName,            // NUBRA_ROLE_NAME      [banco] papel
    RolePassword,        // NUBRA_ROLE_PASSWORD  [banco] senha_papel
    DecimalSeparator,    // NUBRA_DECIMAL_SEPARATOR   [formato] separador_decimal
    ThousandSeparator,   // NUBRA_THOUSAND_SEPARATOR  [formato] separador_milhar
    CommitLookupSeconds, // NUBRA_COMMIT_LOOKUP_SECONDS [banco] espera_confirmacao
    WaitSeconds,         // NUBRA_WAIT_SECONDS          [banco] espera_gravacao
};

// A setting that may not be used, with why in the user's words (UTF-8).
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of a setting, or nothing when neither source sets it. A
// password (Password, RolePassword) read from a settings file that other
// users may read or write is refused with SettingsError, as libpq refuses
// such a password file: the secret is no longer one.
std::optional<QString> value(Key key);
// The settings file in use (it need not exist).
QString settingsFilePath();

} // namespace nubra::settings
