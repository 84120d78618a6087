#pragma once
// The ledger's schema for PostgreSQL, generated from the same catalogue the
// embedded ledger is built from (LedgerSchema): tables, named constraints,
// indexes and sequences.

#include <QString>
#include <QStringList>

namespace nubra::server::pg {

// "NUBRA_FIS.EMPRESA" -> nubra_fis."empresa"; "NUBRA.CONSTRAINT" -> nubra."constraint".
QString tableName(const QString& catalogueTable);

// The domains that carry the catalogue's checks (each on one column, named
// as in the catalogue), then CREATE TABLE statements with keys and unique
// constraints (named likewise, quoted upper case), then the foreign keys,
// then the other indexes; DUAL in the public schema. Of a schema version;
// with fromVersion, only what that version lacks (a migration's DDL).
QStringList schemaStatements(int version, int fromVersion = 0);
// CREATE SEQUENCE statements with the catalogue's names and starting values,
// the same way.
QStringList sequenceStatements(int version, int fromVersion = 0);

// Catalogue tables the PostgreSQL ledger does not create (native sequences
// replace NUBRA.SEQUENCIA), and columns it leaves out (the role's password
// lives in the cluster, as the role's own verifier).
bool tableLeftOut(const QString& catalogueTable);

// An INSERT of the embedded ledger's SQL ("NUBRA_FIS.X", ?1) in PostgreSQL's ($1).
QString insertStatement(const QString& embeddedSql);

} // namespace nubra::server::pg
