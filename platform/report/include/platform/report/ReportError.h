#pragma once
// Failure of the report engine (layout, a device, an archive): thrown, never
// turned into a status text.

#include <stdexcept>
#include <QString>

namespace nubra::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace nubra::report
