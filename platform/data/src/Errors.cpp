#include "platform/data/Errors.h"

namespace nubra::data {

DataAccessError::DataAccessError(const QString& message) : nubra::Error(message) { }

DatabaseError::DatabaseError(const QString& message, int code) : DataAccessError(message), code_(code) { }

bool DatabaseError::isServerFailure() const
{
    switch (code_) {
    case kConnectionLostCode:
    case kLedgerBusyCode:
    case kOutcomeUnknownCode:
    case 1017:  // access refused
    case 1115:  // I/O error
    case 1122:  // not a ledger
    case 1578:  // damaged file
    case 1653:  // disk full
    case 12154: // ledger not found
    case 12162: // bad address
    case 12170: // connection timed out
    case 12514: // no such database
    case 12528: // no server accepts writes
    case 12541: // connection refused
    case 12545: // unknown host
    case 16000: // read-only
        return true;
    default: return false;
    }
}

} // namespace nubra::data
