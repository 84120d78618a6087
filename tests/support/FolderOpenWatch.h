#pragma once
// Which files of a folder are opened, by this process or any other, while
// an inotify watch (IN_OPEN) is on it.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace nubra::test {

class FolderOpenWatch {
public:
    explicit FolderOpenWatch(const QString& folder) : folder_(folder), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderOpenWatch()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderOpenWatch(const FolderOpenWatch&) = delete;
    FolderOpenWatch& operator=(const FolderOpenWatch&) = delete;

    bool valid() const { return fd_ >= 0; }

    // The names opened since the watch began, each once. A marker file of
    // the watch's own is opened last and read back: the kernel queues an
    // event when the open happens, so every earlier open is in the answer
    // without waiting. Nothing when the marker never shows (no watch, or
    // events lost to an overflow).
    std::optional<QStringList> openedSoFar()
    {
        if (fd_ < 0) return std::nullopt;
        const QString marker = QStringLiteral(".marca-") + QUuid::createUuid().toString(QUuid::Id128);
        const QString markerPath = QDir(folder_).filePath(marker);
        {
            QFile f(markerPath);
            if (!f.open(QIODevice::WriteOnly)) return std::nullopt;
        }
        QFile::remove(markerPath);
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return std::nullopt;
            for (const char* p = buffer; p < buffer + got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->mask & IN_Q_OVERFLOW) return std::nullopt;
                if (e->len > 0) {
                    const QString name = QFile::decodeName(e->name);
                    if (name == marker) return opened_;
                    if (!opened_.contains(name)) opened_ << name;
                }
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

private:
    QString folder_;
    int fd_;
    QStringList opened_;
};

// None of the named files is among those a watch saw opened.
inline void expectNoneOpened(const std::optional<QStringList>& opened, const QStringList& names)
{
    ASSERT_TRUE(opened.has_value()) << "the watch lost track of the folder";
    for (const QString& name : names)
        EXPECT_FALSE(opened->contains(name)) << name.toStdString()
                                             << " was opened outside SQLite; opened: " << opened->join(u' ').toStdString();
}

} // namespace nubra::test
