#pragma once
// The registry behind data::isOpenLedgerFile: every SqliteHandle records its
// database file (device and inode, from stat) while it is open. Internal to
// the driver.

struct sqlite3;

namespace nubra::data::sqlite {

// After a successful open; a database without a file (in memory) is left out.
void rememberOpenFile(sqlite3* db);
// Before the connection closes.
void forgetOpenFile(sqlite3* db) noexcept;

} // namespace nubra::data::sqlite
