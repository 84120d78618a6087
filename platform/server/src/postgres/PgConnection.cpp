#include "PgConnection.h"

#include <vector>

namespace nubra::server::pg {

namespace {

struct ConninfoDeleter {
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};

struct FreeDeleter {
    void operator()(char* p) const { PQfreemem(p); }
};

QString serverMessage(const PGresult* r, PGconn* conn)
{
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
}

} // namespace

bool isPostgresUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

void refuseUriPassword(const QString& uri)
{
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, ConninfoDeleter> options(PQconninfoParse(uri.toUtf8().constData(), &error));
    if (!options) {
        // libpq's message may quote the URI, which is not shown.
        PQfreemem(error);
        throw LedgerError(QStringLiteral("o endereço do banco PostgreSQL não é válido"));
    }
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            throw LedgerError(QStringLiteral("o endereço do banco não pode conter senha: informe-a na configuração NUBRA_PASSWORD "
                                             "([banco] senha) ou no arquivo de senhas do PostgreSQL (~/.pgpass ou PGPASSFILE)"));
}

PgConnection::PgConnection(const QString& uri, const QString& password)
{
    refuseUriPassword(uri);
    const QByteArray dbname = uri.toUtf8();
    const QByteArray secret = password.toUtf8();
    std::vector<const char*> keys = {"dbname", "fallback_application_name", "client_encoding"};
    std::vector<const char*> values = {dbname.constData(), "nubra", "UTF8"};
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(secret.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString msg = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("sem memória");
        PQfinish(conn_);
        conn_ = nullptr;
        throw LedgerError(QStringLiteral("não foi possível conectar ao banco PostgreSQL: %1").arg(msg));
    }
    // The installer's notices (objects that already exist) are not the user's business.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn_); }

Result PgConnection::check(PGresult* raw)
{
    Result r(raw);
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return r;
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    throw PgStatementError(serverMessage(r.get(), conn_), QString::fromLatin1(state ? state : ""));
}

void PgConnection::exec(const QString& sql) { check(PQexec(conn_, sql.toUtf8().constData())); }

Result PgConnection::run(const QString& sql, const QVariantList& args)
{
    std::vector<QByteArray> texts;
    texts.reserve(size_t(args.size()));
    std::vector<const char*> values;
    for (const QVariant& v : args) {
        if (!v.isValid() || v.isNull()) {
            values.push_back(nullptr);
            continue;
        }
        texts.push_back(v.toString().toUtf8());
        values.push_back(texts.back().constData());
    }
    return check(PQexecParams(conn_, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

QVariant PgConnection::scalar(const QString& sql, const QVariantList& args)
{
    Result r = run(sql, args);
    if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0)) return QVariant();
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

QString PgConnection::literal(const QString& text) const
{
    const QByteArray u = text.toUtf8();
    std::unique_ptr<char, FreeDeleter> quoted(PQescapeLiteral(conn_, u.constData(), size_t(u.size())));
    if (!quoted) throw LedgerError(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    return QString::fromUtf8(quoted.get());
}

QString PgConnection::identifier(const QString& name) const
{
    const QByteArray u = name.toUtf8();
    std::unique_ptr<char, FreeDeleter> quoted(PQescapeIdentifier(conn_, u.constData(), size_t(u.size())));
    if (!quoted) throw LedgerError(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    return QString::fromUtf8(quoted.get());
}

} // namespace nubra::server::pg
