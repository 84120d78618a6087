#include "common/SqlIdentifiers.h"

#include <QStringList>

namespace nubra::common {

namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

} // namespace

bool isPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || !isAsciiLetter(name.front())) return false;
    for (QChar c : name) {
        const bool ok = isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'#';
        if (!ok) return false;
    }
    return true;
}

bool isQualifiedIdentifier(const QString& name)
{
    const QStringList parts = name.split(u'.');
    return parts.size() == 2 && isPlainIdentifier(parts[0]) && isPlainIdentifier(parts[1]);
}

std::optional<QString> quotedIdentifier(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    for (QChar c : text)
        if (c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
    return u'"' + text + u'"';
}

} // namespace nubra::common
