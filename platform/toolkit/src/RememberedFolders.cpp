#include "platform/toolkit/RememberedFolders.h"

#include <QFileInfo>
#include <QHash>

namespace nubra::toolkit {

namespace {

QHash<QString, QString>& folders()
{
    static QHash<QString, QString> f;
    return f;
}

} // namespace

QString rememberedFolder(const QString& kind)
{
    const QString folder = folders().value(kind);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberFolderOf(const QString& kind, const QString& chosenFile)
{
    if (chosenFile.isEmpty()) return;
    folders().insert(kind, QFileInfo(chosenFile).absolutePath());
}

} // namespace nubra::toolkit
