#pragma once
// Types a name into a file dialog's own name field, as a user does.
// QFileDialog::selectFile leaves that field alone whenever it has the
// keyboard focus, which depends on when the window system hands it over:
// a test that selects instead of typing passes or fails by timing.

#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace nubra::test {

inline void typeFileName(QFileDialog* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

} // namespace nubra::test
