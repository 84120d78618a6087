#pragma once
// The ledger server's routines and triggers in PL/pgSQL, as one script.

#include <QString>

namespace nubra::server::pg {

// The script of a schema version, with pgcrypto's schema (quoted) for the
// role check's HMAC.
QString routineStatements(const QString& cryptoSchema, int version);
// What a ledger of fromVersion lacks of toVersion's routines and triggers,
// ending with nubra.versao_esquema() returning toVersion.
QString addedRoutineStatements(int fromVersion, int toVersion, const QString& cryptoSchema);

} // namespace nubra::server::pg
