#pragma once
// Real faults under the SQLite library, for tests of what the system does when
// the disk fills up or fails: the unix VFS's write calls are swapped for ones
// that fail with an errno while a condition holds, and a soft heap limit makes
// the page cache spill in the middle of a transaction (so the fault strikes
// there, not only at the commit). Process-wide; one fault at a time.

#include <sqlite3.h>

#include <cerrno>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace nubra::test {

class WriteFault {
public:
    // Writes fail with errorNumber while when() is true.
    WriteFault(int errorNumber, std::function<bool()> when)
    {
        state().error = errorNumber;
        state().when = std::move(when);
        state().fired = 0;
        vfs_ = sqlite3_vfs_find(nullptr);
        swap("pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite), state().pwrite);
        swap("pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite64), state().pwrite64);
        swap("write", reinterpret_cast<sqlite3_syscall_ptr>(&failingWrite), state().write);
    }
    ~WriteFault()
    {
        // nullptr restores the VFS's own calls.
        for (const char* name : {"pwrite", "pwrite64", "write"}) vfs_->xSetSystemCall(vfs_, name, nullptr);
        state() = State{};
    }
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    // How many writes failed.
    int fired() const { return state().fired; }

private:
    using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
    using Write = ssize_t (*)(int, const void*, size_t);
    struct State {
        int error = 0;
        std::function<bool()> when;
        int fired = 0;
        sqlite3_syscall_ptr pwrite = nullptr, pwrite64 = nullptr, write = nullptr;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static bool strike()
    {
        if (!state().when || !state().when()) return false;
        ++state().fired;
        errno = state().error;
        return true;
    }
    static ssize_t failingPwrite(int fd, const void* buf, size_t n, off_t off)
    {
        return strike() ? -1 : reinterpret_cast<Pwrite>(state().pwrite)(fd, buf, n, off);
    }
    static ssize_t failingPwrite64(int fd, const void* buf, size_t n, off_t off)
    {
        return strike() ? -1 : reinterpret_cast<Pwrite>(state().pwrite64)(fd, buf, n, off);
    }
    static ssize_t failingWrite(int fd, const void* buf, size_t n)
    {
        return strike() ? -1 : reinterpret_cast<Write>(state().write)(fd, buf, n);
    }
    void swap(const char* name, sqlite3_syscall_ptr replacement, sqlite3_syscall_ptr& original)
    {
        original = vfs_->xGetSystemCall(vfs_, name);
        if (original) vfs_->xSetSystemCall(vfs_, name, replacement);
    }

    sqlite3_vfs* vfs_ = nullptr;
};

// Keeps SQLite's heap small, so a write transaction spills its pages to the
// log long before it commits.
class SoftHeapLimit {
public:
    explicit SoftHeapLimit(sqlite3_int64 bytes) : previous_(sqlite3_soft_heap_limit64(bytes)) {}
    ~SoftHeapLimit() { sqlite3_soft_heap_limit64(previous_); }
    SoftHeapLimit(const SoftHeapLimit&) = delete;
    SoftHeapLimit& operator=(const SoftHeapLimit&) = delete;

private:
    sqlite3_int64 previous_;
};

} // namespace nubra::test
