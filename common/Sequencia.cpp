#include "Sequencia.h"

#include "SqlIdentifiers.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"

namespace nubra::common {

namespace {

// Blanks and control characters off both ends, as the helper's callers trim.
QString trimmedName(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20) ++b;
    while (e > b && text[e - 1].unicode() <= 0x20) --e;
    return text.mid(b, e - b);
}

} // namespace

double proximoSequencial(const QString& alias, const QString& nome)
{
    const QString name = trimmedName(nome);
    try {
        // The name goes into the statement's text: only a qualified identifier may.
        if (!isQualifiedIdentifier(name)) throw data::DataAccessError(QString());
        data::Query q(alias);
        q.setSql(QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.open();
        return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (const std::exception&) {
        throw data::DataAccessError(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

} // namespace nubra::common
