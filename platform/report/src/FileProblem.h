#pragma once
// Why a file of the report engine could not be written or read, in the
// user's words (Qt's own file errors are English and often say nothing).

#include <QFileDevice>
#include <QString>

namespace nubra::report {

// The reason writing a new file at path must fail, found by looking at the
// path (a folder, a missing folder, no permission); empty when none shows.
QString whyNotWritable(const QString& path);

// A file device's error in Portuguese; for a failed open of a file to be
// written, the reason the path shows, when it shows one.
QString fileErrorText(const QFileDevice& file, bool writing);

} // namespace nubra::report
