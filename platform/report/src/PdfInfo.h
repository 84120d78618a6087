#pragma once
// The PDF's document information (title, author, creator): Qt's writer
// gives no author, so a finished file gets an updated information
// dictionary appended as an incremental update, leaving its bytes as they are.

#include <QString>

namespace nubra::report {

struct PdfInfo {
    QString title;
    QString author;
    QString creator;
};

// Appends the information to the PDF at path; false when the file is not
// one this writer made (no trailer to update) or cannot be written.
bool appendPdfInfo(const QString& path, const PdfInfo& info);

} // namespace nubra::report
