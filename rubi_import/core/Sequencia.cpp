#include "Sequencia.h"

#include "RubiLayout.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"

#include <QRegularExpression>

namespace nubra::rubi {

double proximoSequencial(const QString& alias, const QString& nome)
{
    const QString name = trimRubi(nome);
    // The name goes into the statement's text: only a qualified identifier may.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*\\.[A-Za-z][A-Za-z0-9_$#]*$"));
    try {
        if (!identifier.match(name).hasMatch()) throw data::DataAccessError(QString());
        data::Query q(alias);
        q.setSql(QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.open();
        return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const std::exception&) {
        throw data::DataAccessError(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

} // namespace nubra::rubi
