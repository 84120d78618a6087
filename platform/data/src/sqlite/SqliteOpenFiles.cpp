#include "sqlite/SqliteOpenFiles.h"

#include "platform/data/OpenLedgerFiles.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace nubra::data {

namespace sqlite {

namespace {

struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

struct OpenFile {
    sqlite3* db;
    QByteArray path; // as SQLite names it, links resolved: its companions' names start with it
    FileId id;
};

// The files SQLite keeps beside a database, by the suffix of their names.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

std::vector<OpenFile>& registry()
{
    static std::vector<OpenFile> files;
    return files;
}

std::optional<FileId> idOf(const QByteArray& path)
{
    struct stat st { };
    if (::stat(path.constData(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

} // namespace

void rememberOpenFile(sqlite3* db)
{
    const char* name = sqlite3_db_filename(db, "main");
    if (!name || !*name) return;
    const QByteArray path(name);
    const std::optional<FileId> id = idOf(path);
    if (!id) return;
    const std::lock_guard lock(registryMutex());
    registry().push_back({db, path, *id});
}

void forgetOpenFile(sqlite3* db) noexcept
{
    const std::lock_guard lock(registryMutex());
    std::erase_if(registry(), [db](const OpenFile& f) { return f.db == db; });
}

} // namespace sqlite

bool isOpenLedgerFile(const QString& path)
{
    using namespace sqlite;
    if (path.isEmpty()) return false;
    const QByteArray native = QFile::encodeName(path);
    const std::optional<FileId> chosen = idOf(native);
    if (!chosen) return false;
    // A companion by its name: what is left without the suffix is the database.
    std::optional<FileId> database;
    for (const char* suffix : kCompanions)
        if (native.endsWith(suffix)) database = idOf(native.chopped(qstrlen(suffix)));

    const std::lock_guard lock(registryMutex());
    for (const OpenFile& f : registry()) {
        if (f.id == *chosen || (database && f.id == *database)) return true;
        // A companion under another name (a link to it).
        for (const char* suffix : kCompanions)
            if (idOf(f.path + suffix) == chosen) return true;
    }
    return false;
}

} // namespace nubra::data
