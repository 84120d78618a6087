#pragma once
// The process's temporary folder: a private per-user folder (mode 0700)
// inside the system's one (TMPDIR), so no other account can read, swap or
// remove the files the system copies there.

#include "platform/toolkit/FileHandle.h"

#include <QString>

namespace nubra::toolkit {

class PrivateTempFolder {
public:
    // Creates <system temporary folder>/nubra-<uid>, or checks the one that is
    // there and opens it. Throws SystemError with a Portuguese text when the
    // folder cannot be made private: something else than a folder in its
    // place (a file, a symbolic link), a folder of another account, a mode
    // that cannot be narrowed to 0700, or no way to create it.
    PrivateTempFolder();

    // The folder's path, ending with a path separator.
    const QString& path() const { return path_; }
    // A descriptor of the folder itself, for operations relative to it.
    int handle() const { return fd_.get(); }

private:
    QString path_;
    FileHandle fd_;
};

// The path of the checked folder (see PrivateTempFolder; throws as it does).
QString privateTempFolder();

} // namespace nubra::toolkit
