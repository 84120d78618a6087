// Types and icons told from a file's name alone, and the dialogs set up to
// list files with them.

#include "platform/toolkit/FileIcons.h"
#include "platform/toolkit/QtTranslations.h"
#include "support/FolderOpenWatch.h"
#include "support/TestFiles.h"
#include "support/WidgetTestSupport.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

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

// What the dialog lists reads as the rest of the interface: Portuguese type
// names, sizes and dates as the format settings write them, whatever the
// machine's locale.
TEST(FileDialogs, SizesDatesAndTypesFollowTheInterfacesLanguage)
{
    ASSERT_TRUE(toolkit::installQtTranslations());
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    const BrazilianFormat brazilian;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    const QString path = writeFile(dir.path(), QStringLiteral("folha.txt"), QByteArray(1536, 'x'));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QFileDevice::FileModificationTime));
    }
    QFileDialog dialog;
    toolkit::prepareFileDialog(dialog);
    dialog.setDirectory(dir.path());
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    ASSERT_NE(dialog.proxyModel(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(files->index(dir.path())) == 2; }, 10000));
    const auto cell = [&](const QString& name, int column) {
        const QModelIndex source = files->index(QDir(dir.path()).filePath(name), column);
        return dialog.proxyModel()->mapFromSource(source).data().toString();
    };
    EXPECT_EQ(cell(QStringLiteral("folha.txt"), 1), QStringLiteral("1,5 KB"));
    EXPECT_EQ(cell(QStringLiteral("folha.txt"), 3), QStringLiteral("05/03/2024 14:30"));
    EXPECT_EQ(cell(QStringLiteral("folha.txt"), 2), QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment());
    EXPECT_EQ(cell(QStringLiteral("pasta"), 2), QStringLiteral("Pasta"));
}

} // namespace
} // namespace nubra::test
