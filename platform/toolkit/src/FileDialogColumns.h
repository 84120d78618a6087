#pragma once
// The columns of Qt's own file dialog that Qt writes in the machine's locale
// (sizes and dates), written as every other number and date the user reads:
// the process's format settings.

#include <QIdentityProxyModel>

namespace nubra::toolkit {

class FileDialogColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// "1,5 KB", "980 bytes": the decimal separator of the format settings.
QString fileSizeText(qint64 bytes);

} // namespace nubra::toolkit
