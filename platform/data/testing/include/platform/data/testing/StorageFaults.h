#pragma once
// Real faults of the ledger's storage, for tests of what the system does
// when the disk fills up or fails. Process-wide, one guard of a kind at a
// time; only where supports(params, Capability::WriteFaults).

#include <QString>
#include <QStringList>
#include <functional>

namespace nubra::data::testing {

// While it lives, the storage's write calls fail with errorNumber (an errno
// value) as long as when() is true.
class WriteFault {
public:
    WriteFault(int errorNumber, std::function<bool()> when);
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    // How many writes failed.
    int fired() const;
};

// While it lives, the backend keeps at most about bytes of memory for cached
// pages, so a write transaction spills to its log long before it commits
// (and meets a WriteFault there, not only at the commit).
class CacheLimit {
public:
    explicit CacheLimit(qint64 bytes);
    ~CacheLimit();
    CacheLimit(const CacheLimit&) = delete;
    CacheLimit& operator=(const CacheLimit&) = delete;

private:
    qint64 previous_;
};

// While it lives, every connection opened may grow the ledger by at most
// pages pages: a database that fills up in the middle of a writing.
class GrowthLimit {
public:
    explicit GrowthLimit(int pages);
    ~GrowthLimit();
    GrowthLimit(const GrowthLimit&) = delete;
    GrowthLimit& operator=(const GrowthLimit&) = delete;
};

// The backend's own check of the whole ledger: "ok" when it is sound,
// otherwise what it found. Never throws; a ledger that cannot be opened gives
// "não abriu". Opens read-write, so a log left by a killed writer is
// recovered first.
QString integrityCheck(const QStringList& params);

} // namespace nubra::data::testing
