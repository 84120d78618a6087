#pragma once
// The ledger server's routines and triggers in PL/pgSQL, as one script.

#include <QString>

namespace nubra::server::pg {

// The script, with pgcrypto's schema (quoted) for the role check's HMAC.
QString routineStatements(const QString& cryptoSchema);

} // namespace nubra::server::pg
