#include "masterdata/CsvReader.h"

#include "platform/toolkit/Cp1252.h"

#include <QStringDecoder>

namespace nubra::masterdata {

namespace {

// The text of the file: UTF-8 when every byte sequence is valid UTF-8 (an
// ASCII file is both), else Windows-1252, which decodes any byte.
QString decode(QByteArray bytes, QString& encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        encoding = QStringLiteral("UTF-8");
        return text;
    }
    encoding = QStringLiteral("Windows-1252");
    return toolkit::decodeCp1252(bytes);
}

bool blank(const QStringList& fields)
{
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty()) return false;
    return true;
}

} // namespace

CsvFile readCsv(const QByteArray& bytes, QChar separator)
{
    CsvFile file;
    const QString text = decode(bytes, file.encoding);
    int line = 1;
    CsvRecord record{line, {}};
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field was quoted and has closed
    int quoteLine = 0;
    const auto endRecord = [&] {
        record.fields << field;
        field.clear();
        wasQuoted = false;
        if (!blank(record.fields)) file.records.push_back(record);
        record = CsvRecord{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == u'\n') ++line;
                // Inside quotes a line break is the field's own; CR LF becomes LF.
                if (!(c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) field += c;
            }
            continue;
        }
        if (c == separator) {
            record.fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            ++line;
            endRecord();
        } else if (c == u'"') {
            if (wasQuoted || !field.trimmed().isEmpty())
                throw CsvError(line, QStringLiteral("aspas no meio de um campo (um campo com aspas deve começar e terminar com elas)"));
            field.clear();
            quoted = true;
            quoteLine = line;
        } else if (wasQuoted) {
            if (!c.isSpace()) throw CsvError(line, QStringLiteral("texto depois das aspas que fecham o campo"));
        } else {
            field += c;
        }
    }
    if (quoted) throw CsvError(quoteLine, QStringLiteral("as aspas abertas nesta linha não se fecham até o fim do arquivo"));
    endRecord();
    return file;
}

} // namespace nubra::masterdata
