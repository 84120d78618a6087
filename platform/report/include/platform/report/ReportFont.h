#pragma once
// A report font as the designer states it (family, size in points, style);
// device independent.

#include <QString>

namespace nubra::report {

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFont&) const = default;
};

enum class HAlign { Left, Right, Center };

} // namespace nubra::report
