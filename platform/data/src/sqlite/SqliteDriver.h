#pragma once
// Registers the SQLite driver under the names "ORACLE" (the server dialect the
// system speaks) and "SQLITE". Its "SERVER NAME" parameter is the ledger file.

namespace nubra::data::sqlite {

void registerSqliteDriver();

} // namespace nubra::data::sqlite
