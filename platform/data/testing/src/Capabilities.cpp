#include "SqliteLedgerFile.h"

#include "platform/data/testing/Capabilities.h"

#include <QFileInfo>

namespace nubra::data::testing {

bool supports(const QStringList& params, Capability capability)
{
    const QString server = ledgerFile(params);
    if (server.startsWith(QLatin1String("postgresql://")) || server.startsWith(QLatin1String("postgres://"))) {
        switch (capability) {
        case Capability::WriteFaults:     // the storage belongs to the cluster's processes, not to ours
        case Capability::IntegrityCheck:  // the check reads SQLite's pages
        case Capability::SchemaTampering: // done through the ledger file
            return false;
        }
        return false;
    }
    // A ledger of the embedded server is a file; every capability holds for it.
    return !server.isEmpty() && QFileInfo(server).isFile();
}

} // namespace nubra::data::testing
