#include "PdfInfo.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace nubra::report {

namespace {

// A text string in UTF-16 with its byte order mark, written in hex so that
// no character of the title needs escaping.
QByteArray pdfText(const QString& text)
{
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

} // namespace

bool appendPdfInfo(const QString& path, const PdfInfo& info)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const qint64 size = file.size();
    // The last trailer sits in the file's last kilobytes.
    const qint64 tailFrom = std::max<qint64>(0, size - 4096);
    file.seek(tailFrom);
    const QByteArray tail = file.readAll();
    const qsizetype trailerAt = tail.lastIndexOf("trailer");
    if (trailerAt < 0) return false;
    const QString trailer = QString::fromLatin1(tail.mid(trailerAt));
    static const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootRe(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression startRe(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const auto sizeMatch = sizeRe.match(trailer);
    const auto rootMatch = rootRe.match(trailer);
    const auto startMatch = startRe.match(trailer);
    if (!sizeMatch.hasMatch() || !rootMatch.hasMatch() || !startMatch.hasMatch()) return false;
    const QByteArray object = sizeMatch.captured(1).toLatin1();
    const qint64 objects = object.toLongLong();

    QByteArray update;
    if (!tail.endsWith('\n')) update += '\n';
    const qint64 objectAt = size + update.size();
    update += object + " 0 obj\n<<\n/Title " + pdfText(info.title) + "\n/Author " + pdfText(info.author) + "\n/Creator "
              + pdfText(info.creator) + "\n/Producer " + pdfText(info.creator) + "\n>>\nendobj\n";
    const qint64 xrefAt = size + update.size();
    update += "xref\n" + object + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(objects + 1) + "\n/Root " + rootMatch.captured(1).toLatin1()
              + "\n/Info " + object + " 0 R\n/Prev " + startMatch.captured(1).toLatin1() + "\n>>\nstartxref\n"
              + QByteArray::number(xrefAt) + "\n%%EOF\n";
    if (!file.seek(size) || file.write(update) != update.size()) return false;
    return file.flush();
}

} // namespace nubra::report
