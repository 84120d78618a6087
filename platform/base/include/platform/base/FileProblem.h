#pragma once
// Why a file could not be written or read, in the user's words (Qt's and the
// C library's own file errors are English and often say nothing).

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QString>

namespace nubra {

// The reason writing a new file at path must fail, found by looking at the
// path (a folder, a missing folder, no permission); empty when none shows.
inline QString whyNotWritable(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("o caminho é uma pasta, não um arquivo");
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists()) return QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir()) return QStringLiteral("%1 não é uma pasta").arg(QDir::toNativeSeparators(folder.filePath()));
    if (info.exists() && !info.isWritable()) return QStringLiteral("sem permissão para gravar o arquivo");
    if (!info.exists() && !folder.isWritable())
        return QStringLiteral("sem permissão para gravar na pasta %1").arg(QDir::toNativeSeparators(folder.filePath()));
    return {};
}

// The reason reading the file at path must fail, found by looking at the
// path; empty when none shows.
inline QString whyNotReadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("o arquivo não existe");
    if (info.isDir()) return QStringLiteral("o caminho é uma pasta, não um arquivo");
    if (!info.isReadable()) return QStringLiteral("sem permissão para ler o arquivo");
    return {};
}

// A file device's error in Portuguese; for a failed open of a file to be
// written, the reason the path shows, when it shows one.
inline QString fileErrorText(const QFileDevice& file, bool writing)
{
    switch (file.error()) {
    case QFileDevice::NoError: return QStringLiteral("erro desconhecido");
    case QFileDevice::ReadError: return QStringLiteral("erro de leitura");
    case QFileDevice::WriteError: return QStringLiteral("erro de gravação (disco cheio?)");
    case QFileDevice::ResourceError: return QStringLiteral("falta de espaço ou de recursos do sistema");
    case QFileDevice::PermissionsError: return QStringLiteral("sem permissão de acesso");
    case QFileDevice::OpenError:
    default: break;
    }
    if (writing) {
        const QString why = whyNotWritable(file.fileName());
        if (!why.isEmpty()) return why;
        return QStringLiteral("o arquivo não pôde ser criado");
    }
    const QString why = whyNotReadable(file.fileName());
    return why.isEmpty() ? QStringLiteral("o arquivo não pôde ser aberto") : why;
}

} // namespace nubra
