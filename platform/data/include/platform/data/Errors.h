#pragma once
// Failures of the data access layer. DatabaseError carries the server's
// message unchanged; statement texts never go into any message (they may hold
// a role password).

#include "platform/base/Error.h"

namespace nubra::data {

class DataAccessError : public nubra::Error {
public:
    explicit DataAccessError(const QString& message);
};

// An error raised by the database server while running a statement.
class DatabaseError : public DataAccessError {
public:
    explicit DatabaseError(const QString& message, int code = 0);
    int code() const { return code_; }
    // The ledger stayed locked by another connection (another program, as a
    // rule) past the busy timeout: nothing is wrong with the statement.
    bool isLedgerBusy() const { return code_ == kLedgerBusyCode; }

    // The connection to the server broke (the server stopped, the backend
    // was ended, the network failed): whatever was not committed is gone.
    bool isConnectionLost() const { return code_ == kConnectionLostCode; }
    // The server, its storage or the way to it failed, not the statement or
    // the values it was given: the connection was lost or never made, the
    // ledger is busy, read-only, full, unreadable or damaged. Code that turns
    // a statement's failure into a finding about its data lets these through.
    bool isServerFailure() const;

    // The connection broke while COMMIT was in flight and the server could
    // not be asked afterwards: the work may or may not have been written.
    bool isOutcomeUnknown() const { return code_ == kOutcomeUnknownCode; }

    static constexpr int kLedgerBusyCode = 4021;
    static constexpr int kOutcomeUnknownCode = 25408;
    static constexpr int kConnectionLostCode = 3114;

private:
    int code_;
};

} // namespace nubra::data
