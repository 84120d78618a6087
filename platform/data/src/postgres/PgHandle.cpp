// The RAII layer over libpq: connecting (no password in a URI), checked
// execution with the error mapping, quoting, and the ledger's version check
// at connect.

#include "ConnectionParams.h"
#include "PgHandle.h"

#include "platform/data/Database.h"
#include "platform/data/LedgerName.h"
#include "platform/data/postgres/PgDriver.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <cstdio>

namespace nubra::data::postgres {

namespace {

struct ConninfoDeleter {
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};

struct FreeDeleter {
    void operator()(void* p) const { PQfreemem(p); }
};
using LibpqText = std::unique_ptr<char, FreeDeleter>;

std::atomic<int> expectedVersion{0};

// The server's warnings, which libpq would print to standard error in its
// own words, in the user's: the two a statement typed in `nubra sql` can
// draw are named, any other keeps its SQLSTATE. Notices below a warning
// (an object that exists already, say) are no news for anyone.
void warnInPortuguese(void*, const PGresult* r)
{
    const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (!severity || qstrcmp(severity, "WARNING") != 0) return;
    const QByteArray state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    // The server ending the session (an immediate shutdown warns first):
    // the lost connection is the error the statement then fails with.
    if (state.startsWith("57P")) return;
    QByteArray text;
    if (state == "25P01")
        text = "não há transação em andamento; o comando não teve efeito.";
    else if (state == "25001")
        text = "já há uma transação em andamento; o comando não teve efeito.";
    else
        text = "o servidor emitiu um aviso (SQLSTATE " + state + ").";
    std::fputs(("nubra: aviso do servidor: " + text + "\n").constData(), stderr);
}

} // namespace

PgHandle& PgHandle::operator=(PgHandle&& other) noexcept
{
    if (this != &other) {
        reset();
        conn_ = other.conn_;
        other.conn_ = nullptr;
    }
    return *this;
}

void PgHandle::reset() noexcept
{
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
}

PgHandle PgHandle::connect(const QString& uri, const QString& password, Notices notices)
{
    refusePasswordInUri(uri);
    const QByteArray dbname = uri.trimmed().toUtf8(), secret = password.toUtf8();
    std::vector<const char*> keys{"dbname", "client_encoding", "application_name"};
    std::vector<const char*> values{dbname.constData(), "UTF8", "nubra"};
    if (!secret.isEmpty()) {
        keys.push_back("password");
        values.push_back(secret.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PgHandle h(PQconnectdbParams(keys.data(), values.data(), 1));
    if (PQstatus(h) != CONNECTION_OK) throw connectError(h.get(), displayUri(uri));
    if (notices == Notices::Drop)
        PQsetNoticeProcessor(
            h, [](void*, const char*) {}, nullptr);
    else
        PQsetNoticeReceiver(h, warnInPortuguese, nullptr);
    return h;
}

Result PgHandle::check(PGresult* raw) const
{
    Result r(raw);
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return r;
    throw pgError(conn_, r.get());
}

Result PgHandle::exec(const char* sql) const { return check(PQexec(conn_, sql)); }

Result PgHandle::execParams(const char* sql, const std::vector<const char*>& values) const
{
    return check(PQexecParams(conn_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

Result PgHandle::run(const QString& sql, const QVariantList& args) const
{
    std::vector<QByteArray> texts;
    texts.reserve(size_t(args.size())); // no reallocation: values point into it
    std::vector<const char*> values;
    for (const QVariant& v : args) {
        if (!v.isValid() || v.isNull()) {
            values.push_back(nullptr);
            continue;
        }
        texts.push_back(v.toString().toUtf8());
        values.push_back(texts.back().constData());
    }
    return execParams(sql.toUtf8().constData(), values);
}

QVariant PgHandle::scalar(const QString& sql, const QVariantList& args) const
{
    Result r = run(sql, args);
    if (PQntuples(r.get()) == 0 || PQnfields(r.get()) == 0 || PQgetisnull(r.get(), 0, 0)) return QVariant();
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

QString PgHandle::literal(const QString& text) const
{
    const QByteArray u = text.toUtf8();
    LibpqText quoted(PQescapeLiteral(conn_, u.constData(), size_t(u.size())));
    if (!quoted) throw pgError(conn_, nullptr);
    return QString::fromUtf8(quoted.get());
}

QString PgHandle::identifier(const QString& name) const
{
    const QByteArray u = name.toUtf8();
    LibpqText quoted(PQescapeIdentifier(conn_, u.constData(), size_t(u.size())));
    if (!quoted) throw pgError(conn_, nullptr);
    return QString::fromUtf8(quoted.get());
}

QString PgHandle::encryptPassword(const QString& password, const QString& role, const char* algorithm) const
{
    const QByteArray secret = password.toUtf8(), user = role.toUtf8();
    LibpqText v(PQencryptPasswordConn(conn_, secret.constData(), user.constData(), algorithm));
    if (!v) throw pgError(conn_, nullptr);
    return QString::fromUtf8(v.get());
}

// ---------------------------------------------------------------------------

void setExpectedLedgerVersion(int version) { expectedVersion.store(version); }

int expectedLedgerVersion() { return expectedVersion.load(); }

LedgerProbe probeLedger(const PgHandle& conn)
{
    LedgerProbe p;
    Result r = conn.exec("SELECT to_regprocedure('nubra.sysdate()') IS NOT NULL, to_regprocedure('nubra.versao_esquema()') IS NOT NULL");
    p.hasSysdate = QByteArray(PQgetvalue(r.get(), 0, 0)) == "t";
    p.hasVersion = QByteArray(PQgetvalue(r.get(), 0, 1)) == "t";
    const int expected = expectedLedgerVersion();
    // A database without the function is no ledger (the dialect still runs
    // on it); a ledger of another version is refused as a ledger file is.
    if (expected != 0 && p.hasVersion) {
        const QVariant v = conn.scalar(QStringLiteral("SELECT nubra.versao_esquema()"));
        const int version = v.isValid() ? v.toInt() : -1;
        if (version != expected)
            throw DatabaseError(
                QStringLiteral("ORA-00201: ledger schema version %1 is not the expected version %2").arg(version).arg(expected), 201);
    }
    return p;
}

// ---------------------------------------------------------------------------

namespace {

// libpq's keyword/value form ("host=… dbname=…"): its first word is one of
// libpq's own keywords followed by "=". A file could have such a name, but
// no ledger file of ours does.
bool isKeywordString(const QString& s)
{
    static const QRegularExpression first(QStringLiteral("^([a-z_]+)\\s*="));
    const QRegularExpressionMatch m = first.match(s);
    if (!m.hasMatch()) return false;
    static const QSet<QString> keywords = [] {
        QSet<QString> k;
        std::unique_ptr<PQconninfoOption, ConninfoDeleter> defaults(PQconndefaults());
        for (const PQconninfoOption* o = defaults.get(); o && o->keyword; ++o) k.insert(QString::fromLatin1(o->keyword));
        return k;
    }();
    return keywords.contains(m.captured(1));
}

} // namespace

bool isPostgresUri(const QString& serverName)
{
    const QString s = serverName.trimmed();
    return s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) || isKeywordString(s);
}

bool isPostgresDatabase(const Database& db)
{
    const std::optional<QString> server = connectionParam(db.params(), QLatin1String("SERVER NAME"));
    return server && isPostgresUri(*server);
}

QString displayUri(const QString& uri)
{
    // The keyword form: its password keywords' values left out.
    if (isKeywordString(uri.trimmed())) return displayLedgerName(uri.trimmed());
    QUrl url(uri.trimmed());
    if (!url.isValid()) return QStringLiteral("postgresql://…");
    url.setPassword(QString());
    QUrlQuery q(url);
    if (q.hasQueryItem(QStringLiteral("password"))) {
        q.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(q);
    }
    // What QUrl does not know as a password (an encoded parameter name, say).
    return displayLedgerName(url.toString());
}

void refusePasswordInUri(const QString& uri)
{
    char* err = nullptr;
    std::unique_ptr<PQconninfoOption, ConninfoDeleter> opts(PQconninfoParse(uri.trimmed().toUtf8().constData(), &err));
    LibpqText why(err); // libpq's reason may quote the URI, which is not shown
    if (!opts) throw DatabaseError(QStringLiteral("ORA-12162: TNS:net service name is incorrectly specified (URI inválida)"), 12162);
    for (const PQconninfoOption* o = opts.get(); o->keyword; ++o)
        if (QByteArray(o->keyword) == "password" && o->val && *o->val)
            throw DatabaseError(QStringLiteral("A URI do banco não pode conter a senha. Informe-a na configuração NUBRA_PASSWORD "
                                               "([banco] senha) ou no arquivo de senhas do PostgreSQL (~/.pgpass ou PGPASSFILE)."));
}

} // namespace nubra::data::postgres
