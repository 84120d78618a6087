#pragma once
// Failures of the operating system in the user's language: errno values of
// the common file and disk cases as Portuguese text, and the exception that
// carries such a text to whoever shows the run's errors. Qt's own error
// strings are English and never reach the user.

#include <QString>
#include <stdexcept>

namespace nubra::toolkit {

class SystemError : public std::runtime_error {
public:
    explicit SystemError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A short Portuguese description of an errno value ("não há espaço livre no
// disco"); values without a text of their own get a generic one with the number.
QString systemErrorText(int errnum);

} // namespace nubra::toolkit
