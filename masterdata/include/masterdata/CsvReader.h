#pragma once
// Reads a spreadsheet saved as text: ';' between fields, fields in double
// quotes when they hold ';', quotes or line breaks (a quote doubled inside),
// UTF-8 (with or without its mark) or else Windows-1252, as Brazilian
// spreadsheet programs save it.

#include "platform/base/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace nubra::masterdata {

// A file that cannot be read as a spreadsheet at all (a quote never closed).
class CsvError : public nubra::Error {
public:
    CsvError(int line, const QString& message) : nubra::Error(message), line_(line) { }
    int line() const { return line_; }

private:
    int line_;
};

struct CsvRecord {
    int line = 0; // the file's line the record starts on, from 1
    QStringList fields;
};

struct CsvFile {
    QString encoding;               // "UTF-8" or "Windows-1252"
    std::vector<CsvRecord> records; // blank lines left out
};

CsvFile readCsv(const QByteArray& bytes, QChar separator = u';');

} // namespace nubra::masterdata
