#include "platform/data/testing/StorageFaults.h"

#include "SqliteLedgerFile.h"

#include <cerrno>
#include <stdexcept>
#include <sys/types.h>
#include <unistd.h>

namespace nubra::data::testing {

namespace {

// The unix VFS's write calls, swapped for ones that fail while the
// condition holds. The state is the process's: SQLite's VFS is.
using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Write = ssize_t (*)(int, const void*, size_t);

struct FaultState {
    int error = 0;
    std::function<bool()> when;
    int fired = 0;
    sqlite3_vfs* vfs = nullptr;
    sqlite3_syscall_ptr pwrite = nullptr, pwrite64 = nullptr, write = nullptr;
};

FaultState& faultState()
{
    static FaultState s;
    return s;
}

bool strike()
{
    FaultState& s = faultState();
    if (!s.when || !s.when()) return false;
    ++s.fired;
    errno = s.error;
    return true;
}

ssize_t failingPwrite(int fd, const void* buf, size_t n, off_t off)
{
    return strike() ? -1 : reinterpret_cast<Pwrite>(faultState().pwrite)(fd, buf, n, off);
}

ssize_t failingPwrite64(int fd, const void* buf, size_t n, off_t off)
{
    return strike() ? -1 : reinterpret_cast<Pwrite>(faultState().pwrite64)(fd, buf, n, off);
}

ssize_t failingWrite(int fd, const void* buf, size_t n) { return strike() ? -1 : reinterpret_cast<Write>(faultState().write)(fd, buf, n); }

void swap(const char* name, sqlite3_syscall_ptr replacement, sqlite3_syscall_ptr& original)
{
    sqlite3_vfs* vfs = faultState().vfs;
    original = vfs->xGetSystemCall(vfs, name);
    if (original) vfs->xSetSystemCall(vfs, name, replacement);
}

// Each new connection may hold at most a few pages more than its file has.
int growthPages = 0;

int capPages(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_stmt* st = nullptr;
    int pages = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        pages = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const QByteArray pragma = "PRAGMA max_page_count = " + QByteArray::number(pages + growthPages);
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

using AutoExtension = void (*)();

AutoExtension capPagesEntry() { return reinterpret_cast<AutoExtension>(&capPages); }

} // namespace

WriteFault::WriteFault(int errorNumber, std::function<bool()> when)
{
    FaultState& s = faultState();
    if (s.vfs) throw std::logic_error("one WriteFault at a time");
    s.error = errorNumber;
    s.when = std::move(when);
    s.fired = 0;
    s.vfs = sqlite3_vfs_find(nullptr);
    swap("pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite), s.pwrite);
    swap("pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite64), s.pwrite64);
    swap("write", reinterpret_cast<sqlite3_syscall_ptr>(&failingWrite), s.write);
}

WriteFault::~WriteFault()
{
    FaultState& s = faultState();
    // nullptr restores the VFS's own calls.
    for (const char* name : {"pwrite", "pwrite64", "write"}) s.vfs->xSetSystemCall(s.vfs, name, nullptr);
    s = FaultState{};
}

int WriteFault::fired() const { return faultState().fired; }

CacheLimit::CacheLimit(qint64 bytes) : previous_(sqlite3_soft_heap_limit64(bytes)) { }

CacheLimit::~CacheLimit() { sqlite3_soft_heap_limit64(previous_); }

GrowthLimit::GrowthLimit(int pages)
{
    growthPages = pages;
    sqlite3_auto_extension(capPagesEntry());
}

GrowthLimit::~GrowthLimit() { sqlite3_cancel_auto_extension(capPagesEntry()); }

QString integrityCheck(const QStringList& params)
{
    try {
        return SqliteLedgerFile(params).text("PRAGMA integrity_check");
    } catch (const std::exception&) {
        return QStringLiteral("não abriu");
    }
}

} // namespace nubra::data::testing
