#pragma once
// A database's connection parameters are "KEY=value" lines; this reads one
// the same way for every driver and for the backend choice.

#include <QString>
#include <QStringList>

#include <optional>

namespace nubra::data {

// The value of the last line naming key (case-insensitive, blanks around the
// key ignored), as written after the "=", or nothing when no line names it.
inline std::optional<QString> connectionParam(const QStringList& params, QLatin1String key)
{
    std::optional<QString> value;
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) value = line.mid(eq + 1);
    }
    return value;
}

} // namespace nubra::data
