#pragma once
// The administration verbs of nubra: "banco criar", "banco copiar" and "sql".

#include <QStringList>

namespace nubra::host {

// Each returns the process exit status: 0 done, 1 a statement failed,
// 2 bad input (usage, missing or foreign file), 3 any other error.
int runBancoCommand(const QStringList& args);
int runSqlCommand(const QStringList& args);

} // namespace nubra::host
