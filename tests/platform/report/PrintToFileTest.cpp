// Printing to a file as the user expects: the name proposed after the report
// and the day in the documents folder, the folder printed to kept for the
// run, a file already there replaced only after a question, and the PDF's
// title and author those of the report and the program.
//
// A folder remembered by an earlier test of the same run is gone with its
// temporary folder, and a folder that is gone is not proposed.

#include "ReportFixture.h"

#include "platform/report/PdfDevice.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/ReportLayout.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <gtest/gtest.h>

namespace nubra::test {
namespace {

report::Document documentNamed(const QString& title, const QString& stem)
{
    report::Report r = report::test::smallReport({{QStringLiteral("A"), QStringLiteral("texto")}});
    r.documentName = title;
    r.fileStem = stem;
    return report::layoutReport(r, QDateTime(QDate(2026, 12, 18), QTime(7, 0)));
}

// A home whose documents folder, as the desktop names it, is "Documentos".
struct Home {
    QTemporaryDir dir;
    QString documents = dir.filePath(QStringLiteral("Documentos"));
    ScopedEnv home{"HOME", QFile::encodeName(dir.path())};
    ScopedEnv config{"XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config")))};
    Home()
    {
        QDir().mkpath(documents);
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        QFile dirs(dir.filePath(QStringLiteral("config/user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly)) dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
    }
};

// The print dialog answered as a user printing to file would.
report::PrintDialogStep printingTo(const QString& file)
{
    return [file](QPrinter& printer, report::FileKind& kind, int, QWidget*) {
        printer.setOutputFileName(file);
        kind = report::FileKind::Pdf;
        return true;
    };
}

QString pdfInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString infoField(const QString& info, const QString& field)
{
    const auto m = QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

TEST(PrintingToFile, TheProposedFileIsNamedAfterTheReportAndTheDayInTheDocumentsFolder)
{
    const Home home;
    struct Case {
        const char* stem;
        QDate day;
        const char* name;
    } cases[] = {
        {"inconsistencias-rubi", QDate(2026, 12, 18), "inconsistencias-rubi-2026-12-18.pdf"},
        {"inconsistencias-contabilizacao", QDate(2027, 1, 5), "inconsistencias-contabilizacao-2027-01-05.pdf"},
        {"", QDate(2026, 2, 28), "relatorio-2026-02-28.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report::proposedOutputFile(documentNamed(QStringLiteral("T"), QString::fromLatin1(c.stem)), c.day),
                  QDir(home.documents).filePath(QString::fromLatin1(c.name)));
}

TEST(PrintingToFile, TheFolderPrintedToIsProposedForTheRestOfTheRun)
{
    const Home home;
    QTemporaryDir other;
    const report::Document document = documentNamed(QStringLiteral("Título"), QStringLiteral("inconsistencias-rubi"));
    const QDate day(2026, 12, 18);
    const auto restore = qScopeGuard([] { report::setPrintDialogStep({}); });
    for (const QString& folder : {other.path(), home.documents}) {
        report::setPrintDialogStep(printingTo(QDir(folder).filePath(QStringLiteral("escolhido.pdf"))));
        ASSERT_TRUE(report::printWithDialog(document, nullptr));
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("escolhido.pdf"))));
        EXPECT_EQ(report::proposedOutputFile(documentNamed(QStringLiteral("Outro"), QStringLiteral("outro")), day),
                  QDir(folder).filePath(QStringLiteral("outro-2026-12-18.pdf")));
    }
    // Printed to a folder that is removed afterwards: the documents folder again.
    const QString gone = other.filePath(QStringLiteral("pendrive"));
    ASSERT_TRUE(QDir().mkpath(gone));
    report::setPrintDialogStep(printingTo(QDir(gone).filePath(QStringLiteral("escolhido.pdf"))));
    ASSERT_TRUE(report::printWithDialog(document, nullptr));
    EXPECT_EQ(report::proposedOutputFile(document, day), QDir(gone).filePath(QStringLiteral("inconsistencias-rubi-2026-12-18.pdf")));
    ASSERT_TRUE(QDir(gone).removeRecursively());
    EXPECT_EQ(report::proposedOutputFile(document, day), QDir(home.documents).filePath(QStringLiteral("inconsistencias-rubi-2026-12-18.pdf")));
}

// The print dialog itself shows the proposal in its file name field, where
// Qt put the home folder.
TEST(PrintingToFile, ThePrintDialogOffersTheProposedFile)
{
    const Home home;
    const report::Document document = documentNamed(QStringLiteral("Título"), QStringLiteral("inconsistencias-rubi"));
    QString shown;
    ModalDriver driver([&](QWidget* modal) {
        const auto closing = qScopeGuard([modal] { modal->close(); });
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(name, nullptr);
        shown = name->text();
    });
    const QString proposed = report::proposedOutputFile(document, QDate::currentDate());
    EXPECT_FALSE(report::printWithDialog(document, nullptr));
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(shown, proposed);
    EXPECT_EQ(proposed, QDir(home.documents).filePath(QStringLiteral("inconsistencias-rubi-%1.pdf").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))));
}

// A file already there: the user is asked, "Não" by default; Não keeps it
// byte for byte, Sim replaces it with the report. A new file is not asked about.
TEST(PrintingToFile, AnExistingFileIsReplacedOnlyAfterTheUserAgrees)
{
    struct Case {
        const char* name;
        bool existing;
        const char* answer; // nullptr: no question expected
        bool printed;
    } cases[] = {
        {"Não", true, "Não", false},
        {"Esc", true, "", false},
        {"Sim", true, "Sim", true},
        {"novo", false, nullptr, true},
    };
    const QByteArray earlier = "%PDF-1.4 o relatório do mês passado";
    const report::Document document = documentNamed(QStringLiteral("Título"), QStringLiteral("r"));
    const auto restore = qScopeGuard([] { report::setPrintDialogStep({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
        if (c.existing) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        report::setPrintDialogStep(printingTo(path));
        QString text, defaultButton;
        ModalDriver driver([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            text = box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            const QString answer = QString::fromUtf8(c.answer ? c.answer : "");
            for (QAbstractButton* b : box->buttons())
                if (!answer.isEmpty() && b->text() == answer) {
                    b->click();
                    return;
                }
            QTest::keyClick(box, Qt::Key_Escape);
        }, 3000);
        EXPECT_EQ(report::printWithDialog(document, nullptr), c.printed);
        EXPECT_EQ(driver.acted(), c.answer != nullptr);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        if (c.printed)
            EXPECT_EQ(infoField(pdfInfo(path), QStringLiteral("Title")), QStringLiteral("Título"));
        else
            EXPECT_EQ(now, earlier);
        if (c.answer) {
            EXPECT_EQ(defaultButton, QStringLiteral("Não"));
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
        }
    }
}

// Through the print dialog itself: a file name that is there brings one
// question, not two; "No" keeps the file and the dialog open, "Yes" prints.
TEST(PrintingToFile, ThePrintDialogAsksOnceBeforeReplacingAFile)
{
    const report::Document document = documentNamed(QStringLiteral("Título"), QStringLiteral("r"));
    const QByteArray earlier = "%PDF-1.4 o relatório do mês passado";
    for (const QMessageBox::ButtonRole answer : {QMessageBox::NoRole, QMessageBox::YesRole}) {
        const bool yes = answer == QMessageBox::YesRole;
        SCOPED_TRACE(yes ? "Sim" : "Não");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        int questions = 0;
        std::optional<ModalDriver> again;
        ModalDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (!printers || !name || !buttons || !buttons->button(QDialogButtonBox::Ok)) {
                dialog->reject();
                FAIL() << "the print dialog's controls were not found";
            }
            printers->setCurrentIndex(printers->count() - 1); // print to a file
            name->setText(path);
            const auto answering = [&](QWidget* m) {
                auto* box = qobject_cast<QMessageBox*>(m);
                if (!box) {
                    m->close();
                    return;
                }
                ++questions;
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == answer) {
                        b->click();
                        return;
                    }
                box->close();
            };
            {
                ModalDriver question(answering, 3000);
                buttons->button(QDialogButtonBox::Ok)->click();
            }
            if (dialog->isVisible()) dialog->reject(); // after "No" it stays open
            again.emplace(answering, 1000);           // a second question, if any
        });
        EXPECT_EQ(report::printWithDialog(document, nullptr), yes);
        EXPECT_TRUE(driver.acted());
        EXPECT_EQ(questions, 1);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (yes)
            EXPECT_EQ(infoField(pdfInfo(path), QStringLiteral("Title")), QStringLiteral("Título"));
        else
            EXPECT_EQ(f.readAll(), earlier);
    }
}

// Read back from the file: the report's title (accents and parentheses as
// they are) and the program as author and creator.
TEST(PrintingToFile, ThePdfCarriesTheReportsTitleAndTheProgramAsAuthor)
{
    QTemporaryDir dir;
    const QString title = QStringLiteral("Relação (de teste) \\ Inconsistências – ç");
    const QString path = dir.filePath(QStringLiteral("metadados.pdf"));
    report::writePdf(documentNamed(title, QStringLiteral("r")), path);
    const QString info = pdfInfo(path);
    EXPECT_EQ(infoField(info, QStringLiteral("Title")), title) << info.toStdString();
    EXPECT_EQ(infoField(info, QStringLiteral("Author")), QStringLiteral("Nubra Contabilidade")) << info.toStdString();
    EXPECT_EQ(infoField(info, QStringLiteral("Creator")), QStringLiteral("Nubra Contabilidade")) << info.toStdString();
    // Still one readable document: its pages as the layout made them.
    EXPECT_EQ(infoField(info, QStringLiteral("Pages")), QStringLiteral("1")) << info.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_EQ(text.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("texto")));
}

} // namespace
} // namespace nubra::test
