#pragma once
// Failures of the operating system in the user's language: errno values of
// the common file and disk cases as Portuguese text, and the exception that
// carries such a text to whoever shows the run's errors. Qt's own error
// strings are English and never reach the user.

#include "platform/base/Error.h"

#include <QString>

namespace nubra::toolkit {

class SystemError : public nubra::Error {
public:
    explicit SystemError(const QString& message);
};

// A short Portuguese description of an errno value ("não há espaço livre no
// disco"); values without a text of their own get a generic one with the number.
QString systemErrorText(int errnum);

} // namespace nubra::toolkit
