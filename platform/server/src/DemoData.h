#pragma once
// Demonstration master data: companies with and without branches, allowed
// companies, history codes, charts of accounts, and a closed period.

#include <QVariant>
#include <initializer_list>

struct sqlite3;

namespace nubra::server {

// Where the demonstration rows go: one INSERT in the embedded ledger's SQL
// (tables as "NUBRA_FIS.EMPRESA", parameters ?1, ?2, ...) with its values.
// The PostgreSQL installer writes the same rows through its own writer.
class DemoWriter {
public:
    virtual ~DemoWriter() = default;
    virtual void insert(const char* sql, std::initializer_list<QVariant> args) = 0;
};

void insertDemoData(DemoWriter& out);
void insertDemoData(sqlite3* db);

} // namespace nubra::server
