#include "platform/toolkit/PrivateCopy.h"

#include "platform/toolkit/SystemError.h"
#include "platform/toolkit/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nubra::toolkit {

namespace {

// A fresh file of the folder, created exclusively (never an existing one),
// readable and writable by the user only.
FileHandle createUnique(int dir, QByteArray& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QByteArrayLiteral(".copia-");
        for (int k = 0; k < 12; ++k) name += kLetters[QRandomGenerator::system()->bounded(36)];
        FileHandle fd(openat(dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return FileHandle();
}

// Copies everything from `in` to `out`; 0 or the errno of the failure.
int copyAll(int in, int out)
{
    std::vector<char> buffer(1 << 17);
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += put;
        }
    }
}

} // namespace

FileHandle copyToPrivateFolder(const QString& source, const QString& name)
{
    const PrivateTempFolder folder;
    const int dir = folder.handle();
    QString entry = name;
    if (entry.isEmpty() || entry == u'.' || entry == QLatin1String("..") || entry.contains(u'/')) entry = QFileInfo(source).fileName();
    const QByteArray target = QFile::encodeName(entry);

    FileHandle in(open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (!in) throw SystemError(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(source, systemErrorText(errno)));
    struct stat src { };
    if (fstat(in.get(), &src) != 0)
        throw SystemError(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(source, systemErrorText(errno)));
    if (S_ISDIR(src.st_mode))
        throw SystemError(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(source, systemErrorText(EISDIR)));

    QByteArray unique;
    FileHandle out = createUnique(dir, unique);
    if (!out)
        throw SystemError(QStringLiteral("Não foi possível criar a cópia do arquivo %1 na pasta temporária %2: %3.")
                              .arg(source, folder.path(), systemErrorText(errno)));
    auto fail = [&](const QString& what, int error) {
        unlinkat(dir, unique.constData(), 0);
        throw SystemError(what.arg(source, folder.path(), systemErrorText(error)));
    };
    if (const int error = copyAll(in.get(), out.get()))
        fail(QStringLiteral("Não foi possível copiar o arquivo %1 para a pasta temporária %2: %3."), error);

    // The copy left in the folder under the file's name. When that name is
    // the chosen file itself, renaming over it would remove the user's file.
    struct stat there { };
    const bool isSource =
        fstatat(dir, target.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == src.st_dev && there.st_ino == src.st_ino;
    if (isSource) {
        unlinkat(dir, unique.constData(), 0);
    } else if (renameat(dir, unique.constData(), dir, target.constData()) != 0) {
        fail(QStringLiteral("Não foi possível deixar a cópia do arquivo %1 na pasta temporária %2: %3."), errno);
    }
    return out;
}

} // namespace nubra::toolkit
