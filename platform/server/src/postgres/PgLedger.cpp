#include "PgLedger.h"

#include "PgAccess.h"
#include "PgRoutines.h"
#include "PgSchema.h"
#include "PgTransaction.h"

#include "DemoData.h"
#include "platform/server/LedgerSchema.h"
#include "platform/data/LedgerName.h"
#include "platform/data/postgres/PgDriver.h"
#include "postgres/PgHandle.h"

#include <QThread>

namespace nubra::server {

namespace {

// The installer speaks through the driver's RAII layer over libpq.
using PgConnection = data::postgres::PgHandle;
using data::postgres::PgError;

const QString kRole = QStringLiteral("NUBRA_USER");

class PgDemoWriter final : public DemoWriter {
public:
    explicit PgDemoWriter(const PgConnection& db) : db_(db) { }
    void insert(const char* sql, std::initializer_list<QVariant> args) override
    {
        // Here the permitted companies are the server's answer for each
        // login, not rows of their own.
        if (QByteArray(sql).contains("NUBRA.EMPRESAS_PERMITIDAS")) return;
        db_.run(pg::insertStatement(QString::fromUtf8(sql)), QVariantList(args));
    }

private:
    const PgConnection& db_;
};

// The role is the cluster's, shared by every ledger in it: another ledger
// may be creating it, changing its password or granting it right now. Those
// races surface as errors of one statement; the step is retried from its
// savepoint, and then sees what the other transaction committed.
bool clusterRace(const QString& sqlState)
{
    static const QStringList states = {QStringLiteral("23505"), QStringLiteral("42710"), QStringLiteral("XX000"), QStringLiteral("40001"),
                                       QStringLiteral("40P01")};
    return states.contains(sqlState);
}

// A connection for the installer and the checks: failures to connect in
// the server's words, server notices (objects that exist already) dropped.
PgConnection connectLedger(const QString& uri, const QString& password)
{
    try {
        return PgConnection::connect(uri, password, PgConnection::Notices::Drop);
    } catch (const PgError& e) {
        throw LedgerError(QStringLiteral("não foi possível conectar ao banco PostgreSQL: %1").arg(e.serverText()));
    } catch (const data::DatabaseError& e) {
        throw LedgerError(e.message());
    }
}

void setUpRole(const PgConnection& db, const QString& password)
{
    QString verifier;
    if (!password.isEmpty()) {
        // The verifier is derived here, so the password itself never reaches
        // the server (nor its statement log).
        try {
            verifier = db.encryptPassword(password, kRole, "scram-sha-256");
        } catch (const PgError& e) {
            throw LedgerError(QStringLiteral("não foi possível preparar a senha do papel NUBRA_USER: %1").arg(e.serverText()));
        }
    }
    const QString role = db.identifier(kRole);
    const QString passwordClause = verifier.isEmpty() ? QString() : QStringLiteral(" PASSWORD ") + db.literal(verifier);
    for (int attempt = 1;; ++attempt) {
        try {
            // Left by an error, the step is rolled back to its savepoint
            // before the error is looked at.
            pg::PgTransaction step(db, "papel");
            const bool exists = db.scalar(QStringLiteral("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1"), {kRole}).isValid();
            if (!exists)
                db.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN%2").arg(role, passwordClause));
            else if (!verifier.isEmpty())
                db.exec(QStringLiteral("ALTER ROLE %1%2").arg(role, passwordClause));
            db.exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(role));
            step.commit();
            return;
        } catch (const PgError& e) {
            if (!clusterRace(e.sqlState()) || attempt == 20) throw;
            QThread::msleep(20UL * unsigned(attempt));
        }
    }
}

void grantRole(const PgConnection& db)
{
    const QString role = db.identifier(kRole);
    db.exec(QStringLiteral("GRANT USAGE ON SCHEMA nubra, nubra_fis TO %1").arg(role));
    db.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA nubra, nubra_fis TO %1").arg(role));
    // The server's own tables are read, not written, by the system.
    for (const char* table : {"NUBRA.CONSTRAINT", "NUBRA.MENSAGEM_ERRO", "NUBRA.PAPEL", "NUBRA.PARAMETRO_SERVIDOR"})
        db.exec(QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON %1 FROM %2").arg(pg::tableName(QString::fromLatin1(table)), role));
    // The role check's nonces are the check's own: a caller that could write
    // them could replay a proof read from a log.
    if (db.scalar(QStringLiteral("SELECT to_regclass('nubra.desafio_papel') IS NOT NULL")).toString() == QLatin1String("t"))
        db.exec(QStringLiteral("REVOKE ALL ON nubra.desafio_papel FROM %1").arg(role));
    db.exec(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA nubra_fis TO %1").arg(role));
    db.exec(QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA nubra, nubra_fis TO %1").arg(role));
    db.exec(QStringLiteral("GRANT SELECT ON public.dual TO PUBLIC"));
    if (db.scalar(QStringLiteral("SELECT to_regclass('nubra.acesso_empresa') IS NOT NULL")).toString() == QLatin1String("t"))
        db.exec(pg::accessGrantStatements());
}

// The causes of the constraints on the tables of versions (fromVersion, version].
void constraintCauses(const PgConnection& db, int version, int fromVersion)
{
    for (const ConstraintDef& c : constraints())
        if (versionOf(c.table) > fromVersion && versionOf(c.table) <= version)
            db.run(QStringLiteral("INSERT INTO nubra.\"constraint\" (nome, causa) VALUES ($1, $2)"), {c.name, c.cause});
}

void fixedRows(const PgConnection& db, int version)
{
    constraintCauses(db, version, 0);
    for (const ErrorText& e : errorTexts())
        db.run(QStringLiteral("INSERT INTO nubra.mensagem_erro (codigo, mensagem) VALUES ($1, $2)"),
               {QString::fromUtf8(e.code), QString::fromUtf8(e.text)});
    db.exec(QStringLiteral("INSERT INTO nubra.parametro_servidor (nome, valor) VALUES ('DESLOCAMENTO_RELOGIO', '0')"));
    db.run(QStringLiteral("INSERT INTO nubra.papel (nome) VALUES ($1)"), {kRole});
}

// The schema pgcrypto lives in (it may have been there before the ledger), quoted.
QString cryptoSchema(const PgConnection& db)
{
    return db.identifier(db.scalar(QStringLiteral("SELECT n.nspname FROM pg_catalog.pg_extension e JOIN pg_catalog.pg_namespace n "
                                                  "ON n.oid = e.extnamespace WHERE e.extname = 'pgcrypto'"))
                             .toString());
}

bool isSuperuser(const PgConnection& db)
{
    return db.scalar(QStringLiteral("SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user")).toString() ==
        QLatin1String("t");
}

bool hasLedgerSchemas(const PgConnection& db)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname IN ('nubra', 'nubra_fis') LIMIT 1")).isValid();
}

} // namespace

bool isPostgresLedger(const QString& serverName) { return data::postgres::isPostgresUri(serverName); }

namespace {

void createIn(const QString& uri, const CreateOptions& options)
{
    const PgConnection db = connectLedger(uri.trimmed(), options.password);
    // The role check reads the cluster's verifiers (pg_authid) as the
    // owner of its function, which only a superuser may do.
    if (!isSuperuser(db))
        throw LedgerError(QStringLiteral("o usuário do PostgreSQL que cria o banco do razão precisa ser superusuário "
                                         "(ele cria o papel NUBRA_USER e a verificação da sua senha)"));
    // Everything below is one transaction: nothing stays half-built.
    pg::PgTransaction transaction(db);
    db.exec(QStringLiteral("SET LOCAL client_min_messages = warning"));
    if (hasLedgerSchemas(db)) {
        if (!options.replace)
            throw LedgerError(
                QStringLiteral("o banco %1 já tem um razão (use --substituir para recriá-lo)").arg(data::displayLedgerName(uri)));
        db.exec(QStringLiteral("DROP SCHEMA IF EXISTS nubra, nubra_fis CASCADE"));
    }
    db.exec(QStringLiteral("CREATE SCHEMA nubra"));
    db.exec(QStringLiteral("CREATE SCHEMA nubra_fis"));
    db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA nubra"));
    const QString crypto = cryptoSchema(db);
    for (const QString& s : pg::schemaStatements(options.schemaVersion)) db.exec(s);
    for (const QString& s : pg::sequenceStatements(options.schemaVersion)) db.exec(s);
    fixedRows(db, options.schemaVersion);
    db.exec(pg::routineStatements(crypto, options.schemaVersion));
    if (options.demo) {
        PgDemoWriter writer(db);
        insertDemoData(writer);
    }
    setUpRole(db, options.rolePassword);
    grantRole(db);
    transaction.commit();
}

// Brings a ledger of an older version up to the current one in one
// transaction: what the newer versions add, from the creation's own pieces,
// and the grants over it. Another connection migrating the same ledger waits
// for the first and then finds it current.
void migrateIn(const PgConnection& db)
{
    try {
        pg::PgTransaction transaction(db);
        db.exec(QStringLiteral("SET LOCAL client_min_messages = warning"));
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('nubra.versao_esquema'))"));
        const int version = db.scalar(QStringLiteral("SELECT nubra.versao_esquema()")).toInt();
        if (version >= kPgSchemaVersion) {
            transaction.commit();
            return;
        }
        if (version < kOldestPgVersion) throw LedgerError(QStringLiteral("a versão de esquema %1 não pode ser atualizada").arg(version));
        // From version 4 the role check's functions read the cluster's
        // verifiers as their owner: only a superuser may create them so.
        if (version < 4 && !isSuperuser(db))
            throw LedgerError(QStringLiteral("a atualização do banco para a versão de esquema %1 precisa de um superusuário do "
                                             "PostgreSQL (ela refaz a verificação da senha do papel NUBRA_USER)")
                                  .arg(kPgSchemaVersion));
        for (const QString& s : pg::schemaStatements(kPgSchemaVersion, version)) db.exec(s);
        for (const QString& s : pg::sequenceStatements(kPgSchemaVersion, version)) db.exec(s);
        constraintCauses(db, kPgSchemaVersion, version);
        db.exec(pg::addedRoutineStatements(version, kPgSchemaVersion, cryptoSchema(db)));
        grantRole(db);
        transaction.commit();
    } catch (const PgError& e) {
        // The transaction has been rolled back on the way here.
        throw LedgerError(QStringLiteral("a atualização do banco falhou: %1").arg(e.serverText()));
    }
}

} // namespace

void migratePgLedger(const data::postgres::PgHandle& db) { migrateIn(db); }

void createPgLedger(const QString& uri, const CreateOptions& options)
{
    // An older version only for tests of its migration.
    CreateOptions resolved = options;
    if (resolved.schemaVersion == 0) resolved.schemaVersion = kPgSchemaVersion;
    if (resolved.schemaVersion < kOldestPgVersion || resolved.schemaVersion > kPgSchemaVersion)
        throw LedgerError(QStringLiteral("o banco PostgreSQL só pode ser criado na versão de esquema %1").arg(kPgSchemaVersion));
    try {
        createIn(uri, resolved);
    } catch (const PgError& e) {
        // PostgreSQL's own words: the installer's failures are no statement
        // of the system's.
        throw LedgerError(e.serverText());
    }
}

LedgerCheck inspectPgLedger(const QString& uri, const QString& password)
{
    LedgerCheck check;
    PgConnection db;
    try {
        db = connectLedger(uri.trimmed(), password);
    } catch (const LedgerError&) {
        check.state = LedgerState::Unreadable;
        return check;
    }
    try {
        if (!db.scalar(QStringLiteral("SELECT to_regprocedure('nubra.versao_esquema()')")).isValid()) {
            check.state = LedgerState::NotLedger;
            return check;
        }
        check.version = db.scalar(QStringLiteral("SELECT nubra.versao_esquema()")).toInt();
    } catch (const PgError& e) {
        throw LedgerError(e.serverText());
    }
    check.state = check.version == kPgSchemaVersion ? LedgerState::Ok : LedgerState::OtherVersion;
    return check;
}

void requirePgLedger(const QString& uri, const QString& password)
{
    // A connection failure says why in libpq's words.
    connectLedger(uri.trimmed(), password);
    const LedgerCheck c = inspectPgLedger(uri, password);
    switch (c.state) {
    case LedgerState::Ok: return;
    case LedgerState::Missing:
    case LedgerState::Unreadable: throw LedgerError(QStringLiteral("o banco %1 não pode ser lido").arg(data::displayLedgerName(uri)));
    case LedgerState::NotLedger:
        throw LedgerError(QStringLiteral("o banco %1 não é um banco do razão Nubra").arg(data::displayLedgerName(uri)));
    case LedgerState::OtherVersion:
        if (c.version >= kOldestPgVersion && c.version < kPgSchemaVersion) {
            migrateIn(connectLedger(uri.trimmed(), password));
            return;
        }
        throw LedgerError(QStringLiteral("o banco %1 tem a versão de esquema %2; esta versão do programa usa a %3")
                              // One pass: a "%2" in the address is no placeholder.
                              .arg(data::displayLedgerName(uri), QString::number(c.version), QString::number(kPgSchemaVersion)));
    }
}

} // namespace nubra::server
