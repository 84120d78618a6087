#pragma once
// The embedded ledger server: creates and checks ledger files and attaches
// the server's packages, sequences and checks to every connection of the
// SQLite driver once installed.

#include "platform/server/LedgerSchema.h"

#include "platform/base/Error.h"

#include <QString>

namespace nubra::server {

// A failure to create or open a ledger file, in the user's words.
class LedgerError : public nubra::Error {
public:
    using nubra::Error::Error;
};

// Makes every new connection of the driver speak to the ledger server.
// Idempotent; call before the first connection opens.
void install();

struct CreateOptions {
    bool demo = false;     // add the demonstration master data
    bool replace = false;  // overwrite an existing file
    QString rolePassword;  // password of role NUBRA_USER; empty: the role cannot be enabled
    int schemaVersion = 0; // 0: the backend's current one; an older one only to test its migration
    QString password;      // PostgreSQL: the connection's password from the settings (never from the URI)
};

// A path builds a ledger file; a postgresql:// URI the ledger in that database.
void createLedger(const QString& path, const CreateOptions& options);

enum class LedgerState { Ok, Missing, Unreadable, NotLedger, OtherVersion };

struct LedgerCheck {
    LedgerState state = LedgerState::Missing;
    int version = 0;
};

// What a file (or a postgresql:// database) is, without changing it. The
// password is for a PostgreSQL database only (the deployment's NUBRA_PASSWORD;
// libpq's password file serves without one).
LedgerCheck inspectLedger(const QString& path, const QString& password = QString());
// Throws LedgerError with a clear message unless the file is a ledger of
// this schema version; a ledger of an older version that can be migrated is
// migrated in place (in one transaction) first.
void requireLedger(const QString& path, const QString& password = QString());
// Why this process may not change the ledger file at path, in the user's
// words ("…: a pasta … é somente leitura"); empty when it may (always for a
// PostgreSQL database, whose server decides).
QString readOnlyReason(const QString& path);
// requireLedger, and a LedgerError with readOnlyReason for a ledger this
// process may read but not change: for the verbs that write.
void requireWritableLedger(const QString& path, const QString& password = QString());

// Derives the stored form of a role password (PBKDF2-SHA256, hex).
QString hashRolePassword(const QString& password, const QByteArray& salt, int iterations);

} // namespace nubra::server
