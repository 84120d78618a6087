#pragma once
// nubra usuarios: which login of a shared (PostgreSQL) ledger may touch
// which company, for the ledger's administrators.

#include <QStringList>

namespace nubra::host {

// 0 done, 2 bad input or refused (not an administrator, an embedded ledger,
// an unknown login or company), 3 any other error.
int runUsersCommand(const QStringList& args);

} // namespace nubra::host
