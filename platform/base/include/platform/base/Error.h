#pragma once
// The one base of the project's errors: every layer's failure is a
// nubra::Error carrying a message meant for a person (Portuguese, or the
// server's own text unchanged), so one catch can take any of them. The
// silent abort is not an error and stays outside.

#include <QString>
#include <stdexcept>

namespace nubra {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) { }
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace nubra
