#include "TempFolder.h"

#include <QDir>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace nubra::toolkit {

QString privateTempFolder()
{
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("nubra-%1").arg(getuid()));
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return QString();
    struct stat st {};
    // lstat: a link put there by someone else must not redirect our copies.
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return QString();
    if ((st.st_mode & 0077) != 0 && chmod(native.constData(), 0700) != 0) return QString();
    return path + QDir::separator();
}

} // namespace nubra::toolkit
