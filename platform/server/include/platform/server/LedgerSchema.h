#pragma once
// The ledger's schema: tables of the NUBRA and NUBRA_FIS schemas, sequences
// and the named constraints with their causes. Tables live in one SQLite file
// under names like "NUBRA_FIS.EMPRESA"; the dialect maps nubra_fis.empresa there.

#include "platform/data/ErrorTexts.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace nubra::server {

// Version 2 checks the rows of the journal tables with native constraints
// (see nativeTables()); version 3 adds the import batches
// (NUBRA_FIS.LOTE_IMPORTACAO). An older ledger is migrated in place when opened.
constexpr int kSchemaVersion = 3;
// A ledger on PostgreSQL carries a version of its own: version 4 there proves
// the role's password instead of sending it (the embedded ledger has no
// roles of a cluster, so nothing changes for it); version 5 holds each login
// to the companies an administrator granted it (one user, one machine: the
// embedded ledger has no such thing).
constexpr int kPgSchemaVersion = 5;
constexpr int kOldestMigratableVersion = 1;
constexpr int kApplicationId = 0x4E554252; // "NUBR"

struct ConstraintDef {
    enum Kind { Unique, ForeignKey, Check };
    QString name; // 12 characters, so that a message naming it carries it whole
    Kind kind;
    QString table; // "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL"
    QStringList columns;
    QString refTable; // foreign keys
    QStringList refColumns;
    QString check; // checks: a condition over NEW
    QString cause; // Portuguese cause, stored in NUBRA.CONSTRAINT
};

// CREATE TABLE / INDEX statements in SQLite's own SQL, for a schema version
// (older versions are built only to test their migration).
QStringList tableStatements(int version = kSchemaVersion);
// What version adds to the one before it (its tables and indexes).
QStringList addedStatements(int version);
const std::vector<ConstraintDef>& constraints();
// The schema version that brought a table (1 for the first tables).
int versionOf(const QString& table);
// The triggers that enforce the constraints with the server's messages. From
// version 2 on, rows inserted into the native tables are checked by native
// constraints instead (no insert trigger); updates and deletes keep theirs.
QStringList constraintTriggers(int version = kSchemaVersion);
// The tables written in bulk, whose inserts are checked natively.
const QStringList& nativeTables();
// Per connection (temporary schema): for each native table a shadow table
// with the old insert triggers, into which a refused insert is replayed to
// name the constraint it violates.
QStringList diagnosisStatements();
// The shadow of a native table ("NUBRA_DIAG.ITEM_LANCAMENTO_CONTABIL").
QString diagnosisTable(const QString& table);
// Other triggers (the accounting check) of a schema version: from version 3
// on it also refuses deleting entries, and their items, of a closed period.
QStringList otherTriggers(int version = kSchemaVersion);
// Schema qualifier of a table name ("NUBRA_FIS" of "NUBRA_FIS.EMPRESA").
QString schemaOf(const QString& table);

struct SequenceDef {
    QString name;
    qint64 start;
    qint64 cache;    // values a connection reserves at once outside a transaction
    int version = 1; // the schema version that brought it
};
const std::vector<SequenceDef>& sequences();

// The accounting check's finding, with %1 the entry, %2 the company, %3 the
// document, %4 the entry's date and %5 the closing date (both dd/mm/yyyy).
// Both servers fill in the same text.
QString ctbOnlineDescription();

// The same finding when the entry (or one of its items) is being deleted.
QString ctbOnlineDeletionDescription();

// Portuguese texts for the server's known error codes: the data layer's
// catalogue, which the client also translates from when no server answers.
using data::ErrorText;
using data::errorTexts;

} // namespace nubra::server
