// The host's "Arquivo → Cópia de segurança..." driven as a user does, in a
// process that holds the ledger open: the copy is written where the dialog
// says and opens as a ledger; the ledger itself is never written over; a
// ledger on PostgreSQL gets the advice, never its password.

#include "ShellFixture.h"

#include "host/HostWindow.h"
#include "host/LedgerBackup.h"
#include "platform/data/Session.h"
#include "platform/data/testing/StorageFaults.h"
#include "support/FileDialogInput.h"
#include "support/FolderOpenWatch.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTest>
#include <optional>

namespace nubra::test {
namespace {

// The rows of a table of the ledger file at path, read through the data
// layer with the server attached (which refuses a file that is no ledger).
qint64 countIn(const QString& path, const QString& table)
{
    data::Session session(QStringLiteral("Copia"));
    data::Database db(QStringLiteral("Copia"), session);
    db.setParams({QStringLiteral("SERVER NAME=") + path});
    db.open();
    data::Query q(QStringLiteral("Copia"), &session);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q.open();
    return q.field(0).asInteger();
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

class BackupMenu : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        host::configureHostApplication();
        main = std::make_unique<host::HostWindow>(ledger.serverName(), [](bool) {});
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        ShellFixture::TearDown();
    }

    // Alt+A, then S: the entry as a user reaches it from the keyboard.
    void chooseBackup()
    {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QMenu* arquivo = main->menuBar()->actions().constFirst()->menu();
        QTest::keyClick(main->windowHandle(), Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return arquivo->isVisible(); }, 5000));
        QTest::keyClick(arquivo->windowHandle(), Qt::Key_S);
    }

    std::unique_ptr<host::HostWindow> main;
};

TEST_F(BackupMenu, TheCopyIsWrittenBesideTheLedgerAndOpensAsALedger)
{
    QStringList menus;
    for (QAction* a : main->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus,
              (QStringList{QStringLiteral("&Arquivo"), QStringLiteral("&Contabilidade"), QStringLiteral("Cadas&tros"),
                           QStringLiteral("Aj&uda")}));
    EXPECT_FALSE(main->copiaSeguranca->isEnabled()) << "enabled before the host said how to copy";

    // The host's own connection holds the ledger open with a row only in its log.
    hostSql(QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('antes da cópia', 'x', 1)"));
    QString progressLabel;
    int lastDone = -1, lastTotal = -1;
    const host::LedgerBackup real = host::backupOf(ledger.serverName());
    host::LedgerBackup watched;
    watched.copy = [&](const QString& to, const host::CopyProgress& progress) {
        real.copy(to, [&](int done, int total) {
            progress(done, total);
            if (auto* shown = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()); shown && shown->isVisible())
                progressLabel = shown->labelText();
            lastDone = done;
            lastTotal = total;
        });
    };
    main->setBackup(watched);
    ASSERT_TRUE(main->copiaSeguranca->isEnabled());
    const QStringList before = filesIn(ledger.dir());

    {
        ModalDriver cancel([](QWidget* modal) { modal->close(); });
        chooseBackup();
        ASSERT_TRUE(cancel.acted());
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(filesIn(ledger.dir()), before) << "a cancelled dialog wrote something";

    QString directory, proposed;
    bool nonNative = false;
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            directory = dialog->directory().absolutePath();
            proposed = dialog->selectedFiles().value(0);
            nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as the Save button does
        });
        chooseBackup();
        ASSERT_TRUE(driver.acted());
    }
    const QString copy = QDir(ledger.dir()).filePath(host::defaultBackupName());
    EXPECT_EQ(canonical(directory), canonical(ledger.dir()));
    EXPECT_EQ(canonical(proposed), canonical(copy));
    EXPECT_TRUE(nonNative);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^razao-\\d{4}-\\d{2}-\\d{2}\\.db$")).match(host::defaultBackupName()).hasMatch());
    EXPECT_TRUE(progressLabel.startsWith(QStringLiteral("Copiando o banco do razão"))) << progressLabel.toStdString();
    EXPECT_GT(lastTotal, 0);
    EXPECT_EQ(lastDone, lastTotal);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Information);
    EXPECT_EQ(canonical(messages.shown[0].text.section(QStringLiteral(" em "), 1)), canonical(copy))
        << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("Cópia de segurança gravada em ")))
        << messages.shown[0].text.toStdString();

    EXPECT_EQ(data::testing::integrityCheck({QStringLiteral("SERVER NAME=") + copy}), QStringLiteral("ok"));
    EXPECT_EQ(countIn(copy, QStringLiteral("nubra.nubra_session WHERE name = 'antes da cópia'")), 1);
    EXPECT_EQ(countIn(copy, QStringLiteral("nubra_fis.empresa")), hostCount(QStringLiteral("nubra_fis.empresa")));
}

// The save dialog tells the files in the ledger's folder by their names
// alone: Qt's own way reads a file to tell its type, and closing what it read
// would drop the locks this process's connection holds on the ledger.
TEST_F(BackupMenu, TheSaveDialogNeverOpensTheLedgersFiles)
{
    main->setBackup(host::backupOf(ledger.serverName()));
    hostSql(QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('antes da cópia', 'x', 1)"));
    const QStringList files = filesIn(ledger.dir());
    ASSERT_EQ(files.size(), 3) << files.join(u' ').toStdString(); // the ledger, its -wal and -shm
    std::optional<QStringList> opened;
    bool typed = false;
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            FolderOpenWatch watch(ledger.dir());
            ASSERT_TRUE(watch.valid());
            for (const QString& name : files) {
                const QFileInfo info(QDir(ledger.dir()).filePath(name));
                typed = !dialog->iconProvider()->type(info).isEmpty();
                dialog->iconProvider()->icon(info);
            }
            opened = watch.openedSoFar();
            dialog->reject();
        });
        chooseBackup();
        ASSERT_TRUE(driver.acted());
    }
    EXPECT_TRUE(typed);
    ASSERT_TRUE(opened.has_value()) << "the watch lost track of the folder";
    EXPECT_TRUE(opened->isEmpty()) << opened->join(u' ').toStdString();
    EXPECT_TRUE(messages.shown.empty());
}

// The ledger's own file chosen (and the dialog's "replace?" answered yes):
// the copy is refused, and the ledger, open in this process, stays whole.
TEST_F(BackupMenu, TheLedgerItselfIsNeverWrittenOver)
{
    main->setBackup(host::backupOf(ledger.serverName()));
    hostSql(QStringLiteral("INSERT INTO nubra.nubra_session (name, c_value, n_value) VALUES ('antes da cópia', 'x', 1)"));
    const QByteArray before = ledger.checksum();
    const QStringList files = filesIn(ledger.dir());
    bool asked = false;
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            typeFileName(dialog, QFileInfo(ledger.serverName()).fileName());
            ModalDriver replace([&](QWidget* box) {
                auto* question = qobject_cast<QMessageBox*>(box);
                ASSERT_NE(question, nullptr);
                asked = true;
                question->button(QMessageBox::Yes)->click();
            });
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as the Save button does
        });
        chooseBackup();
        ASSERT_TRUE(driver.acted());
    }
    EXPECT_TRUE(asked);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Error);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("próprio banco"))) << messages.shown[0].text.toStdString();
    EXPECT_EQ(filesIn(ledger.dir()), files);
    EXPECT_EQ(ledger.checksum(), before);
    EXPECT_EQ(hostCount(QStringLiteral("nubra.nubra_session WHERE name = 'antes da cópia'")), 1);
    EXPECT_EQ(data::testing::integrityCheck(ledger.params()), QStringLiteral("ok"));
}

// A ledger on PostgreSQL: no file dialog, the advice on pg_dump and
// pg_restore, the URI without the password it carried.
TEST_F(BackupMenu, APostgresLedgerGetsTheAdviceWithoutItsPassword)
{
    main->setBackup(host::backupOf(QStringLiteral("postgresql://contador:Segredo123@servidor/razao")));
    ASSERT_TRUE(main->copiaSeguranca->isEnabled());
    ModalDriver driver([](QWidget* modal) { modal->close(); });
    chooseBackup();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(driver.acted()) << "a dialog opened";
    const QString text = messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Information);
    EXPECT_TRUE(text.contains(QStringLiteral("pg_dump --format=custom"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("pg_restore"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"postgresql://contador@servidor/razao\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Segredo123")));
}

} // namespace
} // namespace nubra::test
