#pragma once
// A run's own copy of a file in the private temporary folder.

#include "platform/toolkit/FileHandle.h"

#include <QString>

namespace nubra::toolkit {

// Copies `source` into the private temporary folder under a name that no
// other run can take (created exclusively), then puts it in place as
// <folder>/<name> by an atomic rename, replacing an earlier copy of that
// name; the returned descriptor (read it by offset) stays the run's
// copy whatever other runs do with the name afterwards. When <folder>/<name>
// already is `source` itself, it is left as it is and the copy is read
// through the descriptor only. `source` is only ever read.
// Throws SystemError with a Portuguese text when the folder cannot be made
// private, the source cannot be read or the copy fails (nothing half-written
// is left behind).
FileHandle copyToPrivateFolder(const QString& source, const QString& name);

} // namespace nubra::toolkit
