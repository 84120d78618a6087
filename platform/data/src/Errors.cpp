#include "platform/data/Errors.h"

namespace nubra::data {

DataAccessError::DataAccessError(const QString& message) : std::runtime_error(message.toStdString()) {}

DatabaseError::DatabaseError(const QString& message, int code) : DataAccessError(message), code_(code) {}

} // namespace nubra::data
