/*
 * Draws a sequence value by building a SELECT around the sequence's name, after checking that the
 * name has the form schema.sequence. A rejected name and a failed query both end in the same
 * handler, which gives them one message.
 */
#include "Sequencia.h"

#include "RubiLayout.h"

#include "platform/data/Errors.h"
#include "platform/data/Query.h"


namespace nubra::rubi {

namespace {

bool isQualifiedIdentifier(const QString& name)
{
    const QStringList parts = name.split(u'.');
    // Empty parts are kept by the split, so "A..B" has three parts and fails here, while ".B"
    // fails on its empty first part.
    if (parts.size() != 2) return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || !(part[0].isLetter() && part[0].unicode() < 128)) return false;
        for (QChar c : part)
            if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'))) return false;
    }
    return true;
}

} // namespace

double proximoSequencial(const QString& alias, const QString& nome)
{
    const QString name = trimRubi(nome);
    // The empty error thrown for a bad name never leaves this block; the handler replaces its
    // text.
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

} // namespace nubra::rubi
