// PostgreSQL's failures in the server's words: the messages the error window,
// the import and the server's translation routine already know.

#include "PgHandle.h"

#include <QUrl>
#include <QUrlQuery>

namespace nubra::data::postgres {

namespace {

QString field(const PGresult* r, int code)
{
    const char* v = r ? PQresultErrorField(r, code) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

int oraCode(const QString& msg) { return msg.startsWith(QLatin1String("ORA-")) ? msg.mid(4, 5).toInt() : 0; }

} // namespace

PgError pgError(PGconn* conn, const PGresult* r)
{
    const QString state = field(r, PG_DIAG_SQLSTATE);
    QString primary = field(r, PG_DIAG_MESSAGE_PRIMARY);
    if (primary.isEmpty()) primary = QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
    // The mapped text for the data layer, PostgreSQL's own for whoever needs it.
    auto ora = [&](int code, const QString& text) {
        return PgError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text), code, state, primary);
    };
    if (primary.startsWith(QLatin1String("ORA-"))) return PgError(primary, oraCode(primary), state, primary);
    // 57P01 to 57P04: the server ended the session (shut down, crashed, or
    // an administrator ended the backend): the connection is gone as well.
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")) ||
        (conn && PQstatus(conn) == CONNECTION_BAD))
        return ora(3114, QStringLiteral("not connected to ORACLE (%1)").arg(primary));
    const QString schema = field(r, PG_DIAG_SCHEMA_NAME).toUpper();
    const QString constraint = field(r, PG_DIAG_CONSTRAINT_NAME);
    const QString named = QStringLiteral("(%1.%2)").arg(schema, constraint);
    // lock_timeout ran out: another writer held what this one needed.
    if (state == QLatin1String("55P03") && primary.contains(QLatin1String("lock timeout")))
        return ora(DatabaseError::kLedgerBusyCode, QStringLiteral("timeout occurred while waiting to lock object (%1)").arg(primary));
    if (state == QLatin1String("23505")) return ora(1, QStringLiteral("unique constraint %1 violated").arg(named));
    if (state == QLatin1String("23503")) {
        // PostgreSQL reports the side that failed: the referencing row, or a
        // parent still referenced.
        if (field(r, PG_DIAG_MESSAGE_DETAIL).contains(QLatin1String("still referenced")))
            return ora(2292, QStringLiteral("integrity constraint %1 violated - child record found").arg(named));
        return ora(2291, QStringLiteral("integrity constraint %1 violated - parent key not found").arg(named));
    }
    if (state == QLatin1String("23514")) return ora(2290, QStringLiteral("check constraint %1 violated").arg(named));
    if (state == QLatin1String("23502"))
        return ora(1400,
                   QStringLiteral("cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
                       .arg(schema, field(r, PG_DIAG_TABLE_NAME).toUpper(), field(r, PG_DIAG_COLUMN_NAME).toUpper()));
    struct Mapping {
        const char* state;
        int code;
        const char* text;
    };
    static const Mapping map[] = {
        {"42P01", 942, "table or view does not exist"},
        {"42703", 904, "invalid identifier"},
        {"42883", 904, "invalid identifier"},
        {"42601", 900, "invalid SQL statement"},
        {"22P02", 1722, "invalid number"},
        {"22012", 1476, "divisor is equal to zero"},
        {"22007", 1858, "a non-numeric character was found where a numeric was expected"},
        {"22008", 1839, "date not valid for month specified"},
        {"22001", 12899, "value too large for column"},
        {"22003", 1426, "numeric overflow"},
        {"55P03", 54, "resource busy and acquire with NOWAIT specified or timeout expired"},
        {"40P01", 54, "resource busy and acquire with NOWAIT specified or timeout expired"},
        {"40001", 8177, "can't serialize access for this transaction"},
        {"25P02", 2091, "transaction rolled back"},
        {"25006", 16000, "database open for read-only access"},
        {"42501", 1031, "insufficient privileges"},
        {"42704", 1919, "role does not exist"},
        {"42804", 932, "inconsistent datatypes"},
        {"42725", 918, "column ambiguously defined"},
        {"42702", 918, "column ambiguously defined"},
        {"57014", 1013, "user requested cancel of current operation"},
        {"53100", 1653, "unable to extend table (no space left on device)"},
    };
    for (const Mapping& m : map)
        if (state == QLatin1String(m.state)) return ora(m.code, QStringLiteral("%1 (%2)").arg(QLatin1String(m.text), primary));
    return PgError(primary, 0, state, primary);
}

PgError connectError(const PGconn* conn, const QString& shownUri)
{
    const QString why = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("sem memória");
    // libpq gives no SQLSTATE for a failed connection: its reason is read.
    // A locale that translates libpq's texts ends in the general code.
    struct Cause {
        const char* marker;
        int code;
        const char* text;
    };
    static const Cause causes[] = {
        // First: with several hosts, the one that answered read-only says
        // more than the others that did not answer.
        {"session is read-only", 12528, "TNS:listener: all appropriate instances are blocking new connections"},
        {"server is in hot standby mode", 12528, "TNS:listener: all appropriate instances are blocking new connections"},
        {"could not translate host name", 12545, "TNS:unknown host specified"},
        {"Connection refused", 12541, "TNS:no listener"},
        {"No such file or directory", 12541, "TNS:no listener"},
        {"timeout expired", 12170, "TNS:Connect timeout occurred"},
        {"database \"", 12514, "TNS:listener does not currently know of service requested in connect descriptor"},
        {"role \"", 1017, "invalid username/password; logon denied"},
        {"password authentication failed", 1017, "invalid username/password; logon denied"},
        {"no password supplied", 1017, "invalid username/password; logon denied"},
        {"pg_hba.conf", 1017, "invalid username/password; logon denied"},
        {"invalid integer value", 12162, "TNS:net service name is incorrectly specified"},
        {"invalid port number", 12162, "TNS:net service name is incorrectly specified"},
        {"invalid sslmode value", 12162, "TNS:net service name is incorrectly specified"},
    };
    int code = 12154;
    const char* text = "TNS:could not resolve the connect identifier specified";
    for (const Cause& c : causes)
        if (why.contains(QLatin1String(c.marker))) {
            code = c.code;
            text = c.text;
            break;
        }
    // "database … does not exist" and "role … does not exist" only; a
    // refusal that names a database for another reason stays general.
    if ((code == 12514 || (code == 1017 && why.contains(QLatin1String("role \"")))) && !why.contains(QLatin1String("does not exist"))) {
        code = 12154;
        text = "TNS:could not resolve the connect identifier specified";
    }
    if (conn && code == 12154 && PQconnectionNeedsPassword(conn)) {
        code = 1017;
        text = "invalid username/password; logon denied";
    }
    return PgError(QStringLiteral("ORA-%1: %2 (%3: %4)").arg(code, 5, 10, QLatin1Char('0')).arg(QLatin1String(text), shownUri, why), code,
                   QString(), why);
}

QString pendingDetail(const PGresult* r)
{
    if (field(r, PG_DIAG_SQLSTATE) != QLatin1String("P0001")) return QString();
    const QString detail = field(r, PG_DIAG_MESSAGE_DETAIL);
    static const QString prefix = QStringLiteral("nubra.pendente=");
    return detail.startsWith(prefix) ? detail.mid(prefix.size()) : QString();
}

} // namespace nubra::data::postgres
