#include "sqlite/ReadOnlyLedger.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sqlite3.h>
#include <unistd.h>

namespace nubra::data::sqlite {

ReadOnlyCause readOnlyCause(const QString& path)
{
    const QFileInfo info(path);
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0) return ReadOnlyCause::Folder;
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0) return ReadOnlyCause::File;
    return ReadOnlyCause::None;
}

LedgerOpening ledgerOpening(const QString& path, int flags)
{
    const ReadOnlyCause cause = readOnlyCause(path);
    if (cause == ReadOnlyCause::None) return {path, flags};
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const QFileInfo log(path + QStringLiteral("-wal"));
    if (cause == ReadOnlyCause::File || (log.exists() && log.size() > 0)) return {path, flags};
    const QString uri = QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
        QStringLiteral("?immutable=1");
    return {uri, flags | SQLITE_OPEN_URI};
}

} // namespace nubra::data::sqlite
