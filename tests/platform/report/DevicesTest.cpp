#include "ReportFixture.h"

#include "platform/report/ArchiveDevice.h"
#include "platform/report/PdfDevice.h"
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
    return layoutReport(smallReport({{QStringLiteral("A"), QStringLiteral("ação é útil\n\nfim")}, {QStringLiteral("B"), QString(400, u'y')}}),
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
    const QByteArray damaged[] = {bytes.left(bytes.size() - 5), bytes + "x", QByteArray("%PDF-1.4 not an archive"), otherVersion, QByteArray()};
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
    printer.setOutputFormat(QPrinter::PdfFormat);  // a file stands in for the printer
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
