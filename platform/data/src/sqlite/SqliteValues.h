#pragma once
// Reading arguments and setting results of the SQL functions that the driver
// and the server register, with the empty text standing for null.

#include <QString>
#include <sqlite3.h>

namespace nubra::data::sqlite {

inline QString textOf(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

inline void resultText(sqlite3_context* c, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(c);
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

inline void resultError(sqlite3_context* c, const QString& msg)
{
    const QByteArray u = msg.toUtf8();
    sqlite3_result_error(c, u.constData(), int(u.size()));
}

} // namespace nubra::data::sqlite
