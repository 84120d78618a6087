#pragma once
// What the backend behind a ledger's parameters lets a test do beneath the
// data layer. A test of a property only one backend has asks first and skips
// elsewhere, so the same suite runs against every backend.

#include <QStringList>

namespace nubra::data::testing {

enum class Capability {
    WriteFaults,     // WriteFault, CacheLimit and GrowthLimit reach the ledger's storage
    IntegrityCheck,  // integrityCheck() checks the storage itself
    SchemaTampering, // renameTable() and refuseInserts()
};

// params: the ledger's "KEY=VALUE" parameter list, as a Database takes it.
bool supports(const QStringList& params, Capability capability);

} // namespace nubra::data::testing
