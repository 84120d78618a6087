#include "FileDialogColumns.h"

#include "platform/toolkit/FormatSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileSystemModel>

namespace nubra::toolkit {

namespace {

// The model's columns: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

QString modelText(const char* text) { return QCoreApplication::translate("QFileSystemModel", text); }

} // namespace

QString fileSizeText(qint64 bytes)
{
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = 1024 * kb;
    constexpr qint64 gb = 1024 * mb;
    if (bytes >= gb) return modelText("%1 GB").arg(formatFixed(double(bytes) / double(gb), 2, false));
    if (bytes >= mb) return modelText("%1 MB").arg(formatFixed(double(bytes) / double(mb), 1, false));
    if (bytes >= kb) return modelText("%1 KB").arg(formatFixed(double(bytes) / double(kb), 1, false));
    return modelText("%1 bytes").arg(formatFixed(double(bytes), 0, true));
}

QVariant FileDialogColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDateColumn) {
        const QDateTime when = files->lastModified(source);
        return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    }
    if (index.column() == kSizeColumn && !files->isDir(source)) return fileSizeText(files->size(source));
    return QIdentityProxyModel::data(index, role);
}

} // namespace nubra::toolkit
