#include "platform/data/Errors.h"

namespace nubra::data {

DataAccessError::DataAccessError(const QString& message) : nubra::Error(message) {}

DatabaseError::DatabaseError(const QString& message, int code) : DataAccessError(message), code_(code) {}

} // namespace nubra::data
