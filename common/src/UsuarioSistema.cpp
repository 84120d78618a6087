#include "common/UsuarioSistema.h"

#include <QByteArray>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace nubra::common {

QString usuarioDoSistema()
{
    // getpwuid_r: the plain call's static buffer is shared by every thread.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QByteArray user = qgetenv("USER");
    return user.isEmpty() ? QStringLiteral("desconhecido") : QString::fromLocal8Bit(user);
}

} // namespace nubra::common
