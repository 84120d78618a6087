#pragma once
// Demonstration master data: companies with and without branches, allowed
// companies, history codes, charts of accounts, and a closed period.

struct sqlite3;

namespace nubra::server {

void insertDemoData(sqlite3* db);

} // namespace nubra::server
