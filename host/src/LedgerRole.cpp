#include "LedgerTarget.h"

#include "common/SqlIdentifiers.h"
#include "platform/base/Error.h"
#include "platform/data/Query.h"

namespace nubra::host {

void activateLedgerRole(data::Database& db)
{
    if (!data::postgres::isPostgresUri(db.paramValue(QStringLiteral("SERVER NAME")))) return;
    const QString role = settings::value(settings::Key::RoleName).value_or(QString()).trimmed();
    if (role.isEmpty()) return;
    db.setAfterConnect([role](data::Database& d) {
        // Quoted identifiers, as the plug-in writes them: no setting can
        // change the statement.
        const std::optional<QString> quotedRole = common::quotedIdentifier(common::isPlainIdentifier(role) ? role.toUpper() : role);
        const std::optional<QString> quotedPassword =
            common::quotedIdentifier(settings::value(settings::Key::RolePassword).value_or(QString()));
        if (!quotedRole || !quotedPassword)
            throw nubra::Error(QStringLiteral("O papel do banco (NUBRA_ROLE_NAME / [banco] papel) ou a sua senha (NUBRA_ROLE_PASSWORD / "
                                              "[banco] senha_papel) está ausente ou contém aspas duplas ou caracteres de controle."));
        data::Query q(d.alias(), &d.session());
        q.setSql(QStringLiteral("SET ROLE ") + *quotedRole + QStringLiteral(" IDENTIFIED BY ") + *quotedPassword);
        q.execSQL();
    });
}

} // namespace nubra::host
