// The import's file dialog on the folder of the ledger in use. Closing any
// descriptor of a file releases every lock the process holds on it, so
// opening the ledger's files outside SQLite (a dialog reading their first
// bytes to tell their type) would leave the connection without its locks.

#include "WindowFixture.h"

#include "support/FolderOpenWatch.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace nubra::test {
namespace {

QStringList listedNames(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view || !view->model()) return names;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r) names << view->model()->index(r, 0, root).data().toString();
    return names;
}

TEST_F(WindowFixture, TheFileDialogOnTheLedgersFolderOpensNoneOfItsFiles)
{
    const QFileInfo file(ledger.path());
    const QString folder = file.absolutePath();
    const QStringList ledgerFiles{file.fileName(), file.fileName() + QStringLiteral("-wal"), file.fileName() + QStringLiteral("-shm")};
    for (const QString& name : ledgerFiles) ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath(name))) << name.toStdString();

    // Set up after the window's connections opened; nothing else of the test touches the folder.
    FolderOpenWatch watch(folder);
    ASSERT_TRUE(watch.valid());
    std::optional<QStringList> opened;
    QStringList listed, types;
    QString filter;
    {
        ModalDriver driver([&](QWidget* modal) {
            const auto closing = qScopeGuard([modal] { modal->close(); }); // also when a check gives up
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* model = dialog->findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            bool loaded = false;
            QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [&](const QString& path) {
                if (QFileInfo(path).canonicalFilePath() == QFileInfo(folder).canonicalFilePath()) loaded = true;
            });
            dialog->setDirectory(folder);
            auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(kinds, nullptr);
            kinds->setFocus();
            QTest::keyClick(kinds, Qt::Key_Down); // "Todos (*.*)", as the user picks it
            filter = kinds->currentText();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    const QStringList names = listedNames(dialog);
                    return loaded &&
                        std::all_of(ledgerFiles.begin(), ledgerFiles.end(), [&](const QString& n) { return names.contains(n); });
                },
                10000));
            listed = listedNames(dialog);
            // Every row's type and icon, as the detail view shows them.
            const QModelIndex root = model->index(folder);
            for (int r = 0; r < model->rowCount(root); ++r) {
                types << model->index(r, 2, root).data().toString();
                (void)model->index(r, 0, root).data(Qt::DecorationRole);
            }
            opened = watch.openedSoFar();
        });
        QTest::mouseClick(window->b_arquivo, Qt::LeftButton);
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(filter, QStringLiteral("Todos (*.*)"));
    for (const QString& name : ledgerFiles) EXPECT_TRUE(listed.contains(name)) << name.toStdString();
    EXPECT_EQ(types.size(), listed.size());
    EXPECT_FALSE(types.contains(QString()));
    expectNoneOpened(opened, ledgerFiles);
}

} // namespace
} // namespace nubra::test
