// The print dialog over a home folder that holds the ledger in use. The
// completion of the output file's name lists the home folder as soon as the
// dialog exists, and its browse button lists files too: neither may open
// the ledger's files, since closing any descriptor of them would release
// SQLite's locks (they belong to the process).

#include "ReportFixture.h"

#include "platform/report/ArchiveDevice.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "support/FileDialogInput.h"
#include "support/FolderOpenWatch.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"
#include "support/TestLedger.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace nubra::test {
namespace {

// The names a file system model lists in folder, each row's type and icon
// asked for as a view would.
QStringList listed(QFileSystemModel& model, const QString& folder)
{
    const QModelIndex root = model.index(folder);
    QStringList names;
    for (int r = 0; r < model.rowCount(root); ++r) {
        names << model.index(r, 0, root).data().toString();
        (void)model.index(r, 0, root).data(Qt::DecorationRole);
        (void)model.index(r, 2, root).data();
    }
    return names;
}

bool listsAll(QFileSystemModel& model, const QString& folder, const QStringList& wanted)
{
    const QStringList names = listed(model, folder);
    return std::all_of(wanted.begin(), wanted.end(), [&](const QString& n) { return names.contains(n); });
}

TEST(PrintDialogFiles, ListingTheFolderOfTheLedgerInUseOpensNoneOfItsFiles)
{
    TestLedger ledger;
    const std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("EmUso"));
    db->open();
    const QFileInfo file(ledger.path());
    const QString folder = file.absolutePath();
    const QStringList ledgerFiles{file.fileName(), file.fileName() + QStringLiteral("-wal"), file.fileName() + QStringLiteral("-shm")};
    for (const QString& name : ledgerFiles) ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath(name))) << name.toStdString();
    const ScopedEnv home("HOME", QFile::encodeName(folder));
    const QString output = QDir(folder).filePath(QStringLiteral("saida.pdf"));

    FolderOpenWatch watch(folder);
    ASSERT_TRUE(watch.valid());
    std::optional<QStringList> opened;
    bool completionListed = false, browseListed = false, browsed = false;
    QString chosen;
    int printer = -1, printers = -1;
    ModalDriver driver([&](QWidget* modal) {
        const auto closing = qScopeGuard([modal] { modal->close(); }); // also when a check gives up
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* completion = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(completion, nullptr);
        completionListed = QTest::qWaitFor([&] { return listsAll(*completion, folder, ledgerFiles); }, 10000);
        {
            ModalDriver save([&](QWidget* m) {
                const auto closing = qScopeGuard([m] { m->close(); }); // after accept() it is closed already
                auto* chooser = qobject_cast<QFileDialog*>(m);
                ASSERT_NE(chooser, nullptr);
                auto* model = chooser->findChild<QFileSystemModel*>();
                ASSERT_NE(model, nullptr);
                chooser->setDirectory(folder);
                browseListed = QTest::qWaitFor([&] { return listsAll(*model, folder, ledgerFiles); }, 10000);
                typeFileName(chooser, output);
                static_cast<QDialog*>(chooser)->accept(); // as its Save button does
            });
            auto* browse = dialog->findChild<QToolButton*>(QStringLiteral("fileBrowser"));
            ASSERT_NE(browse, nullptr);
            browse->click();
            browsed = save.acted();
        }
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) chosen = name->text();
        if (auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
            printer = list->currentIndex();
            printers = list->count();
        }
        opened = watch.openedSoFar();
    });
    const report::Document document = report::layoutReport(report::test::smallReport({{QStringLiteral("A"), QStringLiteral("texto")}}),
                                                           QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    EXPECT_FALSE(report::printWithDialog(document, nullptr));
    EXPECT_TRUE(driver.acted());
    EXPECT_TRUE(completionListed);
    EXPECT_TRUE(browsed);
    EXPECT_TRUE(browseListed);
    // The browse button still does its job: the name, and printing to a file.
    EXPECT_EQ(chosen, output);
    EXPECT_EQ(printer, printers - 1);
    expectNoneOpened(opened, ledgerFiles);
}

// A file chosen in the print dialog (or given to a writer) that is the
// ledger in use, or its log: refused, and the ledger left as it was. The
// PDF would be written over it, the archive renamed into its place.
TEST(PrintToFile, TheLedgerInUseOrItsLogIsNeverWrittenOver)
{
    const report::Document document = report::layoutReport(report::test::smallReport({{QStringLiteral("A"), QStringLiteral("texto")}}),
                                                           QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    struct Case {
        const char* suffix;
        bool archive;
        const char* message;
    } cases[] = {
        {"", false, "Não foi possível gravar o arquivo PDF %1: o arquivo é o banco do razão em uso."},
        {"-wal", false, "Não foi possível gravar o arquivo PDF %1: o arquivo é o banco do razão em uso."},
        {"", true, "Não foi possível gravar o arquivo de relatório %1: o arquivo é o banco do razão em uso."},
        {"-wal", true, "Não foi possível gravar o arquivo de relatório %1: o arquivo é o banco do razão em uso."},
    };
    TestLedger ledger;
    const std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Impresso"));
    db->open();
    const QByteArray before = ledger.checksum();
    for (const Case& c : cases) {
        const QString target = ledger.path() + QString::fromLatin1(c.suffix);
        // Looked at without opening it: closing a descriptor of the ledger's
        // files would drop SQLite's locks.
        const QFileInfo was(target);
        ASSERT_TRUE(was.exists());
        try {
            if (c.archive)
                report::writeArchive(document, target);
            else {
                QPrinter printer;
                printer.setOutputFileName(target);
                report::printToChosenOutput(document, printer, report::FileKind::Pdf);
            }
            ADD_FAILURE() << "written over " << target.toStdString();
        } catch (const report::ReportError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message).arg(target));
        }
        const QFileInfo is(target);
        EXPECT_EQ(is.size(), was.size()) << target.toStdString();
        EXPECT_EQ(is.lastModified(), was.lastModified()) << target.toStdString();
        EXPECT_EQ(is.fileTime(QFileDevice::FileMetadataChangeTime), was.fileTime(QFileDevice::FileMetadataChangeTime));
    }
    db->close();
    EXPECT_EQ(ledger.checksum(), before);
}

} // namespace
} // namespace nubra::test
