#include "ServerText.h"

#include "platform/data/ErrorTexts.h"
#include "platform/data/Query.h"

#include <exception>

namespace nubra::host {

QString serverText(const QString& alias, const QString& raw)
{
    try {
        data::Query q(alias);
        q.setSql(QStringLiteral("select nubra.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.paramByName(QStringLiteral("1")).setAsString(raw);
        q.open();
        return data::userErrorText(raw, q.fieldByName(QStringLiteral("mensagem")).asString());
    } catch (const std::exception&) {
        // No server to ask (the connection failed or was lost): the same
        // catalogue, on this side.
        return data::translateLocally(raw);
    }
}

} // namespace nubra::host
