#pragma once
// Whether a file is locked (SQLite's locks are POSIX record locks), this
// process's own locks included: an open file description lock query
// (F_OFD_GETLK) sees them as conflicting. The probe opens the file once and
// keeps it open until it goes, since closing any descriptor of the file
// would itself release the process's locks on it.

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

namespace nubra::test {

class LockProbe {
public:
    explicit LockProbe(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) { }
    ~LockProbe()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    bool valid() const { return fd_ >= 0; }

    // Whether any lock covers any byte of the file.
    bool locked() const
    {
        struct flock probe { };
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0;
        probe.l_len = 0; // to the end and beyond, where SQLite's lock bytes lie
        probe.l_pid = 0;
        return fd_ >= 0 && fcntl(fd_, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }

private:
    int fd_;
};

} // namespace nubra::test
