// Types and icons told from a file's name alone, and the dialogs set up to
// list files with them.

#include "platform/toolkit/FileIcons.h"
#include "platform/toolkit/QtTranslations.h"
#include "support/FolderOpenWatch.h"
#include "support/TestFiles.h"
#include "support/WidgetTestSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace nubra::test {
namespace {

using toolkit::NameOnlyIconProvider;

// Contents that say otherwise than the names: the name decides, and no
// file is opened to find out (an SQLite file's header read would be an open).
TEST(NameOnlyIconProvider, TheNameDecidesAndNoFileIsOpened)
{
    ASSERT_TRUE(toolkit::installQtTranslations());
    QTemporaryDir dir;
    const QString plainText = QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment();
    ASSERT_FALSE(plainText.isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    const struct {
        const char* name;
        QByteArray content;
        QString type;
    } cases[] = {
        {"razao.db", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'), QStringLiteral("Arquivo")},
        {"razao.db-wal", QByteArray("\x37\x7f\x06\x82", 4) + QByteArray(28, '\0'), QStringLiteral("Arquivo")},
        {"FOLHA", QByteArray("linha de texto\r\n"), QStringLiteral("Arquivo")},
        {"folha.txt", QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"), plainText},
    };
    for (const auto& c : cases) writeFile(dir.path(), QString::fromLatin1(c.name), c.content);

    FolderOpenWatch watch(dir.path());
    ASSERT_TRUE(watch.valid());
    const NameOnlyIconProvider provider;
    for (const auto& c : cases) {
        const QFileInfo info(dir.filePath(QString::fromLatin1(c.name)));
        EXPECT_EQ(provider.type(info), c.type) << c.name;
        EXPECT_FALSE(provider.icon(info).isNull()) << c.name;
    }
    const QFileInfo folder(dir.filePath(QStringLiteral("pasta")));
    EXPECT_EQ(provider.type(folder), QStringLiteral("Pasta"));
    EXPECT_FALSE(provider.icon(folder).isNull());
    const std::optional<QStringList> opened = watch.openedSoFar();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, QStringList()) << opened->join(u' ').toStdString();
}

// A dialog set up is Qt's own (a desktop's native one reads the files) and
// lists with a provider that lives as long as it does.
TEST(FileDialogs, PreparedDialogsAreQtsOwnWithTheNameOnlyProvider)
{
    QFileDialog dialog;
    toolkit::prepareFileDialog(dialog);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_NE(dynamic_cast<NameOnlyIconProvider*>(dialog.iconProvider()), nullptr);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->iconProvider(), dialog.iconProvider());
}

} // namespace
} // namespace nubra::test
