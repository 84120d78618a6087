// The grants of login roles to companies, on the ledger's own tables, by an
// administrator's connection. Every change is one transaction.

#include "platform/server/LedgerUsers.h"

#include "PgLedger.h"
#include "PgTransaction.h"

#include "platform/data/Errors.h"
#include "postgres/PgHandle.h"

namespace nubra::server {

namespace {

using data::postgres::PgError;
using data::postgres::PgHandle;

PgHandle adminConnection(const QString& uri, const QString& password)
{
    if (!isPostgresLedger(uri))
        throw LedgerError(QStringLiteral("o banco embutido tem um único usuário, o da máquina: não há acesso a empresas a conceder; "
                                         "isso vale para um banco no PostgreSQL (--banco postgresql://…)"));
    PgHandle db;
    try {
        db = PgHandle::connect(uri.trimmed(), password, PgHandle::Notices::Drop);
        // Asked of the catalogue, before anything of the ledger: a member
        // without the role may not even read the ledger's version.
        if (db.scalar(QStringLiteral("SELECT r.rolsuper OR r.oid = n.nspowner FROM pg_catalog.pg_roles r, pg_catalog.pg_namespace n "
                                     "WHERE r.rolname = session_user AND n.nspname = 'nubra'"))
                .toString() != QLatin1String("t"))
            throw LedgerError(QStringLiteral("somente um administrador do banco do razão (o dono do banco ou um superusuário do "
                                             "PostgreSQL) concede, revoga ou lista o acesso a empresas"));
    } catch (const PgError& e) {
        throw LedgerError(QStringLiteral("não foi possível conectar ao banco PostgreSQL: %1").arg(e.serverText()));
    }
    requirePgLedger(uri, password);
    return db;
}

void requireLogin(const PgHandle& db, const QString& login)
{
    if (db.scalar(QStringLiteral("SELECT rolcanlogin FROM pg_catalog.pg_roles WHERE rolname = $1"), {login}).toString() !=
        QLatin1String("t"))
        throw LedgerError(QStringLiteral("o usuário %1 não existe no servidor ou não pode entrar (crie-o com CREATE ROLE %1 LOGIN "
                                         "PASSWORD '…')")
                              .arg(login));
}

// The membership without inheritance: from PostgreSQL 16 on a property of
// the grant itself; before it, of the login (its other memberships too).
void makeMember(const PgHandle& db, const QString& login)
{
    const QString role = db.identifier(QStringLiteral("NUBRA_USER"));
    const QString who = db.identifier(login);
    // The ledger's schema of routines: the role's check and the ledger's
    // version are read before the role is active (no table comes with it).
    db.exec(QStringLiteral("GRANT USAGE ON SCHEMA nubra TO %1").arg(who));
    if (db.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int >= 160000")).toString() == QLatin1String("t")) {
        db.exec(QStringLiteral("GRANT %1 TO %2 WITH INHERIT FALSE").arg(role, who));
    } else {
        db.exec(QStringLiteral("GRANT %1 TO %2").arg(role, who));
        db.exec(QStringLiteral("ALTER ROLE %1 NOINHERIT").arg(who));
    }
}

template <typename F> void inTransaction(const PgHandle& db, F&& work)
{
    try {
        pg::PgTransaction transaction(db);
        work();
        transaction.commit();
    } catch (const PgError& e) {
        throw LedgerError(e.serverText());
    }
}

QString companyArray(const QList<qint64>& companies)
{
    QStringList texts;
    for (qint64 c : companies) texts << QString::number(c);
    return u'{' + texts.join(u',') + u'}';
}

} // namespace

void grantCompanies(const QString& uri, const QString& password, const QString& login, const QList<qint64>& companies)
{
    const PgHandle db = adminConnection(uri, password);
    inTransaction(db, [&] {
        requireLogin(db, login);
        const QVariant missing =
            db.scalar(QStringLiteral("SELECT string_agg(c::text, ', ' ORDER BY c) FROM unnest($1::bigint[]) c "
                                     "WHERE NOT EXISTS (SELECT 1 FROM nubra_fis.empresa e WHERE e.codigo_empresa = c)"),
                      {companyArray(companies)});
        if (missing.isValid() && !missing.toString().isEmpty())
            throw LedgerError(QStringLiteral("empresa inexistente no banco: %1").arg(missing.toString()));
        db.run(QStringLiteral("INSERT INTO nubra.acesso_empresa (usuario, codigo_empresa) SELECT $1, unnest($2::bigint[]) "
                              "ON CONFLICT DO NOTHING"),
               {login, companyArray(companies)});
        makeMember(db, login);
    });
}

void revokeCompanies(const QString& uri, const QString& password, const QString& login, const QList<qint64>& companies)
{
    const PgHandle db = adminConnection(uri, password);
    inTransaction(db, [&] {
        if (companies.isEmpty())
            db.run(QStringLiteral("DELETE FROM nubra.acesso_empresa WHERE usuario = $1"), {login});
        else
            db.run(QStringLiteral("DELETE FROM nubra.acesso_empresa WHERE usuario = $1 AND codigo_empresa = ANY ($2::bigint[])"),
                   {login, companyArray(companies)});
        const bool left = db.scalar(QStringLiteral("SELECT 1 FROM nubra.acesso_empresa WHERE usuario = $1 LIMIT 1"), {login}).isValid();
        const bool member =
            db.scalar(QStringLiteral("SELECT 1 FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles r ON r.oid = m.roleid "
                                     "JOIN pg_catalog.pg_roles u ON u.oid = m.member WHERE r.rolname = 'NUBRA_USER' "
                                     "AND u.rolname = $1"),
                      {login})
                .isValid();
        if (!left && member) {
            db.exec(QStringLiteral("REVOKE %1 FROM %2").arg(db.identifier(QStringLiteral("NUBRA_USER")), db.identifier(login)));
            db.exec(QStringLiteral("REVOKE USAGE ON SCHEMA nubra FROM %1").arg(db.identifier(login)));
        }
    });
}

std::vector<LoginAccess> listAccess(const QString& uri, const QString& password)
{
    const PgHandle db = adminConnection(uri, password);
    std::vector<LoginAccess> out;
    try {
        // Inheritance: the grant's own from PostgreSQL 16 on, the login's before.
        const bool grantInherit =
            db.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int >= 160000")).toString() == QLatin1String("t");
        const QString inherit = grantInherit ? QStringLiteral("m.inherit_option") : QStringLiteral("u.rolinherit");
        const auto r =
            db.run(QStringLiteral("WITH membros AS (SELECT u.rolname AS usuario, %1 AS herda FROM pg_catalog.pg_auth_members m "
                                  "JOIN pg_catalog.pg_roles r ON r.oid = m.roleid JOIN pg_catalog.pg_roles u ON u.oid = m.member "
                                  "WHERE r.rolname = 'NUBRA_USER'), "
                                  "usuarios AS (SELECT usuario FROM membros UNION SELECT usuario FROM nubra.acesso_empresa) "
                                  "SELECT s.usuario, coalesce((SELECT string_agg(a.codigo_empresa::text, ',' ORDER BY a.codigo_empresa) "
                                  "FROM nubra.acesso_empresa a WHERE a.usuario = s.usuario), ''), "
                                  "EXISTS (SELECT 1 FROM membros m WHERE m.usuario = s.usuario), "
                                  "coalesce((SELECT bool_or(herda) FROM membros m WHERE m.usuario = s.usuario), false), "
                                  "coalesce((SELECT r.rolsuper OR r.oid = n.nspowner FROM pg_catalog.pg_roles r, pg_catalog.pg_namespace n "
                                  "WHERE r.rolname = s.usuario AND n.nspname = 'nubra'), false) "
                                  "FROM usuarios s ORDER BY s.usuario")
                       .arg(inherit));
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            LoginAccess a;
            a.login = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
            for (const QString& c : QString::fromUtf8(PQgetvalue(r.get(), i, 1)).split(u',', Qt::SkipEmptyParts))
                a.companies << c.toLongLong();
            a.member = QByteArray(PQgetvalue(r.get(), i, 2)) == "t";
            a.inherits = QByteArray(PQgetvalue(r.get(), i, 3)) == "t";
            a.administrator = QByteArray(PQgetvalue(r.get(), i, 4)) == "t";
            out.push_back(std::move(a));
        }
    } catch (const PgError& e) {
        throw LedgerError(e.serverText());
    }
    return out;
}

} // namespace nubra::server
