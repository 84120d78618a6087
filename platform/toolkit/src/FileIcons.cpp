#include "platform/toolkit/FileIcons.h"

#include "FileDialogColumns.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

namespace nubra::toolkit {

namespace {

// A dialog's provider, a child made after the dialog's own models, so it
// outlives them (children go in the order they came).
class ProviderOwner final : public QObject {
public:
    explicit ProviderOwner(QObject* parent) : QObject(parent) { }
    NameOnlyIconProvider provider;
};

QString qtText(const char* text, const char* comment = nullptr)
{
    // Qt's own words, where its Brazilian Portuguese catalogue keeps them.
    return QCoreApplication::translate("QFileDialog", text, comment);
}

} // namespace

// QFileInfo answers from stat(), the type from the name: nothing here opens a file.
QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    const QMimeType mime = mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (!mime.isDefault()) {
        for (const QString& name : {mime.iconName(), mime.genericIconName()}) {
            const QIcon themed = QIcon::fromTheme(name);
            if (!themed.isNull()) return themed;
        }
    }
    return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (info.isRoot()) return qtText("Drive");
    if (info.isDir()) return qtText("Folder", "All other platforms");
    if (info.isFile()) {
        const QMimeType mime = mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (mime.isDefault()) return qtText("File");
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
    if (info.isSymLink()) return qtText("Shortcut", "All other platforms");
    return qtText("Unknown");
}

void prepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog); // makes the dialog's model, before its provider
    dialog.setIconProvider(&(new ProviderOwner(&dialog))->provider);
    dialog.setProxyModel(new FileDialogColumns(&dialog)); // the dialog owns it
    // The date column as wide as the dates it now shows, whole.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(details->font());
        details->header()->resizeSection(3, metrics.horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + 24);
    }
}

void listFilesByName(QWidget& dialog)
{
    const QList<QFileSystemModel*> models = dialog.findChildren<QFileSystemModel*>();
    if (models.isEmpty()) return;
    auto* owner = new ProviderOwner(&dialog);
    for (QFileSystemModel* model : models) model->setIconProvider(&owner->provider);
}

} // namespace nubra::toolkit
