#include "platform/toolkit/TempFolder.h"

#include "platform/toolkit/SystemError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nubra::toolkit {

namespace {

[[noreturn]] void refuse(const QString& path, const QString& why)
{
    throw SystemError(QStringLiteral("A pasta temporária %1 não pode ser usada com segurança: %2. "
                                     "Remova-a ou use outra pasta temporária.")
                          .arg(path, why));
}

} // namespace

PrivateTempFolder::PrivateTempFolder()
{
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("nubra-%1").arg(getuid()));
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw SystemError(QStringLiteral("Não foi possível criar a pasta temporária %1: %2.").arg(path, systemErrorText(errno)));

    // lstat first for a precise message; the descriptor opened without
    // following links is what is checked and used from then on, so nothing
    // swapped in between the two is ever written to.
    struct stat named { };
    if (lstat(native.constData(), &named) != 0) refuse(path, systemErrorText(errno));
    if (S_ISLNK(named.st_mode)) refuse(path, QStringLiteral("é um link simbólico"));
    if (!S_ISDIR(named.st_mode)) refuse(path, QStringLiteral("não é uma pasta"));
    if (named.st_uid != getuid()) refuse(path, QStringLiteral("pertence a outro usuário"));

    FileHandle fd(open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) refuse(path, systemErrorText(errno));
    struct stat st { };
    if (fstat(fd.get(), &st) != 0) refuse(path, systemErrorText(errno));
    if (st.st_dev != named.st_dev || st.st_ino != named.st_ino || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        refuse(path, QStringLiteral("foi trocada durante a verificação"));
    if ((st.st_mode & 0077) != 0) {
        if (fchmod(fd.get(), 0700) != 0 || fstat(fd.get(), &st) != 0)
            refuse(path, QStringLiteral("não foi possível restringir o acesso ao usuário (%1)").arg(systemErrorText(errno)));
        if ((st.st_mode & 0077) != 0) refuse(path, QStringLiteral("não foi possível restringir o acesso ao usuário"));
    }
    path_ = path + QDir::separator();
    fd_ = std::move(fd);
}

QString privateTempFolder() { return PrivateTempFolder().path(); }

} // namespace nubra::toolkit
