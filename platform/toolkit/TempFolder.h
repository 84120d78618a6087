#pragma once
// The process's temporary folder: a private per-user folder (mode 0700)
// inside the system's one, so no other user can read or swap the files the
// system copies there.

#include <QString>

namespace nubra::toolkit {

// The folder ending with a path separator, or the empty text when it cannot
// be made private (an existing folder of that name owned by someone else, a
// link in its place, or no way to create it).
QString privateTempFolder();

} // namespace nubra::toolkit
