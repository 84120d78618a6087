#pragma once
// The report archive: laid-out pages saved to a file that the viewer loads
// again later, exactly as they were printed.
//
// Format (QDataStream, big endian, Qt 6.4 stream version, doubles 64-bit):
//   bytes 0-7   magic "NBRARPT\0"
//   quint32     format version (1)
//   QString     document name, QString paper name
//   double x2   page width, page height (mm)
//   quint32     page count, then per page:
//     quint32   operation count, then per operation a quint8 kind:
//       1 text: double x4 rect (left, top, width, height, mm), QString text,
//               QString font family, double point size, bool bold,
//               bool italic, quint8 alignment (0 left, 1 right, 2 centre)
//       2 line: double x4 (from x, from y, to x, to y, mm), double weight (pt)
// Anything else, a short file or trailing bytes is refused.

#include "platform/report/DisplayList.h"

#include <QString>

namespace nubra::report {

// Both throw ReportError on failure; reading never returns a partial document.
void writeArchive(const Document& document, const QString& path);
Document readArchive(const QString& path);

} // namespace nubra::report
