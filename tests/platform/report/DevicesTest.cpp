#include "ReportFixture.h"

#include "platform/report/ArchiveDevice.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/ReportLayout.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nubra::report;
using namespace nubra::report::test;

namespace {

Document sample()
{
    return layoutReport(
        smallReport({{QStringLiteral("A"), QStringLiteral("ação é útil\n\nfim")}, {QStringLiteral("B"), QString(400, u'y')}}),
        QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(ArchiveDevice, ReadsBackExactlyWhatWasWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.nbr"));
    const Document doc = sample();
    writeArchive(doc, path);
    EXPECT_EQ(readArchive(path), doc);
}

// An archive saved before the file stem was kept (version 1: the title
// straight before the paper) still opens, with every page.
TEST(ArchiveDevice, ReadsAnArchiveOfTheFirstVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.nbr"));
    Document doc = sample();
    ASSERT_FALSE(doc.name.isEmpty());
    writeArchive(doc, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // magic (8), version (4), title (4 + UTF-16), then the stem to drop.
    ASSERT_EQ(bytes.mid(8, 4), QByteArray::fromHex("00000002"));
    const qsizetype stemAt = 12 + 4 + doc.name.size() * 2;
    const qsizetype stemSize = 4 + doc.fileStem.size() * 2;
    bytes.remove(stemAt, stemSize);
    bytes[11] = 1;
    writeBytes(path, bytes);
    doc.fileStem.clear();
    EXPECT_EQ(readArchive(path), doc);
}

TEST(ArchiveDevice, RefusesWhatIsNotAWholeArchive)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.nbr"));
    writeArchive(sample(), good);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    QByteArray otherVersion = bytes;
    otherVersion[11] = 9;
    const QByteArray damaged[] = {bytes.left(bytes.size() - 5), bytes + "x", QByteArray("%PDF-1.4 not an archive"), otherVersion,
                                  QByteArray()};
    for (const QByteArray& b : damaged) {
        const QString path = dir.filePath(QStringLiteral("bad.nbr"));
        writeBytes(path, b);
        EXPECT_THROW(readArchive(path), ReportError) << b.size();
    }
    EXPECT_THROW(readArchive(dir.filePath(QStringLiteral("missing.nbr"))), ReportError);
    EXPECT_THROW(writeArchive(sample(), dir.filePath(QStringLiteral("no/such/dir/r.nbr"))), ReportError);
}

TEST(PdfDevice, FailuresThrow)
{
    QTemporaryDir dir;
    EXPECT_THROW(writePdf(sample(), dir.filePath(QStringLiteral("no/such/dir/r.pdf"))), ReportError);
    EXPECT_THROW(writePdf(Document{}, dir.filePath(QStringLiteral("empty.pdf"))), ReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.pdf"))));
}

TEST(PrinterDevice, PrintsTheChosenPageRange)
{
    std::vector<Row> rows;
    for (int i = 0; i < 150; ++i) rows.push_back({QStringLiteral("R%1").arg(i), QStringLiteral("texto %1").arg(i)});
    const Document doc = layoutReport(smallReport(rows));
    ASSERT_GE(doc.pages.size(), 3u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat); // a file stands in for the printer
    printer.setOutputFileName(path);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printDocument(doc, printer);

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(text.count(QStringLiteral("TITULO")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de %1").arg(doc.pages.size())));
    EXPECT_FALSE(text.contains(QStringLiteral("Página 1 de")));
    EXPECT_FALSE(text.contains(QStringLiteral("R0\n")));
}

// The print path every window uses: the dialog's choice decides the output.
struct FileChoice {
    const char* name;
    FileKind kind;
    const char* fileName;
    const char* written; // where the output lands
    bool archive;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const FileChoice& c, std::ostream* os) { *os << c.name; }

class PrintToFile : public ::testing::TestWithParam<FileChoice> {
protected:
    void TearDown() override { setPrintDialogStep({}); }
};

TEST_P(PrintToFile, TheChosenFileTypeIsWritten)
{
    const FileChoice& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int asked = 0;
    setPrintDialogStep([&](QPrinter& printer, FileKind& kind, int pageCount, QWidget*) {
        ++asked;
        EXPECT_EQ(kind, FileKind::Pdf); // the default file type
        EXPECT_EQ(pageCount, int(sample().pages.size()));
        printer.setOutputFileName(dir.filePath(QString::fromUtf8(c.fileName)));
        kind = c.kind;
        return true;
    });
    const Document doc = sample();
    EXPECT_TRUE(printWithDialog(doc, nullptr));
    EXPECT_EQ(asked, 1);
    const QString written = dir.filePath(QString::fromUtf8(c.written));
    if (c.archive) {
        EXPECT_EQ(readArchive(written), doc);
    } else {
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, PrintToFile,
                         ::testing::Values(FileChoice{"PdfByDefault", FileKind::Pdf, "r.pdf", "r.pdf", false},
                                           FileChoice{"ArchiveGetsItsSuffix", FileKind::Archive, "r", "r.nbr", true},
                                           FileChoice{"ArchiveKeepsItsSuffix", FileKind::Archive, "r.NBR", "r.NBR", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrintDialogStep, CancellingPrintsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    setPrintDialogStep([&](QPrinter& printer, FileKind&, int, QWidget*) {
        printer.setOutputFileName(path);
        return false;
    });
    EXPECT_FALSE(printWithDialog(sample(), nullptr));
    setPrintDialogStep({});
    EXPECT_FALSE(QFile::exists(path));
}
