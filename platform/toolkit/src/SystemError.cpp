#include "platform/toolkit/SystemError.h"

#include <cerrno>

namespace nubra::toolkit {

SystemError::SystemError(const QString& message) : nubra::Error(message) { }

QString systemErrorText(int errnum)
{
    switch (errnum) {
    case ENOSPC: return QStringLiteral("não há espaço livre no disco");
    case EDQUOT: return QStringLiteral("a cota de disco do usuário foi excedida");
    case EFBIG: return QStringLiteral("o arquivo excede o tamanho máximo permitido");
    case EACCES:
    case EPERM: return QStringLiteral("permissão negada");
    case EROFS: return QStringLiteral("o disco é somente leitura");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case ENOENT: return QStringLiteral("o arquivo ou a pasta não existe");
    case EISDIR: return QStringLiteral("o caminho é uma pasta, não um arquivo");
    case ENOTDIR: return QStringLiteral("uma parte do caminho não é uma pasta");
    case EEXIST: return QStringLiteral("já existe um arquivo com esse nome");
    case ELOOP: return QStringLiteral("o caminho tem links simbólicos demais");
    case ENAMETOOLONG: return QStringLiteral("o nome do arquivo é longo demais");
    case EMFILE:
    case ENFILE: return QStringLiteral("há arquivos abertos demais");
    case ENOMEM: return QStringLiteral("memória insuficiente");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("o arquivo está em uso");
    case EXDEV: return QStringLiteral("o arquivo está em outro disco");
    case ENXIO:
    case ENODEV: return QStringLiteral("o dispositivo não está disponível");
    case ESTALE: return QStringLiteral("o arquivo não está mais disponível na rede");
    default: return QStringLiteral("erro do sistema nº %1").arg(errnum);
    }
}

} // namespace nubra::toolkit
